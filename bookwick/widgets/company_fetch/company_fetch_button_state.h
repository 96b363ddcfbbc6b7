#pragma once
// Company fetch: brings the workspace's companies onto this PC from Tally (registered here and
// in the cloud, the companies new on this PC then offered for a first full sync) or from the cloud (those
// other PCs uploaded), and tells its owner when the list changed. CompanyFetch.qml draws the two
// source cards, or an owner's builder draws its own from CompanyFetchParts.
#include "company_fetch_services.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class CompanyFetchButtonState;

namespace company_fetch {

// What the fetch from the cloud says: nothing added from an empty list, nothing added from a list, or
// the count added.
QString cloudOutcome(qsizetype added, qsizetype inCloud);
// The new-companies dialog's title: "1 new company found", else the count and " new companies found".
QString newCompaniesTitle(qsizetype count);
// The rows of `after` whose GUID was not among `before`, in their order, without those whose name is one
// another workspace holds (`claimedNames`).
QList<Json> newCompanies(const QSet<QString>& before, const QList<Json>& after, const QSet<QString>& claimedNames);
// Tally's address lines as one line: each trimmed, the empty ones left out, joined by ", ".
QString oneLine(const QString& text);
// The GUID and the name of a company row as text (empty when absent).
QString guidOf(const Json& row);
QString nameOf(const Json& row);
// Cards side by side from this width up, stacked below it.
constexpr double kSideBySideFrom = 768;
inline bool sideBySide(double width) { return width >= kSideBySideFrom; }

}  // namespace company_fetch

// What an owner with a look of its own is handed: the two actions and their states.
class CompanyFetchParts {
  Q_GADGET
  QML_VALUE_TYPE(companyFetchParts)
  Q_PROPERTY(bool tallyBusy MEMBER tallyBusy)
  Q_PROPERTY(bool cloudBusy MEMBER cloudBusy)
  // Null when the user may pull data from Tally; else the no-access text.
  Q_PROPERTY(QVariant tallyRestriction READ tallyRestrictionValue)
 public:
  bool tallyBusy = false;
  bool cloudBusy = false;
  std::optional<QString> tallyRestriction;

  // The button's two actions; they run even while tallyRestriction is set (the fetch then refuses itself).
  Q_INVOKABLE void fetchFromTally() const;
  Q_INVOKABLE void fetchFromCloud() const;
  QVariant tallyRestrictionValue() const { return tallyRestriction ? QVariant(*tallyRestriction) : QVariant(); }
  bool operator==(const CompanyFetchParts& o) const {
    return tallyBusy == o.tallyBusy && cloudBusy == o.cloudBusy && tallyRestriction == o.tallyRestriction &&
           owner_ == o.owner_;
  }

 private:
  friend class CompanyFetchButtonState;
  QPointer<CompanyFetchButtonState> owner_;
};

class CompanyFetchButtonState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
  Q_PROPERTY(bool tallyBusy READ tallyBusy NOTIFY changed)
  Q_PROPERTY(bool cloudBusy READ cloudBusy NOTIFY changed)
  Q_PROPERTY(bool canSync READ canSync NOTIFY changed)
  Q_PROPERTY(bool tallyLocked READ tallyLocked NOTIFY changed)
  Q_PROPERTY(bool tallyEnabled READ tallyEnabled NOTIFY changed)
  Q_PROPERTY(bool cloudEnabled READ cloudEnabled NOTIFY changed)
  Q_PROPERTY(QString tallyTitle READ tallyTitle NOTIFY changed)
  Q_PROPERTY(QString tallySubtitle READ tallySubtitle NOTIFY changed)
  Q_PROPERTY(QString cloudTitle READ cloudTitle NOTIFY changed)
  Q_PROPERTY(QString cloudSubtitle READ cloudSubtitle NOTIFY changed)
  Q_PROPERTY(CompanyFetchParts parts READ parts NOTIFY changed)

 public:
  explicit CompanyFetchButtonState(QObject* parent = nullptr);
  void setServices(CompanyFetchServicesPtr services) { services_ = std::move(services); }

  bool hidden() const { return services_->demoViewerSignedIn(); }
  bool tallyBusy() const { return tallyBusy_; }
  bool cloudBusy() const { return cloudBusy_; }
  bool canSync() const { return canSync_; }
  bool tallyLocked() const { return !canSync_; }
  // One running fetch disables both cards.
  bool tallyEnabled() const { return !tallyLocked() && !tallyBusy_ && !cloudBusy_; }
  bool cloudEnabled() const { return !tallyBusy_ && !cloudBusy_; }
  QString tallyTitle() const;
  QString tallySubtitle() const;
  QString cloudTitle() const;
  QString cloudSubtitle() const;
  std::optional<QString> tallyRestriction() const;
  CompanyFetchParts parts() const;

  // The view's start: shown, then the access check without waiting.
  Q_INVOKABLE void start();
  Q_INVOKABLE void fetchFromTally();
  Q_INVOKABLE void fetchFromCloud();
  Q_INVOKABLE static bool sideBySide(double width) { return company_fetch::sideBySide(width); }

  QCoro::Task<void> resolveAccess();
  QCoro::Task<void> fetchFromTallyFlow();
  QCoro::Task<void> fetchFromCloudFlow();

 Q_SIGNALS:
  void changed();
  // After every fetch that succeeded (before any dialog or notice), and when a full sync it started
  // changed the selection or the books.
  void fetched();

 private:
  void snack(const QString& text, bool error = false);

  CompanyFetchServicesPtr services_;
  bool tallyBusy_ = false;
  bool cloudBusy_ = false;
  bool canSync_ = true;
  bool started_ = false;
};

// ---- the new-companies dialog ------------------------------------------------

struct NewCompanyRow {
  QString key;  // the position and the GUID: two rows of one GUID stay two rows
  QString companyGuid;
  QString name;
  QString address;  // empty: no second line
  bool chosen = false;
  bool operator==(const NewCompanyRow&) const = default;
};

// The state of NewCompaniesDialog: the companies new on this PC and the one chosen for the full sync.
class NewCompaniesDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString chosenGuid READ chosenGuid NOTIFY changed)
  Q_PROPERTY(bool canSync READ canSync NOTIFY changed)
 public:
  explicit NewCompaniesDialogState(QObject* parent = nullptr);
  // The first row is chosen.
  void setCompanies(const QList<Json>& rows);

  KeyedListModelBase* rows() const { return rows_; }
  const QList<NewCompanyRow>& rowList() const { return rowList_; }
  QString title() const { return company_fetch::newCompaniesTitle(rowList_.size()); }
  QString chosenGuid() const { return chosenGuid_; }
  bool canSync() const { return !chosenGuid_.isEmpty(); }
  Q_INVOKABLE void choose(const QString& rowKey);

 Q_SIGNALS:
  void changed();

 private:
  void refresh();

  QList<NewCompanyRow> rowList_;
  QString chosenKey_;
  QString chosenGuid_;
  KeyedListModel<NewCompanyRow>* rows_;
};

// Shows the new-companies dialog over the page of `host` and gives the GUID chosen when "Full Sync" was
// pressed; none when it was cancelled or dismissed.
QCoro::Task<std::optional<QString>> showNewCompaniesDialog(DialogHost* host, QList<Json> rows);
