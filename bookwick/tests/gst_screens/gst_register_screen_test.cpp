// The purchase register's state over the real engine client and the engine stand-in: loading and its
// failure, filters as sent, paging and collapsing, the summary's banner and tags, the search pause on the
// fake clock, the export message and the empty views; a reply of a replaced request never reaches the list.
#include "core/clock.h"
#include "gst_register_screen.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/gst_standin_gate.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/scoped_look.h"
#include "tests/support/test_support.h"
#include "kits/base/message_helper.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <iostream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace gst_register_screen_test {

using namespace gst_engine;
using namespace std::chrono_literals;
using gst_engine_standin::Fault;
using gst_engine_standin::GstEngineStandin;
using testing_support::run;

const QString kCompany = QStringLiteral("Acme");
const QString kGstin = QStringLiteral("27AAACS1234A1Z5");

class OpenGate : public GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override { co_return; }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return key; }
  QString lastError() const override { return {}; }
  QString logTail() const override { return {}; }
  QUrl url;
  QByteArray key = "register-screen-secret";
};

// Document n of a supplier: an invoice in 2B unless told otherwise.
Json docJson(int n, const char* source = "2B", const QString& gstin = QStringLiteral("29BBBBB0000B1Z5"),
             const char* name = "Bengal Paper Mills", const char* type = "INV") {
  // Two calls with the same n, supplier and type but different sources make the 2A and 2B copies
  // of one bill, which is how the tests build duplicates. The tax is 180 in each, so removed tax
  // can be worked out by count: two copies are ₹360.
  return Json{{"supplierName", name},
              {"supplierGstin", json::toStd(gstin)},
              {"docNo", QStringLiteral("B/%1").arg(n).toStdString()},
              {"docDate", "10/04/2024"},
              {"docType", type},
              {"returnPeriod", "042024"},
              {"returnPeriodLabel", "Apr 2024"},
              {"financialYear", "2024-25"},
              {"source", source},
              {"taxableValue", 1000},
              {"igst", 180},
              {"totalTax", 180},
              {"invoiceValue", 1180}};
}

class RegisterScreen : public ::testing::Test {
 protected:
  RegisterScreen() {
    standin = std::make_unique<GstEngineStandin>(gst_standin_gate::standinConfig(dir, gate.key.constData()));
    EXPECT_TRUE(standin->listen());
    gate.url = QUrl(standin->baseUrl());
    // Three companies for three situations: one given documents by serve(), one given files on
    // disk, and one left with nothing.
    for (const QString& id : {kCompany, QStringLiteral("Files"), QStringLiteral("Empty")}) {
      GstSaveCompany company;
      company.authMode = QStringLiteral("portal");
      company.companyId = id;
      run(client.saveCompany(company));
    }
    // Fake time moves only when a test advances it, so the search pause can be checked to the
    // millisecond.
    clock.setAutoAdvance(false);
    // The message helper is shared by the whole process, so a message left by an earlier test
    // would be taken for one of this test's.
    MessageHelper::instance().clear();
  }
  ~RegisterScreen() override {
    // The state goes before the messages are cleared, and while the client and the clock it was
    // given still stand.
    state.reset();
    MessageHelper::instance().clear();
  }

  // Fills kCompany alone; the company called Files gets its data from files written under dir.
  void serve(std::vector<Json> docs) { standin->loadDocuments(kCompany, std::move(docs)); }

  // The company and the filters are set before open(), so the first request already carries them.
  // A second call replaces the state, and a reference returned by an earlier call is then
  // dangling.
  GstRegisterScreenState& open(const QString& company = kCompany, const QString& fy = {}, const QString& supplier = {}) {
    GstRegisterServices s;
    s.client = &client;
    s.clock = &clock;
    s.copyText = [this](const QString& t) { copied << t; };
    state = std::make_unique<GstRegisterScreenState>(s);
    state->setCompanyId(company);
    state->setFinancialYear(fy);
    state->setSupplierGstin(supplier);
    // Forgets the requests made so far, so that the first page counts as request number one in the
    // tests.
    standin->clearRequests();
    state->open();
    settle();
    return *state;
  }

