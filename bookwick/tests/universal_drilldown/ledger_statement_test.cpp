// The ledger statement from the cloud's three ledger calls over a scripted route: what each call is sent,
// the running balance and totals from lenient replies, the opening and closing lines, the identity and
// own-branch flag, the failures that end a load, the data-as-on stamp from the app database, and the ledgers
// a picker offers.
#include "core/call_route.h"
#include "core/clock.h"
#include "database/database_helper.h"
#include "services/api/api_client.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"
#include "services/drilldown_data/ledger_family.h"
#include "widgets/universal_drilldown/universal_drilldown_service.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace ledger_statement_test {

using testing_support::run;

// The literals hold characters outside ASCII, such as the middle dot of the closing line and the Å
// of a ledger name, so they are read as UTF-8.
QString s(const char* t) { return QString::fromUtf8(t); }

// The folder macro must be a string literal, since it is joined to the slash at compile time. A
// file that does not open is reported by name, and parsing its empty text then throws, so the test
// does not go on with an empty reply.
Json fixture(const char* name) {
  QFile f(QStringLiteral(VELMORA_DRILLDOWN_FIXTURES "/") + QLatin1String(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return Json::parse(f.readAll().toStdString());
}

// Answers each call from a map of replies by call name (a missing name answers an empty map), or fails the
// named call; keeps what was sent.
struct ScriptedCloud {
  struct State {
    Json replies = Json::object();
    std::map<std::string, ApiException> failures;
    std::vector<std::pair<std::string, Json>> sent;
  };
  // The route holds its own reference to this state. Calls can therefore still be answered while a
  // service keeps the route, and a test can add failures or read what was sent after the route has
  // been built.
  std::shared_ptr<State> state = std::make_shared<State>();
  CallRoutePtr route;

  explicit ScriptedCloud(Json replies) {
    state->replies = std::move(replies);
    route = makeCallRoute([st = state](QString name, Json params) -> QCoro::Task<Json> {
      const std::string n = name.toStdString();
      // Recorded before a failure is thrown, so a call that fails still shows up as the last name
      // sent.
      st->sent.emplace_back(n, params);
      if (const auto f = st->failures.find(n); f != st->failures.end()) throw f->second;
      // The key is looked for first because indexing a missing one would add a null to the
      // replies. A call without a reply gets an empty map, not null.
      co_return st->replies.contains(n) ? st->replies[n] : Json::object();
    });
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [n, p] : state->sent) out.push_back(n);
    return out;
  }
  // Throws when fewer calls were sent than the index needs, so a check on a missing call cannot
  // read past the end.
  const Json& params(size_t i) const { return state->sent.at(i).second; }
};

UniversalLedgerRequest request(const char* guid, const char* name) {
  UniversalLedgerRequest r;
  r.companyGuid = s("co-1");
  r.companyName = s("Velmora Traders");
  // A null pointer leaves the GUID unset, while an empty string sets it to empty text. The cases
  // of what is sent use both.
  if (guid) r.ledgerGuid = s(guid);
  r.ledgerName = s(name);
  r.period = {s("20240401"), s("20250331")};
  r.sourceLabel = s("Customer and supplier");
  return r;
}

// The app database of a temporary home, with the stamp written at a fixed time.
class LedgerStatementTest : public ::testing::Test {
 protected:
  // The time is fixed, so a stamp that falls back to now can be compared exactly.
  LedgerStatementTest() { clock.setNow(QDateTime(QDate(2025, 6, 1), QTime(9, 30), Qt::UTC)); }
  UniversalLedgerStatement load(ScriptedCloud& cloud, const UniversalLedgerRequest& r) {
    // The service gets a plain pointer to the fixture's database and lives only in this function;
    // run() finishes the load before it goes.
    const UniversalDrilldownService service(cloud.route, &db);
    return run(service.loadLedgerStatement(r));
  }

  // The order of these members matters. The clock outlives the scope that refers to it, and the
  // temporary home exists before the database is given its path and is removed only after the
  // database is gone.
  FakeClock clock;
  ScopedClock scoped{clock};
  testing_support::TempHome home;
  DatabaseHelper db{DatabaseHelper::Options{home.path(), {}}};
};

TEST_F(LedgerStatementTest, WhatEachCallIsSent) {
  struct Case {
    const char* guid;
    const char* name;
    Json master;
  };
  // A GUID or name that is unset, empty or only spaces is left out of the master call, and other
  // values are trimmed: " l-42 " is sent as l-42. With both blank, only the company is sent.
  const Case cases[] = {
      {"", "Acme Traders", {{"companyGuid", "co-1"}, {"ledgerName", "Acme Traders"}}},
      {nullptr, " Acme Traders ", {{"companyGuid", "co-1"}, {"ledgerName", "Acme Traders"}}},
      {"  ", "   ", {{"companyGuid", "co-1"}}},
      {" l-42 ", "Acme Traders", {{"companyGuid", "co-1"}, {"ledgerGuid", "l-42"}, {"ledgerName", "Acme Traders"}}},
      {"l-42", "", {{"companyGuid", "co-1"}, {"ledgerGuid", "l-42"}}},
  };
  for (const Case& c : cases) {
    ScriptedCloud cloud(fixture("ledger_customer.json"));
    load(cloud, request(c.guid, c.name));
    // The exact list fixes both the order and the number of calls, and stopping here guarantees
    // that the parameters read below exist.
    ASSERT_EQ(cloud.names(), (std::vector<std::string>{"getLedgerMaster", "getLedgerOpeningBalance", "getLedgerVouchers"}));
    EXPECT_EQ(cloud.params(0), c.master) << c.master.dump();
    // The later calls go by the master's name, trimmed, whatever the request called the ledger.
    EXPECT_EQ(cloud.params(1),
              (Json{{"companyGuid", "co-1"}, {"ledgerName", "Acme Traders"}, {"fromDate", "20240401"}}));
    // Whole maps are compared, so an extra key would fail as well as a missing one. Only the
    // voucher call has an end date; the opening balance needs just the first day.
    EXPECT_EQ(cloud.params(2), (Json{{"companyGuid", "co-1"},
                                     {"ledgerName", "Acme Traders"},
                                     {"fromDate", "20240401"},
                                     {"toDate", "20250331"}}));
  }
}

TEST_F(LedgerStatementTest, RunningBalanceAndTotalsFromLenientReplies) {
  ScriptedCloud cloud(fixture("ledger_customer.json"));
  // The request spells the name in lower case with two spaces, yet the statement below carries the
  // name from the master reply.
  const UniversalLedgerStatement st = load(cloud, request("l-1", "acme  traders"));

  EXPECT_EQ(st.companyGuid, s("co-1"));
  EXPECT_EQ(st.companyName, s("Velmora Traders"));
  EXPECT_EQ(st.ledgerName, s("Acme Traders"));
  EXPECT_EQ(st.period, (UniversalDrilldownPeriod{s("20240401"), s("20250331")}));
  EXPECT_DOUBLE_EQ(st.opening, -12000.25) << "text with thousands commas";

  struct Line {
    // Opening and closing lines have no GUID at all, while a voucher that came without one has an
    // empty GUID. The optional keeps the two cases apart.
    std::optional<QString> guid;
    const char* date;
    const char* number;
    const char* type;
    const char* narration;
    double debit;
    double credit;
    double balance;
    UniversalBalanceRowKind kind;
    const char* voucherKind;
    const char* particulars;
  };
  using K = UniversalBalanceRowKind;
  // A debit lowers the balance and a credit raises it. From -12000.25, the debit of 11800 gives
  // -23800.25, the credit of 125000.5 gives 101200.25, the line without an amount leaves it there,
  // and the debit of 200.5 ends at 100999.75.
  const Line want[] = {
      {std::nullopt, "20240401", "", "Opening", "Opening Balance", 0, 0, -12000.25, K::opening, "", ""},
      {s("v-1"), "20240405", "41", "Sales", "Bill 41", 11800, 0, -23800.25, K::none, "sales", "Sales"},
      // "1,25,000.50" adds 125000.5
      {s("v-2"), "20240410", "R-7", "Receipt", "", 0, 125000.5, 101200.25, K::none, "receipt", "HDFC Bank"},
      // Letters add nothing but still make a line; no GUID gives an empty one.
      {s(""), "20240412", "", "Journal", "", 0, 0, 101200.25, K::none, "journal", ""},
      {s("v-4"), "20240420", "42", "Sales", "", 200.5, 0, 100999.75, K::none, "sales", "Sales"},
      {std::nullopt, "20250331", "", "Closing", "Closing Balance · 4 vouchers in period", 0, 0, 100999.75, K::closing, "", ""},
  };
  // Stops the test on a different length, because the loop uses the statement's index to read the
  // expected lines.
  ASSERT_EQ(st.rows.size(), qsizetype(std::size(want))) << "the elements that are no maps are left out";
  for (qsizetype i = 0; i < st.rows.size(); ++i) {
    const UniversalLedgerRow& r = st.rows[i];
    const Line& w = want[i];
    EXPECT_EQ(r.voucherGuid, w.guid) << i;
    EXPECT_EQ(r.date, s(w.date)) << i;
    EXPECT_EQ(r.voucherNumber, s(w.number)) << i;
    EXPECT_EQ(r.voucherType, s(w.type)) << i;
    EXPECT_EQ(r.narration, s(w.narration)) << i;
    EXPECT_DOUBLE_EQ(r.debit, w.debit) << i;
    EXPECT_DOUBLE_EQ(r.credit, w.credit) << i;
    EXPECT_DOUBLE_EQ(r.balance, w.balance) << i;
    EXPECT_EQ(r.kind, w.kind) << i;
    EXPECT_EQ(r.voucherKind, s(w.voucherKind)) << i;
    EXPECT_EQ(r.particulars, s(w.particulars)) << i;
  }
  // The totals cover the voucher lines only: 11800 + 200.5 is 12000.5 of debit. The opening
  // balance less the debits plus the credits is the closing balance: -12000.25 - 12000.5 +
  // 125000.5 = 100999.75.
  EXPECT_DOUBLE_EQ(st.totalDebit, 12000.5);
  EXPECT_DOUBLE_EQ(st.totalCredit, 125000.5);
  EXPECT_DOUBLE_EQ(st.closing, 100999.75);
  // Six rows, of which the opening and closing lines are not counted as vouchers.
  EXPECT_EQ(st.voucherCount(), 4);

  // Identity: the first GSTIN that is not blank; group words as text with blanks dropped.
  EXPECT_EQ(st.gstin, s("27ABCDE1234F1Z5"));
  EXPECT_EQ(st.groupPath, (QStringList{s("Primary"), s("Sundry Debtors")}));
  EXPECT_EQ(st.groupKinds, QStringList{s("sundry debtors")});
  EXPECT_EQ(st.mailingState, s("Maharashtra"));
  EXPECT_EQ(st.billCreditPeriod, s("30"));
  EXPECT_FALSE(st.isOwnBranch);
  EXPECT_EQ(LedgerFamilyWords::resolve(st.groupKinds, st.groupPath, st.isOwnBranch), LedgerFamily::debtors);
}

TEST_F(LedgerStatementTest, NoVouchersGivesOpeningAndClosingOnly) {
  // The null value leaves the fixture's own reply as it is. The other two put in an empty list and
  // a list whose elements are not maps, and all three must give the same statement.
  for (const Json& vouchers : {Json(), Json::array(), Json::array({1, "x", nullptr})}) {
    Json replies = fixture("ledger_no_vouchers.json");
    if (!vouchers.is_null()) replies["getLedgerVouchers"]["vouchers"] = vouchers;
    ScriptedCloud cloud(replies);
    const UniversalLedgerStatement st = load(cloud, request(nullptr, "Petty Cash"));
    ASSERT_EQ(st.rows.size(), 2) << vouchers.dump();
    EXPECT_EQ(st.rows[0].kind, UniversalBalanceRowKind::opening);
    EXPECT_EQ(st.rows[1].kind, UniversalBalanceRowKind::closing);
    EXPECT_DOUBLE_EQ(st.rows[0].balance, -5250.5);
    // With nothing in between, the closing line repeats the opening balance, and it is still dated
    // on the last day of the period.
    EXPECT_DOUBLE_EQ(st.rows[1].balance, -5250.5);
    EXPECT_DOUBLE_EQ(st.closing, -5250.5);
    EXPECT_EQ(st.totalDebit, 0);
    EXPECT_EQ(st.totalCredit, 0);
    EXPECT_EQ(st.rows[1].narration, s("Closing Balance · 0 vouchers in period"));
    EXPECT_EQ(st.rows[1].date, s("20250331"));
    EXPECT_TRUE(st.groupKinds.isEmpty()) << "absent kinds read as none";
    // The kinds are empty here, so the cash family has to come from the group path.
    EXPECT_EQ(LedgerFamilyWords::resolve(st.groupKinds, st.groupPath, st.isOwnBranch), LedgerFamily::cash);
  }
}

TEST_F(LedgerStatementTest, OwnBranchFromTheCompanysPan) {
  struct Case {
    Json ledger;
    Json company;
    bool own;
  };
  // A GSTIN has 15 characters, and the third to the twelfth are the holder's PAN: 27AAACV1234F1ZX
  // holds AAACV1234F. A ledger is an own branch when its PAN, given directly or taken from a
  // GSTIN, equals the company's. Letter case does not matter, and blank fields are passed over for
  // the next source.
  const Case cases[] = {
      // The ledger's GSTIN holds the company's PAN (its income tax number) while its own PAN field is empty.
      {{{"name", "Pune Branch"}, {"gstin", "27aaacv1234f1zx"}, {"pan", ""}},
       {{"gstin", ""}, {"pan", " "}, {"income_tax_number", "AAACV1234F"}}, true},
      {{{"name", "Pune Branch"}, {"party_gstin", "29AAACV1234F1ZQ"}}, {{"gstin", "27AAACV1234F1Z9"}}, true},
      {{{"name", "Pune Branch"}, {"pan", "AAACV1234F"}}, {{"gstin", "27AAACV1234F1Z9"}}, true},
      {{{"name", "Pune Branch"}, {"income_tax_number", "AAACV1234F"}}, {{"pan", "AAACV1234F"}}, true},
      {{{"name", "Pune Branch"}, {"gstin", "27AAACV1234F1Z"}}, {{"pan", "AAACV1234F"}}, false},  // 14 characters
      {{{"name", "Pune Branch"}, {"gstin", "27AAACV1234F1ZX"}}, "not a map", false},
      {{{"name", "Pune Branch"}, {"gstin", "27AAACV1234F1ZX"}}, nullptr, false},
  };
  for (const Case& c : cases) {
    Json replies = fixture("ledger_own_branch.json");
    replies["getLedgerMaster"]["ledger"] = c.ledger;
    // A null company in the table means that the key is taken out of the reply, which differs from
    // the case above it, where the key holds text. Without a company PAN to compare, neither makes
    // the ledger an own branch.
    if (c.company.is_null())
      replies["getLedgerMaster"].erase("company");
    else
      replies["getLedgerMaster"]["company"] = c.company;
    ScriptedCloud cloud(replies);
    const UniversalLedgerStatement st = load(cloud, request(nullptr, "Pune Branch"));
    EXPECT_EQ(st.isOwnBranch, c.own) << c.ledger.dump() << " " << c.company.dump();
    // The group words stay the same in each case, so the flag alone decides between branch and
    // debtors.
    EXPECT_EQ(LedgerFamilyWords::resolve(st.groupKinds, st.groupPath, st.isOwnBranch),
              c.own ? LedgerFamily::branch : LedgerFamily::debtors);
  }
}

TEST_F(LedgerStatementTest, FailuresEndTheLoad) {
  // No ledger map: the sentence, and nothing further asked.
  for (const Json& ledger : {Json(), Json("Acme"), Json::array()}) {
    Json replies = fixture("ledger_customer.json");
    // The null value stands for a reply without the ledger key; the other two have the key with
    // something that is not a map.
    if (ledger.is_null())
      replies["getLedgerMaster"].erase("ledger");
    else
      replies["getLedgerMaster"]["ledger"] = ledger;
    ScriptedCloud cloud(replies);
    // Caught by hand because the message shown to the user is checked too. Another type of
    // exception is not caught here and fails the test.
    try {
      load(cloud, request("l-1", "Acme Traders"));
      ADD_FAILURE() << "loaded without a ledger " << ledger.dump();
    } catch (const LedgerNotFoundError& e) {
      EXPECT_EQ(e.userMessage(), s("Ledger not found in selected company."));
    }
    // The opening balance and the vouchers are asked by the master's ledger name, so without a
    // ledger the load stops after one call.
    EXPECT_EQ(cloud.names(), std::vector<std::string>{"getLedgerMaster"});
  }
  {
    // Here the whole reply is text instead of a map, and it ends in the same error as a missing
    // ledger.
    ScriptedCloud cloud(Json{{"getLedgerMaster", "not a map"}});
    EXPECT_THROW(load(cloud, request("l-1", "Acme Traders")), LedgerNotFoundError);
  }

  // A list key holding something else is a bad reply; a present but null key is an absent one.
  struct Bad {
    const char* call;
    const char* key;
    Json value;
  };
  // The wrong values include a map and the text "[]", which only looks like a list. They raise a
  // format error instead of being read as no vouchers or no groups, which would give a statement
  // that seems complete.
  const Bad bad[] = {
      {"getLedgerVouchers", "vouchers", Json{{"0", Json::object()}}},
      {"getLedgerVouchers", "vouchers", "[]"},
      {"getLedgerMaster", "groupPath", "Primary"},
      {"getLedgerMaster", "groupKinds", Json{{"kind", "sundry debtors"}}},
  };
  for (const Bad& b : bad) {
    Json replies = fixture("ledger_customer.json");
    replies[b.call][b.key] = b.value;
    ScriptedCloud cloud(replies);
    EXPECT_THROW(load(cloud, request("l-1", "Acme Traders")), FormatError) << b.key << " " << b.value.dump();
  }
  {
    Json replies = fixture("ledger_customer.json");
    replies["getLedgerVouchers"]["vouchers"] = nullptr;
    replies["getLedgerMaster"]["groupPath"] = nullptr;
    ScriptedCloud cloud(replies);
    const UniversalLedgerStatement st = load(cloud, request("l-1", "Acme Traders"));
    // Only the opening and closing lines are left, as with an empty voucher list.
    EXPECT_EQ(st.rows.size(), 2);
    EXPECT_TRUE(st.groupPath.isEmpty());
  }

  // A failed call ends the load at its step with its own error; nothing after it is asked.
  for (const char* failing : {"getLedgerMaster", "getLedgerOpeningBalance", "getLedgerVouchers"}) {
    ScriptedCloud cloud(fixture("ledger_customer.json"));
    // Added after the route was built; the route sees it because both share one state.
    cloud.state->failures.emplace(failing, ApiException(500, s("server_error"), s("Down")));
    try {
      load(cloud, request("l-1", "Acme Traders"));
      ADD_FAILURE() << failing << " failed but the load did not";
    } catch (const ApiException& e) {
      EXPECT_EQ(e.code(), s("server_error"));
    }
    // The failing call is the last one recorded, which shows that the load asked nothing further.
    EXPECT_EQ(cloud.names().back(), failing);
  }
}

TEST_F(LedgerStatementTest, DataAsOnStamp) {
  const QDateTime now = clock.nowUtc();
  struct Case {
    Json updated;
    Json created;
    QDateTime want;
  };
  // The time of update is used when it can be read, then the time of creation, then now. A value
  // with a zone is turned into its instant: 10:15 at +05:30 is 04:45 UTC. A date without a time
  // counts as midnight.
  const Case cases[] = {
      {"2025-03-12T10:15:00.000", "2024-01-01T00:00:00.000", QDateTime(QDate(2025, 3, 12), QTime(10, 15))},
      {"2025-03-12 10:15:00", nullptr, QDateTime(QDate(2025, 3, 12), QTime(10, 15))},  // no zone: local time
      {"2025-03-12T04:45:00Z", nullptr, QDateTime(QDate(2025, 3, 12), QTime(4, 45), Qt::UTC)},
      {"2025-03-12T10:15:00+05:30", nullptr, QDateTime(QDate(2025, 3, 12), QTime(4, 45), Qt::UTC)},
      {"", "2024-11-02T08:00:00", QDateTime(QDate(2024, 11, 2), QTime(8, 0))},
      {"yesterday", "2024-11-02", QDateTime(QDate(2024, 11, 2), QTime(0, 0))},
      {"yesterday", "", now},
  };
  for (const Case& c : cases) {
    // Each round writes the row of the same company, so the stamp read next is the one from this
    // case.
    run(db.upsertCompanyRow(Json{{"company_guid", "co-1"}, {"master_id", 1}, {"company_name", "Velmora Traders"}, {"starting_from", "20230401"},
                                 {"ending_at", "20260331"}, {"updated_at", c.updated},
                                 {"created_at", c.created}}));
    ScriptedCloud cloud(fixture("ledger_no_vouchers.json"));
    const QDateTime got = load(cloud, request(nullptr, "Petty Cash")).dataAsOn;
    // QDateTime compares instants, so a local time equals the same moment in UTC. That is why the
    // next line checks separately that the stamp is given in local time.
    EXPECT_EQ(got, c.want) << c.updated.dump() << " " << c.created.dump();
    EXPECT_EQ(got.timeSpec(), Qt::LocalTime) << c.updated.dump();
  }

  // No row for the company: now.
  ScriptedCloud other(fixture("ledger_no_vouchers.json"));
  UniversalLedgerRequest r = request(nullptr, "Petty Cash");
  // The row for co-1 from the last round is still in the database, so this also shows that the
  // stamp is looked up by company.
  r.companyGuid = s("co-2");
  EXPECT_EQ(load(other, r).dataAsOn, now);
}

// The dialog may let go of its service while a load waits on the cloud; the load still ends with its statement.
TEST_F(LedgerStatementTest, ALoadOutlivesItsService) {
  // Time moves only when the test advances it, so the first call stays asleep until the service
  // has been destroyed.
  clock.setAutoAdvance(false);
  const Json replies = fixture("ledger_customer.json");
  std::vector<std::string> asked;
  // The service holds the only reference to its route.
  auto service = std::make_unique<UniversalDrilldownService>(
      makeCallRoute([&asked, replies](QString name, Json) -> QCoro::Task<Json> {
        asked.push_back(name.toStdString());
        // Only the first call waits. The two that follow it are made after the load resumes, when
        // the service no longer exists, so the load must keep what it needs, the route included,
        // alive by itself.
        if (asked.size() == 1) co_await Clock::instance().sleep(std::chrono::milliseconds(50));
        co_return replies[name.toStdString()];
      }),
      &db);
  // A QCoro task starts running at once, so by the time this line returns the load has made its
  // first call and is suspended in the sleep.
  QCoro::Task<UniversalLedgerStatement> load = service->loadLedgerStatement(request("l-1", "Acme Traders"));
  service.reset();
  clock.advance(std::chrono::milliseconds(50));
  const UniversalLedgerStatement st = run(std::move(load));
  // All three calls were made and the closing balance is the usual one, so nothing was cut short
  // by the lost service.
  EXPECT_EQ(asked, (std::vector<std::string>{"getLedgerMaster", "getLedgerOpeningBalance", "getLedgerVouchers"}));
  EXPECT_DOUBLE_EQ(st.closing, 100999.75);
}

// The junk file has to be in place before the database helper is created, so this test builds its
// own parts instead of using the fixture, whose helper exists before the test body runs.
TEST(LedgerStatementStamp, ADatabaseThatWillNotOpenGivesNow) {
  FakeClock clock(QDateTime(QDate(2025, 6, 1), QTime(9, 30), Qt::UTC));
  ScopedClock scoped{clock};
  testing_support::TempHome home;
  QFile junk(home.path() + QStringLiteral("/tally_clone.db"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // 4096 bytes of the letter x are not an SQLite file. The load must still give its statement,
  // because the database supplies only the stamp.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  DatabaseHelper db{DatabaseHelper::Options{home.path(), {}}};
  ScriptedCloud cloud(fixture("ledger_no_vouchers.json"));
  const UniversalDrilldownService service(cloud.route, &db);
  const UniversalLedgerStatement st = run(service.loadLedgerStatement(request(nullptr, "Petty Cash")));
  EXPECT_EQ(st.dataAsOn, clock.nowUtc());
  EXPECT_EQ(st.dataAsOn.timeSpec(), Qt::LocalTime);
}

TEST(LedgerStatementAmounts, ReadingAnAmount) {
  struct Case {
    Json value;
    double want;
  };
  // Commas are dropped wherever they stand, so "12,,3" reads as 123, and spaces around the number
  // are ignored. Anything that is not a finite number gives 0: letters, null, true, a list, nan,
  // inf, and 1e400, which is too large for a double. One such value would otherwise spoil each
  // running balance after it.
  const Case cases[] = {
      {125000.5, 125000.5},   {"1,25,000.50", 125000.5}, {" -1,234.5 ", -1234.5}, {-42, -42},
      {"abc", 0},             {"", 0},                   {nullptr, 0},             {true, 0},
      {"nan", 0},             {"inf", 0},                {"1e400", 0},             {Json::array(), 0},
      {"12,,3", 123},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(UniversalDrilldownService::amountOf(c.value), c.want) << c.value.dump();
}

// listFinalMasters of the company's ledgers, then the search, order and cap on the device.
class LedgerOptionsTest : public ::testing::Test {
 protected:
  QList<UniversalEntityOption> options(const Json& reply, const char* search) {
    ScriptedCloud cloud(Json{{"listFinalMasters", reply}});
    // There is no database behind this service, since the options come from the cloud reply alone.
    const UniversalDrilldownService service(cloud.route, nullptr);
    auto out = run(service.loadLedgerOptions(s("co-1"), s(search)));
    // The search text is not among the parameters, so each search gets the same reply and the
    // narrowing is done in the service.
    EXPECT_EQ(cloud.params(0), (Json{{"companyGuid", "co-1"}, {"kind", "ledger"}}));
    return out;
  }
  static QStringList names(const QList<UniversalEntityOption>& list) {
    QStringList out;
    for (const auto& o : list) out << o.name;
    return out;
  }
};

TEST_F(LedgerOptionsTest, SearchOrderAndCap) {
  const Json reply = fixture("ledger_options.json");
  struct Case {
    const char* search;
    QStringList want;
  };
  // The search is trimmed and matched against more than the name: "sundry" finds Acme Traders
  // through its group. Names are ordered with ASCII case ignored, so "axis current a/c" stands
  // before "Bank Charges", and a name starting with Å comes after them all.
  const Case cases[] = {
      // Bank Charges and every ledger under Bank Accounts, by name without regard to ASCII case.
      {"ban", {s("axis current a/c"), s("Bank Charges"), s("BANQUET HALL RENT"), s("HDFC Bank"), s("Urban Co-op"),
               s("Åban Exports")}},
      {"  BAN ", {s("axis current a/c"), s("Bank Charges"), s("BANQUET HALL RENT"), s("HDFC Bank"), s("Urban Co-op"),
                  s("Åban Exports")}},
      {"sundry", {s("Acme Traders"), s("Bhandari Stores"), s("Åban Exports")}},
      {"åban", {}},  // only ASCII letters fold
      {"ÅBAN", {s("Åban Exports")}},
      {"od a/c", {s("Urban Co-op")}},
      {"%", {}},  // no pattern characters
      {"", {s("Acme Traders"), s("axis current a/c"), s("Bank Charges"), s("BANQUET HALL RENT"), s("Bhandari Stores"),
            s("Cash"), s("HDFC Bank"), s("Sales"), s("Urban Co-op"), s("Åban Exports")}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(options(reply, c.search)), c.want) << c.search;

  const QList<UniversalEntityOption> bank = options(reply, "hdfc");
  ASSERT_EQ(bank.size(), 1);
  EXPECT_EQ(bank[0], (UniversalEntityOption{s("l-2"), s("HDFC Bank"), s("Bank Accounts")}));

  // At most 80, the first by name.
  Json many = reply;
  many["rows"] = Json::array();
  // The rows are added from the highest number down, so cutting the list before sorting would keep
  // the wrong ones. The names run from 1001 to 1120, all with four digits, so text order is number
  // order and the first 80 end at 1080.
  for (int i = 120; i > 0; --i) {
    const std::string n = "Customer " + std::to_string(1000 + i);
    many["rows"].push_back({{"company_guid", "co-1"}, {"kind", "ledger"}, {"entity_guid", "g" + std::to_string(i)},
                            {"label", n}, {"subtitle", "Sundry Debtors"}, {"aliases", Json::array()}});
  }
  // The cap has to hold both without a search and with one that matches all 120 rows.
  for (const char* search : {"", "customer"}) {
    const QList<UniversalEntityOption> capped = options(many, search);
    ASSERT_EQ(capped.size(), UniversalDrilldownService::kMaxOptions) << search;
    EXPECT_EQ(capped.first().name, s("Customer 1001"));
    EXPECT_EQ(capped.last().name, s("Customer 1080"));
  }
}

TEST_F(LedgerOptionsTest, AReplyForAnotherCompanyFails) {
  Json reply = fixture("ledger_options.json");
  // The reply names a different company from the one asked for. It is refused as a whole, so a
  // picker cannot offer ledgers from other books.
  reply["company_guid"] = "co-2";
  EXPECT_THROW(options(reply, "ban"), FormatError);
}

}  // namespace ledger_statement_test
