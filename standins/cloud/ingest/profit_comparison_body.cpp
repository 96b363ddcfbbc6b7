/*
 * Sets two periods' profit answers side by side and works out what moved net profit between them.
 * comparisonBody turns each head's change into an effect on profit, splits the gross profit's
 * change into volume and margin, and ranks the reasons. addGrowthFields then extends that same
 * body for the growth pages: growthStatement walks the growthLines table, and other helpers write
 * the headline, the common scale and the switches. It needs a body that comparisonBody has filled,
 * because it reads and replaces members of it. Sums run in whole paise, and amounts often pass
 * between steps as text.
 */
#include "standins/cloud/ingest/profit_routes.h"
#include "standins/cloud/ingest/profit_books.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stock_headline_routes.h"
#include "standins/cloud/ingest/stock_money_answer.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace profit_books {

// ---- the comparing members' one body -------------------------------------------------------------------------

const Head kHeads[] = {{"trade_income", "Sales and direct income", true}, {"cost_of_sales", "Cost of sales", false},
                       {"running_expenses", "Running expenses", false},   {"depreciation", "Depreciation", false},
                       {"finance_cost", "Interest and bank charges", false}, {"other_income", "Other income", true},
                       {"income_tax", "Income tax", false}};

// trade_income is added up from two figures; every other head is read under its own name, so a new
// head needs a figure of that name in the answer.
Paise headOf(const Json& answer, const std::string& head) {
  if (head == "trade_income") return figureOf(answer, "sales") + figureOf(answer, "direct_income");
  return figureOf(answer, head.c_str());
}

// The base is the size of the earlier figure, so the sign follows the movement even from a loss:
// -10,000 to 5,000 paise is 15,000 over 10,000, a rise of 150 percent. An earlier figure of zero
// has no percentage and gives null.
Json changePercent(Paise current, Paise previous) {
  if (previous == 0) return nullptr;
  return percentOf(current - previous, absOf(previous));
}

