// What the program sets up at its start so that a failed write is reported, not fatal.
#pragma once

namespace kelu {

// Makes a write beyond the file size limit (ulimit -f) fail with EFBIG, and a write into a pipe
// or socket that nobody reads fail with EPIPE, where the default action of SIGXFSZ and SIGPIPE
// would end the whole process and lose the window with the user's texts. Changes those two
// signals for the whole process, so only main calls it, first thing, before any thread starts.
// Programs started from the window keep SIGXFSZ ignored (Qt resets only SIGPIPE for them), so
// that a text editor saving past the limit, too, gets an error instead of its end. Nothing on
// Windows, which has neither signal.
void IgnoreWriteSignals();

} // namespace kelu
