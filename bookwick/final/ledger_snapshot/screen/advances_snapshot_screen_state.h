#pragma once
// The loans and advances, investment and deposits pages, one ledger or the whole group with its subgroups:
// the balance in books with its position, the period's opening, additions, reductions and closing, the
// group's members (or, for deposits, three folding lists by the closing's side), the daily balance chart, an
// information sheet and "Open ledger"; and the entries page they open, which lists given entries or reads
// the full ledger. The Api's class is the family; the page's texts follow from it.
#include "final/ledger_snapshot/advances_snapshot_api.h"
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

struct AdvancesPairRow {
  QString key, label, prefix, secondLine, amount, side;  // side: "additions", "reductions" or "" for no tap
  bool operator==(const AdvancesPairRow&) const = default;
};
struct AdvancesMemberRow {
  QString key, name, balanceLabel, amount;
  int index = -1;
  bool operator==(const AdvancesMemberRow&) const = default;
};

// One folding list of member ledgers on one balance side: closed with 5 rows at first, 5 more a "Load more".
class DepositsLedgerDropdownState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the deposits page")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(bool open READ open NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::None, false, false, false};
  DepositsLedgerDropdownState(QString title, QString keyPrefix, QObject* parent = nullptr);
  // New rows keep the state while the key is the same; another key starts closed with 5 rows.
  void setRows(Json rows, const QString& key, std::function<void(const Json&)> openRow);
  // Closed with 5 rows and none held: what a new read of the page starts from.
  void restart();
  Q_INVOKABLE void toggle();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openRow(int index);
  QString title() const { return title_; }
  bool open() const { return open_; }
  bool empty() const { return rows_.empty(); }
  bool hasMore() const { return open_ && std::size_t(shown_) < rows_.size(); }
  int shown() const { return shown_; }
  KeyedListModelBase* rows() const { return model_; }
  const std::vector<AdvancesMemberRow>& rowList() const { return model_->rows(); }

 Q_SIGNALS:
  void changed();

 private:
  void rebuild();
  QString title_, prefix_, key_;
  Json rows_ = Json::array();
  std::function<void(const Json&)> openRow_;
  bool open_ = false;
  int shown_ = 5;
  KeyedListModel<AdvancesMemberRow>* model_;
};

class AdvancesSnapshotScreenState : public LedgerSnapshotState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString shownName READ shownName NOTIFY figuresChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(bool groupMode READ groupMode NOTIFY inputsChanged)
  Q_PROPERTY(bool available READ available NOTIFY figuresChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY figuresChanged)
  Q_PROPERTY(QString balanceHeading READ balanceHeading NOTIFY inputsChanged)
  Q_PROPERTY(QString positionTag READ positionTag NOTIFY figuresChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingExact READ closingExact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingLine READ closingLine NOTIFY figuresChanged)
  Q_PROPERTY(bool showSplit READ showSplit NOTIFY figuresChanged)
  Q_PROPERTY(QString debitClosing READ debitClosing NOTIFY figuresChanged)
  Q_PROPERTY(QString creditClosing READ creditClosing NOTIFY figuresChanged)
  Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY figuresChanged)
  Q_PROPERTY(bool membersOpen READ membersOpen NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* movement READ movement CONSTANT)
  Q_PROPERTY(KeyedListModelBase* members READ members CONSTANT)
  Q_PROPERTY(LedgerBalanceChartState* chart READ chart CONSTANT)
 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::SameAs, true, false, false};
  explicit AdvancesSnapshotScreenState(QObject* parent = nullptr);

  void setPeriodPicker(std::shared_ptr<LedgerPeriodPicker> picker) { picker_ = std::move(picker); }
  // companyGuid, fromDate/fromYmd, toDate/toYmd, ledgerGuid (none or "" for the group), companyName,
  // ledgerName/label, the family as apiClass ("AdvancesSnapshotApi", "InvestmentSnapshotApi",
  // "DepositsSnapshotApi") or the reader itself as advancesApi, its call as rpc, call or api; the investment
  // page's title, caption and balanceLabel. Opened again with a scope not the same or another reader, it
  // reads again.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(AdvancesSnapshotScope scope, QString companyName, QString ledgerName,
                std::shared_ptr<const AdvancesSnapshotApi> api, QVariantMap texts = {});
  Q_INVOKABLE void changePeriod();
  QCoro::Task<void> pickPeriod();
  Q_INVOKABLE void toggleMembers();
  // "additions" or "reductions".
  virtual Q_INVOKABLE void openSide(const QString& side);
  Q_INVOKABLE void openMember(int index);
  Q_INVOKABLE void openLedger();
  Q_INVOKABLE void showInfo();
  // The information sheet's texts: the explanation, then the field notes that apply to the mode.
  QStringList infoLines() const;
  Q_INVOKABLE bool periodSideBySide(double width) const;

  virtual QString title() const;
  QString companyName() const { return companyName_; }
  QString shownName() const;
  virtual QString subtitle() const;
  QString periodText() const;
  bool groupMode() const { return scope_.groupMode(); }
  bool available() const;
  QString unavailableText() const;
  virtual QString balanceHeading() const;
  QString positionTag() const;
  virtual QString closingCompact() const;
  virtual QString closingExact() const;
  virtual QString closingLine() const;
  bool showSplit() const;
  // The split's figures as sent; the pair rows write them.
  QString debitClosing() const;
  QString creditClosing() const;
  QString memberCountText() const;
  bool membersOpen() const { return membersOpen_; }
  KeyedListModelBase* movement() const { return movement_; }
  KeyedListModelBase* members() const { return members_; }
  LedgerBalanceChartState* chart() const { return chart_; }
  const std::vector<AdvancesPairRow>& movementList() const { return movement_->rows(); }
  const std::vector<AdvancesMemberRow>& memberList() const { return members_->rows(); }
  const AdvancesSnapshotScope& scope() const { return scope_; }
  const std::shared_ptr<const AdvancesSnapshotApi>& api() const { return api_; }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("These ledger figures could not be read."); }

  // The page's rows from the reply held (none while a read runs).
  virtual void rebuild();
  QString screenId() const;
  virtual void openMemberRow(const Json& row);
  // The side's party-month drill down to one voucher.
  void openSideDrill(const QString& side, bool compactRows = false);
  // A side's party-month groups, each voucher opened through this page while it is there.
  class PartyMonths;
  QCoro::Task<void> openVoucher(Json row, AdvancesSnapshotScope scope, QString fingerprint);
  const Json* reply() const { return reply_.get(); }
  const QVariantMap& texts() const { return texts_; }
  const QString& ledgerName() const { return ledgerName_; }

 private:
  std::shared_ptr<LedgerPeriodPicker> picker_ = std::make_shared<LedgerPeriodPicker>();
  AdvancesSnapshotScope scope_;
  QString companyName_, ledgerName_;
  QVariantMap texts_;
  std::shared_ptr<const AdvancesSnapshotApi> api_;
  std::shared_ptr<const Json> reply_;
  PageReload pageReload_{kReloadRule};
  AdvancesSnapshotScope givenScope_;
  bool membersOpen_ = false;
  quint64 loads_ = 0;
  KeyedListModel<AdvancesPairRow>* movement_;
  KeyedListModel<AdvancesMemberRow>* members_;
  LedgerBalanceChartState* chart_;
};

