#pragma once
// The fallback answer card: every text, key and layout choice of one server-model answer as plain blocks
// (maps with a type "t") that the view lays out in order, and the card's one state, the paging of more
// rows. A block inside the answer card says so ("c") and whether it opens ("ct") or closes ("cb") it.
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// What the card calls outside itself; its creator derives. By default it asks nothing and offers no more rows.
class LlmVevoru11OctCardServices {
 public:
  LlmVevoru11OctCardServices() = default;
  virtual ~LlmVevoru11OctCardServices() = default;
  LlmVevoru11OctCardServices(const LlmVevoru11OctCardServices&) = delete;
  LlmVevoru11OctCardServices& operator=(const LlmVevoru11OctCardServices&) = delete;

  // A question the card asks on.
  virtual void ask(const QString& question);
  // Whether the creator takes a merged answer (and hands it back through setAnswer); without one no more rows
  // are offered.
  virtual bool takesMore() const { return false; }
  virtual void takeMore(const LlmVevoru11OctAnswer& merged);
  // Whether the next page can be read; without a reader an offered "load more" reads nothing.
  virtual bool readsMore() const { return false; }
  virtual QCoro::Task<LlmVevoru11OctAnswer> loadMore(LlmVevoru11OctAnswer answer);
};

using LlmVevoru11OctCardServicesPtr = std::shared_ptr<LlmVevoru11OctCardServices>;

// The bar chart of an answer: the first 20 rows' labels and values and the value column's role.
struct LlmVevoru11OctBars {
  QStringList labels;
  std::vector<double> values;
  QString role;
};

struct LlmVevoru11OctBlockRow {
  QString key;
  QVariantMap block;
  bool operator==(const LlmVevoru11OctBlockRow&) const = default;
};

namespace llm_vevoru_card {

// The chart, or none when a row among the first 20 has no number of 0 or more for it.
std::optional<LlmVevoru11OctBars> tryBuildBars(const LlmVevoru11OctAnswer& answer);
// Whether the rows are listed or tabled (not a headline, a chart or nothing found).
bool showsRows(const LlmVevoru11OctAnswer& answer);
// The blocks of the answer; `footer` says whether a footer is given, `offerMore` whether it holds the
// "Load more rows" action, `problem` the text under it.
std::vector<LlmVevoru11OctBlockRow> blocks(const LlmVevoru11OctAnswer& answer, bool offerMore, bool loading,
                                           const std::optional<QString>& problem);

}  // namespace llm_vevoru_card

class LlmVevoru11OctAnswerCardState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* blocks READ blocksModel CONSTANT)  // roles: blockKey, block
  Q_PROPERTY(bool loading READ loading NOTIFY pagingChanged)
  Q_PROPERTY(QString problem READ problemText NOTIFY pagingChanged)
 public:
  explicit LlmVevoru11OctAnswerCardState(QObject* parent = nullptr);
  ~LlmVevoru11OctAnswerCardState() override;

  void setAnswer(LlmVevoru11OctAnswer answer);
  void setServices(LlmVevoru11OctCardServicesPtr services);
  const std::optional<LlmVevoru11OctAnswer>& answer() const { return answer_; }
  // The card left the screen: a page that arrives later changes nothing.
  Q_INVOKABLE void leave() { shown_ = false; }

  KeyedListModelBase* blocksModel() const { return blocks_; }
  const std::vector<LlmVevoru11OctBlockRow>& blocks() const { return blocks_->rows(); }
  bool loading() const { return loading_; }
  const std::optional<QString>& problem() const { return problem_; }
  QString problemText() const { return problem_.value_or(QString()); }
  bool offersMore() const;

  Q_INVOKABLE void ask(const QString& question);
  Q_INVOKABLE void loadMoreRows();
  // The page load itself; public so a test awaits it.
  QCoro::Task<void> more();

 Q_SIGNALS:
  void pagingChanged();

 private:
  void rebuild();
  std::optional<LlmVevoru11OctAnswer> answer_;
  LlmVevoru11OctCardServicesPtr services_ = std::make_shared<LlmVevoru11OctCardServices>();
  KeyedListModel<LlmVevoru11OctBlockRow>* blocks_;
  bool loading_ = false;
  bool shown_ = true;
  std::optional<QString> problem_;
};
