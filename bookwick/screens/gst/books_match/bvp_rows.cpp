// The tabs, the row list, its cards and panels, the row menu and the bulk bar of the books-vs-portal screen:
// operations of the screen state and the texts its views draw.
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

namespace {

// Gives each bucket a fixed identifier for the tabs' object names, kept apart from the label shown
// to the user so that rewording a label does not rename the tab.
QString bucketName(GstBucket b) {
  switch (b) {
    case GstBucket::missingInPortal: return QStringLiteral("missingInPortal");
    case GstBucket::amountDiffers: return QStringLiteral("amountDiffers");
    case GstBucket::missingInBooks: return QStringLiteral("missingInBooks");
    case GstBucket::matched: return QStringLiteral("matched");
  }
  return {};
}

}  // namespace

namespace {

// Between a row's searched fields, so that a query cannot match across two of them.
constexpr QChar kFieldBreak = QChar(0x1F);

// The single list of fields a search looks at. derived() joins them into the folded text and
// rowShown() walks them one by one, so both ways of searching cover the same fields. The pointers
// refer into the row and last only as long as it does.
std::array<const QString*, 6> searchedFields(const GstBvpRow& row) {
  return {&row.supplier, &row.gstin, &row.invoiceNo, &row.portalInvoiceNo, &row.voucherNumber, &row.narration};
}

// Run-length counting: rows arriving with runs 0, 0, 1, 2, 2 become the stretches {0,2}, {1,1},
// {2,2}. Rows must be added in list order, as listEntry() later turns positions back into rows
// from these counts.
void addToStretches(std::vector<RunStretch>& stretches, int run) {
  if (stretches.empty() || stretches.back().run != run) stretches.push_back({run, 0});
  ++stretches.back().count;
}

}  // namespace

// Returns the cached lookups behind the tabs and the list, rebuilding them when the rows or the
// review records have changed. Change is judged by buffer address and length, not by content. The
// returned reference lasts until the next rebuild.
const GstBooksMatchScreenState::Derived& GstBooksMatchScreenState::derived() const {
  const GstReviewRecord* reviewData = f_.review ? f_.review->records().data() : nullptr;
  const size_t reviewSize = f_.review ? f_.review->records().size() : 0;
  const bool rowsKept = derived_ && derived_->rows->data == f_.rows.data() && derived_->rows->size == f_.rows.size();
  if (rowsKept && derived_->reviewData == reviewData && derived_->reviewSize == reviewSize) return *derived_;
  auto d = std::make_shared<Derived>();
  // When only the review records changed, the costly row part is shared with the old cache. The
  // new object still starts without filtered lists, since those may depend on the decisions.
  if (rowsKept) {
    d->rows = derived_->rows;
  } else {
    auto r = std::make_shared<Derived::Rows>();
    r->data = f_.rows.data();
    r->size = f_.rows.size();
    const GstBvpRow* base = f_.rows.data();
    r->runOf.reserve(f_.rows.size());
    // -1 means the row is listed in no bucket.
    r->listedIn.assign(f_.rows.size(), -1);
    r->searched.reserve(f_.rows.size());
    QSet<QString> months;
    for (size_t i = 0; i < f_.rows.size(); ++i) {
      const GstBvpRow& row = f_.rows[i];
      r->runOf.push_back(gstListRun(row));
      if (const auto p = row.published()) {
        r->published[bvp_parts::bucketIndex(*p)].push_back(int(i));
        // Explained rows stay in the published list but not in this count; the difference becomes
        // the "+n" on a tab.
        if (!gstRowExplained(row)) ++r->actionable[bvp_parts::bucketIndex(*p)];
      }
      if (const auto m = gstYyyymm(row.date)) months.insert(*m);
      QString searched;
      for (const QString* field : searchedFields(row)) {
        // The separator goes in only once some text has been collected, so empty leading fields
        // add nothing. Folding the case here spares doing it for each row on every search.
        if (!searched.isEmpty()) searched += kFieldBreak;
        searched += field->toCaseFolded();
      }
      r->searched.push_back(std::move(searched));
    }
    for (GstBucket b : kAllGstBuckets) {
      const int bi = bvp_parts::bucketIndex(b);
      for (const GstBvpRow* row : gstSortedForList(f_.rows, b)) {
        // Turns a pointer back into an index by its distance from the first row, which holds only
        // because the sorted list points into f_.rows itself.
        const int i = int(row - base);
        r->sorted[bi].push_back(i);
        r->listedIn[size_t(i)] = std::int8_t(bi);
        const int run = r->runOf[size_t(i)];
        ++r->perRun[bi][size_t(run)];
        addToStretches(r->stretches[bi], run);
      }
    }
    // The set removes duplicates but has no order, so the list is sorted afterwards.
    r->months = QStringList(months.begin(), months.end());
    r->months.sort();
    d->rows = std::move(r);
  }
  d->reviewData = reviewData;
  d->reviewSize = reviewSize;
  // -1 marks a status not looked up yet; rowShown() fills it on first use.
  d->statusOf.assign(f_.rows.size(), -1);
  derived_ = std::move(d);
  return *derived_;
}

