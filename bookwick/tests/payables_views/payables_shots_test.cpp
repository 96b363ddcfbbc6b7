// The payables views and pages drawn offscreen for a person to look at: the balance panel on both tabs, the
// age chart, the ageing rows with the clock choice, a payments-due supplier page, the priority detail, the ITC
// bill page, an older-bills page and the habit bills page, phone and desktop, text scale 1.0 and 1.3, light and
// dark; no QML warning, every text at its contrast, nothing wider than the window.
#include "final/payables/screen/payables_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_harness.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_shots_test {

// Found on disk by absolute path, through a directory set at build time, while the pages further
// down load from the module's qrc path. The host takes the view's name, the reply as JSON text and
// the debit flag, so one file serves all four view shots.
const QUrl kViewHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_PAYABLES_TEST_DIR "/ViewHost.qml"));

// The one reply behind the four view shots. It mixes long and short names, crore-sized amounts, a
// zero band and an undated band, so that a single picture shows both the widest and the emptiest
// cases.
Json position() {
  Json owed = Json::array();
  const char* names[] = {"SHREE GANESH STEEL & ALLOYS (PUNE) PRIVATE LIMITED", "MEHTA PACKAGING", "RAO PAPER MILLS", "KAVERI CHEMICALS",
                         "ASHOKA TRANSPORT CO.", "NAVKAR TRADERS"};
  // Row 0 joins the longest name to the largest amount, the hardest row to fit on a 390 wide
  // phone. Amounts then fall with i, down to 98765432.1 / 6 = 16460905.35 in the last row. Row 2
  // alone carries a refusal line; the others send null there, so both row shapes are drawn.
  for (int i = 0; i < 6; ++i)
    owed.push_back({{"supplier", names[i]}, {"ledger_guid", "s" + std::to_string(i)}, {"amount", 98765432.1 / (i + 1)},
                    {"refusal_line", i == 2 ? Json("Bills not linked in Tally") : Json()}});
  // Some figures agree with each other and should be changed together: the debit rows 100000.5 +
  // 23456 make the overpaid total 123456.5, and the band counts 12 + 4 + 0 + 31 + 1 make the 48 of
  // suppliers_owed. The 61-90 band stays at zero so that the chart and the rows are also drawn
  // with an empty band.
  return Json{{"position", {{"totals", {{"total_owed", 240123456.78}, {"supplier_overpaid_total", 123456.5}, {"suppliers_owed", 48},
                                        {"suppliers_overpaid", 2}}}}},
              {"owed_rows", owed},
              {"debit_rows", Json::array({{{"supplier", "MEHTA PACKAGING"}, {"ledger_guid", "d1"}, {"overpaid_amount", 100000.5}},
                                          {{"supplier", "NAVKAR TRADERS"}, {"ledger_guid", "d2"}, {"overpaid_amount", 23456}}})},
              {"ageing", {{"state", "available"},
                          {"totals", {{"bands", Json::array({"0-30", "31-60", "61-90", "91+", "Date not recorded"})},
                                      {"band_amounts", {{"0-30", 12345678.9}, {"31-60", 2345678}, {"61-90", 0}, {"91+", 98765432.1},
                                                        {"Date not recorded", 45000}}},
                                      {"band_counts", {{"0-30", 12}, {"31-60", 4}, {"61-90", 0}, {"91+", 31}, {"Date not recorded", 1}}},
                                      {"clock", "dueDate"},
                                      {"nil_suppliers", Json::array({Json::object(), Json::object()})},
                                      {"tally_open_items", Json::array({{{"side", "favour"}, {"line", "Advance to Mehta ₹10,000.00"}},
                                                                        {{"side", "open"}, {"line", "Bill PB/77 of Rao ₹4,500.00"}}})}}}}}};
}

// The two entries add up to the supplier's amount: 10000000.25 + 2345678.25 = 12345678.5. The
// first is complete and estimated; the second has an empty payment date and no voucher, company or
// reference, which draws an entry with nothing to open.
Json dueSupplier() {
  return Json{{"supplier", "SHREE GANESH STEEL & ALLOYS (PUNE) PRIVATE LIMITED"}, {"amount", 12345678.5}, {"count", 3},
              {"entries", Json::array({{{"label", "Purchase PB/24-25/0412"}, {"payment_date", "20240415"}, {"estimated", true},
                                        {"amount", 10000000.25}, {"basis", "Estimated from his paying habit of 41 days"},
                                        {"voucher_guid", "v1"}, {"company_guid", "co-1"}, {"reference", "PB/0412"}},
                                       {{"label", "Opening balance"}, {"payment_date", ""}, {"amount", 2345678.25},
                                        {"basis", "No due date or paying habit"}}})}};
}

