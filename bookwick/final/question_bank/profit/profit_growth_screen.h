#pragma once
// How profit grew: profit of the main period beside an earlier one, the direction and size of the change, a
// headline on sales and profit, the booked changes line by line, the reconciliation and the doors to the detail
// pages. One read of "getFinalProfitGrowth"; the server picks the earlier period first and its choice is sent
// with every later read; a period running past the books is asked once more ending on their last day.
#include "final/question_bank/profit/profit_inputs.h"
#include "final/question_bank/profit/profit_periods_state.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/qb_bar_action.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// One booked-changes line (also the bridge, the hero and the reclassified lines of the detail pages).
struct GrowthStatementRow {
  QString key;        // "profit-growth-row-<key>"
  QString lineKey;    // the line's own key, the drill it opens
  QString glyph;      // "▲", "▼" or "—"
  int family = 0;     // OnbKit::Family of the mark
  QString direction;  // the accessible name of the mark
  QString title, amounts, shares, effect;
  bool subtotal = false;
  bool opens = false;
  bool operator==(const GrowthStatementRow&) const = default;
};

struct GrowthReconciliationRow {
  QString key;  // "profit-growth-reconciliation-<i>"
  QString label, amount;
  bool subtotal = false;
  bool operator==(const GrowthReconciliationRow&) const = default;
};

// The hero card's texts: heading, hero, earlier, the direction mark and its family, effect, percent, headline,
// gross, salesName, salesFigure, margin.
struct ProfitGrowthHero {
  Q_GADGET
  QML_VALUE_TYPE(profitGrowthHero)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString hero MEMBER hero)
  Q_PROPERTY(QString earlier MEMBER earlier)
  Q_PROPERTY(QString mark MEMBER mark)
  Q_PROPERTY(int markFamily MEMBER markFamily)
  Q_PROPERTY(QString direction MEMBER direction)
  Q_PROPERTY(QString effect MEMBER effect)
  Q_PROPERTY(QString percent MEMBER percent)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString gross MEMBER gross)
  Q_PROPERTY(QString salesName MEMBER salesName)
  Q_PROPERTY(QString salesFigure MEMBER salesFigure)
  Q_PROPERTY(QString margin MEMBER margin)
 public:
  QString heading;
  QString hero;
  QString earlier;
  QString mark;
  int markFamily = 0;
  QString direction;
  QString effect;
  QString percent;
  QString headline;
  QString gross;
  QString salesName;
  QString salesFigure;
  QString margin;
  bool operator==(const ProfitGrowthHero&) const = default;
};

namespace profit_growth {
// The direction mark of a service direction: glyph and family.
std::pair<QString, int> mark(const QString& direction);
// A statement row of the reply as shown; `opens` when a tap opens its detail.
GrowthStatementRow statementRow(const Json& row, bool opens, const QString& keyPrefix = QStringLiteral("profit-growth-row-"));
ProfitGrowthHero hero(const Json& reply);
// The keyed list of statement rows, as the page and a line's detail both draw them.
KeyedListModel<GrowthStatementRow>* statementModel(QObject* parent);
}  // namespace profit_growth

class ProfitGrowthScreenState : public ProfitPeriodsState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString wording READ wording NOTIFY frameChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY frameChanged)
  Q_PROPERTY(bool infoEnabled READ infoEnabled NOTIFY frameChanged)
  Q_PROPERTY(bool available READ available NOTIFY frameChanged)
  Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY frameChanged)
  Q_PROPERTY(ProfitGrowthHero hero READ hero NOTIFY answerChanged)
  Q_PROPERTY(QStringList notes READ notes NOTIFY answerChanged)
  Q_PROPERTY(QString taxNote READ taxNote NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(KeyedListModelBase* reconciliation READ reconciliation CONSTANT)
  Q_PROPERTY(KeyedListModelBase* barActions READ barActions CONSTANT)

 public:
  explicit ProfitGrowthScreenState(QObject* parent = nullptr);

  using ProfitPeriodsState::open;
  void open(profit_inputs::Inputs inputs) override;
  // The detail page of a key: "info", "bridge", "periods" or a line's key.
  Q_INVOKABLE void openDetail(const QString& key);

  QString wording() const { return in_.wording; }
  QString companyName() const { return in_.companyName; }
  bool infoEnabled() const { return reply_.has_value() && status() == Status::Loaded; }
  bool available() const;
  QString unavailableText() const;
  ProfitGrowthHero hero() const { return hero_; }
  QStringList notes() const { return notes_; }
  QString taxNote() const { return taxNote_; }
  KeyedListModelBase* rows() const { return rows_; }
  KeyedListModelBase* reconciliation() const { return reconciliation_; }
  KeyedListModelBase* barActions() const { return barActions_; }
  const std::vector<GrowthStatementRow>& statementRows() const { return rows_->rows(); }
  const std::vector<GrowthReconciliationRow>& reconciliationRows() const { return reconciliation_->rows(); }

  const std::optional<Json>& reply() const { return reply_; }

 Q_SIGNALS:
  void answerChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception&) override { return QStringLiteral("The answer is not available right now."); }
  void statusSettled() override;

 private:
  void build();

  ProfitGrowthHero hero_;
  QStringList notes_;
  QString taxNote_;
  KeyedListModel<GrowthStatementRow>* rows_;
  KeyedListModel<GrowthReconciliationRow>* reconciliation_;
  KeyedListModel<QbBarAction>* barActions_;
};
