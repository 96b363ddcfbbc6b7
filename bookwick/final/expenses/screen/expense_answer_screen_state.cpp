/*
 * Turns one expense answer into the texts, rows and tap targets of whichever expense page was
 * opened. Opening picks the kind, which fixes the title, question and reply check, then attaches a
 * loader; each change of that loader runs a rebuild that clears the content and fills it again
 * from the loader's current answer. Search and paging rebuild from the same answer without a new
 * read. Rows and their tap records share a key and are rebuilt together, so a tap looks up its
 * target by key and hands the next page its properties through the services. A month page uses a
 * loader it does not own, so it neither starts the first read nor disposes of it.
 */
#include "final/expenses/screen/expense_answer_screen_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "kits/final_shared/final_date_control.h"
#include "final/expenses/screen/expense_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/final_question_open.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

const QString kReading = u"Reading your expenses…"_s;

// A non-object, a missing key and a JSON null all come back as nullptr, so callers need one test.
// The pointer leads into the given map and is valid only as long as that answer is.
const Json* at(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}
QString exactOf(const Json* v) { return QbMoney::exact(expenseNumber(v)); }

// The variant may hold a const client, a mutable client or a bare call route, and each stored type
// needs its own test. A route is wrapped in a new client; anything else, an absent property
// included, falls back to the shared one.
std::shared_ptr<const FinalQuestionApi> apiOf(const QVariant& api) {
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>()) return api.value<std::shared_ptr<const FinalQuestionApi>>();
  if (api.canConvert<std::shared_ptr<FinalQuestionApi>>()) return api.value<std::shared_ptr<FinalQuestionApi>>();
  if (api.canConvert<CallRoutePtr>()) return std::make_shared<const FinalQuestionApi>(api.value<CallRoutePtr>());
  return FinalQuestionApi::shared();
}

// An unknown or empty word counts as a head list, and openWith then rejects it unless listId names
// a known list.
ExpenseAnswerScreenState::Kind kindOf(const QString& k) {
  using K = ExpenseAnswerScreenState::Kind;
  if (k == u"moneyWent") return K::MoneyWent;
  if (k == u"monthly") return K::Monthly;
  if (k == u"month") return K::Month;
  if (k == u"headPicker") return K::HeadPicker;
  if (k == u"headSeries") return K::HeadSeries;
  return K::HeadList;
}

// The query matches a head's name or its group name, both lower-cased.
bool matches(const Json& head, const QString& query) {
  // The query must arrive trimmed and lower-cased, as buildHeads passes it; only the head's side
  // is lowered here.
  if (query.isEmpty()) return true;
  return json::string(head, "name").value_or(QString()).toLower().contains(query) || json::string(head, "group_name").value_or(QString()).toLower().contains(query);
}

QString countOrDash(const Json* v) { return v && v->is_number() ? OnbFmt::count(v->get<double>()) : u"—"_s; }

}  // namespace

ExpenseScreenServices ExpenseScreenServices::defaults() {
  ExpenseScreenServices s;
  s.open = [](QString id, QVariantMap properties) { Navigator::instance().open(id, properties); };
  s.openQuestion = [](FinalQuestionOpen open) {
    launchAndLog(openFinalQuestionThroughDoor(std::move(open)), u"[EXPENSES] "_s);
  };
  return s;
}

// Empty dates mean the loader's whole period, while a month row passes its own dates to narrow the
// next page. The loader's client goes along too, so the next page asks through the same one.
QVariantMap expenseVouchersProperties(const ExpenseAnswerLoader& loader, const QString& ledgerGuid, const QString& name,
                                      const QString& questionId, const QString& fromYmd, const QString& toYmd) {
  // Stays empty while the loader has no answer yet.
  QString basis;
  if (loader.answer()) basis = loader.answer()->presentation().basisLine();
  return {{u"api"_s, QVariant::fromValue(loader.questions())},
          {u"questionId"_s, questionId},
          {u"companyGuid"_s, loader.companyGuid()},
          {u"companyName"_s, loader.companyName()},
          {u"fromYmd"_s, fromYmd.isEmpty() ? loader.fromYmd() : fromYmd},
          {u"toYmd"_s, toYmd.isEmpty() ? loader.toYmd() : toYmd},
          {u"ledgerGuid"_s, ledgerGuid},
          {u"subjectName"_s, name},
          {u"basisLine"_s, basis}};
}

