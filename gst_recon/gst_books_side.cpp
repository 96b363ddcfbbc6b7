#include "gst_recon/gst_books_side.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_recon_error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace gst_recon {

namespace {
struct DocChoice {
  QString docNo;
  bool fromRef;
};

DocChoice chooseDocNo(const GstBookRow& row) {
  const QString ref = gstStripTallyCounter(row.reference.trimmed());
  if (!ref.isEmpty()) return {ref, true};
  return {row.voucherNumber.trimmed(), false};
}

// The date part is the raw books date read through gstYmd: the server keys it the same way.
QString valueKey(const QString& gstin, const GstBookRow& row) {
  return gstin.toUpper() + u'|' + QString::number(gstCheckedWhole(row.value, row.value)) + u'|' + gstYmd(row.date);
}

// A primary bill of one GSTIN: its day and value, kept by day so a posting reads only its week.
using DatedBill = std::pair<int, double>;

// A bill's number key (normalizeDocKey) or value key (valueKey) as numbers. Keys are equal exactly when their
// texts are: a normalised number holds no '|' and a yyyymmdd date reads as one number. A GSTIN holding a '|'
// could make a number key's text equal a value key's, so such books are keyed by the texts themselves.
struct BillKey {
  std::uint64_t a = 0;
  qint64 whole = 0;
  int date = 0;
  int kind = 0;  // 0 number key, 1 value key, 2 a key's whole text
  bool operator==(const BillKey& o) const { return a == o.a && whole == o.whole && date == o.date && kind == o.kind; }
};
size_t hashOf(const BillKey& k) {
  std::uint64_t h = k.a * 0x9e3779b97f4a7c15ULL ^ std::uint64_t(k.whole) * 0xc2b2ae3d27d4eb4fULL ^
                    (std::uint64_t(std::uint32_t(k.date)) << 2 | std::uint64_t(k.kind));
  h ^= h >> 31;
  return size_t(h * 0xff51afd7ed558ccdULL);
}

// Bill keys in one open-addressed table: a node per key, as a standard set keeps them, put every lookup of a
// large year one miss further away.
// With keys expected, a bit a key's hash names is kept beside it (eight bits a key, a few hundred kilobytes at
// most), so most keys not held are answered without reading the table, far beyond the cache on a large year.
class BillKeySet {
 public:
  explicit BillKeySet(size_t expected = 0) {
    rehash(std::max<size_t>(64, expected * 2));
    if (expected > 0) {
      size_t bits = 64;
      while (bits < expected * 8) bits *= 2;
      filter_.assign(bits / 64, 0);
    }
  }
  void insert(const BillKey& k) {
    if ((count_ + 1) * 2 > slots_.size()) rehash(slots_.size() * 2);
    if (!filter_.empty()) {
      const size_t bit = filterBit(k);
      filter_[bit / 64] |= std::uint64_t(1) << (bit % 64);
    }
    Slot& s = slots_[probe(k)];
    if (!s.used) s = {k, true}, ++count_;
  }
  bool contains(const BillKey& k) const {
    if (count_ == 0) return false;
    if (!filter_.empty()) {
      const size_t bit = filterBit(k);
      if (!(filter_[bit / 64] >> (bit % 64) & 1)) return false;
    }
    return slots_[probe(k)].used;
  }
  bool empty() const { return count_ == 0; }

 private:
  struct Slot {
    BillKey key;
    bool used = false;
  };
  // The slot holding k, or the free one where it would go.
  size_t probe(const BillKey& k) const {
    const size_t mask = slots_.size() - 1;
    size_t at = hashOf(k) & mask;
    while (slots_[at].used && !(slots_[at].key == k)) at = (at + 1) & mask;
    return at;
  }
  void rehash(size_t atLeast) {
    size_t size = 64;
    while (size < atLeast) size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.used) slots_[probe(s.key)] = s;
  }
  // The table's place reads the hash's low bits; the filter reads its high ones.
  size_t filterBit(const BillKey& k) const { return size_t(std::uint64_t(hashOf(k)) >> 32) & (filter_.size() * 64 - 1); }
  std::vector<Slot> slots_;
  std::vector<std::uint64_t> filter_;
  size_t count_ = 0;
};

