// Start-up beside a minimal Qt Quick window, both on one X display (Xvfb) in one run.
//
//   bench_startup [--runs N]   starts Xvfb, then the program with --measure-startup and a minimal Qt Quick
//                              window in turn (N times each, 5 by default, after one run of each not
//                              counted), each timed from its launch to its first frame; prints min / median /
//                              max of each and the program's median over the window's (goal under 1.3x)
//   bench_startup --minimal    (internal) the minimal window: prints its first frame's time, then quits
//
// Both are timed the same way, from outside: from the launch of the process (so loading the libraries
// counts) to the line it prints at its first frame. The figure each prints of itself (from its main) is
// shown beside.
//
// Last run (2027-01-01, shared 15-core machine, load 15-18; the build before these changes and this one in
// turn, three runs of each): launch to first frame on Xvfb, median of 5
//   before: program 255-278 ms, minimal window 145-163 ms: 1.70x-1.78x, NOT met
//   after:  program 251-264 ms, minimal window 146-161 ms: 1.64x-1.75x, NOT met (goal under 1.3x)
//   offscreen --measure-startup, 9 runs each, min / median / max: before 79-87 / 83-96 / 100-106 ms,
//   after 69-73 / 76-96 / 86-119 ms (goal under 150 ms: met)
// What is left on X11, from the main thread's timeline: the secure-store reads now run on the keychain
// thread from launch and are answered during the QML load, and the start-up steps take ~7 ms. The rest is
// Qt's: the QML load (~110 ms: the window's GL set-up, which the minimal window pays too, and ~30 ms waiting
// for the Controls, Templates and Fusion modules' import) and the first frame's render (~90 ms, llvmpipe
// compiling shaders and rasterising a fuller frame than the minimal window's).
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
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("VELMORA_HOME"), home.path());
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  const QString app = QStringLiteral(VELMORA_APP_BINARY);
  const QString self = QCoreApplication::applicationFilePath();
  const auto program = [&] { return timeOne(app, {QStringLiteral("--measure-startup")}, env); };
  const auto minimal = [&] { return timeOne(self, {QStringLiteral("--minimal")}, env); };

  std::printf("start-up on Xvfb %s: launch to first frame, the program (--measure-startup) and a minimal Qt Quick "
              "window in turn, %d runs each after one not counted\n",
              qPrintable(display), runs);
  // One of each first, not counted: the program makes its app-support folder, and both find the libraries
  // in the page cache from then on, as a second start of the day does.
  bool ok = program() && minimal();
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
