/*
 * Turns one customer report's JSON into what its picker and item rows show, and hands picks to the
 * page. The functions in item_reports keep no state: they take JSON and give back maps, keys or
 * sentences. ItemReportState holds a copy of the page's report and rebuilds its selector and rows
 * whenever the page signals a change. The rows reach the view a few at a time through a keyed
 * model, and a tapped key is matched by building the same keys again. ItemReportTexts offers QML
 * the two row kinds that need no state.
 */
#include "final/customer_analysis/customer_analysis_item_reports.h"

#include "core/async.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace item_reports {

// A report without a non-empty item_choices array gives the default Selector, with shown and
// matched both false. Otherwise shown is true even when no choice carries the selected key;
// matched then stays false and units stays empty.
Selector selectorOf(const Json& report) {
  Selector s;
  const Json* choices = ca::at(report, "item_choices");
  if (!choices || !choices->is_array() || choices->empty()) return s;
  s.shown = true;
  s.selectedKey = ca::text(report, "selected_item_key");
  s.selectedUnit = ca::text(report, "selected_unit");
  for (const Json& c : ca::maps(choices)) {
    const QString key = ca::text(c, "key");
    const Json* display = ca::at(c, "display_name");
    const QString label = display && !display->is_null() ? ca::text(display) : ca::text(c, "name");
    s.choices.push_back(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
    // Only the first choice with the selected key fills units. A later duplicate is still listed
    // as a choice but adds no units.
    if (!s.matched && key == s.selectedKey) {
      s.matched = true;
      const Json* units = ca::at(c, "units");
      if (units && units->is_array())
        for (const Json& u : *units) s.units.push_back(ca::text(&u));
    }
  }
  const Json* caption = ca::at(report, "item_choices_caption");
  s.caption = caption && !caption->is_null() ? ca::text(caption) : QStringLiteral("Choose an item from this history");
  return s;
}

// The selected key counts as already picked only while a choice matched it. With matched false, a
// key is passed on even if it equals selectedKey.
std::optional<QString> itemPick(const Selector& s, const QString& key) {
  if (s.matched && key == s.selectedKey) return std::nullopt;
  return key;
}

// With units Box and Pcs and Box selected, only Pcs can be picked. A single unit leaves nothing to
// switch to, whatever selectedUnit says.
bool unitPickable(const Selector& s, const QString& unit) {
  return s.units.size() >= 2 && s.units.contains(unit) && unit != s.selectedUnit;
}

// The same row and index must give the same key, since tapRow finds its row by building the keys
// again. In I2, key k7 with unit Box and period prior gives "item-row-I2-k7:unit:Box:prior". A row
// without a key uses its index, so its key changes when the order does.
QString rowKey(const QString& reportId, const Json& row, int index) {
  const Json* key = ca::at(row, "key");
  QString k = QStringLiteral("item-row-") + reportId + QLatin1Char('-') +
              (key && !key->is_null() ? ca::text(key) : QString::number(index));
  if (reportId == u"I2") k += QStringLiteral(":unit:") + ca::text(row, "unit");
  const Json* period = ca::at(row, "period");
  if (period && !period->is_null()) k += QLatin1Char(':') + ca::text(period);
  return k;
}

// The drawn texts come from the row's display map, but drill is read from the row itself.
QVariantMap rowView(const QString& reportId, const Json& row, int index) {
  const Json& display = ca::map(row, "display");
  QVariantList details;
  for (const Json& d : ca::maps(display, "details")) {
    const Json* value = ca::at(d, "value");
    const QString unavailable = ca::text(d, "unavailable_text");
    const bool hasValue = value && !value->is_null();
    // A detail with neither a value nor an unavailable_text is dropped. When both are there, the
    // unavailable text is shown instead of the value.
    if (!hasValue && unavailable.isEmpty()) continue;
    details.push_back(QVariantMap{{QStringLiteral("label"), ca::text(d, "label")},
                                  {QStringLiteral("text"), unavailable.isEmpty() ? ca::value(d) : unavailable},
                                  {QStringLiteral("unavailable"), !unavailable.isEmpty()}});
  }
  const Json* value = ca::at(display, "value");
  // The value and its unit are wrapped in a small object of their own because ca::value reads both
  // from one map, as it does for a detail above.
  const QString valueText = !value || value->is_null()
                                ? OnbFmt::kMissing
                                : ca::value(Json{{"value", *value}, {"unit", json::toStd(ca::text(display, "unit"))}});
  return {{QStringLiteral("key"), rowKey(reportId, row, index)},
          {QStringLiteral("title"), ca::text(display, "title")},
          {QStringLiteral("subtitle"), ca::text(display, "subtitle")},
          {QStringLiteral("valueText"), valueText},
          {QStringLiteral("tag"), ca::text(display, "tag")},
          {QStringLiteral("details"), details},
          {QStringLiteral("drill"), ca::text(row, "drill_key")}};
}

// With 11 rows and 3 shown, 8 are left and the text is "Load next 5 · 8 more". After that press 8
// are shown and it reads "Load the last 3". Exactly 5 left also counts as the last ones.
QString moreText(int shown, int total) {
  const int left = total - shown;
  if (left <= 0) return {};
  if (left > 5) return QStringLiteral("Load next 5 · %1 more").arg(left);
  return QStringLiteral("Load the last %1").arg(left);
}

namespace {
QString exact(const Json& row, const char* key) { return QbMoney::exact(ca::number(ca::at(row, key))); }
QString qty(const Json& row, const char* key, const QString& unit) {
  const QString q = QbQty::format(ca::number(ca::at(row, key)));
  return unit.isEmpty() ? q : q + QLatin1Char(' ') + unit;
}
}  // namespace

// A reason replaces the figures altogether. Without one, a missing or null unit means quantities
// cannot be named, so only the two values are compared; with a unit the line gives quantities
// first, then rates per that unit.
QString effectSecondLine(const Json& row) {
  const QString reason = ca::text(row, "reason");
  if (!reason.isEmpty()) return reason;
  const Json* unit = ca::at(row, "unit");
  if (!unit || unit->is_null()) return exact(row, "previous_value") + QStringLiteral(" → ") + exact(row, "current_value");
  const QString u = ca::text(unit);
  return qty(row, "previous_quantity", u) + QStringLiteral(" → ") + qty(row, "current_quantity", u) +
         QStringLiteral(" · ") + exact(row, "previous_rate") + QStringLiteral(" → ") + exact(row, "current_rate") +
         QStringLiteral(" per ") + u;
}

QVariantMap effectRowView(const Json& row) {
  return {{QStringLiteral("key"), QStringLiteral("effect-item-") + ca::text(row, "key")},
          {QStringLiteral("name"), ca::text(row, "name")},
          {QStringLiteral("effectText"), exact(row, "effect")},
          {QStringLiteral("detail"), effectSecondLine(row)}};
}

// An item-scoped bill takes its amount from item_value, while the full bill line reads net_sales
// in both cases. A missing amount is passed as an invalid QVariant with amountMissing set, so it
// cannot be taken for zero. A period other than "prior" reads as "This period".
QVariantMap movementBillView(const Json& row, bool itemScoped) {
  const std::optional<double> amount = ca::number(ca::at(row, itemScoped ? "item_value" : "net_sales"));
  const std::optional<double> net = ca::number(ca::at(row, "net_sales"));
  const QString date = OnbFmt::date(ca::text(row, "ymd"));
  const QString period = ca::text(row, "period") == u"prior" ? QStringLiteral("Comparison period") : QStringLiteral("This period");
  QString reference = ca::text(row, "reference");
  return {{QStringLiteral("key"), QStringLiteral("voucher-") + ca::text(row, "voucher_guid")},
          {QStringLiteral("guid"), ca::text(row, "voucher_guid")},
          {QStringLiteral("dateLine"), date + QStringLiteral(" · ") + period},
          {QStringLiteral("title"), ca::text(row, "voucher_type") + QLatin1Char(' ') + ca::text(row, "voucher_number")},
          {QStringLiteral("amount"), amount ? QVariant(*amount) : QVariant()},
          {QStringLiteral("amountMissing"), !amount.has_value()},
          {QStringLiteral("itemScoped"), itemScoped},
          {QStringLiteral("fullBillLine"), net ? QStringLiteral("Full bill Sales ") + QbMoney::exact(net) + QStringLiteral(" · excluding GST")
                                               : QStringLiteral("Full bill Sales unavailable")},
          {QStringLiteral("reference"), reference.isEmpty() ? QString() : QStringLiteral("Ref ") + reference},
          {QStringLiteral("narration"), ca::text(row, "narration")}};
}

}  // namespace item_reports

