/*
 * Builds the question engine and its helpers from the server's menu, and keeps the frame and the
 * rows in step with them. setParams starts the loads: fetch parks the menu in d_, acceptReply
 * takes it from there, and takeMenu makes the registry, the engine and the suggesters in that
 * order. Saved questions and book facts load beside the menu and redraw the intro when they land.
 * The loads share p_, scope_, d_ and epoch_; a coroutine notes epoch_ before its first await and
 * drops its result if a company change has moved it. Services may replace the API, the stores, the
 * clock and the senders, with the app's own used where they are unset.
 */
#include "final/ai_ask/ai_ask_screen_state.h"
#include "final/ai_ask/ai_ask_screen_inner.h"

#include "final/ai_ask/ai_ask_name_sheet.h"
#include "kits/qb/question_entity_pick.h"

#include "ai_ask/ai_ask_decoder.h"
#include "ai_ask/ai_ask_doors.h"
#include "ai_ask/ai_ask_language.h"
#include "ai_ask/ai_ask_money_scope.h"
#include "ai_ask/ai_ask_names.h"
#include "ai_ask/ai_ask_neighbours.h"
#include "ai_ask/ai_ask_saved.h"
#include "ai_ask/ai_ask_scopes.h"
#include "ai_ask/ai_ask_starters.h"
#include "ai_ask/ai_ask_translate.h"
#include "ai_ask/ai_ask_why.h"
#include "ai_ask/compose/compose_name_kind.h"
#include "ai_ask/compose/compose_period.h"
#include "ai_ask/stock_closing_intent.h"
#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/ai_ask/compose/adapters/compose_app_registry.h"
#include "final/ai_ask/compose/view/compose_view_kit.h"
#include "final/ai_ask/search/ai_ask_search_screen_ids.h"
#include "kits/base/navigator.h"
#include "final/ai_ask/compose/view/composed_answer_view_state.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "final/ai_ask/starters/ai_ask_book_facts.h"
#include "final_records/final_home_search.h"
#include "kits/qb/final_question_api.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer_card_state.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_api.h"
#include "platform/preferences_store.h"
#include "sql_lab/telemetry.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

using namespace ai_ask;
using namespace ai_ask_screen_inner;
using compose::ComposedAnswer;
using compose::ComposePlan;


// Decides whether a reply has anything to draw. "answer" and "limit" pass on status alone, while
// "clarify" needs a suggestion to tap. "cannot" passes with a suggestion, or without one when
// nothingRecorded is set. An unknown status is not shown.
bool aiAskFallbackShows(const AiAskFallbackAnswer& a) {
  if (a.status == QLatin1String("answer") || a.status == QLatin1String("limit")) return true;
  if ((a.status == QLatin1String("clarify") || a.status == QLatin1String("cannot")) && !a.suggestions.isEmpty())
    return true;
  if (a.status == QLatin1String("cannot")) return a.nothingRecorded;
  return false;
}

// Stricter than aiAskFallbackShows: whatever passes here passes there too, but "limit" and
// "cannot" do not, even when suggestions come with them.
bool aiAskFallbackShowsInstead(const AiAskFallbackAnswer& a) {
  return a.status == QLatin1String("answer") || (a.status == QLatin1String("clarify") && !a.suggestions.isEmpty());
}

namespace {
// Adapts the API to the client interface, so the screen handles AiAskFallbackAnswer whichever
// client stands behind it.
class VevoruFallback final : public AiAskFallbackClient {
 public:
  explicit VevoruFallback(std::shared_ptr<LlmVevoru11OctApi> api) : api_(std::move(api)) {}
  QCoro::Task<std::optional<AiAskFallbackAnswer>> fallback(QString companyGuid, QString question, QString fromYmd,
                                                           QString toYmd) override {
    // The copy of the shared pointer lives in the coroutine frame, so the API object stays alive
    // through the await even if this adapter is destroyed meanwhile.
    auto api = api_;
    auto job = api->fallback(companyGuid, question, fromYmd, toYmd);
    const std::optional<LlmVevoru11OctAnswer> answer = co_await std::move(job);
    // No reply stays an empty optional instead of becoming an answer with a blank status, so the
    // caller can tell the two apart.
    if (!answer) co_return std::optional<AiAskFallbackAnswer>{};
    co_return std::optional<AiAskFallbackAnswer>(aiAskFallbackAnswerOf(*answer));
  }

