// Wrong amounts, settlements, missing GSTINs, amendments, Tally bill references and notes filed instead
// of invoices.
#include "gst_recon/gst_corrections.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace gst_recon {

namespace {
QString textOf(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return json::toQString(v.get<std::string>());
  Json wrap = Json::object();
  wrap["v"] = v;
  return s(wrap, "v");
}
}  // namespace

namespace {
// gstSameDocument over numbers already reduced to their letters and digits.
std::optional<GstWrongAmountReason> sameDocumentKeys(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return std::nullopt;
  if (a == b) return GstWrongAmountReason::sameDocumentNumber;
  const QString& shorter = a.size() <= b.size() ? a : b;
  const QString& longer = a.size() <= b.size() ? b : a;
  if (shorter.size() >= 8 && longer.startsWith(shorter)) return GstWrongAmountReason::truncatedReference;
  return std::nullopt;
}
}  // namespace

std::optional<GstWrongAmountReason> gstSameDocument(const QString& booksNo, const QString& portalNo) {
  return sameDocumentKeys(docDigitsAndLetters(booksNo), docDigitsAndLetters(portalNo));
}

namespace {
// A document number reduced as docDigitsAndLetters reduces it, as bytes: what it keeps is ASCII letters and
// digits, so the bytes order as its code units do, and a short number is held inside its text (no block of
// its own to reach when numbers are compared).
std::string numberKey(const QString& text) {
  char buffer[64];
  const qsizetype n = text.size();
  const QChar* in = text.constData();
  qsizetype k = 0;
  bool plain = n <= qsizetype(sizeof buffer);
  for (qsizetype i = 0; plain && i < n; ++i) {
    char16_t c = in[i].unicode();
    if (c >= 0x80) plain = false;
    if (c >= u'a' && c <= u'z') c = char16_t(c - (u'a' - u'A'));
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) buffer[k++] = char(c);
  }
  if (plain) return std::string(buffer, size_t(k));
  const QString key = docDigitsAndLetters(text);
  std::string out(size_t(key.size()), '\0');
  for (qsizetype i = 0; i < key.size(); ++i) out[size_t(i)] = char(key[i].unicode());
  return out;
}

bool allDigits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// sameDocumentKeys over numberKey's bytes.
std::optional<GstWrongAmountReason> sameDocumentKeys(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return std::nullopt;
  if (a == b) return GstWrongAmountReason::sameDocumentNumber;
  const std::string_view shorter = a.size() <= b.size() ? a : b;
  const std::string_view longer = a.size() <= b.size() ? b : a;
  if (shorter.size() >= 8 && longer.substr(0, shorter.size()) == shorter) return GstWrongAmountReason::truncatedReference;
  return std::nullopt;
}

// One date's numbers (numberKey's bytes) in byte order, each with its row, so a number finds the rows
// sameDocumentKeys can pair it with (the same number, a prefix of it, or one it is a prefix of, from eight
// characters) without reading the day's other rows. The numbers sit in the list itself: a search reads no
// text elsewhere.
class DayNumbers {
 public:
  void add(const std::string& key, int row) {
    if (!key.empty()) keys_.emplace_back(key, row);
  }
  void finish() { std::sort(keys_.begin(), keys_.end()); }
  template <class Fn>
  void forEach(Fn&& fn) const {
    for (const auto& [key, row] : keys_) fn(std::string_view(key), row);
  }
  // Every row whose number the document test can pair with `key`, once each (in no particular order).
  template <class Fn>
  void forEachPartner(std::string_view key, Fn&& fn) const {
    if (key.empty()) return;
    auto byKey = [](const std::pair<std::string, int>& e, std::string_view k) { return std::string_view(e.first) < k; };
    auto startsWith = [](std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; };
    // Numbers that are `key` itself or begin with it (the latter only from eight characters).
    for (auto it = std::lower_bound(keys_.begin(), keys_.end(), key, byKey);
         it != keys_.end() && startsWith(it->first, key) && (key.size() >= 8 || it->first.size() == key.size()); ++it)
      fn(it->second);
    // Numbers of eight characters or more that `key` begins with. Each longer prefix sorts after the last,
    // and once no number begins with a prefix none begins with a longer one.
    auto from = keys_.begin();
    for (size_t length = 8; length < key.size(); ++length) {
      const std::string_view prefix = key.substr(0, length);
      auto it = std::lower_bound(from, keys_.end(), prefix, byKey);
      for (; it != keys_.end() && std::string_view(it->first) == prefix; ++it) fn(it->second);
      if (it == keys_.end() || !startsWith(it->first, prefix)) break;
      from = it;
    }
  }

