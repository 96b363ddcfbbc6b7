#pragma once
// What reaches the console (only "[DATA]" lines), and the one-line records of where an answer came from.
#include "core/log.h"

#include <QString>
#include <chrono>
#include <exception>
#include <optional>

class DataSourceLog {
 public:
  DataSourceLog() = delete;

  static bool passes(const QString& line);
  // Replaces the program's diagnostic print with one that forwards only present, passing messages.
  static void installConsoleFilter();

  static QString saved(const QString& name, const QString& detail);
  static QString phoneCopy(const QString& route, std::chrono::microseconds duration);
  static QString phoneCopyDeclined(const QString& route, const QString& reason);
  static QString vevoru(const QString& path, int status, std::chrono::microseconds duration,
                        std::optional<qint64> bodyBytes = std::nullopt);
  static QString vevoruFailed(const QString& path, const QString& error, std::chrono::microseconds duration);
  static QString error(const QString& error);
  static QString error(const std::exception& e);
  // One line per statement run on the device's copy.
  static QString phoneSql(const QString& company, qint64 rows, std::chrono::microseconds elapsed,
                          const QString& statement);

  static QString ms(std::chrono::microseconds duration);
  static QString kb(qint64 bytes);
  static QString sql(const QString& statement);
  // Every run of white space made one space, ends trimmed.
  static QString flatten(const QString& text);
};

// The print hook for the start-up guard: a line goes on to `next` only when it passes.
vlog::PrintFn dataSourcePrintFilter(vlog::PrintFn next);
