// The taxes step: extra charges with their effect and GST base, and the GST table by rate.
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
#include <functional>
#include <QTest>
#include <gtest/gtest.h>

namespace wizard_charges_test {

using namespace wizard_test;

// The taxes step alone over `state`, drawn in `h` (animations stepped by hand) at 1100x700.
QObject* loadTaxesStep(QmlHarness& h, AddVoucherWizardScreenState* state) {
  h.stepAnimations();
  return h.load(QUrl("qrc:/Velmora/AddVoucherWizard/TaxesStep.qml"), {{"wizard", QVariant::fromValue(static_cast<QObject*>(state))}},
                QSize(1100, 700));
}

void useType(AddVoucherWizardScreenState& s, const QString& name) {
  for (const auto& t : s.voucherTypes())
    if (t.name == name) s.applyVoucherType(t);
}

voucher_draft::ItemLine line(double qty, double rate, double cgst, double igst) {
  voucher_draft::ItemLine l;
  l.stockItemGuid = QStringLiteral("i1");
  l.name = QStringLiteral("Item");
  l.quantity = qty;
  l.rate = rate;
  l.cgstRate = l.sgstRate = cgst;
  l.igstRate = igst;
  return l;
}

QStringList chargeCells(const AddVoucherWizardScreenState& s, const char* role) {
  QStringList out;
  for (int i = 0; i < s.chargeRows()->count(); ++i) out << s.chargeRows()->get(i).value(role).toString();
  return out;
}

QStringList gstRows(const AddVoucherWizardScreenState& s) {
  QStringList out;
  for (const auto& r : s.gstRowList())
    out << QStringList{r.rateText, r.taxableText, r.cgstText, r.sgstText, r.igstText, r.lineTotalText}.join(" | ");
  return out;
}

TEST(ChargesTaxesCases, AddChargeOnASaleAndAPurchase) {
  for (const char* type : {"GST Purchase", "GST Tax Invoice"}) {
    SCOPED_TRACE(type);
    auto state = invoiceState();
    useType(*state, type);
    ScriptedDialogs host;
    state->setDialogs(&host);
    SheetAnswers sheet;
    answerSheets(host, sheet);
    const bool sale = QString(type) == "GST Tax Invoice";
    sheet.pick = sale ? QStringLiteral("Freight Collected") : QStringLiteral("Freight Paid");
    state->addChargeLine();
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.title, "Charge ledger");
    EXPECT_EQ(sheet.rows, sale ? (QStringList{"Output CGST 9% / Duties & Taxes", "Output SGST 9% / Duties & Taxes",
                                              "Output IGST / Duties & Taxes", "Freight Collected / Indirect Incomes"})
                               : (QStringList{"Output CGST 9% / Duties & Taxes", "Output SGST 9% / Duties & Taxes",
                                              "Output IGST / Duties & Taxes", "Freight Paid / Indirect Expenses"}));
    EXPECT_EQ(chargeCells(*state, "effectText"), QStringList{"Adds to invoice (Cr)"});
    EXPECT_EQ(chargeCells(*state, "ledgerText"), QStringList{*sheet.pick});
    EXPECT_EQ(chargeCells(*state, "tagText"), QStringList{"IN GST BASE"});
    // Posted on the account side: credit on a sale, debit on a purchase.
    EXPECT_EQ(state->draft().charges[0].isDebit, !sale);
  }
}

