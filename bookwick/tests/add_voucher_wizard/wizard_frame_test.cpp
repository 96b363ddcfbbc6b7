// The wizard's page offscreen, registered on its screen id with scripted masters.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "kits/base/screen_registry.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/qml_harness.h"

#include "tests/account_screens/screen_items.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/message_helper.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace wizard_frame_test {

using namespace wizard_test;

// Loads the wizard the way the screen registry serves it and keeps the harness, the root item and
// the state behind it. When the view is not found or fails to load, the constructor returns early
// and `root` and `state` stay null, so a test asserts on `page.state` before it reads anything
// else. Both pointers are taken from what `h` loaded, so they are not to be used after the Page is
// gone.
struct Page {
  QmlHarness h;
  QObject* root = nullptr;
  AddVoucherWizardScreenState* state = nullptr;

  // The registration comes first because both the view and its setup are looked up under the
  // screen id afterwards. Each Page registers again with its own script, so one test's masters do
  // not carry over to the next.
  Page(const std::shared_ptr<Script>& script, QSize size = QSize(1280, 800)) {
    h.stepAnimations();
    registerAddVoucherWizardScreens(scripted(script));
    const auto view = ScreenRegistry::viewFor(ScreenIds::addVoucherWizard);
    if (!view) return;
    root = h.load(*view, {}, size, ScreenRegistry::setupFor(ScreenIds::addVoucherWizard));
    if (!root) return;
    state = qobject_cast<AddVoucherWizardScreenState*>(root->property("screenState").value<QObject*>());
    // Waits for the load to end, not to succeed: `loading()` also turns false after a failure,
    // which lets the load failure test use this constructor. The extra settle lets the page catch
    // up with the state before a test reads it.
    h.settleUntil([this] { return state && !state->loading(); });
    h.settle();
  }
  // Null when nothing carries the name or the object found is not a visual item. For objects of
  // which only properties are read, the tests use `h.find` directly.
  QQuickItem* item(const char* name) const { return qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name))); }
};

TEST(WizardFrameCases, LoadFailureShowsItsSentenceAndRetryLoads) {
  auto script = std::make_shared<Script>();
  // Having no company chosen is what makes this load fail; the masters are filled in only for the
  // retry.
  script->companyGuid = std::nullopt;
  Page page(script);
  ASSERT_NE(page.state, nullptr) << page.h.warnings().join('\n').toStdString();
  ASSERT_TRUE(page.item("wizardError")->isVisible());
  EXPECT_EQ(page.h.find("wizardErrorText")->property("text").toString(),
            "No company selected. Please pick a company in Settings first.");
  EXPECT_FALSE(page.item("wizardScroller")->isVisible());

  // The page was registered with this same shared script, so changes made here are what the
  // retry's load reads.
  script->companyGuid = QStringLiteral("c1");
  script->masters = Json::parse(R"({"company": {"company_name": "Velmora Traders"}})");
  // Raises the button's `tapped` by name, with no mouse position involved, so this checks what the
  // button does and not where it lies.
  QMetaObject::invokeMethod(page.h.find("wizardRetry"), "tapped");
  page.h.settleUntil([&] { return page.state->ready(); });
  page.h.settle();
  EXPECT_FALSE(page.item("wizardError")->isVisible());
  EXPECT_TRUE(page.item("wizardScroller")->isVisible());
  // Only the start is compared, because the year that follows comes from the draft's date, which
  // this test does not set.
  EXPECT_TRUE(page.h.find("wizardCompanyLine")->property("text").toString().startsWith("Velmora Traders   ·   FY "));
  EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
}

// One sales and one payment type, so a test can switch between the five steps of an invoice and
// the three of ledger mode. Its single ledger is a sales account, and no party is chosen for the
// draft, which the blocked party step relies on.
Json salesBooks() {
  return Json::parse(R"({
    "company": {"company_name": "Velmora Traders", "state": "Maharashtra"},
    "voucher_types": [
      {"voucher_type_guid": "vs", "name": "GST Tax Invoice", "reserved_name": "Sales"},
      {"voucher_type_guid": "vp", "name": "Bank Payment", "reserved_name": "Payment"}
    ],
    "ledgers": [{"ledger_guid": "l1", "name": "Local Sales", "parent": "Sales Accounts"}]
  })");
}

