"""The array calls with each double kernel (ORTAVA_KERNEL, read once by a
process, so each kernel runs in a process of its own) against the exact
values: within the documented bound, the same millimetres, every kernel the
same bits, and with ORTAVA_KERNEL=exact the very values of single points."""

import os
import subprocess
import sys

import numpy as np
import pytest

import ortava
from ortava_test_files import pattern_values, write_model

KERNELS = ("exact", "scalar", "avx2", "avx512")
QUANTITIES = ("height_anomaly", "normal_height", "ellipsoidal_height")

COMPUTE = """
import sys, numpy as np, ortava
model = ortava.Model(sys.argv[1])
lat, lon, h = np.load(sys.argv[2])
values = {}
for frame in (1, 2, 3):
    values[f"height_anomaly/{frame}"] = model.height_anomaly(lat, lon, frame=frame)
    values[f"normal_height/{frame}"] = model.normal_height(lat, lon, h, frame=frame)
    values[f"ellipsoidal_height/{frame}"] = model.ellipsoidal_height(lat, lon, h, frame=frame)
np.savez(sys.argv[3], **values)
"""


def points(model):
    """Random points over the area and a little beyond; the area's limits and
    nodes a few units in the last place to either side, with huge, negative
    and NaN heights; heights that put Hn and He from 0 to 1e-6 m from a half
    millimetre."""
    rng = np.random.default_rng(2008)
    lat, lon = [rng.uniform(47.98, 56.02, 6000)], [rng.uniform(12.98, 25.02, 6000)]
    h = [rng.uniform(-100, 2500, 6000)]
    edges = np.array([47.99, 48.0, 48.01, 52.37, 55.99, 56.0, 56.01])
    for ulps in range(-3, 4):
        b = edges
        for _ in range(abs(ulps)):
            b = np.nextafter(b, 90.0 if ulps > 0 else 0.0)
        grid_b, grid_l = np.meshgrid(b, b - 35.0, indexing="ij")  # 12.99 ... 21.01 east
        lat.append(grid_b.ravel())
        lon.append(grid_l.ravel())
        h.append(np.resize([0.0, 31.5, -120.25, 1e8, -1e6, np.nan], grid_b.size))
    tie_b, tie_l = rng.uniform(48.5, 55.5, 300), rng.uniform(13.5, 24.5, 300)
    for frame in (1, 2, 3):
        anomaly = model.height_anomaly(tie_b, tie_l, frame=frame)
        for delta in (0.0, 1e-12, 1e-10, 1e-9, 3e-8, 1e-7, 1e-6):
            for sign in (-1, 1):
                half = (rng.integers(0, 1500000, tie_b.size) + 0.5) / 1000 + sign * delta
                lat += [tie_b, tie_b]
                lon += [tie_l, tie_l]
                h += [half + anomaly, half - anomaly]  # Hn and He at the half millimetre
    return np.concatenate(lat), np.concatenate(lon), np.concatenate(h)


@pytest.fixture(scope="module")
def runs(tmp_path_factory):
    folder = tmp_path_factory.mktemp("kernels")
    model_path = write_model(folder / "tellumap_2008Z.bin", pattern_values())
    model = ortava.Model(model_path)
    data = points(model)
    np.save(folder / "points.npy", np.array(data))
    values = {}
    for kernel in KERNELS:
        out = folder / f"{kernel}.npz"
        subprocess.run([sys.executable, "-c", COMPUTE, str(model_path), str(folder / "points.npy"), str(out)],
                       check=True, env=dict(os.environ, ORTAVA_KERNEL=kernel))
        values[kernel] = dict(np.load(out))
    return model, data, values


def bound(frame, height, value):
    """Model.h's W for the pattern model (largest |N| 37.05 m)."""
    return 2.5e-11 * 37.05 + 2.3e-16 * (np.abs(height) + np.abs(value)) + (0.0 if frame == 3 else 1.0e-7)


def millimetres(values):
    return [f"{v:.3f}" for v in values]


def test_exact_kernel_gives_the_values_of_single_points(runs):
    model, (lat, lon, h), values = runs
    for i in range(0, lat.size, 37):
        b, l, height = float(lat[i]), float(lon[i]), float(h[i])
        for frame in (1, 2, 3):
            single = {"height_anomaly": model.height_anomaly(b, l, frame=frame),
                      "normal_height": model.normal_height(b, l, height, frame=frame),
                      "ellipsoidal_height": model.ellipsoidal_height(b, l, height, frame=frame)}
            for quantity, value in single.items():
                assert value.tobytes() == values["exact"][f"{quantity}/{frame}"][i].tobytes(), (i, quantity, frame)


@pytest.mark.parametrize("frame", [1, 2, 3])
@pytest.mark.parametrize("quantity", QUANTITIES)
def test_every_kernel_within_the_bound_with_the_exact_millimetres(runs, quantity, frame):
    _, (lat, lon, h), values = runs
    key = f"{quantity}/{frame}"
    exact = values["exact"][key]
    computed = ~np.isnan(exact)
    height = h if quantity != "height_anomaly" else np.zeros_like(h)
    # Only an exact value within an ulp of a half millimetre may print otherwise from its nearest double.
    scaled = np.abs(exact) * 1000
    clear = np.abs(scaled - np.floor(scaled) - 0.5) / 1000 > 2 * np.spacing(np.abs(exact))
    widest = values[KERNELS[-1]][key]
    for kernel in KERNELS[1:]:
        got = values[kernel][key]
        assert got.tobytes() == widest.tobytes(), kernel  # every kernel the same bits
        assert np.array_equal(np.isnan(got), ~computed)
        error = np.abs(got[computed] - exact[computed])
        assert np.all(error <= bound(frame, height[computed], got[computed])), kernel
        assert millimetres(got[computed & clear]) == millimetres(exact[computed & clear]), kernel
    # The double computation served most points: its values are not all the exact ones.
    assert np.count_nonzero(widest[computed] != exact[computed]) > 0
