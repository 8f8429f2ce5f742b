// The built kelu.exe as a user starts it on Windows: in a folder of its own, answered by keys,
// and watched through the windows it shows.
#include "windows_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#ifndef KELU_PROGRAM_FILE
#error "KELU_PROGRAM_FILE must name the built kelu.exe"
#endif
#ifndef KELU_PLANTED_NOTEPAD
#error "KELU_PLANTED_NOTEPAD must name the planted notepad program"
#endif

namespace kelu {
namespace {

using namespace std::chrono_literals;
using testing::ComesOnTheFile;
using testing::EndProcess;
using testing::IsNewProgramsWindow;
using testing::ProgramOf;
using testing::ShownWindow;
using testing::SystemNotepad;
using testing::WaitForWindow;

// Brings the window to the front, as a click on it would, and presses the keys together in
// it, as a user's fingers would.
void Press(HWND window, std::initializer_list<WORD> keys)
{
    for (int tries = 0; tries < 100 && GetForegroundWindow() != window; ++tries) {
        SetForegroundWindow(window);
        Sleep(50);
    }
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class BuiltProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        folder_
            = std::filesystem::temp_directory_path() / ("kelu-program-" + std::to_string(random()));
        ASSERT_TRUE(std::filesystem::create_directory(folder_));
        std::ofstream(folder_ / "KELU.VOC", std::ios::binary) << "\"Goopa.\",\"Hi. [Ewok]\"\r\n";
        std::filesystem::copy_file(KELU_PLANTED_NOTEPAD, folder_ / "notepad.exe");
    }
    void TearDown() override
    {
        if (program_.hProcess) {
            TerminateProcess(program_.hProcess, 1);
            WaitForSingleObject(program_.hProcess, 5000);
            CloseHandle(program_.hProcess);
            CloseHandle(program_.hThread);
        }
        for (const DWORD editor : editors_)
            EndProcess(editor);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Starts kelu.exe with no arguments in the test's folder, as a double click in it would.
    bool Start()
    {
        const std::wstring program = std::filesystem::path(KELU_PROGRAM_FILE).wstring();
        std::wstring commandLine = L"kelu";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
            nullptr, folder_.wstring().c_str(), &startup, &program_);
    }

    // A window of the program with that title, waiting for it.
    ShownWindow ProgramWindow(const wchar_t *title)
    {
        return WaitForWindow(
            [this, title](const ShownWindow &window) {
                return window.process == program_.dwProcessId && window.title == title;
            },
            60s);
    }

    std::filesystem::path folder_;
    PROCESS_INFORMATION program_ {};
    std::vector<DWORD> editors_;
};

TEST_F(BuiltProgram, CtrlEStartsTheSystemNotepadAndTheProgramGoesOn)
{
    ASSERT_TRUE(Start());
    const ShownWindow about = ProgramWindow(L"Kelulex");
    ASSERT_TRUE(about.handle) << "no about message";
    for (const ShownWindow &window : testing::VisibleWindows())
        EXPECT_FALSE(window.process == program_.dwProcessId && window.title == L"Kelu Dictionary")
            << "the window shows behind the about message";

    Press(about.handle, {VK_RETURN});
    const ShownWindow main = ProgramWindow(L"Kelu Dictionary");
    ASSERT_TRUE(main.handle) << "no window after the about message";

    Press(main.handle, {VK_CONTROL, 'E'});
    const ShownWindow editor = WaitForWindow(
        [this](const ShownWindow &window) {
            return IsNewProgramsWindow(window, {program_.dwProcessId})
                && ProgramOf(window.process) == SystemNotepad();
        },
        60s);
    ASSERT_TRUE(editor.handle) << "no Notepad of the system folder started";
    editors_.push_back(editor.process);
    EXPECT_TRUE(ComesOnTheFile(editor, 60s)) << "the editor's window is not on KELU.VOC";
    EXPECT_FALSE(std::filesystem::exists(folder_ / "planted notepad ran"))
        << "the notepad.exe of the current folder ran";

    // The program never waited for the editor: F3 ends it while the editor stays open.
    Press(main.handle, {VK_F3});
    ASSERT_EQ(WaitForSingleObject(program_.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(program_.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(WaitForWindow(
        [&editor](const ShownWindow &window) { return window.handle == editor.handle; }, 0s)
                    .handle)
        << "the editor ended with the program";
}

} // namespace
} // namespace kelu
