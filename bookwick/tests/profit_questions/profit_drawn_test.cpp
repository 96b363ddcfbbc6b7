// The statement, both level views, a stacked sheet with reclassified rows, the parties, months and vouchers
// pages and both expenses modes drawn offscreen at phone and desktop sizes, text scale 1.0 and 1.3, light and
// dark, with no QML warning; the sheet's "Show all" and the statement rows' stacking under large text.
#include "final/question_bank/profit/profit_expenses_screen.h"
#include "final/question_bank/profit/profit_ledger_parties_screen.h"
#include "final/question_bank/profit/profit_question_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/profit_questions/profit_fixtures.h"
#include "tests/profit_questions/profit_page_case.h"
#include "tests/support/qml_harness.h"
#include "tests/profit_questions/recorded_profit_services.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace profit_drawn_test {

using namespace profit_fixtures;
using namespace Qt::StringLiterals;
using testing_support::run;

// Builds one supporting-ledger row. The name comes from the guid, so "t0" reads "LEDGER t0", and
// the amount stays decimal text as in the other replies.
Json ledgerRow(const std::string& guid, const char* amount) {
  return Json{{"ledger_guid", guid}, {"ledger_name", "LEDGER " + guid}, {"group_path", "Indirect Expenses > Office Running"}, {"amount", amount}};
}

// The figures form one sum, so change them together: 1234567.89 + 20000.00 - 800000.00 gives gross
// profit 454567.89, less 200000.00 of running expenses gives EBITDA 254567.89, and so on down to
// 222567.89 before tax. With `tax` set, 45000.00 comes off and leaves 177567.89; without it the
// statement ends in a loss of 2567.89, so a negative last line is drawn too.
Json statement(const Json& p, bool tax) {
  Json a = profitAnswer(p["from_date"], p["to_date"],
                        {{"sales", "1234567.89"}, {"direct_income", "20000.00"}, {"cost_of_sales", "800000.00"}, {"gross_profit", "454567.89"},
                         {"opening_stock", "100000.00"}, {"purchases", "750000.00"}, {"direct_expenses", "50000.00"},
                         {"closing_stock", "100000.00"}, {"ebitda", "254567.89"}, {"depreciation", "20000.00"},
                         {"operating_profit", "234567.89"}, {"other_income", "3000.00"}, {"finance_cost", "15000.00"},
                         {"profit_before_tax", "222567.89"}, {"income_tax", "45000.00"}, {"net_profit", tax ? "177567.89" : "-2567.89"}});
  a["lists"] = {{"income_tax", Json::array()}};
  // Nine ledgers of 5000.00 make up the 45000.00 of income tax. Nine is one more than the sheet
  // lists at first, which is what brings up "Show all"; with eight or fewer the counts in the test
  // below would not hold.
  for (int i = 0; i < 9; ++i) a["lists"]["income_tax"].push_back(ledgerRow("t" + std::to_string(i), "5000.00"));
  a["common_size"] = {Json{{"head", "trade_income"}, {"label", "Sales and direct income"}, {"amount", "1254567.89"}, {"percent_of_trade_income", "100.00"}},
                      Json{{"head", "running_expenses"}, {"amount", "200000.00"}, {"percent_of_trade_income", "15.94"}},
                      Json{{"head", "net_profit"}, {"amount", "177567.89"}, {"percent_of_trade_income", tax ? "14.15" : "-0.20"}}};
  // Shares of the 1254567.89 trade income: 234567.89 is 18.70 percent of it and 222567.89 is
  // 17.74.
  a["percent_of_trade_income"] = {{"operating_profit", "18.70"}, {"profit_before_tax", "17.74"}};
  a["tax_booked_in_period"] = tax;
  // The two ledgers add up to the 200000.00 of running expenses. The adjustment's guid "x1"
  // becomes part of the name of the reclassified row that the sheet is searched for.
  a["running_expense_evidence"] = {{"ledgers", {ledgerRow("r1", "150000.00"), ledgerRow("r2", "50000.00")}},
                                   {"adjustments", {Json{{"ledger_guid", "x1"}, {"ledger_name", "Freight Inward"}, {"amount", "-12500.50"},
                                                         {"booked_amount", "40000.00"}}}}};
  a["note_items"] = {Json{{"text", "Two items were below zero at the end of the period."}}};
  a["synced_on"] = "20250402";
  a["profit_levels"] = Json::array();
  // The level views need a row for each head, not a consistent set of amounts, so all six share
  // one figure. "gross_profit" and "profit_after_tax" must stay in the list, because the two level
  // drawings depend on them.
  for (const char* head : {"gross_profit", "ebitda", "operating_profit", "profit_before_tax", "profit_after_tax", "net_profit"})
    a["profit_levels"].push_back({{"head", head}, {"label", head}, {"amount", "177567.89"}, {"percent_of_trade_income", "14.15"}});
  a["field_info"] = {{"gross_profit", "Sales and direct income less the cost of what was sold."}};
  return a;
}

