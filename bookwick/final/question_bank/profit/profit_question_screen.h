#pragma once
// "What profit did we make?": one read of "getFinalProfit" for one company and period, shown as the
// twelve-line statement (ten without income tax) with its headline, notes and footer, or, for the level
// question, as the level view (every level side by side, or one level as an amount or a margin). A ready
// answer (from the margins page) is shown without a read; the level checks run on it too. Every line opens
// its sheet (profit_line_sheet.h) and a sheet's ledger the ledger's parties on this page's own call.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace profit_question {
// The statement's money text: "—" for no number; from ₹1,000 or a whole amount the compact form, else the
// exact rupees and paise; "−" before a negative amount.
QString compact(const QString& decimal);
// 0 the ink colour (zero or no number), 1 the profit green, 2 the expense colour (below zero).
int tone(const QString& decimal);
// The footer's sentences joined by single spaces.
QString footer(const Json& reply);
// FormatError "Profit level scope differs" unless the available reply is the company's and period's with six
// levels, one of them `field` when the defaults ask for one level.
void validateLevels(const Json& reply, const QString& companyGuid, const FinalDateSelection& period, const Json& defaults);
// A share as the bar reads it: a number from 0 to 100, else none.
std::optional<double> barShare(const std::optional<QString>& share);
}  // namespace profit_question

struct ProfitStatementRow {
  QString key, lineId, prefix, label, tag, amount, share;
  bool subtotal = false, isFinal = false;
  int tone = 0;
  bool operator==(const ProfitStatementRow&) const = default;
};

struct ProfitLevelRow {
  QString key, head, label, compact, exact, share;
  bool selected = false;
  bool operator==(const ProfitLevelRow&) const = default;
};

// The statement's hero: the net profit and its tone, its share of sales, and the share bar with its two labels.
struct ProfitQuestionHero {
  Q_GADGET
  QML_VALUE_TYPE(profitQuestionHero)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(QString shareLine MEMBER shareLine)
  Q_PROPERTY(bool showBar MEMBER showBar)
  Q_PROPERTY(double barFraction MEMBER barFraction)
  Q_PROPERTY(QString barLeft MEMBER barLeft)
  Q_PROPERTY(QString barRight MEMBER barRight)
 public:
  QString amount;
  int tone = 0;
  QString shareLine;
  bool showBar = false;
  double barFraction = 0;
  QString barLeft;
  QString barRight;
  bool operator==(const ProfitQuestionHero&) const = default;
};

// The level view (shown while an available level answer is held): all levels or one, as an amount or a margin; its
// title, headline, exact amount, sub line, share line, explanation, the no-tax notes and the open button's label.
struct ProfitLevelView {
  Q_GADGET
  QML_VALUE_TYPE(profitLevelView)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(bool allLevels MEMBER allLevels)
  Q_PROPERTY(bool percentage MEMBER percentage)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString headlineExact MEMBER headlineExact)
  Q_PROPERTY(QString sub MEMBER sub)
  Q_PROPERTY(QString shareLine MEMBER shareLine)
  Q_PROPERTY(QString explanation MEMBER explanation)
  Q_PROPERTY(QString noTax MEMBER noTax)
  Q_PROPERTY(QString rowsNoTax MEMBER rowsNoTax)
  Q_PROPERTY(QString openLabel MEMBER openLabel)
 public:
  bool shown = false;
  bool allLevels = false;
  bool percentage = false;
  QString title;
  QString headline;
  QString headlineExact;
  QString sub;
  QString shareLine;
  QString explanation;
  QString noTax;
  QString rowsNoTax;
  QString openLabel;
  bool operator==(const ProfitLevelView&) const = default;
};

class ProfitQuestionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(FinalDateSelection period READ period NOTIFY frameChanged)
  Q_PROPERTY(View view READ view NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(ProfitQuestionHero hero READ hero NOTIFY frameChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY frameChanged)
  Q_PROPERTY(QString footer READ footer NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* statement READ statement CONSTANT)
  Q_PROPERTY(ProfitLevelView level READ level NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* levels READ levels CONSTANT)

 public:
  enum class View { Loading, Statement, Levels, Unavailable, Failed };
  Q_ENUM(View)

  explicit ProfitQuestionScreenState(QObject* parent = nullptr);
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }

  // companyGuid, companyName, fromYmd, toYmd, wording, call, destination, defaults (a shared Json), answer (a
  // shared Json: the initial answer).
  Q_INVOKABLE void open(const QVariantMap& properties);
  Q_INVOKABLE void choosePeriod(const QVariantMap& period);
  Q_INVOKABLE void selectLevel(const QString& head);
  // The sheet of a line, for the view to draw (profit_sheet::toMap); empty without an answer.
  Q_INVOKABLE QVariantMap sheet(const QString& lineId) const;
  // The line the level view's "See what makes" buttons open: net profit for profit after tax.
  Q_INVOKABLE QString selectedLine() const;
  // A sheet's ledger (by its place in the sheet) or reclassified row opens the ledger's parties.
  Q_INVOKABLE void openLedger(const QString& lineId, int index);
  Q_INVOKABLE void openAdjustment(int index);

  QString title() const;
  QString companyName() const;
  FinalDateSelection period() const;
  const FinalDateSelection& currentPeriod() const { return period_; }
  View view() const;
  QString unavailableText() const;
  ProfitQuestionHero hero() const { return hero_; }
  QStringList notes() const { return notes_; }
  QString footer() const { return footer_; }
  KeyedListModelBase* statement() const { return statement_; }
  const std::vector<ProfitStatementRow>& statementRows() const { return statement_->rows(); }
  ProfitLevelView level() const { return level_; }
  KeyedListModelBase* levels() const { return levels_; }
  const std::vector<ProfitLevelRow>& levelRows() const { return levels_->rows(); }
  const std::optional<Json>& answer() const { return answer_; }
  bool levelQuestion() const;

 Q_SIGNALS:
  void frameChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override;
  bool canFetch() const override { return opened_; }
  void statusSettled() override { emit frameChanged(); }

 private:
  void derive();
  void deriveLevels();
  void openParties(const Json& ledger);

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_inputs::Inputs in_;
  QString destination_;
  Json defaults_ = Json::object();
  std::optional<Json> initial_;
  bool opened_ = false;
  FinalDateSelection period_;
  std::optional<Json> answer_;
  std::optional<QString> selectedLevel_;
  ProfitQuestionHero hero_;
  ProfitLevelView level_;
  QStringList notes_;
  QString footer_;
  KeyedListModel<ProfitStatementRow>* statement_;
  KeyedListModel<ProfitLevelRow>* levels_;
};
