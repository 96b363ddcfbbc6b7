// The sales-bill page against the cloud stand-in: opened through the navigator on the bills a sync stored,
// it shows three of twelve items with "Load more" (which asks for ten and keeps the bill while it reads),
// keeps the bill when reading more fails, words a credit note and a bill without stock, offers the original
// voucher for an unavailable bill, refuses amounts sent as text and drops a reply for a scope it left.
#include "kits/qb/qb_widgets.h"
#include "final/sales_bill/sales_bill_screens.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/shown_item.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace sales_bill_page_test {

using namespace sales_bill_cloud;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_SALES_BILL_TEST_DIR "/SalesBillHost.qml"));

struct Opened {
  QString companyName;
  QString customerName;
  CustomerSnapshotScope scope;
};

// A reply held back from the page until the test lets it go.
struct ReadHold {
  bool open = false;
  int passed = 0;
  QTimer opened;
};

// The page's read; with `hold`, its reply waits until the hold is opened, then counts as passed.
QCoro::Task<Json> heldRead(SalesBillLoader read, std::shared_ptr<ReadHold> hold, SalesBillSnapshotScope scope, int itemLimit) {
  auto job = read->load(std::move(scope), itemLimit);
  Json reply = co_await std::move(job);
  if (hold) {
    if (!hold->open) co_await qCoro(&hold->opened, &QTimer::timeout);
    ++hold->passed;
  }
  co_return reply;
}

// The program's read, its next reply held when `holdNext` is set.
class HeldBills final : public SalesBillSource {
 public:
  HeldBills(SalesBillLoader read, bool& holdNext, std::shared_ptr<ReadHold> hold)
      : read_(std::move(read)), holdNext_(holdNext), hold_(std::move(hold)) {}
  QCoro::Task<Json> load(SalesBillSnapshotScope scope, int itemLimit) const override {
    return heldRead(read_, std::exchange(holdNext_, false) ? hold_ : nullptr, std::move(scope), itemLimit);
  }

 private:
  SalesBillLoader read_;
  bool& holdNext_;
  std::shared_ptr<ReadHold> hold_;
};

class SalesBillPage : public SalesBillCloud {
 protected:
  void SetUp() override {
    uploadBills();
    ASSERT_FALSE(customer.isEmpty());
    SalesBillSnapshotServices services = SalesBillSnapshotServices::defaults();
    hold->opened.setSingleShot(true);
    services.defaultLoader = std::make_shared<const HeldBills>(services.defaultLoader, holdNextRead, hold);
    const auto defaultOpen = services.openCustomerSnapshot;
    services.openCustomerSnapshot = [this, defaultOpen](QString company, QString name, CustomerSnapshotScope scope) {
      opened.push_back({company, name, scope});
      defaultOpen(company, name, scope);
    };
    registerSalesBillScreens(services);
    ScreenRegistry::registerPlaceholder(ScreenIds::customerSnapshot, QStringLiteral("Customer snapshot"));
    ScreenRegistry::registerPlaceholder(ScreenIds::universalVoucherDrilldown, QStringLiteral("Voucher"));
  }

