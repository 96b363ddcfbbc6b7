// The ledger and customer answer pages drawn offscreen over scripted reads: in the light and dark themes,
// at text scale 1.0 and 1.3, phone and desktop sized, with no QML warning and every text legible; the
// "Try again" of a failed read, and the rows and buttons that open or page.
#include "final/customer_questions/customer_buying_payments_screen.h"
#include "final/customer_questions/latest_ledger_day_screen.h"
#include "final/customer_questions/ledger_closing_question_screen.h"
#include "final/customer_questions/party_balance_question_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report_theme/onb_theme.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ledger_question_pages_test {

using testing_support::run;

// The page properties and the scripted replies use this one id, so the company a reply names is
// the company the page was opened for.
const char* const kCo = "c0a1b2c3-0000-4000-8000-00000000c0de";
const QString kBase = QStringLiteral("qrc:/Velmora/Final/CustomerQuestions/");

QQuickItem* findIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

// Clicks the middle of the item, mapped to scene coordinates. The point has to lie within the
// window and the layout has to be settled first, which is why some tests enlarge the window before
// they click. The ASSERT returns from this helper only, not from the test that called it.
void click(QmlHarness& h, QQuickItem* item) {
  ASSERT_TRUE(item);
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Collects what the pages try to open. Its services write here through a plain pointer, so an
// Opened has to outlive the pages that use them; as a member of the fixture it outlives the
// harnesses local to a test.
struct Opened {
  std::vector<QString> pushed;
  std::vector<QString> vouchers;
  // Records the pages and vouchers opened; the other outside calls do nothing.
  class Services : public CustomerQuestionServices {
   public:
    explicit Services(Opened* to) : to_(to) {}
    // Answers as if no day had been picked, so the as-on day is not changed through this call.
    QCoro::Task<std::optional<QString>> pickAsOn(DialogHost*, QString, QString, CallRoutePtr) override {
      co_return std::nullopt;
    }
    QCoro::Task<void> information(DialogHost*, QString, Json, QString, QString) override { co_return; }
    // Finishes at once with an empty result, so a page waiting for the opened one to close carries
    // on straight away.
    QCoro::Task<QVariant> push(QString id, QVariantMap) override {
      to_->pushed.push_back(id);
      co_return QVariant();
    }
    QCoro::Task<void> note(DialogHost*, QString, QString) override { co_return; }
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest r, VoucherDrilldownOptions) override {
      // Only the voucher's guid is kept, which is enough to tell which row was clicked.
      to_->vouchers.push_back(r.voucherGuid);
      co_return;
    }

   private:
    Opened* to_;
  };
  // Each call makes a new object, but all of them write to the same two lists.
  CustomerQuestionServicesPtr services() { return std::make_shared<Services>(this); }
};

// Wraps a plain function as the route a page reads through. With failNext pointing at 1, the first
// read throws and lowers it to 0, and the second reaches the answer. The counter belongs to the
// caller and must live as long as the route; without one, no read fails.
CallRoutePtr answering(std::function<Json(const QString&, const Json&)> answer, int* failNext = nullptr) {
  return makeCallRoute([answer, failNext](QString name, Json params) -> QCoro::Task<Json> {
    if (failNext && *failNext > 0) {
      --*failNext;
      throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
    }
    co_return answer(name, params);
  });
}

