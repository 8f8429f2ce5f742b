# The Debian packages each command needs; sourced by the scripts beside it.
# xdg-utils: where there is no notepad, xdg-mime names the desktop's text editor.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation fonts-comic-neue
                xdg-utils)
# pkg-config, libxcb1-dev: the start-up benchmarks wait on the X server itself. ripgrep: a
# yardstick of the search beside grep.
BENCH_PACKAGES=(pkg-config libxcb1-dev time ripgrep)
# clang with its libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable reports.
FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)
# The Windows program: the cross compilers, the host Qt's moc, rcc and uic (Qt for Windows is
# built from Debian's Qt source, which dpkg-source unpacks and patches).
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  qt6-base-dev qt6-base-dev-tools dpkg-dev)
# Its tests: GoogleTest's source, built for Windows; Wine with the fonts Windows programs
# expect, in a private X server.
WINDOWS_TEST_PACKAGES=("${WINDOWS_PACKAGES[@]}" googletest wine64 fonts-wine xvfb xauth)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev clang-format cpp
               "${WINDOWS_TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${BENCH_PACKAGES[@]}")
