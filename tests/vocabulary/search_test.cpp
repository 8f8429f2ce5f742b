/*
 * Runs RunSearch against seeded or hand-written vocabulary files in a fresh folder. Each SearchRun
 * records the listing, the count questions and the notices. The checks cover case-blind matching
 * in file order, seeding a missing file, a count question after every 21 matches, cancelling,
 * fields that are numbers, an incomplete last entry, and failures to read or create the file.
 */
#include "search_fakes.h"
#include "temp_dir.h"
#include "vocabulary_file.h"

#include <gtest/gtest.h>

namespace kelu {
namespace {

using testing::Block;
using testing::InTempDir;
using testing::ReadBytes;
using testing::SearchRun;
using testing::WriteBytes;

class Search : public InTempDir
{
protected:
    void Seed() { WriteBytes(kVocabularyFileName, SeedFileContent()); }
};

// The numbers count from 1 into kSeedEntries, so {2} gives the block of the second seed entry.
std::string SeedBlocks(std::initializer_list<int> numbers)
{
    std::string blocks;
    for (const int n : numbers)
        blocks += Block(kSeedEntries[n - 1].phrase, kSeedEntries[n - 1].meaning);
    return blocks;
}

TEST_F(Search, ListsMatchesOfPhraseOrMeaningInFileOrder)
{
    Seed();
    struct Case
    {
        const char *text;
        std::string listing;
    };
    // "goopa" is checked against literal text to pin the block format itself. An empty search
    // lists all fifteen seed entries. "go " matches nothing, because the trailing blank is kept.
    const Case cases[] = {
        {"goopa", "\r\nGoopa.\r\n\tHi. [Ewok]\r\n"},
        {"GOOPA", SeedBlocks({2})},
        {"hi", SeedBlocks({2, 3, 14, 15})},
        {"four", SeedBlocks({14})},
        {"", SeedBlocks({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
        {"go ", SeedBlocks({})}, // a trailing blank must match a blank
        {"Go. ", SeedBlocks({10, 11})},
        {"zzz", ""},
    };
    for (const Case &c : cases) {
        SearchRun run;
        run(c.text);
        EXPECT_EQ(run.box.text, c.listing) << "search text: " << c.text;
        // Fewer than 21 matches ask no count question, and a readable file gives no notice.
        EXPECT_TRUE(run.question.prompts.empty());
        EXPECT_TRUE(run.notice.shown.empty());
    }
}

// The first run creates the file and shows a notice, yet lists nothing even though the seed has a
// match. Only the second run lists it.
TEST_F(Search, MissingFileIsSeededAndNothingListed)
{
    SearchRun first;
    first("goopa");
    EXPECT_EQ(first.notice.shown,
        std::vector<std::string> {"Sorry - File not found.  Creating new KELU.VOC"});
    EXPECT_EQ(first.box.text, "");
    EXPECT_TRUE(first.question.prompts.empty());
    EXPECT_EQ(ReadBytes(kVocabularyFileName), SeedFileContent());

    SearchRun second;
    second("goopa");
    EXPECT_EQ(second.box.text, SeedBlocks({2}));
    EXPECT_TRUE(second.notice.shown.empty());
}

// An existing empty file is neither reseeded nor changed.
TEST_F(Search, EmptyFileListsNothing)
{
    WriteBytes(kVocabularyFileName, "");
    SearchRun run;
    run("");
    EXPECT_EQ(run.box.text, "");
    EXPECT_TRUE(run.notice.shown.empty());
    EXPECT_EQ(ReadBytes(kVocabularyFileName), "");
}

// Every line matches "word", so the number of matches equals count.
std::string Entries(int count)
{
    std::string content;
    for (int i = 1; i <= count; ++i)
        content += EntryLine("word " + std::to_string(i), "meaning");
    return content;
}

TEST_F(Search, CountQuestionAfterEveryTwentyFirstMatch)
{
    struct Case
    {
        int matches;
        std::vector<std::string> prompts;
    };
    // Questions come at the 21st, 42nd and 63rd match, so 41 matches ask once and 64 ask three
    // times. With every answer OK, all matches are listed.
    const Case cases[] = {
        {20, {}},
        {21, {"21 entries"}},
        {41, {"21 entries"}},
        {42, {"21 entries", "42 entries"}},
        {64, {"21 entries", "42 entries", "63 entries"}},
    };
    for (const Case &c : cases) {
        WriteBytes(kVocabularyFileName, Entries(c.matches));
        SearchRun run;
        run("word");
        EXPECT_EQ(run.question.prompts, c.prompts) << c.matches << " matches";
        EXPECT_EQ(run.box.blocks, c.matches);
        // Each question comes after its match is listed.
        for (std::size_t i = 0; i < run.question.blocksWhenAsked.size(); ++i)
            EXPECT_EQ(run.question.blocksWhenAsked[i], 21 * static_cast<int>(i + 1));
    }
}

TEST_F(Search, CancelEndsTheSearchKeepingTheListing)
{
    WriteBytes(kVocabularyFileName, Entries(50));
    // Answering false at the 21st match stops with 21 blocks listed. The opening bytes show the
    // listing still starts at the first entry.
    SearchRun cancelled({false});
    cancelled("word");
    EXPECT_EQ(cancelled.question.prompts, std::vector<std::string> {"21 entries"});
    EXPECT_EQ(cancelled.box.blocks, 21);
    EXPECT_EQ(cancelled.box.text.substr(0, 16), Block("word 1", "meaning").substr(0, 16));

    // One true and then false goes on to 42 and stops there, so of the 50 entries 8 are never
    // listed.
    SearchRun again({true, false});
    again("word");
    EXPECT_EQ(again.box.blocks, 42);
    EXPECT_EQ(again.question.prompts, (std::vector<std::string> {"21 entries", "42 entries"}));
}

TEST_F(Search, NumberFieldsAreListedByTheirTextAndTheSearchGoesOn)
{
    // " 42 " is listed as "42" and -1.5 keeps its text. Searching "2" finds only the second entry,
    // through both "42" and "a2".
    WriteBytes(kVocabularyFileName, "\"a1\",\"x\"\r\n 42 ,\"a2\"\r\n\"a3\",-1.5\r\n");
    SearchRun run;
    run("a");
    EXPECT_EQ(run.box.text, Block("a1", "x") + Block("42", "a2") + Block("a3", "-1.5"));
    SearchRun byNumber;
    byNumber("2");
    EXPECT_EQ(byNumber.box.text, Block("42", "a2"));
}

TEST_F(Search, LastEntryWithoutMeaningEndsQuietly)
{
    // The last entry has no meaning, so reading ends Incomplete. The earlier match is listed and
    // no notice is shown.
    WriteBytes(kVocabularyFileName, "\"a1\",\"x\"\r\n\"a2\"\r\n");
    SearchRun run;
    run("a");
    EXPECT_EQ(run.box.text, Block("a1", "x"));
    EXPECT_TRUE(run.notice.shown.empty());
}

TEST_F(Search, UnreadableFileIsReportedAndNeverTouched)
{
    // With a folder in the file's place, the notice carries the system's reason, and the folder is
    // neither seeded nor filled.
    std::filesystem::create_directory(kVocabularyFileName);
    SearchRun run;
    run("a");
    EXPECT_EQ(run.box.text, "");
    EXPECT_EQ(run.notice.shown, std::vector<std::string> {"Cannot read KELU.VOC: Is a directory"});
    EXPECT_TRUE(std::filesystem::is_directory(kVocabularyFileName));
    EXPECT_TRUE(std::filesystem::is_empty(kVocabularyFileName));
}

TEST_F(Search, SeedFailureIsReported)
{
#ifdef _WIN32
    GTEST_SKIP() << "a link to a missing folder is a Linux fault";
#endif
    // A link to a folder that does not exist: the name is missing, yet cannot be created.
    std::filesystem::create_symlink("no-such-folder/x", kVocabularyFileName);
    SearchRun run;
    run("a");
    // The first notice is the not-found one; the second reports the failed creation with its
    // system reason.
    ASSERT_EQ(run.notice.shown.size(), 2u);
    EXPECT_EQ(run.notice.shown[1], "Cannot create KELU.VOC: File exists");
    // Creating the file must not create the folder the link points into.
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

} // namespace
} // namespace kelu
