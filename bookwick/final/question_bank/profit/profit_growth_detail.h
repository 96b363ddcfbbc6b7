#pragma once
// "Profit detail": one key of a growth-shaped reply. "periods" both periods line by line, "bridge" the change
// explained head by head, "info" the explanations and period notes, any other key that line's drill: a worked
// table whose lines open their own drills, or the ledgers in groups with the reclassified entries, each ledger
// opening its parties. The page is handed the reply it shows; opened without one (a comparison's driver, a
// walk through every screen) it reads the growth answer of its inputs once.
#include "final/question_bank/profit/profit_growth_screen.h"
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

struct GrowthPeriodRow {
  QString key;  // "profit-growth-period-<key>"
  QString lineKey, label, previous, current;
  bool subtotal = false, opens = false;
  bool operator==(const GrowthPeriodRow&) const = default;
};

struct GrowthBridgeRow {
  GrowthStatementRow line;
  double fraction = 0;
  int barFamily = 0;
  bool operator==(const GrowthBridgeRow&) const = default;
};

struct GrowthLedgerGroup {
  QString key;  // "profit-growth-group-<i>"
  QString label, sub;
  bool open = true, showAll = false, canShowAll = false;
  // The shown ledger rows: key, guid, glyph, family, direction, label, amounts, change.
  QVariantList rows;
  bool operator==(const GrowthLedgerGroup&) const = default;
};

namespace profit_growth {
// "<from> – <to>" by OnbFmt::date.
QString dates(const QString& from, const QString& to);
enum class Body { None, Periods, Bridge, Info, Working, Ledgers };
// The body a key shows.
Body bodyKind(const Json& reply, const QString& key);
}  // namespace profit_growth

// The summary card: heading, change, amounts, booked, reconciliation ("" without cost); not shown without a summary.
struct GrowthDetailSummary {
  Q_GADGET
  QML_VALUE_TYPE(growthDetailSummary)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString heading MEMBER heading)
  Q_PROPERTY(QString change MEMBER change)
  Q_PROPERTY(QString amounts MEMBER amounts)
  Q_PROPERTY(QString booked MEMBER booked)
  Q_PROPERTY(QString reconciliation MEMBER reconciliation)
 public:
  bool shown = false;
  QString heading;
  QString change;
  QString amounts;
  QString booked;
  QString reconciliation;
  bool operator==(const GrowthDetailSummary&) const = default;
};

// The bridge's hero line, as a statement row shows it; not shown when the reply has none.
struct GrowthDetailHero {
  Q_GADGET
  QML_VALUE_TYPE(growthDetailHero)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString glyph MEMBER glyph)
  Q_PROPERTY(int family MEMBER family)
  Q_PROPERTY(QString direction MEMBER direction)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString amounts MEMBER amounts)
  Q_PROPERTY(QString effect MEMBER effect)
 public:
  bool shown = false;
  QString glyph;
  int family = 0;
  QString direction;
  QString title;
  QString amounts;
  QString effect;
  bool operator==(const GrowthDetailHero&) const = default;
};

// The ledgers card: totals, count, and whether no ledger moved.
struct GrowthDetailLedgers {
  Q_GADGET
  QML_VALUE_TYPE(growthDetailLedgers)
  Q_PROPERTY(QString totals MEMBER totals)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(bool empty MEMBER empty)
 public:
  QString totals;
  QString count;
  bool empty = false;
  bool operator==(const GrowthDetailLedgers&) const = default;
};

