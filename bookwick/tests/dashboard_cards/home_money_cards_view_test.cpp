// The home "your money" cards drawn offscreen: the top sellers card and the outstanding tiles and ageing over
// scripted reads in each of their states (loading, failed with "Retry", empty, filled), where their taps
// lead, and the whole section over a scripted cloud (the keyed cards, the side switch, the navigator's
// pages with their arguments); with pictures at phone and desktop sizes, both themes, text scales 1.0 and 1.3.
#include "app_state/app_date_range.h"
#include "core/errors.h"
#include "core/latch.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/report/onb_preload.h"
#include "kits/base/navigator.h"
#include "kits/base/text_keep.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "services/api/api_cache.h"
#include "services/api/api_client.h"
#include "services/api/auth_tokens.h"
#include "services/api/http_transport.h"
#include "services/sync/company_type_resolver.h"
#include "tests/support/cloud_client_stores.h"
#include "tests/support/look_grid.h"
#include "tests/support/qml_harness.h"
#include "tests/support/sent_tap.h"
#include "tests/support/shown_item.h"
#include "tests/support/test_support.h"
#include "utils/secure_storage.h"
#include "kits/dashboard_cards/metric_card.h"
#include "widgets/home/home_money_cards_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace home_money_cards_view_test {

using namespace Qt::StringLiterals;

// The guid goes into the scripted rows, the saved side and the stores' requests. The section names
// its cards after it too (home-os-C1, home-top-C1-0-trading), so a change here means changing
// those names in the tests.
const char* kCompany = "C1";

// Pumps the event loop until the condition holds or five seconds have passed, then asks once more
// and returns that answer. A stuck read therefore gives false and not a hang. The condition runs
// many times, so it must be cheap and repeatable.
bool waitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// ---- scripted answers -------------------------------------------------------------------------------------

Json rankedRows(const std::vector<std::pair<std::string, double>>& rows, double total) {
  // Shares are taken of the given total, not of the rows' own sum: the four items add up to
  // 1,750,000 of 2,450,000, so their shares end near 71%, as with a ranking that leaves out the
  // long tail. The total must not be zero.
  Json out = Json::array();
  for (const auto& [label, amount] : rows) out.push_back({{"label", label}, {"amount", amount}, {"share_pct", amount / total * 100}});
  return out;
}

// The flags are read when an answer is made, not when the repository is built, so a test can turn
// a failure off between two reads. The route made by repo() holds a pointer to this script, so no
// read may still be running when the script goes out of scope.
struct SalesScript {
  // noBills zeroes the bill count alone; net sales and the ranked rows stay filled. The card's
  // empty state is thus shown to follow the bills. itemLines = false leaves out the whole items
  // tab, which makes the card rank clients.
  bool itemLines = true, fail = false, noBills = false;
  std::shared_ptr<Latch> gate;  // set: replies wait for it
  int calls = 0;
  // The selection echoes the company and dates of the request, so one script serves whatever
  // period a test picks. The argument is const, so every key read here must be present in the
  // request.
  Json reply(const Json& sel) const {
    Json summary = {{"net_sales", 2450000}, {"gross_sales", 2450000}, {"gst", 0}, {"invoice_value", 2450000}, {"bills", noBills ? 0 : 212}};
    const Json customers = rankedRows({{"SHREE GANESH TRADERS, PUNE", 640000}, {"Kaveri Agencies", 410000}, {"MAHALAXMI STORES", 255000},
                                       {"Om Sai Distributors", 120000}},
                                      2450000);
    Json tabs = Json::array({{{"id", "parties"}, {"sections", Json::array({{{"id", "customer"}, {"rows", customers}}})}}});
    if (itemLines) {
      Json items = rankedRows({{"BASMATI RICE 25 KG BAG (PREMIUM, AGED)", 820000}, {"Sunflower Oil 15 L Tin", 530000}, {"Toor Dal 30 kg", 310000},
                               {"Sugar 50 kg", 90000}},
                              2450000);
      tabs.push_back({{"id", "items_ledgers"}, {"sections", Json::array({{{"id", "item"}, {"rows", items}}})}});
    }
    return {{"page_id", "sales.dashboard"},
            {"selection", {{"company_guid", sel["companyGuid"]}, {"from_date", sel["fromDate"]}, {"to_date", sel["toDate"]},
                           {"previous_from_date", sel["compareFromDate"]}, {"previous_to_date", sel["compareToDate"]}}},
            {"summary", summary},
            {"contribution", {{"tabs", tabs}}}};
  }
  // The count goes up before the gate and before the failure, so a waiting or failed read counts
  // as well. The arguments are taken by value because the coroutine can be suspended at the gate
  // long after the caller's copy is gone.
  QCoro::Task<Json> answer(Json args) {
    ++calls;
    if (gate) co_await waitFor(gate);
    // Checked after the gate: what decides is the flag's value when the gate opens, not when the
    // read began.
    if (fail) throw FormatError(u"Sales answer is missing net sales"_s);
    co_return reply(args);
  }
  std::shared_ptr<OnbSalesRepository> repo() {
    // The same route serves as both of the remote database's routes, so a read is counted
    // whichever one it takes.
    const CallRoutePtr rpc = makeCallRoute([this](QString, Json args) -> QCoro::Task<Json> { co_return co_await answer(args); });
    return std::make_shared<OnbSalesRepository>(std::make_shared<OnbRemoteDb>(QString::fromLatin1(kCompany), rpc, rpc));
  }
};

// Builds the three parallel parts of an ageing total from one object of band to amount: the
// labels, the amounts and a count of 1 for each band. An empty object gives no labels and empty
// maps, which is the "nothing outstanding" answer.
Json totalsOf(const Json& bands) {
  Json labels = Json::array(), counts = Json::object();
  for (auto it = bands.begin(); it != bands.end(); ++it) {
    labels.push_back(it.key());
    counts[it.key()] = 1;
  }
  return {{"bands", labels}, {"band_amounts", bands}, {"band_counts", counts}};
}

