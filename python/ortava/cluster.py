"""Many input files of one task on a Dask cluster, from a terminal:

    python3 -m ortava.cluster --scheduler ADDRESS|local:N --frame F --task T \\
        [--model FILE] INPUT... --output-folder DIR

Every input file (a name, a glob pattern or a folder of them) goes to some
worker of the cluster, which runs the library's file task on it: the result
file in DIR has the input's name and holds, byte for byte, what
`tellumap_2008Z-batch --task T` writes for it. One summary line per file and a
total are printed; the exit status is the batch program's, the worst over the
files. `local:N` starts a cluster of N worker processes on this machine.
"""

import contextlib
import functools
import glob
import logging
import os
import signal
import sys
from typing import NamedTuple, Optional

import dask
import distributed

import ortava
from ortava import _file_runs, _model_cache, _progress

PROGRAM = "python3 -m ortava.cluster"
DEFAULT_MODEL = "tellumap_2008Z.bin"

USAGE = """\
Użycie: python3 -m ortava.cluster --scheduler ADRES|local:N --frame 1|2|3 --task N
          [--model PLIK] [--dashboard ADRES] DANE... --output-folder FOLDER

Wykonuje zadanie N programu tellumap_2008Z-batch dla wielu plików danych na
klastrze Dask. Każdy plik DANYCH (nazwa, wzorzec taki jak 'kafle/*.txt' albo
folder, którego wszystkie pliki są danymi) oblicza jeden z pracowników
klastra; plik wyników o tej samej nazwie w FOLDERZE wyników jest bajt w bajt
taki, jaki zapisuje dla niego tellumap_2008Z-batch --task N, i zastępuje
poprzedni w całości albo wcale. Pracownik utracony w czasie obliczeń oddaje
swoje pliki innym.

Opcje:
  --scheduler ADRES    planista Dask (np. tcp://10.0.0.1:8786); jego pracownicy
                       muszą widzieć model, dane i FOLDER pod tymi samymi
                       ścieżkami (np. przez NFS)
  --scheduler local:N  klaster N procesów na tym komputerze
  -f, --frame 1|2|3    układ odniesienia wysokości elipsoidalnych:
                         1  ETRF-89(PL)
                         2  ETRF-2005 ep.2008.13
                         3  ETRF-2000 ep.2011 (układ modelu, N' = N)
  --task N             zadanie: 1 (B, L -> N'), 2 (He -> Hn), 3 (Hn -> He)
  --model PLIK         model (domyślnie plik ze zmiennej ORTAVA_MODEL, a bez niej
                       tellumap_2008Z.bin w bieżącym folderze)
  --output-folder FOLDER
                       folder plików wyników (tworzony, gdy go nie ma)
  --dashboard ADRES    z local:N: panel Dask pod ADRESEM (np. 127.0.0.1:8787),
                       gdy zainstalowano pakiet bokeh
  -h, --help           ten opis

Dla każdego pliku wypisuje wiersz podsumowania albo komunikat błędu, na końcu
sumę; na terminalu pokazuje postęp. Status wyjścia jak w tellumap_2008Z-batch,
najgorszy z plików: 0 wszystko obliczone, 1 pliku nie można odczytać albo
zapisać, 2 błędne wywołanie, 3 model niedostępny, 4 brak plików danych,
5 rekordy błędne lub poza obszarem.

Przykład:
  python3 -m ortava.cluster --scheduler local:8 --frame 1 --task 2 \\
      --model /modele/tellumap_2008Z.bin 'kafle/*.txt' --output-folder wyniki
"""

OK, FAULT, USAGE_ERROR, MODEL_UNUSABLE, NOTHING_DONE, RECORDS_MISSED = 0, 1, 2, 3, 4, 5

_OPTIONS = {
    "--scheduler": "scheduler",
    "--frame": "frame",
    "-f": "frame",
    "--task": "task",
    "--model": "model",
    "--output-folder": "output_folder",
    "--dashboard": "dashboard",
}


class UsageError(Exception):
    pass


class Options(NamedTuple):
    scheduler: str
    workers: Optional[int]  # local:N, else None
    frame: int
    task: int
    model: str
    output_folder: str
    dashboard: Optional[str]
    inputs: list


def worst(statuses):
    """The status that the run as a whole ends with, as the batch program
    ranks its folders."""
    return functools.reduce(ortava.worse_status, statuses, OK)


