/*
 * Holds one voucher's detail and turns it into the texts, actions and lists that a phone sheet
 * binds to. New detail enters through setDetail, whose `changed` signal refreshes the bound
 * properties and makes the constructor's slot rebuild both list models. Taps go the other way: an
 * action index or ledger name is passed to the callback set for it, and dropped while none is set.
 * The static money and date helpers keep no voucher state and work only on what they are given.
 */
#include "widgets/universal_drilldown/voucher/voucher_sheet_mobile.h"

#include <QRegularExpression>
#include <QVariantMap>
#include <cmath>

using namespace Qt::StringLiterals;

VoucherSheetMobileState::VoucherSheetMobileState(QObject* parent)
    : QObject(parent),
      sharePills_(new KeyedListModel<VoucherSharePill>(
          {{"label", &VoucherSharePill::label}, {"action", &VoucherSharePill::index}},
          [](const VoucherSharePill& p) { return p.label; }, this)),
      cards_(new KeyedListModel<VoucherSheetCard>(cardRoles(), [](const VoucherSheetCard& c) { return c.key; }, this)) {
  // Every change of the detail or of a card's controls tells `changed`; the lists follow it.
  const auto follow = [this] {
    // Held in a local because sharePills() builds a new list on each call; begin and end must come
    // from the same one.
    const QList<VoucherSharePill> pills = sharePills();
    sharePills_->setRows({pills.begin(), pills.end()});
    const QList<VoucherSheetCard> shown = cards();
    cards_->setRows({shown.begin(), shown.end()});
  };
  connect(this, &VoucherSheetMobileState::changed, this, follow);
  // Nothing has emitted `changed` yet, so the lists are filled once by hand from the default
  // detail.
  follow();
}

// Both fields are stored before the signal, so no listener sees one voucher's detail with
// another's audit trail.
void VoucherSheetMobileState::setDetail(VoucherDetail detail, QString auditTrail) {
  detail_ = std::move(detail);
  auditTrail_ = std::move(auditTrail);
  Q_EMIT changed();
}

QString VoucherSheetMobileState::kindWord(VoucherKind kind) {
  switch (kind) {
    case VoucherKind::salesInvoice: return u"Sales bill"_s;
    case VoucherKind::purchaseInvoice: return u"Purchase bill"_s;
    case VoucherKind::debitNote: return u"Debit note"_s;
    case VoucherKind::creditNote: return u"Credit note"_s;
    case VoucherKind::stockJournal: return u"Stock journal"_s;
    case VoucherKind::receipt: return u"Receipt"_s;
    case VoucherKind::payment: return u"Payment"_s;
    case VoucherKind::contra: return u"Contra transfer"_s;
    case VoucherKind::salesOrder: return u"Sales order"_s;
    case VoucherKind::purchaseOrder: return u"Purchase order"_s;
    case VoucherKind::deliveryNote: return u"Delivery note"_s;
    case VoucherKind::receiptNote: return u"Receipt note"_s;
    case VoucherKind::journal: return u"Journal"_s;
  }
  return u"Journal"_s;
}

// Cancellation is read from the chip labels: "cancel" anywhere in one, in any case, is enough.
bool VoucherSheetMobileState::cancelled() const {
  for (const VoucherChip& c : detail_.chips)
    if (c.label.contains(u"cancel"_s, Qt::CaseInsensitive)) return true;
  return false;
}

bool VoucherSheetMobileState::isMoney() const {
  return detail_.kind == VoucherKind::receipt || detail_.kind == VoucherKind::payment ||
         detail_.kind == VoucherKind::contra;
}

static QString withoutSpace(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s)
    if (!c.isSpace()) out.append(c);
  return out;
}

std::optional<QString> VoucherSheetMobileState::narrationCard() const {
  const QString n = detail_.narration.value_or(QString()).trimmed();
  if (n.isEmpty()) return std::nullopt;
  // A narration that only repeats the voucher number gets no card; spaces don't count, so "INV /
  // 12" equals "INV/12".
  if (withoutSpace(n) == withoutSpace(detail_.voucherNumber)) return std::nullopt;
  return n;
}

QList<VoucherAction> VoucherSheetMobileState::shareActions() const {
  QList<VoucherAction> out;
  for (const VoucherAction& a : detail_.actions)
    if (!cancelled() || a.kind == VoucherActionKind::save) out.append(a);
  return out;
}

QString VoucherSheetMobileState::pillWord(VoucherActionKind kind) {
  switch (kind) {
    case VoucherActionKind::share: return u"WhatsApp"_s;
    case VoucherActionKind::save: return u"PDF"_s;
    case VoucherActionKind::print: return u"Print"_s;
  }
  return {};
}

