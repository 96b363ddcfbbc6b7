#pragma once
// The Python oracle the engine's tests compare against: a script read on one python3 process, one JSON
// request a line in and one reply line out per request.
#include "core/json.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gst_fixtures {

// The double as C's "%a" writes it: exact, for the oracle and for failure messages.
inline std::string hexDouble(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", x);
  return buf;
}

// Runs every request through one Python process running `script`; one reply line per request. None
// without python3; a reply count that differs from the requests' fails the test with Python's errors.
inline QStringList askPython(const char* script, const std::vector<Json>& requests) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) return {};
  QProcess proc;
  proc.start(python, {QStringLiteral("-c"), QString::fromUtf8(script)});
  if (!proc.waitForStarted(10000)) return {};
  QByteArray input;
  for (const auto& r : requests) input += QByteArray::fromStdString(r.dump()) + '\n';
  proc.write(input);
  proc.closeWriteChannel();
  proc.waitForFinished(120000);
  QStringList lines = QString::fromUtf8(proc.readAllStandardOutput()).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() != qsizetype(requests.size())) ADD_FAILURE() << proc.readAllStandardError().toStdString();
  return lines;
}

}  // namespace gst_fixtures
