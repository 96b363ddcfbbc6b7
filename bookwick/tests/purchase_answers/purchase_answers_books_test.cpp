// The purchase answers over the cloud stand-in with the medium books synced into it, against the books' own
// figures: an item's purchase-rate page opened from the Question Bank once the item is picked, each month's
// rate its purchase value over its quantity, a month's page listing exactly its bills, one bill opening the
// books' voucher; and the stand-in's rate misbehaviours refused by the page.
#include "final/purchase/purchase_question_api.h"
#include "final/purchase/screen/purchase_question_screen.h"
#include "final/purchase/screen/purchase_rate_trend_screen.h"
#include "services/api/cloud_route.h"
#include "final/purchase/screen/purchase_screens.h"
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "services/drilldown_data/voucher_detail_models.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/question_bank/recorded_question_pages.h"
#include "tests/support/item_depth_first.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>

#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace purchase_answers_books_test {

using namespace home_books_cloud;
using namespace Qt::StringLiterals;

// Figures for one item in one month, built up by itemMonths. A month in which the item was not
// bought has no entry at all, so tests look a month up with find and treat a miss as "no
// purchases".
struct MonthFigures {
  // In paise and positive for a purchase, because the books' signed amounts are subtracted when it
  // is summed.
  sb::Paise value = 0;
  // In whole units, after the books' thousandths have been divided out.
  double quantity = 0;
  // Voucher guids. A set, so a bill carrying the item on two lines counts once in the bill count
  // while both lines still add to value and quantity.
  std::set<std::string> bills;
};

class PurchaseAnswersBooks : public HomeBooksCloud {
 protected:
  PurchaseAnswersBooks() { cloud_standin::wireRoutes(standin, routes, {"drilldown"}); }

  // Opens a question through openBuiltQuestion with a page recorder in place of real navigation,
  // and returns the id and inputs of the last page pushed. If nothing was pushed it returns an
  // empty pair, which the caller notices when it compares the id.
  std::pair<QString, QVariantMap> openFromBank(const char* destination, const std::string& from, const std::string& to,
                                               const FinalHomeSearchRow& item) {
    FinalQuestionListing::Details d;
    d.destination = QString::fromLatin1(destination);
    // The arguments hold a pointer to this local object, so the task has to finish inside run
    // before the function returns.
    QObject caller;
    BuiltQuestionArgs args{&caller, std::make_shared<FinalQuestionApi>(), company, QStringLiteral("Sample"), qs(from), qs(to),
                           FinalQuestionListing(u"purchase.items.rate_trend"_s, u"How did this item's purchase rate move?"_s,
                                                u"item"_s, QString(), d)};
    // Setting the entity up front stands for a choice already made, so the question goes on to its
    // page with this item.
    args.preselectedEntity = item;
    const auto pages = std::make_shared<RecordedQuestionPages>();
    run(openBuiltQuestion(std::move(args), pages));
    return pages->pushed.empty() ? std::pair<QString, QVariantMap>() : pages->pushed.back();
  }
  // Reads each voucher through its loader and records the pages pushed; no export sheet shows.
  class Recorded : public PurchaseQuestionServices {
   public:
    // Keeps a plain pointer to the fixture and writes into its vectors. It does not own the
    // fixture, which must outlive any screen state holding these services.
    explicit Recorded(PurchaseAnswersBooks* t) : t_(t) {}
    // Runs the real loader the page supplied and stores its outcome instead of showing a voucher.
    // An empty optional is stored too, so tests check both that an entry arrived and that it has a
    // value.
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions o) override {
      auto job = o.load->load(r);
      t_->opened.push_back(co_await std::move(job));
    }
    // Completes at once with an invalid QVariant and opens nothing. A test that wants the next
    // page builds its state by hand and opens it with the recorded inputs.
    QCoro::Task<QVariant> push(QString id, QVariantMap p) override {
      t_->pages.emplace_back(id, p);
      co_return QVariant();
    }
    QCoro::Task<void> showExport(DialogHost*, QString, QString) override { co_return; }

   private:
    PurchaseAnswersBooks* t_;
  };
  // Makes a new object per call, but each writes to the same fixture vectors, so opens from
  // several screen states in one test land in one list.
  PurchaseQuestionServicesPtr services() { return std::make_shared<Recorded>(this); }
  // Waits up to 30 seconds and returns false on timeout. Idle counts as unsettled because loading
  // may not have begun when the wait starts. A failed page counts as settled, so callers must
  // check the status afterwards.
  static bool settle(const ScreenState& s) {
    return QTest::qWaitFor([&] { return s.status() != ScreenState::Status::Loading && s.status() != ScreenState::Status::Idle; }, 30000);
  }

  // Each stock item's purchase-bill lines by month: value before GST, quantity and the bills.
  std::map<std::string, std::map<std::string, MonthFigures>> itemMonths(const std::string& from, const std::string& to) {
    std::set<std::string> purchaseLedgers;
    for (const auto& [name, root] : rootsOf(books()))
      if (root == "Purchase Accounts") purchaseLedgers.insert(name);
    std::map<std::string, std::map<std::string, MonthFigures>> out;
    for (const sb::Voucher& v : books().vouchers) {
      // Dates are yyyymmdd strings, so plain string comparison follows calendar order and both
      // ends of the period are included.
      if (v.isCancelled || v.isDeleted || v.isOptional || v.date < from || v.date > to || v.kind != sb::VoucherKind::Purchase) continue;
      bool onPurchase = false;
      // One line on a ledger under Purchase Accounts is enough for the whole bill to count; its
      // stock lines are then taken whatever its other ledger lines are.
      for (const sb::LedgerLine& l : v.ledgerLines) onPurchase = onPurchase || purchaseLedgers.count(l.ledgerName);
      if (!onPurchase) continue;
      for (const sb::StockLine& s : v.stockLines) {
        // The first six characters are the month key: "20240417" falls in "202404", the form the
        // reply's series uses in its month field.
        MonthFigures& m = out[s.itemName][v.date.substr(0, 6)];
        // Purchase amounts are stored negative, so subtracting turns them positive: a line of
        // -125000 adds 125000 paise, which is 1,250.00 rupees.
        m.value -= s.amount;
        // Quantities are stored in thousandths of a unit: 2500 becomes 2.5.
        m.quantity += double(s.actualQty) / 1000.0;
        m.bills.insert(v.guid);
      }
    }
    return out;
  }

  // One entry per finished voucher load, in order. It is not emptied between steps, so a test that
  // counts entries clears it first unless nothing has been opened yet.
  std::vector<std::optional<VoucherDetail>> opened;
  // The id and inputs of each page pushed through the recording services. The inputs are the real
  // hand-over between screens, so feeding them to the next state tests that hand-over as well.
  std::vector<std::pair<QString, QVariantMap>> pages;
};

