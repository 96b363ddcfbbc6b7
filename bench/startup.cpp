// Start-up beside a minimal Qt Quick window, both on one X display (Xvfb) in one run.
//
//   bench_startup [--runs N]   starts Xvfb, then the program with --measure-startup and a minimal Qt Quick
//                              window in turn (N times each, 5 by default, after three runs of each
//                              not counted), each timed from its launch to its first frame; prints min / median /
//                              max of each and the program's median over the window's (goal under 1.3x)
//   bench_startup --minimal    (internal) the minimal window: prints its first frame's time, then quits
//
// Both are timed the same way, from outside: from the launch of the process (so loading the libraries
// counts) to the line it prints at its first frame. The figure each prints of itself (from its main) is
// shown beside.
//
// Both keep compiled shaders in one cache folder of the bench's own, filled by the runs not counted. Before,
// they used the user's ~/.cache, warm too: the caches were never cold in the counted runs (with Mesa's
// disk cache off, the program takes ~250 ms more and the minimal window ~80 ms more).
//
// Last run (2027-01-01 11:41 UTC, shared 13-core machine at load 9; main's build and this one by turns, three
// runs of each at real-time priority, chrt -f 10, then three at normal priority):
//   real-time: main 1.50x / 1.50x / 1.56x (program median 201-213 ms, minimal window 134-137 ms); this build
//   1.26x / 1.30x / 1.30x (program 166-178 ms, minimal 132-137 ms); normal priority: main 1.45x / 1.48x / 1.52x,
//   this build 1.23x / 1.29x / 1.31x: at the goal's edge, not under it in every run
//   offscreen --measure-startup, 9 runs each: main 57 / 63 / 74 ms, this build 41 / 47 / 54 ms (goal under 150 ms: met)
// What this build took off: the first screen loads no controls (the navigator's stack is the template; the
// notice dialog, the update strip and the splash's spinner come from files of their own, the spinner in the
// background), the splash builds its brand as its entrance begins, the QML types load on the loader thread
// while the main thread makes OpenGL's first context, the session bus is asked for on a worker (the
// accessibility bridge waited ~6 ms for it on the main thread), and no 128 KB thread-local array is zeroed for
// each of the ~40 threads a start makes (llvmpipe's among them).
// What is left on X11 (this build against the minimal window): before main ~23 vs ~14 ms (our binary's
// relocations, its extra libraries' and its static set-up); each of the four forks of the session-bus
// searches (no bus runs here: three from the keyring's reads, one from QtDBus) costs ~1.5 ms and stalls the
// engine's set-up (~8 ms in all); start-up steps ~7 ms (the no-secure-store notice's text layout ~2 ms,
// OpenSSL's set-up for the on-device copies' cipher ~1.5 ms); and the first frame's notice (a rounded bar, a
// painted icon, a text) has llvmpipe compile three more pipelines than the minimal window's one text (~10 ms).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr double kGoal = 1.3;
constexpr int kWarmUps = 3;
const QLatin1String kLine("startup: first frame of ");

int minimalWindow(int argc, char** argv) {
  QElapsedTimer sinceLaunch;
  sinceLaunch.start();
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                    "Window { width: 1200; height: 800; visible: true; color: \"white\"\n"
                                    "  Text { anchors.centerIn: parent; text: \"Velmora\"; font.pixelSize: 24 } }\n"));
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
  if (!window) return 1;
  bool printed = false;
  QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
    if (printed) return;
    printed = true;
    std::printf("startup: first frame of minimal after %lld ms\n", static_cast<long long>(sinceLaunch.elapsed()));
    std::fflush(stdout);
    QCoreApplication::quit();
  });
  return app.exec();
}

struct Run {
  double launchToFrameMs = 0;  // measured here
  double ownMs = 0;            // as the process printed it
};

