# The Debian packages each command needs; sourced by the scripts beside it.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation fonts-comic-neue)
# clang with its libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable reports.
FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev clang-format xvfb xauth
               binutils-mingw-w64-x86-64 cpp "${FUZZ_PACKAGES[@]}")
