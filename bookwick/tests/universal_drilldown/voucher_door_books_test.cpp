// End to end over the medium books synced into the cloud stand-in: a Question Bank drill row of a sales
// voucher opens the sales-bill page; when that page cannot read the bill, its "Open original voucher"
// opens the voucher card with the books' debit and credit totals; a receipt opens the receipt page with
// its scope, and as original evidence the card whose settlement chip is what the books' bill allocations say.
#include "kits/qb/final_question_api.h"
#include "every_screen_id.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "final/question_bank/question_bank_screens.h"
#include "final/sales_bill/sales_bill_screens.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "standins/cloud/ingest/question_answers.h"
#include "tests/support/shown_item.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/question_bank/first_row_drill.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/universal_drilldown/drilldown_books.h"
#include "tests/support/qml_harness.h"
#include "tests/support/pop_to_root.h"
#include "widgets/universal_drilldown/drilldown_screens.h"
#include "widgets/universal_drilldown/voucher/universal_voucher_modal.h"
#include "widgets/universal_drilldown/voucher/voucher_drilldown_entry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace voucher_door_books_test {

using namespace drilldown_books;
using namespace sales_bill_cloud;
using testing_support::run;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_DRILLDOWN_TEST_DIR "/DrilldownHost.qml"));

// What the books say a receipt did with bills, in the chip's words: each Agst Ref allocation settles one
// bill; allocations on both sides are only "allocations"; none against a bill is an advance or on account.
QString settlementWords(const sb::Voucher& v) {
  int against = 0;
  bool below = false, above = false, advance = false, onAccount = false;
  for (const sb::LedgerLine& l : v.ledgerLines)
    for (const sb::BillRef& b : l.bills) {
      against += b.billType == "Agst Ref";
      advance = advance || b.billType == "Advance";
      onAccount = onAccount || b.billType == "On Account" || b.billType.empty();
      below = below || b.amount < 0;
      above = above || b.amount > 0;
    }
  if (against == 0) return onAccount ? QStringLiteral("On account · no bill named") : advance ? QStringLiteral("Advance") : QString();
  if (below && above) return QStringLiteral("%1 bill allocation%2").arg(against).arg(against == 1 ? "" : "s");
  return against == 1 ? QStringLiteral("Settles 1 bill") : QStringLiteral("Settles %1 bills").arg(against);
}

class VoucherDoorBooks : public SalesBillCloud {
 public:
  VoucherDoorBooks() {
    // The door's veil and give-up wait on the clock: held still, so the replies of the stand-in come first.
    clock.setAutoAdvance(false);
    routes.drilldown = drilldownSwitches;
    routes.catalogue = catalogue;
    cloud_standin::wireRoutes(standin, routes, {"drilldown", "question_answers"});
    declareEveryScreenId();
    registerQuestionBankScreens();
    registerSalesBillScreens();
    registerDrilldownScreens();
    OnbMotion::setAnimationsOff(true);
    const sb::Books& books = mediumBooks();
    uploadSameBooks(books, false);
    from = qs(books.company.startingFrom);
    to = QDate::fromString(from, QStringLiteral("yyyyMMdd")).addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
  }
  ~VoucherDoorBooks() override {
    // The door's pending waits end (their late end changes nothing) before the stand-in goes.
    clock.advance(std::chrono::seconds(120));
    h.settle(20);
    popToRoot(h);
    OnbMotion::setAnimationsOff(false);
  }

