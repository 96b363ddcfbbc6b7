// End to end over the medium sample books synced into the cloud stand-in, on the books' last day: the
// collection priority answer passes the program's checks; each customer's amount is his ledger closing;
// Late, Stuck and Small leftovers hold exactly the customers with a sales bill (an opening bill counting as
// one) open past its Tally due date as this test works it out from the books; the sentence names the three
// with most late money; the first one's detail opens a voucher of the books; his English reminder lists his late bills oldest first with
// the books' open amounts; and a company of another workspace is refused.
#include "final/receivables/chase/chase_answer.h"
#include "final/receivables/chase/chase_answer_card.h"
#include "final/receivables/chase/chase_reminder_sheet.h"
#include "final/receivables/chase/chase_texts.h"
#include "final/receivables/chase/customer_chase_detail.h"
#include "final/stories/bill_journey_screen.h"
#include "core/errors.h"
#include "core/service_code_error.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/collection_priority_route.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>

#include "kits/report/onb_chase.h"

namespace chase_list_books_test {

using namespace customer_books_cloud;

std::int64_t paise(const Json& v) { return std::llround(v.get<double>() * 100.0); }

bool underDebtors(const sb::Books& books, std::string group) {
  for (int depth = 0; depth < 64 && !group.empty(); ++depth) {
    if (group == "Sundry Debtors") return true;
    std::string up;
    for (const sb::Group& g : books.groups)
      if (g.name == group) up = g.parent;
    group = up;
  }
  return false;
}

// A sales bill of the books as its references tell it: made by a New Ref on a sales voucher, paid by Agst Refs.
struct SaleBill {
  std::string ledger, name, date, voucherDate, voucherGuid, number, period;
  std::int64_t open = 0;
};

class ChaseBooks : public CustomerBooksCloud {
 public:
  ChaseBooks() : CustomerBooksCloud({"receivables_questions"}) {}
};

TEST_F(ChaseBooks, ChaseListMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, last);
  std::map<std::string, std::int64_t> closingOf;
  std::map<std::string, const sb::Ledger*> byName;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (underDebtors(books, books.ledgers[i].parent)) {
      closingOf[books.ledgers[i].guid] = -closings[i];
      byName[books.ledgers[i].name] = &books.ledgers[i];
    }
  ASSERT_GT(closingOf.size(), 3u);

  const auto started = std::chrono::steady_clock::now();
  const Json reply = run(cloudRoute()->call(QString::fromLatin1(chase::kCallName), chase::request(company, qs(last))));
  const double routeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::cout << "[ chase route ] medium books: " << routeMs << " ms\n";
  ASSERT_NO_THROW(chase::validate(reply, company, qs(last), false));

  // Every customer row of every list carries his ledger closing.
  size_t rows = 0;
  for (const Json* list : {&reply["export_rows"], &reply["not_due"]["export_rows"], &reply["unassessed_review"]["export_rows"],
                           &reply["stuck"]["export_rows"], &reply["small_leftovers"]["export_rows"], &reply["paid_out"]["export_rows"]})
    for (const Json& row : *list) {
      ++rows;
      ASSERT_TRUE(closingOf.count(row["ledger_guid"])) << row["customer"];
      EXPECT_EQ(paise(row["amount"]), closingOf.at(row["ledger_guid"])) << row["customer"];
    }
  EXPECT_GT(rows, 3u);