def parse_arguments(arguments):
    """The options of the command line, or `None` for --help."""
    values, inputs = {}, []
    rest = iter(arguments)
    for argument in rest:
        if argument in ("-h", "--help"):
            return None
        name, joined, value = argument.partition("=") if argument.startswith("--") else (argument, "", None)
        if name in _OPTIONS:
            if not joined:
                value = next(rest, None)
                if value is None:
                    raise UsageError("opcja %s wymaga wartości" % name)
            field = _OPTIONS[name]
            if values.setdefault(field, value) != value:
                raise UsageError("sprzeczne wartości opcji %s: %s i %s" % (name, values[field], value))
        elif argument.startswith("-"):
            raise UsageError("nieznana opcja: " + argument)
        else:
            inputs.append(argument)
    if values.get("frame", "1") not in ("1", "2", "3"):
        raise UsageError("nieznany układ odniesienia: %s (dozwolone 1, 2, 3)" % values["frame"])
    if values.get("task", "1") not in ("1", "2", "3"):
        raise UsageError("błędny numer zadania: %s (dozwolone 1, 2, 3)" % values["task"])
    if "frame" not in values:
        raise UsageError("ALE WYBIERZ NAJPIERW UKLAD ODNIESIENIA ")
    for option, field in (("--scheduler", "scheduler"), ("--task", "task"), ("--output-folder", "output_folder")):
        if field not in values:
            raise UsageError("brak opcji " + option)
    if not inputs:
        raise UsageError("brak plików danych")
    scheduler = values["scheduler"]
    workers = None
    if scheduler.startswith("local:"):
        count = scheduler[len("local:") :]
        if not count.isdigit() or int(count) < 1:
            raise UsageError("błędna liczba procesów klastra: %s (local:N, N od 1)" % count)
        workers = int(count)
    elif "dashboard" in values:
        raise UsageError("opcja --dashboard łączy się tylko z --scheduler local:N")
    return Options(
        scheduler=scheduler,
        workers=workers,
        frame=int(values["frame"]),
        task=int(values["task"]),
        model=values.get("model") or os.environ.get("ORTAVA_MODEL") or DEFAULT_MODEL,
        output_folder=values["output_folder"],
        dashboard=values.get("dashboard"),
        inputs=inputs,
    )


def expand_inputs(arguments):
    """The input files that the arguments name, in order, each once: a folder
    gives its visible regular files, a pattern its matches (a pattern that
    matches nothing stays as it is and is then reported as missing)."""
    files = []
    for argument in arguments:
        matches = sorted(glob.glob(argument, recursive=True)) if _is_pattern(argument) else []
        for name in matches or [argument]:
            files.extend(_files_in(name) if os.path.isdir(name) else [name])
    unique = {}
    for name in files:
        unique.setdefault(os.path.abspath(name), name)
    return list(unique.values())


def result_files(inputs, output_folder):
    """(input, output) pairs: each result has its input's name in
    `output_folder`; two inputs of one name are a usage error."""
    pairs, taken = [], {}
    for name in inputs:
        output = os.path.join(output_folder, os.path.basename(name))
        if output in taken:
            raise UsageError("dwa pliki danych o tej samej nazwie: %s i %s" % (taken[output], name))
        taken[output] = name
        pairs.append((name, output))
    return pairs


def run(options, out=None, terminal=None):
    """Runs the command of `options` and returns its exit status."""
    out = out or sys.stdout
    inputs = expand_inputs(options.inputs)
    if not inputs:
        print("*** Brak plików danych: " + " ".join(options.inputs), file=out)
        return NOTHING_DONE
    files = result_files(inputs, options.output_folder)
    try:
        key = _model_cache.model_key(options.model)
    except ortava.ModelError as error:
        print(error, file=out)
        return MODEL_UNUSABLE
    try:
        os.makedirs(options.output_folder, exist_ok=True)
    except OSError as error:
        print("*** Nie można utworzyć folderu: %s (%s)" % (options.output_folder, error.strerror), file=out)
        return FAULT
    refused = _results_on_run_files(files, key.path)
    files = [pair for pair in files if pair[1] not in refused]
    # The largest files first, so that the last to finish are short ones.
    files.sort(key=lambda pair: -_size(pair[0]))
    stack = contextlib.ExitStack()
    try:
        client = stack.enter_context(_client_of(options))
    except OSError as error:
        print("*** Nie można połączyć się z klastrem: %s (%s)" % (options.scheduler, error), file=out)
        return FAULT
    with stack:
        return _run_on(client, options, key, files, refused, out, terminal)


