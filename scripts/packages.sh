# The Debian packages each command needs; sourced by the scripts beside it.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation fonts-comic-neue)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev clang-format xvfb xauth
               binutils-mingw-w64-x86-64 cpp time)
