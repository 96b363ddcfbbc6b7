/*
 * Builds the question directory as one JSON object and wraps it in the reply.
 * sampleQuestionRegistry makes the listings and groups them in nested shelves, then addAskMenu
 * writes the assistant's lists and addWiredAt works out where each question is offered. That order
 * is needed, since addWiredAt reads what the earlier steps wrote. The parts refer to one another
 * by question id alone, so an id must be spelt alike in the shelves, the ask menu and
 * alsoOfferedAt. QuestionRegistryDesk starts with this registry, and finalQuestionsReply alters a
 * separate value for each reply.
 */
#include "standins/cloud/question_registry.h"
#include "standins/cloud/customer_question_listings.h"
#include "standins/cloud/item_question_listings.h"
#include "standins/cloud/ledger_snapshot_question_listings.h"
#include "standins/cloud/order_question_listings.h"
#include "standins/cloud/payables_question_listings.h"
#include "standins/cloud/payment_question_listings.h"
#include "standins/cloud/stock_question_listings.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace cloud_standin {

namespace question_registry_detail {

// The keys of extra are written last, so one that repeats a fixed key replaces its value. An empty
// extra adds nothing. State and destination are there only if extra brings them:
// customer.latest_bill has neither.
Json listing(const char* id, const char* wording, const char* family, const char* basis, Json extra = Json::object()) {
  Json q = {{"id", id}, {"wording", wording}, {"family", family}, {"basis_line", basis}};
  for (auto it = extra.begin(); it != extra.end(); ++it) q[it.key()] = it.value();
  return q;
}

// Both arrays are written even when empty, so a shelf without inner shelves still has a "sections"
// array. Inner shelves are built by this same function, which is what lets addWiredAt treat every
// level alike.
Json shelf(const char* title, Json questions, Json sections = Json::array()) {
  return {{"title", title}, {"sections", std::move(sections)}, {"questions", std::move(questions)}};
}

// The other places of the app that offer a question, beside the assistant (which offers every question of
// its ask menu); a question not named here is offered only in the Question Bank.
const std::map<std::string, std::vector<const char*>>& alsoOfferedAt() {
  // Built on the first call and kept until the program ends, so the iterators addWiredAt takes
  // from it stay good. The order of the places is the order they get in wired_at. An entry takes
  // effect only through a listing with the same id; it adds no question by itself.
  static const std::map<std::string, std::vector<const char*>> places = {
      {"sales.customers.top", {"Sales dashboard", "Customer snapshot"}},
      {"R2", {"Receivables"}},
      {"receivables.overdue", {"Customer snapshot"}},
      {"receivables.collection_priority", {"Receivables", "Customer snapshot"}},
      {"sales.items.top_by_value", {"Sales"}},
      {"sales.items.returns", {"Sales"}},
      {"cash_bank.period_summary.v1", {"Cash & bank"}},
      {"cash_bank.received.all.v1", {"Cash & bank"}},
      {"cash_bank.cash_spent.v1", {"Cash & bank"}},
      {"expenses.heads.top", {"Home"}},
      {"expenses.money_went", {"Expenses"}},
      {"purchase.overview", {"Purchases"}},
      {"purchase.comparison", {"Purchases"}},
      {"app.add_voucher", {"Home"}},
      {"app.gst_books_vs_portal", {"GST Returns"}},
  };
  return places;
}

// Every listing of the directory gets its "wired_at": the places above, then "Assistant" for the asked ones.
// The shelves are walked with a list of their own, not by recursion.
void addWiredAt(Json& reply) {
  // Being a set, it counts an id named twice in ai_askable once. If that list is absent or no
  // array, the set stays empty and no listing is marked "Assistant".
  std::set<std::string> asked;
  if (const auto a = reply.find("ai_askable"); a != reply.end() && a->is_array())
    for (const Json& id : *a)
      if (id.is_string()) asked.insert(id.get<std::string>());
  // The pointers lead into reply itself, so listings are changed in place. They stay good because
  // the walk adds keys to listings only and never resizes a sections array; code that added or
  // removed shelves here would break them. The last section is taken first, which does not matter,
  // as each listing is worked out by itself.
  std::vector<Json*> shelves{&reply["directory"]};
  while (!shelves.empty()) {
    Json* shelf = shelves.back();
    shelves.pop_back();
    if (!shelf->is_object()) continue;
    if (auto q = shelf->find("questions"); q != shelf->end() && q->is_array())
      for (Json& listing : *q) {
        // A listing without a text id is passed over and gets no wired_at, unlike a question
        // offered nowhere else, which gets an empty array.
        if (!listing.is_object() || !listing.contains("id") || !listing["id"].is_string()) continue;
        const std::string id = listing["id"].get<std::string>();
        Json places = Json::array();
        if (const auto it = alsoOfferedAt().find(id); it != alsoOfferedAt().end())
          for (const char* place : it->second) places.push_back(place);
        // The assistant comes after the other places: sales.customers.top gets "Sales dashboard",
        // "Customer snapshot" and "Assistant", stock.closing gets "Assistant" alone, and
        // receivables.overdue gets just "Customer snapshot".
        if (asked.count(id)) places.push_back("Assistant");
        listing["wired_at"] = std::move(places);
      }
    if (auto sub = shelf->find("sections"); sub != shelf->end() && sub->is_array())
      for (Json& s : *sub) shelves.push_back(&s);
  }
}

}  // namespace question_registry_detail

