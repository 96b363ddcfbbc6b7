// The payments and receipts answers over the rows a sync stored, each a report id of
// "getFinalBusinessQuestion":
// - "cash_bank.biggest_payments.v1" / "cash_bank.biggest_receipts.v1": each counting voucher's external
//   money out of (into) the cash and bank ledgers (a contra voucher, or one of only cash and bank lines, is
//   an own-account transfer and left out); the payee is the other side's largest line's ledger; ranked by
//   amount, then date, then voucher number;
// - "cash_bank.receipt_sources.v1": the money received by the paying ledger's primary group, each ledger by
//   month and voucher; debits to other ledgers on a receipt as "adjustments", own-account transfers apart;
// - "cash_bank.repeated_payments.v1": a ledger paid two or more times on one day with the same payment (or
//   ledger) amount, its same-day receipts beside;
// - "bank.expected_receipts.v1": every open bill of a customer in debit by its expected day from its due-date
//   journey, counted from today (the clock's India day); set apart: a customer quiet too long as a whole
//   ("stuck"), bills a Payment made ("paid_out"), later days, bills without a day, small leftovers of paid
//   bills, and what a balance holds beyond its open bills ("unbilled"), so the sections add up to the owed.
// Amounts are exact decimal texts from paise; every selection is echoed.
#include "standins/cloud/ingest/payment_answer_book.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "standins/cloud/ingest/cash_bank_rows.h"

#include "core/clock.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/payment_question_listings.h"
#include "standins/cloud/ingest/revenue_flow.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace payment_answer_rows {

// Starts from an explicit array so that a voucher without accounts gives [] and not null.
Json accountNames(const Voucher& v) {
  Json names = Json::array();
  for (const Ledger* a : v.accounts) names.push_back(a->name);
  return names;
}
Json moneyAccounts(const Voucher& v) {
  Json list = Json::array();
  for (const Ledger* a : v.accounts) list.push_back({{"ledger_guid", a->guid}, {"ledger_name", a->name}});
  return list;
}
// The other side's largest line.
const Ledger* payeeOf(const Voucher& v) {
  // Sizes are compared without their sign, so debits and credits compete alike, and on a tie the
  // earlier line stays. The result is null only when each line is a money line; such a voucher is
  // a transfer and is not ranked.
  const Line* best = nullptr;
  for (const Line& l : v.lines)
    if (!l.ledger->isMoney && (!best || std::llabs(l.paise) > std::llabs(best->paise))) best = &l;
  return best ? best->ledger : nullptr;
}

// money_scope is sent back as it came and only when the request has it; it plays no part in
// choosing the vouchers.
Json echo(const Period& p, const Json& request) {
  Json s{{"company_guid", p.company}, {"from_date", p.from}, {"to_date", p.to}};
  if (request.contains("money_scope")) s["money_scope"] = request["money_scope"];
  return s;
}

// A fraction of the largest, to four places, as decimal text.
std::string fraction(Paise part, Paise whole) {
  // Guards the division: an empty or zero whole gives "0".
  if (whole <= 0) return "0";
  const long double f = static_cast<long double>(part) / static_cast<long double>(whole);
  const long long tenThousandths = std::llround(f * 10000.0L);
  // The largest row against itself gives 10000 and reads "1". Below that the digits are padded to
  // four: 1 of 3 gives 3333 and "0.3333", while 1 of 2000 gives 5, padded to "0005", and "0.0005".
  if (tenThousandths >= 10000) return "1";
  std::string digits = std::to_string(tenThousandths);
  while (digits.size() < 4) digits.insert(0, "0");
  return "0." + digits;
}

