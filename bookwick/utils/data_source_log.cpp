#include "utils/data_source_log.h"

#include "core/errors.h"

#include <QRegularExpression>

bool DataSourceLog::passes(const QString& line) { return line.startsWith(QLatin1String("[DATA]")); }

vlog::PrintFn dataSourcePrintFilter(vlog::PrintFn next) {
  return [next = std::move(next)](const std::optional<QString>& message, std::optional<int> wrap) {
    if (message && DataSourceLog::passes(*message) && next) next(message, wrap);
  };
}

void DataSourceLog::installConsoleFilter() { vlog::setPrintHook(dataSourcePrintFilter(vlog::printHook())); }

QString DataSourceLog::flatten(const QString& text) {
  static const QRegularExpression spaces(QStringLiteral("\\s+"));
  return QString(text).replace(spaces, QStringLiteral(" ")).trimmed();
}

QString DataSourceLog::ms(std::chrono::microseconds duration) {
  const qint64 whole = duration.count() / 1000;
  if (whole < 1000) return QString::number(whole) + QStringLiteral("ms");
  return QString::number(double(whole) / 1000.0, 'f', 1) + QStringLiteral("s");
}

QString DataSourceLog::kb(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  // Halves round up.
  const qint64 kib = (bytes * 2 + 1024) / 2048;
  return QString::number(kib) + QStringLiteral(" KB");
}

QString DataSourceLog::sql(const QString& statement) {
  const QString flat = flatten(statement);
  if (flat.size() <= 500) return flat;
  return flat.left(500) + QStringLiteral("… (") + QString::number(flat.size()) + QStringLiteral(" chars)");
}

QString DataSourceLog::saved(const QString& name, const QString& detail) {
  return QStringLiteral("SAVED       ") + name + QStringLiteral("  ") + detail + QStringLiteral(", no request");
}

QString DataSourceLog::phoneCopy(const QString& route, std::chrono::microseconds duration) {
  return QStringLiteral("PHONE COPY  ") + route + QStringLiteral("  ") + ms(duration);
}

QString DataSourceLog::phoneCopyDeclined(const QString& route, const QString& reason) {
  return QStringLiteral("PHONE COPY  ") + route + QStringLiteral("  declined, asking Vevoru (") + flatten(reason) +
         QStringLiteral(")");
}

namespace {
QString callName(const QString& path) {
  QString name = path;
  const qsizetype at = name.indexOf(QLatin1String("/v1/rpc/"));
  if (at >= 0) name.remove(at, 8);
  return name;
}
}  // namespace

QString DataSourceLog::vevoru(const QString& path, int status, std::chrono::microseconds duration,
                              std::optional<qint64> bodyBytes) {
  const QString name = callName(path);
  QString tag;
  if (path.startsWith(QLatin1String("/v1/ingest")))
    tag = QStringLiteral("VEVORU WRITE");
  else if (name == QLatin1String("getLocalRouteQueries") || name == QLatin1String("getLocalQuery"))
    tag = QStringLiteral("SERVER SQL ");
  else
    tag = QStringLiteral("VEVORU     ");
  QString line = tag + QLatin1Char(' ') + name + QStringLiteral("  ") + QString::number(status) + QStringLiteral("  ") +
                 ms(duration);
  if (bodyBytes) line += QStringLiteral("  ") + kb(*bodyBytes);
  if (tag == QLatin1String("SERVER SQL "))
    line += QStringLiteral("  (the query text for a phone answer — no books data)");
  return line;
}

QString DataSourceLog::vevoruFailed(const QString& path, const QString& error, std::chrono::microseconds duration) {
  return QStringLiteral("VEVORU      ") + callName(path) + QStringLiteral("  failed  ") + ms(duration) +
         QStringLiteral("  ") + flatten(error);
}

QString DataSourceLog::error(const QString& error) { return QStringLiteral("ERROR       ") + flatten(error); }
QString DataSourceLog::error(const std::exception& e) { return error(errorText(e)); }

QString DataSourceLog::phoneSql(const QString& company, qint64 rows, std::chrono::microseconds elapsed,
                                const QString& statement) {
  return QStringLiteral("PHONE SQL   company ") + company + QStringLiteral("  ") + QString::number(rows) +
         QStringLiteral(" rows  ") + ms(elapsed) + QStringLiteral("  ") + sql(statement);
}
