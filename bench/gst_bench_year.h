#pragma once
// The generated year shared by the GST benches: portal documents with the near misses real books hold
// (typos in bill numbers, dates a day or two apart, rounding differences, missing and other-state GSTINs,
// journals that repeat bills, payments that settle them).
#include "gst_recon/gst_book_row.h"
#include "gst_recon/gst_portal_doc.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace gst_bench {

using namespace gst_recon;

struct Year {
  std::vector<GstDocPtr> portal;
  std::vector<GstBookRow> books;
};

inline QString gstinOf(int supplier, int state) {
  // A PAN per supplier; a few suppliers also file from a second state.
  return QStringLiteral("%1AB%2%3F1Z5")
      .arg(state, 2, 10, QLatin1Char('0'))
      .arg(QChar(char16_t(u'A' + supplier % 26)))
      .arg(supplier, 6, 10, QLatin1Char('0'));
}

// How the suppliers grow with the year.
enum class Spread {
  // One long tail over every supplier: the largest file a share of the whole year, so a larger year's
  // suppliers are more crowded.
  oneTail,
  // Blocks of kBlockSuppliers suppliers, each filing kBlockDocs documents in expectation with the same long
  // tail inside: a larger year has more suppliers, each as dense as in a smaller one.
  evenlyDense,
};
inline constexpr int kBlockSuppliers = 200;
inline constexpr int kBlockDocs = 10000;

// A supplier's name. In one tail every name reads like every other (the same words but the number), so each
// voucher without a GSTIN may belong to any supplier of the year; evenly dense, only the suppliers of one
// block share their words (a place of the block's own), so a larger year holds more blocks, not more alike.
inline QString supplierNameOf(int supplier, Spread spread) {
  if (spread == Spread::oneTail) return QStringLiteral("Supplier %1 Traders").arg(supplier);
  static constexpr std::array<const char*, 8> syllables{"ka", "ri", "to", "me", "lu", "sa", "vi", "no"};
  std::string place;
  for (int b = supplier / kBlockSuppliers;; b /= 8) {
    place += syllables[size_t(b % 8)];
    if (b < 8) break;
  }
  place[0] = char(place[0] - 'a' + 'A');
  return QStringLiteral("Supplier %1 %2 Traders").arg(supplier).arg(QString::fromLatin1(place));
}

