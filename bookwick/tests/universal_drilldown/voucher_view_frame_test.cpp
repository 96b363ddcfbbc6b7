// The desktop voucher card's masthead, summary strip, party and information sections, and the frame:
// host choice, route label, paging, and Share / Save PDF / Print through the documents interface.
#include "core/clock.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/print_service.h"
#include "tests/support/recording_share_sheet.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialog.h"
#include "tests/support/test_support.h"
#include "widgets/universal_drilldown/voucher/universal_voucher_modal.h"
#include "services/drilldown_data/voucher_masthead.h"
#include "services/drilldown_data/voucher_party_info.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace voucher_view_frame_test {

using namespace voucher_view;
using testing_support::run;

// Decodes UTF-8, which the expected texts need for signs such as ₹, · and ….
QString u(const char* s) { return QString::fromUtf8(s); }

// The highlighted total comes last in the summary, and several tests rely on that: they switch off
// summary.last().highlight to get a voucher without a headline. The chips and the party feed the
// route label, the two id fields the particulars.
VoucherDetail salesWithParty() {
  VoucherDetail d;
  d.kind = VoucherKind::salesInvoice;
  d.voucherNumber = QStringLiteral("SI/42");
  d.chips = {{QStringLiteral("Cancelled"), VoucherTone::danger}, {QStringLiteral("Optional"), VoucherTone::neutral}};
  d.parties = {VoucherParty{u("Bill To · Buyer"), QStringLiteral("Acme Traders")}};
  d.summary = {{u("Taxable (₹)"), QStringLiteral("1,000.00"), false},
               {u("Total (₹)"), QStringLiteral("1,180.00"), true}};
  d.idFields = {{QStringLiteral("Date"), QStringLiteral("5 Apr 2025")}, {QStringLiteral("Ref"), QStringLiteral("PO-9")}};
  d.amountInWords = QStringLiteral("Indian Rupee One Thousand One Hundred Eighty Only");
  return d;
}

// ---- masthead and summary ----

TEST(VoucherMasthead, TheLaterHighlightIsTheHeadlineAndNeitherIsInTheStrip) {
  VoucherDetail d;
  d.summary = {{QStringLiteral("A"), QStringLiteral("1"), true},  {QStringLiteral("B"), QStringLiteral("2"), false},
               {QStringLiteral("C"), QStringLiteral("3"), true},  {QStringLiteral("D"), QStringLiteral("4"), false},
               {QStringLiteral("E"), QStringLiteral("5"), false}, {QStringLiteral("F"), QStringLiteral("6"), false},
               {QStringLiteral("G"), QStringLiteral("7"), false}};
  ASSERT_TRUE(headlineCell(d));
  // A and C are both highlighted and the later one wins. A is not shown as a headline, yet it
  // stays out of the strip too, which takes the first four of B, D, E, F and G.
  EXPECT_EQ(headlineCell(d)->label, QStringLiteral("C"));
  QStringList strip;
  for (const auto& c : stripCells(d)) strip << c.label;
  EXPECT_EQ(strip, (QStringList{"B", "D", "E", "F"}));  // four at most, no highlighted one
  d.summary = {{QStringLiteral("A"), QStringLiteral("1"), false}};
  // Without a highlighted cell there is no headline; the first cell does not stand in for it.
  EXPECT_FALSE(headlineCell(d));
  // The spaces and the bracketed unit are cut from the label, because the label is also used
  // inside other texts, as in "Total 1,180.00 rupees" and "Total in words".
  EXPECT_EQ(headlineLabel({u("  Amount (₹) "), {}, true}), QStringLiteral("Amount"));
}

// Parts come in a fixed order: kind, number, chips, party, headline. A missing party or headline
// drops out together with its comma, as the steps below show one by one.
TEST(VoucherMasthead, RouteLabelCases) {
  VoucherDetail full = salesWithParty();
  EXPECT_EQ(routeName(full), u("Sales Invoice, SI/42, Cancelled, Optional, Acme Traders, Total 1,180.00 rupees"));
  VoucherDetail noHeadline = full;
  noHeadline.summary.last().highlight = false;
  EXPECT_EQ(routeName(noHeadline), u("Sales Invoice, SI/42, Cancelled, Optional, Acme Traders"));
  noHeadline.parties.clear();
  EXPECT_EQ(routeName(noHeadline), u("Sales Invoice, SI/42, Cancelled, Optional"));
  VoucherDetail bare;
  bare.kind = VoucherKind::journal;
  bare.voucherNumber = QStringLiteral("7");
  EXPECT_EQ(routeName(bare), QStringLiteral("Journal, 7"));
  bare.voucherNumber.clear();
  EXPECT_EQ(routeName(bare), QStringLiteral("Journal, "));  // an empty number leaves an empty part
}

