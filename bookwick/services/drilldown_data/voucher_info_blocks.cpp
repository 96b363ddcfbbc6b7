// The short titled blocks of a voucher (where money moved, GST and transport facts, cost centres, bank
// instruments) and its identifier fields.
#include "services/drilldown_data/voucher_detail_build.h"

#include <cmath>

namespace voucher_info_blocks {

using S = VoucherDetailService;

using voucher_reply::val;
using voucher_reply::str;
using voucher_reply::dateText;

// Ignores case and outer spaces, so " Kerala" and "kerala" count as the same value and are not
// shown twice.
bool sameText(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

VoucherInfoRow monoRow(const QString& label, const QString& value) { return VoucherInfoRow{label, value, true}; }

// A block with no rows is dropped here, so callers can collect rows freely and hand over whatever
// they have, even nothing.
void appendBlock(VoucherDetail& out, const QString& title, QList<VoucherInfoRow> rows) {
  if (!rows.isEmpty()) out.infoBlocks.append(VoucherInfoBlock{title, std::move(rows), std::nullopt});
}

// Reads the kind, the voucher amount, the invoice flag and the party's registration and state from
// the build, so all of these must be set before it runs. With the voucher amount still at zero,
// the movement block would simply be left out.
void movementAndGst(VoucherBuild& b) {
  VoucherDetail& out = b.detail;
  const Json& v = b.voucher;
  const bool moneyMovement = isMoneyMovementKind(b.kind);

  // From one ledger to one ledger only: a split has no single "from" and "to".
  if (moneyMovement && b.voucherAmount > 0.005) {
    // The one ledger of each side, and whether another ledger showed up on it.
    QString credited, debited;
    // Separate flags rather than a test for an empty name, because a ledger line may come without
    // a name and still counts as the one ledger of its side.
    bool manyCredited = false, manyDebited = false, anyCredited = false, anyDebited = false;
    double creditSum = 0, debitSum = 0;
    for (const Json* e : b.ledgerEntries) {
      const double a = S::d(val(*e, "amount"));
      if (!std::isfinite(a)) continue;
      const QString name = str(*e, "ledger_name");
      // Keeps the first ledger name of a side and raises `many` only for a different one. Two
      // debit lines of 3,000 and 2,000 on the same ledger are still one ledger, with 5,000 summed.
      const auto note = [&](QString& one, bool& any, bool& many) {
        if (!any) {
          one = name;
          any = true;
        } else if (one != name) {
          many = true;
        }
      };
      // Positive is a credit, the ledger the money leaves, hence "From"; negative is a debit,
      // where it arrives. Amounts under 0.005 either way name no ledger, so a zero line does not
      // spoil a plain one-to-one movement.
      if (a >= 0.005) {
        note(credited, anyCredited, manyCredited);
        creditSum += a;
      } else if (a <= -0.005) {
        note(debited, anyDebited, manyDebited);
        debitSum += -a;
      }
    }
    // The smaller of the two sums is shown, so when the sides differ the row claims no more than
    // both of them carry.
    if (anyCredited && anyDebited && !manyCredited && !manyDebited) {
      appendBlock(out, QStringLiteral("Money Movement"),
                  {VoucherInfoRow{QStringLiteral("From"), credited},
                   VoucherInfoRow{QStringLiteral("To"), debited},
                   monoRow(QStringLiteral("Amount"), S::inr(std::min(creditSum, debitSum)))});
    }
  }

  QList<VoucherInfoRow> gst;
  if (out.isInvoice == false && isGstDocumentKind(b.kind)) {
    gst.append(VoucherInfoRow{QStringLiteral("Recorded as"),
                              QStringLiteral("Accounting voucher, not an invoice — the shared PDF will not cite Rule 46")});
  }
  // Registration and state are shown only where they add something: not on money movements, and
  // not when they merely repeat the party's own details. The state also gives way to an equal
  // place of supply, which is why that is read first.
  const QString registration = str(v, "gst_registration_type");
  if (!registration.isEmpty() && !moneyMovement && !sameText(registration, b.partyRegistrationType))
    gst.append(VoucherInfoRow{QStringLiteral("Registration"), registration});
  const QString placeOfSupply = str(v, "place_of_supply");
  if (!placeOfSupply.isEmpty()) gst.append(VoucherInfoRow{QStringLiteral("Place of supply"), placeOfSupply});
  const QString state = str(v, "state_name");
  if (!state.isEmpty() && !moneyMovement && !sameText(state, placeOfSupply) && !sameText(state, b.partyState))
    gst.append(VoucherInfoRow{QStringLiteral("State"), state});
  const QString eWayBill = str(v, "e_way_bill_no");
  if (!eWayBill.isEmpty()) gst.append(monoRow(QStringLiteral("e-Way bill"), eWayBill));
  const QString eWayDate = dateText(v, "e_way_bill_date");
  if (!eWayDate.isEmpty()) gst.append(monoRow(QStringLiteral("e-Way bill date"), eWayDate));
  appendBlock(out, QStringLiteral("GST & Transport"), gst);
}

void costAndBank(VoucherBuild& b) {
  QList<VoucherInfoRow> costs, bank;
  for (const Json* e : b.ledgerEntries) {
    const QString ledger = str(*e, "ledger_name");
    const QString centre = str(*e, "cost_center_name");
    // The row is added even when the share is zero or unreadable; its value then stays empty. A
    // share of -400 on a ledger line of 1,000 reads "400.00 Cr".
    if (!centre.isEmpty()) {
      const double share = S::d(val(*e, "cost_center_amount"));
      const double own = S::d(val(*e, "amount"));
      QString value;
      if (std::isfinite(share) && std::fabs(share) > 0.005) {
        value = S::inr(std::fabs(share));
        // The side follows the ledger line, not the sign of the cost centre's share.
        if (std::isfinite(own) && own > 0.005)
          value += QStringLiteral(" Cr");
        else if (std::isfinite(own) && own < -0.005)
          value += QStringLiteral(" Dr");
      }
      costs.append(monoRow(S::joinNonEmpty({ledger, centre}, QStringLiteral(" · ")), value));
    }
    const QString type = str(*e, "transaction_type");
    const QString number = str(*e, "instrument_number");
    const QString date = dateText(*e, "instrument_date");
    // Any one of the three facts is enough for a row.
    if (!type.isEmpty() || !number.isEmpty() || !date.isEmpty())
      bank.append(monoRow(ledger, S::joinNonEmpty({type, number, date}, QStringLiteral(" · "))));
  }
  appendBlock(b.detail, QStringLiteral("Cost Centres"), costs);
  appendBlock(b.detail, QStringLiteral("Bank / Instrument"), bank);
}

void idFields(VoucherBuild& b) {
  const Json& v = b.voucher;
  VoucherDetail& out = b.detail;
  const QString date = dateText(v, "date");
  if (!date.isEmpty()) out.idFields.append(VoucherIdField{QStringLiteral("Date"), date});
  // Compared by their eight digits, not as text, so "2025-04-05" and "20250405" are one date and
  // add no second field. A voucher dated 20250405 and effective 20250410 gets "Effective"
  // 10-Apr-2025.
  const QString effective8 = S::digits8(val(v, "effective_date"));
  const QString effective = dateText(v, "effective_date");
  if (!effective8.isEmpty() && effective8 != S::digits8(val(v, "date")) && !effective.isEmpty())
    out.idFields.append(VoucherIdField{QStringLiteral("Effective"), effective});
  const QString reference = str(v, "reference");
  if (!reference.isEmpty()) out.idFields.append(VoucherIdField{QStringLiteral("Ref"), reference});
}

}  // namespace voucher_info_blocks

// The builders append to the detail and do not clear it first, so a second call on the same build
// would repeat its blocks or fields.
void buildMovementAndGstBlocks(VoucherBuild& b) { voucher_info_blocks::movementAndGst(b); }
void buildCostAndBankBlocks(VoucherBuild& b) { voucher_info_blocks::costAndBank(b); }
void buildIdFields(VoucherBuild& b) { voucher_info_blocks::idFields(b); }
