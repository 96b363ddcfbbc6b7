// The default sales adapters: their replies read as Part of a composed answer, and the cloud stand-in's two
// sales calls answered from synced books, through the default cloud client.
#include "ai_ask/compose/compose_engine.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/adapters/compose_default_adapters.h"
#include "models/data_model.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "services/api/api_client.h"
#include "services/api/cached_api_client.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/cloud/ingest/sales_dashboard_routes.h"
#include "standins/cloud/workspace_routes.h"
#include "standins/pg/pg_cluster.h"
#include "standins/tally/tally_parse_render.h"
#include "tests/support/standin_books.h"
#include "tests/api/api_test_support.h"
#include "tests/compose_adapters/sales_books_figures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace compose_adapters_test {

using namespace compose;
namespace sb = sample_books;
using V = std::optional<double>;

// The defaults equal the selection written into the two reply builders below. The readers compare
// the two, so a change to the dates or the company here has to be made there too.
ComposeRequest request(const char* from = "20250201", const char* to = "20250228") {
  return ComposeRequest({{}, QStringLiteral("sales.dashboard.summary"), QStringLiteral("C1"), QString::fromLatin1(from),
                         QString::fromLatin1(to)});
}

// The summary may be any JSON value, so the tests can also pass text or nothing where an object
// belongs, with the page and the selection still right.
Json summaryReply(Json summary) {
  return Json{{"page_id", "sales.dashboard.summary"},
              {"selection", {{"company_guid", "C1"}, {"from_date", "20250201"}, {"to_date", "20250228"}}},
              {"summary", std::move(summary)}};
}

// The tabs may likewise be of any type, so a test can break them alone while the page and the
// selection still match.
Json contributionReply(Json tabs) {
  return Json{{"page_id", "sales.dashboard.contribution"},
              {"selection", {{"company_guid", "C1"}, {"from_date", "20250201"}, {"to_date", "20250228"}}},
              {"contribution", {{"tabs", std::move(tabs)}}}};
}

Json customersTab(Json section) { return Json{{"id", "customers"}, {"sections", Json::array({std::move(section)})}}; }

TEST(ComposeSalesReaders, Summary) {
  struct Case {
    const char* name;
    Json summary;
    ComposeState state;
    V figure;
    std::optional<QString> booksEnd;
    QString basis;
  };
  // This line stands in when the reply carries no basis of its own; only the first case below
  // sends one.
  const QString fallback = QStringLiteral("Sales before GST, after credit notes");
  // A figure has to be a JSON number: "1250" as text makes the read unavailable. "no_activity"
  // gives 0 without any net_sales, and "partial" gives no figure although 10 was sent. An end date
  // sent as a number is dropped, but the figure beside it stays ready.
  const QList<Case> cases = {
      {"available", {{"state", "available"}, {"net_sales", 1250.5}, {"basis", "Net of returns"}, {"books_end_ymd", "20250310"}},
       ComposeState::ready, 1250.5, QStringLiteral("20250310"), QStringLiteral("Net of returns")},
      {"no activity without a figure", {{"state", "no_activity"}, {"books_end_ymd", "20241231"}}, ComposeState::zero, 0.0,
       QStringLiteral("20241231"), fallback},
      {"figure as text", {{"state", "available"}, {"net_sales", "1250"}}, ComposeState::unavailable, std::nullopt, std::nullopt, fallback},
      {"partial", {{"state", "partial"}, {"net_sales", 10}}, ComposeState::unavailable, std::nullopt, std::nullopt, fallback},
      {"books end as a number", {{"state", "available"}, {"net_sales", 10}, {"books_end_ymd", 20250310}}, ComposeState::ready, 10.0,
       std::nullopt, fallback},
  };
  for (const Case& c : cases) {
    // The summary is wrapped in the default page and selection, so the cases differ only in what
    // the reader makes of the summary itself.
    const ComposeRead r = composeReadFromSalesSummary(request(), summaryReply(c.summary));
    EXPECT_EQ(r->state, c.state) << c.name;
    EXPECT_EQ(r->figure, c.figure) << c.name;
    EXPECT_EQ(r->booksEndYmd, c.booksEnd) << c.name;
    EXPECT_EQ(r->basisLine, c.basis) << c.name;
    EXPECT_EQ(r->id, QStringLiteral("sales.dashboard.summary")) << c.name;
    EXPECT_EQ(r->label, QStringLiteral("Sales")) << c.name;
    EXPECT_EQ(r->from, QStringLiteral("20250201")) << c.name;
    EXPECT_TRUE(r->rows.isEmpty()) << c.name;
    // The reason is compared only for the two cases that end without a figure, the text amount and
    // the partial state.
    if (c.state == ComposeState::unavailable) {
      EXPECT_EQ(r->unavailableReason, QStringLiteral("Sales are not available for this period")) << c.name;
    }
  }
}

