/*
 * Feeds the expenses dashboard from two reads that settle on their own: the period's total and the
 * list of questions. Each read runs through fetchSection(), which parks its typed result, then
 * acceptSectionReply(), which moves it into answer_ or listings_, then sectionSettled(), which
 * tells the page. The hero's texts are worked out from answer_ whenever they are asked for, while
 * the doors are built per list and kept in two keyed models. open() must come first, as it sets
 * the company and period that the reads and the doors use.
 */
#include "final/expenses/screen/expenses_dashboard_screen_state.h"

#include "core/async.h"
#include "final/expenses/final_expenses_dashboard_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/final_question_open.h"
#include "kits/qb/qb_sheets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <QSet>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// The order here is the order of the large doors, whatever order the server uses. `line` is the
// sentence under a door that can be called.
const struct {
  const char* id;
  const char* line;
} kHeadline[] = {{"expenses.money_went", "Expense groups, ledgers and the party behind them"},
                 {"expenses.movement", "Changes between two periods, down to the voucher"},
                 {"expenses.sales_growth", "Expense growth alongside sales growth"}};

bool isHeadline(const QString& id) {
  for (const auto& h : kHeadline)
    if (id == QLatin1String(h.id)) return true;
  return false;
}

// A QVariant keeps shared_ptr<T> and shared_ptr<const T> as different types, so both are tried. A
// page that passes no api gets the shared one.
std::shared_ptr<const FinalQuestionApi> expensesDashboardApiOf(const QVariant& api) {
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>()) return api.value<std::shared_ptr<const FinalQuestionApi>>();
  if (api.canConvert<std::shared_ptr<FinalQuestionApi>>()) return api.value<std::shared_ptr<FinalQuestionApi>>();
  return FinalQuestionApi::shared();
}

ExpenseDoorRow doorOf(const FinalQuestionListing& l, const QString& headlineLine, bool card) {
  ExpenseDoorRow d;
  d.key = u"expense-door-"_s + l.id();
  d.id = l.id();
  d.title = l.wording();
  d.callable = l.callable();
  // The reason a question cannot be asked takes the place of the headline sentence, on large and
  // plain doors alike. A callable plain door has no line.
  if (!d.callable) d.line = l.unavailableReason();
  else if (card) d.line = headlineLine;
  return d;
}

}  // namespace

std::vector<FinalQuestionListing> expenseListingsOf(const FinalQuestionShelf& root) {
  std::vector<FinalQuestionListing> out;
  QSet<QString> seen;
  std::vector<const FinalQuestionShelf*> todo{&root};
  while (!todo.empty()) {
    const FinalQuestionShelf* s = todo.back();
    todo.pop_back();
    for (const FinalQuestionListing& l : s->questions()) {
      const QString& id = l.id();
      if (!(id.startsWith(u"expenses."_s) || id == u"ledger.expense.snapshot") || seen.contains(id)) continue;
      seen.insert(id);
      out.push_back(l);
    }
    // Sections go on in reverse because the stack gives back the last one first: with sections A
    // and B, B is pushed before A, so A and all below it are walked before B.
    for (auto it = s->sections().rbegin(); it != s->sections().rend(); ++it) todo.push_back(&*it);
  }
  return out;
}

FinalExpensesDashboardScreenState::FinalExpensesDashboardScreenState(QObject* parent)
    : ScreenState(parent),
      bigDoors_(new KeyedListModel<ExpenseDoorRow>({{"key", &ExpenseDoorRow::key},
                                                    {"questionId", &ExpenseDoorRow::id},
                                                    {"title", &ExpenseDoorRow::title},
                                                    {"line", &ExpenseDoorRow::line},
                                                    {"callable", &ExpenseDoorRow::callable}},
                                                   [](const ExpenseDoorRow& r) { return r.key; }, this)),
      plainDoors_(new KeyedListModel<ExpenseDoorRow>({{"key", &ExpenseDoorRow::key},
                                                      {"questionId", &ExpenseDoorRow::id},
                                                      {"title", &ExpenseDoorRow::title},
                                                      {"line", &ExpenseDoorRow::line},
                                                      {"callable", &ExpenseDoorRow::callable}},
                                                     [](const ExpenseDoorRow& r) { return r.key; }, this)) {
  setLogPrefix(u"[EXPENSES] "_s);
}

void FinalExpensesDashboardScreenState::open(const QVariantMap& p) {
  setShown(true);
  api_ = expensesDashboardApiOf(p.value(u"api"_s));
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  period_ = FinalDateSelection();
  period_.fromYmd = p.value(u"fromYmd"_s).toString();
  period_.toYmd = p.value(u"toYmd"_s).toString();
  // The old answer goes before the reads start, so the last company's figure does not stand under
  // the new name. The question list stays until its new reply arrives.
  answer_.reset();
  Q_EMIT changed();
  launchAndLog(reload(), u"[EXPENSES] "_s);
}

QCoro::Task<void> FinalExpensesDashboardScreenState::readSummary() {
  answer_.reset();
  co_await readSection(summaryPart_);
}

// A slow first list never overwrites the one a "Try again" brought: each read drops the one before.
QCoro::Task<void> FinalExpensesDashboardScreenState::readDirectory() { co_await readSection(directoryPart_); }

