// The wizard's page offscreen, registered on its screen id with scripted masters.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "screens/kit/screen_registry.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/qml_harness.h"

#include "tests/account_screens/screen_items.h"
#include "widgets/message_helper.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace wizard_frame_test {

using namespace wizard_test;

struct Page {
  QmlHarness h;
  QObject* root = nullptr;
  AddVoucherWizardScreenState* state = nullptr;

  Page(const std::shared_ptr<Script>& script, QSize size = QSize(1280, 800)) {
    registerAddVoucherWizardScreens(scripted(script));
    const auto view = ScreenRegistry::viewFor(ScreenIds::addVoucherWizard);
    if (!view) return;
    root = h.load(*view, {}, size, ScreenRegistry::setupFor(ScreenIds::addVoucherWizard));
    if (!root) return;
    state = qobject_cast<AddVoucherWizardScreenState*>(root->property("screenState").value<QObject*>());
    h.settleUntil([this] { return state && !state->loading(); });
    h.settle();
  }
  QQuickItem* item(const char* name) const { return qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name))); }
};

TEST(WizardFrameCases, LoadFailureShowsItsSentenceAndRetryLoads) {
  auto script = std::make_shared<Script>();
  script->companyGuid = std::nullopt;
  Page page(script);
  ASSERT_NE(page.state, nullptr) << page.h.warnings().join('\n').toStdString();
  ASSERT_TRUE(page.item("wizardError")->isVisible());
  EXPECT_EQ(page.h.find("wizardErrorText")->property("text").toString(),
            "No company selected. Please pick a company in Settings first.");
  EXPECT_FALSE(page.item("wizardScroller")->isVisible());

  script->companyGuid = QStringLiteral("c1");
  script->masters = Json::parse(R"({"company": {"company_name": "Velmora Traders"}})");
  QMetaObject::invokeMethod(page.h.find("wizardRetry"), "clicked");
  page.h.settleUntil([&] { return page.state->ready(); });
  page.h.settle();
  EXPECT_FALSE(page.item("wizardError")->isVisible());
  EXPECT_TRUE(page.item("wizardScroller")->isVisible());
  EXPECT_TRUE(page.h.find("wizardCompanyLine")->property("text").toString().startsWith("Velmora Traders   ·   FY "));
  EXPECT_TRUE(page.h.warnings().isEmpty()) << page.h.warnings().join('\n').toStdString();
}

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

QStringList figureCaptions(const Page& page) {
  QMap<qreal, QString> byX;
  for (QQuickItem* figure : itemsNamed(page.root, "wizardFigure"))
    if (figure->isVisible()) byX.insert(figure->mapToScene(QPointF()).x(), figure->property("caption").toString());
  const QStringList out = byX.values();
  return out;
}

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
    EXPECT_EQ(page.item("wizardFrame")->width(), std::max(1100, width));
    EXPECT_EQ(scroller->property("contentWidth").toReal() > scroller->property("width").toReal(), width < 1100);
  }
}

TEST(WizardFrameCases, FinancialYearLabel) {
  struct Case {
    QDate date;
    const char* label;
  };
  const Case cases[] = {{{2025, 3, 31}, "FY 2024-25"}, {{2025, 4, 1}, "FY 2025-26"}, {{2100, 1, 15}, "FY 2099-00"},
                        {{2099, 4, 1}, "FY 2099-00"}, {{2000, 6, 1}, "FY 2000-01"}};
  AddVoucherWizardScreenState s;
  for (const auto& c : cases) {
    s.setDate(QDateTime(c.date, QTime(10, 0)));
    EXPECT_EQ(s.fyLabel(), c.label) << c.date.toString().toStdString();
  }
}

TEST(WizardFrameCases, KeysStepsAndFooter) {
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
  EXPECT_TRUE(page.h.find("wizardBack")->property("muted").toBool());
  EXPECT_EQ(state->mainButtonText(), "Continue to party");

  // Enter moves on; the party step is blocked and flags its field.
  press(page, Qt::Key_Return);
  EXPECT_EQ(state->step(), 1);
  EXPECT_EQ(state->mainButtonText(), "Continue to items");
  EXPECT_FALSE(page.h.find("wizardBack")->property("muted").toBool());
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
  EXPECT_EQ(state->footerFigures().value(2).toMap().value("value").toString(), "(10.00)");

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

}  // namespace wizard_frame_test
