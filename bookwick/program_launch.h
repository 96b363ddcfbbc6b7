#pragma once
// What the launcher (main.cpp, linked to Qt alone) hands the program library: the window it already shows,
// its first frame drawn, and the clock started at launch. The launcher starts in about the time a bare Qt
// Quick window does; the program's libraries and types load after the user sees the window.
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
