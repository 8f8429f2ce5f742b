#!/usr/bin/env bash
# Starts the Wine server and the virtual desktop of the prefix that WINEPREFIX names, to last
# until the server is stopped. Programs that start together while no server runs can wait on
# each other for good, and a server or desktop that a test's program starts on the side keeps
# that test's output open, and the test running, until it ends: so both are started here, apart
# from any test, with no output of anyone's.
/usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null
/usr/lib/wine/wine64 explorer.exe /desktop=Default,1280x1000 >/dev/null 2>&1 </dev/null &
/usr/lib/wine/wine64 cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