 private:
  std::shared_ptr<LlmVevoru11OctApi> api_;
};
}  // namespace

std::shared_ptr<AiAskFallbackClient> aiAskFallbackOver(std::shared_ptr<LlmVevoru11OctApi> api) {
  return std::make_shared<VevoruFallback>(std::move(api));
}

AiAskFallbackAnswer aiAskFallbackAnswerOf(const LlmVevoru11OctAnswer& answer) {
  AiAskFallbackAnswer out;
  out.status = answer.status;
  out.verdict = answer.verdict;
  out.title = answer.title;
  out.message = answer.message;
  out.suggestions = answer.suggestions;
  out.nothingRecorded = answer.nothingRecorded;
  out.notApplied = answer.notApplied;
  // Copied only when the reply carries one; otherwise out.ready keeps its default.
  if (answer.ready) out.ready = *answer.ready;
  // The full reply travels along as a shared constant, so copies of this answer point to one
  // record instead of duplicating it.
  out.record = std::make_shared<const LlmVevoru11OctAnswer>(answer);
  return out;
}

namespace {
// The compose engine's generic answers read through the screen's question API.
class AiAskApiGenericAnswers final : public compose::ComposeGenericAnswers {
 public:
  explicit AiAskApiGenericAnswers(std::shared_ptr<const FinalQuestionApi> api) : api_(std::move(api)) {}
  QCoro::Task<FinalQuestionAnswer> answer(QString questionId, QString companyGuid, QString fromYmd, QString toYmd) const override {
    // The strings go in as company, from, question, to, which is not this method's parameter
    // order. All four are QStrings, so check the order when editing.
    auto job = api_->answer({companyGuid, fromYmd, questionId, toYmd, nullptr, false});
    co_return co_await std::move(job);
  }

 private:
  std::shared_ptr<const FinalQuestionApi> api_;
};
}  // namespace

// Fills in only the fallback, with fallbackApi and the client over it sharing one API object. The
// other services stay as constructed, and the state picks the app's own at the point of use.
std::shared_ptr<AiAskScreenServices> AiAskScreenServices::defaults() {
  auto s = std::make_shared<AiAskScreenServices>();
  s->fallbackApi = LlmVevoru11OctApi::shared();
  s->fallback = aiAskFallbackOver(s->fallbackApi);
  return s;
}

// The engine is taken by reference, so it must outlive the returned task. The text, the earlier
// question and the suggestions are held by value.
QCoro::Task<ai_ask::AiAskTurn> AiAskScreenServices::ask(ai_ask::AiAskEngine& engine, QString text, std::optional<QString> alreadyAsked,
                                                        QList<ai_ask::AiAskSuggestion> shown) {
  auto job = engine.ask(text, alreadyAsked, shown);
  co_return co_await std::move(job);
}

QCoro::Task<void> AiAskScreenServices::openQuestion(FinalQuestionOpen open) {
  auto job = openFinalQuestionThroughDoor(std::move(open));
  co_await std::move(job);
}

QCoro::Task<compose::ComposedAnswer> AiAskScreenServices::runPlan(compose::ComposePlan plan, compose::ComposeRunArgs args) {
  auto job = compose::runComposePlan(std::move(plan), std::move(args));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<FinalDateSelection>> AiAskScreenServices::pickPeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  auto job = showFinalDateSelector(host, std::move(inputs));
  co_return co_await std::move(job);
}

QCoro::Task<void> AiAskScreenServices::openSearch(QString) { co_return; }

// Completes at once with no choice and shows nothing; callers must treat an empty result as
// nothing chosen.
QCoro::Task<std::optional<AiAskNameChoice>> AiAskScreenServices::askWhichName(QString, QString, QList<ai_ask::AiAskNameScore>) {
  co_return std::nullopt;
}

QCoro::Task<std::optional<FinalHomeSearchRow>> AiAskScreenServices::pick(AiAskPickRequest) { co_return std::nullopt; }


// Gives a range only while the comparison period is being chosen, built from the two dates passed
// in. For the first period it returns nothing.
std::optional<FinalDateSelection> aiAskComparisonGuard(bool comparison, const QString& fromYmd, const QString& toYmd) {
  if (!comparison) return std::nullopt;
  return customRange(fromYmd, toYmd);
}



