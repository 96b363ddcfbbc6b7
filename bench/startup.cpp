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
// Last run (2027-01-02 01:25 UTC, shared 13-core machine at load 9-10, pinned to 4 cores; main's build and this
// one by turns, three runs of each at normal priority, 7 counted runs a run):
//   main 1.25x / 1.27x / 1.20x (program median 167 / 165 / 156 ms, minimal window 134 / 130 / 130 ms); this
//   build 1.24x / 1.17x / 1.17x (program 166 / 161 / 153 ms, minimal 134 / 138 / 131 ms). The load slows the
//   minimal window as much as the program: on a quiet machine main measured 1.36x before. At real-time
//   priority (chrt -f 10, load 6.6-6.9), by turns again: main 1.32x / 1.30x / 1.29x (program 165 / 164 / 165 ms,
//   minimal 125 / 126 / 128 ms); this build 1.27x / 1.26x / 1.24x (program 161 / 156 / 156 ms, minimal 127 /
//   124 / 126 ms)
//   offscreen --measure-startup, 9 runs each: main 38 / 39 / 43 ms, this build 39 / 40 / 44 ms (goal under 150 ms)
// What this build took off: the keyring's reads at start-up no longer search for the session bus once each.
// Start-up prefetches three keys; each qtkeychain read asked libsecret, whose GDBus looked for the bus anew and,
// with none running, forked this large process to start the bus helper. The prefetched reads now run one after
// another, and once one fails while QtDBus cannot reach the bus either, the rest take its failure: two forks
// during start instead of four; by turns with main's build 4-9 ms off the program's median.
// Timeline of this build on X11 (marks from main, pinned): QApplication ~10 ms; the engine ~7 ms; the first
// OpenGL context on the main thread 55-65 ms (the driver's loading; the minimal window pays it on its render
// thread); then the root view's creation ~14 ms, the start-up steps ~6.5 ms (the no-secure-store notice's
// bindings and text ~2 ms, the database's opening waited for ~2 ms), then the render thread (llvmpipe compiles
// the first frame's pipelines with LLVM, ~30 ms).
// What is left (measured, not taken): the QML loader thread stops at the first module it imports and waits for
// the main thread (a module plugin's engine set-up runs there) until the OpenGL context is made, so only ~10 ms
// of loading overlaps it; importing the root view's modules on the main thread first moves ~8 ms of type
// registration onto the main thread instead and gained nothing. Before main ~19 vs ~13 ms from a launcher's
// fork: the loader ~1.6 vs ~0.9 ms (LD_DEBUG=statistics), our static initialisers ~1.3 ms; linking the program
// -no-pie or with .text.startup grouped (-z keep-text-section-prefix) changed neither.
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