  void loadHost() {
    ASSERT_NE(h.load(kHost, {}, QSize(1280, 800)), nullptr) << h.warnings().join('\n').toStdString();
    Navigator::instance().replaceAll(ScreenIds::appShell);
    h.settle(30);
  }
  // Through the visual tree: list rows and dialogs have no QObject parent to find them by.
  QQuickItem* visual(const QString& name) {
    return firstShownNamed(h.window()->contentItem(), name);
  }
  bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    for (int i = 0; i < ms / 20 && !done(); ++i) h.settle(20);
    return done();
  }
  QString text(const QString& name) {
    QQuickItem* i = visual(name);
    return i ? i->property("text").toString() : QStringLiteral("<none>");
  }
  UniversalVoucherModalState* openCard() {
    QQuickItem* view = nullptr;
    waitFor([&] { return (view = visual(QStringLiteral("voucher-view"))) != nullptr; });
    h.settleLayout();
    return view ? view->property("viewState").value<UniversalVoucherModalState*>() : nullptr;
  }

  // The drill of the customer with the most net sales in the first year, through the question API.
  FinalQuestionDrillScreenState* openCustomerDrill() {
    const FinalQuestionApi api;
    const FinalQuestionAnswer a = run(api.answer({company, from, QStringLiteral("sales.customers.net_sales"), to, nullptr, false}));
    EXPECT_TRUE(a.answer() && !a.rows().empty());
    if (!a.answer() || a.rows().empty()) return nullptr;
    const FinalQuestionDrillInputs in = firstRowDrill(a, QStringLiteral("sales.customers.net_sales"), company, from, to, "ledger_guid");
    Navigator::instance().open(ScreenIds::finalQuestionDrill, finalQuestionDrillProperties(in));
    QObject* page = Navigator::instance().currentPage();
    auto* s = page ? qobject_cast<FinalQuestionDrillScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
    EXPECT_TRUE(s);
    if (s) waitFor([&] { return s->status() != ScreenState::Status::Loading; });
    h.settleLayout();
    return s;
  }
  // The index of the drill's first row that is a Sales voucher in the books.
  int firstSalesRow(FinalQuestionDrillScreenState* s, const sb::Voucher** found) {
    for (size_t i = 0; i < s->reply()->rows().size(); ++i) {
      const std::string guid = json::toStd(qs((*s->reply()->rows()[i])["voucher_guid"]));
      for (const sb::Voucher& v : mediumBooks().vouchers)
        if (v.guid == guid && v.kind == sb::VoucherKind::Sales && counts(v)) {
          *found = &v;
          return int(i);
        }
    }
    return -1;
  }
  void tapRow(int index) {
    QQuickItem* tap = visual(QStringLiteral("qbDrillRowTap-%1").arg(index));
    ASSERT_TRUE(tap) << "row " << index << " not shown";
    tapItem(tap);
  }

  std::shared_ptr<cloud_standin::DrilldownSwitches> drilldownSwitches = std::make_shared<cloud_standin::DrilldownSwitches>();
  std::shared_ptr<cloud_standin::QuestionCatalogue> catalogue =
      std::make_shared<cloud_standin::QuestionCatalogue>(cloud_standin::sampleQuestionCatalogue());
  QmlHarness h;
  QString from, to;
};

