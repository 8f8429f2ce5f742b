// Case-blind search for a text inside a field.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kelu {

// Folds letter case for ASCII and for the letters of Windows-1252, the code page the window
// writes the file in: A-Z, À-Þ (but ×), Š, Œ, Ž and Ÿ become their small forms.
unsigned char FoldCase(unsigned char c);

// A search text prepared once for many fields.
class TextMatcher
{
public:
    explicit TextMatcher(std::string_view text);

    // True when the text stands in field as a run of consecutive bytes, case folded. Nothing
    // stands in an empty field, not even the empty text; the empty text stands in any other.
    bool FoundIn(std::string_view field) const;

private:
    std::string folded_;
};

} // namespace kelu