using namespace question_registry_detail;

// The sample is built in full for each desk, its wired_at lists included. They are not worked out
// again when a reply is made.
QuestionRegistryDesk::QuestionRegistryDesk() : registry_(std::make_unique<Json>(sampleQuestionRegistry())) {}

// Defined here, where Json is a complete type, because destroying the unique_ptr has to delete a
// whole Json.
QuestionRegistryDesk::~QuestionRegistryDesk() = default;

Json expenseSettlementTags() { return Json{{"settlement", "booked_vs_paid"}, {"grain", "booking"}}; }

// A listing that opens through its destination, with the defaults its screen takes.
Json built(const char* id, const char* wording, const char* family, const char* basis, const char* destination,
           Json defaults = Json()) {
  Json extra{{"state", "live"}, {"destination", destination}};
  // Null, which the default argument gives, means that no "defaults" key is written; an empty
  // object passed in would be written as it is.
  if (!defaults.is_null()) extra["defaults"] = std::move(defaults);
  return listing(id, wording, family, basis, std::move(extra));
}

// The purchase question page's answers, all through one destination.
Json purchaseShelf() {
  // As the destination is the same throughout, only the id tells these answers apart. Some ids are
  // named elsewhere too: purchase.overview stands in alsoOfferedAt and in the ask menu, so its
  // wired_at is "Purchases" and "Assistant", while purchase.top_suppliers is only in the ask menu
  // and purchase.comparison only in alsoOfferedAt. A renamed id has to be changed in those places
  // as well, or it loses them silently.
  return shelf(
      "Purchases",
      Json::array({built("purchase.overview", "How much did we purchase?", "Purchases",
                         "Net debit to the ledgers under Purchase Accounts, after debit notes, before GST.", "built_purchase_question"),
                   built("purchase.ledgers", "Purchases by Purchase ledger", "Purchases", "Net purchases on each Purchase ledger.",
                         "built_purchase_question"),
                   built("purchase.trend", "How did purchases move month by month?", "Purchases", "Net purchases in each month.",
                         "built_purchase_question"),
                   built("purchase.items.value", "Which items did we buy?", "Purchases", "Stock lines of purchases, by item.",
                         "built_purchase_question"),
                   built("purchase.comparison", "How did purchases change against the comparison period?", "Purchases",
                         "Each supplier's purchases in the period against the comparison period.", "built_purchase_question"),
                   built("purchase.supplier_trend", "Purchases from this supplier by month", "Purchases",
                         "One supplier's net purchases in each month.", "built_purchase_question"),
                   built("purchase.items.suppliers", "Who did we buy this item from?", "Purchases",
                         "Each supplier's stock lines of one item.", "built_purchase_question"),
                   built("purchase.suppliers", "From whom did we purchase, and what did we buy?", "Purchases",
                         "Each supplier's purchases with the items bought from it.", "built_purchase_question"),
                   built("purchase.top_suppliers", "How concentrated are our purchases among suppliers?", "Purchases",
                         "The largest suppliers' share of the period's purchases.", "built_purchase_question"),
                   built("purchase.tds_threshold", "Which suppliers crossed the TDS threshold?", "Purchases",
                         "Suppliers whose purchases passed the TDS threshold, with the tax to deduct.", "built_purchase_question"),
                   built("purchase.recent_bills", "What did we purchase most recently?", "Purchases",
                         "The period's purchase bills, newest first.", "built_purchase_question"),
                   built("purchase.returns", "How much did we return to suppliers?", "Purchases",
                         "Debit notes' lines on the Purchase ledgers, by supplier.", "built_purchase_question")}));

}

