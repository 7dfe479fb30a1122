"""Many input files of one task on a Dask cluster, from a terminal:

    python3 -m ortava.cluster --scheduler ADDRESS|local:N --frame F --task T \\
        [--model FILE] [--coordinates FORM] [--spreadsheet] [--threads N] [--lf] \\
        INPUT... --output-folder DIR

Every input file (a name, a glob pattern or a folder of them) goes to some
worker of the cluster, which runs the library's file task on it: the result
file in DIR has the input's name and holds, byte for byte, what
`tellumap_2008Z-batch --task T` with the same options writes for it. The
names are made absolute here, so that every worker looks for the very files
meant whatever its own current folder. One summary line per file and a total
are printed; the exit status is the batch program's, the worst over the files.
`local:N` starts a cluster of N worker processes on this machine.
"""

import contextlib
import functools
import glob
import logging
import os
import signal
import sys
import threading
from typing import NamedTuple, Optional

import ortava
from ortava import _file_runs, _model_cache, _progress

PROGRAM = "python3 -m ortava.cluster"
DEFAULT_MODEL = "tellumap_2008Z.bin"

USAGE = """\
Użycie: python3 -m ortava.cluster --scheduler ADRES|local:N --frame 1|2|3 --task N
          [--model PLIK] [--coordinates POSTAĆ] [--spreadsheet] [--threads N]
          [--lf] [--dashboard ADRES] DANE... --output-folder FOLDER

Wykonuje zadanie N programu tellumap_2008Z-batch dla wielu plików danych na
klastrze Dask. Każdy plik DANYCH (nazwa, wzorzec taki jak 'kafle/*.txt' albo
folder, którego wszystkie pliki są danymi) oblicza jeden z pracowników
klastra; plik wyników o tej samej nazwie w FOLDERZE wyników jest bajt w bajt
taki, jaki zapisuje dla niego tellumap_2008Z-batch --task N z tymi samymi
opcjami, i zastępuje poprzedni w całości albo wcale. Ścieżki względne są
liczone od bieżącego folderu tego polecenia, nie pracowników. Pracownik
utracony w czasie obliczeń oddaje swoje pliki innym; plik, którego pracownik
nie widzi albo ma inny model, oblicza inny pracownik.

Opcje:
  --scheduler ADRES    planista Dask (np. tcp://10.0.0.1:8786); jego pracownicy
                       muszą widzieć model, dane i FOLDER pod tymi samymi
                       ścieżkami bezwzględnymi (np. przez NFS)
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
  --coordinates dms|deg|pl2000|pl2000:S|pl1992
                       postać B i L w rekordach danych, jak w tellumap_2008Z-batch
                       (domyślnie dms)
  --spreadsheet        dane z arkusza, jak w tellumap_2008Z-batch
  --threads N          liczba wątków każdego pracownika na plik, od 1 do 64
                       (domyślnie 1); wyniki od niej nie zależą
  --lf                 wiersze wyników kończą się znakiem LF (domyślnie CR LF)
  --dashboard ADRES    z local:N: panel Dask pod ADRESEM (np. 127.0.0.1:8787),
                       gdy zainstalowano pakiet bokeh
  -h, --help           ten opis
  -V, --version        wersja programu (także -v)

Dla każdego pliku wypisuje wiersz podsumowania albo komunikat błędu, na końcu
sumę; na terminalu pokazuje postęp. Ctrl-C odwołuje pliki jeszcze nie
zaczęte, czeka na zapisywane (najwyżej {wait} s), wymienia nowe pliki wyników
i te bez zmian i kończy ze statusem 130. Utrata planisty kończy polecenie
ze statusem 1, z tą samą listą. Status wyjścia jak w tellumap_2008Z-batch,
najgorszy z plików: 0 wszystko obliczone, 1 pliku nie można odczytać albo
zapisać, 2 błędne wywołanie, 3 model niedostępny, 4 brak plików danych,
5 rekordy błędne lub poza obszarem.

Przykład:
  python3 -m ortava.cluster --scheduler local:8 --frame 1 --task 2 \\
      --model /modele/tellumap_2008Z.bin 'kafle/*.txt' --output-folder wyniki
""".format(
    wait=_file_runs.INTERRUPT_WAIT_SECONDS
)

OK, FAULT, USAGE_ERROR, MODEL_UNUSABLE, NOTHING_DONE, RECORDS_MISSED = 0, 1, 2, 3, 4, 5
INTERRUPTED = 128 + signal.SIGINT

_OPTIONS = {
    "--scheduler": "scheduler",
    "--frame": "frame",
    "-f": "frame",
    "--task": "task",
    "--model": "model",
    "--output-folder": "output_folder",
    "--dashboard": "dashboard",
    "--coordinates": "coordinates",
    "--threads": "threads",
}
_FLAGS = {"--spreadsheet": "spreadsheet", "--lf": "lf"}