// Captions of the visible footer figures from left to right. The map sorts by scene x, so the
// order is the one on screen and not that of the item tree. Two figures at the same x would
// replace one another and leave the list short.
QStringList figureCaptions(const Page& page) {
  QMap<qreal, QString> byX;
  for (QQuickItem* figure : itemsNamed(page.root, "wizardFigure"))
    if (figure->isVisible()) byX.insert(figure->mapToScene(QPointF()).x(), figure->property("caption").toString());
  const QStringList out = byX.values();
  return out;
}

// Sends the key to the window, so it goes through focus and shortcuts like a real one, then
// settles so the caller sees its effect.
void press(Page& page, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(page.h.window(), Qt::Key(key), mods);
  page.h.settle();
}

TEST(WizardFrameCases, WidthScrollsSidewaysBelow1100) {
  for (int width : {1099, 1100, 1280}) {
    SCOPED_TRACE(width);
    auto script = std::make_shared<Script>();
    script->masters = salesBooks();
    Page page(script, QSize(width, 800));
    ASSERT_TRUE(page.state && page.state->ready()) << page.h.warnings().join('\n').toStdString();
    auto* scroller = page.h.find("wizardScroller");
    // The frame never gets narrower than 1100: window widths of 1099, 1100 and 1280 give frames of
    // 1100, 1100 and 1280. Only the first is wider than its scroller, by one pixel, so only it
    // scrolls.
    EXPECT_EQ(page.item("wizardFrame")->width(), std::max(1100, width));
    EXPECT_EQ(scroller->property("contentWidth").toReal() > scroller->property("width").toReal(), width < 1100);
  }
}

TEST(WizardFrameCases, FinancialYearLabel) {
  struct Case {
    QDate date;
    const char* label;
  };
  // The year turns on 1 April: 31 March 2025 still belongs to 2024-25 and the next day to 2025-26.
  // The second year keeps two digits, so 2099 is followed by "00".
  const Case cases[] = {{{2025, 3, 31}, "FY 2024-25"}, {{2025, 4, 1}, "FY 2025-26"}, {{2100, 1, 15}, "FY 2099-00"},
                        {{2099, 4, 1}, "FY 2099-00"}, {{2000, 6, 1}, "FY 2000-01"}};
  AddVoucherWizardScreenState s;
  for (const auto& c : cases) {
    s.setDate(QDateTime(c.date, QTime(10, 0)));
    EXPECT_EQ(s.fyLabel(), c.label) << c.date.toString().toStdString();
  }
}

