// End to end over the medium books synced into the cloud stand-in: a sale bill found by its number through
// the phone's sales search opens as the books' own bill (the party line as its invoice value, its stock lines
// as its items), and the PDF it shares reads back with them. Also the pictures of the sales page with search
// results, the name sheet and the bill page, drawn over those books.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_motion.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/mobile_screens.h"
#include "screens/mobile/phone_sales_pages.h"
#include "screens/mobile/recent_sales.h"
#include "screens/mobile/sales_search.h"
#include "services/api/cloud_route.h"
#include "tests/home_figures/home_books_cloud.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"
#include "tests/support/shown_item.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace phone_details_sales_books_test {

using namespace home_books_cloud;
using namespace std::chrono_literals;

// Both are fixed-width yyyyMMdd text, so a plain string comparison orders them by date. The range
// includes both ends: a voucher dated 20250331 is still inside it.
const std::string kFrom = "20240401", kTo = "20250331";

// pickBill takes its bill from these alone, though a voucher that fails this check can still rule
// out another one's number.
bool counts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// Turns the ledger's sign round: a party debit is stored below zero, so a sale with -1180000 on
// its party line gives 1180000 paise, or 11,800 rupees. The first line flagged as party decides,
// and a voucher without one gives 0.
sb::Paise partyLine(const sb::Voucher& v) {
  for (const sb::LedgerLine& l : v.ledgerLines)
    if (l.isPartyLedger) return -l.amount;
  return 0;
}

// The books synced, with the drill-down route the share reads the voucher through.
struct SyncedBooks : HomeBooksCloud {
  SyncedBooks() { cloud_standin::wireRoutes(standin, routes, {"drilldown"}); }
  // Defined only so that the fixture can be made as a local object inside a TEST; the checks live
  // in the tests themselves.
  void TestBody() override {}
  using HomeBooksCloud::sync;
  CallRoutePtr route() { return clientRoute(*client); }

  // A sales bill of the year with more than three stock lines and a number no other bill of the year contains.
  const sb::Voucher* pickBill() const {
    // The pointer returned points into this list and is not a copy, so it is good only while the
    // books stay as they are.
    const auto& all = books().vouchers;
    for (const sb::Voucher& v : all) {
      // At least four stock lines are needed because the bill page first shows three and offers
      // the rest behind a button. An empty number is passed over since it gives the search nothing
      // to look for.
      if (!counts(v) || v.kind != sb::VoucherKind::Sales || v.date < kFrom || v.date > kTo || v.stockLines.size() < 4 ||
          v.voucherNumber.empty())
        continue;
      // Containment is tested, not equality: number 12 is refused if another voucher is 112 or
      // 120, as a search for 12 could bring those up too. The others are not narrowed by kind,
      // date or cancellation, and the address comparison keeps the voucher from clashing with
      // itself.
      const bool unique = std::none_of(all.begin(), all.end(), [&](const sb::Voucher& o) {
        return &o != &v && o.voucherNumber.find(v.voucherNumber) != std::string::npos;
      });
      if (unique) return &v;
    }
    return nullptr;
  }
};

// The lambdas hold the list by reference, so it has to outlive the search state given these
// services; the test declares it first for that reason.
SalesSearchServices recordingServices(const CallRoutePtr& route, std::vector<std::pair<QString, QVariantMap>>& opened) {
  SalesSearchServices s;
  s.api = std::make_shared<const FinalSalesDashboardApi>(route);
  s.open = [&opened](QString id, QVariantMap p) { opened.emplace_back(id, p); };
  // Pages and sheets are recorded in the same list, in the order they are opened, so one size
  // check covers both.
  s.openSheet = s.open;
  s.notice = [](QString) {};
  return s;
}

