// The bill journeys against the medium books synced into the cloud stand-in, with two parties added that
// record no credit terms: one that paid four bills in full in the last year (its own habit) and one with a
// single open bill (the books' habit). A journey's dates are the books' own, a voucher of two references is
// read through the lookup, the evidence is exactly the bills paid in the window, and the bank ledger's story
// is the books' own.
#include "core/errors.h"
#include "core/service_code_error.h"
#include "final/stories/bill_journey_api.h"
#include "kits/ledger_day/latest_ledger_day_api.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screens.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "tests/support/qml_harness.h"
#include "standins/cloud/ingest/bill_journey_routes.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "standins/cloud/ingest/ledger_story.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/final_stories/scripted_drill_source.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace journey_books_test {

using namespace sales_bill_cloud;

std::string ymdPlus(const std::string& ymd, int days) {
  return json::toStd(QDate::fromString(qs(ymd), QStringLiteral("yyyyMMdd")).addDays(days).toString(QStringLiteral("yyyyMMdd")));
}

const char* const kHabitParty = "Kaveri Habit Traders";
const char* const kFreshParty = "Tapti Fresh Stores";
// Days from bill to payment of the habit party's four paid bills: the middle is 25.
constexpr int kPaidAfter[] = {10, 20, 30, 40};

struct Added {
  sb::Books books;
  std::string asOn;
  std::vector<std::string> paidBills;  // the habit party's, in payment order
};

sb::LedgerLine line(const std::string& ledger, sb::Paise amount, bool party = false) {
  sb::LedgerLine l;
  l.ledgerName = ledger;
  l.amount = amount;
  l.isDeemedPositive = amount < 0;
  l.isPartyLedger = party;
  return l;
}

sb::BillRef ref(const std::string& name, const char* type, const std::string& date, sb::Paise amount) {
  sb::BillRef b;
  b.name = name;
  b.billType = type;
  b.billDate = date;
  b.amount = amount;
  return b;
}

const Added& books() {
  static const Added a = [] {
    Added out;
    out.books = sb::generate(11, sb::Size::Medium);
    sb::Books& b = out.books;
    out.asOn = b.company.endingAt;
    std::int64_t id = 900000;
    for (const char* name : {kHabitParty, kFreshParty}) {
      sb::Ledger l;
      l.guid = b.company.guid + "-1ed9e" + std::to_string(++id);
      l.name = name;
      l.parent = "Sundry Debtors";
      l.masterId = l.alterId = id;
      l.isBillwiseOn = true;
      l.countryOfResidence = "India";
      b.ledgers.push_back(l);
    }
    const auto voucher = [&](sb::VoucherKind kind, const std::string& date, const std::string& number) -> sb::Voucher& {
      sb::Voucher v;
      v.guid = b.company.guid + "-b111" + std::to_string(++id);
      v.masterId = v.alterId = v.voucherKey = id;
      v.kind = kind;
      v.voucherType = sb::voucherKindName(kind);
      v.voucherNumber = number;
      v.voucherNumberSeries = "Default";
      v.date = v.effectiveDate = date;
      v.isInvoice = kind == sb::VoucherKind::Sales;
      v.persistedView = kind == sb::VoucherKind::Sales ? "Invoice Voucher View" : "Accounting Voucher View";
      b.vouchers.push_back(std::move(v));
      return b.vouchers.back();
    };
    const auto sale = [&](const char* party, const std::string& date, const std::string& number,
                          std::vector<std::pair<std::string, sb::Paise>> refs) -> sb::Voucher& {
      sb::Voucher& v = voucher(sb::VoucherKind::Sales, date, number);
      v.partyLedgerName = party;
      sb::Paise total = 0;
      for (const auto& r : refs) total += r.second;
      sb::LedgerLine p = line(party, -total, true);
      for (const auto& [name, amount] : refs) p.bills.push_back(ref(name, "New Ref", date, -amount));
      v.ledgerLines.push_back(p);
      v.ledgerLines.push_back(line("Sales - GST Local", total));
      return v;
    };
    for (int k = 0; k < 4; ++k) {
      const std::string date = ymdPlus(out.asOn, -300 + 50 * k);
      const std::string number = "KHT/" + std::to_string(k + 1);
      const sb::Paise amount = (k + 1) * 1234550;
      sale(kHabitParty, date, number, {{number, amount}});
      // Paid in two parts, the last on the day that makes the habit.
      const std::string paid = ymdPlus(date, kPaidAfter[k]);
      for (const auto& [day, part] : {std::pair{ymdPlus(date, 2), amount / 4}, std::pair{paid, amount - amount / 4}}) {
        sb::Voucher& r = voucher(sb::VoucherKind::Receipt, day, "RC/" + number + "/" + day);
        r.partyLedgerName = kHabitParty;
        sb::LedgerLine p = line(kHabitParty, part, true);
        p.bills.push_back(ref(number, "Agst Ref", date, part));
        r.ledgerLines.push_back(p);
        r.ledgerLines.push_back(line("HDFC Bank A/c 50100012345", -part));
      }
      out.paidBills.push_back(number);
    }
    // One voucher, two references for the party; and the fresh party's only bill.
    sale(kHabitParty, ymdPlus(out.asOn, -20), "KHT/9", {{"KHT/9-A", 500000}, {"KHT/9-B", 250075}});
    sale(kFreshParty, ymdPlus(out.asOn, -10), "TFS/1", {{"TFS/1", 880000}});
    return out;
  }();
  return a;
}