  // Runs the event loop until nothing is loading (or a few seconds pass).
  void settle() {
    // Running out of time does not fail by itself; the expectations after settle() then find the
    // unfinished state.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
      // Events run before the flags are looked at, so work that was just queued gets a turn even
      // when nothing is loading yet.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!state->loading() && !state->loadingMore()) break;
      QThread::msleep(2);
    }
    // Replies that arrive without changing either flag still get their turn.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // Runs for the full time whatever the state is doing, which lets a late or unwanted request show
  // itself. This is real time and does not move the fake clock.
  void pump(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(2);
    }
  }

  // The route must match exactly, so exports, which go to /register/export, are not counted as
  // loads.
  QList<gst_engine_standin::RecordedRequest> registerRequests() const {
    QList<gst_engine_standin::RecordedRequest> out;
    for (const auto& r : standin->requests())
      if (r.route() == "/register") out << r;
    return out;
  }
  QString lastQuery(const char* key) const {
    const auto all = registerRequests();
    return all.isEmpty() ? QStringLiteral("<none>") : all.last().query(key).value_or(QStringLiteral("<absent>"));
  }

  QTemporaryDir dir;
  std::unique_ptr<GstEngineStandin> standin;
  OpenGate gate;
  GstScraperService client{std::make_shared<QtHttpTransport>(), gate};
  FakeClock clock;
  QStringList copied;
  // Declared last and so destroyed first, ahead of the client and the clock it points to.
  std::unique_ptr<GstRegisterScreenState> state;
};

TEST_F(RegisterScreen, AnUnreadableReplyShowsTheErrorViewAndTryAgainLoads) {
  serve({docJson(1), docJson(2)});
  // The reply is a 200 with ok true, so neither the transport nor the engine reports a failure; it
  // is the count of 2.5 that makes it unreadable. The fault serves one request, and the reload
  // below gets a proper reply.
  standin->queueFault(QStringLiteral("/register"), {Fault::Body, 200, QStringLiteral(R"({"ok":true,"rows":[],"matched":2.5})")});
  GstRegisterScreenState& s = open();
  EXPECT_EQ(s.errorText(), QStringLiteral("Couldn’t load the register. Please try again."));
  // An error takes the place of both the list and the empty view, so a failed load cannot be read
  // as a register without documents.
  EXPECT_FALSE(s.showsList());
  EXPECT_FALSE(s.emptyView().shown);
  EXPECT_FALSE(s.hasRegister());
  s.reload();
  settle();
  EXPECT_EQ(s.errorText(), QString());
  EXPECT_EQ(s.rowList().size(), 2u);
  EXPECT_EQ(s.footerCount(), QStringLiteral("2 documents"));
}

TEST_F(RegisterScreen, OpenedForASupplierShowsItsGstinThenItsName) {
  serve({docJson(1), docJson(2, "2B", kGstin, "Shree Traders"), docJson(3, "2A", kGstin, "Shree Traders")});
  // Built by hand because open() waits for the reply, and the chip has to be seen before it
  // arrives.
  GstRegisterServices services;
  services.client = &client;
  services.clock = &clock;
  state = std::make_unique<GstRegisterScreenState>(services);
  state->setCompanyId(kCompany);
  state->setSupplierGstin(kGstin);
  state->open();
  // Before the reply: the GSTIN alone.
  EXPECT_EQ(state->supplierChip(), kGstin);
  settle();
  EXPECT_EQ(lastQuery("supplier"), kGstin);
  EXPECT_EQ(state->supplierChip(), QStringLiteral("Shree Traders  ·  ") + kGstin);
  EXPECT_EQ(state->rowList().size(), 2u);
  EXPECT_TRUE(state->filtersActive());
  state->removeSupplier();
  settle();
  EXPECT_EQ(lastQuery("supplier"), QStringLiteral("<absent>"));
  EXPECT_EQ(state->supplierChip(), QString());
  // Documents 2 and 3 come from different returns but have different numbers, so they are two
  // bills and all three rows stay.
  EXPECT_EQ(state->rowList().size(), 3u);
  EXPECT_FALSE(state->filtersActive());
}

