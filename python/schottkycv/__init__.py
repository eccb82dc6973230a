# SPDX-License-Identifier: GPL-3.0-or-later
"""The C-V analysis of schottky-cv in Python: the command line's own, number for number.

    >>> import schottkycv
    >>> r = schottkycv.analyse("cv.csv", permittivity=11.7, area="1mm2")
    >>> r.values["DonorDensity"], r.voltage, r.inverse_square

Options are the command line's long options with "_" for "-" (from_ for --from): numbers, texts
with their units ("1mm2", "300K"), True for a flag, and select={"Freq": 1e6} for --select.
"""

import math
import numbers
import os

from . import _core

__all__ = ["analyse", "series", "Question", "Result", "Series"]

# Options of the command line that are not an analysis of one sweep.
_NOT_HERE = {"csv", "profile", "report", "sample", "operator", "note", "each", "help", "version"}


class Question(ValueError):
    """What the program cannot tell about a file, as the command line asks it: `kind`
    ("capacitance_column", "capacitance_unit", "voltage_column", "sweeps"), `choices` (the
    columns, the unit the values look like in, or each key column with its values) and the
    sentence that names the option that answers it."""

    def __init__(self, text, kind, choices):
        super().__init__(text)
        self.kind = kind
        self.choices = choices


class Result:
    """One sweep analysed: `values` maps every column of the command line's --csv row to its
    value (None where the row has none), `warnings` is a list of (kind, text), `choices` a list
    of (what, text) of what was chosen and from where, `notes` what the analysis chose on its
    own; numpy arrays `voltage` (the file's voltages), `capacitance` (F), `inverse_square`
    (F^-2), the fitted line's `fit_voltage` and `fit_inverse_square` at the ends of its range,
    and the profile's `depth` (m) and `density` (m^-3), empty where `profile_failure` says why."""

    def __init__(self, fields):
        self.__dict__.update(fields)

    def __repr__(self):
        shown = ", ".join(f"{k}={v!r}" for k, v in self.values.items() if v is not None)
        return f"Result({shown})"


class Series:
    """Many sweeps analysed alike: `rows`, one per sweep (and one per file that gave none), each
    with `file`, `keys` (its key columns' values), `values` (every result column's) and
    `warning` (its warnings, or why it has no result); `header`, the command line's --csv
    names; `notes`, what was chosen for all of them."""

    def __init__(self, fields):
        self.header = fields["header"]
        self.notes = fields["notes"]
        keys = fields["keys"]
        self.rows = []
        for cells in fields["rows"]:
            named = dict(zip(self.header, cells))
            self.rows.append(Result({
                "file": named["File"],
                "keys": {k: named[k] for k in keys},
                "values": {k: named[k] for k in self.header[1 + len(keys):-1]},
                "warning": named["Warning"],
            }))

    def table(self):
        """The rows as columns by the --csv names: numpy arrays of numbers (NaN where a row has
        none), lists of texts, as pandas.DataFrame takes them."""
        import numpy
        columns = {}
        for k, name in enumerate(self.header):
            cells = [row[k] for row in self._cells()]
            if all(c is None or isinstance(c, (int, float)) for c in cells):
                columns[name] = numpy.array([numpy.nan if c is None else c for c in cells],
                                            dtype=float)
            else:
                columns[name] = cells
        return columns

    def _cells(self):
        for row in self.rows:
            yield [row.file, *row.keys.values(), *row.values.values(), row.warning]


def _text(value):
    if isinstance(value, bool):
        raise TypeError("a flag takes True or False")
    if isinstance(value, numbers.Integral):
        return str(value)
    if isinstance(value, numbers.Real):
        value = float(value)
        if not math.isfinite(value):
            raise ValueError(f"{value!r} is not a finite number")
        return repr(value)  # the shortest text that reads back to the same double
    return str(value)


def _arguments(options):
    arguments = []
    for key, value in options.items():
        name = key.rstrip("_")
        if name in _NOT_HERE:
            raise ValueError(f"{key}= is the command line's, not an analysis of one sweep")
        option = "--" + name.replace("_", "-")
        if value is None or value is False:
            continue
        if value is True:
            arguments.append(option)
        elif name == "select":
            if not isinstance(value, dict):
                raise TypeError("select takes a dict: select={'Freq': 1e6}")
            for column, chosen in value.items():
                arguments += ["--select", f"{column}={_text(chosen)}"]
        else:
            arguments += [option, _text(value)]
    return arguments


def _path(path):
    """A path as Python's open takes one: a str, bytes or an os.PathLike, handed over as the
    bytes of the file's name (os.fsencode), which the program's sentences give back as
    os.fsdecode does; "-" is the file of that name, never standard input."""
    path = os.fsencode(os.fspath(path))
    if b"\0" in path:
        raise ValueError("embedded null byte")  # as open says it
    return path


def _result(fields):
    asked = fields.get("question")
    if asked is not None:
        raise Question(asked["text"], asked["kind"], asked["choices"])
    return Result(fields)


def series(paths, each=True, **options):
    """Analyses every sweep of every file in `paths` alike, as schottky-cv-fit with several files
    (and --each, or --each=COLUMN where `each` names one) does; a file that cannot be read or
    gives no sweep is a row of its own that says why."""
    if isinstance(paths, (str, bytes)) or hasattr(paths, "__fspath__"):
        paths = [paths]
    paths = [_path(p) for p in paths]
    arguments = _arguments(options)
    if each is True:
        arguments.append("--each")
    elif each:
        arguments.append(f"--each={each}")
    return Series(_core.series_of_files(paths, arguments))


def analyse(path=None, *, voltage=None, capacitance=None, **options):
    """Analyses one sweep of the file at `path`, or of the arrays `voltage` (V) and
    `capacitance` (F unless capacitance_unit= says otherwise), as schottky-cv-fit does with the
    same options. `path` is a str, bytes or os.PathLike, as open takes it ("-" is a file of that
    name). Raises Question where it would ask, OSError or ValueError with the program's sentence
    where the file or the analysis fails (a value of the arrays that is no finite number is
    named by its index), MemoryError where memory runs out."""
    arguments = _arguments(options)
    if path is not None:
        if voltage is not None or capacitance is not None:
            raise TypeError("give a path or the arrays, not both")
        return _result(_core.analyse_file(_path(path), arguments))
    if voltage is None or capacitance is None:
        raise TypeError("give a path, or both voltage= and capacitance=")
    return _result(_core.analyse_arrays(voltage, capacitance, arguments))
