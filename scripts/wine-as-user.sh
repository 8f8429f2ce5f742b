#!/usr/bin/env bash
# Runs a Windows program under Wine as the unprivileged user nobody, with a Wine prefix of its
# own (made on first use beside the caller's): Wine keeps Windows' read-only attribute as the
# file's write permission, which root does not need, so only a user's program meets it. As
# another user than root this is scripts/wine-run.sh as it is.
#   wine-as-user.sh [--qttest] PROGRAM.exe [ARG ...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "$(id -u)" -ne 0 ]; then
    exec "$here/wine-run.sh" "$@"
fi
user=nobody
home="${WINEPREFIX:?}-$user"
as_user() {
    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
        env HOME="$home" WINEPREFIX="$home/prefix" "$@"
}
if [ ! -f "$home/prefix/.ready" ]; then
    rm -rf "$home"
    mkdir -p "$home/prefix"
    chown -R "$user" "$home"
    as_user /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 </dev/null
    as_user /usr/lib/wine/wineserver -w
    as_user touch "$home/prefix/.ready"
fi
as_user /usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null
as_user "$here/wine-run.sh" "$@"
status=$?
as_user /usr/lib/wine/wineserver -k 2>/dev/null
exit $status
