"""The shipped installer is a 32-bit GUI program with the manifest, version
resource and protections an elevated installer needs, importing system DLLs only."""
import re
import subprocess

import pathlib

import pytest

BUILD = pathlib.Path(__file__).resolve().parents[2] / "build"


def built(preset, *parts):
    path = BUILD.joinpath(preset, *parts)
    if not path.exists():
        pytest.fail(f"{path} is not built; run scripts/build.sh first")
    return path

SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
    "ole32.dll", "comctl32.dll", "msvcrt.dll", "ntdll.dll", "comdlg32.dll", "oleaut32.dll",
}


def objdump(path):
    return subprocess.run(["i686-w64-mingw32-objdump", "-p", str(path)],
                          check=True, capture_output=True, text=True).stdout


def utf16(text):
    return text.encode("utf-16-le")


def test_pe32_gui_with_aslr_and_dep():
    headers = objdump(built("win32", "setup", "pqinst.exe"))
    assert "file format pei-i386" in headers
    assert re.search(r"^Magic\s+010b", headers, re.M), "PE32, not PE32+"
    assert re.search(r"^Subsystem\s+00000002", headers, re.M), "Windows GUI subsystem"
    flags = int(re.search(r"^DllCharacteristics\s+([0-9a-f]+)", headers, re.M).group(1), 16)
    assert flags & 0x0040, "DYNAMIC_BASE (ASLR)"
    assert flags & 0x0100, "NX_COMPAT (DEP)"


def test_imports_only_system_dlls():
    headers = objdump(built("win32", "setup", "pqinst.exe"))
    imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
    assert "kernel32.dll" in imported
    assert imported <= SYSTEM_DLLS, f"non-system imports: {imported - SYSTEM_DLLS}"


# Calls that Windows XP, or Windows 7 without its 2011 loader update, lacks and
# that our code or the compiler's runtime have reached for: importing any of
# them stops the installer from starting there at all.
NEWER_THAN_XP = {
    "SetDefaultDllDirectories", "AddDllDirectory", "RemoveDllDirectory", "GetTickCount64",
    "InitializeConditionVariable", "SleepConditionVariableCS", "WakeConditionVariable",
    "InitializeSRWLock", "AcquireSRWLockExclusive", "InitOnceExecuteOnce", "FlsAlloc",
    "GetFileInformationByHandleEx", "GetFinalPathNameByHandleW", "CreateSymbolicLinkW",
    "CompareStringEx", "LCMapStringEx", "GetLocaleInfoEx",
}


def test_starts_on_older_windows():
    headers = objdump(built("win32", "setup", "pqinst.exe"))
    functions = set(re.findall(r"^\s+[0-9a-f]+\s+\d+\s+(\w+)$", headers, re.M))
    assert "CreateProcessW" in functions, "the import table was read"
    assert not functions & NEWER_THAN_XP


def test_manifest_and_version_resource():
    image = built("win32", "setup", "pqinst.exe").read_bytes()
    manifest = image[image.index(b"<assembly"):image.index(b"</assembly>")]
    assert b'level="requireAdministrator"' in manifest
    assert b'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' in re.sub(rb"\s+", b" ", manifest)
    # supportedOS through Windows 10
    for guid in (b"e2011457-1546-43c5-a5fe-008deee3d3f0", b"35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                 b"4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", b"1f676c76-80e1-4239-95bb-83d0f6d0da78",
                 b"8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"):
        assert guid in manifest
    assert utf16("VS_VERSION_INFO") in image
    assert utf16("OriginalFilename") in image and utf16("pqinst.exe") in image
