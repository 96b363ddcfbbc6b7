// End to end over the medium books synced through the stand-ins: a receipt from a customer with open bills
// shows exactly the books' open bills, oldest first; the automatic plan clears the oldest and leaves what is
// over on account; two bills picked with one amount typed, continued and queued, carry what the page showed.
#include "tests/voucher_prompt_screen/prompt_books_fixture.h"

#include "models/account_model.h"
#include "screens/mobile/voucher_prompt/prompt_bill_settlement.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"
#include "standins/cloud/ingest/voucher_prompt_bills.h"

namespace prompt_books_test {

namespace {

struct ExpectedBill {
  std::string name, date;
  sb::Paise paise = 0, pending = 0;
  bool debit = false;
};

// A ledger's open bills on the day as its vouchers tell them: the opening bills and New Refs, less what an
// Agst Ref naming each took; a customer's (debit) bills only, oldest first.
std::vector<ExpectedBill> openDebitBills(const sb::Books& books, const sb::Ledger& ledger, const std::string& day) {
  std::vector<ExpectedBill> all;
  const auto find = [&](const std::string& name) -> ExpectedBill* {
    for (ExpectedBill& b : all)
      if (b.name == name) return &b;
    return nullptr;
  };
  for (const sb::OpeningBill& o : ledger.openingBills) {
    if (o.openingBalance == 0 || o.billDate > day) continue;
    all.push_back({o.name, o.billDate, std::llabs(o.openingBalance), std::llabs(o.openingBalance), o.openingBalance < 0});
  }
  for (const sb::Voucher& v : books.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date > day) continue;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.ledgerName != ledger.name) continue;
      for (const sb::BillRef& r : l.bills) {
        if (r.amount == 0 || r.name.empty()) continue;
        if (r.billType == "New Ref") {
          if (ExpectedBill* known = find(r.name)) {
            if (known->debit == (r.amount < 0)) {
              known->paise += std::llabs(r.amount);
              known->pending += std::llabs(r.amount);
            }
          } else {
            all.push_back({r.name, v.date, std::llabs(r.amount), std::llabs(r.amount), r.amount < 0});
          }
        } else if (r.billType == "Agst Ref") {
          if (ExpectedBill* known = find(r.name); known && known->debit == (r.amount > 0))
            known->pending -= std::min<sb::Paise>(std::llabs(r.amount), known->pending);
        }
      }
    }
  }
  std::vector<ExpectedBill> open;
  for (const ExpectedBill& b : all)
    if (b.debit && b.pending > 0) open.push_back(b);
  std::stable_sort(open.begin(), open.end(), [](const ExpectedBill& a, const ExpectedBill& b) { return a.date < b.date; });
  return open;
}

QString plain(sb::Paise p) { return qs(sb::rupees(p)); }
QString isoOf(const std::string& ymd) { return QDate::fromString(qs(ymd), QStringLiteral("yyyyMMdd")).toString(Qt::ISODate); }

}  // namespace

