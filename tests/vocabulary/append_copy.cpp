// One copy of the program adding entries: appends COUNT entries tagged with NAME to the
// vocabulary file of the current directory, as fast as it can, and fails on the first entry
// that could not be added. The two-copies test starts it twice at once.
//   append_copy NAME COUNT
#include "vocabulary_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const std::string name = argv[1];
    const int count = std::atoi(argv[2]);
    // Long enough that a line cut or overwritten by the other copy cannot pass for a whole one.
    const std::string meaning(300, 'm');
    for (int i = 0; i < count; ++i) {
        const kelu::WriteResult result = kelu::AppendEntry(name + " " + std::to_string(i), meaning);
        if (!result) {
            std::fprintf(stderr, "%s %d: %s\n", name.c_str(), i, result.reason.c_str());
            return 1;
        }
    }
    return 0;
}
