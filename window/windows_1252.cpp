/*
 * Converts between Windows-1252 bytes and Qt text through a 256-entry table built at compile time.
 * The table maps each byte to the code point of the same number, except 0x80 to 0x9F, which come
 * from kRow80. Decoding looks up each byte. Encoding passes the Latin-1-equal ranges through
 * directly and searches the 32-entry row for the rest.
 */
#include "windows_1252.h"

#include <QList>

#include <array>

namespace kelu {

namespace {

// Bytes 0x80 to 0x9F, the only ones that differ from Latin-1.
constexpr std::array<char16_t, 32> kRow80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

// Fills the identity first, then overwrites the 32 differing entries; constexpr lets kTable be
// fixed at compile time.
constexpr std::array<char16_t, 256> MakeTable()
{
    std::array<char16_t, 256> table {};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<char16_t>(byte);
    for (int i = 0; i < 32; ++i)
        table[0x80 + i] = kRow80[i];
    return table;
}

constexpr std::array<char16_t, 256> kTable = MakeTable();

} // namespace

QString FromWindows1252(std::string_view bytes)
{
    QString text;
    AppendFromWindows1252(bytes, text);
    return text;
}

void AppendFromWindows1252(std::string_view bytes, QString &text)
{
    const qsizetype start = text.size();
    // Grows the string once and writes through a pointer. Every table value lies in the BMP, so
    // each byte gives exactly one QChar; byte 0x80, for example, becomes U+20AC.
    text.resize(start + static_cast<qsizetype>(bytes.size()));
    QChar *out = text.data() + start;
    for (const char byte : bytes)
        *out++ = QChar(kTable[static_cast<unsigned char>(byte)]);
}

std::optional<unsigned char> Windows1252Code(char32_t character)
{
    // U+0080 to U+009F are not passed through here: they are found only by the search. U+0081 sits
    // at index 1 and gives 0x81, while U+0085 is absent and gives nothing.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    for (int i = 0; i < 32; ++i) {
        if (kRow80[i] == character)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::optional<char32_t> ToWindows1252(QStringView text, std::string &bytes)
{
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // toUcs4 joins surrogate pairs, so a character outside the BMP is reported whole. The reserve
    // counts UTF-16 units, which is never fewer than the bytes written.
    for (const char32_t character : text.toUcs4()) {
        const std::optional<unsigned char> code = Windows1252Code(character);
        if (!code)
            return character;
        bytes += static_cast<char>(*code);
    }
    return std::nullopt;
}

} // namespace kelu
