// The summary tab's sections, rebuilt from the state: what to open first, month by month, where the money
// sits, the ITC position, the books-to-portal statement, what was compared and notes by supplier.
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_summary_model.h"
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst/gst_bvp_logic.h"

#include <algorithm>
#include <cmath>

using namespace gst_recon;

namespace {

// Turns the fields of a finished run into the records the summary tab draws, one const method per
// section. Nothing here computes a match or changes state: the methods read f_ and a few counting
// methods of the screen, then choose texts, tones and notices. The sections do not call each
// other, but several read the same statement, stale-row count and matched evidence, so their
// sentences have to keep agreeing. A value that is absent is worded as such instead of being drawn
// as a zero. The small helpers above the methods format money, plurals and JSON fields.
QString bvpSummaryS(const char* bvpSummaryText) { return QString::fromUtf8(bvpSummaryText); }
QString bvpSummaryMoney(double amount) { return bvpSummaryS("₹ ") + gstCompact(amount); }
// Zero takes the plural as well: 0 bills, 1 bill, 2 bills.
QString ending(qint64 n) { return n == 1 ? QString() : bvpSummaryS("s"); }
// Adds a bare s at the end, so the last word of the phrase must form its plural that way: 2 and
// "purchase voucher" give "2 purchase vouchers".
QString bvpSummaryPlural(qint64 n, const char* word) { return QString::number(n) + u' ' + bvpSummaryS(word) + ending(n); }

// A missing key reads as 0, so a caller cannot tell it from a stated zero.
double num(const Json& row, const char* key) { return json::number(row, key).value_or(0); }
QString bvpSummaryText(const Json& row, const char* key) { return json::string(row, key).value_or(QString()); }

// A present amount: the statement's money, negatives in italics and danger whatever the row's tone.
GstBvpCellView cell(std::optional<double> amount, GstBvpTone tone, bool bold) {
  // The dash stays muted and unbolded even in a bold row, which keeps an absent figure apart from
  // a real 0.
  if (!amount) return {bvpSummaryS("—"), GstBvpTone::muted, false, false};
  if (*amount < 0) return {gstStatementMoney(*amount), GstBvpTone::danger, true, bold};
  // A tone of none means the row asked for nothing special and becomes normal here.
  return {gstStatementMoney(*amount), tone == GstBvpTone::none ? GstBvpTone::normal : tone, false, bold};
}

}  // namespace

