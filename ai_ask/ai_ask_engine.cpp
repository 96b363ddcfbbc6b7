/*
 * Turns one chat question into one finished turn, either locally or with a single model call. A
 * typed question first meets the payment-speed check, which settles it without the model;
 * otherwise it gets a narrowed menu, a user message and a decoded reply. Taps, reopened questions
 * and hand-overs skip the model but must pass that same payment check before they open a listing.
 * Every opened turn has its choice written to the trace and logged as "answered", with the event's
 * uuid in the turn. The read-only fields and the mutable plan memory are shared separately from
 * the engine, so a waiting coroutine can outlive it.
 */
#include "ai_ask/ai_ask_engine.h"

#include "ai_ask/ai_ask_why.h"
#include "ai_ask/maal_intent.h"
#include "ai_ask/party_balance_intent.h"
#include "ai_ask/payment_speed_intent.h"
#include "ai_ask/profit_intent.h"
#include "ai_ask/stock_closing_intent.h"
#include "core/clock.h"
#include "final_records/final_question_shelf.h"
#include "final_records/final_row_drill_door.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <vector>

namespace ai_ask {

namespace {

const QString kDot = QStringLiteral(" · ");
// The one listing id with rules of its own: aiAskMenuFor can narrow the menu to it alone, and
// pickOn checks and rewrites its row count.
const QString kExpenseMovement = QStringLiteral("expenses.movement");

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Integer division drops the remainder: a count of 1999 becomes 1.
qint64 elapsedMs(const Stopwatch& watch) { return qint64(watch.elapsed().count() / 1000); }

AiAskEventSetting settingOf(const AiAskEngineFields& f) { return AiAskEventSetting{f.ctx, f.screenId, f.offScreenOf}; }

QString logEvent(const AiAskEngineFields& f, const QString& kind, const QString& question, const AiAskLogArgs& args) {
  return logAiAskEvent(settingOf(f), f.logEvent, kind, question, args);
}

// Keeps the shown order, so an id's place in the list matches the `rank` of a tap.
QStringList idsOf(const QList<AiAskSuggestion>& shown) {
  QStringList ids;
  for (const AiAskSuggestion& s : shown) ids << s.open.listing.id();
  return ids;
}

// Passes at once when the question has no payment-speed intent. Otherwise the names must fit, and
// the listing must still be found by id in the full menu, whose own copy is tested; an id that is
// no longer there is refused.
bool paymentOpenFits(const AiAskEngineFields& f, const QString& question, const AiAskOpen& open) {
  if (!readPaymentSpeedIntent(question)) return true;
  if (!paymentSpeedNamesFit(question, open.names)) return false;
  for (const FinalQuestionListing& l : f.menu)
    if (l.id() == open.listing.id() && paymentSpeedCompatible(l, question)) return true;
  return false;
}

// Builds a fresh trace, so whatever steps a caller had already recorded are not part of this turn.
// The event goes out under the same kind as a decline that came from the model.
AiAskTurn paymentDecline(const AiAskEngineFields& f, const QString& question) {
  AiAskTurn turn;
  turn.kind = AiAskTurnKind::declined;
  turn.message = paymentIntentMessage();
  turn.trace.add(QStringLiteral("declined"), turn.message);
  AiAskLogArgs args;
  args.errorMessage = turn.message;
  turn.eventUuid = logEvent(f, QStringLiteral("out_of_scope"), question, args);
  turn.why = QStringLiteral("payment_intent_mismatch");
  return turn;
}

// Missing values are written out in words, so the log shows that nothing was said rather than
// leaving a gap: no order with 10 rows reads "unsaid · rows 10".
void traceOpen(const AiAskEngineFields& f, AiAskTrace& trace, const AiAskOpen& open) {
  const FinalQuestionListing& l = open.listing;
  trace.add(QStringLiteral("chosen"),
            l.id() + QStringLiteral(" — ") + l.wording() + QStringLiteral(" (") + l.family() + QLatin1Char(')'));
  trace.add(QStringLiteral("period"),
            (open.periodNamed ? QStringLiteral("named by the person") : QStringLiteral("window already selected")) +
                QStringLiteral(" → ") + open.fromYmd + QStringLiteral("..") + open.toYmd);
  trace.add(QStringLiteral("needs"), f.needs.value(l.id(), QStringLiteral("no single name")));
  QStringList names;
  for (const auto& [kind, name] : open.names) names << kind + QStringLiteral(": ") + quoted(name);
  trace.add(QStringLiteral("names"), names.isEmpty() ? QStringLiteral("none typed") : names.join(QStringLiteral(", ")));
  trace.add(QStringLiteral("order"), open.order.value_or(QStringLiteral("unsaid")) + QStringLiteral(" · rows ") +
                                         (open.rows ? QString::number(*open.rows) : QStringLiteral("unsaid")));
  // Present only for an open that answers the question in part; an exact fit leaves no "fit" line.
  if (open.deviation) trace.add(QStringLiteral("fit"), QStringLiteral("partial · ") + *open.deviation);
}

// Built around the operation's own trace, so no trace number is taken for nothing.
AiAskTurn openTurn(AiAskTrace trace, AiAskOpen open, QString eventUuid) {
  // Filled by position: kind, trace, open, plan, clarify, message, eventUuid, why. A member added
  // or moved in AiAskTurn shifts these values, so change both together.
  return AiAskTurn{AiAskTurnKind::open, std::move(trace), std::move(open), {}, {}, {}, std::move(eventUuid), {}};
}

// Logs nothing and leaves the event uuid empty; a caller that wants an event has to write it
// itself.
AiAskTurn unreadableTurn(AiAskTrace trace, QString message, QString why) {
  return AiAskTurn{AiAskTurnKind::unreadable, std::move(trace), {}, {}, {}, std::move(message), {}, std::move(why)};
}

AiAskTurn pickOn(const AiAskEngineFields& f, const QString& question, const AiAskSuggestion& suggestion,
                 const QList<AiAskSuggestion>& shown, int rank) {
  // Works on a copy, because the expense rules below may change the open while the suggestion
  // itself stays as it was shown.
  AiAskOpen open = suggestion.open;
  if (!paymentOpenFits(f, question, open)) return paymentDecline(f, question);

  // The count to check comes from the question's own words when it asks for increases, and from
  // the suggestion's rows otherwise. No count at all passes the range test below.
  const bool increases = asksExpenseIncreases(question);
  const std::optional<qint64> asked = increases ? expenseIncreaseCount(question) : std::nullopt;
  const std::optional<qint64> count = increases ? asked : open.rows;
  const bool movement = open.listing.id() == kExpenseMovement;
  // Both ends are allowed: 1 and 500 pass, 0 and 501 are declined. This return comes before the
  // trace is started and writes no event, so the turn carries only its message.
  if (movement && count && (*count < 1 || *count > 500)) {
    AiAskTurn turn;
    turn.kind = AiAskTurnKind::declined;
    turn.message = QStringLiteral("Choose a whole row count from 1 to 500.");
    return turn;
  }
  if (movement && increases) {
    // A new open: listing, window, names and order kept; the model's period, side and gap dropped.
    AiAskOpen changed = open;
    // A count typed in the question beats the suggestion's: 5 typed over a suggestion of 10 rows
    // opens 5, and with none typed the 10 stay.
    changed.rows = asked ? asked : open.rows;
    changed.movementFilter = QStringLiteral("increased");
    changed.period.reset();
    changed.side.reset();
    changed.deviation.reset();
    open = std::move(changed);
  }

  // Started only after the rewrite, so the trace, the event and the returned turn all describe the
  // open as finally changed.
  AiAskTrace trace;
  trace.add(QStringLiteral("question"), question);
  const QStringList shownIds = idsOf(shown);
  // `rank` counts from 0 but is shown from 1, and an empty `shown` counts as one entry: rank 0 of
  // nothing reads "tapped #1 of 1".
  QString line = QStringLiteral("tapped #%1 of %2").arg(rank + 1).arg(shown.isEmpty() ? 1 : shown.size()) + kDot +
                 open.listing.id() + kDot + QStringLiteral("confidence ") + QString::number(suggestion.score, 'f', 2) +
                 QStringLiteral(" — no model call");
  // With a single suggestion the list would only repeat the id already in the line.
  if (shownIds.size() >= 2) line += QStringLiteral(" · shown: ") + shownIds.join(QStringLiteral(" | "));
  trace.add(QStringLiteral("suggested"), line);
  traceOpen(f, trace, open);

  AiAskLogArgs args;
  args.shown = shownIds;
  args.chosen = open;
  args.via = QStringLiteral("suggestion");
  args.confidence = suggestion.score;
  QString uuid = logEvent(f, QStringLiteral("answered"), question, args);
  // The event is already written and holds its own copy of the open, so the open can be moved into
  // the turn here.
  return openTurn(std::move(trace), std::move(open), std::move(uuid));
}

// An exception_ptr can only be read by throwing it again. It must not be null, which the caller
// checks first; anything not derived from std::exception becomes "unknown error".
QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}

// Lets `ask`, itself no coroutine, hand back a turn that is already decided. The turn is taken by
// value so that it lives in the coroutine's own frame.
QCoro::Task<AiAskTurn> readyTurn(AiAskTurn turn) { co_return turn; }

// The turn a decoded reply makes, traced and logged as its kind.
void aiAskTurnOfDecision(const AiAskEngineFields& f, const QString& question, const AskModelReply& reply,
                         const AiAskDecision& decision, bool newest, std::optional<QString>& previousPlan,
                         AiAskLogArgs& args, AiAskTurn& turn) {
  // `args` arrives with the shown ids, the reply and the time filled in. Each branch adds its own
  // part, logs once, and only then sets the turn's kind and content.
  AiAskTrace& trace = turn.trace;
  if (const auto* broken = std::get_if<AiAskBroken>(&decision)) {
    trace.fail(QStringLiteral("decode"), broken->problem);
    // The raw reply is set here and for declines and questions back. A plan or an opened listing
    // is logged in its decoded form instead.
    args.rawLlmText = reply.text;
    args.errorStage = QStringLiteral("decode");
    args.errorMessage = broken->problem;
    turn.eventUuid = logEvent(f, QStringLiteral("decoder_unparseable"), question, args);
    turn.kind = AiAskTurnKind::unreadable;
    turn.message = broken->problem;
    turn.why = aiAskWhyDecode(broken->problem);
  } else if (const auto* decline = std::get_if<AiAskDecline>(&decision)) {
    trace.add(QStringLiteral("declined"), decline->reason);
    args.rawLlmText = reply.text;
    args.errorMessage = decline->reason;
    turn.eventUuid = logEvent(f, QStringLiteral("out_of_scope"), question, args);
    turn.kind = AiAskTurnKind::declined;
    turn.message = decline->reason;
  } else if (const auto* plan = std::get_if<AiAskPlan>(&decision)) {
    // Only the newest question's plan is the one the person sees, so only it is told to the model next.
    if (newest) previousPlan = QString::fromUtf8(json::dump(compose::composePlanToJson(plan->plan)));
    QStringList stepIds;
    for (const compose::ComposeStep& s : plan->plan.steps()) stepIds << s.id();
    QString line = compose::shapeValueName(plan->plan.shape()) + kDot + stepIds.join(QStringLiteral(" + "));
    if (plan->plan.compare()) line += QStringLiteral(" · compare ") + *plan->plan.compare();
    trace.add(QStringLiteral("plan"), line);
    args.plan = plan->plan;
    turn.eventUuid = logEvent(f, QStringLiteral("answered"), question, args);
    turn.kind = AiAskTurnKind::plan;
    turn.plan = plan->plan;
  } else if (const auto* clarify = std::get_if<AiAskClarify>(&decision)) {
    if (clarify->corrected) trace.add(QStringLiteral("corrected"), *clarify->corrected);
    // An option with a listing is traced by its id, one without by its quoted label. The second
    // sort cannot be opened by `choose`, which returns an unreadable turn for it.
    QStringList options;
    for (const AiAskClarifyOption& o : clarify->options)
      options << (o.open ? o.open->listing.id() : quoted(o.label) + QStringLiteral(" (free text)"));
    trace.add(QStringLiteral("clarify"),
              clarify->question + QStringLiteral(" · options: ") + options.join(QStringLiteral(" | ")));
    args.rawLlmText = reply.text;
    args.errorMessage = clarify->question;
    turn.eventUuid = logEvent(f, QStringLiteral("clarify"), question, args);
    turn.kind = AiAskTurnKind::clarify;
    turn.clarify = *clarify;
  } else if (const auto* open = std::get_if<AiAskOpen>(&decision)) {
    traceOpen(f, trace, *open);
    args.chosen = *open;
    turn.eventUuid = logEvent(f, QStringLiteral("answered"), question, args);
    turn.kind = AiAskTurnKind::open;
    turn.open = *open;
  }
}

}  // namespace

