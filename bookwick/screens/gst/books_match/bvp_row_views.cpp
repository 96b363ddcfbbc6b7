// The views of the books-vs-portal rows: the filter bar, the chips, a row's card with its decision badge, its
// panel and menu, and the bulk bar.
#include "core/clock.h"
#include "core/log.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_money.h"
#include "screens/gst/gst_books_match_screen.h"
#include "screens/gst/books_match/bvp_parts.h"
#include "kits/base/dialog_host.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_row_decision.h"
#include <QPointer>
#include <QVariantMap>
#include <array>
#include <cstdint>
#include <cmath>

using namespace gst_recon;

// Builds everything the bar above the list draws from the current filters and ticks. It changes no
// screen field, though the calls it makes may fill the derived caches.
GstBvpFilterBarView GstBooksMatchScreenState::filterBar() const {
  GstBvpFilterBarView v;
  // Has to run before d.shown is read below: shownRows() is what fills that cache, and reading it
  // while empty would dereference an empty optional.
  const int shown = int(shownRows().size());
  const Derived& d = derived();
  int shownOpen = 0;
  // Runs are numbered 0 to 2. Rows of a folded run are left out, so with 8, 3 and 2 rows shown and
  // run 2 folded, shownOpen is 11.
  for (int run = 0; run < 3; ++run)
    if (!f_.closedRuns.contains(run)) shownOpen += d.shown->perRun[size_t(run)];
  // All are ticked when as many ticked rows are shown in open runs as there are such rows.
  int tickedOpen = 0;
  // The size test comes first so the loop is skipped when too few rows are ticked to cover the
  // list. A ticked row then counts only if it is listed in this bucket, sits in an open run and
  // passes the filters; rowAt() guards the listedIn lookup against a stale index.
  if (shownOpen > 0 && f_.selected.size() >= shownOpen)
    for (int i : f_.selected)
      tickedOpen += rowAt(i) && d.rows->listedIn[size_t(i)] == bvp_parts::bucketIndex(f_.bucket) && rowInOpenRun(i) && rowShown(i);
  // With no open rows 0 would equal 0, so the first test keeps the box unticked on an empty list.
  v.allSelected = shownOpen > 0 && tickedOpen == shownOpen;
  v.selectAllEnabled = shownOpen > 0;
  v.selectAllTooltip = v.allSelected ? bvp_parts::s("Clear the selection")
                                     : bvp_parts::s("Select the ") + QString::number(shownOpen) + u' ' + bvp_parts::rowsWord(shownOpen) + bvp_parts::s(" shown");
  v.reviewViewSet = f_.reviewView.has_value();
  // The phrases are written in lower case and only their first letter is raised, which needs a
  // text that is not empty; each branch gives one.
  auto statusLabel = [](GstReviewStatus st) {
    QString t = st == GstReviewStatus::pending    ? bvp_parts::s("not decided")
                : st == GstReviewStatus::accepted ? bvp_parts::s("accepted")
                : st == GstReviewStatus::rejected ? bvp_parts::s("rejected")
                                                  : bvp_parts::s("asked the supplier");
    t[0] = t[0].toUpper();
    return t;
  };
  v.reviewViewLabel = f_.reviewView ? statusLabel(*f_.reviewView) : bvp_parts::s("All");
  v.reviewViewMenu.push_back({bvp_parts::s("All"), {}});
  // Menu values are the status names, while the "All" entry carries an empty value that stands for
  // no filter.
  for (GstReviewStatus st : {GstReviewStatus::pending, GstReviewStatus::accepted, GstReviewStatus::rejected,
                             GstReviewStatus::chasing})
    v.reviewViewMenu.push_back({statusLabel(st), gstReviewStatusName(st)});
  v.showClearSearch = !f_.query.isEmpty();
  const QStringList months = monthsPresent();
  // Without a single readable month among the rows there is nothing to choose, so the month menu
  // is hidden.
  v.showMonths = !months.isEmpty();
  v.monthLabel = f_.month.isEmpty() ? bvp_parts::s("All months") : gstMonthLabel(f_.month);
  v.monthMenu.push_back({bvp_parts::s("All months"), {}});
  for (const QString& m : months) v.monthMenu.push_back({gstMonthLabel(m), m});
  // The line appears only while a filter is on. The total is the whole bucket before filtering, so
  // 4 rows left of 30 read "Showing 4 of 30". Folded runs still count as shown here.
  if (!f_.query.isEmpty() || !f_.month.isEmpty() || f_.reviewView) {
    const int total = int(sorted(f_.bucket).size());
    v.showing = bvp_parts::s("Showing ") + QString::number(shown) + bvp_parts::s(" of ") + QString::number(total) +
                bvp_parts::s(" · the export still carries all ") + QString::number(total);
  }
  return v;
}

