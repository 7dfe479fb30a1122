"""Models kept once per process, for the tasks that a cluster runs.

A task carries a `ModelKey` (the model file's absolute path and its SHA-256 as
the client saw them when it built the work) rather than the 3.8 MB model
itself. The first time a key comes to a process, the process reads the file,
checks its digest and keeps the very bytes it checked in a private copy, from
which it loads the model; every task after uses that copy and that model. A
model file that changes during a run has another digest, so a process that has
not read it yet refuses it, and one that has keeps computing with the model
the run began with: one run never mixes two models. The file tasks read their
model file anew each time, which is why they are handed the copy too.
"""

import atexit
import collections
import hashlib
import os
import shutil
import tempfile
import threading
from typing import NamedTuple

import ortava

# Two keys cover a run that follows a changed model file; older ones go.
_KEPT = 2


class ModelKey(NamedTuple):
    """The model file a run computes with: absolute path and SHA-256 (hex)."""

    path: str
    sha256: str


class _Kept(NamedTuple):
    copy: str
    model: "ortava.Model"


_lock = threading.Lock()
_kept: "collections.OrderedDict[ModelKey, _Kept]" = collections.OrderedDict()
_folder = None
_loads = 0  # models loaded by this process: names their copies, and the tests count them


def model_key(model):
    """The key of `model` (a path or an `ortava.Model`), checked on the spot:
    a missing or refused file raises `ortava.ModelError` with the program's
    message before any work is handed out."""
    path = os.path.abspath(os.fspath(model.path if isinstance(model, ortava.Model) else model))
    key = ModelKey(path, hashlib.sha256(_read_model_file(path)).hexdigest())
    cached_model(key)
    return key


def cached_model(key):
    """The model of `key`, loaded by this process at most once while kept."""
    return _entry(key).model


def model_copy(key):
    """The path of this process's private copy of the model file of `key`."""
    return _entry(key).copy


def _entry(key):
    global _loads
    with _lock:
        kept = _kept.get(key)
        if kept is not None:
            _kept.move_to_end(key)
            return kept
        content = _read_model_file(key.path)
        if hashlib.sha256(content).hexdigest() != key.sha256:
            raise ortava.ModelError("*** Plik modelu zmienił się w czasie obliczeń: " + key.path)
        copy = os.path.join(_private_folder(), "%d.bin" % _loads)
        try:
            with open(copy, "wb") as file:
                file.write(content)
        except OSError as error:
            raise ortava.ModelError("*** Nie można zapisać kopii modelu: %s (%s)" % (copy, error.strerror)) from None
        try:
            model = ortava.Model(copy)
        except ortava.ModelError:
            os.remove(copy)
            ortava.Model(key.path)  # the same refusal, in words that name the file
            raise
        kept = _kept[key] = _Kept(copy, model)
        _loads += 1
        while len(_kept) > _KEPT:
            os.remove(_kept.popitem(last=False)[1].copy)
        return kept


def _read_model_file(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:
        ortava.Model(path)  # raises the program's own message for the file
        raise


def _private_folder():
    # A worker's own folder goes with the worker, even a killed one; any other
    # process removes its folder when it ends.
    global _folder
    if _folder is None:
        try:
            import distributed

            parent = distributed.get_worker().local_directory
        except (ImportError, ValueError):
            parent = None
        _folder = tempfile.mkdtemp(prefix="ortava-models-", dir=parent)
        atexit.register(shutil.rmtree, _folder, True)
    return _folder
