// The tabs, the row list, its cards and panels, the row menu and the bulk bar of the books-vs-portal screen:
// operations of the screen state and the texts its views draw.
#include "core/clock.h"
#include "core/log.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_money.h"
#include "screens/gst/gst_books_match_screen.h"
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

QString s(const char* t) { return QString::fromUtf8(t); }

int bucketIndex(GstBucket b) { return int(b); }

QString bucketName(GstBucket b) {
  switch (b) {
    case GstBucket::missingInPortal: return QStringLiteral("missingInPortal");
    case GstBucket::amountDiffers: return QStringLiteral("amountDiffers");
    case GstBucket::missingInBooks: return QStringLiteral("missingInBooks");
    case GstBucket::matched: return QStringLiteral("matched");
  }
  return {};
}

QString rowsWord(qint64 n) { return n == 1 ? QStringLiteral("row") : QStringLiteral("rows"); }

QString money(double v) { return QStringLiteral("₹ ") + gstIndianMoney(v); }

}  // namespace

// A tab's rows in list order fall in stretches of one run each; a stretch of a folded run shows only its divider.
struct RunStretch {
  int run = 0;
  int count = 0;  // the stretch's rows
};

// Worked out once per run (the rows) and once per loaded snapshot (the statuses, lazily), so that a tab's first
// frame builds only what it draws.
struct GstBooksMatchScreenState::Derived {
  // From the rows alone: a new snapshot of decisions leaves these be.
  struct Rows {
    const GstBvpRow* data = nullptr;
    size_t size = 0;
    std::array<std::vector<int>, 4> sorted;
    std::array<std::vector<RunStretch>, 4> stretches;  // of each tab's sorted rows
    std::array<std::array<int, 3>, 4> perRun{};        // each tab's rows in each run
    std::array<std::vector<int>, 4> published;
    std::array<int, 4> actionable{};
    std::vector<int> runOf;                // by row
    std::vector<std::int8_t> listedIn;     // by row, the tab it is listed in
    std::vector<QString> searched;         // by row, the fields a search looks in, case-folded, one string
    QStringList months;
    // Each tab's header sentence, for the year it was worded for; it reads the rows alone, so it outlives a
    // snapshot, a filter or a fold, and the view asks for it on every update.
    mutable std::array<std::optional<QString>, 4> header;
    mutable QString headerFy;
  };
  std::shared_ptr<const Rows> rows;
  const GstReviewRecord* reviewData = nullptr;
  size_t reviewSize = 0;
  std::vector<std::int8_t> statusOf;  // by row, -1 until first asked
  QString query, foldedQuery;         // the last query searched for, and it case-folded

  // The tab's rows that pass the filters, for the filters they were worked out for: one pass over the tab serves
  // the list, its filter bar and its dividers. Without filters they are the tab's sorted rows, not copied.
  struct Shown {
    GstBucket bucket;
    QString query, month;
    std::optional<GstReviewStatus> view;
    std::vector<int> rows;
    std::vector<RunStretch> stretches;
    std::array<int, 3> perRun{};
  };
  std::optional<Shown> shown;
  struct Visible {
    QSet<int> closed;
    std::vector<int> rows;
  };
  std::optional<Visible> visible;
};

namespace {

// Between a row's searched fields, so that a query cannot match across two of them.
constexpr QChar kFieldBreak = QChar(0x1F);

std::array<const QString*, 6> searchedFields(const GstBvpRow& row) {
  return {&row.supplier, &row.gstin, &row.invoiceNo, &row.portalInvoiceNo, &row.voucherNumber, &row.narration};
}

void addToStretches(std::vector<RunStretch>& stretches, int run) {
  if (stretches.empty() || stretches.back().run != run) stretches.push_back({run, 0});
  ++stretches.back().count;
}

}  // namespace