// Answers both the ledger's party list and one party's vouchers. The two parties' 100000 and 25000
// add up to the 125000 in "now", the total that the parties page is told to expect.
Json drill(const Json& p) {
  Json r{{"state", "available"}, {"source_fingerprint", "fp"}, {"now", "125000"}, {"before", "100000"}, {"change", "25000"},
         {"party_count", 2}, {"periods", Json::array()}, {"field_info", {{"a", "Amounts booked to this ledger."}}},
         {"parties", {Json{{"party_key", "a"}, {"party", "Konkan Traders Private Limited"}, {"identity_status", "several_not_split"},
                           {"now", "100000"}, {"before", "80000"}, {"change", "20000"}, {"direction", 1}, {"favourable", true}},
                      Json{{"party_key", "b"}, {"party", "Walk-in"}, {"identity_status", "unresolved"}, {"now", "25000"},
                           {"before", "20000"}, {"change", "5000"}, {"direction", 1}, {"favourable", false}}}}};
  // The page compares these echoes with what it asked, so each is copied from the request, and a
  // key that was not sent comes back as null instead of an invented value.
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date", "previous_from_date", "previous_to_date", "party_key", "voucher_guid"})
    r[k] = p.contains(k) ? p[k] : Json();
  Json vouchers = Json::array();
  for (int i = 0; i < 3; ++i)
    vouchers.push_back({{"voucher_guid", "v" + std::to_string(i)}, {"voucher_type", "Sales"}, {"voucher_number", "S/24-25/00" + std::to_string(i)},
                        {"date", "20240410"}, {"amount", "-1250.00"}});
  // Months and vouchers are given only when one party is asked for; the plain ledger read keeps
  // its empty "periods" list. The keys "now" and "202404" are the ones the vouchers drawing passes
  // as its period and month.
  if (p.contains("party_key"))
    r["periods"] = {Json{{"key", "now"}, {"label", "Main period"}, {"from_date", "20240401"}, {"to_date", "20250331"}, {"amount", "100000"},
                         {"voucher_count", 3}, {"show_months", true},
                         {"months", {Json{{"key", "202404"}, {"label", "Apr 2024"}, {"from_date", "20240401"}, {"to_date", "20240430"},
                                          {"amount", "100000"}, {"voucher_count", 3}, {"vouchers", vouchers}}}}}};
  return r;
}

