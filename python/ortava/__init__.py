"""Ortava: the TELLUMAP 2008Z quasi-geoid model of Poland for NumPy.

Load the model file once, then compute over scalars or arrays of any shape
(NumPy broadcasting rules), latitude and longitude in decimal degrees on GRS80:

    >>> import ortava
    >>> model = ortava.Model("tellumap_2008Z.bin")
    >>> model.normal_height(52.1, 19.3, 143.2, frame=1)        # Hn = He - N'
    >>> model.height_anomaly(lat_array, lon_array, frame=3)     # N'

``frame``, a keyword every call needs (as the batch program needs
``--frame``), is the reference frame of the ellipsoidal heights: 1 ETRF89 as
realised in Poland, 2 ETRF2005 at epoch 2008.13, 3 ETRF2000 at epoch 2011.00
(the model's own). Arrays are computed as the batch program computes most
of its result lines: in double precision, within a proven bound W of the
x87 extended value (1.0e-7 m in frames 1 and 2, about 1e-9 m in frame 3),
and wherever W leaves the millimetres in doubt, the extended value itself;
rounded to 3 decimals they are the batch program's fields. Python numbers,
and every value with the environment variable ORTAVA_KERNEL=exact, are the
extended values rounded to float64 (include/ortava/Model.h states the
bound). Points outside the model's area give NaN. ``run_task`` runs one of the batch program's file
tasks; ``summary_line`` and ``total_line`` tell what it did in the programs'
own words. A loaded Model may be used from several threads at once; the work runs
with the GIL released, on ``threads`` threads, and the values never depend on
their number.
"""

import dataclasses
import operator
import os

import numpy as np

from ortava import _inputs, _ortava
from ortava._ortava import COMPUTED, NOT_A_NUMBER, OUTSIDE, ModelError

__all__ = [
    "COMPUTED",
    "NOT_A_NUMBER",
    "OUTSIDE",
    "Model",
    "ModelError",
    "TaskResult",
    "run_task",
    "summary_line",
    "total_line",
    "worse_status",
]

ModelError.__module__ = __name__
__version__ = _ortava.__version__

MODEL_FILE_NAME = "tellumap_2008Z.bin"

_HEIGHT_ANOMALY, _NORMAL_HEIGHT, _ELLIPSOIDAL_HEIGHT = 1, 2, 3


def _whole_number(value, what, expected):
    """An int that is no bool: True is no frame, task or thread count."""
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{what} must be {expected}, not a bool")
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be {expected}, not {type(value).__name__}") from None


def _one_two_or_three(value, what):
    number = _whole_number(value, what, "1, 2 or 3")
    if number not in (1, 2, 3):
        raise ValueError(f"{what} must be 1, 2 or 3, not {number}")
    return number


def _frame(frame):
    return _one_two_or_three(frame, "frame")


def _threads(threads):
    """0 stands for the default: the cores available, at most 16."""
    if threads is None:
        return 0
    number = _whole_number(threads, "threads", "an int or None")
    if not 1 <= number <= _ortava.MOST_THREADS:
        raise ValueError(f"threads must be 1 to {_ortava.MOST_THREADS}, not {number}")
    return number


def _flag(value, what):
    if not isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{what} must be True or False, not {type(value).__name__}")
    return bool(value)


# Points computed a part at a time when the inputs must be converted or
# broadcast: the scratch stays a few times this many values, whatever the
# size of the result.
_CHUNK_POINTS = 1 << 20

_AREA = """
        The model's area: latitudes 47°59'24" to 56°00'36" N, longitudes
        12°59'24" to 25°00'36" E, with the edges decided by the same extended
        arithmetic as the batch program's. A double in degrees is the nearest
        double to the point: 12.99 lies a hair (about 2e-15°) east of 12°59'24"
        and is computed, while a record "12 59 24" of a file, on the edge
        itself, is outside the area; 12.989999999999998, the double below 12.99,
        is outside too.
        """


