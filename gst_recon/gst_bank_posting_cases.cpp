// Several suppliers in one bank entry, GST-only postings and payment evidence.
#include "gst_recon/gst_case_family_parts.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <tuple>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>

namespace gst_recon {

namespace {
// A bill's or voucher's GSTIN and amounts, read once for the many selections it enters.
struct CrossRow {
  const Json* row;
  QString gstin;
  double tax, total;  // a voucher's GST and value
};
std::vector<Json> crossRows(const std::vector<const CrossRow*>& from, const std::vector<int>& idx) {
  std::vector<Json> out;
  out.reserve(idx.size());
  for (int i : idx) out.push_back(*from[size_t(i)]->row);
  return out;
}
}  // namespace

namespace {
std::vector<Json> crossSupplierCases(const std::vector<Json>& portalRows, const GstRowView& bookRows) {
  // Vouchers first: a day's bills are read only where it has from one to 18 vouchers.
  std::deque<CrossRow> rows;  // stable addresses
  QHash<QString, std::vector<const CrossRow*>> vouchers;
  for (size_t j = 0; j < bookRows.size(); ++j) {
    case_family::prefetchRowsAhead(bookRows, j);
    const Json& b = bookRows[j];
    const QString type = crBookType(b).trimmed().toLower();
    const double gst = crBookGst(b);
    if (gst > 0 && !crBookDate(b).isEmpty() && case_family::isOneOf(type, {"journal", "payment", "contra"}) && gstIsAccountLedger(crBookParty(b)))
      vouchers[crBookDate(b)].push_back(&rows.emplace_back(CrossRow{&b, {}, gst, crBookValue(b)}));
  }
  // The bills themselves, never copies: a day with more than 12 bills is passed over, however many it has.
  std::vector<QString> dateOrder;
  QHash<QString, std::vector<const CrossRow*>> byDate;
  for (size_t i = 0; i < portalRows.size(); ++i) {
    gstPrefetchObjectsAhead(portalRows, i);
    const Json& r = portalRows[i];
    const QString date = s(r, "portalDate");
    if (date.isEmpty()) continue;
    const auto v = vouchers.constFind(date);
    if (v == vouchers.constEnd() || v->size() > 18) continue;
    if (crIsInformation(r)) continue;
    const double tax = crMoneyAt(r, "portalTax");
    if (tax <= 0) continue;
    auto it = byDate.find(date);
    if (it == byDate.end()) {
      dateOrder.push_back(date);
      it = byDate.insert(date, {});
    }
    if (it->size() <= 12) it->push_back(&rows.emplace_back(CrossRow{&r, s(r, "gstin").trimmed().toUpper(), tax, crEffectivePortalTotal(r)}));
  }
  std::vector<Json> found;
  std::vector<const CrossRow*> B;
  for (const QString& date : dateOrder) {
    const auto& group = byDate[date];
    const auto& V = *vouchers.constFind(date);
    if (group.size() < 2 || group.size() > 12) continue;
    for (int i = 2; i <= std::min<int>(4, int(group.size())); ++i)
      case_family::forEachSelection(int(group.size()), i, [&](const std::vector<int>& idx) {
        QSet<QString> gstins;
        double G = 0, pv = 0;
        for (int k : idx) {
          const CrossRow& r = *group[size_t(k)];
          if (!r.gstin.isEmpty()) gstins.insert(r.gstin);
          G += r.tax;
          pv += r.total;
        }
        if (gstins.size() < 2) return true;
        G = crMoney(G);
        pv = crMoney(pv);
        B.clear();
        for (const CrossRow* v : V)
          if (v->tax <= G + crGstTol(G)) B.push_back(v);
        for (int j = 1; j <= std::min<int>(3, int(B.size())); ++j)
          case_family::forEachSelection(int(B.size()), j, [&](const std::vector<int>& w) {
            double bg = 0, bv = 0;
            for (int k : w) bg += B[size_t(k)]->tax, bv += B[size_t(k)]->total;
            if (std::fabs(crMoney(bg) - G) > crGstTol(G)) return true;
            const double d = crMoney(crMoney(bv) - pv);
            const double window = std::clamp(std::fabs(pv) * 0.03, 25.0, 500.0);
            if (std::fabs(d) > window) return true;
            const qint64 closeness = crRound((1 - std::fabs(d) / window) * 20);
            const qint64 score = std::max<qint64>(closeness, 5) + 40 - 3 * (i + j - 2);
            found.push_back(crCase(crossRows(B, w), QStringLiteral("Needs careful check"), QStringLiteral("Different suppliers combined in Tally"),
                                   crossRows(group, idx), QStringLiteral("Confirm Merge after checking every voucher"), score));
            return true;
          });
        return true;
      });
  }
  return case_family::pruneSubsets(std::move(found), false);
}
}  // namespace

namespace {
// A bill's or voucher's amounts read once for the many selections it enters; its key only when a selection
// gets as far as needing it.
struct PostingRow {
  const Json* row;
  double tax, total;  // a voucher's GST and value
  std::optional<QString> key;
};
const QString& postingPortalKey(PostingRow& r) {
  if (!r.key) r.key = crPortalKey(*r.row);
  return *r.key;
}
const QString& postingBookKey(PostingRow& r) {
  if (!r.key) r.key = crBookKey(*r.row);
  return *r.key;
}
std::vector<Json> postingRows(const std::vector<PostingRow*>& rows) {
  std::vector<Json> out;
  out.reserve(rows.size());
  for (const PostingRow* r : rows) out.push_back(*r->row);
  return out;
}
}  // namespace

namespace {
// An earlier case's two key sets as one text (each set sorted, each key length-prefixed), so a group's
// sets are looked up instead of compared with every earlier case.
QString postingSetsText(const QSet<QString>& portal, const QSet<QString>& book) {
  QString out;
  for (const QSet<QString>* set : {&portal, &book}) {
    QStringList keys(set->begin(), set->end());
    keys.sort();
    for (const QString& k : keys) out += QString::number(k.size()) + u':' + k;
    out += u'|';
  }
  return out;
}

// What ties a bill group's supplier to its voucher group, in points and words; none when a lone bill meets a
// different real Tally party.
struct PostingSupport {
  int points = 0;
  QString reason;
};
std::optional<PostingSupport> postingSupport(const std::vector<PostingRow*>& P, const std::vector<PostingRow*>& V) {
  const Json& first = *P[0]->row;
  const QString supplier = s(first, "supplier"), gstin = s(first, "gstin").trimmed().toUpper();
  const auto anyBook = [&](auto&& pred) { return std::any_of(V.begin(), V.end(), [&](const PostingRow* b) { return pred(*b->row); }); };
  if (!gstin.isEmpty() && anyBook([&](const Json& b) { return crBookGstin(b) == gstin; }))
    return PostingSupport{8, QStringLiteral("supplier GSTIN appears in the Tally voucher group")};
  if (anyBook([&](const Json& b) { return !crBookParty(b).isEmpty() && gstNamesAgree(supplier, crBookParty(b)); }))
    return PostingSupport{5, QStringLiteral("supplier and Tally party names agree")};
  if (anyBook([&](const Json& b) { return gstIsAccountLedger(crBookParty(b)); }))
    return PostingSupport{4, QStringLiteral("Tally party is blank/bank/cash")};
  if (gstIsAccountLedger(supplier)) return PostingSupport{4, QStringLiteral("the portal supplier itself is a bank")};
  if (P.size() == 1) return std::nullopt;  // a different real Tally party gives no identity support
  return PostingSupport{2, QStringLiteral("multiple invoices from the same supplier form one exact GST total")};
}

// The case's reason: the two groups' GST and totals (portal GST, books GST, portal gross, books total), why the
// groups were read together and what ties them.
QString postingReason(const std::vector<PostingRow*>& P, const std::vector<PostingRow*>& V, const QString& why, const QString& support,
                      const std::array<double, 4>& sums) {
  QStringList vl, il;
  for (const PostingRow* b : V) vl << crBookType(*b->row) + u' ' + crBookVno(*b->row);
  for (const PostingRow* r : P) {
    const QString no = s(*r->row, "portalInvoiceNo");
    il << (no.isEmpty() ? QStringLiteral("?") : no);
  }
  const auto [pg, bg, pv, bv] = sums;
  return QStringLiteral("The portal bill group has GST Rs ") + crFixed2(pg) + QStringLiteral(". ") + vl.join(QStringLiteral(", ")) +
         QStringLiteral(" carries exactly the same GST Rs ") + crFixed2(bg) + QStringLiteral("; ") + why + QStringLiteral(". Portal gross is Rs ") +
         crFixed2(pv) + QStringLiteral(", while the Tally voucher group total is Rs ") + crFixed2(bv) +
         QStringLiteral(", so the invoice total does not agree. ") + support +
         QStringLiteral(". This proves a GST posting exists, but it does not prove the full vendor bill or the invoice-to-voucher allocation. Open "
                        "the voucher ledger lines/narration and confirm all invoice numbers before accepting: ") +
         il.join(QStringLiteral(", ")) + u'.';
}

std::vector<Json> gstOnlyPostingCases(const std::vector<Json>& portalRows, const GstCaseList& earlierCases,
                                      const GstRowView& bookRows) {
  // Vouchers first: a bill group is read only where its day or month has from one to 18 of them, so bills on
  // other dates are passed over before anything else of theirs is read.
  std::deque<PostingRow> books, bills;  // stable addresses
  QHash<QString, std::vector<PostingRow*>> bookDays, bookMonths;
  for (size_t j = 0; j < bookRows.size(); ++j) {
    case_family::prefetchRowsAhead(bookRows, j);
    const Json& b = bookRows[j];
    const QString type = crBookType(b).trimmed().toLower(), date = crBookDate(b);
    const double gst = crBookGst(b);
    if (!(gst > 0) || date.isEmpty() || !case_family::isOneOf(type, {"journal", "payment", "contra"})) continue;
    PostingRow& f = books.emplace_back(PostingRow{&b, gst, crBookValue(b), std::nullopt});
    bookDays[date].push_back(&f);
    bookMonths[date.size() >= 7 ? date.left(7) : date].push_back(&f);
  }
  const auto readable = [](const QHash<QString, std::vector<PostingRow*>>& by, const QString& key) -> const std::vector<PostingRow*>* {
    const auto it = by.constFind(key);
    return it == by.constEnd() || it->size() > 18 ? nullptr : &*it;
  };
  struct DateReads {
    const std::vector<PostingRow*>* day;
    const std::vector<PostingRow*>* month;
  };
  QHash<QString, DateReads> dateReads;  // by the bill's date as written
  auto ordered = [](auto& keys, auto& map, const QString& key, PostingRow* row) {
    auto it = map.find(key);
    if (it == map.end()) {
      keys.push_back(key);
      it = map.insert(key, {});
    }
    it->push_back(row);
  };
  std::vector<QString> dayKeys, monthKeys;
  QHash<QString, std::vector<PostingRow*>> dayGroups, monthGroups;
  for (size_t i = 0; i < portalRows.size(); ++i) {
    gstPrefetchObjectsAhead(portalRows, i);
    const Json& r = portalRows[i];
    const QString date = s(r, "portalDate");
    auto reads = dateReads.constFind(date);
    if (reads == dateReads.constEnd()) {
      // A group's vouchers are looked up by its key's text before the first '|'.
      DateReads x{nullptr, nullptr};
      if (!date.isEmpty()) x.day = readable(bookDays, date.section(u'|', 0, 0));
      if (date.size() >= 7) x.month = readable(bookMonths, date.left(7).section(u'|', 0, 0));
      reads = dateReads.insert(date, x);
    }
    if (!reads->day && !reads->month) continue;
    if (crIsInformation(r)) continue;
    const double tax = crMoneyAt(r, "portalTax");
    if (tax <= 0) continue;
    const QString gstin = s(r, "gstin").trimmed().toUpper();
    if (gstin.isEmpty()) continue;
    PostingRow* f = &bills.emplace_back(PostingRow{&r, tax, crEffectivePortalTotal(r), std::nullopt});
    if (reads->day) ordered(dayKeys, dayGroups, date + u'|' + gstin, f);
    if (reads->month) ordered(monthKeys, monthGroups, date.left(7) + u'|' + gstin, f);
  }
  const auto setsText = &postingSetsText;
  // Made when a group first reaches the look-up.
  std::optional<QSet<QString>> earlier;
  std::vector<Json> found;
  auto consider = [&](const std::vector<PostingRow*>& P, const std::vector<PostingRow*>& V, const QString& why, int points) {
    double pgs = 0, bgs = 0, pvs = 0, bvs = 0;
    for (const PostingRow* r : P) pgs += r->tax, pvs += r->total;
    for (const PostingRow* b : V) bgs += b->tax, bvs += b->total;
    const double pg = crMoney(pgs), bg = crMoney(bgs), pv = crMoney(pvs), bv = crMoney(bvs);
    if (!crCloseTol(crGstTol, bg, pg) || crCloseTol(crValueTol, bv, pv)) return;
    QSet<QString> pk, bk;
    for (PostingRow* r : P) pk.insert(postingPortalKey(*r));
    for (PostingRow* b : V) bk.insert(postingBookKey(*b));
    if (!earlier) {
      earlier.emplace();
      earlierCases([&](const Json& c) { earlier->insert(setsText(case_family::keySet(c, "portalKeys"), case_family::keySet(c, "bookKeys"))); });
    }
    if (earlier->contains(setsText(pk, bk))) return;
    const std::optional<PostingSupport> support = postingSupport(P, V);
    if (!support) return;
    const int sp = support->points;
    const QString& sr = support->reason;
    const int extra = std::max(0, int(P.size() + V.size()) - 2);
    const int score = points + 30 + sp - 3 * extra;
    Json c = crCase(postingRows(V), QStringLiteral("Needs careful check"), QStringLiteral("GST booked separately / monthly bank entry"),
                    postingRows(P), QStringLiteral("Confirm GST booking after checking ledger lines"), score);
    c["reason"] = json::fromQString(postingReason(P, V, why, sr, {pg, bg, pv, bv}));
    found.push_back(std::move(c));
  };
  const auto pick = [](const std::vector<PostingRow*>& from, const std::vector<int>& idx, std::vector<PostingRow*>& into) {
    into.clear();
    for (int i : idx) into.push_back(from[size_t(i)]);
  };
  const QString sameDate = QStringLiteral("every row is on the same date");
  const QString wholeMonth = QStringLiteral("this is the complete unresolved supplier-month group");
  std::vector<PostingRow*> P, B, W;
  for (const QString& key : dayKeys) {
    const auto& group = dayGroups[key];
    const std::vector<PostingRow*>* D = readable(bookDays, key.section(u'|', 0, 0));
    if (!D || D->empty() || group.size() > 12) continue;
    for (int k = 1; k <= std::min<int>(4, int(group.size())); ++k)
      case_family::forEachSelection(int(group.size()), k, [&](const std::vector<int>& idx) {
        pick(group, idx, P);
        double g = 0;
        for (const PostingRow* r : P) g += r->tax;
        const double G = crMoney(g);
        B.clear();
        for (PostingRow* b : *D)
          if (b->tax <= G + crGstTol(G)) B.push_back(b);
        for (int m = 1; m <= std::min<int>(3, int(B.size())); ++m)
          case_family::forEachSelection(int(B.size()), m, [&](const std::vector<int>& w) {
            pick(B, w, W);
            consider(P, W, sameDate, 10);
            return true;
          });
        return true;
      });
  }
  for (const QString& key : monthKeys) {
    const std::vector<PostingRow*>* M = readable(bookMonths, key.section(u'|', 0, 0));
    const auto& group = monthGroups[key];
    if (!M || M->empty() || group.size() > 12) continue;
    double g = 0;
    for (const PostingRow* r : group) g += r->tax;
    const double G = crMoney(g);
    B.clear();
    for (PostingRow* b : *M)
      if (b->tax <= G + crGstTol(G)) B.push_back(b);
    for (int m = 1; m <= std::min<int>(3, int(B.size())); ++m)
      case_family::forEachSelection(int(B.size()), m, [&](const std::vector<int>& w) {
        pick(B, w, W);
        consider(group, W, wholeMonth, 6);
        return true;
      });
  }
  return case_family::pruneSubsets(std::move(found), true);
}
}  // namespace

namespace {
std::vector<Json> paymentEvidenceCases(const std::vector<Json>& portalRows, const QSet<QString>& singleVoucherKeys,
                                       const GstRowView& bookRows) {
  struct BookFacts {
    size_t j;
    double gst, value;
    QString date;
    qint64 day;
  };
  std::vector<BookFacts> books;  // only payment, journal and contra vouchers can be payment evidence
  for (size_t j = 0; j < bookRows.size(); ++j) {
    case_family::prefetchRowsAhead(bookRows, j);
    if (case_family::isOneOf(crBookType(bookRows[j]).toLower(), {"payment", "journal", "contra"})) {
      const QString d = crBookDate(bookRows[j]);
      books.push_back({j, crBookGst(bookRows[j]), crBookValue(bookRows[j]), d, day(d)});
    }
  }
  std::vector<Json> out;
  // Vouchers by value, so a bill reads only those near its total (a NaN value passes the closeness test, so
  // those are always read).
  std::vector<std::pair<double, size_t>> byValue;
  std::vector<size_t> unordered, reads;
  for (size_t k = 0; k < books.size(); ++k)
    if (std::isnan(books[k].value))
      unordered.push_back(k);
    else
      byValue.emplace_back(books[k].value, k);
  std::sort(byValue.begin(), byValue.end());
  std::vector<std::pair<const BookFacts*, qint64>> near;  // vouchers passing the money and date tests, with their gap
  // A name's parts read once for every bill and voucher that bears it, a supplier's and a party's alike: the
  // more vouchers a year holds, the more bills have one near their total, nearly all of another supplier's.
  GstTextIds nameIds;
  std::vector<std::optional<CrNameParts>> nameParts;
  auto partsId = [&](const QString& name) {
    const size_t id = size_t(nameIds.id(name));
    if (id >= nameParts.size()) nameParts.resize(id + 1);
    if (!nameParts[id]) nameParts[id] = CrNameParts::of(name);
    return id;
  };
  // A voucher's side of the identity reading, read the first time a bill scores it and kept for the others;
  // its reference only once a bill it is near could be its supplier's, which few are.
  struct VoucherSide {
    QString gstin, pan;
    size_t party;         // its name's parts, in nameParts
    bool accountLedger;   // the party's parts say so: a blank or account ledger compares with no name
    std::optional<CrDocNo> ref;
  };
  std::vector<std::optional<VoucherSide>> voucherSides(books.size());
  auto voucherSide = [&](const BookFacts& f) -> VoucherSide& {
    std::optional<VoucherSide>& v = voucherSides[size_t(&f - books.data())];
    if (!v) {
      const Json& book = bookRows[f.j];
      const QString gstin = crBookGstin(book);
      const size_t party = partsId(crBookParty(book));
      v = VoucherSide{gstin, crPan(gstin), party, nameParts[party]->noParty, std::nullopt};
    }
    return *v;
  };
  for (size_t i = 0; i < portalRows.size(); ++i) {
    gstPrefetchObjectsAhead(portalRows, i);
    const Json& row = portalRows[i];
    const double total = crEffectivePortalTotal(row);
    near.clear();
    reads = unordered;
    if (std::isfinite(total)) {
      const double w = crValueTol(total) + 1e-6 * (1 + std::fabs(total));  // a little wide; the exact test follows
      for (auto it = std::lower_bound(byValue.begin(), byValue.end(), std::make_pair(total - w, size_t(0)));
           it != byValue.end() && it->first <= total + w; ++it)
        reads.push_back(it->second);
    } else {
      for (const auto& [v, k] : byValue) reads.push_back(k);
    }
    // Most bills have no voucher of their total: their tax and date are never read.
    if (reads.empty()) continue;
    const double tax = crMoneyAt(row, "portalTax");
    const QString pd = s(row, "portalDate");
    const qint64 pday = day(pd);
    std::sort(reads.begin(), reads.end());
    for (size_t k : reads) {
      const BookFacts& f = books[k];
      if (f.gst > crGstTol(tax)) continue;
      // Both amounts are already whole paise, so the closeness test needs no second rounding.
      if (std::fabs(f.value - total) > crValueTol(total)) continue;
      const qint64 gap = pday == 0 || f.day == 0 ? 9999 : std::llabs(pday - f.day);
      if (gap >= 121) continue;
      near.emplace_back(&f, gap);
    }
    if (near.empty()) continue;
    // The bill's side of the identity and document readings, read once for all of its vouchers; its number only
    // once a voucher is plausibly its supplier's.
    const QString G = s(row, "gstin").trimmed().toUpper(), panG = crPan(G);
    const size_t supplier = partsId(s(row, "supplier"));
    std::optional<CrDocNo> number;
    struct Cand {
      const Json* book;
      qint64 gap;
      size_t order;
      qint64 score;
    };
    std::vector<Cand> cands;
    for (const auto& [fp, gap] : near) {
      const BookFacts& f = *fp;
      const Json& book = bookRows[f.j];
      const QString& bd = f.date;
      const size_t j = f.j;
      VoucherSide& v = voucherSide(f);
      // As crIdentityPoints and crDocPoints read the pair, from the sides read once.
      const GstIdentityPoints id =
          crIdentityPointsOf(G, panG, v.gstin, v.pan, crNameSimilarity(*nameParts[supplier], *nameParts[v.party]), v.accountLedger);
      if (!id.plausible) continue;
      if (!number) number = CrDocNo::read(s(row, "portalInvoiceNo"));
      if (!v.ref) v.ref = CrDocNo::read(crBookRef(book));
      const auto docSim = crDocSimilarity(*number, *v.ref);
      const int doc = docSim ? int(crRound(*docSim * 15)) : 0;
      if (v.accountLedger && id.identity == 0 && doc == 0) continue;
      const int datePts = gap == 0                                                      ? 10
                          : gap <= 3                                                    ? 8
                          : (!pd.isEmpty() && !bd.isEmpty() && crSameMonth(pd, bd))     ? 6
                          : gap <= 15                                                   ? 5
                          : gap <= 45                                                   ? 3
                                                                                        : 0;
      cands.push_back({&book, gap, j, id.identity + id.name + doc + datePts + 25});
    }
    // Whether the bill is information, and its key, are read only when some voucher could be its evidence: on a
    // larger year more bills meet a voucher near their total, few of them their own supplier's.
    if (cands.empty() || crIsInformation(row) || singleVoucherKeys.contains(crPortalKey(row))) continue;
    std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) {
      if (a.score != b.score) return a.score > b.score;
      if (a.gap != b.gap) return a.gap < b.gap;
      return a.order < b.order;
    });
    // Written from the sides as crCaseAt writes a one-bill, one-voucher case.
    static const CrCaseKind kind(QStringLiteral("Payment evidence only - not a purchase match"),
                                 QStringLiteral("Keep Pending until purchase/GST voucher is found"));
    std::optional<CrCasePortalSide> bill;
    for (size_t k = 0; k < cands.size() && k < 2; ++k) {
      if (!bill) bill = CrCasePortalSide::of(row);
      const CrCaseBookSide book = CrCaseBookSide::of(*cands[k].book);
      out.push_back(crPairCase(book, "Needs careful check", kind, *bill, cands[k].score, crPairCaseId(book, kind, *bill)));
    }
  }
  return out;
}
}  // namespace