// Works from the two finished answers and reads no books itself. Both must carry lists and
// profit_levels, since [] on a const value adds no missing key.
Json comparisonBody(const Json& cur, const Json& prev, const Chart& chart) {
  Json heads = Json::array(), effects = Json::object(), drills = Json::object(), statement = Json::array();
  const Paise curTrade = headOf(cur, "trade_income"), prevTrade = headOf(prev, "trade_income");
  // Writes one line to both heads and statement, with each amount in heads also shown against its
  // own period's trade income. The two profit rows added after the loop also go through it, so
  // heads ends up with more entries than kHeads.
  const auto row = [&](const std::string& head, const std::string& label, Paise c, Paise p) {
    heads.push_back({{"head", head}, {"label", label}, {"current", moneyText(c)}, {"previous", moneyText(p)},
                     {"change_percent", changePercent(c, p)}, {"previous_percent_of_trade_income", percentOf(p, prevTrade)},
                     {"current_percent_of_trade_income", percentOf(c, curTrade)}});
    statement.push_back({{"head", head}, {"label", label}, {"current", moneyText(c)}, {"previous", moneyText(p)}});
  };
  Paise sum = 0;
  for (const Head& h : kHeads) {
    const Paise c = headOf(cur, h.head), p = headOf(prev, h.head);
    row(h.head, h.label, c, p);
    // An effect is signed by what it does to profit: running expenses going from 5,000 to 7,000
    // paise give -2,000, while the same rise in other income gives 2,000.
    const Paise effect = h.income ? c - p : p - c;
    effects[h.head] = moneyText(effect);
    // The heads cover each term of net profit once, with stock inside cost_of_sales, so the
    // effects can be held against its change; statement_reconciles reports whether the two are
    // equal.
    sum += effect;
    // The head's ledgers in both periods.
    std::map<std::string, std::pair<Paise, Paise>> byLedger;
    // A head may be drawn from several statement lists. Cost of sales also contains opening and
    // closing stock, which have no list here, so its ledgers need not add up to its amount.
    std::vector<std::string> lines;
    if (std::string(h.head) == "trade_income") lines = {"sales", "direct_income"};
    else if (std::string(h.head) == "cost_of_sales") lines = {"purchases", "direct_expenses"};
    else if (std::string(h.head) == "finance_cost") lines = {"interest", "finance_charges_and_other"};
    else lines = {h.head};
    std::map<std::string, std::string> guids;
    for (const std::string& line : lines) {
      for (const Json& r : cur["lists"].value(line, Json::array())) {
        // Ledgers are matched by name across the periods. One booked in a single period keeps zero
        // on the other side, and one met twice is added up.
        byLedger[r.value("ledger_name", "")].first += paiseOfText(r.value("amount", "0"));
        guids[r.value("ledger_name", "")] = r.value("ledger_guid", "");
      }
      for (const Json& r : prev["lists"].value(line, Json::array())) {
        byLedger[r.value("ledger_name", "")].second += paiseOfText(r.value("amount", "0"));
        guids[r.value("ledger_name", "")] = r.value("ledger_guid", "");
      }
    }
    Json ledgers = Json::array();
    for (const auto& [name, pair] : byLedger)
      ledgers.push_back({{"ledger_guid", guids[name]}, {"ledger_name", name}, {"current", moneyText(pair.first)},
                         {"previous", moneyText(pair.second)}, {"change", moneyText(pair.first - pair.second)}});
    drills[h.head] = {{"head", h.head}, {"label", h.label}, {"current", moneyText(c)}, {"previous", moneyText(p)},
                      {"ledgers", std::move(ledgers)}};
  }
  (void)chart;
  const Paise curNet = figureOf(cur, "net_profit"), prevNet = figureOf(prev, "net_profit");
  row("gross_profit", "Gross profit", figureOf(cur, "gross_profit"), figureOf(prev, "gross_profit"));
  row("net_profit", "Net profit", curNet, prevNet);
  const Paise change = curNet - prevNet;
  const Paise larger = std::max(absOf(curNet), absOf(prevNet));
  Json bridge = Json::array({Json{{"id", "previous"}, {"label", "Net profit before"}, {"amount", moneyText(prevNet)}}});
  for (const Head& h : kHeads) bridge.push_back({{"id", h.head}, {"label", h.label}, {"amount", effects[h.head]}});
  bridge.push_back({{"id", "current"}, {"label", "Net profit now"}, {"amount", moneyText(curNet)}});

  // The reasons: sales volume and gross margin split the gross profit's change; then the heads below it.
  const Paise curGross = figureOf(cur, "gross_profit"), prevGross = figureOf(prev, "gross_profit");
  // Volume is worked at the earlier margin. With trade income from 1,00,000 to 1,20,000 paise and
  // gross profit from 30,000 to 33,000, volume is 20,000 x 30,000 / 1,00,000 = 6,000 and margin is
  // -3,000. With no earlier trade income there is no margin to apply, so the whole change counts
  // as volume.
  const Paise volume = prevTrade == 0 ? curGross - prevGross
                                      : Paise(std::llround(double(curTrade - prevTrade) * double(prevGross) / double(prevTrade)));
  // Taken as the remainder, not worked on its own, so the rounding in volume cannot break the
  // total of the two.
  const Paise margin = (curGross - prevGross) - volume;
  struct Reason {
    std::string head, label;
    Paise effect;
    Json extra;
  };
  std::vector<Reason> candidates{
      // Volume is the sales change at the earlier margin, which its page names.
      {"sales_volume", "Sales volume", volume,
       {{"sales_change", moneyText(curTrade - prevTrade)},
        {"earlier_gross_margin_percent", percentOf(prevGross, prevTrade)}}},
      {"gross_margin", "Gross margin", margin,
       {{"sales_change", moneyText(curTrade - prevTrade)},
        {"earlier_gross_margin_percent", percentOf(prevGross, prevTrade)},
        {"current_gross_margin_percent", percentOf(curGross, curTrade)}}}};
  for (const Head& h : kHeads) {
    const std::string head = h.head;
    // Volume and margin already hold these two heads' effects, so adding them again would count
    // the gross profit's change twice.
    if (head == "trade_income" || head == "cost_of_sales") continue;
    candidates.push_back({head, h.label, paiseOfText(effects[h.head].get<std::string>()),
                          {{"basis", {{"previous", moneyText(headOf(prev, head))}, {"current", moneyText(headOf(cur, head))}}}}});
  }
  // Ranks by size, whichever way profit moved. The stable sort keeps equal sizes in the order of
  // the candidate list.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Reason& a, const Reason& b) { return absOf(a.effect) > absOf(b.effect); });
  Json top = Json::array();
  Paise topSum = 0;
  const Paise biggest = candidates.empty() ? 0 : absOf(candidates.front().effect);
  for (const Reason& r : candidates) {
    // At most four reasons are listed, and zero effects are left out. If the largest effect is
    // zero, nothing gets past this line, so fraction is not called with a zero base.
    if (r.effect == 0 || top.size() >= 4) continue;
    Json reason{{"head", r.head}, {"label", r.label}, {"summary_label", r.label}, {"bar_fraction", fraction(r.effect, biggest)},
                {"direction", r.effect > 0 ? "raised_profit" : "cut_profit"}, {"effect_on_net_profit", moneyText(r.effect)}};
    for (auto it = r.extra.begin(); it != r.extra.end(); ++it) reason[it.key()] = it.value();
    top.push_back(std::move(reason));
    topSum += r.effect;
  }
  Json levels = Json::array();
  // Levels are paired by position, so both answers must list the same levels in the same order,
  // and prev must have at least as many as cur.
  for (size_t i = 0; i < cur["profit_levels"].size(); ++i) {
    const Json& c = cur["profit_levels"][i];
    const Json& p = prev["profit_levels"][i];
    levels.push_back({{"head", c["head"]}, {"label", c["label"]}, {"current", c["amount"]}, {"previous", p["amount"]},
                      {"current_percent_of_trade_income", c["percent_of_trade_income"]},
                      {"previous_percent_of_trade_income", p["percent_of_trade_income"]}});
  }
  const auto periodNotes = [](const Json& answer) {
    Json out = Json::array();
    for (const Json& n : answer.value("note_items", Json::array())) out.push_back({{"kind", "book"}, {"text", n.value("text", "")}});
    return out;
  };
  // Each answer goes in twice, at the top level and under its period, as separate copies.
  // other_effect is what the listed reasons leave over: with a change of 10,000 paise and listed
  // effects of 12,000 and -3,000, it is 1,000.
  return Json{{"state", "available"},
              {"current_answer", cur},
              {"previous_answer", prev},
              {"current", {{"notes", periodNotes(cur)}, {"answer", cur}}},
              {"previous", {{"notes", periodNotes(prev)}, {"answer", prev}}},
              {"heads", std::move(heads)},
              {"booked_effects", effects},
              {"net_profit_change", moneyText(change)},
              {"statement_reconciles", sum == change},
              {"profit_comparison_chart",
               {{"previous_fraction", fraction(prevNet, larger)},
                {"current_fraction", fraction(curNet, larger)},
                {"basis", "Bars are each period's net profit against the larger of the two."}}},
              {"notes", Json::array()},
              {"current_notes", periodNotes(cur)},
              {"previous_notes", periodNotes(prev)},
              {"drills", std::move(drills)},
              {"profit_levels", std::move(levels)},
              {"statement", std::move(statement)},
              {"bridge", std::move(bridge)},
              {"hero", {{"previous", moneyText(prevNet)}, {"current", moneyText(curNet)}, {"change_percent", changePercent(curNet, prevNet)}}},
              {"change_direction", change > 0 ? "increased" : change < 0 ? "decreased" : "unchanged"},
              {"top_reasons", std::move(top)},
              {"other_effect", moneyText(change - topSum)},
              {"field_info",
               {{"bridge", "Sales volume is the change in sales at the earlier gross margin; gross margin is the rest of "
                           "gross profit's change."}}},
              {"reason_info", "Each head's effect is its change from the earlier period, income up and costs down "
                              "raising profit. The effects add up to the change in net profit."}};
}