const GstBooksMatchScreenState::Derived& GstBooksMatchScreenState::derived() const {
  const GstReviewRecord* reviewData = f_.review ? f_.review->records().data() : nullptr;
  const size_t reviewSize = f_.review ? f_.review->records().size() : 0;
  const bool rowsKept = derived_ && derived_->rows->data == f_.rows.data() && derived_->rows->size == f_.rows.size();
  if (rowsKept && derived_->reviewData == reviewData && derived_->reviewSize == reviewSize) return *derived_;
  auto d = std::make_shared<Derived>();
  if (rowsKept) {
    d->rows = derived_->rows;
  } else {
    auto r = std::make_shared<Derived::Rows>();
    r->data = f_.rows.data();
    r->size = f_.rows.size();
    const GstBvpRow* base = f_.rows.data();
    r->runOf.reserve(f_.rows.size());
    r->listedIn.assign(f_.rows.size(), -1);
    r->searched.reserve(f_.rows.size());
    QSet<QString> months;
    for (size_t i = 0; i < f_.rows.size(); ++i) {
      const GstBvpRow& row = f_.rows[i];
      r->runOf.push_back(gstListRun(row));
      if (const auto p = row.published()) {
        r->published[bucketIndex(*p)].push_back(int(i));
        if (!gstRowExplained(row)) ++r->actionable[bucketIndex(*p)];
      }
      if (const auto m = gstYyyymm(row.date)) months.insert(*m);
      QString searched;
      for (const QString* field : searchedFields(row)) {
        if (!searched.isEmpty()) searched += kFieldBreak;
        searched += field->toCaseFolded();
      }
      r->searched.push_back(std::move(searched));
    }
    for (GstBucket b : kAllGstBuckets) {
      const int bi = bucketIndex(b);
      for (const GstBvpRow* row : gstSortedForList(f_.rows, b)) {
        const int i = int(row - base);
        r->sorted[bi].push_back(i);
        r->listedIn[size_t(i)] = std::int8_t(bi);
        const int run = r->runOf[size_t(i)];
        ++r->perRun[bi][size_t(run)];
        addToStretches(r->stretches[bi], run);
      }
    }
    r->months = QStringList(months.begin(), months.end());
    r->months.sort();
    d->rows = std::move(r);
  }
  d->reviewData = reviewData;
  d->reviewSize = reviewSize;
  d->statusOf.assign(f_.rows.size(), -1);
  derived_ = std::move(d);
  return *derived_;
}

const GstBvpRow* GstBooksMatchScreenState::rowAt(int row) const {
  return row >= 0 && size_t(row) < f_.rows.size() ? &f_.rows[size_t(row)] : nullptr;
}

// ---- tallies ----

const std::vector<int>& GstBooksMatchScreenState::published(GstBucket bucket) const {
  return derived().rows->published[bucketIndex(bucket)];
}

int GstBooksMatchScreenState::count(GstBucket bucket) const { return int(published(bucket).size()); }

int GstBooksMatchScreenState::actionable(GstBucket bucket) const { return derived().rows->actionable[bucketIndex(bucket)]; }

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
    if (!gstRowExplained(r) && r.gstClaimed && r.booksGst >= 0) sum += r.booksGst;
  }
  return sum;
}

int GstBooksMatchScreenState::unreportedTaxUnknown() const {
  int n = 0;
  for (int i : published(GstBucket::missingInPortal)) {
    const GstBvpRow& r = f_.rows[size_t(i)];
    if (!gstRowExplained(r) && r.gstClaimed && r.booksGst < 0) ++n;
  }
  return n;
}

double GstBooksMatchScreenState::unreportedValue() const {
  double sum = 0.0;
  for (int i : published(GstBucket::missingInPortal))
    if (!gstRowExplained(f_.rows[size_t(i)])) sum += f_.rows[size_t(i)].booksValue;
  return sum;
}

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
  e.byMoneyAndDate = e.all - e.byDocNumber;
  return e;
}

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
    if (!refused && dot != GstBvpTone::none && open > 0) t.dot = dot;
    t.labelTone = refused ? GstBvpTone::muted : t.selected ? GstBvpTone::accent : GstBvpTone::normal;
    t.bold = t.selected;
    t.count = refused ? QString::fromUtf8("—") : QString::number(open);
    t.countTone = t.selected && !refused ? GstBvpTone::accent : GstBvpTone::muted;
    if (!refused && all > open) t.plus = u'+' + QString::number(all - open);
    t.underlined = t.selected && !refused;
    tabs.push_back(t);
  }
  return tabs;
}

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
  return derived().rows->sorted[bucketIndex(bucket)];
}

