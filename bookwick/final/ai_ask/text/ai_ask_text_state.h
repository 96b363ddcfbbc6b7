#pragma once
// The language scope an answer's texts are wrapped in, and the state behind each assistant text: which view
// it gets (translated or plain) and what it shows. The texts find their scope among their ancestors and
// follow it when it changes.
#include "ai_ask/ai_ask_translate.h"

#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace ai_ask {

class AiAskLanguageScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY scopeChanged)
  // The screen's one AiAskTranslator, given by the screen that owns it.
  Q_PROPERTY(QObject* translator READ translatorObject WRITE setTranslatorObject NOTIFY scopeChanged)
  Q_PROPERTY(QStringList names READ names WRITE setNames NOTIFY scopeChanged)
 public:
  explicit AiAskLanguageScope(QQuickItem* parent = nullptr);
  ~AiAskLanguageScope() override;

  QString language() const { return value_.language; }
  AiAskTranslator* translator() const { return value_.translator; }
  QStringList names() const { return value_.names; }
  void setLanguage(const QString& language);
  void setTranslator(AiAskTranslator* translator);
  QObject* translatorObject() const { return value_.translator; }
  void setTranslatorObject(QObject* translator) { setTranslator(qobject_cast<AiAskTranslator*>(translator)); }
  void setNames(const QStringList& names);
  const AiAskLanguageScopeValue& value() const { return value_; }

  // The nearest scope among the item's ancestors (the item itself included), or none.
  static AiAskLanguageScope* maybeOf(QQuickItem* item);

 Q_SIGNALS:
  // Only when updateShouldNotify says the texts below must be built again.
  void scopeChanged();

 private:
  void change(AiAskLanguageScopeValue next);
  AiAskLanguageScopeValue value_;
};

class AiAskTextState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool fromModel READ fromModel WRITE setFromModel NOTIFY textChanged)
  Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(bool translatedView READ translatedView NOTIFY shownChanged)
  // The family that holds the scope's script ("" for the house font): the house font has no Indian scripts.
  // Chosen from the language before any translation arrives, so a text is never shaped in the wrong font.
  Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY fontFamilyChanged)
 public:
  explicit AiAskTextState(QObject* parent = nullptr);
  ~AiAskTextState() override;

  QQuickItem* target() const { return target_; }
  void setTarget(QQuickItem* item);
  QString text() const { return text_; }
  void setText(const QString& text);
  bool fromModel() const { return fromModel_; }
  void setFromModel(bool fromModel);
  QString shown() const;
  bool translatedView() const { return translatedView_; }
  QString fontFamily() const { return fontFamily_; }

 Q_SIGNALS:
  void targetChanged();
  void textChanged();
  void shownChanged();
  void fontFamilyChanged();

 private:
  void findScope();
  void rebuild();

  QPointer<QQuickItem> target_;
  QList<QMetaObject::Connection> parentWatch_;
  QPointer<AiAskLanguageScope> scope_;
  QMetaObject::Connection scopeWatch_;
  QString text_;
  bool fromModel_ = false;
  bool translatedView_ = false;
  QString fontFamily_;
  AiAskTranslatedText translated_;
};

}  // namespace ai_ask
