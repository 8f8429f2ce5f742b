// Two copies of the program adding entries at the same moment: each line lands whole, none
// overwrites or cuts another, and each copy's entries stand in the order it added them.
#include "temp_dir.h"
#include "vocabulary_file.h"
#include "vocabulary_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
// posix_spawn takes this so each copy gets the test's environment.
extern char **environ;
#endif

#ifndef KELU_APPEND_COPY
#error "KELU_APPEND_COPY must name the append_copy program"
#endif

namespace kelu {
namespace {

using testing::InTempDir;
using testing::ReadBytes;

// Each copy is told on its command line how many entries to add.
constexpr int kEntriesEach = 400;

#ifdef _WIN32
struct Copy
{
    PROCESS_INFORMATION process {};
    bool started = false;
};

Copy StartCopy(const std::string &name)
{
    // The first word is the program name the child sees; data() gives CreateProcessA a writable
    // buffer.
    std::string commandLine = "append_copy " + name + " " + std::to_string(kEntriesEach);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    Copy copy;
    copy.started = CreateProcessA(KELU_APPEND_COPY, commandLine.data(), nullptr, nullptr, FALSE, 0,
        nullptr, nullptr, &startup, &copy.process);
    return copy;
}

int WaitFor(Copy &copy)
{
    WaitForSingleObject(copy.process.hProcess, INFINITE);
    // Starts at 1 so that a failed GetExitCodeProcess reads as a failure.
    DWORD code = 1;
    GetExitCodeProcess(copy.process.hProcess, &code);
    CloseHandle(copy.process.hProcess);
    CloseHandle(copy.process.hThread);
    return static_cast<int>(code);
}
#else
struct Copy
{
    pid_t pid = 0;
    bool started = false;
};

Copy StartCopy(const std::string &name)
{
    std::string count = std::to_string(kEntriesEach);
    std::string program = KELU_APPEND_COPY;
    char *argv[] = {program.data(), const_cast<char *>(name.c_str()), count.data(), nullptr};
    Copy copy;
    copy.started = posix_spawn(&copy.pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
    return copy;
}

int WaitFor(Copy &copy)
{
    int status = 0;
    waitpid(copy.pid, &status, 0);
    // A copy ended by a signal reports 128 plus the signal number, so it never passes as a 0 exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

class TwoCopies : public InTempDir
{
};

TEST_F(TwoCopies, AddingAtTheSameMomentKeepsEveryLineWhole)
{
    // The seeds go in first, so every later line must come from one of the copies.
    ASSERT_TRUE(WriteSeedFile());
    const std::string seeded = ReadBytes(kVocabularyFileName);

    Copy first = StartCopy("first");
    Copy second = StartCopy("second");
    ASSERT_TRUE(first.started && second.started);
    EXPECT_EQ(WaitFor(first), 0);
    EXPECT_EQ(WaitFor(second), 0);

    const std::string bytes = ReadBytes(kVocabularyFileName);
    ASSERT_EQ(bytes.substr(0, seeded.size()), seeded);
    // Every entry a copy adds is expected to carry this 300-byte meaning.
    const std::string meaning(300, 'm');

    // Every line after the seeds is one whole entry of one copy, and each copy's numbers come
    // in order with none missing.
    std::map<std::string, int> next = {{"first", 0}, {"second", 0}};
    std::size_t start = seeded.size();
    while (start < bytes.size()) {
        // A line with no CR LF after it means an entry was cut off.
        const std::size_t end = bytes.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without its end at byte " << start;
        const std::string line = bytes.substr(start, end + 2 - start);
        const std::size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        // A line starts with a quote, so the name runs from byte 1 to the first blank; "\"first
        // 0\",..." gives "first".
        const std::string name = line.substr(1, space - 1);
        ASSERT_TRUE(next.count(name)) << "a cut or mixed line: " << line;
        // The whole line must equal what EntryLine builds for that copy's next number, so cut or
        // mixed-in bytes fail here.
        ASSERT_EQ(line, EntryLine(name + " " + std::to_string(next[name]), meaning))
            << "a cut or mixed line";
        ++next[name];
        start = end + 2;
    }
    // Both counts reaching kEntriesEach show that no line of either copy was lost.
    EXPECT_EQ(next["first"], kEntriesEach);
    EXPECT_EQ(next["second"], kEntriesEach);
}

} // namespace
} // namespace kelu