TEST_F(RegisterScreen, AYearTheReplyDoesNotListStillFiltersAndOffersClear) {
  serve({docJson(1), docJson(2)});
  GstRegisterScreenState& s = open(kCompany, QStringLiteral("2019-20"));
  EXPECT_EQ(lastQuery("fy"), QStringLiteral("2019-20"));
  // The drop-down falls back to its first entry while the filter itself stays 2019-20, which is
  // why filtersActive() and not the index decides whether clearing is offered.
  EXPECT_EQ(s.yearIndex(), 0);
  ASSERT_EQ(s.yearOptionsModel()->count(), 2);  // All years, 2024-25
  EXPECT_EQ(s.yearOptionsModel()->at(0).label, QStringLiteral("All years"));
  EXPECT_TRUE(s.filtersActive());
  const GstRegisterEmptyView empty = s.emptyView();
  EXPECT_EQ(empty.title, QStringLiteral("No documents match these filters"));
  EXPECT_EQ(empty.text, QStringLiteral("Try a wider year, source or type."));
  EXPECT_TRUE(empty.clear);
  s.clearFilters();
  settle();
  // A cleared year is sent as ALL, unlike the supplier and the search, whose keys are left out
  // when empty.
  EXPECT_EQ(lastQuery("fy"), QStringLiteral("ALL"));
  EXPECT_EQ(s.rowList().size(), 2u);
  // A year the reply lists is the one the drop-down shows.
  s.setFilter(QStringLiteral("fy"), QStringLiteral("2024-25"));
  settle();
  EXPECT_EQ(s.yearIndex(), 1);
}

TEST_F(RegisterScreen, OneReturnAloneCollapsesNothingAndBothCountOnce) {
  // Three bills in 2B, two of them also in 2A.
  serve({docJson(1), docJson(2), docJson(3), docJson(1, "2A"), docJson(2, "2A")});
  GstRegisterScreenState& s = open();
  EXPECT_EQ(s.rowList().size(), 3u);
  EXPECT_EQ(s.removed(), 2);
  EXPECT_EQ(s.footerCount(), QStringLiteral("3 documents"));
  EXPECT_EQ(s.footerDuplicates(), QStringLiteral("· 2 2A/2B duplicates removed"));
  EXPECT_EQ(s.uncollapsedWarning(), QString());  // the engine reports its own collapsing
  // Two removed copies at 180 each make the ₹360.
  EXPECT_TRUE(s.tagTexts().contains(QStringLiteral("Counted once, not twice: 2 2A/2B duplicates removed (₹360 of tax)")))
      << s.tagTexts().join(u'|').toStdString();
  for (const char* source : {"2A", "2B"}) {
    s.setFilter(QStringLiteral("source"), QString::fromLatin1(source));
    settle();
    EXPECT_EQ(lastQuery("source"), QString::fromLatin1(source));
    // With a single return asked for, no bill can meet its copy, so the count, the footer, the
    // banner and the tag must all fall silent.
    EXPECT_EQ(s.removed(), 0) << source;
    EXPECT_EQ(s.footerDuplicates(), QString()) << source;
    EXPECT_EQ(s.uncollapsedWarning(), QString()) << source;
    for (const QString& tag : s.tagTexts()) EXPECT_FALSE(tag.startsWith(u"Counted once")) << source;
    // Two bills are in 2A and three in 2B. The string_view makes this compare the text; two char
    // pointers would be compared by address.
    EXPECT_EQ(s.rowList().size(), source == std::string_view("2A") ? 2u : 3u);
  }
  EXPECT_TRUE(s.sourceCaption().startsWith(u"GSTR-2B only — the static monthly statement"));
}

TEST_F(RegisterScreen, AnEngineThatDoesNotCollapseGetsTheBanner) {
  standin->setReportsCollapse(false);
  serve({docJson(1), docJson(2)});
  GstRegisterScreenState& s = open();
  // The banner depends on the engine and not on the rows: these two documents are both from 2B and
  // nothing was removed, so the sentence with the number is missing.
  EXPECT_EQ(s.uncollapsedWarning(),
            QStringLiteral("These totals add GSTR-2A and GSTR-2B together, so a bill reported in both is counted twice. "
                           "Update the GST engine so the register is collapsed before it is totalled."));
  // Once the list itself removed copies, the middle sentence tells how many.
  serve({docJson(1), docJson(2), docJson(1, "2A")});
  s.reload();
  settle();
  EXPECT_EQ(s.uncollapsedWarning(),
            QStringLiteral("These totals add GSTR-2A and GSTR-2B together, so a bill reported in both is counted twice. "
                           "1 duplicate row (₹180 of tax) have been removed from the list below, but not from the "
                           "figures above. Update the GST engine so the register is collapsed before it is totalled."));
  // One return alone cannot count a bill twice, so the banner goes even though the engine still
  // does not collapse.
  s.setFilter(QStringLiteral("source"), QStringLiteral("2B"));
  settle();
  EXPECT_EQ(s.uncollapsedWarning(), QString());
}

