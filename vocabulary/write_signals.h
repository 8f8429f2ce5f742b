// What the program sets up at its start so that a failed write is reported, not fatal.
#pragma once

namespace kelu {

// Makes a write beyond the file size limit (ulimit -f) fail with EFBIG, and a write into a pipe
// or socket that nobody reads fail with EPIPE, where the default action of SIGXFSZ and SIGPIPE
// would end the whole process and lose the window with the user's texts. Changes those two
// signals for the whole process, so only main calls it, first thing, before any thread starts.
// Nothing on Windows, which has neither signal.
void IgnoreWriteSignals();

} // namespace kelu
