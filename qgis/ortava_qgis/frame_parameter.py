"""The reference frame of the ellipsoidal heights, chosen by the user with no
default, as the programs' --frame: the options in the order of its numbers."""

from qgis.core import QgsProcessingException, QgsProcessingParameterEnum

FRAMES = ["1: ETRF-89(PL)", "2: ETRF-2005 ep.2008.13", "3: ETRF-2000 ep.2011 (układ modelu, N′ = N)"]


def frame_parameter(name, optional=False):
    return QgsProcessingParameterEnum(
        name, "Układ odniesienia wysokości elipsoidalnych", options=FRAMES, defaultValue=None, optional=optional
    )


def frame_of(algorithm, parameters, context, name="FRAME"):
    """The frame's number, 1 to 3, as the module takes it."""
    if parameters.get(name) is None:
        raise QgsProcessingException("*** Nie wybrano układu odniesienia wysokości elipsoidalnych")
    return algorithm.parameterAsEnum(parameters, name, context) + 1