// ---- what the growth pages read besides: the same two answers worded line by line ------------------------------

// A percentage change, null unless the earlier figure is above zero.
Json growthPercent(Paise current, Paise previous) {
  // Stricter than changePercent: from -10,000 to 5,000 paise this gives null, where changePercent
  // gives 150 percent.
  if (previous <= 0) return nullptr;
  return percentOf(current - previous, previous);
}
// Subtracts two percentages held as text: 27.50 after 30.00 gives -2.50 points. Both must be
// strings, as get throws on null, so callers test for null first.
std::string pointsOf(const Json& now, const Json& before) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", std::strtod(now.get<std::string>().c_str(), nullptr) - std::strtod(before.get<std::string>().c_str(), nullptr));
  return buf;
}
// Expects an effect on profit, not a booked change, so a cost that rose must arrive negative.
const char* directionOfEffect(Paise effect) { return effect > 0 ? "favourable" : effect < 0 ? "unfavourable" : "unchanged"; }
// Takes the last name of a path: "Indirect Expenses > Office" gives "Office", and 3 is the length
// of the separator. A path without a separator comes back whole, and an empty one stays empty.
std::string lastGroup(const std::string& path) {
  const size_t at = path.rfind(" > ");
  return at == std::string::npos ? path : path.substr(at + 3);
}

