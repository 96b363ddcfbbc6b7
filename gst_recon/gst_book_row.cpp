/*
 * Reads one books voucher from JSON into a GstBookRow and tells which rows count as purchase-side.
 * Pointers to the wanted members are collected first and converted afterwards, so the map has to
 * stay unchanged only while the row is being built. The baseType and rootReserved settled here are
 * what primary() and gstIsBooksUniverseRow later decide on.
 */
#include "gst_recon/gst_book_row.h"

#include "core/errors.h"
#include "gst_recon/gst_books_rules.h"
#include "gst_recon/gst_books_universe.h"
#include "gst_recon/gst_correction_helpers.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace gst_recon {

bool GstBookRow::primary() const { return gstIsPrimaryVoucherType(baseType, rootReserved); }

namespace {
// The members a row is read from, found in one pass over the row rather than a scan of it for each.
enum Slot { kGst, kCgst, kSgst, kIgst, kDate, kVoucherType, kVoucherNumber, kReference, kNarration, kPartyLedger,
            kPartyGstin, kVoucherGuid, kRootReserved, kBaseType, kAllCredit, kAmount, kPartyCredit, kTotalAmount, kSlots };
// Indexed by Slot, so both lists must keep the same order; a key out of place would fill another
// field without any error.
constexpr std::string_view kSlotKeys[kSlots] = {
    "gst", "gst_cgst", "gst_sgst", "gst_igst", "date", "voucher_type", "voucher_number", "reference", "narration",
    "party_ledger_name", "party_gstin", "voucher_guid", "root_reserved", "base_type", "all_credit", "amount",
    "party_credit", "total_amount"};

// A number, or text read as a decimal; anything unreadable is 0, never an error. "1,180.50" reads 0 on
// the server too, so it must here.
double rowNumber(const Json* v) {
  if (!v || v->is_null()) return 0;
  if (v->is_number()) return v->get<double>();
  return gstParseDecimal(json::textForm(*v)).value_or(0);
}

QString rowText(const Json* v) { return v && !v->is_null() ? json::textForm(*v) : QString(); }
}  // namespace

std::pair<bool, GstBookRow> gstBookRowFromMap(const Json& map) {
  if (!map.is_object()) throw FormatError(QStringLiteral("A books voucher could not be read."));
  // A null pointer stands for an absent member, which rowNumber reads as 0 and rowText as empty.
  const Json* at[kSlots] = {};
  for (auto it = map.begin(); it != map.end(); ++it) {
    const std::string& key = it.key();
    for (int i = 0; i < kSlots; ++i)
      if (key == kSlotKeys[i]) {
        at[i] = &*it;
        break;
      }
  }
  GstBookRow row;
  bool flag = false;
  row.gst = rowNumber(at[kGst]);
  // Presence is what counts: a null head is present and reads 0, so cgst 90, sgst 90, igst null
  // against gst 180 still gives heads.
  if (at[kCgst] && at[kSgst] && at[kIgst]) {
    const double igst = rowNumber(at[kIgst]), cgst = rowNumber(at[kCgst]), sgst = rowNumber(at[kSgst]);
    const double diff = igst + cgst + sgst - row.gst;
    // NaN needs its own test because it compares false with 0.01. Heads 90 + 90 + 0 against gst
    // 180.50 differ by 0.50, so the flag is set and heads stays empty.
    if (diff != 0 && (std::isnan(diff) || std::fabs(diff) > 0.01)) {
      flag = true;
    } else {
      row.heads = GstTaxHeads{cgst, igst, sgst};
    }
  }
  row.date = rowText(at[kDate]);
  row.voucherType = rowText(at[kVoucherType]);
  row.voucherNumber = rowText(at[kVoucherNumber]);
  row.reference = rowText(at[kReference]);
  row.narration = rowText(at[kNarration]);
  row.partyLedgerName = rowText(at[kPartyLedger]);
  row.partyGstin = rowText(at[kPartyGstin]);
  row.voucherGuid = rowText(at[kVoucherGuid]);
  row.rootReserved = rowText(at[kRootReserved]);
  const QString base = rowText(at[kBaseType]);
  row.baseType = base.isEmpty() ? row.voucherType : base;
  // The arguments are not in order of preference: all_credit 0, amount 1000 and party_credit -1180
  // give 1180, since the party credit is tried before the amount.
  row.value = gstBooksInvoiceValue(rowNumber(at[kAllCredit]), rowNumber(at[kAmount]), rowNumber(at[kPartyCredit]),
                                   rowNumber(at[kTotalAmount]));
  return {flag, std::move(row)};
}

// Names are matched exactly, case included. A custom type still belongs when its rootReserved is
// one of the three listed, while "Exps Pur" counts only as a name.
bool gstIsBooksUniverseRow(const GstBookRow& row) {
  const QString name = row.baseType.isEmpty() ? row.voucherType : row.baseType;
  if (name == QLatin1String("Purchase") || name == QLatin1String("Exps Pur") || name == QLatin1String("Journal") ||
      name == QLatin1String("Payment"))
    return true;
  return row.rootReserved == QLatin1String("Purchase") || row.rootReserved == QLatin1String("Journal") ||
         row.rootReserved == QLatin1String("Payment");
}

}  // namespace gst_recon
