/*
 * Answers from the reply what the snapshot's cards share, keeping no state between calls. `kind`
 * is the base: `finished` and `raw` compare its text, and `consumed` and `productionEntries` lean
 * on `raw` to choose a side. Blocks pass through `snapshotMap` and lists through `snapshotRows`,
 * so one of the wrong type reads as empty instead of throwing.
 */
#include "final/stock_snapshot/stock_snapshot_kit.h"

#include "core/reply_check.h"
#include "final/stock_snapshot/stock_snapshot_readers.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

namespace stock_kit {
namespace {

// Decodes as UTF-8 because some texts, such as the " · " in an entry's title, go beyond ASCII.
QString u(const char* s) { return QString::fromUtf8(s); }
Json part(const Json& snapshot, const char* key) { return snapshotMap(json::member(snapshot, key)); }
// A text value, or a number in its text form (a journal numbered 12).
QString shownText(const Json& v) { return v.is_string() ? json::text(v) : v.is_number() ? json::textForm(v) : QString(); }

}  // namespace

// The kind sits two levels down, at character.character.kind; anything but text there gives an
// empty kind, which is neither finished nor raw.
QString kind(const Json& snapshot) {
  const Json inner = snapshotMap(json::member(part(snapshot, "character"), "character"));
  const Json& k = json::member(inner, "kind");
  return k.is_string() ? json::text(k) : QString();
}
// The match is exact, letter case included, so "finished goods" would not count.
bool finished(const Json& snapshot) { return kind(snapshot) == u("Finished goods"); }
bool raw(const Json& snapshot) { return kind(snapshot) == u("Raw material"); }

QString unit(const Json& snapshot) {
  const Json c = part(snapshot, "context");
  // The display unit wins whenever it is text, even empty text; the base unit is read only when it
  // is not.
  for (const char* key : {"display_unit", "base_unit"})
    if (const Json& v = json::member(c, key); v.is_string()) return json::text(v);
  return QString();
}

bool consumed(const Json& snapshot) {
  // An explicit true or false decides, so false hides consumption even for a raw material; the
  // kind decides only without a boolean.
  const Json show = json::member(part(snapshot, "presentation"), "show_consumption");
  if (show.is_boolean()) return show.get<bool>();
  return raw(snapshot);
}

QString date(const Json& value) {
  return OnbFmt::date(value.is_string() ? std::optional<QString>(json::text(value)) : std::nullopt);
}

QString qty(std::optional<double> quantity, const std::optional<QString>& unitText) { return QbQty::withUnit(quantity, unitText); }

QVariantMap productionEntries(const Json& snapshot, bool usage) {
  // A raw material takes the usage side even when the caller passes false.
  const bool toUsage = usage || raw(snapshot);
  const Json* chosen = json::find(snapshot, toUsage ? "production_usage" : "production_materials");
  // Only an absent or null list falls back to `materials`; one that is present but empty is kept.
  if (!chosen || chosen->is_null()) chosen = json::find(snapshot, "materials");
  const Json list = chosen ? snapshotMap(*chosen) : Json::object();
  const Json rows = snapshotRows(json::member(list, "rows"));
  const Json& state = json::member(list, "state");
  // The state is tested before the rows, so the first two notes can stand beside entries, while
  // the last needs an empty list.
  QString note;
  if (json::textIs(state, u("no_activity")))
    note = u("No production entry recorded in this month.");
  else if (json::textIs(state, u("history_with_identity_limitation")))
    note = u("Recorded history is available, but the current item identity needs checking.");
  else if (rows.empty())
    note = u("Production entries could not be established for this selection.");
  QVariantList entries;
  // Keys follow the position, from "production-entry-0", so two rows of the same journal still get
  // different keys.
  int i = 0;
  for (const Json& row : rows) {
    QVariantList legs;
    for (const Json& leg : snapshotRows(json::member(row, "display_legs"))) {
      // The first of the two units that is text is kept; with neither, the quantity is formatted
      // without one.
      std::optional<QString> legUnit;
      for (const char* key : {"display_unit", "current_unit"})
        if (const Json& v = json::member(leg, key); !legUnit && v.is_string()) legUnit = json::text(v);
      legs.append(QVariantMap{{u("label"), shownText(json::member(leg, "nm"))},
                              {u("value"), QbQty::withUnit(snapshotFigure(leg, "q"), legUnit)}});
    }
    entries.append(QVariantMap{{u("key"), u("production-entry-") + QString::number(i++)},
                               {u("title"), u("Stock journal ") + shownText(json::member(row, "Journal")) + u(" · ") +
                                                date(json::member(row, "Date"))},
                               {u("voucherGuid"), shownText(json::member(row, "voucher_guid"))},
                               {u("legs"), legs}});
  }
  QString closing;
  if (!rows.empty())
    closing = toUsage ? u("Output recorded in these production entries.") : u("Materials recorded in these entries, not a Bill of Materials.");
  return {{u("note"), note}, {u("entries"), entries}, {u("closingNote"), closing}};
}

}  // namespace stock_kit