// At a scale of 1.5 the text is exactly 27 and the bar stays low; at 1.6 it is 28.8 and the bar
// grows.
bool expenseTallBar(double textScale) { return 18 * textScale > 27; }

// The model is created once and lives as long as this object, which is why the rows property can
// be constant; later changes go through setRows. A row without a rank gives the view an invalid
// variant rather than a zero.
ExpenseAnswerScreenState::ExpenseAnswerScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<ExpenseRow>(
          {{"key", &ExpenseRow::key},
           {"rank", [](const ExpenseRow& r) { return r.rank ? QVariant(*r.rank) : QVariant(); }},
           {"name", &ExpenseRow::name},
           {"valueText", &ExpenseRow::valueText},
           {"fraction", &ExpenseRow::fraction},
           {"subLine", &ExpenseRow::subLine},
           {"expense", &ExpenseRow::expense},
           {"tappable", &ExpenseRow::tappable},
           {"divided", &ExpenseRow::divided}},
          [](const ExpenseRow& r) { return r.key; }, this)) {
  setLogPrefix(u"[EXPENSES] "_s);
}

ExpenseAnswerScreenState::~ExpenseAnswerScreenState() { close(); }

// Disposes only of a loader made here. A borrowed one still serves the monthly page, and the
// guarded pointer is null if that page has already destroyed it.
void ExpenseAnswerScreenState::close() {
  if (loader_ && owns_) loader_->dispose();
}

void ExpenseAnswerScreenState::open(const QVariantMap& p) {
  ExpenseAnswerLoader* borrowed = nullptr;
  // The loader travels as a plain QObject pointer, the form tapRow puts it in; an object of
  // another type casts to nullptr and the month page then shows its failure.
  if (QObject* o = p.value(u"loader"_s).value<QObject*>()) borrowed = qobject_cast<ExpenseAnswerLoader*>(o);
  try {
    openWith(p, borrowed);
  } catch (const ArgumentError& e) {
    // Opened for no head list: the page shows its failure rather than throwing into the view.
    vlog::print(u"[EXPENSES] not opened: "_s + e.userMessage());
    Q_EMIT frameChanged();
  }
}

// Sets everything the kind decides first, then attaches the loader, then builds once before any
// read starts. Throws ArgumentError for a head list whose id is unknown.
void ExpenseAnswerScreenState::openWith(const QVariantMap& p, ExpenseAnswerLoader* borrowed) {
  setShown(true);
  kind_ = kindOf(p.value(u"kind"_s).toString());
  const QString company = p.value(u"companyGuid"_s).toString(), name = p.value(u"companyName"_s).toString();
  const QString from = p.value(u"fromYmd"_s).toString(), to = p.value(u"toYmd"_s).toString();
  const auto api = apiOf(p.value(u"api"_s));
  QString question;
  ExpenseAnswerLoader::ReplyCheck check;
  std::shared_ptr<const Json> selections;
  switch (kind_) {
    case Kind::HeadList: {
      listId_ = p.value(u"listId"_s).toString();
      spec_ = headListKind(listId_);
      // Thrown before a loader is attached, so on a first open phase() answers Failed.
      if (!spec_) throw ArgumentError(u"questionId"_s);
      title_ = spec_->title;
      question = listId_;
      // The key is copied into the check, which therefore depends on neither this object nor the
      // list's spec when the reply arrives.
      const QString total = spec_->totalKey;
      check = [total](const Json& a) { expenseCheckHeadList(a, total); };
      break;
    }
    case Kind::MoneyWent:
      title_ = u"Where did my money go?"_s;
      question = u"expenses.money_went"_s;
      check = &expenseCheckMoneyWent;
      break;
    case Kind::Monthly:
      title_ = u"Expenses by month"_s;
      question = u"expenses.monthly"_s;
      check = &expenseRequireMonths;
      break;
    // Question and check stay empty here because this kind makes no loader; it finds its month in
    // the borrowed answer.
    case Kind::Month:
      month_ = p.value(u"month"_s).toString();
      title_ = OnbFmt::month(month_);
      break;
    case Kind::HeadPicker:
      title_ = u"One expense head"_s;
      question = u"expenses.heads.top"_s;
      check = &expenseCheckHeadPicker;
      break;
    case Kind::HeadSeries:
      ledgerGuid_ = p.value(u"ledgerGuid"_s).toString();
      headName_ = p.value(u"headName"_s).toString();
      title_ = OnbLedgerName::displayCase(headName_);
      question = u"expenses.head_by_month"_s;
      check = &expenseCheckOneHeadByMonth;
      // The one kind that narrows its question by a selection; the others pass a null pointer.
      selections = std::make_shared<const Json>(Json{{"ledger_guid", ledgerGuid_.toStdString()}});
      break;
  }
  if (kind_ == Kind::Month) {
    loader_ = borrowed;
    owns_ = false;
  } else {
    loader_ = new ExpenseAnswerLoader(api, company, name, from, question, to, std::move(check), selections, this);
    owns_ = true;
  }
  // Connected before the read starts, so no change of the loader is missed.
  if (loader_) connect(loader_, &ExpenseAnswerLoader::changed, this, &ExpenseAnswerScreenState::rebuild);
  // Builds at once: an owned loader has yet to read, whereas a borrowed one may already be Ready,
  // and the month page then shows its content without waiting for a signal.
  rebuild();
  Q_EMIT frameChanged();
  // A borrowed loader is read by the page that owns it, so opening a month does not ask again.
  if (owns_) launchAndLog(load(), u"[EXPENSES] "_s);
}