// Lays out a fixed table of lines, fills the amounts where the statement has them, then adds the
// notices that qualify those amounts. The labels are drawn even when there is no statement, so the
// table keeps its shape.
GstBvpStatementView GstBooksMatchScreenState::statementSection() const {
  const GstReconciliationStatement* st = f_.statement ? &*f_.statement : nullptr;
  // True when a statement exists and was not withheld. Amounts, counts in labels and most notices
  // hang on it; testing st alone would print the numbers of a withheld statement.
  const bool figures = st && !st->withheld();
  std::optional<bool> closes = st ? st->closes() : std::nullopt;
  // Without a worst difference there is nothing to judge, so the verdict is dropped: no chip is
  // set and the Unexplained row keeps its plain tone.
  if (!st || !st->worst()) closes.reset();
  GstBvpStatementView v;
  if (closes)
    v.chip = *closes ? GstBvpChipView{bvpSummaryS("closes"), GstBvpTone::success, {}}
                     : GstBvpChipView{bvpSummaryS("does not close"), GstBvpTone::danger, {}};
  struct LineLook {
    const char* label;
    const GstStmtLine* line;
    bool bold;
    QString note;
    bool dividerBefore = false;
    GstBvpTone tone = GstBvpTone::none;
  };
  // An empty statement whose lines can be pointed at when there is none. Its values do not reach
  // the screen, because figures is false in that case. It must outlive the table below, which
  // holds pointers into it.
  const GstReconciliationStatement zero;
  const GstReconciliationStatement& x = st ? *st : zero;
  const GstBvpTone unexplained = !closes ? GstBvpTone::none : *closes ? GstBvpTone::success : GstBvpTone::danger;
  // Rows are drawn in the order of this table. Bills of entry get a null line when the imports
  // were not read, so the amounts become dashes while the label says NOT READ.
  const LineLook looks[] = {
      {"Credit as per your books", &x.books, true, {}},
      {"Add: in 2A, not in your books", &x.addNib, false, QString::number(x.nibHeadlineCount) + bvpSummaryS(" bills")},
      {"Add: in 2A, not in your books — off the list (negligible, prior year)", &x.addNibOffHeadline, false,
       QString::number(x.nibOffHeadlineCount) + bvpSummaryS(" bills")},
      {"Add: amount mismatch — excess credit in 2A", &x.addExcess, false, {}},
      {"Add: credit in 2A the books never claimed", &x.addNotClaimed, false, {}},
      {"Less: in your books, not in 2A", &x.lessNrg, false, {}},
      {"Less: amount mismatch — less credit in 2A", &x.lessShort, false, {}},
      {"Total", &x.total, true, {}, true},
      {"Credit as per the portal · 2A b2b invoices", &x.portal, true, {}},
      {"Add: bills of entry (IGST at customs)", x.importsNotRead ? nullptr : &x.addImports, false,
       x.importsNotRead ? bvpSummaryS("NOT READ") : QString::number(x.importCount) + bvpSummaryS(" documents")},
      {"Credit as per the portal, all", &x.portalAll, true, {}},
      {"Unexplained", &x.difference, true, {}, true, unexplained},
  };
  for (const LineLook& sp : looks) {
    GstBvpStatementRowView row;
    row.label = bvpSummaryS(sp.label);
    // The count is left off without figures; otherwise a missing statement would claim "0 bills".
    if (figures && !sp.note.isEmpty()) row.label += bvpSummaryS(" · ") + sp.note;
    row.bold = sp.bold;
    row.dividerBefore = sp.dividerBefore;
    // A null line leaves all four optionals empty, and cell() then draws four dashes. That covers
    // a missing statement, a withheld one and the unread imports alike.
    const GstStmtLine* line = figures ? sp.line : nullptr;
    std::optional<double> shown, igst, cgst, sgst;
    if (line) {
      shown = line->shown();
      // A line may state its total without the split by head; the first column then shows money
      // and the other three show dashes.
      if (line->heads) {
        igst = line->heads->igst;
        cgst = line->heads->cgst;
        sgst = line->heads->sgst;
      }
    }
    row.cells = {cell(shown, sp.tone, sp.bold), cell(igst, sp.tone, sp.bold), cell(cgst, sp.tone, sp.bold),
                 cell(sgst, sp.tone, sp.bold)};
    v.rows.push_back(row);
  }
  // The reading is asked for even from a withheld statement; the fixed sentence is for having no
  // statement at all.
  v.reading = st ? gstStatementReading(*st, [](double a) { return gstStatementMoney(a); }) : bvpSummaryS("Not computed yet.");
  if (st && st->withheld()) v.notices.push_back({bvpSummaryS("Not computed — ") + st->withheldWhy + u'.', GstBvpTone::danger});
  if (figures && !st->headsStated)
    v.notices.push_back({bvpSummaryS("Books tax heads not stated — computed on total tax only; the IGST / CGST / SGST columns are "
                           "withheld on every line derived from the books."),
                         GstBvpTone::warning});
  // Not tied to figures: this count comes from reading the books, so the notice appears even when
  // the statement is absent or withheld.
  if (f_.headSplitMismatches > 0)
    v.notices.push_back({bvpSummaryPlural(f_.headSplitMismatches, "voucher") +
                             bvpSummaryS(" stated tax heads that did not sum to the voucher's total — refused at the read, not "
                               "carried."),
                         GstBvpTone::warning});
  if (figures && st->importsNotRead)
    v.notices.push_back({bvpSummaryS("The notes register was not read, so the bills-of-entry line is a zero this bridge has not "
                           "earned."),
                         GstBvpTone::warning});
  // Reverse charge explains a row's absence from the endpoint. With 3 unnamed rows and 3 of them
  // reverse charge the notice is muted; with 2 of 3, one row is unexplained and the notice turns
  // to danger.
  if (figures && st->nibUnnamed > 0) {
    const qint64 n = st->nibUnnamed, k = st->nibUnnamedReverseCharge;
    v.notices.push_back({QString::number(n) + bvpSummaryS(" \"in 2A not in books\" row") + ending(n) +
                             bvpSummaryS(" not in the portal endpoint — ") + QString::number(k) +
                             bvpSummaryS(" of them reverse charge, which the endpoint excludes on purpose."),
                         k == n ? GstBvpTone::muted : GstBvpTone::danger});
  }
  if (figures && st->differsUnresolved > 0)
    v.notices.push_back({bvpSummaryPlural(st->differsUnresolved, "amount-mismatch row") +
                             bvpSummaryS(" could not be resolved to both endpoints and sit on neither line."),
                         GstBvpTone::warning});
  return v;
}

