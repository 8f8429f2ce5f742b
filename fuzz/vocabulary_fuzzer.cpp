// Fuzz target for the vocabulary file: arbitrary bytes become KELU.VOC, which is read to its
// end, searched and appended to. It checks what must hold for any file, not only that nothing
// crashes:
//  - The reader moves forward and ends: at most one entry for every two bytes of the file, and
//    the fields it gives stand in the file in that order, one after the other, none overlapping.
//  - Reading never fails on a regular file, and a field marked as a number looks like one.
//  - The search lists exactly the entries that the reader gives and that hold the search text,
//    letter case ignored, with a count question after every 21st match; it changes no byte.
//    So does every way of reading the file (the fast paths on each instruction set, and the
//    plain reader alone), whatever the line ends, LF or CR LF, and wherever the blocks end.
//  - Empty lines in front of the file change nothing, wherever they push its bytes against the
//    reader's blocks.
//  - Adding an entry keeps every earlier byte and writes the entry's line after it (a CR LF
//    first when the last line has none; a double quote stored as an apostrophe). When the file
//    read cleanly (every entry whole) and is closed at its end, it then reads as before with the
//    new entry at the end. "Closed at its end" means that a line end added to the file changes
//    nothing: a file that ends inside an open quoted field lets the new line run into that
//    field, which is how the format reads, so such files are not held to it; nor are files
//    whose last phrase lacks its meaning, which the new entry's phrase then becomes.
//
// Input layout: byte 0 is the length of the search text, byte 1 of the phrase to add, byte 2 of
// its meaning; byte 3 answers the count questions (bit n set: Cancel at question n); bytes 4
// and 5 say where empty lines in front of the file put its bytes against a block boundary.
// Then the three texts, and the rest is the file.
#include "search.h"
#include "vocabulary_file.h"
#include "vocabulary_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kelu;

void Check(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "Broken: %s\n", what);
    std::abort();
}

void WriteFile(const std::string &bytes)
{
    std::FILE *file = std::fopen(kVocabularyFileName, "wb");
    Check(file != nullptr, "the test can write its file");
    Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(),
        "the test can write its file");
    std::fclose(file);
}

