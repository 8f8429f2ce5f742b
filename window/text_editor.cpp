/*
 * Starts a text editor on the vocabulary file without waiting for it, and gives back an
 * EditorStart that carries a reason on failure instead of throwing. On Windows it builds Notepad's
 * full path from the system folder, starts it with CreateProcessW, and turns error codes into the
 * system's own words through WindowsReason. Elsewhere it first tries a notepad found on PATH.
 * Failing that, it asks xdg-mime for the default application for text/plain, finds that desktop
 * entry, turns it into a command through DesktopEntryCommand, and starts the command detached in
 * the current folder.
 */
#include "text_editor.h"

#include "vocabulary_file.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <string>
#else
#include "desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#endif

namespace kelu {

#ifdef Q_OS_WIN

namespace {

// The system's words for a Windows error code.
QString WindowsReason(DWORD error)
{
    wchar_t *text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its pointer into
    // text, hence the cast of &text. Language 0 lets the system choose. The length returned counts
    // characters without the terminator.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // System messages end with CR LF, which trimmed removes. On failure the length is 0, and the
    // bare error number is given instead.
    const QString reason = length ? QString::fromWCharArray(text, length).trimmed()
                                  : QStringLiteral("Windows error %1").arg(error);
    // Releases the buffer that FormatMessageW allocated.
    LocalFree(text);
    return reason;
}

} // namespace

EditorStart StartTextEditor()
{
    // The Notepad of the system folder by its full path: a bare "notepad" would make Windows
    // look in the current folder first, which holds whatever came with the vocabulary file.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // When the path fits, the result is its length without the terminator. A result of MAX_PATH or
    // more is the size needed, and folder was not filled.
    if (length == 0 || length >= MAX_PATH)
        return {false, WindowsReason(GetLastError())};
    const std::wstring program = std::wstring(folder, length) + L"\\notepad.exe";
    // The command line repeats the program name as its first word, as argv[0]. CreateProcessW may
    // write into this buffer, so it is a mutable wstring passed through data().
    std::wstring commandLine
        = L"notepad " + QString::fromLatin1(kVocabularyFileName).toStdWString();

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // wShowWindow is honoured only when this flag is set.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &process)) {
        return {false, WindowsReason(GetLastError())};
    }
    // The editor is never waited on, so both handles are closed at once; closing them does not end
    // the process.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

#else

namespace {

EditorStart StartDetached(const QStringList &command, const QString &folder)
{
    QProcess process;
    // The command must not be empty, since first() is its program. Both callers pass at least one
    // item.
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    process.setWorkingDirectory(folder);
    if (!process.startDetached())
        return {false, command.first() + QLatin1String(": ") + process.errorString()};
    return {};
}

// The desktop file id of the default application for mimeType ("org.gnome.gedit.desktop"),
// as the desktop's own xdg-mime reports it; empty when there is none or no xdg-mime.
QString DefaultApplicationFor(const QString &mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // waitForFinished gives false when xdg-mime cannot start or runs past its default timeout, and
    // a crash gives CrashExit; either way there is no default.
    if (!query.waitForFinished() || query.exitStatus() != QProcess::NormalExit)
        return {};
    // trimmed drops the newline that ends xdg-mime's answer.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

EditorStart StartDefaultTextEditor(const QString &folder)
{
    const QString id = DefaultApplicationFor(QStringLiteral("text/plain"));
    if (id.isEmpty()) {
        return {false,
            QStringLiteral("there is no program named notepad and no text editor set for "
                           "text/plain")};
    }
    // locate gives the first match among the application folders, or an empty string.
    // Short-circuiting means open is tried only on a non-empty path.
    const QString entryPath = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    QFile entry(entryPath);
    if (entryPath.isEmpty() || !entry.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("the text editor %1 was not found").arg(id)};

    QString problem;
    // An empty command means DesktopEntryCommand failed, with problem holding the words put after
    // the id. The file is passed by absolute path, for example /home/a plus KELU.VOC giving
    // /home/a/KELU.VOC.
    const QStringList command = DesktopEntryCommand(QString::fromUtf8(entry.readAll()), entryPath,
        QDir(folder).absoluteFilePath(QString::fromLatin1(kVocabularyFileName)), problem);
    if (command.isEmpty())
        return {false, QStringLiteral("the text editor %1 %2").arg(id, problem)};
    return StartDetached(command, folder);
}

} // namespace

EditorStart StartTextEditor()
{
    // Read once, this folder serves as both the file's location and the editor's working
    // directory.
    const QString folder = QDir::currentPath();
    const QString notepad = QStandardPaths::findExecutable(QStringLiteral("notepad"));
    // notepad gets the bare file name, which it resolves through the working directory set to
    // folder.
    if (!notepad.isEmpty())
        return StartDetached({notepad, QString::fromLatin1(kVocabularyFileName)}, folder);
    return StartDefaultTextEditor(folder);
}

#endif

} // namespace kelu
