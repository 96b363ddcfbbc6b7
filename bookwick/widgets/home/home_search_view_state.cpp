/*
 * Turns the search's sections into one flat, keyed list of lines, and opens what a tapped row
 * stands for. A change in the search rebuilds the lines, then moves the loading, error and empty
 * flags, then tells the property groups. The scope set from outside goes both to the search, once
 * start() has run, and to the openers. Opening goes through a shared services object; a bill's
 * open also holds a token, the request number and a copy of the scope, so that a reply for a
 * search that has moved on is dropped.
 */
#include "widgets/home/home_search_view_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "kits/home/home_search_view_texts.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "kits/base/navigator.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/voucher_door/voucher_door.h"

#include <nlohmann/json.hpp>

#include <chrono>

using namespace home_search;
using namespace Qt::StringLiterals;

namespace {
const QString kViewLog = QStringLiteral("[HOME SEARCH] ");
constexpr std::chrono::milliseconds kNoticeFor{4000};
const QString kBillUnreadable = QStringLiteral("This bill could not be read. Please try again.");
}  // namespace

// The parameters are taken by value so that they live in the coroutine's own frame while it is
// suspended; references could outlive the caller's objects.
QCoro::Task<void> HomeSearchOpenServices::push(QString id, QVariantMap arguments) {
  auto job = Navigator::instance().push(std::move(id), std::move(arguments));
  co_await std::move(job);
}

QCoro::Task<Json> HomeSearchOpenServices::loadBill(SalesBillSnapshotScope scope, int limit) {
  auto job = SalesBillSnapshotApi().load(std::move(scope), limit);
  co_return co_await std::move(job);
}

QCoro::Task<void> HomeSearchOpenServices::showSalesBill(SalesBillSnapshotScope scope, QString companyName,
                                                        SalesBillLoader loader) {
  auto job = Navigator::instance().push(ScreenIds::salesBillSnapshot, salesBillSnapshotProperties(scope, companyName, loader));
  co_await std::move(job);
}

QCoro::Task<void> HomeSearchOpenServices::showVoucher(UniversalVoucherRequest request, std::function<bool()> canPresent) {
  VoucherDrilldownOptions options;
  options.canPresent = std::move(canPresent);
  const QPointer<QObject> context = context_;
  auto job = openVoucherThroughDoor(context, std::move(request), std::move(options));
  co_await std::move(job);
}

void HomeSearchOpenServices::notice(QString message) {
  MessageHelper::show(context_, MessageHelper::Kind::Info, message, kNoticeFor);
}

// The services hold this view through a QPointer, so a coroutine that keeps them alive longer than
// the view finds a null context, not a dangling one. The last function given to the model names
// lineKey as a line's identity.
HomeSearchViewState::HomeSearchViewState(QObject* parent)
    : ScreenState(parent),
      services_(std::make_shared<HomeSearchOpenServices>(this)),
      lines_(new KeyedListModel<HomeSearchLine>(
          {{"lineKey", &HomeSearchLine::lineKey},       {"type", [](const HomeSearchLine& l) { return int(l.type); }},
           {"sectionKey", &HomeSearchLine::sectionKey}, {"heading", &HomeSearchLine::heading},
           {"totalText", &HomeSearchLine::totalText},   {"firstRow", &HomeSearchLine::firstRow},
           {"rowKey", &HomeSearchLine::rowKey},         {"kind", &HomeSearchLine::kind},
           {"title", &HomeSearchLine::title},           {"dateText", &HomeSearchLine::dateText},
           {"isNarration", &HomeSearchLine::isNarration}, {"narration", &HomeSearchLine::narration},
           {"subtitle", &HomeSearchLine::subtitle},     {"masters", &HomeSearchLine::masters},
           {"participants", &HomeSearchLine::participants}, {"spinning", &HomeSearchLine::spinning},
           {"footerKind", [](const HomeSearchLine& l) { return int(l.footerKind); }}, {"footerText", &HomeSearchLine::footerText},
           {"footerEnabled", &HomeSearchLine::footerEnabled}},
          [](const HomeSearchLine& l) { return l.lineKey; }, this)) {
  // The lines come first: by the time followStatus() ends the loading, the list already holds the
  // answer.
  connect(&search_, &NewHomeSearchState::changed, this, [this] {
    rebuildLines();
    followStatus();
    notify();
  });
  connect(&search_, &NewHomeSearchState::focusFieldRequested, this, &HomeSearchViewState::focusFieldRequested);
  connect(&search_, &NewHomeSearchState::unfocusFieldRequested, this, &HomeSearchViewState::unfocusFieldRequested);
  connect(&search_, &NewHomeSearchState::fieldCleared, this, &HomeSearchViewState::fieldCleared);
}