// The grid opens with the number, followed by the id fields in their order and the amount in words
// at the end: 1 + 3 + 1 cells here.
TEST(VoucherMasthead, ParticularsFollowTitleHeadlineAndLabels) {
  VoucherDetail d = salesWithParty();
  // An id field with a blank label is kept for its value and shown as "Reference".
  d.idFields << VoucherIdField{QStringLiteral("  "), QStringLiteral("X1")};
  const auto cells = particulars(d);
  ASSERT_EQ(cells.size(), 5);
  EXPECT_EQ(cells[0], (VoucherParticular{u("Voucher No."), u("SI/42"), true, u("Voucher number"), false}));
  EXPECT_FALSE(cells[1].mono);  // "Date"
  EXPECT_TRUE(cells[2].mono);   // only "Ref" is a code
  EXPECT_EQ(cells[3].label, QStringLiteral("Reference"));
  EXPECT_FALSE(cells[3].mono);
  EXPECT_EQ(cells[4].label, QStringLiteral("Total in words"));
  EXPECT_TRUE(cells[4].prose);

  // A number made of blanks counts as none, so the grid starts with the next cell.
  VoucherDetail blankNumber = salesWithParty();
  blankNumber.voucherNumber = QStringLiteral("  ");
  EXPECT_NE(particulars(blankNumber).first().label, u("Voucher No."));
  // With a party its name is the title and the number goes into the grid; without one the number
  // moves up to be the title and must not appear twice.
  VoucherDetail noParty = salesWithParty();
  noParty.parties.clear();  // the number is the title, so not in the grid
  EXPECT_EQ(particulars(noParty).first().label, QStringLiteral("Date"));
  VoucherDetail noHeadline = salesWithParty();
  noHeadline.summary.last().highlight = false;  // words set, but no headline: no words cell
  EXPECT_FALSE(particulars(noHeadline).last().prose);
}

// A row holds the indexes of its cells, with -1 for no second cell, and a flag for full width.
// From 520 plain cells pair up, and a prose cell takes a row of its own; below 520 every row is
// one full-width cell.
TEST(VoucherMasthead, GridRowsByWidth) {
  const QList<VoucherParticular> cells{{u("A"), u("1")}, {u("B"), u("2")}, {u("C"), u("3")},
                                       {u("W"), u("words"), false, std::nullopt, true}};
  const auto two = particularGrid(cells, 520);
  EXPECT_EQ(two.columns, 2);
  EXPECT_EQ(two.rows, (QList<ParticularRow>{{0, 1, false}, {2, -1, false}, {3, -1, true}}));
  const auto one = particularGrid(cells, 519);
  EXPECT_EQ(one.columns, 1);
  EXPECT_EQ(one.rows, (QList<ParticularRow>{{0, -1, true}, {1, -1, true}, {2, -1, true}, {3, -1, true}}));
  // A plain cell before the words keeps half a row; the grid never passes 900.
  const QList<VoucherParticular> pw{{u("A"), u("1")}, {u("W"), u("w"), false, std::nullopt, true}, {u("B"), u("2")}};
  // Cell 0 cannot pair with cell 2 across the prose cell between them, as that would change the
  // reading order. Both keep half a row and leave the other half empty.
  const auto g = particularGrid(pw, 1200);
  EXPECT_EQ(g.width, 900);
  EXPECT_EQ(g.rows, (QList<ParticularRow>{{0, -1, false}, {1, -1, true}, {2, -1, false}}));
  EXPECT_TRUE(particularGrid({}, 700).rows.isEmpty());
}

// The masthead stacks below 560, but the inset changes at 520. Content is the width less two
// insets, held between 0 and 900: 559 − 56 = 503, 519 − 40 = 479, 2000 − 56 is cut to 900, and 30
// − 40 is raised to 0.
TEST(VoucherMasthead, WidthRules) {
  struct Case {
    double width;
    bool stacks;
    double inset;
    double content;
  };
  for (const Case& c : {Case{559, true, 28, 503}, Case{560, false, 28, 504}, Case{519, true, 20, 479},
                        Case{520, true, 28, 464}, Case{2000, false, 28, 900}, Case{30, true, 20, 0}}) {
    EXPECT_EQ(mastheadStacks(c.width), c.stacks) << c.width;
    EXPECT_EQ(standardInset(c.width), c.inset) << c.width;
    EXPECT_DOUBLE_EQ(contentWidth(c.width), c.content) << c.width;
  }
  // The reserve is 0.6 of the font size times the scale: 13 × 0.6 = 7.8, and 11.9 × 0.6 × 1.3 =
  // 9.282.
  EXPECT_NEAR(parenReserveAt(1.0, 13), 7.8, 1e-9);
  EXPECT_NEAR(parenReserveAt(1.3, 11.9), 9.282, 1e-9);
}

