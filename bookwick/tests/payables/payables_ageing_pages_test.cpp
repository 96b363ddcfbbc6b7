// The ageing pages built as rows from replies: what each page shows for each state of a reply, the notes'
// places, the bars' colours, the lines that appear only on some replies, and the taps each row runs.
#include "final/payables/payables_ageing_pages.h"
#include "kits/qb/qb_widgets.h"
#include "tests/payables/payables_ageing_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace payables_ageing_pages_test {

namespace pp = payables_pages;
namespace pv = payables_view;
namespace pc = payables_columns;
namespace fx = payables_ageing_fixture;
using namespace Qt::Literals::StringLiterals;

// Text measured as 7 points a character and 14 a line.
class FixedMeasure : public pc::TextMeasure {
 public:
  // The width limit turns length into wrapped lines: 20 characters are 140 points, so a limit of
  // 50 gives 3 lines and a height of 42 at line height 1. Fixed sizes keep the results the same
  // whatever fonts the machine has.
  QSizeF measure(const QString& text, pc::Style, double lineHeight, std::optional<double> maxWidth) const override {
    const double w = text.size() * 7.0;
    // A missing, zero or negative limit means one line, which also avoids dividing by zero. The
    // lower bound of 1 gives an empty text the height of a line, as its width of 0 would otherwise
    // round up to no lines.
    const double lines = maxWidth && *maxWidth > 0 ? std::max(1.0, std::ceil(w / *maxWidth)) : 1.0;
    return {maxWidth ? std::min(w, *maxWidth) : w, lines * 14 * lineHeight};
  }
};

// Everything the ageing page is built from, kept between builds: a test changes an input, a flag
// or the matrix state, builds again and sees the effect of that change on top of the earlier ones.
// A test that needs a fresh start makes a new Page.
struct Page {
  pp::AgeingInputs in;
  pp::AgeingFlags flags;
  payables_details::State details;
  pc::State matrix;
  FixedMeasure measure;
  pv::Layout layout;
  // The matrix view is made anew on each call but points at this Page's own `matrix` and
  // `measure`, so a search or band set there holds for later builds. Its width is taken from the
  // same layout the page gets, so the two agree.
  pv::Built build(const Json& reply, pp::Answer answer = pp::Answer::Ready) {
    pp::MatrixView m{&matrix, &measure, layout.width, {}};
    return pp::ageingPage(in, answer, reply, flags, details, m, layout);
  }
  // The company and date match those in `q()`, and the GUID is also the one on the fixture's
  // creditor rows, from which row keys such as "co-1/s0" are made.
  Page() {
    in.companyGuid = u"co-1"_s;
    in.companyName = u"Sahyadri Traders"_s;
    in.date = u"20240331"_s;
  }
};

// No ledger, band, method or clock is named, so the fixture echoes these as null in the scope. The
// one-supplier tests use this request too: what makes a page one supplier's there is `in.ledger`.
Json q() { return Json{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"view", "summary"}}; }
QString text(const pv::Built& b, const char* key) {
  const pv::Row* r = b.find(QString::fromLatin1(key));
  return r ? r->text : u"<none>"_s;
}

TEST(PayablesAgeingPage, EarlyEndsSayWhyNothingIsShown) {
  struct Case {
    const char* what;
    std::function<void(Json&)> mutate;
    bool oneSupplier;
    QString shown;  // the empty card's text; "" when the body shows
  };
  // Each case changes one good reply of one creditor. The reason is looked for both in the ageing
  // part and at the top of the reply, with a fixed sentence when neither has one. The one-supplier
  // case goes the other way: "zero" does not end the page early while his bands still count bills.
  const Case cases[] = {
      {"zero for all", [](Json& j) { j["state"] = "zero"; }, false, u"Nothing is owed on this date."_s},
      {"zero with its reason", [](Json& j) { j["state"] = "zero"; j["reason"] = "Books end before this date."; }, false,
       u"Books end before this date."_s},
      {"unavailable", [](Json& j) { j["state"] = "unavailable"; }, false, u"Nothing is owed on this date."_s},
      {"zero for one supplier whose bands count bills", [](Json& j) { j["state"] = "zero"; }, true, QString()},
      {"ageing unavailable with its reason", [](Json& j) { j["ageing"]["state"] = "unavailable"; j["ageing"]["reason"] = "No bill-wise."; }, false,
       u"No bill-wise."_s},
      {"ageing unavailable, the reply's reason", [](Json& j) { j["ageing"]["state"] = "unavailable"; j["reason"] = "Partly synced."; }, false,
       u"Partly synced."_s},
      {"no bands", [](Json& j) { j["ageing"]["totals"]["bands"] = Json::array(); }, false, u"Ageing is not available for these books."_s},
      {"bands no list", [](Json& j) { j["ageing"]["totals"]["bands"] = "0-30"; }, false, u"Ageing is not available for these books."_s},
  };
  for (const Case& c : cases) {
    Page p;
    // The ledger and name are those the fixture gives its first creditor, so the page is asked
    // about the supplier the reply describes.
    if (c.oneSupplier) {
      p.in.ledger = u"s0"_s;
      p.in.name = u"SUPPLIER 1000"_s;
    }
    Json reply = fx::answer(q(), fx::ageingBody(1));
    c.mutate(reply);
    const pv::Built b = p.build(reply);
    EXPECT_EQ(text(b, "payables-ageing-empty"), c.shown.isEmpty() ? u"<none>"_s : c.shown) << c.what;
    if (c.shown.isEmpty()) EXPECT_EQ(text(b, "payables-ageing-nothing-to-pay"), u"Nothing to pay"_s) << c.what;
  }
}