TEST_F(RegisterScreen, PagesOf150EndAtTheMatchedCount) {
  std::vector<Json> docs;
  for (int i = 0; i < 320; ++i) docs.push_back(docJson(i));
  serve(std::move(docs));
  GstRegisterScreenState& s = open();
  EXPECT_EQ(s.rowList().size(), 150u);
  EXPECT_EQ(s.footerCount(), QStringLiteral("Showing 150 of 320"));
  EXPECT_TRUE(s.offersLoadMore());
  // Far from the end the list asks for nothing; within 500 px it asks for the next page.
  s.listScrolled(0, 800, 150 * 80);
  settle();
  EXPECT_EQ(registerRequests().size(), 1);
  // The arguments are the scroll position, the height in sight and the height of the content. Here
  // 12000 - 800 - 10701 leaves 499 px below the view, just inside the limit; the call before left
  // 11200.
  s.listScrolled(150 * 80 - 800 - 499, 800, 150 * 80);
  settle();
  EXPECT_EQ(s.rowList().size(), 300u);
  s.loadMore();
  settle();
  EXPECT_EQ(s.rowList().size(), 320u);
  EXPECT_EQ(s.fetched(), 320);
  EXPECT_EQ(s.footerCount(), QStringLiteral("320 documents"));
  EXPECT_FALSE(s.offersLoadMore());
  QStringList offsets, limits;
  for (const auto& r : registerRequests()) {
    offsets << r.query("offset").value_or(QString());
    limits << r.query("limit").value_or(QString());
  }
  // The offset is the number of rows fetched so far: 0, 150, then 300, with the last page bringing
  // the remaining 20.
  EXPECT_EQ(offsets, (QStringList{"0", "150", "300"}));
  EXPECT_EQ(limits, (QStringList{"150", "150", "150"}));
  s.loadMore();  // nothing more to ask for
  settle();
  EXPECT_EQ(registerRequests().size(), 3);
}

TEST_F(RegisterScreen, AnEmptyPageEndsPaging) {
  std::vector<Json> docs;
  for (int i = 0; i < 320; ++i) docs.push_back(docJson(i));
  serve(std::move(docs));
  GstRegisterScreenState& s = open();
  // A page without rows that still claims 320 matches, as if the data had shrunk between two
  // requests.
  standin->queueFault(QStringLiteral("/register"), {Fault::Body, 200, QStringLiteral(R"({"ok":true,"rows":[],"matched":320})")});
  s.loadMore();
  settle();
  EXPECT_EQ(s.rowList().size(), 150u);
  // The empty page moves the fetched count up to the matched one. Left at 150, the list would go
  // on offering a page that never comes, while the footer counts the 150 rows really shown.
  EXPECT_EQ(s.fetched(), 320);
  EXPECT_FALSE(s.offersLoadMore());
  EXPECT_EQ(s.footerCount(), QStringLiteral("150 documents"));
}

TEST_F(RegisterScreen, AFurtherPageThatRepeatsShownDocumentsCollapsesIntoThem) {
  std::vector<Json> docs;
  for (int i = 0; i < 150; ++i) docs.push_back(docJson(i));
  // These copies come after the 150 originals and so fall on the second page, where the list has
  // to match them against rows it already shows.
  for (int i = 0; i < 20; ++i) docs.push_back(docJson(i, "2A"));
  serve(std::move(docs));
  GstRegisterScreenState& s = open();
  EXPECT_EQ(s.removed(), 0);
  s.loadMore();
  settle();
  // Fetched counts the rows received, copies included, and the shown rows do not: 170 against 150.
  // The next offset has to follow the first number, or rows would be asked for twice.
  EXPECT_EQ(s.fetched(), 170);
  EXPECT_EQ(s.rowList().size(), 150u);
  EXPECT_EQ(s.removed(), 20);
  EXPECT_DOUBLE_EQ(s.removedTax(), 20 * 180.0);
  EXPECT_EQ(s.footerCount(), QStringLiteral("150 documents"));
  EXPECT_EQ(s.footerDuplicates(), QStringLiteral("· 20 2A/2B duplicates removed"));
}

