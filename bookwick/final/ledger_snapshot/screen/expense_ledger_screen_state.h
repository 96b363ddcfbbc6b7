#pragma once
// The expense ledger's pages: the snapshot (net expense with its debit and credit sides, a bar a month, the
// doors to the months, the entries and the movement groups), the month list, and the entries a hundred at a
// time. The entries page answers true when the books moved on and the snapshot must be read again.
#include "final/ledger_snapshot/expense_ledger_api.h"
#include "final/ledger_snapshot/screen/expense_chart_geometry.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

// What the expense ledger pages reach outside themselves, on the navigator and the voucher door; a test
// derives.
class ExpenseLedgerServices {
 public:
  ExpenseLedgerServices() = default;
  virtual ~ExpenseLedgerServices() = default;
  ExpenseLedgerServices(const ExpenseLedgerServices&) = delete;
  ExpenseLedgerServices& operator=(const ExpenseLedgerServices&) = delete;

  // Pushes a page and gives its answer when it closes.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  // Opens a page over this one without waiting (the movement drill).
  virtual void open(QString id, QVariantMap properties);
  // Closes the top page with an answer.
  virtual void close(QVariant result);
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
};

using ExpenseLedgerServicesPtr = std::shared_ptr<ExpenseLedgerServices>;

struct ExpenseBarRow {
  QString month, label, accessible;
  double top = 0, height = 0;
  bool operator==(const ExpenseBarRow&) const = default;
};
struct ExpenseMonthRow {
  QString month, label, exact;
  bool operator==(const ExpenseMonthRow&) const = default;
};

// "April 2024" for 202404.
QString expenseMonthLabel(const QString& yyyymm);

// The expense chart's frame around its bars: its size, whether it scrolls, the axis labels and the zero line.
struct ExpenseChartFrame {
  Q_GADGET
  QML_VALUE_TYPE(expenseChartFrame)
  Q_PROPERTY(double height MEMBER height)
  Q_PROPERTY(double plotWidth MEMBER plotWidth)
  Q_PROPERTY(bool scrolls MEMBER scrolls)
  Q_PROPERTY(bool maxLabel MEMBER maxLabel)
  Q_PROPERTY(QString maxText MEMBER maxText)
  Q_PROPERTY(bool zeroLabel MEMBER zeroLabel)
  Q_PROPERTY(double zeroY MEMBER zeroY)
  Q_PROPERTY(bool minLabel MEMBER minLabel)
  Q_PROPERTY(QString minText MEMBER minText)
  Q_PROPERTY(double zeroLineY MEMBER zeroLineY)
 public:
  double height = 0;
  double plotWidth = 0;
  bool scrolls = false;
  bool maxLabel = false;
  QString maxText;
  bool zeroLabel = false;
  double zeroY = 0;
  bool minLabel = false;
  QString minText;
  double zeroLineY = 0;
  bool operator==(const ExpenseChartFrame&) const = default;
};

class ExpenseLedgerScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY figuresChanged)
  Q_PROPERTY(QString groupName READ groupName NOTIFY figuresChanged)
  Q_PROPERTY(QString netCompact READ netCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString netExact READ netExact NOTIFY figuresChanged)
  Q_PROPERTY(QString voucherLine READ voucherLine NOTIFY figuresChanged)
  Q_PROPERTY(QString debitExact READ debitExact NOTIFY figuresChanged)
  Q_PROPERTY(QString creditExact READ creditExact NOTIFY figuresChanged)
  Q_PROPERTY(bool hasCredits READ hasCredits NOTIFY figuresChanged)
  Q_PROPERTY(bool offsetNote READ offsetNote NOTIFY figuresChanged)
  Q_PROPERTY(QString caption READ caption NOTIFY figuresChanged)
  Q_PROPERTY(QString failureText READ failureText NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* bars READ bars CONSTANT)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(double chartWidth READ chartWidth WRITE setChartWidth NOTIFY chartChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY chartChanged)
  Q_PROPERTY(ExpenseChartFrame chart READ chart NOTIFY chartChanged)

 public:
  explicit ExpenseLedgerScreenState(QObject* parent = nullptr);
  void setServices(ExpenseLedgerServicesPtr services) { services_ = std::move(services); }
  // companyGuid, ledgerGuid, fromYmd/fromDate, toYmd/toDate, companyName, ledgerName or label, and the route
  // as rpc, call or api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                std::shared_ptr<const ExpenseLedgerApi> api);

  QString companyName() const { return companyName_; }
  QString periodText() const;
  QString ledgerName() const;
  QString groupName() const;
  QString netCompact() const;
  QString netExact() const;
  QString voucherLine() const;
  QString debitExact() const;
  QString creditExact() const;
  bool hasCredits() const;
  bool offsetNote() const;
  QString caption() const;
  QString failureText() const;
  KeyedListModelBase* bars() const { return bars_; }
  KeyedListModelBase* months() const { return months_; }
  const std::vector<ExpenseMonthRow>& monthRows() const { return months_->rows(); }
  double chartWidth() const { return chartWidth_; }
  void setChartWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  // {height, plotWidth, scrolls, maxLabel, maxText, zeroLabel, zeroY, minLabel, minText, zeroLineY}.
  ExpenseChartFrame chart() const;
  ExpenseChartGeometry geometry() const;
  const CustomerSnapshotScope& currentScope() const { return scope_; }

  Q_INVOKABLE void pickPeriod(const QString& fromYmd, const QString& toYmd);
  // "Change": the period picker; a pick of another period reads again, unless another read began meanwhile.
  Q_INVOKABLE void changePeriod();
  QCoro::Task<void> changePeriodFlow();
  Q_INVOKABLE void openMonths();
  Q_INVOKABLE void openEntries();
  Q_INVOKABLE void openSide(const QString& side);
  // The month list page's tap: the entries of one month; true when that page asked for a reload.
  QCoro::Task<bool> openMonthEntries(QString month);
  QCoro::Task<void> openEntriesFlow(std::optional<QString> month);
  QCoro::Task<void> openMonthsFlow();

 Q_SIGNALS:
  void inputsChanged();
  void figuresChanged();
  void chartChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return bool(api_); }
  QString failureText(const std::exception&) override { return QStringLiteral("Could not load this expense ledger."); }
  void statusSettled() override;

 private:
  QVariantMap entriesProperties(std::optional<QString> month) const;
  void rebuild();

  ExpenseLedgerServicesPtr services_ = std::make_shared<ExpenseLedgerServices>();
  CustomerSnapshotScope scope_, givenScope_;
  QString companyName_, ledgerName_;
  std::shared_ptr<const ExpenseLedgerApi> api_;
  std::shared_ptr<const Json> reply_;
  quint64 loads_ = 0;
  double chartWidth_ = 300, textScale_ = 1;
  KeyedListModel<ExpenseBarRow>* bars_;
  KeyedListModel<ExpenseMonthRow>* months_;
};

