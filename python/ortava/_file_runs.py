"""Input files run through the library's file task on a Dask cluster.

Each file is one Dask task on some worker: `ortava.run_task` writes its result
file whole or not at all, so a worker lost in the middle leaves the old result
(or none) and the scheduler runs the file again elsewhere, up to Dask's
`distributed.scheduler.allowed-failures` times. A file that fails for a reason
of its own (unreadable input, unwritable result) is not an exception on the
cluster but an outcome with its message, so the other files go on. A file
that fails for a reason of the worker (the model or a file that the client
sees is missing or different there) is tried on the workers that have not
tried it yet before it counts as failed.

Every task computes from the model that its worker loaded from the key's path
and checked against the client's digest; its result may replace neither that
model file nor any input of the run, whatever their names lead to meanwhile.
"""

import concurrent.futures
import errno
import os
import threading
import time
from typing import NamedTuple, Optional

import ortava
from ortava import _model_cache

# The reasons for which a file that the client sees may still fail on a worker.
_WORKERS_OWN_ERRORS = {errno.ENOENT, errno.ENOTDIR, errno.EACCES, errno.EPERM, errno.EROFS, errno.ESTALE}

# How long an interrupted run waits for the files being written to be whole.
INTERRUPT_WAIT_SECONDS = 30


class Counts(NamedTuple):
    """What became of the lines of one or more input files."""

    lines: int = 0
    computed: int = 0
    faulty: int = 0
    outside: int = 0
    skipped: int = 0

    def __add__(self, other):
        return Counts(*(a + b for a, b in zip(self, other)))

    @property
    def points(self):
        """The lines that held a record, the empty ones left out."""
        return self.lines - self.skipped


class FileSettings(NamedTuple):
    """What every file of a run is computed with: the batch program's --task,
    --frame, --threads, --coordinates, --spreadsheet and --lf."""

    task: int
    frame: int
    threads: int = 1
    coordinates: str = "dms"
    spreadsheet: bool = False
    lf: bool = False


class FileOutcome(NamedTuple):
    """One input file's run: the batch program's exit status for it, and its
    counts and computed records that look like a slip (status 0 or 5), or
    the message of its failure; the worker that ran it, whether the failure
    was that worker's own, and what the workers tried before said."""

    input: str
    output: str
    status: int
    counts: Counts = Counts()
    message: Optional[str] = None
    slips: int = 0
    worker: Optional[str] = None
    workers_own: bool = False
    earlier: tuple = ()  # (worker, message) of the workers that failed it first


class RunEnd(NamedTuple):
    """How run_files ended: "done", "interrupted" or "lost" (the scheduler),
    and the outputs still being written on a worker when it returned."""

    how: str
    writing: tuple = ()


_running_lock = threading.Lock()
_running = set()  # the outputs that this worker process is computing now


def run_file(settings, input, output, key, inputs):
    """Runs the task of `settings` from `input` to `output` on the worker that
    calls it, with the worker's model of `key`, protecting every file of
    `inputs`: the worker's other threads and processes take the other files."""
    worker = _worker_address()
    with _running_lock:
        _running.add(output)
    try:
        outcome = _run_file(settings, input, output, key, inputs)
    finally:
        with _running_lock:
            _running.discard(output)
    return outcome._replace(worker=worker)


def run_here(settings, input, output, key, inputs):
    """Runs the file as run_file does, in the calling process, off the cluster."""
    return _run_file(settings, input, output, key, inputs)


def _run_file(settings, input, output, key, inputs):
    try:
        model = _model_cache.cached_model(key)
        result = ortava.run_task(
            settings.task,
            input,
            output,
            frame=settings.frame,
            model=model,
            threads=settings.threads,
            coordinates=settings.coordinates,
            spreadsheet=settings.spreadsheet,
            lf=settings.lf,
            protected_files=inputs,
        )
    except ortava.ModelError as error:  # the client loaded the model: the worker's own
        return FileOutcome(input, output, 3, message=str(error), workers_own=True)
    except OSError as error:  # the library's message is the strerror; str() adds the errno
        own = error.errno in _WORKERS_OWN_ERRORS
        return FileOutcome(input, output, 1, message=error.strerror or str(error), workers_own=own)
    except ValueError as error:  # a result that is the input, the model or another input
        return FileOutcome(input, output, 1, message=str(error))
    counts = Counts(result.lines, result.computed, result.faulty, result.outside, result.skipped)
    slips = result.decimal_comma + result.sixty_or_more + result.cut_names_coincide + result.name_not_in_encoding
    return FileOutcome(input, output, result.status, counts, slips=slips)


def running_outputs():
    """The outputs that this worker process is computing now (for client.run)."""
    with _running_lock:
        return sorted(_running)