TEST(ComposeSalesReaders, CustomerSplit) {
  // The second row tests the fallbacks: its key is a number, it has no label and its amount is
  // text.
  const Json rows = Json::array({Json{{"key", "G-1"}, {"label", "Acme"}, {"amount", 700}},
                                 Json{{"key", 42}, {"amount", "300"}}});
  // Two customer tabs: the second is read.
  const ComposeRead r = composeReadFromSalesCustomers(
      request(), contributionReply(Json::array({customersTab({{"rows", Json::array()}, {"total", 1}}), "not a map",
                                                customersTab({{"state", "available"}, {"total", 1000}, {"rows", rows}})})));
  EXPECT_EQ(r->state, ComposeState::ready);
  // Reading the first customers tab would give a figure of 1 and no rows, so 1000 shows which tab
  // was taken; the text between the two tabs is passed over.
  EXPECT_EQ(r->figure, V{1000});
  ASSERT_EQ(r->rows.size(), 2);
  EXPECT_EQ(r->rows[0], ComposeRow({QStringLiteral("G-1"), QStringLiteral("Acme"), 700.0}));
  // The number 42 becomes the key "42" and, without a label, the label too. The amount "300" is
  // text and gives no value, yet the row is kept.
  EXPECT_EQ(r->rows[1], ComposeRow({QStringLiteral("42"), QStringLiteral("42"), std::nullopt}));
  EXPECT_EQ(r->label, QStringLiteral("Sales by customer"));

  const ComposeRead more = composeReadFromSalesCustomers(
      request(), contributionReply(Json::array({customersTab({{"has_more", true}, {"total", 1000}, {"rows", rows}})})));
  // With more rows to come the total of 1000 is dropped although the reply sent it, while the two
  // rows received are kept.
  EXPECT_EQ(more->state, ComposeState::partial);
  EXPECT_FALSE(more->figure.has_value());
  EXPECT_EQ(more->rows.size(), 2);

  const ComposeRead none = composeReadFromSalesCustomers(
      request(), contributionReply(Json::array({customersTab({{"state", "no_activity"}, {"rows", rows}})})));
  // The state outweighs the content: the reply still carries two rows, but "no_activity" gives a
  // figure of 0 and an empty list.
  EXPECT_EQ(none->state, ComposeState::zero);
  EXPECT_EQ(none->figure, V{0});
  EXPECT_TRUE(none->rows.isEmpty());
}