// Two receipts of 150000 make the day total of 300000. Each put 148500 in the bank, so the bank
// total is 297000 and bank_differs is true. The as-on is echoed from the request, but the date and
// the distance of 1 day are fixed, so the reply is consistent only for 20250331.
Json dayReply(const Json& p) {
  const Json bank{{"ledger_name", "HDFC BANK"}, {"amount", "148500"}, {"direction", "Dr"}, {"is_money", true}};
  const Json tds{{"ledger_name", "TDS Receivable"}, {"amount", "1500"}, {"direction", "Dr"}, {"is_money", false}};
  // The entries differ in guid, split and the shared flag. The first lists only its bank line,
  // while the second adds the 1500 of tax, so its split comes to the full 150000.
  const auto entry = [&](const char* guid, Json split, bool shared) {
    return Json{{"company_guid", kCo}, {"ledger_guid", "led-1"}, {"date", "20250330"}, {"voucher_guid", guid},
                {"voucher_number", "RC/24-25/0042"}, {"voucher_type", "RECEIPT"}, {"party_amount", "150000.00"},
                {"split", split}, {"remark", "Against bills of February"}, {"shared_with_other_parties", shared},
                {"entry_money_amount", "148500"}, {"entry_money_ledgers", {"HDFC BANK"}},
                {"other_party_names", {"Anand Stores", "Bala Agencies", "Chetan & Sons", "Deepak Traders"}}};
  };
  return Json{{"page_id", "ledger.latest_day"}, {"question_id", "customer.last_receipt"}, {"company_guid", kCo},
              {"ledger_guid", "led-1"}, {"as_on", p["as_on"]}, {"state", "available"},
              {"tags", {{"entity", 1}, {"variable", 1}, {"answer", 1}, {"date_basis", 1}}}, {"date", "20250330"},
              {"days_before_as_on", 1}, {"entry_count", 2}, {"day_total", "300000.00"}, {"bank_differs", true},
              {"day_bank_total", "297000.00"},
              {"entries", Json::array({entry("v-1", Json::array({bank}), false), entry("v-2", Json::array({bank, tds}), true)})}};
}

// The amount is signed, here negative for a debit, while display_amount is the same figure without
// its sign and direction carries the side. Both snapshot and full_ledger are marked available
// because the test clicks a button for each.
Json closingReply(const Json& p) {
  return Json{{"question_id", "ledger.closing_as_on"}, {"selections", p}, {"state", "available"}, {"amount", "-1234567.89"},
              {"display_amount", "1234567.89"}, {"direction", "Dr"},
              {"identity", {{"company_guid", kCo}, {"ledger_guid", "led-1"}, {"ledger_name", "RAVI TRADERS"}, {"kind", "customer"}}},
              {"basis_line", "The opening balance and every counting voucher line to this date."},
              {"balance_label", "Closing balance"}, {"snapshot", {{"available", true}, {"kind", "customer"}}},
              {"full_ledger", {{"available", true}, {"kind", "customer"}}}, {"detail_from", "20240401"},
              {"information", {{"amount", "To the paisa."}}}};
}

// Makes 14 rows, more than the 10 the page shows at first, so there is something left for its
// "more" button. The amounts fall by 1000 a row, from 900000.50 to 887000.50, and the first row
// has a long name to strain the layout.
Json balancesReply(const Json& p) {
  Json rows = Json::array();
  for (int i = 0; i < 14; ++i)
    rows.push_back({{"company_guid", kCo}, {"ledger_guid", "p-" + std::to_string(i)},
                    {"ledger_name", i == 0 ? "SHREE GANESH DISTRIBUTORS PRIVATE LIMITED" : "Party " + std::to_string(i)},
                    {"display_amount", std::to_string(900000 - i * 1000) + ".50"}, {"amount", "1"}, {"direction", "Cr"}});
  // The leader is the first row again, so leader_amount, tie_count and count have to follow the
  // rows built above.
  return Json{{"selections", p}, {"state", "available"}, {"rows", rows}, {"leaders", Json::array({rows[0]})}, {"count", 14},
              {"tie_count", 1}, {"leader_amount", "900000.50"}, {"basis_line", "Ledgers under Sundry Creditors with a credit closing."},
              {"saved_verification", {{"state", "calculated"}}}};
}

