/*
 * Pairs 2A and 2B documents by key, compares the amounts of each pair and adds up the results.
 * gstCrossCheck first fills one slot per key, then turns slots into rows with a status, sorts
 * them, and last builds the sums, counts and credit at risk. Within a row the 2B side is the base
 * wherever it exists, so sums, dates and document details come from 2B for pairs and from 2A only
 * for lone 2A documents. A row needs a side set before settle(), and settle() before its date,
 * credit and filing texts are read.
 */
#include "services/gst/gst_cross_check.h"

#include "core/errors.h"
#include "gst_recon/gst_register_summary.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

using gst_recon::GstDocPtr;
using gst_recon::gstRound2;

namespace gst_cross_check_rows {

// Sets the order of a row's deltas and so of the amounts in its remark. Each name must be one that
// money() knows, since it throws on others.
const std::array<const char*, 6> kCompared{"taxable", "igst", "cgst", "sgst", "cess", "invValue"};

// Halves go towards positive infinity on both sides of zero: 2.125 gives 2.13, but -2.125 gives
// -2.12, where std::round would go away from zero.
double roundHalfUp(double x) { return std::floor(x * 100 + 0.5) / 100; }

}  // namespace gst_cross_check_rows

using namespace gst_cross_check_rows;

// The order here must match the indexes in the header's accessors. Amounts are read through doc
// because d has been moved from, and doc must not be null.
GstCrossCheckSide::GstCrossCheckSide(GstDocPtr d) : doc(std::move(d)) {
  amounts_ = {doc->taxableValue(), doc->igst(), doc->cgst(), doc->sgst(), doc->cess(), doc->invoiceValue()};
}

double GstCrossCheckSide::money(const QString& name) const {
  if (name == QLatin1String("taxable")) return taxable();
  if (name == QLatin1String("igst")) return igst();
  if (name == QLatin1String("cgst")) return cgst();
  if (name == QLatin1String("sgst")) return sgst();
  if (name == QLatin1String("cess")) return cess();
  if (name == QLatin1String("invValue")) return invValue();
  throw ArgumentError(QStringLiteral("not a compared amount: ") + name);
}

// The credit text exists only in 2B and the GSTR-3B text is taken only from 2A, so a lone document
// leaves one of them empty. "Not filed" becomes "Not Filed", the spelling remark() and the
// notFiled3B count compare against; other texts leave the field empty.
void GstCrossCheckRow::settle() {
  dateIso_ = base().doc->s("docDateIso");
  itcAvailable_ = b2 ? b2->doc->itcAvailable() : QString();
  filed3B_.clear();
  if (a2) {
    const QString s = a2->doc->supplierFiledGstr3B();
    if (s == QLatin1String("Filed")) filed3B_ = QStringLiteral("Filed");
    if (s == QLatin1String("Not filed")) filed3B_ = QStringLiteral("Not Filed");
  }
}

// The 2B date is preferred; 2A fills in when 2B is absent or has no date.
QString GstCrossCheckRow::r1Date() const {
  if (b2) {
    const QString d = b2->doc->supplierFiledGstr1On();
    if (!d.isEmpty()) return d;
  }
  return a2 ? a2->doc->supplierFiledGstr1On() : QString();
}

// The 1e15 limit keeps the cast within qint64 and plain digits: 250.0 gives "250", 12.5 gives
// "12.5". Infinities and NaN skip the cast, which would be undefined for them.
QString gstCrossCheckNumber(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(qint64(value));
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return QString::fromLatin1(buf.data(), int(res.ptr - buf.data()));
}

