#pragma once
// Windows PowerShell through the process runner: `powershell -NoProfile -Command <script>`, started by its
// full path in the system folder. The script is
// always a constant text of ours; every value it needs arrives in an environment variable, so no quote
// or sign inside a value can change what the script does.
#include <QMap>
#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

class PowerShell {
 public:
  PowerShell() = delete;

  // The full path of Windows PowerShell.
  static QString program();

  static bool isAvailable();
  // Standard output as text. Throws ProcessError (NotAvailable on a system without PowerShell).
  static QCoro::Task<QString> run(QString script, QMap<QString, QString> environment = {},
                                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
};