def _run_on(client, options, key, files, refused, out, terminal):
    progress = _progress.Progress(len(files) + len(refused), out=out, terminal=terminal)
    statuses, failed, total = [], 0, _file_runs.Counts()

    def on_outcome(outcome):
        nonlocal failed, total
        statuses.append(outcome.status)
        failed += outcome.message is not None
        total += outcome.counts
        progress.file_done(_file_line(options.task, outcome), outcome.counts.points)

    try:
        for outcome in refused.values():
            on_outcome(outcome)
        _file_runs.run_files(client, options.task, options.frame, key, files, on_outcome)
    finally:
        progress.finish()
    print(ortava.total_line(len(statuses), failed, total, progress.seconds()), file=out)
    return worst(statuses)


def _file_line(task, outcome):
    """The batch program's summary line of the file's task, with a note of
    the computed records to check (the batch program tells each kind), or
    the message of its failure."""
    if outcome.message is not None:
        return outcome.message
    line = ortava.summary_line(task, outcome.input, outcome.output, outcome.counts)
    if outcome.slips:
        line += "\n  uwaga: rekordy do sprawdzenia: %d" % outcome.slips
    return line


@contextlib.contextmanager
def local_client(workers, dashboard=None):
    """A client of a new cluster of `workers` processes of one thread each on
    127.0.0.1 (with Dask's dashboard at `dashboard`, if given), stopped with
    the client. Its worker processes come from a fork server: a second to
    start fifteen of them, where fresh interpreters take three."""
    with dask.config.set({"distributed.worker.multiprocessing-method": "forkserver"}), distributed.LocalCluster(
        n_workers=workers,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        dashboard_address=dashboard,
        # Without a dashboard the scheduler and the workers still serve a few
        # HTTP routes, by default on every interface: on 127.0.0.1 here.
        scheduler_kwargs=None if dashboard else {"dashboard_address": "127.0.0.1:0"},
        worker_dashboard_address="127.0.0.1:0",
        silence_logs=logging.ERROR,
    ) as cluster, distributed.Client(cluster) as client:
        yield client


def _client_of(options):
    """The client of the cluster that `options` name."""
    if options.workers is None:
        return distributed.Client(options.scheduler)
    return local_client(options.workers, options.dashboard)


def _results_on_run_files(files, model):
    """The outcomes of the files whose result would overwrite the model or an
    input of the run (each worker compares with its own copy of the model and
    with its own input only), by output."""
    roles = {}
    for path, role in [(model, "modelu")] + [(input, "danych") for input, _ in files]:
        identity = _identity(path)
        if identity is not None:
            roles.setdefault(identity, role)
    refused = {}
    for input, output in files:
        role = roles.get(_identity(output))
        if role is not None:
            message = "*** Plik wyników jest zarazem plikiem %s: %s" % (role, output)
            refused[output] = _file_runs.FileOutcome(input, output, FAULT, message=message)
    return refused


def _identity(path):
    try:
        status = os.stat(path)
    except OSError:
        return None
    return status.st_dev, status.st_ino


def _is_pattern(argument):
    return any(character in argument for character in "*?[")


def _files_in(folder):
    try:
        names = sorted(name for name in os.listdir(folder) if not name.startswith("."))
    except OSError:
        return [folder]  # reported by its task as unreadable
    return [path for path in (os.path.join(folder, name) for name in names) if os.path.isfile(path)]


def _size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def main(arguments=None):
    try:
        options = parse_arguments(sys.argv[1:] if arguments is None else arguments)
        if options is None:
            print(USAGE, end="")
            return OK
        return run(options)
    except UsageError as error:
        print("%s: %s\nOpis wywołania: %s --help" % (PROGRAM, error, PROGRAM), file=sys.stderr)
        return USAGE_ERROR
    except KeyboardInterrupt:
        # The cluster is let go on the way out; every result is whole or as it was.
        return 128 + signal.SIGINT


if __name__ == "__main__":
    sys.exit(main())