// The status decides first, so blocked credit and an unfiled GSTR-3B are mentioned only for
// matched pairs, and blocked credit hides the unfiled return. Negative numbers bring their own
// sign, so only the plus is added: "taxable +500, igst -12.5".
QString GstCrossCheckRow::remark() const {
  if (status == kCrossOnly2A) return QStringLiteral("In GSTR-2A only — ITC not available in 2B yet");
  if (status == kCrossOnly2B) return QStringLiteral("In GSTR-2B only — likely an amendment or late filing");
  if (status == kCrossMismatch) {
    QStringList parts;
    for (const auto& [name, d] : deltas)
      parts.push_back(name + QLatin1Char(' ') + (d > 0 ? QStringLiteral("+") : QString()) + gstCrossCheckNumber(d));
    return QStringLiteral("Values differ (2B − 2A): ") + parts.join(QStringLiteral(", "));
  }
  if (itcAvailable() == QLatin1String("No")) {
    const QString reason = itcReason();
    return QStringLiteral("Matched, but ITC not available") +
           (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
  }
  if (filed3B() == QLatin1String("Not Filed")) return QStringLiteral("Matched, but supplier has not filed GSTR-3B");
  return QStringLiteral("Matched");
}

// Adds unrounded amounts; call round() once after the last row so that rounding errors do not
// build up.
void GstCrossCheckTotals::add(const GstCrossCheckRow& row) {
  ++count;
  taxable += row.taxable();
  igst += row.igst();
  cgst += row.cgst();
  sgst += row.sgst();
  cess += row.cess();
  tax += row.tax();
  invValue += row.invValue();
}

void GstCrossCheckTotals::round() {
  for (double* x : {&taxable, &igst, &cgst, &sgst, &cess, &tax, &invValue}) *x = roundHalfUp(*x);
}

// An unknown status gives zero totals. They are static because a reference is returned and must
// outlive the call.
const GstCrossCheckTotals& GstCrossCheck::of(const QString& status) const {
  for (const auto& [s, t] : byStatus)
    if (s == status) return t;
  static const GstCrossCheckTotals none;
  return none;
}

// Keeps only A-Z and 0-9 after upper-casing, so "00-123/a" becomes "00123A" and then "123A". Zeros
// inside the number stay: "INV/001" gives "INV001".
QString gstCrossCheckDocNo(const QString& docNo) {
  QString out;
  out.reserve(docNo.size());
  for (const QChar c : docNo.toUpper())
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) out.append(c);
  qsizetype zeros = 0;
  while (zeros < out.size() && out[zeros] == u'0') ++zeros;
  // Only zeros still followed by a digit go: "000" keeps one, "00A1" keeps both.
  if (zeros > 0) {
    // The size test comes first so that an all-zero number is not read past its end.
    qsizetype drop = zeros;
    if (drop == out.size() || !out[drop].isDigit()) --drop;
    out.remove(0, drop);
  }
  return out;
}

// The document number cannot contain the separator, as normalising strips it. The document type is
// used as given, so its letter case matters.
QString gstCrossCheckKey(const QString& gstin, const QString& docNo, const QString& docType) {
  return gstin.toUpper() + QLatin1Char('|') + gstCrossCheckDocNo(docNo) + QLatin1Char('|') + docType;
}

QString gstCrossCheckStatusLabel(const QString& status) {
  if (status == kCrossMatched) return QStringLiteral("Matched");
  if (status == kCrossMismatch) return QStringLiteral("Mismatch");
  if (status == kCrossOnly2A) return QStringLiteral("Only in 2A");
  if (status == kCrossOnly2B) return QStringLiteral("Only in 2B");
  return status;
}