QCoro::Task<void> ExpenseAnswerScreenState::load() {
  if (!loader_) co_return;
  QPointer<ExpenseAnswerLoader> l = loader_;
  co_await l->load();
}

// Reloads whichever loader is held, so on the month page this re-reads the answer shared with the
// monthly page.
void ExpenseAnswerScreenState::retry() { launchAndLog(load(), u"[EXPENSES] "_s); }

void ExpenseAnswerScreenState::applyPeriodMap(const QVariantMap& period) {
  launchAndLog(applyPeriod(finalSelectionFromMap(period)), u"[EXPENSES] "_s);
}

QCoro::Task<void> ExpenseAnswerScreenState::applyPeriod(FinalDateSelection period) {
  if (!loader_) co_return;
  QPointer<ExpenseAnswerLoader> l = loader_;
  co_await l->applyPeriod(std::move(period));
}

void ExpenseAnswerScreenState::setSearchText(const QString& text) {
  // Returning early for unchanged text also keeps the rows already revealed by showMore.
  if (text == search_) return;
  search_ = text;
  // A new query starts again at the first 25 matches.
  shown_ = 25;
  rebuild();
}

void ExpenseAnswerScreenState::showMore() {
  // The limit grows 25, 50, 75 and is applied to the answer already held.
  shown_ += 25;
  rebuild();
}

void ExpenseAnswerScreenState::setTextScale(double scale) {
  if (scale == textScale_) return;
  textScale_ = scale;
  Q_EMIT layoutChanged();
}

// Derived from the loader on every call rather than stored. No loader counts as Failed, which
// covers a rejected open, a month page given none and a borrowed loader that has since been
// destroyed.
ExpenseAnswerScreenState::Phase ExpenseAnswerScreenState::phase() const {
  if (!loader_) return Phase::Failed;
  switch (loader_->state()) {
    case ExpenseAnswerLoader::State::Loading: return Phase::Loading;
    case ExpenseAnswerLoader::State::Unavailable: return Phase::Unavailable;
    case ExpenseAnswerLoader::State::Ready: return Phase::Ready;
    default: return Phase::Failed;
  }
}

QString ExpenseAnswerScreenState::companyName() const { return loader_ ? loader_->companyName() : QString(); }

// The month page words the month's own dates; when the answer does not hold that month, it falls
// back to the loader's whole period.
QString ExpenseAnswerScreenState::periodText() const {
  if (kind_ == Kind::Month)
    if (const Json* m = monthOfAnswer()) return OnbFmt::window(json::string(*m, "from_date").value_or(QString()), json::string(*m, "to_date").value_or(QString()));
  return loader_ ? OnbFmt::window(loader_->fromYmd(), loader_->toYmd()) : QString();
}

