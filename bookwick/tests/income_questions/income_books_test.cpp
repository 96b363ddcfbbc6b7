// The income answers of the cloud stand-in over the medium books synced into it (a sales ledger moved under
// Direct Incomes, so both income heads carry lines), against the books' own figures.
#include "kits/qb/income_question_api.h"
#include "services/api/cloud_route.h"
#include "standins/cloud/ingest/income_question_routes.h"
#include "tests/home_figures/home_books_cloud.h"

#include <gtest/gtest.h>

#include <set>

namespace income_books_test {

using namespace home_books_cloud;

sb::Paise paise(const Json& v) { return moneyPaise(v); }

// The home books with interest received on a few receipts of each year, so the Indirect Incomes head has lines
// beside the Direct Incomes one.
// The financial year of a yyyyMMdd day, as its first calendar year.
int financialYear(const std::string& d) { return std::stoi(d.substr(0, 4)) - (d.substr(4, 2) < "04" ? 1 : 0); }

const sb::Books& incomeBooks() {
  static const sb::Books b = [] {
    sb::Books out = books();
    std::map<int, int> perYear;
    for (sb::Voucher& v : out.vouchers) {
      // The same exclusions as in expectedOf: interest put on a cancelled, deleted or optional
      // voucher would never reach the expected figures.
      if (v.kind != sb::VoucherKind::Receipt || v.isCancelled || v.isDeleted || v.isOptional) continue;
      // Counts the receipts already changed in this April-to-March year; a new year starts at 0. A
      // receipt of 20250331 counts under 2024 and one of 20250401 under 2025.
      int& n = perYear[financialYear(v.date)];
      if (n >= 3) continue;
      for (sb::LedgerLine& l : v.ledgerLines)
        if (l.amount < 0 && !l.isPartyLedger) {
          // Debits are negative and credits positive, in paise. A bank line of -100'000 becomes
          // -150'000 and the interest line adds +50'000, so the voucher still balances.
          l.amount -= 50'000;  // the bank received ₹500 more: interest
          sb::LedgerLine interest;
          interest.ledgerName = "Interest Received";
          interest.amount = 50'000;
          // Appending may reallocate the vector being looped over and leave `l` and the loop's
          // iterators dangling. The loop must therefore be left right after this, without touching
          // `l` again.
          v.ledgerLines.push_back(interest);
          ++n;
          break;
        }
    }
    return out;
  }();
  return b;
}

// Works out the figures straight from the voucher lines, without the cloud's help, so it can serve
// as the independent side of the comparison. Both dates are included, and comparing them as text
// is enough because yyyyMMdd sorts in date order.
Expected expectedOf(const std::string& from, const std::string& to) {
  static const std::map<std::string, std::string> roots = rootsOf(incomeBooks());
  Expected e;
  for (const sb::Voucher& v : incomeBooks().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (const auto it = roots.find(l.ledgerName); it != roots.end()) {
        // Every line is added to its root group and to its own ledger, so the ledgers under a root
        // add up to that root. Lines whose ledger has no known root count in neither.
        e.root[it->second] += l.amount;
        e.ledger[l.ledgerName] += l.amount;
      }
  }
  return e;
}

class IncomeBooks : public HomeBooksCloud {
 protected:
  IncomeBooks() { cloud_standin::wireRoutes(standin, routes, {"drilldown", "money_questions"}); }

