/*
 * Builds the selections for reading a report again over another period, and tests whether the
 * reply answers them. Dates picked by hand first become a custom request; that or a preset request
 * is merged over the base selections, and the reply's echo is later compared with the same report,
 * base and request. The grain steers each of these steps: a custom request carries its dates
 * itself, while a preset one carries option keys that are looked up in the report's period
 * controls. The functions hold no state, so the caller must pass the check the same values it used
 * for building.
 */
#include "final/customer_analysis/customer_report_dates.h"

#include "core/errors.h"
#include "final/customer_analysis/customer_analysis_reading.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace customer_report_dates {

namespace {

const char* const kSixDates[] = {"from_date", "to_date", "compare_from_date", "compare_to_date", "history_from_date",
                                 "history_to_date"};

bool custom(const Json& request) { return ca::text(request, "grain") == u"custom"; }

// The options of every grain of the report's period controls whose key is the request's grain, in order.
std::vector<Json> optionsOf(const Json& report, const Json& request) {
  std::vector<Json> out;
  const QString grain = ca::text(request, "grain");
  for (const Json& g : ca::maps(ca::map(report, "period_controls"), "grains"))
    if (ca::text(g, "key") == grain)
      for (Json& o : ca::maps(g, "options")) out.push_back(std::move(o));
  return out;
}

// The pointer aims into the given vector, which must outlive it. The first option with the key
// wins, and null means none has it.
const Json* optionKeyed(const std::vector<Json>& options, const QString& key) {
  for (const Json& o : options)
    if (ca::text(o, "key") == key) return &o;
  return nullptr;
}

// Turns an option that wasn't found into empty text, which salesPeriodBoundsMatch then refuses as
// a missing bound.
QString nonEmpty(const Json* m, const char* key) { return m ? ca::text(*m, key) : QString(); }

}  // namespace

// Later writes win: the base is copied first, then the report id, the request's values and the
// basis go over it.
Json periodSelections(const Json& report, const QString& id, const Json& base, const Json& request,
                      const QString& basis) {
  Json out = Json::object();
  const bool isCustom = custom(request);
  for (auto it = base.begin(); it != base.end(); ++it) {
    // A custom request writes neither key later, so a preset left in the base would travel along
    // with the custom dates.
    if (isCustom && (it.key() == "period_request" || it.key() == "period_report_id")) continue;
    out[it.key()] = it.value();
  }
  out["report_id"] = json::toStd(id);
  if (!isCustom) {
    out["period_request"] = request;
  } else {
    // The grain and the comparison mode tell how to read the request and aren't selections, so
    // only the remaining keys are copied.
    for (auto it = request.begin(); it != request.end(); ++it)
      if (it.key() != "grain" && it.key() != "comparison_mode") out[it.key()] = it.value();
    if (id == u"S9") {
      if (const Json* f = ca::at(request, "from_date")) out["history_from_date"] = *f;
      if (const Json* t = ca::at(request, "to_date")) out["history_to_date"] = *t;
    }
    // The report names these selected_item_key and selected_unit, but they are sent as item_key
    // and unit. A missing or null one leaves the base's value alone.
    for (const auto& [from, to] : {std::pair{"selected_item_key", "item_key"}, std::pair{"selected_unit", "unit"}})
      if (const Json* v = ca::at(report, from); v && !v->is_null()) out[to] = *v;
  }
  if (id == u"S5") out["concentration_basis"] = json::toStd(basis);
  return out;
}

