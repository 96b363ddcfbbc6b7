#include "gst_recon/gst_decision_surface.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_correction_rows.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_recon_error.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string_view>
#include <tuple>

namespace gst_recon {

namespace {
double away2(double x) { return double(paise(x)) / 100.0; }

// The kinds in the order cases are shown; any other kind comes last.
constexpr std::array<std::string_view, 8> rankedKinds{"Possible duplicate portal filing",
                                                      "Supplier amendment / withdrawn bill",
                                                      "Single Tally voucher candidate",
                                                      "One portal bill -> multiple Tally vouchers",
                                                      "Multiple portal bills -> one Tally voucher",
                                                      "Different suppliers combined in Tally",
                                                      "GST booked separately / monthly bank entry",
                                                      "Payment evidence only - not a purchase match"};
int kindRank(const QString& kind) {
  for (size_t i = 0; i < rankedKinds.size(); ++i)
    if (kind == QLatin1String(rankedKinds[i].data(), qsizetype(rankedKinds[i].size()))) return int(i);
  return 99;
}

// A case row the families built must carry its key lists and an integer score; anything else is a fault
// of the engine, reported as one rather than read as an empty case.
const Json& keyList(const Json& c, const char* key) {
  auto it = c.find(key);
  if (it == c.end() || !it->is_array())
    throw GstReconInternalError(QStringLiteral("a case row has no list under \"%1\" — the case families and the surface have come apart")
                                    .arg(QLatin1String(key)));
  for (const Json& k : *it)
    if (!k.is_string())
      throw GstReconInternalError(QStringLiteral("a case row's \"%1\" holds a key that is not text").arg(QLatin1String(key)));
  return *it;
}
qint64 scoreOf(const Json& c) {
  auto it = c.find("score");
  if (it == c.end() || !it->is_number_integer())
    throw GstReconInternalError(QStringLiteral("a case row has no whole-number \"score\" — the case families and the surface have come apart"));
  return it->get<qint64>();
}

}  // namespace

std::vector<const Json*> gstRowRefs(const std::vector<Json>& rows) {
  std::vector<const Json*> out;
  out.reserve(rows.size());
  for (const Json& r : rows) out.push_back(&r);
  return out;
}

std::vector<Json> gstBooksNoteVoucherRows(const std::vector<GstBookRow>& rows) {
  std::vector<Json> out;
  out.reserve(rows.size());
  for (const GstBookRow& r : rows) {
    Json m = gstObject(8);
    gstAppend(m, "type", json::fromQString(r.voucherType));
    gstAppend(m, "vno", json::fromQString(r.voucherNumber));
    gstAppend(m, "ref", json::fromQString(r.reference));
    gstAppend(m, "date", json::fromQString(r.date));
    gstAppend(m, "value", r.value);
    gstAppend(m, "gst", r.gst);
    gstAppend(m, "gstin", json::fromQString(r.partyGstin));
    gstAppend(m, "party", json::fromQString(r.partyLedgerName));
    out.push_back(std::move(m));
  }
  return out;
}

Json gstMatchedRow(const GstBvpRow& r) {
  Json m = gstObject(13);
  gstAppend(m, "gstin", json::fromQString(r.gstin.trimmed().toUpper()));
  gstAppend(m, "portalGstin", json::fromQString(r.portalGstin.trimmed().toUpper()));
  gstAppend(m, "supplier", json::fromQString(r.supplier));
  gstAppend(m, "portalInvoiceNo", json::fromQString(r.portalInvoiceNo));
  gstAppend(m, "portalDate", json::fromQString(gstIsoDate(r.portalDate)));
  gstAppend(m, "portalValue", away2(r.portalValue));
  gstAppend(m, "portalTax", away2(r.portalTax));
  gstAppend(m, "voucherType", json::fromQString(r.voucherType));
  gstAppend(m, "voucherNumber", json::fromQString(r.voucherNumber));
  gstAppend(m, "bookDate", json::fromQString(gstIsoDate(r.date)));
  gstAppend(m, "booksValue", away2(r.booksValue));
  gstAppend(m, "booksGst", away2(r.booksGst));
  gstAppend(m, "booksInvoiceNo", json::fromQString(r.invoiceNo));
  return m;
}

namespace {
// The text s() reads back from a map member written with json::fromQString(x).
QString asStored(const QString& x) {
  if (!x.isEmpty() && std::all_of(x.begin(), x.end(), [](QChar c) { return c.unicode() < 0x80; })) return x;
  return json::toQString(json::toStd(x));
}
}  // namespace

void gstMatchedRowTwinFields(const GstBvpRow& r, GstTwinFields& f) {
  f.gstin = asStored(r.gstin.trimmed().toUpper());
  f.portalInvoiceNo = asStored(r.portalInvoiceNo);
  f.portalDate = asStored(gstIsoDate(r.portalDate));
  f.portalValue = away2(r.portalValue);
  f.portalTax = away2(r.portalTax);
  f.bookDate = asStored(gstIsoDate(r.date));
  f.booksInvoiceNo = asStored(r.invoiceNo);
}

namespace {
// A text member's UTF-8 as stored; a member that is not a string is kept in `spare` as s() prints it. Case
// rows' texts come from QStrings, so equal bytes are equal texts.
std::string_view textView(const Json& c, const char* key, std::deque<std::string>& spare) {
  const auto it = c.find(key);
  if (it != c.end() && it->is_string()) return it->get_ref<const std::string&>();
  return spare.emplace_back(json::toStd(s(c, key)));
}
// kindRank read from the stored text: every ranked kind is ASCII, so only its own bytes are equal to it.
int kindRankOf(const Json& c) {
  const auto it = c.find("kind");
  if (it == c.end() || !it->is_string()) return kindRank(s(c, "kind"));
  const std::string& kind = it->get_ref<const std::string&>();
  for (size_t i = 0; i < rankedKinds.size(); ++i)
    if (kind == rankedKinds[i]) return int(i);
  return 99;
}
bool competingRank(int rank) { return rank >= 2 && rank <= 6; }
}  // namespace

namespace {
// Calls fn(first, last) over each set of equal texts among `items`, (hash, item) pairs: each set's items in
// ascending order. Items are sorted by hash alone and a run of one hash is read against its first text, so
// a text is read once rather than at every comparison (the dedupe's texts sit in rows spread over the heap,
// and a voucher's key is held by thousands of cases at once).
template <class TextOf, class Fn>
void forEachEqualText(std::vector<std::pair<size_t, size_t>>& items, const TextOf& textOf, const Fn& fn) {
  std::sort(items.begin(), items.end());
  auto same = [](std::string_view a, std::string_view b) { return (a.data() == b.data() && a.size() == b.size()) || a == b; };
  for (size_t a = 0, b = 0; a < items.size(); a = b) {
    for (b = a + 1; b < items.size() && items[b].first == items[a].first;) ++b;
    const std::string_view first = textOf(items[a].second);
    bool one = true;
    for (size_t k = a + 1; k < b && one; ++k) one = same(textOf(items[k].second), first);
    if (one) {
      fn(items.data() + a, items.data() + b);
      continue;
    }
    // Texts of one hash that differ: put in order of text, each text's items still ascending.
    std::stable_sort(items.begin() + std::ptrdiff_t(a), items.begin() + std::ptrdiff_t(b),
                     [&](const auto& x, const auto& y) { return textOf(x.second) < textOf(y.second); });
    for (size_t c = a, d = a; c < b; c = d) {
      for (d = c + 1; d < b && same(textOf(items[d].second), textOf(items[c].second));) ++d;
      fn(items.data() + c, items.data() + d);
    }
  }
}
size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

// A case the dedupe reads: a row a family made, or a single-voucher case still held as its parts (its row is
// made once its place and its marking are known).
struct CaseAt {
  bool held;
  size_t at;  // in the rows, or in the held cases
};

// The supplier and number as the order compares them: texts as s() reads them, by UTF-16 code unit; a text
// stored as ASCII is compared in its stored bytes (the same order) and made a QString only when it is not.
struct OrderText {
  std::string_view ascii;  // the stored bytes when they are ASCII, else empty
  QString text;            // s()'s text otherwise
  int compare(const OrderText& o) const {
    if (!ascii.empty() && !o.ascii.empty()) return ascii.compare(o.ascii);
    if (!ascii.empty()) return -o.text.compare(QLatin1String(ascii.data(), qsizetype(ascii.size())));
    if (!o.ascii.empty()) return text.compare(QLatin1String(o.ascii.data(), qsizetype(o.ascii.size())));
    return text.compare(o.text);
  }
};
bool isAscii(const std::string& bytes) {
  return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char x) { return static_cast<unsigned char>(x) < 0x80; });
}
OrderText orderTextOf(const Json& c, const char* key) {
  if (const auto it = c.find(key); it != c.end() && it->is_string() && isAscii(it->get_ref<const std::string&>()))
    return {it->get_ref<const std::string&>(), {}};
  return {{}, s(c, key)};
}
// A held case's member: always a string.
OrderText orderTextOf(const std::string& stored) {
  if (isAscii(stored)) return {stored, {}};
  return {{}, json::textForm(Json(stored))};
}

