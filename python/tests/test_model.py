"""ortava.Model: values, shapes, NaN, dtypes, threads and errors."""

import concurrent.futures
import pickle
import tracemalloc

import numpy as np
import pandas as pd
import pytest

import ortava
from ortava_test_files import pattern_values, write_model


@pytest.fixture(scope="module")
def flat_model(tmp_path_factory):
    return ortava.Model(write_model(tmp_path_factory.mktemp("flat") / "tellumap_2008Z.bin"))


@pytest.fixture(scope="module")
def model(tmp_path_factory):
    path = tmp_path_factory.mktemp("pattern") / "tellumap_2008Z.bin"
    return ortava.Model(write_model(path, pattern_values()))


@pytest.mark.parametrize(
    "lat, lon, frame, expected",
    [
        (52, 19, 1, 30.0737),
        (48, 13, 1, 30.0758),
        (56, 25, 1, 30.0664),
        (52, 19, 2, 30.0230),
        (48, 13, 2, 30.0192),
        (56, 25, 2, 30.0271),
        (52, 19, 3, 30.0),
    ],
)
def test_height_anomaly_of_known_points(flat_model, lat, lon, frame, expected):
    assert round(float(flat_model.height_anomaly(lat, lon, frame=frame)), 4) == expected


def test_heights_add_and_subtract_the_anomaly(model):
    lat, lon = np.array([49.5, 52.25, 54.0]), np.array([14.5, 19.0, 23.75])
    n = model.height_anomaly(lat, lon, frame=2)
    # Formed in extended precision before the rounding to float64: within its last bit.
    np.testing.assert_allclose(model.normal_height(lat, lon, 180.0, frame=2), 180.0 - n, rtol=0, atol=3e-14)
    np.testing.assert_allclose(model.ellipsoidal_height(lat, lon, 120.0, frame=2), 120.0 + n, rtol=0, atol=3e-14)


@pytest.mark.parametrize("method", ["height_anomaly", "normal_height", "ellipsoidal_height"])
def test_frame_is_a_required_keyword(model, method):
    coordinates = (52.0, 19.0) if method == "height_anomaly" else (52.0, 19.0, 100.0)
    with pytest.raises(TypeError, match="'frame'"):
        getattr(model, method)(*coordinates)
    with pytest.raises(TypeError):
        getattr(model, method)(*coordinates, 1)


def one_by_one(model, lat, lon):
    lat, lon = np.broadcast_arrays(np.asarray(lat, float), np.asarray(lon, float))
    return np.array([float(model.height_anomaly(b, l, frame=1)) for b, l in zip(lat.flat, lon.flat)]).reshape(lat.shape)


@pytest.mark.parametrize(
    "lat, lon, shape",
    [
        (51.5, 19.5, ()),
        (np.array(51.5), np.array(19.5), ()),
        ([50.1, 51.2, 52.3], [19.1, 19.2, 19.3], (3,)),
        ([[50.1], [51.2], [52.3]], [14.0, 18.0, 22.0, 24.0], (3, 4)),
        (np.linspace(49, 55, 12).reshape(3, 4), 20.0, (3, 4)),
        (np.linspace(49, 55, 24)[::2], np.linspace(14, 24, 36)[::3], (12,)),  # strided views
        (np.linspace(49, 55, 12).reshape(3, 4).T, np.linspace(14, 24, 4)[:, None], (4, 3)),  # transposed
        ([], [], (0,)),
    ],
)
def test_shapes_broadcast_as_numpy_does(model, lat, lon, shape):
    values = model.height_anomaly(lat, lon, frame=1)
    assert np.shape(values) == shape
    assert np.asarray(values).dtype == np.float64
    np.testing.assert_array_equal(values, one_by_one(model, lat, lon))


def test_scalars_give_numpy_scalars(model):
    value, status = model.normal_height(52.0, 19.0, 100.0, frame=1, return_status=True)
    assert isinstance(value, np.float64) and isinstance(status, np.uint8)
    assert status == ortava.COMPUTED