TEST(PayablesAgeingPage, PendingFailedAndTheHeader) {
  Page p;
  // A null reply goes in with Pending and Failed, so the header must come from the inputs alone
  // and nothing may be read from the reply.
  pv::Built b = p.build(Json(), pp::Answer::Pending);
  EXPECT_TRUE(b.find(u"payables-ageing-progress"_s));
  EXPECT_EQ(b.title, u"Ageing of creditors"_s);
  EXPECT_EQ(text(b, "payables-ageing-supplier"), u"All creditors"_s);
  EXPECT_EQ(b.find(u"payables-ageing-supplier"_s)->caption, QString());
  EXPECT_EQ(text(b, "payables-ageing-date"), u"As on 31-Mar-2024"_s);
  EXPECT_FALSE(b.find(u"payables-ageing-all"_s));
  b = p.build(Json(), pp::Answer::Failed);
  EXPECT_EQ(text(b, "payables-ageing-failure"), u"This answer could not be read."_s);
  EXPECT_EQ(b.tapOf(u"payables-ageing-failure"_s)->action, u"retry"_s);
  // Choosing a ledger moves the title to the supplier's name, gives the supplier row its "Change
  // supplier" caption and adds the row that leads back to all creditors.
  p.in.ledger = u"s0"_s;
  p.in.name = u"MEHTA"_s;
  b = p.build(Json(), pp::Answer::Pending);
  EXPECT_EQ(b.title, u"MEHTA"_s);
  EXPECT_EQ(b.find(u"payables-ageing-supplier"_s)->caption, u"Change supplier"_s);
  EXPECT_EQ(b.tapOf(u"payables-ageing-all"_s)->action, u"all"_s);
}

TEST(PayablesAgeingPage, BandsTheirBarsAndTheLinesAroundThem) {
  Page p;
  // Three creditors owe 1000 + 250000, 2000 + 250001 and 3000 + 250002, a total of 756003. The
  // fixture's band totals are a plain 10% and 90% of that, not the sums of the rows, so the bars
  // below follow the reply's totals.
  Json reply = fx::answer(q(), fx::ageingBody(3));
  pv::Built b = p.build(reply);
  // Only bands with bills are rows; the rest are named once, in the reply's order.
  EXPECT_TRUE(b.find(u"payables-ageing-band-0-30"_s));
  EXPECT_FALSE(b.find(u"payables-ageing-band-31-60"_s));
  // The bands' keys are reworded for display: "Not due" reads "Not yet due", "Date not recorded"
  // reads "Bill date not known", and the ranges get an en dash and "days".
  EXPECT_EQ(text(b, "payables-ageing-empty-bands"), u"No bills: Not yet due, 31–60 days, 61–90 days, Bill date not known"_s);
  EXPECT_EQ(b.find(u"payables-ageing-band-91+"_s)->caption, u"6 bills"_s);
  EXPECT_EQ(b.find(u"payables-ageing-band-91+"_s)->share, 1.0);
  // A bar is measured against the largest band, not the total: 0.1 / 0.9 is about 0.11, while
  // "91+" fills its bar at 1.0.
  EXPECT_NEAR(b.find(u"payables-ageing-band-0-30"_s)->share, 0.1 / 0.9, 1e-9);
  EXPECT_EQ(text(b, "payables-ageing-as-on"), u"As on 31-Mar-2024 · days since the bill date"_s);
  EXPECT_EQ(text(b, "payables-ageing-bands-heading"), u"Days since bill date"_s);
  EXPECT_TRUE(b.find(u"payables-ageing-basis"_s));
  EXPECT_FALSE(b.find(u"payables-ageing-unlinked-line"_s)) << "nothing unapplied";
  EXPECT_FALSE(b.find(u"payables-ageing-net"_s));
  // Bill-date clock: every bar muted, no credit-days line.
  for (const char* band : {"payables-ageing-band-0-30", "payables-ageing-band-91+"}) EXPECT_TRUE(b.find(QString::fromLatin1(band))->neutral);
  // The reply does carry a credit-days line for this band; the bill-date clock is what keeps it
  // off the row.
  EXPECT_EQ(b.find(u"payables-ageing-band-0-30"_s)->note, QString());
  const pv::Tap* band = b.tapOf(u"payables-ageing-band-0-30"_s);
  EXPECT_EQ(band->action, u"band"_s);
  // The tap carries the band's key from the reply, not the words shown, so rewording a band leaves
  // the request it leads to unchanged.
  EXPECT_EQ(band->arg, u"0-30"_s);

  // Due-date clock: only a band with credit days counted is drawn in the expense colour, with its line.
  reply = fx::answer(q(), fx::ageingBody(3, 0, "dueDate"));
  reply["ageing"]["totals"]["credit_days_line"] = "Terms recorded for 3 of 3 suppliers.";
  b = p.build(reply);
  EXPECT_FALSE(b.find(u"payables-ageing-band-0-30"_s)->neutral);
  EXPECT_TRUE(b.find(u"payables-ageing-band-91+"_s)->neutral) << "its credit-days count is 0";
  // The key stays "0-30" but its words start at 1 on this clock, where the days are counted past
  // the due date.
  EXPECT_EQ(text(b, "payables-ageing-band-0-30"), u"1–30 days"_s);
  EXPECT_EQ(b.find(u"payables-ageing-band-0-30"_s)->note, u"Credit terms recorded for 3 suppliers"_s);
  EXPECT_EQ(text(b, "payables-ageing-credit-days"), u"Terms recorded for 3 of 3 suppliers."_s);
  EXPECT_EQ(text(b, "payables-ageing-bands-heading"), u"Days past due"_s);

  // Unapplied money: the unlinked line opens the sheet; the card ends in the two exact rows, the net unsigned.
  reply["ageing"]["totals"]["unapplied_payments"] = 2500;
  // This net does not follow from the gross less 2500; the page is expected to show the figures it
  // is handed, not to work them out again. The sentence gives -1200.5 as ₹1.20 K, and the net row
  // gives the exact ₹1,200.50, where the words "in our favour" take the place of the minus sign.
  reply["ageing"]["totals"]["amount"] = -1200.5;
  b = p.build(reply);
  EXPECT_TRUE(text(b, "payables-ageing-unlinked-line").startsWith(u"Less ₹2.50 K in our favour, not set against a bill. Suppliers' accounts are ₹1.20 K in our favour in all."_s))
      << text(b, "payables-ageing-unlinked-line").toStdString();
  EXPECT_EQ(b.tapOf(u"payables-ageing-unlinked-line"_s)->action, u"inFavour"_s);
  EXPECT_EQ(text(b, "payables-ageing-net"), u"Net: in our favour"_s);
  EXPECT_EQ(b.find(u"payables-ageing-net"_s)->amount, u"₹1,200.50"_s);
}

