"""Private Wine prefixes for end-to-end tests: one base prefix made once,
copied per test, its wineserver ended afterwards."""
import fcntl
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
BASE_PREFIX = ROOT / "build" / "wine" / "base-prefix"
# Named after the set-up below, so that a prefix made by an older one is made again.
READY = ".ready-2"


def wine_env(prefix):
    env = dict(os.environ)
    env.update(WINEPREFIX=str(prefix), WINEDEBUG="-all",
               WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=")
    env.pop("DISPLAY", None)
    return env


def ensure_base_prefix():
    if (BASE_PREFIX / READY).exists():
        return
    BASE_PREFIX.parent.mkdir(parents=True, exist_ok=True)
    with open(str(BASE_PREFIX) + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if (BASE_PREFIX / READY).exists():
            return
        shutil.rmtree(BASE_PREFIX, ignore_errors=True)
        env = wine_env(BASE_PREFIX)
        subprocess.run([WINE, "wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=300)
        # Windows, message boxes and FindWindow work without any X display.
        subprocess.run([WINE, "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Graphics", "/d", "null", "/f"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=120)
        # This Wine has no 32-bit side, so its 32-bit registry view lacks what
        # 64-bit Windows keeps there for 32-bit programs.
        subprocess.run([WINE, "reg", "add", r"HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion", "/v",
                        "ProgramFilesDir", "/d", r"C:\Program Files (x86)", "/f", "/reg:32"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=120)
        subprocess.run([WINESERVER, "-w"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        (BASE_PREFIX / READY).touch()


class Prefix:
    def __init__(self, directory):
        ensure_base_prefix()
        self.dir = pathlib.Path(directory)
        shutil.copytree(BASE_PREFIX, self.dir, symlinks=True, dirs_exist_ok=True)
        self.env = wine_env(self.dir)
        self.logs = self.dir / "logs"
        self.logs.mkdir(exist_ok=True)
        self._count = 0
        # Keep one session warm for the whole test.
        subprocess.run([WINESERVER, "-p"], env=self.env, timeout=60)

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)

    # -- paths ---------------------------------------------------------------
    def host(self, windows_path):
        """The host path of a C: path, matching existing components without regard to case."""
        assert windows_path[:3].upper() == "C:\\", windows_path
        path = self.dir / "drive_c"
        for part in [p for p in windows_path[3:].split("\\") if p]:
            match = None
            if path.is_dir():
                match = next((c for c in path.iterdir() if c.name.lower() == part.lower()), None)
            path = match if match is not None else path / part
        return path

    def put(self, windows_path, source):
        target = self.host(windows_path)
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source, target)
        return target

    # -- running -------------------------------------------------------------
    def _log(self, name):
        self._count += 1
        return self.logs / f"{self._count:03d}-{name}.txt"

    def run(self, *argv, timeout=300):
        """Runs a Windows program to its end; its exit code."""
        with open(self._log(pathlib.PureWindowsPath(argv[0]).name), "wb") as out:
            return subprocess.run([WINE, *argv], env=self.env, stdout=out, stderr=out, timeout=timeout).returncode

    def start(self, *argv):
        out = open(self._log(pathlib.PureWindowsPath(argv[0]).name), "wb")
        process = subprocess.Popen([WINE, *argv], env=self.env, stdout=out, stderr=out)
        out.close()
        return process

    def wait_for(self, host_path, timeout=60):
        deadline = time.time() + timeout
        while not pathlib.Path(host_path).exists():
            if time.time() > deadline:
                raise TimeoutError(f"{host_path} did not appear")
            time.sleep(0.05)

    # -- registry ------------------------------------------------------------
    def reg(self, *args):
        """Runs reg.exe; (exit code, output)."""
        log = self._log("reg")
        with open(log, "wb") as out:
            code = subprocess.run([WINE, "reg", *args], env=self.env, stdout=out, stderr=out, timeout=120).returncode
        return code, log.read_bytes().decode("utf-8", "replace")

    def reg_values(self, key, view32=True):
        """The values of a key as {name: data}; None when the key is missing."""
        args = ["query", key] + (["/reg:32"] if view32 else [])
        code, output = self.reg(*args)
        if code != 0:
            return None
        values = {}
        for line in output.splitlines():
            match = re.match(r"^ {4}(.*?) {4}(REG_\w+)(?: {4}(.*))?$", line.rstrip("\r"))
            if match:
                name = "" if match.group(1) == "(Default)" else match.group(1)
                values[name] = match.group(3) or ""
        return values

    def set_windows_version(self, version):
        code, _ = self.reg("add", r"HKCU\Software\Wine", "/v", "Version", "/d", version, "/f")
        assert code == 0


def new_prefix():
    return Prefix(tempfile.mkdtemp(prefix="pq-e2e-"))
