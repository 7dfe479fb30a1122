"""The provider in a QGIS application without a display (qgis.core): its
algorithms and their parameters, the model it finds, a cancelled run, and
the model raster against the batch program's --export-model."""

import os
import pathlib
import subprocess
import sys

import pytest

pytest.importorskip("qgis.core", reason="QGIS is not installed (Debian: qgis python3-qgis qgis-providers)")

from qgis.core import (  # noqa: E402
    QgsApplication,
    QgsProcessingContext,
    QgsProcessingFeedback,
    QgsProcessingParameterDefinition,
    QgsProcessingParameterEnum,
)

sys.path.insert(0, os.path.dirname(__file__))
import qgis_test_support as support  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).parents[2] / "python" / "tests"))
import ortava_test_files  # noqa: E402

ALGORITHMS = ["ortava:ellipsoidalheight", "ortava:heightanomaly", "ortava:modelraster", "ortava:normalheight"]


@pytest.fixture(scope="module")
def provider(tmp_path_factory):
    with support.qgis_with_provider(tmp_path_factory.mktemp("profile"), gui=False) as (_, provider):
        yield provider


@pytest.fixture()
def model(tmp_path, monkeypatch):
    path = ortava_test_files.write_model(tmp_path / "model.bin")  # N = 30 m
    monkeypatch.setenv("ORTAVA_MODEL", str(path))
    return path


def run(provider, name, **parameters):
    """(results, the messages told) of the algorithm; results None when it failed."""
    algorithm = QgsApplication.processingRegistry().algorithmById(f"ortava:{name}")
    feedback = Feedback()
    results, ok = algorithm.run(parameters, context(), feedback)
    return (results if ok else None), feedback.told


def context():
    """A context of the project, whose layers the runs may name."""
    from qgis.core import QgsProject

    made = QgsProcessingContext()
    made.setProject(QgsProject.instance())
    return made


class Feedback(QgsProcessingFeedback):
    def __init__(self, cancel_at=None):
        super().__init__()
        self.told = []
        if cancel_at is not None:
            self.progressChanged.connect(lambda progress: progress >= cancel_at and self.cancel())

    def reportError(self, error, fatalError=False):  # noqa: N802, N803 (QGIS's names)
        self.told.append(error)

    def pushInfo(self, info):  # noqa: N802
        self.told.append(info)

    def pushWarning(self, warning):  # noqa: N802
        self.told.append(warning)


def test_the_provider_lists_its_algorithms(provider):
    assert provider.id() == "ortava" and provider.name() == "Ortava"
    assert sorted(algorithm.id() for algorithm in provider.algorithms()) == ALGORITHMS
    assert os.path.isfile(provider.svgIconPath())
    assert not provider.icon().isNull()


@pytest.mark.parametrize("name", ["heightanomaly", "normalheight", "ellipsoidalheight"])
def test_the_frame_is_required_and_the_height_field_optional(provider, name):
    algorithm = QgsApplication.processingRegistry().algorithmById(f"ortava:{name}")
    frame = algorithm.parameterDefinition("FRAME")
    assert isinstance(frame, QgsProcessingParameterEnum)
    assert not frame.flags() & QgsProcessingParameterDefinition.FlagOptional
    assert frame.defaultValue() is None
    assert [option[:2] for option in frame.options()] == ["1:", "2:", "3:"]
    field = algorithm.parameterDefinition("HEIGHT_FIELD")
    assert (field is not None) == (name != "heightanomaly")
    if field is not None:
        assert field.flags() & QgsProcessingParameterDefinition.FlagOptional
        assert field.parentLayerParameterName() == "INPUT"
    assert {"INPUT", "RESULT_AS_Z", "OUTPUT"} <= {p.name() for p in algorithm.parameterDefinitions()}
    assert not frame.checkValueIsAcceptable(None) and frame.checkValueIsAcceptable(2)


def layer(folder, count, height=100.0):
    lat, lon, _ = support.random_points(count, 7)
    lat = lat.clip(48.5, 55.5)
    return support.write_layer(folder / "punkty.gpkg", 4258, lon, lat, [height] * count)


def test_a_cancelled_run_leaves_no_output_layer(provider, model, tmp_path, monkeypatch):
    from ortava_qgis import height_algorithms

    monkeypatch.setattr(height_algorithms, "BATCH", 500)
    points = layer(tmp_path, 5000)
    output = tmp_path / "wynik.gpkg"
    algorithm = QgsApplication.processingRegistry().algorithmById("ortava:normalheight")
    feedback = Feedback(cancel_at=30)
    results, ok = algorithm.run(
        {"INPUT": str(points), "FRAME": 0, "OUTPUT": str(output)}, QgsProcessingContext(), feedback)
    assert not ok
    assert not output.exists()
    assert any("przerwane" in text for text in feedback.told)
    # Not cancelled, the same run writes every point.
    results, told = run(provider, "normalheight", INPUT=str(points), FRAME=0, OUTPUT=str(output))
    assert results["COMPUTED"] == 5000 and output.exists()