TEST_F(PurchaseAnswersBooks, ItemRatePageMatchesBooks) {
  sync();
  registerPurchaseScreens();
  // One year on from the start, less a day, gives the last day of the year: 20240401 leads to
  // 20250331.
  const std::string fy = books().company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  const auto figures = itemMonths(fy, fyEnd);
  // The item bought in the most months.
  const sb::StockItem* item = nullptr;
  // The strict comparison below keeps the first item in book order when several were bought in
  // equally many months, so the pick is repeatable.
  size_t most = 0;
  for (const sb::StockItem& i : books().stockItems)
    if (const auto it = figures.find(i.name); it != figures.end() && it->second.size() > most) {
      most = it->second.size();
      item = &i;
    }
  ASSERT_TRUE(item);
  // With a single month there would be no movement between months for a rate trend to show.
  ASSERT_GE(most, 2u);
  const std::map<std::string, MonthFigures>& months = figures.at(item->name);

  FinalHomeSearchRow row;
  row.companyGuid = company;
  row.kind = u"item"_s;
  row.entityGuid = qs(item->guid);
  row.label = qs(item->name);
  const auto [id, inputs] = openFromBank("built_purchase_rate_trend", fy, fyEnd, row);
  ASSERT_EQ(id, ScreenIds::purchaseRateTrend);
  EXPECT_TRUE(ScreenRegistry::viewFor(id).has_value());
  PurchaseRateTrendScreenState page;
  page.setServices(services());
  // The inputs go in exactly as the Question Bank pushed them, so a key missing or misnamed on
  // either side shows up here.
  page.open(inputs);
  ASSERT_TRUE(settle(page));
  // Needed after settle, which is also satisfied by a failed page.
  ASSERT_EQ(page.status(), ScreenState::Status::Loaded) << page.errorText().toStdString();
  EXPECT_EQ(page.itemName(), qs(item->name));

  // Each month's rate is its purchase value over its quantity; a month without purchases has none.
  const Json& series = page.reply()->at("series");
  // A full financial year gives twelve entries, including the months without purchases.
  ASSERT_EQ(series.size(), 12u);
  // Stays -1 if no month has a bill, which the assertion before openMonth catches before it is
  // used as an index.
  int busiest = -1;
  size_t busiestBills = 0;
  for (size_t i = 0; i < series.size(); ++i) {
    const Json& m = series[i];
    const auto it = months.find(m["month"].get<std::string>());
    // The books have nothing for this month, so the rate has to be null and not zero: there is no
    // quantity to divide by.
    if (it == months.end()) {
      EXPECT_TRUE(m["rate"].is_null()) << m["month"];
      EXPECT_EQ(m["bill_count"], 0);
      continue;
    }
    ASSERT_TRUE(m["rate"].is_string()) << m["month"];
    // The books' side is paise / 100 / units: 125000 paise over 2.5 units is 1250.00 / 2.5 =
    // 500.00. The tolerance of 0.005 rupees is half a paisa, enough for a rate rounded to two
    // decimals.
    EXPECT_NEAR(std::stod(m["rate"].get<std::string>()), double(it->second.value) / 100.0 / it->second.quantity, 0.005) << m["month"];
    EXPECT_EQ(m["bill_count"].get<size_t>(), it->second.bills.size());
    EXPECT_EQ(moneyPaise(m["purchase_value"]), it->second.value);
    // A strict comparison, so the earliest of equally busy months is kept.
    if (it->second.bills.size() > busiestBills) {
      busiestBills = it->second.bills.size();
      busiest = int(i);
    }
  }
  EXPECT_EQ(page.reply()->at("comparison")["state"], "available");

  // The busiest month's page lists exactly its bills, and one opens the books' voucher.
  ASSERT_GE(busiest, 0);
  // Takes the position in the series, not the month key. The push is recorded by the services,
  // hence the wait on pages.
  page.openMonth(busiest);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pages.empty(); }, 2000));
  EXPECT_EQ(pages[0].first, u"purchaseRateMonthBills"_s);
  PurchaseRateMonthBillsState month;
  month.setServices(services());
  month.open(pages[0].second);
  std::set<std::string> shown;
  // Each bill's key is a fixed prefix followed by the voucher guid; cutting the prefix leaves a
  // guid that can be compared with the books.
  for (const QVariant& b : month.page().bills)
    shown.insert(b.toMap().value(u"key"_s).toString().mid(QStringLiteral("purchase-rate-voucher-").size()).toStdString());
  // Comparing whole sets catches a bill that is missing as well as one that belongs to another
  // month or item.
  EXPECT_EQ(shown, months.at(series[size_t(busiest)]["month"].get<std::string>()).bills);
  month.openBill(0);
  // Both conditions are needed: the result is stored inside the voucher call, before that call has
  // returned to the page, so the page may still report that it is opening.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty() && !month.opening(); }, 30000));
  ASSERT_TRUE(opened[0].has_value());
  EXPECT_EQ(month.error(), QString());

  // A month reaching before the period, or a bill dated outside its month, fails the page with its retry.
  for (bool* sw : {&switches->purchase.rateMonthOutside, &switches->purchase.rateBillOutside}) {
    *sw = true;
    // Reads again with one switch on. Each switch goes off before the next goes on, so each kind
    // of wrong reply has to be refused by itself.
    page.retry();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(page.status(), ScreenState::Status::Failed);
    EXPECT_EQ(page.errorText(), u"Purchase rates could not be read."_s);
    // The earlier good answer must not stay on show behind the error.
    EXPECT_FALSE(page.hasAnswer());
    *sw = false;
  }
  // With both switches off again the same page has to recover, so a refused reply leaves no
  // lasting failure.
  page.retry();
  ASSERT_TRUE(settle(page));
  EXPECT_EQ(page.status(), ScreenState::Status::Loaded);
}

