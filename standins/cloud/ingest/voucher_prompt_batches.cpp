/*
 * Splits the quantity and value of a voucher line over batches, checks the split and, once the
 * user has confirmed it, writes it into the payload. askBatches drives this line by line: shelfOf
 * and batchHistoryOf read the books, batchPlan turns the stock or the user's rows into a plan, and
 * a key sent back decides between confirming and asking. The plan is worked out afresh on each
 * call, so a key counts only while it still fits the rows and totals. Quantities are whole
 * thousandths and money whole paise, so totals can be compared exactly.
 */
#include "standins/cloud/ingest/voucher_prompt_batches.h"

#include "standins/cloud/ingest/stored_rows.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QDate>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>

namespace cloud_standin {

// Named, not anonymous: the folder is built in unity units with other files' helpers.
namespace prompt_batch_text {

using stored_rows::moneyText;
using stored_rows::sentenceRupees;

std::string trimmed(std::string t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(t.begin());
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  return t;
}

// Commas are dropped wherever they stand, so "1,25,000.50" becomes "125000.50"; paiseOfDigits then
// decides whether the rest is an amount.
std::optional<std::int64_t> paiseOfText(const std::string& raw) {
  std::string t = trimmed(raw);
  std::erase(t, ',');
  return stored_rows::paiseOfDigits(t);
}

// A member as text: "" when missing or null, a number in its usual form.
std::string textIn(const Json& m, const char* key) {
  // These checks come before the lookup because operator[] on a const Json must not be given a
  // missing key.
  if (!m.is_object() || !m.contains(key) || m[key].is_null()) return {};
  const Json& v = m[key];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  if (v.is_number()) {
    char buf[40];
    // Twelve significant digits turn 2.5 into "2.5" and 3.0 into "3", which quantityOf can read.
    // From 1e12 up a floating number comes out with an exponent, which quantityOf refuses.
    std::snprintf(buf, sizeof buf, "%.12g", v.get<double>());
    return buf;
  }
  return v.dump();
}

// Empty when no option has the guid. batchPlan takes that as no godown chosen, so an unknown guid
// is refused in the same way as a blank one.
std::string godownName(const Json& options, const std::string& guid) {
  for (const Json& o : options)
    if (textIn(o, "guid") == guid) return textIn(o, "name");
  return {};
}

// A flag may be a boolean, a number or a word: true, 1, "Yes" and "TRUE" count as on. Null,
// objects, arrays and other words count as off.
bool flagOn(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (!v.is_string()) return false;
  std::string t = v.get<std::string>();
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t == "true" || t == "yes" || t == "1";
}

}  // namespace prompt_batch_text

using namespace prompt_batch_text;

// One text for quantities across the stand-in; the header keeps its declaration light.
std::string quantityText(std::int64_t milli) { return stored_rows::quantityText(milli); }

// The whole text must match, so "", "-3", ".5" and "1.2345" give none, while "1,200" loses its
// comma and gives 1200000.
std::optional<std::int64_t> quantityOf(const std::string& raw) {
  std::string t = trimmed(raw);
  std::erase(t, ',');
  static const std::regex pattern(R"(^(\d{1,12})(?:\.(\d{1,3}))?$)");
  std::smatch m;
  if (!std::regex_match(t, m, pattern)) return std::nullopt;
  // At most twelve digits pass the pattern, so the product stays below 10^15 and can't overflow.
  std::int64_t q = std::strtoll(m[1].str().c_str(), nullptr, 10) * 1000;
  if (m[2].matched) {
    std::string f = m[2].str();
    // Padding on the right gives the decimals their place: in "2.5" the "5" becomes "500" and the
    // result is 2500. Unpadded, it would count as five thousandths.
    f.resize(3, '0');
    q += std::strtoll(f.c_str(), nullptr, 10);
  }
  return q;
}

// Works in four steps: choose the rows, check each one, give the rows without an amount their
// value, then compare the sums with the line. Problems become texts in `issues` and the plan is
// returned all the same, with `valid` false. `confirmed` is false in the result; askBatches sets
// it.
Json batchPlan(const BatchLineAsk& line, const std::vector<ShelfBatch>& shelf, const Json& godownOptions,
               const Json& history, const Json& sent) {
  const std::string n = "item." + std::to_string(line.index);
  const std::string unit = line.unit.empty() ? std::string() : " " + line.unit;
  // The texts stay as they were sent, so a wrong entry can be shown back to the user unchanged.
  struct Row {
    std::string batch, godown, qty, amount, alternate;
    bool typed = false;
  };
  std::vector<Row> rows;
  // An array, even an empty one, is the user's answer and is not replaced by a split made here.
  const bool answered = sent.is_array();
  if (answered) {
    for (const Json& r : sent) {
      // Elements that aren't objects are dropped, so the number in "Batch 2: " counts the rows
      // kept.
      if (!r.is_object()) continue;
      Row row{textIn(r, "batch_name"), textIn(r, "godown_guid"), textIn(r, "qty"), textIn(r, "amount"),
              textIn(r, "alternate_qty"), r.contains("amount")};
      rows.push_back(std::move(row));
    }
  } else if (line.outward && !shelf.empty()) {
    // The batches in stock in name order (the books name them by the month they came in), each taking what it holds.
    std::vector<const ShelfBatch*> order;
    for (const ShelfBatch& b : shelf)
      if (b.milli > 0) order.push_back(&b);
    // Where two godowns hold a batch of the same name, the line's own godown goes first; further
    // ties keep the shelf's order.
    std::stable_sort(order.begin(), order.end(), [&](const ShelfBatch* a, const ShelfBatch* b) {
      return a->name != b->name ? a->name < b->name : (a->godownGuid == line.godownGuid) > (b->godownGuid == line.godownGuid);
    });
    std::int64_t rest = line.milli;
    for (const ShelfBatch* b : order) {
      // With a line of 10 and batches holding 4 and 8, the rows take 4 and 6. If the shelf holds
      // less than the line, the rows fall short and the difference shows as `remainingQty`.
      if (rest <= 0) break;
      const std::int64_t take = std::min(rest, b->milli);
      rows.push_back({b->name, b->godownGuid, quantityText(take), {}, {}, false});
      rest -= take;
    }
  }
  // A purchase, or a sale with nothing on the shelf, starts with one row for the whole quantity.
  // Its batch name is empty, so the check below raises an issue and the plan can't be valid until
  // the user fills it in.
  if (rows.empty() && !answered) rows.push_back({{}, line.godownGuid, quantityText(line.milli), {}, {}, false});

  Json issues = Json::array();
  std::vector<std::optional<std::int64_t>> qty(rows.size());
  std::vector<std::int64_t> value(rows.size(), 0);
  std::int64_t sumMilli = 0, typedPaise = 0;
  // Goes false once a quantity or a typed amount can't be read. The sums are then incomplete, so
  // neither the remainder nor the value check may rely on them.
  bool figuresRead = true;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const std::string head = "Batch " + std::to_string(i + 1) + ": ";
    const std::string godown = godownName(godownOptions, r.godown);
    if (trimmed(r.batch).empty()) issues.push_back(head + "enter a batch name.");
    if (godown.empty()) issues.push_back(head + "choose a godown.");
    if (trimmed(r.qty).empty()) {
      issues.push_back(head + "enter the quantity.");
      figuresRead = false;
    } else if (!(qty[i] = quantityOf(r.qty))) {
      issues.push_back(head + "enter the quantity as a number with at most three decimals.");
      figuresRead = false;
    } else {
      sumMilli += *qty[i];
    }
    if (r.typed) {
      if (const auto p = paiseOfText(r.amount)) {
        value[i] = *p;
        typedPaise += *p;
      } else {
        issues.push_back(head + "enter the value in rupees and paise.");
        figuresRead = false;
      }
    }
    // A sale takes from what a batch holds in that godown.
    if (line.outward && !godown.empty() && !trimmed(r.batch).empty() && qty[i]) {
      // Name and godown are matched together, since the same batch can lie in several godowns,
      // each with its own stock.
      const auto held = std::find_if(shelf.begin(), shelf.end(), [&](const ShelfBatch& b) {
        return b.name == trimmed(r.batch) && b.godownGuid == r.godown;
      });
      if (held == shelf.end() || held->milli <= 0)
        issues.push_back(head + "no stock of batch " + trimmed(r.batch) + " in " + godown + ".");
      else if (*qty[i] > held->milli)
        issues.push_back(head + trimmed(r.batch) + " in " + godown + " holds " + quantityText(held->milli) + unit +
                         "; this row takes " + quantityText(*qty[i]) + unit + ".");
    }
  }
  // The values not typed: the line's value by quantity, the last of them taking what is left when the
  // quantities make the whole line, so the split adds up to the paisa.
  std::vector<size_t> automatic;
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].typed) automatic.push_back(i);
  std::int64_t autoSum = 0;
  for (const size_t i : automatic) {
    // The share is rounded half up by doubling before the division, adding one and halving. For
    // 100.00 over three rows of 1 each: 10000 * 1000 * 2 / 3000 = 6666, plus 1 is 6667, halved is
    // 3333. The 128-bit product keeps a large value times a large quantity from overflowing. An
    // unread quantity or a line of zero gives 0.
    value[i] = qty[i] && line.milli > 0
                   ? static_cast<std::int64_t>((static_cast<__int128>(line.paise) * *qty[i] * 2 / line.milli + 1) / 2)
                   : 0;
    autoSum += value[i];
  }
  // In that example the shares make 9999 and the last row gets the missing paisa, 3334. Shares are
  // of the whole line, so this row also evens out typed values: with 40.00 typed on the first row,
  // the others get 33.33 and 26.67. While the quantities fall short this is skipped, or the last
  // row would swallow the value of the part not yet split.
  if (!automatic.empty() && figuresRead && sumMilli == line.milli)
    value[automatic.back()] += line.paise - typedPaise - autoSum;
  std::int64_t sumPaise = 0;
  for (const std::int64_t v : value) sumPaise += v;
  if (sumMilli > line.milli)
    issues.push_back("The batches take " + quantityText(sumMilli) + unit + ", more than the line's " +
                     quantityText(line.milli) + unit + ".");
  else if (figuresRead && sumMilli == line.milli && sumPaise != line.paise)
    issues.push_back("The batch values come to " + sentenceRupees(sumPaise) + "; the line is " + sentenceRupees(line.paise) + ".");

  Json outRows = Json::array(), inputRows = Json::array();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    Json row = {{"batch_name", r.batch}, {"godown_guid", r.godown}, {"qty", r.qty}, {"amount", moneyText(value[i])}};
    if (!r.alternate.empty()) row["alternate_qty"] = r.alternate;
    outRows.push_back(row);
    if (answered) {
      // `inputRows` has an amount only where the user gave one. With the computed value in it,
      // sending the rows back would make that value a typed one, and it would no longer follow a
      // changed quantity.
      Json input = {{"batch_name", r.batch}, {"godown_guid", r.godown}, {"qty", r.qty}};
      if (r.typed) input["amount"] = r.amount;
      if (!r.alternate.empty()) input["alternate_qty"] = r.alternate;
      inputRows.push_back(std::move(input));
    }
  }
  // Empty `issues` isn't enough: a split of 7 out of 10 raises none but fails on the quantity. An
  // answer without rows fails too.
  const bool valid = issues.empty() && figuresRead && !rows.empty() && sumMilli == line.milli && sumPaise == line.paise;
  Json plan = {{"answerId", n + ".batchAllocations"},
               {"confirmationAnswerId", n + ".batchConfirmation"},
               {"itemIndex", line.index},
               {"stockGuid", line.stockGuid},
               {"name", line.name},
               {"unit", line.unit},
               {"godownGuid", line.godownGuid},
               {"totalQty", quantityText(line.milli)},
               {"totalAmount", moneyText(line.paise)},
               {"rows", outRows},
               {"remainingQty", quantityText(line.milli - sumMilli)},
               {"remainingAmount", moneyText(line.paise - sumPaise)},
               {"issues", issues},
               {"valid", valid},
               {"confirmed", false},
               {"godownOptions", godownOptions},
               {"history", history.is_array() ? history : Json::array()}};
  if (answered) plan["inputRows"] = inputRows;
  if (valid) {
    // What the key vouches for: the item, the line's totals and the rows exactly as read.
    const std::string read = Json::array({line.stockGuid, plan["totalQty"], plan["totalAmount"], outRows}).dump();
    // The key is the first 24 hex digits of the hash. The quantities go in as sent, so changing
    // "2.5" to "2.50" gives another key and needs a new confirmation, as does a changed total of
    // the line.
    plan["confirmationKey"] =
        QCryptographicHash::hash(QByteArray::fromStdString(read), QCryptographicHash::Sha256).toHex().left(24).toStdString();
  }
  return plan;
}