TEST_F(PromptBooks, SettlementMatchesBooks) {
  const auto failure = fullSync();
  ASSERT_FALSE(failure) << failure->toStdString();
  const QString company = qs(books.company.guid);
  const QString userText = QStringLiteral(
      R"({"user_id":42,"email":"owner@example.com","full_name":"Owner","is_verified":true,"created_at":"2025-01-01T00:00:00Z"})");
  MobileVoucherWizardServices services = MobileVoucherWizardServices::defaults();
  services.selectedCompanyGuid = [company]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(company); };
  services.storedUser = [userText]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(userText); };
  services.membership = []() -> QCoro::Task<std::optional<AccountMembership>> {
    co_return AccountMembership(QStringLiteral("ws-1"), QStringLiteral("Workspace"), QString(), QStringLiteral("owner"));
  };
  ScriptedDialogs dialogs;
  MobileAddVoucherWizardScreenState wizard;
  wizard.setServices(services);
  wizard.setDialogs(&dialogs);
  wizard.setShown(true);
  wizard.start();
  ASSERT_TRUE(waitLong([&] { return !wizard.loading(); }, 30000));
  ASSERT_TRUE(wizard.ready()) << wizard.errorText().toStdString();

  // A bill-wise customer, plainly named, with at least two open bills today; and a bank account.
  const std::string today = "20250315";
  const auto plainName = [](const QString& n) {
    return !n.contains(QLatin1Char('(')) && std::all_of(n.begin(), n.end(), [](QChar c) { return c.unicode() < 127; });
  };
  const voucher_draft::LedgerRow* customer = nullptr;
  std::vector<ExpectedBill> open;
  for (const sb::Ledger& l : books.ledgers) {
    if (customer) break;
    if (!l.isBillwiseOn) continue;
    std::vector<ExpectedBill> bills = openDebitBills(books, l, today);
    if (bills.size() < 2 || bills.size() > 8 || bills[1].pending < 100) continue;
    for (const auto& row : wizard.draft().ledgers)
      if (row.name == qs(l.name) && row.rootGroup == QLatin1String("Sundry Debtors") && plainName(row.name)) {
        customer = &row;
        open = std::move(bills);
        break;
      }
  }
  ASSERT_NE(customer, nullptr);
  // A bank whose name holds no figure the line could take for the amount, when the books have one.
  const voucher_draft::LedgerRow* bank = nullptr;
  for (const auto& row : wizard.draft().ledgers)
    if (row.rootGroup == QLatin1String("Bank Accounts") && plainName(row.name) &&
        (!bank || (std::any_of(bank->name.begin(), bank->name.end(), [](QChar c) { return c.isDigit(); }) &&
                   std::none_of(row.name.begin(), row.name.end(), [](QChar c) { return c.isDigit(); }))))
      bank = &row;
  ASSERT_NE(bank, nullptr);

  VoucherPromptOpeningPtr opening = wizard.promptOpening();
  ASSERT_TRUE(opening && opening->onPost);
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.setShown(true);
  prompt.start();
  const auto settled = [&] {
    clock.advance(std::chrono::milliseconds(200));
    return waitLong([&] { return !prompt.busy() && !prompt.billChecking(); }, 20000);
  };
  // Read the line, answering every question but the bills' (the party is the customer).
  sb::Paise total = 0;
  for (const ExpectedBill& b : open) total += b.pending;
  const sb::Paise over = 25000;
  const QString amount = plain(total + over);
  prompt.setWords(QStringLiteral("received %1 from %2 into %3").arg(amount, customer->name, bank->name));
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  for (int step = 0; step < 6 && prompt.understanding()->question() && prompt.understanding()->question()->id != QLatin1String("bill"); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_TRUE(q.id == QLatin1String("amount") || !q.options.empty()) << q.id.toStdString();
    prompt.answer(q.id, q.id.endsWith(QLatin1String("party")) ? customer->ledgerGuid
                        : q.id == QLatin1String("cashBank")    ? bank->ledgerGuid
                        : q.id == QLatin1String("amount")      ? amount
                                                               : q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  ASSERT_TRUE(prompt.understanding()->question()) << prompt.understanding()->data().dump().substr(0, 900);
  ASSERT_EQ(prompt.understanding()->question()->id, QStringLiteral("bill"));
  PromptBillSettlement* page = prompt.settlement();
  ASSERT_TRUE(page->shown());
  EXPECT_EQ(page->party(), customer->name);

  // Exactly the customer's open bills in the books, oldest first, with their dates and what is open.
  ASSERT_EQ(page->rows().size(), open.size());
  for (size_t i = 0; i < open.size(); ++i) {
    const PromptSettlementBill& row = page->rows()[i];
    EXPECT_EQ(row.name, qs(open[i].name));
    EXPECT_EQ(row.date, TallyVoucherView::tallyDate(isoOf(open[i].date)));
    EXPECT_EQ(row.open, QStringLiteral("Open ") + OnbFmt::moneyText(plain(open[i].pending)));
    // The automatic plan clears every bill; the rest stays on account.
    EXPECT_TRUE(row.selected) << row.name.toStdString();
    EXPECT_EQ(row.adjust, PromptBillSettlement::input(plain(open[i].pending)));
  }
  EXPECT_EQ(page->onAccount(), OnbFmt::moneyText(plain(over)));
  EXPECT_EQ(prompt.barToBills(), OnbFmt::moneyText(plain(total)));

  // The amount of the oldest bill alone: the plan takes it and nothing else.
  page->setAmountText(PromptBillSettlement::input(plain(open[0].pending)));
  ASSERT_TRUE(settled());
  ASSERT_FALSE(prompt.billError()) << prompt.billError()->toStdString();
  EXPECT_TRUE(page->rows()[0].selected);
  EXPECT_FALSE(page->rows()[1].selected);
  EXPECT_EQ(page->onAccount(), OnbFmt::moneyText(QStringLiteral("0.00")));

  // The next bill picked too, with an amount typed for it: the oldest gives way to it.
  const sb::Paise typed = std::min<sb::Paise>(open[1].pending, 10000);
  page->toggle(qs(open[1].name));
  ASSERT_TRUE(settled());
  page->setBillText(qs(open[1].name), PromptBillSettlement::input(plain(typed)));
  ASSERT_TRUE(settled());
  ASSERT_FALSE(prompt.billError());
  const std::optional<Json> plan = VoucherPromptScreenState::billPlan(*prompt.understanding());
  ASSERT_TRUE(plan);
  EXPECT_EQ((*plan)["mode"], "manual");
  EXPECT_EQ((*plan)["valid"], true) << plan->dump();
  const QString shownFirst = page->rows()[0].adjust, shownSecond = page->rows()[1].adjust;
  EXPECT_EQ(shownFirst, PromptBillSettlement::input(plain(open[0].pending - typed)));
  EXPECT_EQ(shownSecond, PromptBillSettlement::input(plain(typed)));
  for (size_t i = 2; i < page->rows().size(); ++i) EXPECT_FALSE(page->rows()[i].selected);

  // Continue, then queued: the payload's bills are the page's and add up to the amount.
  prompt.tapBar(QStringLiteral("voucher.continue"));
  ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  for (int step = 0; step < 4 && prompt.understanding()->question(); ++step) {
    const VoucherQuestion q = *prompt.understanding()->question();
    ASSERT_NE(q.id, QStringLiteral("bill")) << prompt.understanding()->data().dump().substr(0, 900);
    ASSERT_FALSE(q.options.empty());
    prompt.answer(q.id, q.options.front().value);
    ASSERT_TRUE(waitLong([&] { return !prompt.busy(); }, 20000));
  }
  ASSERT_TRUE(prompt.understanding()->postable()) << prompt.understanding()->data().dump().substr(0, 900);
  prompt.post();
  ASSERT_TRUE(waitLong([&] { return prompt.sheets()->postOpen(); }, 5000));
  clock.advance(std::chrono::milliseconds(200));
  QCoreApplication::processEvents();
  prompt.sheets()->postAction(QStringLiteral("post"));
  ASSERT_TRUE(waitLong([&] { return prompt.stage() == VoucherPromptScreenState::Stage::After; }, 20000))
      << prompt.toastText().toStdString();
  const QString remoteId = json::textOf(prompt.posted()->data(), "remoteIdUsed");
  const auto stored = PgCluster::shared().query(
      QStringLiteral("SELECT payload_json FROM voucher_queue WHERE remote_id = '%1'").arg(remoteId));
  ASSERT_EQ(stored.rows.size(), 1u);
  const Json payload = Json::parse(stored.rows.front().front().value_or(QString()).toStdString());
  const Json* party = nullptr;
  for (const Json& e : payload["entries"])
    if (e.value("ledger_guid", std::string()) == customer->ledgerGuid.toStdString()) party = &e;
  ASSERT_NE(party, nullptr) << payload.dump();
  const Json& allocations = (*party)["bill_allocations"];
  ASSERT_EQ(allocations.size(), 2u) << allocations.dump();
  sb::Paise sum = 0;
  const QString shown[] = {shownFirst, shownSecond};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(allocations[i]["bill_type"], "Agst Ref");
    EXPECT_EQ(allocations[i]["name"], open[i].name);
    const sb::Paise p = std::llround(allocations[i]["amount"].get<double>() * 100);
    EXPECT_EQ(PromptBillSettlement::input(plain(p)), shown[i]);
    sum += p;
  }
  EXPECT_EQ(sum, open[0].pending);
  EXPECT_EQ(std::llround((*party)["amount"].get<double>() * 100), open[0].pending);
}

}  // namespace prompt_books_test

