// Editing the vocabulary file on Windows: "Edit Dictionary", Edit > Edit Vocabulary File and
// Ctrl+E start the Notepad of the system folder on KELU.VOC, never a notepad.exe lying in the
// current folder, and the window goes on at once.
#include "window_test_support.h"
#include "windows_watch.h"

#include <chrono>

using namespace kelu;
using namespace kelu::testing;
using namespace std::chrono_literals;

namespace {

const QString kPlantedMark = QStringLiteral("planted notepad ran");

} // namespace

class NotepadTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openWindow());
        WriteFile(kVocabulary, "\"Goopa.\",\"Hi. [Ewok]\"\r\n");
        QVERIFY(QFile::copy(QStringLiteral(KELU_PLANTED_NOTEPAD), QStringLiteral("notepad.exe")));
    }
    void cleanup()
    {
        for (const DWORD process : editors_)
            EndProcess(process);
        editors_.clear();
        closeWindow();
    }

    void systemNotepadOpensTheFile_data() { AddEditVocabularyFileRows(); }
    void systemNotepadOpensTheFile()
    {
        QFETCH(Action, edit);
        window_->SetBoxText(Box(*window_, "Text1"), QStringLiteral("kept"));
        window_->SetBoxText(Box(*window_, "Text2"), QStringLiteral("also kept"));

        edit(*window_); // back at once: nothing waits for the editor
        const ShownWindow editor = waitForEditor();
        QVERIFY2(editor.handle, "no Notepad of the system folder started");
        QVERIFY2(ComesOnTheFile(editor, 20s, [] { QTest::qWait(50); }),
            "the editor's window is not on KELU.VOC");
        QVERIFY2(!QFile::exists(kPlantedMark), "the notepad.exe of the current folder ran");
        QCOMPARE(window_->GetBoxText(Box(*window_, "Text1")), QStringLiteral("kept"));
        QCOMPARE(window_->GetBoxText(Box(*window_, "Text2")), QStringLiteral("also kept"));
        QCOMPARE(ReadFile(kVocabulary), QByteArray("\"Goopa.\",\"Hi. [Ewok]\"\r\n"));
        QVERIFY(messages_->shown.empty());
    }

    void twoClicksStartTwoEditors()
    {
        QTest::mouseClick(Button(*window_, "Command6"), Qt::LeftButton);
        QVERIFY(waitForEditor().handle);
        QTest::mouseClick(Button(*window_, "Command6"), Qt::LeftButton);
        QVERIFY(waitForEditor().handle);
        QVERIFY(editors_[0] != editors_[1]);
    }

    void missingFileIsNotCreated()
    {
        QVERIFY(QFile::remove(kVocabulary));
        QTest::keyClick(Box(*window_, "Text1"), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(waitForEditor().handle); // Notepad asks whether to create it
        QVERIFY(!QFile::exists(kVocabulary));
    }

private:
    // Waits for a window of a new Notepad of the system folder, and keeps its process to end
    // it afterwards; an empty window when none came. A planted notepad.exe would end at once,
    // and leave its mark.
    ShownWindow waitForEditor()
    {
        const ShownWindow editor = WaitForWindow(
            [this](const ShownWindow &window) {
                return IsNewProgramsWindow(window, editors_)
                    && ProgramOf(window.process) == SystemNotepad();
            },
            20s, [] { QTest::qWait(50); });
        if (editor.handle)
            editors_.push_back(editor.process);
        return editor;
    }

    std::vector<DWORD> editors_;
};

QTEST_MAIN(NotepadTest)
#include "notepad_test.moc"