TEST(WizardFrameCases, KeysStepsAndFooter) {
  // The message helper is shared by the whole process, so a message left by an earlier test is
  // cleared before this one reads it.
  MessageHelper::instance().clear();
  auto script = std::make_shared<Script>();
  script->masters = salesBooks();
  Page page(script);
  ASSERT_TRUE(page.state && page.state->ready());
  auto* state = page.state;
  EXPECT_EQ(page.h.find("wizardTypeBadge")->property("text").toString(), "SALES · GST TAX INVOICE");
  EXPECT_EQ(page.h.find("wizardCompanyLine")->property("text").toString(),
            "Velmora Traders   ·   " + state->fyLabel());
  EXPECT_EQ(page.h.find("wizardRailHeader")->property("text").toString(), "STEPS  ·  1 OF 5");
  EXPECT_EQ(itemsNamed(page.root, "wizardRailRow").size(), 5);
  EXPECT_EQ(figureCaptions(page), (QStringList{"Taxable", "GST", "Invoice total"}));
  // Back is muted on the first step and takes the normal text colour from the second on, as
  // checked again after Enter.
  EXPECT_EQ(page.h.find("wizardBack")->property("color").value<QColor>(), AppColors::mutedText());
  EXPECT_EQ(state->mainButtonText(), "Continue to party");

  // Enter moves on; the party step is blocked and flags its field.
  press(page, Qt::Key_Return);
  EXPECT_EQ(state->step(), 1);
  EXPECT_EQ(state->mainButtonText(), "Continue to items");
  EXPECT_EQ(page.h.find("wizardBack")->property("color").value<QColor>(), AppColors::textPrimary());
  press(page, Qt::Key_Return);
  EXPECT_EQ(state->step(), 1);
  EXPECT_EQ(state->badKeys(), QStringList{"party"});
  EXPECT_EQ(MessageHelper::instance().message(), "Party ledger is required.");
  press(page, Qt::Key_Escape);
  EXPECT_EQ(state->step(), 0);
  EXPECT_TRUE(state->badKeys().isEmpty());

  // A payment type: ledger mode's footer and three rail rows.
  state->editDraft([](auto& d) { d.voucherType = voucher_draft::bestVoucherTypeFor(d.voucherTypes, "Payment"); });
  page.h.settle();
  EXPECT_EQ(figureCaptions(page), (QStringList{"Debit", "Credit", "Difference"}));
  EXPECT_EQ(itemsNamed(page.root, "wizardRailRow").size(), 3);
  EXPECT_EQ(state->mainButtonText(), "Continue to ledger");
  state->editDraft([](auto& d) {
    d.entries[0].amountText = "90";
    d.entries[1].amountText = "100";
  });
  EXPECT_EQ(state->footerFigures()->get(2).value("value").toString(), "(10.00)");

  // Save draft only warns, by button and by Ctrl+S.
  MessageHelper::instance().clear();
  press(page, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(MessageHelper::instance().message(),
            "Drafts are not stored yet — finish the steps and post, or keep this screen open.");
  EXPECT_EQ(MessageHelper::instance().kind(), "warning");
  EXPECT_EQ(state->step(), 0);

  // Esc on the first step closes the page without a result.
  QSignalSpy closes(state, &AddVoucherWizardScreenState::closeRequested);
  press(page, Qt::Key_Escape);
  ASSERT_EQ(closes.size(), 1);
  EXPECT_FALSE(closes.first().first().toBool());
  EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
  MessageHelper::instance().clear();
}

// Types chosen for their edge cases: two names that differ only in case, a numbering method with
// blanks around it, types that name a parent instead of a reserved name, and types with no
// numbering method. One sales ledger stands against two purchase ledgers. The raw string needs its
// `J` delimiter because "(Manual Override)" is followed by a quote, which would end a plain one.
Json typeBooks() {
  return Json::parse(R"J({
    "company": {"company_name": "Velmora Traders"},
    "voucher_types": [
      {"voucher_type_guid": "v1", "name": "sales", "reserved_name": "Sales", "numbering_method": " manual "},
      {"voucher_type_guid": "v2", "name": "Bank Payment", "reserved_name": "Payment"},
      {"voucher_type_guid": "v3", "name": "Sales", "parent_guid": "v1", "numbering_method": "Automatic (Manual Override)"},
      {"voucher_type_guid": "v4", "name": "GST Sale", "parent_guid": "v1"},
      {"voucher_type_guid": "v5", "name": "Purchase GST", "reserved_name": "Purchase", "numbering_method": "Multi-user Auto"},
      {"voucher_type_guid": "v6", "name": "Stock Move", "reserved_name": "Stock Journal"}
    ],
    "ledgers": [{"ledger_guid": "l1", "name": "Local Sales", "parent": "Sales Accounts"},
                {"ledger_guid": "l2", "name": "Purchases", "parent": "Purchase Accounts"},
                {"ledger_guid": "l3", "name": "Imports", "parent": "Purchase Accounts"}]
  })J");
}

// Labels of the visible sheet rows from top to bottom, sorted by scene y. The search starts at the
// window's content item and not at the page's root, so it also reaches items shown over the page.
QStringList sheetRows(Page& page) {
  QMap<qreal, QString> byY;
  for (QQuickItem* row : itemsNamed(page.h.window()->contentItem(), "wizardSheetRow"))
    if (row->isVisible()) byY.insert(row->mapToScene(QPointF()).y(), row->property("label").toString());
  return byY.values();
}

