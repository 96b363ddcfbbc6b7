/*
 * Works in two stages: the ledger rows are sorted into party, tax and charge amounts, then a tax
 * table is rebuilt from the inventory lines and kept only if it matches the booked tax.
 * deriveInvoiceGst runs both and hands hsnRows the legs and total it has already collected. A
 * table that fails its proof is not an error: the result keeps the booked legs, with hsnReconciled
 * false.
 */
#include "services/documents/invoice_gst_summary.h"
#include "core/reply_check.h"

#include "core/errors.h"

#include <QRegularExpression>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace invoice_gst_summary {
namespace {

double paise(double v) { return std::round(v * 100) / 100; }  // std::round rounds halves away from zero
bool withinPaisa(double a, double b) { return std::fabs(std::round(a * 100) - std::round(b * 100)) <= 1; }

using json::member;

// A value's text form (numbers printed), trimmed; null as empty.
QString formText(const Json& v) { return v.is_null() ? QString() : json::textForm(v).trimmed(); }

// none for null; a number as it is; a text without its commas, parsed, none when empty.
std::optional<double> num(const Json& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_number()) return v.get<double>();
  QString t = formText(v);
  t.remove(QLatin1Char(','));
  if (t.isEmpty()) return std::nullopt;
  static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok || !decimal.match(t).hasMatch())
    throw FormatError(QStringLiteral("The invoice holds an amount that is not a number: ") + t);
  return d;
}

bool isPartyRow(const Json& row) {
  const Json& v = member(row, "is_party_ledger");
  if (v.is_number_integer()) return v.get<std::int64_t>() == 1;
  if (v.is_number()) return std::trunc(v.get<double>()) == 1;
  if (v.is_string()) {
    bool ok = false;
    const qlonglong n = formText(v).toLongLong(&ok);
    return ok && n == 1;
  }
  return false;
}

// Matches whole words only, so "PROCESSING FEE" is not taken for CESS. The name must already be in
// upper case.
bool hasWord(const QString& upper, const QString& word) {
  return QRegularExpression(QStringLiteral("\\b") + word + QStringLiteral("\\b")).match(upper).hasMatch();
}

// The master's gst_type wins over the ledger's name; an absent or unrecognised type falls through
// to the name. With no match in either, the caller files the ledger as a charge.
std::optional<GstHead> headOf(const QString& name, const Json* master) {
  if (master) {
    const QString type = formText(member(*master, "gst_type")).toLower();
    if (type == QLatin1String("central tax")) return GstHead::central;
    if (type == QLatin1String("state tax")) return GstHead::state;
    if (type == QLatin1String("ut tax") || type == QLatin1String("union territory tax")) return GstHead::unionTerritory;
    if (type == QLatin1String("integrated tax")) return GstHead::integrated;
    if (type == QLatin1String("cess")) return GstHead::cess;
  }
  const QString upper = name.toUpper();
  if (hasWord(upper, QStringLiteral("CGST"))) return GstHead::central;
  if (hasWord(upper, QStringLiteral("SGST"))) return GstHead::state;
  if (hasWord(upper, QStringLiteral("UTGST"))) return GstHead::unionTerritory;
  if (hasWord(upper, QStringLiteral("IGST"))) return GstHead::integrated;
  if (hasWord(upper, QStringLiteral("CESS"))) return GstHead::cess;
  return std::nullopt;
}

bool intra(GstHead h) { return h == GstHead::central || h == GstHead::state || h == GstHead::unionTerritory; }

// Gives the full rate when the tax ledgers' names point to one slab: CGST 9% with SGST 9% gives
// 18. The sets fold repeated rates together; two different rates under one head leave the slab
// open, and the answer is none.
std::optional<double> singleBookedSlab(GstBasis basis, const QList<BookedTaxLeg>& legs) {
  if (basis == GstBasis::interState) {
    std::set<double> rates;
    for (const BookedTaxLeg& l : legs)
      if (l.head == GstHead::integrated && l.rate) rates.insert(*l.rate);
    if (rates.size() == 1) return *rates.begin();
    return std::nullopt;
  }
  std::set<double> central, stateOrUnion;
  for (const BookedTaxLeg& l : legs) {
    if (!l.rate) continue;
    if (l.head == GstHead::central) central.insert(*l.rate);
    else if (l.head == GstHead::state || l.head == GstHead::unionTerritory) stateOrUnion.insert(*l.rate);
  }
  if (central.size() == 1 && stateOrUnion.size() == 1) return *central.begin() + *stateOrUnion.begin();
  return std::nullopt;
}