 private:
  std::vector<std::pair<std::string, int>> keys_;
};
}  // namespace

namespace {
const Json& voucherRowAt(const GstRows& rows, size_t i) { return rows[i]; }
const Json& voucherRowAt(const GstRowRefs& rows, size_t i) { return *rows[i]; }

template <class Rows>
GstWrongAmountResult sameBillWrongAmount(const Rows& books, const GstBills& portal) {
  std::vector<char> pairedB(books.size(), 0), pairedP(portal.size(), 0);
  std::vector<GstWrongAmountPair> pairs;
  const std::vector<int> order = gstBiggestFirst(portal);
  // What both sweeps compare, read once per row.
  // The numbers are kept reduced to their letters and digits, the form the document test compares.
  std::vector<QString> bookGstin(books.size());
  std::vector<std::string> bookNo(books.size()), portalNo(portal.size());
  std::vector<const QString*> portalGstin(portal.size());
  // Dates compare as text: each distinct text is numbered once, and each side keeps its rows' numbers by date.
  QHash<QString, int> dateIds;
  auto dateId = [&](const QString& date) {
    auto it = dateIds.constFind(date);
    if (it == dateIds.constEnd()) it = dateIds.insert(date, int(dateIds.size()));
    return *it;
  };
  std::vector<int> portalDate(portal.size());
  std::vector<DayNumbers> booksByDate, portalByDate;
  for (size_t j = 0; j < books.size(); ++j) {
    const Json& b = voucherRowAt(books, j);
    bookGstin[j] = s(b, "gstin").toUpper(), bookNo[j] = numberKey(s(b, "booksInvoiceNo"));
    const int id = dateId(s(b, "bookDate"));
    if (size_t(id) >= booksByDate.size()) booksByDate.resize(size_t(id) + 1);
    booksByDate[size_t(id)].add(bookNo[j], int(j));
  }
  for (size_t q = 0; q < portal.size(); ++q) {
    // The bills lie far apart on a large year: each bill's number is asked for a few bills ahead.
    if (q + kGstTextsAhead < portal.size()) gstPrefetchText(portal[q + kGstTextsAhead]->portalInvoiceNo);
    const GstBillFacts& P = *portal[q];
    portalGstin[q] = &P.gstinUpper;
    portalNo[q] = numberKey(P.portalInvoiceNo);
    // An empty date pairs nothing, so it needs no number.
    portalDate[q] = P.portalDate.isEmpty() ? -1 : dateId(P.portalDate);
  }
  booksByDate.resize(dateIds.size());
  portalByDate.resize(dateIds.size());
  for (size_t q = 0; q < portal.size(); ++q)
    if (portalDate[q] >= 0) portalByDate[size_t(portalDate[q])].add(portalNo[q], int(q));
  for (DayNumbers& d : booksByDate) d.finish();
  // Which bills some voucher of their date could pair with at all, read date by date (each date's numbers
  // side by side): the sweeps, which go largest first across the year, pass over the others unread.
  std::vector<char> anyPartner(portal.size(), 0);
  for (size_t d = 0; d < portalByDate.size(); ++d)
    portalByDate[d].forEach([&](std::string_view key, int q) { booksByDate[d].forEachPartner(key, [&](int) { anyPartner[size_t(q)] = 1; }); });
  // A bill's own date is sorted only when some voucher of it is first looked back from.
  std::vector<char> portalSorted(portalByDate.size(), 0);
  auto sweep = [&](bool matchGstin) {
    for (int pi : order) {
      if (pairedP[size_t(pi)] || !anyPartner[size_t(pi)]) continue;
      const QString& gstin = *portalGstin[size_t(pi)];
      const int date = portalDate[size_t(pi)];
      if (date < 0 || (matchGstin && gstin.isEmpty())) continue;
      int cand = -1, count = 0;
      GstWrongAmountReason why{};
      booksByDate[size_t(date)].forEachPartner(portalNo[size_t(pi)], [&](int jj) {
        const size_t j = size_t(jj);
        if (pairedB[j]) return;
        if (matchGstin && bookGstin[j] != gstin) return;
        auto reason = sameDocumentKeys(bookNo[j], portalNo[size_t(pi)]);
        if (!reason) return;
        if (!matchGstin) {
          const std::string& digits = bookNo[j];
          if (*reason != GstWrongAmountReason::sameDocumentNumber || digits.size() < 8 || allDigits(digits)) return;
          reason = GstWrongAmountReason::staleGstin;
        }
        cand = int(j);
        why = *reason;
        ++count;
      });
      if (count != 1) continue;
      if (!portalSorted[size_t(date)]) portalByDate[size_t(date)].finish(), portalSorted[size_t(date)] = 1;
      int back = -1, backCount = 0;
      portalByDate[size_t(date)].forEachPartner(bookNo[size_t(cand)], [&](int qq) {
        const size_t q = size_t(qq);
        if (pairedP[q]) return;
        if (matchGstin && *portalGstin[q] != gstin) return;
        if (!sameDocumentKeys(bookNo[size_t(cand)], portalNo[q])) return;
        back = int(q);
        ++backCount;
      });
      if (backCount != 1 || back != pi) continue;
      pairedP[size_t(pi)] = 1;
      pairedB[size_t(cand)] = 1;
      pairs.push_back({false, cand, pi, why});
    }
  };
  sweep(true);
  sweep(false);
  // Two pairs of one GSTIN whose vouchers hold each other's amounts: only pairs of the same GSTIN text are compared.
  QHash<QString, std::vector<size_t>> pairsByGstin;
  for (size_t i = 0; i < pairs.size(); ++i) pairsByGstin[portal[size_t(pairs[i].portalIndex)]->gstin].push_back(i);
  for (const auto& same : pairsByGstin) {
    if (same.size() < 2) continue;
    std::vector<double> portalValue, booksValue;
    for (size_t i : same) {
      portalValue.push_back(portal[size_t(pairs[i].portalIndex)]->portalValue);
      booksValue.push_back(n(voucherRowAt(books, size_t(pairs[i].booksIndex)), "booksValue"));
    }
    for (size_t a = 0; a < same.size(); ++a)
      for (size_t b = a + 1; b < same.size(); ++b) {
        const double pvi = portalValue[a], pvj = portalValue[b];
        if (std::fabs(booksValue[a] - pvj) <= tol(pvj) && std::fabs(booksValue[b] - pvi) <= tol(pvi))
          pairs[same[a]].amountsSwapped = pairs[same[b]].amountsSwapped = true;
      }
  }
  GstWrongAmountResult out;
  out.pairs = std::move(pairs);
  for (size_t j = 0; j < books.size(); ++j)
    if (!pairedB[j]) out.unpairedBooks.push_back(int(j));
  for (size_t i = 0; i < portal.size(); ++i)
    if (!pairedP[i]) out.unpairedPortal.push_back(int(i));
  return out;
}
}  // namespace