TEST(PayablesAgeingPage, NotesStandAtTheHeadOnlyWithSetAsideInForce) {
  struct Case {
    const char* what;
    Json reason, line, nil;
    bool head;
  };
  // The notes go to the head only when there is a set-aside line and its balances are not nil. The
  // last case stores a null under the line's key, which must count as no line.
  const Case cases[] = {{"set aside in force", "Some ledgers left out.", "3 balances set aside.", false, true},
                        {"set aside nil", "Some ledgers left out.", "3 balances set aside.", true, false},
                        {"no line", "Some ledgers left out.", nullptr, false, false}};
  for (const Case& c : cases) {
    Page p;
    Json reply = fx::answer(q(), fx::ageingBody(2));
    reply["reason"] = c.reason;
    reply["ageing"]["totals"]["set_aside_line"] = c.line;
    reply["ageing"]["totals"]["set_aside_balances_nil"] = c.nil;
    const pv::Built b = p.build(reply);
    // The four checks work as pairs: the reason stands in exactly one of the two places, and the
    // set-aside line goes with it or, when null, appears in neither.
    EXPECT_EQ(bool(b.find(u"payables-ageing-reason"_s)), c.head) << c.what;
    EXPECT_EQ(bool(b.find(u"payables-ageing-foot-reason"_s)), !c.head) << c.what;
    EXPECT_EQ(bool(b.find(u"payables-ageing-set-aside"_s)), c.head && !c.line.is_null()) << c.what;
    EXPECT_EQ(bool(b.find(u"payables-ageing-foot-set-aside"_s)), !c.head && !c.line.is_null()) << c.what;
  }
  // A reason equal to the set-aside line shows once.
  Page p;
  Json reply = fx::answer(q(), fx::ageingBody(2));
  // Both fields get the same sentence, and the nil flag is false, so the notes stand at the head,
  // where the repeat would otherwise show.
  reply["reason"] = reply["ageing"]["totals"]["set_aside_line"] = "3 balances set aside.";
  reply["ageing"]["totals"]["set_aside_balances_nil"] = false;
  const pv::Built b = p.build(reply);
  EXPECT_TRUE(b.find(u"payables-ageing-reason"_s));
  EXPECT_FALSE(b.find(u"payables-ageing-set-aside"_s));
}