// Tells an empty bucket from one whose rows are all filtered away, as the two get different
// messages. Folding does not matter: a list with every run folded is still a list, because its
// dividers remain.
GstBvpBody GstBooksMatchScreenState::body() const {
  const auto& rows = sorted(f_.bucket);
  if (rows.empty()) return GstBvpBody::empty;
  return shownRows().empty() ? GstBvpBody::noMatch : GstBvpBody::list;
}

// The wording depends on all rows and the year as well as on the bucket, so gstEmptyBucket decides
// both the text and whether it should look alarming.
GstBvpEmptyView GstBooksMatchScreenState::emptyBucketView() const {
  const GstEmptyBucket e = gstEmptyBucket(f_.rows, f_.bucket, f_.fy);
  return {e.alarming, e.title, e.body};
}

// Counts the bucket without filters, so the user sees how many rows the current filters are
// hiding.
QString GstBooksMatchScreenState::noRowsMatchCount() const {
  const qint64 n = qint64(sorted(f_.bucket).size());
  return bvp_parts::s("This tab holds ") + QString::number(n) + u' ' + bvp_parts::rowsWord(n) + u'.';
}

// Gives the month's label when the row's date falls in a month the books have not synced. A date
// with no readable month yields nullopt, the same as a synced month, so such a row is never marked
// provisional.
std::optional<QString> GstBooksMatchScreenState::provisionalMonthOf(const GstBvpRow& row) const {
  const auto m = gstYyyymm(row.date);
  if (!m || !f_.unsyncedMonths.contains(*m)) return std::nullopt;
  return gstMonthLabel(*m);
}

