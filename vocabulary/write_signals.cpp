/*
 * Sets SIGXFSZ and SIGPIPE to ignored for the whole process; on Windows the function body is
 * empty.
 */
#include "write_signals.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace kelu {

void IgnoreWriteSignals()
{
#ifndef _WIN32
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace kelu
