import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from wine import new_prefix  # noqa: E402


@pytest.fixture
def wine():
    prefix = new_prefix()
    try:
        yield prefix
    finally:
        prefix.close()
        import shutil
        shutil.rmtree(prefix.dir, ignore_errors=True)