# As the batch program's --coordinates reads them.
_COORDINATE_FORMS = ("dms", "deg", "pl2000", "pl2000:5", "pl2000:6", "pl2000:7", "pl2000:8", "pl1992")
_MOST_THREADS = 64

# Names that lead elsewhere in every other process: this process's own
# descriptors and view of the system.
_PRIVATE_PREFIXES = ("/proc/", "/dev/fd/", "/dev/stdin", "/dev/stdout", "/dev/stderr")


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
    coordinates: str = "dms"
    spreadsheet: bool = False
    threads: int = 1
    lf: bool = False

    def settings(self):
        """What every file is computed with."""
        return _file_runs.FileSettings(self.task, self.frame, self.threads, self.coordinates, self.spreadsheet, self.lf)


def worst(statuses):
    """The status that the run as a whole ends with, as the batch program
    ranks its folders."""
    return functools.reduce(ortava.worse_status, statuses, OK)


def version_text():
    return "%s %s (Ortava, model TELLUMAP 2008Z)\n" % (PROGRAM, ortava.__version__)


def parse_arguments(arguments):
    """The options of the command line, or "help" or "version"."""
    values, inputs = {}, []
    rest = iter(arguments)
    for argument in rest:
        if argument in ("-h", "--help"):
            return "help"
        if argument in ("-V", "-v", "--version"):
            return "version"
        name, joined, value = argument.partition("=") if argument.startswith("--") else (argument, "", None)
        if name in _OPTIONS:
            if not joined:
                value = next(rest, None)
                if value is None:
                    raise UsageError("opcja %s wymaga wartości" % name)
            field = _OPTIONS[name]
            if values.setdefault(field, value) != value:
                raise UsageError("sprzeczne wartości opcji %s: %s i %s" % (name, values[field], value))
        elif argument in _FLAGS:
            values[_FLAGS[argument]] = True
        elif argument.startswith("-") and argument != "-":
            raise UsageError("nieznana opcja: " + argument)
        else:
            inputs.append(argument)
    if values.get("frame", "1") not in ("1", "2", "3"):
        raise UsageError("nieznany układ odniesienia: %s (dozwolone 1, 2, 3)" % values["frame"])
    if values.get("task", "1") not in ("1", "2", "3"):
        raise UsageError("błędny numer zadania: %s (dozwolone 1, 2, 3)" % values["task"])
    if values.get("coordinates", "dms") not in _COORDINATE_FORMS:
        raise UsageError(
            "nieznana postać współrzędnych: %s (dozwolone dms, deg, pl2000, pl2000:5 do pl2000:8, pl1992)"
            % values["coordinates"]
        )
    threads = values.get("threads", "1")
    if not (threads.isdigit() and threads.isascii() and 1 <= int(threads) <= _MOST_THREADS):
        raise UsageError("błędna liczba wątków: %s (dozwolone 1 do %d)" % (threads, _MOST_THREADS))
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
        coordinates=values.get("coordinates", "dms"),
        spreadsheet=values.get("spreadsheet", False),
        threads=int(threads),
        lf=values.get("lf", False),
    )


def expand_inputs(arguments):
    """The input files that the arguments name, in order, each once, with
    their absolute names: a folder gives its visible regular files, a pattern
    its matches; and the arguments that give none (a pattern that matches
    nothing, an empty folder)."""
    files, empty = [], []
    for argument in arguments:
        matches = sorted(glob.glob(argument, recursive=True)) if _is_pattern(argument) else [argument]
        found = [file for name in matches for file in (_files_in(name) if os.path.isdir(name) else [name])]
        files.extend(found)
        if not found:
            empty.append(argument)
    unique = {}
    for name in files:
        unique.setdefault(os.path.abspath(name), None)
    return list(unique), empty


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


