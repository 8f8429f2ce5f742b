/*
 * Opens a new file for binary writing only when nothing of that name exists, through the system's
 * exclusive create on a descriptor and then a FILE stream over it. On any failure it returns null,
 * with errno set by the call that failed.
 */
#include "create_new_file.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelu {

std::FILE *CreateNewFile(const char *path)
{
#ifdef _WIN32
    int fd = -1;
    if (_sopen_s(
            &fd, path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE)
        != 0)
        return nullptr;
    std::FILE *file = _fdopen(fd, "wb");
    if (!file) {
        // Closing the descriptor may change errno, so the error from the stream open is saved and
        // put back for the caller.
        const int error = errno;
        _close(fd);
        errno = error;
    }
#else
    const int fd = open(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE *file = fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        errno = error;
    }
#endif
    return file;
}

} // namespace kelu