TEST(ChargesTaxesCases, EffectsOnTheTotals) {
  auto state = invoiceState();
  state->editDraft([](auto& d) { d.items = {line(2, 100, 9, 18)}; });
  state->addChargeLine();  // no dialog host: the sheet opens nowhere and the line stays without a ledger
  EXPECT_EQ(chargeCells(*state, "ledgerText"), QStringList{"Select ledger"});
  EXPECT_TRUE(state->chargeRows()->get(0).value("ledgerMuted").toBool());
  state->setChargeAmount(0, "100");
  EXPECT_DOUBLE_EQ(state->taxableTotal(), 300);
  EXPECT_DOUBLE_EQ(state->grossTotal(), 200 + 100 + 54);

  // Flipped on a sale it reduces the invoice and, tagged or not, adds nothing to the GST base.
  state->flipChargeEffect(0);
  EXPECT_EQ(chargeCells(*state, "effectText"), QStringList{"Reduces invoice (Dr)"});
  EXPECT_TRUE(state->draft().charges[0].isDebit);
  EXPECT_EQ(chargeCells(*state, "tagText"), QStringList{"IN GST BASE"});
  EXPECT_DOUBLE_EQ(state->taxableTotal(), 200);
  EXPECT_DOUBLE_EQ(state->grossTotal(), 200 + 36 - 100);

  // Sale to purchase: the side stays, so the line now adds.
  useType(*state, "GST Purchase");
  EXPECT_EQ(chargeCells(*state, "effectText"), QStringList{"Adds to invoice (Cr)"});
  EXPECT_TRUE(state->draft().charges[0].isDebit);
  state->flipChargeGstBase(0);
  EXPECT_EQ(chargeCells(*state, "tagText"), QStringList{"OUTSIDE GST"});
  EXPECT_DOUBLE_EQ(state->nonTaxableCharges(), 100);
}

TEST(ChargesTaxesCases, AmountBoxAndStepCheck) {
  auto state = invoiceState();
  state->editDraft([](auto& d) { d.charges.append(voucher_draft::ChargeLine{}); });
  struct Case {
    const char* typed;
    const char* kept;
    double amount;
  };
  const Case cases[] = {{"1,000", "1", 1}, {"12.3456", "12.345", 12.345}, {"-50", "", 0}, {"75.5", "75.5", 75.5}};
  for (const auto& c : cases) {
    EXPECT_EQ(state->setChargeAmount(0, c.typed), c.kept) << c.typed;
    EXPECT_EQ(chargeCells(*state, "amountText"), QStringList{c.kept});
    EXPECT_DOUBLE_EQ(state->draft().charges[0].amount, c.amount) << c.typed;
  }
  // A ledger and an amount of 0: the step is refused with the amount flagged, and the row shows it.
  state->editDraft([&](auto& d) { d.charges[0].ledger = ledgerNamed(*state, "Freight Collected"); });
  state->setChargeAmount(0, "0");
  const auto issue = state->issueFor(3);
  ASSERT_TRUE(issue);
  EXPECT_TRUE(issue->fieldKeys.contains("charge:0:amount"));
  EXPECT_FALSE(issue->fieldKeys.contains("charge:0:ledger"));
  state->editDraft([](auto& d) {
    d.step = 3;
    d.flaggedFields = {"charge:0:amount"};
  });
  EXPECT_TRUE(state->chargeRows()->get(0).value("flagged").toBool());
  EXPECT_FALSE(state->chargeRows()->get(0).value("ledgerBad").toBool());
}

TEST(ChargesTaxesCases, RemoveTakesAChargeOut) {
  auto state = invoiceState();
  state->editDraft([](auto& d) { d.items = {line(1, 1000, 9, 18)}; });
  for (const char* amount : {"10", "20", "30"}) {
    state->addChargeLine();
    state->setChargeAmount(int(state->draft().charges.size()) - 1, amount);
  }
  state->removeChargeLine(1);
  EXPECT_EQ(chargeCells(*state, "amountText"), (QStringList{"10", "30"}));
  EXPECT_DOUBLE_EQ(state->taxableCharges(), 40);
  // A charge added by mistake no longer holds the step: removed, nothing is left to complete.
  state->removeChargeLine(0);
  state->removeChargeLine(0);
  EXPECT_TRUE(state->draft().charges.isEmpty());
  const auto issue = state->issueFor(3);
  EXPECT_FALSE(issue && std::any_of(issue->fieldKeys.begin(), issue->fieldKeys.end(),
                                    [](const QString& k) { return k.startsWith("charge:"); }));
}

