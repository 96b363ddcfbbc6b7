// End to end over the medium sample books uploaded as a sync sends them: the collections reply passes the
// program's checks and ties to the books' own receipts into cash and bank from debtors, customer by customer
// and voucher by voucher; "Who owes us?", the by-place answer and the Sundry Debtors group tie to the
// books' own closings; paying slower and faster tie to the test's own days from bill to payment; the
// server's faults are refused.
#include "final/receivables/balance_question_reply.h"
#include "final/receivables/collections_reply.h"
#include "final/receivables/paying_speed_reply.h"
#include "final/receivables/receivables_loaders.h"
#include "services/api/cloud_route.h"
#include "core/errors.h"
#include "tests/customer_ledger/customer_books_cloud.h"

#include <gtest/gtest.h>
#include <cctype>
#include <cmath>
#include <QDate>
#include <map>
#include <optional>
#include <set>

namespace receivables_reports_books_test {

using namespace customer_books_cloud;

std::int64_t paise(const Json& v) {
  return std::llround((v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>()) * 100.0);
}

class ReceivablesBooks : public CustomerBooksCloud {
 public:
  ReceivablesBooks() : CustomerBooksCloud({"receivables_questions", "home_money"}) {}
};

bool under(const sb::Books& books, std::string group, const std::set<std::string>& tops) {
  for (int depth = 0; depth < 64 && !group.empty(); ++depth) {
    if (tops.count(group)) return true;
    std::string up;
    for (const sb::Group& g : books.groups)
      if (g.name == group) up = g.parent;
    group = up;
  }
  return false;
}

// The test's own count: per debtor GUID, per voucher GUID, the credit to the debtor on counting vouchers of
// the period that move cash or bank and are not contra nor only money ledgers.
std::map<std::string, std::map<std::string, std::int64_t>> receiptsByDebtor(const sb::Books& books, const std::string& from,
                                                                            const std::string& to) {
  std::map<std::string, const sb::Ledger*> byName;
  for (const sb::Ledger& l : books.ledgers) byName[l.name] = &l;
  std::map<std::string, std::string> baseType;
  for (const sb::VoucherType& t : books.voucherTypes) baseType[t.name] = t.parent.empty() ? t.name : t.parent;
  const auto ledgerUnder = [&](const std::string& name, const std::set<std::string>& tops) {
    const auto it = byName.find(name);
    return it != byName.end() && under(books, it->second->parent, tops);
  };
  const std::set<std::string> money{"Cash-in-Hand", "Bank Accounts", "Bank OD A/c"}, debtors{"Sundry Debtors"};
  std::map<std::string, std::map<std::string, std::int64_t>> out;
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isOptional || v.isDeleted || v.date < from || v.date > to) continue;
    std::string type = v.voucherType;
    for (int i = 0; i < 8 && baseType.count(type) && baseType[type] != type; ++i) type = baseType[type];
    bool anyMoney = false, onlyMoney = true;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      const bool m = ledgerUnder(l.ledgerName, money);
      anyMoney = anyMoney || m;
      onlyMoney = onlyMoney && m;
    }
    if (!anyMoney || onlyMoney || type == "Contra") continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (ledgerUnder(l.ledgerName, debtors)) out[byName[l.ledgerName]->guid][v.guid] += l.amount;
  }
  return out;
}