std::vector<Json> dedupeAndMark(std::vector<Json> rows, GstSingleCases* held, const std::vector<CaseAt>& order) {
  const size_t n = order.size();
  // Held cases read their bills' and vouchers' texts, each hashed once.
  std::vector<size_t> billKeyHash, billSupplierHash, voucherKeyHash;
  if (held) {
    for (const CrCasePortalSide& b : held->bills) {
      billKeyHash.push_back(hashOf(b.key));
      billSupplierHash.push_back(hashOf(b.supplier));
    }
    for (const CrCaseBookSide& v : held->vouchers) voucherKeyHash.push_back(hashOf(v.key));
  }
  auto heldCase = [&](const CaseAt& c) -> GstSingleCases::Case& { return held->cases[c.at]; };
  // A later case of an id replaces the earlier one in its place.
  std::deque<std::string> spare;
  std::vector<std::string_view> idText(n);
  std::vector<std::pair<size_t, size_t>> items;
  items.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    idText[i] = order[i].held ? std::string_view(heldCase(order[i]).id) : textView(rows[order[i].at], "candidateId", spare);
    items.emplace_back(hashOf(idText[i]), i);
  }
  constexpr size_t none = SIZE_MAX;
  std::vector<size_t> takes(n, none);  // at an id's first case, the position of its last
  forEachEqualText(items, [&](size_t i) { return idText[i]; },
                   [&](const std::pair<size_t, size_t>* first, const std::pair<size_t, size_t>* last) { takes[first->second] = (last - 1)->second; });
  std::vector<std::string_view>().swap(idText);
  std::vector<CaseAt> kept;
  kept.reserve(n);
  for (size_t i = 0; i < n; ++i)
    if (takes[i] != none) kept.push_back(order[takes[i]]);
  const size_t m = kept.size();
  constexpr int singleRank = 2;  // the held cases' kind
  std::vector<int> rank(m);
  for (size_t i = 0; i < m; ++i) rank[i] = kept[i].held ? singleRank : kindRankOf(rows[kept[i].at]);
  // A competing case sharing a portal key or a book key with another competing case is ambiguous.
  std::vector<std::string_view> portalText, bookText;
  std::vector<size_t> portalCase, bookCase;
  std::vector<std::pair<size_t, size_t>> portalItems, bookItems;
  auto addKey = [](std::vector<std::string_view>& text, std::vector<size_t>& at, std::vector<std::pair<size_t, size_t>>& keyItems,
                   std::string_view key, size_t hash, size_t i) {
    keyItems.emplace_back(hash, text.size());
    text.push_back(key);
    at.push_back(i);
  };
  for (size_t i = 0; i < m; ++i) {
    if (!competingRank(rank[i])) continue;
    if (kept[i].held) {
      const GstSingleCases::Case& c = heldCase(kept[i]);
      addKey(portalText, portalCase, portalItems, held->bills[size_t(c.bill)].key, billKeyHash[size_t(c.bill)], i);
      addKey(bookText, bookCase, bookItems, held->vouchers[size_t(c.voucher)].key, voucherKeyHash[size_t(c.voucher)], i);
      continue;
    }
    const Json& row = rows[kept[i].at];
    for (const Json& k : keyList(row, "portalKeys")) {
      const std::string& key = k.get_ref<const std::string&>();
      addKey(portalText, portalCase, portalItems, key, hashOf(key), i);
    }
    for (const Json& k : keyList(row, "bookKeys")) {
      const std::string& key = k.get_ref<const std::string&>();
      addKey(bookText, bookCase, bookItems, key, hashOf(key), i);
    }
  }
  std::vector<char> shared(m);
  auto markShared = [&](std::vector<std::pair<size_t, size_t>>& keyItems, const std::vector<std::string_view>& text,
                        const std::vector<size_t>& at) {
    forEachEqualText(keyItems, [&](size_t k) { return text[k]; },
                     [&](const std::pair<size_t, size_t>* first, const std::pair<size_t, size_t>* last) {
                       if (last - first > 1)
                         for (auto it = first; it != last; ++it) shared[at[it->second]] = 1;
                     });
  };
  markShared(portalItems, portalText, portalCase);
  markShared(bookItems, bookText, bookCase);
  for (size_t i = 0; i < m; ++i) {
    if (!shared[i] || kept[i].held) continue;
    rows[kept[i].at]["confidence"] = kGstAmbiguousConfidence;
    rows[kept[i].at]["proposal"] = kGstAmbiguousProposal;
  }
  // Each case's sort key read once, not at every comparison; the suppliers, few beside the cases, are put in
  // order once and compared by their place.
  struct Key {
    int rank;
    qint64 score;
    int supplier;  // the supplier's place among the suppliers in order; equal texts share one
    OrderText invoiceNo;
    size_t at;
  };
  std::vector<Key> keys;
  keys.reserve(m);
  std::vector<OrderText> suppliers;
  suppliers.reserve(m);
  std::vector<std::pair<size_t, size_t>> asciiSuppliers;  // (hash, case) of those stored as ASCII
  for (size_t i = 0; i < m; ++i) {
    if (kept[i].held) {
      const GstSingleCases::Case& c = heldCase(kept[i]);
      const CrCasePortalSide& bill = held->bills[size_t(c.bill)];
      keys.push_back({rank[i], std::clamp<qint64>(c.score, 0, 100), 0, orderTextOf(bill.invoiceNo), i});
      suppliers.push_back(orderTextOf(bill.supplier));
      if (!suppliers.back().ascii.empty()) asciiSuppliers.emplace_back(billSupplierHash[size_t(c.bill)], i);
      continue;
    }
    const Json& c = rows[kept[i].at];
    keys.push_back({rank[i], scoreOf(c), 0, orderTextOf(c, "portalInvoiceNo"), i});
    suppliers.push_back(orderTextOf(c, "portalSupplier"));
    if (!suppliers.back().ascii.empty()) asciiSuppliers.emplace_back(hashOf(suppliers.back().ascii), i);
  }
  // One case standing for each distinct supplier text: the ASCII ones grouped by bytes, each other its own.
  std::vector<size_t> standsFor(m, none), distinct;
  forEachEqualText(asciiSuppliers, [&](size_t i) { return suppliers[i].ascii; },
                   [&](const std::pair<size_t, size_t>* first, const std::pair<size_t, size_t>* last) {
                     distinct.push_back(first->second);
                     for (auto it = first; it != last; ++it) standsFor[it->second] = first->second;
                   });
  for (size_t i = 0; i < m; ++i)
    if (standsFor[i] == none) distinct.push_back(standsFor[i] = i);
  std::sort(distinct.begin(), distinct.end(), [&](size_t a, size_t b) {
    const int by = suppliers[a].compare(suppliers[b]);
    return by != 0 ? by < 0 : a < b;
  });
  std::vector<int> placeOf(m, 0);
  for (size_t k = 0, place = 0; k < distinct.size(); ++k) {
    if (k > 0 && suppliers[distinct[k - 1]].compare(suppliers[distinct[k]]) != 0) ++place;
    placeOf[distinct[k]] = int(place);
  }
  for (Key& k : keys) k.supplier = placeOf[standsFor[k.at]];
  std::vector<OrderText>().swap(suppliers);
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.score != b.score) return a.score > b.score;
    if (a.supplier != b.supplier) return a.supplier < b.supplier;
    return a.invoiceNo.compare(b.invoiceNo) < 0;
  });
  std::vector<Json> sorted;
  sorted.reserve(m);
  for (const Key& k : keys) {
    const CaseAt& c = kept[k.at];
    sorted.push_back(c.held ? held->takeRow(c.at, shared[k.at] != 0) : std::move(rows[c.at]));
  }
  return sorted;
}
}  // namespace

