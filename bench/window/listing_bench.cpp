// Listing in the window: how the time of a search through the real window grows with the number
// of matches it lists into Text2. Each round searches a vocabulary of small matching entries and
// one of large, in a fresh window that is on screen, with every count question answered OK; the
// figure is large over small, which is large / small for a listing that grows linearly.
//
// Beside it, in the same rounds, the yardstick: a bare QTextDocument given the same blocks in the
// same lumps of 21 matches, with no window, no file and no search. Text2 keeps its text in such a
// document, so the listing can grow no more slowly than the yardstick does.
//
// Usage: kelu_listing_bench [--rounds R] [--small N] [--large N]
// Fails (exit status 1) when a listing is wrong: a missing block or count question, or Text2
// not showing its first line, or scrolling past its last, when the search ends.
#include "form1.h"
#include "messages.h"
#include "vocabulary_file.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace kelu;

namespace {

// The count question's stand-in: answers OK at once and counts the questions.
struct AlwaysOk : Messages
{
    int questions = 0;
    MessageAnswer show(const QString &, MessageButtons, const QString &) override
    {
        ++questions;
        return MessageOk;
    }
};

// The meaning of the entry numbered number.
std::string Meaning(int number)
{
    return "the word numbered " + std::to_string(number) + " in the listing, as long as most";
}

// Writes a vocabulary of count entries, every one of them holding "kelu", into folder.
bool WriteVocabulary(const QString &folder, int count)
{
    QFile file(QDir(folder).filePath(QStringLiteral("KELU.VOC")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += EntryLine("kelu tavo " + std::to_string(i), Meaning(i));
    return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// Gives back to the system the memory freed before, as in a new process: a small run would
// otherwise find the pages that a large one left behind, and skip the page faults that its own
// growth costs.
void TrimHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

struct Listing
{
    double milliseconds = 0;
    bool ok = false;
};

// Searches the vocabulary of folder, which holds count matches of "kelu", in a new window on
// screen. The time runs from the click on Search until the window has handled what the listing
// left for it to do.
Listing ListMatches(const QString &folder, int count)
{
    QDir::setCurrent(folder);
    AlwaysOk messages;
    Form1 window(messages);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();

    auto *text1 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    auto *text2 = window.findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
    auto *search = window.findChild<QPushButton *>(QStringLiteral("Command1"));
    window.SetBoxText(text1, QStringLiteral("kelu"));

    TrimHeap();
    QElapsedTimer clock;
    clock.start();
    search->click();
    QApplication::processEvents();
    Listing listing;
    listing.milliseconds = double(clock.nsecsElapsed()) / 1e6;

    // Three line breaks a block, the first one opening the box's second line; the last line
    // is empty, and the one before it holds the last meaning.
    const QString lastMeaning = QString::fromStdString(Meaning(count));
    const bool allListed = text2->blockCount() == 3 * count + 1
        && text2->document()->lastBlock().previous().text() == QLatin1Char('\t') + lastMeaning;
    const bool allAsked = messages.questions == count / 21;
    // From the first line, and scrolling no further than the last line.
    const QScrollBar *bar = text2->verticalScrollBar();
    const bool firstLineShows = bar->value() == 0 && text2->textCursor().position() == 0;
    const bool rangeExact = bar->maximum() + bar->pageStep() == text2->document()->lineCount();
    listing.ok = allListed && allAsked && firstLineShows && rangeExact;
    if (!listing.ok) {
        std::fprintf(stderr,
            "listing of %d matches: %d lines (want %d), %d count questions (want %d), "
            "first line %s, scroll range %s\n",
            count, text2->blockCount(), 3 * count + 1, messages.questions, count / 21,
            firstLineShows ? "shown" : "not shown", rangeExact ? "exact" : "not exact");
    }
    return listing;
}

// The time in milliseconds to put the blocks of count matches into a new QTextDocument, 21
// matches at a time at its end, as the window lists them between two count questions.
double DocumentMilliseconds(int count)
{
    TrimHeap();
    QElapsedTimer clock;
    clock.start();
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    QString blocks;
    for (int i = 1; i <= count; ++i) {
        blocks += QString::fromStdString(
            "\r\nkelu tavo " + std::to_string(i) + "\r\n\t" + Meaning(i) + "\r\n");
        if (i % 21 == 0 || i == count) {
            QTextCursor end(&document);
            end.beginEditBlock();
            end.movePosition(QTextCursor::End);
            end.insertText(blocks);
            end.endEditBlock();
            blocks.clear();
        }
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Prints "name: min M  median M  max M" of values.
void PrintSummary(const char *name, const std::vector<double> &values)
{
    std::printf("%s: min %.2f  median %.2f  max %.2f\n", name,
        *std::min_element(values.begin(), values.end()), Median(values),
        *std::max_element(values.begin(), values.end()));
}

// The value of option name in argv, or fallback when it is not given.
int IntOption(int argc, char *argv[], const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    }
    return fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    const int rounds = std::max(1, IntOption(argc, argv, "--rounds", 5));
    const int small = std::max(1, IntOption(argc, argv, "--small", 10000));
    const int large = std::max(1, IntOption(argc, argv, "--large", 100000));

    QTemporaryDir folder;
    const QString smallFolder = folder.filePath(QStringLiteral("small"));
    const QString largeFolder = folder.filePath(QStringLiteral("large"));
    if (!folder.isValid() || !QDir().mkpath(smallFolder) || !QDir().mkpath(largeFolder)
        || !WriteVocabulary(smallFolder, small) || !WriteVocabulary(largeFolder, large)) {
        std::fprintf(stderr, "cannot write the vocabularies in %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QString start = QDir::currentPath();

    // A first search loads what every later one finds ready (fonts, the picture, the file).
    bool ok = ListMatches(smallFolder, small).ok;
    DocumentMilliseconds(small);
    std::vector<double> smallTimes, largeTimes, ratios, documentRatios;
    for (int round = 1; round <= rounds && ok; ++round) {
        const Listing a = ListMatches(smallFolder, small);
        const double documentA = DocumentMilliseconds(small);
        const Listing b = ListMatches(largeFolder, large);
        const double documentB = DocumentMilliseconds(large);
        ok = a.ok && b.ok;
        smallTimes.push_back(a.milliseconds);
        largeTimes.push_back(b.milliseconds);
        ratios.push_back(b.milliseconds / a.milliseconds);
        documentRatios.push_back(documentB / documentA);
        std::printf("round %d: %d matches %.1f ms, %d matches %.1f ms, ratio %.2f; "
                    "document alone %.1f ms, %.1f ms, ratio %.2f\n",
            round, small, a.milliseconds, large, b.milliseconds, ratios.back(), documentA,
            documentB, documentRatios.back());
    }
    QDir::setCurrent(start);
    if (!ok)
        return 1;
    std::printf("listing %d vs %d matches in the window: median %.1f ms vs %.1f ms\n", large, small,
        Median(largeTimes), Median(smallTimes));
    char name[96];
    std::snprintf(name, sizeof name, "listing ratio (%d / %d matches)", large, small);
    PrintSummary(name, ratios);
    std::snprintf(name, sizeof name, "document alone ratio (%d / %d matches)", large, small);
    PrintSummary(name, documentRatios);
    return 0;
}
