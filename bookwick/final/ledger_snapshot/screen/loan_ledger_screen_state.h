#pragma once
// The snapshot page of one loan ledger over a period: what the loan stood at on the last day and what the
// books say that means, the daily balance chart, the additions and deductions by counter-ledger group (each
// opening the party and month drill), the latest entries with their vouchers, and the way on to the full
// ledger (the cash and bank page in full-ledger mode over the same reader). Texts come worded from here.
#include "final/ledger_snapshot/loan_ledger_api.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "kits/balance_chart/ledger_balance_chart.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/screen_state.h"
#include "final/ledger_snapshot/screen/page_reload.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

// A heading ("Add", "Less") or one movement row under it.
struct LoanMovementRow {
  QString key, side, label, amountText;
  bool heading = false, tappable = false;
  int index = -1;
  bool operator==(const LoanMovementRow&) const = default;
};
// One latest-activity tile.
struct LoanActivityRow {
  QString key, voucherGuid, label, amountText, dateText, voucherText, ledgerName, narration;
  bool operator==(const LoanActivityRow&) const = default;
};

class LoanLedgerScreenState : public LedgerSnapshotState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY outcomeChanged)
  Q_PROPERTY(QString rootGroup READ rootGroup NOTIFY outcomeChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY inputsChanged)
  Q_PROPERTY(bool available READ available NOTIFY outcomeChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY outcomeChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY outcomeChanged)
  Q_PROPERTY(QString closingLabel READ closingLabel NOTIFY figuresChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingDisplayExact READ closingDisplayExact NOTIFY figuresChanged)
  Q_PROPERTY(QString balanceSideLabel READ balanceSideLabel NOTIFY figuresChanged)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY figuresChanged)
  Q_PROPERTY(QString changeLabel READ changeLabel NOTIFY figuresChanged)
  Q_PROPERTY(QString changeAmount READ changeAmount NOTIFY figuresChanged)
  Q_PROPERTY(QString openingAmount READ openingAmount NOTIFY figuresChanged)
  Q_PROPERTY(QString closingAmount READ closingAmount NOTIFY figuresChanged)
  Q_PROPERTY(LedgerBalanceChartState* chart READ chart CONSTANT)
  Q_PROPERTY(KeyedListModelBase* movement READ movement CONSTANT)
  Q_PROPERTY(KeyedListModelBase* activity READ activity CONSTANT)
  Q_PROPERTY(bool noActivity READ noActivity NOTIFY figuresChanged)
  Q_PROPERTY(QStringList aboutLines READ aboutLines NOTIFY figuresChanged)
  Q_PROPERTY(bool openingVoucher READ openingVoucher NOTIFY flowChanged)
  Q_PROPERTY(QString snackText READ snackText NOTIFY flowChanged)

 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::SameAs, true, false, true};
  explicit LoanLedgerScreenState(QObject* parent = nullptr);

  // companyGuid, ledgerGuid, fromDate/fromYmd, toDate/toYmd, companyName, ledgerName (or label), and the
  // reader as ledgerApi, or its call as rpc, call or api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // A rebuild with a scope sameAs the last one and the same reader changes nothing (a picked period stays).
  void openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName, std::shared_ptr<const LoanLedgerApi> api);
  void end() override;

  QString companyName() const { return companyName_; }
  QString ledgerName() const;
  QString rootGroup() const;
  FinalDateSelection periodSelection() const;
  bool available() const;
  bool failed() const { return status() == Status::Failed; }
  QString unavailableText() const;
  QString closingLabel() const;
  QString closingCompact() const;
  QString closingDisplayExact() const;
  QString balanceSideLabel() const;
  QString asOnText() const;
  QString changeLabel() const;
  QString changeAmount() const;
  QString openingAmount() const;
  QString closingAmount() const;
  LedgerBalanceChartState* chart() const { return chart_; }
  KeyedListModelBase* movement() const { return movement_; }
  KeyedListModelBase* activity() const { return activity_; }
  const std::vector<LoanMovementRow>& movementRows() const { return movement_->rows(); }
  const std::vector<LoanActivityRow>& activityRows() const { return activity_->rows(); }
  bool noActivity() const { return activity_->rows().empty(); }
  QStringList aboutLines() const;
  bool openingVoucher() const { return openingVoucher_; }
  QString snackText() const { return snack_; }
  const CustomerSnapshotScope& currentScope() const { return scope_; }
  const std::shared_ptr<const LoanLedgerApi>& api() const { return api_; }

  // The hero's size: 27 on a screen narrower than 350, else 34.
  Q_INVOKABLE static double heroSize(double screenWidth) { return screenWidth < 350 ? 27 : 34; }

  void retry() override;
  // The period control's choice: a new from or to date reads again, without comparison dates.
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  Q_INVOKABLE void openFullLedger();
  // The movement row at that index of the movement model; a row without an amount does nothing.
  Q_INVOKABLE void openMovement(int index);
  Q_INVOKABLE void openVoucherTapped(const QString& voucherGuid);

  QCoro::Task<void> load();
  QCoro::Task<void> openVoucher(QString voucherGuid);

 Q_SIGNALS:
  // What the read came to: the ledger's name and group, available, failed or unavailable.
  void outcomeChanged();
  void flowChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("This ledger could not be read."); }
  void statusSettled() override {
    Q_EMIT outcomeChanged();
    Q_EMIT figuresChanged();
  }

 private:
  void rebuild();
  void showSnack(const QString& text);

  CustomerSnapshotScope scope_, givenScope_;
  QString companyName_, ledgerName_;
  std::shared_ptr<const LoanLedgerApi> api_;
  std::shared_ptr<const Json> reply_;
  PageReload pageReload_{kReloadRule};
  bool openingVoucher_ = false;
  QString snack_;
  int snackNumber_ = 0;
  LedgerBalanceChartState* chart_;
  KeyedListModel<LoanMovementRow>* movement_;
  KeyedListModel<LoanActivityRow>* activity_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const LoanLedgerApi>)