bool GstBooksMatchScreenState::rowShown(int index) const {
  const GstBvpRow* row = rowAt(index);
  if (!row) return false;
  if (f_.reviewView) {
    auto& status = const_cast<Derived&>(derived()).statusOf[size_t(index)];
    if (status < 0) status = std::int8_t(rowStatus(*row));
    if (GstReviewStatus(status) != *f_.reviewView) return false;
  }
  if (!f_.month.isEmpty() && gstYyyymm(row->date) != f_.month) return false;
  if (f_.query.isEmpty()) return true;
  if (!f_.query.contains(kFieldBreak)) {
    Derived& d = const_cast<Derived&>(derived());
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

const std::vector<int>& GstBooksMatchScreenState::shownRows() const {
  Derived& d = const_cast<Derived&>(derived());
  const int bi = bucketIndex(f_.bucket);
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
  d.visible.reset();
  return filtered ? d.shown->rows : d.rows->sorted[bi];
}

const std::vector<int>& GstBooksMatchScreenState::visibleRows() const {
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
  if (r.headerFy != f_.fy) {
    r.header = {};
    r.headerFy = f_.fy;
  }
  auto& header = r.header[size_t(bucketIndex(bucket))];
  if (!header) header = gstListHeader(f_.rows, bucket, f_.fy);
  return *header;
}

QStringList GstBooksMatchScreenState::monthsPresent() const { return derived().rows->months; }

void GstBooksMatchScreenState::setListFilter(std::optional<QString> month, std::optional<QString> query) {
  land([&](GstBooksMatchFields& f) {
    if (month) f.month = *month;
    if (query) f.query = *query;
  });
  pruneSelectionToVisible();
}

void GstBooksMatchScreenState::setSearchText(const QString& text) {
  f_.searchText = text;
  const int token = ++searchToken_;
  QPointer<GstBooksMatchScreenState> self(this);
  auto commit = [](QPointer<GstBooksMatchScreenState> self, int token) -> QCoro::Task<void> {
    co_await Clock::instance().sleep(std::chrono::milliseconds(300));
    if (!self || self->searchToken_ != token || !self->isShown()) co_return;
    self->setListFilter(std::nullopt, self->f_.searchText.trimmed());
  };
  launchAndLog(commit(self, token), QStringLiteral("[gst-recon] "));
}

void GstBooksMatchScreenState::clearSearch() {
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
    if (!f.closedRuns.remove(run)) f.closedRuns.insert(run);
  });
  pruneSelectionToVisible();
}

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
    f.selectionAnchor = row;
  });
}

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
    n += (k > 0 || st.run != 0) + (f_.closedRuns.contains(st.run) ? 0 : st.count);
  }
  return n;
}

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
        div.text = (st.run == 1 ? s("Not findings — listed with the reason on each row")
                                : s("Settled by a rule — kept with the sentence that settled it")) +
                   s(" · ") + QString::number(div.n) + u' ' + rowsWord(div.n);
        return div;
      }
      --index;
    }
    if (!f_.closedRuns.contains(st.run)) {
      if (index < st.count) return {rows[size_t(first + index)], st.run, 0, false, {}};
      index -= st.count;
    }
    first += st.count;
  }
  return {};
}

std::vector<GstBvpListEntry> GstBooksMatchScreenState::listEntries() const {
  std::vector<GstBvpListEntry> out;
  const int n = listEntryCount();
  out.reserve(size_t(n));
  for (int k = 0; k < n; ++k) out.push_back(listEntry(k));
  return out;
}

