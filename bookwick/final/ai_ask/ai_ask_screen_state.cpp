#include "final/ai_ask/ai_ask_screen_state.h"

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
using compose::ComposedAnswer;
using compose::ComposePlan;

namespace {

const QString kAll = QStringLiteral("final_ai_ask_screen_all_v1_");

QString ymdOf(const QString& date) {
  if (date.size() == 10 && date.at(4) == QLatin1Char('-')) return QString(date).remove(QLatin1Char('-'));
  return date;
}

QString upperAlnum(const QString& s) {
  QString out;
  for (const QChar c : s.toUpper())
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) out += c;
  return out;
}

struct KindInfo {
  const char* kind;
  const char* section;
  bool customersOnly;
  const char* word;
};
constexpr KindInfo kKinds[] = {{"ledger", "ledger", false, "ledger"},     {"group", "group", false, "group"},
                               {"customer", "ledger", true, "customer"},  {"item", "item", false, "item"},
                               {"stock_group", "stock_group", false, "stock group"},
                               {"godown", "godown", false, "godown"},     {"sales_bill", "voucher", false, "sales bill"}};
const KindInfo* kindInfo(const QString& kind) {
  for (const KindInfo& k : kKinds)
    if (kind == QLatin1String(k.kind)) return &k;
  return nullptr;
}

FinalQuestionPreselect preselectOf(const QString& kind, const FinalHomeSearchRow& row) {
  FinalQuestionPreselect p;
  if (kind == QLatin1String("ledger")) p.ledgerGuid = row.entityGuid, p.ledgerName = row.label;
  else if (kind == QLatin1String("group")) p.groupGuid = row.entityGuid, p.groupName = row.label;
  else if (kind == QLatin1String("customer")) p.customerGuid = row.entityGuid, p.customerName = row.label;
  else if (kind == QLatin1String("item")) p.itemGuid = row.entityGuid, p.itemName = row.label;
  else if (kind == QLatin1String("stock_group")) p.stockGroupGuid = row.entityGuid;
  else if (kind == QLatin1String("godown")) p.godownGuid = row.entityGuid, p.godownName = row.label;
  else if (kind == QLatin1String("sales_bill")) p.voucherGuid = row.entityGuid, p.voucherLabel = row.label;
  return p;
}

std::optional<QString> preselectName(const FinalQuestionPreselect& p, const QString& kind) {
  if (kind == QLatin1String("ledger")) return p.ledgerName;
  if (kind == QLatin1String("customer")) return p.customerName;
  if (kind == QLatin1String("item")) return p.itemName;
  if (kind == QLatin1String("godown")) return p.godownName;
  if (kind == QLatin1String("sales_bill")) return p.voucherLabel;
  return std::nullopt;
}

// What an opening passes on, as the trace writes it.
QString passingLine(const FinalQuestionPreselect& p) {
  QStringList parts;
  const auto named = [&](const char* word, const std::optional<QString>& name, const std::optional<QString>& guid) {
    if (guid) parts << QStringLiteral("%1 %2 (%3)").arg(QLatin1String(word), name.value_or(QString()), *guid);
  };
  named("ledger", p.ledgerName, p.ledgerGuid);
  named("group", p.groupName, p.groupGuid);
  named("customer", p.customerName, p.customerGuid);
  named("item", p.itemName, p.itemGuid);
  if (p.stockGroupGuid) parts << QStringLiteral("stock group ") + *p.stockGroupGuid;
  named("godown", p.godownName, p.godownGuid);
  named("sales bill", p.voucherLabel, p.voucherGuid);
  return parts.isEmpty() ? QStringLiteral("no name passed") : QStringLiteral("passing ") + parts.join(QStringLiteral(", "));
}

QVariantMap button(const QString& key, const QString& label, const QString& action, const QString& arg = {}) {
  return {{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("action"), action},
          {QStringLiteral("arg"), arg}};
}

QString nameOf(const AiAskNames& names, const QString& kind) {
  for (const auto& [k, v] : names)
    if (k == kind) return v;
  return {};
}

AiAskListRow headRow(const QString& key, const QString& text) {
  AiAskListRow r;
  r.rowKey = key;
  r.kind = AiAskRows::Head;
  r.text = text;
  return r;
}

AiAskOpen openOf(const FinalQuestionListing& listing, const QString& fromYmd, const QString& toYmd, bool periodNamed) {
  return AiAskOpen{listing, fromYmd, toYmd, periodNamed, {}, {}, {}, {}, {}, {}, {}};
}

bool refusal(AiAskTurnKind k) {
  return k == AiAskTurnKind::declined || k == AiAskTurnKind::unreadable || k == AiAskTurnKind::failed ||
         k == AiAskTurnKind::noKey;
}

}  // namespace

bool aiAskFallbackShows(const AiAskFallbackAnswer& a) {
  if (a.status == QLatin1String("answer") || a.status == QLatin1String("limit")) return true;
  if ((a.status == QLatin1String("clarify") || a.status == QLatin1String("cannot")) && !a.suggestions.isEmpty())
    return true;
  if (a.status == QLatin1String("cannot")) return a.nothingRecorded;
  return false;
}

bool aiAskFallbackShowsInstead(const AiAskFallbackAnswer& a) {
  return a.status == QLatin1String("answer") || (a.status == QLatin1String("clarify") && !a.suggestions.isEmpty());
}

