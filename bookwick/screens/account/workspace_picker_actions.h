#pragma once
// The workspace picker's actions over the workspace service: one action at a time (a second tap while
// one runs does nothing), the row menu from the membership's abilities, the device's own refusal to
// delete the only workspace, and the notices that report each outcome. What the actions need of the
// screen showing them (its dialogs, its reload, its notices) comes in as `Screen`; without one (selecting
// outside any screen) there is no dialog, notice or reload.
#include "models/account_model.h"
#include "screens/account/account_selection_services.h"
#include "kits/workspace/workspace_picker_callbacks.h"
#include "kits/workspace/ws_confirm.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class AccountService;

class WorkspacePickerActions {
 public:
  using OnSelected = WorkspacePickerCallbacks::OnSelected;
  using OnSignOut = WorkspacePickerCallbacks::OnSignOut;
  enum class NameUse { create, rename };

  // What the actions ask of the screen showing them.
  class Screen {
   public:
    Screen() = default;
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual bool shown() const = 0;
    virtual int workspacesListed() const = 0;  // every workspace the picker holds
    virtual std::optional<AccountMembership> saved() const = 0;
    virtual void keepSaved(const AccountMembership& m) = 0;
    virtual QCoro::Task<void> fullLoad() = 0;
    virtual void busyChanged() = 0;
    virtual void showError(const QString& text) = 0;
    virtual void showInfo(const QString& text) = 0;
    virtual QCoro::Task<bool> confirm(WsConfirm ask) = 0;
    virtual QCoro::Task<std::optional<QString>> askName(NameUse use, QString start) = 0;
    virtual QCoro::Task<void> openTeam() = 0;  // completes when the team screen closes
  };
  using ScreenPtr = std::shared_ptr<Screen>;

  struct MenuEntry {
    QString action;  // "rename", "team", "delete"
    QString label;
    QString icon;
    bool destructive = false;
  };

  WorkspacePickerActions(AccountSelectionServicesPtr services, ScreenPtr screen, OnSelected onSelected = {},
                         OnSignOut onSignOut = {});
  // Selecting only, over `service`, outside any screen.
  WorkspacePickerActions(AccountService& service, OnSelected onSelected);
  ~WorkspacePickerActions();
  WorkspacePickerActions(const WorkspacePickerActions&) = delete;
  WorkspacePickerActions& operator=(const WorkspacePickerActions&) = delete;

  // Calls made from now on use `services`; a running action keeps the calls it started with.
  void setServices(AccountSelectionServicesPtr services) { services_ = std::move(services); }
  bool busy() const { return busy_; }
  bool hasOnSelected() const { return bool(onSelected_); }
  bool hasOnSignOut() const { return bool(onSignOut_); }
  void setOnSelected(OnSelected f) { onSelected_ = std::move(f); }
  void setOnSignOut(OnSignOut f) { onSignOut_ = std::move(f); }
  const std::optional<AccountMembership>& savedMembership() const { return saved_; }
  // The last error notice (also kept when the screen has no notice of its own).
  const QString& lastError() const { return lastError_; }

  // A workspace row's menu, in order; empty when the membership may do none of these.
  static std::vector<MenuEntry> menuEntries(const AccountMembership& m, int workspacesListed);
  static QStringList menuFor(const AccountMembership& m, int workspacesListed);
  // The refusal shown before any question when deleting would leave no workspace; none otherwise.
  static std::optional<QString> deleteRefusal(int workspacesListed);

  // Each answers false when it did not start because another action was running.
  QCoro::Task<bool> select(AccountMembership m);
  QCoro::Task<bool> continueWithSaved();
  QCoro::Task<bool> create();
  QCoro::Task<bool> rename(AccountMembership m);
  QCoro::Task<bool> remove(AccountMembership m);
  QCoro::Task<bool> manageTeam(AccountMembership m);
  QCoro::Task<bool> accept(AccountMembership invitation);
  QCoro::Task<bool> decline(AccountMembership invitation);
  // A failure of the sign-out is passed on to the caller.
  QCoro::Task<bool> signInAgain();

 private:
  bool shown() const { return !screen_ || screen_->shown(); }
  void setBusy(bool busy);
  void fail(const std::exception& e, const QString& whileDoing);
  void info(const QString& text);
  QCoro::Task<void> reload();
  // The picker busy while `call` runs, then the list loaded again and `notice` shown; a failure shows as
  // an error about `whileDoing`. `call` (a callable giving a QCoro::Task<void>) is kept in the frame, so it
  // may carry what it was made of.
  template <typename Call>
  QCoro::Task<void> callThenReload(Call call, QString notice, QString whileDoing);

  AccountSelectionServicesPtr services_;
  ScreenPtr screen_;  // none: outside any screen
  OnSelected onSelected_;
  OnSignOut onSignOut_;
  // Cleared when this object goes: a running action checks it after every wait before touching it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool busy_ = false;
  std::optional<AccountMembership> saved_;
  QString lastError_;
};
