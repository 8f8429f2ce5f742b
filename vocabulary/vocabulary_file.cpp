#include "vocabulary_file.h"

#include "system_reason.h"
#include "writable_file.h"

#include <cstdio>

namespace kelu {

namespace {

WriteResult Failure(int error)
{
    return {false, SystemReason(error)};
}

// Leaves path as it was before file was opened: a file this call created is removed, any other
// is cut back to its size at the opening, and that size handed to the disk too.
void Undo(WritableFile &file, const char *path)
{
    if (file.created()) {
        file.Close();
        std::remove(path);
        return;
    }
    if (file.CutBack(file.sizeAtOpening()) == 0)
        file.Flush();
}

// Writes bytes at the end of file, opened from path, and hands them to stable storage, with the
// folder's entry of a file that the opening created; closes the file. Gives 0, or the error
// after undoing the write, so that no part of it stays behind.
int WriteDurably(WritableFile &file, std::string_view bytes, const char *path)
{
    int error = file.WriteAll(bytes);
    if (error == 0)
        error = file.Flush();
    if (error == 0 && file.created())
        error = FlushFolderOf(path);
    if (error != 0)
        Undo(file, path);
    // Once flushed, the bytes are on the disk: closing has nothing left to report.
    file.Close();
    return error;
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
    WritableFile file;
    if (const int error = file.OpenForAppend(path))
        return Failure(error);
    // Empty, or unreadable (nothing to continue then), or ended by a line end.
    const int last = file.LastByte();
    std::string bytes = (last < 0 || last == '\n' || last == '\r') ? std::string() : "\r\n";
    bytes += EntryLine(phrase, meaning);
    if (const int error = WriteDurably(file, bytes, path))
        return Failure(error);
    return {};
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
    WritableFile file;
    if (const int error = file.CreateNew(path))
        return Failure(error);
    if (const int error = WriteDurably(file, SeedFileContent(), path))
        return Failure(error);
    return {};
}

} // namespace kelu