// Serves 13 bills in pages of 10. Offset 0 gives bills 0 to 9 with next_offset 10, and offset 10
// gives the last three with has_more false.
Json activityReply(const Json& p) {
  // A request that names no day is answered for 20250331; otherwise its own day is echoed
  // throughout the reply.
  const std::string day = p.contains("as_on_date") ? p["as_on_date"].get<std::string>() : "20250331";
  const qint64 offset = p["offset"].get<qint64>();
  Json rows = Json::array();
  // Keys and voucher numbers come from the position in the whole list, so the second page carries
  // on with B10 and repeats nothing from the first.
  for (qint64 i = offset; i < offset + 10 && i < 13; ++i)
    rows.push_back({{"company_guid", kCo}, {"ledger_guid", "c-1"}, {"invoice_key", "B" + std::to_string(i)},
                    {"voucher_number", "SB/24-25/0" + std::to_string(400 + i)}, {"invoice_date_ymd", "20250105"},
                    {"remaining_principal", "125000.75"}});
  // The closing and the bills share one selection, so both parts of the reply speak of the same
  // customer and dates.
  const Json sel{{"company_guid", kCo}, {"ledger_guid", "c-1"}, {"from_date", "20240401"}, {"to_date", day}};
  Json paging{{"offset", offset}, {"limit", 10}, {"has_more", offset + 10 < 13}};
  // The key is present only while more bills remain; the last page leaves it out.
  if (offset + 10 < 13) paging["next_offset"] = offset + 10;
  // The closing of 1625009.75 is the 13 bills of 125000.75 added up, so changing the number of
  // bills or their amount means changing it too.
  return Json{{"question_id", "customer.buying_payment_activity"}, {"company_guid", kCo}, {"ledger_guid", "c-1"}, {"as_on_date", day},
              {"tags", {{"entity", 1}, {"variable", 1}, {"answer", 1}, {"date_basis", 1}}}, {"state", "available"},
              {"last_sale", {{"company_guid", kCo}, {"customer_ledger_guid", "c-1"}, {"as_on", day}, {"state", "available"},
                             {"bill", {{"ymd", "20250302"}, {"voucher_number", "SB/24-25/0412"}, {"voucher_guid", "v9"}}}}},
              {"last_receipt", {{"company_guid", kCo}, {"ledger_guid", "c-1"}, {"as_on", day}, {"state", "available"}, {"date", "20250210"}}},
              {"closing", {{"state", "available"}, {"display_amount", "1625009.75"}, {"direction", "Dr"}, {"selections", sel}}},
              {"latest_book_date", "20250330"},
              {"bills", {{"state", "available"}, {"mode", "bill"}, {"selections", sel}, {"rows", rows}, {"paging", paging}}}};
}

struct Look {
  bool dark;
  double scale;
  QSize size;
  // Gives each look its own picture name, so none overwrites another: latest_day at phone size,
  // scale 1.0 and light becomes latest_day_390x844_10_light.
  QString name(const char* page) const {
    return QStringLiteral("%1_%2x%3_%4_%5").arg(QLatin1String(page)).arg(size.width()).arg(size.height())
        .arg(scale == 1.0 ? 10 : 13).arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
  }
};

// Two themes, two scales and two sizes make eight looks. Each combination occurs once, so a test
// that picks out one of them does its clicking a single time.
std::vector<Look> looks() {
  std::vector<Look> out;
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) out.push_back({dark, scale, size});
  return out;
}