AiAskMenu aiAskMenuFor(const AiAskMenu& menu, const QString& question) {
  // No value means the question is not about profit and nothing is narrowed; an empty list would
  // leave out every listing.
  const std::optional<QStringList> profit = profitIntentIds(menu, question);
  // Set only when the menu really holds the expense listing; without it an expense question falls
  // back to the profit narrowing or the whole menu.
  bool onlyMovement = false;
  if (asksExpenseIncreases(question))
    for (const FinalQuestionListing& l : menu)
      if (l.id() == kExpenseMovement) {
        onlyMovement = true;
        break;
      }
  AiAskMenu kept;
  for (const FinalQuestionListing& l : menu) {
    // The expense narrowing outranks the profit one: once it applies, the profit ids are not
    // looked at.
    if (onlyMovement ? l.id() != kExpenseMovement : (profit && !profit->contains(l.id()))) continue;
    // These rules apply on top of the narrowing, so the result can be empty.
    if (partyBalanceRejects(l, question) || !paymentSpeedCompatible(l, question) || maalValueRejects(l, question))
      continue;
    kept.append(l);
  }
  return kept;
}

AiAskMenu aiAskMenuFrom(const FinalQuestionShelf& root, const QStringList& askable,
                        const QList<FinalRowDrillDoor>& drillDoors) {
  // Holds pointers to the listings on the shelves and doors; only those asked for are copied, at
  // the end.
  QHash<QString, const FinalQuestionListing*> byId;
  // Depth first without recursion: a shelf's questions, then its sub-shelves in order.
  std::vector<const FinalQuestionShelf*> todo{&root};
  while (!todo.empty()) {
    const FinalQuestionShelf* shelf = todo.back();
    todo.pop_back();
    for (const FinalQuestionListing& l : shelf->questions()) {
      const std::optional<QString>& state = l.state();
      // Skipped before the id is recorded, so a later listing with the same id and an acceptable
      // state can still take its place.
      if (state && (*state == u"pending_owner_rule" || *state == u"built_not_verified")) continue;
      if (!byId.contains(l.id())) byId.insert(l.id(), &l);
    }
    const auto& sections = shelf->sections();
    // The last entry is taken first, so the sub-shelves go in backwards: for A and B, B is pushed
    // before A, and A is walked with all its sub-shelves before B.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) todo.push_back(&*it);
  }
  // Doors come after the shelves and only fill ids not yet found, so a shelf's listing wins over a
  // door's.
  for (const FinalRowDrillDoor& door : drillDoors)
    if (!byId.contains(door.listing().id())) byId.insert(door.listing().id(), &door.listing());
  AiAskMenu menu;
  // The order comes from `askable` alone. An id with no listing is dropped without a sign, and an
  // id given twice appears twice.
  for (const QString& id : askable)
    if (const FinalQuestionListing* l = byId.value(id)) menu.append(*l);
  return menu;
}