using PurchaseAnswersMatchBooks = PurchaseAnswersBooks;

// Each party's net debit to the Purchase ledgers over the period, voucher by voucher in date order.
struct PartyBills {
  // The sum of the values in bills. A voucher that credits the Purchase ledgers has a negative
  // value and lowers it.
  sb::Paise total = 0;
  std::vector<std::pair<std::string, sb::Paise>> bills;  // date, value
  // Runs parallel to bills: guids[i] is the voucher behind bills[i], which is how the biggest bill
  // is found again in the books.
  std::vector<std::string> guids;
};
// Unlike itemMonths it does not filter on voucher kind: any live voucher with a party and a line
// on a Purchase ledger counts, so returns are netted off.
std::map<std::string, PartyBills> partyPurchases(const sb::Books& b, const std::string& from, const std::string& to) {
  std::set<std::string> purchaseLedgers;
  for (const auto& [name, root] : rootsOf(b))
    if (root == "Purchase Accounts") purchaseLedgers.insert(name);
  std::vector<const sb::Voucher*> vs;
  for (const sb::Voucher& v : b.vouchers)
    if (!v.isCancelled && !v.isDeleted && !v.isOptional && v.date >= from && v.date <= to && !v.partyLedgerName.empty()) vs.push_back(&v);
  // The running total that finds the crossing bill depends on this order. The sort is stable, so
  // vouchers of the same day keep their order in the books.
  std::stable_sort(vs.begin(), vs.end(), [](const sb::Voucher* x, const sb::Voucher* y) { return x->date < y->date; });
  std::map<std::string, PartyBills> out;
  for (const sb::Voucher* v : vs) {
    sb::Paise value = 0;
    // Tracks whether a Purchase ledger was touched, apart from the value, because lines that
    // cancel to zero still make it a purchase voucher.
    bool on = false;
    for (const sb::LedgerLine& l : v->ledgerLines)
      if (purchaseLedgers.count(l.ledgerName)) value -= l.amount, on = true;
    if (!on) continue;
    PartyBills& p = out[v->partyLedgerName];
    p.total += value;
    p.bills.emplace_back(v->date, value);
    p.guids.push_back(v->guid);
  }
  return out;
}