  IncomeQuestionScope scopeOf(const char* question, const std::string& from, const std::string& to) const {
    IncomeQuestionScope s;
    s.questionId = QString::fromLatin1(question);
    s.companyGuid = company;
    s.fromDate = qs(from);
    s.toDate = qs(to);
    return s;
  }
  // The scope is taken by value, so the caller's stays undrilled and can be drilled again
  // elsewhere.
  static IncomeQuestionScope drilled(IncomeQuestionScope s, const Json& drill) {
    s.drill = std::make_shared<const Json>(drill);
    return s;
  }
  // Every row of a read, page by page.
  std::vector<Json> allRows(const IncomeQuestionApi& api, const IncomeQuestionScope& s) {
    std::vector<Json> out;
    qint64 offset = 0;
    // The cap ends the test if replies never stop claiming more rows.
    for (int page = 0; page < 100; ++page) {
      // Seven rows a page is small enough for longer lists to span several pages. The offset comes
      // from the previous reply and is not computed here.
      const Json r = run(api.load(s, false, 7, offset));
      EXPECT_EQ(r["state"], "available");
      for (const Json& row : r["rows"]) out.push_back(row);
      if (!r["has_more"].get<bool>()) break;
      offset = r["next_offset"].get<qint64>();
    }
    return out;
  }

  CallRoutePtr route = clientRoute(*client);
  std::shared_ptr<cloud_standin::IncomeQuestionSwitches> incomeSwitches = routes.incomeQuestions;
};

TEST_F(IncomeBooks, IncomeMatchesBooks) {
  syncBooks(incomeBooks());
  // A year ends one day before the same date a year later: a start of 20240401 gives an end of
  // 20250331.
  const std::string fy1 = books().company.startingFrom, fy1End = ymd(day(fy1).addYears(1).addDays(-1));
  const std::string fy2 = ymd(day(fy1).addYears(1)), fy2End = ymd(day(fy2).addYears(1).addDays(-1));
  const Expected e = expectedOf(fy2, fy2End), before = expectedOf(fy1, fy1End);
  const sb::Paise income = e.net("Direct Incomes") + e.net("Indirect Incomes");
  // Without lines under both heads the comparisons below could pass on zeros, so the test stops
  // here if either is empty.
  ASSERT_NE(e.net("Direct Incomes"), 0);
  ASSERT_NE(e.net("Indirect Incomes"), 0);
  const IncomeQuestionApi api(route);

  // The headline and its heads.
  const IncomeQuestionScope top = scopeOf("income.where_from", fy2, fy2End);
  const Json answer = run(api.load(top));
  ASSERT_EQ(answer["state"], "available") << answer.dump().substr(0, 300);
  EXPECT_EQ(paise(answer["hero"]["amount"]), income);
  // The headline is a net figure: credits less debits must give the same amount as the books.
  EXPECT_EQ(paise(answer["hero"]["income_credit"]) - paise(answer["hero"]["income_debit"]), income);
  const std::vector<Json> heads = allRows(api, top);
  ASSERT_EQ(heads.size(), 2u);
  sb::Paise headSum = 0;
  for (const Json& h : heads) headSum += paise(h["amount"]);
  EXPECT_EQ(headSum, income);
  EXPECT_EQ(answer["scope_choices"].size(), 2u);

  // Heads -> ledger -> vouchers ends on exactly that ledger's vouchers of the year.
  const Json* direct = nullptr;
  // The head is found by its label, so the order of the heads does not matter.
  for (const Json& h : heads)
    if (h["label"] == "Direct Incomes") direct = &h;
  ASSERT_TRUE(direct);
  EXPECT_EQ(paise((*direct)["amount"]), e.net("Direct Incomes"));
  const std::vector<Json> ledgers = allRows(api, drilled(top, (*direct)["drill"]));
  ASSERT_FALSE(ledgers.empty());
  sb::Paise ledgerSum = 0;
  for (const Json& l : ledgers) {
    ledgerSum += paise(l["amount"]);
    // `at` throws for a ledger the books have no lines for in this year, so an invented ledger
    // fails the test.
    EXPECT_EQ(paise(l["amount"]), e.ledger.at(l["label"].get<std::string>())) << l["label"];
    EXPECT_EQ(l["root_group"], "Direct Incomes");
  }
  EXPECT_EQ(ledgerSum, e.net("Direct Incomes"));
  const Json& ledger = ledgers.front();
  const std::string name = ledger["label"];
  std::map<std::string, std::pair<std::string, sb::Paise>> booked;  // voucher -> day, net on the ledger
  std::map<std::string, const sb::Voucher*> byGuid;
  for (const sb::Voucher& v : incomeBooks().vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy2 || v.date > fy2End) continue;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (l.ledgerName == name) {
        booked[v.guid].first = v.date;
        // A voucher may touch the ledger on several lines. They are netted into one entry that
        // starts from zero, because the answer is expected to give one row per voucher.
        booked[v.guid].second += l.amount;
        byGuid[v.guid] = &v;
      }
  }
  const IncomeQuestionScope vouchers = drilled(top, ledger["drill"]);
  const std::vector<Json> rows = allRows(api, vouchers);
  ASSERT_EQ(rows.size(), booked.size());
  for (const Json& r : rows) {
    const auto it = booked.find(r["voucher_guid"].get<std::string>());
    ASSERT_NE(it, booked.end()) << r.dump();
    EXPECT_EQ(r["booking_date"], it->second.first);
    EXPECT_EQ(paise(r["amount"]), it->second.second);
    // The voucher's own number and type, on every page.
    EXPECT_EQ(r["voucher_number"], byGuid.at(it->first)->voucherNumber);
    EXPECT_EQ(r["voucher_type"], byGuid.at(it->first)->voucherType);
  }