// Turns a chip's rank into a tone and, for most ranks, a tooltip. The label comes from the caller
// unchanged. The numbers must stay in step with the ranks gstRowChips hands out, since a shifted
// rank would put the wrong explanation under a correct label.
GstBvpChipView GstBooksMatchScreenState::chipView(const GstBvpRow& row, const QString& label, int rank) {
  GstBvpChipView c;
  c.label = label;
  const auto tone = [&](GstBvpTone t) { c.tone = t; };
  switch (rank) {
    case 0:
      tone(GstBvpTone::danger);
      // The sentence comes from the row itself; without a warning the chip keeps its tone and has
      // no tooltip.
      if (const auto w = row.portalWarning()) c.tooltip = w->sentence;
      break;
    case 1: tone(GstBvpTone::warning); break;
    case 2:
      tone(GstBvpTone::danger);
      c.tooltip = bvp_parts::s("The supplier AMENDED this invoice after filing it — the portal value shown is the amended figure, "
                    "which is what stands in 2A/2B now. If it dropped to near zero, the supplier has effectively walked "
                    "the invoice back and the ITC on it is at risk.");
      break;
    case 3:
      tone(GstBvpTone::danger);
      c.tooltip = bvp_parts::s("The same invoice number, amount and date stand on the portal under a DIFFERENT GSTIN — the GSTIN on "
                    "this Tally ledger is wrong. Fix the ledger; until then every bill from this supplier will mismatch.");
      break;
    case 4:
      tone(GstBvpTone::warning);
      c.tooltip = bvp_parts::s("This supplier + invoice number appears more than once in your books. The same invoice entered twice "
                    "claims its credit twice — check the vouchers.");
      break;
    case 5:
      tone(GstBvpTone::warning);
      c.tooltip = bvp_parts::s("The supplier filed this bill and the tax is sitting in 2A, but the voucher claimed none of it. "
                    "Confirm whether the credit was blocked (hotel, motor vehicle, personal use) or simply missed.");
      break;
    case 6:
      tone(GstBvpTone::warning);
      // As with rank 0, the evidence is optional and its absence leaves only the tone.
      if (row.noteEvidence) c.tooltip = row.noteEvidence->sentence;
      break;
    case 7:
      tone(GstBvpTone::warning);
      c.tooltip = bvp_parts::s("Same supplier and amount as a document already matched within a week — most likely the supplier's "
                    "own duplicate filing, not a missing entry.");
      break;
    case 8:
      tone(GstBvpTone::muted);
      // The sentence is assembled around the amended copy, and the voucher part is dropped when
      // its number is empty, so the text never ends in a dangling "to voucher".
      c.tooltip = bvp_parts::s("The supplier later amended this document. The amended copy ") + row.supersededBy() +
                  bvp_parts::s(" is already matched") +
                  (row.supersededByVoucher().isEmpty() ? QString() : bvp_parts::s(" to voucher ") + row.supersededByVoucher()) +
                  bvp_parts::s(", so this original is a portal correction — not a second purchase you failed to record.");
      break;
    case 9:
      tone(GstBvpTone::warning);
      c.tooltip = bvp_parts::s("This supplier has exactly one unmatched bill on this date on each side and the amounts are within 2% "
                    "— almost certainly the same invoice with a value discrepancy. Review which side is right.");
      break;
    case 10:
      tone(GstBvpTone::warning);
      c.tooltip = bvp_parts::s("Matched through the supplier's PAN: the GSTIN in your Tally ledger differs from the one that filed — "
                    "another state's registration or a typo. Correct the ledger GSTIN in Tally.");
      break;
    case 11:
      // One rank, two readings. Other vouchers for the supplier make a forgotten entry likely and
      // earn a warning; none at all suggests the bill was left out on purpose and is muted.
      if (row.supplierVouchersInBooks > 0) {
        tone(GstBvpTone::warning);
        c.tooltip = bvp_parts::s("Your books hold ") + QString::number(row.supplierVouchersInBooks) +
                    bvp_parts::s(" other voucher(s) for this supplier this year, so you do business with them and this one bill "
                      "did not land. This is where a genuinely missed entry lives — look here first.");
      } else {
        tone(GstBvpTone::muted);
        c.tooltip = bvp_parts::s("Your books hold NO voucher at all for this supplier this year — not a purchase, not even a "
                      "payment. A bill from a supplier you never book is usually deliberate: credit blocked under "
                      "s.17(5), a personal expense, or a supplier who billed the wrong GSTIN. Worth confirming, rarely "
                      "a missed entry.");
      }
      break;
    case 12:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("Reverse charge: YOU pay the GST on this bill, not the supplier. Tally therefore records it WITHOUT "
                    "any GST and often as several journals against one monthly bill, so no automatic check can match "
                    "it. This is NOT a finding — it needs a person to confirm it by hand.");
      break;
    case 13:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("The same bill is on the other list too — same supplier, same amount. It could not be paired "
                    "automatically because the Tally reference carries an extra number the portal does not show. "
                    "Nothing to do.");
      break;
    case 14:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("This bill IS in the books — ") + row.foundInBooks +
                  bvp_parts::s(". It was entered as a payment to an expense ledger, so the supplier's name and GSTIN are not on the "
                    "voucher and no name search could find it. Matched here on invoice value AND tax.");
      break;
    case 15:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("A payment or journal carrying no input GST — the settlement of a bill already recorded, not a "
                    "purchase the supplier failed to report.");
      break;
    case 16:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("This voucher posted no GST in the books — reverse charge, composition or unregistered supplier. No "
                    "credit rides on it; informational only.");
      break;
    case 17:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("Recorded in Tally as a journal or payment voucher, not a purchase voucher.");
      break;
    case 18:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("Dated in the previous financial year — the supplier merely reported it late. Review it under that year.");
      break;
    case 19: tone(GstBvpTone::muted); break;
    case 20:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("Your invoice number pointed at a copy the supplier has amended or cancelled; the same-value document "
                    "standing on the portal was used instead. Usually a supplier double-filing, cleaned up by amendment.");
      break;
    case 21:
      tone(GstBvpTone::muted);
      c.tooltip = bvp_parts::s("The invoice numbers differ in prefix but share the same serial and the same date, unique on both "
                    "sides for this supplier.");
      break;
    case 22:
      tone(GstBvpTone::muted);
      // Both texts describe a pair made without agreeing invoice numbers. They differ in the
      // remedy: a party without a GSTIN can be fixed in the Tally ledger, the other case is only
      // explained.
      c.tooltip = row.noGstinInBooks
                      ? bvp_parts::s("The Tally ledger for this party has no GSTIN, so the pair was made by amount and date — the "
                          "only candidate on both sides. Add the GSTIN in Tally to make this a firm match.")
                      : bvp_parts::s("The invoice numbers differ, but this supplier has exactly one unmatched document of this "
                          "amount around this date on both sides — the same way an accountant pairs them by hand.");
      break;
    // A rank not listed above still gets a quiet chip with its label, so a new rank shows up
    // without an explanation instead of disappearing.
    default: tone(GstBvpTone::muted); break;
  }
  return c;
}