  // Opens the page over an empty first page, as an opener pushes it, and waits for its first read.
  SalesBillSnapshotScreenState* open(const QString& voucher, QDate from = {}, QDate to = {}, QSize size = QSize(390, 844),
                                     bool wait = true) {
    root = h.load(kHost, {}, size);
    EXPECT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    Navigator::instance().open(ScreenIds::salesBillSnapshot,
                               salesBillSnapshotProperties({company, voucher, from.isValid() ? from : billDay,
                                                            to.isValid() ? to : billDay},
                                                           QStringLiteral("Sahyadri Trading & Co.")));
    auto* page = Navigator::instance().currentPage();
    EXPECT_TRUE(page);
    auto* s = page ? qobject_cast<SalesBillSnapshotScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
    EXPECT_TRUE(s);
    if (wait && s) waitIdle(s);
    return s;
  }
  void waitIdle(SalesBillSnapshotScreenState* s, int ms = 8000) {
    EXPECT_TRUE(h.settleUntil([s] { return !s->busy(); }, ms));
    EXPECT_TRUE(h.settleLayout());
  }
  QString text(const char* name, const char* property = "text") {
    QObject* o = h.find(QString::fromUtf8(name));
    return o ? o->property(property).toString() : QStringLiteral("<none>");
  }
  // An item of the page by name, looked up through the visual tree (a Repeater's rows included).
  static QQuickItem* itemIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }
  QQuickItem* item(const QString& name) {
    auto* found = qobject_cast<QQuickItem*>(h.find(name));
    if (!found && h.window()) found = itemIn(h.window()->contentItem(), name);
    return found;
  }
  bool shown(const char* name) {
    QQuickItem* i = item(QString::fromUtf8(name));
    return i && i->isVisible();
  }
  int lastItemLimit() {
    for (qsizetype i = standin.requests().size() - 1; i >= 0; --i)
      if (standin.requests()[i].path.endsWith("getFinalSalesBillSnapshot"))
        return standin.requests()[i].json().value("itemLimit", -1);
    return -1;
  }
  QStringList breakup(SalesBillSnapshotScreenState* s) {
    QStringList out;
    for (const SalesBillBreakupRow& r : s->breakupList())
      out << (r.kindLine.isEmpty() ? QString() : r.kindLine + " / ") + r.label + " = " + r.amount;
    return out;
  }

  // A page waiting for its bill: the next read's reply is held until the test lets it go, rather than have
  // the stand-in answer late by a time the test must beat.
  void releaseRead() {
    hold->open = true;
    hold->opened.start(0);
  }
  // Holds the next read's reply.
  void holdNextReply() {
    hold->open = false;
    holdNextRead = true;
  }

  QmlHarness h;
  QObject* root = nullptr;
  std::vector<Opened> opened;
  bool holdNextRead = false;
  std::shared_ptr<ReadHold> hold = std::make_shared<ReadHold>();
};

TEST_F(SalesBillPage, LoadMoreAsksForTenAndKeepsTheBillWhileItReads) {
  SalesBillSnapshotScreenState* s = open(kTdsBill());
  ASSERT_TRUE(s);
  EXPECT_EQ(lastItemLimit(), 3);
  EXPECT_EQ(text("salesBillTitle"), "Sales Bill Snapshot");
  EXPECT_EQ(text("salesBillNumber"), "SB/24-25/0412");
  EXPECT_EQ(text("salesBillTotalLabel"), "Bill total");
  EXPECT_EQ(text("salesBillTotal"), "₹14,040.00");
  EXPECT_EQ(text("salesBillItemsCaption"), "3 of 12 items");
  EXPECT_TRUE(shown("bill-item-3"));
  EXPECT_FALSE(shown("bill-item-4"));
  EXPECT_EQ(breakup(s), (QStringList{salesLedger + " = ₹12,000.00", "Output CGST = ₹1,080.00", "Output SGST = ₹1,080.00",
                                     "Total before TDS/TCS = ₹14,160.00", "Less TDS / TDS Receivable = ₹120.00",
                                     "Final bill total = ₹14,040.00"}));
  EXPECT_EQ(text("salesBillItemsFooter"), "Load more");
  auto* name = h.find(QStringLiteral("bill-customer-name-") + customerGuid);
  ASSERT_TRUE(name);
  EXPECT_TRUE(name->property("link").toBool());

  // The next read is held by the stand-in: the page waits with the bill on screen.
  holdNextReply();
  s->itemsFooterTapped();
  EXPECT_TRUE(h.settleUntil([&] { return lastItemLimit() == 10; }));
  EXPECT_TRUE(h.settleLayout());
  EXPECT_TRUE(s->busy());
  EXPECT_EQ(lastItemLimit(), 10);
  EXPECT_EQ(s->status(), ScreenState::Status::Loading);
  EXPECT_TRUE(s->billShown());
  EXPECT_EQ(text("salesBillItemsFooter"), "Loading…");
  EXPECT_FALSE(s->itemsCard().footerEnabled);
  EXPECT_FALSE(name->property("link").toBool());
  s->openCustomer();  // a tap while loading does nothing
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(text("salesBillNumber"), "SB/24-25/0412");
  releaseRead();
  waitIdle(s);
  EXPECT_EQ(text("salesBillItemsCaption"), "10 of 12 items");
  EXPECT_TRUE(shown("bill-item-10"));
  EXPECT_EQ(text("salesBillItemsFooter"), "Load more");

  // The customer's name opens the customer snapshot for the bill's period.
  s->openCustomer();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].customerName, customer);
  EXPECT_EQ(opened[0].scope.ledgerGuid, customerGuid);
  EXPECT_EQ(opened[0].scope.fromDate, billDay.toString("yyyyMMdd"));
  EXPECT_EQ(Navigator::instance().currentProperties().value("ledgerGuid").toString(), customerGuid);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(SalesBillPage, AFailedReadForMoreKeepsTheBillWithRetry) {
  SalesBillSnapshotScreenState* s = open(kTdsBill());
  ASSERT_TRUE(s);
  standin.queueFault(QStringLiteral("getFinalSalesBillSnapshot"), {cloud_standin::Fault::Html502});
  s->itemsFooterTapped();
  waitIdle(s);
  EXPECT_EQ(s->status(), ScreenState::Status::Failed);
  EXPECT_TRUE(s->billShown());
  EXPECT_EQ(text("salesBillItemsCaption"), "3 of 12 items");
  EXPECT_EQ(text("salesBillItemsFooter"), "Retry");
  EXPECT_TRUE(shown("salesBillItemsNote"));
  EXPECT_EQ(text("salesBillItemsNote"), "More items could not be loaded. Please retry.");
  // Retry asks for the next limit again and clears the note.
  s->itemsFooterTapped();
  waitIdle(s);
  EXPECT_EQ(lastItemLimit(), 10);
  EXPECT_EQ(text("salesBillItemsCaption"), "10 of 12 items");
  EXPECT_FALSE(shown("salesBillItemsNote"));
  h.clearWarnings();  // the client logs the unreadable 502 reply
}

