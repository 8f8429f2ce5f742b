/*
 * Folds case through one 256-entry table built at compile time, which both FoldCase and every
 * TextMatcher comparison index. The constructor folds the search text, picks its anchor byte and
 * fills the Knuth-Morris-Pratt borders. Find walks the anchor's occurrences in both cases with
 * memchr and checks each implied start with TryStart. A start that agrees for kDirectReach bytes
 * hands the remaining scan to FindFrom, which needs borders_ from the constructor.
 */
#include "text_match.h"

#include <array>
#include <cstring>

namespace kelu {

namespace {

// Every byte maps to itself first, so bytes outside the letter ranges below stay unchanged.
constexpr std::array<unsigned char, 256> MakeFoldTable()
{
    std::array<unsigned char, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) // the multiplication sign has no small form
            table[c] = static_cast<unsigned char>(c + 32);
    }
    table[0x8A] = 0x9A; // S caron
    table[0x8C] = 0x9C; // OE
    table[0x8E] = 0x9E; // Z caron
    table[0x9F] = 0xFF; // Y diaeresis
    return table;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

// How common a case-folded byte is in the texts of a vocabulary, roughly: a space is the most
// common, then the letters as often as in English, then everything else.
int Commonness(unsigned char folded)
{
    constexpr std::string_view kByFrequency = " etaoinshrdlcumwfgypbvkjxqz";
    const std::size_t rank = kByFrequency.find(static_cast<char>(folded));
    // kByFrequency holds 27 bytes: a space scores 27, 'e' 26, 'b' 7, 'z' 1, and a digit or any
    // other byte 0, so a lower score means rarer.
    return rank == std::string_view::npos ? 0 : static_cast<int>(kByFrequency.size() - rank);
}

} // namespace

unsigned char FoldCase(unsigned char c)
{
    return kFold[c];
}

TextMatcher::TextMatcher(std::string_view text)
{
    folded_.reserve(text.size());
    for (const char c : text)
        folded_ += static_cast<char>(kFold[static_cast<unsigned char>(c)]);
    for (std::size_t i = 0; i < folded_.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded_[i]);
        // The first byte always becomes the anchor, and `<=` lets a later equally rare byte
        // replace it; for "ab", 'a' scores 24 and 'b' 7, so the anchor is 'b' at offset 1. An
        // empty text keeps offset 0.
        if (i == 0 || Commonness(c) <= Commonness(anchor_)) {
            anchorOffset_ = i;
            anchor_ = c;
        }
    }
    anchorOtherCase_ = anchor_;
    // When several bytes fold to the anchor, the last one found is kept.
    for (int c = 0; c < 256; ++c) {
        if (c != anchor_ && kFold[c] == anchor_)
            anchorOtherCase_ = static_cast<unsigned char>(c);
    }
    borders_.assign(folded_.size(), 0);
    // For "aab" this gives borders 0, 1, 0: after "aa" fails at a byte, matching resumes with one
    // byte already agreed.
    for (std::size_t i = 1, k = 0; i < folded_.size(); ++i) {
        while (k > 0 && folded_[i] != folded_[k])
            k = borders_[k - 1];
        if (folded_[i] == folded_[k])
            ++k;
        borders_[i] = k;
    }
}

TextMatcher::StartTrial TextMatcher::TryStart(const unsigned char *at) const
{
    const auto *needle = reinterpret_cast<const unsigned char *>(folded_.data());
    // A 40-byte text compares its first 32 bytes here and then reports Long.
    const std::size_t reach = folded_.size() < kDirectReach ? folded_.size() : kDirectReach;
    for (std::size_t k = 0; k < reach; ++k) {
        if (kFold[at[k]] != needle[k])
            return StartTrial::Mismatch;
    }
    return reach == folded_.size() ? StartTrial::Match : StartTrial::Long;
}

const unsigned char *TextMatcher::FindFrom(
    const unsigned char *from, const unsigned char *end) const
{
    const auto *needle = reinterpret_cast<const unsigned char *>(folded_.data());
    const std::size_t size = folded_.size();
    std::size_t k = 0; // bytes of the text matched so far
    for (const unsigned char *p = from; p < end; ++p) {
        const unsigned char c = kFold[*p];
        while (k > 0 && c != needle[k])
            k = borders_[k - 1];
        // On a mismatch, k falls back through borders_ rather than moving p back, so each byte of
        // the range is folded once.
        if (c == needle[k] && ++k == size)
            return p + 1 - size;
    }
    return end;
}

const unsigned char *TextMatcher::Find(const unsigned char *from, const unsigned char *end) const
{
    const std::size_t size = folded_.size();
    if (size == 0)
        return from;
    if (static_cast<std::size_t>(end - from) < size)
        return end;
    // The anchor byte of every start from `from` to the last that fits, in either case: the next
    // of each case is looked for with memchr and kept until passed.
    const unsigned char *const anchorEnd = end - size + anchorOffset_ + 1;
    // The search stops at anchorEnd, so any anchor found leaves room for the whole text before
    // end. With 10 bytes, a 4-byte text and offset 1, anchorEnd is from + 8 and the last start
    // tried is from + 6.
    const auto next = [anchorEnd](const unsigned char *at, unsigned char c) {
        const void *found = std::memchr(at, c, static_cast<std::size_t>(anchorEnd - at));
        return found ? static_cast<const unsigned char *>(found) : anchorEnd;
    };
    const unsigned char *anchor = from + anchorOffset_;
    const unsigned char *nextLow = next(anchor, anchor_);
    // With no other case, this stream stays exhausted and only nextLow drives the loop.
    const unsigned char *nextHigh
        = anchor_ == anchorOtherCase_ ? anchorEnd : next(anchor, anchorOtherCase_);
    for (;;) {
        anchor = nextLow < nextHigh ? nextLow : nextHigh;
        if (anchor == anchorEnd)
            return end;
        const unsigned char *const at = anchor - anchorOffset_;
        switch (TryStart(at)) {
        case StartTrial::Match:
            return at;
        case StartTrial::Mismatch:
            break;
        // Earlier starts were already rejected, so the scan from at can only find a later or equal
        // one.
        case StartTrial::Long:
            return FindFrom(at, end);
        }
        // Only the stream whose candidate was just tried moves on; the other keeps its pending
        // find.
        if (anchor == nextLow)
            nextLow = next(anchor + 1, anchor_);
        else
            nextHigh = next(anchor + 1, anchorOtherCase_);
    }
}

bool TextMatcher::FoundIn(std::string_view field) const
{
    // Without this, the empty text would match an empty field, because Find gives from, which
    // equals end.
    if (field.empty())
        return false;
    const auto *begin = reinterpret_cast<const unsigned char *>(field.data());
    const unsigned char *end = begin + field.size();
    return Find(begin, end) != end;
}

} // namespace kelu