def test_the_model_setting_comes_first_and_a_changed_model_is_loaded_again(provider, model, tmp_path):
    from processing.core.ProcessingConfig import ProcessingConfig

    points = layer(tmp_path, 10)
    values = {}
    for step, grid in enumerate((3000000, 3100000)):
        ortava_test_files.write_model(model, [[grid] * ortava_test_files.COLUMNS] * ortava_test_files.ROWS)
        output = tmp_path / f"wynik-{step}.gpkg"
        results, _ = run(provider, "heightanomaly", INPUT=str(points), FRAME=2, OUTPUT=str(output))
        values[grid] = {row[0] for row in support.read_layer(output, "n").values()}
    assert values == {3000000: {30.0}, 3100000: {31.0}}

    short = tmp_path / "krotki.bin"
    short.write_bytes(b"\0" * 400)
    ProcessingConfig.setSettingValue("ORTAVA_MODEL_FILE", str(short))
    try:
        results, told = run(provider, "heightanomaly", INPUT=str(points), FRAME=2, OUTPUT=str(tmp_path / "x.gpkg"))
    finally:
        ProcessingConfig.setSettingValue("ORTAVA_MODEL_FILE", "")
    assert results is None
    assert any(f"*** Plik {short} jest niekompletny" in text and "ORTAVA_MODEL" in text for text in told), told


@pytest.mark.parametrize("extension", ["tif", "gtx", "vrt"])
def test_the_model_raster_is_the_export_models_file(provider, tmp_path, monkeypatch, extension):
    model = ortava_test_files.write_model(tmp_path / "model.bin", ortava_test_files.pattern_values())
    monkeypatch.setenv("ORTAVA_MODEL", str(model))
    output = tmp_path / f"raster.{extension}"
    results, told = run(provider, "modelraster", OUTPUT=str(output))
    assert results == {"OUTPUT": str(output)}, told
    exported = tmp_path / f"export.{extension}"
    subprocess.run([support.BATCH_PROGRAM, "--export-model", str(exported), "--model", str(model)], check=True)
    assert output.read_bytes() == exported.read_bytes()


def test_the_model_raster_in_a_frame_is_the_export_in_that_frame(provider, tmp_path, monkeypatch):
    model = ortava_test_files.write_model(tmp_path / "model.bin", ortava_test_files.pattern_values())
    monkeypatch.setenv("ORTAVA_MODEL", str(model))
    for frame, extension in ((1, "tif"), (2, "gtx")):
        output, exported = tmp_path / f"n-{frame}.{extension}", tmp_path / f"exported-{frame}.{extension}"
        results, told = run(provider, "modelraster", FRAME=frame - 1, OUTPUT=str(output))
        assert results == {"OUTPUT": str(output)}, told
        subprocess.run([support.BATCH_PROGRAM, "--export-model", str(exported), "--frame", str(frame),
                        "--model", str(model)], check=True)
        assert output.read_bytes() == exported.read_bytes()
    # In the model's own frame N' is N: the very file of --export-model.
    results, told = run(provider, "modelraster", FRAME=2, OUTPUT=str(tmp_path / "n-3.tif"))
    results, told = run(provider, "modelraster", OUTPUT=str(tmp_path / "n.tif"))
    assert (tmp_path / "n-3.tif").read_bytes() == (tmp_path / "n.tif").read_bytes()
    results, told = run(provider, "modelraster", FRAME=0, OUTPUT=str(tmp_path / "n-1.vrt"))
    assert results is None and any("VRT czyta sam plik modelu" in text for text in told)
    assert not (tmp_path / "n-1.vrt").exists()


def test_selected_features_only_and_a_graphical_model(provider, model, tmp_path):
    from qgis.core import (
        QgsProcessingFeatureSourceDefinition,
        QgsProcessingModelAlgorithm,
        QgsProcessingModelChildAlgorithm,
        QgsProcessingModelChildParameterSource,
        QgsProcessingModelOutput,
        QgsProcessingModelParameter,
        QgsProcessingParameterFeatureSource,
        QgsProject,
        QgsVectorLayer,
    )

    points = QgsVectorLayer(str(layer(tmp_path, 20)), "punkty", "ogr")
    QgsProject.instance().addMapLayer(points)
    try:
        points.selectByIds([3, 5, 8])
        selected = QgsProcessingFeatureSourceDefinition(points.id(), True)
        results, told = run(provider, "ellipsoidalheight", INPUT=selected, FRAME=2, HEIGHT_FIELD="height",
                            OUTPUT=str(tmp_path / "zaznaczone.gpkg"))
        assert results["COMPUTED"] == 3
        assert sorted(support.read_layer(tmp_path / "zaznaczone.gpkg", "ellipsoidal_height").values()) == [
            (130.0, 100.0)] * 3

        # A graphical model of one step: the layer's normal heights in ETRF-2000.
        chain = QgsProcessingModelAlgorithm("wysokości", "ortava")
        chain.addModelParameter(QgsProcessingParameterFeatureSource("punkty", "punkty"),
                                QgsProcessingModelParameter("punkty"))
        child = QgsProcessingModelChildAlgorithm("ortava:normalheight")
        child.setChildId("hn")
        child.addParameterSources("INPUT", [QgsProcessingModelChildParameterSource.fromModelParameter("punkty")])
        child.addParameterSources("FRAME", [QgsProcessingModelChildParameterSource.fromStaticValue(2)])
        output = QgsProcessingModelOutput("wynik")
        output.setChildOutputName("OUTPUT")
        child.setModelOutputs({"wynik": output})
        chain.addChildAlgorithm(child)
        results, ok = chain.run({"punkty": points.id(), "hn:wynik": str(tmp_path / "model.gpkg")},
                                context(), QgsProcessingFeedback())
        assert ok, results
        assert set(support.read_layer(tmp_path / "model.gpkg", "normal_height").values()) == {(70.0, 100.0)}
    finally:
        QgsProject.instance().removeMapLayer(points)