TEST(PayablesAgeingPage, OneSupplierNoChipsNoSettledLinesAndTallyOpen) {
  Page p;
  p.in.ledger = u"s0"_s;
  p.in.name = u"SUPPLIER 1000"_s;
  Json reply = fx::answer(q(), fx::ageingBody(1));
  // The settled line is put in the reply so that the empty note below proves it is held back for
  // one supplier, rather than merely absent from the data.
  reply["ageing"]["totals"]["band_settled_lines"] = {{"0-30", "1 settled supplier"}};
  reply["ageing"]["totals"]["unapplied_payments"] = 500;
  reply["reason"] = "His bills were linked late.";
  pv::Built b = p.build(reply);
  EXPECT_FALSE(b.find(u"payables-ageing-views"_s));
  EXPECT_EQ(b.find(u"payables-ageing-band-0-30"_s)->note, QString());
  EXPECT_FALSE(b.tapOf(u"payables-ageing-unlinked-line"_s)) << "not tappable for one supplier";
  EXPECT_TRUE(text(b, "payables-ageing-unlinked-line").contains(u"You owe him"_s));
  // With no set-aside line an all-creditors page moves the reason to the foot, as the test before
  // this shows; for one supplier it stays at the head.
  EXPECT_EQ(text(b, "payables-ageing-reason"), u"His bills were linked late."_s);
  // Open only in Tally: the Tally block, no band card, no unlinked line.
  reply["ageing"]["totals"]["gross_open_bills"] = "0";
  reply["ageing"]["totals"]["tally_open_line"] = "Tally still shows 2 bills open.";
  reply["ageing"]["totals"]["tally_open_check"] = "Check the bill links in Tally.";
  reply["ageing"]["totals"]["tally_open_items"] = Json::array({{{"side", "open"}, {"line", "PB/7 ₹500.00"}}});
  b = p.build(reply);
  EXPECT_EQ(text(b, "payables-ageing-nothing-to-pay"), u"Nothing to pay"_s);
  EXPECT_FALSE(b.find(u"payables-ageing-still-open"_s)) << "the Tally line explains the open bills";
  EXPECT_EQ(b.find(u"payables-tally-open-check"_s)->tone, u"danger"_s);
  EXPECT_TRUE(b.find(u"payables-tally-open-line"_s));
  EXPECT_TRUE(b.find(u"payables-tally-items"_s));
  EXPECT_FALSE(b.find(u"payables-ageing-band-0-30"_s));
  EXPECT_FALSE(b.find(u"payables-ageing-unlinked-line"_s));
  // Settled without a Tally line: "Bills still showing open:".
  reply["ageing"]["totals"].erase("tally_open_line");
  // Only the line is erased; the check and the items stay in the reply. It is therefore the line
  // that decides whether the "still showing open" words are needed.
  b = p.build(reply);
  EXPECT_EQ(text(b, "payables-ageing-still-open"), u"Bills still showing open:"_s);
}

TEST(PayablesAgeingPage, ReconcileFoldAndViews) {
  Page p;
  // Three creditors with bills and two with nothing open, whose ledgers are s5000 and s5001. The
  // high numbers keep them apart from the first group.
  Json reply = fx::answer(q(), fx::ageingBody(3, 2));
  pv::Built b = p.build(reply);
  EXPECT_FALSE(b.find(u"payables-reconcile-net-here"_s));
  p.flags.reconcileOpen = true;
  b = p.build(reply);
  // With three creditors the fixture's figures reconcile: 757503 owed less 1500 overpaid is
  // 756003, the net of the ageing. The expected texts are formatted from the reply, so the test
  // follows the fixture if its amounts change.
  EXPECT_EQ(b.find(u"payables-reconcile-owed"_s)->amount, QbMoney::exactText(reply["position"]["totals"]["total_owed"]));
  EXPECT_EQ(b.find(u"payables-reconcile-net-here"_s)->amount, QbMoney::exactText(reply["ageing"]["totals"]["amount"]));
  EXPECT_TRUE(b.find(u"payables-reconcile-net-here"_s)->prominent);
  // Chips: the bands view chosen first; column-wise shows the matrix, row-wise the supplier blocks.
  const pv::Row* chips = b.find(u"payables-ageing-views"_s);
  ASSERT_TRUE(chips);
  // Neither view flag is set yet, which is what makes the first chip the selected one.
  EXPECT_TRUE(chips->items[0].toMap()[u"selected"_s].toBool());
  p.flags.columns = true;
  b = p.build(reply);
  EXPECT_TRUE(b.firstOf(u"matrixHead"_s));
  EXPECT_EQ(b.allOf(u"matrixRow"_s).size(), 3u);
  EXPECT_TRUE(b.find(u"payables-columns-totals"_s));
  EXPECT_TRUE(b.find(u"payables-columns-nil-toggle"_s));
  EXPECT_FALSE(b.find(u"payables-column-supplier-co-1/s5000"_s)) << "a nil ledger never in the table";
  // The cell's argument joins ledger and band with a line break, since a band key such as "91+" or
  // "0-30" must be split from the ledger again by whoever handles the tap.
  EXPECT_EQ(b.tapOf(u"payables-column-cell-co-1/s0-91+"_s)->arg, u"s0\n91+"_s);
  EXPECT_FALSE(b.tapOf(u"payables-column-cell-co-1/s0-31-60"_s)) << "no bills: no tap";
  // `columns` is still set, so this also shows that the row-wise view takes the place of the
  // matrix when both flags are on.
  p.flags.rows = true;
  b = p.build(reply);
  EXPECT_TRUE(b.find(u"payables-details-supplier-co-1/s0"_s));
  EXPECT_EQ(b.tapOf(u"payables-details-band-co-1/s0-91+"_s)->action, u"supplierBand"_s);
  EXPECT_EQ(text(b, "payables-details-nil-toggle"), u"2 suppliers with nothing open and a nil balance"_s);
  EXPECT_FALSE(b.find(u"payables-ageing-band-0-30"_s));
  // The same views for one supplier are not offered.
  p.in.ledger = u"s0"_s;
  b = p.build(fx::answer(q(), fx::ageingBody(1)));
  EXPECT_FALSE(b.find(u"payables-ageing-views"_s));
  EXPECT_TRUE(b.find(u"payables-ageing-band-0-30"_s));
}