// Sources are tried from the most specific: the line's own rate, the stock item's latest, then the
// booked slab. A rate of 0 counts as absent and passes to the next source.
std::optional<double> lineRate(GstBasis basis, const Json& row, const Json& rates, std::optional<double> slab) {
  if (const auto r = num(member(row, "gst_rate")); r && *r > 0) return r;
  if (basis == GstBasis::interState) {
    if (const auto r = num(member(rates, "latest_igst_rate")); r && *r > 0) return r;
  } else {
    const auto c = num(member(rates, "latest_cgst_rate"));
    const auto s = num(member(rates, "latest_sgst_rate"));
    if ((c && *c > 0) || (s && *s > 0)) return c.value_or(0) + s.value_or(0);
  }
  return slab;
}

struct Bucket {
  QString hsn;
  double rate = 0;
  double amount = 0;
};

double headTotal(const QList<BookedTaxLeg>& legs, std::initializer_list<GstHead> heads) {
  double sum = 0;
  for (const BookedTaxLeg& l : legs)
    for (GstHead h : heads)
      if (l.head == h) sum += l.amount;
  return paise(sum);
}

// The HSN rows, or none when a line's rate is unknown or the rows do not prove against the booked heads.
std::optional<QList<HsnTaxRow>> hsnRows(GstBasis basis, const Json& inventory, const Json& stockRates,
                                        const QList<BookedTaxLeg>& legs, double bookedTotal) {
  const std::optional<double> slab = singleBookedSlab(basis, legs);
  QList<Bucket> buckets;
  QHash<QString, int> index;
  for (const Json& row : inventory) {
    const QString item = formText(member(row, "stock_item_name"));
    QString key = item;
    key.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    key = key.trimmed();
    const Json& rates = member(stockRates, json::toStd(key).c_str());
    QString hsn = formText(member(row, "hsn_code"));
    if (hsn.isEmpty()) hsn = formText(member(rates, "latest_hsn_code"));
    const std::optional<double> rate = lineRate(basis, row, rates, slab);
    // One line without a rate ends the whole table, since its tax could not be recomputed.
    if (!rate) return std::nullopt;
    // Four fixed decimals give equal rates equal keys, so two lines of HSN 8471 at 18 share
    // "8471|18.0000" and become one row.
    const QString bucketKey = hsn + QLatin1Char('|') + QString::number(*rate, 'f', 4);
    auto it = index.find(bucketKey);
    if (it == index.end()) {
      it = index.insert(bucketKey, int(buckets.size()));
      buckets.append(Bucket{hsn, *rate, 0});
    }
    buckets[*it].amount += std::fabs(num(member(row, "amount")).value_or(0));
  }
  QList<HsnTaxRow> rows;
  for (const Bucket& b : buckets) {
    HsnTaxRow r;
    r.hsn = b.hsn;
    r.rate = b.rate;
    r.taxable = paise(b.amount);
    if (basis == GstBasis::intraState) {
      // Half the rate goes to each head, rounded per row: 1000 at 18 percent gives 1000 * 18 / 200
      // = 90 central and 90 state.
      r.central = std::round(((r.taxable * b.rate) / 200) * 100) / 100;
      r.state = r.central;
    } else {
      r.integrated = std::round(((r.taxable * b.rate) / 100) * 100) / 100;
    }
    rows.append(r);
  }
  // The sort is stable, so rows of one HSN at different rates stay in the order their first lines
  // came.
  std::stable_sort(rows.begin(), rows.end(), [](const HsnTaxRow& a, const HsnTaxRow& b) { return a.hsn < b.hsn; });
  double central = 0, integrated = 0;
  for (const HsnTaxRow& r : rows) {
    central += r.central;
    integrated += r.integrated;
  }
  // The rows carry no cess, so booked cess above 0.01 rejects them. The last test is tighter than
  // the per-head ones: 90.01 computed against 90.00 booked on both heads passes each alone, but
  // 180.02 against 180.00 is two paise out and fails.
  const bool proved = headTotal(legs, {GstHead::cess}) <= 0.01 &&
      withinPaisa(central, headTotal(legs, {GstHead::central})) &&
      withinPaisa(central, headTotal(legs, {GstHead::state, GstHead::unionTerritory})) &&
      withinPaisa(integrated, headTotal(legs, {GstHead::integrated})) &&
      withinPaisa(2 * central + integrated, bookedTotal);
  if (!proved) return std::nullopt;
  return rows;
}

}  // namespace