// Answers both sides of the outstanding card. Receivables take two calls, the dashboard and the
// ageing, while payables come whole in one. receivableReads counts the dashboard call alone, so
// one receivable read adds 1 to it even though two calls are made.
struct OsScript {
  bool receivableFails = false, empty = false;
  std::shared_ptr<Latch> gate;
  int receivableReads = 0, payableReads = 0;
  // The bands add up to the totals given below: 182,000 + 96,500 + 41,250 + 12,000 + 38,400 =
  // 370,150 here, and 154,000 + 62,000 + 9,800 = 225,800 for payables. Change a band and its total
  // together.
  Json recBands = {{"Not due", 182000.0}, {"0-30", 96500.0}, {"31-60", 41250.0}, {"61-90", 12000.0}, {"91+", 38400.0}};
  Json payBands = {{"0-30", 154000.0}, {"31-60", 62000.0}, {"91+", 9800.0}};
  QCoro::Task<Json> answer(QString name, Json args) {
    if (gate) co_await waitFor(gate);
    if (name == u"getFinalReceivablesDashboard") {
      // Counted before the failure is thrown, so a test that retries has to take its baseline
      // after the first failed read.
      ++receivableReads;
      if (receivableFails) throw FormatError(u"Receivables answer is missing its totals"_s);
      // Two rows, which the collect tile words as "2 customers"; the first, larger one is the
      // party named as the biggest. The rows need not add up to the total owed.
      Json parties = empty ? Json::array()
                           : Json::array({{{"company_guid", kCompany}, {"ledger_guid", "L1"}, {"customer", "Shree Ganesh Traders, Pune"}, {"amount", 148000},
                                           {"oldest_bill_date", "20260112"}},
                                          {{"company_guid", kCompany}, {"ledger_guid", "L2"}, {"customer", "Kaveri Agencies"}, {"amount", 97000}}});
      // The scope repeats the company and date that were asked for. This call spells them
      // companyGuid and asOnDate, whereas the ageing and payables calls use company_guid with
      // to_date or as_on.
      co_return Json{{"answer", {{"report_id", "R1"}, {"state", "available"},
                                 {"scope", {{"company_guid", args["companyGuid"]}, {"as_on", args["asOnDate"]}}},
                                 {"export_rows", parties},
                                 {"company_totals", {{"total_owed", empty ? 0.0 : 370150.0}, {"customer_credit_total", 0}, {"customers_in_credit", 0}}}}}};
    }
    // Fails together with the dashboard call, so the receivable side fails whichever of its two
    // calls is answered first.
    if (name == u"getFinalReceivablesAgeing") {
      if (receivableFails) throw FormatError(u"Receivables answer is missing its totals"_s);
      co_return Json{{"page_id", "receivables.ageing"}, {"company_guid", args["company_guid"]}, {"to_date", args["to_date"]},
                     {"method", args["method"]}, {"clock", args["clock"]},
                     {"answer", {{"totals", totalsOf(empty ? Json::object() : recBands)}}}};
    }
    // Any name other than the two receivable calls lands here and counts as a payable read, so a
    // new kind of call sent to this script would disturb the payable counts the tests compare.
    ++payableReads;
    const Json owed = empty ? Json::array()
                            : Json::array({{{"company_guid", kCompany}, {"ledger_guid", "S1"}, {"supplier", "Deccan Oil Mills"}, {"amount", 120000},
                                            {"oldest_bill_date", "20260203"}}});
    co_return Json{{"question_id", "payables.position"}, {"state", "available"},
                   {"scope", {{"company_guid", args["company_guid"]}, {"as_on", args["as_on"]}, {"method", args["method"]}, {"clock", args["clock"]}}},
                   {"owed_rows", owed},
                   {"position", {{"totals", {{"total_owed", empty ? 0.0 : 225800.0}, {"supplier_overpaid_total", 0}, {"suppliers_overpaid", 0}}}}},
                   {"ageing", {{"state", "available"}, {"totals", totalsOf(empty ? Json::object() : payBands)}}}};
  }
  // The route keeps a pointer to this script and no copy. Tests with a gate open it and wait for
  // the read to end before the script leaves scope.
  CallRoutePtr rpc() {
    return makeCallRoute([this](QString name, Json a) -> QCoro::Task<Json> { co_return co_await answer(std::move(name), a); });
  }
};

// The cloud as the section's own readers reach it: every call of the shared client answered by name.
class ScriptedCloud : public HttpTransport {
 public:
  // Not owned. Section points these at its own scripts before the client is created, and both must
  // be set before the first call arrives.
  SalesScript* sales = nullptr;
  OsScript* outstanding = nullptr;
  // Calls taken up and not yet answered. Section waits for zero before it looks at the cards and
  // before it takes the client down.
  int inFlight = 0;
  QCoro::Task<HttpReply> post(HttpRequest request) override {
    // The last part of the path is the call's name: a path ending in /getCompanyType is answered
    // as getCompanyType.
    const QString name = request.url.path().section(u'/', -1);
    const Json args = Json::parse(request.body.toStdString());
    ++inFlight;
    Json body;
    // A scripted failure is caught here and turned into a reply, so the decrement below is reached
    // for failed calls too. If it escaped, inFlight would stay above zero and each later wait
    // would run into its time limit.
    try {
      Json data;
      // The one company type given. The section's top sellers card ends up with "trading" in its
      // name because of it.
      if (name == u"getCompanyType") data = Json{{"companyType", "type_1"}};
      else if (name == u"getFinalSalesDashboard") data = co_await sales->answer(args);
      else data = co_await outstanding->answer(name, args);
      body = Json{{"ok", true}, {"data", data}};
    } catch (const std::exception&) {
      body = Json{{"ok", true}, {"data", Json::object()}};  // an answer the readers refuse
    }
    // This drops before the client has seen the reply, so a count of zero does not yet mean the
    // cards are drawn. Section::settled() checks the skeletons as well for that reason.
    --inFlight;
    co_return HttpReply{200, "application/json; charset=utf-8", QByteArray::fromStdString(body.dump())};
  }
  // The co_return after the throw is never reached, but it makes the function a coroutine: the
  // error is then kept in the task and raised where it is awaited, not at the call itself.
  QCoro::Task<std::unique_ptr<HttpStreamReply>> postStreaming(HttpRequest) override {
    throw TransportError(TransportError::Kind::Other, u"no streams here"_s);
    co_return std::unique_ptr<HttpStreamReply>();
  }
};

// ---- views ----------------------------------------------------------------------------------------------

class Views : public ::testing::Test {
 protected:
  // Puts process-wide state in a known place: no kept reads, a period from 1 April to 10 May 2026,
  // and the receivable side saved for the company. One test leaves "payable" saved, and the next
  // would otherwise start on that side.
  Views() {
    OnbPreload::reset();
    AppDateRange::set(QDate(2026, 4, 1), QDate(2026, 5, 10));
    testing_support::run(SecureStorage::saveHomeOutstandingSide(QString::fromLatin1(kCompany), u"receivable"_s));
  }
  // Brightness and text scale belong to singletons that outlive the fixture, so the picture tests'
  // last look must be undone here. Gates a test has already opened are fired again, so a latch has
  // to accept a second fire.
  ~Views() override {
    // Nothing stays in flight past the test.
    for (auto& g : gates) g->fire();
    // Lets the coroutines released above resume while the states and repositories they use still
    // exist.
    QCoreApplication::processEvents();
    OnbPreload::reset();
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }

  // The fixture keeps its own reference to each gate, so the destructor can open it even when a
  // failed ASSERT ends the test before its own fire().
  std::shared_ptr<Latch> gate() {
    gates.push_back(std::make_shared<Latch>());
    return gates.back();
  }
  // Builds a started card state over a script. Unless the script is gated, it returns after the
  // read has ended, loaded or failed. Before a second state for the same company and period,
  // callers reset OnbPreload, so that it reads its own script and not the kept answer.
  HomeTopSellersCardState* topSellers(SalesScript& script, std::optional<CompanyType> type = CompanyType::trading) {
    repos.push_back(script.repo());
    auto* s = new HomeTopSellersCardState;
    // Owned by the fixture from here on; the returned pointer is only borrowed. Everything is set
    // before start(), which begins the read.
    states.emplace_back(s);
    s->setSales(repos.back().get());
    s->setCompanyGuid(QString::fromLatin1(kCompany));
    s->setCompanyName(u"Sahyadri Trading"_s);
    s->setCompanyType(type);
    s->start();
    // Idle is ruled out as well as Loading, so a state that has not yet begun is not taken for one
    // that has finished.
    if (!script.gate) EXPECT_TRUE(waitUntil([&] { return (s->status() != ScreenState::Status::Loading && s->status() != ScreenState::Status::Idle); }));
    return s;
  }
  // As topSellers(), but this state takes a bare route and has two sides that are read
  // independently.
  HomeOutstandingCardState* outstanding(OsScript& script) {
    auto* s = new HomeOutstandingCardState;
    states.emplace_back(s);
    s->setRpc(script.rpc());
    s->setCompanyGuid(QString::fromLatin1(kCompany));
    s->setCompanyName(u"Sahyadri Trading"_s);
    s->start();
    // A side counts as done when its read failed too; the failing script passes this wait with no
    // receivables at all.
    if (!script.gate)
      EXPECT_TRUE(waitUntil([&] { return s->sideDone(OnbOsSide::receivable) && s->sideDone(OnbOsSide::payable); }));
    return s;
  }

  // Groups of cards (each a text of one or more views, stacked 12 apart) in a scrolling flow, side by side
  // where the window is wide; their states come as s0, s1, ...
  QObject* load(const QStringList& groups, const QList<QObject*>& given, QSize size) {
    QString body, props;
    QVariantMap initial;
    // Each state becomes a root property of the generated document, null by default, and is handed
    // over at creation under the same name. The card texts in groups can therefore refer to s0, s1
    // and so on.
    for (int i = 0; i < given.size(); ++i) {
      props += u" property var s%1: null\n"_s.arg(i);
      initial[u"s%1"_s.arg(i)] = QVariant::fromValue(given[i]);
    }
    for (const QString& g : groups) body += u"   Column { width: column.groupWidth; spacing: 12\n    %1\n   }\n"_s.arg(g);
    // A fresh file name for each load: the QML engine caches components by URL, so writing new
    // text under a used name could bring back the earlier page.
    QFile f(dir.filePath(u"Cards%1.qml"_s.arg(++count)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    // A group is at most 350 wide. In a 390 window 390 - 40 = 350, so groups stack; two stand side
    // by side from 40 + 350 + 12 + 350 = 752 on. The object name "page" is what shoot() looks for.
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.DashboardCards\nimport Velmora.Home\n"
             "Rectangle { id: host; color: AppColors.background\n" + props +
             " Flickable { objectName: 'page'; anchors.fill: parent; contentHeight: column.height + 32\n"
             "  Flow { id: column; objectName: 'column'; x: 20; y: 16; width: host.width - 40; spacing: 12\n"
             "   readonly property real groupWidth: Math.min(350, width)\n" + body + "  }\n }\n}\n")
                .toUtf8());
    // Closing flushes the text to disk; the harness reads the file by its URL right after.
    f.close();
    QObject* root = harness.load(QUrl::fromLocalFile(f.fileName()), initial, size);
    harness.settleLayout();
    return root;
  }
  QList<QQuickItem*> visible(const QString& name) const { return allShownNamed(harness.window()->contentItem(), name); }
  // Null when no shown item has the name, which is how the tests check that something is absent.
  // Check for null before passing the result to textsUnder(), which follows the pointer at once.
  QQuickItem* one(const QString& name) const { return visible(name).value(0); }
  // The texts shown under an item, in order.
  static QStringList textsUnder(QQuickItem* under) {
    QStringList out;
    QList<QQuickItem*> stack{under};
    while (!stack.isEmpty()) {
      // Children go to the front of the list, so the walk is depth first and the texts come out in
      // the order of the item tree. A hidden item takes everything below it out of the result.
      QQuickItem* i = stack.takeFirst();
      if (!i->isVisible()) continue;
      const QVariant t = i->property("text");
      // Only Text items count, so another control that happens to have a text property adds
      // nothing. Zero-width spaces, which mark allowed line breaks, are dropped so that the tests
      // can compare plain words.
      if (t.isValid() && !t.toString().isEmpty() && i->inherits("QQuickText")) out << t.toString().remove(QChar(0x200B));
      stack = i->childItems() + stack;
    }
    return out;
  }
  void tap(QQuickItem* item) {
    // ASSERT leaves this helper only. The test is marked as failed but goes on to its next line.
    ASSERT_NE(item, nullptr);
    sendTapAt(item);
    harness.settle(20);
  }
  // The window as a picture, and when the page runs past it, the page's end as a second one.
  void shoot(const QString& name) {
    EXPECT_FALSE(harness.savePng(name).isEmpty());
    QObject* page = harness.find(u"page"_s);
    // How far the content runs past the window: 1000 of content in an 844 window gives 156, which
    // is also the scroll position that shows the end. Zero or less means that one picture holds it
    // all.
    const double over = page->property("contentHeight").toDouble() - harness.window()->height();
    if (over <= 0) return;
    page->setProperty("contentY", over);
    harness.settleLayout();
    EXPECT_FALSE(harness.savePng(name + u"_end"_s).isEmpty());
    // Scrolled back, since later checks and taps work with positions in the window.
    page->setProperty("contentY", 0);
    harness.settleLayout();
  }
  // In scene coordinates, so items with different parents can be compared and scrolling is taken
  // into account.
  static QRectF rectOf(QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }
  // Every shown text fits inside the window's width and its own card.
  void expectNothingCut(const QString& shot) {
    QList<QQuickItem*> stack{harness.window()->contentItem()};
    const double right = harness.window()->width() + 0.5;
    while (!stack.isEmpty()) {
      QQuickItem* i = stack.takeFirst();
      // An item without width is skipped along with everything below it.
      if (!i->isVisible() || i->width() <= 0) continue;
      if (i->inherits("QQuickText") && !i->property("text").toString().isEmpty()) {
        const QRectF r = rectOf(i);
        EXPECT_LE(r.right(), right) << shot.toStdString() << ": " << i->property("text").toString().toStdString();
        const double painted = i->property("contentWidth").toDouble();
        // contentWidth is what the text really takes up. It exceeds the item's width when a text
        // neither wraps nor elides, even if the item itself lies inside the window. One pixel is
        // left for rounding.
        EXPECT_LE(painted, i->width() + 1.0) << shot.toStdString() << ": " << i->property("text").toString().toStdString();
      }
      stack << i->childItems();
    }
  }
  // Named siblings that are shown do not overlap.
  void expectApart(const QStringList& names) {
    for (int a = 0; a < names.size(); ++a)
      for (int b = a + 1; b < names.size(); ++b) {
        QQuickItem *x = one(names[a]), *y = one(names[b]);
        // A name that is not shown is passed over, so this proves nothing about presence; the
        // tests check that separately.
        if (!x || !y) continue;
        const QRectF i = rectOf(x).intersected(rectOf(y));
        // Cards may touch: an overlap under half a pixel either way is put down to rounding.
        EXPECT_TRUE(i.isEmpty() || i.height() < 0.5 || i.width() < 0.5) << names[a].toStdString() << " over " << names[b].toStdString();
      }
  }

