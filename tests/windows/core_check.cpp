// The vocabulary core as a Windows program sees it: built with the Windows cross compiler and
// run under Wine by scripts/windows-check.sh, in an empty folder of its own. It checks what the
// Windows C runtime does differently: exclusive create, appending, binary line ends, folders.
#include "search.h"
#include "vocabulary_file.h"
#include "vocabulary_reader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Tallies of Check across main; the exit status rests on failed alone.
int passed = 0;
int failed = 0;

void Check(bool ok, const char *what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what);
    }
}

// Reads KELU.VOC whole in binary, so CR LF pairs are compared exactly as written; a missing or
// unreadable file gives an empty string.
std::string FileBytes()
{
    std::ifstream in(kelu::kVocabularyFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects the search listing into one string: Empty clears it and Append adds each block in
// order.
struct Listing : kelu::ResultBox
{
    std::string text;
    void Empty() override { text.clear(); }
    void Append(std::string_view block) override { text += block; }
};

// Answers yes to every question RunSearch asks, whatever its texts.
struct AlwaysOk : kelu::CountQuestion
{
    bool Ask(std::string_view, std::string_view) override { return true; }
};

// Keeps every notice, each followed by a bar, so a check can compare the whole sequence of
// notices.
struct Notices : kelu::Notice
{
    std::string shown;
    void Show(std::string_view prompt) override { shown += std::string(prompt) + "|"; }
};

std::string Search(std::string_view text, Notices &notices)
{
    Listing listing;
    AlwaysOk ok;
    kelu::RunSearch(text, listing, ok, notices);
    return listing.text;
}

} // namespace

int main()
{
    using namespace kelu;
    Notices notices;
    // The folder starts empty, so the first search finds no file: it lists nothing, shows the
    // not-found notice once and seeds a file of 617 bytes.
    Check(Search("goopa", notices).empty(), "a missing file lists nothing");
    Check(notices.shown == std::string(kFileNotFoundNotice) + "|", "the not-found notice");
    Check(FileBytes() == SeedFileContent() && FileBytes().size() == 617, "the seeded file");

    // Seeding must fail on the existing file rather than empty it, the case in which the Windows
    // runtime's create modes differ.
    Check(!WriteSeedFile(), "seeding never opens an existing file");
    Check(FileBytes().size() == 617, "an existing file is not emptied by seeding");

    Check(Search("hi", notices)
            == "\r\nGoopa.\r\n\tHi. [Ewok]\r\n\r\nTeeha, Meechoo nub hii vootok.\r\n\tThank "
               "you, I would love to visit your village. [Ewok]\r\n\r\nchu, fic, chim, hoji, "
               "n'la ndla, voo, j'voo, koki, eedeeza\r\n\tone, two, three, four, five, six, "
               "seven, eight, nine, ten [Ewok]\r\n\r\nChi ita lungee.\r\n\tI am lost. [Ewok]\r\n",
        "searching the seeded file");

    Check(static_cast<bool>(AppendEntry("a \"b\"", "c\r\nd")), "appending");
    // The double quotes inside the phrase are written as single quotes, the meaning keeps its CR
    // LF, and the line ends in CR LF with no text-mode translation.
    Check(FileBytes() == SeedFileContent() + "\"a 'b'\",\"c\r\nd\"\r\n",
        "the appended line, in binary");
    // The search text itself holds a CR LF and still finds the entry.
    Check(Search("c\r\nd", notices) == "\r\na 'b'\r\n\tc\r\nd\r\n", "an appended entry is found");

    // A file whose last line has no line end: appending must first write CR LF, or the new entry
    // would run on in that line.
    std::filesystem::remove(kVocabularyFileName);
    {
        std::ofstream out(kVocabularyFileName, std::ios::binary);
        out << "\"x\",\"y\"";
    }
    Check(static_cast<bool>(AppendEntry("p", "m")), "appending to a file without a line end");
    Check(FileBytes() == "\"x\",\"y\"\r\n\"p\",\"m\"\r\n", "the line end written first");

    std::filesystem::remove(kVocabularyFileName);
    // A folder named KELU.VOC: appending, opening a reader and searching must each fail and give a
    // reason.
    std::filesystem::create_directory(kVocabularyFileName);
    const WriteResult added = AppendEntry("p", "m");
    Check(!added && !added.reason.empty(), "appending to a folder fails with a reason");
    VocabularyReader reader;
    std::string reason;
    Check(OpenReader(reader, reason) == OpenFailed && !reason.empty(),
        "a folder cannot be read, with a reason");
    notices.shown.clear();
    Search("a", notices);
    // rfind from position 0 is a starts-with test on the notice.
    Check(notices.shown.rfind("Cannot read KELU.VOC: ", 0) == 0, "the search reports a folder");
    std::filesystem::remove(kVocabularyFileName);

    std::printf("%d passed, %d failed\n", passed, failed);
    // Any failed check makes the exit status 1, which the calling script can test.
    return failed == 0 ? 0 : 1;
}