  // The complete export holds row_count rows adding to the headline.
  const Json whole = run(api.load(vouchers, true));
  // The export arrives in a single reply, so its length is held against the full row_count and not
  // against a page size.
  ASSERT_EQ(whole["export"]["rows"].size(), whole["row_count"].get<size_t>());
  sb::Paise exported = 0;
  for (const Json& r : whole["export"]["rows"]) exported += paise(r["amount"]);
  EXPECT_EQ(exported, paise(whole["hero"]["amount"]));
  EXPECT_EQ(paise(whole["hero"]["amount"]), e.ledger.at(name));

  // A voucher row opens its voucher with the books' lines.
  const sb::Voucher* first = nullptr;
  for (const sb::Voucher& v : incomeBooks().vouchers)
    if (v.guid == rows.front()["voucher_guid"]) first = &v;
  ASSERT_TRUE(first);
  const std::optional<VoucherDetail> detail =
      run(api.loadVoucher({company, QString(), qs(first->guid)}));
  ASSERT_TRUE(detail);
  // Multisets ignore the order of the lines but still notice a ledger that appears twice in one
  // voucher and only once in the other.
  std::multiset<std::string> shown, inBooks;
  for (const VoucherLedgerLine& l : detail->ledgerLines) shown.insert(l.ledgerName.toStdString());
  for (const sb::LedgerLine& l : first->ledgerLines) inBooks.insert(l.ledgerName);
  EXPECT_EQ(shown, inBooks);

  // A drill naming another company's ledger, or a ledger outside the scope, is refused.
  for (const std::string& guid : {std::string("c0ffee00-0000-4000-8000-000000000000-00000001"), incomeBooks().ledgers.front().guid}) {
    // Reset for each guid, so a refusal of the first cannot hide an acceptance of the second.
    bool refused = false;
    try {
      run(api.load(drilled(top, Json{{"level", "vouchers"}, {"period", "main"}, {"ledger", guid}})));
    } catch (const VelmoraError&) {
      refused = true;
    }
    EXPECT_TRUE(refused) << guid;
  }

  // The sales-and-income hero adds the net sales; its supporting totals split it.
  const SalesIncomeQuestionApi salesApi(route);
  const Json both = run(salesApi.load(scopeOf("sales_income.where_from", fy2, fy2End)));
  ASSERT_EQ(both["state"], "available");
  EXPECT_EQ(paise(both["hero"]["amount"]), income + e.net("Sales Accounts"));
  ASSERT_EQ(both["secondary_totals"].size(), 2u);
  EXPECT_EQ(paise(both["secondary_totals"][0]["amount"]), e.net("Sales Accounts"));
  EXPECT_EQ(paise(both["secondary_totals"][1]["amount"]), income);
  // The drill of the second supporting total narrows the combined answer to its income part, so
  // the headline must drop from sales plus income to income alone.
  const Json other = run(salesApi.load(drilled(scopeOf("sales_income.where_from", fy2, fy2End), both["secondary_totals"][1]["drill"])));
  EXPECT_EQ(paise(other["hero"]["amount"]), income);

