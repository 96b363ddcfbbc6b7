// The assistant screen: the turns' cards.
#include "final/ai_ask/ai_ask_screen_inner.h"

using namespace ai_ask;
using namespace ai_ask_screen_inner;
using compose::ComposedAnswer;
using compose::ComposePlan;

// ---- turn cards ----

void AiAskScreenState::tapTurn(int turnKey, const QString& action, const QString& arg) {
  // The view sends back only the turn's key, the action word and a text argument, so the turn is
  // looked up afresh here, and a tap whose turn is no longer found is dropped.
  TurnPtr turn = turnByKey(turnKey);
  if (!turn) return;
  if (action == QLatin1String("launch")) return launchAndLog(launch(turn, nullptr), QStringLiteral("[AI-ASK] "));
  if (action == QLatin1String("search")) return launchAndLog(openSearch(turn->wording), QStringLiteral("[AI-ASK] "));
  // The state behind the button is tested together with the action word. When it is missing, the
  // tap matches none of the later branches either and the method ends without doing anything.
  if (action == QLatin1String("star") && turn->saved)
    return launchAndLog(toggleFavourite(*turn->saved), QStringLiteral("[AI-ASK] "));
  // Matches the "neighbour" line that replyCard adds. The offer supplies the decision to open, the
  // decision it is kept as and the note, with an empty names argument between them.
  if (action == QLatin1String("neighbour") && turn->neighbourOffer) {
    const auto offer = *turn->neighbourOffer;
    return launchAndLog(open(turn, offer.open, {}, offer.keptAs, offer.note), QStringLiteral("[AI-ASK] "));
  }
  // Goes with the "ready" line that cardOf puts on a fallback answer: the decision already held in
  // the outcome is opened, with no new question asked.
  if (action == QLatin1String("ready") && turn->outcome && turn->outcome->open)
    return launchAndLog(open(turn, *turn->outcome->open), QStringLiteral("[AI-ASK] "));
  if (action == QLatin1String("option") && turn->outcome && turn->outcome->clarify) {
    // The argument is the option's position, written by replyCard with QString::number(i). It only
    // means something against the same clarify list, hence the range test: with three options, 0
    // to 2 pass and 3 is dropped.
    const int i = arg.toInt();
    const auto& options = turn->outcome->clarify->options;
    if (i < 0 || i >= options.size()) return;
    // An option that carries its own decision is taken straight through choose. One with only a
    // label becomes a new question: the wording "show sales" with the label "Cash" is asked as
    // "show sales — Cash", and the bare label is passed along as the second argument.
    if (options[i].open) return launchAndLog(choose(turn->wording, options[i]), QStringLiteral("[AI-ASK] "));
    return launchAndLog(ask(turn->wording + QStringLiteral(" — ") + options[i].label, options[i].label),
                        QStringLiteral("[AI-ASK] "));
  }
}

// Rebuilds the whole list of rows from the turns. Code that changes a turn has to call this
// afterwards, since the rows hold finished card maps and not links to the turn.
void AiAskScreenState::redrawTurns() {
  std::vector<AiAskTurnRow> rows;
  rows.reserve(turnList_.size());
  for (const TurnPtr& t : turnList_) {
    // The language is worked out once and kept on the turn. It waits until the turn is no longer
    // busy and has an outcome, because the names of the decision are part of the input and a value
    // stored too early would not be worked out again.
    if (!t->language && !t->busy && t->outcome) {
      const AiAskOpen* o = t->opened ? &*t->opened : (t->outcome->open ? &*t->outcome->open : nullptr);
      QStringList names;
      if (o)
        for (const auto& [k, v] : o->names) names << v;
      t->language = aiAskLanguageOf(t->wording, names);
    }
    QVariantMap card = cardOf(*t);
    // The kind has to be read before the next line moves the card into the row, as the map's
    // contents are gone from here after that.
    const AiAskRows::CardKind kind = AiAskRows::cardKind(card);
    rows.push_back({t->key, t->wording, std::move(card), kind});
  }
  turns_->setRows(std::move(rows));
}

