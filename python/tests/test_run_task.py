"""ortava.run_task: the batch program's result files, counts and errors."""

import errno
import hashlib
import os
import pickle
import re
import subprocess
import sys

import pytest

import ortava
from ortava_test_files import pattern_values, random_records, write_model

BATCH_PROGRAM = os.environ.get("ORTAVA_BATCH_PROGRAM")
needs_batch_program = pytest.mark.skipif(not BATCH_PROGRAM, reason="ORTAVA_BATCH_PROGRAM is not set")


@pytest.fixture(scope="module")
def model_path(tmp_path_factory):
    return write_model(tmp_path_factory.mktemp("model") / "tellumap_2008Z.bin", pattern_values())


def batch(*arguments):
    return subprocess.run([BATCH_PROGRAM, *map(str, arguments)], capture_output=True)


# "zadanie 1 (... -> ...): 6 wierszy: 4 obliczone, 1 błędny rekord, 1 poza obszarem, 0 pustych", in every plural.
SUMMARY = re.compile(r"(\d+) wiersz\w*: (\d+) obliczon\w*, (\d+) błędn\w* rekord\w*, (\d+) poza obszarem, (\d+) pust\w*")


@needs_batch_program
@pytest.mark.parametrize("task", [1, 2, 3])
@pytest.mark.parametrize("frame", [1, 2, 3])
def test_result_bytes_equal_the_batch_programs(tmp_path, model_path, task, frame):
    data = tmp_path / "input"
    data.write_text(random_records(3000, seed=10 * task + frame, with_height=task != 1), encoding="ascii")
    expected = tmp_path / "expected"
    run = batch("--frame", frame, "--task", task, "--model", model_path, "--input", data, "--output", expected)
    lines, computed, faulty, outside, skipped = map(int, SUMMARY.search(run.stderr.decode()).groups())

    for threads in (1, 4):
        output = tmp_path / f"output{threads}"
        result = ortava.run_task(task, data, output, frame=frame, model=model_path, threads=threads)
        assert output.read_bytes() == expected.read_bytes()
        assert (result.lines, result.computed, result.faulty, result.outside, result.skipped) == (
            lines, computed, faulty, outside, skipped)
        assert result.status == run.returncode == 5
        assert result.faulty > 0 and result.outside > 0 and result.skipped > 0


def test_clean_run_and_model_forms(tmp_path, model_path):
    (tmp_path / "tellumap_2008Z.bin").write_bytes(model_path.read_bytes())
    data = tmp_path / "bl"
    data.write_bytes(b"A100 51 32 19.85593 19 36  3.24319\r\n")
    for model in (None, str(model_path), model_path, ortava.Model(model_path)):
        result = ortava.run_task(1, data, tmp_path / "bln", frame=1, model=model)
        assert result == ortava.TaskResult(lines=1, computed=1, faulty=0, outside=0, skipped=0, status=0)


@pytest.fixture
def folder(tmp_path, model_path):
    data = tmp_path / "blh_e"
    data.write_bytes(b"A100 51 32 19.85593 19 36  3.24319 180\r\n")
    (tmp_path / "old").write_bytes(b"old result\r\n")
    return tmp_path


def test_missing_input(folder, model_path):
    path = folder / "nothing"
    with pytest.raises(FileNotFoundError) as raised:
        ortava.run_task(2, path, folder / "old", frame=1, model=model_path)
    assert raised.value.errno == errno.ENOENT and raised.value.filename == str(path)
    assert raised.value.strerror == f"*** Nie można odczytać pliku: {path} (nie ma takiego pliku ani folderu)"
    assert (folder / "old").read_bytes() == b"old result\r\n"


def test_input_that_is_a_folder(folder, model_path):
    with pytest.raises(IsADirectoryError) as raised:
        ortava.run_task(2, folder, folder / "old", frame=1, model=model_path)
    assert raised.value.strerror.startswith("*** Nie można odczytać pliku: ")
    assert (folder / "old").read_bytes() == b"old result\r\n"