GstWrongAmountResult gstSameBillWrongAmount(const GstRows& books, const GstRows& portal) {
  return sameBillWrongAmount(books, gstReadBills(portal).bills);
}

GstWrongAmountResult gstSameBillWrongAmountOver(const GstRowRefs& books, const GstBills& portal) { return sameBillWrongAmount(books, portal); }

std::pair<std::vector<int>, std::vector<int>> gstSettlementsNotBills(const GstRows& noGstRows, const QSet<QString>& primaryTypes) {
  std::pair<std::vector<int>, std::vector<int>> out;
  for (size_t i = 0; i < noGstRows.size(); ++i)
    (primaryTypes.contains(s(noGstRows[i], "voucherType")) ? out.first : out.second).push_back(int(i));
  return out;
}

std::vector<int> gstCreditClaimedNoGstin(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  return gstCreditClaimedNoGstinOver(claimed, candidates, gstReadBills(rest).bills);
}

namespace {
// A document number's letters and digits other than zeros, upper-cased, hashed: the part of it that reducing
// the number (normalizeDocNo) keeps as it is. Two numbers that reduce alike have the same signature, so a
// bill whose signature no voucher number has is never reduced. None for text past ASCII.
std::optional<quint64> zeroFreeSignature(QStringView text) {
  quint64 h = 14695981039346656037ull;
  for (QChar q : text) {
    char16_t c = q.unicode();
    if (c >= 0x80) return std::nullopt;
    if (c >= u'a' && c <= u'z') c = char16_t(c - (u'a' - u'A'));
    if (!((c >= u'A' && c <= u'Z') || (c >= u'1' && c <= u'9'))) continue;
    h = (h ^ c) * 1099511628211ull;
  }
  return h;
}
}  // namespace