TEST(VoucherMasthead, StripTurnsIntoAColumnWhenItsFiguresNeedMoreThanTheBand) {
  // The longest figure sets the width for all three cells, so the two short ones need as much as
  // the first.
  const QList<VoucherSummaryCell> cells{{u("A"), u("12,34,567.00")}, {u("B"), u("1.00")}, {u("C"), u("2.00")}};
  // n 12, k 3: (12 × 15 × 0.6 + 36) × 3 = 432 at scale 1, (140.4 + 36) × 3 = 529.2 at 1.3.
  struct Case {
    double band;
    double scale;
    bool stacks;
  };
  // A band of exactly the needed width still fits, as 432 shows. At scale 1.3 the cases lie 0.1 to
  // either side of 529.2, since 1.3 has no exact binary form.
  for (const Case& c : {Case{431.9, 1.0, true}, Case{432, 1.0, false}, Case{529.1, 1.3, true}, Case{529.3, 1.3, false}})
    EXPECT_EQ(stripStacks(cells, c.band, c.scale), c.stacks) << c.band << " at " << c.scale;
  EXPECT_FALSE(stripStacks({}, 10, 1.0));
}

// ---- parties and information blocks ----

TEST(VoucherPartySection, ShownOnlyWhenAPartySaysMoreThanTheMasthead) {
  // The masthead already names the first party, so that party has something to add only through an
  // address or ids, while a second party is not named there at all.
  VoucherDetail d = salesWithParty();
  EXPECT_FALSE(partySectionShown(d));  // only the masthead party, no address, no ids
  d.parties[0].address = QStringLiteral("   ");
  EXPECT_FALSE(partySectionShown(d));  // blanks are no address
  VoucherDetail withConsignee = d;
  // The copy is changed, not d, so the checks on ids further down still start from a voucher with
  // one party.
  withConsignee.parties << VoucherParty{QStringLiteral("Ship To"), QStringLiteral("Depot"), QStringLiteral("Pune")};
  EXPECT_TRUE(partySectionShown(withConsignee));
  EXPECT_FALSE(partyHasContent(withConsignee, 0));
  EXPECT_TRUE(partyHasContent(withConsignee, 1));
  EXPECT_TRUE(namedInMasthead(withConsignee, 0));
  EXPECT_FALSE(namedInMasthead(withConsignee, 1));
  // With the address gone, the ids alone have to bring the section back.
  d.parties[0].address.reset();
  d.parties[0].ids = {{QStringLiteral("GSTIN"), QStringLiteral("27AAAAA0000A1Z5")}};
  EXPECT_TRUE(partySectionShown(d));
  EXPECT_TRUE(isCodeIdLabel(QStringLiteral("GSTIN")));
  EXPECT_FALSE(isCodeIdLabel(QStringLiteral("State")));
  // The spoken label joins role, name and each id with its label in front, and leaves out the
  // missing address.
  EXPECT_EQ(partySpokenLabel(d.parties[0]), u("Bill To · Buyer, Acme Traders, GSTIN 27AAAAA0000A1Z5"));
  EXPECT_FALSE(partySectionShown(VoucherDetail{}));
}

// Two columns need 640 of content with a gap of 32 between them: 696 − 56 = 640 gives (640 − 32) /
// 2 = 304. At 956 the content is 900 and a block 434. The band of 400 has the narrow inset, so its
// one block is 400 − 40 = 360.
TEST(VoucherInfoBlocks, ColumnsAtTheContentWidth) {
  struct Case {
    double band;  // content is band − 56 from 520
    int columns;
    double blockWidth;
  };
  for (const Case& c : {Case{695, 1, 639}, Case{696, 2, 304}, Case{956, 2, 434}, Case{400, 1, 360}}) {
    const auto layout = infoBlockLayout(c.band);
    EXPECT_EQ(layout.columns, c.columns) << c.band;
    EXPECT_DOUBLE_EQ(layout.blockWidth, c.blockWidth) << c.band;
  }
}

