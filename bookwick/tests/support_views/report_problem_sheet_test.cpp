// The report-a-problem sheet against the cloud stand-in's tickets: when "Send" is on, which company goes
// with the report, the draft across openings on an injected clock, one ticket for a report sent again
// unchanged, the sentences of refusals and failures, and the sent view.
#include "app_state/app_state.h"
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "kits/base/dialog_host.h"
#include "services/api/user_messages.h"
#include "standins/cloud/support_ticket_routes.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/standin_cloud_harness.h"
#include "tests/support_views/support_views_fixture.h"
#include "widgets/support/report_problem_sheet.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace support_views_fixture;
using testing_support::run;

namespace report_problem_sheet_test {

const QString kPage = u"Item { objectName: \"page\"; anchors.fill: parent }"_s;

struct TicketCloud : StandinCloudHarness<cloud_standin::SupportTicketCloud> {
  TicketCloud() : StandinCloudHarness(cloud_standin::registerSupportTicketRoutes) {}
  // The bodies of the ticket calls the stand-in received, in order.
  QList<Json> sent() const {
    QList<Json> out;
    for (const auto& r : standin.requests())
      if (r.route() == QByteArrayLiteral("/v1/rpc/createSupportTicket")) out << r.json();
    return out;
  }
};

class ReportSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    ReportDraft::reset();
    AppState::setSelectedCompany(std::nullopt);
  }
  void TearDown() override {
    ReportDraft::reset();
    AppState::setSelectedCompany(std::nullopt);
  }
  // Loads an empty page and makes it the host's.
  bool loadPage(Snippet& s, QSize size = QSize(390, 844)) {
    auto* root = qobject_cast<QQuickItem*>(s.load(kPage, size));
    if (!root) return false;
    host.setPage(root);
    return true;
  }
  // Opens the sheet with the program's sender and company source; `*opened` becomes false when it closes.
  // Each opening has its own flag, kept by the coroutine: a sheet left open at a test's end closes with
  // its window and answers after the fixture is gone.
  QCoro::Task<void> show() {
    const auto flag = opened = std::make_shared<bool>(true);
    co_await showReportProblemSheet(&host);
    *flag = false;
  }
  bool openSheet(QmlHarness& h) {
    task.emplace(show());
    if (!waitUntil(h, [&] { return item(h, u"report-send"_s) != nullptr; })) return false;
    h.settle(350);
    return true;
  }
  QObject* sheet(QmlHarness& h) { return h.root()->findChild<QObject*>(u"report-sheet"_s); }
  ReportProblemSheetState* state(QmlHarness& h) {
    return sheet(h) ? qobject_cast<ReportProblemSheetState*>(sheet(h)->property("sheetState").value<QObject*>())
                    : nullptr;
  }
  void type(QmlHarness& h, const QString& text) {
    item(h, u"report-text"_s)->setProperty("text", text);
    h.settle(30);
  }
  void close(QmlHarness& h) {
    QMetaObject::invokeMethod(sheet(h), "close");
    waitUntil(h, [&] { return !*opened; });
  }
  QString text(QmlHarness& h, const QString& name) {
    auto* i = item(h, name);
    return i ? i->property("text").toString() : QString();
  }
  bool sendOn(QmlHarness& h) { return item(h, u"report-send"_s)->property("active").toBool(); }

  FakeClock clock{QDateTime(QDate(2026, 4, 1), QTime(10, 0), Qt::UTC)};
  ScopedClock scopedClock{clock};
  TicketCloud cloud;
  PageDialogHost host;
  std::shared_ptr<bool> opened = std::make_shared<bool>(false);
  std::optional<QCoro::Task<void>> task;
};