// The amounts agree with each other: 125000 against 137500 is a change of -12500, which is also
// the leaders' 40000 plus the other changes of -52500.
Json expenses(const Json& p) {
  Json r{{"state", "available"}, {"company_guid", p["company_guid"]}, {"from_date", p["from_date"]}, {"to_date", p["to_date"]},
         {"previous_from_date", "20230401"}, {"previous_to_date", "20240331"},
         {"hero", {{"current", "125000"}, {"previous", "137500"}, {"change", "-12500"}, {"current_share", "12.4"}, {"previous_share", "11.9"}}},
         {"insight", {{"leaders", {Json{{"label", "Shop Rent"}}, Json{{"label", "Electricity Charges"}}}}, {"amount", "40000"}, {"other_change", "-52500"}}},
         {"increases", Json::array()}, {"largest", Json::array()}, {"count", 4},
         {"adjustments", {Json{{"ledger_guid", "f"}, {"label", "Freight"}, {"current", "300"}, {"previous", "200"}, {"change", "100"}}}},
         {"info", {{"scope", "Indirect expenses other than depreciation, interest and tax."}}}, {"notes", {"Shares are of sales and direct income."}}};
  // The bars shrink by a fifth from row to row, 1.0, 0.8, 0.6 and 0.4, and the last row carries a
  // negative change and the direction "down", so both kinds of row are drawn.
  for (int i = 0; i < 4; ++i) {
    const Json row{{"ledger_guid", "e" + std::to_string(i)}, {"label", "Expense ledger with a long name " + std::to_string(i)},
                   {"current", "30000"}, {"previous", "20000"}, {"change", i == 3 ? "-5000" : "10000"}, {"bar_fraction", 1.0 - i * 0.2},
                   {"share", "24.0"}, {"booked_direction", i == 3 ? "down" : "up"}};
    r["increases"].push_back(row);
    r["largest"].push_back(row);
  }
  r["top_increases"] = r["increases"];
  r["top_largest"] = r["largest"];
  return r;
}

// Walks the tree of visual children breadth first, starting with the item itself, and counts
// visible items whose object name has the prefix. An item's visibility in Qt Quick takes in its
// parents', so rows under a hidden parent don't count, while rows merely scrolled out of sight do.
// A null start gives 0.
int countNamed(QQuickItem* under, const QString& prefix) {
  int n = 0;
  QList<QQuickItem*> todo{under};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (!i) continue;
    if (i->objectName().startsWith(prefix) && i->isVisible()) ++n;
    todo.append(i->childItems());
  }
  return n;
}

// Feeds the pages from the builders above. A reply is made when its request arrives, so `tax` has
// to be set before the page that reads the statement is loaded.
class ProfitDrawn : public ProfitPageCase {
 protected:
  void SetUp() override {
    rpc.answer = [this](const QString& name, const Json& p) {
      // The drill is matched by the start of its name, the other two by their whole name. Whatever
      // is left gets the statement, which also serves the level views.
      if (name.startsWith(u"getFinalProfitLedgerDrill"_s) || name == u"getFinalProfitPartyVouchers"_s) return drill(p);
      if (name == u"getFinalProfitExpenses"_s) return expenses(p);
      return statement(p, tax);
    };
  }
  // Brightness and text scale belong to shared instances that outlive the fixture. The last round
  // leaves them dark and at 1.3, and later tests in the same process would draw that way without
  // this reset.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  // The inputs shared by the pages. `route` goes in as the call, so the pages' reads reach the
  // scripted answers.
  QVariantMap base() const {
    return {{u"companyGuid"_s, QString::fromLatin1(kCompany)}, {u"companyName"_s, u"SAHYADRI TRADING"_s}, {u"fromYmd"_s, u"20240401"_s},
            {u"toYmd"_s, u"20250331"_s}, {u"call"_s, QVariant::fromValue(route)}, {u"wording"_s, u"What profit did we make?"_s}};
  }
  bool tax = true;
  // Built from the base class's `opened`, which exists by then because a base is constructed
  // before the members of the derived class.
  std::shared_ptr<RecordedProfitServices> services = std::make_shared<RecordedProfitServices>(opened);
};

