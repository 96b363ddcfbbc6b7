// Information and note cases, second filings and note supersession.
#include "gst_recon/gst_case_rows.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_decision_surface.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_pysim.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace gst_recon {

namespace {
double moneyOr(const Json& row, const char* key, const char* fallback) {
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return crMoneyAt(row, fallback);
  return crMoney(*it);
}
QString textOr(const Json& row, const char* key, const char* fallback) {
  const QString t = s(row, key);
  return t.isEmpty() ? s(row, fallback) : t;
}

std::vector<Json> informationCases(const GstRowView& portalRows, const std::vector<Json>& matchedRows) {
  // Matched rows by GSTIN and number (the last of a key wins), built only when a twin is looked up.
  QHash<QString, const Json*> index;
  bool indexed = false;
  auto twinOf = [&](const QString& key) -> const Json* {
    if (!indexed) {
      for (const Json& m : matchedRows) index.insert(s(m, "gstin").toUpper() + u'|' + normalizeDocNo(s(m, "portalInvoiceNo")), &m);
      indexed = true;
    }
    return index.value(key, nullptr);
  };
  // Matched rows by number and date text, in their order, for amended bills: a year can hold many of
  // them, and reading every matched row for each was quadratic.
  QHash<std::pair<QString, QString>, std::vector<const Json*>> byNumberAndDay;
  bool byNumberAndDayBuilt = false;
  const std::vector<const Json*> none;
  auto sameNumberAndDay = [&](const QString& number, const QString& date) -> const std::vector<const Json*>& {
    if (!byNumberAndDayBuilt) {
      for (const Json& m : matchedRows)
        byNumberAndDay[{normalizeDocNo(s(m, "portalInvoiceNo")), s(m, "portalDate")}].push_back(&m);
      byNumberAndDayBuilt = true;
    }
    const auto it = byNumberAndDay.constFind({number, date});
    return it == byNumberAndDay.cend() ? none : *it;
  };
  std::vector<Json> out;
  for (const Json& row : portalRows) {
    const QString dup = s(row, "dupFiling");
    const double amended = crMoneyAt(row, "amendedFrom");
    if (!dup.isEmpty()) {
      std::optional<Json> twin;
      if (auto it = row.find("dupFilingEvidence"); it != row.end() && it->is_object())
        twin = *it;
      else if (const Json* hit = twinOf(s(row, "gstin").toUpper() + u'|' + normalizeDocNo(dup)))
        twin = *hit;
      const qint64 gap = twin ? crDateGap(s(row, "portalDate"), s(*twin, "portalDate")) : 9999;
      const bool sameMonth = twin && crSameMonth(s(row, "portalDate"), s(*twin, "portalDate"));
      int bonus = 0;
      if (gap == 0)
        bonus = 10;
      else if (gap <= 3)
        bonus = 8;
      else if (sameMonth)
        bonus = 6;
      else if (gap <= 15)
        bonus = 5;
      else if (gap <= 45)
        bonus = 3;
      const int score = twin ? 85 + bonus : 70;
      const QString confidence = twin && gap <= 3 ? QStringLiteral("Strong candidate") : QStringLiteral("Needs careful check");
      Json c = crCase(twin ? std::vector<Json>{*twin} : std::vector<Json>{}, confidence, QStringLiteral("Possible duplicate portal filing"), {row},
                      QStringLiteral("No Action after confirming duplicate"), score);
      c["amendedFrom"] = amended;
      c["dupOf"] = json::fromQString(dup);
      out.push_back(std::move(c));
    } else if (amended != 0) {
      std::vector<Json> first;
      for (const Json* m : sameNumberAndDay(normalizeDocNo(s(row, "portalInvoiceNo")), s(row, "portalDate")))
        if (std::fabs(crMoneyAt(*m, "portalValue") - crMoney(amended)) <= crValueTol(crMoney(amended)))
          first.push_back(*m);
      Json c = crCase(first.size() == 1 ? first : std::vector<Json>{}, QStringLiteral("Strong candidate"),
                      QStringLiteral("Supplier amendment / withdrawn bill"), {row}, QStringLiteral("No Action after confirming amendment"), 95);
      c["amendedFrom"] = amended;
      c["dupOf"] = json::fromQString(dup);
      out.push_back(std::move(c));
    }
  }
  return out;
}
}  // namespace