  // Against the first year: each year's amount, and without compare dates the state asks for them.
  IncomeQuestionScope cmp = scopeOf("income.comparison", fy2, fy2End);
  const Json needs = run(api.load(cmp));
  // Missing compare dates are a normal state, not an error: the load succeeds, and its message
  // names the earlier year the books could be compared with.
  EXPECT_EQ(needs["state"], "needs_comparison");
  EXPECT_NE(needs["state_message"].get<std::string>().find(fy1.substr(0, 4)), std::string::npos) << needs["state_message"];
  cmp.compareFromDate = qs(fy1);
  cmp.compareToDate = qs(fy1End);
  const Json compared = run(api.load(cmp));
  ASSERT_EQ(compared["state"], "available");
  EXPECT_EQ(paise(compared["hero"]["main_amount"]), income);
  EXPECT_EQ(paise(compared["hero"]["compare_amount"]), before.net("Direct Incomes") + before.net("Indirect Incomes"));
  for (const Json& r : compared["rows"]) {
    const std::string head = r["label"];
    EXPECT_EQ(paise(r["main_amount"]), e.net(head.c_str())) << head;
    EXPECT_EQ(paise(r["compare_amount"]), before.net(head.c_str())) << head;
    // The scope still has the second year as its main period. The row's compare_drill alone must
    // move the answer to the first year.
    const Json earlier = run(api.load(drilled(cmp, r["compare_drill"])));
    EXPECT_EQ(paise(earlier["hero"]["amount"]), before.net(head.c_str())) << head;
  }
}

TEST_F(IncomeBooks, TheScreensChecksRefuseEachBadReply) {
  syncBooks(incomeBooks());
  const std::string from = books().company.startingFrom, to = ymd(day(from).addYears(1).addDays(-1));
  const IncomeQuestionApi api(route);
  const IncomeQuestionScope top = scopeOf("income.where_from", from, to);
  const Json heads = run(api.load(top));
  ASSERT_EQ(heads["state"], "available");
  // The drill switch needs a request that carries a drill, so one is taken from the first head of
  // a good reply.
  const IncomeQuestionScope ledgers = drilled(top, heads["rows"][0]["drill"]);
  // Gives the user message of a refusal, or an empty string when the reply was accepted. The
  // sentences are compared exactly, so a refusal for the wrong reason fails too.
  const auto refused = [&](auto task) {
    try {
      run(std::move(task));
    } catch (const VelmoraError& e) {
      return e.userMessage();
    }
    return QString();
  };
  incomeSwitches->otherEcho = true;
  EXPECT_EQ(refused(api.load(top)), QStringLiteral("Income answer changed its scope."));
  incomeSwitches->otherEcho = false;
  incomeSwitches->extraDrillKey = true;
  EXPECT_EQ(refused(api.load(ledgers)), QStringLiteral("Income answer changed its drill."));
  incomeSwitches->extraDrillKey = false;
  incomeSwitches->shortExport = true;
  EXPECT_EQ(refused(api.load(top, true)), QStringLiteral("The complete income export is missing."));
  incomeSwitches->shortExport = false;
  // A later page whose row count moved is one the screen must not append: the reply itself still passes.
  incomeSwitches->movedRowCount = true;
  // Asks for one row from offset 1, in other words the second page. The count is one higher than
  // in the first reply, which only a comparison of the two pages can reveal.
  const Json later = run(api.load(top, false, 1, 1));
  EXPECT_EQ(later["row_count"].get<qint64>(), heads["row_count"].get<qint64>() + 1);
}

}  // namespace income_books_test