class Model:
    """The quasi-geoid model, loaded from its file (962,001 little-endian
    32-bit values, 3,848,004 bytes).

    Raises ModelError, with the programs' Polish message naming the path
    given, when the file is missing, shorter than that or unreadable. A Model
    pickles as the file's absolute path and the SHA-256 of the values it
    loaded; unpickled, it loads that file again and refuses one whose
    content is not the same (ModelError).
    """

    __slots__ = ("_path", "_absolute", "_model")

    def __init__(self, path):
        self._path = os.fspath(path)
        self._absolute = os.path.abspath(self._path)
        self._model = _ortava.Model(os.fsencode(self._path))

    @property
    def path(self):
        """The path the model was loaded from, as given."""
        return self._path

    @property
    def sha256(self):
        """The SHA-256 of the model file's bytes as loaded (hexadecimal)."""
        return self._model.sha256

    def __reduce__(self):
        return (_unpickled_model, (self._absolute, self.sha256))

    def __repr__(self):
        return f"ortava.Model({self._path!r})"

    def height_anomaly(self, lat, lon, *, frame, return_status=False, threads=None):
        """The height anomaly N' in metres in the given frame.

        lat, lon: decimal degrees, scalars or array-likes that broadcast (a
        broadcast is never copied out to full size). frame: 1, 2 or 3, a
        keyword that must be given. Returns a float64 array of the broadcast
        shape (a NumPy float64, which is a float, for scalar input), NaN where
        a point is outside the model's area or a value is NaN or missing;
        with return_status=True also a uint8 array of COMPUTED, OUTSIDE or
        NOT_A_NUMBER.

        A masked array gives a masked result (its masked points are not
        computed); pandas Series give Series on their index (nullable columns'
        NA give NaN, status NOT_A_NUMBER); xarray DataArrays give a DataArray,
        matched by dimension name (xarray.apply_ufunc). Strings and booleans
        are refused (TypeError).
        """
        return self._compute(_HEIGHT_ANOMALY, frame, return_status, threads, lat, lon)

    def normal_height(self, lat, lon, h, *, frame, return_status=False, threads=None):
        """The normal height Hn = h - N' in metres from the ellipsoidal height h
        (metres, in the given frame); as height_anomaly otherwise.
        """
        return self._compute(_NORMAL_HEIGHT, frame, return_status, threads, lat, lon, h)

    def ellipsoidal_height(self, lat, lon, h, *, frame, return_status=False, threads=None):
        """The ellipsoidal height He = h + N' in metres in the given frame from
        the normal height h (metres); as height_anomaly otherwise.
        """
        return self._compute(_ELLIPSOIDAL_HEIGHT, frame, return_status, threads, lat, lon, h)

    height_anomaly.__doc__ += _AREA
    normal_height.__doc__ += _AREA
    ellipsoidal_height.__doc__ += _AREA

    def _compute(self, quantity, frame, return_status, threads, *coordinates):
        if any(_inputs.is_data_array(value) for value in coordinates):
            import xarray

            def compute(*arrays):
                return self._compute(quantity, frame, return_status, threads, *arrays)

            return xarray.apply_ufunc(compute, *coordinates, output_core_dims=[[], []] if return_status else [[]])
        frame = _frame(frame)
        threads = _threads(threads)
        return_status = _flag(return_status, "return_status")
        if all(type(value) in (float, int) for value in coordinates):
            # A single point of Python numbers, without the arrays.
            numbers = [float(value) for value in coordinates] + [0.0] * (3 - len(coordinates))
            value, status = self._model.point(quantity, frame, *numbers)
            return (np.float64(value), np.uint8(status)) if return_status else np.float64(value)
        index = _inputs.series_index(coordinates)
        arrays, masks = zip(*(_inputs.real_array(values, name) for values, name in zip(coordinates, ("lat", "lon", "h"))))
        values, statuses = self._compute_arrays(quantity, frame, threads, arrays, return_status)
        if any(mask is not None for mask in masks):
            mask = np.logical_or.reduce([np.broadcast_to(m, values.shape) for m in masks if m is not None])
            values = np.ma.MaskedArray(values, mask=mask)
            statuses = None if statuses is None else np.ma.MaskedArray(statuses, mask=mask)
        if index is not None:
            if values.shape != (len(index),):
                raise ValueError(f"a Series of {len(index)} values broadcast to the shape {values.shape}")
            import pandas

            values = pandas.Series(values, index=index)
            statuses = None if statuses is None else pandas.Series(statuses, index=index)
        elif values.shape == ():
            values = values[()]
            statuses = None if statuses is None else statuses[()]
        return (values, statuses) if return_status else values

    def _compute_arrays(self, quantity, frame, threads, arrays, return_status):
        """The values (and statuses) of the broadcast of arrays, computed a
        chunk at a time through NumPy's buffered iterator: a chunk is handed
        to the library where it lies when it need not be converted, and
        otherwise as a buffer of at most _CHUNK_POINTS values."""
        shape = np.broadcast_shapes(*(array.shape for array in arrays))
        values = np.empty(shape, dtype=np.float64)
        statuses = np.empty(shape, dtype=np.uint8) if return_status else None
        outputs = [values] if statuses is None else [values, statuses]
        iterator = np.nditer(
            [*arrays, *outputs],
            flags=["external_loop", "buffered", "grow_inner", "zerosize_ok"],
            op_flags=[["readonly"]] * len(arrays) + [["writeonly", "no_broadcast"]] * len(outputs),
            op_dtypes=[np.float64] * (len(arrays) + 1) + ([np.uint8] if statuses is not None else []),
            casting="same_kind",
            buffersize=_CHUNK_POINTS,
            order="C",
        )
        with iterator:
            for chunk in iterator:
                height = chunk[2] if len(arrays) == 3 else None
                chunk_statuses = chunk[-1] if statuses is not None else None
                self._model.compute(
                    quantity, frame, chunk[0], chunk[1], height, chunk[len(arrays)], chunk_statuses, threads
                )
        return values, statuses