FinalDateSelection ExpenseAnswerScreenState::selection() const {
  return loader_ ? loader_->selection() : FinalDateSelection::none();
}

QString ExpenseAnswerScreenState::loadingText() const {
  return kind_ == Kind::HeadPicker ? u"Reading your expense heads…"_s : kReading;
}

QString ExpenseAnswerScreenState::messageText() const {
  switch (phase()) {
    case Phase::Failed: return u"Expenses could not be read."_s;
    case Phase::Unavailable: {
      // The loader can be dereferenced here because phase() returns Unavailable only when there is
      // one. The answer's own reason wins over the general sentence.
      const auto& a = loader_->answer();
      return a && a->unavailableReason() ? *a->unavailableReason() : u"Expenses are unavailable."_s;
    }
    default: return {};
  }
}

QString ExpenseAnswerScreenState::listTitle() const {
  switch (kind_) {
    case Kind::MoneyWent: return u"Groups"_s;
    case Kind::Monthly:
    case Kind::HeadSeries: return u"Months"_s;
    case Kind::HeadPicker: return u"Expense heads"_s;
    default: return u"Heads"_s;
  }
}

QString ExpenseAnswerScreenState::searchKey() const {
  return kind_ == Kind::HeadPicker ? u"expense-head-search"_s : u"expense-list-search"_s;
}

// Looks the month up afresh on each call, since a reload of the borrowed loader can replace the
// answer. The result points into that answer and must not be kept across a reload; it is nullptr
// when the new period no longer contains the month.
const Json* ExpenseAnswerScreenState::monthOfAnswer() const {
  if (!loader_ || !loader_->answer() || !loader_->answer()->answer()) return nullptr;
  const Json* months = at(*loader_->answer()->answer(), "months");
  if (!months || !months->is_array()) return nullptr;
  for (const Json& m : *months)
    if (m.is_object() && json::string(m, "month").value_or(QString()) == month_) return &m;
  return nullptr;
}

// A basis in the answer itself takes precedence over the line from its presentation.
QString ExpenseAnswerScreenState::basisOf(const Json& answer, const FinalQuestionAnswer& reply) const {
  if (const Json* b = at(answer, "basis")) return QbFields::text(b);
  return reply.presentation().basisLine();
}

// Runs on each loader change, search and paging step. Everything is cleared first, so each build
// method sets only what its page has, and a phase other than Ready leaves no content of an earlier
// answer behind.
void ExpenseAnswerScreenState::rebuild() {
  partialText_.clear();
  caveats_.clear();
  hero_ = {};
  nameCardTitle_.clear();
  nameCardText_.clear();
  listShown_ = false;
  listNote_.clear();
  footerLabel_.clear();
  searchShown_ = false;
  // Cleared along with the rows, so a key from an earlier answer finds no target.
  taps_.clear();
  std::vector<ExpenseRow> rows;
  rows_->setRows({});
  if (phase() == Phase::Ready) {
    // These dereferences rely on Ready meaning that both the reply and its JSON answer are
    // present.
    const FinalQuestionAnswer& reply = *loader_->answer();
    const Json& answer = *reply.answer();
    const auto& p = reply.presentation();
    // The presentation names the field that carries the answer's state; without such a name the
    // partial card stays empty.
    const QString stateField = p.answerStateField();
    if (const Json* s = stateField.isEmpty() ? nullptr : at(answer, stateField.toStdString().c_str());
        s && QbFields::text(s) == u"partial") {
      // When the presentation throws for want of words for this state, the card is left out and
      // the rest of the page is still built.
      try {
        partialText_ = p.stateWords(u"partial"_s);
      } catch (const std::exception&) {
        partialText_.clear();
      }
    }
    caveats_ = p.caveats();
    switch (kind_) {
      case Kind::HeadList:
      case Kind::HeadPicker: buildHeads(answer, reply); break;
      case Kind::MoneyWent: buildMoneyWent(answer, reply); break;
      case Kind::Monthly: buildMonthly(answer, reply); break;
      case Kind::Month: buildMonth(reply); break;
      case Kind::HeadSeries: buildSeries(answer, reply); break;
    }
  }
  Q_EMIT frameChanged();
  Q_EMIT contentChanged();
}

