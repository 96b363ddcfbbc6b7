// Profit and cash: the keys each read sends, the drill's echoes, the main page's rows, the pages and their
// taps, a changed fingerprint's notice, a screen closed while drilling, the voucher through the scripted
// route, and the page drawn offscreen.
#include "final/question_bank/profit/profit_cash_screen.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_kit.h"
#include "kits/voucher_door/voucher_door.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace profit_cash_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;
using testing_support::run;

// The prefix hangs on the first letter of the direction: "increase" gives "+", while "decrease"
// and "none" give an empty one. The single ledger carries the whole amount, and its names come
// from the id, so component("stock", ...) can be tapped as "led-stock" and is titled "Ledger
// stock".
Json component(const char* id, const char* direction, const char* amount) {
  return Json{{"id", id}, {"label", std::string("Label ") + id}, {"prefix", direction[0] == 'i' ? "+" : ""}, {"amount", amount},
              {"direction", direction},
              {"ledgers", {Json{{"ledger_guid", std::string("led-") + id}, {"ledger_name", std::string("Ledger ") + id}, {"amount", amount}}}}};
}

// The dates are taken from the request, so the same reply fits whatever period is asked for; p
// must hold both from_date and to_date. Two sections share the id "working" on purpose, so a
// screen that looked sections up by id would lose one of them.
Json cashReply(const Json& p) {
  // The ends give the movement: 5000.00 - 6200.00 = -1200.00. Stock is the one component here with
  // opening and closing, which the stock page shows as its first two rows.
  Json stock = component("stock", "decrease", "-1200.00");
  stock["opening"] = "5000.00";
  stock["closing"] = "6200.00";
  // The sections lead from profit to money: -25000.00 - 1000.00 + 36000.00 + 0.00 = 10000.00, the
  // figure in both money_change and reconciled_total. Within the first section, -1200.00 + 200.00
  // = -1000.00. Keep these in step when changing an amount.
  return Json{{"state", "available"}, {"company_guid", kCompany}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]},
              {"source_fingerprint", "fp-1"}, {"profit", {{"figures", {{"net_profit", "-25000.00"}}}}},
              {"money_label", "Cash and bank"}, {"money_change", "10000.00"},
              {"sections", {Json{{"id", "working"}, {"label", "Working capital"}, {"prefix", ""}, {"amount", "-1000.00"}, {"direction", "decrease"},
                                 {"rows", {stock, component("current_assets", "increase", "200.00")}}},
                            Json{{"id", "financing"}, {"label", "Owners and loans"}, {"prefix", "+"}, {"amount", "36000.00"},
                                 {"direction", "increase"}, {"rows", {component("loans_liability", "increase", "36000.00")}}},
                            Json{{"id", "working"}, {"label", "Second working"}, {"prefix", ""}, {"amount", "0.00"}, {"direction", "none"},
                                 {"rows", Json::array()}}}},
              {"bridge", {Json{{"id", "profit"}, {"label", "Profit in books"}, {"amount", "-25000.00"}}, stock,
                          component("loans_liability", "increase", "36000.00")}},
              {"reconciled_total", "10000.00"},
              {"notes", {"Profit counts what was earned.", "Money counts what came in."}}};
}

// Starts as a copy of the request, so the fingerprint, dates and ids come back just as they were
// sent and pass the screen's echo checks. A test makes a bad reply by altering one key afterwards.
Json drillReply(const Json& p, bool echoVoucher = true) {
  Json r = p;
  r["state"] = "available";
  r["amount"] = "200.00";
  r["months"] = {Json{{"label", "Apr 2024"}, {"amount", "200.00"},
                      {"vouchers", {Json{{"voucher_guid", "v-1"}, {"date", "20240410"}, {"amount", "200.00"}}}}}};
  // Erasing a key that is not there does nothing, so with echoVoucher false a ledger's drill still
  // gets a full echo and only a voucher's confirmation is spoiled.
  if (!echoVoucher) r.erase("voucher_guid");
  return r;
}

