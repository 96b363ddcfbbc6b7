// The expense answers over the medium books synced into the cloud stand-in, each figure against the books'
// own sums worked out from the generator: the head lists, the months, one head by month, where the money
// went and the dashboard's total, read through the pages' own loader and checks.
#include "final/expenses/expense_answer_loader.h"
#include "final/expenses/expense_rules.h"
#include "final/expenses/final_expenses_dashboard_api.h"
#include "final/expenses/screen/expense_drill_screen_state.h"
#include "final/expenses/screen/expense_settlement_screen_state.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/question_registry.h"
#include "kits/qb/final_question_api.h"
#include "tests/home_figures/home_books_cloud.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <gtest/gtest.h>

namespace expense_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

sb::Paise paise(const Json& v) {
  return std::llround((v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>()) * 100);
}

class ExpenseBooks : public HomeBooksCloud {
 protected:
  // Booked against paid is one of the money questions' business questions.
  ExpenseBooks() { cloud_standin::wireRoutes(standin, routes, {"money_questions"}); }
  // One answer through the loader and the page's own check; fails the test unless it is ready.
  Json answer(const char* question, ExpenseAnswerLoader::ReplyCheck check, const std::string& from, const std::string& to,
              Json selections = Json::object()) {
    ExpenseAnswerLoader loader(nullptr, company, u"Books"_s, qs(from), QString::fromLatin1(question), qs(to), std::move(check),
                               std::make_shared<const Json>(std::move(selections)));
    run(loader.load());
    EXPECT_EQ(loader.state(), ExpenseAnswerLoader::State::Ready) << question;
    return loader.answer() && loader.answer()->answer() ? *loader.answer()->answer() : Json::object();
  }
  // Booked against paid opened on its page for a period, waited on until it leaves Loading.
  std::unique_ptr<ExpenseSettlementScreenState> settle(const std::string& from, const std::string& to) {
    auto page = std::make_unique<ExpenseSettlementScreenState>();
    page->open({{u"listingId"_s, u"expenses.booked_vs_paid"_s}, {u"wording"_s, u"Are my booked expenses paid?"_s},
                {u"tags"_s, QVariant::fromValue(std::make_shared<const Json>(cloud_standin::expenseSettlementTags()))},
                {u"companyGuid"_s, company}, {u"companyName"_s, u"Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)}});
    settled(*page);
    return page;
  }
  static void settled(ExpenseSettlementScreenState& page) {
    QElapsedTimer waited;
    waited.start();
    while (page.phase() == ExpenseSettlementScreenState::Phase::Loading && waited.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
};

TEST_F(ExpenseBooks, ExpenseAnswersMatchBooks) {
  sync();
  const std::string from = "20240401", to = "20250331";
  const Expected e = expected(from, to);
  static const std::map<std::string, std::string> roots = rootsOf(books());
  std::map<std::string, sb::Paise> expense;  // net debit of each expense ledger booked on in the year
  sb::Paise total = 0;
  for (const auto& [ledger, p] : e.ledger) {
    const std::string& root = roots.at(ledger);
    if (root != "Direct Expenses" && root != "Indirect Expenses") continue;
    expense[ledger] = -p;
    total += -p;
  }
  ASSERT_GT(expense.size(), 3u);
  ASSERT_GT(total, 0);

  // The biggest heads: every head with a debit, each the books' own, largest first; the total theirs.
  const Json top = answer("expenses.heads.top", [](const Json& a) { expenseCheckHeadList(a, u"total_heads_value"_s); }, from, to);
  sb::Paise listed = 0, debits = 0, previous = INT64_MAX;
  std::map<std::string, std::string> guidOf;
  for (const Json& row : top["rows"]) {
    const std::string name = row["name"];
    SCOPED_TRACE(name);
    ASSERT_TRUE(expense.count(name));
    EXPECT_EQ(paise(row["value"]), expense[name]);
    EXPECT_LE(paise(row["value"]), previous);
    previous = paise(row["value"]);
    listed += paise(row["value"]);
    guidOf[name] = row["expense_ledger_guid"];
  }
  for (const auto& [name, p] : expense)
    if (p > 0) {
      debits += p;
      EXPECT_TRUE(guidOf.count(name)) << name;
    }
  EXPECT_EQ(paise(top["total_heads_value"]), listed);
  EXPECT_EQ(listed, debits);
  EXPECT_EQ(top["head_count"], top["rows"].size());

  // The home card's stricter check takes the same answer; its first rows are the largest heads.
  EXPECT_NO_THROW(expenseCheckHomeCard(top));
  ASSERT_GE(top["rows"].size(), 3u);
  const sb::Paise third = paise(top["rows"][2]["value"]);
  for (const auto& [name, p] : expense)
    if (p > third) EXPECT_TRUE(name == top["rows"][0]["name"] || name == top["rows"][1]["name"]) << name;

  // Heads in minus: each a head whose credits pass its debits.
  const Json minus = answer("expenses.heads.in_minus", [](const Json& a) { expenseCheckHeadList(a, u"total_minus_value"_s); }, from, to);
  for (const Json& row : minus["rows"]) EXPECT_EQ(paise(row["value"]), expense[row["name"].get<std::string>()]);

  // The months: every month of the year, each its own window; together the year's total.
  const Json monthly = answer("expenses.monthly", &expenseRequireMonths, from, to);
  ASSERT_EQ(monthly["months"].size(), 12u);
  sb::Paise months = 0;
  for (const Json& m : monthly["months"]) {
    const std::string ym = m["month"];
    EXPECT_EQ(m["from_date"], ym + "01");
    EXPECT_EQ(m["to_date"].get<std::string>().substr(0, 6), ym);
    months += paise(m["value"]);
    sb::Paise heads = 0;
    for (const Json& h : m["heads"]) heads += paise(h["value"]);
    EXPECT_EQ(heads, paise(m["value"])) << ym;
  }
  EXPECT_EQ(months, total);
  EXPECT_EQ(paise(monthly["total_value"]), total);

  // One head by month: its year is the books' figure for that ledger, its months add to it.
  const std::string head = top["rows"][0]["name"];
  const Json one = answer("expenses.head_by_month", &expenseCheckOneHeadByMonth, from, to,
                          Json{{"ledger_guid", guidOf[head]}});
  EXPECT_EQ(paise(one["total_value"]), expense[head]);
  EXPECT_EQ(one["ledger_guid"], guidOf[head]);
  EXPECT_FALSE(one["group_path"].empty());
  EXPECT_GT(one["voucher_count"].get<std::int64_t>(), 0);
  sb::Paise oneMonths = 0;
  for (const Json& m : one["months"]) oneMonths += paise(m["value"]);
  EXPECT_EQ(oneMonths, expense[head]);

  // The head's counter-ledgers: they add up to the head's year; one tied row's vouchers are exactly those
  // whose other side is that ledger alone.
  const auto drill = [&](Json selections) {
    FinalQuestionDrillRequest r;
    r.companyGuid = company;
    r.fromYmd = qs(from);
    r.toYmd = qs(to);
    r.questionId = u"expenses.heads.top"_s;
    r.identity = qs(guidOf[head]);
    r.selections = std::make_shared<const Json>(std::move(selections));
    r.drillKind = u"row"_s;
    return run(FinalQuestionApi::shared()->drill(std::move(r)));
  };
  const FinalQuestionDrillResult against = drill(Json{{"expense_view", "booked_against"}});
  ASSERT_TRUE(against.answer());
  EXPECT_NO_THROW(expenseCheckDrill(*against.answer(), false, company, qs(guidOf[head])));
  sb::Paise againstSum = 0;
  const Json* tied = nullptr;
  for (const Json& r : (*against.answer())["rows"]) {
    againstSum += paise(r["value"]);
    if (!tied && r["tied"] == true) tied = &r;
  }
  EXPECT_EQ(againstSum, expense[head]);
  EXPECT_EQ(paise((*against.answer())["hero"]["value"]), expense[head]);
  ASSERT_TRUE(tied);
  std::set<std::string> expectedVouchers;
  for (const sb::Voucher& v : books().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    sb::Paise onHead = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == head) onHead += l.amount;
    const sb::Paise debit = -onHead;
    if (debit == 0) continue;
    std::set<std::string> other;
    std::map<std::string, sb::Paise> per;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName != head) per[l.ledgerName] += l.amount;
    for (const auto& [name, p] : per)
      if ((debit > 0 && p > 0) || (debit < 0 && p < 0)) other.insert(name);
    if (other.size() == 1 && *other.begin() == (*tied)["name"].get<std::string>()) expectedVouchers.insert(v.guid);
  }
  const FinalQuestionDrillResult vouchers =
      drill(Json{{"booked_against", (*tied)["booked_against_key"]}});
  std::set<std::string> listed_;
  sb::Paise voucherSum = 0;
  for (const auto& r : vouchers.rows()) {
    listed_.insert((*r)["voucher_guid"].get<std::string>());
    voucherSum += paise((*r)["value"]);
  }
  EXPECT_EQ(listed_, expectedVouchers);
  EXPECT_EQ(voucherSum, paise((*tied)["value"]));

  // Where the money went, and the dashboard's hero over the same call: the year's total.
  const Json went = answer("expenses.money_went", &expenseCheckMoneyWent, from, to);
  EXPECT_EQ(paise(went["total_booked_value"]), total);
  sb::Paise groups = 0;
  for (const Json& g : went["rows"]) groups += paise(g["value"]);
  EXPECT_EQ(groups, total);
  ASSERT_TRUE(went["largest_entry"].is_object());
  EXPECT_TRUE(expense.count(went["largest_entry"]["name"].get<std::string>()));
  const FinalExpensesDashboardApi dashboard;
  const FinalQuestionAnswer summary = run(dashboard.summary(company, qs(from), qs(to)));
  const auto hero = FinalExpensesDashboardApi::completeTotal(&summary, company);
  ASSERT_TRUE(hero.has_value());
  EXPECT_EQ(std::llround(*hero * 100), total);

  // Booked against paid, read through its page: it books the year's total and each head's, pays the direct
  // cash and bank bookings in full, and booked = paid incl. TDS + unpaid + still to be matched holds for the
  // company and each head.
  const auto settlement = settle(from, to);
  ASSERT_EQ(settlement->phase(), ExpenseSettlementScreenState::Phase::Ready);
  const Json& paid = *settlement->answer();
  const auto identity = [](const Json& item) {
    return paise(item["settled_paid"]) + paise(item["proved_unpaid"]) + paise(item["unallocated_booked"]);
  };
  EXPECT_EQ(paise(paid["booked"]), total);
  EXPECT_EQ(identity(paid), total);
  std::map<std::string, bool> cashOrBank;  // a ledger under cash or bank
  {
    std::map<std::string, std::string> parentOf;
    for (const sb::Group& g : books().groups) parentOf[g.name] = g.parent;
    for (const sb::Ledger& l : books().ledgers) {
      std::string g = l.parent;
      for (int step = 0; step < 64 && !g.empty(); ++step, g = parentOf[g])
        if (g == "Cash-in-Hand" || g == "Bank Accounts" || g == "Bank OD A/c") cashOrBank[l.name] = true;
    }
  }
  sb::Paise headsBooked = 0, direct = 0;
  std::int64_t bookings = 0;
  for (const Json& h : paid["heads"]) {
    const std::string name = h["name"];
    SCOPED_TRACE(name);
    ASSERT_TRUE(expense.count(name));
    EXPECT_EQ(paise(h["booked"]), expense[name]);
    EXPECT_EQ(identity(h), paise(h["booked"]));
    headsBooked += paise(h["booked"]);
    for (const Json& b : h["rows"]) {
      ++bookings;
      EXPECT_EQ(identity(b), paise(b["booked"])) << b["expense_entry_id"];
      if (b["reason"] == "direct_cash_bank") {
        EXPECT_EQ(paise(b["settled_paid"]), paise(b["booked"]));
        EXPECT_EQ(paise(b["proved_paid"]), paise(b["booked"]));
        direct += paise(b["booked"]);
      }
    }
  }
  EXPECT_EQ(headsBooked, total);
  EXPECT_EQ(paid["booking_count"], bookings);
  // The direct bookings are the books' expense debits whose other side is one cash or bank ledger.
  sb::Paise booksDirect = 0;
  for (const sb::Voucher& v : books().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    std::map<std::string, sb::Paise> per;
    for (const sb::LedgerLine& l : v.ledgerLines) per[l.ledgerName] += l.amount;
    for (const auto& [ledger, p] : per) {
      if (!expense.count(ledger) || p >= 0) continue;
      std::vector<std::string> other;
      for (const auto& [o, q] : per)
        if (!expense.count(o) && q > 0) other.push_back(o);
      if (other.size() == 1 && cashOrBank[other.front()]) booksDirect += -p;
    }
  }
  EXPECT_GT(booksDirect, 0);
  EXPECT_EQ(direct, booksDirect);
}

// Booked against paid from a server that bends its reply: each bend refused or shown as the page's own.
TEST_F(ExpenseBooks, ExpenseAnswersMatchBooksUnderSwitches) {
  sync();
  const std::string from = "20240401", to = "20250331";
  using Phase = ExpenseSettlementScreenState::Phase;
  cloud_standin::ExpenseSettlementSwitches& bend = *routes.expenseSettlement;
  const auto plain = settle(from, to);
  ASSERT_EQ(plain->phase(), Phase::Ready);
  EXPECT_EQ((*plain->answer())["state"], "available");

  struct Case {
    const char* name;
    std::function<void(cloud_standin::ExpenseSettlementSwitches&)> set;
    Phase phase;
    QString message;
  };
  const QString failed = u"Expense payment status could not be read."_s;
  const std::vector<Case> cases = {
      {"another company", [](auto& s) { s.echoCompany = "other-company"; }, Phase::Failed, failed},
      {"text total", [](auto& s) { s.textTotal = true; }, Phase::Failed, failed},
      {"extra tag", [](auto& s) { s.extraTag = true; }, Phase::Failed, failed},
      {"no answer, a reason", [](auto& s) { s.unavailable = true, s.unavailableReason = "Books are still syncing."; },
       Phase::Unavailable, u"Books are still syncing."_s},
      {"no answer, no reason", [](auto& s) { s.unavailable = true; }, Phase::Unavailable, QString()},
      {"partial", [](auto& s) { s.partial = true; }, Phase::Ready, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bend = {};
    c.set(bend);
    const auto page = settle(from, to);
    EXPECT_EQ(page->phase(), c.phase);
    EXPECT_EQ(page->messageText(), c.message);
    if (c.phase == Phase::Ready) {
      EXPECT_EQ((*page->answer())["state"], "partial");
      EXPECT_TRUE(page->summary().matching);
      EXPECT_EQ(page->summary().unpaidLabel, u"Unpaid identified"_s);
    }
    // "Try again" on the mended server reads the real answer.
    bend = {};
    page->retry();
    settled(*page);
    EXPECT_EQ(page->phase(), Phase::Ready);
  }

  // A slow first reply does not overwrite the next period's.
  bend = {};
  standin.queueFault(u"getFinalBusinessQuestion"_s, {cloud_standin::Fault::Slow, 3000});
  auto page = std::make_unique<ExpenseSettlementScreenState>();
  page->open({{u"listingId"_s, u"expenses.booked_vs_paid"_s}, {u"wording"_s, u"Are my booked expenses paid?"_s},
              {u"tags"_s, QVariant::fromValue(std::make_shared<const Json>(cloud_standin::expenseSettlementTags()))},
              {u"companyGuid"_s, company}, {u"companyName"_s, u"Books"_s}, {u"fromYmd"_s, qs(from)}, {u"toYmd"_s, qs(to)}});
  // The page says it is reading while its read runs, as every page does: what waits on a page waits on it.
  EXPECT_TRUE(page->loading());
  page->applyPeriodMap({{u"fromYmd"_s, u"20240401"_s}, {u"toYmd"_s, u"20240930"_s}});
  EXPECT_TRUE(page->loading());
  settled(*page);
  ASSERT_EQ(page->phase(), Phase::Ready);
  EXPECT_FALSE(page->loading());
  EXPECT_EQ((*page->answer())["selections"]["to_date"], "20240930");
  // The slow reply lands later and is dropped.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 4500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(page->phase(), Phase::Ready);
  EXPECT_FALSE(page->loading());
  EXPECT_EQ((*page->answer())["selections"]["to_date"], "20240930");
}

// A consultant's fees bills and a payment less TDS against the newer one, added to a copy of the books: the
// payment settles its named bill in full, the withheld tax as its deductions, the bank part as paid; the older
// bill stays unpaid.
TEST_F(ExpenseBooks, ExpenseAnswersMatchBooksTdsOnFees) {
  sb::Books b = books();
  const auto ledgerUnder = [&](const std::string& group) -> const sb::Ledger& {
    const auto it = std::find_if(b.ledgers.begin(), b.ledgers.end(), [&](const sb::Ledger& l) { return l.parent == group; });
    EXPECT_NE(it, b.ledgers.end()) << group;
    return *it;
  };
  const std::string bank = ledgerUnder("Bank Accounts").name;
  std::int64_t id = b.lastAlterId;
  const auto addLedger = [&](const std::string& name, const std::string& group) {
    sb::Ledger l = ledgerUnder(group);
    l.guid = "fees-test-" + name;
    l.name = name;
    l.masterId = l.alterId = ++id;
    l.openingBalance = 0;
    l.isBillwiseOn = group == "Sundry Creditors";
    b.ledgers.push_back(std::move(l));
  };
  addLedger("Consulting Fees Test", "Indirect Expenses");
  addLedger("Tax Consultant Test", "Sundry Creditors");
  addLedger("TDS on Fees Test", "Duties & Taxes");
  const auto journal = std::find_if(b.vouchers.begin(), b.vouchers.end(), [](const sb::Voucher& v) { return v.kind == sb::VoucherKind::Journal; });
  const auto payment = std::find_if(b.vouchers.begin(), b.vouchers.end(), [](const sb::Voucher& v) { return v.kind == sb::VoucherKind::Payment; });
  ASSERT_NE(journal, b.vouchers.end());
  ASSERT_NE(payment, b.vouchers.end());
  const sb::Voucher journalLike = *journal, paymentLike = *payment;  // the pushes below move the list
  const auto voucher = [&](const sb::Voucher& like, const std::string& guid, const std::string& date,
                           std::vector<sb::LedgerLine> lines) {
    sb::Voucher v = like;
    v.guid = guid;
    v.remoteId.clear();
    v.masterId = v.alterId = v.voucherKey = v.voucherRetainKey = ++id;
    v.voucherNumber = guid;
    v.date = v.effectiveDate = date;
    v.partyLedgerName.clear();
    v.narration = "Fees";
    v.isInvoice = false;
    v.isOptional = v.isCancelled = v.isDeleted = false;
    v.stockLines.clear();
    v.ledgerLines = std::move(lines);
    return v;
  };
  const auto line = [](const std::string& ledger, sb::Paise amount) {
    sb::LedgerLine l;
    l.ledgerName = ledger;
    l.amount = amount;
    l.isDeemedPositive = amount < 0;
    return l;
  };
  const auto billed = [](sb::LedgerLine l, const std::string& bill, const char* type) {
    l.isPartyLedger = true;
    l.bills.push_back({bill, type, "20240601", "", l.amount});
    return l;
  };
  // An older bill of 20,000 left open; 50,000 of fees booked on 10 June and paid against that bill on
  // 20 June, 45,000 from the bank and 5,000 withheld. Oldest first would pay the older bill instead.
  b.vouchers.push_back(voucher(journalLike, "fees-older", "20240605",
                               {line("Consulting Fees Test", -2000000), billed(line("Tax Consultant Test", 2000000), "F-1", "New Ref")}));
  // Too long a narration to keep beside the voucher's day: read from its row all the same.
  const std::string longNarration = "Retainer for the year, " + std::string(3000, 'x') + " & \"quarterly\" filings";
  b.vouchers.back().narration = longNarration;
  b.vouchers.push_back(voucher(journalLike, "fees-bill", "20240610",
                               {line("Consulting Fees Test", -5000000), billed(line("Tax Consultant Test", 5000000), "F-2", "New Ref")}));
  b.vouchers.push_back(voucher(paymentLike, "fees-paid", "20240620",
                               {billed(line("Tax Consultant Test", -5000000), "F-2", "Agst Ref"), line(bank, 4500000),
                                line("TDS on Fees Test", 500000)}));
  b.lastAlterId = id;
  std::stable_sort(b.vouchers.begin(), b.vouchers.end(), [](const sb::Voucher& x, const sb::Voucher& y) { return x.date < y.date; });
  syncBooks(b);

  const auto page = settle("20240401", "20250331");
  ASSERT_EQ(page->phase(), ExpenseSettlementScreenState::Phase::Ready);
  const Json& paid = *page->answer();
  const Json* fees = nullptr;
  for (const Json& h : paid["heads"])
    if (h["name"] == "Consulting Fees Test") fees = &h;
  ASSERT_TRUE(fees);
  ASSERT_EQ((*fees)["rows"].size(), 2u);
  const Json& older = (*fees)["rows"][0];
  EXPECT_EQ(older["voucher_guid"], "fees-older");
  EXPECT_EQ(older["voucher_number"], "fees-older");
  EXPECT_EQ(older["narration"], longNarration);
  EXPECT_EQ(paise(older["settled_paid"]), 0);
  EXPECT_EQ(paise(older["proved_unpaid"]), 2000000);
  const Json& bill = (*fees)["rows"][1];
  EXPECT_EQ(bill["voucher_guid"], "fees-bill");
  EXPECT_EQ(bill["voucher_number"], "fees-bill");
  EXPECT_EQ(bill["voucher_type"], journalLike.voucherType);
  EXPECT_EQ(bill["narration"], "Fees");
  EXPECT_EQ(bill["reason"], "party_payments");
  EXPECT_EQ(bill["booking_party_name"], "Tax Consultant Test");
  EXPECT_EQ(paise(bill["booked"]), 5000000);
  EXPECT_EQ(paise(bill["settled_paid"]), 5000000);
  EXPECT_EQ(paise(bill["deductions"]), 500000);
  EXPECT_EQ(paise(bill["proved_paid"]), 4500000);
  EXPECT_EQ(paise(bill["proved_unpaid"]), 0);
  EXPECT_EQ(paise(bill["unallocated_booked"]), 0);
  EXPECT_EQ(bill["settlement_voucher_guids"], Json::array({"fees-bill", "fees-paid"}));
  EXPECT_EQ(paise((*fees)["deductions"]), 500000);
  // The company's deductions include the fees' TDS.
  EXPECT_GE(paise(paid["deductions"]), 500000);
}

}  // namespace expense_books_test