// A line of the compared statements: +1 adds to profit, -1 deducts, 0 a subtotal; `lists` are the statement
// lists behind its ledgers drill.
struct GrowthLine {
  const char* key;
  const char* label;
  int sign;
  std::vector<const char*> lists;
};

// The order is part of the meaning: growthLineDrill works a subtotal from the lines before it, so
// a line moved past a subtotal changes that subtotal's working. Each key but trade_income must
// also be a figure of the answers.
const std::vector<GrowthLine>& growthLines() {
  static const std::vector<GrowthLine> lines{{"trade_income", "Sales and direct income", 1, {"sales", "direct_income"}},
                                             {"cost_of_sales", "Cost of sales", -1, {}},
                                             {"gross_profit", "Gross profit", 0, {}},
                                             {"running_expenses", "Running expenses", -1, {"running_expenses"}},
                                             {"ebitda", "EBITDA", 0, {}},
                                             {"depreciation", "Depreciation", -1, {"depreciation"}},
                                             {"operating_profit", "EBIT", 0, {}},
                                             {"finance_cost", "Interest and bank charges", -1, {"interest", "finance_charges_and_other"}},
                                             {"other_income", "Other income", 1, {"other_income"}},
                                             {"profit_before_tax", "Profit before tax", 0, {}},
                                             {"income_tax", "Income tax", -1, {"income_tax"}},
                                             {"net_profit", "Net profit", 0, {}}};
  return lines;
}

Paise growthAmount(const Json& answer, const std::string& key) {
  return key == "trade_income" ? headOf(answer, key) : figureOf(answer, key.c_str());
}

// A line's ledgers in both periods, grouped by their parent group, with each one's change.
Json growthLedgersDrill(const GrowthLine& l, Paise c, Paise p, const Json& cur, const Json& prev) {
  std::map<std::string, std::map<std::string, Json>> groups;  // parent group -> ledger name -> row
  for (const auto& [answer, side] : {std::pair{&cur, "current"}, {&prev, "previous"}})
    for (const char* list : l.lists)
      for (const Json& r : (*answer)["lists"].value(list, Json::array())) {
        Json& row = groups[lastGroup(r.value("group_path", ""))][r.value("ledger_name", "")];
        if (row.is_null()) row = {{"ledger_guid", r.value("ledger_guid", "")}, {"label", r.value("ledger_name", "")}, {"previous", "0.00"}, {"current", "0.00"}};
        row[side] = moneyText(paiseOfText(row[side].get<std::string>()) + paiseOfText(r.value("amount", "0")));
      }
  Json out = Json::array();
  std::int64_t count = 0;
  for (auto& [group, rows] : groups) {
    Json list = Json::array();
    Paise change = 0;
    for (auto& [name, row] : rows) {
      const Paise rc = paiseOfText(row["current"].get<std::string>()), rp = paiseOfText(row["previous"].get<std::string>());
      // A ledger that nets to zero in both periods is dropped, and a group left with no rows goes
      // with it. An unchanged ledger with an amount stays.
      if (rc == rp && rc == 0) continue;
      row["change"] = moneyText(rc - rp);
      // The change stays as booked and only the direction takes the line's sign: an expense from
      // 10,000 to 15,000 paise shows a change of 5,000 and reads unfavourable.
      row["direction"] = directionOfEffect(l.sign * (rc - rp));
      change += rc - rp;
      list.push_back(row);
    }
    if (list.empty()) continue;
    count += std::int64_t(list.size());
    // list is moved in the last member, after its size has been read; braces evaluate left to
    // right, so count must stay ahead of rows.
    out.push_back({{"label", group.empty() ? "Other ledgers" : group}, {"count", std::int64_t(list.size())}, {"change", moneyText(change)}, {"rows", std::move(list)}});
  }
  return Json{{"kind", "ledgers"}, {"previous", moneyText(p)}, {"current", moneyText(c)}, {"count", count},
              {"groups", std::move(out)}, {"adjustments", Json::array()}};
}