class JourneyBooks : public SalesBillCloud {
 public:
  JourneyBooks() {
    cloud_standin::wireRoutes(standin, routes, {"drilldown", "bill_journey"});
    uploadSameBooks(books().books, false);
  }

  Json journeyOf(const std::string& ledger, const std::string& bill) {
    const cloud_standin::BillJourneyBuilder builder(store->connection(), company.toStdString(), books().asOn);
    return builder.journey(ledger, bill);
  }
  const sb::Ledger& ledgerNamed(const std::string& name) {
    for (const sb::Ledger& l : books().books.ledgers)
      if (l.name == name) return l;
    throw std::runtime_error("no ledger " + name);
  }

  std::shared_ptr<cloud_standin::BillJourneySwitches> journeySwitches = routes.billJourney;
};

TEST_F(JourneyBooks, JourneyMatchesBooks) {
  const sb::Books& b = books().books;
  const std::string asOn = books().asOn;

  // A customer bill of the books that nothing names: its own date and its credit period.
  std::set<std::pair<std::string, std::string>> named;
  for (const sb::Voucher& v : b.vouchers)
    for (const sb::LedgerLine& l : v.ledgerLines)
      for (const sb::BillRef& r : l.bills)
        if (r.billType == "Agst Ref") named.insert({l.ledgerName, r.name});
  const sb::Voucher* open = nullptr;
  const sb::BillRef* openRef = nullptr;
  std::string openParty;
  for (const sb::Voucher& v : b.vouchers)
    if (v.kind == sb::VoucherKind::Sales && !v.isCancelled && !v.isDeleted && !v.isOptional)
      for (const sb::LedgerLine& l : v.ledgerLines)
        for (const sb::BillRef& r : l.bills)
          if (r.billType == "New Ref" && !r.creditPeriod.empty() && !named.count({l.ledgerName, r.name}) &&
              ledgerNamed(l.ledgerName).parent == "Sundry Debtors") {
            open = &v;
            openRef = &r;
            openParty = l.ledgerName;
          }
  ASSERT_TRUE(open);
  {
    const Json j = journeyOf(openParty, openRef->name);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["basis"], "billTerms");
    EXPECT_EQ(j["terms"], openRef->creditPeriod);
    EXPECT_EQ(j["bill_date"], open->date);
    EXPECT_EQ(j["clock_start_date"], open->date);
    const int days = std::atoi(openRef->creditPeriod.c_str());
    EXPECT_EQ(j["due_date"], ymdPlus(open->date, days));
    EXPECT_EQ(j["overdue_from"], ymdPlus(open->date, days + 1));
    EXPECT_EQ(j["due_now_from"], ymdPlus(open->date, days - 6));
    EXPECT_EQ(j["voucher_number"], open->voucherNumber);
    EXPECT_TRUE(j["lookup_request"].is_null());
    EXPECT_FALSE(j.contains("history_request"));
  }
  // An opening bill records no period of its own: the customer's ledger gives it.
  for (const sb::Ledger& l : b.ledgers)
    if (l.parent == "Sundry Debtors" && !l.openingBills.empty()) {
      const sb::OpeningBill& ob = l.openingBills.front();
      const Json j = journeyOf(l.name, ob.name);
      ASSERT_TRUE(j.is_object()) << ob.name;
      EXPECT_EQ(j["basis"], "customerTerms");
      EXPECT_EQ(j["due_date"], ymdPlus(ob.billDate, std::atoi(l.billCreditPeriod.c_str())));
      EXPECT_EQ(j["status"], "overdue");  // bills of the year before the books, long past
      break;
    }

  // The voucher of two references: each journey through the lookup.
  const Json twoRefs = journeyOf(kHabitParty, "KHT/9-A");
  ASSERT_TRUE(twoRefs["lookup_request"].is_object());
  const Json lookup = run(BillDueDateJourneyApi().load(twoRefs["lookup_request"]));
  ASSERT_EQ(lookup["state"], "available");
  ASSERT_EQ(lookup["journeys"].size(), 2u);
  EXPECT_EQ(lookup["journeys"][0]["reference"], "KHT/9-A");
  EXPECT_EQ(lookup["journeys"][1]["reference"], "KHT/9-B");
  EXPECT_DOUBLE_EQ(lookup["journeys"][1]["amount_remaining"].get<double>(), 2500.75);

  // The habit party: its own middle payment days, and its evidence is exactly its four paid bills.
  EXPECT_EQ(twoRefs["basis"], "ownHabit");
  EXPECT_EQ(twoRefs["habit_days"], 25);
  EXPECT_EQ(twoRefs["due_date"], ymdPlus(asOn, -20 + 25));
  ASSERT_TRUE(twoRefs["history_request"].is_object());
  const Json evidence = run(BillHabitHistoryApi().load(twoRefs["history_request"]));
  ASSERT_EQ(evidence["state"], "available");
  const Json& invoices = evidence["history"]["invoices"];
  ASSERT_EQ(invoices.size(), 4u);
  for (size_t k = 0; k < invoices.size(); ++k) {
    SCOPED_TRACE(books().paidBills[k]);
    EXPECT_EQ(invoices[k]["reference"], books().paidBills[k]);
    EXPECT_EQ(invoices[k]["counted_days"], kPaidAfter[k]);
    sb::Paise paid = 0;
    for (const Json& p : invoices[k]["payments"]) {
      paid += std::llround(p["amount"].get<double>() * 100);
      EXPECT_EQ(p["named_the_bill"], true);
    }
    EXPECT_EQ(paid, std::llround(invoices[k]["original_amount"].get<double>() * 100));
    // The bill's own voucher opens from its row.
    const Json detail = run(client->rpc(QStringLiteral("getVoucherDetail"),
                                        Json{{"companyGuid", company.toStdString()}, {"voucherGuid", invoices[k]["voucher_guid"]}}));
    EXPECT_EQ(detail["voucher"]["voucher_number"], books().paidBills[k]);
  }

  // The fresh party: the books' habit, whose sample holds other customers' bills.
  const Json fresh = journeyOf(kFreshParty, "TFS/1");
  EXPECT_EQ(fresh["basis"], "bookHabit");
  const Json bookEvidence = run(BillHabitHistoryApi().load(fresh["history_request"]));
  ASSERT_EQ(bookEvidence["state"], "available");
  std::set<std::string> parties;
  for (const Json& i : bookEvidence["history"]["invoices"]) parties.insert(i["party_name"].get<std::string>());
  EXPECT_GT(parties.size(), 3u);
  EXPECT_TRUE(parties.count(kHabitParty));
  EXPECT_EQ(fresh["due_date"], ymdPlus(asOn, -10 + fresh["habit_days"].get<int>()));

  // The bank ledger's story over the last year opens and closes on the books' closings, and its lines, by
  // month and by counter-ledger alike, sum to the movement; the chart ends on the closing.
  {
    const std::string bank = "HDFC Bank A/c 50100012345";
    const std::string from = ymdPlus(asOn, -364);
    const Json story = cloud_standin::ledgerStory(store->connection(), company.toStdString(), bank, from, asOn);
    const auto closingOn = [&](const std::string& day) {
      const std::vector<sb::Paise> all = sb::ledgerClosings(b, day);
      for (size_t i = 0; i < b.ledgers.size(); ++i)
        if (b.ledgers[i].name == bank) return all[i];
      return sb::Paise(0);
    };
    const auto paise = [](const Json& v) { return sb::Paise(std::llround(v.get<double>() * 100)); };
    EXPECT_EQ(paise(story["opening"]), closingOn(ymdPlus(from, -1)));
    EXPECT_EQ(paise(story["closing"]), closingOn(asOn));
    for (const char* view : {"voucher", "ledger"}) {
      sb::Paise groups = 0, lines = 0;
      size_t count = 0;
      for (const Json& g : story["story_views"][view]["rows"]) {
        groups += paise(g["amount"]);
        for (const Json& l : g["children"]) {
          lines += paise(l["amount"]);
          ++count;
        }
      }
      SCOPED_TRACE(view);
      EXPECT_GT(count, 50u);
      EXPECT_EQ(lines, paise(story["closing"]) - paise(story["opening"]));
      EXPECT_EQ(groups, lines);
    }
    EXPECT_EQ(paise(story["chart"]["points"].back()["amount"]), closingOn(asOn));
    EXPECT_EQ(story["chart"]["points"].back()["x_fraction"], 1.0);
  }

  // Another fingerprint is stale; a company of another workspace is refused whatever the map says.
  Json changed = twoRefs["history_request"];
  changed["history_sample_fingerprint"] = "0000000000000000";
  EXPECT_EQ(run(BillHabitHistoryApi().load(changed))["state"], "stale");
  session.accountId = QStringLiteral("ws-2");
  try {
    run(BillDueDateJourneyApi().load(twoRefs["lookup_request"]));
    ADD_FAILURE() << "another workspace read the journey";
  } catch (const ServiceCodeError& e) {
    EXPECT_EQ(e.statusCode(), 403);
    EXPECT_EQ(e.code(), "company_not_in_workspace");
  }
}

