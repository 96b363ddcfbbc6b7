// End to end over the medium sample books uploaded as a sync sends them: the receivables home's one
// streamed read ties to the books' own Sundry Debtors closings, its bill-age bands add up to the open bills,
// and the reports it lends its route to are answered from the prepared bundles without a second request.
#include "final/receivables/receivables_home_read.h"
#include "final/receivables/bill_age_split.h"
#include "final/receivables/screens/customer_details_screen.h"
#include "final/stories/ledger_party_month_drill.h"
#include "core/log.h"
#include "services/api/receivables_memory_answers.h"
#include "standins/cloud/ingest/bill_book.h"
#include "standins/cloud/ingest/collection_priority_route.h"
#include "standins/cloud/ingest/home_money_routes.h"
#include "standins/cloud/ingest/stored_rows.h"
#include "standins/cloud/ingest/receivables_question_routes.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/receivables_rows.h"
#include "tests/support/sample_books_groups.h"
#include "tests/customer_ledger/customer_books_cloud.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

namespace receivables_home_books_test {

using namespace customer_books_cloud;

std::int64_t paise(const Json& v) {
  return std::llround((v.is_string() ? std::stod(v.get<std::string>()) : v.get<double>()) * 100.0);
}

constexpr auto under = sample_books_groups::underByName;

class ReceivablesHomeBooks : public CustomerBooksCloud {
 public:
  ReceivablesHomeBooks() : CustomerBooksCloud({"receivables_questions", "home_money"}) {}
  // The medium books synced; their last day.
  std::string syncMediumBooks() {
    const sb::Books& books = mediumBooks();
    upload(books);
    std::string last = books.vouchers.front().date;
    for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
    return last;
  }
};

TEST_F(ReceivablesHomeBooks, ReceivablesHomeMatchesBooks) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const std::string from = last.substr(4) >= "0401" ? last.substr(0, 4) + "0401"
                                                    : std::to_string(std::stoi(last.substr(0, 4)) - 1) + "0401";

  // The cloud's read, its ageing day the books' last.
  class LastDayAsOn final : public ReceivablesHomeServices {
   public:
    explicit LastDayAsOn(QString day) : day_(std::move(day)) {}
    // A copy each time: the task would move a member it returns.
    QCoro::Task<std::optional<QString>> loadAsOn() override { co_return QString(day_); }

   private:
    QString day_;
  };
  const auto services = std::make_shared<LastDayAsOn>(qs(last));
  ReceivablesHomeRead read(company, qs(from), qs(last), services);
  run(read.load());
  ASSERT_TRUE(read.settled());
  ASSERT_FALSE(read.failed());
  ASSERT_FALSE(read.partial());
  ASSERT_TRUE(read.answer());
  // The bill-age read the load started is answered beside the prepared read, not refused by it as a read
  // of changed books.
  QElapsedTimer waited;
  waited.start();
  while (read.billAgesLoading() && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(read.billAgesFailed());
  EXPECT_TRUE(read.billAges()) << "the load's own bill-age read";

  // The books' own Sundry Debtors closings on the day (debits negative).
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, last);
  std::int64_t owed = 0, credits = 0;
  std::size_t owing = 0;
  for (std::size_t i = 0; i < books.ledgers.size(); ++i) {
    if (!under(books, books.ledgers[i].parent, "Sundry Debtors")) continue;
    const std::int64_t c = closings[i];
    if (c < 0) owed += -c, ++owing;
    if (c > 0) credits += c;
  }
  ASSERT_GT(owing, 3u);
  const Json totals = read.totals();
  EXPECT_EQ(paise(totals["net_receivable"]), owed - credits);
  EXPECT_EQ(paise(totals["total_owed"]), owed);
  EXPECT_EQ(paise(totals["customer_credit_total"]), credits);
  EXPECT_EQ(read.answer()->at("export_rows").size(), owing);