// One builder serves both reports; the report id alone decides whether a voucher's in or out is
// read. The ranked list holds pointers into vouchers, which in turn point into book, so both stay
// alive and unchanged until the rows are written.
Json biggest(pg_conn* conn, const Json& request, const CashBankSwitches& sw) {
  const Period p = periodOf(request);
  const std::string id = json::toStd(json::textOf(request, "report_id"));
  const bool receipts = id == "cash_bank.biggest_receipts.v1";
  Book book(conn, p.company);
  const std::vector<Voucher> vouchers = book.vouchers(conn, p);
  std::vector<const Voucher*> ranked;
  // A voucher has at most one of in and out above zero, and transfers have neither, so this test
  // alone drops transfers and the other direction.
  for (const Voucher& v : vouchers)
    if ((receipts ? v.in : v.out) > 0) ranked.push_back(&v);
  const auto amountOf = [&](const Voucher* v) { return receipts ? v->in : v->out; };
  // The day is yyyymmdd text, so the earlier voucher comes first among equal amounts. The number
  // is compared as text too. Vouchers equal in all three keep the order of the SQL, which makes
  // the ranks repeatable.
  std::stable_sort(ranked.begin(), ranked.end(), [&](const Voucher* a, const Voucher* b) {
    if (amountOf(a) != amountOf(b)) return amountOf(a) > amountOf(b);
    if (a->day != b->day) return a->day < b->day;
    return a->number < b->number;
  });
  // Taken after the sort, so the front row holds the largest amount and its bar_fraction comes out
  // as "1".
  const Paise largest = ranked.empty() ? 0 : amountOf(ranked.front());
  Json rows = Json::array();
  for (size_t i = 0; i < ranked.size(); ++i) {
    const Voucher& v = *ranked[i];
    const Ledger* payee = payeeOf(v);
    Json row{{"rank", std::int64_t(i + 1)},
             {"payee_name", payee ? payee->name : std::string()},
             {"amount", moneyText(amountOf(&v))},
             {"bar_fraction", fraction(amountOf(&v), largest)},
             {"date", v.day},
             {"company_guid", p.company},
             {"voucher_guid", v.guid},
             {"voucher_type", v.type},
             {"voucher_number", v.number},
             {"account_names", accountNames(v)}};
    if (!v.narration.empty()) row["context_note"] = v.narration;
    rows.push_back(std::move(row));
  }
  // Changes the finished first row only. It has to come before "largest" is copied from that row
  // below, so that both show the same fraction.
  if (sw.payments.fractionTooBig && !rows.empty()) rows[0]["bar_fraction"] = "1.2";
  Json next = Json::array();
  // The runners-up: ranks 2 to 6, or fewer when the list is short. The first row is left out
  // because it is given as "largest".
  for (size_t i = 1; i < rows.size() && i < 6; ++i) next.push_back(rows[i]);
  const std::string noun = receipts ? "receipt" : "payment";
  Json reply{{"question_id", id},
             {"selections", echo(p, request)},
             {"tags", {{"basis", receipts ? "external_money_in" : "external_money_out"}, {"ranking", "largest_first"}}},
             {"field_info",
              {{"amount", "Each " + noun + " is a voucher's money " + (receipts ? "into" : "out of") +
                              " the company's cash, bank and overdraft accounts."},
               {"transfers", "Money moved between the company's own accounts is left out."},
               {"rank", "Ranked by amount, then date, then voucher number."}}},
             {"state", "available"},
             {"count", std::int64_t(rows.size())},
             {"rows", rows},
             {"next_rows", std::move(next)}};
  // Without rows there is no "largest" key at all. The switch changes the company in this copy
  // only, while the first entry of "rows" keeps the real one.
  if (!rows.empty()) {
    reply["largest"] = rows[0];
    if (sw.payments.largestOtherCompany) reply["largest"]["company_guid"] = "another-company";
  }
  return reply;
}

// ---- receipt sources ---------------------------------------------------------------------------------------

struct Part {
  // One voucher's share in a ledger's total. The amount keeps the sign of its line, so parts under
  // adjustments are negative.
  const Voucher* voucher = nullptr;
  Paise amount = 0;
};
struct SourceLedger {
  const Ledger* ledger = nullptr;
  std::vector<Part> parts;
  Paise total = 0;
};
// Total is the sum of its ledgers' totals, and both are raised together by the add step in
// receiptSources. The ledgers are keyed by name, as lines know them.
struct Source {
  std::string id, label;
  std::map<std::string, SourceLedger> ledgers;  // by name
  Paise total = 0;
};

// QDate needs a whole day to parse, so the first of the month is added: "202404" is read as
// "20240401" and shown as "April 2024".
std::string monthLabel(const std::string& yyyymm) {
  return QDate::fromString(QString::fromStdString(yyyymm + "01"), QStringLiteral("yyyyMMdd")).toString(QStringLiteral("MMMM yyyy")).toStdString();
}

// Turns one source into its ledgers, each cut into months and each month into vouchers. It reads
// what receiptSources has gathered and changes nothing there.
Json sourceJson(const Source& s, const CashBankSwitches& sw) {
  std::vector<const SourceLedger*> ledgers;
  for (const auto& [name, l] : s.ledgers) ledgers.push_back(&l);
  // The pointers come out of the map in name order, and the stable sort keeps that order between
  // ledgers with equal totals.
  std::stable_sort(ledgers.begin(), ledgers.end(), [](const SourceLedger* a, const SourceLedger* b) { return a->total > b->total; });
  Json list = Json::array();
  for (const SourceLedger* l : ledgers) {
    std::map<std::string, std::pair<Paise, Json>> months;
    for (const Part& part : l->parts) {
      const std::string m = part.voucher->day.substr(0, 6);
      // With the switch empty this never matches, since a month has six digits. With it set, the
      // month's vouchers are skipped and the ledger's amount is taken from the months kept, while
      // the source's own amount stays whole.
      if (m == sw.payments.droppedMonth) continue;
      auto& [sum, vouchers] = months[m];
      // A month seen for the first time starts with a zero sum and a null Json, which is made an
      // array here.
      if (vouchers.is_null()) vouchers = Json::array();
      sum += part.amount;
      vouchers.push_back({{"guid", part.voucher->guid},
                          {"number", part.voucher->number},
                          {"date", part.voucher->day},
                          {"type", part.voucher->type},
                          {"amount", moneyText(part.amount)},
                          {"whole_voucher_money_received", moneyText(part.voucher->in)}});
    }
    Json monthList = Json::array();
    Paise kept = 0;
    // Month keys are yyyymm text, so the map gives them oldest first. The voucher count is read
    // before the list is moved, which holds because a braced list is evaluated from left to right.
    for (auto& [m, entry] : months) {
      kept += entry.first;
      monthList.push_back({{"month", m},
                           {"label", monthLabel(m)},
                           {"amount", moneyText(entry.first)},
                           {"voucher_count", std::int64_t(entry.second.size())},
                           {"vouchers", std::move(entry.second)}});
    }
    list.push_back({{"guid", l->ledger->guid},
                    {"name", l->ledger->name},
                    {"group", l->ledger->parent},
                    {"amount", moneyText(sw.payments.droppedMonth.empty() ? l->total : kept)},
                    {"months", std::move(monthList)}});
  }
  return Json{{"id", s.id}, {"label", s.label}, {"amount", moneyText(s.total)}, {"ledgers", std::move(list)}};
}