TEST_F(RegisterScreen, SearchWaitsForAPauseAndClearingSendsOnlyTheEmptySearch) {
  serve({docJson(1), docJson(2), docJson(3, "2B", kGstin, "Shree Traders")});
  GstRegisterScreenState& s = open();
  ASSERT_EQ(registerRequests().size(), 1);
  s.typeSearch(QStringLiteral("S"));
  clock.advance(100ms);
  s.typeSearch(QStringLiteral("Sh"));
  clock.advance(100ms);
  s.typeSearch(QStringLiteral("Shr"));
  // By now 519 ms have passed since the first letter but 319 since the last one. No request yet
  // means that each letter starts the pause of 320 ms afresh.
  clock.advance(319ms);
  pump(50);
  EXPECT_EQ(registerRequests().size(), 1);
  clock.advance(1ms);
  settle();
  ASSERT_EQ(registerRequests().size(), 2);
  EXPECT_EQ(lastQuery("search"), QStringLiteral("Shr"));
  EXPECT_EQ(s.rowList().size(), 1u);

  // Typing, then the clear icon at once: one request, with no search.
  s.typeSearch(QStringLiteral("Shre"));
  clock.advance(100ms);
  // Clearing does not wait for the pause; it searches at once and must also call off the pause
  // still running for the typed text.
  s.clearSearch();
  settle();
  // Well past the 320 ms: if the pause for Shre were still alive it would send a fourth request
  // here.
  clock.advance(1000ms);
  settle();
  ASSERT_EQ(registerRequests().size(), 3);
  EXPECT_EQ(lastQuery("search"), QStringLiteral("<absent>"));
  EXPECT_EQ(s.searchText(), QString());
  EXPECT_EQ(s.rowList().size(), 3u);
  // Text is searched as typed, spaces kept.
  s.typeSearch(QStringLiteral(" B/2"));
  clock.advance(320ms);
  settle();
  EXPECT_EQ(lastQuery("search"), QStringLiteral(" B/2"));
}

TEST_F(RegisterScreen, ExportSavesTheWholeCompanyAndCopiesItsFolder) {
  serve({docJson(1), docJson(2, "2B", kGstin, "Shree Traders", "CN")});
  GstRegisterScreenState& s = open();
  // Narrows the page to one row, so that an export of two records proves the filter is not applied
  // to it.
  s.setFilter(QStringLiteral("docType"), QStringLiteral("CN"));
  settle();
  s.exportRegister();
  // Waits for the message, since settle() watches the loading flags of the list and not the
  // export.
  QDeadlineTimer deadline(5000);
  while (!MessageHelper::instance().showing() && !deadline.hasExpired()) pump(10);
  const auto exports = [&] {
    QList<gst_engine_standin::RecordedRequest> out;
    for (const auto& r : standin->requests())
      if (r.route() == "/register/export") out << r;
    return out;
  }();
  ASSERT_EQ(exports.size(), 1);
  EXPECT_EQ(exports[0].json(), (Json{{"companyId", "Acme"}}));
  const QString folder = QDir(dir.filePath(QStringLiteral("gst/downloads/Acme"))).filePath(QStringLiteral("exports"));
  MessageHelper& m = MessageHelper::instance();
  EXPECT_EQ(m.message(), QStringLiteral("Saved 2 records to ") + folder);
  EXPECT_EQ(m.queue().first().shownFor, 6000ms);
  EXPECT_EQ(m.action(), QStringLiteral("Copy path"));
  // The action copies the folder through copyText and also takes the message away, so the wait
  // further down cannot end on this old message.
  m.runAction();
  EXPECT_EQ(copied, QStringList{folder});
  EXPECT_FALSE(m.showing());

  // A failed export says so and leaves the page as it was.
  standin->queueFault(QStringLiteral("/register/export"), {Fault::OkFalse, 500, QStringLiteral("disk full")});
  s.exportRegister();
  deadline = QDeadlineTimer(5000);
  while (!m.showing() && !deadline.hasExpired()) pump(10);
  EXPECT_EQ(m.message(), QStringLiteral("Couldn’t export the register. Please try again."));
  EXPECT_EQ(m.kind(), QStringLiteral("error"));
  // Still the single credit note: the failed export changed neither the filter nor the rows.
  EXPECT_EQ(s.rowList().size(), 1u);
}

