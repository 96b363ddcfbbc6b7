#pragma once
// The question half of the review stage: the open question with its options (usual first, at most five of
// more than six until "Show N more"), the typed box and the master search while typing, and the page of
// optional questions answered together.
#include "kits/base/keyed_list_model.h"
#include "screens/mobile/voucher_prompt/prompt_timer.h"
#include "services/voucher_understanding/voucher_question.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class VoucherPromptScreenState;
class VoucherUnderstanding;

struct PromptOptionRow {
  QString key;  // "answer.<id>.<value>"
  QString questionId;
  QString value;
  QString label;
  QString sub;  // the detail line under the label
  bool usual = false;
  QString figure;
  bool picked = false;
  bool sending = false;
  bool first = false;  // the first option of its question
  bool operator==(const PromptOptionRow&) const = default;
};

struct PromptFoundRow {
  QString key;  // "found.<guid>"
  QString guid;
  QString name;
  QString detail;  // the grey line under a choice, or empty
  bool operator==(const PromptFoundRow&) const = default;
};

// One question of a page of optional questions.
struct PromptPageQuestionRow {
  QString key;  // "voucher.pageQuestion.<id>"
  QString id;
  QString text;
  QString detail;
  bool typed = false;  // the page's one typed question
  QString hint;
  bool operator==(const PromptPageQuestionRow&) const = default;
};

class PromptQuestion : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString questionId READ questionId NOTIFY changed)
  Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
  Q_PROPERTY(QString questionText READ questionText NOTIFY changed)
  Q_PROPERTY(QString detail READ detail NOTIFY changed)
  Q_PROPERTY(QString caption READ caption NOTIFY changed)
  Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
  Q_PROPERTY(bool takesTyped READ takesTyped NOTIFY typingChanged)
  Q_PROPERTY(bool searches READ searches NOTIFY typingChanged)
  Q_PROPERTY(QString typedHint READ typedHint NOTIFY typingChanged)
  Q_PROPERTY(bool numberKeyboard READ numberKeyboard NOTIFY typingChanged)
  Q_PROPERTY(bool notInListShown READ notInListShown NOTIFY typingChanged)
  Q_PROPERTY(QString notInListNote READ notInListNote NOTIFY typingChanged)
  Q_PROPERTY(QString foundLine READ foundLine NOTIFY typingChanged)
  Q_PROPERTY(bool anotherDate READ anotherDate NOTIFY typingChanged)
  Q_PROPERTY(QString freeText READ freeText WRITE setFreeText NOTIFY freeTextChanged)
  Q_PROPERTY(KeyedListModelBase* options READ options CONSTANT)
  Q_PROPERTY(KeyedListModelBase* found READ found CONSTANT)
  Q_PROPERTY(bool onPage READ onPage NOTIFY changed)
  Q_PROPERTY(QString pageKey READ pageKey NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* pageQuestions READ pageQuestions CONSTANT)

 public:
  explicit PromptQuestion(VoucherPromptScreenState* state);

  bool shown() const;
  QString questionId() const;
  QString eyebrow() const;
  QString questionText() const;
  QString detail() const;
  QString caption() const;
  QString moreText() const;
  bool takesTyped() const;
  bool searches() const;
  QString typedHint() const;
  bool numberKeyboard() const;
  bool notInListShown() const;
  QString notInListNote() const;
  QString foundLine() const;
  bool anotherDate() const;
  QString freeText() const;
  void setFreeText(const QString& text);
  KeyedListModelBase* options() const;
  KeyedListModelBase* found() const;
  bool onPage() const;
  QString pageKey() const;
  KeyedListModelBase* pageQuestions() const;

  // Whether a question may stand on a page of optional questions.
  static bool pageable(const VoucherQuestion& q);
  // The questions of the page to show for a reading, or none when no page applies.
  static std::vector<VoucherQuestion> batch(const VoucherUnderstanding& u);
  // The page's question that takes the typed box, or none.
  static std::optional<VoucherQuestion> pageTyped(const std::vector<VoucherQuestion>& page);
  // The (value, label) a page question answers with now, or none.
  std::optional<std::pair<QString, QString>> pageAnswer(const VoucherQuestion& q,
                                                        const std::vector<VoucherQuestion>& page) const;
  std::vector<VoucherQuestion> page() const;

  // The rows of the question as shown now (also what a test reads).
  std::vector<PromptOptionRow> optionRows() const;
  std::vector<PromptFoundRow> foundRows() const { return found_; }

  static bool takesTyped(const VoucherQuestion& q);
  static QString optionLabel(const VoucherQuestionOption& o);
  std::optional<VoucherQuestionOption> pickedOption(const VoucherQuestion& q) const;
  static bool typedMatches(const VoucherQuestion& q, const VoucherQuestionOption& o, const QString& typed);
  static QString searchHint(const VoucherQuestion& q);

  Q_INVOKABLE void tapOption(const QString& value);
  // An option of one question of the page (or of the one question).
  Q_INVOKABLE void tapOptionOf(const QString& questionId, const QString& value);
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void notInList();
  Q_INVOKABLE void tapFound(const QString& guid);
  Q_INVOKABLE void submitFree();
  Q_INVOKABLE void clearTyped();
  void continueTapped();
  void skipPage();
  void clearFound();
  // Runs the search now (the keyboard's search key, and tests).
  QCoro::Task<void> find(QString text);

 Q_SIGNALS:
  void changed();
  void typingChanged();
  void freeTextChanged();

 private:
  friend class VoucherPromptScreenState;
  void rebuild();
  void findSoon(const QString& text);
  std::optional<VoucherQuestion> current() const;
  std::vector<PromptOptionRow> rowsFor(const VoucherQuestion& q, bool onPage) const;

  VoucherPromptScreenState* state_;
  KeyedListModel<PromptOptionRow>* options_;
  KeyedListModel<PromptFoundRow>* foundModel_;
  KeyedListModel<PromptPageQuestionRow>* pageModel_;
  std::vector<PromptFoundRow> found_;
  std::optional<QString> foundFor_;
  bool finding_ = false;
  bool findFailed_ = false;
  PromptTimer findTimer_;
};
