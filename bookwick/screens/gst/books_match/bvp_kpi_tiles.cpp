// The six key-figure tiles and the band's geometry.
#include "gst_recon/gst_money.h"
#include "screens/gst/gst_books_match_screen.h"
#include "services/gst/gst_bvp_logic.h"

#include <algorithm>
#include <cmath>

using namespace gst_recon;

namespace {

QString bvpKpiS(const char* text) { return QString::fromUtf8(text); }
QString bvpKpiMoney(double amount) { return bvpKpiS("₹ ") + gstCompact(amount); }
// Only appends an "s", so it suits words with a regular plural: 1 gives "1 bill", 0 gives "0
// bills".
QString bvpKpiPlural(qint64 n, const char* word) { return QString::number(n) + u' ' + bvpKpiS(word) + (n == 1 ? QString() : bvpKpiS("s")); }

// The same text stands in the labels of tiles(), which the refused band uses; the two must stay
// equal or the tile's label changes when a run is refused.
const QString kItcLabel = bvpKpiS("ITC POSITION · 3B VS 2B");

}  // namespace

// Width 1250 gives 6 columns of (1250 - 50) / 6 = 200 and, for six tiles, one row of height 96.
// Width 920 gives 3 columns of (920 - 20) / 3 = 300 and two rows, 2 * 96 + 10 = 202. A width too
// small for the gaps gives tiles of width 0, not a negative one.
GstBvpKpiGeometry gstBvpKpiGeometry(double width, int tiles) {
  GstBvpKpiGeometry g;
  g.columns = width >= 1250 ? 6 : 3;
  g.tileWidth = std::max(0.0, (width - (g.columns - 1) * 10.0) / g.columns);
  // Integer division rounded up, so a partly filled last row still gets its height.
  const int rows = (tiles + g.columns - 1) / g.columns;
  g.height = rows * 96.0 + std::max(0, rows - 1) * 10.0;
  return g;
}

double gstBvpBarFraction(double value, double scale) {
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones.
  if (!(scale > 0) || !std::isfinite(value)) return 0;
  return std::clamp(value / scale, 0.0, 1.0);
}

// Sums each direction separately, so opposite differences do not cancel out. Books 180 against
// portal 100 adds 80 to booksHigher; books 50 against portal 90 adds 40 to portalHigher. Equal
// taxes add to neither.
GstBvpDirectionSums GstBooksMatchScreenState::amountDirections() const {
  GstBvpDirectionSums out;
  for (int i : published(GstBucket::amountDiffers)) {
    const GstBvpRow& r = f_.rows[size_t(i)];
    // A negative books tax marks a row that states none. It must leave before the subtraction, or
    // the marker itself would be summed as a portal-higher difference.
    if (r.booksGst < 0) {
      ++out.noTax;
      continue;
    }
    const double d = r.booksGst - r.portalTax;
    if (d > 0) out.booksHigher += d;
    // d is negative here, so subtracting it makes the sum grow.
    if (d < 0) out.portalHigher -= d;
  }
  return out;
}

// The value is set only when the year can be compared. Every other path leaves it absent, with the
// reason in the foot, so the tile shows a dash instead of a misleading zero. A read error is
// looked at before the still-reading state, since the years may be absent in both.
GstBvpTile GstBooksMatchScreenState::itcTile() const {
  GstBvpTile t;
  t.objectName = bvpKpiS("bvp-tile-itc");
  t.label = kItcLabel;
  t.tip = bvpKpiS("What GSTR-3B claimed against what GSTR-2B made available, for the whole year. Outside the four buckets: "
            "this compares the client's own returns, not bills.");
  if (!f_.itcError.isEmpty()) {
    t.foot = bvpKpiS("not read · ") + f_.itcError;
    return t;
  }
  if (!f_.itcYears) {
    t.foot = bvpKpiS("reading…");
    return t;
  }
  // Points into f_.itcYears and is used only within this call. The loop does not stop at a hit, so
  // the last entry for the year would win.
  const gst_engine::GstItcYear* year = nullptr;
  for (const auto& y : *f_.itcYears)
    if (y.financialYear() == f_.fy) year = &y;
  if (!year) {
    t.foot = bvpKpiS("no GSTR-3B / 2B position for FY ") + f_.fy;
    return t;
  }
  // The claimed figure is optional, so it is tested here before it is dereferenced below.
  if (year->comparable() && year->claimedOrNull()) {
    const double diff = *year->claimedOrNull() - year->available();
    // The amount is shown without its sign and the unit carries the direction: 500000 claimed
    // against 450000 available reads as 50000 "claimed above 2B". Only that direction is toned as
    // danger.
    t.value = bvpKpiMoney(std::abs(diff));
    t.unit = diff > 0 ? bvpKpiS("claimed above 2B") : diff < 0 ? bvpKpiS("claimed below 2B") : bvpKpiS("claimed equals 2B");
    t.foot = QString::number(year->claimedMonths()) + bvpKpiS(" of 12 months of 3B on file");
    if (diff > 0) t.tone = GstBvpTone::danger;
    return t;
  }
  t.chip = GstBvpChipView{bvpKpiS("cannot compare"), GstBvpTone::warning, {}};
  const QString why = year->notComparableReason();
  // The partial cases say how many months are on file; a reason not listed here falls through to
  // the general wording.
  if (why == u"no3b") t.foot = bvpKpiS("GSTR-3B not downloaded");
  else if (why == u"partial3b") t.foot = QString::number(year->claimedMonths()) + bvpKpiS(" of 12 months of 3B on file");
  else if (why == u"partial2b") t.foot = QString::number(year->availableMonths()) + bvpKpiS(" of 12 months of 2B on file");
  else if (why == u"no2b") t.foot = bvpKpiS("no GSTR-2B for this year");
  else t.foot = bvpKpiS("cannot compare");
  return t;
}