  // The books' own sales bills open on the day, past their Tally due date: the debtors' opening bills (sales
  // made before the books begin) and the New Refs of the sales vouchers.
  std::map<std::pair<std::string, std::string>, SaleBill> bills;
  std::vector<std::pair<std::string, std::string>> order;
  for (const auto& [name, l] : byName)
    for (const sb::OpeningBill& b : l->openingBills)
      if (b.openingBalance < 0) {
        const auto key = std::make_pair(name, b.name);
        bills[key] = {name, b.name, b.billDate, b.billDate, "", b.name,
                      b.creditPeriod.empty() ? l->billCreditPeriod : b.creditPeriod, -b.openingBalance};
        order.push_back(key);
      }
  for (const sb::Voucher& v : books.vouchers)
    for (const sb::LedgerLine& line : v.ledgerLines) {
      if (v.isCancelled || v.isOptional || v.isDeleted || v.date > last) continue;
      const auto l = byName.find(line.ledgerName);
      if (l == byName.end()) continue;
      for (const sb::BillRef& ref : line.bills) {
        const auto key = std::make_pair(line.ledgerName, ref.name);
        if (ref.billType == "New Ref" && v.kind == sb::VoucherKind::Sales && ref.amount < 0) {
          bills[key] = {line.ledgerName, ref.name, ref.billDate.empty() ? v.date : ref.billDate, v.date, v.guid, v.voucherNumber,
                        ref.creditPeriod.empty() ? l->second->billCreditPeriod : ref.creditPeriod, -ref.amount};
          order.push_back(key);
        } else if (ref.billType == "Agst Ref" && bills.count(key)) {
          bills[key].open += -ref.amount;
        }
      }
    }
  std::set<std::string> expected;
  std::map<std::string, std::int64_t> lateOf;  // by ledger name
  std::map<std::string, std::vector<const SaleBill*>> lateBills;
  for (const auto& key : order) {
    const SaleBill& b = bills.at(key);
    const int days = cloud_standin::creditDays(b.period);
    if (b.open <= 0 || days < 0 || cloud_standin::addDays(b.date, days) >= last) continue;
    expected.insert(byName.at(b.ledger)->guid);
    lateOf[b.ledger] += b.open;
    lateBills[b.ledger].push_back(&b);
  }
  ASSERT_GE(expected.size(), 3u) << "the medium books have late customers";

  std::set<std::string> held;
  for (const Json& g : reply["chase_summary"]["late"]) held.insert(g.get<std::string>());
  for (const char* list : {"stuck", "small_leftovers"})
    for (const Json& row : reply[list]["export_rows"])
      if (row["sale_overdue_amount"].get<double>() > 0) held.insert(row["ledger_guid"].get<std::string>());
  EXPECT_EQ(held, expected);

  // The sentence names the three with most late money, in that order.
  const chase::RowIndex index = chase::rowsByLedger(reply, company);
  const chase::CallToday call = chase::callToday(reply, index);
  std::vector<std::pair<std::int64_t, std::string>> ranked;
  std::set<std::string> stuckOrSmall;
  for (const char* list : {"stuck", "small_leftovers"})
    for (const Json& row : reply[list]["export_rows"]) stuckOrSmall.insert(row["customer"].get<std::string>());
  for (const auto& [name, p] : lateOf)
    if (!stuckOrSmall.count(name)) ranked.push_back({p, name});
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  ASSERT_GE(ranked.size(), 3u);
  const QString sentence = chase::answerSentence(reply, call);
  QStringList three;
  for (int i = 0; i < 3; ++i) three << chase::niceName(Json(ranked[size_t(i)].second));
  EXPECT_TRUE(sentence.startsWith(u"Call "_qs + three[0] + u", "_qs + three[1] + u" and "_qs + three[2] + u" today."_qs))
      << sentence.toStdString();
  // The late total counts stuck customers too: they owe it, only today's calls leave them out.
  std::set<std::string> smallOnly;
  for (const Json& row : reply["small_leftovers"]["export_rows"]) smallOnly.insert(row["customer"].get<std::string>());
  EXPECT_EQ(paise(reply["chase_summary"]["late_sales_total"]), [&] {
    std::int64_t s = 0;
    for (const auto& [name, p] : lateOf)
      if (!smallOnly.count(name)) s += p;
    return s;
  }());