// The assistant's ask menu: which questions it asks, what each needs, how each is described, and the doors
// its answers open.
void addAskMenu(Json& reply, const char* itemsBasis) {
  // This list alone decides which listings addWiredAt marks "Assistant". The needs and
  // descriptions below are looked up by the same ids but put nothing on the menu. The assignment
  // replaces any earlier list rather than adding to it.
  reply["ai_askable"] = {"sales.customers.top", "R2", "stock.closing", "customer.top_customer_sales",
                         "sales.customer.items", "sales.items.top_by_value", "sales.items.returns",
                         "sales.items.over_time", "sales.items.average_selling_rate", "sales.items.top_for_customer",
                         "bank.accounts_od_balances.v1", "cash.balances.v1", "cash_bank.period_summary.v1",
                         // The assistant's everyday questions: one party's balance, who owes most, profit,
                         // purchases and suppliers, cash and bank together.
                         "ledger.closing_as_on", "party.biggest_balance", "profit.statement", "purchase.overview",
                         "purchase.top_suppliers", "cash_bank.balances.v1"};
  // A braced list of pairs that each begin with a text becomes a JSON object, whereas the list of
  // plain texts above becomes an array. The value is the kind of thing to be named first: a
  // customer, an item or a ledger. A need does not make a question an asked one, as
  // customer.latest_bill shows: it has an entry here and none in ai_askable.
  reply["ai_ask_needs"] = {{"customer.latest_bill", "customer"}, {"stock.closing", "item"},
                           {"sales.customer.items", "customer"}, {"sales.items.top_for_customer", "customer"},
                           {"ledger.closing_as_on", "ledger"}};
  // Keyed by question id, each with one meaning and a list of example phrasings. An asked question
  // may go without an entry, as stock.closing and sales.items.average_selling_rate do, so a reader
  // of this object must allow for a missing id.
  reply["ai_ask_descriptions"] = {
      {"sales.customers.top", {{"meaning", "customers ranked by net sales"}, {"examples", {"top customers", "best buyers"}}}},
      {"R2", {{"meaning", "receivables by age of bill"}, {"examples", {"how old are my dues"}}}},
      {"sales.customer.items",
       {{"meaning", "items one customer bought, by value"}, {"examples", {"what did this customer buy"}}}},
      {"sales.items.top_by_value", {{"meaning", "items ranked by sales value"}, {"examples", {"best selling items"}}}},
      {"sales.items.returns", {{"meaning", "items returned on credit notes"}, {"examples", {"sales returns"}}}},
      {"sales.items.over_time", {{"meaning", "item sales month by month"}, {"examples", {"item sales trend"}}}},
      {"bank.accounts_od_balances.v1", {{"meaning", "closing bank balances"}, {"examples", {"bank balance"}}}},
      {"cash.balances.v1", {{"meaning", "closing cash in hand"}, {"examples", {"cash in hand"}}}},
      {"cash_bank.period_summary.v1", {{"meaning", "money in and out by month"}, {"examples", {"cash flow"}}}},
      {"ledger.closing_as_on",
       {{"meaning", "one ledger's or party's balance on a day"}, {"examples", {"how much do I owe Ravi", "balance of Ravi"}}}},
      {"party.biggest_balance",
       {{"meaning", "the party with the biggest receivable or payable"}, {"examples", {"who owes me the most"}}}},
      {"profit.statement", {{"meaning", "net profit for the period"}, {"examples", {"profit this year"}}}},
      {"purchase.overview", {{"meaning", "total purchases for the period"}, {"examples", {"purchases last month"}}}},
      {"purchase.top_suppliers", {{"meaning", "suppliers ranked by purchases"}, {"examples", {"top suppliers"}}}},
      {"cash_bank.balances.v1", {{"meaning", "cash and bank balances together"}, {"examples", {"cash and bank"}}}}};
  // Both doors name sales.customers.top as parent and ledger_guid as identity field, and both ids
  // are in ai_askable as well. The order matters to finalQuestionsReply, which takes a key from
  // the first door only. The second door's basis text is passed in, so that it stays the same as
  // on the item listings of the "Sales" shelf.
  reply["ai_ask_drill_doors"] = Json::array({{{"id", "customer.top_customer_sales"},
                                              {"wording", "How much did my top customer buy?"},
                                              {"family", "Sales by customer"},
                                              {"basis_line", "The first row of the top customers answer."},
                                              {"parent", "sales.customers.top"},
                                              {"identity_field", "ledger_guid"}},
                                             {{"id", "sales.items.top_for_customer"},
                                              {"wording", "What did this customer buy?"},
                                              {"family", "Items"},
                                              {"basis_line", itemsBasis},
                                              {"parent", "sales.customers.top"},
                                              {"identity_field", "ledger_guid"}}});
}

