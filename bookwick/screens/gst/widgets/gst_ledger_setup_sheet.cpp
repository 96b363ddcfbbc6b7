/*
 * Turns a ledger set-up into the rows, labels and sentences the sheet shows, and carries each
 * answer back to the owner's actions. State changes end in the changed signal, which rebuilds both
 * list models from the set-up and the search text. An answer becomes a decision that is saved
 * through the actions, and the text that comes back becomes the refusal banner. The set-up itself
 * is not touched by an answer, so a question stays listed until the caller passes a new set-up in.
 * Reading again goes through the base's reload, with fetch, acceptReply and statusSettled as its
 * overrides.
 */
#include "screens/gst/widgets/gst_ledger_setup_sheet.h"

#include "core/async.h"
#include "gst_recon/gst_ledger_class.h"

#include <QPointer>
#include <QRegularExpression>
#include <QVariantMap>
#include <algorithm>

using namespace gst_recon;

// Without actions the sheet only displays: answerFlow returns early and canReadAgain is false.
GstLedgerSetupSheetState::GstLedgerSetupSheetState(QObject* parent) : ScreenState(parent) { makeModels(); }

GstLedgerSetupSheetState::GstLedgerSetupSheetState(GstLedgerSetup setup, GstLedgerSetupActionsPtr actions, QObject* parent)
    : ScreenState(parent), setup_(std::move(setup)), actions_(std::move(actions)) {
  makeModels();
}

// Runs in the constructor body, after setup_ is in place, because the first fill already reads it.
void GstLedgerSetupSheetState::makeModels() {
  using Q = GstSetupQuestionRow;
  using L = GstSetupLedgerRow;
  questionModel_ = new KeyedListModel<Q>(
      {{"ledgerName", &Q::ledgerName}, {"chip", &Q::chip}, {"line", &Q::line}, {"answers", &Q::answers}},
      [](const Q& q) { return q.ledgerName; }, this);
  allRowModel_ = new KeyedListModel<L>(
      {{"name", &L::name}, {"chip", &L::chip}, {"tone", &L::tone}, {"byUser", &L::byUser}},
      [](const L& l) { return l.name; }, this);
  // Every change of the sheet redraws its lists by key, so the cards that stay keep their delegates.
  const auto refill = [this] {
    questionModel_->setRows(questions());
    allRowModel_->setRows(allRows());
  };
  // Filled once by hand, since no changed signal has gone out yet to trigger it.
  refill();
  connect(this, &GstLedgerSetupSheetState::changed, this, refill);
}

// The search text, the chosen tab and any refusal stay as they were; only what is derived from the
// set-up changes.
void GstLedgerSetupSheetState::setSetup(GstLedgerSetup setup) {
  setup_ = std::move(setup);
  Q_EMIT changed();
}

QString GstLedgerSetupSheetState::countLine() const {
  const size_t n = setup_.questions.size();
  if (n == 0) return QStringLiteral("Nothing to answer.");
  if (n == 1) return QStringLiteral("1 needs your answer");
  return QString::number(n) + QStringLiteral(" need your answer");
}

QString GstLedgerSetupSheetState::needYouLabel() const {
  if (setup_.questions.empty()) return QStringLiteral("Need you");
  return QStringLiteral("Need you (") + QString::number(setup_.questions.size()) + u')';
}

QString GstLedgerSetupSheetState::allLabel() const {
  return QStringLiteral("All (") + QString::number(setup_.ledgers.size()) + u')';
}

