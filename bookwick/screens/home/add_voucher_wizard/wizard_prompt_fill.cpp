// The prompt card's fill: one typed line read on the device against the company's masters, and every field the
// reading names filled in; the user then walks the steps to check them.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "services/voucher_prompt_parser/voucher_prompt_parser.h"
#include "kits/base/message_helper.h"

using namespace voucher_draft;

void AddVoucherWizardScreenState::setPromptText(const QString& text) {
  if (prompt_ == text) return;
  prompt_ = text;
  Q_EMIT textsChanged();
}

// Gives back a copy of the row, so the caller's value does not depend on the master list staying
// unchanged. A missing, empty or unknown GUID gives nothing.
std::optional<LedgerRow> AddVoucherWizardScreenState::ledgerByGuid(const std::optional<QString>& guid) const {
  if (!guid || guid->isEmpty()) return std::nullopt;
  for (const auto& l : draft_.ledgers)
    if (l.ledgerGuid == *guid) return l;
  return std::nullopt;
}

std::optional<VoucherTypeRow> AddVoucherWizardScreenState::voucherTypeByGuid(const std::optional<QString>& guid) const {
  if (!guid || guid->isEmpty()) return std::nullopt;
  for (const auto& t : draft_.voucherTypes)
    if (t.voucherTypeGuid == *guid) return t;
  return std::nullopt;
}

// Changes only the line passed in, and only where the reading has something: no ledger or no
// positive amount leaves that field alone. An amount of 1500 becomes the text "1500.00", as if
// typed, and a bill name already present is kept.
void AddVoucherWizardScreenState::applyPromptEntry(EntryModel& entry, const std::optional<LedgerRow>& ledger,
                                                   std::optional<double> amount) const {
  if (ledger) {
    entry.ledgerGuid = ledger->ledgerGuid;
    if (ledger->isBillWise && entry.billName.trimmed().isEmpty()) entry.billName = defaultBillRefName();
  }
  if (amount && *amount > 0) entry.amountText = QString::number(*amount, 'f', 2);
}