GstBvpFilterBarView GstBooksMatchScreenState::filterBar() const {
  GstBvpFilterBarView v;
  const int shown = int(shownRows().size());
  const Derived& d = derived();
  int shownOpen = 0;
  for (int run = 0; run < 3; ++run)
    if (!f_.closedRuns.contains(run)) shownOpen += d.shown->perRun[size_t(run)];
  // All are ticked when as many ticked rows are shown in open runs as there are such rows.
  int tickedOpen = 0;
  if (shownOpen > 0 && f_.selected.size() >= shownOpen)
    for (int i : f_.selected)
      tickedOpen += rowAt(i) && d.rows->listedIn[size_t(i)] == bucketIndex(f_.bucket) && rowInOpenRun(i) && rowShown(i);
  v.allSelected = shownOpen > 0 && tickedOpen == shownOpen;
  v.selectAllEnabled = shownOpen > 0;
  v.selectAllTooltip = v.allSelected ? s("Clear the selection")
                                     : s("Select the ") + QString::number(shownOpen) + u' ' + rowsWord(shownOpen) + s(" shown");
  v.reviewViewSet = f_.reviewView.has_value();
  auto statusLabel = [](GstReviewStatus st) {
    QString t = st == GstReviewStatus::pending    ? s("not decided")
                : st == GstReviewStatus::accepted ? s("accepted")
                : st == GstReviewStatus::rejected ? s("rejected")
                                                  : s("asked the supplier");
    t[0] = t[0].toUpper();
    return t;
  };
  v.reviewViewLabel = f_.reviewView ? statusLabel(*f_.reviewView) : s("All");
  v.reviewViewMenu.push_back({s("All"), {}});
  for (GstReviewStatus st : {GstReviewStatus::pending, GstReviewStatus::accepted, GstReviewStatus::rejected,
                             GstReviewStatus::chasing})
    v.reviewViewMenu.push_back({statusLabel(st), gstReviewStatusName(st)});
  v.showClearSearch = !f_.query.isEmpty();
  const QStringList months = monthsPresent();
  v.showMonths = !months.isEmpty();
  v.monthLabel = f_.month.isEmpty() ? s("All months") : gstMonthLabel(f_.month);
  v.monthMenu.push_back({s("All months"), {}});
  for (const QString& m : months) v.monthMenu.push_back({gstMonthLabel(m), m});
  if (!f_.query.isEmpty() || !f_.month.isEmpty() || f_.reviewView) {
    const int total = int(sorted(f_.bucket).size());
    v.showing = s("Showing ") + QString::number(shown) + s(" of ") + QString::number(total) +
                s(" · the export still carries all ") + QString::number(total);
  }
  return v;
}

GstBvpBody GstBooksMatchScreenState::body() const {
  const auto& rows = sorted(f_.bucket);
  if (rows.empty()) return GstBvpBody::empty;
  return shownRows().empty() ? GstBvpBody::noMatch : GstBvpBody::list;
}

GstBvpEmptyView GstBooksMatchScreenState::emptyBucketView() const {
  const GstEmptyBucket e = gstEmptyBucket(f_.rows, f_.bucket, f_.fy);
  return {e.alarming, e.title, e.body};
}

QString GstBooksMatchScreenState::noRowsMatchCount() const {
  const qint64 n = qint64(sorted(f_.bucket).size());
  return s("This tab holds ") + QString::number(n) + u' ' + rowsWord(n) + u'.';
}

// ---- cards and panels ----

std::optional<QString> GstBooksMatchScreenState::provisionalMonthOf(const GstBvpRow& row) const {
  const auto m = gstYyyymm(row.date);
  if (!m || !f_.unsyncedMonths.contains(*m)) return std::nullopt;
  return gstMonthLabel(*m);
}

