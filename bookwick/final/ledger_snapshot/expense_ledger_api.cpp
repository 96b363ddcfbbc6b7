/*
 * Sends the snapshot, group and entry requests of one expense ledger and compares each reply with
 * what was asked before handing it on. A snapshot comes first: its data_fingerprint is what the
 * caller passes back as parentFingerprint, and groups or entries that carry another one are
 * refused, so a drill cannot mix with figures of a different state of the book. Snapshots and
 * entry pages may also come back as "unavailable" or "changed", with little more than their echo
 * checked, while groups must be "available". Nothing is kept between calls.
 */
#include "final/ledger_snapshot/expense_ledger_api.h"

#include "core/errors.h"
#include "core/reply_check.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <unordered_set>
#include <cmath>
#include <nlohmann/json.hpp>

using ledger_checks::at;

// Returns a reference to its argument, so the reply that holds the list must outlive the result.
// An empty list passes; a null value is refused.
const Json& ExpenseLedgerApi::rows(const Json& value) {
  if (!value.is_array()) ledger_checks::refuse("Expense details unavailable.");
  for (const Json& row : value)
    if (!row.is_object()) ledger_checks::refuse("Expense details unavailable.");
  return value;
}

// A finite number is accepted at once. Everything else, infinity and null included, is left to
// checkDecimal.
void ExpenseLedgerApi::money(const Json& value) {
  if (value.is_number() && std::isfinite(value.get<double>())) return;
  checkDecimal(value);
}

// The kind completes the page id: "entries" asks for "ledger.expense.entries", so a snapshot reply
// cannot pass as an entry page. The identity is read only in state "available"; the two other
// states return before it.
void ExpenseLedgerApi::checkScope(const Json& reply, const CustomerSnapshotScope& scope, const char* kind) {
  if (!json::textIs(reply, "page_id", QStringLiteral("ledger.expense.") + QString::fromLatin1(kind)) ||
      !ledger_checks::echoes(reply, scope.selections()) ||
      !json::oneOf(at(reply, "state"), {"available", "unavailable", "changed"}))
    ledger_checks::refuse("Expense reply does not match selection.");
  if (!json::textIs(reply, "state", QStringLiteral("available"))) return;
  const Json identity = ledgerMap(at(reply, "identity"));
  if (!json::textIs(identity, "company_guid", scope.companyGuid) || !json::textIs(identity, "ledger_guid", scope.ledgerGuid) ||
      !at(identity, "ledger_name").is_string() || !json::textIs(identity, "kind", QStringLiteral("expense")))
    ledger_checks::refuse("Expense ledger identity changed.");
}

// The scope is taken by value because the coroutine still needs it after the co_await, when the
// reply is compared with it.
QCoro::Task<Json> ExpenseLedgerApi::load(CustomerSnapshotScope scope, bool, Json) const {
  scope.validate();
  auto call = send(QStringLiteral("getFinalExpenseLedgerSnapshot"), scope.selections());
  Json reply = co_await std::move(call);
  checkScope(reply, scope, "snapshot");
  // A reply in another state goes back here without its figures being looked at, so a caller has
  // to read the state before the summary, chart or months.
  if (!json::textIs(reply, "state", QStringLiteral("available"))) co_return reply;
  const Json summary = ledgerMap(at(reply, "summary"));
  if (!at(summary, "has_credits").is_boolean()) ledger_checks::refuse("Expense summary unavailable.");
  const Json chart = ledgerMap(at(reply, "chart"));
  money(at(chart, "min"));
  money(at(chart, "max"));
  if (!ledger_checks::fraction(at(chart, "zero_fraction"))) ledger_checks::refuse("Expense chart unavailable.");
  for (const char* key : {"net_expense", "expense_debit", "expense_credit"}) money(at(summary, key));
  for (const char* key : {"voucher_count", "line_count"})
    if (!ledger_checks::wholeNumber(at(summary, key))) ledger_checks::refuse("Expense count unavailable.");
  if (!ledger_checks::nonEmptyText(at(reply, "data_fingerprint"))) ledger_checks::refuse("Expense evidence unavailable.");
  // Anchored, so the whole text must be four digits and a month 01 to 12: "202404" passes,
  // "202413" and "2024041" do not. The fixed width is what lets months be compared as plain text
  // below.
  static const QRegularExpression monthForm(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}(0[1-9]|1[0-2])")));
  // Only the months of the two dates count: a period from 20240415 to 20240610 accepts "202404" to
  // "202406" and refuses "202403". Months may be missing or out of order, but not repeated.
  const QString first = scope.fromDate.left(6), last = scope.toDate.left(6);
  QSet<QString> seen;
  for (const Json& m : rows(at(reply, "months"))) {
    const QString month = json::textAt(m, "month");
    if (!at(m, "month").is_string() || !monthForm.match(month).hasMatch() || month < first || month > last ||
        seen.contains(month))
      ledger_checks::refuse("Expense month changed.");
    seen.insert(month);
    money(at(m, "net_expense"));
    for (const char* key : {"y_fraction", "zero_fraction", "height_fraction"})
      if (!ledger_checks::fraction(at(m, key))) ledger_checks::refuse("Expense chart unavailable.");
  }
  co_return reply;
}