// Keeps everything the screen hands out, so a test can count it: pages in `opened`, notices in
// `snacks` and loaded vouchers in `vouchers`. The counts run on through a test, so each expected
// size includes the steps before it.
class ProfitCash : public ProfitPageCase {
 protected:
  // One answer serves every call, chosen by method name; a name other than the two tested here
  // gets the main reply. `drill` is looked up at each call, so a test can change the drill's reply
  // between two steps without setting up again.
  void SetUp() override {
    rpc.answer = [this](const QString& name, const Json& p) {
      if (name == u"getVoucherDetail"_s) return Json{{"voucher", {{"company_guid", kCompany}, {"voucher_guid", "v-1"}}}};
      if (name == u"getFinalProfitCashDrill"_s) return drill ? drill(p) : drillReply(p);
      return cashReply(p);
    };
  }
  // The page model the last open handed over.
  std::shared_ptr<const ProfitCashPageModel> lastPage() const {
    // Null when nothing has opened, and also when the last open carried no "page" of this type,
    // since QVariant then gives an empty pointer. The shared pointer keeps a page alive after
    // later pages open.
    return opened.empty() ? nullptr : opened.back().second.value(u"page"_s).value<std::shared_ptr<const ProfitCashPageModel>>();
  }
  // Empty by default, which means the faithful drillReply.
  std::function<Json(const Json&)> drill;
  QStringList snacks;
  std::vector<std::optional<VoucherDetail>> vouchers;
  // Pages and notices kept on the fixture; a voucher read through its loader, its detail kept.
  class Recorded : public ProfitServices {
   public:
    // Only a reference to the fixture is kept. The screens that share this object are locals of
    // the test bodies, so they are gone before the fixture is.
    explicit Recorded(ProfitCash& f) : f_(f) {}
    void open(const QString& id, const QVariantMap& p) override { f_.opened.emplace_back(id, p); }
    void snack(const QString& t) override { f_.snacks << t; }
    // The request and options are taken by value so that they live in the coroutine's frame while
    // the load is suspended. The entry is added only after the load returns, so the size of
    // `vouchers` tells that a read has finished, not that one was asked for.
    QCoro::Task<void> voucher(QPointer<QObject>, UniversalVoucherRequest request, VoucherDrilldownOptions options) override {
      auto job = options.load->load(request);
      f_.vouchers.push_back(co_await std::move(job));
    }

   private:
    ProfitCash& f_;
  };
  std::shared_ptr<Recorded> services = std::make_shared<Recorded>(*this);
};

// One session walked from the main read down to a voucher: calculation, stock, ledger, month,
// voucher. Each tap is made on the page the step before it opened, so the steps can't be reordered
// or run alone.
TEST_F(ProfitCash, ProfitCashCasesTheMainPageAndItsPages) {
  ProfitCashScreenState s;
  s.setServices(services);
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  ASSERT_EQ(s.status(), ScreenState::Status::Loaded) << s.errorText().toStdString();
  EXPECT_EQ(rpc.calls[0].second.size(), 3u);  // the main read sends three keys
  // The sign is the true minus (U+2212), put before the formatted magnitude. The expected text
  // uses the same formatter, so the test does not depend on how 25000 is shortened.
  EXPECT_EQ(s.headline().profit, u"−"_s + OnbFmt::compact(25000.0));
  // Each "working" section is its own card, in order; the others are rows of the sections card, which ends
  // with the money row.
  std::vector<QString> titles;
  // "Owners and loans" must not appear here: it is a row under "Other movements", found below by
  // its key with "section-" before the id.
  for (const ProfitCashRow& r : s.rowList())
    if (r.kind == ProfitCashLine::Title) titles.push_back(r.label);
  EXPECT_EQ(titles, (std::vector<QString>{u"Working capital"_s, u"Second working"_s, u"Other movements"_s}));
  EXPECT_EQ(s.rowList().back().label, "Cash and bank");
  // An unknown key gives a blank row, whose empty value fails the text checks below instead of
  // crashing the test.
  const auto rowOf = [&](const QString& key) {
    for (const ProfitCashRow& r : s.rowList())
      if (r.key == key) return r;
    return ProfitCashRow{};
  };
  const ProfitCashRow stock = rowOf(u"profit-cash-row-stock"_s);
  EXPECT_TRUE(stock.value.startsWith(u"▼ −"_s));
  EXPECT_EQ(stock.tone, int(OnbKit::Expense));
  EXPECT_EQ(rowOf(u"profit-cash-row-current_assets"_s).value, u"▲ +"_s + OnbFmt::compact(200.0));
  EXPECT_TRUE(rowOf(u"profit-cash-row-section-financing"_s).opens);

  // The full calculation: the "profit" step is inert, the others open their component; "stock" shows both ends.
  s.openCalculation();
  auto calc = lastPage();
  ASSERT_TRUE(calc);
  EXPECT_EQ(calc->title, "Full calculation");
  EXPECT_FALSE(calc->rows[0].opens);
  // The count stays at 1, which is the calculation page itself, so the tap opened nothing.
  calc->tap(u"profit-cash-step-profit"_s);
  EXPECT_EQ(opened.size(), 1u);
  calc->tap(u"profit-cash-step-stock"_s);
  ASSERT_EQ(opened.size(), 2u);
  auto stockPage = lastPage();
  EXPECT_EQ(stockPage->rows[0].label, "Opening stock");
  EXPECT_EQ(stockPage->rows[1].label, "Closing stock");
  EXPECT_EQ(stockPage->note, "Stock value change already included in profit. This is not a cash receipt.");

  // A ledger's drill sends six keys with the answer's fingerprint; a voucher's confirmation seven, and the
  // voucher is read through this screen's own route.
  stockPage->tap(u"profit-cash-ledger-led-stock"_s);
  // The drill is a call with a later answer, so the event loop must run before the page is there.
  // The month tap further down needs no wait, as its vouchers came with this same reply.
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 3u; }, 5000));
  // This refers into rpc.calls, so it is read before the voucher tap adds more calls.
  const Json& sent = rpc.calls.back().second;
  EXPECT_EQ(rpc.calls.back().first, u"getFinalProfitCashDrill"_s);
  EXPECT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent["source_fingerprint"], "fp-1");
  auto ledgerPage = lastPage();
  EXPECT_EQ(ledgerPage->title, "Ledger stock");
  ledgerPage->tap(u"profit-cash-month-0"_s);
  auto monthPage = lastPage();
  EXPECT_EQ(monthPage->heading, "Amounts booked to Ledger stock");
  monthPage->tap(u"profit-cash-voucher-v-1"_s);
  ASSERT_TRUE(QTest::qWaitFor([&] { return vouchers.size() == 1u; }, 5000));
  // The confirmation goes out first and the voucher's own read last, so the confirmation is the
  // last call but one. Its seventh key is the voucher's.
  EXPECT_EQ(rpc.calls[rpc.calls.size() - 2].second.size(), 7u);
  EXPECT_EQ(rpc.calls.back().first, u"getVoucherDetail"_s);
  EXPECT_TRUE(snacks.isEmpty());
}

