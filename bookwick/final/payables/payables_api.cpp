/*
 * Turns a payables request into a call body, sends it by the given route or the cloud one, and
 * lets the reply through only once it has passed the checks against that same request. load builds
 * the body, waits for the answer and hands both to check, which throws at the first mismatch. The
 * scope is compared first, then the state is read, because the state decides how much of the rest
 * has to be there. Rows are held to the asked company and ledger, so figures of another selection
 * stop here instead of reaching the caller.
 */
#include "final/payables/payables_api.h"

#include "core/reply_check.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace payables_api {

namespace {

const QString kSelection = QStringLiteral("Payables reply does not match the selection.");

[[noreturn]] void fail(const QString& sentence) { throw FormatError(sentence); }

// Gives the edges as one text, so 30, 60 and 90 become "30,60,90", the form in which check
// compares them.
QString joinedEdges(const std::vector<std::int64_t>& edges) {
  QStringList parts;
  for (std::int64_t e : edges) parts << QString::number(e);
  return parts.join(u',');
}

// A ledger GUID as a row carries it: a number written out, absent as empty.
QString ledgerText(const Json& row) {
  const Json* g = json::find(row, "ledger_guid");
  if (!g || g->is_null()) return {};
  return g->is_string() ? json::text(*g) : json::textForm(*g);
}

// A row without a ledger is refused even when the request names none. With a ledger asked, the two
// are compared as text, so a numeric 42 matches an asked "42".
bool rowHolds(const Json& row, const PayablesRequest& r) {
  if (!row.is_object() || !json::textIs(row, "company_guid", r.companyGuid)) return false;
  const QString ledger = ledgerText(row);
  return !ledger.isEmpty() && (!r.ledgerGuid || ledger == *r.ledgerGuid);
}

// The rows of a list member; absent or null is no rows, anything else that is no list is another shape.
const Json& listAt(const Json& map, const char* key) {
  // Static because the function returns a reference, which has to stay valid after the call when
  // the member is missing.
  static const Json kEmpty = Json::array();
  const Json* v = json::find(map, key);
  if (!v || v->is_null()) return kEmpty;
  if (!v->is_array()) throw PayablesShapeError(QStringLiteral("This answer could not be read."));
  return *v;
}

// A parameter that was not asked must come back absent or null; a value there, even a default
// filled in by the other side, counts as a mismatch. An asked one must be present with the same
// text.
bool echoes(const Json& scope, const char* key, const std::optional<QString>& asked) {
  const Json* v = json::find(scope, key);
  if (!asked) return !v || v->is_null();
  return v && json::textIs(*v, *asked);
}

void checkSection(const Json& reply, const char* name, const PayablesRequest& r, const QString& state) {
  const Json* section = json::find(reply, name);
  if (!section || !section->is_object()) {
    // Of the states check accepts, "available" and "partial" are the two that may not come without
    // the section.
    if (state != u"unavailable" && state != u"error" && state != u"zero") fail(QStringLiteral("Incomplete payables answer."));
    return;
  }
  const Json& exportRows = listAt(*section, "export_rows");
  const Json& bandRows = listAt(*section, "band_suppliers");
  for (const Json* rows : {&exportRows, &bandRows})
    for (const Json& row : *rows)
      if (!rowHolds(row, r)) fail(QStringLiteral("Payables row identity changed."));
  // Band supplier rows are accepted only when a band was asked. Each row's drill must name that
  // band and the row's own ledger, so the two cannot point at different suppliers.
  for (const Json& row : bandRows) {
    const Json& drill = json::member(row, "drill");
    if (!r.band || !drill.is_object() || !json::textIs(drill, "selected_ageing_band", *r.band) ||
        ledgerText(drill) != ledgerText(row))
      fail(QStringLiteral("Band supplier scope changed."));
  }
}

}  // namespace

Json request(const PayablesRequest& r) {
  Json body = Json::object();
  body["company_guid"] = r.companyGuid.toStdString();
  body["as_on"] = r.asOn.toStdString();
  if (r.ledgerGuid) body["ledger_guid"] = r.ledgerGuid->toStdString();
  body["view"] = r.view.toStdString();
  if (r.band) body["band"] = r.band->toStdString();
  if (r.method) body["method"] = r.method->toStdString();
  if (r.clock) body["clock"] = r.clock->toStdString();
  if (r.ageingEdges) body["ageing_edges"] = *r.ageingEdges;
  return body;
}

