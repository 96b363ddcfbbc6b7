/*
 * Reads one company's sales for a chosen period and turns the answer into a summary card, two
 * ranked cards and a contribution card. The host sets the inputs, then calls start(); later
 * changes of period or comparison go through reload(), which raises a generation number and
 * launches read(). An arriving snapshot is stored in the state, and refreshCards() hands it to the
 * free functions that word the cards, so the wording can be followed without the asynchronous
 * part. The contribution is read after its snapshot and carries a token of its own. Coroutines can
 * outlive the state, so they work on copies and check a shared flag before touching members.
 */
#include "onb_swipe_sales.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "kits/report/onb_fmt.h"
#include "kits/final_shared/final_compare_picker.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/report/onb_preload.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kLog = QStringLiteral("[OnbSalesSwipe]");

QDate today() { return Clock::instance().indiaToday(); }

// Text that does not match the eight-digit form gives an invalid QDate, not an error.
QDate ymdDate(const QString& ymd) { return QDate::fromString(ymd, QStringLiteral("yyyyMMdd")); }

bool overlaps(const QString& aFrom, const QString& aTo, const QString& bFrom, const QString& bTo) {
  return finalDatesOverlap(aFrom, aTo, bFrom, bTo);
}

QString nounOf(OnbRankKind k) {
  switch (k) {
    case OnbRankKind::party: return QStringLiteral("customers");
    case OnbRankKind::item: return QStringLiteral("items");
    case OnbRankKind::ledger: return QStringLiteral("sales ledgers");
  }
  return {};
}

// Says how much of net sales the listed customers make up. With rows of 50, 30 and 20, net sales
// of 200 and two rows shown, listed is 80 and the share is 40. The divisor is all net sales, not
// the sum of the ranked rows.
QString concentrationLine(const OnbSalesSnapshot& s, int shownParties, bool bento) {
  const auto& rows = s.rankedCustomers;
  // Written as a negated test so that net sales that are not a number also give no line, along
  // with zero and negative sales; the division below therefore has a positive divisor.
  if (rows.empty() || !(s.netSales > 0)) return {};
  if (rows.size() == 1) return rows.front().label + QStringLiteral(" is your only customer in this period.");
  const int total = int(rows.size());
  // At least two rows exist here, so the clamp's bounds are in order. A request for 0 rows still
  // speaks of one customer, and a request beyond the list speaks of them all.
  const int n = std::clamp(shownParties, 1, total);
  // The listed customers' sales over all net sales; NA only when an amount is no number.
  double listed = 0;
  for (int i = 0; i < n; ++i) listed += rows[size_t(i)].amount;
  const double share = listed / s.netSales * 100;
  return QStringLiteral("These ") + QString::number(n) + QStringLiteral(" of ") + OnbFmt::count(double(total)) +
         QStringLiteral(" customers: combined share of ") + (bento ? QString() : QStringLiteral("your ")) +
         QStringLiteral("sales: ") + (std::isfinite(share) ? OnbFmt::pct(share) : QStringLiteral("NA")) + u'.';
}

QString coverageLine(const OnbSalesSnapshot& s) {
  // The order matters: the optional is read only after it is known to hold a value. An amount
  // under half a hundredth, or one that is not a number, gives no line; a negative amount of
  // enough size still does.
  if (!s.itemRankingAvailable || !s.salesWithoutItemsAmount || !(std::abs(*s.salesWithoutItemsAmount) >= 0.005))
    return {};
  return OnbFmt::compact(*s.salesWithoutItemsAmount) +
         QStringLiteral(" of sales came from vouchers with no item line; they are not ranked as items.");
}

}  // namespace

// A custom period has no kind that could be rebuilt from today's date, so it yields the default
// kind. The state keeps such a period whole in chosen_, which period() prefers to the kind.
OnbPeriodKind onbSalesStartKind(const std::optional<OnbPeriod>& given, const QDate& today) {
  if (given && given->kind != OnbPeriodKind::custom) return given->kind;
  return OnbPeriod::defaultKind(today);
}

// A custom period counts as compared with last year when its comparison window is the one
// OnbPeriod::custom derives from the same main dates. Comparison dates picked by the owner that
// differ from it make this false, which changes the wording and the relation offered in the
// compare dialog.
bool onbComparesLastYear(const OnbPeriod& p) {
  if (p.kind != OnbPeriodKind::custom) return true;
  const OnbPeriod same = OnbPeriod::custom(ymdDate(p.from), ymdDate(p.to));
  return same.compareFrom == p.compareFrom && same.compareTo == p.compareTo;
}

// Builds the period that follows from a date pick, or nothing when the pick must not take effect.
// A comparison pick keeps the main dates; a main pick keeps the comparison dates while comparison
// is on, and derives new ones while it is off. An unreadable date, an overlap or an unchanged
// result all give nothing, and the caller then leaves its state alone.
std::optional<OnbPeriod> onbPeriodFromPick(const OnbPeriod& p, const OnbPickedRange& pick, bool comparison, bool compareOn) {
  const OnbPickedRange main = comparison ? OnbPickedRange{p.from, p.to, QStringLiteral("Custom range")} : pick;
  const bool recompute = !comparison && !compareOn;
  QString cmpFrom = p.compareFrom, cmpTo = p.compareTo;
  if (comparison) {
    cmpFrom = pick.from;
    cmpTo = pick.to;
  } else if (recompute) {
    const auto from = onbParseTypedDate(pick.from), to = onbParseTypedDate(pick.to);
    if (!from || !to) return std::nullopt;
    const OnbPeriod c = OnbPeriod::custom(*from, *to);
    cmpFrom = c.compareFrom;
    cmpTo = c.compareTo;
  }
  // Only windows the owner can see are tested against each other. A derived window skips the test,
  // so a main pick made with comparison off is not refused because of its comparison dates.
  if (!recompute && overlaps(main.from, main.to, cmpFrom, cmpTo)) return std::nullopt;
  // All four dates must match for the pick to count as no change. The same main dates with a newly
  // derived comparison window still make a new period.
  if (main.from == p.from && main.to == p.to && cmpFrom == p.compareFrom && cmpTo == p.compareTo) return std::nullopt;
  OnbPeriod n;
  n.kind = OnbPeriodKind::custom;
  n.from = main.from;
  n.to = main.to;
  n.label = main.label;
  n.compareFrom = cmpFrom;
  n.compareTo = cmpTo;
  // The comparison label is made from the final dates, so it cannot keep the name of an earlier
  // window.
  n.compareLabel = OnbFmt::window(cmpFrom, cmpTo);
  // The period's own length sets its bucket: ten days after twelve months draws days.
  n.bucket = OnbPeriod::bucketForRange(ymdDate(n.from), ymdDate(n.to));
  return n;
}