// The match is exact and case-sensitive. A card without "kind" yields an empty string, which is
// not in the table, and so becomes NoCard. A new kind needs an entry here as well as in the enum,
// or its cards come out as NoCard.
AiAskRows::CardKind AiAskRows::cardKind(const QVariantMap& card) {
  static const QHash<QString, CardKind> kinds{
      {QStringLiteral("busy"), Busy},       {QStringLiteral("working"), Working},     {QStringLiteral("vevoru"), Vevoru},
      {QStringLiteral("bubble"), Bubble},   {QStringLiteral("plain"), Plain},         {QStringLiteral("offScreen"), OffScreen},
      {QStringLiteral("clarify"), Clarify}, {QStringLiteral("composed"), Composed}, {QStringLiteral("open"), Open}};
  return kinds.value(card.value(QStringLiteral("kind")).toString(), NoCard);
}

// The four models are children of this object, so Qt deletes them and the raw pointers need no
// cleanup. A turn's row is identified by its turnKey, which stays the same while its card changes
// from busy to answered.
AiAskScreenState::AiAskScreenState(QObject* parent)
    : ScreenState(parent),
      d_(std::make_unique<AiAskScreenData>()),
      turns_(new KeyedListModel<AiAskTurnRow>({{"turnKey", &AiAskTurnRow::turnKey},
                                               {"wording", &AiAskTurnRow::wording},
                                               {"card", &AiAskTurnRow::card},
                                               {"kind", [](const AiAskTurnRow& r) { return int(r.kind); }}},
                                              [](const AiAskTurnRow& r) { return QString::number(r.turnKey); }, this)) {
  // The strip, the intro and the sheet share one row type, so each gets its own copy of the same
  // roles. A field the views need must be added here to be readable from them.
  const auto listRoles = [] {
    return KeyedListModel<AiAskListRow>::Roles{{"rowKey", &AiAskListRow::rowKey},
                                               {"kind", [](const AiAskListRow& r) { return int(r.kind); }},
                                               {"text", &AiAskListRow::text},     {"caption", &AiAskListRow::caption},
                                               {"icon", &AiAskListRow::icon},     {"action", &AiAskListRow::action},
                                               {"star", &AiAskListRow::star},
                                               {"highlighted", &AiAskListRow::highlighted},
                                               {"bold", &AiAskListRow::bold}};
  };
  const auto byKey = [](const AiAskListRow& r) { return r.rowKey; };
  strip_ = new KeyedListModel<AiAskListRow>(listRoles(), byKey, this);
  intro_ = new KeyedListModel<AiAskListRow>(listRoles(), byKey, this);
  sheet_ = new KeyedListModel<AiAskListRow>(listRoles(), byKey, this);
  setLogPrefix(QStringLiteral("[AI-ASK] "));
}

// Defined here because the header only forward-declares AiAskScreenData, and unique_ptr needs the
// complete type to delete it.
AiAskScreenState::~AiAskScreenState() = default;

// The private store was built over the former services' preferences, so it is dropped and store()
// makes a new one when next asked. An engine, registry or translator already made keeps what it
// was built with.
void AiAskScreenState::setServices(AiAskScreenServicesPtr services) {
  services_ = std::move(services);
  ownStore_.reset();
}

// ---- small helpers ----

bool AiAskScreenState::current(const QPointer<AiAskScreenState>& self, int epoch) {
  // The pointer is tested first because the other two reads go through it. For example, a load
  // begun at epoch 0 finds 1 after a company change, and its result is dropped.
  return self && self->isShown() && self->epoch_ == epoch;
}

CallRoutePtr AiAskScreenState::rpc() const {
  auto api = services_->api ? services_->api : FinalQuestionApi::shared();
  return api->customerRoute();
}

// Made once and then reused. The sender is chosen at that moment, so changing the services later
// does not reach an existing translator.
QObject* AiAskScreenState::translator() {
  if (!translator_)
    translator_ = new AiAskTranslator(services_->translateSend ? *services_->translateSend
                                                              : aiAskServerTranslateSend(namedCall()),
                                      this);
  return translator_;
}

