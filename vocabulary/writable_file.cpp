#include "writable_file.h"

#include "system_reason.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

#ifdef _WIN32
#ifndef NOMINMAX // MinGW's C++ library may have asked for it already
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelu {

namespace {

// The largest piece handed to one write: Windows counts in 32 bits, and an entry of the usual
// size is written in one piece anyway.
constexpr std::size_t kLargestWrite = INT_MAX / 2;

#ifndef _WIN32

// Every opening: never a controlling terminal, never inherited by the text editor the window
// starts.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY;

// Holds SIGXFSZ back from the calling thread while it lives and takes back one that a write
// raised meanwhile, so that a write beyond the file size limit fails with EFBIG alone, even in
// a process that left the signal at its default action (which ends the process). A signal of
// that kind already waiting before is left to the process.
class FileSizeSignalHeld
{
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&only_);
        sigaddset(&only_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &only_, &previous_);
        waitingBefore_ = Waiting();
    }
    ~FileSizeSignalHeld()
    {
        if (!waitingBefore_ && Waiting()) {
            const timespec now {};
            sigtimedwait(&only_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld &) = delete;
    FileSizeSignalHeld &operator=(const FileSizeSignalHeld &) = delete;

private:
    static bool Waiting()
    {
        sigset_t waiting;
        sigpending(&waiting);
        return sigismember(&waiting, SIGXFSZ) == 1;
    }

    sigset_t only_ {};
    sigset_t previous_ {};
    bool waitingBefore_ = false;
};

// The error of a failed opening. ENXIO comes from a socket, or a device without its driver.
int OpenError(int error)
{
    return error == ENXIO ? kNotARegularFile : error;
}

#endif

} // namespace

WritableFile::~WritableFile()
{
    Close();
}

#ifdef _WIN32

namespace {

// The errno value that the Windows C runtime gives for a system error code, for the errors a
// file being opened and written can meet; anything else is an input/output error.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    default:
        return EIO;
    }
}

int LastError()
{
    return ErrnoOf(GetLastError());
}

// Others may read, write, rename and delete the file while it is open here, as they may while
// it is not: the text editor, another copy of the program.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

int WritableFile::OpenForAppend(const char *path)
{
    Close();
    // Append access without write access: Windows itself puts every write at the end of the
    // file as one piece, so two copies adding at once never write over each other. Reading
    // finds the last byte.
    constexpr DWORD kAppend = FILE_APPEND_DATA | GENERIC_READ;
    // An existing file is opened as it is and a missing one created exclusively, so that only
    // a file this call made is ever removed again; one that comes or goes in between is tried
    // afresh.
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 3; ++attempt) {
        handle = CreateFileA(
            path, kAppend, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND)
            break;
        handle = CreateFileA(
            path, kAppend, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        created_ = handle != INVALID_HANDLE_VALUE;
        if (created_ || GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    handle_ = handle;

    if (GetFileType(handle) != FILE_TYPE_DISK) {
        Close();
        return kNotARegularFile;
    }
    // Copies of the program take turns at adding, so that the size read here stays the end of
    // the file until this one has written (Wine, unlike Windows, moves to the end and writes in
    // two steps) and a failed entry is cut away without another copy's after it. The lock
    // lies far beyond any data, so readers and the editor never meet it; it goes with the
    // handle.
    OVERLAPPED turn {};
    turn.Offset = 0xFFFFFFFE;
    turn.OffsetHigh = 0x7FFFFFFF;
    LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn);
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(handle, &size)) {
        const int error = LastError();
        Close();
        return error;
    }
    sizeAtOpening_ = static_cast<std::uint64_t>(size.QuadPart);
    return 0;
}

int WritableFile::CreateNew(const char *path)
{
    Close();
    const HANDLE handle = CreateFileA(
        path, GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    handle_ = handle;
    created_ = true;
    sizeAtOpening_ = 0;
    return 0;
}

int WritableFile::LastByte() const
{
    if (sizeAtOpening_ == 0)
        return -1;
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(sizeAtOpening_ - 1);
    at.OffsetHigh = static_cast<DWORD>((sizeAtOpening_ - 1) >> 32);
    unsigned char byte = 0;
    DWORD read = 0;
    if (!ReadFile(static_cast<HANDLE>(handle_), &byte, 1, &read, &at) || read != 1)
        return -1;
    return byte;
}

int WritableFile::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), bytes.data(), piece, &written, nullptr))
            return LastError();
        if (written == 0)
            return EIO;
        bytes.remove_prefix(written);
    }
    return 0;
}

