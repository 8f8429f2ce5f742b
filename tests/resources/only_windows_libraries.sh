#!/bin/sh
# Fails when the program file PROGRAM.exe imports a library that Windows does not ship (the
# compiler's runtime, a Qt DLL): kelu.exe must run as one file copied anywhere.
#   only_windows_libraries.sh OBJDUMP PROGRAM.exe
set -eu
imports=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "$imports"
[ -n "$imports" ] || { echo "no imports found" >&2; exit 1; }
windows='kernel32|user32|gdi32|shell32|ole32|oleaut32|advapi32|comdlg32|comctl32|imm32|winmm|ws2_32|uxtheme|dwmapi|version|shlwapi|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|setupapi|netapi32|userenv|wtsapi32|mpr|d3d9|d3d11|d3d12|dxgi|dwrite|d2d1|authz|crypt32|bcrypt|secur32|winspool\.drv|rpcrt4|usp10|msimg32|oleacc|dnsapi|iphlpapi|ntdll|opengl32|cfgmgr32|shcore|dbghelp|psapi'
foreign=$(echo "$imports" | grep -v -x -E "($windows)(\.dll)?" || true)
if [ -n "$foreign" ]; then
    echo "imports libraries that Windows does not ship: $foreign" >&2
    exit 1
fi