bool salesPeriodBoundsMatch(const Json& report, const Json& request, const Json& echo) {
  const std::vector<Json> options = optionsOf(report, request);
  QString from, to, compareFrom, compareTo;
  // A preset S9 request spans a run of options: the start of the first and the end of the last.
  // The same two dates are expected as the comparison.
  if (ca::text(report, "id") == u"S9" && !custom(request)) {
    const Json* first = optionKeyed(options, ca::text(request, "from_key"));
    const Json* last = optionKeyed(options, ca::text(request, "to_key"));
    from = compareFrom = nonEmpty(first, "from_date");
    to = compareTo = nonEmpty(last, "to_date");
  } else {
    const Json* main = custom(request) ? &request : optionKeyed(options, ca::text(request, "current_key"));
    from = nonEmpty(main, "from_date");
    to = nonEmpty(main, "to_date");
    // The comparison mode is tested apart from the grain, so a preset main period can go with
    // comparison dates typed by hand.
    if (ca::text(request, "comparison_mode") == u"custom") {
      compareFrom = ca::text(request, "compare_from_date");
      compareTo = ca::text(request, "compare_to_date");
    } else {
      const Json* cmp = optionKeyed(options, ca::text(request, "comparison_key"));
      compareFrom = nonEmpty(cmp, "from_date");
      compareTo = nonEmpty(cmp, "to_date");
    }
  }
  // Without this test, an option that wasn't found could match an echo that has no date either,
  // empty against empty.
  if (from.isEmpty() || to.isEmpty() || compareFrom.isEmpty() || compareTo.isEmpty()) return false;
  return ca::text(echo, "from_date") == from && ca::text(echo, "to_date") == to &&
         ca::text(echo, "compare_from_date") == compareFrom && ca::text(echo, "compare_to_date") == compareTo;
}

void checkPeriodEcho(const QString& id, const Json& reply, const Json& report, const Json& base, const Json& request,
                     const QString& basis) {
  // Throws, so the first failed test ends the check; returning normally is the only sign of a
  // match.
  const auto refuse = [] { throw FormatError(kPeriodMismatch); };
  const Json& echo = ca::map(reply, "selections");
  if (ca::text(reply, "id") != id) refuse();
  if (id == u"S5") {
    const Json* b = ca::at(reply, "concentration_basis");
    // A reply that names no basis counts as "sales", so it passes when sales was asked for and is
    // refused for another basis.
    if ((!b || b->is_null() ? QStringLiteral("sales") : ca::text(b)) != basis) refuse();
  }
  for (const char* key : {"company_guid", "ledger_guid"})
    if (ca::text(echo, key) != ca::text(base, key)) refuse();
  if (!custom(request)) {
    // Only a preset is sent as period_request, so only then is there one to compare, and it must
    // be equal as a whole.
    const Json& echoed = ca::map(reply, "period_request");
    if (!json::equals(echoed, request.is_object() ? request : Json::object())) refuse();
  }
  if (!salesPeriodBoundsMatch(report, request, echo)) refuse();
  static const QRegularExpression ymd(QStringLiteral("^[0-9]{8}$"));
  for (const char* key : kSixDates) {
    // All six dates are required whichever report it is, the history pair too. A JSON number is
    // refused even with eight digits, because the value must be a string.
    const Json* v = ca::at(echo, key);
    if (!v || !v->is_string() || !ymd.match(ca::text(v)).hasMatch()) refuse();
  }
}

std::optional<Json> customDatesRequest(const Json& report, const QString& fromYmd, const QString& toYmd,
                                       const std::optional<std::pair<QString, QString>>& compare) {
  const Json& sel = ca::map(report, "selections");
  const QString from = ca::text(sel, "from_date"), to = ca::text(sel, "to_date");
  if (from.isEmpty() || to.isEmpty()) return std::nullopt;
  const QString cf = ca::text(sel, "compare_from_date"), ct = ca::text(sel, "compare_to_date");
  // A comparison needs both ends; with a single date the report counts as having none.
  const std::optional<std::pair<QString, QString>> was =
      !cf.isEmpty() && !ct.isEmpty() ? std::optional(std::pair{cf, ct}) : std::nullopt;
  // Optionals compare by presence and then by value, so a change in the comparison alone is enough
  // for a new request.
  if (fromYmd == from && toYmd == to && compare == was) return std::nullopt;
  Json r{{"grain", "custom"}, {"comparison_mode", "custom"}, {"from_date", json::toStd(fromYmd)},
         {"to_date", json::toStd(toYmd)}};
  if (compare) {
    r["compare_from_date"] = json::toStd(compare->first);
    r["compare_to_date"] = json::toStd(compare->second);
  }
  return r;
}

FinalDateSelection reportRange(const QString& fromYmd, const QString& toYmd) {
  if (fromYmd.isEmpty() || toYmd.isEmpty()) return FinalDateSelection::none();
  return FinalDateSelection{.fromYmd = fromYmd, .toYmd = toYmd};
}

}  // namespace customer_report_dates
