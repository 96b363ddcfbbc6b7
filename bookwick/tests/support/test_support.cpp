#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <execinfo.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace testing_support {

namespace {

// A crash on a loaded CI machine is seldom seen again by hand: the test it stopped and the stack are
// written before the process dies, so the run's log says where. Frames of the binary print as offsets
// that addr2line resolves against the same build.
void writeRaw(const char* text) {
  for (size_t left = strlen(text); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= size_t(n);
  }
}

void onFatalSignal(int signal) {
  writeRaw("\n*** fatal signal ");
  writeRaw(strsignal(signal));
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test) {
    writeRaw(" in ");
    writeRaw(test->test_suite_name());
    writeRaw(".");
    writeRaw(test->name());
  }
  writeRaw("\n");
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void reportFatalSignals() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return;  // the sanitizer's own report says more
#endif
  // backtrace() loads its unwinder on first use, which is not safe inside a handler.
  void* warm[1];
  backtrace(warm, 1);
  struct sigaction action{};
  action.sa_handler = onFatalSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
}

qint64 statusKb(const char* field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray name = QByteArray(field) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// A compiler may name a file by an absolute path or by one relative to the build folder: two names are one
// file when the shorter, without its leading "../" steps, is the other's tail.
bool sameFile(const QString& a, const QString& b) {
  QStringList x = QDir::cleanPath(a).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QStringList y = QDir::cleanPath(b).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  while (!x.isEmpty() && (x.front() == QLatin1String("..") || x.front() == QLatin1String("."))) x.pop_front();
  while (!y.isEmpty() && (y.front() == QLatin1String("..") || y.front() == QLatin1String("."))) y.pop_front();
  if (x.isEmpty() || y.isEmpty()) return false;
  if (x.size() > y.size()) std::swap(x, y);
  return std::equal(x.rbegin(), x.rend(), y.rbegin());
}

bool amongFiles(const QString& file, const QStringList& files) {
  return std::any_of(files.begin(), files.end(), [&](const QString& f) { return sameFile(file, f); });
}

// Narrows the run to this entry's tests when its binary holds other entries' files too; false (with the
// reason printed) when a test belongs to none of them.
bool selectEntryTests() {
  const QStringList own = qEnvironmentVariable("VELMORA_TEST_FILES").split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (own.isEmpty()) return true;
  const QStringList all =
      qEnvironmentVariable("VELMORA_TEST_BINARY_FILES").split(QLatin1Char(','), Qt::SkipEmptyParts);
  std::vector<RegisteredTest> tests;
  const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit->total_test_suite_count(); ++i) {
    const ::testing::TestSuite* suite = unit->GetTestSuite(i);
    for (int j = 0; j < suite->total_test_count(); ++j) {
      const ::testing::TestInfo* info = suite->GetTestInfo(j);
      tests.push_back({suite->name(), info->name(), info->file()});
    }
  }
  QStringList orphans;
  const std::string filter = entryFilter(GTEST_FLAG_GET(filter), tests, own, all, &orphans);
  if (!orphans.isEmpty()) {
    std::fprintf(stderr, "These tests lie in no test entry's files, so no entry would run them:\n  %s\n",
                 qPrintable(orphans.join(QStringLiteral("\n  "))));
    return false;
  }
  GTEST_FLAG_SET(filter, filter);
  return true;
}

}  // namespace

std::string entryFilter(const std::string& filter, const std::vector<RegisteredTest>& tests,
                        const QStringList& ownFiles, const QStringList& binaryFiles, QStringList* orphans) {
  // GoogleTest's filter is "positive-negative"; the other entries' tests join the negative side, which keeps
  // whatever the run itself asked for.
  const std::size_t dash = filter.find('-');
  std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
  std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
  if (positive.empty()) positive = "*";
  // A suite none of whose tests is the entry's is left out whole ("Suite.*"), which keeps the filter (and
  // GoogleTest's note of it) short.
  std::vector<std::string> suites;
  std::map<std::string, std::pair<std::vector<std::string>, bool>> others;  // suite: other tests, any own
  for (const RegisteredTest& test : tests) {
    const QString file = QString::fromStdString(test.file);
    if (orphans && !binaryFiles.isEmpty() && !amongFiles(file, binaryFiles))
      orphans->append(QString::fromStdString(test.suite + "." + test.name) + QStringLiteral(" (") + file +
                      QLatin1Char(')'));
    auto [at, added] = others.try_emplace(test.suite);
    if (added) suites.push_back(test.suite);
    if (amongFiles(file, ownFiles))
      at->second.second = true;
    else
      at->second.first.push_back(test.suite + "." + test.name);
  }
  const auto leaveOut = [&](const std::string& pattern) {
    if (!negative.empty()) negative += ':';
    negative += pattern;
  };
  for (const std::string& suite : suites) {
    const auto& [names, anyOwn] = others.at(suite);
    if (!anyOwn)
      leaveOut(suite + ".*");
    else
      for (const std::string& name : names) leaveOut(name);
  }
  return negative.empty() ? positive : positive + "-" + negative;
}

int runTestMain(int argc, char** argv, MakeTestApp makeApp) {
  // Static, so a process that ends by exit() (a death test's child) removes it too.
  static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/velmora-test-XXXXXX"));
  qputenv("VELMORA_HOME", home.path().toUtf8());
  const std::unique_ptr<QCoreApplication> app = makeApp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
  QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
  ::testing::InitGoogleMock(&argc, argv);
  if (!selectEntryTests()) return 1;
  reportFatalSignals();
  const int result = RUN_ALL_TESTS();
  // The last tests may leave calls running to stand-ins that have gone: a few turns of the event loop let
  // them fail and unwind, rather than be cut off at exit, where the leak checker would count them. A call
  // that then touches what it outlived fails here, not in a user's session.
  pumpUntil([] { return false; }, std::chrono::milliseconds(100));
  return result;
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= limit.count()) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!done()) QThread::msleep(1);
  }
  return true;
}

int threadCount() { return int(statusKb("Threads")); }
qint64 residentKb() {
  malloc_trim(0);
  return statusKb("VmRSS");
}
qint64 peakResidentKb() { return statusKb("VmHWM"); }

void resetPeakResident() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QString outputDir(const QString& sub) {
  QString base = qEnvironmentVariable("VELMORA_TEST_OUTPUT");
  if (base.isEmpty()) base = QDir::tempPath() + QStringLiteral("/velmora-test-output");
  const QString dir = sub.isEmpty() ? base : base + QLatin1Char('/') + sub;
  QDir().mkpath(dir);
  return dir;
}

TempHome::TempHome()
    : path_(QDir::tempPath() + QStringLiteral("/velmora-home-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      previous_(qgetenv("VELMORA_HOME")),
      hadPrevious_(qEnvironmentVariableIsSet("VELMORA_HOME")) {
  QDir().mkpath(path_);
  qputenv("VELMORA_HOME", path_.toUtf8());
}

TempHome::~TempHome() {
  // The home is given back before the folder goes: the app-support folder is made on demand, so work still
  // ending on another thread would otherwise make this one again, empty, and leave it behind.
  if (hadPrevious_)
    qputenv("VELMORA_HOME", previous_);
  else
    qunsetenv("VELMORA_HOME");
  QDir(path_).removeRecursively();
}

}  // namespace testing_support
