// The assistant screen: opening a ready answer.
#include "final/ai_ask/ai_ask_screen_inner.h"

using namespace ai_ask;
using namespace ai_ask_screen_inner;
using compose::ComposedAnswer;
using compose::ComposePlan;

// ---- opening a ready answer ----

QCoro::Task<void> AiAskScreenState::open(TurnPtr turn, AiAskOpen decision, QStringList alsoSay,
                                         std::optional<AiAskOpen> keptAsIn, std::optional<QString> note) {
  if (!engine_ || !turn->outcome) co_return;
  QPointer<AiAskScreenState> self(this);
  const QString guid = p_.companyGuid;
  AiAskTrace* trace = &turn->outcome->trace;
  if (stopOffScreen(*turn, trace, &decision, nullptr)) co_return;
  // keptAs is the question the turn will be saved under. It stays as it is when a neighbour opens
  // instead, so the saved entry names what was asked and not what took its place.
  NeighbourStep neighbour{decision, keptAsIn.value_or(decision), note, std::nullopt};
  // A note handed in by the caller skips the neighbour look-up. Without one the step may replace
  // the decision, which is why it is read back afterwards.
  if (!neighbour.note) {
    auto offering = offerNeighbour(turn, neighbour);
    if (!co_await std::move(offering)) co_return;
  }
  decision = neighbour.decision;
  // An empty kind means the question works on no single name. Names it cannot use become notes: if
  // it needs kind A and the names hold A and B, A goes on to the look-up and B is explained.
  const QString neededKind = engine_->fields().needs.value(decision.listing.id());
  FinalQuestionPreselect pre;
  QStringList notes;
  if (neighbour.note) notes << *neighbour.note;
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
  // findNeededName reads the kind's info without testing it, so the kindInfo check here is its
  // precondition. A question that needs a name but was given none opens with an empty preselect.
  if (!neededKind.isEmpty() && !neededName.isEmpty() && kindInfo(neededKind)) {
    NameStep found{neededKind, neededName, guid, std::nullopt};
    auto finding = findNeededName(turn, found);
    // False means the screen or the company changed during the look-up, and nothing is then opened
    // or saved. A look-up that merely found no row gives true and ends in a note.
    if (!co_await std::move(finding)) co_return;
    if (!found.row) {
      notes << QStringLiteral("No %1 was chosen for \"%2\"; choose one on the next screen.").arg(kindWord(neededKind), neededName);
    } else {
      if (upperAlnum(found.row->label) != upperAlnum(neededName))
        notes << QStringLiteral("\"%1\" matched %2.").arg(neededName, found.row->label);
      pre = preselectOf(neededKind, *found.row);
    }
  }
  const QString lid = decision.listing.id();
  // launch passes a row count on only for ids ending in top_suppliers and for expenses.movement,
  // so elsewhere the user is told that it has no effect. Lowest order with 5 rows on another
  // question gives "Asked for lowest first, 5 rows; the answer opens in its own order and length."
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
  // Dates are saved only when the question named a period. A named period without a form of its
  // own is stored as a custom range with the decision's from and to dates.
  std::optional<Json> period;
  if (decision.periodNamed)
    period = decision.period ? *decision.period
                             : Json{{"kind", "custom"}, {"from", decision.fromYmd.toStdString()},
                                    {"to", decision.toYmd.toStdString()}};
  AiAskSavedQuestion saved(turn->wording, neighbour.keptAs.listing.id(), kept, period);
  // The turn is filled in before launch, which takes the decision and the preselect from the turn
  // and not from this method's locals.
  turn->opened = decision;
  turn->preselect = pre;
  turn->notes = notes;
  turn->neighbourOffer = neighbour.offer;
  turn->busy = false;
  turn->saved = saved;
  redrawTurns();
  // This epoch is read after the look-ups, so it covers the wait for saving alone. Saving comes
  // before launch because openQuestion finishes when the page closes, and the question would
  // otherwise stay unsaved while the page is open.
  const int epoch = epoch_;
  auto r = remember(saved);
  co_await std::move(r);
  if (!self) co_return;
  toBottom();
  if (!current(self, epoch) || self->p_.companyGuid != guid) co_return;
  auto l = launch(turn, trace);
  co_await std::move(l);
}