TEST_F(PurchaseAnswersMatchBooks, TdsListsExactlyTheSuppliersPastTheThresholdWithTheirCrossingBill) {
  // Written in paise with Indian digit grouping: 500000000 paise is 50,00,000.00 rupees, the
  // "5000000.00" expected in the reply below.
  const sb::Paise threshold = 50'00'000'00;
  // A copy, because the amounts may be scaled up below; the fixture's own books stay as they are.
  sb::Books b = books();
  const std::string fy = b.company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  auto parties = partyPurchases(b, fy, fyEnd);
  bool anyPast = false;
  // Strictly greater: a supplier standing exactly at the threshold has not crossed it.
  for (const auto& [name, p] : parties) anyPast = anyPast || p.total > threshold;
  if (!anyPast) {
    // The medium books have no supplier that large: scale up the largest supplier's biggest bill of the year
    // until its purchases pass the mark, lines and stock together so the voucher still balances.
    std::string top;
    for (const auto& [name, p] : parties)
      if (top.empty() || p.total > parties[top].total) top = name;
    ASSERT_FALSE(top.empty());
    const PartyBills& p = parties[top];
    size_t big = 0;
    for (size_t i = 0; i < p.bills.size(); ++i)
      if (p.bills[i].second > p.bills[big].second) big = i;
    // The bill is a divisor in the next step, and multiplying it raises the total only when it is
    // positive.
    ASSERT_GT(p.bills[big].second, 0);
    // The bill already counts once, so scaling adds (factor - 1) times its value. With a total of
    // 100000000 and a bill of 20000000 paise, the factor is 400000000 / 20000000 + 3 = 23, and the
    // new total is 100000000 + 22 * 20000000 = 540000000, past the mark. The +3 covers both the
    // copy already counted and the rounding down of the division.
    const sb::Paise factor = (threshold - p.total) / p.bills[big].second + 3;
    for (sb::Voucher& v : b.vouchers)
      if (v.guid == p.guids[big]) {
        for (sb::LedgerLine& l : v.ledgerLines) {
          l.amount *= factor;
          for (auto& r : l.bills) r.amount *= factor;
        }
        // Rate and amount grow by the same factor while the quantity stays, so amount still equals
        // quantity times rate on the lines and their batches.
        for (sb::StockLine& s : v.stockLines) {
          s.amount *= factor;
          s.rate *= factor;
          for (auto& bl : s.batches) bl.amount *= factor, bl.rate *= factor;
        }
      }
    // The earlier figures were taken before the scaling, so the expected totals and crossing dates
    // must be worked out afresh.
    parties = partyPurchases(b, fy, fyEnd);
  }
  // Sends the changed copy to the cloud, so it has to come after the scaling and before the first
  // question is asked.
  syncBooks(b);
  std::map<std::string, std::pair<sb::Paise, std::string>> past;  // name -> total, crossing date
  for (const auto& [name, p] : parties) {
    if (p.total <= threshold) continue;
    sb::Paise run = 0;
    // The crossing bill is the first that takes the running total over the mark. Bills of 30, 15
    // and 10 lakh rupees run 30, 45, 55, so the third one's date is kept. The break matters
    // because a later return may bring the total down and another bill take it over again.
    for (const auto& [date, value] : p.bills)
      if ((run += value) > threshold) {
        past[name] = {p.total, date};
        break;
      }
  }
  ASSERT_FALSE(past.empty());

  const Json base{{"question_id", "purchase.tds_threshold"}, {"company_guid", company.toStdString()}, {"from_date", fy},
                  {"to_date", fyEnd}, {"offset", 0}, {"limit", 500}};
  // Each reply passes the page's own reader.
  const auto ask = [&](Json args) {
    Json reply = run(client->rpc(u"getFinalPurchaseQuestion"_s, args));
    // The scope must describe the same question, company and period as the request, and the same
    // drill when there is one, because the reader checks the reply against it.
    PurchaseQuestionScope scope{u"purchase.tds_threshold"_s, company, qs(fy), qs(fyEnd), QString()};
    if (args.contains("drill")) scope.drill = std::make_shared<const Json>(args["drill"]);
    EXPECT_NO_THROW(PurchaseQuestionApi::validate(reply, scope)) << args.dump();
    return reply;
  };
  const Json top = ask(base);
  EXPECT_EQ(top["tds_view"], "suppliers");
  EXPECT_EQ(top["tds"]["threshold"], "5000000.00");
  std::map<std::string, std::pair<sb::Paise, std::string>> listed;
  for (const Json& r : top["rows"]) listed[r["label"].get<std::string>()] = {moneyPaise(r["value"]), r["crossing_date"].get<std::string>()};
  // Map equality covers names, totals and crossing dates at once, and fails on a supplier too many
  // as well as one too few.
  EXPECT_EQ(listed, past);

  // The first supplier's months add up to its purchases; its crossing month's bills hold the crossing bill.
  const Json& first = top["rows"][0];
  const std::string name = first["label"].get<std::string>();
  Json months = base;
  // The drill is sent back just as the row supplied it, so this also tests that a row's own drill
  // leads to the next level.
  months["drill"] = first["drill"];
  const Json m = ask(months);
  EXPECT_EQ(m["tds_view"], "months");
  EXPECT_EQ(m["selected_labels"]["supplier"], name);
  sb::Paise sum = 0;
  // Points into m, which stays alive to the end of the test, so it can still be read after the
  // loop.
  const Json* crossingMonth = nullptr;
  for (const Json& r : m["rows"]) {
    sum += moneyPaise(r["value"]);
    if (r["threshold_crossed"] == true) crossingMonth = &r;
  }
  EXPECT_EQ(sum, past[name].first);
  ASSERT_TRUE(crossingMonth);
  EXPECT_EQ((*crossingMonth)["month"], past[name].second.substr(0, 6));
  Json bills = base;
  bills["drill"] = (*crossingMonth)["drill"];
  const Json bl = ask(bills);
  EXPECT_EQ(bl["tds_view"], "bills");
  int crossings = 0;
  for (const Json& r : bl["rows"]) {
    EXPECT_EQ(r["booking_date"].get<std::string>().substr(0, 6), past[name].second.substr(0, 6));
    if (r["threshold_crossed"] == true) {
      ++crossings;
      EXPECT_EQ(r["booking_date"], past[name].second);
      const sb::Paise cumulative = moneyPaise(r["cumulative_purchase"]);
      EXPECT_GT(cumulative, threshold);
      // Without this bill the supplier was still at or under the mark: a cumulative 55 lakh less a
      // bill of 10 lakh leaves 45, under 50. Together with the line above, this proves the flagged
      // bill is the one that crosses.
      EXPECT_LE(cumulative - moneyPaise(r["value"]), threshold);
    }
  }
  EXPECT_EQ(crossings, 1);

  // The page walks the same way: the supplier, its months, the crossing month's bills, the crossing bill's
  // voucher after its proof; drawn in the app theme with the crossing in the danger colour.
  registerPurchaseScreens();
  QmlHarness h;
  h.stepAnimations();
  const QVariantMap props{{u"companyGuid"_s, company}, {u"companyName"_s, qs(b.company.name)}, {u"fromYmd"_s, qs(fy)}, {u"toYmd"_s, qs(fyEnd)},
                          {u"listingId"_s, u"purchase.tds_threshold"_s}, {u"wording"_s, u"Which suppliers crossed the TDS threshold?"_s},
                          {u"call"_s, QVariant::fromValue(clientRoute(*client))}};
  // The callback swaps in the recording services on the page's state, so opening a voucher in the
  // drawn page is recorded by the fixture.
  ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Purchase/PurchaseQuestionScreen.qml"_s), props, QSize(390, 844),
                     [this](QObject* st) { static_cast<PurchaseQuestionScreenState*>(st)->setServices(services()); }))
      << h.warnings().join('\n').toStdString();
  auto* page = qobject_cast<QQuickItem*>(h.find(u"purchaseQuestionScreen"_s));
  ASSERT_TRUE(page);
  auto* st = qobject_cast<PurchaseQuestionScreenState*>(page->property("screenState").value<QObject*>());
  // Covers both kinds of work the page may have running, a read or a voucher being opened. It
  // returns false on timeout and says nothing about success.
  const auto idle = [&] { return h.settleUntil([&] { return !st->reading() && !st->openingVoucher(); }, 30000); };
  ASSERT_TRUE(idle());
  ASSERT_TRUE(st->available()) << st->readCard().message.toStdString();
  EXPECT_EQ(st->title(), u"Purchase TDS"_s);
  // openRow takes a position in the page's current answer, so the row is found there by its label.
  int row = 0;
  for (const Json& r : (*st->answer())["rows"]) {
    if (r["label"] == name) break;
    ++row;
  }
  st->openRow(row);
  ASSERT_TRUE(idle());
  EXPECT_EQ(st->title(), u"Monthly purchases"_s);
  EXPECT_EQ((*st->answer())["tds_view"], "months");
  int crossing = 0;
  for (const Json& r : (*st->answer())["rows"]) {
    if (r["threshold_crossed"] == true) break;
    ++crossing;
  }
  h.settleStill();
  h.savePng(u"purchase_answer_tds_threshold_390x844_10_light_months"_s);
  st->openRow(crossing);
  ASSERT_TRUE(idle());
  EXPECT_EQ(st->title(), u"Purchase bills"_s);
  // The state can hold the answer before the scene has built its rows, so wait for the named item
  // before taking the picture.
  ASSERT_TRUE(h.settleUntil([&] { return firstNamedDepthFirst(h.window()->contentItem(), u"purchase-tds-rows"_s) != nullptr; }));
  h.settleStill();
  h.savePng(u"purchase_answer_tds_threshold_390x844_10_light_bills"_s);
  int bill = 0;
  for (const Json& r : (*st->answer())["rows"]) {
    if (r["threshold_crossed"] == true) break;
    ++bill;
  }
  const std::string crossingGuid = (*st->answer())["rows"][size_t(bill)]["voucher_guid"];
  opened.clear();
  st->openRow(bill);
  ASSERT_TRUE(idle());
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_TRUE(opened[0].has_value());
  // The guid was read from the flagged row before opening, which ties the voucher loaded to that
  // very bill.
  EXPECT_EQ(opened[0]->voucherGuid.toStdString(), crossingGuid);
  // A new period at a bill level keeps only the supplier's months.
  FinalDateSelection shorter;
  shorter.fromYmd = qs(fy);
  // One day shorter is enough to make it a different period while leaving nearly the whole year's
  // purchases in it.
  shorter.toYmd = qs(ymd(day(fyEnd).addDays(-1)));
  st->dateChanged(finalSelectionToMap(shorter));
  ASSERT_TRUE(idle());
  ASSERT_TRUE(st->available()) << st->readCard().message.toStdString();
  EXPECT_EQ((*st->answer())["tds_view"], "months");
  // No earlier level is left to go back through, yet the supplier's months still count as a drill,
  // as the inDrill check further down shows.
  EXPECT_TRUE(st->frames().empty());
  // A TDS block without its threshold is refused: the page shows its failed state and keeps its level.
  const std::shared_ptr<cloud_standin::HomeFiguresSwitches> switches = routes.homeFigures;
  switches->purchase.tdsWithoutThreshold = true;
  st->read();
  ASSERT_TRUE(idle());
  EXPECT_TRUE(st->failed());
  EXPECT_TRUE(st->inDrill());
  switches->purchase.tdsWithoutThreshold = false;
  // Checked last, so it covers each level, the date change and the refused reply.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace purchase_answers_books_test

