// The launcher: the root window, in the splash's colour, is shown before anything of the program is loaded
// (its libraries, its types, its views and start-up steps take several times what a bare window does), then
// the program library is loaded beside this executable and given the window.
#include "program_launch.h"
#include "program_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <dlfcn.h>
#include <memory>

int main(int argc, char** argv) {
  if (program_launch::asksForHelp(argc, argv)) {
    std::fputs(program_launch::kUsage, stdout);
    return 0;
  }
  program_launch::Launch launch;
  launch.sinceLaunch.start();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  QApplication::setOrganizationName(QStringLiteral("Velmora"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));

  const QStringList args = QApplication::arguments();
  if (const QString unknown = program_launch::unknownArgument(args); !unknown.isEmpty()) {
    std::fprintf(stderr, "velmora: unknown option %s\nRun velmora --help to see the options.\n", qPrintable(unknown));
    return 2;
  }
  // Prints the time from launch to the window's first frame; the program then prints its first screen's.
  const bool measure = args.contains(QStringLiteral("--measure-startup"));
  std::unique_ptr<QQuickWindow> window;
  if (!program_launch::isCommandRun(args) && (!program_launch::startsHidden(args) || measure)) {
    window.reset(program_launch::makeRootWindow(args.contains(QStringLiteral("--phone"))));
    QEventLoop firstFrame;
    bool drawn = false;
    // Swapped on the render thread where the render loop has one: queued here.
    QObject::connect(
        window.get(), &QQuickWindow::frameSwapped, &firstFrame,
        [&] {
          drawn = true;
          firstFrame.quit();
        },
        Qt::QueuedConnection);
    // A frame that never comes (no display to draw on) delays the program by this much, no more.
    QTimer::singleShot(2000, &firstFrame, &QEventLoop::quit);
    window->show();
    firstFrame.exec();
    if (measure && drawn) {
      std::printf("startup: first frame of the window after %lld ms\n",
                  static_cast<long long>(launch.sinceLaunch.elapsed()));
      std::fflush(stdout);
    }
  }

  const QByteArray library = (QCoreApplication::applicationDirPath() + QStringLiteral("/" VELMORA_PROGRAM_LIBRARY)).toLocal8Bit();
  void* program = dlopen(library.constData(), RTLD_LAZY | RTLD_LOCAL);
  if (!program) {
    std::fprintf(stderr, "Velmora could not load %s: %s\n", library.constData(), dlerror());
    return 1;
  }
  const auto entry = reinterpret_cast<program_launch::Entry>(dlsym(program, program_launch::kEntryName));
  if (!entry) {
    std::fprintf(stderr, "Velmora could not start: %s holds no %s\n", library.constData(), program_launch::kEntryName);
    return 1;
  }
  launch.window = window.release();
  // The library stays loaded to the end: what it registered with Qt lives as long as the application.
  return entry(&launch);
}