TEST(PhoneDetailsMatchBooks, ASaleBillFoundByItsNumberShowsTheBooksInvoiceAndItemsAndItsPdfToo) {
  SyncedBooks cloud;
  // Books that stopped before the year's end would not cover the period searched below.
  ASSERT_GE(books().company.endingAt, kTo);
  cloud.sync();
  const sb::Voucher* bill = cloud.pickBill();
  ASSERT_TRUE(bill);
  const CallRoutePtr route = cloud.route();

  // Typed as the user would, the search finds that one bill after its pause.
  std::vector<std::pair<QString, QVariantMap>> opened;
  SalesSearchSectionState search;
  search.setServices(recordingServices(route, opened));
  search.setShown(true);
  search.setInputs(cloud.company, QStringLiteral("Sample"), qs(kFrom), qs(kTo), QStringLiteral("FY 2024-25"));
  search.setText(QStringLiteral("inv no ") + qs(bill->voucherNumber));
  // The answer comes after a typing pause and an asynchronous call, so events are pumped until the
  // bills appear.
  ASSERT_TRUE(testing_support::pumpUntil([&] { return search.results() == SalesSearchSectionState::Results::Bills; }, 30s))
      << search.emptyText().toStdString();
  // One row is certain to be right only because pickBill refused numbers contained in others. The
  // check stops the test here, before the rows are indexed.
  ASSERT_EQ(search.billRows().size(), 1u);
  EXPECT_EQ(search.billRows()[0]["voucher_guid"], bill->guid);
  // The books keep whole paise and the row carries rupees, so 1180050 paise must come back as
  // 11800.5.
  EXPECT_EQ(search.billRows()[0]["amount"].get<double>(), double(partyLine(*bill)) / 100.0);
  search.submit();
  // Exactly one entry also shows that typing alone opened nothing before the submit.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::recentSaleBill);

  // Searched by its day, it is among the day's bills.
  search.setText(QStringLiteral("on ") + QDate::fromString(qs(bill->date), QStringLiteral("yyyyMMdd")).toString(QStringLiteral("d/M/yyyy")));
  ASSERT_TRUE(testing_support::pumpUntil([&] { return search.results() == SalesSearchSectionState::Results::Bills; }, 30s))
      << search.emptyText().toStdString();
  EXPECT_EQ(search.billHeading(), "Sale bills on this date");
  for (const Json& r : search.billRows()) EXPECT_EQ(r["date"], bill->date);
  // Other bills may share the day, so this one is looked for anywhere in the rows and not at a
  // fixed place.
  EXPECT_TRUE(std::any_of(search.billRows().begin(), search.billRows().end(),
                          [&](const Json& r) { return r["voucher_guid"] == bill->guid; }));

  // A reply that echoes another period is not shown as the bills of this one.
  cloud.routes.finalSales->wrongEchoKey = "to_date";
  // The wrong echo is set before the text changes, so the request this text starts is answered
  // with it. The trailing space makes the text differ from the first search for the same number.
  search.setText(QStringLiteral("inv no ") + qs(bill->voucherNumber) + u' ');
  ASSERT_TRUE(testing_support::pumpUntil([&] { return search.results() == SalesSearchSectionState::Results::BillsFailed; }, 30s))
      << search.emptyText().toStdString();
  EXPECT_EQ(search.emptyText(), "Sale bills could not be read.");
  // Cleared so that later replies on this route echo their real period again.
  cloud.routes.finalSales->wrongEchoKey.clear();

  // The bill page: the party line as the invoice value, three of its stock lines, then all of them.
  const QVariantMap& p = opened[0].second;
  // The PDF handed to the share sheet and the notices, kept.
  class KeptShareServices final : public SaleBillServices {
   public:
    // The three references are to locals of the test, declared ahead of the page that holds this
    // service, so they are still alive whenever it writes to them.
    KeptShareServices(CallRoutePtr call, QByteArray& pdf, QString& pdfName, QStringList& notices)
        : SaleBillServices(std::move(call)), pdf_(pdf), pdfName_(pdfName), notices_(notices) {}
    // Finishes at once without a system share sheet, keeping the bytes and the name for the checks
    // that follow.
    QCoro::Task<std::optional<QString>> share(QByteArray bytes, QString name) override {
      pdf_ = bytes;
      pdfName_ = name;
      co_return std::nullopt;
    }
    void notice(QString t) override { notices_ << t; }

   private:
    QByteArray& pdf_;
    QString& pdfName_;
    QStringList& notices_;
  };
  QByteArray pdf;
  QString pdfName;
  QStringList notices;
  RecentSaleBillScreenState page;
  page.setServices(std::make_shared<KeptShareServices>(route, pdf, pdfName, notices));
  page.setShown(true);
  // The inputs are the parameters the search passed when it opened the bill, so a key missing or
  // misnamed in that handover would show up here as a bill that does not load.
  page.setInputs(p.value("companyGuid").toString(), p.value("companyName").toString(), p.value("voucherGuid").toString(),
                 p.value("fromYmd").toString(), p.value("toYmd").toString());
  testing_support::run(page.reload());
  ASSERT_EQ(page.status(), ScreenState::Status::Loaded) << page.errorText().toStdString();
  const QString invoice = OnbFmt::money(double(partyLine(*bill)) / 100.0);
  EXPECT_EQ(page.invoiceValue(), invoice);
  // With five stock lines this reads "3 of 5 items"; pickBill's minimum of four keeps the total
  // above three.
  EXPECT_EQ(page.itemsLine(), QStringLiteral("3 of %1 items").arg(bill->stockLines.size()));
  EXPECT_EQ(page.itemsButton(), "Show more items");
  page.toggleItems();
  // The page is already Loaded before the button is pressed, so the status alone could pass too
  // early; the raised limit shows that the larger list was asked for.
  ASSERT_TRUE(testing_support::pumpUntil([&] { return page.status() == ScreenState::Status::Loaded && page.itemLimit() > 3; }, 30s));
  QStringList names, expected;
  auto* items = qobject_cast<KeyedListModelBase*>(page.items());
  for (int i = 0; i < items->count(); ++i) names << items->get(i).value("name").toString();
  for (const sb::StockLine& l : bill->stockLines) expected << qs(l.itemName);
  // Lists are compared, so the order of the stock lines and an item sold twice on one bill both
  // count.
  EXPECT_EQ(names, expected);
  EXPECT_EQ(page.itemsButton(), "Show top 3 items");

  // Shared: the voucher's PDF, which reads back with the party, the items and the invoice value.
  testing_support::run(page.shareBill());
  EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_TRUE(pdfName.endsWith(".pdf"));
  const QString text = pdf_probe::Probe(pdf).text();
  EXPECT_TRUE(text.contains(qs(bill->voucherNumber))) << text.left(600).toStdString();
  for (const sb::StockLine& l : bill->stockLines) EXPECT_TRUE(text.contains(qs(l.itemName))) << l.itemName;
  QString digits = invoice;
  // The rupee sign is dropped and only the number, with its grouping commas and decimals, is
  // looked for in the PDF's text.
  digits.remove(QChar(0x20B9));
  EXPECT_TRUE(text.contains(digits)) << digits.toStdString() << "\n" << text.toStdString();
}