// Distinguishes three results: an empty outcome when no window can be found or the two overlap,
// switchOn without a period when the dates are already in effect, and switchOn with a new period
// otherwise. applyCompareChoice relies on the middle case to turn comparison on without replacing
// the period.
OnbCompareOutcome onbPeriodFromCompareChoice(const OnbPeriod& p, const FinalCompareChoice& choice) {
  const FinalDateSelection& main = choice.main;
  const std::optional<FinalDateSelection> cmp =
      choice.comparison ? choice.comparison : finalCompareWindow(choice.relation, main);
  if (!cmp) return {};
  if (finalDatesOverlap(main.fromYmd, main.toYmd, cmp->fromYmd, cmp->toYmd)) return {};
  const bool ownMain = main.fromYmd == p.from && main.toYmd == p.to;
  if (ownMain && cmp->fromYmd == p.compareFrom && cmp->toYmd == p.compareTo) return {true, std::nullopt};
  OnbPeriod n;
  n.kind = OnbPeriodKind::custom;
  n.from = main.fromYmd;
  n.to = main.toYmd;
  // Unchanged main dates keep the period's present name, so choosing other comparison dates does
  // not rename the main period.
  n.label = ownMain ? p.label : main.label;
  n.compareFrom = cmp->fromYmd;
  n.compareTo = cmp->toYmd;
  n.compareLabel = OnbFmt::window(n.compareFrom, n.compareTo);
  n.bucket = OnbPeriod::bucketForRange(ymdDate(n.from), ymdDate(n.to));
  return {true, n};
}

