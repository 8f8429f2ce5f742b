/*
 * Checks the vocabulary writer: WriteSeedFile creates the file with the seed entries only when
 * none exists, and AppendEntry adds one quoted line for each entry. Every test uses the InTempDir
 * fixture. Results are checked by reading the raw bytes back, or by parsing them with the
 * VocabularyReader functions, so the writer's output is tied to what the reader accepts. Append
 * cases are table-driven through a parameterized fixture. Off Windows, a file size limit makes
 * writes fail partway, and the tests check that no partial file or partial line is left behind.
 */
#include "temp_dir.h"
#include "vocabulary_file.h"
#include "vocabulary_reader.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "faults.h"
#endif

namespace kelu {
namespace {

using testing::InTempDir;
using testing::ReadBytes;
using testing::WriteBytes;

class Writer : public InTempDir
{
};

TEST_F(Writer, SeedFileIsExactlyTheFifteenEntries)
{
    ASSERT_TRUE(WriteSeedFile());
    const std::string bytes = ReadBytes(kVocabularyFileName);
    // 617 bytes is the fifteen line lengths below, 587 in all, plus a two-byte CR LF after each of
    // the 15 lines.
    EXPECT_EQ(bytes.size(), 617u);
    // 64 bytes is the whole first line: 62 characters and its CR LF.
    EXPECT_EQ(bytes.substr(0, 64),
        "\"Yaa-yaah! Nude-La jerota.\",\"Greetings! I am a friend. [Ewok]\"\r\n");

    // Each line's length without its CR LF, in file order.
    const std::size_t lengths[] = {62, 21, 88, 40, 19, 21, 26, 22, 25, 21, 30, 24, 24, 127, 37};
    // Walks the file line by line; a missing CR LF makes find return npos, so the length check
    // fails instead of passing.
    std::size_t start = 0;
    for (const std::size_t length : lengths) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_EQ(end - start, length) << bytes.substr(start, end - start);
        start = end + 2;
    }
    // Ending exactly at the size proves that nothing follows the last CR LF.
    EXPECT_EQ(start, bytes.size());

    VocabularyReader reader;
    std::string reason;
    ASSERT_EQ(OpenReader(reader, reason), Opened);
    VocabularyEntry entry;
    // Parsing the lines back must give each seed entry's texts in order, with nothing after the
    // last one.
    for (const SeedEntry &seed : kSeedEntries) {
        ASSERT_FALSE(AtEndOfFile(reader));
        ASSERT_EQ(ReadEntry(reader, entry, reason), EntryRead);
        EXPECT_EQ(entry.phrase, seed.phrase);
        EXPECT_EQ(entry.meaning, seed.meaning);
    }
    EXPECT_TRUE(AtEndOfFile(reader));
}

TEST_F(Writer, SeedNeverTouchesAnExistingFile)
{
    WriteBytes(kVocabularyFileName, "\"mine\",\"keep\"");
    const WriteResult result = WriteSeedFile();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, "File exists");
    EXPECT_EQ(ReadBytes(kVocabularyFileName), "\"mine\",\"keep\"");
}

#ifndef _WIN32
TEST_F(Writer, SeedThatCannotBeWrittenWholeLeavesNoFile)
{
    using testing::FileSizeLimit;
    WriteResult result;
    {
        // The inner block keeps the limit for the write alone, so the checks below run without it;
        // 100 bytes is well under the 617 the seed needs.
        const FileSizeLimit limit(100);
        result = WriteSeedFile();
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, "File too large");
    // A seed that fails partway must not leave a short file behind.
    EXPECT_FALSE(std::filesystem::exists(kVocabularyFileName));
}
#endif

// One row of the append table: the file's bytes before, the two texts passed to AppendEntry, and
// the exact bytes expected after.
struct AppendCase
{
    const char *name;
    std::string before; // "<none>" for no file
    std::string phrase;
    std::string meaning;
    std::string after;
};

// Lets gtest print a case by its name rather than by its raw bytes in failure output.
void PrintTo(const AppendCase &c, std::ostream *os)
{
    *os << c.name;
}

class Appending : public InTempDir, public ::testing::WithParamInterface<AppendCase>
{
};

TEST_P(Appending, WritesOneLineAtTheEnd)
{
    const AppendCase &c = GetParam();
    if (c.before != "<none>")
        WriteBytes(kVocabularyFileName, c.before);
    ASSERT_TRUE(AppendEntry(c.phrase, c.meaning));
    EXPECT_EQ(ReadBytes(kVocabularyFileName), c.after);
}

