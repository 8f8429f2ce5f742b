# The Debian packages each command needs; sourced by the scripts beside it.
# xdg-utils: where there is no notepad, xdg-mime names the desktop's text editor.
# pkg-config, libxcb1-dev: the start-up benchmarks wait on the X server itself.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-liberation fonts-comic-neue
                xdg-utils pkg-config libxcb1-dev)
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev clang-format xvfb xauth
               binutils-mingw-w64-x86-64 cpp g++-mingw-w64-x86-64-posix wine64)