@pytest.mark.parametrize(
    "output, error, text",
    [
        ("missing/result", errno.ENOENT, "*** Nie można utworzyć pliku: {} (nie ma takiego pliku ani folderu)"),
        (".", errno.EISDIR, "*** Nie można utworzyć pliku: {} (to jest folder)"),
        ("full", errno.ENOSPC, "*** Błąd zapisu pliku: {} (brak miejsca na dysku)"),
    ],
)
def test_output_that_cannot_be_written(folder, model_path, output, error, text):
    os.symlink("/dev/full", folder / "full")
    path = folder / output
    with pytest.raises(OSError) as raised:
        ortava.run_task(2, folder / "blh_e", path, frame=1, model=model_path)
    assert raised.value.errno == error and raised.value.filename == str(path)
    assert raised.value.strerror == text.format(path)


@pytest.mark.parametrize("output", ["blh_e", "tellumap_2008Z.bin"])
def test_output_that_is_the_input_or_the_model(folder, model_path, output):
    (folder / "tellumap_2008Z.bin").write_bytes(model_path.read_bytes())
    with pytest.raises(ValueError, match=r"^\*\*\* Plik wyników jest zarazem plikiem (danych|modelu): "):
        ortava.run_task(2, folder / "blh_e", folder / output, frame=1, model=folder / "tellumap_2008Z.bin")


@needs_batch_program
def test_short_model_carries_the_batch_programs_message(folder):
    model = folder / "model.bin"
    model.write_bytes(b"\0" * 10)
    run = batch("--frame", 1, "--task", 2, "--model", model, "--input", folder / "blh_e", "--output", folder / "old")
    assert run.returncode == 3
    with pytest.raises(ortava.ModelError) as raised:
        ortava.run_task(2, folder / "blh_e", folder / "old", frame=1, model=model)
    assert run.stderr.decode().startswith(str(raised.value) + "\n")
    assert (folder / "old").read_bytes() == b"old result\r\n"


def test_without_a_model_the_environments_is_taken(folder, model_path, monkeypatch):
    monkeypatch.setenv("ORTAVA_MODEL", str(model_path))  # no model beside the input
    assert ortava.run_task(2, folder / "blh_e", folder / "new", frame=1).computed == 1
    monkeypatch.setenv("ORTAVA_MODEL", str(folder / "none.bin"))
    with pytest.raises(ortava.ModelError, match="Brak pliku: " + str(folder / "none.bin")):
        ortava.run_task(2, folder / "blh_e", folder / "new", frame=1)
    monkeypatch.setenv("ORTAVA_MODEL", "")  # set but empty, as the programs take it: not set
    with pytest.raises(ortava.ModelError, match="Brak pliku: " + str(folder / "tellumap_2008Z.bin")):
        ortava.run_task(2, folder / "blh_e", folder / "new", frame=1)


def test_missing_model_is_named_as_given(folder, monkeypatch):
    monkeypatch.chdir(folder)
    with pytest.raises(ortava.ModelError) as raised:
        ortava.run_task(2, "blh_e", "old", frame=1, model="none.bin")
    assert str(raised.value) == f"*** Brak pliku: none.bin\n  szukano: {folder / 'none.bin'}"
    assert (folder / "old").read_bytes() == b"old result\r\n"


@pytest.mark.parametrize(
    "arguments, error",
    [({"task": 0}, ValueError), ({"task": 4}, ValueError), ({"frame": 5}, ValueError), ({"threads": 0}, ValueError),
     ({"task": "1"}, TypeError), ({"frame": True}, TypeError), ({"threads": True}, TypeError), ({"frame": None}, TypeError)],
)
def test_arguments_out_of_range(folder, model_path, arguments, error):
    call = {"task": 2, "input": folder / "blh_e", "output": folder / "new", "frame": 1, "model": model_path}
    call.update(arguments)
    with pytest.raises(error):
        ortava.run_task(**call)
    assert not (folder / "new").exists()


