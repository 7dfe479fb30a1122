"""The three computations of the batch program's tasks over the points of a
layer: N′ (task 1), Hn = He − N′ (task 2) and He = Hn + N′ (task 3).

The points are taken to ETRS89 through the project's transform context and
computed in batches by the module's array calls, which release the GIL. The
new layer has the input's fields, then n (N′ in the frame), the computed
height and status, and the input's geometry, with the result as its Z where
the user asks."""

import math
import os
import types

import numpy as np
import ortava
from qgis.core import (
    QgsCoordinateReferenceSystem,
    QgsCoordinateTransform,
    QgsCsException,
    QgsFeatureRequest,
    QgsFeatureSink,
    QgsField,
    QgsFields,
    QgsGeometry,
    QgsPoint,
    QgsProcessing,
    QgsProcessingAlgorithm,
    QgsProcessingException,
    QgsProcessingOutputNumber,
    QgsProcessingParameterBoolean,
    QgsProcessingParameterFeatureSink,
    QgsProcessingParameterFeatureSource,
    QgsProcessingParameterField,
    QgsVectorFileWriter,
    QgsWkbTypes,
)
from qgis.PyQt.QtCore import QVariant

from ortava_qgis import model_file
from ortava_qgis.frame_parameter import frame_parameter, frame_of

ETRS89 = QgsCoordinateReferenceSystem("EPSG:4258")

# Features computed in one call of the module: large enough for its threads,
# small enough for a steady progress bar and a quick cancel.
BATCH = 50000

# The status field's values.
OK, OUTSIDE, NO_HEIGHT, NO_POINT = "ok", "outside", "no_height", "no_point"


class _Counts(types.SimpleNamespace):
    """The counts of the batch program's summary line, and the first feature
    of each kind that was not computed."""

    def __init__(self):
        super().__init__(computed=0, outside=0, faulty=0, skipped=0, first={})


