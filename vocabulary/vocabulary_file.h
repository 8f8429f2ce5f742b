// The vocabulary file: its name, the entry line, the two operations that write it and the
// seed entries. Everything here works on bytes, one byte a character; which 8-bit code page
// those bytes mean is the window's business.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kelu {

// A bare name: every opening resolves it against the current directory of that moment.
inline constexpr const char *kVocabularyFileName = "KELU.VOC";

// One entry as read back. A field written unquoted that is a decimal number is marked as a
// number; its text is the field as written, so it can be searched and listed like any text.
struct VocabularyEntry
{
    std::string phrase;
    std::string meaning;
    bool phraseIsNumber = false;
    bool meaningIsNumber = false;
};

// Success, or failure with the system's reason in words ("No space left on device").
struct WriteResult
{
    bool ok = true;
    std::string reason;
    explicit operator bool() const { return ok; }
};

struct SeedEntry
{
    std::string_view phrase;
    std::string_view meaning;
};

inline constexpr std::array<SeedEntry, 15> kSeedEntries = {{
    {"Yaa-yaah! Nude-La jerota.", "Greetings! I am a friend. [Ewok]"},
    {"Goopa.", "Hi. [Ewok]"},
    {"Teeha, Meechoo nub hii vootok.", "Thank you, I would love to visit your village. [Ewok]"},
    {"Nenga ninga.", "I want that one. [Ewok]"},
    {"Den.", "No. [Ewok]"},
    {"Chak.", "Yes. [Ewok]"},
    {"Yeha.", "Good-bye. [Ewok]"},
    {"Acha.", "Okay. [Ewok]"},
    {"Ee choya!", "Hey! [Ewok]"},
    {"Treek.", "Go. [Ewok]"},
    {"Yub yub.", "Let's go.  [Ewok]"},
    {"Na goo.", "Stop. [Ewok]"},
    {"Kvark.", "Fooey. [Ewok]"},
    {"chu, fic, chim, hoji, n'la ndla, voo, j'voo, koki, eedeeza",
        "one, two, three, four, five, six, seven, eight, nine, ten [Ewok]"},
    {"Chi ita lungee.", "I am lost. [Ewok]"},
}};

// The line for one entry: "phrase","meaning" and CR LF. The format has no escape, so a double
// quote inside a text is stored as an apostrophe, the same change the boxes make to a typed
// one; anything else, line breaks included, is written as it is.
std::string EntryLine(std::string_view phrase, std::string_view meaning);

// Appends the entry's line to the file, creating the file when there is none. When the file's
// last byte is not a line end (a hand edit), a CR LF goes first so the entry starts its own line.
// Success means the line is on stable storage (with the folder's entry of a file it created),
// so a power cut or a crash right after cannot take it. Only a regular file is written: a
// device, a pipe or a socket in its place fails with "Not a regular file", and nothing waits
// for one. When writing or flushing fails (a full disk, a file size limit: "File too large")
// the file is cut back to the size it had, or removed when this call created it, so no part of
// a line is ever left behind.
WriteResult AppendEntry(
    std::string_view phrase, std::string_view meaning, const char *path = kVocabularyFileName);

// Creates the file holding the 15 seed entries, on stable storage as AppendEntry's line is. It
// never opens a file that already exists (exclusive create), and removes the file again when
// it could not be written and flushed whole, so that the next search tries afresh.
WriteResult WriteSeedFile(const char *path = kVocabularyFileName);

// The whole content of a freshly seeded file (617 bytes).
std::string SeedFileContent();

} // namespace kelu
