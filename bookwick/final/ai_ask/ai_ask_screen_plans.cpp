// The assistant screen: running a composed answer's plan.
#include "final/ai_ask/ai_ask_screen_inner.h"

using namespace ai_ask;
using namespace ai_ask_screen_inner;
using compose::ComposedAnswer;
using compose::ComposePlan;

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
  // Scoring goes through the screen, which may be gone by the time a score is asked for; the
  // result is then 0.0 instead of a call through a dead pointer.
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
  // A question used by several steps is looked up once: ids a, b, a become a, b. With no ids or no
  // resolved window the offers stay empty and nothing is swapped.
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
    // A swap needs a listing to name, an offer meant to open in place of the asked question, and
    // an adapter in the registry for its id. An offer lacking one of these goes aside, and its
    // step stays in the plan as it was.
    if (l && o.opensInstead && registry().adapter(o.offerId)) {
      swaps.insert(o.questionId, o.offerId);
      swapLines << o.questionId + QStringLiteral(" -> ") + o.offerId;
      notes << aiAskNeighbourNothingBooked(o) + QStringLiteral(", so this shows \"") + l->wording() + QStringLiteral("\".");
    } else {
      aside << o;
    }
  }
  // Only a recorded run turns to askVevoru when steps read nothing. changePeriod and comparePair
  // pass record as false, so their reruns go straight on and mention the empty parts in the plan
  // note.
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
    // The plan does not count as running while askVevoru works. If that gives no answer, the flag
    // goes back on and the composed plan runs after all.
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
  // The turn keeps the retyped and swapped plan, so changePeriod and comparePair build their
  // reruns on it and not on the plan first handed in.
  turn->plan = plan;

  const QString wording = turn->wording;
  const QString guid = p_.companyGuid;
  compose::ComposeRunArgs args{.companyGuid = guid, .sqlLabCtx = engine_->fields().ctx,
                               .periodMemory = d_->periodMemory, .registry = registry(), .resolver = {},
                               .screenFrom = p_.fromYmd, .screenTo = p_.toYmd};
  // Names in a plan go through the same resolver, sheet and picker as the name of a single
  // question. No entity is given when the screen has moved on, the user chose nothing, or the row
  // belongs to another company.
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
  // The answer starts as a refusal, so a run that throws still leaves the turn with something to
  // show.
  ComposedAnswer answer = ComposedAnswer::refused(plan, QStringLiteral("it could not be worked out just now"));
  try {
    auto job = services_->runPlan(plan, args);
    answer = co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] composed answer failed: ") + QString::fromUtf8(e.what()));
  }
  // Recording comes before the test for a stale run, so a result that arrives after the user has
  // moved on is still recorded as long as the screen and its engine exist. The turn itself is left
  // untouched in that case.
  if (record && self && self->engine_)
    engine_->recordPlanResult(turn->outcome ? turn->outcome->eventUuid : QString(), wording, plan, answer);
  if (!current(self, epoch)) co_return;
  turn->composed = answer;
  turn->composedId = ++composedIds_;
  turn->planRunning = false;
  // A refusal leaves the period memory alone. Otherwise the first run's window is stored with the
  // screen's own dates, and the next runPlan hands that memory to resolveComposeWindow.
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

// The services' own sheet is used when they have one, else the app's sheet over the dialog host.
// Callers take an empty result as a sheet closed without a choice.
QCoro::Task<std::optional<AiAskNameChoice>> AiAskScreenState::askWhichName(QString kind, QString name,
                                                                           QList<AiAskNameScore> candidates) {
  if (services_->hasNameSheet()) {
    auto sheet = services_->askWhichName(kind, name, candidates);
    co_return co_await std::move(sheet);
  }
  auto sheet = showAiAskNameSheet(dialogs(), kindWord(kind), name, candidates);
  co_return co_await std::move(sheet);
}