namespace {
// QML hands rows over as QVariantMap, while the formatters read Json; the map goes through compact
// JSON text to get from one to the other.
Json jsonOfMap(const QVariantMap& m) { return json::parse(QJsonDocument(QJsonObject::fromVariantMap(m)).toJson(QJsonDocument::Compact)); }
}  // namespace

QVariantMap ItemReportTexts::effectRow(const QVariantMap& row) const { return item_reports::effectRowView(jsonOfMap(row)); }

QVariantMap ItemReportTexts::movementBill(const QVariantMap& row, bool itemScoped) const {
  return item_reports::movementBillView(jsonOfMap(row), itemScoped);
}

ItemReportState::ItemReportState(QObject* parent) : QObject(parent), rowsModel_(analysisRowModel(this)) {}

// The old page's connection is cut before the new one is made, so a page no longer held cannot
// trigger a refresh.
void ItemReportState::setPage(CustomerAnalysisPageState* page) {
  if (page == page_) return;
  QObject::disconnect(pageLink_);
  page_ = page;
  if (page_) pageLink_ = connect(page_, &CustomerAnalysisPageState::reportChanged, this, &ItemReportState::refresh);
  Q_EMIT pageSet();
  refresh();
}

void ItemReportState::setReportId(const QString& id) {
  if (id == reportId_) return;
  reportId_ = id;
  Q_EMIT pageSet();
  refresh();
}

