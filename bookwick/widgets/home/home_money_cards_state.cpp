/*
 * Drives the money cards on the home page: a strip state supplies the views with a sales reader, a
 * company type and a revision number, while two card states read the top sellers and the
 * outstanding amounts. Both cards go through OnbPreload's keyed shared reads, joining a whole read
 * that is kept or running and otherwise asking for just the few rows they show. In each card
 * fetch() parks the snapshot in fetched_ and returns an empty Json, then acceptReply() moves the
 * snapshot out and decides whether there is something to show. The company, period or side can
 * change while a coroutine waits, so results are checked against the state at the time they
 * arrive.
 */
#include "widgets/home/home_money_cards_state.h"

#include "app_state/app_date_range.h"
#include "core/async.h"
#include "core/clock.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/home/home_search_destinations.h"
#include "core/log.h"
#include "kits/base/dialog_host.h"
#include "core/value_notifier.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "period/date_utils.h"
#include "services/local_store/local_company_store.h"
#include "services/api/cloud_route.h"
#include "services/sync/company_type_resolver.h"
#include "utils/amount_formatter.h"
#include "utils/secure_storage.h"

#include <QColor>
#include <QDebug>
#include "core/errors.h"
#include "core/service_code_error.h"
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// An unknown type becomes an empty string, and typeFrom() turns that back into nullopt, so
// "unknown" survives the trip through the text property. A new CompanyType needs a line in both
// functions, or it will pass as unknown.
QString typeText(std::optional<CompanyType> t) {
  if (!t) return {};
  switch (*t) {
    case CompanyType::trading: return QStringLiteral("trading");
    case CompanyType::manufacturing: return QStringLiteral("manufacturing");
    case CompanyType::services: return QStringLiteral("services");
  }
  return {};
}

// The match is exact, so "Trading" gives nullopt just as an empty text does.
std::optional<CompanyType> typeFrom(const QString& t) {
  if (t == u"trading") return CompanyType::trading;
  if (t == u"manufacturing") return CompanyType::manufacturing;
  if (t == u"services") return CompanyType::services;
  return std::nullopt;
}

// The house date form; a text that is no yyyyMMdd date shows as it came.
QString dashed(const QString& ymd) {
  // An empty date or a ten-character "2024-03-31" comes back untouched; "20240331" has eight
  // characters and goes on to OnbFmt::date().
  if (ymd.size() != 8) return ymd;
  return OnbFmt::date(ymd);
}

// The default period and the preload keys take the day from this one place, so they agree on which
// day it is.
QDate today() { return Clock::instance().indiaToday(); }

}  // namespace

// ---- strip --------------------------------------------------------------------------------------------

QCoro::Task<bool> HomeUspStripServices::hasLocalCopy(QString guid) {
  const auto file = co_await LocalCompanyStore::fileIfDownloaded(std::move(guid));
  co_return file.has_value();
}

QCoro::Task<std::optional<CompanyType>> HomeUspStripServices::companyType(QString guid) {
  co_return co_await CompanyTypeResolver::resolve(std::move(guid));
}

std::shared_ptr<OnbRemoteDb> HomeUspStripServices::db(const QString& guid) { return OnbRemoteDb::overCloud(guid); }

HomeUspStripState::HomeUspStripState(QObject* parent) : QObject(parent) {}

HomeUspStripState::~HomeUspStripState() { stop(); }

// The guard keeps a second call from adding a second store watch; stop() clears the flag, so the
// strip can start again. shown_ is set before build() because the lookups begun below drop their
// answers when it is false, and they may finish without waiting.
void HomeUspStripState::start() {
  if (shown_) return;
  shown_ = true;
  build();
  Q_EMIT partsChanged();  // the views see the new sales reader
  resolveType();
  storeWatch_ = connect(&LocalCompanyStore::revision(), &CounterNotifier::changed, this, [this] { sourceChanged(); });
}

// Nothing in flight is cancelled here. A local-copy check or type lookup that resumes later sees
// shown_ false and drops its answer.
void HomeUspStripState::stop() {
  shown_ = false;
  disconnect(storeWatch_);
}

// While hidden, only the guid is stored and announced, since start() builds the reader later.
// While shown, the old company's type is cleared before partsChanged, so the views do not pair it
// with the new company's reader.
void HomeUspStripState::setCompanyGuid(const QString& guid) {
  if (guid == companyGuid_) return;
  companyGuid_ = guid;
  Q_EMIT companyChanged();
  if (!shown_) return;
  type_.reset();
  build();
  Q_EMIT partsChanged();
  resolveType();
}

// Only a change of the number matters, not its size or direction. A tick that comes while hidden
// is recorded without a refresh.
void HomeUspStripState::setRefreshTick(int tick) {
  if (tick == refreshTick_) return;
  refreshTick_ = tick;
  Q_EMIT refreshTickChanged();
  if (shown_) refresh();
}

QString HomeUspStripState::companyTypeText() const { return typeText(type_); }

