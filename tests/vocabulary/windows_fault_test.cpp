// Windows' own faults, each run into for real and checked byte for byte: a read-only file and
// a full drive. (A folder in the file's place is tested with the other platforms.)
#include "search_fakes.h"
#include "temp_dir.h"
#include "vocabulary_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <windows.h>

namespace kelu {
namespace {

using testing::Block;
using testing::InTempDir;
using testing::ReadBytes;
using testing::SearchRun;
using testing::WriteBytes;

class WindowsFaults : public InTempDir
{
};

// The read-only attribute: the entry is refused, the file is left as it was, and searching
// it still works.
TEST_F(WindowsFaults, ReadOnlyFileRefusesTheEntryAndIsStillSearched)
{
    ASSERT_TRUE(WriteSeedFile());
    ASSERT_TRUE(SetFileAttributesA(kVocabularyFileName, FILE_ATTRIBUTE_READONLY));
    // Wine keeps the attribute as the file's write permission, which root does not need.
    const HANDLE probe = CreateFileA(kVocabularyFileName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        SetFileAttributesA(kVocabularyFileName, FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this system lets a read-only file be written (Wine run as root)";
    }
    const WriteResult result = AppendEntry("Meechoo kvar", "lost?");
    SearchRun run;
    run("goopa");
    SetFileAttributesA(kVocabularyFileName, FILE_ATTRIBUTE_NORMAL);

    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, "Permission denied");
    EXPECT_EQ(ReadBytes(kVocabularyFileName), SeedFileContent());
    EXPECT_EQ(run.box.text, Block("Goopa.", "Hi. [Ewok]"));
    EXPECT_TRUE(run.notice.shown.empty());
}

// A drive of its own that is nearly full: KELU_SMALL_DRIVE names it ("S:\"). The test script
// gives Wine such a drive on a small file system in a mount namespace of the test's own.
class FullDrive : public InTempDir
{
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        const char *drive = std::getenv("KELU_SMALL_DRIVE");
        if (!drive || !*drive)
            GTEST_SKIP() << "no small drive given (KELU_SMALL_DRIVE)";
        std::random_device random;
        folder_ = std::filesystem::path(drive) / ("kelu-" + std::to_string(random()));
        ASSERT_TRUE(std::filesystem::create_directory(folder_));
        std::filesystem::current_path(folder_);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
        InTempDir::TearDown();
    }

    // Writes zeros to a file of that name until the drive is full.
    static void FillUp(const char *filler)
    {
        std::FILE *out = std::fopen(filler, "wb");
        ASSERT_NE(out, nullptr);
        const std::string page(4096, '\0');
        while (std::fwrite(page.data(), 1, page.size(), out) == page.size()
            && std::fflush(out) == 0) { }
        std::fclose(out);
    }

    std::filesystem::path folder_;
};

TEST_F(FullDrive, EntryThatDoesNotFitLeavesTheFileAsItWas)
{
    ASSERT_TRUE(WriteSeedFile());
    FillUp("filler");
    const std::string longMeaning(64 * 1024, 'x');
    const WriteResult result = AppendEntry("Meechoo kvar", longMeaning);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, "No space left on device");
    EXPECT_EQ(ReadBytes(kVocabularyFileName), SeedFileContent());

    std::filesystem::remove("filler");
    EXPECT_TRUE(AppendEntry("Meechoo kvar", "found again"));
    EXPECT_EQ(ReadBytes(kVocabularyFileName),
        SeedFileContent() + EntryLine("Meechoo kvar", "found again"));
}

TEST_F(FullDrive, SeedOnAFullDriveLeavesNoFileAndTheNextSearchTriesAgain)
{
    FillUp("filler");
    SearchRun run;
    run("goopa");
    ASSERT_EQ(run.notice.shown.size(), 2u);
    EXPECT_EQ(run.notice.shown[1], "Cannot create KELU.VOC: No space left on device");
    EXPECT_FALSE(std::filesystem::exists(kVocabularyFileName));

    std::filesystem::remove("filler");
    SearchRun again;
    again("goopa");
    EXPECT_EQ(ReadBytes(kVocabularyFileName), SeedFileContent());
}

} // namespace
} // namespace kelu
