// The workspace picker the profile tab opens: the tab again once a workspace is chosen, the picker's sign-out
// through the tab's services.
#include "screens/mobile/mobile_profile_tab.h"

#include "screens/account/account_screen_ids.h"
#include "screens/account/account_selection_screen_state.h"

#include <QJsonDocument>
#include <nlohmann/json.hpp>

namespace {

QVariantList membershipList(const std::vector<AccountMembership>& list) {
  QVariantList out;
  for (const AccountMembership& m : list)
    out.append(QJsonDocument::fromJson(QByteArray::fromStdString(m.toJson().dump())).toVariant());
  return out;
}

// After a choice in the picker: the tab reloads first, so it shows the choice before the picker closes.
QCoro::Task<void> afterPickerChoice(QPointer<MobileProfileTabState> tab, QPointer<QObject> picker) {
  if (!tab) co_return;
  auto reload = tab->loadData();
  co_await std::move(reload);
  if (tab && picker) tab->services().closePage(picker);
}

QCoro::Task<void> signOutFromPicker(MobileProfileServicesPtr services) {
  auto out = services->logout();
  co_await std::move(out);
  services->showSignIn();
}

}  // namespace

QCoro::Task<void> MobileProfileTabState::openPicker(std::vector<AccountMembership> list, QString error) {
  QPointer<MobileProfileTabState> tab(this);
  const MobileProfileServicesPtr s = services_;
  auto picker = std::make_shared<QPointer<QObject>>();
  // The tab again once a workspace is chosen in the picker it opened; the picker's sign-out through the tab's.
  struct TabChosen final : WorkspacePickerCallbacks::Selected {
    TabChosen(QPointer<MobileProfileTabState> tab, std::shared_ptr<QPointer<QObject>> picker)
        : tab(std::move(tab)), picker(std::move(picker)) {}
    QCoro::Task<void> chosen(AccountMembership) override { return afterPickerChoice(tab, *picker); }
    QPointer<MobileProfileTabState> tab;
    std::shared_ptr<QPointer<QObject>> picker;
  };
  struct TabSignOut final : WorkspacePickerCallbacks::SignOut {
    explicit TabSignOut(MobileProfileServicesPtr s) : s(std::move(s)) {}
    QCoro::Task<void> signOut() override { return signOutFromPicker(s); }
    MobileProfileServicesPtr s;
  };
  AccountSelectionScreenState::registerOnSelected(kPickerChosen, std::make_shared<TabChosen>(tab, picker));
  AccountSelectionScreenState::registerOnSignOut(kPickerSignOut, std::make_shared<TabSignOut>(s));
  *picker = s->openPage(ScreenIds::accountSelection, {{QStringLiteral("initialAccounts"), membershipList(list)},
                                                     {QStringLiteral("initialError"), error},
                                                     {QStringLiteral("selectedHandler"), kPickerChosen},
                                                     {QStringLiteral("signOutHandler"), kPickerSignOut}});
  co_return;
}