TEST(ChargesTaxesCases, GstTableByRate) {
  auto state = invoiceState();
  // No items and no amount.
  EXPECT_TRUE(state->gstEmpty());
  EXPECT_EQ(state->gstTotalCells(), (QStringList{"Total", "—", "—", "—", "—", "—"}));

  // 18% met first, 5% listed first; a 0% bucket shows only its value.
  state->editDraft([](auto& d) { d.items = {line(2, 100, 9, 18), line(1, 50, 2.5, 5), line(1, 30, 0, 0)}; });
  EXPECT_EQ(gstRows(*state), (QStringList{"0% | 30.00 | — | — | — | 30.00", "5% | 50.00 | 1.25 | 1.25 | — | 52.50",
                                          "18% | 200.00 | 18.00 | 18.00 | — | 236.00"}));
  EXPECT_EQ(state->gstTotalCells(), (QStringList{"Total", "280.00", "19.25", "19.25", "—", "318.50"}));

  // Inter-state: dashes under CGST and SGST everywhere, rates from IGST.
  state->editDraft([](auto& d) {
    d.placeOfSupply = QStringLiteral("Goa");
    d.items = {line(4, 100, 0.125, 0.25), line(2, 100, 1.25, 2.5), line(1, 100, 9, 18)};
  });
  EXPECT_EQ(gstRows(*state), (QStringList{"0.25% | 400.00 | — | — | 1.00 | 401.00",
                                          "2.50% | 200.00 | — | — | 5.00 | 205.00",
                                          "18% | 100.00 | — | — | 18.00 | 118.00"}));
  EXPECT_EQ(state->gstTotalCells(), (QStringList{"Total", "700.00", "—", "—", "24.00", "724.00"}));
  EXPECT_EQ(state->taxBannerTitle(), "Inter-state supply — IGST applies");
  EXPECT_EQ(state->taxBannerDetail(),
            "Company state Maharashtra  →  place of supply Goa. CGST and SGST are switched off for this voucher.");

  // No company state known: intra-state, with a dash in its place.
  state->editDraft([](auto& d) {
    d.companyState.reset();
    d.placeOfSupply = QStringLiteral("Goa");
  });
  EXPECT_EQ(state->taxBannerTitle(), "Intra-state supply — CGST + SGST apply");
  EXPECT_EQ(state->taxBannerDetail(),
            "Company state —  →  place of supply Goa. IGST is switched off for this voucher.");
}

TEST(ChargesTaxesCases, ViewIntraAndInterState) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  state->editDraft([](auto& d) { d.items = {line(2, 100, 9, 18), line(1, 50, 2.5, 5)}; });
  state->addChargeLine();
  state->setChargeAmount(0, "100");
  QmlHarness h;
  QObject* step = loadTaxesStep(h, state.get());
  ASSERT_NE(step, nullptr) << h.warnings().join('\n').toStdString();
  step->setProperty("width", 1040);
  h.settle();
  EXPECT_EQ(itemsNamed(step, "wizardGstRow").size(), 2);
  EXPECT_FALSE(qobject_cast<QQuickItem*>(h.find("wizardGstEmpty"))->isVisible());
  EXPECT_EQ(h.find("wizardTaxBannerTitle")->property("text").toString(), "Intra-state supply — CGST + SGST apply");
  EXPECT_FALSE(h.savePng("add_voucher_wizard_taxes_intra").isEmpty());

  // Each charge row carries its Remove; a removed charge's row goes.
  ASSERT_EQ(itemsNamed(step, "wizardChargeRemove").size(), 1);
  state->editDraft([](auto& d) { d.placeOfSupply = QStringLiteral("Goa"); });
  h.settle();
  EXPECT_FALSE(h.savePng("add_voucher_wizard_taxes_inter").isEmpty());
  state->removeChargeLine(0);
  h.settle();
  EXPECT_TRUE(itemsNamed(step, "wizardChargeRow").isEmpty());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The charge's amount box keeps following its charge after it strips a keystroke ("40x" keeps "40").
