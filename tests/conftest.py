import os
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / "build"


@pytest.fixture(scope="session")
def root():
    return ROOT


@pytest.fixture(scope="session")
def build_dir():
    return BUILD


def built(preset, *parts):
    path = BUILD.joinpath(preset, *parts)
    if not path.exists():
        pytest.fail(f"{path} is not built; run scripts/build.sh first")
    return path