  // The bill-age split came prepared and explains the hero's net to the paisa, its bands adding up.
  run(read.loadBillAges());
  ASSERT_TRUE(read.billAges()) << "bill ages failed";
  const bill_age_split::BillAges& split = read.billAges()->company();
  std::int64_t bands = 0;
  for (const QString& b : split.bands()) bands += *split.paise(b);
  EXPECT_EQ(bands, std::llround(split.grossOpenBills() * 100));
  EXPECT_TRUE(split.sameBalance(totals["net_receivable"]));
  EXPECT_TRUE(split.drawable());
  EXPECT_EQ(std::llround(split.grossOpenBills() * 100) - std::llround(split.unappliedCredits() * 100), owed - credits);

  // Collections and the ageing card are answered from the home's memory: the server is not asked again.
  const Json collections = run(read.rpc()->call(QStringLiteral("getFinalCustomerCollections"),
                                                Json{{"company_guid", company.toStdString()}, {"from_date", from}, {"to_date", last}}));
  EXPECT_EQ(collections.value("page_id", ""), "receivables.customer_collections");
  const Json ageing = run(read.rpc()->call(QStringLiteral("getFinalReceivablesAgeing"),
                                           Json{{"company_guid", company.toStdString()}, {"from_date", from}, {"to_date", last},
                                                {"method", "fifo_adjusted"}, {"clock", "due_date"}}));
  EXPECT_EQ(standin.countFor("/v1/rpc/getFinalCustomerCollections"), 0);
  // The bill-age read starts beside the home read, before the bundle; the card's read never reaches the server.
  int cardReads = 0;
  for (const auto& r : standin.requests())
    if (r.path == "/v1/rpc/getFinalReceivablesAgeing" && r.json().value("clock", "") == "due_date") ++cardReads;
  EXPECT_EQ(cardReads, 0);
  EXPECT_EQ(standin.countFor("/v1/rpc/getFinalReceivablesDashboard"), 1);
  // The card's net is the hero's.
  EXPECT_EQ(paise(ageing["answer"]["totals"]["net_receivable"]), owed - credits);

  // Every prepared answer the stream carried (worked out side by side, written as text) is the answer its
  // own route gives when asked alone.
  const std::string c = company.toStdString();
  const Json period{{"company_guid", c}, {"from_date", from}, {"to_date", last}};
  const std::vector<std::pair<QString, Json>> prepared{
      {QStringLiteral("getFinalCustomerCollections"), period},
      {QStringLiteral("getFinalCustomersPayingSlower"), period},
      {QStringLiteral("getFinalBusinessQuestionExport"),
       Json{{"report_id", "receivables.collection_priority"}, {"company_guid", c}, {"as_on", last}, {"order", "mostMoney"},
            {"offset", 0}, {"limit", 1}, {"search", ""}}},
      {QStringLiteral("getFinalReceivablesAgeing"),
       Json{{"company_guid", c}, {"from_date", from}, {"to_date", last}, {"method", "fifo_adjusted"}, {"clock", "due_date"}}},
      {QStringLiteral("getFinalReceivablesAgeing"),
       Json{{"company_guid", c}, {"from_date", from}, {"to_date", last}, {"method", "fifo_adjusted"}, {"clock", "bill_date"},
            {"ageing_edges", Json::array({30, 60, 90})}}}};
  for (const auto& [name, params] : prepared) {
    SCOPED_TRACE(name.toStdString() + " " + params.dump());
    const int asked = standin.countFor(("/v1/rpc/" + name).toUtf8());
    const Json kept = run(read.rpc()->call(name, params));
    EXPECT_EQ(standin.countFor(("/v1/rpc/" + name).toUtf8()), asked) << "answered from the prepared bundle";
    const Json alone = run(client->rpcFromServer(name, params));
    ASSERT_TRUE(alone.is_object());
    EXPECT_TRUE(kept == alone) << "the prepared answer differs from the route's own";
  }

