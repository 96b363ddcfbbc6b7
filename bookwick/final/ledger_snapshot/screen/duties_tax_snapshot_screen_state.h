#pragma once
// One Duties & Taxes ledger over a period: its balance in books (not a portal liability or refund), the
// period's opening, credits, debits and closing, the daily closing chart for every kind but TDS, and a drill
// of three levels (parties and ledgers, months, vouchers), each level a page of its own, down to a voucher.
#include "final/ledger_snapshot/duties_tax_snapshot_api.h"
#include "final/ledger_snapshot/screen/ledger_pickers.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "kits/balance_chart/ledger_balance_chart.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "final/ledger_snapshot/screen/page_reload.h"
#include "kits/final_shared/final_date_selector.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

struct DutiesPairRow {
  QString key, label, prefix, secondLine, amount;
  QString drillKind;  // "credits", "debits" or "" for no tap
  bool operator==(const DutiesPairRow&) const = default;
};

// What one drill level is opened with: it keeps its rows from the moment it was pushed.
struct DutiesTaxDrillInputs {
  DutiesTaxSnapshotScope scope;
  QString companyName, ledgerName, fingerprint, kind, title, subtitle;
  std::shared_ptr<const DutiesTaxSnapshotApi> api;
  Json rows;
  int depth = 0;
};
Q_DECLARE_METATYPE(std::shared_ptr<const DutiesTaxDrillInputs>)

struct DutiesDrillRow {
  QString key, label, creditLine, debitLine, voucherLine, dateText, amountText, note;
  int index = -1;
  bool operator==(const DutiesDrillRow&) const = default;
};

namespace duties_tax_drill {
// The level's app bar: "Vouchers", "Month by month", or by kind "Credit entries", "Debit entries",
// "Parties & ledgers".
QString title(int depth, const QString& kind);
// "duties-row-" and the row's key, else its drill_key, else its entry_id.
QString rowKey(const Json& row);
// One row as the level shows it.
DutiesDrillRow row(const Json& row, int depth, const QString& kind, int index);
// The left part, then the right part on one line up to text scale 1.3 from a width of 260; else stacked.
bool sideBySide(double textScale, double width);
}  // namespace duties_tax_drill

class DutiesTaxSnapshotScreenState : public LedgerSnapshotState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(bool available READ available NOTIFY figuresChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY figuresChanged)
  Q_PROPERTY(QString balanceLabel READ balanceLabel NOTIFY figuresChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingExact READ closingExact NOTIFY figuresChanged)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY figuresChanged)
  Q_PROPERTY(bool showChart READ showChart NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* movement READ movement CONSTANT)
  Q_PROPERTY(LedgerBalanceChartState* chart READ chart CONSTANT)
 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::SameAs, true, false, false};
  explicit DutiesTaxSnapshotScreenState(QObject* parent = nullptr);

  void setPeriodPicker(std::shared_ptr<LedgerPeriodPicker> picker) { picker_ = std::move(picker); }
  // companyGuid, ledgerGuid, fromDate/fromYmd, toDate/toYmd, companyName, ledgerName/label, and the reader
  // as dutiesApi or its call as rpc, call or api. Opened again with a scope not the same or another reader,
  // it reads again.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(DutiesTaxSnapshotScope scope, QString companyName, QString ledgerName,
                std::shared_ptr<const DutiesTaxSnapshotApi> api);
  Q_INVOKABLE void changePeriod();
  QCoro::Task<void> pickPeriod();
  // "credits", "debits" or "all" ("Open ledger").
  Q_INVOKABLE void openDrill(const QString& kind);
  Q_INVOKABLE void showInfo();

  QString companyName() const { return companyName_; }
  QString ledgerName() const { return ledgerName_; }
  QString periodText() const;
  bool available() const;
  QString unavailableText() const;
  QString balanceLabel() const;
  QString closingCompact() const;
  QString closingExact() const;
  QString asOnText() const;
  bool showChart() const;
  KeyedListModelBase* movement() const { return movement_; }
  LedgerBalanceChartState* chart() const { return chart_; }
  const std::vector<DutiesPairRow>& movementList() const { return movement_->rows(); }
  const DutiesTaxSnapshotScope& scope() const { return scope_; }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("These figures could not be read."); }

 private:
  void rebuild();
  std::shared_ptr<LedgerPeriodPicker> picker_ = std::make_shared<LedgerPeriodPicker>();
  DutiesTaxSnapshotScope scope_;
  QString companyName_, ledgerName_;
  std::shared_ptr<const DutiesTaxSnapshotApi> api_;
  std::shared_ptr<const Json> reply_, pending_;
  PageReload pageReload_{kReloadRule};
  DutiesTaxSnapshotScope givenScope_;
  quint64 loads_ = 0;
  KeyedListModel<DutiesPairRow>* movement_;
  LedgerBalanceChartState* chart_;
};

class DutiesTaxSnapshotDrillState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QStringList headerLines READ headerLines NOTIFY inputsChanged)
  Q_PROPERTY(QString levelTitle READ levelTitle NOTIFY inputsChanged)
  Q_PROPERTY(QString levelSubtitle READ levelSubtitle NOTIFY inputsChanged)
  Q_PROPERTY(int depth READ depth NOTIFY inputsChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::None, false, false, false};
  explicit DutiesTaxSnapshotDrillState(QObject* parent = nullptr);

  void setServices(CashBankLedgerServicesPtr services);
  Q_INVOKABLE void open(const QVariantMap& properties);  // {inputs}
  void openWith(std::shared_ptr<const DutiesTaxDrillInputs> inputs);
  Q_INVOKABLE void end();
  // The next level, or at the voucher level the voucher (one at a time).
  Q_INVOKABLE void tap(int index);
  QCoro::Task<void> openVoucher(Json row);
  Q_INVOKABLE bool sideBySide(double width) const;

  QString title() const;
  QStringList headerLines() const;
  QString levelTitle() const { return in_ ? in_->title : QString(); }
  QString levelSubtitle() const { return in_ ? in_->subtitle : QString(); }
  int depth() const { return in_ ? in_->depth : 0; }
  bool opening() const { return opening_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<DutiesDrillRow>& rowList() const { return rows_->rows(); }

 Q_SIGNALS:
  void inputsChanged();
  void openingChanged();

 private:
  CashBankLedgerServicesPtr services_ = std::make_shared<CashBankLedgerServices>();
  std::shared_ptr<const DutiesTaxDrillInputs> in_;
  bool opening_ = false;
  KeyedListModel<DutiesDrillRow>* rows_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const DutiesTaxSnapshotApi>)