class ProfitGrowthDetailState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString heading READ heading NOTIFY pageChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY pageChanged)
  Q_PROPERTY(QString periods READ periods NOTIFY pageChanged)
  Q_PROPERTY(Body body READ body NOTIFY pageChanged)
  Q_PROPERTY(GrowthDetailSummary summary READ summary NOTIFY pageChanged)
  Q_PROPERTY(GrowthDetailHero heroRow READ heroRow NOTIFY pageChanged)
  Q_PROPERTY(QStringList infoTexts READ infoTexts NOTIFY pageChanged)
  Q_PROPERTY(QStringList mainNotes READ mainNotes NOTIFY pageChanged)
  Q_PROPERTY(QStringList earlierNotes READ earlierNotes NOTIFY pageChanged)
  Q_PROPERTY(QString explanation READ explanation NOTIFY pageChanged)
  Q_PROPERTY(QString stockNote READ stockNote NOTIFY pageChanged)
  Q_PROPERTY(GrowthDetailLedgers ledgers READ ledgers NOTIFY pageChanged)
  Q_PROPERTY(KeyedListModelBase* table READ table CONSTANT)
  Q_PROPERTY(KeyedListModelBase* bridge READ bridge CONSTANT)
  Q_PROPERTY(KeyedListModelBase* groups READ groups CONSTANT)
  Q_PROPERTY(KeyedListModelBase* adjustments READ adjustments CONSTANT)

 public:
  // What the page's body shows.
  enum class Body { None, Periods, Bridge, Info, Working, Ledgers };
  Q_ENUM(Body)

  explicit ProfitGrowthDetailState(QObject* parent = nullptr);
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }
  // The opener's inputs, `head` (the key), `reply` (a shared Json) and `callName`.
  Q_INVOKABLE void open(const QVariantMap& properties);
  // A worked table's line: its own page when it can open.
  Q_INVOKABLE void openLine(const QString& lineKey);
  Q_INVOKABLE void toggleGroup(int index);
  Q_INVOKABLE void showAll(int index);
  Q_INVOKABLE void openLedger(const QString& ledgerGuid);
  Q_INVOKABLE void openAdjustment(int index);

  QString heading() const { return heading_; }
  QString companyName() const { return in_.companyName; }
  QString periods() const { return periods_; }
  Body body() const { return body_; }
  GrowthDetailSummary summary() const { return summary_; }
  GrowthDetailHero heroRow() const { return heroRow_; }
  QStringList infoTexts() const { return infoTexts_; }
  QStringList mainNotes() const { return mainNotes_; }
  QStringList earlierNotes() const { return earlierNotes_; }
  QString explanation() const { return explanation_; }
  QString stockNote() const { return stockNote_; }
  GrowthDetailLedgers ledgers() const { return ledgers_; }
  KeyedListModelBase* table() const { return table_; }
  KeyedListModelBase* bridge() const { return bridge_; }
  KeyedListModelBase* groups() const { return groups_; }
  KeyedListModelBase* adjustments() const { return adjustments_; }
  const std::vector<GrowthPeriodRow>& tableRows() const { return table_->rows(); }
  const std::vector<GrowthBridgeRow>& bridgeRows() const { return bridge_->rows(); }
  const std::vector<GrowthLedgerGroup>& groupRows() const { return groups_->rows(); }
  const std::vector<GrowthStatementRow>& adjustmentRows() const { return adjustments_->rows(); }

 Q_SIGNALS:
  void pageChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& read) override;
  QString failureText(const std::exception&) override { return QStringLiteral("This detail could not be shown. Please try again."); }
  bool canFetch() const override { return opened_; }

 private:
  void build();
  GrowthLedgerGroup group(size_t index, bool open, bool showAll) const;
  void openParties(const Json& row, bool adjustment);
  const Json& drill() const;

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_inputs::Inputs in_;
  QString key_, callName_;
  std::shared_ptr<const Json> handed_;
  Json reply_;
  bool opened_ = false;
  QString heading_, periods_, explanation_, stockNote_;
  Body body_ = Body::None;
  GrowthDetailSummary summary_;
  GrowthDetailHero heroRow_;
  GrowthDetailLedgers ledgers_;
  QStringList infoTexts_, mainNotes_, earlierNotes_;
  KeyedListModel<GrowthPeriodRow>* table_;
  KeyedListModel<GrowthBridgeRow>* bridge_;
  KeyedListModel<GrowthLedgerGroup>* groups_;
  KeyedListModel<GrowthStatementRow>* adjustments_;
};
