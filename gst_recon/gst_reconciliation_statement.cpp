#include "gst_recon/gst_reconciliation_statement.h"

#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gmpxx.h>
#include <string>

namespace gst_recon {

double gstPyRound2(double x) {
  if (!std::isfinite(x) || x == 0) return x;
  int k = 0;
  const double f = std::frexp(std::fabs(x), &k);
  // |x| = m * 2^e with m a whole number below 2^53.
  const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  const int e = k - 53;
  mpz_class q(static_cast<unsigned int>(m >> 32));
  q <<= 32;
  q += static_cast<unsigned int>(m & 0xFFFFFFFFu);
  q *= 100u;
  if (e < 0) {
    const auto shift = static_cast<mp_bitcnt_t>(-e);
    mpz_class r;
    mpz_tdiv_r_2exp(r.get_mpz_t(), q.get_mpz_t(), shift);
    mpz_tdiv_q_2exp(q.get_mpz_t(), q.get_mpz_t(), shift);
    mpz_class half(1u);
    half <<= shift - 1;
    if (r > half || (r == half && mpz_odd_p(q.get_mpz_t()))) q += 1u;
  } else {
    q <<= static_cast<mp_bitcnt_t>(e);
  }
  // q / 100 read back as the nearest double in one rounding, as the server's float(repr) does: converting q
  // first would round twice above 2^53 and overflow near the largest doubles.
  std::string digits = q.get_str();
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, 1, '.');
  double out = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), out);
  return std::copysign(out, x);
}

double GstStmtLine::shown() const {
  if (!heads) return total;
  return gstPyRound2(heads->igst + heads->cgst + heads->sgst);
}

GstReconciliationStatement GstReconciliationStatement::withheld(const QString& reason, bool importsNotRead) {
  GstReconciliationStatement s;
  s.importsNotRead = importsNotRead;
  s.withheldWhy = reason;
  return s;
}

std::optional<double> GstReconciliationStatement::worst() const {
  if (withheld()) return std::nullopt;
  if (!difference.heads) return std::fabs(difference.total);
  const auto& h = *difference.heads;
  return std::max({std::fabs(h.igst), std::fabs(h.cgst), std::fabs(h.sgst)});
}

std::optional<bool> GstReconciliationStatement::closes() const {
  const auto w = worst();
  if (!w) return std::nullopt;
  return *w < 500;
}

