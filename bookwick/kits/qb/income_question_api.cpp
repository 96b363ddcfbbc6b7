/*
 * Sends an income question's scope to the server and accepts the reply only if it answers exactly
 * that scope with complete figures. load builds the request, awaits the route and passes the reply
 * to validate, which throws FormatError at the first broken rule. Scope and tags are checked for
 * every state, figures only for "available". A complete export gets the same checks on a worker
 * thread plus checks of its own rows. Single vouchers take a separate call that compares their
 * identity.
 */
#include "kits/qb/income_question_api.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "core/json_same_tree.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <nlohmann/json.hpp>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// FormatError matters here: load catches exactly this type on the worker thread and carries its
// sentence back.
[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

using json::member;
using json::textIs;
Json text(const QString& s) { return json::toStd(s); }

// A JSON text that reads as a finite number; a JSON number is no money text.
bool moneyText(const Json& v) {
  if (!v.is_string()) return false;
  // A plain decimal is read in place (a complete export checks every row); anything else, spaces or a sign
  // among them, by the shared reader.
  const std::string& t = v.get_ref<const std::string&>();
  double d = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  // "1250.50" is consumed to its end and accepted at once. "1,250.50" stops at the comma, so the
  // shared reader decides.
  if (ec == std::errc() && end == t.data() + t.size() && std::isfinite(d)) return true;
  const std::optional<double> n = QbFields::number(v);
  return n && std::isfinite(*n);
}

// Money fields a headline or row may leave out. One that is present must read as money, so an
// explicit null is refused where an absent key passes.
constexpr const char* kMoneyFields[] = {"income_credit",
                                        "income_debit",
                                        "main_amount",
                                        "compare_amount",
                                        "income_amount",
                                        "sales_accounts_amount",
                                        "whole_voucher_tax_amount",
                                        "recorded_tds_net",
                                        "recorded_tds_debit",
                                        "recorded_tds_credit"};

// Shared by the headline, the rows and the export rows, so "amount" is required in all three.
void amounts(const Json& map) {
  if (!moneyText(member(map, "amount"))) refuse("Income amount is missing.");
  for (const char* key : kMoneyFields)
    if (map.contains(key) && !moneyText(map.at(key))) refuse("Income amount is missing.");
}


}  // namespace

// Optional keys are written only when chosen. validate builds the same map again to learn what was
// sent and what was not, so a new scope key added here is also expected back in the reply's
// "selections".
Json IncomeQuestionScope::request(bool exportAll, qint64 limit, qint64 offset) const {
  Json r = Json::object();
  r["question_id"] = text(questionId);
  r["company_guid"] = text(companyGuid);
  r["from_date"] = text(fromDate);
  r["to_date"] = text(toDate);
  r["limit"] = limit;
  r["offset"] = offset;
  if (exportAll) r["export"] = true;
  const std::pair<const char*, const std::optional<QString>*> optional[] = {{"root_group_guid", &rootGroupGuid},
                                                                            {"ledger_guid", &ledgerGuid},
                                                                            {"compare_from_date", &compareFromDate},
                                                                            {"compare_to_date", &compareToDate}};
  for (const auto& [key, value] : optional)
    if (*value) r[key] = text(**value);
  if (drill) r["drill"] = *drill;
  return r;
}