  // The stand-in's faults, each over the same synced books: a stream cut after the balance part keeps the
  // figures with the partial note; a refused part or a balance part for another day or company shows the
  // error card. The reason is in the diagnostic line, never on the page.
  using Switches = cloud_standin::ReceivablesStreamSwitches;
  const struct {
    const char* what;
    Switches switches;
    bool failed, partial;
    const char* reason;
  } faults[] = {
      {"cut after the balance part", Switches{.cutAfterBalance = true}, false, true, "interrupted"},
      {"the books changed between parts", Switches{.booksChangedBetweenParts = true}, false, true, "could not be read"},
      {"another company's prepared answer", Switches{.otherCompanyPrepared = true}, false, true, "Unexpected receivables preparation"},
      {"a prepared read twice", Switches{.repeatedKey = true}, false, true, "Duplicate prepared report"},
      {"another as-on day", Switches{.otherAsOn = true}, true, false, "Receivables scope differs"},
      {"an outside credit of another company", Switches{.outsideCreditOtherCompany = true}, true, false, "Customer company differs"},
  };
  for (const auto& f : faults) {
    routes.ingest->receivablesStream = f.switches;
    vlog::Capture log;
    ReceivablesHomeRead faulty(company, qs(from), qs(last), services);
    run(faulty.load());
    EXPECT_TRUE(faulty.settled()) << f.what;
    EXPECT_EQ(faulty.failed(), f.failed) << f.what;
    EXPECT_EQ(faulty.partial(), f.partial) << f.what;
    EXPECT_EQ(bool(faulty.answer()), !f.failed) << f.what;
    EXPECT_TRUE(log.contains(QString::fromLatin1(f.reason))) << f.what << ": " << log.lines().join(u'|').toStdString();
    if (f.switches.cutAfterBalance) EXPECT_EQ(faulty.memory().size(), 0) << "no bundle came";
  }

  // A prepared answer longer than the program's memory holds is left out of the stream, the rest still
  // prepared: its screen's own read asks the server and gets the route's answer.
  const Json& chaseAsk = prepared[2].second;
  const Json chaseAlone = run(client->rpcFromServer(prepared[2].first, chaseAsk));
  std::size_t otherLongest = 0;
  for (const auto& [name, params] : prepared)
    if (&params != &chaseAsk) otherLongest = std::max(otherLongest, run(client->rpcFromServer(name, params)).dump().size());
  const std::size_t chaseBytes = chaseAlone.dump().size();
  ASSERT_GT(chaseBytes, otherLongest + 1000) << "the medium books' longest prepared answer is the chase list's";
  routes.ingest->receivablesStream = {.preparedCapBytes = (chaseBytes + otherLongest) / 2};
  ReceivablesHomeRead capped(company, qs(from), qs(last), services);
  run(capped.load());
  routes.ingest->receivablesStream = {};
  ASSERT_TRUE(capped.settled());
  EXPECT_FALSE(capped.failed());
  EXPECT_FALSE(capped.partial());
  EXPECT_FALSE(capped.memory().contains(prepared[2].first, chaseAsk)) << "left out of the stream";
  EXPECT_TRUE(capped.memory().contains(prepared[0].first, prepared[0].second)) << "the others still prepared";
  const int chaseAsked = standin.countFor("/v1/rpc/getFinalBusinessQuestionExport");
  EXPECT_TRUE(run(capped.rpc()->call(prepared[2].first, chaseAsk)) == chaseAlone);
  EXPECT_EQ(standin.countFor("/v1/rpc/getFinalBusinessQuestionExport"), chaseAsked + 1) << "asked of the server";
}

