"""Models kept once per process, for the tasks that a cluster runs.

A task carries a `ModelKey` (the model file's absolute path and its SHA-256 as
the client loaded it when it built the work) rather than the 3.8 MB model
itself. The first time a key comes to a process, the process loads the model
from that very path and compares the digest of the bytes it loaded with the
key's; every task after computes from that loaded model, and the file tasks
protect the file it was loaded from. A process that finds another model under
the path (a worker with a model of its own, or a file replaced since the
client loaded it) refuses it: one run never mixes two models.
"""

import collections
import os
import threading
from typing import NamedTuple

import ortava

# Two keys cover a run that follows a changed model file; older ones go.
_KEPT = 2


class ModelKey(NamedTuple):
    """The model file a run computes with: absolute path and SHA-256 (hex)."""

    path: str
    sha256: str


class ModelDiffers(ortava.ModelError):
    """The model file under the key's path is not the key's model."""


_lock = threading.Lock()
_kept: "collections.OrderedDict[ModelKey, ortava.Model]" = collections.OrderedDict()
_loads = 0  # models loaded by this process: the tests count them


def model_key(model):
    """The key of `model` (a path or an `ortava.Model`), loaded on the spot:
    a missing or refused file raises `ortava.ModelError` with the program's
    message before any work is handed out."""
    path = os.path.abspath(os.fspath(model.path if isinstance(model, ortava.Model) else model))
    loaded = _load(path)
    key = ModelKey(path, loaded.sha256)
    with _lock:
        _keep(key, loaded)
    return key


def cached_model(key):
    """The model of `key`, loaded by this process at most once while kept."""
    with _lock:
        loaded = _kept.get(key)
        if loaded is not None:
            _kept.move_to_end(key)
            return loaded
        loaded = _load(key.path)
        if loaded.sha256 != key.sha256:
            raise ModelDiffers(
                "*** Plik modelu różni się od wczytanego przez klienta (SHA-256 %s zamiast %s): %s"
                % (loaded.sha256, key.sha256, key.path)
            )
        _keep(key, loaded)
        return loaded


def _load(path):
    global _loads
    loaded = ortava.Model(path)
    _loads += 1
    return loaded


def _keep(key, loaded):
    _kept[key] = loaded
    _kept.move_to_end(key)
    while len(_kept) > _KEPT:
        _kept.popitem(last=False)
