#include "gst_recon/gst_join.h"

#include "gst_recon/gst_books_universe.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_no_gstin_pairing.h"
#include "gst_recon/gst_recon_error.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <chrono>
#include <cmath>

namespace gst_recon {

namespace {
// gstYmd of texts met again and again: a document's date is usually one text shared by every document of
// its day.
class YmdCache {
 public:
  QString of(const QString& raw) { return texts_.of(raw, [](const QString& t) { return gstYmd(t); }); }

 private:
  GstByStorage<QString> texts_{13};
};

std::vector<GstMatchCandidate> portalCandidates(const std::vector<GstDocPtr>& docs, YmdCache& ymd) {
  std::vector<GstMatchCandidate> out;
  out.reserve(docs.size());
  for (size_t i = 0; i < docs.size(); ++i) {
    if (i + 2 * kGstTextsAhead < docs.size()) docs[i + 2 * kGstTextsAhead]->prefetch();
    if (i + kGstTextsAhead < docs.size()) docs[i + kGstTextsAhead]->prefetchTexts();
    const GstDoc& d = *docs[i];
    const QString* kept = d.keptDocNo();
    out.push_back({ymd.of(d.docDate()), kept ? gstTextView(*kept) : d.docNo(), true, d.supplierGstin(), d.supplierName(),
                   true, d.totalTax(), gstPortalDocValue(d)});
  }
  return out;
}

QString upToT(const QString& date) {
  const qsizetype t = date.indexOf(u'T');
  return t < 0 ? date : date.left(t);
}

// The portal's fields of a row that has a document.
void fillPortal(GstBvpRow::Init& in, const GstDoc& doc) {
  in.portalTaxable = doc.taxableValue();
  in.portalTax = doc.totalTax();
  in.portalValue = gstPortalDocValue(doc);
  in.amended = doc.isAmendment();
  in.portalInvoiceNo = doc.docNo();
  in.portalDate = doc.docDate();
  in.portalSupplier = doc.supplierName();
  in.portalGstin = doc.supplierGstin();
  in.portalInterState = doc.igst() > 0;
  in.supplierFiled3B = doc.supplierFiledGstr3B();
  in.reverseCharge = doc.reverseCharge();
  in.itcAvailable = doc.itcAvailable();
  in.itcNotAvailableReason = doc.itcNotAvailableReason();
  in.supplierCancelledOn = doc.supplierCancelledOn();
  in.invoicedAfterCancellation = doc.invoicedAfterCancellation();
}

void fillVoucher(GstBvpRow::Init& in, const GstBookRow& v) {
  in.booksValue = v.value;
  in.booksGst = v.gst;
  in.journalEntry = !v.primary();
  in.voucherType = v.voucherType;
  in.voucherNumber = v.voucherNumber;
  in.narration = v.narration;
  in.voucherGuid = v.voucherGuid;
  // The books' own date form (cut at a time part), not yyyymmdd: the server keeps it raw and keys on it.
  in.date = upToT(v.date);
}

// A paired document's supplier GSTIN in upper case, its value to the rupee and its day: where a second
// filing of a paired bill shows. Kept as two unsigned words ordered as (GSTIN, rupees, day) are, so the
// year's list sorts and is searched by plain comparisons.
struct PairedDay {
  std::uint64_t high = 0, low = 0;
  PairedDay(int gstin, qint64 whole, int day)
      : high(std::uint64_t(std::uint32_t(gstin) ^ 0x80000000u) << 32 | (std::uint64_t(whole) ^ (std::uint64_t(1) << 63)) >> 32),
        low((std::uint64_t(whole) ^ (std::uint64_t(1) << 63)) << 32 | (std::uint32_t(day) ^ 0x80000000u)) {}
  // The same GSTIN and rupees as o.
  bool sameBill(const PairedDay& o) const { return high == o.high && low >> 32 == o.low >> 32; }
  int day() const { return int(std::uint32_t(low) ^ 0x80000000u); }
  bool operator<(const PairedDay& o) const { return high != o.high ? high < o.high : low < o.low; }
  std::uint64_t billHash() const { return (high * 0x9E3779B97F4A7C15ull) ^ ((low >> 32) * 0xC2B2AE3D27D4EB4Full); }
};

// The sorted paired days, each bill's run found by one look-up in an open table: a search of the whole
// sorted list read a dozen places of a list that outgrows the cache on a large year.
class PairedDays {
 public:
  explicit PairedDays(std::vector<PairedDay> days) : days_(std::move(days)) {
    std::sort(days_.begin(), days_.end());
    size_t runs = 0;
    for (size_t i = 0; i < days_.size(); ++i) runs += i == 0 || !days_[i].sameBill(days_[i - 1]);
    int bits = 4;
    while ((size_t(1) << bits) < 2 * runs) ++bits;
    shift_ = 64 - bits;
    slots_.assign(size_t(1) << bits, 0);
    for (size_t i = 0; i < days_.size(); ++i) {
      if (i > 0 && days_[i].sameBill(days_[i - 1])) continue;
      size_t at = size_t(days_[i].billHash() >> shift_);
      while (slots_[at]) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = std::uint32_t(i + 1);
    }
  }
  // Whether a paired document of from's GSTIN and rupees lies on from's day or up to `after` days later.
  bool any(const PairedDay& from, int after) const {
    for (size_t at = size_t(from.billHash() >> shift_);; at = (at + 1) & (slots_.size() - 1)) {
      const std::uint32_t slot = slots_[at];
      if (!slot) return false;
      if (!days_[slot - 1].sameBill(from)) continue;
      // Galloping from the run's start: a bill filed thousands of times is not walked day by day.
      size_t lo = slot - 1;
      if (!(days_[lo] < from)) return days_[lo].day() <= from.day() + after;
      size_t hi = lo + 1;
      for (size_t step = 1; hi < days_.size() && days_[hi] < from; step *= 2) lo = hi, hi = lo + step;
      hi = std::min(hi, days_.size());
      const auto it = std::lower_bound(days_.begin() + std::ptrdiff_t(lo + 1), days_.begin() + std::ptrdiff_t(hi), from);
      if (it == days_.end()) return false;
      return it->sameBill(from) && it->day() <= from.day() + after;
    }
  }

