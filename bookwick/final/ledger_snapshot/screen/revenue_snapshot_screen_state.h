#pragma once
// The sales and purchase snapshot pages: one sales or purchase ledger (ledger mode) or the whole Sales Accounts
// or Purchase Accounts group (group mode) over a period: the net as booked, the period's bars with a bar's exact
// amount on a tap, the movement rows or the group's breakup, the member ledgers, and the door to the ledger's
// statement or the group's entries. One state over the side table; the two pages only pick their side.
#include "final/ledger_snapshot/revenue_ledger_api.h"
#include "final/ledger_snapshot/screen/income_snapshot_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// The same services as the income pages: push, voucher door, period picker, information sheet.
using RevenueSnapshotServices = IncomeSnapshotServices;
using RevenueSnapshotServicesPtr = IncomeSnapshotServicesPtr;

struct RevenueBarRow {
  QString key;
  QString label;  // the spoken name is worded from these when a slot asks for it
  Json value;
  double x = 0, width = 0;
  bool operator==(const RevenueBarRow&) const = default;
};
// A label and its figure: the ledger's movement rows, the sales breakup, the purchase components.
struct RevenueFigureRow {
  QString key, label, value;
  bool plain = false;  // a count, not an amount
  bool operator==(const RevenueFigureRow&) const = default;
};
struct RevenueMemberRow {
  QString guid, name, exact;
  bool operator==(const RevenueMemberRow&) const = default;
};

class RevenueSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool purchase READ purchase WRITE setPurchase NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(bool groupMode READ groupMode NOTIFY inputsChanged)
  Q_PROPERTY(QString appTitle READ appTitle NOTIFY inputsChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(QString fromText READ fromText NOTIFY inputsChanged)
  Q_PROPERTY(QString toText READ toText NOTIFY inputsChanged)
  Q_PROPERTY(QString keyPrefix READ keyPrefix NOTIFY inputsChanged)
  Q_PROPERTY(QString shownName READ shownName NOTIFY figuresChanged)
  Q_PROPERTY(bool available READ available NOTIFY figuresChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY figuresChanged)
  Q_PROPERTY(QString heading READ heading NOTIFY figuresChanged)
  Q_PROPERTY(bool hasInformation READ hasInformation NOTIFY figuresChanged)
  Q_PROPERTY(QString netCompact READ netCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString netExact READ netExact NOTIFY figuresChanged)
  Q_PROPERTY(QString basisLine READ basisLine NOTIFY figuresChanged)
  Q_PROPERTY(QString chartHeading READ chartHeading NOTIFY figuresChanged)
  Q_PROPERTY(bool hasPoints READ hasPoints NOTIFY figuresChanged)
  Q_PROPERTY(QString note READ note NOTIFY figuresChanged)
  Q_PROPERTY(QString ledgerCountText READ ledgerCountText NOTIFY figuresChanged)
  Q_PROPERTY(QString hint READ hint NOTIFY selectionChanged)
  Q_PROPERTY(int selectedBar READ selectedBar NOTIFY selectionChanged)
  Q_PROPERTY(bool breakupOpen READ breakupOpen NOTIFY selectionChanged)
  Q_PROPERTY(bool membersOpen READ membersOpen NOTIFY membersChanged)
  Q_PROPERTY(bool membersLoading READ membersLoading NOTIFY membersChanged)
  Q_PROPERTY(bool membersFailed READ membersFailed NOTIFY membersChanged)
  Q_PROPERTY(bool membersEmpty READ membersEmpty NOTIFY membersChanged)
  Q_PROPERTY(KeyedListModelBase* bars READ bars CONSTANT)
  Q_PROPERTY(KeyedListModelBase* figures READ figures CONSTANT)
  Q_PROPERTY(KeyedListModelBase* members READ members CONSTANT)
  Q_PROPERTY(LedgerBarsFrame chart READ chart NOTIFY chartChanged)
  Q_PROPERTY(QVariant plot READ plot NOTIFY chartChanged)
  Q_PROPERTY(double chartWidth READ chartWidth WRITE setChartWidth NOTIFY chartChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY chartChanged)

 public:
  explicit RevenueSnapshotScreenState(QObject* parent = nullptr);
  void setServices(RevenueSnapshotServicesPtr services) { services_ = std::move(services); }
  // companyGuid, ledgerGuid (ledger mode) or groupGuid (group mode), fromDate/fromYmd, toDate/toYmd, companyName,
  // ledgerName or label, the Api as "revenueApi" (else one on "rpc"/"call"/"api"), the period service "dateApi".
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openLedger(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                  std::shared_ptr<const RevenueLedgerApi> api, std::shared_ptr<FinalDateApi> dateApi);
  void openGroup(RevenueGroupScope scope, QString companyName, QString ledgerName,
                 std::shared_ptr<const RevenueLedgerApi> api, std::shared_ptr<FinalDateApi> dateApi);

  const RevenueSide& side() const { return purchase_ ? kPurchaseSide : kSalesSide; }
  bool purchase() const { return purchase_; }
  void setPurchase(bool purchase);
  QString companyName() const { return companyName_; }
  bool groupMode() const { return group_.has_value(); }
  QString appTitle() const;
  QString subtitle() const;
  QString periodText() const;
  QString fromText() const;
  QString toText() const;
  QString keyPrefix() const { return QString::fromLatin1(side().lower) + u'-'; }
  QString shownName() const;
  bool available() const;
  QString unavailableText() const;
  QString heading() const;
  bool hasInformation() const { return !information().empty(); }
  QString netCompact() const;
  QString netExact() const;
  QString basisLine() const;
  QString chartHeading() const;
  bool hasPoints() const { return bars_->rowCount() > 0; }
  QString note() const;
  QString ledgerCountText() const;
  QString hint() const;
  int selectedBar() const { return selected_.value_or(-1); }
  bool breakupOpen() const { return breakupOpen_; }
  bool membersOpen() const { return membersOpen_; }
  bool membersLoading() const { return membersLoading_; }
  bool membersFailed() const { return membersFailed_; }
  bool membersEmpty() const;
  KeyedListModelBase* bars() const { return bars_; }
  KeyedListModelBase* figures() const { return figures_; }
  KeyedListModelBase* members() const { return members_; }
  const std::vector<RevenueBarRow>& barRows() const { return bars_->rows(); }
  const std::vector<RevenueFigureRow>& figureRows() const { return figures_->rows(); }
  const std::vector<RevenueMemberRow>& memberRows() const { return members_->rows(); }
  // {height, axisWidth, gridY (3), labels (3), timeLabels: [{text, x, right}]}; the painted bars in `plot`.
  LedgerBarsFrame chart() const { return chart_; }
  QVariant plot() const { return plot_; }
  double chartWidth() const { return chartWidth_; }
  void setChartWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  // The key and its explanation for every figure the reply explains, in the order looked at.
  Json information() const;
  std::optional<CustomerSnapshotScope> ledgerScope() const { return ledger_; }
  std::optional<RevenueGroupScope> groupScope() const { return group_; }
  int membersReads() const { return memberReads_; }

  Q_INVOKABLE void selectBar(int index);
  // The bar whose slot holds x (plot coordinates); -1 when none does.
  Q_INVOKABLE int barAt(double x) const;
  Q_INVOKABLE void toggleBreakup();
  Q_INVOKABLE void toggleMembers();
  Q_INVOKABLE void openMember(const QString& guid);
  Q_INVOKABLE void openLedgerTapped();
  Q_INVOKABLE void showInformation();
  Q_INVOKABLE void changePeriod();
  Q_INVOKABLE void retryMembers();
  QCoro::Task<void> changePeriodFlow();
  QCoro::Task<void> openLedgerFlow();
  QCoro::Task<void> showInformationFlow();
  QCoro::Task<void> readMembers();

 Q_SIGNALS:
  void inputsChanged();
  void figuresChanged();
  void selectionChanged();
  void membersChanged();
  void chartChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return bool(api_); }
  QString failureText(const std::exception&) override { return unavailableText(); }
  void statusSettled() override { Q_EMIT figuresChanged(); }

 private:
  void start(QString companyName, QString ledgerName, std::shared_ptr<const RevenueLedgerApi> api,
             std::shared_ptr<FinalDateApi> dateApi);
  void rebuild();
  void reloadNow();
  const Json& summary() const;
  const Json& points() const;
  QString fromDate() const;
  QString toDate() const;

  RevenueSnapshotServicesPtr services_ = std::make_shared<RevenueSnapshotServices>();
  bool purchase_ = false;
  std::optional<CustomerSnapshotScope> ledger_;
  std::optional<RevenueGroupScope> group_;
  QString companyName_, ledgerName_;
  std::shared_ptr<const RevenueLedgerApi> api_;
  std::shared_ptr<FinalDateApi> dateApi_;
  std::shared_ptr<const Json> reply_;
  std::optional<int> selected_;
  bool breakupOpen_ = false;
  bool membersOpen_ = false, membersLoading_ = false, membersFailed_ = false;
  std::optional<std::vector<RevenueMemberRow>> salesMembers_;
  int memberReads_ = 0;
  quint64 loads_ = 0;
  double chartWidth_ = 300, textScale_ = 1;
  LedgerBarsFrame chart_;
  QVariant plot_;
  KeyedListModel<RevenueBarRow>* bars_;
  KeyedListModel<RevenueFigureRow>* figures_;
  KeyedListModel<RevenueMemberRow>* members_;
};