Json receiptSources(pg_conn* conn, const Json& request, const CashBankSwitches& sw) {
  const Period p = periodOf(request);
  Book book(conn, p.company);
  const std::vector<Voucher> vouchers = book.vouchers(conn, p);
  const books_model::Books& b = book.books();
  Source customers{"customers", "Customers", {}, 0}, income{"other_income", "Other income", {}, 0},
      loans{"loans_capital", "Loans and capital", {}, 0}, other{"other", "Other receipts", {}, 0},
      adjustments{"adjustments", "Deductions and adjustments", {}, 0}, transfers{"transfers", "Own-account transfers", {}, 0};
  // The first match decides, from the ledger's parent group: debtors, then income, then loans and
  // capital, and the rest under other. It returns a reference to one of the locals above so that
  // add can raise that source directly.
  const auto sourceOf = [&](const Ledger* l) -> Source& {
    if (b.under(l->parent, "Sundry Debtors")) return customers;
    if (b.nature(l->parent) == "Income") return income;
    if (b.under(l->parent, "Loans (Liability)") || b.under(l->parent, "Capital Account")) return loans;
    return other;
  };
  // Keeps three totals in step: the part, its ledger and its source. The part holds the voucher's
  // address, so the vouchers vector must not grow or move while sources are in use.
  const auto add = [](Source& s, const Ledger* l, const Voucher& v, Paise amount) {
    SourceLedger& sl = s.ledgers[l->name];
    sl.ledger = l;
    sl.parts.push_back({&v, amount});
    sl.total += amount;
    s.total += amount;
  };
  Paise total = 0;
  for (const Voucher& v : vouchers) {
    // Transfers are set aside before the money-in test because their in is zero. Only the credited
    // money lines are taken: moving 1,000.00 from bank to cash is listed once, under the bank, and
    // does not count in the total.
    if (v.transfer) {
      // The accounts the money left, by what they gave.
      for (const Line& l : v.lines)
        if (l.ledger->isMoney && l.paise > 0) add(transfers, l.ledger, v, l.paise);
      continue;
    }
    if (v.in <= 0) continue;
    total += v.in;
    // Every line on the other side: a credit is money from that ledger, a debit a deduction from it.
    for (const Line& l : v.lines) {
      // Money lines are already counted through v.in, and zero lines would only add empty parts.
      // For a balanced receipt that credits a customer 1,000.00 and debits 20.00 discount, 980.00
      // comes in, customers get 1,000.00 and adjustments -20.00, so the two add up to the total.
      if (l.ledger->isMoney || l.paise == 0) continue;
      if (l.paise > 0) add(sourceOf(l.ledger), l.ledger, v, l.paise);
      else add(adjustments, l.ledger, v, l.paise);
    }
  }
  Json categories = Json::array();
  // Keeps this fixed order and leaves out sources without a ledger. Adjustments and transfers are
  // not categories and are answered apart.
  for (const Source* s : {&customers, &income, &loans, &other}) {
    if (s->ledgers.empty()) continue;
    Json c = sourceJson(*s, sw);
    // Tenths of a percent: 250.00 out of 1,000.00 gives 250. A total of zero gives weight 0
    // instead of a division by zero.
    c["chart_weight"] = total > 0 ? std::max<std::int64_t>(0, std::llround(double(s->total) * 1000.0 / double(total))) : 0;
    categories.push_back(std::move(c));
  }
  Json adj = sourceJson(adjustments, sw), tr = sourceJson(transfers, sw);
  // Both blocks are part of each reply, even when empty; "show" tells the reader whether there is
  // something in them.
  adj["show"] = !adjustments.ledgers.empty();
  tr["show"] = !transfers.ledgers.empty();
  return Json{{"question_id", "cash_bank.receipt_sources.v1"},
              {"selections", echo(p, request)},
              {"tags", {{"basis", "money_in"}, {"grouping", "primary_group"}}},
              {"field_info",
               {{"total", "Money received into the company's cash, bank and overdraft accounts, own-account transfers left out."},
                {"chart_weight", "Each source's share of the money received, in tenths of a percent."}}},
              {"state", "available"},
              {"total", moneyText(total)},
              {"basis_note", "Receipts are split by the ledger credited on each voucher; debits to other ledgers on a receipt are "
                             "deductions."},
              {"categories", std::move(categories)},
              {"adjustments", std::move(adj)},
              {"transfers", std::move(tr)}};
}

// ---- repeated payments -------------------------------------------------------------------------------------