// ---- the pictures over the books ----

QQuickItem* itemIn(QQuickItem* under, const QString& name) { return firstNamed(under, name); }

// Measures whatever the window shows at that moment, so the page has to be settled first. A fault
// is recorded without ending the round, and the tail tells which variant it came from.
void checkContrast(QmlHarness& h, const QString& tail) {
  const auto contrast = text_contrast::measure(h.window());
  EXPECT_TRUE(contrast.faults.empty()) << tail.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
}

TEST(PhoneDetailsMatchBooks, PicturesOfTheSalesPageSearchSheetAndBill) {
  SyncedBooks cloud;
  cloud.sync();
  const sb::Voucher* bill = cloud.pickBill();
  ASSERT_TRUE(bill);
  OnbMotion::setAnimationsOff(true);
  PhoneSalesServices services = PhoneSalesServices::defaults();
  services.deckRpc = cloud.route();
  services.search.api = std::make_shared<const FinalSalesDashboardApi>(cloud.route());
  // Has to come before the navigator opens these screens by their ids.
  registerPhoneSalesScreens(services, std::make_shared<SaleBillServices>(cloud.route()));

  QmlHarness h;
  h.stepAnimations();
  // Two themes, two sizes and two font scales make eight rounds, each with its own picture names,
  // such as a tail of dark_390_x1.3.
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        const QString tail = QStringLiteral("%1_%2%3").arg(dark ? "dark" : "light").arg(size.width()).arg(scale > 1 ? "_x1.3" : "");
        QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_PHONE_DETAILS_TEST_DIR "/PhoneSalesHost.qml")), {}, size);
        ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
        Navigator::instance().open(ScreenIds::phoneSalesDashboard,
                                   {{"companyGuid", cloud.company}, {"companyName", QStringLiteral("Sample Traders")},
                                    {"fromDate", QDate(2024, 4, 1)}, {"toDate", QDate(2025, 3, 31)}});
        QQuickItem* content = h.window()->contentItem();
        // The item is looked up afresh on each try because it does not exist until the page has
        // been built, and it is tested for null before its visibility is read.
        ASSERT_TRUE(h.settleUntil([&] { return itemIn(content, "sales-universal-search") && itemIn(content, "sales-universal-search")->isVisible(); }, 60000))
            << h.warnings().join('\n').toStdString();
        auto* card = itemIn(content, "sales-universal-search");
        auto* search = qobject_cast<SalesSearchSectionState*>(card->property("searchState").value<QObject*>());
        ASSERT_TRUE(search);
        // The recent sales under the search, read for the deck's period: its three newest bills.
        auto* recentCard = itemIn(content, "recent-sales-card");
        ASSERT_TRUE(recentCard);
        auto* recent = qobject_cast<RecentSalesCardState*>(recentCard->property("cardState").value<QObject*>());
        ASSERT_TRUE(recent);
        ASSERT_TRUE(h.settleUntil([&] { return recent->body() == RecentSalesCardState::Body::Rows; }, 30000));
        EXPECT_EQ(recent->rows().size(), 3u);
        EXPECT_TRUE(recent->hasMore());
        // The card's top is mapped into the scrolled content, so the result does not depend on the
        // present scroll position. A top at 500 scrolls to 488, leaving a 12 pixel margin, and one
        // at 8 stops at 0.
        const auto scrollToCard = [&] {
          if (auto* scroll = qobject_cast<QQuickItem*>(itemIn(content, "onb-swipe-scroll")))
            scroll->setProperty("contentY", std::max(0.0, card->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF()).y() - 12));
          h.settleLayout();
          h.settleStill();
        };
        scrollToCard();
        checkContrast(h, tail);
        EXPECT_FALSE(h.savePng(QStringLiteral("phone_sales_page_") + tail).isEmpty());
        search->setText(QStringLiteral("a"));
        search->setText(QStringLiteral("an"));
        ASSERT_TRUE(h.settleUntil([&] { return search->results() == SalesSearchSectionState::Results::Names; }, 30000))
            << search->emptyText().toStdString();
        scrollToCard();
        checkContrast(h, tail);
        EXPECT_FALSE(h.savePng(QStringLiteral("phone_sales_search_names_") + tail).isEmpty());
        // Only the first three characters are typed, so unlike the full number this may match
        // several bills; the picture needs a list, not one certain bill.
        search->setText(QStringLiteral("inv ") + qs(bill->voucherNumber).left(3));
        ASSERT_TRUE(h.settleUntil([&] { return search->results() == SalesSearchSectionState::Results::Bills; }, 30000));
        h.settleLayout();
        h.settleStill();
        EXPECT_FALSE(h.savePng(QStringLiteral("phone_sales_search_bills_") + tail).isEmpty());

        // The sheet of the first state found, then the bill page.
        search->setText(QStringLiteral("a"));
        ASSERT_TRUE(h.settleUntil([&] { return search->results() == SalesSearchSectionState::Results::Names; }, 30000));
        // Stays -1 when the names hold no place, and the sheet's picture is then skipped without
        // failing the round.
        int state = -1;
        for (std::size_t i = 0; i < search->entities().size(); ++i)
          if (search->entities()[i].kind == OnbSalesFinderKind::place && state < 0) state = int(i);
        if (state >= 0) {
          search->openName(state);
          ASSERT_TRUE(h.settleUntil([&] { return itemIn(content, "sales-entity-activity") && itemIn(content, "sales-entity-activity")->isVisible(); }, 30000));
          h.settleLayout();
          h.settleStill();
          checkContrast(h, tail);
          EXPECT_FALSE(h.savePng(QStringLiteral("phone_sales_state_sheet_") + tail).isEmpty());
          // The sheet is closed before the bill opens, so it does not lie beneath the bill page.
          Navigator::instance().back();
          h.settleLayout();
          h.settleStill();
        }
        // The bill is opened directly here, with its dates as yyyyMMdd text, where the dashboard
        // above takes QDate values.
        Navigator::instance().open(ScreenIds::recentSaleBill, {{"companyGuid", cloud.company}, {"companyName", QStringLiteral("Sample Traders")},
                                                               {"voucherGuid", qs(bill->guid)}, {"fromYmd", qs(kFrom)}, {"toYmd", qs(kTo)}});
        ASSERT_TRUE(h.settleUntil([&] { return itemIn(content, "recent-sale-scroll") && itemIn(content, "recent-sale-scroll")->isVisible(); }, 30000));
        h.settleLayout();
        h.settleStill();
        checkContrast(h, tail);
        EXPECT_FALSE(h.savePng(QStringLiteral("phone_sales_bill_") + tail).isEmpty());
        // Every page leaves by its back key.
        EXPECT_TRUE(Navigator::instance().back());
        // Gives the page time to leave before the next round loads its own root.
        h.settle(100);
      }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  // Brightness and font scale belong to process-wide instances, so they are put back for tests
  // that run later in the same process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace phone_details_sales_books_test
