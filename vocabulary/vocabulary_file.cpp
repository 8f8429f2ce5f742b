#include "vocabulary_file.h"

#include "create_new_file.h"
#include "system_reason.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace kelu {

namespace {

WriteResult Failure(int error)
{
    return {false, SystemReason(error)};
}

// The size of a regular file, or nothing for a missing file or anything that is not a regular
// file (a device behind a link, say): only a regular file can be cut back after a failed write.
std::optional<std::uintmax_t> RegularFileSize(const char *path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    return size;
}

// True when the open file is empty or its last byte ends a line.
bool EndsWithLineEnd(std::FILE *file)
{
    if (std::fseek(file, -1, SEEK_END) != 0)
        return true; // empty, or not seekable (a device): nothing to continue
    const int last = std::fgetc(file);
    return last == EOF || last == '\n' || last == '\r';
}

} // namespace

std::string EntryLine(std::string_view phrase, std::string_view meaning)
{
    std::string line;
    line.reserve(phrase.size() + meaning.size() + 7);
    const auto appendField = [&line](std::string_view text) {
        line += '"';
        for (const char c : text)
            line += (c == '"') ? '\'' : c;
        line += '"';
    };
    appendField(phrase);
    line += ',';
    appendField(meaning);
    line += "\r\n";
    return line;
}

WriteResult AppendEntry(std::string_view phrase, std::string_view meaning, const char *path)
{
    std::error_code ignored;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
    const std::optional<std::uintmax_t> sizeBefore = RegularFileSize(path);

    std::FILE *file = std::fopen(path, "a+b");
    if (!file)
        return Failure(errno);
    // Unbuffered, so the line goes to the system in one write and a failure shows at once.
    std::setvbuf(file, nullptr, _IONBF, 0);

    std::string bytes = EndsWithLineEnd(file) ? std::string() : std::string("\r\n");
    bytes += EntryLine(phrase, meaning);

    int error = 0;
    std::fseek(file, 0, SEEK_END); // a read must be followed by a seek before writing
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        error = errno ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0)
        error = errno ? errno : EIO;
    if (error == 0)
        return {};

    // Leave the file as it was: cut a partly written line away again, and remove a file that
    // this call created.
    if (!existed)
        std::filesystem::remove(path, ignored);
    else if (sizeBefore && RegularFileSize(path).value_or(0) > *sizeBefore)
        std::filesystem::resize_file(path, *sizeBefore, ignored);
    return Failure(error);
}

std::string SeedFileContent()
{
    std::string content;
    for (const SeedEntry &seed : kSeedEntries)
        content += EntryLine(seed.phrase, seed.meaning);
    return content;
}

WriteResult WriteSeedFile(const char *path)
{
    // Fail rather than open a file that appeared since the search looked.
    std::FILE *file = CreateNewFile(path);
    if (!file)
        return Failure(errno);
    std::setvbuf(file, nullptr, _IONBF, 0);

    const std::string content = SeedFileContent();
    int error = 0;
    errno = 0;
    if (std::fwrite(content.data(), 1, content.size(), file) != content.size())
        error = errno ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0)
        error = errno ? errno : EIO;
    if (error == 0)
        return {};

    // This call created the file, so a half-written seed file is ours to remove.
    std::remove(path);
    return Failure(error);
}

} // namespace kelu
