/*
 * Compares the expenses of two periods at three depths with one class: ledgers, the parties behind
 * one ledger, and vouchers. open takes the inputs and load sends them through call, checks the
 * reply and stores it; rebuild then makes words, lines and months of it in buildTop or buildDrill.
 * Going deeper doesn't change this state: tapLine and openLevel open another screen with narrower
 * inputs. Reads and exports build their request from the same fields, and counter_ tells whether a
 * reply still belongs to the newest read.
 */
#include "final/expenses/screen/expense_movement_screen_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "final/expenses/expense_comparison.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace ec = expense_comparison;

QCoro::Task<std::optional<FinalDateSelection>> ExpenseCompareServices::pickPeriod(DialogHost* host, FinalDatePickerInputs in) {
  return showFinalDateSelector(host, std::move(in));
}

QCoro::Task<void> ExpenseCompareServices::showExport(DialogHost* host, QString csv, QString subject) {
  return showQbExport(host, csv, subject);
}

void ExpenseCompareServices::snack(QObject* context, QString text) {
  MessageHelper::show(context, MessageHelper::Kind::Error, text, std::chrono::seconds(4));
}

// The door runs as a task of its own, so the caller doesn't wait for it. The context goes along as
// a QPointer, which turns null if the object is destroyed meanwhile.
void ExpenseCompareServices::voucher(QObject* context, QString company, QString name, QString guid) {
  launchAndLog(openVoucherThroughDoor(QPointer<QObject>(context), UniversalVoucherRequest{company, name, guid}),
               u"[EXPENSES] "_s);
}

namespace {

// Missing key, JSON null and non-object all give nullptr. The pointer leads into the map, so the
// answer must outlive it.
const Json* movementAt(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}
// Gives an empty string for a missing or non-text field, so the result can't tell "not sent" from
// "sent empty". Where that matters, movementIsText is asked first.
QString text(const Json& map, const char* key) {
  const Json* v = movementAt(map, key);
  return v && v->is_string() ? json::toQString(v->get<std::string>()) : QString();
}
bool movementIsText(const Json& map, const char* key) {
  const Json* v = movementAt(map, key);
  return v && v->is_string();
}
// Keeps a missing number apart from 0. Callers that only need something to draw add value_or(0);
// those that decide whether to draw or open test the optional itself.
std::optional<double> num(const Json& map, const char* key) {
  const Json* v = movementAt(map, key);
  return v && v->is_number() ? std::optional<double>(v->get<double>()) : std::nullopt;
}
// Only a JSON true counts; a text or number in the field reads as false.
bool flag(const Json& map, const char* key) {
  const Json* v = movementAt(map, key);
  return v && v->is_boolean() && v->get<bool>();
}
// The exact text of `<key>_text`, else of the number at `key`; "Unavailable" for neither.
QString movementExactOf(const Json& map, const std::string& key) {
  // For the key "change" this looks at "change_text" first and at "change" only if that is missing
  // or null.
  if (const Json* t = movementAt(map, (key + "_text").c_str())) return QbMoney::exactText(*t);
  if (const Json* v = movementAt(map, key.c_str())) return QbMoney::exactText(*v);
  return u"Unavailable"_s;
}
// Every other direction, a missing one included, reads as no change.
QString directionLabel(const Json& map) {
  const QString d = text(map, "direction");
  return d == u"increased" ? u"Increase"_s : d == u"decreased" ? u"Decrease"_s : u"No change"_s;
}
// A posting_state sent as text decides alone. With posting_state "complete" and data_state
// "partial" the result is false; data_state counts only when posting_state is no text.
bool partial(const Json& a) {
  const QString state = movementIsText(a, "posting_state") ? text(a, "posting_state") : text(a, "data_state");
  return state == u"partial";
}
// The pointers lead into the answer and keep its order. A missing list gives an empty vector, so
// callers loop without a test.
const std::vector<const Json*> mapsOf(const Json& a, const char* key) {
  std::vector<const Json*> out;
  if (const Json* list = movementAt(a, key))
    for (const Json& e : *list) out.push_back(&e);
  return out;
}
// A custom range of two dates, as a page opens on its inputs.
FinalDateSelection customRange(const QString& from, const QString& to) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}
// The two pointer types are distinct to QVariant, so each is tried in turn before falling back to
// the shared API.
std::shared_ptr<const FinalQuestionApi> movementApiOf(const QVariant& api) {
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>()) return api.value<std::shared_ptr<const FinalQuestionApi>>();
  if (api.canConvert<std::shared_ptr<FinalQuestionApi>>()) return api.value<std::shared_ptr<FinalQuestionApi>>();
  return FinalQuestionApi::shared();
}

}  // namespace