TEST_F(ReportSheet, SendIsOnFromTenCharactersAfterTrimming) {
  LookScope look(false, 1.0);
  Snippet s;
  ASSERT_TRUE(loadPage(s));
  QmlHarness& h = s.harness;
  ASSERT_TRUE(openSheet(h));
  EXPECT_FALSE(sendOn(h));
  EXPECT_NE(item(h, u"report-too-short"_s), nullptr);
  EXPECT_NE(item(h, u"report-hint"_s), nullptr);
  type(h, u"   123456789   \n"_s);
  EXPECT_FALSE(sendOn(h));
  EXPECT_NE(item(h, u"report-too-short"_s), nullptr);
  tapItem(inSight(h, item(h, u"report-send"_s)));
  // A send would reach the stand-in on the real clock: it has 100 ms of wall time to show up.
  waitUntil(h, [&] { return !cloud.sent().isEmpty(); }, 100);
  EXPECT_TRUE(cloud.sent().isEmpty());
  type(h, u"   1234567890   "_s);
  EXPECT_TRUE(sendOn(h));
  EXPECT_EQ(item(h, u"report-too-short"_s), nullptr);
  EXPECT_EQ(item(h, u"report-hint"_s), nullptr);
  tapItem(inSight(h, item(h, u"report-kind-question"_s)));
  h.settle(30);
  EXPECT_EQ(state(h)->kind(), u"question"_s);
  // Tapping the selected chip keeps it selected.
  tapItem(inSight(h, item(h, u"report-kind-question"_s)));
  h.settle(30);
  EXPECT_EQ(state(h)->kind(), u"question"_s);
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] { return item(h, u"report-sent"_s) != nullptr; }));
  const QList<Json> sent = cloud.sent();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].value("description", ""), "1234567890");
  EXPECT_EQ(sent[0].value("kind", ""), "question");
  EXPECT_EQ(text(h, u"report-sent"_s),
            u"Thank you. Your report is VLM-1001. We will reply to owner@example.com; quote VLM-1001 if you write to us "
            u"about it."_s);
  const QRegularExpression shape(QRegularExpression::anchoredPattern(u"[0-9]+-[0-9a-f]{4,16}"_s));
  EXPECT_TRUE(shape.match(QString::fromStdString(sent[0].value("requestId", ""))).hasMatch());
  // After a success the draft is gone: the next opening starts empty on "Problem".
  close(h);
  ASSERT_TRUE(openSheet(h));
  EXPECT_EQ(state(h)->text(), QString());
  EXPECT_EQ(state(h)->kind(), u"problem"_s);
}

TEST_F(ReportSheet, TheCompanyLineAndTheCompanyKey) {
  struct Case {
    const char* name;
    std::optional<QString> stored;  // the stored selected company GUID
    std::optional<AppCompany> selected;
    bool remove;
    QString line;        // "" when there is no line
    const char* lineName;
    std::optional<std::string> sentGuid;
  } cases[] = {
      {"the selected company", u"guid-1"_s, AppCompany{u"guid-1"_s, u"Sharma Traders"_s}, false,
       u"About: Sharma Traders"_s, "report-company", "guid-1"},
      {"removed", u"guid-1"_s, AppCompany{u"guid-1"_s, u"Sharma Traders"_s}, true,
       u"If it is about a company, say which one in your message."_s, "report-company-say", std::nullopt},
      {"no stored company", std::nullopt, AppCompany{u"guid-1"_s, u"Sharma Traders"_s}, false, {}, "", std::nullopt},
      {"stored is not the selected", u"guid-2"_s, AppCompany{u"guid-1"_s, u"Sharma Traders"_s}, false,
       u"About: the company open in the app"_s, "report-company", "guid-2"},
  };
  for (const Case& c : cases) {
    LookScope look(false, 1.0);
    // The app state stores what it selects: the stored key is set after it, as each case has it.
    AppState::setSelectedCompany(c.selected);
    if (c.stored)
      PreferencesStore::instance().setValue(u"selected_company_guid"_s, *c.stored);
    else
      PreferencesStore::instance().remove(u"selected_company_guid"_s);
    ReportDraft::reset();
    cloud.standin.clearRequests();
    Snippet s;
    ASSERT_TRUE(loadPage(s));
    QmlHarness& h = s.harness;
    ASSERT_TRUE(openSheet(h)) << c.name;
    h.settle(50);
    if (c.remove) {
      tapItem(inSight(h, item(h, u"report-company-remove"_s)));
      h.settle(30);
      EXPECT_EQ(item(h, u"report-company-remove"_s), nullptr) << c.name;
    }
    if (c.line.isEmpty()) {
      EXPECT_EQ(item(h, u"report-company"_s), nullptr) << c.name;
      EXPECT_EQ(item(h, u"report-company-say"_s), nullptr) << c.name;
    } else {
      EXPECT_EQ(text(h, QString::fromLatin1(c.lineName)), c.line) << c.name;
    }
    type(h, u"The stock figure is wrong"_s);
    tapItem(inSight(h, item(h, u"report-send"_s)));
    ASSERT_TRUE(waitUntil(h, [&] { return item(h, u"report-sent"_s) != nullptr; })) << c.name;
    const QList<Json> sent = cloud.sent();
    ASSERT_EQ(sent.size(), 1) << c.name;
    EXPECT_EQ(sent[0].contains("companyGuid"), c.sentGuid.has_value()) << c.name;
    if (c.sentGuid) EXPECT_EQ(sent[0].value("companyGuid", ""), *c.sentGuid) << c.name;
    close(h);
  }
  PreferencesStore::instance().remove(u"selected_company_guid"_s);
}

