#include "gst_recon/gst_explain.h"

#include "gst_recon/gst_books_tax_readable.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_summary_model.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gst_recon {

namespace {

constexpr int kSameBillDays = 45;
constexpr int kFoundDays = 45;
constexpr int kReverseChargeDays = 45;
constexpr int kSplitDays = 30;

QString gstinKey(const QString& gstin) { return gstin.trimmed().toUpper(); }

bool withinTolerance(double amount, double of) { return std::fabs(amount - of) <= tol(of); }

bool withinDays(const std::optional<int>& a, const std::optional<int>& b, int days) {
  return a && b && std::abs(*a - *b) <= days;
}

// The nearest whole rupee, halves away from zero; none where no 64-bit whole number holds it.
std::optional<qint64> wholeRupees(double value) {
  const double r = std::round(value);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return std::nullopt;
  return qint64(r);
}

// Whole part of an amount, the bucket a value is filed under so a tolerance window reads a few buckets.
std::optional<qint64> wholePart(double value) {
  const double f = std::floor(value);
  if (!(f >= -9.0e18 && f < 9.0e18)) return std::nullopt;
  return qint64(f);
}

// Slots in a fixed order, each taken at most once; finds the next free slot from any slot without
// re-reading the taken ones (skip pointers with path halving).
class FreeSlots {
 public:
  explicit FreeSlots(size_t n = 0) : next_(n + 1) {
    for (size_t i = 0; i <= n; ++i) next_[i] = int(i);
  }
  int firstFreeFrom(int i) {
    while (next_[size_t(i)] != i) {
      next_[size_t(i)] = next_[size_t(next_[size_t(i)])];
      i = next_[size_t(i)];
    }
    return i;
  }
  void take(int i) { next_[size_t(i)] = i + 1; }

 private:
  std::vector<int> next_;
};

// Members filed by the whole part of their value, each bucket in member order, taken members skipped.
class BooksByValue {
 public:
  BooksByValue(const std::vector<int>& members, const std::vector<double>& values, size_t memberCount)
      : slotOf_(memberCount, -1) {
    std::vector<std::pair<qint64, int>> keyed;
    keyed.reserve(members.size());
    for (int m : members)
      if (const auto w = wholePart(values[size_t(m)])) keyed.emplace_back(*w, m);
    std::sort(keyed.begin(), keyed.end());
    slots_.reserve(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
      if (i == 0 || keyed[i].first != keyed[i - 1].first) ranges_.insert(keyed[i].first, {int(i), int(i)});
      ranges_[keyed[i].first].second = int(i) + 1;
      slotOf_[size_t(keyed[i].second)] = int(i);
      slots_.push_back(keyed[i].second);
    }
    free_ = FreeSlots(slots_.size());
  }

  // Calls `visit(member)` on the free members whose value's whole part lies between those of lo and hi,
  // bucket by bucket in member order; `visit` returns true to end its bucket.
  template <class Visit>
  void forEachFree(double lo, double hi, Visit visit) {
    const auto from = wholePart(lo), to = wholePart(hi);
    if (!from || !to) return;
    for (qint64 w = *from; w <= *to; ++w) {
      const auto it = ranges_.constFind(w);
      if (it == ranges_.constEnd()) continue;
      for (int s = free_.firstFreeFrom(it->first); s < it->second; s = free_.firstFreeFrom(s + 1))
        if (visit(slots_[size_t(s)])) break;
    }
  }

  void take(int member) {
    if (const int s = slotOf_[size_t(member)]; s >= 0) free_.take(s);
  }