// Opens the sheet through the state and waits until it exists. The sheet is looked up afresh for
// the return, so the result is null if it did not appear.
QObject* openSheet(Page& page) {
  page.state->openVoucherTypes();
  page.h.settleUntil([&] { return page.h.find("wizardSearchSheet") != nullptr; });
  page.h.settle();
  return page.h.find("wizardSearchSheet");
}

TEST(WizardFrameCases, TypeSheetOrderSearchAndChoice) {
  auto script = std::make_shared<Script>();
  script->masters = typeBooks();
  Page page(script);
  ASSERT_TRUE(page.state && page.state->ready());
  auto* state = page.state;
  EXPECT_EQ(state->voucherTypeText(), "sales");  // the first of the equal preferences
  EXPECT_EQ(state->voucherNoHint(), "Required — type the number");
  EXPECT_TRUE(page.item("wizardBasics")->isVisible());

  QObject* sheet = openSheet(page);
  ASSERT_NE(sheet, nullptr) << page.h.warnings().join('\n').toStdString();
  EXPECT_EQ(page.h.find("wizardSheetTitle")->property("text").toString(), "Voucher type");
  // Sales types come first, ordered by name with capitals before small letters, then purchase,
  // payment and stock journal. "Sales" and "GST Sale" have no reserved name of their own, yet
  // stand with their parent "sales".
  EXPECT_EQ(sheetRows(page), (QStringList{"GST Sale", "Sales", "sales", "Purchase GST", "Bank Payment", "Stock Move"}));

  // Mixed case and blanks around: the label or the subtitle holds "gst".
  for (QChar c : QStringLiteral(" GsT ")) QTest::keyClick(page.h.window(), c.toLatin1());
  page.h.settle();
  EXPECT_EQ(sheetRows(page), (QStringList{"GST Sale", "Purchase GST"}));
  // Typed after the earlier text, so the box holds " GsT ZZ". The sentence below quotes it trimmed
  // and in lower case, with the inner blank kept.
  for (char c : {'Z', 'Z'}) QTest::keyClick(page.h.window(), c);
  page.h.settle();
  EXPECT_TRUE(sheetRows(page).isEmpty());
  EXPECT_EQ(page.h.find("wizardSheetEmpty")->property("text").toString(), "Nothing matches \"gst zz\".");

  // Escape gives nothing; the next sheet opens with an empty search.
  QTest::keyClick(page.h.window(), Qt::Key_Escape);
  // The old sheet must be gone before the next one opens, or the wait in `openSheet` would end at
  // once on the one being closed.
  page.h.settleUntil([&] { return page.h.find("wizardSearchSheet") == nullptr; });
  EXPECT_EQ(state->voucherTypeText(), "sales");
  EXPECT_EQ(state->step(), 0) << "Esc in the sheet is not the wizard's back";
  openSheet(page);
  EXPECT_EQ(page.h.find("wizardSheetSearch")->property("text").toString(), "");
  EXPECT_EQ(sheetRows(page).size(), 6);

  // Picking GST Sale (automatic numbering) no longer asks for the number.
  for (QQuickItem* row : itemsNamed(page.h.window()->contentItem(), "wizardSheetRow"))
    if (row->property("label").toString() == "GST Sale") QMetaObject::invokeMethod(row, "clicked");
  page.h.settleUntil([&] { return page.h.find("wizardSearchSheet") == nullptr; });
  page.h.settle();
  EXPECT_EQ(state->voucherTypeText(), "GST Sale");
  EXPECT_EQ(page.h.find("wizardTypeField")->property("value").toString(), "GST Sale");
  // This type has no numbering method at all, which counts as automatic, while " manual " on
  // "sales" asked for a number.
  EXPECT_EQ(state->voucherNoHint(), "Automatic — Tally will number it");
  EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
}