// One customer's details as the debtors group opens them: the debit and the credit drills walked as a user taps
// them, every entry type, each of its months, each month's vouchers, show their figures, and the vouchers add up
// to the movement the panel shows.
TEST_F(ReceivablesHomeBooks, CustomerDetailsDrillsShowTheirFigures) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string first = books.vouchers.front().date, last = first;
  for (const sb::Voucher& v : books.vouchers) first = std::min(first, v.date), last = std::max(last, v.date);
  std::map<std::string, int> seen;
  for (const sb::Voucher& v : books.vouchers) ++seen[v.partyLedgerName];
  const sb::Ledger* busiest = nullptr;
  for (const sb::Ledger& l : books.ledgers)
    if (under(books, l.parent, "Sundry Debtors") && (!busiest || seen[l.name] > seen[busiest->name])) busiest = &l;
  ASSERT_TRUE(busiest);

  CustomerDetailsState details;
  std::vector<LedgerPartyMonthInputs> drills;
  // The program's own, its drills recorded.
  class RecordedDrills final : public CustomerDetailsServices {
   public:
    explicit RecordedDrills(std::vector<LedgerPartyMonthInputs>* drills) : drills_(drills) {}
    void drill(LedgerPartyMonthInputs in) override { drills_->push_back(std::move(in)); }

   private:
    std::vector<LedgerPartyMonthInputs>* drills_;
  };
  details.setServices(std::make_shared<RecordedDrills>(&drills));
  details.open(CustomerSnapshotScope{company, qs(busiest->guid), qs(first), qs(last)}, u"Sahyadri Trading & Co."_qs,
               qs(busiest->name), nullptr);
  ASSERT_TRUE(testing_support::pumpUntil([&] { return details.phase() != CustomerDetailsState::Phase::Loading; }));
  ASSERT_EQ(details.phase(), CustomerDetailsState::Phase::Loaded);
  for (const char* side : {"debit", "credit"}) {
    SCOPED_TRACE(side);
    drills.clear();
    details.openRow(QString::fromLatin1(side));
    ASSERT_EQ(drills.size(), 1u);
    std::vector<std::shared_ptr<const LedgerPartyMonthInputs>> pages{std::make_shared<const LedgerPartyMonthInputs>(drills[0])};
    std::int64_t vouchers = 0;
    for (size_t at = 0; at < pages.size(); ++at) {
      auto in = std::make_shared<LedgerPartyMonthInputs>(*pages[at]);
      std::vector<std::shared_ptr<const LedgerPartyMonthInputs>> pushed;
      in->push = [&pushed](std::shared_ptr<const LedgerPartyMonthInputs> next) { pushed.push_back(std::move(next)); };
      LedgerPartyMonthDrillState page;
      page.setShown(true);
      page.openWith(in);
      ASSERT_FALSE(page.failed());
      for (int i = 0; i < int(page.rowList().size()); ++i) {
        const PartyMonthRow& row = page.rowList()[size_t(i)];
        EXPECT_FALSE((row.figures.join(u' ') + row.amount + row.date).contains(u'\u2014')) << "level " << in->drillLevel << ": " << row.title.toStdString();
        if (in->drillLevel < 2) {
          page.tap(i);
          EXPECT_EQ(pushed.size(), size_t(i + 1)) << "level " << in->drillLevel << ": " << row.title.toStdString() << " opens nothing";
        }
      }
      if (in->drillLevel == 2)
        for (const Json& row : run(in->source->rows())) vouchers += paise(row["signed_amount"]);
      for (auto& next : pushed) pages.push_back(std::move(next));
    }
    EXPECT_EQ(vouchers, paise((*details.reply())[side])) << "the drill's vouchers add up to the panel's movement";
  }
}

namespace rr = receivables_rows;

// A connection of its own, for a thread or for holding a lock.
struct Conn {
  pg_conn* conn = PQconnectdb(PgCluster::shared().conninfo().c_str());
  ~Conn() { PQfinish(conn); }
  void exec(const char* sql) const { PQclear(PQexec(conn, sql)); }
};