QCoro::Task<std::optional<FinalDateSelection>> OnbSalesSwipeServices::choosePeriod(DialogHost* host,
                                                                                   FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

QCoro::Task<std::optional<FinalCompareChoice>> OnbSalesSwipeServices::chooseCompare(
    DialogHost* host, std::optional<FinalDateSelection> compare, FinalDateSelection main, FinalCompareRelation relation) {
  return showFinalCompareDateSelector(host, nullptr, std::move(compare), std::move(main), relation);
}

// Gives the number for the button's label and must stay in step with onbRevealed. With base 3 and
// 25 rows: at 3 shown it gives 10, for "Show top 10"; at 10 it gives min(25, 20) - 10 = 10, for
// "Load 10 more"; at 20 it gives min(25, 30) - 20 = 5.
QString onbNextReveal(int shown, int total, int base) {
  if (shown > base) return OnbFmt::count(double(std::min(total, shown + 10) - shown));
  return OnbFmt::count(double(std::min(total, 10)));
}

// The first step goes to ten rows in total, not ten more than the base; later steps add ten. With
// base 3 and 25 rows the count runs 3, 10, 20, 25, and with 7 rows it goes from 3 straight to 7.
int onbRevealed(int shown, int total, int base) {
  const int next = shown == base ? 10 : shown + 10;
  return std::min(next, total);
}

// One ranked item is enough for a card, but the ledger ranking that stands in for it needs two, so
// a company with a single sales ledger gets no card.
bool onbItemsCardWorthShowing(const OnbSalesSnapshot& s) {
  return s.itemRankingAvailable ? !s.rankedItems.empty() : s.rankedLedgers.size() >= 2;
}

// The dates are compared as text, which sorts correctly because year, month and day stand in that
// order at a fixed width: a period to "20250331" runs past books ending "20250310". Either date
// being empty leads to the plain message.
QString onbSalesEmptyMessage(const OnbSalesSnapshot& s) {
  const QString w = OnbFmt::window(s.period.from, s.period.to);
  // The books' end explains an empty period only when the period runs past it.
  if (!s.booksEndYmd.isEmpty() && !s.period.to.isEmpty() && s.period.to > s.booksEndYmd)
    return QStringLiteral("No sales recorded between ") + w + QStringLiteral(".\n\nThese books end on ") +
           OnbFmt::date(s.booksEndYmd) + QStringLiteral(" \u2014 the last sync did not reach this period yet.");
  return QStringLiteral("No sales recorded between ") + w + QStringLiteral(". Try a wider period.");
}

// Builds a ranked card's complete view from the snapshot and the asked row count, without touching
// any state. The count is kept by the caller, so a new snapshot or a new count simply means
// calling this again.
OnbRankedCardView onbRankedCard(const OnbSalesSnapshot& s, OnbRankKind kind, int shownAsked, bool bento) {
  OnbRankedCardView v;
  // The collapsed size decides both the button's words and whether the card can collapse. It has
  // to agree with the base the state gives to onbRevealed, or the button would promise a different
  // number of rows than a tap reveals.
  const int base = bento ? 5 : 3;
  const std::vector<OnbRankedRow>& list = kind == OnbRankKind::item ? s.rankedItemsMerged() : s.ranked(kind);
  const int total = int(list.size());
  // The asked count may exceed the list, as with 5 asked and 2 rows present; clamping keeps the
  // loops below within the list.
  const int shown = std::clamp(shownAsked, 0, total);
  switch (kind) {
    case OnbRankKind::party:
      v.title = QStringLiteral("Who bought the most");
      v.emptyText = QStringLiteral("No customer is named on these sales.");
      v.note = concentrationLine(s, shownAsked, bento);
      break;
    case OnbRankKind::item:
      v.title = QStringLiteral("What sold the most");
      v.emptyText = QStringLiteral("No item lines on these sales.");
      v.note = coverageLine(s);
      break;
    case OnbRankKind::ledger:
      v.title = QStringLiteral("Where the sales came from");
      v.emptyText = QStringLiteral("No sales ledger carries a figure for this period.");
      v.note = QStringLiteral(
          "These books record no stock items for this period, so this ranks your sales ledgers instead.");
      break;
  }
  // With all rows on show the label stays empty. Past the base the label counts the rows still to
  // be added; at the base it counts the total after the tap.
  if (shown < total)
    v.revealLabel = shown > base ? QStringLiteral("Load ") + onbNextReveal(shown, total, base) + QStringLiteral(" more")
                                 : QStringLiteral("Show top ") + onbNextReveal(shown, total, base);
  v.canCollapse = shown > base;
  // The line appears only when the list is longer than its collapsed size. The bento customer card
  // drops it when it has a note, since that note already says how many of how many customers are
  // listed.
  if (total > base && !(bento && kind == OnbRankKind::party && !v.note.isEmpty()))
    v.showingLine = QStringLiteral("Showing ") + OnbFmt::count(double(shown)) + QStringLiteral(" of ") +
                    OnbFmt::count(double(total)) + u' ' + nounOf(kind) + u'.';
  // Shares are taken over the rows on show, not over all sales, so revealing rows shrinks the
  // earlier shares. Amounts of 60 and 40 give 0.6 and 0.4; revealing a third row of 100 makes them
  // 0.3, 0.2 and 0.5. A sum that is not positive gives 0 for all rows.
  double sum = 0;
  for (int i = 0; i < shown; ++i) sum += list[std::size_t(i)].amount;
  for (int i = 0; i < shown; ++i) {
    const OnbRankedRow& r = list[std::size_t(i)];
    v.rows.push_back({i, bento ? OnbLedgerName::displayCase(r.label) : r.label, OnbFmt::compact(r.amount),
                      sum > 0 ? r.amount / sum : 0, r.amount});
  }
  // The parts are joined in a fixed order, with empty ones left out so that no double spaces
  // appear.
  QStringList footer;
  if (!v.showingLine.isEmpty()) footer << v.showingLine;
  if (kind == OnbRankKind::item) footer << QStringLiteral("Item values as recorded, before GST.");
  if (!v.note.isEmpty()) footer << v.note;
  v.footer = footer.join(u' ');
  return v;
}

// Rows are keyed by position, not by name: after a new reading the first row keeps its key even
// when another customer now holds that place.
OnbSalesRankedCard::OnbSalesRankedCard(OnbRankKind kind, QObject* parent)
    : QObject(parent),
      kind_(kind),
      rows_(new KeyedListModel<OnbRankedRowView>({{"position", &OnbRankedRowView::position},
                                                  {"label", &OnbRankedRowView::label},
                                                  {"amount", &OnbRankedRowView::amount},
                                                  {"share", &OnbRankedRowView::share},
                                                  {"value", &OnbRankedRowView::value}},
                                                 [](const OnbRankedRowView& r) { return QString::number(r.position); },
                                                 this)) {}

// The view and its rows are both in place before changed() goes out, so a handler that reads the
// card sees one consistent answer.
void OnbSalesRankedCard::show(const OnbRankedCardView& v) {
  view_ = v;
  rows_->setRows(v.rows);
  Q_EMIT changed();
}

OnbSalesSwipeState::OnbSalesSwipeState(QObject* parent)
    : ScreenState(parent),
      parties_(new OnbSalesRankedCard(OnbRankKind::party, this)),
      items_(new OnbSalesRankedCard(OnbRankKind::item, this)),
      summary_(new OnbSalesSummary(this)),
      contribution_(new OnbSalesContributionCard(this)) {}

// Running reads hold their own reference to this flag. Setting it to false tells them, once they
// resume, that the members are gone.
OnbSalesSwipeState::~OnbSalesSwipeState() { *alive_ = false; }

// Inputs are frozen once reading has begun. An object of another type casts to null and leaves no
// database, in which case start() turns to the cloud if a company is set.
void OnbSalesSwipeState::setRepositoryObject(QObject* r) {
  if (started_) return;
  repository_ = qobject_cast<OnbSalesRepository*>(r);
  db_ = repository_ ? repository_->db() : nullptr;
  Q_EMIT inputsChanged();
}

void OnbSalesSwipeState::setCompanyGuid(const QString& g) {
  if (started_ || g == companyGuid_) return;
  companyGuid_ = g;
  Q_EMIT inputsChanged();
}

void OnbSalesSwipeState::setContent(OnbSalesContent c) {
  if (started_ || c == content_) return;
  content_ = c;
  Q_EMIT inputsChanged();
}

// This may change after start(), unlike the repository, company and content, because no reading
// here depends on it.
void OnbSalesSwipeState::setExploreGiven(bool g) {
  if (g == exploreGiven_) return;
  exploreGiven_ = g;
  Q_EMIT inputsChanged();
}

// Both dates must be readable; one bad date drops the whole given period. Nothing is signalled or
// reloaded, and start() is where the value is taken up, so a call after start() does not alter the
// period shown.
void OnbSalesSwipeState::setPeriodDates(const QString& fromYmd, const QString& toYmd) {
  const auto from = onbParseTypedDate(fromYmd), to = onbParseTypedDate(toYmd);
  if (from && to) givenPeriod_ = OnbPeriod::custom(*from, *to);
  else givenPeriod_.reset();
}

// Runs once; later calls do nothing. The database, chosen_ and kind_ must be settled before
// reload(), because the read copies the database and the period as it starts.
void OnbSalesSwipeState::start() {
  if (started_) return;
  started_ = true;
  // A host that gives no repository (the top-sellers list) reads the company over the cloud.
  if (!db_ && !companyGuid_.isEmpty()) db_ = OnbRemoteDb::overCloud(companyGuid_);
  chosen_ = givenPeriod_;
  kind_ = onbSalesStartKind(givenPeriod_, today());
  Q_EMIT periodChanged();
  reload(true);
}

// Without a chosen period it is built afresh from today's date on each call, so callers that need
// one fixed period across a wait take a copy first.
OnbPeriod OnbSalesSwipeState::period() const { return chosen_ ? *chosen_ : OnbPeriod::build(kind_, today()); }

QString OnbSalesSwipeState::periodRange() const {
  const OnbPeriod p = period();
  return OnbFmt::pillRange(p.from, p.to);
}

QString OnbSalesSwipeState::compareRange() const {
  const OnbPeriod p = period();
  return OnbFmt::pillRange(p.compareFrom, p.compareTo);
}

// The last date offered depends on the books' end in the newest remembered snapshot, even while
// another read is running. Before any snapshot has arrived there is no books' end to pass.
QString OnbSalesSwipeState::latestDate() const {
  return finalBookDateCeiling(today(), lastSnapshot_ ? std::optional<QString>(lastSnapshot_->booksEndYmd) : std::nullopt);
}

namespace {
FinalDateSelection selectionOf(const QString& from, const QString& to, const QString& label) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  s.label = label;
  s.key = QStringLiteral("custom");
  return s;
}
const QString kCustomRange = QStringLiteral("Custom range");
const QString kEarliest = QStringLiteral("20000101");
}  // namespace

