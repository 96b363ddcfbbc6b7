#pragma once
// How the drilldown's books tests read the medium sample books: the books themselves, which vouchers count,
// money in paise as the books hold it and as a page prints it, and the busiest ledger of a group.
#include "standins/sample_books/sample_books.h"
#include "tests/support/standin_books.h"

#include <QChar>
#include <QString>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace drilldown_books {

using standin_books::mediumBooks;

inline bool counts(const sample_books::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

inline sample_books::Paise paiseOf(double rupees) { return std::llround(rupees * 100.0); }

// A page's money text ("1,23,456.78") in paise, read digit by digit; none when it is not such a text.
inline std::optional<sample_books::Paise> paiseOfText(QString text) {
  text.remove(QLatin1Char(','));
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (text.isEmpty() || dot != text.size() - 3) return std::nullopt;
  sample_books::Paise out = 0;
  for (QChar c : text) {
    if (c == QLatin1Char('.')) continue;
    if (!c.isDigit()) return std::nullopt;
    out = out * 10 + c.digitValue();
  }
  return out;
}

// The ledger directly under `group` with the most lines in the books (the first of them on a tie).
inline std::string busiestUnder(const sample_books::Books& books, const std::string& group) {
  std::map<std::string, int> lines;
  for (const sample_books::Voucher& v : books.vouchers)
    for (const sample_books::LedgerLine& l : v.ledgerLines) ++lines[l.ledgerName];
  std::string best;
  for (const sample_books::Ledger& l : books.ledgers)
    if (l.parent == group && (best.empty() || lines[l.name] > lines[best])) best = l.name;
  return best;
}

}  // namespace drilldown_books
