#pragma once
// The profit levels of a main and an earlier period as shares of sales and direct income, from one read of
// "getFinalProfitComparison": the earlier period the server chose on the first read is sent with every later
// one, and a reply for another earlier period, other period answers or other than six levels is refused.
#include "final/question_bank/profit/profit_inputs.h"
#include "final/question_bank/profit/profit_periods_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"

#include <QString>
#include <QStringList>
#include <vector>
#include <QVariantMap>
#include <optional>

namespace profit_margin {
// FormatError "Comparison scope differs", "Profit scope differs" or "Profit levels missing".
void validate(const Json& reply, const Json& request, const std::optional<FinalDateSelection>& held);
}  // namespace profit_margin

namespace profit_margin {
enum Tone { Muted = 0, Rise = 1, Fall = 2 };
// The change line of a level: "▼ 0.80 percentage points" and its tone; "Change unavailable" for none.
std::pair<QString, Tone> points(const Json& level);
// The value with "%", or "—" for null.
QString pct(const Json& value);
// The levels the side-by-side table shows: net profit stands for PBT and PAT when no tax is booked in either
// period; with tax booked, net profit is left out.
std::vector<const Json*> tableLevels(const Json& levels, bool tax);
}  // namespace profit_margin

// One period's section of the figures card.
struct ProfitMarginPeriod {
  QString key;  // "profit-margin-period-earlier" or "-main"
  QString name, dates, label, amount, trade, margin;
  bool current = false;
  bool operator==(const ProfitMarginPeriod&) const = default;
};

// One profit level in both periods: a row of the side-by-side table.
struct ProfitMarginRow {
  QString key;  // "profit-margin-<head>"
  QString head, label, previous, current, points;
  int tone = 0;  // profit_margin::Tone
  bool operator==(const ProfitMarginRow&) const = default;
};

// The shown level's hero: heading, the main period's margin, the earlier one, the change in points and its tone
// (profit_margin::Tone), and the note when either margin is missing.
struct ProfitMarginHero {
  Q_GADGET
  QML_VALUE_TYPE(profitMarginHero)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(QString earlier MEMBER earlier)
  Q_PROPERTY(QString points MEMBER points)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(QString note MEMBER note)
 public:
  QString heading;
  QString figure;
  QString earlier;
  QString points;
  int tone = 0;
  QString note;
  bool operator==(const ProfitMarginHero&) const = default;
};

class ProfitMarginScreenState : public ProfitPeriodsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool available READ available NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(QString nowLabel READ nowLabel NOTIFY frameChanged)
  Q_PROPERTY(QString beforeLabel READ beforeLabel NOTIFY frameChanged)
  Q_PROPERTY(KeyedListModelBase* levels READ levels CONSTANT)
  Q_PROPERTY(ProfitMarginHero hero READ hero NOTIFY answerChanged)
  Q_PROPERTY(bool showTable READ showTable NOTIFY frameChanged)
  Q_PROPERTY(bool levelSelected READ levelSelected NOTIFY answerChanged)
  // The figures card: the earlier period's section, then the main period's.
  Q_PROPERTY(KeyedListModelBase* details READ details CONSTANT)
  Q_PROPERTY(QString taxNote READ taxNote NOTIFY answerChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY answerChanged)

 public:
  explicit ProfitMarginScreenState(QObject* parent = nullptr);

  void open(const QVariantMap& properties) override;
  void open(profit_inputs::Inputs inputs) override;
  // The full statement of one period as the level answer, with that period's answer in hand (no read).
  Q_INVOKABLE void openStatement(bool current);
  // Opens a level from the table, remembering where the list stood; an empty head returns to the table.
  Q_INVOKABLE void select(const QString& head, double offset = 0);
  // A back while a level is open returns to the table instead.
  Q_INVOKABLE bool takeBack();

  QString title() const { return in_.wording.isEmpty() ? QStringLiteral("How did my profit margins change?") : in_.wording; }
  QString companyName() const { return in_.companyName; }
  bool available() const;
  QString unavailableText() const;
  QString nowLabel() const;
  QString beforeLabel() const;
  KeyedListModelBase* levels() const { return levels_; }
  const std::vector<ProfitMarginRow>& levelRows() const { return levels_->rows(); }
  ProfitMarginHero hero() const { return hero_; }
  bool showTable() const { return available() && all() && selected_.isEmpty(); }
  bool levelSelected() const { return !selected_.isEmpty(); }
  QString selectedLevel() const { return selected_; }
  KeyedListModelBase* details() const { return details_; }
  const std::vector<ProfitMarginPeriod>& detailRows() const { return details_->rows(); }
  QString taxNote() const { return taxNote_; }
  QStringList notes() const { return notes_; }
  // The listing asks for all levels.
  bool all() const;
  // The head shown: the selected one, else net profit for all levels, else the listing's field.
  QString shownHead() const;

 Q_SIGNALS:
  void answerChanged();
  // After the next frame the list goes to this offset (held inside its extent by the view).
  void jumpRequested(double offset);

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override;
  void statusSettled() override { emit frameChanged(); }

 private:
  void build();
  const Json* shownLevel() const;
  bool tax() const;

  QString listingId_;
  Json defaults_ = Json::object();
  QString selected_;
  double offset_ = 0;
  ProfitMarginHero hero_;
  KeyedListModel<ProfitMarginPeriod>* details_;
  QString taxNote_;
  QStringList notes_;
  KeyedListModel<ProfitMarginRow>* levels_;
};
