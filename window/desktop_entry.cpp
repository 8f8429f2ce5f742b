#include "desktop_entry.h"

#include <QHash>
#include <QUrl>

namespace kelu {

namespace {

// The keys of the [Desktop Entry] group, values as written (localised keys are left out).
QHash<QString, QString> MainGroup(const QString &entryText)
{
    QHash<QString, QString> keys;
    bool inMainGroup = false;
    for (const QString &rawLine : entryText.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!key.contains(QLatin1Char('[')) && !keys.contains(key))
            keys.insert(key, line.mid(equals + 1).trimmed());
    }
    return keys;
}

// Undoes the escapes of a string value: \s, \n, \t, \r and \\. Any other backslash stays for
// the quoting of the Exec key, where hand-written entries often put \" with one backslash.
QString UnescapeValue(const QString &value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            text += QLatin1Char(' ');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case '\\':
            text += next;
            break;
        default:
            text += QLatin1Char('\\');
            text += next;
        }
    }
    return text;
}

// Splits an Exec value into arguments at blanks; double quotes group, and inside them a
// backslash makes the next character literal.
QStringList SplitArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else
                current += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == QLatin1Char('"'))
                quoted = true;
            else
                current += c;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

} // namespace

QStringList DesktopEntryCommand(
    const QString &entryText, const QString &entryPath, const QString &filePath, QString &problem)
{
    const QHash<QString, QString> keys = MainGroup(entryText);
    if (keys.value(QStringLiteral("Terminal")) == QLatin1String("true")) {
        problem = QStringLiteral("runs in a terminal");
        return {};
    }
    const QStringList arguments = SplitArguments(UnescapeValue(keys.value(QStringLiteral("Exec"))));
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('%'))) {
        problem = QStringLiteral("has no command");
        return {};
    }

    const QString fileUrl = QUrl::fromLocalFile(filePath).toString();
    const QString icon = UnescapeValue(keys.value(QStringLiteral("Icon")));
    bool fileGiven = false;
    QStringList command;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("%i")) {
            if (!icon.isEmpty())
                command << QStringLiteral("--icon") << icon;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            if (argument[i] != QLatin1Char('%') || i + 1 == argument.size()) {
                expanded += argument[i];
                continue;
            }
            switch (argument[++i].unicode()) {
            case 'f':
            case 'F':
                expanded += filePath;
                fileGiven = true;
                break;
            case 'u':
            case 'U':
                expanded += fileUrl;
                fileGiven = true;
                break;
            case 'c':
                expanded += UnescapeValue(keys.value(QStringLiteral("Name")));
                break;
            case 'k':
                expanded += entryPath;
                break;
            case '%':
                expanded += QLatin1Char('%');
                break;
            default: // the deprecated codes and any other stand for nothing
                break;
            }
        }
        // An argument that was only a field code for nothing is dropped, not passed empty.
        if (!expanded.isEmpty() || !argument.startsWith(QLatin1Char('%')))
            command << expanded;
    }
    if (!fileGiven)
        command << filePath;
    return command;
}

} // namespace kelu