// Works by prefix, so the caller need not know which periods or dates were read. Outstanding
// answers take four prefixes: two sides, each with full off and on.
void HomeUspStripState::forgetCachedAnswers(const QString& companyGuid) {
  OnbPreload::forgetPrefix(OnbSalesRepository::preloadPrefix(companyGuid));
  for (const OnbOsSide s : {OnbOsSide::receivable, OnbOsSide::payable})
    for (const bool full : {false, true}) OnbPreload::forgetPrefix(onbOsKeyPrefix(companyGuid, s, full));
}

// An empty guid leaves no reader. The local-copy check begun here can outlast this call, in which
// case it announces its finding with a partsChanged of its own.
void HomeUspStripState::build() {
  sales_ = companyGuid_.isEmpty() ? nullptr : std::make_unique<OnbSalesRepository>(services_->db(companyGuid_));
  useLocalIfAvailable();
}

QCoro::Task<void> HomeUspStripState::useLocalIfAvailable() {
  const QString asked = companyGuid_;
  if (asked.isEmpty()) co_return;
  QPointer<HomeUspStripState> self(this);
  const bool found = co_await services_->hasLocalCopy(asked);
  // The guid is compared again after the wait: if the company went from A to B meanwhile, an
  // answer about A must not raise the revision the views now read for B.
  if (!found || !self || !self->shown_ || self->companyGuid_ != asked) co_return;
  forgetCachedAnswers(asked);
  ++revision_;
  Q_EMIT partsChanged();
}

// Kept answers and the resolved type are dropped before the signal, because a directly connected
// view may read again inside the emit and would otherwise be handed the old answer. The reader
// itself stays; sourceChanged() is the path that replaces it.
void HomeUspStripState::refresh() {
  if (companyGuid_.isEmpty()) return;
  forgetCachedAnswers(companyGuid_);
  CompanyTypeResolver::invalidate(companyGuid_);
  ++revision_;
  Q_EMIT partsChanged();
  resolveType();
}

QCoro::Task<void> HomeUspStripState::resolveType() {
  const QString asked = companyGuid_;
  if (asked.isEmpty()) co_return;
  QPointer<HomeUspStripState> self(this);
  std::optional<CompanyType> t;
  try {
    t = co_await services_->companyType(asked);
  } catch (...) {
    t.reset();  // an unknown type leaves the cards to choose without it
  }
  // A failed lookup arrives here as nullopt and so clears a type known earlier. An unchanged
  // answer ends without a signal, which spares the views a second update after refresh() has
  // already sent one.
  if (!self || !self->shown_ || self->companyGuid_ != asked || t == self->type_) co_return;
  self->type_ = t;
  Q_EMIT self->partsChanged();
}

// A change in the local store may change where the reader should read from, so the reader is
// rebuilt as well as the answers forgotten. If build()'s check then finds a local copy, the
// revision rises twice: from 4 to 5 here, and once more for the check.
void HomeUspStripState::sourceChanged() {
  if (!shown_ || companyGuid_.isEmpty()) return;
  build();
  forgetCachedAnswers(companyGuid_);
  ++revision_;
  Q_EMIT partsChanged();
}

// ---- top sellers ----------------------------------------------------------------------------------------

HomeTopSellersCardState::HomeTopSellersCardState(QObject* parent)
    : ScreenState(parent),
      opener_(FinalDatePickerOpener::defaults()),
      rowsModel_(new KeyedListModel<TopSellerRow>({{"rank", &TopSellerRow::rank},
                                                   {"name", &TopSellerRow::name},
                                                   {"share", &TopSellerRow::share},
                                                   {"amount", &TopSellerRow::amount}},
                                                  [](const TopSellerRow& r) { return r.name; }, this)) {
  setLogPrefix(QStringLiteral("HomeTopSellersCard: "));
  // The model is refilled from rows_ on each changed(), which statusSettled() emits last, so code
  // that fills or clears rows_ need not touch the model.
  connect(this, &HomeTopSellersCardState::changed, this, [this] { rowsModel_->setRows({rows_.begin(), rows_.end()}); });
}

QString HomeTopSellersCardState::companyTypeText() const { return typeText(type_); }
// The type is used when acceptReply() picks the lens. This setter does not rank rows again that
// are already on the card.
void HomeTopSellersCardState::setCompanyTypeText(const QString& t) {
  type_ = typeFrom(t);
  Q_EMIT inputsChanged();
}

// The opening period is kept beside the current one so that pick() can later restore it with its
// own kind and label.
void HomeTopSellersCardState::start() {
  setShown(true);
  const QDate day = today();
  period_ = OnbPeriod::build(OnbPeriod::defaultKind(day), day);
  openingPeriod_ = period_;
  load();
}

// The whole snapshot and the few-rows read are kept under separate keys, so neither answers for
// the other. retry() forgets both, because fetch() may have used either one.
QString HomeTopSellersCardState::key() const {
  return OnbSalesRepository::preloadKeyForPeriod(companyGuid_, period_, today());
}

QString HomeTopSellersCardState::topRowsKey() const {
  return OnbSalesRepository::topRowsPreloadKeyForPeriod(companyGuid_, period_, today());
}

