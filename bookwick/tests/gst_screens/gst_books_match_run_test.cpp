// The books-vs-portal state: its reads of the cloud and the engine, start-up and the year, and whole runs
// over a scripted register and scripted books.
#include "core/log.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_portal_side.h"
#include "screens/gst/gst_books_match_screen.h"
#include "tests/support/gst_standin_gate.h"
#include "services/api/api_client.h"
#include "services/api/http_transport.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/gst_screens/gst_ledger_setup_fixture.h"
#include "services/gst/gst_working_papers.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <deque>
#include <qcoro/qcorotimer.h>
#include <nlohmann/json.hpp>

namespace gst_books_match_run_test {

using namespace gst_recon;
using testing_support::run;

QString s(const char* t) { return QString::fromUtf8(t); }
std::string str(const QString& t) { return t.toStdString(); }

Json doc(const char* gstin, const char* no, const char* date, double tax, const char* type = "INV", double value = 0) {
  Json d = {{"supplierGstin", gstin}, {"supplierName", std::string("Supplier ") + gstin}, {"docNo", no},
            {"docDate", date},        {"totalTax", tax},  {"igst", tax},  {"cgst", 0.0},  {"sgst", 0.0},
            {"taxableValue", value ? value - tax : tax * 10 / 1.8}, {"invoiceValue", value ? value : tax * 10 / 1.8 + tax},
            {"source", "2B"}};
  if (type && *type) d["docType"] = type;
  return d;
}

// A purchase voucher as the books universe sends it, GST on IGST.
Json voucher(const char* guid, const char* gstin, const char* ref, const char* date, double value, double gst,
             const char* type = "Purchase") {
  return {{"date", date},         {"voucher_type", type}, {"voucher_number", guid}, {"reference", ref},
          {"narration", ""},      {"party_ledger_name", std::string("Supplier ") + gstin},
          {"party_gstin", gstin}, {"gst", gst},           {"gst_cgst", 0.0},        {"gst_sgst", 0.0},
          {"gst_igst", gst},      {"all_credit", value},  {"voucher_guid", guid},   {"root_reserved", type},
          {"base_type", type}};
}

// The scripted world: the engine's register by year, the company row, the cloud's books and the papers.
struct World {
  QMap<QString, std::vector<Json>> register_;
  QStringList years{s("2024-25")};
  Json diagnostics = Json::object();
  std::optional<Json> company = Json{{"company_guid", "T-1"}, {"company_name", "Acme"}, {"gsttin", "29abcde1234f1z5"}};
  std::vector<Json> books;
  std::function<Json(const QString& name, const Json& params)> cloud;  // else the books above
  std::vector<std::pair<QString, Json>> calls;
  int registerCalls = 0;
  std::deque<std::function<std::vector<gst_engine::GstItcYear>()>> itc;
  std::function<Json(QString, Json)> papers;

  std::unique_ptr<GstServerWorkingPapers> store;

  // The engine's reads and the company row from the world.
  class Scripted : public GstBooksMatchServices {
   public:
    explicit Scripted(World* world) : w_(world) {}
    QCoro::Task<GstRegister> registerPage(QString, qint64 pageSize, gst_engine::GstRegisterFilter filter) override {
      World* w = w_;
      ++w->registerCalls;
      const auto& all = w->register_[filter.fy];
      Json page = Json::array();
      for (qint64 i = filter.offset; i < qint64(all.size()) && i < filter.offset + pageSize; ++i) page.push_back(all[size_t(i)]);
      Json ys = Json::array();
      for (const auto& y : w->years) ys.push_back(str(y));
      co_return GstRegister::fromJson(Json{{"rows", page}, {"financialYears", ys}, {"totalRecords", all.size()},
                                           {"matched", all.size()}, {"offset", filter.offset},
                                           {"diagnostics", w->diagnostics}});
    }
    QCoro::Task<std::vector<gst_engine::GstItcYear>> itcPosition(QString) override {
      World* w = w_;
      if (w->itc.empty()) co_return std::vector<gst_engine::GstItcYear>{};
      auto next = w->itc.front();
      w->itc.pop_front();
      co_return next();
    }
    QCoro::Task<std::optional<Json>> selectedCompany() override {
      std::optional<Json> copy = w_->company;  // a co_returned lvalue is moved from
      co_return copy;
    }

   private:
    World* w_;
  };

  // The scripted services, `Reads` the class whose reads the case takes (Scripted or one derived from it).
  template <typename Reads = Scripted, typename... More>
  std::shared_ptr<Reads> services(std::shared_ptr<const GstBooksMatchStages> stages = nullptr, More&&... more) {
    auto sv = std::make_shared<Reads>(this, std::forward<More>(more)...);
    sv->cloud = makeCallRoute([this](QString name, Json params) -> QCoro::Task<Json> {
      calls.emplace_back(name, params);
      if (cloud) co_return cloud(name, params);
      co_return booksReply(name, params);
    });
    store = std::make_unique<GstServerWorkingPapers>(makeCallRoute([this](QString path, Json body) -> QCoro::Task<Json> {
      if (papers) co_return papers(path, body);
      co_return Json{{"records", Json::array()}};
    }));
    sv->papers = store.get();
    sv->stages = std::move(stages);
    return sv;
  }

