#include "gst_recon/gst_book_row.h"

#include "core/errors.h"
#include "gst_recon/gst_books_rules.h"
#include "gst_recon/gst_books_universe.h"
#include "gst_recon/gst_correction_helpers.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace gst_recon {

namespace {
// A number, or text read as a decimal; anything unreadable is 0, never an error. "1,180.50" reads 0 on
// the server too, so it must here.
double numOf(const Json& map, std::string_view key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return 0;
  if (it->is_number()) return it->get<double>();
  return gstParseDecimal(json::textForm(*it)).value_or(0);
}

}  // namespace

bool GstBookRow::primary() const { return gstIsPrimaryVoucherType(baseType, rootReserved); }

std::pair<bool, GstBookRow> gstBookRowFromMap(const Json& map) {
  if (!map.is_object()) throw FormatError(QStringLiteral("A books voucher could not be read."));
  GstBookRow row;
  bool flag = false;
  row.gst = numOf(map, "gst");
  if (map.contains("gst_cgst") && map.contains("gst_sgst") && map.contains("gst_igst")) {
    const double igst = numOf(map, "gst_igst"), cgst = numOf(map, "gst_cgst"), sgst = numOf(map, "gst_sgst");
    const double diff = igst + cgst + sgst - row.gst;
    if (diff != 0 && (std::isnan(diff) || std::fabs(diff) > 0.01)) {
      flag = true;
    } else {
      row.heads = GstTaxHeads{cgst, igst, sgst};
    }
  }
  row.date = json::textOf(map, "date");
  row.voucherType = json::textOf(map, "voucher_type");
  row.voucherNumber = json::textOf(map, "voucher_number");
  row.reference = json::textOf(map, "reference");
  row.narration = json::textOf(map, "narration");
  row.partyLedgerName = json::textOf(map, "party_ledger_name");
  row.partyGstin = json::textOf(map, "party_gstin");
  row.voucherGuid = json::textOf(map, "voucher_guid");
  row.rootReserved = json::textOf(map, "root_reserved");
  const QString base = json::textOf(map, "base_type");
  row.baseType = base.isEmpty() ? row.voucherType : base;
  row.value = gstBooksInvoiceValue(numOf(map, "all_credit"), numOf(map, "amount"), numOf(map, "party_credit"),
                                   numOf(map, "total_amount"));
  return {flag, row};
}

bool gstIsBooksUniverseRow(const GstBookRow& row) {
  const QString name = row.baseType.isEmpty() ? row.voucherType : row.baseType;
  if (name == QLatin1String("Purchase") || name == QLatin1String("Exps Pur") || name == QLatin1String("Journal") ||
      name == QLatin1String("Payment"))
    return true;
  return row.rootReserved == QLatin1String("Purchase") || row.rootReserved == QLatin1String("Journal") ||
         row.rootReserved == QLatin1String("Payment");
}

}  // namespace gst_recon
