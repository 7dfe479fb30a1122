from os import PathLike
from typing import Any, Final, Iterable, Literal, Protocol, Union, overload

import numpy as np
import numpy.typing as npt

COMPUTED: Final[int]
OUTSIDE: Final[int]
NOT_A_NUMBER: Final[int]
MODEL_FILE_NAME: Final[str]
__version__: Final[str]

_Path = Union[str, bytes, PathLike[str], PathLike[bytes]]
_Frame = int  # 1, 2 or 3; checked when called
# Python numbers give a float (a NumPy float64), NumPy arrays an array of the
# broadcast shape; anything else (pandas Series, masked arrays, xarray
# DataArrays, lists) gives its own kind of result. A Python number's value is
# the extended one rounded to float64; an array's lies within the bound of
# include/ortava/Model.h and has the batch program's millimetres.
_Array = npt.NDArray[Union[np.integer[Any], np.floating[Any]]]
_Values = Any

class ModelError(Exception): ...

class Model:
    def __init__(self, path: _Path) -> None: ...
    @property
    def path(self) -> Union[str, bytes]: ...
    @property
    def sha256(self) -> str: ...
    @overload
    def height_anomaly(
        self, lat: float, lon: float, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> float: ...
    @overload
    def height_anomaly(
        self, lat: float, lon: float, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[float, np.uint8]: ...
    @overload
    def height_anomaly(
        self, lat: _Array, lon: _Array, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> npt.NDArray[np.float64]: ...
    @overload
    def height_anomaly(
        self, lat: _Array, lon: _Array, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.uint8]]: ...
    @overload
    def height_anomaly(
        self, lat: _Values, lon: _Values, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> Any: ...
    @overload
    def height_anomaly(
        self, lat: _Values, lon: _Values, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[Any, Any]: ...
    @overload
    def normal_height(
        self, lat: float, lon: float, h: float, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> float: ...
    @overload
    def normal_height(
        self, lat: float, lon: float, h: float, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[float, np.uint8]: ...
    @overload
    def normal_height(
        self, lat: _Array, lon: _Array, h: _Array, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> npt.NDArray[np.float64]: ...
    @overload
    def normal_height(
        self, lat: _Array, lon: _Array, h: _Array, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.uint8]]: ...
    @overload
    def normal_height(
        self, lat: _Values, lon: _Values, h: _Values, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> Any: ...
    @overload
    def normal_height(
        self, lat: _Values, lon: _Values, h: _Values, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[Any, Any]: ...
    @overload
    def ellipsoidal_height(
        self, lat: float, lon: float, h: float, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> float: ...
    @overload
    def ellipsoidal_height(
        self, lat: float, lon: float, h: float, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[float, np.uint8]: ...
    @overload
    def ellipsoidal_height(
        self, lat: _Array, lon: _Array, h: _Array, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> npt.NDArray[np.float64]: ...
    @overload
    def ellipsoidal_height(
        self, lat: _Array, lon: _Array, h: _Array, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.uint8]]: ...
    @overload
    def ellipsoidal_height(
        self, lat: _Values, lon: _Values, h: _Values, *, frame: int, return_status: Literal[False] = False,
        threads: int | None = None,
    ) -> Any: ...
    @overload
    def ellipsoidal_height(
        self, lat: _Values, lon: _Values, h: _Values, *, frame: int, return_status: Literal[True], threads: int | None = None,
    ) -> tuple[Any, Any]: ...

class TaskResult:
    lines: int
    computed: int
    faulty: int
    outside: int
    skipped: int
    status: int
    decimal_comma: int
    sixty_or_more: int
    cut_names_coincide: int
    name_not_in_encoding: int
    def __init__(
        self, lines: int, computed: int, faulty: int, outside: int, skipped: int, status: int,
        decimal_comma: int = 0, sixty_or_more: int = 0, cut_names_coincide: int = 0, name_not_in_encoding: int = 0,
    ) -> None: ...

def run_task(
    task: int,
    input: _Path,
    output: _Path,
    *,
    frame: _Frame,
    model: Union[_Path, Model, None] = None,
    threads: int | None = None,
    coordinates: str = "dms",
    spreadsheet: bool = False,
    lf: bool = False,
    protected_files: Iterable[_Path] = (),
) -> TaskResult: ...

def worse_status(a: int, b: int) -> int: ...

class _Counts(Protocol):
    @property
    def computed(self) -> int: ...
    @property
    def faulty(self) -> int: ...
    @property
    def outside(self) -> int: ...
    @property
    def skipped(self) -> int: ...

def summary_line(task: int, input: _Path, output: _Path, counts: _Counts) -> str: ...
def total_line(files: int, failed: int, counts: _Counts, seconds: float) -> str: ...