// Turns the sentence into GUIDs by way of the parser, looks these up in the masters and fills the
// draft. Fields the reading does not name mostly keep their values; a named stock item is the
// exception, as it replaces all item lines.
void AddVoucherWizardScreenState::runPromptFill() {
  const QString text = prompt_.trimmed();
  if (text.isEmpty()) {
    MessageHelper::showWarning(this, QStringLiteral("Write a voucher sentence first."));
    return;
  }
  // The parser's option lists, one record per master in the masters' order.
  std::vector<VoucherPromptVoucherType> types;
  for (const auto& t : draft_.voucherTypes) types.push_back({t.voucherTypeGuid, t.name, t.primaryType});
  std::vector<VoucherPromptLedger> ledgers;
  for (const auto& l : draft_.ledgers) ledgers.push_back({l.ledgerGuid, l.name, l.parent, l.rootGroup, l.groupPath});
  std::vector<VoucherPromptStockItem> stock;
  for (const auto& s : draft_.stockItems) stock.push_back({s.stockItemGuid, s.name});
  std::vector<VoucherPromptGodown> godowns;
  for (const auto& g : draft_.godowns) godowns.push_back({g.godownGuid, g.name});
  const VoucherPromptParser parser(std::move(types), std::move(ledgers), std::move(stock), std::move(godowns));
  const VoucherPromptDraft reading = parser.parse(text);
  if (!reading.hasAnySignal()) {
    MessageHelper::showError(this, QStringLiteral("Could not read voucher details from this sentence."));
    return;
  }

  // Collects what was recognised, for the closing message.
  QStringList labels;
  // Comes before the questions about inventory mode and sales type below, which choose the fields
  // to fill. The type and its primary type are set together so that they agree.
  if (const auto type = voucherTypeByGuid(reading.voucherTypeGuid)) {
    draft_.voucherType = *type;
    draft_.voucherPrimary = type->primaryType;
    labels << type->name;
  }
  // Only the day is replaced; the time of day already in date_ is kept.
  if (reading.date) date_ = QDateTime(*reading.date, date_.time());
  if (reading.reference && !reading.reference->isEmpty() && reference_ != *reading.reference) {
    reference_ = *reading.reference;
    Q_EMIT textsChanged();
  }

  if (isInventoryMode()) {
    if (const auto party = ledgerByGuid(reading.partyLedgerGuid)) {
      // Goes the same way as a pick by hand, so the buyer texts, place of supply and bill
      // reference follow the party.
      applyPartyLedger(*party);
      labels << party->name;
    }
    // A ledger named in the sentence wins, then the only one under the matching accounts group. If
    // neither is found, the earlier choice stays.
    if (auto account = ledgerByGuid(reading.lineLedgerGuid))
      draft_.salesLedger = std::move(account);
    else if (auto only = onlyLedgerUnder(isSalesType() ? QStringLiteral("Sales Accounts")
                                                       : QStringLiteral("Purchase Accounts")))
      draft_.salesLedger = std::move(only);

    const auto item = stockByGuid(reading.stockItemGuid);
    if (!item) {
      // Without a stock item a positive amount makes this an amount-only invoice; the number and
      // its text are set together.
      if (reading.amount && *reading.amount > 0) {
        draft_.amountOnly = true;
        draft_.directAmount = *reading.amount;
        directAmountText_ = QString::number(*reading.amount, 'f', 2);
        labels << money(*reading.amount);
      }
    } else {
      draft_.amountOnly = false;
      // The item lines and their texts are parallel lists, so both are emptied here and each gets
      // one entry below.
      draft_.items.clear();
      itemTexts_.clear();
      // A quantity that was not read counts as 1, which also keeps the division for the rate away
      // from zero.
      const double q = reading.quantity > 0 ? reading.quantity : 1;
      // A read amount of 500 for 5 pieces gives a rate of 100. With no amount, an MRP of 120 gives
      // 600 and so a rate of 120. With neither, the rate is 0 and its box stays empty. A rate in
      // the sentence beats all of these.
      const double amount = reading.amount ? *reading.amount : item->mrpRate > 0 ? item->mrpRate * q : 0;
      const double rate = reading.rate ? *reading.rate : amount / q;
      ItemLine line;
      line.fromPrompt = true;
      line.gstKnown = true;
      line.stockItemGuid = item->stockItemGuid;
      line.name = item->name;
      line.unit = item->baseUnits;
      line.hsn = item->hsn;
      line.cgstRate = item->cgstRate;
      line.sgstRate = item->sgstRate;
      line.igstRate = item->igstRate;
      line.quantity = q;
      line.rate = rate;
      // A godown that was named is used; otherwise the only one there is. With several to choose
      // from, it is left for the user.
      if (const auto godown = godownByGuid(reading.godownGuid))
        line.godownGuid = godown->godownGuid;
      else if (draft_.godowns.size() == 1)
        line.godownGuid = draft_.godowns.first().godownGuid;
      draft_.items.append(line);
      itemTexts_.append({newLineKey(), qtyText(q), rate > 0 ? QString::number(rate, 'f', 2) : QString()});
      labels << item->name;
      directAmountText_.clear();
      // A direct amount left from before would be posted on top of the item, as
      // buildInventoryPayload adds the two.
      draft_.directAmount = 0;
    }
  } else {
    const auto party = ledgerByGuid(reading.partyLedgerGuid);
    const auto counter = ledgerByGuid(reading.counterLedgerGuid);
    // On a receipt the counter ledger takes the first line and the party the second; for other
    // types it is the reverse. Lines added to reach two start as debit, then credit, while
    // existing lines keep their side.
    const bool receipt = primaryTypeOf(draft_).trimmed().toLower() == QLatin1String("receipt");
    while (draft_.entries.size() < 2) draft_.entries.append(EntryModel::onSide(draft_.entries.isEmpty()));
    applyPromptEntry(draft_.entries[0], receipt ? counter : party, reading.amount);
    applyPromptEntry(draft_.entries[1], receipt ? party : counter, reading.amount);
    if (party) labels << party->name;
    if (counter) labels << counter->name;
  }
  // The amount-only branch may have listed the amount already, so it is added only if absent.
  if (reading.amount && !labels.contains(money(*reading.amount))) labels << money(*reading.amount);

  // Most fields above were written straight into the draft, so the change is announced once here,
  // after all of them are in place.
  inputsChanged();
  Q_EMIT changed();
  MessageHelper::showSuccess(this, labels.isEmpty() ? QStringLiteral("Prompt applied — check each step.")
                                                    : QStringLiteral("Filled ") + labels.join(QStringLiteral(" · ")) +
                                                          QStringLiteral(" — check each step."));
}
