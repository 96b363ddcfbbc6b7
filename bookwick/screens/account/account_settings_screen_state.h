#pragma once
// "Team & roles": the members of the selected workspace as the viewer may see and change them. The
// rules live in TeamRows; this state loads the members and turns the rules into what the page shows.
#include "models/account_model.h"
#include "screens/kit/screen_state.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

struct AccountSettingsServices {
  template <typename T>
  using Call = std::function<QCoro::Task<T>()>;
  Call<std::optional<AccountMembership>> viewer;
  Call<std::vector<AccountMember>> listMembers;
  std::function<QString(const QString& action)> restrictionMessage;
  static AccountSettingsServices defaults();
};

class AccountSettingsScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasWorkspace READ hasWorkspace NOTIFY changed)
  Q_PROPERTY(bool mayManage READ mayManage NOTIFY changed)
  Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
  Q_PROPERTY(QString restriction READ restriction NOTIFY changed)
  Q_PROPERTY(QStringList segments READ segments NOTIFY changed)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY changed)
  Q_PROPERTY(bool hasMembers READ hasMembers NOTIFY changed)
  Q_PROPERTY(QString noMatchTitle READ noMatchTitle NOTIFY changed)

 public:
  static void setServices(AccountSettingsServices services);
  static AccountSettingsServices& services();

  explicit AccountSettingsScreenState(QObject* parent = nullptr);

  bool hasWorkspace() const { return viewer_.has_value(); }
  bool mayManage() const { return viewer_ && viewer_->canManageMembers(); }
  QString eyebrow() const;
  QString restriction() const;
  QStringList segments() const;
  QVariantList rows() const;
  QString search() const { return search_; }
  void setSearch(const QString& text);
  int filter() const { return filter_; }
  void setFilter(int index);
  bool hasMembers() const { return !members_.empty(); }
  QString noMatchTitle() const;
  Q_INVOKABLE QString heading(bool narrow) const;
  Q_INVOKABLE QString subtitle(bool narrow) const;

  Q_INVOKABLE void start();

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> load();
  std::optional<AccountMembership> viewer_;
  std::vector<AccountMember> members_;
  QString search_;
  int filter_ = 0;
};