TEST(ComposeSalesReaders, RepliesThatAreNotTheRequestsFailAsFormatErrors) {
  struct Case {
    const char* name;
    bool summary;
    Json reply;
    const char* reason;
  };
  Json otherDates = summaryReply({{"state", "available"}, {"net_sales", 1}});
  // This is the same day written differently. It is refused because the selection has to match the
  // request's own form, 20250228.
  otherDates["selection"]["to_date"] = "2025-02-28";
  Json noSelection = summaryReply({{"state", "available"}});
  noSelection.erase("selection");
  // The cases also fix the order of the checks. "another page" has neither selection nor summary,
  // yet it fails on its page, so the page is looked at first. A later check is reached only by a
  // reply that passes the earlier ones, and the builders take care of that.
  const QList<Case> cases = {
      {"another page", true, Json{{"page_id", "sales.dashboard.contribution"}}, "not a sales summary"},
      {"other dates", true, otherDates, "reply is for a different selection"},
      {"no selection", true, noSelection, "reply is for a different selection"},
      {"no summary", true, summaryReply("x"), "no summary"},
      {"summary page as split", false, summaryReply({}), "not a sales contribution"},
      {"no tabs", false, contributionReply("x"), "no contribution tabs"},
      {"no customers tab", false, contributionReply(Json::array({Json{{"id", "items"}, {"sections", Json::array({Json::object()})}}})),
       "no customer section"},
      {"empty sections", false, contributionReply(Json::array({Json{{"id", "customers"}, {"sections", Json::array()}}})),
       "no customer section"},
      {"section not a map", false, contributionReply(Json::array({Json{{"id", "customers"}, {"sections", Json::array({1})}}})),
       "customer section unreadable"},
      {"no rows", false, contributionReply(Json::array({customersTab({{"total", 1}})})), "no customer rows"},
      {"row not a map", false, contributionReply(Json::array({customersTab({{"rows", Json::array({"x"})}})})), "customer row unreadable"},
      {"row without key", false, contributionReply(Json::array({customersTab({{"rows", Json::array({Json{{"label", "A"}}})}})})),
       "customer row has no key"},
  };
  for (const Case& c : cases) {
    try {
      if (c.summary)
        composeReadFromSalesSummary(request(), c.reply);
      else
        composeReadFromSalesCustomers(request(), c.reply);
      // This is reached only if the reader returned, which is a failure here. An exception of
      // another type is not caught below and fails the test as well.
      ADD_FAILURE() << c.name << ": read";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), QString::fromLatin1(c.reason)) << c.name;
    }
  }
}

TEST(ComposeSalesReaders, TheRegistryHoldsTheDefaultPairFirst) {
  // A null client is enough, since the test looks only at what the adapters declare and runs none
  // of their reads.
  const ComposeRegistry registry = composeAppRegistry(nullptr);
  // At least two, because other adapters may follow the default pair; the assertion also guards
  // the two index accesses below.
  ASSERT_GE(registry.adapters().size(), 2);
  const ComposeAdapter& summary = registry.adapters()[0];
  const ComposeAdapter& customers = registry.adapters()[1];
  EXPECT_EQ(summary.id, QStringLiteral("sales.dashboard.summary"));
  EXPECT_EQ(summary.label, QStringLiteral("Sales"));
  EXPECT_TRUE(summary.acrossPeriods);
  // The summary is a single figure, so none of the flags for rows, series or lists may be set on
  // it, and it names no kind of thing that it lists.
  EXPECT_FALSE(summary.listsRows || summary.monthlySeries || summary.asOn || summary.generic || summary.lists);
  EXPECT_EQ(customers.id, QStringLiteral("sales.dashboard.customers"));
  EXPECT_EQ(customers.label, QStringLiteral("Sales by customer"));
  EXPECT_EQ(customers.lists, QStringLiteral("customer"));
  EXPECT_TRUE(customers.acrossPeriods && customers.listsRows);
  EXPECT_TRUE(customers.nameKinds.isEmpty() && summary.nameKinds.isEmpty());
  EXPECT_EQ(registry.explainIds().value(0), QStringLiteral("sales.dashboard.customers"));
  EXPECT_FALSE(registry.explainIds().contains(QStringLiteral("sales.dashboard.summary")));
}

