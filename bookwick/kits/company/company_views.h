#pragma once
// The company views the desktop screens and the set-up wizard share: the searchable company picker, the
// dialog that explains companies another workspace has already connected, and the compact chip face of
// the company switcher. Texts and decisions are here; the QML files only draw them.
#include "models/data_model.h"
#include "kits/base/keyed_list_model.h"
#include "services/api/sync_failure.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class DialogHost;

// ---- the picker ----------------------------------------------------------

namespace company_search {
// The positions of the names that match `query`: the query trimmed and lower-cased, found in the name
// lower-cased (not trimmed); every position for a blank query. In the order given.
QList<int> matching(const QStringList& names, const QString& query);
// "No company matches " + the query exactly as typed, in double quotes.
QString noMatchText(const QString& query);
// The count of all companies given, with " synced".
QString countText(int all);
}  // namespace company_search

struct CompanyPickRow {
  QString companyGuid;
  QString name;
  bool current = false;
  bool operator==(const CompanyPickRow&) const = default;
};

// The state of CompanySearchDialog: the companies given, the one in use and the search text.
class CompanySearchDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY changed)
  Q_PROPERTY(bool nothingMatches READ nothingMatches NOTIFY changed)
 public:
  explicit CompanySearchDialogState(QObject* parent = nullptr);
  void setCompanies(QList<Company> companies, std::optional<Company> current);

  KeyedListModelBase* rows() const { return rows_; }
  QString query() const { return query_; }
  void setQuery(const QString& query);
  QString countText() const { return company_search::countText(static_cast<int>(companies_.size())); }
  QString noMatchText() const { return company_search::noMatchText(query_); }
  bool nothingMatches() const { return rows_->count() == 0; }
  const QList<CompanyPickRow>& shown() const { return shown_; }
  // The company of a listed GUID; none for one not given.
  std::optional<Company> companyOf(const QString& guid) const;

 Q_SIGNALS:
  void changed();

 private:
  void refresh();

  QList<Company> companies_;
  std::optional<QString> currentGuid_;
  QString query_;
  QList<CompanyPickRow> shown_;
  KeyedListModel<CompanyPickRow>* rows_;
};

// Opens the company picker over the page of `host` and gives the company tapped, or none when it was
// cancelled or dismissed.
QCoro::Task<std::optional<Company>> showCompanyPicker(DialogHost* host, QList<Company> companies,
                                                      std::optional<Company> current);

// ---- the claimed dialog --------------------------------------------------

// The refused companies, by name, in the order they were uploaded.
using CompanyRefusals = QList<std::pair<QString, SyncFailure>>;

struct CompanyRefusalHeadingText {
  QString heading;
  std::optional<QString> line;
  bool operator==(const CompanyRefusalHeadingText&) const = default;
};
CompanyRefusalHeadingText companyRefusalHeading(const QList<SyncFailure>& failures);

struct ClaimRow {
  QString key;  // the position, so two refusals of one name stay two rows
  QString name;
  QString sentence;
  QString ownerEmail;  // empty: no copy button
  bool operator==(const ClaimRow&) const = default;
};

class CompanyClaimedDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString line READ line NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString snackText READ snackText NOTIFY snackChanged)
 public:
  explicit CompanyClaimedDialogState(QObject* parent = nullptr);
  void setRefusals(const CompanyRefusals& refusals);
  // Where "Copy owner’s email" puts the address; the system clipboard unless a test sets another.
  void setCopy(std::function<void(const QString&)> copy) { copy_ = std::move(copy); }

  QString heading() const { return heading_.heading; }
  QString line() const { return heading_.line.value_or(QString()); }
  KeyedListModelBase* rows() const { return rows_; }
  const QList<ClaimRow>& rowList() const { return rowList_; }
  QString snackText() const { return snackText_; }

  // Copies the owner's e-mail of the row at `index`, then says so ("Copied " and the address).
  Q_INVOKABLE void copyOwnerEmail(int index);
  Q_INVOKABLE void clearSnack();

 Q_SIGNALS:
  void changed();
  void snackChanged();

 private:
  CompanyRefusalHeadingText heading_;
  QList<ClaimRow> rowList_;
  KeyedListModel<ClaimRow>* rows_;
  QString snackText_;
  std::function<void(const QString&)> copy_;
};

// Shows the claimed dialog over the page of `host` and returns once it is closed; at once for none.
QCoro::Task<void> showCompanyClaimedDialog(DialogHost* host, CompanyRefusals refusals);

// ---- the chip face ---------------------------------------------------------

// The look of the chip face by whether it is muted and hovered, in the light or dark theme.
class ChipButtonLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  Q_INVOKABLE static QVariantMap look(bool muted, bool hover, bool dark);
};
