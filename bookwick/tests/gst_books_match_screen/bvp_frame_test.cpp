// The frame over a landed state: the app bar in each state, which body shows in what order, the blocking
// cards' wording, the status bar and the run's stamp; the header's readings and the six key-figure tiles.
#include "screens/gst/books_match/bvp_frame_view.h"
#include "screens/gst/books_match/bvp_rows_view.h"
#include "tests/gst_screens/gst_books_match_rows_fixture.h"

#include <gtest/gtest.h>

namespace bvp_frame_test {

using namespace gst_rows_fixture;
using gst_recon::GstBucket;

// Checks what the frame shows by setting fields on a landed state and reading back the plain view
// values it derives: app bar, blocking cards, status bar, tiles and identity strip. landRun()
// gives a healthy run, and a test then spoils or adds fields to reach its case. The views are
// snapshots, so they are read again after each update. Most checks need no widget; the refused-run
// test alone attaches the frame and rows views to the state. This GSTIN stands for the books'
// side, and a case makes the portal side agree or differ by its choice of recipients.
const char* const kBooksGstin = "27AAAAA0000A1Z5";

// A landed run of one matched row for a company whose books and portal share one GSTIN.
void landRun(GstBooksMatchScreenState& state, std::vector<GstBvpRow> rows = {}) {
  // No rows means one matched row, so this helper cannot land an empty list; a test that needs one
  // has to clear the rows afterwards.
  if (rows.empty()) rows.emplace_back(booksRow(GstBucket::matched, "v-1"));
  land(state, std::move(rows));
  state.update([](GstBooksMatchFields& f) {
    // The spaces around the name are deliberate: the cards and the identity strip are expected to
    // show it trimmed.
    f.company = Json{{"company_guid", "C-1"}, {"company_name", " Acme Traders "}, {"gsttin", kBooksGstin}};
    f.recipientGstins = {s(kBooksGstin)};
    // These counts are independent of the rows landed. The cards and the status bar quote them as
    // they stand, such as "120 vouchers" beside a single row.
    f.booksCount = 120;
    f.portalCount = 80;
    f.years = {s("2023-24"), s("2024-25")};
    f.selfCheckPassed = true;
  });
}

// Gives the first fact under the label, which matters where a card repeats one, as the
// wrong-company card does with "Its GSTIN". An absent label gives nullopt, so a test can also
// check that a fact is not shown.
std::optional<QString> factValue(const GstBvpBlockingView& card, const char* label) {
  for (const auto& f : card.facts)
    if (f.label == s(label)) return f.value;
  return std::nullopt;
}

TEST(BvpFrameCases, AppBarWhileRunningAndUnderTheErrorCard) {
  GstBooksMatchScreenState state;
  landRun(state);
  // The finding is set together with the loading flag, so the empty label below proves that a run
  // hides the finding, not that there was none.
  state.update([](GstBooksMatchFields& f) {
    f.dataQuality = {{s("D9"), s("high"), s("One GSTIN, two ledgers"), s("why"), {}}};
    f.loading = true;
  });
  auto bar = state.appBar();
  EXPECT_TRUE(bar.yearsShown) << "the years stay in view while a run goes";
  EXPECT_FALSE(bar.yearsEnabled);
  EXPECT_FALSE(bar.recheckEnabled);
  EXPECT_FALSE(bar.exportEnabled);
  EXPECT_TRUE(bar.dataIssues.isEmpty());
  EXPECT_TRUE(bar.ledgerLabel.isEmpty());
  EXPECT_TRUE(bar.decisions.isEmpty());
  EXPECT_EQ(state.screenBody(), GstBvpScreenBody::loading);

  state.update([](GstBooksMatchFields& f) { f.loading = false; });
  bar = state.appBar();
  EXPECT_TRUE(bar.exportEnabled && bar.recheckEnabled && bar.yearsEnabled);
  EXPECT_EQ(bar.dataIssues, s("1 data issue"));
  EXPECT_EQ(bar.ledgerLabel, s("Set up GST ledgers"));

  // An error closes the export but leaves the recheck open, since running again is the way out of
  // the card.
  state.update([](GstBooksMatchFields& f) { f.error = s("The engine did not answer."); });
  EXPECT_FALSE(state.appBar().exportEnabled) << "no export under the error card";
  EXPECT_TRUE(state.appBar().recheckEnabled);
}

// The two halves differ only in the error's text, so it is the message that picks the card.
// Rewording the consistency message where it is raised would affect which card appears.
TEST(BvpFrameCases, ConsistencyFailureAgainstAnyOtherError) {
  GstBooksMatchScreenState state;
  state.setCompanyId(s("Acme Engine"));
  landRun(state);
  state.update([](GstBooksMatchFields& f) {
    f.error = s("Internal consistency check failed — the reconciliation refused to show numbers it could not prove.");
  });
  ASSERT_EQ(state.screenBody(), GstBvpScreenBody::error);
  auto card = state.errorView();
  EXPECT_EQ(card.tone, GstBvpTone::danger);
  EXPECT_EQ(card.chip, s("figures withheld"));
  EXPECT_EQ(card.headline, s("The engine's own arithmetic did not balance, so no figures are shown"));
  ASSERT_FALSE(card.facts.empty());
  // The parentheses round the fact are needed: the preprocessor does not treat braces as grouping,
  // so the comma inside would split the macro's arguments.
  EXPECT_EQ(card.facts[0], (GstBvpFact{s("Check"), s("every row ends in exactly one bucket")}));
  EXPECT_TRUE(card.footnote.startsWith(s("The export refuses too.")));

  state.update([](GstBooksMatchFields& f) { f.error = s("The engine did not answer."); });
  card = state.errorView();
  EXPECT_EQ(card.tone, GstBvpTone::warning);
  EXPECT_EQ(card.chip, s("could not run"));
  EXPECT_EQ(card.headline, s("The comparison could not run"));
  EXPECT_EQ(card.body, s("The engine did not answer."));
  EXPECT_FALSE(factValue(card, "Check"));
  // The company here is the id set on the state, not the books' own name, which is "Acme Traders".
  EXPECT_EQ(factValue(card, "Company"), s("Acme Engine"));
  EXPECT_EQ(factValue(card, "Year"), s("FY 2024-25"));
  EXPECT_TRUE(card.footnote.isEmpty());
  ASSERT_EQ(card.actions.size(), 1u);
  EXPECT_EQ(card.actions[0].label, s("Try again"));
}

// The body follows the state in one order: each step below takes away the view above it.
TEST(BvpFrameCases, BodyPrecedence) {
  GstBooksMatchScreenState state;
  landRun(state);
  // All the conditions hold at once to begin with, so a body shows only because it outranks those
  // still set beneath it.
  state.update([](GstBooksMatchFields& f) {
    f.loading = true;
    f.error = s("boom");
    f.recipientGstins = {s("29BBBBB1111B1Z2")};
    f.booksCount = 0;
    f.booksFallback = true;
    f.summaryOpen = true;
  });
  const std::pair<GstBvpScreenBody, std::function<void(GstBooksMatchFields&)>> steps[] = {
      {GstBvpScreenBody::loading, [](GstBooksMatchFields&) {}},
      {GstBvpScreenBody::error, [](GstBooksMatchFields& f) { f.loading = false; }},
      {GstBvpScreenBody::wrongCompany, [](GstBooksMatchFields& f) { f.error.clear(); }},
      {GstBvpScreenBody::noBooks, [](GstBooksMatchFields& f) { f.recipientGstins = {s(kBooksGstin)}; }},
      {GstBvpScreenBody::engineRefused, [](GstBooksMatchFields& f) { f.booksCount = 3; }},
      {GstBvpScreenBody::summary, [](GstBooksMatchFields& f) { f.booksFallback = false; }},
      {GstBvpScreenBody::list, [](GstBooksMatchFields& f) { f.summaryOpen = false; }},
  };
  // The steps build on one another and cannot be reordered: each removes the condition that was on
  // top. With the error gone the foreign GSTIN shows, and with that corrected the zero voucher
  // count does.
  for (const auto& [want, step] : steps) {
    state.update(step);
    EXPECT_EQ(state.screenBody(), want) << int(want);
    // This compares enum positions: the blocking bodies must stay together from error to
    // engineRefused, with loading, summary and list outside that range. A body inserted between
    // them would be taken for a blocking one.
    EXPECT_EQ(state.blockingView().has_value(), want >= GstBvpScreenBody::error && want <= GstBvpScreenBody::engineRefused);
  }
}

TEST(BvpFrameCases, EngineRefusalHeadlines) {
  GstBooksMatchScreenState state;
  landRun(state);
  // Both reasons are given at once to show which wins: a missing purchase type outranks a read
  // that was cut short.
  state.update([](GstBooksMatchFields& f) {
    f.booksFallback = true;
    f.booksFallbackWhy = s("The universe read timed out.");
    f.booksNoPurchaseWhy = s("No voucher type descends from Purchase.");
  });
  ASSERT_TRUE(state.bvpRefused());
  auto card = state.engineRefusedView();
  EXPECT_TRUE(card.headline.startsWith(s("NO PURCHASES WERE READ — every figure here is wrong.")));
  EXPECT_EQ(card.body, s("No voucher type descends from Purchase."));
  EXPECT_EQ(factValue(card, "Books read"), s("120 vouchers"));
  EXPECT_EQ(factValue(card, "Portal read"), s("80 invoices for FY 2024-25"));

  // With the purchase reason gone the fallback alone remains. Its reason now goes to the
  // headline's tip, where the earlier card put its reason in the body.
  state.update([](GstBooksMatchFields& f) { f.booksNoPurchaseWhy.clear(); });
  card = state.engineRefusedView();
  EXPECT_EQ(card.headline, s("INCOMPLETE READ — journals and payments are missing.\nThese numbers are not reliable. Reload."));
  EXPECT_EQ(card.headlineTip, s("The universe read timed out."));
}

TEST(BvpFrameCases, PortalEmptyDropsTheScopeClauseAndTheStatus) {
  GstBooksMatchScreenState state;
  landRun(state);
  state.update([](GstBooksMatchFields& f) {
    f.ranAt = QDateTime(QDate(2025, 3, 5), QTime(9, 4));
    // A default statement has a zero difference, and its presence is what lets the right side say
    // that the statement closes.
    f.statement = gst_recon::GstReconciliationStatement{};
  });
  const QString clause = s(" · every compared document in exactly one of the four");
  auto bar = state.statusBar();
  EXPECT_TRUE(bar.left.endsWith(clause)) << bar.left.toStdString();
  EXPECT_EQ(bar.right, s("Run 05-Mar-25 09:04 · statement closes to ₹ 0.00"));

  // The reason alone drops the clause and the closing figure. The portal count is still 80 and the
  // statement is still set, so neither of them decides this.
  state.update([](GstBooksMatchFields& f) { f.portalNoDocumentsWhy = s("The register holds no invoice for the year."); });
  bar = state.statusBar();
  EXPECT_FALSE(bar.left.contains(clause));
  EXPECT_TRUE(bar.left.startsWith(s("120 vouchers"))) << bar.left.toStdString();
  EXPECT_EQ(bar.right, s("Run 05-Mar-25 09:04"));
  EXPECT_TRUE(state.engineRefusedView().headline.startsWith(s("NO PORTAL DOCUMENTS FOR FY 2024-25 — ")));
}

// Day, hour and minute are padded to two digits and the year is cut to its last two, so 2009 reads
// "09" and 9:04 reads "09:04".
TEST(BvpFrameCases, Stamp) {
  EXPECT_EQ(GstBooksMatchScreenState::stamp(QDateTime(QDate(2025, 3, 5), QTime(9, 4))), s("05-Mar-25 09:04"));
  EXPECT_EQ(GstBooksMatchScreenState::stamp(QDateTime(QDate(2009, 12, 31), QTime(23, 59))), s("31-Dec-09 23:59"));
}

TEST(BvpFrameCases, NoBooksCard) {
  GstBooksMatchScreenState state;
  landRun(state);
  // The landed company states no start or end of its books, so nothing supports calling the year
  // outside them and the card keeps to the neutral headline.
  state.update([](GstBooksMatchFields& f) {
    f.booksCount = 0;
    f.years.clear();
  });
  // No books dates: never "outside", no "Its books cover".
  auto card = state.noBooksView();
  EXPECT_EQ(card.headline, s("No Tally purchases in FY 2024-25"));
  EXPECT_EQ(card.icon, s("inbox"));
  EXPECT_FALSE(factValue(card, "Its books cover"));
  EXPECT_EQ(factValue(card, "Tally company"), s("Acme Traders"));
  // The range is derived from the financial year's name: 2024-25 runs from 1 April 2024 to 31
  // March 2025.
  EXPECT_EQ(factValue(card, "Looked for vouchers"), s("1 Apr 2024 to 31 Mar 2025"));
  ASSERT_EQ(card.actions.size(), 1u) << "the year is the only one: no other year to show";
  EXPECT_EQ(card.actions[0].label, s("Check again"));
  EXPECT_TRUE(card.actions[0].filled);

  // Books that end before the year: outside, with the range and another year offered.
  state.update([](GstBooksMatchFields& f) {
    (*f.company)["starting_from"] = "2022-04-01";
    (*f.company)["ending_at"] = "2024-03-31";
    f.years = {s("2023-24"), s("2024-25")};
  });
  card = state.noBooksView();
  // The books end on 31 March 2024, one day before the year begins, which is just enough to put
  // the year outside.
  EXPECT_EQ(card.headline, s("FY 2024-25 is outside this company's books"));
  EXPECT_EQ(factValue(card, "Its books cover"), s("1 Apr 2022 to 31 Mar 2024"));
  ASSERT_EQ(card.actions.size(), 2u);
  EXPECT_EQ(card.actions[0].label, s("Show FY 2023-24"));
  // Only one action is filled. "Check again" holds that place when it stands alone and gives it up
  // once another year can be offered.
  EXPECT_TRUE(card.actions[0].filled);
  EXPECT_EQ(card.actions[1].label, s("Check again"));
  EXPECT_FALSE(card.actions[1].filled);

  // Only an end known: the start reads "?".
  state.update([](GstBooksMatchFields& f) { f.company->erase("starting_from"); });
  // One known end is enough to keep the fact on the card.
  EXPECT_EQ(factValue(state.noBooksView(), "Its books cover"), s("? to 31 Mar 2024"));
}

TEST(BvpFrameCases, WrongCompanyCards) {
  GstBooksMatchScreenState state;
  state.setCompanyId(s("Other Engine Co"));
  landRun(state);
  state.update([](GstBooksMatchFields& f) { f.recipientGstins = {s("29BBBBB1111B1Z2")}; });
  ASSERT_EQ(state.screenBody(), GstBvpScreenBody::wrongCompany);
  auto card = state.wrongCompanyView();
  EXPECT_EQ(card.headline, s("These are two different taxpayers"));
  EXPECT_EQ(factValue(card, "Its GSTIN"), s(kBooksGstin)) << "the books' GSTIN comes first";
  // Looked up by position because the label occurs twice: factValue() would give the books' GSTIN
  // again.
  EXPECT_EQ(card.facts[3], (GstBvpFact{s("Its GSTIN"), s("29BBBBB1111B1Z2")}));
  EXPECT_EQ(factValue(card, "Portal data for"), s("Other Engine Co"));
  ASSERT_EQ(card.actions.size(), 2u);
  EXPECT_EQ(card.actions[1].label, s("Back to GST"));

  // The two GSTINs share one PAN, and the first is the books' own, yet the body still blocks: a
  // folder of mixed registrations is stopped even when one of them fits.
  state.update([](GstBooksMatchFields& f) {
    f.recipientGstins = {s(kBooksGstin), s("27AAAAA0000A2Z4")};
    f.mixedRecipients = true;
  });
  ASSERT_EQ(state.screenBody(), GstBvpScreenBody::wrongCompany);
  card = state.wrongCompanyView();
  EXPECT_EQ(card.headline, s("This portal folder holds two registrations"));
  EXPECT_EQ(card.facts[3], (GstBvpFact{s("Its GSTINs"), s("27AAAAA0000A1Z5, 27AAAAA0000A2Z4")}));

  bool left = false;
  // The lambda has no receiver object, so it runs directly during the signal and the flag is set
  // by the time act() returns.
  QObject::connect(&state, &GstBooksMatchScreenState::leaveRequested, [&] { left = true; });
  state.act(GstBvpAction::backToGst);
  EXPECT_TRUE(left);
}

// ---- the header and the tiles ----

TEST(KpiTileCases, RefusedRunWithholdsEveryTile) {
  GstBooksMatchScreenState state;
  // These rows would give the first two tiles something to count, so the empty values below come
  // from the refusal and not from a lack of data.
  landRun(state, rowsOf({booksRow(GstBucket::missingInPortal, "v-1"), portalRow("P-1")}));
  state.update([](GstBooksMatchFields& f) {
    f.booksFallback = true;
    f.unsyncedMonths = {s("202405")};
    f.staleNotInBooks = 1;
  });
  // The caller passes the refusal in; tiles() takes it as an argument, which is why other tests
  // can pass plain false.
  const auto tiles = state.tiles(state.bvpRefused());
  ASSERT_EQ(tiles.size(), 6u);
  for (const auto& t : tiles) {
    EXPECT_FALSE(t.value) << t.label.toStdString();
    EXPECT_EQ(t.foot, s("withheld"));
    EXPECT_EQ(t.tip, s("No figure is shown until the screen can prove it."));
    EXPECT_FALSE(t.tappable());
  }
  EXPECT_EQ(tiles[4].label, s("ITC POSITION · 3B VS 2B"));
  GstBvpFrameView view;
  view.setScreen(&state);
  EXPECT_TRUE(view.header().syncNotice.isEmpty()) << "no sync notice on a refused run";
  GstBvpRowsView rowsView;
  rowsView.setScreen(&state);
  EXPECT_EQ(rowsView.tabs()->get(1).value(s("count")).toString(), s("—")) << "the tabs withhold their counts too";
  // Lifting the refusal alone brings the notice back, which proves that the unsynced month was
  // there and had been held back.
  state.update([](GstBooksMatchFields& f) { f.booksFallback = false; });
  EXPECT_FALSE(view.header().syncNotice.isEmpty());
}

// The PAN is the ten characters after the two-digit state code, so 27AAAAA0000A1Z5 and
// 27AAAAA0000A2Z4 agree on AAAAA0000A. One differing recipient is enough for "different PAN". A
// GSTIN of the wrong length on the books' side, no recipients, or an unusable recipient gives an
// empty reading, not a guess.
TEST(KpiTileCases, PanReadingsAndYearMonths) {
  struct Case {
    const char* books;
    QStringList recipients;
    const char* want;
  } cases[] = {
      {kBooksGstin, {s(kBooksGstin)}, "same PAN"},
      {kBooksGstin, {s("27AAAAA0000A2Z4")}, "same PAN"},
      {kBooksGstin, {s("29BBBBB1111B1Z2")}, "different PAN"},
      {kBooksGstin, {s(kBooksGstin), s("29BBBBB1111B1Z2")}, "different PAN"},
      {"27AAAAA0000A1Z", {s(kBooksGstin)}, ""},
      {kBooksGstin, {}, ""},
      {kBooksGstin, {s("bad")}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GstBooksMatchScreenState::panReading(s(c.books), c.recipients), s(c.want)) << c.books;
  EXPECT_EQ(GstBooksMatchScreenState::fyMonths(s("2024-25")), s("Apr 2024 – Mar 2025"));
  // Only the bare form with a two-digit end is read; a prefix or a four-digit end gives an empty
  // string.
  EXPECT_EQ(GstBooksMatchScreenState::fyMonths(s("FY 2024-25")), QString());
  EXPECT_EQ(GstBooksMatchScreenState::fyMonths(s("2024-2025")), QString());
}

TEST(KpiTileCases, FiguresOfTheTiles) {
  auto noTax = booksRow(GstBucket::missingInPortal, "v-notax", 5000);
  // A tax of -1 means that the voucher states none. Such a row is counted in a tile's words but
  // adds nothing to its money, and is not subtracted either.
  noTax.booksGst = -1;
  auto claimed = booksRow(GstBucket::missingInPortal, "v-claimed", 10000);
  claimed.booksGst = 1800;
  auto portalHigher = booksRow(GstBucket::amountDiffers, "v-ph");
  portalHigher.booksGst = 100;
  portalHigher.portalTax = 130;
  auto booksHigher = booksRow(GstBucket::amountDiffers, "v-bh");
  booksHigher.booksGst = 1500;
  booksHigher.portalTax = 500;
  auto statesNone = booksRow(GstBucket::amountDiffers, "v-none");
  statesNone.booksGst = -1;
  auto matched = booksRow(GstBucket::matched, "v-m");
  matched.portalTax = 2500;
  GstBooksMatchScreenState state;
  landRun(state, rowsOf({noTax, claimed, portalHigher, booksHigher, statesNone, matched, portalRow("P-1", 11800)}));
  const auto tiles = state.tiles(false);
  ASSERT_EQ(tiles.size(), 6u);
  EXPECT_EQ(tiles[0].value, s("₹ 1.8 K")) << "the row stating no tax is left out";
  EXPECT_EQ(tiles[0].foot, s("1 more claim credit but state no tax — not in this figure"));
  EXPECT_EQ(tiles[0].tone, GstBvpTone::danger);
  EXPECT_EQ(tiles[0].tap, GstBvpAction::missingInPortal);
  EXPECT_EQ(tiles[1].value, s("₹ 1.8 K"));
  EXPECT_EQ(tiles[1].unit, s("1 invoice not in books"));
  EXPECT_EQ(tiles[1].foot, s("a supplier reported it, you have no voucher"));
  // Books higher is 1500 - 500 = 1000, portal higher is 130 - 100 = 30. Netting them would show
  // 970 and hide that two bills disagree in opposite directions. The three bills include the one
  // that states no tax.
  EXPECT_EQ(tiles[2].value, s("₹ 1.0 K")) << "never netted against the portal's 30";
  EXPECT_EQ(tiles[2].unit, s("books higher · 3 bills"));
  EXPECT_EQ(tiles[2].foot, s("portal higher ₹ 30 · shown apart, never netted · 1 state no tax"));
  EXPECT_EQ(tiles[2].tone, GstBvpTone::warning);
  // The figure is the portal's tax on the matched row, which the test sets to 2500.
  EXPECT_EQ(tiles[3].value, s("₹ 2.5 K"));
  EXPECT_EQ(tiles[3].unit, s("1 bill"));
  EXPECT_TRUE(tiles[3].foot.endsWith(s(" on money and date"))) << tiles[3].foot.toStdString();
  EXPECT_FALSE(tiles[4].tappable());
  // Neither years nor an error have been set for the credit position, so the tile reports that it
  // is still waiting.
  EXPECT_EQ(tiles[4].foot, s("reading…"));
}

TEST(KpiTileCases, WaitingTileOpensWhatWaits) {
  GstBooksMatchScreenState state;
  landRun(state);
  // Builds the tile afresh on each call, so the checks after the update do not look at the earlier
  // zero.
  auto waiting = [&] { return state.tiles(false)[5]; };
  EXPECT_EQ(waiting().value, s("0"));
  EXPECT_EQ(waiting().unit, s("items"));
  EXPECT_EQ(waiting().foot, s("0 decisions · 0 ledgers · 0 the engine is unsure of"));
  EXPECT_FALSE(waiting().tappable());
  EXPECT_EQ(waiting().tone, GstBvpTone::none);
  state.update([](GstBooksMatchFields& f) { f.dataQuality = {{s("D10"), s("medium"), s("Twice in the books"), s("why"), {}}}; });
  EXPECT_EQ(waiting().value, s("1"));
  EXPECT_EQ(waiting().unit, s("item"));
  EXPECT_EQ(waiting().foot, s("0 decisions · 0 ledgers · 1 the engine is unsure of"));
  EXPECT_EQ(waiting().tap, GstBvpAction::dataQuality);
  EXPECT_EQ(waiting().tone, GstBvpTone::warning);
}

// Starts from a comparable year with 100000 available and twelve months on both sides, then lays
// `extra` over it. A key given there replaces the default or is added: `claimed` has no default,
// so a case that needs it must give it.
gst_engine::GstItcYear itcYear(const char* fy, Json extra) {
  Json j{{"financialYear", fy}, {"available", 100000}, {"comparable", true}, {"claimedMonths", 12}, {"availableMonths", 12}};
  for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
  return gst_engine::GstItcYear(j);
}

TEST(KpiTileCases, ItcTile) {
  GstBooksMatchScreenState state;
  landRun(state);
  struct Case {
    const char* name;
    std::function<void(GstBooksMatchFields&)> set;
    std::optional<QString> value;
    QString unit, foot;
    GstBvpTone tone;
    bool chip;
  } cases[] = {
      {"equal", [](GstBooksMatchFields& f) { f.itcYears = std::vector{itcYear("2024-25", {{"claimed", 100000}})}; },
       s("₹ 0"), s("claimed equals 2B"), s("12 of 12 months of 3B on file"), GstBvpTone::none, false},
      {"over", [](GstBooksMatchFields& f) { f.itcYears = std::vector{itcYear("2024-25", {{"claimed", 112000}})}; },
       s("₹ 12.0 K"), s("claimed above 2B"), s("12 of 12 months of 3B on file"), GstBvpTone::danger, false},
      {"other year only", [](GstBooksMatchFields& f) { f.itcYears = std::vector{itcYear("2023-24", {{"claimed", 1}})}; },
       std::nullopt, {}, s("no GSTR-3B / 2B position for FY 2024-25"), GstBvpTone::none, false},
      {"partial 2B", [](GstBooksMatchFields& f) {
         f.itcYears = std::vector{itcYear("2024-25", {{"comparable", false}, {"notComparableReason", "partial2b"}, {"availableMonths", 7}})};
       }, std::nullopt, {}, s("7 of 12 months of 2B on file"), GstBvpTone::none, true},
      {"failed read", [](GstBooksMatchFields& f) { f.itcError = s("The engine is not running."); },
       std::nullopt, {}, s("not read · The engine is not running."), GstBvpTone::none, false},
  };
  // The cases share one state and are not reset. The failed read must stay last: it sets only the
  // error, over the years left by the case before it, and so also shows that an error outranks
  // them. In the "over" case 112000 - 100000 gives ₹ 12.0 K.
  for (const auto& c : cases) {
    state.update(c.set);
    const GstBvpTile t = state.itcTile();
    EXPECT_EQ(t.value, c.value) << c.name;
    EXPECT_EQ(t.unit, c.unit) << c.name;
    EXPECT_EQ(t.foot, c.foot) << c.name;
    EXPECT_EQ(t.tone, c.tone) << c.name;
    EXPECT_EQ(t.chip.has_value(), c.chip) << c.name;
  }
}

// The band changes from three columns to six at a width of 1250, with gaps of 10 between tiles.
// Three columns make two rows, so the height is 2 × 96 + 10 = 202; six columns leave five gaps,
// and (1250 - 50) / 6 gives tiles of 200.
TEST(KpiTileCases, BandGeometry) {
  struct Case {
    double width;
    int columns;
    double tileWidth, height;
  } cases[] = {{1249, 3, (1249 - 20) / 3.0, 202}, {1250, 6, (1250 - 50) / 6.0, 96}, {366, 3, (366 - 20) / 3.0, 202}};
  for (const auto& c : cases) {
    const auto g = gstBvpKpiGeometry(c.width);
    EXPECT_EQ(g.columns, c.columns) << c.width;
    EXPECT_DOUBLE_EQ(g.tileWidth, c.tileWidth) << c.width;
    EXPECT_DOUBLE_EQ(g.height, c.height) << c.width;
  }
  struct Bar {
    double value, scale, want;
  } bars[] = {{50, 100, 0.5}, {150, 100, 1}, {-5, 100, 0}, {10, 0, 0}, {0, 0, 0}};
  // The fraction is held between 0 and 1, and a scale of zero gives 0 where a division would have
  // no usable result.
  for (const auto& b : bars) EXPECT_DOUBLE_EQ(gstBvpBarFraction(b.value, b.scale), b.want) << b.value << '/' << b.scale;
}

TEST(KpiTileCases, QualificationsAndIdentity) {
  GstBooksMatchScreenState state;
  state.setCompanyId(s("Acme Engine"));
  landRun(state);
  // Three unrelated doubts are raised together to fix their order: tax heads, then the books'
  // coverage, then the folder's owners.
  state.update([](GstBooksMatchFields& f) {
    f.booksTaxHeadsWhy = s("IGST ledgers unread.");
    f.universeNotes = {{gst_recon::GstBooksSignal::thinAgainstPortal, gst_recon::GstBooksSeverity{}, s("Thin"), s("detail"), {s("Purchase")}}};
    f.ownersUncertain = true;
  });
  const auto lines = state.qualificationLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].tone, GstBvpTone::warning);
  EXPECT_EQ(lines[0].tip, s("IGST ledgers unread."));
  EXPECT_EQ(lines[1].text, s("Your books hold far fewer bills than the portal for this year."));
  // The tip joins the note's title, its detail and its listed items, one to a line.
  EXPECT_EQ(lines[1].tip, s("Thin\ndetail\nPurchase"));
  EXPECT_EQ(lines[2].text, s("this folder holds more than one GSTIN"));
  const auto strip = state.identityStrip();
  ASSERT_EQ(strip.size(), 4u);
  // The strip leads with the books' company name, trimmed, though the state's company id is "Acme
  // Engine".
  EXPECT_EQ(strip[0].value, s("Acme Traders"));
  EXPECT_EQ(strip[1].pan, s("same PAN"));
  EXPECT_EQ(strip[1].panTone, GstBvpTone::success);
  EXPECT_EQ(strip[2].extra, s("Apr 2024 – Mar 2025"));
}

}  // namespace bvp_frame_test