// The bounds check the other methods lean on: a negative or too large index gives null instead of
// reading outside the rows.
const GstBvpRow* GstBooksMatchScreenState::rowAt(int row) const {
  return row >= 0 && size_t(row) < f_.rows.size() ? &f_.rows[size_t(row)] : nullptr;
}

// ---- tallies ----

const std::vector<int>& GstBooksMatchScreenState::published(GstBucket bucket) const {
  return derived().rows->published[bvp_parts::bucketIndex(bucket)];
}

int GstBooksMatchScreenState::count(GstBucket bucket) const { return int(published(bucket).size()); }

int GstBooksMatchScreenState::actionable(GstBucket bucket) const { return derived().rows->actionable[bvp_parts::bucketIndex(bucket)]; }

// Tax on portal bills the books lack, counting only rows that still need an answer.
double GstBooksMatchScreenState::unrecordedTax() const {
  double sum = 0.0;
  for (int i : published(GstBucket::missingInBooks))
    if (!gstRowExplained(f_.rows[size_t(i)])) sum += f_.rows[size_t(i)].portalTax;
  return sum;
}

double GstBooksMatchScreenState::unreportedTax() const {
  double sum = 0.0;
  for (int i : published(GstBucket::missingInPortal)) {
    const GstBvpRow& r = f_.rows[size_t(i)];
    // A negative booksGst means the amount is unknown. Adding it would lower the sum, so such rows
    // are counted by unreportedTaxUnknown() instead.
    if (!gstRowExplained(r) && r.gstClaimed && r.booksGst >= 0) sum += r.booksGst;
  }
  return sum;
}

// Counterpart of unreportedTax(): the same rows, but those whose GST is unknown. Keep the two
// conditions in step, or a claimed row could be missing from both or counted twice.
int GstBooksMatchScreenState::unreportedTaxUnknown() const {
  int n = 0;
  for (int i : published(GstBucket::missingInPortal)) {
    const GstBvpRow& r = f_.rows[size_t(i)];
    if (!gstRowExplained(r) && r.gstClaimed && r.booksGst < 0) ++n;
  }
  return n;
}

// Unlike the tax sum, this takes every unexplained row, whether or not credit was claimed on it.
double GstBooksMatchScreenState::unreportedValue() const {
  double sum = 0.0;
  for (int i : published(GstBucket::missingInPortal))
    if (!gstRowExplained(f_.rows[size_t(i)])) sum += f_.rows[size_t(i)].booksValue;
  return sum;
}

// Tells whether a match is carried by a document number. Without a GSTIN in the books only the
// plain number match qualifies; kinds such as exact or pan then count as resting on money and
// date.
bool GstBooksMatchScreenState::restsOnDocNumber(const GstBvpRow& row) {
  if (row.noGstinInBooks) return row.matchKind == MatchKind::number;
  switch (row.matchKind) {
    case MatchKind::exact:
    case MatchKind::number:
    case MatchKind::shortNumber:
    case MatchKind::rebound:
    case MatchKind::pan:
    case MatchKind::wrongGstinByDoc: return true;
    default: return false;
  }
}

