# SPDX-License-Identifier: GPL-3.0-or-later
"""A legacy workbook is read by the xls program beside the module: a damaged one is an error
the interpreter lives through, never the interpreter's end."""

import pathlib

import pytest

import schottkycv

WORKBOOK = pathlib.Path(__file__).parent.parent / "model/measurement/fixtures/two_runs_mos.xls"
OPTIONS = dict(device="mos", area=1e-8, select={"Run": 1}, material="Si")


def test_a_workbook_is_read_and_a_damaged_one_is_an_error(tmp_path):
    assert schottkycv.analyse(WORKBOOK, **OPTIONS).values["Substrate"] == "p"
    damaged = bytearray(WORKBOOK.read_bytes())
    damaged[1967] = 0  # where FreeXL faults
    path = tmp_path / "damaged.xls"
    path.write_bytes(bytes(damaged))
    with pytest.raises(ValueError, match="ブック（xls）として読めません: 読み取りのプログラム"):
        schottkycv.analyse(path, **OPTIONS)
    assert schottkycv.analyse(WORKBOOK, **OPTIONS).values["Substrate"] == "p"