TEST(ComposeSalesReaders, TheCloudClientsBooksChangedFailureIsReadAgain) {
  EXPECT_TRUE(composeIsBooksChangedWhileLoading(std::make_exception_ptr(
      ApiException(409, QStringLiteral("receivables_changed"), QStringLiteral("The books changed while loading. Please try again.")))));
  // Here the code and the message have changed places: the words "receivables_changed" in the
  // message alone must not count, only the code does.
  EXPECT_FALSE(composeIsBooksChangedWhileLoading(
      std::make_exception_ptr(ApiException(409, QStringLiteral("conflict"), QStringLiteral("receivables_changed")))));
  const ApiException e(409, QStringLiteral("receivables_changed"), QStringLiteral("m"));
  EXPECT_EQ(e.text(), QStringLiteral("ApiException(409, receivables_changed, m)"));
}

// The stand-in on a private PostgreSQL with the sales calls, the small books uploaded through the upload
// service, and the process's cloud client pointed at it.
class SalesCloud : public standin_books::StandinCloud {
 public:
  // The base class gets the names of the table groups and route sets this fixture needs, with the
  // tables dropped first, so rows of an earlier test cannot enter the figures.
  SalesCloud() : StandinCloud({"workspaces", "ingest", "sales_dashboard"}, Tables::Drop) {
    // The cached client is made in the constructor's body, when the base's cache and client exist,
    // and it goes before them on destruction. The lambda looks the client up at the time of each
    // call and ignores the last argument.
    cached = std::make_unique<CachedApiClient>(cache.get(), [this](QString name, Json args, bool) {
      return client->rpc(std::move(name), std::move(args));
    });
  }

  // The books are generated once with a fixed seed and shared, so the uploaded rows and the
  // expected figures come from the same vouchers in all the tests.
  static const sb::Books& books() {
    static const sb::Books b = sb::generate(23, sb::Size::Small);
    return b;
  }

  // The books are rendered as Tally's XML and parsed again, so the upload takes the parser's
  // output and not the generated structures. Each step is finished before the next begins.
  void upload() {
    const sb::Books& b = books();
    // The GUID is set first because the parsing, the uploads and later read() all use it; a test
    // must therefore call upload() before it reads.
    company = QString::fromStdString(b.company.guid);
    run(service->syncGroupModels(TallyXmlParser::parseGroups(QString::fromStdString(tally_render::groups(b)), company), company));
    run(service->syncVoucherTypeModels(TallyXmlParser::parseVoucherTypes(QString::fromStdString(tally_render::voucherTypes(b))), company));
    run(service->syncLedgerModels(TallyXmlParser::parseLedgers(QString::fromStdString(tally_render::ledgers(b))), company));
    for (const std::string& batch : tally_render::voucherBatches(b, 150))
      run(service->syncVoucherModels(TallyXmlParser::parseVouchers(QString::fromStdString(batch)), company));
    // The links between the rows are resolved last, when the groups, voucher types, ledgers and
    // all the voucher batches have been sent.
    run(service->resolveForeignKeys(company));
  }

  // Index 0 is the summary and 1 the split by customer. The adapters are made anew for each call,
  // but the answers are kept in the fixture's cached client, so a second read of the same window
  // can be served from there.
  ComposeRead read(int which, const QString& from, const QString& to) {
    const QList<ComposeAdapter> adapters = composeDefaultRegistryAdapters(cached.get());
    return run(adapters[which].read(ComposeRequest({{}, adapters[which].id, company, from, to})));
  }

  std::shared_ptr<cloud_standin::IngestCloud> cloud = routes.ingest;
  std::unique_ptr<CachedApiClient> cached;
  QString company;
};

// The busiest month of the books, so the figures are not trivially empty.
std::pair<std::string, std::string> busiestMonth(const sb::Books& b) {
  std::map<std::string, int> count;
  // Dates are written as yyyyMMdd, so the first six characters name the month: 20250214 counts for
  // 202502.
  for (const auto& v : b.vouchers) ++count[v.date.substr(0, 6)];
  // The books must hold at least one voucher: with none this stays empty, and turning it into a
  // year below would throw.
  std::string best;
  // The months come in ascending order and only a larger count replaces the best, so of two
  // equally busy months the earlier one wins. The empty test stands first, so that the lookup does
  // not add an empty key during the loop.
  for (const auto& [m, n] : count)
    if (best.empty() || n > count[best]) best = m;
  const int y = std::stoi(best.substr(0, 4)), mo = std::stoi(best.substr(4, 2));
  // One month on and one day back gives the last day for any length of month: from 1 February 2024
  // to 1 March and back to 29 February, a leap year included.
  const QDate last = QDate(y, mo, 1).addMonths(1).addDays(-1);
  return {best + "01", last.toString(QStringLiteral("yyyyMMdd")).toStdString()};
}