QCoro::Task<std::optional<FinalHomeSearchRow>> AiAskScreenState::pickName(AiAskPickRequest request) {
  if (services_->hasPicker()) {
    auto job = services_->pick(request);
    co_return co_await std::move(job);
  }
  const KindInfo* k = kindInfo(request.kind);
  if (!k) co_return std::nullopt;
  QuestionEntityPickerInputs in;
  in.kind = QString::fromLatin1(k->section);
  in.notice = request.notice.value_or(QString());
  in.api = services_->api ? services_->api : FinalQuestionApi::shared();
  in.scope = searchScope();
  in.initialQuery = request.name;
  in.flags.customersOnly = k->customersOnly;
  auto job = openQuestionEntityPickerThroughDoor(std::move(in));
  co_return co_await std::move(job);
}

// Settles a plan's name by the same rules as findNeededName, so a change to the 0.6 mark belongs
// in both: scores 0.75 and 0.50 lead to a sheet with one row. A name that needs no choice returns
// at once, possibly without a row.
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
  // Closing the sheet without a choice ends here. The picker below is reached when there were no
  // candidates to show or the user asked to search.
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
  // The run does not say which turn it came from, so the turns are searched for one holding a run
  // with the same step and window. The first match decides, and without a match the page opens on
  // the run's own window.
  for (const TurnPtr& t : turnList_) {
    if (!t->composed) continue;
    const auto& runs = (*t->composed)->runs;
    const bool mine = std::any_of(runs.begin(), runs.end(), [&](const compose::ComposeStepRun& r) {
      return r->step == run->step && r->window == run->window;
    });
    if (!mine) continue;
    // When both periods come from the same question, either run opens the whole comparison. With
    // January in the first run and December in the second, opening December still gives January as
    // the main period and December as the compared one.
    if ((*t->composed)->plan.shape() == compose::ComposeShape::comparePeriods && runs.size() >= 2 &&
        runs[0]->step.id() == run->step.id() && runs[1]->step.id() == run->step.id()) {
      o.fromYmd = runs[0]->window->from;
      o.toYmd = runs[0]->window->to;
      o.compareFromYmd = runs[1]->window->from;
      o.compareToYmd = runs[1]->window->to;
    }
    break;
  }
  auto job = services_->openQuestion(o);
  co_await std::move(job);
}

QCoro::Task<void> AiAskScreenState::changePeriod(int turnKey, bool comparison) {
  TurnPtr turn = turnByKey(turnKey);
  if (!turn || !turn->composed || !turn->plan) co_return;
  const auto& runs = (*turn->composed)->runs;
  // Changing the main period needs one run and changing the comparison needs two, which keeps the
  // indexing below in range.
  if (runs.size() < (comparison ? 2 : 1)) co_return;
  const compose::ComposeWindow changed = runs[comparison ? 1 : 0]->window;
  // The first run holds the main period and the second the compared one. With a single run there
  // is no second period, so this is the same window as the one being changed.
  const compose::ComposeWindow other = comparison ? runs[0]->window : runs[runs.size() > 1 ? 1 : 0]->window;
  QPointer<AiAskScreenState> self(this);
  // The picker's inputs hold a bare pointer to this client, so the shared pointer must stay in the
  // coroutine's frame until the picker has finished.
  auto dateApi = std::make_shared<FinalDateApi>(rpc());
  FinalDatePickerInputs inputs;
  inputs.initial = customRange(changed->from, changed->to);
  inputs.api = dateApi.get();
  inputs.title = compose::composePeriodPickerTitle(comparison, other->from, other->to, turn->plan->shape());
  inputs.mustNotOverlap = aiAskComparisonGuard(comparison, runs[0]->window->from, runs[0]->window->to);
  auto job = services_->pickPeriod(dialogs(), inputs);
  const std::optional<FinalDateSelection> picked = co_await std::move(job);
  // The screen and the turn's plan are tested again because both may have changed while the picker
  // was open. The new plan is built from the turn's plan of this moment, not from a copy taken
  // earlier.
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
  // Stays empty when the choice has no comparison, and is passed on that way.
  std::optional<compose::ComposeDates> compared;
  if (choice.comparison) compared = compose::ComposeDates{choice.comparison->fromYmd, choice.comparison->toYmd};
  const ComposePlan plan =
      compose::composePlanWithPeriods(base, compose::ComposeDates{choice.main.fromYmd, choice.main.toYmd}, compared);
  auto run = runPlan(turn, plan, false);
  co_await std::move(run);
}

