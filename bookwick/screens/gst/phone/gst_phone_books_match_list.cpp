// The phone books match: the group list, its paging and its selection.
#include "screens/gst/phone/gst_phone_books_match.h"
#include "screens/gst/phone/gst_phone_books_match_inner.h"

#include "core/async.h"
#include "core/log.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_explain.h"
#include "gst_recon/gst_money.h"
#include "kits/base/dialog_host.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "screens/gst/phone/bvp_phone_review.h"
#include "screens/gst/phone/gst_phone_bvp_summary.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "services/api/user_messages.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/workspaces/account_service.h"
#include "services/gst/gst_phone_excel_share.h"
#include "services/gst/gst_row_decision.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <algorithm>
#include <qcoro/qcorosignal.h>

using gst_recon::GstBucket;
using gst_recon::GstBvpRow;
using gst_recon::gstIndianMoney;
using namespace gst_phone_books_match_inner;

// ---- the group list ----

GstReviewStatus GstPhoneBooksMatchScreenState::statusOf(const GstBvpRow& row) const {
  return decisions_ ? decisions_->statusOf(gstRowDecisionKey(row)) : GstReviewStatus::pending;
}

std::optional<GstReviewRecord> GstPhoneBooksMatchScreenState::recordOf(const GstBvpRow& row) const {
  return decisions_ ? decisions_->recordOf(gstRowDecisionKey(row)) : std::nullopt;
}

std::optional<QString> GstPhoneBooksMatchScreenState::provisionalMonthOf(const GstBvpRow& row) const {
  const QStringList unsynced = bvp_ && bvp_->view ? bvp_->view->unsyncedMonths : QStringList();
  return gstPhoneProvisionalMonthOf(row, unsynced);
}

void GstPhoneBooksMatchScreenState::setQuery(const QString& text) {
  const QString q = text.trimmed();
  if (q == query_) return;
  query_ = q;
  rebuildList();
  Q_EMIT listChanged();
}

// Closing the search drops its text, so no hidden query goes on filtering.
void GstPhoneBooksMatchScreenState::toggleSearch() {
  searchOpen_ = !searchOpen_;
  if (!searchOpen_) query_.clear();
  rebuildList();
  Q_EMIT listChanged();
}

QString GstPhoneBooksMatchScreenState::monthLabel() const {
  return month_.isEmpty() ? QStringLiteral("All months") : gst_recon::gstMonthLabel(month_);
}

void GstPhoneBooksMatchScreenState::setMonth(const QString& yyyymm) {
  month_ = yyyymm;
  rebuildList();
  Q_EMIT listChanged();
}

// An empty key stands for all months, and setMonth() takes the empty text as no filter. That
// differs from an empty optional, which means no choice was made and changes nothing.
void GstPhoneBooksMatchScreenState::pickMonth() {
  BvpPhoneChoices choices{{QString(), QStringLiteral("All months")}};
  for (const QString& m : monthKeys()) choices.emplace_back(m, gst_recon::gstMonthLabel(m));
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self, BvpPhoneChoices choices) -> QCoro::Task<void> {
    const auto chosen = co_await showBvpPhoneChoice(self->dialogs(), self->month_, choices, QStringLiteral("Month"));
    if (chosen && self && self->isShown()) self->setMonth(*chosen);
  }(self, std::move(choices)), kBooksMatchLog);
}

QString GstPhoneBooksMatchScreenState::viewLabel() const {
  return statusFilter_ ? bvpPhoneStateWords(*statusFilter_) : QStringLiteral("All rows");
}

void GstPhoneBooksMatchScreenState::setStatusFilter(std::optional<GstReviewStatus> status) {
  statusFilter_ = status;
  rebuildList();
  Q_EMIT listChanged();
}

void GstPhoneBooksMatchScreenState::pickView() {
  BvpPhoneChoices choices{{QStringLiteral("all"), QStringLiteral("All rows")}};
  for (GstReviewStatus s : {GstReviewStatus::pending, GstReviewStatus::accepted, GstReviewStatus::rejected,
                            GstReviewStatus::chasing})
    choices.emplace_back(gstReviewStatusName(s), bvpPhoneStateWords(s));
  const QString current = statusFilter_ ? gstReviewStatusName(*statusFilter_) : QStringLiteral("all");
  QPointer<GstPhoneBooksMatchScreenState> self(this);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self, BvpPhoneChoices choices, QString current) -> QCoro::Task<void> {
    const auto chosen = co_await showBvpPhoneChoice(self->dialogs(), current, choices, QStringLiteral("Show"));
    if (chosen && self && self->isShown()) self->setStatusFilter(gstReviewStatusFromText(*chosen));
  }(self, std::move(choices), current), kBooksMatchLog);
}