// An undecided row gets no badge at all, so the presence of one means somebody has decided.
std::optional<GstBvpChipView> GstBooksMatchScreenState::decisionBadge(const GstBvpRow& row) const {
  switch (rowStatus(row)) {
    case GstReviewStatus::pending: return std::nullopt;
    case GstReviewStatus::accepted: return GstBvpChipView{bvp_parts::s("Accepted"), GstBvpTone::success, {}};
    case GstReviewStatus::rejected: return GstBvpChipView{bvp_parts::s("Rejected"), GstBvpTone::danger, {}};
    case GstReviewStatus::chasing: return GstBvpChipView{bvp_parts::s("Asked the supplier"), GstBvpTone::warning, {}};
  }
  // Reached only by a status that none of the four cases names; it is drawn like an undecided row.
  return std::nullopt;
}

// Builds the closed card of a row. The index is a position in f_.rows, not in the visible list,
// and an index out of range gives back a default card, so a view that asks late does not read past
// the rows.
GstBvpCardView GstBooksMatchScreenState::rowCard(int index, bool compact) const {
  GstBvpCardView c;
  const GstBvpRow* row = rowAt(index);
  if (!row) return c;
  const GstBvpRow& r = *row;
  c.row = index;
  c.selected = f_.selected.contains(index);
  c.expanded = f_.expandedRow == index;
  // A blank supplier name falls back to the GSTIN, so the card has a heading whenever either is
  // known.
  c.title = r.supplier.trimmed().isEmpty() ? r.gstin : r.supplier;
  c.gstin = r.gstin;
  c.identityLine = bvp_parts::s("  ·  ") + r.invoiceNo + bvp_parts::s("  ·  ") + gstPrettyDate(r.date);
  // Worked out once because it drives three things: the provisional chip, the "~" before each
  // figure and the tooltip on the amounts.
  const auto month = provisionalMonthOf(r);
  if (month)
    c.provisional = GstBvpChipView{
        *month + bvp_parts::s(" not synced"), GstBvpTone::unsynced,
        bvp_parts::s("Your books have not synced ") + *month +
            bvp_parts::s(" yet.\n\nThe portal states this bill and Tally has nothing to state back — so it is most likely IN Tally "
              "and simply not synced, not missing.\n\nThe ~ in front of the figures means the same thing: they can "
              "still change.\n\nSync Tally and run this again before treating this row as a finding.")};
  const auto chips = gstRowChips(r);
  // The first chip in the order gstRowChips returns is the one drawn on the card; nothing is
  // sorted again here.
  if (!chips.empty()) c.topChip = chipView(r, chips.front().label, chips.front().rank);
  // The other chips fold into one counter. Four chips give the top chip plus "+3", whose tooltip
  // lists the second to the fourth.
  if (chips.size() >= 2) {
    QStringList lines;
    for (size_t i = 1; i < chips.size(); ++i) lines << bvp_parts::s("·  ") + chips[i].label;
    c.plusChip = GstBvpChipView{u'+' + QString::number(chips.size() - 1), GstBvpTone::muted,
                                bvp_parts::s("Also on this row:\n") + lines.join(u'\n')};
  }
  c.settledLine = gstSettledBecause(r);
  c.narration = r.narration.trimmed();
  // A missing value means that side has no document and is drawn as a muted dash, which keeps it
  // apart from a real zero, drawn as money. The tint applies only when there is a figure.
  auto amount = [&](const QString& label, std::optional<double> value, GstBvpTone tint) {
    GstBvpAmountView a;
    a.label = label.toUpper();
    a.width = compact ? 92 : 118;
    if (!value) {
      a.value = QString::fromUtf8("—");
      a.tone = GstBvpTone::muted;
    } else {
      a.value = (month ? bvp_parts::s("~ ") : QString()) + bvp_parts::money(*value);
      a.tone = tint;
    }
    if (month)
      a.tooltip = bvp_parts::s("~ means provisional.\n\nYour books have not synced ") + *month +
                  bvp_parts::s(" yet, so this figure can still change. Sync Tally and run this again.");
    c.amounts.push_back(a);
  };
  const GstBucket b = r.bucket();
  // On a one-sided row the absent side is passed as nullopt, so whatever number the row holds for
  // it is not shown as if it had been stated.
  amount(bvp_parts::s("Books"), b == GstBucket::missingInBooks ? std::nullopt : std::optional<double>(r.booksValue), GstBvpTone::normal);
  amount(bvp_parts::s("Portal"), b == GstBucket::missingInPortal ? std::nullopt : std::optional<double>(r.portalValue),
         GstBvpTone::normal);
  // Books minus portal, so books of 1,180 against a portal value of 1,000 gives 180, and a
  // negative figure means the portal states more. Matched rows leave it out here, while the panel
  // shows it for any two-sided row.
  if (b == GstBucket::amountDiffers) amount(bvp_parts::s("Difference"), r.booksValue - r.portalValue, GstBvpTone::warning);
  c.badge = decisionBadge(r);
  c.menu = rowMenuButton(index);
  return c;
}

