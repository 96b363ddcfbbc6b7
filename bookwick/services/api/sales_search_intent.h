#pragma once
// Decides what a line typed into the sales explorer's search box is looking for, before anything is read.
#include <QDate>
#include <QString>
#include <optional>

enum class SalesSearchIntentKind { entity, invoice, amount, date };

struct SalesSearchIntent {
  SalesSearchIntentKind kind = SalesSearchIntentKind::entity;
  QString text;       // trimmed query; for a prefixed bill number, the number part only
  QString dateYmd;    // yyyyMMdd for `date`, else empty
  double amount = 0;  // rupees for `amount`, else 0

  // `reference` is the last day of the explorer's period; dates without a year resolve to the latest
  // such day on or before it.
  static SalesSearchIntent parse(const QString& query, const QDate& reference);

  // Exposed for tests of the pieces.
  static std::optional<double> money(const QString& text);
  static std::optional<QDate> date(const QString& text, const QDate& reference);
};
