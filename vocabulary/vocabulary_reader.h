// Reading the vocabulary file back, entry by entry.
//
// The file is one run of fields, two to an entry (phrase, then meaning); lines do not group
// them. How a field is read:
//  - Blanks (spaces and tabs) before a field are passed over.
//  - A field that begins with a double quote runs to the next double quote; commas and line
//    ends inside belong to it. Anything between the closing quote and the next comma or line
//    end is dropped. A quoted field that the end of the file cuts off holds the rest of the file.
//  - Any other field runs to the next comma or line end; blanks at its end are dropped. When
//    it is a decimal number (sign, digits, point, exponent, nothing else) it is marked as one.
//  - A comma or a line end ends a field and is passed over. CR LF, a lone LF (files saved on
//    Linux) and a lone CR are each one line end.
//  - A field with nothing before its comma or line end is empty.
//  - Where an entry would begin, empty lines and lines of blanks are passed over: hand-edited
//    files often hold them, and reading one as an empty phrase would put every later entry
//    out of step.
//  - When the file ends before a field begins, that field cannot be read.
//  - The file ends where it ended when the reader opened it: another program may append to it
//    meanwhile, and a search must end all the same. What it added shows in the next search.
#pragma once

#include "vocabulary_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kelu {

enum OpenOutcome { Opened, NoSuchFile, OpenFailed };

enum ReadOutcome {
    EntryRead,
    Incomplete, // the file ended before the phrase or the meaning began
    ReadFailed, // the system could not read the file; reason says why
};

class VocabularyReader
{
public:
    static constexpr std::size_t kBlockSize = 128 * 1024; // bytes read from the file at a time

    VocabularyReader();
    ~VocabularyReader();
    VocabularyReader(const VocabularyReader &) = delete;
    VocabularyReader &operator=(const VocabularyReader &) = delete;

private:
    friend OpenOutcome OpenReader(VocabularyReader &, std::string &, const char *);
    friend bool AtEndOfFile(VocabularyReader &);
    friend ReadOutcome ReadEntry(VocabularyReader &, VocabularyEntry &, std::string &);
    friend void CloseReader(VocabularyReader &);
    friend std::string_view UnreadBytes(const VocabularyReader &);
    friend void TakeBytes(VocabularyReader &, std::size_t);

    enum FieldOutcome { FieldRead, NoField, FieldFailed };

    bool refill();
    int peek();
    void skipBlanks();
    void skipEmptyLines();
    void skipLineEnd();
    FieldOutcome readField(std::string &text, bool &isNumber);
    void readQuoted(std::string &text);
    void readUnquoted(std::string &text);

    std::FILE *file_ = nullptr;
    std::unique_ptr<char[]> block_;
    std::size_t position_ = 0; // next unread byte in block_
    std::size_t length_ = 0; // bytes held in block_
    std::uintmax_t unread_ = 0; // bytes of the file, as large as it was when opened, not yet read
    bool endOfFile_ = false; // the file has no bytes left beyond block_
    int error_ = 0; // errno of a failed read, 0 when none
};

// Opens the file for reading at its first byte. NoSuchFile only when nothing of that name
// exists; anything else that stops reading (a folder, no permission, a device or a pipe in the
// file's place) is OpenFailed, with the reason in words.
OpenOutcome OpenReader(
    VocabularyReader &reader, std::string &reason, const char *path = kVocabularyFileName);

// True when no entry is left: nothing but empty lines and blanks remain. False after a read
// error, so that the next ReadEntry reports it.
bool AtEndOfFile(VocabularyReader &reader);

// Reads the next two fields into entry, reusing its strings' storage. After anything but
// EntryRead the reader is only closed.
ReadOutcome ReadEntry(VocabularyReader &reader, VocabularyEntry &entry, std::string &reason);

void CloseReader(VocabularyReader &reader);

// The bytes already read from the file and not yet taken, for a search that takes whole entries
// straight from the reader's block; it reads nothing. Empty after a failed read, so that the
// next ReadEntry reports the failure just where it always would.
std::string_view UnreadBytes(const VocabularyReader &reader);

// Takes count bytes of UnreadBytes as read: they must end where an entry ends.
void TakeBytes(VocabularyReader &reader, std::size_t count);

// True when text is a decimal number: an optional sign, digits with at most one decimal
// point (at least one digit), and an optional exponent (e or E, optional sign, digits).
bool IsDecimalNumber(std::string_view text);

} // namespace kelu
