"""Imported first by the fork server of the cluster command's local cluster,
so that the server and every worker process it forks ignore SIGINT. Ctrl-C on
a terminal reaches every process of the foreground group; the command alone
answers it (it cancels the files not started, waits for the ones being
written and tells which results are new), and a worker interrupted in the
middle of its start or of a file would only die with a traceback."""

import signal

signal.signal(signal.SIGINT, signal.SIG_IGN)