class LayerComputation(QgsProcessingAlgorithm):
    INPUT = "INPUT"
    FRAME = "FRAME"
    HEIGHT_FIELD = "HEIGHT_FIELD"
    RESULT_AS_Z = "RESULT_AS_Z"
    OUTPUT = "OUTPUT"

    # Set by each computation.
    task = 0
    height_column = None  # the computed height's field; task 1's value is n itself
    input_height = ""  # what the height taken from the layer is, for its parameter

    def group(self):
        return "Wysokości punktów"

    def groupId(self):  # noqa: N802 (QGIS's names, as below)
        return "heights"

    def createInstance(self):  # noqa: N802
        return type(self)()

    def initAlgorithm(self, config=None):  # noqa: N802
        self.addParameter(
            QgsProcessingParameterFeatureSource(
                self.INPUT, "Warstwa punktów (dowolny układ współrzędnych)", [QgsProcessing.TypeVectorPoint]
            )
        )
        self.addParameter(frame_parameter(self.FRAME))
        if self.height_column:
            self.addParameter(
                QgsProcessingParameterField(
                    self.HEIGHT_FIELD,
                    f"Pole z wysokością {self.input_height} (puste: współrzędna Z punktu)",
                    parentLayerParameterName=self.INPUT,
                    type=QgsProcessingParameterField.Numeric,
                    optional=True,
                )
            )
        self.addParameter(
            QgsProcessingParameterBoolean(self.RESULT_AS_Z, "Wynik także jako współrzędna Z punktu", defaultValue=False)
        )
        self.addParameter(QgsProcessingParameterFeatureSink(self.OUTPUT, "Wynik", QgsProcessing.TypeVectorPoint))
        for name, description in (
            ("COMPUTED", "obliczone"),
            ("OUTSIDE", "poza obszarem"),
            ("NOT_COMPUTED", "bez wysokości albo bez punktu"),
        ):
            self.addOutput(QgsProcessingOutputNumber(name, description))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        source = self.parameterAsSource(parameters, self.INPUT, context)
        if source is None:
            raise QgsProcessingException(self.invalidSourceError(parameters, self.INPUT))
        if not _has_coordinate_system(source.sourceCrs()):
            raise QgsProcessingException(
                f"*** Warstwa {source.sourceName()} nie ma układu współrzędnych: nadaj go warstwie "
                "(Właściwości → Źródło) albo narzędziem „Przypisz odwzorowanie”"
            )
        frame = frame_of(self, parameters, context)
        height_index = self._height_index(source, parameters, context)
        result_as_z = self.parameterAsBoolean(parameters, self.RESULT_AS_Z, context)
        _, model = model_file.load_model()

        fields = QgsFields(source.fields())
        added = ["n"] + ([self.height_column] if self.height_column else []) + ["status"]
        taken = [name for name in added if fields.lookupField(name) >= 0]
        if taken:
            raise QgsProcessingException(
                f"*** Warstwa {source.sourceName()} ma już pole {', '.join(taken)}: zmień jego nazwę"
            )
        for name in added[:-1]:
            fields.append(QgsField(name, QVariant.Double))
        fields.append(QgsField("status", QVariant.String))
        geometry_type = QgsWkbTypes.addZ(source.wkbType()) if result_as_z else source.wkbType()
        sink, destination = self.parameterAsSink(
            parameters, self.OUTPUT, context, fields, geometry_type, source.sourceCrs()
        )
        if sink is None:
            raise QgsProcessingException(self.invalidSinkError(parameters, self.OUTPUT))

        transform = QgsCoordinateTransform(source.sourceCrs(), ETRS89, context.transformContext())
        counts = _Counts()
        try:
            self._compute_all(source, model, frame, transform, height_index, result_as_z, counts, sink, feedback)
        except BaseException:
            del sink  # closes the file, which then goes: a layer is written whole or not at all
            _remove_output(destination)
            raise
        del sink
        self._tell(source, destination, counts, feedback)
        return {
            self.OUTPUT: destination,
            "COMPUTED": counts.computed,
            "OUTSIDE": counts.outside,
            "NOT_COMPUTED": counts.faulty,
        }

    def _compute_all(self, source, model, frame, transform, height_index, result_as_z, counts, sink, feedback):
        total = max(source.featureCount(), 1)
        done = 0
        batch = []
        for feature in source.getFeatures(QgsFeatureRequest()):
            batch.append(feature)
            if len(batch) == BATCH:
                self._compute(batch, model, frame, transform, height_index, result_as_z, counts, sink)
                done += len(batch)
                batch = []
                if feedback.isCanceled():
                    break
                feedback.setProgress(100 * done / total)
        if feedback.isCanceled():
            raise QgsProcessingException("*** Obliczenia przerwane: warstwa wynikowa nie powstała")
        self._compute(batch, model, frame, transform, height_index, result_as_z, counts, sink)

    def _height_index(self, source, parameters, context):
        """The index of the height's field; None for the point's Z, -1 for task 1."""
        if not self.height_column:
            return -1
        name = self.parameterAsString(parameters, self.HEIGHT_FIELD, context)
        if not name:
            if not QgsWkbTypes.hasZ(source.wkbType()):
                raise QgsProcessingException(
                    f"*** Warstwa {source.sourceName()} nie ma współrzędnej Z: wskaż pole z wysokością "
                    f"{self.input_height}"
                )
            return None
        index = source.fields().lookupField(name)
        if index < 0:
            raise QgsProcessingException(f"*** Warstwa {source.sourceName()} nie ma pola {name}")
        return index

    def _compute(self, batch, model, frame, transform, height_index, result_as_z, counts, sink):
        count = len(batch)
        if count == 0:
            return
        lat = np.full(count, math.nan)
        lon = np.full(count, math.nan)
        height = np.full(count, math.nan)
        planes = [None] * count  # (x, y) in the layer's own system, for the result as Z
        attributes = [feature.attributes() for feature in batch]
        for i, feature in enumerate(batch):
            point = _point_of(feature)
            if point is None:
                continue
            x, y = point.x(), point.y()
            planes[i] = x, y
            try:
                etrs89 = transform.transform(x, y)
            except QgsCsException:
                continue
            lat[i], lon[i] = etrs89.y(), etrs89.x()
            if height_index is None:
                height[i] = point.z()
            elif height_index >= 0:
                height[i] = _number(attributes[i][height_index])
        n, status = model.height_anomaly(lat, lon, frame=frame, return_status=True)
        value = n
        if self.height_column:
            value, status = self.compute_height(model, lat, lon, height, frame)
        kinds = _kinds(status, np.isnan(height) if self.height_column else None, np.isnan(lat))
        computed = kinds == OK
        counts.computed += int(np.count_nonzero(computed))
        for kind in (OUTSIDE, NO_HEIGHT, NO_POINT):
            where = np.flatnonzero(kinds == kind)
            if where.size:
                tally = counts.first.setdefault(kind, [0, batch[where[0]].id()])
                tally[0] += where.size
                if kind == OUTSIDE:
                    counts.outside += where.size
                else:
                    counts.faulty += where.size
        columns = [_nulls(n, computed)] + ([_nulls(value, computed)] if self.height_column else []) + [kinds.tolist()]
        for feature, values, added in zip(batch, attributes, zip(*columns)):
            feature.setAttributes(values + list(added))
        if result_as_z:
            heights = np.where(computed, value, math.nan).tolist()
            for feature, plane, z in zip(batch, planes, heights):
                if plane is not None:
                    feature.setGeometry(QgsGeometry(QgsPoint(plane[0], plane[1], z)))
        if not sink.addFeatures(batch, QgsFeatureSink.FastInsert):
            raise QgsProcessingException(f"*** Błąd zapisu warstwy wynikowej ({sink.lastError()})")

    def compute_height(self, model, lat, lon, height, frame):
        raise NotImplementedError

    def _tell(self, source, destination, counts, feedback):
        output = destination.split("|")[0]
        feedback.pushInfo(ortava.summary_line(self.task, source.sourceName(), output, counts))
        for kind, words in (
            (OUTSIDE, "punkty poza obszarem modelu"),
            (NO_HEIGHT, "punkty bez wysokości"),
            (NO_POINT, "obiekty bez punktu w ETRS89 (brak geometrii albo poza zasięgiem układu)"),
        ):
            if kind in counts.first:
                number, first = counts.first[kind]
                feedback.pushWarning(f"  uwaga: {words}: {number}, pierwszy obiekt {first}")