class BillKeys {
 public:
  // Keys are numbers unless a GSTIN holds a '|' (see BillKey).
  void keyByText(bool byText) { byText_ = byText; }

  // The number of a trimmed GSTIN in upper case. Most GSTINs are upper-case ASCII already and are numbered as
  // they are; a table by each text's storage missed more the more parties a year held.
  int upper(const QString& gstin) { return gstins_.id(gstIsTrimmedUpperAscii(gstin) ? gstin : gstin.toUpper()); }
  // A normalised number's hash beside its GSTIN's number: equal keys have equal hashes.
  std::uint64_t numberHash(int g, const QString& docNo) {
    gstNormaliseDocNo(docNo, norm_);
    return std::uint64_t(qHash(QStringView(norm_), 0)) * 0x9e3779b97f4a7c15ULL ^ std::uint64_t(std::uint32_t(g));
  }
  // `g` is upper(gstin).
  BillKey number(int g, const QString& gstin, const QString& docNo) {
    if (byText_) return {std::uint64_t(texts_.id(normalizeDocKey(gstin, docNo))), 0, 0, 2};
    gstNormaliseDocNo(docNo, norm_);
    return {gstPairKey(g, numbers_.id(norm_)), 0, 0, 0};
  }
  // The number key where its texts were met before, none otherwise: a bill reads only the keys the other rows
  // asked for, and numbering every bill's number would grow the table to the whole year.
  std::optional<BillKey> knownNumber(int g, const QString& gstin, const QString& docNo) {
    if (byText_) {
      const int id = texts_.find(normalizeDocKey(gstin, docNo));
      return id < 0 ? std::nullopt : std::optional<BillKey>(BillKey{std::uint64_t(id), 0, 0, 2});
    }
    gstNormaliseDocNo(docNo, norm_);
    const int id = numbers_.find(norm_);
    return id < 0 ? std::nullopt : std::optional<BillKey>(BillKey{gstPairKey(g, id), 0, 0, 0});
  }
  // Throws as valueKey does for an amount past whole paise.
  BillKey value(int g, const QString& gstin, const GstBookRow& row) { return value(g, gstin, row, gstYmd(row.date)); }
  // The same, with the row's gstYmd date already read.
  BillKey value(int g, const QString& gstin, const GstBookRow& row, const QString& ymd) {
    if (byText_) return {std::uint64_t(texts_.id(valueKey(gstin, row))), 0, 0, 2};
    const qint64 whole = gstCheckedWhole(row.value, row.value);
    return {std::uint64_t(g), whole, ymd.isEmpty() ? -1 : ymd.toInt(), 1};
  }
  bool byText() const { return byText_; }
  int gstinCount() const { return gstins_.size(); }

 private:
  bool byText_ = false;
  GstTextIds gstins_, numbers_, texts_;
  QString norm_;
};

// Bits named by hashes: a hash never set is surely absent, one set may be present.
class HashBits {
 public:
  explicit HashBits(size_t expected) {
    size_t bits = 64;
    while (bits < expected * 16) bits *= 2;
    bits_.assign(bits / 64, 0);
  }
  void set(std::uint64_t h) {
    const size_t b = at(h);
    bits_[b / 64] |= std::uint64_t(1) << (b % 64);
  }
  bool mayHold(std::uint64_t h) const {
    const size_t b = at(h);
    return bits_[b / 64] >> (b % 64) & 1;
  }

 private:
  size_t at(std::uint64_t h) const { return size_t((h ^ h >> 29) * 0xbf58476d1ce4e5b9ULL >> 20) & (bits_.size() * 64 - 1); }
  std::vector<std::uint64_t> bits_;
};
}  // namespace

