#pragma once

#include <string>
#include <system_error>

namespace kelu {

// The system's words for an errno value, as shown to the user ("Is a directory").
inline std::string SystemReason(int error)
{
    return std::generic_category().message(error);
}

} // namespace kelu