AiAskEngine::AiAskEngine(AiAskEngineFields fields)
    : f_(std::make_shared<const AiAskEngineFields>(std::move(fields))), state_(std::make_shared<State>()) {}

QCoro::Task<AiAskTurn> AiAskEngine::ask(QString question, std::optional<QString> alreadyAsked,
                                        QList<AiAskSuggestion> shown) {
  // Raised for every question, even one settled locally below, so an older turn still waiting for
  // the model no longer counts as the newest and cannot store its plan.
  const quint64 serial = ++state_->asks;
  const AiAskEngineFields& f = *f_;
  // No value means this is not a payment-speed question and the model may have it. An empty list
  // means it is one but no listing serves it, which is a decline.
  if (const std::optional<QStringList> paymentIds = paymentSpeedIntentIds(f.menu, question)) {
    // Payment speed is settled here, without the model.
    if (paymentIds->isEmpty()) return readyTurn(paymentDecline(f, question));
    const AiAskSuggester suggester(f.ctx, f.descriptions, f.menu, f.needs, f.fromYmd, f.toYmd);
    const std::optional<AiAskSuggestion> match = suggester.localPaymentMatch(question);
    // The match is passed as the only suggestion shown, at rank 0, so its trace and event take the
    // same form as a tapped suggestion's. No match, or one that does not fit, ends in the decline
    // below.
    if (match && paymentOpenFits(f, question, match->open))
      return readyTurn(pickOn(f, question, *match, QList<AiAskSuggestion>{*match}, 0));
    return readyTurn(paymentDecline(f, question));
  }
  // Hands over shared pointers instead of `this`, which keeps the fields and state alive for as
  // long as the task needs them.
  return askModel(f_, state_, serial, std::move(question), std::move(alreadyAsked), std::move(shown));
}

