"""What the cluster tests share: a cluster of three worker processes, a
model file, random input files of the three tasks and the batch program that
judges them."""

import json
import os
import shlex
import signal
import subprocess
import tempfile
import time

import distributed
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


class ExternalCluster:
    """`dask scheduler` and `dask worker` processes on 127.0.0.1, started as
    an operator starts them: in a folder of their own, not the client's. A
    worker may be started inside a mount namespace of its own (`binds`: the
    paths it sees replaced by others), as a machine of the cluster whose
    files differ."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        self.scheduler_file = folder / "scheduler.json"
        # Without a dashboard the HTTP routes are still served, by default on
        # every interface: on 127.0.0.1 here, as everything else.
        self.scheduler = self._start(["dask", "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                                      "--dashboard-address", "127.0.0.1:0"],
                                     ["--scheduler-file", str(self.scheduler_file)])
        deadline = time.monotonic() + 30
        while True:
            try:
                self.address = json.loads(self.scheduler_file.read_text())["address"]
                break
            except (FileNotFoundError, json.JSONDecodeError):  # not there yet, or still being written
                assert time.monotonic() < deadline and self.scheduler.poll() is None, "the scheduler did not start"
                time.sleep(0.05)

    def add_worker(self, name, binds=()):
        """A worker of one thread; `binds`: (what it sees, at which path)."""
        command = ["dask", "worker", "--scheduler-file", str(self.scheduler_file), "--name", name]
        command += ["--host", "127.0.0.1", "--nthreads", "1", "--no-nanny", "--no-dashboard"]
        command += ["--dashboard-address", "127.0.0.1:0"]
        if binds:
            mounts = " && ".join("mount --bind %s %s" % (shlex.quote(str(a)), shlex.quote(str(b))) for a, b in binds)
            command = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                       mounts + ' && exec "$@"', "sh"] + command
        process = self._start(command, [])
        return process

    def wait_for_workers(self, count):
        with distributed.Client(self.address, timeout=30) as client:
            client.wait_for_workers(count, timeout=60)
            return {info["name"]: address for address, info in client.scheduler_info()["workers"].items()}

    def _start(self, command, extra):
        process = subprocess.Popen(command + extra, cwd=self.folder, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def can_use_mount_namespaces():
    """Whether a process may bind one file over another in a mount namespace
    of its own (root, outside a container that forbids it)."""
    with tempfile.NamedTemporaryFile() as source, tempfile.NamedTemporaryFile() as target:
        command = ["unshare", "--mount", "--propagation", "private", "mount", "--bind", source.name, target.name]
        return subprocess.run(command, capture_output=True).returncode == 0


@pytest.fixture
def external_cluster(tmp_path):
    """A scheduler and two workers started in tmp_path/"operator"."""
    folder = tmp_path / "operator"
    folder.mkdir()
    cluster = ExternalCluster(folder)
    try:
        cluster.add_worker("a")
        cluster.add_worker("b")
        cluster.wait_for_workers(2)
        yield cluster
    finally:
        cluster.stop()
