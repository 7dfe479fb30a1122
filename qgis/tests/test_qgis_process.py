"""The provider's algorithms run by qgis_process, headless, on GeoPackages of
10,000 random points in EPSG:4258, 2180 and 2177: every value, rounded as
the result lines round, equals the batch program's field for the same
point, and every status its status."""

import os
import pathlib
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import pytest

pytest.importorskip("qgis.core", reason="QGIS is not installed (Debian: qgis python3-qgis qgis-providers)")

sys.path.insert(0, os.path.dirname(__file__))
import qgis_test_support as support  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).parents[2] / "python" / "tests"))
import ortava_test_files  # noqa: E402

# Debian's wrapper qgis_process adds --noversioncheck, which the 3.22 binary refuses.
QGIS_PROCESS = os.environ.get("QGIS_PROCESS", "/usr/bin/qgis_process.bin")
POINTS = 10000

# (algorithm, layer's EPSG, frame, height from: a field, the Z, or none; result as Z)
CASES = [
    ("heightanomaly", 4258, 1, None, False),
    ("heightanomaly", 2180, 2, None, True),
    ("heightanomaly", 2177, 3, None, False),
    ("normalheight", 4258, 1, "height", False),
    ("normalheight", 2180, 3, "Z", True),
    ("normalheight", 2177, 2, "Z", False),
    ("ellipsoidalheight", 2177, 1, "height", True),
    ("ellipsoidalheight", 4258, 2, "Z", False),
    ("ellipsoidalheight", 2180, 1, "height", False),
]
TASKS = {"heightanomaly": 1, "normalheight": 2, "ellipsoidalheight": 3}
COLUMNS = {1: "n", 2: "normal_height", 3: "ellipsoidal_height"}
STATUSES = {"ok": "ok", "outside": "outside", "no_height": "faulty"}  # the batch program's for a missing height


def qgis_process(environment, algorithm, **parameters):
    command = [QGIS_PROCESS, "run", f"ortava:{algorithm}"] + [f"--{k}={v}" for k, v in parameters.items()]
    return subprocess.run(command, env=environment, capture_output=True, text=True, timeout=120, check=False)


@pytest.fixture(scope="module")
def setting(tmp_path_factory):
    """The folder, the environment of qgis_process with the plugin enabled, and the layers."""
    folder = tmp_path_factory.mktemp("qgis")
    profile = folder / "profile" / "profiles" / "default" / "QGIS"
    profile.mkdir(parents=True)
    (profile / "QGIS3.ini").write_text("[PythonPlugins]\nortava_qgis=true\n")
    model = ortava_test_files.write_model(folder / "model.bin", ortava_test_files.pattern_values())
    environment = dict(
        os.environ, QGIS_CUSTOM_CONFIG_PATH=str(folder / "profile"), QT_QPA_PLATFORM="offscreen",
        ORTAVA_MODEL=str(model), XDG_RUNTIME_DIR=str(folder))
    # The first start makes the profile's folders, which runs at once would race for.
    listed = subprocess.run([QGIS_PROCESS, "plugins"], env=environment, capture_output=True, text=True, check=False)
    assert "* ortava_qgis" in listed.stdout, listed.stdout + listed.stderr
    layers = {}
    for seed, epsg in enumerate(support.FORMS):
        west, east = (16.6, 19.4) if epsg == 2177 else (14.0, 24.0)  # zone 6 of PL-2000
        lat, lon, height = support.random_points(POINTS, seed, west, east)
        x, y = support.plane_coordinates(epsg, lat, lon)
        path = support.write_layer(folder / f"punkty-{epsg}.gpkg", epsg, x, y, height)
        layers[epsg] = (path, x, y, height)
    return folder, environment, model, layers


