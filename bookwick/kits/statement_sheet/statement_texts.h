#pragma once
// The statement sheet's texts for the views (QML singleton StatementTexts): the tie sentence and the footnote.
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class StatementTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;

  Q_INVOKABLE static QString amount(double value);
  Q_INVOKABLE static QString tieSentence(const QString& tieSentence, const QStringList& issues);
  // `extra` absent (undefined, null) or a text.
  Q_INVOKABLE static QString footnoteText(const QVariant& extra);
};