TEST_F(ReportSheet, TheDraftComesBackWithinThirtyMinutes) {
  LookScope look(false, 1.0);
  Snippet s;
  ASSERT_TRUE(loadPage(s));
  QmlHarness& h = s.harness;
  ASSERT_TRUE(openSheet(h));
  type(h, u"  Half a sentence"_s);
  tapItem(inSight(h, item(h, u"report-kind-feature"_s)));
  h.settle(30);
  close(h);
  clock.advance(std::chrono::minutes(10));
  ASSERT_TRUE(openSheet(h));
  EXPECT_EQ(text(h, u"report-text"_s), u"  Half a sentence"_s);
  EXPECT_EQ(state(h)->kind(), u"feature"_s);
  close(h);
  clock.advance(std::chrono::minutes(31));
  ASSERT_TRUE(openSheet(h));
  EXPECT_EQ(text(h, u"report-text"_s), QString());
  EXPECT_EQ(state(h)->kind(), u"problem"_s);
  EXPECT_TRUE(cloud.sent().isEmpty());
}

TEST_F(ReportSheet, SupportTicketResend) {
  // The first send reaches the server but its answer comes after the client gave up.
  ApiClient::Options options;
  options.baseUrl = cloud.standin.baseUrl();
  options.timeout = std::chrono::milliseconds(300);
  ApiClient quick(std::make_shared<QtHttpTransport>(),
                  std::make_shared<StaticAuthTokens>(TokenResult::ok(u"tok"_s)), options);
  ApiClient::setInstance(&quick);
  cloud.standin.queueFault(u"createSupportTicket"_s, {standin_http::Fault::Slow, 900});

  LookScope look(false, 1.0);
  Snippet s;
  ASSERT_TRUE(loadPage(s));
  QmlHarness& h = s.harness;
  ASSERT_TRUE(openSheet(h));
  type(h, u"The receivables do not add up"_s);
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] { return !text(h, u"report-error"_s).isEmpty(); }, 5000));
  EXPECT_TRUE(sendOn(h));
  ASSERT_TRUE(waitUntil(h, [&] { return cloud.cloud.tickets.size() == 1; }, 5000));

  // Closed and reopened within the half hour, sent again unchanged: the same request, the same ticket.
  close(h);
  clock.advance(std::chrono::minutes(5));
  ASSERT_TRUE(openSheet(h));
  ApiClient::setInstance(cloud.client.get());
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] { return item(h, u"report-sent"_s) != nullptr; }, 5000));
  const QList<Json> sent = cloud.sent();
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].value("requestId", ""), sent[1].value("requestId", ""));
  EXPECT_EQ(cloud.cloud.tickets.size(), 1);
  EXPECT_TRUE(text(h, u"report-sent"_s).contains(u"VLM-1001"_s));
  expectShot(h.savePng(u"report_sheet_sent_resend_light_390x844"_s));
  ApiClient::setInstance(cloud.client.get());
}