// A page that has already called dispose() makes this the second call on the search.
HomeSearchViewState::~HomeSearchViewState() { search_.dispose(); }

// The scope is handed over before the search starts, so the first query already runs on the right
// books. The search gets the query as typed; the trimmed copy is kept only for backCloses().
void HomeSearchViewState::start(const QString& initialQuery) {
  started_ = true;
  initialQuery_ = initialQuery.trimmed();
  search_.setScope(scope_);
  search_.start(initialQuery);
}

void HomeSearchViewState::dispose() { search_.dispose(); }

// Before start() the setters only collect values, and start() hands them over together. Afterwards
// each changed value is a call of its own: a new company guid followed by a new name gives two
// setScope() calls, the first with the old name.
void HomeSearchViewState::moveScope() {
  Q_EMIT inputsChanged();
  if (started_) search_.setScope(scope_);
}
// An equal value returns early, here and in the three setters below, so a binding that is
// evaluated again does not disturb a running search.
void HomeSearchViewState::setCompanyGuid(const QString& v) {
  if (scope_.companyGuid == v) return;
  scope_.companyGuid = v;
  moveScope();
}
void HomeSearchViewState::setCompanyName(const QString& v) {
  if (scope_.companyName == v) return;
  scope_.companyName = v;
  moveScope();
}
void HomeSearchViewState::setFromDate(const QDate& v) {
  if (scope_.fromDate == v) return;
  scope_.fromDate = v;
  moveScope();
}
void HomeSearchViewState::setToDate(const QDate& v) {
  if (scope_.toDate == v) return;
  scope_.toDate = v;
  moveScope();
}
void HomeSearchViewState::setReduceMotion(bool v) {
  reduceMotion_ = v;
  search_.setReduceMotion(v);
  Q_EMIT inputsChanged();
}
void HomeSearchViewState::setColumnWidth(double v) {
  // The comparison is relative: 320 and 320.0000000001 count as equal, while against 0 every other
  // width is a change.
  if (qFuzzyCompare(columnWidth_, v)) return;
  columnWidth_ = v;
  Q_EMIT inputsChanged();
  rebuildLines();
  // dateBeside depends on the width and belongs to the answer group, so this call is what lets the
  // view see it flip.
  notify();
}
void HomeSearchViewState::setTextScale(double v) {
  if (qFuzzyCompare(textScale_, v)) return;
  textScale_ = v;
  Q_EMIT inputsChanged();
  rebuildLines();
  notify();
}

// Tells the groups and rebuilds the lines itself, so the view matches the cleared search whether
// or not clear() signals a change. The focus is asked for last, once the view is up to date.
void HomeSearchViewState::clearFromControl() {
  search_.clear();
  notify();
  rebuildLines();
  Q_EMIT focusFieldRequested();
}

void HomeSearchViewState::notify() { groups_.tell(this); }