 private:
  std::vector<PairedDay> days_;
  std::vector<std::uint32_t> slots_;
  int shift_ = 60;
};

// Numbers for GSTINs in upper case (as written, not trimmed). Most are the matcher's numbers for the trimmed
// text, which trimming did not change; the few it did are numbered here, past the matcher's, by their own text.
class UpperGstins {
 public:
  UpperGstins(const GstMatchKeys& keys, const std::vector<GstMatchCandidate>& portal) : keys_(keys), portal_(portal) {}
  int of(size_t p) {
    if (const int id = keys_.portalUpperGstin[p]; id >= 0) return id;
    const QString up = portal_[p].gstin.toUpper();
    const auto it = ids_.constFind(up);
    if (it != ids_.constEnd()) return *it;
    const int id = keys_.gstinCount + int(ids_.size());
    ids_.insert(up, id);
    return id;
  }

 private:
  const GstMatchKeys& keys_;
  const std::vector<GstMatchCandidate>& portal_;
  QHash<QString, int> ids_;
};
}  // namespace

bool gstTaxDisagrees(bool reverseCharge, double booksGst, double cess, double portalTax) {
  if (booksGst <= 0 || portalTax <= 0) return false;
  if (reverseCharge) return false;
  if (std::fabs(booksGst - portalTax) <= 2) return false;
  if (cess > 0 && std::fabs(booksGst - (portalTax - cess)) <= 2) return false;
  const double ratio = booksGst / portalTax;
  return ratio >= 0.5 && ratio <= 2;
}

namespace {
// The keyed entries as the matcher reads them: read only while the join runs, over numbers the entries keep
// (views, not copies).
std::vector<GstMatchCandidate> joinBookCandidates(const std::vector<GstBooksEntry>& withSupplierGstin, YmdCache& ymdOf) {
  std::vector<GstMatchCandidate> books;
  books.reserve(withSupplierGstin.size());
  for (size_t i = 0; i < withSupplierGstin.size(); ++i) {
    if (i + kGstTextsAhead < withSupplierGstin.size()) {
      const auto& next = withSupplierGstin[i + kGstTextsAhead];
      gstPrefetchText(next.docNo);
      gstPrefetchText(next.gstin);
      gstPrefetchText(next.v.date);
    }
    const auto& e = withSupplierGstin[i];
    books.push_back({ymdOf.of(e.v.date), gstTextView(e.docNo), e.fromRef, e.gstin, e.v.partyLedgerName, e.v.primary(),
                     e.v.gst, e.v.value});
  }
  return books;
}

// Whether each entry shares its GSTIN and number with another: each key's first entry in one open table, sized
// at once and its slots asked for ahead (a sort of the year's keys read them a dozen times).
std::vector<char> joinSharedKeys(const std::vector<std::uint64_t>& docKey, size_t entries) {
  std::vector<char> sharedKey(entries, 0);
  GstKeySlots firstOf(docKey.size());
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < docKey.size(); ++i) {
    if (i + kAhead < docKey.size()) firstOf.prefetch(docKey[i + kAhead]);
    GstKeySlots::Slot& s = firstOf.slot(docKey[i]);
    if (s.value < 0) {
      s = {docKey[i], int(i)};
    } else {
      sharedKey[i] = 1;
      sharedKey[size_t(s.value)] = 1;
    }
  }
  return sharedKey;
}

// A pair made without a GSTIN: matched whatever the values or taxes, because the server files them so and the
// phone shows the server's rows.
GstBvpRow::Init joinNoGstinRow(const GstBookRow& v, const GstDoc& doc) {
  GstBvpRow::Init in;
  in.bucket = GstBucket::matched;
  in.gstin = doc.supplierGstin();
  in.invoiceNo = doc.docNo();
  in.supplier = v.partyLedgerName.trimmed();
  if (in.supplier.isEmpty()) in.supplier = doc.supplierName();
  fillVoucher(in, v);
  fillPortal(in, doc);
  in.matchKind = MatchKind::valueSameDay;
  in.noGstinInBooks = true;
  return in;
}
}  // namespace

