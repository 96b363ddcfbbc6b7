#pragma once
// What the launcher (main.cpp, linked to Qt alone) hands the program library: the window it already shows,
// its first frame drawn, and the clock started at launch. The launcher starts in about the time a bare Qt
// Quick window does; the program's libraries and types load after the user sees the window.
#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>

class QQuickWindow;

namespace program_launch {

// A start to the tray shows no window.
inline bool startsHidden(const QStringList& arguments) {
  return arguments.contains(QStringLiteral("--background")) || arguments.contains(QStringLiteral("--tray"));
}
// A command-line run (one full sync, a clean-up) shows no window.
inline bool isCommandRun(const QStringList& arguments) {
  return arguments.contains(QStringLiteral("--full-sync")) || arguments.contains(QStringLiteral("--clean-up"));
}

// What `--help` prints: the flags a person may give.
inline constexpr char kUsage[] =
    "Usage: velmora [option]\n"
    "  --phone                  show the phone setting in a phone-sized window\n"
    "  --tray, --background     start with the window hidden (the tray icon shows it)\n"
    "  --measure-startup        print the time to the first frame and to the first screen, then quit\n"
    "  --full-sync [--resume]   run one full sync of the selected company and end\n"
    "  --clean-up [--confirm-removal CODE]\n"
    "                           remove from the cloud the vouchers Tally no longer holds, and end\n"
    "  -h, --help               print this and end\n";

// The first argument that is none of the flags above (Qt's own, such as -platform, are taken off by the
// application object first), or an empty text. A mistyped flag would otherwise open the window as if it
// had not been given, or run a command without what it asked for.
inline QString unknownArgument(const QStringList& arguments) {
  static const QStringList known{QStringLiteral("--phone"),      QStringLiteral("--tray"),     QStringLiteral("--background"),
                                 QStringLiteral("--measure-startup"), QStringLiteral("--full-sync"), QStringLiteral("--resume"),
                                 QStringLiteral("--clean-up"),   QStringLiteral("--help"),     QStringLiteral("-h")};
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments.at(i);
    if (a == QLatin1String("--confirm-removal")) {
      ++i;  // its code
      continue;
    }
    if (!known.contains(a)) return a;
  }
  return {};
}

// Asked for the usage: nothing else is started.
inline bool asksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

struct Launch {
  QElapsedTimer sinceLaunch;
  // Shown, its first frame drawn; the program owns it. Null when no window was shown (a start to the tray,
  // a command-line run): the program makes its own.
  QQuickWindow* window = nullptr;
};

// The program library's entry: runs the program to its end and gives its exit code.
using Entry = int (*)(Launch* launch);
inline constexpr char kEntryName[] = "velmora_program_main";

}  // namespace program_launch
