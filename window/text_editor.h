// Starting the text editor on the vocabulary file, beside the program.
#pragma once

#include <QString>

namespace kelu {

// Success, or failure with words that say why.
struct EditorStart
{
    bool ok = true;
    QString reason;
};

// Starts the text editor on KELU.VOC of the current directory, in the current directory, and
// returns at once without waiting for it; the file is neither looked at nor created.
// On Windows the editor is the Notepad of the system folder, started as "notepad KELU.VOC" and
// shown normally. Elsewhere it is a program named notepad on PATH, or failing that the
// desktop's default application for text/plain.
EditorStart StartTextEditor();

} // namespace kelu