void GstPhoneBooksMatchScreenState::clearFilters() {
  query_.clear();
  month_.clear();
  statusFilter_.reset();
  rebuildList();
  Q_EMIT listChanged();
}

void GstPhoneBooksMatchScreenState::toggleRun(int run) {
  if (collapsed_.contains(run)) {
    collapsed_.remove(run);
  } else {
    collapsed_.insert(run);
    // Folding also deselects the run's rows, so a bulk remark cannot reach rows that are out of
    // sight. Unfolding does not bring the selection back.
    if (bvp_) {
      std::vector<int> keep;
      for (int i : selected_)
        if (gstListRun(bvp_->rows[size_t(i)]) != run) keep.push_back(i);
      selected_ = std::move(keep);
      Q_EMIT headerChanged();
    }
  }
  rebuildList();
  Q_EMIT listChanged();
}

bool GstPhoneBooksMatchScreenState::shown(const GstBvpRow& row) const {
  // The index comes from the address, so row must be a reference into bvp_->rows; a copy would
  // give a meaningless index.
  const size_t at = size_t(&row - bvp_->rows.data());
  if (statusFilter_ && statusAt(int(at)) != *statusFilter_) return false;
  if (!month_.isEmpty() && gst_recon::gstYyyymm(row.date).value_or(QString()) != month_) return false;
  if (!query_.isEmpty()) {
    const QString q = query_.toLower();
    // A row's search text is made at its first search and then kept. Empty means not made yet;
    // once made it holds at least the line breaks, so it is not made twice.
    if (haystacks_.size() != bvp_->rows.size()) haystacks_.assign(bvp_->rows.size(), QString());
    {
      QString& hay = haystacks_[at];
      // The six texts a search reads, each on its own line so a query never spans two.
      if (hay.isEmpty())
        hay = QStringList{row.supplier, row.gstin, row.invoiceNo, row.portalInvoiceNo, row.voucherNumber, row.narration}
                  .join(QLatin1Char('\n'))
                  .toLower() + QLatin1Char('\n');
      // A query holding a line break is refused, because it could match across two of the joined
      // texts.
      if (q.contains(QLatin1Char('\n')) || !hay.contains(q)) return false;
    }
  }
  return true;
}