TEST(ChargesTaxesCases, TheAmountBoxFollowsItsChargeAfterAStrippedKeystroke) {
  auto state = invoiceState();
  ScriptedDialogs host;
  state->setDialogs(&host);
  state->editDraft([](auto& d) { d.items = {line(2, 100, 9, 18)}; });
  state->addChargeLine();
  QmlHarness h;
  QObject* step = loadTaxesStep(h, state.get());
  ASSERT_NE(step, nullptr) << h.warnings().join('\n').toStdString();
  step->setProperty("width", 1040);
  h.settle();
  const auto box = [&] {
    const auto boxes = itemsNamed(step, "wizardChargeAmount");
    return boxes.isEmpty() ? nullptr : boxes.first();
  };
  ASSERT_TRUE(box());
  box()->forceActiveFocus();
  for (char c : std::string("40x")) QTest::keyClick(h.window(), c);
  h.settle();
  EXPECT_EQ(box()->property("text").toString(), "40");
  EXPECT_EQ(state->chargeAmountText(0), "40");
  state->setChargeAmount(0, "90");
  h.settle();
  EXPECT_EQ(box()->property("text").toString(), "90");
}

// The texts of a charge row that are cut, elided, wider than their box or reach past the row's own box (the
// page's sideways scroll on a phone hides a part of the row, which is no fault of the row).
QStringList cutInRow(QQuickItem* row) {
  QStringList out;
  const QRectF box = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
  std::vector<QQuickItem*> pending{row};
  while (!pending.empty()) {
    QQuickItem* i = pending.back();
    pending.pop_back();
    if (!i->isVisible()) continue;
    const QString text = i->property("text").toString();
    if (i->inherits("QQuickText") && !text.isEmpty()) {
      const bool oneLine = i->property("wrapMode").toInt() == 0;
      if (i->property("truncated").toBool()) out << text + ": cut";
      else if (oneLine && i->implicitWidth() > i->width() + 1.0) out << text + ": wider than its box";
      const QRectF r = i->mapRectToScene(QRectF(0, 0, std::min(i->width(), i->implicitWidth()),
                                                std::max(i->height(), i->property("contentHeight").toReal())));
      if (!box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r)) out << text + ": past its row";
    }
    for (QQuickItem* c : i->childItems()) pending.push_back(c);
  }
  return out;
}

// Loads the whole wizard at each size, text scale and theme, fills the draft and lands on the taxes step, then
// hands the page to `check`; `first` names the rows to bring into view for the screenshots, saved as
// `shot`_<size>_<theme>_<scale> (on a phone also _row, the rows' right end, and _end, the page's).
void atEachLook(const std::function<void(AddVoucherWizardScreenState&)>& fill, const QString& first,
                const QString& shot, const std::function<void(QmlHarness&)>& check) {
  atEachWizardLook(invoiceBooks(), [&](QmlHarness& h, AddVoucherWizardScreenState* state, const WizardLook& look) {
    const auto& [dark, scale, size, tag] = look;
    fill(*state);
    state->editDraft([](auto& d) { d.step = 3; });
    h.settle();
    check(h);
    // Brought into view, and on a phone its right end too, for a person to look at.
    const auto rows = itemsNamed(h.window()->contentItem(), first);
    if (QObject* body = h.find(QStringLiteral("wizardBodyScroll")); body && !rows.isEmpty()) {
      if (auto* flick = body->property("contentItem").value<QQuickItem*>()) {
        const QRectF r = rows[0]->mapRectToItem(flick->property("contentItem").value<QQuickItem*>(), QRectF(0, 0, 1, 1));
        flick->setProperty("contentY", std::max(0.0, std::min(r.top() - 100, flick->property("contentHeight").toReal() - flick->height())));
        h.settle();
      }
    }
    EXPECT_FALSE(h.savePng(shot + "_" + tag).isEmpty());
    if (QObject* scroller = h.find(QStringLiteral("wizardScroller")); scroller && size.width() < 1100) {
      if (!rows.isEmpty()) {
        const QRectF r = rows[0]->mapRectToItem(scroller->property("contentItem").value<QQuickItem*>(),
                                                QRectF(0, 0, rows[0]->width(), 1));
        scroller->setProperty("contentX", std::max(0.0, r.right() + 8 - size.width()));
        h.settle();
        EXPECT_FALSE(h.savePng(shot + "_" + tag + "_row").isEmpty());
      }
      scroller->setProperty("contentX", scroller->property("contentWidth").toReal() - size.width());
      h.settle();
      EXPECT_FALSE(h.savePng(shot + "_" + tag + "_end").isEmpty());
    }
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  });
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
}