TEST(PayablesAgeingPage, ColumnsPageAndSingleBand) {
  Page p;
  p.flags.columns = true;
  Json reply = fx::answer(q(), fx::ageingBody(120));
  pv::Built b = p.build(reply);
  EXPECT_EQ(b.allOf(u"matrixRow"_s).size(), 50u);
  // 120 creditors less the 50 shown leaves 70, and one more page is again 50.
  EXPECT_EQ(text(b, "payables-columns-more"), u"Show 50 more of 70"_s);
  EXPECT_EQ(b.find(u"payables-columns-nav"_s)->caption.left(14), u"Swipe bands · "_s);
  // The fixture names run from SUPPLIER 1000 to SUPPLIER 1119. The search ignores case and covers
  // all 120 creditors, not just the 50 on show. The totals row goes, since it would not be the sum
  // of what is listed.
  p.matrix.search = u"supplier 11"_s;
  b = p.build(reply);
  EXPECT_EQ(b.allOf(u"matrixRow"_s).size(), 20u) << "SUPPLIER 1100 to 1119";
  EXPECT_FALSE(b.find(u"payables-columns-totals"_s));
  // The search lives in the Page and would narrow the single-band build too if it were not
  // cleared.
  p.matrix.search.clear();
  p.matrix.singleBand = true;
  // The index counts from 0 over the reply's band list, so 3 is "61-90" and is shown as band 4.
  p.matrix.firstBand = 3;
  b = p.build(reply);
  EXPECT_EQ(text(b, "payables-columns-single-band"), u"Band 4 of 6"_s);
  EXPECT_TRUE(b.find(u"payables-column-band-61-90"_s));
  EXPECT_FALSE(b.firstOf(u"matrixRow"_s));
}

// A creditor's block in the row-wise view: the name and the settled words at the block's edge, everything that
// belongs to him (band lines, the divider, his total, the reconciliation and the untied line) 12 in.
TEST(PayablesAgeingPage, RowWiseLinesStandUnderTheName) {
  Page p;
  p.flags.columns = p.flags.rows = true;
  Json reply = fx::answer(q(), fx::ageingBody(2));
  Json& row = reply["ageing"]["export_rows"][0];
  // These three edits give the first creditor the lines a plain row would not have: unapplied
  // money brings the reconciliation, and a row that does not tie brings the untied line. The
  // second creditor is marked settled for his own words.
  row["unapplied_payments"] = 300;
  row["ties"] = false;
  row["difference"] = 12.5;
  reply["ageing"]["export_rows"][1]["settled"] = true;
  const pv::Built b = p.build(reply);
  // A missing row gives -1, which matches neither 0 nor 12, so an absent line fails the check
  // instead of passing as one at the edge.
  const auto indentOf = [&](const QString& key) {
    const pv::Row* r = b.find(key);
    return r ? r->indent : -1.0;
  };
  EXPECT_EQ(indentOf(u"payables-details-supplier-co-1/s0"_s), 0);
  EXPECT_EQ(indentOf(u"payables-details-settled-co-1/s1"_s), 0);
  for (const QString& key : {u"payables-details-band-co-1/s0-0-30"_s, u"payables-details-band-co-1/s0-91+"_s,
                             u"payables-details-total-rule-co-1/s0"_s, u"payables-details-total-co-1/s0"_s,
                             u"payables-details-untied-co-1/s0"_s})
    EXPECT_EQ(indentOf(key), 12) << key.toStdString();
  // The lines after his block are the next supplier's, back at the edge.
  EXPECT_EQ(indentOf(u"payables-details-rule-co-1/s1"_s), 0);
  // The loop would pass without checking anything if no key matched, so the lines are counted and
  // a minimum is asked for.
  size_t lines = 0;
  for (const pv::Row& r : b.rows)
    if (r.kind == u"detail"_s && r.key.contains(u"co-1/s0"_s)) {
      EXPECT_EQ(r.indent, 12) << r.key.toStdString();
      ++lines;
    }
  EXPECT_GE(lines, 4u) << "two band lines and at least two reconciliation lines";
}