GstJoinResult gstJoinBooksAndPortal(const QString& fyStart, int count, const GstExplainCallback& explain,
                                    const std::vector<GstBookRow>& noGstin, const std::vector<GstDocPtr>& portalDocs,
                                    const std::vector<GstBooksEntry>& withSupplierGstin) {
  GstJoinResult result;
  auto t0 = std::chrono::steady_clock::now();
  auto lap = [&](const char* name) {
    const auto now = std::chrono::steady_clock::now();
    result.tierStats.millis.emplace_back(QString::fromLatin1(name),
                                         std::chrono::duration<double, std::milli>(now - t0).count());
    t0 = now;
  };
  YmdCache ymdOf;
  std::vector<GstMatchCandidate> books = joinBookCandidates(withSupplierGstin, ymdOf);
  const auto portal = portalCandidates(portalDocs, ymdOf);
  lap("candidates");
  GstMatchKeys keys;
  result.pairs = pairBooksWithPortal(books, portal, &result.tierStats, &keys);
  books = {};
  t0 = std::chrono::steady_clock::now();
  // Each entry's document and how it paired, by entry: the rows below are made in entry order, and reaching a
  // document through its pair (in tier order) read two places far apart for every entry.
  constexpr size_t kSlotAhead = 32, kDocAhead = 16, kTextsAhead = 8;
  std::vector<const GstDoc*> docOf(withSupplierGstin.size(), nullptr);
  std::vector<MatchKind> kindOf(withSupplierGstin.size(), MatchKind::exact);
  result.pairedPortal.reserve(qsizetype(result.pairs.size()));
  for (size_t i = 0; i < result.pairs.size(); ++i) {
    if (i + kSlotAhead < result.pairs.size()) __builtin_prefetch(&portalDocs[size_t(result.pairs[i + kSlotAhead].portalIndex)]);
    const GstMatchPair& pr = result.pairs[i];
    docOf[size_t(pr.booksIndex)] = portalDocs[size_t(pr.portalIndex)].get();
    kindOf[size_t(pr.booksIndex)] = pr.kind;
    result.pairedPortal.insert(pr.portalIndex);
  }

  std::vector<GstNoGstinBooksRow> noGstinRows;
  noGstinRows.reserve(noGstin.size());
  for (const auto& r : noGstin) noGstinRows.push_back({ymdOf.of(r.date), r.partyLedgerName, r.reference, r.value});
  for (const auto& pr : pairNoGstinWithPortal(result.pairedPortal, noGstinRows, portal, keys)) {
    result.noGstinPairs.emplace_back(pr.booksIndex, pr.portalIndex);
    result.pairedPortal.insert(pr.portalIndex);
  }

  noGstinRows = {};
  keys.texts = {};
  keys.portalNormDoc = {};

  lap("noGstin");
  // An entry is a duplicate when another entry has the same GSTIN and number.
  const std::vector<char> sharedKey = joinSharedKeys(keys.booksDocKey, withSupplierGstin.size());
  keys.booksDocKey = {};
  // How many vouchers the books hold under each GSTIN: a bill missing from the books reads differently when
  // the supplier is otherwise booked.
  std::vector<qint64> vouchersByGstin(size_t(keys.gstinCount), 0);
  for (int g : keys.booksGstin)
    if (g >= 0) ++vouchersByGstin[size_t(g)];
  auto vouchersOf = [&](int g) { return g >= 0 ? vouchersByGstin[size_t(g)] : qint64(0); };
  result.rows.reserve(withSupplierGstin.size() + result.noGstinPairs.size() + size_t(std::max(count, 0)));

  // Keyed entries, in entry order. Their documents lie far apart on a large year: each is asked for some
  // entries ahead, its texts a few entries ahead.
  for (size_t i = 0; i < withSupplierGstin.size(); ++i) {
    if (i + kDocAhead < docOf.size() && docOf[i + kDocAhead]) docOf[i + kDocAhead]->prefetch();
    if (i + kTextsAhead < docOf.size() && docOf[i + kTextsAhead]) docOf[i + kTextsAhead]->prefetchTexts();
    if (i + kTextsAhead < withSupplierGstin.size()) {
      const GstBooksEntry& next = withSupplierGstin[i + kTextsAhead];
      for (const QString* t : {&next.docNo, &next.gstin, &next.v.voucherNumber, &next.v.voucherGuid, &next.v.narration})
        gstPrefetchText(*t);
    }
    const auto& e = withSupplierGstin[i];
    GstBvpRow::Init in;
    in.gstin = e.gstin;
    in.invoiceNo = e.docNo;
    in.supplier = e.v.partyLedgerName.trimmed();
    fillVoucher(in, e.v);
    in.duplicate = sharedKey[i] != 0;
    if (!docOf[i]) {
      in.bucket = GstBucket::missingInPortal;
      in.gstClaimed = e.v.gst != 0;
    } else {
      const GstDoc& doc = *docOf[i];
      fillPortal(in, doc);
      in.matchKind = kindOf[i];
      const double difference = std::fabs(e.v.value - gstPortalDocValue(doc));
      const bool differs = !(difference <= 1) ||
                           gstTaxDisagrees(doc.reverseCharge(), e.v.gst, doc.cess(), doc.totalTax());
      in.bucket = differs ? GstBucket::amountDiffers : GstBucket::matched;
      if (in.supplier.isEmpty()) in.supplier = doc.supplierName();
    }
    result.rows.emplace_back(std::move(in)).supplierVouchersInBooks = vouchersOf(keys.booksGstin[i]);
  }

  for (const auto& [bi, pi] : result.noGstinPairs)
    result.rows.emplace_back(joinNoGstinRow(noGstin[size_t(bi)], *portalDocs[size_t(pi)])).supplierVouchersInBooks =
        vouchersOf(keys.portalGstin[size_t(pi)]);

  // Unclaimed documents of the year; second filings are looked for among the documents the matcher paired.
  // The candidates already hold each document's yyyymmdd date, GSTIN and value.
  UpperGstins upper(keys, portal);
  std::vector<PairedDay> pairedDays;
  pairedDays.reserve(result.pairs.size());
  // The paired candidates in portal order, each once: the lookups below ask only whether some paired document
  // of the GSTIN and rupee value lies within the week, which a document paired twice answers the same.
  std::vector<char> matcherPaired(portal.size(), 0);
  for (const GstMatchPair& pr : result.pairs) matcherPaired[size_t(pr.portalIndex)] = 1;
  for (size_t p = 0; p < portal.size(); ++p) {
    const GstMatchCandidate& c = portal[p];
    if (!matcherPaired[p] || c.date.isEmpty()) continue;
    pairedDays.emplace_back(upper.of(p), gstCheckedWhole(c.value, c.value), gstDayNumber(c.date).value_or(0));
  }
  const PairedDays pairedDaysOf(std::move(pairedDays));
  std::vector<char> paired(portalDocs.size(), 0);
  for (int p : result.pairedPortal)
    if (p >= 0 && size_t(p) < paired.size()) paired[size_t(p)] = 1;
  const int unclaimedEnd = std::min(count, int(portalDocs.size()));
  for (int p = 0; p < unclaimedEnd; ++p) {
    if (p + int(kDocAhead) < unclaimedEnd) portalDocs[size_t(p) + kDocAhead]->prefetch();
    if (p + int(kTextsAhead) < unclaimedEnd) portalDocs[size_t(p) + kTextsAhead]->prefetchTexts();
    if (paired[size_t(p)]) continue;
    const GstDoc& doc = *portalDocs[size_t(p)];
    const QString& ymd = portal[size_t(p)].date;
    const double value = portal[size_t(p)].value;
    GstBvpRow::Init in;
    in.bucket = GstBucket::missingInBooks;
    in.gstin = doc.supplierGstin();
    in.supplier = doc.supplierName();
    in.invoiceNo = doc.docNo();
    in.date = ymd.isEmpty() ? doc.docDate() : ymd;
    fillPortal(in, doc);
    in.negligible = value <= 10;
    in.prevYear = !ymd.isEmpty() && ymd < fyStart;
    if (const auto day = gstDayNumber(ymd); day && value > 10) {
      in.dupFiling = pairedDaysOf.any({upper.of(size_t(p)), gstCheckedWhole(value, value), *day - 7}, 14);
    }
    // Positions rise, so each goes in at the end.
    result.missingByPortal.insert(result.missingByPortal.cend(), p, int(result.rows.size()));
    result.rows.emplace_back(std::move(in)).supplierVouchersInBooks = vouchersOf(keys.portalGstin[size_t(p)]);
  }

  lap("rows");
  if (explain) result.explained = explain(result.rows);
  return result;
}

}  // namespace gst_recon
