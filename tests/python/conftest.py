# SPDX-License-Identifier: GPL-3.0-or-later
"""What the module's tests share."""

import os
import pathlib

import pytest


@pytest.fixture(scope="session")
def data():
    """The folder of the published measurement files, read where they are shared. A test that
    needs them and does not find them fails at once, saying where it looked, in one sentence."""
    folder = pathlib.Path(os.environ["SCV_CV_DATA"])
    if not folder.is_dir():
        pytest.fail(f"the shared measurement files are not at {folder}; set SCV_CV_DATA to "
                    "their folder and configure again", pytrace=False)
    return folder
