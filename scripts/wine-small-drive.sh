#!/usr/bin/env bash
# Runs a Windows program under Wine with a drive S: of 64 KiB, a small file system mounted in a
# mount namespace of this run alone, so that nothing of it outlives the run or shows outside it,
# and tells the program by KELU_SMALL_DRIVE. Needs root, as the Linux tests with a small disk
# do; without it the program runs with no small drive and skips those tests.
#   wine-small-drive.sh PROGRAM.exe [ARG ...]
# Wine's server opens files for its programs, so it has to run in the namespace too: the
# prefix's server is stopped first (ctest runs this test on its own) and the one started here
# is stopped at the end, and one outside started again, with its desktop.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
    exec "$here/wine-run.sh" "$@"
fi
/usr/lib/wine/wineserver -k 2>/dev/null
/usr/lib/wine/wineserver -w
mountpoint="$(mktemp -d)"
trap 'rmdir "$mountpoint"' EXIT
drive="$WINEPREFIX/dosdevices/s:"
rm -f "$drive"
ln -s "$mountpoint" "$drive"
unshare -m bash -c '
    mount --make-rprivate / && mount -t tmpfs -o size=64k kelu-small-drive "$1" || exit 1
    shift
    # The server started here lives only as long as this run; it keeps no output of ours open.
    /usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null
    KELU_SMALL_DRIVE="S:\\" "$0" "$@"
    status=$?
    /usr/lib/wine/wineserver -k 2>/dev/null
    /usr/lib/wine/wineserver -w
    exit $status' "$here/wine-run.sh" "$mountpoint" "$@"
status=$?
rm -f "$drive"
# The server and the desktop for the rest of the run, as scripts/wine-prefix.sh left them.
"$here/wine-start.sh"
exit $status