// Collects up to three cards, in the order sync, questions, ledgers. Each is pushed when its own
// count is above zero, and its action names the place its button opens.
GstBvpOpenFirstView GstBooksMatchScreenState::openFirstSection() const {
  GstBvpOpenFirstView v;
  const qint64 u = f_.staleNotInBooks;
  // Both conditions are needed: the count fills the chip and the body, and first() below must not
  // be called on an empty list.
  if (u > 0 && !f_.unsyncedMonths.isEmpty()) {
    GstBvpGateCard c;
    c.objectName = bvpSummaryS("bvp-gate-months");
    c.chip = {bvpSummaryS("blocks ") + bvpSummaryPlural(u, "row"), GstBvpTone::unsynced, {}};
    // One month gives one label, several give the first and last joined by a dash. The months
    // between are not looked at, so the list's own order decides what the range says.
    c.detail = gstMonthLabel(f_.unsyncedMonths.first());
    if (f_.unsyncedMonths.size() > 1) c.detail += bvpSummaryS(" – ") + gstMonthLabel(f_.unsyncedMonths.last());
    c.title = bvpSummaryS("Sync Tally before you read \"In 2A not in books\"");
    // The whole bucket, not the stale part. The plural follows this number, as in "1 of the 5
    // unmatched portal bills".
    const qint64 all = count(GstBucket::missingInBooks);
    c.body = QString::number(u) + bvpSummaryS(" of the ") + QString::number(all) + bvpSummaryS(" unmatched portal bill") + ending(all) +
             bvpSummaryS(" fall in month") + ending(f_.unsyncedMonths.size()) +
             bvpSummaryS(" your books have not reached. They cannot be judged until Tally syncs.");
    c.button = bvpSummaryS("Open the list");
    c.action = GstBvpAction::missingInBooks;
    v.cards.push_back(c);
  }
  const int p = pendingDecisions();
  if (p > 0) {
    GstBvpGateCard c;
    c.objectName = bvpSummaryS("bvp-gate-questions");
    c.chip = {bvpSummaryPlural(p, "question"), GstBvpTone::warning, {}};
    QStringList ids;
    // Looks at the first four cases, not at the first four ids: a case without a candidate id
    // leaves the line shorter and does not bring in the fifth. The chip's number comes from
    // pendingDecisions() and is independent of this list.
    for (size_t i = 0; i < f_.cases.size() && i < 4; ++i)
      if (!f_.cases[i].candidateId.isEmpty()) ids << f_.cases[i].candidateId;
    c.detail = ids.join(bvpSummaryS(" · "));
    c.title = p == 1 ? bvpSummaryS("One case the engine refused to decide")
                     : QString::number(p) + bvpSummaryS(" cases the engine refused to decide");
    c.body = bvpSummaryS("Each one names the document, what the supplier did to it, and the voucher — or says plainly that there "
               "is not one. Answering changes no figure on this screen; the answer is recorded as yours.");
    c.button = bvpSummaryS("Answer them");
    c.action = GstBvpAction::decisions;
    v.cards.push_back(c);
  }
  const qint64 n = f_.ledgerSetup ? qint64(f_.ledgerSetup->questions.size()) : 0;
  if (n > 0) {
    GstBvpGateCard c;
    c.objectName = bvpSummaryS("bvp-gate-ledgers");
    c.chip = {bvpSummaryPlural(n, "ledger"), GstBvpTone::warning, {}};
    c.title = n == 1 ? bvpSummaryS("One ledger is not counted yet") : QString::number(n) + bvpSummaryS(" ledgers are not counted yet");
    c.body = bvpSummaryS("Until you answer, the tax on ") + (n == 1 ? bvpSummaryS("that ledger") : bvpSummaryS("those ledgers")) +
             bvpSummaryS(" reaches no figure above.");
    c.button = bvpSummaryS("Settle the ledgers");
    c.action = GstBvpAction::ledgers;
    v.cards.push_back(c);
  }
  // Depends on whether a card was pushed, so it has to stay after all three blocks.
  v.subtitle = v.cards.empty() ? bvpSummaryS("Nothing gates the figures above: no month is waiting on a sync, no question is "
                                   "unanswered, every GST ledger is settled.")
                               : bvpSummaryS("These gate the numbers above. Nothing below them is final until they are settled.");
  return v;
}

