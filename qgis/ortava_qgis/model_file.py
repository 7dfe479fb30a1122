"""The model the algorithms compute with: the provider's setting "Plik
modelu", else ORTAVA_MODEL, else the installed model beside the batch
program, refused with the programs' own messages. Each run loads the file
into memory at its start and computes with those values alone, so that a
file changed on disk is the next run's model, never mixed into one that has
begun."""

import os

import ortava
from processing.core.ProcessingConfig import ProcessingConfig, Setting
from qgis.core import QgsProcessingException

from ortava_qgis import locations

MODEL_SETTING = "ORTAVA_MODEL_FILE"

HINT = (
    "  wskazówka: plik modelu podaje ustawienie „Plik modelu” dostawcy Ortava (Ustawienia → Opcje → "
    "Processing → Dostawcy) albo zmienna ORTAVA_MODEL"
)


def add_setting(provider_name):
    ProcessingConfig.addSetting(
        Setting(
            provider_name,
            MODEL_SETTING,
            "Plik modelu (puste: zmienna ORTAVA_MODEL, a bez niej model zainstalowany z programem)",
            "",
            valuetype=Setting.FILE,
        )
    )
    ProcessingConfig.readSettings()


def remove_setting():
    ProcessingConfig.removeSetting(MODEL_SETTING)


def model_path():
    """The model file's absolute path, found as the programs find it."""
    given = ProcessingConfig.getSetting(MODEL_SETTING) or os.environ.get("ORTAVA_MODEL")
    if not given:
        given = os.path.join(os.path.dirname(locations.BATCH_PROGRAM), ortava.MODEL_FILE_NAME)
    return os.path.abspath(given)


def load_model():
    """(path, ortava.Model) of the model file, or QgsProcessingException with
    the programs' message and where the file is set."""
    path = model_path()
    try:
        return path, ortava.Model(path)
    except ortava.ModelError as error:
        raise QgsProcessingException(f"{error}\n{HINT}") from None