namespace {
// Missing words give an empty note instead of stopping the rebuild.
QString zeroWords(const FinalQuestionAnswer& reply) {
  try {
    return reply.presentation().stateWords(u"zero"_s);
  } catch (const std::exception&) {
    return {};
  }
}
// The short and the exact figure come from the same total, so they cannot disagree. The total may
// be absent, as on a month page whose month is not in the answer.
ExpenseHero heroMap(const QString& family, const QString& wording, std::optional<double> total, const QString& basis,
                    const QString& period, const QStringList& lines, const std::optional<QString>& note = std::nullopt) {
  return {.shown = true,
          .family = family,
          .wording = wording,
          .figure = QbMoney::compact(total),
          .exact = QbMoney::exact(total),
          .basisLine = basis,
          .period = period,
          .lines = lines,
          .hasNote = note.has_value(),
          .note = note.value_or(QString())};
}
}  // namespace

// Serves both the head lists and the picker. The picker has no hero, ranks or voucher counts and
// always offers the search.
void ExpenseAnswerScreenState::buildHeads(const Json& answer, const FinalQuestionAnswer& reply) {
  const auto heads = expenseMaps(at(answer, "rows"));
  const QString query = search_.trimmed().toLower();
  // Holds the values of all heads, taken before the search and the limit, so expenseRow receives
  // the same set whatever is shown. Its positions match those in heads, which is why values[i]
  // belongs to heads[i].
  std::vector<std::optional<double>> values;
  values.reserve(heads.size());
  for (const Json* h : heads) values.push_back(expenseNumber(at(*h, "value")));
  const bool picker = kind_ == Kind::HeadPicker;
  std::vector<ExpenseRow> rows;
  int matching = 0;
  for (size_t i = 0; i < heads.size(); ++i) {
    const Json& h = *heads[i];
    if (!matches(h, query)) continue;
    // Keeps counting past the limit so that the footer can tell whether more remain. With 60
    // matches and a limit of 25, 25 rows are built and matching reaches 60; at a limit of 75 all
    // 60 are built and the footer goes.
    if (++matching > shown_) continue;
    const QString guid = json::string(h, "expense_ledger_guid").value_or(QString()), name = expenseName(at(h, "name"));
    QStringList sub;
    if (const Json* g = at(h, "group_name"); g && g->is_string()) sub << QbFields::text(g);
    if (!picker) sub << expenseVoucherCount(at(h, "voucher_count"));
    const QString key = (picker ? u"expense-pick-"_s : u"expense-list-"_s) + guid;
    rows.push_back(expenseRow(values, key, name, sub.join(u" · "_s), true, picker ? std::nullopt : expenseRank(at(h, "rank")),
                              values[i]));
    // The target keeps the name as the answer has it, not the display form shown in the row. Empty
    // dates let the next page use the loader's period.
    taps_.insert(key, {guid, json::string(h, "name").value_or(QString()), {}, {}});
  }
  // spec_ is set only for a head list, so it must not be read for the picker.
  if (!picker) {
    const double total = expenseRequire(answer, spec_->totalKey);
    hero_ = heroMap(u"Expenses"_s, reply.presentation().wording(), total, basisOf(answer, reply),
                    OnbFmt::window(loader_->fromYmd(), loader_->toYmd()),
                    {expenseCountOf(at(answer, "head_count"), spec_->one, spec_->several)});
  }
  // Counts all heads, not the matches; otherwise the field would vanish as soon as a query left
  // five or fewer.
  searchShown_ = picker || heads.size() > 5;
  listShown_ = true;
  // An empty answer and a search without matches are worded differently.
  if (rows.empty())
    listNote_ = query.isEmpty() ? zeroWords(reply) : u"No expense head matches \""_s + query + u"\"."_s;
  if (int(rows.size()) < matching) footerLabel_ = u"Show more heads"_s;
  rows_->setRows(expenseDivided(std::move(rows)));
}