// The lens is set only once acceptReply() has sales to rank. While loading, and for a period
// without bills, the neutral title stays.
QString HomeTopSellersCardState::title() const {
  if (!lens_) return QStringLiteral("What earns the most");
  return *lens_ == TopSellerLens::items ? QStringLiteral("Top selling items") : QStringLiteral("Top clients");
}

QString HomeTopSellersCardState::windowText(const OnbPeriod& p) { return dashed(p.from) + QStringLiteral(" to ") + dashed(p.to); }

// With 5 shown of 12 clients the text starts "Top 5 of 12 clients"; with 3 of 3 it starts "3
// clients". Each added sentence brings its own leading full stop, so a single closing one is
// needed at the end, and none when only the count and window are shown.
QString HomeTopSellersCardState::basisText(const OnbSalesSnapshot& s, const TopSellerChoice& choice, int shown, int total) {
  const QString word = choice.lens == TopSellerLens::clients ? QStringLiteral("clients") : QStringLiteral("items");
  QString out = shown < total ? QStringLiteral("Top %1 of ").arg(shown) + OnbFmt::count(double(total)) + u' ' + word
                              : OnbFmt::count(double(total)) + u' ' + word;
  out += QStringLiteral(" · ") + windowText(s.period);
  bool appended = false;
  if (choice.fellBack) {
    out += QStringLiteral(". These books record no stock items, so this ranks ") + word + QStringLiteral(" instead");
    appended = true;
  }
  if (s.truncatedByBooks()) {
    out += QStringLiteral(". Sales to ") + OnbFmt::date(s.effectiveToYmd);
    appended = true;
  }
  if (appended) out += u'.';
  return out;
}

// The base retry is called by its qualified name. This class's own retry() ends in load(), so a
// plain call would recurse without end.
void HomeTopSellersCardState::load() {
  ++loadNumber_;
  ScreenState::retry();
}

// A new read shows its period's window under the skeleton and the lens-free title.
void HomeTopSellersCardState::statusSettled() {
  if (status() == Status::Loading) {
    // acceptReply() appends to rows_ without clearing it, so the rows must be emptied here first;
    // otherwise a second read would list its rows below those of the first.
    lens_.reset();
    rows_.clear();
    message_.clear();
    footnote_ = windowText(period_);
  }
  Q_EMIT changed();
}

QCoro::Task<Json> HomeTopSellersCardState::fetch() {
  // The inputs are copied before the first wait, because the setters may change the members
  // meanwhile. The loader captures these copies rather than the card, since a shared read can
  // outlive it, and it holds the reader weakly so that a deleted one raises an error instead of
  // being used.
  QPointer<OnbSalesRepository> repo = sales_;
  const QString company = companyGuid_;
  const OnbPeriod period = period_;
  // The whole snapshot when a read of it is kept or running (the dashboard's warm-up, the deck); else the
  // card asks for its own rows alone, which stays as small as the card however long the books' lists are.
  const QString whole = key();
  // This one flag picks both the key and the call inside the loader. They must stay paired: a
  // few-rows snapshot stored under the whole key would reach other readers as if it were complete.
  const bool shared = OnbPreload::futureFor(whole).has_value();
  const QString readKey = shared ? whole : topRowsKey();
  auto loader = [repo, company, period, shared]() -> QCoro::Task<std::optional<OnbSalesSnapshot>> {
    if (!repo) throw std::runtime_error("no sales reader");
    if (shared) {
      OnbSalesSnapshot s = co_await repo->load(company, false, period);
      co_return std::optional<OnbSalesSnapshot>(std::move(s));
    }
    OnbSalesSnapshot s = co_await repo->loadTopRows(company, period, kShownRows);
    co_return std::optional<OnbSalesSnapshot>(std::move(s));
  };
  QPointer<HomeTopSellersCardState> self(this);
  auto reading = OnbPreload::onceShared<OnbSalesSnapshot>(readKey, std::move(loader));
  std::shared_ptr<const OnbSalesSnapshot> s = co_await std::move(reading);
  // Another company's card now: its answer is not this card's.
  if (self && self->companyGuid_ != company) self->dropRequest();
  // The snapshot travels through this member because fetch() can only return Json; acceptReply()
  // ignores the Json and takes the snapshot from here.
  if (self) self->fetched_ = std::move(s);
  co_return Json();
}

// The real error goes to the log, and the card shows one fixed sentence whatever the cause.
QString HomeTopSellersCardState::failureText(const std::exception& e) {
  qDebug().noquote() << "HomeTopSellersCard: " + ::errorText(e);
  return QStringLiteral("Couldn't read your sales.");
}

