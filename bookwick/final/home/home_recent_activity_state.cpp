/*
 * Reads pages of recent vouchers for one scope and category and shows them as a card that turns
 * row by row or as a list. A read runs from load through runLoad and acceptPage, which adds the
 * rows and brings the view's model up to date through syncRows. Reads, auto-play waits and
 * messages each carry a counted id, and a late one whose id is no longer current changes nothing.
 * Setters before start() only store their values; after it a new scope or category reads again
 * from the first page.
 */
#include "final/home/home_recent_activity_state.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "kits/qb/qb_widgets.h"
#include "kits/base/navigator.h"
#include "final/home/home_screen_ids.h"
#include "kits/voucher_door/voucher_door.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <chrono>

namespace {

const QString kLog = QStringLiteral("HomeRecentActivity");

// A missing text becomes an invalid QVariant, so the view can tell it from an empty one.
QVariant optionalText(const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); }

}  // namespace

QCoro::Task<HomeActivityPage> HomeRecentActivityServices::loadPage(HomeActivityScope scope, QString category, qint64 offset,
                                                                  qint64 pageSize, std::optional<QString> snapshot) {
  auto job = HomeRecentActivityApi().load(std::move(scope), std::move(category), offset, pageSize, std::move(snapshot));
  co_return co_await std::move(job);
}

QCoro::Task<void> HomeRecentActivityServices::openVoucher(QString companyGuid, QString companyName, QString voucherGuid,
                                                          std::function<bool()> stillWanted, QPointer<QObject> context) {
  VoucherDrilldownOptions options;
  options.canPresent = std::move(stillWanted);
  auto job = openVoucherThroughDoor(context, {companyGuid, companyName, voucherGuid}, std::move(options));
  co_await std::move(job);
}

// The category in view travels as initialCategory, which the list page's own state takes up in
// start().
QCoro::Task<void> HomeRecentActivityServices::openList(HomeActivityScope scope, QString category) {
  auto job = Navigator::instance().push(ScreenIds::homeRecentActivity,
                                        {{QStringLiteral("companyGuid"), scope.companyGuid},
                                         {QStringLiteral("companyName"), scope.companyName},
                                         {QStringLiteral("fromYmd"), scope.fromYmd},
                                         {QStringLiteral("toYmd"), scope.toYmd},
                                         {QStringLiteral("refreshKey"), scope.refreshKey},
                                         {QStringLiteral("initialCategory"), category}});
  co_await std::move(job);
}

// Rows are keyed by voucher guid, and acceptPage keeps that key unique by refusing a page that
// repeats one. The filters are filled once, here.
HomeRecentActivityState::HomeRecentActivityState(QObject* parent)
    : QObject(parent),
      shown_(new KeyedListModel<HomeActivityShownRow>({{"voucherGuid", &HomeActivityShownRow::voucherGuid},
                                                       {"kind", &HomeActivityShownRow::kind},
                                                       {"title", &HomeActivityShownRow::title},
                                                       {"subtitle", &HomeActivityShownRow::subtitle},
                                                       {"dateText", &HomeActivityShownRow::dateText},
                                                       {"amount", &HomeActivityShownRow::amount},
                                                       {"amountText", &HomeActivityShownRow::amountText},
                                                       {"amountLabel", &HomeActivityShownRow::amountLabel},
                                                       {"dateWarning", &HomeActivityShownRow::dateWarning},
                                                       {"categoriesText", &HomeActivityShownRow::categoriesText},
                                                       {"startsDate", &HomeActivityShownRow::startsDate}},
                                                      [](const HomeActivityShownRow& r) { return r.voucherGuid; }, this)),
      filters_(new KeyedListModel<HomeActivityFilter>({{"key", &HomeActivityFilter::key}, {"label", &HomeActivityFilter::label}},
                                                      [](const HomeActivityFilter& f) { return f.key; }, this)) {
  groups_.follow(this, &HomeRecentActivityState::changed);
  std::vector<HomeActivityFilter> filters;
  for (const QString& key : home_activity::categoryKeys()) filters.push_back({key, home_activity::categoryLabel(key)});
  filters_->setRows(std::move(filters));
}

// Ids are counted up before use, so zero matches no read or wait still under way: a reply arriving
// during teardown is dropped.
HomeRecentActivityState::~HomeRecentActivityState() {
  token_ = 0;
  timer_ = 0;
}

