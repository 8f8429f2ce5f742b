#!/usr/bin/env bash
# Runs a Windows program under Wine with its arguments and exits with its exit code: the
# emulator through which CMake and ctest run the programs of a Windows build. The Wine prefix
# and the X server are the caller's (scripts/wine-prefix.sh).
#
#   wine-run.sh PROGRAM.exe [ARG ...]
#   wine-run.sh --qttest PROGRAM.exe [ARG ...]
#
# With --qttest the program is a Qt Test program: under Wine it writes nothing to standard
# output, so its log goes to a file that is printed once it ends.
set -uo pipefail
wine=/usr/lib/wine/wine64
if [ "${1:-}" != --qttest ]; then
    exec "$wine" "$@"
fi
shift
program="$1"
shift
log="$(mktemp --suffix=.txt)"
trap 'rm -f "$log"' EXIT
"$wine" "$program" "$@" -o "Z:${log//\//\\},txt"
status=$?
cat "$log"
exit "$status"