@pytest.fixture(scope="module")
def runs(setting):
    """Every case run at once (QGIS takes a second to start), by case."""
    folder, environment, _, layers = setting

    def run(case):
        algorithm, epsg, frame, source, as_z = case
        parameters = dict(INPUT=layers[epsg][0], FRAME=frame - 1, RESULT_AS_Z=as_z,
                          OUTPUT=folder / f"{algorithm}-{epsg}.gpkg")
        if source == "height":
            parameters["HEIGHT_FIELD"] = "height"
        return qgis_process(environment, algorithm, **parameters), parameters["OUTPUT"]

    with ThreadPoolExecutor(max_workers=len(CASES)) as pool:
        return dict(zip(CASES, pool.map(run, CASES)))


@pytest.mark.parametrize("case", CASES, ids=lambda case: "-".join(str(part) for part in case))
def test_every_value_is_the_batch_programs_field(setting, runs, case):
    folder, _, model, layers = setting
    algorithm, epsg, frame, source, as_z = case
    task = TASKS[algorithm]
    run, output = runs[case]
    assert run.returncode == 0, run.stdout + run.stderr
    _, x, y, height = layers[epsg]
    expected = support.batch_values(folder, task, frame, epsg, x, y, height, model)
    columns = ("n", COLUMNS[task], "status") if task != 1 else ("n", "status")
    got = support.read_layer(output, *columns)
    assert len(got) == POINTS
    statuses = {}
    for name, row in got.items():
        n, value, status, z = (row[0], row[0], row[1], row[2]) if task == 1 else row
        want_n, want_value, want_status = expected[name]
        assert (STATUSES[status], support.printed(n), support.printed(value)) == (
            want_status, want_n, want_value), name
        if as_z and status == "ok":
            assert z == value, name
        statuses[status] = statuses.get(status, 0) + 1
    assert statuses["ok"] > 9000 and statuses["outside"] > 10
    assert (statuses.get("no_height", 0) > 100) == (task != 1)
    summary = f"zadanie {task} (punkty-{epsg} -> {output}): {POINTS} wierszy: {statuses['ok']} obliczon"
    assert summary in run.stdout
    assert f"OUTSIDE:\t{statuses['outside']}" in run.stdout
    told = run.stdout + run.stderr
    assert f"  uwaga: punkty poza obszarem modelu: {statuses['outside']}, pierwszy obiekt " in told
    assert (f"  uwaga: punkty bez wysokości: {statuses.get('no_height')}, pierwszy obiekt 1\n" in told) == (task != 1)


@pytest.mark.parametrize("name", ["bez-ukladu.shp", "bez-ukladu.gpkg"])
def test_a_layer_without_a_coordinate_system_is_refused(setting, name):
    """A Shapefile without its .prj, and a GeoPackage, which GDAL gives an undefined system."""
    folder, environment, _, layers = setting
    _, x, y, height = layers[4258]
    layer = support.write_layer(folder / name, None, x[1:10], y[1:10], height[1:10])
    output = folder / f"wynik-{name}.gpkg"
    run = qgis_process(environment, "heightanomaly", INPUT=layer, FRAME=0, OUTPUT=output)
    assert run.returncode != 0
    assert "*** Warstwa bez-ukladu nie ma układu współrzędnych" in run.stdout + run.stderr
    assert not output.exists()


def test_the_frame_has_no_default(setting):
    folder, environment, _, layers = setting
    output = folder / "bez-ramki.gpkg"
    run = qgis_process(environment, "heightanomaly", INPUT=layers[4258][0], OUTPUT=output)
    assert run.returncode != 0
    assert "FRAME" in run.stdout + run.stderr
    assert not output.exists()


def test_the_model_raster_is_the_export_models_file(setting):
    folder, environment, model, _ = setting
    output = folder / "model.tif"
    run = qgis_process(environment, "modelraster", OUTPUT=output)
    assert run.returncode == 0, run.stdout + run.stderr
    exported = folder / "export.tif"
    subprocess.run([support.BATCH_PROGRAM, "--export-model", exported, "--model", model], check=True)
    assert output.read_bytes() == exported.read_bytes()