// Gives each month two bars, a tone, a reading and a tooltip. An empty month list means the run
// did not produce this section, and returns before the legend is switched on.
GstBvpMonthSectionView GstBooksMatchScreenState::monthSection() const {
  GstBvpMonthSectionView v;
  if (f_.months.empty()) {
    v.subtitle = bvpSummaryS("Not computed for this run.");
    return v;
  }
  v.subtitle = bvpSummaryS("Bars are money — input tax in your books against tax the portal makes available. A month is "
                 "flagged when the two differ by ₹ 50,000 or more.");
  v.legend = true;
  // One scale serves both sides and all months, so that bar lengths can be compared down the
  // column. With books 80,000 and portal 1,00,000 as the largest figures, both bars of each row
  // are measured against 1,00,000.
  double scale = 0;
  for (const auto& m : f_.months) scale = std::max({scale, m.booksTax, m.portalTax});
  for (const auto& m : f_.months) {
    GstBvpMonthRowView r;
    r.label = m.label();
    r.booksFraction = gstBvpBarFraction(m.booksTax, scale);
    r.portalFraction = gstBvpBarFraction(m.portalTax, scale);
    // The one verdict on the month; tone, reading, tooltip and the right-hand text all follow it,
    // so they cannot contradict each other.
    const GstMonthState state = gstMonthState(m);
    const QString portalLine = bvpSummaryS("Portal offers ₹ ") + gstCompact(m.portalTax) + bvpSummaryS(" on ") + bvpSummaryPlural(m.portalDocs, "bill");
    QString reading;
    // There is no default case: a state added to the enum needs its own branch, or the row is left
    // with an empty reading and the tones it was created with.
    switch (state) {
      case GstMonthState::agree:
        r.tone = GstBvpTone::success;
        r.rightTone = GstBvpTone::muted;
        reading = bvpSummaryS("in agreement");
        break;
      case GstMonthState::gap:
        r.tone = r.rightTone = GstBvpTone::warning;
        // The wording carries the direction and the amount is absolute: books 3,00,000 against
        // portal 2,00,000 reads as books ahead by the 1,00,000 between them.
        reading = (m.booksTax > m.portalTax ? bvpSummaryS("books ahead by ₹ ") : bvpSummaryS("portal ahead by ₹ ")) +
                  gstCompact(std::abs(m.booksTax - m.portalTax));
        break;
      case GstMonthState::unsynced:
        r.tone = r.rightTone = GstBvpTone::unsynced;
        reading = bvpSummaryS("books not synced");
        break;
    }
    // The second branch runs on to the end of the statement and adds its own line break and the
    // portal line; the first has its break inside the text.
    r.tip = state == GstMonthState::unsynced
                ? bvpSummaryS("Your books have not reached this month, so what they claim for it is not established.\n") + portalLine
                : bvpSummaryS("Books claim ₹ ") + gstCompact(m.booksTax) + bvpSummaryS(" on ") + bvpSummaryPlural(m.booksDocs, "purchase voucher") +
                      u'\n' + portalLine;
    // An unsynced month shows a dash for the books, since a 0 would say the books were read and
    // held nothing. A settled month reads like "4 · 6 bills · in agreement".
    r.right = (state == GstMonthState::unsynced ? bvpSummaryS("—") : QString::number(m.booksDocs)) + bvpSummaryS(" · ") +
              QString::number(m.portalDocs) + bvpSummaryS(" bills · ") + reading;
    v.rows.push_back(r);
  }
  return v;
}