Json repeatedPayments(pg_conn* conn, const Json& request, const CashBankSwitches& sw) {
  // Runs once over the vouchers to sort payments and receipts by ledger and day, then looks
  // through the days for repeats. Receipts are gathered in the same pass because a case needs
  // those of its own ledger and day.
  const Period p = periodOf(request);
  Book book(conn, p.company);
  const std::vector<Voucher> vouchers = book.vouchers(conn, p);
  // Each out voucher's debited ledgers on the other side; one ledger: allocated to it.
  struct Paid {
    const Voucher* voucher;
    Paise ledgerAmount;
  };
  // Both maps share the same key, so a case finds its receipts with the key of its payments. Cases
  // come out by ledger name and then by day.
  std::map<std::pair<std::string, std::string>, std::vector<Paid>> byDay;  // (ledger, day)
  std::map<std::pair<std::string, std::string>, std::vector<const Voucher*>> receiptsByDay;
  std::int64_t unallocatedCount = 0;
  Paise unallocated = 0;
  for (const Voucher& v : vouchers) {
    std::vector<const Line*> debits, credits;
    for (const Line& l : v.lines) {
      if (l.ledger->isMoney) continue;
      if (l.paise < 0) debits.push_back(&l);
      if (l.paise > 0) credits.push_back(&l);
    }
    if (v.out > 0) {
      // A payment with several debit lines, or none, cannot be tied to one ledger. Its money goes
      // to the unallocated count and sum, which the reply states, and it takes no part in the
      // search for repeats.
      if (debits.size() != 1) {
        ++unallocatedCount;
        unallocated += v.out;
        continue;
      }
      // Debits are negative in the lines, so the sign is turned to give the amount paid to the
      // ledger as a positive number.
      byDay[{debits[0]->ledger->name, v.day}].push_back({&v, -debits[0]->paise});
    }
    if (v.in > 0)
      for (const Line* c : credits) receiptsByDay[{c->ledger->name, v.day}].push_back(&v);
  }
  const auto voucherJson = [&](const Voucher& v, const Ledger* ledger, Paise amount) {
    return Json{{"voucher_guid", v.guid},
                {"voucher_type", v.type},
                {"voucher_number", v.number},
                {"date", v.day},
                {"amount", moneyText(amount)},
                {"amount_differs_from_bank", false},
                {"company_guid", p.company},
                {"ledger_guid", ledger->guid},
                {"money_accounts", moneyAccounts(v)}};
  };
  Json cases = Json::array();
  for (const auto& [key, paid] : byDay) {
    if (paid.size() < 2) continue;
    // Two ways to repeat, each comparing the day's payments with the first. If 500.00 leaves the
    // bank twice but the ledger is debited 500.00 and 510.00, the payment amounts match; if the
    // ledger is debited 500.00 twice but the bank gives 500.00 and 490.00, the ledger amounts
    // match. When both match, the payment amount is used.
    const bool samePayment = std::all_of(paid.begin(), paid.end(), [&](const Paid& x) { return x.voucher->out == paid[0].voucher->out; });
    const bool sameLedger = std::all_of(paid.begin(), paid.end(), [&](const Paid& x) { return x.ledgerAmount == paid[0].ledgerAmount; });
    if (!samePayment && !sameLedger) continue;
    // The name came from a line of this book, so the entry exists and no blank ledger is added
    // here.
    const Ledger* ledger = book.ledger(key.first);
    Json payments = Json::array();
    Paise sum = 0;
    for (const Paid& x : paid) {
      // The same basis is used for each row, the total, amount_each and the labels, so amount_each
      // times the payment count equals payments_total.
      const Paise amount = samePayment ? x.voucher->out : x.ledgerAmount;
      sum += amount;
      payments.push_back(voucherJson(*x.voucher, ledger, amount));
    }
    Json receipts = Json::array();
    // Uses find and not the index operator, so that ledgers without receipts add no empty entries.
    // A receipt is shown with the voucher's whole money in, not the ledger's line.
    if (const auto it = receiptsByDay.find(key); it != receiptsByDay.end())
      for (const Voucher* r : it->second) receipts.push_back(voucherJson(*r, ledger, r->in));
    Json c{{"case_id", ledger->guid + "-" + key.second},
           {"ledger_guid", ledger->guid},
           {"ledger_name", ledger->name},
           {"reason_label", samePayment ? "Same payment amount on one day" : "Same ledger amount on one day"},
           {"review_note", "Check that these are not one bill paid twice."},
           {"date", key.second},
           {"company_guid", p.company},
           {"amount_each", moneyText(samePayment ? paid[0].voucher->out : paid[0].ledgerAmount)},
           {"payments_total", moneyText(sum)},
           {"amount_label", samePayment ? "Payment amount" : "Ledger amount"},
           {"payment_count", std::int64_t(paid.size())},
           {"payments", std::move(payments)},
           {"receipt_count", std::int64_t(receipts.size())},
           {"receipts", receipts}};
    // Reads receipts after the case was built, which is why the list is copied into the case above
    // and not moved.
    if (!receipts.empty()) c["receipt_note"] = "Money also came in from this ledger on the same day.";
    cases.push_back(std::move(c));
  }
  // Moves one payment to the day after its case's date; the case's own date and id stay as they
  // are. It needs the finished list, and does nothing when there are no cases.
  if (sw.payments.paymentDayOff && !cases.empty())
    cases[0]["payments"][0]["date"] = cash_bank_rows::ymdOf(cash_bank_rows::dayOf(cases[0]["date"]).addDays(1));
  Json tags = cloud_standin::repeatedPaymentsTags();
  // Changes only the order of the compared items, not the items themselves.
  if (sw.payments.tagsReordered) std::reverse(tags["compares"].begin(), tags["compares"].end());
  return Json{{"question_id", json::toStd(json::textOf(request, "report_id"))},
              {"selections", echo(p, request)},
              {"tags", std::move(tags)},
              {"field_info", {{"cases", "A ledger paid two or more times on one day with the same amount."}}},
              {"state", "available"},
              {"case_count", std::int64_t(cases.size())},
              {"cases", std::move(cases)},
              {"unallocated_vouchers", unallocatedCount},
              {"unallocated", moneyText(unallocated)},
              {"unusual", {{"state", "unassessed"}, {"message", "Unusual payments are not assessed in this answer."}}}};
}