namespace purchase_answers_books_test {

// The purchase question page over the synced medium books, for a financial year: the top 3 suppliers and
// their share, a supplier's months and a month's bills with one opened after its proof; the recent bills
// newest first with a bill's own level; debit notes by supplier; suppliers, one supplier's items.
TEST_F(PurchaseAnswersMatchBooks, ConcentrationRecentBillsReturnsAndSupplierItemsAreTheBooks) {
  sync();
  const sb::Books& b = books();
  const std::string fy = b.company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  std::set<std::string> purchaseLedgers;
  for (const auto& [name, root] : rootsOf(b))
    if (root == "Purchase Accounts") purchaseLedgers.insert(name);
  // Each counting voucher of the year on the Purchase ledgers: its net debit there.
  struct Bill {
    // Points into the fixture's books, which this test syncs unchanged, so the pointer stays good
    // throughout.
    const sb::Voucher* v;
    sb::Paise value;
  };
  std::vector<Bill> bills;
  // Includes vouchers without a party, while the per-supplier sums below leave those out.
  sb::Paise total = 0;
  for (const sb::Voucher& v : b.vouchers) {
    if (v.isCancelled || v.isDeleted || v.isOptional || v.date < fy || v.date > fyEnd) continue;
    sb::Paise value = 0;
    bool on = false;
    for (const sb::LedgerLine& l : v.ledgerLines)
      if (purchaseLedgers.count(l.ledgerName)) value -= l.amount, on = true;
    if (!on) continue;
    bills.push_back({&v, value});
    total += value;
  }
  // The total is the divisor of the share checked below.
  ASSERT_GT(total, 0);
  std::map<std::string, sb::Paise> bySupplier, returnsBy;
  for (const Bill& x : bills)
    if (!x.v->partyLedgerName.empty()) {
      bySupplier[x.v->partyLedgerName] += x.value;
      // A debit note goes into both maps: it lowers the supplier's net purchases and is also kept
      // apart, with the same sign, for the returns question.
      if (x.v->kind == sb::VoucherKind::DebitNote) returnsBy[x.v->partyLedgerName] += x.value;
    }
  std::vector<std::pair<std::string, sb::Paise>> ranked(bySupplier.begin(), bySupplier.end());
  // Largest first. The pairs come from a map in name order and the sort is stable, so suppliers
  // with equal totals stay in name order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  ASSERT_GE(ranked.size(), 3u);

  const auto open = [&](PurchaseQuestionScreenState& s, const char* id, QVariantMap extra = {}) {
    s.setServices(services());
    QVariantMap p{{u"listingId"_s, QString::fromLatin1(id)}, {u"wording"_s, u"Purchases"_s}, {u"companyGuid"_s, company},
                  {u"companyName"_s, qs(b.company.name)}, {u"fromYmd"_s, qs(fy)}, {u"toYmd"_s, qs(fyEnd)},
                  {u"call"_s, QVariant::fromValue(clientRoute(*client))}};
    // Inserting replaces a key that is already there, so inputs from a pushed page win over these
    // defaults.
    for (auto it = extra.begin(); it != extra.end(); ++it) p.insert(it.key(), it.value());
    s.open(p);
    // True means the page has come to rest, not that it has an answer; callers check available()
    // next.
    return QTest::qWaitFor([&] { return !s.reading() && !s.loadingMore() && !s.openingVoucher(); }, 30000);
  };
  const auto idle = [](PurchaseQuestionScreenState& s) {
    return QTest::qWaitFor([&] { return !s.reading() && !s.loadingMore() && !s.openingVoucher(); }, 30000);
  };

  // The top 3 suppliers of the year and their share of its purchases.
  {
    PurchaseQuestionScreenState s;
    ASSERT_TRUE(open(s, "purchase.top_suppliers"));
    ASSERT_TRUE(s.available()) << s.readCard().message.toStdString();
    // A reference into the state's current answer, read here only before the next openRow. After
    // each move the answer is fetched again.
    const Json& a = *s.answer();
    ASSERT_EQ(a["rows"].size(), 3u);
    sb::Paise selected = 0;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(a["rows"][i]["label"], ranked[i].first);
      EXPECT_EQ(moneyPaise(a["rows"][i]["value"]), ranked[i].second);
      selected += ranked[i].second;
    }
    EXPECT_EQ(moneyPaise(a["hero"]["value"]), selected);
    EXPECT_EQ(moneyPaise(a["concentration"]["selected_total"]), total);
    // The tolerance allows for a share rounded to two decimals: 3 of 7 is 42.857..., shown as
    // 42.86, a difference of about 0.003.
    EXPECT_NEAR(std::stod(a["concentration"]["share_percent"].get<std::string>()), double(selected) * 100.0 / double(total), 0.006);
    EXPECT_FALSE(s.answerHead().isEmpty());
    // The first supplier's months add up to its purchases; a month's bills are its bills; one opens.
    s.openRow(0);
    ASSERT_TRUE(idle(s));
    ASSERT_TRUE(s.available());
    // Loads the remaining pages so that sums and sets cover the whole list and not just its first
    // page. It returns nothing because the ASSERT macros need a void function.
    const auto all = [&] {
      while ((*s.answer())["has_more"] == true) {
        s.more();
        ASSERT_TRUE(idle(s));
        ASSERT_TRUE(s.pagingError().isEmpty());
      }
    };
    all();
    sb::Paise months = 0;
    for (const Json& m : (*s.answer())["rows"]) months += moneyPaise(m["value"]);
    EXPECT_EQ(months, ranked[0].second);
    // Copied out as a string before openRow replaces the answer it comes from.
    const std::string month = (*s.answer())["rows"][0]["month"];
    s.openRow(0);
    ASSERT_TRUE(idle(s));
    all();
    std::set<std::string> listed, want;
    for (const Json& r : (*s.answer())["rows"]) listed.insert(r["voucher_guid"]);
    // Takes any voucher kind, since a return in that month is part of the supplier's net figure as
    // well.
    for (const Bill& x : bills)
      if (x.v->partyLedgerName == ranked[0].first && x.v->date.substr(0, 6) == month) want.insert(x.v->guid);
    EXPECT_EQ(listed, want);
    s.openRow(0);
    ASSERT_TRUE(idle(s));
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].has_value());
    EXPECT_TRUE(want.count(opened[0]->voucherGuid.toStdString()));
    EXPECT_TRUE(s.voucherError().isEmpty());
  }

  // The item basis: chosen on the page, the item picked from its sheet, the suppliers' stock lines of it.
  {
    PurchaseQuestionScreenState s;
    ASSERT_TRUE(open(s, "purchase.top_suppliers"));
    // Moving to the item basis before an item is chosen gives an answer that asks for one, not a
    // failure.
    s.changeTop(QVariant(), u"purchase.items.top_suppliers"_s);
    ASSERT_TRUE(idle(s));
    ASSERT_TRUE(s.hasAnswer());
    EXPECT_EQ((*s.answer())["state"], "needs_item");
    EXPECT_EQ(s.scope().questionId, u"purchase.items.top_suppliers"_s);
    // The -1 is passed because the tap is on the selection control and not on a row.
    s.answerTap(u"selection"_s, -1);
    EXPECT_EQ(s.choiceKind(), u"item"_s);
    EXPECT_EQ(s.choiceTitle(), u"Choose item"_s);
    ASSERT_FALSE(s.choiceEntries().isEmpty());
    const QString itemName = s.choiceEntries()[0].toMap().value(u"text"_s).toString();
    s.pickChoice(0);
    ASSERT_TRUE(idle(s));
    ASSERT_TRUE(s.available()) << s.readCard().message.toStdString();
    // The expected figures come from stock lines and not from Purchase ledger lines, as the
    // question is now about one item. They are grouped by party, with the sign turned as before.
    std::map<std::string, sb::Paise> byParty;
    for (const Bill& x : bills)
      if (!x.v->partyLedgerName.empty())
        for (const sb::StockLine& l : x.v->stockLines)
          if (qs(l.itemName).compare(itemName, Qt::CaseInsensitive) == 0) byParty[x.v->partyLedgerName] -= l.amount;
    ASSERT_FALSE(byParty.empty());
    // at() throws for a supplier the books do not have under this item, so a stray row fails the
    // test instead of comparing with zero.
    for (const Json& r : (*s.answer())["rows"]) EXPECT_EQ(moneyPaise(r["value"]), byParty.at(r["label"])) << r["label"];
    EXPECT_EQ(s.topControls().value(u"selection"_s).toString(), s.selectedLabel(u"item"_s));
  }

  // Recent bills: the year's purchase vouchers newest first with their values; a bill's level opens its voucher.
  {
    std::vector<Bill> purchases;
    // Debit notes are in bills too but are not purchase bills, so they are left out here.
    for (const Bill& x : bills)
      if (x.v->kind == sb::VoucherKind::Purchase) purchases.push_back(x);
    std::stable_sort(purchases.begin(), purchases.end(), [](const Bill& x, const Bill& y) { return x.v->date > y.v->date; });
    PurchaseQuestionScreenState s;
    ASSERT_TRUE(open(s, "purchase.recent_bills"));
    ASSERT_TRUE(s.available()) << s.readCard().message.toStdString();
    const Json& a = *s.answer();
    EXPECT_EQ(a["rows"].size(), 5u);
    // Counts all purchase vouchers of the year, though the answer lists just five.
    EXPECT_EQ(a["full_bill_count"], purchases.size());
    EXPECT_EQ(a["latest_purchase_date"], purchases.front().v->date);
    std::map<std::string, sb::Paise> value;
    for (const Bill& x : purchases) value[x.v->guid] = x.value;
    // Greater than any real yyyymmdd date, so the first row passes the descending check.
    std::string previous = "99999999";
    for (const Json& r : a["rows"]) {
      EXPECT_LE(r["booking_date"].get<std::string>(), previous);
      previous = r["booking_date"];
      EXPECT_EQ(moneyPaise(r["value"]), value.at(r["voucher_guid"]));
    }
    // After the loop previous holds the date of the last row shown. In a newest-first list of five
    // it may not be older than the fifth newest bill. Comparing dates and not guids leaves the
    // order of bills on the same day open.
    EXPECT_EQ(previous >= purchases[4].v->date, true);
    // Taken as a copy before the row is opened, to compare with both the bill's own level and the
    // voucher loaded from it.
    const std::string guid = a["rows"][0]["voucher_guid"];
    s.openRow(0);
    ASSERT_TRUE(idle(s));
    ASSERT_TRUE(s.available());
    EXPECT_EQ(s.title(), u"Purchase details"_s);
    EXPECT_EQ((*s.answer())["voucher"]["voucher_guid"], guid);
    sb::Paise ledgers = 0;
    for (const Json& l : (*s.answer())["purchase_ledgers"]) ledgers += moneyPaise(l["value"]);
    // A bill may be split over several Purchase ledgers; their lines must add up to the value its
    // row showed.
    EXPECT_EQ(ledgers, value.at(guid));
    // The first block of this test has already opened a voucher, so the list is emptied before
    // counting.
    opened.clear();
    s.answerTap(u"voucher"_s, -1);
    ASSERT_TRUE(idle(s));
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].has_value());
    EXPECT_EQ(opened[0]->voucherGuid.toStdString(), guid);
  }

  // Returns: the debit notes' Purchase Accounts lines by supplier, each page joined.
  {
    PurchaseQuestionScreenState s;
    ASSERT_TRUE(open(s, "purchase.returns"));
    ASSERT_TRUE(s.available());
    while ((*s.answer())["has_more"] == true) {
      s.more();
      ASSERT_TRUE(idle(s));
    }
    std::map<std::string, sb::Paise> listed;
    sb::Paise sum = 0;
    for (const Json& r : (*s.answer())["rows"]) listed[r["label"]] = moneyPaise(r["value"]), sum += moneyPaise(r["value"]);
    // Whole maps are compared, so a supplier without returns must not appear and none with returns
    // may be left out.
    EXPECT_EQ(listed, returnsBy);
    // The headline covers all the returns, so it is compared with the sum after the last page has
    // been joined.
    EXPECT_EQ(moneyPaise((*s.answer())["hero"]["value"]), sum);
  }

  // Suppliers: each one's purchases; the first one's items are its bills' stock lines.
  {
    PurchaseQuestionScreenState s;
    ASSERT_TRUE(open(s, "purchase.suppliers"));
    ASSERT_TRUE(s.available());
    const Json& a = *s.answer();
    EXPECT_EQ(moneyPaise(a["hero"]["value"]), total);
    for (const Json& r : a["rows"]) EXPECT_EQ(moneyPaise(r["value"]), bySupplier.at(r["label"])) << r["label"];
    const std::string supplier = a["rows"][0]["label"];
    // Emptied so that the single entry expected below is the push made by this row.
    pages.clear();
    s.openRow(0);
    ASSERT_EQ(pages.size(), 1u);
    PurchaseQuestionScreenState items;
    // A second state plays the pushed page: the recorded inputs carry the supplier and override
    // the defaults that open sets.
    ASSERT_TRUE(open(items, "purchase.suppliers", pages[0].second));
    ASSERT_TRUE(items.available()) << items.readCard().message.toStdString();
    std::map<std::string, sb::Paise> want;
    for (const Bill& x : bills)
      if (x.v->partyLedgerName == supplier)
        for (const sb::StockLine& l : x.v->stockLines) want[l.itemName] -= l.amount;
    while ((*items.answer())["has_more"] == true) {
      items.more();
      ASSERT_TRUE(idle(items));
    }
    std::map<std::string, sb::Paise> got;
    for (const Json& r : (*items.answer())["rows"]) got[r["label"]] = moneyPaise(r["value"]);
    EXPECT_EQ(got, want);
    EXPECT_EQ((*items.answer())["purchase_stage"], "items");
  }
}

}  // namespace purchase_answers_books_test

