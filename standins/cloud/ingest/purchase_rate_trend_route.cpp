/*
 * Answers one item's purchase rate month by month from a company's stored vouchers. The request is
 * checked first, then the period's purchase bills are loaded, the item's lines are picked out and
 * grouped by month, and one unit is chosen for the whole period. A walk over the calendar months
 * then builds each month's totals and bill rows, and keeps the months with a complete rate for the
 * closing comparison. Lines refer to their bills by pointer, so the bill list has to be complete
 * before anything is grouped. The switches alter the finished series last, so the totals and the
 * comparison are still computed from the real rows.
 */
#include "standins/cloud/ingest/purchase_question_routes.h"
#include "standins/cloud/ingest/purchase_rows.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/revenue_flow.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cloud_standin {

namespace pr = purchase_rows;

Json purchaseRateTrend(pg_conn* conn, const Json& request, const PurchaseQuestionSwitches& switches) {
  const std::string company = json::toStd(json::textOf(request, "companyGuid"));
  const std::string item = json::toStd(json::textOf(request, "itemGuid"));
  const std::string from = json::toStd(json::textOf(request, "fromDate")), to = json::toStd(json::textOf(request, "toDate"));
  if (company.empty() || item.empty()) throw IngestRefusalError(400, "invalid_request", "companyGuid and itemGuid are required");
  // The format checks come first because the later steps rely on them: fixed-width yyyyMMdd text
  // sorts in date order, so plain string comparison is enough here and in the month clamping
  // below.
  if (!pr::isYmd(from) || !pr::isYmd(to) || to < from || pr::dayOf(from).daysTo(pr::dayOf(to)) > pr::kMaxPeriodDays)
    throw IngestRefusalError(400, "invalid_request", "the dates must be yyyyMMdd days, the first not after the last, at most ten years apart");
  // The item's lines on purchase bills (debit notes left out): value over quantity in the item's unit.
  std::vector<pr::Voucher> bills;
  for (pr::Voucher& v : pr::vouchers(conn, company, from, to, pr::purchaseLedgers(conn, company)))
    if (v.cls == "purchase") bills.push_back(std::move(v));
  // Points into `bills`, which must not grow or be reordered from here on. Each Line keeps the
  // same pointer, and the per-bill sums compare those pointers to find a bill's lines.
  std::map<std::string, const pr::Voucher*> byKey;
  for (const pr::Voucher& v : bills) byKey[v.key] = &v;
  struct Line {
    const pr::Voucher* v;
    pr::Paise value = 0;
    std::optional<double> qty;
    std::string unit;
  };
  std::map<std::string, std::vector<Line>> byMonth;  // yyyyMM -> lines in voucher order
  std::map<std::string, int> unitCount;
  // A line names its item by GUID, or only by name where the sync could not place it: the master gives the name.
  std::string itemName;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           conn, "SELECT coalesce(row->>'name', '') FROM books_stored($1, 'stock_items') WHERE key = $2",
           {company, item}))
    itemName = r[0].value_or("");
  for (const pr::ItemLine& l : pr::itemLines(conn, company, bills)) {
    // A line with a GUID must match the requested one exactly. A line without one matches on the
    // master's name, if that was found, or on the requested text itself, so an item known only by
    // name can be asked for by that name.
    if (l.guid != item && !(l.guid.empty() && !itemName.empty() && l.name == itemName) && !(l.guid.empty() && l.name == item)) continue;
    const auto [n, unit] = pr::quantityOf(l.qty);
    const pr::Voucher* v = byKey.at(l.voucher);
    byMonth[v->day.substr(0, 6)].push_back({v, l.value, n, unit});
    // Counts lines, not quantities or bills, and skips lines without a quantity.
    if (n) unitCount[unit] += 1;
  }
  // The item's unit: the one most of its lines carry.
  std::string itemUnit;
  int most = 0;
  // The map runs in text order and only a strictly higher count wins, so a tie goes to the earlier
  // unit: with "box" 3 and "nos" 3 the unit is "box". With no quantities at all the unit stays
  // empty and no month gets a rate.
  for (const auto& [unit, count] : unitCount)
    if (count > most) {
      most = count;
      itemUnit = unit;
    }
  // Paise become rupees before dividing: 125000 paise over 8 gives "156.25". Callers must make
  // sure the quantity is above zero.
  const auto rateText = [](pr::Paise value, double qty) {
    return QString::number(double(value) / 100.0 / qty, 'f', 2).toStdString();
  };
  const auto qtyText = [](double qty) { return QString::number(qty, 'g', 15).toStdString(); };
  Json series = Json::array();
  struct Rated {
    std::string month;
    double rate;
  };
  std::vector<Rated> rated;
  bool any = false;
  // Starts on the first of the month so that adding months never skips a short one. Months without
  // purchases still get an entry. For 20240415 to 20240610 the entries are April from the 15th,
  // the whole of May, and June up to the 10th.
  for (QDate m(pr::dayOf(from).year(), pr::dayOf(from).month(), 1); m <= pr::dayOf(to); m = m.addMonths(1)) {
    const std::string key = m.toString(QStringLiteral("yyyyMM")).toStdString();
    const std::string mFrom = std::max(from, m.toString(QStringLiteral("yyyyMMdd")).toStdString());
    const std::string mTo = std::min(to, QDate(m.year(), m.month(), m.daysInMonth()).toString(QStringLiteral("yyyyMMdd")).toStdString());
    pr::Paise value = 0;
    double qty = 0;
    bool complete = true;
    Json billRows = Json::array();
    std::set<std::string> seen;
    for (const Line& l : byMonth[key]) {
      // Set by a line even if its quantity is unusable, so the answer can be "available" while its
      // rates are null.
      any = true;
      const bool usable = l.qty && *l.qty > 0 && l.unit == itemUnit;
      // A single unusable line withholds the month's rate, since a rate over only part of the
      // purchases would mislead.
      complete = complete && usable;
      if (usable) {
        value += l.value;
        qty += *l.qty;
      }
      // Comes after the month sums: a bill's second line of the item must still count towards the
      // month, but must not add a second row.
      if (!seen.insert(l.v->key).second) continue;
      // One row per bill: its own lines of the item.
      pr::Paise billValue = 0;
      double billQty = 0;
      bool billComplete = true;
      for (const Line& o : byMonth[key])
        if (o.v == l.v) {
          billComplete = billComplete && o.qty && *o.qty > 0 && o.unit == itemUnit;
          billValue += o.value;
          if (o.qty) billQty += *o.qty;
        }
      billRows.push_back({{"voucher_guid", l.v->key},
                          {"voucher_number", l.v->number},
                          {"voucher_date", l.v->day},
                          {"supplier_name", l.v->partyName},
                          {"purchase_rate", billComplete ? Json(rateText(billValue, billQty)) : Json(nullptr)},
                          {"quantity_unit", itemUnit},
                          {"rate_message", billComplete ? "" : "The quantity on this bill is not in the item's unit."},
                          {"actual_quantity", qtyText(billQty)},
                          {"purchase_value", pr::moneyText(billValue)}});
    }
    const bool hasRate = !billRows.empty() && complete && qty > 0;
    // `bills` has to stay last in this list. The entries are evaluated in order, and the count and
    // message read `billRows` before it is moved away.
    Json month{{"month", key},
               {"from_date", mFrom},
               {"to_date", mTo},
               {"rate", hasRate ? Json(rateText(value, qty)) : Json(nullptr)},
               {"unit", itemUnit},
               {"purchase_value", pr::moneyText(value)},
               {"quantity", qtyText(qty)},
               {"bill_count", billRows.size()},
               {"message", billRows.empty() ? "No purchases of this item in the month."
                           : hasRate          ? ""
                                              : "Some lines have no quantity in the item's unit, so the month has no complete rate."},
               {"bills", std::move(billRows)}};
    if (hasRate) rated.push_back({key, double(value) / 100.0 / qty});
    series.push_back(std::move(month));
  }
  Json comparison{{"unit", itemUnit}};
  // `rated` is in calendar order and holds only months with a complete rate, so front and back are
  // the earliest and latest of those, not necessarily of the period.
  if (rated.size() >= 2) {
    const Rated& first = rated.front();
    const Rated& latest = rated.back();
    // Taken from unrounded rates, so it can differ by a paisa from the printed ones: 10.004 and
    // 10.016 print as "10.00" and "10.02", with a delta of "0.01".
    const double delta = latest.rate - first.rate;
    comparison["state"] = "available";
    comparison["latest_rate"] = QString::number(latest.rate, 'f', 2).toStdString();
    comparison["latest_month"] = latest.month;
    comparison["first_rate"] = QString::number(first.rate, 'f', 2).toStdString();
    comparison["first_month"] = first.month;
    comparison["delta"] = QString::number(delta, 'f', 2).toStdString();
    // Rounded to one decimal: from 90 to 100 is 0.1111, times 1000 rounds to 111, giving 11.1. A
    // zero first rate gives null instead of a division by zero.
    comparison["percent_change"] = first.rate != 0 ? Json(std::round(delta / first.rate * 1000.0) / 10.0) : Json(nullptr);
    comparison["message"] = delta > 0 ? "The item costs more than in the first month bought."
                            : delta < 0 ? "The item costs less than in the first month bought."
                                        : "The item costs the same as in the first month bought.";
  } else {
    comparison["state"] = "unavailable";
    comparison["missing_reason"] = "Fewer than two months have a complete purchase rate.";
  }
  if (switches.rateMonthOutside && !series.empty())
    series[0]["from_date"] = pr::dayOf(from).addDays(-1).toString(QStringLiteral("yyyyMMdd")).toStdString();
  if (switches.rateBillOutside)
    for (Json& m : series)
      if (!m["bills"].empty()) {
        // Only the first month that has bills is changed, and only its first bill: a month ending
        // 20240430 gets a bill dated 20240501.
        m["bills"][0]["voucher_date"] = pr::dayOf(m["to_date"].get<std::string>()).addDays(1).toString(QStringLiteral("yyyyMMdd")).toStdString();
        break;
      }
  return Json{{"question_id", "purchase.items.rate_trend"},
              {"company_guid", company},
              {"item_guid", item},
              {"from_date", from},
              {"to_date", to},
              {"state", any ? "available" : "no_activity"},
              {"series", std::move(series)},
              {"comparison", std::move(comparison)},
              {"basis", "Before GST · weighted monthly purchase rate"},
              {"info", {{"rate", "Each month's rate is the item's stock-line value on purchase bills divided by the quantity bought in its unit."},
                        {"gst", "Values are before GST; debit notes are left out."},
                        {"gaps", "A month whose lines lack a quantity in the item's unit has no complete rate."}}}};
}

}  // namespace cloud_standin