// Answers asking a shelf for the same books at once share one read: the first reads them, the rest wait for it
// and are lent the same books, and when that read fails each gets its failure and the next ask reads afresh. A
// lock on the synced rows holds the first read until every ask has reached the shelf.
TEST_F(ReceivablesHomeBooks, BooksAskedAtOnceAreReadOnce) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  const std::string c = company.toStdString();
  const auto waitingOnTheRows = [] {
    const PgCluster::Result r = PgCluster::shared().query(
        QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted AND relation = 'ingest_rows'::regclass"));
    return !r.failed && !r.rows.empty() && r.rows[0][0].value_or(QStringLiteral("0")) != QStringLiteral("0");
  };
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the read fails" : "the read succeeds");
    rr::BooksShelf shelf;
    Conn locker;
    locker.exec("BEGIN");
    locker.exec("LOCK TABLE ingest_rows IN ACCESS EXCLUSIVE MODE");
    constexpr int kAsks = 3;
    std::vector<const rr::Books*> lent(kAsks, nullptr);
    std::vector<std::string> failures(kAsks);
    std::atomic<int> asking = 0;
    std::vector<std::thread> asks;
    for (int i = 0; i < kAsks; ++i)
      asks.emplace_back([&, i] {
        const Conn own;
        ++asking;
        try {
          const rr::BooksLease lease = rr::booksOf(&shelf, own.conn, c, last);
          lent[size_t(i)] = &lease.books();
        } catch (const std::exception& e) {
          failures[size_t(i)] = e.what();
        }
      });
    QElapsedTimer waited;
    waited.start();
    while ((asking < kAsks || !waitingOnTheRows()) && waited.elapsed() < 20000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the last to ask reaches the shelf
    if (fails)
      PgCluster::shared().query(
          QStringLiteral("SELECT pg_cancel_backend(pid) FROM pg_locks WHERE NOT granted AND relation = 'ingest_rows'::regclass"));
    locker.exec("COMMIT");
    for (std::thread& t : asks) t.join();
    if (fails) {
      for (int i = 0; i < kAsks; ++i) {
        EXPECT_EQ(lent[size_t(i)], nullptr) << "ask " << i;
        EXPECT_EQ(failures[size_t(i)], failures[0]) << "ask " << i << " got the read's own failure";
      }
      EXPECT_NE(failures[0], "");
      // The failed read is not kept: the next ask reads the books.
      const Conn own;
      const rr::BooksLease lease = rr::booksOf(&shelf, own.conn, c, last);
      EXPECT_FALSE(lease.books().vouchers.empty());
    } else {
      ASSERT_NE(lent[0], nullptr) << failures[0];
      EXPECT_FALSE(lent[0]->vouchers.empty());
      for (int i = 1; i < kAsks; ++i) EXPECT_EQ(lent[size_t(i)], lent[0]) << "ask " << i << " read the books again";
    }
  }
}

// The day book's one read of every counting voucher, handed on, answers what the collection priority and the
// ageing's Payment keys read for themselves: the same answer text and the same keys, on the books' last day
// and on a day before it (where the read holds vouchers past the day that must be left out).
TEST_F(ReceivablesHomeBooks, DayBookVouchersServeTheOtherReads) {
  const sb::Books& books = mediumBooks();
  upload(books);
  std::vector<std::string> days;
  for (const sb::Voucher& v : books.vouchers) days.push_back(v.date);
  std::sort(days.begin(), days.end());
  const std::string c = company.toStdString();
  const Conn own;
  std::shared_ptr<const stored_rows::HeldRows> every;
  cloud_standin::BillBook::readBothWaysAtOnce(own.conn, c, days.back(), cloud_standin::BillBook::kLinesInParts, &every);
  ASSERT_NE(every, nullptr);
  std::size_t paymentsOnLastDay = 0;
  for (const std::string& day : {days.back(), days[days.size() / 2]}) {
    SCOPED_TRACE(day);
    std::set<std::string> read;
    for (const stored_rows::TextRow& r : stored_rows::textRows(
             own.conn, "SELECT key FROM books_counting_vouchers($1) WHERE voucher_day <= $2 AND voucher_type = 'Payment'", {c, day}))
      read.insert(r[0].value_or(""));
    const auto handed = cloud_standin::paymentKeysOnDay(*every, day);
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(*handed, read);
    if (day == days.back()) paymentsOnLastDay = read.size();
    else EXPECT_LT(read.size(), paymentsOnLastDay) << "the earlier day leaves later payments out";
    const Json ask{{"report_id", "receivables.collection_priority"}, {"company_guid", c}, {"as_on", day}, {"order", "mostMoney"},
                   {"offset", 0}, {"limit", 100000}, {"search", ""}};
    EXPECT_EQ(cloud_standin::collectionPriorityText(own.conn, ask, {}, {}, {}, [every] { return every; }),
              cloud_standin::collectionPriorityText(own.conn, ask));
    // The books' vouchers with their numbers, as each reads them.
    const rr::Books lent(own.conn, c, day, [every] { return every; }), readHere(own.conn, c, day);
    ASSERT_EQ(lent.vouchers.size(), readHere.vouchers.size());
    std::size_t numbered = 0;
    for (std::size_t i = 0; i < readHere.vouchers.size(); ++i) {
      const rr::Voucher &a = lent.vouchers[i], &b = readHere.vouchers[i];
      EXPECT_EQ(std::tie(a.key, a.day, a.type, a.party, a.number), std::tie(b.key, b.day, b.type, b.party, b.number)) << i;
      numbered += !b.number.empty();
    }
    EXPECT_GT(numbered, 0u);
  }
  EXPECT_GT(paymentsOnLastDay, 0u);
  EXPECT_EQ(cloud_standin::paymentKeysOnDay(*every, "2024-3-1"), nullptr) << "a day not of eight digits is left to the database";
}