Json godownOptionsOf(pg_conn* conn, const std::string& company) {
  Json out = Json::array();
  for (const auto& r : stored_rows::textRows(conn,
                                             "SELECT row->>'godown_guid', row->>'name' FROM books_masters($1, 'godowns')"
                                             " ORDER BY row->>'name'",
                                             {company})) {
    // A godown lacking its guid or name couldn't be chosen or matched, so it is left out.
    if (!r[0] || !r[1]) continue;
    out.push_back({{"guid", *r[0]}, {"name", *r[1]}, {"value", *r[0]}, {"label", *r[1]}});
  }
  return out;
}

std::vector<ShelfBatch> shelfOf(pg_conn* conn, const std::string& company, const std::string& itemName,
                                const std::string& dayYmd, const Json& godownOptions, std::string* asOn) {
  std::vector<ShelfBatch> out;
  const auto day = stored_rows::textRows(conn,
                                         // The latest closing of the books on or before the day (through the index
                                         // by date); an item without stock then has no rows in it.
                                         "SELECT max(row->>'as_on_date') FROM books_stored($1,"
                                         " 'godown_stock_closing') WHERE row->>'as_on_date' <= $2",
                                         {company, dayYmd});
  // max() returns a row even when nothing matches, with null in it, so the value must be tested as
  // well. `asOn` then stays untouched and askBatches adds no `stockAsOn`.
  if (day.empty() || !day[0][0]) return out;
  if (asOn) *asOn = *day[0][0];
  std::map<std::string, std::string> guidOf;
  // Closing rows are tied to godowns by name; where two options share a name, the later one holds.
  for (const Json& o : godownOptions) guidOf[textIn(o, "name")] = textIn(o, "guid");
  // Rows of the same batch and godown are added up: 1.5 and 2 give 3500. The type test keeps
  // quantities stored as text away from the numeric cast.
  for (const auto& r : stored_rows::textRows(conn,
                                             "SELECT coalesce(row->>'batch_name', ''), coalesce(row->>'godown_name', ''),"
                                             " sum((row->>'quantity')::numeric * 1000)::bigint::text FROM"
                                             " books_stored($1, 'godown_stock_closing') WHERE row->>'as_on_date' = $2"
                                             " AND row->>'stock_item_name' = $3 AND jsonb_typeof(row->'quantity') = 'number'"
                                             " GROUP BY 1, 2 ORDER BY 1, 2",
                                             {company, *day[0][0], itemName})) {
    ShelfBatch b;
    b.name = r[0].value_or("");
    b.godownName = r[1].value_or("");
    b.milli = r[2] ? std::atoll(r[2]->c_str()) : 0;
    const auto g = guidOf.find(b.godownName);
    // A name the options lack leaves the guid empty. The batch stays on the shelf, but batchPlan
    // asks for a godown on its row.
    b.godownGuid = g == guidOf.end() ? std::string() : g->second;
    if (b.milli > 0 && !b.name.empty()) out.push_back(std::move(b));
  }
  return out;
}

