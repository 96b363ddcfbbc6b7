/*
 * Turns reply values into the texts, CSV cells, bar lengths and layout figures of the Qb views.
 * Money is formatted by OnbFmt from its magnitude with the minus added here, while quantities use
 * a grouped pattern of their own. Nested maps and lists are walked recursively, and
 * QbFields::visible decides which keys are left out of them, of CSV columns and of information
 * paragraphs. The QbKit methods near the end convert QML's variants and pass them to the same
 * formatters. No state is kept between calls.
 */
#include "kits/qb/qb_widgets.h"

#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"
#include "utils/fixed_decimal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString kDash = QStringLiteral("—");
const QString kMinus = QStringLiteral("-");

// A missing value and negative zero are not below zero, so neither gets a minus.
bool below(const std::optional<double>& x) { return x && *x < 0; }
std::optional<double> magnitude(const std::optional<double>& x) {
  return x ? std::optional<double>(std::fabs(*x)) : std::nullopt;
}

// An absent field, given as a null pointer, and a JSON null are treated alike.
bool isNull(const Json* v) { return !v || v->is_null(); }

// Values are walked recursively below only as deep as the reader lets a reply nest.
constexpr int kMaxWalk = json::kMaxDepth;

QString numberPattern(double a) {
  // "#,##,##0.###": three decimals at most, trailing zeros and a bare point dropped.
  QString t = fixed_decimal::text(a, 3);
  // Zeros are dropped only behind a point: 12.500 becomes 12.5 and 7.000 becomes 7. Without this
  // test a text such as 1200 would shrink to 12.
  if (t.contains(QLatin1Char('.'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  return fixed_decimal::groupFixed(t);
}

bool isDigits(const QString& s, qsizetype n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString shownText(const Json* v, int depth);

// Calls back into shownText for each value, one level deeper. {"city": "Pune", "ledger_guid":
// "g1"} gives "city: Pune"; a map with only hidden keys gives an empty text.
QString mapText(const Json& m, int depth) {
  QStringList pieces;
  for (auto it = m.begin(); it != m.end(); ++it) {
    const QString key = json::toQString(it.key());
    if (!QbFields::visible(key)) continue;
    pieces << QbFields::label(key) + QStringLiteral(": ") + shownText(&it.value(), depth + 1);
  }
  return pieces.join(QStringLiteral(" · "));
}

// Null gives a dash, but an empty list gives an empty text. The depth limit bounds the recursion
// shared with mapText, and anything nested deeper is shown as a dash.
QString shownText(const Json* v, int depth) {
  if (isNull(v)) return kDash;
  if (depth > kMaxWalk) return kDash;
  if (v->is_array()) {
    QStringList parts;
    for (const Json& item : *v) parts << shownText(&item, depth + 1);
    return parts.join(QStringLiteral("; "));
  }
  if (v->is_object()) return mapText(*v, depth);
  return json::textForm(*v);
}

const QString kUnits = QStringLiteral("units");

// The choice depends on which key is present, not on its value: a line whose return_quantity is
// null still counts as a return.
QString quantityField(const Json& line) {
  if (line.contains("return_quantity")) return QStringLiteral("return_quantity");
  if (line.contains("quantity")) return QStringLiteral("quantity");
  return QStringLiteral("recorded_quantity");
}


std::optional<double> numberAt(const Json& m, const char* key) {
  const auto it = m.find(key);
  return it == m.end() ? std::nullopt : QbFields::number(*it);
}

// True only when the chosen quantity is absent or null and the line reports a non-zero count of
// entries lacking one. A line with neither is not covered and shows a dash as its quantity.
bool unitWithoutQuantity(const Json& line) {
  if (!line.is_object()) return false;
  if (!isNull(json::find(line, json::toStd(quantityField(line))))) return false;
  const auto missing = numberAt(line, "missing_quantity_lines");
  return missing && *missing != 0;
}

// Builds up to two pieces. Quantity 12, unit kg and 2 missing entries give "12 kg · 2 entries
// without quantity"; with the quantity null, the first piece is dropped and the unit moves behind
// the second: "2 entries without quantity (kg)".
QString unitLine(const Json& line) {
  const Json* unitValue = json::find(line, "unit");
  const QString unit = isNull(unitValue) ? QString() : json::textForm(*unitValue).trimmed();
  const QString field = quantityField(line);
  const auto rate = numberAt(line, "rate");
  const auto missing = numberAt(line, "missing_quantity_lines");
  const bool withoutQuantity = unitWithoutQuantity(line);
  QStringList pieces;
  if (!withoutQuantity) {
    const Json* q = json::find(line, json::toStd(field));
    QString piece = field == QStringLiteral("return_quantity") ? QStringLiteral("Returned ") : QString();
    piece += QbQty::withUnit(isNull(q) ? std::nullopt : QbFields::number(*q), unit);
    if (rate) piece += QStringLiteral(" @ ") + QbMoney::exact(rate);
    pieces << piece;
  }
  if (missing && *missing != 0) {
    QString piece = QbQty::format(missing) + QLatin1Char(' ') +
                    (*missing == 1 ? QStringLiteral("entry") : QStringLiteral("entries")) +
                    QStringLiteral(" without quantity");
    if (withoutQuantity && !unit.isEmpty()) piece += QStringLiteral(" (") + unit + QLatin1Char(')');
    pieces << piece;
  }
  return pieces.join(QStringLiteral(" · "));
}

// Names must match exactly. A money field that is not listed is formatted as a plain quantity by
// reportValueAt.
bool isMoneyField(const QString& last) {
  static const QStringList money = {
      QStringLiteral("value"),         QStringLiteral("net_value"),
      QStringLiteral("priced_value"),  QStringLiteral("missing_quantity_value"),
      QStringLiteral("initial_rows_value"), QStringLiteral("total_item_sales"),
      QStringLiteral("cumulative_selected_value"), QStringLiteral("cumulative_value"),
      QStringLiteral("rate")};
  return money.contains(last);
}

// The last part of the key picks the format. List items inherit it, so each item under "rate" is
// shown as money, while the entries of a map are formatted by their own keys.
QString reportValueAt(const QString& last, const Json* v, int depth) {
  if (isNull(v)) return kDash;
  if (depth > kMaxWalk) return kDash;
  if (v->is_array()) {
    std::vector<const Json*> items;
    items.reserve(v->size());
    for (const Json& item : *v) items.push_back(&item);
    // Lines with a quantity come first, and the stable partition keeps the reply's order within
    // both groups. Pointers are reordered, so the reply itself stays as it was.
    if (last == kUnits)
      std::stable_partition(items.begin(), items.end(), [](const Json* i) { return !unitWithoutQuantity(*i); });
    QStringList parts;
    for (const Json* item : items) parts << reportValueAt(last, item, depth + 1);
    return parts.join(last == kUnits ? QStringLiteral(" · ") : QStringLiteral("; "));
  }
  if (v->is_object()) {
    if (last == kUnits) return unitLine(*v);
    QStringList pieces;
    for (auto it = v->begin(); it != v->end(); ++it) {
      const QString key = json::toQString(it.key());
      if (!QbFields::visible(key)) continue;
      pieces << QbFields::label(key) + QStringLiteral(": ") + reportValueAt(key, &it.value(), depth + 1);
    }
    return pieces.join(QStringLiteral(" · "));
  }
  // This must come before the number reading, since the text 20240401 is also a valid number and
  // would be shown as a grouped quantity. Eight digits are read as a day and six as a month; other
  // texts fall through.
  if (v->is_string() && (last == QStringLiteral("period") || last.endsWith(QStringLiteral("_date")))) {
    const QString t = json::toQString(v->get<std::string>());
    if (isDigits(t, 8)) return OnbFmt::date(t);
    if (isDigits(t, 6)) return OnbFmt::month(t);
  }
  const auto n = QbFields::number(*v);
  if (!n) return QbFields::text(v);
  if (isMoneyField(last)) return QbMoney::exact(n);
  if (last.endsWith(QStringLiteral("_pct"))) return QbQty::format(n) + QLatin1Char('%');
  return QbQty::format(n);
}

// Spreadsheets take a cell starting with one of these for a formula, and also after leading spaces, tabs
// and line breaks, which they skip; a leading apostrophe makes it text.
bool formulaLead(const QString& cell) {
  if (cell.isEmpty()) return false;
  // A leading tab or carriage return counts even before harmless text, whereas leading spaces or
  // line feeds count only when a formula sign follows: " abc" is false and " =A1" is true.
  if (cell.front() == u'\t' || cell.front() == u'\r') return true;
  qsizetype i = 0;
  while (i < cell.size() && (cell[i] == u' ' || cell[i] == u'\t' || cell[i] == u'\r' || cell[i] == u'\n')) ++i;
  if (i == cell.size()) return false;
  const QChar c = cell[i];
  return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

// Every cell is quoted, with inner quotes doubled, so commas and line breaks stay inside it. The
// text =1+1 becomes "'=1+1", while a numeric -5 is written "-5" and keeps its sign without an
// apostrophe.
void appendCell(QString& out, const QString& text, bool isNumber) {
  out += QLatin1Char('"');
  if (!isNumber && formulaLead(text)) out += QLatin1Char('\'');
  for (const QChar c : text) {
    if (c == u'"') out += QLatin1Char('"');
    out += c;
  }
  out += QLatin1Char('"');
}

// QbFields::read over a path split once.
const Json* readParts(const Json& v, const QStringList& parts) {
  // Gives a null pointer when a part is missing or the path meets something other than a map; a
  // JSON null at the end is returned as a value. The pointer refers into v and is valid only as
  // long as v is.
  const Json* at = &v;
  for (const QString& part : parts) {
    if (!at->is_object()) return nullptr;
    at = json::find(*at, json::toStd(part));
    if (!at) return nullptr;
  }
  return at;
}

// Hidden keys are removed before the header is written, so header and rows share the same columns.
// The row function is called only for indexes below count, which allows an empty one with a count
// of zero.
QString csvOf(const QStringList& keys, std::size_t count, const std::function<const Json&(std::size_t)>& row) {
  QStringList kept;
  for (const QString& k : keys)
    if (QbFields::visible(k)) kept << k;
  std::vector<QStringList> paths;
  paths.reserve(kept.size());
  for (const QString& k : kept) paths.push_back(k.split(QLatin1Char('.')));
  QString out;
  for (qsizetype i = 0; i < kept.size(); ++i) {
    if (i) out += QLatin1Char(',');
    appendCell(out, QbFields::label(kept[i]), false);
  }
  for (std::size_t r = 0; r < count; ++r) {
    // The break goes before each row, so the text has no trailing line break and a table without
    // rows is just its header.
    out += QStringLiteral("\r\n");
    const Json& map = row(r);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (i) out += QLatin1Char(',');
      const Json* v = readParts(map, paths[i]);
      // Only a JSON number is exempt from the apostrophe; a number sent as text is treated as
      // text. A missing value gives a cell with a dash.
      appendCell(out, QbFields::text(v), v && v->is_number());
    }
  }
  return out;
}

}  // namespace

// Money.

QString QbMoney::compact(Num x) { return (below(x) ? kMinus : QString()) + OnbFmt::compact(magnitude(x)); }
// The formatter receives the magnitude, so for -1234.5 it formats 1234.5 and the minus stands
// before everything it returns.
QString QbMoney::exact(Num x) { return (below(x) ? kMinus : QString()) + OnbFmt::money(magnitude(x)); }
bool QbFields::formulaLead(const QString& cell) { return ::formulaLead(cell); }

QString QbMoney::exactText(const Json& v) { return OnbFmt::moneyText(v, true); }
QString QbMoney::exactText(const QString& v) { return OnbFmt::moneyText(v, true); }
QString QbMoney::share(Num x) { return OnbFmt::pct(x); }

QString QbMoney::summary(Num x, std::optional<OnbUnit> unit) {
  // Without a unit, or without a value, the compact form is used.
  if (!x || !unit) return compact(x);
  return (below(x) ? kMinus : QString()) + OnbFmt::inUnit(magnitude(x), *unit);
}

// Quantities.

QString QbQty::format(Num x) {
  // Infinities and NaN are shown as a dash, like a missing value.
  if (!x || !std::isfinite(*x)) return kDash;
  return (*x < 0 ? kMinus : QString()) + numberPattern(std::fabs(*x));
}

QString QbQty::withUnit(Num x, const std::optional<QString>& unit) {
  if (!unit || unit->isEmpty()) return format(x);
  return format(x) + QLatin1Char(' ') + *unit;
}

// Fields.

std::optional<double> QbFields::number(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  // A plain whole or decimal number, with an optional sign and exponent; surrounding spaces allowed.
  const QString t = json::toQString(v.get<std::string>()).trimmed();
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  // Moves the shared index past a run of digits and returns its length, which is how a missing
  // digit before or after the exponent sign is noticed.
  const auto digits = [&] {
    const qsizetype start = i;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i;
    return i - start;
  };
  qsizetype n = digits();
  if (i < t.size() && t[i] == u'.') {
    ++i;
    n += digits();
  }
  // Digits on both sides of the point are counted together, so ".5" is enough.
  if (n == 0) return std::nullopt;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    if (digits() == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  bool ok = false;
  const double d = t.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

const Json* QbFields::read(const Json& v, const QString& path) { return readParts(v, path.split(QLatin1Char('.'))); }

// Collects every value a path reaches, in reply order: for {"rows": [{"v": 1}, {"v": 2}]} the path
// "rows[].v" gives 1 and 2. Branches that lack a part add nothing. The pointers refer into v,
// which must outlive the result.
std::vector<const Json*> QbFields::values(const Json& v, const QString& path) {
  const QStringList parts = path.split(QLatin1Char('.'));
  const qsizetype n = parts.size();
  // The rest of the path from part i is empty at the end, or when only a trailing empty part is left.
  const auto atEnd = [&](qsizetype i) { return i >= n || (i == n - 1 && parts[i].isEmpty()); };
  std::vector<const Json*> out;
  // Depth first, in order: the stack holds what is still to walk, the next to take on top.
  std::vector<std::pair<const Json*, qsizetype>> stack{{&v, 0}};
  while (!stack.empty()) {
    // Copied before the pop, which would leave a reference into the stack dangling.
    const auto [value, i] = stack.back();
    stack.pop_back();
    if (atEnd(i)) {
      out.push_back(value);
      continue;
    }
    if (value->is_array()) {
      // A list met in mid-path is spread without using up a part, so "rows.v" works like
      // "rows[].v". Items are pushed backwards to put the first on top of the stack.
      for (auto it = value->rbegin(); it != value->rend(); ++it) stack.emplace_back(&*it, i);
      continue;
    }
    if (!value->is_object()) continue;
    const QString& part = parts[i];
    if (part.endsWith(QStringLiteral("[]"))) {
      const Json* list = json::find(*value, json::toStd(part.chopped(2)));
      if (!list || !list->is_array()) continue;
      for (auto it = list->rbegin(); it != list->rend(); ++it) stack.emplace_back(&*it, i + 1);
      continue;
    }
    if (const Json* next = json::find(*value, json::toStd(part))) stack.emplace_back(next, i + 1);
  }
  return out;
}

QString QbFields::label(const QString& key) {
  QString out = key;
  return out.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString QbFields::text(const Json* v) { return shownText(v, 0); }

// Hides keys that name an identity and keeps those that merely contain such a word. "party.guid",
// "voucher_id" and "items[].key" are hidden; "monkey", "idle_days" and "guid_count" stay visible.
bool QbFields::visible(const QString& key) {
  static const QString words[] = {QStringLiteral("guid"), QStringLiteral("key"), QStringLiteral("identity"),
                                  QStringLiteral("id")};
  // A part named as an identity: after the start, "." or "_", and before the end, "." or "[".
  for (qsizetype i = 0; i < key.size(); ++i) {
    if (i > 0 && key[i - 1] != u'.' && key[i - 1] != u'_') continue;
    for (const QString& w : words) {
      if (!QStringView(key).mid(i).startsWith(w)) continue;
      const qsizetype end = i + w.size();
      if (end == key.size() || key[end] == u'.' || key[end] == u'[') return false;
    }
  }
  // The word test above misses "_guids" and "_label_order", which are caught here.
  static const QString endings[] = {QStringLiteral("_guid"), QStringLiteral("_key"), QStringLiteral("_id"),
                                    QStringLiteral("_guids"), QStringLiteral("_label_order")};
  for (const QString& e : endings)
    if (key.endsWith(e)) return false;
  return true;
}

QString QbFields::reportLabel(const QString& key) {
  if (key == QStringLiteral("bills")) return QStringLiteral("Bills");
  if (key == QStringLiteral("return_bills")) return QStringLiteral("Credit Notes");
  if (key == QStringLiteral("net_value")) return QStringLiteral("Net Sales");
  if (key == QStringLiteral("share_pct")) return QStringLiteral("Share");
  return label(key);
}

QString QbFields::reportValue(const QString& key, const Json* v) {
  // Only the part behind the last point matters for the format: "totals.net_value" is shown as
  // net_value is.
  const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
  return reportValueAt(dot < 0 ? key : key.mid(dot + 1), v, 0);
}

QString QbFields::csv(const QStringList& keys, const Json& rows) {
  // Anything but a list yields the header alone; the empty row function is never called.
  if (!rows.is_array()) return csvOf(keys, 0, {});
  return csvOf(keys, rows.size(), [&rows](std::size_t i) -> const Json& { return rows[i]; });
}

QString QbFields::csv(const QStringList& keys, const std::vector<Json>& rows) {
  return csvOf(keys, rows.size(), [&rows](std::size_t i) -> const Json& { return rows[i]; });
}

QStringList QbFields::informationParagraphs(const QString& basisLine, const QString& secondLine, const Json& answer,
                                            const Json& fieldInfo) {
  QStringList out{basisLine + QLatin1Char('\n') + secondLine};
  // Without field information only the opening paragraph remains.
  if (!fieldInfo.is_object()) return out;
  const auto plain = [](const Json& m, const char* key, QStringList& lines) {
    const auto it = m.find(key);
    if (it != m.end() && !it->is_null()) lines << (it->is_string() ? json::toQString(it->get<std::string>())
                                                                    : json::textForm(*it));
  };
  // Each visible field gives one paragraph: its info, the values the answer holds for it, then
  // scope and availability. Lines that are missing are left out.
  for (auto it = fieldInfo.begin(); it != fieldInfo.end(); ++it) {
    const QString key = json::toQString(it.key());
    if (!it->is_object() || !visible(key)) continue;
    QStringList lines;
    plain(*it, "info", lines);
    for (const Json* value : values(answer, key)) lines << text(value);
    plain(*it, "scope", lines);
    plain(*it, "availability", lines);
    out << lines.join(QLatin1Char('\n'));
  }
  return out;
}

// The ranked row's bar.

double QbRankedRow::fraction(std::optional<double> value, const std::vector<std::optional<double>>& values) {
  // The bar is relative to the largest magnitude, so -50 among 200, -50 and a missing value gives
  // 0.25.
  if (!value) return 0;
  double largest = 0;
  for (const auto& v : values)
    if (v) largest = std::max(largest, std::fabs(*v));
  // All values missing or zero leave nothing to divide by, and the bar stays empty.
  if (!(largest > 0)) return 0;
  return std::fabs(*value) / largest;
}

int QbRankedRow::thousandths(double fraction) {
  // NaN would pass through the clamp and has no defined rounding. Other values are limited to 0 to
  // 1: 0.25 gives 250 and 1.7 gives 1000.
  if (std::isnan(fraction)) return 0;
  return int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000));
}

// Layout decisions of the views.

namespace qb_layout {

double heroSize(double screenWidth) { return screenWidth >= 360 ? 34 : 27; }

// A small margin keeps a scale of exactly 1.3 (14.5 becomes 18.85) on the side of "not larger".
bool largeText(double textScale) { return 14.5 * textScale > 18.85 + 1e-9; }

// Both limits are exclusive: a width of 420 does not stack by itself, nor does a scale of 1.25,
// where 16 becomes exactly 20.
bool stackTitle(double width, double textScale) { return width < 420 || 16 * textScale > 20 + 1e-9; }

ExactParts exactParts(const QString& text, bool wrap) {
  ExactParts parts{text, {}};
  const qsizetype n = text.size();
  const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  // Only a point followed by two final digits is split off: "1,234.50" gives "1,234" and ".50",
  // while "12.5" stays whole.
  if (n >= 3 && text[n - 3] == u'.' && digit(text[n - 2]) && digit(text[n - 1])) {
    parts.main = text.left(n - 3);
    parts.tail = text.right(3);
  }
  // A zero-width space after each comma lets a long amount break there without a visible gap.
  if (wrap) parts.main.replace(QLatin1Char(','), QStringLiteral(",\u200B"));
  return parts;
}

QString exactMarkup(const QString& text, bool wrap, double pixelSize) {
  const ExactParts parts = exactParts(text, wrap);
  // The main part is escaped before the span is added, so the span survives as markup. The tail
  // can only be a point and two digits and needs no escaping.
  const QString body = parts.main.toHtmlEscaped();
  if (parts.tail.isEmpty()) return body;
  const int small = std::max(1, int(std::lround(pixelSize * 0.7)));
  return body + QStringLiteral("<span style=\"font-size:%1px\">").arg(small) + parts.tail + QStringLiteral("</span>");
}

}  // namespace qb_layout

QString QbKit::displayCase(const QString& name) const { return OnbLedgerName::displayCase(name); }

namespace {
// NaN and infinity from QML count as no value, like null or text that is not a number.
std::optional<double> numberOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}
}  // namespace

QString QbKit::summaryFigure(const QVariant& value, const QVariant& unit) const {
  std::optional<OnbUnit> u;
  if (unit.isValid() && !unit.isNull()) {
    const int i = unit.toInt();
    // The cast does not check its range, so only 0 to 2 are let through; another number leaves the
    // unit unset and the compact form is used.
    if (i >= 0 && i <= 2) u = OnbUnit(i);
  }
  return QbMoney::summary(numberOf(value), u);
}

QString QbKit::exactMoney(const QVariant& value) const { return QbMoney::exact(numberOf(value)); }

qb_layout::MovementEntryTexts qb_layout::movementEntry(const QVariantMap& entry) {
  MovementEntryTexts t;
  const QStringList names = entry.value(QStringLiteral("counter_ledger_names")).toStringList();
  t.names = names.isEmpty() ? QStringLiteral("Counter-ledger not identified") : names.join(QStringLiteral(" · "));
  t.date = OnbFmt::date(entry.value(QStringLiteral("voucher_date")).toString());
  const QVariant amount = entry.value(QStringLiteral("amount"));
  Json figure;
  // A text amount is handed on as text, so its digits do not pass through a double. An amount that
  // is neither text nor convertible leaves the figure null.
  if (amount.typeId() == QMetaType::QString) figure = json::toStd(amount.toString());
  else if (amount.canConvert<double>() && amount.isValid() && !amount.isNull()) figure = amount.toDouble();
  t.amount = QbMoney::exactText(figure);
  t.voucherLine = entry.value(QStringLiteral("voucher_type")).toString() + QStringLiteral(" · ") +
                  entry.value(QStringLiteral("voucher_number")).toString();
  return t;
}

QVariantMap QbKit::movementEntry(const QVariantMap& entry) const {
  // Wraps the shared texts in a map whose keys are the names a QML caller reads.
  const qb_layout::MovementEntryTexts t = qb_layout::movementEntry(entry);
  return {{QStringLiteral("names"), t.names}, {QStringLiteral("date"), t.date}, {QStringLiteral("amount"), t.amount},
          {QStringLiteral("voucherLine"), t.voucherLine}};
}