TEST_F(SalesBillPage, ACreditNoteAndABillWithoutStockAreWordedTheirWay) {
  SalesBillSnapshotScreenState* s = open(kCreditNote());
  ASSERT_TRUE(s);
  EXPECT_EQ(text("salesBillTitle"), "Credit Note");
  EXPECT_EQ(text("salesBillTotalLabel"), "Voucher total including GST");
  EXPECT_EQ(text("salesBillTotal"), "₹5,900.00");
  // No more lines than shown: no footer.
  EXPECT_FALSE(shown("salesBillItemsFooter"));

  s = open(kNoStock());
  ASSERT_TRUE(s);
  EXPECT_EQ(text("salesBillTitle"), "Sales Bill Snapshot");
  EXPECT_FALSE(shown("salesBillItems"));
  ASSERT_EQ(s->sectionList().size(), 2u);  // the particulars and the original ledger entries
  const SalesBillRecordedSection particulars = s->sectionList()[0];
  EXPECT_EQ(particulars.title, "Other bill particulars");
  EXPECT_EQ(particulars.blocks, (QVariantList{QStringList{"E-way bill applicable  Yes"}}));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(SalesBillPage, AnUnavailableBillOffersTheOriginalVoucher) {
  SalesBillSnapshotScreenState* s = open(kTdsBill(), billDay.addDays(1), billDay.addDays(9));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->status(), ScreenState::Status::Empty);
  EXPECT_FALSE(s->billShown());
  EXPECT_EQ(text("salesBillMessage"), "This sales bill is not available for the selected period.");
  EXPECT_FALSE(shown("salesBillInfoAction"));
  ASSERT_TRUE(shown("salesBillOpenOriginal"));
  s->openOriginal();
  h.settle(50);
  EXPECT_EQ(Navigator::instance().currentProperties(),
            (QVariantMap{{"companyGuid", company}, {"companyName", "Sahyadri Trading & Co."}, {"voucherGuid", kTdsBill()},
                         {"originalEvidenceOnly", true}}));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(SalesBillPage, AnAmountSentAsTextOrAServerErrorFailsTheLoad) {
  switches->amountAsText = true;
  SalesBillSnapshotScreenState* s = open(kTdsBill());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->status(), ScreenState::Status::Failed);
  EXPECT_FALSE(s->billShown());
  EXPECT_EQ(text("salesBillMessage"), "This bill could not be loaded.");
  EXPECT_FALSE(shown("salesBillOpenOriginal"));
  // The retry reads again and shows the bill once the amounts are numbers.
  switches->amountAsText = false;
  s->retry();
  waitIdle(s);
  EXPECT_EQ(s->status(), ScreenState::Status::Loaded);
  EXPECT_TRUE(s->billShown());

  switches->stateError = true;
  s = open(kTdsBill());
  EXPECT_EQ(text("salesBillMessage"), "This bill could not be loaded.");
  EXPECT_FALSE(shown("salesBillOpenOriginal"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(SalesBillPage, AReplyForAScopeThePageLeftIsDropped) {
  holdNextReply();
  SalesBillSnapshotScreenState* s = open(kTdsBill(), {}, {}, QSize(390, 844), false);
  ASSERT_TRUE(s);
  h.settle(100);
  EXPECT_EQ(s->status(), ScreenState::Status::Loading);
  // The opener gives the page another bill before the first reply came.
  auto* page = Navigator::instance().currentPage();
  page->setProperty("voucherGuid", kCreditNote());
  EXPECT_EQ(s->status(), ScreenState::Status::Loading);
  EXPECT_EQ(s->reply(), nullptr);
  waitIdle(s);
  releaseRead();  // the first reply comes after the second
  EXPECT_TRUE(h.settleUntil([&] { return hold->passed == 1; }));
  h.settle(50);
  ASSERT_TRUE(s->reply());
  EXPECT_EQ(json::string((*s->reply())["sections"]["bill"], "voucher_guid"), kCreditNote());
  EXPECT_EQ(text("salesBillTitle"), "Credit Note");
  // The same scope and loader again: nothing is read.
  const int before = standin.countFor("/v1/rpc/getFinalSalesBillSnapshot");
  page->setProperty("companyName", QStringLiteral("Sahyadri Trading & Co."));
  h.settle(100);
  EXPECT_EQ(standin.countFor("/v1/rpc/getFinalSalesBillSnapshot"), before);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(SalesBillPage, TheInformationSheetKeepsTheVisibleFieldNotes) {
  SalesBillSnapshotScreenState* s = open(kTdsBill());
  ASSERT_TRUE(s);
  QStringList keys;
  const Json notes = s->informationNotes();
  for (const auto& [key, note] : notes.items())
    if (QbFields::visible(QString::fromStdString(key))) keys << QString::fromStdString(key);
  EXPECT_EQ(keys, (QStringList{"bill.final_total", "bill.total_before_tds_tcs", "items.item_amount"}));
  EXPECT_EQ(notes["bill.total_before_tds_tcs"]["info"], "The bill before TDS or TCS is withheld or collected.");
  s->openInformation();
  h.settle(400);
  EXPECT_EQ(text("qbInformationTitle"), "About this bill");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// ---- screenshots ---------------------------------------------------------------------------------------

QString shotName(const char* what, bool dark, QSize size, double scale) {
  return QStringLiteral("sales_bill_%1_%2_%3%4")
      .arg(QLatin1String(what), dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(size.width())
      .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
}

TEST_F(SalesBillPage, ScreenshotsOfTheBillAndItsMessages) {
  h.stepAnimations();
  OnbMotion::setAnimationsOff(true);
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        const auto save = [&](const char* what) {
          EXPECT_TRUE(h.settleLayout());  // animations are off: laid out is drawn
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << what << "\n" << contrast.describe().join('\n').toStdString();
          const QString path = h.savePng(shotName(what, dark, size, scale));
          EXPECT_FALSE(path.isEmpty());
        };
        SalesBillSnapshotScreenState* s = open(kTdsBill(), {}, {}, size);
        ASSERT_TRUE(s);
        save("bill_top");
        for (const char* key : {"particulars", "batches", "references", "extra", "ledgers"})
          if (QQuickItem* d = item(QStringLiteral("salesBillSectionToggle-") + QLatin1String(key))) d->setProperty("open", true);
        if (QQuickItem* d = item(QStringLiteral("bill-item-1-details"))) d->setProperty("open", true);
        auto* body = h.find(QStringLiteral("salesBillBody"));
        ASSERT_TRUE(body);
        EXPECT_TRUE(h.settleLayout());
        body->setProperty("contentY", body->property("contentHeight").toDouble() * 0.35);
        save("bill_middle");
        body->setProperty("contentY", std::max(0.0, body->property("contentHeight").toDouble() - body->property("height").toDouble()));
        save("bill_end");
        open(kTdsBill(), billDay.addDays(1), billDay.addDays(9), size);
        save("unavailable");
        holdNextReply();
        open(kTdsBill(), {}, {}, size, false);
        save("loading");
        releaseRead();
        waitIdle(qobject_cast<SalesBillSnapshotScreenState*>(Navigator::instance().currentPage()->property("screenState").value<QObject*>()));
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  OnbMotion::setAnimationsOff(false);
}

}  // namespace sales_bill_page_test
