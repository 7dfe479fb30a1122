"""Input files run through the library's file task on a Dask cluster.

Each file is one Dask task on some worker: `ortava.run_task` writes its result
file whole or not at all, so a worker lost in the middle leaves the old result
(or none) and the scheduler runs the file again elsewhere, up to Dask's
`distributed.scheduler.allowed-failures` times. A file that fails for a reason
of its own (unreadable input, unwritable result) is not an exception on the
cluster but an outcome with its message, so the other files go on.
"""

from typing import NamedTuple, Optional

import distributed

import ortava
from ortava import _model_cache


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


class FileOutcome(NamedTuple):
    """One input file's run: the batch program's exit status for it, and its
    counts and computed records that look like a slip (status 0 or 5), or
    the message of its failure."""

    input: str
    output: str
    status: int
    counts: Counts = Counts()
    message: Optional[str] = None
    slips: int = 0


def run_file(task, input, output, frame, key):
    """Runs `task` from `input` to `output` on the worker that calls it, with
    the worker's copy of the model of `key`, on one thread: the worker's
    other threads and processes take the other files."""
    try:
        model = _model_cache.model_copy(key)
        result = ortava.run_task(task, input, output, frame=frame, model=model, threads=1)
    except ortava.ModelError as error:
        return FileOutcome(input, output, 3, message=str(error))
    except OSError as error:  # the library's message is the strerror; str() adds the errno
        return FileOutcome(input, output, 1, message=error.strerror or str(error))
    except ValueError as error:  # a result that is the input or the model
        return FileOutcome(input, output, 1, message=str(error))
    counts = Counts(result.lines, result.computed, result.faulty, result.outside, result.skipped)
    slips = result.decimal_comma + result.sixty_or_more + result.cut_names_coincide + result.name_not_in_encoding
    return FileOutcome(input, output, result.status, counts, slips=slips)


def run_files(client, task, frame, key, files, on_outcome):
    """Runs every (input, output) pair of `files` on the cluster of `client`
    and hands each outcome to `on_outcome` as it comes, in the order the files
    finish. The files go out in the order given."""
    futures = {
        client.submit(run_file, task, input, output, frame, key, pure=False): (input, output)
        for input, output in files
    }
    # The results of the files finished meanwhile are fetched together: one
    # round trip for each would cost more than a small file.
    for batch in distributed.as_completed(futures).batches():
        finished = [future for future in batch if future.status == "finished"]
        results = dict(zip(finished, client.gather(finished)))
        for future in batch:
            outcome = results.get(future)
            if outcome is None:  # the worker's own failure, e.g. lost too often, or a cancel
                input, output = futures[future]
                reason = future.exception() if future.status == "error" else future.status
                message = "*** Nie obliczono pliku: %s (%s)" % (input, reason)
                outcome = FileOutcome(input, output, 1, message=message)
            future.release()
            on_outcome(outcome)
