// The file operations and the search run into real faults: a full disk, a write cut short, a
// folder or a device in the file's place, another program changing the file. Each case ends
// by checking the file byte for byte.
#include "faults.h"
#include "search_fakes.h"
#include "temp_dir.h"
#include "vocabulary_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace kelu {
namespace {

using testing::Block;
using testing::FileSizeLimit;
using testing::InTempDir;
using testing::ReadBytes;
using testing::SearchRun;
using testing::SmallDisk;
using testing::WriteBytes;

const std::string kNotFound = "Sorry - File not found.  Creating new KELU.VOC";

// The current folder is a file system of 64 KiB of its own.
class FullDisk : public InTempDir
{
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        disk_ = std::make_unique<SmallDisk>(dir_, "64k");
        if (!disk_->mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        std::filesystem::current_path(dir_); // step onto the new file system
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        disk_.reset();
        InTempDir::TearDown();
    }

    std::unique_ptr<SmallDisk> disk_;
};

TEST_F(FullDisk, AppendThatRunsOutOfSpaceHalfWayLeavesTheFileAsItWas)
{
    const std::string before = SeedFileContent();
    WriteBytes(kVocabularyFileName, before);
    SmallDisk::FillUp("filler");

    // Longer than what is left of the file's last page, so part of it is written first.
    const std::string meaning(8000, 'm');
    const WriteResult result = AppendEntry("Goopa.", meaning);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, "No space left on device");
    EXPECT_EQ(ReadBytes(kVocabularyFileName), before);

    std::filesystem::remove("filler");
    ASSERT_TRUE(AppendEntry("Goopa.", meaning));
    EXPECT_EQ(ReadBytes(kVocabularyFileName), before + EntryLine("Goopa.", meaning));
}

TEST_F(FullDisk, SeedOnAFullDiskLeavesNoFileAndTheNextSearchTriesAgain)
{
    SmallDisk::FillUp("filler");
    SearchRun full;
    full("goopa");
    EXPECT_EQ(full.notice.shown,
        (std::vector<std::string> {kNotFound, "Cannot create KELU.VOC: No space left on device"}));
    EXPECT_EQ(full.box.text, "");
    EXPECT_FALSE(std::filesystem::exists(kVocabularyFileName));

    std::filesystem::remove("filler");
    SearchRun freed;
    freed("goopa");
    EXPECT_EQ(freed.notice.shown, std::vector<std::string> {kNotFound});
    EXPECT_EQ(ReadBytes(kVocabularyFileName), SeedFileContent());
}

class Faults : public InTempDir
{
};

TEST_F(Faults, SeedThatCannotBeWrittenWholeIsTriedAgainByTheNextSearch)
{
    {
        const FileSizeLimit limit(300);
        SearchRun cut;
        cut("goopa");
        EXPECT_EQ(cut.notice.shown,
            (std::vector<std::string> {kNotFound, "Cannot create KELU.VOC: File too large"}));
    }
    EXPECT_FALSE(std::filesystem::exists(kVocabularyFileName));

    SearchRun next;
    next("goopa");
    EXPECT_EQ(next.notice.shown, std::vector<std::string> {kNotFound});
    EXPECT_EQ(ReadBytes(kVocabularyFileName), SeedFileContent());
}

TEST_F(Faults, SeedNeverReplacesAFolderOfThatName)
{
    std::filesystem::create_directory(kVocabularyFileName);
    WriteBytes(std::filesystem::path(kVocabularyFileName) / "inside", "kept");
    const WriteResult result = WriteSeedFile();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.reason, "File exists");
    EXPECT_TRUE(std::filesystem::is_directory(kVocabularyFileName));
    EXPECT_EQ(ReadBytes(std::filesystem::path(kVocabularyFileName) / "inside"), "kept");
}