// Takes the earlier amount before the later one, the reverse of growthLedgersDrill. A cost of
// 8,000 paise with sign -1 shows as -8,000; a subtotal's sign of 0 is read as 1, since multiplying
// by it would wipe out the amount.
Json growthPeriodRow(const std::string& key, const std::string& label, bool subtotal, Paise p, Paise c, int sign) {
  const int s = sign == 0 ? 1 : sign;
  return Json{{"key", key}, {"label", label}, {"subtotal", subtotal}, {"signed_previous", moneyText(s * p)}, {"signed_current", moneyText(s * c)}};
}

// A line's drill: its ledgers, the cost of sales' working (its purchases' and direct expenses' ledgers beside
// it in `drills`), or a subtotal worked from the lines above it.
Json growthLineDrill(const GrowthLine& l, Paise c, Paise p, const Json& cur, const Json& prev, bool tax, Json& drills) {
  const std::string key = l.key;
  const std::vector<GrowthLine>& lines = growthLines();
  Json drill;
  if (!l.lists.empty()) {
    drill = growthLedgersDrill(l, c, p, cur, prev);
  } else if (key == "cost_of_sales") {
    // These rows explain a cost, so its parts are positive and only closing stock is deducted:
    // 2,000 + 7,000 + 1,000 - 2,500 = 7,500 paise.
    drill = {{"kind", "working"},
             {"rows", {growthPeriodRow("opening_stock", "Opening stock", false, figureOf(prev, "opening_stock"), figureOf(cur, "opening_stock"), 1),
                       growthPeriodRow("purchases", "Purchases", false, figureOf(prev, "purchases"), figureOf(cur, "purchases"), 1),
                       growthPeriodRow("direct_expenses", "Direct expenses", false, figureOf(prev, "direct_expenses"), figureOf(cur, "direct_expenses"), 1),
                       growthPeriodRow("closing_stock", "Less closing stock", false, figureOf(prev, "closing_stock"), figureOf(cur, "closing_stock"), -1),
                       growthPeriodRow("cost_of_sales", "Cost of sales", true, p, c, 1)}}};
    // Purchases and direct expenses are not lines of growthLines, so their ledger drills are added
    // to the caller's drills from here. Sign -1 makes a rise in either unfavourable.
    for (const auto& [k, label, list] : {std::tuple{"purchases", "Purchases", "purchases"}, {"direct_expenses", "Direct expenses", "direct_expenses"}}) {
      const GrowthLine sub{k, label, -1, {list}};
      Json d = growthLedgersDrill(sub, figureOf(cur, k), figureOf(prev, k), cur, prev);
      d["label"] = label;
      drills[k] = std::move(d);
    }
  } else {
    // A subtotal is worked from the lines above it.
    Json rows = Json::array();
    // Only signed lines are listed, as an earlier subtotal would count them again. EBITDA is
    // worked from trade income 10,000, cost of sales -6,000 and running expenses -1,500, which
    // gives 2,500 paise.
    for (const GrowthLine& above : lines) {
      if (std::string(above.key) == key) break;
      if (!tax && (std::string(above.key) == "income_tax" || std::string(above.key) == "profit_before_tax")) continue;
      if (above.sign != 0) rows.push_back(growthPeriodRow(above.key, above.label, false, growthAmount(prev, above.key), growthAmount(cur, above.key), above.sign));
    }
    rows.push_back(growthPeriodRow(key, l.label, true, p, c, 1));
    drill = {{"kind", "working"}, {"rows", std::move(rows)}};
  }
  return drill;
}

// The compared statements, their display rows, each line's drill and the bridge of effects on net profit.
struct GrowthStatement {
  Json statement = Json::array(), display = Json::array(), drills = Json::object(), bridge = Json::array();
};

