"""A vendor signs the finished installer; the signature then follows the
trailer. Signed installers must still verify and still install, also when
the certificate table is longer than the trailer search reaches."""
import struct
import subprocess

import pytest

from packages import PQPACK, build_installer

SETUP = r"C:\setup\setup.exe"


def run(*args, cwd):
    subprocess.run([str(a) for a in args], cwd=cwd, check=True, capture_output=True)


def throwaway_certificates(folder, extra):
    """A signing certificate and key, and `extra` further certificates to make the table long."""
    subject = "/CN=pqinst test signer"
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out", "cert.pem",
        "-days", "2", "-subj", subject, cwd=folder)
    chain = b""
    for index in range(extra):
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f"x{index}.key", "-out",
            f"x{index}.pem", "-days", "2", "-subj", f"/CN=pqinst test chain {index}", cwd=folder)
        chain += (folder / f"x{index}.pem").read_bytes()
    (folder / "chain.pem").write_bytes(chain)


def certificate_table(path):
    data = path.read_bytes()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    optional = header + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    return struct.unpack_from("<II", data, directories + 4 * 8)


@pytest.mark.parametrize("extra_certificates", [0, 16])
def test_signed_installer_verifies_and_installs(wine, tmp_path, extra_certificates):
    installer = build_installer(tmp_path / "setup.exe", [(r"$setupdir\a.txt", b"signed payload", 0)])
    throwaway_certificates(tmp_path, extra_certificates)
    sign = ["osslsigncode", "sign", "-certs", "cert.pem", "-key", "key.pem", "-n", "pqinst test",
            "-in", "setup.exe", "-out", "signed.exe"]
    if extra_certificates:
        sign[2:2] = ["-ac", "chain.pem"]
    run(*sign, cwd=tmp_path)
    signed = tmp_path / "signed.exe"
    offset, size = certificate_table(signed)
    assert offset + size == signed.stat().st_size
    assert offset >= installer.stat().st_size
    if extra_certificates:
        assert size > 10000, "the table must reach past the trailer search"
    else:
        # The signature itself is sound for a tool we did not write.
        run("osslsigncode", "verify", "-CAfile", "cert.pem", "-in", "signed.exe", cwd=tmp_path)

    assert subprocess.run([str(PQPACK), "verify", str(signed)], capture_output=True).returncode == 0
    wine.put(SETUP, signed)
    assert wine.run(SETUP, "-s", r"pathC:\dest") == 0
    assert wine.host(r"C:\dest\a.txt").read_bytes() == b"signed payload"