// The collection priority kept to a length: its text whole when it fits, none when it is one byte too long
// or far too long (given up while its rows are made), and a page judged by the page's own length, not by
// the every-customer rows it is cut from.
TEST_F(ReceivablesHomeBooks, CollectionPriorityKeptToALength) {
  const std::string last = syncMediumBooks();
  const std::string c = company.toStdString();
  const Conn own;
  const auto ask = [&](int limit) {
    return Json{{"report_id", "receivables.collection_priority"}, {"company_guid", c}, {"as_on", last}, {"order", "mostMoney"},
                {"offset", 0}, {"limit", limit}, {"search", ""}};
  };
  const std::string whole = cloud_standin::collectionPriorityText(own.conn, ask(1));
  const std::string page = cloud_standin::collectionPriorityText(own.conn, ask(2));
  ASSERT_GT(whole.size(), 4 * page.size()) << "the medium books list many customers";
  struct Case {
    const char* what;
    int limit;
    std::size_t longest;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"exactly its length", 1, whole.size(), whole},
      {"one byte short", 1, whole.size() - 1, std::nullopt},
      {"a quarter of it", 1, whole.size() / 4, std::nullopt},
      {"a page under a length its customers' rows pass", 2, page.size() + (whole.size() - page.size()) / 2, page},
      {"a page one byte too long", 2, page.size() - 1, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::optional<std::string> got = cloud_standin::collectionPriorityTextUpTo(own.conn, ask(k.limit), k.longest);
    ASSERT_EQ(got.has_value(), k.expected.has_value());
    if (got) EXPECT_TRUE(*got == *k.expected) << "the text as the route writes it";
  }
}