def run(options, out=None, terminal=None, stop=None):
    """Runs the command of `options` and returns its exit status; `stop` (a
    threading.Event) set interrupts it as Ctrl-C does."""
    out = out or sys.stdout
    inputs, empty = expand_inputs(options.inputs)
    for argument in empty:
        print("*** Brak plików danych: " + argument, file=out)
    if not inputs:
        return NOTHING_DONE
    output_folder = os.path.abspath(options.output_folder)
    model = os.path.abspath(options.model)
    for path, status in ((model, MODEL_UNUSABLE), (output_folder, FAULT)):
        if _seen_otherwise(path):
            print(_seen_otherwise_message(path), file=out)
            return status
    files = result_files(inputs, output_folder)
    try:
        key = _model_cache.model_key(model)
    except ortava.ModelError as error:
        print(error, file=out)
        return MODEL_UNUSABLE
    try:
        os.makedirs(output_folder, exist_ok=True)
    except OSError as error:
        print("*** Nie można utworzyć folderu: %s (%s)" % (output_folder, error.strerror), file=out)
        return FAULT
    refused = _refused(files, key.path)
    files = [pair for pair in files if pair[1] not in refused]
    before = {output: _state(output) for _, output in files}
    # The largest files first, so that the last to finish are short ones.
    files.sort(key=lambda pair: -_size(pair[0]))
    stop = stop or threading.Event()
    every_file = list(files)
    run = _Run(options, len(files) + len(refused), out, terminal)
    run.statuses.extend([NOTHING_DONE] * len(empty))
    with _ClusterStart(options) as start, run.progress_shown():
        for outcome in refused.values():
            run.on_outcome(outcome)
        inputs = [input for input, _ in files]
        if options.workers is not None:
            files = _run_here_while_starting(start, options, key, files, inputs, run.on_outcome, stop)
        try:
            client = start.client()
        except OSError as error:
            print("*** Nie można połączyć się z klastrem: %s (%s)" % (options.scheduler, error), file=out)
            return FAULT
        end = _file_runs.run_files(client, options.settings(), key, files, run.on_outcome, stop, inputs)
        if end.how == "lost":
            _let_lost_client_go(client)
    # The cluster is let go: the workers of a local one have stopped.
    if end.how != "done":
        _tell_unfinished(options, end, every_file, before, run.done, out)
    print(run.total_line(), file=out)
    return {"interrupted": INTERRUPTED, "lost": FAULT}.get(end.how) or worst(run.statuses)


class _ClusterStart:
    """The cluster of `options`, started or reached on a thread of its own
    while this process goes on: loading Dask and starting worker processes
    take the better part of a second. Stopped when the block ends."""

    def __init__(self, options):
        self._stack = contextlib.ExitStack()
        self._client = None
        self._error = None
        self._thread = threading.Thread(target=self._start, args=(options,), name="cluster start", daemon=True)
        self._thread.start()

    def _start(self, options):
        try:
            self._client = self._stack.enter_context(_client_of(options))
        except BaseException as error:  # raised again where the client is asked for
            self._error = error

    def ready(self):
        return not self._thread.is_alive()

    def client(self):
        self._thread.join()
        if self._error is not None:
            raise self._error
        return self._client

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self._thread.join()
        self._stack.close()


def _run_here_while_starting(start, options, key, files, inputs, on_outcome, stop):
    """Runs files in this process, on as many threads as the local cluster
    will have workers, until its workers are there; the files left."""
    settings = options.settings()._replace(threads=min(options.workers * options.threads, _MOST_THREADS))
    files = list(files)
    while files and not start.ready() and not stop.is_set():
        input, output = files.pop(0)
        on_outcome(_file_runs.run_here(settings, input, output, key, inputs))
    return files


class _Run:
    """The files' outcomes as they come: their lines, the progress, the sums."""

    def __init__(self, options, files, out, terminal):
        self.task = options.task
        self.out = out
        self.progress = _progress.Progress(files, out=out, terminal=terminal)
        self.statuses, self.files, self.failed, self.total, self.done = [], 0, 0, _file_runs.Counts(), set()

    def on_outcome(self, outcome):
        self.statuses.append(outcome.status)
        self.files += 1
        self.failed += outcome.message is not None
        self.total += outcome.counts
        if outcome.message is None:
            self.done.add(outcome.output)
        self.progress.file_done(_file_line(self.task, outcome), outcome.counts.points)

    @contextlib.contextmanager
    def progress_shown(self):
        try:
            yield
        finally:
            self.progress.finish()

    def total_line(self):
        return ortava.total_line(self.files, self.failed, self.total, self.progress.seconds())


def _file_line(task, outcome):
    """The batch program's summary line of the file's task, with a note of
    the computed records to check (the batch program tells each kind) and of
    the workers that failed it first, or the message of its failure with the
    workers that tried it."""
    if outcome.message is not None:
        workers = [worker for worker, _ in outcome.earlier] + [outcome.worker] * (outcome.worker is not None)
        if not workers:  # refused before the cluster, or run by this process
            return outcome.message
        return outcome.message + "\n  %s: %s" % ("pracownik" if len(workers) == 1 else "pracownicy", ", ".join(workers))
    line = ortava.summary_line(task, outcome.input, outcome.output, outcome.counts)
    if outcome.slips:
        line += "\n  uwaga: rekordy do sprawdzenia: %d" % outcome.slips
    for worker, message in outcome.earlier:
        line += "\n  uwaga: obliczony na innym pracowniku; pracownik %s: %s" % (worker, message.splitlines()[0])
    return line


