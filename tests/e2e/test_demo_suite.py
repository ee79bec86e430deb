"""The demo suite's sample programs under Wine: the service program registers
and runs the suite service the way the installer drives it, and the login
library stores no clear-text password."""
import hashlib
import re
import time

import pytest

from packages import FIXTURES, PQPACK, STUB, WIN64, pqpack

DEMO = WIN64 / "sample" / "demo_suite"
SVC_CONTROL = str(FIXTURES / "svc_control.exe")
SERVICE = "varnoxleService"
SERVICE_KEY = r"HKLM\SYSTEM\CurrentControlSet\Services\varnoxleService"
# A folder with blanks: the registered image path must be quoted to name one program.
SUITE = r"C:\Program Files (x86)\varnoxle"
STOPPED, START_PENDING, STOP_PENDING, RUNNING = 1, 2, 3, 4


def install_service(wine, folder=SUITE, switches=()):
    wine.put(folder + r"\tlvsrv.exe", DEMO / "tlvsrv.exe")
    for name in switches:
        wine.host(folder + "\\" + name).write_bytes(b"")
    assert wine.run(folder + r"\tlvsrv.exe", "/install", "/silent") == 0


def state(wine):
    return wine.run(SVC_CONTROL, SERVICE, "state")


def wait_for_state(wine, wanted, timeout=30):
    deadline = time.time() + timeout
    while state(wine) != wanted and time.time() < deadline:
        time.sleep(0.2)
    return state(wine)


def control(wine, code):
    """0 when the service accepted the code, 1 when it was refused."""
    return wine.run(SVC_CONTROL, SERVICE, str(code))


def service_log(wine):
    log = wine.host(SUITE + r"\tlvsrv.log")
    return log.read_text(encoding="utf-8").splitlines() if log.exists() else []


def test_install_registers_an_auto_start_service_for_its_own_path_once(wine):
    install_service(wine)
    values = wine.reg_values(SERVICE_KEY, view32=False)
    assert values is not None
    assert values["ImagePath"] == f'"{SUITE}\\tlvsrv.exe"'
    assert int(values["Type"], 16) == 0x10  # own process
    assert int(values["Start"], 16) == 2  # automatic

    # Registering again from elsewhere leaves the existing service as it is.
    install_service(wine, folder=r"C:\elsewhere")
    assert wine.reg_values(SERVICE_KEY, view32=False)["ImagePath"] == f'"{SUITE}\\tlvsrv.exe"'


def test_service_takes_134_while_running_and_stops_on_135(wine):
    install_service(wine)
    assert wine.run("sc", "start", SERVICE) == 0
    assert wait_for_state(wine, RUNNING) == RUNNING

    assert control(wine, 134) == 0
    assert state(wine) == RUNNING
    assert control(wine, 135) == 0
    assert wait_for_state(wine, STOPPED) == STOPPED
    assert service_log(wine) == ["running", "134", "135", "stopped"]


def test_hang_start_switch_keeps_the_service_starting_and_deaf(wine):
    install_service(wine, switches=["tlvsrv.hang-start"])
    wine.run("sc", "start", SERVICE)
    assert wait_for_state(wine, START_PENDING) == START_PENDING
    time.sleep(2)
    assert state(wine) == START_PENDING
    assert control(wine, 134) == 1
    assert "134" not in service_log(wine)


def test_hang_stop_switch_keeps_the_service_stopping_after_135(wine):
    install_service(wine, switches=["tlvsrv.hang-stop"])
    assert wine.run("sc", "start", SERVICE) == 0
    assert wait_for_state(wine, RUNNING) == RUNNING
    assert control(wine, 135) == 0
    time.sleep(2)
    assert state(wine) == STOP_PENDING
    assert service_log(wine) == ["running", "135"]


def change_pass(wine, password):
    return wine.run(str(FIXTURES / "call_changepass.exe"), r"C:\suite\Tlvlogin.dll", password)


def test_changepass_stores_a_salted_hash_and_never_the_password(wine):
    wine.put(r"C:\suite\Tlvlogin.dll", DEMO / "Tlvlogin.dll")
    record_file = wine.host(r"C:\suite\guardian.pwd")
    password = "Open Sesame 42"

    assert change_pass(wine, password) == 0
    first = record_file.read_bytes()
    match = re.fullmatch(rb"pbkdf2-sha256:(\d+):([0-9a-f]{32}):([0-9a-f]{64})", first)
    assert match, first
    iterations, salt, digest = int(match.group(1)), bytes.fromhex(match.group(2).decode()), match.group(3).decode()
    assert iterations >= 100000
    assert hashlib.pbkdf2_hmac("sha256", password.encode("utf-16-le"), salt, iterations).hex() == digest
    for form in (password.encode("ascii"), password.encode("utf-16-le"), password.lower().encode("ascii")):
        assert form not in first

    # A fresh salt each time: the same password gives another record.
    assert change_pass(wine, password) == 0
    assert record_file.read_bytes() != first

    # An empty password is refused and the stored record stays.
    stored = record_file.read_bytes()
    assert change_pass(wine, "") == 1
    assert record_file.read_bytes() == stored


def test_manifest_packs_every_demo_file(tmp_path):
    if not PQPACK.exists():
        pytest.skip("pqpack is built by the native preset")
    manifest = DEMO / "manifest.txt"
    result = pqpack("build", "--stub", STUB, "--out", tmp_path / "setup.exe", "--manifest", manifest)
    assert result.returncode == 0, result.stderr
    listing = pqpack("list", tmp_path / "setup.exe").stdout
    entries = dict((m.group(2), int(m.group(1))) for m in re.finditer(r"^\s+\d+\s+(\d+)\s+\d+\s+\d+\s+(\S.*)$",
                                                                        listing, re.M))
    configuration = ["commend.ini", "Talvos.tdb", "Setup.ini", "sxdomain.dat", "talvoh.ini"]
    programs = ["tlvsrv.exe", "update.exe", "TalvoR.dll", "TalvoSvr.exe", "TlvSetu1.exe", "ssview.exe",
                "logview.exe", "uninst.exe", "Tlvlogin.dll", "help.chm", "tlvfs.sys", "tlvfs64.sys", "tlvwr64.sys",
                "tlvnokl.sys", "tlvnokl64.sys", "tlvps.sys", "tlvps64.sys"]
    expected = {f"$setupdir\\{name}": 4 for name in configuration}
    expected.update({f"$setupdir\\{name}": 0 for name in programs})
    expected.update({r"$qmrbrowserdir\qmrbrowser.exe": 0, r"$windows\tlvassist.exe": 0})
    assert {name: entries.get(name) for name in expected} == expected
