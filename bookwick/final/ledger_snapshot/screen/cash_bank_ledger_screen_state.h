#pragma once
// The page of one cash or bank ledger over a period, in two modes: the snapshot (closing balance, how the
// opening became the closing through receipts and payments, and for a CC/OD account the CC/OD view) and the
// full ledger (every voucher with debit, credit and running balance, a hundred a page). For a bank ledger
// under "Bank Accounts" it keeps this device's choice of reading it as a CC/OD account, asking when the books
// suggest it. Every result is applied only while the page is shown and its load is the latest.
#include "final/ledger_snapshot/bank_account_type_store.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final/ledger_snapshot/screen/bank_cc_snapshot_view_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "final/ledger_snapshot/screen/page_reload.h"
#include "kits/voucher_door/voucher_door.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

// What the ledger pages reach outside themselves; a test derives.
class CashBankLedgerServices {
 public:
  CashBankLedgerServices() = default;
  virtual ~CashBankLedgerServices() = default;
  CashBankLedgerServices(const CashBankLedgerServices&) = delete;
  CashBankLedgerServices& operator=(const CashBankLedgerServices&) = delete;

  // This device's account type choices, over the process store.
  virtual std::shared_ptr<const BankAccountTypeStore> store() const;
  // The universal voucher drill, through the voucher door.
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options);
  // Opens another page over this one (the full ledger, the movement drill) on the navigator.
  virtual void open(QString id, QVariantMap properties);
  // Whether the page is the navigator's topmost one.
  virtual bool topmost(const QObject* state) const;

 private:
  std::shared_ptr<const BankAccountTypeStore> store_ = std::make_shared<const BankAccountTypeStore>();
};

using CashBankLedgerServicesPtr = std::shared_ptr<CashBankLedgerServices>;

// A balance-sheet ledger page: it reaches outside through the ledger services, redraws on its inputs and on
// its figures, and when left stops its read and is no longer shown.
class LedgerSnapshotState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A ledger snapshot state is made by its screen")

 public:
  using ScreenState::ScreenState;
  void setServices(CashBankLedgerServicesPtr services) { services_ = std::move(services); }
  Q_INVOKABLE virtual void end();

 Q_SIGNALS:
  void inputsChanged();
  void figuresChanged();

 protected:
  CashBankLedgerServicesPtr services_ = std::make_shared<CashBankLedgerServices>();
};

// One story row of the snapshot, or one voucher of the full ledger.
struct CashStoryRow {
  QString key, label, compact, exact, note;
  double fraction = 0;
  bool subtraction = false, expense = false, tappable = false;
  bool operator==(const CashStoryRow&) const = default;
};
struct CashVoucherRow {
  QString voucherGuid, dateText, voucherText, debitText, creditText, balanceText;
  bool operator==(const CashVoucherRow&) const = default;
};