namespace {
class VevoruFallback final : public AiAskFallbackClient {
 public:
  explicit VevoruFallback(std::shared_ptr<LlmVevoru11OctApi> api) : api_(std::move(api)) {}
  QCoro::Task<std::optional<AiAskFallbackAnswer>> fallback(QString companyGuid, QString question, QString fromYmd,
                                                           QString toYmd) override {
    auto api = api_;
    auto job = api->fallback(companyGuid, question, fromYmd, toYmd);
    const std::optional<LlmVevoru11OctAnswer> answer = co_await std::move(job);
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
  if (answer.ready) out.ready = *answer.ready;
  out.record = std::make_shared<const LlmVevoru11OctAnswer>(answer);
  return out;
}

AiAskScreenServices AiAskScreenServices::defaults() {
  AiAskScreenServices s;
  s.fallbackApi = LlmVevoru11OctApi::shared();
  s.fallback = aiAskFallbackOver(s.fallbackApi);
  return s;
}

namespace {
// A custom range of the picker: its label, key and the rest as the picker's defaults.
FinalDateSelection customRange(const QString& fromYmd, const QString& toYmd) {
  FinalDateSelection s;
  s.fromYmd = fromYmd;
  s.toYmd = toYmd;
  return s;
}
}  // namespace

std::optional<FinalDateSelection> aiAskComparisonGuard(bool comparison, const QString& fromYmd, const QString& toYmd) {
  if (!comparison) return std::nullopt;
  return customRange(fromYmd, toYmd);
}

struct AiAskScreenState::Turn {
  int key = 0;
  QString wording;
  std::optional<QString> language;
  std::optional<AiAskTurn> outcome;
  std::optional<AiAskOpen> opened;
  FinalQuestionPreselect preselect;
  QStringList notes;
  bool busy = true;
  bool reopened = false;
  std::optional<ComposePlan> plan;
  std::optional<ComposedAnswer> composed;
  int composedId = 0;  // a new one for each stored answer, so the view binds it again
  bool planRunning = false;
  std::optional<AiAskSavedQuestion> saved;
  std::optional<QString> offScreenShelf;
  bool offScreenPartly = false;
  QStringList readAs;
  QStringList readAsNames;
  const AiAskScreenScope* owningScope = nullptr;
  std::optional<AiAskFallbackAnswer> fallbackAnswer;
  bool fallbackWorking = false;
  std::optional<QString> deviation;
  std::optional<QString> workingText;
  struct NeighbourOffer {
    AiAskOpen keptAs;
    QString note;
    AiAskOpen open;
  };
  std::optional<NeighbourOffer> neighbourOffer;
  std::optional<QString> planNote;
};

struct AiAskScreenData {
  QHash<QString, FinalRowDrillDoor> drillDoors;
  AiAskSavedList recent;
  AiAskSavedList favourites;
  std::optional<AiAskBookFacts> bookFacts;
  AiAskShelves shelvesById;
  QStringList screenIds;
  QHash<QString, compose::ComposeRatio> ratiosById;
  std::optional<compose::ComposePeriodMemory> periodMemory;
  QList<QPointer<compose::ComposedAnswerViewState>> bound;
  std::optional<FinalAskMenu> menuRead;  // what the current read brought, for its check
};

AiAskRows::CardKind AiAskRows::cardKind(const QVariantMap& card) {
  static const QHash<QString, CardKind> kinds{
      {QStringLiteral("busy"), Busy},       {QStringLiteral("working"), Working},     {QStringLiteral("vevoru"), Vevoru},
      {QStringLiteral("bubble"), Bubble},   {QStringLiteral("plain"), Plain},         {QStringLiteral("offScreen"), OffScreen},
      {QStringLiteral("clarify"), Clarify}, {QStringLiteral("composed"), Composed}, {QStringLiteral("open"), Open}};
  return kinds.value(card.value(QStringLiteral("kind")).toString(), NoCard);
}

AiAskScreenState::AiAskScreenState(QObject* parent)
    : ScreenState(parent),
      d_(std::make_unique<AiAskScreenData>()),
      turns_(new KeyedListModel<AiAskTurnRow>({{"turnKey", &AiAskTurnRow::turnKey},
                                               {"wording", &AiAskTurnRow::wording},
                                               {"card", &AiAskTurnRow::card},
                                               {"kind", [](const AiAskTurnRow& r) { return int(r.kind); }}},
                                              [](const AiAskTurnRow& r) { return QString::number(r.turnKey); }, this)) {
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

AiAskScreenState::~AiAskScreenState() = default;

void AiAskScreenState::setServices(AiAskScreenServices services) {
  services_ = std::move(services);
  ownStore_.reset();
}

// ---- small helpers ----

bool AiAskScreenState::current(const QPointer<AiAskScreenState>& self, int epoch) {
  return self && self->isShown() && self->epoch_ == epoch;
}

CallRoutePtr AiAskScreenState::rpc() const {
  auto api = services_.api ? services_.api : FinalQuestionApi::shared();
  return api->customerRoute();
}

QObject* AiAskScreenState::translator() {
  if (!translator_)
    translator_ = new AiAskTranslator(services_.translateSend ? *services_.translateSend
                                                              : aiAskServerTranslateSend(namedCall()),
                                      this);
  return translator_;
}

AiAskNamedCall AiAskScreenState::namedCall() const {
  CallRoutePtr route = rpc();
  return [route](QString name, Json args) { return route->call(std::move(name), std::move(args)); };
}

PreferencesStore& AiAskScreenState::prefs() {
  return services_.prefs ? *services_.prefs : PreferencesStore::instance();
}

AiAskSavedStore& AiAskScreenState::store() {
  if (services_.saved) return *services_.saved;
  if (!ownStore_) ownStore_ = std::make_unique<AiAskSavedStore>(prefs());
  return *ownStore_;
}

qint64 AiAskScreenState::nowMs() const {
  return services_.nowMs ? services_.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

compose::ComposeRegistry& AiAskScreenState::registry() {
  if (!registry_) registry_ = std::make_unique<compose::ComposeRegistry>(compose::composeAppRegistry(rpc()));
  return *registry_;
}

HomeSearchScope AiAskScreenState::searchScope() const {
  return {p_.companyGuid, p_.companyName, QDate::fromString(p_.fromYmd, QStringLiteral("yyyyMMdd")),
          QDate::fromString(p_.toYmd, QStringLiteral("yyyyMMdd"))};
}

const FinalQuestionListing* AiAskScreenState::listing(const QString& id) const {
  if (!engine_) return nullptr;
  for (const FinalQuestionListing& l : engine_->fields().menu)
    if (l.id() == id) return &l;
  return nullptr;
}

QString AiAskScreenState::dmy(const QString& ymd) {
  if (ymd.size() != 8) return ymd;
  return ymd.mid(6, 2) + QLatin1Char('-') + ymd.mid(4, 2) + QLatin1Char('-') + ymd.left(4);
}

QString AiAskScreenState::kindWord(const QString& kind) {
  const KindInfo* k = kindInfo(kind);
  return k ? QString::fromLatin1(k->word) : kind;
}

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

void AiAskScreenState::toBottom() {
  ++scrolls_;
  Q_EMIT scrollRequested();
}

// ---- parameters and loads ----

void AiAskScreenState::open(const QString& companyGuid, const QString& companyName, const QString& fromDate,
                            const QString& toDate, const QString& scopeId) {
  setParams({companyGuid, companyName, ymdOf(fromDate), ymdOf(toDate), scopeId});
}

void AiAskScreenState::setParams(Params next) {
  if (!started_) {
    p_ = std::move(next);
    scope_ = p_.scopeId.isEmpty() ? nullptr : aiAskScreenScopeById(p_.scopeId);
    started_ = true;
    setShown(true);
    if (scope_) loadScreenMode();
    startLoads();
    return;
  }
  if (next.companyGuid == p_.companyGuid && next.fromYmd == p_.fromYmd && next.toYmd == p_.toYmd) return;
  const bool companyChanged = next.companyGuid != p_.companyGuid;
  p_ = std::move(next);
  scope_ = p_.scopeId.isEmpty() ? nullptr : aiAskScreenScopeById(p_.scopeId);
  if (companyChanged) {
    ++epoch_;
    engine_.reset();
    turnList_.clear();
  }
  suggester_.reset();
  allSuggester_.reset();
  suggestions_.clear();
  d_->periodMemory.reset();
  d_->bookFacts.reset();
  d_->drillDoors.clear();
  startLoads();
}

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

QCoro::Task<Json> AiAskScreenState::fetch() {
  QPointer<AiAskScreenState> self(this);
  auto api = services_.api ? services_.api : FinalQuestionApi::shared();
  auto job = api->askMenu();
  FinalAskMenu menu = co_await std::move(job);
  if (self) self->d_->menuRead = std::move(menu);
  co_return Json();
}

bool AiAskScreenState::acceptReply(const Json&) {
  const FinalAskMenu menu = std::move(*std::exchange(d_->menuRead, std::nullopt));
  if (!menu.askable) {
    needsServerUpdate_ = true;
    return false;
  }
  takeMenu(menu);
  return true;
}

QString AiAskScreenState::failureText(const std::exception& e) {
  vlog::print(QStringLiteral("[AI-ASK] load failed: ") + QString::fromUtf8(e.what()));
  // The kind of failure, never its text, says whether the device could not reach the server.
  const bool socket = dynamic_cast<const TransportError*>(&e) != nullptr;
  loadWhy_ = socket ? QStringLiteral("this device could not reach the server. Check the internet connection.")
                    : QStringLiteral("the server did not return the list of questions.");
  return loadWhy_;
}

void AiAskScreenState::statusSettled() {
  if (status() == Status::Loaded) {
    redrawIntro();
    redrawStrip();
  }
  Q_EMIT frameChanged();
}

void AiAskScreenState::takeMenu(const FinalAskMenu& menu) {
  d_->drillDoors.clear();
  for (const FinalRowDrillDoor& door : menu.drillDoors) d_->drillDoors.insert(door.listing().id(), door);
  AiAskMenu listings = aiAskMenuFrom(menu.shelf, *menu.askable, menu.drillDoors);
  QStringList screenIds;
  AiAskShelves shelves;
  if (scope_) {
    shelves = aiAskShelvesOf(menu.shelf, menu.drillDoors);
    const QSet<QString> shared(scope_->ownIds.begin(), scope_->ownIds.end());
    for (const FinalQuestionListing& l : listings)
      if (shared.contains(l.id()) || scope_->borrowedIds.contains(l.id()) ||
          scope_->claims(l.id(), shelves.value(l.id())))
        screenIds << l.id();
  }
  AiAskModelSend send;
  if (services_.modelSend) send = *services_.modelSend;
  else send = aiAskServerModelSend(namedCall());
  auto genericApi = services_.api ? services_.api : FinalQuestionApi::shared();
  compose::ComposeGenericAnswer generic = [genericApi](QString questionId, QString companyGuid, QString fromYmd,
                                                       QString toYmd) {
    return genericApi->answer({companyGuid, fromYmd, questionId, toYmd, nullptr, false});
  };
  auto reg = std::make_unique<compose::ComposeRegistry>(compose::composeAppRegistry(rpc(), listings, generic));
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
    f.offScreenOf = [owner](const AiAskOpen* o, const ComposePlan* pl) -> std::optional<QString> {
      return owner ? owner->offScreenOf(o, pl) : std::nullopt;
    };
  }
  f.logEvent = &AskTelemetry::log;

  d_->shelvesById = shelves;
  d_->screenIds = screenIds;
  d_->ratiosById = ratios;
  registry_ = std::move(reg);
  engine_ = std::make_unique<AiAskEngine>(std::move(f));
  AiAskMenu mine;
  for (const FinalQuestionListing& l : listings)
    if (!scope_ || screenIds.contains(l.id())) mine << l;
  const auto& ef = engine_->fields();
  suggester_ = std::make_unique<AiAskSuggester>(ef.ctx, ef.descriptions, mine, ef.needs, p_.fromYmd, p_.toYmd);
  if (scope_)
    allSuggester_ =
        std::make_unique<AiAskSuggester>(ef.ctx, ef.descriptions, listings, ef.needs, p_.fromYmd, p_.toYmd);
}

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

bool AiAskScreenState::inputEnabled() const { return engine_ && engine_->fields().send && !menuReading(); }

QString AiAskScreenState::hintText() const {
  if (!scope_) return QStringLiteral("Ask about your books");
  if (allMode_) return QStringLiteral("Ask anything — answered here");
  return QStringLiteral("Ask about ") + scope_->title;
}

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

void AiAskScreenState::chooseSegment(bool on) {
  if (scope_) {
    launchAndLog(setAll(on), QStringLiteral("[AI-ASK] "));
    return;
  }
  if (on == bankShown_) return;
  bankShown_ = on;
  if (on) bankBuilt_ = true;
  Q_EMIT frameChanged();
}

QCoro::Task<void> AiAskScreenState::setAll(bool value) {
  if (!scope_ || value == allMode_) co_return;
  QPointer<AiAskScreenState> self(this);
  allMode_ = value;
  Q_EMIT frameChanged();
  try {
    prefs().setValue(aiAskScreenModeKey(*scope_), value);
  } catch (...) {
  }
  redrawIntro();
  redrawTurns();
  if (!value || !isShown() || turnList_.empty()) co_return;
  TurnPtr turn = turnList_.back();
  if (!turn->outcome || !turn->offScreenShelf || !engine_) co_return;
  turn->outcome->trace.add(QStringLiteral("screen"), QStringLiteral("switched to All — answering here"));
  const AiAskTurn& o = *turn->outcome;
  engine_->answeredAfterSwitch(turn->wording, o.kind == AiAskTurnKind::open ? o.open : std::nullopt,
                               o.kind == AiAskTurnKind::plan ? o.plan : std::nullopt);
  turn->offScreenShelf.reset();
  turn->busy = true;
  redrawTurns();
  if (o.kind == AiAskTurnKind::open && o.open) {
    AiAskOpen decision = *o.open;
    auto job = open(turn, decision);
    co_await std::move(job);
  } else if (o.kind == AiAskTurnKind::plan && o.plan) {
    turn->busy = false;
    redrawTurns();
    ComposePlan plan = *o.plan;
    auto job = runPlan(turn, plan);
    co_await std::move(job);
  }
}

// ---- the ask flow ----

void AiAskScreenState::send() { launchAndLog(ask(input_), QStringLiteral("[AI-ASK] ")); }

QList<AiAskSuggestion> AiAskScreenState::visibleSuggestions() const {
  if (suggestionsHidden_ || !engine_ || !engine_->fields().send || menuReading()) return {};
  return suggestions_;
}

QCoro::Task<void> AiAskScreenState::ask(QString rawText, std::optional<QString> alreadyAsked) {
  const QString text = rawText.trimmed();
  if (text.isEmpty() || !engine_) co_return;
  QPointer<AiAskScreenState> self(this);
  QList<AiAskSuggestion> shown;
  if (!alreadyAsked && text == input_.trimmed()) shown = visibleSuggestions();
  TurnPtr turn = addTurn(text);
  setInputText(QString());
  redrawTurns();
  Q_EMIT frameChanged();
  toBottom();

  const int epoch = epoch_;
  AiAskEngine& engine = *engine_;
  auto job = services_.ask ? services_.ask(engine, text, alreadyAsked, shown) : engine.ask(text, alreadyAsked, shown);
  AiAskTurn outcome = co_await std::move(job);
  if (!current(self, epoch)) co_return;

  // A refusal with exactly one exact suggestion for the closing stock is answered by that suggestion.
  if (refusal(outcome.kind)) {
    if (const AiAskSuggestion* only = closingStockRescue(shown)) {
      outcome.trace.add(QStringLiteral("local answer"), QStringLiteral("Using the declared direct closing stock answer."));
      AiAskTurn rescued;
      rescued.kind = AiAskTurnKind::open;
      rescued.trace = outcome.trace;
      rescued.open = only->open;
      rescued.eventUuid = outcome.eventUuid;
      outcome = std::move(rescued);
    }
  }
  if (outcome.kind == AiAskTurnKind::clarify && outcome.clarify) {
    AiAskClarify clarify = *outcome.clarify;
    auto narrow = onlyKindThatHolds(clarify);
    std::optional<AiAskClarifyOption> only = co_await std::move(narrow);
    if (!current(self, epoch)) co_return;
    if (only && engine_) {
      outcome.trace.add(QStringLiteral("kind"), QStringLiteral("only ") + only->label + QStringLiteral(" holds these words"));
      outcome = engine_->choose(text, *only);
    }
  }
  std::optional<QString> deviation;
  if (outcome.kind == AiAskTurnKind::open && outcome.open) deviation = outcome.open->deviation;
  else if (outcome.kind == AiAskTurnKind::clarify && outcome.clarify) deviation = outcome.clarify->corrected;

  turn->outcome = outcome;
  turn->busy = outcome.kind == AiAskTurnKind::open && !deviation;
  redrawTurns();
  toBottom();

  if (deviation) {
    auto v = askVevoru(turn, text, deviation);
    const bool answered = co_await std::move(v);
    if (answered || !self || !self->isShown()) co_return;
    if (outcome.kind == AiAskTurnKind::open) {
      turn->busy = true;
      redrawTurns();
    }
  }
  if (outcome.kind == AiAskTurnKind::open && outcome.open) {
    AiAskOpen decision = *outcome.open;
    auto job2 = open(turn, decision);
    co_await std::move(job2);
    co_return;
  }
  if (outcome.kind == AiAskTurnKind::plan && outcome.plan) {
    ComposePlan plan = *outcome.plan;
    auto job2 = runPlan(turn, plan);
    co_await std::move(job2);
    co_return;
  }
  if (refusal(outcome.kind) && outcome.why.value_or(QString()) != QLatin1String("payment_intent_mismatch")) {
    auto v = askVevoru(turn, text);
    const bool answered = co_await std::move(v);
    if (answered || !self || !self->isShown()) co_return;
    if (outcome.kind == AiAskTurnKind::declined || outcome.kind == AiAskTurnKind::unreadable) {
      auto s = openSearch(text);
      co_await std::move(s);
    }
  }
}

QCoro::Task<void> AiAskScreenState::openSearch(QString question) {
  if (!aiAskCanSearch(question)) co_return;
  if (services_.openSearch) {
    auto job = services_.openSearch(question);
    co_await std::move(job);
    co_return;
  }
  // The search page, by id: this area links nothing of it.
  auto job = Navigator::instance().push(ScreenIds::aiAskSearch,
                                        {{QStringLiteral("companyGuid"), p_.companyGuid},
                                         {QStringLiteral("companyName"), p_.companyName},
                                         {QStringLiteral("fromYmd"), p_.fromYmd},
                                         {QStringLiteral("toYmd"), p_.toYmd},
                                         {QStringLiteral("question"), question},
                                         {QStringLiteral("call"), QVariant::fromValue(rpc())}});
  co_await std::move(job);
}

QCoro::Task<bool> AiAskScreenState::askVevoru(TurnPtr turn, QString question, std::optional<QString> deviation,
                                             std::optional<QString> working) {
  QPointer<AiAskScreenState> self(this);
  turn->fallbackWorking = true;
  turn->deviation = deviation;
  turn->workingText = working;
  redrawTurns();
  toBottom();
  std::optional<AiAskFallbackAnswer> answer;
  if (services_.fallback && !p_.companyGuid.isEmpty()) {
    try {
      auto job = services_.fallback->fallback(p_.companyGuid, question, p_.fromYmd, p_.toYmd);
      answer = co_await std::move(job);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[AI-ASK] fallback failed: ") + QString::fromUtf8(e.what()));
      answer.reset();
    }
  }
  if (!self || !self->isShown()) co_return false;
  AiAskTrace* trace = turn->outcome ? &turn->outcome->trace : nullptr;
  if (answer && answer->status == QLatin1String("ready") && answer->ready && engine_) {
    AiAskTurn handed = engine_->handOver(question, *answer->ready);
    const bool opens = handed.kind == AiAskTurnKind::open && handed.open;
    QString line = QStringLiteral("ready ") + json::textOf(*answer->ready, "id");
    if (!opens) line += QStringLiteral(" · refused: ") + handed.message;
    if (trace) trace->add(QStringLiteral("vevoru"), line);
    if (opens) {
      turn->fallbackWorking = false;
      turn->fallbackAnswer.reset();
      turn->outcome = handed;
      turn->busy = true;
      redrawTurns();
      AiAskOpen decision = *handed.open;
      auto job = open(turn, decision, answer->notApplied);
      co_await std::move(job);
      co_return true;
    }
  }
  bool shows = false;
  if (answer) shows = deviation ? aiAskFallbackShowsInstead(*answer) : aiAskFallbackShows(*answer);
  QStringList parts;
  if (deviation) parts << QStringLiteral("asked first: ") + *deviation + QStringLiteral(" ·");
  parts << (answer ? (answer->status + QLatin1Char(' ') + answer->verdict).trimmed()
                   : QStringLiteral("not offered or failed"));
  if (deviation && !shows) parts << QStringLiteral("· ready answer kept");
  if (trace) trace->add(QStringLiteral("vevoru"), parts.join(QLatin1Char(' ')));
  turn->fallbackWorking = false;
  turn->fallbackAnswer = shows ? answer : std::nullopt;
  redrawTurns();
  toBottom();
  co_return shows;
}

// ---- names ----

QCoro::Task<AiAskSearchReply> AiAskScreenState::defaultSearch(QString section, QString text) {
  FinalHomeSearchSectionsApi api(rpc());
  auto job = api.search(searchScope(), text, section, 0, std::nullopt, true);
  FinalHomeSearchSections reply = co_await std::move(job);
  if (reply.sections.size() != 1) throw FormatError(QStringLiteral("Directory unavailable"));
  const FinalHomeSearchSection& s = reply.sections.first();
  if (s.unavailableReason) throw FormatError(QStringLiteral("Directory unavailable"));
  co_return AiAskSearchReply{s.hasMore, s.rows};
}

QCoro::Task<double> AiAskScreenState::bestNameScore(QString kind, QString name) {
  const KindInfo* k = kindInfo(kind);
  if (!k) co_return 0.0;
  const QString section = QString::fromLatin1(k->section);
  const QString guid = p_.companyGuid;
  auto job = defaultSearch(section, name);
  AiAskSearchReply reply = co_await std::move(job);
  QList<FinalHomeSearchRow> kept;
  for (const FinalHomeSearchRow& r : reply.rows)
    if (r.companyGuid == guid && r.kind == section && (!k->customersOnly || r.isCustomer)) kept << r;
  const QList<AiAskNameScore> ranked = aiAskRankNames(name, kept);
  co_return ranked.isEmpty() ? 0.0 : ranked.first().score;
}

QCoro::Task<std::optional<AiAskClarifyOption>> AiAskScreenState::onlyKindThatHolds(AiAskClarify clarify) {
  using Result = std::optional<AiAskClarifyOption>;
  if (clarify.corrected || clarify.options.size() < 2 || !engine_) co_return Result{};
  QList<QPair<QString, AiAskClarifyOption>> byKind;
  QString firstName;
  for (const AiAskClarifyOption& o : clarify.options) {
    if (!o.open) co_return Result{};
    const QString kind = engine_->fields().needs.value(o.open->listing.id());
    if (kind.isEmpty()) co_return Result{};
    const QString name = nameOf(o.open->names, kind).trimmed();
    if (name.isEmpty()) co_return Result{};
    if (!byKind.isEmpty() && name.toLower() != firstName.toLower()) co_return Result{};
    for (const auto& [k, _] : byKind)
      if (k == kind) co_return Result{};
    if (byKind.isEmpty()) firstName = name;
    byKind.append({kind, o});
  }
  QList<AiAskClarifyOption> holding;
  // Each later kind's search is asked of the state only while it lives: the page may be left meanwhile.
  const QPointer<AiAskScreenState> self(this);
  try {
    for (const auto& [kind, option] : byKind) {
      if (!self) co_return Result{};
      auto job = self->bestNameScore(kind, firstName);
      const double score = co_await std::move(job);
      if (score >= 0.6) holding << option;
    }
  } catch (...) {
    co_return Result{};
  }
  if (holding.size() == 1) co_return Result{holding.first()};
  co_return Result{};
}

// ---- off-screen ----

QStringList AiAskScreenState::idsOf(const AiAskOpen* o, const ComposePlan* plan) const {
  if (o) return {o->listing.id()};
  if (plan) return aiAskPlanQuestionIds(*plan, d_->ratiosById);
  return {};
}

std::optional<QString> AiAskScreenState::offScreenOf(const AiAskOpen* o, const ComposePlan* plan) const {
  if (!scope_ || allMode_) return std::nullopt;
  return aiAskOffScreenShelf(*scope_, idsOf(o, plan), d_->shelvesById);
}

bool AiAskScreenState::stopOffScreen(Turn& turn, AiAskTrace* trace, const AiAskOpen* o, const ComposePlan* plan) {
  if (!scope_) return false;
  const QStringList ids = idsOf(o, plan);
  const std::optional<QString> shelf = offScreenOf(o, plan);
  if (!shelf) return false;
  if (trace)
    trace->add(QStringLiteral("screen"),
               (ids.isEmpty() ? QStringLiteral("no question") : ids.join(QStringLiteral(" + "))) +
                   QStringLiteral(" is filed on ") + (shelf->isEmpty() ? QStringLiteral("no shelf") : *shelf) +
                   QStringLiteral(", not ") + scope_->title + QStringLiteral(" — named, not opened"));
  bool partly = false;
  QStringList readAs;
  for (const QString& id : ids) {
    if (d_->screenIds.contains(id)) partly = true;
    else if (const FinalQuestionListing* l = listing(id)) readAs << l->wording();
  }
  QStringList names;
  if (o)
    for (const auto& [k, v] : o->names) names << v;
  turn.offScreenShelf = *shelf;
  turn.offScreenPartly = partly;
  turn.readAs = readAs;
  turn.readAsNames = names;
  turn.owningScope = ids.isEmpty() ? nullptr : aiAskOwningScope(ids.first(), d_->shelvesById, *scope_);
  turn.busy = false;
  redrawTurns();
  return true;
}

// ---- opening a ready answer ----

QCoro::Task<void> AiAskScreenState::open(TurnPtr turn, AiAskOpen decision, QStringList alsoSay,
                                         std::optional<AiAskOpen> keptAsIn, std::optional<QString> note) {
  if (!engine_ || !turn->outcome) co_return;
  QPointer<AiAskScreenState> self(this);
  const QString guid = p_.companyGuid;
  const int epoch = epoch_;
  const auto isCurrent = [&] { return current(self, epoch) && self->p_.companyGuid == guid; };
  AiAskTrace* trace = &turn->outcome->trace;
  if (stopOffScreen(*turn, trace, &decision, nullptr)) co_return;
  AiAskOpen keptAs = keptAsIn.value_or(decision);
  std::optional<Turn::NeighbourOffer> offerRecord;

  if (!note) {
    const QString id = decision.listing.id();
    auto job = aiAskNeighbourOffers(namedCall(), guid, decision.fromYmd, {id}, decision.toYmd);
    const QList<AiAskNeighbourOffer> offers = co_await std::move(job);
    // A company change meanwhile must not open anything or save to the new company's list.
    if (!isCurrent()) co_return;
    const AiAskNeighbourOffer* offer = nullptr;
    for (const AiAskNeighbourOffer& o : offers)
      if (o.questionId == id) {
        offer = &o;
        break;
      }
    if (offer) {
      const FinalQuestionListing* neighbour = listing(offer->offerId);
      if (!neighbour) {
        trace->add(QStringLiteral("neighbour"), id + QStringLiteral(" empty here; nothing to offer"));
        note = aiAskNeighbourOfferNote(*offer);
      } else {
        const AiAskOpen asNeighbour = aiAskOpenAs(decision, *neighbour);
        const QString opened = aiAskNeighbourOpenedNote(*offer, neighbour->wording());
        if (offer->opensInstead) {
          trace->add(QStringLiteral("neighbour"), id + QStringLiteral(" empty here; opening ") + neighbour->id());
          decision = asNeighbour;
          note = opened;
        } else {
          trace->add(QStringLiteral("neighbour"), id + QStringLiteral(" empty here; offering ") + neighbour->id());
          offerRecord = Turn::NeighbourOffer{keptAs, opened, asNeighbour};
          note = aiAskNeighbourOfferNote(*offer);
        }
      }
    }
  }
  const QString neededKind = engine_->fields().needs.value(decision.listing.id());
  FinalQuestionPreselect pre;
  QStringList notes;
  if (note) notes << *note;
  notes << alsoSay;
  for (const auto& [kind, name] : decision.names) {
    if (kind == neededKind) continue;
    if (neededKind.isEmpty())
      notes << QStringLiteral("\"%1\": this answer lists everyone; find the name in it.").arg(name);
    else
      notes << QStringLiteral("\"%1\": this question works on one %2, not a %3.")
                   .arg(name, kindWord(neededKind), kindWord(kind));
  }
  const QString neededName = neededKind.isEmpty() ? QString() : nameOf(decision.names, neededKind);
  if (!neededKind.isEmpty() && !neededName.isEmpty() && kindInfo(neededKind)) {
    const KindInfo* k = kindInfo(neededKind);
    const QString section = QString::fromLatin1(k->section);
    std::optional<FinalHomeSearchRow> row;
    const auto pickRow = [&](bool nothingClose) -> QCoro::Task<std::optional<FinalHomeSearchRow>> {
      AiAskPickRequest request{neededKind, neededName, nothingClose, std::nullopt};
      if (nothingClose) request.notice = aiAskNothingCloseNotice(kindWord(neededKind), neededName);
      auto job = pickName(request);
      co_return co_await std::move(job);
    };
    const auto pickedLine = [&](const std::optional<FinalHomeSearchRow>& r) {
      trace->add(QStringLiteral("picked"), r ? QStringLiteral("%1 (%2)").arg(r->label, r->entityGuid)
                                              : QStringLiteral("nothing chosen"));
    };
    bool failed = false;
    try {
      QPointer<AiAskScreenState> me(this);
      AiAskSearch search = [me](const QString& sec, const QString& q) -> QCoro::Task<AiAskSearchReply> {
        if (!me) throw FormatError(QStringLiteral("Directory unavailable"));
        return me->defaultSearch(sec, q);
      };
      auto job = aiAskResolveName(search, neededKind, neededName, guid,
                                  turn->reopened ? std::nullopt : std::optional<QString>(turn->wording));
      AiAskName resolved = co_await std::move(job);
      QString head = section + (k->customersOnly ? QStringLiteral(" (customers only)") : QString()) +
                     QStringLiteral(" \"") + neededName + QStringLiteral("\" → ");
      if (resolved.needsChoice) {
        QStringList labels;
        for (int i = 0; i < resolved.options.size() && i < 6; ++i) labels << resolved.options[i].label;
        head += QStringLiteral("%1 on the first page, asking: ").arg(resolved.options.size()) +
                labels.join(QStringLiteral(" | "));
      } else if (resolved.chosen) {
        head += QStringLiteral("1 match: %1 (%2)").arg(resolved.chosen->label, resolved.chosen->entityGuid);
      }
      trace->add(QStringLiteral("resolver"), head);
      if (!isCurrent()) co_return;
      if (!resolved.needsChoice) {
        row = resolved.chosen;
      } else {
        QList<AiAskNameScore> candidates;
        for (const AiAskNameScore& sc : resolved.scores)
          if (sc.score >= 0.6) candidates << sc;
        std::optional<AiAskNameChoice> choice;
        if (!candidates.isEmpty()) {
          QStringList shown;
          for (int i = 0; i < candidates.size() && i < 6; ++i)
            shown << QStringLiteral("%1 %2 (%3)").arg(candidates[i].row.label)
                         .arg(candidates[i].score, 0, 'f', 2).arg(candidates[i].reason);
          auto sheet = askWhichName(neededKind, neededName, candidates);
          choice = co_await std::move(sheet);
          trace->add(QStringLiteral("options"), shown.join(QStringLiteral(" | ")));
          if (!isCurrent()) co_return;
        }
        if (choice && choice->row) {
          row = choice->row;
        } else if (candidates.isEmpty() || (choice && choice->search)) {
          auto p = pickRow(candidates.isEmpty());
          row = co_await std::move(p);
        }
        pickedLine(row);
      }
    } catch (const std::exception& e) {
      trace->fail(QStringLiteral("resolver"),
                  section + QStringLiteral(" \"") + neededName + QStringLiteral("\": ") + QString::fromUtf8(e.what()));
      failed = true;
    }
    if (failed && isCurrent()) {
      auto p = pickRow(false);
      row = co_await std::move(p);
      pickedLine(row);
    }
    if (!isCurrent()) co_return;
    if (row && row->companyGuid != guid) row.reset();
    if (!row) {
      notes << QStringLiteral("No %1 was chosen for \"%2\"; choose one on the next screen.").arg(kindWord(neededKind), neededName);
    } else {
      if (upperAlnum(row->label) != upperAlnum(neededName))
        notes << QStringLiteral("\"%1\" matched %2.").arg(neededName, row->label);
      pre = preselectOf(neededKind, *row);
    }
  }
  const QString lid = decision.listing.id();
  if (decision.order == QLatin1String("lowest") ||
      (decision.rows && !lid.endsWith(QLatin1String("top_suppliers")) && lid != QLatin1String("expenses.movement"))) {
    QStringList what;
    if (decision.order == QLatin1String("lowest")) what << QStringLiteral("lowest first");
    if (decision.rows) what << QStringLiteral("%1 rows").arg(*decision.rows);
    notes << QStringLiteral("Asked for %1; the answer opens in its own order and length.").arg(what.join(QStringLiteral(", ")));
  }
  trace->add(QStringLiteral("open"), decision.listing.destination().value_or(QStringLiteral("answer screen")) +
                                         QStringLiteral(" · ") + decision.fromYmd + QStringLiteral("..") + decision.toYmd +
                                         QStringLiteral(" · ") +
                                         passingLine(pre));
  for (const QString& n : notes) trace->add(QStringLiteral("note"), n);

  QMap<QString, QString> kept;
  if (!neededKind.isEmpty()) {
    QString name = preselectName(pre, neededKind).value_or(QString());
    if (name.trimmed().isEmpty()) name = nameOf(decision.names, neededKind);
    if (!name.trimmed().isEmpty()) kept.insert(neededKind, name);
  }
  std::optional<Json> period;
  if (decision.periodNamed)
    period = decision.period ? *decision.period
                             : Json{{"kind", "custom"}, {"from", decision.fromYmd.toStdString()},
                                    {"to", decision.toYmd.toStdString()}};
  AiAskSavedQuestion saved(turn->wording, keptAs.listing.id(), kept, period);
  turn->opened = decision;
  turn->preselect = pre;
  turn->notes = notes;
  turn->neighbourOffer = offerRecord;
  turn->busy = false;
  turn->saved = saved;
  redrawTurns();
  auto r = remember(saved);
  co_await std::move(r);
  if (!self) co_return;
  toBottom();
  if (!isCurrent()) co_return;
  auto l = launch(turn, trace);
  co_await std::move(l);
}

QCoro::Task<void> AiAskScreenState::launch(TurnPtr turn, AiAskTrace* trace) {
  if (!turn->opened) co_return;
  const AiAskOpen decision = *turn->opened;
  FinalQuestionOpen o{.context = this, .api = nullptr, .companyGuid = p_.companyGuid, .companyName = p_.companyName,
                      .fromYmd = decision.fromYmd, .toYmd = decision.toYmd, .listing = decision.listing};
  const QString id = decision.listing.id();
  const auto door = d_->drillDoors.constFind(id);
  if (door == d_->drillDoors.cend()) {
    if (id.endsWith(QLatin1String("top_suppliers")) && decision.rows) o.purchaseTopN = int(*decision.rows);
    o.expenseMovementFilter = decision.movementFilter;
    if (id == QLatin1String("expenses.movement") && decision.rows) o.expenseTopN = int(*decision.rows);
    o.moneyScope = aiAskMoneyScope(turn->wording);
    o.pre = turn->preselect;
    // The biggest-balance page shows the side the question asked for, not its default.
    if (decision.side) o.pre.partySide = decision.side;
  } else {
    if (trace && !turn->preselect.itemGuid)
      trace->add(QStringLiteral("open"), QStringLiteral("no item chosen — opening ") + door->parent() + QStringLiteral(" instead"));
    // Without an item the door's parent answer opens; the row drill itself needs the item.
    o.listing = FinalQuestionListing(door->parent(), decision.listing.wording(), decision.listing.family(),
                                     decision.listing.basisLine());
  }
  try {
    auto job = services_.openQuestion ? services_.openQuestion(o) : openFinalQuestionThroughDoor(o);
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] open failed: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<void> AiAskScreenState::choose(QString question, AiAskClarifyOption option) {
  if (!engine_) co_return;
  TurnPtr turn = addTurn(question + QStringLiteral(" — ") + option.label);
  turn->outcome = engine_->choose(question, option);
  turn->busy = turn->outcome->kind == AiAskTurnKind::open;
  redrawTurns();
  toBottom();
  if (turn->busy && turn->outcome->open) {
    AiAskOpen decision = *turn->outcome->open;
    auto job = open(turn, decision);
    co_await std::move(job);
  }
}

// ---- plans ----

QCoro::Task<void> AiAskScreenState::runPlan(TurnPtr turn, ComposePlan planIn, bool record) {
  if (!engine_) co_return;
  QPointer<AiAskScreenState> self(this);
  const int epoch = epoch_;
  if (!current(self, epoch)) co_return;
  AiAskTrace* trace = turn->outcome ? &turn->outcome->trace : nullptr;
  if (stopOffScreen(*turn, trace, nullptr, &planIn)) co_return;
  turn->plan = planIn;
  turn->planRunning = true;
  redrawTurns();
  QPointer<AiAskScreenState> me(this);
  compose::ComposeBestNameScore best = [me](QString kind, QString name) -> QCoro::Task<double> {
    if (!me) co_return 0.0;
    auto job = me->bestNameScore(kind, name);
    co_return co_await std::move(job);
  };
  auto retype = compose::composeRetypeItemNames(planIn, best);
  compose::ComposeRetyped retyped = co_await std::move(retype);
  if (!current(self, epoch)) co_return;
  ComposePlan plan = retyped.plan;
  const compose::ComposeWindowResult window =
      compose::resolveComposeWindow(engine_->fields().ctx, d_->periodMemory, std::nullopt, p_.fromYmd, p_.toYmd);
  QStringList ids;
  for (const QString& id : aiAskPlanWindowStepIds(plan))
    if (!ids.contains(id)) ids << id;
  QList<AiAskNeighbourOffer> offers;
  if (!ids.isEmpty() && window.window) {
    auto job = aiAskNeighbourOffers(namedCall(), p_.companyGuid, (*window.window)->from, ids, (*window.window)->to);
    offers = co_await std::move(job);
    if (!current(self, epoch)) co_return;
  }
  QHash<QString, QString> swaps;
  QStringList swapLines, notes;
  QList<AiAskNeighbourOffer> aside;
  for (const AiAskNeighbourOffer& o : offers) {
    const FinalQuestionListing* l = o.offerId.isEmpty() ? nullptr : listing(o.offerId);
    if (l && o.opensInstead && registry().adapter(o.offerId)) {
      swaps.insert(o.questionId, o.offerId);
      swapLines << o.questionId + QStringLiteral(" -> ") + o.offerId;
      notes << aiAskNeighbourNothingBooked(o) + QStringLiteral(", so this shows \"") + l->wording() + QStringLiteral("\".");
    } else {
      aside << o;
    }
  }
  if (record && turn->outcome && !aside.isEmpty()) {
    QStringList facts;
    for (const AiAskNeighbourOffer& o : aside) {
      QString s;
      if (o.side == QLatin1String("income_vs_sales"))
        s = QStringLiteral("Nothing is booked as income outside Sales Accounts in this period; Sales Accounts has entries.");
      else if (o.side == QLatin1String("purchase_vs_expenses"))
        s = QStringLiteral("Nothing is booked under Purchase Accounts in this period; the expense groups have entries.");
      else
        s = QStringLiteral("Nothing is booked under %1 in this period; %2 has entries.").arg(o.askedGroups, o.neighbourGroups);
      if (!facts.contains(s)) facts << s;
    }
    const QString joined = facts.join(QLatin1Char(' '));
    turn->planRunning = false;
    redrawTurns();
    auto v = askVevoru(turn, aiAskQuestionWithFacts(turn->wording, joined),
                       QStringLiteral("a part of it reads nothing: ") + joined,
                       QStringLiteral("Part of that reads nothing in the ready answers. Working it out from your books…"));
    const bool answered = co_await std::move(v);
    if (answered) co_return;
    if (!current(self, epoch)) co_return;
    turn->planRunning = true;
    redrawTurns();
  }
  for (const AiAskNeighbourOffer& o : aside) notes << aiAskNeighbourNothingBooked(o) + QStringLiteral(".");
  if (!swaps.isEmpty()) {
    plan = aiAskPlanWithSwaps(plan, swaps);
    if (turn->outcome) turn->outcome->trace.add(QStringLiteral("neighbour"), swapLines.join(QStringLiteral(", ")));
  }
  notes.removeDuplicates();
  turn->planNote = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes.join(QLatin1Char(' ')));
  turn->plan = plan;

  const QString wording = turn->wording;
  const QString guid = p_.companyGuid;
  compose::ComposeRunArgs args{.companyGuid = guid, .sqlLabCtx = engine_->fields().ctx,
                               .periodMemory = d_->periodMemory, .registry = registry(), .resolver = {},
                               .screenFrom = p_.fromYmd, .screenTo = p_.toYmd};
  args.resolver = [me, epoch, wording, guid](QString kind, QString name) -> QCoro::Task<std::optional<compose::ComposeEntity>> {
    using R = std::optional<compose::ComposeEntity>;
    const KindInfo* k = kindInfo(kind);
    if (!k || !me || me->epoch_ != epoch || !me->isShown()) co_return R{};
    QPointer<AiAskScreenState> self2 = me;
    AiAskSearch search = [self2](const QString& sec, const QString& q) -> QCoro::Task<AiAskSearchReply> {
      if (!self2) throw FormatError(QStringLiteral("Directory unavailable"));
      return self2->defaultSearch(sec, q);
    };
    auto job = aiAskResolveName(search, kind, name, guid, wording);
    AiAskName resolved = co_await std::move(job);
    if (!self2 || self2->epoch_ != epoch || !self2->isShown()) co_return R{};
    auto settle = self2->settleName(std::move(resolved), kind, name, epoch);
    const std::optional<FinalHomeSearchRow> row = co_await std::move(settle);
    if (!self2 || self2->epoch_ != epoch || !self2->isShown() || !row || row->companyGuid != guid) co_return R{};
    co_return R{compose::ComposeEntity(compose::ComposeEntityFields{kind, row->entityGuid, row->label})};
  };
  ComposedAnswer answer = ComposedAnswer::refused(plan, QStringLiteral("it could not be worked out just now"));
  try {
    auto job = services_.runPlan ? services_.runPlan(plan, args) : compose::runComposePlan(plan, args);
    answer = co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] composed answer failed: ") + QString::fromUtf8(e.what()));
  }
  if (record && self && self->engine_)
    engine_->recordPlanResult(turn->outcome ? turn->outcome->eventUuid : QString(), wording, plan, answer);
  if (!current(self, epoch)) co_return;
  turn->composed = answer;
  turn->composedId = ++composedIds_;
  turn->planRunning = false;
  if (!answer->refusal) {
    turn->saved = AiAskSavedQuestion(wording);
    if (!answer->runs.isEmpty())
      d_->periodMemory = compose::ComposePeriodMemory{answer->runs.first()->window->from,
                                                      answer->runs.first()->window->to, p_.fromYmd, p_.toYmd};
  }
  redrawTurns();
  if (turn->saved) {
    AiAskSavedQuestion s = *turn->saved;
    auto r = remember(s);
    co_await std::move(r);
    if (self) toBottom();
  }
}

QCoro::Task<std::optional<AiAskNameChoice>> AiAskScreenState::askWhichName(QString kind, QString name,
                                                                           QList<AiAskNameScore> candidates) {
  if (services_.askWhichName) {
    auto sheet = services_.askWhichName(kind, name, candidates);
    co_return co_await std::move(sheet);
  }
  auto sheet = showAiAskNameSheet(dialogs(), kindWord(kind), name, candidates);
  co_return co_await std::move(sheet);
}

QCoro::Task<std::optional<FinalHomeSearchRow>> AiAskScreenState::pickName(AiAskPickRequest request) {
  if (services_.pick) {
    auto job = services_.pick(request);
    co_return co_await std::move(job);
  }
  const KindInfo* k = kindInfo(request.kind);
  if (!k) co_return std::nullopt;
  QuestionEntityPickerInputs in;
  in.kind = QString::fromLatin1(k->section);
  in.notice = request.notice.value_or(QString());
  in.api = services_.api ? services_.api : FinalQuestionApi::shared();
  in.scope = searchScope();
  in.initialQuery = request.name;
  in.flags.customersOnly = k->customersOnly;
  auto job = openQuestionEntityPickerThroughDoor(std::move(in));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<FinalHomeSearchRow>> AiAskScreenState::settleName(AiAskName resolved, QString kind,
                                                                            QString name, int epoch) {
  if (!resolved.needsChoice) co_return resolved.chosen;
  QPointer<AiAskScreenState> self(this);
  QList<AiAskNameScore> candidates;
  for (const AiAskNameScore& sc : resolved.scores)
    if (sc.score >= 0.6) candidates << sc;
  std::optional<AiAskNameChoice> choice;
  if (!candidates.isEmpty()) {
    auto sheet = askWhichName(kind, name, candidates);
    choice = co_await std::move(sheet);
    if (!current(self, epoch)) co_return std::nullopt;
  }
  if (choice && choice->row) co_return choice->row;
  if (!candidates.isEmpty() && !(choice && choice->search)) co_return std::nullopt;
  AiAskPickRequest request{kind, name, candidates.isEmpty(), std::nullopt};
  if (request.nothingClose) request.notice = aiAskNothingCloseNotice(kindWord(kind), name);
  auto job = pickName(request);
  std::optional<FinalHomeSearchRow> row = co_await std::move(job);
  if (!current(self, epoch)) co_return std::nullopt;
  co_return row;
}

QCoro::Task<void> AiAskScreenState::openSource(compose::ComposeStepRun run) {
  const FinalQuestionListing* l = listing(run->step.id());
  if (!l) co_return;
  FinalQuestionOpen o{.context = this, .api = nullptr, .companyGuid = p_.companyGuid, .companyName = p_.companyName,
                      .fromYmd = run->window->from, .toYmd = run->window->to, .listing = *l};
  for (const TurnPtr& t : turnList_) {
    if (!t->composed) continue;
    const auto& runs = (*t->composed)->runs;
    const bool mine = std::any_of(runs.begin(), runs.end(), [&](const compose::ComposeStepRun& r) {
      return r->step == run->step && r->window == run->window;
    });
    if (!mine) continue;
    if ((*t->composed)->plan.shape() == compose::ComposeShape::comparePeriods && runs.size() >= 2 &&
        runs[0]->step.id() == run->step.id() && runs[1]->step.id() == run->step.id()) {
      o.fromYmd = runs[0]->window->from;
      o.toYmd = runs[0]->window->to;
      o.compareFromYmd = runs[1]->window->from;
      o.compareToYmd = runs[1]->window->to;
    }
    break;
  }
  auto job = services_.openQuestion ? services_.openQuestion(o) : openFinalQuestionThroughDoor(o);
  co_await std::move(job);
}

QCoro::Task<void> AiAskScreenState::changePeriod(int turnKey, bool comparison) {
  TurnPtr turn = turnByKey(turnKey);
  if (!turn || !turn->composed || !turn->plan) co_return;
  const auto& runs = (*turn->composed)->runs;
  if (runs.size() < (comparison ? 2 : 1)) co_return;
  const compose::ComposeWindow changed = runs[comparison ? 1 : 0]->window;
  const compose::ComposeWindow other = comparison ? runs[0]->window : runs[runs.size() > 1 ? 1 : 0]->window;
  QPointer<AiAskScreenState> self(this);
  auto dateApi = std::make_shared<FinalDateApi>(rpc());
  FinalDatePickerInputs inputs;
  inputs.initial = customRange(changed->from, changed->to);
  inputs.api = dateApi.get();
  inputs.title = compose::composePeriodPickerTitle(comparison, other->from, other->to, turn->plan->shape());
  inputs.mustNotOverlap = aiAskComparisonGuard(comparison, runs[0]->window->from, runs[0]->window->to);
  auto job = services_.pickPeriod ? services_.pickPeriod(inputs) : showFinalDateSelector(dialogs(), inputs);
  const std::optional<FinalDateSelection> picked = co_await std::move(job);
  if (!picked || !self || !self->isShown() || !turn->plan) co_return;
  const compose::ComposeDates dates{picked->fromYmd, picked->toYmd};
  ComposePlan plan = compose::composePlanWithPeriods(*turn->plan, comparison ? std::nullopt : std::optional(dates),
                                                     comparison ? std::optional(dates) : std::nullopt);
  auto run = runPlan(turn, plan, false);
  co_await std::move(run);
}

QCoro::Task<void> AiAskScreenState::comparePair(int turnKey, FinalCompareChoice choice) {
  TurnPtr turn = turnByKey(turnKey);
  if (!turn || !turn->composed) co_return;
  const ComposePlan base = turn->plan ? *turn->plan : (*turn->composed)->plan;
  std::optional<compose::ComposeDates> compared;
  if (choice.comparison) compared = compose::ComposeDates{choice.comparison->fromYmd, choice.comparison->toYmd};
  const ComposePlan plan =
      compose::composePlanWithPeriods(base, compose::ComposeDates{choice.main.fromYmd, choice.main.toYmd}, compared);
  auto run = runPlan(turn, plan, false);
  co_await std::move(run);
}

void AiAskScreenState::bindFallback(int turnKey, QObject* object) {
  auto* card = qobject_cast<LlmVevoru11OctAnswerCardState*>(object);
  TurnPtr turn = turnByKey(turnKey);
  if (!card || !turn || !turn->fallbackAnswer || !turn->fallbackAnswer->record) return;
  QPointer<AiAskScreenState> self(this);
  LlmVevoru11OctCardServices s;
  s.onAsk = [self](const QString& question) {
    if (self) launchAndLog(self->ask(question), QStringLiteral("[AI-ASK] "));
  };
  if (turn->fallbackAnswer->status == QLatin1String("answer"))
    s.onMore = [self, turn, shown = QPointer<LlmVevoru11OctAnswerCardState>(card)](const LlmVevoru11OctAnswer& merged) {
      if (!self) return;
      turn->fallbackAnswer = aiAskFallbackAnswerOf(merged);
      // The card draws only what it is handed: the merged rows go back to it as well as to the turn.
      if (shown) shown->setAnswer(merged);
      self->redrawTurns();
    };
  if (auto api = services_.fallbackApi)
    s.loadMore = [api](LlmVevoru11OctAnswer answer) { return api->more(std::move(answer)); };
  card->setServices(std::move(s));
  card->setAnswer(*turn->fallbackAnswer->record);
}

void AiAskScreenState::bindComposed(int turnKey, QObject* object) {
  auto* view = qobject_cast<compose::ComposedAnswerViewState*>(object);
  TurnPtr turn = turnByKey(turnKey);
  if (!view || !turn || !turn->composed) return;
  compose::ComposedAnswerServices s;
  QPointer<AiAskScreenState> self(this);
  s.labelFor = [self](const QString& id) -> std::optional<QString> {
    const FinalQuestionListing* l = self ? self->listing(id) : nullptr;
    return l ? std::optional<QString>(l->wording()) : std::nullopt;
  };
  s.onOpenSource = [self](const compose::ComposeStepRun& run) {
    if (self) launchAndLog(self->openSource(run), QStringLiteral("[AI-ASK] "));
  };
  const auto& answer = *turn->composed;
  if (!answer->refusal && !answer->runs.isEmpty())
    s.onChangePeriod = [self, turnKey] {
      if (self) launchAndLog(self->changePeriod(turnKey, false), QStringLiteral("[AI-ASK] "));
    };
  if (!answer->refusal && answer->plan.shape() == compose::ComposeShape::comparePeriods) {
    s.onChangeComparison = [self, turnKey] {
      if (self) launchAndLog(self->changePeriod(turnKey, true), QStringLiteral("[AI-ASK] "));
    };
    s.onComparePair = [self, turnKey](const FinalCompareChoice& choice) {
      if (self) launchAndLog(self->comparePair(turnKey, choice), QStringLiteral("[AI-ASK] "));
    };
  }
  view->setServices(std::move(s));
  view->setAnswer(*turn->composed);
}

// ---- typing ----

void AiAskScreenState::setInputText(const QString& text) {
  if (text == input_) return;
  input_ = text;
  Q_EMIT inputTextChanged();
  if (text == lastTyped_) return;
  lastTyped_ = text;
  const AiAskSuggester* s = (allMode_ && allSuggester_) ? allSuggester_.get() : suggester_.get();
  const QList<AiAskSuggestion> next = s ? s->suggest(text) : QList<AiAskSuggestion>{};
  suggestions_ = AiAskSuggester::stabilise(suggestions_, next);
  highlight_ = -1;
  suggestionsHidden_ = false;
  redrawStrip();
}

QString AiAskScreenState::stripLabel() const {
  const int n = int(visibleSuggestions().size());
  return n == 1 ? QStringLiteral("1 ready answer matches") : QString::number(n) + QStringLiteral(" ready answers match");
}

bool AiAskScreenState::key(int k) {
  const int n = int(visibleSuggestions().size());
  if (n == 0) return false;
  switch (k) {
    case Qt::Key_Down:
      highlight_ = (highlight_ + 1) % n;
      break;
    case Qt::Key_Up:
      highlight_ = highlight_ > 0 ? highlight_ - 1 : n - 1;
      break;
    case Qt::Key_Escape:
      suggestionsHidden_ = true;
      highlight_ = -1;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (highlight_ < 0 || highlight_ >= n) return false;
      launchAndLog(runSuggestion(highlight_), QStringLiteral("[AI-ASK] "));
      return true;
    default:
      return false;
  }
  redrawStrip();
  return true;
}

QCoro::Task<void> AiAskScreenState::runSuggestion(int index) {
  const QList<AiAskSuggestion> shown = visibleSuggestions();
  if (!engine_ || index < 0 || index >= shown.size()) co_return;
  QString wording = input_.trimmed();
  if (wording.isEmpty()) wording = shown[index].open.listing.wording();
  TurnPtr turn = addTurn(wording);
  turn->outcome = engine_->pickSuggestion(wording, shown[index], shown, index);
  turn->busy = turn->outcome->kind == AiAskTurnKind::open;
  setInputText(QString());
  redrawTurns();
  Q_EMIT frameChanged();
  toBottom();
  if (turn->busy && turn->outcome->open) {
    AiAskOpen decision = *turn->outcome->open;
    auto job = open(turn, decision);
    co_await std::move(job);
  }
}

void AiAskScreenState::redrawStrip() {
  std::vector<AiAskListRow> rows;
  const QList<AiAskSuggestion> shown = visibleSuggestions();
  for (int i = 0; i < shown.size(); ++i) {
    const AiAskSuggestion& s = shown[i];
    AiAskListRow r;
    r.rowKey = QStringLiteral("ai-ask-suggestion-") + s.open.listing.id();
    r.kind = AiAskRows::Row;
    r.text = s.open.listing.wording();
    QStringList parts;
    if (s.nameKind && s.name) parts << kindWord(*s.nameKind) + QStringLiteral(" \"") + *s.name + QLatin1Char('"');
    if (s.periodPhrase) parts << *s.periodPhrase;
    r.caption = parts.isEmpty() ? QStringLiteral("Ready answer")
                                : QStringLiteral("Ready answer · ") + parts.join(QStringLiteral(" · "));
    r.icon = QStringLiteral("bolt");
    r.action = QString::number(i);
    r.highlighted = i == highlight_;
    for (const auto& [a, b] : s.highlights) r.bold << QVariant(QVariantList{qint64(a), qint64(b)});
    rows.push_back(std::move(r));
  }
  strip_->setRows(std::move(rows));
  Q_EMIT suggestionsChanged();
}

// ---- saved questions and the intro ----

AiAskSavedQuestion AiAskScreenState::here(const AiAskSavedQuestion& q) const {
  if (q.companyGuid()) return q;
  AiAskSavedQuestion::CopyArgs args;
  args.companyGuid = p_.companyGuid;
  args.companyName = p_.companyName;
  return q.copyWith(args);
}

bool AiAskScreenState::isFavourite(const AiAskSavedQuestion& q) const {
  const QString key = here(q).favouriteKey();
  return std::any_of(d_->favourites.begin(), d_->favourites.end(),
                     [&](const AiAskSavedQuestion& f) { return f.key() == key; });
}

QCoro::Task<void> AiAskScreenState::toggleFavourite(AiAskSavedQuestion question) {
  QPointer<AiAskScreenState> self(this);
  auto job = store().toggleFavourite(here(question));
  AiAskSavedList list = co_await std::move(job);
  if (!self || !self->isShown()) co_return;
  d_->favourites = list;
  redrawTurns();
  redrawIntro();
  redrawSheet();
  Q_EMIT frameChanged();
}

QCoro::Task<void> AiAskScreenState::clearRecent() {
  QPointer<AiAskScreenState> self(this);
  auto job = store().clearRecent(p_.companyGuid);
  co_await std::move(job);
  if (!self || !self->isShown()) co_return;
  d_->recent.clear();
  showAllRecent_ = false;
  redrawIntro();
  Q_EMIT frameChanged();
}

AiAskListRow AiAskScreenState::savedRow(const AiAskSavedQuestion& q, const QString& source, bool star) const {
  AiAskListRow r;
  r.kind = AiAskRows::Row;
  r.rowKey = QStringLiteral("ai-ask-") + source + QLatin1Char('-') + q.key();
  r.text = q.text();
  QStringList parts;
  if (!q.questionId()) parts << QStringLiteral("Asks AI again");
  if (!source.startsWith(QLatin1String("starter")))
    for (auto it = q.names().cbegin(); it != q.names().cend(); ++it) parts << kindWord(it.key()) + QLatin1Char(' ') + it.value();
  if (const auto cap = aiAskPeriodCaption(q.period())) parts << *cap;
  if (q.companyGuid() && *q.companyGuid() != p_.companyGuid && q.companyName() && !q.companyName()->isEmpty())
    parts << QStringLiteral("asked in ") + *q.companyName();
  r.caption = parts.join(QStringLiteral(" · "));
  r.icon = source == QLatin1String("recent")          ? QStringLiteral("history")
           : source == QLatin1String("starter_books") ? QStringLiteral("book")
                                                      : QStringLiteral("bolt");
  r.action = QStringLiteral("reopen:") + source + QLatin1Char(':') + q.key();
  if (star) r.star = isFavourite(q) ? QStringLiteral("on") : QStringLiteral("off");
  return r;
}

void AiAskScreenState::redrawIntro() {
  std::vector<AiAskListRow> rows;
  const auto head = [&](const QString& text, const QString& key, const QString& action = {}) {
    AiAskListRow r;
    r.kind = AiAskRows::Head;
    r.rowKey = key;
    r.text = text;
    r.action = action;
    rows.push_back(std::move(r));
  };
  const auto line = [&](const QString& text, const QString& key) {
    AiAskListRow r;
    r.kind = AiAskRows::Text;
    r.rowKey = key;
    r.text = text;
    rows.push_back(std::move(r));
  };
  const auto moreButton = [&](qsizetype count) {
    if (count <= 8) return;
    AiAskListRow r;
    r.kind = AiAskRows::Button;
    r.rowKey = QStringLiteral("ai-ask-recent-more");
    r.text = showAllRecent_ ? QStringLiteral("Show fewer") : QStringLiteral("See all %1").arg(count);
    r.action = QStringLiteral("more");
    rows.push_back(std::move(r));
  };
  const bool onScreenOnly = scope_ && !allMode_;
  const auto onScreen = [&](const AiAskSavedQuestion& q) {
    return !onScreenOnly || (q.questionId() && d_->screenIds.contains(*q.questionId()));
  };
  AiAskSavedList favs;
  for (const auto& q : d_->favourites)
    if ((!q.companyGuid() || *q.companyGuid() == p_.companyGuid) && onScreen(q)) favs << q;
  AiAskSavedList recent;
  for (const auto& q : d_->recent)
    if (onScreen(q)) recent << q;
  const auto favourite = [&](const QString& id) {
    return std::any_of(favs.begin(), favs.end(), [&](const AiAskSavedQuestion& f) { return f.questionId() == id; });
  };
  if (scope_) line(QStringLiteral("Ask anything about ") + scope_->title + QStringLiteral(" in your own words."),
                   QStringLiteral("ai-ask-intro-lead"));
  else line(QStringLiteral("Ask a question about your books in your own words, or pick one below."),
            QStringLiteral("ai-ask-intro-lead"));
  if (scope_ && !scope_->hint.isEmpty()) line(scope_->hint, QStringLiteral("ai-ask-intro-hint"));
  if (!favs.isEmpty()) {
    head(QStringLiteral("Favourites"), QStringLiteral("ai-ask-favourites"));
    for (const auto& q : favs) rows.push_back(savedRow(q, QStringLiteral("favourite"), true));
  }
  if (engine_) {
    QHash<QString, QString> wordings;
    QSet<QString> ids;
    for (const FinalQuestionListing& l : engine_->fields().menu) wordings.insert(l.id(), l.wording()), ids.insert(l.id());
    const auto& needs = engine_->fields().needs;
    if (scope_) {
      AiAskSavedList starters;
      for (const QString& id : aiAskScreenStarterIds(*scope_))
        if (d_->screenIds.contains(id) && needs.value(id).isEmpty() && !favourite(id))
          starters << AiAskSavedQuestion(wordings.value(id), id);
      if (!starters.isEmpty()) {
        head(scope_->title + QStringLiteral(" questions"), QStringLiteral("ai-ask-screen-questions"));
        for (const auto& q : starters) rows.push_back(savedRow(q, QStringLiteral("starter_screen"), false));
      }
    } else {
      AiAskSavedList books, common;
      if (!d_->bookFacts) {
        line(QStringLiteral("Reading your books for suggestions…"), QStringLiteral("ai-ask-starters-loading"));
      } else {
        for (const auto& q : aiAskBookStarters(*d_->bookFacts, ids, needs, wordings))
          if (!q.questionId() || !favourite(*q.questionId())) books << q;
        if (!books.isEmpty()) {
          head(QStringLiteral("From your books"), QStringLiteral("ai-ask-book"));
          for (const auto& q : books) rows.push_back(savedRow(q, QStringLiteral("starter_books"), false));
        }
      }
      QSet<QString> used;
      for (const auto& q : books)
        if (q.questionId()) used.insert(*q.questionId());
      for (const auto& q : aiAskCommonStarters(ids, needs, used, wordings))
        if (!q.questionId() || !favourite(*q.questionId())) common << q;
      if (!common.isEmpty()) {
        head(QStringLiteral("Common questions"), QStringLiteral("ai-ask-common"));
        for (const auto& q : common) rows.push_back(savedRow(q, QStringLiteral("starter_common"), false));
      }
    }
  }
  if (!recent.isEmpty()) {
    head(QStringLiteral("Recent"), QStringLiteral("ai-ask-recent"), scope_ ? QString() : QStringLiteral("clear"));
    for (qsizetype i = 0; i < recent.size() && (showAllRecent_ || i < 8); ++i)
      rows.push_back(savedRow(recent[i], QStringLiteral("recent"), true));
    moreButton(recent.size());
  }
  intro_->setRows(std::move(rows));
}

void AiAskScreenState::openSaved() {
  redrawSheet();
  // The sheet is drawn by the view from `sheet`; a tap on a row reaches tapRow.
}

void AiAskScreenState::redrawSheet() {
  std::vector<AiAskListRow> rows;
  const bool onScreenOnly = scope_ && !allMode_;
  const auto onScreen = [&](const AiAskSavedQuestion& q) {
    return !onScreenOnly || (q.questionId() && d_->screenIds.contains(*q.questionId()));
  };
  AiAskSavedList favs, recent;
  for (const auto& q : d_->favourites)
    if ((!q.companyGuid() || *q.companyGuid() == p_.companyGuid) && onScreen(q)) favs << q;
  for (const auto& q : d_->recent)
    if (onScreen(q)) recent << q;
  if (!favs.isEmpty()) {
    rows.push_back(headRow(QStringLiteral("ai-ask-sheet-favourites"), QStringLiteral("Favourites")));
    for (const auto& q : favs) rows.push_back(savedRow(q, QStringLiteral("favourite"), true));
  }
  if (!recent.isEmpty()) {
    rows.push_back(headRow(QStringLiteral("ai-ask-sheet-recent"), QStringLiteral("Recent")));
    for (const auto& q : recent) rows.push_back(savedRow(q, QStringLiteral("recent"), true));
  }
  sheet_->setRows(std::move(rows));
}

QCoro::Task<void> AiAskScreenState::reopen(AiAskSavedQuestion question, QString source) {
  if (!engine_) co_return;
  const FinalQuestionListing* l = question.questionId() ? listing(*question.questionId()) : nullptr;
  if (!l) {
    auto job = ask(question.text());
    co_await std::move(job);
    co_return;
  }
  QString from = p_.fromYmd, to = p_.toYmd;
  bool explicitPeriod = false;
  if (question.period()) {
    const AskPeriod resolved = resolveAskPeriod(*question.period(), engine_->fields().ctx);
    if (!resolved.ok()) {
      auto job = ask(question.text());
      co_await std::move(job);
      co_return;
    }
    from = resolved.fromYmd;
    to = resolved.toYmd;
    explicitPeriod = true;
  }
  const auto window = aiAskQuestionWindow(*l, engine_->fields().ctx, from, explicitPeriod, to);
  AiAskOpen decision = openOf(*l, window.first, window.second, explicitPeriod);
  for (auto it = question.names().cbegin(); it != question.names().cend(); ++it) decision.names.append({it.key(), it.value()});
  if (explicitPeriod) decision.period = question.period();
  TurnPtr turn = addTurn(question.text());
  turn->reopened = true;
  turn->outcome = engine_->reopen(question.text(), decision, source);
  turn->busy = turn->outcome->kind == AiAskTurnKind::open;
  redrawTurns();
  Q_EMIT frameChanged();
  toBottom();
  if (turn->busy && turn->outcome->open) {
    AiAskOpen d = *turn->outcome->open;
    auto job = open(turn, d);
    co_await std::move(job);
  }
}

void AiAskScreenState::tapRow(const QString& action) {
  if (action == QLatin1String("clear")) return launchAndLog(clearRecent(), QStringLiteral("[AI-ASK] "));
  if (action == QLatin1String("more")) {
    showAllRecent_ = !showAllRecent_;
    redrawIntro();
    return;
  }
  bool isIndex = false;
  const int index = action.toInt(&isIndex);
  if (isIndex) return launchAndLog(runSuggestion(index), QStringLiteral("[AI-ASK] "));
  const bool star = action.startsWith(QLatin1String("star:"));
  const QString rest = action.mid(star ? 5 : 0);
  if (!rest.startsWith(QLatin1String("reopen:"))) return;
  const QString body = rest.mid(7);
  const QString source = body.section(QLatin1Char(':'), 0, 0);
  const QString key = body.section(QLatin1Char(':'), 1);
  const auto find = [&](const AiAskSavedList& list) -> std::optional<AiAskSavedQuestion> {
    for (const auto& q : list)
      if (q.key() == key) return q;
    return std::nullopt;
  };
  std::optional<AiAskSavedQuestion> q = find(d_->favourites);
  if (!q) q = find(d_->recent);
  if (!q && engine_) {
    // A starter: made again from the menu.
    for (const AiAskListRow& r : intro_->rows())
      if (r.action == rest) {
        for (const FinalQuestionListing& l : engine_->fields().menu)
          if (r.text == l.wording()) q = AiAskSavedQuestion(l.wording(), l.id());
        if (!q) q = AiAskSavedQuestion(r.text);
      }
  }
  if (!q) return;
  if (star) launchAndLog(toggleFavourite(*q), QStringLiteral("[AI-ASK] "));
  else launchAndLog(reopen(*q, source), QStringLiteral("[AI-ASK] "));
}

// ---- turn cards ----

void AiAskScreenState::tapTurn(int turnKey, const QString& action, const QString& arg) {
  TurnPtr turn = turnByKey(turnKey);
  if (!turn) return;
  if (action == QLatin1String("launch")) return launchAndLog(launch(turn, nullptr), QStringLiteral("[AI-ASK] "));
  if (action == QLatin1String("search")) return launchAndLog(openSearch(turn->wording), QStringLiteral("[AI-ASK] "));
  if (action == QLatin1String("star") && turn->saved)
    return launchAndLog(toggleFavourite(*turn->saved), QStringLiteral("[AI-ASK] "));
  if (action == QLatin1String("neighbour") && turn->neighbourOffer) {
    const auto offer = *turn->neighbourOffer;
    return launchAndLog(open(turn, offer.open, {}, offer.keptAs, offer.note), QStringLiteral("[AI-ASK] "));
  }
  if (action == QLatin1String("ready") && turn->outcome && turn->outcome->open)
    return launchAndLog(open(turn, *turn->outcome->open), QStringLiteral("[AI-ASK] "));
  if (action == QLatin1String("option") && turn->outcome && turn->outcome->clarify) {
    const int i = arg.toInt();
    const auto& options = turn->outcome->clarify->options;
    if (i < 0 || i >= options.size()) return;
    if (options[i].open) return launchAndLog(choose(turn->wording, options[i]), QStringLiteral("[AI-ASK] "));
    return launchAndLog(ask(turn->wording + QStringLiteral(" — ") + options[i].label, options[i].label),
                        QStringLiteral("[AI-ASK] "));
  }
}

void AiAskScreenState::redrawTurns() {
  std::vector<AiAskTurnRow> rows;
  rows.reserve(turnList_.size());
  for (const TurnPtr& t : turnList_) {
    if (!t->language && !t->busy && t->outcome) {
      const AiAskOpen* o = t->opened ? &*t->opened : (t->outcome->open ? &*t->outcome->open : nullptr);
      QStringList names;
      if (o)
        for (const auto& [k, v] : o->names) names << v;
      t->language = aiAskLanguageOf(t->wording, names);
    }
    QVariantMap card = cardOf(*t);
    const AiAskRows::CardKind kind = AiAskRows::cardKind(card);
    rows.push_back({t->key, t->wording, std::move(card), kind});
  }
  turns_->setRows(std::move(rows));
}

QVariantMap AiAskScreenState::cardOf(const Turn& t) const {
  if (t.busy) return {{QStringLiteral("kind"), QStringLiteral("busy")}};
  if (t.fallbackWorking) {
    QString line = t.workingText.value_or(
        t.deviation ? QStringLiteral("A ready answer covers only part of that. Working it out from your books…")
                    : QStringLiteral("No ready answer covers that. Working it out from your books…"));
    return {{QStringLiteral("kind"), QStringLiteral("working")}, {QStringLiteral("text"), line}};
  }
  if (t.fallbackAnswer) {
    const AiAskFallbackAnswer& a = *t.fallbackAnswer;
    QVariantMap card{{QStringLiteral("kind"), QStringLiteral("vevoru")},
                     {QStringLiteral("title"), a.title},
                     {QStringLiteral("text"), a.message},
                     {QStringLiteral("status"), a.status},
                     {QStringLiteral("drawn"), bool(a.record)},
                     {QStringLiteral("search"), a.status != QLatin1String("answer") && aiAskCanSearch(t.wording)}};
    if (t.deviation && t.outcome && t.outcome->kind == AiAskTurnKind::open && t.outcome->open)
      card.insert(QStringLiteral("ready"),
                  QStringLiteral("Ready answer for part of it: ") + t.outcome->open->listing.wording());
    return card;
  }
  if (!t.outcome) return {{QStringLiteral("kind"), QStringLiteral("bubble")}};
  QVariantMap card = replyCard(t);
  card.insert(QStringLiteral("language"), t.language.value_or(QString()));
  // The names the translator leaves as they are: the decision's, the chosen ones, those read as others.
  QStringList names;
  const AiAskOpen* o = t.opened ? &*t.opened : (t.outcome->open ? &*t.outcome->open : nullptr);
  if (o)
    for (const auto& [k, v] : o->names) names << v;
  for (const std::optional<QString>* n : {&t.preselect.ledgerName, &t.preselect.groupName, &t.preselect.customerName,
                                          &t.preselect.itemName, &t.preselect.godownName, &t.preselect.voucherLabel})
    if (*n && !(*n)->isEmpty()) names << **n;
  names << t.readAsNames;
  names.removeDuplicates();
  card.insert(QStringLiteral("names"), names);
  return card;
}

QVariantMap AiAskScreenState::replyCard(const Turn& t) const {
  const AiAskTurn& o = *t.outcome;
  const auto plain = [&](const QString& text, const std::optional<QString>& why, bool search) {
    QVariantMap m{{QStringLiteral("kind"), QStringLiteral("plain")}, {QStringLiteral("text"), text}};
    if (why && !why->trimmed().isEmpty()) m.insert(QStringLiteral("why"), QStringLiteral("Why: ") + *why);
    if (search && aiAskCanSearch(t.wording)) m.insert(QStringLiteral("search"), true);
    return m;
  };
  if (t.offScreenShelf && scope_) {
    QVariantMap m{{QStringLiteral("kind"), QStringLiteral("offScreen")},
                  {QStringLiteral("text"), aiAskOffScreenMessage(*scope_, t.offScreenPartly, t.owningScope)},
                  {QStringLiteral("tapAll"), allMode_ ? QStringLiteral("All is on — ask it again to answer it here.")
                                                      : QStringLiteral("Tap All above to answer it here.")}};
    if (!t.readAs.isEmpty()) m.insert(QStringLiteral("readAs"), aiAskReadAsLine(t.readAs, t.readAsNames));
    return m;
  }
  switch (o.kind) {
    case AiAskTurnKind::unreadable:
      return plain(QStringLiteral("I could not match that to a ready answer. Please say it another way."),
                   aiAskWhyText(o.why, o.message), true);
    case AiAskTurnKind::failed:
    case AiAskTurnKind::noKey:
      return plain(QStringLiteral("This question could not be answered."), aiAskWhyText(o.why, o.message), false);
    case AiAskTurnKind::declined:
      return plain(o.why.value_or(QString()) == QLatin1String("payment_intent_mismatch")
                       ? QStringLiteral("I could not select the matching payment answer.")
                       : QStringLiteral("None of the ready answers covers that."),
                   aiAskDeclineWhy(o.message), true);
    case AiAskTurnKind::clarify: {
      QVariantList options;
      if (o.clarify) {
        for (int i = 0; i < o.clarify->options.size(); ++i) {
          const AiAskClarifyOption& op = o.clarify->options[i];
          QString key = QStringLiteral("ai-ask-option-") + (op.open ? op.open->listing.id() : op.label);
          if (op.open && op.open->side) key += QLatin1Char('-') + *op.open->side;
          options << button(key, op.label, QStringLiteral("option"), QString::number(i));
        }
      }
      QVariantMap m{{QStringLiteral("kind"), QStringLiteral("clarify")},
                    {QStringLiteral("text"), o.clarify ? o.clarify->question : QString()},
                    {QStringLiteral("options"), options}};
      if (o.clarify && o.clarify->corrected)
        m.insert(QStringLiteral("caption"),
                 QStringLiteral("The first pick could not use the name you typed, so choose the question you meant."));
      return m;
    }
    case AiAskTurnKind::plan: {
      if (t.planRunning || !t.composed) return plain(QStringLiteral("Working this out…"), std::nullopt, false);
      QVariantMap m{{QStringLiteral("kind"), QStringLiteral("composed")},
                    {QStringLiteral("answerId"), t.composedId}};
      if (t.planNote) m.insert(QStringLiteral("note"), *t.planNote);
      if (t.saved) {
        m.insert(QStringLiteral("starKey"), QStringLiteral("ai-ask-star-answer-") + t.saved->key());
        m.insert(QStringLiteral("star"), isFavourite(*t.saved));
      }
      return m;
    }
    case AiAskTurnKind::open: {
      const AiAskOpen* d = t.opened ? &*t.opened : (o.open ? &*o.open : nullptr);
      if (!d) return plain(QStringLiteral("This question could not be answered."), std::nullopt, false);
      QVariantMap m{{QStringLiteral("kind"), QStringLiteral("open")},
                    {QStringLiteral("text"), d->listing.wording()},
                    {QStringLiteral("caption"), d->listing.family() + QStringLiteral(" · ") + dmy(d->fromYmd) +
                                                    QStringLiteral(" to ") + dmy(d->toYmd)},
                    {QStringLiteral("notes"), t.notes}};
      if (t.neighbourOffer)
        m.insert(QStringLiteral("neighbour"), QStringLiteral("Show: ") + t.neighbourOffer->open.listing.wording());
      if (t.saved) {
        m.insert(QStringLiteral("starKey"), QStringLiteral("ai-ask-star-answer-") + t.saved->key());
        m.insert(QStringLiteral("star"), isFavourite(*t.saved));
      }
      return m;
    }
  }
  return {};
}
