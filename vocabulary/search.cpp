#include "search.h"

#include "text_match.h"
#include "vocabulary_reader.h"

#include <optional>
#include <string>

namespace kelu {

namespace {

// The count question comes after this many matches since the search began or since it was
// last answered with OK.
constexpr int kPageSize = 21;

void AppendBlock(std::string &block, std::string_view phrase, std::string_view meaning)
{
    block.clear();
    block += "\r\n";
    block += phrase;
    block += "\r\n\t";
    block += meaning;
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
    Notice &notice, const char *path, ScanPath scanPath)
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

    // Lists one match; false when the count question is answered with Cancel.
    std::string block;
    const auto list = [&](std::string_view phrase, std::string_view meaning) {
        AppendBlock(block, phrase, meaning);
        results.Append(block);
        ++page;
        ++total;
        if (page < kPageSize)
            return true;
        page = 0;
        return countQuestion.Ask(std::to_string(total) + " entries", kCountTitle);
    };

    const TextMatcher matcher(searchText);
    std::optional<UsualEntryScanner> scanner;
    if (scanPath != ScanPath::Plain)
        scanner.emplace(searchText, scanPath);
    VocabularyEntry entry;
    while (!AtEndOfFile(reader)) {
        // The usual entries held in the reader's block go the fast way; the next entry that is
        // not one, or that runs on past the block, goes by the reading rules below.
        if (scanner) {
            const UsualScan scan = scanner->Scan(UnreadBytes(reader));
            TakeBytes(reader, scan.taken);
            if (scan.matched) {
                if (!list(scan.phrase, scan.meaning))
                    break;
                continue;
            }
            if (scan.taken > 0)
                continue;
        }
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
        if (matcher.FoundIn(entry.meaning) || matcher.FoundIn(entry.phrase)) {
            if (!list(entry.phrase, entry.meaning))
                break;
        }
    }
    CloseReader(reader);
}

} // namespace kelu
