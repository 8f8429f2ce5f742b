// The vocabulary file opened for writing, on the system's own calls (POSIX or Windows'): the
// C library's streams can neither refuse a device nor flush to the disk, and the Windows C
// runtime appends by moving to the end before each write, where another program may write too.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelu {

// An open file, closed when the object ends. Every operation gives 0 on success, else the
// errno value of the failure, or kNotARegularFile.
class WritableFile
{
public:
    WritableFile() = default;
    ~WritableFile();
    WritableFile(const WritableFile &) = delete;
    WritableFile &operator=(const WritableFile &) = delete;

    // Opens path for reading and appending, creating it empty when there is none (through a
    // dangling link, the link's target). Refuses with kNotARegularFile anything but a regular
    // file (a device, a pipe, a socket), without waiting for a pipe's other end. Waits while
    // another copy of the program adds to the same file, then holds it until closed.
    int OpenForAppend(const char *path);
    // Creates path and opens it for writing; EEXIST when anything of that name exists, a
    // dangling link included.
    int CreateNew(const char *path);

    // True when the opening made the file, so that undoing a failed write means removing it.
    bool created() const { return created_; }
    // The file's size when it was opened: where this opening's writes begin.
    std::uint64_t sizeAtOpening() const { return sizeAtOpening_; }

    // The last byte of the file as it was opened, or -1 when it was empty or cannot be read.
    int LastByte() const;
    // Writes all of bytes at the end of the file, in as few writes as the system allows. A
    // file size limit gives EFBIG; its signal, should it be raised, is taken back and never
    // reaches the process.
    int WriteAll(std::string_view bytes);
    // Hands everything written to stable storage, so that it outlives a power cut.
    int Flush();
    // Shortens the file to size bytes.
    int CutBack(std::uint64_t size);
    // Closes the file; nothing to do when it is not open.
    int Close();

private:
#ifdef _WIN32
    void *handle_ = nullptr; // a Windows file handle
#else
    int fd_ = -1;
#endif
    bool created_ = false;
    std::uint64_t sizeAtOpening_ = 0;
};

// Hands the folder that holds path to stable storage, so that a file just created there keeps
// its name after a power cut. Nothing on Windows, whose file systems log that themselves.
int FlushFolderOf(const char *path);

} // namespace kelu
