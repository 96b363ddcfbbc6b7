#pragma once
// The sheet behind one line of the profit statement, built from the held "getFinalProfit" reply with no
// read of its own: the line's amount and share, a definition and note, the working from other lines (each
// opening its own sheet), the ledgers behind it and, for running expenses, the rows reclassified from cost of
// sales. The tables (workings, titles, definitions) are plain data so they are tested as tables.
#include "core/json.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace profit_statement {

// One of the statement's twelve lines; its key names its amount, its share and the sheet it opens.
struct Line {
  const char* prefix;  // "", "Less" or "Add"
  const char* label;
  const char* key;
  const char* tag;  // "" for none
  bool subtotal, isFinal;
  bool percentShare;  // the share from `percent_of_trade_income` rather than common size
};
const std::vector<Line>& lines();
// All twelve with income tax booked; else without profit before tax and income tax.
std::vector<const Line*> shown(bool taxBooked);
const Line* find(const QString& key);

}  // namespace profit_statement

namespace profit_sheet {

// A line of a working: sign "", "+", "−" or "="; the amount a decimal text; `opens` the line id it opens.
struct WorkingRow {
  QString sign, label, amount, opens;
  bool operator==(const WorkingRow&) const = default;
};

struct Sheet {
  QString lineId, title, amount;  // amount: the decimal text as the reply gave it
  std::optional<QString> share, definition, note;
  std::optional<std::vector<WorkingRow>> working;
  std::optional<Json> ledgers;  // a list; none: no ledger section
  Json adjustments = Json::array();
};

// Income tax counts as booked only when the reply says exactly true.
bool taxBooked(const Json& reply);
// The trade income head's label, "Sales and direct income" when it has none.
QString tradeLabel(const Json& reply);
// The amount of a key as the statement reads it: running expenses and trade income from common size.
QString amountOf(const Json& reply, const QString& key);
// The share the statement line with that id shows; none when no line has it or the reply gives none.
std::optional<QString> shareOf(const Json& reply, const QString& lineId);

std::optional<std::vector<WorkingRow>> working(const Json& reply, const QString& lineId);
QString title(const QString& lineId, bool taxBooked, const QString& tradeLabel);
std::optional<QString> definition(const QString& lineId);
Sheet build(const Json& reply, const QString& lineId);

// "<n> ledger" with "s" unless exactly one.
QString ledgerHeading(qsizetype count);
// The last group of a " > " path; the whole text when it has none.
QString lastGroup(const QString& groupPath);
// The first eight ledgers until every one is asked for.
constexpr int kLedgersShown = 8;

// What the sheet view draws: title, compact, exact, share, definition, note, working (sign, label, exact,
// opens, total), ledgers (key, name, group, exact, place), ledgerHeading, ledgerCount, hasLedgers,
// adjustments (key, name, amount, index).
QVariantMap toMap(const Sheet& sheet);
// A reclassified row's amount: signed exact, "—" when it is no plain decimal text.
QString adjustmentAmount(const Json& amount);

}  // namespace profit_sheet