std::vector<Json> gstInformationCases(const std::vector<Json>& portalRows, const std::vector<Json>& matchedRows) {
  const auto refs = gstRowRefs(portalRows);
  return informationCases(GstRowView(refs), matchedRows);
}
std::vector<Json> gstInformationCasesAt(const std::vector<const Json*>& portalRows,
                                        const std::vector<Json>& matchedRows) {
  return informationCases(GstRowView(portalRows), matchedRows);
}

Json gstNoteAsPortalRow(const Json& note) {
  Json r = Json::object();
  r["supplier"] = json::fromQString(textOr(note, "supplierName", "supplier"));
  r["gstin"] = json::fromQString(textOr(note, "supplierGstin", "gstin").toUpper());
  r["portalInvoiceNo"] = json::fromQString(textOr(note, "docNo", "portalInvoiceNo"));
  QString date = s(note, "docDateIso");
  if (date.isEmpty()) date = textOr(note, "docDate", "portalDate");
  r["portalDate"] = json::fromQString(date);
  r["portalValue"] = std::fabs(moneyOr(note, "invoiceValue", "portalValue"));
  r["portalTaxable"] = std::fabs(moneyOr(note, "taxableValue", "portalTaxable"));
  r["portalTax"] = std::fabs(moneyOr(note, "totalTax", "portalTax"));
  r["docType"] = json::fromQString(s(note, "docType"));
  return r;
}

std::vector<Json> gstNoteCases(const std::vector<Json>& noteVoucherRows, const std::vector<Json>& notes) {
  std::vector<Json> out;
  if (notes.empty() || noteVoucherRows.empty()) return out;
  // The note vouchers by GSTIN, in their order, each read once: a year can hold many notes, and reading every
  // voucher for each was quadratic.
  struct Voucher {
    const Json* row;
    QString ref, date;
    double value;
  };
  QHash<QString, std::vector<Voucher>> byGstin;
  for (const Json& b : noteVoucherRows)
    byGstin[s(b, "gstin").trimmed().toUpper()].push_back({&b, normalizeDocNo(s(b, "ref")), crBookDate(b), crBookValue(b)});
  for (const Json& note : notes) {
    if (!s(note, "linkedInvoiceNo").trimmed().isEmpty()) continue;
    const Json row = gstNoteAsPortalRow(note);
    const QString G = s(row, "gstin");
    const double V = crMoneyAt(row, "portalValue");
    const QString D = s(row, "portalDate");
    if (G.isEmpty() || !(V > 0)) continue;
    const auto at = byGstin.constFind(G);
    if (at == byGstin.constEnd()) continue;
    const std::vector<Voucher>& same = *at;
    const QString N = normalizeDocNo(s(row, "portalInvoiceNo"));
    if (std::any_of(same.begin(), same.end(), [&](const Voucher& b) { return b.ref == N && std::fabs(b.value - V) <= 1.0; })) continue;
    std::vector<Json> near;
    for (const Voucher& b : same)
      if (std::fabs(b.value - V) <= 1.0 && !b.date.isEmpty() && crDateGap(D, b.date) <= 7) near.push_back(*b.row);
    if (near.empty()) continue;
    const bool one = near.size() == 1;
    out.push_back(crCase(near, QStringLiteral("Needs careful check"),
                         one ? QStringLiteral("Supplier note - is this the one?") : QStringLiteral("Supplier note - which of these?"), {row},
                         QStringLiteral("Confirm whether this note is already in your books"), one ? 65 : 55));
  }
  return out;
}

namespace {
// How many code points two sorted texts share, repeats counted as often as both hold them.
qint64 dupSharedCodePoints(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  qint64 shared = 0;
  for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] < b[j])
      ++i;
    else if (b[j] < a[i])
      ++j;
    else
      ++shared, ++i, ++j;
  }
  return shared;
}
}  // namespace