namespace {

// The cash and bank answers with screens of their own: each opens through its destination.
Json cashBankAnswersShelf() {
  // Three questions share the destination cash_bank_counterparties and differ by their defaults:
  // money received has none, money paid sets side to "out", and transfers between own accounts set
  // movement to "internal". Dropping the defaults would leave those listings with nothing but the
  // id to set them apart.
  const Json answersShelf = shelf(
      "Cash & bank answers",
      Json::array({built("cash_bank.balances.v1", "How much do cash and bank hold, by group?", "Balances",
                         "Closing balances of cash, bank and overdraft accounts, debit and credit apart.", "bank_group_balances"),
                   built("bank.balance_position.v1", "What is our bank position today?", "Balances",
                         "Bank balances and overdraft used, from the ledgers' closings.", "bank_balance_position"),
                   built("bank.monthly_movement.v1", "How did money move through the bank each month?", "Cash flow",
                         "Money in and out of the bank accounts by month, transfers apart.", "bank_monthly_movement"),
                   built("cash.monthly_movement.v1", "How did cash move each month?", "Cash flow",
                         "Money in and out of the cash accounts by month, transfers apart.", "cash_monthly_movement"),
                   built("cash_bank.received.all.v1", "Who paid us?", "Receipts", "Money received, by the paying party.",
                         "cash_bank_counterparties"),
                   built("cash_bank.paid.all.v1", "Whom did we pay?", "Payments", "Money paid, by the party paid.",
                         "cash_bank_counterparties", {{"side", "out"}}),
                   built("cash_bank.internal_transfers.v1", "What moved between our own accounts?", "Transfers",
                         "Money moved between the company's cash and bank accounts.", "cash_bank_counterparties",
                         {{"movement", "internal"}}),
                   built("cash_bank.party_received.v1", "What did this party pay us?", "Receipts",
                         "One party's receipts by month and voucher.", "cash_bank_party_period")}));
  // The shelf above is const, so the further questions go onto a copy. It ends with 8 of its own,
  // 6 from paymentQuestionListings and the cash-spent one, 15 in all, in that order.
  Json answersWithPayments = answersShelf;
  for (const Json& l : paymentQuestionListings()) answersWithPayments["questions"].push_back(l);
  // The cash-spent form of the payment purpose answer.
  answersWithPayments["questions"].push_back(built("cash_bank.cash_spent.v1", "Where did our cash go?", "Payments",
                                                   "Cash and bank paid out, by what it paid for, day by day.", "payment_purpose"));
  return answersWithPayments;
}

// The expense answers the catalogue holds, and expenses booked against paid (a built page).
Json expenseQuestionsShelf() {
  // The extra keys come in by value, so the state can be added to them without touching the
  // caller's object. It is set after the caller's keys and therefore wins over a state passed in.
  const auto expense = [](const char* id, const char* wording, const char* basis, Json extra = Json::object()) {
    extra["state"] = "live";
    return listing(id, wording, "Expenses", basis, std::move(extra));
  };
  // Only expenses.booked_vs_paid has a destination and tags; the other three are listed with their
  // state alone. Its tags come from expenseSettlementTags, so that the wording of the tags is kept
  // in one place.
  return shelf(
      "Expenses",
      Json::array({expense("expenses.heads.top", "Which expense heads took the most?", "Net debit to each expense ledger."),
                   expense("expenses.money_went", "Where did my money go?", "Expenses booked, by group and head."),
                   expense("expenses.monthly", "How much was spent each month?", "Expenses booked in each month."),
                   expense("expenses.booked_vs_paid", "Are my booked expenses paid?",
                           "Expenses booked in the period against what stands paid at its end, TDS counted as paid.",
                           {{"destination", "expense_settlement"}, {"tags", expenseSettlementTags()}})}));
}

// The profit questions, each opening its own page.
Json profitQuestionsShelf() {
  const auto profit = [](const char* id, const char* wording, const char* basis, const char* destination) {
    return listing(id, wording, "Profit", basis, {{"state", "live"}, {"destination", destination}});
  };
  // Both questions made with this helper open built_profit_level, and their defaults choose what
  // it shows: metric "all" for every level, or "profit_before_tax" for that one. The defaults are
  // taken by value and moved into the listing, so each call needs an object of its own.
  const auto level = [](const char* id, const char* wording, const char* basis, Json defaults) {
    return listing(id, wording, "Profit", basis, {{"state", "live"}, {"destination", "built_profit_level"}, {"defaults", std::move(defaults)}});
  };
  // Apart from the two level questions, each entry has a destination that no other entry on this
  // shelf uses. profit.statement is the one entry here that is also in ai_askable, so it is the
  // one marked "Assistant".
  return shelf(
      "Profit",
      Json::array({profit("profit.statement", "What profit did we make?",
                          "The period's booked profit statement, from sales and direct income to net profit.",
                          "built_profit_question"),
                   level("profit.levels", "What are my profit levels?", "Every profit level with its margin of sales.",
                         {{"metric", "all"}, {"measure", "amount"}}),
                   level("profit.before_tax", "What is my profit before tax?", "Profit after interest and other income, before tax.",
                         {{"metric", "profit_before_tax"}, {"field", "profit_before_tax"}, {"measure", "amount"}}),
                   profit("profit.expenses", "Which expenses took my profit?",
                          "Running expenses against the earlier period, ledger by ledger.", "built_profit_expenses"),
                   profit("profit.monthly_trend", "How did profit move month by month?",
                          "Each month's own profit statement, with the stock at its start and end.", "built_profit_monthly"),
                   profit("profit.compare", "How did my profit change?", "Profit comparison", "built_profit_comparison"),
                   profit("profit.growth", "How did my profit grow?",
                          "Booked profit against the earlier period, line by line, with what explains the change.",
                          "built_profit_growth"),
                   profit("profit.growth_together", "Did profit grow with sales?",
                          "Sales and net profit growth side by side, with the net profit margin of both periods.",
                          "built_profit_growth_together"),
                   profit("profit.change_reasons", "Why did my profit change?",
                          "The change in net profit against the earlier period, by what moved it.",
                          "built_profit_change_reasons"),
                   profit("profit.margin_comparison", "How did my margins change?",
                          "Each profit level as a share of sales, against the earlier period.",
                          "built_profit_margin_comparison"),
                   profit("profit.cash", "Where is my profit?",
                          "Net profit beside the change in cash and bank, through the book movements between them.",
                          "built_profit_cash")}));
}

// The income questions: the plain income answers on one page, the sales-and-income answer on its flavour.
Json incomeQuestionsShelf() {
  const auto income = [](const char* id, const char* wording, const char* basis, const char* destination) {
    return listing(id, wording, "Income", basis, {{"state", "live"}, {"destination", destination}});
  };
  // The first three share built_income_question and are told apart by id; the sales and income
  // question has a destination of its own. The ids of the first three begin with "income." and the
  // last with "sales_income.", so a search by prefix does not find all four.
  return shelf(
      "Income",
      Json::array({income("income.where_from", "Where did my income come from?",
                          "Credits less debits on the Direct and Indirect Incomes ledgers.", "built_income_question"),
                   income("income.comparison", "How did my income change?",
                          "Income of the period against an earlier period, head by head.", "built_income_question"),
                   income("income.change_drivers", "What moved my income?",
                          "The heads whose income moved most between the two periods.", "built_income_question"),
                   income("sales_income.where_from", "Where did my sales and income come from?",
                          "Sales Accounts with the Direct and Indirect Incomes, credits less debits.",
                          "built_sales_income_question")}));
}

// The ledger and party answers, each on its own screen after the ledger, customer or supplier is picked.
Json ledgerQuestionsShelf() {
  const auto ledgerQuestion = [](const char* id, const char* wording, const char* basis, const char* destination,
                                 const char* focus = nullptr) {
    Json extra{{"state", "live"}, {"destination", destination}};
    // A null focus leaves the key out instead of writing a null. Only ledger.period_debit passes
    // one, "debit", to go with its destination ledger_period_answer.
    if (focus) extra["focus"] = focus;
    return listing(id, wording, "Ledgers", basis, std::move(extra));
  };
  // party.biggest_balance and creditor.debit_balances open the same destination and carry no
  // defaults, so the id is what tells them apart. Two entries are in the ask menu:
  // party.biggest_balance, and ledger.closing_as_on, which ai_ask_needs ties to a ledger.
  return shelf(
      "Ledgers and parties",
      Json::array({ledgerQuestion("ledger.closing_as_on", "What is this ledger's closing balance?",
                                  "The ledger's balance at the end of the day chosen.", "ledger_closing_as_on"),
                   ledgerQuestion("ledger.period_debit", "How much was debited to this ledger?",
                                  "The ledger's debit lines over the period.", "ledger_period_answer", "debit"),
                   ledgerQuestion("ledger.last_entry", "When was this ledger last used?",
                                  "The latest day the ledger has an entry.", "built_ledger_last_entry"),
                   ledgerQuestion("customer.last_receipt", "When did this customer last pay us?",
                                  "The latest day cash or bank money came in from the customer.", "built_customer_last_receipt"),
                   ledgerQuestion("supplier.last_payment", "When did we last pay this supplier?",
                                  "The latest day cash or bank money went out to the supplier.", "built_supplier_last_payment"),
                   ledgerQuestion("party.biggest_balance", "Who holds our biggest balance?",
                                  "Parties of one side by their closing on the day.", "built_party_balance_questions"),
                   ledgerQuestion("creditor.debit_balances", "Which suppliers stand in our favour?",
                                  "Creditors with a debit closing on the day.", "built_party_balance_questions"),
                   ledgerQuestion("customer.buying_payment_activity", "Has this customer stopped buying and paying?",
                                  "The last sale, the last receipt and the unpaid bills.",
                                  "built_customer_buying_payment_activity")}));
}

}  // namespace

