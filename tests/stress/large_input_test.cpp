// Large and hostile files: none may crash or hang the search, each must end in a clear outcome,
// and memory must stay within a few times the largest single field. Each search runs in a child
// process, so that its peak resident memory can be measured on its own.
#include "search.h"
#include "temp_dir.h"
#include "vocabulary_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelu {
namespace {

using testing::InTempDir;

constexpr std::uintmax_t kMiB = 1024 * 1024;

// What a search showed, in words, for the test to compare.
struct CountingBox : ResultBox
{
    long long blocks = 0;
    std::uintmax_t bytes = 0;
    std::string first; // the start of the first block
    void Empty() override { blocks = 0, bytes = 0, first.clear(); }
    void Append(std::string_view block) override
    {
        if (blocks++ == 0)
            first = block.substr(0, 40);
        bytes += block.size();
    }
};

struct OkAlways : CountQuestion
{
    long long asked = 0;
    bool Ask(std::string_view, std::string_view) override { return ++asked, true; }
};

struct Notices : Notice
{
    std::string shown;
    void Show(std::string_view prompt) override { shown += std::string(prompt) + ";"; }
};

std::string Printable(const std::string &text)
{
    std::string out;
    for (const unsigned char c : text)
        out += (c >= 32 && c < 127) ? std::string(1, char(c)) : "\\x" + std::to_string(c);
    return out;
}

// How a search ended, in words, for the test to compare: the blocks listed, their bytes, the
// count questions asked, the notices shown and how the first block begins.
std::string Outcome(long long blocks, std::uintmax_t bytes, long long questions,
    const std::string &notices, const std::string &firstBlock)
{
    return "blocks " + std::to_string(blocks) + ", listed bytes " + std::to_string(bytes)
        + ", questions " + std::to_string(questions) + ", notices [" + notices + "], first block "
        + Printable(firstBlock.substr(0, 24));
}

std::string SearchOutcome(std::string_view text)
{
    CountingBox box;
    OkAlways question;
    Notices notice;
    RunSearch(text, box, question, notice);
    return Outcome(box.blocks, box.bytes, question.asked, notice.shown, box.first);
}

struct ChildRun
{
    std::string outcome;
    long peakMiB = 0;
    bool exited = false; // ended normally rather than crashed or stopped by the alarm
};

// Runs work in a child process and gives what it returned, whether it ended normally, and its
// peak resident memory. The child gets ten minutes: a hang fails the test instead of CI.
ChildRun InChild(const std::function<std::string()> &work)
{
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        alarm(600);
        const std::string outcome = work();
        std::size_t written = 0;
        while (written < outcome.size()) {
            const ssize_t n
                = write(pipeEnds[1], outcome.data() + written, outcome.size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.outcome.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMiB = usage.ru_maxrss / 1024;
    return run;
}

// Writes head, then size bytes made of chunk over and over, then tail, without ever holding
// more than the chunk in memory.
void WriteLarge(
    const std::string &head, const std::string &chunk, std::uintmax_t size, const std::string &tail)
{
    std::FILE *file = std::fopen(kVocabularyFileName, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(head.data(), 1, head.size(), file);
    for (std::uintmax_t left = size; left > 0;) {
        const std::size_t part
            = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
        ASSERT_EQ(std::fwrite(chunk.data(), 1, part, file), part);
        left -= part;
    }
    std::fwrite(tail.data(), 1, tail.size(), file);
    ASSERT_EQ(std::fclose(file), 0);
}

// About 1 MiB of whole seed entry lines, whose repetitions make a file of whole entries.
std::string SeedLines()
{
    const std::string seed = SeedFileContent();
    std::string lines;
    while (lines.size() < kMiB)
        lines += seed;
    return lines;
}

// Peak memory may be this many times the largest single field, above what any search takes.
constexpr long kFieldFactor = 4;
constexpr long kBaseMiB = 64;

struct LargeCase
{
    const char *name;
    std::function<void()> make;
    std::string search;
    std::string outcome;
    std::uintmax_t largestField;
};

void PrintTo(const LargeCase &c, std::ostream *os)
{
    *os << c.name;
}

class LargeFile : public InTempDir, public ::testing::WithParamInterface<LargeCase>
{
};

TEST_P(LargeFile, SearchEndsClearlyWithinMemory)
{
    const LargeCase &c = GetParam();
    c.make();
    const ChildRun run = InChild([&] { return SearchOutcome(c.search); });
    EXPECT_TRUE(run.exited) << "the search crashed or hung";
    EXPECT_EQ(run.outcome, c.outcome);
    const long limitMiB = kBaseMiB + kFieldFactor * static_cast<long>(c.largestField / kMiB);
    EXPECT_LE(run.peakMiB, limitMiB);
    std::printf(
        "%s: peak resident memory %ld MiB (limit %ld MiB)\n", c.name, run.peakMiB, limitMiB);
}

const std::string kNeedleLine = "\"Needle.\",\"Found after it all.\"\r\n";
const std::string kNeedleBlock = "\r\nNeedle.\r\n\tFound after it all.\r\n";
const std::string kNothing = Outcome(0, 0, 0, "", "");
constexpr std::uintmax_t k200MB = 200 * 1000 * 1000;

// How the block of an entry "Needle." begins whose meaning is made of c.
std::string NeedleBlockStart(char c)
{
    return "\r\nNeedle.\r\n\t" + std::string(24, c);
}

const LargeCase kLargeCases[] = {
    {"GibibyteOfEntries",
        [] { WriteLarge("", SeedLines(), 1024 * SeedLines().size(), kNeedleLine); }, "needle",
        Outcome(1, kNeedleBlock.size(), 0, "", kNeedleBlock), 0},
    // The rest of the file is the field: it is listed whole, as the meaning.
    {"UnclosedQuotedMeaningOf200MB",
        [] { WriteLarge("\"Needle.\",\"", std::string(kMiB, 'x'), k200MB, ""); }, "needle",
        Outcome(1, k200MB + 14, 0, "", NeedleBlockStart('x')), k200MB},
    // A phrase that runs to the end of the file has no meaning: nothing is listed.
    {"UnclosedQuotedPhraseOf200MB", [] { WriteLarge("\"", std::string(kMiB, 'x'), k200MB, ""); },
        "x", kNothing, k200MB},
    {"TenMillionEmptyLines", [] { WriteLarge("", "\r\n", 20 * 1000 * 1000, kNeedleLine); },
        "needle", Outcome(1, kNeedleBlock.size(), 0, "", kNeedleBlock), 0},
    {"TenMillionEmptyLinesAlone", [] { WriteLarge("", "\r\n\n", 30 * 1000 * 1000, ""); }, "",
        kNothing, 0},
    // NUL is a character like any other: searched for and listed.
    {"MeaningOf64MiBOfNulBytes",
        [] { WriteLarge("\"Needle.\",", std::string(kMiB, '\0'), 64 * kMiB, "\r\n"); },
        std::string(1, '\0'), Outcome(1, 64 * kMiB + 14, 0, "", NeedleBlockStart('\0')), 64 * kMiB},
};

INSTANTIATE_TEST_SUITE_P(Files, LargeFile, ::testing::ValuesIn(kLargeCases),
    [](const auto &info) { return std::string(info.param.name); });

class HostileFile : public InTempDir
{
};

TEST_F(HostileFile, EveryByteValueOver64MiB)
{
    std::string cycle;
    for (int round = 0; round < 4096; ++round) {
        for (int c = 0; c < 256; ++c)
            cycle += static_cast<char>((c + round) % 256);
    }
    WriteLarge("", cycle, 64 * kMiB, "");
    const ChildRun run = InChild([] {
        CountingBox box;
        OkAlways question;
        Notices notice;
        RunSearch("", box, question, notice);
        return "notices [" + notice.shown + "], questions match blocks "
            + std::to_string(question.asked == box.blocks / 21);
    });
    EXPECT_TRUE(run.exited) << "the search crashed or hung";
    EXPECT_EQ(run.outcome, "notices [], questions match blocks 1");
    EXPECT_LE(run.peakMiB, kBaseMiB);
    std::printf("every byte value: peak resident memory %ld MiB\n", run.peakMiB);
}

// Another program appends to the file for as long as the search runs (and far faster than a
// person could): the search still ends, having read the file as it was when it began.
TEST_F(HostileFile, FileThatGrowsWhileItIsSearched)
{
    WriteLarge("", SeedLines(), 256 * SeedLines().size(), "");
    const pid_t writer = fork();
    if (writer == 0) {
        std::FILE *file = std::fopen(kVocabularyFileName, "ab");
        std::string lines;
        while (lines.size() < 64 * 1024)
            lines += kNeedleLine;
        // Stops by itself after 8 GiB, should nothing stop it before.
        for (int i = 0; file && i < 8 * 1024 * 16; ++i)
            std::fwrite(lines.data(), 1, lines.size(), file);
        _exit(0);
    }
    ASSERT_GT(writer, 0);
    // Let it write a first MiB, so that the search begins on a file already growing.
    const std::uintmax_t start = std::filesystem::file_size(kVocabularyFileName);
    while (std::filesystem::file_size(kVocabularyFileName) < start + kMiB)
        ASSERT_EQ(waitpid(writer, nullptr, WNOHANG), 0) << "the writer stopped";

    const ChildRun run = InChild([] {
        CountingBox box;
        OkAlways question;
        Notices notice;
        RunSearch("needle", box, question, notice);
        const bool wholeBlocks = box.bytes == box.blocks * kNeedleBlock.size();
        return "notices [" + notice.shown + "], some listed " + std::to_string(box.blocks > 0)
            + ", whole blocks " + std::to_string(wholeBlocks) + ", questions match blocks "
            + std::to_string(question.asked == box.blocks / 21);
    });
    const bool writerStillWriting = waitpid(writer, nullptr, WNOHANG) == 0;
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    EXPECT_TRUE(run.exited) << "the search crashed or hung";
    EXPECT_TRUE(writerStillWriting) << "the search ended only when the file stopped growing";
    // The entry being written when the search began may show cut off at its end.
    EXPECT_TRUE(run.outcome == "notices [], some listed 1, whole blocks 1, questions match blocks 1"
        || run.outcome == "notices [], some listed 1, whole blocks 0, questions match blocks 1")
        << run.outcome;
    EXPECT_LE(run.peakMiB, kBaseMiB);
    std::printf("growing file: peak resident memory %ld MiB\n", run.peakMiB);
}

} // namespace
} // namespace kelu
