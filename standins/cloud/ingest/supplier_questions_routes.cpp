#include "standins/cloud/ingest/supplier_questions_routes.h"
#include "standins/cloud/ingest/cloud_routes.h"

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
#include <map>

namespace cloud_standin {

namespace {

using request_fields::presentText;

using request_fields::requiredCalendarDayOf;

double inRupees(std::int64_t paise) { return double(paise) / 100.0; }

}  // namespace

std::string payablesOlderBillsText(pg_conn* conn, const Json& request) {
  const std::string c = presentText(request, "company_guid"), asOn = requiredCalendarDayOf(request, "as_on");
  const Json& daysValue = json::member(request, "older_than_days");
  if (!daysValue.is_number_integer() || daysValue.get<std::int64_t>() < 0 || daysValue.get<std::int64_t>() > 36500)
    throw IngestRefusalError(400, "invalid_request", "older_than_days must be a whole number from 0 to 36500");
  const std::int64_t days = daysValue.get<std::int64_t>();
  books_model::refuseGroupLoop(conn, c);
  const std::vector<PartyClosing> creditors = partyClosings(conn, c, asOn, "Sundry Creditors");
  std::int64_t weOwe = 0;
  for (const PartyClosing& p : creditors)
    if (p.paise > 0) weOwe += p.paise;
  // The whole book, read once, gives each bill its due-date journey as well; its vouchers are read on a
  // connection of their own while its bill lines are.
  stored_rows::SideConnections side;
  const BillReadsBeside beside(&side);
  const BillJourneyBuilder builder(conn, c, asOn);
  const BillBook& book = builder.book();
  Json suppliers = Json::array();
  std::string rows;  // each bill's row written as it is made
  std::int64_t total = 0, unassessed = 0, billCount = 0;
  for (const PartyClosing& p : creditors) {
    std::int64_t amount = 0, count = 0;
    std::string oldest;
    std::map<std::string, int> occurrences;
    for (const BookBill* b : book.billsOf(p.name)) {
      if (b->debit || b->remaining() <= 0) continue;
      const int occurrence = ++occurrences[b->name];
      if (b->date.empty()) {
        unassessed += b->remaining();
        continue;
      }
      const std::int64_t age = daysBetween(b->date, asOn);
      if (age <= days) continue;
      amount += b->remaining();
      ++count;
      if (oldest.empty() || b->date < oldest) oldest = b->date;
      Json row{{"company_guid", c}, {"ledger_guid", p.guid}, {"supplier", p.name}, {"voucher_guid", b->voucherGuid},
               {"voucher_number", b->voucherNumber}, {"reference", b->name}, {"tally_reference", b->name},
               {"reference_occurrence", occurrence}, {"bill_date", b->date}, {"bill_age_days", age},
               {"amount", inRupees(b->remaining())}, {"original_amount", inRupees(b->paise)}};
      if (Json journey = builder.journey(p.name, b->name); journey.is_object()) row["due_date_journey"] = std::move(journey);
      reply_text::listed(rows, row.dump());
    }
    if (count == 0) continue;
    total += amount;
    billCount += count;
    suppliers.push_back(Json{{"ledger_guid", p.guid}, {"supplier", p.name}, {"bill_count", count}, {"oldest_bill_date", oldest},
                             {"amount", inRupees(amount)}});
  }
  // The largest first, as the page lists them.
  std::stable_sort(suppliers.begin(), suppliers.end(),
                   [](const Json& a, const Json& b) { return a["amount"].get<double>() > b["amount"].get<double>(); });
  Json reply{{"question_id", "payables.bills_older_than"},
             {"scope", {{"company_guid", c}, {"as_on", asOn}, {"older_than_days", days}}},
             {"state", creditors.empty() ? "unavailable" : "available"},
             {"totals", {{"amount", inRupees(total)}, {"bill_count", billCount}, {"we_owe", inRupees(weOwe)},
                         {"unassessed_amount", inRupees(unassessed)}}},
             {"suppliers", std::move(suppliers)}};
  std::string text = reply_text::opened(reply.dump());
  reply_text::appendMember(text, "rows", reply_text::closedList(rows));
  if (creditors.empty()) reply_text::appendMember(text, "reason", "\"No ledger under Sundry Creditors in these books.\"");
  return text + '}';
}

void registerSupplierQuestionsRoutes(CloudStandin& standin, std::shared_ptr<IngestCloud> cloud) {
  using Call = Json (*)(pg_conn*, const Json&);
  const auto route = [&standin, cloud](const char* name, Call call) {
    addCompanyReadRoute(standin, cloud, {.name = name, .companyKey = "company_guid", .fixtureWhenUnsynced = true}, call);
  };
  addCompanyReadTextRoute(standin, cloud, {.name = "getFinalPayablesOlderBills", .companyKey = "company_guid", .fixtureWhenUnsynced = true},
                          &payablesOlderBillsText);
  route("getFinalQuietSuppliers", &quietSuppliers);
  route("getFinalSupplierRateChange", &supplierRateChange);
  route("getFinalPartiesBothSides", &partiesBothSides);
  route("getFinalSupplierTermsVsPayment", &supplierTermsVsPayment);
}

void wireSupplierQuestionsRouteFile(CloudStandin& s, CloudRoutes& r) {
  registerSupplierQuestionsRoutes(s, r.ingest);
}

}  // namespace cloud_standin