// Works from scratch in three steps: the rows that pass, then the stretches that cut them into
// runs, then the items for the model. It does not emit listChanged() itself; its callers do.
void GstPhoneBooksMatchScreenState::rebuildList() {
  // As many entries as were made before stay made, so a selection or a fold far down keeps its place.
  const size_t madeBefore = size_t(itemModel_.rowCount());
  stretches_.clear();
  filtered_.clear();
  // passing_ borrows either filtered_ or a cached order, so it is cleared until one of them is
  // chosen; visible_ is a cache over it and goes too.
  passing_ = nullptr;
  length_ = 0;
  visible_.reset();
  std::fill(std::begin(perRun_), std::end(perRun_), 0);
  emptyShown_ = false;
  emptyAction_.clear();
  empty_ = {};
  if (!bvp_ || !groupOpen_) {
    itemModel_.setRows({});
    return;
  }
  const auto& rows = bvp_->rows;
  const Order& order = sortedOf(bucket_);
  const bool filtered = !query_.isEmpty() || !month_.isEmpty() || statusFilter_.has_value();
  // Without a filter the group's order is the list, its runs found once per reply and revision; a filter
  // walks the group once.
  std::vector<std::pair<int, size_t>> filteredRuns;
  if (filtered) {
    for (int i : order.rows)
      if (shown(rows[size_t(i)])) {
        // The clamp keeps the index within the three runs that are counted.
        const int run = std::clamp(gstListRun(rows[size_t(i)]), 0, 2);
        filtered_.push_back(i);
        ++perRun_[run];
        // Each pair is a run and the position after its last row: rows of runs 0, 0, 1, 2, 2 give
        // (0, 2), (1, 3), (2, 5).
        if (filteredRuns.empty() || filteredRuns.back().first != run) filteredRuns.push_back({run, 0});
        filteredRuns.back().second = filtered_.size();
      }
    passing_ = &filtered_;
  } else {
    std::copy(std::begin(order.perRun), std::end(order.perRun), std::begin(perRun_));
    passing_ = &order.rows;
  }
  // A divider before a row whose run differs from the row before it (the first row: only when its run is
  // not 0); a folded run keeps its divider alone.
  size_t begin = 0;
  // With those pairs the first stretch has no divider and the others have one: 2 + 2 + 3 = 7
  // entries. Folding run 2 leaves its divider alone, so 2 + 2 + 1 = 5.
  for (const auto& [run, end] : filtered ? filteredRuns : order.runs) {
    Stretch st;
    st.run = run;
    st.divider = begin > 0 || run != 0;
    st.begin = begin;
    st.end = collapsed_.contains(run) ? begin : end;
    length_ += (st.divider ? 1 : 0) + (st.end - st.begin);
    stretches_.push_back(st);
    // The true end, not st.end, carries over: after a folded run the next one must still start at
    // its own rows.
    begin = end;
  }
  // Tests the rows that pass, not length_, so folded rows do not bring up the empty text.
  if (passing_->empty()) {
    emptyShown_ = true;
    const size_t held = order.rows.size();
    if (filtered) {
      empty_.title = QStringLiteral("No row here matches the filter");
      empty_.body = QStringLiteral("This tab holds %1 %2.").arg(held).arg(held == 1 ? "row" : "rows");
      // The action text is set under a filter alone; emptyTapped() takes it as the sign that there
      // is a filter to clear.
      emptyAction_ = QStringLiteral("Clear the filter");
    } else {
      const auto e = gstEmptyBucket(rows, bucket_, fy_);
      empty_ = {e.alarming, e.body, e.title};
    }
  }
  // itemsOf() reads the selection from this set, so it must be filled before the call below.
  selectedSet_ = QSet<int>(selected_.begin(), selected_.end());
  // If 80 entries were made and 200 now exist, at least 80 are made again; if 30 exist, just those
  // 30.
  std::vector<GstPhoneListItem> items = itemsOf(0, std::min(length_, std::max(madeBefore, size_t(kFirstEntries))));
  // A filter that adds or drops rows replaces the list in one step: the diff would move rows one by one.
  const auto& held = itemModel_.rows();
  // Equal keys in the same order mean that at most the contents changed, such as a remark or a
  // selection mark, and the model can keep its rows.
  bool sameRows = held.size() == items.size();
  for (size_t i = 0; sameRows && i < items.size(); ++i) sameRows = held[i].key == items[i].key;
  if (!sameRows) itemModel_.takeRows();
  itemModel_.setRows(std::move(items));
}

GstPhoneListItem GstPhoneBooksMatchScreenState::dividerOf(int run) const {
  GstPhoneListItem d;
  d.key = QStringLiteral("run-%1").arg(run);
  d.divider = true;
  d.run = run;
  d.folded = collapsed_.contains(run);
  const int n = perRun_[run];
  d.dividerText = (run == 1 ? QString::fromUtf8("Not findings — listed with the reason on each row")
                            : QString::fromUtf8("Settled by a rule — kept with the sentence that settled it")) +
                  QStringLiteral(" · ") + QString::number(n) + (n == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
  return d;
}

// Both bounds count entries, dividers included, and the upper one is left out. Stretches that end
// before the lower bound are skipped whole, so a later page does not build the earlier cards.
std::vector<GstPhoneListItem> GstPhoneBooksMatchScreenState::itemsOf(size_t from, size_t to) {
  std::vector<GstPhoneListItem> items;
  if (to <= from || !passing_) return items;
  items.reserve(to - from);
  size_t at = 0;  // index of the stretch's first entry
  for (const Stretch& st : stretches_) {
    const size_t span = (st.divider ? 1 : 0) + (st.end - st.begin);
    if (at + span <= from) {
      at += span;
      continue;
    }
    for (size_t k = 0; k < span && at + k < to; ++k) {
      if (at + k < from) continue;
      if (st.divider && k == 0) {
        items.push_back(dividerOf(st.run));
        continue;
      }
      // The divider takes position 0 of its stretch, so rows are shifted by one: in a stretch that
      // begins at 2 with a divider, k = 1 gives passing row 2.
      const int row = (*passing_)[st.begin + k - (st.divider ? 1 : 0)];
      items.push_back(cardOf(row));
      // The mark goes on the copy, not on the cached card, so a change of selection needs no new
      // card.
      items.back().selected = selectedSet_.contains(row);
    }
    at += span;
    if (at >= to) break;
  }
  return items;
}

// Adds the next page at the end, cut to what is left: with 100 of 130 made, at most 30 follow.
// False means the list is complete.
bool GstPhoneBooksMatchScreenState::showMore() {
  const size_t made = size_t(itemModel_.rowCount());
  if (made >= length_) return false;
  itemModel_.appendRows(itemsOf(made, std::min(length_, made + size_t(kPageEntries))));
  return true;
}

// Qt views call this and fetchMore() to load a list as it is scrolled. An item in a flat list has
// no children, so a valid parent gets nothing.
bool GstPhoneBooksMatchScreenState::PagedItems::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && state && size_t(rowCount()) < state->length_;
}