// The single-band form: each creditor reads name, "Closing balance", the compact closing and the exact one, in
// that order; the band block below holds the lakh text over the exact rupees, or the exact rupees alone.
TEST(PayablesAgeingPage, SingleBandCreditorAndBandBlocks) {
  Page p;
  p.flags.columns = true;
  p.matrix.singleBand = true;
  p.matrix.firstBand = 4;  // "91+"
  Json reply = fx::answer(q(), fx::ageingBody(2));
  // Amount and count are both cleared, so the second creditor has no bills in the band on show.
  // The band's totals in the reply are left as they were.
  reply["ageing"]["export_rows"][1]["band_amounts"]["91+"] = 0;
  reply["ageing"]["export_rows"][1]["band_counts"]["91+"] = 0;
  pv::Built b = p.build(reply);
  const pv::Row* who = b.find(u"payables-column-supplier-co-1/s0"_s);
  ASSERT_TRUE(who);
  EXPECT_EQ(who->kind, u"closing"_s);
  EXPECT_EQ(who->text, u"SUPPLIER 1000"_s);
  EXPECT_EQ(who->caption, u"Closing balance"_s);
  // The expected texts come from the same helpers that format the columns, so this pins which
  // figure goes in which field rather than the wording.
  EXPECT_EQ(who->figure, pc::closingCompact(reply["ageing"]["export_rows"][0]["amount"]));
  EXPECT_EQ(who->amount, pc::closingExact(reply["ageing"]["export_rows"][0]["amount"]));
  EXPECT_TRUE(who->tappable);
  const Json& owed = reply["ageing"]["export_rows"][0]["band_amounts"]["91+"];
  const pv::Row* cell = b.find(u"payables-column-cell-co-1/s0-91+"_s);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->kind, u"bandBlock"_s);
  // The words are taken from the band's own heading, so the caption, the heading and the total
  // must agree whatever the wording is. The check that they are not empty stops two blank texts
  // from passing as equal.
  const QString words = b.find(u"payables-column-band-91+"_s)->text;
  EXPECT_FALSE(words.isEmpty());
  EXPECT_EQ(cell->text, words) << "the band words as the caption";
  EXPECT_EQ(cell->figure, pc::cellText(reply["ageing"]["export_rows"][0], u"91+"_s, false));
  EXPECT_EQ(cell->amount, QbMoney::exactText(owed));
  EXPECT_EQ(cell->tone, u"accent"_s);
  EXPECT_TRUE(cell->tappable);
  const pv::Row* nil = b.find(u"payables-column-cell-co-1/s1-91+"_s);
  ASSERT_TRUE(nil);
  EXPECT_EQ(nil->figure, u"—"_s);
  EXPECT_TRUE(nil->amount.isEmpty()) << "\"—\" alone";
  EXPECT_EQ(nil->tone, u"support"_s);
  EXPECT_FALSE(nil->tappable);
  EXPECT_EQ(b.find(u"payables-column-total-91+"_s)->text, words + u" total"_s);
  p.matrix.fullRupees = true;
  b = p.build(reply);
  // The cell is looked up again because `b` now holds a newly built page.
  cell = b.find(u"payables-column-cell-co-1/s0-91+"_s);
  EXPECT_TRUE(cell->figure.isEmpty()) << "full rupees: the exact text only";
  EXPECT_EQ(cell->amount, QbMoney::exactText(owed));
}

