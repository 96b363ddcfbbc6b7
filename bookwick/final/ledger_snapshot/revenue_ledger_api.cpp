/*
 * Sends the snapshot and directory calls for either side and refuses a reply that doesn't match
 * what was asked. The three loads run alike: validate the scope, send, wait, then pass the reply
 * to a static checker, which throws a FormatError at the first mismatch. The checkers build on one
 * another, from `figureOf` for one number, through `validateChart`, up to the ledger and group
 * checks. Nothing is kept between calls; the side table supplies the call names and page ids and
 * decides which checks run.
 */
#include "final/ledger_snapshot/revenue_ledger_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"

#include <charconv>
#include <optional>
#include <cmath>
#include <set>
#include <string>
#include <nlohmann/json.hpp>

using ledger_checks::at;

namespace {

[[noreturn]] void revenueRefuse(const RevenueSide& side, const char* rest) { throw FormatError(side.sentence(rest)); }

bool text(const Json& v) { return v.is_string(); }
bool blankText(const Json& v) { return v.is_string() && json::text(v).trimmed().isEmpty(); }
bool nonBlankText(const Json& v) { return v.is_string() && !json::text(v).trimmed().isEmpty(); }
Json map(const Json& v) { return CashBankLedgerApi::ledgerMap(v); }

}  // namespace

namespace {

// A figure's number: a finite JSON number, or a text that reads in full as one (sign, digits with an optional
// fraction, an optional exponent; no grouping, no blanks). Read by hand: a year of daily points is read twice
// per reply, and a pattern match a figure shows there.
std::optional<double> figureOf(const Json& value) {
  if (value.is_number()) {
    const double d = value.get<double>();
    return std::isfinite(d) ? std::optional(d) : std::nullopt;
  }
  if (!value.is_string()) return std::nullopt;
  const std::string& t = value.get_ref<const std::string&>();
  const std::size_t n = t.size();
  const auto digit = [&](std::size_t i) { return i < n && t[i] >= '0' && t[i] <= '9'; };
  std::size_t i = 0;
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t intStart = i;
  while (digit(i)) ++i;
  const std::size_t intDigits = i - intStart;
  std::size_t fracDigits = 0;
  if (i < n && t[i] == '.') {
    ++i;
    const std::size_t fracStart = i;
    while (digit(i)) ++i;
    fracDigits = i - fracStart;
  }
  // Digits on one side of the point are enough, so "5." and ".5" read as numbers while ".", "-"
  // and the empty text stop here. That also guarantees a first character where t[0] is read below.
  if (intDigits == 0 && fracDigits == 0) return std::nullopt;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t expStart = i;
    while (digit(i)) ++i;
    if (i == expStart) return std::nullopt;
  }
  // Leftover characters refuse the text: "1,200" stops at the comma and "12 " at the blank.
  if (i != n) return std::nullopt;
  // from_chars takes no leading '+'; it reads the C locale's point whatever the program's locale.
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  double d = 0;
  const auto [end, error] = std::from_chars(first, t.data() + n, d);
  // A text of the right shape can still lie outside a double's range, as "1e999" does; from_chars
  // then reports an error.
  if (error != std::errc() || end != t.data() + n || !std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

bool RevenueLedgerApi::isFigure(const Json& value) { return figureOf(value).has_value(); }

double RevenueLedgerApi::number(const RevenueSide& side, const Json& value) {
  const std::optional<double> d = figureOf(value);
  if (!d) revenueRefuse(side, "figure unavailable.");
  return *d;
}

void RevenueLedgerApi::validateChart(const RevenueSide& side, const Json& chart) {
  if (!chart.is_array()) revenueRefuse(side, "chart unavailable.");
  // A first pass settles that the points are objects, so the second can look fields up by key.
  for (const Json& p : chart)
    if (!p.is_object()) revenueRefuse(side, "chart unavailable.");
  std::set<std::string> keys;
  for (const Json& p : chart) {
    const Json& key = at(p, "key");
    // A key need only be a string, even an empty one, but insert returns false on a repeat and
    // that refuses the chart. An empty chart passes.
    if (!key.is_string() || !nonBlankText(at(p, "label")) || !keys.insert(key.get<std::string>()).second)
      revenueRefuse(side, "chart unavailable.");
    // Called for its throw; the number itself is dropped.
    number(side, at(p, "value"));
  }
}

void RevenueLedgerApi::validate(const RevenueSide& side, const Json& reply, const CustomerSnapshotScope& scope) {
  const QString page = QStringLiteral("ledger.") + QString::fromLatin1(side.lower) + QStringLiteral(".snapshot");
  if (!json::textIs(reply, "page_id", page) || !ledger_checks::echoes(reply, scope.selections()) ||
      !json::oneOf(at(reply, "state"), {"available", "unavailable"}))
    revenueRefuse(side, "reply does not match the selection.");
  // An unavailable reply passes with no look at its identity or figures, so a caller has to read
  // `state` before using either.
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json identity = map(at(reply, "identity"));
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "ledger_guid", scope.ledgerGuid) ||
      !json::textIs(identity, "kind", QString::fromLatin1(side.lower)) ||
      !json::textIs(identity, "root_group", QString::fromLatin1(side.rootGroup)) || !nonBlankText(at(identity, "ledger_name")))
    revenueRefuse(side, "ledger identity changed.");
  // Purchase needs a basis as well as the figures, which `validateSummary` covers; the lines below
  // are for sales alone.
  if (side.purchase) return validateSummary(side, reply);
  const Json summary = map(at(reply, "summary"));
  for (const char* key : {side.netKey, "period_credit", "period_debit"}) number(side, at(summary, key));
  validateChart(side, at(reply, "chart"));
}