// The flags move in an order that never shows two states at once: the error and the answer are set while
// still loading, then loading ends.
void HomeSearchViewState::followStatus() {
  // A new search raises loading before it drops the old error, so a failed search does not pass
  // for an answered one in between. The empty flag is left as it was.
  if (search_.searching()) {
    setLoading(true);
    setErrorText({});
    return;
  }
  setErrorText(search_.failed() ? kFailed : QString());
  // Only an open search that did not fail can say whether it is empty; otherwise the flag keeps
  // its last value.
  if (search_.active() && !search_.failed()) setEmpty(noResults());
  setLoading(false);
}

QString HomeSearchViewState::errorLine() const { return tooLongError(search_.text()); }

// The hint getters below rely on this check before they dereference sections() and its textHint,
// so it must stay first in each of them.
bool HomeSearchViewState::showHint() const {
  const auto& s = search_.sections();
  return s && s->textHint && interpretationHint(*s->textHint).shown;
}
bool HomeSearchViewState::hintFolded() const { return showHint() && interpretationHint(*search_.sections()->textHint).folded; }
QString HomeSearchViewState::hintLine() const { return showHint() ? interpretationHint(*search_.sections()->textHint).line : QString(); }
QString HomeSearchViewState::hintDetails() const {
  return showHint() ? interpretationHint(*search_.sections()->textHint).detailsLine : QString();
}
QString HomeSearchViewState::periodHint() const {
  const auto& s = search_.sections();
  return s && s->periodHint ? *s->periodHint : QString();
}
// A category that is unavailable counts as something to show, since its reason appears in a
// footer. No sections yet means no answer, hence false; sections with no categories at all give
// true.
bool HomeSearchViewState::noResults() const {
  const auto& s = search_.sections();
  if (!s) return false;
  for (const HomeSearchCategoryPtr& c : s->categories)
    if (c->rowCount() > 0 || c->unavailableReason()) return false;
  return true;
}
bool HomeSearchViewState::dateBeside() const { return dateBesideTitle(columnWidth_, textScale_); }

// Builds the whole list afresh and lets the model match it to the old one by lineKey. The prefixes
// keep the keys of one category apart: with key k, two rows and a footer, the lines are h|k,
// r|(first row's key), r|(second row's key) and f|k.
void HomeSearchViewState::rebuildLines() {
  std::vector<HomeSearchLine> out;
  const auto& shown = search_.sections();
  // The same test as showResults(). When it fails, `out` stays empty and setRows() below clears
  // the list.
  if (shown && search_.active() && !search_.searching() && !search_.failed()) {
    for (const HomeSearchCategoryPtr& c : shown->categories) {
      // Skips the categories that noResults() also counts as nothing, so an answer without results
      // leaves no lone headings.
      if (c->rowCount() == 0 && !c->unavailableReason()) continue;
      HomeSearchLine h;
      h.lineKey = u"h|"_s + c->key();
      h.type = HomeSearchLines::Heading;
      h.sectionKey = c->key();
      h.heading = sectionName(c->key());
      // An unknown total leaves the text empty; it is not shown as zero.
      h.totalText = c->total() ? indianGrouping(*c->total()) : QString();
      out.push_back(std::move(h));
      for (qsizetype i = 0; i < c->rowCount(); ++i) {
        const FinalHomeSearchRow& r = c->row(i);
        HomeSearchLine l;
        l.lineKey = u"r|"_s + rowKey(r);
        l.type = HomeSearchLines::Row;
        l.sectionKey = c->key();
        l.firstRow = i == 0;
        l.rowKey = rowKey(r);
        l.kind = r.kind;
        l.title = r.label;
        l.dateText = rowDate(r);
        l.isNarration = r.kind == u"narration";
        l.narration = r.narration.value_or(QString());
        l.subtitle = showsSubtitle(r) ? r.subtitle : QString();
        for (const FinalHomeSearchEntity& e : masterLines(r))
          l.masters << QVariantMap{{QStringLiteral("label"), e.label}, {QStringLiteral("entityGuid"), e.entityGuid}};
        l.participants = participantLabels(r);
        // The kind is checked as well as the guid, so only a voucher row can spin.
        l.spinning = r.kind == u"voucher" && search_.billGuid() == r.entityGuid;
        out.push_back(std::move(l));
      }
      const CategoryFooter f =
          categoryFooter(*c, search_.loadingMore(c->key()), search_.moreFailed(c->key()), search_.refreshing(), search_.refreshFailed());
      if (f.kind != CategoryFooter::Kind::None) {
        HomeSearchLine l;
        l.lineKey = u"f|"_s + c->key();
        l.type = HomeSearchLines::Footer;
        l.sectionKey = c->key();
        // Whatever is neither Unavailable nor MoreFailed is shown as LoadNext, so a kind added to
        // CategoryFooter needs its own branch here.
        l.footerKind = f.kind == CategoryFooter::Kind::Unavailable ? HomeSearchLines::Unavailable
                       : f.kind == CategoryFooter::Kind::MoreFailed ? HomeSearchLines::MoreFailed
                                                                    : HomeSearchLines::LoadNext;
        l.footerText = f.text;
        l.footerEnabled = f.enabled;
        out.push_back(std::move(l));
      }
    }
  }
  lines_->setRows(std::move(out));
}

