#include "text_match.h"

#include <gtest/gtest.h>

namespace kelu {
namespace {

struct MatchCase
{
    std::string text;
    std::string field;
    bool found;
};

TEST(TextMatcher, FindsRunsCaseBlind)
{
    const MatchCase cases[] = {
        {"hi", "Hi. [Ewok]", true}, {"HI", "Chi ita", true}, {"", "x", true},
        {"", "", false}, // nothing stands in an empty field
        {"a", "", false}, {"abc", "ab", false}, {"ab c", "xab cx", true}, {"ab c", "abc", false},
        {"go ", "Go.", false}, {"\xc9t\xc9", "\xe9t\xe9", true}, // É and é
        {"\x8a\x8c\x8e\x9f", "\x9a\x9c\x9e\xff", true}, // Š Œ Ž Ÿ and their small forms
        {"\xd7", "\xf7", false}, // × is no capital of ÷
        {"aab", "aaab", true}, {"\r\n", "a\r\nb", true},
        // Texts longer than the direct comparison, which the failure table of their own
        // repeats then takes further: the hit starts after many false starts.
        {std::string(40, 'A') + "b", std::string(100, 'a') + "B", true},
        {std::string(40, 'a') + "b", std::string(100, 'a'), false},
        {std::string(40, 'a') + "ba", std::string(100, 'a') + "b", false},
        {"abababababababababababababababababababac", "abababababababababababababababababababababac",
            true},
        {"aabaabaabaabaabaabaabaabaabaabaabaabaaab",
            "aabaabaabaabaabaabaabaabaabaabaabaabaabaabaaab", true},
        {"aabaabaabaabaabaabaabaabaabaabaabaabaaab", "aabaabaabaabaabaabaabaabaabaabaabaabaabaaa",
            false},
        {std::string(33, 'x') + "y", "xx" + std::string(32, 'x') + "xy", true}, // at the very end
    };
    for (const MatchCase &c : cases) {
        EXPECT_EQ(TextMatcher(c.text).FoundIn(c.field), c.found)
            << ::testing::PrintToString(c.text) << " in " << ::testing::PrintToString(c.field);
    }
}

} // namespace
} // namespace kelu