TEST(VoucherInfoBlocks, RowBlocksComeBeforeProseBlocksWhateverTheirOrder) {
  VoucherDetail d;
  // The prose block is put first on purpose, so a split that merely kept the order would show up.
  // Within each group the order stays as given: Money before Bank.
  d.infoBlocks = {{QStringLiteral("Bill status"), {}, QStringLiteral("Paid")},
                  {QStringLiteral("Money"), {{QStringLiteral("Mode"), QStringLiteral("Cash")}}},
                  {QStringLiteral("Bank"), {{QStringLiteral("Cheque"), QStringLiteral("1")}}}};
  ASSERT_EQ(rowBlocks(d).size(), 2);
  EXPECT_EQ(rowBlocks(d)[0].title, QStringLiteral("Money"));
  EXPECT_EQ(rowBlocks(d)[1].title, QStringLiteral("Bank"));
  ASSERT_EQ(proseBlocks(d).size(), 1);
  EXPECT_EQ(proseBlocks(d)[0].title, QStringLiteral("Bill status"));
}

TEST(VoucherInfoBlocks, KeyWidthIsTheWidestKeyPlusTwelveUpToTheCap) {
  // A measure of 6 per symbol, 8 in the figure face, times the scale.
  const KeyMeasure measure = [](const QString& t, bool mono, double scale) { return t.size() * (mono ? 8 : 6) * scale; };
  const QList<VoucherInfoRow> shortKeys{{u("Mode"), u("x")}, {u("Bank"), u("y")}, {u("INV-1"), u("z"), false, true}};
  // The widest key is "INV-1", five symbols of 8 in the figure face, against 24 for "Mode" and
  // "Bank". That gives 40 + 12 = 52, and at scale 1.3 it is 52 + 12 = 64, because the twelve does
  // not grow with the text.
  EXPECT_DOUBLE_EQ(infoKeyWidth(shortKeys, 1.0, 148, measure), 5 * 8 + 12);
  EXPECT_DOUBLE_EQ(infoKeyWidth(shortKeys, 1.3, 148, measure), 5 * 8 * 1.3 + 12);
  const QList<VoucherInfoRow> longKey{{u("A key far longer than any column would hold"), u("x")}};
  // The key would need 43 × 6 + 12 = 270, so the cap decides: 148 from a width of 420, and 116
  // below it.
  EXPECT_EQ(infoKeyWidth(longKey, 1.0, infoKeyCap(420), measure), 148);
  EXPECT_EQ(infoKeyWidth(longKey, 1.0, infoKeyCap(419), measure), 116);
  // Without rows only the added twelve remains.
  EXPECT_EQ(infoKeyWidth({}, 1.0, 148, measure), 12);
}

TEST(VoucherInfoBlocks, FontMetricsMeasureTheKeysInTheirFaces) {
  // The figure face's glyphs are 0.6 em: "GSTIN" at 11 is 33 wide, 42.9 at scale 1.3.
  EXPECT_NEAR(measureInfoKey(QStringLiteral("GSTIN"), true, 1.0), 33.0, 0.5);
  EXPECT_NEAR(measureInfoKey(QStringLiteral("GSTIN"), true, 1.3), 42.9, 0.6);
  // The letters of this face differ in width, so the test gives a range instead of an exact
  // figure. The last check asks for a growth of 1.25, not the full 1.3, which leaves room for
  // rounding in the font metrics.
  const double inter = measureInfoKey(QStringLiteral("Mode of payment"), false, 1.0);
  EXPECT_GT(inter, 50);
  EXPECT_LT(inter, 110);
  EXPECT_GT(measureInfoKey(QStringLiteral("Mode of payment"), false, 1.3), inter * 1.25);
}

// Stacked, the body has the whole width. Beside the title it loses 108, so 520 leaves 412, and it
// stops growing at 900.
TEST(VoucherReasonCallout, TitleAboveBelow520AndBesideFrom520) {
  EXPECT_TRUE(reasonCalloutStacks(519));
  EXPECT_EQ(reasonBodyWidth(519), 519);
  EXPECT_FALSE(reasonCalloutStacks(520));
  EXPECT_EQ(reasonBodyWidth(520), 412);
  EXPECT_EQ(reasonBodyWidth(1200), 900);
}

// ---- frame ----

TEST(VoucherViewFrame, HostBySize) {
  struct Case {
    double w, h;
    bool card;
  };
  // The card needs both a width of 720 and a height of 500. The last case is wide enough but too
  // low, like a phone on its side.
  for (const Case& c : {Case{719, 1000, false}, Case{720, 499, false}, Case{720, 500, true}, Case{1280, 800, true},
                        Case{390, 844, false}, Case{1000, 480, false}})
    EXPECT_EQ(useDesktopHost(c.w, c.h), c.card) << c.w << "x" << c.h;
}

