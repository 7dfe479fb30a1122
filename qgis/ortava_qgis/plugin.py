"""The plugin as QGIS loads it: it only registers the provider, in the
desktop and in qgis_process alike."""

from qgis.core import QgsApplication

from ortava_qgis.provider import OrtavaProvider


class OrtavaPlugin:
    def __init__(self, iface):
        self._iface = iface
        self._provider = None

    def initProcessing(self):  # noqa: N802 (QGIS's name)
        self._provider = OrtavaProvider()
        QgsApplication.processingRegistry().addProvider(self._provider)

    def initGui(self):  # noqa: N802 (QGIS's name)
        self.initProcessing()

    def unload(self):
        QgsApplication.processingRegistry().removeProvider(self._provider)
        self._provider = None
