"""Many input files on a cluster of three worker processes: results byte for
byte the batch program's, a worker killed mid-run, failures of single files,
and the command line."""

import io
import os
import shutil
import signal
import subprocess
import sys

import psutil
import pytest

import cluster_support
import ortava
from cluster_support import client, model  # noqa: F401  (the shared fixtures)
from ortava import _file_runs, _model_cache, _progress, cluster


def options(scheduler, task, frame, model, inputs, output_folder):
    arguments = ["--scheduler", scheduler, "--frame", str(frame), "--task", str(task), "--model", model]
    return cluster.parse_arguments(arguments + [str(name) for name in inputs] + ["--output-folder", str(output_folder)])


def expected_results(tmp_path, task, frame, model, inputs):
    """The batch program's result of each input, the counts of its summary
    line for each, and the worst status."""
    folder = tmp_path / "expected"
    folder.mkdir(exist_ok=True)
    runs = [cluster_support.batch_run(task, frame, model, name, folder / name.name) for name in inputs]
    counts = {}
    for name, run in zip(inputs, runs):
        summary = "zadanie %d (%s -> %s): " % (task, name, folder / name.name)
        counts[name] = [line[len(summary) :] for line in run.stderr.splitlines() if line.startswith(summary)]
    results = {name.name: (folder / name.name).read_bytes() for name in inputs}
    return results, counts, cluster.worst(run.returncode for run in runs)


@pytest.mark.parametrize("task, frame", [(1, 2), (2, 1), (3, 3)])
def test_every_result_is_the_batch_programs(client, model, tmp_path, task, frame):
    inputs = [
        cluster_support.write_random_input(tmp_path / ("tile_%02d.txt" % i), task, (i * 37) % 300, seed=100 * task + i)
        for i in range(10)
    ]
    expected, counts, status = expected_results(tmp_path, task, frame, model, inputs)
    out = io.StringIO()

    got = cluster.run(options(client.scheduler.address, task, frame, model, inputs, tmp_path / "out"), out=out)

    assert got == status
    assert sorted(os.listdir(tmp_path / "out")) == sorted(expected)
    for name, content in expected.items():
        assert (tmp_path / "out" / name).read_bytes() == content, name
    lines = out.getvalue().splitlines()
    assert len(lines) == len(inputs) + 1
    assert lines[-1].startswith("razem 10 plików: ")
    for name in inputs:
        summary = "zadanie %d (%s -> %s): " % (task, name, tmp_path / "out" / name.name)
        assert [line[len(summary) :] for line in lines if line.startswith(summary)] == counts[name]


def test_the_local_cluster_listens_on_loopback_only(client):
    processes = [psutil.Process()] + [psutil.Process(pid) for pid in client.run(os.getpid).values()]
    listening = [c.laddr for p in processes for c in p.connections("tcp") if c.status == psutil.CONN_LISTEN]
    assert len(listening) >= 2 * len(processes) - 1  # the comms and the HTTP routes of each
    assert {address.ip for address in listening} == {"127.0.0.1"}


def test_records_to_check_are_noted(client, model, tmp_path):
    (tmp_path / "in").write_bytes(b"A1 51 60 1.0 19 36 3.0\r\nA2 51 32 19.8 19 36 3.2\r\n")
    out = io.StringIO()

    got = cluster.run(options(client.scheduler.address, 1, 1, model, [tmp_path / "in"], tmp_path / "out"), out=out)

    assert got == cluster_support.batch_result(1, 1, model, tmp_path / "in", tmp_path / "expected") == 5
    assert out.getvalue().splitlines()[1] == "  uwaga: rekordy do sprawdzenia: 1"


