// The assistant screen: typing, the saved questions and the intro.
#include "final/ai_ask/ai_ask_screen_inner.h"

using namespace ai_ask;
using namespace ai_ask_screen_inner;
using compose::ComposedAnswer;
using compose::ComposePlan;

// ---- typing ----

void AiAskScreenState::setInputText(const QString& text) {
  // Setting the same text again does nothing, which also ends the loop when the view writes back
  // the text it has just been notified of.
  if (text == input_) return;
  input_ = text;
  Q_EMIT inputTextChanged();
  // Suggestions are made again only when the text differs from the one they were last made for.
  if (text == lastTyped_) return;
  lastTyped_ = text;
  // The all mode falls back on the screen's own suggester while its wider one is missing. With
  // neither there, the list is simply empty.
  const AiAskSuggester* s = (allMode_ && allSuggester_) ? allSuggester_.get() : suggester_.get();
  const QList<AiAskSuggestion> next = s ? s->suggest(text) : QList<AiAskSuggestion>{};
  // The old list goes in with the new one, so this must run before suggestions_ is overwritten by
  // anything else.
  suggestions_ = AiAskSuggester::stabilise(suggestions_, next);
  // The highlight is an index into the previous list and could now point at a different answer, so
  // it goes back to -1, meaning none. New typing also brings back a strip hidden with Escape.
  highlight_ = -1;
  suggestionsHidden_ = false;
  redrawStrip();
}

QString AiAskScreenState::stripLabel() const {
  const int n = int(visibleSuggestions().size());
  return n == 1 ? QStringLiteral("1 ready answer matches") : QString::number(n) + QStringLiteral(" ready answers match");
}