// The order of the tests decides which state wins: busy, then a running fallback, then a fallback
// answer, then a turn with no outcome, and last the normal reply. A declined turn that also holds
// a fallback answer therefore shows the fallback card, not the refusal.
QVariantMap AiAskScreenState::cardOf(const Turn& t) const {
  if (t.busy) return {{QStringLiteral("kind"), QStringLiteral("busy")}};
  if (t.fallbackWorking) {
    // Text set on the turn takes precedence. Without it the line depends on deviation: set means a
    // ready answer covers part of the question, unset means none does.
    QString line = t.workingText.value_or(
        t.deviation ? QStringLiteral("A ready answer covers only part of that. Working it out from your books…")
                    : QStringLiteral("No ready answer covers that. Working it out from your books…"));
    return {{QStringLiteral("kind"), QStringLiteral("working")}, {QStringLiteral("text"), line}};
  }
  if (t.fallbackAnswer) {
    const AiAskFallbackAnswer& a = *t.fallbackAnswer;
    // The search offer is for results that are not a real answer: with the status "answer" it is
    // false whatever the wording, otherwise aiAskCanSearch decides.
    QVariantMap card{{QStringLiteral("kind"), QStringLiteral("vevoru")},
                     {QStringLiteral("title"), a.title},
                     {QStringLiteral("text"), a.message},
                     {QStringLiteral("status"), a.status},
                     {QStringLiteral("drawn"), bool(a.record)},
                     {QStringLiteral("search"), a.status != QLatin1String("answer") && aiAskCanSearch(t.wording)}};
    // A ready answer is offered beside the fallback one only if a deviation was recorded and the
    // outcome really holds a decision, since the line quotes that decision's wording and a tap
    // opens it.
    if (t.deviation && t.outcome && t.outcome->kind == AiAskTurnKind::open && t.outcome->open)
      card.insert(QStringLiteral("ready"),
                  QStringLiteral("Ready answer for part of it: ") + t.outcome->open->listing.wording());
    return card;
  }
  if (!t.outcome) return {{QStringLiteral("kind"), QStringLiteral("bubble")}};
  // replyCard reads the outcome without testing it, so the return just above must stay ahead of
  // this call.
  QVariantMap card = replyCard(t);
  card.insert(QStringLiteral("language"), t.language.value_or(QString()));
  // The names the translator leaves as they are: the decision's, the chosen ones, those read as others.
  QStringList names;
  // The decision that was actually opened takes precedence over the one first proposed, here as in
  // redrawTurns and replyCard.
  const AiAskOpen* o = t.opened ? &*t.opened : (t.outcome->open ? &*t.outcome->open : nullptr);
  if (o)
    for (const auto& [k, v] : o->names) names << v;
  // The loop runs over pointers to the optional fields, so nothing is copied; one star reaches the
  // optional and the second its text. A stock group has no entry, as preselectOf keeps only its
  // guid.
  for (const std::optional<QString>* n : {&t.preselect.ledgerName, &t.preselect.groupName, &t.preselect.customerName,
                                          &t.preselect.itemName, &t.preselect.godownName, &t.preselect.voucherLabel})
    if (*n && !(*n)->isEmpty()) names << **n;
  names << t.readAsNames;
  // The same name often comes from both the decision and the preselect: "Cash" in each place is
  // listed once.
  names.removeDuplicates();
  card.insert(QStringLiteral("names"), names);
  return card;
}

// Builds the card for a turn that has an outcome; the caller must have checked that. The maps
// differ by "kind", and optional keys are left out when there is nothing to show.
QVariantMap AiAskScreenState::replyCard(const Turn& t) const {
  const AiAskTurn& o = *t.outcome;
  // Shared form of the text-only replies. A blank reason adds no "Why:" line, and search needs
  // both the caller's consent and a wording that can be searched.
  const auto plain = [&](const QString& text, const std::optional<QString>& why, bool search) {
    QVariantMap m{{QStringLiteral("kind"), QStringLiteral("plain")}, {QStringLiteral("text"), text}};
    if (why && !why->trimmed().isEmpty()) m.insert(QStringLiteral("why"), QStringLiteral("Why: ") + *why);
    if (search && aiAskCanSearch(t.wording)) m.insert(QStringLiteral("search"), true);
    return m;
  };
  // Comes before the switch so that a question belonging to another screen gets this card whatever
  // its outcome kind. The scope is tested as well because the message dereferences it.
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
    // These two kinds pass false for search, unlike the unreadable and declined replies.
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
          // Two options can open the same listing for different sides, so the side is added to the
          // key to keep their buttons apart. Options without a decision fall back on the label.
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
      // A running plan shows the working line even if an earlier composed answer is still stored
      // on the turn.
      if (t.planRunning || !t.composed) return plain(QStringLiteral("Working this out…"), std::nullopt, false);
      // The card carries only the id of the composed answer, not its content; a changed id is what
      // tells the view to bind again.
      QVariantMap m{{QStringLiteral("kind"), QStringLiteral("composed")},
                    {QStringLiteral("answerId"), t.composedId}};
      if (t.planNote) m.insert(QStringLiteral("note"), *t.planNote);
      // The star is drawn only for a turn that has a saved question, which is also what tapTurn
      // needs to act on it.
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
  // Reached only when the outcome's kind matches no case above; the caller then gets a map without
  // a kind.
  return {};
}
