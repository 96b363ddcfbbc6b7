/*
 * Reads one party balance from the server's reply in a single pass. Whether the balance is
 * disputed is settled first, because that decides if the before and after sides are read and if
 * the entry can count as posting. One side reader serves the before, after and unsynced figures,
 * and a side it cannot use comes back as none.
 */
#include "services/voucher_understanding/voucher_party_balance.h"

#include "core/reply_check.h"
#include "services/voucher_understanding/voucher_reading.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace voucher_reading;

std::optional<VoucherBalanceSide> VoucherBalanceSide::of(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const Json* display = present(value, "display");
  if (!display) return std::nullopt;
  VoucherBalanceSide side;
  side.display = json::valueText(*display);
  side.direction = text(value, "direction");
  side.meaning = text(value, "meaning");
  return side;
}

std::optional<VoucherPartyBalance> VoucherPartyBalance::fromJson(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  VoucherPartyBalance b;
  b.disputed = json::textIs(v, "state", QStringLiteral("disputed"));
  if (!b.disputed) {
    b.before = VoucherBalanceSide::of(json::member(v, "before"));
    // An undisputed balance with no usable before side is dropped whole, while a missing after
    // side just stays none.
    if (!b.before) return std::nullopt;
  }
  b.group = turned(v, "group");
  if (!b.disputed) b.after = VoucherBalanceSide::of(json::member(v, "after"));
  b.basis = text(v, "basis");
  (void)text(v, "savedAsOn");
  b.entryPosts = !b.disputed && !isFalse(v, "entryPosts");
  b.reason = text(v, "reason");
  // Separate from the "state" text that sets the flag: this object holds the figures themselves,
  // and null ones are left out.
  if (const Json& d = json::member(v, "disputed"); d.is_object())
    for (auto it = d.begin(); it != d.end(); ++it)
      if (!it.value().is_null()) b.disputedFigures.emplace_back(json::toQString(it.key()), json::valueText(it.value()));
  b.checkedAgainstSavedAsOn = text(v, "checkedAgainstSavedAsOn");
  b.syncedLine = text(v, "syncedLine");
  b.syncedShort = text(v, "syncedShort");
  if (const Json* lines = list(v, "lines"))
    for (const Json& l : *lines) {
      const auto t = trimmedText(l, "text");
      if (!l.is_object() || !t) continue;
      b.lines.push_back({turned(l, "key"), *t, trimmedText(l, "figure")});
    }
  if (const Json* unsynced = object(v, "unsynced")) {
    // A fractional count is cut toward zero, so 3.7 gives 3; a count that is no number leaves
    // none.
    if (const Json* count = present(*unsynced, "count"); count && count->is_number())
      b.unsyncedCount = count->is_number_integer() ? count->get<qint64>() : qint64(std::trunc(count->get<double>()));
    b.unsyncedEntries = VoucherBalanceSide::of(json::member(*unsynced, "entries"));
  }
  const QString at = turned(v, "syncedAt");
  QDateTime parsed = QDateTime::fromString(at, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(at, Qt::ISODate);
  // A time with an offset is shifted, so 10:00+05:30 is kept as 04:30 UTC; unreadable text leaves
  // none.
  if (parsed.isValid()) b.syncedAt = parsed.toUTC();
  if (const Json& info = json::member(v, "information"); info.is_object())
    for (auto it = info.begin(); it != info.end(); ++it)
      if (it.value().is_string())
        b.information.emplace_back(json::toQString(it.key()), json::toQString(it.value().get_ref<const std::string&>()));
  return b;
}