FinalDateSelection OnbSalesSwipeState::mainSelection() const {
  const OnbPeriod p = period();
  return selectionOf(p.from, p.to, kCustomRange);
}

FinalDateSelection OnbSalesSwipeState::comparisonSelection() const {
  const OnbPeriod p = period();
  return selectionOf(p.compareFrom, p.compareTo, kCustomRange);
}

// Carries the period's own name, where mainSelection() labels the same dates as a custom range.
FinalDateSelection OnbSalesSwipeState::quickSelection() const {
  const OnbPeriod p = period();
  return selectionOf(p.from, p.to, p.label);
}

void OnbSalesSwipeState::applyPicked(const QVariantMap& period, bool comparison) {
  const FinalDateSelection s = finalSelectionFromMap(period);
  applySelectedDates(s.fromYmd, s.toYmd, s.label, comparison);
}

// The period is handed over by value, as it stood when the dialog was opened, because the
// coroutine goes on after this call returns.
void OnbSalesSwipeState::changeMainPeriod() { launchAndLog(pickMain(period()), kLog); }

// Waits for the date dialog and then applies the pick through applySelectedDates(), which tests it
// against the period in effect at that time.
QCoro::Task<void> OnbSalesSwipeState::pickMain(OnbPeriod p) {
  FinalDatePickerInputs in;
  in.initial = selectionOf(p.from, p.to, p.label);
  in.earliestYmd = kEarliest;
  in.latestYmd = latestDate();
  // While comparison is on, the dialog is told which window the main dates must not touch.
  // onbPeriodFromPick refuses an overlap without any message, so this is the owner's chance to
  // learn of it.
  if (compare_) {
    in.title = QStringLiteral("Choose main period");
    in.mustNotOverlap = selectionOf(p.compareFrom, p.compareTo, kCustomRange);
  } else {
    in.title = QStringLiteral("Choose period");
  }
  // The screen may close while the dialog is open. The guarded pointer shows whether the state
  // still exists, and the local services pointer keeps the services alive through the wait.
  const QPointer<OnbSalesSwipeState> self(this);
  const OnbSalesSwipeServicesPtr services = services_;
  auto job = services->choosePeriod(dialogs(), std::move(in));
  const std::optional<FinalDateSelection> pick = co_await std::move(job);
  // This test has to come before any member is used after the wait. A dialog closed without a pick
  // ends here too.
  if (!pick || !ScreenState::stillShown(QPointer<ScreenState>(self.data()))) co_return;
  if (pick->fromYmd == p.from && pick->toYmd == p.to) co_return;
  applySelectedDates(pick->fromYmd, pick->toYmd, pick->label, false);
}

void OnbSalesSwipeState::openCompare() { launchAndLog(pickCompare(period()), kLog); }

QCoro::Task<void> OnbSalesSwipeState::pickCompare(OnbPeriod p) {
  const QPointer<OnbSalesSwipeState> self(this);
  const OnbSalesSwipeServicesPtr services = services_;
  auto job = services->chooseCompare(dialogs(), selectionOf(p.compareFrom, p.compareTo, kCustomRange),
                                     selectionOf(p.from, p.to, p.label),
                                     onbComparesLastYear(p) ? FinalCompareRelation::lastYear : FinalCompareRelation::custom);
  const std::optional<FinalCompareChoice> choice = co_await std::move(job);
  if (!choice || !ScreenState::stillShown(QPointer<ScreenState>(self.data()))) co_return;
  applyCompareChoice(p, *choice);
}

// Does nothing when the choice gives no usable window. With the dates already in effect it only
// makes sure comparison is on; otherwise it takes the new period and reads again.
void OnbSalesSwipeState::applyCompareChoice(const OnbPeriod& p, const FinalCompareChoice& choice) {
  const OnbCompareOutcome out = onbPeriodFromCompareChoice(p, choice);
  if (!out.switchOn) return;
  if (!out.period) {
    // toggleCompare() signals and reloads by itself, so this branch returns without doing either a
    // second time.
    if (!compare_) toggleCompare();
    return;
  }
  chosen_ = out.period;
  compare_ = true;
  Q_EMIT periodChanged();
  reload();
}

// Reloads as a later read, so it goes directly to the repository and not through the preload used
// at start.
void OnbSalesSwipeState::retry() { reload(); }

// Comparison is an argument of the repository's load, so switching it needs a new read and not
// just a redraw.
void OnbSalesSwipeState::toggleCompare() {
  compare_ = !compare_;
  Q_EMIT periodChanged();
  reload();
}

// A refused or unchanged pick returns before anything is altered, which keeps the figures on
// screen and avoids a needless read. Picking comparison dates also turns comparison on.
void OnbSalesSwipeState::applySelectedDates(const QString& from, const QString& to, const QString& label, bool comparison) {
  const auto next = onbPeriodFromPick(period(), {from, to, label}, comparison, compare_);
  if (!next) return;
  chosen_ = next;
  if (comparison) compare_ = true;
  Q_EMIT periodChanged();
  reload();
}

// A kind without an entry is collapsed, which is why clearing the map in reload() is enough to
// collapse the cards again.
int OnbSalesSwipeState::shownFor(OnbRankKind kind) const {
  const auto it = shownByRank_.find(kind);
  return it != shownByRank_.end() ? it->second : collapsedRows();
}

// The second card ranks ledgers when the shown snapshot has no item ranking. Before any snapshot
// it counts as items.
OnbRankKind OnbSalesSwipeState::itemsKind() const {
  const OnbSalesSnapshot* s = shown();
  return s && !s->itemRankingAvailable ? OnbRankKind::ledger : OnbRankKind::item;
}

void OnbSalesSwipeState::revealMore(int kind) {
  const OnbSalesSnapshot* s = shown();
  if (!s) return;
  // The view's number only separates customers from the other card. Whether that card holds items
  // or ledgers is decided by the snapshot, so an outdated kind from the view cannot reveal rows in
  // the wrong list.
  const OnbRankKind k = OnbRankKind(kind) == OnbRankKind::party ? OnbRankKind::party : itemsKind();
  // The merged item list is counted here because it is the list the card draws; another count
  // could stop the reveal too early or too late.
  const int total = int((k == OnbRankKind::item ? s->rankedItemsMerged() : s->ranked(k)).size());
  shownByRank_[k] = onbRevealed(shownFor(k), total, collapsedRows());
  refreshCards();
}

