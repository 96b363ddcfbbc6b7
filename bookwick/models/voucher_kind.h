#pragma once
// The voucher list's kinds of voucher: one constant record each, naming the Tally voucher type to read,
// the side whose amounts are totalled, and what the list shows for it.
#include <QtGlobal>
#include <QList>
#include <QString>
#include <QVariantMap>

struct VoucherKind {
  QString name;        // the Tally voucher type
  QString title;
  QString totalLabel;
  QString icon;        // outline drawing: an SVG path on a 24 x 24 box
  quint32 color = 0;   // ARGB
  QString side;        // "D", "C" or "ALL"

  // The eight kinds, in the order the menus list them.
  static const QList<VoucherKind>& all();
  // The kind named exactly so; none for another name.
  static const VoucherKind* byName(const QString& name);
  // The fields by name, for a screen opened with the kind (the colour as "#AARRGGBB", as QML reads it).
  QVariantMap toMap() const;
  bool operator==(const VoucherKind&) const = default;
};