TEST_F(SalesCloud, SummaryAndCustomersMatchTheBooks) {
  upload();
  const sb::Books& b = books();
  std::string lastDate;
  // Dates in the form yyyyMMdd sort as text in the order of time, so the larger string is the
  // later day.
  for (const auto& v : b.vouchers) lastDate = std::max(lastDate, v.date);
  // The first window is one month and the second the company's whole period, so a call that
  // ignored its dates would give the same figure twice and fail in one of them.
  const std::vector<std::pair<std::string, std::string>> windows = {busiestMonth(b), {b.company.startingFrom, b.company.endingAt}};
  for (const auto& [from, to] : windows) {
    const sales_books_figures::Figures expected = sales_books_figures::salesBetween(b, from, to);
    // A window without sales would end as zero and not as ready, so the expected figures must show
    // bookings before the reply is judged.
    ASSERT_TRUE(expected.booked) << from;
    const ComposeRead summary = read(0, QString::fromStdString(from), QString::fromStdString(to));
    EXPECT_EQ(summary->state, ComposeState::ready) << from;
    ASSERT_TRUE(summary->figure.has_value()) << from;
    EXPECT_NEAR(*summary->figure, expected.net(), 0.01) << from;
    // The end of the books is the date of the last voucher of all, so it is the same for both
    // windows, also where the window itself ends earlier.
    EXPECT_EQ(summary->booksEndYmd, QString::fromStdString(lastDate));

    const ComposeRead split = read(1, QString::fromStdString(from), QString::fromStdString(to));
    EXPECT_EQ(split->state, ComposeState::ready) << from;
    EXPECT_NEAR(split->figure.value_or(-1), expected.net(), 0.01) << from;
    // The number of rows is compared first: the loop below proves that each row is expected, but
    // it could not notice a customer that is missing.
    ASSERT_EQ(split->rows.size(), qsizetype(expected.byGuid.size())) << from;
    double sum = 0;
    for (const ComposeRow& row : split->rows) {
      // Rows are matched by the ledger's GUID and their names compared afterwards, so a wrong
      // label shows up as such and not as an unknown customer.
      const auto it = expected.byGuid.find(row->key.toStdString());
      ASSERT_NE(it, expected.byGuid.end()) << row->key.toStdString();
      EXPECT_EQ(row->label.toStdString(), it->second.name);
      // The expected amounts are whole paise and the reply is in rupees: 12345 paise are compared
      // as 123.45. A row without a value is compared as -1.
      EXPECT_NEAR(row->value.value_or(-1), double(it->second.paise) / 100.0, 0.01) << it->second.name;
      sum += row->value.value_or(0);
    }
    // The rows have to add up to the same net figure as the summary, so a customer listed twice in
    // place of another shows here.
    EXPECT_NEAR(sum, expected.net(), 0.01);
  }
}

