// Watching what a test started on Windows shows: the visible top-level windows, which program
// shows each, and waiting for one to appear.
#pragma once

#include <windows.h>

#include <chrono>
#include <cwctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kelu::testing {

struct ShownWindow
{
    HWND handle = nullptr;
    std::wstring title;
    DWORD process = 0;
};

inline std::vector<ShownWindow> VisibleWindows()
{
    std::vector<ShownWindow> windows;
    EnumWindows(
        [](HWND handle, LPARAM param) -> BOOL {
            if (!IsWindowVisible(handle))
                return TRUE;
            ShownWindow window;
            window.handle = handle;
            wchar_t title[512] = {};
            GetWindowTextW(handle, title, 512);
            window.title = title;
            GetWindowThreadProcessId(handle, &window.process);
            reinterpret_cast<std::vector<ShownWindow> *>(param)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The first visible window that fits, waiting up to timeout for it; an empty one when none
// came. pump runs between looks (a Qt test lets its own window go on working there).
inline ShownWindow WaitForWindow(const std::function<bool(const ShownWindow &)> &fits,
    std::chrono::milliseconds timeout, const std::function<void()> &pump = {})
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        for (const ShownWindow &window : VisibleWindows()) {
            if (fits(window))
                return window;
        }
        if (pump)
            pump();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return {};
}

inline std::wstring Lower(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The full path of the program that a process runs, in lower case; empty when unknown.
inline std::wstring ProgramOf(DWORD processId)
{
    std::wstring path;
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
        wchar_t buffer[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        if (QueryFullProcessImageNameW(process, 0, buffer, &size))
            path.assign(buffer, size);
        CloseHandle(process);
    }
    return Lower(path);
}

// The system folder's Notepad, in lower case: the one editor the program may start.
inline std::wstring SystemNotepad()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return Lower(std::wstring(folder, length) + L"\\notepad.exe");
}

// A window of a program started since: another process than this one and those known.
inline bool IsNewProgramsWindow(const ShownWindow &window, const std::vector<DWORD> &known)
{
    if (window.process == GetCurrentProcessId())
        return false;
    for (const DWORD process : known) {
        if (process == window.process)
            return false;
    }
    return true;
}

// Whether the window's title comes to name KELU.VOC within timeout: an editor names the file
// only once it has read it.
inline bool ComesOnTheFile(const ShownWindow &window, std::chrono::milliseconds timeout,
    const std::function<void()> &pump = {})
{
    return WaitForWindow(
        [&window](const ShownWindow &shown) {
            return shown.handle == window.handle
                && shown.title.find(L"KELU.VOC") != std::wstring::npos;
        },
        timeout, pump)
        .handle;
}

inline void EndProcess(DWORD processId)
{
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)) {
        TerminateProcess(process, 0);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

} // namespace kelu::testing