def _unpickled_model(path, sha256):
    """The model of a pickle: its file loaded again, and the same values."""
    model = Model(path)
    if model.sha256 != sha256:
        raise ModelError(
            f"*** Plik modelu {path} nie jest modelem, z którego utworzono obiekt: "
            f"SHA-256 {model.sha256} zamiast {sha256}"
        )
    return model


@dataclasses.dataclass(frozen=True)
class TaskResult:
    """What a file task did: the counts of the batch program's summary line;
    ``status``, the batch program's exit status for this task alone (0 when
    every record was computed, 5 when some were faulty or outside the
    model's area, or a warning was met); and the counts of its warnings
    about computed records that look like a slip: a decimal comma that split
    a number, minutes or seconds of 60 or more, two names that coincide once
    cut to 16 bytes, a name that is not valid text in the input's encoding."""

    lines: int
    computed: int
    faulty: int
    outside: int
    skipped: int
    status: int
    decimal_comma: int = 0
    sixty_or_more: int = 0
    cut_names_coincide: int = 0
    name_not_in_encoding: int = 0


def run_task(
    task,
    input,
    output,
    *,
    frame,
    model=None,
    threads=None,
    coordinates="dms",
    spreadsheet=False,
    lf=False,
    protected_files=(),
):
    """Runs task 1, 2 or 3 of the batch program from the input file to the
    output file, with the very result lines of
    ``tellumap_2008Z-batch --task N --input INPUT --output OUTPUT --frame F``.

    task 1 writes N', 2 normal heights from ellipsoidal ones, 3 ellipsoidal
    heights from normal ones. model is a path (the file is read anew, as the
    batch program does) or a Model (its loaded values; the output may replace
    neither the file they came from nor what its path names now); None takes
    the file that ORTAVA_MODEL names, as the programs do, and without it
    tellumap_2008Z.bin beside the input. coordinates, spreadsheet and lf are
    the batch program's --coordinates ("dms", "deg", "pl2000", "pl2000:5" to
    "pl2000:8", "pl1992"), --spreadsheet and --lf. protected_files names
    further files that the output must not replace (as the names lead when
    the task starts). The output is replaced whole, and only once its last
    line is written. Returns a TaskResult.

    Raises FileNotFoundError when the input is missing, another OSError (with
    errno and filename) when a file cannot be read or written, ModelError
    when the model is missing, short or unreadable (the batch program's
    status 3), ValueError for arguments out of range and for an output that
    is the model, the input or a protected file; every message is the batch
    program's own.
    """
    task_number = _one_two_or_three(task, "task")
    frame = _frame(frame)
    threads = _threads(threads)
    input = os.fspath(input)
    output = os.fspath(output)
    loaded = None
    if model is None:
        model = os.environ.get("ORTAVA_MODEL") or os.path.join(os.path.dirname(input), MODEL_FILE_NAME)
    elif isinstance(model, Model):
        loaded, model = model._model, model.path
    if not isinstance(coordinates, str):
        raise TypeError(f"coordinates must be a str, not {type(coordinates).__name__}")
    spreadsheet = _flag(spreadsheet, "spreadsheet")
    lf = _flag(lf, "lf")
    counts = _ortava.run_task(
        task_number,
        os.fsencode(input),
        os.fsencode(output),
        frame,
        os.fsencode(os.fspath(model)),
        loaded,
        threads,
        coordinates,
        spreadsheet,
        lf,
        [os.fsencode(os.fspath(name)) for name in protected_files],
    )
    return TaskResult(*counts)


def worse_status(a, b):
    """The worse of two exit statuses of the batch program, as it ranks the
    runs of one call (its folders, a cluster's files): 1, then 2, 3, 4, 5, 0;
    a status it does not know counts as 1."""
    return _ortava.worse_status(operator.index(a), operator.index(b))


def _utf8(name):
    """A file name as UTF-8 bytes that decode back to its str, undecodable bytes and all."""
    return os.fsdecode(os.fspath(name)).encode("utf-8", "surrogatepass")


def _counts(counts):
    return counts.computed, counts.faulty, counts.outside, counts.skipped


def summary_line(task, input, output, counts):
    """The batch program's summary line of a task run from input to output,
    the files named as given, for the counts of a TaskResult (or of anything
    with its computed, faulty, outside and skipped):
    'zadanie 1 (bl -> bln): 6 wierszy: 4 obliczone, 1 błędny rekord, 1 poza obszarem, 0 pustych'.
    """
    line = _ortava.summary_line(operator.index(task), _utf8(input), _utf8(output), *_counts(counts))
    return line.decode("utf-8", "surrogatepass")


def total_line(files, failed, counts, seconds):
    """The line that closes a run of many files, failed of them failed, with
    the sums of their counts (as summary_line takes them) and the records
    (the lines but the empty ones) a second over seconds (0 for no time):
    'razem 40 plików (1 nieudany): 10000000 wierszy: ..., w 8.12 s (1234567 punktów/s)'.
    """
    return _ortava.total_line(files, failed, *_counts(counts), float(seconds)).decode("utf-8")