// ---- expected receipts -------------------------------------------------------------------------------------

using revenue_flow::textArray;

// The last day of the expected receipts' window: the next 7 or 30 days, the month, or a day asked for.
std::string expectedReceiptsEnd(const Json& request, const std::string& key, const QDate& today, const std::string& asOn) {
  std::string to;
  // Today counts as the first day, so seven days end six days on: from 20240610 the window ends on
  // 20240616. The 30-day window adds 29 for the same reason.
  if (key == "next_7") to = cash_bank_rows::ymdOf(today.addDays(6));
  else if (key == "next_30") to = cash_bank_rows::ymdOf(today.addDays(29));
  else if (key == "this_month") to = cash_bank_rows::ymdOf(QDate(today.year(), today.month(), today.daysInMonth()));
  else if (key == "custom") {
    // Only the custom period reads to_date. Both days are yyyymmdd text, so the text comparison is
    // one of dates, and today itself is allowed.
    to = cash_bank_rows::ymdField(request, "to_date");
    if (to < asOn) throw IngestRefusalError(400, "invalid_request", "to_date must not be before today");
  } else {
    throw IngestRefusalError(400, "invalid_request", "period_key is not one this question answers");
  }
  return to;
}

// What each customer (a ledger under Sundry Debtors) owes today, the Tally sign turned: owed is the debit
// balances, advances the credit ones. Only a customer in debit has money coming in.
struct DebtorBalances {
  // Keyed by ledger name and holding customers of either sign, and zero ones. Later steps pass
  // over entries that are not above zero.
  std::map<std::string, Paise> balances;
  Paise owed = 0, advances = 0;
};

DebtorBalances debtorBalances(pg_conn* conn, const std::string& company, const books_model::Books& books, const std::string& asOn) {
  // The opening balance of the next day is the closing balance of this one, so for 20240331 the
  // opening of 20240401 is read and vouchers of the as-on day are included.
  const std::string after = cloud_standin::addDays(asOn, 1);
  DebtorBalances d;
  for (const TextRow& r : textRows(conn, "SELECT row->>'name', row->>'parent' FROM books_stored($1, 'ledgers')",
                                   {company})) {
    if (!books.under(r[1].value_or(""), "Sundry Debtors")) continue;
    const std::string name = r[0].value_or("");
    // Stored balances have credit positive. Turning the sign makes a customer who owes 1,000.00
    // read 100000 and one with an advance read below zero.
    const Paise balance = -stored_rows::ledgerOpeningPaise(conn, company, name, after);
    d.balances[name] = balance;
    if (balance > 0) d.owed += balance;
    if (balance < 0) d.advances += -balance;
  }
  return d;
}

// The vouchers of these bills that are Payment vouchers: their bills are money paid to the customer.
std::set<std::string> paymentVouchersOf(pg_conn* conn, const std::string& company, const books_model::Books& books,
                                        const std::vector<std::string>& billVouchers) {
  std::set<std::string> paymentVouchers;
  // Skips the query when no bill names a voucher. The class comes from the books and not from the
  // type's name, so a company's own voucher types of the Payment class count too.
  if (!billVouchers.empty())
    for (const TextRow& r : textRows(conn,
                                     "SELECT key, coalesce(row->>'voucher_type', '') FROM books_stored($1, 'vouchers')"
                                     " WHERE key = ANY($2::text[])",
                                     {company, textArray(billVouchers)}))
      if (books.voucherClass(r[1].value_or("")) == books_model::VoucherClass::Payment) paymentVouchers.insert(r[0].value_or(""));
  return paymentVouchers;
}

// The last day anything was billed to, bought from or paid by a customer in debit: its latest counting
// voucher (cancelled and optional ones have no day), by the lines' index by ledger.
std::map<std::string, std::string> lastActivityOf(pg_conn* conn, const std::string& company, const std::map<std::string, Paise>& balances,
                                                  const std::string& asOn) {
  // A customer in debit without such a voucher gets no entry here, and expectedReceipts takes the
  // missing entry as stuck.
  std::map<std::string, std::string> lastActivity;
  std::vector<std::string> inDebit;
  for (const auto& [ledger, balance] : balances)
    if (balance > 0) inDebit.push_back(ledger);
  if (!inDebit.empty())
    for (const TextRow& r : textRows(conn,
                                     "SELECT l.line_ledger, max(v.voucher_day) FROM books_stored($1, 'voucher_ledger_entries') l"
                                     " JOIN books_stored($1, 'vouchers') v ON v.key = l.scope"
                                     " WHERE"
                                     "  l.line_ledger = ANY($2::text[]) AND v.voucher_day IS NOT NULL AND v.voucher_day <= $3"
                                     " GROUP BY l.line_ledger",
                                     {company, textArray(inDebit), asOn}))
      lastActivity[r[0].value_or("")] = r[1].value_or("");
  return lastActivity;
}

