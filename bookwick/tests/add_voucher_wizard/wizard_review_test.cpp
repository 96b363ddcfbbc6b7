// The review step: its sections' summaries in both shapes, its totals, its checks and its links back.
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screens.h"
#include "screens/home/add_voucher_wizard/add_voucher_wizard_screen_state.h"
#include "kits/base/screen_registry.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "tests/add_voucher_wizard/draft_rows.h"
#include "tests/account_screens/screen_items.h"
#include "tests/add_voucher_wizard/wizard_page.h"
#include "tests/add_voucher_wizard/wizard_test_support.h"
#include "tests/support/qml_harness.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace wizard_review_test {

using voucher_draft::LedgerRow;
using Draft = voucher_draft::VoucherDraft;

using draft_rows::ledger;
using draft_rows::type;

// The name doubles as the stock item's guid, and with stock false the guid stays unset. CGST and
// SGST at 9 each add up to the IGST rate of 18, so the tax total is the same within a state and
// across states: 1,100.00 gives 198.00 either way.
voucher_draft::ItemLine line(const QString& name, double qty, double rate, bool stock = true) {
  voucher_draft::ItemLine l;
  if (stock) l.stockItemGuid = name;
  l.name = name;
  l.unit = QStringLiteral("Nos");
  l.quantity = qty;
  l.rate = rate;
  l.cgstRate = l.sgstRate = 9;
  l.igstRate = 18;
  return l;
}

// A base invoice that the cases then alter. Company state and place of supply are equal, which
// makes the tax CGST + SGST until a case changes the place. The ledgers must be filled before the
// party, which is taken from the first of them.
void sale(Draft& d) {
  d.ledgers = {ledger("ravi", "Ravi Stores", "Sundry Debtors", true), ledger("sales", "Local Sales", "Sales Accounts"),
               ledger("rent", "Rent", "Indirect Expenses"), ledger("acme", "Acme Supplies", "Sundry Creditors", true)};
  d.voucherType = type("Sales", "Sales");
  d.voucherPrimary = QStringLiteral("Sales");
  d.companyState = d.placeOfSupply = QStringLiteral("Maharashtra");
  d.partyLedger = d.ledgers[0];
  d.partyLedger->gstin = QStringLiteral("27AAAAA0000A1Z5");
}

// Flattens each section to "number|title|summary", so a single comparison covers the sections'
// count, order and wording.
QStringList summaries(const AddVoucherWizardScreenState& s) {
  QStringList out;
  for (int i = 0; i < s.reviewSections()->count(); ++i) {
    const QVariantMap m = s.reviewSections()->get(i);
    out << m.value("number").toString() + "|" + m.value("title").toString() + "|" + m.value("summary").toString();
  }
  return out;
}

// Every row of a list the view shows, as its roles by name.
QVariantList roleMaps(const KeyedListModelBase* list) {
  QVariantList out;
  for (int i = 0; i < list->count(); ++i) out << list->get(i);
  return out;
}

// The function edits a new state's draft, and the expected sections are written in the form that
// summaries() returns.
struct ReviewCase {
  const char* what;
  std::function<void(Draft&)> set;
  QStringList sections;
};

