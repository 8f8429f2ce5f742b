/*
 * Writes each sample content as the vocabulary file in a fresh folder, reads it back entry by
 * entry through OpenReader, AtEndOfFile, ReadEntry and CloseReader, and compares the phrase and
 * meaning pairs and the last outcome with what is expected. A table of cases covers the rules for
 * quotes, blanks, empty lines, line ends and cut-off files. Separate tests check which fields are
 * marked as numbers, fields longer than a read block, a missing file or a folder in its place, and
 * IsDecimalNumber on its own.
 */
#include "temp_dir.h"
#include "vocabulary_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelu {
namespace {

using testing::InTempDir;
using testing::WriteBytes;

struct Read
{
    std::vector<VocabularyEntry> entries;
    ReadOutcome last = EntryRead; // EntryRead when the file ended cleanly
};

// The open result is only checked with EXPECT_EQ, so a failed open is reported and reading still
// goes on. The loop stops at the end of the file or at the first outcome other than EntryRead. The
// entry from that failed read is not kept.
Read ReadAll(const std::string &content)
{
    WriteBytes(kVocabularyFileName, content);
    VocabularyReader reader;
    std::string reason;
    EXPECT_EQ(OpenReader(reader, reason), Opened);
    Read read;
    VocabularyEntry entry;
    // The end check comes before each read, so an empty file reads no entries and last stays
    // EntryRead, as the EmptyFile case expects.
    while (!AtEndOfFile(reader)) {
        read.last = ReadEntry(reader, entry, reason);
        if (read.last != EntryRead)
            break;
        // The same entry object is reused on every read; push_back stores a copy each time.
        read.entries.push_back(entry);
    }
    CloseReader(reader);
    return read;
}

struct Pair
{
    std::string phrase;
    std::string meaning;
};

// Keeps only the text of each entry, so the table cases compare text and ignore the number marks.
std::vector<Pair> Texts(const Read &read)
{
    std::vector<Pair> texts;
    for (const VocabularyEntry &e : read.entries)
        texts.push_back({e.phrase, e.meaning});
    return texts;
}

// Needed so EXPECT_EQ can compare vectors of Pair.
bool operator==(const Pair &a, const Pair &b)
{
    return a.phrase == b.phrase && a.meaning == b.meaning;
}

// PrintToString escapes bytes such as NUL and high bytes, so a failed case prints readably.
void PrintTo(const Pair &p, std::ostream *os)
{
    *os << "{" << ::testing::PrintToString(p.phrase) << ", " << ::testing::PrintToString(p.meaning)
        << "}";
}

// The name also becomes the test's name through the lambda in INSTANTIATE_TEST_SUITE_P, so each
// name must be unique and made of letters and digits only.
struct ReadCase
{
    const char *name;
    std::string content;
    std::vector<Pair> entries;
    ReadOutcome last = EntryRead;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadingRules : public InTempDir, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(ReadingRules, ReadsEntries)
{
    const ReadCase &c = GetParam();
    const Read read = ReadAll(c.content);
    EXPECT_EQ(Texts(read), c.entries);
    EXPECT_EQ(read.last, c.last);
}

// Fields pair up in order, whatever line they are on: in ThirdFieldStartsNextEntry the line
// "a","b","c" then "d" gives {a,b} and {c,d}. An entry cut off before its meaning keeps the
// entries read before it and ends with Incomplete. The length given for the NUL case keeps the
// embedded NUL from ending the string.
const ReadCase kReadCases[] = {
    {"EmptyFile", "", {}},
    {"OneEntry", "\"a\",\"b\"\r\n", {{"a", "b"}}},
    {"CommaAndLineBreakInsideQuotes", "\"a,b\",\"c\r\nd\"\r\n\"e\",\"f\"\r\n",
        {{"a,b", "c\r\nd"}, {"e", "f"}}},
    {"OneFieldLineTakesMeaningFromNextLine", "\"a\"\r\n\"b\",\"c\"\r\n\"d\"\r\n",
        {{"a", "b"}, {"c", "d"}}},
    {"ThirdFieldStartsNextEntry", "\"a\",\"b\",\"c\"\r\n\"d\"\r\n", {{"a", "b"}, {"c", "d"}}},
    {"BlanksBeforeFieldsSkippedInsideQuotesKept", "  \"a\" ,\t \" b \"\r\n", {{"a", " b "}}},
    {"UnquotedFieldsTrimmed", "  abc  , de f \r\n", {{"abc", "de f"}}},
    {"EmptyFields", "\"\",\"\"\r\n\"a\",\r\n", {{"", ""}, {"a", ""}}},
    {"EmptyFieldBetweenCommas", "a,,b,c\r\n", {{"a", ""}, {"b", "c"}}},
    {"EmptyLinesBetweenEntriesSkipped", "\"a\",\"b\"\r\n\r\n  \r\n\"c\",\"d\"\r\n",
        {{"a", "b"}, {"c", "d"}}},
    {"EmptyLinesAtEndSkipped", "\"a\",\"b\"\r\n\r\n\r\n", {{"a", "b"}}},
    {"EmptyLineInsideAnEntryIsAnEmptyMeaning", "\"a\"\r\n\r\n\"c\",\"d\"\r\n",
        {{"a", ""}, {"c", "d"}}},
    {"LastLineWithoutLineEnd", "\"a\",\"b\"\r\n\"c\",\"d\"", {{"a", "b"}, {"c", "d"}}},
    {"LoneLineFeeds", "\"a\",\"b\"\n\"c\",\"d\"\n\n", {{"a", "b"}, {"c", "d"}}},
    {"LoneCarriageReturns", "\"a\",\"b\"\r\"c\",\"d\"\r", {{"a", "b"}, {"c", "d"}}},
    {"TextAfterClosingQuoteDropped", "\"a\"xy z,\"b\"\"q\r\n", {{"a", "b"}}},
    {"QuotedFieldCutOffByEndOfFile", "\"a\",\"bc", {{"a", "bc"}}},
    {"LastEntryWithoutMeaning", "\"a\",\"b\"\r\n\"c\"\r\n", {{"a", "b"}}, Incomplete},
    {"CommaAtEndOfFile", "\"a\",", {}, Incomplete},
    {"NumbersKeepTheirTextForm", " 42 ,-1.5e3\r\n", {{"42", "-1.5e3"}}},
    {"NulAndHighBytesAreCharacters", std::string("\"\0\xff\",\"\xe9\"\r\n", 9),
        {{std::string("\0\xff", 2), "\xe9"}}},
};

// Names each instance after its case, e.g. Files/ReadingRules.ReadsEntries/OneEntry.
INSTANTIATE_TEST_SUITE_P(Files, ReadingRules, ::testing::ValuesIn(kReadCases),
    [](const auto &info) { return std::string(info.param.name); });

class Reader : public InTempDir
{
};

// An unquoted 42 is marked as a number and a quoted "42" is not. "4 2" has a blank inside, so it
// is not a number, while ".5" is.
TEST_F(Reader, MarksUnquotedNumbersOnly)
{
    const Read read = ReadAll("42,\"42\"\r\n4 2,.5\r\n");
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_TRUE(read.entries[0].phraseIsNumber);
    EXPECT_FALSE(read.entries[0].meaningIsNumber);
    EXPECT_FALSE(read.entries[1].phraseIsNumber);
    EXPECT_TRUE(read.entries[1].meaningIsNumber);
}

TEST_F(Reader, FieldsAndLineEndsAcrossBlockBoundaries)
{
    // Fields far longer than the reader's block, and a CR LF split between two blocks: the
    // LF must not read as an empty line of its own.
    for (const std::size_t size : {131070u, 131071u, 131072u, 300000u}) {
        const std::string big(size, 'x');
        // The second big field is unquoted and stands alone on its line, so it takes "p" from the
        // next line as its meaning.
        const Read read
            = ReadAll("\"" + big + "\",\"m\"\r\n" + big + "\r\n\"p\"\r\n\"q\",\"r\"\r\n");
        const std::vector<Pair> expected {{big, "m"}, {big, "p"}, {"q", "r"}};
        EXPECT_EQ(Texts(read), expected) << "size " << size;
    }
}

// With no file, the result is NoSuchFile. A folder of that name gives OpenFailed with the system's
// reason text.
TEST_F(Reader, MissingFileAndFolder)
{
    VocabularyReader reader;
    std::string reason;
    EXPECT_EQ(OpenReader(reader, reason), NoSuchFile);

    std::filesystem::create_directory(kVocabularyFileName);
    EXPECT_EQ(OpenReader(reader, reason), OpenFailed);
    EXPECT_EQ(reason, "Is a directory");
}

struct NumberCase
{
    const char *text;
    bool number;
};

// Taken together, the cases allow an optional sign, digits with at most one point and a digit on
// at least one side of it, and an exponent only when digits follow it. A hex prefix, inner blanks
// or stray letters reject the text.
TEST(DecimalNumber, Recognised)
{
    const NumberCase cases[] = {
        {"42", true},
        {"-7", true},
        {"+3.", true},
        {".5", true},
        {"1e9", true},
        {"2.5E-3", true},
        {"", false},
        {".", false},
        {"-", false},
        {"1e", false},
        {"1.2.3", false},
        {"12a", false},
        {"0x1F", false},
        {"1 2", false},
        {"e5", false},
    };
    for (const NumberCase &c : cases)
        EXPECT_EQ(IsDecimalNumber(c.text), c.number) << c.text;
}

} // namespace
} // namespace kelu