std::optional<double> gstRateFromLedgerName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*%"));
  const auto m = re.match(name);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toDouble();
}

InvoiceGst deriveInvoiceGst(const Json& inventoryRows, const Json& ledgerRows, const Json& ledgerMasters,
                            const Json& stockRates, int unreadLines) {
  static const Json kEmptyList = Json::array();
  const Json& inventory = inventoryRows.is_array() ? inventoryRows : kEmptyList;
  const Json& ledgers = ledgerRows.is_array() ? ledgerRows : kEmptyList;
  InvoiceGst out;
  double bookedSum = 0;
  double partySum = 0;
  for (const Json& row : ledgers) {
    const QString name = formText(member(row, "ledger_name"));
    // Party rows are taken before the name check, so one without a name still counts. Their
    // amounts are added with their signs, and only the net is made absolute.
    if (isPartyRow(row)) {
      partySum += num(member(row, "amount")).value_or(0);
      continue;
    }
    if (name.isEmpty()) continue;
    const std::optional<double> amount = num(member(row, "amount"));
    const Json& master = member(ledgerMasters, json::toStd(name).c_str());
    const std::optional<GstHead> head = headOf(name, master.is_object() ? &master : nullptr);
    if (head) {
      const double abs = std::fabs(amount.value_or(0));
      // Amounts under half a paisa would round to 0.00. A tax ledger below that is dropped here
      // and does not turn into a charge.
      if (abs >= 0.005) {
        out.bookedLegs.append(BookedTaxLeg{*head, name, abs, gstRateFromLedgerName(name)});
        bookedSum += abs;
      }
    } else if (std::fabs(amount.value_or(0)) >= 0.005) {
      out.charges.append(InvoiceChargeLeg{name, amount.value_or(0)});
    }
  }
  out.partyTotal = paise(std::fabs(partySum));

  bool anyIntra = false, anyInter = false;
  for (const BookedTaxLeg& l : out.bookedLegs) {
    anyIntra = anyIntra || intra(l.head);
    anyInter = anyInter || l.head == GstHead::integrated;
  }
  out.basis = anyIntra && anyInter ? GstBasis::mixed
      : anyInter                   ? GstBasis::interState
      : anyIntra                   ? GstBasis::intraState
                                   : GstBasis::none;

  double taxable = 0;
  for (const Json& row : inventory) taxable += std::fabs(num(member(row, "amount")).value_or(0));
  out.taxableValue = paise(taxable);

  if (out.taxableValue > 0) {
    // A charge equal to the line total, such as a sales ledger of 1000 against lines of 1000, is
    // taken as the goods themselves and not as an extra. Only the first match goes; a second of
    // the same amount stays listed.
    for (qsizetype i = 0; i < out.charges.size(); ++i)
      if (std::fabs(std::fabs(out.charges[i].amount) - out.taxableValue) <= 0.01) {
        out.charges.removeAt(i);
        break;
      }
  }

  // Only cess legs can be present here, as cess sets neither flag above; they are cleared, so
  // hasTax gives false.
  if (out.basis == GstBasis::none) {
    out.bookedLegs.clear();
    out.totalTax = 0;
    return out;
  }
  out.totalTax = paise(bookedSum);
  // Unread lines would leave the recomputed tax short, so no table is tried; the legs and total
  // are already set.
  if (out.basis == GstBasis::mixed || unreadLines > 0 || inventory.empty()) return out;
  if (auto rows = hsnRows(out.basis, inventory, stockRates, out.bookedLegs, out.totalTax)) {
    out.hsnRows = std::move(*rows);
    out.hsnReconciled = true;
  }
  return out;
}

}  // namespace invoice_gst_summary