// One row per group, with the figures for the whole period in the hero.
void ExpenseAnswerScreenState::buildMoneyWent(const Json& answer, const FinalQuestionAnswer& reply) {
  const auto groups = expenseMaps(at(answer, "rows"));
  std::vector<std::optional<double>> values;
  for (const Json* g : groups) values.push_back(expenseNumber(at(*g, "value")));
  QStringList lines;
  // Both lines about the largest entry appear together or not at all.
  if (const Json* largest = at(answer, "largest_entry"); largest && largest->is_object()) {
    lines << OnbLedgerName::displayCase(json::string(*largest, "name").value_or(QString())) + u": largest single entry "_s + exactOf(at(*largest, "value"));
    lines << expenseVoucherCount(at(*largest, "head_voucher_count")) + u" on that head"_s;
  }
  lines << expenseCountOf(at(answer, "group_count"), u"group"_s, u"groups"_s) + u" · "_s +
               expenseCountOf(at(answer, "head_count"), u"head"_s, u"heads"_s);
  hero_ = heroMap(u"Expenses"_s, reply.presentation().wording(), expenseRequire(answer, u"total_booked_value"_s),
                  basisOf(answer, reply), OnbFmt::window(loader_->fromYmd(), loader_->toYmd()), lines);
  std::vector<ExpenseRow> rows;
  for (size_t i = 0; i < groups.size(); ++i) {
    const Json& g = *groups[i];
    const QString guid = QbFields::text(at(g, "group_guid")), key = u"expense-group-"_s + guid;
    // The rank is the position in the answer, starting at 1, so it relies on the answer's order.
    rows.push_back(expenseRow(values, key, expenseName(at(g, "name")),
                              expenseCountOf(at(g, "ledger_count"), u"head"_s, u"heads"_s), true, qint64(i + 1), values[i]));
    taps_.insert(key, {guid, QbFields::text(at(g, "name")), {}, {}});
  }
  listShown_ = true;
  if (rows.empty()) listNote_ = zeroWords(reply);
  rows_->setRows(expenseDivided(std::move(rows)));
}

// Each month becomes a row that opens the month page on this same answer.
void ExpenseAnswerScreenState::buildMonthly(const Json& answer, const FinalQuestionAnswer& reply) {
  const auto months = expenseMaps(at(answer, "months"));
  const auto values = expenseMonthValues(months);
  QStringList lines;
  if (const Json* high = at(answer, "highest_month"); high && high->is_object())
    lines << u"Highest month: "_s + OnbFmt::month(QbFields::text(at(*high, "month"))) + u" · "_s + exactOf(at(*high, "value"));
  // Reads for example "9 of 12 months have entries", with a dash in place of a count that is not a
  // number.
  lines << countOrDash(at(answer, "months_with_entries")) + u" of "_s + countOrDash(at(answer, "months_in_window")) +
               u" months have entries"_s;
  hero_ = heroMap(u"Expenses"_s, reply.presentation().wording(), expenseRequire(answer, u"total_value"_s),
                  basisOf(answer, reply), OnbFmt::window(loader_->fromYmd(), loader_->toYmd()), lines);
  std::vector<ExpenseRow> rows;
  for (const Json* m : months) {
    const Json* has = at(*m, "has_entries");
    // Only a boolean true counts as having entries; a missing or differently typed value counts as
    // none.
    const bool entries = has && has->is_boolean() && has->get<bool>();
    ExpenseRow r = expenseMonthRow(*m, values, expenseCountOf(at(*m, "head_count"), u"head"_s, u"heads"_s), entries);
    // There is no ledger here, so the name slot carries the month's raw value, which tapRow passes
    // on and monthOfAnswer compares.
    taps_.insert(r.key, {QString(), json::string(*m, "month").value_or(QString()), {}, {}});
    rows.push_back(std::move(r));
  }
  listShown_ = true;
  if (rows.empty()) listNote_ = zeroWords(reply);
  rows_->setRows(expenseDivided(std::move(rows)));
}