TEST_F(VoucherDoorBooks, ASalesDrillRowOpensTheBillAndItsOriginalVoucherTheCardWithTheBooksTotals) {
  loadHost();
  FinalQuestionDrillScreenState* drill = openCustomerDrill();
  ASSERT_TRUE(drill);
  ASSERT_EQ(drill->status(), ScreenState::Status::Loaded);
  ASSERT_FALSE(drill->showsOrder());
  const sb::Voucher* sale = nullptr;
  const int row = firstSalesRow(drill, &sale);
  ASSERT_GE(row, 0);

  // The row opens the sales-bill page of that voucher on its own day.
  tapRow(row);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::salesBillSnapshot; }));
  const QVariantMap scope = Navigator::instance().currentProperties();
  EXPECT_EQ(scope.value("voucherGuid").toString(), qs(sale->guid));
  EXPECT_EQ(scope.value("fromDate").toString(), qs(sale->date));
  EXPECT_EQ(scope.value("toDate").toString(), qs(sale->date));
  EXPECT_TRUE(waitFor([&] { return text(QStringLiteral("salesBillNumber")) == qs(sale->voucherNumber); }))
      << text(QStringLiteral("salesBillNumber")).toStdString();
  EXPECT_FALSE(visual(QStringLiteral("salesBillOpenOriginal")));
  Navigator::instance().back();
  h.settle(50);

  // When the page cannot read the bill it offers the original voucher: the card, with the books' totals.
  switches->stateUnavailable = true;
  tapRow(row);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::salesBillSnapshot; }));
  QQuickItem* original = nullptr;
  ASSERT_TRUE(waitFor([&] { return (original = visual(QStringLiteral("salesBillOpenOriginal"))) != nullptr; }));
  tapItem(original);
  UniversalVoucherModalState* card = openCard();
  ASSERT_TRUE(card) << h.warnings().join('\n').toStdString();
  EXPECT_TRUE(card->useCard());
  EXPECT_EQ(card->detail().voucherGuid, qs(sale->guid));
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::salesBillSnapshot);  // over the page, not instead

  sb::Paise debit = 0, credit = 0;
  for (const sb::LedgerLine& l : sale->ledgerLines) (l.amount < 0 ? debit : credit) += l.amount;
  ASSERT_NE(debit, 0);
  const VoucherAccountingFooter foot = card->figureSections()->accountingFooter();
  EXPECT_EQ(paiseOfText(foot.debit), -debit) << foot.debit.toStdString();
  EXPECT_EQ(paiseOfText(foot.credit), credit) << foot.credit.toStdString();
  // What the card shows and reads out at the foot of its accounting table.
  QTest::keyClick(h.window(), Qt::Key_End);
  h.settleLayout();
  QQuickItem* total = visual(QStringLiteral("vch:accounting:total"));
  ASSERT_TRUE(total);
  QStringList figures;
  QList<QQuickItem*> todo{total};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (i->metaObject()->indexOfProperty("value") >= 0 && i->metaObject()->indexOfProperty("paren") >= 0)
      figures << i->property("value").toString();
    todo.append(i->childItems());
  }
  EXPECT_EQ(figures, (QStringList{foot.debit, foot.credit}));
  EXPECT_EQ(card->figureSections()->cardRows()->size(),
            int(sale->stockLines.size() + sale->ledgerLines.size() + 1));
  EXPECT_FALSE(h.savePng(QStringLiteral("voucher_door_sales_original_1280x800")).isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(VoucherDoorBooks, AReceiptOpensItsPageAndAsOriginalEvidenceTheCardWithItsSettlement) {
  // The counted receipt that settles the most named bills in the books.
  const sb::Voucher* receipt = nullptr;
  int most = 0;
  for (const sb::Voucher& v : mediumBooks().vouchers) {
    if (!counts(v) || v.kind != sb::VoucherKind::Receipt || !settlementWords(v).startsWith(QStringLiteral("Settles"))) continue;
    int against = 0;
    for (const sb::LedgerLine& l : v.ledgerLines)
      for (const sb::BillRef& b : l.bills) against += b.billType == "Agst Ref";
    if (against > most) {
      most = against;
      receipt = &v;
    }
  }
  ASSERT_TRUE(receipt);
  loadHost();
  FinalQuestionDrillScreenState* drill = openCustomerDrill();
  ASSERT_TRUE(drill);
  const QVariantMap request{{"companyGuid", company}, {"companyName", QStringLiteral("Sahyadri Trading & Co.")},
                            {"voucherGuid", qs(receipt->guid)}};

  Navigator::instance().open(ScreenIds::universalVoucherDrilldown, request);
  ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::receiptVoucherSnapshot; }));
  const QVariantMap page = Navigator::instance().currentProperties();
  EXPECT_EQ(page.value("companyGuid").toString(), company);
  EXPECT_EQ(page.value("voucherGuid").toString(), qs(receipt->guid));
  EXPECT_EQ(page.value("companyName").toString(), QStringLiteral("Sahyadri Trading & Co."));
  EXPECT_TRUE(page.value("loader").canConvert<VoucherSnapshotLoader>());
  Navigator::instance().back();
  h.settle(50);

  QVariantMap evidence = request;
  evidence.insert("originalEvidenceOnly", true);
  Navigator::instance().open(ScreenIds::universalVoucherDrilldown, evidence);
  UniversalVoucherModalState* card = openCard();
  ASSERT_TRUE(card) << h.warnings().join('\n').toStdString();
  EXPECT_EQ(Navigator::instance().currentId(), ScreenIds::finalQuestionDrill);
  ASSERT_FALSE(card->detail().chips.isEmpty());
  EXPECT_EQ(card->detail().chips.front().label, settlementWords(*receipt));
  QQuickItem* chip = visual(QStringLiteral("voucher-status-chip"));
  ASSERT_TRUE(chip);
  QStringList shown;
  for (QQuickItem* c : chip->parentItem()->childItems())
    if (c->objectName() == QStringLiteral("voucher-status-chip"))
      for (QQuickItem* t : c->childItems()) shown << t->property("text").toString();
  EXPECT_TRUE(shown.contains(settlementWords(*receipt).toUpper())) << shown.join(" | ").toStdString();
  EXPECT_FALSE(h.savePng(QStringLiteral("voucher_door_receipt_original_1280x800")).isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace voucher_door_books_test