namespace {
// twinAt(j) gives the twin at j, a kept row or one made on the spot: each is read once for its fields and
// again only where it is handed out or a tie between twins needs its number as written.
// The fields a twin is read for, from its map.
void twinFieldsOf(const Json& twin, GstTwinFields& f) {
  f.portalDate = s(twin, "portalDate");
  f.bookDate = s(twin, "bookDate");
  f.gstin = s(twin, "gstin");
  f.portalInvoiceNo = s(twin, "portalInvoiceNo");
  f.booksInvoiceNo = s(twin, "booksInvoiceNo");
  f.portalValue = n(twin, "portalValue");
  f.portalTax = n(twin, "portalTax");
}

template <class FieldsAt, class TwinAt>
std::vector<GstDuplicateFiling> duplicateFilingOver(const GstRowView& actions, const size_t twinCount,
                                                    const FieldsAt& fieldsAt, const TwinAt& twinAt) {
  std::vector<GstDuplicateFiling> out;
  std::vector<qint64> twinDay(twinCount), bookDay(twinCount);
  std::vector<double> twinValue(twinCount), twinTax(twinCount);
  std::vector<char> twinDated(twinCount);
  std::vector<QString> twinGstin(twinCount), twinNo(twinCount), twinBooksNo(twinCount);
  GstTwinFields f;
  for (size_t j = 0; j < twinCount; ++j) {
    fieldsAt(j, f);
    twinDay[j] = day(f.portalDate);
    bookDay[j] = day(f.bookDate);
    twinGstin[j] = f.gstin.toUpper();
    twinNo[j] = normalizeDocNo(f.portalInvoiceNo);
    twinBooksNo[j] = normalizeDocNo(f.booksInvoiceNo);
    twinValue[j] = f.portalValue;
    twinTax[j] = f.portalTax;
    twinDated[j] = !f.portalDate.isEmpty();
  }
  // Each GSTIN's twins by value, so a bill reads only those within its value tolerance; a twin whose value is
  // not a finite number is read by every bill of its GSTIN, as is every twin for a bill whose value is not.
  struct GstinTwins {
    std::vector<int> all;                      // in index order
    std::vector<std::pair<double, int>> byValue;  // the finite values
    std::vector<int> unordered;                // the rest
  };
  QHash<QString, GstinTwins> byGstin;
  for (size_t j = 0; j < twinCount; ++j) {
    GstinTwins& g = byGstin[twinGstin[j]];
    g.all.push_back(int(j));
    if (std::isfinite(twinValue[j]))
      g.byValue.emplace_back(twinValue[j], int(j));
    else
      g.unordered.push_back(int(j));
  }
  for (GstinTwins& g : byGstin) std::sort(g.byValue.begin(), g.byValue.end());
  std::vector<int> reads;
  struct ReadKey {
    const GstinTwins* twins = nullptr;
    size_t from = 0, to = 0;
    bool operator==(const ReadKey&) const = default;
  };
  ReadKey lastRead;  // what `reads` holds
  // Each twin's two numbers as code points, as written and sorted, made when first needed.
  struct TwinPoints {
    std::vector<char32_t> text, sorted;
  };
  // Kept by twin only for the few compared in a tie: a slot for every twin would hold a year's worth.
  std::unordered_map<size_t, std::array<std::optional<TwinPoints>, 2>> twinPoints;
  auto pointsOf = [&](size_t j, int which) -> const TwinPoints& {
    auto& slot = twinPoints[j][size_t(which)];
    if (!slot) {
      slot = TwinPoints{gstCodePoints(which == 0 ? twinNo[j] : twinBooksNo[j]), {}};
      slot->sorted = slot->text;
      std::sort(slot->sorted.begin(), slot->sorted.end());
    }
    return *slot;
  };
  for (size_t i = 0; i < actions.size(); ++i) {
    const Json& a = actions[i];
    const QString G = s(a, "gstin").toUpper(), P = s(a, "portalDate");
    if (G.isEmpty() || P.isEmpty()) continue;
    const qint64 A = day(P);
    const double V = n(a, "portalValue"), T = n(a, "portalTax");
    const QString N = normalizeDocNo(s(a, "portalInvoiceNo"));
    struct Cand {
      size_t j;
      qint64 portalGap, bookGap;
      double similarity;
    };
    std::vector<Cand> cands;
    const auto at = byGstin.constFind(G);
    if (at == byGstin.constEnd()) continue;
    if (std::isfinite(V)) {
      const double w = tol(V) * (1 + 1e-9) + 1e-9 * (1 + std::fabs(V));  // a little wide; the exact test follows
      const auto lo = std::lower_bound(at->byValue.begin(), at->byValue.end(), std::make_pair(V - w, -1));
      const auto hi = std::upper_bound(lo, at->byValue.end(), V + w, [](double x, const auto& e) { return x < e.first; });
      // Bills of one GSTIN and amount read the same twins: the list is made once for them.
      const ReadKey key{&*at, size_t(lo - at->byValue.begin()), size_t(hi - at->byValue.begin())};
      if (!(key == lastRead)) {
        reads = at->unordered;
        for (auto it = lo; it != hi; ++it) reads.push_back(it->second);
        std::sort(reads.begin(), reads.end());
        lastRead = key;
      }
    } else {
      reads = at->all;
      lastRead = {};
    }
    for (int jj : reads) {
      const size_t j = size_t(jj);
      if (std::fabs(twinValue[j] - V) > tol(V)) continue;
      if (T > 0 && std::fabs(twinTax[j] - T) > tol(T)) continue;
      if (!twinDated[j] || std::llabs(twinDay[j] - A) > 30) continue;
      if (twinNo[j] == N) continue;
      cands.push_back({j, std::llabs(twinDay[j] - A), bookDay[j] == 0 ? 9999 : std::llabs(bookDay[j] - A), 0});
    }
    if (cands.empty()) continue;
    // The numbers' likeness decides only between twins equally near in date, so only those are compared.
    const auto nearest = std::min_element(cands.begin(), cands.end(), [](const Cand& x, const Cand& y) {
      return std::tie(x.portalGap, x.bookGap) < std::tie(y.portalGap, y.bookGap);
    });
    const qint64 gap = nearest->portalGap, bookGap = nearest->bookGap;
    std::erase_if(cands, [&](const Cand& c) { return c.portalGap != gap || c.bookGap != bookGap; });
    if (cands.size() > 1) {
      // Matching code points never outnumber the ones the two texts share, so a twin whose shared count cannot
      // reach the best ratio found so far is never the likest; the rest are compared most promising first.
      const std::vector<char32_t> pointsN = gstCodePoints(N);
      std::vector<char32_t> sortedN = pointsN;
      std::sort(sortedN.begin(), sortedN.end());
      std::vector<std::pair<double, size_t>> bounds;
      bounds.reserve(cands.size());
      for (size_t k = 0; k < cands.size(); ++k) {
        double bound = 0;
        for (int t = 0; t < 2; ++t) {
          const QString& x = t == 0 ? twinNo[cands[k].j] : twinBooksNo[cands[k].j];
          if (x.isEmpty()) continue;
          const auto& sx = pointsOf(cands[k].j, t).sorted;
          bound = std::max(bound, 2.0 * double(dupSharedCodePoints(sortedN, sx)) / double(sortedN.size() + sx.size()));
        }
        bounds.emplace_back(bound, k);
      }
      // A heap hands the bounds out largest first; usually only a few are taken before the rest fall short.
      std::make_heap(bounds.begin(), bounds.end());
      double best = -1;
      std::vector<Cand> kept;
      while (!bounds.empty()) {
        std::pop_heap(bounds.begin(), bounds.end());
        const auto [bound, k] = bounds.back();
        bounds.pop_back();
        if (bound < best) break;
        Cand c = cands[k];
        for (int t = 0; t < 2; ++t) {
          if ((t == 0 ? twinNo[c.j] : twinBooksNo[c.j]).isEmpty()) continue;
          // As gstPyRatio (N, number), with the code points read once.
          const auto& x = pointsOf(c.j, t).text;
          c.similarity = std::max(c.similarity, 2.0 * double(matchingCharacters(pointsN, x)) / double(pointsN.size() + x.size()));
        }
        best = std::max(best, c.similarity);
        kept.push_back(c);
      }
      cands = std::move(kept);
    }
    const auto best = std::min_element(cands.begin(), cands.end(), [&](const Cand& x, const Cand& y) {
      if (x.portalGap != y.portalGap) return x.portalGap < y.portalGap;
      if (x.bookGap != y.bookGap) return x.bookGap < y.bookGap;
      if (x.similarity != y.similarity) return x.similarity > y.similarity;
      const QString nx = s(twinAt(x.j), "portalInvoiceNo"), ny = s(twinAt(y.j), "portalInvoiceNo");
      if (nx != ny) return nx < ny;
      return x.j < y.j;
    });
    out.push_back({int(i), Json(twinAt(best->j))});
  }
  return out;
}
}  // namespace