@pytest.mark.parametrize("point", [(52.3, 19.7, 140.5), (52, 19, 100), (40.0, 19.0, 1.0), (float("nan"), 19.0, 1.0),
                                   (52.0, 19.0, float("nan"))])
@pytest.mark.parametrize("method", ["height_anomaly", "normal_height", "ellipsoidal_height"])
def test_python_numbers_give_what_arrays_give(model, point, method):
    compute = getattr(model, method)
    arguments = point if method != "height_anomaly" else point[:2]
    value, status = compute(*arguments, frame=2, return_status=True)
    array_value, array_status = compute(*(np.array([a]) for a in arguments), frame=2, return_status=True)
    assert type(value) is np.float64 and type(status) is np.uint8
    assert (status, value.tobytes()) == (array_status[0], array_value[0].tobytes())


def test_shapes_that_do_not_broadcast_are_refused(model):
    with pytest.raises(ValueError):
        model.height_anomaly([50, 51, 52], [19, 20], frame=1)


def test_nan_and_outside_points(model):
    nan = float("nan")
    lat = [52.0, nan, 52.0, 40.0, 52.0, 56.0 + 36 / 3600, 47.99]
    lon = [19.0, 19.0, nan, 19.0, 12.989, 19.0, 19.0]
    h = [100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0]
    h[0] = nan
    values, statuses = model.normal_height(lat, lon, h, frame=1, return_status=True)
    assert statuses.dtype == np.uint8
    np.testing.assert_array_equal(
        statuses,
        [ortava.NOT_A_NUMBER, ortava.NOT_A_NUMBER, ortava.NOT_A_NUMBER, ortava.OUTSIDE, ortava.OUTSIDE,
         ortava.COMPUTED, ortava.COMPUTED],
    )
    assert np.isnan(values[:5]).all() and np.isfinite(values[5:]).all()
    # A NaN height is no matter for N'.
    assert ortava.COMPUTED == model.height_anomaly(52.0, 19.0, frame=1, return_status=True)[1]


@pytest.mark.parametrize("dtype", [np.int32, np.int64, np.float32, np.float64, np.uint16])
def test_numeric_dtypes_are_taken_as_float64(model, dtype):
    lat, lon = np.array([50, 52, 54], dtype=dtype), np.array([15, 19, 23], dtype=dtype)
    expected = model.height_anomaly(lat.astype(np.float64), lon.astype(np.float64), frame=1)
    np.testing.assert_array_equal(model.height_anomaly(lat, lon, frame=1), expected)


@pytest.mark.parametrize(
    "bad, refused",
    [
        (np.array([52 + 1j]), "an array of complex128"),
        (np.array(["2020-01-01"], dtype="datetime64[D]"), "an array of datetime64"),
        # Strings of every kind alike, never parsed.
        (["52.0"], "strings"),
        (np.array(["52.0"]), "strings"),
        (np.array([b"52.0"]), "strings"),
        (np.array([52.0, "52.0"], dtype=object), "strings"),
        (pd.Series(["52.0"]), "strings"),
        (pd.Series(["52.0"], dtype="string"), "strings"),
        # A boolean is no angle.
        (True, "booleans"),
        (np.array([True]), "booleans"),
        (np.array([52.0, True], dtype=object), "booleans"),
        (pd.Series([True]), "booleans"),
        (pd.array([True, None], dtype="boolean"), "booleans"),
    ],
)
def test_values_that_are_not_real_numbers_are_refused(model, bad, refused):
    with pytest.raises(TypeError, match=f"^lat must be real numbers, not {refused}"):
        model.height_anomaly(bad, [19.0], frame=1)
    with pytest.raises(TypeError, match=f"^h must be real numbers, not {refused}"):
        model.normal_height(52.0, 19.0, bad, frame=1)


