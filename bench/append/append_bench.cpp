// Adds entries as "Add Phrase" does, one AppendEntry each, to a vocabulary file that already
// holds the seed entries, in the folder given; prints the seconds the adds took and nothing
// else. The file is removed at the end.
//
//   kelu_bench_append COUNT FOLDER
#include "vocabulary_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char *argv[])
{
    const int count = argc == 3 ? std::atoi(argv[1]) : 0;
    if (count <= 0) {
        std::fprintf(stderr, "usage: kelu_bench_append COUNT FOLDER\n");
        return 2;
    }
    std::filesystem::current_path(argv[2]);
    std::filesystem::remove(kelu::kVocabularyFileName);
    if (!kelu::WriteSeedFile())
        return 1;

    const std::string meaning = "\r\nGoopa.\r\n\tHi. [Ewok]\r\n"; // a listing taken as meaning
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const kelu::WriteResult added
            = kelu::AppendEntry("Meechoo kvar " + std::to_string(i), meaning);
        if (!added) {
            std::fprintf(stderr, "kelu_bench_append: %s\n", added.reason.c_str());
            return 1;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::filesystem::remove(kelu::kVocabularyFileName);
    std::printf("%.6f\n", took.count());
    return 0;
}
