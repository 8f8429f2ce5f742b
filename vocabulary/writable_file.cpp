#include "writable_file.h"

#include "system_reason.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelu {

namespace {

// The largest piece handed to one write: the Windows runtime counts in int, and a file of the
// usual size is written in one piece anyway.
constexpr std::size_t kLargestWrite = INT_MAX / 2;

#ifndef _WIN32

// Every opening: never a controlling terminal, never inherited by the text editor the window
// starts, never waiting for the other end of a pipe or for a device to be ready.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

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

int WritableFile::OpenForAppend(const char *path)
{
    Close();
    constexpr int kAppend = _O_RDWR | _O_APPEND | _O_BINARY;
    // An existing file is opened as it is and a missing one created exclusively, so that only
    // a file this call made is ever removed again; one that comes or goes in between is tried
    // afresh.
    int error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        error = _sopen_s(&fd_, path, kAppend, _SH_DENYNO, 0);
        if (error != ENOENT)
            break;
        error
            = _sopen_s(&fd_, path, kAppend | _O_CREAT | _O_EXCL, _SH_DENYNO, _S_IREAD | _S_IWRITE);
        created_ = error == 0;
        if (error != EEXIST)
            break;
    }
    if (error != 0) {
        fd_ = -1;
        return error;
    }
    struct _stat64 status
    {
    };
    if (_fstat64(fd_, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        Close();
        return kNotARegularFile;
    }
    sizeAtOpening_ = static_cast<std::uint64_t>(status.st_size);
    return 0;
}

int WritableFile::CreateNew(const char *path)
{
    Close();
    const int error = _sopen_s(
        &fd_, path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (error != 0) {
        fd_ = -1;
        return error;
    }
    created_ = true;
    sizeAtOpening_ = 0;
    return 0;
}

int WritableFile::LastByte() const
{
    unsigned char byte = 0;
    if (sizeAtOpening_ == 0
        || _lseeki64(fd_, static_cast<__int64>(sizeAtOpening_ - 1), SEEK_SET) < 0
        || _read(fd_, &byte, 1) != 1)
        return -1;
    return byte;
}

int WritableFile::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const int piece = static_cast<int>(std::min(bytes.size(), kLargestWrite));
        const int written = _write(fd_, bytes.data(), static_cast<unsigned>(piece));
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
    return _commit(fd_) == 0 ? 0 : errno;
}

int WritableFile::CutBack(std::uint64_t size)
{
    return _chsize_s(fd_, static_cast<__int64>(size));
}

int WritableFile::Close()
{
    if (fd_ < 0)
        return 0;
    const int closed = _close(fd_);
    fd_ = -1;
    return closed == 0 ? 0 : errno;
}

int FlushFolderOf(const char *)
{
    return 0;
}

#else

int WritableFile::OpenForAppend(const char *path)
{
    Close();
    constexpr int kAppend = O_RDWR | O_APPEND | kOpenFlags;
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
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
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