// The closure captures the route and not this, so whoever keeps the call may use it without
// depending on the screen's lifetime.
AiAskNamedCall AiAskScreenState::namedCall() const {
  CallRoutePtr route = rpc();
  return [route](QString name, Json args) { return route->call(std::move(name), std::move(args)); };
}

PreferencesStore& AiAskScreenState::prefs() {
  return services_->prefs ? *services_->prefs : PreferencesStore::instance();
}

// A store from the services wins. Otherwise one is made over prefs() at first use and kept, so
// reads and writes go through the same object.
AiAskSavedStore& AiAskScreenState::store() {
  if (services_->saved) return *services_->saved;
  if (!ownStore_) ownStore_ = std::make_unique<AiAskSavedStore>(prefs());
  return *ownStore_;
}

qint64 AiAskScreenState::nowMs() const {
  return services_->nowMs ? services_->nowMs() : QDateTime::currentMSecsSinceEpoch();
}

// Before a menu has arrived this builds a registry from the route alone. takeMenu replaces it with
// one that also knows the listings, so don't hold the reference across a menu load.
compose::ComposeRegistry& AiAskScreenState::registry() {
  if (!registry_) registry_ = std::make_unique<compose::ComposeRegistry>(compose::composeAppRegistry(rpc()));
  return *registry_;
}

HomeSearchScope AiAskScreenState::searchScope() const {
  return {p_.companyGuid, p_.companyName, QDate::fromString(p_.fromYmd, QStringLiteral("yyyyMMdd")),
          QDate::fromString(p_.toYmd, QStringLiteral("yyyyMMdd"))};
}

// The pointer leads into the engine's own menu and is valid only until engine_ is replaced or
// reset. Null means no engine yet or an unknown id.
const FinalQuestionListing* AiAskScreenState::listing(const QString& id) const {
  if (!engine_) return nullptr;
  for (const FinalQuestionListing& l : engine_->fields().menu)
    if (l.id() == id) return &l;
  return nullptr;
}

// Only the length is checked: text that is not eight characters long comes back unchanged, so an
// empty date stays empty.
QString AiAskScreenState::dmy(const QString& ymd) {
  if (ymd.size() != 8) return ymd;
  return ymd.mid(6, 2) + QLatin1Char('-') + ymd.mid(4, 2) + QLatin1Char('-') + ymd.left(4);
}

// A kind missing from the table is shown by its own id.
QString AiAskScreenState::kindWord(const QString& kind) {
  const KindInfo* k = kindInfo(kind);
  return k ? QString::fromLatin1(k->word) : kind;
}

// Keys start at 1 and keep rising even after the list is cleared for another company, so an action
// carrying an old key finds no turn rather than a wrong one. Turns are shared pointers, so a
// running coroutine can finish with a turn that has left the list.
AiAskScreenState::TurnPtr AiAskScreenState::addTurn(const QString& wording) {
  auto t = std::make_shared<Turn>();
  t->key = nextTurnKey_++;
  t->wording = wording;
  turnList_.push_back(t);
  return t;
}

AiAskScreenState::TurnPtr AiAskScreenState::turnByKey(int key) const {
  for (const TurnPtr& t : turnList_)
    if (t->key == key) return t;
  return nullptr;
}

// The counter rises with every request, so two in a row still give the property a new value each
// time.
void AiAskScreenState::toBottom() {
  ++scrolls_;
  Q_EMIT scrollRequested();
}

// ---- parameters and loads ----

void AiAskScreenState::open(const QString& companyGuid, const QString& companyName, const QString& fromDate,
                            const QString& toDate, const QString& scopeId) {
  // Both date forms are brought to yyyyMMdd here, because setParams compares dates as text:
  // "2024-04-01" and "20240401" would otherwise count as a change.
  setParams({companyGuid, companyName, ymdOf(fromDate), ymdOf(toDate), scopeId});
}