GstBvpChipView GstBooksMatchScreenState::chipView(const GstBvpRow& row, const QString& label, int rank) {
  GstBvpChipView c;
  c.label = label;
  const auto tone = [&](GstBvpTone t) { c.tone = t; };
  switch (rank) {
    case 0:
      tone(GstBvpTone::danger);
      if (const auto w = row.portalWarning()) c.tooltip = w->sentence;
      break;
    case 1: tone(GstBvpTone::warning); break;
    case 2:
      tone(GstBvpTone::danger);
      c.tooltip = s("The supplier AMENDED this invoice after filing it — the portal value shown is the amended figure, "
                    "which is what stands in 2A/2B now. If it dropped to near zero, the supplier has effectively walked "
                    "the invoice back and the ITC on it is at risk.");
      break;
    case 3:
      tone(GstBvpTone::danger);
      c.tooltip = s("The same invoice number, amount and date stand on the portal under a DIFFERENT GSTIN — the GSTIN on "
                    "this Tally ledger is wrong. Fix the ledger; until then every bill from this supplier will mismatch.");
      break;
    case 4:
      tone(GstBvpTone::warning);
      c.tooltip = s("This supplier + invoice number appears more than once in your books. The same invoice entered twice "
                    "claims its credit twice — check the vouchers.");
      break;
    case 5:
      tone(GstBvpTone::warning);
      c.tooltip = s("The supplier filed this bill and the tax is sitting in 2A, but the voucher claimed none of it. "
                    "Confirm whether the credit was blocked (hotel, motor vehicle, personal use) or simply missed.");
      break;
    case 6:
      tone(GstBvpTone::warning);
      if (row.noteEvidence) c.tooltip = row.noteEvidence->sentence;
      break;
    case 7:
      tone(GstBvpTone::warning);
      c.tooltip = s("Same supplier and amount as a document already matched within a week — most likely the supplier's "
                    "own duplicate filing, not a missing entry.");
      break;
    case 8:
      tone(GstBvpTone::muted);
      c.tooltip = s("The supplier later amended this document. The amended copy ") + row.supersededBy() +
                  s(" is already matched") +
                  (row.supersededByVoucher().isEmpty() ? QString() : s(" to voucher ") + row.supersededByVoucher()) +
                  s(", so this original is a portal correction — not a second purchase you failed to record.");
      break;
    case 9:
      tone(GstBvpTone::warning);
      c.tooltip = s("This supplier has exactly one unmatched bill on this date on each side and the amounts are within 2% "
                    "— almost certainly the same invoice with a value discrepancy. Review which side is right.");
      break;
    case 10:
      tone(GstBvpTone::warning);
      c.tooltip = s("Matched through the supplier's PAN: the GSTIN in your Tally ledger differs from the one that filed — "
                    "another state's registration or a typo. Correct the ledger GSTIN in Tally.");
      break;
    case 11:
      if (row.supplierVouchersInBooks > 0) {
        tone(GstBvpTone::warning);
        c.tooltip = s("Your books hold ") + QString::number(row.supplierVouchersInBooks) +
                    s(" other voucher(s) for this supplier this year, so you do business with them and this one bill "
                      "did not land. This is where a genuinely missed entry lives — look here first.");
      } else {
        tone(GstBvpTone::muted);
        c.tooltip = s("Your books hold NO voucher at all for this supplier this year — not a purchase, not even a "
                      "payment. A bill from a supplier you never book is usually deliberate: credit blocked under "
                      "s.17(5), a personal expense, or a supplier who billed the wrong GSTIN. Worth confirming, rarely "
                      "a missed entry.");
      }
      break;
    case 12:
      tone(GstBvpTone::muted);
      c.tooltip = s("Reverse charge: YOU pay the GST on this bill, not the supplier. Tally therefore records it WITHOUT "
                    "any GST and often as several journals against one monthly bill, so no automatic check can match "
                    "it. This is NOT a finding — it needs a person to confirm it by hand.");
      break;
    case 13:
      tone(GstBvpTone::muted);
      c.tooltip = s("The same bill is on the other list too — same supplier, same amount. It could not be paired "
                    "automatically because the Tally reference carries an extra number the portal does not show. "
                    "Nothing to do.");
      break;
    case 14:
      tone(GstBvpTone::muted);
      c.tooltip = s("This bill IS in the books — ") + row.foundInBooks +
                  s(". It was entered as a payment to an expense ledger, so the supplier's name and GSTIN are not on the "
                    "voucher and no name search could find it. Matched here on invoice value AND tax.");
      break;
    case 15:
      tone(GstBvpTone::muted);
      c.tooltip = s("A payment or journal carrying no input GST — the settlement of a bill already recorded, not a "
                    "purchase the supplier failed to report.");
      break;
    case 16:
      tone(GstBvpTone::muted);
      c.tooltip = s("This voucher posted no GST in the books — reverse charge, composition or unregistered supplier. No "
                    "credit rides on it; informational only.");
      break;
    case 17:
      tone(GstBvpTone::muted);
      c.tooltip = s("Recorded in Tally as a journal or payment voucher, not a purchase voucher.");
      break;
    case 18:
      tone(GstBvpTone::muted);
      c.tooltip = s("Dated in the previous financial year — the supplier merely reported it late. Review it under that year.");
      break;
    case 19: tone(GstBvpTone::muted); break;
    case 20:
      tone(GstBvpTone::muted);
      c.tooltip = s("Your invoice number pointed at a copy the supplier has amended or cancelled; the same-value document "
                    "standing on the portal was used instead. Usually a supplier double-filing, cleaned up by amendment.");
      break;
    case 21:
      tone(GstBvpTone::muted);
      c.tooltip = s("The invoice numbers differ in prefix but share the same serial and the same date, unique on both "
                    "sides for this supplier.");
      break;
    case 22:
      tone(GstBvpTone::muted);
      c.tooltip = row.noGstinInBooks
                      ? s("The Tally ledger for this party has no GSTIN, so the pair was made by amount and date — the "
                          "only candidate on both sides. Add the GSTIN in Tally to make this a firm match.")
                      : s("The invoice numbers differ, but this supplier has exactly one unmatched document of this "
                          "amount around this date on both sides — the same way an accountant pairs them by hand.");
      break;
    default: tone(GstBvpTone::muted); break;
  }
  return c;
}