int WritableFile::Flush()
{
    return FlushFileBuffers(static_cast<HANDLE>(handle_)) ? 0 : LastError();
}

int WritableFile::CutBack(std::uint64_t size)
{
    // Append access cannot shorten a file: a second handle on the same file can.
    const HANDLE writer = ReOpenFile(static_cast<HANDLE>(handle_), GENERIC_WRITE, kShareAll, 0);
    if (writer == INVALID_HANDLE_VALUE)
        return LastError();
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    const int error
        = SetFileInformationByHandle(writer, FileEndOfFileInfo, &end, sizeof end) ? 0 : LastError();
    CloseHandle(writer);
    return error;
}

int WritableFile::Close()
{
    if (!handle_)
        return 0;
    const bool closed = CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    return closed ? 0 : LastError();
}

int FlushFolderOf(const char *)
{
    return 0;
}

#else

int WritableFile::OpenForAppend(const char *path)
{
    Close();
    // Non-blocking, so as never to wait for the other end of a pipe or for a device to be ready.
    constexpr int kAppend = O_RDWR | O_APPEND | O_NONBLOCK | kOpenFlags;
    // An existing file is opened as it is and a missing one created exclusively, so that only
    // a file this call made is ever removed again; one that comes or goes in between is tried
    // afresh. A dangling link fails both ways every time: its target is created then.
    for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
        fd_ = open(path, kAppend);
        if (fd_ >= 0 || errno != ENOENT)
            break;
        fd_ = open(path, kAppend | O_CREAT | O_EXCL, 0666);
        created_ = fd_ >= 0;
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0 && errno == EEXIST)
        fd_ = open(path, kAppend | O_CREAT, 0666);
    if (fd_ < 0)
        return OpenError(errno);

    struct stat status
    {
    };
    if (fstat(fd_, &status) != 0) {
        const int error = errno;
        Close();
        return error;
    }
    if (!S_ISREG(status.st_mode)) {
        Close();
        return kNotARegularFile;
    }
    // A regular file is written as any file is; the flag was for the opening alone.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // Copies of the program take turns at adding, so that a failed entry is cut away without
    // another copy's written after it. The lock goes with the descriptor; where the file
    // system has no locks, adding goes on without.
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) { }
    if (fstat(fd_, &status) != 0) {
        const int error = errno;
        Close();
        return error;
    }
    sizeAtOpening_ = static_cast<std::uint64_t>(status.st_size);
    return 0;
}

int WritableFile::CreateNew(const char *path)
{
    Close();
    // O_EXCL follows no link, so what it makes is always a new regular file.
    fd_ = open(path, O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd_ < 0)
        return OpenError(errno);
    created_ = true;
    sizeAtOpening_ = 0;
    return 0;
}

int WritableFile::LastByte() const
{
    unsigned char byte = 0;
    if (sizeAtOpening_ == 0 || pread(fd_, &byte, 1, static_cast<off_t>(sizeAtOpening_ - 1)) != 1)
        return -1;
    return byte;
}

int WritableFile::WriteAll(std::string_view bytes)
{
    const FileSizeSignalHeld held;
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), std::min(bytes.size(), kLargestWrite));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int WritableFile::Flush()
{
    return fsync(fd_) == 0 ? 0 : errno;
}

int WritableFile::CutBack(std::uint64_t size)
{
    return ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int WritableFile::Close()
{
    if (fd_ < 0)
        return 0;
    // The descriptor is gone even when close reports a failure, so it is never closed twice.
    const int closed = close(fd_);
    fd_ = -1;
    return closed == 0 ? 0 : errno;
}

int FlushFolderOf(const char *path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    // EINVAL: a file system that keeps no folder on a disk of its own, nothing to hand over.
    return error == EINVAL ? 0 : error;
}

#endif

} // namespace kelu