GrowthStatement growthStatement(Json& body, const Json& cur, const Json& prev, const GrowthSwitches& sw, bool tax) {
  const std::vector<GrowthLine>& lines = growthLines();
  const Paise curTrade = headOf(cur, "trade_income"), prevTrade = headOf(prev, "trade_income");
  GrowthStatement g;
  Json &statement = g.statement, &display = g.display, &drills = g.drills, &bridge = g.bridge;
  Paise largest = 0;
  // A pass of its own, because each bridge step is drawn as a fraction of the largest effect,
  // which must be known before the first step is written.
  for (const GrowthLine& l : lines) {
    const Paise c = growthAmount(cur, l.key), p = growthAmount(prev, l.key);
    const Paise effect = l.sign == 0 ? c - p : l.sign * (c - p);
    if (l.sign != 0) largest = std::max(largest, absOf(effect));
  }
  for (const GrowthLine& l : lines) {
    const std::string key = l.key;
    // Without booked tax, profit before tax is the same as net profit, so neither line would tell
    // anything new.
    if (!tax && (key == "profit_before_tax" || key == "income_tax")) continue;
    const Paise c = growthAmount(cur, key), p = growthAmount(prev, key);
    const Paise effect = l.sign == 0 ? c - p : l.sign * (c - p);
    statement.push_back(growthPeriodRow(key, l.label, l.sign == 0, p, c, l.sign));
    // With effectAsNumber set, the running expenses effect leaves as a JSON number, 12,345 paise
    // as 123.45; the other lines' effects stay text.
    Json row{{"key", key}, {"label", l.label}, {"subtotal", l.sign == 0}, {"direction", directionOfEffect(effect)},
             {"previous", moneyText(p)}, {"current", moneyText(c)}, {"effect", sw.effectAsNumber && key == "running_expenses" ? Json(double(effect) / 100.0) : Json(moneyText(effect))}};
    if (key == "cost_of_sales" || key == "gross_profit") {
      row["previous_share"] = percentOf(p, prevTrade);
      row["current_share"] = percentOf(c, curTrade);
    }
    display.push_back(row);
    Json summary{{"label", l.label}, {"change", moneyText(c - p)}, {"previous", moneyText(p)}, {"current", moneyText(c)},
                 {"booked_direction", c > p ? "up" : c < p ? "down" : "unchanged"}, {"cost", l.sign < 0}, {"effect", moneyText(effect)}};
    Json drill = growthLineDrill(l, c, p, cur, prev, tax, drills);
    drill["label"] = l.label;
    drill["summary"] = std::move(summary);
    // The comparison's own drill members stay beside the growth pages' ones.
    if (body["drills"].contains(key))
      for (auto it = body["drills"][key].begin(); it != body["drills"][key].end(); ++it)
        if (!drill.contains(it.key())) drill[it.key()] = it.value();
    // The merge above fills gaps only: head and ledgers come over from comparisonBody's drill,
    // while members the growth drill already has keep its values.
    drills[key] = std::move(drill);
    // Subtotals give no step, as their change is already in the lines they sum. The word for a
    // fall here is lowered_profit, where top_reasons uses cut_profit.
    if (l.sign != 0)
      bridge.push_back({{"head", key}, {"label", l.label}, {"effect_on_net_profit", moneyText(effect)},
                        {"direction", effect > 0 ? "raised_profit" : effect < 0 ? "lowered_profit" : "unchanged"},
                        {"magnitude_fraction", fraction(effect, largest)}});
  }
  return g;
}