bool HomeTopSellersCardState::acceptReply(const Json&) {
  // The move leaves fetched_ null, so the card does not go on holding the snapshot and a later
  // reply cannot pick it up by mistake.
  const std::shared_ptr<const OnbSalesSnapshot> s = std::move(fetched_);
  // Set before the early returns so that an empty card still names its window; a card with rows
  // replaces it below with the fuller basis text.
  footnote_ = windowText(period_);
  if (!s || s->bills == 0) {
    message_ = QStringLiteral("No sales in ") + period_.label.toLower() + u'.';
    return false;
  }
  // The choice depends on whether the books can rank items at all as well as on the company type.
  // When it had to fall back, basisText() tells the user so.
  const TopSellerChoice choice = resolveTopSellerLens(s->itemRankingAvailable, type_);
  lens_ = choice.lens;
  const bool items = choice.lens == TopSellerLens::items;
  const std::vector<OnbRankedRow>& list = items ? s->rankedItemsMerged() : s->rankedCustomers;
  if (list.empty()) {
    message_ = items ? QStringLiteral("No item lines on these sales.") : QStringLiteral("No customer is named on these sales.");
    return false;
  }
  const QSet<QString> noItem = s->noItemLedgerNames();
  const int shown = int(std::min<size_t>(kShownRows, list.size()));
  for (int i = 0; i < shown; ++i) {
    const OnbRankedRow& r = list[size_t(i)];
    QString name = r.label;
    // The lookup uses the raw label, before displayCase() can change its letters; comparing the
    // displayed name could miss a match.
    if (items && noItem.contains(r.label)) name += QStringLiteral(" · no item");
    rows_.append({i + 1, OnbLedgerName::displayCase(name),
                  (r.sharePct ? OnbFmt::pct(*r.sharePct) : QStringLiteral("NA")) + QStringLiteral(" of sales"),
                  OnbFmt::compact(r.amount)});
  }
  // The total comes from the snapshot's own count and not from the list. A few-rows read is asked
  // for kShownRows rows only, so the list's size could equal the number shown and the "Top 5 of
  // 12" form would be lost.
  footnote_ = basisText(*s, choice, shown, int(items ? s->rankedItemsMergedCount() : s->rankedCustomersCount()));
  return true;
}

// Picking the current window again starts no read. If the card opened on 20240401 to 20240430,
// picking 20240501 to 20240531 makes a custom period with the given label, and picking the April
// dates again restores openingPeriod_ with its own kind and label, whatever label the selector
// sent.
void HomeTopSellersCardState::pick(const QString& fromYmd, const QString& toYmd, const QString& label) {
  if (!isShown()) return;
  if (fromYmd == period_.from && toYmd == period_.to) return;
  if (fromYmd == openingPeriod_.from && toYmd == openingPeriod_.to) {
    period_ = openingPeriod_;
  } else {
    OnbPeriod p = period_;
    p.kind = OnbPeriodKind::custom;
    p.from = fromYmd;
    p.to = toYmd;
    p.label = label;
    period_ = p;
  }
  load();
}

void HomeTopSellersCardState::retry() {
  OnbPreload::forget(key());
  OnbPreload::forget(topRowsKey());
  load();
}

// An object that is not a DialogHost becomes a null pointer here and is handed on to the opener as
// such.
void HomeTopSellersCardState::changePeriod(QObject* dialogs) {
  launchAndLog(changeFlow(QPointer<DialogHost>(qobject_cast<DialogHost*>(dialogs))), QStringLiteral("HomeTopSellersCard: "));
}

QCoro::Task<void> HomeTopSellersCardState::changeFlow(QPointer<DialogHost> dialogs) {
  if (!isShown() || !opener_) co_return;
  QPointer<HomeTopSellersCardState> self(this);
  FinalDatePickerInputs inputs;
  inputs.initial = FinalDateSelection{period_.from, period_.to, period_.label, QStringLiteral("custom"), QString(), false};
  auto opening = opener_->open(dialogs.data(), std::move(inputs));
  const std::optional<FinalDateSelection> picked = co_await std::move(opening);
  // Dismissed, or the card went while the selector was open.
  if (!picked || !self || !self->isShown()) co_return;
  self->pick(picked->fromYmd, picked->toYmd, picked->label);
}

// The deck receives the card's present window and title, so a custom period picked on the card
// carries over to it.
void HomeTopSellersCardState::open() {
  Q_EMIT openRequested(QStringLiteral("onbSalesDeck"),
                       {{QStringLiteral("title"), title()},
                        {QStringLiteral("subtitle"), companyName_},
                        {QStringLiteral("companyGuid"), companyGuid_},
                        {QStringLiteral("fromDate"), period_.from},
                        {QStringLiteral("toDate"), period_.to},
                        {QStringLiteral("content"), QStringLiteral("rankingsOnly")},
                        {QStringLiteral("search"), true}});
}

// ---- outstanding ----------------------------------------------------------------------------------------

HomeOutstandingCardState::HomeOutstandingCardState(QObject* parent)
    : OneSignalScreenState(parent),
      rpc_(cloudRoute()),
      tiles_(new KeyedListModel<OutstandingTile>({{"key", &OutstandingTile::key},
                                                  {"label", &OutstandingTile::label},
                                                  {"pending", &OutstandingTile::pending},
                                                  {"failed", &OutstandingTile::failed},
                                                  {"value", &OutstandingTile::value},
                                                  {"unit", &OutstandingTile::unit},
                                                  {"basis", &OutstandingTile::basis}},
                                                 [](const OutstandingTile& t) { return t.key; }, this)) {
  setLogPrefix(QStringLiteral("HomeOutstandingCard: "));
  const auto follow = [this] {
    const QList<OutstandingTile> shown = tiles();
    tiles_->setRows({shown.begin(), shown.end()});
    bands_->setRows(bands());
  };
  connect(this, &HomeOutstandingCardState::changed, this, follow);
  // Run once by hand, because the connection acts only on a later changed(); this gives the model
  // its two tiles before any read has started.
  follow();
}

