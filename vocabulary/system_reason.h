#pragma once

#include <string>
#include <system_error>

namespace kelu {

// The failure of a file operation that found a device, a pipe or a socket where only a regular
// file will do; no errno value says that.
inline constexpr int kNotARegularFile = -1;

// The system's words for an errno value, or for kNotARegularFile, as shown to the user ("Is a
// directory").
inline std::string SystemReason(int error)
{
    if (error == kNotARegularFile)
        return "Not a regular file";
    return std::generic_category().message(error);
}

} // namespace kelu
