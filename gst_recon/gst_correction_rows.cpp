#include "gst_recon/gst_correction_rows.h"

#include "gst_recon/gst_bvp_row.h"
#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_portal_doc.h"

#include <algorithm>
#include <cmath>

namespace gst_recon {

namespace {
// The values a portal row is made of, each member's value before it becomes JSON.
struct PortalTexts {
  QString gstin, supplier, docNo, isoDate, returnPeriod;
  double taxable = 0, tax = 0, value = 0, amendedFrom = 0;
  bool isAmendment = false, reverseCharge = false, negligible = false, prevYearFiledLate = false;
};

// With `viewNumber`, the number is a view of the document's own text where it keeps one (no count written).
void readTexts(const GstDoc& doc, const QString& fyStart, double amendedFrom, PortalTexts& texts,
               bool viewNumber = false) {
  const double value = gstRoundToPaise(gstPortalDocValue(doc));
  const bool negligible = value <= 10;
  texts.value = value;
  texts.negligible = negligible;
  texts.taxable = gstRoundToPaise(doc.taxableValue());
  texts.tax = gstRoundToPaise(doc.totalTax());
  texts.amendedFrom = gstRoundToPaise(amendedFrom);
  texts.isAmendment = doc.isAmendment();
  texts.reverseCharge = doc.reverseCharge();
  texts.gstin = doc.supplierGstin().trimmed().toUpper();
  texts.supplier = doc.supplierName().trimmed();
  const QString* number = viewNumber ? doc.keptDocNo() : nullptr;
  texts.docNo = number ? gstTextView(*number) : doc.docNo();
  texts.isoDate = gstIsoDate(doc.docDate());
  // The date read once: its yyyymmdd is the ISO text without its dashes ("" when unreadable).
  char16_t ymd[8];
  const qsizetype ymdSize = texts.isoDate.isEmpty() ? 0 : 8;
  if (ymdSize) {
    const QChar* iso = texts.isoDate.constData();
    for (int i = 0, k = 0; i < 10; ++i)
      if (i != 4 && i != 7) ymd[k++] = iso[i].unicode();
  }
  texts.returnPeriod = doc.returnPeriod();
  // An unreadable date is the empty text, which sorts before the year's first day.
  texts.prevYearFiledLate = !negligible && QStringView(ymd, ymdSize) < QStringView(fyStart);
}

Json portalRow(const PortalTexts& texts) {
  Json row = gstObject(13);
  gstAppend(row, "gstin", json::fromQString(texts.gstin));
  gstAppend(row, "supplier", json::fromQString(texts.supplier));
  gstAppend(row, "portalInvoiceNo", json::fromQString(texts.docNo));
  gstAppend(row, "portalDate", json::fromQString(texts.isoDate));
  gstAppend(row, "returnPeriodRaw", json::fromQString(texts.returnPeriod));
  gstAppend(row, "portalTaxable", texts.taxable);
  gstAppend(row, "portalTax", texts.tax);
  gstAppend(row, "portalValue", texts.value);
  gstAppend(row, "isAmendment", texts.isAmendment);
  gstAppend(row, "reverseCharge", texts.reverseCharge);
  gstAppend(row, "amendedFrom", texts.amendedFrom);
  gstAppend(row, "negligible", texts.negligible);
  gstAppend(row, "prevYearFiledLate", texts.prevYearFiledLate);
  return row;
}

// A text that comes back unchanged from its UTF-8 form is what reading the member gives; any other (a lone
// surrogate, the empty text) is read back from a member made of it, as a row holding it would be read.
QString sameText(QString&& text) {
  if (!text.isEmpty() && QStringView(text).isValidUtf16()) return std::move(text);
  Json one = gstObject(1);
  gstAppend(one, "t", json::fromQString(text));
  return s(one, "t");
}

// The facts of the texts, which it takes.
void factsOf(PortalTexts& texts, GstBillFacts& facts) {
  facts.gstin = sameText(std::move(texts.gstin));
  facts.supplier = sameText(std::move(texts.supplier));
  facts.portalInvoiceNo = sameText(std::move(texts.docNo));
  facts.portalDate = sameText(std::move(texts.isoDate));
  facts.returnPeriodRaw = sameText(std::move(texts.returnPeriod));
  // A JSON number or flag reads back as the very value it was made from.
  facts.portalTaxable = texts.taxable;
  facts.portalTax = texts.tax;
  facts.portalValue = texts.value;
  facts.amendedFrom = texts.amendedFrom;
  facts.isAmendment = texts.isAmendment;
  facts.reverseCharge = texts.reverseCharge;
  facts.negligible = texts.negligible;
  facts.prevYearFiledLate = texts.prevYearFiledLate;
}

// What follows from the texts.
void derive(GstBillFacts& f) {
  f.gstinUpper = f.gstin.toUpper();
  f.gstinKey = f.gstin.trimmed().toUpper();
  f.day = day(f.portalDate);
}
}  // namespace

Json gstPortalCorrectionRow(const GstDoc& doc, const QString& fyStart, double amendedFrom) {
  PortalTexts texts;
  readTexts(doc, fyStart, amendedFrom, texts);
  return portalRow(texts);
}

GstBillFacts gstPortalBillFacts(const GstDoc& doc, const QString& fyStart, double amendedFrom) {
  PortalTexts texts;
  readTexts(doc, fyStart, amendedFrom, texts);
  GstBillFacts facts;
  factsOf(texts, facts);
  derive(facts);
  return facts;
}

GstBillFacts gstPortalBillFactsOfKept(const GstDoc& doc, const QString& fyStart, double amendedFrom) {
  PortalTexts texts;
  readTexts(doc, fyStart, amendedFrom, texts, true);
  GstBillFacts facts;
  factsOf(texts, facts);
  derive(facts);
  return facts;
}

GstBillFacts gstReadBillFacts(const Json& row) {
  GstBillFacts f;
  f.gstin = s(row, "gstin");
  f.supplier = s(row, "supplier");
  f.portalInvoiceNo = s(row, "portalInvoiceNo");
  f.portalDate = s(row, "portalDate");
  f.returnPeriodRaw = s(row, "returnPeriodRaw");
  f.portalTaxable = n(row, "portalTaxable");
  f.portalTax = n(row, "portalTax");
  f.portalValue = n(row, "portalValue");
  f.amendedFrom = n(row, "amendedFrom");
  f.isAmendment = isTrue(row, "isAmendment");
  f.reverseCharge = isTrue(row, "reverseCharge");
  f.negligible = isTrue(row, "negligible");
  f.prevYearFiledLate = isTrue(row, "prevYearFiledLate");
  derive(f);
  return f;
}

void GstGstinKeyIds::number(GstBillFacts& facts) {
  facts.gstinKeyId = ids_.id(facts.gstinKey);
}

namespace {
const Json& rowAt(const std::vector<Json>& rows, size_t i) { return rows[i]; }
const Json& rowAt(const std::vector<const Json*>& rows, size_t i) { return *rows[i]; }

template <class Rows>
GstBillTable readBills(const Rows& rows) {
  GstBillTable t;
  t.facts.reserve(rows.size());
  GstGstinKeyIds ids;
  for (size_t i = 0; i < rows.size(); ++i) ids.number(t.facts.emplace_back(gstReadBillFacts(rowAt(rows, i))));
  t.bills.reserve(rows.size());
  for (const GstBillFacts& f : t.facts) t.bills.push_back(&f);
  return t;
}
}  // namespace

GstBillTable gstReadBills(const std::vector<Json>& rows) { return readBills(rows); }
GstBillTable gstReadBills(const std::vector<const Json*>& rows) { return readBills(rows); }

namespace {
// Positions 0 to n - 1 by valueAt(position), largest first, equal values in position order.
template <class ValueAt>
std::vector<int> biggestFirst(size_t n, ValueAt&& valueAt) {
  // Each value beside its position, so the sort reads them without reaching into each bill. A NaN compares
  // with nothing, so with one the positions are merged as a stable sort merges them.
  std::vector<std::pair<double, int>> byValue(n);
  bool plain = true;
  for (size_t i = 0; i < n; ++i) {
    byValue[i] = {valueAt(i), int(i)};
    plain = plain && !std::isnan(byValue[i].first);
  }
  std::vector<int> order(n);
  if (plain) {
    gstSortByValue(byValue, true);
    for (size_t i = 0; i < byValue.size(); ++i) order[i] = byValue[i].second;
    return order;
  }
  for (size_t i = 0; i < n; ++i) order[i] = int(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return byValue[size_t(a)].first > byValue[size_t(b)].first; });
  return order;
}
}  // namespace

std::vector<int> gstBiggestFirst(const GstBills& bills) {
  return biggestFirst(bills.size(), [&](size_t i) { return bills[i]->portalValue; });
}

std::vector<int> gstBiggestFirst(const std::vector<double>& values) {
  return biggestFirst(values.size(), [&](size_t i) { return values[i]; });
}

Json gstBooksCorrectionRow(const GstBvpRow& r) {
  Json row = gstObject(8);
  gstAppend(row, "gstin", json::fromQString(r.gstin.trimmed().toUpper()));
  gstAppend(row, "supplier", json::fromQString(r.supplier));
  gstAppend(row, "booksInvoiceNo", json::fromQString(r.invoiceNo));
  gstAppend(row, "bookDate", json::fromQString(gstIsoDate(r.date)));
  gstAppend(row, "booksValue", gstRoundToPaise(r.booksValue));
  gstAppend(row, "booksGst", gstRoundToPaise(r.booksGst));
  gstAppend(row, "voucherType", json::fromQString(r.voucherType));
  gstAppend(row, "voucherNumber", json::fromQString(r.voucherNumber));
  return row;
}

}  // namespace gst_recon