namespace {
// What the later passes read of a row, taken in the first: its texts and amounts lie apart from the other rows'
// on a large year, and each pass that went back to a row read them again.
struct RowFacts {
  std::uint64_t numberHash = 0;  // of the GSTIN's number and the normalised number, where both are there
  qint64 whole = 0;              // the value key's whole rupees, where rangeOk
  double value = 0;
  int gstin = -1;  // the GSTIN's number in upper case, -1 for none
  int ymd = -1;    // the value key's date as a number, -1 for none
  int day = 0;     // the day number where hasDay
  bool primary = false, hasDay = false, rangeOk = false;
};
}  // namespace

GstBooksSide gstBooksSide(const std::vector<GstBookRow>& rows) {
  // Each row's GSTIN and number, read once for every pass, with the facts the later passes read of it.
  std::vector<QString> gstins(rows.size());
  std::vector<DocChoice> docs(rows.size());
  std::vector<RowFacts> facts(rows.size());
  BillKeys keys;
  bool barInGstin = false;
  size_t asking = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i + kGstTextsAhead < rows.size()) {
      const GstBookRow& next = rows[i + kGstTextsAhead];
      gstPrefetchText(next.partyGstin);
      gstPrefetchText(next.reference);
      gstPrefetchText(next.voucherNumber);
      gstPrefetchText(next.date);
    }
    const GstBookRow& row = rows[i];
    RowFacts& f = facts[i];
    f.primary = row.primary();
    f.value = row.value;
    gstins[i] = row.partyGstin.trimmed();
    docs[i] = chooseDocNo(row);
    if (gstins[i].isEmpty()) continue;
    barInGstin |= gstins[i].contains(u'|');
    f.gstin = keys.upper(gstins[i]);
    const QString ymd = gstYmd(row.date);
    f.ymd = ymd.isEmpty() ? -1 : ymd.toInt();
    if (const auto day = gstDayNumber(ymd)) f.day = *day, f.hasDay = true;
    try {
      f.whole = gstCheckedWhole(row.value, row.value);
      f.rangeOk = true;
    } catch (const GstAmountRangeError&) {
      // Refused where the row's value key is first made below.
    }
    if (docs[i].docNo.isEmpty()) continue;
    f.numberHash = keys.numberHash(f.gstin, docs[i].docNo);
    asking += !f.primary;
  }
  keys.keyByText(barInGstin);
  // A row's value key; throws as valueKey does for an amount past whole paise.
  const auto valueKey = [&](size_t i, const QString& gstin) {
    const RowFacts& f = facts[i];
    if (keys.byText()) return keys.value(f.gstin, gstin, rows[i]);
    if (!f.rangeOk) gstCheckedWhole(rows[i].value, rows[i].value);
    return BillKey{std::uint64_t(f.gstin), f.whole, f.ymd, 1};
  };
  BillKeySet billKeys;
  // Dated bills by the number of their GSTIN in upper case, each GSTIN's side by side in one list from
  // billsFrom[g] (a list a GSTIN grew in its own place on the heap, read and moved at random).
  std::vector<int> billsFrom(size_t(keys.gstinCount()) + 1, 0);
  const auto datedBill = [&](const RowFacts& f) { return f.primary && f.gstin >= 0 && f.value > 0 && f.hasDay; };
  for (const RowFacts& f : facts)
    if (datedBill(f)) ++billsFrom[size_t(f.gstin) + 1];
  for (size_t g = 1; g < billsFrom.size(); ++g) billsFrom[g] += billsFrom[g - 1];
  std::vector<DatedBill> bills(size_t(billsFrom.back()));
  std::vector<int> billsFill(billsFrom.begin(), billsFrom.end() - 1);
  // Only a keyed row that is not a bill looks a bill's keys up, so only the keys those rows ask for are kept.
  // An amount too large for a key is refused where the rows are read in order below, as before.
  BillKeySet asked(2 * asking);
  HashBits askedNumbers(asking);
  for (size_t i = 0; i < rows.size(); ++i)
    if (!facts[i].primary && !gstins[i].isEmpty() && !docs[i].docNo.isEmpty()) {
      asked.insert(keys.number(facts[i].gstin, gstins[i], docs[i].docNo));
      askedNumbers.set(facts[i].numberHash);
      try {
        asked.insert(valueKey(i, gstins[i]));
      } catch (const GstAmountRangeError&) {
      }
    }
  for (size_t i = 0; i < rows.size(); ++i) {
    const RowFacts& f = facts[i];
    if (!f.primary || f.gstin < 0) continue;
    const QString& gstin = gstins[i];
    const auto& doc = docs[i];
    if (!doc.docNo.isEmpty()) {
      if (asked.empty()) {
        if (!f.rangeOk) gstCheckedWhole(f.value, f.value);  // the value key's own refusal of an amount past whole paise
      } else {
        if (keys.byText() || askedNumbers.mayHold(f.numberHash))
          if (const auto key = keys.knownNumber(f.gstin, gstin, doc.docNo); key && asked.contains(*key)) billKeys.insert(*key);
        if (const BillKey key = valueKey(i, gstin); asked.contains(key)) billKeys.insert(key);
      }
    }
    if (datedBill(f)) bills[size_t(billsFill[size_t(f.gstin)]++)] = {f.day, f.value};
  }
  asked = BillKeySet();
  billsFill = {};
  for (size_t g = 0; g + 1 < billsFrom.size(); ++g)
    if (billsFrom[g + 1] - billsFrom[g] > 1) std::sort(bills.begin() + billsFrom[g], bills.begin() + billsFrom[g + 1]);

  GstBooksSide side;
  // Room for every row at once: an entry is large, and moving the list as it grows writes it several times over.
  side.withSupplierGstin.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    // An entry copies its row: the texts the row holds alone are asked for a few rows ahead.
    if (i + kGstTextsAhead < rows.size()) {
      const GstBookRow& next = rows[i + kGstTextsAhead];
      for (const QString* t : {&next.reference, &next.voucherNumber, &next.voucherGuid}) gstPrefetchTextCopy(*t);
    }
    const auto& row = rows[i];
    const RowFacts& f = facts[i];
    QString gstin = std::move(gstins[i]);
    auto doc = std::move(docs[i]);
    const bool hasKey = !gstin.isEmpty() && !doc.docNo.isEmpty();
    if (!f.primary && hasKey && (billKeys.contains(keys.number(f.gstin, gstin, doc.docNo)) || billKeys.contains(valueKey(i, gstin)))) {
      ++side.journalDupes;
      continue;
    }
    if (!f.primary && !gstin.isEmpty() && row.gst == 0 && row.value > 0 && f.hasDay) {
      bool settles = false;
      const auto end = bills.begin() + billsFrom[size_t(f.gstin) + 1];
      for (auto bill = std::lower_bound(bills.begin() + billsFrom[size_t(f.gstin)], end, DatedBill{f.day - 7, -HUGE_VAL});
           bill != end && bill->first <= f.day + 7; ++bill) {
        if (std::fabs(bill->second - row.value) <= tol(row.value)) {
          settles = true;
          break;
        }
      }
      if (settles) {
        ++side.journalDupes;
        continue;
      }
    }
    if (hasKey && row.value > 0) {
      side.withSupplierGstin.push_back(GstBooksEntry{std::move(doc.docNo), doc.fromRef, std::move(gstin), row});
      continue;
    }
    ++side.noKey;
    if (row.value > 0 && (row.gst > 0 || !row.partyLedgerName.trimmed().isEmpty())) side.noGstin.push_back(row);
  }
  return side;
}

}  // namespace gst_recon