// One customer in a section of the expected receipts.
struct ExpectedParty {
  // The earliest expected day, the basis and habitDays describe the same bill, the one expected
  // first, while amount and bills add up over the section. They stay empty for customers placed by
  // balance alone.
  std::string name, guid;
  Paise amount = 0;
  std::string earliest;
  std::string basis;
  std::optional<std::int64_t> habitDays;
  std::int64_t bills = 0, lateDays = 0;
  std::string lastPaid;
};

// The customers in debit placed in the sections by when their money is expected, with each section's sum,
// the customers counted as coming in, and those the books' habit alone dates.
class ExpectedSections {
 public:
  // Keeps references to the builder, its book and both day strings, so all of them must outlive
  // this object. In expectedReceipts they are locals declared before it.
  ExpectedSections(const cloud_standin::BillJourneyBuilder& builder, const std::string& asOn, const std::string& to)
      : builder_(builder), book_(builder.book()), asOn_(asOn), to_(to) {}

  std::map<std::string, std::map<std::string, ExpectedParty>> sections;  // key -> party name -> party
  std::map<std::string, Paise> sums;
  // Filled by placeBill and read by placeBalances, so all bills have to be placed before the
  // balances.
  std::map<std::string, Paise> billed;  // per customer: what its open bills carry
  std::set<std::string> counted, newCustomers;
  Paise newAmount = 0;

  ExpectedParty& partyIn(const std::string& section, const std::string& ledger) {
    ExpectedParty& p = sections[section][ledger];
    // An empty name marks a party just created by the index operator. Its guid and last payment
    // are looked up once, and later bills in the same section reuse them.
    if (p.name.empty()) {
      p.name = ledger;
      p.guid = builder_.ledgerGuidOf(ledger);
      p.lastPaid = lastPaidOf(ledger);
    }
    return p;
  }

  // An open bill, in the section of its expected day (none for a stuck customer's, counted whole below).
  void placeBill(const cloud_standin::BookBill* bill, const std::set<std::string>& stuck, const std::set<std::string>& paymentVouchers) {
    const Paise left = bill->remaining();
    // Counted whichever section the bill ends in, since placeBalances takes the sum of all open
    // bills from the balance.
    billed[bill->ledgerName] += left;
    if (stuck.count(bill->ledgerName)) return;
    std::string section;
    const Json j = builder_.journey(bill->ledgerName, bill->name);
    // A bill without a journey gives empty texts here and so ends under "undated", unless an
    // earlier test takes it.
    const std::string expected = j.is_object() ? j.value("due_date", std::string()) : std::string();
    const std::string raw = j.is_object() ? j.value("basis", std::string()) : std::string();
    const bool written = raw == "billTerms" || raw == "customerTerms";
    // The first match wins, so a Payment's bill or a leftover never reaches the date tests. Small
    // means partly settled with at most 1% and at most 500.00 left: 250.00 of 30,000.00 is small,
    // 400.00 of 30,000.00 is not. On 20240610 an estimated day of 20240531 is still due now, as
    // its ten days end today, and 20240530 is overdue; a written 20240609 is overdue at once, and
    // 20240613 is due now.
    if (paymentVouchers.count(bill->voucherGuid)) section = "paid_out";
    else if (!bill->settlements.empty() && left * 100 <= bill->paise && left <= 50000) section = "small";
    else if (expected.size() != 8) section = "undated";
    // Due now from 3 days before the expected day to 10 after it (a due date written in Tally: up to it).
    else if ((written ? expected : cloud_standin::addDays(expected, 10)) < asOn_) section = "overdue";
    else if (cloud_standin::addDays(expected, -3) <= asOn_) section = "due_now";
    else if (expected <= to_) section = "next";
    else section = "later";
    ExpectedParty& party = partyIn(section, bill->ledgerName);
    party.amount += left;
    sums[section] += left;
    ++party.bills;
    // Only an earlier day replaces the one held, so on equal days the first bill's basis stays.
    // The number of habit days is cleared when the new earliest bill has none, so that it never
    // belongs to another bill.
    if (expected.size() == 8 && (party.earliest.empty() || expected < party.earliest)) {
      party.earliest = expected;
      party.basis = written ? "tally_date" : raw == "ownHabit" ? "own_habit" : "company_habit";
      party.habitDays = j.contains("habit_days") && j["habit_days"].is_number_integer()
                            ? std::optional<std::int64_t>(j["habit_days"].get<std::int64_t>())
                            : std::nullopt;
    }
    if (section == "overdue") {
      // Counts from the end of the same window that made the bill overdue, not from the expected
      // day: an estimated 20240530 runs to 20240609 and is one day late on 20240610. The party
      // keeps its latest bill's days.
      const std::string windowEnd = written ? expected : cloud_standin::addDays(expected, 10);
      party.lateDays = std::max<std::int64_t>(party.lateDays, cloud_standin::daysBetween(windowEnd, asOn_));
    }
    // These are the three sections that make up coming_in. The sets hold names, so a customer with
    // bills in several sections is counted once.
    if (section == "overdue" || section == "due_now" || section == "next") {
      counted.insert(bill->ledgerName);
      // A bill dated by the books' habit alone belongs to a customer without its own terms or
      // record, and its amount is summed apart while still counting in its section.
      if (raw == "bookHabit") {
        newCustomers.insert(bill->ledgerName);
        newAmount += left;
      }
    }
  }

