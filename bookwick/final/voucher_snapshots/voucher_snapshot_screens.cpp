/*
 * Ties each voucher screen id to its type and registers the pages. One table serves both the
 * lookup by id and the registration, so a type added there gets both. The seven ids share a single
 * QML page and differ by the kind handed to the page's state when it is set up.
 */
#include "final/voucher_snapshots/voucher_snapshot_screens.h"

#include "final/voucher_snapshots/contra_voucher_screen.h"
#include "final/voucher_snapshots/journal_voucher_screen.h"
#include "final/voucher_snapshots/note_voucher_screen.h"
#include "final/voucher_snapshots/payment_voucher_screen.h"
#include "final/voucher_snapshots/purchase_voucher_screen.h"
#include "final/voucher_snapshots/receipt_voucher_screen.h"
#include "final/voucher_snapshots/stock_journal_voucher_screen.h"
#include "final/voucher_snapshots/voucher_snapshot_screen_ids.h"
#include "final/voucher_snapshots/voucher_snapshot_screen_state.h"
#include "kits/base/screen_registry.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <QUrl>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
// The types by the drill-down's screen id.
const std::vector<std::pair<QString, const VoucherSnapshotKind*>>& kinds() {
  // Built on the first call and kept for the whole run. It stores addresses, so each kind() must
  // return an object that lives as long.
  static const std::vector<std::pair<QString, const VoucherSnapshotKind*>> table{
      {ScreenIds::contraVoucherSnapshot, &ContraVoucherScreen::kind()},
      {ScreenIds::journalVoucherSnapshot, &JournalVoucherScreen::kind()},
      {ScreenIds::paymentVoucherSnapshot, &PaymentVoucherScreen::kind()},
      {ScreenIds::receiptVoucherSnapshot, &ReceiptVoucherScreen::kind()},
      {ScreenIds::purchaseVoucherSnapshot, &PurchaseVoucherScreen::kind()},
      {ScreenIds::noteVoucherSnapshot, &OriginalNoteVoucherScreen::kind()},
      {ScreenIds::stockJournalVoucherSnapshot, &StockJournalVoucherScreen::kind()},
  };
  return table;
}
}  // namespace

// A linear scan is enough for seven rows. Callers must handle null for an id outside the table.
const VoucherSnapshotKind* voucherSnapshotKindFor(const QString& screenId) {
  for (const auto& [id, kind] : kinds())
    if (id == screenId) return kind;
  return nullptr;
}

void registerVoucherSnapshotScreens() {
  declareVoucherSnapshotScreenIds();
  qRegisterMetaType<VoucherSubPageInputs>();
  for (const auto& [id, kind] : kinds()) {
    // The lambda below captures this plain copy, because structured bindings cannot be captured
    // before C++20.
    const VoucherSnapshotKind* k = kind;
    // No voucher is known yet, so the registered title comes from an empty scope; the open page
    // asks again with its real one.
    ScreenRegistry::registerScreen(id, QUrl(u"qrc:/Velmora/Final/VoucherSnapshots/VoucherSnapshotScreen.qml"_s),
                                   k->shellTitle({}), [k](QObject* state) {
                                     if (auto* s = qobject_cast<VoucherSnapshotScreenState*>(state)) s->setKind(k);
                                   });
  }
  // No setup callback is needed here: a pushed page gets its kind inside its inputs.
  ScreenRegistry::registerScreen(ScreenIds::voucherSnapshotPage,
                                 QUrl(u"qrc:/Velmora/Final/VoucherSnapshots/VoucherSubPage.qml"_s), u"Voucher entry"_s);
}
