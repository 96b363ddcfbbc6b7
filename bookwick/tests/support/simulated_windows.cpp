#include "simulated_windows.h"

#include <QFile>
#include <QMap>

QString scriptOf(const ProcessRequest& request) { return request.arguments.value(2); }

QList<ProcessRequest> FakeProcessRunner::runsOf(const QString& scriptFragment) const {
  QList<ProcessRequest> out;
  for (const ProcessRequest& r : requests)
    if (scriptOf(r).contains(scriptFragment)) out.append(r);
  return out;
}

QCoro::Task<ProcessResult> FakeProcessRunner::run(ProcessRequest request) {
  requests.append(request);
  if (!available) throw ProcessError(ProcessError::Kind::NotAvailable, QStringLiteral("not available"));
  const QString script = scriptOf(request);
  for (const auto& rule : rules_)
    if (script.contains(rule.first)) co_return rule.second(request);
  co_return ProcessResult{0, {}, {}};
}

namespace {
ProcessResult out(const QString& text) { return ProcessResult{0, text.toUtf8(), {}}; }
}  // namespace

SimulatedWindows::SimulatedWindows(FakeProcessRunner& runner) : runner_(runner) {
  runner_.on(QString(), [this](const ProcessRequest& r) { return answer(r); });
}

ProcessResult SimulatedWindows::answer(const ProcessRequest& request) {
  const QString script = scriptOf(request);
  const QMap<QString, QString>& env = request.environment;
  if (script.contains(QLatin1String("Test-TallyInFront"))) {
    bool ok = false;
    const qint64 pid = env.value(QStringLiteral("VELMORA_TALLY_PID")).toLongLong(&ok);
    if (!ok || !tallyRunning || pid != tallyPid) return out(QStringLiteral("NOFOCUS"));
    const bool inFront = activationWorks && !focusStolen;
    if (script.contains(QLatin1String("Set-Clipboard"))) {
      clipboard = env.value(QStringLiteral("VELMORA_TALLY_TEXT"));
      if (!inFront) return out(QStringLiteral("NOFOCUS"));
      typed << QStringLiteral("{HOME}+{END}") << QStringLiteral("^v");
      return out(QStringLiteral("SENT"));
    }
    if (script.contains(QLatin1String("SendWait($env:VELMORA_TALLY_KEYS)"))) {
      if (!inFront) return out(QStringLiteral("NOFOCUS"));
      const QString keys = env.value(QStringLiteral("VELMORA_TALLY_KEYS"));
      typed << keys;
      if (onKeys) onKeys(keys);
      return out(QStringLiteral("SENT"));
    }
    return out(inFront ? QStringLiteral("OK") : QStringLiteral("FAIL"));
  }
  if (script.contains(QLatin1String("CopyFromScreen"))) {
    const QString path = env.value(QStringLiteral("VELMORA_TALLY_PATH"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return out(QString());
    f.write("\x89PNG");
    f.close();
    screenshots << path;
    return out(QStringLiteral("OK"));
  }
  if (script.contains(QLatin1String("MainModule.FileName"))) {
    const QString folder = env.value(QStringLiteral("VELMORA_TALLY_FOLDER"));
    const bool fromFolder = tallyRunning && (elevated || !pathReadable || exePath.startsWith(folder));
    if (script.contains(QLatin1String("CloseMainWindow"))) {
      if (fromFolder) {
        ++closeRequests;
        if (onCloseRequest) onCloseRequest();
      }
      return out(QString());
    }
    if (script.contains(QLatin1String("ELEVATED")))
      return out(fromFolder && elevated ? QStringLiteral("ELEVATED\n") : QString());
    return out(fromFolder ? QString::number(tallyPid) + QLatin1Char('\n') : QString());
  }
  if (!tallyRunning) return out(QString());
  if (script.contains(QLatin1String("-ExpandProperty Path")))
    return out(pathReadable && !elevated ? exePath + QStringLiteral("\r\n") : QString());
  if (script.contains(QLatin1String("MainWindowTitle"))) return out(windowTitle + QStringLiteral("\r\n"));
  if (script.contains(QLatin1String("ForEach-Object { $_.Id }")))
    return out(QString::number(tallyPid) + QStringLiteral("\r\n"));
  if (script.contains(QLatin1String("ForEach-Object { $_.ProcessName }")))
    return out(processName + QStringLiteral("\r\n"));
  return out(QString());
}
