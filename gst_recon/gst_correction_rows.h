#pragma once
// The text-keyed maps every correction rule and case family reads instead of documents and rows, with
// amounts rounded to paise and dates in one form. Keys always present, in a fixed order.
#include "core/json.h"
#include "gst_recon/gst_key_groups.h"

#include <QHash>
#include <QString>
#include <cstddef>
#include <vector>

namespace gst_recon {

class GstDoc;
class GstBvpRow;

Json gstPortalCorrectionRow(const GstDoc& doc, const QString& fyStart, double amendedFrom);
Json gstBooksCorrectionRow(const GstBvpRow& row);

// A portal correction row read once, each member exactly as s(), n() and isTrue() read it, so an explainer
// that runs over many bills compares plain fields instead of searching every row's members again.
struct GstBillFacts {
  // What most passes compare comes first, so such a pass reads about one cache line of each bill.
  double portalTax = 0;
  double portalValue = 0;
  qint64 day = 0;      // of portalDate; 0 when none
  int gstinKeyId = 0;  // equal for bills of one table with equal gstinKey, and only for those
  bool isAmendment = false;
  bool reverseCharge = false;
  bool negligible = false;
  bool prevYearFiledLate = false;
  QString gstinKey;  // gstin trimmed and upper-cased
  double portalTaxable = 0;
  double amendedFrom = 0;
  QString gstin;
  QString gstinUpper;  // gstin upper-cased
  QString supplier;
  QString portalInvoiceNo;
  QString portalDate;
  QString returnPeriodRaw;
};
// The bills an explainer reads, in the order of its list; positions in answers are positions here. All of
// one list come from one table, so their gstinKeyId compare.
using GstBills = std::vector<const GstBillFacts*>;
// Numbers the GSTIN keys of one table as its bills are made, in order of first appearance. Every bill asks:
// a flat table reads a tag before any text, where a node table compares texts spread over a large year's heap.
class GstGstinKeyIds {
 public:
  void number(GstBillFacts& facts);

 private:
  GstTextIds ids_;
};

GstBillFacts gstReadBillFacts(const Json& row);
// A bill's facts with no row made, as reading its row would give them: what a stage that reads only facts
// holds for each bill. They share the document's texts where the row would hold them unchanged.
GstBillFacts gstPortalBillFacts(const GstDoc& doc, const QString& fyStart, double amendedFrom);
// The same facts, their number a view of the document's own text: nothing is written to that text, whose
// count a copy would write once when made and again when dropped. The document must outlive the facts.
GstBillFacts gstPortalBillFactsOfKept(const GstDoc& doc, const QString& fyStart, double amendedFrom);
// Every row's facts, and the list pointing at them.
struct GstBillTable {
  GstBillTable() = default;
  GstBillTable(GstBillTable&&) = default;
  GstBillTable& operator=(GstBillTable&&) = default;
  GstBillTable(const GstBillTable&) = delete;  // the list points into this table's own facts
  GstBillTable& operator=(const GstBillTable&) = delete;
  std::vector<GstBillFacts> facts;
  GstBills bills;
};
GstBillTable gstReadBills(const std::vector<Json>& rows);
GstBillTable gstReadBills(const std::vector<const Json*>& rows);
// Positions by portal value, largest first; equal values keep ascending position.
std::vector<int> gstBiggestFirst(const GstBills& bills);
// The same over the bills' values, listed by position.
std::vector<int> gstBiggestFirst(const std::vector<double>& values);

}  // namespace gst_recon