// Builds the six tiles in a fixed order. The labels and names arrays are paired by index, and the
// refused band walks them in the same order as the tiles below, so a tile moved in one place has
// to move in all.
std::vector<GstBvpTile> GstBooksMatchScreenState::tiles(bool refused) const {
  const char* const labels[] = {"INPUT TAX EXPOSED", "IN 2A NOT IN BOOKS", "AMOUNT MISMATCH · TAX BY DIRECTION",
                                "MATCHED", "ITC POSITION · 3B VS 2B", "WAITING ON A PERSON"};
  const char* const names[] = {"bvp-tile-exposed", "bvp-tile-not-in-books", "bvp-tile-mismatch",
                               "bvp-tile-matched", "bvp-tile-itc", "bvp-tile-waiting"};
  std::vector<GstBvpTile> out;
  // Returns before a single figure is read. The withheld tiles keep their object names and places
  // but have no value and no action, so tappable() is false for them.
  if (refused) {
    for (int i = 0; i < 6; ++i) {
      GstBvpTile t;
      t.objectName = bvpKpiS(names[i]);
      t.label = bvpKpiS(labels[i]);
      t.foot = bvpKpiS("withheld");
      t.tip = bvpKpiS("No figure is shown until the screen can prove it.");
      out.push_back(t);
    }
    return out;
  }

  GstBvpTile exposed;
  exposed.objectName = bvpKpiS(names[0]);
  exposed.label = bvpKpiS(labels[0]);
  const double t = unreportedTax();
  exposed.value = bvpKpiMoney(t);
  exposed.unit = bvpKpiS("on ") + bvpKpiPlural(actionable(GstBucket::missingInPortal), "invoice") + bvpKpiS(" worth ₹ ") +
                 gstCompact(unreportedValue());
  // Rows that claim credit without stating a tax cannot be added to the amount, so the foot gives
  // their count instead.
  const int k = unreportedTaxUnknown();
  exposed.foot = k == 0 ? bvpKpiS("claimed in your books, no supplier has filed")
                        : QString::number(k) + bvpKpiS(" more claim credit but state no tax — not in this figure");
  if (t > 0) exposed.tone = GstBvpTone::danger;
  exposed.tip = bvpKpiS("Input tax claimed on purchase vouchers that no supplier has reported against your GSTIN. Only rows "
                  "where credit was actually claimed count; a purchase booked without credit is not exposure.");
  exposed.tap = GstBvpAction::missingInPortal;
  out.push_back(exposed);

  GstBvpTile notInBooks;
  notInBooks.objectName = bvpKpiS(names[1]);
  notInBooks.label = bvpKpiS(labels[1]);
  notInBooks.value = bvpKpiMoney(unrecordedTax());
  notInBooks.unit = bvpKpiPlural(actionable(GstBucket::missingInBooks), "invoice") + bvpKpiS(" not in books");
  // Rows that fall in months not yet synced may still turn up in the books, so their presence
  // marks the figure as provisional without changing it.
  if (f_.staleNotInBooks == 0) {
    notInBooks.foot = bvpKpiS("a supplier reported it, you have no voucher");
  } else {
    notInBooks.foot = QString::number(f_.staleNotInBooks) + bvpKpiS(" in months Tally has not synced");
    notInBooks.chip = GstBvpChipView{bvpKpiS("provisional"), GstBvpTone::unsynced, {}};
  }
  notInBooks.tip = bvpKpiS("Tax on documents suppliers filed against your GSTIN for which no purchase voucher was found. An "
                     "absent entry or a supplier's misfiling — this screen cannot tell which.");
  notInBooks.tap = GstBvpAction::missingInBooks;
  out.push_back(notInBooks);

  GstBvpTile mismatch;
  mismatch.objectName = bvpKpiS(names[2]);
  mismatch.label = bvpKpiS(labels[2]);
  const GstBvpDirectionSums d = amountDirections();
  const int c = count(GstBucket::amountDiffers);
  // The headline value is the books-higher sum alone; the portal-higher sum goes to the foot, and
  // rows without a stated tax are added there only when there are some.
  mismatch.value = bvpKpiMoney(d.booksHigher);
  mismatch.unit = bvpKpiS("books higher · ") + bvpKpiPlural(c, "bill");
  mismatch.foot = bvpKpiS("portal higher ₹ ") + gstCompact(d.portalHigher) + bvpKpiS(" · shown apart, never netted");
  if (d.noTax >= 1) mismatch.foot += bvpKpiS(" · ") + QString::number(d.noTax) + bvpKpiS(" state no tax");
  if (c >= 1) mismatch.tone = GstBvpTone::warning;
  mismatch.tip = bvpKpiS("Both sides hold the bill and the tax disagrees. The two directions are stated apart: netting them "
                   "would hide a place-of-supply error that moves the same rupee between heads.");
  mismatch.tap = GstBvpAction::amountDiffers;
  out.push_back(mismatch);

  GstBvpTile matchedTile;
  matchedTile.objectName = bvpKpiS(names[3]);
  matchedTile.label = bvpKpiS(labels[3]);
  double portal = 0;
  int byNumber = 0;
  const auto& matched = published(GstBucket::matched);
  for (int i : matched) {
    // The amount is the portal's tax of the matched rows, not the books'.
    portal += f_.rows[size_t(i)].portalTax;
    byNumber += restsOnDocNumber(f_.rows[size_t(i)]);
  }
  matchedTile.value = bvpKpiMoney(portal);
  matchedTile.unit = bvpKpiPlural(qint64(matched.size()), "bill");
  // The second part is the remainder, so the two always add up to the bill count: 40 matched with
  // 31 resting on the number leaves 9 on money and date.
  matchedTile.foot = QString::number(byNumber) + bvpKpiS(" on the supplier's bill number · ") +
                     QString::number(qint64(matched.size()) - byNumber) + bvpKpiS(" on money and date");
  matchedTile.tip = bvpKpiS("Pairs where both sides agree. The split says how many rest on the supplier's own document number "
                      "and how many on money and a date — an auditor signing this has to see how much rests on the "
                      "weaker evidence.");
  matchedTile.tap = GstBvpAction::matched;
  out.push_back(matchedTile);

  out.push_back(itcTile());

  GstBvpTile waiting;
  waiting.objectName = bvpKpiS(names[5]);
  waiting.label = bvpKpiS(labels[5]);
  const qint64 b = pendingDecisions();
  // A ledger setup that is absent counts as no open questions.
  const qint64 l = f_.ledgerSetup ? qint64(f_.ledgerSetup->questions.size()) : 0;
  const qint64 f = qint64(f_.dataQuality.size());
  // 3 decisions, 2 ledgers and 1 finding read as "6 items", and the foot lists the parts in the
  // same order.
  const qint64 total = b + l + f;
  waiting.value = QString::number(total);
  waiting.unit = total == 1 ? bvpKpiS("item") : bvpKpiS("items");
  waiting.foot = bvpKpiPlural(b, "decision") + bvpKpiS(" · ") + bvpKpiPlural(l, "ledger") + bvpKpiS(" · ") + QString::number(f) +
                 bvpKpiS(" the engine is unsure of");
  if (total >= 1) waiting.tone = GstBvpTone::warning;
  waiting.tip = bvpKpiS("Questions the engine refused to settle, GST ledgers it will not count until you answer, and "
                  "findings about its own inputs. None of them moves a figure on this screen.");
  // One tap can open only one place, so the first non-empty kind wins: decisions, then ledgers,
  // then findings. With 0 decisions and 2 ledgers it opens the ledgers. At a total of zero no
  // action is set, and the tile stays untappable although it shows "0".
  if (b >= 1) waiting.tap = GstBvpAction::decisions;
  else if (l >= 1 && f_.ledgerSetup) waiting.tap = GstBvpAction::ledgers;
  else if (f >= 1) waiting.tap = GstBvpAction::dataQuality;
  out.push_back(waiting);
  return out;
}
