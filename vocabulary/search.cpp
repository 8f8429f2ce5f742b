#include "search.h"

#include "text_match.h"
#include "vocabulary_reader.h"

#include <string>

namespace kelu {

namespace {

// The count question comes after this many matches since the search began or since it was
// last answered with OK.
constexpr int kPageSize = 21;

void AppendBlock(std::string &block, const VocabularyEntry &entry)
{
    block.clear();
    block += "\r\n";
    block += entry.phrase;
    block += "\r\n\t";
    block += entry.meaning;
    block += "\r\n";
}

std::string CannotRead(const std::string &reason)
{
    return std::string("Cannot read ") + kVocabularyFileName + ": " + reason;
}

void SeedMissingFile(Notice &notice, const char *path)
{
    notice.Show(kFileNotFoundNotice);
    const WriteResult written = WriteSeedFile(path);
    if (!written)
        notice.Show(std::string("Cannot create ") + kVocabularyFileName + ": " + written.reason);
}

} // namespace

void RunSearch(std::string_view searchText, ResultBox &results, CountQuestion &countQuestion,
    Notice &notice, const char *path)
{
    results.Empty();
    int page = 0;
    long long total = 0;

    VocabularyReader reader;
    std::string reason;
    switch (OpenReader(reader, reason, path)) {
    case Opened:
        break;
    case NoSuchFile:
        SeedMissingFile(notice, path);
        return;
    case OpenFailed:
        notice.Show(CannotRead(reason));
        return;
    }

    const TextMatcher matcher(searchText);
    VocabularyEntry entry;
    std::string block;
    while (!AtEndOfFile(reader)) {
        switch (ReadEntry(reader, entry, reason)) {
        case EntryRead:
            break;
        case Incomplete: // a phrase without its meaning at the end: nothing more to list
            CloseReader(reader);
            return;
        case ReadFailed:
            CloseReader(reader);
            notice.Show(CannotRead(reason));
            return;
        }
        if (!matcher.FoundIn(entry.meaning) && !matcher.FoundIn(entry.phrase))
            continue;

        AppendBlock(block, entry);
        results.Append(block);
        ++page;
        ++total;
        if (page >= kPageSize) {
            if (!countQuestion.Ask(std::to_string(total) + " entries", kCountTitle))
                break;
            page = 0;
        }
    }
    CloseReader(reader);
}

} // namespace kelu