// The test's own paying speed: per debtor GUID, the whole days (half up) from bill to full payment of the
// earlier and the recent `sample` bills among those fully paid in the period by Agst Refs naming them,
// in the order paid; none for a debtor with fewer than twice `sample` such bills.
std::map<std::string, std::optional<std::pair<std::int64_t, std::int64_t>>> payingDays(const sb::Books& books, const std::string& from,
                                                                                      const std::string& to, std::int64_t sample) {
  struct Bill {
    bool debit;
    std::int64_t paise, settled = 0;
    std::string date, paidOn;
  };
  std::map<std::string, std::map<std::string, Bill>> bills;  // ledger name -> bill name -> bill
  std::vector<const sb::Voucher*> ordered;
  for (const sb::Voucher& v : books.vouchers)
    if (!v.isCancelled && !v.isOptional && !v.isDeleted && v.date <= to) ordered.push_back(&v);
  std::stable_sort(ordered.begin(), ordered.end(), [](const sb::Voucher* a, const sb::Voucher* b) { return a->date < b->date; });
  for (const sb::Voucher* v : ordered)
    for (const sb::LedgerLine& l : v->ledgerLines)
      for (const sb::BillRef& b : l.bills) {
        if (b.name.empty() || b.amount == 0) continue;
        auto& mine = bills[l.ledgerName];
        if (b.billType == "New Ref") {
          auto [it, fresh] = mine.try_emplace(b.name, Bill{b.amount < 0, std::llabs(b.amount), 0, v->date, {}});
          if (!fresh && it->second.debit == (b.amount < 0)) it->second.paise += std::llabs(b.amount);
        } else if (b.billType == "Agst Ref") {
          const auto it = mine.find(b.name);
          if (it == mine.end() || it->second.debit != (b.amount > 0) || it->second.settled >= it->second.paise) continue;
          it->second.settled = std::min<std::int64_t>(it->second.paise, it->second.settled + std::llabs(b.amount));
          if (it->second.settled == it->second.paise) it->second.paidOn = v->date;
        }
      }
  const auto day = [](const std::string& ymd) { return QDate::fromString(qs(ymd), QStringLiteral("yyyyMMdd")); };
  std::map<std::string, std::optional<std::pair<std::int64_t, std::int64_t>>> out;
  for (const sb::Ledger& l : books.ledgers) {
    if (!under(books, l.parent, {"Sundry Debtors"})) continue;
    std::vector<std::pair<std::string, std::int64_t>> paid;
    for (const auto& [name, b] : bills[l.name])
      if (b.debit && !b.paidOn.empty() && b.paidOn >= from && b.paidOn <= to)
        paid.push_back({b.paidOn + b.date + name, std::max<std::int64_t>(0, day(b.date).daysTo(day(b.paidOn)))});
    std::sort(paid.begin(), paid.end());
    const size_t n = paid.size(), k = size_t(sample);
    if (n < 2 * k) {
      out[l.guid] = std::nullopt;
      continue;
    }
    const auto mean = [&](size_t begin) {
      std::int64_t sum = 0;
      for (size_t i = begin; i < begin + k; ++i) sum += paid[i].second;
      return (2 * sum + std::int64_t(k)) / (2 * std::int64_t(k));
    };
    out[l.guid] = std::make_pair(mean(n - 2 * k), mean(n - k));
  }
  return out;
}