QList<VoucherSharePill> VoucherSheetMobileState::sharePills() const {
  QList<VoucherSharePill> out;
  const QList<VoucherAction> actions = shareActions();
  // The index counts within shareActions(), not detail_.actions. tapAction looks it up in the same
  // filtered list, so the two must keep using one source.
  for (qsizetype i = 0; i < actions.size(); ++i) out.append({pillWord(actions[i].kind), int(i)});
  return out;
}

void VoucherSheetMobileState::tapAction(int index) {
  const QList<VoucherAction> actions = shareActions();
  if (index < 0 || index >= actions.size() || !onAction_) return;
  onAction_(actions[index]);
}

void VoucherSheetMobileState::openLedger(const QString& name) {
  if (onOpenLedger_) onOpenLedger_(name);
}

// Works on bare digits; a sign would be grouped like one, so callers pass magnitudes. "1234567"
// leaves head "1234" and tail "567", the loop moves "34" out, and the result is "12,34,567".
QString VoucherSheetMobileState::indianGroups(QString digits) {
  if (digits.size() <= 3) return digits;
  QString head = digits.left(digits.size() - 3);
  const QString tail = digits.right(3);
  QString grouped;
  while (head.size() > 2) {
    grouped.prepend(u',' + head.right(2));
    head.chop(2);
  }
  return head + grouped + u',' + tail;
}

QString VoucherSheetMobileState::inr(double x) {
  if (!std::isfinite(x)) return u"₹0"_s;
  const double a = std::fabs(x);
  const double whole = std::round(a);  // halves away from zero
  // Within half a paisa of a whole number the decimals go: 99.996 gives "₹100", while 1234.5 gives
  // "₹1,234.50".
  if (std::fabs(a - whole) >= 0.005) {
    const QString fixed = QString::number(a, 'f', 2);
    const qsizetype dot = fixed.indexOf(u'.');
    return u"₹"_s + indianGroups(fixed.left(dot)) + fixed.mid(dot);
  }
  return u"₹"_s + indianGroups(QString::number(whole, 'f', 0));
}

// The brackets come off first, then the sign, then the rupee mark, so the sign can go back in
// front of it: "(₹1,200.00)" becomes "−₹1,200".
QString VoucherSheetMobileState::tidy(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return {};
  QString t = text->trimmed();
  bool minus = false;
  if (t.startsWith(u'(') && t.endsWith(u')') && t.size() >= 2) {
    t = t.mid(1, t.size() - 2);
    minus = true;
  }
  if (t.startsWith(u'-') || t.startsWith(QChar(0x2212))) {
    t = t.mid(1);
    minus = true;
  }
  const qsizetype rupee = t.indexOf(u"₹"_s);
  if (rupee >= 0) t.remove(rupee, 1);
  t = t.trimmed();
  if (t.endsWith(u".00"_s)) t.chop(3);
  return (minus ? QString(QChar(0x2212)) : QString()) + u"₹"_s + t;
}

// "₹1,234.50" is cut down to "1234.50" before it is read. Missing or unreadable text counts as 0.
double VoucherSheetMobileState::num(const std::optional<QString>& text) {
  if (!text) return 0;
  QString kept;
  for (QChar c : *text)
    if (c.isDigit() && c.unicode() < 128) kept.append(c);
    else if (c == u'.' || c == u'-') kept.append(c);
  bool ok = false;
  const double v = kept.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

QString VoucherSheetMobileState::date() const {
  for (const VoucherIdField& f : detail_.idFields)
    if (f.label == u"Date"_s) return plainDate(f.value);
  return {};
}

// Anything but three parts with a number first is returned as it came. toInt is also what drops
// the zero: "05-Apr-2024" becomes "5 Apr 2024".
QString VoucherSheetMobileState::plainDate(const QString& text) {
  const QStringList parts = text.split(u'-');
  if (parts.size() != 3) return text;
  bool ok = false;
  const int day = parts[0].toInt(&ok);
  if (!ok) return text;
  return QString::number(day) + u' ' + parts[1] + u' ' + parts[2];
}

QString VoucherSheetMobileState::plainDates(const QString& text) {
  static const QRegularExpression re(uR"(\b([0-9]{2})-([A-Za-z]{3})-([0-9]{4})\b)"_s);
  QString out;
  qsizetype at = 0;
  auto it = re.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // Text between two dates is copied unchanged from where the last one ended; the tail after the
    // final date is added below the loop.
    out += text.mid(at, m.capturedStart() - at);
    out += QString::number(m.captured(1).toInt()) + u' ' + m.captured(2) + u' ' + m.captured(3);
    at = m.capturedEnd();
  }
  out += text.mid(at);
  return out;
}
