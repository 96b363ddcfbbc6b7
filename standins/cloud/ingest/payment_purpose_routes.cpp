// What the money was paid for, over the rows a sync stored:
// - "getFinalBusinessQuestion" with "cash_bank.payment_purpose.v1" or "cash_bank.cash_spent.v1": every
//   counting voucher's money out of the scope's cash, bank and overdraft ledgers (own-account transfers left
//   out), carried to the other side's debit lines when they carry it one to one, else unallocated; per
//   ledger paid its amount, group, purpose by primary group, months with vouchers and counts; the purpose
//   groups, one per parent group of the ledgers paid (card repayments a group of their own); the cash-spent
//   form adds the accounts to choose from, every day with its parties and vouchers, and the period
//   summary's balance check;
// - "getFinalPaymentPurposeDetail": a supplier's bookings of the period by head; a card's repayment
//   allocated over its recorded charges (the 90 days before when the period has none), and in the
//   cash-spent form the card's activity by head and one head's bookings. The books keep no card: the
//   switches name the card ledgers.
// Amounts are exact decimal texts from paise; every selection asked is echoed.
#include "standins/cloud/ingest/payment_answer_book.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"

#include <QDate>

#include <algorithm>

namespace payment_purpose_rows {

using namespace payment_answer_rows;
using cloud_standin::PaymentPurposeSwitches;

// Registered as a question id and also compared with the request's report_id, so one constant
// decides both the route and the longer form of the answer.
const char* const kCashSpent = "cash_bank.cash_spent.v1";

// A voucher and the part of its money that belongs to the entry holding the share. The pointer is
// borrowed from a voucher list, which must outlive the share.
struct Share {
  const Voucher* voucher = nullptr;
  Paise amount = 0;
};
struct Paid {
  const Ledger* ledger = nullptr;
  std::vector<Share> shares;
  Paise total = 0;
  // The kind is what the detail later branches on to choose bookings, card evidence or the plain
  // answer.
  std::string category, label, kind;  // the ledger's purpose, by its primary group
  std::string groupKey, groupLabel;   // the purpose group it is listed under
};

// The shares in paid and days point into this object's own vouchers. Returning an Answer moves it,
// which keeps those addresses good; a copy would still point into the voucher list it was copied
// from.
struct Answer {
  Period period;
  std::string reportId, scope;
  Json ledgerGuid;  // asked, or null
  std::vector<Voucher> vouchers;
  std::map<std::string, Paid> paid;  // by ledger name
  std::map<std::string, std::vector<Share>> days;  // day -> vouchers with their money out
  // The total is the sum of the paid totals plus unallocated, because each counted voucher goes
  // wholly to one side or the other.
  Paise total = 0, unallocated = 0;
  std::vector<const Ledger*> money;  // every cash and bank ledger
};

// The groups tested are the primary money groups; callers ask whether the result is Cash-in-Hand
// and take any other money ledger as bank.
std::string rootOf(const books_model::Books& b, const Ledger& l) { return b.firstOf(l.parent, {"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"}); }

// Needs p.ledger set first. The tests run in order and the first match wins, so their order is
// part of the rule.
void purposeOf(const books_model::Books& b, const PaymentPurposeSwitches& sw, Paid& p) {
  const std::string& group = p.ledger->parent;
  // Cards come first because a card ledger may itself sit under Sundry Creditors or another group
  // tested below, and would then be taken for a supplier.
  if (sw.cardLedgers.count(p.ledger->name)) p.category = "card", p.label = "Card repayments", p.kind = "allocated_card_repayment";
  else if (b.under(group, "Sundry Creditors")) p.category = "supplier", p.label = "Paid to suppliers", p.kind = "recorded_party_bookings";
  else if (b.under(group, "Duties & Taxes")) p.category = "duties", p.label = "Duties and taxes", p.kind = "recorded_ledger";
  else if (b.under(group, "Fixed Assets")) p.category = "assets", p.label = "Fixed assets", p.kind = "recorded_ledger";
  else if (b.nature(group) == "Expenses") p.category = "expenses", p.label = "Expenses", p.kind = "recorded_ledger";
  else p.category = "other", p.label = "Other payments", p.kind = "recorded_ledger";
  // Listed under its parent group, each group under a key of its own: two sub-groups of Sundry Creditors
  // are two groups with their own names, and only the ledgers right under Sundry Creditors are "supplier".
  const std::vector<books_model::Link>& chain = b.chain(group);
  // Looks at the nearest group alone, by its name or its reserved name, so a group that was
  // renamed but keeps the reserved name is still found. A supplier deeper down keeps the category
  // "supplier" but gets a "group:" key.
  const bool sundryCreditors = !chain.empty() && (chain.front().name == "Sundry Creditors" || chain.front().reserved == "Sundry Creditors");
  if (p.category == "card") p.groupKey = "card", p.groupLabel = p.label;
  else if (group.empty()) p.groupKey = "other", p.groupLabel = "Other payments";
  else if (sundryCreditors) p.groupKey = "supplier", p.groupLabel = group;
  else p.groupKey = "group:" + group, p.groupLabel = group;
}

// Works out the whole answer for both the list and the detail, so a ledger shown in one is found
// in the other under the same selections. Money lines are positive when credited and negative when
// debited, so money leaving an account counts as positive.
Answer answerOf(pg_conn* conn, const Json& request, Book& book, const PaymentPurposeSwitches& sw) {
  Answer a;
  a.period = periodOf(request);
  a.reportId = json::toStd(json::textOf(request, "report_id"));
  // A scope that is absent or not text falls back to "all"; a text outside the four allowed is
  // refused.
  a.scope = request.contains("money_scope") && request["money_scope"].is_string() ? request["money_scope"].get<std::string>() : "all";
  if (!std::set<std::string>{"all", "cash", "bank", "account"}.count(a.scope))
    throw IngestRefusalError(400, "invalid_request", "money_scope must be all, cash, bank or account");
  if (const auto it = request.find("money_ledger_guid"); it != request.end() && it->is_string()) a.ledgerGuid = *it;
  // The scope "account" says nothing by itself: without a ledger named, the scope test below would
  // let all money ledgers through.
  if (a.scope == "account" && a.ledgerGuid.is_null()) throw IngestRefusalError(400, "invalid_request", "money_ledger_guid is required");
  const books_model::Books& b = book.books();
  const auto inScope = [&](const Ledger& l) {
    if (!l.isMoney) return false;
    // A named ledger decides alone, whatever the scope says; "cash" with a bank ledger's guid
    // gives that bank ledger.
    if (!a.ledgerGuid.is_null()) return l.guid == a.ledgerGuid.get<std::string>();
    const std::string root = rootOf(b, l);
    if (a.scope == "cash") return root == "Cash-in-Hand";
    // Overdraft accounts count as bank here, as does any money ledger whose root is not
    // Cash-in-Hand.
    if (a.scope == "bank") return root != "Cash-in-Hand";
    return true;
  };
  // Filled once, before any share is taken. Adding to or reordering this list later would break
  // the pointers kept in days and paid.
  a.vouchers = book.vouchers(conn, a.period);
  for (const Voucher& v : a.vouchers) {
    if (v.transfer) continue;
    Paise out = 0;
    // Nets the scope's accounts within the voucher: 50000 paise out of one and 20000 into another
    // count as 30000 out. A net of zero or less is not a payment and the voucher is skipped.
    for (const Line& l : v.lines)
      if (inScope(*l.ledger)) out += l.paise;
    if (out <= 0) continue;
    a.total += out;
    // The day gets the full money out before allocation is tried, so daily amounts include what
    // ends up unallocated.
    a.days[v.day].push_back({&v, out});
    std::vector<const Line*> debits;
    bool credits = false;
    Paise debited = 0;
    for (const Line& l : v.lines) {
      // Money lines are passed over, in scope or not, so a debit to another money account leaves
      // debited short of out and the voucher unallocated.
      if (l.ledger->isMoney) continue;
      if (l.paise < 0) debits.push_back(&l), debited += -l.paise;
      if (l.paise > 0) credits = true;
    }
    // One to one means no other credit and debits that equal the money out. Bank 100000 against
    // debits of 60000 and 40000 is carried to both ledgers. Bank 98000 with a 2000 discount credit
    // against a debit of 100000 is not, and all 98000 go to unallocated. A voucher paid partly
    // from outside the scope fails the same way.
    if (credits || debits.empty() || debited != out) {
      a.unallocated += out;
      continue;
    }
    for (const Line* l : debits) {
      Paid& p = a.paid[l->ledger->name];
      // The first debit to a ledger creates its entry with a null ledger; its purpose is then
      // worked out once, since it depends on the ledger and not on the voucher.
      if (!p.ledger) {
        p.ledger = l->ledger;
        purposeOf(b, sw, p);
      }
      p.shares.push_back({&v, -l->paise});
      p.total += -l->paise;
    }
  }
  return a;
}

// The pointers lead into a.paid, so the Answer must outlive the list. Equal totals stay in name
// order, because the map is walked by name and the sort is stable.
std::vector<const Paid*> largestFirst(const Answer& a) {
  std::vector<const Paid*> out;
  for (const auto& [name, p] : a.paid) out.push_back(&p);
  std::stable_sort(out.begin(), out.end(), [](const Paid* x, const Paid* y) { return x->total > y->total; });
  return out;
}

// The keys for amount and date differ between the list answer and the detail, hence the two
// parameters; the amount is the caller's share, not necessarily the voucher's whole value.
Json voucherRow(const Voucher& v, const std::string& company, Paise amount, const char* amountKey = "amount", const char* dateKey = "date") {
  return Json{{"voucher_guid", v.guid}, {"voucher_type", v.type},   {"voucher_number", v.number},
              {amountKey, moneyText(amount)}, {dateKey, v.day},        {"company_guid", company}};
}

Json partyRow(const Answer& a, const Paid& p) {
  std::map<std::string, std::pair<Paise, Json>> months;
  for (const Share& s : p.shares) {
    // The first six characters of a day are its month, so "20250412" falls under "202504". A new
    // entry starts with a sum of zero and a null list, which the next line turns into an array.
    auto& [sum, list] = months[s.voucher->day.substr(0, 6)];
    if (list.is_null()) list = Json::array();
    sum += s.amount;
    list.push_back(voucherRow(*s.voucher, a.period.company, s.amount));
  }
  Json monthList = Json::array(), counts = Json::object();
  for (auto& [m, entry] : months) {
    // Counted before the list is moved into the month's row; after the move its size would no
    // longer be the number of vouchers.
    counts[m] = std::int64_t(entry.second.size());
    monthList.push_back({{"month", m}, {"amount", moneyText(entry.first)}, {"vouchers", std::move(entry.second)}});
  }
  Json row{{"company_guid", a.period.company},
           {"ledger_guid", p.ledger->guid},
           {"ledger_name", p.ledger->name},
           {"amount", moneyText(p.total)},
           {"group", p.ledger->parent},
           {"purpose", {{"label", p.label}, {"detail_kind", p.kind}, {"category", p.category}}},
           {"months", std::move(monthList)},
           {"month_voucher_counts", std::move(counts)}};
  return row;
}

Json selections(const Answer& a, const PaymentPurposeSwitches& sw) {
  Json s{{"company_guid", a.period.company}, {"from_date", a.period.from}, {"to_date", a.period.to}, {"money_scope", a.scope}};
  // The ledger is echoed when one was asked. With ledgerEchoed on and none asked, a fixed text is
  // sent in its place, so the reply then names a ledger the request did not.
  if (!a.ledgerGuid.is_null()) s["money_ledger_guid"] = a.ledgerGuid;
  else if (sw.ledgerEchoed) s["money_ledger_guid"] = "unasked-ledger";
  return s;
}

Json paymentPurpose(pg_conn* conn, const Json& request, const cloud_standin::CashBankSwitches& all) {
  const PaymentPurposeSwitches& sw = all.purpose;
  // A company whose books have not come yet has no answer, rather than an answer of nothing spent.
  {
    // Runs before the book is loaded, and before the scope is checked: an unsynced company gets
    // this reply even for a scope that would otherwise be refused.
    const Period p = periodOf(request);
    const std::vector<TextRow> synced = textRows(
        conn, "SELECT EXISTS (SELECT 1 FROM books_stored($1, 'vouchers'))::text", {p.company});
    // No row, a null and any text but "true" all count as not synced.
    if (synced.empty() || synced.front()[0].value_or("") != "true") {
      // Built by hand, as there is no Answer yet; it echoes the scope as asked and does not fill
      // in "all".
      Json echo{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", p.to}};
      if (const auto it = request.find("money_scope"); it != request.end() && it->is_string()) echo["money_scope"] = *it;
      return Json{{"question_id", json::toStd(json::textOf(request, "report_id"))},
                  {"selections", std::move(echo)},
                  {"state", "unavailable"},
                  {"reason", "This company's books have not been synced yet."}};
    }
  }
  Book book(conn, json::toStd(json::textOf(request, "company_guid")));
  const Answer a = answerOf(conn, request, book, sw);
  const bool cashSpent = a.reportId == kCashSpent;
  Json rows = Json::array();
  // Keyed by group key and not by label, so a parent group that happens to share the label of the
  // card group or of "Other payments" stays separate.
  std::map<std::string, std::pair<Paise, Json>> groups;
  std::map<std::string, std::string> labels;
  for (const Paid* p : largestFirst(a)) {
    Json row = partyRow(a, *p);
    auto& [sum, list] = groups[p->groupKey];
    if (list.is_null()) list = Json::array();
    sum += p->total;
    // The row is copied here and moved into the flat list two lines on; the other way round the
    // group would receive an emptied row.
    list.push_back(row);
    labels[p->groupKey] = p->groupLabel;
    rows.push_back(std::move(row));
  }
  std::vector<std::string> order;
  for (const auto& [category, g] : groups) order.push_back(category);
  // Groups run from the largest sum down, with equal sums in key order. Rows inside a group are
  // already largest first, since they were added in that order.
  std::stable_sort(order.begin(), order.end(), [&](const std::string& x, const std::string& y) { return groups[x].first > groups[y].first; });
  Json purposeRows = Json::array();
  for (const std::string& c : order)
    purposeRows.push_back({{"category", c},
                           {"label", labels[c]},
                           {"amount", moneyText(groups[c].first)},
                           {"ledger_count", std::int64_t(groups[c].second.size())},
                           {"rows", groups[c].second}});
  // Compares year and month together: 20250401 to 20250430 is a single month, 20240401 to 20250430
  // is not.
  const bool single = a.period.from.substr(0, 6) == a.period.to.substr(0, 6);
  Json reply{{"question_id", a.reportId},
             {"selections", selections(a, sw)},
             {"tags", {{"basis", "external_money_out"}, {"grouping", "parent_group"}}},
             {"state", "available"},
             {"single_month", single},
             {"total", moneyText(a.total)},
             {"unallocated", moneyText(a.unallocated)},
             {"hero_label", "Total paid"},
             {"information", "Payments out of cash, bank and overdraft accounts, carried to the ledgers their debit lines name. "
                             "Money moved between the company's own accounts is left out."},
             {"rows", std::move(rows)},
             {"purpose_rows", std::move(purposeRows)}};
  // Applied before the return below, so both forms of the answer show the effect of these two
  // switches.
  if (sw.singleMonthText) reply["single_month"] = single ? "true" : "false";
  if (sw.totalMissing) reply.erase("total");
  if (!cashSpent) return reply;
  reply["report_title"] = "Cash spent";
  // The accounts to choose from: the three scopes, then each account.
  Json options = Json::array({Json{{"money_scope", "all"}, {"money_ledger_guid", nullptr}, {"label", "All cash and bank"}},
                              Json{{"money_scope", "cash"}, {"money_ledger_guid", nullptr}, {"label", "Cash"}},
                              Json{{"money_scope", "bank"}, {"money_ledger_guid", nullptr}, {"label", "Bank and OD"}}});
  std::vector<const Ledger*> accounts;
  // Read from the stored ledgers and not from the payments, so an account with nothing paid out
  // can still be chosen. Accounts without a guid are left out, since the guid is how the choice
  // comes back.
  for (const TextRow& r : textRows(conn, "SELECT row->>'name' FROM books_stored($1, 'ledgers') ORDER BY row->>'name',"
                                         " id",
                                   {a.period.company}))
    if (const Ledger* l = book.ledger(r[0].value_or("")); l->isMoney && !l->guid.empty()) accounts.push_back(l);
  for (const Ledger* l : accounts) options.push_back({{"money_scope", "account"}, {"money_ledger_guid", l->guid}, {"label", l->name}});
  reply["money_options"] = std::move(options);
  // Every day of the period with its parties and vouchers; the peak the first largest day.
  std::map<std::string, std::map<std::string, std::pair<Paise, Json>>> partiesByDay;
  // Built from the allocated shares alone, so a day's parties can add up to less than its amount
  // when some of its vouchers are unallocated.
  for (const auto& [name, p] : a.paid)
    for (const Share& s : p.shares) {
      auto& [sum, events] = partiesByDay[s.voucher->day][name];
      if (events.is_null()) events = Json::array();
      sum += s.amount;
      events.push_back(voucherRow(*s.voucher, a.period.company, s.amount));
    }
  Json days = Json::array();
  Paise running = 0, peak = 0;
  std::string peakDate;
  // Days without payments are listed too, with zero and the running sum unchanged: 100, 0 and 250
  // give cumulative values of 100, 100 and 350. An invalid start date ends the loop at once.
  for (QDate d = cash_bank_rows::dayOf(a.period.from), end = cash_bank_rows::dayOf(a.period.to); d.isValid() && d <= end; d = d.addDays(1)) {
    const std::string ymd = cash_bank_rows::ymdOf(d);
    Paise amount = 0;
    Json events = Json::array(), parties = Json::array();
    if (const auto it = a.days.find(ymd); it != a.days.end())
      for (const Share& s : it->second) amount += s.amount, events.push_back(voucherRow(*s.voucher, a.period.company, s.amount));
    if (const auto it = partiesByDay.find(ymd); it != partiesByDay.end())
      for (auto& [name, entry] : it->second)
        parties.push_back({{"ledger_guid", a.paid.at(name).ledger->guid}, {"ledger_name", name}, {"amount", moneyText(entry.first)}, {"events", entry.second}});
    running += amount;
    // The strict comparison keeps the earlier of two equal days. The empty test makes the first
    // day the peak when nothing was paid, so peak_date is filled for any period with at least one
    // day.
    if (peakDate.empty() || amount > peak) peak = amount, peakDate = ymd;
    days.push_back({{"date", ymd}, {"amount", moneyText(amount)}, {"cumulative", moneyText(running)}, {"rows", std::move(parties)}, {"events", std::move(events)}});
  }
  reply["daily_series"] = {{"state", "available"}, {"days", std::move(days)}, {"peak_date", peakDate}, {"axis_min", "0.00"},
                           {"axis_max", moneyText(a.total)}, {"max_daily", moneyText(peak)}};
  // The balance check as the period summary gives it, for the same accounts.
  Json summaryAsk{{"company_guid", a.period.company}, {"from_date", a.period.from}, {"to_date", a.period.to},
                  {"money_scope", a.ledgerGuid.is_null() ? a.scope : std::string("account")}};
  // When a ledger was named, the scope sent is "account" whatever was asked, matching how that
  // ledger overrides the scope in the answer above.
  if (!a.ledgerGuid.is_null()) summaryAsk["money_ledger_guid"] = a.ledgerGuid;
  Json check = cloud_standin::cashBankPeriodSummary(conn, summaryAsk, all)["reconciliation"];
  check["state"] = "available";
  reply["reconciliation"] = std::move(check);
  return reply;
}

// ---- the detail --------------------------------------------------------------------------------------------

struct Head {
  const Ledger* ledger = nullptr;
  std::vector<Share> shares;
  Paise total = 0;
};
using Heads = std::map<std::string, Head>;

// Callers pass the amount as positive, turning the sign of a debit line before the call.
void addTo(Heads& heads, const Line& l, const Voucher& v, Paise amount) {
  Head& h = heads[l.ledger->name];
  h.ledger = l.ledger;
  h.shares.push_back({&v, amount});
  h.total += amount;
}

// Gives the head's total and its months with their vouchers. The amount goes out under the
// caller's key and under "amount"; when the two are the same key both hold the same text, so it
// does not matter which one is kept.
Json headJson(const Head& h, const std::string& company, const char* amountKey) {
  std::map<std::string, std::pair<Paise, Json>> months;
  for (const Share& s : h.shares) {
    auto& [sum, list] = months[s.voucher->day.substr(0, 6)];
    if (list.is_null()) list = Json::array();
    sum += s.amount;
    list.push_back(voucherRow(*s.voucher, company, s.amount, amountKey, "voucher_date"));
  }
  Json list = Json::array();
  for (auto& [m, entry] : months) list.push_back({{"month", m}, {amountKey, moneyText(entry.first)}, {"amount", moneyText(entry.first)}, {"vouchers", std::move(entry.second)}});
  return Json{{"ledger_guid", h.ledger->guid}, {"ledger_name", h.ledger->name}, {amountKey, moneyText(h.total)}, {"amount", moneyText(h.total)}, {"months", std::move(list)}};
}

Json headList(const Heads& heads, const std::string& company, const char* amountKey) {
  std::vector<const Head*> ordered;
  for (const auto& [name, h] : heads) ordered.push_back(&h);
  // Equal totals stay in ledger name order.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Head* x, const Head* y) { return x->total > y->total; });
  Json out = Json::array();
  for (const Head* h : ordered) out.push_back(headJson(*h, company, amountKey));
  return out;
}

// A supplier's bookings of the period: every credit to it, by the heads its voucher debits.
Json bookings(const Answer& a, const books_model::Books& b, const Ledger& party) {
  // Three piles by the group of the debited ledger. Heads carry the full debit, not a part scaled
  // to this supplier, so they can exceed its credits when a voucher also credits someone else.
  Heads purposes, others, taxes;
  Json unclassified = Json::array();
  Paise credited = 0;
  // Goes through all vouchers of the period, whatever the money scope, because a supplier's bills
  // usually touch no money account.
  for (const Voucher& v : a.vouchers) {
    Paise credit = 0;
    for (const Line& l : v.lines)
      if (l.ledger == &party && l.paise > 0) credit += l.paise;
    // Vouchers that merely debit the supplier, such as its payments, end here.
    if (credit <= 0) continue;
    credited += credit;
    bool any = false;
    for (const Line& l : v.lines) {
      // Leaves the debit lines on other ledgers that are not money. A bill of 11800 to the
      // supplier against purchases of 10000 and tax of 1800 adds 10000 to the purposes and 1800 to
      // the tax support.
      if (l.ledger == &party || l.paise >= 0 || l.ledger->isMoney) continue;
      any = true;
      const std::string& g = l.ledger->parent;
      if (b.under(g, "Duties & Taxes")) addTo(taxes, l, v, -l.paise);
      else if (b.under(g, "Purchase Accounts") || b.under(g, "Fixed Assets") || b.nature(g) == "Expenses") addTo(purposes, l, v, -l.paise);
      else addTo(others, l, v, -l.paise);
    }
    // With no head to show, the voucher is listed with the supplier's credit, so that its part of
    // the credited total can still be traced.
    if (!any) unclassified.push_back(voucherRow(v, a.period.company, credit, "recorded_party_credit", "voucher_date"));
  }
  return Json{{"state", "available"},
              {"recorded_party_credit_total", moneyText(credited)},
              {"purpose_heads", headList(purposes, a.period.company, "evidence_amount")},
              {"other_bookings", headList(others, a.period.company, "evidence_amount")},
              {"tax_support", headList(taxes, a.period.company, "evidence_amount")},
              {"unclassified_vouchers", std::move(unclassified)}};
}

// A card's charges (credits to it on vouchers without money) by the heads debited, and its other credits.
struct CardActivity {
  Heads charges;
  std::vector<Share> chargeVouchers, creditVouchers;
  Paise charged = 0, credited = 0;
};
// Matches the card by address, so the vouchers and the card must come from the same Book. The
// result points into the voucher list passed in.
CardActivity cardActivity(const std::vector<Voucher>& vouchers, const Ledger& card) {
  CardActivity c;
  for (const Voucher& v : vouchers) {
    bool money = false;
    Paise onCard = 0;
    for (const Line& l : v.lines) {
      money = money || l.ledger->isMoney;
      if (l.ledger == &card) onCard += l.paise;
    }
    // Any money line rules the voucher out, which keeps repayments from counting as card activity;
    // so does a card net of zero.
    if (money || onCard == 0) continue;
    // A net debit on the card without money, such as a refund, is kept as a credit and adds
    // nothing to the heads.
    if (onCard < 0) {
      c.credited += -onCard;
      c.creditVouchers.push_back({&v, -onCard});
      continue;
    }
    c.charged += onCard;
    c.chargeVouchers.push_back({&v, onCard});
    // Heads take whole debit lines, so their sum can differ from charged when the voucher has
    // other credits.
    for (const Line& l : v.lines)
      if (l.ledger != &card && l.paise < 0) addTo(c.charges, l, v, -l.paise);
  }
  return c;
}

Json shareRows(const std::vector<Share>& shares, const std::string& company, const char* key) {
  Json out = Json::array();
  for (const Share& s : shares) out.push_back(voucherRow(*s.voucher, company, s.amount, key, "voucher_date"));
  return out;
}

// Fills two results together: the returned evidence, and in drills one entry per head under its
// guid. The activity of the period itself is kept apart from the basis for the split, which may
// come from earlier days.
Json cardEvidence(pg_conn* conn, const Answer& a, Book& book, const Paid& paid, Json& drills) {
  const std::string& company = a.period.company;
  const CardActivity actual = cardActivity(a.vouchers, *paid.ledger);
  CardActivity basis = actual;
  bool fallback = false;
  std::string basisFrom = a.period.from, basisTo = a.period.to;
  // Declared out here because the shares in basis point into it after the block below ends.
  std::vector<Voucher> earlier;
  // Decided by charges alone, so a period with refunds but no charges also looks back. For a start
  // of 20250401 the basis runs from 20250101 to 20250331, which is 90 days.
  if (actual.charged == 0) {
    fallback = true;
    basisTo = cash_bank_rows::ymdOf(cash_bank_rows::dayOf(a.period.from).addDays(-1));
    basisFrom = cash_bank_rows::ymdOf(cash_bank_rows::dayOf(a.period.from).addDays(-90));
    earlier = book.vouchers(conn, Period{company, basisFrom, basisTo});
    basis = cardActivity(earlier, *paid.ledger);
  }
  // The repayment over the heads by their charges; the paise left by rounding go to the largest head.
  std::vector<const Head*> heads;
  for (const auto& [name, h] : basis.charges) heads.push_back(&h);
  std::stable_sort(heads.begin(), heads.end(), [](const Head* x, const Head* y) { return x->total > y->total; });
  std::map<const Head*, Paise> allocated;
  Paise given = 0, headCharges = 0;
  // Summed from the heads and not taken from basis.charged, so that the shares are parts of the
  // whole they are divided by.
  for (const Head* h : heads) headCharges += h->total;
  // Multiplied before dividing, in 128 bits so the product cannot overflow. A repayment of 10000
  // paise over three equal heads gives 3333 each, 9999 in all, and the next line brings the first
  // head to 3334.
  for (const Head* h : heads) given += allocated[h] = headCharges > 0 ? Paise((__int128)paid.total * h->total / headCharges) : 0;
  if (!heads.empty()) allocated[heads.front()] += paid.total - given;
  // Without heads there is nothing to split over, and the whole repayment is reported as
  // unallocated.
  const Paise unallocated = heads.empty() ? paid.total : 0;
  Json rows = Json::array();
  for (const Head* h : heads) {
    rows.push_back({{"ledger_guid", h->ledger->guid}, {"ledger_name", h->ledger->name}, {"allocated_repayment", moneyText(allocated[h])}});
    // Its share of each repayment voucher, and its own charges in the period.
    Json repayments = Json::array();
    Paise left = allocated[h];
    for (size_t i = 0; i < paid.shares.size(); ++i) {
      const Share& s = paid.shares[i];
      // The last voucher takes what is left, so the parts add up to the head's allocation exactly:
      // 3333 over two equal repayments gives 1666 and then 1667.
      const Paise part = i + 1 == paid.shares.size() ? left : Paise((__int128)allocated[h] * s.amount / std::max<Paise>(paid.total, 1));
      left -= part;
      repayments.push_back(voucherRow(*s.voucher, company, part, "selected_allocated_repayment", "voucher_date"));
    }
    // Looked up in the period's own activity. After a look back there are no charges in the
    // period, so each head then shows a gross of zero and no charge vouchers beside its
    // allocation.
    const auto own = actual.charges.find(h->ledger->name);
    const Paise gross = own == actual.charges.end() ? 0 : own->second.total;
    drills[h->ledger->guid] = {{"purpose", {{"ledger_name", h->ledger->name}, {"allocated_repayment", moneyText(allocated[h])}}},
                               {"actual_spending_gross", moneyText(gross)},
                               {"actual_card_credits", "0.00"},
                               {"actual_spending_net", moneyText(gross)},
                               {"repayment_vouchers", std::move(repayments)},
                               {"actual_charge_vouchers", own == actual.charges.end() ? Json::array() : shareRows(own->second.shares, company, "selected_purpose_amount")},
                               {"actual_card_credit_vouchers", Json::array()}};
  }
  Json e{{"state", "available"},
         {"repayment_total", moneyText(paid.total)},
         {"used_history_fallback", fallback},
         {"rows", std::move(rows)},
         {"unallocated_total", moneyText(unallocated)},
         {"actual_spending_gross", moneyText(actual.charged)},
         {"actual_card_credits", moneyText(actual.credited)},
         {"actual_spending_net", moneyText(actual.charged - actual.credited)},
         {"actual_charge_vouchers", shareRows(actual.chargeVouchers, company, "amount")},
         {"actual_card_credit_vouchers", shareRows(actual.creditVouchers, company, "amount")},
         {"coverage", "complete"},
         {"unclassified_vouchers", Json::array()}};
  // Sent just when the split rests on the earlier days, so the reader can see which dates it came
  // from.
  if (fallback) e["basis_from"] = basisFrom, e["basis_to"] = basisTo;
  return e;
}

Json detail(pg_conn* conn, const Json& request, const cloud_standin::CashBankSwitches& all) {
  const PaymentPurposeSwitches& sw = all.purpose;
  Book book(conn, json::toStd(json::textOf(request, "company_guid")));
  const Answer a = answerOf(conn, request, book, sw);
  const std::string guid = json::toStd(json::textOf(request, "ledger_guid"));
  const Paid* paid = nullptr;
  for (const auto& [name, p] : a.paid)
    if (p.ledger->guid == guid && !guid.empty()) paid = &p;
  // Also the reply for a ledger whose payments all stayed unallocated, and for a request without a
  // ledger guid.
  if (!paid) throw IngestRefusalError(404, "not_found", "No payment to this ledger in the period.");
  // Built with default switches, so ledgerEchoed set for the list does not reach the detail's
  // echo.
  Json echo = selections(a, PaymentPurposeSwitches{});
  const bool cashSpent = a.reportId == kCashSpent;
  const std::string evidenceGuid = json::toStd(json::textOf(request, "evidence_ledger_guid"));
  if (!evidenceGuid.empty()) {
    // One head of the card's activity: its charges (or credits) by month with their vouchers.
    const CardActivity c = cardActivity(a.vouchers, *paid->ledger);
    // Searched among the charges of the period itself. A head known just from the 90 days before
    // is therefore not found here, although the card's evidence lists it.
    const Head* head = nullptr;
    for (const auto& [name, h] : c.charges)
      if (h.ledger->guid == evidenceGuid) head = &h;
    if (!head) throw IngestRefusalError(404, "not_found", "No card activity under this ledger in the period.");
    Json activity = headJson(*head, a.period.company, "selected_purpose_amount");
    return Json{{"question_id", a.reportId}, {"selected_activity", std::move(activity)}, {"cash_selections", std::move(echo)},
                {"merchant_bookings", {{"purpose_heads", Json::array()}}}};
  }
  // Common to the three kinds of detail. The cash row repeats the ledger's total from the list;
  // with cashRowNumber on, 12345 paise go out as the number 123.45 and not as text.
  Json reply{{"question_id", a.reportId},
             {"tags", {{"basis", "external_money_out"}}},
             {"cash_selections", std::move(echo)},
             {"cash_row", {{"ledger_guid", paid->ledger->guid}, {"company_guid", a.period.company},
                           {"amount", sw.cashRowNumber ? Json(double(paid->total) / 100.0) : Json(moneyText(paid->total))}}}};
  if (paid->kind == "recorded_party_bookings") {
    reply["measure"] = "recorded_party_booking_evidence";
    reply["booked_heads"] = bookings(a, book.books(), *paid->ledger);
  } else if (paid->kind == "allocated_card_repayment") {
    reply["measure"] = "allocated_card_repayment";
    // Starts as an empty object, so a card without heads answers with an empty object and not
    // null.
    Json drills = Json::object();
    reply["evidence"] = cardEvidence(conn, a, book, *paid, drills);
    reply["purpose_drills"] = std::move(drills);
    if (cashSpent) {
      // Takes the period's own charges without looking back, so the spending rows can be empty
      // while the evidence above still has heads.
      const CardActivity c = cardActivity(a.vouchers, *paid->ledger);
      Json spending = Json::array();
      for (const Json& h : headList(c.charges, a.period.company, "amount"))
        spending.push_back({{"ledger_guid", h["ledger_guid"]}, {"ledger_name", h["ledger_name"]}, {"amount", h["amount"]}});
      reply["card_activity"] = {{"state", "available"},
                                {"spending_rows", spending},
                                {"credit_rows", Json::array()},
                                {"unclassified_vouchers", Json::array()},
                                {"charges", moneyText(c.charged)},
                                {"credits", moneyText(c.credited)},
                                {"net_spending", moneyText(c.charged - c.credited)},
                                {"spending_count", std::int64_t(spending.size())}};
    }
  } else {
    // Duties, assets, expenses and other payments have no evidence beyond the cash row.
    reply["measure"] = "recorded_ledger";
  }
  return reply;
}

}  // namespace payment_purpose_rows

namespace cloud_standin {

// The handlers hold the shared switches and read them at each request, so a change made after
// registration shows in the next answer. Both question ids share one handler, which tells them
// apart by the request's report_id.
void registerPaymentPurposeRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud, std::shared_ptr<CashBankSwitches> switches) {
  for (const char* id : {"cash_bank.payment_purpose.v1", payment_purpose_rows::kCashSpent})
    addBusinessQuestion(*cloud, id, [switches](pg_conn* c, const Json& q) { return payment_purpose_rows::paymentPurpose(c, q, *switches); });
  addCompanyReadRoute(standin, cloud, {"getFinalPaymentPurposeDetail", "company_guid", true},
                      [switches](pg_conn* c, const Json& q) { return payment_purpose_rows::detail(c, q, *switches); });
}

}  // namespace cloud_standin