TEST_F(ReportSheet, AnEditMakesANewRequestId) {
  LookScope look(false, 1.0);
  Snippet s;
  ASSERT_TRUE(loadPage(s));
  QmlHarness& h = s.harness;
  ASSERT_TRUE(openSheet(h));
  type(h, u"The receivables do not add up"_s);
  for (int i = 0; i < 2; ++i) cloud.standin.queueFault(u"createSupportTicket"_s, {standin_http::Fault::Html502, 0});
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] { return cloud.sent().size() == 1 && sendOn(h); }));
  // Unchanged but for blanks at the ends: the same report.
  type(h, u"The receivables do not add up  "_s);
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] { return cloud.sent().size() == 2 && sendOn(h); }));
  type(h, u"The receivables do not add up at all"_s);
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] { return item(h, u"report-sent"_s) != nullptr; }));
  const QList<Json> sent = cloud.sent();
  ASSERT_EQ(sent.size(), 3);
  EXPECT_EQ(sent[0].value("requestId", ""), sent[1].value("requestId", ""));
  EXPECT_NE(sent[1].value("requestId", ""), sent[2].value("requestId", ""));
}

TEST_F(ReportSheet, RefusalsShowTheServersSentenceOtherFailuresTheFriendlyOne) {
  LookScope look(false, 1.0);
  Snippet s;
  ASSERT_TRUE(loadPage(s));
  QmlHarness& h = s.harness;
  // Five tickets this hour already.
  for (int i = 0; i < 5; ++i)
    cloud.cloud.tickets << cloud_standin::SupportTicketCloud::Ticket{
        u"VLM-%1"_s.arg(900 + i), u"owner@example.com"_s, u"problem"_s, u"An earlier report"_s, {}, {},
        QDateTime::currentDateTimeUtc().addSecs(-60)};
  ASSERT_TRUE(openSheet(h));
  type(h, u"The stock value looks wrong"_s);
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] { return !text(h, u"report-error"_s).isEmpty(); }));
  EXPECT_EQ(text(h, u"report-error"_s),
            u"You have sent five reports in the last hour. Please try again later, or write to us by email."_s);
  EXPECT_EQ(text(h, u"report-text"_s), u"The stock value looks wrong"_s);
  EXPECT_TRUE(sendOn(h));
  expectShot(h.savePng(u"report_sheet_error_light_390x844"_s));

  cloud.cloud.tickets.clear();
  cloud.standin.queueFault(u"createSupportTicket"_s, {standin_http::Fault::Html502, 0});
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] {
    return !text(h, u"report-error"_s).isEmpty() && !text(h, u"report-error"_s).startsWith(u"You have sent"_s);
  }));
  const QString friendly = text(h, u"report-error"_s);
  EXPECT_TRUE(friendly.startsWith(u"Couldn’t send your report."_s)) << friendly.toStdString();

  // "invalid_ticket" from a sender that refuses: the server's sentence as it wrote it.
  close(h);
  struct RefusingServices final : ReportProblemServices {
    QCoro::Task<ReportReceipt> sender(ReportRequest) override {
      throw ApiException(400, u"invalid_ticket"_s, u"Describe it in at least 10 characters."_s);
      co_return ReportReceipt{};
    }
  };
  const auto refusing = std::make_shared<RefusingServices>();
  auto refused = [&]() -> QCoro::Task<void> { co_await showReportProblemSheet(&host, refusing); };
  auto running = refused();
  ASSERT_TRUE(waitUntil(h, [&] { return item(h, u"report-send"_s) != nullptr; }));
  h.settle(300);
  tapItem(inSight(h, item(h, u"report-send"_s)));
  ASSERT_TRUE(waitUntil(h, [&] { return !text(h, u"report-error"_s).isEmpty(); }));
  EXPECT_EQ(text(h, u"report-error"_s), u"Describe it in at least 10 characters."_s);
  QMetaObject::invokeMethod(sheet(h), "close");
  h.settle(100);
}