QCoro::Task<Json> ExpenseLedgerApi::movementGroups(CustomerSnapshotScope scope, QString parentFingerprint,
                                                   QString side) const {
  // Scope and side are checked before anything is sent, so a wrong side costs no call.
  scope.validate();
  if (side != QStringLiteral("debit") && side != QStringLiteral("credit")) ledger_checks::refuse("Choose debit or credit entries.");
  Json params = scope.selections();
  params["side"] = json::toStd(side);
  params["parent_data_fingerprint"] = json::toStd(parentFingerprint);
  auto call = send(QStringLiteral("getFinalExpenseLedgerGroups"), std::move(params));
  Json reply = co_await std::move(call);
  // The echoed filter must name the side asked for and a null month, since this request never
  // sends one. A reply in state "unavailable" or "changed" is refused here too, not returned as in
  // load.
  const Json filter = ledgerMap(at(reply, "filter"));
  if (!json::textIs(reply, "state", QStringLiteral("available")) ||
      !json::textIs(reply, "data_fingerprint", parentFingerprint) || !json::textIs(filter, "side", side) ||
      !at(filter, "month").is_null() || !ledger_checks::echoes(reply, scope.selections()))
    ledger_checks::refuse("The book changed. Reload the snapshot.");
  // Called for its check alone. It must come before the move below, which empties the list inside
  // the reply.
  rows(at(reply, "groups"));
  // Handed on, not copied: a busy ledger's side holds every one of its entries.
  co_return std::move(reply["groups"]);
}

