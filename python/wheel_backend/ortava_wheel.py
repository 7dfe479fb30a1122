"""The wheel of the Python module `ortava`, built by CMake (a PEP 517 backend
of the tree's own, which needs nothing but what scripts/setup installs):

    pip install --no-build-isolation .

The build must see the interpreter's NumPy, which pip's isolated build
environment hides: hence --no-build-isolation. The wheel holds the package,
its extension and libortava.so.2 beside the extension, where the extension
looks first. The build folder is build/wheel in the tree, kept, so that
installing again builds only what changed; the config setting build-dir
(`pip install --no-build-isolation --config-settings build-dir=build/test .`)
takes the module of an existing build folder of the tree instead, as that
folder's configuration builds it.
"""

import base64
import hashlib
import pathlib
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    settings = config_settings or {}
    if "build-dir" in settings:
        build = (ROOT / settings["build-dir"]).resolve()
    else:
        build = ROOT / "build" / "wheel"
        _configure(build)
    _run("cmake", "--build", build, "--target", "_ortava")
    with tempfile.TemporaryDirectory() as staging:
        for component in ("python", "python_wheel"):
            _run("cmake", "--install", build, "--prefix", staging, "--component", component)
        package = next(pathlib.Path(staging).rglob("ortava/__init__.py")).parent
        (dist_info,) = package.parent.glob("ortava-*.dist-info")
        return _write_wheel(pathlib.Path(wheel_directory), package, (dist_info / "METADATA").read_text())


def _configure(build):
    try:
        import numpy  # noqa: F401  (the extension is built against it)
    except ImportError:
        raise RuntimeError(
            f"{sys.executable} has no NumPy: the module is built against the interpreter's own "
            "(Debian: python3-numpy; in a virtual environment made with --system-site-packages), "
            "and pip's isolated build hides it: pip install --no-build-isolation ."
        ) from None
    generator = ["-G", "Ninja"] if shutil.which("ninja") else []
    _run("cmake", "-S", ROOT, "-B", build, *generator, "-DCMAKE_BUILD_TYPE=Release", "-DORTAVA_BUILD_UI=OFF",
         "-DORTAVA_BUILD_TESTS=OFF", "-DORTAVA_BUILD_BENCHMARKS=OFF", "-DORTAVA_BUILD_PYTHON=ON",
         f"-DPython3_EXECUTABLE={sys.executable}")


def _run(*command):
    # pip shows a failed build's output; its own stays clean otherwise.
    subprocess.run([str(part) for part in command], check=True, stdout=sys.stderr)


def _write_wheel(folder, package, metadata):
    version = next(line.split(":", 1)[1].strip() for line in metadata.splitlines() if line.startswith("Version:"))
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    tag = f"{python}-{python}{sys.abiflags}-{sysconfig.get_platform().replace('-', '_').replace('.', '_')}"
    dist_info = f"ortava-{version}.dist-info"
    wheel = folder / f"ortava-{version}-{tag}.whl"
    records = []
    with zipfile.ZipFile(wheel, "w", zipfile.ZIP_DEFLATED) as archive:

        def add(name, content, mode=0o644):
            entry = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, content)
            digest = base64.urlsafe_b64encode(hashlib.sha256(content).digest()).rstrip(b"=").decode()
            records.append(f"{name},sha256={digest},{len(content)}")

        for path in sorted(package.iterdir()):
            if path.is_file() and path.suffix != ".pyc":
                add(f"ortava/{path.name}", path.read_bytes(), 0o755 if ".so" in path.suffixes else 0o644)
        add(f"{dist_info}/METADATA", metadata.encode())
        add(f"{dist_info}/WHEEL",
            f"Wheel-Version: 1.0\nGenerator: ortava_wheel\nRoot-Is-Purelib: false\nTag: {tag}\n".encode())
        records.append(f"{dist_info}/RECORD,,")
        archive.writestr(f"{dist_info}/RECORD", "\n".join(records) + "\n")
    return wheel.name