GstCrossCheck gstCrossCheck(const std::vector<GstDocPtr>& documents) {
  GstCrossCheck result;
  // One slot per key in order of first appearance, holding the 2A and the 2B document that stand.
  struct Slot {
    QString key;
    GstDocPtr a, b;
  };
  std::vector<Slot> keyed;
  QHash<QString, size_t> slotOf;
  slotOf.reserve(qsizetype(documents.size()));
  QHash<QString, QString> names;
  // Files a document under its key on one side. When that side is taken, the larger taxable value
  // stands and a tie keeps the earlier one. Values 100, 250 and 250 under one key leave the first
  // 250 standing and add 2 to sharedKey.
  const auto put = [&](bool to2A, const GstDocPtr& doc) {
    QString key = gstCrossCheckKey(doc->supplierGstin(), doc->docNo(), doc->docType());
    const auto it = slotOf.constFind(key);
    if (it == slotOf.constEnd()) {
      // The size before the push is the index of the new slot, so this must run before push_back,
      // which also moves the key away.
      slotOf.insert(key, keyed.size());
      keyed.push_back({std::move(key), to2A ? doc : GstDocPtr(), to2A ? GstDocPtr() : doc});
      return;
    }
    GstDocPtr& held = to2A ? keyed[*it].a : keyed[*it].b;
    if (!held) {
      held = doc;
      return;
    }
    ++result.sharedKey;
    if (doc->taxableValue() > held->taxableValue()) held = doc;
  };
  // Points into the caller's vector, which stays unchanged during the call. Holding 2B back puts
  // every 2A document in its slot first.
  std::vector<const GstDocPtr*> from2B;
  for (const auto& doc : documents) {
    const QString source = doc->source();
    const bool a = source == QLatin1String("2A"), b = !a && source == QLatin1String("2B");
    if (!a && !b) continue;
    const QString section = doc->section();
    // The two statements name their note sections differently, "cdn" in 2A and "cdnr" in 2B.
    // Documents of other sections are left out altogether.
    if (a && (section == QLatin1String("b2b") || section == QLatin1String("cdn"))) put(true, doc);
    if (b && (section == QLatin1String("b2b") || section == QLatin1String("cdnr"))) from2B.push_back(&doc);
  }
  for (const GstDocPtr* p : from2B) {
    const GstDocPtr& doc = *p;
    put(false, doc);
    const QString gstin = doc->supplierGstin(), name = doc->supplierName();
    // The last named 2B document of a GSTIN wins; the name later fills rows whose own document has
    // none.
    if (!gstin.isEmpty() && !name.isEmpty()) names.insert(gstin.toUpper(), name);
  }

  result.rows.reserve(keyed.size());
  for (Slot& slot : keyed) {
    GstCrossCheckRow row;
    row.key = std::move(slot.key);
    if (slot.a) row.a2.emplace(std::move(slot.a));
    if (slot.b) row.b2.emplace(std::move(slot.b));
    row.settle();
    if (!row.a2) {
      row.status = kCrossOnly2B;
    } else if (!row.b2) {
      row.status = kCrossOnly2A;
    } else {
      for (const char* name : kCompared) {
        const QString n = QLatin1String(name);
        // Rounding before the test keeps binary noise from pushing a gap of exactly one rupee over
        // the limit: 1.00 still matches, 1.01 is a mismatch.
        const double d = roundHalfUp(row.b2->money(n) - row.a2->money(n));
        if (std::fabs(d) > 1) row.deltas.emplace_back(n, d);
      }
      row.status = row.deltas.empty() ? kCrossMatched : kCrossMismatch;
    }
    const auto& base = *row.base().doc;
    row.supplier = base.supplierName();
    if (row.supplier.isEmpty()) row.supplier = names.value(base.supplierGstin().toUpper());
    result.rows.push_back(std::move(row));
  }

  // Lower-cased names are made once per row instead of at every comparison.
  struct Order {
    QString supplier, dateIso;
  };
  std::vector<Order> order;
  std::vector<size_t> index(result.rows.size());
  order.reserve(result.rows.size());
  for (size_t i = 0; i < result.rows.size(); ++i) {
    index[i] = i;
    order.push_back({result.rows[i].supplier.toLower(), result.rows[i].docDateIso()});
  }
  std::sort(index.begin(), index.end(), [&](size_t a, size_t b) {
    if (order[a].supplier != order[b].supplier) return order[a].supplier < order[b].supplier;
    if (order[a].dateIso != order[b].dateIso) return order[a].dateIso < order[b].dateIso;
    // Keys are unique among rows, so this last test leaves no ties and the order does not depend
    // on std::sort being stable.
    return result.rows[a].key < result.rows[b].key;
  });
  std::vector<GstCrossCheckRow> sorted;
  sorted.reserve(result.rows.size());
  for (size_t i : index) sorted.push_back(std::move(result.rows[i]));
  result.rows = std::move(sorted);

  // All four entries are made up front, so a status with no rows still shows as zero.
  result.byStatus = {{kCrossMatched, {}}, {kCrossMismatch, {}}, {kCrossOnly2A, {}}, {kCrossOnly2B, {}}};
  QSet<QString> suppliers;
  for (const auto& row : result.rows) {
    result.totals.add(row);
    for (auto& [status, totals] : result.byStatus)
      if (status == row.status) totals.add(row);
    const QString gstin = row.base().doc->supplierGstin();
    if (!gstin.isEmpty()) suppliers.insert(gstin);
    if (row.itcAvailable() == QLatin1String("No")) ++result.itcBlocked;
    if (row.filed3B() == QLatin1String("Not Filed")) ++result.notFiled3B;
  }
  result.totals.round();
  for (auto& entry : result.byStatus) entry.second.round();
  result.suppliers = suppliers.size();
  // Runs after the rounding, so the figure agrees with the displayed sums: 180.00 and 90.50 give
  // 270.50. For mismatched pairs the tax is the 2B figure, as base() prefers that side.
  result.atRiskTax = gstRound2(result.of(kCrossOnly2A).tax + result.of(kCrossMismatch).tax);
  return result;
}