  // The first one's detail opens one of his late bills' vouchers, a sales voucher of the books.
  ASSERT_FALSE(call.shown.empty());
  const Json& first = *call.shown.front();
  const std::string firstName = first["customer"];
  EXPECT_EQ(firstName, ranked[0].second);
  ChaseDetailState::Inputs in;
  in.row = first;
  in.companyGuid = company;
  in.companyName = qs(books.company.name);
  in.fromDate = qs(books.vouchers.front().date);
  in.asOn = qs(last);
  ChaseDetailState detail(in);
  std::vector<QVariantMap> opened;
  // The pages pushed are recorded; a voucher outside the sales bills opens nothing.
  class RecordedPushes final : public ChaseDetailServices {
   public:
    explicit RecordedPushes(std::vector<QVariantMap>* opened) : opened_(opened) {}
    QCoro::Task<void> push(QString, QVariantMap p) override {
      opened_->push_back(p);
      co_return;
    }
    QCoro::Task<void> drilldown(QObject*, UniversalVoucherRequest, CallRoutePtr) override { co_return; }

   private:
    std::vector<QVariantMap>* opened_;
  };
  detail.setServices(std::make_shared<RecordedPushes>(&opened));
  ASSERT_EQ(detail.bucket(), chase::Bucket::overdue);
  const std::vector<Json> shownBills = detail.bucketBills();
  const auto withVoucher =
      std::find_if(shownBills.begin(), shownBills.end(), [](const Json& b) { return b.contains("voucher_guid"); });
  ASSERT_NE(withVoucher, shownBills.end());
  run(detail.openVoucher(*withVoucher));
  ASSERT_EQ(opened.size(), 1u);
  const QString openedGuid = (*withVoucher)["voucher_guid"].get<std::string>().c_str();
  bool isBooks = false;
  for (const sb::Voucher& v : books.vouchers)
    if (qs(v.guid) == openedGuid) isBooks = v.kind == sb::VoucherKind::Sales && v.partyLedgerName == firstName;
  EXPECT_TRUE(isBooks) << openedGuid.toStdString();
  const Json voucher = run(cloudRoute()->call(u"getVoucherDetail"_qs, Json{{"companyGuid", company.toStdString()}, {"voucherGuid", openedGuid.toStdString()}}));
  EXPECT_EQ(voucher["voucher"]["voucher_guid"], openedGuid.toStdString());

  // Each of his late bills opens its due-date journey for the day, which the journey page shows.
  for (int i = 0; i < int(shownBills.size()); ++i) {
    opened.clear();
    detail.openDueJourney(i);
    ASSERT_EQ(opened.size(), 1u);
    BillDueDateJourneyScreenState journey;
    journey.open(opened[0]);
    EXPECT_TRUE(journey.hasJourney()) << shownBills[size_t(i)]["reference"] << ": " << opened[0]["journey"].toString().toStdString();
    if (shownBills[size_t(i)].contains("recorded_due_date")) EXPECT_TRUE(journey.overdue()) << shownBills[size_t(i)]["reference"];
  }
  // Every bill's journey is for the day, and a bill with Tally terms is due on the day the chase counts from.
  size_t journeys = 0;
  for (const Json* list : {&reply["export_rows"], &reply["not_due"]["export_rows"], &reply["unassessed_review"]["export_rows"],
                           &reply["stuck"]["export_rows"], &reply["small_leftovers"]["export_rows"], &reply["paid_out"]["export_rows"]})
    for (const Json& row : *list)
      for (const Json& bill : row["supporting_bills"]) {
        if (bill.value("voucher_root", std::string()) == "Payment") continue;
        ASSERT_TRUE(bill.contains("due_date_journey")) << row["customer"] << " " << bill["reference"];
        const Json& j = bill["due_date_journey"];
        ++journeys;
        EXPECT_EQ(j["as_on"], last);
        EXPECT_EQ(j["reference_label"], bill["reference"]);
        if (bill.contains("recorded_due_date")) EXPECT_EQ(j["due_date"], bill["recorded_due_date"]) << bill["reference"];
      }
  EXPECT_GT(journeys, 10u);