// The first call starts the screen; later calls reload only for another company or period.
void AiAskScreenState::setParams(Params next) {
  if (!started_) {
    p_ = std::move(next);
    scope_ = p_.scopeId.isEmpty() ? nullptr : aiAskScreenScopeById(p_.scopeId);
    started_ = true;
    // Must come before loadScreenMode, which ignores the stored mode while the screen is not
    // shown. The scope must be set by then too, as its key is built from it.
    setShown(true);
    if (scope_) loadScreenMode();
    startLoads();
    return;
  }
  // The name and the scope are not compared, so a call that differs only in those leaves p_ as it
  // was.
  if (next.companyGuid == p_.companyGuid && next.fromYmd == p_.fromYmd && next.toYmd == p_.toYmd) return;
  // Worked out before p_ is overwritten, since the old company is gone after the move.
  const bool companyChanged = next.companyGuid != p_.companyGuid;
  p_ = std::move(next);
  scope_ = p_.scopeId.isEmpty() ? nullptr : aiAskScreenScopeById(p_.scopeId);
  if (companyChanged) {
    // The turns and the engine belong to the former company, so both go, and the new epoch shuts
    // out replies still on their way. When only the dates change, the turns stay and the old
    // engine stands until the new menu replaces it.
    ++epoch_;
    engine_.reset();
    turnList_.clear();
  }
  // These were all made for the old period or company. The suggesters stay null until takeMenu
  // builds them again.
  suggester_.reset();
  allSuggester_.reset();
  suggestions_.clear();
  d_->periodMemory.reset();
  d_->bookFacts.reset();
  d_->drillDoors.clear();
  startLoads();
}

// The loads run independently and none waits for another. The redraws follow at once, so the
// cleared state is drawn before any reply arrives. Book facts are read only without a scope.
void AiAskScreenState::startLoads() {
  launchAndLog(load(), QStringLiteral("[AI-ASK] "));
  launchAndLog(loadSaved(), QStringLiteral("[AI-ASK] "));
  if (!scope_) launchAndLog(loadBookFacts(), QStringLiteral("[AI-ASK] "));
  redrawTurns();
  redrawStrip();
  redrawIntro();
  Q_EMIT frameChanged();
}

void AiAskScreenState::retry() { launchAndLog(load(), QStringLiteral("[AI-ASK] ")); }

// Needs scope_ set, as the preference key comes from it. A missing or unreadable preference counts
// as off, so a failing store cannot keep the screen from opening.
void AiAskScreenState::loadScreenMode() {
  bool value = false;
  try {
    if (const auto v = prefs().value(aiAskScreenModeKey(*scope_))) value = v->toBool();
  } catch (...) {
    value = false;
  }
  if (isShown() && value != allMode_) {
    allMode_ = value;
    Q_EMIT frameChanged();
  }
}

QCoro::Task<void> AiAskScreenState::load() { co_await reload(); }

// The menu is a typed object and does not fit the Json reply, so it is left in d_->menuRead and an
// empty Json is returned; acceptReply ignores its argument for the same reason. The screen may be
// destroyed during the request, hence the check on self before writing.
QCoro::Task<Json> AiAskScreenState::fetch() {
  QPointer<AiAskScreenState> self(this);
  auto api = services_->api ? services_->api : FinalQuestionApi::shared();
  auto job = api->askMenu();
  FinalAskMenu menu = co_await std::move(job);
  if (self) self->d_->menuRead = std::move(menu);
  co_return Json();
}

bool AiAskScreenState::acceptReply(const Json&) {
  // The exchange empties the slot, so each menu is used once. fetch must have filled it first,
  // because the optional is dereferenced unchecked.
  const FinalAskMenu menu = std::move(*std::exchange(d_->menuRead, std::nullopt));
  // takeMenu dereferences askable, so a menu without it has to be turned away here; body() then
  // reports that the server needs an update.
  if (!menu.askable) {
    needsServerUpdate_ = true;
    return false;
  }
  takeMenu(menu);
  return true;
}

// The exception's text goes to the log only. The user sees one of two fixed sentences, kept in
// loadWhy_ for bodyText.
QString AiAskScreenState::failureText(const std::exception& e) {
  vlog::print(QStringLiteral("[AI-ASK] load failed: ") + QString::fromUtf8(e.what()));
  // The kind of failure, never its text, says whether the device could not reach the server.
  const bool socket = dynamic_cast<const TransportError*>(&e) != nullptr;
  loadWhy_ = socket ? QStringLiteral("this device could not reach the server. Check the internet connection.")
                    : QStringLiteral("the server did not return the list of questions.");
  return loadWhy_;
}