TEST(PayablesBandSuppliersPage, ChipsSearchPagingAndStaff) {
  // The first band is "0-30" and any further one is "91+". Clock and method are left at their
  // defaults, which the later checks rely on for the bill-date wording and the method line.
  const auto inputs = [](int bands) {
    pp::BandInputs in;
    in.companyGuid = u"co-1"_s;
    in.companyName = u"Sahyadri Traders"_s;
    in.asOn = u"20240331"_s;
    in.band = u"0-30"_s;
    in.words = u"0–30 days"_s;
    for (int i = 0; i < bands; ++i) in.bands.push_back({i == 0 ? u"0-30"_s : u"91+"_s, std::nullopt, i == 0 ? u"0–30 days"_s : u"More than 90 days"_s});
    return in;
  };
  const Json bq{{"company_guid", "co-1"}, {"as_on", "20240331"}, {"view", "entries"}, {"band", "0-30"}};
  pv::Layout layout;
  // Chips need at least two bands, as with one there is nothing to switch to. The answer is still
  // pending here, so they come from the inputs and not from the reply.
  for (const auto& [bands, chips] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}})
    EXPECT_EQ(bool(pp::bandSuppliersPage(inputs(bands), pp::Answer::Pending, Json(), {}, layout).find(u"payables-band-chips"_s)), chips) << bands;
  // The search field starts at 9 suppliers; 8 and 9 pin the two sides of that limit.
  for (const auto& [n, search] : {std::pair{8, false}, std::pair{9, true}})
    EXPECT_EQ(bool(pp::bandSuppliersPage(inputs(0), pp::Answer::Ready, fx::bandBody(bq, n), {}, layout).find(u"payables-band-search"_s)), search) << n;
  // With 45 suppliers, s42 to s44 are the staff, so they lie beyond the first 20 rows and come
  // into view once all are shown.
  const Json reply = fx::bandBody(bq, 45, 3);
  pp::BandView view;
  pv::Built b = pp::bandSuppliersPage(inputs(2), pp::Answer::Ready, reply, view, layout);
  EXPECT_EQ(b.allOf(u"ageing"_s).size(), 20u);
  EXPECT_EQ(text(b, "payables-band-showing"), u"Showing 20 of 45 suppliers"_s);
  EXPECT_EQ(text(b, "payables-band-heading"), u"Bills 0–30 days since the bill date"_s);
  EXPECT_EQ(text(b, "payables-band-counts"), u"45 suppliers · 45 bills · as on 31-Mar-2024"_s);
  EXPECT_TRUE(b.find(u"payables-band-basis"_s)) << "an absent method is not Tally's references";
  EXPECT_FALSE(b.find(u"payables-band-credit-days"_s)) << "not on the bill-date clock";
  const double firstShare = b.find(u"payables-band-supplier-s0"_s)->share;
  view.shown = 40;
  EXPECT_EQ(pp::bandSuppliersPage(inputs(2), pp::Answer::Ready, reply, view, layout).allOf(u"ageing"_s).size(), 40u);
  // A count beyond the 45 suppliers shows them all and drops the "more" row.
  view.shown = 60;
  b = pp::bandSuppliersPage(inputs(2), pp::Answer::Ready, reply, view, layout);
  EXPECT_EQ(b.allOf(u"ageing"_s).size(), 45u);
  EXPECT_FALSE(b.find(u"payables-band-more"_s));
  // `find` would not tell one heading from several, so the rows are counted: three staff must
  // share a single heading.
  int headings = 0;
  for (const pv::Row& r : b.rows) headings += r.key == u"payables-band-staff-heading";
  EXPECT_EQ(headings, 1);
  // A search keeps the bars and the totals of the whole band.
  view = {u"supplier 1000"_s, 20};
  b = pp::bandSuppliersPage(inputs(2), pp::Answer::Ready, reply, view, layout);
  EXPECT_EQ(b.allOf(u"ageing"_s).size(), 1u);
  EXPECT_EQ(b.find(u"payables-band-supplier-s0"_s)->share, firstShare);
  EXPECT_EQ(b.find(u"payables-band-total"_s)->amount, u"₹12,345.50"_s);
  view.search = u"nobody"_s;
  EXPECT_EQ(text(pp::bandSuppliersPage(inputs(2), pp::Answer::Ready, reply, view, layout), "payables-band-empty"),
            u"No supplier in this band matches that name."_s);
  // The due-date clock: the credit-days note, and the method line gone for Tally's references.
  pp::BandInputs due = inputs(2);
  // The inputs spell the clock "due_date", while the ageing reply's totals spell it "dueDate"; the
  // spelling here must be the inputs' one.
  due.clock = u"due_date"_s;
  due.method = u"tally_references"_s;
  b = pp::bandSuppliersPage(due, pp::Answer::Ready, reply, {}, layout);
  EXPECT_EQ(text(b, "payables-band-credit-days"), u"Credit terms for 2 suppliers"_s);
  EXPECT_FALSE(b.find(u"payables-band-basis"_s));
  EXPECT_FALSE(b.find(u"payables-band-supplier-s0"_s)->neutral);
}

