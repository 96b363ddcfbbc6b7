#pragma once
// The phone sales page (a thin host of the sales deck with the search and recent sales between its total and
// contribution cards) and the explore pages its deck opens: a section's questions, the markets page, the
// customer comparison directory and the sales-decline question page.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/report/onb_sales_repository.h"
#include "screens/mobile/phone_sales_doors.h"
#include "screens/mobile/sales_search.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

struct PhoneSalesServices {
  CallRoutePtr deckRpc;        // the deck's reads; none: the cloud client
  SalesSearchServices search;  // what the pages open and their notices
  static PhoneSalesServices defaults();
};

class PhoneSalesDashboardState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* repository READ repository NOTIFY inputsChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString fromYmd READ fromYmd NOTIFY inputsChanged)
  Q_PROPERTY(QString toYmd READ toYmd NOTIFY inputsChanged)

 public:
  explicit PhoneSalesDashboardState(QObject* parent = nullptr);
  void setServices(PhoneSalesServices s) { services_ = std::move(s); }
  // Dates as date values (QDate or QDateTime) or yyyyMMdd texts; either may be absent.
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QVariant& fromDate,
                             const QVariant& toDate);

  // The deck's callbacks, each with the deck's period.
  Q_INVOKABLE void openDecline(const QString& fromYmd, const QString& toYmd);
  Q_INVOKABLE void openExplore(const QString& section, const QString& fromYmd, const QString& toYmd);
  Q_INVOKABLE void openRankedRow(const QString& kind, const QVariantMap& row, const QString& fromYmd, const QString& toYmd);
  // Hands the page's services to a card it hosts (the search, the recent sales).
  Q_INVOKABLE void serve(QObject* cardState) const;

  QObject* repository() const { return repository_; }
  QString companyGuid() const { return companyGuid_; }
  QString companyName() const { return companyName_; }
  QString fromYmd() const { return fromYmd_; }
  QString toYmd() const { return toYmd_; }

 Q_SIGNALS:
  void inputsChanged();

 private:
  SalesPageScope scope(const QString& fromYmd, const QString& toYmd) const;
  PhoneSalesServices services_ = PhoneSalesServices::defaults();
  QString companyGuid_, companyName_, fromYmd_, toYmd_;
  QPointer<OnbSalesRepository> repository_;
};

struct SalesExploreRow {
  QString key;
  QString number;  // "01", "02", ...
  QString label;
  bool operator==(const SalesExploreRow&) const = default;
};

class SalesExplorePageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(bool periodCard READ periodCard NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(QStringList notAvailable READ notAvailable NOTIFY inputsChanged)
  Q_PROPERTY(KeyedListModelBase* questions READ questions CONSTANT)

 public:
  explicit SalesExplorePageState(QObject* parent = nullptr);
  void setServices(PhoneSalesServices s) { services_ = std::move(s); }
  // `page`: a section's name, "markets" or "directory".
  Q_INVOKABLE void setInputs(const QString& page, const QString& companyGuid, const QString& companyName,
                             const QString& fromYmd, const QString& toYmd);
  Q_INVOKABLE void open(int index);

  QString title() const { return rows_.title; }
  bool periodCard() const { return rows_.periodCard; }
  QString periodText() const;
  QStringList notAvailable() const { return rows_.notAvailable; }
  KeyedListModelBase* questions() const { return questions_; }

 Q_SIGNALS:
  void inputsChanged();

 private:
  PhoneSalesServices services_ = PhoneSalesServices::defaults();
  SalesPageScope scope_;
  phone_sales::SalesExplorePageRows rows_;
  KeyedListModel<SalesExploreRow>* questions_;
};

class SalesDeclinePageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int selected READ selected NOTIFY selectedChanged)
  Q_PROPERTY(int builtMask READ builtMask NOTIFY selectedChanged)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY inputsChanged)
  Q_PROPERTY(QStringList labels READ labels CONSTANT)

 public:
  explicit SalesDeclinePageState(QObject* parent = nullptr);
  void setServices(PhoneSalesServices s) { services_ = std::move(s); }
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                             const QString& toYmd);
  Q_INVOKABLE void select(int view);
  Q_INVOKABLE bool built(int view) const { return (builtMask_ >> view) & 1; }
  Q_INVOKABLE QString question(int view) const;
  Q_INVOKABLE bool hasQuestion(int view) const;
  Q_INVOKABLE void openQuestion();

  int selected() const { return selected_; }
  int builtMask() const { return builtMask_; }
  QString periodLine() const;
  QStringList labels() const;

 Q_SIGNALS:
  void selectedChanged();
  void inputsChanged();

 private:
  PhoneSalesServices services_ = PhoneSalesServices::defaults();
  SalesPageScope scope_;
  int selected_ = 1;
  int builtMask_ = 1 << 1;
};