  // His English reminder: his late bills oldest first, each with the books' open amount.
  std::vector<const SaleBill*> his = lateBills.at(firstName);
  std::stable_sort(his.begin(), his.end(), [](const SaleBill* a, const SaleBill* b) { return a->voucherDate < b->voucherDate; });
  QStringList lines;
  for (size_t i = 0; i < his.size() && i < 10; ++i)
    lines << u"• "_qs + qs(his[i]->number) + u" · "_qs + chase_reminder::d(Json(his[i]->voucherDate)) + u" · "_qs +
                 chase_reminder::rupees(Json(double(his[i]->open) / 100.0));
  const QString text = chaseReminderText(first, in.companyName, u"en"_qs);
  EXPECT_TRUE(text.contains(lines.join(u'\n'))) << text.toStdString() << "\n--- expected ---\n" << lines.join(u'\n').toStdString();
  EXPECT_TRUE(text.contains(QString::number(his.size()) + (his.size() == 1 ? u" bill for"_qs : u" bills for"_qs)));

  // Another workspace's company is refused.
  session.accountId = QStringLiteral("ws-2");
  try {
    run(cloudRoute()->call(QString::fromLatin1(chase::kCallName), chase::request(company, qs(last))));
    ADD_FAILURE() << "another workspace read the chase list";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
    EXPECT_EQ(e.code(), "company_not_in_workspace");
  }
}

}  // namespace chase_list_books_test

