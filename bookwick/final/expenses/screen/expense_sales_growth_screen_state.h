#pragma once
// "Expenses versus sales": whether booked expenses grow faster than net sales between a comparison period
// and a selected one. Nothing is read until a comparison period is chosen; every period change reads again
// and a request counter drops late replies. The server sends every rate, ratio and verdict; the state words
// them, and each amount opens the entries behind it.
#include "core/json.h"
#include "final/expenses/screen/expense_movement_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QVariantMap>
#include <memory>
#include <optional>

class FinalQuestionApi;

struct ExpenseGrowthMonth {
  QString key, label, window, expense, expenseExact, sales, salesExact;
  QString from, to;
  bool partial = false, unavailable = false;
  bool operator==(const ExpenseGrowthMonth&) const = default;
};

// One growth line: its label and percentage, whether it is ready and drawn, the reason when not, its bar.
struct ExpenseGrowthLine {
  Q_GADGET
  QML_VALUE_TYPE(expenseGrowthLine)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(bool ready MEMBER ready)
  Q_PROPERTY(bool drawn MEMBER drawn)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(double start MEMBER start)
  Q_PROPERTY(double length MEMBER length)
  Q_PROPERTY(double zero MEMBER zero)
  Q_PROPERTY(QString reader MEMBER reader)
 public:
  QString label, text;
  bool ready = false, drawn = false;
  QString reason;
  double start = 0, length = 0, zero = 0;
  QString reader;
  bool operator==(const ExpenseGrowthLine&) const = default;
};

// The two periods' amounts of expenses or of sales.
struct ExpenseGrowthAmounts {
  Q_GADGET
  QML_VALUE_TYPE(expenseGrowthAmounts)
  Q_PROPERTY(QString previousFigure MEMBER previousFigure)
  Q_PROPERTY(QString previousExact MEMBER previousExact)
  Q_PROPERTY(QString currentFigure MEMBER currentFigure)
  Q_PROPERTY(QString currentExact MEMBER currentExact)
 public:
  QString previousFigure, previousExact, currentFigure, currentExact;
  bool operator==(const ExpenseGrowthAmounts&) const = default;
};

// The answer's words; empty until an answer is read.
struct ExpenseGrowthWords {
  Q_GADGET
  QML_VALUE_TYPE(expenseGrowthWords)
  Q_PROPERTY(QString verdict MEMBER verdict)
  Q_PROPERTY(QString scopeLine MEMBER scopeLine)
  Q_PROPERTY(QString partialNote MEMBER partialNote)
  Q_PROPERTY(ExpenseGrowthLine expenseGrowth MEMBER expenseGrowth)
  Q_PROPERTY(ExpenseGrowthLine salesGrowth MEMBER salesGrowth)
  Q_PROPERTY(QString ratioPrevious MEMBER ratioPrevious)
  Q_PROPERTY(QString ratioCurrent MEMBER ratioCurrent)
  Q_PROPERTY(ExpenseGrowthAmounts expenseCard MEMBER expenseCard)
  Q_PROPERTY(ExpenseGrowthAmounts salesCard MEMBER salesCard)
 public:
  QString verdict, scopeLine, partialNote;
  ExpenseGrowthLine expenseGrowth, salesGrowth;
  QString ratioPrevious, ratioCurrent;
  ExpenseGrowthAmounts expenseCard, salesCard;
  bool operator==(const ExpenseGrowthWords&) const = default;
};

class ExpenseSalesGrowthScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY frameChanged)
  Q_PROPERTY(Phase phase READ phase NOTIFY frameChanged)
  Q_PROPERTY(QString note READ note NOTIFY frameChanged)
  Q_PROPERTY(bool canExport READ canExport NOTIFY frameChanged)
  Q_PROPERTY(ExpenseGrowthWords words READ words NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* months READ months CONSTANT)
  Q_PROPERTY(QString aboutText READ aboutText CONSTANT)

 public:
  enum class Phase { NoComparison, Loading, Note, Ready };
  Q_ENUM(Phase)

  explicit ExpenseSalesGrowthScreenState(QObject* parent = nullptr);
  void setServices(ExpenseScreenServices services) { services_ = std::move(services); }
  void setCompareServices(ExpenseCompareServicesPtr services) { compare_ = std::move(services); }

  // companyGuid, companyName, fromYmd, toYmd, api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  QCoro::Task<void> load();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void applyPeriod(const QVariantMap& period, bool comparison);
  // An amount: of expenses or of sales; "previous", "current" or a month's key.
  Q_INVOKABLE void openAmount(bool sales, const QString& which);
  Q_INVOKABLE void openMovement();
  Q_INVOKABLE void exportCsv();
  QCoro::Task<void> exportTask();

  QString companyName() const { return companyName_; }
  FinalDateSelection period() const;
  FinalDateSelection comparison() const;
  Phase phase() const { return phase_; }
  QString note() const { return note_; }
  bool canExport() const { return answer_.has_value() && !exporting_; }
  ExpenseGrowthWords words() const { return words_; }
  KeyedListModelBase* months() const { return months_; }
  const std::vector<ExpenseGrowthMonth>& monthList() const { return months_->rows(); }

  QString aboutText() const { return kAboutText; }
  static inline const QString kAboutText = QStringLiteral(
      "Growth = (selected amount − comparison amount) ÷ comparison amount × 100.\n\n"
      "A positive comparison amount is required. Credits keep their signs. The conclusion compares the unrounded "
      "rates; the display uses two decimals.\n\n"
      "Expense per ₹100 sales = booked expense ÷ net sales × 100. This is a ratio of recorded expenses to sales, "
      "not a profit margin.\n\n"
      "Incomplete books withhold the conclusion. Both selected periods stay visible and their lengths are not "
      "adjusted.");

 Q_SIGNALS:
  void frameChanged();

 private:
  QCoro::Task<Json> call(bool exportCsv) const;
  void rebuild();

  ExpenseScreenServices services_ = ExpenseScreenServices::defaults();
  ExpenseCompareServicesPtr compare_ = std::make_shared<ExpenseCompareServices>();
  std::shared_ptr<const FinalQuestionApi> api_;
  QString companyGuid_, companyName_;
  FinalDateSelection main_;
  std::optional<FinalDateSelection> previous_;
  std::optional<Json> answer_;
  QString note_;
  Phase phase_ = Phase::NoComparison;
  bool exporting_ = false;
  quint64 counter_ = 0;
  ExpenseGrowthWords words_;
  KeyedListModel<ExpenseGrowthMonth>* months_;
};
