// The wizard's single wide page: its layout rules as tables (content width, weighted field rows, the items
// table's columns, the scroll to a section, when the page is chosen), its sections and summary over the
// wizard's own record, and the page drawn: a sale queued without a party marked and scrolled to, a second tap
// while queueing, the columns at 639 and 640, the step frame whenever the wide flag is off; pictures of a
// sale and a payment at desktop size, both text sizes and both themes.
#include "kits/base/app_colors.h"
#include "models/account_model.h"
#include "models/user.h"
#include "screens/mobile/wizard_items_step.h"
#include "screens/mobile/wizard_review_step.h"
#include "screens/mobile/wizard_wide_page.h"
#include "tests/voucher_wizard/wizard_screen_fixture.h"

#include <QPointer>
#include <qcoro/qcorotimer.h>

namespace wizard_wide_page_test {

using namespace wizard_screen_fixture;

std::vector<std::vector<int>> groupsOf(const std::vector<std::vector<WizardFieldPlace>>& rows) {
  std::vector<std::vector<int>> out;
  for (const auto& r : rows) {
    std::vector<int> g;
    for (const WizardFieldPlace& p : r) g.push_back(p.index);
    out.push_back(g);
  }
  return out;
}

TEST(WideWizardCases, ContentWidthAndFieldRows) {
  EXPECT_EQ(WizardWidePageState::contentWidth(1000), 952);
  EXPECT_EQ(WizardWidePageState::contentWidth(1300), 1200);
  EXPECT_EQ(WizardWidePageState::contentWidth(30), 0);
  using Rows = std::vector<std::vector<int>>;
  struct Case {
    const char* what;
    QList<int> weights;
    double width, minWidth;
    Rows rows;
  };
  const std::vector<Case> cases = {
      {"basics at 696", {4, 4, 7, 3}, 696, 110, {{0, 1, 2, 3}}},
      {"basics at 695", {4, 4, 7, 3}, 695, 110, {{0, 1}, {2, 3}}},
      {"buyer row at 624", {2, 1, 1}, 624, 150, {{0, 1, 2}}},
      {"buyer row at 623", {2, 1, 1}, 623, 150, {{0, 1}, {2}}},
      {"a bill-wise ledger line at 711", {3, 2, 2, 2}, 711, 150, {{0, 1, 2, 3}}},
      {"a bill-wise ledger line at 710", {3, 2, 2, 2}, 710, 150, {{0, 1}, {2, 3}}},
      {"two fields never break", {2, 1}, 80, 150, {{0, 1}}},
      {"one field alone", {2}, 40, 150, {{0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(groupsOf(WizardWidePageState::fieldRows(c.weights, c.width, c.minWidth)), c.rows) << c.what;
  // Shares by weight with 12 between; a pair row by its own two weights; a last single field fills its row.
  const auto one = WizardWidePageState::fieldRows({2, 1, 1}, 648, 150);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0][0].width, 312);
  EXPECT_EQ(one[0][1].x, 324);
  EXPECT_EQ(one[0][2].x, 492);
  const auto pairs = WizardWidePageState::fieldRows({2, 1, 1}, 600, 150);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0][0].width, 392);
  EXPECT_EQ(pairs[1][0].width, 600);
  EXPECT_TRUE(WizardWidePageState::narrowItems(639));
  EXPECT_FALSE(WizardWidePageState::narrowItems(640));
  // A section brought into view stands 0.05 of the free height below the top, within the column's extent.
  EXPECT_DOUBLE_EQ(WizardWidePageState::revealOffset(900, 300, 700, 3000), 900 - 0.05 * 400);
  EXPECT_DOUBLE_EQ(WizardWidePageState::revealOffset(10, 300, 700, 3000), 0);
  EXPECT_DOUBLE_EQ(WizardWidePageState::revealOffset(2900, 100, 700, 3000), 2300);
}

class WideState : public WizardFixture {
 protected:
  WideState() { masters = invoiceMasters(); }
};

TEST_F(WideState, SectionsAndTheChoiceOfLayout) {
  auto s = started();
  ASSERT_TRUE(s->ready());
  const auto titles = [&] {
    QStringList out;
    for (const WizardWideSection& w : s->widePage()->sectionRows()) out << w.title + QLatin1Char('@') + QString::number(w.step);
    return out;
  };
  EXPECT_EQ(titles(), QStringList({"VOUCHER BASICS@0", "PARTY & BILLING@1", "ITEMS & AMOUNT@2", "TAXES & CHARGES@3", "NARRATION@4"}));
  applyType(*s, QStringLiteral("Payment"));
  EXPECT_EQ(titles(), QStringList({"VOUCHER BASICS@0", "LEDGER LINES@1", "NARRATION@2"}));
  EXPECT_EQ(s->widePage()->kindBadge(), QStringLiteral("PAYMENT"));
  EXPECT_EQ(s->widePage()->voucherLine(), QStringLiteral("Asha Traders  ·  Payment"));
  // The program keeps the stepped wizard at any width; only the wide flag shows the wide page, and following
  // the window is a choice nothing in the program makes.
  for (const double w : {360.0, 1023.0, 1024.0, 1600.0, 4000.0}) EXPECT_FALSE(s->webWideFor(w)) << w;
  s->setFollowWindow(true);
  EXPECT_FALSE(s->webWideFor(1023));
  EXPECT_TRUE(s->webWideFor(1024));
  s->setFollowWindow(false);
  s->setWide(true);
  EXPECT_TRUE(s->webWideFor(360));
}

TEST_F(WideState, SummaryFigures) {
  auto s = started();
  // No lines, no amount, no charges: the caption, dashes and no breakup.
  EXPECT_EQ(s->reviewStep()->totalCaption(), QStringLiteral("INVOICE TOTAL"));
  EXPECT_EQ(s->reviewStep()->totalText(), QStringLiteral("—"));
  EXPECT_EQ(s->reviewStep()->totalValues(), QStringList({"—", "—", "—"}));
  EXPECT_FALSE(s->widePage()->hasBuckets());
  // Lines at 18, 5 and 0.25 per cent: the breakup in rising order, each tax worked out from its taxable amount.
  const auto line = [](const char* guid, double qty, double rate, double gst) {
    voucher_draft::ItemLine l;
    l.stockItemGuid = QString::fromLatin1(guid);
    l.name = QString::fromLatin1(guid);
    l.godownGuid = QStringLiteral("gd-main");
    l.gstKnown = true;
    l.quantity = qty;
    l.rate = rate;
    l.cgstRate = l.sgstRate = gst / 2;
    l.igstRate = gst;
    return l;
  };
  s->editDraft().items = {line("si-pen", 100, 100, 18), line("si-box", 4, 50, 5), line("si-lap", 2, 400, 0.25)};
  s->refresh();
  std::vector<std::tuple<QString, QString, QString>> got;
  for (const WizardWideBucket& b : s->widePage()->bucketRows()) got.emplace_back(b.rate, b.taxable, b.tax);
  const std::vector<std::tuple<QString, QString, QString>> want = {
      {"0.25%", "800.00", "2.00"}, {"5%", "200.00", "10.00"}, {"18%", "10,000.00", "1,800.00"}};
  EXPECT_EQ(got, want);
  // A journal: the debit total over debit and credit totals.
  applyType(*s, QStringLiteral("Journal"));
  s->editDraft().entries[0].amountText = QStringLiteral("250");
  s->refresh();
  EXPECT_EQ(s->reviewStep()->totalCaption(), QStringLiteral("VOUCHER TOTAL"));
  EXPECT_EQ(s->reviewStep()->totalLabels(), QStringList({"Debit total", "Credit total"}));
}

QString userRecord() {
  User u;
  u.userId = 42;
  u.email = QStringLiteral("asha@example.in");
  u.fullName = QStringLiteral("Asha");
  u.createdAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
  return QString::fromStdString(u.toJson().dump());
}

class WidePageOnScreen : public WizardScreen {
 protected:
  bool spinning() override { return WizardScreen::spinning() || item("wide-queue-spinner") != nullptr; }
  int enqueued = 0, enqueueAnswered = 0;
  int membershipDelayMs = 0;
  int enqueueMs = 400;
  WidePageOnScreen() {
    masters = invoiceMasters();
    userText = userRecord();
    services->membershipIs = [this]() -> QCoro::Task<std::optional<AccountMembership>> {
      if (membershipDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(membershipDelayMs));
      co_return AccountMembership(QStringLiteral("acc-1"), QStringLiteral("Asha Books"), QString(), QStringLiteral("owner"));
    };
    services->restrictionIs = [](QString action) { return QStringLiteral("No access to ") + action; };
    services->enqueueIs = [this](voucher_queue::PendingVoucher v) -> QCoro::Task<QString> {
      // Held in the frame: the wizard's copy of this lambda can go while the call sleeps.
      auto* self = this;
      ++self->enqueued;
      co_await QCoro::sleepFor(std::chrono::milliseconds(self->enqueueMs));
      ++self->enqueueAnswered;
      co_return v.remoteId;
    };
  }
  void openWide(QSize size) {
    harness.window()->resize(size);
    settled();
    registerVoucherWizardScreen(services);
    Navigator::instance().open(ScreenIds::mobileAddVoucherWizard, {{"startWithPrompt", false}});
    ASSERT_TRUE(waitFor([] { return Navigator::instance().currentId() == ScreenIds::mobileAddVoucherWizard; }));
    wizard()->setFollowWindow(false);
    wizard()->setWide(true);
    ASSERT_TRUE(waitFor([&] { return item("wideBody") != nullptr; }));
    settled();
  }
  // A tap on the form after scrolling it so the control stands in sight.
  void tapOnForm(const QString& name) {
    QQuickItem* form = item(QStringLiteral("wideForm"));
    QQuickItem* i = item(name);
    ASSERT_TRUE(form && i) << name.toStdString();
    auto* content = form->property("contentItem").value<QQuickItem*>();
    const double top = i->mapToItem(content, QPointF(0, 0)).y();
    form->setProperty("contentY", std::clamp(top - 40, 0.0, std::max(0.0, form->property("contentHeight").toDouble() - form->height())));
    EXPECT_TRUE(harness.settleLayout());
    tapItem(i);
    settled();
  }
  QRectF rectOf(const QString& name) {
    QQuickItem* i = item(name);
    return i ? sceneRect(i) : QRectF();
  }
  void look(const QString& what) {
    harness.savePng(QStringLiteral("voucher_wizard_wide_") + what);
    expectContrast(what);
    expectInside(what);
  }
};

TEST_F(WidePageOnScreen, ContentWidthAndColumns) {
  openWide(QSize(1000, 800));
  EXPECT_EQ(rectOf("wideBody").width(), 952);
  EXPECT_EQ(rectOf("wideSummary").width(), 384);
  EXPECT_EQ(rectOf("wideForm").width(), 952 - 24 - 384);
  EXPECT_EQ(item("wizardStepCounter"), nullptr);
  EXPECT_EQ(item("wizardBottomBar"), nullptr);
  harness.window()->resize(1300, 800);
  settled();
  const QRectF body = rectOf("wideBody");
  EXPECT_EQ(body.width(), 1200);
  EXPECT_EQ(body.left(), 1300 - body.right());
  EXPECT_EQ(textOf("wideVoucherLine"), QStringLiteral("Asha Traders  ·  Sales"));
  EXPECT_EQ(textOf("wide-total-caption"), QStringLiteral("INVOICE TOTAL"));
  EXPECT_EQ(textOf("wide-total"), QStringLiteral("—"));
  EXPECT_EQ(item("wide-breakup-heading"), nullptr);
  EXPECT_NE(item("wide-supply"), nullptr);
  wizard()->editDraft().placeOfSupply.reset();
  wizard()->refresh();
  settled();
  EXPECT_TRUE(textOf("wide-supply-route").endsWith(QStringLiteral(" → —"))) << textOf("wide-supply-route").toStdString();
  // Five sections for a sale, three for a payment.
  for (int i = 0; i <= 4; ++i) EXPECT_NE(item(QStringLiteral("wide-section-%1").arg(i)), nullptr) << i;
  // No stock lines: no head row, the add button and "0 items"; amount only: the three fields in its place.
  EXPECT_EQ(item("wide-items-head"), nullptr);
  EXPECT_NE(item("wide-addItem"), nullptr);
  EXPECT_EQ(textOf("wide-itemsCount"), QStringLiteral("0 items"));
  tapOnForm("wide-segment-1");
  EXPECT_TRUE(wizard()->draft().amountOnly);
  EXPECT_EQ(item("wide-addItem"), nullptr);
  EXPECT_NE(item("directAmount"), nullptr);
  EXPECT_NE(item("sac"), nullptr);
  EXPECT_EQ(textOf("wide-itemsCount"), QStringLiteral("Amount only"));
  // Shipping elsewhere brings the consignee's name and GSTIN side by side, and its address.
  tapOnForm("shipSame");
  ASSERT_NE(item("consigneeName"), nullptr);
  EXPECT_NE(item("consigneeAddress"), nullptr);
  EXPECT_EQ(rectOf("consigneeName").top(), rectOf("consigneeGstin").top());
  tapOnForm("shipSame");
  EXPECT_EQ(item("consigneeName"), nullptr);
  applyType(*wizard(), QStringLiteral("Payment"));
  settled();
  EXPECT_EQ(textOf("wide-section-1-title"), QStringLiteral("LEDGER LINES"));
  EXPECT_EQ(textOf("wide-section-2-title"), QStringLiteral("NARRATION"));
  EXPECT_EQ(item("wide-section-3"), nullptr);
  EXPECT_EQ(textOf("wide-total-caption"), QStringLiteral("VOUCHER TOTAL"));
  EXPECT_EQ(item("wide-supply"), nullptr);
}

// With the wide flag off and the window not followed, every width shows the step frame.
TEST_F(WidePageOnScreen, StepFrameWhenTheFlagIsOff) {
  openWizard(false);
  wizard()->setFollowWindow(false);
  for (const int w : {390, 1000, 1300, 1600}) {
    harness.window()->resize(w, 800);
    settled();
    EXPECT_NE(item("wizardStepCounter"), nullptr) << w;
    EXPECT_EQ(item("wizardWidePage"), nullptr) << w;
  }
  // Followed, the window chooses: the steps on a phone, the wide page at desktop width.
  wizard()->setFollowWindow(true);
  settled();
  EXPECT_NE(item("wizardWidePage"), nullptr);
  harness.window()->resize(390, 844);
  settled();
  EXPECT_EQ(item("wizardWidePage"), nullptr);
  EXPECT_NE(item("wizardStepCounter"), nullptr);
}

// A sale queued without a party: the notice names it, the party is marked and the form scrolls so that
// "PARTY & BILLING" stands near its top; a second tap while queueing does nothing.
TEST_F(WidePageOnScreen, QueueMarksAndScrollsToTheFailingSection) {
  openWide(QSize(1280, 520));
  QQuickItem* form = item("wideForm");
  ASSERT_NE(form, nullptr);
  form->setProperty("contentY", form->property("contentHeight").toDouble() - form->height());
  EXPECT_TRUE(harness.settleLayout());
  tap("wide-queue");
  ASSERT_TRUE(waitFor([&] { return wizard()->widePage()->scrollTarget() == 1; }));
  settled();
  EXPECT_TRUE(wizard()->draft().flaggedFields.contains(QStringLiteral("party")));
  EXPECT_EQ(wizard()->draft().step, 1);
  EXPECT_TRUE(messages().join(' ').contains(QStringLiteral("party"), Qt::CaseInsensitive)) << messages().join('|').toStdString();
  const QRectF section = rectOf("wide-section-1"), view = rectOf("wideForm");
  EXPECT_NEAR(section.top() - view.top(), 0.05 * (view.height() - section.height()), 2.0);
  ASSERT_NE(item("party-label"), nullptr);
  EXPECT_EQ(item("party-label")->property("color").value<QColor>(), AppColors::dangerFg());
  look(QStringLiteral("sale_party_missing"));

  // A complete receipt-like payment: the second tap while the first still queues is dropped.
  applyType(*wizard(), QStringLiteral("Payment"));
  auto& d = wizard()->editDraft();
  d.entries[0].ledgerGuid = QStringLiteral("l-rent");
  d.entries[0].amountText = QStringLiteral("500");
  d.entries[1].ledgerGuid = QStringLiteral("l-cash");
  d.entries[1].amountText = QStringLiteral("500");
  wizard()->refresh();
  settled();
  membershipDelayMs = 150;
  enqueueMs = 2500;  // still queueing when the wizard goes
  tap("wide-queue");
  ASSERT_TRUE(waitFor([&] { return enqueued == 1; }));
  tap("wide-queue");
  ASSERT_TRUE(waitFor([&] { return textOf("wide-queue-text") == QStringLiteral("Queuing…"); }));
  EXPECT_NE(item("wide-queue-spinner"), nullptr);
  tap("wide-queue");
  harness.settle(300);
  EXPECT_EQ(enqueued, 1);
  // The wizard goes while its queueing is out; the answer comes after, to a wizard no longer there.
  QPointer<MobileAddVoucherWizardScreenState> shown(wizard());
  Navigator::instance().replaceAll(ScreenIds::dashboard);
  ASSERT_TRUE(waitFor([&] { return shown.isNull(); }));
  EXPECT_EQ(enqueueAnswered, 0);
  EXPECT_TRUE(waitFor([&] { return enqueueAnswered == 1; }));
  harness.settle(50);
}

// The items table: HSN and GST columns from 640 inside the section; under that each item says them on a third line.
TEST_F(WidePageOnScreen, ItemsTableColumnsAt639And640) {
  voucher_draft::ItemLine wheat;
  wheat.stockItemGuid = QStringLiteral("si-pen");
  wheat.name = QStringLiteral("Gel Pen Blue");
  wheat.unit = QStringLiteral("kg");
  wheat.hsn = QStringLiteral("1001");
  wheat.godownGuid = QStringLiteral("gd-main");
  wheat.gstKnown = true;
  wheat.quantity = 2.5;
  wheat.rate = 100;
  wheat.cgstRate = wheat.sgstRate = 9;
  wheat.igstRate = 18;
  voucher_draft::ItemLine bare = wheat;
  bare.hsn.reset();
  bare.unit.reset();
  bare.quantity = 3;
  bare.cgstRate = bare.sgstRate = 2.5;
  bare.igstRate = 5;
  bare.godownGuid.reset();
  // The section's inside is the window less 48, 24, 384 and its own 40.
  openWide(QSize(640 + 496, 800));
  wizard()->editDraft().items = {wheat, bare};
  wizard()->refresh();
  settled();
  EXPECT_NE(item("wide-items-head-HSN"), nullptr);
  EXPECT_NE(item("wide-items-head-GST"), nullptr);
  EXPECT_EQ(textOf("wide-item-hsn-0"), QStringLiteral("1001"));
  EXPECT_EQ(textOf("wide-item-gst-0"), QStringLiteral("18%"));
  EXPECT_EQ(textOf("wide-item-qty-0"), QStringLiteral("2.500 kg"));
  EXPECT_EQ(textOf("wide-item-rate-0"), QStringLiteral("100.00"));
  EXPECT_EQ(textOf("wide-item-amount-0"), QStringLiteral("250.00"));
  EXPECT_EQ(textOf("wide-item-qty-1"), QStringLiteral("3"));
  EXPECT_EQ(textOf("wide-item-hsn-1"), QStringLiteral("no HSN"));
  EXPECT_EQ(textOf("wide-item-godown-1"), QStringLiteral("⌂  Select godown"));
  EXPECT_EQ(item("wide-item-meta-0"), nullptr);
  EXPECT_EQ(textOf("wide-itemsCount"), QStringLiteral("2 items"));
  harness.window()->resize(639 + 496, 800);
  settled();
  EXPECT_EQ(item("wide-items-head-HSN"), nullptr);
  EXPECT_EQ(item("wide-items-head-GST"), nullptr);
  EXPECT_EQ(item("wide-item-hsn-0"), nullptr);
  EXPECT_EQ(textOf("wide-item-meta-0"), QStringLiteral("HSN 1001  ·  GST 18%"));
  EXPECT_EQ(textOf("wide-item-meta-1"), QStringLiteral("no HSN  ·  GST 5%"));
  // Inter-state, the GST column reads the IGST rate.
  harness.window()->resize(1280, 800);
  wizard()->editDraft().placeOfSupply = QStringLiteral("Gujarat");
  wizard()->refresh();
  settled();
  EXPECT_EQ(textOf("wide-item-gst-0"), QStringLiteral("18%"));
  EXPECT_EQ(textOf("wide-item-gst-1"), QStringLiteral("5%"));
}

// One look a test (theme, text size), so the shards share them: a sale with its lines and a payment.
class WidePageLook : public WidePageOnScreen, public ::testing::WithParamInterface<int> {};

TEST_P(WidePageLook, SaleAndPaymentDrawn) {
  const bool dark = GetParam() & 2;
  const double scale = GetParam() & 1 ? 1.3 : 1.0;
  const QString tag = QStringLiteral("1280x800_%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(scale, 0, 'f', 1);
  AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(scale));
  openWide(QSize(1280, 800));
  // A sale to the bill-wise customer, two lines, one at 18% and one at 5%.
  auto& d = wizard()->editDraft();
  for (const auto& l : d.ledgers)
    if (l.ledgerGuid == QStringLiteral("l-cust")) voucher_draft::applyPartyLedger(d, l, wizard()->voucherDay());
  voucher_draft::ItemLine pen;
  pen.stockItemGuid = QStringLiteral("si-pen");
  pen.name = QStringLiteral("Gel Pen Blue");
  pen.unit = QStringLiteral("Nos");
  pen.hsn = QStringLiteral("9608");
  pen.godownGuid = QStringLiteral("gd-main");
  pen.gstKnown = true;
  pen.quantity = 120;
  pen.rate = 12.5;
  pen.cgstRate = pen.sgstRate = 9;
  pen.igstRate = 18;
  voucher_draft::ItemLine box = pen;
  box.stockItemGuid = QStringLiteral("si-box");
  box.name = QStringLiteral("Packing Box");
  box.hsn.reset();
  box.quantity = 40;
  box.rate = 22;
  box.cgstRate = box.sgstRate = 2.5;
  box.igstRate = 5;
  d.items = {pen, box};
  voucher_draft::ChargeLine freight;
  for (const auto& l : d.ledgers)
    if (l.ledgerGuid == QStringLiteral("l-freight")) freight.ledger = l;
  freight.amount = 150;
  freight.amountText = QStringLiteral("150");
  d.charges = {freight};
  wizard()->refresh();
  settled();
  EXPECT_EQ(textOf("wide-bucket-rate-0"), QStringLiteral("5%"));
  EXPECT_EQ(textOf("wide-bucket-rate-1"), QStringLiteral("18%"));
  look(QStringLiteral("sale_") + tag);
  // The lower sections: taxes with their ledgers.
  QQuickItem* form = item("wideForm");
  form->setProperty("contentY", form->property("contentHeight").toDouble() - form->height());
  EXPECT_TRUE(harness.settleLayout());
  EXPECT_NE(item("charge-card-0"), nullptr);
  look(QStringLiteral("sale_lower_") + tag);
  // A payment with three lines, one of them bill-wise.
  applyType(*wizard(), QStringLiteral("Payment"));
  auto& p = wizard()->editDraft();
  p.entries[0].ledgerGuid = QStringLiteral("l-supp");
  p.entries[0].amountText = QStringLiteral("1200");
  p.entries[1].ledgerGuid = QStringLiteral("l-bank");
  p.entries[1].amountText = QStringLiteral("1000");
  wizard()->refresh();
  wizard()->addEntry(false);
  settled();
  form->setProperty("contentY", 0);
  EXPECT_TRUE(harness.settleLayout());
  EXPECT_NE(item("entry:0:billName"), nullptr) << "a bill-wise line has its reference";
  EXPECT_NE(item("entry-remove-2"), nullptr);
  look(QStringLiteral("payment_") + tag);
  wizard()->removeEntry(2);
  settled();
  EXPECT_EQ(item("entry-remove-1"), nullptr);
  EXPECT_EQ(item("entry-remove-0"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Looks, WidePageLook, ::testing::Range(0, 4));

}  // namespace wizard_wide_page_test