// The reply can be Ready and still lack this month, for example after the monthly page changed its
// period. The hero then has no total or period and the list shows its note.
void ExpenseAnswerScreenState::buildMonth(const FinalQuestionAnswer& reply) {
  const Json* month = monthOfAnswer();
  const Json& answer = *reply.answer();
  const auto heads = month ? expenseMaps(at(*month, "heads")) : std::vector<const Json*>();
  std::vector<std::optional<double>> values;
  for (const Json* h : heads) values.push_back(expenseNumber(at(*h, "value")));
  hero_ = heroMap(u"Month"_s, OnbFmt::month(month_), month ? expenseNumber(at(*month, "value")) : std::nullopt,
                  basisOf(answer, reply), month ? periodText() : QString(), {},
                  u"The heads below are what this month is made of."_s);
  std::vector<ExpenseRow> rows;
  for (size_t i = 0; i < heads.size(); ++i) {
    const Json& h = *heads[i];
    const QString guid = json::string(h, "expense_ledger_guid").value_or(QString()), key = u"expense-month-head-"_s + guid;
    rows.push_back(expenseRow(values, key, expenseName(at(h, "name")), expenseVoucherCount(at(h, "voucher_count")), true,
                              qint64(i + 1), values[i]));
    // The month can be dereferenced because without one heads is empty and the loop does not run.
    // Its dates go into the target, so the vouchers opened are those of this month and not of the
    // whole period.
    taps_.insert(key, {guid, json::string(h, "name").value_or(QString()), json::string(*month, "from_date").value_or(QString()), json::string(*month, "to_date").value_or(QString())});
  }
  listShown_ = true;
  if (rows.empty()) listNote_ = u"No expense head has an entry this month."_s;
  rows_->setRows(expenseDivided(std::move(rows)));
}

void ExpenseAnswerScreenState::buildSeries(const Json& answer, const FinalQuestionAnswer& reply) {
  // A head without entries shows just its name card. Returning here leaves the hero, list and
  // footer as rebuild cleared them.
  if (json::string(answer, "data_state").value_or(QString()) == u"no_entries") {
    nameCardTitle_ = OnbLedgerName::displayCase(headName_);
    nameCardText_ = zeroWords(reply);
    return;
  }
  const auto months = expenseMaps(at(answer, "months"));
  const auto values = expenseMonthValues(months);
  QStringList chain;
  // The groups above the head are joined in the answer's order, as in "Indirect Expenses ›
  // Travel"; elements that are not strings are skipped.
  if (const Json* path = at(answer, "group_path"); path && path->is_array())
    for (const Json& g : *path)
      if (g.is_string()) chain << json::toQString(g.get<std::string>());
  QStringList lines;
  if (!chain.isEmpty()) lines << chain.join(u" › "_s);
  lines << expenseVoucherCount(at(answer, "voucher_count"));
  if (const auto largest = expenseNumber(at(answer, "largest_voucher_net_debit")))
    lines << u"Largest single voucher: "_s + QbMoney::exact(largest);
  // An absent value and a zero both leave the line out.
  if (const auto yearEnd = expenseNumber(at(answer, "year_end_net_debit")); yearEnd && *yearEnd != 0)
    lines << u"Dated 31 March: "_s + QbMoney::exact(yearEnd);
  hero_ = heroMap(u"Expense head"_s, OnbLedgerName::displayCase(headName_), expenseRequire(answer, u"total_value"_s),
                  basisOf(answer, reply), OnbFmt::window(loader_->fromYmd(), loader_->toYmd()), lines);
  std::vector<ExpenseRow> rows;
  for (const Json* m : months) {
    const Json* has = at(*m, "has_entries");
    const bool entries = has && has->is_boolean() && has->get<bool>();
    ExpenseRow r =
        expenseMonthRow(*m, values, expenseCountOf(at(*m, "voucher_count"), u"voucher"_s, u"vouchers"_s), entries);
    // All rows lead to the same head and differ only in their dates.
    taps_.insert(r.key, {ledgerGuid_, headName_, json::string(*m, "from_date").value_or(QString()), json::string(*m, "to_date").value_or(QString())});
    rows.push_back(std::move(r));
  }
  listShown_ = true;
  // Set on each series with entries, as a link to the whole period's vouchers rather than a
  // request for more rows.
  footerLabel_ = u"See this head by ledger"_s;
  rows_->setRows(expenseDivided(std::move(rows)));
}