TEST(WizardFrameCases, ReviewSectionsSummariseEachStep) {
  // Begins with the separator so that it can follow the voucher type's name directly. The day
  // matches the one the loop sets on each state.
  const QString date = QStringLiteral("   ·   05-Apr-2025");
  const ReviewCase cases[] = {
      {"invoice without a number: No. automatic; bill-wise party with an empty name",
       [](Draft& d) {
         sale(d);
         // Spaces alone count as no name, so the summary shows Bill ref "" and not the two spaces.
         d.billName = QStringLiteral("  ");
         // "Loose" has no stock item guid and is left out of both the item list and the tax base:
         // 10 x 100 + 2.5 x 40 = 1,100.00, without its 5.00.
         d.items = {line("Widget", 10, 100), line("Loose", 1, 5, false), line("Nut", 2.5, 40)};
       },
       {"1|Voucher basics|Sales" + date + "   ·   No. automatic",
        "2|Party & billing|Ravi Stores   ·   27AAAAA0000A1Z5   ·   Maharashtra   ·   Bill ref \"\" (New Ref)",
        "3|Items & amount|Widget  10.000 Nos @ 100.00 = 1,000.00\nNut  2.500 Nos @ 40.00 = 100.00",
        "4|Taxes & charges|CGST + SGST on 1,100.00 = 198.00   ·   Round off —"}},
      {"numbered, referenced amount-only invoice at 0.25 across states with a charge and rounding off",
       [](Draft& d) {
         sale(d);
         // A party that isn't bill-wise has no bill reference, so that part drops out of the
         // second section.
         d.partyLedger->isBillWise = false;
         d.partyLedger->gstin.reset();
         // The place now differs from the company's state, which turns the tax into IGST.
         d.placeOfSupply = QStringLiteral("Gujarat");
         d.voucherNumber = QStringLiteral(" S/7 ");
         d.amountOnly = true;
         d.directAmount = 1000;
         // A fractional rate must keep its decimals in the text, "0.25%", and 1,000.00 x 0.25% =
         // 2.50. The whole rate in the next case is shown as "18%".
         d.directGstRate = 0.25;
         // 1,000.00 + 2.50 is not a whole amount, so the dash for rounding comes from this switch.
         // In the first case 1,100.00 + 198.00 is already whole and leaves nothing to round.
         d.applyRoundOff = false;
         // A charge line left at its defaults is still counted, while the taxed value stays at
         // 1,000.00.
         d.charges = {voucher_draft::ChargeLine{}};
       },
       {"1|Voucher basics|Sales" + date + "   ·   No. S/7   ·   Ref PO-9",
        "2|Party & billing|Ravi Stores   ·   no GSTIN   ·   Gujarat",
        "3|Items & amount|Amount only — 1,000.00 at 0.25%",
        "4|Taxes & charges|IGST on 1,000.00 = 2.50   ·   1 charge line(s)   ·   Round off —"}},
      {"amount-only at 18, no party and no place: within one state",
       [](Draft& d) {
         sale(d);
         d.partyLedger.reset();
         // With no place of supply the sale is treated as within the state, hence CGST + SGST. No
         // direct amount is set either, so the amount, the taxed value and the tax are shown as
         // dashes.
         d.placeOfSupply.reset();
         d.amountOnly = true;
         d.directGstRate = 18;
       },
       {"1|Voucher basics|Sales" + date + "   ·   No. automatic", "2|Party & billing|—   ·   no GSTIN   ·   —",
        "3|Items & amount|Amount only — — at 18%", "4|Taxes & charges|CGST + SGST on — = —   ·   Round off —"}},
      {"journal: no number in its basics, one line per ledger line",
       [](Draft& d) {
         sale(d);
         // The party and the other sales values stay in the draft. The change to a journal alone
         // replaces the party, items and tax sections with one section of ledger lines.
         d.voucherType = type("Journal", "Journal");
         d.voucherPrimary = QStringLiteral("Journal");
         // Set only to show that a journal's basics leave it out.
         d.voucherNumber = QStringLiteral("J1");
         d.entries = {voucher_draft::EntryModel::onSide(true), voucher_draft::EntryModel::onSide(false)};
         d.entries[0].ledgerGuid = QStringLiteral("rent");
         d.entries[0].amountText = QStringLiteral("1000");
         // Text that can't be read as a number is shown as a dash, and so is the ledger not chosen
         // on this line.
         d.entries[1].amountText = QStringLiteral("abc");
       },
       {"1|Voucher basics|Journal" + date + "   ·   Ref PO-9", "2|Ledger lines|Dr  Rent  1,000.00\nCr  —  —"}},
  };
  for (const ReviewCase& c : cases) {
    // Each case gets its own state, so no value set by one can carry over into the next.
    AddVoucherWizardScreenState s;
    s.setDate(QDateTime(QDate(2025, 4, 5), QTime(10, 0)));
    s.editDraft(c.set);
    // Only the numbered invoice and the journal get a reference, which lets the other cases show
    // that the "Ref" part disappears without one. The spaces around PO-9 are trimmed in the
    // summary.
    if (s.draft().voucherNumber.contains("S/7") || !s.isInventoryMode()) s.setReferenceText(QStringLiteral(" PO-9 "));
    // A summary can itself contain line breaks, so the sections are joined with a "~" line to keep
    // their borders visible when the texts differ.
    EXPECT_EQ(summaries(s).join("\n~\n").toStdString(), c.sections.join("\n~\n").toStdString()) << c.what;
  }
}

