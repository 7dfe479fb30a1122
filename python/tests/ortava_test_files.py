"""Model and input files for the tests of the ortava module."""

import numpy as np

ROWS, COLUMNS = 801, 1201


def write_model(path, values=None):
    """A model file: N = 30 m everywhere, or the given 801 x 1201 values."""
    if values is None:
        values = np.full((ROWS, COLUMNS), 3000000)
    path.write_bytes(np.asarray(values, dtype="<i4").tobytes())
    return path


def pattern_values():
    """A grid that changes from node to node, so that interpolation shows."""
    r, k = np.meshgrid(np.arange(ROWS), np.arange(COLUMNS), indexing="ij")
    return 2800000 + 900 * r + 150 * k + (r * 7919 + k * 104729) % 5000


def random_records(count, seed, with_height):
    """Lines of a task's input: points inside and just outside the area (in
    degrees, minutes and seconds with 5 decimals), faulty and skipped lines."""
    rng = np.random.default_rng(seed)
    lines = []
    for i in range(count):
        b = rng.uniform(47.95, 56.05)
        l = rng.uniform(12.95, 25.05)
        fields = [f"P{i}"]
        for angle in (b, l):
            seconds = round(angle * 3600 * 100000)
            degrees, rest = divmod(seconds, 3600 * 100000)
            minutes, rest = divmod(rest, 60 * 100000)
            fields += [str(degrees), str(minutes), f"{rest / 100000:.5f}"]
        if with_height:
            fields.append(f"{rng.uniform(-50, 2500):.3f}")
        kind = rng.integers(50)
        if kind == 0:
            fields[1] += ".0"  # faulty: degrees must be whole
        elif kind == 1:
            fields = fields[:1]  # skipped: a single field
        lines.append(" ".join(fields))
    return "\r\n".join(lines) + "\r\n"
