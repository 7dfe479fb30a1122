"""A user's script as mypy --strict checks it against the module's types:
an int frame, floats for Python numbers, arrays for arrays, and ortava.dask's
columns on any frame."""

from typing import TypeVar, assert_type

import numpy as np
import numpy.typing as npt

import ortava
import ortava.dask

model = ortava.Model("tellumap_2008Z.bin")
frame = 1
assert_type(model.height_anomaly(52.1, 19.3, frame=frame), float)
assert_type(model.normal_height(52.1, 19.3, 143.2, frame=2, threads=4), float)
value, status = model.ellipsoidal_height(52, 19, 100, frame=3, return_status=True)
assert_type(value, float)
assert_type(status, np.uint8)

# Arrays of a known dtype give arrays; NumPy types some of its own results
# (np.linspace: floating[Any]) loosely, and those give Any.
lat: npt.NDArray[np.float64] = np.linspace(49.0, 54.0, 10, dtype=np.float64)
lon = np.full(10, 19.5, dtype=np.float64)
heights = model.normal_height(lat, lon, np.zeros(10, dtype=np.int32), frame=frame)
assert_type(heights, npt.NDArray[np.float64])
anomalies, statuses = model.height_anomaly(lat, lon, frame=1, return_status=True)
assert_type(statuses, npt.NDArray[np.uint8])
print(float(anomalies.sum()) + value)

result = ortava.run_task(2, "blh_e", "blh_n.1", frame=frame, model=model, threads=None)
line: str = ortava.summary_line(2, "blh_e", "blh_n.1", result)
print(line, result.status, ortava.__version__, model.sha256)

# A helper over pandas and Dask frames alike (neither ships type stubs in
# Debian): the column is added to whatever frame it is given.
Points = TypeVar("Points")


def with_normal_heights(points: Points) -> Points:
    return ortava.dask.normal_height(points, model="tellumap_2008Z.bin", frame=1, h="he", name="hn")