// Empty dates are filled from the loader's period by expenseVouchersProperties.
void ExpenseAnswerScreenState::openVouchers(const QString& guid, const QString& name, const QString& questionId,
                                            const QString& from, const QString& to) {
  if (!loader_ || !services_.open) return;
  services_.open(ScreenIds::expenseBookedAgainst, expenseVouchersProperties(*loader_, guid, name, questionId, from, to));
}

// Ignores a key that the latest rebuild no longer has, and does nothing once the loader is gone.
void ExpenseAnswerScreenState::tapRow(const QString& key) {
  const auto it = taps_.constFind(key);
  if (it == taps_.constEnd() || !loader_ || !services_.open) return;
  const auto row = std::find_if(rowList().begin(), rowList().end(), [&](const ExpenseRow& r) { return r.key == key; });
  // Targets are recorded for months without entries too, so the row's own flag decides whether it
  // reacts.
  if (row == rowList().end() || !row->tappable) return;
  const Tap& t = *it;
  switch (kind_) {
    case Kind::HeadList: openVouchers(t.guid, t.name, listId_); break;
    case Kind::MoneyWent: {
      // Starts from the head's properties and swaps the ledger for the group. The basis line is
      // replaced by the hero's, which prefers the basis in the answer itself.
      QVariantMap p = expenseVouchersProperties(*loader_, QString(), t.name, u"expenses.money_went"_s);
      p.remove(u"ledgerGuid"_s);
      p.insert(u"groupGuid"_s, t.guid);
      p.insert(u"basisLine"_s, hero_.basisLine);
      services_.open(ScreenIds::expenseGroupParties, p);
      break;
    }
    case Kind::Monthly:
      // Hands over the live loader and not a copy of the answer, so the month page follows later
      // reloads; ownership stays here.
      services_.open(ScreenIds::expenseMonth, {{u"kind"_s, u"month"_s},
                                               {u"loader"_s, QVariant::fromValue<QObject*>(loader_.data())},
                                               {u"month"_s, t.name}});
      break;
    case Kind::Month: openVouchers(t.guid, t.name, u"expenses.monthly"_s, t.from, t.to); break;
    case Kind::HeadPicker:
      // Passes the client and period instead of the loader, because one head's series is a
      // different question and that page makes its own loader.
      services_.open(ScreenIds::expenseHeadSeries, {{u"kind"_s, u"headSeries"_s},
                                                    {u"api"_s, QVariant::fromValue(loader_->questions())},
                                                    {u"companyGuid"_s, loader_->companyGuid()},
                                                    {u"companyName"_s, loader_->companyName()},
                                                    {u"fromYmd"_s, loader_->fromYmd()},
                                                    {u"toYmd"_s, loader_->toYmd()},
                                                    {u"ledgerGuid"_s, t.guid},
                                                    {u"headName"_s, t.name}});
      break;
    case Kind::HeadSeries: openVouchers(t.guid, t.name, u"expenses.head_by_month"_s, t.from, t.to); break;
  }
}

void ExpenseAnswerScreenState::tapFooter() {
  // An empty label means the page has no footer at present.
  if (footerLabel_.isEmpty()) return;
  if (kind_ == Kind::HeadSeries) {
    openVouchers(ledgerGuid_, headName_, u"expenses.head_by_month"_s);
    return;
  }
  showMore();
}

void ExpenseAnswerScreenState::openInformation() {
  if (phase() != Phase::Ready) return;
  const FinalQuestionAnswer& reply = *loader_->answer();
  Json info = Json::object();
  const Json& all = reply.presentation().information();
  // Leaves out the entries whose key contains a dot: "rows" would be kept and "rows.value"
  // dropped.
  if (all.is_object())
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it.key().find('.') == std::string::npos) info[it.key()] = it.value();
  launchAndLog(showQbInformation(dialogs(), reply.presentation().basisLine(), *reply.answer(), info, periodText(),
                                 u"What is counted?"_s),
               u"[EXPENSES] "_s);
}
