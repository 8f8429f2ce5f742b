// Adding writes to a regular file only. A device, a pipe or a socket in the file's place would
// swallow the entry while reporting success (/dev/null, a pipe), block the program (a pipe
// without room) or fail with an obscure reason; each is refused as the search refuses it, and
// left as it was.
#include "temp_dir.h"
#include "vocabulary_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelu {
namespace {

using testing::InTempDir;

class WriteTarget : public InTempDir
{
protected:
    void TearDown() override
    {
        for (const int fd : open_)
            close(fd);
        InTempDir::TearDown();
    }

    // Keeps fd open until the test ends.
    int Keep(int fd)
    {
        open_.push_back(fd);
        return fd;
    }

    std::vector<int> open_;
};

TEST_F(WriteTarget, AnythingButARegularFileIsRefusedAndLeftAlone)
{
    int reader = -1; // the reading end of the pipe, when the case has one
    const auto link = [](const char *target) {
        return [target] { std::filesystem::create_symlink(target, kVocabularyFileName); };
    };
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"link to /dev/null", link("/dev/null")},
        {"link to /dev/full", link("/dev/full")},
        {"named pipe, nobody reading", [] { ASSERT_EQ(mkfifo(kVocabularyFileName, 0644), 0); }},
        {"named pipe with a reader",
            [&] {
                ASSERT_EQ(mkfifo(kVocabularyFileName, 0644), 0);
                reader = Keep(open(kVocabularyFileName, O_RDONLY | O_NONBLOCK));
                ASSERT_GE(reader, 0);
            }},
        {"socket",
            [&] {
                const int fd = Keep(socket(AF_UNIX, SOCK_STREAM, 0));
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                std::snprintf(address.sun_path, sizeof address.sun_path, "%s",
                    (dir_ / kVocabularyFileName).c_str());
                ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
                ASSERT_EQ(listen(fd, 1), 0);
            }},
    };
    for (const auto &[name, make] : cases) {
        reader = -1;
        make();
        const auto before = std::filesystem::symlink_status(kVocabularyFileName).type();

        const WriteResult result = AppendEntry("Goopa.", "Hi.");
        EXPECT_FALSE(result) << name;
        EXPECT_EQ(result.reason, "Not a regular file") << name;
        EXPECT_EQ(std::filesystem::symlink_status(kVocabularyFileName).type(), before) << name;
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(read(reader, &byte, 1), 0) << name << ": the reader got part of the entry";
        }
        std::filesystem::remove(kVocabularyFileName);
    }
}

// A link whose target is gone: adding creates the target, as opening for appending does.
TEST_F(WriteTarget, DanglingLinkGetsItsTargetCreated)
{
    std::filesystem::create_symlink("elsewhere.voc", kVocabularyFileName);
    ASSERT_TRUE(AppendEntry("Goopa.", "Hi."));
    EXPECT_TRUE(std::filesystem::is_symlink(kVocabularyFileName));
    EXPECT_EQ(testing::ReadBytes("elsewhere.voc"), "\"Goopa.\",\"Hi.\"\r\n");
}

} // namespace
} // namespace kelu