// One model serves ledger, party, heading and voucher lines. Each kind fills only the fields it
// uses and leaves the others at their defaults; kind tells them apart. Keys must differ within the
// list because the model is keyed by them.
ExpenseMovementScreenState::ExpenseMovementScreenState(QObject* parent)
    : ScreenState(parent),
      lines_(new KeyedListModel<ExpenseMovementLine>(
          {{"kind", &ExpenseMovementLine::kind},
           {"key", &ExpenseMovementLine::key},
           {"name", &ExpenseMovementLine::name},
           {"line", &ExpenseMovementLine::line},
           {"note", &ExpenseMovementLine::note},
           {"amount", &ExpenseMovementLine::amount},
           {"changeLabel", &ExpenseMovementLine::changeLabel},
           {"previousAmount", &ExpenseMovementLine::previousAmount},
           {"currentAmount", &ExpenseMovementLine::currentAmount},
           {"previousReader", &ExpenseMovementLine::previousReader},
           {"currentReader", &ExpenseMovementLine::currentReader},
           {"previousEntries", &ExpenseMovementLine::previousEntries},
           {"currentEntries", &ExpenseMovementLine::currentEntries},
           {"barsDrawn", &ExpenseMovementLine::barsDrawn},
           {"previousCredit", &ExpenseMovementLine::previousCredit},
           {"currentCredit", &ExpenseMovementLine::currentCredit},
           {"previousStart", &ExpenseMovementLine::previousStart},
           {"previousLength", &ExpenseMovementLine::previousLength},
           {"currentStart", &ExpenseMovementLine::currentStart},
           {"currentLength", &ExpenseMovementLine::currentLength},
           {"zero", &ExpenseMovementLine::zero},
           {"tappable", &ExpenseMovementLine::tappable},
           {"divided", &ExpenseMovementLine::divided}},
          [](const ExpenseMovementLine& l) { return l.key; }, this)) {
  // Builds a fresh model per call, so the two periods get the same roles but separate rows. Both
  // are children of this state, which deletes them.
  const auto months = [this] {
    return new KeyedListModel<ExpenseMovementMonth>(
        {{"key", &ExpenseMovementMonth::key},
         {"label", &ExpenseMovementMonth::label},
         {"value", &ExpenseMovementMonth::value},
         {"unavailable", &ExpenseMovementMonth::unavailable},
         {"partial", &ExpenseMovementMonth::partial},
         {"noEntries", &ExpenseMovementMonth::noEntries},
         {"drawn", &ExpenseMovementMonth::drawn},
         {"current", &ExpenseMovementMonth::current},
         {"start", &ExpenseMovementMonth::start},
         {"length", &ExpenseMovementMonth::length},
         {"zero", &ExpenseMovementMonth::zero}},
        [](const ExpenseMovementMonth& m) { return m.key; }, this);
  };
  previousMonths_ = months();
  currentMonths_ = months();
  setLogPrefix(u"[EXPENSES] "_s);
}

void ExpenseMovementScreenState::open(const QVariantMap& p) {
  setShown(true);
  api_ = movementApiOf(p.value(u"api"_s));
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  main_ = customRange(p.value(u"fromYmd"_s).toString(), p.value(u"toYmd"_s).toString());
  const QString pf = p.value(u"previousFromYmd"_s).toString(), pt = p.value(u"previousToYmd"_s).toString();
  // Both ends are needed; a lone date leaves the comparison unset.
  if (!pf.isEmpty() && !pt.isEmpty()) previous_ = customRange(pf, pt);
  // Read after the flat pair, so a whole selection wins over it. openLevel passes the comparison
  // in this form.
  if (p.contains(u"previous"_s) && p.value(u"previous"_s).toMap().contains(u"fromYmd"_s))
    previous_ = finalSelectionFromMap(p.value(u"previous"_s).toMap());
  ledgerGuid_ = p.value(u"ledgerGuid"_s).toString();
  ledgerName_ = p.value(u"ledgerName"_s).toString();
  against_ = p.value(u"against"_s).toString();
  againstName_ = p.value(u"againstName"_s).toString();
  // An empty filter is ignored and the member keeps the value it had.
  if (const QString f = p.value(u"movementFilter"_s).toString(); !f.isEmpty()) filter_ = f;
  // openLevel sends an invalid QVariant when no limit is set, and that must not become a limit of
  // 0.
  if (const QVariant n = p.value(u"topN"_s); n.isValid() && !n.isNull() && n.canConvert<qint64>()) topN_ = n.toLongLong();
  allVouchers_ = p.value(u"allVouchers"_s).toBool();
  // Without a comparison there is nothing to read, so the page rests in NoComparison until
  // applyPeriod sets one.
  phase_ = previous_ ? Phase::Loading : Phase::NoComparison;
  rebuild();
  if (previous_) launchAndLog(load(), u"[EXPENSES] "_s);
}