TEST_F(ReceivablesBooks, ReceivablesReportsMatchBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string first = books.vouchers.front().date, last = first;
  for (const sb::Voucher& v : books.vouchers) first = std::min(first, v.date), last = std::max(last, v.date);
  const std::string from = last.substr(0, 4) + "0401" <= last ? last.substr(0, 4) + "0401"
                                                              : std::to_string(std::stoi(last.substr(0, 4)) - 1) + "0401";
  const collections_reply::Period period{company, qs(from), qs(last)};

  collections_reply::CollectionsRead read(period.companyGuid, period.fromDate, period.toDate);
  run(read.load());
  ASSERT_FALSE(read.failed()) << read.error().toStdString();
  ASSERT_TRUE(read.reply());
  const collections_reply::CollectionsReply& reply = *read.reply();

  const auto expected = receiptsByDebtor(books, from, last);
  std::int64_t total = 0;
  std::map<std::string, std::int64_t> perDebtor;
  for (const auto& [ledger, vouchers] : expected)
    for (const auto& [voucher, p] : vouchers) perDebtor[ledger] += p;
  for (auto it = perDebtor.begin(); it != perDebtor.end();)
    it = it->second == 0 ? perDebtor.erase(it) : std::next(it);
  for (const auto& [ledger, p] : perDebtor) total += p;
  ASSERT_GT(perDebtor.size(), 3u);
  EXPECT_EQ(paise(reply.answer()["amount"]), total);
  ASSERT_EQ(reply.rows().size(), perDebtor.size());
  std::int64_t previous = INT64_MAX;
  for (const Json* shown : reply.rows()) {
    const Json& row = *shown;
    const std::string ledger = row["ledger_guid"];
    EXPECT_EQ(paise(row["amount"]), perDebtor.at(ledger)) << ledger;
    EXPECT_LE(paise(row["amount"]), previous) << "largest first";
    previous = paise(row["amount"]);
  }


  // Paying slower and faster over the year: every debtor compared or counted unknown, and each row's days
  // are the test's own count.
  // The largest group size at which some debtor has enough paid bills to compare.
  std::int64_t sample = 3, compared = 0, slowerWanted = 0;
  std::map<std::string, std::optional<std::pair<std::int64_t, std::int64_t>>> speeds;
  for (; sample >= 1 && compared == 0; --sample) {
    speeds = payingDays(books, from, last, sample);
    for (const auto& [guid, d] : speeds)
      if (d) ++compared, slowerWanted += d->second > d->first;
    if (compared > 0) break;
  }
  ASSERT_GT(compared, 0) << "some debtor has two bills paid in the year";
  for (const bool faster : {false, true}) {
    Json asked = paying_speed_reply::request(company, qs(from), qs(last));
    asked["sample_size"] = sample;
    const Json speed = run(cloudRoute()->call(paying_speed_reply::callName(faster), asked));
    ASSERT_NO_THROW(paying_speed_reply::validate(speed, faster, company, qs(from), qs(last))) << speed.dump();
    EXPECT_EQ(speed["customer_count"], std::int64_t(speeds.size()));
    EXPECT_EQ(speed["assessed_count"], compared);
    std::int64_t wanted = 0;
    for (const auto& [guid, d] : speeds) wanted += d && (faster ? d->second < d->first : d->second > d->first);
    EXPECT_EQ(speed[faster ? "faster_count" : "slower_count"], wanted);
    if (!faster) {
      EXPECT_EQ(wanted, slowerWanted);
    }
    for (const Json& row : speed["rows"]) {
      const auto& d = speeds.at(row["ledger_guid"].get<std::string>());
      ASSERT_TRUE(d) << row.dump();
      EXPECT_EQ(row["earlier_days"], d->first) << row["customer"];
      EXPECT_EQ(row["recent_days"], d->second) << row["customer"];
      EXPECT_EQ(row["sample_size"], sample);
    }
  }
  // A page counting one customer more than its rows is refused.
  routes.receivablesQuestions->countOffByOne = true;
  const Json offByOne = run(cloudRoute()->call(paying_speed_reply::callName(false), paying_speed_reply::request(company, qs(from), qs(last))));
  routes.receivablesQuestions->countOffByOne = false;
  try {
    paying_speed_reply::validate(offByOne, false, company, qs(from), qs(last));
    ADD_FAILURE() << "an off-by-one count passed";
  } catch (const FormatError& e) {
    EXPECT_EQ(e.userMessage(), u"Payment speed count or date is inconsistent"_qs);
  }

  // The customer who paid most: his receipts are his receipt vouchers, each with his share.
  const QString top = json::toQString((*reply.rows().front())["ledger_guid"].get<std::string>());
  std::map<std::string, std::int64_t> his;
  for (const Json* share : reply.receipts(top)) his[(*share)["voucher_guid"]] += paise((*share)["received_amount"]);
  std::map<std::string, std::int64_t> want;
  for (const auto& [voucher, p] : expected.at(json::toStd(top)))
    if (p != 0) want[voucher] = p;
  EXPECT_EQ(his, want);
  read.choose(top);
  ASSERT_TRUE(read.customer());
  EXPECT_EQ((*read.customer())["ledger_guid"], json::toStd(top));

  // The server's faults are refused with their sentences.
  const auto refusal = [&] {
    collections_reply::CollectionsRead again(period.companyGuid, period.fromDate, period.toDate);
    run(again.load());
    return again.failed() ? again.error() : QString();
  };
  routes.receivablesQuestions->receiptTwice = true;
  EXPECT_EQ(refusal(), QStringLiteral("Receipt evidence does not match"));
  routes.receivablesQuestions->receiptTwice = false;
  routes.receivablesQuestions->anotherVoucher = true;
  EXPECT_EQ(refusal(), QStringLiteral("Receipt evidence does not match"));
  routes.receivablesQuestions->anotherVoucher = false;
  routes.receivablesQuestions->echoUnsentMonth = true;
  EXPECT_EQ(refusal(), QStringLiteral("Collections scope does not match"));
  routes.receivablesQuestions->echoUnsentMonth = false;
  routes.receivablesQuestions->booksChanged = 1;
  EXPECT_FALSE(refusal().isEmpty());
  EXPECT_TRUE(refusal().isEmpty()) << "the fault is spent";

  // The debtors' closings on the last day, as the test counts them from the books.
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, last);
  std::map<std::string, std::int64_t> owes, inCredit;
  std::set<std::string> nil;
  std::map<std::string, std::int64_t> maharashtra;
  for (size_t i = 0; i < books.ledgers.size(); ++i) {
    const sb::Ledger& l = books.ledgers[i];
    if (!under(books, l.parent, {"Sundry Debtors"})) continue;
    if (closings[i] < 0) owes[l.guid] = -closings[i];
    else if (closings[i] > 0) inCredit[l.guid] = closings[i];
    else nil.insert(l.guid);
    const sb::MailingDetail* m = nullptr;
    for (const sb::MailingDetail& d : l.mailingDetails)
      if (d.applicableFrom <= last) m = &d;
    if (m && m->state == "Maharashtra" && closings[i] < 0) maharashtra[l.guid] = -closings[i];
  }
  ASSERT_GT(owes.size(), 3u);

  // "Who owes us?": the total, the rows and the CSV are the debtors in debit.
  const Json r1 = run(cloudRoute()->call(balance_question_reply::kCallName, balance_question_reply::request(company, qs(last))));
  const Json answer = balance_question_reply::validate(r1, company, qs(last));
  std::map<std::string, std::int64_t> shownOwing;
  std::int64_t owedTotal = 0;
  for (const Json& row : balance_question_reply::rows(answer, false)) shownOwing[row["ledger_guid"]] = paise(row["amount"]);
  for (const auto& [g, p] : owes) owedTotal += p;
  EXPECT_EQ(shownOwing, owes);
  EXPECT_EQ(paise(answer["company_totals"]["total_owed"]), owedTotal);
  std::map<std::string, std::int64_t> shownCredit;
  for (const Json& row : balance_question_reply::rows(answer, true)) shownCredit[row["ledger_guid"]] = paise(row["credit_amount"]);
  EXPECT_EQ(shownCredit, inCredit);
  const QString csv = balance_question_reply::csv(answer, false, QStringLiteral("Co"), qs(last));
  EXPECT_EQ(csv.count(QStringLiteral("\r\n")), int(owes.size()));
  EXPECT_EQ(csv.count(QStringLiteral("\"Dr\"")), int(owes.size()));

  // By place: Maharashtra's amount is its customers' closings.
  receivables_loaders::ByPlaceRead place(company, qs(last));
  run(place.load());
  ASSERT_TRUE(place.reply()) << "by place failed";
  std::int64_t mhWant = 0, mhShown = -1;
  for (const auto& [g, p] : maharashtra) mhWant += p;
  for (const Json& st : (*place.reply())["states"])
    if (st["label"] == "Maharashtra") mhShown = paise(st["owed"]);
  ASSERT_GT(mhWant, 0);
  EXPECT_EQ(mhShown, mhWant);
  EXPECT_EQ(paise((*place.reply())["totals"]["total_owed"]), owedTotal);

  // The group's sections are the debit, credit and nil ledgers.
  receivables_loaders::DebtorsGroupRead group(CustomerSnapshotScope{company, QStringLiteral("directory"), qs(from), qs(last)});
  run(group.load());
  ASSERT_TRUE(group.reply()) << group.error().toStdString();
  const auto guids = [&](const char* key) {
    std::set<std::string> out;
    for (const Json& row : (*group.reply())[key]) out.insert(row["ledger_guid"].get<std::string>());
    return out;
  };
  std::set<std::string> owesSet, creditSet;
  for (const auto& [g, p] : owes) owesSet.insert(g);
  for (const auto& [g, p] : inCredit) creditSet.insert(g);
  EXPECT_EQ(guids("debit_rows"), owesSet);
  EXPECT_EQ(guids("credit_rows"), creditSet);
  EXPECT_EQ(guids("nil_rows"), nil);
  routes.receivablesQuestions->groupEchoWithoutDirectory = true;
  run(group.load());
  EXPECT_EQ(group.error(), QStringLiteral("Customer scope differs"));
  routes.receivablesQuestions->groupEchoWithoutDirectory = false;

  // A customer's details: opening plus debits less credits is his closing; a month's sales are his sales
  // vouchers of that month; a voucher read with the reply's fingerprint is confirmed, another refused.
  const std::string who = owes.begin()->first;
  const sb::Ledger* ledger = nullptr;
  size_t index = 0;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].guid == who) ledger = &books.ledgers[i], index = i;
  ASSERT_TRUE(ledger);
  const CustomerSnapshotScope scope{company, qs(who), qs(from), qs(last)};
  const DebtorsGroupApi groupApi;
  const Json details = run(groupApi.load(scope, true));
  const auto signedDr = [&](const Json& side) { return side["label"] == "Cr" ? -paise(side["amount"]) : paise(side["amount"]); };
  EXPECT_EQ(signedDr(details["opening"]) + paise(details["debit"]) - paise(details["credit"]), signedDr(details["closing"]));
  EXPECT_EQ(signedDr(details["closing"]), -closings[index]);
  std::map<std::string, std::string> baseType;
  for (const sb::VoucherType& t : books.voucherTypes) baseType[t.name] = t.parent.empty() ? t.name : t.parent;
  bool checkedMonth = false;
  for (const Json& month : details["months"]) {
    if (month["sales_rows"].empty()) continue;
    std::set<std::string> shown, want;
    for (const Json& r : month["sales_rows"]) shown.insert(r["voucher_guid"]);
    const std::string key = month["key"];
    for (const sb::Voucher& v : books.vouchers) {
      if (v.isCancelled || v.isOptional || v.isDeleted || v.date < from || v.date > last || v.date.substr(0, 6) != key) continue;
      std::string type = v.voucherType;
      for (int i = 0; i < 8 && baseType.count(type) && baseType[type] != type; ++i) type = baseType[type];
      std::int64_t p = 0;
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (l.ledgerName == ledger->name) p += l.amount;
      if (type == "Sales" && p < 0) want.insert(v.guid);
    }
    EXPECT_EQ(shown, want) << key;
    checkedMonth = true;
    const QString voucher = qs(*shown.begin());
    const QString fingerprint = json::toQString(details["data_fingerprint"].get<std::string>());
    EXPECT_EQ(run(groupApi.voucher(scope, voucher, fingerprint))["destination"], "sales.bill_snapshot");
    routes.receivablesQuestions->anotherDetailsVoucher = true;
    EXPECT_THROW(run(groupApi.voucher(scope, voucher, fingerprint)), FormatError);
    routes.receivablesQuestions->anotherDetailsVoucher = false;
    break;
  }
  EXPECT_TRUE(checkedMonth) << "the customer sold to in some month";

  // The stand-in keeps the books it read while their rows stay: a receipt gone from the stored rows (a
  // deletion alone, no row written) is gone from the next answers.
  const std::string gone = (*reply.receipts(top).front())["voucher_guid"];
  const std::int64_t share = paise((*reply.receipts(top).front())["received_amount"]);
  for (const char c : gone) ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-') << gone;
  PgCluster::shared().exec(QStringLiteral("DELETE FROM ingest_rows WHERE company_guid = '%1' AND tbl = 'vouchers' AND key = '%2'")
                               .arg(company, qs(gone)));
  collections_reply::CollectionsRead after(period.companyGuid, period.fromDate, period.toDate);
  run(after.load());
  ASSERT_TRUE(after.reply()) << after.error().toStdString();
  std::int64_t before = 0, now = 0;
  for (const Json* row : reply.rows())
    if ((*row)["ledger_guid"] == json::toStd(top)) before = paise((*row)["amount"]);
  for (const Json* row : after.reply()->rows())
    if ((*row)["ledger_guid"] == json::toStd(top)) now = paise((*row)["amount"]);
  EXPECT_EQ(now, before - share);
  for (const Json* r : after.reply()->receipts(top)) EXPECT_NE((*r)["voucher_guid"], gone);
  // "Who owes us?" on the same day: his closing is his receipt's share higher.
  const auto owedIn = [&](const Json& a) {
    for (const Json& row : balance_question_reply::rows(a, false))
      if (row["ledger_guid"] == json::toStd(top)) return paise(row["amount"]);
    for (const Json& row : balance_question_reply::rows(a, true))
      if (row["ledger_guid"] == json::toStd(top)) return -paise(row["credit_amount"]);
    return std::int64_t(0);
  };
  const Json r1After = balance_question_reply::validate(
      run(cloudRoute()->call(balance_question_reply::kCallName, balance_question_reply::request(company, qs(last)))), company, qs(last));
  EXPECT_EQ(owedIn(r1After), owedIn(answer) + share);
}