def test_a_killed_worker_loses_no_file(client, model, tmp_path):
    source = tmp_path / "source.txt"
    cluster_support.write_random_input(source, 2, 300000, seed=7)
    inputs = []
    for i in range(9):
        inputs.append(tmp_path / ("tile_%d.txt" % i))
        shutil.copyfile(source, inputs[-1])
    expected = tmp_path / "expected"
    status = cluster_support.batch_result(2, 1, model, source, expected)
    output_folder = tmp_path / "out"
    output_folder.mkdir()
    files = [(str(name), str(output_folder / name.name)) for name in inputs]
    pids = client.run(os.getpid)
    killed = []

    def kill_a_busy_worker(outcome):
        outcomes.append(outcome)
        if not killed:
            busy = [worker for worker, keys in client.processing().items() if keys]
            killed.append(pids[busy[0]])
            os.kill(killed[0], signal.SIGKILL)

    outcomes = []
    _file_runs.run_files(client, _file_runs.FileSettings(2, 1), _model_cache.model_key(model), files, kill_a_busy_worker)

    assert killed and pytest.raises(ProcessLookupError, os.kill, killed[0], 0)
    assert sorted(outcome.input for outcome in outcomes) == sorted(name for name, _ in files)
    assert {outcome.status for outcome in outcomes} == {status}
    assert sorted(os.listdir(output_folder)) == sorted(name.name for name in inputs)
    for _, output in files:
        assert open(output, "rb").read() == expected.read_bytes(), output


def test_an_exception_on_a_worker_fails_its_file_only(client, model, tmp_path):
    good = cluster_support.write_random_input(tmp_path / "good", 1, 20, seed=1)
    files = [(str(good), str(tmp_path / "good.out")), (str(good), None)]
    outcomes = []

    _file_runs.run_files(client, _file_runs.FileSettings(1, 1), _model_cache.model_key(model), files, outcomes.append)

    by_output = {outcome.output: outcome for outcome in outcomes}
    assert by_output[str(tmp_path / "good.out")].message is None
    assert by_output[str(tmp_path / "good.out")].counts.lines == 20
    assert by_output[None].status == 1
    assert by_output[None].message.startswith("*** Nie obliczono pliku: %s (" % good)


@pytest.mark.parametrize(
    "fault, message",
    [
        ("missing input", "*** Nie można odczytać pliku: {input} ("),
        ("result is a folder", "*** Nie można utworzyć pliku: {output} ("),
        ("result leads to the model", "*** Plik wyników jest zarazem plikiem modelu: {output}"),
    ],
)
def test_a_failing_file_leaves_the_others(client, model, tmp_path, fault, message):
    inputs = [str(cluster_support.write_random_input(tmp_path / name, 1, 50, seed=i)) for i, name in enumerate("abc")]
    output_folder = tmp_path / "out"
    output_folder.mkdir()
    model_content = open(model, "rb").read()
    if fault == "missing input":
        os.remove(inputs[1])
    elif fault == "result is a folder":
        (output_folder / "b").mkdir()
    else:
        os.symlink(model, output_folder / "b")
    expected = {}
    for name in ("a", "c"):
        cluster_support.batch_result(1, 1, model, tmp_path / name, tmp_path / (name + ".expected"))
        expected[name] = (tmp_path / (name + ".expected")).read_bytes()
    # The command's own local cluster once, the test's cluster otherwise.
    scheduler = "local:2" if fault == "missing input" else client.scheduler.address
    command = [sys.executable, "-m", "ortava.cluster", "--scheduler", scheduler, "--frame", "1", "--task", "1"]
    command += ["--model", model, *inputs, "--output-folder", str(output_folder)]

    run = subprocess.run(command, capture_output=True, text=True, timeout=120)

    assert run.returncode == 1, run.stdout + run.stderr
    lines = run.stdout.splitlines()
    assert any(line.startswith(message.format(input=inputs[1], output=output_folder / "b")) for line in lines), lines
    assert lines[-1].startswith("razem 3 pliki (1 nieudany): ")
    for name, content in expected.items():
        assert (output_folder / name).read_bytes() == content
    assert open(model, "rb").read() == model_content


