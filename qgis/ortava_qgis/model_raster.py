"""The model as a raster layer: the batch program's --export-model, so that
the file is byte for byte the one the program writes (a GeoTIFF of N in
metres, a PROJ vertical grid, or a VRT over the model file), put in place
whole by the program's own writer.

N′ in a chosen frame goes the same way: the module computes it at every node
and the program exports a model file of those values, in the model's own
unit of 0.00001 m, written in a private folder for the export alone."""

import os
import subprocess
import tempfile

import numpy as np
from qgis.core import QgsProcessingAlgorithm, QgsProcessingException, QgsProcessingParameterRasterDestination

from ortava_qgis import locations, model_file
from ortava_qgis.frame_parameter import frame_of, frame_parameter

# The model's grid: 801 rows from 48°N and 1201 columns from 13°E, 0.01° apart.
ROWS, COLUMNS, SOUTH, WEST, STEPS_PER_DEGREE = 801, 1201, 48, 13, 100
UNITS_PER_METRE = 100000


class ModelRaster(QgsProcessingAlgorithm):
    FRAME = "FRAME"
    OUTPUT = "OUTPUT"

    def name(self):
        return "modelraster"

    def displayName(self):  # noqa: N802 (QGIS's names, as below)
        return "Model jako raster"

    def group(self):
        return "Model"

    def groupId(self):  # noqa: N802
        return "model"

    def shortHelpString(self):  # noqa: N802
        return (
            "Model TELLUMAP 2008Z jako raster w ETRS89 (EPSG:4258), wartości w środkach pikseli (węzeł 0, 0 "
            "na 48°N, 13°E to środek piksela południowo-zachodniego): GeoTIFF (.tif) z N w metrach, siatka "
            "wysokościowa PROJ (.gtx) albo VRT (.vrt) czytający sam plik modelu. To ten sam plik, który zapisuje "
            "tellumap_2008Z-batch --export-model. Z wybranym układem odniesienia raster niesie N′ w tym "
            "układzie w każdym węźle, w jednostkach modelu (0.00001 m); bez niego N, jak zapisane w modelu."
        )

    def createInstance(self):  # noqa: N802
        return type(self)()

    def initAlgorithm(self, config=None):  # noqa: N802
        frame = frame_parameter(self.FRAME, optional=True)
        frame.setDescription("Układ odniesienia N′ (puste: N jak w modelu)")
        self.addParameter(frame)
        self.addParameter(QgsProcessingParameterRasterDestination(self.OUTPUT, "Raster modelu"))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        path, model = model_file.load_model()
        output = self.parameterAsOutputLayer(parameters, self.OUTPUT, context)
        if parameters.get(self.FRAME) is None:
            self._export(path, output, feedback)
            return {self.OUTPUT: output}
        if output.lower().endswith(".vrt"):
            raise QgsProcessingException(
                f"*** {output}: VRT czyta sam plik modelu; N′ w wybranym układzie zapisuje .tif albo .gtx"
            )
        rows, columns = np.meshgrid(np.arange(ROWS), np.arange(COLUMNS), indexing="ij")
        n = model.height_anomaly(SOUTH + rows / STEPS_PER_DEGREE, WEST + columns / STEPS_PER_DEGREE,
                                 frame=frame_of(self, parameters, context, self.FRAME))
        with tempfile.TemporaryDirectory(prefix="ortava-qgis-") as folder:
            values = os.path.join(folder, "tellumap_2008Z.bin")
            with open(values, "wb") as file:
                file.write(np.rint(n * UNITS_PER_METRE).astype("<i4").tobytes())
            self._export(values, output, feedback)
        return {self.OUTPUT: output}

    def _export(self, model, output, feedback):
        command = [locations.BATCH_PROGRAM, "--export-model", output, "--model", model]
        try:
            run = subprocess.run(command, capture_output=True, check=False)
        except OSError as error:
            raise QgsProcessingException(
                f"*** Nie można uruchomić programu: {locations.BATCH_PROGRAM} ({os.strerror(error.errno)})"
            ) from None
        told = run.stderr.decode("utf-8", "replace").strip()
        if run.returncode != 0:
            raise QgsProcessingException(told or f"*** {locations.BATCH_PROGRAM}: kod wyjścia {run.returncode}")
        if told:
            feedback.pushInfo(told)
