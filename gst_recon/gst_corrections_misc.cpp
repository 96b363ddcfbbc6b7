// Wrong amounts, settlements, missing GSTINs, amendments, Tally bill references and notes filed instead
// of invoices.
#include "gst_recon/gst_corrections.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

namespace gst_recon {

namespace {
bool allDigits(const QString& t) {
  if (t.isEmpty()) return false;
  return std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
}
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

GstWrongAmountResult gstSameBillWrongAmount(const GstRows& books, const GstRows& portal) {
  std::vector<char> pairedB(books.size(), 0), pairedP(portal.size(), 0);
  std::vector<GstWrongAmountPair> pairs;
  const std::vector<int> order = biggestFirst(portal);
  QHash<QString, std::vector<int>> booksByDate, portalByDate;  // dates compare as text
  for (size_t j = 0; j < books.size(); ++j) booksByDate[s(books[j], "bookDate")].push_back(int(j));
  for (size_t q = 0; q < portal.size(); ++q) portalByDate[s(portal[q], "portalDate")].push_back(int(q));
  // What both sweeps compare, read once per row.
  // The numbers are kept reduced to their letters and digits, the form the document test compares.
  std::vector<QString> bookGstin(books.size()), bookNo(books.size()), portalGstin(portal.size()), portalNo(portal.size());
  for (size_t j = 0; j < books.size(); ++j)
    bookGstin[j] = s(books[j], "gstin").toUpper(), bookNo[j] = docDigitsAndLetters(s(books[j], "booksInvoiceNo"));
  for (size_t q = 0; q < portal.size(); ++q)
    portalGstin[q] = s(portal[q], "gstin").toUpper(), portalNo[q] = docDigitsAndLetters(s(portal[q], "portalInvoiceNo"));
  const std::vector<int> none;
  auto onDate = [&](const QHash<QString, std::vector<int>>& byDate, const QString& date) -> const std::vector<int>& {
    const auto it = byDate.constFind(date);
    return it == byDate.constEnd() ? none : *it;
  };
  auto sweep = [&](bool matchGstin) {
    for (int pi : order) {
      if (pairedP[size_t(pi)]) continue;
      const Json& P = portal[size_t(pi)];
      const QString& gstin = portalGstin[size_t(pi)];
      const QString date = s(P, "portalDate");
      if (date.isEmpty() || (matchGstin && gstin.isEmpty())) continue;
      int cand = -1, count = 0;
      GstWrongAmountReason why{};
      for (int jj : onDate(booksByDate, date)) {
        const size_t j = size_t(jj);
        if (pairedB[j]) continue;
        if (matchGstin && bookGstin[j] != gstin) continue;
        auto reason = sameDocumentKeys(bookNo[j], portalNo[size_t(pi)]);
        if (!reason) continue;
        if (!matchGstin) {
          const QString& digits = bookNo[j];
          if (*reason != GstWrongAmountReason::sameDocumentNumber || digits.size() < 8 || allDigits(digits)) continue;
          reason = GstWrongAmountReason::staleGstin;
        }
        cand = int(j);
        why = *reason;
        ++count;
      }
      if (count != 1) continue;
      int back = -1, backCount = 0;
      for (int qq : onDate(portalByDate, date)) {
        const size_t q = size_t(qq);
        if (pairedP[q]) continue;
        if (matchGstin && portalGstin[q] != gstin) continue;
        if (!sameDocumentKeys(bookNo[size_t(cand)], portalNo[q])) continue;
        back = int(q);
        ++backCount;
      }
      if (backCount != 1 || back != pi) continue;
      pairedP[size_t(pi)] = 1;
      pairedB[size_t(cand)] = 1;
      pairs.push_back({false, cand, pi, why});
    }
  };
  sweep(true);
  sweep(false);
  for (size_t i = 0; i < pairs.size(); ++i)
    for (size_t j = i + 1; j < pairs.size(); ++j) {
      const Json &Pi = portal[size_t(pairs[i].portalIndex)], &Pj = portal[size_t(pairs[j].portalIndex)];
      const Json &Bi = books[size_t(pairs[i].booksIndex)], &Bj = books[size_t(pairs[j].booksIndex)];
      if (s(Pi, "gstin") != s(Pj, "gstin")) continue;
      const double pvi = n(Pi, "portalValue"), pvj = n(Pj, "portalValue");
      if (std::fabs(n(Bi, "booksValue") - pvj) <= tol(pvj) && std::fabs(n(Bj, "booksValue") - pvi) <= tol(pvi))
        pairs[i].amountsSwapped = pairs[j].amountsSwapped = true;
    }
  GstWrongAmountResult out;
  out.pairs = std::move(pairs);
  for (size_t j = 0; j < books.size(); ++j)
    if (!pairedB[j]) out.unpairedBooks.push_back(int(j));
  for (size_t i = 0; i < portal.size(); ++i)
    if (!pairedP[i]) out.unpairedPortal.push_back(int(i));
  return out;
}

std::pair<std::vector<int>, std::vector<int>> gstSettlementsNotBills(const GstRows& noGstRows, const QSet<QString>& primaryTypes) {
  std::pair<std::vector<int>, std::vector<int>> out;
  for (size_t i = 0; i < noGstRows.size(); ++i)
    (primaryTypes.contains(s(noGstRows[i], "voucherType")) ? out.first : out.second).push_back(int(i));
  return out;
}

std::vector<int> gstCreditClaimedNoGstin(const GstTaken& claimed, const std::vector<GstCandidate>& candidates, const GstRows& rest) {
  QSet<QString> numbers;
  for (const Json& r : rest) numbers.insert(normalizeDocNo(s(r, "portalInvoiceNo")));
  numbers.remove(QString());
  std::vector<int> out;
  for (size_t j = 0; j < candidates.size(); ++j) {
    const GstCandidate& c = candidates[j];
    if (c.src != QLatin1String("nokey") || claimed[j]) continue;
    if (!(c.booksGst > 0) || !(c.booksValue > 0) || gstIsAccountLedger(c.supplier)) continue;
    const QString no = c.booksInvoiceNo.trimmed();
    if (no.isEmpty() || numbers.contains(normalizeDocNo(no))) continue;
    out.push_back(int(j));
  }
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
  // Only amendments can supersede; look them up by GSTIN instead of scanning every pair per original.
  QHash<QString, std::vector<int>> amendments;
  for (size_t j = 0; j < pairRows.size(); ++j)
    if (isTrue(pairRows[j], "isAmendment")) amendments[s(pairRows[j], "gstin").trimmed().toUpper()].push_back(int(j));
  std::vector<std::vector<int>> lists(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    const Json& o = rest[i];
    const QString gstin = s(o, "gstin").trimmed().toUpper(), number = normalizeDocNo(s(o, "portalInvoiceNo"));
    const QString date = s(o, "portalDate");
    const int period = gstReturnPeriodOrder(s(o, "returnPeriodRaw"));
    if (gstin.isEmpty() || number.isEmpty() || date.isEmpty() || period == 0 || isTrue(o, "isAmendment")) continue;
    for (int j : amendments.value(gstin)) {
      const Json& a = pairRows[size_t(j)];
      if (normalizeDocNo(s(a, "originalDocNo")) != number || gstIsoDate(s(a, "originalDocDate")) != date) continue;
      if (s(a, "portalDate") != date || !(period < gstReturnPeriodOrder(s(a, "returnPeriodRaw")))) continue;
      if (normalizeDocNo(s(a, "portalInvoiceNo")) == number) continue;
      const QString name = s(a, "portalSupplier").isEmpty() ? s(a, "supplier") : s(a, "portalSupplier");
      if (!gstNamesAgree(name, s(o, "supplier"))) continue;
      bool close = true;
      for (const char* k : {"portalTaxable", "portalTax", "portalValue"}) close = close && std::llabs(paise(n(o, k)) - paise(n(a, k))) <= 1;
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
  QHash<QString, std::vector<int>> filed;
  QStringList filedOrder;
  std::vector<QString> missingKey(missing.size());
  for (size_t i = 0; i < missing.size(); ++i) {
    missingKey[i] = key(s(missing[i], "portalInvoiceNo"));
    if (missingKey[i].isEmpty()) continue;
    const QString g = s(missing[i], "gstin").trimmed().toUpper();
    if (!filed.contains(g)) filedOrder << g;
    filed[g].push_back(int(i));
  }
  std::set<int> used;
  QSet<QString> seen;
  std::vector<GstBillRefFinding> out;
  auto lookup = [&](const QString& gstin, const QString& ref, const std::set<int>& excluded) -> int {
    const QString g = gstin.trimmed().toUpper();
    std::vector<int> matches;
    for (int i : filed.value(g))
      if (!excluded.count(i) && missingKey[size_t(i)] == ref) matches.push_back(i);
    if (matches.empty() && g.size() == 15)
      for (const QString& other : filedOrder) {
        if (other == g || other.size() != 15 || pan(other) != pan(g)) continue;
        for (int i : filed.value(other))
          if (!excluded.count(i) && missingKey[size_t(i)] == ref) matches.push_back(i);
      }
    return matches.size() == 1 ? matches[0] : -1;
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
      std::set<int> excluded = used;
      excluded.insert(found.begin(), found.end());
      const int hit = lookup(gstin, ref, excluded);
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