namespace {

// A plain decimal text ("-1250.50": a sign, digits, at most one point with digits after it) short enough to
// be a finite number: what the full reading below accepts, told without making a QString (a long list's
// every bill holds several).
bool plainPayablesDecimal(const std::string& t) {
  // False here is no refusal: isAmount goes on to the full reading, so ".5" or "1e5" still has its
  // chance. The length limit keeps the value below 1e300, within the range of a double.
  if (t.empty() || t.size() > 300) return false;
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  const size_t digitsFrom = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i == digitsFrom) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  const size_t fractionFrom = ++i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  return i > fractionFrom && i == t.size();
}

}  // namespace

bool isAmount(const Json* value) {
  if (!value || value->is_null()) return false;
  if (value->is_number()) return std::isfinite(value->get<double>());
  if (value->is_string() && plainPayablesDecimal(value->get_ref<const std::string&>())) return true;
  // The slower path for padded, exponent and other forms: " 12 " passes once trimmed. "inf" and
  // "nan" do convert to a double, so the finite test at the end is what refuses them.
  const QString t = (value->is_string() ? json::text(*value) : json::textForm(*value)).trimmed();
  bool ok = false;
  t.toLongLong(&ok);
  if (ok) return true;
  const double d = t.toDouble(&ok);
  return ok && std::isfinite(d);
}

void check(const Json& reply, const PayablesRequest& r) {
  const Json& scope = json::member(reply, "scope");
  if (!json::textIs(reply, "question_id", kQuestionId) || !scope.is_object() ||
      !echoes(scope, "company_guid", r.companyGuid) || !echoes(scope, "as_on", r.asOn) ||
      !echoes(scope, "ledger_guid", r.ledgerGuid) || !echoes(scope, "view", r.view) || !echoes(scope, "band", r.band) ||
      !echoes(scope, "method", r.method) || !echoes(scope, "clock", r.clock))
    fail(kSelection);
  // Edges in the scope may be a list or one text, so both are brought to the comma-joined form: a
  // list of 30 and 60 and the text "30,60" each match a request for 30 and 60. An explicit null
  // leaves `sent` unset, which equals only a request without edges.
  if (const Json* edges = json::find(scope, "ageing_edges")) {
    std::optional<QString> sent;
    if (edges->is_array()) {
      QStringList parts;
      for (const Json& e : *edges) parts << (e.is_string() ? json::text(e) : json::textForm(e));
      sent = parts.join(u',');
    } else if (edges->is_string()) {
      sent = json::text(*edges);
    } else if (!edges->is_null()) {
      sent = json::textForm(*edges);
    }
    const std::optional<QString> asked = r.ageingEdges ? std::optional<QString>(joinedEdges(*r.ageingEdges)) : std::nullopt;
    if (sent != asked) fail(kSelection);
  }
  const Json& stateValue = json::member(reply, "state");
  if (!json::oneOf(stateValue, {"available", "partial", "unavailable", "error", "zero"}))
    fail(QStringLiteral("Missing payables availability."));
  const QString state = json::text(stateValue);
  checkSection(reply, "position", r, state);
  checkSection(reply, "ageing", r, state);
  if (r.view == u"entries") checkSection(reply, "entries", r, state);
  // The other states may come without figures, so totals and the lists below are looked at only
  // for a full or partial answer.
  if (state != u"available" && state != u"partial") return;
  const Json& totals = json::member(json::member(reply, "position"), "totals");
  if (!totals.is_object()) fail(QStringLiteral("Missing balance totals."));
  if (!isAmount(json::find(totals, "total_owed")) || !isAmount(json::find(totals, "supplier_overpaid_total")))
    fail(QStringLiteral("Missing balance amount."));
  // These lists lie outside the sections, so checkSection has not seen their rows.
  for (const Json* rows : {&listAt(reply, "owed_rows"), &listAt(reply, "debit_rows"), &listAt(totals, "supplier_overpaid_rows")})
    for (const Json& row : *rows)
      if (!rowHolds(row, r)) fail(QStringLiteral("Debit balance identity changed."));
}

}  // namespace payables_api

// Takes the request by value because check needs it after the wait, when a caller's temporary
// could be gone; the route is held in a local for the same reason. A failed check throws to
// whoever awaits the task.
QCoro::Task<Json> PayablesApi::load(payables_api::PayablesRequest r) const {
  const CallRoutePtr route = orCloud(rpc_);
  Json reply = co_await route->call(payables_api::kCallName, payables_api::request(r));
  payables_api::check(reply, r);
  co_return reply;
}