// The two dates and the filter are sent every time. The limit, the counter-ledger and the voucher
// view are added only when set, so a plain page sends three keys.
Json ExpenseMovementScreenState::selections() const {
  Json s = Json::object();
  s["previous_from_date"] = previous_ ? json::toStd(previous_->fromYmd) : std::string();
  s["previous_to_date"] = previous_ ? json::toStd(previous_->toYmd) : std::string();
  s["movement_filter"] = json::toStd(filter_);
  if (topN_) s["top_n"] = *topN_;
  if (!against_.isEmpty()) s["booked_against"] = json::toStd(against_);
  if (allVouchers_) s["expense_view"] = "vouchers";
  return s;
}

// Members are read only before the await; afterwards just the locals are used, so the reply can be
// packed even if the state has gone. The local api pointer keeps the API alive for the whole call.
// Exceptions pass through to load or exportTask.
QCoro::Task<ExpenseMovementScreenState::Reply> ExpenseMovementScreenState::call(bool exportCsv) const {
  const auto api = api_ ? api_ : FinalQuestionApi::shared();
  const auto sel = std::make_shared<const Json>(selections());
  Reply out;
  // Without a ledger the question itself is asked; with one it is a row drill whose identity is
  // that ledger.
  if (ledgerGuid_.isEmpty()) {
    FinalQuestionAnswerRequest r{companyGuid_, main_.fromYmd, u"expenses.movement"_s, main_.toYmd, sel, exportCsv};
    auto held = std::make_shared<const FinalQuestionAnswer>(co_await api->answer(std::move(r)));
    // This shared_ptr points at the JSON inside held but shares ownership of held. The answer can
    // be passed on without copying it, and the result around it lives as long as the pointer does.
    if (held->answer()) out.answer = std::shared_ptr<const Json>(held, held->answer());
    out.reason = held->unavailableReason();
  } else {
    FinalQuestionDrillRequest r{companyGuid_, main_.fromYmd, ledgerGuid_, u"expenses.movement"_s, sel, main_.toYmd, u"row"_s, exportCsv};
    auto held = std::make_shared<const FinalQuestionDrillResult>(co_await api->drill(std::move(r)));
    if (held->answer()) out.answer = std::shared_ptr<const Json>(held, held->answer());
    out.reason = held->unavailableReason();
  }
  co_return out;
}

QCoro::Task<void> ExpenseMovementScreenState::load() {
  // Later steps dereference previous_, so no read starts without it and Ready can't be reached.
  if (!previous_) co_return;
  QPointer<ExpenseMovementScreenState> self(this);
  // Raising the counter makes any earlier read or export stale, as both compare their own number
  // with it after waiting.
  const quint64 n = ++counter_;
  const QString company = companyGuid_;  // the reply's check runs when the state may be gone
  phase_ = Phase::Loading;
  // The old answer goes before rebuild, so figures of the former dates don't stand under new ones
  // while the read runs.
  answer_.reset();
  message_.clear();
  rebuild();
  std::shared_ptr<const Json> got;
  QString message;
  try {
    const Reply reply = co_await call(false);
    // A reply that is no object is treated like no answer at all.
    const Json* answer = reply.answer && reply.answer->is_object() ? reply.answer.get() : nullptr;
    // An answer that calls itself unavailable is a message, not a failed read. It skips the check,
    // whose rules are for answers with figures, and can show its own reason.
    if (!answer || text(*answer, "data_state") == u"unavailable") {
      message = ec::unavailableText(answer, reply.reason, u"Expenses are unavailable for these dates."_s);
    } else {
      // got is filled only after the check returns. If it throws, got stays empty and the message
      // asks to try again.
      ec::checkMovement(*answer, company);
      got = reply.answer;
    }
  } catch (const std::exception&) {
    message = u"Expenses could not be read. Keep these dates and try again."_s;
  }
  // self comes first because the other tests read through it. A stale reply leaves without
  // touching the phase, which the newer read now controls.
  if (!self || !self->isShown() || self->counter_ != n) co_return;
  self->answer_ = std::move(got);
  self->message_ = message;
  self->phase_ = self->answer_ ? Phase::Ready : Phase::Message;
  self->rebuild();
}

