#pragma once
// SIGTERM and SIGINT end the program as its own quit does: the event loop returns and what runs after it
// (stopping the child processes the program started) still runs. A second signal while that runs is the
// default one, so a stuck exit can still be ended from outside.

// Installs the handlers; call once, after the application object exists. Safe to call again.
void quitEventLoopOnTerminationSignals();