std::vector<GstDuplicateFiling> gstDuplicateFiling(const std::vector<Json>& actions, const std::vector<Json>& twins) {
  const auto refs = gstRowRefs(actions);
  return duplicateFilingOver(
      GstRowView(refs), twins.size(), [&](size_t j, GstTwinFields& f) { twinFieldsOf(twins[j], f); },
      [&](size_t j) -> const Json& { return twins[j]; });
}

std::vector<GstDuplicateFiling> gstDuplicateFiling(const std::vector<Json>& actions, size_t twinCount,
                                                   const std::function<Json(size_t)>& twinAt) {
  const auto refs = gstRowRefs(actions);
  return duplicateFilingOver(
      GstRowView(refs), twinCount, [&](size_t j, GstTwinFields& f) { twinFieldsOf(twinAt(j), f); }, twinAt);
}

std::vector<GstDuplicateFiling> gstDuplicateFiling(const std::vector<Json>& actions, size_t twinCount,
                                                   const std::function<void(size_t, GstTwinFields&)>& fieldsAt,
                                                   const std::function<Json(size_t)>& twinAt) {
  const auto refs = gstRowRefs(actions);
  return duplicateFilingOver(GstRowView(refs), twinCount, fieldsAt, twinAt);
}

std::vector<GstDuplicateFiling> gstDuplicateFilingAt(const std::vector<const Json*>& actions, size_t twinCount,
                                                     const std::function<void(size_t, GstTwinFields&)>& fieldsAt,
                                                     const std::function<Json(size_t)>& twinAt) {
  return duplicateFilingOver(GstRowView(actions), twinCount, fieldsAt, twinAt);
}

