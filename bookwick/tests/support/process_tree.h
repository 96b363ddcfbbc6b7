#pragma once
// A program a test starts, with everything it starts in turn: it runs in a process group of its own, and
// stop() (or the end of the object) ends that whole group, so a wrapper killed on a time-out (xvfb-run, a
// shell) leaves no child of it running after the test.
#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

class ProcessTree {
 public:
  ProcessTree() {
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
  }
  ~ProcessTree() { stop(); }
  ProcessTree(const ProcessTree&) = delete;
  ProcessTree& operator=(const ProcessTree&) = delete;

  QProcess& process() { return process_; }
  void start(const QString& program, const QStringList& arguments) {
    process_.start(program, arguments);
    if (process_.waitForStarted(10'000)) group_ = static_cast<pid_t>(process_.processId());
  }
  // Waits for the program's end while this thread's events go on (a stand-in served in this process keeps
  // answering); false when it still runs after `ms`.
  bool waitForFinished(int ms) {
    if (process_.state() == QProcess::NotRunning) return true;
    QEventLoop loop;
    QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return process_.state() == QProcess::NotRunning;
  }
  // Ends the program and all it started: SIGTERM to the group, then SIGKILL to what is left.
  void stop() {
    if (group_ <= 0) return;
    if (process_.state() != QProcess::NotRunning) {
      ::kill(-group_, SIGTERM);
      if (!process_.waitForFinished(3'000)) process_.kill();
      process_.waitForFinished(3'000);
    }
    // What the program left behind (its own children) is ended too, even when it ended by itself.
    ::kill(-group_, SIGKILL);
    group_ = 0;
  }
  // Whether any process of the group is still alive.
  bool groupAlive() const { return group_ > 0 && ::kill(-group_, 0) == 0; }
  pid_t group() const { return group_; }

 private:
  QProcess process_;
  pid_t group_ = 0;
};

}  // namespace testing_support