QCoro::Task<AiAskTurn> AiAskEngine::askModel(std::shared_ptr<const AiAskEngineFields> fp, std::shared_ptr<State> state,
                                             quint64 serial, QString question, std::optional<QString> alreadyAsked,
                                             QList<AiAskSuggestion> shown) {
  // Refers into `fp`, which the coroutine frame holds. The other parameters are by value for the
  // same reason: a reference to a caller's variable could dangle after the wait.
  const AiAskEngineFields& f = *fp;
  AiAskMenu sent = aiAskMenuFor(f.menu, question);
  // The ids are worked out from the full menu but picked out of the narrowed one, so a listing
  // already turned away does not come back. Nothing in common leaves an empty menu.
  if (const std::optional<QStringList> stock = stockClosingIntentIds(f.menu, question)) {
    AiAskMenu only;
    for (const FinalQuestionListing& l : sent)
      if (stock->contains(l.id())) only.append(l);
    sent = std::move(only);
  }

  AiAskTurn turn;
  AiAskTrace& trace = turn.trace;
  trace.add(QStringLiteral("question"), question);
  if (alreadyAsked)
    trace.add(QStringLiteral("follow-up"),
              QStringLiteral("answering ") + quoted(*alreadyAsked) + QStringLiteral(" — no second question allowed"));
  const QStringList shownIds = idsOf(shown);
  if (!shownIds.isEmpty())
    trace.add(QStringLiteral("suggested"),
              QStringLiteral("sent own words over: ") + shownIds.join(QStringLiteral(" | ")));

  // Started after the menu is narrowed, so the logged time covers building the message and the
  // model call but not the narrowing.
  const Stopwatch watch;
  trace.add(QStringLiteral("menu"),
            QStringLiteral("%1 questions · %2 need a name · %3 with a meaning · window %4..%5 · today %6")
                .arg(f.menu.size())
                .arg(f.needs.size())
                .arg(f.descriptions.size())
                .arg(f.fromYmd, f.toYmd, f.ctx.refYmd));

  // Checked after the first trace lines, so a device without a key still yields a trace and an
  // event.
  if (!f.send) {
    trace.fail(QStringLiteral("preflight"), QStringLiteral("no model key on this device"));
    AiAskLogArgs args;
    args.shown = shownIds;
    args.errorStage = QStringLiteral("preflight");
    args.errorMessage = QStringLiteral("No model key on this device");
    turn.eventUuid = logEvent(f, QStringLiteral("decoder_no_key"), question, args);
    turn.kind = AiAskTurnKind::noKey;
    turn.why = QStringLiteral("no_key");
    co_return turn;
  }

  // The previous plan is read here, before the wait; a plan stored while this call is under way
  // reaches only later messages.
  const QString message = buildAiAskUserMessage(alreadyAsked, f.composableIds, f.explainIdsLine, f.monthlyIds,
                                                f.ratiosLine, f.genericIds, f.ctx, f.descriptions, sent, f.needs,
                                                state->previousPlan, question, f.screenLines, f.fromYmd, f.toYmd);
  const QString prompt = f.composableIds.isEmpty() ? QStringLiteral("ai_ask") : QStringLiteral("ai_ask_plan");
  trace.add(QStringLiteral("prompt"),
            QStringLiteral("system ") + quoted(prompt) +
                QStringLiteral(" (held on the server) · user message %1 chars (%2 menu lines)")
                    .arg(message.size())
                    .arg(f.menu.size()));

  // After the try block exactly one of these two is set. The exception is kept and handled below,
  // so a thrown call ends as a logged turn like any other failure instead of escaping to the
  // caller.
  std::optional<AskModelReply> got;
  std::exception_ptr thrown;
  try {
    got = co_await f.send(prompt, message);
  } catch (...) {
    thrown = std::current_exception();
  }
  // From here on only `f` and `state` are read: the engine itself may be gone.
  if (thrown) {
    const QString text = errorText(thrown);
    trace.fail(QStringLiteral("model"), QStringLiteral("call threw: ") + text);
    AiAskLogArgs args;
    args.shown = shownIds;
    args.errorStage = QStringLiteral("model");
    args.errorMessage = text;
    args.totalMs = elapsedMs(watch);
    turn.eventUuid = logEvent(f, QStringLiteral("decoder_unreachable"), question, args);
    turn.kind = AiAskTurnKind::failed;
    turn.why = aiAskWhySendError(thrown);
    co_return turn;
  }
  const AskModelReply& reply = *got;
  // Written before success is checked, so failed replies leave their usage line too.
  trace.add(QStringLiteral("model"), aiAskUsageLine(reply));

  // Must stand before the general failure branch: this reply is unsuccessful too and would
  // otherwise be logged as unreachable and returned as `failed` instead of `noKey`.
  if (!reply.success && reply.errorKind == u"server_not_configured") {
    trace.fail(QStringLiteral("model"), QStringLiteral("the server has no model key"));
    AiAskLogArgs args;
    args.shown = shownIds;
    args.errorStage = QStringLiteral("model");
    args.errorMessage = QStringLiteral("No model key on the server");
    args.totalMs = elapsedMs(watch);
    turn.eventUuid = logEvent(f, QStringLiteral("decoder_no_key"), question, args);
    turn.kind = AiAskTurnKind::noKey;
    turn.why = QStringLiteral("no_key");
    co_return turn;
  }
  if (!reply.success) {
    // Trimming removes the blanks left by empty parts: status 502 with no kind and no text reads
    // "HTTP 502".
    trace.fail(QStringLiteral("model"),
               QStringLiteral("HTTP %1 %2 %3").arg(reply.statusCode).arg(reply.errorKind, reply.error).trimmed());
    AiAskLogArgs args;
    args.shown = shownIds;
    args.reply = reply;
    args.errorCode = reply.errorKind;
    args.errorStage = QStringLiteral("model");
    args.errorMessage = reply.error;
    args.totalMs = elapsedMs(watch);
    turn.eventUuid = logEvent(f, QStringLiteral("decoder_unreachable"), question, args);
    turn.kind = AiAskTurnKind::failed;
    turn.why = aiAskWhyReply(reply);
    co_return turn;
  }

  trace.add(QStringLiteral("reply"), reply.text.trimmed());
  // The first argument is false when this question already answers a question back. The reply is
  // decoded against `sent`, the same narrowed menu that went into the message.
  const AiAskDecision decision = decodeAiAskReply(!alreadyAsked, f.ctx, sent, f.needs, question, reply.text, f.fromYmd,
                                                  f.toYmd, f.composableIds, f.composeRatioIds);
  AiAskLogArgs args;
  args.shown = shownIds;
  args.reply = reply;
  // Taken after decoding, so this time includes it, while the failure times above stop at the
  // reply.
  args.totalMs = elapsedMs(watch);

  // Compared only now, after the wait: if ask 1 is waiting when ask 2 begins, `asks` is 2 and ask
  // 1 finishes as not newest. Its event is still written, but its plan is not kept.
  aiAskTurnOfDecision(f, question, reply, decision, serial == state->asks, state->previousPlan, args, turn);
  co_return turn;
}