// Gives one row per question in the same order. The position of a row is what answer() takes as
// its index into setup_.questions, so filtering or sorting here would send an answer to another
// ledger.
std::vector<GstSetupQuestionRow> GstLedgerSetupSheetState::questions() const {
  std::vector<GstSetupQuestionRow> out;
  for (const auto& q : setup_.questions) {
    GstSetupQuestionRow m;
    m.ledgerName = q.outcome.record.name;
    const QString label = gstTaxHeadLabel(q.outcome.head);
    m.chip = label.isEmpty() ? QString() : QStringLiteral("Tally says ") + label;
    QVariantList answers;
    auto add = [&](const QString& text, const QString& key) {
      answers << QVariantMap{{QStringLiteral("label"), text}, {QStringLiteral("key"), key}};
    };
    // The choice of head offers head names as keys, while the other three asks offer yes or no,
    // because there the head already in the outcome is the one to confirm.
    switch (q.ask) {
      case GstSetupAsk::whichHead:
        m.line = QStringLiteral("Which tax is this ledger for?");
        add(QStringLiteral("CGST"), QStringLiteral("cgst"));
        add(QStringLiteral("SGST"), QStringLiteral("sgst"));
        add(QStringLiteral("IGST"), QStringLiteral("igst"));
        add(QStringLiteral("Cess"), QStringLiteral("cess"));
        add(QStringLiteral("Not a GST ledger"), QStringLiteral("no"));
        break;
      case GstSetupAsk::newlyAppeared:
      case GstSetupAsk::paidOrDeducted:
      case GstSetupAsk::nameOnly: {
        m.line = q.ask == GstSetupAsk::newlyAppeared ? QStringLiteral("New ledger. Is this GST you paid on purchases?")
                                                     : QStringLiteral("Is this GST you paid on purchases?");
        add(QStringLiteral("Yes, count it"), QStringLiteral("yes"));
        // Only the wording of the button depends on this match; the key is "no" either way, so the
        // saved decision is the same.
        const bool tds = gstDeductionAtSource().match(q.outcome.record.name.toLower()).hasMatch();
        add(tds ? QStringLiteral("No, it is TDS") : QStringLiteral("No, do not count it"), QStringLiteral("no"));
        break;
      }
    }
    m.answers = answers;
    out.push_back(std::move(m));
  }
  return out;
}

// Collects pointers into setup_.ledgers to avoid copying ledgers while sorting; they hold only as
// long as setup_ is unchanged, which is the length of this call. An empty search text is contained
// in every name and keeps the whole list.
std::vector<GstSetupLedgerRow> GstLedgerSetupSheetState::allRows() const {
  std::vector<const GstSetupLedger*> kept;
  for (const auto& l : setup_.ledgers)
    if (l.outcome.record.name.contains(query_, Qt::CaseInsensitive)) kept.push_back(&l);
  // Stable, so names that differ only in case keep the set-up's order and do not swap between
  // refills.
  std::stable_sort(kept.begin(), kept.end(), [](const GstSetupLedger* a, const GstSetupLedger* b) {
    return a->outcome.record.name.toLower() < b->outcome.record.name.toLower();
  });
  std::vector<GstSetupLedgerRow> out;
  for (const auto* l : kept) {
    GstSetupLedgerRow m;
    m.name = l->outcome.record.name;
    // The order of the tests matters: a ledger that counts shows its head, one that does not count
    // and has no head is settled as not counted, and one that has a head but does not count yet is
    // still waiting.
    if (l->counts) {
      m.chip = gstTaxHeadLabel(l->head);
      m.tone = QStringLiteral("success");
    } else if (l->head == GstTaxHead::none) {
      m.chip = QStringLiteral("not counted");
      m.tone = QStringLiteral("muted");
    } else {
      m.chip = QStringLiteral("waiting for your answer");
      m.tone = QStringLiteral("warning");
    }
    m.byUser = l->byUser;
    out.push_back(std::move(m));
  }
  return out;
}

QString GstLedgerSetupSheetState::noMatch() const {
  if (!allRows().empty()) return {};
  return QStringLiteral("No ledger found for \"") + query_ + QStringLiteral("\".");
}

// A count of zero drops out of the line. With 12 and 3 it reads "12 set by the app · 3 answered by
// you · shown under All"; with two zeros it is empty.
QString GstLedgerSetupSheetState::whereTheRestAre() const {
  QStringList parts;
  if (setup_.settledByApp > 0) parts << QString::number(setup_.settledByApp) + QStringLiteral(" set by the app");
  if (setup_.settledByUser > 0) parts << QString::number(setup_.settledByUser) + QStringLiteral(" answered by you");
  if (parts.isEmpty()) return {};
  return parts.join(QString::fromUtf8(" · ")) + QString::fromUtf8(" · shown under All");
}

QString GstLedgerSetupSheetState::readAgainLabel() const {
  return reading() ? QString::fromUtf8("Reading…") : QStringLiteral("Read again from Tally");
}