@pytest.mark.parametrize(
    "arguments, message",
    [
        (["--task", "1", "x"], "ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA "),
        (["--frame", "4", "x"], "nieznany układ odniesienia: 4 (dozwolone 1, 2, 3)"),
        (["--frame", "1", "--frame=2", "x"], "sprzeczne wartości opcji --frame: 1 i 2"),
        (["-f", "1", "--task", "0", "--scheduler", "local:1", "--output-folder", "o", "x"], "błędny numer zadania: 0"),
        (["-f", "1", "--task", "1", "--scheduler", "local:0", "--output-folder", "o", "x"], "błędna liczba procesów"),
        (["-f", "1", "--task", "1", "--scheduler", "tcp://h:1", "--dashboard", ":1", "--output-folder", "o", "x"],
         "opcja --dashboard łączy się tylko z --scheduler local:N"),
        (["-f", "1", "--task", "1", "--scheduler", "local:1", "x"], "brak opcji --output-folder"),
        (["-f", "1", "--task", "1", "--scheduler", "local:1", "--output-folder", "o"], "brak plików danych"),
        (["--frame", "1", "--bogus", "x"], "nieznana opcja: --bogus"),
        (["-f", "1", "--threads", "65", "x"], "błędna liczba wątków: 65 (dozwolone 1 do 64)"),
        (["-f", "1", "--threads", "٣", "x"], "błędna liczba wątków: ٣ (dozwolone 1 do 64)"),
        (["-f", "1", "--coordinates", "pl2000:4", "x"],
         "nieznana postać współrzędnych: pl2000:4 (dozwolone dms, deg, pl2000, pl2000:5 do pl2000:8, pl1992)"),
        (["x", "--frame"], "opcja --frame wymaga wartości"),
    ],
)
def test_usage_errors(arguments, message, capsys):
    assert cluster.main(arguments) == cluster.USAGE_ERROR
    error = capsys.readouterr().err
    assert error.startswith("python3 -m ortava.cluster: " + message), error
    assert error.endswith("Opis wywołania: python3 -m ortava.cluster --help\n")


@pytest.mark.parametrize(
    "statuses, worst",
    [([], 0), ([0, 5, 0], 5), ([5, 4], 4), ([5, 3, 4], 3), ([3, 1, 5, 0], 1), ([0, 77, 2], 77)],
)
def test_the_worst_status_as_the_batch_program_ranks_its_folders(statuses, worst):
    assert cluster.worst(statuses) == worst


def test_two_inputs_of_one_name_are_refused(tmp_path, capsys):
    for folder in ("x", "y"):
        (tmp_path / folder).mkdir()
        (tmp_path / folder / "tile").write_bytes(b"")
    arguments = ["--scheduler", "local:1", "-f", "1", "--task", "1", str(tmp_path / "*" / "tile")]
    assert cluster.main(arguments + ["--output-folder", str(tmp_path / "out")]) == cluster.USAGE_ERROR
    assert "dwa pliki danych o tej samej nazwie" in capsys.readouterr().err
    assert not (tmp_path / "out").exists()


@pytest.mark.parametrize(
    "setup, status, message",
    [
        ("no model", cluster.MODEL_UNUSABLE, "*** Brak pliku: "),
        ("empty folder", cluster.NOTHING_DONE, "*** Brak plików danych: {in}\n"),
        ("empty pattern", cluster.NOTHING_DONE, "*** Brak plików danych: {in}/*.txt\n"),
    ],
)
def test_runs_that_stop_before_the_cluster(model, tmp_path, setup, status, message):
    (tmp_path / "in").mkdir()
    argument = tmp_path / "in"
    if setup == "no model":
        (tmp_path / "in" / "a").write_bytes(b"")
        model = str(tmp_path / "nothing.bin")
    elif setup == "empty pattern":
        (tmp_path / "in" / "a.csv").write_bytes(b"")
        argument = tmp_path / "in" / "*.txt"
    out = io.StringIO()
    # An address where nothing listens: reaching for the cluster would fail.
    got = cluster.run(options("tcp://127.0.0.1:9", 1, 1, model, [argument], tmp_path / "out"), out=out)
    message = message.format(**{"in": tmp_path / "in"})
    assert (got, out.getvalue()[: len(message)]) == (status, message)