AiAskTurn AiAskEngine::choose(const QString& question, const AiAskClarifyOption& option) {
  const AiAskEngineFields& f = *f_;
  AiAskTrace trace;
  trace.add(QStringLiteral("question"), question);
  trace.add(QStringLiteral("tapped"), option.label + QStringLiteral(" — no model call"));
  // A free-text option has no listing to open, so it ends here as unreadable and without an event.
  if (!option.open) {
    const QString reason = QStringLiteral("option is not a menu question");
    trace.fail(QStringLiteral("tapped"), reason);
    return unreadableTurn(std::move(trace), reason, QStringLiteral("reply_incomplete"));
  }
  if (!paymentOpenFits(f, question, *option.open)) return paymentDecline(f, question);
  traceOpen(f, trace, *option.open);
  AiAskLogArgs args;
  args.chosen = option.open;
  QString uuid = logEvent(f, QStringLiteral("answered"), question, args);
  return openTurn(std::move(trace), *option.open, std::move(uuid));
}

// `via` goes into both the trace and the event, which tells reopened questions apart from a tapped
// option, whose event has no `via`.
AiAskTurn AiAskEngine::reopen(const QString& question, const AiAskOpen& open, const QString& via) {
  const AiAskEngineFields& f = *f_;
  if (!paymentOpenFits(f, question, open)) return paymentDecline(f, question);
  AiAskTrace trace;
  trace.add(QStringLiteral("question"), question);
  trace.add(QStringLiteral("tapped"), via + kDot + open.listing.id() + QStringLiteral(" — no model call"));
  traceOpen(f, trace, open);
  AiAskLogArgs args;
  args.chosen = open;
  args.via = via;
  QString uuid = logEvent(f, QStringLiteral("answered"), question, args);
  return openTurn(std::move(trace), open, std::move(uuid));
}