  Json booksReply(const QString& name, const Json& params) const {
    if (name == u"getGstBooksUniverse") {
      Json rows = Json::array();
      const size_t offset = params["offset"].get<size_t>();
      for (size_t i = offset; i < books.size() && i < offset + 1000; ++i) rows.push_back(books[i]);
      return Json{{"rows", rows}};
    }
    return Json{{"rows", Json::array()}};
  }
};

TEST(GstBooksMatchState, SmallValues) {
  EXPECT_EQ(GstBooksMatchScreenState::nextFy(s("2024-25")), s("2025-26"));
  EXPECT_EQ(GstBooksMatchScreenState::nextFy(s("2099-00")), s("2100-01"));
  EXPECT_EQ(GstBooksMatchScreenState::nextFy(s("FY24")), QString());
  EXPECT_EQ(GstBooksMatchScreenState::range(s("2024-25")), std::make_pair(s("2024-04-01"), s("2025-03-31")));
  EXPECT_EQ(GstBooksMatchScreenState::human(std::nullopt), s("?"));
  EXPECT_EQ(GstBooksMatchScreenState::human(QDate(2025, 3, 5)), s("5 Mar 2025"));
  auto error = [](auto e) { return GstBooksMatchScreenState::humanError(std::make_exception_ptr(e)); };
  EXPECT_TRUE(error(ApiException(403, s("x"), s("no"))).startsWith(s("Your account does not have access")));
  EXPECT_TRUE(error(RefusalError(s("Forbidden here"))).startsWith(s("Your account does not have access")));
  EXPECT_TRUE(error(ApiException(401, s("x"), s("no"))).startsWith(s("Your session has expired.")));
  EXPECT_TRUE(error(ApiException(502, s("x"), s("bad gateway"))).startsWith(s("Could not read this company's purchase vouchers.")));
  EXPECT_TRUE(error(TransportError(TransportError::Kind::HostNotFound, s("lookup")))
                  .startsWith(s("Could not reach the server that holds your Tally data.")));
  EXPECT_TRUE(error(TimeoutError(s("slow"))).startsWith(s("Could not reach the server")));
  EXPECT_EQ(GstBooksMatchScreenState::plainLedgerRefusal(s("  No group came back with a reservedName ")),
            s("Some ledger details from Tally couldn’t be read, so nothing was changed. Please try again — if it keeps "
              "happening, contact support."));
  EXPECT_EQ(GstBooksMatchScreenState::plainLedgerRefusal(s(" Select a company. ")), s("Select a company."));
  EXPECT_EQ(GstBooksMatchScreenState::plainLedgerRefusal(s("  ")), QString());

  World w;
  GstBooksMatchScreenState state(w.services());
  EXPECT_EQ(state.rowStatus(GstBvpRow(GstBvpRow::Init{})), GstReviewStatus::pending);  // no review held
  EXPECT_EQ(state.taxRuleLabel(), s("ledger names"));
  EXPECT_EQ(state.taxPredicates().toParams().dump(), R"({"taxBasis":"names"})");
  state.update([](GstBooksMatchFields& f) {
    f.mixedRecipients = true;
    f.recipientGstins = {s("29ABCDE1234F1Z5")};
  });
  EXPECT_FALSE(state.mixedPortal());  // mixed, but only one GSTIN listed
  EXPECT_TRUE(state.booksGstin().isEmpty());
}

// How the tax heads were read, by the ledger set-up held: settled ledger GUIDs only when the set-up is past
// its gate; a refused or absent set-up, or one with nothing to settle, leaves the ledger names.
TEST(GstBooksMatchState, TaxRuleLabelFollowsTheSetUpGate) {
  struct Case {
    std::optional<GstSetupGate> gate;
    const char* label;
  };
  const Case cases[] = {{std::nullopt, "ledger names"},
                        {GstSetupGate::notApplicable, "ledger names"},
                        {GstSetupGate::blocked, "ledger names"},
                        {GstSetupGate::ready, "Tally's own ledger metadata"}};
  World w;
  GstBooksMatchScreenState state(w.services());
  for (const Case& c : cases) {
    state.update([&](GstBooksMatchFields& f) {
      f.ledgerSetup.reset();
      if (c.gate) f.ledgerSetup.emplace().gate = *c.gate;
    });
    EXPECT_EQ(state.taxRuleLabel(), s(c.label)) << c.label;
  }
}

TEST(GstBooksMatchState, BooksReadCases) {
  World w;
  GstBooksMatchScreenState state(w.services());
  state.setShown(true);

  // Pages of 1,000 go on, a page of 999 ends; the split is kept, refused with a count, or absent.
  for (int i = 0; i < 1999; ++i) w.books.push_back(voucher("g", "27AAAAA0000A1Z5", "B", "2024-05-01", 1180, 180));
  w.books[0]["gst_sgst"] = 89.9;    // three heads that do not add up
  w.books[1].erase("gst_igst");     // two heads only: no split, not counted
  w.books[2]["all_credit"] = 0;     // value from the next key that is not zero
  w.books[2]["party_credit"] = -5000;
  w.books[3]["gst"] = "1234.5";     // text that reads as a number
  w.books[3]["gst_igst"] = "1234.5";
  auto rows = run(state.fetchBooksUniverse(s("T-1"), s("2024-04-01"), s("2025-03-31")));
  ASSERT_EQ(rows.size(), 1999u);
  ASSERT_EQ(w.calls.size(), 2u);
  EXPECT_EQ(w.calls[1].second.dump(),
            R"({"companyGuid":"T-1","fromDate":"2024-04-01","toDate":"2025-03-31","offset":1000,"taxBasis":"names"})");
  EXPECT_EQ(state.fields().headSplitMismatches, 1);
  EXPECT_FALSE(rows[0].heads);
  EXPECT_FALSE(rows[1].heads);
  ASSERT_TRUE(rows[4].heads);
  EXPECT_EQ(rows[4].heads->igst, 180);
  EXPECT_EQ(rows[2].value, 5000);
  EXPECT_EQ(rows[3].gst, 1234.5);
  EXPECT_FALSE(state.fields().booksFallback);

  // A third page that fails: the pages read are dropped and the purchases list is read from offset 0.
  w.calls.clear();
  w.books.resize(3000);
  for (size_t i = 1999; i < 3000; ++i) w.books[i] = voucher("g", "27AAAAA0000A1Z5", "B", "2024-05-01", 1180, 180);
  w.cloud = [&](const QString& name, const Json& params) -> Json {
    if (name == u"getGstBooksUniverse" && params["offset"] == 2000)
      throw ApiException(500, s("boom"), s("The books could not be read."));
    if (name == u"getPurchasesList")
      return Json{{"vouchers",
                   {{{"date", "2024-05-01"}, {"voucher_type", "Purchase"}, {"voucher_number", "P1"},
                     {"party_ledger_name", "Acme"}, {"total_amount", -1180}, {"amount", 5}}}}};
    return w.booksReply(name, params);
  };
  rows = run(state.fetchBooksUniverse(s("T-1"), s("2024-04-01"), s("2025-03-31")));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].gst, -1);
  EXPECT_EQ(rows[0].value, 1180);
  EXPECT_TRUE(state.fields().booksFallback);
  EXPECT_EQ(state.fields().booksFallbackWhy, s("The books could not be read."));
  EXPECT_EQ(w.calls.back().first, s("getPurchasesList"));
  EXPECT_EQ(w.calls.back().second.dump(),
            R"({"companyGuid":"T-1","fromDate":"2024-04-01","toDate":"2025-03-31","limit":500,"offset":0})");

  // An amount sent as text that does not read fails its row, so the read falls back; it is never a zero tax.
  w.cloud = nullptr;
  w.books = {voucher("g", "27AAAAA0000A1Z5", "B", "2024-05-01", 1180, 180)};
  w.books[0]["gst"] = "1,800.00";
  w.cloud = [&](const QString& name, const Json& params) -> Json {
    if (name == u"getPurchasesList") return Json{{"vouchers", Json::array()}};
    return w.booksReply(name, params);
  };
  rows = run(state.fetchBooksUniverse(s("T-1"), s("2024-04-01"), s("2025-03-31")));
  EXPECT_TRUE(state.fields().booksFallback);
  EXPECT_TRUE(rows.empty());

  // 40 full pages: more than one comparison reads, so the run is refused rather than cut off.
  w.cloud = [&](const QString& name, const Json&) -> Json {
    Json page = Json::array();
    for (int i = 0; i < 1000; ++i) page.push_back(voucher("g", "27AAAAA0000A1Z5", "B", "2024-05-01", 1, 0));
    if (name == u"getGstBooksUniverse") return Json{{"rows", page}};
    return Json{{"rows", Json::array()}};
  };
  state.update([](GstBooksMatchFields& f) { f.fy = s("2024-25"); });
  try {
    run(state.fetchBooksUniverse(s("T-1"), s("2024-04-01"), s("2025-03-31")));
    ADD_FAILURE() << "a full 40th page must stop the read";
  } catch (const GstBooksMatchCapError& e) {
    EXPECT_EQ(e.userMessage(), s("FY 2024-25 holds more than this screen reads in one comparison (40,000 vouchers or "
                                 "60,000 portal documents), so no figure is shown."));
  }

  // Bill references: trimmed, each name once per voucher; a failure on any page, or all 100 pages full, gives none.
  int pages = 0;
  w.cloud = [&](const QString&, const Json& params) -> Json {
    ++pages;
    if (params["offset"] == 0)
      return Json{{"rows", {{{"vg", "v1"}, {"bn", " INV-1 "}}, {{"vg", "v1"}, {"bn", "INV-1"}}, {{"vg", "v1"}, {"bn", "INV-2"}},
                            {{"vg", ""}, {"bn", "X"}}, {{"vg", "v2"}}}}};
    return Json{{"rows", Json::array()}};
  };
  auto refs = run(state.fetchBillReferences(s("T-1"), s("2024-04-01"), s("2025-03-31")));
  EXPECT_EQ(refs.size(), 1);
  EXPECT_EQ(refs.value(s("v1")), (QStringList{s("INV-1"), s("INV-2")}));
  w.cloud = [&](const QString&, const Json& params) -> Json {
    if (params["offset"] == 4000) throw ApiException(500, s("x"), s("y"));
    Json page = Json::array();
    for (int i = 0; i < 2000; ++i) page.push_back({{"vg", "v"}, {"bn", std::to_string(i)}});
    return Json{{"rows", page}};
  };
  EXPECT_TRUE(run(state.fetchBillReferences(s("T-1"), s("2024-04-01"), s("2025-03-31"))).isEmpty());
  pages = 0;
  w.cloud = [&](const QString&, const Json&) -> Json {
    ++pages;
    Json page = Json::array();
    for (int i = 0; i < 2000; ++i) page.push_back({{"vg", "v"}, {"bn", std::to_string(i)}});
    return Json{{"rows", page}};
  };
  EXPECT_TRUE(run(state.fetchBillReferences(s("T-1"), s("2024-04-01"), s("2025-03-31"))).isEmpty());
  EXPECT_EQ(pages, 100);

  // The census: 12 as text, 12.9 as a number, "12.0" as text; a list entry skipped.
  w.cloud = [&](const QString&, const Json&) -> Json {
    return Json{{"rows",
                 {{{"name", "Purchase"}, {"parent", "Purchase"}, {"reserved_name", "Purchase"}, {"vouchers", "12"},
                   {"with_gstin", 12.9}, {"with_input_gst", "12.0"}},
                  Json::array({1, 2})}}};
  };
  const auto census = run(state.fetchVoucherTypeCensus(s("T-1"), s("2024-04-01"), s("2025-03-31")));
  ASSERT_EQ(census.size(), 1u);
  EXPECT_EQ(census[0].vouchers, 12);
  EXPECT_EQ(census[0].withSupplierGstin, 12);
  EXPECT_EQ(census[0].withInputGst, 0);
  EXPECT_EQ(w.calls.back().second["taxBasis"], "names");
  w.cloud = [&](const QString&, const Json&) -> Json { throw ApiException(500, s("x"), s("y")); };
  EXPECT_TRUE(run(state.fetchVoucherTypeCensus(s("T-1"), s("a"), s("b"))).empty());

  // The register: pages of 2,000 with the count in the progress line; a reply of 0 matching ends at once.
  for (int i = 0; i < 4500; ++i)
    w.register_[s("2024-25")].push_back(doc("27AAAAA0000A1Z5", std::to_string(i).c_str(), "2024-05-01", 18));
  w.registerCalls = 0;
  EXPECT_EQ(run(state.pageAll(s("2024-25"))).size(), 4500u);
  EXPECT_EQ(w.registerCalls, 3);
  EXPECT_EQ(state.fields().progress, s("Reading the GST portal register… 4500 documents"));
  w.registerCalls = 0;
  EXPECT_TRUE(run(state.pageAll(s("2023-24"))).empty());
  EXPECT_EQ(w.registerCalls, 1);
}