namespace purchase_answers_books_test {

// Each answer drawn over the synced books at its top and one drill, in both settings, both text scales and
// both app themes: no QML warning, the page light, the answer's own keys present; saved for a person to see.
TEST_F(PurchaseAnswersMatchBooks, PurchaseAnswerPagesDrawnAtTheirTopAndOneDrill) {
  sync();
  registerPurchaseScreens();
  const sb::Books& b = books();
  const std::string fy = b.company.startingFrom, fyEnd = ymd(day(fy).addYears(1).addDays(-1));
  // One line per question: its id and the names of the items that prove its levels were drawn.
  struct Answer {
    const char* id;
    const char* topKey;    // a key the top level draws
    const char* drillKey;  // a key the drill draws ("" when it drills to a new page)
  } answers[] = {{"purchase.top_suppliers", "purchase-top-hero", "purchase-top-rows"},
                 {"purchase.tds_threshold", "purchase-tds-hero", ""},
                 {"purchase.recent_bills", "purchase-recent-list", "purchase-original-voucher"},
                 {"purchase.returns", "purchase-returns-head", "purchase-returns-rows"},
                 {"purchase.suppliers", "purchase-items-hero", ""}};
  const CallRoutePtr route = clientRoute(*client);
  // Two themes, two text scales, two window sizes and five answers make 40 rounds, each with its
  // own page and pictures.
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const Answer& a : answers) {
          // mid(9) drops the leading "purchase." from the id, so the light phone-size round at
          // normal scale is saved as purchase_answer_top_suppliers_390x844_10_light.
          const QString tag = u"purchase_answer_%1_%2x%3_%4_%5"_s.arg(QString::fromLatin1(a.id).mid(9).replace(u'.', u'_'))
                                  .arg(size.width()).arg(size.height()).arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s);
          SCOPED_TRACE(tag.toStdString());
          // Theme and text scale are set before the page is loaded, so it is built with them from
          // the start.
          AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
          run(FontScaleNotifier::instance().setScale(scale));
          // A new harness per round keeps the warnings of one page apart from those of the next.
          QmlHarness h;
          h.stepAnimations();
          const QVariantMap props{{u"companyGuid"_s, company}, {u"companyName"_s, qs(b.company.name)}, {u"fromYmd"_s, qs(fy)},
                                  {u"toYmd"_s, qs(fyEnd)}, {u"listingId"_s, QString::fromLatin1(a.id)},
                                  {u"wording"_s, u"Which suppliers crossed the TDS threshold?"_s}, {u"call"_s, QVariant::fromValue(route)}};
          ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Purchase/PurchaseQuestionScreen.qml"_s), props, size,
                             [this](QObject* st) { static_cast<PurchaseQuestionScreenState*>(st)->setServices(services()); }))
              << h.warnings().join('\n').toStdString();
          auto find = [&](const QString& name) { return firstNamedDepthFirst(h.window()->contentItem(), name); };
          auto* page = qobject_cast<QQuickItem*>(h.find(u"purchaseQuestionScreen"_s));
          ASSERT_TRUE(page);
          auto* st = qobject_cast<PurchaseQuestionScreenState*>(page->property("screenState").value<QObject*>());
          ASSERT_TRUE(st);
          ASSERT_TRUE(h.settleUntil([&] { return !st->reading(); }, 30000));
          ASSERT_TRUE(st->available()) << st->readCard().message.toStdString();
          ASSERT_TRUE(h.settleUntil([&] { return find(QString::fromLatin1(a.topKey)) != nullptr; }));
          h.settleStill();
          // The theme colour is combined with a full alpha byte, so it compares equal to an opaque
          // page colour.
          EXPECT_EQ(page->property("color").value<QColor>(), QColor::fromRgba(OnbTheme::of(dark).page | 0xff000000u));
          h.savePng(tag);
          if (std::string_view(a.id) == "purchase.top_suppliers") EXPECT_TRUE(find(u"purchase-top-count"_s));
          if (std::string_view(a.drillKey).empty()) {
            // These drill to a new page of the same question.
            pages.clear();
            st->openRow(0);
            // The suppliers question hands over to a pushed page; the threshold question moves
            // down within its own page and pushes nothing.
            EXPECT_EQ(pages.size(), std::string_view(a.id) == "purchase.suppliers" ? 1u : 0u);
            // Books without a supplier past the threshold leave no row to open, so there is no
            // drill to wait for or draw.
            if (std::string_view(a.id) == "purchase.tds_threshold" && (*st->answer())["rows"].empty()) continue;
            // The push was only recorded, so this page still shows its top level and there is no
            // drill picture to take.
            if (std::string_view(a.id) == "purchase.suppliers") continue;
          } else {
            st->openRow(0);
          }
          ASSERT_TRUE(h.settleUntil([&] { return !st->reading() && st->available(); }, 30000));
          // The threshold drill has no key listed, so it is drawn and saved without looking for a
          // named item.
          if (!std::string_view(a.drillKey).empty())
            EXPECT_TRUE(h.settleUntil([&] { return find(QString::fromLatin1(a.drillKey)) != nullptr; }));
          h.settleStill();
          h.savePng(tag + u"_drill"_s);
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
  // Both settings live in shared instances that outlast this test, so they are put back for
  // whatever runs next in the process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace purchase_answers_books_test
