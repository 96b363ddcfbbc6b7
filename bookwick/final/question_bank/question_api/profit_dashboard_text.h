#pragma once
// The profit dashboard's texts and decisions, UI-free so the pages that share them read one rule:
//   money:      "—" unless the value reads as a decimal; "−" before a negative one, then the magnitude compact
//               from ₹1,000 and with paise below it (never the " Dr" mark).
//   pct:        "—" for none, else the value's text and "%".
//   amountRow:  an amount row's compact figure (" Dr" on a negative one) and, under it, the exact signed amount;
//               "Unavailable" when the value does not read.
//   the Overview's rows and notes, the drivers' labels and the comparison notes of a checked reply.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace profit_dashboard {

// The value's decimal text when it reads as a decimal number (a text or a number).
std::optional<QString> decimalOf(const Json& value);
QString money(const Json& value);
QString pct(const Json& value);

struct AmountText {
  QString amount, exact;
  bool readable = false;
};
AmountText amountRow(const Json& value);

// The Overview's amount rows: key, label and the figure they show.
struct OverviewLine {
  QString key, label;
  const Json* value;
};
std::vector<OverviewLine> overviewLines(const Json& figures);
QStringList periodNotes(const Json& period);

QString driverLabel(const Json& driver, const Json& comparison);
QStringList comparisonNotes(const Json& comparison);
// A fraction from 0 to 1 for a bar; 0 when it does not read.
double fraction(const Json& value);

// Where an available reply breaks the contract the pages draw from ("figures", "chart", the months' entries,
// the bridge); the empty text when it holds.
QString contractFault(const Json& reply);

}  // namespace profit_dashboard