// The rows set these rules: a file whose last line has no line end gets a CR LF first; a lone LF
// already counts as a line end; an empty file gets nothing before the new line; a double quote in
// either text is stored as an apostrophe, while CR, LF, tab and comma go in unchanged.
const AppendCase kAppendCases[] = {
    {"MissingFileIsCreated", "<none>", "Goopa.", "Hi. [Ewok]", "\"Goopa.\",\"Hi. [Ewok]\"\r\n"},
    {"EmptyTexts", "<none>", "", "", "\"\",\"\"\r\n"},
    {"EarlierBytesKept", "\"a\",\"b\"\r\n", "c", "d", "\"a\",\"b\"\r\n\"c\",\"d\"\r\n"},
    {"LastLineWithoutLineEndIsEndedFirst", "\"a\",\"b\"", "c", "d",
        "\"a\",\"b\"\r\n\"c\",\"d\"\r\n"},
    {"LoneLineFeedCountsAsLineEnd", "\"a\",\"b\"\n", "c", "d", "\"a\",\"b\"\n\"c\",\"d\"\r\n"},
    {"EmptyFileGetsNoLeadingLineEnd", "", "c", "d", "\"c\",\"d\"\r\n"},
    {"DoubleQuoteStoredAsApostrophe", "<none>", "say \"yub\"", "\"", "\"say 'yub'\",\"'\"\r\n"},
    {"LineBreaksTabsAndCommasUnchanged", "<none>", "a, b", "\r\n\tc\r\n",
        "\"a, b\",\"\r\n\tc\r\n\"\r\n"},
};

// Names each instance after the case's name field, so a failing row shows which rule broke.
INSTANTIATE_TEST_SUITE_P(Files, Appending, ::testing::ValuesIn(kAppendCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Writer, AppendedEntryReadsBackWhole)
{
    const std::string meaning = "\r\nGoopa.\r\n\tHi. [Ewok]\r\n";
    // The first line has no line end, so the first append must add one before its entry.
    WriteBytes(kVocabularyFileName, "\"x\",\"y\"");
    ASSERT_TRUE(AppendEntry("say \"hi\"", meaning));
    ASSERT_TRUE(AppendEntry("say \"hi\"", meaning));

    VocabularyReader reader;
    std::string reason;
    ASSERT_EQ(OpenReader(reader, reason), Opened);
    VocabularyEntry entry;
    // The reader must find exactly three entries even though the meanings hold CR LF and a tab,
    // which shows the quotes keep them inside the field.
    ASSERT_EQ(ReadEntry(reader, entry, reason), EntryRead);
    EXPECT_EQ(entry.phrase, "x");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(ReadEntry(reader, entry, reason), EntryRead);
        EXPECT_EQ(entry.phrase, "say 'hi'");
        EXPECT_EQ(entry.meaning, meaning);
    }
    EXPECT_TRUE(AtEndOfFile(reader));
}

TEST_F(Writer, AppendFailuresLeaveTheFileAsItWas)
{
    // A folder of that name.
    std::filesystem::create_directory(kVocabularyFileName);
    WriteResult result = AppendEntry("a", "b");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, testing::kAppendToAFolder);
    EXPECT_TRUE(std::filesystem::is_directory(kVocabularyFileName));
}

#ifndef _WIN32
TEST_F(Writer, AppendFailuresOfLinuxLeaveTheFileAsItWas)
{
    using testing::FileSizeLimit;
    WriteResult result;

    // A write that stops half-way: the part written is cut away again.
    const std::string before = "\"a\",\"b\"";
    WriteBytes(kVocabularyFileName, before);
    {
        // 12 bytes in all: the 7 existing bytes plus 5, far short of the CR LF and the new line,
        // so the write stops partway.
        const FileSizeLimit limit(before.size() + 5);
        result = AppendEntry("a long phrase", "a long meaning");
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, "File too large");
    EXPECT_EQ(ReadBytes(kVocabularyFileName), before);

    // The same on a missing file: no file is left behind.
    std::filesystem::remove(kVocabularyFileName);
    {
        // With no file to begin with, a 5-byte limit must still leave nothing behind, not even a
        // stub.
        const FileSizeLimit limit(5);
        result = AppendEntry("a long phrase", "a long meaning");
    }
    EXPECT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(kVocabularyFileName));
}
#endif

} // namespace
} // namespace kelu
