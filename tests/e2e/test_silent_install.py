"""A packaged installer run silently, as administrators deploy it, and as the
restart continuation: what it writes, where, and how it ends."""
import time

from packages import FIXTURES, STUB, build_installer, sample_library
from suite import PRODUCT, SETUP, recorded, replace_tools, wait_recorded

DEST = r"C:\dest"


def place_installer(wine, tmp_path, entries, **kwargs):
    installer = build_installer(tmp_path / "setup.exe", entries, **kwargs)
    wine.put(SETUP, installer)
    replace_tools(wine, ["cacls.exe"])
    return installer


def run_expecting_error_box(wine, *args):
    """Runs the installer, answers its error box; (exit code, box text)."""
    text_file = wine.host(r"C:\box.txt")
    driver = wine.start(str(FIXTURES / "box_driver.exe"), "Application Error", r"C:\box.txt", "1", "60000")
    code = wine.run(SETUP, *args)
    driver.wait(timeout=60)
    return code, text_file.read_text(encoding="utf-8") if text_file.exists() else ""


SAMPLE_FILES = [
    (r"$setupdir\bin\server.exe", b"MZ server", 0),
    (r"$setupdir\data\settings.ini", b"[settings]\r\n", 0),
    (r"$setupdir\empty.dat", b"", 0),
    (r"$qmrbrowserdir\qmrbrowser.exe", b"MZ browser", 0),
    (r"$windows\tlvassist.exe", b"MZ assist", 0),
]


def test_silent_install_writes_every_file(wine, tmp_path):
    place_installer(wine, tmp_path, SAMPLE_FILES, license_text=b"License text",
                    library=sample_library(tmp_path))
    assert wine.run(SETUP, "-s", "path" + DEST) == 0

    assert wine.host(DEST + r"\bin\server.exe").read_bytes() == b"MZ server"
    assert wine.host(DEST + r"\data\settings.ini").read_bytes() == b"[settings]\r\n"
    assert wine.host(DEST + r"\empty.dat").read_bytes() == b""
    assert wine.host(r"C:\windows\tlvassist.exe").read_bytes() == b"MZ assist"
    # The browser folder comes from the library: $pf\qmrbrowser in the 32-bit view.
    assert wine.host(r"C:\Program Files (x86)\qmrbrowser\qmrbrowser.exe").read_bytes() == b"MZ browser"
    assert not wine.host(DEST + r"\license").exists()
    # The copy the restart continuation runs, and the files kept in the work folder.
    temp = r"C:\windows\temp"
    assert wine.host(temp + r"\pqinst.exe").read_bytes() == wine.host(SETUP).read_bytes()
    assert wine.host(temp + r"\Talvores.dll").exists()
    assert wine.host(temp + r"\pqinst.tmp").stat().st_size > 46810

    # Everyone may change data files; executable code gets no grant.
    granted = [c for c in wait_recorded(wine, "cacls", 4) if DEST in c]
    assert sorted(granted) == sorted([
        rf'cacls.exe "{DEST}\data\settings.ini" /g "Everyone":c /e',
        rf'cacls.exe "{DEST}\empty.dat" /g "Everyone":c /e',
    ])


def test_default_folder_comes_from_the_library(wine, tmp_path):
    place_installer(wine, tmp_path, [(r"$setupdir\a.txt", b"a", 0)], library=sample_library(tmp_path))
    assert wine.run(SETUP, "-S") == 0
    assert wine.host(r"C:\Program Files (x86)\varnoxle\a.txt").read_bytes() == b"a"


def test_keep_existing_and_read_only_files(wine, tmp_path):
    place_installer(wine, tmp_path, [(r"$setupdir\keep.ini", b"new", 4), (r"$setupdir\replace.ini", b"new", 0),
                                     (r"$setupdir\three.ini", b"new", 3)])
    for name in ("keep.ini", "replace.ini", "three.ini"):
        path = wine.put(DEST + "\\" + name, __file__)
        path.write_bytes(b"old")
    assert wine.run("attrib", "+r", DEST + r"\replace.ini") == 0
    assert wine.run(SETUP, "-s", "path" + DEST) == 0
    assert wine.host(DEST + r"\keep.ini").read_bytes() == b"old"
    assert wine.host(DEST + r"\replace.ini").read_bytes() == b"new"
    assert wine.host(DEST + r"\three.ini").read_bytes() == b"new"
    granted = wait_recorded(wine, "cacls", 2)
    assert not any("keep.ini" in line for line in granted)


def test_locked_file_is_left_for_the_restart(wine, tmp_path):
    place_installer(wine, tmp_path, [(r"$setupdir\locked.dat", b"new", 0), (r"$setupdir\free.dat", b"new", 0)])
    locked = wine.put(DEST + r"\locked.dat", __file__)
    locked.write_bytes(b"old")
    holder = wine.start(str(FIXTURES / "file_holder.exe"), DEST + r"\locked.dat")
    wine.wait_for(wine.host(DEST + r"\locked.dat.held"))
    try:
        assert wine.run(SETUP, "-s", "path" + DEST) == 0
        assert locked.read_bytes() == b"old"
        assert wine.host(DEST + r"\free.dat").read_bytes() == b"new"
    finally:
        wine.host(DEST).joinpath("locked.dat.release").touch()
        holder.wait(timeout=60)