// Uses the stored periods and filter again; without a comparison load returns at once.
void ExpenseMovementScreenState::retry() { launchAndLog(load(), u"[EXPENSES] "_s); }

// The selection is stored even when both dates are unchanged, but only changed dates cost a new
// read.
void ExpenseMovementScreenState::applyPeriod(const QVariantMap& period, bool comparison) {
  const FinalDateSelection next = finalSelectionFromMap(period);
  bool same;
  if (comparison) {
    // With no comparison yet this is false, so the first one chosen starts a read.
    same = previous_ && previous_->fromYmd == next.fromYmd && previous_->toYmd == next.toYmd;
    previous_ = next;
  } else {
    same = main_.fromYmd == next.fromYmd && main_.toYmd == next.toYmd;
    main_ = next;
  }
  // Sent before the read, so the page shows the new selection even when nothing is read again.
  Q_EMIT frameChanged();
  if (!same) launchAndLog(load(), u"[EXPENSES] "_s);
}

void ExpenseMovementScreenState::pickPeriod(bool comparison) {
  // The picker opens on the present comparison, so there must be one.
  if (comparison && !previous_) return;
  FinalDatePickerInputs in;
  in.initial = comparison ? *previous_ : main_;
  in.title = comparison ? u"Choose comparison period"_s : u"Choose main period"_s;
  // Each picker is given the other period as the one to stay clear of. For the main period this
  // may be empty, and then there is nothing to avoid.
  in.mustNotOverlap = comparison ? std::optional<FinalDateSelection>(main_) : previous_;
  QPointer<ExpenseMovementScreenState> self(this);
  auto job = compare_->pickPeriod(dialogs(), std::move(in));
  // The lambda captures nothing and takes its values as parameters. Parameters are copied into the
  // coroutine's frame, whereas captures would live in the temporary lambda, which is destroyed
  // when this statement ends, while the dialog may still be open.
  launchAndLog([](QPointer<ExpenseMovementScreenState> self, auto job, bool comparison) -> QCoro::Task<void> {
    const std::optional<FinalDateSelection> picked = co_await std::move(job);
    // No pick changes nothing, nor does one that comes after the page was hidden or destroyed.
    if (picked && self && self->isShown()) self->applyPeriod(finalSelectionToMap(*picked), comparison);
  }(self, std::move(job), comparison), u"[EXPENSES] "_s);
}

// Accepts 0, 1 and 2; others and the present view are ignored. The stored answer is laid out again
// without a new read.
void ExpenseMovementScreenState::setView(int view) {
  if (view < 0 || view > 2 || view == view_) return;
  view_ = view;
  rebuild();
}

// Derived from the inputs, never stored. The ledger is asked first: without one the page is Top,
// even if a counter-ledger or the voucher flag is set. With one, either of those leads to
// Vouchers.
ExpenseMovementScreenState::Level ExpenseMovementScreenState::level() const {
  if (ledgerGuid_.isEmpty()) return Level::Top;
  return !against_.isEmpty() || allVouchers_ ? Level::Vouchers : Level::Parties;
}

QString ExpenseMovementScreenState::title() const {
  switch (level()) {
    case Level::Top: return u"Expense movement"_s;
    case Level::Parties: return u"Parties behind the change"_s;
    case Level::Vouchers: return u"Bills & vouchers"_s;
  }
  return {};
}

FinalDateSelection ExpenseMovementScreenState::period() const { return main_; }
// none() tells the page that no comparison is set.
FinalDateSelection ExpenseMovementScreenState::comparison() const { return previous_.value_or(FinalDateSelection::none()); }

// The fixed text ends in a space so the answer's party note can follow directly; a missing note
// adds nothing.
QString ExpenseMovementScreenState::aboutText() const {
  QString t = u"Net expense booked is debit less credit across direct and indirect expense ledgers, before TDS. GST "
              "follows the recorded expense entry. Change is the main period less the comparison period. Net sales are "
              "before GST. Booked-against ledgers show the recorded counter-entry; a bank ledger or voucher narration "
              "does not prove the ultimate payee. No entries means no admitted expense postings in the selected dates. "_s;
  if (answer_) t += text(*answer_, "party_note");
  return t;
}

