// The fast path against the plain reader: whatever the file and the search text, every way of
// reading must list the same blocks and ask the same questions at the same points.
#include "fast_scan.h"
#include "search_fakes.h"
#include "temp_dir.h"
#include "vocabulary_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kelu {
namespace {

using testing::InTempDir;
using testing::RecordingBox;
using testing::RecordingNotice;
using testing::ScriptedQuestion;
using testing::WriteBytes;

constexpr ScanPath kFastPaths[]
    = {ScanPath::Best, ScanPath::Avx2, ScanPath::Sse2, ScanPath::Portable};

const char *Name(ScanPath path)
{
    switch (path) {
    case ScanPath::Best:
        return "best";
    case ScanPath::Avx2:
        return "avx2";
    case ScanPath::Sse2:
        return "sse2";
    case ScanPath::Portable:
        return "portable";
    case ScanPath::Plain:
        break;
    }
    return "plain";
}

struct ScanCase
{
    const char *name;
    std::string bytes;
    std::string text;
    std::size_t taken;
    bool matched;
    std::string phrase;
    std::string meaning;
};

std::string UsualLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "\"phrase " + std::to_string(i) + "\",\"a meaning, with a comma\"\r\n";
    return lines;
}

TEST(UsualEntryScanner, TakesUsualEntriesUpToTheFirstMatch)
{
    const std::string many = UsualLines(1000);
    const std::size_t upTo700 = UsualLines(701).size();
    const ScanCase cases[] = {
        {"NoMatch", "\"a\",\"b\"\r\n\"c\",\"d\"\r\n", "zz", 18, false, "", ""},
        {"MatchInSecondMeaning", "\"a\",\"b\"\r\n\"c\",\"dD\"\r\n\"e\",\"d\"\r\n", "dd", 19, true,
            "c", "dD"},
        {"StopsBeforeBlanks", "\"a\",\"b\"\r\n  \"c\",\"d\"\r\n", "c", 9, false, "", ""},
        {"StopsBeforeLineCutOff", "\"a\",\"b\"\r\n\"c\",\"d\"", "d", 9, false, "", ""},
        {"TakesLoneLineFeeds", "\"a\",\"b\"\n\"c\",\"d\"\n", "d", 16, true, "c", "d"},
        {"MixedLineEnds", "\"a\",\"b\"\n\"c\",\"d\"\r\n\"e\",\"f\"\n", "f", 25, true, "e", "f"},
        {"StopsBeforeLoneCarriageReturn", "\"a\",\"b\"\n\"c\",\"d\"\r\"e\",\"f\"\n", "f", 8, false,
            "", ""},
        {"StopsBeforeEmptyLine", "\"a\",\"b\"\n\n\"c\",\"d\"\n", "d", 8, false, "", ""},
        {"LineFeedOpeningATextIsText", "\"a\",\"\nb\"\n\"c\",\"d\"\n", "d", 17, true, "c", "d"},
        {"StopsBeforeThreeFields", "\"a\",\"b\"\r\n\"c\",\"d\",\"e\"\r\n", "e", 9, false, "", ""},
        {"LineBreakInTextIsText", "\"a\",\"b\"\r\n\"c\",\"d\r\ne\"\r\n", "D\r\nE", 21, true, "c",
            "d\r\ne"},
        {"LineEndOpeningAMeaningIsText", "\"a\",\"b\"\r\n\"c\",\"\r\ne\"\r\n", "e", 20, true, "c",
            "\r\ne"},
        {"StopsBeforeOneFieldLine", "\"a\",\"b\"\n\"c\"\n\"d\",\"e\"\n", "e", 8, false, "", ""},
        {"StartsOnlyAtAQuote", "\r\n\"a\",\"b\"\r\n", "a", 0, false, "", ""},
        {"HitAcrossTwoTextsIsNoMatch", "\"ab\",\"cd\"\r\n", "b\",\"c", 11, false, "", ""},
        {"CaseFoldedHighLetters", "\"x\",\"\xc9t\xc9\"\r\n", "\xe9T\xe9", 11, true, "x",
            "\xc9t\xc9"},
        {"EmptyTextSkipsEmptyEntries", "\"\",\"\"\r\n\"\",\"x\"\r\n", "", 15, true, "", "x"},
        {"FarIntoTheRun", many, "phrase 700\"", many.size(), false, "", ""},
        {"MatchFarIntoTheRun", many, "PHRASE 700", upTo700, true, "phrase 700",
            "a meaning, with a comma"},
    };
    for (const ScanPath path : kFastPaths) {
        for (const ScanCase &c : cases) {
            const UsualScan scan = UsualEntryScanner(c.text, path).Scan(c.bytes);
            EXPECT_EQ(scan.taken, c.taken) << c.name << " " << Name(path);
            EXPECT_EQ(scan.matched, c.matched) << c.name << " " << Name(path);
            EXPECT_EQ(scan.phrase, c.phrase) << c.name << " " << Name(path);
            EXPECT_EQ(scan.meaning, c.meaning) << c.name << " " << Name(path);
        }
    }
}

