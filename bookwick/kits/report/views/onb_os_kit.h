#pragma once
// The outstanding deck's small views' decisions for QML: band colours, the age bars' rows, a tap on a
// band and the readout of the selected one (the rules are in onb_outstanding.h).
#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class OnbOsKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  // OnbOsSide and OnbAgeClock by number.
  enum Side { Receivable, Payable };
  Q_ENUM(Side)
  enum Clock { PastDue, SinceBill };
  Q_ENUM(Clock)

  explicit OnbOsKit(QObject* parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE QColor bandColour(const QString& label, int side) const;
  // Bands as maps of label, amount and count; the selected index, -1 for none. Each row: label,
  // amountText, fill, colour, empty, selected, tail, spoken.
  Q_INVOKABLE QVariantList ageBars(const QVariantList& bands, int selected, int side) const;
  // The selection after a tap on `index`: -1 when it was the selected one.
  Q_INVOKABLE int tapped(int index, int selected) const;
  // hint (bool), label, amount, count.
  Q_INVOKABLE QVariantMap readout(const QVariantList& bands, int selected, int clock) const;
};