TEST_F(SalesCloud, NoActivitySelectionEchoLimitAndFaults) {
  upload();
  // The dates lie after the books, so the call succeeds with nothing to add up: a state of zero
  // with a figure of 0, not an unavailable one.
  const ComposeRead empty = read(0, QStringLiteral("20300101"), QStringLiteral("20300131"));
  EXPECT_EQ(empty->state, ComposeState::zero);
  EXPECT_EQ(empty->figure, V{0});
  EXPECT_EQ(read(1, QStringLiteral("20300101"), QStringLiteral("20300131"))->state, ComposeState::zero);

  const auto [from, to] = busiestMonth(books());
  // The search has spaces around it to show the trimming, and the limit of 1 is kept for the
  // second call, where it cuts the list short.
  Json args{{"companyGuid", company.toStdString()}, {"fromDate", from}, {"toDate", to}, {"query", " x "}, {"limit", 1}};
  // A search keeps the customers whose names hold its trimmed text.
  const Json searched = run(client->rpc(QStringLiteral("getFinalSalesContribution"), args));
  EXPECT_EQ(searched["contribution"]["query"], "x");
  // The label is lower-cased before the comparison because the search ignores case. If no
  // customer's name holds an x there are no rows, and only the echoed search has been checked.
  for (const Json& r : searched["contribution"]["tabs"][0]["sections"][0]["rows"])
    EXPECT_NE(QString::fromStdString(r["label"].get<std::string>()).toLower().indexOf(u'x'), -1) << r.dump();
  // A search of spaces only is trimmed to nothing and so filters no one out; with the limit of 1
  // still in place, one customer comes back and the rest are announced.
  args["query"] = "  ";
  const Json reply = run(client->rpc(QStringLiteral("getFinalSalesContribution"), args));
  // The arguments go out as companyGuid and fromDate and come back as company_guid and from_date.
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(reply["selection"], (Json{{"company_guid", company.toStdString()}, {"from_date", from}, {"to_date", to}}));
  EXPECT_EQ(reply["query"], "");
  const Json& section = reply["contribution"]["tabs"][0]["sections"][0];
  ASSERT_EQ(section["rows"].size(), 1u);
  // This needs a month with at least two customers; the partial state checked further down rests
  // on it too, hence the assertion.
  ASSERT_EQ(section["has_more"], true);
  EXPECT_TRUE(section.contains("next_limit") && section["next_limit"].is_number_integer());
  // The largest customer comes first.
  std::int64_t largest = 0;
  // The search for the maximum starts at 0, so it relies on at least one customer whose net sales
  // in the month are positive.
  for (const auto& [guid, c] : sales_books_figures::salesBetween(books(), from, to).byGuid) largest = std::max(largest, c.paise);
  EXPECT_NEAR(section["rows"][0]["amount"].get<double>(), double(largest) / 100.0, 0.01);
  // Through the adapter a list past its limit is partial, without a figure.
  EXPECT_EQ(composeReadFromSalesCustomers(ComposeRequest({{}, QStringLiteral("sales.dashboard.customers"), company,
                                                          QString::fromStdString(from), QString::fromStdString(to)}),
                                          reply)->state,
            ComposeState::partial);

  // A failure from the fault queue reaches the engine as a failed step with its sentence.
  standin.queueFault(QStringLiteral("getFinalSalesSummary"), {cloud_standin::Fault::NonJson});
  const QList<ComposeAdapter> adapters = composeDefaultRegistryAdapters(cached.get());
  const ComposeStep step(adapters[0].id, std::nullopt, {});
  const ComposeWindow window(QString::fromStdString(from), QString::fromStdString(to), ComposePeriodSource::window);
  // The step is run through the engine's own function and not through read(), because here the
  // failure is wanted as a result with a sentence and not as an exception.
  const ComposeStepRun failed = run(detail::readStep(&adapters[0], step, {}, window,
                                                     ComposePlan(ComposePlan::Fields{ComposeShape::rank, {step}}), company));
  EXPECT_FALSE(failed.ok());
  EXPECT_FALSE(failed->error.value_or(QString()).isEmpty());
  // A slow reply still arrives.
  standin.queueFault(QStringLiteral("getFinalSalesSummary"), {cloud_standin::Fault::Slow, 50});
  // This is the window that has just failed, so a ready answer also shows that the failure was not
  // kept as the answer for it.
  EXPECT_EQ(read(0, QString::fromStdString(from), QString::fromStdString(to))->state, ComposeState::ready);
}