// The four parts add up to the amount: 10000000.25 overdue + 1000000 due now + 1000000 not due +
// 345678.25 unassessed = 12345678.5. The first bill falls due 30 days after its date, 5 January to
// 4 February 2024. The second has just an amount and a band, so the page must draw without label,
// dates or voucher.
Json priority() {
  return Json{{"ledger_guid", "s1"}, {"company_guid", "co-1"}, {"supplier", "SHREE GANESH STEEL & ALLOYS (PUNE) PRIVATE LIMITED"},
              {"amount", 12345678.5}, {"pending_overdue_amount", 10000000.25}, {"due_now_amount", 1000000}, {"not_due_amount", 1000000},
              {"unassessed_amount", 345678.25}, {"reason", "Some bills have no due date in Tally."},
              {"supporting_bills", Json::array({{{"entry_label", "Purchase PB/24-25/0412"}, {"reference", "PB/0412"}, {"supplier_invoice_number", "SG/7781"},
                                                 {"display_date", "20240105"}, {"remaining_amount", 10000000.25}, {"band", "overdue"},
                                                 {"pending_basis", "billTerms"}, {"pending_due_date", "20240204"}, {"voucher_guid", "v1"}},
                                                {{"remaining_amount", 345678.25}, {"band", "other"}}})}};
}

// The age follows from the dates: 15 September 2023 to 31 March 2024 is 198 days, which is past
// the 180 named in the review reason. Move one of the dates and the age has to move too.
Json itc() {
  return Json{{"supplier", "KAVERI CHEMICALS"}, {"reference", "KC/22-23/981"}, {"supplier_invoice_number", "INV-981"}, {"book_date", "20230915"},
              {"age_days", 198}, {"unpaid_amount", 456789.5}, {"unapplied_amount", 25000}, {"voucher_guid", "v9"}, {"company_guid", "co-1"},
              {"due_date_journey", {{"as_on", "20240331"}}}, {"review_reasons", Json::array({"Unpaid for more than 180 days from the book date."})}};
}

// The bills are 1, 2, 3 and 4 times 1234567.5, ten times in all, which gives the supplier's
// 12345675. The last bill has an empty voucher guid, so the list also shows a row without a
// voucher behind it.
Json oldBills() {
  Json bills = Json::array();
  for (int i = 0; i < 4; ++i)
    bills.push_back({{"voucher_guid", i == 3 ? "" : "v" + std::to_string(i)}, {"company_guid", "co-1"}, {"reference_occurrence", 1},
                     {"reference", "RP/23-24/00" + std::to_string(10 + i)}, {"bill_date", "20231001"}, {"bill_age_days", 182 - i},
                     {"amount", 1234567.5 * (i + 1)}, {"due_date_journey", {{"as_on", "20240331"}}}});
  return Json{{"supplier", {{"supplier", "RAO PAPER MILLS"}, {"amount", 12345675}}}, {"days", 90}, {"bills", bills}};
}

// Unlike the older bills, everything here sits under "row", because the result goes to the page
// unchanged as its map. The habit is a fraction, 41.5 days, so its text is drawn with a decimal
// beside the whole credit days.
Json habit() {
  Json bills = Json::array();
  for (int i = 0; i < 4; ++i)
    bills.push_back({{"voucher_guid", "h" + std::to_string(i)}, {"company_guid", "co-1"}, {"reference", "R" + std::to_string(i)},
                     {"supplier_invoice_number", "MP/" + std::to_string(700 + i)}, {"bill_date", "20231101"}, {"counted_days", 38 + i},
                     {"original_amount", 234567.5 * (i + 1)}, {"due_date_journey", {{"as_on", "20240331"}}}});
  return Json{{"row", {{"supplier", "MEHTA PACKAGING"}, {"credit_days", 30}, {"habit_days", 41.5}, {"habit_invoices", bills}}}};
}

