"""The lines that close a run of many files: one per file, in the batch
program's own words, and the total."""


def counted(n, one, few, many):
    """`n` and its Polish noun: one, a few (2-4 in the last digit, but not
    12-14) or many (everything else, 0 included)."""
    last, last_two = n % 10, n % 100
    if n == 1:
        form = one
    elif 2 <= last <= 4 and not 12 <= last_two <= 14:
        form = few
    else:
        form = many
    return "%d %s" % (n, form)


def counts_text(counts):
    """'6 wierszy: 4 obliczone, 1 błędny rekord, 1 poza obszarem, 0 pustych'"""
    return "%s: %s, %s, %d poza obszarem, %s" % (
        counted(counts.lines, "wiersz", "wiersze", "wierszy"),
        counted(counts.computed, "obliczony", "obliczone", "obliczonych"),
        counted(counts.faulty, "błędny rekord", "błędne rekordy", "błędnych rekordów"),
        counts.outside,
        counted(counts.skipped, "pusty", "puste", "pustych"),
    )


def file_line(task, outcome):
    """The batch program's summary line of the file's task, with a note of
    the computed records to check (the batch program tells each kind), or
    the message of its failure."""
    if outcome.message is not None:
        return outcome.message
    line = "zadanie %d (%s -> %s): %s" % (task, outcome.input, outcome.output, counts_text(outcome.counts))
    if outcome.slips:
        line += "\n  uwaga: rekordy do sprawdzenia: %d" % outcome.slips
    return line


def total_line(files, failed, counts, seconds):
    """'razem 40 plików (1 nieudany): 10000000 wierszy: ..., w 8.12 s (1234567 punktów/s)'"""
    failures = " (%s)" % counted(failed, "nieudany", "nieudane", "nieudanych") if failed else ""
    rate = counts.points / seconds if seconds > 0 else 0.0
    return "razem %s%s: %s, w %.2f s (%.0f punktów/s)" % (
        counted(files, "plik", "pliki", "plików"),
        failures,
        counts_text(counts),
        seconds,
        rate,
    )