inline Year generate(int portalDocs, int bookRows, unsigned seed, Spread spread = Spread::oneTail) {
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  const int blocks = std::max(1, int(std::lround(double(portalDocs) / kBlockDocs)));
  const int suppliers = spread == Spread::evenlyDense ? blocks * kBlockSuppliers : std::max(10, portalDocs / 60);
  // Supplier sizes follow a long tail: a few suppliers file most documents.
  std::vector<double> weights(static_cast<size_t>(spread == Spread::evenlyDense ? kBlockSuppliers : suppliers));
  for (size_t s = 0; s < weights.size(); ++s) weights[s] = 1.0 / (1 + double(s) * 0.35);
  std::discrete_distribution<int> tail(weights.begin(), weights.end());
  auto pickSupplier = [&](std::mt19937& r) {
    return spread == Spread::evenlyDense ? uniform(0, blocks - 1) * kBlockSuppliers + tail(r) : tail(r);
  };
  const QDate start(2024, 4, 1);
  std::vector<int> counter(size_t(suppliers), 0);
  // Books hold one party name and GSTIN per supplier and one text per day, as a ledger does: rows share them.
  std::vector<QString> partyName(static_cast<size_t>(suppliers)), dayText(400);
  std::vector<std::array<QString, 3>> partyGstin(static_cast<size_t>(suppliers));
  auto nameOf = [&](int s) -> const QString& {
    QString& n = partyName[size_t(s)];
    if (n.isNull()) n = supplierNameOf(s, spread);
    return n;
  };
  auto bookGstinOf = [&](int s, int state) -> const QString& {
    QString& g = partyGstin[size_t(s)][state == 27 ? 0 : state == 29 ? 1 : 2];
    if (g.isNull()) g = gstinOf(s, state);
    return g;
  };
  auto dayOf = [&](const QDate& d) -> QString {
    const qint64 at = start.daysTo(d);
    if (at < 0 || at >= qint64(dayText.size())) return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString& t = dayText[size_t(at)];
    if (t.isNull()) t = d.toString(QStringLiteral("yyyy-MM-dd"));
    return t;
  };

  Year y;
  struct Truth {
    int supplier;
    QString number;
    QDate date;
    double value, tax;
  };
  std::vector<Truth> truth;
  truth.reserve(size_t(portalDocs));
  // The documents side by side, as the register's reader makes them; each map is made just before its document.
  y.portal = GstDoc::makeAll(size_t(portalDocs), [&](size_t) {
    const int s = pickSupplier(rng);
    const int n = ++counter[size_t(s)];
    QString number;
    switch (s % 4) {
      case 0: number = QStringLiteral("INV/2024-25/%1").arg(n, 5, 10, QLatin1Char('0')); break;
      case 1: number = QString::number(1000 + n); break;
      case 2: number = QStringLiteral("GST-%1").arg(n); break;
      default: number = QString::number(n); break;  // short plain numbers
    }
    const QDate date = start.addDays(uniform(0, 364));
    const double taxable = uniform(500, 500000) + uniform(0, 99) / 100.0;
    const double rate = std::array{0.05, 0.12, 0.18, 0.28}[size_t(uniform(0, 3))];
    const double tax = std::round(taxable * rate * 100) / 100;
    const bool interState = s % 3 == 0;
    Json m = Json::object();
    m["supplierGstin"] = json::toStd(gstinOf(s, interState ? 29 : 27));
    m["supplierName"] = json::toStd(nameOf(s));
    m["docNo"] = json::toStd(number);
    m["docDate"] = json::toStd(date.toString(QStringLiteral("dd-MM-yyyy")));
    m["docType"] = "INV";
    m["taxableValue"] = taxable;
    m["totalTax"] = tax;
    m[interState ? "igst" : "cgst"] = interState ? tax : tax / 2;
    m["invoiceValue"] = taxable + tax;
    m["source"] = chance(0.7) ? "2B" : "2A";
    m["returnPeriod"] = json::toStd(date.toString(QStringLiteral("MMyyyy")));
    truth.push_back({s, number, date, taxable + tax, tax});
    return m;
  });

  // Books: most rows copy a portal document with a near miss; the rest are bills the portal lacks,
  // journals that repeat a bill, and payments that settle one.
  y.books.reserve(size_t(bookRows));
  std::vector<int> order(truth.size());
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  const int copies = std::min(int(truth.size()), bookRows * 92 / 100);
  for (int k = 0; k < bookRows; ++k) {
    GstBookRow r;
    r.voucherType = r.baseType = QStringLiteral("Purchase");
    r.voucherNumber = QString::number(k + 1);
    r.voucherGuid = QStringLiteral("guid-%1").arg(k);
    if (k < copies) {
      const Truth& t = truth[size_t(order[size_t(k)])];
      r.partyGstin = bookGstinOf(t.supplier, t.supplier % 3 == 0 ? 29 : 27);
      r.partyLedgerName = nameOf(t.supplier);
      r.reference = t.number;
      QDate date = t.date;
      r.value = t.value;
      r.gst = t.tax;
      const int miss = uniform(0, 99);
      if (miss < 8) {  // a typo in the bill number
        QString ref = t.number;
        const int at = uniform(0, int(ref.size()) - 1);
        ref[at] = QChar(char16_t(u'0' + uniform(0, 9)));
        r.reference = ref;
      } else if (miss < 18) {
        date = date.addDays(uniform(-2, 2));
      } else if (miss < 28) {
        r.value = t.value + std::array{-1.5, -0.5, 0.5, 1.5, 0.01}[size_t(uniform(0, 4))];
      } else if (miss < 31) {
        r.partyGstin.clear();  // the ledger has no GSTIN
      } else if (miss < 33) {
        r.partyGstin = bookGstinOf(t.supplier, 33);  // the supplier's other state
      } else if (miss < 36) {
        r.reference.clear();  // only Tally's own voucher number
      } else if (miss < 38) {
        r.reference = t.number + QStringLiteral(" 0000%1").arg(k % 10000);  // Tally's counter
      }
      r.date = dayOf(date);
      if (miss >= 38 && miss < 40) {  // a journal that repeats the bill
        GstBookRow j = r;
        j.voucherType = j.baseType = QStringLiteral("Journal");
        y.books.push_back(j);
        ++k;
        if (k >= bookRows) break;
      }
    } else {
      const int s = pickSupplier(rng);
      r.partyGstin = bookGstinOf(s, s % 3 == 0 ? 29 : 27);
      r.partyLedgerName = nameOf(s);
      r.reference = QStringLiteral("LOCAL-%1").arg(k);
      r.date = dayOf(start.addDays(uniform(0, 364)));
      r.value = uniform(100, 90000);
      r.gst = std::round(r.value * 0.18) / 1.18;
      if (k % 5 == 0) {
        r.voucherType = r.baseType = QStringLiteral("Payment");
        r.gst = 0;
        r.reference.clear();
      }
    }
    y.books.push_back(std::move(r));
  }
  y.books.resize(size_t(bookRows));
  return y;
}

// One supplier filing `bills` bills of the same amount on the same day. With `numbered`, the books hold
// each of them under its number written another way (a tenth under the portal's own number with Tally's
// counter, in reverse order), so the join pairs most and the rest look like second filings of each other;
// without, the vouchers carry no supplier number, nothing is unique, and every bill reaches the same-bill
// step with the whole lot as candidates.
inline Year identicalBills(int bills, bool numbered) {
  Year y;
  const QString gstin = gstinOf(4, 27);
  for (int i = 0; i < bills; ++i) {
    Json m = Json::object();
    m["supplierGstin"] = json::toStd(gstin);
    m["supplierName"] = "Supplier 4 Traders";
    m["docNo"] = "RB/" + std::to_string(i + 1);
    m["docDate"] = "15-07-2024";
    m["docType"] = "INV";
    m["taxableValue"] = 10000.0;
    m["totalTax"] = 1800.0;
    m["cgst"] = 900.0;
    m["invoiceValue"] = 11800.0;
    m["source"] = "2B";
    m["returnPeriod"] = "072024";
    y.portal.push_back(GstDoc::make(std::move(m)));
  }
  for (int k = 0; k < bills; ++k) {
    GstBookRow r;
    r.voucherType = r.baseType = QStringLiteral("Purchase");
    r.voucherNumber = QString::number(k + 1);
    r.voucherGuid = QStringLiteral("guid-%1").arg(k);
    r.partyGstin = gstin;
    r.partyLedgerName = QStringLiteral("Supplier 4 Traders");
    if (numbered)
      r.reference = k % 10 == 0 ? QStringLiteral("RB/%1 %2").arg(bills - k).arg(k + 100000) : QStringLiteral("R.B. %1").arg(k + 1);
    r.date = QStringLiteral("2024-07-15");
    r.value = 11800;
    r.gst = 1800;
    y.books.push_back(std::move(r));
  }
  return y;
}

}  // namespace gst_bench
