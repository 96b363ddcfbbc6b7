#pragma once
// The composed answer view's state: every text, key, colour, bar fraction and layout choice of one composed
// answer, as plain blocks (maps with a type "t") that the view lays out in order. It is rebuilt whenever
// the answer, the width, the text scale or the brightness changes; it keeps nothing else.
#include "ai_ask/compose/compose_answer.h"
#include "kits/base/keyed_list_model.h"
#include "kits/final_shared/final_compare_control.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

namespace compose {

// What the view calls outside itself. Each is optional; without onChangePeriod and onChangeComparison
// there is no period block, without onComparePair no strip of ready-made pairs, and without onOpenSource
// the open buttons do nothing.
struct ComposedAnswerServices {
  std::function<std::optional<QString>(const QString& id)> labelFor;
  std::function<void()> onChangePeriod;
  std::function<void()> onChangeComparison;
  std::function<void(const ComposeStepRun&)> onOpenSource;
  std::function<void(const FinalCompareChoice&)> onComparePair;
};

// One top-level block and the key the view keeps its delegate by (the block's "key", else its type).
struct ComposedBlockRow {
  QString key;
  QVariantMap block;
  bool operator==(const ComposedBlockRow&) const = default;
};

// The blocks of one answer at a width (the view's full width) and text scale.
QVariantList composeAnswerBlocks(const ComposedAnswer& answer, const ComposedAnswerServices& services,
                                 double width, double textScale, bool dark,
                                 std::vector<std::function<void()>>* actions = nullptr);

class ComposedAnswerViewState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* blocks READ blocksModel CONSTANT)  // roles: blockKey, block
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY layoutChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY layoutChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY layoutChanged)
  Q_PROPERTY(int builds READ builds NOTIFY blocksChanged)
 public:
  explicit ComposedAnswerViewState(QObject* parent = nullptr);

  void setAnswer(std::optional<ComposedAnswer> answer);
  void setServices(ComposedAnswerServices services);
  const std::optional<ComposedAnswer>& answer() const { return answer_; }

  KeyedListModelBase* blocksModel() const { return blocks_; }
  const std::vector<ComposedBlockRow>& blocks() const { return blocks_->rows(); }
  double width() const { return width_; }
  void setWidth(double w);
  double textScale() const { return textScale_; }
  void setTextScale(double s);
  bool dark() const { return dark_; }
  void setDark(bool d);
  int builds() const { return builds_; }

  // A tap on a block's action (its "act" entry).
  Q_INVOKABLE void trigger(int act);
  // A pair chosen on the compare-pair strip, as the strip hands it ({main, relation, compare}).
  Q_INVOKABLE void comparePair(const QVariantMap& choice);

 Q_SIGNALS:
  void blocksChanged();
  void layoutChanged();

 private:
  void rebuild();
  std::optional<ComposedAnswer> answer_;
  ComposedAnswerServices services_;
  std::vector<std::function<void()>> actions_;
  KeyedListModel<ComposedBlockRow>* blocks_;
  double width_ = 390;
  double textScale_ = 1;
  bool dark_ = false;
  int builds_ = 0;
};

}  // namespace compose
