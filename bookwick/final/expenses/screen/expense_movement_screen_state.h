#pragma once
// "Expense movement": which expenses changed between a comparison period and a main period. One page class
// for its three levels (the ledgers; one ledger's parties; a party's or all of a ledger's bills and
// vouchers), each level its own page pushed with more inputs. The page reads nothing until it has a
// comparison period; every period change reads again and a request counter drops late replies. The server
// sends every figure, fraction and direction; the state words them and the view lays them out.
#include "core/json.h"
#include "final/expenses/screen/expense_answer_screen_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_selector.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class FinalQuestionApi;
class DialogHost;

// What the two comparison pages reach outside themselves: each member's own body is the program's own (the
// date picker, the export sheet, the snack bar, the voucher door); a test derives and overrides them.
class ExpenseCompareServices {
 public:
  ExpenseCompareServices() = default;
  virtual ~ExpenseCompareServices() = default;
  ExpenseCompareServices(const ExpenseCompareServices&) = delete;
  ExpenseCompareServices& operator=(const ExpenseCompareServices&) = delete;

  virtual QCoro::Task<std::optional<FinalDateSelection>> pickPeriod(DialogHost* host, FinalDatePickerInputs in);
  virtual QCoro::Task<void> showExport(DialogHost* host, QString csv, QString subject);
  virtual void snack(QObject* context, QString text);
  virtual void voucher(QObject* context, QString companyGuid, QString companyName, QString voucherGuid);
};

using ExpenseCompareServicesPtr = std::shared_ptr<ExpenseCompareServices>;

// One line of the page's list: a ledger row (top level), a party row, a period's head or one voucher.
struct ExpenseMovementLine {
  int kind = 0;  // ExpenseMovementScreenState::LineKind
  QString key, name, line, note, amount, changeLabel;
  // A ledger row's two bar lines.
  QString previousAmount, currentAmount, previousReader, currentReader;
  bool previousEntries = false, currentEntries = false, barsDrawn = false;
  bool previousCredit = false, currentCredit = false;
  double previousStart = 0, previousLength = 0, currentStart = 0, currentLength = 0, zero = 0;
  bool tappable = false, divided = false;
  QString guid;  // a voucher's, which it opens
  bool operator==(const ExpenseMovementLine&) const = default;
};

struct ExpenseMovementMonth {
  QString key, label, value;
  bool unavailable = false, partial = false, noEntries = false, drawn = false, current = false;
  double start = 0, length = 0, zero = 0;
  bool operator==(const ExpenseMovementMonth&) const = default;
};

// A totals card: the comparison and the main period's label, figure and exact amount.
struct ExpenseMovementTotals {
  Q_GADGET
  QML_VALUE_TYPE(expenseMovementTotals)
  Q_PROPERTY(QString previousLabel MEMBER previousLabel)
  Q_PROPERTY(QString previousFigure MEMBER previousFigure)
  Q_PROPERTY(QString previousExact MEMBER previousExact)
  Q_PROPERTY(QString currentLabel MEMBER currentLabel)
  Q_PROPERTY(QString currentFigure MEMBER currentFigure)
  Q_PROPERTY(QString currentExact MEMBER currentExact)
 public:
  QString previousLabel, previousFigure, previousExact, currentLabel, currentFigure, currentExact;
  bool operator==(const ExpenseMovementTotals&) const = default;
};

// The answer's words; a field the answer did not give stays empty.
struct ExpenseMovementWords {
  Q_GADGET
  QML_VALUE_TYPE(expenseMovementWords)
  Q_PROPERTY(QString coverage MEMBER coverage)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString partial MEMBER partial)
  Q_PROPERTY(QString footNote MEMBER footNote)
  Q_PROPERTY(QString zeroNote MEMBER zeroNote)
  Q_PROPERTY(QString increases MEMBER increases)
  Q_PROPERTY(QString decreases MEMBER decreases)
  Q_PROPERTY(QString sectionTitle MEMBER sectionTitle)
  Q_PROPERTY(QString sectionNote MEMBER sectionNote)
  Q_PROPERTY(ExpenseMovementTotals totals MEMBER totals)
  Q_PROPERTY(bool salesMissing MEMBER salesMissing)
  Q_PROPERTY(ExpenseMovementTotals salesTotals MEMBER salesTotals)
  Q_PROPERTY(QString salesChange MEMBER salesChange)
  Q_PROPERTY(QString expenseChange MEMBER expenseChange)
  Q_PROPERTY(QString previousWindow MEMBER previousWindow)
  Q_PROPERTY(QString currentWindow MEMBER currentWindow)
  Q_PROPERTY(QString emptyRows MEMBER emptyRows)
  Q_PROPERTY(QString changeLabel MEMBER changeLabel)
  Q_PROPERTY(QString changeExact MEMBER changeExact)
  Q_PROPERTY(QString entryNote MEMBER entryNote)
  Q_PROPERTY(QString bankNote MEMBER bankNote)
 public:
  QString coverage, headline, hero, exact, basis, partial, footNote, zeroNote, increases, decreases;
  QString sectionTitle, sectionNote;
  ExpenseMovementTotals totals;
  bool salesMissing = false;
  ExpenseMovementTotals salesTotals;
  QString salesChange, expenseChange, previousWindow, currentWindow, emptyRows;
  QString changeLabel, changeExact, entryNote, bankNote;
  bool operator==(const ExpenseMovementWords&) const = default;
};

class ExpenseMovementScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(Level level READ level NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(QString ledgerName READ ledgerName NOTIFY frameChanged)
  Q_PROPERTY(QString againstName READ againstName NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection comparison READ comparison NOTIFY frameChanged)
  Q_PROPERTY(Phase phase READ phase NOTIFY frameChanged)
  Q_PROPERTY(QString messageText READ messageText NOTIFY frameChanged)
  Q_PROPERTY(bool canExport READ canExport NOTIFY frameChanged)
  Q_PROPERTY(int view READ view NOTIFY frameChanged)
  Q_PROPERTY(ExpenseMovementWords words READ words NOTIFY frameChanged)
  Q_PROPERTY(QString aboutText READ aboutText NOTIFY frameChanged)
  // Roles: kind, key, name, line, note, amount, changeLabel and a ledger row's bars.
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(KeyedListModelBase* previousMonths READ previousMonths CONSTANT)
  Q_PROPERTY(KeyedListModelBase* currentMonths READ currentMonths CONSTANT)

 public:
  enum class Level { Top, Parties, Vouchers };
  Q_ENUM(Level)
  enum class Phase { NoComparison, Loading, Message, Ready };
  Q_ENUM(Phase)
  enum LineKind { LedgerLine, PartyLine, HeadLine, VoucherLine };
  Q_ENUM(LineKind)

  explicit ExpenseMovementScreenState(QObject* parent = nullptr);
  void setServices(ExpenseScreenServices services) { services_ = std::move(services); }
  void setCompareServices(ExpenseCompareServicesPtr services) { compare_ = std::move(services); }

  // companyGuid, companyName, fromYmd, toYmd, previousFromYmd and previousToYmd (the comparison, optional),
  // api, ledgerGuid, ledgerName, against, againstName, movementFilter ("all"), topN, allVouchers. Reads when
  // a comparison is given.
  Q_INVOKABLE void open(const QVariantMap& properties);
  QCoro::Task<void> load();
  Q_INVOKABLE void retry() override;
  // A period from the period control: the main one, or the comparison with `comparison` set.
  Q_INVOKABLE void applyPeriod(const QVariantMap& period, bool comparison);
  // A date button of the totals card: opens the picker for that side.
  Q_INVOKABLE void pickPeriod(bool comparison);
  Q_INVOKABLE void setView(int view);
  Q_INVOKABLE void tapLine(const QString& key);
  Q_INVOKABLE void openAllVouchers();
  Q_INVOKABLE void exportCsv();
  QCoro::Task<void> exportTask();

  QString title() const;
  Level level() const;
  QString companyName() const { return companyName_; }
  QString ledgerName() const { return ledgerGuid_.isEmpty() ? QString() : (ledgerName_.isEmpty() ? QStringLiteral("Expense ledger") : ledgerName_); }
  QString againstName() const { return againstName_; }
  FinalDateSelection period() const;
  FinalDateSelection comparison() const;
  Phase phase() const { return phase_; }
  QString messageText() const { return message_; }
  bool canExport() const { return answer_ && previous_ && !exporting_; }
  bool exporting() const { return exporting_; }
  int view() const { return view_; }
  ExpenseMovementWords words() const { return words_; }
  QString aboutText() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<ExpenseMovementLine>& lineList() const { return lines_->rows(); }
  KeyedListModelBase* previousMonths() const { return previousMonths_; }
  KeyedListModelBase* currentMonths() const { return currentMonths_; }
  const std::vector<ExpenseMovementMonth>& monthList(bool current) const {
    return (current ? currentMonths_ : previousMonths_)->rows();
  }
  // The selections of the next read, in their order.
  Json selections() const;

 Q_SIGNALS:
  void frameChanged();

 private:
  // The reply's answer map (none without one) and its unavailable reason.
  struct Reply {
    std::shared_ptr<const Json> answer;
    std::optional<QString> reason;
  };
  QCoro::Task<Reply> call(bool exportCsv) const;
  void rebuild();
  void buildTop(const Json& a);
  void buildDrill(const Json& a);
  void openLevel(const QString& ledgerGuid, const QString& ledgerName, const QString& against,
                 const QString& againstName, bool allVouchers);

  ExpenseScreenServices services_ = ExpenseScreenServices::defaults();
  ExpenseCompareServicesPtr compare_ = std::make_shared<ExpenseCompareServices>();
  std::shared_ptr<const FinalQuestionApi> api_;
  QString companyGuid_, companyName_, ledgerGuid_, ledgerName_, against_, againstName_, filter_ = QStringLiteral("all");
  std::optional<qint64> topN_;
  bool allVouchers_ = false;
  FinalDateSelection main_;
  std::optional<FinalDateSelection> previous_;
  std::shared_ptr<const Json> answer_;  // into the reply that holds it: a large answer is never copied
  QString message_;
  Phase phase_ = Phase::NoComparison;
  bool exporting_ = false;
  quint64 counter_ = 0;
  int view_ = 0;
  ExpenseMovementWords words_;
  KeyedListModel<ExpenseMovementLine>* lines_;
  KeyedListModel<ExpenseMovementMonth>* previousMonths_;
  KeyedListModel<ExpenseMovementMonth>* currentMonths_;
};