void OnbSalesSwipeState::collapse(int kind) {
  const OnbRankKind k = OnbRankKind(kind) == OnbRankKind::party ? OnbRankKind::party : itemsKind();
  shownByRank_[k] = collapsedRows();
  refreshCards();
}

void OnbSalesSwipeState::openExplore(int section) {
  const OnbPeriod p = period();
  Q_EMIT exploreRequested(exploreSectionName(OnbSalesExploreSection(section)), p.from, p.to);
}

// Decides which snapshot the screen may use. The newest read's answer comes first; while that read
// is running the last remembered one stands in; once it has failed there is none, so old figures
// are not shown as if they were the answer.
const OnbSalesSnapshot* OnbSalesSwipeState::shown() const {
  if (currentValue_) return &*currentValue_;
  if (!currentDone_ && lastSnapshot_) return &*lastSnapshot_;
  return nullptr;
}

OnbSalesShownSnapshot OnbSalesSwipeState::shownSnapshot() const {
  const OnbSalesSnapshot* s = shown();
  if (!s) return {};
  // The values are matched by position, so their order must follow the struct's fields when either
  // side changes.
  return OnbSalesShownSnapshot{true,         int(snapshotGeneration_), s->period.from, s->period.to, s->period.label,
                               s->netSales,  s->grossSales,            s->returns,     s->gst,       s->invoiceValue,
                               s->bills,     s->returnBills,           s->previousNetSales,          s->booksEndYmd,
                               s->effectiveToYmd};
}

// Failure is tested before the missing snapshot, since shown() is null in both cases and a failed
// read would otherwise look like one still loading. Emptiness goes by the number of bills, not by
// money: bills that net to zero still show cards.
OnbSalesSwipeState::Body OnbSalesSwipeState::body() const {
  const OnbSalesSnapshot* s = shown();
  if (currentDone_ && !currentValue_) return Body::Failed;
  if (!s) return Body::Skeleton;
  return s->bills != 0 ? Body::Cards : Body::Empty;
}

// True while figures of an earlier generation stand in for a read that has not ended.
bool OnbSalesSwipeState::refreshing() const {
  return !currentDone_ && shown() && snapshotGeneration_ != generation_;
}

QString OnbSalesSwipeState::emptyMessage() const {
  const OnbSalesSnapshot* s = shown();
  return s ? onbSalesEmptyMessage(*s) : QString();
}

bool OnbSalesSwipeState::itemsShown() const {
  const OnbSalesSnapshot* s = shown();
  return s && content_ != OnbSalesContent::summaryWithContributions && onbItemsCardWorthShowing(*s);
}

// Rebuilds the cards from the stored state without reading anything, so it can be called after any
// change of row count, selection or snapshot. Without a snapshot the ranked cards are emptied and
// the summary clears itself.
void OnbSalesSwipeState::refreshCards() {
  refreshContribution();
  const OnbSalesSnapshot* s = shown();
  const bool bento = content_ == OnbSalesContent::all;
  summary_->show(s, compare_, selectedPoint_, snapshotGeneration_);
  if (s) {
    parties_->show(onbRankedCard(*s, OnbRankKind::party, shownFor(OnbRankKind::party), bento));
    const OnbRankKind k = itemsKind();
    items_->show(onbRankedCard(*s, k, shownFor(k), bento));
  } else {
    parties_->show({});
    items_->show({});
  }
}

// Starts a new read and makes the running ones outdated. Row counts and the selected point belong
// to the old figures and are dropped, but lastSnapshot_ stays, so the cards can go on showing it
// until the answer comes.
void OnbSalesSwipeState::reload(bool first) {
  shownByRank_.clear();
  shownByView_.clear();
  selectedPoint_.reset();
  // The first read keeps the starting generation; later ones raise it. A read compares its own
  // number with generation_ when it ends, which is how a late answer is told from the newest.
  const int g = first ? generation_ : ++generation_;
  currentDone_ = false;
  currentValue_.reset();
  if (content_ == OnbSalesContent::summaryWithContributions) {
    // The contribution read waits for its snapshot; until then the card watches a read not yet ended.
    contributionStarted_ = true;
    contributionDone_ = false;
    contributionValue_.reset();
    // Raising the token at once keeps a contribution read still running for the old period from
    // ending the new wait.
    ++contributionToken_;
  }
  refreshCards();
  Q_EMIT readChanged();
  launchAndLog(read(g, period(), first), kLog);
}

// Reads one snapshot for the given generation. All it needs is copied before the first wait, so
// while it waits it does not depend on the state still existing.
QCoro::Task<void> OnbSalesSwipeState::read(int g, OnbPeriod p, bool first) {
  const auto alive = alive_;
  const auto db = db_;
  const QString guid = companyGuid_;
  const bool compare = compare_;
  try {
    // Thrown inside the try block, so a deck without books ends as a failed read in the handler
    // below and not as an endless skeleton.
    if (!db) throw ArgumentError(QStringLiteral("The sales deck has no books to read."));
    auto loader = [db, guid, compare, p]() -> QCoro::Task<std::optional<OnbSalesSnapshot>> {
      const OnbSalesRepository repository(db);
      auto loading = repository.load(guid, compare, p);
      OnbSalesSnapshot s = co_await std::move(loading);
      co_return std::optional<OnbSalesSnapshot>(std::move(s));
    };
    std::optional<OnbSalesSnapshot> got;
    // Only the first read uses the preload, under a key of company, period and day. Retries and
    // changed periods call the loader directly and so ask the repository again.
    if (first) {
      auto kept = OnbPreload::once<OnbSalesSnapshot>(OnbSalesRepository::preloadKeyForPeriod(guid, p, today()), loader);
      got = co_await std::move(kept);
    } else {
      auto direct = loader();
      got = co_await std::move(direct);
    }
    if (!got) throw FormatError(QStringLiteral("Sales answer is missing net sales"));
    // Must stand between the wait and the first use of a member; the handler below repeats it
    // because an error can also arrive after the state is gone.
    if (!*alive) co_return;
    // An answer is remembered even when a newer read has begun. If generation 2 arrives while 3 is
    // running, its figures may stand in, but the read counts as ended only when 3 arrives.
    lastSnapshot_ = *got;
    snapshotGeneration_ = g;
    if (g == generation_) {
      currentDone_ = true;
      currentValue_ = std::move(got);
    }
    refreshCards();
    Q_EMIT readChanged();
    // The contribution starts only for the newest snapshot, and with the token of this moment, so
    // an overtaken read does not launch one.
    if (g == generation_ && content_ == OnbSalesContent::summaryWithContributions)
      launchAndLog(readContribution(g, contributionToken_, p, first), kLog);
  } catch (const std::exception&) {
    if (!*alive) co_return;
    // The failure of an overtaken read is ignored; the newer read will settle the screen.
    if (g == generation_) {
      currentDone_ = true;
      currentValue_.reset();
      // No contribution read starts: it fails with the snapshot's error.
      if (content_ == OnbSalesContent::summaryWithContributions) contributionDone_ = true;
      refreshCards();
      Q_EMIT readChanged();
    }
  }
}