GstBvpMatchedEvidence GstBooksMatchScreenState::bvpMatchedEvidence() const {
  GstBvpMatchedEvidence e;
  for (int i : published(GstBucket::matched)) {
    ++e.all;
    e.byDocNumber += restsOnDocNumber(f_.rows[size_t(i)]);
  }
  // Taken as the remainder, so the two parts always add up to the total: 40 matches with 33 by
  // number leave 7.
  e.byMoneyAndDate = e.all - e.byDocNumber;
  return e;
}

// Builds the Summary tab and one tab per bucket. When refused is set, all tabs are disabled and
// muted, none is underlined, and the counts become dashes so no figure is shown.
std::vector<GstBvpTabView> GstBooksMatchScreenState::bvpTabs(bool refused) const {
  std::vector<GstBvpTabView> tabs;
  GstBvpTabView summary;
  summary.objectName = QStringLiteral("bvp-tab-summary");
  summary.label = QStringLiteral("Summary");
  summary.selected = f_.summaryOpen && !refused;
  summary.enabled = !refused;
  summary.labelTone = refused ? GstBvpTone::muted : summary.selected ? GstBvpTone::accent : GstBvpTone::normal;
  summary.bold = summary.selected;
  summary.underlined = summary.selected;
  tabs.push_back(summary);
  for (GstBucket b : kAllGstBuckets) {
    GstBvpTabView t;
    t.objectName = QStringLiteral("bvp-tab-") + bucketName(b);
    t.label = gstBvpBucketLabel(b);
    t.selected = !f_.summaryOpen && f_.bucket == b;
    t.enabled = !refused;
    const GstBvpTone dot = b == GstBucket::missingInPortal ? GstBvpTone::danger
                           : b == GstBucket::amountDiffers ? GstBvpTone::warning
                                                           : GstBvpTone::none;
    const int open = actionable(b), all = count(b);
    // The dot needs an open finding, so a tab whose rows are all explained stays plain, as do the
    // buckets given no dot colour.
    if (!refused && dot != GstBvpTone::none && open > 0) t.dot = dot;
    t.labelTone = refused ? GstBvpTone::muted : t.selected ? GstBvpTone::accent : GstBvpTone::normal;
    t.bold = t.selected;
    t.count = refused ? QString::fromUtf8("—") : QString::number(open);
    t.countTone = t.selected && !refused ? GstBvpTone::accent : GstBvpTone::muted;
    // The main number is the open rows and this one the explained rest: 12 published with 9 open
    // reads "9" and "+3".
    if (!refused && all > open) t.plus = u'+' + QString::number(all - open);
    t.underlined = t.selected && !refused;
    tabs.push_back(t);
  }
  return tabs;
}

// Switches to a bucket's tab. Ticks, anchor, notice and drawer refer to rows of the tab being
// left, so they are dropped in the same change; the search, month and review filters stay.
void GstBooksMatchScreenState::select(GstBucket bucket) {
  land([&](GstBooksMatchFields& f) {
    f.summaryOpen = false;
    f.bucket = bucket;
    f.selected.clear();
    f.selectionAnchor.reset();
    f.rowNotice.clear();
    f.drawerRow.reset();
    f.drawerHistory.reset();
  });
}

void GstBooksMatchScreenState::selectSummary() {
  land([](GstBooksMatchFields& f) {
    f.summaryOpen = true;
    f.selected.clear();
    f.selectionAnchor.reset();
    f.rowNotice.clear();
    f.drawerRow.reset();
    f.drawerHistory.reset();
  });
}

// ---- the list ----

const std::vector<int>& GstBooksMatchScreenState::sorted(GstBucket bucket) const {
  return derived().rows->sorted[bvp_parts::bucketIndex(bucket)];
}