// A ledger or voucher the company does not hold is refused, and each switch bends the reply so the
// client's check refuses it.
// A journey written straight as text is its tree's dump, byte for byte, for every bill of the books on both
// sides: terms of the bill or the ledger, the party's own habit and the books', a voucher of two references,
// opening bills; and a bill the books do not hold writes nothing.
TEST_F(JourneyBooks, JourneyTextIsItsDump) {
  const cloud_standin::BillJourneyBuilder builder(store->connection(), company.toStdString(), books().asOn);
  std::set<std::string> bases;
  std::size_t written = 0;
  bool lookup = false;
  for (const cloud_standin::BookBill& bill : builder.book().bills()) {
    const Json tree = builder.journey(bill.ledgerName, bill.name);
    std::string text = "[";
    const bool wrote = builder.writeJourney(text, bill.ledgerName, bill.name);
    ASSERT_EQ(wrote, tree.is_object()) << bill.ledgerName << " " << bill.name;
    if (!wrote) {
      EXPECT_EQ(text, "[");
      continue;
    }
    ASSERT_EQ(text, "[" + tree.dump()) << bill.ledgerName << " " << bill.name;
    bases.insert(tree["basis"].get<std::string>());
    lookup = lookup || tree["lookup_request"].is_object();
    ++written;
  }
  EXPECT_GT(written, 100u);
  EXPECT_TRUE(lookup) << "a voucher of two references";
  for (const char* basis : {"billTerms", "customerTerms", "ownHabit", "bookHabit"}) EXPECT_TRUE(bases.count(basis)) << basis;
  std::string none;
  EXPECT_FALSE(builder.writeJourney(none, kHabitParty, "no such bill"));
  EXPECT_TRUE(none.empty());
}