// Reads the contribution apart from the snapshot, so its failure affects its own card and leaves
// the other figures standing.
QCoro::Task<void> OnbSalesSwipeState::readContribution(int g, int token, OnbPeriod p, bool first) {
  const auto alive = alive_;
  const auto db = db_;
  const QString guid = companyGuid_;
  auto loader = [db, p]() -> QCoro::Task<std::optional<OnbSalesContribution>> {
    const OnbSalesRepository repository(db);
    auto loading = repository.loadContribution(p);
    OnbSalesContribution c = co_await std::move(loading);
    co_return std::optional<OnbSalesContribution>(std::move(c));
  };
  std::optional<OnbSalesContribution> got;
  try {
    if (first) {
      auto kept = OnbPreload::once<OnbSalesContribution>(
          OnbSalesRepository::contributionPreloadKeyForPeriod(guid, p, today()), loader);
      got = co_await std::move(kept);
    } else {
      auto direct = loader();
      got = co_await std::move(direct);
    }
  } catch (const std::exception&) {
    // An error becomes an empty answer, which together with contributionDone_ makes
    // refreshContribution() show the failed stage.
    got.reset();
  }
  if (!*alive) co_return;
  if (got) {
    // Remembered whichever read it was; the card watches only the newest.
    lastContribution_ = got;
    contributionGeneration_ = g;
  }
  // The token is compared here, not the generation, because retryContribution() starts another
  // read within the same generation. Without it an earlier read could end the wait of the retry.
  if (token == contributionToken_) {
    contributionDone_ = true;
    contributionValue_ = std::move(got);
  }
  refreshContribution();
  Q_EMIT readChanged();
}

// Picks the card's stage from the stored state, in this order: not started, failed, nothing to
// show yet, answer. The order matters, since a failed read may still have an older contribution
// remembered, which must not be drawn as its answer.
void OnbSalesSwipeState::refreshContribution() {
  using Stage = OnbSalesContributionCard::Stage;
  // The key changes with the contribution's generation or the chosen view, and stays the same when
  // only more rows are revealed.
  const QString fadeKey = QStringLiteral("sales-contribution-") + QString::number(contributionGeneration_) + u'-' +
                          contributionViewName(contributionView_);
  if (!contributionStarted_) return contribution_->show(Stage::None, false, fadeKey, contributionView_, {});
  if (contributionDone_ && !contributionValue_)
    return contribution_->show(Stage::Failed, false, fadeKey, contributionView_, {});
  // While a read is running, the last remembered contribution stands in for the one awaited.
  const OnbSalesContribution* shown = contributionValue_ ? &*contributionValue_
                                      : lastContribution_ ? &*lastContribution_ : nullptr;
  if (!shown) return contribution_->show(Stage::Skeleton, false, fadeKey, contributionView_, {});
  const auto it = shownByView_.find(contributionView_);
  const int asked = it != shownByView_.end() ? it->second : 3;
  // Dims an answer of an earlier generation while the new one is awaited. A retry within the same
  // generation does not dim it.
  const bool dimmed = !contributionDone_ && contributionGeneration_ != generation_;
  contribution_->show(Stage::Answer, dimmed, fadeKey, contributionView_,
                      onbContributionAnswer(*shown, contributionView_, asked, period()));
}

void OnbSalesSwipeState::setDeclineGiven(bool g) {
  if (g == declineGiven_) return;
  declineGiven_ = g;
  Q_EMIT inputsChanged();
}

void OnbSalesSwipeState::chooseContributionView(int view) {
  // The number comes from outside, so it is checked before the cast; a value beyond the last view
  // is ignored and the present view stays.
  if (view < 0 || view > int(OnbContributionView::places)) return;
  contributionView_ = OnbContributionView(view);
  refreshContribution();
}

void OnbSalesSwipeState::loadMoreContribution() {
  // This refers to the card's own answer, which refreshContribution() replaces, so the row count
  // and total are taken before that call.
  const OnbContributionAnswerView& a = contribution_->answer();
  if (a.loadLabel.isEmpty()) return;
  // Counts on from the rows actually listed, not from the count last asked for, which can be
  // larger than the list.
  shownByView_[contributionView_] = onbContributionRevealed(int(a.rows.size()), a.total);
  refreshContribution();
}

// Repeats only the contribution read and leaves the snapshot and generation_ alone. The new token
// has to be set before the read is launched, since the read receives it as an argument.
void OnbSalesSwipeState::retryContribution() {
  if (!contributionStarted_) return;
  contributionDone_ = false;
  contributionValue_.reset();
  ++contributionToken_;
  refreshContribution();
  launchAndLog(readContribution(generation_, contributionToken_, period(), false), kLog);
}

void OnbSalesSwipeState::openContributionRow(int index) {
  const OnbSalesContribution* shown = contributionValue_ ? &*contributionValue_
                                      : lastContribution_ ? &*lastContribution_ : nullptr;
  if (!shown) return;
  const std::vector<OnbSalesContributionRow> listed = onbListedContributionRows(*shown, contributionView_);
  // The list may have been replaced since the row was drawn, so the index is checked against the
  // present rows before use.
  if (index < 0 || index >= int(listed.size())) return;
  const OnbSalesContributionRow& r = listed[std::size_t(index)];
  const OnbSalesFinderKind kind = contributionView_ == OnbContributionView::customers ? OnbSalesFinderKind::customer
                                  : contributionView_ == OnbContributionView::items   ? OnbSalesFinderKind::item
                                                                                      : OnbSalesFinderKind::place;
  // A customer is opened by its ledger, so a row with a blank ledger id gives a notice and no
  // request. Items and places go through without one.
  if (kind == OnbSalesFinderKind::customer && r.ledgerGuid.trimmed().isEmpty()) {
    Q_EMIT noticeRequested(QStringLiteral("This customer link is unavailable. Refresh Sales and try again."));
    return;
  }
  const OnbPeriod p = period();
  const QVariantMap row{{QStringLiteral("key"), r.key},
                        {QStringLiteral("label"), r.label},
                        {QStringLiteral("ledgerGuid"), r.ledgerGuid},
                        {QStringLiteral("path"), r.path},
                        {QStringLiteral("amount"), r.amount},
                        {QStringLiteral("previousAmount"), r.previousAmount}};
  Q_EMIT rowOpenRequested(finderKindName(kind), row, p.from, p.to);
}