 private:
  QHash<qint64, std::pair<int, int>> ranges_;
  std::vector<int> slots_;
  std::vector<int> slotOf_;
  FreeSlots free_;
};

// Members grouped under a text key, each group sorted by day, so a date window is one binary search.
class DayGroups {
 public:
  void add(const QString& key, int day, int member) { groups_[key].emplace_back(day, member); }
  void finish() {
    for (auto& g : groups_) std::sort(g.begin(), g.end());
  }
  // The members of the group within `days` of `day`, in member order.
  std::vector<int> within(const QString& key, int day, int days) const {
    std::vector<int> out;
    const auto it = groups_.constFind(key);
    if (it == groups_.constEnd()) return out;
    const auto lo = std::lower_bound(it->begin(), it->end(), std::pair<int, int>(day - days, -1));
    for (auto p = lo; p != it->end() && p->first <= day + days; ++p) out.push_back(p->second);
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  QHash<QString, std::vector<std::pair<int, int>>> groups_;
};

struct Dated {
  QString ymd;
  std::optional<int> day;
};

Dated dated(const QString& date) {
  Dated d;
  d.ymd = gstYmd(date);
  if (!d.ymd.isEmpty()) d.day = gstDayNumber(d.ymd);
  return d;
}

class Explainer {
 public:
  explicit Explainer(std::vector<GstBvpRow>& rows) : rows_(rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].bucket() == GstBucket::missingInBooks) portal_.push_back(int(i));
      if (rows[i].bucket() == GstBucket::missingInPortal) books_.push_back(int(i));
    }
    // A year has a few hundred dates, each on many rows: each is read once.
    QHash<QString, Dated> dates;
    auto datedOnce = [&](const QString& date) {
      auto it = dates.constFind(date);
      if (it == dates.constEnd()) it = dates.insert(date, dated(date));
      return *it;
    };
    portalDate_.reserve(portal_.size());
    booksDate_.reserve(books_.size());
    for (int p : portal_) portalDate_.push_back(datedOnce(rows[size_t(p)].date));
    for (int b : books_) booksDate_.push_back(datedOnce(rows[size_t(b)].date));
    sameBill_.assign(books_.size(), 0);
    used_.assign(books_.size(), 0);
  }

  QString run() {
    sameBillLeftUnpaired();
    indexFreeBooks();
    foundInBooks();
    settlements();
    reverseChargeWithoutGst();
    separateVouchers();
    std::vector<GstMatchedPairTax> matched;
    for (const auto& r : rows_)
      if (r.bucket() == GstBucket::matched) matched.push_back({r.booksGst, r.portalInterState, r.portalTax});
    if (QString why = gstBooksTaxHeadsUnreadable(matched); !why.isEmpty()) return why;
    taxNotClaimed();
    return {};
  }

 private:
  GstBvpRow& book(int b) { return rows_[size_t(books_[size_t(b)])]; }
  GstBvpRow& portal(int p) { return rows_[size_t(portal_[size_t(p)])]; }

  void use(int b) {
    used_[size_t(b)] = 1;
    values_->take(b);
  }

  // Step 1: a portal document and a voucher of the same GSTIN and whole-rupee value within 45 days.
  void sameBillLeftUnpaired() {
    // Keyed by the GSTIN's number among the vouchers' and the whole rupees: two numbers, where a key of
    // text cost two texts per voucher and bill and a table read through them.
    using SameKey = std::pair<int, qint64>;
    QHash<QString, int> gstinIds;
    auto keyOf = [&](const QString& gstin, double value, bool add) -> std::optional<SameKey> {
      const QString g = gstinKey(gstin);
      const auto whole = wholeRupees(value);
      if (g.isEmpty() || !whole) return std::nullopt;
      auto id = gstinIds.constFind(g);
      if (id == gstinIds.constEnd()) {
        if (!add) return std::nullopt;  // no voucher holds this GSTIN
        id = gstinIds.insert(g, int(gstinIds.size()));
      }
      return SameKey(*id, *whole);
    };
    // Every key's vouchers side by side in one list, a key's run sorted by date, invoice number, voucher
    // number (ties in voucher order), with one set of free slots over the whole list: most keys hold one
    // voucher, and lists of their own cost three blocks each.
    std::vector<std::pair<SameKey, int>> keyed;
    for (size_t b = 0; b < books_.size(); ++b) {
      const GstBvpRow& r = book(int(b));
      // A voucher without a readable date is within no window, so it can never be taken.
      if (!r.gstClaimed || !booksDate_[b].day) continue;
      if (const auto k = keyOf(r.gstin, r.booksValue, true)) keyed.emplace_back(*k, int(b));
    }
    std::sort(keyed.begin(), keyed.end());
    const size_t n = keyed.size();
    std::vector<int> members(n), days(n);
    QHash<SameKey, std::pair<int, int>> runs;  // each key's run in members
    runs.reserve(qsizetype(n));
    for (size_t a = 0, e = 0; a < n; a = e) {
      for (e = a; e < n && keyed[e].first == keyed[a].first; ++e) members[e] = keyed[e].second;
      std::stable_sort(members.begin() + std::ptrdiff_t(a), members.begin() + std::ptrdiff_t(e), [&](int x, int y) {
        const GstBvpRow& v = book(x);
        const GstBvpRow& c = book(y);
        const QString& vx = booksDate_[size_t(x)].ymd;
        const QString& cy = booksDate_[size_t(y)].ymd;
        if (vx != cy) return vx < cy;
        if (v.invoiceNo != c.invoiceNo) return v.invoiceNo < c.invoiceNo;
        return v.voucherNumber < c.voucherNumber;
      });
      for (size_t m = a; m < e; ++m) days[m] = *booksDate_[size_t(members[m])].day;
      runs.insert(keyed[a].first, {int(a), int(e)});
    }
    FreeSlots free(n);
    for (size_t p = 0; p < portal_.size(); ++p) {
      GstBvpRow& doc = portal(int(p));
      const auto& day = portalDate_[p].day;
      if (!day) continue;
      const auto k = keyOf(doc.gstin, doc.portalValue, false);
      if (!k) continue;
      const auto it = runs.constFind(*k);
      if (it == runs.constEnd()) continue;
      const auto [from, to] = *it;
      // Sorted by date first, so the window is one run and its first free member is the one to take; the
      // first free slot past the key's run is none of its.
      const auto lo = std::lower_bound(days.begin() + from, days.begin() + to, *day - kSameBillDays);
      const int s = free.firstFreeFrom(int(lo - days.begin()));
      if (s >= to || days[size_t(s)] > *day + kSameBillDays) continue;
      free.take(s);
      const int b = members[size_t(s)];
      sameBill_[size_t(b)] = 1;
      doc.setSameBillUnpaired(true);
      book(b).setSameBillUnpaired(true);
    }
  }

  // The books-only rows step 1 left free, filed for the searches of steps 2, 4 and 5.
  void indexFreeBooks() {
    std::vector<int> free;
    std::vector<double> values(books_.size());
    for (size_t b = 0; b < books_.size(); ++b) {
      values[b] = book(int(b)).booksValue;
      if (sameBill_[b]) continue;
      free.push_back(int(b));
      const auto& day = booksDate_[b].day;
      if (!day) continue;
      byGstin_.add(gstinKey(book(int(b)).gstin), *day, int(b));
      const QString& party = nameFacts(book(int(b)).supplier).party;
      if (!party.isEmpty()) byParty_.add(party, *day, int(b));
    }
    byGstin_.finish();
    byParty_.finish();
    values_.emplace(free, values, books_.size());
    // Step 2's vouchers by whole rupee and by each name word (bank and cash ledgers under "#"), so a bill
    // reads only the vouchers of its value that could bear its name, not every voucher of that value.
    for (int b : free) {
      const GstBvpRow& v = book(b);
      const auto whole = wholePart(v.booksValue);
      if (!(v.booksGst >= 0) || !booksDate_[size_t(b)].day || !whole) continue;
      foundBuckets_.insert(*whole);
      const NameFacts& name = nameFacts(v.supplier);
      if (name.account) {
        foundLists_[FoundKey(*whole, kAccountWord)].members.push_back(b);
        continue;
      }
      for (const QString& word : name.words) {
        auto id = wordIds_.constFind(word);
        if (id == wordIds_.constEnd()) id = wordIds_.insert(word, int(wordIds_.size()));
        foundLists_[FoundKey(*whole, *id)].members.push_back(b);
      }
    }
  }

  // Step 2: the bill is in the books under a bank or cash ledger or a party name written differently.
  void foundInBooks() {
    for (size_t p = 0; p < portal_.size(); ++p) {
      GstBvpRow& doc = portal(int(p));
      if (doc.sameBillUnpaired || !(doc.portalTax > 0)) continue;
      const auto& day = portalDate_[p].day;
      if (!day) continue;
      const double t = tol(doc.portalValue);
      const auto from = wholePart(doc.portalValue - t), to = wholePart(doc.portalValue + t);
      if (!from || !to) continue;
      bool any = false;
      for (qint64 w = *from; w <= *to && !any; ++w) any = foundBuckets_.contains(w);
      if (!any) continue;
      // Only the words some voucher's name holds can lead to a list.
      std::vector<int> words;
      for (const QString& word : nameFacts(doc.supplier).words)
        if (const auto id = wordIds_.constFind(word); id != wordIds_.constEnd()) words.push_back(*id);
      int best = -1;
      // The first voucher in input order over every list the bill can reach.
      auto scan = [&](const FoundKey& key) {
        const auto it = foundLists_.find(key);
        if (it == foundLists_.end()) return;
        FoundList& list = *it;
        while (list.cursor < list.members.size() && used_[size_t(list.members[list.cursor])]) ++list.cursor;
        for (size_t i = list.cursor; i < list.members.size(); ++i) {
          const int b = list.members[i];
          if (best >= 0 && b > best) return;
          if (used_[size_t(b)]) continue;
          const GstBvpRow& v = book(b);
          if (withinTolerance(v.booksValue, doc.portalValue) && withinTolerance(v.booksGst, doc.portalTax) &&
              withinDays(booksDate_[size_t(b)].day, day, kFoundDays)) {
            best = b;
            return;
          }
        }
      };
      for (qint64 w = *from; w <= *to; ++w) {
        scan(FoundKey(w, kAccountWord));
        for (int word : words) scan(FoundKey(w, word));
      }
      if (best < 0) continue;
      use(best);
      const GstBvpRow& v = book(best);
      doc.foundInBooks = v.voucherType + u' ' + v.date + QStringLiteral(" · voucher ") + v.voucherNumber +
                         QStringLiteral(" · ") + v.supplier;
    }
  }

  // Step 3: a journal without GST settles a bill; it is not one.
  void settlements() {
    for (size_t b = 0; b < books_.size(); ++b) {
      GstBvpRow& r = book(int(b));
      if (r.journalEntry && r.booksGst == 0) r.setSettlementNotBill(true);
    }
  }

  // Step 4: a reverse-charge document booked without GST, as one voucher of its taxable value or as the
  // month's vouchers of that supplier adding up to it.
  void reverseChargeWithoutGst() {
    for (size_t p = 0; p < portal_.size(); ++p) {
      GstBvpRow& doc = portal(int(p));
      if (!doc.reverseCharge || doc.sameBillUnpaired || !doc.foundInBooks.isEmpty()) continue;
      const QString g = gstinKey(doc.gstin);
      const auto& day = portalDate_[p].day;
      if (!(doc.portalTaxable > 0) || g.isEmpty() || !day) {
        doc.setReverseChargeOpen(true);
        continue;
      }
      std::vector<int> candidates;
      for (int b : byGstin_.within(g, *day, kReverseChargeDays))
        if (!used_[size_t(b)]) candidates.push_back(b);
      std::vector<int> single;
      for (int b : candidates)
        if (withinTolerance(book(b).booksValue, doc.portalTaxable)) single.push_back(b);
      if (single.size() == 1) {
        use(single[0]);
        const GstBvpRow& v = book(single[0]);
        doc.foundInBooks = QStringLiteral("reverse charge · booked without GST · ") + v.voucherType + u' ' + v.date +
                           QStringLiteral(" · voucher ") + v.voucherNumber;
        continue;
      }
      if (single.size() >= 2) {
        doc.setReverseChargeOpen(true);
        continue;
      }
      const QString month = portalDate_[p].ymd.left(6);
      std::vector<int> inMonth;
      double total = 0;
      for (int b : candidates)
        if (booksDate_[size_t(b)].ymd.startsWith(month)) {
          inMonth.push_back(b);
          total += book(b).booksValue;
        }
      if (inMonth.size() < 2 || !withinTolerance(total, doc.portalTaxable)) {
        doc.setReverseChargeOpen(true);
        continue;
      }
      for (int b : inMonth) use(b);
      doc.foundInBooks = QStringLiteral("reverse charge · booked without GST as ") + QString::number(inMonth.size()) +
                         QStringLiteral(" vouchers in ") + gstMonthLabel(month) + QStringLiteral(" totalling ₹") +
                         gstFixed(total, 2);
    }
  }

  // Step 5: value and tax booked as two or three vouchers to one party within 30 days.
  void separateVouchers() {
    for (size_t p = 0; p < portal_.size(); ++p) {
      GstBvpRow& doc = portal(int(p));
      if (doc.sameBillUnpaired || !doc.foundInBooks.isEmpty() || doc.reverseChargeOpen) continue;
      if (!(doc.portalTaxable > 0) || !(doc.portalTax > 0)) continue;
      const auto& day = portalDate_[p].day;
      if (!day) continue;
      // Only a party with a voucher of the taxable value can succeed: find those parties first.
      QStringList parties;
      const double t = tol(doc.portalTaxable);
      values_->forEachFree(doc.portalTaxable - t, doc.portalTaxable + t, [&](int b) {
        const GstBvpRow& v = book(b);
        const QString& party = nameFacts(v.supplier).party;
        if (!party.isEmpty() && withinDays(booksDate_[size_t(b)].day, day, kSplitDays) &&
            withinTolerance(v.booksValue, doc.portalTaxable) && !parties.contains(party))
          parties.push_back(party);
        return false;
      });
      std::vector<int> success;
      int successes = 0;
      for (const QString& party : parties) {
        std::vector<int> group;
        for (int b : byParty_.within(party, *day, kSplitDays))
          if (!used_[size_t(b)]) group.push_back(b);
        if (auto fit = splitFit(group, doc)) {
          ++successes;
          success = std::move(*fit);
        }
      }
      if (successes != 1) continue;
      QStringList numbers;
      for (int b : success) {
        use(b);
        numbers.push_back(QStringLiteral("voucher ") + book(b).voucherNumber);
      }
      doc.foundInBooks = QStringLiteral("booked as ") + QString::number(success.size()) +
                         QStringLiteral(" separate vouchers to '") + book(success[0]).supplier + QStringLiteral("' · ") +
                         numbers.join(QStringLiteral(" + "));
    }
  }

  // The value voucher then the tax vouchers of one party's group, when the group fits the document.
  std::optional<std::vector<int>> splitFit(const std::vector<int>& group, const GstBvpRow& doc) {
    std::vector<int> half, full;
    for (int b : group) {
      if (withinTolerance(book(b).booksValue, doc.portalTax / 2)) half.push_back(b);
      if (withinTolerance(book(b).booksValue, doc.portalTax)) full.push_back(b);
    }
    std::vector<int> tax;
    if (half.size() == 2)
      tax = half;
    else if (full.size() == 1 && half.empty())
      tax = full;
    else
      return std::nullopt;
    int value = -1;
    int values = 0;
    for (int b : group) {
      if (std::find(tax.begin(), tax.end(), b) != tax.end()) continue;
      if (withinTolerance(book(b).booksValue, doc.portalTaxable)) {
        value = b;
        ++values;
      }
    }
    if (values != 1) return std::nullopt;
    double sum = book(value).booksValue;
    for (int b : tax) sum += book(b).booksValue;
    if (!withinTolerance(sum, doc.portalValue)) return std::nullopt;
    std::vector<int> out{value};
    out.insert(out.end(), tax.begin(), tax.end());
    return out;
  }

  // Step 7: tax a matched bill carries on the portal that the books did not claim.
  void taxNotClaimed() {
    for (auto& r : rows_) {
      if (r.bucket() != GstBucket::matched) continue;
      r.taxNotClaimed = 0;
      if (r.reverseCharge) continue;
      if (r.booksGst >= 0 && r.portalTax > 10 && r.booksGst < r.portalTax / 2 &&
          !(std::fabs(r.booksValue - r.portalValue) > 1.0))
        r.taxNotClaimed = r.portalTax - r.booksGst;
    }
  }

  std::vector<GstBvpRow>& rows_;
  std::vector<int> portal_, books_;  // positions in rows_, input order
  std::vector<Dated> portalDate_, booksDate_;
  std::vector<char> sameBill_;  // books-only rows taken by step 1
  std::vector<char> used_;      // books-only rows taken by steps 2, 4 and 5
  struct FoundList {
    std::vector<int> members;  // input order
    size_t cursor = 0;         // members before it are all used
  };
  // What the steps read of a name, read once for each name however many rows carry it; the answer holds
  // until the next name is read.
  struct NameFacts {
    bool account = false;
    QStringList words;
    QString party;  // trimmed and upper-cased, as steps 4 and 5 group vouchers
  };
  const NameFacts& nameFacts(const QString& name) {
    auto it = names_.constFind(name);
    if (it == names_.constEnd())
      it = names_.insert(name, NameFacts{gstIsAccountLedger(name), gstNameWordList(name), name.trimmed().toUpper()});
    return *it;
  }
  QHash<QString, NameFacts> names_;
  // Step 2's lists by whole rupee and name word, the word by its number among the vouchers' name words (a
  // bank or cash ledger under its own): keys of two numbers, where keys of text made a text per voucher and
  // word and another per look-up.
  using FoundKey = std::pair<qint64, int>;
  static constexpr int kAccountWord = -1;
  QHash<QString, int> wordIds_;
  QHash<FoundKey, FoundList> foundLists_;
  QSet<qint64> foundBuckets_;
  DayGroups byGstin_, byParty_;
  std::optional<BooksByValue> values_;
};

}  // namespace

QString gstMonthLabel(const QString& yyyymm) {
  if (yyyymm.size() <= 5) return yyyymm;
  return gstMonthKeyLabel(yyyymm);
}

QString markExplainedRows(std::vector<GstBvpRow>& rows) { return Explainer(rows).run(); }

std::optional<QString> gstExplainRowsForJoin(std::vector<GstBvpRow>& rows) {
  QString why = markExplainedRows(rows);
  if (why.isEmpty()) return std::nullopt;
  return why;
}

}  // namespace gst_recon
