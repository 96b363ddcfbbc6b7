/*
 * Turns the JSON map of one sales order into finished texts and hands them to the page. A property
 * value is first decoded to a map, the map is worded into one view struct, and the struct then
 * fills the two list models and the single-text getters. Bad input never stops the page: what
 * cannot be decoded becomes an empty map, which is worded with the same placeholders as a map with
 * absent members. Nothing is fetched here, and a new snapshot replaces the whole view.
 */
#include "final/question_bank/sales_order_snapshot_screen.h"

#include "kits/qb/qb_widgets.h"
#include "core/errors.h"
#include "kits/report/onb_fmt.h"

#include <QJsonDocument>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

const QString kDash = QStringLiteral("—");

// A text member: the empty text when absent or null, "—" when it holds another kind.
QString textOr(const Json& map, const char* key, const QString& absent) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return absent;
  return it->is_string() ? json::toQString(it->get_ref<const std::string&>()) : kDash;
}

std::optional<double> numberAt(const Json& map, const char* key) {
  const auto it = map.find(key);
  // An absent member gives no number. Whatever is present, null included, is left to
  // QbFields::number to judge.
  return it == map.end() ? std::nullopt : QbFields::number(*it);
}

// The report kit's money of the magnitude, "-" in front of a negative value.
QString signedMoney(std::optional<double> v) {
  if (!v) return kDash;
  // The sign is taken off before formatting and put back as text, so -250 reads as "-" followed by
  // the money text of 250.
  const QString text = OnbFmt::money(std::fabs(*v));
  return *v < 0 ? QStringLiteral("-") + text : text;
}

QString quantityLine(const Json& row) {
  QString quantity;
  const auto q = row.find("ordered_quantity");
  // A number is formatted and a text is shown as it was written. Absent, null and other kinds read
  // "—".
  if (q == row.end() || q->is_null())
    quantity = kDash;
  else if (q->is_number())
    quantity = QbQty::format(q->get<double>());
  else if (q->is_string())
    quantity = json::toQString(q->get_ref<const std::string&>());
  else
    quantity = kDash;
  // The unit is appended whatever the quantity came to, so a row with a unit but no quantity reads
  // "—", a space and the unit.
  const QString unit = textOr(row, "unit", QString());
  return unit.isEmpty() ? quantity : quantity + QLatin1Char(' ') + unit;
}

}  // namespace

SalesOrderSnapshotView salesOrderSnapshotView(const Json& snapshot) {
  SalesOrderSnapshotView v;
  // Static, because s may refer to it for the rest of the call. Both branches are const Json, so
  // the snapshot is not copied.
  static const Json kEmpty = Json::object();
  const Json& s = snapshot.is_object() ? snapshot : kEmpty;
  v.customer = OnbLedgerName::displayCase(textOr(s, "customer_name", QString()));
  const QString date = textOr(s, "voucher_date", QString());
  v.numberLine = textOr(s, "voucher_number", kDash) + QStringLiteral(" · ") +
                 (date == kDash ? kDash : OnbFmt::date(date.isEmpty() ? std::nullopt : std::optional<QString>(date)));
  const auto total = numberAt(s, "total");
  v.total = QbMoney::exact(total);
  // This tests for presence, not for value, so an order total of 0 gets no note.
  if (!total) v.totalNote = QStringLiteral("Order total unavailable: the party ledger entry is missing or ambiguous.");
  if (const Json* rows = json::array(s, "rows")) {
    for (const Json& row : *rows) {
      // Without this skip a stray element would show as a row of placeholders.
      if (!row.is_object()) continue;
      v.items.push_back({OnbLedgerName::displayCase(textOr(row, "stock_item_name", QString())), quantityLine(row),
                         signedMoney(numberAt(row, "recorded_value"))});
    }
  }
  if (const Json* rows = json::array(s, "ledger_rows")) {
    for (const Json& row : *rows) {
      if (!row.is_object()) continue;
      // The amount goes to the formatter with its sign, unlike the item values above, which carry
      // a "-" in front.
      v.ledgerRows.push_back(
          {OnbLedgerName::displayCase(textOr(row, "ledger_name", QString())), OnbFmt::money(numberAt(row, "amount"))});
    }
  }
  v.voucherTypeLine = QStringLiteral("Tally voucher type: ") + textOr(s, "voucher_type", kDash);
  return v;
}

Json jsonMapFromVariant(const QVariant& value) {
  QByteArray bytes;
  if (value.typeId() == QMetaType::QString)
    bytes = value.toString().toUtf8();
  else if (value.typeId() == QMetaType::QVariantMap)
    bytes = QJsonDocument::fromVariant(value.toMap()).toJson(QJsonDocument::Compact);
  else
    return Json::object();
  // Text that does not parse and text that parses to something else, such as a list, both fall
  // through to the empty map below.
  try {
    Json parsed = json::parse(bytes);
    if (parsed.is_object()) return parsed;
  } catch (const FormatError&) {
  }
  return Json::object();
}

SalesOrderSnapshotScreenState::SalesOrderSnapshotScreenState(QObject* parent)
    : ScreenState(parent),
      items_(new KeyedListModel<SalesOrderItemLine>(
          {{"name", &SalesOrderItemLine::name}, {"quantity", &SalesOrderItemLine::quantity}, {"value", &SalesOrderItemLine::value}},
          [](const SalesOrderItemLine& l) { return l.name; }, this)),
      ledgerRows_(new KeyedListModel<SalesOrderLedgerLine>({{"name", &SalesOrderLedgerLine::name}, {"amount", &SalesOrderLedgerLine::amount}},
                                                           [](const SalesOrderLedgerLine& l) { return l.name; }, this)) {
  // Gives the getters worded placeholders before the first snapshot arrives.
  view_ = salesOrderSnapshotView(Json::object());
}

void SalesOrderSnapshotScreenState::setSnapshot(const Json& snapshot) {
  // The view and both models are replaced before the signal, so a reader woken by it finds the new
  // order throughout.
  view_ = salesOrderSnapshotView(snapshot);
  items_->setRows(view_.items);
  ledgerRows_->setRows(view_.ledgerRows);
  Q_EMIT changed();
}

void SalesOrderSnapshotScreenState::open(const QVariant& snapshot) {
  setShown(true);
  setSnapshot(jsonMapFromVariant(snapshot));
}

