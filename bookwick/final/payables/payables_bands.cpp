/*
 * Turns the reply's band keys, counts, net amount, method and clock into display words and request
 * keys. The functions keep no state and answer odd input with a fallback, such as 0 or "Net not
 * available". bandChoices brings the parts together: it walks the reply's bands, drops those
 * countOf finds empty and words the rest through bandWords.
 */
#include "final/payables/payables_bands.h"

#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_outstanding.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace payables_bands {

namespace {
QString keyText(const Json& v) { return v.is_string() ? json::text(v) : json::textForm(v); }
}  // namespace

// `own` holds at most one entry, the label for the undated band. A missing label leaves it empty,
// and labels sent for other bands are ignored.
QString bandWords(const QString& band, const Json& labels, bool fromDueDate) {
  QHash<QString, QString> own;
  static const QString kUndated = QStringLiteral("Date not recorded");
  if (band == kUndated) {
    const Json& label = payables_words::at(labels, "Date not recorded");
    if (!label.is_null()) own.insert(kUndated, keyText(label));
  }
  return payablesBandWords(band, own, fromDueDate);
}

QString bandBasisWords(const QString& words, const QString& band, bool fromDueDate) {
  // These two bands have no age to count from either date, so they get no clock phrase.
  if (band == u"Date not recorded" || band == u"Not due") return words;
  QString out = words;
  // The words now stand inside a phrase: "Over 90 days" becomes "over 90 days past the due date".
  // The check keeps empty words from being indexed.
  if (!out.isEmpty()) out[0] = out[0].toLower();
  return out + (fromDueDate ? QStringLiteral(" past the due date") : QStringLiteral(" since the bill date"));
}

// Fractions are cut, not rounded, so 2.9 counts as 2. A number sent as text counts as 0.
qint64 countOf(const Json& value) {
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number()) {
    const double d = value.get<double>();
    return std::isfinite(d) ? qint64(d) : 0;
  }
  return 0;
}

// The number is printed as it came, but compared by value, so 1.0 also takes the singular. The
// text "1" is no number here and gives 0 with the plural.
QString countWords(const Json& count, const QString& singular, const QString& plural) {
  QString printed = QStringLiteral("0");
  if (count.is_number()) printed = json::textForm(count);
  const bool one = count.is_number() && count.get<double>() == 1.0;
  return printed + u' ' + (one ? singular : plural);
}

QString netWords(const Json& net, bool oneSupplier) {
  const std::optional<double> n = QbFields::number(net);
  if (!n || !std::isfinite(*n)) return QStringLiteral("Net not available");
  // Zero is settled before the sign is read. Below, a negative net is negated before printing,
  // since the words already say whose favour it is in: -5000 is written as 5000 "in our favour".
  if (*n == 0) return QStringLiteral("Net nil");
  if (*n > 0)
    return (oneSupplier ? QStringLiteral("You owe him ") : QStringLiteral("You owe ")) + QbMoney::compact(*n) +
           QStringLiteral(" in all");
  return oneSupplier ? QStringLiteral("His account is ") + QbMoney::compact(-*n) + QStringLiteral(" in our favour")
                     : QStringLiteral("Suppliers' accounts are ") + QbMoney::compact(-*n) + QStringLiteral(" in our favour in all");
}

QString methodKey(const Json& method) {
  return json::textIs(method, QStringLiteral("tallyReferences")) ? QStringLiteral("tally_references") : QStringLiteral("fifo_adjusted");
}

QString clockKey(const Json& clock) {
  return json::textIs(clock, QStringLiteral("dueDate")) ? QStringLiteral("due_date") : QStringLiteral("bill_date");
}

std::vector<BandChoice> bandChoices(const Json& totals, bool fromDueDate) {
  namespace pw = payables_words;
  const Json counts = pw::payablesMap(pw::at(totals, "band_counts"));
  const Json labels = pw::payablesMap(pw::at(totals, "band_labels"));
  const Json lines = pw::payablesMap(pw::at(totals, "band_credit_days_lines"));
  std::vector<BandChoice> out;
  const Json& bands = pw::at(totals, "bands");
  if (!bands.is_array()) return out;
  for (const Json& b : bands) {
    const QString key = keyText(b);
    const std::string k = key.toStdString();
    // A band without a count reads as 0 and is left out too. With bands "0-30" and "31-60" and a
    // count of 4 for the first alone, one choice results.
    if (countOf(pw::at(counts, k.c_str())) <= 0) continue;
    const Json& line = pw::at(lines, k.c_str());
    // An absent credit-days line stays unset, which keeps it apart from an empty text. The choice
    // holds its own strings, so it outlives the local maps.
    out.push_back({key, line.is_null() ? std::nullopt : std::optional<QString>(keyText(line)), bandWords(key, labels, fromDueDate)});
  }
  return out;
}

}  // namespace payables_bands