std::vector<Json> gstCrossSupplierCases(const std::vector<Json>& portalRows, const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  return crossSupplierCases(portalRows, GstRowView(refs));
}
std::vector<Json> gstCrossSupplierCasesAt(const std::vector<Json>& portalRows,
                                          const std::vector<const Json*>& bookRows) {
  return crossSupplierCases(portalRows, GstRowView(bookRows));
}

std::vector<Json> gstGstOnlyPostingCases(const std::vector<Json>& portalRows, const std::vector<Json>& earlierCases,
                                         const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  const GstCaseList earlier = [&](const std::function<void(const Json&)>& fn) {
    for (const Json& c : earlierCases) fn(c);
  };
  return gstOnlyPostingCases(portalRows, earlier, GstRowView(refs));
}
std::vector<Json> gstGstOnlyPostingCasesAt(const std::vector<Json>& portalRows, const GstCaseList& earlierCases,
                                           const std::vector<const Json*>& bookRows) {
  return gstOnlyPostingCases(portalRows, earlierCases, GstRowView(bookRows));
}

std::vector<Json> gstPaymentEvidenceCases(const std::vector<Json>& portalRows, const QSet<QString>& singleVoucherKeys,
                                          const std::vector<Json>& bookRows) {
  const auto refs = gstRowRefs(bookRows);
  return paymentEvidenceCases(portalRows, singleVoucherKeys, GstRowView(refs));
}
std::vector<Json> gstPaymentEvidenceCasesAt(const std::vector<Json>& portalRows, const QSet<QString>& singleVoucherKeys,
                                            const std::vector<const Json*>& bookRows) {
  return paymentEvidenceCases(portalRows, singleVoucherKeys, GstRowView(bookRows));
}

}  // namespace gst_recon
