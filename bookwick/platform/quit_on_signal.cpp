#include "platform/quit_on_signal.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

// Only async-signal-safe calls: the byte wakes the event loop, which quits outside the handler.
void onSignal(int number) {
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
  // Back to the default: a second signal ends a program whose exit hangs.
  ::signal(number, SIG_DFL);
}

}  // namespace

void quitEventLoopOnTerminationSignals() {
  if (g_pipe[0] < 0) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
      char byte = 0;
      [[maybe_unused]] const ssize_t read = ::read(g_pipe[1], &byte, 1);
      QCoreApplication::quit();
    });
  }
  for (int number : {SIGTERM, SIGINT}) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
  }
}

#else

// Windows ends a windowed program by its window messages, which the application already turns into a quit.
void quitEventLoopOnTerminationSignals() {}

#endif