// Applies the review, month and search filters to one row. It ignores the bucket and folding,
// which callers test for themselves.
bool GstBooksMatchScreenState::rowShown(int index) const {
  const GstBvpRow* row = rowAt(index);
  if (!row) return false;
  if (f_.reviewView) {
    // The cache is filled from a const method, hence the cast. Each row's status is looked up at
    // most once until derived() rebuilds.
    auto& status = const_cast<Derived&>(derived()).statusOf[size_t(index)];
    if (status < 0) status = std::int8_t(rowStatus(*row));
    if (GstReviewStatus(status) != *f_.reviewView) return false;
  }
  // A row without a readable month compares unequal to any chosen month, so it is hidden while a
  // month filter is on.
  if (!f_.month.isEmpty() && gstYyyymm(row->date) != f_.month) return false;
  if (f_.query.isEmpty()) return true;
  // A query holding the separator could match across two joined fields, so it takes the slower
  // path below, field by field.
  if (!f_.query.contains(kFieldBreak)) {
    Derived& d = const_cast<Derived&>(derived());
    // The folded query is kept, so filtering a whole list folds it once and not once per row.
    if (d.query != f_.query) {
      d.query = f_.query;
      d.foldedQuery = f_.query.toCaseFolded();
    }
    return d.rows->searched[size_t(index)].contains(d.foldedQuery);
  }
  for (const QString* field : searchedFields(*row))
    if (field->contains(f_.query, Qt::CaseInsensitive)) return true;
  return false;
}

bool GstBooksMatchScreenState::rowInOpenRun(int row) const {
  if (!rowAt(row)) return false;
  return !f_.closedRuns.contains(derived().rows->runOf[size_t(row)]);
}

// The current bucket's rows after filtering, in list order and including rows of folded runs. An
// unfiltered list is returned straight from the sorted rows without a copy. It also leaves the
// per-run counts and stretches in d.shown for the list entries.
const std::vector<int>& GstBooksMatchScreenState::shownRows() const {
  Derived& d = const_cast<Derived&>(derived());
  const int bi = bvp_parts::bucketIndex(f_.bucket);
  const bool filtered = !f_.query.isEmpty() || !f_.month.isEmpty() || f_.reviewView;
  auto& v = d.shown;
  if (v && v->bucket == f_.bucket && v->query == f_.query && v->month == f_.month && v->view == f_.reviewView)
    return filtered ? v->rows : d.rows->sorted[bi];
  Derived::Shown fresh{f_.bucket, f_.query, f_.month, f_.reviewView, {}, {}, {}};
  if (filtered) {
    for (int i : d.rows->sorted[bi])
      if (rowShown(i)) {
        fresh.rows.push_back(i);
        const int run = d.rows->runOf[size_t(i)];
        ++fresh.perRun[size_t(run)];
        addToStretches(fresh.stretches, run);
      }
  } else {
    fresh.stretches = d.rows->stretches[bi];
    fresh.perRun = d.rows->perRun[bi];
  }
  d.shown = std::move(fresh);
  // The visible rows were picked from the old shown rows, and their own key holds only the folded
  // runs, so they must be dropped here.
  d.visible.reset();
  return filtered ? d.shown->rows : d.rows->sorted[bi];
}

const std::vector<int>& GstBooksMatchScreenState::visibleRows() const {
  // Called before the cache is tested, because it discards visible rows that no longer match the
  // filters.
  const auto& shown = shownRows();
  Derived& d = const_cast<Derived&>(derived());
  if (d.visible && d.visible->closed == f_.closedRuns) return d.visible->rows;
  Derived::Visible fresh{f_.closedRuns, {}};
  for (int i : shown)
    if (!f_.closedRuns.contains(d.rows->runOf[size_t(i)])) fresh.rows.push_back(i);
  d.visible = std::move(fresh);
  return d.visible->rows;
}

QString GstBooksMatchScreenState::explainText(GstBucket bucket) const {
  const Derived::Rows& r = *derived().rows;
  // Headers are built per bucket on first request and kept for one year only; another year
  // discards them all.
  if (r.headerFy != f_.fy) {
    r.header = {};
    r.headerFy = f_.fy;
  }
  auto& header = r.header[size_t(bvp_parts::bucketIndex(bucket))];
  if (!header) header = gstListHeader(f_.rows, bucket, f_.fy);
  return *header;
}