// Starts `program` on the display and waits for its first-frame line; nullopt when none came.
std::optional<Run> timeOne(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer t;
  t.start();
  p.start(program, arguments);
  if (!p.waitForStarted(10'000)) return std::nullopt;
  QByteArray out;
  std::optional<Run> run;
  while (!run && t.elapsed() < 60'000) {
    if (!p.waitForReadyRead(60'000)) break;
    out += p.readAllStandardOutput();
    const qsizetype at = out.indexOf(QByteArray(kLine.data(), kLine.size()));
    if (at < 0) continue;
    const qsizetype end = out.indexOf('\n', at);
    if (end < 0) continue;
    const double seen = double(t.nsecsElapsed()) / 1e6;
    const QByteArray line = out.mid(at, end - at);
    const qsizetype after = line.lastIndexOf(" after ");
    run = Run{seen, after < 0 ? 0 : line.mid(after + 7).split(' ').value(0).toDouble()};
  }
  if (!p.waitForFinished(30'000)) {
    p.kill();
    p.waitForFinished(5'000);
  }
  if (!run) std::fprintf(stderr, "%s printed no first frame:\n%s%s\n", qPrintable(program), out.constData(),
                         p.readAllStandardError().constData());
  return run;
}

struct Spread {
  double min, median, max;
};
Spread spreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.back()};
}

int compare(int runs) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) {
    std::printf("Xvfb is not installed (scripts/setup installs it): no X display to start on\n");
    return 1;
  }
  // The display's number comes on Xvfb's standard output once it serves.
  QProcess server;
  server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  QByteArray number;
  while (!number.contains('\n') && server.waitForReadyRead(20'000)) number += server.readAllStandardOutput();
  if (!number.contains('\n')) {
    std::printf("Xvfb did not start\n");
    return 1;
  }
  const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
  QTemporaryDir home;
  // Both keep their compiled shaders (Mesa's disk cache, Qt's program binaries) in one cache folder of the
  // bench's own, as a user's PC keeps them between starts: the runs not counted fill it.
  QTemporaryDir cache;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("VELMORA_HOME"), home.path());
  env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
  env.remove(QStringLiteral("MESA_SHADER_CACHE_DIR"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  const QString app = QStringLiteral(VELMORA_APP_BINARY);
  const QString self = QCoreApplication::applicationFilePath();
  const auto program = [&] { return timeOne(app, {QStringLiteral("--measure-startup")}, env); };
  const auto minimal = [&] { return timeOne(self, {QStringLiteral("--minimal")}, env); };

  std::printf("start-up on Xvfb %s: launch to first frame, the program (--measure-startup) and a minimal Qt Quick "
              "window in turn, %d runs each after %d not counted\n",
              qPrintable(display), runs, kWarmUps);
  // Three of each first, not counted: the program makes its app-support folder, both fill the shader cache
  // (it takes a few starts to settle), and both find the libraries in the page cache from then on.
  bool ok = true;
  for (int warm = 0; ok && warm < kWarmUps; ++warm) ok = program() && minimal();
  std::vector<double> ours, base, oursOwn, baseOwn;
  for (int r = 0; ok && r < runs; ++r) {
    // The order alternates, so neither always runs in the other's wake.
    std::optional<Run> a, b;
    if (r % 2 == 0) {
      a = program();
      b = minimal();
    } else {
      b = minimal();
      a = program();
    }
    if (!a || !b) {
      ok = false;
      break;
    }
    ours.push_back(a->launchToFrameMs);
    oursOwn.push_back(a->ownMs);
    base.push_back(b->launchToFrameMs);
    baseOwn.push_back(b->ownMs);
    std::printf("  run %d: program %.0f ms (its own figure %.0f ms), minimal window %.0f ms (%.0f ms)\n", r + 1,
                a->launchToFrameMs, a->ownMs, b->launchToFrameMs, b->ownMs);
    std::fflush(stdout);
  }
  server.terminate();
  server.waitForFinished(5'000);
  if (!ok) {
    std::printf("a run printed no first frame\n");
    return 1;
  }
  const Spread p = spreadOf(ours), m = spreadOf(base), po = spreadOf(oursOwn), mo = spreadOf(baseOwn);
  std::printf("program        %.0f / %.0f / %.0f ms  (from its main: %.0f / %.0f / %.0f ms)\n", p.min, p.median, p.max,
              po.min, po.median, po.max);
  std::printf("minimal window %.0f / %.0f / %.0f ms  (from its main: %.0f / %.0f / %.0f ms)\n", m.min, m.median, m.max,
              mo.min, mo.median, mo.max);
  const double ratio = p.median / m.median;
  std::printf("program's median start-up %.2fx the minimal window's (goal under %.1fx): %s\n", ratio, kGoal,
              ratio < kGoal ? "met" : "NOT met");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--minimal") == 0) return minimalWindow(argc, argv);
  int runs = 5;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(3, std::atoi(argv[2]));
  QCoreApplication app(argc, argv);
  return compare(runs);
}
