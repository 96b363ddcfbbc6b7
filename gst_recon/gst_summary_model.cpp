/*
 * Fills twelve monthly rows from per-month hashes, grades a row by its tax difference, and turns
 * per-type counts into labelled rows. The functions keep no state between calls. Month rows and
 * hashes meet only through the year-and-month text, so both have to spell it alike. Uncompared
 * types pass through three steps: those without documents are dropped, known ones move to the
 * front, then texts are attached.
 */
#include "gst_recon/gst_summary_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gst_recon {

QString gstMonthKeyLabel(const QString& key) {
  static const std::array<const char*, 12> kNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  bool ok = false;
  const int month = key.mid(4).toInt(&ok);
  if (!ok || month < 1 || month > 12) return key;
  return QLatin1String(kNames[size_t(month - 1)]) + u' ' + key.left(4);
}

QString GstMonthSummary::label() const {
  // The label function does not check the length: "2024004" would read there as month 4, so such
  // keys stop here.
  if (yyyymm.size() != 6) return yyyymm;
  return gstMonthKeyLabel(yyyymm);
}

std::vector<GstMonthSummary> gstMonthSummaries(const QHash<QString, qint64>& booksDocs,
                                               const QHash<QString, double>& booksTax, int firstYear,
                                               const QHash<QString, qint64>& portalDocs,
                                               const QHash<QString, double>& portalTax,
                                               const QSet<QString>& unsyncedMonths) {
  std::vector<GstMonthSummary> out;
  out.reserve(12);
  for (int i = 0; i < 12; ++i) {
    // With firstYear 2024, i = 0 gives 202404, i = 8 gives 202412, and i = 9 wraps to month 1 of
    // the next year, 202501.
    const int month = i + 4 <= 12 ? i + 4 : i - 8;
    const int year = firstYear + (i + 4 > 12 ? 1 : 0);
    const QString key = QString::number(year) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    // The values are positional: both taxes come before both counts, unlike in the parameters, so
    // this order has to follow the struct's fields.
    out.push_back({key, booksTax.value(key, 0.0), portalTax.value(key, 0.0), booksDocs.value(key, 0),
                   portalDocs.value(key, 0), unsyncedMonths.contains(key)});
  }
  return out;
}

GstMonthState gstMonthState(const GstMonthSummary& month) {
  // Tested first, so an unsynced month never reads as a gap, however far apart its taxes are.
  if (month.unsynced) return GstMonthState::unsynced;
  // Either side may be the larger, and the limit itself counts: 120000 against 70000 is a gap,
  // 49999 apart agrees.
  const double d = month.booksTax - month.portalTax;
  // A NaN fails both tests and reads as agreeing.
  if (d != 0 && std::fabs(d) >= 50000) return GstMonthState::gap;
  return GstMonthState::agree;
}

namespace {
struct KnownType {
  const char16_t* code;
  const char16_t* label;
  const char16_t* effect;
};
constexpr std::array<KnownType, 3> kKnownTypes{{
    {u"CN", u"Credit note", u"REDUCES your credit"},
    {u"DN", u"Debit note", u"ADDS to your credit"},
    {u"BOE", u"Import - bill of entry", u"ADDS to your credit (IGST paid at customs)"},
}};

int knownIndex(const QString& code) {
  for (size_t i = 0; i < kKnownTypes.size(); ++i)
    if (code == QStringView(kKnownTypes[i].code)) return int(i);
  return -1;
}
}  // namespace

std::vector<GstUncomparedKindRow> gstUncomparedRows(const QMap<QString, GstUncomparedCount>& byDocType) {
  QStringList codes;
  for (auto it = byDocType.cbegin(); it != byDocType.cend(); ++it)
    if (it->docs > 0) codes << it.key();
  // QMap keeps its keys in code-unit order already; known types move to the front in table order.
  std::stable_sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) {
    // Ranks are table indexes, and 3 has to stay above them all so that unknown types sort last:
    // BOE, CN, XX becomes CN, BOE, XX.
    const int ka = knownIndex(a), kb = knownIndex(b);
    return (ka < 0 ? 3 : ka) < (kb < 0 ? 3 : kb);
  });
  std::vector<GstUncomparedKindRow> out;
  for (const QString& code : codes) {
    const auto& count = byDocType[code];
    const int k = knownIndex(code);
    GstUncomparedKindRow row;
    if (k >= 0) {
      row.label = QString::fromUtf16(kKnownTypes[size_t(k)].label);
      row.effect = QString::fromUtf16(kKnownTypes[size_t(k)].effect);
    } else {
      row.label = (code.trimmed().isEmpty() ? QStringLiteral("Document with no type") : code) +
                  QStringLiteral(" - not classified");
      row.effect = QStringLiteral(
          "UNKNOWN - this tool does not know what this document does to your credit. Do not act on it without "
          "asking.");
    }
    row.count = count.docs;
    row.tax = count.tax;
    row.known = k >= 0;
    out.push_back(row);
  }
  return out;
}

}  // namespace gst_recon
