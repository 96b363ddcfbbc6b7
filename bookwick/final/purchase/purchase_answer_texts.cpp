/*
 * Turns single members of a purchase reply into the words an answer shows, and picks the layout a
 * body takes. Members are read through the lenient readers of purchase_json, so a missing or
 * wrongly typed one leads to a fallback wording or the default view instead of an exception. The
 * TDS heading and the crossing caption both take their figure from thresholdLakh, so the two name
 * the same threshold.
 */
#include "final/purchase/purchase_answer_texts.h"

#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_question_api.h"
#include "kits/qb/qb_widgets.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace purchase_answer_texts {

using purchase_json::at;
using purchase_json::isText;
using purchase_json::plainText;
using purchase_json::str;

QString thresholdLakh(const Json& tds) {
  const std::optional<double> rupees = purchaseNumber(at(tds, "threshold"));
  // Unreadable, infinite, zero and negative thresholds all take the default wording, so the
  // division below works on a finite positive number.
  if (!rupees || !std::isfinite(*rupees) || *rupees <= 0) return QStringLiteral("₹50 lakh");
  // Lakh to two places, without trailing zeros.
  const double lakh = std::round(*rupees / 1000.0) / 100.0;
  // Two decimals are written first, so there is always a point and the pattern can only cut zeros
  // after it: 5000000 gives 50.00 and then 50, 5050000 gives 50.50 and then 50.5. Without the
  // fixed decimals, 50 would become 5.
  return QStringLiteral("₹%1 lakh").arg(QString::number(lakh, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
}

QString tdsSupplierHeading(const Json& tds) { return QStringLiteral("Suppliers above ") + thresholdLakh(tds); }

QString tdsCrossingCaption(const Json& tds, bool provisional) {
  return thresholdLakh(tds) + (provisional ? QStringLiteral(" crossed · same-day vouchers; order unverified")
                                           : QStringLiteral(" crossed here"));
}

QString tdsView(const Json& answer) {
  const Json& v = at(answer, "tds_view");
  if (isText(v, "months")) return u"months"_s;
  if (isText(v, "bills")) return u"bills"_s;
  return u"suppliers"_s;
}

QString topView(const Json& answer, bool inDrill) {
  if (isText(at(answer, "concentration_view"), "months")) return u"months"_s;
  return inDrill ? u"bills"_s : u"suppliers"_s;
}

QString shareLine(const Json& concentration) {
  const Json& s = at(concentration, "share_percent");
  if (s.is_null()) return u"Share unavailable"_s;
  return plainText(s) + u"% of selected purchases"_s;
}

QString rowShare(const Json& row) {
  const Json& s = at(row, "share_percent");
  return s.is_null() ? u"Share unavailable"_s : plainText(s) + u"%"_s;
}

std::vector<std::pair<qint64, QString>> countEntries(qint64 current) {
  std::vector<std::pair<qint64, QString>> out;
  for (qint64 n = 1; n <= 50; ++n) out.emplace_back(n, u"Top "_s + QString::number(n));
  // A current count of 75 follows Top 50 as an entry of its own, so the selector can still show
  // what is chosen.
  if (current < 1 || current > 50) out.emplace_back(current, u"Top "_s + QString::number(current));
  return out;
}

std::vector<std::pair<QString, QString>> basisEntries() {
  return {{u"purchase.top_suppliers"_s, u"Total purchases"_s},
          {u"purchase.ledger_top_suppliers"_s, u"Purchase ledger"_s},
          {u"purchase.items.top_suppliers"_s, u"Item purchases"_s}};
}

QString selectionText(const QString& topQuestion, const QString& itemLabel, const QString& ledgerLabel) {
  if (topQuestion == u"purchase.items.top_suppliers") return itemLabel;
  if (topQuestion == u"purchase.ledger_top_suppliers") return ledgerLabel;
  return u"All purchases"_s;
}

bool hidesUnassigned(const Json& concentration) { return isText(at(concentration, "unassigned_value"), "0"); }

QString returnsStage(const Json& answer) {
  const Json& s = at(answer, "purchase_stage");
  if (isText(s, "suppliers")) return u"suppliers"_s;
  if (isText(s, "months")) return u"months"_s;
  return u"debit notes"_s;
}

QString quantityLine(const Json& quantity) {
  const Json& unit = at(quantity, "unit");
  const QString u = str(unit);
  const std::optional<double> n = QbFields::number(at(quantity, "value"));
  if (!n) return u"Quantity unavailable"_s + (unit.is_string() && !u.isEmpty() ? u" · "_s + u : QString());
  return QbQty::withUnit(n, u.isEmpty() ? std::nullopt : std::optional<QString>(u));
}

QString recordedQuantity(const Json& item) {
  const Json& q = at(item, "quantity");
  if (q.is_null()) return u"Quantity not recorded"_s;
  const QString u = str(at(item, "unit"));
  // A unit of blanks only is dropped along with its separating space; any other is added as
  // recorded, untrimmed.
  return QbQty::format(QbFields::number(q)) + (u.trimmed().isEmpty() ? QString() : u" "_s + u);
}

// Text that cannot be read as a number is not zero, so an unreadable figure is not taken for nil.
bool isZero(const Json& value) {
  const std::optional<double> n = QbFields::number(value);
  return n && *n == 0;
}

// The comparison is strict: at scale 1.5 the text is exactly 24 and stays on one line.
bool stacked(double width, double textScale, double minWidth) { return 16 * textScale > 24 || width < minWidth; }

}  // namespace purchase_answer_texts