// Grouping gives each pair of batch and godown once, with the day of its last use up to the given
// day, and at most 20 pairs.
Json batchHistoryOf(pg_conn* conn, const std::string& company, const std::string& itemName, const std::string& dayYmd) {
  Json out = Json::array();
  for (const auto& r : stored_rows::textRows(
           conn,
           // The item's lines through their index by item name, then their vouchers' batch rows by voucher: not
           // over every batch row of the books.
           "SELECT b.row->>'batch_name', coalesce(b.row->>'godown_name', ''), max(v.voucher_day)"
           " FROM (SELECT DISTINCT scope FROM books_stored($1, 'voucher_inventory_entries') WHERE"
           " row->>'stock_item_name' = $2) i"
           " JOIN books_stored($1, 'vouchers') v ON v.key = i.scope AND v.voucher_day <= $3"
           " JOIN books_stored($1, 'voucher_batch_allocations') b ON b.scope = i.scope"
           "  AND b.row->>'stock_item_name' = $2"
           " WHERE coalesce(b.row->>'batch_name', '') <> ''"
           " GROUP BY 1, 2 ORDER BY 3 DESC, 1 LIMIT 20",
           {company, itemName, dayYmd})) {
    if (!r[0]) continue;
    std::string used = r[2].value_or("");
    // Only a day of eight characters is rearranged, "20240405" into "2024-04-05"; other texts pass
    // through as stored.
    if (used.size() == 8) used = used.substr(0, 4) + "-" + used.substr(4, 2) + "-" + used.substr(6, 2);
    out.push_back({{"name", *r[0]}, {"godown", r[1].value_or("")}, {"usedDate", used}});
  }
  return out;
}