// Nothing happens until both the page and the report id are set, so QML may assign them in either
// order. An id the page does not hold clears the report, the selector and the rows.
void ItemReportState::refresh() {
  if (!page_ || reportId_.isEmpty()) return;
  const auto& byId = page_->reportsById();
  const auto it = byId.find(reportId_);
  report_ = it == byId.end() ? std::nullopt : std::optional(it->second);
  selector_ = report_ ? item_reports::selectorOf(*report_) : item_reports::Selector{};
  // A rebuilt report hands over a new rows list: three rows again.
  rows_ = report_ ? ca::maps(*report_, "rows") : std::vector<Json>();
  shown_ = 3;
  showRows();
  Q_EMIT reportChanged();
}

// These rows last until the next refresh: with a page and report id set, the page's reportChanged
// replaces them with the report's own.
void ItemReportState::setRows(const std::vector<Json>& rows) {
  rows_ = rows;
  shown_ = 3;
  showRows();
  Q_EMIT reportChanged();
}

// The row's index in rows_ goes into rowView, since rowKey may fall back on it; slices therefore
// start at the first row and only grow at the end.
void ItemReportState::showRows() {
  QVariantList out;
  for (int i = 0; i < std::min<int>(shown_, int(rows_.size())); ++i)
    out.push_back(item_reports::rowView(reportId_, rows_[size_t(i)], i));
  setModelRows(rowsModel_, out);
  Q_EMIT rowsShownChanged();
}

bool ItemReportState::loading() const { return page_ && page_->isLoading(reportId_); }

// A pick made while the report is still loading is dropped, not queued. Passing no unit leaves the
// choice of unit for the new item to the page.
void ItemReportState::chooseItem(const QString& key) {
  if (!page_ || !report_ || loading()) return;
  if (const std::optional<QString> pick = item_reports::itemPick(selector_, key))
    launchAndLog(page_->selectItem(*report_, *pick), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

void ItemReportState::chooseUnit(const QString& unit) {
  if (!page_ || !report_ || loading() || !item_reports::unitPickable(selector_, unit)) return;
  launchAndLog(page_->selectItem(*report_, selector_.selectedKey, unit), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

QStringList ItemReportState::choiceLabels() const {
  QStringList out;
  for (const QVariant& c : selector_.choices) out.push_back(c.toMap().value(QStringLiteral("label")).toString());
  return out;
}

// With duplicate keys this gives the first place, the same choice whose units selectorOf took.
int ItemReportState::selectedIndex() const {
  if (!selector_.matched) return -1;
  for (int i = 0; i < selector_.choices.size(); ++i)
    if (selector_.choices[i].toMap().value(QStringLiteral("key")).toString() == selector_.selectedKey) return i;
  return -1;
}

void ItemReportState::chooseIndex(int index) {
  if (index >= 0 && index < selector_.choices.size())
    chooseItem(selector_.choices[index].toMap().value(QStringLiteral("key")).toString());
}

void ItemReportState::loadMore() {
  if (shown_ >= int(rows_.size())) return;
  shown_ = std::min<int>(shown_ + 5, int(rows_.size()));
  showRows();
}

// The search covers all rows, not only the shown ones, and stops at the first equal key. A row
// without a drill key ignores the tap.
void ItemReportState::tapRow(const QString& key) {
  for (int i = 0; i < int(rows_.size()); ++i)
    if (item_reports::rowKey(reportId_, rows_[size_t(i)], i) == key) {
      const QString drill = ca::text(rows_[size_t(i)], "drill_key");
      if (!drill.isEmpty()) Q_EMIT drillRequested(drill);
      return;
    }
}
