// The assistant screen: asking, the names a question may mean and the questions of other screens.
#include "final/ai_ask/ai_ask_screen_inner.h"

using namespace ai_ask;
using namespace ai_ask_screen_inner;
using compose::ComposedAnswer;
using compose::ComposePlan;

// ---- the ask flow ----

void AiAskScreenState::send() { launchAndLog(ask(input_), QStringLiteral("[AI-ASK] ")); }

QList<AiAskSuggestion> AiAskScreenState::visibleSuggestions() const {
  // Menu reading and an engine whose send field is off hide the suggestions without dropping them:
  // suggestions_ stays as it is and shows again once the condition passes.
  if (suggestionsHidden_ || !engine_ || !engine_->fields().send || menuReading()) return {};
  return suggestions_;
}

// The turn is added and drawn before the first wait, so the question shows while the answer is
// worked out. The outcome may then be replaced twice, by a suggestion or by the one kind that
// holds the name, before it is stored in the turn and followed according to its kind.
QCoro::Task<void> AiAskScreenState::ask(QString rawText, std::optional<QString> alreadyAsked) {
  const QString text = rawText.trimmed();
  if (text.isEmpty() || !engine_) co_return;
  QPointer<AiAskScreenState> self(this);
  QList<AiAskSuggestion> shown;
  // Suggestions belong to the text in the input box, so they go along only when that very text is
  // asked. This has to run before the input is cleared below, as it compares with input_.
  if (!alreadyAsked && text == input_.trimmed()) shown = visibleSuggestions();
  TurnPtr turn = addTurn(text);
  setInputText(QString());
  redrawTurns();
  Q_EMIT frameChanged();
  toBottom();

  // Kept from before the waits: current() gets it with the guarded pointer after each of the next
  // two, and when it says no the ask ends without storing an outcome.
  const int epoch = epoch_;
  AiAskEngine& engine = *engine_;
  auto job = services_->ask(engine, text, alreadyAsked, shown);
  AiAskTurn outcome = co_await std::move(job);
  if (!current(self, epoch)) co_return;

  // A refusal with exactly one exact suggestion for the closing stock is answered by that suggestion.
  if (refusal(outcome.kind)) {
    if (const AiAskSuggestion* only = closingStockRescue(shown)) {
      outcome.trace.add(QStringLiteral("local answer"), QStringLiteral("Using the declared direct closing stock answer."));
      // Built afresh rather than edited, so nothing of the refusal but its trace and event id
      // reaches the opened answer.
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
    // The engine is tested again because the wait above gave other code a chance to run.
    if (only && engine_) {
      outcome.trace.add(QStringLiteral("kind"), QStringLiteral("only ") + only->label + QStringLiteral(" holds these words"));
      outcome = engine_->choose(text, *only);
    }
  }
  std::optional<QString> deviation;
  if (outcome.kind == AiAskTurnKind::open && outcome.open) deviation = outcome.open->deviation;
  else if (outcome.kind == AiAskTurnKind::clarify && outcome.clarify) deviation = outcome.clarify->corrected;

  turn->outcome = outcome;
  // An open with a deviation is not busy yet: the fallback is asked first, and busy is set further
  // down only if its answer does not take the turn.
  turn->busy = outcome.kind == AiAskTurnKind::open && !deviation;
  redrawTurns();
  toBottom();

  if (deviation) {
    auto v = askVevoru(turn, text, deviation);
    const bool answered = co_await std::move(v);
    // A true result means the fallback already fills the turn, so the answer held in outcome must
    // not be opened over it.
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
  // A refusal for this one reason stands as it is, with neither fallback nor search. Other
  // refusals try the fallback, and only declined or unreadable ones go on to the search page when
  // it shows nothing.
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
  if (services_->hasSearchPage()) {
    auto job = services_->openSearch(question);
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

// True means the fallback took the turn, either with an answer to show or with a ready question
// that was opened. False covers both nothing to show and a screen that has gone, so callers test
// self and isShown() again before going on.
QCoro::Task<bool> AiAskScreenState::askVevoru(TurnPtr turn, QString question, std::optional<QString> deviation,
                                             std::optional<QString> working) {
  QPointer<AiAskScreenState> self(this);
  turn->fallbackWorking = true;
  turn->deviation = deviation;
  turn->workingText = working;
  redrawTurns();
  toBottom();
  std::optional<AiAskFallbackAnswer> answer;
  if (services_->fallback && !p_.companyGuid.isEmpty()) {
    try {
      auto job = services_->fallback->fallback(p_.companyGuid, question, p_.fromYmd, p_.toYmd);
      answer = co_await std::move(job);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[AI-ASK] fallback failed: ") + QString::fromUtf8(e.what()));
      // A failure counts as no answer, which lets the caller continue with its own next step
      // instead of ending the ask with an exception.
      answer.reset();
    }
  }
  if (!self || !self->isShown()) co_return false;
  AiAskTrace* trace = turn->outcome ? &turn->outcome->trace : nullptr;
  if (answer && answer->status == QLatin1String("ready") && answer->ready && engine_) {
    AiAskTurn handed = engine_->handOver(question, *answer->ready);
    const bool opens = handed.kind == AiAskTurnKind::open && handed.open;
    QString line = QStringLiteral("ready ") + json::textOf(*answer->ready, "id");
    // A ready question the engine will not open is not the end: the refusal is traced and the
    // answer still goes through the show tests below.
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
  // With a deviation the turn already has an answer of its own, so a separate test decides whether
  // the fallback's may stand in its place.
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
  // Both throws keep a directory that could not be searched apart from one that was searched and
  // holds no match.
  if (reply.sections.size() != 1) throw FormatError(QStringLiteral("Directory unavailable"));
  const FinalHomeSearchSection& s = reply.sections.first();
  if (s.unavailableReason) throw FormatError(QStringLiteral("Directory unavailable"));
  co_return AiAskSearchReply{s.hasMore, s.rows};
}

QCoro::Task<double> AiAskScreenState::bestNameScore(QString kind, QString name) {
  const KindInfo* k = kindInfo(kind);
  if (!k) co_return 0.0;
  const QString section = QString::fromLatin1(k->section);
  // Copied before the wait, so the code after it works on locals alone and does not read a state
  // that may be gone.
  const QString guid = p_.companyGuid;
  auto job = defaultSearch(section, name);
  AiAskSearchReply reply = co_await std::move(job);
  QList<FinalHomeSearchRow> kept;
  // Rows of another company or section do not count towards the score, nor do non-customers when
  // the kind takes customers only.
  for (const FinalHomeSearchRow& r : reply.rows)
    if (r.companyGuid == guid && r.kind == section && (!k->customersOnly || r.isCustomer)) kept << r;
  const QList<AiAskNameScore> ranked = aiAskRankNames(name, kept);
  co_return ranked.isEmpty() ? 0.0 : ranked.first().score;
}

// Spares the user a question when the options differ only in kind and just one kind has the name.
// Scores of 0.72 and 0.41 give the first option; 0.72 and 0.6 give none, as both reach the bar,
// and so do two low scores. Any option that breaks the pattern ends it before a search is made.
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
    // Case is ignored, but the options must otherwise share one name, since a single name is
    // searched in every kind.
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
    // One failed search voids the result: the kind that could not be searched might hold the name
    // too.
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
  // No value means nothing is off this screen. An empty string is a different result, which the
  // trace in stopOffScreen words as "no shelf".
  if (!scope_ || allMode_) return std::nullopt;
  return aiAskOffScreenShelf(*scope_, idsOf(o, plan), d_->shelvesById);
}

// True means the turn was stopped: it names where the question is filed and is no longer busy, and
// the caller must not open it. On false the turn is left untouched.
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
    // For a plan of two questions with one on this screen, partly becomes true and only the
    // other's wording is listed. An id without a listing adds no wording.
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
  // Only the first id decides the owning scope, even when a plan spans several questions.
  turn.owningScope = ids.isEmpty() ? nullptr : aiAskOwningScope(ids.first(), d_->shelvesById, *scope_);
  turn.busy = false;
  redrawTurns();
  return true;
}
