// Same bill on both lists, consolidated invoices and impossible portal values.
#include "gst_recon/gst_corrections.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <numeric>

namespace gst_recon {

bool gstCloseToPaisa(double a, double b) { return std::llabs(paise(a) - paise(b)) <= 1; }
double gstPaiseRound(double x) { return double(pyPaise(x)) / 100.0; }

namespace {
bool within(qint64 a, qint64 b, qint64 days) { return std::llabs(a - b) <= days; }
std::vector<int> unused(const std::vector<char>& used) {
  std::vector<int> out;
  for (size_t i = 0; i < used.size(); ++i)
    if (!used[i]) out.push_back(int(i));
  return out;
}
}  // namespace

GstSameBillResult gstSameBill(const GstRows& portal, const GstRows& books) { return gstSameBillOver(gstReadBills(portal).bills, books); }

GstSameBillResult gstSameBillOver(const GstBills& portal, const GstRows& books) {
  // Each bill takes the first free voucher of its GSTIN and whole-paise value within 45 days, preferring
  // the first that carries its number: window indices over every key's vouchers, and over those of each of
  // its numbers, find both without reading the vouchers a crowded supplier's earlier bills took. A year holds
  // many keys of a voucher or two, so the indices are laid out flat, keys side by side.
  // A key is the voucher's GSTIN text (numbered) and its whole-paise value.
  QHash<QString, int> gstinAt;
  QHash<std::pair<int, qint64>, int> keyAt;
  std::vector<int> keyOf(books.size());
  std::vector<QString> numberOf(books.size());  // the voucher's number, counter stripped, upper case; see below
  std::vector<std::optional<qint64>> bookDay(books.size());  // none: no date, within every window
  for (size_t j = 0; j < books.size(); ++j) {
    const QString gstin = s(books[j], "gstin");
    auto g = gstinAt.constFind(gstin);
    if (g == gstinAt.constEnd()) g = gstinAt.insert(gstin, int(gstinAt.size()));
    const std::pair<int, qint64> k{*g, pyPaise(n(books[j], "booksValue"))};
    auto at = keyAt.constFind(k);
    if (at == keyAt.constEnd()) at = keyAt.insert(k, int(keyAt.size()));
    keyOf[j] = *at;
    const QString bd = s(books[j], "bookDate");
    if (!bd.isEmpty()) bookDay[j] = day(bd);
  }
  // Every key's vouchers in voucher order, keys side by side.
  const size_t keys = size_t(keyAt.size());
  std::vector<int> keyStart(keys + 1, 0), byKey(books.size());
  for (int k : keyOf) ++keyStart[size_t(k) + 1];
  std::partial_sum(keyStart.begin(), keyStart.end(), keyStart.begin());
  {
    std::vector<int> next(keyStart.begin(), keyStart.end() - 1);
    for (size_t j = 0; j < books.size(); ++j) byKey[size_t(next[size_t(keyOf[j])]++)] = int(j);
  }
  // The same, each key's by number then voucher order: a run of one number is its number's index, and a
  // key's numbers are its runs, found by a search. A key of one voucher needs none: its number's index would
  // answer as the key's does, so its number is never read (most keys hold one).
  std::vector<int> byNumber;
  std::vector<int> numberStart, keyNumbers(keys + 1, 0);  // a key's runs: keyNumbers[k] to keyNumbers[k + 1]
  for (size_t k = 0; k < keys; ++k) {
    if (keyStart[k + 1] - keyStart[k] > 1) {
      const size_t from = byNumber.size();
      for (int e = keyStart[k]; e < keyStart[k + 1]; ++e) {
        const int j = byKey[size_t(e)];
        numberOf[size_t(j)] = gstStripTallyCounter(s(books[size_t(j)], "booksInvoiceNo")).toUpper();
        byNumber.push_back(j);
      }
      std::sort(byNumber.begin() + std::ptrdiff_t(from), byNumber.end(), [&](int a, int b) {
        const int by = numberOf[size_t(a)].compare(numberOf[size_t(b)]);
        return by != 0 ? by < 0 : a < b;
      });
      for (size_t e = from; e < byNumber.size(); ++e)
        if (e == from || numberOf[size_t(byNumber[e])] != numberOf[size_t(byNumber[e - 1])]) numberStart.push_back(int(e));
    }
    keyNumbers[k + 1] = int(numberStart.size());
  }
  numberStart.push_back(int(byNumber.size()));
  GstDayWindows all(byKey, keyStart, bookDay), numbered(byNumber, numberStart, bookDay);
  auto numberIn = [&](size_t k, const QString& number) {
    const auto from = numberStart.begin() + keyNumbers[k], to = numberStart.begin() + keyNumbers[k + 1];
    const auto it = std::partition_point(from, to, [&](int run) { return numberOf[size_t(byNumber[size_t(run)])].compare(number) < 0; });
    return it != to && numberOf[size_t(byNumber[size_t(*it)])] == number ? int(it - numberStart.begin()) : -1;
  };

  GstSameBillResult out;
  std::vector<char> used(books.size(), 0);
  std::vector<std::optional<int>> gstinOfKey;  // by the bills' GSTIN number
  for (size_t i = 0; i < portal.size(); ++i) {
    const GstBillFacts& p = *portal[i];
    const qint64 d = p.day;
    const std::optional<qint64> at = d != 0 ? std::optional<qint64>(d) : std::nullopt;
    // A GSTIN that shares its key's text is one text for every bill of that key, so it is looked up once.
    int gstin = -1;
    if (p.gstin.constData() == p.gstinKey.constData() && p.gstin.size() == p.gstinKey.size()) {
      if (size_t(p.gstinKeyId) >= gstinOfKey.size()) gstinOfKey.resize(size_t(p.gstinKeyId) + 1);
      std::optional<int>& known = gstinOfKey[size_t(p.gstinKeyId)];
      if (!known) known = gstinAt.value(p.gstin, -1);
      gstin = *known;
    } else {
      gstin = gstinAt.value(p.gstin, -1);
    }
    const auto k = gstin < 0 ? keyAt.constEnd() : keyAt.constFind({gstin, pyPaise(p.portalValue)});
    int pick = GstDayWindows::none;
    if (k != keyAt.constEnd()) {
      if (keyNumbers[size_t(*k)] != keyNumbers[size_t(*k) + 1])
        if (const int run = numberIn(size_t(*k), p.portalInvoiceNo.toUpper()); run >= 0) pick = numbered.firstFree(run, at, 45);
      if (pick == GstDayWindows::none) pick = all.firstFree(*k, at, 45);
    }
    if (pick == GstDayWindows::none) {
      out.unpairedPortal.push_back(int(i));
      continue;
    }
    all.take(pick);
    numbered.take(pick);
    used[size_t(pick)] = 1;
    out.pairs.push_back({pick, int(i), 0});
  }
  out.unpairedBooks = unused(used);
  return out;
}

namespace {
const Json& rowAt(const GstRows& rows, size_t i) { return rows[i]; }
const Json& rowAt(const GstRowRefs& rows, size_t i) { return *rows[i]; }

template <class Rows>
std::vector<GstMerge> autoMergedInvoices(const Rows& books, const GstBills& portal, const QSet<QString>& primaryTypes) {
  std::vector<GstMerge> recorded;
  std::vector<qint64> bookDay(books.size());
  // What every bill asks of a voucher, read once per voucher.
  std::vector<double> bookValue(books.size()), bookGst(books.size());
  std::vector<char> primary(books.size());
  std::vector<QString> bookSupplier(books.size());
  // Each GSTIN's vouchers by day, so a bill reads only those within 45 days of it.
  QHash<QString, std::vector<std::pair<qint64, int>>> byGstinDay;
  // Supplier names repeat across bills and vouchers: each (bill name, voucher name) is compared once.
  QHash<QString, int> nameIds;
  auto nameId = [&](const QString& name) { return nameIds.insert(name, nameIds.value(name, int(nameIds.size()))).value(); };
  std::vector<int> bookSupplierId(books.size());
  QHash<qint64, bool> namesAgree;
  for (size_t j = 0; j < books.size(); ++j) {
    const Json& b = rowAt(books, j);
    bookDay[j] = day(s(b, "bookDate"));
    bookValue[j] = n(b, "booksValue");
    bookGst[j] = n(b, "booksGst");
    primary[j] = primaryTypes.contains(s(b, "voucherType"));
    bookSupplier[j] = s(b, "supplier");
    bookSupplierId[j] = nameId(bookSupplier[j]);
    // Only a dated primary voucher with a value and GST can be merged: the others are never listed.
    if (bookDay[j] != 0 && primary[j] && bookValue[j] > 0 && bookGst[j] > 0)
      byGstinDay[s(b, "gstin").trimmed().toUpper()].emplace_back(bookDay[j], int(j));
  }
  for (auto& list : byGstinDay) std::sort(list.begin(), list.end());
  using DayList = std::vector<std::pair<qint64, int>>;
  std::vector<std::optional<const DayList*>> vouchersOf;  // by the bills' GSTIN number; none until looked up
  for (size_t i = 0; i < portal.size(); ++i) {
    const GstBillFacts& p = *portal[i];
    const QString& g = p.gstinKey;
    const qint64 d = p.day;
    const double x = p.portalTaxable, t = p.portalTax, v = p.portalValue;
    if (g.isEmpty() || d == 0 || !(x > 0) || !(t > 0) || !(v > 0)) continue;
    if (p.reverseCharge || p.isAmendment || p.negligible || p.prevYearFiledLate) continue;
    if (p.amendedFrom != 0 || !gstCloseToPaisa(v, x + t)) continue;
    // Each GSTIN of the bills is looked up once.
    if (size_t(p.gstinKeyId) >= vouchersOf.size()) vouchersOf.resize(size_t(p.gstinKeyId) + 1);
    std::optional<const DayList*>& found = vouchersOf[size_t(p.gstinKeyId)];
    if (!found) {
      const auto it = byGstinDay.constFind(g);
      found = it == byGstinDay.constEnd() ? nullptr : &*it;
    }
    const DayList* sameGstin = *found;
    if (!sameGstin) continue;  // no voucher to merge
    // A merge is of two vouchers or more within 45 days of the bill: with fewer there, its name is never read.
    const auto from = std::lower_bound(sameGstin->begin(), sameGstin->end(), std::make_pair(d - 45, INT_MIN));
    if (sameGstin->end() - from < 2 || std::next(from)->first > d + 45) continue;
    const QString& supplier = p.supplier;
    const qint64 supplierId = nameId(supplier);
    std::vector<int> cands;
    // More than 12 agreeing vouchers in the window and the bill is passed over, so the count stops at 13;
    // the rest are put in voucher order, as the combinations are tried.
    for (auto it = from; it != sameGstin->end() && it->first <= d + 45 && cands.size() <= 12; ++it) {
      const size_t j = size_t(it->second);
      const qint64 key = (supplierId << 32) | bookSupplierId[j];
      auto agree = namesAgree.constFind(key);
      if (agree == namesAgree.constEnd()) agree = namesAgree.insert(key, gstNamesAgree(supplier, bookSupplier[j]));
      if (!*agree) continue;
      cands.push_back(int(j));
    }
    if (cands.size() > 12) continue;
    std::sort(cands.begin(), cands.end());
    // A combination's members in voucher order, the third -1 for a pair; its list is made only when it fits.
    auto consider = [&](int a, int b, int c) {
      const int combo[3] = {a, b, c};
      const int k = c < 0 ? 2 : 3;
      qint64 lo = bookDay[size_t(a)], hi = lo;
      double S = 0, G = 0;
      for (int q = 0; q < k; ++q) {
        const int j = combo[q];
        lo = std::min(lo, bookDay[size_t(j)]);
        hi = std::max(hi, bookDay[size_t(j)]);
        S += bookValue[size_t(j)];
        G += bookGst[size_t(j)];
      }
      if (hi - lo > 45) return;
      if (gstCloseToPaisa(S, v) && gstCloseToPaisa(G, t) && gstCloseToPaisa(S - G, x))
        recorded.push_back({k == 2 ? std::vector<int>{a, b} : std::vector<int>{a, b, c}, int(i)});
    };
    const size_t m = cands.size();
    for (size_t a = 0; a < m; ++a)
      for (size_t b = a + 1; b < m; ++b) {
        consider(cands[a], cands[b], -1);
        for (size_t k = b + 1; k < m; ++k) consider(cands[a], cands[b], cands[k]);
      }
  }
  QHash<int, int> perPortal, perBook;
  for (const GstMerge& r : recorded) {
    ++perPortal[r.portalIndex];
    for (int j : r.bookIndices) ++perBook[j];
  }
  std::vector<GstMerge> out;
  for (GstMerge r : recorded) {
    if (perPortal.value(r.portalIndex) != 1) continue;
    if (std::any_of(r.bookIndices.begin(), r.bookIndices.end(), [&](int j) { return perBook.value(j) > 1; })) continue;
    std::stable_sort(r.bookIndices.begin(), r.bookIndices.end(), [&](int a, int b) {
      const QString da = s(rowAt(books, size_t(a)), "bookDate"), db = s(rowAt(books, size_t(b)), "bookDate");
      if (da != db) return da < db;
      return s(rowAt(books, size_t(a)), "voucherNumber") < s(rowAt(books, size_t(b)), "voucherNumber");
    });
    out.push_back(std::move(r));
  }
  return out;
}

template <class Rows>
GstSameBillResult portalValueImpossible(const GstBills& portal, const Rows& books) {
  const std::vector<int> order = gstBiggestFirst(portal);
  std::vector<std::vector<int>> cands(portal.size());
  std::vector<double> gross(portal.size(), 0);
  QHash<int, int> naming;
  // The vouchers by GSTIN (trimmed, upper case) in list order, each read once, and only when some bill is
  // impossible: a bill compares only with its own GSTIN's vouchers.
  struct Voucher {
    double value = 0, gst = 0;
    qint64 day = 0;
    QString supplier;
  };
  std::vector<Voucher> vouchers;
  QHash<QString, std::vector<int>> byGstin;
  auto readVouchers = [&] {
    vouchers.resize(books.size());
    for (size_t j = 0; j < books.size(); ++j) {
      const Json& b = rowAt(books, j);
      const QString g = s(b, "gstin").trimmed().toUpper();
      if (g.isEmpty()) continue;
      vouchers[j] = {n(b, "booksValue"), n(b, "booksGst"), day(s(b, "bookDate")), s(b, "supplier")};
      byGstin[g].push_back(int(j));
    }
  };
  bool read = false;
  for (int i : order) {
    const GstBillFacts& p = *portal[size_t(i)];
    const double v = p.portalValue, x = p.portalTaxable, t = p.portalTax;
    if (!(v > 0 && x > 0 && v < x - tol(x))) continue;
    const double G = gstPaiseRound(x + t);
    gross[size_t(i)] = G;
    const QString& g = p.gstinKey;
    if (g.isEmpty()) continue;
    if (!read) readVouchers(), read = true;
    const auto same = byGstin.constFind(g);
    if (same == byGstin.constEnd()) continue;
    const qint64 d = p.day;
    for (int j : *same) {
      const Voucher& b = vouchers[size_t(j)];
      if (std::fabs(b.value - G) > tol(G) || std::fabs(b.gst - t) > tol(t)) continue;
      if (d != 0 && b.day != 0 && !within(b.day, d, 45)) continue;
      if (!gstNamesAgree(p.supplier, b.supplier)) continue;
      cands[size_t(i)].push_back(j);
      ++naming[j];
    }
  }
  GstSameBillResult out;
  std::vector<char> usedP(portal.size(), 0), usedB(books.size(), 0);
  for (int i : order) {
    const auto& c = cands[size_t(i)];
    if (c.size() != 1 || naming.value(c[0]) != 1) continue;
    out.pairs.push_back({c[0], i, gross[size_t(i)]});
    usedP[size_t(i)] = 1;
    usedB[size_t(c[0])] = 1;
  }
  out.unpairedPortal = unused(usedP);
  out.unpairedBooks = unused(usedB);
  return out;
}

}  // namespace

std::vector<GstMerge> gstAutoMergedInvoices(const GstRows& books, const GstRows& portal, const QSet<QString>& primaryTypes) {
  return autoMergedInvoices(books, gstReadBills(portal).bills, primaryTypes);
}
std::vector<GstMerge> gstAutoMergedInvoicesAt(const GstRowRefs& books, const GstRowRefs& portal, const QSet<QString>& primaryTypes) {
  return autoMergedInvoices(books, gstReadBills(portal).bills, primaryTypes);
}
std::vector<GstMerge> gstAutoMergedInvoicesOver(const GstRowRefs& books, const GstBills& portal, const QSet<QString>& primaryTypes) {
  return autoMergedInvoices(books, portal, primaryTypes);
}
GstSameBillResult gstPortalValueImpossible(const GstRows& portal, const GstRows& books) {
  return portalValueImpossible(gstReadBills(portal).bills, books);
}
GstSameBillResult gstPortalValueImpossibleAt(const GstRowRefs& portal, const GstRowRefs& books) {
  return portalValueImpossible(gstReadBills(portal).bills, books);
}
GstSameBillResult gstPortalValueImpossibleOver(const GstBills& portal, const GstRowRefs& books) { return portalValueImpossible(portal, books); }

}  // namespace gst_recon
