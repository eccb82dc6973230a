# SPDX-License-Identifier: GPL-3.0-or-later
"""The manual's examples run as they are written, one after another in one namespace."""

import pathlib
import re

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
BLOCKS = re.findall(r"```python\n(.*?)```", (SOURCE / "docs/python.md").read_text(), re.S)


def run_examples(data, out, plot):
    namespace = {"DATA": data, "OUT": out}
    for block in BLOCKS:
        if "matplotlib" in block and not plot:
            continue
        exec(compile(block, "docs/python.md", "exec"), namespace)
    return namespace


def test_the_examples_run(data, tmp_path):
    assert len(BLOCKS) >= 5
    namespace = run_examples(data, tmp_path, plot=False)
    assert namespace["r"].values["DiffusionPotential"] == pytest.approx(0.7, rel=1e-9)
    assert namespace["t"]["AcceptorDensity"][0] > 0
    assert namespace["choices"] == ["Cs [F]", "Cp [F]"]
    assert namespace["pad"].values["DonorDensity"] > 0


def test_the_plot_example_draws(request, tmp_path):
    pytest.importorskip("matplotlib")  # not among the program's own needs
    run_examples(request.getfixturevalue("data"), tmp_path, plot=True)
    assert (tmp_path / "mott-schottky.png").stat().st_size > 0