def _worker_address():
    """The address of the worker that runs the calling task; None off the cluster."""
    import distributed  # loaded by every worker already; the client may run files before it has it

    try:
        return distributed.get_worker().address
    except ValueError:
        return None


def run_files(client, settings, key, files, on_outcome, stop=None, inputs=None):
    """Runs every (input, output) pair of `files` on the cluster of `client`
    and hands each outcome to `on_outcome` as it comes, in the order the files
    finish; the files go out in the order given, and no result may replace
    any of `inputs` (by default the inputs of `files`). Returns the RunEnd:
    "done"; "interrupted" once `stop` (a threading.Event) is set, with every
    file not yet started cancelled and the ones being written waited for a
    bounded time; "lost" when the scheduler went away."""
    import distributed  # the client has it once it has a client

    stop = stop or threading.Event()
    inputs = tuple(input for input, _ in files) if inputs is None else tuple(inputs)
    if stop.is_set():
        return RunEnd("interrupted")
    try:
        protected = client.scatter([inputs], broadcast=True)[0] if files else None
        futures = {_submit(client, settings, key, protected, pair): pair for pair in files}
    except (OSError, distributed.comm.CommClosedError):
        return RunEnd("lost")
    tried = {}  # output: the (worker, message) of each worker that failed it for a reason of its own
    pending = distributed.as_completed(futures)
    with concurrent.futures.ThreadPoolExecutor(1) as fetcher:
        return _follow(client, settings, key, protected, futures, pending, tried, on_outcome, stop, fetcher)


def _follow(client, settings, key, protected, futures, pending, tried, on_outcome, stop, fetcher):
    while not pending.is_empty():
        if stop.is_set():
            return _interrupted(client, futures)
        if client.status != "running":
            return RunEnd("lost")
        if not pending.has_ready():
            time.sleep(0.02)
            continue
        batch = pending.next_batch(block=False)
        # The results of the files finished meanwhile are fetched together: one
        # round trip for each would cost more than a small file.
        finished = [future for future in batch if future.status == "finished"]
        results = _gathered(client, finished, fetcher)
        if results is None:
            return RunEnd("lost")
        for future in batch:
            input, output = futures.pop(future)
            outcome = results.get(future)
            if outcome is None:  # the worker's own failure, e.g. lost too often, or a cancel
                reason = future.exception() if future.status == "error" else future.status
                message = "*** Nie obliczono pliku: %s (%s)" % (input, reason)
                outcome = FileOutcome(input, output, 1, message=message)
            future.release()
            earlier = tuple(tried.get(output, ()))
            if outcome.workers_own and outcome.message is not None and _client_sees(input):
                tried.setdefault(output, []).append((outcome.worker, outcome.message))
                others = _untried_workers(client, tried[output])
                if others:
                    retry = _submit(client, settings, key, protected, (input, output), workers=others)
                    futures[retry] = (input, output)
                    pending.add(retry)
                    continue
            tried.pop(output, None)
            on_outcome(outcome._replace(earlier=earlier))
    return RunEnd("done")


def _gathered(client, finished, fetcher):
    """The results of the `finished` futures by future, or None when the
    scheduler went away meanwhile: a client that lost it waits for it to come
    back before it answers, for as long as its connection timeout."""
    fetch = fetcher.submit(client.gather, finished)
    while True:
        try:
            return dict(zip(finished, fetch.result(timeout=0.05)))
        except concurrent.futures.TimeoutError:
            if client.status != "running":
                return None
        except Exception:  # a connection closed, futures cancelled by a scheduler that went away
            if client.status == "running":
                raise
            return None


def _submit(client, settings, key, protected, pair, workers=None):
    input, output = pair
    return client.submit(
        run_file, settings, input, output, key, protected, pure=False, workers=workers, allow_other_workers=False
    )


def _client_sees(input):
    return os.access(input, os.R_OK)


def _untried_workers(client, tried):
    workers = set(client.scheduler_info().get("workers", {}))
    return sorted(workers - {worker for worker, _ in tried})


def _interrupted(client, futures):
    """Cancels every file not finished, then waits (a bounded time) until no
    worker is writing any: each result is then whole, new or as it was."""
    import distributed

    try:
        client.cancel(list(futures))
        deadline = time.monotonic() + INTERRUPT_WAIT_SECONDS
        while True:
            writing = tuple(sorted(output for outputs in client.run(running_outputs).values() for output in outputs))
            if not writing or time.monotonic() >= deadline:
                return RunEnd("interrupted", writing)
            time.sleep(0.1)
    except (OSError, distributed.comm.CommClosedError):
        return RunEnd("lost")