void OnbSalesSwipeState::openSalesDecline() {
  if (!declineGiven_) return;
  const OnbPeriod p = period();
  Q_EMIT salesDeclineRequested(p.from, p.to);
}

// ---- the primary card ----

namespace {

QString capitalised(const QString& t) { return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1); }

QString bucketWord(const OnbSalesSnapshot& s, bool compare) {
  switch (s.period.bucketWhen(compare)) {
    case OnbBucket::month: return QStringLiteral("month");
    case OnbBucket::week: return QStringLiteral("week");
    case OnbBucket::day: return QStringLiteral("day");
  }
  return {};
}

// Returns a reference into the snapshot, so the result must not be kept longer than the snapshot
// itself. With comparison on, the series is the one that goes with comparePreviousPoints.
const std::vector<OnbPoint>& drawn(const OnbSalesSnapshot& s, bool compare) {
  return compare ? s.compareCurrentPoints : s.points;
}

QString nothingToCompare(const OnbSalesSnapshot& s) {
  if (s.comparisonReason && !s.comparisonReason->isEmpty()) return *s.comparisonReason;
  return QStringLiteral("Nothing in ") + s.period.compareLabel + QStringLiteral(" to compare against.");
}

}  // namespace

// Negative amounts are put in brackets without a minus sign, so -1250 becomes the compact form of
// 1250 in brackets. A value that is not a number goes to the formatter unbracketed.
QString onbStatementAmount(double v) {
  if (std::isnan(v) || v >= 0) return OnbFmt::compact(v);
  return u'(' + OnbFmt::compact(std::abs(v)) + u')';
}

// Amounts under half a rupee do not count: 0.4 is left out, while -0.5 is kept. A missing amount,
// or one that is not a number, is left out too.
bool onbStatementWorthy(const std::optional<double>& v) { return v && std::abs(*v) >= 0.5; }

// Words the line under the chart. With comparison on, a point labelled "Jun" reads "To Jun", its
// running total and last year's total; without it, the label and the point's own value. No
// selection, or an index outside the series, gives the invitation to tap and sets strong to false.
QString onbSalesReadout(const OnbSalesSnapshot& s, bool compare, std::optional<int> selected, bool* strong) {
  const std::vector<OnbPoint>& series = drawn(s, compare);
  if (!selected || *selected < 0 || *selected >= int(series.size())) {
    if (strong) *strong = false;
    return (compare ? QStringLiteral("Tap the chart to read the total up to any ")
                    : QStringLiteral("Tap the chart to read a ")) +
           bucketWord(s, compare);
  }
  if (strong) *strong = true;
  const OnbPoint& p = series[std::size_t(*selected)];
  QString line = p.label + QStringLiteral(" \u00b7 ") + OnbFmt::compact(p.value);
  // The earlier series can be shorter than the current one, so its point is added only where one
  // exists at that index.
  if (compare && *selected < int(s.comparePreviousPoints.size()))
    line += QStringLiteral(" \u00b7 last year ") + OnbFmt::compact(s.comparePreviousPoints[std::size_t(*selected)].value);
  if (compare) line = QStringLiteral("To ") + line;
  if (p.partial) line += QStringLiteral("  \u00b7  so far");
  if (p.projected) line += QStringLiteral("  \u00b7  on pace for ") + OnbFmt::compact(*p.projected);
  return line;
}

// Explains the projected last point, so it stays empty when that point has no projection.
// Comparison draws another series, and the text is left out there as well.
QString onbSalesPaceText(const OnbSalesSnapshot& s, bool compare) {
  if (compare || s.points.empty() || !s.points.back().projected) return {};
  const OnbPoint& p = s.points.back();
  const auto days = [](const std::optional<int>& d) { return OnbFmt::count(d ? std::optional<double>(*d) : std::nullopt); };
  return p.label + QStringLiteral(" is ") + days(p.elapsedDays) + QStringLiteral(" of ") + days(p.totalDays) +
         QStringLiteral(" days. The dashed outline is the pace it is running at, not money billed.");
}

// Needs comparison and at least two points, the same minimum that summary_ uses for showing the
// chart.
QString onbSalesCumulativeText(const OnbSalesSnapshot& s, bool compare) {
  if (!compare || s.points.size() < 2) return {};
  // When the snapshot has an effective start, that date is named, so the sentence matches where
  // the running total begins; otherwise the period's own start serves.
  const QString from = s.effectiveFromYmd.isEmpty() ? s.period.from : s.effectiveFromYmd;
  return QStringLiteral("Running total from ") + OnbFmt::date(from) + QStringLiteral(", against the same run through ") +
         s.period.compareLabel + u'.';
}

QString onbSalesBooksOpenText(const OnbSalesSnapshot& s) {
  if (!s.effectiveFromLater) return {};
  return QStringLiteral("These books open on ") + OnbFmt::date(s.booksStartYmd) +
         QStringLiteral(". Nothing was entered before that, so the chart starts there.");
}

QString onbSalesCompareSentence(const OnbSalesSnapshot& s) {
  if (!s.changePct) return nothingToCompare(s);
  const OnbPeriod& p = s.period;
  // Comparison dates that are not last year's are named by their window. This must come before the
  // custom test below, which would otherwise call them the same dates last year.
  if (!onbComparesLastYear(p)) return QStringLiteral("Compared with ") + OnbFmt::window(p.compareFrom, p.compareTo);
  if (p.kind == OnbPeriodKind::thisFy) return QStringLiteral("Compared with the same FY period last year");
  if (p.kind == OnbPeriodKind::custom) return QStringLiteral("Compared with the same dates last year");
  return QStringLiteral("Compared with ") + p.compareLabel;
}

QString onbSalesChangeCaption(const OnbSalesSnapshot& s) {
  if (!s.changePct) return nothingToCompare(s);
  return capitalised(s.period.compareLabel) + QStringLiteral(" was ") + OnbFmt::compact(s.previousNetSales);
}