QString nsIso(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return t.left(4) + u'-' + t.mid(4, 2) + u'-' + t.right(2);
  if (t.size() == 10 && t[4] == u'-') return t;
  if (t.size() == 10 && t[2] == u'-' && t[5] == u'-') return t.mid(6, 4) + u'-' + t.mid(3, 2) + u'-' + t.left(2);
  return {};
}

namespace {
QString nsGstin(const Json& row) { return textOr(row, "gstin", "supplierGstin").trimmed().toUpper(); }
// The day a date names, as nsIso reads it; 0 where it cannot be read.
qint64 nsDay(const QString& date) { return day(nsIso(date)); }
double noteMoney(const Json& note, const char* key, const char* fallback) {
  return note.contains(key) ? crMoneyAt(note, key) : crMoneyAt(note, fallback);
}
}  // namespace

std::vector<GstNoteEvidence> gstNoteSupersession(const std::vector<Json>& portalRows, const std::vector<Json>& matchedRows,
                                                 const std::vector<Json>& notes) {
  std::vector<char> used(notes.size(), 0);
  std::vector<GstNoteEvidence> out;
  // A bill reads only the credit notes of its GSTIN within its value tolerance, each note's fields read once:
  // a year can hold many notes, and reading every note for each bill was quadratic. The note taken is the
  // nearest after the bill, the first of the list on a tie, so the order they are read in does not matter.
  struct Note {
    double value;
    size_t k;
    double tax;
    qint64 day;  // 0 where the date cannot be read
  };
  // By value, in each GSTIN: crMoney reads an amount that is not a finite number as 0, so every value is finite.
  QHash<QString, std::vector<Note>> notesByGstin;
  for (size_t k = 0; k < notes.size(); ++k) {
    const Json& note = notes[k];
    if (s(note, "docType").trimmed().toUpper() != QLatin1String("CN")) continue;
    const Note e{noteMoney(note, "invoiceValue", "value"), k, noteMoney(note, "totalTax", "tax"),
                 nsDay(textOr(note, "docDateIso", "docDate"))};
    notesByGstin[nsGstin(note)].push_back(e);
  }
  for (std::vector<Note>& g : notesByGstin)
    std::sort(g.begin(), g.end(), [](const Note& a, const Note& b) { return std::tie(a.value, a.k) < std::tie(b.value, b.k); });
  // The matched rows of each GSTIN (their own or the portal's), in their order, read once when a note is found.
  struct Matched {
    const Json* row;
    QString number;
    double value, tax;
    qint64 day;
  };
  std::vector<Matched> matched;
  QHash<QString, std::vector<int>> matchedByGstin;
  bool matchedRead = false;
  auto matchedOf = [&](const QString& gstin) -> const std::vector<int>* {
    if (!matchedRead) {
      matched.reserve(matchedRows.size());
      for (const Json& m : matchedRows) {
        const int j = int(matched.size());
        matched.push_back({&m, s(m, "portalInvoiceNo"), crMoneyAt(m, "portalValue"), crMoneyAt(m, "portalTax"), nsDay(s(m, "portalDate"))});
        const QString own = nsGstin(m), portal = s(m, "portalGstin").trimmed().toUpper();
        matchedByGstin[own].push_back(j);
        if (portal != own) matchedByGstin[portal].push_back(j);
      }
      matchedRead = true;
    }
    const auto it = matchedByGstin.constFind(gstin);
    return it == matchedByGstin.cend() ? nullptr : &*it;
  };
  for (size_t i = 0; i < portalRows.size(); ++i) {
    const Json& row = portalRows[i];
    const QString gstin = nsGstin(row);
    if (gstin.isEmpty()) continue;
    const double billValue = crMoneyAt(row, "portalValue"), billTax = crMoneyAt(row, "portalTax");
    const QString billDate = nsIso(s(row, "portalDate")), billNo = s(row, "portalInvoiceNo");
    const auto at = notesByGstin.constFind(gstin);
    if (at == notesByGstin.constEnd()) continue;
    const qint64 billDay = nsDay(billDate);
    int best = -1;
    qint64 bestDays = 0;
    auto consider = [&](const Note& e) {
      if (used[e.k]) return;
      if (std::fabs(e.value - billValue) > crValueTol(billValue)) return;
      if (std::fabs(e.tax - billTax) > crGstTol(billTax)) return;
      if (billDay == 0 || e.day == 0) return;
      const qint64 days = e.day - billDay;
      if (days < 0) return;
      if (best < 0 || days < bestDays || (days == bestDays && int(e.k) < best)) best = int(e.k), bestDays = days;
    };
    const double w = crValueTol(billValue) * (1 + 1e-9) + 1e-9 * (1 + std::fabs(billValue));  // a little wide; the exact test follows
    const auto lo = std::lower_bound(at->begin(), at->end(), billValue - w, [](const Note& e, double x) { return e.value < x; });
    for (auto it = lo; it != at->end() && it->value <= billValue + w; ++it) consider(*it);
    if (best < 0) continue;
    used[size_t(best)] = 1;
    const Json& note = notes[size_t(best)];
    const QString noteDate = nsIso(textOr(note, "docDateIso", "docDate"));
    const qint64 noteDay = nsDay(noteDate);
    int counted = 0;
    const Matched* replacement = nullptr;
    qint64 replDays = 0;
    if (const std::vector<int>* same = matchedOf(gstin))
      for (int j : *same) {
        const Matched& m = matched[size_t(j)];
        if (m.number == billNo) continue;
        if (std::fabs(m.value - billValue) > crValueTol(billValue) || std::fabs(m.tax - billTax) > crGstTol(billTax)) continue;
        ++counted;
        if (noteDay == 0 || m.day == 0) continue;
        const qint64 d = m.day - noteDay;
        if (d < 0 || d > 30) continue;
        if (!replacement || d < replDays || (d == replDays && m.number < replacement->number)) replacement = &m, replDays = d;
      }
    const int others = counted - (replacement ? 1 : 0);
    QString sentence = QStringLiteral("The supplier filed credit note ") + s(note, "docNo") + QStringLiteral(" on ") + noteDate +
                       QStringLiteral(" for the same value and the same tax as this bill");
    sentence += bestDays == 0 ? QStringLiteral(", the same day")
                              : QStringLiteral(", ") + QString::number(bestDays) + (bestDays == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) +
                                    QStringLiteral(" after it");
    if (!replacement)
      sentence += QStringLiteral(". No replacement invoice for the same amount was filed within 30 days. If that note reverses THIS bill the credit "
                                 "was never available and there is nothing to record.");
    else
      sentence += QStringLiteral(", and invoice ") + s(*replacement->row, "portalInvoiceNo") + QStringLiteral(" for the same amount on ") +
                  nsIso(s(*replacement->row, "portalDate")) + QStringLiteral(" - which IS in your books as ") + s(*replacement->row, "voucherType") + u' ' +
                  s(*replacement->row, "voucherNumber") + QStringLiteral(" dated ") + nsIso(s(*replacement->row, "bookDate")) +
                  QStringLiteral(". That reads as a bill reversed and re-issued, so this document is very likely not a purchase you failed to record.");
    if (others > 0)
      sentence += QStringLiteral(" This supplier filed ") + QString::number(others) +
                  (others == 1 ? QStringLiteral(" other document") : QStringLiteral(" other documents")) +
                  QStringLiteral(" for the same amount in this year, so which one the note reverses cannot be read from the portal alone.");
    else if (!replacement)
      sentence += QStringLiteral(" No other document from this supplier carries this amount, so the note can only refer to this bill.");
    sentence += QStringLiteral(" The engine does not decide this - confirm against the supplier's own account before writing it off.");
    GstNoteEvidence ev;
    ev.index = int(i);
    ev.portalInvoiceNo = billNo;
    ev.gstin = gstin;
    if (replacement) ev.replacement = *replacement->row;
    ev.sentence = sentence;
    out.push_back(std::move(ev));
  }
  return out;
}

}  // namespace gst_recon