TEST_F(JourneyBooks, ForeignKeysAndSwitches) {
  const Json twoRefs = journeyOf(kHabitParty, "KHT/9-A");
  Json otherVoucher = twoRefs["lookup_request"];
  otherVoucher["voucher_guid"] = "not-a-voucher";
  const auto code = [](auto load) -> QString {
    try {
      load();
    } catch (const ServiceCodeError& e) {
      return e.code();
    }
    return QStringLiteral("(passed)");
  };
  EXPECT_EQ(code([&] { run(BillDueDateJourneyApi().load(otherVoucher)); }), "voucher_not_found");
  Json otherLedger = twoRefs["history_request"];
  otherLedger["ledger_guid"] = "not-a-ledger";
  EXPECT_EQ(code([&] { run(BillHabitHistoryApi().load(otherLedger)); }), "ledger_not_found");

  const auto refusal = [&](auto load) -> QString {
    try {
      load();
    } catch (const FormatError& e) {
      return e.userMessage();
    }
    return QStringLiteral("(passed)");
  };
  journeySwitches->asOnEchoAsNumber = true;
  EXPECT_EQ(refusal([&] { run(BillDueDateJourneyApi().load(twoRefs["lookup_request"])); }), bill_journey::kLookupOtherBill);
  *journeySwitches = {};
  journeySwitches->staleLookup = true;
  EXPECT_EQ(refusal([&] { run(BillDueDateJourneyApi().load(twoRefs["lookup_request"])); }), bill_journey::kLookupOtherBill);
  *journeySwitches = {};
  journeySwitches->sampleCountOffByOne = true;
  EXPECT_EQ(refusal([&] { run(BillHabitHistoryApi().load(twoRefs["history_request"])); }), bill_journey::kHistorySample);
  *journeySwitches = {};
  journeySwitches->billAfterReportDate = true;
  EXPECT_EQ(refusal([&] { run(BillHabitHistoryApi().load(twoRefs["history_request"])); }), bill_journey::kHistoryInvoice);
}