std::vector<Json> gstDedupeAndMarkAmbiguity(std::vector<Json> cases) {
  std::vector<CaseAt> order(cases.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = {false, i};
  return dedupeAndMark(std::move(cases), nullptr, order);
}

namespace {
// infoRows: the portal rows that can raise an information case (a second filing or an amended bill), in
// portal order; the other rows raise none, so they need not be read for it. releaseBills is called once the
// last family has read the rows, before the cases are put in order.
std::vector<Json> decisionCasesOver(const std::vector<Json>& portalRows, const std::vector<const Json*>& infoRows,
                                    const std::vector<Json>& noteVoucherRows, const std::vector<Json>& matchedRows,
                                    const std::vector<Json>& notes, const std::vector<const Json*>& poolRows,
                                    GstMatcherTierStats* stats, const std::function<void()>& releaseBills) {
  GstTierStopwatch watch(stats);
  std::vector<Json> all = gstInformationCasesAt(infoRows, matchedRows);
  watch.lap("informationCases");
  for (Json& c : gstNoteCases(noteVoucherRows, notes)) all.push_back(std::move(c));
  watch.lap("noteCases");
  // Most of a year's cases come from here: held as their parts until the rows are let go.
  GstSingleCases single;
  const QSet<QString> singleKeys = gstSingleVoucherCasesAt(portalRows, poolRows, single);
  watch.lap("singleVoucherPairEvidence");
  std::vector<Json> later;
  for (Json& c : gstManyPortalsOneBookCasesAt(portalRows, poolRows)) later.push_back(std::move(c));
  watch.lap("manyPortalsOneBook");
  for (Json& c : gstCrossSupplierCasesAt(portalRows, poolRows)) later.push_back(std::move(c));
  watch.lap("crossSupplier");
  const GstCaseList earlier = [&](const std::function<void(const Json&)>& fn) {
    for (const Json& c : all) fn(c);
    single.forEach(fn);
    for (const Json& c : later) fn(c);
  };
  for (Json& c : gstGstOnlyPostingCasesAt(portalRows, earlier, poolRows)) later.push_back(std::move(c));
  watch.lap("gstOnlyPostings");
  for (Json& c : gstPaymentEvidenceCasesAt(portalRows, singleKeys, poolRows)) later.push_back(std::move(c));
  watch.lap("paymentEvidence");
  releaseBills();
  // In the order the families ran; the held cases become rows once they are in order.
  std::vector<CaseAt> order;
  order.reserve(all.size() + single.size() + later.size());
  for (size_t i = 0; i < all.size(); ++i) order.push_back({false, i});
  for (size_t i = 0; i < single.size(); ++i) order.push_back({true, i});
  for (size_t i = 0; i < later.size(); ++i) order.push_back({false, all.size() + i});
  all.reserve(all.size() + later.size());
  for (Json& c : later) all.push_back(std::move(c));
  std::vector<Json>().swap(later);
  auto out = dedupeAndMark(std::move(all), &single, order);
  watch.lap("dedupe");
  return out;
}
}  // namespace

std::vector<Json> gstDecisionCases(const std::vector<Json>& portalRows, const std::vector<Json>& noteVoucherRows,
                                   const std::vector<Json>& matchedRows, const std::vector<Json>& notes, const std::vector<Json>& poolRows,
                                   GstMatcherTierStats* stats) {
  return decisionCasesOver(portalRows, gstRowRefs(portalRows), noteVoucherRows, matchedRows, notes,
                           gstRowRefs(poolRows), stats, [] {});
}

namespace {
// The bills and matched rows that can meet as a second filing and its twin: same GSTIN (as the search reads
// it) and values within the widest tolerance (2 rupees) of each other, or a value that is not a finite
// number (it passes every closeness test). The search reads only these, as positions in the order given.
class DupFilingReads {
 public:
  // Read as each bill is made, while its row is at hand.
  void addBill(const Json& a, int at) {
    const QString G = s(a, "gstin").toUpper();
    if (G.isEmpty() || s(a, "portalDate").isEmpty()) return;
    add(bills_, ids_.id(G), n(a, "portalValue"), at);
  }
  void addTwin(const QString& gstin, double value, int at) {
    if (const int id = ids_.find(gstin); id >= 0) add(twins_, id, value, at);
  }
  // The positions read, bills and twins, each in ascending order.
  std::pair<std::vector<int>, std::vector<int>> reads() {
    const size_t ids = size_t(ids_.size());
    std::vector<char> hasTwin(ids), anyValueBill(ids), anyValueTwin(ids);
    for (const Entry& e : twins_.finite) hasTwin[size_t(e.id)] = 1;
    for (const auto& [id, at] : twins_.other) hasTwin[size_t(id)] = anyValueBill[size_t(id)] = 1;
    for (const auto& [id, at] : bills_.other) anyValueTwin[size_t(id)] = 1;
    std::pair<std::vector<int>, std::vector<int>> out;
    pick(bills_, twins_, anyValueBill, hasTwin, out.first);
    std::vector<char> hasBill(ids, 1);  // every GSTIN here came from a bill
    pick(twins_, bills_, anyValueTwin, hasBill, out.second);
    return out;
  }

 private:
  struct Entry {
    int id;
    double value;
    int at;
    bool operator<(const Entry& o) const { return std::tie(id, value, at) < std::tie(o.id, o.value, o.at); }
  };
  struct Side {
    std::vector<Entry> finite;
    std::vector<std::pair<int, int>> other;  // (GSTIN, position) of a value that is not finite
  };
  static void add(Side& side, int id, double value, int at) {
    if (std::isfinite(value))
      side.finite.push_back({id, value, at});
    else
      side.other.emplace_back(id, at);
  }
  // The members of `from` near a member of `against` of their GSTIN; `all` marks GSTINs where every member
  // is read, `any` those where a member with a value that is not finite is read at all.
  static void pick(Side& from, Side& against, const std::vector<char>& all, const std::vector<char>& any, std::vector<int>& out) {
    constexpr double reach = 2.5;  // above the largest tolerance
    std::sort(against.finite.begin(), against.finite.end());
    for (const Entry& e : from.finite) {
      bool near = all[size_t(e.id)] != 0;
      if (!near) {
        const auto lo = std::lower_bound(against.finite.begin(), against.finite.end(), Entry{e.id, e.value - reach, INT_MIN});
        near = lo != against.finite.end() && lo->id == e.id && lo->value <= e.value + reach;
      }
      if (near) out.push_back(e.at);
    }
    for (const auto& [id, at] : from.other)
      if (any[size_t(id)]) out.push_back(at);
    std::sort(out.begin(), out.end());
  }
  // GSTIN as the search reads it, numbered in order met: every open bill and matched row asks, and a flat
  // table reads a tag before any text where a node table compares texts spread over a large year's heap.
  GstTextIds ids_;
  Side bills_, twins_;
};
}  // namespace

GstDecisionSurface gstDecisionSurface(const GstAmendedDownFrom& amendedDownFrom, const std::vector<Json>& noteVoucherRows,
                                      const QString& fyStart, const QMap<int, int>& missingByPortal, const GstCandidatePool& pool,
                                      const std::vector<GstDocPtr>& docs, const std::vector<Json>& notes, std::vector<GstBvpRow>& rows,
                                      GstMatcherTierStats* stats) {
  GstTierStopwatch watch(stats);
  std::vector<Json> portalRows;
  std::vector<int> openPaired;
  portalRows.reserve(size_t(missingByPortal.size()));
  openPaired.reserve(size_t(missingByPortal.size()));
  // Rows that can raise an information case: an amended bill here, a second filing below.
  std::vector<char> informs;
  informs.reserve(size_t(missingByPortal.size()));
  DupFilingReads dupReads;
  for (auto it = missingByPortal.constBegin(); it != missingByPortal.constEnd(); ++it) {
    const GstBvpRow& r = rows.at(size_t(it.value()));
    if (r.published() != GstBucket::missingInBooks) continue;
    openPaired.push_back(it.value());
    const GstDoc& d = *docs.at(size_t(it.key()));
    const double amendedFrom = amendedDownFrom ? amendedDownFrom(d) : 0.0;
    // The second-filing keys are added only to the few bills that have one: absent reads as null.
    Json p = gstPortalCorrectionRow(d, fyStart, amendedFrom);
    // No amendment is stored as 0, which reads 0.
    informs.push_back(amendedFrom != 0 && crMoneyAt(p, "amendedFrom") != 0);
    dupReads.addBill(p, int(portalRows.size()));
    portalRows.push_back(std::move(p));
  }
  // The matched rows as row positions: their maps are made one at a time where a twin is looked for, and the
  // whole list only when a family below reads it.
  std::vector<int> matchedAt;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].published() == GstBucket::matched) matchedAt.push_back(int(i));
  std::vector<const Json*> poolRows;  // read in place
  for (size_t i = 0; i < pool.candidates().size(); ++i)
    if (!pool.isClaimed(int(i))) poolRows.push_back(&pool.candidates()[i]);
  watch.lap("surfaceRows");

  for (size_t j = 0; j < matchedAt.size(); ++j) {
    // The twin's GSTIN and value as gstMatchedRowTwinFields gives them and the search reads them.
    const GstBvpRow& r = rows[size_t(matchedAt[j])];
    dupReads.addTwin(asStored(r.gstin.trimmed().toUpper()).toUpper(), away2(r.portalValue), int(j));
  }
  const auto read = dupReads.reads();
  const std::vector<int>& billsRead = read.first;
  const std::vector<int>& twinsRead = read.second;
  std::vector<const Json*> actions;
  actions.reserve(billsRead.size());
  for (int i : billsRead) actions.push_back(&portalRows[size_t(i)]);
  const auto matchedOf = [&](size_t j) -> const GstBvpRow& { return rows[size_t(matchedAt[size_t(twinsRead[j])])]; };
  const auto twinAt = [&](size_t j) { return gstMatchedRow(matchedOf(j)); };
  const auto fieldsAt = [&](size_t j, GstTwinFields& f) { gstMatchedRowTwinFields(matchedOf(j), f); };
  for (const auto& d : gstDuplicateFilingAt(actions, twinsRead.size(), fieldsAt, twinAt)) {
    if (d.actionIndex < 0 || size_t(d.actionIndex) >= billsRead.size())
      throw GstReconInternalError(QStringLiteral("a second filing points at portal row %1 of %2").arg(d.actionIndex).arg(portalRows.size()));
    const size_t at = size_t(billsRead[size_t(d.actionIndex)]);
    Json& p = portalRows[at];
    p["dupFiling"] = json::fromQString(s(d.twin, "portalInvoiceNo"));
    p["dupFilingEvidence"] = d.twin;
    informs[at] = informs[at] || !s(p, "dupFiling").isEmpty();
  }
  watch.lap("duplicateFiling");
  std::vector<const Json*> infoRows;
  for (size_t i = 0; i < portalRows.size(); ++i)
    if (informs[i]) infoRows.push_back(&portalRows[i]);
  // The families read the matched rows only for a bill an amendment reduced, a second filing without its
  // twin at hand, or a credit note: without one, they are given none.
  const bool readsMatched = !notes.empty() || std::any_of(infoRows.begin(), infoRows.end(), [](const Json* row) {
    const Json& p = *row;
    if (crMoneyAt(p, "amendedFrom") != 0) return true;
    const auto evidence = p.find("dupFilingEvidence");
    return !s(p, "dupFiling").isEmpty() && !(evidence != p.end() && evidence->is_object());
  });
  std::vector<Json> matched;
  if (readsMatched) {
    matched.reserve(matchedAt.size());
    for (int i : matchedAt) matched.push_back(gstMatchedRow(rows[size_t(i)]));
  }
  GstDecisionSurface out;
  // Without a credit note no bill is superseded.
  if (!notes.empty())
    for (const GstNoteEvidence& ev : gstNoteSupersession(portalRows, matched, notes)) {
      if (ev.index < 0 || size_t(ev.index) >= openPaired.size())
        throw GstReconInternalError(QStringLiteral("note evidence %1 is not among %2 open bills").arg(ev.index).arg(openPaired.size()));
      rows[size_t(openPaired[size_t(ev.index)])].noteEvidence = ev;
      out.noteEvidenceByKey.insert(ev.gstin + u'|' + ev.portalInvoiceNo, ev);
    }
  watch.lap("noteSupersession");
  // The rows are read by the families only: let go before the cases are unpacked and put in order.
  const auto releaseBills = [&] {
    std::vector<const Json*>().swap(infoRows);
    std::vector<const Json*>().swap(poolRows);
    std::vector<const Json*>().swap(actions);
    std::vector<Json>().swap(matched);
    std::vector<Json>().swap(portalRows);
  };
  out.cases = decisionCasesOver(portalRows, infoRows, noteVoucherRows, matched, notes, poolRows, stats, releaseBills);
  return out;
}

}  // namespace gst_recon