QStringList GstBooksMatchScreenState::monthsPresent() const { return derived().rows->months; }

// A missing argument leaves its filter alone, while an empty text switches it off. Pruning
// afterwards keeps rows the new filter hides from staying ticked and being caught by a bulk
// action.
void GstBooksMatchScreenState::setListFilter(std::optional<QString> month, std::optional<QString> query) {
  land([&](GstBooksMatchFields& f) {
    if (month) f.month = *month;
    if (query) f.query = *query;
  });
  pruneSelectionToVisible();
}

// Stores the typed text at once but filters only after 300 ms without another keystroke. Each call
// raises the token, so of three quick keystrokes only the last finds its token still current.
void GstBooksMatchScreenState::setSearchText(const QString& text) {
  f_.searchText = text;
  const int token = ++searchToken_;
  QPointer<GstBooksMatchScreenState> self(this);
  // The screen and token are parameters, not captures: a coroutine keeps its parameters in its own
  // frame, while captures would die with the lambda when this method returns.
  auto commit = [](QPointer<GstBooksMatchScreenState> self, int token) -> QCoro::Task<void> {
    co_await Clock::instance().sleep(std::chrono::milliseconds(300));
    if (!self || self->searchToken_ != token || !self->isShown()) co_return;
    self->setListFilter(std::nullopt, self->f_.searchText.trimmed());
  };
  launchAndLog(commit(self, token), QStringLiteral("[gst-recon] "));
}

void GstBooksMatchScreenState::clearSearch() {
  // Cancels a search still waiting on its delay, which would otherwise run after the clearing. No
  // pruning is needed, as removing a filter can only show more rows.
  ++searchToken_;
  land([](GstBooksMatchFields& f) {
    f.searchText.clear();
    f.query.clear();
  });
}

void GstBooksMatchScreenState::clearFilters() {
  ++searchToken_;
  land([](GstBooksMatchFields& f) {
    f.searchText.clear();
    f.query.clear();
    f.month.clear();
    f.reviewView.reset();
  });
}

void GstBooksMatchScreenState::setReviewView(std::optional<GstReviewStatus> view) {
  land([&](GstBooksMatchFields& f) { f.reviewView = view; });
  pruneSelectionToVisible();
}

void GstBooksMatchScreenState::toggleRun(int run) {
  land([&](GstBooksMatchFields& f) {
    // remove() reports whether the run was folded, so one call both tests and unfolds.
    if (!f.closedRuns.remove(run)) f.closedRuns.insert(run);
  });
  pruneSelectionToVisible();
}

// Unticks rows that filters or folding have hidden. If every ticked row is still visible it
// returns without a change, and the anchor then stays even if its own row is hidden.
void GstBooksMatchScreenState::pruneSelectionToVisible() {
  const auto& rows = visibleRows();
  const QSet<int> visible(rows.begin(), rows.end());
  bool all = true;
  for (int r : f_.selected) all &= visible.contains(r);
  if (all) return;
  land([&](GstBooksMatchFields& f) {
    f.selected.intersect(visible);
    if (f.selectionAnchor && !visible.contains(*f.selectionAnchor)) f.selectionAnchor.reset();
  });
}

void GstBooksMatchScreenState::selectAllVisible() {
  // Copied, so the list cannot change under the loop. The rows are added to whatever is already
  // ticked.
  const auto rows = visibleRows();
  land([&](GstBooksMatchFields& f) {
    for (int r : rows) f.selected.insert(r);
  });
}

void GstBooksMatchScreenState::clearSelection() {
  land([](GstBooksMatchFields& f) {
    f.selected.clear();
    f.selectionAnchor.reset();
    f.rowNotice.clear();
  });
}

void GstBooksMatchScreenState::toggleSelect(int row) {
  land([&](GstBooksMatchFields& f) {
    if (!f.selected.remove(row)) f.selected.insert(row);
    // The anchor moves here even when the tap unticks the row, so the next Shift tap extends from
    // it.
    f.selectionAnchor = row;
  });
}