QString onbReturnsNote(qint64 returnBills) {
  if (returnBills == 0) return QStringLiteral("no credit notes");
  return OnbFmt::count(double(returnBills)) + (returnBills == 1 ? QStringLiteral(" credit note") : QStringLiteral(" credit notes"));
}

// Lists the rows from gross sales down to invoice value. Credit notes are bracketed whatever their
// amount because they are taken off, while GST is bracketed only when negative.
std::vector<OnbStatementRow> onbSalesStatement(const OnbSalesSnapshot& s) {
  std::vector<OnbStatementRow> rows = {
      {QStringLiteral("gross"), QStringLiteral("Gross sales"), false, OnbFmt::compact(s.grossSales)},
      {QStringLiteral("returns"), QStringLiteral("Less: credit notes / returns"), false,
       u'(' + OnbFmt::compact(s.returns) + u')'},
      {QStringLiteral("net"), QStringLiteral("Net sales"), true, OnbFmt::compact(s.netSales)},
      {QStringLiteral("gst"), QStringLiteral("GST"), false, onbStatementAmount(s.gst)},
  };
  // The adjustments row appears only for an amount worth showing, and stands before the invoice
  // value because it is part of what leads to it.
  if (onbStatementWorthy(s.otherInvoiceAdjustments))
    rows.push_back({QStringLiteral("other"), QStringLiteral("Other invoice adjustments"), false,
                    onbStatementAmount(*s.otherInvoiceAdjustments)});
  rows.push_back({QStringLiteral("invoice"), QStringLiteral("Invoice value"), true, OnbFmt::compact(s.invoiceValue)});
  return rows;
}

OnbSalesSummary::OnbSalesSummary(QObject* parent)
    : QObject(parent),
      points_(OnbChartState::pointModel(this)),
      comparePoints_(OnbChartState::pointModel(this)),
      statement_(new KeyedListModel<OnbStatementRow>({{"rowKey", &OnbStatementRow::key},
                                                      {"label", &OnbStatementRow::label},
                                                      {"strong", &OnbStatementRow::strong},
                                                      {"value", &OnbStatementRow::value}},
                                                     [](const OnbStatementRow& r) { return r.key; }, this)) {}

// Fills the summary from a snapshot, or clears the lists and hides the chart when there is none.
// The other texts then keep their last values, so a view must go by the screen's state and not by
// these texts.
void OnbSalesSummary::show(const OnbSalesSnapshot* s, bool compare, std::optional<int> selected, int generation) {
  // Both models come from OnbChartState::pointModel and are held by a base type. The cast is
  // unchecked, so the row type here must stay the one that function creates.
  auto* points = static_cast<KeyedListModel<OnbPoint>*>(points_);
  auto* previous = static_cast<KeyedListModel<OnbPoint>*>(comparePoints_);
  if (!s) {
    points->setRows({});
    previous->setRows({});
    statement_->setRows({});
    chartShown_ = false;
    Q_EMIT chartChanged();
    return;
  }
  netCompact_ = OnbFmt::compact(s->netSales);
  netMoney_ = OnbFmt::money(s->netSales);
  hasChange_ = s->changePct.has_value();
  const double x = s->changePct.value_or(0);
  // The tone is 1, -1 or 0. A change of -12.5 gives -1 and a label of "Down" with the percentage
  // of 12.5; a missing change is read as 0 and gives "No change", which is why hasChange_ is kept
  // separately.
  deltaTone_ = hasChange_ && x > 0 ? 1 : hasChange_ && x < 0 ? -1 : 0;
  deltaText_ = OnbFmt::pct(std::abs(x));
  deltaLabel_ = deltaTone_ > 0   ? QStringLiteral("Up ") + deltaText_
                : deltaTone_ < 0 ? QStringLiteral("Down ") + deltaText_
                                 : QStringLiteral("No change");
  previousLine_ = (onbComparesLastYear(s->period) ? QStringLiteral("last year") : QStringLiteral("before")) + u' ' +
                  OnbFmt::compact(s->previousNetSales);
  basis_ = QStringLiteral("vs ") + s->period.compareLabel;
  compareSentence_ = onbSalesCompareSentence(*s);
  changeCaption_ = onbSalesChangeCaption(*s);
  // A single point makes no chart, so two are needed. The period's own points are counted even
  // when comparison draws the other series.
  chartShown_ = s->points.size() >= 2;
  lineChart_ = compare || s->period.isLineWhen(false);
  points->setRows(drawn(*s, compare));
  previous->setRows(compare ? s->comparePreviousPoints : std::vector<OnbPoint>{});
  selected_ = selected.value_or(-1);
  readout_ = onbSalesReadout(*s, compare, selected, &readoutStrong_);
  // Combines the snapshot's generation with the selected index, so the key changes when either the
  // figures or the selection do.
  readoutKey_ = QStringLiteral("sales-readout-") + QString::number(generation) + u'-' + QString::number(selected_);
  paceText_ = onbSalesPaceText(*s, compare);
  cumulativeText_ = onbSalesCumulativeText(*s, compare);
  booksOpenText_ = onbSalesBooksOpenText(*s);
  statement_->setRows(onbSalesStatement(*s));
  grossTile_ = OnbFmt::compact(s->grossSales);
  returnsTile_ = OnbFmt::compact(s->returns);
  returnsDanger_ = onbStatementWorthy(s->returns);
  returnsNote_ = onbReturnsNote(s->returnBills);
  gstTile_ = onbStatementAmount(s->gst);
  invoiceTile_ = OnbFmt::compact(s->invoiceValue);
  otherShown_ = onbStatementWorthy(s->otherInvoiceAdjustments);
  otherTile_ = otherShown_ ? onbStatementAmount(*s->otherInvoiceAdjustments) : QString();
  invoiceNote_ = otherShown_ ? QStringLiteral("net sales + GST + adjustments") : QStringLiteral("net sales + GST");
  // The signals go out after all fields and rows are set, so a handler that reads several of them
  // does not mix old and new figures.
  Q_EMIT figuresChanged();
  Q_EMIT chartChanged();
  Q_EMIT tilesChanged();
}

// Tapping the selected point again, or passing a negative index, clears the selection. Only the
// summary is redrawn, as the selection affects no other card and needs no read.
void OnbSalesSwipeState::selectPoint(int index) {
  const bool again = selectedPoint_ && *selectedPoint_ == index;
  selectedPoint_ = index < 0 || again ? std::nullopt : std::optional<int>(index);
  summary_->show(shown(), compare_, selectedPoint_, snapshotGeneration_);
}