// Both tab switches clear the search, so a list never opens filtered by text typed earlier.
void GstLedgerSetupSheetState::showNeedYou() {
  showAll_ = false;
  query_.clear();
  Q_EMIT changed();
}

void GstLedgerSetupSheetState::showAllLedgers() {
  showAll_ = true;
  query_.clear();
  Q_EMIT changed();
}

void GstLedgerSetupSheetState::setQuery(const QString& text) {
  if (text == query_) return;
  query_ = text;
  Q_EMIT changed();
}

GstLedgerDecisionInput GstLedgerSetupSheetState::acceptInput(const GstLedgerOutcome& o, GstTaxHead head) {
  return {o.record.guid, GstLedgerDecisionKind::accepted, head, GstHeadBasis::conflict,
          QStringLiteral("Confirmed by you as GST paid on purchases."), o.record.name};
}

// The head is saved as none whatever head the outcome carried, so a rejected ledger keeps no tax
// head in its decision.
GstLedgerDecisionInput GstLedgerSetupSheetState::rejectInput(const GstLedgerOutcome& o) {
  return {o.record.guid, GstLedgerDecisionKind::excluded, GstTaxHead::none, GstHeadBasis::conflict,
          QStringLiteral("Confirmed by you as not GST paid on purchases."), o.record.name};
}

void GstLedgerSetupSheetState::answer(int question, const QString& key) {
  launchAndLog(answerFlow(question, key), QStringLiteral("[gst] "));
}

// The key is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the first suspension.
QCoro::Task<void> GstLedgerSetupSheetState::answerFlow(int question, QString key) {
  if (question < 0 || question >= int(setup_.questions.size()) || !actions_) co_return;
  const GstLedgerOutcome outcome = setup_.questions[size_t(question)].outcome;
  GstLedgerDecisionInput input;
  // Tested before the head lookup, so "none" is saved as an exclusion and not as an acceptance
  // with an empty head.
  if (key == QLatin1String("no") || key == QLatin1String("none")) {
    input = rejectInput(outcome);
  } else if (key == QLatin1String("yes")) {
    input = acceptInput(outcome, outcome.head);
  } else if (const auto head = gstTaxHeadFromName(key)) {
    input = acceptInput(outcome, *head);
  } else {
    // A key that is neither yes, no nor a head name ends here with nothing saved.
    co_return;
  }
  QPointer<ScreenState> self(this);
  // Held here for the call: the sheet may go with its screen while the answer saves.
  const GstLedgerSetupActionsPtr actions = actions_;
  const QString refused = co_await actions->decide(input);
  // The sheet may have been destroyed during the wait, so this check has to come before any member
  // is touched.
  if (!stillShown(self)) co_return;
  // An empty reply is assigned too, which clears the refusal of an earlier attempt.
  refusal_ = refused;
  Q_EMIT changed();
}

void GstLedgerSetupSheetState::readAgain() { launchAndLog(readAgainFlow(), QStringLiteral("[gst] ")); }

// A second tap while a read is running is dropped here.
QCoro::Task<void> GstLedgerSetupSheetState::readAgainFlow() {
  if (reading() || !canReadAgain()) co_return;
  co_await reload();
}

// The refresh gives the refusal to show, empty on success.
QCoro::Task<Json> GstLedgerSetupSheetState::fetch() {
  // The reply must be a JSON string even when empty, because acceptReply reads it as one.
  if (!canReadAgain()) co_return Json(std::string());
  const GstLedgerSetupActionsPtr actions = actions_;  // held here for the call: the sheet may go with its screen
  const QString refused = co_await actions->refresh();
  co_return Json(refused.toStdString());
}

// A refusal still counts as an accepted reply: the read itself worked and its text goes to the
// banner. No signal is sent here; statusSettled sends it.
bool GstLedgerSetupSheetState::acceptReply(const Json& reply) {
  refusal_ = QString::fromStdString(reply.get<std::string>());
  return true;
}

// A failed read has no reply text to show, so the base's error text takes the banner. In other
// states the refusal stays as acceptReply left it.
void GstLedgerSetupSheetState::statusSettled() {
  if (status() == Status::Failed) refusal_ = errorText();
  Q_EMIT changed();
}