void HomeRecentActivityState::start() {
  if (started_) return;
  started_ = true;
  category_ = initialCategory_;
  load();
}

// Goes through setScope field by field, so after start() a change of both days begins two reads;
// the second takes a new token and the first reply is dropped.
void HomeRecentActivityState::setScopeField(QString HomeActivityScope::*field, const QString& v) {
  HomeActivityScope next = scope_;
  next.*field = v;
  setScope(next);
}

void HomeRecentActivityState::setScope(const HomeActivityScope& scope) {
  if (scope.sameAs(scope_)) return;
  scope_ = scope;
  Q_EMIT scopeChanged();
  if (!started_) return;
  index_ = 0;
  load();
}

void HomeRecentActivityState::setListMode(bool v) {
  if (listMode_ == v) return;
  listMode_ = v;
  Q_EMIT inputsChanged();
}

// An unknown key falls back to "all". After start() the category in view stays as it is; only
// select() changes it then.
void HomeRecentActivityState::setInitialCategory(const QString& v) {
  if (initialCategory_ == v) return;
  initialCategory_ = home_activity::categoryKeys().contains(v) ? v : QStringLiteral("all");
  if (!started_) category_ = initialCategory_;
  Q_EMIT inputsChanged();
}

void HomeRecentActivityState::setReduceMotion(bool v) {
  if (reduceMotion_ == v) return;
  reduceMotion_ = v;
  Q_EMIT inputsChanged();
  Q_EMIT changed();
}

// No wait is started or stopped here: tickAllowed reads the flag at each tick, so turning resumes
// by itself when the app is active again.
void HomeRecentActivityState::setAppActive(bool v) {
  if (appActive_ == v) return;
  appActive_ = v;
  Q_EMIT inputsChanged();
}

void HomeRecentActivityState::setItem(QObject* v) {
  if (item_ == v) return;
  item_ = v;
  Q_EMIT inputsChanged();
}

// With `more` the held rows stay and the read continues after them; without it everything is
// emptied first, so rows of an old scope or category do not stand under the new one. `advance`
// moves the card on to the first row the page brings.
void HomeRecentActivityState::load(bool advance, bool more) {
  const quint64 token = ++tokens_;
  // From here any earlier read is unwanted, whatever it returns.
  token_ = token;
  loading_ = true;
  error_ = false;
  std::optional<HomeActivityPage> page = page_;
  if (!more) {
    rows_.clear();
    loadedGuids_.clear();
    page_.reset();
    index_ = 0;
    syncRows();
  }
  Q_EMIT changed();
  launchAndLog(runLoad(token, scope_, category_, more ? page : std::nullopt, advance, more), kLog);
}

QCoro::Task<void> HomeRecentActivityState::runLoad(quint64 token, HomeActivityScope scope, QString category,
                                                   std::optional<HomeActivityPage> page, bool advance, bool more) {
  // The state may be destroyed while the read is awaited, so after the await members are reached
  // through this pointer and not through `this`.
  QPointer<HomeRecentActivityState> self(this);
  // A further page starts at the last page's nextOffset and sends back its snapshot; a first page
  // starts at 0 with no snapshot.
  const qint64 offset = more && page && page->nextOffset ? *page->nextOffset : 0;
  const std::optional<QString> snapshot = more && page ? page->snapshot : std::nullopt;
  const qint64 size = listMode_ ? kListPage : kCardPage;
  const auto wanted = [&] { return self && self->token_ == token && scope.sameAs(self->scope_); };
  const HomeRecentActivityServicesPtr services = services_;  // kept while the read runs
  try {
    auto job = services->loadPage(scope, category, offset, size, snapshot);
    HomeActivityPage next = co_await std::move(job);
    // loading_ is left alone here, because it now belongs to the newer read.
    if (!wanted()) co_return;
    // A stale further page cannot be joined to the rows held, so reading starts again from the
    // top. A stale first page is accepted instead and shown as a failure by statusKind, which
    // keeps this from reloading in a loop.
    if (next.state == u"stale" && more) {
      self->showSnack(kStaleMessage);
      self->load();
      co_return;
    }
    self->acceptPage(std::move(next), advance);
    Q_EMIT self->changed();
    self->armAuto();
  } catch (const std::exception&) {
    // Rows and page_ are kept on failure, so retry() can ask for the same further page again.
    if (!self || self->token_ != token) co_return;
    self->loading_ = false;
    self->error_ = true;
    Q_EMIT self->changed();
  }
}

