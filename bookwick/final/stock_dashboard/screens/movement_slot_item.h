#pragma once
// One month's slot of the received-and-issued bars as a screen reader meets it: a button spoken as the month
// and its two quantities whose press opens all the month's movements, with two further actions, "Received
// movements" and "Issued movements", that open only one side. Touch keeps its own tap halves in QML.
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class StockMovementSlot : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spoken READ spoken WRITE setSpoken NOTIFY spokenChanged)

 public:
  explicit StockMovementSlot(QQuickItem* parent = nullptr);
  QString spoken() const { return spoken_; }
  void setSpoken(const QString& spoken);
  // The accessibility actions of a slot, the default press first.
  static QStringList actionNames();
  // What an action opens: "closing", "inward" or "outward"; empty for an action the slot lacks.
  static QString seriesFor(const QString& action);
  inline static const QString kReceived = QStringLiteral("Received movements");
  inline static const QString kIssued = QStringLiteral("Issued movements");

 Q_SIGNALS:
  void spokenChanged();
  // The month opened with one series key.
  void opened(const QString& series);

 private:
  QString spoken_;
};