// The invoice total is 1,100.00 taxable + 198.00 tax = 1,298.00. The same state then becomes a
// payment, so its rows must change shape although the items are still in the draft.
TEST(WizardFrameCases, ReviewTotalsInBothShapes) {
  AddVoucherWizardScreenState s;
  s.editDraft([](Draft& d) {
    sale(d);
    d.items = {line("Widget", 10, 100), line("Nut", 2.5, 40)};
  });
  EXPECT_EQ(s.reviewTotalLabel(), "INVOICE TOTAL");
  EXPECT_EQ(s.reviewTotalText(), "1,298.00");
  EXPECT_EQ(roleMaps(s.reviewTotalRows()), (QVariantList{QVariantMap{{"label", "Taxable value"}, {"value", "1,100.00"}},
                                               QVariantMap{{"label", "CGST + SGST"}, {"value", "198.00"}},
                                               QVariantMap{{"label", "Round off"}, {"value", "—"}}}));
  s.editDraft([](Draft& d) {
    d.voucherType = type("Payment", "Payment");
    d.voucherPrimary = QStringLiteral("Payment");
    // The two sides are unequal on purpose: the total must be 250.50, not the credit's 200.00 or
    // the sum of 450.50.
    d.entries[0].amountText = QStringLiteral("250.5");
    d.entries[1].amountText = QStringLiteral("200");
  });
  EXPECT_EQ(s.reviewTotalLabel(), "VOUCHER TOTAL");
  EXPECT_EQ(s.reviewTotalText(), "250.50");
  EXPECT_EQ(roleMaps(s.reviewTotalRows()), (QVariantList{QVariantMap{{"label", "Debit total"}, {"value", "250.50"}},
                                               QVariantMap{{"label", "Credit total"}, {"value", "200.00"}}}));
}

// Journal is the only voucher type, so the wizard has its ledger-line shape, with steps 0 basics,
// 1 lines and 2 review. Acme is bill-wise, which is why the tests give its line a bill type.
Json journalBooks() {
  return Json::parse(R"({
    "company": {"company_name": "Velmora Traders"},
    "voucher_types": [{"voucher_type_guid": "vj", "name": "Journal", "reserved_name": "Journal"}],
    "ledgers": [{"ledger_guid": "rent", "name": "Rent", "parent": "Indirect Expenses"},
                {"ledger_guid": "acme", "name": "Acme Supplies", "parent": "Sundry Creditors", "is_billwise_on": 1}]
  })");
}

TEST(WizardFrameCases, ReviewPageShowsSectionsChecksAndEditLinks) {
  wizard_test::registerWizardOver(journalBooks());
  QmlHarness h;
  QObject* root = wizard_test::loadWizardPage(h, QSize(1280, 800));
  ASSERT_TRUE(root) << h.warnings().join('\n').toStdString();
  auto* state = qobject_cast<AddVoucherWizardScreenState*>(root->property("screenState").value<QObject*>());
  // The null check keeps a failed cast from crashing the wait, and the assertion after it then
  // reports the failure.
  h.settleUntil([&] { return state && state->ready(); });
  ASSERT_TRUE(state && state->ready());
  state->setDate(state->date().addDays(3));  // a date ahead fails the date check
  // Writing the step into the draft goes straight to the review, without Continue and its checks.
  state->editDraft([](Draft& d) {
    draft_rows::rentOnAccountToAcme(d);
    d.step = 2;
  });
  h.settle();
  QQuickItem* content = h.window()->contentItem();
  // Sorts the items by their scene y, so that index 0 is the topmost whatever order the search
  // finds them in. The map keeps one item for each y, which suits sections stacked in a column but
  // would lose items standing side by side.
  auto inOrder = [&](const char* name) {
    QMap<qreal, QQuickItem*> byY;
    for (QQuickItem* i : itemsNamed(content, name)) byY.insert(i->mapToScene(QPointF()).y(), i);
    return byY.values();
  };
  QStringList titles;
  for (QQuickItem* i : inOrder("wizardReviewSection")) titles << i->property("title").toString();
  EXPECT_EQ(titles, (QStringList{"Voucher basics", "Ledger lines"}));
  bool failingDateShown = false;
  // The label is matched loosely by "date" in either case, so the test depends on which check
  // fails and not on its exact wording.
  for (QQuickItem* i : itemsNamed(content, "wizardReviewCheck"))
    if (!i->property("pass").toBool() && i->property("label").toString().contains("date", Qt::CaseInsensitive))
      failingDateShown = true;
  EXPECT_TRUE(failingDateShown);
  const auto links = inOrder("wizardReviewEdit");
  ASSERT_EQ(links.size(), 2);
  EXPECT_EQ(links[1]->property("text").toString(), "Edit step 2");
  // The click is given in window coordinates, so the link's centre is mapped from its own
  // coordinates to the scene.
  const QPointF centre = links[1]->mapToScene(QPointF(links[1]->width() / 2, links[1]->height() / 2));
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre.toPoint());
  h.settle();
  // Steps count from 0, so "Edit step 2" leads to step 1. Going back this way also marks no field
  // as bad.
  EXPECT_EQ(state->step(), 1);
  EXPECT_TRUE(state->badKeys().isEmpty());
}

