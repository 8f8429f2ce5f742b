#!/usr/bin/env bash
# Builds Qt for Windows (static, 64-bit, MinGW-w64) from the source of Debian's own Qt, once,
# into a cache folder outside the clone, and prints that folder. The folder's name holds Qt's
# version and a digest of the options and of the cross compiler's version, so a changed recipe
# builds afresh.
# The build happens in a temporary folder; the result is moved into place only when whole, so
# an interrupted build is never taken for a finished one.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
source "$repo/scripts/packages.sh"

cache_root="${KELU_QT_CACHE:-/var/cache/kelulex}"
options=(-release -static -static-runtime -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype
    -qt-harfbuzz -no-feature-network -no-feature-sql -no-feature-printsupport
    -no-feature-concurrent -no-feature-xml
    # Debian's source has no src/3rdparty/wintab, which tablet events on Windows need.
    -no-feature-tabletevent
    # Qt 6.4 compiles its DirectWrite font database only with Direct2D; without both,
    # programs fail to link.
    -no-feature-direct2d -no-feature-directwrite3)

bash "$repo/scripts/deps.sh" "${WINDOWS_PACKAGES[@]}" >&2
version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
digest="$( (echo "$version"; printf '%s\n' "${options[@]}"
    x86_64-w64-mingw32-g++-posix --version | head -n 1) | sha256sum | cut -c1-12)"
prefix="$cache_root/qt-${version%%+*}-mingw64-static-$digest"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# apt-get source needs a deb-src entry beside Debian's deb entry: same URIs, suites and key.
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Qt's source is needed: add a deb-src entry for Debian's main archive and" \
            "run 'apt-get update' as root, or run this script as root." >&2
        exit 1
    fi
    echo "Adding Debian's source archive to apt (/etc/apt/sources.list.d/kelulex-src.sources)" >&2
    for sources in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
        [ -f "$sources" ] || continue
        if [ "${sources##*.}" = sources ]; then
            awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types: deb(\n| )/ && /\/debian\n/ {
                     sub(/Types: deb/, "Types: deb-src"); print }' "$sources"
        fi
    done >/etc/apt/sources.list.d/kelulex-src.sources
    if [ ! -s /etc/apt/sources.list.d/kelulex-src.sources ]; then
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
            >/etc/apt/sources.list.d/kelulex-src.list
        rm -f /etc/apt/sources.list.d/kelulex-src.sources
    fi
    apt-get update -qq >&2
fi

mkdir -p "$cache_root"
work="$(mktemp -d "$cache_root/.build-XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo "== building Qt ${version} for Windows in $work (once; cached in $prefix)" >&2
# dpkg-source applies Debian's own patches while it unpacks.
(cd "$work" && apt-get source -qq "qt6-base=$version" >&2)
source_dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
mkdir "$work/build"
(cd "$work/build" && "$source_dir/configure" -prefix "$work/install" \
    -xplatform win32-g++ -qt-host-path /usr "${options[@]}" -- \
    -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1) || {
    tail -n 40 "$work/configure.log" >&2
    exit 1
}
cmake --build "$work/build" --parallel >"$work/build.log" 2>&1 || {
    grep -m 20 -B 2 -A 8 -E 'error|FAILED' "$work/build.log" >&2
    exit 1
}
cmake --install "$work/build" >/dev/null
touch "$work/install/.complete"
rm -rf "$prefix"
mv "$work/install" "$prefix"
echo "== Qt for Windows built in $SECONDS s" >&2
echo "$prefix"
