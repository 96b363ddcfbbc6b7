// The basics step: the voucher type and its consequences, the date and the number's hint.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "kits/base/dialog_host.h"
#include "services/voucher_queue/voucher_numbering.h"
#include "kits/base/message_helper.h"

#include <QLocale>

namespace {
// Both ends are allowed: the picker's starting date is clamped to this range, and its answer is
// checked against it again.
const QDate kFirstDate(2000, 1, 1);
const QDate kLastDate(2100, 1, 1);
}  // namespace

// The fixed English locale keeps month names the same on every system, so 5 March 2024 reads
// "05-Mar-2024".
QString AddVoucherWizardScreenState::dateText() const {
  return QLocale(QLocale::English).toString(date_.date(), QStringLiteral("dd-MMM-yyyy"));
}

QString AddVoucherWizardScreenState::voucherNoHint() const {
  return voucher_queue::voucherNumberHint(draft_.voucherType ? std::optional<QString>(draft_.voucherType->numberingMethod)
                                                             : std::nullopt);
}

void AddVoucherWizardScreenState::applyVoucherType(const VoucherTypeRow& row) {
  draft_.voucherType = row;
  draft_.voucherPrimary = row.primaryType;
  // A ledger that is already chosen is left alone; only an empty one is filled in for an inventory
  // voucher.
  if (isInventoryMode() && !draft_.salesLedger)
    draft_.salesLedger = onlyLedgerUnder(isSalesType() ? QStringLiteral("Sales Accounts") : QStringLiteral("Purchase Accounts"));
  // The new type may have fewer steps than the old one. With 4 steps, a draft standing on step 5
  // moves back to 3, the last index.
  const int count = int(steps().size());
  if (draft_.step >= count) draft_.step = count - 1;
  inputsChanged();
  Q_EMIT changed();
}

QCoro::Task<void> AddVoucherWizardScreenState::pickVoucherType() {
  // The page may go away while the sheet is open, so this guarded pointer is tested after the wait
  // before any member is touched.
  QPointer<ScreenState> self(this);
  auto* me = this;
  const QList<VoucherTypeRow> types = sortedVoucherTypes();
  if (types.isEmpty()) {
    MessageHelper::showWarning(this, QStringLiteral("No voucher types found in this company."));
    co_return;
  }
  QList<SheetItem> items;
  for (const auto& t : types)
    items.append({t.name, t.primaryType + QStringLiteral(" · ") + t.numberingMethod + QStringLiteral(" numbering")});
  auto job = showSearchSheet(std::move(items), QStringLiteral("Voucher type"));
  const std::optional<int> picked = co_await std::move(job);
  // The index refers to the local list the sheet was built from, which lives across the wait, so
  // later changes to the masters can't shift it.
  if (!ScreenState::stillShown(self) || !picked || *picked >= types.size()) co_return;
  me->applyVoucherType(types[*picked]);
}

// Gives the picker a start inside its own range: a voucher dated 31 December 1999 opens it on 1
// January 2000.
QDate AddVoucherWizardScreenState::datePickerStart() const {
  const QDate d = date_.date();
  if (d < kFirstDate) return kFirstDate;
  if (d > kLastDate) return kLastDate;
  return d;
}

QCoro::Task<void> AddVoucherWizardScreenState::pickVoucherDate() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  if (!host) co_return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/AddVoucherWizard/DatePickerDialog.qml"));
  request.properties = {{QStringLiteral("initialDate"), datePickerStart().toString(Qt::ISODate)},
                        {QStringLiteral("firstDate"), kFirstDate.toString(Qt::ISODate)},
                        {QStringLiteral("lastDate"), kLastDate.toString(Qt::ISODate)}};
  auto job = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  if (!ScreenState::stillShown(self) || !answer) co_return;
  const QDate picked = QDate::fromString(answer->toString(), Qt::ISODate);
  // Text that is not an ISO date, or a date outside the range, leaves the voucher's date as it
  // was.
  if (!picked.isValid() || picked < kFirstDate || picked > kLastDate) co_return;
  // The picker answers with a day only, so the time already held is carried over: 14:30 stays
  // 14:30 on the new day.
  me->setDate(QDateTime(picked, me->date_.time()));
}
