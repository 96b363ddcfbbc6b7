/*
 * Works out how a receipt or payment is set against the party's open bills, then either asks the
 * user or writes the allocations. settleAgainstBills drives it: openBillsOf lists the bills by
 * date, settlementPlan spreads the amount over them, and the plan is sent with a question or
 * booked. The date order matters, as the automatic split simply walks the list. Money is counted
 * in whole paise and becomes text only in the plan. An amount beyond the bills is no error; it
 * stays on account.
 */
#include "standins/cloud/ingest/voucher_prompt_bills.h"

#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/stored_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace cloud_standin {

namespace {

using stored_rows::moneyText;
using stored_rows::sentenceRupees;

// A date that isn't eight characters long gives an empty text.
std::string billIso(const std::string& ymd) {
  if (ymd.size() != 8) return {};
  return ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2);
}

// Digits with at most two decimals, in paise; none for anything else.
std::optional<std::int64_t> paiseText(std::string t) {
  std::erase(t, ',');
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.erase(t.begin());
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  return stored_rows::paiseOfDigits(t);
}

// The words bring their own trailing space: 1 gives "1 bill takes " and 3 gives "3 bills take ".
std::string billCount(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

// settleAgainstBills passes `receipt` as `debitBills`, so a receipt sees debit bills and a payment
// credit bills.
std::vector<OpenBill> openBillsOf(pg_conn* conn, const std::string& company, const std::string& ledgerName,
                                  const std::string& asOnYmd, bool debitBills) {
  // Only what names a bill settles it, as the bill-wise details read in Tally.
  const BillBook book = BillBook::read(conn, company, asOnYmd, ledgerName, false);
  std::vector<OpenBill> out;
  for (const BookBill* b : book.billsOf(ledgerName)) {
    // Bills of the other side and those with nothing remaining are dropped. So are bills without a
    // name, since the plan and the allocations refer to a bill by its name.
    if (b->debit != debitBills || b->remaining() <= 0 || b->name.empty()) continue;
    OpenBill o;
    o.name = b->name;
    o.date = b->date;
    // A negative day count leaves the due date empty, and settlementPlan then leaves `dueDate` out
    // of the row.
    if (const int days = creditDays(b->creditPeriod); days >= 0) o.dueDate = addDays(b->date, days);
    o.paise = b->paise;
    o.pending = b->remaining();
    out.push_back(std::move(o));
  }
  // The sort is stable, so bills of the same day keep the order the book gave them.
  std::stable_sort(out.begin(), out.end(), [](const OpenBill& a, const OpenBill& b) { return a.date < b.date; });
  return out;
}

// Automatic and manual plans differ only in how they fill `take` and `picked`; the checks, rows
// and texts after that are shared. Problems are collected in `errors` and the plan is returned in
// full either way.
Json settlementPlan(const std::vector<OpenBill>& bills, std::int64_t amountPaise, const Json& draft, bool receipt) {
  // A draft that isn't an object, such as the discarded value of broken JSON, gives the automatic
  // split.
  const bool manual = draft.is_object() && draft.value("mode", std::string()) == "manual";
  std::map<std::string, size_t> at;
  // If two bills share a name, emplace keeps the earlier one in the list.
  for (size_t i = 0; i < bills.size(); ++i) at.emplace(bills[i].name, i);
  std::vector<std::int64_t> take(bills.size(), 0);
  std::vector<bool> picked(bills.size(), false), typed(bills.size(), false);
  Json errors = Json::array();
  const std::string money = receipt ? "received" : "paid";
  if (!manual) {
    std::int64_t rest = amountPaise;
    // With 1000.00 and bills of 600.00, 700.00 and 200.00 open, the first takes 600.00, the second
    // 400.00 and the third is not picked.
    for (size_t i = 0; i < bills.size() && rest > 0; ++i) {
      take[i] = std::min(rest, bills[i].pending);
      picked[i] = true;
      rest -= take[i];
    }
  } else {
    std::vector<size_t> order;
    if (draft.contains("selected") && draft["selected"].is_array())
      for (const Json& n : draft["selected"]) {
        if (!n.is_string()) continue;
        const auto it = at.find(n.get<std::string>());
        if (it == at.end()) {
          errors.push_back("Bill " + n.get<std::string>() + " is not open for this party.");
          continue;
        }
        // A name sent twice is picked once; otherwise its amount would count twice against the
        // total.
        if (picked[it->second]) continue;
        picked[it->second] = true;
        order.push_back(it->second);
      }
    const Json amounts = draft.contains("amounts") && draft["amounts"].is_object() ? draft["amounts"] : Json::object();
    std::int64_t fixed = 0;
    for (const size_t i : order) {
      const auto a = amounts.find(bills[i].name);
      if (a == amounts.end() || !a->is_string()) continue;
      const std::string text = a->get<std::string>();
      if (text.find_first_not_of(" \t") == std::string::npos) continue;  // emptied: the plan fills it again
      // Set before the amount is read, so a bill with an unreadable amount gets no share of the
      // rest. It takes 0 and the error keeps the plan invalid.
      typed[i] = true;
      if (const auto p = paiseText(text)) {
        take[i] = *p;
        fixed += *p;
      } else {
        errors.push_back("Enter the amount for bill " + bills[i].name + " in rupees and paise.");
      }
    }
    // The picked bills without a typed amount share what is left, in the order they were picked.
    std::int64_t rest = std::max<std::int64_t>(0, amountPaise - fixed);
    // With 1000.00 paid, 500.00 typed on one bill and 300.00 open on another, the second takes
    // 300.00 and 200.00 stays on account. If the typed amounts exceed the total, the rest is 0
    // here and the sum check below reports it.
    for (const size_t i : order) {
      if (typed[i]) continue;
      take[i] = std::min(rest, bills[i].pending);
      rest -= take[i];
    }
  }
  std::int64_t allocated = 0;
  Json rows = Json::array();
  for (size_t i = 0; i < bills.size(); ++i) {
    const OpenBill& b = bills[i];
    allocated += take[i];
    // Only a typed amount can get here, since the computed ones are capped at what is open.
    if (take[i] > b.pending)
      errors.push_back("Bill " + b.name + ": " + sentenceRupees(take[i]) + " is more than the " + sentenceRupees(b.pending) +
                       " still open on it.");
    Json r = {{"name", b.name},
              {"date", billIso(b.date)},
              {"billAmount", moneyText(b.paise)},
              {"balance", moneyText(b.pending)},
              {"amount", moneyText(take[i])},
              {"stillDue", moneyText(std::max<std::int64_t>(0, b.pending - take[i]))},
              {"selected", picked[i]},
              {"selectable", true}};
    if (!b.dueDate.empty()) r["dueDate"] = billIso(b.dueDate);
    // A picked bill can still end with nothing when the others have used up the amount, which is
    // why the last case differs from a bill not picked.
    if (!picked[i])
      r["reason"] = "Not in this " + std::string(receipt ? "receipt" : "payment") + ".";
    else if (take[i] >= b.pending)
      r["reason"] = "Cleared in full.";
    else if (take[i] > 0)
      r["reason"] = "Part of it; " + sentenceRupees(b.pending - take[i]) + " stays open.";
    else
      r["reason"] = "Nothing left of the amount for this bill.";
    rows.push_back(std::move(r));
  }
  if (allocated > amountPaise)
    errors.push_back("The bills take " + sentenceRupees(allocated) + ", more than the " + sentenceRupees(amountPaise) + " " + money + ".");
  size_t cleared = 0;
  // Counts each bill that takes something, in part or in full.
  for (size_t i = 0; i < bills.size(); ++i) cleared += take[i] > 0 ? 1 : 0;
  const std::int64_t onAccount = std::max<std::int64_t>(0, amountPaise - allocated);
  std::string reason;
  if (manual)
    reason = "Your bills and amounts: " + billCount(cleared, "bill takes ", "bills take ") + sentenceRupees(allocated) + ".";
  else
    reason = "Oldest bills first: " + billCount(cleared, "bill takes ", "bills take ") + sentenceRupees(allocated) + ".";
  if (onAccount > 0) reason += " " + sentenceRupees(onAccount) + " stays on account.";
  // `valid` must stay ahead of `errors`: the list is evaluated in order, and after the move
  // `errors` could no longer tell whether it was empty.
  return {{"amount", moneyText(amountPaise)},
          {"mode", manual ? "manual" : "auto"},
          {"rows", std::move(rows)},
          {"allocated", moneyText(allocated)},
          {"onAccount", moneyText(onAccount)},
          {"valid", errors.empty()},
          {"errors", std::move(errors)},
          {"reason", reason},
          {"balanceBasis", "Open bills as last synced from Tally."}};
}

// Without open bills `out` is left as it was. Otherwise it ends either as a question with the plan
// beside it, or with the allocations written into it.
void settleAgainstBills(pg_conn* conn, const std::string& company, const std::string& partyName, bool receipt,
                        std::int64_t amountPaise, const std::string& dateYmd, const Json& answers, Json& out) {
  const std::vector<OpenBill> bills = openBillsOf(conn, company, partyName, dateYmd, receipt);
  if (bills.empty()) return;
  Json draft = Json::object();
  if (const auto s = answers.find("bill.settlement"); s != answers.end() && s->is_string())
    draft = Json::parse(s->get<std::string>(), nullptr, false);
  Json plan = settlementPlan(bills, amountPaise, draft, receipt);
  const bool settle = answers.contains("bill") && answers["bill"] == "Settle";
  // Any answer other than "Settle" leads to the question, and so does "Settle" with an invalid
  // plan, whose errors then go back with it.
  if (!settle || !plan["valid"].get<bool>()) {
    out["status"] = "ask";
    out["postable"] = false;
    // This replaces whatever questions `out` held before.
    out["questions"] = Json::array(
        {{{"id", "bill"},
          {"question", receipt ? "Set this receipt against which bills?" : "Set this payment against which bills?"},
          {"mandatory", true},
          {"options", Json::array({{{"value", "Settle"}, {"label", "Against these bills"}},
                                   {{"value", "On Account"}, {"label", "On account"}},
                                   {{"value", "Advance"}, {"label", "Advance"}},
                                   {{"value", "New Ref"}, {"label", "New bill"}}})}}});
    out["billSettlement"] = std::move(plan);
    return;
  }
  // Settled: each bill's part as an Agst Ref, what is over On Account.
  Json payloadBills = Json::array(), shown = Json::array();
  for (const Json& r : plan["rows"]) {
    const std::string a = r["amount"];
    // Bills left with nothing are skipped, so no allocation of zero is booked.
    if (!r["selected"].get<bool>() || a == "0.00") continue;
    // The payload takes the amount as a number, while the list shown to the user keeps the exact
    // text.
    payloadBills.push_back({{"name", r["name"]}, {"bill_type", "Agst Ref"}, {"amount", std::stod(a)}});
    shown.push_back({{"name", r["name"]}, {"bill_type", "Agst Ref"}, {"amount", a}});
  }
  // For 1000.00 received against 800.00 of bills, a last entry of 200.00 without a name is added,
  // so the allocations make up the whole amount.
  if (const std::string rest = plan["onAccount"]; rest != "0.00") {
    payloadBills.push_back({{"name", ""}, {"bill_type", "On Account"}, {"amount", std::stod(rest)}});
    shown.push_back({{"name", ""}, {"bill_type", "On Account"}, {"amount", rest}});
  }
  out["billAllocations"] = shown;
  // The plan is moved only now, after its rows and rest have been read.
  out["billSettlement"] = std::move(plan);
  // The party's entry is the first in the payload and the review.
  if (out.contains("payload") && out["payload"].contains("entries") && !out["payload"]["entries"].empty())
    out["payload"]["entries"][0]["bill_allocations"] = payloadBills;
  // The review gets the text form of the same allocations, so it matches what the payload books.
  if (out.contains("review") && out["review"].contains("ledgerLines") && !out["review"]["ledgerLines"].empty())
    out["review"]["ledgerLines"][0]["billAllocations"] = shown;
}

}  // namespace cloud_standin