// The steps build on each other: later ones use values whose kind an earlier one proved. A known
// state other than "available" ends the check after the tags, also when an export was asked for.
void IncomeQuestionApi::validate(const Json& reply, const IncomeQuestionScope& scope, const QString& destination,
                                 bool exportAll) {
  // 1, 2. The question and the shape.
  if (!textIs(member(reply, "question_id"), scope.questionId)) refuse("Income answer is incomplete.");
  const Json& selections = member(reply, "selections");
  const Json& question = member(reply, "question");
  const Json& state = member(reply, "state");
  static const char* const states[] = {"available", "empty", "no_activity", "unavailable", "needs_comparison", "error"};
  bool knownState = false;
  for (const char* s : states) knownState = knownState || (state.is_string() && state == s);
  if (!selections.is_object() || !question.is_object() || !textIs(member(question, "id"), scope.questionId) ||
      !textIs(member(question, "destination"), destination) || !knownState || !member(reply, "rows").is_array() ||
      !member(reply, "field_info").is_object())
    refuse("Income answer is incomplete.");
  // 3, 4, 5. The scope echoed, nothing unchosen added, the drill as sent.
  const Json request = scope.request();
  // Every other key sent must come back with an equal value. Paging is not compared, the question
  // id was checked above, and the drill is compared separately below.
  for (const auto& [key, value] : request.items()) {
    if (key == "limit" || key == "offset" || key == "question_id" || key == "drill") continue;
    if (!selections.contains(key) || selections.at(key) != value) refuse("Income answer changed its scope.");
  }
  // The opposite direction: if no ledger was chosen, a "ledger_guid" in the echoed selections
  // would mean figures for a narrower scope than the user asked for. An explicit null is accepted.
  for (const char* key : {"root_group_guid", "ledger_guid", "compare_from_date", "compare_to_date"})
    if (!request.contains(key) && !member(selections, key).is_null()) refuse("Income answer added an unchosen scope.");
  // No drill is JSON null here, so a reply that echoes none matches it.
  const Json sentDrill = scope.drill ? *scope.drill : Json();
  if (!json::sameTree(member(selections, "drill"), sentDrill)) refuse("Income answer changed its drill.");
  // 6. The tags.
  const Json& tags = question.contains("tags") ? question.at("tags") : member(reply, "tags");
  // Tags on the question take precedence over the reply's own. Only the presence of the four keys
  // is checked, not their values.
  if (!tags.is_object() || !tags.contains("entity") || !tags.contains("variable") || !tags.contains("answer") ||
      !tags.contains("date_basis"))
    refuse("Income answer has no declared tags.");
  // 7. Only an available answer carries figures.
  if (state != "available") return;
  // 8, 9. The headline and paging.
  const Json& hero = member(reply, "hero");
  const Json& hasMore = member(reply, "has_more");
  // The boolean test comes before get<bool>, which throws on another kind. next_offset is required
  // only when more rows follow.
  if (!hero.is_object() || !member(reply, "row_count").is_number_integer() ||
      !member(reply, "shown_count").is_number_integer() || !hasMore.is_boolean() ||
      (hasMore.get<bool>() && !member(reply, "next_offset").is_number_integer()))
    refuse("Income totals or paging are missing.");
  amounts(hero);
  // 10. The supporting totals.
  const Json& secondary = member(reply, "secondary_totals");
  // Supporting totals may be left out or null, but a value of any other kind than a list is
  // refused.
  if (!secondary.is_null() && !secondary.is_array()) refuse("Supporting totals are incomplete.");
  if (secondary.is_array()) {
    for (const Json& t : secondary) {
      const Json& s = member(t, "state");
      const Json& drill = member(t, "drill");
      if (!t.is_object() || !member(t, "label").is_string() || !member(t, "basis").is_string() ||
          !(s == "available" || s == "unavailable") || !(drill.is_null() || drill.is_object()))
        refuse("A supporting total is incomplete.");
      // An unavailable total needs its label and basis but no amount.
      if (s == "available" && !moneyText(member(t, "amount"))) refuse("Income amount is missing.");
    }
  }
  // 11. A comparison drill needs the comparison period.
  const bool comparison = scope.drill && member(*scope.drill, "period") == "comparison";
  // Also guards the two dereferences below, which read the comparison dates without asking again.
  if (comparison && (!scope.compareFromDate || !scope.compareToDate)) refuse("Income comparison dates are missing.");
  // 12. The rows.
  const QString from = comparison ? *scope.compareFromDate : scope.fromDate;
  // Rows of a comparison drill are booked in the comparison period. If that is 20240401 to
  // 20240430, a voucher of 20250410 is refused even when it falls in the main period.
  const QString to = comparison ? *scope.compareToDate : scope.toDate;
  for (const Json& row : reply.at("rows")) {
    if (!row.is_object() || !member(row, "label").is_string() || !member(row, "key").is_string())
      refuse("An income row is incomplete.");
    amounts(row);
    // A row may have no bar; one that is given must lie within 0 to 1, both ends included.
    const Json& bar = member(row, "bar_fraction");
    if (!bar.is_null() &&
        !(bar.is_number() && std::isfinite(bar.get<double>()) && bar.get<double>() >= 0 && bar.get<double>() <= 1))
      refuse("Income chart scale is missing.");
    const Json& voucher = member(row, "voucher_guid");
    // Only a row that names a voucher must carry a booking date. The comparison is between texts,
    // with both end dates included.
    if (!voucher.is_null()) {
      const Json& booked = member(row, "booking_date");
      const QString day = booked.is_string() ? json::toQString(booked.get_ref<const std::string&>()) : QString();
      if (!voucher.is_string() || voucher.get_ref<const std::string&>().empty() || !booked.is_string() || day < from ||
          day > to)
        refuse("Income voucher changed its period.");
    }
  }
  // 13, 14. The export.
  const Json& exported = member(reply, "export");
  const Json& columns = member(exported, "columns");
  // The column list is required even for an ordinary page; the export's rows are looked at only
  // when an export was asked for.
  if (!exported.is_object() || !columns.is_array()) refuse("Income export is incomplete.");
  for (const Json& c : columns)
    if (!c.is_string()) refuse("Income export is incomplete.");
  if (!exportAll) return;
  const Json& rows = member(exported, "rows");
  // "complete" must be the boolean true, and the count must agree with the headline's: a row_count
  // of 120 with 119 exported rows is refused, so a cut-off export cannot pass as whole.
  if (!rows.is_array() || member(exported, "complete") != true || Json(rows.size()) != member(reply, "row_count"))
    refuse("The complete income export is missing.");
  for (const Json& row : rows) {
    if (!row.is_object() || !member(row, "label").is_string()) refuse("An income export row is incomplete.");
    amounts(row);
  }
}