std::string ReadFile()
{
    std::ifstream in(kVocabularyFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Reading
{
    std::vector<VocabularyEntry> entries;
    bool clean = true; // ended at the end of the file, no entry left incomplete
};

bool Same(const VocabularyEntry &a, const VocabularyEntry &b)
{
    return a.phrase == b.phrase && a.meaning == b.meaning && a.phraseIsNumber == b.phraseIsNumber
        && a.meaningIsNumber == b.meaningIsNumber;
}

bool operator==(const Reading &a, const Reading &b)
{
    return a.clean == b.clean
        && std::equal(a.entries.begin(), a.entries.end(), b.entries.begin(), b.entries.end(), Same);
}

bool LooksLikeNumber(const std::string &text)
{
    bool digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view("+-.eE").find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

// Reads the file at its present content, checking that the reader moves on and ends.
Reading ReadAll(std::size_t fileSize)
{
    VocabularyReader reader;
    std::string reason;
    Check(OpenReader(reader, reason) == Opened, "a regular file opens");
    Reading reading;
    VocabularyEntry entry;
    while (!AtEndOfFile(reader)) {
        Check(2 * reading.entries.size() < fileSize, "every entry takes at least two bytes");
        const ReadOutcome outcome = ReadEntry(reader, entry, reason);
        Check(outcome != ReadFailed, "reading a regular file never fails");
        if (outcome == Incomplete) {
            reading.clean = false;
            break;
        }
        Check(!entry.phraseIsNumber || LooksLikeNumber(entry.phrase), "phrase marked a number");
        Check(!entry.meaningIsNumber || LooksLikeNumber(entry.meaning), "meaning marked a number");
        reading.entries.push_back(entry);
    }
    CloseReader(reader);
    return reading;
}

// Every field stands in the file, in order, each after the end of the one before it and at
// least one byte (a separator or a quote) further on.
void CheckFieldsComeFromTheFile(const std::string &file, const Reading &reading)
{
    std::size_t from = 0;
    const auto find = [&](const std::string &field) {
        const std::size_t at = from > file.size() ? std::string::npos : file.find(field, from);
        Check(at != std::string::npos, "each field is made of the file's bytes, in order");
        from = at + field.size() + 1;
    };
    for (const VocabularyEntry &entry : reading.entries) {
        find(entry.phrase);
        find(entry.meaning);
    }
}

// Case folding as the search documents it: ASCII and the letters of Windows-1252.
unsigned char Fold(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return static_cast<unsigned char>(c + 16);
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

bool Holds(std::string_view field, std::string_view text)
{
    if (field.empty() || text.size() > field.size())
        return false;
    for (std::size_t at = 0; at + text.size() <= field.size(); ++at) {
        std::size_t k = 0;
        while (k < text.size()
            && Fold(static_cast<unsigned char>(field[at + k]))
                == Fold(static_cast<unsigned char>(text[k])))
            ++k;
        if (k == text.size())
            return true;
    }
    return false;
}

struct Listing
{
    std::string text;
    std::vector<std::string> prompts;
    std::vector<std::string> notices;
};

bool operator==(const Listing &a, const Listing &b)
{
    return a.text == b.text && a.prompts == b.prompts && a.notices == b.notices;
}

bool CancelAt(std::size_t question, unsigned answers)
{
    return question < 8 && (answers >> question & 1u) != 0;
}

Listing Search(std::string_view text, unsigned answers, ScanPath path = ScanPath::Best)
{
    struct Box : ResultBox
    {
        std::string *text;
        void Empty() override { text->clear(); }
        void Append(std::string_view block) override { text->append(block); }
    };
    struct Question : CountQuestion
    {
        std::vector<std::string> *prompts;
        unsigned answers;
        bool Ask(std::string_view prompt, std::string_view title) override
        {
            Check(title == "Search results", "the count question's title");
            prompts->emplace_back(prompt);
            return !CancelAt(prompts->size() - 1, answers);
        }
    };
    struct Shown : Notice
    {
        std::vector<std::string> *notices;
        void Show(std::string_view prompt) override { notices->emplace_back(prompt); }
    };
    Listing listing;
    listing.text = "left over";
    Box box;
    box.text = &listing.text;
    Question question;
    question.prompts = &listing.prompts;
    question.answers = answers;
    Shown notice;
    notice.notices = &listing.notices;
    RunSearch(text, box, question, notice, kVocabularyFileName, path);
    return listing;
}

Listing ExpectedListing(const Reading &reading, std::string_view text, unsigned answers)
{
    Listing listing;
    std::size_t total = 0;
    for (const VocabularyEntry &entry : reading.entries) {
        if (!Holds(entry.meaning, text) && !Holds(entry.phrase, text))
            continue;
        listing.text += "\r\n" + entry.phrase + "\r\n\t" + entry.meaning + "\r\n";
        if (++total % 21 != 0)
            continue;
        listing.prompts.push_back(std::to_string(total) + " entries");
        if (CancelAt(listing.prompts.size() - 1, answers))
            break;
    }
    return listing;
}

std::string Stored(std::string_view text)
{
    std::string stored(text);
    for (char &c : stored) {
        if (c == '"')
            c = '\'';
    }
    return stored;
}

// Moves into a new temporary folder, removed at exit, as the program works in its current one.
// Done at the first input rather than at start-up, so that a libFuzzer process that only runs
// others (-jobs) stays where it was started.
void EnterOwnFolder()
{
    static std::string folder;
    if (!folder.empty())
        return;
    std::random_device random;
    for (int tries = 0; folder.empty(); ++tries) {
        Check(tries < 100, "a temporary folder");
        const std::filesystem::path path = std::filesystem::temp_directory_path()
            / ("kelu-fuzz-" + std::to_string(random()) + std::to_string(random()));
        if (std::filesystem::create_directory(path))
            folder = path.string();
    }
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

// Where the empty lines in front of the file push its bytes: just short of one of these (0:
// no empty lines). Most inputs get none, since reading 128 KiB of them costs more than the rest.
constexpr std::array<std::size_t, 8> kBoundaries = {0, 0, 0, 0, 0, 0, 4096, 131072};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    EnterOwnFolder();
    std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto header = [&](std::size_t i) -> unsigned {
        return i < input.size() ? static_cast<unsigned char>(input[i]) : 0u;
    };
    const unsigned answers = header(3);
    const unsigned shift = header(4) | header(5) << 8;
    std::size_t used = std::min<std::size_t>(6, input.size());
    const auto take = [&](std::size_t length) {
        const std::string_view text = input.substr(used, length);
        used += text.size();
        return text;
    };
    const std::string_view searchText = take(header(0));
    const std::string_view phrase = take(header(1));
    const std::string_view meaning = take(header(2));
    const std::string file(input.substr(used));

    WriteFile(file);
    const Reading reading = ReadAll(file.size());
    CheckFieldsComeFromTheFile(file, reading);

    const Listing expected = ExpectedListing(reading, searchText, answers);
    for (const ScanPath path :
        {ScanPath::Best, ScanPath::Avx2, ScanPath::Sse2, ScanPath::Portable, ScanPath::Plain})
        Check(Search(searchText, answers, path) == expected,
            "every path lists what the reader reads");
    Check(ReadFile() == file, "the search changes no byte of the file");

    const std::size_t boundary = kBoundaries[shift % kBoundaries.size()];
    const std::size_t before = shift / kBoundaries.size() % (file.size() + 1);
    if (boundary > before) {
        WriteFile(std::string(boundary - before, '\n') + file);
        Check(ReadAll(boundary - before + file.size()) == reading,
            "empty lines in front change nothing");
        Check(Search(searchText, answers) == expected, "empty lines in front change no listing");
        Check(Search(searchText, answers, ScanPath::Portable) == expected,
            "empty lines in front change no listing of the plain C++ scan");
    }

    bool closed = false;
    if (reading.clean) {
        WriteFile(file + "\r\n");
        closed = ReadAll(file.size() + 2) == reading;
    }

    WriteFile(file);
    Check(bool(AppendEntry(phrase, meaning)), "adding to a regular file succeeds");
    const bool lineEnded = file.empty() || file.back() == '\n' || file.back() == '\r';
    const std::string line = "\"" + Stored(phrase) + "\",\"" + Stored(meaning) + "\"\r\n";
    const std::string appended = file + (lineEnded ? "" : "\r\n") + line;
    Check(ReadFile() == appended, "adding keeps every earlier byte and writes one line");
    if (closed) {
        Reading withEntry = reading;
        withEntry.entries.push_back({Stored(phrase), Stored(meaning), false, false});
        Check(ReadAll(appended.size()) == withEntry, "adding keeps every earlier entry");
    }
    return 0;
}
