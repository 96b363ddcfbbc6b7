// The ledger-lines step of a voucher that is not an invoice: one card per line, added, flipped and removed here.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "kits/base/keyed_list_model.h"

// Maps each role name to a member of the row. The last function gives a row's identity as r.key,
// which comes from entryKeys_ and not from the position, so a line keeps its identity when one
// above it is removed.
void AddVoucherWizardScreenState::makeEntryCards() {
  using R = EntryCardRow;
  entryCards_ = new KeyedListModel<R>(
      {{"rowKey", &R::key},          {"index", &R::index},           {"debit", &R::debit},
       {"tag", &R::tag},             {"lineText", &R::lineText},     {"flipText", &R::flipText},
       {"ledgerText", &R::ledgerText}, {"amountText", &R::amountText}, {"billType", &R::billType},
       {"billName", &R::billName},   {"removable", &R::removable},   {"ledgerMuted", &R::ledgerMuted},
       {"billWise", &R::billWise},   {"ledgerBad", &R::ledgerBad},   {"amountBad", &R::amountBad},
       {"billBad", &R::billBad}},
      [](const R& r) { return r.key; }, this);
}

KeyedListModelBase* AddVoucherWizardScreenState::entryCards() const { return entryCards_; }

// Rebuilds every card from draft_.entries and hands the whole set to the model. entryKeys_ runs
// parallel to the entries: it is topped up with fresh numbers or cut from its end until the
// lengths agree. That is right only when a line removed from the middle has had its own key taken
// out first, as removeEntry does.
void AddVoucherWizardScreenState::refreshEntryCards() {
  if (!entryCards_) return;
  while (entryKeys_.size() < draft_.entries.size()) entryKeys_.append(QString::number(nextEntryKey_++));
  while (entryKeys_.size() > draft_.entries.size()) entryKeys_.removeLast();
  std::vector<EntryCardRow> rows;
  for (int i = 0; i < draft_.entries.size(); ++i) {
    const auto& e = draft_.entries[i];
    const auto ledger = ledgerForEntry(e);
    // Problem marks are looked up by position, not by row key: the amount of the second line is
    // "entry:1:amount".
    const QString keyBase = QStringLiteral("entry:%1:").arg(i);
    EntryCardRow r;
    r.key = entryKeys_[i];
    r.index = i;
    r.debit = e.isDebit;
    r.tag = e.isDebit ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
    r.lineText = QStringLiteral("Line %1").arg(i + 1);
    r.flipText = e.isDebit ? QStringLiteral("Flip to credit") : QStringLiteral("Flip to debit");
    // Two lines are the least a voucher keeps here: with two, neither card can be removed; with
    // three, each can. removeEntry repeats the test.
    r.removable = draft_.entries.size() > 2;
    r.ledgerText = ledger ? ledger->name : QStringLiteral("Select ledger");
    r.ledgerMuted = !ledger;
    r.amountText = e.amountText;
    r.billWise = ledger && ledger->isBillWise;
    r.billType = e.billType;
    r.billName = e.billName;
    r.ledgerBad = bad(keyBase + "ledger");
    r.amountBad = bad(keyBase + "amount");
    r.billBad = bad(keyBase + "billName");
    rows.push_back(std::move(r));
  }
  entryCards_->setRows(std::move(rows));
}

// Appending at the end leaves the existing lines beside their keys; the new line gets its key when
// refreshEntryCards next runs.
void AddVoucherWizardScreenState::addEntry(bool debit) {
  editDraft([debit](Draft& d) {
    voucher_draft::EntryModel e;
    e.isDebit = debit;
    d.entries.append(e);
  });
}

void AddVoucherWizardScreenState::flipEntry(int index) {
  if (index < 0 || index >= draft_.entries.size()) return;
  editDraft([index](Draft& d) { d.entries[index].isDebit = !d.entries[index].isDebit; });
}

void AddVoucherWizardScreenState::removeEntry(int index) {
  if (draft_.entries.size() <= 2 || index < 0 || index >= draft_.entries.size()) return;
  // The key goes before the line does. With keys 0, 1, 2 and the middle line removed, 0 and 2 must
  // remain; if this were left to refreshEntryCards it would cut the last one, and the third line
  // would take over key 1.
  entryKeys_.removeAt(index);
  editDraft([index](Draft& d) { d.entries.removeAt(index); });
}

void AddVoucherWizardScreenState::setEntryAmount(int index, const QString& typed) {
  if (index < 0 || index >= draft_.entries.size()) return;
  // The draft holds the filtered text, not a number; buildGenericPayload turns it into one when
  // posting.
  const QString kept = numericFilter(typed);
  editDraft([&](Draft& d) { d.entries[index].amountText = kept; });
}

void AddVoucherWizardScreenState::setEntryBillName(int index, const QString& text) {
  // Kept without a redraw: the box being typed in holds the text already.
  if (index >= 0 && index < draft_.entries.size()) draft_.entries[index].billName = text;
}

// The typed voucher number, or else the first eight characters of remoteId_ in capitals, so an id
// starting "a1b2c3d4-" gives "A1B2C3D4".
QString AddVoucherWizardScreenState::defaultBillRefName() const {
  const QString number = draft_.voucherNumber.trimmed();
  return number.isEmpty() ? remoteId_.left(8).toUpper() : number;
}

QCoro::Task<void> AddVoucherWizardScreenState::pickEntryLedgerTask(int index) {
  if (index < 0 || index >= draft_.entries.size()) co_return;
  QPointer<ScreenState> self(this);
  // The side is read once, before the sheet opens; it decides both which ledgers are offered and
  // the sheet's title.
  const bool debit = draft_.entries[index].isDebit;
  const QString key = entryKeys_.value(index);
  auto job = pickLedgerInto([this, debit](const LedgerRow& l) { return isGenericLedgerAllowedForEntry(l, debit); },
                            [this, key](const LedgerRow& l) {
                              // The line may have moved while the sheet was open; it is found by its key.
                              const int at = int(entryKeys_.indexOf(key));
                              if (at < 0) return;
                              editDraft([&](Draft& d) {
                                auto& e = d.entries[at];
                                e.ledgerGuid = l.ledgerGuid;
                                // Only a blank bill name is filled, so a reference the user typed
                                // survives a change of ledger.
                                if (l.isBillWise && e.billName.trimmed().isEmpty()) e.billName = defaultBillRefName();
                              });
                            },
                            debit ? QStringLiteral("Debit ledger") : QStringLiteral("Credit ledger"));
  co_await std::move(job);
}

QCoro::Task<void> AddVoucherWizardScreenState::pickEntryBillTypeTask(int index) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // An index outside the list gives an empty key. No key made here is empty, so the search after
  // the pick finds nothing and the choice is dropped.
  const QString key = entryKeys_.value(index);
  auto job = pickFromStrings(QStringLiteral("Bill type"), {"New Ref", "Agst Ref", "On Account", "Advance"});
  const std::optional<QString> picked = co_await std::move(job);
  // The screen may have closed while the sheet was open, so self is tested before a member is
  // touched. A sheet left without a choice ends here too.
  if (!ScreenState::stillShown(self) || !picked) co_return;
  const int at = int(me->entryKeys_.indexOf(key));
  if (at < 0) co_return;
  me->editDraft([&](Draft& d) { d.entries[at].billType = *picked; });
}