QCoro::Task<Json> FinalExpensesDashboardScreenState::fetchSection(ScreenSection* section) {
  // The screen can be destroyed while a reply is awaited, so after each co_await only locals and
  // `self` are touched. The results are not Json, hence the parked members and the empty Json
  // returned.
  QPointer<FinalExpensesDashboardScreenState> self(this);
  if (section == summaryPart_) {
    const FinalExpensesDashboardApi reader(api_);
    auto job = reader.summary(companyGuid_, period_.fromYmd, period_.toYmd);
    FinalQuestionAnswer got = co_await std::move(job);
    if (self) self->arrivedSummary_ = std::move(got);
    co_return Json();
  }
  // This copy keeps the api alive through the wait even if open() puts another in api_.
  const auto api = api_ ? api_ : FinalQuestionApi::shared();
  auto job = api->directory();
  const FinalQuestionShelf shelf = co_await std::move(job);
  std::vector<FinalQuestionListing> listings = expenseListingsOf(shelf);
  if (self) self->arrivedListings_ = std::move(listings);
  co_return Json();
}

bool FinalExpensesDashboardScreenState::acceptSectionReply(ScreenSection* section, Json&) {
  // exchange() leaves the parked member empty, where a plain move would leave it holding a
  // moved-from value. An answer without a total is accepted too; heroLine() words that case.
  if (section == summaryPart_) answer_ = std::exchange(arrivedSummary_, std::nullopt);
  else listings_ = std::exchange(arrivedListings_, std::nullopt);
  return true;
}

void FinalExpensesDashboardScreenState::sectionSettled(ScreenSection* section) {
  if (section == directoryPart_ && !section->loading())
    rebuildDoors();
  else
    Q_EMIT changed();
}

void FinalExpensesDashboardScreenState::retrySummary() { launchAndLog(readSummary(), u"[EXPENSES] "_s); }
void FinalExpensesDashboardScreenState::retryDirectory() { launchAndLog(readDirectory(), u"[EXPENSES] "_s); }

void FinalExpensesDashboardScreenState::applyPeriodMap(const QVariantMap& period) {
  launchAndLog(applyPeriod(finalSelectionFromMap(period)), u"[EXPENSES] "_s);
}

QCoro::Task<void> FinalExpensesDashboardScreenState::applyPeriod(FinalDateSelection period) {
  // The directory call takes no dates and a door reads period_ when it is tapped, so a new period
  // needs neither a new list nor new doors.
  period_ = std::move(period);
  co_await readSummary();
}

FinalDateSelection FinalExpensesDashboardScreenState::selection() const { return period_; }

std::optional<double> FinalExpensesDashboardScreenState::total() const {
  return FinalExpensesDashboardApi::completeTotal(answer_ ? &*answer_ : nullptr, companyGuid_);
}

QString FinalExpensesDashboardScreenState::heroLine() const {
  if (heroLoading()) return {};
  if (total()) return answer_->presentation().basisLine();
  if (answer_ && answer_->unavailableReason()) return *answer_->unavailableReason();
  // value() throws on anything but an object, hence the check before it. With the Json() default a
  // missing or non-text data_state compares as unequal instead of throwing.
  if (answer_ && answer_->answer() && answer_->answer()->is_object() &&
      answer_->answer()->value("data_state", Json()) == Json("partial"))
    return u"Some expense entries could not be placed. Open the expense breakdown to check them."_s;
  return u"Expenses could not be read."_s;
}

QString FinalExpensesDashboardScreenState::zeroLine() const {
  if (heroLoading() || !answer_ || !answer_->answer() || !answer_->answer()->is_object() ||
      answer_->answer()->value("data_state", Json()) != Json("zero"))
    return {};
  // An exception must not escape into the code that reads the property, so a state without words
  // becomes an empty line.
  try {
    return answer_->presentation().stateWords(u"zero"_s);
  } catch (const std::exception&) {
    return {};
  }
}

void FinalExpensesDashboardScreenState::rebuildDoors() {
  std::vector<ExpenseDoorRow> big, plain;
  if (listings_) {
    // The outer loop runs over the table, so a list of movement, some other question and
    // money_went gives the large doors money_went, movement and one plain door. A headline
    // question absent from the list gets no door.
    for (const auto& h : kHeadline)
      for (const FinalQuestionListing& l : *listings_)
        if (l.id() == QLatin1String(h.id)) big.push_back(doorOf(l, QString::fromUtf8(h.line), true));
    for (const FinalQuestionListing& l : *listings_)
      if (!isHeadline(l.id())) plain.push_back(doorOf(l, QString(), false));
  }
  bigDoors_->setRows(std::move(big));
  plainDoors_->setRows(std::move(plain));
  Q_EMIT changed();
}

void FinalExpensesDashboardScreenState::openDoor(const QString& id) {
  if (!listings_ || !services_.openQuestion) return;
  for (const FinalQuestionListing& l : *listings_)
    if (l.id() == id) {
      // A tap on a door that shows its reason does nothing, whatever the page lets through.
      if (!l.callable()) return;
      FinalQuestionOpen o{this, nullptr, companyGuid_, companyName_, period_.fromYmd, period_.toYmd, l};
      o.pre.keepDates = true;
      services_.openQuestion(std::move(o));
      return;
    }
}

void FinalExpensesDashboardScreenState::openInformation() {
  // Past this point a total has been read, which the dereferences of answer_ below rely on.
  if (!infoShown()) return;
  Json info = Json::object();
  const Json& all = answer_->presentation().information();
  // Entries with a dot in their key stay out: of `a` and `a.b`, only `a` reaches the sheet.
  if (all.is_object())
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it.key().find('.') == std::string::npos) info[it.key()] = it.value();
  launchAndLog(showQbInformation(dialogs(), answer_->presentation().basisLine(), *answer_->answer(), info,
                                 OnbFmt::window(period_.fromYmd, period_.toYmd), u"What is counted?"_s),
               u"[EXPENSES] "_s);
}
