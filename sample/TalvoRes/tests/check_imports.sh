#!/bin/bash
# Fails when the DLL imports anything but system DLLs, or lacks a plainly named export.
set -euo pipefail
objdump="$1"
dll="$2"
dump="$("$objdump" -p "$dll")"
allowed='^(kernel32|user32|advapi32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\.dll$'
status=0
while read -r name; do
    lower="$(tr '[:upper:]' '[:lower:]' <<<"$name")"
    if [[ ! "$lower" =~ $allowed ]]; then
        echo "unexpected import: $name"
        status=1
    fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
for export in TalvoResInit TalvoResFree GetResImage GetResString GetResStrings; do
    if ! grep -Eq "^[[:space:]]*\[[[:space:]]*[0-9]+\] $export\$" <<<"$dump"; then
        echo "missing plain export: $export"
        status=1
    fi
done
[ $status -eq 0 ] && echo "imports and exports as required"
exit $status