// The figure sections take the card's width and scale as soon as the host's size is known, before the card
// is made, so the card makes its rows once and with the wide layout.
TEST(VoucherViewFrame, FigureSectionsFollowTheCardBeforeItIsMade) {
  UniversalVoucherModalState st;
  VoucherDetail d;
  d.kind = VoucherKind::salesInvoice;
  d.items = {VoucherItem{QStringLiteral("Hinge"), std::nullopt, QStringLiteral("8302"), QStringLiteral("Batch B-1"),
                         QStringLiteral("1 nos"), std::nullopt, QStringLiteral("nos"), QStringLiteral("10.00"),
                         std::nullopt, QStringLiteral("10.00")}};
  st.setDetail(d, QStringLiteral("cg"), QStringLiteral("Co"));
  int rows = 0;
  // Connected after setDetail, so rows made for the new detail are not counted, only those that
  // the size and scale cause.
  QObject::connect(st.figureSections(), &VoucherSectionsState::rowsChanged, [&] { ++rows; });
  st.setTextScale(1.3);
  // Width and height arrive one after the other, as two calls. The single count below shows that
  // the pair leads to one change of rows, not one for each call.
  st.setHostWidth(1280);
  st.setHostHeight(800);
  EXPECT_DOUBLE_EQ(st.figureSections()->availableWidth(), st.cardWidth());
  EXPECT_DOUBLE_EQ(st.figureSections()->textScale(), 1.3);
  EXPECT_TRUE(st.figureSections()->itemsLayout().wide);
  EXPECT_EQ(rows, 1);  // narrow to wide once
  // A lower host that still qualifies for the card leaves its width alone, so the rows are not
  // made again.
  st.setHostHeight(700);
  EXPECT_EQ(rows, 1);
}

// One page is 0.85 of the viewport, 510 here, so some of the old text stays in view. Results are
// held between 0 and the maximum: 1900 + 510 stops at 2000, and 100 − 510 stops at 0.
TEST(VoucherViewFrame, PagingStaysInsideTheScroll) {
  const double viewport = 600, max = 2000;
  const double end = max;
  EXPECT_DOUBLE_EQ(pagedOffset(end, -1, viewport, max), max - 0.85 * viewport);  // End then Page Up
  EXPECT_DOUBLE_EQ(pagedOffset(1900, +1, viewport, max), max);
  EXPECT_DOUBLE_EQ(pagedOffset(100, -1, viewport, max), 0);
  EXPECT_DOUBLE_EQ(pagedOffset(100, +1, viewport, max), 610);
  EXPECT_DOUBLE_EQ(pagedOffset(0, +1, viewport, 0), 0);  // a body that fits does not move
  EXPECT_FALSE(fadeWanted(0, 0));                        // fits: no fade
  EXPECT_TRUE(fadeWanted(300, 0));
  // The fade needs more than 1 left to scroll: 300 − 299 is exactly 1 and gives none, while 1.1
  // left still does.
  EXPECT_FALSE(fadeWanted(300, 299));  // within 1 of the bottom
  EXPECT_TRUE(fadeWanted(300, 298.9));
}

TEST(VoucherViewFrame, BuilderByKind) {
  int records = 0, invoices = 0;
  // Casting the counter relies on the kinds being numbered from 0 without gaps. Together the two
  // counts cover all 13 kinds, so a kind added to the enum and its count fails here until its
  // builder is decided.
  for (int k = 0; k < kVoucherKindCount; ++k)
    (documentBuilderFor(VoucherKind(k)) == VoucherDocumentBuilder::voucherRecord ? records : invoices)++;
  EXPECT_EQ(records, 5);
  EXPECT_EQ(invoices, 8);
  for (VoucherKind k : {VoucherKind::stockJournal, VoucherKind::receipt, VoucherKind::payment, VoucherKind::contra,
                        VoucherKind::journal})
    EXPECT_EQ(documentBuilderFor(k), VoucherDocumentBuilder::voucherRecord) << voucherKindName(k).toStdString();
}

TEST(VoucherViewFrame, FinancialYearToTodayFromTheClock) {
  // The year starts on 1 April, so the last day of March 2026 still belongs to the year from April
  // 2025, and the next day starts a period of a single day. January 2027 goes back to April 2026.
  FakeClock clock(QDateTime(QDate(2026, 3, 31), QTime(12, 0), Qt::LocalTime));
  Clock::setInstance(&clock);
  EXPECT_EQ(UniversalVoucherModalState::fyToToday(), (UniversalDrilldownPeriod{u("20250401"), u("20260331")}));
  clock.setNow(QDateTime(QDate(2026, 4, 1), QTime(12, 0), Qt::LocalTime));
  EXPECT_EQ(UniversalVoucherModalState::fyToToday(), (UniversalDrilldownPeriod{u("20260401"), u("20260401")}));
  clock.setNow(QDateTime(QDate(2027, 1, 9), QTime(12, 0), Qt::LocalTime));
  EXPECT_EQ(UniversalVoucherModalState::fyToToday(), (UniversalDrilldownPeriod{u("20260401"), u("20270109")}));
  // The clock lives on this test's stack, so it has to be taken out before the test returns. The
  // checks above are EXPECTs, which do not return early and skip this line.
  Clock::setInstance(nullptr);
}