Json sampleQuestionRegistry() {
  // This listing is placed twice in the directory, once at the root and once under "Follow-up".
  // Making it once keeps the two copies the same, and addWiredAt later gives both the same places.
  const Json topCustomers = listing("sales.customers.top", "Who are my top customers?", "Sales by customer",
                                    "Net sales of each customer in the period, from sales vouchers.",
                                    {{"state", "live"}, {"aliases", {"best customers", "biggest buyers"}}});
  // The ageing opens on its bands, aged by the bill date: no band is named, so none opens over them.
  const Json ageing = listing("R2", "How old are my receivables?", "Receivables ageing",
                              "Open bills of each customer by days past the bill date.",
                              {{"state", "live"}, {"destination", "generic"}, {"defaults", {{"clock", "bill_date"}}}});
  // Shares the destination "generic" with the ageing above but sets no defaults, whereas the
  // ageing sets its clock to bill_date.
  const Json overdue = listing("receivables.overdue", "Which bills are overdue?", "Overdue bills",
                               "Open bills past their due date, from bill-wise details.",
                               {{"state", "live"}, {"destination", "generic"}});
  const Json chase = listing("receivables.collection_priority", "Whom should I chase first?", "Chase list",
                             "Customers who owe, most money first: whom to call today and why.", {{"state", "live"}});
  // The two doors to the desktop's own screens.
  const Json addVoucher = listing("app.add_voucher", "How do I add a voucher to Tally?", "Add voucher",
                                  "Opens Add Voucher, which writes a Payment, Receipt, Journal, Contra, Sales or Purchase "
                                  "voucher into Tally.",
                                  {{"state", "live"}, {"destination", "app_add_voucher"}});
  // Listed like any other question, though its destination is a screen of the app. Its id is in
  // alsoOfferedAt, so wired_at becomes "GST Returns"; the voucher door above gets "Home" in the
  // same way.
  const Json booksVsPortal = listing("app.gst_books_vs_portal", "Do my purchase bills match GSTR-2A and 2B?",
                                     "Books vs Portal",
                                     "Opens GST Returns, which matches the purchase bills in Tally with what suppliers "
                                     "reported on the portal.",
                                     {{"state", "live"}, {"destination", "app_gst_books_vs_portal"}});
  const Json lastBill = listing("customer.latest_bill", "What was the customer's last bill?", "Latest sales bill",
                                "The latest sales voucher of the chosen customer.",
                                {{"simple_answer", "true"},
                                 {"subject",
                                  {{"kind", "customer"}, {"identity_bind", "ledger_guid"}, {"identity_field", "ledger_guid"},
                                   {"label_field", "name"}, {"selection_required", true}}}});
  // The subject is the same as that of the last bill but for one member: identity_bind is
  // counterparty_key here and ledger_guid there, while identity_field is ledger_guid in both. Code
  // that reads a subject therefore cannot take the two members to be equal.
  const Json customerItems = listing("sales.customer.items", "What did this customer buy?", "Customers",
                                     "Taxable value of the customer's item lines, net of credit notes.",
                                     {{"state", "built_verified"},
                                      {"subject",
                                       {{"kind", "customer"}, {"identity_bind", "counterparty_key"}, {"identity_field", "ledger_guid"},
                                        {"label_field", "name"}, {"selection_required", true}}}});
  // The listings do not all have the same state: this one is "built_verified", where many others
  // are "live", and some have no state at all.
  const Json itemSales = listing("sales.items.top", "Which items sold the most?", "Sales by item",
                                 "Item lines of sales vouchers in the period.",
                                 {{"state", "built_verified"}, {"tags", {{"request_date_basis", "voucher_date"}}},
                                  {"unsupported_phrases", {"items bought"}}});
  // No state and no destination are given here. The question is in ai_askable and needs an item,
  // which agrees with its focus.
  const Json stock = listing("stock.closing", "What is my closing stock?", "Closing stock",
                             "Closing quantity and value of each stock item.",
                             {{"focus", "item"}, {"simple_answer", true}});

  // The assistant's shelves, titled as the screens' scopes claim them: item questions the hand-made
  // adapters answer on "Sales", and on "Cash & bank" questions only the catalogue answers (generic ones).
  const char* itemsBasis = "Taxable item value, net of Credit Notes";
  // The basis text is captured rather than repeated, and the same pointer goes to addAskMenu
  // further down. Changing it in one place therefore changes the four item listings and the drill
  // door together.
  const auto item = [&](const char* id, const char* wording) {
    return listing(id, wording, "Items", itemsBasis, {{"state", "built_verified"}});
  };
  // No destination is written, which sets these listings apart from those of cashBankAnswersShelf,
  // where built gives each one a destination.
  const auto money = [](const char* id, const char* wording, const char* family, const char* basis) {
    return listing(id, wording, family, basis, {{"state", "live"}});
  };
  // All four ids are in ai_askable, so each is marked "Assistant". The first two are also in
  // alsoOfferedAt and get "Sales" before it.
  const Json salesShelf = shelf("Sales", Json::array({item("sales.items.top_by_value", "Which items sold for the most?"),
                                                      item("sales.items.returns", "Which items came back on credit notes?"),
                                                      item("sales.items.over_time", "How did item sales move month by month?"),
                                                      item("sales.items.average_selling_rate",
                                                           "What rate did each item sell at?")}));
  // This shelf and "Cash & bank answers" are two shelves with similar titles, and an id belongs to
  // one or the other. The three here are all in the ask menu, and cash_bank.period_summary.v1 gets
  // "Cash & bank" and "Assistant".
  const Json moneyShelf = shelf(
      "Cash & bank",
      Json::array({money("bank.accounts_od_balances.v1", "What is in the bank?", "Balances",
                         "Closing balances of bank and overdraft accounts."),
                   money("cash.balances.v1", "How much cash do we hold?", "Balances", "Closing balances of cash accounts."),
                   money("cash_bank.period_summary.v1", "How much came in and went out?", "Cash flow",
                         "Money in and out by month, transfers left out.")}));

  const Json answersWithPayments = cashBankAnswersShelf();
  const Json expensesShelf = expenseQuestionsShelf();
  const Json profitShelf = profitQuestionsShelf();
  const Json incomeShelf = incomeQuestionsShelf();
  const Json ledgersShelf = ledgerQuestionsShelf();

  const Json purchasesShelf = purchaseShelf();
  Json reply;
  // The root is itself a shelf, with one question and the other shelves as its sections.
  // "Customers" holds "Receivables", which holds "Follow-up", so a reader has to walk the sections
  // to any depth. Ids are not unique across the tree, since sales.customers.top stands at the root
  // and again under "Follow-up"; a lookup by id must allow for more than one hit.
  reply["directory"] = shelf(
      "Question Bank", Json::array({topCustomers}),
      Json::array({shelf("Customers", Json::array({lastBill, customerItems}),
                         Json::array({shelf("Receivables", Json::array({ageing, overdue}),
                                            Json::array({shelf("Follow-up", Json::array({chase, topCustomers}))}))})),
                   shelf("Sales and stock", Json::array({itemSales, stock})), salesShelf, moneyShelf, answersWithPayments,
                   expensesShelf, profitShelf, incomeShelf, ledgersShelf, purchasesShelf,
                   shelf("Stock and items", stockQuestionListings()), shelf("Payables and suppliers", payablesQuestionListings()),
                   shelf("Items and godowns", itemQuestionListings()),
                   shelf("Ledger and group snapshots", ledgerSnapshotQuestionListings()),
                   shelf("Customers and receivables", customerQuestionListings()),
                   shelf("Sales orders", orderQuestionListings()),
                   shelf("In the app", Json::array({addVoucher, booksVsPortal}))}));
  addAskMenu(reply, itemsBasis);
  // Has to come last: it needs the finished directory and ai_askable. Run before addAskMenu it
  // would find no asked questions and leave "Assistant" out everywhere, and a shelf added after it
  // would have listings without wired_at.
  addWiredAt(reply);
  return reply;
}

std::pair<int, Json> finalQuestionsReply(const QuestionRegistryDesk& desk) {
  // A value of this function's own, so what is erased below is missing from this reply only and
  // the desk keeps its registry whole for the next one.
  Json data = desk.registry();
  // Only the list of asked ids goes. The needs, descriptions and doors stay, and so do the
  // wired_at lists, which were worked out when the sample was built.
  if (!desk.askable && data.is_object()) data.erase("ai_askable");
  // Takes one key from the first door only: in the sample that is customer.top_customer_sales,
  // while sales.items.top_for_customer keeps all its six keys. An empty name turns this off. A
  // registry without doors, or a key the door does not have, leaves the reply as it was.
  if (!desk.doorMissingKey.isEmpty() && data.is_object())
    if (const auto doors = data.find("ai_ask_drill_doors"); doors != data.end() && doors->is_array() && !doors->empty())
      if ((*doors)[0].is_object()) (*doors)[0].erase(json::toStd(desk.doorMissingKey));
  // The status is 200 whatever the desk's switches are; they change the data and never the
  // envelope.
  return {200, Json{{"ok", true}, {"data", std::move(data)}}};
}

}  // namespace cloud_standin
