# SPDX-License-Identifier: GPL-3.0-or-later
"""The module gives the command line's numbers, bit for bit, and asks what it asks."""

import csv
import io
import math
import os
import subprocess

import numpy
import pytest

import schottkycv

FIT = os.environ["SCV_FIT_PROGRAM"]


def command_line_row(path, arguments):
    """The --csv row of schottky-cv-fit, each value as the double it stands for."""
    done = subprocess.run([FIT, str(path), *arguments, "--csv"], capture_output=True,
                          text=True, timeout=120, check=True)
    header, row = list(csv.reader(io.StringIO(done.stdout)))[:2]
    values = {}
    for name, text in zip(header, row):
        try:
            values[name] = float(text) if text else None
        except ValueError:
            values[name] = text
    return values


def same(a, b):
    return (a is None and b is None) or a == b or (
        isinstance(a, float) and isinstance(b, float) and math.isnan(a) and math.isnan(b))


# One sweep of each shared C–V data set, with the options its owner would give.
CASES = [
    ("pyhaha2_Si_pad_diodes/MCZ200Y_05_DiodeL_9_2012-08-08_4.cv",
     dict(column="C[F] 10 kHz", flip_voltage=True, permittivity=11.9, area=2.5e-5,
          from_=0, to=60)),
    ("grapa_CIGS_CV_Tseries/C-V_SAMPLE_f1_T=303_K.txt", dict(carrier="p", permittivity=10)),
    ("speis_hematite_mott_schottky/Hem1_EIS_dark.mpt",
     dict(column="Cs/\u00b5F", select={"freq/Hz": 1000}, convention="electrochemical",
          permittivity=80, area="1cm2")),
    ("dit_calculation_MOS_multifreq/example.txt",
     dict(select={"Freq": 1e6}, device="mos", material="Si", area=1e-8)),
    ("lgad_ivcv_analysis/example.cv", dict(permittivity=11.9, area="1.3mm2", device="lgad")),
    ("lgad_ivcv_analysis/CV_Serial_W3082_5-18_1_Gain_Layer__um_Date_10-03-2025_06_18_48_PM.csv",
     dict(permittivity=11.9, area="1.3mm2", device="lgad")),
    ("admproc_InGaN_LED_CpG/old_fileformat.dat",
     dict(column="C 100000 Hz", select={"Temp. (K)": 6}, permittivity=9.5, area="0.1mm2")),
    ("hephy_hgcal_irradiated_pad/cv.dat",
     dict(column="Cp [F]", select={"Freq [Hz]": 1000}, permittivity=11.9, area="0.25cm2",
          depletion=True)),
]


@pytest.mark.parametrize("file,options", CASES)
def test_values_are_the_command_lines_bit_for_bit(data, file, options):
    result = schottkycv.analyse(data / file, **options)
    expected = command_line_row(data / file, schottkycv._arguments(options))
    assert list(result.values) == list(expected)
    for name, value in expected.items():
        assert same(result.values[name], value), name
    assert len(result.voltage) == len(result.capacitance) == len(result.inverse_square)
    assert numpy.allclose(result.inverse_square, 1 / result.capacitance**2, rtol=0, atol=0)


def test_arrays_give_what_the_same_points_in_a_file_give(tmp_path):
    voltage = numpy.linspace(-5, 0, 26)
    capacitance = 1e-10 / numpy.sqrt(0.7 - voltage)
    path = tmp_path / "cv.csv"
    path.write_text("V,C\n" + "".join(f"{v!r},{c!r}\n" for v, c in zip(voltage, capacitance)))
    from_file = schottkycv.analyse(path, permittivity=11.7, area="1mm2")
    from_arrays = schottkycv.analyse(voltage=voltage, capacitance=capacitance,
                                     permittivity=11.7, area="1mm2")
    assert from_arrays.values == from_file.values
    assert from_arrays.values["DiffusionPotential"] == pytest.approx(0.7, rel=1e-9)
    assert dict(from_file.choices)["column"].startswith("'C'")
    assert from_file.fit_voltage.tolist() == [-5.0, 0.0]
    assert len(from_file.depth) == len(from_file.density) > 0


def test_what_the_command_line_asks_is_a_question(data):
    with pytest.raises(schottkycv.Question) as asked:
        schottkycv.analyse(data / "hephy_hgcal_irradiated_pad/cv.dat")
    assert asked.value.kind == "capacitance_column"
    assert asked.value.choices == ["Cs [F]", "Cp [F]"]
    assert "column=" in str(asked.value) and "--" not in str(asked.value)
    assert isinstance(asked.value, ValueError)
    with pytest.raises(schottkycv.Question) as sweeps:
        schottkycv.analyse(data / "dit_calculation_MOS_multifreq/example.txt", device="mos",
                           material="Si", area=1e-8)
    assert sweeps.value.kind == "sweeps"
    assert sweeps.value.choices[0][0] == "Freq"


