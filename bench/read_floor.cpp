// The floor of any search of a file in the page cache: reads it in blocks of the search's size
// and looks through each with memchr for a byte that vocabulary files do not hold, which costs
// little more than the copying. Prints how many it found (0).
//
//   kelu_bench_floor FILE
#include "vocabulary_reader.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const int file = open(argv[1], O_RDONLY);
    if (file < 0) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr std::size_t kBlock = kelu::VocabularyReader::kBlockSize;
    const auto block = std::make_unique<char[]>(kBlock);
    long long found = 0;
    for (ssize_t n; (n = read(file, block.get(), kBlock)) > 0;) {
        const char *at = block.get();
        const char *const end = at + n;
        while ((at = static_cast<const char *>(std::memchr(at, '\x01', end - at))) != nullptr) {
            ++found;
            ++at;
        }
    }
    close(file);
    std::printf("%lld\n", found);
    return 0;
}
