# The Debian packages each command needs; sourced by the scripts beside it.
# xdg-utils: where there is no notepad, xdg-mime names the desktop's text editor.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation fonts-comic-neue
                xdg-utils)
# pkg-config, libxcb1-dev: the start-up benchmarks wait on the X server itself. ripgrep: a
# yardstick of the search beside grep.
BENCH_PACKAGES=(pkg-config libxcb1-dev time ripgrep)
# clang with its libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable reports.
FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)
# The Windows cross compiler and Wine check the core as a Windows program.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev clang-format xvfb xauth
               binutils-mingw-w64-x86-64 cpp g++-mingw-w64-x86-64-posix wine64
               "${FUZZ_PACKAGES[@]}" "${BENCH_PACKAGES[@]}")
