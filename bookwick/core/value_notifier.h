#pragma once
// Observable values: a holder that notifies its listeners when its value changes to a different one.
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

// Text or none.
class TextNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant value READ variant NOTIFY changed)
 public:
  using QObject::QObject;
  const std::optional<QString>& value() const { return value_; }
  // The text, or an invalid QVariant for none (what QML sees).
  QVariant variant() const { return value_ ? QVariant(*value_) : QVariant(); }
  void set(std::optional<QString> value);

 Q_SIGNALS:
  void changed();

 private:
  std::optional<QString> value_;
};

// A yes or no that others follow (a flag such as "a sync runs").
class BoolNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool value READ value NOTIFY changed)
 public:
  using QObject::QObject;
  bool value() const { return value_; }
  void set(bool value);

 Q_SIGNALS:
  void changed();

 private:
  bool value_ = false;
};

// A whole number, for versions and revisions.
class CounterNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(qint64 value READ value NOTIFY changed)
 public:
  using QObject::QObject;
  qint64 value() const { return value_; }
  void set(qint64 value);
  void bump() { set(value_ + 1); }

 Q_SIGNALS:
  void changed();

 private:
  qint64 value_ = 0;
};