def test_masked_points_are_masked_and_not_computed(model):
    lat = np.ma.MaskedArray([52.0, 1e300, 53.0], mask=[False, True, False])
    lon = np.array([[19.0], [20.0]])
    values, statuses = model.height_anomaly(lat, lon, frame=1, return_status=True)
    assert isinstance(values, np.ma.MaskedArray) and isinstance(statuses, np.ma.MaskedArray)
    np.testing.assert_array_equal(np.ma.getmaskarray(values), [[False, True, False]] * 2)
    np.testing.assert_array_equal(values.compressed(), model.height_anomaly([52, 53, 52, 53], [19, 19, 20, 20], frame=1))
    # The masked point was not computed: its value is the NaN of a point not given.
    assert statuses.data[0, 1] == ortava.NOT_A_NUMBER and np.isnan(values.data[0, 1])


def test_series_give_series_on_their_index(model):
    index = pd.Index([10, 5, 7], name="id")
    lat = pd.Series([52.0, None, 53.0], index=index, dtype="Float64")  # NA in a nullable column
    lon = pd.Series([19, 20, 21], index=index, dtype="Int64")
    values, statuses = model.normal_height(lat, lon, 100.0, frame=2, return_status=True)
    assert isinstance(values, pd.Series) and values.index.equals(index) and values.dtype == np.float64
    assert list(statuses) == [ortava.COMPUTED, ortava.NOT_A_NUMBER, ortava.COMPUTED]
    assert np.isnan(values[5])
    assert values[7] == model.normal_height(53.0, 21.0, 100.0, frame=2)
    with pytest.raises(ValueError, match="indexes differ"):
        model.height_anomaly(lat, lon.reset_index(drop=True), frame=1)


def test_data_arrays_are_matched_by_dimension_name(model):
    xr = pytest.importorskip("xarray")
    lat = xr.DataArray([50.0, 52.0, 54.0], dims="y", coords={"y": [0, 1, 2]})
    lon = xr.DataArray([15.0, 20.0], dims="x", coords={"x": [10, 20]})
    values = model.height_anomaly(lat, lon, frame=1)
    assert isinstance(values, xr.DataArray) and values.dims == ("y", "x")
    np.testing.assert_array_equal(values.sel(y=2, x=10), model.height_anomaly(54.0, 15.0, frame=1))
    # The other order of the same dimensions gives the same values at the same labels.
    again, statuses = model.height_anomaly(lat.expand_dims(x=lon.x).T, lon, frame=1, return_status=True)
    assert isinstance(statuses, xr.DataArray)
    xr.testing.assert_equal(again.transpose("y", "x"), values)


def test_broadcasting_copies_no_input_to_full_size(model):
    lat, lon = np.linspace(48.0, 56.0, 3000)[:, None], np.linspace(13.0, 25.0, 3000)[None, :]
    result_bytes = 3000 * 3000 * 8
    tracemalloc.start()
    try:
        values = model.height_anomaly(lat, lon, frame=1)
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    # The result and the iterator's buffers: copies of both inputs would add twice the result.
    assert peak < result_bytes + 40 * 2**20, peak
    np.testing.assert_array_equal(values[::997, ::997], one_by_one(model, lat[::997], lon[:, ::997]))


def test_results_are_identical_for_every_thread_count(model):
    rng = np.random.default_rng(5)
    lat, lon = rng.uniform(47.9, 56.1, 300_001), rng.uniform(12.9, 25.1, 300_001)
    h = rng.uniform(-10, 2000, lat.size)
    runs = [model.normal_height(lat, lon, h, frame=1, return_status=True, threads=t) for t in (1, 2, 3, 8, None)]
    for values, statuses in runs[1:]:
        assert values.tobytes() == runs[0][0].tobytes()
        assert statuses.tobytes() == runs[0][1].tobytes()


def test_one_model_serves_several_python_threads(model):
    rng = np.random.default_rng(6)
    lat, lon = rng.uniform(49, 55, 100_000), rng.uniform(14, 24, 100_000)
    expected = model.height_anomaly(lat, lon, frame=2, threads=1)
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda _: model.height_anomaly(lat, lon, frame=2, threads=2), range(8)))
    for values in results:
        assert values.tobytes() == expected.tobytes()