TEST(WizardFrameCases, ApplyingATypeAndTheNumberingHints) {
  auto script = std::make_shared<Script>();
  script->masters = typeBooks();
  auto state = wizard_test::loaded(script);
  ASSERT_TRUE(state->ready());
  // Matches the exact case, since "sales" and "Sales" are different types here. An unknown name
  // gives an empty row.
  auto typeNamed = [&](const QString& name) {
    for (const auto& t : state->voucherTypes())
      if (t.name == name) return t;
    return voucher_draft::VoucherTypeRow{};
  };
  // One ledger under Sales Accounts: filled at load; two under Purchase Accounts: none for a purchase.
  EXPECT_EQ(state->draft().salesLedger->name, "Local Sales");
  // "Automatic (Manual Override)" still asks for a number, as does " manual "; "Multi-user Auto"
  // and no method at all do not.
  const struct {
    const char* type;
    const char* hint;
  } hints[] = {{"sales", "Required — type the number"},
               {"Sales", "Required — type the number"},
               {"Purchase GST", "Automatic — Tally will number it"},
               {"Bank Payment", "Automatic — Tally will number it"}};
  for (const auto& h : hints) {
    state->applyVoucherType(typeNamed(h.type));
    EXPECT_EQ(state->voucherNoHint(), h.hint) << h.type;
  }
  // The ledger filled at load has to be cleared first, because a ledger already in the draft is
  // kept when the type changes. Step 4 is the last of an invoice's five.
  state->editDraft([](auto& d) { d.salesLedger.reset(); d.step = 4; });
  state->applyVoucherType(typeNamed("Purchase GST"));
  EXPECT_FALSE(state->draft().salesLedger) << "two purchase ledgers: none is guessed";
  EXPECT_EQ(state->step(), 4);
  // Ledger mode has steps 0 to 2, so step 4 is pulled back to 2.
  state->applyVoucherType(typeNamed("Bank Payment"));
  EXPECT_EQ(state->step(), 2) << "kept within the three steps";
  EXPECT_EQ(state->railRows()->count(), 3);
  // The draft holds no account ledger at this point and just one lies under Sales Accounts, so it
  // is filled in again.
  state->applyVoucherType(typeNamed("GST Sale"));
  EXPECT_EQ(state->draft().salesLedger->name, "Local Sales");
  // Ledger 2 is "Imports", a purchase account. It survives the change to a sales type too, so a
  // ledger already set is not checked against the new type.
  state->editDraft([&](auto& d) { d.salesLedger = d.ledgers[2]; });
  state->applyVoucherType(typeNamed("Purchase GST"));
  state->applyVoucherType(typeNamed("sales"));
  EXPECT_EQ(state->draft().salesLedger->name, "Imports") << "a chosen account ledger is kept";

  EXPECT_FALSE(state->bad(QString()));
  // Decimals past the third are cut, not rounded: rounding would give 12.346.
  EXPECT_EQ(state->numericFilter("12.34567"), "12.345");
  EXPECT_EQ(state->numericFilter("abc"), "");
}

TEST(WizardFrameCases, DatePickerRange) {
  AddVoucherWizardScreenState s;
  // A date before the picker's range opens it on 1 January 2000 and one after it on 1 January
  // 2100, the first day of that year and not the last. A date inside the range is used as it is.
  const struct {
    QDate date, start;
  } cases[] = {{{1990, 5, 1}, {2000, 1, 1}}, {{2150, 5, 1}, {2100, 1, 1}}, {{2025, 4, 5}, {2025, 4, 5}}};
  for (const auto& c : cases) {
    s.setDate(QDateTime(c.date, QTime(9, 0)));
    EXPECT_EQ(s.datePickerStart(), c.start);
  }
  s.setDate(QDateTime(QDate(2025, 4, 5), QTime(9, 0)));
  EXPECT_EQ(s.dateText(), "05-Apr-2025");
}

