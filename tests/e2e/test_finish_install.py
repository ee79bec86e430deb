"""The finishing sequence, seen where its effects land: result file, services
and drivers in the Service Control Manager, registry, shortcuts, and the
commands started; and the restart hand-over across a Wine restart."""
import time

import pytest

from packages import FIXTURES, build_installer, sample_library
from suite import (BROWSER_DIR, DESKTOP_DIR, GROUP_DIR, PRODUCT, RESULT, SETUP, SETUP_DIR, demo_installer, place,
                   read_link, recorded, sample_texts, service, service_state, wait_recorded)

DRIVERS = ("tlvFS", "tlvwr", "tlvNokl", "tlvPS")


@pytest.mark.parametrize("version, drivers, icacls, firewall", [
    ("winxp", ("tlvFS", "tlvwr"), False, "netsh firewall set portopening TCP 10881 TlvWebPort ENABLE ALL"),
    ("win7", DRIVERS, True,
     'netsh advfirewall firewall add rule name="TlvWebPort" protocol=TCP dir=in localport=10881 action=allow'),
    ("win10", DRIVERS, False,
     'netsh advfirewall firewall add rule name="TlvWebPort" protocol=TCP dir=in localport=10881 action=allow'),
])
def test_registration_by_windows_version(wine, tmp_path, version, drivers, icacls, firewall):
    place(wine, demo_installer(tmp_path))
    wine.set_windows_version(version)
    assert wine.run(SETUP, "-s", "-f2" + RESULT) == 0
    assert wine.host(RESULT).read_bytes() == b"[ResponseResult]\r\nResultCode=0\r\n"

    for name in DRIVERS:
        config = service(wine, name)
        if name in drivers:
            assert config["ImagePath"] == rf"{SETUP_DIR}\{name.lower()}64.sys"
            assert config["Type"] == "0x1" and config["Start"] == "0x2" and config["Group"] == "System Reserved"
        else:
            assert config is None, name
    assert service_state(wine, "varnoxleService") == 4
    assert wine.host(SETUP_DIR + r"\tlvsrv.log").read_text().split() == ["running", "134"]
    for mode in ("Minimal", "Network"):
        key = rf"HKLM\SYSTEM\CurrentControlSet\Control\SafeBoot\{mode}\varnoxleService"
        assert wine.reg_values(key, view32=False) == {"": "Service"}

    commands = wait_recorded(wine, "Icacls", 5 if icacls else 0)
    assert [c for c in commands if c.startswith("netsh")] == [firewall]
    low = [c for c in commands if c.startswith("Icacls")]
    assert len(low) == (5 if icacls else 0)
    if icacls:
        # Started without waiting, so they may log in any order.
        assert rf'Icacls.exe "{SETUP_DIR}\commend.ini" /SetIntegrityLevel Level:L' in low
    # The configuration command ran, in the setup folder's program.
    assert wine.host(SETUP_DIR + r"\update.log").read_text(encoding="utf-8").strip().endswith("-C")


