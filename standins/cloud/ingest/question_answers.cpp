/*
 * Answers catalogue questions over one company's stored books, opens the vouchers behind an
 * answer, lists the subjects a question can be asked about, and registers the routes for all of
 * this. A request first goes through readAsk, which refuses bad input and ties the request to its
 * catalogue entry; the entry's "compute" kind then picks the branch that does the work. Kinds that
 * need no Books return early, and the rest share one Books built for the request's company and
 * period. Amounts are summed as integer paise, with credit notes counting negative. Ask points
 * into the catalogue, so the catalogue must outlive the handling of the request.
 */
#include "standins/cloud/ingest/question_answers.h"
#include "standins/cloud/ingest/question_answer_books.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/customer_vouchers_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/home_figures_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/item_stock_routes.h"
#include "standins/cloud/ingest/money_question_routes.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/ingest/stock_shelf.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Apart from the other routes' helpers: the stand-in's sources are compiled together.
namespace qb_answers {

// 12345 paise become 123.45. The result is a double, so totals are better summed in paise first,
// as drill() does.
double rupees(std::int64_t p) { return double(p) / 100.0; }
// std::round takes halves away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double round2(double v) { return std::round(v * 100.0) / 100.0; }

// A recorded quantity such as "12.500 kg" or "1,200 Nos": the number and the unit that follows it; none when
// it holds no number.
std::optional<std::pair<double, std::string>> quantityOf(const std::string& recorded, const std::string& fallbackUnit) {
  // The number's characters without grouping commas, ready for strtod, which would stop at a
  // comma.
  std::string digits;
  size_t i = 0;
  while (i < recorded.size() && std::isspace(static_cast<unsigned char>(recorded[i]))) ++i;
  for (; i < recorded.size(); ++i) {
    const char c = recorded[i];
    // Commas are dropped wherever they stand, so "1,200" and "1,20,000" read as 1200 and 120000.
    if (c == ',') continue;
    // A minus counts only before anything else was collected; a later one ends the number, so
    // "5-3" gives 5 and leaves "-3" to be read as the unit.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || (c == '-' && digits.empty()))
      digits += c;
    else
      break;
  }
  // Text such as "Nos" collects nothing. Returning none lets itemLines leave the quantity unset
  // instead of recording a zero.
  if (digits.empty() || digits == "-" || digits == ".") return std::nullopt;
  while (i < recorded.size() && std::isspace(static_cast<unsigned char>(recorded[i]))) ++i;
  size_t end = i;
  while (end < recorded.size() && !std::isspace(static_cast<unsigned char>(recorded[end]))) ++end;
  // The unit is a single word: "10 Nos = 2 Box" gives 10 and "Nos", and the rest is ignored.
  std::string unit = recorded.substr(i, end - i);
  if (unit.empty()) unit = fallbackUnit;
  // The sign is dropped, so "-5 kg" gives 5 and "kg". Direction is decided elsewhere: itemLines
  // makes a credit note's value negative, and drill() signs the quantity by that value.
  return std::pair{std::abs(std::strtod(digits.c_str(), nullptr)), unit};
}

// Tests the shape, not the calendar. Eight digits in this order sort as text the way the dates do,
// which readAsk relies on when it compares them.
bool isYmd(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// ---- the request ------------------------------------------------------------------------------------------

Ask readAsk(const QuestionCatalogue& catalogue, const Json& body, bool drill) {
  // An absent key and a value that is not a string both read as empty, so the checks below refuse
  // either in the same way.
  const auto textAt = [&](const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  Ask ask;
  ask.question = textAt("questionId");
  ask.company = textAt("companyGuid");
  if (ask.question.empty() || ask.company.empty())
    throw IngestRefusalError(400, "invalid_request", "questionId and companyGuid are required.");
  const auto it = catalogue.questions.find(ask.question);
  if (it == catalogue.questions.end()) throw IngestRefusalError(404, "not_found", "No such question.");
  // Points at the catalogue's own entry rather than a copy, so the Ask is valid only while that
  // entry stands.
  ask.entry = &it->second;
  // Null counts as absent: selections then stay the empty object that Ask starts with, and later
  // lookups need no null check.
  if (const auto s = body.find("selections"); s != body.end() && !s->is_null()) {
    if (!s->is_object()) throw IngestRefusalError(400, "invalid_request", "selections must be a map.");
    ask.selections = *s;
  }
  ask.from = textAt("fromDate");
  ask.to = textAt("toDate");
  // The format is tested first, so the last comparison is between two eight-digit texts. A period
  // of one day, with both dates equal, is accepted.
  if (!isYmd(ask.from) || !isYmd(ask.to) || ask.from > ask.to)
    throw IngestRefusalError(400, "invalid_request", "fromDate and toDate must be yyyyMMdd, the first not after the second.");
  // Identity and drillKind are read for drills alone; for an answer or a subject list they stay
  // empty even if the request sends them.
  if (drill) {
    ask.identity = textAt("identity");
    ask.drillKind = textAt("drillKind");
    // A drill that names no kind is a row's drill, and drill() then demands an identity for most
    // questions.
    if (ask.drillKind.empty()) ask.drillKind = "row";
    if (ask.drillKind != "row" && ask.drillKind != "voucher" && ask.drillKind != "hero")
      throw IngestRefusalError(400, "invalid_request", "drillKind must be row, voucher or hero.");
  }
  return ask;
}

// A missing selection and one that is not a string both come back empty, so callers treat empty as
// "not chosen".
std::string selected(const Ask& ask, const char* key) {
  const auto it = ask.selections.find(key);
  return it != ask.selections.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The customer a customer's-items question is about: the bound "counterparty_key" ("customer:<guid>" from an
// opener's preselection, the bare GUID from the question screen's subject), else the older "customer_guid".
std::string chosenCustomer(const Ask& ask) {
  const std::string counterparty = selected(ask, "counterparty_key");
  // rfind from position 0 matches at the start alone, and "customer:" is nine characters:
  // "customer:abc" gives "abc", while a bare "abc" is returned as it is.
  if (!counterparty.empty()) return counterparty.rfind("customer:", 0) == 0 ? counterparty.substr(9) : counterparty;
  return selected(ask, "customer_guid");
}

// The request's selections with the period answered.
Json echo(const Ask& ask) {
  // Works on a copy and writes the period and company last, so they replace selections of the same
  // names.
  Json s = ask.selections;
  s["from_date"] = ask.from;
  s["to_date"] = ask.to;
  s["company_guid"] = ask.company;
  return s;
}

std::string compute(const Ask& ask) { return text(*ask.entry, "compute"); }

Json answer(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request,
            const cloud_standin::SalesDashboardSwitches& sales, const cloud_standin::HomeFiguresSwitches& home) {
  const Ask ask = readAsk(catalogue, request, false);
  // The answer starts as null, so a branch that returns early without one still sends the key.
  Json reply{{"question", (*ask.entry)["question"]}, {"answer", nullptr}};
  const std::string kind = compute(ask);
  if (kind == "none") {
    reply["unavailable_reason"] = text(*ask.entry, "unavailable_reason");
    return reply;
  }
  // The expense kinds take the connection and period directly. Handling them before Books is built
  // spares the ledger read in its constructor.
  if (kind == "expenses_money_went") {
    Json answer = cloud_standin::expensesMoneyWent(conn, ask.company, ask.from, ask.to, reply["question"], home);
    answer["selections"] = echo(ask);
    reply["answer"] = std::move(answer);
    return reply;
  }
  if (kind == "money_expenses") {
    Json answer = cloud_standin::expenseQuestionAnswer(conn, text(*ask.entry, "variant"), ask.company, ask.from, ask.to,
                                                       ask.selections);
    answer["selections"] = echo(ask);
    reply["answer"] = std::move(answer);
    return reply;
  }
  if (kind == "fixed") {
    // A test's own rows, answered as they stand with the request echoed.
    Json fixed = (*ask.entry)["answer"];
    // The entry's answer was copied above, so the echoed request does not end up in the shared
    // catalogue.
    fixed["selections"] = echo(ask);
    reply["answer"] = std::move(fixed);
    return reply;
  }
  // A question that compares answers nothing until the earlier period is chosen.
  const Json& question = (*ask.entry)["question"];
  // Applies where the question marks "previous_from_date" as required. Both earlier dates must
  // then be chosen; with either one missing the reply leaves with a null answer and no reason.
  if (const auto sel = question.find("selections"); sel != question.end() && sel->is_object())
    if (const auto prev = sel->find("previous_from_date"); prev != sel->end() && prev->is_object() &&
                                                          prev->value("required", false) == true)
      if (selected(ask, "previous_from_date").empty() || selected(ask, "previous_to_date").empty()) return reply;
  if (kind == "active_without_sales") {
    Json answer = cloud_standin::itemsWithoutSalesAnswer(conn, ask.company, ask.from, ask.to);
    answer["selections"] = echo(ask);
    reply["answer"] = std::move(answer);
    return reply;
  }
  Books books(conn, ask.company, ask.from, ask.to);
  // Handed by reference to the answers that may have nothing to show; it is read below when the
  // result is not an object.
  std::string unavailable;
  // The order of the tests matters where kinds overlap: an average rate with a chosen item comes
  // before the general average rate, and returns by quantity before the general compose_items. In
  // either pair the later test would also match the narrower case. A kind that matches none is
  // refused as 404.
  Json answer = kind == "customers"            ? customersAnswer(books, ask)
                : kind == "latest_bill"        ? latestBillAnswer(books, ask, unavailable)
                : kind == "stock_closing"      ? stockClosingAnswer(conn, ask)
                : kind == "receivables_ageing" ? receivablesAgeingAnswer(conn, books, ask)
                : kind == "overdue_bills"      ? overdueBillsAnswer(conn, books, ask)
                : kind == "cash_bank_balances" ? cashBankBalancesAnswer(conn, ask)
                : kind == "cash_bank_flow"     ? cashBankFlowAnswer(conn, ask)
                : kind == "items_quantity"     ? itemsQuantityAnswer(books, ask)
                : kind == "average_rate" && !selected(ask, "item_key").empty() ? composeItemsAnswer(books, ask, "rate")
                : kind == "average_rate"       ? averageRateAnswer(books, ask)
                : kind == "top_by_quantity"    ? topByQuantityAnswer(books, ask)
                : kind == "compose_items" && text(*ask.entry, "variant") == "returns" && selected(ask, "measure") == "quantity"
                    ? returnsQuantityAnswer(books, ask)
                : kind == "compose_items"      ? composeItemsAnswer(books, ask, text(*ask.entry, "variant"))
                : kind == "customer_items"     ? customerItemsAnswer(books, ask, unavailable)
                : kind == "order_service_time" ? orderServiceAnswer(books)
                                               : throw IngestRefusalError(404, "not_found", "No such question.");
  if (answer.is_object()) {
    answer["selections"] = echo(ask);
    // When this switch names a key, item answers echo it with the value "unsent" although the
    // request did not send it. A key the request did send keeps its own value.
    const std::string unsent = sales.echoUnsentScopeKey;
    const bool itemAnswer = kind == "compose_items" || (kind == "average_rate" && !selected(ask, "item_key").empty());
    if (itemAnswer && !unsent.empty() && !ask.selections.contains(unsent)) answer["selections"][unsent] = "unsent";
    reply["answer"] = std::move(answer);
  } else {
    reply["unavailable_reason"] = unavailable;
  }
  // The directory depends on the entry's flag and not on the outcome, so it is also added beside
  // an unavailable answer.
  if (flagged(*ask.entry, "directory")) {
    Json dir = Json::array();
    for (const Json* c : books.customers())
      dir.push_back({{"company_guid", ask.company}, {"ledger_guid", text(*c, "ledger_guid")},
                     {"customer_name", text(*c, "name")}});
    reply["search_directory"] = std::move(dir);
  }
  return reply;
}

// Special kinds hand over to their own drills first. The rest collect rows either from whole
// vouchers or from one item's lines, with a running total, and drillReply builds the reply from
// them.
Json drill(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request) {
  const Ask ask = readAsk(catalogue, request, true);
  const std::string kind = compute(ask);
  const Json& question = (*ask.entry)["question"];
  // Comes before the test for a "drill" block, so expense questions reach their drill whether or
  // not their entry has one.
  if (kind == "money_expenses" || kind == "expenses_money_went")
    return cloud_standin::expenseDrill(conn, ask.question, ask.company, ask.from, ask.to, ask.identity, ask.drillKind,
                                       ask.selections);
  if (kind == "none" || !question.contains("drill"))
    return Json{{"drill", lineDrill()}, {"unavailable_reason", "This answer offers no drill."}};
  Books books(conn, ask.company, ask.from, ask.to);
  // Tested before the kinds below, so opening a voucher lists its item lines whichever of those
  // questions led to it.
  if (ask.drillKind == "voucher") return itemLinesDrill(books, ask);
  if (kind == "top_by_quantity") return topByQuantityDrill(books, ask, question["drill"]);
  if (kind == "compose_items" && text(*ask.entry, "variant") == "returns") {
    // Stricter than the general check further down, which lets a hero drill through: a returns
    // drill needs an identity in either case.
    if (ask.identity.empty()) throw IngestRefusalError(400, "invalid_request", "identity is required for a row's drill.");
    return returnsDrill(books, ask);
  }
  // Stands ahead of the identity check, so orderDrill can be called with an empty identity.
  if (kind == "order_service_time") return orderDrill(books, ask);
  if (ask.identity.empty() && ask.drillKind == "row")
    throw IngestRefusalError(400, "invalid_request", "identity is required for a row's drill.");

  std::vector<SaleVoucher> vs = books.vouchers();
  // An item's sales bills as the stock dashboard's selling rows count them: Sales less Credit Notes.
  if (kind == "compose_items" && text(*ask.entry, "variant") == "by_value")
    std::erase_if(vs, [](const SaleVoucher& v) { return v.root != "Sales" && v.root != "Credit Note"; });
  // Runs after the filter above, so the base for the shares and the rows come from the same
  // vouchers.
  const std::int64_t parentTotal = shareBase(books, kind, ask, vs);
  Json block = question["drill"];
  Json rows = Json::array();
  std::int64_t total = 0;
  // These drills list whole bills. For customer_items the hero stands for all of the customer's
  // bills, while a row stands for one item and takes the other branch.
  const bool byCustomer = kind == "customers" || (kind == "customer_items" && ask.drillKind == "hero");
  if (byCustomer || ask.drillKind == "hero") {
    // In a customer_items drill the customer comes from the selections, because a row's identity
    // there is an item.
    const std::string party = kind == "customer_items" ? chosenCustomer(ask) : ask.identity;
    for (const SaleVoucher& v : vs) {
      // A hero drill of any other kind skips the party test and takes each voucher in the list.
      if (ask.drillKind == "row" || kind == "customer_items")
        if (v.partyGuid != party) continue;
      rows.push_back(voucherRow(v, v.net));
      // Net is signed: a bill of 10000 paise and a credit note of -2500 total 7500.
      total += v.net;
    }
  } else {
    // An item's drill: the vouchers that sold it, each with the value and quantity of its lines of the item.
    const bool oneCustomer = kind == "customer_items" || (kind == "compose_items" && text(*ask.entry, "variant") == "for_customer");
    // Left empty when the question is not about one customer, which switches off the customer
    // filter below.
    const std::string customer = oneCustomer ? chosenCustomer(ask) : std::string();
    const std::string unit = selected(ask, "unit");
    // Holds pointers into vs, so vs must not grow, shrink or be reordered until the rows are
    // built.
    std::map<std::string, const SaleVoucher*> byGuid;
    for (const SaleVoucher& v : vs) byGuid[v.guid] = &v;
    std::map<std::string, std::pair<std::int64_t, double>> perVoucher;
    // Remembers vouchers in the order their lines first appear, since the map would list them by
    // GUID.
    std::vector<std::string> order;
    for (const ItemLine& l : books.itemLines(vs)) {
      if (l.itemGuid != ask.identity) continue;
      // The lookup finds a voucher for each line, because itemLines returns lines of the vouchers
      // in vs and no others.
      if (!customer.empty() && byGuid[l.voucher]->partyGuid != customer) continue;
      // Quantities in different units cannot be added up for a rate, so lines in another unit are
      // left out. When the measure is value, money adds up across units and they stay.
      if (!unit.empty() && kind == "average_rate" && selected(ask, "measure") != "value" && l.unit != unit) continue;
      // Must come before the next statement, whose operator[] creates the entry; after it, count
      // would find every voucher and order would stay empty.
      if (!perVoucher.count(l.voucher)) order.push_back(l.voucher);
      auto& [value, quantity] = perVoucher[l.voucher];
      value += l.value;
      // The recorded quantity has no sign, so it follows the value: a sale of 10 adds 10, and a
      // credit note line of 3 with a negative value adds -3. A line without a quantity still
      // counts in the value.
      if (l.quantity) quantity += l.value < 0 ? -*l.quantity : *l.quantity;
    }
    for (const std::string& g : order) {
      Json row = voucherRow(*byGuid[g], perVoucher[g].first);
      row["quantity"] = perVoucher[g].second;
      rows.push_back(std::move(row));
      total += perVoucher[g].first;
    }
  }
  Json reply = drillReply(std::move(block), std::move(rows), total, parentTotal, ask);
  if (kind == "compose_items" && text(*ask.entry, "variant") == "for_customer" && ask.drillKind == "row") {
    // One customer's bills of an item, as the snapshot's item drill reads them: each bill's item value before
    // tax as "taxable_value", their sum as the hero's value.
    for (Json& row : reply["rows"]) row["taxable_value"] = row["value"];
    reply["hero"]["value"] = reply["answer"]["total"];
    reply["information"]["rows.taxable_value"] = {{"info", "The item's value on the bill before tax."}, {"unit", "INR"}};
  }
  if (kind == "items_quantity" && ask.drillKind == "row") {
    // Its answer's shares are of a unit's quantity: the item's quantity in the chosen unit (or its only one).
    std::int64_t missing = 0;
    // The first part of each key is the unit, so an item sold in kg and in Nos has a tally for
    // each.
    const auto tallies = itemTallies(books, missing);
    std::string unit = selected(ask, "unit");
    std::set<std::string> itemUnits;
    for (const auto& [k, t] : tallies)
      if (t.key == ask.identity) itemUnits.insert(k.first);
    // With several units and none chosen, the unit stays empty and the sums below cover only
    // tallies that have no unit.
    if (unit.empty() && itemUnits.size() == 1) unit = *itemUnits.begin();
    // An item with 30 kg out of 120 kg sold in that unit gets a share of 25. If nothing was sold
    // in the unit, the share is removed, which also avoids dividing by zero.
    double mine = 0, all = 0;
    for (const auto& [k, t] : tallies)
      if (k.first == unit) {
        all += t.quantity;
        if (t.key == ask.identity) mine += t.quantity;
      }
    if (all)
      reply["answer"]["share_pct"] = round2(100.0 * mine / all);
    else
      reply["answer"].erase("share_pct");
  }
  return reply;
}

Json subjects(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request) {
  Json body = request;
  // The request needs no period of its own: a copy gets a very wide one, replacing any dates sent,
  // so that readAsk accepts it. The customers listed below come from the ledgers and do not depend
  // on it.
  body["fromDate"] = "19000101";
  body["toDate"] = "29991231";
  const Ask ask = readAsk(catalogue, body, false);
  // The customer picker's list: every sales party, cash and bank marked.
  if (json::textOf(body, "questionId") == u"sales.items.top_for_customer" && !flagged(*ask.entry, "foreign_subject"))
    return cloud_standin::salesPartySubjects(conn, ask.company);
  const Json& question = (*ask.entry)["question"];
  if (!question.contains("subject")) return Json{{"unavailable_reason", "This question has no subject to choose."}};
  Books books(conn, ask.company, ask.from, ask.to);
  Json rows = Json::array();
  for (const Json* c : books.customers())
    rows.push_back({{"ledger_guid", text(*c, "ledger_guid")}, {"name", text(*c, "name")}, {"company_guid", ask.company}});
  // "foreign_subject": one choice of another company slips in.
  if (flagged(*ask.entry, "foreign_subject") && !rows.empty())
    rows.push_back({{"ledger_guid", "foreign-ledger"}, {"name", "Another Company's Customer"}, {"company_guid", "another-company"}});
  return Json{{"rows", std::move(rows)}};
}

}  // namespace qb_answers

namespace cloud_standin {

QuestionCatalogue sampleQuestionCatalogue() { return qb_answers::sampleCatalogue(); }
Json questionAnswer(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request, const SalesDashboardSwitches& sales,
                    const HomeFiguresSwitches& home) {
  return qb_answers::answer(conn, catalogue, request, sales, home);
}
Json questionDrill(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request) {
  return qb_answers::drill(conn, catalogue, request);
}
// The export twins: the same answer, with its rows as an export where the question has one.
Json questionAnswerExport(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request, const SalesDashboardSwitches& sales,
                          const ExpenseComparisonSwitches& comparison, const HomeFiguresSwitches& home) {
  Json reply = qb_answers::answer(conn, catalogue, request, sales, home);
  // answer() sets this key in every reply, so a null answer is passed on here too.
  if (reply.contains("answer")) addExpenseComparisonExport(reply["answer"], json::toStd(json::textOf(request, "questionId")), comparison);
  return reply;
}
Json questionDrillExport(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request,
                         const ExpenseComparisonSwitches& comparison) {
  Json reply = qb_answers::drill(conn, catalogue, request);
  // A drill that is not offered replies without "answer"; without this test, operator[] would add
  // a null one to the reply.
  if (reply.contains("answer")) addExpenseComparisonExport(reply["answer"], json::toStd(json::textOf(request, "questionId")), comparison);
  return reply;
}
Json questionSubjects(pg_conn* conn, const QuestionCatalogue& catalogue, const Json& request) {
  return qb_answers::subjects(conn, catalogue, request);
}

void registerQuestionAnswerRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud,
                                  std::shared_ptr<QuestionCatalogue> catalogue) {
  using Call = std::function<Json(pg_conn*, const QuestionCatalogue&, const Json&)>;
  // The handler keeps shared ownership of the catalogue and dereferences it on each call, so the
  // catalogue lives as long as the route, and entries added after registration are seen.
  const auto route = [&standin, cloud, catalogue](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {.name = name, .companyKey = "companyGuid"},
                        [catalogue, call](pg_conn* conn, const Json& body) { return call(conn, *catalogue, body); });
  };
  // Each call reads this stand-in's own switches as it answers.
  const IngestCloud* own = cloud.get();
  // Evaluated on each request, so switches set after registration take effect; default ones are
  // used while none are set. The pointer behind it does not own the IngestCloud, which must
  // outlive the routes.
  const auto home = [own] { return own->homeFigures ? *own->homeFigures : HomeFiguresSwitches{}; };
  route("getFinalQuestionAnswer", [own, home](pg_conn* c, const QuestionCatalogue& q, const Json& r) {
    return questionAnswer(c, q, r, own->salesDashboard, home());
  });
  route("getFinalQuestionAnswerExport", [own, home](pg_conn* c, const QuestionCatalogue& q, const Json& r) {
    return questionAnswerExport(c, q, r, own->salesDashboard, own->expenseComparison, home());
  });
  route("getFinalQuestionDrill", &questionDrill);
  route("getFinalQuestionDrillExport", [own](pg_conn* c, const QuestionCatalogue& q, const Json& r) {
    return questionDrillExport(c, q, r, own->expenseComparison);
  });
  route("getFinalQuestionSubjects", &questionSubjects);
}

void wireQuestionAnswersRouteFile(CloudStandin& s, CloudRoutes& r) {
  // A catalogue that is already set is used as it stands, without the home and money questions.
  // Otherwise the sample one is built, extended and stored in r, where other users of r share the
  // same object.
  if (!r.catalogue) {
    r.catalogue = std::make_shared<QuestionCatalogue>(sampleQuestionCatalogue());
    addHomeFigureQuestions(*r.catalogue);
    addMoneyCatalogueQuestions(*r.catalogue);
  }
  registerQuestionAnswerRoutes(s, r.ingest, r.catalogue);
}

}  // namespace cloud_standin