TEST(GstBooksMatchState, StartUpYearsAndItc) {
  World w;
  w.years = {s("2022-23"), s("2023-24"), s("2024-25")};
  w.company = Json{{"company_guid", "T-1"}, {"starting_from", "2023-04-01"}, {"ending_at", "2024-03-31"}};
  {
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    run(state.boot());
    EXPECT_EQ(state.fields().fy, s("2023-24"));
    // A year chosen by hand stays through "Try again".
    state.update([](GstBooksMatchFields& f) { f.fy = s("2022-23"); });
    run(state.boot());
    EXPECT_EQ(state.fields().fy, s("2022-23"));
  }
  for (const auto& [from, to, want] : {std::tuple{"", "", "2024-25"}, std::tuple{"2019-04-01", "2020-03-31", "2024-25"}}) {
    w.company = Json{{"company_guid", "T-1"}, {"starting_from", from}, {"ending_at", to}};
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    run(state.boot());
    EXPECT_EQ(state.fields().fy, s(want)) << from;
  }
  {
    w.years.clear();
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    w.calls.clear();
    run(state.boot());
    EXPECT_EQ(state.fields().error, s("No GST data downloaded yet. Download GSTR-2A and 2B first."));
    EXPECT_FALSE(state.fields().loading);
    EXPECT_TRUE(w.calls.empty());
  }
  {
    // An ITC reply that arrives after a newer request started is dropped; a failure keeps the first line.
    w.years = {s("2024-25")};
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    w.itc.push_back([]() -> std::vector<gst_engine::GstItcYear> { throw ApiException(500, s("x"), s("engine down")); });
    run(state.loadItc());
    EXPECT_TRUE(state.fields().itcError.startsWith(s("Could not read this company's purchase vouchers.")));
    EXPECT_FALSE(state.fields().itcError.contains(u'\n'));
    EXPECT_FALSE(state.fields().itcYears);
  }
  {
    World slow;
    int asked = 0;
    // The first read of the tile answers late with a failure, the second at once.
    class LateFirst final : public World::Scripted {
     public:
      LateFirst(World* world, int* asked) : Scripted(world), asked_(asked) {}
      QCoro::Task<std::vector<gst_engine::GstItcYear>> itcPosition(QString) override {
        const int mine = ++*asked_;
        if (mine == 1) {
          co_await QCoro::sleepFor(std::chrono::milliseconds(200));
          throw ApiException(500, s("x"), s("late"));
        }
        co_return std::vector<gst_engine::GstItcYear>{gst_engine::GstItcYear(Json{{"financialYear", "2024-25"}})};
      }

     private:
      int* asked_;
    };
    GstBooksMatchScreenState state(slow.services<LateFirst>(nullptr, &asked));
    state.setShown(true);
    auto first = state.loadItc();
    run(state.loadItc());
    run(std::move(first));
    ASSERT_TRUE(state.fields().itcYears);
    EXPECT_EQ(state.fields().itcYears->size(), 1u);
    EXPECT_TRUE(state.fields().itcError.isEmpty());
  }
}

}  // namespace gst_books_match_run_test