// The month list page: opened by the snapshot with its state; a month opens its entries.
class ExpenseMonthsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(ExpenseLedgerScreenState* snapshot READ snapshot WRITE setSnapshot NOTIFY changed)
 public:
  using QObject::QObject;
  ExpenseLedgerScreenState* snapshot() const { return snapshot_; }
  void setSnapshot(ExpenseLedgerScreenState* s);
  Q_INVOKABLE void openMonth(const QString& month);
  Q_INVOKABLE void setShown(bool shown) { shown_ = shown; }
 Q_SIGNALS:
  void changed();
 private:
  QPointer<ExpenseLedgerScreenState> snapshot_;
  bool shown_ = true;
};

struct ExpenseEntryRow {
  QString key, voucherGuid, entryId, dateText, voucherLine, amountText;
  QStringList counterLedgerNames;
  bool multiple = false;
  bool operator==(const ExpenseEntryRow&) const = default;
};

class ExpenseLedgerEntriesScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(QString monthText READ monthText NOTIFY inputsChanged)
  Q_PROPERTY(QString heading READ heading NOTIFY inputsChanged)
  Q_PROPERTY(bool changedBooks READ changedBooks NOTIFY pageChanged)
  Q_PROPERTY(QString failureText READ failureText NOTIFY pageChanged)
  Q_PROPERTY(bool showsFailure READ showsFailure NOTIFY pageChanged)
  Q_PROPERTY(bool showsNoEntries READ showsNoEntries NOTIFY pageChanged)
  Q_PROPERTY(bool showsMore READ showsMore NOTIFY pageChanged)
  Q_PROPERTY(QString moreText READ moreText NOTIFY pageChanged)
  Q_PROPERTY(bool moreEnabled READ moreEnabled NOTIFY pageChanged)
  Q_PROPERTY(QString moreFailedText READ moreFailedText NOTIFY pageChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit ExpenseLedgerEntriesScreenState(QObject* parent = nullptr);
  void setServices(ExpenseLedgerServicesPtr services) { services_ = std::move(services); }
  // What the snapshot sends: the scope's keys, companyName, ledgerName, parentFingerprint, side, month and
  // the snapshot's api ("ledgerApi").
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName, QString parentFingerprint,
                QString side, std::optional<QString> month, std::shared_ptr<const ExpenseLedgerApi> api);

  QString companyName() const { return companyName_; }
  QString ledgerName() const { return ledgerName_; }
  QString periodText() const;
  QString monthText() const { return month_ ? expenseMonthLabel(*month_) : QString(); }
  QString heading() const;
  bool changedBooks() const;
  QString failureText() const;
  bool showsMore() const;
  // The first page failed, or the reply is neither available nor changed.
  bool showsFailure() const;
  bool showsNoEntries() const;
  QString moreText() const;
  bool moreEnabled() const { return !more_->loading(); }
  QString moreFailedText() const;
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<ExpenseEntryRow>& rowList() const { return rows_->rows(); }

  void retry() override;
  Q_INVOKABLE void loadMoreTapped();
  Q_INVOKABLE void reloadSnapshot();
  Q_INVOKABLE void openVoucherTapped(const QString& voucherGuid);
  QCoro::Task<void> load();
  QCoro::Task<void> loadMore();

 Q_SIGNALS:
  void inputsChanged();
  void pageChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Could not load this expense ledger."); }
  void statusSettled() override { rebuild(); }
  // A further page is the More section: its own progress and failure beside the first page's status.
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& page) override;
  void sectionSettled(ScreenSection*) override { Q_EMIT pageChanged(); }

 private:
  static std::vector<ExpenseEntryRow> rowsOf(const Json& page);
  void rebuild();

  ExpenseLedgerServicesPtr services_ = std::make_shared<ExpenseLedgerServices>();
  CustomerSnapshotScope scope_;
  QString companyName_, ledgerName_, fingerprint_, side_ = QStringLiteral("all");
  std::optional<QString> month_;
  std::shared_ptr<const ExpenseLedgerApi> api_;
  std::shared_ptr<const Json> reply_;
  ScreenSection* more_;
  QSet<QString> shownKeys_;
  KeyedListModel<ExpenseEntryRow>* rows_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const ExpenseLedgerApi>)