TEST(PayablesEntriesPage, RowsTitlesDatesAndAges) {
  pp::EntriesInputs in;
  in.companyGuid = u"co-1"_s;
  in.companyName = u"Sahyadri Traders"_s;
  in.asOn = u"20240331"_s;
  in.band = u"91+"_s;
  in.words = u"More than 90 days"_s;
  // Each row starts from one complete bill and overrides only what its case is about; a field is
  // blanked with an empty string, since `update` does not remove keys.
  const auto row = [](Json extra) {
    Json r{{"company_guid", "co-1"}, {"ledger_guid", "s0"}, {"supplier", "MEHTA"}, {"amount", 500}, {"voucher_guid", "v1"},
           {"voucher_number", "12"}, {"voucher_kind", "Purchase"}, {"bill_date", "20231201"}};
    r.update(extra);
    return r;
  };
  Json rows = Json::array({row({{"supplier_invoice_number", "MP/7"}, {"bill_age_days", 121}}),
                           row({{"bill_date", ""}, {"entered_date", "20231130"}, {"voucher_guid", ""}, {"age_words", "Bill date not recorded"},
                                {"due_date_journey", {{"as_on", "20240331"}}}}),
                           row({{"bill_date", ""}, {"entered_date", "2023113"}, {"entered_line", "Entered as a journal"}}),
                           row({{"credit_source", "opening"}, {"tally_reference", "OB/1"}, {"bill_age_days", 400},
                                {"due_date_journey", {{"as_on", "20240331"}}}}),
                           {{"supplier", "RAO"}, {"entries", Json::array({row({{"date", "20231010"}, {"age_words", "172 days"}}), row({{"date", "20231011"}})})}}});
  // Four plain rows and one group holding two entries make six money lines. The bill count of 5 is
  // given apart from them, and the basis line repeats it as given.
  in.givenRows = rows;
  in.givenAmount = 2500;
  in.givenBillCount = 5;
  pv::Layout layout;
  pv::Built b = pp::entriesPage(in, pp::Answer::Ready, pp::handedOver(in), layout);
  EXPECT_EQ(b.title, u"More than 90 days"_s);
  EXPECT_EQ(text(b, "payables-entries-heading"), u"Open bills in this band"_s);
  EXPECT_EQ(text(b, "payables-entries-basis"), u"5 bills · more than 90 days since the bill date · as on 31-Mar-2024"_s);
  EXPECT_FALSE(b.find(u"payables-entries-supplier-ageing"_s));
  const auto money = b.allOf(u"money"_s);
  ASSERT_EQ(money.size(), 6u);
  // The supplier's own invoice number is preferred to the voucher number 12. Keys are made of the
  // row's place and the voucher GUID, so the same "v1" can appear on several rows.
  EXPECT_EQ(text(b, "payables-entry-0-v1-title"), u"Bill MP/7"_s);
  EXPECT_EQ(money[0]->text, u"01-Dec-2023"_s);
  EXPECT_EQ(money[0]->detail, u"MEHTA\n121 days since the bill date"_s) << "a whole-band page names the supplier";
  EXPECT_EQ(money[1]->text, u"Entered 30-Nov-2023"_s);
  EXPECT_FALSE(money[1]->tappable) << "an empty voucher GUID is inert";
  // The double hyphen is where the empty voucher GUID falls. The row does carry a journey, so its
  // absence here is due to the bill date.
  EXPECT_FALSE(b.find(u"payables-entry-1--journey"_s)) << "no bill date: no journey";
  // "2023113" has seven digits and is not taken as a date, so the row falls back to these words
  // instead of showing a wrong day.
  EXPECT_EQ(money[2]->text, u"No bill date"_s);
  EXPECT_EQ(money[2]->detail, u"MEHTA\nEntered as a journal"_s) << "an entered line without days has no age line";
  EXPECT_EQ(text(b, "payables-entry-3-v1-title"), u"Opening reference OB/1"_s);
  EXPECT_EQ(money[3]->detail, u"MEHTA\nOpening reference\n400 days since the bill date"_s);
  const pv::Tap* journey = b.tapOf(u"payables-entry-3-v1-journey"_s);
  ASSERT_TRUE(journey);
  EXPECT_EQ(json::textOf(journey->inputs["voucher"], "voucher_guid"), u"v1"_s);
  EXPECT_EQ(money[4]->text, u"10-Oct-2023"_s);
  // In a group, the entry's `date` is shown and not its `bill_date`, and the group's supplier
  // replaces the name in the row. Without age words the second entry says "Voucher date" instead.
  EXPECT_EQ(money[4]->detail, u"RAO\n172 days · oldest unpaid first"_s);
  EXPECT_EQ(money[5]->detail, u"RAO\nVoucher date · oldest unpaid first"_s);
  // A settled supplier's page.
  in.ledger = u"s0"_s;
  in.supplier = u"MEHTA"_s;
  in.settled = true;
  in.showSupplierAgeing = true;
  in.givenRows = Json::array({row(Json::object())});
  b = pp::entriesPage(in, pp::Answer::Ready, pp::handedOver(in), layout);
  EXPECT_EQ(b.title, u"MEHTA"_s);
  EXPECT_EQ(text(b, "payables-entries-nothing-to-pay"), u"Nothing to pay"_s);
  EXPECT_EQ(text(b, "payables-entries-still-open"), u"Bills still showing open:"_s);
  EXPECT_EQ(b.allOf(u"money"_s)[0]->detail, u"Bill date not known"_s) << "a supplier page has no supplier line";
  EXPECT_EQ(b.tapOf(u"payables-entries-supplier-ageing"_s)->action, u"supplierAgeing"_s);
  // "To pay" turns to "Open bills in this band" when his row carries unapplied money.
  in.settled = false;
  // The reply is made again after `settled` changes, then edited by hand: the unapplied money is
  // read from his row in `band_suppliers`, and it comes as text.
  Json reply = pp::handedOver(in);
  b = pp::entriesPage(in, pp::Answer::Ready, reply, layout);
  EXPECT_EQ(text(b, "payables-entries-heading"), u"To pay"_s);
  reply["entries"]["band_suppliers"] = Json::array({{{"unapplied_payments", "25"}}});
  EXPECT_EQ(text(pp::entriesPage(in, pp::Answer::Ready, reply, layout), "payables-entries-heading"), u"Open bills in this band"_s);
  // A zero reply without rows: its reason.
  EXPECT_EQ(text(pp::entriesPage(in, pp::Answer::Ready, Json{{"state", "zero"}}, layout), "payables-entries-empty-state"),
            u"These entries could not be read."_s);
}

}  // namespace payables_ageing_pages_test
