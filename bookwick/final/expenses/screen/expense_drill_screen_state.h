#pragma once
// The two drill pages of the expense answers: against whom one expense head was booked
// (ExpenseBookedAgainstPage: the head's counter-ledgers) and the parties behind one expense group of where
// the money went (ExpenseGroupPartiesPage: in sections). Both read the question drill, check the whole answer,
// word the hero and the rows, and open the vouchers behind a row in the generic drill page.
#include "core/json.h"
#include "final/expenses/screen/expense_hero.h"
#include "final/expenses/expense_rules.h"
#include "final/expenses/screen/expense_answer_screen_state.h"
#include "final_records/final_question_drill.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QVariantMap>
#include <memory>
#include <optional>

class FinalQuestionApi;

// The drill answer's check: hero, list, rows, company and subject, each with its sentence.
void expenseCheckDrill(const Json& answer, bool groupParties, const QString& companyGuid, const QString& subjectGuid);

struct ExpenseDrillRow {
  ExpenseRow row;
  QString againstKey;
  QString drillName;  // the name the vouchers' page is titled with
  std::optional<double> value;
  QString section, sectionTitle, sectionValue;
  bool sectionStart = false;
  bool operator==(const ExpenseDrillRow&) const = default;
};

class ExpenseDrillScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool groupParties READ groupParties NOTIFY changed)
  Q_PROPERTY(Phase phase READ phase NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
  Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
  Q_PROPERTY(QString messageText READ messageText NOTIFY changed)
  Q_PROPERTY(QString partialText READ partialText NOTIFY changed)
  Q_PROPERTY(ExpenseHero hero READ hero NOTIFY changed)
  Q_PROPERTY(QString listNote READ listNote NOTIFY changed)
  // Roles: key, rank, name, valueText, fraction, subLine, expense, tappable, divided, section, sectionTitle,
  // sectionValue, sectionStart.
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool tallBar READ tallBar NOTIFY layoutChanged)

 public:
  enum class Phase { Loading, Failed, Unavailable, Ready };
  Q_ENUM(Phase)

  explicit ExpenseDrillScreenState(QObject* parent = nullptr);

  void setServices(ExpenseScreenServices services) { services_ = std::move(services); }
  // kind ("bookedAgainst" or "groupParties"), api, questionId, companyGuid, companyName, fromYmd, toYmd,
  // ledgerGuid or groupGuid, subjectName, basisLine. Starts the read.
  Q_INVOKABLE void open(const QVariantMap& properties);
  QCoro::Task<void> load();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void tapRow(const QString& key);

  bool groupParties() const { return groupParties_; }
  Phase phase() const { return phase_; }
  QString title() const;
  QString companyName() const { return companyName_; }
  QString periodText() const;
  QString loadingText() const;
  QString messageText() const;
  QString partialText() const { return partialText_; }
  ExpenseHero hero() const { return hero_; }
  QString listNote() const { return listNote_; }
  KeyedListModelBase* rows() const { return rows_; }
  const std::vector<ExpenseDrillRow>& rowList() const { return rows_->rows(); }
  double textScale() const { return textScale_; }
  void setTextScale(double scale);
  bool tallBar() const { return expenseTallBar(textScale_); }

 Q_SIGNALS:
  void changed();
  void layoutChanged();

 private:
  void rebuild();

  ExpenseScreenServices services_ = ExpenseScreenServices::defaults();
  std::shared_ptr<const FinalQuestionApi> api_;
  bool groupParties_ = false;
  QString questionId_, companyGuid_, companyName_, fromYmd_, toYmd_, subjectGuid_, subjectName_, basisLine_;
  std::optional<FinalQuestionDrillResult> result_;
  Phase phase_ = Phase::Loading;
  quint64 counter_ = 0;
  QString partialText_, listNote_;
  ExpenseHero hero_;
  double textScale_ = 1;
  KeyedListModel<ExpenseDrillRow>* rows_;
};