// Looks the key up in the sections as they are now and returns a copy, which stays valid when the
// search replaces them. A key that is no longer there gives nullopt, and the tap does nothing.
std::optional<FinalHomeSearchRow> HomeSearchViewState::rowFor(const QString& key) const {
  const auto& shown = search_.sections();
  if (!shown) return std::nullopt;
  for (const HomeSearchCategoryPtr& c : shown->categories)
    for (qsizetype i = 0; i < c->rowCount(); ++i)
      if (rowKey(c->row(i)) == key) return c->row(i);
  return std::nullopt;
}

// A bill takes its own path because it must be fetched and checked before its page opens. The
// other openers only need a destination, and wait for nothing but a settled search.
void HomeSearchViewState::openWith(HomeSearchOpener opener, const FinalHomeSearchRow& row) {
  if (opener == HomeSearchOpener::None) return;
  if (opener == HomeSearchOpener::Bill) {
    launchAndLog(openBill(row), kViewLog);
    return;
  }
  if (!search_.settled()) return;
  const std::optional<Destination> d = destination(opener, row, scope_);
  if (!d) return;
  // The focus is given up before the push, unless the destination says that the field keeps it.
  if (!d->keepsFocus) Q_EMIT unfocusFieldRequested();
  launchAndLog(services_->push(d->screenId, d->arguments), kViewLog);
}

void HomeSearchViewState::openRow(const QString& key) {
  if (const std::optional<FinalHomeSearchRow> row = rowFor(key)) openWith(rowOpener(*row), *row);
}

// The tapped master is found again by its guid within the row, then turned into a row itself so
// that it opens by the same path as any other.
void HomeSearchViewState::openMaster(const QString& key, const QString& entityGuid) {
  const std::optional<FinalHomeSearchRow> row = rowFor(key);
  if (!row) return;
  for (const FinalHomeSearchEntity& e : row->matchedEntities)
    if (e.entityGuid == entityGuid) {
      openWith(matchedOpener(e), home_search::rowOf(e));
      return;
    }
}

// A search opened for a query is not closed here, and false leaves Back to the caller. The stored
// query is trimmed, so one of blanks counts as none.
bool HomeSearchViewState::backCloses() {
  if (!search_.active() || !initialQuery_.isEmpty()) return false;
  search_.close();
  return true;
}

