/*
 * Sends purchase requests and holds each reply against the scope that asked for it before handing
 * it on. Each load builds its request, awaits the call and runs its own static validate, which
 * throws a FormatError through readerRefuse at the first mismatch, so a caller gets either a
 * checked reply or an exception. The dashboard hands its five parts to the question reader's
 * checks, while the places and rate readers compare fields themselves. The validate functions keep
 * no state and can be run on a reply without a call.
 */
#include "final/purchase/purchase_readers.h"

#include "core/errors.h"
#include "final/purchase/purchase_json.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <algorithm>

using namespace purchase_json;

namespace purchase_readers_detail {

[[noreturn]] void readerRefuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// Returns a reference, so the empty object used for a value that is no map has to be static. The
// checks that follow then read a wrong type as a map without fields.
const Json& readerMap(const Json& v) {
  static const Json empty = Json::object();
  return v.is_object() ? v : empty;
}

// A plain integer or decimal written as text: no grouping commas, no exponent.
bool readerDecimalText(const Json& v) {
  // A JSON number fails here, since amounts must arrive as text. "12.", ".5" and "-3.40" pass,
  // while "." and an empty text do not; spaces around the number are ignored.
  if (!v.is_string()) return false;
  static const QRegularExpression kDecimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  return kDecimal.match(str(v).trimmed()).hasMatch();
}

bool readerSame(const Json& a, const Json& b) { return purchaseSame(a, b); }

}  // namespace purchase_readers_detail

using namespace purchase_readers_detail;

// The scope is taken by value because the coroutine still needs it after the await, when the
// caller's own copy may be gone.
QCoro::Task<Json> FinalPurchaseDashboardApi::load(PurchaseQuestionScope scope, qint64 limit) const {
  Json request = scope.selection();
  request["limit"] = limit;
  const PurchaseQuestionApi questions = questions_;  // kept for the await: the reader may go first
  auto job = questions.readDashboard(std::move(request));
  Json reply = co_await std::move(job);  // not const: handed on without a copy of its rows
  validate(reply, scope);
  co_return reply;
}

void FinalPurchaseDashboardApi::validate(const Json& reply, const PurchaseQuestionScope& scope) {
  if (!isText(at(reply, "page_id"), "purchase.dashboard")) readerRefuse("Purchase dashboard is incomplete.");
  PurchaseQuestionApi::validateSelection(at(reply, "selection"), scope.selection());
  // Each part answers its own question over the page's scope, without a top count or a drill.
  static const std::pair<const char*, const char*> kParts[] = {{"overview", "purchase.overview"},
                                                               {"suppliers", "purchase.suppliers"},
                                                               {"items", "purchase.items.value"},
                                                               {"ledgers", "purchase.ledgers"},
                                                               {"trend", "purchase.trend"}};
  for (const auto& [key, id] : kParts) {
    // Each part is checked against a fresh copy of the scope, so the question id, top count and
    // drill changed here never leak into the next part or the caller's scope.
    PurchaseQuestionScope sub = scope;
    sub.questionId = QString::fromLatin1(id);
    sub.topN.reset();
    sub.drill.reset();
    PurchaseQuestionApi::validate(readerMap(at(reply, key)), sub, 0, false);
  }
  const Json& questions = at(reply, "questions");
  if (!questions.is_array()) readerRefuse("Purchase question directory is missing.");
  for (const Json& entry : questions) {
    const Json& e = readerMap(entry);
    // An entry must carry text for its id and wording and lead to one of two known destinations;
    // one bad entry refuses the whole dashboard.
    if (!at(e, "id").is_string() || !at(e, "wording").is_string() ||
        !(isText(at(e, "destination"), "built_purchase_question") || isText(at(e, "destination"), "built_purchase_rate_trend")))
      readerRefuse("Purchase question destination is missing.");
    PurchaseQuestionApi::validateTags(at(e, "tags"));
  }
}

Json PurchasePlacesApi::request(const PurchaseQuestionScope& scope, qint64 limit, const QStringList& path, const QString& search) {
  Json r = scope.selection();
  // The path is sent as an array even when it is empty, which asks for the outermost level.
  Json p = Json::array();
  for (const QString& s : path) p.push_back(json::toStd(s));
  r["path"] = std::move(p);
  r["limit"] = limit;
  r["search"] = json::toStd(search.trimmed());
  return r;
}

QCoro::Task<Json> PurchasePlacesApi::load(PurchaseQuestionScope scope, qint64 limit, QStringList path, QString search) const {
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(kCallName, request(scope, limit, path, search));
  const Json reply = co_await std::move(job);
  // Validation uses the same limit and path the request was built from, so an answer for another
  // level is refused.
  validate(reply, scope, limit, path);
  co_return reply;
}