// Words are emptied first, and every path sets all three lists, so nothing of a former answer or
// phase remains. frameChanged goes out once, after lists and words agree.
void ExpenseMovementScreenState::rebuild() {
  words_ = {};
  if (phase_ == Phase::Ready && answer_) {
    if (level() == Level::Top) buildTop(*answer_);
    else buildDrill(*answer_);
  } else {
    lines_->setRows({});
    previousMonths_->setRows({});
    currentMonths_->setRows({});
  }
  Q_EMIT frameChanged();
}

// Dereferences previous_ for the window texts; Ready is reached only through load, which needs a
// comparison.
void ExpenseMovementScreenState::buildTop(const Json& a) {
  ExpenseMovementWords w;
  if (movementIsText(a, "coverage_note")) w.coverage = text(a, "coverage_note");
  // With a selection note the headline stays neutral, and the section takes its title and note
  // from the answer.
  const bool selection = movementAt(a, "selection_note") != nullptr;
  const QString direction = text(a, "direction");
  w.headline = selection ? u"Overall expense change"_s
                     : direction == u"increased" ? u"Expenses increased"_s
                     : direction == u"decreased" ? u"Expenses decreased"_s
                                                 : u"Change in expenses"_s;
  w.hero = QbMoney::compact(num(a, "change"));
  w.exact = movementExactOf(a, "change");
  // A basis that is no text is shown in its JSON text form; only a missing one gets the fixed
  // wording.
  const Json* basis = movementAt(a, "basis");
  w.basis = basis ? (basis->is_string() ? json::toQString(basis->get<std::string>()) : json::textForm(*basis))
                        : u"Booked expense · before TDS"_s;
  if (partial(a)) w.partial = u"Some expense entries have unresolved ledger links."_s;
  if (movementIsText(a, "history_note")) {
    w.footNote = text(a, "history_note");
    // For a zero answer the same note also fills the zero note, beside the foot note.
    if (text(a, "data_state") == u"zero") w.zeroNote = text(a, "history_note");
  }
  w.increases = movementExactOf(a, "increases");
  w.decreases = movementExactOf(a, "decreases");
  w.sectionTitle = selection ? text(a, "selection_label") : u"Which expenses moved?"_s;
  w.sectionNote = selection ? text(a, "selection_note") : u"Largest change first · One scale across expenses"_s;
  // The totals cards: one unit for both sides of each.
  const auto totals = [this](const Json& m) {
    // A missing side counts as 0 in the short figure, while its exact text still says
    // "Unavailable".
    const double p = num(m, "previous_value").value_or(0), c = num(m, "current_value").value_or(0);
    // The unit is chosen from both sides together, so the two figures of a card can be compared at
    // a glance.
    const OnbUnit unit = OnbFmt::unitFor({p, c});
    return ExpenseMovementTotals{movementIsText(m, "previous_label") ? text(m, "previous_label") : OnbFmt::window(previous_->fromYmd, previous_->toYmd),
                                 QbMoney::summary(p, unit), movementExactOf(m, "previous_value"),
                                 movementIsText(m, "current_label") ? text(m, "current_label") : OnbFmt::window(main_.fromYmd, main_.toYmd),
                                 QbMoney::summary(c, unit), movementExactOf(m, "current_value")};
  };
  w.totals = totals(a);
  const Json* sales = movementAt(a, "sales");
  w.salesMissing = sales == nullptr;
  // Without sales, the totals and change keep their defaults, and salesMissing tells the page so.
  if (sales) {
    w.salesTotals = totals(*sales);
    w.salesChange = movementExactOf(*sales, "change");
  }
  w.expenseChange = movementExactOf(a, "change");
  w.previousWindow = OnbFmt::window(previous_->fromYmd, previous_->toYmd);
  w.currentWindow = OnbFmt::window(main_.fromYmd, main_.toYmd);

  // The ledger rows, shown in every view but "With sales" without sales.
  std::vector<ExpenseMovementLine> lines;
  // Views 0 and 1 show the rows whatever the sales; view 2 needs sales.
  const bool rowsShown = view_ != 2 || sales;
  for (const Json* r : rowsShown ? mapsOf(a, "rows") : std::vector<const Json*>()) {
    ExpenseMovementLine l;
    l.kind = LedgerLine;
    const bool keyed = movementIsText(*r, "expense_ledger_guid") && movementIsText(*r, "name");
    // tapLine cuts the nine characters of "movement-" off again to get the guid, so prefix and cut
    // must change together.
    l.key = u"movement-"_s + text(*r, "expense_ledger_guid");
    l.name = text(*r, "name");
    const double change = num(*r, "change").value_or(0);
    l.changeLabel = directionLabel(*r);
    l.amount = ec::changeText(change);
    const double pv = num(*r, "previous_value").value_or(0), cv = num(*r, "current_value").value_or(0);
    l.previousAmount = ec::compactOrExact(pv);
    l.currentAmount = ec::compactOrExact(cv);
    l.previousReader = u"Compare from: "_s + movementExactOf(*r, "previous_value");
    l.currentReader = u"Compare to: "_s + movementExactOf(*r, "current_value");
    l.previousEntries = flag(*r, "previous_has_entries");
    l.currentEntries = flag(*r, "current_has_entries");
    // Bar positions come ready from the answer as fractions; nothing is scaled here.
    const auto ps = num(*r, "previous_bar_start_fraction"), pl = num(*r, "previous_bar_fraction");
    const auto cs = num(*r, "current_bar_start_fraction"), cl = num(*r, "current_bar_fraction"), z = num(*r, "zero_fraction");
    // All five fractions are needed. One missing leaves the bars undrawn, and the zeros filled in
    // below are then mere defaults, not positions.
    l.barsDrawn = ps && pl && cs && cl && z;
    l.previousStart = ps.value_or(0), l.previousLength = pl.value_or(0);
    l.currentStart = cs.value_or(0), l.currentLength = cl.value_or(0), l.zero = z.value_or(0);
    // A net value below zero is a credit; exactly zero is not.
    l.previousCredit = pv < 0;
    l.currentCredit = cv < 0;
    // A row without its ledger's key or name opens nothing.
    l.tappable = keyed;
    l.divided = !lines.empty();
    lines.push_back(std::move(l));
  }
  // An empty list gets its sentence only if rows were meant to show. In view 2 without sales the
  // list is empty for another reason, and this wording would be untrue.
  if (rowsShown && lines.empty())
    w.emptyRows = text(a, "movement_filter") == u"increased" ? u"No expenses increased between these periods."_s
                                                                   : u"No expense entries in either period."_s;
  lines_->setRows(std::move(lines));

  const auto months = [](const Json& a, const char* key, bool current) {
    std::vector<ExpenseMovementMonth> out;
    for (const Json* m : mapsOf(a, key)) {
      ExpenseMovementMonth month;
      month.current = current;
      // The side is part of the key, so a month that occurs in both periods gets two different
      // keys.
      month.key = (current ? u"movement-month-current-"_s : u"movement-month-previous-"_s) + text(*m, "month");
      month.label = movementIsText(*m, "label") ? text(*m, "label") : OnbFmt::month(text(*m, "month"));
      const Json* coverage = movementAt(*m, "coverage");
      const QString state = coverage ? text(*coverage, "state") : QString();
      month.unavailable = state == u"unavailable";
      month.partial = state == u"partial";
      // Unavailable coverage wins even over a value that was sent. Otherwise the value is shown
      // exactly, and a month with no value reads "Unavailable".
      month.value = month.unavailable ? u"History unavailable"_s : movementAt(*m, "value") ? QbMoney::exactText(*movementAt(*m, "value")) : u"Unavailable"_s;
      // Needs has_entries to be sent and not true. A missing field claims nothing, and an
      // unavailable month is not called empty.
      month.noEntries = !month.unavailable && movementAt(*m, "has_entries") && !flag(*m, "has_entries");
      const auto s = num(*m, "bar_start_fraction"), l = num(*m, "bar_fraction"), z = num(*m, "zero_fraction");
      // Three fractions are enough for a single bar, but an unavailable month draws none even if
      // they are sent.
      month.drawn = !month.unavailable && s && l && z;
      month.start = s.value_or(0), month.length = l.value_or(0), month.zero = z.value_or(0);
      out.push_back(std::move(month));
    }
    return out;
  };
  previousMonths_->setRows(months(a, "previous_months", false));
  currentMonths_->setRows(months(a, "current_months", true));
  // Set last from the local copy; rebuild sends the signal afterwards.
  words_ = w;
}

