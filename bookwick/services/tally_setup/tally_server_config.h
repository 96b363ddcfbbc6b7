#pragma once
// The three tally.ini settings that decide whether Tally serves other programs on this PC.
#include <QString>
#include <QStringList>
#include <optional>

struct TallyServerConfig {
  std::optional<QString> actsAs;    // Client Server (Both, Server, Client...), case kept
  std::optional<bool> odbcEnabled;  // Enable ODBC Server
  std::optional<int> port;          // ServerPort, 1 to 65535

  bool operator==(const TallyServerConfig&) const = default;

  bool isReady() const;
  bool servesApi() const;
  // "Acts as: Both  ·  ODBC: Yes  ·  Port: 9000", with "unknown" for what is absent.
  QString summary() const;
  // "<actsAs>/<odbcEnabled>/<port>" for the log, null for what is absent.
  QString detailText() const;

  // Reads tally.ini lines: later lines win, ";" lines and section headers play no part.
  static TallyServerConfig parse(const QStringList& lines);
};