// `out` must already hold the payload, because confirmed rows go into its inventory entries by
// position. Without lines nothing is written; otherwise `batchPlans` gets one plan for each line,
// in the order of `lines`.
void askBatches(pg_conn* conn, const std::string& company, const std::vector<BatchLineAt>& lines, const std::string& dayYmd,
                const Json& answers, Json& out, Json& questions) {
  if (lines.empty()) return;
  const Json options = godownOptionsOf(conn, company);
  Json plans = Json::array();
  bool asked = false;
  for (const BatchLineAt& at : lines) {
    BatchLineAsk ask = at.ask;
    std::string asOn;
    const std::vector<ShelfBatch> shelf = shelfOf(conn, company, ask.name, dayYmd, options, &asOn);
    // A new row goes where most of the item lies, else to the first godown.
    if (ask.godownGuid.empty()) {
      const ShelfBatch* most = nullptr;
      // The largest single shelf row decides, without adding up a godown's batches, and on a tie
      // the first one stays. Rows without a godown guid can't name a place, so they are passed
      // over.
      for (const ShelfBatch& b : shelf)
        if (!b.godownGuid.empty() && (!most || b.milli > most->milli)) most = &b;
      ask.godownGuid = most ? most->godownGuid : options.empty() ? std::string() : textIn(options[0], "guid");
    }
    const std::string id = "item." + std::to_string(ask.index) + ".batchAllocations";
    Json sent = nullptr;
    if (const auto a = answers.find(id); a != answers.end() && a->is_string()) {
      // Broken text parses to a discarded value instead of throwing. It becomes an empty array, so
      // the plan counts as answered and invalid and does not fall back to the automatic split.
      sent = Json::parse(a->get<std::string>(), nullptr, false);
      if (!sent.is_array()) sent = Json::array();
    }
    Json plan = batchPlan(ask, shelf, options, batchHistoryOf(conn, company, ask.name, dayYmd), sent);
    if (asOn.size() == 8) plan["stockAsOn"] = asOn.substr(0, 4) + "-" + asOn.substr(4, 2) + "-" + asOn.substr(6, 2);
    const auto confirmation = answers.find(plan["confirmationAnswerId"].get<std::string>());
    // The key is compared with that of the plan just made. If the stock no longer covers the rows
    // the plan has no key, and if the line's totals changed it has another one; either way the
    // question comes again.
    const bool confirmed = plan["valid"] == true && confirmation != answers.end() && confirmation->is_string() &&
                           plan.contains("confirmationKey") && *confirmation == plan["confirmationKey"];
    if (confirmed) {
      plan["confirmed"] = true;
      plan["allocations"] = plan["rows"];
      Json allocations = Json::array();
      for (const Json& r : plan["rows"]) {
        Json a = {{"batch_name", r["batch_name"]}, {"godown_guid", r["godown_guid"]}, {"qty", r["qty"]}, {"amount", r["amount"]}};
        if (r.contains("alternate_qty")) a["alternate_qty"] = r["alternate_qty"];
        allocations.push_back(std::move(a));
      }
      // The position is checked first because operator[] on a Json array that can be changed would
      // grow it with nulls up to that index.
      if (out.contains("payload") && out["payload"].contains("inventory") && at.inventoryAt < out["payload"]["inventory"].size()) {
        Json& entry = out["payload"]["inventory"][at.inventoryAt];
        entry["godown_guid"] = ask.godownGuid;
        entry["batch_allocations"] = std::move(allocations);
      }
    } else if (!asked) {
      // One question at a time: later lines still get their plans in the list, and ask on a later
      // call once this one is confirmed.
      asked = true;
      questions.push_back({{"id", id},
                           {"question", "Which batches does " + ask.name + (ask.outward ? " come from?" : " go into?")},
                           {"mandatory", true}});
    }
    plans.push_back(std::move(plan));
  }
  out["batchPlans"] = std::move(plans);
}

bool batchwiseFlag(const Json& stockRow) { return stockRow.is_object() && stockRow.contains("is_batchwise_on") && flagOn(stockRow["is_batchwise_on"]); }

}  // namespace cloud_standin
