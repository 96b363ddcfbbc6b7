/*
 * Answers one company read with the dated payments expected to leave it and a total for each week.
 * `answer` checks the request, fixes the day the horizon starts from and reads the vouchers once
 * into sums by payee and month. Open supplier bills, regular payments and tax days then append to
 * one list of `Line`, which is sorted by date before the totals are taken. Days travel as yyyyMMdd
 * text, so comparing strings compares dates, and money stays in whole paise until `rupees` puts it
 * in the reply.
 */
#include "standins/cloud/ingest/outflow_route.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/payment_answer_book.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <set>

namespace outflow_rows {

using namespace payment_answer_rows;

// Text that is no calendar day gives an invalid QDate and no error, so `answer` tests `isValid`
// before it counts from the result.
QDate dayOf(const std::string& ymd) { return QDate::fromString(QString::fromStdString(ymd), QStringLiteral("yyyyMMdd")); }
std::string ymdOf(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

// The middle value; of an even count, the lower of the two middle ones (an amount the books hold).
template <class T>
T median(std::vector<T> v) {
  // Sorts its own copy, so the caller's order stands. For 10, 20, 30, 40 the index is (4 - 1) / 2
  // = 1, giving 20; an empty list gives zero.
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[(v.size() - 1) / 2];
}

Json rupees(Paise p) { return Json(double(p) / 100.0); }

// Hides the `Line` that `using namespace payment_answer_rows` brings in, which is why the voucher
// loop in `answer` writes that one's full name. `overdueSince` stays empty unless a bill is
// already due, and `habitDays` is set on supplier lines alone.
struct Line {
  std::string name, cls, date, head, basis, overdueSince;
  Paise paise = 0;
  bool estimated = false, askOwner = false;
  std::optional<std::int64_t> habitDays;
};

// Every day of the horizon that is the `day`th of its month (a short month's last day standing in).
std::vector<std::string> monthDaysIn(int day, const QDate& first, const QDate& last) {
  std::vector<std::string> out;
  // Steps from the first of the month, as stepping from the 31st would shift the day in short
  // months. Day 31 over 10 Apr to 20 Jun gives 30 Apr and 31 May; 30 Jun is past the end.
  for (QDate m(first.year(), first.month(), 1); m <= last; m = m.addMonths(1)) {
    const QDate d(m.year(), m.month(), std::min(day, m.daysInMonth()));
    if (d >= first && d <= last) out.push_back(ymdOf(d));
  }
  return out;
}

// Regular payments: paid in each of the three months, to people (indirect expenses) or as locked money (loans,
// duties and taxes), at the months' median on the day of the month they are usually paid.
void addRegularPayments(std::vector<Line>& lines, Book& book, const std::map<std::string, std::map<std::string, Paise>>& paidByMonth,
                        std::map<std::string, std::vector<int>>& paidDays, const std::vector<std::string>& months,
                        const QDate& first, const QDate& last) {
  const books_model::Books& b = book.books();
  for (const auto& [name, byMonth] : paidByMonth) {
    // `answer` records no month outside `months`, so comparing the sizes is enough to know that
    // each of the three was paid.
    if (byMonth.size() < months.size()) continue;
    const Ledger* ledger = book.ledger(name);
    std::string cls;
    // A payee under none of these groups gets no line, which keeps an ordinary supplier from
    // standing here as well as in his open bills.
    if (b.under(ledger->parent, "Indirect Expenses")) cls = "people";
    else if (b.under(ledger->parent, "Loans (Liability)") || b.under(ledger->parent, "Duties & Taxes")) cls = "locked";
    else continue;
    std::vector<Paise> amounts;
    for (const auto& [m, p] : byMonth) amounts.push_back(p);
    const Paise amount = median(amounts);
    // Each payment line adds its day to the list, so days 1, 1, 1, 15, 15, 15 give the 1st, and
    // the whole month's amount is put on that one day.
    for (const std::string& d : monthDaysIn(median(paidDays[name]), first, last)) {
      Line l;
      l.name = name;
      l.cls = cls;
      l.date = d;
      l.paise = amount;
      l.head = ledger->parent;
      l.basis = "median of recent months";
      lines.push_back(std::move(l));
    }
  }
}

// The advance-tax instalments: the owner's figure.
void addAdvanceTax(std::vector<Line>& lines, const QDate& first, const QDate& last) {
  for (QDate d = first; d <= last; d = d.addDays(1))
    if (d.day() == 15 && (d.month() == 6 || d.month() == 9 || d.month() == 12 || d.month() == 3)) {
      Line l;
      l.name = "Advance tax";
      l.cls = "locked";
      l.date = ymdOf(d);
      // The amount stays 0, so the line adds nothing to a week's total and `askOwner` marks it as
      // a figure still to be given.
      l.askOwner = true;
      l.basis = "legal calendar";
      lines.push_back(std::move(l));
    }
}

Json outflowItems(const std::vector<Line>& lines) {
  Json items = Json::array();
  for (const Line& l : lines) {
    Json item = {{"name", l.name}, {"amount", rupees(l.paise)}, {"date", l.date}, {"cls", l.cls},
                 {"estimated", l.estimated}, {"head", l.head}, {"basis", l.basis}, {"askOwner", l.askOwner}};
    // An absent habit is written as null, while an absent `overdueSince` leaves its key out.
    item["habitDays"] = l.habitDays ? Json(*l.habitDays) : Json(nullptr);
    if (!l.overdueSince.empty()) item["overdueSince"] = l.overdueSince;
    items.push_back(std::move(item));
  }
  return items;
}

Json answer(pg_conn* conn, const Json& q) {
  const std::string company = json::toStd(json::textOf(q, "companyGuid"));
  const std::string today = json::toStd(json::textOf(q, "today"));
  // The length is tested too because the day is compared as text further down, which works for
  // exactly eight digits.
  if (!dayOf(today).isValid() || today.size() != 8)
    throw IngestRefusalError(400, "invalid_request", "today must be a yyyyMMdd day");
  const auto daysIt = q.find("days");
  // The tests run from missing, to not a whole number, to range, so the value is read as a number
  // once it is known to be one.
  if (daysIt == q.end() || !daysIt->is_number_integer() || daysIt->get<std::int64_t>() < 1 || daysIt->get<std::int64_t>() > 366)
    throw IngestRefusalError(400, "invalid_request", "days must be a whole number from 1 to 366");
  const std::int64_t days = daysIt->get<std::int64_t>();

  const std::vector<TextRow> end = textRows(
      conn, "SELECT coalesce(max(voucher_day), '') FROM books_stored($1, 'vouchers') WHERE voucher_day IS NOT NULL",
      {company});
  const std::string booksEnd = end.empty() ? std::string() : end.front()[0].value_or("");
  // Takes the earlier of the two days. With today 20240610 and a last voucher on 20240531 the
  // horizon starts on 1 June; vouchers dated after today do not move it forward.
  const std::string asOf = !booksEnd.empty() && booksEnd < today ? booksEnd : today;
  const QDate asOfDay = dayOf(asOf), first = asOfDay.addDays(1), last = asOfDay.addDays(days);
  const std::string firstYmd = ymdOf(first), lastYmd = ymdOf(last);
  // Rounds up: 30 days make 5 weeks, the last of them holding 2 days.
  const int weeks = int((days + 6) / 7);

  Book book(conn, company);
  const books_model::Books& b = book.books();
  // The three whole months before the day's month, and the 196 days the bank count looks at.
  const QDate monthStart(asOfDay.year(), asOfDay.month(), 1);
  std::vector<std::string> months;
  for (int back = 3; back >= 1; --back) months.push_back(ymdOf(monthStart.addMonths(-back)).substr(0, 6));
  // One read serves both the monthly sums and the bank count, so it starts at the earlier of their
  // two first days.
  const QDate readFrom = std::min(monthStart.addMonths(-3), asOfDay.addDays(-195));
  const std::vector<Voucher> vouchers = book.vouchers(conn, {company, ymdOf(readFrom), asOf});

  // Payments from cash and bank, by payee and month, with the days of the month they fell on.
  std::map<std::string, std::map<std::string, Paise>> paidByMonth;
  std::map<std::string, std::vector<int>> paidDays;
  std::map<std::string, Paise> suppliersByMonth;
  std::int64_t bankLast28 = 0, bankBefore = 0;
  // Both ranges include their first day: 28 days end on the as-of day, and the 168 before them are
  // six times as long.
  const std::string last28From = ymdOf(asOfDay.addDays(-27)), beforeFrom = ymdOf(asOfDay.addDays(-195));
  for (const Voucher& v : vouchers) {
    // A voucher counts once however many bank accounts it touches. The count comes before the
    // tests below, so transfers and receipts are in it too.
    const bool bank = std::any_of(v.accounts.begin(), v.accounts.end(), [&](const Ledger* l) {
      return !b.firstOf(l->parent, {"Bank Accounts", "Bank OD A/c"}).empty();
    });
    if (bank && v.day >= last28From) ++bankLast28;
    else if (bank && v.day >= beforeFrom) ++bankBefore;
    if (v.transfer || v.out <= 0) continue;
    const std::string month = v.day.substr(0, 6);
    // The as-of day's own month is left out, as a part month would pull the medians down.
    if (std::find(months.begin(), months.end(), month) == months.end()) continue;
    for (const payment_answer_rows::Line& l : v.lines) {
      // The payee's side of a payment is negative here, so it is negated to add up as a positive
      // sum.
      if (l.ledger->isMoney || l.paise >= 0) continue;
      if (b.under(l.ledger->parent, "Sundry Creditors")) suppliersByMonth[month] += -l.paise;
      paidByMonth[l.ledger->name][month] += -l.paise;
      paidDays[l.ledger->name].push_back(dayOf(v.day).day());
    }
  }

  std::vector<Line> lines;
  // Supplier bills open on the day, money that names no bill left on account.
  const cloud_standin::BillBook bills = cloud_standin::BillBook::read(conn, company, asOf, {}, false);
  std::map<std::string, std::vector<std::int64_t>> tookDays;  // supplier -> days its settled bills took
  std::map<std::string, Paise> namedByMonth;
  // This pass must end before the next one starts: a supplier's habit is the median over all his
  // settled bills, wherever they stand in the book.
  for (const cloud_standin::BookBill& bill : bills.bills()) {
    if (bill.debit || !b.under(book.ledger(bill.ledgerName)->parent, "Sundry Creditors")) continue;
    for (const cloud_standin::BillSettlement& s : bill.settlements)
      if (s.namedTheBill) namedByMonth[s.date.substr(0, 6)] += s.paise;
    if (const std::string paid = bill.paidOn(); !paid.empty()) tookDays[bill.ledgerName].push_back(cloud_standin::daysBetween(bill.date, paid));
  }
  std::set<std::string> suppliers;
  for (const cloud_standin::BookBill& bill : bills.bills()) {
    if (bill.debit || bill.remaining() <= 0 || !b.under(book.ledger(bill.ledgerName)->parent, "Sundry Creditors")) continue;
    const int credit = cloud_standin::creditDays(bill.creditPeriod);
    std::optional<std::int64_t> habit;
    if (const auto it = tookDays.find(bill.ledgerName); it != tookDays.end()) habit = median(it->second);
    if (credit < 0 && !habit) continue;  // no term and no habit: left to the money no bill names
    // A bill of 20240501 with 30 days falls due on 20240531; with no term and a habit of 45 days,
    // on 20240615. The bill's own term wins where it has one.
    const std::string due = cloud_standin::addDays(bill.date, credit >= 0 ? credit : *habit);
    if (due > lastYmd) continue;
    // A bill already past its due day is what leaves next: on the horizon's first day, saying since when.
    const bool overdue = due < firstYmd;
    Line l;
    l.name = bill.ledgerName;
    l.cls = "vendors";
    l.date = overdue ? firstYmd : due;
    if (overdue) l.overdueSince = due;
    l.paise = bill.remaining();
    l.estimated = credit < 0;
    l.habitDays = habit;
    l.basis = credit >= 0 ? "bill " + bill.name + " due " + std::to_string(credit) + " days after " + bill.date
                          : "bill " + bill.name + " at the usual " + std::to_string(*habit) + " days";
    lines.push_back(std::move(l));
    suppliers.insert(bill.ledgerName);
  }

  addRegularPayments(lines, book, paidByMonth, paidDays, months, first, last);

  addAdvanceTax(lines, first, last);
  // The sort is stable, so on one day bills stay ahead of regular payments, and those ahead of
  // tax.
  std::stable_sort(lines.begin(), lines.end(), [](const Line& x, const Line& y) { return x.date < y.date; });

  // Supplier money no bill names: each month's supplier payments less what named a bill.
  std::vector<Paise> untied;
  // Paid 90,000 with 60,000 naming bills leaves 30,000; a month where more was named than paid
  // counts as 0. There is one entry for each month, so the lowest and highest below exist.
  for (const std::string& m : months) untied.push_back(std::max<Paise>(0, suppliersByMonth[m] - namedByMonth[m]));
  const Paise monthly = median(untied);
  const Paise low = *std::min_element(untied.begin(), untied.end()), high = *std::max_element(untied.begin(), untied.end());
  // Scales a month of 30 days to the horizon in whole paise, dropping any fraction.
  const Paise unnamed = monthly * days / 30;

  Json weekTotals = Json::array();
  for (int w = 0; w < weeks; ++w) {
    const std::string from = ymdOf(asOfDay.addDays(7 * w + 1)), to = ymdOf(asOfDay.addDays(std::min<std::int64_t>(7 * (w + 1), days)));
    Paise sum = 0;
    for (const Line& l : lines)
      if (l.date >= from && l.date <= to) sum += l.paise;
    // The untied money shared by the weeks' days, cut so the weeks' shares add up to it exactly.
    const Paise share = unnamed * std::min<std::int64_t>(7 * (w + 1), days) / days - unnamed * (7 * w) / days;
    // The share is the difference of two running cuts. For 1,000 paise over 30 days the cuts are
    // 233, 466, 700, 933 and 1,000, so the weeks get 233, 233, 234, 233 and 67, which add up to
    // 1,000.
    weekTotals.push_back(rupees(sum + share));
  }

  Json items = outflowItems(lines);
  // 60 earlier bank vouchers make a usual 10: 4 in the last 28 days then mark the books as not
  // written up, while 5 do not. With no earlier vouchers there is nothing to compare and they
  // count as written up.
  const double usual = double(bankBefore) / 6.0;
  Json out = {{"asOf", asOf},
              {"days", days},
              {"items", std::move(items)},
              {"weekTotals", std::move(weekTotals)},
              {"spread", rupees(unnamed)},
              {"tradeParties", std::int64_t(suppliers.size())},
              {"booksWrittenUp", !(usual > 0 && double(bankLast28) < usual / 2)},
              {"bankVouchersLast28", bankLast28},
              {"bankVouchersUsual28", usual},
              {"supplierLow", rupees(low * days / 30)},
              {"supplierHigh", rupees(high * days / 30)},
              {"ownerWithdrawals", 0}};
  if (!booksEnd.empty()) out["booksEnd"] = booksEnd;
  return out;
}

}  // namespace outflow_rows

namespace cloud_standin {

void registerOutflowRoute(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  addCompanyReadRoute(standin, cloud, {"getOnbOutflow", "companyGuid", true}, outflow_rows::answer);
}

void wireOutflowRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerOutflowRoute(s, r.ingest);
}

}  // namespace cloud_standin
