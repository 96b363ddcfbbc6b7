#pragma once
// One month of the monthly profit answer: the month's profit as a ladder from sales down to net profit, and
// each money line's head page with the ledgers behind it, each opening its parties. Both pages show the month's
// captured answer that came inside the monthly reply; opened without it (a walk through every screen) they
// read the monthly answer of their dates once and show its first month.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

// A ladder step, a cost-of-sales breakdown row or a ledger of a head page.
struct MonthlyLine {
  QString key;  // "monthly-head-<key>", "monthly-breakdown-<key>" or "monthly-ledger-<guid>"
  QString head, label, amount;
  bool result = false, opens = false, adjustment = false;
  bool operator==(const MonthlyLine&) const = default;
};

namespace monthly_detail {
// The ladder of a captured answer, in order, only the steps it shows.
std::vector<MonthlyLine> ladder(const Json& answer);
// The ledger rows of a head: the running expenses' evidence first, else posting_lists, else lists.
const Json& ledgerRows(const Json& answer, const QString& head);
}  // namespace monthly_detail

// The month page's first card: profit or loss booked, the compact and exact figure, and the margin.
struct MonthlyProfitResult {
  Q_GADGET
  QML_VALUE_TYPE(monthlyProfitResult)
  Q_PROPERTY(QString kind MEMBER kind)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(QString summaryExact MEMBER summaryExact)
  Q_PROPERTY(bool loss MEMBER loss)
  Q_PROPERTY(QString margin MEMBER margin)
 public:
  QString kind;
  QString summary;
  QString summaryExact;
  bool loss = false;
  QString margin;
  bool operator==(const MonthlyProfitResult&) const = default;
};

class MonthlyProfitDetailState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString heading READ heading NOTIFY pageChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY pageChanged)
  Q_PROPERTY(QString window READ window NOTIFY pageChanged)
  Q_PROPERTY(bool monthAvailable READ monthAvailable NOTIFY pageChanged)
  Q_PROPERTY(QString monthReason READ monthReason NOTIFY pageChanged)
  Q_PROPERTY(MonthlyProfitResult result READ result NOTIFY pageChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY pageChanged)
  Q_PROPERTY(bool showNotes READ showNotes NOTIFY pageChanged)
  // The head page: its booked amount, whether it is the cost-of-sales breakdown, the empty line, the explanation.
  Q_PROPERTY(bool headPage READ headPage NOTIFY pageChanged)
  Q_PROPERTY(QString booked READ booked NOTIFY pageChanged)
  Q_PROPERTY(bool breakdown READ breakdown NOTIFY pageChanged)
  Q_PROPERTY(bool noLedgers READ noLedgers NOTIFY pageChanged)
  Q_PROPERTY(QString explanation READ explanation NOTIFY pageChanged)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* adjustments READ adjustments CONSTANT)

 public:
  explicit MonthlyProfitDetailState(QObject* parent = nullptr);
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }
  // The opener's inputs, `month` (a shared Json month map) and, for a head page, `head`, `headLabel`, `headAmount`.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // A ladder step or breakdown row opens its head page; a ledger its parties.
  Q_INVOKABLE void openLine(const QString& key);
  Q_INVOKABLE void openAdjustment(int index);

  QString heading() const { return heading_; }
  QString companyName() const { return in_.companyName; }
  QString window() const { return window_; }
  bool monthAvailable() const;
  QString monthReason() const;
  MonthlyProfitResult result() const { return result_; }
  QStringList notes() const { return notes_; }
  bool showNotes() const { return showNotes_; }
  bool headPage() const { return !head_.isEmpty(); }
  QString booked() const { return booked_; }
  bool breakdown() const { return head_ == u"cost_of_sales"; }
  bool noLedgers() const { return headPage() && !breakdown() && lines_->rows().empty(); }
  QString explanation() const { return explanation_; }
  KeyedListModelBase* lines() const { return lines_; }
  KeyedListModelBase* adjustments() const { return adjustments_; }
  const std::vector<MonthlyLine>& lineRows() const { return lines_->rows(); }
  const std::vector<MonthlyLine>& adjustmentRows() const { return adjustments_->rows(); }

 Q_SIGNALS:
  void pageChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& read) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Monthly profit could not be read."); }
  bool canFetch() const override { return opened_; }

 private:
  void build();
  void openParties(const Json& row, bool adjustment);
  void openHead(const QString& head, const QString& label, const QString& amount);

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_inputs::Inputs in_;
  std::shared_ptr<const Json> handed_;
  Json month_;
  QString head_, headLabel_, headAmount_;
  bool opened_ = false;
  QString heading_, window_, booked_, explanation_;
  MonthlyProfitResult result_;
  QStringList notes_;
  bool showNotes_ = false;
  KeyedListModel<MonthlyLine>* lines_;
  KeyedListModel<MonthlyLine>* adjustments_;
};
