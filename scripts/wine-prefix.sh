# A Wine prefix of Kelulex's own in which to run the Windows program and its tests, made on
# first use. Sourced after scripts/xserver.sh: it exports WINEPREFIX and the Wine settings.
# Every window opens inside one virtual desktop as on a Windows screen: without one, Wine's
# windows have no frames, and each message box takes seconds to close.
export WINEPREFIX="${KELU_WINEPREFIX:-$(pwd)/build-windows/wine}"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.ready" ]; then
    echo "== making the Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
        >/dev/null 2>&1
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default \
        /d 1280x1000 /f >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    touch "$WINEPREFIX/.ready"
fi
# One server and one desktop for the whole run, started before the tests.
bash "$(dirname "${BASH_SOURCE[0]}")/wine-start.sh"