def test_frame_is_a_required_keyword(folder, model_path):
    with pytest.raises(TypeError, match="'frame'"):
        ortava.run_task(2, folder / "blh_e", folder / "new", model=model_path)
    with pytest.raises(TypeError):
        ortava.run_task(2, folder / "blh_e", folder / "new", 1, model=model_path)
    assert not (folder / "new").exists()


def test_a_task_leaves_the_signals_as_they_were(folder, model_path):
    # In a fresh interpreter, where no task has run yet; the kernel's masks of
    # caught and ignored signals (signal.getsignal sees only Python's own), of
    # the standard signals 1 to 31 (the C library takes real-time ones for its
    # threads).
    script = """
import sys, ortava
def dispositions():
    with open("/proc/self/status") as status:
        return [int(line.split()[1], 16) & 0x7FFFFFFF for line in status if line.startswith(("SigCgt:", "SigIgn:"))]
before = dispositions()
ortava.run_task(2, sys.argv[1], sys.argv[2], frame=1, model=sys.argv[3])
assert dispositions() == before and len(before) == 2, (before, dispositions())
"""
    run = subprocess.run([sys.executable, "-c", script, folder / "blh_e", folder / "new", model_path],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert (folder / "new").exists()


def test_results_and_file_errors_pickle(folder, model_path):
    result = ortava.run_task(2, folder / "blh_e", folder / "new", frame=1, model=model_path)
    assert pickle.loads(pickle.dumps(result)) == result
    with pytest.raises(FileNotFoundError) as raised:
        ortava.run_task(2, folder / "nothing", folder / "new", frame=1, model=model_path)
    copy = pickle.loads(pickle.dumps(raised.value))
    assert (type(copy), copy.errno, copy.strerror, copy.filename) == (
        FileNotFoundError, raised.value.errno, raised.value.strerror, raised.value.filename)


@needs_batch_program
def test_warnings_of_computed_records(tmp_path, model_path):
    data = tmp_path / "bl"
    data.write_bytes(b"A100 51 32 19.85593 19 36 3.24319\r\nA101 51 75 0 19 36 3\r\nA102 51 32 19 19 36 3\r\n")
    run = batch("--frame", 1, "--task", 1, "--model", model_path, "--input", data, "--output", tmp_path / "expected")
    result = ortava.run_task(1, data, tmp_path / "bln", frame=1, model=model_path)
    assert (tmp_path / "bln").read_bytes() == (tmp_path / "expected").read_bytes()
    assert (result.computed, result.sixty_or_more, result.decimal_comma) == (3, 1, 0)
    assert result.status == run.returncode == 5
    assert "uwaga: " in run.stderr.decode()


@needs_batch_program
def test_version_is_the_batch_programs():
    assert f" {ortava.__version__}" in batch("--version").stdout.decode().splitlines()[0]


@needs_batch_program
def test_summary_line_is_the_batch_programs(tmp_path, model_path):
    data = tmp_path / os.fsdecode(b"dane \xff \xc5\x82")  # a name with a byte that is not UTF-8
    data.write_text(random_records(300, seed=5, with_height=False), encoding="ascii")
    output = tmp_path / "bln"
    run = batch("--frame", 1, "--task", 1, "--model", model_path, "--input", data, "--output", output)

    result = ortava.run_task(1, data, tmp_path / "again", frame=1, model=model_path)

    assert os.fsencode(ortava.summary_line(1, data, output, result)) in run.stderr.splitlines()


FORM_RECORDS = {
    "dms": b"A100 51 32 19.85593 19 36 3.24319 180\r\n",
    "deg": b"A100 51.538848869 19.600900886 180\r\nA101 47.5 19.6 180\r\n",
    "pl2000": b"P1 5762000.5 6500000.25 180\r\nP2 5762000.5 bad 180\r\n",
    "pl2000:6": b"P1 5762000.5 6500000.25 180\r\n",
    "pl1992": b"P1 461000 500000 180\r\n",
}


@needs_batch_program
@pytest.mark.parametrize("coordinates", sorted(FORM_RECORDS))
@pytest.mark.parametrize("spreadsheet, lf", [(False, False), (True, True)])
def test_input_forms_and_line_ends_as_the_batch_programs(tmp_path, model_path, coordinates, spreadsheet, lf):
    data = tmp_path / "blh_e"
    records = FORM_RECORDS[coordinates]
    data.write_bytes(b"name;x;y;h\r\n" + records.replace(b" ", b";").replace(b".", b",") if spreadsheet else records)
    options = ["--coordinates", coordinates] + ["--spreadsheet"] * spreadsheet + ["--lf"] * lf
    expected = tmp_path / "expected"
    run = batch("--frame", 1, "--task", 2, "--model", model_path, *options, "--input", data, "--output", expected)
    assert run.returncode in (0, 5), run.stderr

    result = ortava.run_task(
        2, data, tmp_path / "new", frame=1, model=model_path, coordinates=coordinates, spreadsheet=spreadsheet, lf=lf)

    assert (tmp_path / "new").read_bytes() == expected.read_bytes()
    assert result.status == run.returncode
    assert (b"\r\n" in expected.read_bytes()) != lf


@pytest.mark.parametrize(
    "arguments, error",
    [({"coordinates": "pl2000:9"}, ValueError), ({"coordinates": 1}, TypeError), ({"lf": 1}, TypeError),
     ({"spreadsheet": "yes"}, TypeError)],
)
def test_form_arguments_out_of_range(folder, model_path, arguments, error):
    with pytest.raises(error):
        ortava.run_task(2, folder / "blh_e", folder / "new", frame=1, model=model_path, **arguments)
    assert not (folder / "new").exists()


def test_a_loaded_model_protects_its_file_and_its_name(folder, model_path):
    (folder / "tellumap_2008Z.bin").write_bytes(model_path.read_bytes())
    model = ortava.Model(folder / "tellumap_2008Z.bin")
    os.rename(folder / "tellumap_2008Z.bin", folder / "loaded.bin")  # the file loaded, under another name
    (folder / "tellumap_2008Z.bin").write_bytes(b"what the name leads to now")
    for output in ("loaded.bin", "tellumap_2008Z.bin"):
        before = (folder / output).read_bytes()
        with pytest.raises(ValueError, match=r"^\*\*\* Plik wyników jest zarazem plikiem modelu: "):
            ortava.run_task(2, folder / "blh_e", folder / output, frame=1, model=model)
        assert (folder / output).read_bytes() == before
    # The values loaded, though the file that the name leads to is no model now.
    result = ortava.run_task(2, folder / "blh_e", folder / "new", frame=1, model=model)
    assert result.computed == 1 and model.sha256 == hashlib.sha256(model_path.read_bytes()).hexdigest()


def test_protected_files_are_not_replaced(folder, model_path):
    (folder / "other").write_bytes(b"another task's input\r\n")
    os.symlink(folder / "other", folder / "link")
    with pytest.raises(ValueError, match=r"^\*\*\* Plik wyników jest zarazem plikiem danych: "):
        ortava.run_task(2, folder / "blh_e", folder / "link", frame=1, model=model_path, protected_files=[folder / "other"])
    assert (folder / "other").read_bytes() == b"another task's input\r\n"


@pytest.mark.parametrize(
    "statuses, worst",
    [((0, 5), 5), ((5, 4), 4), ((4, 3), 3), ((3, 2), 2), ((2, 1), 1), ((1, 0), 1), ((141, 5), 141), ((99, 2), 99)],
)
def test_the_worse_status_as_the_batch_program_ranks_its_folders(statuses, worst):
    assert ortava.worse_status(*statuses) == ortava.worse_status(*reversed(statuses)) == worst
