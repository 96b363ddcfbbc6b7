#pragma once
// Why profit changed between a main period and an earlier one: the net change, both periods' net profit, the
// biggest reasons as the server ranks them, everything else combined, and the door to the full comparison.
// One read of "getFinalProfitChangeReasons", asked once more ending on the books' last day when the period
// runs past it; the server's earlier period is kept and sent with every later read.
#include "final/question_bank/profit/profit_inputs.h"
#include "final/question_bank/profit/profit_periods_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/qb_bar_action.h"
#include "kits/report/views/onb_kit.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace change_reasons {
// A note of a period: a text, or a map's text, else its message, else the map itself as text.
QString noteText(const Json& note);
}  // namespace change_reasons

struct ProfitReasonRow {
  QString key;  // "profit-reason-row-<i>"
  int index = 0;
  QString name, basis, effect;
  double fraction = 0;
  bool raised = false;
  QColor tone;  // green when it raised profit, else red
  bool operator==(const ProfitReasonRow&) const = default;
};

// The hero card: heading, hero (the change), amounts, percent ("" without one) and its OnbKit family.
struct ProfitReasonsHero {
  Q_GADGET
  QML_VALUE_TYPE(profitReasonsHero)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString amounts MEMBER amounts)
  Q_PROPERTY(QString percent MEMBER percent)
  Q_PROPERTY(int percentTone MEMBER percentTone)
 public:
  QString heading;
  QString hero;
  QString amounts;
  QString percent;
  int percentTone = OnbKit::Neutral;
  bool operator==(const ProfitReasonsHero&) const = default;
};

// The reasons card's heading and its two totals.
struct ProfitReasonsTotals {
  Q_GADGET
  QML_VALUE_TYPE(profitReasonsTotals)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString other MEMBER other)
  Q_PROPERTY(QString net MEMBER net)
 public:
  QString heading;
  QString other;
  QString net;
  bool operator==(const ProfitReasonsTotals&) const = default;
};

class ProfitChangeReasonsScreenState : public ProfitPeriodsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool infoEnabled READ infoEnabled NOTIFY frameChanged)
  Q_PROPERTY(QString infoText READ infoText NOTIFY frameChanged)
  Q_PROPERTY(bool available READ available NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(ProfitReasonsHero hero READ hero NOTIFY answerChanged)
  Q_PROPERTY(ProfitReasonsTotals totals READ totals NOTIFY answerChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* reasons READ reasons CONSTANT)
  // "About this answer", there while a reply is held.
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)

 public:
  explicit ProfitChangeReasonsScreenState(QObject* parent = nullptr);

  using ProfitPeriodsState::open;
  void open(profit_inputs::Inputs inputs) override;
  Q_INVOKABLE void openReason(int index);
  Q_INVOKABLE void openFullAnalysis();

  QString title() const { return in_.wording.isEmpty() ? QStringLiteral("Why did my profit change?") : in_.wording; }
  QString companyName() const { return in_.companyName; }
  bool infoEnabled() const { return reply_.has_value() && status() != Status::Loading; }
  QString infoText() const;
  bool available() const;
  QString unavailableText() const;
  ProfitReasonsHero hero() const { return hero_; }
  ProfitReasonsTotals totals() const { return totals_; }
  QStringList notes() const { return notes_; }
  KeyedListModelBase* reasons() const { return reasons_; }
  KeyedListModelBase* barActions() const { return barActions_; }
  const std::vector<ProfitReasonRow>& reasonRows() const { return reasons_->rows(); }

 Q_SIGNALS:
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Profit could not be loaded. Please try again."); }
  void statusSettled() override;

 private:
  void build();

  ProfitReasonsHero hero_;
  ProfitReasonsTotals totals_;
  QStringList notes_;
  KeyedListModel<ProfitReasonRow>* reasons_;
  KeyedListModel<QbBarAction>* barActions_;
};
