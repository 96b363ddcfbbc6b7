/*
 * Two builders turn a voucher draft into a queue payload. The invoice builder derives the debit
 * and credit lines from items, charges, taxes and totals and checks that they balance; the generic
 * one carries over the entries typed by the user. Both start with fillHead and build their lines
 * with entry and bill. On the invoice path every amount is rounded first, then one line absorbs
 * the remainder, with signedOf giving the debit-positive sum this needs. The draft and figures are
 * only read, and a refusal comes back as text without a payload.
 */
#include "services/voucher_draft/draft_payload.h"

#include <cmath>

namespace voucher_draft {

using voucher_queue::QueueBillAllocation;
using voucher_queue::QueueEntry;
using voucher_queue::VoucherQueuePayload;

namespace {

const QString kDoNotAddUp =
    QStringLiteral("The lines of this voucher do not add up to its total. Check its items and charges.");

// A payload's amounts differ by at most this and still count as the same paisa.
constexpr double kPaisa = 0.011;

// Debits count as positive and credits as negative, so a balanced set of lines sums to zero.
double signedOf(const QueueEntry& e) { return e.isDebit ? e.amount : -e.amount; }

QueueEntry entry(const QString& guid, bool debit, double amount) {
  QueueEntry e;
  e.ledgerGuid = guid;
  e.isDebit = debit;
  e.amount = amount;
  return e;
}

QueueBillAllocation bill(const QString& name, const QString& type, double amount) {
  QueueBillAllocation b;
  b.name = name;
  b.billType = type;
  b.amount = amount;
  return b;
}

// Keeps "no ledger" apart from an empty guid. Entries need a plain string, so callers building
// those fall back to an empty one.
std::optional<QString> guidOf(const std::optional<LedgerRow>& ledger) {
  if (!ledger) return std::nullopt;
  return ledger->ledgerGuid;
}

void fillHead(VoucherQueuePayload& p, const VoucherDraft& d, const QueueTexts& t) {
  p.voucherTypeGuid = d.voucherType ? d.voucherType->voucherTypeGuid : QString();
  p.date = ymd(t.date);
  p.voucherNumber = trimmedOrNothing(d.voucherNumber);
  p.narration = trimmedOrNothing(t.narration);
  p.reference = trimmedOrNothing(t.reference);
}

}  // namespace

double roundPaise(double amount) {
  // The small nudge keeps 1.005 (really 1.00499…) from falling short.
  const double r = std::round(std::fabs(amount) * 100.0 + 1e-7) / 100.0;
  // The rounding works on the size alone and the sign is put back here, so halves move away from
  // zero on both sides: 2.675 gives 2.68 and -2.675 gives -2.68.
  return amount < 0 ? -r : r;
}

// The order matters: items, then charges and taxes, then the balancing line, then the party's
// bill. Each stage uses amounts the one before has settled.
QueuePayloadOutcome buildInvoicePayload(const VoucherDraft& d, const DraftFigures& f, const QueueTexts& t) {
  const bool sales = isSalesType(d);
  VoucherQueuePayload p;
  fillHead(p, d, t);
  p.partyLedgerGuid = guidOf(d.partyLedger);
  p.placeOfSupply = d.placeOfSupply;
  p.salesLedgerGuid = guidOf(d.salesLedger);
  const QString account = d.salesLedger ? d.salesLedger->ledgerGuid : QString();

  double stockValue = 0;
  for (const auto& line : d.items) {
    // A line lacking an item, unit, godown, or positive quantity and rate is left out and adds
    // nothing to stockValue. If the figures counted it, the balance check below refuses the
    // voucher. The negated comparisons also catch values that are not a number.
    if (!line.stockItemGuid || !(line.quantity > 0) || !(line.rate > 0) || line.unit.value_or(QString()).isEmpty() ||
        line.godownGuid.value_or(QString()).isEmpty())
      continue;
    voucher_queue::QueueItem item;
    item.stockItemGuid = *line.stockItemGuid;
    item.godownGuid = *line.godownGuid;
    item.qty = line.quantity;
    item.rate = line.rate;
    // Each line is rounded before it is added, so the sum is made of whole paise: 3 at 33.335
    // counts as 100.01.
    stockValue += roundPaise(line.quantity * line.rate);
    p.items.push_back(std::move(item));
  }

  // Every amount to the paisa; then the balancing line (the round-off, or the party without it) takes what
  // is left, so debits meet credits exactly.
  QueueEntry party = entry(guidOf(d.partyLedger).value_or(QString()), sales, roundPaise(f.roundedTotal));
  std::vector<QueueEntry> rest;
  // With items, the goods' value travels in the items, so the account gets a line only for the
  // direct amount. Without items, the whole subtotal goes there. Posting both would count the
  // goods twice.
  if (!p.items.empty()) {
    if (d.directAmount > 0) rest.push_back(entry(account, !sales, roundPaise(d.directAmount)));
  } else {
    rest.push_back(entry(account, !sales, roundPaise(f.subtotalItems)));
  }
  // A charge is recorded twice on purpose: as an accounting entry with its own debit or credit
  // side, and in charges with its taxable flag.
  for (const auto& c : d.charges) {
    if (!c.ledger || !(c.amount > 0)) continue;
    rest.push_back(entry(c.ledger->ledgerGuid, c.isDebit, roundPaise(c.amount)));
    voucher_queue::QueueCharge charge;
    charge.ledgerGuid = c.ledger->ledgerGuid;
    charge.amount = roundPaise(c.amount);
    charge.includeInTaxable = c.inGstBase;
    p.charges.push_back(std::move(charge));
  }
  // Within one state the tax splits into CGST and SGST lines; across states it is a single IGST
  // line.
  if (f.gstTotal > 0) {
    if (f.intraState) {
      if (f.cgstTotal > 0) rest.push_back(entry(guidOf(d.cgstLedger).value_or(QString()), !sales, roundPaise(f.cgstTotal)));
      if (f.sgstTotal > 0) rest.push_back(entry(guidOf(d.sgstLedger).value_or(QString()), !sales, roundPaise(f.sgstTotal)));
    } else {
      rest.push_back(entry(guidOf(d.igstLedger).value_or(QString()), !sales, roundPaise(f.igstTotal)));
    }
  }

  // Debit-positive sum of everything but the balancing line; the stock items carry the goods' value on
  // the account's side.
  double others = sales ? -stockValue : stockValue;
  for (const auto& e : rest) others += signedOf(e);

  if (d.applyRoundOff) {
    // What is missing for a zero sum. Take a sale with goods of 999.50, CGST and SGST of 89.96
    // each and a party total of 1179: others is -1179.42, the party adds 1179, so left is 0.42.
    const double left = roundPaise(-(others + signedOf(party)));
    // The Review's round-off on the same scale: a sale rounded up credits it.
    const double expected = sales ? -f.roundOffDelta : f.roundOffDelta;
    // In that sale roundOffDelta is -0.42, so 0.42 is expected and the two agree. Rounding line by
    // line may shift the sum by a paisa; a larger gap means the lines and the total disagree.
    if (std::fabs(left - expected) > kPaisa) return {std::nullopt, kDoNotAddUp};
    // left is already in whole paise, so this is true for one paisa or more. A zero remainder
    // needs no line and no round-off ledger.
    if (std::fabs(left) >= 0.005) {
      if (!d.roundOffLedger) return {std::nullopt, kDoNotAddUp};
      // A positive remainder means debits fall short, so the line is a debit; the 0.42 above is
      // debited.
      rest.push_back(entry(d.roundOffLedger->ledgerGuid, left > 0, std::fabs(left)));
    }
  } else {
    const double left = roundPaise(-others);  // what the party's line must carry, signed
    // Without a round-off the party absorbs the remainder, but only within the tolerance of the
    // shown total and on its proper side: positive for a sale, negative for a purchase.
    if (std::fabs(std::fabs(left) - f.roundedTotal) > kPaisa || (left > 0) != sales) return {std::nullopt, kDoNotAddUp};
    party.amount = std::fabs(left);
  }

  const bool billWise = d.partyLedger && d.partyLedger->isBillWise;
  const QString billName = d.billName.trimmed().isEmpty() ? defaultBillRefName(d, t.remoteId)
                                                          : d.billName.trimmed();
  // Done only now because the branch above may have changed party.amount, and the bill must carry
  // the same figure as its entry.
  if (billWise) party.billAllocations.push_back(bill(billName, d.billType, party.amount));
  // The party's line goes in first, ahead of the account, charge, tax and round-off lines.
  p.entries.push_back(std::move(party));
  for (auto& e : rest) p.entries.push_back(std::move(e));

  // These are passed on whether or not an entry above used them; one that is not chosen stays
  // unset.
  voucher_queue::QueueTaxLedgers taxes;
  taxes.cgstLedgerGuid = guidOf(d.cgstLedger);
  taxes.sgstLedgerGuid = guidOf(d.sgstLedger);
  taxes.igstLedgerGuid = guidOf(d.igstLedger);
  taxes.roundOffLedgerGuid = guidOf(d.roundOffLedger);
  p.taxLedgers = taxes;

  // The dispatch block is attached even when every box is blank, with its fields unset; the e-way
  // block below depends on hasEwayInput.
  voucher_queue::QueueDispatch dispatch;
  dispatch.deliveryNoteNo = trimmedOrNothing(t.deliveryNote);
  dispatch.dispatchDocNo = trimmedOrNothing(t.dispatchDoc);
  dispatch.dispatchedThrough = trimmedOrNothing(t.dispatchedThrough);
  dispatch.destination = trimmedOrNothing(t.destination);
  dispatch.carrierName = trimmedOrNothing(t.carrierName);
  dispatch.billOfLadingNo = trimmedOrNothing(t.billOfLading);
  dispatch.motorVehicleNo = trimmedOrNothing(t.vehicleNo);
  p.dispatch = dispatch;

  if (hasEwayInput(d)) {
    const EwayTexts& e = d.eway;
    voucher_queue::QueueEway eway;
    eway.documentType = trimmedOrNothing(t.ewayDocType).value_or(QStringLiteral("Tax Invoice"));
    eway.subType = trimmedOrNothing(t.ewaySubType).value_or(QStringLiteral("Supply"));
    eway.companyGstin = gstinText(t.companyGstin);
    eway.consignorAddress = cleanAddressString(e.consignorAddress);
    eway.consignorPlace = trimmedOrNothing(e.consignorPlace);
    eway.consignorPincode = trimmedOrNothing(e.consignorPincode);
    eway.shippedFromState = trimmedOrNothing(e.shippedFromState);
    eway.consigneeAddress = cleanAddressString(e.consigneeAddress);
    eway.consigneePlace = trimmedOrNothing(e.consigneePlace);
    eway.consigneePincode = trimmedOrNothing(e.consigneePincode);
    eway.shippedToState = trimmedOrNothing(e.shippedToState);
    eway.transporterId = trimmedOrNothing(e.transporterId);
    eway.distance = trimmedOrNothing(e.distance);
    p.eway = eway;
  }

  // Names and addresses come from the draft, where they may have been edited; the buyer's GSTIN,
  // country and state come from the party ledger.
  voucher_queue::QueueParty block;
  block.buyerName = trimmedOrNothing(d.buyerName);
  block.buyerAddress = cleanAddressString(d.buyerAddress);
  block.buyerGstin = d.partyLedger ? d.partyLedger->gstin : std::nullopt;
  block.consigneeName = trimmedOrNothing(d.consigneeName);
  block.consigneeAddress = cleanAddressString(d.consigneeAddress);
  block.consigneeGstin = trimmedOrNothing(d.consigneeGstin);
  block.placeOfSupply = d.placeOfSupply;
  block.gstRegistrationType = d.gstRegistrationType;
  block.shipSameAsBill = d.shipSameAsBill;
  block.partyCountry = d.partyLedger ? d.partyLedger->mailingCountry : std::nullopt;
  block.partyState = d.partyLedger ? d.partyLedger->mailingState : std::nullopt;
  p.party = block;

  if (billWise) {
    voucher_queue::QueuePartyBill partyBill;
    partyBill.billType = d.billType;
    partyBill.billName = billName;
    p.partyBill = partyBill;
  }
  p.applyRoundOff = d.applyRoundOff;
  return {std::move(p), {}};
}

// Works out no balance of its own and refuses nothing: the entries go over in the order typed, so
// the check must have happened before the call.
QueuePayloadOutcome buildGenericPayload(const VoucherDraft& d, const QueueTexts& t) {
  VoucherQueuePayload p;
  fillHead(p, d, t);
  // The first entry on a bill-wise ledger names the party. With none, partyLedgerGuid stays unset.
  for (const auto& line : d.entries) {
    const auto ledger = ledgerByGuid(d, line.ledgerGuid);
    if (ledger && ledger->isBillWise) {
      p.partyLedgerGuid = ledger->ledgerGuid;
      break;
    }
  }
  for (const auto& line : d.entries) {
    const auto ledger = ledgerByGuid(d, line.ledgerGuid);
    // readNumber gives 0 for text that is not a plain number, and an unknown ledger gives an empty
    // guid, so both should be ruled out beforehand.
    QueueEntry e = entry(ledger ? ledger->ledgerGuid : QString(), line.isDebit, readNumber(line.amountText));
    if (ledger && ledger->isBillWise) {
      // A typed name wins. A blank one becomes "On Account" for that bill type, and otherwise the
      // voucher number or a piece of the remote id.
      QString name = line.billName.trimmed();
      if (name.isEmpty())
        name = line.billType == QLatin1String("On Account") ? QStringLiteral("On Account")
                                                            : defaultBillRefName(d, t.remoteId);
      e.billAllocations.push_back(bill(name, line.billType, e.amount));
    }
    p.entries.push_back(std::move(e));
  }
  p.applyRoundOff = true;
  return {std::move(p), {}};
}

}  // namespace voucher_draft
