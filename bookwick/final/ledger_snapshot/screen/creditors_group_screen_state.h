#pragma once
// The Sundry Creditors group as on a date: what the net balance means with its figure, the creditors'
// credit and debit totals, and every creditor in its section (credit, debit, nil), each section folded or
// open and shown 5 rows at first, 10 more a "Load more". A creditor opens its months; a month its vouchers.
#include "final/ledger_snapshot/ledger_group_snapshot_api.h"
#include "final/ledger_snapshot/screen/ledger_pickers.h"
#include "final/ledger_snapshot/screen/cash_bank_ledger_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/base/screen_state.h"
#include "final/ledger_snapshot/screen/page_reload.h"

#include <QHash>
#include <QSet>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

// What a line of the sections' list is, for the view.
class CreditorLines : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only its kinds are used")
 public:
  enum Kind { Header, Creditor, More };
  Q_ENUM(Kind)
};

// One line of the sections' list: a section header, a creditor, or a section's "Load more".
struct CreditorLine {
  QString key;
  CreditorLines::Kind kind = CreditorLines::Header;
  QString label, amountText, action;
  bool open = false;
  bool operator==(const CreditorLine&) const = default;
};
struct CreditorMonthRow {
  QString key, label, debitText, creditText;
  int index = -1;
  bool operator==(const CreditorMonthRow&) const = default;
};

namespace creditors_group {
// The name and the amount on one line up to text scale 1.3 from a width of 260, else stacked.
bool rowSideBySide(double textScale, double width);
// The scope after an as-on date is picked: none when it is the date shown; the from date moves back to an
// earlier pick.
std::optional<CreditorsGroupScope> asOnMoved(const CreditorsGroupScope& scope, const QString& picked);
}  // namespace creditors_group

class CreditorsGroupScreenState : public LedgerSnapshotState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString asOnText READ asOnText NOTIFY inputsChanged)
  Q_PROPERTY(bool shownReply READ shownReply NOTIFY figuresChanged)
  Q_PROPERTY(QString headline READ headline NOTIFY figuresChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingExact READ closingExact NOTIFY figuresChanged)
  Q_PROPERTY(QString creditTotal READ creditTotal NOTIFY figuresChanged)
  Q_PROPERTY(QString debitTotal READ debitTotal NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::Identity, true, false, false};
  explicit CreditorsGroupScreenState(QObject* parent = nullptr);

  void setAsOnPicker(std::shared_ptr<LedgerAsOnPicker> picker) { picker_ = std::move(picker); }
  // companyGuid, fromDate/fromYmd, toDate/toYmd, companyName, and the reader as groupApi or its call as rpc,
  // call or api. Opened again with another scope or reader, it reads again; the open sections stay.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(CreditorsGroupScope scope, QString companyName, std::shared_ptr<const CreditorsGroupApi> api);
  Q_INVOKABLE void changeDate();
  QCoro::Task<void> pickDate();
  Q_INVOKABLE void toggleSection(const QString& key);
  Q_INVOKABLE void loadMore(const QString& key);
  Q_INVOKABLE void openCreditor(const QString& ledgerGuid);
  Q_INVOKABLE bool rowSideBySide(double width) const;

  QString companyName() const { return companyName_; }
  QString asOnText() const;
  bool shownReply() const { return bool(reply_); }
  QString headline() const;
  QString closingCompact() const;
  QString closingExact() const;
  QString creditTotal() const;
  QString debitTotal() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<CreditorLine>& lineList() const { return lines_->rows(); }
  const CreditorsGroupScope& scope() const { return scope_; }
  const QSet<QString>& openSections() const { return open_; }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Creditor balances could not be read."); }

 private:
  void rebuild();
  std::shared_ptr<LedgerAsOnPicker> picker_ = std::make_shared<LedgerAsOnPicker>();
  CreditorsGroupScope scope_;
  QString companyName_;
  std::shared_ptr<const CreditorsGroupApi> api_;
  std::shared_ptr<const Json> reply_;
  QSet<QString> open_{QStringLiteral("credit")};
  QHash<QString, int> shown_;
  PageReload pageReload_{kReloadRule};
  KeyedListModel<CreditorLine>* lines_;
};

// One creditor's months of the period: its closing balance, then each month's debits and credits, a month
// opening its vouchers.
class CreditorMonthsScreenState : public LedgerSnapshotState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY inputsChanged)
  Q_PROPERTY(FinalDateSelection periodSelection READ periodSelection NOTIFY inputsChanged)
  Q_PROPERTY(bool shownReply READ shownReply NOTIFY figuresChanged)
  Q_PROPERTY(QString balanceLabel READ balanceLabel NOTIFY figuresChanged)
  Q_PROPERTY(QString closingCompact READ closingCompact NOTIFY figuresChanged)
  Q_PROPERTY(QString closingExact READ closingExact NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
 public:
  static constexpr page_reload::Rule kReloadRule{page_reload::ScopeRule::None, false, false, false};
  explicit CreditorMonthsScreenState(QObject* parent = nullptr);

  // companyGuid, fromDate, toDate, companyName, ledgerGuid, ledgerName, and the reader as creditorsApi or
  // its call as rpc, call or api. Read once; a rebuild reads nothing.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(CreditorsGroupScope scope, QString companyName, QString ledgerGuid, QString ledgerName,
                std::shared_ptr<const CreditorsGroupApi> api);
  Q_INVOKABLE void applyPeriod(const QVariantMap& period);
  Q_INVOKABLE void openMonth(int index);

  QString companyName() const { return companyName_; }
  QString ledgerName() const { return ledgerName_; }
  FinalDateSelection periodSelection() const;
  bool shownReply() const { return bool(reply_); }
  QString balanceLabel() const;
  QString closingCompact() const;
  QString closingExact() const;
  KeyedListModelBase* months() const { return months_; }
  const std::vector<CreditorMonthRow>& monthList() const { return months_->rows(); }
  const CreditorsGroupScope& scope() const { return scope_; }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Entries could not be read."); }

 private:
  void rebuild();
  CreditorsGroupScope scope_;
  QString companyName_, ledgerGuid_, ledgerName_;
  std::shared_ptr<const CreditorsGroupApi> api_;
  std::shared_ptr<const Json> reply_;
  PageReload pageReload_{kReloadRule};
  KeyedListModel<CreditorMonthRow>* months_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const CreditorsGroupApi>)
