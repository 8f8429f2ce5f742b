#include "text_match.h"

namespace kelu {

namespace {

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
}

bool TextMatcher::FoundIn(std::string_view field) const
{
    if (field.empty())
        return false;
    if (folded_.size() > field.size())
        return false;
    if (folded_.empty())
        return true;
    const auto *hay = reinterpret_cast<const unsigned char *>(field.data());
    const auto *needle = reinterpret_cast<const unsigned char *>(folded_.data());
    const std::size_t last = field.size() - folded_.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (kFold[hay[i]] != needle[0])
            continue;
        std::size_t k = 1;
        while (k < folded_.size() && kFold[hay[i + k]] == needle[k])
            ++k;
        if (k == folded_.size())
            return true;
    }
    return false;
}

} // namespace kelu