// Rows are redrawn only after a successful load, but the frame is announced on every outcome
// because body() depends on the status.
void AiAskScreenState::statusSettled() {
  if (status() == Status::Loaded) {
    redrawIntro();
    redrawStrip();
  }
  Q_EMIT frameChanged();
}

// Everything is built into locals first, and the members are replaced near the end, once the
// engine's fields are complete.
void AiAskScreenState::takeMenu(const FinalAskMenu& menu) {
  d_->drillDoors.clear();
  for (const FinalRowDrillDoor& door : menu.drillDoors) d_->drillDoors.insert(door.listing().id(), door);
  AiAskMenu listings = aiAskMenuFrom(menu.shelf, *menu.askable, menu.drillDoors);
  QStringList screenIds;
  AiAskShelves shelves;
  if (scope_) {
    shelves = aiAskShelvesOf(menu.shelf, menu.drillDoors);
    // With a scope, a question belongs to the screen if it is one of its own ids, a borrowed id,
    // or claimed through its shelf. The ids keep the menu's order.
    const QSet<QString> shared(scope_->ownIds.begin(), scope_->ownIds.end());
    for (const FinalQuestionListing& l : listings)
      if (shared.contains(l.id()) || scope_->borrowedIds.contains(l.id()) ||
          scope_->claims(l.id(), shelves.value(l.id())))
        screenIds << l.id();
  }
  AiAskModelSend send;
  if (services_->modelSend) send = *services_->modelSend;
  else send = aiAskServerModelSend(namedCall());
  auto genericApi = services_->api ? services_->api : FinalQuestionApi::shared();
  auto generic = std::make_shared<const AiAskApiGenericAnswers>(genericApi);
  // Built before the engine because the composable, monthly, explain, ratio and generic ids below
  // are all read from it.
  auto reg = std::make_unique<compose::ComposeRegistry>(compose::composeAppRegistry(rpc(), listings, generic));
  // Only listings the registry has an adapter for can be part of a plan; the rest remain in the
  // menu.
  QSet<QString> composable;
  for (const FinalQuestionListing& l : listings)
    if (reg->adapter(l.id())) composable.insert(l.id());
  QHash<QString, compose::ComposeRatio> ratios;
  for (const compose::ComposeRatio& r : reg->ratios()) ratios.insert(r.id, r);

  AiAskEngineFields f;
  f.menu = listings;
  f.needs = menu.needs;
  f.descriptions = menu.descriptions;
  f.ctx = SqlLabCtx::forRef(p_.companyGuid, p_.companyName, p_.toYmd);
  f.fromYmd = p_.fromYmd;
  f.toYmd = p_.toYmd;
  f.send = send;
  f.composableIds = composable;
  for (const QString& id : reg->monthlyIds()) f.monthlyIds.insert(id);
  QStringList explain;
  for (const QString& id : reg->explainIds())
    if (composable.contains(id)) explain << id;
  // Sorted so that the same set of ids gives the same line whatever order the registry lists them
  // in. With no ids the line is left unset.
  std::sort(explain.begin(), explain.end());
  if (!explain.isEmpty()) f.explainIdsLine = explain.join(QStringLiteral(", "));
  for (const compose::ComposeRatio& r : reg->ratios()) f.composeRatioIds.insert(r.id);
  if (!ratios.isEmpty()) f.ratiosLine = compose::composeRatiosLine(reg->ratios());
  for (const QString& id : reg->genericIds())
    if (composable.contains(id)) f.genericIds.insert(id);
  if (scope_) {
    f.screenLines = aiAskScreenLines(*scope_, screenIds);
    f.screenId = scope_->id;
    QPointer<AiAskScreenState> owner(this);
    // The engine keeps this callback, so it holds a guarded pointer; with the screen gone it
    // answers that nothing is off screen.
    f.offScreenOf = [owner](const AiAskOpen* o, const ComposePlan* pl) -> std::optional<QString> {
      return owner ? owner->offScreenOf(o, pl) : std::nullopt;
    };
  }
  f.logEvent = &AskTelemetry::log;

  d_->shelvesById = shelves;
  d_->screenIds = screenIds;
  d_->ratiosById = ratios;
  registry_ = std::move(reg);
  // The fields are moved away here, so the suggesters below read them back from the engine.
  engine_ = std::make_unique<AiAskEngine>(std::move(f));
  AiAskMenu mine;
  // Without a scope the whole menu is suggested. With one, suggester_ covers just the screen's
  // questions and allSuggester_ the whole menu, for when All is on.
  for (const FinalQuestionListing& l : listings)
    if (!scope_ || screenIds.contains(l.id())) mine << l;
  const auto& ef = engine_->fields();
  suggester_ = std::make_unique<AiAskSuggester>(ef.ctx, ef.descriptions, mine, ef.needs, p_.fromYmd, p_.toYmd);
  if (scope_)
    allSuggester_ =
        std::make_unique<AiAskSuggester>(ef.ctx, ef.descriptions, listings, ef.needs, p_.fromYmd, p_.toYmd);
}