AiAskTurn AiAskEngine::handOver(const QString& question, const Json& ready) {
  const AiAskEngineFields& f = *f_;
  // Used only for the trace line; input that is no object, or has no id, gives an empty text
  // there.
  const QString id = ready.is_object() && ready.contains("id") ? json::textForm(ready["id"]) : QString();
  AiAskTrace trace;
  trace.add(QStringLiteral("question"), question);
  trace.add(QStringLiteral("handed over"),
            QStringLiteral("step 2 → ") + id + QStringLiteral(" — no step-1 model call"));
  // Input that is not an object becomes an empty one, and any intent it carried is overwritten.
  // Written back to text, it passes through the same decoder as a model reply.
  Json copy = ready.is_object() ? ready : Json::object();
  copy["intent"] = "answer";
  // No question back is allowed here, and no composable ids are passed.
  const AiAskDecision decision = decodeAiAskReply(false, f.ctx, aiAskMenuFor(f.menu, question), f.needs, question,
                                                  QString::fromUtf8(json::dump(copy)), f.fromYmd, f.toYmd);
  const auto* open = std::get_if<AiAskOpen>(&decision);
  if (open && paymentOpenFits(f, question, *open)) {
    traceOpen(f, trace, *open);
    AiAskLogArgs args;
    args.chosen = *open;
    args.via = QStringLiteral("step2_ready");
    QString uuid = logEvent(f, QStringLiteral("answered"), question, args);
    return openTurn(std::move(trace), *open, std::move(uuid));
  }
  // Also reached by an open that failed the payment check, which keeps this general reason; unlike
  // the taps, a hand-over does not turn into a payment decline.
  QString reason = QStringLiteral("not one ready question");
  if (const auto* broken = std::get_if<AiAskBroken>(&decision))
    reason = broken->problem;
  else if (const auto* decline = std::get_if<AiAskDecline>(&decision))
    reason = decline->reason;
  trace.fail(QStringLiteral("handed over"), reason);
  return unreadableTurn(std::move(trace), reason, QStringLiteral("reply_incomplete"));
}

AiAskTurn AiAskEngine::pickSuggestion(const QString& question, const AiAskSuggestion& suggestion,
                                      const QList<AiAskSuggestion>& shown, int rank) {
  return pickOn(*f_, question, suggestion, shown, rank);
}

// Writes only the event: no turn or trace is made, and the stored previous plan stays as it is.
QString AiAskEngine::answeredAfterSwitch(const QString& question, const std::optional<AiAskOpen>& open,
                                         const std::optional<compose::ComposePlan>& plan) {
  AiAskLogArgs args;
  args.chosen = open;
  args.plan = plan;
  args.via = QStringLiteral("switch_all");
  return logEvent(*f_, QStringLiteral("answered"), question, args);
}

void AiAskEngine::recordPlanResult(const QString& eventUuid, const QString& question, const compose::ComposePlan& plan,
                                   const compose::ComposedAnswer& answer) const {
  recordAiAskPlanResult(settingOf(*f_), f_->logEvent, eventUuid, question, plan, answer);
}

}  // namespace ai_ask
