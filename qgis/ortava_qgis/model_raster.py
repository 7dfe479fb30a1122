"""The model as a raster layer: the batch program's --export-model, so that
the file is byte for byte the one the program writes (a GeoTIFF of N in
metres, a PROJ vertical grid, or a VRT over the model file), put in place
whole by the program's own writer; N′ in a chosen frame is its
--export-model --frame."""

import os
import subprocess

from qgis.core import QgsProcessingAlgorithm, QgsProcessingException, QgsProcessingParameterRasterDestination

from ortava_qgis import locations, model_file
from ortava_qgis.frame_parameter import frame_of, frame_parameter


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
            "układzie w każdym węźle (--export-model --frame); bez niego N, jak zapisane w modelu."
        )

    def createInstance(self):  # noqa: N802
        return type(self)()

    def initAlgorithm(self, config=None):  # noqa: N802
        frame = frame_parameter(self.FRAME, optional=True)
        frame.setDescription("Układ odniesienia N′ (puste: N jak w modelu)")
        self.addParameter(frame)
        self.addParameter(QgsProcessingParameterRasterDestination(self.OUTPUT, "Raster modelu"))

    def processAlgorithm(self, parameters, context, feedback):  # noqa: N802
        path, _ = model_file.load_model()
        output = self.parameterAsOutputLayer(parameters, self.OUTPUT, context)
        command = [locations.BATCH_PROGRAM, "--export-model", output, "--model", path]
        if parameters.get(self.FRAME) is not None:
            if output.lower().endswith(".vrt"):
                raise QgsProcessingException(
                    f"*** {output}: VRT czyta sam plik modelu; N′ w wybranym układzie zapisuje .tif albo .gtx"
                )
            command += ["--frame", str(frame_of(self, parameters, context, self.FRAME))]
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
        return {self.OUTPUT: output}
