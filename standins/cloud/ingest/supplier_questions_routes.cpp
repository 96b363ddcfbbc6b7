/*
 * Answers which supplier bills are still open on a day and older than a given number of days, and
 * registers that route beside four other supplier questions. The request is checked first, then
 * the creditors' closings and the bill book are read, and one walk over each creditor's bills
 * gathers both the totals and the list of bills to show. That list holds pointers into the
 * closings and the book, so both must stay alive and unchanged until the rows are written. Sums
 * stay in whole paise and become rupees only as they enter the reply.
 */
#include "standins/cloud/ingest/supplier_questions_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

#include "core/json_text.h"
#include "core/reply_check.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/company_read_route.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/books_model.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/reply_text.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/cloud/ingest/request_fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <future>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace cloud_standin {

namespace {

using request_fields::presentText;

using request_fields::requiredCalendarDayOf;

// 12345 paise gives 123.45. Add up in paise first and convert last, or rounding errors gather in
// the sums.
double inRupees(std::int64_t paise) { return double(paise) / 100.0; }

// An open bill the answer lists, with its place among the supplier's open bills of that reference.
struct OlderBill {
  // Both pointers are borrowed: one from the creditors' vector, the other from the builder's book.
  const PartyClosing* supplier;
  const BookBill* bill;
  // Counts from 1 within one supplier and one reference.
  int occurrence;
  std::int64_t age;
};

// One bill's row, written as the text its tree's dump gives.
void writeOlderBillRow(JsonText& text, const std::string& company, const OlderBill& l,
                       const BillJourneyBuilder& builder) {
  const BookBill& b = *l.bill;
  // Each key brings its own punctuation and the first one opens the object, so the first entry
  // must stay first.
  const std::pair<std::string_view, std::string_view> texts[] = {
      {"{\"company_guid\":", company},           {",\"ledger_guid\":", l.supplier->guid},
      {",\"supplier\":", l.supplier->name},      {",\"voucher_guid\":", b.voucherGuid},
      {",\"voucher_number\":", b.voucherNumber}, {",\"reference\":", b.name},
      {",\"tally_reference\":", b.name}};
  for (const auto& [key, value] : texts) {
    text.raw(key);
    text.text(value);
  }
  text.raw(",\"reference_occurrence\":");
  text.integer(l.occurrence);
  text.raw(",\"bill_date\":");
  text.text(b.date);
  text.raw(",\"bill_age_days\":");
  text.integer(l.age);
  text.raw(",\"amount\":");
  text.real(inRupees(b.remaining()));
  text.raw(",\"original_amount\":");
  text.real(inRupees(b.paise));
  // The comma belongs to the key, so a bill without a journey simply lacks the member and the row
  // is still valid JSON.
  if (const Json journey = builder.journey(l.supplier->name, b.name); journey.is_object()) {
    text.raw(",\"due_date_journey\":");
    text.value(journey);
  }
  text.raw('}');
}

// The bills' rows as the JSON text of their list. Thousands of journeys are worked out a share at a time on
// several threads, every sample one may lean on (its supplier's and the books' credit bills) made first, since
// the builder keeps the samples it makes and is otherwise only read.
std::string olderBillRowsText(const std::string& company, const std::vector<OlderBill>& bills,
                              const BillJourneyBuilder& builder, size_t perPart) {
  // Gives rows `from` up to but not including `to`, with commas only between them, so that shares
  // can be joined. Each call fills its own string, so threads share no output.
  const auto write = [&](size_t from, size_t to) {
    std::string out;
    out.reserve((to - from) * 1200);
    JsonText text(out);
    for (size_t i = from; i < to; ++i) {
      if (i > from) text.raw(',');
      writeOlderBillRow(text, company, bills[i], builder);
    }
    return out;
  };
  constexpr size_t kParts = 4;
  // Whole division decides the threads: at 512 rows a part, 1023 bills give 1, 1024 give 2, and
  // 2048 or more give 4. The inner max keeps a zero `perPart` from dividing by zero.
  const size_t parts = std::min(kParts, bills.size() / std::max<size_t>(perPart, 1));
  // An empty list also ends here, as "[]".
  if (parts <= 1) return '[' + write(0, bills.size()) + ']';
  // The first entry also gives `back()` something to compare with on the first bill. Comparing
  // with the last name alone is enough because the bills arrive grouped by supplier.
  std::vector<std::pair<bool, std::string>> samples{{false, std::string()}};
  for (const OlderBill& l : bills)
    if (samples.back().second != l.supplier->name) samples.emplace_back(false, l.supplier->name);
  builder.makeSamples(samples, parts);
  // Rounded up so that no bill is left over: 1025 bills in 2 parts make shares of 513 and 512.
  const size_t step = (bills.size() + parts - 1) / parts;
  std::vector<std::future<std::string>> later;
  for (size_t from = step; from < bills.size(); from += step)
    later.push_back(std::async(std::launch::async, write, from, std::min(bills.size(), from + step)));
  std::string out = '[' + write(0, step);
  // Taking the shares in the order they were started keeps the bills' order. A share that threw
  // throws again here, and the remaining futures wait for their threads before the borrowed data
  // goes.
  for (std::future<std::string>& part : later) {
    out += ',';
    out += part.get();
  }
  return out + ']';
}

}  // namespace