// Ticks everything between the anchor and the tapped row, in either direction and with both ends.
// For visible rows 4, 9, 2, 7 with the anchor on 9, tapping 7 adds 9, 2 and 7. The anchor stays
// put and nothing is unticked. Without an anchor, or if either row is hidden, it acts as a plain
// toggle.
void GstBooksMatchScreenState::extendSelectionTo(int row) {
  if (f_.selectionAnchor) {
    const auto& rows = visibleRows();
    const auto a = std::find(rows.begin(), rows.end(), *f_.selectionAnchor);
    const auto b = std::find(rows.begin(), rows.end(), row);
    if (a != rows.end() && b != rows.end()) {
      const auto from = std::min(a, b), to = std::max(a, b);
      const std::vector<int> range(from, to + 1);
      land([&](GstBooksMatchFields& f) {
        for (int r : range) f.selected.insert(r);
      });
      return;
    }
  }
  toggleSelect(row);
}

void GstBooksMatchScreenState::toggleRow(int row) {
  land([&](GstBooksMatchFields& f) {
    if (f.expandedRow == row)
      f.expandedRow.reset();
    else
      f.expandedRow = row;
  });
}

// Shift is tested first, so Shift together with Ctrl extends the selection. A plain tap opens or
// closes the row and leaves the ticks alone.
void GstBooksMatchScreenState::rowTapped(int row, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ShiftModifier)
    extendSelectionTo(row);
  else if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
    toggleSelect(row);
  else
    toggleRow(row);
}

int GstBooksMatchScreenState::listEntryCount() const {
  (void)shownRows();
  const auto& shown = *derived().shown;
  int n = 0;
  for (size_t k = 0; k < shown.stretches.size(); ++k) {
    const RunStretch& st = shown.stretches[k];
    // A stretch adds one divider unless it is the first and belongs to run 0, and its rows only if
    // the run is open. Stretches of 5, 3 and 2 rows in runs 0, 1 and 2, with run 2 folded, give 5
    // + (1 + 3) + 1 = 10 entries.
    n += (k > 0 || st.run != 0) + (f_.closedRuns.contains(st.run) ? 0 : st.count);
  }
  return n;
}

// Finds what stands at a list position by walking the stretches and subtracting dividers and rows.
// It must count exactly as listEntryCount() does. With stretches of 5, 3 and 2 rows in runs 0, 1
// and 2, position 7 leaves 2 after run 0 and 1 after the divider, which is rows[6].
GstBvpListEntry GstBooksMatchScreenState::listEntry(int index) const {
  const std::vector<int>& rows = shownRows();
  const auto& shown = *derived().shown;
  int first = 0;  // the stretch's first row among the shown rows
  for (size_t k = 0; k < shown.stretches.size(); ++k) {
    const RunStretch& st = shown.stretches[k];
    if (k > 0 || st.run != 0) {
      if (index == 0) {
        GstBvpListEntry div;
        div.run = st.run;
        div.n = shown.perRun[size_t(st.run)];
        div.folded = f_.closedRuns.contains(st.run);
        div.text = (st.run == 1 ? bvp_parts::s("Not findings — listed with the reason on each row")
                                : bvp_parts::s("Settled by a rule — kept with the sentence that settled it")) +
                   bvp_parts::s(" · ") + QString::number(div.n) + u' ' + bvp_parts::rowsWord(div.n);
        return div;
      }
      --index;
    }
    if (!f_.closedRuns.contains(st.run)) {
      if (index < st.count) return {rows[size_t(first + index)], st.run, 0, false, {}};
      index -= st.count;
    }
    // Advances past folded stretches too, because their rows are still among the shown rows even
    // though they take no list position.
    first += st.count;
  }
  // A position past the end gives a default entry.
  return {};
}

std::vector<GstBvpListEntry> GstBooksMatchScreenState::listEntries() const {
  std::vector<GstBvpListEntry> out;
  const int n = listEntryCount();
  out.reserve(size_t(n));
  for (int k = 0; k < n; ++k) out.push_back(listEntry(k));
  return out;
}

// ---- cards and panels ----

// ---- menu and bulk bar ----

