// The wizard's voucher as the Tally writer's records, and the post itself.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"

#include "services/api/user_messages.h"
#include "services/voucher_draft/draft_payload.h"
#include "services/tally_writer/tally_voucher_writer_service.h"
#include "core/log.h"
#include "kits/base/message_helper.h"

#include <QPointer>
#include <exception>
#include <cmath>

using namespace tally_writer;

namespace {

double paise(double amount) { return voucher_draft::roundPaise(amount); }

// Debits count as positive and credits as negative: a credit of 500 gives -500. A voucher balances
// when these values add up to zero, which both builders below rely on.
double signedOf(const LedgerEntry& e) { return e.isDebit ? e.amount : -e.amount; }

LedgerEntry entry(const QString& ledger, bool debit, double amount) {
  LedgerEntry e;
  e.ledgerName = ledger;
  e.isDebit = debit;
  e.amount = amount;
  return e;
}

const QString kDoNotAddUp = QStringLiteral("The lines of this voucher do not add up to its total. Check its items and charges.");

}  // namespace

// Trims each line and drops the blank ones: "A\n\n B " gives "A" and "B", and empty text gives an
// empty list.
QStringList AddVoucherWizardScreenState::splitLines(const QString& text) {
  QStringList out;
  for (const QString& piece : text.split(QLatin1Char('\n'))) {
    const QString t = piece.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

// Gives nothing unless the draft has some e-way input. The document type and subtype are fixed
// here; the rest is read from the draft, with places, pincodes and the like passed through
// trimmedOrNothing.
std::optional<EwayBillDetails> AddVoucherWizardScreenState::buildEwayBillDetails() const {
  if (!voucher_draft::hasEwayInput(draft_)) return std::nullopt;
  const auto& e = draft_.eway;
  using voucher_draft::trimmedOrNothing;
  EwayBillDetails out;
  out.consignorAddress = splitLines(e.consignorAddress);
  out.consigneeAddress = splitLines(e.consigneeAddress);
  out.documentType = QStringLiteral("Tax Invoice");
  out.subType = QStringLiteral("Supply");
  out.consignorPlace = trimmedOrNothing(e.consignorPlace);
  out.consignorPincode = trimmedOrNothing(e.consignorPincode);
  out.consigneePlace = trimmedOrNothing(e.consigneePlace);
  out.consigneePincode = trimmedOrNothing(e.consigneePincode);
  out.shippedFromState = trimmedOrNothing(e.shippedFromState);
  out.shippedToState = trimmedOrNothing(e.shippedToState);
  out.transporterId = trimmedOrNothing(e.transporterId);
  out.distance = trimmedOrNothing(e.distance);
  return out;
}

// A plain voucher has no party field, so the first line in order whose ledger is bill-wise
// supplies the name. Without such a line the payload carries no party.
std::optional<QString> AddVoucherWizardScreenState::guessPartyLedger() const {
  for (const auto& e : draft_.entries) {
    const auto ledger = ledgerForEntry(e);
    if (ledger && ledger->isBillWise) return ledger->name;
  }
  return std::nullopt;
}

// Builds the invoice record without changing the screen's state. The result is either a payload or
// a refusal text. Items, account, charges and taxes are gathered first; the party's entry is then
// set against their signed sum, and a sum that disagrees with figures() is refused instead of
// sent.
PayloadOutcome<SalesVoucherPayload> AddVoucherWizardScreenState::buildInventoryPayload() const {
  using voucher_draft::trimmedOrNothing;
  const Draft& d = draft_;
  const voucher_draft::DraftFigures f = figures();
  const bool sales = isSalesType();
  const QString account = d.salesLedger ? d.salesLedger->name : QString();

  SalesVoucherPayload p;
  p.companyName = companyName_.value_or(QString());
  p.companyState = d.companyState;
  // The GSTIN typed in the wizard comes first; companyGstin_ is the fallback when that text yields
  // none.
  p.companyGstin = voucher_draft::gstinText(companyGstinText_);
  if (!p.companyGstin) p.companyGstin = companyGstin_;
  p.voucherTypeName = d.voucherType ? d.voucherType->name : QString();
  p.isOutward = sales;
  p.date = voucher_draft::ymd(date_.date());
  p.voucherNumber = trimmedOrNothing(d.voucherNumber);
  p.narration = trimmedOrNothing(narration_);
  p.reference = trimmedOrNothing(reference_);
  p.partyLedgerName = d.partyLedger ? d.partyLedger->name : QString();
  p.partyGstin = d.partyLedger ? d.partyLedger->gstin : std::nullopt;
  p.remoteId = remoteId_;

  double stockValue = 0;
  for (const auto& line : d.items) {
    // A line without a stock item, unit, positive quantity or positive rate is left out and adds
    // nothing to stockValue. If figures() had counted it, the balance check further down would
    // refuse the voucher.
    if (!line.stockItemGuid || line.quantity <= 0 || line.rate <= 0 || line.unit.value_or(QString()).isEmpty()) continue;
    InventoryItem item;
    item.stockItemName = line.name.value_or(QString());
    item.ledgerName = account;
    const auto godown = godownByGuid(line.godownGuid);
    item.godownName = godown ? godown->name : QString();
    item.quantity = line.quantity;
    item.rate = line.rate;
    // Each line is rounded before it is summed, so stockValue is the total of the amounts really
    // written: 3 at 3.333 counts as 10.00, not 9.999.
    item.amount = paise(line.quantity * line.rate);
    item.unit = line.unit.value_or(QString());
    item.hsn = line.hsn;
    stockValue += item.amount;
    p.items.push_back(std::move(item));
  }

  // The party's entry is first; with rounding off it is the one that balances, so it is filled last.
  LedgerEntry party = entry(p.partyLedgerName, sales, f.roundedTotal);
  party.isParty = true;
  std::vector<LedgerEntry> rest;
  // Items already name the account ledger themselves, so only a direct amount needs an entry of
  // its own beside them. Without items, the subtotal becomes one entry on that account.
  if (!p.items.empty()) {
    if (d.directAmount > 0) rest.push_back(entry(account, !sales, paise(d.directAmount)));
  } else {
    rest.push_back(entry(account, !sales, paise(f.subtotalItems)));
  }
  // A charge carries its own side, unlike the account and tax entries, which stand opposite the
  // party. Those without a ledger or a positive amount are skipped.
  for (const auto& c : d.charges)
    if (c.ledger && c.amount > 0) rest.push_back(entry(c.ledger->name, c.isDebit, paise(c.amount)));
  auto tax = [&](const std::optional<LedgerRow>& ledger, double amount) {
    LedgerEntry e = entry(ledger ? ledger->name : QString(), !sales, paise(amount));
    e.isGstTax = true;
    rest.push_back(std::move(e));
  };
  // Tax within a state is split into CGST and SGST, each written only when above zero; otherwise a
  // single IGST entry carries it.
  if (f.gstTotal > 0) {
    if (f.intraState) {
      if (f.cgstTotal > 0) tax(d.cgstLedger, f.cgstTotal);
      if (f.sgstTotal > 0) tax(d.sgstLedger, f.sgstTotal);
    } else {
      tax(d.igstLedger, f.igstTotal);
    }
  }

  // Signed (debit positive) sum of everything but the balancing entry.
  double others = sales ? -stockValue : stockValue;
  // For a sale with items of 1000 and IGST of 180 this ends at -1180, so the party has to carry
  // +1180, a debit.
  for (const auto& e : rest) others += signedOf(e);

  if (d.applyRoundOff) {
    party.amount = paise(f.roundedTotal);
    // What is still missing after the party takes the rounded total. A sale of 1180.40 rounded to
    // 1180 gives -(-1180.40 + 1180) = 0.40, a debit to the round-off ledger; the delta of -0.40
    // makes the expected value 0.40 as well.
    const double left = paise(-(others + signedOf(party)));
    // The review's round-off, on the debit-positive scale: a sale rounded up credits it.
    const double expected = sales ? -f.roundOffDelta : f.roundOffDelta;
    if (std::fabs(left - expected) > 0.011) return {std::nullopt, kDoNotAddUp};
    // Less than half a paisa counts as zero and gets no entry. A real remainder with no round-off
    // ledger to take it is refused in the next branch, since the voucher would not balance.
    if (std::fabs(left) >= 0.005 && d.roundOffLedger)
      rest.push_back(entry(d.roundOffLedger->name, left > 0, std::fabs(left)));
    else if (std::fabs(left) >= 0.005)
      return {std::nullopt, kDoNotAddUp};
  } else {
    const double left = paise(-others);  // what the party's entry must carry, signed
    // The remainder must match the total to about a paisa and lie on the party's side: debit for a
    // sale, credit for a purchase.
    if (std::fabs(std::fabs(left) - f.roundedTotal) > 0.011 || (left > 0) != sales) return {std::nullopt, kDoNotAddUp};
    // The party takes the remainder itself and not f.roundedTotal, so the entries add up to zero
    // even when the two differ by a paisa.
    party.amount = std::fabs(left);
  }

  // Has to come after the party's amount is settled, because the bill reference is for that same
  // amount.
  if (d.partyLedger && d.partyLedger->isBillWise) {
    BillAllocation bill;
    const QString name = d.billName.trimmed();
    bill.name = name.isEmpty() ? defaultBillRefName() : name;
    bill.billType = d.billType;
    bill.amount = party.amount;
    party.billAllocations.push_back(std::move(bill));
  }
  p.ledgerEntries.push_back(std::move(party));
  for (auto& e : rest) p.ledgerEntries.push_back(std::move(e));

  PartyDetails block;
  block.buyerName = trimmedOrNothing(partyTexts_.buyerName);
  block.buyerAddress = splitLines(partyTexts_.buyerAddress);
  block.consigneeName = trimmedOrNothing(partyTexts_.consigneeName);
  block.consigneeAddress = splitLines(partyTexts_.consigneeAddress);
  block.consigneeGstin = trimmedOrNothing(partyTexts_.consigneeGstin);
  const auto& pl = d.partyLedger;
  const auto mailing = [](const std::optional<QString>& text) { return text ? trimmedOrNothing(*text) : std::nullopt; };
  // The ledger's mailing state is preferred; the place of supply stands in when it is blank.
  block.consigneeState = pl && mailing(pl->mailingState) ? mailing(pl->mailingState) : d.placeOfSupply;
  block.consigneeCountry = pl && mailing(pl->mailingCountry) ? *mailing(pl->mailingCountry) : QStringLiteral("India");
  block.placeOfSupply = d.placeOfSupply;
  block.countryOfResidence = block.consigneeCountry;
  block.gstRegistrationType =
      pl && mailing(pl->gstRegistrationType) ? *mailing(pl->gstRegistrationType) : QStringLiteral("Regular");
  p.party = std::move(block);
  // No step offers the dispatch boxes, so the block goes out empty.
  p.dispatch = DispatchDetails{};
  p.eway = buildEwayBillDetails();
  return {std::move(p), {}};
}

// Writes one ledger entry per draft line, in the same order. The second loop depends on that,
// finding the entry of line i at position i.
PayloadOutcome<VoucherPayload> AddVoucherWizardScreenState::buildGenericPayload() const {
  using voucher_draft::trimmedOrNothing;
  const Draft& d = draft_;
  VoucherPayload p;
  p.companyName = companyName_.value_or(QString());
  p.voucherTypeName = d.voucherType ? d.voucherType->name : QString();
  p.date = voucher_draft::ymd(date_.date());
  p.voucherNumber = trimmedOrNothing(d.voucherNumber);
  p.narration = trimmedOrNothing(narration_);
  p.reference = trimmedOrNothing(reference_);
  p.partyLedgerName = guessPartyLedger();
  p.remoteId = remoteId_;
  // Two signed sums: typed uses the amounts as entered, written uses them rounded. The first tells
  // whether the user's lines balance, the second how much rounding has shifted them.
  double typed = 0, written = 0;
  for (const auto& line : d.entries) {
    const auto ledger = ledgerForEntry(line);
    const double amount = voucher_draft::readNumber(line.amountText);
    LedgerEntry e = entry(ledger ? ledger->name : QString(), line.isDebit, paise(amount));
    typed += line.isDebit ? amount : -amount;
    written += signedOf(e);
    p.ledgerEntries.push_back(std::move(e));
  }
  // Typed amounts keep three decimals; the last line takes what rounding to the paisa left over.
  if (!p.ledgerEntries.empty()) {
    LedgerEntry& last = p.ledgerEntries.back();
    // Removes the rounding difference from the last line. Debits of 33.333, 33.333 and 33.334
    // against a credit of 100 are written as three times 33.33, so written is -0.01 and the credit
    // becomes 99.99.
    const double fixedSigned = paise(signedOf(last) - written);
    // Refuses when the typed lines are out by more than about a paisa, or when the correction
    // would empty the last line or move it to the other side.
    if (std::fabs(typed) > 0.011 || fixedSigned == 0 || (fixedSigned > 0) != last.isDebit)
      return {std::nullopt, kDoNotAddUp};
    last.amount = std::fabs(fixedSigned);
  }
  for (int i = 0; i < d.entries.size(); ++i) {
    const auto ledger = ledgerForEntry(d.entries[i]);
    if (!ledger || !ledger->isBillWise) continue;
    const auto& line = d.entries[i];
    BillAllocation bill;
    const QString name = line.billName.trimmed();
    // A blank name becomes "On Account" for that type and stays empty for the others; no default
    // reference is made up at this point.
    bill.name = !name.isEmpty() ? name : line.billType == QLatin1String("On Account") ? QStringLiteral("On Account") : QString();
    bill.billType = line.billType;
    // Read after the last line was corrected, so a bill on that line carries the amount that is
    // really posted.
    bill.amount = p.ledgerEntries[size_t(i)].amount;
    p.ledgerEntries[size_t(i)].billAllocations.push_back(std::move(bill));
  }
  return {std::move(p), {}};
}

void AddVoucherWizardScreenState::post() { launchAndLog(postTask(), QStringLiteral("[wizard] ")); }

// Runs the whole post: check the steps, build the record, confirm the company in Tally, write. Up
// to the point where posting_ is set nothing suspends, so a second call cannot slip in between the
// test and the flag.
QCoro::Task<void> AddVoucherWizardScreenState::postTask() {
  if (posting_) co_return;
  // Every step is checked from the first; the first with a problem is where the user is taken.
  for (int i = 0; i < steps().size(); ++i)
    if (blockedBy(i)) co_return;
  if (!companyName_) {
    MessageHelper::showError(this, QStringLiteral("Company name not resolved."));
    co_return;
  }
  const bool invoice = isInventoryMode();
  std::optional<SalesVoucherPayload> sale;
  std::optional<VoucherPayload> plain;
  QString refusal;
  if (invoice) {
    auto built = buildInventoryPayload();
    sale = std::move(built.payload);
    refusal = built.refusal;
  } else {
    auto built = buildGenericPayload();
    plain = std::move(built.payload);
    refusal = built.refusal;
  }
  // Neither record exists only when a builder refused, and then refusal holds its text. posting_
  // is still false, so there is nothing to undo.
  if (!sale && !plain) {
    MessageHelper::showError(this, refusal);
    co_return;
  }

  QPointer<ScreenState> self(this);
  auto* me = this;
  posting_ = true;
  Q_EMIT changed();
  // A local handle, so the calls after a suspension do not have to read it through this.
  const AddVoucherWizardServicesPtr services = services_;
  // Tally writes into whichever open company bears the name: only into this voucher's, by its GUID.
  WriteTargetCheck target;
  try {
    auto asked = services->checkTallyCompany(TargetCompany{companyGuid_, *companyName_});
    target = co_await std::move(asked);
  } catch (const std::exception& e) {
    // A failed check turns into the unknown verdict and is stopped below like a mismatch, so an
    // exception here does not lead to a write.
    target = {WriteTargetCheck::Verdict::unknown, UserMessages::friendly(&e)};
  }
  // Once the screen is gone, not even posting_ may be reset, since the object holding it may no
  // longer exist.
  if (!ScreenState::stillShown(self)) co_return;
  // Any verdict but same ends the attempt before something is written. The reason is logged each
  // time, but shown to the user only when another company was found.
  if (target.verdict != WriteTargetCheck::Verdict::same) {
    me->posting_ = false;
    Q_EMIT me->changed();
    vlog::print(QStringLiteral("[wizard] not written: ") + target.reason);
    MessageHelper::showError(me, target.verdict == WriteTargetCheck::Verdict::other
                                     ? target.reason
                                     : QStringLiteral("Couldn\u2019t reach Tally. Make sure Tally is open and try again."));
    co_return;
  }
  TallyWriteResult verdict;
  try {
    // Two statements: a co_await inside ?: is not safe with every compiler.
    if (invoice)
      verdict = co_await services->postSales(std::move(*sale));
    else
      verdict = co_await services->postAccounting(std::move(*plain));
  } catch (const std::exception& e) {
    // The writer refuses a record it cannot write before sending anything; the wizard stays as it was.
    verdict.userMessage = UserMessages::friendly(&e);
  }
  if (!ScreenState::stillShown(self)) co_return;
  // Cleared for success and failure alike, so a failed post can be tried again. remoteId_ is not
  // touched here, so the next attempt goes out under the same id.
  me->posting_ = false;
  Q_EMIT me->changed();
  if (verdict.success) {
    MessageHelper::showSuccess(me, verdict.tallyVoucherId
                                       ? QStringLiteral("Posted to Tally. Voucher ID: ") + *verdict.tallyVoucherId
                                       : QStringLiteral("Posted to Tally successfully."));
    // Only success asks for the wizard to close; after a failure it stays open with the draft as
    // it was.
    Q_EMIT me->closeRequested(true);
    co_return;
  }
  MessageHelper::showError(me, verdict.userMessage.value_or(QStringLiteral("Tally rejected the voucher.")));
}
