/*
 * Turns a snapshot reply into the finished texts and lines of the stock, items and movement cards,
 * and turns the user's choices into small maps of request keys to change. godownViewContent()
 * reads each part through the tolerant readers, so a missing part gives empty texts, dashes or a
 * note, and addRow() appends one movement row's lines in display order. In a change map a null
 * value means that the key is to leave the selection, which the screen state does when it merges
 * the map.
 */
#include "final/godown_snapshot/godown_view_content.h"

#include "core/reply_check.h"
#include "final/godown_snapshot/godown_readers.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// None means missing or not a string; an empty string is still a text. So value_or and firstText
// fall back for a missing label but not for one that is empty.
std::optional<QString> textAt(const Json& map, const char* key) {
  const Json* v = json::find(map, key);
  if (!v || !v->is_string()) return std::nullopt;
  return json::toQString(v->get_ref<const std::string&>());
}
QString textOr(const Json& map, const char* key) { return textAt(map, key).value_or(QString()); }
// The first present text among the keys of the maps, in order.
QString firstText(std::initializer_list<std::pair<const Json*, const char*>> places) {
  for (const auto& [map, key] : places)
    if (auto t = textAt(*map, key)) return *t;
  return {};
}
QString compactOf(std::optional<double> v) {
  if (!v) return QStringLiteral("—");
  // The sign is set apart and the size formatted alone, so -1500 becomes "-" followed by the
  // compact form of 1500.
  return (*v < 0 ? QStringLiteral("-") : QString()) + OnbFmt::compact(std::fabs(*v));
}

GodownMovementLine line(QString key, int kind, QString label = {}, QString value = {}, bool emphasis = false) {
  return GodownMovementLine{std::move(key), kind, std::move(label), std::move(value), emphasis};
}

void addRow(GodownViewContent& c, const Json& row, int index, int rowCount, const Json& period) {
  using L = GodownMovementLine;
  // The index prefix keeps keys unique across rows: the closing line of the second row is
  // "m1-closing_value" and the divider above it "m1-closing_value-divider".
  const QString p = QStringLiteral("m%1-").arg(index);
  if (index > 0) c.movement.push_back(line(p + QStringLiteral("divider"), L::RowDivider));
  // A single row without its own label gets no heading, and then no caption either.
  if (rowCount > 1 || json::find(row, "label")) {
    c.movement.push_back(line(p + QStringLiteral("heading"), L::Heading,
                          firstText({{&row, "display_label"}, {&row, "label"}, {&period, "display_label"}, {&period, "label"}})));
    if (auto caption = textAt(row, "date_caption")) c.movement.push_back(line(p + QStringLiteral("caption"), L::Caption, *caption));
  }
  std::vector<std::pair<QString, const char*>> lines = {{QStringLiteral("Opening stock"), "opening_value"},
                                                        {QStringLiteral("+  Stock received"), "inward_value"},
                                                        {QStringLiteral("\u2212  Stock issued"), "outward_value"}};
  // Net movement stands in when a side cannot be read: with net -200, inward 300 and no outward
  // the line appears; with all three readable it is left out.
  if (godownNumber(row, "net_movement_value") && (!godownNumber(row, "inward_value") || !godownNumber(row, "outward_value")))
    lines.push_back({QStringLiteral("Net movement"), "net_movement_value"});
  // The key alone brings the line in; a null value shows as "—".
  if (json::find(row, "other_value")) lines.push_back({QStringLiteral("Other value changes"), "other_value"});
  // Closing stock must stay last, because the loop gives the emphasis to the last entry.
  lines.push_back({QStringLiteral("Closing stock"), "closing_value"});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const QString key = p + QString::fromLatin1(lines[i].second);
    if (i > 0) c.movement.push_back(line(key + QStringLiteral("-divider"), L::LineDivider));
    c.movement.push_back(line(key, L::Value, lines[i].first, godownExactMoney(row, lines[i].second), i + 1 == lines.size()));
  }
  if (auto note = textAt(row, "movement_cost_note")) c.movement.push_back(line(p + QStringLiteral("cost"), L::CostNote, *note));
}

}  // namespace

