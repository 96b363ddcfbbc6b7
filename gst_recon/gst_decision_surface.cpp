#include "gst_recon/gst_decision_surface.h"

#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_correction_rows.h"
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

class Lap {
 public:
  explicit Lap(GstMatcherTierStats* stats) : stats_(stats) {}
  void operator()(const char* name) {
    if (!stats_) return;
    const auto now = std::chrono::steady_clock::now();
    stats_->millis.emplace_back(QString::fromLatin1(name), std::chrono::duration<double, std::milli>(now - t0_).count());
    t0_ = now;
  }

 private:
  GstMatcherTierStats* stats_;
  std::chrono::steady_clock::time_point t0_ = std::chrono::steady_clock::now();
};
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
// A text with its hash, for sorts that only need equal texts side by side: most comparisons are settled by
// the hash, not by reading the texts (many keys share a long start, their GSTIN).
struct HashedText {
  size_t hash;
  std::string_view text;
  explicit HashedText(std::string_view t) : hash(std::hash<std::string_view>{}(t)), text(t) {}
  bool operator==(const HashedText& o) const { return hash == o.hash && text == o.text; }
  bool operator<(const HashedText& o) const { return hash != o.hash ? hash < o.hash : text < o.text; }
};
// (key, case) pairs, sorted so equal keys are neighbours; marks every case holding a key that appears twice.
using KeyCases = std::vector<std::pair<HashedText, size_t>>;
void markShared(KeyCases& keys, std::vector<char>& shared) {
  std::sort(keys.begin(), keys.end());
  for (size_t a = 0, b = 0; a < keys.size(); a = b) {
    for (b = a + 1; b < keys.size() && keys[b].first == keys[a].first;) ++b;
    if (b - a > 1)
      for (size_t k = a; k < b; ++k) shared[keys[k].second] = 1;
  }
}
}  // namespace

std::vector<Json> gstDedupeAndMarkAmbiguity(std::vector<Json> cases) {
  // Case ids and keys are compared as stored, sorted (by hash, then text) rather than put in a hash table, so
  // no entry is allocated for each.
  // A later case of an id replaces the earlier one in its place.
  std::deque<std::string> spare;
  std::vector<std::pair<HashedText, size_t>> ids;
  ids.reserve(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) ids.emplace_back(HashedText(textView(cases[i], "candidateId", spare)), i);
  std::sort(ids.begin(), ids.end());
  constexpr size_t none = SIZE_MAX;
  std::vector<size_t> takes(cases.size(), none);  // at an id's first case, the position of its last
  for (size_t a = 0, b = 0; a < ids.size(); a = b) {
    for (b = a + 1; b < ids.size() && ids[b].first == ids[a].first;) ++b;
    takes[ids[a].second] = ids[b - 1].second;
  }
  std::vector<Json> result;
  result.reserve(ids.size());
  for (size_t i = 0; i < cases.size(); ++i)
    if (takes[i] != none) result.push_back(std::move(cases[takes[i]]));
  std::vector<int> rank(result.size());
  for (size_t i = 0; i < result.size(); ++i) rank[i] = kindRankOf(result[i]);
  // A competing case sharing a portal key or a book key with another competing case is ambiguous.
  KeyCases portalKeys, bookKeys;
  for (size_t i = 0; i < result.size(); ++i) {
    if (!competingRank(rank[i])) continue;
    for (const Json& k : keyList(result[i], "portalKeys")) portalKeys.emplace_back(HashedText(k.get_ref<const std::string&>()), i);
    for (const Json& k : keyList(result[i], "bookKeys")) bookKeys.emplace_back(HashedText(k.get_ref<const std::string&>()), i);
  }
  std::vector<char> shared(result.size());
  markShared(portalKeys, shared);
  markShared(bookKeys, shared);
  for (size_t i = 0; i < result.size(); ++i) {
    if (!shared[i]) continue;
    result[i]["confidence"] = "Ambiguous";
    result[i]["proposal"] = "Review alternatives - do not confirm both";
  }
  // Each case's sort key read once, not at every comparison. The supplier and number are texts as s() reads
  // them, compared by UTF-16 code unit; a text stored as ASCII is compared in its stored bytes (the same order)
  // and made a QString only when it is not.
  struct Text {
    std::string_view ascii;  // the stored bytes when they are ASCII, else empty
    QString text;            // s()'s text otherwise
    int compare(const Text& o) const {
      if (!ascii.empty() && !o.ascii.empty()) return ascii.compare(o.ascii);
      if (!ascii.empty()) return -o.text.compare(QLatin1String(ascii.data(), qsizetype(ascii.size())));
      if (!o.ascii.empty()) return text.compare(QLatin1String(o.ascii.data(), qsizetype(o.ascii.size())));
      return text.compare(o.text);
    }
  };
  auto textOf = [](const Json& c, const char* key) {
    const Json* v = nullptr;
    if (const auto it = c.find(key); it != c.end()) v = &*it;
    if (v && v->is_string()) {
      const std::string& bytes = v->get_ref<const std::string&>();
      if (!bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](char x) { return static_cast<unsigned char>(x) < 0x80; }))
        return Text{bytes, {}};
    }
    return Text{{}, s(c, key)};
  };
  struct Key {
    int rank;
    qint64 score;
    Text supplier, invoiceNo;
    size_t at;
  };
  std::vector<Key> keys;
  keys.reserve(result.size());
  for (size_t i = 0; i < result.size(); ++i) {
    const Json& c = result[i];
    keys.push_back({rank[i], scoreOf(c), textOf(c, "portalSupplier"), textOf(c, "portalInvoiceNo"), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.score != b.score) return a.score > b.score;
    if (const int bySupplier = a.supplier.compare(b.supplier); bySupplier != 0) return bySupplier < 0;
    return a.invoiceNo.compare(b.invoiceNo) < 0;
  });
  std::vector<Json> sorted;
  sorted.reserve(result.size());
  for (const Key& k : keys) sorted.push_back(std::move(result[k.at]));
  return sorted;
}