TEST_F(ReportSheet, ASendThatEndsAfterTheSheetClosed) {
  LookScope look(false, 1.0);
  Snippet s;
  ASSERT_TRUE(loadPage(s));
  QmlHarness& h = s.harness;
  // A client that gives up before the slow answer comes: the send fails after the sheet went.
  ApiClient::Options options;
  options.baseUrl = cloud.standin.baseUrl();
  options.timeout = std::chrono::milliseconds(300);
  ApiClient quick(std::make_shared<QtHttpTransport>(),
                  std::make_shared<StaticAuthTokens>(TokenResult::ok(u"tok"_s)), options);
  for (const bool succeeds : {true, false}) {
    ReportDraft::reset();
    ApiClient::setInstance(succeeds ? cloud.client.get() : &quick);
    ASSERT_TRUE(openSheet(h));
    type(h, u"The ledger balance is off"_s);
    cloud.standin.queueFault(u"createSupportTicket"_s, {standin_http::Fault::Slow, 700});
    const qsizetype tickets = cloud.cloud.tickets.size();
    tapItem(inSight(h, item(h, u"report-send"_s)));
    h.settle(50);
    close(h);
    // Closing saved the draft while the send was under way.
    EXPECT_EQ(ReportDraft::current().text, u"The ledger balance is off"_s);
    ASSERT_TRUE(waitUntil(h, [&] { return cloud.cloud.tickets.size() == tickets + 1; }, 3000));
    // The answer comes on the real clock: a send that succeeds clears the draft once it lands; one that
    // gave up has 300 ms of wall time to be seen doing anything else.
    waitUntil(h, [&] { return succeeds && ReportDraft::current().text.isEmpty(); }, succeeds ? 3000 : 300);
    EXPECT_EQ(ReportDraft::current().text, succeeds ? QString() : u"The ledger balance is off"_s) << succeeds;
    EXPECT_EQ(ReportDraft::current().requestId.has_value(), !succeeds) << succeeds;
  }
  ApiClient::setInstance(cloud.client.get());
}

TEST_F(ReportSheet, Screenshots) {
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        LookScope look(dark, scale);
        PreferencesStore::instance().setValue(u"selected_company_guid"_s, u"guid-1"_s);
        AppState::setSelectedCompany(AppCompany{u"guid-1"_s, u"Sharma Traders and Distributors Private Limited"_s});
        ReportDraft::reset();
        // A ticket a look: the hourly limit is not what these pictures show.
        cloud.cloud.tickets.clear();
        Snippet s;
        ASSERT_TRUE(loadPage(s, size));
        QmlHarness& h = s.harness;
        ASSERT_TRUE(openSheet(h));
        expectShot(h.savePng(lookName(u"report_sheet_form_empty"_s, dark, size, scale)));
        type(h, u"The sales figure on the home page for March does not match the sales register in Tally."_s);
        expectShot(h.savePng(lookName(u"report_sheet_form"_s, dark, size, scale)));
        cloud.standin.queueFault(u"createSupportTicket"_s, {standin_http::Fault::Html502, 0});
        tapItem(inSight(h, item(h, u"report-send"_s)));
        ASSERT_TRUE(waitUntil(h, [&] { return !text(h, u"report-error"_s).isEmpty(); }));
        h.settle(100);
        expectShot(h.savePng(lookName(u"report_sheet_error"_s, dark, size, scale)));
        tapItem(inSight(h, item(h, u"report-send"_s)));
        ASSERT_TRUE(waitUntil(h, [&] { return item(h, u"report-sent"_s) != nullptr; }));
        h.settle(100);
        expectShot(h.savePng(lookName(u"report_sheet_sent"_s, dark, size, scale)));
        close(h);
        PreferencesStore::instance().remove(u"selected_company_guid"_s);
      }
}

}  // namespace report_problem_sheet_test
