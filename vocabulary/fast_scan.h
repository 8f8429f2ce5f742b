// The fast path of the search.
//
// Nearly every line of a vocabulary file is a usual entry: a double quote, the phrase, the
// three characters "," (quote, comma, quote), the meaning, a double quote and a line end, CR LF
// or (saved on Linux) LF alone, with no double quote inside either text. For a run of such
// entries the reading rules give the texts between the quotes, so the search can take them
// straight from the reader's block: it looks at 64 bytes at a time, finds the quotes, commas,
// CRs and LFs as bitmasks, checks that the quotes stand exactly where usual entries have them,
// and looks for the search text in the same pass. Everything else (blanks, unquoted fields,
// empty lines, lines of one or three fields, an entry ending in a CR alone, an entry that the
// block cuts off) is left to the plain reader, which stays the reference for what the bytes
// mean.
#pragma once

#include "text_match.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kelu {

// How a search reads the file. Best, Avx2, Sse2 and Portable take the usual entries through the
// fast path, looking at 64 bytes with the widest of AVX-512, AVX2 and SSE2 that the processor
// has, with AVX2 (else as Sse2), with SSE2, or with plain C++; Plain reads every entry by the
// reading rules. All five list exactly the same; the narrow ones let the tests and the benchmark
// pin an instruction set.
enum class ScanPath { Best, Avx2, Sse2, Portable, Plain };

// What one scan found: the first `taken` bytes are complete usual entries. When matched, the
// last of them is the first match, whose texts phrase and meaning point into the scanned bytes;
// otherwise none of them matches.
struct UsualScan
{
    std::size_t taken = 0;
    bool matched = false;
    std::string_view phrase;
    std::string_view meaning;
};

class UsualEntryScanner
{
public:
    // path must not be Plain.
    UsualEntryScanner(std::string_view searchText, ScanPath path);

    // Takes the complete usual entries at the start of bytes, in order, up to and including the
    // first whose phrase or meaning holds the search text (case folded, wholly inside the text;
    // the empty search text is in every text that is not empty), or, when none does, up to the
    // first byte that does not begin a complete usual entry: one whose line end, CR LF or LF,
    // is wholly in bytes (a CR at their very end might be followed by an LF).
    UsualScan Scan(std::string_view bytes) const { return scan_(text_, bytes); }

    // The search text as the scan looks for it.
    struct SearchText
    {
        explicit SearchText(std::string_view text)
            : matcher(text)
        {
        }
        TextMatcher matcher; // case folded
        // A byte b may be the first (last) byte in either letter case when (b | bits) == value,
        // bits being where the two cases differ: a case-blind first look at many bytes at once.
        // Where they differ in two bits (y and Y with diaeresis), two other bytes pass too.
        struct EitherCase
        {
            unsigned char bits = 0;
            unsigned char value = 0;
        };
        EitherCase first;
        EitherCase last;
        std::size_t lastOffset = 0; // from the first byte; 0 for the empty text
        bool neverInUsualText = false; // it holds a quote, which a usual text cannot
    };

private:
    SearchText text_;
    UsualScan (*scan_)(const SearchText &, std::string_view) = nullptr;
};

} // namespace kelu