void RevenueLedgerApi::validateSummary(const RevenueSide& side, const Json& reply) {
  const Json summary = map(at(reply, "summary"));
  for (const char* key : {side.netKey, "period_credit", "period_debit"}) number(side, at(summary, key));
  if (!nonBlankText(at(summary, "basis"))) revenueRefuse(side, "basis unavailable.");
  validateChart(side, at(reply, "chart"));
}

// The two sides lay out a group reply differently. Sales keeps its chart and labels inside the
// summary and leaves at the early return; purchase has a top-level chart, then components, a
// ledger count and the ledgers themselves.
void RevenueLedgerApi::validateGroup(const RevenueSide& side, const Json& reply, const RevenueGroupScope& scope) {
  const QString page = QStringLiteral("group.") + QString::fromLatin1(side.lower) + QStringLiteral(".snapshot");
  if (!json::textIs(reply, "page_id", page) || !ledger_checks::echoes(reply, scope.selections()) ||
      !json::oneOf(at(reply, "state"), {"available", "unavailable"}))
    revenueRefuse(side, "group reply does not match selection.");
  if (json::textIs(reply, "state", QStringLiteral("unavailable"))) return;
  const Json identity = map(at(reply, "identity"));
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "group_guid", scope.groupGuid) ||
      !json::textIs(identity, "kind", side.groupKind()) ||
      !json::textIs(identity, "root_group", QString::fromLatin1(side.rootGroup)) || !nonBlankText(at(identity, "group_name")))
    revenueRefuse(side, "group identity changed.");
  const Json summary = map(at(reply, "summary"));
  if (!side.purchase) {
    static const char* const keys[] = {"net_sales", "gross_sales", "returns", "gst", "other_invoice_adjustments",
                                       "invoice_value", "bills"};
    for (const char* key : keys) number(side, at(summary, key));
    const double bills = number(side, at(summary, "bills"));
    // A number of bills is whole and not negative: 12 passes, 12.5 leaves 0.5 from fmod and is
    // refused. The basis may be blank here, unlike on the purchase side, as `text` asks only for a
    // string.
    if (bills < 0 || std::fmod(bills, 1.0) != 0 || !text(at(summary, "basis"))) revenueRefuse(side, "basis unavailable.");
    const Json labels = map(at(summary, "labels"));
    for (const char* key : keys)
      if (!nonBlankText(at(labels, key))) revenueRefuse(side, "labels unavailable.");
    validateChart(side, at(summary, "chart"));
    return;
  }
  validateSummary(side, reply);
  const Json& components = at(summary, "components");
  // Components share the chart's shape, so this proves the array of objects that the loop below
  // walks; display_amount is their extra field and may not be negative.
  validateChart(side, components);
  for (const Json& c : components)
    if (number(side, at(c, "display_amount")) < 0) revenueRefuse(side, "component display unavailable.");
  const Json& count = at(summary, "ledger_count");
  // Has to come before the `get` below, which would throw the JSON library's own type error on a
  // text instead of the side's sentence.
  if (!ledger_checks::wholeNumber(count)) revenueRefuse(side, "ledger count unavailable.");
  const Json& ledgers = at(reply, "ledgers");
  if (!ledgers.is_array()) revenueRefuse(side, "ledgers unavailable.");
  // A count of 12 with 11 rows is refused rather than shown as a shorter list.
  if (std::int64_t(ledgers.size()) != count.get<std::int64_t>()) revenueRefuse(side, "ledger membership incomplete.");
  std::set<std::string> seen;
  for (const Json& row : ledgers) {
    const Json& guid = at(row, "ledger_guid");
    if (!ledger_checks::nonEmptyText(guid) || !seen.insert(guid.get<std::string>()).second ||
        !nonBlankText(at(row, "ledger_name")))
      revenueRefuse(side, "ledger membership unavailable.");
    number(side, at(row, "value"));
  }
}