void GstPhoneBooksMatchScreenState::PagedItems::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid() && state) state->showMore();
}

// The rows the list would show, without dividers and folded runs, whether or not their items are
// made yet. The reference holds until the next rebuildList(), which drops the cache.
const std::vector<int>& GstPhoneBooksMatchScreenState::visible() const {
  if (!visible_) {
    std::vector<int> out;
    if (passing_)
      for (const Stretch& st : stretches_) out.insert(out.end(), passing_->begin() + std::ptrdiff_t(st.begin), passing_->begin() + std::ptrdiff_t(st.end));
    visible_ = std::move(out);
  }
  return *visible_;
}

const GstPhoneBooksMatchScreenState::Order& GstPhoneBooksMatchScreenState::sortedOf(GstBucket bucket) {
  auto it = sorted_.find(int(bucket));
  if (it != sorted_.end()) return it->second;
  Order out;
  const auto& rows = bvp_->rows;
  // The sorted list points into bvp_->rows, so the subtraction turns a pointer into a row index.
  // The cached order is therefore good for this reply's rows alone.
  for (const GstBvpRow* r : gstSortedForList(rows, bucket)) {
    const int run = std::clamp(gstListRun(*r), 0, 2);
    out.rows.push_back(int(r - rows.data()));
    ++out.perRun[run];
    if (out.runs.empty() || out.runs.back().first != run) out.runs.push_back({run, 0});
    out.runs.back().second = out.rows.size();
  }
  return sorted_.emplace(int(bucket), std::move(out)).first->second;
}