class CashBankLedgerScreenState : public LedgerSnapshotState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool fullLedger READ fullLedger NOTIFY inputsChanged)
  Q_PROPERTY(QString title READ title NOTIFY figuresChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY figuresChanged)
  Q_PROPERTY(QString rootGroup READ rootGroup NOTIFY figuresChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(bool showsCcView READ showsCcView NOTIFY figuresChanged)
  Q_PROPERTY(BankCcSnapshotViewState* ccView READ ccView CONSTANT)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingExact READ closingExact NOTIFY figuresChanged)
  Q_PROPERTY(QString negativeCaption READ negativeCaption NOTIFY figuresChanged)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY figuresChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY figuresChanged)
  Q_PROPERTY(QString failedText READ failedText NOTIFY inputsChanged)
  Q_PROPERTY(QStringList aboutLines READ aboutLines NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* story READ story CONSTANT)
  Q_PROPERTY(KeyedListModelBase* vouchers READ vouchers CONSTANT)
  Q_PROPERTY(QString openingText READ openingText NOTIFY figuresChanged)
  Q_PROPERTY(QString closingLine READ closingLine NOTIFY figuresChanged)
  Q_PROPERTY(QString closingText READ closingText NOTIFY figuresChanged)
  Q_PROPERTY(bool noVouchers READ noVouchers NOTIFY figuresChanged)
  // How each full-ledger figure is worked out, as the reply explains it; empty shows no info button.
  Q_PROPERTY(QString openingInfo READ openingInfo NOTIFY infoChanged)
  Q_PROPERTY(QString closingInfo READ closingInfo NOTIFY infoChanged)
  Q_PROPERTY(QString debitInfo READ debitInfo NOTIFY infoChanged)
  Q_PROPERTY(QString creditInfo READ creditInfo NOTIFY infoChanged)
  Q_PROPERTY(QString balanceInfo READ balanceInfo NOTIFY infoChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY flowChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY flowChanged)
  Q_PROPERTY(bool openingVoucher READ openingVoucher NOTIFY flowChanged)
  Q_PROPERTY(QString snackText READ snackText NOTIFY flowChanged)
  Q_PROPERTY(bool hasAccountMenu READ hasAccountMenu NOTIFY accountChanged)
  Q_PROPERTY(bool accountMenuEnabled READ accountMenuEnabled NOTIFY accountChanged)
  Q_PROPERTY(QStringList accountMenu READ accountMenu NOTIFY accountChanged)
  Q_PROPERTY(QString accountTypeMessage READ accountTypeMessage NOTIFY accountChanged)

 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::SameAs, true, true, true};
  explicit CashBankLedgerScreenState(QObject* parent = nullptr);
  ~CashBankLedgerScreenState() override;

  // The page's properties as its openers send them: companyGuid, ledgerGuid, fromDate/fromYmd, toDate/toYmd,
  // companyName, ledgerName (or label), fullLedger, and the call route as rpc, call or api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // The same with typed inputs; a rebuild with the same scope, api and mode changes nothing.
  void openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                std::shared_ptr<const CashBankLedgerApi> api, bool fullLedger);
  // The page's end: nothing late is applied and the account-type dialog closes.
  void end() override;

  bool fullLedger() const { return fullLedger_; }
  QString title() const;
  QString companyName() const { return companyName_; }
  QString ledgerName() const;
  QString rootGroup() const;
  QString periodText() const;
  bool showsCcView() const;
  BankCcSnapshotViewState* ccView() const { return cc_; }
  QString closingCompact() const;
  QString closingExact() const;
  QString negativeCaption() const;
  QString asOnText() const;
  QString unavailableText() const;
  QString failedText() const;
  QStringList aboutLines() const;
  KeyedListModelBase* story() const { return story_; }
  KeyedListModelBase* vouchers() const { return vouchers_; }
  const std::vector<CashVoucherRow>& voucherRows() const { return vouchers_->rows(); }
  QString openingText() const;
  QString closingLine() const;
  QString closingText() const;
  bool noVouchers() const { return vouchers_->rows().empty(); }
  QString openingInfo() const;
  QString closingInfo() const;
  QString debitInfo() const;
  QString creditInfo() const;
  QString balanceInfo() const;
  // The figure's explanation in a dialog titled by its label, closed by "Close".
  Q_INVOKABLE void explain(const QString& label, const QString& explanation);
  bool loadingMore() const { return more_->loading(); }
  bool canLoadMore() const;
  bool openingVoucher() const { return openingVoucher_; }
  QString snackText() const { return snack_; }
  bool hasAccountMenu() const;
  bool accountMenuEnabled() const { return !saving_ && !loading(); }
  QStringList accountMenu() const;
  QString accountTypeMessage() const { return accountMessage_; }
  std::optional<QString> savedAccountType() const { return savedType_; }
  const CustomerSnapshotScope& currentScope() const { return scope_; }
  const Json* reply() const { return reply_.get(); }

  // The first page again (the failed page's retry, the CC/OD view's refresh).
  void retry() override;
  Q_INVOKABLE void loadMoreTapped();
  Q_INVOKABLE void pickPeriod(const QString& fromYmd, const QString& toYmd);
  // The period picker over the current period; a pick replaces the period (comparison dropped).
  Q_INVOKABLE void changePeriod();
  QCoro::Task<void> changePeriodFlow();
  Q_INVOKABLE void openFullLedger();
  Q_INVOKABLE void openGroups(const QString& side);
  Q_INVOKABLE void openVoucherTapped(const QString& voucherGuid);
  // The account-type menu's entries by index: 1 "Bank account", 2 "CC / OD account", 3 "Use Tally grouping".
  Q_INVOKABLE void accountMenuPicked(int index);

  // The flows, awaited by tests.
  QCoro::Task<void> load(bool more = false);
  QCoro::Task<void> saveAccountType(std::optional<QString> value);
  QCoro::Task<void> openVoucher(QString voucherGuid);

 Q_SIGNALS:
  void infoChanged();
  void flowChanged();
  void accountChanged();

 protected:
  // The first page: the saved account type (for a bank ledger's own page), then the page over it.
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& page) override;
  QString failureText(const std::exception&) override { return failedText(); }
  void statusSettled() override;
  // A further page of the full ledger: the More section, its failure fails the page.
  QCoro::Task<Json> fetchSection(ScreenSection*) override;
  bool acceptSectionReply(ScreenSection*, Json& page) override;
  void sectionSettled(ScreenSection* section) override;

 private:
  class CcPages;
  QCoro::Task<void> askAccountType(quint64 request);
  // Whether a flow begun under `request` still stands: no page was read since and the page is shown.
  bool current(quint64 request) const { return isCurrent(request); }
  QCoro::Task<void> loadMore();
  void closeAccountDialog();
  std::vector<CashVoucherRow> acceptLedgerPage(const Json& page, bool more);
  void rebuild();
  void showSnack(const QString& text);

  CustomerSnapshotScope scope_;
  CustomerSnapshotScope givenScope_;
  QString companyName_, ledgerName_;
  std::shared_ptr<const CashBankLedgerApi> api_;
  bool fullLedger_ = false;
  PageReload pageReload_{kReloadRule};
  std::shared_ptr<const Json> reply_;
  QSet<QString> heldGuids_;
  bool openingVoucher_ = false, saving_ = false;
  bool askAfterRead_ = false;  // the settled page may ask whether the account is CC / OD
  Json moreFrom_;              // the continuation the further page is read from
  ScreenSection* more_ = addSection(SectionKind::More);
  std::optional<QString> savedType_, key_;
  QString accountMessage_, snack_;
  int snackNumber_ = 0;
  QPointer<QObject> accountDialog_;
  BankCcSnapshotViewState* cc_;
  KeyedListModel<CashStoryRow>* story_;
  KeyedListModel<CashVoucherRow>* vouchers_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const CashBankLedgerApi>)
