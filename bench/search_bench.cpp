// Runs the search over a vocabulary file as the window would, with a result box that only
// counts and a count question that always answers OK, and prints the number of matches.
//
//   kelu_bench_search FILE TEXT [best|avx2|sse2|portable|plain]
//
// The last argument pins how the file is read: best takes the widest of AVX-512 and AVX2 that
// the processor has, avx2 is what a processor with AVX2 but without AVX-512 runs, sse2 one with
// neither, portable is the plain C++ fast path, plain the reader alone.
#include "search.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

struct CountingBox : kelu::ResultBox
{
    long long blocks = 0;
    void Empty() override { blocks = 0; }
    void Append(std::string_view) override { ++blocks; }
};

struct AlwaysOk : kelu::CountQuestion
{
    bool Ask(std::string_view, std::string_view) override { return true; }
};

struct PrintedNotice : kelu::Notice
{
    bool shown = false;
    void Show(std::string_view prompt) override
    {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(prompt.size()), prompt.data());
        shown = true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    const char *const names[] = {"best", "avx2", "sse2", "portable", "plain"};
    const kelu::ScanPath paths[] = {kelu::ScanPath::Best, kelu::ScanPath::Avx2,
        kelu::ScanPath::Sse2, kelu::ScanPath::Portable, kelu::ScanPath::Plain};
    int chosen = 0;
    if (argc == 4) {
        chosen = -1;
        for (int i = 0; i < 5; ++i) {
            if (std::strcmp(argv[3], names[i]) == 0)
                chosen = i;
        }
    }
    if (argc < 3 || argc > 4 || chosen < 0) {
        std::fprintf(stderr, "usage: %s FILE TEXT [best|avx2|sse2|portable|plain]\n", argv[0]);
        return 2;
    }

    CountingBox box;
    AlwaysOk question;
    PrintedNotice notice;
    kelu::RunSearch(argv[2], box, question, notice, argv[1], paths[chosen]);
    std::printf("%lld\n", box.blocks);
    return notice.shown ? 1 : 0;
}
