// The phone sheet's item lines: repeated stock items folded, quantities and rates in one tidy form, and a
// total quantity only when every line is a number in the same unit.
#include "widgets/universal_drilldown/voucher/voucher_sheet_mobile.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;
using S = VoucherSheetMobileState;

namespace {

// \z, not $: a quantity with a line break in it is not a number and a unit.
const QRegularExpression& numberPattern() {
  // Left open at the end, so "450.00/PCS" still yields "450.00".
  static const QRegularExpression re(uR"(^\s*(-?[0-9][0-9,]*(?:\.[0-9]+)?))"_s);
  return re;
}
const QRegularExpression& qtyPattern() {
  // "1,200.000 PCS." splits into "1,200.000" and "PCS."; commas are accepted wherever they fall
  // after the first digit.
  static const QRegularExpression re(uR"(^\s*(-?[0-9][0-9,]*(?:\.[0-9]+)?)\s*(.*)\z)"_s);
  return re;
}

std::optional<double> readNumber(QString text) {
  text.remove(u',');
  bool ok = false;
  const double v = text.toDouble(&ok);
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString unitOf(QString rest) {
  if (rest.endsWith(u'.')) rest.chop(1);
  return rest.trimmed();
}

}  // namespace

QString S::group(double x) {
  if (!std::isfinite(x)) return u"0"_s;
  // Three decimals, then the zeros are cut: 1200 goes "1200.000", "1200.", "1200". The point stops
  // the loop, which keeps the zeros of the whole part.
  QString fixed = QString::number(std::fabs(x), 'f', 3);
  while (fixed.endsWith(u'0')) fixed.chop(1);
  if (fixed.endsWith(u'.')) fixed.chop(1);
  const qsizetype dot = fixed.indexOf(u'.');
  const QString whole = dot < 0 ? fixed : fixed.left(dot);
  const QString decimals = dot < 0 ? QString() : fixed.mid(dot + 1);
  // A value that rounds to nothing carries no sign ("-0" reads as a fault).
  const bool minus = x < 0 && fixed != u"0"_s;
  return (minus ? u"-"_s : QString()) + indianGroups(whole) + (decimals.isEmpty() ? QString() : u'.' + decimals);
}

// Text that isn't a number and a unit is handed back untouched, so a free-text quantity still
// shows. "1,200.000 PCS." becomes "1,200 PCS".
QString S::tidyQty(const QString& text) {
  const QRegularExpressionMatch m = qtyPattern().match(text);
  if (!m.hasMatch()) return text;
  const std::optional<double> n = readNumber(m.captured(1));
  if (!n) return text;
  const QString unit = unitOf(m.captured(2));
  return group(*n) + (unit.isEmpty() ? QString() : u' ' + unit);
}

QString S::tidyRate(const QString& text) {
  const QRegularExpressionMatch m = numberPattern().match(text);
  if (!m.hasMatch()) return text;
  const std::optional<double> n = readNumber(m.captured(1));
  if (!n) return text;
  return u"₹"_s + group(*n);
}

// A rate without a quantity is left out. Quantity "10 PCS", rate "450.00/PCS" and discount "5%"
// give "10 PCS × ₹450 · less 5%".
std::optional<QString> S::itemCap(const VoucherItem& item) {
  const QString q = item.qty.value_or(QString()).trimmed();
  const QString r = item.rate.value_or(QString()).trimmed();
  QStringList parts;
  if (!q.isEmpty() && !r.isEmpty())
    parts << tidyQty(q) + u" × "_s + tidyRate(r);
  else if (!q.isEmpty())
    parts << tidyQty(q);
  if (item.discount && !item.discount->isEmpty()) parts << u"less "_s + *item.discount;
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(u" · "_s);
}

QString S::sumQty(const QList<VoucherItem>& items) {
  double sum = 0;
  QString unitRef;
  for (const VoucherItem& item : items) {
    const QRegularExpressionMatch m = qtyPattern().match(item.qty.value_or(QString()));
    if (!m.hasMatch()) return {};
    // Signs are ignored, so -4 PCS and 6 PCS sum to 10 PCS.
    const double n = std::fabs(readNumber(m.captured(1)).value_or(0));
    const QString unit = unitOf(m.captured(2));
    if (unitRef.isEmpty()) unitRef = unit;
    // Units are compared exactly: "PCS" beside "pcs" gives no total rather than a mixed one.
    if (unit != unitRef) return {};
    sum += n;
  }
  return group(sum) + (unitRef.isEmpty() ? QString() : u' ' + unitRef);
}

// The empty test matters: sumQty of no items would be "0".
QString S::totalQty(const QList<VoucherItem>& items) { return items.isEmpty() ? QString() : sumQty(items); }

QString S::sharedPrefix(const QStringList& names) {
  if (names.size() < 2) return {};
  std::optional<QString> head;
  for (const QString& name : names) {
    const qsizetype at = name.indexOf(u" : "_s);
    // No separator gives -1, and one at the very start gives an empty head; both mean no shared
    // prefix. "Shirt : Blue" and "Shirt : Red" share "Shirt".
    if (at <= 0) return {};
    const QString h = name.left(at);
    if (head && *head != h) return {};
    head = h;
  }
  return *head;
}

QList<VoucherItemLine> S::groupItems(const QList<VoucherItem>& items) {
  // QHash keeps no order, so this list records each name at its first appearance.
  QStringList order;
  QHash<QString, QList<VoucherItem>> byName;
  for (const VoucherItem& item : items) {
    auto it = byName.find(item.name);
    if (it == byName.end()) {
      order << item.name;
      it = byName.insert(item.name, {});
    }
    it->append(item);
  }
  QList<VoucherItemLine> out;
  // No name repeats, so each amount keeps its own text. Once one name repeats, every line goes
  // through num and inr instead, single ones included.
  if (order.size() == items.size()) {
    for (const VoucherItem& item : items) out.append({item.amount, itemCap(item), 1, item.name});
    return out;
  }
  for (const QString& name : order) {
    const QList<VoucherItem>& mine = byName[name];
    double sum = 0;
    // An amount num can't read adds 0. "₹1,200.00" and "₹300.50" give 1500.5, shown as
    // "₹1,500.50".
    for (const VoucherItem& item : mine) sum += num(item.amount);
    VoucherItemLine line{inr(sum), std::nullopt, int(mine.size()), name};
    if (mine.size() == 1) {
      line.cap = itemCap(mine.first());
    } else {
      const QString qty = sumQty(mine);
      line.cap = QString::number(mine.size()) + u" lines"_s + (qty.isEmpty() ? QString() : u" · "_s + qty);
    }
    out.append(line);
  }
  return out;
}