// Both lists are read before the check, so they are replaced together or not at all.
QCoro::Task<void> AiAskScreenState::loadSaved() {
  QPointer<AiAskScreenState> self(this);
  const int epoch = epoch_;
  AiAskSavedStore& s = store();
  auto r = s.recent(p_.companyGuid);
  AiAskSavedList recent = co_await std::move(r);
  auto f = s.favourites();
  AiAskSavedList favourites = co_await std::move(f);
  if (!current(self, epoch)) co_return;
  d_->recent = recent;
  d_->favourites = favourites;
  redrawIntro();
  Q_EMIT frameChanged();
}

QCoro::Task<void> AiAskScreenState::loadBookFacts() {
  QPointer<AiAskScreenState> self(this);
  const int epoch = epoch_;
  AiAskBookFacts facts;
  try {
    auto job = loadAiAskBookFacts(rpc(), searchScope());
    facts = co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] starters unavailable: ") + QString::fromUtf8(e.what()));
    facts = {};
  }
  if (!current(self, epoch)) co_return;
  d_->bookFacts = facts;
  redrawIntro();
}

QCoro::Task<void> AiAskScreenState::remember(AiAskSavedQuestion question) {
  QPointer<AiAskScreenState> self(this);
  const int epoch = epoch_;
  // The company and the time are taken before the await, so the question is saved under the
  // company it was asked in. If the screen moves on meanwhile the write still goes ahead; only the
  // update of this screen is skipped.
  const QString guid = p_.companyGuid;
  AiAskSavedQuestion::CopyArgs stamp;
  stamp.savedAt = nowMs();
  AiAskSavedQuestion stamped = question.copyWith(stamp);
  auto job = store().addRecent(guid, stamped);
  AiAskSavedList list = co_await std::move(job);
  if (!current(self, epoch)) co_return;
  d_->recent = list;
  redrawIntro();
  Q_EMIT frameChanged();
}

// ---- frame ----

QString AiAskScreenState::subtitle() const {
  if (!scope_) return p_.companyName + QStringLiteral(" · ") + dmy(p_.fromYmd) + QStringLiteral(" to ") + dmy(p_.toYmd);
  return scope_->title + QStringLiteral(" · ") + p_.companyName + QStringLiteral(" · ") + dmy(p_.fromYmd) +
         QStringLiteral(" to ") + dmy(p_.toYmd);
}

// The order of the tests decides: a menu being read again shows Loading even when turns exist, and
// a scope that matched no question shows ScreenMissing before the turns are looked at. An engine
// without a sender ends as Unavailable.
AiAskScreenState::Body AiAskScreenState::body() const {
  if (menuReading()) return Body::Loading;
  if (status() == Status::Failed) return Body::Failed;
  if (needsServerUpdate_) return Body::NeedsUpdate;
  if (scope_ && engine_ && d_->screenIds.isEmpty()) return Body::ScreenMissing;
  if (engine_ && engine_->fields().send) return turnList_.empty() ? Body::Intro : Body::Turns;
  return Body::Unavailable;
}

QString AiAskScreenState::bodyText() const {
  switch (body()) {
    case Body::Failed:
      return QStringLiteral("The questions could not be loaded.\nWhy: ") + loadWhy_;
    case Body::NeedsUpdate:
      return scope_ ? QStringLiteral("Ask Velmora needs a server update before it can answer. The ") + scope_->title +
                          QStringLiteral(" page still works as before.")
                    : QStringLiteral("Ask Velmora needs a server update before it can answer. The Question Bank "
                                     "still works as before.");
    case Body::ScreenMissing:
      return QStringLiteral("Ask Velmora for ") + scope_->title +
             QStringLiteral(" could not find its questions just now. Ask Velmora on Home still works.");
    case Body::Unavailable:
      return QStringLiteral("Velmora can’t answer questions right now.\n") + unavailableWhy_;
    default:
      return {};
  }
}

