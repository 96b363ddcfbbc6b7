// The invoice steps on the whole page at each size, text scale and theme: drawn without a QML warning, kept
// inside the 1100-wide frame, and saved for a person to look at.
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/screen_registry.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "tests/account_screens/screen_items.h"
#include "tests/add_voucher_wizard/wizard_invoice_support.h"
#include "tests/add_voucher_wizard/wizard_page.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace wizard_invoice_pages_test {

using namespace wizard_test;


TEST(InvoiceStepPages, AtEachSizeScaleAndTheme) {
  atEachWizardLook(invoiceBooks(), [&](QmlHarness& h, AddVoucherWizardScreenState* state, const WizardLook& look) {
    const auto& [dark, scale, size, tag] = look;
    h.settle();
    auto* frame = qobject_cast<QQuickItem*>(h.find("wizardFrame"));
    ASSERT_NE(frame, nullptr);
    auto show = [&](int step, const char* body, const QString& name) {
      state->editDraft([step](auto& d) { d.step = step; });
      h.settle();
      auto* item = qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(body)));
      ASSERT_NE(item, nullptr) << body;
      EXPECT_TRUE(item->isVisible()) << body;
      const QRectF r = item->mapRectToItem(frame, QRectF(0, 0, item->width(), item->height()));
      EXPECT_LE(r.right(), frame->width() + 0.5) << body;
      EXPECT_FALSE(h.savePng("add_voucher_wizard_" + name + "_" + tag).isEmpty());
      // On a phone the page scrolls sideways: its right half is looked at too.
      if (QObject* scroller = h.find("wizardScroller"); scroller && size.width() < 1100) {
        scroller->setProperty("contentX", scroller->property("contentWidth").toReal() - size.width());
        h.settle();
        EXPECT_FALSE(h.savePng("add_voucher_wizard_" + name + "_" + tag + "_end").isEmpty());
        scroller->setProperty("contentX", 0);
        h.settle();
      }
    };

    // The prompt card after a fill, then the party step with the filled party.
    state->setPromptText(QStringLiteral("sold 2.5 pcs basmati rice to ravi traders rate 40"));
    state->runPromptFill();
    show(0, "wizardPromptCard", "prompt_filled");
    show(1, "wizardPartyStep", "party");
    // The items table with a flagged line.
    state->editDraft([](auto& d) {
      d.items.append(voucher_draft::ItemLine{});
      d.step = 2;
      d.flaggedFields = {"item:1:stock", "item:1:godown"};
    });
    show(2, "wizardItemsTable", "items_flagged");
    state->setAmountOnly(true);
    state->setDirectAmountText("1500");
    show(2, "wizardAmountOnlyCard", "amount_only");
    state->setAmountOnly(false);
    state->editDraft([](auto& d) {
      d.items.removeLast();
      d.charges.append(voucher_draft::ChargeLine{});
    });
    show(3, "wizardGstTable", "taxes_inter");
    state->editDraft([](auto& d) { d.placeOfSupply = d.companyState; });
    show(3, "wizardGstTable", "taxes_intra");
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  });
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace wizard_invoice_pages_test