TEST_F(RegisterScreen, EmptyViewsSayWhatIsMissing) {
  // Only GSTR-1 and GSTR-3B files downloaded.
  const QString files = dir.filePath(QStringLiteral("gst/downloads/Files"));
  QDir().mkpath(files);
  // The contents do not matter to this test, the names do: one GSTR1 and two GSTR3B give the
  // counts in the text below.
  for (const char* name : {"GSTR1_042024.json", "GSTR3B_042024.json", "GSTR3B_052024.json"}) {
    QFile f(QDir(files).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{}");
  }
  GstRegisterScreenState& s = open(QStringLiteral("Files"));
  GstRegisterEmptyView v = s.emptyView();
  EXPECT_EQ(v.title, QStringLiteral("GSTR-2A / 2B not downloaded"));
  EXPECT_EQ(v.text, QStringLiteral("This company has GSTR1 (1), GSTR3B (2), but the register needs GSTR-2A and "
                                            "GSTR-2B. Go back, tick those two and download again."));
  EXPECT_EQ(v.icon, QStringLiteral("folder"));

  open(QStringLiteral("Empty"));
  // Read through state, because the open() above replaced the object that s referred to.
  v = state->emptyView();
  EXPECT_EQ(v.title, QStringLiteral("Nothing downloaded yet"));
  EXPECT_EQ(v.text, QStringLiteral("Go back and press Download for this company. The register is built from GSTR-2A and GSTR-2B."));
  // Files is the one company with data at this point: nothing has been served to kCompany yet.
  EXPECT_EQ(v.more, QStringLiteral("Data already exists for: Files"));

  // Downloaded, but nothing filed for this selection.
  serve({});
  open();
  v = state->emptyView();
  // loadDocuments counts one GSTR-2B file.
  EXPECT_EQ(v.title, QStringLiteral("No documents"));
  EXPECT_EQ(v.text, QStringLiteral("Nothing was reported by your suppliers for this selection."));
  // No filter is set, so there is nothing a clear button could widen.
  EXPECT_FALSE(v.clear);
}

TEST_F(RegisterScreen, AReplyOfAReplacedRequestNeverReachesTheList) {
  serve({docJson(1), docJson(2), docJson(3, "2B", kGstin, "Shree Traders", "CN")});
  // The first load is slow; the filter chosen meanwhile answers first.
  standin->queueFault(QStringLiteral("/register"), {Fault::Slow, 200, {}, 400});
  GstRegisterServices services;
  services.client = &client;
  services.clock = &clock;
  state = std::make_unique<GstRegisterScreenState>(services);
  state->setCompanyId(kCompany);
  state->open();
  pump(50);
  state->setFilter(QStringLiteral("docType"), QStringLiteral("CN"));
  settle();
  pump(600);  // the slow reply has come and gone
  // Both requests did arrive, so the first one's reply was really there to be refused.
  ASSERT_EQ(registerRequests().size(), 2);
  EXPECT_EQ(state->rowList().size(), 1u);
  EXPECT_EQ(state->rowList().front().doc->docType(), QStringLiteral("CN"));
  EXPECT_FALSE(state->loading());

  // A further page asked for before a filter change is dropped too.
  std::vector<Json> docs;
  for (int i = 0; i < 200; ++i) docs.push_back(docJson(i));
  serve(std::move(docs));
  state->setFilter(QStringLiteral("docType"), QStringLiteral("ALL"));
  settle();
  ASSERT_EQ(state->rowList().size(), 150u);
  standin->queueFault(QStringLiteral("/register"), {Fault::Slow, 200, {}, 400});
  state->loadMore();
  pump(50);
  // None of the 200 documents says anything about credit, so this filter matches nothing, and any
  // row seen afterwards could only come from the page asked for earlier.
  state->setFilter(QStringLiteral("itc"), QStringLiteral("No"));
  settle();
  pump(600);
  EXPECT_EQ(state->rowList().size(), 0u);
  EXPECT_EQ(state->fetched(), 0);

  // After closing, nothing is installed.
  state->setFilter(QStringLiteral("itc"), QStringLiteral("ALL"));
  // Closed while the request of the filter change is still on its way. Its reply would bring 150
  // rows, so an empty list shows it was dropped.
  state->close();
  pump(300);
  EXPECT_EQ(state->rowList().size(), 0u);
}


// ---- the view ------------------------------------------------------------------------

const QUrl kView(QStringLiteral("qrc:/Velmora/Gst/GstRegisterScreen.qml"));

using Look = scoped_look::ScopedLook;

class RegisterView : public RegisterScreen {
 protected:
  QObject* load(QmlHarness& h, const QString& company = kCompany) {
    QObject* root = h.load(kView, {{"companyId", company}}, QSize(1280, 800), [this](QObject* st) {
      GstRegisterServices s;
      s.client = &client;
      s.clock = &clock;
      s.copyText = [this](const QString& t) { copied << t; };
      qobject_cast<GstRegisterScreenState*>(st)->setServices(s);
    });
    if (!root) return nullptr;
    // Borrowed from the page in h and not owned, so it has to be fetched again by load() for each
    // new harness.
    viewState = root->property("screenState").value<GstRegisterScreenState*>();
    QDeadlineTimer deadline(5000);
    while (viewState && (viewState->loading() || viewState->loadingMore()) && !deadline.hasExpired()) h.settle(20);
    h.settleLayout();
    return root;
  }
  GstRegisterScreenState* viewState = nullptr;
};

// A mixed register: barred credit, an unfiled 3B, an amendment, a credit note, an import and 2A/2B copies.
std::vector<Json> mixedDocs(int plain) {
  // Five special documents come first, then the plain ones. The first two are copies of one bill,
  // so n plain documents show as n + 4 rows.
  std::vector<Json> docs;
  Json both = docJson(1, "2B", kGstin, "Shree Traders");
  both["itcAvailable"] = "No";
  both["supplierFiledGstr3B"] = "Not filed";
  both["taxRates"] = Json::parse("[18]");
  both["seenIn2A"] = true;
  both["seenIn2B"] = true;
  both["seenInBoth"] = true;
  docs.push_back(both);
  // Differs from the first in its source alone, which makes it the one duplicate to be removed.
  Json copy = both;
  copy["source"] = "2A";
  docs.push_back(copy);
  Json amended = docJson(2, "2B", kGstin, "Shree Traders");
  amended["isAmendment"] = true;
  amended["originalDocNo"] = "B/1-OLD";
  docs.push_back(amended);
  docs.push_back(docJson(3, "2B", QStringLiteral("29BBBBB0000B1Z5"), "Bengal Paper Mills", "CN"));
  Json boe = docJson(4, "2B", QString(), "", "BOE");
  boe["portCode"] = "INNSA1";
  docs.push_back(boe);
  // Numbers from 100 up stay clear of 1 to 4 used above, so no plain invoice collapses into a
  // special one.
  for (int i = 0; i < plain; ++i) docs.push_back(docJson(100 + i));
  return docs;
}

TEST_F(RegisterView, TheRegisterWithBannerTagsAndAnOpenCard) {
  standin->setReportsCollapse(false);
  serve(mixedDocs(40));
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      SCOPED_TRACE(dark ? "dark" : "light");
      // Made before the harness, so the page is built in this look and is gone again before the
      // look is put back.
      Look look(dark, scale);
      QmlHarness h;
      h.stepAnimations();
      QObject* root = load(h);
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      ASSERT_TRUE(viewState);
      EXPECT_TRUE(visibleNamed(root, "gstRegisterBanner"));
      EXPECT_GT(itemsNamed(root, "gstRegisterCard").size(), 3);
      // Opens the barred bill with the unfiled 3B, the one document here whose detail has two
      // banners.
      viewState->toggle(viewState->rowList().front().key);
      h.settleLayout();
      QList<QQuickItem*> banners;
      for (QQuickItem* b : itemsNamed(root, "gstRegisterDetailBanner"))
        if (b->isVisible()) banners << b;
      EXPECT_EQ(banners.size(), 2);
      // 40 plain and 5 special documents are 45, less the one 2A copy.
      EXPECT_EQ(textNamed(root, "gstRegisterFooterText"), QStringLiteral("44 documents  · 1 2A/2B duplicate removed"));
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      h.savePng(QStringLiteral("gst_register_%1_1280%2").arg(dark ? u"dark" : u"light").arg(scale > 1 ? u"_x1.3" : u""));
    }
}