// A card is built once per row and then reused, state words included, so cards_ has to be emptied
// when the decisions or the rows change.
const GstPhoneListItem& GstPhoneBooksMatchScreenState::cardOf(int index) {
  if (const auto made = cards_.find(index); made != cards_.end()) return made->second;
  const GstBvpRow* r = &bvp_->rows[size_t(index)];
  GstPhoneListItem it;
  // The key follows the row's index in bvp_->rows, not its place in the list, so it stays the same
  // through filters and paging.
  it.key = QStringLiteral("row-%1").arg(index);
  it.row = index;
  it.supplier = r->supplier.trimmed().isEmpty() ? r->gstin : r->supplier;
  QStringList sub;
  if (!r->gstin.isEmpty()) sub << r->gstin;
  if (!r->invoiceNo.isEmpty()) sub << r->invoiceNo;
  else if (!r->portalInvoiceNo.isEmpty()) sub << r->portalInvoiceNo;
  const QString date = gstPrettyDate(r->date.isEmpty() ? r->portalDate : r->date);
  if (!date.isEmpty()) sub << date;
  it.subline = sub.join(QString::fromUtf8("  ·  "));
  const auto prov = provisionalMonthOf(*r);
  if (prov)
    it.pills.push_back(QVariantMap{{QStringLiteral("label"), *prov + QStringLiteral(" not synced")},
                                   {QStringLiteral("tone"), int(BvpTone::neutral)},
                                   {QStringLiteral("purple"), true}});
  const auto chips = gstRowChips(*r);
  // The first chip is shown and the others are counted: three chips give the first label and "+2".
  if (!chips.empty()) {
    it.pills.push_back(QVariantMap{{QStringLiteral("label"), chips.front().label},
                                   {QStringLiteral("tone"), int(bvpPhoneChipTone(chips.front().rank))},
                                   {QStringLiteral("purple"), false}});
    if (chips.size() > 1)
      it.pills.push_back(QVariantMap{{QStringLiteral("label"), QStringLiteral("+%1").arg(chips.size() - 1)},
                                     {QStringLiteral("tone"), int(BvpTone::neutral)},
                                     {QStringLiteral("purple"), false}});
  }
  it.narration = r->narration.trimmed();
  it.settled = gstSettledBecause(*r);
  const QString tilde = prov ? QStringLiteral("~") : QString();
  // A dash marks the side the row is missing from, to tell it from an amount of zero.
  it.books = r->bucket() == GstBucket::missingInBooks ? QString::fromUtf8("—")
                                                      : tilde + QString::fromUtf8("₹ ") + gstIndianMoney(r->booksValue);
  it.portal = r->bucket() == GstBucket::missingInPortal ? QString::fromUtf8("—")
                                                        : tilde + QString::fromUtf8("₹ ") + gstIndianMoney(r->portalValue);
  const GstReviewStatus st = statusAt(index);
  it.stateWords = st == GstReviewStatus::pending ? QString() : bvpPhoneStateWords(st);
  it.stateTone = int(bvpPhoneStatusTone(st));
  return cards_.emplace(index, std::move(it)).first->second;
}

void GstPhoneBooksMatchScreenState::emptyTapped() {
  if (!emptyAction_.isEmpty()) clearFilters();
}

// Takes the whole new selection by value, because a caller may pass visible(), whose cache
// rebuildList() drops. The rebuild is what renews the marks on the items.
void GstPhoneBooksMatchScreenState::setSelected(std::vector<int> rows) {
  selected_ = std::move(rows);
  rebuildList();
  Q_EMIT headerChanged();
  Q_EMIT listChanged();
}

// With nothing selected a tap opens the row; otherwise it adds or removes it, and removing the
// last one makes taps open rows again.
void GstPhoneBooksMatchScreenState::tapRow(int row) {
  if (selected_.empty()) {
    openRow(row);
    return;
  }
  std::vector<int> next = selected_;
  const auto it = std::find(next.begin(), next.end(), row);
  if (it != next.end()) next.erase(it);
  else next.push_back(row);
  setSelected(std::move(next));
}

// A long press adds and does not remove. The check keeps an index from entering selected_ twice,
// which would file its bill twice.
void GstPhoneBooksMatchScreenState::longPressRow(int row) {
  if (std::find(selected_.begin(), selected_.end(), row) != selected_.end()) return;
  std::vector<int> next = selected_;
  next.push_back(row);
  setSelected(std::move(next));
}

void GstPhoneBooksMatchScreenState::selectAllShown() { setSelected(visible()); }

void GstPhoneBooksMatchScreenState::openRow(int row) {
  const std::vector<int>& shownRows = visible();
  const auto at = std::find(shownRows.begin(), shownRows.end(), row);
  // The page gets a copy of the indexes, so its order holds even if the list is rebuilt behind it.
  // A row not in the list starts the page at 0.
  QVariantList rows;
  for (int i : shownRows) rows.push_back(i);
  launchAndLog([](QPointer<GstPhoneBooksMatchScreenState> self, QVariantList rows, int start) -> QCoro::Task<void> {
    QVariantMap props;
    props.insert(QStringLiteral("review"), QVariant::fromValue<QObject*>(self.data()));
    props.insert(QStringLiteral("rows"), rows);
    props.insert(QStringLiteral("initial"), start);
    co_await self->openPage(ScreenIds::gstPhoneBooksMatchRow, std::move(props));
    // Answers given on the page can change what the status filter lets through, so the list is
    // made again on return.
    if (self && self->isShown()) {
      self->rebuildList();
      Q_EMIT self->listChanged();
    }
  }(QPointer<GstPhoneBooksMatchScreenState>(this), rows, at == shownRows.end() ? 0 : int(at - shownRows.begin())), kBooksMatchLog);
}