// The books read their lines a voucher at a time off an index by voucher. A store made before lacks it: the
// routes that read the books make it as they are wired (the questions' and the home's stream). Read with it
// or without it, every voucher holds the same lines as the rows themselves.
TEST_F(ReceivablesHomeBooks, BooksLinesByVoucherIndexMadeWithTheRoutes) {
  const std::string last = syncMediumBooks();
  const std::string c = company.toStdString();
  const Conn own;
  const auto indexed = [&] {
    return !stored_rows::textRows(own.conn, "SELECT 1 FROM pg_indexes WHERE indexname = 'ingest_rows_voucher_line_amounts'", {}).empty();
  };
  // Each counting voucher's lines to the day as the rows hold them, in an order of their own.
  std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> stored;
  for (const stored_rows::TextRow& r : stored_rows::textRows(
           own.conn,
           "SELECT l.scope, l.line_ledger, coalesce(l.line_paise, 0)::bigint::text FROM ingest_rows l JOIN ingest_rows v"
           " ON v.company_guid = l.company_guid AND v.tbl = 'vouchers' AND v.key = l.scope"
           " WHERE l.company_guid = $1 AND l.tbl = 'voucher_ledger_entries' AND l.line_ledger IS NOT NULL"
           " AND v.voucher_day IS NOT NULL AND v.voucher_day COLLATE \"C\" <= $2",
           {c, last}))
    stored[r[0].value_or("")].emplace_back(r[1].value_or(""), std::stoll(r[2].value_or("0")));
  for (auto& [key, lines] : stored) std::sort(lines.begin(), lines.end());
  ASSERT_GT(stored.size(), 100u);
  const auto sameAsStored = [&](const rr::Books& b) {
    std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> read;
    for (const rr::Voucher& v : b.vouchers) {
      auto& lines = read[v.key];
      for (const rr::Line& l : v.lines) lines.emplace_back(std::string(l.ledger), l.paise);
      std::sort(lines.begin(), lines.end());
    }
    EXPECT_TRUE(read == stored);
  };
  ASSERT_TRUE(indexed()) << "made as the fixture wired the routes";
  {
    SCOPED_TRACE("with the index");
    sameAsStored(rr::Books(own.conn, c, last));
  }
  own.exec("DROP INDEX ingest_rows_voucher_line_amounts");
  ASSERT_FALSE(indexed());
  {
    SCOPED_TRACE("without it");
    sameAsStored(rr::Books(own.conn, c, last));
  }
  using Wire = std::function<void(cloud_standin::CloudStandin&)>;
  const std::pair<const char*, Wire> wirings[] = {
      {"the questions' routes",
       [&](cloud_standin::CloudStandin& s) {
         cloud_standin::registerReceivablesQuestionRoutes(s, routes.ingest, std::make_shared<cloud_standin::ReceivablesQuestionSwitches>());
       }},
      {"the home's routes", [&](cloud_standin::CloudStandin& s) { cloud_standin::registerHomeMoneyRoutes(s, routes.ingest); }},
  };
  for (const auto& [what, wire] : wirings) {
    SCOPED_TRACE(what);
    own.exec("DROP INDEX IF EXISTS ingest_rows_voucher_line_amounts");
    cloud_standin::CloudStandin other;
    wire(other);
    EXPECT_TRUE(indexed());
  }
}

// The day book handed on a part at a time: every counting voucher first, still readable once the books are
// made and gone, then the book with money on account set against the oldest bills, then the other; each book
// is the one its own read makes.
TEST_F(ReceivablesHomeBooks, DayBookHandsOnEachPartAsItIsMade) {
  const std::string last = syncMediumBooks();
  const std::string c = company.toStdString();
  const Conn own;
  // Each bill as a line of text with what is left of it, in the book's order.
  const auto billsOf = [](const cloud_standin::BillBook& b) {
    std::vector<std::string> out;
    for (const cloud_standin::BookBill& bill : b.bills())
      out.push_back(bill.ledgerName + "|" + bill.name + "|" + bill.date + "|" + std::to_string(bill.remaining()) + "|" + bill.paidOn());
    return out;
  };
  std::vector<std::string> order;
  std::shared_ptr<const stored_rows::HeldRows> vouchers;
  std::vector<std::string> oldest;
  std::vector<std::string> named;
  {
    const cloud_standin::BillBook book = cloud_standin::BillBook::readBothWaysHandingOn(
        own.conn, c, last, cloud_standin::BillBook::kLinesInParts,
        [&](std::shared_ptr<const stored_rows::HeldRows> rows) {
          order.push_back("vouchers");
          vouchers = std::move(rows);
        },
        [&](cloud_standin::BillBook&& made) {
          order.push_back("oldest");
          oldest = billsOf(made);
        });
    order.push_back("named");
    named = billsOf(book);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"vouchers", "oldest", "named"}));
  ASSERT_NE(vouchers, nullptr);
  std::set<std::string> handed;
  vouchers->each([&](const stored_rows::RowView& r) { handed.insert(std::string(r.text(0))); });
  std::set<std::string> counting;
  for (const stored_rows::TextRow& r : stored_rows::textRows(own.conn, "SELECT key FROM books_counting_vouchers($1)", {c}))
    counting.insert(r[0].value_or(""));
  EXPECT_EQ(handed, counting);
  EXPECT_EQ(oldest, billsOf(cloud_standin::BillBook::readAtOnce(own.conn, c, last, {}, true)));
  EXPECT_EQ(named, billsOf(cloud_standin::BillBook::readAtOnce(own.conn, c, last, {}, false)));
  EXPECT_NE(oldest, named) << "money on account settles bills only the first way";
}

}  // namespace receivables_home_books_test
