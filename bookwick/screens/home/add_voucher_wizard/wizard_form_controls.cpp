// The search sheet as the wizard opens it: through its page's dialog host, awaited until a row is tapped or the
// sheet is closed.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "screens/home/add_voucher_wizard/wizard_search_sheet.h"
#include "kits/base/dialog_host.h"

QCoro::Task<std::optional<int>> AddVoucherWizardScreenState::showSearchSheet(QList<SheetItem> items, QString title) {
  DialogHost* host = dialogs();
  // Without a dialog host the result is the same as for a closed sheet, so callers need only one
  // check.
  if (!host) co_return std::nullopt;
  auto* sheet = new WizardSearchSheet(std::move(title), std::move(items), this);
  // The sheet is a child of this state and may be destroyed with it during the wait; the guard
  // then turns null and deleteLater is skipped.
  QPointer<WizardSearchSheet> guard(sheet);
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/AddVoucherWizard/SearchSheet.qml"));
  request.properties = {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(sheet))}};
  auto job = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  // Released before the answer is examined, so a cancelled sheet is freed as well.
  if (guard) guard->deleteLater();
  if (!answer || !answer->isValid()) co_return std::nullopt;
  const int index = answer->toInt();
  if (index < 0) co_return std::nullopt;
  co_return index;
}

QCoro::Task<std::optional<QString>> AddVoucherWizardScreenState::pickFromStrings(QString title, QStringList texts) {
  QList<SheetItem> items;
  for (const QString& t : texts) items.append({t, QString()});
  auto job = showSearchSheet(std::move(items), std::move(title));
  const std::optional<int> picked = co_await std::move(job);
  // showSearchSheet rejects only negative indexes, so the upper bound is checked here: with 3
  // texts, 2 is the last accepted.
  if (!picked || *picked >= texts.size()) co_return std::nullopt;
  co_return texts[*picked];
}