std::optional<GstBvpChipView> GstBooksMatchScreenState::decisionBadge(const GstBvpRow& row) const {
  switch (rowStatus(row)) {
    case GstReviewStatus::pending: return std::nullopt;
    case GstReviewStatus::accepted: return GstBvpChipView{s("Accepted"), GstBvpTone::success, {}};
    case GstReviewStatus::rejected: return GstBvpChipView{s("Rejected"), GstBvpTone::danger, {}};
    case GstReviewStatus::chasing: return GstBvpChipView{s("Asked the supplier"), GstBvpTone::warning, {}};
  }
  return std::nullopt;
}

GstBvpCardView GstBooksMatchScreenState::rowCard(int index, bool compact) const {
  GstBvpCardView c;
  const GstBvpRow* row = rowAt(index);
  if (!row) return c;
  const GstBvpRow& r = *row;
  c.row = index;
  c.selected = f_.selected.contains(index);
  c.expanded = f_.expandedRow == index;
  c.title = r.supplier.trimmed().isEmpty() ? r.gstin : r.supplier;
  c.gstin = r.gstin;
  c.identityLine = s("  ·  ") + r.invoiceNo + s("  ·  ") + gstPrettyDate(r.date);
  const auto month = provisionalMonthOf(r);
  if (month)
    c.provisional = GstBvpChipView{
        *month + s(" not synced"), GstBvpTone::unsynced,
        s("Your books have not synced ") + *month +
            s(" yet.\n\nThe portal states this bill and Tally has nothing to state back — so it is most likely IN Tally "
              "and simply not synced, not missing.\n\nThe ~ in front of the figures means the same thing: they can "
              "still change.\n\nSync Tally and run this again before treating this row as a finding.")};
  const auto chips = gstRowChips(r);
  if (!chips.empty()) c.topChip = chipView(r, chips.front().label, chips.front().rank);
  if (chips.size() >= 2) {
    QStringList lines;
    for (size_t i = 1; i < chips.size(); ++i) lines << s("·  ") + chips[i].label;
    c.plusChip = GstBvpChipView{u'+' + QString::number(chips.size() - 1), GstBvpTone::muted,
                                s("Also on this row:\n") + lines.join(u'\n')};
  }
  c.settledLine = gstSettledBecause(r);
  c.narration = r.narration.trimmed();
  auto amount = [&](const QString& label, std::optional<double> value, GstBvpTone tint) {
    GstBvpAmountView a;
    a.label = label.toUpper();
    a.width = compact ? 92 : 118;
    if (!value) {
      a.value = QString::fromUtf8("—");
      a.tone = GstBvpTone::muted;
    } else {
      a.value = (month ? s("~ ") : QString()) + money(*value);
      a.tone = tint;
    }
    if (month)
      a.tooltip = s("~ means provisional.\n\nYour books have not synced ") + *month +
                  s(" yet, so this figure can still change. Sync Tally and run this again.");
    c.amounts.push_back(a);
  };
  const GstBucket b = r.bucket();
  amount(s("Books"), b == GstBucket::missingInBooks ? std::nullopt : std::optional<double>(r.booksValue), GstBvpTone::normal);
  amount(s("Portal"), b == GstBucket::missingInPortal ? std::nullopt : std::optional<double>(r.portalValue),
         GstBvpTone::normal);
  if (b == GstBucket::amountDiffers) amount(s("Difference"), r.booksValue - r.portalValue, GstBvpTone::warning);
  c.badge = decisionBadge(r);
  c.menu = rowMenuButton(index);
  return c;
}

QString GstBooksMatchScreenState::panelWhy(const GstBvpRow& row, bool hasChips) const {
  switch (gstListRun(row)) {
    case 2: {
      const QString why = gstSettledBecause(row);
      return why.isEmpty() ? s("Settled by a correction rule, so it is not a finding. It stays listed so you can see it "
                               "was looked at.")
                           : s("Settled by a correction rule: ") + why;
    }
    case 1:
      return hasChips ? s("Listed for information, not as a finding, and not in the number on the tab. What makes it so "
                          "is flagged below.")
                      : s("Listed for information, not as a finding, and not in the number on the tab.");
    default: return gstRowWhy(row);
  }
}