// Returns true when the strip has used the key. False leaves the key to the caller, as with Enter
// when no suggestion is highlighted.
bool AiAskScreenState::key(int k) {
  const int n = int(visibleSuggestions().size());
  // Besides leaving the keys alone when nothing is shown, this keeps the remainder below from
  // dividing by zero.
  if (n == 0) return false;
  switch (k) {
    case Qt::Key_Down:
      // Wraps at the end and also works from -1: with three rows, repeated presses give 0, 1, 2
      // and then 0.
      highlight_ = (highlight_ + 1) % n;
      break;
    case Qt::Key_Up:
      // Both the first row and the state without a highlight lead to the last row: with three
      // rows, 0 and -1 each give 2.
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

// Runs one suggestion as a turn of its own. The index counts in the visible suggestions, the same
// numbering that redrawStrip writes into the rows and key keeps in highlight_.
QCoro::Task<void> AiAskScreenState::runSuggestion(int index) {
  // Held as a local list because clearing the input further down makes the suggestions anew, while
  // the picked one and its neighbours are still needed.
  const QList<AiAskSuggestion> shown = visibleSuggestions();
  if (!engine_ || index < 0 || index >= shown.size()) co_return;
  // The user's own words become the turn's wording. With a blank input the wording of the picked
  // answer stands in, so the turn has a text to show.
  QString wording = input_.trimmed();
  if (wording.isEmpty()) wording = shown[index].open.listing.wording();
  TurnPtr turn = addTurn(wording);
  turn->outcome = engine_->pickSuggestion(wording, shown[index], shown, index);
  // The turn stays busy only if an opening follows; for another outcome the card can be drawn at
  // once.
  turn->busy = turn->outcome->kind == AiAskTurnKind::open;
  // Clearing comes after the wording and the list have been taken, since it empties input_ and
  // rebuilds the strip.
  setInputText(QString());
  redrawTurns();
  Q_EMIT frameChanged();
  toBottom();
  if (turn->busy && turn->outcome->open) {
    // A copy is passed on, so the decision does not depend on the turn's outcome staying as it is
    // while the opening is awaited.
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
    // Both the kind and the name must be known to appear. With a name and a period the caption
    // reads like: Ready answer · ledger "Cash" · last month.
    if (s.nameKind && s.name) parts << kindWord(*s.nameKind) + QStringLiteral(" \"") + *s.name + QLatin1Char('"');
    if (s.periodPhrase) parts << *s.periodPhrase;
    r.caption = parts.isEmpty() ? QStringLiteral("Ready answer")
                                : QStringLiteral("Ready answer · ") + parts.join(QStringLiteral(" · "));
    r.icon = QStringLiteral("bolt");
    // A bare number is how tapRow recognises a suggestion. It is the position in the list of this
    // moment, so the strip has to be redrawn whenever the visible list changes.
    r.action = QString::number(i);
    r.highlighted = i == highlight_;
    // Each highlight pair is wrapped as a two-number list of its own, because a plain append of a
    // list would run the pairs together.
    for (const auto& [a, b] : s.highlights) r.bold << QVariant(QVariantList{qint64(a), qint64(b)});
    rows.push_back(std::move(r));
  }
  strip_->setRows(std::move(rows));
  Q_EMIT suggestionsChanged();
}

// ---- saved questions and the intro ----

AiAskSavedQuestion AiAskScreenState::here(const AiAskSavedQuestion& q) const {
  // Gives a question without a company the one of this screen, and leaves one that has a company
  // as it is. Starters are made without one, so they need this before being stored or compared.
  if (q.companyGuid()) return q;
  AiAskSavedQuestion::CopyArgs args;
  args.companyGuid = p_.companyGuid;
  args.companyName = p_.companyName;
  return q.copyWith(args);
}

bool AiAskScreenState::isFavourite(const AiAskSavedQuestion& q) const {
  // The question is completed by the same step that toggleFavourite uses before storing, so that a
  // starter without a company can be matched to its stored favourite.
  const QString key = here(q).favouriteKey();
  return std::any_of(d_->favourites.begin(), d_->favourites.end(),
                     [&](const AiAskSavedQuestion& f) { return f.key() == key; });
}

// The question is taken by value, so it lives in the coroutine for as long as the store works,
// even if the list it came from is replaced meanwhile.
QCoro::Task<void> AiAskScreenState::toggleFavourite(AiAskSavedQuestion question) {
  QPointer<AiAskScreenState> self(this);
  auto job = store().toggleFavourite(here(question));
  AiAskSavedList list = co_await std::move(job);
  // The screen may have been destroyed or closed during the wait. The guarded pointer has to be
  // tested before a member is touched, and the same holds in clearRecent.
  if (!self || !self->isShown()) co_return;
  // The store hands back the complete new list, which replaces the old one. The turns, the intro
  // and the sheet each draw stars from it, so all three are redrawn.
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
  // Goes back to the short list, so that questions asked later do not start out expanded.
  showAllRecent_ = false;
  redrawIntro();
  Q_EMIT frameChanged();
}

AiAskListRow AiAskScreenState::savedRow(const AiAskSavedQuestion& q, const QString& source, bool star) const {
  AiAskListRow r;
  r.kind = AiAskRows::Row;
  // The source is part of the key because one question can stand under both Favourites and Recent
  // in the same list.
  r.rowKey = QStringLiteral("ai-ask-") + source + QLatin1Char('-') + q.key();
  r.text = q.text();
  QStringList parts;
  // Without a question id there is no ready answer to go back to, and reopen sends the text
  // through ask; the caption tells the user beforehand.
  if (!q.questionId()) parts << QStringLiteral("Asks AI again");
  // Names are listed for favourites and recent questions but left out for the three starter
  // sources, which share the "starter" prefix.
  if (!source.startsWith(QLatin1String("starter")))
    for (auto it = q.names().cbegin(); it != q.names().cend(); ++it) parts << kindWord(it.key()) + QLatin1Char(' ') + it.value();
  if (const auto cap = aiAskPeriodCaption(q.period())) parts << *cap;
  // The company is mentioned only if it is known by name and is not the one now open.
  if (q.companyGuid() && *q.companyGuid() != p_.companyGuid && q.companyName() && !q.companyName()->isEmpty())
    parts << QStringLiteral("asked in ") + *q.companyName();
  r.caption = parts.join(QStringLiteral(" · "));
  r.icon = source == QLatin1String("recent")          ? QStringLiteral("history")
           : source == QLatin1String("starter_books") ? QStringLiteral("book")
                                                      : QStringLiteral("bolt");
  // tapRow takes this apart again: "reopen:", the source, a colon, the key. A source must
  // therefore contain no colon, while the key may.
  r.action = QStringLiteral("reopen:") + source + QLatin1Char(':') + q.key();
  if (star) r.star = isFavourite(q) ? QStringLiteral("on") : QStringLiteral("off");
  return r;
}

// Rebuilds the intro from the top down: lead text, favourites, starters, recent questions. The
// starters depend on the favourites gathered first, so that order matters.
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
    // Eight recent questions fit without a button. With nine, the list stops at eight and the
    // button says "See all 9".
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
    // On a scoped screen a question without an id cannot be tied to the screen, so it is hidden
    // until the all mode is turned on.
    return !onScreenOnly || (q.questionId() && d_->screenIds.contains(*q.questionId()));
  };
  AiAskSavedList favs;
  // Favourites of other companies are left out, while one without a company counts as belonging
  // here.
  for (const auto& q : d_->favourites)
    if ((!q.companyGuid() || *q.companyGuid() == p_.companyGuid) && onScreen(q)) favs << q;
  AiAskSavedList recent;
  for (const auto& q : d_->recent)
    if (onScreen(q)) recent << q;
  // Looks only among the favourites shown above, so a starter is dropped just when the user can
  // already see the same question.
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
      // A screen starter must belong to the screen, need nothing further to be filled in and not
      // be a favourite already. An id with no entry in needs counts as needing nothing.
      for (const QString& id : aiAskScreenStarterIds(*scope_))
        if (d_->screenIds.contains(id) && needs.value(id).isEmpty() && !favourite(id))
          starters << AiAskSavedQuestion(wordings.value(id), id);
      if (!starters.isEmpty()) {
        head(scope_->title + QStringLiteral(" questions"), QStringLiteral("ai-ask-screen-questions"));
        for (const auto& q : starters) rows.push_back(savedRow(q, QStringLiteral("starter_screen"), false));
      }
    } else {
      AiAskSavedList books, common;
      // While the facts are unread only the book section waits; the common questions below are
      // still drawn.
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
      // Collects what the book section shows, so that the common questions do not repeat it. With
      // unread facts it stays empty.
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
    // The clear action is left off on a scoped screen: the list there may be filtered, whereas
    // clearRecent removes the company's recent questions as a whole.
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

// Uses the same filters as redrawIntro, so a change to one belongs in the other too. The sheet
// differs in having no starters and no limit of eight.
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

// Goes back to a saved question. If its ready answer is still in the menu it is opened directly
// with the saved names; otherwise the text is asked as a new question.
QCoro::Task<void> AiAskScreenState::reopen(AiAskSavedQuestion question, QString source) {
  if (!engine_) co_return;
  const FinalQuestionListing* l = question.questionId() ? listing(*question.questionId()) : nullptr;
  // Covers both a question saved without an id and one whose id finds no listing now.
  if (!l) {
    auto job = ask(question.text());
    co_await std::move(job);
    co_return;
  }
  // The screen's own dates apply unless the question was saved with a period.
  QString from = p_.fromYmd, to = p_.toYmd;
  bool explicitPeriod = false;
  if (question.period()) {
    // The saved period is resolved against the engine's present context, so no fixed dates are
    // reused. If that fails, the text is asked again instead of being opened for dates the user
    // did not mean.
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
  // The listing has a say in the final dates, so the window's pair, and not from and to, goes into
  // the decision.
  const auto window = aiAskQuestionWindow(*l, engine_->fields().ctx, from, explicitPeriod, to);
  AiAskOpen decision = openOf(*l, window.first, window.second, explicitPeriod);
  for (auto it = question.names().cbegin(); it != question.names().cend(); ++it) decision.names.append({it.key(), it.value()});
  // The period is recorded only if it came with the question; the screen's dates are not passed
  // off as the user's wish.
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

// Takes the action text of a row and tests the fixed words first, then a bare number, then the
// prefixed forms. Text that fits none of them is ignored.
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
  // A star tap is the row's own action with "star:" in front. "star:reopen:recent:k" loses five
  // characters and is then read like a normal tap on the row.
  const bool star = action.startsWith(QLatin1String("star:"));
  const QString rest = action.mid(star ? 5 : 0);
  if (!rest.startsWith(QLatin1String("reopen:"))) return;
  const QString body = rest.mid(7);
  const QString source = body.section(QLatin1Char(':'), 0, 0);
  // Takes everything after the first colon, so a key with colons stays whole: "recent:a:b" gives
  // the source "recent" and the key "a:b".
  const QString key = body.section(QLatin1Char(':'), 1);
  const auto find = [&](const AiAskSavedList& list) -> std::optional<AiAskSavedQuestion> {
    for (const auto& q : list)
      if (q.key() == key) return q;
    return std::nullopt;
  };
  // The key alone decides, not the source. Favourites are searched first, then recent questions.
  std::optional<AiAskSavedQuestion> q = find(d_->favourites);
  if (!q) q = find(d_->recent);
  if (!q && engine_) {
    // A starter: made again from the menu.
    for (const AiAskListRow& r : intro_->rows())
      if (r.action == rest) {
        for (const FinalQuestionListing& l : engine_->fields().menu)
          if (r.text == l.wording()) q = AiAskSavedQuestion(l.wording(), l.id());
        // Without a matching wording only the text is left, and reopen then passes it to ask.
        if (!q) q = AiAskSavedQuestion(r.text);
      }
  }
  // The lists may have changed since the row was drawn; a tap on a question that cannot be found
  // does nothing.
  if (!q) return;
  if (star) launchAndLog(toggleFavourite(*q), QStringLiteral("[AI-ASK] "));
  else launchAndLog(reopen(*q, source), QStringLiteral("[AI-ASK] "));
}