// The whole page is checked before anything changes: with A, B and C held, a page of C and D is
// refused and D is not added either.
void HomeRecentActivityState::acceptPage(HomeActivityPage page, bool advance) {
  // Against the voucher set kept as rows are appended, so a page costs the same however many came before.
  QSet<QString> onPage;
  for (const HomeActivityRow& r : page.rows)
    if (loadedGuids_.contains(r.voucherGuid) || onPage.contains(r.voucherGuid))
      throw FormatError(QStringLiteral("Repeated activity page"));
    else
      onPage.insert(r.voucherGuid);
  const bool brought = !page.rows.isEmpty();
  loadedGuids_.unite(onPage);
  rows_ += page.rows;
  syncRows();
  page_ = std::move(page);
  loading_ = false;
  // With 5 rows held and the index at 4, a page of 5 moves it to min(5, 9) = 5, the first new row.
  // An empty page leaves it where it was.
  if (advance && brought) index_ = int(std::min<qsizetype>(index_ + 1, rows_.size() - 1));
}

// Clearing timer_ first disowns a wait still running, and the new id leaves one chain of waits
// able to turn the card.
void HomeRecentActivityState::armAuto() {
  timer_ = 0;
  if (!autoPlay_ || listMode_ || rows_.size() < 2) return;
  const quint64 id = ++timers_;
  timer_ = id;
  advanceAfterSleep(id);
}

// Each wait is this state's (afterSleep): a state that goes leaves none behind.
void HomeRecentActivityState::advanceAfterSleep(quint64 id) {
  afterSleep(std::chrono::milliseconds(kAdvanceMs), this, [this, id] {
    // An outdated wait ends here without starting another, which is how setting timer_ to 0 stops
    // auto-play.
    if (timer_ != id) return;
    // A tick that is not allowed skips the move but still waits again, so a pause does not end the
    // chain.
    if (tickAllowed()) {
      // Auto-play goes round the first five rows at most: 8 rows give 0, 1, 2, 3, 4, 0, and 3 rows
      // give 0, 1, 2, 0.
      const int span = int(std::min<qsizetype>(rows_.size(), 5));
      index_ = (index_ + 1) % span;
      Q_EMIT changed();
    }
    advanceAfterSleep(id);
  });
}

// Without an item, or with one that no page holds, the card counts as uncovered.
bool HomeRecentActivityState::coveredByAnotherPage() const {
  if (!item_) return false;
  Navigator& nav = Navigator::instance();
  QObject* holder = nav.pageHolding(item_);
  return holder && holder != nav.currentPage();
}

bool HomeRecentActivityState::tickAllowed() const {
  return !listMode_ && autoPlay_ && appActive_ && !opening_ && !loading_ && rows_.size() >= 2 && !reduceMotion_ &&
         !coveredByAnotherPage();
}

// Only the sign of delta counts, and a move by hand turns auto-play off until it is toggled on.
// Past the last held row the next page is read and acceptPage makes the move; at either end with
// nothing further the index stays.
void HomeRecentActivityState::step(int delta) {
  if (loading_) return;
  autoPlay_ = false;
  timer_ = 0;
  if (delta > 0 && index_ == count() - 1 && hasMore()) {
    load(true, true);
    return;
  }
  const int next = index_ + (delta > 0 ? 1 : -1);
  if (next >= 0 && next < count()) index_ = next;
  Q_EMIT changed();
}

void HomeRecentActivityState::dragStart() {
  drag_ = 0;
  autoPlay_ = false;
  timer_ = 0;
  Q_EMIT changed();
}

void HomeRecentActivityState::dragUpdate(double dx) { drag_ += dx; }

// Either a long enough drag or a fast enough flick turns the card. Distance decides the direction
// when it passes its limit, so a long drag left that ends in a flick right still goes to the next
// row.
void HomeRecentActivityState::dragEnd(double velocity) {
  const double distance = drag_;
  drag_ = 0;
  if (std::abs(distance) <= kSwipeDistance && std::abs(velocity) <= kSwipeVelocity) return;
  const double sign = std::abs(distance) > kSwipeDistance ? distance : velocity;
  step(sign < 0 ? 1 : -1);
}