// Theme and text scale are held by shared instances that outlast a test, so the fixture sets them
// for each look and puts them back at the end.
class Pages : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has cut the test short, so the next test does not inherit a dark
  // theme or enlarged text.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The tests call this before they create the harness, so the page is loaded with the look
  // already in place.
  void apply(const Look& l) {
    AppBrightness::instance().set(l.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(l.scale));
  }
  // Loads a page, waits for `ready`, saves its picture and checks its warnings and contrast.
  template <typename State>
  void draw(QmlHarness& h, const char* file, QVariantMap props, const Look& l, const char* ready, const char* shot) {
    // The callback gives the page's state the recording services, so whatever the page opens ends
    // up in `opened`. State has to be the type that belongs to the file being loaded.
    QObject* root = h.load(QUrl(kBase + QLatin1String(file)), props, l.size,
                           [this](QObject* s) { qobject_cast<State*>(s)->setServices(opened.services()); });
    ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
    // The item may exist while still hidden, so the wait asks for it to be visible as well as
    // present.
    ASSERT_TRUE(h.settleUntil([&] {
      QQuickItem* r = findIn(h.window()->contentItem(), QString::fromLatin1(ready));
      return r && r->isVisible();
    })) << file << " " << l.name(shot).toStdString();
    // Positions must come to rest before the picture is taken and the contrast measured, or both
    // could catch the page halfway.
    h.settleLayout();
    h.savePng(l.name(shot));
    const text_contrast::Report report = text_contrast::measure(h.window());
    EXPECT_TRUE(report.faults.empty()) << l.name(shot).toStdString() << ": " << report.describe().join('\n').toStdString();
    // Asked last, so warnings raised while the page loaded, filled and was drawn are all included.
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  }
  // The page takes the theme's page colour: no page keeps the light one in the dark.
  static void expectThemePage(QmlHarness& h, const Look& l) {
    // The expected colour is looked up for the look's own theme, so a page with a fixed light
    // background fails in the dark looks.
    const QColor page = QColor::fromRgba(OnbTheme::of(l.dark).page);
    EXPECT_EQ(h.root()->property("color").value<QColor>(), page) << l.name("page").toStdString();
  }
  // Each test gets a fresh fixture and so starts with empty lists, but within a test they keep
  // growing from look to look.
  Opened opened;
};

// Draws the page in each look first, then loads it once more over a route whose first read fails,
// to follow the retry and the opening of a voucher.
TEST_F(Pages, LatestDay) {
  for (const Look& l : looks()) {
    apply(l);
    QmlHarness h;
    draw<LatestLedgerDayScreenState>(
        h, "LatestLedgerDayScreen.qml",
        {{"kind", "receipt"}, {"wording", "When did this customer last pay us?"}, {"companyGuid", kCo},
         {"companyName", "Sahyadri Trading"}, {"ledgerName", "RAVI TRADERS"}, {"ledgerGuid", "led-1"}, {"asOnYmd", "20250331"},
         {"call", QVariant::fromValue(answering([](const QString&, const Json& p) { return dayReply(p); }))}},
        l, "latestDayCard", "latest_day");
  }
  // A failed read's "Try again" reads again; a voucher row opens its voucher.
  int fail = 1;
  // Declared after the counter, so it is torn down first and the route inside it never points at a
  // counter that is gone. The theme and scale are still those of the last look, dark at 1.3.
  QmlHarness h;
  QObject* root = h.load(QUrl(kBase + "LatestLedgerDayScreen.qml"),
                         {{"kind", "receipt"}, {"companyGuid", kCo}, {"ledgerGuid", "led-1"}, {"asOnYmd", "20250331"},
                          {"call", QVariant::fromValue(answering([](const QString&, const Json& p) { return dayReply(p); }, &fail))}},
                         QSize(390, 844), [this](QObject* s) { qobject_cast<LatestLedgerDayScreenState*>(s)->setServices(opened.services()); });
  ASSERT_TRUE(root);
  QQuickItem* retry = nullptr;
  // The condition also stores the button it finds, which is the one clicked next.
  ASSERT_TRUE(h.settleUntil([&] { return (retry = findIn(h.window()->contentItem(), "latestDayRetry")) && retry->isVisible(); }));
  click(h, retry);
  // The counter is now 0, so the second read gets the scripted reply and the card can appear.
  ASSERT_TRUE(h.settleUntil([&] { return findIn(h.window()->contentItem(), "latestDayCard")->isVisible(); }));
  h.settleLayout();
  // Rows are numbered from 0, so row 1 is the second entry, v-2.
  click(h, findIn(h.window()->contentItem(), "latest-day-voucher-1"));
  ASSERT_TRUE(h.settleUntil([&] { return !opened.vouchers.empty(); }));
  EXPECT_EQ(opened.vouchers[0], "v-2");
}

