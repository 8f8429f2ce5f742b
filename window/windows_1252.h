// The 8-bit code page of the vocabulary file and of typed codes: Windows-1252. Qt has no codec
// for it without ICU, so the window converts through a table of its own.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace kelu {

// Every byte has a character: the five bytes that Windows-1252 leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the control characters of the same number, as Windows maps them,
// so any file shows and writes back unchanged.
QString FromWindows1252(std::string_view bytes);
// Adds the characters of bytes, as FromWindows1252 gives them, at the end of text.
void AppendFromWindows1252(std::string_view bytes, QString &text);

// The byte of one character, or nothing when the code page has no place for it.
std::optional<unsigned char> Windows1252Code(char32_t character);

// Fills bytes with the text in Windows-1252 and gives nothing; or, when a character has no
// byte, gives the first such character, with bytes holding only what came before it.
std::optional<char32_t> ToWindows1252(QStringView text, std::string &bytes);

} // namespace kelu
