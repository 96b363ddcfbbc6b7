/*
 * Holds the constant table of voucher kinds, looks a kind up by name and flattens one into a map
 * for QML. byName returns a pointer into the list that all() keeps, so the pointer stays valid for
 * the rest of the program and must not be deleted.
 */
#include "voucher_kind.h"

namespace {
// Five of the six arguments are plain strings, so a swapped pair compiles unnoticed. They are read
// as Latin-1, so a character beyond that set would come out garbled.
VoucherKind kind(const char* name, const char* title, const char* total, const char* icon, quint32 color,
                 const char* side) {
  return {QString::fromLatin1(name), QString::fromLatin1(title), QString::fromLatin1(total),
          QString::fromLatin1(icon), color, QString::fromLatin1(side)};
}
}  // namespace

const QList<VoucherKind>& VoucherKind::all() {
  static const QList<VoucherKind> kinds{
      // a payment card
      kind("Payment", "Payment Vouchers", "Total Payments", "M3 6h18v12H3z M3 10h18 M7 15h4", 0xFFDC2626, "D"),
      // a receipt
      kind("Receipt", "Receipt Vouchers", "Total Receipts",
           "M6 3h12v18l-2-1.5-2 1.5-2-1.5-2 1.5-2-1.5L6 21z M9 8h6 M9 12h6", 0xFF059669, "C"),
      // two opposed horizontal arrows
      kind("Contra", "Contra Vouchers", "Total Contra", "M4 8h15 M15 4l4 4-4 4 M20 16H5 M9 12l-4 4 4 4",
           0xFF2563EB, "ALL"),
      // a point-of-sale terminal
      kind("Sales", "Sales Vouchers", "Total Sales", "M6 3h12v18H6z M9 6h6v4H9z M9 14h1 M12 14h1 M15 14h0 M9 17h6",
           0xFF059669, "D"),
      // a shopping cart
      kind("Purchase", "Purchase Vouchers", "Total Purchases",
           "M3 4h2l2.4 10.5h10.1L20 7H6.3 M9 19.5a1 1 0 1 0 0 .1 M17 19.5a1 1 0 1 0 0 .1", 0xFFDC2626, "C"),
      // an open book
      kind("Journal", "Journal Vouchers", "Total Journal",
           "M12 6c-2-1.5-5-2-8-2v14c3 0 6 .5 8 2 2-1.5 5-2 8-2V4c-3 0-6 .5-8 2z M12 6v14", 0xFF2563EB, "ALL"),
      // a clipboard with an arrow pointing left
      kind("Debit Note", "Debit Notes", "Total Debit Notes",
           "M8 4h8v3H8z M6 5H5v16h14V5h-1 M16 13H9 M12 10l-3 3 3 3", 0xFF7C3AED, "D"),
      // a clipboard with an arrow pointing down
      kind("Credit Note", "Credit Notes", "Total Credit Notes",
           "M8 4h8v3H8z M6 5H5v16h14V5h-1 M12 10v7 M9 14l3 3 3-3", 0xFFB45309, "C"),
  };
  return kinds;
}

// Takes the voucher type in the singular, as in "Debit Note"; the title "Debit Notes" finds
// nothing and gives null, which the caller must check.
const VoucherKind* VoucherKind::byName(const QString& name) {
  for (const VoucherKind& k : all())
    if (k.name == name) return &k;
  return nullptr;
}

QVariantMap VoucherKind::toMap() const {
  // Eight hex digits padded with zeros keep the alpha in place: 0xFFDC2626 becomes "#FFDC2626",
  // and a colour with zero alpha would still get its leading "00".
  return {{QStringLiteral("name"), name},   {QStringLiteral("title"), title},
          {QStringLiteral("totalLabel"), totalLabel}, {QStringLiteral("icon"), icon},
          {QStringLiteral("color"), QStringLiteral("#%1").arg(color, 8, 16, QLatin1Char('0')).toUpper()},
          {QStringLiteral("side"), side}};
}
