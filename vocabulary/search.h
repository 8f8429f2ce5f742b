// The search: every entry of the vocabulary file whose phrase or meaning holds the search
// text, letter case ignored, listed in file order, with a count question after every 21
// matches. It needs no window: the window hands it three small services.
#pragma once

#include "fast_scan.h"
#include "vocabulary_file.h"

#include <string_view>

namespace kelu {

// Where the matches are listed. A block appended must be on show by the time the search next
// stops at a modal question or notice, and when it ends; the search never returns to the
// window's events in between, so a box may gather blocks until then.
class ResultBox
{
public:
    virtual ~ResultBox() = default;
    virtual void Empty() = 0;
    virtual void Append(std::string_view block) = 0;
};

// Asks whether to go on, with the buttons OK and Cancel, OK the default: true for OK.
class CountQuestion
{
public:
    virtual ~CountQuestion() = default;
    virtual bool Ask(std::string_view prompt, std::string_view title) = 0;
};

// Shows a prompt with OK alone under the application title; returns when it is closed.
class Notice
{
public:
    virtual ~Notice() = default;
    virtual void Show(std::string_view prompt) = 0;
};

inline constexpr std::string_view kCountTitle = "Search results";
inline constexpr std::string_view kFileNotFoundNotice
    = "Sorry - File not found.  Creating new KELU.VOC";

// Lists every match of searchText in the vocabulary file at path. A missing file is created
// with the seed entries after a notice, and nothing is listed. A file that exists but cannot be
// read ends the search with a notice naming the reason; it is never written to. scanPath only
// changes how fast the file is read, never what is listed.
void RunSearch(std::string_view searchText, ResultBox &results, CountQuestion &countQuestion,
    Notice &notice, const char *path = kVocabularyFileName, ScanPath scanPath = ScanPath::Best);

} // namespace kelu