namespace gst_books_match_run_test {

// A year of three suppliers: two bills that match, one the portal lacks, one the books lack.
void plainYear(World& w) {
  w.register_[s("2024-25")] = {doc("27AAAAA0000A1Z5", "A-1", "2024-05-10", 180, "INV", 1180),
                               doc("27BBBBB0000B1Z5", "B-7", "2024-06-11", 900, "INV", 5900),
                               doc("27CCCCC0000C1Z5", "C-3", "2024-07-12", 360, "INV", 2360)};
  w.books = {voucher("v-a", "27AAAAA0000A1Z5", "A-1", "2024-05-10", 1180, 180),
             voucher("v-b", "27BBBBB0000B1Z5", "B-7", "2024-06-11", 5900, 900),
             voucher("v-d", "27DDDDD0000D1Z5", "D-9", "2024-08-13", 2360, 360)};
}

// Stages that refuse with a consistency failure, as a broken engine would.
struct InconsistentStages : GstBooksMatchStages {
  GstBooksMatchOutcome run(const GstBooksMatchInputs& in) const override {
    GstBooksMatchOutcome out = GstBooksMatchStages::run(in);
    out.consistencyFailure = s("matched 2 + missing 1 != books 3 + 1");
    return out;
  }
};

GstBucket bucketOf(const GstBooksMatchFields& f, const char* invoice) {
  for (const auto& r : f.rows)
    if (r.portalInvoiceNo == s(invoice) || r.invoiceNo == s(invoice)) return r.published().value_or(r.bucket());
  ADD_FAILURE() << "no row for " << invoice;
  return GstBucket::matched;
}

// The year's other documents count once per type, supplier GSTIN, number and date: a later copy takes the
// earlier one's place; a change in any part of the key is another document.
TEST(GstBooksMatchRun, OtherDocumentsDedupedByKey) {
  World w;
  plainYear(w);
  const char* g = "27AAAAA0000A1Z5";
  w.register_[s("2024-25")] = {doc(g, "CN-1", "2024-05-10", 18, "CN"),  doc(g, "CN-7", "2024-05-12", 5, "CN"),
                               doc(g, "CN-1", "2024-05-10", 20, "CN"),  doc(g, "CN-1", "2024-05-10", 7, "DN"),
                               doc("27BBBBB0000B1Z5", "CN-1", "2024-05-10", 3, "CN"),
                               doc(g, "CN-1", "2024-05-11", 4, "CN")};
  GstBooksMatchScreenState state(w.services());
  state.setShown(true);
  run(state.boot());
  const auto& f = state.fields();
  EXPECT_EQ(f.uncomparedByKind.value(s("Credit note")).docs, 4);
  EXPECT_EQ(f.uncomparedByDocType.value(s("CN")).tax, 20 + 5 + 3 + 4);
  EXPECT_EQ(f.uncomparedByDocType.value(s("DN")).docs, 1);
  ASSERT_EQ(f.portalNotes.size(), 5u);
  EXPECT_EQ(json::textOf(f.portalNotes[0], "docNo"), "CN-1") << "the later copy stands in the first one's place";
  EXPECT_EQ(f.portalNotes[0].value("totalTax", 0.0), 20);
  EXPECT_EQ(json::textOf(f.portalNotes[1], "docNo"), "CN-7");

  // Two credit notes with one key: one note, the later's tax.
  const auto split = gst_recon::gstSplitYearDocuments(
      {gst_recon::GstDoc::make(Json{{"docType", "CN"}, {"supplierGstin", g}, {"docNo", "9"}, {"docDate", "01-05-2024"}, {"totalTax", 18}}),
       gst_recon::GstDoc::make(Json{{"docType", "INV"}, {"supplierGstin", g}, {"docNo", "9"}, {"docDate", "01-05-2024"}, {"totalTax", 1}}),
       gst_recon::GstDoc::make(Json{{"docType", "CN"}, {"supplierGstin", g}, {"docNo", "9"}, {"docDate", "01-05-2024"}, {"totalTax", 20}})});
  ASSERT_EQ(split.others.size(), 1u);
  EXPECT_EQ(split.others[0]->totalTax(), 20);
  EXPECT_EQ(split.invoices.size(), 1u);
}

// Purchases whose party has no GSTIN have no row of the pairing, yet their tax is in the books line: the
// statement takes it off as credit no supplier reported, except the import a bill of entry stands for,
// which the bills-of-entry line carries on the portal side. Either way the year closes to the paisa.
TEST(GstBooksMatchRun, StatementClosesOverBillsWithoutGstin) {
  struct Case {
    const char* name;
    std::vector<Json> books;    // added to the plain year's
    std::vector<Json> entries;  // bills of entry added to the register
    double lessNrg;             // the plain year's unreported bill is 360
    double imports;
  };
  const Json bill = voucher("v-n", "", "N-4", "2024-09-03", 354, 54);
  const Json exempt = voucher("v-x", "", "X-2", "2024-09-04", 500, 0);
  const Json import = voucher("v-i", "", "BE-1", "2024-10-07", 29500, 4500);
  Json importAgain = voucher("v-j", "", "BE-2", "2024-11-07", 29500, 4500);
  const Json entry = doc("", "4100001", "2024-10-05", 4500, "BOE");
  const std::vector<Case> cases{
      {"a bill without GSTIN comes off", {bill, exempt}, {}, 360 + 54, 0},
      {"the import behind a bill of entry stays", {bill, import}, {entry}, 360 + 54, 4500},
      {"an import with no bill of entry comes off", {import}, {}, 360 + 4500, 0},
      {"one bill of entry stands for one voucher", {import, importAgain}, {entry}, 360 + 4500, 4500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    plainYear(w);
    w.books.insert(w.books.end(), c.books.begin(), c.books.end());
    auto& year = w.register_[s("2024-25")];
    year.insert(year.end(), c.entries.begin(), c.entries.end());
    for (auto& d : year) d["section"] = d["docType"] == "INV" ? "b2b" : "impg";
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    run(state.boot());
    const auto& f = state.fields();
    ASSERT_TRUE(f.error.isEmpty()) << str(f.error);
    ASSERT_TRUE(f.statement);
    const auto& st = *f.statement;
    ASSERT_FALSE(st.withheld()) << str(st.withheldWhy);
    EXPECT_EQ(st.lessNrg.shown(), c.lessNrg);
    EXPECT_EQ(st.addImports.shown(), c.imports);
    EXPECT_EQ(st.difference.heads, std::optional<GstHeads>(GstHeads{}));
    EXPECT_EQ(st.difference.total, 0);
    EXPECT_EQ(st.closes(), std::optional<bool>(true));
  }
}

TEST(GstBooksMatchRun, RunLandsAndRefuses) {
  {  // A plain year lands in one update, rows by portal tax, the self-check passed.
    World w;
    plainYear(w);
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    int updates = 0;
    QObject::connect(&state, &GstBooksMatchScreenState::changed, [&] { ++updates; });
    state.update([](GstBooksMatchFields& f) { f.month = s("202501"); });  // no row falls in January
    run(state.boot());
    const auto& f = state.fields();
    ASSERT_TRUE(f.error.isEmpty()) << str(f.error);
    EXPECT_TRUE(f.selfCheckPassed);
    EXPECT_FALSE(f.loading);
    EXPECT_EQ(f.booksCount, 3);
    EXPECT_EQ(f.portalCount, 3);
    EXPECT_EQ(bucketOf(f, "A-1"), GstBucket::matched);
    EXPECT_EQ(bucketOf(f, "C-3"), GstBucket::missingInBooks);
    EXPECT_EQ(bucketOf(f, "D-9"), GstBucket::missingInPortal);
    for (size_t i = 1; i < f.rows.size(); ++i) EXPECT_GE(f.rows[i - 1].portalTax, f.rows[i].portalTax);
    EXPECT_EQ(f.rows.back().portalTax, 0);  // the books-only row comes last
    EXPECT_TRUE(f.month.isEmpty());
    EXPECT_EQ(f.months.size(), 12u);
    ASSERT_TRUE(f.statement);
    EXPECT_FALSE(f.statement->withheld());
    EXPECT_TRUE(f.ranAt);
    EXPECT_GT(updates, 3);
    // The books were asked by ledger names (no set-up on file), and the decisions under the Tally company.
    EXPECT_EQ(w.calls.front().second["taxBasis"], "names");
  }
  {  // Only credit notes on the portal: all set aside, and the portal-empty refusal names it.
    World w;
    plainYear(w);
    w.register_[s("2024-25")] = {doc("27AAAAA0000A1Z5", "CN-1", "2024-05-10", 18, "CN"),
                                 doc("27AAAAA0000A1Z5", "CN-2", "2024-05-11", 36, "CN")};
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    run(state.boot());
    const auto& f = state.fields();
    EXPECT_EQ(f.portalCount, 0);
    EXPECT_EQ(f.portalNotes.size(), 2u);
    EXPECT_EQ(f.uncomparedByKind.value(s("Credit note")).docs, 2);
    EXPECT_EQ(f.uncomparedByDocType.value(s("CN")).tax, 54);
    EXPECT_FALSE(f.portalNoDocumentsWhy.isEmpty());
    EXPECT_FALSE(f.selfCheckPassed);
  }
  {  // Journals and payments only: the no-purchase refusal names six types and ", …".
    World w;
    plainYear(w);
    w.books.clear();
    for (const char* t : {"Journal", "Payment", "Contra Journal", "GST Journal", "Payment Bank", "Payroll Journal", "Zeta Journal"}) {
      Json v = voucher(t, "27AAAAA0000A1Z5", "J", "2024-05-10", 100, 0, t);
      v["base_type"] = std::string(t).find("Payment") != std::string::npos ? "Payment" : "Journal";
      v["root_reserved"] = v["base_type"];
      w.books.push_back(v);
    }
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    run(state.boot());
    const auto& f = state.fields();
    EXPECT_TRUE(f.booksNoPurchaseWhy.startsWith(
        s("7 vouchers were read for this year and NOT ONE of them is a purchase. The voucher types that did arrive are "
          "Contra Journal, GST Journal, Journal, Payment, Payment Bank, Payroll Journal, …. ")))
        << str(f.booksNoPurchaseWhy);
    EXPECT_FALSE(f.selfCheckPassed);
  }
  {  // The fallback read withholds the statement with the purchases-only reason.
    World w;
    plainYear(w);
    w.cloud = [&](const QString& name, const Json& params) -> Json {
      if (name == u"getGstBooksUniverse") throw ApiException(500, s("x"), s("no universe"));
      if (name == u"getPurchasesList")
        return Json{{"vouchers", {{{"date", "2024-05-10"}, {"voucher_type", "Purchase"}, {"voucher_number", "A-1"},
                                   {"reference", "A-1"}, {"party_ledger_name", "A"}, {"party_gstin", "27AAAAA0000A1Z5"},
                                   {"total_amount", 1180}}}}};
      return w.booksReply(name, params);
    };
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    run(state.boot());
    const auto& f = state.fields();
    ASSERT_TRUE(f.statement);
    EXPECT_EQ(f.statement->withheldWhy, s("the books read could not state input tax on every voucher (purchases-only "
                                          "fallback), so the books endpoint is unknown"));
    EXPECT_TRUE(f.booksFallback);
    EXPECT_FALSE(f.selfCheckPassed);
  }
}

TEST(GstBooksMatchRun, StopsKeepPreviousFigures) {
  World w;
  plainYear(w);
  auto stages = std::make_shared<InconsistentStages>();
  bool inconsistent = false;
  struct Switch : GstBooksMatchStages {
    const bool* on;
    std::shared_ptr<InconsistentStages> bad;
    GstBooksMatchOutcome run(const GstBooksMatchInputs& in) const override {
      return *on ? bad->run(in) : GstBooksMatchStages::run(in);
    }
  };
  auto sw = std::make_shared<Switch>();
  sw->on = &inconsistent;
  sw->bad = stages;
  int decisionsRead = 0;
  GstBooksMatchScreenState state(w.services(sw));
  w.papers = [&](QString path, Json) -> Json {
    if (path == s("/v1/rpc/getGstReviewDecisions") && ++decisionsRead == 1) throw ApiException(500, s("x"), s("down"));
    return Json{{"records", Json::array()}};
  };
  state.setShown(true);
  run(state.boot());
  ASSERT_TRUE(state.fields().error.isEmpty());
  EXPECT_FALSE(state.fields().review);
  EXPECT_EQ(state.fields().papersError, s("Please close this screen and open it again."));
  const size_t rows = state.fields().rows.size();

  // A consistency failure: the console line, the error card, and the previous rows still held.
  inconsistent = true;
  vlog::Capture console;
  run(state.match());
  EXPECT_EQ(state.fields().error,
            s("Internal consistency check failed — the reconciliation refused to show numbers it could not prove. "
              "Please report this; nothing is wrong with your data."));
  EXPECT_TRUE(console.contains(s("[gst-recon] matched 2 + missing 1")));
  EXPECT_EQ(state.fields().rows.size(), rows);
  EXPECT_FALSE(state.fields().selfCheckPassed);
  // The papers error stays though the decisions now load.
  inconsistent = false;
  run(state.match());
  EXPECT_TRUE(state.fields().review);
  EXPECT_EQ(state.fields().papersError, s("Please close this screen and open it again."));

  // No company GUID, and an unsettled ledger set-up, stop before the books are read.
  w.company = Json{{"company_name", "Nobody"}};
  w.calls.clear();
  run(state.match());
  EXPECT_EQ(state.fields().error, s("Select a Tally company first — this compares against its purchase vouchers."));
  EXPECT_TRUE(w.calls.empty());
  w.company = Json{{"company_guid", "T-1"}};
  w.papers = [&](QString path, Json) -> Json {
    if (path == s("/v1/rpc/getGstLedgerSetup"))
      return gst_ledger_setup_fixture::oneLedgerSetup(Json::array());
    return Json{{"records", Json::array()}, {"outcomes", Json::array()}};
  };
  run(state.match());
  EXPECT_TRUE(state.fields().error.startsWith(s("This company has 1 GST ledger nobody has settled yet.")));
  EXPECT_TRUE(w.calls.empty());
  ASSERT_TRUE(state.fields().ledgerSetup);
  EXPECT_EQ(state.fields().ledgerSetup->gate, GstSetupGate::blocked);

  // A year past a cap stops with the sentence rather than compare part of it.
  w.papers = nullptr;
  auto& big = w.register_[s("2024-25")];
  for (int i = 0; i < 60'001; ++i) big.push_back(doc("27AAAAA0000A1Z5", std::to_string(i).c_str(), "2024-05-01", 1));
  run(state.match());
  EXPECT_EQ(state.fields().error, s("FY 2024-25 holds more than this screen reads in one comparison (40,000 vouchers or "
                                    "60,000 portal documents), so no figure is shown."));
}

TEST(GstBooksMatchRun, FollowingYearJoinsWhenListed) {
  for (bool listed : {false, true}) {
    World w;
    plainYear(w);
    w.years = listed ? QStringList{s("2024-25"), s("2025-26")} : QStringList{s("2024-25")};
    // Filed in the next year's return, dated in this one.
    w.register_[s("2025-26")] = {doc("27DDDDD0000D1Z5", "D-9", "2024-08-13", 360, "INV", 2360),
                                 doc("27EEEEE0000E1Z5", "E-1", "2025-05-01", 90, "INV", 590)};
    GstBooksMatchScreenState state(w.services());
    state.setShown(true);
    state.update([](GstBooksMatchFields& f) { f.fy = s("2024-25"); });
    run(state.boot());
    const auto& f = state.fields();
    ASSERT_TRUE(f.error.isEmpty()) << str(f.error);
    EXPECT_EQ(f.portalCount, 3);  // the year's own documents only
    EXPECT_EQ(bucketOf(f, "D-9"), listed ? GstBucket::matched : GstBucket::missingInPortal) << listed;
  }
}

}  // namespace gst_books_match_run_test

namespace gst_books_match_run_test {

using StandinGate = gst_standin_gate::StandinGate;

// The engine stand-in with one company's returns downloaded.
struct Engine {
  Engine() {
    config = gst_standin_gate::standinConfig(dir, "run-secret");
    standin = std::make_unique<gst_engine_standin::GstEngineStandin>(config);
    EXPECT_TRUE(standin->listen());
    gate.url = QUrl(standin->baseUrl());
    gate.key = config.secret;
    client = std::make_unique<gst_engine::GstScraperService>(std::make_shared<QtHttpTransport>(), gate);
    run(client->saveCompany({.authMode = s("portal"), .companyId = company, .gstin = standin->portal().companyGstin,
                             .password = s("pw"), .username = s("sample")}));
    EXPECT_TRUE(run(client->startDownload({.apiKey = s("solver"), .companyId = company, .financialYears = {}, .forms = {},
                                           .periods = {}}))
                    .started);
    QDeadlineTimer deadline(60000);
    while (run(client->progress(company)).running && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QTemporaryDir dir;
  gst_engine_standin::Config config;
  std::unique_ptr<gst_engine_standin::GstEngineStandin> standin;
  StandinGate gate;
  std::unique_ptr<gst_engine::GstScraperService> client;
  QString company = s("Sample Books");
};

TEST(GstBooksMatchRun, StartUpReadsTheRegistersDiagnostics) {
  Engine engine;
  engine.standin->setExtraRecipients({s("27ZZZZZ9999Z1Z5")});
  engine.standin->setUnknownRecipientRecords(3);
  engine.standin->setUnparsedSections({{s("impg"), 4}, {s("TDS"), 9}, {s("b2ba"), 2}, {s("isd"), 0}});
  World w;
  // The engine's register and tile over the stand-in, the rest the world's.
  class OverTheEngine final : public World::Scripted {
   public:
    OverTheEngine(World* world, gst_engine::GstScraperService* engine) : Scripted(world), engine_(engine) {}
    QCoro::Task<GstRegister> registerPage(QString id, qint64 size, gst_engine::GstRegisterFilter filter) override {
      return engine_->registerPage(std::move(id), size, std::move(filter));
    }
    QCoro::Task<std::vector<gst_engine::GstItcYear>> itcPosition(QString id) override { return engine_->itcPosition(std::move(id)); }

   private:
    gst_engine::GstScraperService* engine_;
  };
  w.company = Json{{"company_guid", "T-1"}, {"gsttin", str(engine.standin->portal().companyGstin)}};
  GstBooksMatchScreenState state(w.services<OverTheEngine>(nullptr, &*engine.client));
  state.setCompanyId(engine.company);
  state.setShown(true);
  run(state.boot());
  const auto& f = state.fields();
  EXPECT_EQ(f.years, engine.standin->portal().financialYears);
  EXPECT_EQ(f.fy, f.years.last());  // no books dates: the last year listed
  EXPECT_EQ(f.recipientGstins.size(), 2);
  EXPECT_TRUE(f.mixedRecipients);
  EXPECT_TRUE(state.mixedPortal());
  EXPECT_TRUE(f.ownersUncertain);
  ASSERT_EQ(f.unparsedSections.size(), 2u);  // TDS is no purchase credit; a section of no records is no gap
  EXPECT_EQ(state.portalGapNote(), s("\n6 portal records not read (b2ba, impg)\nthis folder holds more than one GSTIN"));
  EXPECT_FALSE(state.wrongCompany());  // the books GSTIN is among the recipients
  // The file the portal sent broken is named among the run's qualifications, and the run shows the rest.
  const QString broken = s("GSTR2A_") + engine.standin->portal().unreadablePeriod + s(".json");
  bool named = false;
  for (const auto& line : state.qualificationLines())
    named |= line.text.startsWith(s("1 portal file could not be read (")) && line.text.contains(broken) &&
             line.tone == GstBvpTone::warning;
  EXPECT_TRUE(named) << str(state.unreadableFilesLine());
  EXPECT_TRUE(f.error.isEmpty()) << str(f.error);
}

}  // namespace gst_books_match_run_test