// Serves both levels below the top: the words are made the same way, then the lines are either
// parties or two voucher sections.
void ExpenseMovementScreenState::buildDrill(const Json& a) {
  ExpenseMovementWords w;
  w.changeLabel = directionLabel(a);
  w.changeExact = movementExactOf(a, "change");
  if (movementIsText(a, "coverage_note")) w.coverage = text(a, "coverage_note");
  if (partial(a)) w.partial = u"Some expense entries have unresolved ledger links."_s;
  if (movementIsText(a, "history_note")) w.entryNote = text(a, "history_note");
  std::vector<ExpenseMovementLine> lines;
  if (level() == Level::Parties) {
    for (const Json* r : mapsOf(a, "rows")) {
      ExpenseMovementLine l;
      l.kind = PartyLine;
      const QString key = text(*r, "booked_against_key");
      l.key = u"movement-"_s + key;
      l.name = text(*r, "name");
      // The text form of the change is preferred to the number; a row with neither reads
      // "Unavailable".
      const Json* change = movementAt(*r, "change_text") ? movementAt(*r, "change_text") : movementAt(*r, "change");
      l.line = directionLabel(*r) + u" · "_s + (change ? OnbFmt::moneyText(*change, true) : u"Unavailable"_s);
      // The first match wins, so a row flagged as bank keeps the bank note whatever its root group
      // or key says.
      if (flag(*r, "is_bank")) l.note = u"Bank entry · recipient not identified"_s;
      else if (text(*r, "counter_ledger_root_group") == u"Cash-in-Hand") l.note = u"Cash entry · recipient not identified"_s;
      else if (key == u"not_tied") l.note = u"Party not identified · open original entries"_s;
      // Both fields are handed to the next screen, so a row lacking either is shown but can't be
      // opened.
      l.tappable = movementIsText(*r, "booked_against_key") && movementIsText(*r, "name");
      l.divided = !lines.empty();
      lines.push_back(std::move(l));
    }
    if (lines.empty()) w.emptyRows = u"No expense entries in either period."_s;
  } else {
    // Either sign is enough: the root group's name or the is_bank flag.
    if (text(a, "counter_ledger_root_group") == u"Bank Accounts" || flag(a, "is_bank"))
      w.bankNote = u"This is the bank ledger. It does not establish the ultimate payee."_s;
    // The main period first, then the comparison.
    for (const bool current : {true, false}) {
      const FinalDateSelection& period = current ? main_ : *previous_;
      // Forms the answer's keys: "current" leads to "current_value_text", "current_value" and
      // "current_vouchers".
      const std::string side = current ? "current" : "previous";
      ExpenseMovementLine head;
      head.kind = HeadLine;
      head.key = u"movement-section-"_s + QString::fromStdString(side);
      head.name = OnbFmt::window(period.fromYmd, period.toYmd);
      head.amount = movementAt(a, (side + "_value_text").c_str()) || movementAt(a, (side + "_value").c_str()) ? movementExactOf(a, side + "_value") : u"Unavailable"_s;
      const std::vector<const Json*> vouchers = mapsOf(a, (side + "_vouchers").c_str());
      // The heading stays even without vouchers, so both periods appear and an empty one says so.
      if (vouchers.empty()) head.note = u"No entries"_s;
      lines.push_back(std::move(head));
      int i = 0;
      for (const Json* v : vouchers) {
        ExpenseMovementLine l;
        l.kind = VoucherLine;
        // Numbered by place within its side, so the first is "movement-voucher-current-0". A
        // voucher without a guid, or one found on both sides, still gets a key of its own.
        l.key = u"movement-voucher-"_s + QString::fromStdString(side) + u"-"_s + QString::number(i++);
        // Trimming drops the space left over when the type or the number is missing.
        l.name = (text(*v, "voucher_type") + u" "_s + text(*v, "voucher_number")).trimmed();
        l.line = OnbFmt::date(movementIsText(*v, "date") ? text(*v, "date") : text(*v, "voucher_date"));
        const double value = num(*v, "value").value_or(0);
        // The sign is put in front of the formatted absolute value: -1500 becomes "-" followed by
        // the money text of 1500.
        l.amount = (value < 0 ? u"-"_s : QString()) + OnbFmt::money(std::fabs(value));
        l.guid = text(*v, "voucher_guid");
        // A voucher without its guid or value is shown but opens nothing.
        l.tappable = movementIsText(*v, "voucher_guid") && num(*v, "value").has_value();
        // i was already raised for the key, so it is 1 at the first voucher, which gets no divider
        // under the heading, and 2 at the second, which does.
        l.divided = i > 1;
        lines.push_back(std::move(l));
      }
    }
  }
  lines_->setRows(std::move(lines));
  // Only the top level has months, so both lists are emptied here.
  previousMonths_->setRows({});
  currentMonths_->setRows({});
  words_ = w;
}

