#pragma once
// The income snapshot of one income ledger or one group of them over a period (the net income as booked, a
// bar a month with its exact amount on a tap, the group's member ledgers), and the group's entries fifty at a
// time. One period service is shared by a snapshot, its member pages, its entries page and its statement.
#include "final/ledger_snapshot/income_snapshot_api.h"
#include "final/ledger_snapshot/screen/ledger_entries_page_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;

// What the income and revenue snapshot pages reach outside themselves; a test derives.
class IncomeSnapshotServices {
 public:
  IncomeSnapshotServices() = default;
  virtual ~IncomeSnapshotServices() = default;
  IncomeSnapshotServices(const IncomeSnapshotServices&) = delete;
  IncomeSnapshotServices& operator=(const IncomeSnapshotServices&) = delete;

  // Pushes a page (or a door) on the navigator and completes when it closes.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  // The voucher door.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
  // The period picker and the information sheet, over the state's dialog host.
  virtual QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(QObject* state, FinalDateSelection current, FinalDateApi* api);
  virtual QCoro::Task<void> inform(QObject* state, QString basis, Json explanations, QString period, QString title);
};

using IncomeSnapshotServicesPtr = std::shared_ptr<IncomeSnapshotServices>;


struct IncomeBarRow {
  QString key, spoken, color;
  double x = 0, width = 0, barX = 0, barWidth = 0, top = 0, height = 0;
  bool selected = false;
  bool operator==(const IncomeBarRow&) const = default;
};
struct IncomeMemberRow {
  QString guid, name, exact;
  bool operator==(const IncomeMemberRow&) const = default;
};

// What the income, sales and purchase bar charts lay out around the painted plot, once there are bars
// (`shown`): the value axis's three labels from the top (and where the income chart puts them), the grid
// lines, and the time labels as maps {text, x, right}.
struct LedgerBarsFrame {
  Q_GADGET
  QML_VALUE_TYPE(ledgerBarsFrame)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(double height MEMBER height)
  Q_PROPERTY(double axisWidth MEMBER axisWidth)
  Q_PROPERTY(QStringList labels MEMBER labels)
  Q_PROPERTY(QVariantList gridY MEMBER gridY)
  Q_PROPERTY(QVariantList labelY MEMBER labelY)
  Q_PROPERTY(QVariantList timeLabels MEMBER timeLabels)
 public:
  bool shown = false;
  double height = 0;
  double axisWidth = 0;
  QStringList labels;
  QVariantList gridY;
  QVariantList labelY;
  QVariantList timeLabels;
  bool operator==(const LedgerBarsFrame&) const = default;
};

class IncomeSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(bool groupMode READ groupMode NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(QString fromText READ fromText NOTIFY inputsChanged)
  Q_PROPERTY(QString toText READ toText NOTIFY inputsChanged)
  Q_PROPERTY(QString currentName READ currentName NOTIFY figuresChanged)
  Q_PROPERTY(QString groupLine READ groupLine NOTIFY figuresChanged)
  Q_PROPERTY(QString failureText READ failureText NOTIFY figuresChanged)
  Q_PROPERTY(QString netCompact READ netCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString netExact READ netExact NOTIFY figuresChanged)
  Q_PROPERTY(QString coverageNote READ coverageNote NOTIFY figuresChanged)
  Q_PROPERTY(bool hasMonths READ hasMonths NOTIFY figuresChanged)
  Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY figuresChanged)
  Q_PROPERTY(QString tapLine READ tapLine NOTIFY selectionChanged)
  Q_PROPERTY(int selectedMonth READ selectedMonth NOTIFY selectionChanged)
  Q_PROPERTY(bool membersOpen READ membersOpen NOTIFY selectionChanged)
  Q_PROPERTY(KeyedListModelBase* bars READ bars CONSTANT)
  Q_PROPERTY(KeyedListModelBase* members READ members CONSTANT)
  Q_PROPERTY(LedgerBarsFrame chart READ chart NOTIFY chartChanged)
  Q_PROPERTY(QVariant plot READ plot NOTIFY chartChanged)
  Q_PROPERTY(double chartWidth READ chartWidth WRITE setChartWidth NOTIFY chartChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY chartChanged)

 public:
  explicit IncomeSnapshotScreenState(QObject* parent = nullptr);
  void setServices(IncomeSnapshotServicesPtr services) { services_ = std::move(services); }
  // companyGuid, ledgerGuid or groupGuid (rootGroupGuid), fromDate/fromYmd, toDate/toYmd, companyName,
  // ledgerName or label, rootGroupName, the Api as "incomeApi" (else one on "rpc"/"call"/"api"), the period
  // service as "dateApi".
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(IncomeSnapshotScope scope, QString companyName, QString ledgerName, QString rootGroupName,
                std::shared_ptr<const IncomeSnapshotApi> api, std::shared_ptr<FinalDateApi> dateApi);

  QString companyName() const { return companyName_; }
  bool groupMode() const { return scope_.isGroup(); }
  QString periodText() const;
  QString fromText() const;
  QString toText() const;
  QString currentName() const;
  QString groupLine() const;
  QString failureText() const;
  QString netCompact() const;
  QString netExact() const;
  QString coverageNote() const;
  bool hasMonths() const { return bars_->rowCount() > 0; }
  QString memberCountText() const;
  QString tapLine() const;
  int selectedMonth() const { return selected_.value_or(-1); }
  bool membersOpen() const { return membersOpen_; }
  KeyedListModelBase* bars() const { return bars_; }
  KeyedListModelBase* members() const { return members_; }
  const std::vector<IncomeBarRow>& barRows() const { return bars_->rows(); }
  const std::vector<IncomeMemberRow>& memberRows() const { return members_->rows(); }
  // {height, axisWidth, gridY (3), labelY (3), labels (3), timeLabels: [{text, x, right}]}.
  LedgerBarsFrame chart() const { return chart_; }
  // The painted bars and grid (LedgerBarsPlot).
  QVariant plot() const { return plot_; }
  double chartWidth() const { return chartWidth_; }
  void setChartWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  const IncomeSnapshotScope& currentScope() const { return scope_; }

  Q_INVOKABLE void selectMonth(int index);
  Q_INVOKABLE void toggleMembers();
  Q_INVOKABLE void openMember(const QString& ledgerGuid);
  Q_INVOKABLE void openLedger();
  Q_INVOKABLE void showInformation();
  Q_INVOKABLE void changePeriod();
  void pickPeriod(const QString& from, const QString& to);
  QCoro::Task<void> changePeriodFlow();
  QCoro::Task<void> openLedgerFlow();
  QCoro::Task<void> showInformationFlow();

 Q_SIGNALS:
  void inputsChanged();
  void figuresChanged();
  void selectionChanged();
  void chartChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return bool(api_); }
  QString failureText(const std::exception&) override { return QStringLiteral("Income snapshot unavailable."); }
  void statusSettled() override { Q_EMIT figuresChanged(); }

 private:
  void rebuild();
  void reloadNow();

  IncomeSnapshotServicesPtr services_ = std::make_shared<IncomeSnapshotServices>();
  IncomeSnapshotScope scope_;
  QString companyName_, ledgerName_, rootGroupName_;
  std::shared_ptr<const IncomeSnapshotApi> api_;
  std::shared_ptr<FinalDateApi> dateApi_;
  std::shared_ptr<const Json> reply_;
  std::optional<int> selected_;
  bool membersOpen_ = false;
  quint64 loads_ = 0;
  double chartWidth_ = 300, textScale_ = 1;
  LedgerBarsFrame chart_;
  QVariant plot_;
  KeyedListModel<IncomeBarRow>* bars_;
  KeyedListModel<IncomeMemberRow>* members_;
};

struct IncomeEntryRow {
  QString key, voucherGuid, heading, detail, dateText, amountText, voucherLine;
  bool operator==(const IncomeEntryRow&) const = default;
};

class IncomeSnapshotEntriesScreenState : public LedgerEntriesPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString groupName READ groupName NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY pageChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  static constexpr int kPageSize = 50;
  explicit IncomeSnapshotEntriesScreenState(QObject* parent = nullptr);
  void setServices(IncomeSnapshotServicesPtr services) { services_ = std::move(services); }
  // companyGuid, rootGroupGuid, fromDate, toDate, companyName, groupName, "incomeApi", "dateApi".
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(IncomeSnapshotScope group, QString companyName, QString groupName,
                std::shared_ptr<const IncomeSnapshotApi> api, std::shared_ptr<FinalDateApi> dateApi);

  QString companyName() const { return companyName_; }
  QString groupName() const { return groupName_; }
  QString periodText() const;
  QString countLine() const;
  bool showsMore() const override;
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<IncomeEntryRow>& rowList() const { return rows_->rows(); }
  const IncomeSnapshotScope& currentScope() const { return scope_; }

  Q_INVOKABLE void openVoucherTapped(const QString& key);
  Q_INVOKABLE void changePeriod();
  QCoro::Task<void> read(bool more) override;
  QCoro::Task<void> changePeriodFlow();
  QCoro::Task<void> openVoucher(QString key);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override { return takePage(reply); }
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection*, Json& reply) override { return takePage(reply); }
  QString failureText(const std::exception& error) override;

 private:
  QCoro::Task<Json> readPage(std::int64_t offset) const;
  // Checks a page against every key already shown (a repeat, or a row that opens no voucher, fails the
  // read) and appends its rows.
  bool takePage(Json& reply);

  IncomeSnapshotServicesPtr services_ = std::make_shared<IncomeSnapshotServices>();
  IncomeSnapshotScope scope_;
  QString companyName_, groupName_;
  std::shared_ptr<const IncomeSnapshotApi> api_;
  std::shared_ptr<FinalDateApi> dateApi_;
  std::shared_ptr<const Json> last_;
  QSet<QString> keys_;
  KeyedListModel<IncomeEntryRow>* rows_;
};