namespace {
// The page's first read of the searched bill gets the reply already here; every other read calls again.
class SearchHandedBill final : public SalesBillSource {
 public:
  // load() is const, so the flag it sets lives behind a pointer.
  SearchHandedBill(Json reply, SalesBillSnapshotScope bill, std::shared_ptr<bool> handed,
                   HomeSearchOpenServicesPtr services)
      : reply_(std::move(reply)), bill_(std::move(bill)), handed_(std::move(handed)), services_(std::move(services)) {}
  QCoro::Task<Json> load(SalesBillSnapshotScope asked, int limit) const override {
    // The first read spends the reply, whatever it asks for. Reading bill A twice takes the kept
    // reply, then calls; reading B and then A calls both times. The limit must match too, as the
    // reply was fetched with the default one.
    if (!*handed_ && asked.sameAs(bill_) && limit == SalesBillSnapshotApi::kDefaultItemLimit) {
      *handed_ = true;
      co_return Json(reply_);
    }
    *handed_ = true;
    auto job = services_->loadBill(std::move(asked), limit);
    co_return co_await std::move(job);
  }

 private:
  Json reply_;
  SalesBillSnapshotScope bill_;
  std::shared_ptr<bool> handed_;
  HomeSearchOpenServicesPtr services_;
};
}  // namespace

// Runs past the life of the view if need be: after an await only locals are used until `self` has
// been tested. The row is a copy for the same reason.
QCoro::Task<void> HomeSearchViewState::openBill(FinalHomeSearchRow row) {
  QPointer<HomeSearchViewState> self(this);
  // One bill at a time, and none while the results are being refreshed, after a refresh failed, or
  // when the row belongs to another company than the scope.
  if (search_.billGuid() || search_.refreshing() || search_.refreshFailed() || row.companyGuid != scope_.companyGuid) co_return;
  const HomeSearchScope scope = scope_;
  const quint64 request = search_.request();
  const SalesBillSnapshotScope bill{row.companyGuid, row.entityGuid, scope.fromDate, scope.toDate};
  // Taken only after the checks above, since from here on the token has to be given back by
  // endBill() below.
  const quint64 token = search_.beginBill(row.entityGuid);
  // True while the view lives, the search is shown, this is still the current bill, and neither
  // the request nor the books have changed. `self` is tested first because the rest reads through
  // it.
  const auto wanted = [self, token, request, scope] {
    return self && self->search_.shown() && self->search_.billCurrent(token) && self->search_.request() == request &&
           self->scope_.sameBooksAs(scope);
  };
  // An own reference, as services_ cannot be reached once the view is gone.
  const HomeSearchOpenServicesPtr services = services_;
  try {
    if (row.voucherFamily != u"Sales") {
      Q_EMIT unfocusFieldRequested();
      // `wanted` goes along as canPresent, since the voucher is fetched on the other side of this
      // call and cannot be checked here.
      auto job = services->showVoucher(UniversalVoucherRequest{row.companyGuid, scope.companyName, row.entityGuid}, wanted);
      co_await std::move(job);
    } else {
      auto load = services->loadBill(bill, SalesBillSnapshotApi::kDefaultItemLimit);
      const Json reply = co_await std::move(load);
      // A reply that is no longer wanted is dropped without a notice.
      if (wanted()) {
        // Checked before any field is read; an exception thrown here ends in the catch below, as a
        // failed load does.
        SalesBillSnapshotApi::validate(reply, bill);
        // A missing state becomes an empty string and so falls to the last branch, the unreadable
        // notice.
        const QString state = json::string(reply, "state").value_or(QString());
        if (state == u"available") {
          Q_EMIT self->unfocusFieldRequested();
          // The page's first read of this very bill gets the reply already here; every other read calls again.
          auto handed = std::make_shared<bool>(false);
          SalesBillLoader loader = std::make_shared<const SearchHandedBill>(reply, bill, handed, services);
          auto job = services->showSalesBill(bill, scope.companyName, loader);
          co_await std::move(job);
        } else if (state == u"unavailable") {
          services->notice(QStringLiteral("A Sales bill snapshot is not available for this voucher."));
        } else {
          services->notice(kBillUnreadable);
        }
      }
    }
  } catch (const std::exception&) {
    if (wanted()) services->notice(kBillUnreadable);
  }
  // Also reached when the reply was dropped or an error was caught, so the row does not go on
  // spinning.
  if (self) self->search_.endBill(token);
}