// The step is changed in place, which works because the caller's coroutine holds it and stays
// suspended until this one ends. False is given only when the screen or company moved on; true
// covers no offer, a bare note, an offer and a replaced decision.
QCoro::Task<bool> AiAskScreenState::offerNeighbour(TurnPtr turn, NeighbourStep& step) {
  QPointer<AiAskScreenState> self(this);
  const QString guid = p_.companyGuid;
  const int epoch = epoch_;
  AiAskTrace* trace = &turn->outcome->trace;
  const QString id = step.decision.listing.id();
  auto job = aiAskNeighbourOffers(namedCall(), guid, step.decision.fromYmd, {id}, step.decision.toYmd);
  const QList<AiAskNeighbourOffer> offers = co_await std::move(job);
  // A company change meanwhile must not open anything or save to the new company's list.
  if (!current(self, epoch) || self->p_.companyGuid != guid) co_return false;
  const AiAskNeighbourOffer* offer = nullptr;
  for (const AiAskNeighbourOffer& o : offers)
    if (o.questionId == id) {
      offer = &o;
      break;
    }
  if (!offer) co_return true;
  const FinalQuestionListing* neighbour = listing(offer->offerId);
  if (!neighbour) {
    trace->add(QStringLiteral("neighbour"), id + QStringLiteral(" empty here; nothing to offer"));
    step.note = aiAskNeighbourOfferNote(*offer);
    co_return true;
  }
  const AiAskOpen asNeighbour = aiAskOpenAs(step.decision, *neighbour);
  const QString opened = aiAskNeighbourOpenedNote(*offer, neighbour->wording());
  // With opensInstead the neighbour takes over the decision, and open carries on with it, its
  // needed kind included. Otherwise the original question opens and the neighbour waits in
  // step.offer, together with keptAs and the opened note.
  if (offer->opensInstead) {
    trace->add(QStringLiteral("neighbour"), id + QStringLiteral(" empty here; opening ") + neighbour->id());
    step.decision = asNeighbour;
    step.note = opened;
  } else {
    trace->add(QStringLiteral("neighbour"), id + QStringLiteral(" empty here; offering ") + neighbour->id());
    step.offer = Turn::NeighbourOffer{step.keptAs, opened, asNeighbour};
    step.note = aiAskNeighbourOfferNote(*offer);
  }
  co_return true;
}

// The directory's matches for the name: one is taken, several are asked about, none (or a failed look-up)
// opens the picker. A row of another company is no choice.
QCoro::Task<bool> AiAskScreenState::findNeededName(TurnPtr turn, NameStep& step) {
  QPointer<AiAskScreenState> self(this);
  const QString guid = step.companyGuid;
  const int epoch = epoch_;
  // Tested again after the waits below, since the user may move on while a reply or a sheet is
  // pending. The epoch test comes first, so self is followed only once current has accepted it.
  const auto isCurrent = [&] { return current(self, epoch) && self->p_.companyGuid == guid; };
  AiAskTrace* trace = &turn->outcome->trace;
  const QString neededKind = step.kind, neededName = step.name;
  const KindInfo* k = kindInfo(neededKind);
  const QString section = QString::fromLatin1(k->section);
  std::optional<FinalHomeSearchRow> row;
  // The locals captured by reference stay alive because the tasks made here are awaited inside
  // this method. A task kept past its end would read freed memory.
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
    if (!isCurrent()) co_return false;
    if (!resolved.needsChoice) {
      row = resolved.chosen;
    } else {
      QList<AiAskNameScore> candidates;
      // Of scores 0.82, 0.60 and 0.41 the sheet gets the first two. When none reaches 0.6 the
      // sheet is skipped and the picker opens with the nothing-close notice.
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
        if (!isCurrent()) co_return false;
      }
      // A tapped row wins. The picker follows when there was nothing to show or the user asked to
      // search; closing the sheet without a choice leaves the row empty and opens no picker.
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
    // C++ does not allow co_await in a catch handler, so the failure is only flagged here and the
    // picker opens after the block. It carries no nothing-close notice, because a failed look-up
    // tells nothing about the matches.
    failed = true;
  }
  if (failed && isCurrent()) {
    auto p = pickRow(false);
    row = co_await std::move(p);
    pickedLine(row);
  }
  if (!isCurrent()) co_return false;
  if (row && row->companyGuid != guid) row.reset();
  step.row = std::move(row);
  co_return true;
}

QCoro::Task<void> AiAskScreenState::launch(TurnPtr turn, AiAskTrace* trace) {
  if (!turn->opened) co_return;
  const AiAskOpen decision = *turn->opened;
  FinalQuestionOpen o{.context = this, .api = nullptr, .companyGuid = p_.companyGuid, .companyName = p_.companyName,
                      .fromYmd = decision.fromYmd, .toYmd = decision.toYmd, .listing = decision.listing};
  const QString id = decision.listing.id();
  const auto door = d_->drillDoors.constFind(id);
  if (door == d_->drillDoors.cend()) {
    // Each of the two questions that take a row count has its own field for it. The same two ids
    // are exempt from the order-and-length note in open, so a change here belongs there too.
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
    auto job = services_->openQuestion(o);
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] open failed: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<void> AiAskScreenState::choose(QString question, AiAskClarifyOption option) {
  if (!engine_) co_return;
  TurnPtr turn = addTurn(question + QStringLiteral(" — ") + option.label);
  turn->outcome = engine_->choose(question, option);
  // The new turn is busy only when a page is to open, and open clears the flag once its look-ups
  // are done.
  turn->busy = turn->outcome->kind == AiAskTurnKind::open;
  redrawTurns();
  toBottom();
  if (turn->busy && turn->outcome->open) {
    AiAskOpen decision = *turn->outcome->open;
    auto job = open(turn, decision);
    co_await std::move(job);
  }
}
