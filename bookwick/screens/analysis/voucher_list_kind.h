#pragma once
// The reports tab's record of a voucher list, as the list screen reads it. Apart from models/voucher_kind.h:
// the voucher view's enumeration of the same name is in the headers the screen includes.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

struct VoucherListKind {
  QString name;  // the Tally voucher type
  QString title;
  QString totalLabel;
  QString icon;
  quint32 color = 0;  // ARGB
  QString side;       // "D", "C" or "ALL"
};

// A kind's map (as the reports tab passes it) or one of the eight names; none for anything else.
std::optional<VoucherListKind> voucherListKind(const QVariant& given);
// The reports tab's map of the kind of that name (empty for another name).
QVariantMap voucherListKindMap(const QString& name);
