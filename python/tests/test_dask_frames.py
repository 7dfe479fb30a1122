"""Columns of pandas and Dask data frames, computed on a cluster of three
worker processes, against the library's own array calls."""

import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest

import cluster_support
from cluster_support import client, model  # noqa: F401  (the shared fixtures)
import ortava
import ortava.dask
from ortava import _model_cache


@pytest.fixture(scope="module")
def points():
    """Points inside and outside the area, missing values among them, on an
    index of their own."""
    rng = np.random.default_rng(22)
    count = 20000
    frame = pd.DataFrame(
        {
            "B": rng.uniform(47.5, 56.5, count),
            "L": rng.uniform(12.5, 25.5, count),
            "H": rng.uniform(-10.0, 2500.0, count),
            "name": ["P%d" % i for i in range(count)],
        },
        index=pd.RangeIndex(1000, 1000 + count, name="id"),
    )
    frame.loc[frame.index[::97], "B"] = np.nan
    frame.loc[frame.index[::89], "H"] = np.nan
    return frame


CALLS = [
    ("height_anomaly", {}, 1),
    ("height_anomaly", {}, 3),
    ("normal_height", {"h": "H"}, 2),
    ("ellipsoidal_height", {"h": "H"}, 1),
]


def expected_column(model, points, function, columns, frame):
    arrays = [points["B"].to_numpy(), points["L"].to_numpy()]
    if "h" in columns:
        arrays.append(points["H"].to_numpy())
    return getattr(ortava.Model(model), function)(*arrays, frame=frame)


@pytest.mark.parametrize("function, columns, frame", CALLS)
def test_dask_column_equals_the_array_call(client, model, points, function, columns, frame):
    lazy = dd.from_pandas(points, npartitions=7)

    result = getattr(ortava.dask, function)(lazy, lat="B", lon="L", frame=frame, model=model, **columns)

    assert list(result.columns) == list(points.columns) + [function]
    assert result.dtypes[function] == np.float64 and result._meta.empty
    computed = client.compute(result).result()
    pd.testing.assert_frame_equal(computed[list(points.columns)], points)
    expected = expected_column(model, points, function, columns, frame)
    np.testing.assert_array_equal(computed[function].to_numpy(), expected)
    assert 0 < np.isnan(expected).sum() < len(points)


@pytest.mark.parametrize("function, columns, frame", CALLS)
def test_pandas_column_equals_the_array_call(model, points, function, columns, frame):
    result = getattr(ortava.dask, function)(points, lat="B", lon="L", frame=frame, model=model, name="out", **columns)

    np.testing.assert_array_equal(result["out"].to_numpy(), expected_column(model, points, function, columns, frame))
    assert result.index.equals(points.index) and "out" not in points


def test_each_worker_loads_the_model_once(client, model, points, tmp_path):
    copy = tmp_path / "copy.bin"  # a path no worker has loaded yet
    copy.write_bytes(open(model, "rb").read())
    loads_before = client.run(lambda: _model_cache._loads)
    lazy = ortava.dask.height_anomaly(dd.from_pandas(points, npartitions=30), lat="B", lon="L", frame=1, model=str(copy))

    client.compute(lazy).result()

    loads = client.run(lambda: _model_cache._loads)
    assert all(loads[worker] - loads_before[worker] <= 1 for worker in loads)
    assert sum(loads.values()) > sum(loads_before.values())


def test_a_model_changed_during_a_run_is_refused(client, points, tmp_path):
    path = cluster_support.write_model(tmp_path / "model.bin")
    lazy = ortava.dask.height_anomaly(dd.from_pandas(points, npartitions=3), lat="B", lon="L", frame=1, model=path)
    cluster_support.write_model(tmp_path / "model.bin", constant=True)

    with pytest.raises(ortava.ModelError, match=r"Plik modelu różni się od wczytanego przez klienta \(SHA-256 \w+ zamiast \w+\): " + path):
        client.compute(lazy).result()

    # Built again, the work takes the new model, not a copy of the old one.
    again = ortava.dask.height_anomaly(dd.from_pandas(points, npartitions=3), lat="B", lon="L", frame=1, model=path)
    np.testing.assert_array_equal(
        client.compute(again).result()["height_anomaly"].to_numpy(),
        ortava.Model(path).height_anomaly(points["B"].to_numpy(), points["L"].to_numpy(), frame=1),
    )


def test_an_existing_column_is_replaced_only_when_asked(model, points):
    lazy = dd.from_pandas(points, npartitions=2)
    for frame in (points, lazy):
        with pytest.raises(ValueError, match="'H'"):
            ortava.dask.normal_height(frame, lat="B", lon="L", h="H", frame=1, model=model, name="H")
    replaced = ortava.dask.normal_height(points, lat="B", lon="L", h="H", frame=1, model=model, name="H",
                                         overwrite=True)
    assert list(replaced.columns) == list(points.columns)
    np.testing.assert_array_equal(replaced["H"].to_numpy(), expected_column(model, points, "normal_height", "h", 1))


@pytest.mark.parametrize(
    "arguments, error",
    [
        ({"model": "/nonexistent/tellumap_2008Z.bin"}, ortava.ModelError),
        ({"lat": "latitude"}, KeyError),
        ({"frame": 4}, ValueError),
        ({"frame": None}, TypeError),
    ],
)
def test_errors_are_raised_before_any_work(model, points, arguments, error):
    lazy = dd.from_pandas(points, npartitions=2)
    with pytest.raises(error):
        ortava.dask.height_anomaly(lazy, **{"lat": "B", "lon": "L", "frame": 1, "model": model, **arguments})