// Writes one line per bucket and a closing sentence taken from the statement. The headline count
// is the actionable part for the two one-sided buckets and the full count for the two where both
// sides hold the bill.
GstBvpMoneySectionView GstBooksMatchScreenState::moneySection() const {
  GstBvpMoneySectionView v;
  // The difference between rows listed and rows counted: 10 listed with 7 actionable gives "3
  // more". Equal counts give an empty text, which join removes.
  auto more = [&](GstBucket b) -> QString {
    const int x = count(b) - actionable(b);
    return x != 0 ? QString::number(x) + bvpSummaryS(" more listed here with a reason, not counted") : QString();
  };
  // Empty parts are removed before joining, so no separator is left hanging. The list is taken by
  // value because removeAll changes it.
  auto join = [](QStringList parts) {
    parts.removeAll(QString());
    return parts.join(bvpSummaryS(" · "));
  };
  // Bills that state no tax cannot add to the sum, so their number is printed beside it; without
  // it the amount would seem to cover all the bills in the line.
  const int k = unreportedTaxUnknown();
  v.lines.push_back({bvpSummaryS("In books not in 2A"), bvpSummaryS("you claimed it, no supplier reported it"),
                     join({k > 0 ? QString::number(k) + bvpSummaryS(" of them state no tax and are out of this figure") : QString(),
                           more(GstBucket::missingInPortal)}),
                     std::nullopt, bvpSummaryMoney(unreportedTax()), bvpSummaryPlural(actionable(GstBucket::missingInPortal), "bill")});
  // The two directions are never netted: 5,000 higher in the books and 4,000 higher on the portal
  // would shrink to 1,000 and hide both. The line's own amount is the books-higher side.
  const GstBvpDirectionSums d = amountDirections();
  v.lines.push_back({bvpSummaryS("Amount mismatch"), bvpSummaryS("both sides hold the bill, the figures disagree"),
                     bvpSummaryS("books higher ₹ ") + gstCompact(d.booksHigher) + bvpSummaryS(" · portal higher ₹ ") +
                         gstCompact(d.portalHigher) + bvpSummaryS(", shown apart"),
                     std::nullopt, bvpSummaryMoney(d.booksHigher), bvpSummaryPlural(count(GstBucket::amountDiffers), "bill")});
  const qint64 u = f_.staleNotInBooks;
  std::optional<GstBvpChipView> provisional;
  // A single stale row is enough to mark the whole line provisional, because its amount may change
  // once the books reach that month.
  if (u >= 1) provisional = GstBvpChipView{bvpSummaryS("provisional"), GstBvpTone::unsynced, {}};
  v.lines.push_back({bvpSummaryS("In 2A not in books"), bvpSummaryS("a supplier reported it, you have no voucher"),
                     join({u > 0 ? QString::number(u) + bvpSummaryS(" fall in months Tally has not synced") : QString(),
                           more(GstBucket::missingInBooks)}),
                     provisional, bvpSummaryMoney(unrecordedTax()), bvpSummaryPlural(actionable(GstBucket::missingInBooks), "bill")});
  double portal = 0;
  // published() yields indexes into f_.rows, so they hold only for the rows as they stand now.
  for (int i : published(GstBucket::matched)) portal += f_.rows[size_t(i)].portalTax;
  const GstBvpMatchedEvidence e = bvpMatchedEvidence();
  // Whatever was not joined by number is shown as joined on money and date: 10 pairs with 7 by
  // number leave 3, and the two parts add up to the whole.
  v.lines.push_back({bvpSummaryS("Matched"), bvpSummaryS("both sides agree"),
                     bvpSummaryS("on the supplier's bill number ") + QString::number(e.byDocNumber) + bvpSummaryS(" · on money and date ") +
                         QString::number(e.all - e.byDocNumber),
                     std::nullopt, bvpSummaryMoney(portal), bvpSummaryPlural(count(GstBucket::matched), "bill")});
  v.closingLead = bvpSummaryS("The four buckets account for the whole gap between the two sides — ");
  const GstReconciliationStatement* st = f_.statement ? &*f_.statement : nullptr;
  const auto worst = st ? st->worst() : std::nullopt;
  // No statement, a withheld one and one without a worst difference share one sentence. The other
  // two branches differ in whether the difference can be said to belong to a tax head.
  if (!st || st->withheld() || !worst)
    v.closingBold = bvpSummaryS("the statement below could not be computed, so this is not established.");
  else if (st->headsStated)
    v.closingBold = bvpSummaryS("unexplained ₹ ") + gstStatementMoney(*worst) + bvpSummaryS(" on the worst head.");
  else
    v.closingBold = bvpSummaryS("unexplained ₹ ") + gstStatementMoney(*worst) + u'.';
  // Success needs a definite yes from closes(); an unknown verdict counts as danger, in step with
  // the sentence above.
  v.closingTone = st && st->closes().value_or(false) ? GstBvpTone::success : GstBvpTone::danger;
  return v;
}