namespace {
// infoRows: the portal rows that can raise an information case (a second filing or an amended bill), in
// portal order; the other rows raise none, so they need not be read for it. releaseBills is called once the
// last family has read the rows, before the cases are put in order.
std::vector<Json> decisionCasesOver(const std::vector<Json>& portalRows, const std::vector<const Json*>& infoRows,
                                    const std::vector<Json>& noteVoucherRows, const std::vector<Json>& matchedRows,
                                    const std::vector<Json>& notes, const std::vector<const Json*>& poolRows,
                                    GstMatcherTierStats* stats, const std::function<void()>& releaseBills) {
  Lap lap(stats);
  std::vector<Json> all = gstInformationCasesAt(infoRows, matchedRows);
  lap("informationCases");
  for (Json& c : gstNoteCases(noteVoucherRows, notes)) all.push_back(std::move(c));
  lap("noteCases");
  // Most of a year's cases come from here: held as their parts until the rows are let go.
  GstSingleCases single;
  const QSet<QString> singleKeys = gstSingleVoucherCasesAt(portalRows, poolRows, single);
  lap("singleVoucherPairEvidence");
  std::vector<Json> later;
  for (Json& c : gstManyPortalsOneBookCasesAt(portalRows, poolRows)) later.push_back(std::move(c));
  lap("manyPortalsOneBook");
  for (Json& c : gstCrossSupplierCasesAt(portalRows, poolRows)) later.push_back(std::move(c));
  lap("crossSupplier");
  const GstCaseList earlier = [&](const std::function<void(const Json&)>& fn) {
    for (const Json& c : all) fn(c);
    single.forEach(fn);
    for (const Json& c : later) fn(c);
  };
  for (Json& c : gstGstOnlyPostingCasesAt(portalRows, earlier, poolRows)) later.push_back(std::move(c));
  lap("gstOnlyPostings");
  for (Json& c : gstPaymentEvidenceCasesAt(portalRows, singleKeys, poolRows)) later.push_back(std::move(c));
  lap("paymentEvidence");
  releaseBills();
  // In the order the families ran.
  all.reserve(all.size() + single.size() + later.size());
  single.unpackInto(all);
  for (Json& c : later) all.push_back(std::move(c));
  std::vector<Json>().swap(later);
  auto out = gstDedupeAndMarkAmbiguity(std::move(all));
  lap("dedupe");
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
    auto it = ids_.constFind(G);
    if (it == ids_.constEnd()) it = ids_.insert(G, int(ids_.size()));
    add(bills_, *it, n(a, "portalValue"), at);
  }
  void addTwin(const QString& gstin, double value, int at) {
    const auto it = ids_.constFind(gstin);
    if (it != ids_.constEnd()) add(twins_, *it, value, at);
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
  QHash<QString, int> ids_;  // GSTIN as the search reads it
  Side bills_, twins_;
};
}  // namespace

GstDecisionSurface gstDecisionSurface(const GstAmendedDownFrom& amendedDownFrom, const std::vector<Json>& noteVoucherRows,
                                      const QString& fyStart, const QMap<int, int>& missingByPortal, const GstCandidatePool& pool,
                                      const std::vector<GstDocPtr>& docs, const std::vector<Json>& notes, std::vector<GstBvpRow>& rows,
                                      GstMatcherTierStats* stats) {
  Lap lap(stats);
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
  lap("surfaceRows");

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
  lap("duplicateFiling");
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
  lap("noteSupersession");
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