  // What a customer in debit owes beyond (or short of) its open bills; a stuck customer's whole balance.
  void placeBalances(const std::map<std::string, Paise>& balances, const std::set<std::string>& stuck,
                     const std::vector<const cloud_standin::BookBill*>& open) {
    for (const auto& [ledger, balance] : balances) {
      if (balance <= 0) continue;
      // The whole balance goes to one section, which matches placeBill leaving out the bills of
      // stuck customers. The bills are only counted, not added, or the money would count twice.
      if (stuck.count(ledger)) {
        ExpectedParty& p = partyIn("stuck", ledger);
        p.amount += balance;
        p.bills = 0;
        for (const cloud_standin::BookBill* b : open)
          if (b->ledgerName == ledger) ++p.bills;
        sums["stuck"] += balance;
        continue;
      }
      // May be below zero: a balance of 800.00 against open bills of 1,000.00 gives -200.00, for
      // instance when money came in on account. Keeping the sign is what makes the sections add up
      // to what is owed.
      const Paise rest = balance - (billed.count(ledger) ? billed[ledger] : 0);
      if (rest == 0) continue;
      partyIn("unbilled", ledger).amount += rest;
      sums["unbilled"] += rest;
    }
  }

 private:
  // Looks through settled bills too, not just open ones. Dates are yyyymmdd text, so the largest
  // text is the latest day; a customer without settlements gives an empty text.
  std::string lastPaidOf(const std::string& ledger) const {
    std::string last;
    for (const cloud_standin::BookBill* b : book_.billsOf(ledger))
      if (b->debit)
        for (const cloud_standin::BillSettlement& s : b->settlements) last = std::max(last, s.date);
    return last;
  }

  const cloud_standin::BillJourneyBuilder& builder_;
  const cloud_standin::BillBook& book_;
  const std::string &asOn_, &to_;
};

// The sections in their order, each's customers largest first.
Json expectedSectionList(ExpectedSections& placed) {
  // Must hold a label for each key of the list below, because at() throws on a key it does not
  // know.
  static const std::map<std::string, std::string> kLabels = {
      {"due_now", "Due now"},           {"next", "Due soon"},          {"overdue", "Already overdue"},
      {"own_branches", "Own branches"}, {"stuck", "Stuck money"},      {"paid_out", "Money you paid them"},
      {"later", "Due later"},           {"undated", "No expected date"}, {"small", "Small leftovers"},
      {"unbilled", "Balance without bills"}};
  Json sectionList = Json::array();
  // Fixes the order of the reply. A section nobody was placed in is still listed, with a zero
  // amount and no parties; the index operator creates those entries, which is why placed is not
  // const.
  for (const char* k : {"due_now", "next", "overdue", "own_branches", "stuck", "paid_out", "later", "undated", "small", "unbilled"}) {
    Json parties = Json::array();
    std::vector<const ExpectedParty*> ordered;
    for (const auto& [name, party] : placed.sections[k]) ordered.push_back(&party);
    std::stable_sort(ordered.begin(), ordered.end(), [](const ExpectedParty* a, const ExpectedParty* b) { return a->amount > b->amount; });
    for (const ExpectedParty* party : ordered) {
      Json p{{"party", party->name},
             {"ledger_guid", party->guid},
             {"amount", moneyText(party->amount)},
             {"last_payment_date", party->lastPaid},
             {"oldest_late_days", party->lateDays},
             {"earliest_expected_date", party->earliest},
             {"basis", party->basis},
             {"bill_count", party->bills}};
      if (party->habitDays) p["habit_days"] = *party->habitDays;
      parties.push_back(std::move(p));
    }
    sectionList.push_back({{"key", k}, {"label", kLabels.at(k)}, {"amount", moneyText(placed.sums[k])}, {"parties", std::move(parties)}});
  }
  return sectionList;
}

