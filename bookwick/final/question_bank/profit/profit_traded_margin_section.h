#pragma once
// "Traded margin" at the top of the profit dashboard's Overview: the period's traded margin for every item and
// customer or for one picked by typing, its estimated and uncosted lines, sales against goods cost on one scale,
// and the door to the bill-wise working. Typing only filters the choices; a pick, "All", a new period or a new
// reload token reads. Reads go through the traded-margin questions' client; a late outcome is dropped.
#include "final/question_bank/profit/profit_inputs.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

struct ProfitMarginChoice {
  QString key;   // "<kind>:<guid>"
  QString kind;  // "Item" or "Customer"
  QString guid, name;
  bool operator==(const ProfitMarginChoice&) const = default;
};
// A figure of the card: an amount row or a bar.
struct ProfitMarginFigure {
  QString key, label, amount, exact;
  int tone = 0;  // 0 none, 1 income (green), 2 expense (red)
  double fraction = -1;  // a bar's length; below 0: no bar
  int shade = 0;  // a bar's income shade: 0 base, 1 middle, 2 light
  bool operator==(const ProfitMarginFigure&) const = default;
};
// A sale line whose cost is estimated, as the cost-exceptions panel lists it.
struct ProfitMarginException {
  QString key, title, bill, party, lines, purchases;
  int index = 0;
  bool operator==(const ProfitMarginException&) const = default;
};

namespace traded_margin_card {
// Items then customers of a total's reply, each with its GUID; entries without one give no choice.
std::vector<ProfitMarginChoice> choicesOf(const Json& total);
// The choices whose name holds the trimmed text, case aside, in order, at most 8; none for blank text.
std::vector<ProfitMarginChoice> matchesOf(const std::vector<ProfitMarginChoice>& choices, const QString& text);
// The question, customer and item of a read for the selection.
struct Ask {
  QString questionId;
  std::optional<QString> customerGuid, itemGuid;
};
Ask askFor(const std::optional<ProfitMarginChoice>& selection);
// The bills page's customer, item and voucher for the selection and an optional bill.
QVariantMap billsArguments(const std::optional<ProfitMarginChoice>& selection, const Json* bill);
// A count of lines: a whole number, or 0 for none, text or a fraction.
int lineCount(const Json& value);
}  // namespace traded_margin_card

// The margin card's lines ("" for one that does not show): the margin, the state, the estimate and uncosted
// notes, the exceptions' subtitle and the estimate's caveat.
struct ProfitTradedMarginLines {
  Q_GADGET
  QML_VALUE_TYPE(profitTradedMarginLines)
  Q_PROPERTY(QString marginLine MEMBER marginLine)
  Q_PROPERTY(QString stateLine MEMBER stateLine)
  Q_PROPERTY(QString estimateLine MEMBER estimateLine)
  Q_PROPERTY(QString uncostedLine MEMBER uncostedLine)
  Q_PROPERTY(QString exceptionsSubtitle MEMBER exceptionsSubtitle)
  Q_PROPERTY(QString caveat MEMBER caveat)
 public:
  QString marginLine;
  QString stateLine;
  QString estimateLine;
  QString uncostedLine;
  QString exceptionsSubtitle;
  QString caveat;
  bool operator==(const ProfitTradedMarginLines&) const = default;
};

class ProfitTradedMarginState : public QObject {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Phase { Loading, Failed, Ready };
  Q_ENUM(Phase)

 private:
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
  Q_PROPERTY(KeyedListModelBase* matches READ matches CONSTANT)
  Q_PROPERTY(bool noMatch READ noMatch NOTIFY searchChanged)
  Q_PROPERTY(QString scopeLine READ scopeLine NOTIFY searchChanged)
  Q_PROPERTY(Phase phase READ phase NOTIFY answerChanged)
  Q_PROPERTY(KeyedListModelBase* figures READ figures CONSTANT)
  Q_PROPERTY(KeyedListModelBase* bars READ bars CONSTANT)
  Q_PROPERTY(KeyedListModelBase* exceptions READ exceptions CONSTANT)
  Q_PROPERTY(ProfitTradedMarginLines lines READ lines NOTIFY answerChanged)

 public:
  explicit ProfitTradedMarginState(QObject* parent = nullptr);
  ~ProfitTradedMarginState() override;
  void setServices(ProfitServicesPtr services) { services_ = std::move(services); }

  // The page's inputs, each time it builds the card: a new company drops the pick; any change rereads.
  Q_INVOKABLE void setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd, const QString& toYmd,
                             const QVariant& call, int reloadToken);
  void setInputs(profit_inputs::Inputs in, int reloadToken);
  void setSearchText(const QString& text);
  Q_INVOKABLE void select(int matchIndex);
  Q_INVOKABLE void selectAll();
  Q_INVOKABLE void reload() { load(true); }
  Q_INVOKABLE void openBills(int exceptionIndex = -1);

  QString searchText() const { return search_; }
  KeyedListModelBase* matches() const { return matches_; }
  const std::vector<ProfitMarginChoice>& matchList() const { return matches_->rows(); }
  const std::vector<ProfitMarginChoice>& choices() const { return choices_; }
  const std::optional<ProfitMarginChoice>& selection() const { return selection_; }
  bool noMatch() const;
  QString scopeLine() const;
  Phase phase() const { return phase_; }
  KeyedListModelBase* figures() const { return figures_; }
  const std::vector<ProfitMarginFigure>& figureList() const { return figures_->rows(); }
  KeyedListModelBase* bars() const { return bars_; }
  const std::vector<ProfitMarginFigure>& barList() const { return bars_->rows(); }
  KeyedListModelBase* exceptions() const { return exceptions_; }
  const std::vector<ProfitMarginException>& exceptionList() const { return exceptions_->rows(); }
  ProfitTradedMarginLines lines() const { return lines_; }

 Q_SIGNALS:
  void searchChanged();
  void answerChanged();

 private:
  QCoro::Task<void> loadTask(bool refreshChoices);
  void load(bool refreshChoices);
  void refreshMatches();
  void build();

  ProfitServicesPtr services_ = std::make_shared<ProfitServices>();
  profit_inputs::Inputs in_;
  std::optional<int> token_;
  QString search_;
  std::optional<ProfitMarginChoice> selection_;
  std::vector<ProfitMarginChoice> choices_;
  std::optional<Json> reply_;
  Phase phase_ = Phase::Loading;
  int counter_ = 0;
  ProfitTradedMarginLines lines_;
  KeyedListModel<ProfitMarginChoice>* matches_;
  KeyedListModel<ProfitMarginFigure>* figures_;
  KeyedListModel<ProfitMarginFigure>* bars_;
  KeyedListModel<ProfitMarginException>* exceptions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