def test_failures_are_exceptions_with_the_programs_sentence(tmp_path):
    with pytest.raises(FileNotFoundError, match="開けません"):
        schottkycv.analyse(tmp_path / "none.csv")
    bad = tmp_path / "bad.csv"
    bad.write_text("V,C\n-1,1e-12\n-2,x\n")
    with pytest.raises(ValueError, match="数値ではありません"):
        schottkycv.analyse(bad)
    with pytest.raises(ValueError, match="unknown option"):
        schottkycv.analyse(bad, no_such_option=1)
    with pytest.raises(ValueError, match="command line's"):
        schottkycv.analyse(bad, csv=True)
    with pytest.raises(TypeError):
        schottkycv.analyse()


def test_nothing_is_printed(tmp_path, capfd):
    path = tmp_path / "cv.csv"
    path.write_text("V,C\n-3,1e-12\n-2,1.2e-12\n-1,1.5e-12\n0,2e-12\n")
    result = schottkycv.analyse(path, permittivity=11.7, area="1mm2")
    assert result.warnings  # a sweep that is no junction's is warned of, in the result
    # Four points have no profile: said, not raised.
    assert len(result.depth) == 0 and "5 点以上" in result.profile_failure
    assert all(isinstance(kind, str) and text for kind, text in result.warnings)
    out, err = capfd.readouterr()
    assert out == "" and err == ""


def test_a_series_is_the_command_lines_csv_row_by_row(data):
    folder = data / "grapa_CIGS_CV_Tseries"
    files = sorted(folder.glob("C-V_*.txt"))[:5]
    options = dict(carrier="p", permittivity=10)
    result = schottkycv.series(files, **options)
    done = subprocess.run([FIT, *map(str, files), *schottkycv._arguments(options), "--each",
                           "--csv"], capture_output=True, text=True, timeout=300, check=True)
    lines = list(csv.reader(io.StringIO(done.stdout)))
    assert result.header == lines[0]
    assert len(result.rows) == len(lines) - 1
    table = result.table()
    for r, line in enumerate(lines[1:]):
        for name, text in zip(lines[0], line):
            cell = table[name][r]
            if name in ("File", "Warning"):
                continue
            try:
                expected = float(text) if text else None
            except ValueError:
                assert cell == text, name
                continue
            if expected is None:
                assert math.isnan(cell), name
            else:
                assert cell == expected, name
    assert all(row.values["AcceptorDensity"] > 0 for row in result.rows)


def test_a_file_that_gives_nothing_is_a_row_that_says_why(tmp_path):
    good = tmp_path / "good.csv"
    voltage = numpy.linspace(-5, 0, 26)
    good.write_text("V,C\n" + "".join(f"{v!r},{1e-10 / math.sqrt(0.7 - v)!r}\n" for v in voltage))
    result = schottkycv.series([good, tmp_path / "missing.csv"], permittivity=11.7, area=1e-6)
    assert [row.file for row in result.rows] == [str(good), str(tmp_path / "missing.csv")]
    assert result.rows[0].values["DiffusionPotential"] == pytest.approx(0.7, rel=1e-9)
    assert result.rows[1].values["DonorDensity"] is None and "開けません" in result.rows[1].warning


def test_a_recipe_gives_what_its_options_give(tmp_path):
    """A saved analysis applied to another file, from Python as from the command line."""
    voltage = numpy.linspace(-5, 0, 26)
    first, other = tmp_path / "first.csv", tmp_path / "other.csv"
    for path, potential in ((first, 0.7), (other, 0.9)):
        path.write_text("Bias (V),Cp [pF]\n" + "".join(
            f"{v!r},{100 / math.sqrt(potential - v)!r}\n" for v in voltage))
    recipe = tmp_path / "set-up.cvanalysis"
    recipe.write_text("""{"format": "schottky-cv-analysis", "version": 1,
      "files": [{"path": "first.csv", "sha256": "%s"}],
      "settings": {"permittivity": 11.7, "area": 1e-06, "convention": "device", "carrier": "n",
        "carrierStated": true, "range": null, "profileWindow": 5, "temperature": null,
        "statesAt300": null, "fullDepletion": false, "rise": null, "plateau": null,
        "device": null, "deviceStated": true, "material": null, "oxidePermittivity": null,
        "oxideName": "", "gate": null, "workFunctionDifference": null, "seriesResistance": null},
      "quantity": null, "keys": [],
      "sweeps": [{"table": 0, "choice": {"capacitanceColumn": 1, "voltageColumn": null,
        "flip": false, "capacitanceName": "Cp [pF]", "voltageName": ""}, "label": "",
        "value": null, "keyValues": [], "range": [-4, -1], "result": {"failure": ""}}],
      "active": 0}""" % ("0" * 64))
    by_recipe = schottkycv.analyse(other, recipe=recipe)
    by_hand = schottkycv.analyse(other, permittivity=11.7, area=1e-6, column="Cp [pF]",
                                 from_=-4, to=-1)
    assert by_recipe.values == by_hand.values
    assert by_recipe.values == command_line_row(other, ["--recipe", str(recipe)])
    with pytest.raises(ValueError, match="recipe"):
        schottkycv.analyse(other, recipe=tmp_path / "none.cvanalysis")