// Balances come first, as they decide which bills count; then the stuck customers are found, the
// bills placed, and the rest of each balance placed last. The request is checked before any query
// runs.
Json expectedReceipts(pg_conn* conn, const Json& request) {
  const std::string company = json::toStd(json::textOf(request, "company_guid"));
  const std::string key = json::toStd(json::textOf(request, "period_key"));
  if (company.empty()) throw IngestRefusalError(400, "invalid_request", "company_guid is required");
  // Read once and used for all dates in the reply, so a change of day while it runs cannot mix two
  // days.
  const QDate today = Clock::instance().indiaToday();
  const std::string asOn = cash_bank_rows::ymdOf(today);
  const std::string to = expectedReceiptsEnd(request, key, today, asOn);
  const cloud_standin::BillJourneyBuilder builder(conn, company, asOn);
  const books_model::Books books(conn, company);
  const cloud_standin::BillBook& book = builder.book();
  const DebtorBalances debtors = debtorBalances(conn, company, books, asOn);
  const std::map<std::string, Paise>& balances = debtors.balances;

  // The open bills of customers in debit; those a Payment voucher made are money paid to them.
  std::vector<const cloud_standin::BookBill*> open;
  std::vector<std::string> billVouchers;
  for (const cloud_standin::BookBill& bill : book.bills()) {
    const auto b = balances.find(bill.ledgerName);
    // Left out are bills of other ledgers, of customers not in debit, credit bills and settled
    // ones. A customer with a net advance is skipped even with open bills, since no money is
    // expected from him.
    if (b == balances.end() || b->second <= 0 || !bill.debit || bill.remaining() <= 0) continue;
    open.push_back(&bill);
    if (!bill.voucherGuid.empty()) billVouchers.push_back(bill.voucherGuid);
  }
  const std::set<std::string> paymentVouchers = paymentVouchersOf(conn, company, books, billVouchers);

  // The customers' usual paying days across the company, and each customer's own when it has a record.
  const cloud_standin::BillJourneyBuilder::Sample companySample = builder.sample(true, {});
  // Without a single bill in the sample there is no habit to speak of; the days are then taken as
  // 0 and company_usual_days is left out of the totals.
  const bool companyKnown = !companySample.bills.empty();
  const std::int64_t companyDays = companyKnown ? companySample.habitDays : 0;
  std::map<std::string, std::string> lastActivity = lastActivityOf(conn, company, balances, asOn);

  ExpectedSections placed(builder, asOn, to);
  // A customer quiet for twice its paying time, or 180 days when that is longer, is stuck as a whole.
  std::set<std::string> stuck;
  for (const auto& [ledger, balance] : balances) {
    if (balance <= 0) continue;
    const cloud_standin::BillJourneyBuilder::Sample own = builder.sample(true, ledger);
    // Fewer than three bills are too few for a customer's own habit, so the company's is used.
    const std::int64_t habit = own.bills.size() >= 3 ? own.habitDays : companyDays;
    const std::string last = lastActivity.count(ledger) ? lastActivity[ledger] : std::string();
    // A habit of 60 days gives the larger of 120 and 180, so the customer is stuck from the 181st
    // quiet day; a habit of 100 days allows 200. No activity at all counts as stuck too.
    if (last.empty() || cloud_standin::daysBetween(last, asOn) > std::max<std::int64_t>(2 * habit, 180)) stuck.insert(ledger);
  }
  // The stuck set must be complete before this loop, because placeBill leaves those customers to
  // placeBalances.
  for (const cloud_standin::BookBill* bill : open) placed.placeBill(bill, stuck, paymentVouchers);
  placed.placeBalances(balances, stuck, open);

  Json sectionList = expectedSectionList(placed);
  // A reference, so a section that got no money reads as zero below and not as an error.
  std::map<std::string, Paise>& sums = placed.sums;
  // Each option starts today and takes its end from the same sums as expectedReceiptsEnd; the two
  // have to be changed together, or a period offered here would answer with another end.
  const auto option = [&](const char* k, const char* label, const QDate& end) {
    return Json{{"from_date", asOn}, {"to_date", cash_bank_rows::ymdOf(end)}, {"label", label}, {"key", k}, {"description", ""},
                {"includes_future", true}};
  };
  // Both ends count, so 20240610 to 20240616 is 7 days and a window of only today is 1.
  Json selections{{"company_guid", company}, {"period_key", key}, {"as_on", asOn}, {"from_date", asOn}, {"to_date", to},
                  {"days", cash_bank_rows::dayOf(asOn).daysTo(cash_bank_rows::dayOf(to)) + 1}};
  // coming_in adds only the three sections with a near or past day; stuck, later, undated and the
  // others are in "owed" but not here. Advances are given as a positive amount and taken off once,
  // in net_in_tally.
  Json totals{{"coming_in", moneyText(sums["due_now"] + sums["next"] + sums["overdue"])},
              {"customers", std::int64_t(placed.counted.size())},
              {"due_now", moneyText(sums["due_now"])},
              {"next", moneyText(sums["next"])},
              {"overdue", moneyText(sums["overdue"])},
              {"new_customers_amount", moneyText(placed.newAmount)},
              {"new_customers", std::int64_t(placed.newCustomers.size())},
              {"advances", moneyText(debtors.advances)},
              {"net_in_tally", moneyText(debtors.owed - debtors.advances)},
              {"owed", moneyText(debtors.owed)}};
  if (companyKnown) totals["company_usual_days"] = companyDays;
  return Json{{"question_id", "bank.expected_receipts.v1"},
              {"selections", std::move(selections)},
              {"tags", {{"basis", "bill_journeys"}}},
              {"totals", std::move(totals)},
              {"sections", std::move(sectionList)},
              {"period_options", Json::array({option("next_7", "Next 7 days", today.addDays(6)),
                                              option("next_30", "Next 30 days", today.addDays(29)),
                                              option("this_month", "This month", QDate(today.year(), today.month(), today.daysInMonth()))})}};
}

}  // namespace payment_answer_rows

namespace cloud_standin {

// Each handler holds the shared switches, so they live as long as the handlers, and a later change
// to them is seen by the next question. Expected receipts takes no switches.
void registerPaymentAnswers(IngestCloud& cloud, std::shared_ptr<CashBankSwitches> switches) {
  using namespace payment_answer_rows;
  // Both ids lead to the same builder, which tells them apart by the request's report_id.
  for (const char* id : {"cash_bank.biggest_payments.v1", "cash_bank.biggest_receipts.v1"})
    addBusinessQuestion(cloud, id, [switches](pg_conn* c, const Json& q) { return biggest(c, q, *switches); });
  addBusinessQuestion(cloud, "cash_bank.receipt_sources.v1", [switches](pg_conn* c, const Json& q) { return receiptSources(c, q, *switches); });
  addBusinessQuestion(cloud, "cash_bank.repeated_payments.v1",
                      [switches](pg_conn* c, const Json& q) { return repeatedPayments(c, q, *switches); });
  addBusinessQuestion(cloud, "bank.expected_receipts.v1", [](pg_conn* c, const Json& q) { return expectedReceipts(c, q); });
}

}  // namespace cloud_standin