void HomeRecentActivityState::toggleAutoPlay() {
  if (!canAutoPlay()) return;
  autoPlay_ = !autoPlay_;
  // Starting at 0 keeps the index inside the five rows that auto-play goes round.
  if (autoPlay_) index_ = 0;
  Q_EMIT changed();
  // Called for both directions: when auto-play has just gone off, armAuto clears the timer and
  // returns.
  armAuto();
}

void HomeRecentActivityState::select(const QString& key) {
  if (key == category_ || !home_activity::categoryKeys().contains(key)) return;
  category_ = key;
  autoPlay_ = false;
  timer_ = 0;
  load();
}

// Only a failed further page is asked for again with the rows kept; any other state, such as an
// unavailable answer, reads from the first page.
void HomeRecentActivityState::retry() {
  if (loading_) return;
  load(false, error_ && !rows_.isEmpty() && hasMore());
}

void HomeRecentActivityState::loadMore() {
  if (canLoadMore()) load(false, true);
}

void HomeRecentActivityState::viewAll() {
  autoPlay_ = false;
  timer_ = 0;
  Q_EMIT changed();
  launchAndLog(services_->openList(scope_, category_), kLog);
}

// opening_ refuses a second open and holds back auto-play ticks until this one ends.
void HomeRecentActivityState::open(int row) {
  if (opening_ || row < 0 || row >= count()) return;
  const HomeActivityScope scope = scope_;
  const quint64 token = token_;
  autoPlay_ = false;
  timer_ = 0;
  opening_ = true;
  Q_EMIT changed();
  // Copied, since a reload can clear rows_ while the voucher is opening.
  const HomeActivityRow r = rows_[row];
  // The lambda captures nothing and takes its values as parameters: a coroutine keeps its
  // parameters in its own frame, while captures would go with the temporary lambda at the end of
  // this statement.
  launchAndLog(
      [](QPointer<HomeRecentActivityState> self, HomeActivityRow r, HomeActivityScope scope, quint64 token) -> QCoro::Task<void> {
        const auto stillWanted = [self, scope, token] {
          // A reload or a change of scope since the tap makes the voucher unwanted.
          return self && self->scope_.sameAs(scope) && self->token_ == token;
        };
        bool failedToOpen = false;
        try {
          const HomeRecentActivityServicesPtr services = self->services_;  // kept while the voucher is open
          auto job = services->openVoucher(r.companyGuid, scope.companyName, r.voucherGuid, stillWanted, self.data());
          co_await std::move(job);
        } catch (const std::exception&) {
          failedToOpen = true;
        }
        if (failedToOpen && stillWanted()) self->showSnack(kOpenFailed);
        // Reset even when the voucher is no longer wanted; otherwise no row could be opened again.
        if (self) {
          self->opening_ = false;
          Q_EMIT self->changed();
        }
      }(QPointer<HomeRecentActivityState>(this), r, scope, token),
      kLog);
}

// A newer message takes a new id, so the older message's timer does not clear it early.
void HomeRecentActivityState::showSnack(const QString& text) {
  const quint64 id = ++snackId_;
  snack_ = text;
  Q_EMIT changed();
  afterSleep(std::chrono::milliseconds(kSnackMs), this, [this, id] {
    if (snackId_ != id) return;
    snack_.clear();
    Q_EMIT changed();
  });
}

// Marks the first row of each run of equal dates: 20240503, 20240503, 20240502 give true, false,
// true.
bool HomeRecentActivityState::startsDate(int row) const {
  if (row < 0 || row >= count()) return false;
  return row == 0 || rows_[row].date != rows_[row - 1].date;
}

// Returns the first dot's row and the number of dots, keeping the current row in the middle where
// it can. Of 12 rows, index 6 gives {4, 5} and index 11 gives {7, 5}; 3 rows give {0, 3}.
std::pair<int, int> HomeRecentActivityState::positionDots(int index, int count) {
  const int n = std::min(count, 5);
  const int first = std::max(0, std::min(index - 2, count - n));
  return {first, n};
}

// 20240503 becomes 03-May-2024; a text that is not a date is returned unchanged.
QString HomeRecentActivityState::dateText(const QString& ymd) {
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  return d.isValid() ? QLocale(QLocale::English).toString(d, QStringLiteral("dd-MMM-yyyy")) : ymd;
}