namespace chase_list_books_test {

// The stand-in's faults fail the program's checks with their own sentences; a preview takes the reply
// without totals that the full list refuses.
TEST_F(ChaseBooks, FaultsFailTheChecks) {
  upload(mediumBooks());
  std::string last = mediumBooks().vouchers.front().date;
  for (const sb::Voucher& v : mediumBooks().vouchers) last = std::max(last, v.date);
  const auto refusal = [&](bool preview) -> QString {
    const Json reply = run(cloudRoute()->call(QString::fromLatin1(chase::kCallName), chase::request(company, qs(last))));
    try {
      chase::validate(reply, company, qs(last), preview);
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return {};
  };
  cloud_standin::CollectionPrioritySwitches& s = routes.receivablesQuestions->priority;
  EXPECT_EQ(refusal(false), QString());
  s.matchCountOffByOne = true;
  EXPECT_EQ(refusal(false), u"Chase answer does not match this request"_qs);
  s = {};
  s.otherAsOn = true;
  EXPECT_EQ(refusal(true), u"Chase answer does not match this request"_qs);
  s = {};
  s.billWithoutLeftoverKind = true;
  EXPECT_EQ(refusal(false), u"Chase bill is incomplete"_qs);
  s = {};
  s.previewWithoutTotals = true;
  EXPECT_EQ(refusal(false), u"Chase answer summary is incomplete"_qs);
  EXPECT_EQ(refusal(true), QString());
}

// The chase deck's ask: `limit` caps the customers listed, `match_count` counting them all; the full chase
// list's ask (limit 1) still reads every one. The deck reads the first 500 of the medium books' customers.
TEST_F(ChaseBooks, TheLimitCapsTheCustomersListed) {
  upload(mediumBooks());
  std::string last = mediumBooks().vouchers.front().date;
  for (const sb::Voucher& v : mediumBooks().vouchers) last = std::max(last, v.date);
  const Json full = run(cloudRoute()->call(QString::fromLatin1(chase::kCallName), chase::request(company, qs(last))));
  const std::size_t all = full["export_rows"].size();
  ASSERT_GT(all, 3u);
  EXPECT_EQ(full["match_count"], Json(all));
  Json ask = onbChaseRowsRequest(company, qs(last));
  ask["limit"] = 3;
  ask["offset"] = 1;
  const Json capped = run(cloudRoute()->call(QString::fromLatin1(chase::kCallName), ask));
  ASSERT_EQ(capped["export_rows"].size(), 3u);
  EXPECT_EQ(capped["match_count"], Json(all));
  EXPECT_EQ(capped["export_rows"][0]["ledger_guid"], full["export_rows"][1]["ledger_guid"]) << "from the offset on";
  const Json deck = run(cloudRoute()->call(QString::fromLatin1(chase::kCallName), onbChaseRowsRequest(company, qs(last))));
  const OnbChaseList read = onbChaseRows(deck, qs(last), company);
  EXPECT_EQ(read.rows.size(), std::min<std::size_t>(all, 500));
  EXPECT_EQ(read.matchCount, qint64(all));
}

}  // namespace chase_list_books_test

namespace chase_list_books_test {

// The stand-in writes the reply's text itself: it is the very text the JSON library writes for the reply,
// with a customer whose name holds a quote, a backslash, control characters and letters beyond ASCII.
TEST_F(ChaseBooks, TheReplyIsTheTextTheJsonLibraryWrites) {
  sb::Books books = mediumBooks();
  const std::string odd = "Shah \"Quote\" \\ Traders \x01\x08\x1f ચંદ્ર ₹ é";  // a tab reads back from Tally as a space
  std::string old;
  for (auto v = books.vouchers.rbegin(); v != books.vouchers.rend() && old.empty(); ++v)
    if (v->kind == sb::VoucherKind::Sales)
      for (const sb::Ledger& l : books.ledgers)
        if (l.name == v->partyLedgerName && l.parent == "Sundry Debtors") old = l.name;
  ASSERT_FALSE(old.empty());
  for (sb::Ledger& l : books.ledgers)
    if (l.name == old) l.name = odd;
  for (sb::Voucher& v : books.vouchers) {
    if (v.partyLedgerName == old) v.partyLedgerName = odd;
    for (sb::LedgerLine& line : v.ledgerLines)
      if (line.ledgerName == old) line.ledgerName = odd;
  }
  upload(books);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const std::string text = cloud_standin::collectionPriorityText(store->connection(), chase::request(company, qs(last)));
  const Json reply = Json::parse(text);
  EXPECT_EQ(reply.dump(), text);
  std::size_t found = 0;
  for (const char* list : {"export_rows", "stuck", "small_leftovers", "paid_out"}) {
    const Json& rows = std::string(list) == "export_rows" ? reply[list] : reply[list]["export_rows"];
    for (const Json& row : rows) found += row["customer"] == Json(odd);
  }
  EXPECT_GE(found, 1u) << "the renamed customer is listed";
  EXPECT_NE(text.find(Json(odd).dump()), std::string::npos);
  // A page of the list, and each fault, written the same way.
  cloud_standin::CollectionPrioritySwitches faults;
  faults.billWithoutLeftoverKind = faults.matchCountOffByOne = faults.otherAsOn = faults.previewWithoutTotals = true;
  Json ask = chase::request(company, qs(last));
  ask["limit"] = 3;
  ask["offset"] = 1;
  for (const cloud_standin::CollectionPrioritySwitches& s : {cloud_standin::CollectionPrioritySwitches{}, faults}) {
    const std::string page = cloud_standin::collectionPriorityText(store->connection(), ask, s);
    EXPECT_EQ(Json::parse(page).dump(), page);
  }
}

}  // namespace chase_list_books_test

namespace chase_list_books_test {

// The small books as `make run` serves them on 3 January 2027: some debtors bought nothing this year and owe
// only bills of earlier years (opening bills and last year's sales), all long overdue, and paid nothing for
// months. Every debtor who owes is followed up: each with money past its due date stands under Late with
// exactly the books' overdue money, opening bills counted as the sales they were; a stuck one keeps his own
// list and stays off today's calls.
TEST_F(ChaseBooks, ChaseListHoldsEveryDebtor) {
  const std::string asOn = "20270103";
  const sb::Books books = sb::generateUpTo(1, sb::Size::Small, asOn);
  upload(books);
  const std::string yearStart = "20260401";
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, asOn);