// The collections read takes the vouchers and their lines apart and joins them itself: over a window ending
// before the books do, each receipt listed is the books' own, with its number (one whose narration is too long
// to keep beside its row too), and none after the window's last day.
TEST_F(ReceivablesBooks, CollectionsJoinVouchersToTheirLinesWithinTheWindow) {
  sb::Books books = sb::generate(5, sb::Size::Small);
  std::string first = books.vouchers.front().date, last = first;
  for (const sb::Voucher& v : books.vouchers) first = std::min(first, v.date), last = std::max(last, v.date);
  const std::string to = std::min(last, QDate::fromString(qs(first), u"yyyyMMdd"_qs).addDays(400).toString(u"yyyyMMdd"_qs).toStdString());
  ASSERT_LT(to, last) << "the window ends before the books do";
  const auto receipts = receiptsByDebtor(books, first, to);
  std::map<std::string, const sb::Voucher*> byGuid;
  for (const sb::Voucher& v : books.vouchers) byGuid[v.guid] = &v;
  std::set<std::string> wanted;
  for (const auto& [ledger, vouchers] : receipts)
    for (const auto& [voucher, p] : vouchers)
      if (p != 0) wanted.insert(voucher);
  ASSERT_GT(wanted.size(), 3u);
  const std::string longOne = *wanted.begin();
  for (sb::Voucher& v : books.vouchers)
    if (v.guid == longOne) v.narration = std::string(3000, 'n');
  upload(books);
  const Json reply = run(cloudRoute()->call(collections_reply::kCallName,
                                            collections_reply::request({company, qs(first), qs(to)})));
  std::set<std::string> listed;
  for (const Json& v : reply["answer"]["evidence_vouchers"])
    for (const Json& o : v["customer_occurrences"]) {
      const std::string guid = o["voucher_guid"];
      listed.insert(guid);
      ASSERT_TRUE(byGuid.count(guid)) << guid;
      EXPECT_EQ(o["voucher_number"], byGuid.at(guid)->voucherNumber) << guid;
      EXPECT_LE(o["date"].get<std::string>(), to);
    }
  EXPECT_EQ(listed, wanted);
  EXPECT_TRUE(listed.count(longOne));
}

