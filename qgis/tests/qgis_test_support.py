"""Layers of random points and the batch program's own values for them, for
the tests of the QGIS plugin.

Each layer holds the same points: inside the model's area and a few beyond
its edge, some without a height (a NULL field, a NaN Z). A layer in a plane
system (PL-1992, PL-2000 zone 6) carries the points' plane coordinates, and
the batch program is given those very coordinates, so that each side takes
them to ETRS89 on its own."""

import contextlib
import csv
import math
import os
import subprocess
import sys

import numpy as np
from osgeo import ogr, osr

# The batch program's --coordinates form for the coordinates of each layer.
FORMS = {4258: "deg", 2180: "pl1992", 2177: "pl2000:6"}
BATCH_PROGRAM = os.environ.get("ORTAVA_BATCH_PROGRAM", "tellumap_2008Z-batch")

ogr.UseExceptions()
osr.UseExceptions()


@contextlib.contextmanager
def qgis_with_provider(profile, gui):
    """A QGIS application offscreen on its own profile folder, with Processing
    and the Ortava provider registered; yields (application, provider) and
    takes the provider away again at the end."""
    from qgis.core import QgsApplication

    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    os.environ["QGIS_CUSTOM_CONFIG_PATH"] = str(profile)
    QgsApplication.setPrefixPath("/usr", True)
    application = QgsApplication([], gui)
    application.initQgis()
    sys.path.append("/usr/share/qgis/python/plugins")
    from processing.core.Processing import Processing

    Processing.initialize()
    from ortava_qgis.provider import OrtavaProvider

    provider = OrtavaProvider()
    QgsApplication.processingRegistry().addProvider(provider)
    try:
        yield application, provider
    finally:
        QgsApplication.processingRegistry().removeProvider(provider)


def random_points(count, seed, west=14.0, east=24.0):
    """(lat, lon, height) in degrees and metres, some beyond the model's
    northern and southern edges; every 50th height missing (NaN)."""
    rng = np.random.default_rng(seed)
    lat = rng.uniform(47.97, 56.03, count)
    lon = rng.uniform(west, east, count)
    height = rng.uniform(-50, 2500, count)
    height[::50] = math.nan
    return lat, lon, height


def plane_coordinates(epsg, lat, lon):
    """(x, y) of the layer, easting and northing (or longitude and latitude)."""
    if epsg == 4258:
        return lon.copy(), lat.copy()
    source = osr.SpatialReference()
    source.ImportFromEPSG(4258)
    source.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    target = osr.SpatialReference()
    target.ImportFromEPSG(epsg)
    target.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    points = osr.CoordinateTransformation(source, target).TransformPoints(np.column_stack([lon, lat]).tolist())
    return np.array([p[0] for p in points]), np.array([p[1] for p in points])


def write_layer(path, epsg, x, y, height):
    """A GeoPackage of 3D points with fields name and height (NULL where NaN)
    and the height also as Z (NaN there); in no coordinate system when epsg
    is None (a Shapefile without its .prj)."""
    driver = "ESRI Shapefile" if str(path).endswith(".shp") else "GPKG"
    source = ogr.GetDriverByName(driver).CreateDataSource(str(path))
    crs = None
    if epsg:
        crs = osr.SpatialReference()
        crs.ImportFromEPSG(epsg)
    layer = source.CreateLayer("punkty", crs, ogr.wkbPoint25D)
    layer.CreateField(ogr.FieldDefn("name", ogr.OFTString))
    layer.CreateField(ogr.FieldDefn("height", ogr.OFTReal))
    definition = layer.GetLayerDefn()
    layer.StartTransaction()
    for i in range(len(x)):
        feature = ogr.Feature(definition)
        feature.SetField(0, f"P{i}")
        if not math.isnan(height[i]):
            feature.SetField(1, float(height[i]))
        point = ogr.Geometry(ogr.wkbPoint25D)
        point.AddPoint(float(x[i]), float(y[i]), float(height[i]))
        feature.SetGeometry(point)
        layer.CreateFeature(feature)
    layer.CommitTransaction()
    source = None
    return path


def batch_values(folder, task, frame, epsg, x, y, height, model):
    """The batch program's fields for the points: {name: (n, height, status)}
    as its --csv writes them (the result lines' rounding)."""
    lines = []
    for i in range(len(x)):
        line = f"P{i} {float(y[i])!r} {float(x[i])!r}"  # B and L, or x northing and y easting (the Polish order)
        if task != 1 and not math.isnan(height[i]):
            line += f" {float(height[i])!r}"
        lines.append(line)
    records = folder / f"punkty-{task}-{epsg}.txt"
    records.write_text("\n".join(lines) + "\n")
    table = folder / f"punkty-{task}-{epsg}.csv"
    subprocess.run(
        [BATCH_PROGRAM, "--frame", str(frame), "--task", str(task), "--coordinates", FORMS[epsg],
         "--input", str(records), "--output", str(folder / f"wyniki-{task}-{epsg}.txt"), "--model", str(model),
         "--csv", str(table)],
        check=False, capture_output=True)
    column = {1: "n", 2: "normal_height", 3: "ellipsoidal_height"}[task]
    with open(table, newline="", encoding="utf-8") as file:
        return {row["name"]: (row["n"], row[column], row["status"]) for row in csv.DictReader(file)}


def read_layer(path, *columns):
    """{name: (value of each column..., Z)} of the features of the layer at path."""
    source = ogr.Open(str(path))
    layer = source.GetLayer(0)
    rows = {}
    for feature in layer:
        geometry = feature.GetGeometryRef()
        z = geometry.GetZ() if geometry is not None and geometry.Is3D() else None
        rows[feature.GetField("name")] = tuple(feature.GetField(c) for c in columns) + (z,)
    return rows


def printed(value):
    """A value as a result line prints it: 3 decimals; empty for none."""
    return "" if value is None else f"{value:.3f}"