TEST_F(RegisterView, EachEmptyViewAndTheErrorView) {
  const QString files = dir.filePath(QStringLiteral("gst/downloads/Files"));
  QDir().mkpath(files);
  for (const char* name : {"GSTR1_042024.json", "GSTR3B_042024.json"}) {
    QFile f(QDir(files).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{}");
  }
  serve({});
  struct Case {
    const char* shot;
    QString company;
    QString title;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"nothing_downloaded", QStringLiteral("Empty"), QStringLiteral("Nothing downloaded yet"), {}},
      {"missing_2a2b", QStringLiteral("Files"), QStringLiteral("GSTR-2A / 2B not downloaded"), {}},
      {"no_documents", kCompany, QStringLiteral("No documents"), {}},
  };
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3}) {
      Look look(dark, scale);
      const QString tag = QStringLiteral("%1_1280%2").arg(dark ? u"dark" : u"light").arg(scale > 1 ? u"_x1.3" : u"");
      // A fresh harness for each case, since the company is given to the page when it is loaded.
      for (const Case& c : cases) {
        QmlHarness h;
        h.stepAnimations();
        QObject* root = load(h, c.company);
        ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
        EXPECT_EQ(textNamed(root, "gstRegisterEmptyTitle"), c.title) << c.shot;
        EXPECT_TRUE(visibleNamed(root, "gstRegisterEmpty")) << c.shot;
        h.savePng(QStringLiteral("gst_register_empty_%1_%2").arg(QString::fromLatin1(c.shot), tag));
      }
      {
        QmlHarness h;
        h.stepAnimations();
        load(h);
        // The same empty company as before, now with a filter: the view changes from no documents
        // at all to none that match, and offers to clear.
        viewState->setFilter(QStringLiteral("docType"), QStringLiteral("CN"));
        // load() waited for the first request; this waits for the one the filter sent.
        QDeadlineTimer deadline(5000);
        while (viewState->loading() && !deadline.hasExpired()) h.settle(20);
        h.settleLayout();
        EXPECT_EQ(textNamed(h.root(), "gstRegisterEmptyTitle"), QStringLiteral("No documents match these filters"));
        EXPECT_TRUE(visibleNamed(h.root(), "gstRegisterClearFilters"));
        h.savePng(QStringLiteral("gst_register_empty_filtered_%1").arg(tag));
      }
      {
        // Queued anew in each look, because the fault is used up by the one load that meets it.
        standin->queueFault(QStringLiteral("/register"), {Fault::OkFalse, 500, QStringLiteral("boom")});
        QmlHarness h;
        h.stepAnimations();
        QObject* root = load(h);
        EXPECT_TRUE(visibleNamed(root, "gstRegisterError"));
        EXPECT_TRUE(visibleNamed(root, "gstRegisterTryAgain"));
        EXPECT_FALSE(visibleNamed(root, "gstRegisterList"));
        h.savePng(QStringLiteral("gst_register_error_%1").arg(tag));
      }
    }
}