// Everything a search did, as the window would have seen it.
struct Listing
{
    std::string text;
    int blocks = 0;
    std::vector<std::string> prompts;
    std::vector<int> blocksWhenAsked;
    std::vector<std::string> notices;

    bool operator==(const Listing &) const = default;
};

Listing Search(std::string_view text, ScanPath path, std::deque<bool> answers = {})
{
    RecordingBox box;
    ScriptedQuestion question;
    RecordingNotice notice;
    question.answers = std::move(answers);
    question.box = &box;
    RunSearch(text, box, question, notice, kVocabularyFileName, path);
    return {box.text, box.blocks, question.prompts, question.blocksWhenAsked, notice.shown};
}

// Searches the file in place for each text every way, and expects what the plain reader lists.
void ExpectSameListings(const std::vector<std::string> &texts, const std::string &what)
{
    for (const std::string &text : texts) {
        for (const std::deque<bool> &answers :
            {std::deque<bool> {}, std::deque<bool> {true, false}}) {
            const Listing plain = Search(text, ScanPath::Plain, answers);
            for (const ScanPath path : kFastPaths) {
                const Listing fast = Search(text, path, answers);
                EXPECT_TRUE(fast == plain)
                    << what << ", " << Name(path) << ", text " << ::testing::PrintToString(text)
                    << ", " << answers.size() << " answers: " << fast.blocks << " blocks, plain "
                    << plain.blocks;
            }
        }
    }
}

// How the usual lines of a random file end.
enum class LineEnds { CrLf, Lf, Mixed };

// Random files: mostly usual entries with the odd case-folded word, among fragments of every
// kind the plain reader knows and plain random bytes.
class RandomFile
{
public:
    explicit RandomFile(unsigned seed, LineEnds lineEnds = LineEnds::CrLf)
        : random_(seed)
        , lineEnds_(lineEnds)
    {
    }

    // A usual entry. Built by appending: GCC 12 warns wrongly (-Wrestrict) on a chain of +.
    std::string Entry(const std::string &phrase, const std::string &meaning)
    {
        std::string entry(1, '"');
        entry.append(phrase).append("\",\"").append(meaning).append(1, '"').append(LineEnd());
        return entry;
    }

    std::string Make(std::size_t size)
    {
        std::string bytes;
        while (bytes.size() < size) {
            if (Chance(75))
                bytes += Entry(Text(40), Text(80));
            else if (Chance(80))
                bytes += Pick(kFragments);
            else if (Chance(50))
                bytes += Noise(Below(24));
            else
                bytes += Entry(Text(3000), Text(10));
        }
        if (Chance(30))
            bytes.resize(bytes.size() - Below(std::min<std::size_t>(bytes.size(), 30)));
        return bytes;
    }

    // A run of bytes from the file, which may reach across texts, quotes and lines.
    std::string Piece(const std::string &bytes, std::size_t longest)
    {
        if (bytes.empty())
            return "a";
        const std::size_t start = Below(bytes.size());
        return bytes.substr(start, 1 + Below(longest));
    }

    std::string Text(std::size_t longest)
    {
        std::string text;
        const std::size_t length = Below(longest + 1);
        while (text.size() < length)
            text += Chance(3) ? Pick(kWords) : std::string(1, Pick(kLetters));
        return text;
    }

    std::string LineEnd()
    {
        if (lineEnds_ == LineEnds::CrLf || (lineEnds_ == LineEnds::Mixed && Chance(50)))
            return "\r\n";
        return "\n";
    }

private:
    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
    std::size_t Below(std::size_t bound)
    {
        return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
    }
    template<typename T, std::size_t N>
    const T &Pick(const T (&items)[N])
    {
        return items[Below(N)];
    }
    std::string Noise(std::size_t length)
    {
        std::string noise;
        for (std::size_t i = 0; i < length; ++i)
            noise += Chance(50) ? Pick(kStructure) : static_cast<char>(Below(256));
        return noise;
    }

