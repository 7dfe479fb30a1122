"""The coordinates and heights of a computation as the library takes them.

Each argument becomes an array whose values are taken as float64 where they
lie (a broadcast or a strided view is not copied); pandas' missing values and
masked points become NaN, and the labels of the inputs (a pandas Series'
index, a masked array's mask) are kept for the result. Strings and booleans
are refused in every form: a "52.0" or a True is never a coordinate.
"""

import sys

import numpy as np


def is_data_array(value):
    """Whether value is an xarray.DataArray (xarray is never imported here:
    a caller who has one has imported it)."""
    xarray = sys.modules.get("xarray")
    return xarray is not None and isinstance(value, xarray.DataArray)


def series_index(values):
    """The index of the pandas Series among values, or None; Series with
    different indexes are refused rather than matched by position."""
    pandas = sys.modules.get("pandas")
    if pandas is None:
        return None
    indexes = [value.index for value in values if isinstance(value, pandas.Series)]
    for other in indexes[1:]:
        if not other.equals(indexes[0]):
            raise ValueError("the Series' indexes differ: align them first (Series.align)")
    return indexes[0] if indexes else None


def real_array(values, name):
    """values as (array, mask): an array of integers or reals, NaN where a
    value is missing or masked, and the mask of a masked array (else None)."""
    mask = None
    if isinstance(values, np.ma.MaskedArray):
        mask = np.ma.getmaskarray(values)
        values = np.ma.getdata(values)
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(values, (pandas.Series, pandas.Index, pandas.api.extensions.ExtensionArray)):
        _refuse_kind(values.dtype, name)
        # A nullable column (Float64, Int64) gives NaN for its NA; a float64 one is not copied.
        values = values.to_numpy(dtype=np.float64, na_value=np.nan) if values.dtype.kind in "iuf" else values.to_numpy()
    array = np.asarray(values)
    if array.dtype.kind == "O":
        array = _objects(array, name)
    _refuse_kind(array.dtype, name)
    if mask is not None and mask.any():
        array = np.where(mask, np.nan, array)  # masked points are not computed
    return array, mask


def _refuse_kind(dtype, name):
    if dtype.kind in "US":
        raise TypeError(f"{name} must be real numbers, not strings")
    if dtype.kind == "b":
        raise TypeError(f"{name} must be real numbers, not booleans")
    if dtype.kind not in "iufO":
        raise TypeError(f"{name} must be real numbers, not an array of {dtype}")


def _objects(array, name):
    """An array of Python objects, value by value: numbers, None and pandas'
    NA (NaN); a string or a bool anywhere refuses the whole."""
    pandas = sys.modules.get("pandas")
    missing = pandas.NA if pandas is not None else None
    reals = np.empty(array.shape, dtype=np.float64)
    for index, value in enumerate(array.flat):
        if value is None or value is missing:
            reals.flat[index] = np.nan
            continue
        if isinstance(value, (str, bytes)):
            raise TypeError(f"{name} must be real numbers, not strings")
        if isinstance(value, (bool, np.bool_)):
            raise TypeError(f"{name} must be real numbers, not booleans")
        try:
            reals.flat[index] = float(value)
        except (TypeError, ValueError):
            raise TypeError(f"{name} must be real numbers, not {type(value).__name__}") from None
    return reals
