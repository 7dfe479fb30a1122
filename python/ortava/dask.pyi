from os import PathLike
from typing import TypeVar, Union

from ortava import Model

# A pandas or Dask DataFrame, given back with the column added.
_Frame = TypeVar("_Frame")
_ModelFile = Union[str, bytes, PathLike[str], PathLike[bytes], Model]

def height_anomaly(
    df: _Frame, *, model: _ModelFile, frame: int, lat: str = "lat", lon: str = "lon", name: str = "height_anomaly",
    threads: int | None = None, overwrite: bool = False,
) -> _Frame: ...
def normal_height(
    df: _Frame, *, model: _ModelFile, frame: int, lat: str = "lat", lon: str = "lon", h: str = "h",
    name: str = "normal_height", threads: int | None = None, overwrite: bool = False,
) -> _Frame: ...
def ellipsoidal_height(
    df: _Frame, *, model: _ModelFile, frame: int, lat: str = "lat", lon: str = "lon", h: str = "h",
    name: str = "ellipsoidal_height", threads: int | None = None, overwrite: bool = False,
) -> _Frame: ...