def test_upgrade_writes_files_and_leaves_the_marker(wine, tmp_path):
    place_installer(wine, tmp_path, [(r"$setupdir\a.txt", b"a", 0)], library=sample_library(tmp_path))
    existing = r"C:\Existing Suite"
    wine.host(existing).mkdir(parents=True)
    code, _ = wine.reg("add", r"HKLM\SOFTWARE\varnoxle", "/v", PRODUCT, "/d", existing + "\\",
                       "/f", "/reg:32")
    assert code == 0
    # "path" is ignored when an installation exists.
    assert wine.run(SETUP, "-s", "path" + DEST) == 0
    assert wine.host(existing + r"\a.txt").read_bytes() == b"a"
    assert wine.host(existing + r"\reboot").exists()
    assert not wine.host(DEST).exists()


def test_restart_continuation_without_server(wine, tmp_path):
    place_installer(wine, tmp_path, [(r"$setupdir\a.txt", b"a", 0)])
    wine.host(DEST).mkdir(parents=True)
    wine.host(DEST + r"\reboot").write_bytes(b"")
    assert wine.run(SETUP, "-reboot", DEST) == 2
    assert wine.host(DEST + r"\a.txt").read_bytes() == b"a"
    assert not wine.host(DEST + r"\reboot").exists()


def test_restart_continuation_asks_the_server_to_quit(wine, tmp_path):
    place_installer(wine, tmp_path, [(r"$setupdir\a.txt", b"a", 0)])
    wine.put(r"C:\suite\server.exe", FIXTURES / "fake_server.exe")
    server = wine.start(r"C:\suite\server.exe")
    wine.wait_for(wine.host(r"C:\suite\server.ready"))
    assert wine.run(SETUP, "-reboot", DEST) == 2
    server.wait(timeout=30)
    assert wine.host(r"C:\suite\server.quit").exists()
    assert wine.host(DEST + r"\a.txt").read_bytes() == b"a"


def test_missing_magic_ends_quietly(wine, tmp_path):
    wine.put(SETUP, STUB)
    assert wine.run(SETUP, "-s", "path" + DEST) == 0
    assert not wine.host(DEST).exists()
    assert not wine.host(r"C:\windows\temp\pqinst.tmp").exists()


def test_damaged_payload_is_an_error(wine, tmp_path):
    installer = build_installer(tmp_path / "setup.exe", [(r"$setupdir\a.txt", b"a" * 100000, 0)])
    data = bytearray(installer.read_bytes())
    payload_start = STUB.stat().st_size
    data[payload_start + 13] = 0xFF  # the range coder's first byte must be zero
    installer.write_bytes(bytes(data))
    wine.put(SETUP, installer)
    code, text = run_expecting_error_box(wine, "-s", "path" + DEST)
    assert code == 1
    assert "damaged" in text
    assert not wine.host(DEST + r"\a.txt").exists()
    assert wine.host(r"C:\windows\temp\pqinst.tmp").stat().st_size == 0


def test_second_instance_ends_at_once(wine, tmp_path):
    # The first installer waits on its error box, holding the mutex.
    installer = build_installer(tmp_path / "setup.exe", [(r"$setupdir\a.txt", b"a", 0)])
    data = bytearray(installer.read_bytes())
    data[STUB.stat().st_size + 13] = 0xFF
    wine.put(SETUP, tmp_path / "setup.exe").write_bytes(bytes(data))
    first = wine.start(SETUP, "-s", "path" + DEST)
    deadline = time.time() + 30
    while not wine.host(r"C:\windows\temp\pqinst.tmp").exists() and time.time() < deadline:
        time.sleep(0.1)
    time.sleep(1)
    started = time.time()
    assert wine.run(SETUP, "-s", "path" + DEST) == 0
    assert time.time() - started < 30, "the second installer must not wait for the first"
    assert wine.run(str(FIXTURES / "box_driver.exe"), "Application Error", r"C:\box.txt") == 0
    assert first.wait(timeout=60) == 1


def test_long_path_value_is_cut(wine, tmp_path):
    place_installer(wine, tmp_path, [(r"$setupdir\a.txt", b"a", 0)])
    folder = "C:\\" + "d" * 252 + "XYZ"  # 258 characters: the last three are cut
    assert wine.run(SETUP, "-s", "path" + folder) == 0
    assert wine.host(folder[:255] + r"\a.txt").read_bytes() == b"a"


def test_no_library_runs_with_empty_texts(wine, tmp_path):
    place_installer(wine, tmp_path, [(r"$setupdir\a.txt", b"a", 0)])
    assert wine.run(SETUP, "-s", "path" + DEST) == 0
    assert wine.host(DEST + r"\a.txt").read_bytes() == b"a"


def test_planted_libraries_and_tools_are_never_loaded(wine, tmp_path):
    # Beside the installer (a download folder) and in the shared temp folder,
    # from where the restart continuation runs.
    place_installer(wine, tmp_path, [(r"$setupdir\a.txt", b"a", 0)])
    planted = (r"C:\setup", r"C:\windows\temp")
    wine.put(r"C:\setup\TalvoRes.dll", FIXTURES / "planted.dll")
    wine.put(r"C:\windows\temp\Talvores.dll", FIXTURES / "planted.dll")
    for folder in planted:
        wine.put(folder + r"\cacls.exe", FIXTURES / "recorder.exe")
    assert wine.run(SETUP, "-s", "path" + DEST) == 0
    assert wine.host(DEST + r"\a.txt").exists()
    wine.host(DEST + r"\reboot").write_bytes(b"")
    assert wine.run(r"C:\windows\temp\pqinst.exe", "-reboot", DEST) == 2
    assert not wine.host(r"C:\planted-loaded.txt").exists()
    # Both runs granted a.txt through the system's tool, never a planted one.
    # Each run also grants the two picture files.
    granted = [c for c in wait_recorded(wine, "cacls", 6) if DEST in c]
    assert granted == [rf'cacls.exe "{DEST}\a.txt" /g "Everyone":c /e'] * 2
    assert all(recorded(wine, folder) == [] for folder in planted)