// Unknown keys and lines that aren't tappable do nothing. A heading matches no branch below, so it
// can't open anything either.
void ExpenseMovementScreenState::tapLine(const QString& key) {
  const auto it = std::find_if(lineList().begin(), lineList().end(), [&](const ExpenseMovementLine& l) { return l.key == key; });
  if (it == lineList().end() || !it->tappable) return;
  if (it->kind == LedgerLine) {
    // "movement-" has nine characters, so "movement-abc" gives the guid "abc".
    openLevel(key.mid(9), it->name, {}, {}, false);
  } else if (it->kind == PartyLine) {
    // The empty ledger makes openLevel keep the present one; the cut key becomes the
    // counter-ledger.
    openLevel({}, {}, key.mid(9), it->name, false);
  } else if (it->kind == VoucherLine) {
    compare_->voucher(this, companyGuid_, companyName_, it->guid);
  }
}

// Keeps the ledger and names no counter-ledger; on a ledger's page the flag alone takes the next
// screen to the Vouchers level.
void ExpenseMovementScreenState::openAllVouchers() { openLevel({}, {}, {}, {}, true); }

// An empty ledger guid means "stay with this ledger", and its name is then kept too, so guid and
// name stay a pair. The counter-ledger is passed as given, without such a fallback.
void ExpenseMovementScreenState::openLevel(const QString& ledgerGuid, const QString& ledgerName, const QString& against,
                                           const QString& againstName, bool allVouchers) {
  if (!services_.open || !previous_) return;
  // Periods, filter, limit and API go along unchanged, so the next screen compares the same dates.
  // The comparison travels as a whole map, the main period as two dates.
  services_.open(ScreenIds::expenseMovement,
                 {{u"companyGuid"_s, companyGuid_},
                  {u"companyName"_s, companyName_},
                  {u"fromYmd"_s, main_.fromYmd},
                  {u"toYmd"_s, main_.toYmd},
                  {u"previous"_s, finalSelectionToMap(*previous_)},
                  {u"api"_s, QVariant::fromValue(api_)},
                  {u"ledgerGuid"_s, ledgerGuid.isEmpty() ? ledgerGuid_ : ledgerGuid},
                  {u"ledgerName"_s, ledgerGuid.isEmpty() ? ledgerName_ : ledgerName},
                  {u"against"_s, against},
                  {u"againstName"_s, againstName},
                  {u"movementFilter"_s, filter_},
                  {u"topN"_s, topN_ ? QVariant(*topN_) : QVariant()},
                  {u"allVouchers"_s, allVouchers}});
}

