/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions. Every byte must
 * survive a round trip, and chosen characters must map to their bytes and back. Appending must
 * keep what the text already held, and a text with characters that have no byte must be reported
 * by the first of them. ToWindows1252 returns no value on success and otherwise names the
 * character it could not write, while Windows1252Code gives a character's byte or nothing.
 */
#include "windows_1252.h"

#include <QTest>

#include <string>

using namespace kelu;

class Windows1252Test : public QObject
{
    Q_OBJECT

private slots:
    void everyByteShowsAndWritesBackUnchanged()
    {
        std::string all;
        // All 256 byte values in order, so one text covers every byte the page maps; each byte
        // must become exactly one UTF-16 unit, hence the size of 256.
        for (int byte = 0; byte < 256; ++byte)
            all += static_cast<char>(byte);
        const QString text = FromWindows1252(all);
        QCOMPARE(text.size(), 256);

        std::string back;
        // No value from ToWindows1252 means every character had a byte; back must then equal the
        // input byte for byte.
        QCOMPARE(ToWindows1252(text, back), std::nullopt);
        QVERIFY(back == all);
    }

    void charactersOfTheCodePage_data()
    {
        QTest::addColumn<char32_t>("character");
        QTest::addColumn<int>("byte");
        QTest::newRow("apostrophe") << char32_t(U'\'') << 39;
        QTest::newRow("euro sign") << char32_t(U'\u20AC') << 0x80;
        QTest::newRow("left double quotation mark") << char32_t(U'\u201C') << 0x93;
        QTest::newRow("S with caron") << char32_t(U'\u0160') << 0x8A;
        QTest::newRow("Y with diaeresis") << char32_t(U'\u0178') << 0x9F;
        // An unassigned byte such as 0x81 maps to the control character of the same number, which
        // is what lets the full round trip above hold.
        QTest::newRow("unassigned 0x81") << char32_t(U'\u0081') << 0x81;
        QTest::newRow("no-break space") << char32_t(U'\u00A0') << 0xA0;
        QTest::newRow("e acute") << char32_t(U'\u00E9') << 0xE9;
        QTest::newRow("y with diaeresis") << char32_t(U'\u00FF') << 0xFF;
    }
    void charactersOfTheCodePage()
    {
        QFETCH(char32_t, character);
        QFETCH(int, byte);
        // Each row is checked both ways: the character to its byte, and that one byte back to the
        // same character.
        QCOMPARE(Windows1252Code(character), std::optional<unsigned char>(byte));
        QCOMPARE(FromWindows1252(std::string(1, static_cast<char>(byte))),
            QString::fromUcs4(&character, 1));
    }

    // The listing gathers blocks one after another into one text.
    void appendingKeepsWhatTheTextHeld()
    {
        QString text = QStringLiteral("\r\nCaf");
        AppendFromWindows1252("\xE9\r\n", text);
        // An empty block adds nothing and must not clear the text.
        AppendFromWindows1252("", text);
        AppendFromWindows1252("\t\x80", text);
        QCOMPARE(text, QStringLiteral("\r\nCaf\u00E9\r\n\t\u20AC"));
    }

    void charactersWithoutAByteAreNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<char32_t>("missing");
        QTest::newRow("a with macron") << QStringLiteral("Kel\u0101") << char32_t(U'\u0101');
        QTest::newRow("control 0x80 of Latin-1") << QStringLiteral("a\u0080") << char32_t(0x80);
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << char32_t(0x2028);
        // A character outside the first plane is two UTF-16 units, yet it is named whole as one
        // code point, and as the first missing character, ahead of the later a with macron.
        QTest::newRow("beyond the first plane, the first of two")
            << QStringLiteral("x\U0001F600y\u0101") << char32_t(0x1F600);
    }
    void charactersWithoutAByteAreNamed()
    {
        QFETCH(QString, text);
        QFETCH(char32_t, missing);
        std::string bytes;
        QCOMPARE(ToWindows1252(text, bytes), std::optional<char32_t>(missing));
        // The missing character must also have no byte of its own, so the two functions agree.
        QCOMPARE(Windows1252Code(missing), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(Windows1252Test)
#include "windows_1252_test.moc"