class HeightAnomaly(LayerComputation):
    task = 1

    def name(self):
        return "heightanomaly"

    def displayName(self):  # noqa: N802 (QGIS's names, as below)
        return "Anomalia wysokości N′"

    def shortHelpString(self):  # noqa: N802
        return (
            "Anomalia wysokości N′ modelu TELLUMAP 2008Z w wybranym układzie odniesienia dla każdego punktu "
            "warstwy, jak zadanie 1 programu (bl → bln). Punkty warstwy w dowolnym układzie współrzędnych "
            "przechodzą do ETRS89 (EPSG:4258) przez transformacje projektu. Nowa warstwa ma pola warstwy "
            "i pola n (N′ w metrach) oraz status: ok, outside (poza obszarem modelu), no_point (obiekt bez "
            "punktu w ETRS89). Plik modelu wskazuje ustawienie dostawcy Ortava w Opcjach Processing."
        )


class NormalHeight(LayerComputation):
    task = 2
    height_column = "normal_height"
    input_height = "elipsoidalną He"

    def name(self):
        return "normalheight"

    def displayName(self):  # noqa: N802 (QGIS's names, as below)
        return "Wysokość normalna Hn = He − N′"

    def shortHelpString(self):  # noqa: N802
        return (
            "Wysokość normalna (Kronsztadt-86) Hn = He − N′ z wysokości elipsoidalnej He w wybranym układzie "
            "odniesienia, jak zadanie 2 programu (blh_e → blh_n.1). He pochodzi z pola warstwy albo ze "
            "współrzędnej Z punktu. Nowa warstwa ma pola warstwy i pola n (N′), normal_height (Hn) oraz "
            "status: ok, outside (poza obszarem modelu), no_height (brak He), no_point (obiekt bez punktu "
            "w ETRS89); na życzenie Hn zostaje też współrzędną Z."
        )

    def compute_height(self, model, lat, lon, height, frame):
        return model.normal_height(lat, lon, height, frame=frame, return_status=True)


class EllipsoidalHeight(LayerComputation):
    task = 3
    height_column = "ellipsoidal_height"
    input_height = "normalną Hn"

    def name(self):
        return "ellipsoidalheight"

    def displayName(self):  # noqa: N802 (QGIS's names, as below)
        return "Wysokość elipsoidalna He = Hn + N′"

    def shortHelpString(self):  # noqa: N802
        return (
            "Wysokość elipsoidalna He = Hn + N′ w wybranym układzie odniesienia z wysokości normalnej Hn, "
            "jak zadanie 3 programu (blh_n → blh_e.1). Hn pochodzi z pola warstwy albo ze współrzędnej Z "
            "punktu. Nowa warstwa ma pola warstwy i pola n (N′), ellipsoidal_height (He) oraz status: ok, "
            "outside (poza obszarem modelu), no_height (brak Hn), no_point (obiekt bez punktu w ETRS89); na "
            "życzenie He zostaje też współrzędną Z."
        )

    def compute_height(self, model, lat, lon, height, frame):
        return model.ellipsoidal_height(lat, lon, height, frame=frame, return_status=True)


def _has_coordinate_system(crs):
    """Whether the layer has one: GDAL gives a GeoPackage without one a
    system named as undefined, which QGIS may take for a valid one."""
    return crs.isValid() and not any(
        f'"{name}"' in crs.toWkt() for name in ("Undefined geographic SRS", "Undefined Cartesian SRS"))


def _point_of(feature):
    """The feature's point, or None when it has none (a multipoint of one part gives it)."""
    geometry = feature.geometry().constGet()
    if geometry is None or geometry.isEmpty():
        return None
    if isinstance(geometry, QgsPoint):
        return geometry
    if geometry.numGeometries() == 1:
        return geometry.geometryN(0)
    return None


def _number(value):
    try:
        return float(value)
    except (TypeError, ValueError):  # NULL
        return math.nan


def _kinds(status, no_height, no_point):
    """The status field's value of each point: a point without a height (when
    the task needs one) has none wherever it lies, as a record without it."""
    kinds = np.where(status == ortava.OUTSIDE, OUTSIDE, NO_HEIGHT).astype(object)
    kinds[status == ortava.COMPUTED] = OK
    if no_height is not None:
        kinds[no_height] = NO_HEIGHT
    kinds[no_point] = NO_POINT
    return kinds


def _nulls(values, computed):
    """The values as Python numbers, NULL where not computed."""
    cells = values.astype(object)
    cells[~computed] = None
    return cells.tolist()


def _remove_output(destination):
    """The file of a layer that was not finished, so that none is left behind."""
    path = destination.split("|")[0]
    if path.lower().endswith(".shp"):
        QgsVectorFileWriter.deleteShapeFile(path)
    elif os.path.isfile(path):
        os.remove(path)
