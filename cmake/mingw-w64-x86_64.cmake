# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the -posix compilers, whose
# threads Qt needs). Headers, libraries and packages come only from the target's own roots:
# MinGW's, and Qt for Windows when KELU_WINDOWS_QT names it; programs (moc, rcc, uic) come from
# the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(KELU_WINDOWS_QT)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${KELU_WINDOWS_QT})
    # moc, rcc and uic of the build machine's Qt of the same version.
    set(QT_HOST_PATH /usr CACHE PATH "")
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