// Explains why the row is in the list, chosen by its run: 2 is settled by a rule, 1 is for
// information, and anything else is a finding explained by gstRowWhy.
QString GstBooksMatchScreenState::panelWhy(const GstBvpRow& row, bool hasChips) const {
  switch (gstListRun(row)) {
    case 2: {
      // The settling rule may leave no sentence; the general text then stands in, so the panel
      // does not end after a colon.
      const QString why = gstSettledBecause(row);
      return why.isEmpty() ? bvp_parts::s("Settled by a correction rule, so it is not a finding. It stays listed so you can see it "
                               "was looked at.")
                           : bvp_parts::s("Settled by a correction rule: ") + why;
    }
    case 1:
      // The pointer to the flags below is added only when the panel really lists some.
      return hasChips ? bvp_parts::s("Listed for information, not as a finding, and not in the number on the tab. What makes it so "
                          "is flagged below.")
                      : bvp_parts::s("Listed for information, not as a finding, and not in the number on the tab.");
    default: return gstRowWhy(row);
  }
}

// Builds the opened part of a card. Unlike the card, it spells out all chips as lines and splits
// the money into value, taxable and tax. An index out of range gives a default panel.
GstBvpPanelView GstBooksMatchScreenState::rowPanel(int index) const {
  GstBvpPanelView p;
  const GstBvpRow* row = rowAt(index);
  if (!row) return p;
  const GstBvpRow& r = *row;
  const auto chips = gstRowChips(r);
  p.why = panelWhy(r, !chips.empty());
  for (const auto& c : chips) p.flagged << bvp_parts::s("·  ") + c.label;
  const GstBucket b = r.bucket();
  // Both are true for matched and differing rows, and exactly one is false for a row missing on
  // one side.
  const bool books = b != GstBucket::missingInBooks, portal = b != GstBucket::missingInPortal;
  if (books) {
    p.money.push_back({bvp_parts::s("Books value"), bvp_parts::money(r.booksValue)});
    // A negative booksGst marks an unknown figure, not an amount, so the line is left out. Zero is
    // a real answer and is shown.
    if (r.booksGst >= 0) p.money.push_back({bvp_parts::s("Books GST"), bvp_parts::money(r.booksGst)});
  }
  if (portal) {
    p.money.push_back({bvp_parts::s("Portal taxable"), bvp_parts::money(r.portalTaxable)});
    p.money.push_back({bvp_parts::s("Portal tax"), bvp_parts::money(r.portalTax)});
    p.money.push_back({bvp_parts::s("Portal value"), bvp_parts::money(r.portalValue)});
  }
  if (books && portal) p.money.push_back({bvp_parts::s("Difference"), bvp_parts::money(r.booksValue - r.portalValue)});
  // Either the type or the number is enough to show the Tally line. The date is joined last and
  // does not bring the line up on its own.
  if (!r.voucherNumber.isEmpty() || !r.voucherType.isEmpty()) {
    QStringList parts;
    if (!r.voucherType.isEmpty()) parts << r.voucherType;
    if (!r.voucherNumber.isEmpty()) parts << r.voucherNumber;
    parts << gstPrettyDate(r.date);
    p.inTally = parts.join(bvp_parts::s("  ·  "));
  }
  // Offered unless the drawer already shows this row. With no drawer open the optional is empty,
  // which compares unequal to any index, so the offer stands.
  p.openEvidence = f_.drawerRow != index;
  return p;
}