// A device or a pipe in the file's place is not read: /dev/zero and /dev/full never end, and
// a pipe without a writer would block the search before its first byte.
TEST_F(Faults, DeviceOrPipeInTheFilesPlaceIsReportedAndLeftAlone)
{
    const auto link = [](const char *target) {
        return [target] { std::filesystem::create_symlink(target, kVocabularyFileName); };
    };
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"link to /dev/zero", link("/dev/zero")},
        {"link to /dev/full", link("/dev/full")},
        {"named pipe", [] { ASSERT_EQ(mkfifo(kVocabularyFileName, 0644), 0); }},
    };
    for (const auto &[name, make] : cases) {
        make();
        const std::filesystem::file_status before
            = std::filesystem::symlink_status(kVocabularyFileName);
        SearchRun run;
        run("");
        EXPECT_EQ(
            run.notice.shown, std::vector<std::string> {"Cannot read KELU.VOC: Not a regular file"})
            << name;
        EXPECT_EQ(run.box.text, "") << name;
        EXPECT_EQ(std::filesystem::symlink_status(kVocabularyFileName).type(), before.type())
            << name;
        std::filesystem::remove(kVocabularyFileName);
    }
}

// Runs a shell command as another program would, in the current folder.
void OtherProgram(const std::string &command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(Faults, FileReplacedBetweenTwoCommandsIsReadAfresh)
{
    WriteBytes(kVocabularyFileName, "\"Goopa.\",\"Hi.\"\r\n");
    SearchRun first;
    first("o");
    EXPECT_EQ(first.box.text, Block("Goopa.", "Hi."));

    // An editor that saves by writing a new file and renaming it over the old one.
    OtherProgram("printf '\"Yeha.\",\"Good-bye.\"\\r\\n\"Den.\",\"No.\"\\r\\n' > KELU.new"
                 " && mv KELU.new KELU.VOC");
    SearchRun renamed;
    renamed("o");
    EXPECT_EQ(renamed.box.text, Block("Yeha.", "Good-bye.") + Block("Den.", "No."));

    // One that empties the file and writes it anew, shorter.
    OtherProgram("printf 'Treek.,Go.\\n' > KELU.VOC");
    SearchRun rewritten;
    rewritten("o");
    EXPECT_EQ(rewritten.box.text, Block("Treek.", "Go."));

    // Adding goes to the file that is there now, after its last line.
    ASSERT_TRUE(AppendEntry("Chak.", "Yes."));
    EXPECT_EQ(ReadBytes(kVocabularyFileName), "Treek.,Go.\n\"Chak.\",\"Yes.\"\r\n");

    // Removed: the next search creates the seed file afresh.
    OtherProgram("rm KELU.VOC");
    SearchRun removed;
    removed("o");
    EXPECT_EQ(removed.notice.shown, std::vector<std::string> {kNotFound});
    EXPECT_EQ(ReadBytes(kVocabularyFileName), SeedFileContent());
}

// A result box that adds a matching entry to the file for every block listed, as another
// program appending to the file during the search would; it stops after a cap.
struct GrowingBox : testing::RecordingBox
{
    int added = 0;
    int cap = 0;
    void Append(std::string_view block) override
    {
        RecordingBox::Append(block);
        if (added < cap && AppendEntry("added", std::string(200, 'm')))
            ++added;
    }
};

TEST_F(Faults, FileThatGrowsDuringASearchIsReadAsItWasWhenTheSearchBegan)
{
    // Larger than any read block, so the reader comes back for more while the file grows.
    std::string content;
    for (int i = 0; i < 2000; ++i)
        content += EntryLine("word " + std::to_string(i), std::string(100, 'w'));
    WriteBytes(kVocabularyFileName, content);

    GrowingBox box;
    box.cap = 10000;
    testing::ScriptedQuestion question;
    testing::RecordingNotice notice;
    RunSearch("", box, question, notice);
    EXPECT_EQ(box.blocks, 2000);
    EXPECT_TRUE(notice.shown.empty());
    EXPECT_EQ(ReadBytes(kVocabularyFileName).substr(0, content.size()), content);

    // The next search sees everything that was added.
    SearchRun next;
    next("");
    EXPECT_EQ(next.box.blocks, 2000 + box.added);
}

} // namespace
} // namespace kelu