// Goes off while a menu is being read again, even though the earlier engine may still be there.
bool AiAskScreenState::inputEnabled() const { return engine_ && engine_->fields().send && !menuReading(); }

QString AiAskScreenState::hintText() const {
  if (!scope_) return QStringLiteral("Ask about your books");
  if (allMode_) return QStringLiteral("Ask anything — answered here");
  return QStringLiteral("Ask about ") + scope_->title;
}

// True only when at least one saved question would count here. A favourite tied to another company
// is left out, while one without a company counts everywhere. In a scoped screen with All off, the
// question's id must also be among the screen's: with only "a" there, a favourite for "b" counts
// once All is on.
bool AiAskScreenState::showSavedAction() const {
  if (bankShown_ || turnList_.empty() || !engine_ || !engine_->fields().send) return false;
  const auto counts = [&](const AiAskSavedQuestion& q, bool fav) {
    if (fav && q.companyGuid() && *q.companyGuid() != p_.companyGuid) return false;
    if (scope_ && !allMode_) return q.questionId() && d_->screenIds.contains(*q.questionId());
    return true;
  };
  for (const auto& q : d_->favourites)
    if (counts(q, true)) return true;
  for (const auto& q : d_->recent)
    if (counts(q, false)) return true;
  return false;
}

// One control with two meanings: with a scope it switches between this screen and All, without one
// between the chat and the question bank.
void AiAskScreenState::chooseSegment(bool on) {
  if (scope_) {
    launchAndLog(setAll(on), QStringLiteral("[AI-ASK] "));
    return;
  }
  if (on == bankShown_) return;
  bankShown_ = on;
  // Stays true after the first showing, so the view can build the bank when first needed and keep
  // it when hidden.
  if (on) bankBuilt_ = true;
  Q_EMIT frameChanged();
}

// Switches the mode and, when turning All on, answers the last question if it had been held back
// as belonging to another screen.
QCoro::Task<void> AiAskScreenState::setAll(bool value) {
  if (!scope_ || value == allMode_) co_return;
  QPointer<AiAskScreenState> self(this);
  allMode_ = value;
  Q_EMIT frameChanged();
  try {
    // The mode is already in force, so a failed write costs only its being remembered.
    prefs().setValue(aiAskScreenModeKey(*scope_), value);
  } catch (...) {
  }
  redrawIntro();
  redrawTurns();
  if (!value || !isShown() || turnList_.empty()) co_return;
  TurnPtr turn = turnList_.back();
  // offScreenShelf marks a turn that was stopped as off screen; a turn already answered has none
  // and is not run again.
  if (!turn->outcome || !turn->offScreenShelf || !engine_) co_return;
  turn->outcome->trace.add(QStringLiteral("screen"), QStringLiteral("switched to All — answering here"));
  const AiAskTurn& o = *turn->outcome;
  // Only the decision that matches the outcome's kind is passed on, and the other argument stays
  // empty.
  engine_->answeredAfterSwitch(turn->wording, o.kind == AiAskTurnKind::open ? o.open : std::nullopt,
                               o.kind == AiAskTurnKind::plan ? o.plan : std::nullopt);
  // Cleared before the redraw, so the card shows work in progress instead of the off-screen
  // notice.
  turn->offScreenShelf.reset();
  turn->busy = true;
  redrawTurns();
  if (o.kind == AiAskTurnKind::open && o.open) {
    // Copied out of the outcome, so the call works on its own decision whatever happens to the
    // turn while it runs.
    AiAskOpen decision = *o.open;
    auto job = open(turn, decision);
    co_await std::move(job);
  } else if (o.kind == AiAskTurnKind::plan && o.plan) {
    // A plan starts with busy off, unlike the open branch above, which goes in with it still set.
    turn->busy = false;
    redrawTurns();
    ComposePlan plan = *o.plan;
    auto job = runPlan(turn, plan);
    co_await std::move(job);
  }
}
