#pragma once
// The vouchers that moved the Sales Accounts or Purchase Accounts group in a period, twenty a page, appended
// as "Load more" brings them; each opens in the voucher drill after the group's own voucher check. A page of
// other books than the first, or a voucher already shown, fails the read, and Retry starts from the first
// page. One state over the side table; the two pages only pick their side.
#include "final/ledger_snapshot/revenue_group_ledger_api.h"
#include "final/ledger_snapshot/screen/ledger_entries_page_state.h"
#include "final/ledger_snapshot/screen/revenue_snapshot_screen_state.h"
#include "kits/base/keyed_list_model.h"

#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

// One row as a LedgerMovementEntry shows it.
struct RevenueLedgerEntryRow {
  QString voucherGuid;
  QStringList names;
  QString voucherDate, amount, voucherType, voucherNumber;
  bool operator==(const RevenueLedgerEntryRow&) const = default;
};

class RevenueGroupLedgerScreenState : public LedgerEntriesPageState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool purchase READ purchase WRITE setPurchase NOTIFY inputsChanged)
  Q_PROPERTY(QString appTitle READ appTitle NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString groupName READ groupName NOTIFY inputsChanged)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY inputsChanged)
  Q_PROPERTY(QString creditText READ creditText NOTIFY pageChanged)
  Q_PROPERTY(QString debitText READ debitText NOTIFY pageChanged)
  Q_PROPERTY(QString netText READ netText NOTIFY pageChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY pageChanged)
  Q_PROPERTY(bool rowsInert READ rowsInert NOTIFY pageChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit RevenueGroupLedgerScreenState(QObject* parent = nullptr);
  void setServices(RevenueSnapshotServicesPtr services) { services_ = std::move(services); }
  // companyGuid, groupGuid, fromDate/fromYmd, toDate/toYmd, companyName, groupName, "rpc"/"call", "dateApi".
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(RevenueGroupScope scope, QString companyName, QString groupName, CallRoutePtr rpc,
                std::shared_ptr<FinalDateApi> dateApi);

  const RevenueSide& side() const { return purchase_ ? kPurchaseSide : kSalesSide; }
  bool purchase() const { return purchase_; }
  void setPurchase(bool purchase);
  QString appTitle() const { return purchase_ ? QStringLiteral("Purchase ledger") : QStringLiteral("Sales Accounts ledger"); }
  QString companyName() const { return companyName_; }
  QString groupName() const { return groupName_; }
  QString periodLine() const;
  QString creditText() const;
  QString debitText() const;
  QString netText() const;
  QString countLine() const;
  bool showsMore() const override;
  bool rowsInert() const { return opening_ || loadingMore(); }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<RevenueLedgerEntryRow>& rowList() const { return rows_->rows(); }
  const RevenueGroupScope& currentScope() const { return scope_; }
  std::shared_ptr<FinalDateApi> dateApi() const { return dateApi_; }

  Q_INVOKABLE void openVoucherTapped(const QString& voucherGuid);
  Q_INVOKABLE void changePeriod();
  QCoro::Task<void> read(bool more) override;
  QCoro::Task<void> changePeriodFlow();
  QCoro::Task<void> openVoucher(QString voucherGuid);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QCoro::Task<Json> fetchSection(ScreenSection* section) override;
  bool acceptSectionReply(ScreenSection* section, Json& reply) override;
  QString failureText(const std::exception& error) override;

 private:
  std::shared_ptr<const RevenueGroupLedgerApi> makeApi() const;
  // The rows of a page, each voucher once over every page held; a repeat fails the read.
  std::vector<RevenueLedgerEntryRow> pageRows(const Json& reply, const char* amountKey) const;
  // Takes a checked page: its rows follow those shown.
  void takePage(Json& reply, std::vector<RevenueLedgerEntryRow> rows);
  const Json& entries() const;

  RevenueSnapshotServicesPtr services_ = std::make_shared<RevenueSnapshotServices>();
  bool purchase_ = false;
  RevenueGroupScope scope_;
  QString companyName_, groupName_;
  CallRoutePtr rpc_;
  std::shared_ptr<FinalDateApi> dateApi_;
  std::shared_ptr<const Json> last_;
  QSet<QString> guids_;
  KeyedListModel<RevenueLedgerEntryRow>* rows_;
};
