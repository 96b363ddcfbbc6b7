#pragma once
// The GST picture of one invoice from the voucher's raw rows: the tax ledgers by head, within a state or
// between states, the other ledgers as charges, and HSN-wise rows only when every line's rate is known and
// the recomputed tax agrees with what the books booked to one paisa a head; else the booked legs alone.
#include "core/json.h"

#include <QList>
#include <QString>
#include <optional>

// `union` is a C++ word, so the union-territory head is `unionTerritory`.
enum class GstHead { central, state, unionTerritory, integrated, cess };
enum class GstBasis { none, intraState, interState, mixed };

struct HsnTaxRow {
  QString hsn;
  double taxable = 0;
  double rate = 0;  // percent, the full GST rate
  double central = 0;
  double state = 0;
  double integrated = 0;
  double cess = 0;
};

struct BookedTaxLeg {
  GstHead head = GstHead::central;
  QString ledgerName;
  double amount = 0;  // absolute, as booked
  std::optional<double> rate;
};

struct InvoiceChargeLeg {
  QString ledgerName;
  double amount = 0;  // signed as booked
};

struct InvoiceGst {
  GstBasis basis = GstBasis::none;
  QList<HsnTaxRow> hsnRows;
  QList<BookedTaxLeg> bookedLegs;
  double taxableValue = 0;
  double totalTax = 0;
  bool hsnReconciled = false;
  QList<InvoiceChargeLeg> charges;
  double partyTotal = 0;
  bool hasTax() const { return !bookedLegs.isEmpty(); }
};

namespace invoice_gst_summary {

// The first number (with an optional decimal part) before a percent sign: "Output CGST 9%" gives 9.
std::optional<double> gstRateFromLedgerName(const QString& name);

// inventoryRows and ledgerRows are lists of maps; ledgerMasters maps a ledger name to a map with `gst_type`;
// stockRates maps a stock item name to its latest HSN code and rates. A present amount or rate that is not a
// number fails with a FormatError.
InvoiceGst deriveInvoiceGst(const Json& inventoryRows, const Json& ledgerRows, const Json& ledgerMasters,
                            const Json& stockRates, int unreadLines);

}  // namespace invoice_gst_summary