// Decides whether the card's menu button is disabled and what its tooltip says. A decision is
// filed under a key made from the row, so a row without one gets a disabled button that gives the
// reason.
GstBvpMenuButtonView GstBooksMatchScreenState::rowMenuButton(int index) const {
  const GstBvpRow* row = rowAt(index);
  if (!row) return {true, {}};
  const auto key = gstRowDecisionKey(*row);
  if (!key.key) return {true, bvp_parts::s("No decision can be filed on this row.\n\n") + key.reason};
  return {false, bvp_parts::s("Decide this row")};
}

// Lists the decisions for a row, with the current one disabled. An accepted row gets Accept greyed
// out, Reject and Asked the supplier enabled, and Clear added below a divider.
std::vector<GstBvpMenuEntry> GstBooksMatchScreenState::rowMenuItems(int index) const {
  const GstBvpRow* row = rowAt(index);
  // A row that cannot be found counts as undecided, which gives the three plain entries, all
  // enabled.
  const GstReviewStatus now = row ? rowStatus(*row) : GstReviewStatus::pending;
  std::vector<GstBvpMenuEntry> items{{bvp_parts::s("Accept"), GstReviewStatus::accepted, bvp_parts::s("check-circle"), true, false},
                                     {bvp_parts::s("Reject"), GstReviewStatus::rejected, bvp_parts::s("cancel"), true, false},
                                     {bvp_parts::s("Asked the supplier"), GstReviewStatus::chasing, bvp_parts::s("forward-to-inbox"), true, false}};
  // Clearing is offered only when there is a decision to clear, so the loop below leaves this
  // entry enabled whenever it exists.
  if (now != GstReviewStatus::pending)
    items.push_back({bvp_parts::s("Clear the decision"), GstReviewStatus::pending, bvp_parts::s("undo"), true, true});
  for (auto& e : items) e.enabled = e.status != now;
  return items;
}

