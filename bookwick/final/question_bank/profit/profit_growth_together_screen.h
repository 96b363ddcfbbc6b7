#pragma once
// Whether profit grew with sales: both growths side by side, the net profit margin of both periods and its
// change in percentage points, both lines on one scale, and the door to the full comparison. One read of
// "getFinalProfitComparison"; every figure is the server's, the page only words and places it.
#include "final/question_bank/profit/profit_inputs.h"
#include "final/question_bank/profit/profit_periods_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/report/onb_fmt.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

struct GrowthMetric {
  QString key;  // "growth-together-<head>"
  QString label, earlier, main, delta, reason, change;
  int deltaTone = 0;  // growth_together::Tone
  bool operator==(const GrowthMetric&) const = default;
};

// One line of the chart: its head, label and two bars, earlier then main (each key, name, index, fraction, main).
struct GrowthChartRow {
  QString head, label;
  QVariantList bars;
  bool operator==(const GrowthChartRow&) const = default;
};

namespace growth_together {
enum Tone { Muted = 0, Rise = 1, Fall = 2 };
struct Delta {
  QString text;
  Tone tone = Muted;
};
// "Unavailable" for none or null, else the text with "%".
QString pct(const Json& margin);
// A mark, the service's digits without their "-", the unit; the unavailable text when it is not a number.
Delta delta(const Json& value, const QString& unit = QStringLiteral("%"), const QString& unavailable = QStringLiteral("Growth unavailable"));
// "−" before a negative amount, then OnbFmt::moneyText of its magnitude.
QString exact(const Json& value);
// Below ₹1,000 exact, else the magnitude in the unit with "−" before a negative one; "—" for no number.
QString compact(const Json& value, OnbUnit unit);
// One unit for amounts by their mean magnitude.
OnbUnit unitOf(std::initializer_list<const Json*> values);
}  // namespace growth_together

// The answer card: headline, margins, the margin's change and its tone, and the note when it has none.
struct GrowthTogetherAnswer {
  Q_GADGET
  QML_VALUE_TYPE(growthTogetherAnswer)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString margins MEMBER margins)
  Q_PROPERTY(QString marginDelta MEMBER marginDelta)
  Q_PROPERTY(int marginTone MEMBER marginTone)
  Q_PROPERTY(QString marginNote MEMBER marginNote)
 public:
  QString headline;
  QString margins;
  QString marginDelta;
  int marginTone = 0;
  QString marginNote;
  bool operator==(const GrowthTogetherAnswer&) const = default;
};

// The chart card: basis, whether it is available (the reason shown when the reply says not) and the reason;
// its lines are the state's `chartRows`.
struct GrowthTogetherChart {
  Q_GADGET
  QML_VALUE_TYPE(growthTogetherChart)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(bool available MEMBER available)
  Q_PROPERTY(bool reasonShown MEMBER reasonShown)
  Q_PROPERTY(QString reason MEMBER reason)
 public:
  QString basis;
  bool available = false;
  bool reasonShown = false;
  QString reason;
  bool operator==(const GrowthTogetherChart&) const = default;
};

class ProfitGrowthTogetherState : public ProfitPeriodsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool available READ available NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(GrowthTogetherAnswer answer READ answer NOTIFY answerChanged)
  Q_PROPERTY(GrowthTogetherChart chart READ chart NOTIFY answerChanged)
  Q_PROPERTY(QString basis READ basis NOTIFY answerChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* metrics READ metrics CONSTANT)
  // The chart's lines while it is available (roles head, label, bars).
  Q_PROPERTY(KeyedListModelBase* chartRows READ chartRows CONSTANT)

 public:
  explicit ProfitGrowthTogetherState(QObject* parent = nullptr);
  using ProfitPeriodsState::open;
  void open(profit_inputs::Inputs inputs) override;
  Q_INVOKABLE void openAnalysis();

  QString companyName() const { return OnbLedgerName::displayCase(in_.companyName); }
  bool available() const;
  QString unavailableText() const;
  GrowthTogetherAnswer answer() const { return answer_; }
  GrowthTogetherChart chart() const { return chart_; }
  QString basis() const { return basis_; }
  QStringList notes() const { return notes_; }
  KeyedListModelBase* metrics() const { return metrics_; }
  const std::vector<GrowthMetric>& metricRows() const { return metrics_->rows(); }
  KeyedListModelBase* chartRows() const { return chartRows_; }
  const std::vector<GrowthChartRow>& chartRowList() const { return chartRows_->rows(); }

  const std::optional<Json>& reply() const { return reply_; }

 Q_SIGNALS:
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& read) override;
  QString failureText(const std::exception&) override { return QStringLiteral("Sales and profit could not be compared."); }
  void statusSettled() override;

 private:
  void build();

  QString basis_;
  GrowthTogetherAnswer answer_;
  GrowthTogetherChart chart_;
  QStringList notes_;
  KeyedListModel<GrowthMetric>* metrics_;
  KeyedListModel<GrowthChartRow>* chartRows_;
};