def test_product_keys_browser_and_shortcuts(wine, tmp_path):
    place(wine, demo_installer(tmp_path))
    existing = wine.host(GROUP_DIR + r"\Help.lnk")
    existing.parent.mkdir(parents=True)
    existing.write_bytes(b"not a link")
    assert wine.run(SETUP, "-s") == 0

    assert wine.reg_values(r"HKLM\SOFTWARE\varnoxle") == {PRODUCT: SETUP_DIR}
    assert wine.reg_values(rf"HKLM\SOFTWARE\varnoxle\{PRODUCT}")["puid"].startswith("{")
    assert wine.reg_values(r"HKLM\SOFTWARE\TalvoEye") == {}
    assert wine.reg_values(rf"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\uninstall\{PRODUCT}") is None
    assert wine.reg_values(r"HKCR\QMRHTML\shell\open\command") == {"": rf'"{BROWSER_DIR}\qmrbrowser.exe" -- "%1"'}
    capabilities = r"HKLM\SOFTWARE\Clients\StartMenuInternet\qmrbrowser\Capabilities"
    assert set(wine.reg_values(capabilities + r"\FileAssociations")) == {
        ".htm", ".html", ".pdf", ".shtml", ".svg", ".xht", ".xhtml", ".webp"}
    assert wine.reg_values(capabilities + r"\URLAssociations") == {"http": "QMRHTML", "https": "QMRHTML"}
    assert wine.reg_values(r"HKLM\SOFTWARE\RegisteredApplications")["qmrbrowser"] == \
        r"Software\Clients\StartMenuInternet\qmrbrowser\Capabilities"
    assert wine.host(SETUP_DIR + r"\TalvoR.log").read_text().split() == ["loaded", "unloaded"]

    links = sorted(p.name for p in wine.host(GROUP_DIR).glob("*.lnk"))
    assert len(links) == 6 and f"{PRODUCT}.lnk" in links
    assert existing.read_bytes() == b"not a link", "an existing shortcut is never replaced"
    main = read_link(wine, rf"{GROUP_DIR}\{PRODUCT}.lnk")
    assert main["target"].lower().endswith("tlvassist.exe")
    assert (main["arguments"], main["index"], main["folder"]) == ("6", 6, "")
    browser = read_link(wine, DESKTOP_DIR + r"\Varnoxle Safe Browser.lnk")
    assert browser["target"] == BROWSER_DIR + r"\qmrbrowser.exe"
    assert (browser["arguments"], browser["index"], browser["folder"]) == ("", 0, BROWSER_DIR + "\\")


def test_shortcut_section_without_assist_line(wine, tmp_path):
    texts = sample_texts(replace=[("assist=tlvassist.exe", None)])
    place(wine, demo_installer(tmp_path, texts=texts))
    assert wine.run(SETUP, "-s") == 0
    assert list(wine.host(GROUP_DIR).glob("*.lnk")) == []
    assert wine.host(DESKTOP_DIR + r"\Varnoxle Safe Browser.lnk").exists()


def test_uninstall_entry_for_the_edition_that_asks_for_it(wine, tmp_path):
    texts = sample_texts(replace=[("school=1", "school=2")])
    place(wine, build_installer(tmp_path / "setup.exe", [(r"$setupdir\a.ini", b"a", 0)],
                                library=sample_library(tmp_path, texts=texts)))
    wine.host(r"C:\Folder With Blanks").mkdir()
    assert wine.run(SETUP, "-s", r"pathC:\Folder With Blanks") == 0
    entry = wine.reg_values(rf"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\uninstall\{PRODUCT}")
    assert entry["DisplayName"] == PRODUCT
    assert entry["UninstallString"] == r'"C:\Folder With Blanks\uninst.exe"'
    assert entry["Contact"] == entry["Publisher"] != ""
    assert entry["UrlInfoAbout"].startswith("http")


def test_result_file_in_a_missing_folder_stops_everything(wine, tmp_path):
    place(wine, demo_installer(tmp_path))
    driver = wine.start(str(FIXTURES / "box_driver.exe"), "Application Error", r"C:\box.txt")
    assert wine.run(SETUP, "-s", r"-f2C:\missing\result.ini") == 1
    driver.wait(timeout=60)
    assert wine.host(r"C:\box.txt").exists()
    assert wine.reg_values(r"HKLM\SOFTWARE\varnoxle") is None
    assert service(wine, "tlvFS") is None
    assert recorded(wine) == [c for c in recorded(wine) if c.startswith("cacls")], "no registration ran"


def test_missing_service_program(wine, tmp_path):
    place(wine, demo_installer(tmp_path, drop=("tlvsrv.exe",)))
    assert wine.run(SETUP, "-s") == 0
    assert service(wine, "varnoxleService") is None
    assert wine.reg_values(r"HKLM\SYSTEM\CurrentControlSet\Control\SafeBoot\Minimal\varnoxleService",
                           view32=False) is None
    assert service(wine, "tlvFS") is not None, "the sequence goes on to the drivers"