// A receipt opened from a customer's collections is first confirmed by a one-row read of the customer's
// vouchers: its entries name the company, customer and period they answer, so the page can tell them its own.
TEST_F(ReceivablesBooks, CollectionsReceiptConfirmNamesItsScope) {
  const sb::Books books = sb::generate(5, sb::Size::Small);
  std::string first = books.vouchers.front().date, last = first;
  for (const sb::Voucher& v : books.vouchers) first = std::min(first, v.date), last = std::max(last, v.date);
  const auto receipts = receiptsByDebtor(books, first, last);
  ASSERT_FALSE(receipts.empty());
  const std::string ledger = receipts.begin()->first;
  upload(books);
  const Json ask{{"company_guid", company.toStdString()}, {"ledger_guid", ledger}, {"from_date", first}, {"to_date", last},
                 {"query", ""}, {"kind", "all"}, {"sort", "newest"}, {"activity_limit", 1}};
  const Json reply = run(cloudRoute()->call(QStringLiteral("getFinalCustomerVouchers"), ask));
  ASSERT_EQ(reply["page_id"], "customer.vouchers") << reply.dump().substr(0, 400);
  const Json& entries = reply["sections"]["entries"];
  EXPECT_EQ(entries.value("company_guid", Json()), ask["company_guid"]);
  EXPECT_EQ(entries.value("ledger_guid", Json()), ledger);
  EXPECT_EQ(entries.value("period_from", Json()), first);
  EXPECT_EQ(entries.value("period_to", Json()), last);
  ASSERT_TRUE(entries["data_fingerprint"].is_string());
  EXPECT_FALSE(entries["data_fingerprint"].get<std::string>().empty());
}

}  // namespace receivables_reports_books_test