namespace {

GstHeads rounded(const GstHeads& h) { return {gstPyRound2(h.cgst), gstPyRound2(h.igst), gstPyRound2(h.sgst)}; }
GstHeads plus(const GstHeads& a, const GstHeads& b) {
  return rounded({a.cgst + b.cgst, a.igst + b.igst, a.sgst + b.sgst});
}
GstHeads minus(const GstHeads& a, const GstHeads& b) {
  return rounded({a.cgst - b.cgst, a.igst - b.igst, a.sgst - b.sgst});
}

double docTax(const GstStmtDoc& d) { return d.igst + d.cgst + d.sgst; }

// A line over portal documents: heads always present.
GstStmtLine docLine(const std::vector<const GstStmtDoc*>& docs) {
  GstHeads h;
  double total = 0;
  for (const auto* d : docs) {
    h.cgst += d->cgst;
    h.igst += d->igst;
    h.sgst += d->sgst;
    total += docTax(*d);
  }
  return {rounded(h), gstPyRound2(total)};
}

// A line over books vouchers: heads only when every voucher of the population states them.
GstStmtLine bookLine(const std::vector<const GstStmtBook*>& books, bool headsStated) {
  GstHeads h;
  double total = 0;
  for (const auto* b : books) {
    if (headsStated) {
      h.cgst += b->heads->cgst;
      h.igst += b->heads->igst;
      h.sgst += b->heads->sgst;
    }
    total += b->gst;
  }
  GstStmtLine line{std::nullopt, gstPyRound2(total)};
  if (headsStated) line.heads = rounded(h);
  return line;
}

GstStmtLine sumLine(const GstHeads& h, double total, bool headsStated) {
  GstStmtLine line{std::nullopt, gstPyRound2(total)};
  if (headsStated) line.heads = rounded(h);
  return line;
}

// The tax of a document found by key, kept by key number: the pass over the rows reads these few numbers,
// not the documents, which on a large year lie far beyond the cache.
struct KeyTax {
  double igst = 0, cgst = 0, sgst = 0;
  bool invoice = false;        // a business invoice holds the key (the first of several)
  bool reverseCharge = false;  // a reverse-charge document holds it
};

// The year's business invoices by key (the first of two documents with one key stays), the keys of its
// reverse-charge documents, and the portal line over the invoices.
struct StatementInvoices {
  GstTextIds keys;
  std::vector<KeyTax> byKey;  // by key number
  GstStmtLine portal;
};
StatementInvoices statementInvoices(const std::vector<GstStmtDoc>& portalDocs) {
  StatementInvoices out;
  GstTextIds& docKeys = out.keys;
  docKeys.reserve(portalDocs.size() + 1, 32 * (portalDocs.size() + 1));
  out.byKey.reserve(portalDocs.size());
  QString key;  // reused for every document's key
  const auto keyOf = [&](const GstStmtDoc& d) -> KeyTax& {
    gstNormaliseDocKey(d.gstin, d.docNo, key);
    const auto id = size_t(docKeys.id(key));
    if (id >= out.byKey.size()) out.byKey.resize(id + 1);
    return out.byKey[id];
  };
  GstHeads h;
  double total = 0;
  for (size_t i = 0; i < portalDocs.size(); ++i) {
    if (i + kGstTextsAhead < portalDocs.size()) {
      gstPrefetchText(portalDocs[i + kGstTextsAhead].gstin);
      gstPrefetchText(portalDocs[i + kGstTextsAhead].docNo);
    }
    const auto& d = portalDocs[i];
    if (d.reverseCharge) keyOf(d).reverseCharge = true;
    if (d.docType != QLatin1String("INV") || d.reverseCharge || d.superseded) continue;
    if (d.section != QLatin1String("b2b") && d.section != QLatin1String("b2ba")) continue;
    if (QStringView(d.gstin).trimmed().isEmpty() || QStringView(d.docNo).trimmed().isEmpty()) continue;
    KeyTax& k = keyOf(d);
    if (k.invoice) continue;
    k.igst = d.igst;
    k.cgst = d.cgst;
    k.sgst = d.sgst;
    k.invoice = true;
    h.cgst += d.cgst;
    h.igst += d.igst;
    h.sgst += d.sgst;
    total += docTax(d);
  }
  out.portal = {rounded(h), gstPyRound2(total)};
  return out;
}

// A line over portal documents summed as they come: heads always present.
struct DocSum {
  GstHeads h;
  double total = 0;
  qint64 count = 0;
  void add(const KeyTax& d) {
    h.cgst += d.cgst;
    h.igst += d.igst;
    h.sgst += d.sgst;
    total += d.igst + d.cgst + d.sgst;
    ++count;
  }
  GstStmtLine line() const { return {rounded(h), gstPyRound2(total)}; }
};

// A line over books vouchers summed as they come: heads only when every voucher of the population states them.
struct BookSum {
  GstHeads h;
  double total = 0;
  void add(const GstStmtBook& b, bool headsStated) {
    if (headsStated) {
      h.cgst += b.heads->cgst;
      h.igst += b.heads->igst;
      h.sgst += b.heads->sgst;
    }
    total += b.gst;
  }
  GstStmtLine line(bool headsStated) const { return sumLine(h, total, headsStated); }
};

// A row the statement reads, with its voucher's GUID number and its document's key number (-1: none) taken
// in the one pass that reads the row's texts.
struct RowRef {
  GstBucket bucket;
  bool offHeadline;
  int guid;
  int key;
};

// The rows the statement reads, each with its voucher's GUID number and its document's key number; the
// paired rows' GUIDs are numbered as they come and marked.
struct RowRefs {
  std::vector<char> paired;
  std::vector<RowRef> refs;
  bool anyPair = false, anyPairedGuid = false;
};

RowRefs rowRefs(const std::vector<GstStmtRow>& rows, const GstTextIds& docKeys, GstTextIds& guids) {
  RowRefs out;
  std::vector<char>& paired = out.paired;  // by GUID number
  paired.assign(size_t(guids.size()), 0);
  std::vector<RowRef>& refs = out.refs;
  refs.reserve(rows.size());
  bool& anyPair = out.anyPair;
  bool& anyPairedGuid = out.anyPairedGuid;
  QString key;  // reused for every row's key
  const auto keyOf = [&](const GstStmtRow& r) {
    gstNormaliseDocKey(r.gstin, r.portalInvoiceNo, key);
    return docKeys.find(key);
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i + kGstTextsAhead < rows.size()) {
      const auto& next = rows[i + kGstTextsAhead];
      gstPrefetchText(next.gstin);
      gstPrefetchText(next.portalInvoiceNo);
      gstPrefetchText(next.voucherGuid);
    }
    const auto& r = rows[i];
    switch (r.bucket) {
      case GstBucket::missingInBooks: refs.push_back({r.bucket, r.negligible || r.prevYear, -1, keyOf(r)}); break;
      case GstBucket::missingInPortal: {
        if (!r.gstClaimed) break;
        // A GUID no voucher holds names none, whether or not a paired row names it too.
        const QStringView g = QStringView(r.voucherGuid).trimmed();
        refs.push_back({r.bucket, false, g.isEmpty() ? -1 : guids.find(g), -1});
        break;
      }
      case GstBucket::amountDiffers:
      case GstBucket::matched: {
        anyPair = true;
        const QStringView g = QStringView(r.voucherGuid).trimmed();
        int guid = -1;
        if (!g.isEmpty()) {
          anyPairedGuid = true;
          guid = guids.id(g);
          if (size_t(guid) >= paired.size()) paired.resize(size_t(guid) + 1, 0);
          paired[size_t(guid)] = 1;
        }
        if (r.bucket == GstBucket::matched && (!(r.taxNotClaimed > 0) || r.creditBarred)) break;
        refs.push_back({r.bucket, false, guid, keyOf(r)});
        break;
      }
    }
  }
  return out;
}