QCoro::Task<Json> ExpenseLedgerApi::entries(CustomerSnapshotScope scope, QString parentFingerprint,
                                            std::optional<QString> month, QString side, qint64 offset) const {
  scope.validate();
  // Pages start at whole multiples of kPageSize: 200 is accepted, 250 and -100 are refused before
  // the call.
  if (offset < 0 || offset % kPageSize != 0) ledger_checks::refuse("Expense entry page unavailable.");
  if (side != QStringLiteral("all") && side != QStringLiteral("debit") && side != QStringLiteral("credit"))
    ledger_checks::refuse("Choose expense entries.");
  Json params = scope.selections();
  params["side"] = json::toStd(side);
  // The month is left out of the request when there is none, and the reply's filter must then show
  // it as null.
  if (month) params["month"] = json::toStd(*month);
  params["parent_data_fingerprint"] = json::toStd(parentFingerprint);
  params["offset"] = std::int64_t(offset);
  auto call = send(QStringLiteral("getFinalExpenseLedgerEntries"), std::move(params));
  Json reply = co_await std::move(call);
  checkScope(reply, scope, "entries");
  if (!json::textIs(reply, "state", QStringLiteral("available"))) co_return reply;
  const Json& list = rows(at(reply, "rows"));
  const qint64 n = qint64(list.size());
  const Json& total = at(reply, "total_count");
  // Works out what the page must look like from total and offset. With a total of 250, offset 100
  // needs 100 rows, has_more true and next_offset 200; offset 200 needs 50 rows, has_more false
  // and a null next_offset. A total of 0 at offset 0 passes with an empty list.
  const bool paged = [&] {
    if (!json::equals(at(reply, "offset"), Json(std::int64_t(offset))) || !ledger_checks::wholeNumber(total)) return false;
    const qint64 t = total.get<std::int64_t>();
    if (t < offset || n != std::min<qint64>(t - offset, kPageSize)) return false;
    const bool more = offset + n < t;
    if (!at(reply, "has_more").is_boolean() || at(reply, "has_more").get<bool>() != more) return false;
    const Json& next = at(reply, "next_offset");
    return more ? json::equals(next, Json(std::int64_t(offset + n))) : next.is_null();
  }();
  if (!paged) ledger_checks::refuse("Expense entry page changed.");
  const Json filter = ledgerMap(at(reply, "filter"));
  if (!json::textIs(reply, "data_fingerprint", parentFingerprint) || !json::textIs(filter, "side", side) ||
      !(month ? json::textIs(filter, "month", *month) : at(filter, "month").is_null()))
    ledger_checks::refuse("Refresh the expense snapshot before opening entries.");
  // Compared as the reply's own UTF-8: the page is checked row by row, and each text made a QString costs more
  // than the check.
  const std::string company = json::toStd(scope.companyGuid), ledger = json::toStd(scope.ledgerGuid);
  // Both dates are yyyyMMdd, so comparing them as text gives the order of the days.
  const std::string from = json::toStd(scope.fromDate), to = json::toStd(scope.toDate);
  const std::string inMonth = month ? json::toStd(*month) : std::string();
  const auto isText = [](const Json& v, const std::string& s) { return v.is_string() && v.get_ref<const std::string&>() == s; };
  std::unordered_set<std::string> seen;
  seen.reserve(list.size());
  for (const Json& row : list) {
    const Json& voucher = at(row, "voucher_guid");
    const Json& entry = at(row, "entry_id");
    const Json& date = at(row, "booking_date");
    const Json& counters = at(row, "counter_ledger_names");
    // The type tests come first because get_ref throws nlohmann's own error on a value that is not
    // text, instead of the refusal below.
    const bool belongs = [&] {
      if (!isText(at(row, "company_guid"), company) || !isText(at(row, "ledger_guid"), ledger) ||
          !ledger_checks::nonEmptyText(voucher) || !ledger_checks::nonEmptyText(entry) || !at(row, "voucher_number").is_string() ||
          !at(row, "voucher_type").is_string() || !date.is_string() || !counters.is_array())
        return false;
      const std::string& day = date.get_ref<const std::string&>();
      // With a month, the day must begin with it, as "20240415" does with "202404", and still lie
      // within the period, which may cut that month short.
      if (day < from || day > to || (month && day.compare(0, inMonth.size(), inMonth) != 0)) return false;
      // The key joins voucher and entry, so the same entry_id may appear under two vouchers, but
      // one pair only once on the page.
      if (!seen.insert(voucher.get_ref<const std::string&>() + ':' + entry.get_ref<const std::string&>()).second) return false;
      for (const Json& c : counters)
        if (!c.is_string()) return false;
      return json::oneOf(at(row, "amount_prefix"), {"+", "\xE2\x88\x92", ""});
    }();
    if (!belongs) ledger_checks::refuse("Expense entry selection changed.");
    // Text order alone would let "20240431" through a period from 20240401 to 20240531, so the day
    // itself is tested as well.
    if (!ledger_checks::realDay(date.get_ref<const std::string&>())) throw FormatError(QStringLiteral("Select a customer and a valid period."));
    money(at(row, "amount"));
    money(at(row, "effect_amount"));
  }
  co_return reply;
}