// Builders that give bytes, none or throw, and can hold a build until released.
class ScriptedDocuments final : public VoucherDocuments {
 public:
  // Selects the outcome of both builders: bytes gives a small document, none an empty optional,
  // and fail an exception.
  enum class Answer { bytes, none, fail };
  Answer answer = Answer::bytes;
  // Each entry starts with "record" or "invoice", so a test can see which builder was asked and
  // with which ids, even if the build then fails.
  QStringList calls;
  // The parameters are taken by value, so they live in the coroutine's own frame for as long as
  // the build runs.
  QCoro::Task<std::optional<VlPdfDoc>> voucherPdf(QString guid, QString, VoucherDetail detail) override {
    calls << QStringLiteral("record ") + guid + QLatin1Char(' ') + detail.voucherNumber;
    co_return give();
  }
  QCoro::Task<std::optional<VlPdfDoc>> invoiceDocument(QString guid, QString, QString voucherGuid) override {
    calls << QStringLiteral("invoice ") + guid + QLatin1Char(' ') + voucherGuid;
    co_return give();
  }

 private:
  // Called inside the coroutines, so its exception is stored in the task and reaches the caller
  // that awaits it. The file name is the same for every kind of voucher.
  std::optional<VlPdfDoc> give() const {
    if (answer == Answer::fail) throw std::runtime_error("letterhead table missing");
    if (answer == Answer::none) return std::nullopt;
    return VlPdfDoc{QByteArray("%PDF-1.4 x"), QStringLiteral("Receipt_R-1.pdf")};
  }
};

// Each test gets a new fixture. The recorders are declared before the state, which holds pointers
// to them, so they are destroyed after it. The save dialog is not handed to the state in SetUp;
// the save tests just set its answer and read its requests.
struct FrameFixture : ::testing::Test {
  ScriptedDocuments documents;
  RecordingShareSheet share;
  RecordingPrintService printer;
  ScriptedDialogs dialogs;
  ScriptedSaveDialog saveDialog;
  UniversalVoucherModalState state;
  QStringList notices;
  QStringList fills;
  QList<UniversalLedgerRequest> ledgers;