std::vector<int> gstCreditClaimedNoGstinOver(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstBills& rest) {
  // The vouchers without a GSTIN that claim credit, each with its number reduced; the bills' numbers are
  // reduced only where one of these could be among them.
  std::vector<std::pair<int, QString>> asking;
  for (size_t j = 0; j < candidates.size(); ++j) {
    const GstCandidate& c = candidates[j];
    if (c.src != QLatin1String("nokey") || claimed[j]) continue;
    if (!(c.booksGst > 0) || !(c.booksValue > 0) || gstIsAccountLedger(c.supplier)) continue;
    const QString no = c.booksInvoiceNo.trimmed();
    if (no.isEmpty()) continue;
    asking.emplace_back(int(j), normalizeDocNo(no));
  }
  std::vector<int> out;
  if (asking.empty()) return out;
  QSet<quint64> signatures;
  for (const auto& [j, number] : asking) signatures.insert(*zeroFreeSignature(number));  // reduced: ASCII
  QSet<QString> numbers;
  for (size_t i = 0; i < rest.size(); ++i) {
    // Every bill's number is read, and they lie far apart on a large year: each bill is asked for some
    // bills ahead, its number a few.
    if (i + 2 * kGstTextsAhead < rest.size()) __builtin_prefetch(&rest[i + 2 * kGstTextsAhead]->portalInvoiceNo);
    if (i + kGstTextsAhead < rest.size()) gstPrefetchText(rest[i + kGstTextsAhead]->portalInvoiceNo);
    const GstBillFacts* r = rest[i];
    const auto signature = zeroFreeSignature(r->portalInvoiceNo);
    if (!signature || signatures.contains(*signature)) numbers.insert(normalizeDocNo(r->portalInvoiceNo));
  }
  numbers.remove(QString());
  for (const auto& [j, number] : asking)
    if (!numbers.contains(number)) out.push_back(j);
  return out;
}

int gstReturnPeriodOrder(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c.unicode() >= '0' && c.unicode() <= '9') digits += c;
  if (digits.size() != 6) return 0;
  const int month = digits.left(2).toInt(), year = digits.right(4).toInt();
  return month >= 1 && month <= 12 ? month + 12 * year : 0;
}

std::vector<GstSupersession> gstSupersededByAmendment(const GstRows& rest, const GstRows& pairRows) {
  return gstSupersededByAmendmentOver(gstReadBills(rest).bills, pairRows);
}

std::vector<GstSupersession> gstSupersededByAmendmentOver(const GstBills& rest, const GstRows& pairRows) {
  // Only amendments can supersede; look them up by GSTIN instead of scanning every pair per original.
  QHash<QString, std::vector<int>> amendments;
  for (size_t j = 0; j < pairRows.size(); ++j)
    if (isTrue(pairRows[j], "isAmendment")) amendments[s(pairRows[j], "gstin").trimmed().toUpper()].push_back(int(j));
  std::vector<std::vector<int>> lists(rest.size());
  std::vector<std::optional<const std::vector<int>*>> amendmentsOf;  // by the bills' GSTIN number
  for (size_t i = 0; i < rest.size(); ++i) {
    const GstBillFacts& o = *rest[i];
    // A GSTIN no amendment names leaves this bill's list empty, so nothing else of it is read; each GSTIN
    // of the bills is looked up once.
    if (size_t(o.gstinKeyId) >= amendmentsOf.size()) amendmentsOf.resize(size_t(o.gstinKeyId) + 1);
    std::optional<const std::vector<int>*>& found = amendmentsOf[size_t(o.gstinKeyId)];
    if (!found) {
      const auto it = amendments.constFind(o.gstinKey);
      found = it == amendments.constEnd() ? nullptr : &*it;
    }
    if (!*found) continue;
    const std::vector<int>& same = **found;
    const QString& gstin = o.gstinKey;
    const QString number = normalizeDocNo(o.portalInvoiceNo);
    const QString& date = o.portalDate;
    const int period = gstReturnPeriodOrder(o.returnPeriodRaw);
    if (gstin.isEmpty() || number.isEmpty() || date.isEmpty() || period == 0 || o.isAmendment) continue;
    for (int j : same) {
      const Json& a = pairRows[size_t(j)];
      if (normalizeDocNo(s(a, "originalDocNo")) != number || gstIsoDate(s(a, "originalDocDate")) != date) continue;
      if (s(a, "portalDate") != date || !(period < gstReturnPeriodOrder(s(a, "returnPeriodRaw")))) continue;
      if (normalizeDocNo(s(a, "portalInvoiceNo")) == number) continue;
      const QString name = s(a, "portalSupplier").isEmpty() ? s(a, "supplier") : s(a, "portalSupplier");
      if (!gstNamesAgree(name, o.supplier)) continue;
      const bool close = std::llabs(paise(o.portalTaxable) - paise(n(a, "portalTaxable"))) <= 1 &&
                         std::llabs(paise(o.portalTax) - paise(n(a, "portalTax"))) <= 1 &&
                         std::llabs(paise(o.portalValue) - paise(n(a, "portalValue"))) <= 1;
      if (close) lists[i].push_back(j);
    }
  }
  QHash<int, int> count;
  for (const auto& l : lists)
    if (l.size() == 1) ++count[l[0]];
  std::vector<GstSupersession> out;
  for (size_t i = 0; i < lists.size(); ++i)
    if (lists[i].size() == 1 && count.value(lists[i][0]) == 1) out.push_back({int(i), lists[i][0]});
  return out;
}

