// Picking a ledger through the search sheet, and the card of an invoice's account, GST and round-off ledgers.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"

// Offers the ledgers that pass the test and hands the picked one to the callback. The test runs
// before the sheet opens, the callback after it closes, and only if the screen is still shown. The
// parameters are taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> AddVoucherWizardScreenState::pickLedgerInto(std::function<bool(const LedgerRow&)> test,
                                                             std::function<void(const LedgerRow&)> onPicked,
                                                             QString title) {
  QPointer<ScreenState> self(this);
  QList<LedgerRow> offered;
  for (const auto& l : draft_.ledgers)
    if (test(l)) offered.append(l);
  QList<SheetItem> items;
  // Built in the same order as the offered ledgers, so the position the sheet returns selects the
  // right one.
  for (const auto& l : offered) items.append({l.name, l.parent});
  auto job = showSearchSheet(std::move(items), std::move(title));
  const std::optional<int> picked = co_await std::move(job);
  if (!ScreenState::stillShown(self) || !picked || *picked >= offered.size()) co_return;
  onPicked(offered[*picked]);
}

namespace {

LedgerCardField cardRow(const QString& label, const std::optional<voucher_draft::LedgerRow>& ledger, const char* key,
                        const std::optional<QString>& notApplicable = std::nullopt) {
  // This case comes first, so a tax ledger that does not apply shows the reason even if one was
  // picked earlier. The row is then both muted and disabled.
  if (notApplicable) return {QString::fromLatin1(key), label, *notApplicable, true, true};
  return {QString::fromLatin1(key), label, ledger ? ledger->name : QStringLiteral("Select ledger"), !ledger, false};
}

}  // namespace

// The order of the rows is a contract with pickCardLedgerTask(), which turns a row number into a
// draft field. Within one state the IGST row is disabled and CGST and SGST are open; between
// states it is the reverse.
std::vector<LedgerCardField> AddVoucherWizardScreenState::ledgerCardList() const {
  const bool intra = isIntraState();
  const QString inter = QStringLiteral("Not applicable — inter-state");
  return {cardRow(isSalesType() ? QStringLiteral("Sales ledger") : QStringLiteral("Purchase ledger"), draft_.salesLedger,
                  "salesLedger"),
          cardRow(QStringLiteral("IGST ledger"), draft_.igstLedger, "igst",
                  intra ? std::optional<QString>(QStringLiteral("Not applicable — intra-state")) : std::nullopt),
          cardRow(QStringLiteral("CGST ledger"), draft_.cgstLedger, "cgst", intra ? std::nullopt : std::optional(inter)),
          cardRow(QStringLiteral("SGST ledger"), draft_.sgstLedger, "sgst", intra ? std::nullopt : std::optional(inter)),
          cardRow(QStringLiteral("Round-off ledger"), draft_.roundOffLedger, "roundoff")};
}

void AddVoucherWizardScreenState::pickCardLedger(int row) {
  launchAndLog(pickCardLedgerTask(row), QStringLiteral("[wizard] "));
}

QCoro::Task<void> AddVoucherWizardScreenState::pickCardLedgerTask(int row) {
  const bool intra = isIntraState();
  // Refuses the rows the card shows as disabled, and any number outside 0 to 4 before it can index
  // the table below.
  if ((row == 1 && intra) || ((row == 2 || row == 3) && !intra) || row < 0 || row > 4) co_return;
  using Slot = std::optional<LedgerRow> Draft::*;
  // Must list the fields in the order of ledgerCardList(), or a pick would land in another
  // ledger's field.
  static const Slot kSlots[] = {&Draft::salesLedger, &Draft::igstLedger, &Draft::cgstLedger, &Draft::sgstLedger,
                               &Draft::roundOffLedger};
  const Slot slot = kSlots[row];
  std::function<bool(const LedgerRow&)> test;
  // Row 0 takes only invoice account ledgers, the round-off row takes any ledger, and the three
  // tax rows take only duties and taxes ledgers.
  if (row == 0)
    test = [this](const LedgerRow& l) { return isInvoiceAccountLedger(l); };
  else if (row == 4)
    test = [](const LedgerRow&) { return true; };
  else
    test = [this](const LedgerRow& l) { return isDutiesAndTaxesLedger(l); };
  const QString title = ledgerCardList().at(row).label;
  // The field is captured as a member pointer, so it is applied to the draft that editDraft()
  // passes in once the pick is made.
  auto job = pickLedgerInto(std::move(test), [this, slot](const LedgerRow& l) { editDraft([&](Draft& d) { d.*slot = l; }); },
                            title);
  co_await std::move(job);
}

void AddVoucherWizardScreenState::setRoundOff(bool on) {
  editDraft([on](Draft& d) { d.applyRoundOff = on; });
}