TEST_F(SalesCloud, DefaultPairReadsThroughTheAnswerCacheWithTheContract) {
  upload();
  const auto [from, to] = busiestMonth(books());
  const QString f = QString::fromStdString(from), t = QString::fromStdString(to);
  // The upload sent requests of its own; they are cleared so that the two reads are the first and
  // second in the list.
  standin.clearRequests();
  const ComposeRead summary = read(0, f, t);
  const ComposeRead split = read(1, f, t);
  // Each read makes exactly one request. The count is asserted because the checks below take the
  // requests by index.
  ASSERT_EQ(standin.requests().size(), 2);
  const Json base{{"companyGuid", company.toStdString()}, {"fromDate", from}, {"toDate", to}};
  Json summaryBody = base, splitBody = base;
  splitBody["query"] = "";
  // The adapter itself adds the empty search and the limit of 5000; the caller of read() gives
  // only the company and the dates.
  splitBody["limit"] = 5000;
  summaryBody["__sales_contract"] = "20261014-1";
  splitBody["__sales_contract"] = "20261014-1";
  EXPECT_TRUE(standin.requests()[0].path.endsWith("getFinalSalesSummary"));
  // The whole body is compared, so a field added or left out fails here, not only a wrong value.
  EXPECT_EQ(Json::parse(standin.requests()[0].body.toStdString()), summaryBody);
  EXPECT_TRUE(standin.requests()[1].path.endsWith("getFinalSalesContribution"));
  EXPECT_EQ(Json::parse(standin.requests()[1].body.toStdString()), splitBody);
  // The same window again is served from the kept answers, with the same figures.
  EXPECT_EQ(read(0, f, t)->figure, summary->figure);
  EXPECT_EQ(read(1, f, t)->rows.size(), split->rows.size());
  // The count is still 2 after four reads, so the last two did not reach the cloud.
  EXPECT_EQ(standin.requests().size(), 2);
}