// Two brightnesses, two scales and two sizes make eight rounds, each with seven page loads and
// nine pictures.
TEST_F(ProfitDrawn, ProfitPagesDrawnInBothSettings) {
  const QString qml = u"qrc:/Velmora/Final/Profit/"_s;
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // Names the round in any failure message; the width alone tells the two sizes apart.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(dark).arg(scale).arg(size.width()).toStdString());
        // Both settings are in place before a page is loaded, so its first layout already uses
        // them.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        // Gives each picture its own file name, such as profit_sheet_390x844_13_dark. The scale is
        // written as 10 or 13, which keeps a dot out of the name.
        const auto name = [&](const char* what) {
          return u"profit_%1_%2x%3_%4_%5"_s.arg(QString::fromLatin1(what)).arg(size.width()).arg(size.height())
              .arg(scale == 1.0 ? 10 : 13).arg(dark ? u"dark"_s : u"light"_s);
        };
        // `typed` is a null pointer that is never followed: it only carries the state class into
        // the generic lambda. The cast then passes over state objects of another class and hands
        // the services to the matching one.
        const auto give = [this](auto* typed) {
          return [this, typed](QObject* st) {
            if (auto* s = qobject_cast<std::remove_pointer_t<decltype(typed)>*>(st)) s->setServices(services);
          };
        };
        // Each call gets a fresh harness, so warnings and page state don't carry over from one
        // page to the next. The ASSERT lines return from this lambda only, so a page that fails to
        // load doesn't keep the later ones from being drawn.
        const auto draw = [&](const char* file, const QVariantMap& props, const char* shot, const QString& ready,
                              const std::function<void(QmlHarness&)>& more, auto* typed) {
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(h.load(QUrl(qml + QString::fromLatin1(file)), props, size, give(typed))) << h.warnings().join('\n').toStdString();
          QQuickItem* root = h.window()->contentItem();
          // Waits for an item that appears only once the reply is on the page; a picture taken
          // earlier could show the page still loading.
          ASSERT_TRUE(h.settleUntil([&] { return findIn(root, ready) && findIn(root, ready)->isVisible(); })) << shot;
          h.settleLayout();
          h.savePng(name(shot));
          if (more) more(h);
          // Checked after `more`, so warnings raised by opening sheets or switching modes count as
          // well.
          EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
        };
        // Stays null; it names the state class for `draw`.
        ProfitQuestionScreenState* q = nullptr;
        // The statement, then its sheets stacked: running expenses over EBITDA, and the nine tax ledgers.
        tax = !dark;
        draw("ProfitQuestionScreen.qml", base(), "statement", u"profit-line-net_profit"_s, [&](QmlHarness& h) {
          QObject* page = h.find(u"profitQuestionScreen"_s);
          // A function declared in QML takes its arguments as QVariant when called by name, hence
          // the wrapped strings. The second call opens its sheet over the first.
          QMetaObject::invokeMethod(page, "openLine", Q_ARG(QVariant, u"ebitda"_s));
          QMetaObject::invokeMethod(page, "openLine", Q_ARG(QVariant, u"running_expenses"_s));
          h.settleLayout();
          h.settle(300);
          EXPECT_TRUE(findIn(h.window()->contentItem(), u"profit-reclassification-x1"_s));
          h.savePng(name("sheet"));
          // Only the light rounds have tax booked, so only they open the third sheet and test its
          // button.
          if (tax) {
            QMetaObject::invokeMethod(page, "openLine", Q_ARG(QVariant, u"income_tax"_s));
            h.settle(300);
            QQuickItem* all = h.window()->contentItem();
            // The prefix ends in "t", so ledgers r1 and r2 of the sheet underneath are left out of
            // the count.
            EXPECT_EQ(countNamed(all, u"profit-ledger-t"_s), 8);
            QQuickItem* button = nullptr;
            // Several sheets are stacked here, so the walk does not stop at the first visible
            // button of this name but keeps the last one it meets.
            QList<QQuickItem*> todo{all};
            while (!todo.isEmpty()) {
              QQuickItem* i = todo.takeFirst();
              if (i->objectName() == u"profit-sheet-show-all"_s && i->isVisible()) button = i;
              todo.append(i->childItems());
            }
            ASSERT_TRUE(button);
            // Raises the button's signal directly, so the check doesn't depend on where the button
            // lies on the screen.
            QMetaObject::invokeMethod(button, "tapped");
            h.settle(100);
            EXPECT_EQ(countNamed(all, u"profit-ledger-t"_s), 9);
          }
          // The product is 14 at scale 1.0 and 18.2 at 1.3. Neither passes 19, so the property has
          // to read false in both.
          EXPECT_EQ(page->property("stacked").toBool(), 14 * scale > 19);
        }, q);
        // The level views: all levels, and one level as a margin.
        QVariantMap levels = base();
        // The same QML file draws a level view when it is given this destination; the defaults
        // then say which level and which measure.
        levels.insert(u"destination"_s, u"built_profit_level"_s);
        levels.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(Json{{"metric", "all"}})));
        draw("ProfitQuestionScreen.qml", levels, "levels_all", u"profit-level-gross_profit"_s, nullptr, q);
        // Replaces the defaults of the previous drawing, since inserting under a key that is
        // present overwrites its value.
        levels.insert(u"defaults"_s, QVariant::fromValue(std::make_shared<const Json>(
                                          Json{{"metric", "profit_after_tax"}, {"field", "profit_after_tax"}, {"measure", "percentage"}})));
        draw("ProfitQuestionScreen.qml", levels, "levels_one", u"profit-level-hero"_s, nullptr, q);
        // The parties, a party's months and a month's vouchers.
        QVariantMap partiesProps = base();
        partiesProps.insert(u"ledgerGuid"_s, u"led"_s);
        partiesProps.insert(u"ledgerName"_s, u"Sales GST 18%"_s);
        // The page checks this total against the reply's "now" of 125000 by decimal value, so the
        // extra ".00" does no harm. A different amount would fail the page and the awaited party
        // row would not appear.
        partiesProps.insert(u"expected"_s, u"125000.00"_s);
        partiesProps.insert(u"previousFromYmd"_s, u"20230401"_s);
        partiesProps.insert(u"previousToYmd"_s, u"20240331"_s);
        ProfitLedgerPartiesScreenState* lp = nullptr;
        draw("ProfitLedgerPartiesScreen.qml", partiesProps, "parties", u"profit-party-a"_s, nullptr, lp);
        QVariantMap partyProps = partiesProps;
        // An empty request is enough here, because the builder lists its parties whatever was
        // asked. The first one, with key "a", is passed as the tapped row.
        partyProps.insert(u"party"_s, QVariant::fromValue(std::make_shared<const Json>(drill(Json::object())["parties"][0])));
        // Has to equal the fingerprint in the builder's reply; the vouchers page refuses an answer
        // from a changed source.
        partyProps.insert(u"fingerprint"_s, u"fp"_s);
        ProfitPartyVouchersScreenState* pv = nullptr;
        draw("ProfitPartyVouchersScreen.qml", partyProps, "months", u"profit-month-now-202404"_s, nullptr, pv);
        // With a period and a month given, the page lists that month's vouchers instead of the
        // months. Both keys must exist in the reply, or no rows are drawn.
        partyProps.insert(u"periodKey"_s, u"now"_s);
        partyProps.insert(u"monthKey"_s, u"202404"_s);
        draw("ProfitPartyVouchersScreen.qml", partyProps, "vouchers", u"profit-voucher-v0"_s, nullptr, pv);
        // Running expenses in both modes.
        ProfitExpensesScreenState* ex = nullptr;
        draw("ProfitExpensesScreen.qml", base(), "expenses_increases", u"expense-ledger-e0"_s, [&](QmlHarness& h) {
          // The mode is switched on the page's own state object, so the second picture comes from
          // the same loaded page and reply.
          auto* s = qobject_cast<ProfitExpensesScreenState*>(h.find(u"profitExpensesScreen"_s)->property("screenState").value<QObject*>());
          ASSERT_TRUE(s);
          s->chooseLargest(true);
          h.settleLayout();
          h.savePng(name("expenses_largest"));
        }, ex);
      }
}

}  // namespace profit_drawn_test