std::vector<GstBillRefFinding> gstTallyBillReferences(const GstRows& missing, const GstRows& differs, const GstRows& matched,
                                                      const GstRows& nip) {
  auto key = [](const QString& t) { return normalizeDocNo(gstStripTallyCounter(t)); };
  auto pan = [](const QString& g) { return g.size() == 15 ? g.mid(2, 10) : g; };
  // The open bills by GSTIN and number, and by PAN and number for GSTINs of 15 characters: a year can hold many
  // vouchers naming bills, and reading every open bill and every GSTIN for each name was quadratic.
  QHash<std::pair<QString, QString>, std::vector<int>> byGstin, byPan;
  std::vector<QString> missingGstin(missing.size());
  for (size_t i = 0; i < missing.size(); ++i) {
    const QString k = key(s(missing[i], "portalInvoiceNo"));
    if (k.isEmpty()) continue;
    const QString g = s(missing[i], "gstin").trimmed().toUpper();
    missingGstin[i] = g;
    byGstin[{g, k}].push_back(int(i));
    if (g.size() == 15) byPan[{pan(g), k}].push_back(int(i));
  }
  std::set<int> used;
  QSet<QString> seen;
  std::vector<GstBillRefFinding> out;
  // The one open bill of that number not used yet nor in `found`: of the GSTIN itself, else of another GSTIN of
  // its PAN; -1 where none or more than one.
  auto lookup = [&](const QString& gstin, const QString& ref, const std::vector<int>& found) -> int {
    const QString g = gstin.trimmed().toUpper();
    const auto free = [&](int i) { return !used.count(i) && std::find(found.begin(), found.end(), i) == found.end(); };
    int match = -1, matches = 0;
    if (const auto it = byGstin.constFind({g, ref}); it != byGstin.cend())
      for (int i : *it)
        if (free(i) && ++matches == 1) match = i;
    if (matches == 0 && g.size() == 15)
      if (const auto it = byPan.constFind({pan(g), ref}); it != byPan.cend())
        for (int i : *it)
          if (missingGstin[size_t(i)] != g && free(i) && ++matches == 1) match = i;
    return matches == 1 ? match : -1;
  };
  auto consider = [&](const Json& row, int rowIndex, const QString& source) {
    const bool paired = source != QLatin1String("nip");
    QSet<QString> refSet;
    if (auto it = row.find("billRefs"); it != row.end() && it->is_array())
      for (const Json& e : *it) refSet.insert(key(textOf(e)));
    refSet.remove(QString());
    if (refSet.size() < 2) return;
    const QString identity = s(row, "voucherGuid") + u'|' + s(row, "voucherType") + u'|' + s(row, "voucherNumber") + u'|' + s(row, "bookDate");
    if (seen.contains(identity)) return;
    seen.insert(identity);
    const QString gstin = s(row, "gstin").trimmed().toUpper();
    if (gstin.isEmpty()) return;
    const QString own = key(s(row, "portalInvoiceNo"));
    if (paired && (own.isEmpty() || !refSet.contains(own))) return;
    QStringList others;
    for (const QString& r : refSet)
      if (!paired || r != own) others << r;
    std::sort(others.begin(), others.end());
    std::vector<int> found;
    for (const QString& ref : others) {
      const int hit = lookup(gstin, ref, found);
      if (hit < 0) return;
      found.push_back(hit);
    }
    double tax = 0, value = 0;
    for (int i : found) tax += n(missing[size_t(i)], "portalTax"), value += n(missing[size_t(i)], "portalValue");
    if (paired) value += n(row, "portalValue"), tax += n(row, "portalTax");
    if (!(tax > 0) || std::fabs(value - n(row, "booksValue")) > tol(value) || std::fabs(tax - n(row, "booksGst")) > tol(tax)) return;
    used.insert(found.begin(), found.end());
    QStringList docs;
    if (paired && !s(row, "portalInvoiceNo").isEmpty()) docs << s(row, "portalInvoiceNo");
    for (int i : found)
      if (!s(missing[size_t(i)], "portalInvoiceNo").isEmpty()) docs << s(missing[size_t(i)], "portalInvoiceNo");
    out.push_back({found, docs.join(QStringLiteral(", ")), rowIndex, source});
  };
  for (size_t i = 0; i < differs.size(); ++i) consider(differs[i], int(i), QStringLiteral("differs"));
  for (size_t i = 0; i < matched.size(); ++i) consider(matched[i], int(i), QStringLiteral("matched"));
  for (size_t i = 0; i < nip.size(); ++i) consider(nip[i], int(i), QStringLiteral("nip"));
  return out;
}