// The ledger lines with a refused Continue and the review with a failing check, at each size, text scale and
// theme: the cards, the checks and the footer's buttons stay inside the frame and the window's height.
TEST(WizardFrameCases, LinesAndReviewAtEachSizeScaleAndTheme) {
  wizard_test::atEachWizardLook(journalBooks(), [&](QmlHarness& h, AddVoucherWizardScreenState* state,
                                                   const wizard_test::WizardLook& look) {
    const auto& [dark, scale, size, tag] = look;
    QQuickItem* frame = qobject_cast<QQuickItem*>(h.find("wizardFrame"));
    // Edges are measured in the frame's coordinates, with half a pixel allowed for rounding in
    // scaled layouts. The sides are held to the frame's width and the bottom to the window's
    // height, so an 800 high window allows up to 800.5. Hidden items are passed over.
    auto inside = [&](const char* name) {
      for (QQuickItem* i : itemsNamed(h.window()->contentItem(), name)) {
        if (!i->isVisible()) continue;
        const QRectF r = i->mapRectToItem(frame, QRectF(0, 0, i->width(), i->height()));
        EXPECT_LE(r.right(), frame->width() + 0.5) << name;
        EXPECT_GE(r.left(), -0.5) << name;
        EXPECT_LE(r.bottom(), size.height() + 0.5) << name;
      }
    };
    // Leaves the basics for the ledger lines. Only the debit ledger is then filled in, so that the
    // second goNext has something to refuse.
    state->goNext();
    h.settle();
    state->editDraft([](Draft& d) { d.entries[0].ledgerGuid = QStringLiteral("rent"); });
    state->goNext();  // refused: the credit line has no ledger and neither line an amount
    h.settle(100);
    // Still being on step 1 shows the refusal, so the measurements and the picture that follow are
    // of the lines in that state.
    ASSERT_EQ(state->step(), 1);
    for (const char* name : {"wizardEntryLedger", "wizardEntryAmount", "wizardAddCredit", "wizardMain", "wizardBack"})
      inside(name);
    EXPECT_FALSE(h.savePng("add_voucher_wizard_lines_" + tag).isEmpty());

    state->setDate(state->date().addDays(3));  // a date ahead fails the date check
    // Completes both lines at 1000, so debit and credit balance, and opens the review directly.
    // The date ahead would otherwise not be the only thing wrong with the voucher.
    state->editDraft([](Draft& d) {
      d.entries[0].amountText = QStringLiteral("1000");
      d.entries[1].ledgerGuid = QStringLiteral("acme");
      d.entries[1].billType = QStringLiteral("On Account");
      d.entries[1].amountText = QStringLiteral("1000");
      d.step = 2;
    });
    h.settle(100);
    for (const char* name : {"wizardReviewSection", "wizardReviewCheck", "wizardReviewTotals", "wizardNarration", "wizardMain"})
      inside(name);
    EXPECT_FALSE(h.savePng("add_voucher_wizard_review_" + tag).isEmpty());
    if (size.width() < 1100) {  // the checks and the post button, scrolled to
      QObject* scroller = h.find("wizardScroller");
      // The content's width less the window's is the furthest scroll position: content 1100 wide
      // in a window of 1000 scrolls to 100, which brings its right edge into view.
      scroller->setProperty("contentX", scroller->property("contentWidth").toReal() - size.width());
      h.settle();
      EXPECT_FALSE(h.savePng("add_voucher_wizard_review_" + tag + "_end").isEmpty());
    }
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  });
  // Brightness and text scale live in shared instances that the looks change, so both are put back
  // here or later tests would start with the last look's settings.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace wizard_review_test