// The scope is taken by value because it is read again after the await, when the caller's own may
// be gone.
QCoro::Task<Json> IncomeQuestionApi::load(IncomeQuestionScope scope, bool exportAll, qint64 limit,
                                          qint64 offset) const {
  Json request = scope.request(exportAll, limit, offset);
  const CallRoutePtr route = orCloud(rpc_);  // kept for the await: the API object may go first
  auto job = route->call(rpcName_, std::move(request));
  Json reply = co_await std::move(job);
  if (!reply.is_object()) throw FormatError(QStringLiteral("Income answer is incomplete."));
  // An ordinary page is checked right here, and its failure leaves as the exception validate
  // throws.
  if (!exportAll) {
    validate(reply, scope, destination_, exportAll);
    co_return reply;
  }
  // A complete export holds every row: it is checked off the UI thread, and its failure comes back here.
  const QString destination = destination_;
  // The worker reads reply and scope by reference. Both live in this suspended coroutine, so
  // neither may be moved or changed until the check has been awaited.
  QFuture<std::optional<QString>> checking = QtConcurrent::run([&reply, &scope, destination]() -> std::optional<QString> {
    try {
      validate(reply, scope, destination, true);
      return std::nullopt;
    } catch (const FormatError& e) {
      // The sentence crosses threads as a plain value; no value means the reply passed.
      return e.userMessage();
    }
  });
  // Thrown again here so that an export fails for the caller with the same error type as a page.
  if (const std::optional<QString> failure = co_await checking) throw FormatError(*failure);
  co_return reply;
}

QCoro::Task<std::optional<VoucherDetail>> IncomeQuestionApi::loadVoucher(UniversalVoucherRequest request) const {
  Json params = Json::object();
  params["companyGuid"] = json::toStd(request.companyGuid);
  params["voucherGuid"] = json::toStd(request.voucherGuid);
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(QStringLiteral("getVoucherDetail"), std::move(params));
  const Json reply = co_await std::move(job);
  const Json& voucher = member(reply, "voucher");
  // Both guids must match the request before the payload is read, so a reply for another company
  // or voucher is never shown as the one asked for.
  if (!voucher.is_object() || !textIs(member(voucher, "company_guid"), request.companyGuid) ||
      !textIs(member(voucher, "voucher_guid"), request.voucherGuid))
    throw FormatError(QStringLiteral("Voucher identity changed."));
  co_return VoucherDetailService::fromPayload(reply, request);
}