// What one head's portal tax lies above or below the books', added to the excess or the shortfall.
void statementHeadApart(double portal, double book, double& over, double& under) {
  const double dh = portal - book;
  if (dh > 0) over += dh;
  if (dh < 0) under += -dh;
}

// The statement's total, the imports beside the portal's side and the difference left.
void closeStatement(GstReconciliationStatement& s, const std::vector<GstStmtDoc>& otherDocs, bool hs) {
  s.total.total = gstPyRound2(s.books.total + s.addNib.total + s.addNibOffHeadline.total + s.addExcess.total +
                              s.addNotClaimed.total - s.lessNrg.total - s.lessShort.total);
  if (hs) {
    const GstHeads up =
        plus(plus(plus(plus(*s.books.heads, *s.addNib.heads), *s.addNibOffHeadline.heads), *s.addExcess.heads),
             *s.addNotClaimed.heads);
    s.total.heads = minus(up, plus(*s.lessNrg.heads, *s.lessShort.heads));
  }
  std::vector<const GstStmtDoc*> imports;
  for (const auto& d : otherDocs)
    if (d.docType == QLatin1String("BOE")) imports.push_back(&d);
  s.addImports = docLine(imports);
  s.importCount = qint64(imports.size());
  s.portalAll = {plus(*s.portal.heads, *s.addImports.heads), gstPyRound2(s.portal.total + s.addImports.total)};
  s.difference.total = gstPyRound2(s.total.total - s.portalAll.total);
  if (hs) s.difference.heads = minus(*s.total.heads, *s.portalAll.heads);
}

}  // namespace

