"""The progress of a run of many files on a terminal.

One line on standard error, drawn again as each file finishes: files done of
all, points per second so far, time gone. The lines printed meanwhile on
standard output go above it. Where standard error is not a terminal (a log, a
pipe) nothing is drawn, so that the output stays plain lines.
"""

import sys
import time

_CLEAR = "\r\x1b[K"


class Progress:
    def __init__(self, total, out=None, terminal=None, clock=time.monotonic):
        self._total = total
        self._out = out or sys.stdout
        self._terminal = terminal or sys.stderr
        self._drawn = self._terminal.isatty()
        self._clock = clock
        self._start = clock()
        self._done = 0
        self._points = 0
        self._draw()

    def seconds(self):
        """The time since the run began."""
        return self._clock() - self._start

    def file_done(self, line, points):
        """Prints `line` for a finished file of `points` points and redraws."""
        self._done += 1
        self._points += points
        self._clear()
        print(line, file=self._out, flush=True)
        self._draw()

    def finish(self):
        """Takes the progress line away."""
        self._clear()

    def _clear(self):
        if self._drawn:
            self._terminal.write(_CLEAR)
            self._terminal.flush()

    def _draw(self):
        if not self._drawn:
            return
        seconds = self.seconds()
        rate = self._points / seconds if seconds > 0 else 0.0
        self._terminal.write(
            "pliki %d/%d, %.0f punktów/s, %d:%02d" % (self._done, self._total, rate, seconds // 60, seconds % 60)
        )
        self._terminal.flush()