    static constexpr char kLetters[] = {'a', 'A', 'b', 'B', 'k', ' ', ' ', ',', '\t', '.', '1',
        '\xe9', '\xc9', '\x9a', '\x8a', '\xff', '\x9f', '\xd7', '\xf7', '\0', '\r', '\n'};
    static constexpr char kStructure[] = {'"', '"', ',', '\r', '\n', ' ', '\t', 'a'};
    inline static const std::string kWords[] = {"Kelu", "kELU", "ab", "\xc9t\xe9"};
    inline static const std::string kFragments[] = {
        "\r\n", // an empty line
        "  \t\r\n", // a line of blanks
        "\"one\"\r\n", // one field: the next line's first field is its meaning
        "\"a\",\"b\",\"c\"\r\n", // three fields
        " \"a\" ,\t\"b\"\r\n", // blanks before fields and after a quote
        "abc , de\r\n", // unquoted fields
        "42,-1.5e3\r\n", // numbers
        "\"p\",\"two\r\nlines\"\r\n", // a line break inside quotes
        "\"p\",\"m\"\r", // a CR alone
        "\"p\",\"m\"\n", // an LF alone
        "\"p\"x,\"m\"y\r\n", // bytes after closing quotes
        "\"\"\"\"\r\n", // quotes in a row
        "\"a\",,\"b\"\r\n", // an empty field between commas
        "\"\",\"\"\r\n", // both texts empty
        "\"kelu\",\"\"\r\n", // an empty meaning
        "\"open", // a quote that the next line closes
        ",", // a comma alone
    };

    std::mt19937 random_;
    LineEnds lineEnds_;
};

class FastAndPlainPaths : public InTempDir
{
};

TEST_F(FastAndPlainPaths, AgreeOnRandomFiles)
{
    // The last two are letters that no random file holds.
    const std::vector<std::string> fixedTexts = {"", "a", "B", "ab", "kelu", " ", ",", "\"",
        "\",\"", "\r\n", "\n", "\"\n\"", "\xe9", "\xc9T\xc9", "\x9a", "\x9f", "\xd7", "zqx", "QX"};
    const LineEnds lineEnds[] = {LineEnds::CrLf, LineEnds::Lf, LineEnds::Mixed};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomFile random(seed, lineEnds[seed % 3]);
        // Most files fit in one block; every tenth runs over two block boundaries.
        const std::size_t size
            = seed % 10 == 0 ? 2 * VocabularyReader::kBlockSize + 5000 : 200 + 500 * seed;
        const std::string bytes = random.Make(size);
        WriteBytes(kVocabularyFileName, bytes);
        std::vector<std::string> texts
            = {random.Piece(bytes, 4), random.Piece(bytes, 12), random.Text(6), random.Text(300)};
        if (seed % 10 != 0 || seed == 10)
            texts.insert(texts.end(), fixedTexts.begin(), fixedTexts.end());
        ExpectSameListings(texts, "seed " + std::to_string(seed));
    }
}

TEST_F(FastAndPlainPaths, AgreeWhereEntriesCrossTheBlockBoundary)
{
    // The matching line starts a little before the end of the first block, so that each of
    // its bytes, the search text's and the line end's among them, is in turn the block's last.
    const std::string lines[] = {
        "\"Kelu\",\"m, n\"\r\n",
        "\"Kelu\",\"m, n\"\n",
        "\"Kelu\",\"m, n\"\n\n", // an empty line after it
        "\"Kelu\",\"m, n\"\r\r\n", // a lone CR, then an empty line
        "\"Kelu\" ,\"m, n\"\r\n",
    };
    for (const std::string &line : lines) {
        for (const std::string filler : {"\"f\",\"g\"\r\n", "\"f\",\"g\"\n"}) {
            for (std::size_t before = 1; before <= line.size() + 1; ++before) {
                std::string bytes;
                const std::size_t start = VocabularyReader::kBlockSize - before;
                while (bytes.size() + filler.size() + 12 < start)
                    bytes += filler;
                bytes += '"';
                bytes.append(start - bytes.size() - 8, 'x').append("\",\"y\"\r\n");
                bytes += line + filler + line;
                WriteBytes(kVocabularyFileName, bytes);
                ExpectSameListings({"kelu", "y", "n\""},
                    ::testing::PrintToString(line) + ", " + std::to_string(before) + " before");
            }
        }
    }
}