  // Each debtor's open bills from the books: his opening bills and the New Refs of his sales, less every
  // Agst Ref made on them up to the day.
  struct OpenBill {
    std::string date, period;
    std::int64_t original = 0, open = 0;
  };
  std::map<std::string, std::map<std::string, OpenBill>> billsOf;  // ledger name, bill name
  std::map<std::string, const sb::Ledger*> debtor;
  std::map<std::string, std::int64_t> closingOf;
  for (size_t i = 0; i < books.ledgers.size(); ++i) {
    const sb::Ledger& l = books.ledgers[i];
    if (!underDebtors(books, l.parent)) continue;
    debtor[l.name] = &l;
    closingOf[l.name] = -closings[i];
    for (const sb::OpeningBill& b : l.openingBills)
      if (b.openingBalance < 0) billsOf[l.name][b.name] = {b.billDate, b.creditPeriod, -b.openingBalance, -b.openingBalance};
  }
  std::set<std::string> boughtThisYear;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.date > asOn) continue;
    for (const sb::LedgerLine& line : v.ledgerLines) {
      if (!debtor.count(line.ledgerName)) continue;
      if (v.kind == sb::VoucherKind::Sales && v.date >= yearStart) boughtThisYear.insert(line.ledgerName);
      for (const sb::BillRef& ref : line.bills) {
        auto& his = billsOf[line.ledgerName];
        if (ref.billType == "New Ref" && v.kind == sb::VoucherKind::Sales && ref.amount < 0)
          his[ref.name] = {ref.billDate.empty() ? v.date : ref.billDate, ref.creditPeriod, -ref.amount, -ref.amount};
        else if (ref.billType == "Agst Ref" && his.count(ref.name))
          his[ref.name].open += -ref.amount;
      }
    }
  }
  // Money past its due date on the day, small leftovers apart.
  std::map<std::string, std::int64_t> overdueOf;
  for (const auto& [name, bills] : billsOf)
    for (const auto& [ref, b] : bills) {
      const bool leftover = b.open <= 100 || (b.open <= 500 && b.open * 20 < b.original);
      const std::string period = b.period.empty() ? debtor.at(name)->billCreditPeriod : b.period;
      const int days = cloud_standin::creditDays(period);
      if (b.open <= 0 || leftover || period.empty() || days < 0) continue;
      if (cloud_standin::daysBetween(cloud_standin::addDays(b.date, days), asOn) > 0) overdueOf[name] += b.open;
    }
  std::vector<std::string> quietDebtors;  // owing overdue money without a sale this year
  for (const auto& [name, late] : overdueOf)
    if (late > 0 && closingOf.at(name) > 0 && !boughtThisYear.count(name)) quietDebtors.push_back(name);
  ASSERT_GE(quietDebtors.size(), 2u) << "the books have debtors who bought nothing this year";

  const Json reply = run(cloudRoute()->call(QString::fromLatin1(chase::kCallName), chase::request(company, qs(asOn))));
  ASSERT_NO_THROW(chase::validate(reply, company, qs(asOn), false));
  std::map<std::string, const Json*> followed;  // by customer name
  for (const Json& row : reply["export_rows"]) followed[row["customer"].get<std::string>()] = &row;
  std::map<std::string, std::string> nameOfGuid;
  for (const auto& [name, row] : followed) nameOfGuid[(*row)["ledger_guid"].get<std::string>()] = name;
  const auto namesIn = [&](const Json& guids) {
    std::set<std::string> out;
    for (const Json& g : guids) out.insert(nameOfGuid.count(g.get<std::string>()) ? nameOfGuid.at(g.get<std::string>()) : g.get<std::string>());
    return out;
  };
  const std::set<std::string> late = namesIn(reply["chase_summary"]["late"]);
  const std::set<std::string> callToday = namesIn(reply["chase_summary"]["call_today"]);
  std::set<std::string> stuck;
  for (const Json& row : reply["stuck"]["export_rows"]) stuck.insert(row["customer"].get<std::string>());

  for (const auto& [name, overdue] : overdueOf) {
    if (overdue <= 0 || closingOf.at(name) <= 0) continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(followed.count(name)) << "a debtor who owes overdue money is followed up";
    EXPECT_EQ(paise((*followed.at(name))["amount"]), closingOf.at(name));
    EXPECT_TRUE(late.count(name)) << "his overdue money is late money";
    EXPECT_EQ(paise((*followed.at(name))["late_sales_amount"]), overdue);
    EXPECT_EQ(callToday.count(name), stuck.count(name) ? 0u : 1u) << "stuck money stays off today's calls";
  }
  for (const std::string& name : quietDebtors) EXPECT_TRUE(late.count(name)) << name;
  EXPECT_EQ(reply["excluded"]["stuck_customers"], 0) << "no stuck customer is left out of the follow-up";
}

}  // namespace chase_list_books_test