// The bank ledger's receipts by party from the synced rows: every level adds up to the one below it and all
// of it to the debit lines of the ledger's story; the habit party's receipts are exactly its own. Then the
// drill opened as the program opens it: a party, its month, a voucher read through the latest-entry call
// whose number is the row's; back three times and the opener goes on.
TEST_F(JourneyBooks, PartyMonthDrillMatchesBooks) {
  const std::string asOn = books().asOn, from = ymdPlus(asOn, -364);
  const std::string bank = "HDFC Bank A/c 50100012345";
  const auto paise = [](const Json& v) { return sb::Paise(std::llround(v.get<double>() * 100)); };
  const Json parties = cloud_standin::ledgerPartyMonths(store->connection(), company.toStdString(), bank, from, asOn, "debit");
  ASSERT_TRUE(parties.is_array());
  ASSERT_GT(parties.size(), 1u);

  const Json story = cloud_standin::ledgerStory(store->connection(), company.toStdString(), bank, from, asOn);
  sb::Paise storyDebits = 0;
  size_t storyDebitLines = 0;
  for (const Json& m : story["story_views"]["voucher"]["rows"])
    for (const Json& l : m["children"])
      if (paise(l["amount"]) < 0) {
        storyDebits -= paise(l["amount"]);
        ++storyDebitLines;
      }
  sb::Paise total = 0;
  size_t lines = 0;
  const Json* habit = nullptr;
  for (size_t i = 0; i < parties.size(); ++i) {
    const Json& p = parties[i];
    SCOPED_TRACE(p["label"].get<std::string>());
    EXPECT_EQ(p["has_debit"], true);
    EXPECT_EQ(p["has_credit"], false);
    EXPECT_EQ(paise(p["credit"]), 0);
    if (i > 0) EXPECT_LE(paise(p["debit"]), paise(parties[i - 1]["debit"]));  // largest first
    sb::Paise months = 0;
    for (const Json& m : p["months"]) {
      sb::Paise vouchers = 0;
      for (const Json& v : m["rows"]) {
        EXPECT_EQ(v["voucher_date"].get<std::string>().substr(0, 6), m["key"].get<std::string>());
        EXPECT_EQ(v["amount_prefix"], "Dr ");
        EXPECT_EQ(v["counter_ledger_names"].front(), p["label"]);
        vouchers += paise(v["signed_amount"]);
        ++lines;
      }
      EXPECT_EQ(vouchers, paise(m["debit"]));
      months += vouchers;
    }
    EXPECT_EQ(months, paise(p["debit"]));
    total += months;
    if (p["label"] == kHabitParty) habit = &p;
  }
  EXPECT_EQ(total, storyDebits);
  EXPECT_EQ(lines, storyDebitLines);
  // The habit party paid each of its four bills in two receipts into the bank, all inside the year.
  ASSERT_TRUE(habit);
  EXPECT_EQ((*habit)["voucher_count"], 2 * books().paidBills.size());
  EXPECT_THROW(cloud_standin::ledgerPartyMonths(store->connection(), company.toStdString(), bank, from, asOn, "both"),
               cloud_standin::IngestRefusalError);
  EXPECT_TRUE(cloud_standin::ledgerPartyMonths(store->connection(), company.toStdString(), "No such ledger", from, asOn, "debit").empty());

  // The drill over the navigator, its voucher read through the latest-entry call.
  registerStoriesScreens();
  ScreenRegistry::registerPlaceholder(ScreenIds::dashboard, QStringLiteral("Home"));
  QmlHarness h;
  ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_STORIES_TEST_DIR "/NavHost.qml")), {}, QSize(390, 844)));
  Navigator::instance().open(ScreenIds::dashboard);
  auto opened = std::make_shared<std::vector<QString>>();
  LedgerPartyMonthInputs in;
  in.companyName = QStringLiteral("Sahyadri");
  in.ledgerName = qs(bank);
  in.fromDate = qs(from);
  in.toDate = qs(asOn);
  in.movementLabel = QStringLiteral("Receipts");
  const auto source = drillRows(parties);
  in.source = source;
  const QString co = company;
  source->onVoucher = [opened, co](Json row) -> QCoro::Task<void> {
    const auto sink = opened;  // in the frame: the lambda may go before the read ends
    UniversalVoucherRequest request{co, {}, json::textOf(row, "voucher_guid")};
    const LatestLedgerDayApi api;
    const VoucherDetail d = co_await api.loadVoucher(std::move(request));
    sink->push_back(d.voucherNumber);
  };
  QCoro::Task<void> drill = openLedgerPartyMonthDrill(in);
  const auto settleUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 250 && !done(); ++i) h.settle(20);
    return done();
  };
  const auto tapRow = [&](const QString& name) {
    auto* page = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
    QQuickItem* row = nullptr;
    const auto find = [&] {
      QList<QQuickItem*> todo{page};
      while (!row && !todo.isEmpty()) {
        QQuickItem* i = todo.takeFirst();
        if (i->objectName() == name && i->isVisible()) row = i;
        todo.append(i->childItems());
      }
      return row != nullptr;
    };
    ASSERT_TRUE(settleUntil(find)) << name.toStdString();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    h.settleLayout();
  };
  const Json& month = (*habit)["months"].front();
  const Json& voucher = month["rows"].front();
  // The habit party may stand below the fold: tapped through the page's state, as its row does.
  int habitIndex = 0;
  while (parties[size_t(habitIndex)]["label"] != kHabitParty) ++habitIndex;
  ASSERT_TRUE(settleUntil([&] { return Navigator::instance().depth() == 2; }));
  auto* first = qobject_cast<LedgerPartyMonthDrillState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>());
  ASSERT_TRUE(first);
  ASSERT_TRUE(settleUntil([&] { return !first->rowList().empty(); }));
  first->tap(habitIndex);
  h.settleLayout();
  ASSERT_EQ(Navigator::instance().depth(), 3);
  tapRow(QStringLiteral("ledger-party-row-") + qs(month["key"].get<std::string>()));
  ASSERT_EQ(Navigator::instance().depth(), 4);
  tapRow(QStringLiteral("ledger-party-row-") + qs(voucher["key"].get<std::string>()));
  ASSERT_TRUE(settleUntil([&] { return !opened->empty(); }));
  EXPECT_EQ(*opened, std::vector<QString>{qs(voucher["voucher_number"].get<std::string>())});
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(drill.isReady());
    QTest::keyClick(h.window(), Qt::Key_Escape);
    h.settleLayout();
  }
  EXPECT_TRUE(settleUntil([&] { return drill.isReady(); }));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::dashboard);
  // The books' Devanagari names meet fonts without that script here: the machine's, not the view's.
  QStringList warnings;
  for (const QString& w : h.warnings())
    if (!w.contains(QStringLiteral("OpenType support missing for"))) warnings << w;
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
  h.clearWarnings();
}

}  // namespace journey_books_test
