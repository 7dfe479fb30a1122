"""The cluster command on a cluster that an operator started: `dask scheduler`
and `dask worker` processes on 127.0.0.1, in a folder of their own, with
relative names that mean the client's folder, every input form of the batch
program, results turned into links mid-run, Ctrl-C, a killed scheduler and
workers that see other files than the client."""

import io
import os
import shutil
import signal
import subprocess
import sys
import time

import psutil
import pytest

import cluster_support
from cluster_support import external_cluster, model  # noqa: F401  (the shared fixtures)
from ortava import cluster

COMMAND = [sys.executable, "-m", "ortava.cluster"]

FORM_RECORDS = {
    "dms": "A100 51 32 19.85593 19 36 3.24319 180\r\nA101 51 32 19,5 19 36 3 180\r\n",
    "deg": "A100 51.538848869 19.600900886 180\r\nA101 47.5 19.6 180\r\n",
    "pl2000": "P1 5762000.5 6500000.25 180\r\nP2 5762000.5 bad 180\r\n",
    "pl2000:7": "P1 5762000.5 7500000.25 180\r\n",
    "pl1992": "P1 461000 500000 180\r\n",
}


def test_the_operators_cluster_listens_on_loopback_only(external_cluster):
    processes = [psutil.Process(process.pid) for process in external_cluster.processes]
    listening = [c.laddr for p in processes for c in p.connections("tcp") if c.status == psutil.CONN_LISTEN]
    assert len(listening) >= 2 * len(processes)  # the comms and the HTTP routes of each
    assert {address.ip for address in listening} == {"127.0.0.1"}


def client_folder(tmp_path, model):
    """The user's folder: the model, inputs in in/; the operator's folder
    holds folders of the same names with other files."""
    folder = tmp_path / "client"
    (folder / "in").mkdir(parents=True)
    shutil.copyfile(model, folder / "tellumap_2008Z.bin")
    operator = tmp_path / "operator"
    (operator / "in").mkdir()
    (operator / "out").mkdir()
    (operator / "in" / "tile_0.txt").write_text("Q1 50 0 0 20 0 0 100\r\n")
    (operator / "out" / "tile_0.txt").write_bytes(b"an unrelated file\r\n")
    return folder


@pytest.mark.parametrize(
    "coordinates, spreadsheet, lf",
    [(form, False, False) for form in sorted(FORM_RECORDS)] + [("deg", True, True), ("dms", True, False)],
)
def test_relative_names_and_every_input_form_as_the_batch_program(
    external_cluster, model, tmp_path, monkeypatch, coordinates, spreadsheet, lf
):
    folder = client_folder(tmp_path, model)
    records = FORM_RECORDS[coordinates]
    if spreadsheet:
        records = "name;b;l;h\r\n" + records.replace(" ", ";")
    for i in range(3):
        (folder / "in" / ("tile_%d.txt" % i)).write_text(records * (i + 1))
    options = ["--coordinates", coordinates] + ["--spreadsheet"] * spreadsheet + ["--lf"] * lf
    expected = {}
    for i in range(3):
        name = "tile_%d.txt" % i
        run = subprocess.run(
            [cluster_support.batch_program(), "--frame", "2", "--task", "2", "--model", "tellumap_2008Z.bin", *options,
             "--input", "in/" + name, "--output", name + ".expected"], cwd=folder, capture_output=True)
        expected[name] = ((folder / (name + ".expected")).read_bytes(), run.returncode)
    operator_files = {path: path.read_bytes() for path in (tmp_path / "operator").rglob("*.txt")}
    monkeypatch.chdir(folder)
    arguments = ["--scheduler", external_cluster.address, "-f", "2", "--task", "2", "--model", "tellumap_2008Z.bin"]
    out = io.StringIO()

    status = cluster.run(cluster.parse_arguments(arguments + options + ["in/*.txt", "--output-folder", "out"]), out=out)

    assert status == cluster.worst(code for _, code in expected.values()), out.getvalue()
    for name, (content, _) in expected.items():
        assert (folder / "out" / name).read_bytes() == content, name
    assert {path: path.read_bytes() for path in operator_files} == operator_files
    assert "zadanie 2 (%s -> %s): " % (folder / "in" / "tile_0.txt", folder / "out" / "tile_0.txt") in out.getvalue()


def test_relative_names_through_the_command_and_its_options(external_cluster, model, tmp_path):
    folder = client_folder(tmp_path, model)
    for i in range(4):
        cluster_support.write_random_input(folder / "in" / ("tile_%d.txt" % i), 1, 100, seed=i)
    command = COMMAND + ["--scheduler", external_cluster.address, "--frame", "1", "--task", "1", "--threads", "2"]

    run = subprocess.run(command + ["in", "--output-folder", "out"], cwd=folder, capture_output=True, text=True,
                         timeout=120)

    assert run.returncode == 5, run.stdout + run.stderr
    for i in range(4):
        name = "tile_%d.txt" % i
        cluster_support.batch_result(1, 1, str(folder / "tellumap_2008Z.bin"), folder / "in" / name, folder / name)
        assert (folder / "out" / name).read_bytes() == (folder / name).read_bytes()
    assert (tmp_path / "operator" / "out" / "tile_0.txt").read_bytes() == b"an unrelated file\r\n"