// Opens the row menu at the given point, waits for a choice and files it through decideRow.
// Closing the menu without an answer changes nothing.
QCoro::Task<void> GstBooksMatchScreenState::showRowMenuAt(int index, QPointF position) {
  const GstBvpRow* row = rowAt(index);
  if (!row) co_return;
  const auto key = gstRowDecisionKey(*row);
  // The same key test that disables the button in rowMenuButton. Here the reason is reported at
  // once, since no menu opens to carry it.
  if (!key.key) {
    refuseRowDecision(key.reason);
    co_return;
  }
  DialogHost* host = dialogs();
  if (!host) co_return;
  QVariantList entries;
  // The entries cross to QML as plain maps, with the status as its name. The keys are looked up by
  // the menu's QML, so a renamed key has to change there too.
  for (const auto& e : rowMenuItems(index))
    entries << QVariantMap{{QStringLiteral("label"), e.label},
                           {QStringLiteral("value"), gstReviewStatusName(e.status)},
                           {QStringLiteral("icon"), e.icon},
                           {QStringLiteral("enabled"), e.enabled},
                           {QStringLiteral("dividerBefore"), e.dividerBefore}};
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Gst/books_match/BvpRowMenu.qml"));
  request.properties = {{QStringLiteral("entries"), entries},
                        {QStringLiteral("pointX"), position.x()},
                        {QStringLiteral("pointY"), position.y()}};
  // Taken before the wait, because the screen can be destroyed while the menu is open; touching a
  // member after that would use a dead object.
  QPointer<GstBooksMatchScreenState> self(this);
  const auto answer = co_await host->open(std::move(request));
  // The order matters: the screen is tested first, then whether an answer came at all, then
  // whether it holds a value.
  if (!self || !answer || !answer->isValid()) co_return;
  // Turns the name back into the status that gstReviewStatusName wrote above. Text that names no
  // status ends the call without a decision.
  const auto status = gstReviewStatusFromText(answer->toString());
  if (!status) co_return;
  co_await decideRow(index, *status);
}

// Describes the bar for the ticked rows. The count covers the whole selection, which the filter
// setters and folding prune to the visible rows.
GstBvpBulkBarView GstBooksMatchScreenState::bulkBar() const {
  GstBvpBulkBarView v;
  const qint64 n = f_.selected.size();
  v.count = QString::number(n) + u' ' + bvp_parts::rowsWord(n) + bvp_parts::s(" selected");
  v.busy = f_.bulkBusy;
  // All five buttons are disabled together while a bulk action runs, so a second one cannot be
  // started from the bar in the meantime. The first text of each entry is its identifier, the
  // second its label.
  v.buttons = {{bvp_parts::s("bvp-bulk-accept"), bvp_parts::s("Accept"), bvp_parts::s("check-circle"), GstBvpTone::success, !v.busy},
               {bvp_parts::s("bvp-bulk-reject"), bvp_parts::s("Reject"), bvp_parts::s("cancel"), GstBvpTone::danger, !v.busy},
               {bvp_parts::s("bvp-bulk-chasing"), bvp_parts::s("Asked the supplier"), bvp_parts::s("forward-to-inbox"), GstBvpTone::normal, !v.busy},
               {bvp_parts::s("bvp-bulk-note"), QString::fromUtf8("Add note…"), bvp_parts::s("note"), GstBvpTone::normal, !v.busy},
               {bvp_parts::s("bvp-bulk-clear"), bvp_parts::s("Clear"), bvp_parts::s("close"), GstBvpTone::normal, !v.busy}};
  return v;
}