// Keeps the ledger rows in the reply's order. One row of another company or root group refuses the
// whole reply; it isn't skipped.
Json RevenueLedgerApi::memberRows(const RevenueSide& side, const Json& reply, const RevenueGroupScope& scope) {
  const Json& rows = at(reply, "rows");
  if (!rows.is_array()) revenueRefuse(side, "ledgers unavailable.");
  Json out = Json::array();
  std::set<std::string> seen;
  int groups = 0;
  for (const Json& raw : rows) {
    const Json row = map(raw);
    const Json& guid = at(row, "guid");
    const Json& kind = at(row, "entity_kind");
    // The kind is part of the seen key, so "ledger:A" and "group:A" can stand together but a
    // second "ledger:A" can't. The insert comes last because its `get` calls need the string
    // checks before it.
    if (!json::textIs(row, "company_guid", scope.companyGuid) || !json::textIs(row, "root_guid", scope.groupGuid) ||
        !json::textIs(row, "root_group", QString::fromLatin1(side.rootGroup)) || !nonBlankText(guid) ||
        !nonBlankText(at(row, "name")) || !json::oneOf(kind, {"ledger", "group"}) ||
        !seen.insert(kind.get<std::string>() + ':' + guid.get<std::string>()).second)
      revenueRefuse(side, "ledger membership changed.");
    if (kind == "group") {
      // The only group row allowed is the scope's own. With the count after the loop, an empty
      // directory is refused too, having no group row.
      if (!json::textIs(guid, scope.groupGuid)) revenueRefuse(side, "group changed.");
      ++groups;
    } else {
      out.push_back(row);
    }
  }
  if (groups != 1) revenueRefuse(side, "group unavailable.");
  return out;
}

QCoro::Task<Json> RevenueLedgerApi::load(CustomerSnapshotScope scope) const {
  // A bad scope throws inside the coroutine, so the caller meets the error on awaiting the task
  // and no call goes out.
  scope.validate();
  // Bound before the wait to the table the constructor was given, so the check after co_await
  // reads no member of this object.
  const RevenueSide& side = side_;
  auto call = ledger_checks::send(rpc_, QString::fromLatin1(side.ledgerCall), scope.selections());
  Json reply = co_await std::move(call);
  validate(side, reply, scope);
  co_return reply;
}

QCoro::Task<Json> RevenueLedgerApi::loadGroup(RevenueGroupScope scope) const {
  scope.validate();
  const RevenueSide& side = side_;
  auto call = ledger_checks::send(rpc_, QString::fromLatin1(side.groupCall), scope.selections());
  Json reply = co_await std::move(call);
  validateGroup(side, reply, scope);
  co_return reply;
}

QCoro::Task<Json> RevenueLedgerApi::loadMembersOf(RevenueGroupScope scope) const {
  scope.validate();
  const RevenueSide& side = side_;
  // The directory is asked for by company alone; the period isn't sent, and the group is matched
  // on return in `memberRows`.
  Json params = Json::object();
  params["company_guid"] = json::toStd(scope.companyGuid);
  auto call = ledger_checks::send(rpc_, QString::fromLatin1(side.directoryCall), std::move(params));
  const Json reply = co_await std::move(call);
  co_return memberRows(side, reply, scope);
}