// Ends in either a fact to print or a list of years to draw. The order of the tests matters: an
// error is reported before an absent answer, which would otherwise look like a read still under
// way.
GstBvpItcSectionView GstBooksMatchScreenState::itcSection() const {
  GstBvpItcSectionView v;
  if (!f_.itcError.isEmpty()) {
    v.fact = GstBvpFact{bvpSummaryS("Not read"), f_.itcError, GstBvpTone::danger};
    return v;
  }
  // An unset optional means no answer yet; an answer with an empty list goes on and ends as "No
  // position".
  if (!f_.itcYears) {
    v.fact = GstBvpFact{bvpSummaryS("Reading"), bvpSummaryS("the engine has not answered yet")};
    return v;
  }
  // Stores positions in itcYears, not copies, so the view is valid only as long as that list is
  // unchanged.
  for (size_t i = 0; i < f_.itcYears->size(); ++i)
    if ((*f_.itcYears)[i].financialYear() == f_.fy) v.years.push_back(int(i));
  if (v.years.empty()) v.fact = GstBvpFact{bvpSummaryS("No position"), bvpSummaryS("the engine holds no 3B / 2B position for FY ") + f_.fy};
  return v;
}

// States what was set against what: the size of both sides, the rule that joined them, the
// tax-head rule, and the documents that are not invoices and were left out.
GstBvpComparedView GstBooksMatchScreenState::comparedSection() const {
  GstBvpComparedView v;
  QString books = bvpSummaryPlural(f_.booksCount, "purchase-side voucher");
  if (f_.skippedNoKey >= 1) books += bvpSummaryS(" (") + QString::number(f_.skippedNoKey) + bvpSummaryS(" without a GSTIN could not be compared)");
  v.facts.push_back({bvpSummaryS("Books"), books});
  v.facts.push_back({bvpSummaryS("Portal"), bvpSummaryPlural(f_.portalCount, "invoice") + bvpSummaryS(" in GSTR-2A / 2B")});
  const GstBvpMatchedEvidence e = bvpMatchedEvidence();
  // With pairs at hand the line reports how many were joined in each way; without any it can only
  // state the rule. Pairs resting on money and date alone turn the line to a warning.
  if (e.all > 0) {
    QString joined = bvpSummaryS("GSTIN + the supplier's own bill number on ") + bvpSummaryPlural(e.byDocNumber, "pair");
    const int rest = e.all - e.byDocNumber;
    if (rest > 0) joined += bvpSummaryS(" · money and a date window alone on ") + QString::number(rest);
    v.facts.push_back({bvpSummaryS("Joined on"), joined, rest > 0 ? GstBvpTone::warning : GstBvpTone::none});
  } else {
    v.facts.push_back({bvpSummaryS("Joined on"), bvpSummaryS("GSTIN + the supplier's own bill number, where both sides state one")});
  }
  v.facts.push_back({bvpSummaryS("Tax heads"), taxRuleLabel()});
  for (const GstUncomparedKindRow& k : gstUncomparedRows(f_.uncomparedByDocType)) {
    GstBvpKindRowView r;
    r.label = k.label;
    r.counts = bvpSummaryPlural(k.count, "document") + bvpSummaryS(" · ₹ ") + gstCompact(k.tax) + bvpSummaryS(" tax");
    r.direction = k.effect;
    // Green needs two things: a known kind, and an effect that does not begin with REDUCES. An
    // unknown kind is red whatever its text, and the test depends on that exact upper-case word.
    r.directionTone = k.known && !k.effect.startsWith(bvpSummaryS("REDUCES")) ? GstBvpTone::success : GstBvpTone::danger;
    v.kinds.push_back(r);
  }
  if (v.kinds.empty())
    v.allInvoices = bvpSummaryS("Every document fetched for FY ") + f_.fy + bvpSummaryS(" is an invoice, so nothing was left out of the comparison.");
  return v;
}

