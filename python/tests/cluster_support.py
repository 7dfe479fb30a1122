"""What the cluster tests share: a cluster of three worker processes, a
model file, random input files of the three tasks and the batch program that
judges them."""

import os
import subprocess

import pytest

import ortava_test_files
from ortava import cluster


@pytest.fixture(scope="module")
def client():
    # Three worker processes on 127.0.0.1 without a dashboard, as the command starts them.
    with cluster.local_client(3) as client:
        yield client


@pytest.fixture(scope="module")
def model(tmp_path_factory):
    return write_model(tmp_path_factory.mktemp("model") / "tellumap_2008Z.bin")


def batch_program():
    """The batch program of this build, which CTest names in the environment."""
    path = os.environ.get("ORTAVA_BATCH_PROGRAM")
    assert path and os.access(path, os.X_OK), "ORTAVA_BATCH_PROGRAM must name tellumap_2008Z-batch"
    return path


def write_model(path, constant=False):
    """A model file whose values change from node to node (or 30 m everywhere)."""
    return str(ortava_test_files.write_model(path, None if constant else ortava_test_files.pattern_values()))


def write_random_input(path, task, count, seed):
    """An input file of `task` with `count` random lines, faulty, skipped and
    outside ones among them."""
    path.write_text(ortava_test_files.random_records(count, seed, with_height=task != 1))
    return path


def batch_result(task, frame, model, input, output):
    """Runs the batch program on one file; its exit status."""
    return batch_run(task, frame, model, input, output).returncode


def batch_run(task, frame, model, input, output):
    """Runs the batch program on one file; the completed process (its
    summary line is on standard error)."""
    command = [batch_program(), "--frame", str(frame), "--task", str(task), "--model", model]
    command += ["--input", str(input), "--output", str(output)]
    return subprocess.run(command, capture_output=True, text=True)