TEST_F(Pages, LedgerClosing) {
  for (const Look& l : looks()) {
    apply(l);
    QmlHarness h;
    draw<LedgerClosingQuestionScreenState>(
        h, "LedgerClosingQuestionScreen.qml",
        {{"companyGuid", kCo}, {"companyName", "Sahyadri Trading"}, {"ledgerGuid", "led-1"}, {"label", "RAVI TRADERS"},
         {"toYmd", "20250331"}, {"listingId", "ledger.closing_as_on"}, {"title", "Closing balance"},
         {"call", QVariant::fromValue(answering([](const QString&, const Json& p) { return closingReply(p); }))}},
        l, "ledgerClosingCard", "ledger_closing");
    // The clicks run in the light phone look at scale 1.0 only. The list of opened pages is not
    // cleared between looks, so the exact counts below would fail if they were repeated.
    if (l.dark || l.scale != 1.0 || l.size.width() != 390) continue;
    click(h, findIn(h.window()->contentItem(), "ledgerClosingSnapshot"));
    ASSERT_TRUE(h.settleUntil([&] { return opened.pushed.size() == 1; }));
    EXPECT_EQ(opened.pushed[0], "customerSnapshot");
    click(h, findIn(h.window()->contentItem(), "ledgerClosingFullLedger"));
    // The snapshot opened before is still in the list, so the full ledger is the second page and
    // sits at index 1.
    ASSERT_TRUE(h.settleUntil([&] { return opened.pushed.size() == 2; }));
    EXPECT_EQ(opened.pushed[1], "universalLedgerDrilldown");
  }
}

TEST_F(Pages, PartyBalances) {
  for (const Look& l : looks()) {
    apply(l);
    QmlHarness h;
    draw<PartyBalanceQuestionScreenState>(
        h, "PartyBalanceQuestionScreen.qml",
        {{"companyGuid", kCo}, {"companyName", "Sahyadri Trading"}, {"asOnYmd", "20250331"}, {"questionId", "party.biggest_balance"},
         {"side", "payable"}, {"call", QVariant::fromValue(answering([](const QString&, const Json& p) { return balancesReply(p); }))}},
        l, "partyBalanceCard", "party_balances");
    expectThemePage(h, l);
    // Here the desktop look is the one that goes on to the clicks.
    if (l.dark || l.scale != 1.0 || l.size.width() != 1280) continue;
    // The window is made tall enough for the longer list, since a mouse click has to land inside
    // it. The root item is given the same size, and the layout must settle before positions are
    // read.
    h.window()->resize(1280, 2400);
    qobject_cast<QQuickItem*>(h.root())->setSize(QSizeF(1280, 2400));
    h.settleLayout();
    auto* state = qobject_cast<PartyBalanceQuestionScreenState*>(h.root()->property("screenState").value<QObject*>());
    ASSERT_TRUE(state);
    // The first 10 of the 14 scripted rows are shown; the button then brings in the other four.
    EXPECT_EQ(state->shownRows().size(), 10u);
    click(h, findIn(h.window()->contentItem(), "partyBalanceMore"));
    ASSERT_TRUE(h.settleUntil([&] { return state->shownRows().size() == 14u; }));
    // This click comes after the list has grown, and still has to open the evidence page from the
    // first row.
    click(h, findIn(h.window()->contentItem(), "party-balance-row-0"));
    ASSERT_TRUE(h.settleUntil([&] { return opened.pushed.size() == 1; }));
    EXPECT_EQ(opened.pushed[0], "partyBalanceEvidence");
  }
}