TEST(WizardFrameCases, DatePickedOnTheCalendar) {
  auto script = std::make_shared<Script>();
  script->masters = typeBooks();
  Page page(script);
  ASSERT_TRUE(page.state && page.state->ready());
  // Set before the picker opens, as the picker starts on this date's month. Going from 31 March to
  // 1 April crosses a month and a financial year in one pick.
  page.state->setDate(QDateTime(QDate(2025, 3, 31), QTime(9, 0)));
  page.state->openDatePicker();
  page.h.settleUntil([&] { return page.h.find("wizardDatePicker") != nullptr; });
  page.h.settle();
  QObject* grid = page.h.find("wizardDateGrid");
  ASSERT_NE(grid, nullptr) << page.h.warnings().join('\n').toStdString();
  EXPECT_EQ(page.h.find("wizardDateMonth")->property("text").toString(), "March 2025");
  QMetaObject::invokeMethod(page.h.find("wizardDateNext"), "tapped");
  page.h.settle();
  // Raises the grid's `clicked` with the date as its argument, so the test needs no position of a
  // day cell.
  QMetaObject::invokeMethod(grid, "clicked", Q_ARG(QDate, QDate(2025, 4, 1)));
  page.h.settleUntil([&] { return page.h.find("wizardDatePicker") == nullptr; });
  page.h.settle();
  EXPECT_EQ(page.state->dateText(), "01-Apr-2025");
  EXPECT_EQ(page.state->fyLabel(), "FY 2025-26");
  EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
}

TEST(WizardFrameCases, PagesAtEachSizeScaleAndTheme) {
  for (bool dark : {false, true})
    for (double scale : {1.0, 1.3})
      for (QSize size : {QSize(1280, 800), QSize(1099, 800), QSize(390, 844)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(size.width()).arg(size.height()).arg(scale).arg(dark).toStdString());
        // Theme and text scale are shared by the whole process and are set before the page is
        // built, so it is laid out with them from the start.
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        testing_support::run(FontScaleNotifier::instance().setScale(scale));
        auto script = std::make_shared<Script>();
        script->masters = typeBooks();
        Page page(script, size);
        ASSERT_TRUE(page.state && page.state->ready());
        // A refused Continue flags the number the manual type needs.
        page.state->goNext();
        page.h.settle(100);
        EXPECT_EQ(page.state->badKeys(), QStringList{"vno"});
        const qreal frameWidth = page.item("wizardFrame")->width();
        for (const char* name : {"wizardMain", "wizardBack", "wizardSaveDraft", "wizardReference"}) {
          QQuickItem* item = page.item(name);
          ASSERT_NE(item, nullptr) << name;
          // Measured within the frame, so sideways scrolling does not matter: on a 390 wide window
          // the frame is still 1100 and a button may lie past the window's edge. The bottom is
          // held to the window's height instead. Half a pixel is allowed for fractional layout.
          const QRectF r = item->mapRectToItem(page.item("wizardFrame"), QRectF(0, 0, item->width(), item->height()));
          EXPECT_LE(r.right(), frameWidth + 0.5) << name;
          EXPECT_GE(r.top(), -0.5) << name;
          EXPECT_LE(r.bottom(), size.height() + 0.5) << name;
        }
        // The company line stays clear of the type badge.
        QQuickItem* badge = page.item("wizardTypeBadge");
        QQuickItem* company = page.item("wizardCompanyLine");
        // The badge's right edge against the company line's left edge, both in scene coordinates.
        EXPECT_LE(badge->mapToScene(QPointF(badge->width(), 0)).x(), company->mapToScene(QPointF()).x());
        // Each of the twelve looks gets its own tag, such as 390x844_dark_x1.3, so no screenshot
        // overwrites another.
        const QString tag = QStringLiteral("%1x%2_%3_x%4").arg(size.width()).arg(size.height())
                                .arg(dark ? "dark" : "light").arg(scale, 0, 'f', 1);
        EXPECT_FALSE(page.h.savePng("add_voucher_wizard_basics_" + tag).isEmpty());
        openSheet(page);
        EXPECT_FALSE(page.h.savePng("add_voucher_wizard_sheet_" + tag).isEmpty());
        // The sheet is closed before the warnings are read, so those raised by opening and closing
        // it count too.
        QTest::keyClick(page.h.window(), Qt::Key_Escape);
        page.h.settle();
        EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
      }
  // Back to light and normal scale, because these settings outlive the test and would change the
  // pages of later ones.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace wizard_frame_test
