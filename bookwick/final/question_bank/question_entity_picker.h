#pragma once
// The full-page chooser of one thing in the company's books (a ledger, group, stock group, godown, item or
// sales voucher) that a question is about. Listable kinds show the whole list of that kind and rank typed
// text against it on the device; every kind also runs the server's home search, restricted to the kind, 300 ms
// after the last keystroke. Restricting flags keep only rows of one role. The page closes with the tapped row,
// or with nothing when the user goes back.
#include "entity_search/entity_search_candidate.h"
#include "entity_search/entity_search_text_preparation.h"
#include "final_records/final_home_search.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/qb/question_entity_pick.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class FinalQuestionApi;
class QTimer;

namespace question_entity_picker {
inline constexpr int kDebounceMs = 300;
bool listable(const QString& kind);
QString title(const QString& kind, const QuestionEntityPickerFlags& flags);
// Whether a row has the role every flag that is on asks for.
bool fits(const FinalHomeSearchRow& row, const QString& kind, const QuestionEntityPickerFlags& flags);
// The navigator's properties that open the picker on these inputs.
QVariantMap properties(const QuestionEntityPickerInputs& inputs);
}  // namespace question_entity_picker

// Pushes the picker and waits for it: the tapped row, or nothing when the user went back.
QCoro::Task<std::optional<FinalHomeSearchRow>> openQuestionEntityPicker(QuestionEntityPickerInputs inputs);

// The pending server search: a single-shot timer a test can fire by hand.
class PickerDebounce {
 public:
  virtual ~PickerDebounce() = default;
  virtual void start(int ms, std::function<void()> fire) = 0;
  virtual void cancel() = 0;
};

struct EntityPickerRow {
  QString key;  // kind and entity id
  QString title;
  QString subtitle;
  bool operator==(const EntityPickerRow&) const = default;
};

class QuestionEntityPickerState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString notice READ notice NOTIFY changed)
  Q_PROPERTY(bool dividedRows READ dividedRows NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(bool progress READ progress NOTIFY changed)
  Q_PROPERTY(QString textHint READ textHint NOTIFY changed)
  Q_PROPERTY(QString periodHint READ periodHint NOTIFY changed)
  Q_PROPERTY(bool searchRetry READ searchRetry NOTIFY changed)
  Q_PROPERTY(bool listRetry READ listRetry NOTIFY changed)
  // The two retry buttons' labels.
  Q_PROPERTY(QString searchRetryLabel READ searchRetryLabel CONSTANT)
  Q_PROPERTY(QString listRetryLabel READ listRetryLabel CONSTANT)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY changed)
  Q_PROPERTY(bool tappable READ tappable NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit QuestionEntityPickerState(QObject* parent = nullptr);
  ~QuestionEntityPickerState() override;

  // Tests give a timer they fire themselves; the page's own is a QTimer.
  void setDebounce(std::unique_ptr<PickerDebounce> debounce);
  // Where a tapped row goes (the navigator's pop, unless a test gives its own).
  void setOnChosen(std::function<void(const FinalHomeSearchRow&)> chosen) { onChosen_ = std::move(chosen); }

  // From the page: its properties ("inputs"); starts the list and an initial search a turn later, if still open.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QuestionEntityPickerInputs inputs);
  Q_INVOKABLE void setText(const QString& text);
  Q_INVOKABLE void retrySearch();
  Q_INVOKABLE void retryList();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void choose(int index);
  // Going back: drops a late reply and the pending search.
  Q_INVOKABLE void close();

  QCoro::Task<void> loadList();
  QCoro::Task<void> load(bool more = false);

  QString title() const;
  QString companyName() const { return in_.scope.companyName; }
  QString notice() const { return in_.notice; }
  bool dividedRows() const { return in_.dividedRows; }
  QString text() const { return text_; }
  bool progress() const;
  QString textHint() const;
  QString periodHint() const;
  bool searchRetry() const;
  bool listRetry() const;
  QString searchRetryLabel() const { return QStringLiteral("Could not load. Try again."); }
  QString listRetryLabel() const { return QStringLiteral("Could not load the list. Try again."); }
  QString message() const;
  bool canLoadMore() const;
  bool tappable() const;
  KeyedListModelBase* rows() const { return rows_; }

  // What is shown, in order (for tests and the view's model).
  const std::vector<FinalHomeSearchRow>& shown() const { return shown_; }
  bool searching() const { return searching_; }
  bool typed() const { return !text_.trimmed().isEmpty(); }
  bool hasLocalMatches() const;
  // How many times the ranking ran (the cache keeps it to one per change of list or text).
  int rankings() const { return rankings_; }

 Q_SIGNALS:
  void changed();

 private:
  const std::vector<FinalHomeSearchRow>& localMatches() const;
  void refresh();
  bool isOpen() const { return isShown() && !closed_; }

  QuestionEntityPickerInputs in_;
  QString text_;
  std::vector<FinalHomeSearchRow> searchRows_;
  std::optional<FinalHomeSearchSections> reply_;
  std::unique_ptr<PickerDebounce> debounce_;
  quint64 request_ = 0;
  bool searching_ = false;
  bool searchFailed_ = false;
  std::optional<std::vector<FinalHomeSearchRow>> list_;
  bool listFailed_ = false;
  bool closed_ = false;
  // The ranking's cache: the list's candidates, the prepared texts, the text last ranked and its result.
  std::vector<entity_search::EntitySearchCandidate<int>> candidates_;
  std::unique_ptr<entity_search::EntitySearchTextPreparation> preparation_;
  mutable std::optional<QString> rankedText_;
  mutable std::vector<FinalHomeSearchRow> ranked_;
  mutable int rankings_ = 0;
  std::vector<FinalHomeSearchRow> shown_;
  std::function<void(const FinalHomeSearchRow&)> onChosen_;
  KeyedListModel<EntityPickerRow>* rows_;
};
