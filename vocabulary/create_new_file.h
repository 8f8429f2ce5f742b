// Creating a file that must not exist yet.
#pragma once

#include <cstdio>

namespace kelu {

// Creates path for binary writing and opens it, failing with errno EEXIST when anything of that
// name exists, a dangling link included. The C library's "x" mode would do, but the older
// Windows runtime ignores it and empties the existing file instead.
std::FILE *CreateNewFile(const char *path);

} // namespace kelu
