#pragma once
// The desktop session's message bus (D-Bus).
#include <optional>
#include <thread>

namespace session_bus {
// Connects the process to the session bus on a worker, so the first to ask later (the accessibility
// bridge, in the middle of the first screen's load) finds the connection, or its absence, ready: where no
// bus runs, the first attempt looks for one by starting a helper process, and QtDBus keeps the outcome.
// Call once the application object exists; the thread is joined when the result goes.
std::jthread connectInBackground();
// Whether this process is connected to the session bus, asking for it the first time (a search, as above);
// nullopt where the program is built without QtDBus and cannot tell. Safe from any thread.
std::optional<bool> reachable();
// True where no session bus can be reached, told without asking for one: no bus address in the environment,
// no bus socket in the user's runtime folder, and no dbus-launch for a client library to start one with (the
// search then ends in a helper process that fails). False where one might be found, and off Linux-like
// systems. Safe from any thread.
bool knownAbsent();
}  // namespace session_bus