// The story has to add up: four purchases of 30000 make the month's credit, the total movement
// and, from an opening of 0, the closing of 120000. The reply also says it is reconciled, so a
// change to the lines must be carried through all of these.
TEST_F(Pages, BalanceEvidence) {
  const Json row{{"company_guid", kCo}, {"ledger_guid", "p-0"}, {"ledger_name", "SHREE GANESH DISTRIBUTORS"}};
  const auto answer = [](const QString&, const Json& p) {
    Json lines = Json::array();
    for (int i = 0; i < 4; ++i)
      lines.push_back({{"key", "v" + std::to_string(i)}, {"label", "Purchase PB/24-25/00" + std::to_string(i + 17)},
                       {"voucher_guid", "v" + std::to_string(i)}, {"voucher_date", "2025010" + std::to_string(i + 1)},
                       {"amount", 30000.0}, {"source_entry_id", std::to_string(i)}});
    // The month holds the same four lines that the ledger view lists directly, so both views tell
    // one story.
    const Json month{{"key", "m1"}, {"kind", "month"}, {"month", "202501"}, {"children", lines}, {"voucher_count", 4},
                     {"credit", 120000.0}, {"debit", 0}, {"has_credit", true}};
    const Json views{{"voucher", {{"state", "available"}, {"rows", Json::array({month})}}},
                     {"ledger", {{"state", "available"}, {"rows", lines}}},
                     {"basis", "By the other ledger of each voucher."},
                     {"total_movement", 120000.0}};
    // The ledger in parent_row is taken from the request, so it names whichever row the page asked
    // about.
    return Json{{"selections", p}, {"state", "available"}, {"detail_from", "20240401"},
                {"parent_row", {{"company_guid", kCo}, {"ledger_guid", p["ledger_guid"]}}},
                {"ledger", {{"reconciled", true}, {"story_views", views}, {"opening_raw", 0.0}, {"closing_raw", 120000.0}}}};
  };
  for (const Look& l : looks()) {
    apply(l);
    QmlHarness h;
    // The row is handed over as JSON text, the way the page's rowJson property takes it, and its
    // ledger p-0 is the one the story is about.
    draw<PartyBalanceEvidenceScreenState>(
        h, "PartyBalanceEvidenceScreen.qml",
        {{"companyGuid", kCo}, {"companyName", "Sahyadri Trading"}, {"asOnYmd", "20250331"}, {"questionId", "party.biggest_balance"},
         {"side", "payable"}, {"rowJson", QString::fromStdString(row.dump())}, {"call", QVariant::fromValue(answering(answer))}},
        l, "balanceEvidenceStory", "balance_evidence");
    expectThemePage(h, l);
  }
}

TEST_F(Pages, BuyingPayments) {
  for (const Look& l : looks()) {
    apply(l);
    QmlHarness h;
    draw<CustomerBuyingPaymentsScreenState>(
        h, "CustomerBuyingPaymentsScreen.qml",
        {{"companyGuid", kCo}, {"companyName", "Sahyadri Trading"}, {"ledgerGuid", "c-1"}, {"customer", "RAVI TRADERS"},
         {"call", QVariant::fromValue(answering([](const QString&, const Json& p) { return activityReply(p); }))}},
        l, "buyingPaymentsBills", "buying_payments");
    // One look is enough for the clicks, and the count of one opened page further down relies on
    // it.
    if (l.dark || l.scale != 1.0 || l.size.width() != 390) continue;
    // At its usual phone height the window could leave the lower buttons outside it, where a click
    // would not reach them.
    h.window()->resize(390, 2400);
    qobject_cast<QQuickItem*>(h.root())->setSize(QSizeF(390, 2400));
    h.settleLayout();
    auto* state = qobject_cast<CustomerBuyingPaymentsScreenState*>(h.root()->property("screenState").value<QObject*>());
    click(h, findIn(h.window()->contentItem(), "buyingPaymentsMore"));
    // The second read starts at offset 10 and adds three bills to the ten already there, so 13
    // shows that the page appends them and does not replace the first ones.
    ASSERT_TRUE(h.settleUntil([&] { return state->billRows().size() == 13u; }));
    click(h, findIn(h.window()->contentItem(), "buyingPaymentsReceipt"));
    // Asking for more bills opened no page, so the receipt's page is the first and only one in the
    // list.
    ASSERT_TRUE(h.settleUntil([&] { return opened.pushed.size() == 1; }));
    EXPECT_EQ(opened.pushed[0], "latestLedgerDay");
  }
}

}  // namespace ledger_question_pages_test
