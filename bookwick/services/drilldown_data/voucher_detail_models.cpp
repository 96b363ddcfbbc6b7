/*
 * Supplies the fixed texts and lists of the voucher records: labels and printed names, the accent,
 * the actions and the quantity text. Both kind texts come from one table indexed by the
 * enumeration value, behind a range check. A kind, tone or action outside its enumeration still
 * gets a text. The functions keep no state and depend on their arguments alone.
 */
#include "services/drilldown_data/voucher_detail_models.h"

namespace {

struct KindText {
  const char16_t* label;
  const char16_t* name;
};

// The rows stand in the order of VoucherKind, since the value itself is the index: contra is 7 and
// picks the eighth row. A kind inserted in the enumeration needs its row at the same place and a
// higher kVoucherKindCount, or the kinds after it take a neighbour's text.
constexpr KindText kKinds[kVoucherKindCount] = {
    {u"Sales Invoice", u"salesInvoice"},   {u"Purchase Invoice", u"purchaseInvoice"},
    {u"Debit Note", u"debitNote"},         {u"Credit Note", u"creditNote"},
    {u"Stock Journal", u"stockJournal"},   {u"Receipt", u"receipt"},
    {u"Payment", u"payment"},              {u"Contra", u"contra"},
    {u"Sales Order", u"salesOrder"},       {u"Purchase Order", u"purchaseOrder"},
    {u"Delivery Note", u"deliveryNote"},   {u"Receipt Note", u"receiptNote"},
    {u"Journal", u"journal"},
};

bool inRange(VoucherKind kind) {
  const int i = static_cast<int>(kind);
  return i >= 0 && i < kVoucherKindCount;
}

}  // namespace

QString voucherKindLabel(VoucherKind kind) {
  if (!inRange(kind)) return QStringLiteral("Voucher");
  return QString::fromUtf16(kKinds[static_cast<int>(kind)].label);
}

QString voucherKindName(VoucherKind kind) {
  if (!inRange(kind)) return QStringLiteral("VoucherKind.%1").arg(static_cast<int>(kind));
  return QStringLiteral("VoucherKind.") + QString::fromUtf16(kKinds[static_cast<int>(kind)].name);
}

bool isMoneyMovementKind(VoucherKind kind) {
  return kind == VoucherKind::receipt || kind == VoucherKind::payment || kind == VoucherKind::contra;
}

bool isGstDocumentKind(VoucherKind kind) {
  return kind == VoucherKind::salesInvoice || kind == VoucherKind::purchaseInvoice || kind == VoucherKind::debitNote ||
         kind == VoucherKind::creditNote;
}

QString voucherToneName(VoucherTone tone) {
  switch (tone) {
    case VoucherTone::neutral: return QStringLiteral("VoucherTone.neutral");
    case VoucherTone::positive: return QStringLiteral("VoucherTone.positive");
    case VoucherTone::progress: return QStringLiteral("VoucherTone.progress");
    case VoucherTone::danger: return QStringLiteral("VoucherTone.danger");
  }
  // Reached by a value outside the enumeration, which prints as its number: 7 gives
  // "VoucherTone.7". Without a default case a compiler can warn about a tone left out.
  return QStringLiteral("VoucherTone.%1").arg(static_cast<int>(tone));
}

QString voucherActionKindName(VoucherActionKind kind) {
  switch (kind) {
    case VoucherActionKind::share: return QStringLiteral("VoucherActionKind.share");
    case VoucherActionKind::save: return QStringLiteral("VoucherActionKind.save");
    case VoucherActionKind::print: return QStringLiteral("VoucherActionKind.print");
  }
  return QStringLiteral("VoucherActionKind.%1").arg(static_cast<int>(kind));
}

VoucherAccent accentFor(VoucherKind) { return VoucherAccent{0xFF3F4C5Cu, 0xFFF3F5F7u, 0xFFE0E5EAu}; }

QList<VoucherAction> voucherActions() {
  return {VoucherAction{QStringLiteral("Share"), QStringLiteral("share"), VoucherActionKind::share},
          VoucherAction{QStringLiteral("Save PDF"), QStringLiteral("download"), VoucherActionKind::save},
          VoucherAction{QStringLiteral("Print"), QStringLiteral("print"), VoucherActionKind::print}};
}

QString voucherQtyWithUnit(const std::optional<QString>& qty, const std::optional<QString>& unit) {
  const QString q = qty.value_or(QString()).trimmed();
  const QString u = unit.value_or(QString()).trimmed();
  // A missing and a blank quantity count the same and leave the unit alone; with both missing the
  // result is empty.
  if (q.isEmpty()) return u;
  if (u.isEmpty()) return q;
  // Case is ignored: "10 NOS" with "Nos" stays as it is, while "10" with "Nos" becomes "10 Nos".
  if (q.toLower().endsWith(u.toLower())) return q;
  return q + QLatin1Char(' ') + u;
}