  // 06:00 UTC falls on 10 May in every zone from UTC-6 to UTC+14, so "as on 10-May-2026" and
  // 20260510 hold wherever the test runs.
  FakeClock clock{QDateTime(QDate(2026, 5, 10), QTime(6, 0), Qt::UTC)};
  ScopedClock scoped{clock};
  // Members are destroyed from the last to the first: the harness with its views, then the states,
  // then these repositories, which the states hold by raw pointer. Keep this order when adding
  // members.
  std::vector<std::shared_ptr<OnbSalesRepository>> repos;
  std::vector<std::shared_ptr<Latch>> gates;
  // Outlive the views drawn over them.
  std::vector<std::unique_ptr<QObject>> states;
  QTemporaryDir dir;
  int count = 0;
  QmlHarness harness;
};

// Records each emission of a signal as a list of its arguments, oldest first. The values are
// copied out of the signal's references, so they can be read long after the emission. The receiver
// is the object itself, so the connection ends with it, while the returned list lives on.
template <typename Obj, typename... Args>
std::shared_ptr<std::vector<QVariantList>> spyOn(Obj* o, void (Obj::*sig)(Args...)) {
  auto spy = std::make_shared<std::vector<QVariantList>>();
  QObject::connect(o, sig, o, [spy](Args... a) { spy->push_back(QVariantList{QVariant::fromValue(std::decay_t<Args>(a))...}); });
  return spy;
}