// What the entries page is opened with.
struct AdvancesEntriesInputs {
  AdvancesSnapshotScope scope;
  QString companyName, name, title, fingerprint;
  std::shared_ptr<const AdvancesSnapshotApi> api;
  Json rows = Json::array();
  bool fullLedger = false;
};
Q_DECLARE_METATYPE(std::shared_ptr<const AdvancesEntriesInputs>)

struct AdvancesEntryRow {
  QString key, title, caption, dateText, amountText, voucherLine, reference;
  int index = -1;
  bool operator==(const AdvancesEntryRow&) const = default;
};

class AdvancesSnapshotEntriesState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString name READ name NOTIFY inputsChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY inputsChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY inputsChanged)
  Q_PROPERTY(bool fullLedger READ fullLedger NOTIFY inputsChanged)
  Q_PROPERTY(bool panelShown READ shownRows NOTIFY rowsChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY rowsChanged)
  Q_PROPERTY(QString openingAmount READ openingAmount NOTIFY rowsChanged)
  Q_PROPERTY(QString openingLabel READ openingLabel NOTIFY rowsChanged)
  Q_PROPERTY(QString closingAmount READ closingAmount NOTIFY rowsChanged)
  Q_PROPERTY(QString closingLabel READ closingLabel NOTIFY rowsChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
  Q_PROPERTY(KeyedListModelBase* entries READ entries CONSTANT)
 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::None, false, false, false};
  explicit AdvancesSnapshotEntriesState(QObject* parent = nullptr);
  void setServices(CashBankLedgerServicesPtr services);
  Q_INVOKABLE void open(const QVariantMap& properties);  // {inputs}
  void openWith(std::shared_ptr<const AdvancesEntriesInputs> inputs);
  Q_INVOKABLE void end();
  Q_INVOKABLE void openEntry(int index);
  QCoro::Task<void> openVoucher(Json row);

  QString title() const { return in_ ? in_->title : QString(); }
  QString companyName() const { return in_ ? in_->companyName : QString(); }
  QString name() const { return in_ ? in_->name : QString(); }
  QString subtitle() const;
  QString periodText() const;
  bool fullLedger() const { return in_ && in_->fullLedger; }
  // The panel is drawn: given rows, or a full ledger read and available.
  bool shownRows() const;
  QString unavailableText() const;
  QString openingAmount() const;
  QString openingLabel() const;
  QString closingAmount() const;
  QString closingLabel() const;
  bool opening() const { return opening_; }
  KeyedListModelBase* entries() const { return entries_; }
  const std::vector<AdvancesEntryRow>& entryList() const { return entries_->rows(); }

 Q_SIGNALS:
  void inputsChanged();
  void rowsChanged();
  void openingChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  bool canFetch() const override { return in_ && in_->fullLedger; }
  QString failureText(const std::exception&) override { return QStringLiteral("These entries could not be read."); }

 private:
  void rebuild();
  const Json& rowsShown() const;
  CashBankLedgerServicesPtr services_ = std::make_shared<CashBankLedgerServices>();
  std::shared_ptr<const AdvancesEntriesInputs> in_;
  std::shared_ptr<const Json> reply_;
  bool opening_ = false;
  KeyedListModel<AdvancesEntryRow>* entries_;
};

namespace advances_page {
// "Full group · includes subgroups", else the family's own.
QString entriesSubtitle(const AdvancesSnapshotApi& api, bool groupMode);
// The entry's title: its other ledgers joined with " · ", or its own ledger's name when it names none.
QString entryTitle(const Json& entry);
// The period text and the "Change" button on one line from a width of 280 up to text scale 1.3.
bool periodSideBySide(double textScale, double width);
}  // namespace advances_page

Q_DECLARE_METATYPE(std::shared_ptr<const AdvancesSnapshotApi>)
