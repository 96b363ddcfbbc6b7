#pragma once
// One voucher of the books universe (the purchase-side vouchers of one company and year), typed from the
// server's map.
#include "core/json.h"

#include <QString>
#include <optional>
#include <utility>

namespace gst_recon {

struct GstTaxHeads {
  double cgst = 0;
  double igst = 0;
  double sgst = 0;
};

struct GstBookRow {
  std::optional<GstTaxHeads> heads;
  QString voucherGuid;
  QString date;
  QString voucherType;
  QString baseType;
  QString rootReserved;
  QString voucherNumber;
  QString reference;
  QString narration;
  QString partyLedgerName;
  QString partyGstin;
  double value = 0;
  double gst = 0;

  // A primary purchase bill rather than a journal, payment or other posting.
  bool primary() const;
};

// The flag is true when all three tax heads came and did not add up to the GST total (the row is kept).
// Amounts sent as text are read as numbers; text that does not read (a thousands separator, a word)
// reads 0, as the server's engine does. Throws FormatError when the value is not a JSON object.
std::pair<bool, GstBookRow> gstBookRowFromMap(const Json& map);

bool gstIsBooksUniverseRow(const GstBookRow& row);

}  // namespace gst_recon