def test_names_that_workers_would_see_otherwise_are_refused(external_cluster, model, tmp_path, monkeypatch):
    folder = client_folder(tmp_path, model)
    cluster_support.write_random_input(folder / "in" / "good", 1, 10, seed=1)
    with open(folder / "in" / "good") as opened:
        private = "/dev/fd/%d" % opened.fileno()
        monkeypatch.chdir(folder)
        arguments = ["--scheduler", external_cluster.address, "-f", "1", "--task", "1", "--model", "tellumap_2008Z.bin"]
        out = io.StringIO()

        status = cluster.run(cluster.parse_arguments(arguments + ["in/good", private, "--output-folder", "out"]), out=out)

    assert status == cluster.FAULT
    assert "*** Pracownicy klastra nie zobaczą tego pliku pod tą nazwą: " + private in out.getvalue()
    assert os.listdir(folder / "out") == ["good"]


def many_inputs(folder, count, lines, task=2):
    """`count` inputs of `lines` records each, the last the shortest."""
    source = folder / "source"
    cluster_support.write_random_input(source, task, lines, seed=3)
    names = []
    for i in range(count):
        names.append(folder / ("tile_%02d.txt" % i))
        shutil.copyfile(source, names[-1])
    with open(names[-1], "r+b") as last:
        last.truncate(os.path.getsize(source) // 10)
    return names


@pytest.mark.parametrize("target", ["model", "input"])
def test_a_result_turned_into_a_link_mid_run_replaces_nothing(external_cluster, model, tmp_path, target):
    inputs = many_inputs(tmp_path, 8, 60000)
    output_folder = tmp_path / "out"
    victim = model if target == "model" else inputs[0]
    before = open(victim, "rb").read()
    linked = output_folder / inputs[-1].name  # the shortest goes last
    arguments = ["--scheduler", external_cluster.address, "-f", "1", "--task", "2", "--model", model]
    options = cluster.parse_arguments(arguments + [str(name) for name in inputs] + ["--output-folder", str(output_folder)])
    out = Lines(lambda: linked.exists() or os.symlink(victim, linked))

    status = cluster.run(options, out=out)

    assert status == cluster.FAULT, out.getvalue()
    role = "modelu" if target == "model" else "danych"
    assert "*** Plik wyników jest zarazem plikiem %s: %s" % (role, linked) in out.getvalue()
    assert open(victim, "rb").read() == before


class Lines(io.StringIO):
    """Standard output that calls `first` when the first line comes."""

    def __init__(self, first):
        super().__init__()
        self._first = first

    def write(self, text):
        if self._first and "\n" in text:
            first, self._first = self._first, None
            first()
        return super().write(text)


def start_command(arguments, folder):
    return subprocess.Popen(COMMAND + arguments, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def wait_for_first_line(process):
    line = process.stdout.readline()
    assert line.startswith("zadanie 2 ("), line + process.stderr.read()
    return line


def states(folder):
    return {name: os.stat(folder / name).st_ino for name in sorted(os.listdir(folder))}


def test_ctrl_c_leaves_each_result_new_or_old_and_says_which(external_cluster, model, tmp_path):
    inputs = many_inputs(tmp_path, 16, 150000)
    output_folder = tmp_path / "out"
    output_folder.mkdir()
    for name in inputs:
        (output_folder / name.name).write_bytes(b"old\r\n")
    cluster_support.batch_result(2, 1, model, inputs[0], tmp_path / "expected")
    arguments = ["--scheduler", external_cluster.address, "-f", "1", "--task", "2", "--model", model]
    process = start_command(arguments + [str(name) for name in inputs] + ["--output-folder", str(output_folder)],
                            tmp_path)
    wait_for_first_line(process)

    process.send_signal(signal.SIGINT)
    stdout, stderr = process.communicate(timeout=60)

    assert process.returncode == 130, stdout + stderr
    assert "Traceback" not in stdout + stderr
    at_exit = states(output_folder)
    time.sleep(3)
    assert states(output_folder) == at_exit  # nothing replaced after the prompt is back
    told = {line.split(": ", 1)[1]: line.split(":", 1)[0].strip() for line in stdout.splitlines()
            if line.startswith(("  nowy: ", "  bez zmian: "))}
    assert len(told) == len(inputs)
    full = (tmp_path / "expected").read_bytes()
    for name in inputs[:-1]:
        content = (output_folder / name.name).read_bytes()
        assert told[str(output_folder / name.name)] == ("nowy" if content == full else "bez zmian"), name
        assert content in (full, b"old\r\n")
    assert 0 < list(told.values()).count("nowy") < len(inputs)
    assert "*** Obliczenia przerwane (Ctrl-C)" in stdout


def test_a_killed_scheduler_ends_the_command_with_a_message(external_cluster, model, tmp_path):
    inputs = many_inputs(tmp_path, 16, 150000)
    output_folder = tmp_path / "out"
    arguments = ["--scheduler", external_cluster.address, "-f", "1", "--task", "2", "--model", model]
    process = start_command(arguments + [str(name) for name in inputs] + ["--output-folder", str(output_folder)],
                            tmp_path)
    wait_for_first_line(process)

    os.killpg(external_cluster.scheduler.pid, signal.SIGKILL)
    killed = time.monotonic()
    stdout, stderr = process.communicate(timeout=60)

    assert time.monotonic() - killed < 10
    assert process.returncode == 1, stdout + stderr
    assert "Traceback" not in stdout + stderr and stderr == "", stderr
    lines = stdout.splitlines()
    assert "*** Utracono połączenie z planistą klastra: " + external_cluster.address in lines
    assert lines[-1].startswith("razem ")
    assert sum(line.startswith(("  nowy: ", "  bez zmian: ")) for line in lines) == len(inputs)


@pytest.mark.skipif(not cluster_support.can_use_mount_namespaces(), reason="needs mount namespaces (unshare -m)")
def test_a_file_failing_for_a_workers_reason_is_tried_on_another(model, tmp_path):
    (tmp_path / "in").mkdir()
    inputs = [cluster_support.write_random_input(tmp_path / "in" / ("t%d" % i), 1, 200, seed=i) for i in range(8)]
    other_model = cluster_support.write_model(tmp_path / "other.bin", constant=True)
    empty = tmp_path / "empty"
    empty.mkdir()
    (tmp_path / "operator").mkdir()
    external = cluster_support.ExternalCluster(tmp_path / "operator")
    try:
        external.add_worker("other-model", binds=[(other_model, model)])
        external.add_worker("no-inputs", binds=[(empty, tmp_path / "in")])
        external.add_worker("good")
        workers = external.wait_for_workers(3)
        arguments = ["--scheduler", external.address, "-f", "1", "--task", "1", "--model", model]
        options = cluster.parse_arguments(arguments + [str(tmp_path / "in"), "--output-folder", str(tmp_path / "out")])
        out = io.StringIO()

        status = cluster.run(options, out=out)

        assert status == 5, out.getvalue()
        for name in inputs:
            cluster_support.batch_result(1, 1, model, name, tmp_path / "expected")
            assert (tmp_path / "out" / name.name).read_bytes() == (tmp_path / "expected").read_bytes()
        notes = [line for line in out.getvalue().splitlines() if "obliczony na innym pracowniku" in line]
        assert notes, out.getvalue()
        for line in notes:
            assert ("pracownik %s: *** Plik modelu różni się od wczytanego przez klienta" % workers["other-model"] in line
                    or "pracownik %s: *** Nie można odczytać pliku: " % workers["no-inputs"] in line), line

        # Without the good worker, every file fails, its message naming both workers.
        external.processes[-1].kill()
        external.wait_for_workers(2)
        time.sleep(1)
        out = io.StringIO()
        status = cluster.run(options, out=out)
        assert status in (cluster.FAULT, cluster.MODEL_UNUSABLE), out.getvalue()
        named = [line for line in out.getvalue().splitlines() if line.startswith("  pracownicy: ")]
        assert len(named) == len(inputs)
        assert all(set(line[len("  pracownicy: "):].split(", ")) == {workers["other-model"], workers["no-inputs"]}
                   for line in named)
        assert "zmienił się" not in out.getvalue()
    finally:
        external.stop()


def test_ctrl_c_on_a_terminal_reaches_a_local_cluster_too(model, tmp_path):
    inputs = many_inputs(tmp_path, 24, 100000)
    output_folder = tmp_path / "out"
    arguments = ["--scheduler", "local:2", "-f", "1", "--task", "2", "--model", model]
    # Its own process group, as a terminal's foreground job: SIGINT reaches
    # the command, its fork server and its workers alike.
    process = subprocess.Popen(COMMAND + arguments + [str(name) for name in inputs] + ["--output-folder", str(output_folder)],
                               cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True)
    wait_for_first_line(process)

    os.killpg(process.pid, signal.SIGINT)
    stdout, stderr = process.communicate(timeout=60)

    assert process.returncode == 130, stdout + stderr
    assert "Traceback" not in stdout + stderr
    lines = stdout.splitlines()
    summaries = sum(line.startswith("zadanie 2 (") for line in lines) + 1  # the first line, read above
    assert sum(line.startswith("  nowy: ") for line in lines) == summaries
    assert sum(line.startswith(("  nowy: ", "  bez zmian: ")) for line in lines) == len(inputs)
