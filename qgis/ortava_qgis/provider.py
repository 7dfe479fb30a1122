"""The Processing provider "Ortava": its algorithms, its icon and the model
file among the Processing options."""

import os

from qgis.core import QgsProcessingProvider
from qgis.PyQt.QtGui import QIcon

from ortava_qgis import model_file
from ortava_qgis.height_algorithms import EllipsoidalHeight, HeightAnomaly, NormalHeight
from ortava_qgis.model_raster import ModelRaster

ICON = os.path.join(os.path.dirname(os.path.realpath(__file__)), "icon.svg")


class OrtavaProvider(QgsProcessingProvider):
    def id(self):
        return "ortava"

    def name(self):
        return "Ortava"

    def longName(self):  # noqa: N802 (QGIS's names, as below)
        return "Ortava: quasi-geoida TELLUMAP 2008Z"

    def icon(self):
        return QIcon(ICON)

    def svgIconPath(self):  # noqa: N802
        return ICON

    def load(self):
        model_file.add_setting(self.name())
        self.refreshAlgorithms()
        return True

    def unload(self):
        model_file.remove_setting()

    def loadAlgorithms(self):  # noqa: N802
        for algorithm in (HeightAnomaly, NormalHeight, EllipsoidalHeight, ModelRaster):
            self.addAlgorithm(algorithm())

    def supportedOutputRasterLayerExtensions(self):  # noqa: N802
        return ["tif", "gtx", "vrt"]  # those of --export-model