def test_a_pattern_that_matches_nothing_beside_files_that_run(client, model, tmp_path):
    cluster_support.write_random_input(tmp_path / "a.txt", 1, 10, seed=1)
    out = io.StringIO()
    inputs = [tmp_path / "a.txt", tmp_path / "*.none"]
    got = cluster.run(options(client.scheduler.address, 1, 1, model, inputs, tmp_path / "out"), out=out)
    assert got == cluster.NOTHING_DONE
    assert out.getvalue().splitlines()[0] == "*** Brak plików danych: %s" % (tmp_path / "*.none")
    assert out.getvalue().splitlines()[-1].startswith("razem 1 plik: 10 wierszy: ")


@pytest.mark.parametrize("option", ["-V", "--version", "-v"])
def test_version(option, capsys):
    assert cluster.main(["--frame", "1", option]) == cluster.OK
    assert capsys.readouterr().out == "python3 -m ortava.cluster %s (Ortava, model TELLUMAP 2008Z)\n" % ortava.__version__


@pytest.mark.parametrize(
    "option, environment, model",
    [(["--model", "m.bin"], "e.bin", "m.bin"), ([], "e.bin", "e.bin"), ([], "", "tellumap_2008Z.bin")],
)
def test_the_model_from_the_option_the_environment_or_the_folder(monkeypatch, option, environment, model):
    monkeypatch.setenv("ORTAVA_MODEL", environment)
    arguments = ["--scheduler", "local:1", "-f", "1", "--task", "1", "--output-folder", "o", "x"]
    assert cluster.parse_arguments(arguments + option).model == model


def test_inputs_from_names_patterns_and_folders(tmp_path):
    for name in ("f/1.txt", "f/2.txt", "f/.hidden", "f/sub/3.txt", "g/4.txt", "g/5.csv"):
        os.makedirs(os.path.dirname(tmp_path / name), exist_ok=True)
        (tmp_path / name).write_bytes(b"")
    (tmp_path / "empty").mkdir()
    arguments = [tmp_path / "f", tmp_path / "g" / "*.txt", tmp_path / "f" / "1.txt", tmp_path / "none*", tmp_path / "h"]
    arguments += [tmp_path / "empty"]
    files, empty = cluster.expand_inputs([str(argument) for argument in arguments])
    assert files == [str(tmp_path / name) for name in ["f/1.txt", "f/2.txt", "g/4.txt", "h"]]
    assert empty == [str(tmp_path / "none*"), str(tmp_path / "empty")]


class Terminal(io.StringIO):
    def isatty(self):
        return True


@pytest.mark.parametrize("terminal", [Terminal(), io.StringIO()], ids=["terminal", "pipe"])
def test_progress_is_drawn_on_a_terminal_only(terminal):
    out, now = io.StringIO(), [10.0]
    display = _progress.Progress(2, out=out, terminal=terminal, clock=lambda: now[0])

    now[0] = 12.0
    display.file_done("zadanie 1 (a -> b): ...", 1000)
    now[0] = 74.0
    display.file_done("*** Nie można odczytać pliku: c (No such file or directory)", 0)
    display.finish()

    assert out.getvalue() == "zadanie 1 (a -> b): ...\n*** Nie można odczytać pliku: c (No such file or directory)\n"
    drawn = terminal.getvalue().split("\r\x1b[K")
    if terminal.isatty():
        assert drawn == [
            "pliki 0/2, 0 punktów/s, 0:00",
            "pliki 1/2, 500 punktów/s, 0:02",
            "pliki 2/2, 16 punktów/s, 1:04",
            "",
        ]
    else:
        assert drawn == [""]