  void SetUp() override {
    VoucherViewServices s;
    s.documents = &documents;
    s.share = &share;
    s.printer = &printer;
    s.openLedger = [this](const UniversalLedgerRequest& r) { ledgers << r; };
    state.setServices(s);
    state.setDialogs(&dialogs);
    state.setNoticeArea(true);
    // The view has to be shown for a save to go through; the test that closes it during the build
    // relies on this.
    state.setShown(true);
    QObject::connect(&state, &UniversalVoucherModalState::notice, [this](const QString& t, int ms, const QString& fill) {
      // Text and duration become one entry, "text /ms", so one comparison checks both. The fill
      // goes to its own list at the same index.
      notices << t + QStringLiteral(" /") + QString::number(ms);
      fills << fill;
    });
    VoucherDetail d;
    d.kind = VoucherKind::receipt;
    d.voucherNumber = QStringLiteral("R-1");
    d.voucherGuid = QStringLiteral("vg-1");
    // A receipt is the default, so tests that do not change the detail go through the voucher
    // record builder.
    state.setDetail(d, QStringLiteral("cg"), QStringLiteral("Acme"));
  }
  // For actions started with runAction, which gives no task to wait for. One round of events can
  // post work for the next, so several rounds are run.
  void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(FrameFixture, ShareHandsThePdfToTheFileShare) {
  run(state.shareVoucherPdf(VoucherActionKind::share));
  ASSERT_EQ(share.files.size(), 1u);
  EXPECT_EQ(share.files[0].mimeType, QStringLiteral("application/pdf"));
  EXPECT_EQ(share.files[0].subject, QStringLiteral("Receipt_R-1.pdf"));
  EXPECT_EQ(share.files[0].bytes, QByteArray("%PDF-1.4 x"));
  EXPECT_EQ(documents.calls, QStringList{u("record cg R-1")});  // a receipt: the loaded detail
  // The first notice is the only one: a share that succeeds adds no closing message.
  EXPECT_EQ(notices, QStringList{u("Preparing PDF… /1000")});
}

TEST_F(FrameFixture, AnInvoiceKindReadsTheVoucherAgainByItsGuid) {
  // Only the kind is changed. The voucher's guid stays, and that is what the invoice builder is
  // asked for, in place of the loaded detail.
  VoucherDetail d = state.detail();
  d.kind = VoucherKind::creditNote;
  state.setDetail(d, QStringLiteral("cg"), QStringLiteral("Acme"));
  run(state.shareVoucherPdf(VoucherActionKind::print));
  EXPECT_EQ(documents.calls, QStringList{u("invoice cg vg-1")});
  ASSERT_EQ(printer.jobs.size(), 1);
  // The job is named after the document's file name, which the scripted builder keeps as Receipt
  // even for this credit note.
  EXPECT_EQ(printer.jobs[0].jobName, QStringLiteral("Receipt_R-1.pdf"));
  EXPECT_EQ(printer.jobs[0].pdf, QByteArray("%PDF-1.4 x"));
}

TEST_F(FrameFixture, NoDocumentSaysSoAndHandsNothingOn) {
  documents.answer = ScriptedDocuments::Answer::none;
  run(state.shareVoucherPdf(VoucherActionKind::share));
  EXPECT_TRUE(share.files.empty());
  // The first notice appears before the outcome is known; the second replaces success and stays
  // for four seconds instead of one.
  EXPECT_EQ(notices, (QStringList{u("Preparing PDF… /1000"), u("Could not build the PDF from the synced books. /4000")}));
}

// The program's documents build a receipt's voucher record over the app database and share it by its name.
TEST_F(FrameFixture, TheProgramsDocumentsShareTheVoucherRecord) {
  // Declared before the database helper that works in it, so the folder outlives the helper.
  testing_support::TempHome home;
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  DatabaseHelper helper{DatabaseHelper::Options{home.path(), QString()}};
  DatabaseHelper::setInstance(&helper);
  VoucherViewServices s = VoucherViewServices::defaults();
  // Only the share sheet is swapped for the recorder; the documents stay those that defaults()
  // supplies.
  s.share = &share;
  state.setServices(s);
  run(state.shareVoucherPdf(VoucherActionKind::share));
  // Done before the ASSERT, which returns at once on failure and would leave the global pointer
  // aimed at a destroyed helper.
  DatabaseHelper::setInstance(nullptr);
  ASSERT_EQ(share.files.size(), 1u);
  EXPECT_EQ(share.files.front().subject, u("Receipt_R-1.pdf"));
  EXPECT_TRUE(share.files.front().bytes.startsWith("%PDF"));
}

TEST_F(FrameFixture, AThrowingBuilderIsLoggedAndWorded) {
  documents.answer = ScriptedDocuments::Answer::fail;
  // Has to exist before the action starts, so that the failure's line is caught.
  vlog::Capture log;
  state.runAction(int(VoucherActionKind::share));
  settle();
  // The reader gets a general sentence, and the exception's own text goes only to the log, checked
  // below.
  EXPECT_EQ(notices, (QStringList{u("Preparing PDF… /1000"), u("Could not prepare the PDF. Please try again. /4000")}));
  EXPECT_TRUE(log.lines().join('\n').contains(u("voucher share failed: letterhead table missing")))
      << log.lines().join('\n').toStdString();
}

TEST_F(FrameFixture, PrintWhereTheSystemCannotSaysSo) {
  // The refusal comes from the printer after the document was built, so the expected text is the
  // last notice, not the only one.
  printer.answer = SystemPrintService::kNotAvailable;
  run(state.shareVoucherPdf(VoucherActionKind::print));
  EXPECT_EQ(notices.last(), u("Printing is not available on this system. /4000"));
}

TEST_F(FrameFixture, TwoPressesAreTwoRunsWithTheirOwnNotices) {
  documents.answer = ScriptedDocuments::Answer::none;
  // Both actions start before any events are processed. The second press is neither dropped nor
  // merged with the first: each asks for its own document and gives its own two notices.
  state.runAction(int(VoucherActionKind::share));
  state.runAction(int(VoucherActionKind::print));
  settle();
  EXPECT_EQ(documents.calls.size(), 2);
  EXPECT_EQ(notices.count(u("Preparing PDF… /1000")), 2);
  EXPECT_EQ(notices.count(u("Could not build the PDF from the synced books. /4000")), 2);
}

TEST_F(FrameFixture, NoNoticeAreaSkipsTheNoticesButStillRuns) {
  // Without a notice area the signal is not sent at all, not even for the opening message, yet the
  // file still reaches the share sheet.
  state.setNoticeArea(false);
  run(state.shareVoucherPdf(VoucherActionKind::share));
  EXPECT_EQ(share.files.size(), 1u);
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(FrameFixture, SaveWritesWhereTheDialogSaysAndReportsThePathOnGreen) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.pdf"));
  // The answer refers to path, a local declared before it, and the temporary folder removes the
  // written file when the test ends.
  saveDialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  run(state.shareVoucherPdf(VoucherActionKind::save));
  ASSERT_EQ(saveDialog.requests.size(), 1);
  EXPECT_EQ(saveDialog.requests[0].title, u("Save Receipt_R-1.pdf"));
  // The extension is passed without its dot.
  EXPECT_EQ(saveDialog.requests[0].extension, std::optional<QString>(u("pdf")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 x"));
  EXPECT_EQ(notices.last(), u("Saved · ") + path + u(" /4000"));
  // A finished save is the case with a fill of its own; the failed save in the next test has an
  // empty one.
  EXPECT_EQ(fills.last(), u("#16a34a"));
}

// Through the voucher door: a cancel saves nothing and says nothing; a failed write is worded and logged.
TEST_F(FrameFixture, SaveCancelledOrFailingGivesFalse) {
  // No answer is scripted yet, and the dialog then acts as cancelled. It was still opened once,
  // which the request count shows.
  run(state.shareVoucherPdf(VoucherActionKind::save));  // cancelled
  EXPECT_EQ(saveDialog.requests.size(), 1);
  EXPECT_EQ(notices, QStringList{u("Preparing PDF… /1000")});
  // The folder does not exist, so the dialog gives a path but the write fails.
  saveDialog.answer = [](const SaveFileRequest&) { return std::optional<QString>(u("/no/such/folder/a.pdf")); };
  vlog::Capture log;
  run(state.shareVoucherPdf(VoucherActionKind::save));
  // One opening notice from the cancelled run, then an opening and a failure notice from this one.
  ASSERT_EQ(notices.size(), 3);
  EXPECT_EQ(notices.last(), u("Couldn’t save the file. Please try again. /4000"));
  EXPECT_EQ(fills.last(), u(""));
  EXPECT_TRUE(log.lines().join('\n').contains(u("ExportSaver · save failed for Receipt_R-1.pdf: ")));
}

// A document that is ready only after the view was closed is not saved: no dialog, no notice.
TEST_F(FrameFixture, ASaveReadyAfterClosingSavesNothing) {
  class Late final : public VoucherDocuments {
   public:
    // Set after construction and before the run; the builder uses it to close the view it is
    // building for.
    UniversalVoucherModalState* closing = nullptr;
    QCoro::Task<std::optional<VlPdfDoc>> voucherPdf(QString, QString, VoucherDetail) override {
      closing->setShown(false);  // the view closes while the document is being built
      co_return VlPdfDoc{QByteArray("x"), u("a.pdf")};
    }
  } late;
  late.closing = &state;
  VoucherViewServices s;
  s.documents = &late;
  state.setServices(s);
  // An answer that would lead to a save if the dialog were opened. The empty request list
  // therefore shows that the save stopped before asking, not that the user cancelled.
  saveDialog.answer = [](const SaveFileRequest&) { return std::optional<QString>(u("/tmp/never.pdf")); };
  run(state.shareVoucherPdf(VoucherActionKind::save));
  EXPECT_TRUE(saveDialog.requests.isEmpty());
  // The opening notice was sent while the view was still shown; nothing follows after it is
  // closed.
  EXPECT_EQ(notices, QStringList{u("Preparing PDF… /1000")});
}

TEST_F(FrameFixture, OpenLedgerAsksForThisCompanysLedgerThisYear) {
  // 15 August 2026 falls in the year from 1 April 2026, which gives the period checked below.
  FakeClock clock(QDateTime(QDate(2026, 8, 15), QTime(12, 0), Qt::LocalTime));
  Clock::setInstance(&clock);
  state.openLedger(u("Cash"));
  // Taken out before the ASSERT, which could otherwise return and leave the global clock pointing
  // at a dead local.
  Clock::setInstance(nullptr);
  ASSERT_EQ(ledgers.size(), 1);
  const UniversalLedgerRequest& r = ledgers[0];
  EXPECT_EQ(r.companyGuid, u("cg"));
  EXPECT_EQ(r.companyName, u("Acme"));
  // The voucher knows the ledger only by name, so the request carries no guid and the company's
  // guid and name narrow the search.
  EXPECT_FALSE(r.ledgerGuid);
  EXPECT_EQ(r.ledgerName, u("Cash"));
  EXPECT_EQ(r.period, (UniversalDrilldownPeriod{u("20260401"), u("20260815")}));
  EXPECT_EQ(r.sourceLabel, u("Voucher"));
  EXPECT_FALSE(r.movementLedger);
}

}  // namespace voucher_view_frame_test