TEST_F(RegisterView, ScrollingMakesOnlyTheCardsInSightAndAsksForTheNextPageNearTheEnd) {
  std::vector<Json> docs;
  for (int i = 0; i < 400; ++i) docs.push_back(docJson(i));
  serve(std::move(docs));
  QmlHarness h;
  h.stepAnimations();
  QObject* root = load(h);
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  auto* list = itemsNamed(root, "gstRegisterList").value(0);
  ASSERT_NE(list, nullptr);
  int most = 0;
  // The furthest the list can scroll: the content's height less the part in sight.
  const double end = list->property("contentHeight").toDouble() - list->height();
  // Halfway down nothing more is asked for.
  list->setProperty("contentY", end / 2);
  h.settle();
  EXPECT_EQ(registerRequests().size(), 1);
  // Cards are counted at two places and the larger number kept, since the list may hold more of
  // them in one place than in another.
  most = std::max<int>(most, int(itemsNamed(root, "gstRegisterCard").size()));
  // Within 500 px of the end, the next page.
  list->setProperty("contentY", end - 400);
  QDeadlineTimer deadline(5000);
  while (viewState->rowList().size() < 300 && !deadline.hasExpired()) h.settle(20);
  EXPECT_EQ(viewState->rowList().size(), 300u);
  most = std::max<int>(most, int(itemsNamed(root, "gstRegisterCard").size()));
  // Without this lower bound a wrong item name would find no cards and still pass the limit below.
  EXPECT_GT(most, 3);
  // With 300 rows loaded, at most 30 cards exist, so the number of cards follows the height in
  // sight and not the length of the register.
  EXPECT_LE(most, 30);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace gst_register_screen_test