class PayablesShots : public ::testing::Test {
 protected:
  // Motion is switched off before a scene exists, so a picture shows the end state and not a frame
  // midway. The screens are registered here because the test loads their QML by qrc path.
  void SetUp() override {
    OnbMotion::setAnimationsOff(true);
    registerPayablesScreens();
  }
  // Brightness and font scale live in shared instances that outlast the test. They are put back
  // here, not at the end of the loop, because TearDown also runs after a failed ASSERT has left
  // the test body early.
  void TearDown() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  }
  // Nothing drawn past the window's right edge.
  static void fits(QQuickItem* item, double right, const QString& name) {
    // An item also counts as invisible when its parent is hidden, so the walk stops here for the
    // whole subtree.
    if (!item->isVisible()) return;
    // Scene coordinates take in the offsets of all parents, so a narrow item pushed to the right
    // is caught as well as one that is too wide.
    const QPointF end = item->mapToScene(QPointF(item->width(), 0));
    // One pixel is allowed for rounding: in a 390 wide window an end at 391 passes and 391.5
    // fails. A clipping item or one without an object name is not reported itself, but its
    // children are still walked. The failure does not stop the walk, so one run lists every
    // reported item.
    if (item->width() > 0 && item->clip() == false && end.x() > right + 1 && !item->objectName().isEmpty())
      ADD_FAILURE() << name.toStdString() << ": " << item->objectName().toStdString() << " ends at " << end.x();
    for (QQuickItem* c : item->childItems()) fits(c, right, name);
  }
  // Settling comes first, since contrast and positions are read from the laid-out window. The
  // checks are EXPECTs, so the picture is still saved when contrast or width fails, which is when
  // it is most wanted.
  void shoot(QmlHarness& h, const QString& name) {
    h.settleLayout();
    h.settle(80);
    const auto contrast = text_contrast::measure(h.window());
    EXPECT_TRUE(contrast.faults.empty()) << name.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
    fits(h.window()->contentItem(), h.window()->width(), name);
    EXPECT_FALSE(h.savePng(name).isEmpty());
    // Read last, so that warnings raised while settling, measuring or saving count too.
    EXPECT_TRUE(h.warnings().isEmpty()) << name.toStdString() << "\n" << h.warnings().join('\n').toStdString();
  }
};

TEST_F(PayablesShots, ViewsAndPages) {
  struct Page {
    const char* name;
    const char* qml;
    Json map;
  };
  // The map is what the page receives whole. The first three wrap their data in the keys the page
  // is given, while oldBills() and habit() already return the full map.
  const std::vector<Page> pages{
      {"payments_due_supplier", "DueEvidence.qml",
       Json{{"title", "Supplier bills"}, {"section", "past_estimated"}, {"data", dueSupplier()}, {"supplierLevel", true}}},
      {"priority_detail", "SupplierDueDetail.qml", Json{{"row", priority()}}},
      {"itc_bill", "ItcBillDetail.qml", Json{{"bill", itc()}}},
      {"older_bills", "SupplierOldBills.qml", oldBills()},
      {"habit_bills", "HabitBills.qml", habit()}};
  // Two brightnesses, two sizes and two scales make 8 rounds of 4 views and 5 pages, 72 pictures
  // in all.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        // Brightness and scale are set before a harness loads its scene, so each scene is built
        // under them from the start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        // Gives for example "_dark_390_x1.3", or "_light_1280" at scale 1.0, which adds nothing.
        // The height is left out, as the width already tells the two sizes apart.
        const QString tail = QStringLiteral("_%1_%2%3").arg(dark ? u"dark"_qs : u"light"_qs).arg(size.width()).arg(scale > 1 ? u"_x1.3"_qs : QString());
        const QString reply = QString::fromUtf8(json::dump(position()));
        // The balance panel comes twice, once for each tab, and needs a second name so that the
        // two pictures do not share one.
        for (const auto& [view, debit, name] : {std::tuple{"BalancePanel", false, "balance_panel"}, std::tuple{"BalancePanel", true, "balance_panel_debit"},
                                                std::tuple{"AgeChart", false, "age_chart"}, std::tuple{"AgeingRows", false, "ageing_rows"}}) {
          // A new harness for each picture keeps the warnings of one scene out of the next one's
          // check.
          QmlHarness h;
          h.stepAnimations();
          ASSERT_TRUE(h.load(kViewHost, {{u"view"_qs, QString::fromLatin1(view)}, {u"reply"_qs, reply}, {u"debitSide"_qs, debit}}, size));
          shoot(h, u"payables_"_qs + QString::fromLatin1(name) + tail);
        }
        for (const Page& p : pages) {
          QmlHarness h;
          h.stepAnimations();
          // A load that fails ends the whole test here, so later pages and rounds are not drawn.
          // The as-on date matches the 20240331 inside the bills' due date journeys.
          ASSERT_TRUE(h.load(QUrl(u"qrc:/Velmora/Final/Payables/"_qs + QString::fromLatin1(p.qml)),
                             {{u"companyGuid"_qs, u"co-1"_qs}, {u"companyName"_qs, u"Sahyadri Trading & Co."_qs}, {u"asOn"_qs, u"20240331"_qs},
                              {u"map"_qs, QString::fromUtf8(json::dump(p.map))}},
                             size));
          shoot(h, u"payables_"_qs + QString::fromLatin1(p.name) + tail);
        }
      }
}

}  // namespace payables_shots_test