// The happy path of the card, followed by its two ways out: the deck and the period pill.
TEST_F(Views, TopSellersShowTheirRowsBasisAndOpenTheDeck) {
  SalesScript items;
  auto* s = topSellers(items);
  ASSERT_NE(load({u"HomeTopSellersCard { width: parent.width; state: s0 }"_s}, {s}, QSize(390, 844)), nullptr);
  EXPECT_EQ(textsUnder(one(u"home-top-sellers-title"_s)).value(0), u"Top selling items"_s);
  for (int i = 0; i < 3; ++i) EXPECT_NE(one(u"home-top-seller-%1"_s.arg(i)), nullptr) << i;
  EXPECT_EQ(one(u"home-top-seller-3"_s), nullptr) << "three rows at most";
  const QStringList first = textsUnder(one(u"home-top-seller-0"_s));
  // The share is 820,000 / 2,450,000 = 33.47%, shown as 33.5%, and 820,000 / 100,000 gives 8.20
  // lakh. The capitals of the name are softened while "25 KG BAG" stays. The rank comes last
  // because that is its place in the item tree.
  EXPECT_EQ(first, (QStringList{u"Basmati Rice 25 KG BAG (Premium, Aged)"_s, u"33.5% of sales"_s, u"₹8.20 L"_s, u"1"_s}));
  EXPECT_TRUE(one(u"home-top-sellers-basis"_s)->property("text").toString().startsWith(u"Top 3 of 4 items · 01-Apr-2026 to "_s));
  EXPECT_EQ(one(u"home-top-sellers-skeleton"_s), nullptr);
  EXPECT_EQ(one(u"home-top-sellers-message"_s), nullptr);

  auto opened = spyOn(s, &HomeTopSellersCardState::openRequested);
  tap(one(u"home-top-seller-1"_s));
  tap(one(u"home-money-top-sellers"_s));
  // Exactly two: if a tap on a row also reached the card beneath it, there would be three.
  ASSERT_EQ(opened->size(), 2u) << "a row and the card both open the deck";
  EXPECT_EQ((*opened)[0][0].toString(), u"onbSalesDeck"_s);
  const QVariantMap args = (*opened)[0][1].toMap();
  EXPECT_EQ(args[u"content"_s].toString(), u"rankingsOnly"_s);
  EXPECT_EQ(args[u"title"_s].toString(), u"Top selling items"_s);
  EXPECT_EQ(args[u"fromDate"_s].toString(), u"20260401"_s);

  // The pill opens the period selector on the current period; a new range reads again under its label.
  std::optional<FinalDatePickerInputs> asked;
  // Stands in for the date dialog: it notes what it was asked and answers at once with April. It
  // writes into the test's own variable by reference, so it must not be opened after the test body
  // has ended.
  struct AprilOpener final : FinalDatePickerOpener {
    explicit AprilOpener(std::optional<FinalDatePickerInputs>& asked) : asked(asked) {}
    QCoro::Task<std::optional<FinalDateSelection>> open(DialogHost* host, FinalDatePickerInputs in) override {
      EXPECT_NE(host, nullptr) << "the card hands its dialog host";
      asked = in;
      co_return FinalDateSelection{u"20260401"_s, u"20260430"_s, u"April 2026"_s, u"custom"_s, QString(), false};
    }
    std::optional<FinalDatePickerInputs>& asked;
  };
  s->setPeriodOpener(std::make_shared<AprilOpener>(asked));
  // Taken just before the tap, so the later check shows that the new range cost exactly one read.
  const int calls = items.calls;
  tap(one(u"home-top-sellers-period-button"_s));
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(asked->initial.fromYmd, u"20260401"_s);
  EXPECT_EQ(asked->initial.label, u"This FY"_s);
  EXPECT_EQ(asked->initial.key, u"custom"_s);
  EXPECT_FALSE(asked->initial.includesFuture);
  ASSERT_TRUE(waitUntil([&] { return s->status() == ScreenState::Status::Loaded; }));
  harness.settleLayout();
  EXPECT_EQ(items.calls, calls + 1);
  EXPECT_EQ(s->periodLabel(), u"April 2026"_s);
  EXPECT_TRUE(textsUnder(one(u"home-top-sellers-period"_s)).contains(u"April 2026"_s));
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

TEST_F(Views, TopSellersLoadingFailureRetryAndEmpty) {
  SalesScript waiting, failing, none, clients;
  waiting.gate = gate();
  failing.fail = true;
  none.noBills = true;
  clients.itemLines = false;
  auto* w = topSellers(waiting);
  // The first read is still held at its gate. Without this reset the second state could share it
  // and never meet the failing script.
  OnbPreload::reset();
  auto* f = topSellers(failing);
  ASSERT_NE(load({u"HomeTopSellersCard { width: parent.width; state: s0 }"_s}, {w}, QSize(390, 844)), nullptr);
  EXPECT_NE(one(u"home-top-sellers-skeleton"_s), nullptr);
  // Until the answer is in, the card cannot know whether it will rank items or clients, so its
  // title names neither.
  EXPECT_EQ(textsUnder(one(u"home-top-sellers-title"_s)).value(0), u"What earns the most"_s);
  waiting.gate->fire();
  ASSERT_TRUE(waitUntil([&] { return w->status() == ScreenState::Status::Loaded; }));

  ASSERT_NE(load({u"HomeTopSellersCard { width: parent.width; state: s0 }"_s}, {f}, QSize(390, 844)), nullptr);
  EXPECT_EQ(textsUnder(one(u"home-top-sellers-message"_s)).value(0), u"Couldn't read your sales."_s);
  failing.fail = false;
  // The failed read is already counted, and the script now succeeds. One more call means that the
  // retry went back to the source; a kept failure would have left the count unchanged.
  const int calls = failing.calls;
  tap(one(u"home-usp-retry"_s));
  ASSERT_TRUE(waitUntil([&] { return f->status() == ScreenState::Status::Loaded; }));
  EXPECT_EQ(failing.calls, calls + 1) << "retry forgets the kept read";
  harness.settleLayout();
  EXPECT_NE(one(u"home-top-seller-0"_s), nullptr);

  OnbPreload::reset();
  // This script still carries ranked rows and net sales, so the message comes from the zero bill
  // count.
  auto* n = topSellers(none);
  ASSERT_NE(load({u"HomeTopSellersCard { width: parent.width; state: s0 }"_s}, {n}, QSize(390, 844)), nullptr);
  // The period's label "This FY" is put in small letters to fit inside the sentence.
  EXPECT_EQ(textsUnder(one(u"home-top-sellers-message"_s)).value(0), u"No sales in this fy."_s);
  EXPECT_EQ(one(u"home-usp-retry"_s), nullptr) << "no retry for an empty period";
  EXPECT_TRUE(one(u"home-top-sellers-basis"_s)->property("text").toString().startsWith(u"01-Apr-2026 to "_s));

  OnbPreload::reset();
  auto* c = topSellers(clients);
  ASSERT_NE(load({u"HomeTopSellersCard { width: parent.width; state: s0 }"_s}, {c}, QSize(390, 844)), nullptr);
  EXPECT_EQ(textsUnder(one(u"home-top-sellers-title"_s)).value(0), u"Top clients"_s);
  EXPECT_TRUE(one(u"home-top-sellers-basis"_s)->property("text").toString().endsWith(u"so this ranks clients instead."_s));
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

TEST_F(Views, OutstandingTilesAgeingSidesAndWhereTheyLead) {
  OsScript script;
  auto* s = outstanding(script);
  ASSERT_NE(load({u"HomeOutstandingTiles { width: parent.width; state: s0 }"_s, u"HomeOutstandingAgeing { width: parent.width; state: s0 }"_s},
                 {s}, QSize(390, 844)),
            nullptr);
  // Both tiles have the fixed height that MetricCard gives for the text scale, whatever their
  // contents.
  for (const char* tile : {"home-money-collect", "home-money-pay"}) {
    QQuickItem* t = one(QString::fromLatin1(tile));
    ASSERT_NE(t, nullptr) << tile;
    EXPECT_DOUBLE_EQ(t->height(), MetricCard::heightOf(1.0)) << tile;
  }
  const QStringList collect = textsUnder(one(u"home-money-collect"_s));
  EXPECT_TRUE(collect.contains(u"Money to collect"_s));
  // The list is searched for an exact string, so the expected words go through the same joining
  // helper as the card's caption.
  EXPECT_TRUE(collect.contains(text_keep::together(u"2 customers · as on 10-May-2026"_s))) << collect.join(u'|').toStdString();
  EXPECT_EQ(textsUnder(one(u"home-money-ageing-title"_s)).value(0), u"Ageing · money to collect"_s);
  for (const char* band : {"Not due", "0-30", "31-60", "61-90", "91+"})
    EXPECT_NE(one(u"home-money-band-"_s + QString::fromLatin1(band)), nullptr) << band;
  EXPECT_EQ(visible(u"home-age-bar-segment"_s).size(), 5);
  EXPECT_TRUE(textsUnder(one(u"home-money-biggest"_s)).value(0).startsWith(u"Biggest · Shree Ganesh"_s));

  auto opened = spyOn(s, &HomeOutstandingCardState::openRequested);
  tap(one(u"home-money-pay"_s));
  tap(one(u"home-money-band-91+"_s));
  tap(one(u"home-money-biggest"_s));
  // These three were tapped with receivables showing. There a band row opens the whole deck,
  // unlike a payable band, which opens that band's suppliers further down.
  ASSERT_EQ(opened->size(), 3u);
  EXPECT_EQ((*opened)[0][0].toString(), u"onbPayablesDeck"_s);
  EXPECT_EQ((*opened)[0][1].toMap()[u"reference"_s].toString(), u"20260510"_s);
  EXPECT_EQ((*opened)[1][0].toString(), u"onbReceivablesDeck"_s) << "a band row opens the full report";
  EXPECT_EQ((*opened)[2][0].toString(), u"customerAnalysis"_s);
  EXPECT_EQ((*opened)[2][1].toMap()[u"ledgerGuid"_s].toString(), u"L1"_s);
  EXPECT_EQ((*opened)[2][1].toMap()[u"fromDate"_s].toString(), u"20260401"_s);

  // The switch shows the other side's ageing and reads nothing.
  const int reads = script.payableReads;
  tap(one(u"home-side-payable"_s));
  harness.settleLayout();
  EXPECT_EQ(s->sideText(), u"payable"_s);
  EXPECT_EQ(script.payableReads, reads);
  EXPECT_EQ(textsUnder(one(u"home-money-ageing-title"_s)).value(0), u"Ageing · money to pay"_s);
  EXPECT_NE(one(u"home-money-band-31-60"_s), nullptr);
  // The payable script has no "Not due" band, and a band missing from the answer gets no row.
  EXPECT_EQ(one(u"home-money-band-Not due"_s), nullptr);
  // The choice is written to storage for the company, so a later visit can start on the same side.
  EXPECT_EQ(testing_support::run(SecureStorage::getHomeOutstandingSide(QString::fromLatin1(kCompany))), std::optional<QString>(u"payable"_s));
  tap(one(u"home-money-biggest"_s));
  ASSERT_EQ(opened->size(), 4u);
  EXPECT_EQ((*opened)[3][0].toString(), u"supplierSnapshot"_s);
  // A payable band lists that band's suppliers on the card's date and age basis.
  tap(one(u"home-money-band-31-60"_s));
  ASSERT_EQ(opened->size(), 5u);
  EXPECT_EQ((*opened)[4][0].toString(), u"payablesBandSuppliers"_s);
  const QVariantMap band = (*opened)[4][1].toMap();
  EXPECT_EQ(band[u"band"_s].toString(), u"31-60"_s);
  EXPECT_EQ(band[u"words"_s].toString(), u"31–60 days"_s);
  EXPECT_EQ(band[u"asOn"_s].toString(), u"20260510"_s);
  EXPECT_EQ(band[u"method"_s].toString(), u"fifo_adjusted"_s);
  EXPECT_FALSE(band[u"clock"_s].toString().isEmpty());
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

TEST_F(Views, OutstandingLoadingFailureAndNothingKeepTheirHeights) {
  OsScript waiting, failing, empty;
  waiting.gate = gate();
  failing.receivableFails = true;
  empty.empty = true;
  auto* w = outstanding(waiting);
  ASSERT_NE(load({u"HomeOutstandingTiles { width: parent.width; state: s0 }"_s, u"HomeOutstandingAgeing { width: parent.width; state: s0 }"_s},
                 {w}, QSize(390, 844)),
            nullptr);
  EXPECT_EQ(visible(u"home-money-tile-skeleton"_s).size(), 2);
  EXPECT_DOUBLE_EQ(one(u"home-money-collect"_s)->height(), MetricCard::heightOf(1.0)) << "a loading tile keeps the tile's height";
  // The skeleton and the message share the height of 132, so the cards below do not jump when a
  // read ends without figures.
  EXPECT_DOUBLE_EQ(one(u"home-money-ageing-skeleton"_s)->height(), 132);
  waiting.gate->fire();
  ASSERT_TRUE(waitUntil([&] { return w->sideDone(OnbOsSide::receivable) && w->sideDone(OnbOsSide::payable); }));

  OnbPreload::reset();
  auto* f = outstanding(failing);
  ASSERT_NE(load({u"HomeOutstandingTiles { width: parent.width; state: s0 }"_s, u"HomeOutstandingAgeing { width: parent.width; state: s0 }"_s},
                 {f}, QSize(390, 844)),
            nullptr);
  EXPECT_TRUE(textsUnder(one(u"home-money-collect"_s)).contains(u"—"_s));
  EXPECT_TRUE(textsUnder(one(u"home-money-collect"_s)).contains(u"could not be loaded"_s));
  // 225,800 / 100,000 = 2.258, shown as 2.26 lakh. The failure of the receivable side leaves the
  // payable tile with its figures.
  EXPECT_TRUE(textsUnder(one(u"home-money-pay"_s)).contains(u"2.26"_s)) << textsUnder(one(u"home-money-pay"_s)).join(u'|').toStdString();
  EXPECT_DOUBLE_EQ(one(u"home-money-collect"_s)->height(), MetricCard::heightOf(1.0));
  QQuickItem* message = one(u"home-money-ageing-message"_s);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(textsUnder(message).value(0), u"Couldn't read what is outstanding."_s);
  EXPECT_DOUBLE_EQ(message->height(), 132);
  failing.receivableFails = false;
  // Baselines for both sides: the retry should add one receivable read and no payable read.
  const int rec = failing.receivableReads, pay = failing.payableReads;
  tap(one(u"home-usp-retry"_s));
  ASSERT_TRUE(waitUntil([&] { return f->status() == ScreenState::Status::Loaded; }));
  EXPECT_EQ(failing.receivableReads, rec + 1);
  EXPECT_EQ(failing.payableReads, pay) << "the side that worked is not read again";
  harness.settleLayout();
  EXPECT_FALSE(textsUnder(one(u"home-money-collect"_s)).contains(u"—"_s));

  OnbPreload::reset();
  auto* e = outstanding(empty);
  ASSERT_NE(load({u"HomeOutstandingTiles { width: parent.width; state: s0 }"_s, u"HomeOutstandingAgeing { width: parent.width; state: s0 }"_s},
                 {e}, QSize(390, 844)),
            nullptr);
  EXPECT_EQ(textsUnder(one(u"home-money-ageing-message"_s)).value(0), u"Nothing outstanding from customers on these books."_s);
  EXPECT_EQ(one(u"home-usp-retry"_s), nullptr);
  EXPECT_TRUE(textsUnder(one(u"home-money-pay"_s)).contains(u"Nothing outstanding to suppliers on these books."_s));
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

// ---- the section over the shared client -------------------------------------------------------------------

class Section : public Views {
 protected:
  // Views has already run its constructor. This one puts the shared client over the scripted
  // cloud, so the section's own readers are tested through the client and not through routes
  // handed to them.
  Section() {
    harness.stepAnimations();
    stores.clock.setNow(QDateTime(QDate(2026, 5, 10), QTime(6, 0), Qt::UTC));
    // Views saved the side before the stores of this fixture existed, so it is saved again now
    // that they are in place.
    testing_support::run(SecureStorage::saveHomeOutstandingSide(QString::fromLatin1(kCompany), u"receivable"_s));
    cache = std::make_unique<ApiCache>(stores.home.path() + u"/api_cache.db"_s);
    stores.session.email = u"owner@example.com"_s;
    stores.session.accountId = u"ws-1"_s;
    stores.session.device = u"gen-00112233445566778899aabbccddeeff"_s;
    cloud->sales = &sales;
    cloud->outstanding = &os;
    // The options carry the cache as a raw pointer. The cache is declared before the client, so it
    // is destroyed after it.
    ApiClient::Options options;
    options.baseUrl = u"https://cloud.test"_s;
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(cloud, std::make_shared<StaticAuthTokens>(TokenResult::ok(u"tok-1"_s)), options);
    ApiClient::setInstance(client.get());
    // Forgets a type resolved earlier in the process, so the section has to ask the scripted
    // cloud.
    CompanyTypeResolver::invalidate(QString::fromLatin1(kCompany));
    ScreenRegistry::registerPlaceholder(u"homeMoneyTestBase"_s, u"Home"_s);
    // The taps need only page ids the navigator knows, so placeholders stand for the real pages. A
    // test here that opens another page must register its id as well.
    for (const char* id : {"onbSalesDeck", "onbReceivablesDeck", "onbPayablesDeck", "customerAnalysis", "supplierSnapshot"})
      ScreenRegistry::registerPlaceholder(QString::fromLatin1(id), QString::fromLatin1(id));
  }
  // Members of this class go before those of Views, so the harness and its section outlive the
  // client and both scripts. Every call must therefore have ended, and the shared instance be
  // cleared, before this destructor returns.
  ~Section() override {
    for (auto& g : gates) g->fire();
    waitUntil([&] { return cloud->inFlight == 0; });
    ApiClient::setInstance(nullptr);
  }
  QObject* loadSection(QSize size, const QString& guid = QString::fromLatin1(kCompany)) {
    QFile f(dir.filePath(u"Section%1.qml"_s.arg(++count)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    // A window under 600 wide gets a section of up to 390, a wider one up to 480, each also
    // limited by the window.
    const int width = size.width() < 600 ? 390 : 480;
    // The navigator's host lies beneath an opaque rectangle: pages can be opened and inspected,
    // yet the section stays on top to be tapped and drawn. The guid is pasted between single
    // quotes, so it must not contain one.
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.DashboardCards\nimport Velmora.Home\n"
             "Rectangle { id: host; color: AppColors.background\n"
             " NavigatorHost { anchors.fill: parent }\n"
             " Rectangle { anchors.fill: parent; color: AppColors.background }\n"
             " Flickable { objectName: 'page'; anchors.fill: parent; contentHeight: money.height + 32\n"
             "  HomeYourMoneySection { id: money; objectName: 'money'; y: 16; width: Math.min(host.width, " + QString::number(width) +
             "); companyGuid: '" + guid + "'; companyName: 'Sahyadri Trading' }\n }\n}\n")
                .toUtf8());
    f.close();
    QObject* root = harness.load(QUrl::fromLocalFile(f.fileName()), {}, size);
    // Leaves one base page on the stack whatever an earlier load did, so that going back from an
    // opened page has a known end.
    Navigator::instance().replaceAll(u"homeMoneyTestBase"_s);
    settled();
    return root;
  }
  // Until every read of the section has come back and been drawn.
  void settled() {
    // No calls in flight is not enough, as a reply may still be on its way to its card or a next
    // call not yet begun. The skeletons must be gone too.
    EXPECT_TRUE(waitUntil([&] {
      QCoreApplication::processEvents();
      return cloud->inFlight == 0 && !one(u"home-money-tile-skeleton"_s) && !one(u"home-top-sellers-skeleton"_s) &&
             !one(u"home-money-ageing-skeleton"_s);
    }));
    harness.settleLayout();
  }
  QQuickItem* section() const { return qobject_cast<QQuickItem*>(harness.find(u"money"_s)); }

  CloudClientStores stores;
  std::unique_ptr<ApiCache> cache;
  SalesScript sales;
  OsScript os;
  std::shared_ptr<ScriptedCloud> cloud = std::make_shared<ScriptedCloud>();
  std::unique_ptr<ApiClient> client;
};

TEST_F(Section, HoldsTheRealCardsInOrderAndTheirTapsOpenPages) {
  ASSERT_NE(loadSection(QSize(390, 844)), nullptr);
  // A QPointer turns null when the item is destroyed, which lets the steps below tell a kept card
  // from one that was rebuilt.
  QPointer<QQuickItem> outstandingCard = one(u"home-os-C1"_s);
  ASSERT_TRUE(outstandingCard);
  // The name is made of the company, the refresh count and the type. This card appears once the
  // type is known, perhaps after the first wait has passed, hence the second settled() below.
  ASSERT_TRUE(waitUntil([&] { return one(u"home-top-C1-0-trading"_s) != nullptr; })) << "the type resolved";
  harness.settleLayout();
  settled();
  const QRectF tiles = rectOf(one(u"home-os-tiles"_s)), ageing = rectOf(one(u"home-money-ageing"_s));
  const QRectF sellers = rectOf(one(u"home-money-top-sellers"_s));
  EXPECT_DOUBLE_EQ(tiles.left(), 20);
  EXPECT_DOUBLE_EQ(tiles.width(), 390 - 40);
  EXPECT_NEAR(ageing.top() - tiles.bottom(), 12, 0.01);
  EXPECT_NEAR(sellers.top() - ageing.bottom(), 12, 0.01);
  const QRectF collect = rectOf(one(u"home-money-collect"_s)), pay = rectOf(one(u"home-money-pay"_s));
  EXPECT_DOUBLE_EQ(collect.top(), pay.top());
  EXPECT_NEAR(pay.left() - collect.right(), 12, 0.01);
  EXPECT_DOUBLE_EQ(collect.height(), MetricCard::heightOf(1.0));
  EXPECT_NE(one(u"home-top-seller-2"_s), nullptr);
  EXPECT_NE(one(u"home-money-band-91+"_s), nullptr);

  // Taps go to the navigator with their arguments; the way back returns to the home page.
  struct Case {
    const char* control;
    const char* id;
    const char* argument;
    const char* value;
  };
  for (const Case& c : {Case{"home-money-collect", "onbReceivablesDeck", "side", "receivable"},
                        Case{"home-money-pay", "onbPayablesDeck", "caption", "Sahyadri Trading"},
                        Case{"home-money-biggest", "customerAnalysis", "partyName", "Shree Ganesh Traders, Pune"},
                        Case{"home-top-seller-0", "onbSalesDeck", "content", "rankingsOnly"}}) {
    // The page's properties are read while it is on top; back() then has to land on the base page
    // before the next control is tapped.
    tap(one(QString::fromLatin1(c.control)));
    harness.settleLayout();
    EXPECT_EQ(Navigator::instance().currentId(), QString::fromLatin1(c.id)) << c.control;
    EXPECT_EQ(Navigator::instance().currentProperties()[QString::fromLatin1(c.argument)].toString(), QString::fromUtf8(c.value)) << c.control;
    EXPECT_EQ(Navigator::instance().currentProperties()[u"companyGuid"_s].toString(), QString::fromLatin1(kCompany)) << c.control;
    Navigator::instance().back();
    harness.settleLayout();
    EXPECT_EQ(Navigator::instance().currentId(), u"homeMoneyTestBase"_s);
  }

  // A refresh: the top sellers start afresh, the outstanding card keeps the side the user chose and reloads.
  tap(one(u"home-side-payable"_s));
  QPointer<QQuickItem> top = one(u"home-top-C1-0-trading"_s);
  const int payReads = os.payableReads, salesReads = sales.calls;
  section()->setProperty("refreshCount", 1);
  harness.settleLayout();
  // Items given to deleteLater() are not destroyed by processEvents(). Without this call the old
  // card would linger and its QPointer would not yet be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settled();
  ASSERT_TRUE(waitUntil([&] { return one(u"home-top-C1-1-trading"_s) != nullptr; }));
  settled();
  EXPECT_TRUE(top.isNull()) << "the top sellers start afresh";
  EXPECT_EQ(one(u"home-os-C1"_s), outstandingCard.data()) << "the outstanding card keeps its state";
  EXPECT_EQ(textsUnder(one(u"home-money-ageing-title"_s)).value(0), u"Ageing · money to pay"_s);
  EXPECT_EQ(os.payableReads, payReads + 2) << "the strip forgot the kept reads and the card read again (both clocks)";
  EXPECT_EQ(sales.calls, salesReads + 1);

  // Another company is another outstanding card.
  section()->setProperty("companyGuid", u"C2"_s);
  harness.settleLayout();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(outstandingCard.isNull());
  EXPECT_NE(one(u"home-os-C2"_s), nullptr);
  settled();
  // With no company the section folds up completely, so it leaves no gap on the home page.
  section()->setProperty("companyGuid", QString());
  harness.settleLayout();
  EXPECT_DOUBLE_EQ(section()->height(), 0);
  EXPECT_FALSE(section()->isVisible());
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

TEST_F(Section, Pictures) {
  for (const auto& [size, scale, dark] : lookGrid()) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    // The kept reads would otherwise serve the next look, and its cards would be drawn without
    // asking the script.
    OnbPreload::reset();
    // A 390 by 844 look at scale 1.0 in the dark theme gives "390x844_1.0_dark". Any scale other
    // than 1.0 is written as 1.3, so a further scale in the grid needs its own text here.
    const QString suffix = u"%1x%2_%3_%4"_s.arg(size.width()).arg(size.height())
                               .arg(scale == 1.0 ? u"1.0"_s : u"1.3"_s, dark ? u"dark"_s : u"light"_s);
    {
      QmlHarness& h = harness;
      ASSERT_NE(loadSection(size), nullptr);
      // The count in the name is 0 for every look, because each load builds a new section that has
      // not been refreshed.
      ASSERT_TRUE(waitUntil([&] { return one(u"home-top-C1-0-trading"_s) != nullptr; }));
      settled();
      EXPECT_DOUBLE_EQ(one(u"home-money-collect"_s)->height(), MetricCard::heightOf(scale));
      EXPECT_DOUBLE_EQ(one(u"home-money-pay"_s)->height(), MetricCard::heightOf(scale));
      expectNothingCut(u"section "_s + suffix);
      expectApart({u"home-os-tiles"_s, u"home-money-ageing"_s, u"home-money-top-sellers"_s});
      EXPECT_FALSE(h.savePng(u"home_your_money_collect_"_s + suffix).isEmpty());
      auto* page = h.find(u"page"_s);
      tap(one(u"home-side-payable"_s));
      harness.settleLayout();
      expectNothingCut(u"section pay "_s + suffix);
      EXPECT_FALSE(h.savePng(u"home_your_money_pay_"_s + suffix).isEmpty());
      // The top sellers under the fold at phone size.
      page->setProperty("contentY", std::max(0.0, page->property("contentHeight").toDouble() - size.height()));
      harness.settleLayout();
      EXPECT_FALSE(h.savePng(u"home_your_money_end_"_s + suffix).isEmpty());
      // The side is saved for the company. Without going back, the next look would open on
      // payables and its "collect" picture would show the wrong side.
      tap(one(u"home-side-receivable"_s));
    }
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
  }
}

// Draws the states side by side where the window allows. All scripts answer for the same company
// and period, so a reset stands between one state and the next to keep them from sharing an
// answer.
TEST_F(Views, CardStatePictures) {
  for (const auto& [size, scale, dark] : lookGrid()) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(scale));
    const QString suffix = u"%1x%2_%3_%4"_s.arg(size.width()).arg(size.height())
                               .arg(scale == 1.0 ? u"1.0"_s : u"1.3"_s, dark ? u"dark"_s : u"light"_s);
    OnbPreload::reset();
    SalesScript items, clients, waiting, failing, none;
    clients.itemLines = false;
    waiting.gate = gate();
    failing.fail = true;
    none.noBills = true;
    auto* i = topSellers(items);
    OnbPreload::reset();
    auto* c = topSellers(clients);
    OnbPreload::reset();
    // Comes back while its read is held at the gate, so it stays in the loading state until the
    // end of this look.
    auto* w = topSellers(waiting);
    OnbPreload::reset();
    auto* f = topSellers(failing);
    OnbPreload::reset();
    auto* n = topSellers(none);
    ASSERT_NE(load({u"HomeTopSellersCard { width: parent.width; state: s0 }"_s, u"HomeTopSellersCard { width: parent.width; state: s1 }"_s},
                   {i, c}, size),
              nullptr);
    expectNothingCut(u"top sellers "_s + suffix);
    shoot(u"home_top_sellers_items_clients_"_s + suffix);
    ASSERT_NE(load({u"HomeTopSellersCard { width: parent.width; state: s0 }"_s, u"HomeTopSellersCard { width: parent.width; state: s1 }"_s,
                    u"HomeTopSellersCard { width: parent.width; state: s2 }"_s},
                   {w, f, n}, size),
              nullptr);
    expectNothingCut(u"top sellers states "_s + suffix);
    shoot(u"home_top_sellers_states_"_s + suffix);

    OnbPreload::reset();
    OsScript osWaiting, osFailing, osEmpty;
    osWaiting.gate = gate();
    osFailing.receivableFails = true;
    osEmpty.empty = true;
    auto* ow = outstanding(osWaiting);
    OnbPreload::reset();
    auto* of = outstanding(osFailing);
    OnbPreload::reset();
    auto* oe = outstanding(osEmpty);
    ASSERT_NE(load({u"HomeOutstandingTiles { width: parent.width; state: s0 }\nHomeOutstandingAgeing { width: parent.width; state: s0 }"_s,
                    u"HomeOutstandingTiles { width: parent.width; state: s1 }\nHomeOutstandingAgeing { width: parent.width; state: s1 }"_s},
                   {ow, of}, size),
              nullptr);
    expectNothingCut(u"outstanding states "_s + suffix);
    shoot(u"home_outstanding_loading_error_"_s + suffix);
    ASSERT_NE(load({u"HomeOutstandingTiles { width: parent.width; state: s0 }\nHomeOutstandingAgeing { width: parent.width; state: s0 }"_s},
                   {oe}, size),
              nullptr);
    expectNothingCut(u"outstanding empty "_s + suffix);
    shoot(u"home_outstanding_empty_"_s + suffix);
    // The scripts end with this turn of the loop, while the states stay with the fixture. The held
    // reads must finish here, or they would resume into scripts that are gone.
    for (auto& g : gates) g->fire();
    waitUntil([&] { return (w->status() != ScreenState::Status::Loading && w->status() != ScreenState::Status::Idle) && ow->sideDone(OnbOsSide::payable); });
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
  }
}

}  // namespace home_money_cards_view_test
