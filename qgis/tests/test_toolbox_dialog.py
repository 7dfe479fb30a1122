"""The provider's algorithms run from their toolbox dialog, as a user runs
them in the desktop (Processing's AlgorithmDialog, offscreen): each writes
its layer or raster, and without a frame the dialog does not run at all."""

import os
import pathlib
import sys
import time

import pytest

pytest.importorskip("qgis.core", reason="QGIS is not installed (Debian: qgis python3-qgis qgis-providers)")

from qgis.core import QgsApplication, QgsProject, QgsVectorLayer  # noqa: E402

sys.path.insert(0, os.path.dirname(__file__))
import qgis_test_support as support  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).parents[2] / "python" / "tests"))
import ortava_test_files  # noqa: E402


@pytest.fixture(scope="module")
def application(tmp_path_factory):
    with support.qgis_with_provider(tmp_path_factory.mktemp("profile"), gui=True) as (application, _):
        yield application
    # The widgets go before the application, not in whatever order the
    # interpreter's end would take them.
    QgsProject.instance().clear()
    application.exitQgis()


@pytest.fixture()
def points(application, tmp_path, monkeypatch):
    monkeypatch.setenv("ORTAVA_MODEL", str(ortava_test_files.write_model(tmp_path / "model.bin")))  # N = 30 m
    lat, lon, _ = support.random_points(50, 3)
    path = support.write_layer(tmp_path / "punkty.gpkg", 4258, lon, lat.clip(48.5, 55.5), [100.0] * 50)
    layer = QgsVectorLayer(str(path), "punkty", "ogr")
    QgsProject.instance().addMapLayer(layer)
    yield layer
    QgsProject.instance().removeMapLayer(layer)


def run_dialog(application, name, parameters):
    """The results of the dialog's run, or None when it did not run."""
    from processing.gui.AlgorithmDialog import AlgorithmDialog

    dialog = AlgorithmDialog(QgsApplication.processingRegistry().createAlgorithmById(f"ortava:{name}"))
    dialog.show()
    dialog.setParameters(parameters)
    dialog.runAlgorithm()
    # The run is a task of its own; its results come soon after it ends.
    tasks = QgsApplication.taskManager()
    idle_since = None
    deadline = time.monotonic() + 30
    while not dialog.results() and time.monotonic() < deadline:
        application.processEvents()
        if tasks.countActiveTasks() > 0:
            idle_since = None
        elif idle_since is None:
            idle_since = time.monotonic()
        elif time.monotonic() - idle_since > 0.5:
            break
        time.sleep(0.01)
    results = dialog.results() or None
    dialog.close()
    return results


@pytest.mark.parametrize(
    "name, parameters, column, value",
    [
        ("heightanomaly", {"FRAME": 2}, "n", 30.0),
        ("normalheight", {"FRAME": 2, "HEIGHT_FIELD": "height"}, "normal_height", 70.0),
        ("ellipsoidalheight", {"FRAME": 2}, "ellipsoidal_height", 130.0),  # Hn from the Z
    ],
)
def test_each_computation_runs_from_its_dialog(application, points, tmp_path, name, parameters, column, value):
    output = tmp_path / "wynik.gpkg"
    results = run_dialog(application, name, dict(parameters, INPUT=points.id(), OUTPUT=str(output)))
    assert results is not None and results["COMPUTED"] == 50
    assert set(support.read_layer(output, column).values()) == {(value, 100.0)}


def test_the_model_raster_runs_from_its_dialog(application, points, tmp_path):
    output = tmp_path / "model.tif"
    assert run_dialog(application, "modelraster", {"OUTPUT": str(output)}) == {"OUTPUT": str(output)}
    assert output.stat().st_size > 0


def test_without_a_frame_the_dialog_does_not_run(application, points, tmp_path):
    output = tmp_path / "wynik.gpkg"
    assert run_dialog(application, "heightanomaly", {"INPUT": points.id(), "OUTPUT": str(output)}) is None
    assert not output.exists()
