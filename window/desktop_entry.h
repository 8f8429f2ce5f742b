// Reading the command of a desktop entry (a .desktop file of a freedesktop.org desktop).
#pragma once

#include <QString>
#include <QStringList>

namespace kelu {

// The command by which the desktop entry entryText, read from entryPath, opens filePath: the
// program first, then its arguments, with the field codes of its Exec key filled in (the file,
// as a path or a file URL; --icon and the icon; the name; the entry's path). When the Exec key
// names no file, the file goes last. Gives an empty list, and says why in problem, when the
// entry has no Exec key or runs in a terminal, which a program without one cannot give it.
QStringList DesktopEntryCommand(
    const QString &entryText, const QString &entryPath, const QString &filePath, QString &problem);

} // namespace kelu