std::string payablesOlderBillsText(pg_conn* conn, const Json& request, size_t rowsPerPart) {
  const std::string c = presentText(request, "company_guid"), asOn = requiredCalendarDayOf(request, "as_on");
  const Json& daysValue = json::member(request, "older_than_days");
  // The type is tested before the value is read, so 30.0 is refused as well as -1; 0 and 36500 are
  // both accepted.
  if (!daysValue.is_number_integer() || daysValue.get<std::int64_t>() < 0 || daysValue.get<std::int64_t>() > 36500)
    throw IngestRefusalError(400, "invalid_request", "older_than_days must be a whole number from 0 to 36500");
  const std::int64_t days = daysValue.get<std::int64_t>();
  books_model::refuseGroupLoop(conn, c);
  // The creditors' closings and the whole book's bills (its vouchers and opening bills read beside its lines)
  // go at once, over side connections kept with `conn`: each read waited for the one before, and connections
  // made for one request started with nothing cached.
  std::future<std::vector<PartyClosing>> closingsRead = stored_rows::readAside(
      conn, [c, asOn](pg_conn* side) { return partyClosings(side, c, asOn, "Sundry Creditors"); });
  const BillJourneyBuilder builder(conn, c, asOn,
                                   std::make_shared<const BillBook>(BillBook::readAtOnce(conn, c, asOn)));
  const BillBook& book = builder.book();
  // Waits for the side read and passes on its failure. The vector is const from here on, which
  // keeps the `&p` pointers in `listed` valid.
  const std::vector<PartyClosing> creditors = closingsRead.get();
  // Only suppliers we owe count, so an advance does not lower the sum: closings of 500 and -200
  // give 500.
  std::int64_t weOwe = 0;
  for (const PartyClosing& p : creditors)
    if (p.paise > 0) weOwe += p.paise;
  Json suppliers = Json::array();
  std::vector<OlderBill> listed;
  std::int64_t total = 0, unassessed = 0, billCount = 0;
  for (const PartyClosing& p : creditors) {
    std::int64_t amount = 0, count = 0;
    std::string oldest;
    std::map<std::string, int> occurrences;
    for (const BookBill* b : book.billsOf(p.name)) {
      if (b->debit || b->remaining() <= 0) continue;
      // Counted before the date and age tests, so the number is the place among all open bills of
      // that reference: if the first "A1" is undated and the second is old, the listed one is
      // number 2.
      const int occurrence = ++occurrences[b->name];
      // Without a date there is no age, so the amount goes to `unassessed` and stays out of
      // `total`.
      if (b->date.empty()) {
        unassessed += b->remaining();
        continue;
      }
      const std::int64_t age = daysBetween(b->date, asOn);
      // Strictly older: with 30 days asked, a bill 30 days old is left out and one of 31 is
      // listed.
      if (age <= days) continue;
      amount += b->remaining();
      ++count;
      if (oldest.empty() || b->date < oldest) oldest = b->date;
      listed.push_back({&p, b, occurrence, age});
    }
    if (count == 0) continue;
    total += amount;
    billCount += count;
    suppliers.push_back(Json{{"ledger_guid", p.guid}, {"supplier", p.name}, {"bill_count", count}, {"oldest_bill_date", oldest},
                             {"amount", inRupees(amount)}});
  }
  // The rows keep the order of the walk; only the suppliers' list is sorted by amount below.
  const std::string rows = olderBillRowsText(c, listed, builder, rowsPerPart);
  // The largest first, as the page lists them.
  std::stable_sort(suppliers.begin(), suppliers.end(),
                   [](const Json& a, const Json& b) { return a["amount"].get<double>() > b["amount"].get<double>(); });
  // Only books without any creditor are "unavailable". Creditors with no bill old enough give
  // "available" with zero totals and empty lists.
  Json reply{{"question_id", "payables.bills_older_than"},
             {"scope", {{"company_guid", c}, {"as_on", asOn}, {"older_than_days", days}}},
             {"state", creditors.empty() ? "unavailable" : "available"},
             {"totals", {{"amount", inRupees(total)}, {"bill_count", billCount}, {"we_owe", inRupees(weOwe)},
                         {"unassessed_amount", inRupees(unassessed)}}},
             {"suppliers", std::move(suppliers)}};
  // The text stays open until the last line adds the closing brace, so the finished rows go in as
  // they are instead of being built as a tree.
  std::string text = reply_text::opened(reply.dump());
  reply_text::appendMember(text, "rows", rows);
  if (creditors.empty()) reply_text::appendMember(text, "reason", "\"No ledger under Sundry Creditors in these books.\"");
  return text + '}';
}

void registerSupplierQuestionsRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using Call = Json (*)(pg_conn*, const Json&);
  const auto route = [&standin, cloud](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {.name = name, .companyKey = "company_guid", .fixtureWhenUnsynced = true}, call);
  };
  // Wrapped in a lambda because a plain function pointer would lose the default for `rowsPerPart`.
  addCompanyReadTextRoute(standin, cloud, {.name = "getFinalPayablesOlderBills", .companyKey = "company_guid", .fixtureWhenUnsynced = true},
                          [](pg_conn* conn, const Json& request) { return payablesOlderBillsText(conn, request); });
  route("getFinalQuietSuppliers", &quietSuppliers);
  route("getFinalSupplierRateChange", &supplierRateChange);
  route("getFinalPartiesBothSides", &partiesBothSides);
  route("getFinalSupplierTermsVsPayment", &supplierTermsVsPayment);
}

void wireSupplierQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerSupplierQuestionsRoutes(s, r.ingest);
}

}  // namespace cloud_standin