// Links one fallback card to its screen and turn. The screen and the card are weak pointers, since
// either may be deleted while this object lives on, so they are tested before use. The constructor
// reads the turn's fallback answer untested; bindFallback makes sure there is one.
class AiAskScreenState::FallbackCardServices final : public LlmVevoru11OctCardServices {
 public:
  FallbackCardServices(AiAskScreenState* screen, TurnPtr turn, LlmVevoru11OctAnswerCardState* card,
                       std::shared_ptr<LlmVevoru11OctApi> api)
      : screen_(screen), turn_(std::move(turn)), card_(card), api_(std::move(api)),
        answered_(turn_->fallbackAnswer->status == QLatin1String("answer")) {}

  void ask(const QString& question) override {
    if (screen_) launchAndLog(screen_->ask(question), QStringLiteral("[AI-ASK] "));
  }
  // Only an answer pages on.
  bool takesMore() const override { return answered_; }
  void takeMore(const LlmVevoru11OctAnswer& merged) override {
    if (!screen_) return;
    // The turn must take the merged answer as well, because bindFallback fills a card from the
    // turn and would otherwise bring back the shorter list.
    turn_->fallbackAnswer = aiAskFallbackAnswerOf(merged);
    // The card draws only what it is handed: the merged rows go back to it as well as to the turn.
    if (card_) card_->setAnswer(merged);
    screen_->redrawTurns();
  }
  bool readsMore() const override { return api_ != nullptr; }
  QCoro::Task<LlmVevoru11OctAnswer> loadMore(LlmVevoru11OctAnswer answer) override {
    // The client is not tested here, so this may be called only when readsMore gives true.
    auto job = api_->more(std::move(answer));
    co_return co_await std::move(job);
  }

 private:
  QPointer<AiAskScreenState> screen_;
  TurnPtr turn_;
  QPointer<LlmVevoru11OctAnswerCardState> card_;
  std::shared_ptr<LlmVevoru11OctApi> api_;
  // Must stay declared after turn_: members are initialised in the order of their declaration, and
  // this one is read from the turn. It is set once, so merged pages do not change it.
  bool answered_;
};

void AiAskScreenState::bindFallback(int turnKey, QObject* object) {
  auto* card = qobject_cast<LlmVevoru11OctAnswerCardState*>(object);
  TurnPtr turn = turnByKey(turnKey);
  if (!card || !turn || !turn->fallbackAnswer || !turn->fallbackAnswer->record) return;
  card->setServices(std::make_shared<FallbackCardServices>(this, turn, card, services_->fallbackApi));
  card->setAnswer(*turn->fallbackAnswer->record);
}

void AiAskScreenState::bindComposed(int turnKey, QObject* object) {
  auto* view = qobject_cast<compose::ComposedAnswerViewState*>(object);
  TurnPtr turn = turnByKey(turnKey);
  if (!view || !turn || !turn->composed) return;
  compose::ComposedAnswerServices s;
  // The callbacks below may outlive the screen, so they hold it weakly. Those that change a period
  // carry the turn's key and not the turn, which is then looked up afresh at each call.
  QPointer<AiAskScreenState> self(this);
  s.labelFor = [self](const QString& id) -> std::optional<QString> {
    const FinalQuestionListing* l = self ? self->listing(id) : nullptr;
    return l ? std::optional<QString>(l->wording()) : std::nullopt;
  };
  s.onOpenSource = [self](const compose::ComposeStepRun& run) {
    if (self) launchAndLog(self->openSource(run), QStringLiteral("[AI-ASK] "));
  };
  const auto& answer = *turn->composed;
  // Left unset for a refusal or an answer without runs, since changePeriod starts from the first
  // run's window.
  if (!answer->refusal && !answer->runs.isEmpty())
    s.onChangePeriod = [self, turnKey] {
      if (self) launchAndLog(self->changePeriod(turnKey, false), QStringLiteral("[AI-ASK] "));
    };
  // Only a comparison has a second period to change, so for other shapes both of these callbacks
  // stay unset.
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