GstBvpPanelView GstBooksMatchScreenState::rowPanel(int index) const {
  GstBvpPanelView p;
  const GstBvpRow* row = rowAt(index);
  if (!row) return p;
  const GstBvpRow& r = *row;
  const auto chips = gstRowChips(r);
  p.why = panelWhy(r, !chips.empty());
  for (const auto& c : chips) p.flagged << s("·  ") + c.label;
  const GstBucket b = r.bucket();
  const bool books = b != GstBucket::missingInBooks, portal = b != GstBucket::missingInPortal;
  if (books) {
    p.money.push_back({s("Books value"), money(r.booksValue)});
    if (r.booksGst >= 0) p.money.push_back({s("Books GST"), money(r.booksGst)});
  }
  if (portal) {
    p.money.push_back({s("Portal taxable"), money(r.portalTaxable)});
    p.money.push_back({s("Portal tax"), money(r.portalTax)});
    p.money.push_back({s("Portal value"), money(r.portalValue)});
  }
  if (books && portal) p.money.push_back({s("Difference"), money(r.booksValue - r.portalValue)});
  if (!r.voucherNumber.isEmpty() || !r.voucherType.isEmpty()) {
    QStringList parts;
    if (!r.voucherType.isEmpty()) parts << r.voucherType;
    if (!r.voucherNumber.isEmpty()) parts << r.voucherNumber;
    parts << gstPrettyDate(r.date);
    p.inTally = parts.join(s("  ·  "));
  }
  p.openEvidence = f_.drawerRow != index;
  return p;
}

// ---- menu and bulk bar ----

GstBvpMenuButtonView GstBooksMatchScreenState::rowMenuButton(int index) const {
  const GstBvpRow* row = rowAt(index);
  if (!row) return {true, {}};
  const auto key = gstRowDecisionKey(*row);
  if (!key.key) return {true, s("No decision can be filed on this row.\n\n") + key.reason};
  return {false, s("Decide this row")};
}

std::vector<GstBvpMenuEntry> GstBooksMatchScreenState::rowMenuItems(int index) const {
  const GstBvpRow* row = rowAt(index);
  const GstReviewStatus now = row ? rowStatus(*row) : GstReviewStatus::pending;
  std::vector<GstBvpMenuEntry> items{{s("Accept"), GstReviewStatus::accepted, s("check-circle"), true, false},
                                     {s("Reject"), GstReviewStatus::rejected, s("cancel"), true, false},
                                     {s("Asked the supplier"), GstReviewStatus::chasing, s("forward-to-inbox"), true, false}};
  if (now != GstReviewStatus::pending)
    items.push_back({s("Clear the decision"), GstReviewStatus::pending, s("undo"), true, true});
  for (auto& e : items) e.enabled = e.status != now;
  return items;
}

QCoro::Task<void> GstBooksMatchScreenState::showRowMenuAt(int index, QPointF position) {
  const GstBvpRow* row = rowAt(index);
  if (!row) co_return;
  const auto key = gstRowDecisionKey(*row);
  if (!key.key) {
    refuseRowDecision(key.reason);
    co_return;
  }
  DialogHost* host = dialogs();
  if (!host) co_return;
  QVariantList entries;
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
  QPointer<GstBooksMatchScreenState> self(this);
  const auto answer = co_await host->open(std::move(request));
  if (!self || !answer || !answer->isValid()) co_return;
  const auto status = gstReviewStatusFromText(answer->toString());
  if (!status) co_return;
  co_await decideRow(index, *status);
}

GstBvpBulkBarView GstBooksMatchScreenState::bulkBar() const {
  GstBvpBulkBarView v;
  const qint64 n = f_.selected.size();
  v.count = QString::number(n) + u' ' + rowsWord(n) + s(" selected");
  v.busy = f_.bulkBusy;
  v.buttons = {{s("bvp-bulk-accept"), s("Accept"), s("check-circle"), GstBvpTone::success, !v.busy},
               {s("bvp-bulk-reject"), s("Reject"), s("cancel"), GstBvpTone::danger, !v.busy},
               {s("bvp-bulk-chasing"), s("Asked the supplier"), s("forward-to-inbox"), GstBvpTone::normal, !v.busy},
               {s("bvp-bulk-note"), QString::fromUtf8("Add note…"), s("note"), GstBvpTone::normal, !v.busy},
               {s("bvp-bulk-clear"), s("Clear"), s("close"), GstBvpTone::normal, !v.busy}};
  return v;
}