def _tell_unfinished(options, end, files, before, done, out):
    """Which results are new and which are as they were, after a run that did
    not end by itself."""
    if end.how == "interrupted":
        print("*** Obliczenia przerwane (Ctrl-C)", file=out)
    else:
        print("*** Utracono połączenie z planistą klastra: %s" % options.scheduler, file=out)
    new = [output for _, output in files if output in done or _state(output) != before[output]]
    old = [output for _, output in files if output not in new]
    print("  nowe pliki wyników: %d, bez zmian: %d" % (len(new), len(old)), file=out)
    for output in new:
        print("  nowy: " + output, file=out)
    for output in old:
        if output in end.writing:
            print("  w trakcie zapisu: %s (zostanie zastąpiony w całości albo wcale)" % output, file=out)
        else:
            print("  bez zmian: " + output, file=out)
    if end.how == "lost" and options.workers is None:
        print("  (pliki, które pracownicy właśnie liczyli, mogą jeszcze zostać zastąpione w całości)", file=out)


@contextlib.contextmanager
def local_client(workers, dashboard=None):
    """A client of a new cluster of `workers` processes of one thread each on
    127.0.0.1 (with Dask's dashboard at `dashboard`, if given), stopped with
    the client. Its worker processes come from a fork server: a second to
    start fifteen of them, where fresh interpreters take three."""
    import dask
    import distributed
    import distributed.utils

    with dask.config.set({"distributed.worker.multiprocessing-method": "forkserver"}):
        # What the fork server loads before it forks the workers: what they
        # need, not every package Dask can use (pandas alone takes a third of
        # a second), and first what keeps Ctrl-C to the command.
        distributed.utils.get_mp_context().set_forkserver_preload(
            ["ortava._worker_process", "distributed", "ortava", "ortava._file_runs"]
        )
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
    import distributed

    if options.workers is None:
        # The client would tell of a scheduler lost with tracebacks, each time
        # it tries to reach it again: the command says it in its own words.
        logging.getLogger("distributed").setLevel(logging.CRITICAL)
        return distributed.Client(options.scheduler)
    return local_client(options.workers, options.dashboard)


def _let_lost_client_go(client):
    # The client would go on trying to reach the scheduler for its connection
    # timeout, and tell of each try with a traceback; the command says what
    # happened in its own words.
    for name in list(logging.root.manager.loggerDict):
        if name.split(".")[0] in ("distributed", "tornado", "asyncio"):
            logging.getLogger(name).setLevel(logging.CRITICAL + 1)
    with contextlib.suppress(Exception):
        client.close(timeout=2)


def _refused(files, model):
    """The outcomes of the files refused before the cluster sees them, by
    output: an input or result that a worker would see as another file, and
    a result that would overwrite the model or an input of the run."""
    roles = {}
    for path, role in [(model, "modelu")] + [(input, "danych") for input, _ in files]:
        identity = _identity(path)
        if identity is not None:
            roles.setdefault(identity, role)
    refused = {}
    for input, output in files:
        role = roles.get(_identity(output))
        if _seen_otherwise(input) or _seen_otherwise(output):
            message = _seen_otherwise_message(input if _seen_otherwise(input) else output)
        elif role is not None:
            message = "*** Plik wyników jest zarazem plikiem %s: %s" % (role, output)
        else:
            continue
        refused[output] = _file_runs.FileOutcome(input, output, FAULT, message=message)
    return refused


def _seen_otherwise(path):
    """Whether another process, a worker, would find another file under the
    absolute `path`: one that leads through this process's own descriptors."""
    return any(name.startswith(_PRIVATE_PREFIXES) or name in ("/proc", "/dev/fd") for name in (path, os.path.realpath(path)))


def _seen_otherwise_message(path):
    return "*** Pracownicy klastra nie zobaczą tego pliku pod tą nazwą: " + path


def _identity(path):
    try:
        status = os.stat(path)
    except OSError:
        return None
    return status.st_dev, status.st_ino


def _state(path):
    """What tells a result replaced from one that is as it was."""
    try:
        status = os.stat(path)
    except OSError:
        return None
    return status.st_dev, status.st_ino, status.st_size, status.st_mtime_ns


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
    except UsageError as error:
        print("%s: %s\nOpis wywołania: %s --help" % (PROGRAM, error, PROGRAM), file=sys.stderr)
        return USAGE_ERROR
    if options == "help":
        print(USAGE, end="")
        return OK
    if options == "version":
        print(version_text(), end="")
        return OK
    # Ctrl-C is taken as a request to stop: the run says what it left.
    stop = threading.Event()
    previous = signal.signal(signal.SIGINT, lambda *_: stop.set())
    try:
        return run(options, stop=stop)
    except UsageError as error:
        print("%s: %s\nOpis wywołania: %s --help" % (PROGRAM, error, PROGRAM), file=sys.stderr)
        return USAGE_ERROR
    finally:
        signal.signal(signal.SIGINT, previous)


if __name__ == "__main__":
    sys.exit(main())