GodownViewContent godownViewContent(const Json& snapshot) {
  GodownViewContent c;
  const Json context = godownMap(json::member(snapshot, "context"));
  const Json summary = godownMap(json::member(snapshot, "summary"));
  const Json items = godownMap(json::member(snapshot, "items"));
  const Json movement = godownMap(json::member(snapshot, "movement"));
  c.companyName = textOr(context, "company_name");
  c.godownName = textOr(context, "godown_name");

  const std::optional<QString> asOn = textAt(context, "as_on_date");
  c.asOnCaption = QStringLiteral("As on ") + OnbFmt::date(asOn);
  c.stockCompact = QbMoney::compact(godownNumber(summary, "stock_value"));
  c.stockExact = godownExactMoney(summary, "stock_value");
  const Json* certified = json::find(summary, "location_holdings_certified");
  // Only a boolean true removes the note; a missing flag or the text "true" leaves it on.
  c.certifiedNote = !(certified && certified->is_boolean() && certified->get<bool>());
  const Json* own = json::find(summary, "note");
  if (!own) own = json::find(summary, "information");
  // A non-blank note wins over the state. Failing that, a state outside the four listed ones gives
  // the unavailable sentence, while a missing or null state gives none.
  if (own && own->is_string() && !json::toQString(own->get_ref<const std::string&>()).trimmed().isEmpty()) {
    c.stockNote = json::toQString(own->get_ref<const std::string&>());
  } else if (const Json* state = json::find(summary, "state");
             state && !state->is_null() && !json::oneOf(*state, {"available", "ready", "partial", "zero"})) {
    // The summary's own states (the assistant's godown reader reads the same reply) hold a value too.
    c.stockNote = QStringLiteral("Stock value is unavailable.");
  }

  for (const Json& row : godownRows(json::member(items, "rows"))) {
    const QString guid = textOr(row, "item_guid");
    c.items.push_back({QStringLiteral("godown-item-") + guid, textOr(row, "item_name"), compactOf(godownNumber(row, "value")),
                       godownExactMoney(row, "value"), guid});
  }
  if (c.items.empty()) {
    c.itemsEmptyNote = json::textIs(json::member(items, "state"), QStringLiteral("unavailable"))
                           ? textAt(items, "information").value_or(QStringLiteral("Items are unavailable."))
                           : QStringLiteral("No matching items.");
  }
  const Json& more = json::member(items, "has_more");
  c.hasMore = more.is_boolean() && more.get<bool>();
  // The reply's next_offset is preferred; otherwise offset 5 with 5 returned rows gives 10. With
  // neither, nextOffset stays none and godownLoadMoreChange() has nothing to ask.
  if (const auto next = json::integer(items, "next_offset")) {
    c.nextOffset = next;
  } else if (const auto offset = json::integer(items, "offset"), returned = json::integer(items, "returned_rows"); offset && returned) {
    c.nextOffset = *offset + *returned;
  }

  c.mode = json::find(movement, "mode") ? json::valueText(json::member(movement, "mode")) : QStringLiteral("total");
  if (c.mode.isEmpty() || c.mode == u"null") c.mode = QStringLiteral("total");
  c.currentItemGuid = textOr(movement, "item_guid");
  for (const Json& entry : godownRows(json::member(movement, "available_items"))) {
    c.directory.push_back({textOr(entry, "item_guid"), textOr(entry, "item_name")});
    if (json::find(movement, "item_guid") && json::equals(json::member(entry, "item_guid"), json::member(movement, "item_guid")))
      c.selectedItem = c.directory.back().guid;
  }
  const Json period = godownMap(json::member(movement, "period"));
  const auto from = textAt(period, "from_date"), to = textAt(period, "to_date");
  // The as-on day counts too, since the period picker takes it as its latest day.
  c.periodKnown = from && to && asOn;
  c.periodButton = c.periodKnown ? OnbFmt::window(from, to) + QStringLiteral(" · Change") : QStringLiteral("—");
  const QString subject = c.mode == u"item" ? textAt(movement, "item_name").value_or(QStringLiteral("Selected item"))
                                            : QStringLiteral("Total godown");
  c.subjectNote = subject + QStringLiteral(" · ") + firstText({{&period, "display_label"}, {&period, "label"}}) +
                  QStringLiteral(" · Value at cost");
  c.dateCaption = textOr(period, "date_caption");
  const Json rows = godownRows(json::member(movement, "rows"));
  if (rows.empty()) c.movementNote = QStringLiteral("Movement is unavailable for this selection.");
  for (std::size_t i = 0; i < rows.size(); ++i) addRow(c, rows[i], int(i), int(rows.size()), period);
  // Both notes can apply, and then they stand on two lines; boundary values can also be
  // unavailable while rows exist.
  if (json::textIs(json::member(movement, "state"), QStringLiteral("boundary_values_unavailable"))) {
    const QString boundary = textAt(movement, "information").value_or(QStringLiteral("Movement is unavailable."));
    c.movementNote = c.movementNote.isEmpty() ? boundary : c.movementNote + QLatin1Char('\n') + boundary;
  }
  if (const Json* day = json::find(context, "synced_date_ist"); day && !day->is_null()) {
    c.syncNote = QStringLiteral("Synced %1, %2 IST.")
                     .arg(OnbFmt::date(textAt(context, "synced_date_ist").value_or(json::valueText(*day))),
                          json::valueText(json::member(context, "synced_time_ist")));
  }
  return c;
}

bool godownFocusShows(const QString& focus, const QString& card) { return focus.isEmpty() || focus == card; }

// A new text starts at the first page, as an offset into the old result list has no meaning in the
// new one.
Json godownSearchChange(const QString& text) { return Json{{"itemSearch", json::toStd(text)}, {"itemOffset", 0}}; }

std::optional<Json> godownLoadMoreChange(const GodownViewContent& content) {
  if (!content.nextOffset) return std::nullopt;
  return Json{{"itemOffset", *content.nextOffset}};
}

Json godownModeChange(const GodownViewContent& content, const QString& mode) {
  // The null drops an earlier item when going to the total. For item mode the guid named in the
  // reply is used, else the directory's first; with neither it stays null.
  Json change{{"movementMode", json::toStd(mode)}, {"movementItemGuid", nullptr}};
  if (mode == u"item") {
    if (!content.currentItemGuid.isEmpty())
      change["movementItemGuid"] = json::toStd(content.currentItemGuid);
    else if (!content.directory.empty())
      change["movementItemGuid"] = json::toStd(content.directory.front().guid);
  }
  return change;
}

Json godownItemChange(const QString& itemGuid) { return Json{{"movementItemGuid", json::toStd(itemGuid)}}; }

std::optional<Json> godownPeriodChange(const Json& snapshot, const QString& fromYmd, const QString& toYmd) {
  const Json period = godownMap(json::member(godownMap(json::member(snapshot, "movement")), "period"));
  // The comparison is with the period in the reply, so picking the dates of the month already
  // shown sends nothing and leaves periodKind in place.
  if (json::textIs(period, "from_date", fromYmd) && json::textIs(period, "to_date", toYmd)) return std::nullopt;
  // Kind and anchor are nulled so that the dates alone define the period.
  return Json{{"periodKind", nullptr},
              {"periodAnchor", nullptr},
              {"periodFromDate", json::toStd(fromYmd)},
              {"periodToDate", json::toStd(toYmd)}};
}