void expectRowsFit(QmlHarness& h, const QString& name, qsizetype count) {
  const auto rows = itemsNamed(h.window()->contentItem(), name);
  ASSERT_EQ(rows.size(), count) << name.toStdString();
  for (QQuickItem* row : rows)
    EXPECT_TRUE(cutInRow(row).isEmpty()) << name.toStdString() << ":\n" << cutInRow(row).join(QLatin1Char('\n')).toStdString();
}

TEST(ChargesTaxesCases, ChargeRowTextsFitAtEachSizeScaleAndTheme) {
  // One charge that adds and one that reduces: both captions and a Remove each.
  const auto fill = [](AddVoucherWizardScreenState& state) {
    state.editDraft([&](auto& d) {
      d.items = {line(2, 100, 9, 18)};
      d.charges = {voucher_draft::ChargeLine{}, voucher_draft::ChargeLine{}};
      d.charges[0].ledger = ledgerNamed(state, "Freight Collected");
      d.charges[0].amount = 1250;
      d.charges[1].ledger = ledgerNamed(state, "Freight Collected");
      d.charges[1].amount = 75;
      d.charges[1].isDebit = true;
    });
  };
  atEachLook(fill, QStringLiteral("wizardChargeRow"), QStringLiteral("add_voucher_wizard_charges"),
             [](QmlHarness& h) {
               expectRowsFit(h, QStringLiteral("wizardChargeRow"), 2);
               // The table's title and its caption side by side or one under the other, never on each other.
               const auto heading = itemsNamed(h.window()->contentItem(), QStringLiteral("wizardChargesHeading"));
               ASSERT_EQ(heading.size(), 1);
               const auto texts = heading[0]->childItems();
               ASSERT_EQ(texts.size(), 2);
               const auto box = [](QQuickItem* t) { return t->mapRectToScene(QRectF(0, 0, t->implicitWidth(), t->implicitHeight())); };
               EXPECT_FALSE(box(texts[0]).intersects(box(texts[1])));
               EXPECT_TRUE(cutInRow(heading[0]).isEmpty()) << cutInRow(heading[0]).join(QLatin1Char('\n')).toStdString();
             });
}

// The GST table's heading, rate rows and total keep every figure whole, within and across states, with
// amounts of a real invoice (lakhs, a fractional rate).
TEST(ChargesTaxesCases, GstTableTextsFitAtEachSizeScaleAndTheme) {
  for (bool intra : {true, false}) {
    SCOPED_TRACE(intra ? "intra-state" : "inter-state");
    const auto fill = [intra](AddVoucherWizardScreenState& state) {
      state.editDraft([&](auto& d) {
        d.items = {line(12, 10416.67, 9, 18), line(3, 41666.5, 14, 28), line(40, 112.5, 0.125, 0.25)};
        if (!intra) d.placeOfSupply = QStringLiteral("Goa");
      });
    };
    atEachLook(fill, QStringLiteral("wizardGstHead"),
               QStringLiteral("add_voucher_wizard_gst_") + (intra ? "intra" : "inter"), [](QmlHarness& h) {
                 expectRowsFit(h, QStringLiteral("wizardGstHead"), 1);
                 expectRowsFit(h, QStringLiteral("wizardGstRow"), 3);
                 expectRowsFit(h, QStringLiteral("wizardGstTotal"), 1);
               });
  }
}

}  // namespace wizard_charges_test
