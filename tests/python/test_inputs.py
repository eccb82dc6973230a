# SPDX-License-Identifier: GPL-3.0-or-later
"""What the module is handed is taken as Python takes it and checked as a file's rows are: paths
as open takes them, arrays value by value, settings by the program's one check, and memory that
runs out is Python's MemoryError."""

import json
import math
import os
import pathlib
import subprocess
import sys
import textwrap

import numpy
import pytest

import schottkycv

FIT = os.environ["SCV_FIT_PROGRAM"]
OPTIONS = dict(permittivity=11.7, area="1mm2")


def write_sweep(path):
    voltage = numpy.linspace(-5, 0, 26)
    path.write_text("V,C\n" + "".join(f"{v!r},{1e-10 / math.sqrt(0.7 - v)!r}\n"
                                      for v in voltage))
    return path


def test_a_path_is_what_open_takes(tmp_path):
    path = write_sweep(tmp_path / "測定.csv")
    expected = schottkycv.analyse(str(path), **OPTIONS).values
    for given in (path, os.fsencode(path)):
        assert schottkycv.analyse(given, **OPTIONS).values == expected, type(given)
    series = schottkycv.series([os.fsencode(path), path], **OPTIONS)
    assert [row.file for row in series.rows] == [str(path), str(path)]
    assert [row.values for row in series.rows] == [expected, expected]
    # A name that is no UTF-8 opens as open opens it, and is named as os.fsdecode names it.
    odd = os.fsencode(tmp_path) + b"/odd\xff.csv"
    write_sweep(pathlib.Path(os.fsdecode(odd)))
    for given in (odd, os.fsdecode(odd), pathlib.Path(os.fsdecode(odd))):
        assert schottkycv.analyse(given, **OPTIONS).values == expected, type(given)
    assert schottkycv.series([odd], **OPTIONS).rows[0].file == os.fsdecode(odd)
    with pytest.raises(FileNotFoundError) as missing:
        schottkycv.analyse(odd + b".missing", **OPTIONS)
    assert os.fsdecode(odd + b".missing") in str(missing.value)
    # A NUL would end the name before it: refused, as open refuses it.
    for given in (str(path) + "\0.txt", os.fsencode(path) + b"\0.txt"):
        with pytest.raises(ValueError, match="embedded null byte"):
            schottkycv.analyse(given, **OPTIONS)
        with pytest.raises(ValueError, match="embedded null byte"):
            schottkycv.series([given], **OPTIONS)
    with pytest.raises(ValueError, match="embedded null byte"):
        open(str(path) + "\0.txt")  # the rule the module follows
    with pytest.raises(TypeError):
        schottkycv.analyse(3, **OPTIONS)


def test_a_dash_is_a_file_of_that_name(tmp_path):
    """As open('-') opens it: never the interpreter's standard input, which holds a sweep here
    that would be fitted in its place."""
    folder = tmp_path / "with"
    folder.mkdir()
    expected = schottkycv.analyse(write_sweep(folder / "-"), **OPTIONS).values
    script = textwrap.dedent("""
        import json, os, sys, schottkycv
        os.chdir(sys.argv[1])
        try:
            print(json.dumps(schottkycv.analyse("-", permittivity=11.7, area="1mm2").values))
            print(json.dumps([r.values for r in schottkycv.series(["-"], permittivity=11.7,
                                                                   area="1mm2").rows]))
        except OSError as error:
            print(type(error).__name__)
    """)
    stdin = "V,C\n-3,1e-12\n-2,1.2e-12\n-1,1.5e-12\n0,2e-12\n-0.5,1.7e-12\n"
    for cwd, printed in ((folder, None), (tmp_path, "FileNotFoundError")):
        done = subprocess.run([sys.executable, "-c", script, str(cwd)], input=stdin,
                              capture_output=True, text=True, timeout=120, check=True)
        if printed is None:
            one, many = done.stdout.splitlines()
            assert json.loads(one) == expected
            assert json.loads(many) == [expected]
        else:
            assert done.stdout.splitlines()[0] == printed, done.stdout