// The contribution call through a route: what it sends, and the reply checks it makes before anyone reads it.
TEST(SalesContribution, SendsTrimmedSearchAndLimitAndRefusesIncompleteReplies) {
  const Json selection{{"companyGuid", "C1"}, {"fromDate", "20250201"}, {"toDate", "20250228"}};
  // The row is complete, with all the fields that the checks ask for, so a case below can take
  // away one of them and be refused for that alone.
  const Json row{{"key", "L1"}, {"label", "Acme"}, {"kind", "customer"}, {"amount", 10.5}, {"share_pct", 100.0},
                 {"bills", 1}, {"can_open", true}};
  const Json section{{"id", "customers"}, {"total", 10.5}, {"matched_count", 1}, {"has_more", false},
                     {"rows", Json::array({row})}};
  Json good = contributionReply(Json::array({Json{{"id", "customers"}, {"label", "Customers"}, {"sections", {section}}}}));
  // The reply must echo the search as it was sent, trimmed: "acme" for the "  acme " given to the
  // call.
  good["contribution"]["query"] = "acme";
  good["contribution"]["sales_without_items_amount"] = 0;
  // A null residual is accepted, as the first call with this reply shows, and so differs from a
  // declared figure that is missing.
  good["contribution"]["residual_amount"] = nullptr;
  // The ledger tab stands beside the list of tabs but has the same shape, and the cases below show
  // that its id, its figures and its row keys are checked as well.
  good["contribution"]["ledger_tab"] = Json{{"id", "sales_ledgers"}, {"label", "Sales ledgers"}, {"sections", {section}}};

  // A fake route takes the place of the cloud and gives back the reply it was handed, so only the
  // call's own work is tested. The arguments are recorded only when a place for them is passed in.
  const auto ask = [&](Json reply, Json* sent = nullptr) {
    const FinalSalesDashboardApi api(makeCallRoute([reply, sent](QString name, Json params) -> QCoro::Task<Json> {
      EXPECT_EQ(name, QStringLiteral("getFinalSalesContribution"));
      if (sent) *sent = params;
      co_return reply;
    }));
    // The API object and its route are locals, which is enough because run() waits for the reply
    // before they go.
    return testing_support::run(api.contribution(selection, 7, QStringLiteral("  acme ")));
  };
  Json sent;
  // A reply that passes the checks comes back unchanged, so the whole JSON can be compared with
  // what the route returned.
  EXPECT_EQ(ask(good, &sent), good);
  Json expectedSent = selection;
  expectedSent["query"] = "acme";
  expectedSent["limit"] = 7;
  EXPECT_EQ(sent, expectedSent);

  // The change is made on a copy, so the cases do not affect each other. The path is a JSON
  // pointer, in which a number picks an array element: /contribution/tabs/0 is the first tab.
  const auto with = [&](const char* path, Json value) {
    Json r = good;
    r[Json::json_pointer(path)] = std::move(value);
    return r;
  };
  // The parent must exist in the good reply: a pointer to a missing place would create an empty
  // value there, and erasing a key from that throws.
  const auto without = [&](const char* parent, const char* key) {
    Json r = good;
    r[Json::json_pointer(parent)].erase(key);
    return r;
  };
  // The cases separate a missing figure from an unusable one: an absent amount is "missing", while
  // the text "NaN" is "not finite". Paging needs a boolean and, when it is true, a whole next
  // limit, so true alone and true with 2.5 both fail. The sentence tells which check refused the
  // reply.
  const struct {
    const char* what;
    Json reply;
    const char* sentence;
  } cases[] = {
      {"another page", with("/page_id", "sales.dashboard.summary"), "Sales reply does not match its selection"},
      {"another company", with("/selection/company_guid", "C2"), "Sales reply does not match its selection"},
      {"the untrimmed search", with("/contribution/query", "  acme "), "Sales reply does not match its search"},
      {"no search echoed", without("/contribution", "query"), "Sales reply does not match its search"},
      {"a tab without label", without("/contribution/tabs/0", "label"), "Sales tabs are incomplete"},
      {"a ledger tab without id", without("/contribution/ledger_tab", "id"), "Sales tabs are incomplete"},
      {"no total", without("/contribution/tabs/0/sections/0", "total"), "A declared sales figure is missing"},
      {"no match count", without("/contribution/ledger_tab/sections/0", "matched_count"),
       "A declared sales figure is missing"},
      {"a share not finite", with("/contribution/tabs/0/sections/0/rows/0/share_pct", "NaN"),
       "A sales figure is not finite"},
      {"bills not finite", with("/contribution/tabs/0/sections/0/rows/0/bills", "Infinity"),
       "A sales figure is not finite"},
      {"no amount", without("/contribution/tabs/0/sections/0/rows/0", "amount"), "A declared sales figure is missing"},
      {"paging not a boolean", with("/contribution/tabs/0/sections/0/has_more", "no"), "Sales paging is incomplete"},
      {"more without a next limit", with("/contribution/tabs/0/sections/0/has_more", true),
       "Sales paging is incomplete"},
      {"a fractional next limit",
       with("/contribution/tabs/0/sections/0", Json{{"total", 1}, {"matched_count", 1}, {"has_more", true},
                                                     {"next_limit", 2.5}, {"rows", Json::array()}}),
       "Sales paging is incomplete"},
      {"a row without can_open", without("/contribution/tabs/0/sections/0/rows/0", "can_open"),
       "Sales row has no declared identity"},
      {"a row key as a number", with("/contribution/ledger_tab/sections/0/rows/0/key", 7),
       "Sales row has no declared identity"},
  };
  for (const auto& c : cases) {
    try {
      ask(c.reply);
      // Reaching this line means the broken reply was accepted, and the name of the case says
      // which one.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.sentence)) << c.what;
    }
  }
  // More rows with the next limit is whole paging.
  Json paged = with("/contribution/tabs/0/sections/0/has_more", true);
  // With has_more true, the whole number 14 is what makes the paging complete; the same reply
  // without it was refused above.
  paged["contribution"]["tabs"][0]["sections"][0]["next_limit"] = 14;
  EXPECT_EQ(ask(paged), paged);
}

}  // namespace compose_adapters_test