@pytest.mark.parametrize(
    "arguments, error",
    [
        ({"frame": 0}, ValueError),
        ({"frame": 4}, ValueError),
        ({"frame": "1"}, TypeError),
        ({"frame": 1.0}, TypeError),
        ({"threads": 0}, ValueError),
        ({"threads": 65}, ValueError),
        ({"threads": 2.5}, TypeError),
        ({"frame": True}, TypeError),
        ({"frame": np.bool_(True)}, TypeError),
        ({"threads": True}, TypeError),
        ({"return_status": "no"}, TypeError),
        ({"return_status": 1}, TypeError),
        ({"return_status": None}, TypeError),
    ],
)
def test_arguments_out_of_range(model, arguments, error):
    with pytest.raises(error):
        model.height_anomaly(52, 19, **{"frame": 1, **arguments})


def test_model_pickles_as_its_absolute_path_and_content(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    write_model(tmp_path / "model.bin", pattern_values())
    model = ortava.Model("model.bin")
    pickled = pickle.dumps(model)
    monkeypatch.chdir("/")
    copy = pickle.loads(pickled)
    assert copy.path == str(tmp_path / "model.bin") and copy.sha256 == model.sha256
    assert copy.height_anomaly(52.5, 19.5, frame=1) == model.height_anomaly(52.5, 19.5, frame=1)

    write_model(tmp_path / "model.bin")  # another model under the same name
    with pytest.raises(ortava.ModelError, match=f"Plik modelu {tmp_path / 'model.bin'} nie jest modelem, z którego"):
        pickle.loads(pickled)


def test_messages_name_the_path_given(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ortava.ModelError) as raised:
        ortava.Model("none.bin")
    assert str(raised.value) == f"*** Brak pliku: none.bin\n  szukano: {tmp_path / 'none.bin'}"


def test_missing_model(tmp_path):
    path = tmp_path / "tellumap_2008Z.bin"
    with pytest.raises(ortava.ModelError) as raised:
        ortava.Model(path)
    assert str(raised.value) == f"*** Brak pliku: {path}"


def test_folder_as_model(tmp_path):
    # Refused as the batch program and run_task refuse it: it is there, but no file.
    message = f"*** Nie można odczytać pliku: {tmp_path} (to nie jest zwykły plik)"
    with pytest.raises(ortava.ModelError) as raised:
        ortava.Model(tmp_path)
    assert str(raised.value) == message
    with pytest.raises(ortava.ModelError) as raised:
        ortava.run_task(1, tmp_path / "bl", tmp_path / "bln", frame=1, model=tmp_path)
    assert str(raised.value) == message


@pytest.mark.parametrize("size, values", [(0, 0), (9, 2), (3_848_003, 962_000)])
def test_short_model(tmp_path, size, values):
    path = tmp_path / "model.bin"
    path.write_bytes(b"\1" * size)
    with pytest.raises(ortava.ModelError, match="^") as raised:
        ortava.Model(path)
    assert str(raised.value) == (
        f"*** Plik {path} jest niekompletny: zawiera {values} z 962001 wartości modelu"
    )


def test_longer_model_loads_its_first_values(tmp_path, flat_model):
    path = tmp_path / "model.bin"
    path.write_bytes(open(flat_model.path, "rb").read() + b"\xff" * 7)
    assert ortava.Model(path).height_anomaly(52.3, 19.7, frame=1) == flat_model.height_anomaly(52.3, 19.7, frame=1)


def test_errors_pickle_with_their_messages(tmp_path):
    """Errors cross process boundaries (multiprocessing, a cluster's workers) whole."""
    with pytest.raises(ortava.ModelError) as raised:
        ortava.Model(tmp_path / "none.bin")
    copy = pickle.loads(pickle.dumps(raised.value))
    assert type(copy) is ortava.ModelError and str(copy) == str(raised.value)
    assert ortava.ModelError.__module__ == "ortava" and issubclass(ortava.ModelError, Exception)