@pytest.mark.parametrize("array,index,value", [
    ("voltage", 0, math.nan), ("voltage", 25, math.nan), ("voltage", 10, math.nan),
    ("capacitance", 10, math.nan), ("capacitance", 3, math.inf), ("voltage", 7, -math.inf)])
def test_a_value_of_the_arrays_that_is_no_number_is_refused_at_its_index(array, index, value):
    arrays = dict(voltage=numpy.linspace(-5, 0, 26))
    arrays["capacitance"] = 1e-10 / numpy.sqrt(0.7 - arrays["voltage"])
    arrays[array][index] = value
    shown = {math.inf: "INF", -math.inf: "-INF"}.get(value, "NAN")
    with pytest.raises(ValueError, match=rf"^{array}\[{index}\] が有限の数ではありません（{shown}）$"):
        schottkycv.analyse(**arrays, **OPTIONS)


def test_a_setting_whose_results_no_double_holds_is_refused_as_the_command_line_refuses_it(
        tmp_path):
    path = write_sweep(tmp_path / "cv.csv")
    voltage = numpy.linspace(-5, 0, 26)
    capacitance = 1e-10 / numpy.sqrt(0.7 - voltage)
    for options, sentence in ((dict(permittivity=11.7, area=1e308), "電極面積は 1E-18 m²"),
                              (dict(permittivity=1e300, area=1e-6), "比誘電率は 1 から 1E6")):
        with pytest.raises(ValueError, match=sentence):
            schottkycv.analyse(path, **options)
        with pytest.raises(ValueError, match=sentence):
            schottkycv.analyse(voltage=voltage, capacitance=capacitance, **options)
        done = subprocess.run([FIT, str(path), *schottkycv._arguments(options)],
                              capture_output=True, text=True, timeout=120)
        assert done.returncode == 2 and sentence in done.stderr and done.stdout == ""


def test_memory_that_runs_out_is_a_memory_error(tmp_path):
    """In an interpreter whose address space leaves no room for the points: the arrays' copy,
    and two large files read on the threads of a series. The module works again once memory
    is there."""
    large = tmp_path / "large.csv"
    voltage = numpy.linspace(-5, -0.1, 1_000_000)
    with open(large, "w") as out:
        out.write("V,C\n")
        numpy.savetxt(out, numpy.column_stack([voltage, 1e-10 / numpy.sqrt(0.7 - voltage)]),
                      fmt="%.9g", delimiter=",")
    script = textwrap.dedent("""
        import resource, sys, numpy, schottkycv
        voltage = numpy.linspace(-5, -0.1, 4_000_000)
        capacitance = 1e-10 / numpy.sqrt(0.7 - voltage)
        with open("/proc/self/status") as status:
            size = next(int(l.split()[1]) for l in status if l.startswith("VmSize:")) * 1024
        resource.setrlimit(resource.RLIMIT_AS, (size + (8 << 20), resource.RLIM_INFINITY))
        for attempt in (lambda: schottkycv.analyse(voltage=voltage, capacitance=capacitance,
                                                   permittivity=11.7, area="1mm2"),
                        lambda: schottkycv.series([sys.argv[1], sys.argv[1]], permittivity=11.7,
                                                  area="1mm2")):
            try:
                attempt()
                print("no failure")
            except MemoryError as error:
                print("MemoryError", error)
        resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
        print(schottkycv.analyse(voltage=voltage[::1000], capacitance=capacitance[::1000],
                                 permittivity=11.7, area="1mm2").values["Points"] > 0)
    """)
    done = subprocess.run([sys.executable, "-c", script, str(large)], capture_output=True,
                          text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["MemoryError メモリが足りなくなったので中止しました"] * 2 + [
        "True"], done.stderr