// The headline figures: net profit, sales and gross profit changes, the insight, and the fields' notes.
void putGrowthHeadline(Json& body, const Json& cur, const Json& prev, bool tax) {
  const Paise curTrade = headOf(cur, "trade_income"), prevTrade = headOf(prev, "trade_income");
  const Paise curNet = figureOf(cur, "net_profit"), prevNet = figureOf(prev, "net_profit");
  const Paise salesChange = curTrade - prevTrade;
  const Paise grossChange = figureOf(cur, "gross_profit") - figureOf(prev, "gross_profit");
  const Paise runningChange = figureOf(cur, "running_expenses") - figureOf(prev, "running_expenses");
  const Paise netChange = curNet - prevNet;
  // Replaces the comparison's hero whole. Its percentage comes from growthPercent, so an earlier
  // loss gives null here although the comparison gave a figure.
  body["hero"] = {{"key", "net_profit"}, {"label", "Net profit"}, {"subtotal", true}, {"previous", moneyText(prevNet)}, {"current", moneyText(curNet)},
                  {"direction", directionOfEffect(netChange)}, {"effect", moneyText(netChange)}, {"change_percent", growthPercent(curNet, prevNet)},
                  {"previous_share", percentOf(prevNet, prevTrade)}, {"current_share", percentOf(curNet, curTrade)}};
  body["sales"] = {{"label", "Sales and direct income"}, {"change", moneyText(salesChange)}, {"change_percent", growthPercent(curTrade, prevTrade)}};
  body["gross_profit"] = {{"change", moneyText(grossChange)}, {"change_percent", growthPercent(figureOf(cur, "gross_profit"), figureOf(prev, "gross_profit"))}};
  // Needs a real rise in running expenses that also beats the gross profit's: up 5,000 against
  // 3,000 paise counts, and so does any rise when gross profit fell or stood still.
  body["insight"] = runningChange > 0 && runningChange > grossChange
                        ? Json{{"kind", "running_outpaced_gross_profit"}, {"running_change", moneyText(runningChange)}, {"gross_change", moneyText(grossChange)}}
                        : Json{{"kind", "none"}};
  // Sales are tested first, so the three later states all mean that sales rose.
  body["headline_state"] = salesChange <= 0 ? "sales_not_up" : netChange < 0 ? "sales_up_profit_down" : netChange == 0 ? "sales_up_profit_flat" : "sales_and_profit_up";
  Json info = body.value("field_info", Json::object());
  info.update(Json{{"statement", "Each line is booked profit of the main period beside the earlier one; an effect is how the change moved profit."},
                   {"periods", "Both periods' statements, signed: income adds, costs deduct."},
                   {"bridge", "Sales volume is the change in sales at the earlier gross margin; gross margin is the rest of gross profit's change."},
                   {"ledgers", "A line's ledgers are grouped by their parent group; tap one for its parties and vouchers."},
                   {"groups", "A group's change is the sum of its ledgers' booked changes."},
                   {"tax", tax ? "Income tax booked in the periods is deducted before net profit." : "No income tax is booked in these periods."},
                   {"cost_of_sales", "Opening stock, purchases and direct expenses, less closing stock."},
                   {"gross_profit", "Sales and direct income less the cost of sales."}});
  body["field_info"] = std::move(info);
}

// Sales and net profit growth on one scale: each line's earlier figure is 100.
Json growthTogether(const Json& cur, const Json& prev, const GrowthSwitches& sw) {
  const Paise curTrade = headOf(cur, "trade_income"), prevTrade = headOf(prev, "trade_income");
  const Paise curNet = figureOf(cur, "net_profit"), prevNet = figureOf(prev, "net_profit");
  const Paise salesChange = curTrade - prevTrade, netChange = curNet - prevNet;
  const bool zeroEarlier = sw.zeroEarlierYear;
  const auto line = [&](const char* head, const char* label, Paise c, Paise p) {
    // zeroEarlierYear makes the line read as if the earlier figure were zero: previous shows 0,
    // change is the whole current amount, and growth is null with its reason.
    const bool usable = p > 0 && !zeroEarlier;
    return Json{{"head", head}, {"label", label}, {"previous", moneyText(zeroEarlier ? 0 : p)}, {"current", moneyText(c)}, {"change", moneyText(c - (zeroEarlier ? 0 : p))},
                {"growth_percent", usable ? growthPercent(c, p) : Json(nullptr)},
                {"growth_reason", usable ? Json(nullptr) : Json("The earlier figure is not above zero.")}};
  };
  Json margins{{"previous", percentOf(prevNet, prevTrade)}, {"current", percentOf(curNet, curTrade)}};
  if (prevTrade <= 0) margins["previous"] = nullptr;
  if (curTrade <= 0) margins["current"] = nullptr;
  Json chart{{"basis", "Each line's earlier figure is 100; bars share one scale."}};
  if (prevTrade > 0 && prevNet > 0 && !zeroEarlier) {
    // Sales from 2,00,000 to 2,50,000 paise give 125.0, and net profit from 40,000 to 30,000 gives
    // 75.0. The tallest, 125, is the full bar, so the bars are 0.8000 for each 100, then 1.0000
    // and 0.6000.
    const double salesIndex = double(curTrade) / double(prevTrade) * 100.0, netIndex = double(curNet) / double(prevNet) * 100.0;
    // Including 100 keeps the scale above zero even if both later figures are negative.
    const double top = std::max({100.0, salesIndex, netIndex});
    const auto text = [](double v) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.1f", v);
      return std::string(buf);
    };
    const auto frac = [&](double v) {
      char buf[40];
      // A current loss gives a negative index; its bar stops at zero while current_index keeps the
      // sign.
      std::snprintf(buf, sizeof buf, "%.4f", std::max(0.0, v / top));
      return std::string(buf);
    };
    chart["state"] = "available";
    chart["rows"] = {Json{{"head", "sales"}, {"label", "Sales and direct income"}, {"previous_index", "100.0"}, {"current_index", text(salesIndex)},
                          {"previous_fraction", frac(100.0)}, {"current_fraction", frac(salesIndex)}},
                     Json{{"head", "net_profit"}, {"label", "Net profit"}, {"previous_index", "100.0"}, {"current_index", text(netIndex)},
                          {"previous_fraction", frac(100.0)}, {"current_fraction", frac(netIndex)}}};
  } else {
    chart["state"] = "unavailable";
    chart["reason"] = "Growth needs sales and net profit above zero in the earlier period.";
    chart["rows"] = Json::array();
  }
  return {{"headline", netChange >= 0 && salesChange > 0 ? "Profit grew with sales." : salesChange > 0 ? "Sales grew, but profit did not." : "Sales did not grow."},
                             {"previous_margin", margins["previous"]}, {"current_margin", margins["current"]},
                             {"margin_change_points", margins["previous"].is_null() || margins["current"].is_null() ? Json(nullptr) : Json(pointsOf(margins["current"], margins["previous"]))},
                             {"sales", line("sales", "Sales and direct income", curTrade, prevTrade)},
                             {"net_profit", line("net_profit", "Net profit", curNet, prevNet)},
                             {"chart", std::move(chart)},
                             {"basis", "Booked figures · sales before GST · stock at cost."}};
}

