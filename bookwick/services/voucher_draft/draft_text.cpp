/*
 * Small text and number helpers for the draft code: cleaning and comparing master text, climbing
 * group chains, ranking voucher types, and formatting or reading numbers. They keep no state
 * between calls and mark absence by an empty optional, an empty string or zero. Both group
 * resolvers climb through walkGroupsUp, and their visitors decide when to stop.
 */
#include "services/voucher_draft/draft_text.h"

#include "utils/fixed_decimal.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace voucher_draft {

std::optional<QString> cleanString(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString out;
  out.reserve(text->size());
  for (QChar c : *text) {
    const ushort u = c.unicode();
    // Tab, line feed and carriage return are not in these ranges, so an address keeps its line
    // breaks.
    const bool control = u <= 0x08 || u == 0x0B || u == 0x0C || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
    if (!control) out.append(c);
  }
  out = out.trimmed();
  // Tested after control characters and outer spaces are gone, so a placeholder wrapped in either
  // is still recognised.
  if (out.isEmpty() || out == QLatin1String("[]") || out == QLatin1String("{}") ||
      out.compare(QLatin1String("not applicable"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  return out;
}

// Makes a key for comparing names: "Sales & Service" and "sales-and  service" both give "sales and
// service". Anything but Latin letters and digits only separates words.
QString normaliseMaster(const std::optional<QString>& text) {
  if (!text) return {};
  const QString lower = text->toLower().replace(QLatin1Char('&'), QLatin1String(" and "));
  QString out;
  out.reserve(lower.size());
  bool pendingSpace = false;
  for (QChar c : lower) {
    const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    if (!keep) {
      pendingSpace = true;
      continue;
    }
    // A run of separators becomes one space, written only when another kept character follows, so
    // none appears at either end.
    if (pendingSpace && !out.isEmpty()) out.append(QLatin1Char(' '));
    pendingSpace = false;
    out.append(c);
  }
  return out;
}

// Takes the first number followed by a percent sign: "CGST 2.5 %" gives 2.5, while "IGST 18" gives
// 0.
double extractGstRateFromLedgerName(const QString& name) {
  static const QRegularExpression re(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*%"));
  const auto m = re.match(name);
  return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

namespace {
constexpr int kMaxGroupWalk = 40;

// Gives `visit` the group `groupGuid` and then each parent up the chain, until it answers false, a group is
// not in `groups`, the chain loops or it is kMaxGroupWalk long.
template <typename Visit>
void walkGroupsUp(const QString& groupGuid, const QHash<QString, GroupRow>& groups, Visit visit) {
  // Stops a chain that loops; the length limit applies as well.
  QSet<QString> seen;
  QString guid = groupGuid.trimmed();
  for (int i = 0; i < kMaxGroupWalk && !guid.isEmpty() && !seen.contains(guid); ++i) {
    seen.insert(guid);
    const auto it = groups.constFind(guid);
    if (it == groups.constEnd() || !visit(*it)) return;
    guid = it->parentGuid.value_or(QString()).trimmed();
  }
}
}  // namespace

// Names run from the nearest group upwards, as in "City Debtors > Sundry Debtors". A nameless
// group is skipped but the climb goes on.
QString resolveLedgerGroupPath(const QString& groupGuid, const QHash<QString, GroupRow>& groups) {
  QStringList names;
  walkGroupsUp(groupGuid, groups, [&names](const GroupRow& group) {
    if (const QString n = group.name.trimmed(); !n.isEmpty()) names.append(n);
    return true;
  });
  return names.join(QStringLiteral(" > "));
}

// The first reserved name on the way up wins; failing that, the name of the group that has no
// parent. If the chain breaks off at an unknown group or loops, the root stays empty.
QString resolveLedgerRootGroup(const QString& groupGuid, const QHash<QString, GroupRow>& groups) {
  QString root;
  walkGroupsUp(groupGuid, groups, [&root](const GroupRow& group) {
    if (const QString reserved = group.reservedName.value_or(QString()).trimmed(); !reserved.isEmpty()) {
      root = reserved;
      return false;
    }
    if (group.parentGuid.value_or(QString()).trimmed().isEmpty()) {
      root = group.name.trimmed();
      return false;
    }
    return true;
  });
  return root;
}

// Lower is better. For "Purchase", "GST Purchase" scores 0, "Purchase" 5 and "Imports" 10. Types
// without special rules get only 5 or 10.
int voucherTypePreference(const QString& primaryType, const QString& typeName) {
  const QString p = primaryType.trimmed().toLower();
  const QString n = typeName.trimmed().toLower();
  if (p == QLatin1String("sales")) {
    if (n == QLatin1String("gst tax invoice")) return 0;
    if (n.contains(QLatin1String("gst")) && n.contains(QLatin1String("tax invoice"))) return 1;
    if (n.contains(QLatin1String("tax invoice"))) return 2;
  } else if (p == QLatin1String("purchase")) {
    if (n.contains(QLatin1String("gst")) && n.contains(QLatin1String("purchase"))) return 0;
    if (n.contains(QLatin1String("tax invoice"))) return 1;
  }
  return n == p ? 5 : 10;
}

int categoryRank(const QString& primaryType) {
  static const QStringList order = {"Sales",   "Purchase", "Payment",     "Receipt",
                                    "Journal", "Contra",   "Credit Note", "Debit Note"};
  // The match is exact in case. Unlisted types get 8, one after Debit Note at 7.
  const int i = order.indexOf(primaryType);
  return i < 0 ? 8 : i;
}

std::optional<QString> trimmedOrNothing(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// Trims and uppercases only; the form of the number is not checked.
std::optional<QString> gstinText(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t.isEmpty()) return std::nullopt;
  return t;
}

QString ymd(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

// Exactly zero shows as a dash, and a negative amount is set in brackets instead of carrying a
// minus sign.
QString money(double amount) {
  if (amount == 0.0) return QStringLiteral("—");
  const QString text = fixed_decimal::groupFixed(QString::number(std::fabs(amount), 'f', 2));
  return amount < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

// 18 gives "18%" and 2.5 gives "2.50%".
QString rateText(double rate) {
  const bool whole = rate == std::floor(rate);
  return QString::number(rate, 'f', whole ? 0 : 2) + QLatin1Char('%');
}

QString qtyText(double quantity) {
  const bool whole = quantity == std::floor(quantity);
  return QString::number(quantity, 'f', whole ? 0 : 3);
}

// Keeps the leading part that reads as a number and stops at the first character that does not
// fit, so "1,200" gives "1" and "12.3456" gives "12.345".
QString numericFilter(const QString& typed) {
  QString out;
  bool point = false;
  int decimals = 0;
  for (QChar c : typed) {
    // isDigit also accepts digits of other scripts, so the code limit keeps only 0 to 9.
    if (c.isDigit() && c.unicode() < 128) {
      if (point && decimals == 3) break;
      if (point) ++decimals;
      out.append(c);
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
      out.append(c);
    } else {
      break;
    }
  }
  return out;
}

// The whole text must be a plain number: "-3", "12." and ".5" are read, while "1,200", "1e5" and
// empty text give 0. A caller cannot tell those from a typed zero.
double readNumber(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  const QString t = text.trimmed();
  if (!re.match(t).hasMatch()) return 0.0;
  return t.toDouble();
}

}  // namespace voucher_draft