HomeOutstandingCardState::~HomeOutstandingCardState() { stop(); }

// Both sides start loading before the stored side is known. If restoreSide() then switches, it
// only has to wait on a read already begun.
void HomeOutstandingCardState::start() {
  if (isShown()) return;
  setShown(true);
  loadBothSides();
  restoreSide();
  dateWatch_ = connect(&AppDateRange::notifier(), &AppDateRangeNotifier::changed, this, [this] { dateMoved(); });
}

void HomeOutstandingCardState::stop() {
  setShown(false);
  disconnect(dateWatch_);
}

// Reloads both sides but forgets no kept answer, so it may join one; retry() and dateMoved() are
// the paths that forget first.
void HomeOutstandingCardState::setReloadToken(int token) {
  if (token == reloadToken_) return;
  reloadToken_ = token;
  Q_EMIT inputsChanged();
  if (isShown()) loadBothSides();
}

// Anything that compares or builds keys by day must use this clamped end and not the raw end of
// the app's date range, or it would look under a different day than the reads did.
QString HomeOutstandingCardState::asOnYmd() const {
  return DateUtils::dateToString(DateUtils::clampWindowEnd(AppDateRange::value().end));
}
QString HomeOutstandingCardState::fromYmd() const { return DateUtils::dateToString(AppDateRange::value().start); }
// Year-first dates sort the same as text and as days, so a string comparison is enough. A start of
// 20250401 with an as-on day of 20250331 gives 20250331, a one-day window instead of a reversed
// one.
QString HomeOutstandingCardState::drillStart() const {
  const QString from = fromYmd(), asOn = asOnYmd();
  return from <= asOn ? from : asOn;
}

// Returned by value so that each loader can own its copy and go on working after the card is gone.
OnbOutstandingRepository HomeOutstandingCardState::repositoryFor(OnbOsSide s) const {
  return OnbOutstandingRepository(std::make_shared<OnbRemoteDb>(companyGuid_, rpc_, rpc_), s);
}

// Starts one side's read and puts it in place of the side's earlier entry; the watch() of the
// replaced read finds a different future there and drops out. rereads is the number of repeats
// this side has already used up.
void HomeOutstandingCardState::loadSide(OnbOsSide s, int rereads) {
  const OnbOutstandingRepository repo = repositoryFor(s);
  const QString company = companyGuid_, from = fromYmd(), asOn = asOnYmd();
  const QDateTime reference(*DateUtils::stringToDate(asOnYmd()), QTime(0, 0));
  QPointer<HomeOutstandingCardState> self(this);
  // The side's light read when one is kept or running (the report's), so the card shares it; else the card
  // asks for the few parties it shows, with the side's totals and counts.
  const QString light = onbOsKey(company, s, asOn);
  const bool shared = OnbPreload::futureFor(light).has_value();
  const QString readKey = shared ? light : onbOsTopKey(company, s, asOn);
  auto loader = [repo, company, from, reference, self, s, shared]() -> QCoro::Task<std::optional<OnbOutstandingSnapshot>> {
    // The loader may run after the card is gone, so the run counter is touched only through the
    // guarded pointer; the read itself uses captured copies.
    if (self) ++self->loaderRuns_[int(s)];
    if (shared) {
      OnbOutstandingSnapshot snap = co_await repo.load(reference, company, from, false);
      co_return std::optional<OnbOutstandingSnapshot>(std::move(snap));
    }
    OnbOutstandingSnapshot snap = co_await repo.loadTopParties(reference, company, from, kShownParties);
    co_return std::optional<OnbOutstandingSnapshot>(std::move(snap));
  };
  const qint64 refreshAtStart = OnbPreload::refreshCounter();  // before the read starts: it may end at once
  auto future = SharedOutcome<std::shared_ptr<const OnbOutstandingSnapshot>>::start(
      OnbPreload::onceShared<OnbOutstandingSnapshot>(readKey, std::move(loader)));
  failedSides_.remove(int(s));
  // The entry must be stored before watch() is called. watch() may run straight through if the
  // future has already finished, and it gives up when it finds no entry with its own future.
  reads_[s] = Read{future, false, nullptr, QString(), rereads, refreshAtStart};
  watch(s, future);
}

// loadedAsOn_ records the day whose keys dateMoved() will have to forget. Both entries are in
// place before the base retry, since fetch() looks for the shown side among them.
void HomeOutstandingCardState::loadBothSides() {
  loadedAsOn_ = asOnYmd();
  loadSide(OnbOsSide::receivable);
  loadSide(OnbOsSide::payable);
  ScreenState::retry();
}

