#pragma once
// "How did my profit change?": a main period's net profit beside an earlier period's, the change and its
// share, and the seven statement lines it came from, each opening its head's detail. One read of
// "getFinalProfitComparison", asked once more ending on the books' last day when the period runs past it.
#include "final/question_bank/profit/profit_inputs.h"
#include "final/question_bank/profit/profit_periods_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <map>
#include <optional>

namespace profit_comparison {
// First and last day as "dd‑Mon‑yyyy – dd‑Mon‑yyyy", every hyphen a non-breaking one.
QString periodLabel(const QString& fromYmd, const QString& toYmd);
// Each line's booked effect; FormatError "Comparison is incomplete." when a line's head row lacks its
// values, the net profit row or the net change is missing, or any of them is not a plain decimal text.
std::map<QString, QString> readEffects(const Json& reply, const std::map<QString, Json>& heads);
// Notes without repeats, the first keeping its place; a period note of another kind than "book" carries its
// period's label.
QStringList notes(const Json& reply, const QString& nowLabel, const QString& beforeLabel);
// The round marker of a line: its glyph, ink and fill.
struct Dot {
  QString glyph;
  QColor ink, fill;
};
Dot dot(bool up, bool zero, const QColor& muted, const QColor& neutral);
}  // namespace profit_comparison

// One line of "where the change came from", in the fixed order.
struct ProfitDriverRow {
  QString key, title, values, hint, effect, glyph;
  QColor dotInk, dotFill;
  bool operator==(const ProfitDriverRow&) const = default;
};

// The scoreboard: net profit now and before, the change pill, the two bars, the chart's basis and the share of sales.
struct ProfitScoreboard {
  Q_GADGET
  QML_VALUE_TYPE(profitScoreboard)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QColor heroColor MEMBER heroColor)
  Q_PROPERTY(QString was MEMBER was)
  Q_PROPERTY(QString wasIn MEMBER wasIn)
  Q_PROPERTY(QString pill MEMBER pill)
  Q_PROPERTY(QColor pillInk MEMBER pillInk)
  Q_PROPERTY(QColor pillFill MEMBER pillFill)
  Q_PROPERTY(QString beforeLabel MEMBER beforeLabel)
  Q_PROPERTY(QString beforeAmount MEMBER beforeAmount)
  Q_PROPERTY(double beforeFraction MEMBER beforeFraction)
  Q_PROPERTY(QString nowLabel MEMBER nowLabel)
  Q_PROPERTY(QString nowAmount MEMBER nowAmount)
  Q_PROPERTY(double nowFraction MEMBER nowFraction)
  Q_PROPERTY(QColor nowColor MEMBER nowColor)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString shareLabel MEMBER shareLabel)
  Q_PROPERTY(QString share MEMBER share)
 public:
  QString heading;
  QString hero;
  QColor heroColor;
  QString was;
  QString wasIn;
  QString pill;
  QColor pillInk;
  QColor pillFill = Qt::transparent;
  QString beforeLabel;
  QString beforeAmount;
  double beforeFraction = 0;
  QString nowLabel;
  QString nowAmount;
  double nowFraction = 0;
  QColor nowColor;
  QString basis;
  QString shareLabel;
  QString share;
  bool operator==(const ProfitScoreboard&) const = default;
};

// The came-from card's title, caption, total, warning and footer.
struct ProfitCameFrom {
  Q_GADGET
  QML_VALUE_TYPE(profitCameFrom)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString totalLabel MEMBER totalLabel)
  Q_PROPERTY(QString total MEMBER total)
  Q_PROPERTY(QColor totalColor MEMBER totalColor)
  Q_PROPERTY(QString warning MEMBER warning)
  Q_PROPERTY(QString footer MEMBER footer)
 public:
  QString title;
  QString caption;
  QString totalLabel;
  QString total;
  QColor totalColor;
  QString warning;
  QString footer;
  bool operator==(const ProfitCameFrom&) const = default;
};

class ProfitComparisonScreenState : public ProfitPeriodsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool answerShown READ showsAnswer NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(ProfitScoreboard scoreboard READ scoreboard NOTIFY answerChanged)
  Q_PROPERTY(ProfitCameFrom cameFrom READ cameFrom NOTIFY answerChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit ProfitComparisonScreenState(QObject* parent = nullptr);

  using ProfitPeriodsState::open;
  void open(profit_inputs::Inputs inputs) override;
  // The server chooses the earlier period anew unless the user chose it.
  void chooseMain(const QVariantMap& period) override;
  void chooseComparison(const QVariantMap& period) override;
  Q_INVOKABLE void openLine(const QString& key);

  QString title() const { return in_.wording.isEmpty() ? QStringLiteral("How did my profit change?") : in_.wording; }
  QString companyName() const;
  bool showsAnswer() const;
  QString unavailableText() const;
  ProfitScoreboard scoreboard() const { return scoreboard_; }
  ProfitCameFrom cameFrom() const { return cameFrom_; }
  QStringList notes() const { return notes_; }
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<ProfitDriverRow>& lineRows() const { return lines_->rows(); }
  QString nowLabel() const;
  QString beforeLabel() const;
  QString salesTitle() const;

 Q_SIGNALS:
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override;
  void statusSettled() override { emit frameChanged(); }

 private:
  void build();
  QString head(const QString& key, const char* which) const;
  QString hint(const QString& key) const;
  QString figure(bool current, const char* key) const;

  bool chosenByHand_ = false;
  std::map<QString, Json> heads_;
  std::map<QString, QString> effects_;
  std::optional<Json> current_, previous_;
  ProfitScoreboard scoreboard_;
  ProfitCameFrom cameFrom_;
  QStringList notes_;
  KeyedListModel<ProfitDriverRow>* lines_;
};
