"""Ortava's computations as columns of pandas and Dask data frames.

Each function returns the frame with one column added: the height anomaly N'
in the chosen frame, a normal height Hn = He - N' or an ellipsoidal height
He = Hn + N', NaN where a point lies outside the model's area or a value is
missing. Latitude and longitude are decimal degrees, heights metres.

A Dask frame gets the column partition by partition (`map_partitions`), lazily
as Dask does. The model travels to the workers as its path and SHA-256 only:
each worker process loads the file once, for all its partitions, and a model
file changed in the middle of a run is refused rather than mixed with the old
one. The path must therefore name the same file on every worker.

    >>> import dask.dataframe as dd, ortava.dask
    >>> points = dd.read_csv("points-*.csv")
    >>> points = ortava.dask.normal_height(points, lat="B", lon="L", h="He",
    ...                                    frame=1, model="/models/tellumap_2008Z.bin")
    >>> points.to_parquet("heights/")
"""

import dask.dataframe as dd
import numpy as np
import pandas as pd

from ortava import _model_cache

__all__ = ["height_anomaly", "normal_height", "ellipsoidal_height"]


def height_anomaly(df, *, model, frame, lat="lat", lon="lon", name="height_anomaly", threads=None,
                   overwrite=False):
    """`df` with the column `name`: the height anomaly N' (metres) in `frame`.

    `model` is the model file's path or an `ortava.Model`; `frame` (1, 2 or
    3, as `--frame`) must be given; `lat` and `lon` name the columns of
    decimal degrees. `threads` is handed to the library
    for each partition (by default 1 for a Dask frame, whose partitions are
    computed side by side already, and the library's own choice for pandas).
    A column `name` that the frame has already is replaced only with
    overwrite=True (else ValueError).
    """
    return _with_column(df, "height_anomaly", (lat, lon), frame, model, name, threads, overwrite)


def normal_height(df, *, model, frame, lat="lat", lon="lon", h="h", name="normal_height", threads=None,
                  overwrite=False):
    """`df` with the column `name`: normal heights Hn = He - N' from the
    ellipsoidal heights of column `h` in `frame` (see `height_anomaly`)."""
    return _with_column(df, "normal_height", (lat, lon, h), frame, model, name, threads, overwrite)


def ellipsoidal_height(df, *, model, frame, lat="lat", lon="lon", h="h", name="ellipsoidal_height", threads=None,
                       overwrite=False):
    """`df` with the column `name`: ellipsoidal heights He = Hn + N' in
    `frame` from the normal heights of column `h` (see `height_anomaly`)."""
    return _with_column(df, "ellipsoidal_height", (lat, lon, h), frame, model, name, threads, overwrite)


def _with_column(df, method, columns, frame, model, name, threads, overwrite):
    if not isinstance(overwrite, bool):
        raise TypeError(f"overwrite must be True or False, not {type(overwrite).__name__}")
    if isinstance(df, (dd.DataFrame, pd.DataFrame)) and name in df.columns and not overwrite:
        raise ValueError(f"the frame has a column {name!r} already: another name, or overwrite=True to replace it")
    key = _model_cache.model_key(model)
    if isinstance(df, dd.DataFrame):
        # The meta is what the computation itself makes of the empty frame,
        # which also checks the columns and the frame before any work is sent.
        meta = _add_column(df._meta, method, columns, frame, key, name, threads)
        return df.map_partitions(
            _add_column, method, columns, frame, key, name, 1 if threads is None else threads, meta=meta
        )
    if isinstance(df, pd.DataFrame):
        return _add_column(df, method, columns, frame, key, name, threads)
    raise TypeError("expected a pandas or Dask DataFrame, got " + type(df).__name__)


def _add_column(part, method, columns, frame, key, name, threads):
    model = _model_cache.cached_model(key)
    # The columns as they are: nullable ones give NaN for NA, booleans and strings are refused.
    values = getattr(model, method)(*(part[column] for column in columns), frame=frame, threads=threads)
    return part.assign(**{name: np.asarray(values, dtype=np.float64)})