// Orders the suppliers by what their notes may cost, shows the first twelve, sums up the rest and
// gives one verdict for all. The identity line at the end stands apart from the notes.
GstBvpNotesView GstBooksMatchScreenState::notesSection() const {
  GstBvpNotesView v;
  const qint64 u = qint64(num(f_.noteReconTotals, "suppliers"));
  // The supplier total decides alone between the "none" sentence and the table; the rows are not
  // consulted.
  if (u == 0) {
    v.none = bvpSummaryS("Neither side holds a credit or debit note for FY ") + f_.fy + u'.';
  } else {
    // Turns the reading into a sort key, costliest first. A reading not named here gets 4 and goes
    // last.
    auto rank = [](const QString& reading) {
      if (reading == u"portal only") return 0;
      if (reading == u"amounts differ") return 1;
      if (reading == u"books only") return 2;
      if (reading == u"agreed") return 3;
      return 4;
    };
    // Sorts pointers so that the JSON rows are not copied. They point into f_.noteRecon, which
    // must stay untouched until the method returns.
    std::vector<const Json*> order;
    for (const Json& row : f_.noteRecon) order.push_back(&row);
    // Rank comes first and size second: a "portal only" supplier with 100 of tax stands above an
    // "agreed" one with 90,000. Within a rank the larger sum of both sides leads, and equal sums
    // keep their given order.
    std::stable_sort(order.begin(), order.end(), [&](const Json* a, const Json* b) {
      const int ra = rank(bvpSummaryText(*a, "reading")), rb = rank(bvpSummaryText(*b, "reading"));
      if (ra != rb) return ra < rb;
      return num(*a, "portalTax") + num(*a, "booksTax") > num(*b, "portalTax") + num(*b, "booksTax");
    });
    for (size_t i = 0; i < order.size() && i < 12; ++i) {
      const Json& row = *order[i];
      GstBvpNoteRowView r;
      r.supplier = bvpSummaryText(row, "supplier").trimmed();
      // The GSTIN steps in for a name that is missing or blank, so the row can still be
      // identified.
      if (r.supplier.isEmpty()) r.supplier = bvpSummaryText(row, "gstin");
      r.books = QString::number(qint64(num(row, "booksNotes"))) + bvpSummaryS(" · ₹ ") + gstCompact(num(row, "booksTax"));
      r.portal = QString::number(qint64(num(row, "portalNotes"))) + bvpSummaryS(" · ₹ ") + gstCompact(num(row, "portalTax"));
      // The split is given only when the supplier filed both types; with one type it would repeat
      // the portal figure.
      if (num(row, "portalCreditNotes") > 0 && num(row, "portalDebitNotes") > 0)
        r.portalSplit = bvpSummaryS("CN ₹ ") + gstCompact(num(row, "portalCreditNoteTax")) + bvpSummaryS(" · DN ₹ ") +
                        gstCompact(num(row, "portalDebitNoteTax"));
      r.reading = bvpSummaryText(row, "reading");
      r.readingTone = r.reading == u"portal only" ? GstBvpTone::danger
                      : r.reading == u"books only" || r.reading == u"amounts differ" ? GstBvpTone::warning
                                                                                      : GstBvpTone::success;
      r.tip = bvpSummaryText(row, "sentence");
      v.rows.push_back(r);
    }
    if (order.size() > 12) {
      const qint64 rest = qint64(order.size()) - 12;
      qint64 k = 0;
      // Adds 1 for each hidden row that does not read "agreed". With 15 suppliers, rows 13 to 15
      // are tested, and one disagreement among them is enough for the warning tone.
      for (size_t i = 12; i < order.size(); ++i) k += bvpSummaryText(*order[i], "reading") != u"agreed";
      v.more = GstBvpLine{bvpSummaryPlural(rest, "more supplier") + bvpSummaryS(" below this, smallest first") +
                              (k > 0 ? bvpSummaryS(", ") + QString::number(k) + bvpSummaryS(" of them not agreeing") : bvpSummaryS(", all of them agreeing")) +
                              bvpSummaryS(" — the Excel this app exports does not list them."),
                          k > 0 ? GstBvpTone::warning : GstBvpTone::muted};
    }
    const qint64 t = qint64(num(f_.noteReconTotals, "toReview"));
    qint64 o = 0;
    // Counts over all rows, not just the twelve shown, because the verdict speaks for every
    // supplier.
    for (const Json& row : f_.noteRecon) o += bvpSummaryText(row, "reading") == u"portal only";
    // Three outcomes: nothing to review, disagreement without "portal only", and some "portal
    // only". With 10 suppliers, 4 to review and 3 of them portal only, the last branch says 3 of
    // 10 read that way and 1 more differs for another reason.
    if (t == 0)
      v.verdict = GstBvpLine{bvpSummaryS("Both sides agree for all ") + bvpSummaryPlural(u, "supplier") + u'.', GstBvpTone::muted};
    else if (o == 0)
      v.verdict = GstBvpLine{QString::number(t) + bvpSummaryS(" of ") + bvpSummaryPlural(u, "supplier") +
                                 bvpSummaryS(" do not agree. None reads \"portal only\", the one that costs money."),
                             GstBvpTone::danger};
    else
      v.verdict = GstBvpLine{bvpSummaryS("\"Portal only\" is the reading that costs money — the supplier has reversed credit you "
                               "may still be claiming. ") +
                                 QString::number(o) + bvpSummaryS(" of ") + bvpSummaryPlural(u, "supplier") + bvpSummaryS(" read that way") +
                                 (o < t ? bvpSummaryS(", and ") + QString::number(t - o) + bvpSummaryS(" more do not agree for another reason.")
                                        : bvpSummaryS(".")),
                             GstBvpTone::danger};
  }
  // Outside the branch above on purpose: a contradicted identity matters to bills too, so it is
  // reported even when neither side holds a note.
  const qint64 defects = qint64(num(f_.identityTotals, "defects"));
  if (defects > 0)
    v.identity = GstBvpLine{bvpSummaryPlural(defects, "supplier ledger") +
                                bvpSummaryS(" in Tally state an identity the portal contradicts — a mistyped GSTIN makes every bill "
                                  "from that supplier look unreported."),
                            GstBvpTone::warning};
  return v;
}