def test_a_service_that_never_starts_does_not_hang_the_installer(wine, tmp_path):
    place(wine, demo_installer(tmp_path))
    wine.host(SETUP_DIR).mkdir(parents=True)
    wine.host(SETUP_DIR + r"\tlvsrv.hang-start").touch()
    started = time.time()
    assert wine.run(SETUP, "-s", timeout=180) == 0
    assert time.time() - started < 150
    assert "134" not in wine.host(SETUP_DIR + r"\tlvsrv.log").read_text().split()
    assert service(wine, "tlvFS") is not None


def install_then_lock(wine, tmp_path, locked_name):
    """A first, complete installation; then one installed file held open with old content."""
    place(wine, demo_installer(tmp_path))
    assert wine.run(SETUP, "-s") == 0
    assert service_state(wine, "varnoxleService") == 4
    locked = wine.host(SETUP_DIR + "\\" + locked_name)
    fresh = locked.read_bytes()
    locked.write_bytes(b"old")
    holder = wine.start(str(FIXTURES / "file_holder.exe"), SETUP_DIR + "\\" + locked_name)
    wine.wait_for(wine.host(SETUP_DIR + "\\" + locked_name + ".held"))
    return locked, fresh, holder


def test_restart_hand_over(wine, tmp_path):
    locked, fresh, holder = install_then_lock(wine, tmp_path, "help.chm")
    try:
        # The second run is an upgrade, with a file held by the suite.
        assert wine.run(SETUP, "-s", "-f2" + RESULT) == 0
        assert wine.host(RESULT).read_bytes() == b"[ResponseResult]\r\nResultCode=-1\r\n"
        assert locked.read_bytes() == b"old"
        assert service(wine, "varnoxleService") is None
        for name in DRIVERS:
            assert service(wine, name) is None, name
        assert wine.reg_values(r"HKLM\SYSTEM\CurrentControlSet\Control\SafeBoot\Network\varnoxleService",
                               view32=False) is None
        run_once = wine.reg_values(r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce")
        assert run_once == {"pqinst": rf'"C:\windows\temp\pqinst.exe" -reboot "{SETUP_DIR}"'}
        assert wine.host(SETUP_DIR + r"\reboot").exists()
    finally:
        wine.host(SETUP_DIR + r"\help.chm.release").touch()
        holder.wait(timeout=60)

    # Wine's restart runs the RunOnce entries and waits for them.
    assert wine.run("wineboot", "-r", timeout=300) == 0
    assert locked.read_bytes() == fresh
    assert wine.reg_values(r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce") in (None, {})
    assert not wine.host(SETUP_DIR + r"\reboot").exists()
    assert service_state(wine, "varnoxleService") == 4
    assert service(wine, "tlvPS") is not None
    assert wine.host(SETUP_DIR + r"\tlvsrv.log").read_text().split().count("134") == 2


def test_a_service_that_never_stops_does_not_hang_the_restart_branch(wine, tmp_path):
    place(wine, demo_installer(tmp_path))
    assert wine.run(SETUP, "-s") == 0
    wine.host(SETUP_DIR + r"\tlvsrv.hang-stop").touch()
    started = time.time()
    assert wine.run(SETUP, "-s", "-f2" + RESULT, timeout=300) == 0  # an upgrade: restart branch
    assert 55 < time.time() - started < 150
    assert wine.host(RESULT).read_bytes().endswith(b"ResultCode=-1\r\n")
    assert service(wine, "varnoxleService") is not None, "a service that did not stop is not deleted"
    assert wine.reg_values(r"HKLM\SYSTEM\CurrentControlSet\Control\SafeBoot\Minimal\varnoxleService",
                           view32=False) is None
    assert "pqinst" in wine.reg_values(r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce")