GstReconciliationStatement gstReconciliationStatement(const std::vector<GstStmtBook>& books, bool importsRead,
                                                      const std::vector<GstStmtDoc>& portalDocs,
                                                      const std::vector<GstStmtRow>& rows,
                                                      const std::vector<GstStmtDoc>& otherDocs) {
  const bool importsNotRead = !importsRead;
  // Vouchers and documents are looked up by the number of their key text: the texts sit in one buffer and
  // the tables are flat arrays, where tables of nodes over texts scatter both across a large year's heap.
  // Each text is read once, in its record's order; what a row looks up is then read by number.
  GstTextIds guids;
  // Most GUIDs are the books' own (a paired row names one of them), each a few dozen characters.
  guids.reserve(books.size() + 1, 40 * (books.size() + 1));
  std::vector<int> bookGuids;
  bookGuids.reserve(books.size());
  for (size_t i = 0; i < books.size(); ++i) {
    if (i + kGstTextsAhead < books.size()) gstPrefetchText(books[i + kGstTextsAhead].voucherGuid);
    bookGuids.push_back(guids.id(QStringView(books[i].voucherGuid).trimmed()));
  }
  const int blank = guids.find(u"");

  StatementInvoices year = statementInvoices(portalDocs);
  const GstTextIds& docKeys = year.keys;
  const std::vector<KeyTax>& byKey = year.byKey;

  RowRefs read = rowRefs(rows, docKeys, guids);
  const std::vector<char>& paired = read.paired;
  const std::vector<RowRef>& refs = read.refs;
  const bool anyPair = read.anyPair, anyPairedGuid = read.anyPairedGuid;
  if (anyPair && !anyPairedGuid)
    return GstReconciliationStatement::withheld(
        QStringLiteral("the matcher produced pairs but not one carries a voucher GUID \u2014 the books endpoint would "
                       "silently narrow to the purchase types and the statement would close on a smaller population "
                       "than the portal side describes"),
        importsNotRead);

  const auto guidOf = [&](const GstStmtBook* b) { return bookGuids[size_t(b - books.data())]; };
  std::vector<const GstStmtBook*> population;
  for (const auto& b : books)
    if (b.voucherType != QLatin1String("Debit Note") && (b.primary || paired[size_t(guidOf(&b))]))
      population.push_back(&b);
  if (population.empty())
    return GstReconciliationStatement::withheld(
        QStringLiteral("no voucher matched the purchase types \u2014 the books endpoint would be zero and the statement "
                       "would \"close\" by having nothing in it"),
        importsNotRead);

  GstReconciliationStatement s;
  s.importsNotRead = importsNotRead;
  s.headsStated = std::all_of(population.begin(), population.end(), [](const auto* b) { return b->heads.has_value(); });
  const bool hs = s.headsStated;

  // The voucher of each GUID, the last of several; a blank GUID names none.
  std::vector<const GstStmtBook*> inPopulation(size_t(guids.size()), nullptr), inBooks(size_t(guids.size()), nullptr);
  for (const auto* b : population)
    if (guidOf(b) != blank) inPopulation[size_t(guidOf(b))] = b;
  for (const auto& b : books)
    if (guidOf(&b) != blank) inBooks[size_t(guidOf(&b))] = &b;
  const auto byGuid = [](const std::vector<const GstStmtBook*>& table, int guid) -> const GstStmtBook* {
    return guid < 0 ? nullptr : table[size_t(guid)];
  };
  const auto invoiceOf = [&](int k) -> const KeyTax* {
    return k >= 0 && byKey[size_t(k)].invoice ? &byKey[size_t(k)] : nullptr;
  };
  s.books = bookLine(population, hs);
  s.portal = year.portal;

  DocSum headline, offHeadline;
  BookSum notReported;
  GstHeads excessHeads, shortHeads, notClaimedHeads;
  double excess = 0, shortfall = 0, notClaimed = 0;
  for (const RowRef& r : refs) {
    switch (r.bucket) {
      case GstBucket::missingInBooks: {
        const auto* d = invoiceOf(r.key);
        if (!d) {
          ++s.nibUnnamed;
          if (r.key >= 0 && byKey[size_t(r.key)].reverseCharge) ++s.nibUnnamedReverseCharge;
        } else {
          (r.offHeadline ? offHeadline : headline).add(*d);
        }
        break;
      }
      case GstBucket::missingInPortal: {
        if (const auto* b = byGuid(inPopulation, r.guid)) notReported.add(*b, hs);
        break;
      }
      case GstBucket::amountDiffers: {
        const auto* d = invoiceOf(r.key);
        const auto* b = byGuid(inPopulation, r.guid);
        if (!d || !b) {
          ++s.differsUnresolved;
          break;
        }
        const double diff = (d->igst + d->cgst + d->sgst) - b->gst;
        if (diff > 0) excess += diff;
        if (diff < 0) shortfall += -diff;
        if (hs) {
          const auto head = &statementHeadApart;
          head(d->cgst, b->heads->cgst, excessHeads.cgst, shortHeads.cgst);
          head(d->igst, b->heads->igst, excessHeads.igst, shortHeads.igst);
          head(d->sgst, b->heads->sgst, excessHeads.sgst, shortHeads.sgst);
        }
        break;
      }
      case GstBucket::matched: {
        const auto* d = invoiceOf(r.key);
        if (!d) break;
        const auto* b = byGuid(inBooks, r.guid);
        notClaimed += (d->igst + d->cgst + d->sgst) - (b ? b->gst : 0.0);
        if (hs) {
          const GstHeads bh = b && b->heads ? *b->heads : GstHeads{};
          notClaimedHeads.cgst += d->cgst - bh.cgst;
          notClaimedHeads.igst += d->igst - bh.igst;
          notClaimedHeads.sgst += d->sgst - bh.sgst;
        }
        break;
      }
    }
  }
  s.addNib = headline.line();
  s.addNibOffHeadline = offHeadline.line();
  s.nibHeadlineCount = headline.count;
  s.nibOffHeadlineCount = offHeadline.count;
  s.lessNrg = notReported.line(hs);
  s.addExcess = sumLine(excessHeads, excess, hs);
  s.lessShort = sumLine(shortHeads, shortfall, hs);
  s.addNotClaimed = sumLine(notClaimedHeads, notClaimed, hs);

  closeStatement(s, otherDocs, hs);
  return s;
}

QString gstStatementReading(const GstReconciliationStatement& statement, const std::function<QString(double)>& money) {
  if (statement.withheld()) return QStringLiteral("Not computed \u2014 ") + statement.withheldWhy + u'.';
  const double worst = *statement.worst();
  if (*statement.closes())
    return QStringLiteral(
               "This statement closes. The credit in your books, moved by each line above, lands on the credit the "
               "portal reports \u2014 largest unexplained head \u20b9 ") +
           money(worst) + u'.';
  return QStringLiteral("\u20b9 ") + money(worst) +
         QStringLiteral(
             " of this year's credit is NOT explained by the lines above. Where IGST and CGST/SGST move in opposite "
             "directions the usual cause is tax booked under the wrong head. Do not sign this until it closes.");
}

}  // namespace gst_recon
