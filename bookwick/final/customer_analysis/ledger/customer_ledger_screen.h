#pragma once
// One customer's ledger for a period: the closing balance as the hero, the opening, the period's vouchers
// with their debit, credit and (on request) running balance, page by page from one books version, searched,
// narrowed by type and month and sorted by the server; a row opens its voucher through the one road, "How it
// moved" opens the balance movement as a ledger story, and the whole statement is saved or shared as a PDF.
// Every figure comes from getFinalCustomerVouchersLedger, checked against its request before it is shown.
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/customer_snapshot_scope.h"
#include "final_records/customer_snapshot_section.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_bar_action.h"
#include "utils/export_saver/export_saver.h"

#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// Opens one voucher of the ledger; completes when the opened page closes. `canPresent` answers whether the
// ledger still wants it shown.
class CustomerLedgerVoucherOpening {
 public:
  virtual ~CustomerLedgerVoucherOpening() = default;
  virtual QCoro::Task<void> open(QPointer<QObject> context, CustomerSnapshotScope scope, QString voucherGuid,
                                 Json request, std::function<bool()> canPresent) const = 0;
};
using CustomerLedgerVoucherOpener = std::shared_ptr<const CustomerLedgerVoucherOpening>;

// What the movement page is given.
struct CustomerLedgerMovement {
  CustomerSnapshotSection movement;
  QString companyName, customerName;
  CustomerSnapshotScope scope;
  std::function<void(QString voucherGuid)> onVoucher;
};

// A choice of a drop-down.
struct CustomerLedgerChoice {
  QString value, label;
  bool operator==(const CustomerLedgerChoice&) const = default;
};

struct CustomerLedgerRow {
  QString voucherGuid;
  QString dateText;
  QString number;
  QString type;
  QVariant debit;   // shown with "+ " and "Dr" when set
  QVariant credit;  // shown with "− " and "Cr" when set
  bool zero = false;  // both are zero: ₹0 alone
  QVariant running;
  QString runningSide;
  bool operator==(const CustomerLedgerRow&) const = default;
};

// What the ledger reaches outside itself; each member's own body is the program's own, and a test derives and
// overrides what it substitutes.
class CustomerLedgerServices {
 public:
  CustomerLedgerServices() = default;
  virtual ~CustomerLedgerServices() = default;
  CustomerLedgerServices(const CustomerLedgerServices&) = delete;
  CustomerLedgerServices& operator=(const CustomerLedgerServices&) = delete;

  FinalDatePickerOpenerPtr periods = FinalDatePickerOpener::defaults();
  virtual QCoro::Task<void> openMovement(CustomerLedgerMovement movement);
  // The information dialog.
  virtual QCoro::Task<void> information(DialogHost* host, QString title, QString body);
  virtual QCoro::Task<bool> save(ExportSaver::Context context, QByteArray bytes, QString fileName);
  // Answers none when offered, else the system's sentence.
  virtual QCoro::Task<std::optional<QString>> share(QByteArray bytes, QString mimeType, QString subject);
  virtual void notice(QObject* context, QString text);
};

using CustomerLedgerServicesPtr = std::shared_ptr<CustomerLedgerServices>;

class CustomerLedgerScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString customerTitle READ customerTitle NOTIFY frameChanged)
  Q_PROPERTY(QVariant heroAmount READ heroAmount NOTIFY frameChanged)
  Q_PROPERTY(QString statusLine READ statusLine NOTIFY frameChanged)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY frameChanged)
  Q_PROPERTY(QString syncedLine READ syncedLine NOTIFY frameChanged)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY frameChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY flagsChanged)
  Q_PROPERTY(bool progress READ progress NOTIFY flagsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY flagsChanged)
  Q_PROPERTY(bool movementEnabled READ movementEnabled NOTIFY flagsChanged)
  Q_PROPERTY(QString movementLabel READ movementLabel NOTIFY flagsChanged)
  Q_PROPERTY(bool loadMoreShown READ loadMoreShown NOTIFY cardChanged)
  Q_PROPERTY(bool loadMoreEnabled READ loadMoreEnabled NOTIFY flagsChanged)
  Q_PROPERTY(QString loadMoreLabel READ loadMoreLabel NOTIFY cardChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY cardChanged)
  Q_PROPERTY(QString reason READ reason NOTIFY cardChanged)
  Q_PROPERTY(QString openingDate READ openingDate NOTIFY cardChanged)
  Q_PROPERTY(QVariant openingAmount READ openingAmount NOTIFY cardChanged)
  Q_PROPERTY(QString openingSide READ openingSide NOTIFY cardChanged)
  Q_PROPERTY(QString closingDate READ closingDate NOTIFY cardChanged)
  Q_PROPERTY(QVariant closingAmount READ closingAmount NOTIFY cardChanged)
  Q_PROPERTY(QString closingSide READ closingSide NOTIFY cardChanged)
  Q_PROPERTY(bool showRunning READ showRunning NOTIFY choicesChanged)
  Q_PROPERTY(QString runningLabel READ runningLabel NOTIFY choicesChanged)
  Q_PROPERTY(QString search READ search NOTIFY choicesChanged)
  Q_PROPERTY(int kindIndex READ kindIndex NOTIFY choicesChanged)
  Q_PROPERTY(int sortIndex READ sortIndex NOTIFY choicesChanged)
  Q_PROPERTY(int monthIndex READ monthIndex NOTIFY choicesChanged)
  Q_PROPERTY(KeyedListModelBase* kindChoices READ kindChoices CONSTANT)
  Q_PROPERTY(KeyedListModelBase* sortChoices READ sortChoices CONSTANT)
  Q_PROPERTY(KeyedListModelBase* monthChoices READ monthChoices CONSTANT)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString lastNotice READ lastNotice NOTIFY flagsChanged)
  // The bar's action: the information button ("About ledger amounts").
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY choicesChanged)
  // Below 285 of width the opening and closing amounts sit under their labels.
  Q_PROPERTY(bool endpointsStacked READ endpointsStacked NOTIFY choicesChanged)

 public:
  explicit CustomerLedgerScreenState(QObject* parent = nullptr);
  ~CustomerLedgerScreenState() override;

  void setServices(CustomerLedgerServicesPtr services) { services_ = std::move(services); }
  // The page's properties: companyGuid, ledgerGuid, fromYmd, toYmd (or fromDate, toDate), compareFromYmd,
  // compareToYmd, companyName, customerName (or customer), rpc / call / api, openVoucher (none: the one road
  // over the same route).
  Q_INVOKABLE void open(const QVariantMap& properties);
  // A scope that fails its check stops the screen (FormatError); a new scope or route starts afresh.
  void setInputs(CustomerSnapshotScope scope, QString companyName, QString customerName, CallRoutePtr rpc,
                 CustomerLedgerVoucherOpener openVoucher);
  Q_INVOKABLE void close();

  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void searchEdited(const QString& text);
  Q_INVOKABLE void chooseKind(int index);
  Q_INVOKABLE void chooseSort(int index);
  Q_INVOKABLE void chooseMonth(int index);
  Q_INVOKABLE void toggleRunning();
  Q_INVOKABLE void choosePeriod();
  Q_INVOKABLE void openRow(const QString& voucherGuid);
  Q_INVOKABLE void readMovement();
  Q_INVOKABLE void exportStatement(bool share);
  Q_INVOKABLE void showInformation();

  // The flows, public so a test awaits them.
  QCoro::Task<void> loadPage(bool more);
  QCoro::Task<void> choosePeriodFlow();
  QCoro::Task<void> voucherFlow(QString voucherGuid, bool movement);
  QCoro::Task<void> movementFlow();
  QCoro::Task<void> exportFlow(bool share);
  QCoro::Task<void> informationFlow();

  // The request of a page (or of the movement read and the statement), keys in their order.
  Json request(int limit, bool more) const;
  static Json statementRequest(const CustomerSnapshotScope& scope);
  // The paragraphs of the information dialog.
  QString informationText() const;

  QString companyName() const { return companyName_; }
  QString customerTitle() const;
  QVariant heroAmount() const;
  QString statusLine() const;
  QString periodLine() const;
  QString syncedLine() const;
  bool hasReply() const { return reply_ != nullptr; }
  bool failed() const { return status() == Status::Failed; }
  // Reading until the first page came, as the page opens reading.
  bool loadingFirst() const { return (status() == Status::Idle || status() == Status::Loading) && !more_; }
  bool loadingMore() const { return status() == Status::Loading && more_; }
  bool openingVoucher() const { return openingVoucher_; }
  bool readingMovement() const { return readingMovement_; }
  bool progress() const { return loadingFirst() || loadingMore() || openingVoucher_ || exporting_; }
  bool exporting() const { return exporting_; }
  bool movementEnabled() const { return hasReply() && !readingMovement_; }
  QString movementLabel() const;
  bool loadMoreShown() const;
  bool loadMoreEnabled() const { return !loadingMore() && !failed(); }
  QString loadMoreLabel() const;
  QString countLine() const;
  QString reason() const;
  QString openingDate() const;
  QVariant openingAmount() const;
  QString openingSide() const;
  QString closingDate() const;
  QVariant closingAmount() const;
  QString closingSide() const;
  bool showRunning() const { return showRunning_; }
  QString runningLabel() const;
  QString search() const { return search_; }
  int kindIndex() const;
  int sortIndex() const;
  int monthIndex() const;
  KeyedListModelBase* kindChoices() const { return kindChoices_; }
  KeyedListModelBase* sortChoices() const { return sortChoices_; }
  KeyedListModelBase* monthChoices() const { return monthChoices_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<CustomerLedgerRow>& rowList() const { return rows_->rows(); }
  KeyedListModelBase* barActions() const { return barActions_; }
  double layoutWidth() const { return layoutWidth_; }
  void setLayoutWidth(double w) {
    layoutWidth_ = w;
    groups_.tell(this);
  }
  bool endpointsStacked() const { return layoutWidth_ < 285; }
  QString lastNotice() const { return lastNotice_; }
  const CustomerSnapshotScope& scope() const { return scope_; }
  const std::optional<FinalDateSelection>& selection() const { return selection_; }
  QString kind() const { return kind_; }
  QString sort() const { return sort_; }
  QString month() const { return month_; }
  const std::vector<CustomerSnapshotSection>& heldRows() const { return held_; }

  // "Dr" below zero, "Cr" above, empty at zero or none.
  static QString side(std::optional<double> raw);

 Q_SIGNALS:
  void frameChanged();
  // The ledger card: the opening and closing lines, the paging button and the count.
  void cardChanged();
  void flagsChanged();
  void choicesChanged();

 private:
  CustomerSnapshotSection ledger() const;
  CustomerSnapshotSection entries() const;
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override { groups_.tell(this); }

  void validate(const Json& reply, const Json& controls) const;
  // The ledger's whole reply to `params`, checked; none once the page has moved on (left, or read again
  // since `token`).
  QCoro::Task<std::optional<CustomerSnapshotSection>> readLedger(Json params, quint64 token);
  void clearForRead();
  void showRows();
  void dropHeld();
  static std::vector<CustomerLedgerRow> rowsOf(const std::vector<CustomerSnapshotSection>& rows);
  void refreshMonths();
  void notify(const QString& text);
  std::function<bool()> canPresent(quint64 token);
  void startFirstPage();

  CustomerLedgerServicesPtr services_ = std::make_shared<CustomerLedgerServices>();
  CustomerSnapshotScope scope_;
  QString companyName_, customerName_;
  CallRoutePtr rpc_;
  CustomerLedgerVoucherOpener openVoucher_;
  bool opened_ = false;
  std::optional<FinalDateSelection> selection_;
  QString search_;
  QString kind_ = QStringLiteral("all"), sort_ = QStringLiteral("newest"), month_ = QStringLiteral("all");
  std::shared_ptr<const Json> reply_;
  std::vector<CustomerSnapshotSection> held_;
  std::set<QString> heldGuids_;
  // Rows a new read dropped, freed when that read has been sent.
  struct DroppedRows {
    std::shared_ptr<const Json> reply;
    std::vector<CustomerSnapshotSection> held;
    std::set<QString> guids;
    std::vector<CustomerLedgerRow> rows;
  };
  std::shared_ptr<DroppedRows> dropped_;
  QTimer searchTimer_;
  // The running (or last) read: a further page or the first, what it asked and the entries' fingerprint before it.
  bool more_ = false;
  Json asked_;
  QString fingerprint_;
  bool openingVoucher_ = false, showRunning_ = false,
       exporting_ = false, readingMovement_ = false;
  QString lastNotice_;
  KeyedListModel<CustomerLedgerChoice>* kindChoices_;
  KeyedListModel<CustomerLedgerChoice>* sortChoices_;
  KeyedListModel<CustomerLedgerChoice>* monthChoices_;
  KeyedListModel<CustomerLedgerRow>* rows_;
  KeyedListModel<QbBarAction>* barActions_;
  double layoutWidth_ = 390;
  NotifyGroups groups_{&CustomerLedgerScreenState::frameChanged, &CustomerLedgerScreenState::cardChanged,
                       &CustomerLedgerScreenState::flagsChanged,
                       &CustomerLedgerScreenState::choicesChanged};
};