QCoro::Task<Json> HomeOutstandingCardState::fetch() {
  const auto it = reads_.find(side_);
  if (it == reads_.end()) co_return Json();
  // fetch() starts no read of its own; it waits on the one loadSide() began. The future is copied
  // out because loadSide() may overwrite the entry during the wait.
  const auto future = it->second.future;
  const QString company = companyGuid_;
  QPointer<HomeOutstandingCardState> self(this);
  std::shared_ptr<const OnbOutstandingSnapshot> snap = co_await future.get();
  if (self && self->companyGuid_ != company) self->dropRequest();
  if (self) self->fetched_ = std::move(snap);
  co_return Json();
}

// ageing_ may be null after this, but then the reply is refused. That is why bands(), barShown()
// and biggest() look at it only when the status is Loaded.
bool HomeOutstandingCardState::acceptReply(const Json&) {
  ageing_ = std::move(fetched_);
  return ageing_ && !ageing_->isEmpty();
}

QString HomeOutstandingCardState::failureText(const std::exception&) {
  return QStringLiteral("Couldn't read what is outstanding.");
}

// Follows one side to its end so that both tiles fill in, including the side whose ageing is not
// on show; fetch() waits for the shown side alone.
QCoro::Task<void> HomeOutstandingCardState::watch(OnbOsSide s, SharedOutcome<std::shared_ptr<const OnbOutstandingSnapshot>> f) {
  QPointer<HomeOutstandingCardState> self(this);
  const QString company = companyGuid_;
  std::shared_ptr<const OnbOutstandingSnapshot> snap;
  QString error;
  bool booksMoved = false;
  try {
    snap = co_await f.get();
  } catch (const ServiceCodeError& e) {
    booksMoved = e.code() == u"receivables_changed";
    error = ::errorText(std::current_exception());
  } catch (...) {
    error = ::errorText(std::current_exception());
  }
  if (!self || !self->isShown() || self->companyGuid_ != company) co_return;
  auto it = self->reads_.find(s);
  if (it == self->reads_.end() || !(it->second.future == f)) co_return;  // a newer read replaced it
  // Any refresh in this program (another card's read let go, the burst after a sync) ends a receivables
  // read in flight: the books are still there, so the side is read again, and such a read does not count
  // against the few re-reads a cloud whose books keep moving gets.
  const bool refreshedHere = OnbPreload::refreshCounter() != it->second.refreshAtStart;
  if (booksMoved && (refreshedHere || it->second.rereads < kMostRereads)) {
    // A first failure of this kind with no refresh here is read again with the count at 1, and so
    // on up to kMostRereads. If the refresh counter moved, the count is passed on unchanged.
    // loadSide() overwrites this entry, so the rest of the method must not run after it.
    self->loadSide(s, it->second.rereads + (refreshedHere ? 0 : 1));
    if (s == self->side_) self->ScreenState::retry();  // the shown side's fetch waits on the new read
    co_return;
  }
  // Set on success and on failure alike: tiles() stops showing the side as pending once it is
  // done, and takes a missing snapshot as a failure.
  it->second.done = true;
  it->second.snapshot = std::move(snap);
  it->second.error = error;
  if (!error.isEmpty() || !it->second.snapshot) {
    if (!error.isEmpty()) self->failedSides_.insert(int(s));
    qDebug().noquote() << "HomeOutstandingCard: " + (error.isEmpty() ? QStringLiteral("no snapshot") : error);
  }
  Q_EMIT self->changed();
}

QCoro::Task<void> HomeOutstandingCardState::restoreSide() {
  QPointer<HomeOutstandingCardState> self(this);
  const QString company = companyGuid_;
  const std::optional<QString> stored = co_await SecureStorage::getHomeOutstandingSide(company);
  if (!self || !self->isShown() || self->companyGuid_ != company || !stored) co_return;
  const OnbOsSide s = *stored == u"payable" ? OnbOsSide::payable : OnbOsSide::receivable;
  if (s == self->side_) co_return;
  self->side_ = s;
  self->ScreenState::retry();
}

// Both sides have their own entry already, so the retry just moves fetch() to the other side's
// future and reads nothing new. The choice is stored per company for restoreSide() to find.
void HomeOutstandingCardState::swap(const QString& sideName) {
  const OnbOsSide s = sideName == u"payable" ? OnbOsSide::payable : OnbOsSide::receivable;
  if (s == side_) return;
  side_ = s;
  ScreenState::retry();
  SecureStorage::saveHomeOutstandingSide(companyGuid_, sideText());
}

void HomeOutstandingCardState::dateMoved() {
  if (!isShown() || asOnYmd() == loadedAsOn_) return;
  // The new day reads under its own keys; the old day's are let go.
  for (const OnbOsSide s : {OnbOsSide::receivable, OnbOsSide::payable}) {
    // loadedAsOn_ must still hold the old day in this loop; loadBothSides() overwrites it with the
    // new one.
    OnbPreload::forget(onbOsKey(companyGuid_, s, loadedAsOn_));
    OnbPreload::forget(onbOsKey(companyGuid_, s, loadedAsOn_, true));
    OnbPreload::forget(onbOsTopKey(companyGuid_, s, loadedAsOn_));
  }
  loadBothSides();
}

