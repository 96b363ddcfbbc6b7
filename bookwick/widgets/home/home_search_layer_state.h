#pragma once
// The search layer's two stages: the words asked for, then the search view for them.
#include <QObject>
#include <QtQml/qqmlregistration.h>

class HomeSearchLayerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString submitted READ submitted NOTIFY changed)
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
 public:
  using QObject::QObject;
  // The words trimmed; blank words keep the first stage (false: the field takes the focus again).
  Q_INVOKABLE bool submit(const QString& text);
  QString submitted() const { return submitted_; }
  bool searching() const { return !submitted_.isEmpty(); }
 Q_SIGNALS:
  void changed();

 private:
  QString submitted_;
};
