#pragma once
// One name of the phone's sales views "at a glance": a customer opens its customer snapshot; an item or a
// state opens a sheet (a see-through page over the opener) with its net sales and their change, its newest
// sale bills and, for an item, three questions about its quantity, or, for a state, its top customers and
// items. The sheet reads through the sales dashboard calls and keeps nothing after it closes.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/report/onb_period.h"
#include "screens/mobile/sales_search.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <optional>
#include <vector>

// Opens `e` for the period: the customer snapshot, the "customer link is unavailable" notice, or the sheet.
void showSalesEntitySnapshot(const SalesSearchServices& services, const QString& companyGuid, const QString& companyName,
                             const SalesSearchEntity& e, const OnbPeriod& period);
// The customer snapshot's page for a customer and period.
QVariantMap salesCustomerSnapshotProperties(const QString& companyGuid, const QString& companyName,
                                            const QString& ledgerGuid, const QString& name, const OnbPeriod& period);
// "Load next 3" and friends: the label of a ranking's button for `shown` of `total` rows; empty when all show.
QString salesRankingMoreLabel(int shown, int total);
// A summary or bill figure: the NA mark (empty text) when none; money, or its magnitude in brackets below -0.005.
QString salesBracketMoney(const std::optional<double>& v);

struct SalesSheetBillRow {
  QString key;  // "sales-search-activity-<voucher guid>"
  QString title;
  QString caption;
  QString amount;  // empty: NA
  bool canOpen = false;
  bool operator==(const SalesSheetBillRow&) const = default;
};

struct SalesSheetQuestionRow {
  QString key;  // "sales-search-item-question-<id>"
  QString title;
  QString questionId;
  bool operator==(const SalesSheetQuestionRow&) const = default;
};

// A ranking card drawn as rows of one list: the title, the ranked rows, then the more button.
struct SalesSheetRankRow {
  QString key;
  int type = 0;  // 0 title, 1 ranked row, 2 more button
  QString ranking;
  int rank = 0;
  QString label;
  QString amount;  // empty: NA
  bool tappable = false;
  bool operator==(const SalesSheetRankRow&) const = default;
};

class SalesEntitySheetState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString kicker READ kicker NOTIFY inputsChanged)
  Q_PROPERTY(QString name READ displayName NOTIFY inputsChanged)
  Q_PROPERTY(QString readingLine READ readingLine NOTIFY inputsChanged)
  Q_PROPERTY(bool openItemShown READ openItemShown NOTIFY inputsChanged)
  Q_PROPERTY(QString analyseTitle READ analyseTitle NOTIFY inputsChanged)
  Q_PROPERTY(QString analyseLine READ analyseLine NOTIFY inputsChanged)
  Q_PROPERTY(bool isItem READ isItem NOTIFY inputsChanged)
  Q_PROPERTY(QString netSales READ netSales NOTIFY figuresChanged)
  Q_PROPERTY(QString netLine READ netLine NOTIFY figuresChanged)
  Q_PROPERTY(QString secondTitle READ secondTitle NOTIFY figuresChanged)
  Q_PROPERTY(QString secondValue READ secondValue NOTIFY figuresChanged)
  Q_PROPERTY(QString secondLine READ secondLine NOTIFY figuresChanged)
  Q_PROPERTY(QString movement READ movement NOTIFY figuresChanged)
  Q_PROPERTY(int movementTone READ movementTone NOTIFY figuresChanged)
  Q_PROPERTY(QString activityLine READ activityLine NOTIFY inputsChanged)
  Q_PROPERTY(QString basisLine READ basisLine NOTIFY inputsChanged)
  Q_PROPERTY(bool activityMore READ activityMore NOTIFY detailChanged)
  Q_PROPERTY(KeyedListModelBase* activity READ activity CONSTANT)
  Q_PROPERTY(KeyedListModelBase* questions READ questions CONSTANT)
  Q_PROPERTY(QObject* rankings READ rankings CONSTANT)

 public:
  explicit SalesEntitySheetState(QObject* parent = nullptr);
  void setServices(SalesSearchServices s) { services_ = std::move(s); }
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QVariantMap& entity,
                             const QString& fromYmd, const QString& toYmd, const QString& periodLabel);
  Q_INVOKABLE void start() { launchAndLog(reload(), QStringLiteral("[SALES SHEET] ")); }

  Q_INVOKABLE void loadNextActivity();
  Q_INVOKABLE void openActivity(int index);
  Q_INVOKABLE void openQuestion(int index);
  Q_INVOKABLE void openItem();
  // The analyse panel: opens the markets page or the item's comparison question; the view then takes the sheet away.
  Q_INVOKABLE void analyse();
  Q_INVOKABLE void tapRanking(int index);

  QString kindNoun() const;
  QString kicker() const { return kindNoun() + QStringLiteral(" at a glance"); }
  QString displayName() const;
  QString readingLine() const { return QStringLiteral("Reading ") + kindNoun().toLower(); }
  bool isItem() const { return entity_.kind == OnbSalesFinderKind::item; }
  bool openItemShown() const { return isItem() && entity_.canOpen; }
  QString analyseTitle() const { return QStringLiteral("Analyse this ") + kindNoun().toLower(); }
  QString analyseLine() const;
  QString netSales() const;
  QString netLine() const;
  QString secondTitle() const;
  QString secondValue() const;
  QString secondLine() const;
  QString movement() const { return salesSearchMovementWords(entity_); }
  int movementTone() const;
  QString activityLine() const;
  QString basisLine() const;
  bool activityMore() const;
  KeyedListModelBase* activity() const { return activity_; }
  KeyedListModelBase* questions() const { return questions_; }
  QObject* rankings() const { return rankings_; }
  int activityLimit() const { return activityLimit_; }
  int activityShown() const { return activityShown_; }
  const std::vector<Json>& rows() const { return rows_; }

 Q_SIGNALS:
  void inputsChanged();
  void figuresChanged();
  void detailChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override { refresh(); }

 private:
  void refresh();
  Json placeSelection() const;

  SalesSearchServices services_ = SalesSearchServices::defaults();
  QString companyGuid_, companyName_;
  SalesSearchEntity entity_;
  OnbPeriod period_;
  int activityLimit_ = 10;
  int activityShown_ = 3;
  std::vector<Json> rows_;
  bool hasMore_ = false;
  int nextLimit_ = 0;
  std::optional<Json> geography_;
  std::map<QString, int> shownPerRanking_;
  std::vector<std::pair<QString, std::vector<Json>>> rankingRows_;
  KeyedListModel<SalesSheetBillRow>* activity_;
  KeyedListModel<SalesSheetQuestionRow>* questions_;
  KeyedListModel<SalesSheetRankRow>* rankings_;
};