// Reads the shown side again along with any failed one, and leaves a hidden side that did not fail
// as it is. The set is copied first because loadSide() removes its side from failedSides_ while
// the loop runs.
void HomeOutstandingCardState::retry() {
  QSet<int> sides = failedSides_;
  sides.insert(int(side_));
  loadedAsOn_ = asOnYmd();
  for (const OnbOsSide s : {OnbOsSide::receivable, OnbOsSide::payable}) {
    if (!sides.contains(int(s))) continue;
    OnbPreload::forget(onbOsKey(companyGuid_, s, loadedAsOn_));
    OnbPreload::forget(onbOsTopKey(companyGuid_, s, loadedAsOn_));
    loadSide(s);
  }
  ScreenState::retry();
}

bool HomeOutstandingCardState::sideDone(OnbOsSide s) const {
  const auto it = reads_.find(s);
  return it != reads_.end() && it->second.done;
}

const HomeOutstandingCardState::Read* HomeOutstandingCardState::current() const {
  const auto it = reads_.find(side_);
  return it == reads_.end() ? nullptr : &it->second;
}

// Returns both tiles in a fixed order, whatever has arrived. A side without a finished read keeps
// the tile's initial state, one finished without a snapshot is failed, and an empty snapshot still
// shows its total, with a sentence in place of the party count.
QList<OutstandingTile> HomeOutstandingCardState::tiles() const {
  QList<OutstandingTile> out;
  for (const OnbOsSide s : {OnbOsSide::receivable, OnbOsSide::payable}) {
    const bool rec = s == OnbOsSide::receivable;
    OutstandingTile t{rec ? QStringLiteral("home-money-collect") : QStringLiteral("home-money-pay"),
                      rec ? QStringLiteral("Money to collect") : QStringLiteral("Money to pay")};
    const auto it = reads_.find(s);
    if (it != reads_.end() && it->second.done) {
      t.pending = false;
      if (!it->second.snapshot) {
        t.failed = true;
      } else {
        const OnbOutstandingSnapshot& snap = *it->second.snapshot;
        const QMap<QString, QString> f = AmountFormatter::format(snap.total);
        // The minus is put in front here from the sign of the total, so the formatter's value is
        // expected to come without one.
        t.value = (snap.total < 0 ? QStringLiteral("-") : QString()) + f.value(QStringLiteral("value"));
        t.unit = f.value(QStringLiteral("unit"));
        if (snap.isEmpty()) {
          t.basis = rec ? QStringLiteral("Nothing outstanding from customers on these books.")
                        : QStringLiteral("Nothing outstanding to suppliers on these books.");
        } else {
          const int n = snap.partyCount();
          t.basis = OnbFmt::count(double(n)) + u' ' + (rec ? QStringLiteral("customer") : QStringLiteral("supplier")) +
                    (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" · as on ") + dashed(snap.asOn);
        }
      }
    }
    out.append(t);
  }
  return out;
}

QString HomeOutstandingCardState::ageingTitle() const {
  return QStringLiteral("Ageing · ") + (side_ == OnbOsSide::payable ? QStringLiteral("money to pay") : QStringLiteral("money to collect"));
}

QString HomeOutstandingCardState::ageingMessage() const {
  if (status() == Status::Failed) return errorText();
  if (status() == Status::Empty)
    return side_ == OnbOsSide::payable ? QStringLiteral("Nothing outstanding to suppliers on these books.")
                                       : QStringLiteral("Nothing outstanding from customers on these books.");
  return {};
}

std::vector<HomeAgeBand> HomeOutstandingCardState::bands() const {
  std::vector<HomeAgeBand> out;
  if (status() != Status::Loaded) return out;
  const OnbOutstandingSnapshot& snap = *ageing_;
  std::vector<OnbAgeBucket> shown;
  // Buckets of 0.01 or less in either direction are dropped before the sum and the shading, so
  // onbAgeShade() is given the number of bands really drawn.
  for (const OnbAgeBucket& b : snap.bucketsFor(OnbOsView::afterPayments, snap.defaultClock))
    if (std::fabs(b.amount) > 0.01) shown.push_back(b);
  double sum = 0;
  for (const OnbAgeBucket& b : shown) sum += std::fabs(b.amount);
  for (const OnbAgeBucket& b : shown) {
    const QRgb c = onbAgeShade(b.label, int(shown.size()), side_);
    // Widths are thousandths of the absolute sum, so a credit takes up room too: 600, -300 and 100
    // sum to 1000 and get 600, 300 and 100. The floor of 1 keeps a tiny band visible: 0.2 out of
    // 1000 would round to 0. With such bands the widths can add up to slightly more than 1000.
    out.push_back({b.label, OnbFmt::compact(b.amount), QColor::fromRgba(c),
                   sum > 0 ? std::max(1, int(std::lround(std::fabs(b.amount) / sum * 1000))) : 0,
                   b.label == u"90+" || b.label == u"91+"});
  }
  return out;
}