QString HomeRecentActivityState::syncText(const QString& isoTime) {
  const QDateTime t = QDateTime::fromString(isoTime, Qt::ISODateWithMs);
  const QDateTime parsed = t.isValid() ? t : QDateTime::fromString(isoTime, Qt::ISODate);
  if (!parsed.isValid()) return QStringLiteral("time unavailable");
  return QLocale(QLocale::English).toString(parsed.toLocalTime(), QStringLiteral("d MMM, h:mm AP"));
}

QString HomeRecentActivityState::syncedText() const {
  if (!page_ || !page_->lastSyncedAt) return {};
  return QStringLiteral("Synced ") + syncText(*page_->lastSyncedAt);
}

QString HomeRecentActivityState::windowText() const {
  return dateText(scope_.fromYmd) + QStringLiteral(" – ") + dateText(scope_.toYmd);
}

// Reading comes before everything else, and a failure before emptiness, so an unavailable answer
// without rows is not reported as a period without vouchers.
HomeRecentActivityState::StatusKind HomeRecentActivityState::statusKind() const {
  if (loading_) return StatusKind::Reading;
  const bool bad = page_ && (page_->state == u"unavailable" || page_->state == u"stale");
  if (!error_ && !bad) return rows_.isEmpty() && page_ ? StatusKind::NoVouchers : StatusKind::NoStatus;
  return StatusKind::ReadFailed;
}

QString HomeRecentActivityState::statusText() const {
  const StatusKind kind = statusKind();
  if (kind == StatusKind::NoVouchers) return QStringLiteral("No recent vouchers in this period.");
  if (kind != StatusKind::ReadFailed) return {};
  // Comes before the page's reason, because after a failed further page page_ still holds the last
  // good answer.
  if (error_) return QStringLiteral("Recent activity could not be read.");
  if (page_ && page_->reason) return *page_->reason;
  return QStringLiteral("Recent activity is unavailable.");
}

// The label stands in for a missing party name, and the amount's reason for a missing amount.
// Categories are listed only when there are two or more.
HomeActivityShownRow HomeRecentActivityState::shownRow(qsizetype i) const {
  const HomeActivityRow& r = rows_[i];
  QStringList labels;
  for (const QString& c : r.categories) labels << home_activity::categoryLabel(c);
  return {r.voucherGuid, r.kind, r.partyName.isEmpty() ? r.label : r.partyName,
          r.voucherNumber.isEmpty() ? r.label : r.label + QStringLiteral(" · ") + r.voucherNumber, dateText(r.date),
          optionalText(r.amount),
          r.amount ? QbMoney::exactText(*r.amount) : r.amountReason.value_or(QStringLiteral("Amount unavailable")),
          optionalText(r.amountLabel), optionalText(r.dateWarning),
          r.categories.size() > 1 ? labels.join(QStringLiteral(" · ")) : QString(), startsDate(int(i))};
}

void HomeRecentActivityState::syncRows() {
  // A further page only adds rows: a held row never changes, as its date mark looks only at the row before it.
  const auto held = qsizetype(shown_->rows().size());
  // Comparing one guid is enough to know the shown rows are the start of rows_, as rows_ is only
  // appended to or cleared and its guids are unique.
  if (held > 0 && held <= rows_.size() && shown_->rows().back().voucherGuid == rows_[held - 1].voucherGuid) {
    std::vector<HomeActivityShownRow> more;
    more.reserve(size_t(rows_.size() - held));
    for (qsizetype i = held; i < rows_.size(); ++i) more.push_back(shownRow(i));
    shown_->appendRows(std::move(more));
    return;
  }
  // Reached when the model is empty, as for a first page, or when load() has just cleared rows_.
  std::vector<HomeActivityShownRow> out;
  out.reserve(size_t(rows_.size()));
  for (qsizetype i = 0; i < rows_.size(); ++i) out.push_back(shownRow(i));
  shown_->setRows(std::move(out));
}

// An index outside the rows gives a default row, as when a new read has emptied them.
HomeActivityShownRow HomeRecentActivityState::current() const {
  if (index_ < 0 || index_ >= count() || size_t(index_) >= shown_->rows().size()) return {};
  return shown_->rows()[size_t(index_)];
}