TEST_F(ProfitCash, ProfitCashCasesChangedEvidenceAndAClosedScreen) {
  ProfitCashScreenState s;
  s.setServices(services);
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  // Copied out by value, because the reply is a temporary. Row 1 of the first section is
  // current_assets, with the ledger "led-current_assets".
  const Json comp = cashReply(Json{{"from_date", "20240401"}, {"to_date", "20250331"}})["sections"][0]["rows"][1];
  const Json ledger = comp["ledgers"][0];
  // Books changed since the answer: another fingerprint comes back; a notice for 4 s and nothing opens.
  drill = [](const Json& p) {
    Json r = drillReply(p);
    r["source_fingerprint"] = "fp-2";
    return r;
  };
  // Called directly and run to its end, so the counts can be checked at once without waiting.
  run(s.openLedger(comp, ledger));
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_EQ(snacks[0], "These entries changed or could not be opened. Refresh the profit answer.");
  // A voucher confirmation whose reply leaves the voucher out fails; without a voucher the same reply passes.
  drill = [](const Json& p) { return drillReply(p, false); };
  run(s.openVoucher(comp, ledger, Json{{"voucher_guid", "v-1"}}));
  EXPECT_EQ(snacks.size(), 2);
  EXPECT_TRUE(vouchers.empty());
  run(s.openLedger(comp, ledger));
  EXPECT_EQ(opened.size(), 1u);
  // Closed while drilling: nothing opens, no notice.
  drill = [](const Json& p) {
    Json r = drillReply(p);
    r["source_fingerprint"] = "fp-2";
    return r;
  };
  // The reply is the same mismatch that brought a notice above, so silence here can come only from
  // the screen being closed.
  s.setShown(false);
  run(s.openLedger(comp, ledger));
  run(s.openVoucher(comp, ledger, Json{{"voucher_guid", "v-1"}}));
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(snacks.size(), 2);
}