// Checks the echoed scope first, then the state and tags, and only then amounts, rows and paging.
// The later steps rely on the earlier ones: the row loop needs `rows` to be proved an array.
void PurchasePlacesApi::validate(const Json& reply, const PurchaseQuestionScope& scope, qint64 limit, const QStringList& path) {
  const Json expected = scope.selection();
  const Json& selection = at(reply, "selection");
  bool same = isText(at(reply, "page_id"), "purchase.geography") && selection.is_object();
  for (const char* key : {"company_guid", "from_date", "to_date", "supplier_guid", "ledger_guid"})
    same = same && readerSame(at(selection, key), at(expected, key));
  const Json& replyPath = at(reply, "path");
  same = same && replyPath.is_array() && replyPath.size() == size_t(path.size());
  // The sizes were compared just above and `same` guards the loop, so the index stays inside the
  // reply's path. Without that order a shorter reply path would be read past its end.
  for (qsizetype i = 0; same && i < path.size(); ++i) same = isText(replyPath[size_t(i)], json::toStd(path[i]).c_str());
  same = same && at(reply, "rows").is_array() && at(reply, "info").is_object() && at(reply, "coverage").is_object();
  if (!same) readerRefuse("Purchase places changed scope.");
  const Json& state = at(reply, "state");
  static const char* const kStates[] = {"available", "no_activity", "partial", "available_with_gap", "unavailable"};
  if (!std::any_of(std::begin(kStates), std::end(kStates), [&](const char* s) { return isText(state, s); }))
    readerRefuse("Missing Purchase coverage.");
  PurchaseQuestionApi::validateTags(at(reply, "tags"));
  // An unavailable answer still has to match the scope, but its totals, rows and paging are not
  // looked at.
  if (isText(state, "unavailable")) return;
  if (!readerDecimalText(at(reply, "full_total")) || !readerDecimalText(at(reply, "shown_total"))) readerRefuse("Missing place amount.");
  const QString from = str(at(expected, "from_date")), to = str(at(expected, "to_date"));
  for (const Json& row : at(reply, "rows")) {
    if (!row.is_object() || !at(row, "label").is_string() || !at(row, "path").is_array() || !readerDecimalText(at(row, "amount")))
      readerRefuse("Incomplete Purchase place.");
    const Json& p = at(row, "path");
    // A row must lie exactly one level below the requested path. For path ["A"] a row at ["A",
    // "B"] passes, while ["A"] and ["C", "B"] are refused.
    bool within = p.size() == size_t(path.size()) + 1;
    for (qsizetype i = 0; within && i < path.size(); ++i) within = isText(p[size_t(i)], json::toStd(path[i]).c_str());
    if (!within) readerRefuse("Purchase drill changed scope.");
    if (isText(at(row, "level"), "voucher")) {
      // Voucher rows must also name the scope's company and fall within its dates. The dates are
      // compared as text, which follows the calendar for fixed-width, year-first dates.
      const Json& day = at(row, "voucher_date");
      if (!readerSame(at(row, "company_guid"), at(expected, "company_guid")) || !at(row, "voucher_guid").is_string() ||
          !day.is_string() || str(day) < from || str(day) > to)
        readerRefuse("Purchase voucher changed scope.");
    }
  }
  if (at(reply, "has_more") == true) {
    // The next limit must grow, or loading more could not bring further rows. After a limit of 50,
    // 51 is accepted and 50 is refused.
    const Json& next = at(reply, "next_limit");
    if (!next.is_number_integer() || next.get<qint64>() <= limit) readerRefuse("Incomplete Purchase paging.");
  }
}

Json PurchaseRateTrendScope::request() const {
  return Json{{"companyGuid", json::toStd(companyGuid)},
              {"itemGuid", json::toStd(itemGuid)},
              {"fromDate", json::toStd(fromDate)},
              {"toDate", json::toStd(toDate)}};
}

QCoro::Task<Json> PurchaseRateTrendApi::load(PurchaseRateTrendScope scope) const {
  const CallRoutePtr route = orCloud(rpc_);
  auto job = route->call(kCallName, scope.request());
  const Json reply = co_await std::move(job);
  validate(reply, scope);
  co_return reply;
}

void PurchaseRateTrendApi::validate(const Json& reply, const PurchaseRateTrendScope& scope) {
  const Json& state = at(reply, "state");
  // Each echoed id and date is tested for being text as well as for its value, so a field of
  // another type is refused whatever str makes of it.
  if (!isText(at(reply, "question_id"), "purchase.items.rate_trend") || str(at(reply, "company_guid")) != scope.companyGuid ||
      !at(reply, "company_guid").is_string() || !at(reply, "item_guid").is_string() || str(at(reply, "item_guid")) != scope.itemGuid ||
      !at(reply, "from_date").is_string() || str(at(reply, "from_date")) != scope.fromDate || !at(reply, "to_date").is_string() ||
      str(at(reply, "to_date")) != scope.toDate ||
      !(isText(state, "available") || isText(state, "no_activity") || isText(state, "unavailable")) ||
      !at(reply, "series").is_array() || !at(reply, "comparison").is_object())
    readerRefuse("Purchase rate reply does not match this selection.");
  for (const Json& month : at(reply, "series")) {
    if (!month.is_object() || !at(month, "bills").is_array() || plainText(at(month, "from_date")) < scope.fromDate ||
        plainText(at(month, "to_date")) > scope.toDate)
      readerRefuse("Purchase rate month is incomplete.");
    // Bills are held to their own month, not just to the whole period: with a month of 20240401 to
    // 20240430, a bill of 20240502 is refused even when the period runs to June.
    const QString from = plainText(at(month, "from_date")), to = plainText(at(month, "to_date"));
    for (const Json& bill : at(month, "bills")) {
      const QString day = bill.is_object() ? plainText(at(bill, "voucher_date")) : QString();
      if (!bill.is_object() || plainText(at(bill, "voucher_guid")).trimmed().isEmpty() || day < from || day > to)
        readerRefuse("Purchase rate voucher is outside this month.");
    }
  }
}