// Counts the buckets before the 0.01 filter in bands(), so it can be true while bands() returns
// nothing.
bool HomeOutstandingCardState::barShown() const {
  if (status() != Status::Loaded) return false;
  const OnbOutstandingSnapshot& snap = *ageing_;
  return !snap.bucketsFor(OnbOsView::afterPayments, snap.defaultClock).empty();
}

HomeOutstandingBiggest HomeOutstandingCardState::biggest() const {
  // The first party is taken as the biggest, so this relies on the snapshot listing its parties by
  // amount.
  if (status() != Status::Loaded || ageing_->parties.empty()) return {};
  const OnbOsParty& p = ageing_->parties.front();
  return {true, QStringLiteral("Biggest · ") + p.name,
          p.oldestBillDate.size() == 8 ? QStringLiteral("since ") + OnbFmt::date(p.oldestBillDate) : QString(),
          OnbFmt::compact(p.amount)};
}

void HomeOutstandingCardState::openReport(const QString& sideName) {
  const bool pay = sideName == u"payable";
  Q_EMIT openRequested(pay ? QStringLiteral("onbPayablesDeck") : QStringLiteral("onbReceivablesDeck"),
                       {{QStringLiteral("title"), pay ? QStringLiteral("Money to pay") : QStringLiteral("Money to collect")},
                        {QStringLiteral("caption"), companyName_},
                        {QStringLiteral("companyGuid"), companyGuid_},
                        {QStringLiteral("side"), pay ? QStringLiteral("payable") : QStringLiteral("receivable")},
                        {QStringLiteral("reference"), asOnYmd()},
                        {QStringLiteral("fromDate"), fromYmd()}});
}

// The clock comes from the side's snapshot so that the opened list sorts bills into ages the way
// the tapped band did. Without a snapshot, money to pay counts from the bill date and money to
// collect from the due date.
void HomeOutstandingCardState::openBand(const QString& label) {
  const Read* r = current();
  const OnbAgeClock clock = r && r->snapshot ? r->snapshot->defaultClock
                                             : (side_ == OnbOsSide::payable ? OnbAgeClock::sinceBill : OnbAgeClock::pastDue);
  const QString clockText = clock == OnbAgeClock::pastDue ? QStringLiteral("due_date") : QStringLiteral("bill_date");
  const QString method = QStringLiteral("fifo_adjusted");
  // The supplier list takes just an as-on day and the band's wording, whereas the customer report
  // below needs a window and so also gets drillStart().
  if (side_ == OnbOsSide::payable) {
    Q_EMIT openRequested(QStringLiteral("payablesBandSuppliers"),
                         {{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                          {QStringLiteral("asOn"), asOnYmd()}, {QStringLiteral("band"), label},
                          {QStringLiteral("words"), payablesBandWords(label, {}, clockText == u"due_date")},
                          {QStringLiteral("method"), method}, {QStringLiteral("clock"), clockText}});
    return;
  }
  Q_EMIT openRequested(QStringLiteral("receivablesAgeing"),
                       {{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                        {QStringLiteral("fromDate"), drillStart()}, {QStringLiteral("toDate"), asOnYmd()},
                        {QStringLiteral("band"), label}, {QStringLiteral("method"), method}, {QStringLiteral("clock"), clockText},
                        {QStringLiteral("backLabel"), QStringLiteral("Back to customer analysis")}});
}

// With no snapshot, no parties, or a first party whose ledger guid is blank or only spaces, there
// is no one to open, so the whole side's report opens instead.
void HomeOutstandingCardState::openBiggest() {
  const Read* r = current();
  if (!r || !r->snapshot || r->snapshot->parties.empty() || r->snapshot->parties.front().ledgerGuid.trimmed().isEmpty()) {
    openReport(sideText());
    return;
  }
  openParty(r->snapshot->parties.front(), side_);
}

void HomeOutstandingCardState::openParty(const OnbOsParty& p, OnbOsSide s) {
  // The supplier snapshot opens only for a scope it can ask; a bad one opens nothing and is logged, never a crash.
  if (s == OnbOsSide::payable) {
    try {
      // drillStart() is passed rather than fromYmd(), so the check sees the same window that goes
      // into the arguments below, with its start no later than its end.
      home_search::checkSupplierScope(companyGuid_, p.ledgerGuid, drillStart(), asOnYmd());
    } catch (const FormatError& e) {
      vlog::print(QStringLiteral("[HOME OUTSTANDING] supplier not opened: ") + e.userMessage());
      return;
    }
  }
  const QVariantMap args{{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                         {QStringLiteral("partyName"), p.name}, {QStringLiteral("ledgerGuid"), p.ledgerGuid},
                         {QStringLiteral("fromDate"), drillStart()}, {QStringLiteral("toDate"), asOnYmd()}};
  Q_EMIT openRequested(s == OnbOsSide::payable ? QStringLiteral("supplierSnapshot") : QStringLiteral("customerAnalysis"), args);
}