void ExpenseMovementScreenState::exportCsv() {
  if (!canExport()) return;
  launchAndLog(exportTask(), u"[EXPENSES] "_s);
}

// Asks for the answer again with the export flag instead of using the stored one. exporting_ is
// set before the wait and cleared on each way out where the page is still shown.
QCoro::Task<void> ExpenseMovementScreenState::exportTask() {
  if (!canExport()) co_return;
  QPointer<ExpenseMovementScreenState> self(this);
  exporting_ = true;
  Q_EMIT frameChanged();
  // Read without raising it: an export doesn't make a read stale, but a read started meanwhile
  // makes the export stale.
  const quint64 n = counter_;
  // Copied before the wait, so the file names the company that was asked for.
  const QString company = companyGuid_, name = companyName_;
  // Empty at the top level, where the export covers no single ledger.
  const std::optional<QString> ledger = ledgerGuid_.isEmpty() ? std::nullopt : std::optional<QString>(ledgerName());
  const std::optional<QString> against = against_.isEmpty() ? std::nullopt : std::optional<QString>(againstName_);
  bool failed = false;
  try {
    const Reply reply = co_await call(true);
    if (!self || !self->isShown() || self->counter_ != n) {
      // If only the number is stale the page is still in use, so the busy state must be cleared
      // here; otherwise it would stay set after this early return.
      if (self && self->isShown()) self->exporting_ = false, Q_EMIT self->frameChanged();
      co_return;
    }
    // A reply without an answer goes in as JSON null.
    const QString csv = ec::movementCsv(reply.answer ? *reply.answer : Json(nullptr), company, name, ledger, against);
    // Awaited, so exporting_ stays set until the export dialog's task ends. The state may go
    // during this wait too, hence the second test of self below.
    co_await self->compare_->showExport(self->dialogs(), csv, u"Expense movement"_s);
  } catch (const std::exception&) {
    // Only noted here; the message needs self, which has to be tested first.
    failed = true;
  }
  if (!self || !self->isShown()) co_return;
  if (failed) self->compare_->snack(self, u"This expense comparison could not be exported."_s);
  self->exporting_ = false;
  Q_EMIT self->frameChanged();
}