// Draws eight combinations of brightness, font scale and window size. Brightness and scale are set
// on shared instances, so they are put back at the end for the tests that follow.
TEST_F(ProfitCash, ProfitCashCasesPagesDrawn) {
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        opened.clear();
        // The scale is written as 10 or 13 to keep a dot out of the name: "main" at 390x844, 1.0
        // and light gives profit_cash_main_390x844_10_light.
        const auto name = [&](const char* what) {
          return u"profit_cash_%1_%2x%3_%4_%5"_s.arg(QString::fromLatin1(what)).arg(size.width()).arg(size.height())
              .arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s);
        };
        // Declared outside the block so the page model outlives the first harness, which is closed
        // before the page gets a window of its own.
        std::shared_ptr<const ProfitCashPageModel> ledgerPage;
        {
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Profit/ProfitCashScreen.qml"_s),
                             {{u"companyGuid"_s, kCompany}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
                              {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}},
                             size, [this](QObject* st) { qobject_cast<ProfitCashScreenState*>(st)->setServices(services); }))
              << h.warnings().join('\n').toStdString();
          QQuickItem* root = h.window()->contentItem();
          ASSERT_TRUE(h.settleUntil([&] {
            QQuickItem* lines = findIn(root, u"profitCashLines"_s);
            return lines && lines->isVisible() && findIn(root, u"profit-cash-row-stock"_s);
          }));
          h.savePng(name("main"));
          auto* state = qobject_cast<ProfitCashScreenState*>(h.find(u"profitCashScreen"_s)->property("screenState").value<QObject*>());
          ASSERT_TRUE(state);
          // The notes open in the bottom sheet with the shared title row and its close control, one
          // paragraph per note, and "Close" closes it.
          state->about();
          QQuickItem* sheet = nullptr;
          ASSERT_TRUE(h.settleUntil([&] {
            sheet = qobject_cast<QQuickItem*>(h.find(u"profitInfoList"_s));
            return sheet && sheet->isVisible() && sheet->height() > 0;
          }));
          QQuickItem* header = qobject_cast<QQuickItem*>(h.find(u"profitInfoHeader"_s));
          ASSERT_TRUE(header);
          EXPECT_TRUE(findIn(header, u"info-sheet-close"_s))
              << "the title row carries the sheet's close control";
          EXPECT_EQ(h.find(u"profitInfoTitle"_s)->property("text").toString(), u"About this answer"_s);
          // The paragraphs as they stand from the top down.
          std::vector<std::pair<double, QString>> drawn;
          // Walks the whole item tree under the sheet. Child order need not be the order on
          // screen, so each paragraph is kept with its scene y and sorted by it before the texts
          // are compared.
          QList<QQuickItem*> todo{sheet};
          while (!todo.isEmpty()) {
            QQuickItem* i = todo.takeFirst();
            if (i->objectName() == u"profitInfoParagraph"_s) drawn.emplace_back(i->mapToScene(QPointF()).y(), i->property("text").toString());
            todo.append(i->childItems());
          }
          std::sort(drawn.begin(), drawn.end());
          QStringList paragraphs;
          for (const auto& [y, text] : drawn) paragraphs << text;
          EXPECT_EQ(paragraphs, (QStringList{u"Profit counts what was earned."_s, u"Money counts what came in."_s}));
          h.savePng(name("info"));
          auto* close = qobject_cast<QQuickItem*>(h.find(u"profitInfoClose"_s));
          ASSERT_TRUE(close);
          QTest::mouseClick(h.window(), Qt::LeftButton, {}, close->mapToScene(QPointF(8, close->height() / 2)).toPoint());
          // A sheet that is gone and one that is only hidden both count as closed.
          EXPECT_TRUE(h.settleUntil([&] { return !h.find(u"profitInfoList"_s) || !qobject_cast<QQuickItem*>(h.find(u"profitInfoList"_s))->isVisible(); }));
          const Json comp = cashReply(Json{{"from_date", "20240401"}, {"to_date", "20250331"}})["sections"][0]["rows"][1];
          run(state->openLedger(comp, comp["ledgers"][0]));
          ASSERT_FALSE(opened.empty());
          ledgerPage = lastPage();
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        }
        QmlHarness page;
        page.stepAnimations();
        ASSERT_TRUE(page.load(QUrl(u"qrc:/Velmora/Final/Profit/ProfitCashPage.qml"_s), {{u"page"_s, QVariant::fromValue(ledgerPage)}}, size))
            << page.warnings().join('\n').toStdString();
        page.settleLayout();
        EXPECT_TRUE(findIn(page.window()->contentItem(), u"profit-cash-month-0"_s));
        page.savePng(name("ledger"));
        EXPECT_TRUE(page.warnings().isEmpty()) << page.warnings().join('\n').toStdString();
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace profit_cash_test

namespace profit_cash_test {

// The dates span a full financial year, yet the period must still be labelled and keyed as a
// custom range. The call count of 1 shows that opening reads once.
TEST_F(ProfitCash, ProfitCashLifecycleCasesStartsOnItsDatesAsACustomRange) {
  ProfitCashScreenState s;
  s.setServices(services);
  s.setShown(true);
  s.open(inputs());
  ASSERT_TRUE(settled(s));
  const FinalDateSelection period = s.period();
  EXPECT_EQ(period.fromYmd, u"20240401"_s);
  EXPECT_EQ(period.toYmd, u"20250331"_s);
  EXPECT_EQ(period.label, u"Custom range"_s);
  EXPECT_EQ(period.key, u"custom"_s);
  EXPECT_FALSE(period.includesFuture);
  ASSERT_EQ(rpc.calls.size(), 1u);
  EXPECT_EQ(rpc.calls[0].first, u"getFinalProfitCash"_s);
  EXPECT_EQ(rpc.calls[0].second["from_date"], "20240401");
  EXPECT_EQ(rpc.calls[0].second["to_date"], "20250331");
}

}  // namespace profit_cash_test