namespace settlement_plan_cases {

using cloud_standin::OpenBill;

std::vector<OpenBill> bills() {
  return {{"B1", "20250101", "20250131", 300000, 300000}, {"B2", "20250110", "", 200000, 150000}, {"B3", "20250201", "", 100000, 100000}};
}

std::vector<std::string> takes(const Json& plan) {
  std::vector<std::string> out;
  for (const Json& r : plan["rows"]) out.push_back(r["amount"].get<std::string>());
  return out;
}

// The plan the stand-in makes: the oldest first, or the user's picks with typed amounts; its checks worded.
TEST(SettlementPlanCases, AutoAndManualPlans) {
  struct Case {
    const char* what;
    std::int64_t amount;
    Json draft;
    std::vector<std::string> takes;
    const char* allocated;
    const char* onAccount;
    std::vector<std::string> errors;
  };
  const auto manual = [](Json selected, Json amounts = Json::object()) {
    return Json{{"mode", "manual"}, {"selected", selected}, {"amounts", amounts}};
  };
  const std::vector<Case> cases = {
      {"auto, part of the oldest", 100000, Json::object(), {"1000.00", "0.00", "0.00"}, "1000.00", "0.00", {}},
      {"auto, over every bill", 600000, Json{{"mode", "auto"}}, {"3000.00", "1500.00", "1000.00"}, "5500.00", "500.00", {}},
      {"manual, picked order fills", 200000, manual({"B3", "B1"}), {"1000.00", "0.00", "1000.00"}, "2000.00", "0.00", {}},
      {"manual, typed first", 200000, manual({"B1", "B2"}, {{"B2", "1,200"}}), {"800.00", "1200.00", "0.00"}, "2000.00", "0.00", {}},
      {"manual, typed over pending", 500000, manual({"B2"}, {{"B2", "1600"}}), {"0.00", "1600.00", "0.00"}, "1600.00", "3400.00",
       {"Bill B2: \u20B91,600.00 is more than the \u20B91,500.00 still open on it."}},
      {"manual, more than the amount", 100000, manual({"B1", "B3"}, {{"B1", "900"}, {"B3", "500"}}), {"900.00", "0.00", "500.00"},
       "1400.00", "0.00", {"The bills take \u20B91,400.00, more than the \u20B91,000.00 received."}},
      {"manual, a bad figure", 100000, manual({"B1"}, {{"B1", "12.345"}}), {"0.00", "0.00", "0.00"}, "0.00", "1000.00",
       {"Enter the amount for bill B1 in rupees and paise."}},
      {"manual, an unknown bill", 100000, manual({"B9", "B1"}), {"1000.00", "0.00", "0.00"}, "1000.00", "0.00",
       {"Bill B9 is not open for this party."}},
  };
  for (const Case& c : cases) {
    const Json plan = cloud_standin::settlementPlan(bills(), c.amount, c.draft, true);
    EXPECT_EQ(takes(plan), c.takes) << c.what;
    EXPECT_EQ(plan["allocated"], c.allocated) << c.what;
    EXPECT_EQ(plan["onAccount"], c.onAccount) << c.what;
    EXPECT_EQ(plan["errors"].get<std::vector<std::string>>(), c.errors) << c.what;
    EXPECT_EQ(plan["valid"], c.errors.empty()) << c.what;
  }
  // Each row as the page reads it: the bill's dates, open balance, what stays open and whether it is in.
  const Json plan = cloud_standin::settlementPlan(bills(), 100000, Json::object(), true);
  EXPECT_EQ(plan["rows"][0]["date"], "2025-01-01");
  EXPECT_EQ(plan["rows"][0]["dueDate"], "2025-01-31");
  EXPECT_FALSE(plan["rows"][1].contains("dueDate"));
  EXPECT_EQ(plan["rows"][1]["balance"], "1500.00");
  EXPECT_EQ(plan["rows"][0]["stillDue"], "2000.00");
  EXPECT_EQ(plan["rows"][0]["selected"], true);
  EXPECT_EQ(plan["rows"][1]["selected"], false);
  EXPECT_EQ(plan["mode"], "auto");
}

}  // namespace settlement_plan_cases