// The profit levels' share changes, and the switches' faults.
void applyGrowthSwitches(Json& body, const GrowthSwitches& sw) {
  for (Json& level : body["profit_levels"]) {
    const Json& c = level["current_percent_of_trade_income"];
    const Json& p = level["previous_percent_of_trade_income"];
    level["share_change_points"] = c.is_null() || p.is_null() ? Json(nullptr) : Json(pointsOf(c, p));
  }
  // Drops the last level, and only from a list of exactly six.
  if (sw.fiveLevels && body["profit_levels"].size() == 6) body["profit_levels"].erase(body["profit_levels"].size() - 1);
  if (sw.headsWithoutTax) {
    // Only heads loses income tax; booked_effects and drills are not touched here.
    Json kept = Json::array();
    for (const Json& h : body["heads"])
      if (h.value("head", "") != "income_tax") kept.push_back(h);
    body["heads"] = std::move(kept);
  }
  // Reads the effect as text and writes it back as a number, so it can run only once on a body.
  if (sw.effectAsNumber) body["booked_effects"]["running_expenses"] = std::strtod(body["booked_effects"].value("running_expenses", "0").c_str(), nullptr);
}

void addGrowthFields(Json& body, const Json& cur, const Json& prev, const GrowthSwitches& sw) {
  // Tax booked in either period shows the tax lines for both, so the two columns keep the same
  // rows.
  const bool tax = cur.value("tax_booked_in_period", false) || prev.value("tax_booked_in_period", false);
  // Must come before body's drills are replaced below, because it carries their members over into
  // the new ones.
  GrowthStatement g = growthStatement(body, cur, prev, sw, tax);
  const Paise curNet = figureOf(cur, "net_profit"), prevNet = figureOf(prev, "net_profit");
  Json reconciliation = Json::array();
  reconciliation.push_back({{"label", "Earlier net profit"}, {"subtotal", true}, {"amount", moneyText(prevNet)}, {"signed", false}});
  // Read from g.bridge before that is moved into body. The signed rows lead from one net profit to
  // the other: 40,000 with effects of 5,000 and -15,000 ends at 30,000 paise.
  for (const Json& b : g.bridge) reconciliation.push_back({{"label", b["label"]}, {"subtotal", false}, {"amount", b["effect_on_net_profit"]}, {"signed", true}});
  reconciliation.push_back({{"label", "Main net profit"}, {"subtotal", true}, {"amount", moneyText(curNet)}, {"signed", false}});
  body["statement"] = std::move(g.statement);
  body["display_statement"] = std::move(g.display);
  body["drills"] = std::move(g.drills);
  body["bridge"] = std::move(g.bridge);
  body["reconciliation"] = std::move(reconciliation);
  body["tax_booked"] = tax;
  putGrowthHeadline(body, cur, prev, tax);
  body["growth_together"] = growthTogether(cur, prev, sw);
  applyGrowthSwitches(body, sw);
}

}  // namespace profit_books
