#pragma once
// The assistant's translator, one per screen: texts are masked, gathered for 40 ms into one request per
// language, sent in pieces of at most 40 one after another, checked, and kept for the screen's life. And the
// decisions of the translated text view: which view a text gets, when a result is taken, when a
// translation is kept across a rebuild. Whatever goes wrong, the English text stays.
#include "ai_ask/ai_ask_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

namespace ai_ask {

class AiAskTranslator : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kWindow{40};
  static constexpr qsizetype kPieceSize = 40;

  explicit AiAskTranslator(AiAskTranslateSend send, QObject* parent = nullptr);
  ~AiAskTranslator() override;

  // The text in the language, or the text unchanged. Never fails.
  QCoro::Task<QString> translate(QString text, QString language, QStringList names);

 private:
  struct State;
  static QCoro::Task<std::optional<QString>> templateOf(std::shared_ptr<State> s, QString language, QString templ);
  static QCoro::Task<void> flush(std::shared_ptr<State> s, QString language);
  // Batches and sends keep the state alive while they run, even past the translator.
  std::shared_ptr<State> s_;
};

// What the texts below an answer's scope read: its language, its translator and the names never translated.
struct AiAskLanguageScopeValue {
  QString language;
  QPointer<AiAskTranslator> translator;
  QStringList names;
  // True when views depending on the scope must be rebuilt.
  bool updateShouldNotify(const AiAskLanguageScopeValue& old) const;
};

// Whether aiAskText gives the translated text view (else a plain text view).
bool aiAskUsesTranslatedView(const std::optional<AiAskLanguageScopeValue>& scope, const QString& text, bool fromModel);

// The state of one translated text view: the English text first, the translation once it arrives.
class AiAskTranslatedText : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)
 public:
  explicit AiAskTranslatedText(QObject* parent = nullptr);
  ~AiAskTranslatedText() override;

  // The view built (again) with these settings. Keeps its translation only when nothing changed.
  void update(const QString& text, const AiAskLanguageScopeValue& scope);
  // Shown or gone: a result arriving while the view is not shown is dropped.
  void setVisible(bool shown);
  QString shown() const { return translated_.value_or(text_); }
  bool translated() const { return translated_.has_value(); }

 Q_SIGNALS:
  void shownChanged();

 private:
  void ask();
  QCoro::Task<void> run(QPointer<AiAskTranslator> translator, QString text, QString language, QStringList names);

  QString text_;
  std::optional<AiAskLanguageScopeValue> scope_;
  std::optional<QString> translated_;
  QString notedText_;
  QString notedLanguage_;
  bool visible_ = false;
  bool asked_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ai_ask