QStringList gstVoucherStates(const Json& row) {
  static const QRegularExpression numToken(QStringLiteral("[A-Z0-9][A-Z0-9/\\-]{2,}"));
  static const QRegularExpression dateyToken(QStringLiteral("\\A\\d{1,2}[/\\-.]\\d{1,2}[/\\-.]\\d{2,4}\\z"));
  QStringList out;
  auto add = [&](const QString& t) {
    if (!t.isEmpty() && !out.contains(t)) out << t;
  };
  add(normalizeDocNo(s(row, "booksInvoiceNo")));
  if (auto it = row.find("billRefs"); it != row.end() && it->is_array())
    for (const Json& e : *it) add(normalizeDocNo(textOf(e)));
  const QString narration = s(row, "narration").toUpper();
  for (auto m = numToken.globalMatch(narration); m.hasNext();) {
    const QString token = m.next().captured(0);
    const bool hasDigit = std::any_of(token.begin(), token.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
    if (hasDigit && !dateyToken.match(token).hasMatch()) add(normalizeDocNo(token));
  }
  return out;
}

std::vector<GstNoteFinding> gstSupplierFiledItAsANote(const GstRows& nipRows, const GstRows& notes) {
  QHash<QString, std::vector<int>> index;
  for (size_t k = 0; k < notes.size(); ++k) {
    const QString g = s(notes[k], "supplierGstin").trimmed().toUpper(), no = normalizeDocNo(s(notes[k], "docNo"));
    if (!g.isEmpty() && !no.isEmpty()) index[g + u'|' + no].push_back(int(k));
  }
  std::vector<GstNoteFinding> out;
  for (size_t i = 0; i < nipRows.size(); ++i) {
    const QString gstin = s(nipRows[i], "gstin").trimmed().toUpper();
    const double gst = n(nipRows[i], "booksGst");
    if (gstin.isEmpty() || !(gst > 0)) continue;
    std::vector<int> found;
    for (const QString& st : gstVoucherStates(nipRows[i]))
      for (int k : index.value(gstin + u'|' + st))
        if (std::find(found.begin(), found.end(), k) == found.end()) found.push_back(k);
    if (found.size() != 1) continue;
    const double noteTax = n(notes[size_t(found[0])], "totalTax");
    if (!(noteTax > 0)) continue;
    if (std::fabs(gst - noteTax) <= tol(std::max(gst, noteTax))) out.push_back({int(i), found[0]});
  }
  return out;
}

}  // namespace gst_recon
