"""The QGIS plugin of Ortava: the Processing provider "Ortava" on the Python
module ortava. The package has a name of its own, as QGIS imports a plugin
under its folder's name and the module must stay importable as ortava."""

import sys

from ortava_qgis import locations

# The module of this plugin's own installation, before any other on the path.
if locations.PYTHON_FOLDER not in sys.path:
    sys.path.insert(0, locations.PYTHON_FOLDER)


def classFactory(iface):  # noqa: N802 (QGIS's name)
    from ortava_qgis.plugin import OrtavaPlugin

    return OrtavaPlugin(iface)
