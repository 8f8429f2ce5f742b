// Case-blind search for a text inside a field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelu {

// Folds letter case for ASCII and for the letters of Windows-1252, the code page the window
// writes the file in: A-Z, À-Þ (but ×), Š, Œ, Ž and Ÿ become their small forms.
unsigned char FoldCase(unsigned char c);

// A search text prepared once for many fields. Every search takes time linear in the bytes it
// looks at, whatever the text: it looks for the text's rarest letter (in either case) first,
// compares a start it gives at most kDirectReach bytes far, and a start that matches that far
// hands the rest of the field to a Knuth-Morris-Pratt pass, which never looks at a byte twice.
class TextMatcher
{
public:
    explicit TextMatcher(std::string_view text);

    // True when the text stands in field as a run of consecutive bytes, case folded. Nothing
    // stands in an empty field, not even the empty text; the empty text stands in any other.
    bool FoundIn(std::string_view field) const;

    // Where the text first stands, case folded, wholly inside [from, end); end when nowhere.
    // The empty text stands at from.
    const unsigned char *Find(const unsigned char *from, const unsigned char *end) const;

    // Whether the text stands at `at`, whose bytes up to at + Folded().size() the caller holds:
    // Match or Mismatch, or Long after kDirectReach bytes of agreement with more to compare,
    // when the caller is to go on with Find from `at`. The scan's way of trying one possible
    // start without risking quadratic time.
    enum class StartTrial { Match, Mismatch, Long };
    StartTrial TryStart(const unsigned char *at) const;

    const std::string &Folded() const { return folded_; }

    // How far TryStart compares before it calls a start long: each start costs at most this.
    static constexpr std::size_t kDirectReach = 32;

private:
    // Find by the Knuth-Morris-Pratt pass alone.
    const unsigned char *FindFrom(const unsigned char *from, const unsigned char *end) const;

    std::string folded_;
    // The byte of the folded text that is likely to be the rarest in a field, its place in the
    // text and its other letter case (itself when it has none).
    std::size_t anchorOffset_ = 0;
    unsigned char anchor_ = 0;
    unsigned char anchorOtherCase_ = 0;
    // borders_[k]: the length of the longest proper border of the first k + 1 folded bytes.
    std::vector<std::size_t> borders_;
};

} // namespace kelu