TEST_F(FastAndPlainPaths, AgreeWhereNothingCanMatchBesideWhereSomethingCan)
{
    // Three blocks and more of lines that cannot hold the search texts, with a stretch in the
    // middle that can, and lines the plain reader has to read in both.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        RandomFile random(seed, seed % 2 ? LineEnds::Lf : LineEnds::Mixed);
        std::string bytes = random.Make(VocabularyReader::kBlockSize + 300 * seed);
        for (char &c : bytes) {
            if (c == 'k' || c == 'K')
                c = 'b';
        }
        const std::string middle = random.Make(20000);
        bytes += middle + random.Make(2 * VocabularyReader::kBlockSize);
        WriteBytes(kVocabularyFileName, bytes);
        ExpectSameListings({"kelu", "K", "zqx", "elu\""}, "seed " + std::to_string(seed));
    }
}

TEST_F(FastAndPlainPaths, AgreeOnLongRunsOfOneLetter)
{
    // Texts that agree with long runs of a letter almost to their end: trying every start in
    // turn would take a time that grows with the square of the run.
    const std::string run(20000, 'a');
    const std::string longRun(VocabularyReader::kBlockSize + 5000, 'a');
    const std::string bytes = "\"" + run + "\",\"" + run + "\"\n\"" + run + "b\",\"x\"\n\"x\",\""
        + run + "ba\"\r\n\"" + longRun + "\",\"" + longRun + "b\"\n\"" + run + "\" ,\"x\"\n";
    WriteBytes(kVocabularyFileName, bytes);
    const std::string a1000(1000, 'A');
    ExpectSameListings({a1000 + "b", a1000 + "ba", a1000, a1000 + "c", std::string(40, 'a') + "B",
                           std::string(5000, 'a') + "b"},
        "long runs");
    EXPECT_EQ(Search(a1000 + "b", ScanPath::Plain).blocks, 3);
    EXPECT_EQ(Search(a1000 + "ba", ScanPath::Plain).blocks, 1);
}

TEST_F(FastAndPlainPaths, AgreeOnEdgeCaseFiles)
{
    const std::string files[] = {
        "",
        "\"a\",\"b\"\r\n",
        "\"a\",\"b\"",
        "\"a\",\"b\"\r\n\"c\"\r\n",
        "\"a\",\"b\"\r\n\r\n\r\n",
        "\"a\"\r\n\r\n\"c\",\"d\"\r\n",
        "\"a\",\"bc",
        "\"a\",",
        " 42 ,-1.5e3\r\n\"a2\",\"b\"\r\n",
        std::string("\"\0\xff\",\"\xe9\"\r\n", 9),
        "\"a\",\"b\"\n\"c\",\"d\"\n",
        "\"a\",\"b\"\r\"c\",\"d\"\r",
        "\"a,b\",\"c\r\nd\"\r\n\"e\",\"f\"\r\n",
        std::string(70, '"') + "\r\n\"a\",\"b\"\r\n",
    };
    for (const std::string &bytes : files) {
        WriteBytes(kVocabularyFileName, bytes);
        ExpectSameListings({"", "a", "b", "2", "\xc9", "c\r\nd"}, ::testing::PrintToString(bytes));
    }
}

TEST_F(FastAndPlainPaths, AgreeWhenTheFileCannotBeRead)
{
    // The loopback device has no link speed: the kernel presents it as a regular file of 4096
    // bytes whose every read fails.
    const char *unreadable = "/sys/class/net/lo/speed";
#ifdef _WIN32
    GTEST_SKIP() << unreadable << " is Linux's";
#endif
    if (!std::filesystem::exists(unreadable))
        GTEST_SKIP() << unreadable << " is not here";
    std::filesystem::create_symlink(unreadable, kVocabularyFileName);
    ExpectSameListings({"a"}, "unreadable file");
    EXPECT_EQ(Search("a", ScanPath::Best).notices,
        std::vector<std::string> {"Cannot read KELU.VOC: Invalid argument"});
}

} // namespace
} // namespace kelu
