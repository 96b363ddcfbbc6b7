/*
 * Holds the state behind the period picker: a draft period, the typed From and To texts, the
 * visible page and month, and the lists read from the period service. Taps, typing and replies
 * change the draft through choose() or validate(), then refresh() rebuilds the rows and cells the
 * pages show; apply() gives the draft out when nothing blocks it. Late replies are recognised by
 * counters (countTimer_, loadToken_, fullYearsToken_) and dropped. setInputs() must come before
 * start(), which launches the first loads; end() makes later replies void.
 */
#include "kits/final_shared/final_date_selector.h"

#include "core/async.h"
#include "core/clock.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_compare_picker.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"
#include "services/api/api_client.h"

#include <QVariantMap>

namespace {

// Reads the literal as UTF-8, which the en dashes and middle dots in the texts below depend on.
QString s(const char* t) { return QString::fromUtf8(t); }

const QString kMain = QStringLiteral("main");
const QString kMore = QStringLiteral("more");
const QString kExact = QStringLiteral("exact");
const QString kPick = QStringLiteral("pick");
const QString kPairs = QStringLiteral("pairs");
const QString kCompareExact = QStringLiteral("cexact");
const QString kCustom = QStringLiteral("custom");
const QString kCountError = QStringLiteral("Enter a number from 1 to 1000.");

// How one unit reads on the page. `unit` is the value sent to the service and stored in unit_;
// `firstKey` replaces the key "1", so that the period matches the quick choice for the same span.
struct UnitInfo {
  const char* unit;
  const char* chip;
  const char* name;  // after "includes this"; empty for days
  const char* singular;
  const char* plural;
  const char* firstKey;  // key of count 1; empty: unchanged
  const char* hint;
};

constexpr UnitInfo kUnits[] = {
    {"days", "Days", "", "day", "days", "", "e.g. 45"},
    {"months", "Months", "month", "month", "months", "thism", "e.g. 18"},
    {"quarters", "Quarters", "quarter", "quarter", "quarters", "thisq", "e.g. 6"},
    {"halves", "Half-years", "half-year", "half-year", "half-years", "thish", "e.g. 3"},
    {"fy", "Fin. years", "financial year", "FY", "FYs", "fy", "e.g. 5"},
    {"cy", "Cal. years", "calendar year", "calendar year", "calendar years", "thiscy", "e.g. 5"},
};

const UnitInfo& unitInfo(const QString& unit) {
  for (const UnitInfo& u : kUnits)
    if (unit == QLatin1String(u.unit)) return u;
  // An unknown unit reads as months, by position: moving the months row changes this fallback.
  return kUnits[1];
}

// Gives none for text that is not a date. The year is not checked here; callers that need the
// range use yearInRange().
std::optional<QString> ymdOfTyped(const QString& text) {
  const auto d = onbParseTypedDate(text);
  if (!d) return std::nullopt;
  return onbYmd(*d);
}

bool yearInRange(const QDate& d) { return d.year() >= 1900 && d.year() <= 2100; }

// Cuts the text by position: 20260926 becomes year 2026, month 9, day 26. It expects eight digits
// and does not check them.
QString typedOf(const QString& ymd) {
  const QDate d(ymd.left(4).toInt(), ymd.mid(4, 2).toInt(), ymd.mid(6, 2).toInt());
  return onbTypedDate(d);
}

// Tells counts from named keys: "12" gives 12, "c3" and an empty text give none. A negative number
// is read too, so the range is for the caller to check.
std::optional<qint64> integerOf(const QString& text) {
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// U+2011 does not allow a line break, so a narrow row wraps between dates and not inside one.
QString withNonBreakingHyphens(QString text) { return text.replace(QLatin1Char('-'), QChar(0x2011)); }

// selectionFromAnswer() reads these same names back; a name changed here has to change there.
QVariantMap toMap(const FinalDateSelection& p) {
  return {{s("fromYmd"), p.fromYmd},         {s("toYmd"), p.toYmd},
          {s("label"), p.label},             {s("key"), p.key},
          {s("description"), p.description}, {s("includesFuture"), p.includesFuture}};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Free functions

QCoro::Task<FinalQuickChoices> finalQuickChoices(FinalDateApi& api) {
  // Both requests go out before either is awaited.
  QCoro::Task<FinalDatePeriods> currentJob = api.load({s("months"), s("current"), s("financial"), {}, {}});
  // A QCoro task starts running when it is called, so the two requests overlap although they are
  // awaited one after the other.
  QCoro::Task<FinalDatePeriods> completeJob = api.load({s("months"), s("complete"), s("financial"), {}, {}});
  // Both are waited for, even when the first fails: a retry then finds neither still under way.
  std::optional<FinalDatePeriods> currentReply, completeReply;
  // The error is held and rethrown later because a coroutine cannot await inside a catch block.
  // When both requests fail, the first one's error is reported.
  std::exception_ptr failure;
  try {
    currentReply = co_await std::move(currentJob);
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    completeReply = co_await std::move(completeJob);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
  const FinalDatePeriods& current = *currentReply;
  const FinalDatePeriods& complete = *completeReply;

  FinalQuickChoices out;
  // Options are keyed by their count, so "1" is the single-month one. Searching by key does not
  // depend on the list's order.
  const auto firstOption = [](const FinalDatePeriods& p) -> std::optional<FinalDateSelection> {
    for (const FinalDateSelection& o : p.options)
      if (o.key == QLatin1String("1")) return o;
    return std::nullopt;
  };
  if (auto o = firstOption(current)) {
    o->label = s("This month");
    // The numeric key gives way to "thism", the same key named() gives to a count of one month.
    // The chip and the row on the More page therefore highlight together.
    o->key = s("thism");
    out.choices.push_back(*o);
  }
  if (auto o = firstOption(complete)) {
    o->label = s("Last month");
    o->key = s("lastm");
    out.choices.push_back(*o);
  }
  // This order is the order of the chips. A key the service did not send simply gives no chip.
  for (const char* key : {"lastq", "fy", "lastfy", "d30"}) {
    for (const FinalDateSelection& q : current.quickPeriods) {
      if (q.key == QLatin1String(key)) {
        out.choices.push_back(q);
        break;
      }
    }
  }
  out.quickPeriods = current.quickPeriods;
  co_return out;
}

// As-on mode picks one day, so From must equal To, and it cannot be combined with a period to keep
// clear of.
void checkFinalDateSelectorArguments(const FinalDatePickerInputs& inputs) {
  if (inputs.asOn && (inputs.initial.fromYmd != inputs.initial.toYmd || inputs.mustNotOverlap))
    throw InvalidArgumentError(s("As on selection must contain exactly one date."));
}

namespace final_date_picker {

QString rangeText(const QString& fromYmd, const QString& toYmd) {
  return withNonBreakingHyphens(OnbFmt::date(fromYmd)) + s(" – ") + withNonBreakingHyphens(OnbFmt::date(toYmd));
}

// `year` is the year the period starts in: 2025 gives "FY 2025-26". The two-digit padding matters
// at the century, where 2099 gives "FY 2099-00".
QString yearName(const QString& unit, int year) {
  if (unit == QLatin1String("cy")) return s("Calendar year ") + QString::number(year);
  return s("FY ") + QString::number(year) + QLatin1Char('-') +
         QStringLiteral("%1").arg((year + 1) % 100, 2, 10, QLatin1Char('0'));
}

// Only a numeric key is a count to be put into words; other periods come back unchanged. The count
// includes the running unit, so in months 1 gives "This month so far", 2 "This + last month" and 6
// "This + last 5 months".
FinalDateSelection named(const FinalDateSelection& period, const QString& unit, const QString& yearBasis) {
  const auto n = integerOf(period.key);
  if (!n) return period;
  FinalDateSelection out = period;
  const UnitInfo& u = unitInfo(unit);
  // Days keep their numeric key, having no firstKey: 1 reads "Today", 45 reads "Last 45 days".
  if (unit == QLatin1String("days")) {
    out.label = *n == 1 ? s("Today") : s("Last ") + QString::number(*n) + s(" days");
    return out;
  }
  if (*n == 1) {
    out.label = s("This ") + QLatin1String(u.singular) + s(" so far");
    out.key = QLatin1String(u.firstKey);
  } else if (*n == 2) {
    out.label = s("This + last ") + QLatin1String(u.singular);
  } else {
    out.label = s("This + last ") + QString::number(*n - 1) + QLatin1Char(' ') + QLatin1String(u.plural);
  }
  // Half-years exist on both year bases, so the calendar ones say so; otherwise equal names would
  // stand for different dates.
  if (unit == QLatin1String("halves") && yearBasis == QLatin1String("calendar")) out.label += s(" · Jan–Dec");
  return out;
}

}  // namespace final_date_picker

using final_date_picker::rangeText;

// ---------------------------------------------------------------------------------------------------
// Life

FinalDatePickerState::FinalDatePickerState(QObject* parent)
    : QObject(parent),
      quickChips_(finalChoiceRowModel(this)),
      calendarCells_(new KeyedListModel<FinalCalendarCell>({{"day", &FinalCalendarCell::day},
                                                            {"ymd", &FinalCalendarCell::ymd},
                                                            {"fullDate", &FinalCalendarCell::fullDate},
                                                            {"isEnd", &FinalCalendarCell::isEnd},
                                                            {"inBand", &FinalCalendarCell::inBand},
                                                            {"roundLeft", &FinalCalendarCell::roundLeft},
                                                            {"roundRight", &FinalCalendarCell::roundRight},
                                                            {"isToday", &FinalCalendarCell::isToday},
                                                            {"choosable", &FinalCalendarCell::choosable},
                                                            {"inMain", &FinalCalendarCell::inMain}},
                                                           [](const FinalCalendarCell& c) { return c.ymd; }, this)),
      unitChips_(finalChoiceRowModel(this)),
      basisChips_(finalChoiceRowModel(this)),
      optionRows_(finalChoiceRowModel(this)),
      fullRows_(finalChoiceRowModel(this)) {}

FinalDatePickerState::~FinalDatePickerState() { end(); }

void FinalDatePickerState::setInputs(FinalDatePickerInputs inputs) {
  in_ = std::move(inputs);
  // The typed texts are made from the same period as the draft, because validate() reads the texts
  // and not the draft. The month shown is that of the To date.
  draft_ = in_.initial;
  from_ = typedOf(draft_.fromYmd);
  to_ = typedOf(draft_.toYmd);
  setMonth(draft_.toDate());
  page_ = in_.openMorePeriods ? kMore : kMain;
  // The helpers are made once; a further setInputs() call keeps the existing ones.
  if (in_.compare && !compare_) compare_ = new FinalComparePicker(this);
  if (in_.asOn && !asOn_) asOn_ = new FinalAsOnPicker(this);
  refresh();
}

FinalDateApi& FinalDatePickerState::api() const { return FinalDateApi::orShared(in_.api); }

// Runs once and not after end(). The initial period is validated first, so one outside the limits
// shows its error before a reply arrives. As-on mode leaves its loading to its own helper.
void FinalDatePickerState::start() {
  if (started_ || ended_) return;
  started_ = true;
  validate();
  if (!in_.asOn) {
    mode_ = s("current");
    count_.clear();
    if (in_.openMorePeriods) page_ = kMore;
    refresh();
    launchAndLog(load(), s("[PERIODS] "));
    launchAndLog(loadQuick(), s("[PERIODS] "));
  } else if (asOn_) {
    asOn_->start();
  }
  refresh();
}

void FinalDatePickerState::end() {
  if (ended_) return;
  ended_ = true;
  // A countWait() still asleep holds the old number and returns when it wakes. Requests under way
  // run on, but their replies stop at the ended_ check.
  ++countTimer_;
  countTimerRunning_ = false;
}

// ---------------------------------------------------------------------------------------------------
// Apply and the shared operations

std::optional<FinalDateSelection> FinalDatePickerState::apply() {
  // The texts are validated once more and the page refreshed, so a refusal leaves the reason
  // visible instead of closing silently.
  const bool valid = validate();
  refresh();
  if (!valid || !applyEnabled()) return std::nullopt;
  return draft_;
}

// An invalid QVariant means nothing may be applied, and selectionFromAnswer() reads it as no pick.
// In compare mode the helper builds the answer.
QVariant FinalDatePickerState::applyAnswer() {
  const auto chosen = apply();
  if (!chosen) return {};
  if (compare_) return compare_->answer();
  return toMap(*chosen);
}

std::optional<FinalDateSelection> FinalDatePickerState::selectionFromAnswer(const QVariant& answer) {
  if (!answer.isValid()) return std::nullopt;
  const QVariantMap m = answer.toMap();
  if (!m.contains(s("fromYmd")) || !m.contains(s("toYmd"))) return std::nullopt;
  FinalDateSelection p;
  p.fromYmd = m.value(s("fromYmd")).toString();
  p.toYmd = m.value(s("toYmd")).toString();
  // Both dates must be real and in order before the answer counts as a period. Plain text
  // comparison is enough once both are known to be eight digits.
  if (!isValidPeriodDate(p.fromYmd) || !isValidPeriodDate(p.toYmd) || p.fromYmd > p.toYmd) return std::nullopt;
  p.label = m.value(s("label")).toString();
  p.key = m.value(s("key")).toString();
  p.description = m.value(s("description")).toString();
  p.includesFuture = m.value(s("includesFuture")).toBool();
  return p;
}

// Pending work is cancelled first; otherwise a count still loading could replace the tapped period
// when its reply comes.
void FinalDatePickerState::pick(const FinalDateSelection& period) {
  cancelPending();
  periodsError_.reset();
  choose(period);
}

// Makes `period` the draft and brings the texts, month and comparison into line. keepCustom leaves
// the number field as the highlighted choice although the period came from a reply. The texts are
// set before validate(), which reads them.
void FinalDatePickerState::choose(const FinalDateSelection& period, bool keepCustom) {
  draft_ = period;
  chosenKey_ = keepCustom ? kCustom : period.key;
  keepCustom_ = keepCustom;
  dateError_.reset();
  from_ = typedOf(period.fromYmd);
  to_ = typedOf(period.toYmd);
  setMonth(period.toDate());
  validate();
  if (compare_) compare_->syncCompare();
}

// Nothing is aborted: raising the counters makes older coroutines return when they resume. They
// return before clearing the flags, so the flags are cleared here; a leftover awaitingSelection_
// would keep Apply disabled.
void FinalDatePickerState::cancelPending() {
  ++countTimer_;
  countTimerRunning_ = false;
  ++loadToken_;
  loadingPeriods_ = false;
  awaitingSelection_ = false;
}

void FinalDatePickerState::go(const QString& page) {
  pageStack_.append(page_);
  page_ = page;
}

void FinalDatePickerState::back() {
  // Leaving after a failed number gives that number up. Typing 5000 sets the count error and
  // blocks Apply; going back clears both, and the earlier draft can be applied again.
  if (keepCustom_ && periodsError_) {
    cancelPending();
    keepCustom_ = false;
    chosenKey_.reset();
    periodsError_.reset();
    count_.clear();
  }
  // The stack is empty when the picker was opened straight on More periods; going back then leads
  // to the main page.
  page_ = pageStack_.isEmpty() ? kMain : pageStack_.takeLast();
  refresh();
}

// True means there was no page to step back from; false means the step was taken inside the
// picker.
bool FinalDatePickerState::systemBack() {
  if (onMain()) return true;
  back();
  return false;
}

void FinalDatePickerState::openMore() {
  go(kMore);
  // start() normally has this load running or done. The call matters after a failed one, when
  // opening the page tries again.
  if (!periods_ && !loadingPeriods_) launchAndLog(load(), s("[PERIODS] "));
  refresh();
}

void FinalDatePickerState::openExact() {
  calendarForCompare_ = false;
  editingFrom_ = true;
  const auto d = onbParseTypedDate(from_);
  // An unreadable or out-of-range From text falls back to the month of the draft's To date.
  setMonth(d && yearInRange(*d) ? *d : draft_.toDate());
  go(kExact);
  refresh();
}

// ---------------------------------------------------------------------------------------------------
// Dates

bool FinalDatePickerState::allowed(const QString& ymd) const {
  // The limits are inclusive and compared as yyyyMMdd text: a latest date of 20260331 admits that
  // day and refuses 20260401.
  if (in_.earliestYmd && ymd < *in_.earliestYmd) return false;
  if (in_.latestYmd && ymd > *in_.latestYmd) return false;
  return true;
}

// Reads the typed texts, sets or clears dateError_ and returns whether they are usable. On an
// error the draft stays at its last good dates, so callers must look at dateError_ before showing
// or using it. In as-on mode From is taken to be the To text.
bool FinalDatePickerState::validate(bool updateDraft) {
  const auto to = onbParseTypedDate(to_);
  const auto from = in_.asOn ? to : onbParseTypedDate(from_);
  if (!from || !to) {
    dateError_ = s("Enter a valid date, such as 26-09-2026.");
  } else if (!yearInRange(*from) || !yearInRange(*to)) {
    dateError_ = s("Choose dates between 1900 and 2100.");
  } else {
    const QString fromYmd = onbYmd(*from);
    const QString toYmd = onbYmd(*to);
    if (allowed(fromYmd) && allowed(toYmd)) {
      // This limit is for the To date alone; From may lie before it.
      if (in_.earliestToYmd && toYmd < *in_.earliestToYmd) {
        dateError_ = s("Choose a To date on or after ") + OnbFmt::date(*in_.earliestToYmd) + QLatin1Char('.');
      } else if (toYmd < fromYmd) {
        dateError_ = s("To date must be on or after From date.");
      } else {
        dateError_.reset();
        if (updateDraft) {
          FinalDateSelection d;
          d.fromYmd = fromYmd;
          d.toYmd = toYmd;
          d.label = in_.asOn ? s("As on date") : s("Custom range");
          // Typed dates get the key "custom" even when they equal a ready period; draftName()
          // finds the familiar name again by comparing dates.
          d.key = kCustom;
          d.description = in_.asOn ? s("Balance as on this date") : QString();
          // Until a list has loaded, the reference date is unknown and this stays false;
          // futureNote() compares again once it is there.
          d.includesFuture = periods_ && toYmd > periods_->referenceDate;
          draft_ = d;
          if (compare_) compare_->syncCompare();
        }
      }
    } else if (in_.earliestYmd && (fromYmd < *in_.earliestYmd || toYmd < *in_.earliestYmd)) {
      dateError_ = s("Choose a date on or after ") + OnbFmt::date(*in_.earliestYmd) + QLatin1Char('.');
    } else {
      // Only the latest date can have failed here: allowed() has two reasons to refuse, and the
      // earliest one was handled above.
      dateError_ = s("Choose a date on or before ") + OnbFmt::date(in_.latestYmd.value_or(QString())) +
                   QLatin1Char('.');
    }
  }
  return !dateError_;
}

// A typed date outranks a chosen row, a number and a pair, so these are dropped and pending
// replies cancelled before the texts become the draft.
void FinalDatePickerState::typed() {
  if (compare_) compare_->forgetPair();
  cancelPending();
  keepCustom_ = false;
  chosenKey_.reset();
  periodsError_.reset();
  validate(true);
  if (in_.asOn && !dateError_) setMonth(draft_.toDate());
}

void FinalDatePickerState::typeFrom(const QString& text) {
  // Text set back unchanged must not count as typing: typed() would turn a named period into a
  // custom range.
  if (text == from_) return;
  from_ = text;
  typed();
  refresh();
}

void FinalDatePickerState::typeTo(const QString& text) {
  if (text == to_) return;
  to_ = text;
  typed();
  refresh();
}

void FinalDatePickerState::focusField(bool from) {
  editingFrom_ = from;
  const auto d = onbParseTypedDate(from ? from_ : to_);
  if (d && yearInRange(*d)) setMonth(*d);
  refresh();
}

// Unlike focusField(), which keeps the month when the text is unreadable, this falls back to the
// draft's To month.
void FinalDatePickerState::openFieldCalendar(bool from) {
  editingFrom_ = from;
  const auto d = onbParseTypedDate(from ? from_ : to_);
  setMonth(d && yearInRange(*d) ? *d : draft_.toDate());
  refresh();
}

// month_ is kept on the first day of a month between January 1900 and December 2100. That lets the
// month and year choices rebuild a date without meeting a missing day such as 31 February.
void FinalDatePickerState::setMonth(const QDate& date) {
  if (!date.isValid()) return;
  QDate first(date.year(), date.month(), 1);
  if (first < QDate(1900, 1, 1)) first = QDate(1900, 1, 1);
  if (first > QDate(2100, 12, 1)) first = QDate(2100, 12, 1);
  month_ = first;
}

bool FinalDatePickerState::previousMonthEnabled() const { return month_ > QDate(1900, 1, 1); }
bool FinalDatePickerState::nextMonthEnabled() const { return month_ < QDate(2100, 12, 1); }

void FinalDatePickerState::previousMonth() {
  if (!previousMonthEnabled()) return;
  setMonth(month_.addMonths(-1));
  refresh();
}

void FinalDatePickerState::nextMonth() {
  if (!nextMonthEnabled()) return;
  setMonth(month_.addMonths(1));
  refresh();
}

void FinalDatePickerState::chooseMonth(int month) {
  if (month < 1 || month > 12) return;
  setMonth(QDate(month_.year(), month, 1));
  refresh();
}

void FinalDatePickerState::chooseYear(int year) {
  if (year < 1900 || year > 2100) return;
  setMonth(QDate(year, month_.month(), 1));
  refresh();
}

void FinalDatePickerState::tapDay(const QString& ymd) {
  // When the calendar edits the comparison dates, the tap belongs to the helper and the main
  // period stays untouched.
  if (compare_ && calendarForCompare_) {
    compare_->tapDay(ymd);
    return;
  }
  if (!isValidPeriodDate(ymd) || !allowed(ymd)) return;
  const QString typed = typedOf(ymd);
  if (editingFrom_)
    from_ = typed;
  else
    to_ = typed;
  cancelPending();
  chosenKey_.reset();
  keepCustom_ = false;
  periodsError_.reset();
  validate(true);
  // Taps alternate between From and To. With 1 to 31 January set, tapping 10 February as From
  // gives an order error for the moment; tapping 20 February next sets To and clears it.
  editingFrom_ = !editingFrom_;
  refresh();
}

QStringList FinalDatePickerState::monthNames() const {
  QStringList out;
  for (int m = 1; m <= 12; ++m) out.append(OnbFmt::monthAbbrev(m));
  return out;
}

QStringList FinalDatePickerState::weekdayLetters() const {
  // Sunday comes first, which must agree with the number of leading blanks worked out in
  // refresh().
  return {s("S"), s("M"), s("T"), s("W"), s("T"), s("F"), s("S")};
}

QString FinalDatePickerState::calendarCaption() const {
  return editingFrom_ ? s("Choose the From date.") : s("Choose the To date.");
}

// ---------------------------------------------------------------------------------------------------
// What the pages show

QString FinalDatePickerState::shownPage() const {
  if (page_ == kMore || page_ == kExact) return page_;
  // The three compare pages need the helper; without it, as with an unknown page name, the main
  // page is shown.
  if (compare_ && (page_ == kPick || page_ == kPairs || page_ == kCompareExact)) return page_;
  return kMain;
}

FinalDatePickerState::Page FinalDatePickerState::shownPageKind() const {
  const QString p = shownPage();
  if (p == kMore) return Page::MorePage;
  if (p == kExact) return Page::ExactPage;
  if (p == kPick) return Page::PickPage;
  if (p == kPairs) return Page::PairsPage;
  if (p == kCompareExact) return Page::CompareExactPage;
  return Page::MainPage;
}

QString FinalDatePickerState::headerTitle() const {
  const QString p = shownPage();
  if (p == kMore) return s("More periods");
  if (p == kExact) return s("Exact date range");
  if (p == kPick) return s("Main period");
  if (p == kPairs) return s("Ready-made pairs");
  if (p == kCompareExact) return s("Compare dates");
  return in_.title;
}

bool FinalDatePickerState::overlap() const {
  return in_.mustNotOverlap &&
         finalDatesOverlap(draft_.fromYmd, draft_.toYmd, in_.mustNotOverlap->fromYmd, in_.mustNotOverlap->toYmd);
}

bool FinalDatePickerState::applyEnabled() const {
  // awaitingSelection_ stands for a number whose period has not arrived. Applying then would hand
  // out the earlier draft under the new number.
  return !dateError_ && !awaitingSelection_ && !overlap() && (!compare_ || compare_->allowsApply());
}

void FinalDatePickerState::setTextScale(double scale) {
  // Stopping on an equal value keeps a view that sets its size again after `changed` from running
  // refresh() in a loop.
  if (scale == textScale_) return;
  textScale_ = scale;
  refresh();
}

void FinalDatePickerState::setPageWidth(double width) {
  if (width == pageWidth_) return;
  pageWidth_ = width;
  refresh();
}

void FinalDatePickerState::setAvailableHeight(double height) {
  if (height == availableHeight_) return;
  availableHeight_ = height;
  refresh();
}

QString FinalDatePickerState::rangeLine() const {
  // While there is an error the draft still holds the last good dates, which would contradict the
  // texts, so they are not shown.
  if (dateError_) return s("Check the exact dates");
  return rangeText(draft_.fromYmd, draft_.toYmd);
}

bool FinalDatePickerState::untitled() const {
  return draft_.key == kCustom || draft_.label == QLatin1String("Custom range");
}

QString FinalDatePickerState::draftName() const {
  if (!untitled()) return draft_.label;
  // Custom dates that equal a chip's period borrow its label; the first match wins, so the
  // caller's own periods come before the quick ones.
  for (const FinalDateSelection& p : mainChipPeriods())
    if (p.fromYmd == draft_.fromYmd && p.toYmd == draft_.toYmd) return p.label;
  return s("Your dates");
}

QString FinalDatePickerState::futureNote() const {
  if (dateError_) return {};
  // With a reference date of 20260926 a draft ending 20261231 gets the note, even if its own flag
  // was set before the list loaded.
  const bool future = draft_.includesFuture || (periods_ && draft_.toYmd > periods_->referenceDate);
  return future ? s("Includes future dates.") : QString();
}

QString FinalDatePickerState::overlapNote() const {
  if (!overlap()) return {};
  return s("Choose dates outside ") + rangeText(in_.mustNotOverlap->fromYmd, in_.mustNotOverlap->toYmd) +
         s(" to compare.");
}

bool FinalDatePickerState::countsAsDraft(const FinalDateSelection& period) const {
  return !dateError_ && period.fromYmd == draft_.fromYmd && period.toYmd == draft_.toYmd;
}

bool FinalDatePickerState::selectedPeriod(const FinalDateSelection& period) const {
  // Two named periods can cover the same dates, so the key decides which is highlighted. A draft
  // without a name highlights whichever rows have its dates.
  return countsAsDraft(period) && (untitled() || period.key == draft_.key);
}

// Applies the limits validate() enforces, so a row that can be tapped does not lead to a limit
// error.
bool FinalDatePickerState::choosable(const FinalDateSelection& period) const {
  if (!allowed(period.fromYmd) || !allowed(period.toYmd)) return false;
  return !in_.earliestToYmd || period.toYmd >= *in_.earliestToYmd;
}

// Gives none when nothing is greyed, an empty list included. Otherwise it names each limit that is
// set, whether or not that one caused the greying.
std::optional<QString> FinalDatePickerState::boundNote(const std::vector<FinalDateSelection>& periods) const {
  bool allChoosable = true;
  for (const FinalDateSelection& p : periods) allChoosable = allChoosable && choosable(p);
  if (allChoosable) return std::nullopt;
  QStringList parts;
  if (in_.latestYmd) parts << s("run past ") + OnbFmt::date(*in_.latestYmd);
  if (in_.earliestYmd) parts << s("start before ") + OnbFmt::date(*in_.earliestYmd);
  if (in_.earliestToYmd) parts << s("end before ") + OnbFmt::date(*in_.earliestToYmd);
  return s("Greyed periods ") + parts.join(s(" or ")) +
         s(", outside the dates this screen can show. Use Exact date range for other dates.");
}

// tapQuickChip() uses a row's index in this list, so refresh() must build the chips in the same
// order: the caller's periods, then the quick choices.
std::vector<FinalDateSelection> FinalDatePickerState::mainChipPeriods() const {
  std::vector<FinalDateSelection> out = in_.additionalQuickPeriods;
  for (const auto& [key, p] : quickChoices_) out.push_back(p);
  return out;
}

QString FinalDatePickerState::mainBoundNote() const { return boundNote(mainChipPeriods()).value_or(QString()); }

// tapOption() looks up its index here and refresh() builds its rows from here, which keeps a row
// and its tap on the same period.
std::vector<FinalDateSelection> FinalDatePickerState::namedOptions() const {
  std::vector<FinalDateSelection> out;
  if (!periods_) return out;
  for (const FinalDateSelection& o : periods_->options) out.push_back(final_date_picker::named(o, unit_, yearBasis_));
  return out;
}

// Finished periods for the lower list. Years come from loadFullYears(); months are picked from the
// quick periods by key and given fuller labels; days, quarters and half-years have none.
std::vector<FinalDateSelection> FinalDatePickerState::fullPeriods() const {
  if (unit_ == QLatin1String("fy") || unit_ == QLatin1String("cy")) return fullYears_;
  std::vector<FinalDateSelection> out;
  if (unit_ != QLatin1String("months") || !periods_) return out;
  const std::pair<const char*, const char*> wanted[] = {
      {"c3", "Last 3 full months"}, {"c6", "Last 6 full months"}, {"c12", "Last 12 full months"}};
  for (const auto& [key, label] : wanted) {
    for (const FinalDateSelection& q : periods_->quickPeriods) {
      if (q.key == QLatin1String(key)) {
        FinalDateSelection p = q;
        p.label = s(label);
        out.push_back(p);
        break;
      }
    }
  }
  return out;
}

// For months it ends "and includes this month."; for days, which have no such name, it stops after
// the date.
QString FinalDatePickerState::endsTodayCaption() const {
  QString out = s("Every period ends today");
  if (periods_) out += s(" (") + OnbFmt::date(periods_->referenceDate) + QLatin1Char(')');
  const UnitInfo& u = unitInfo(unit_);
  if (unit_ == QLatin1String("days"))
    out += QLatin1Char('.');
  else
    out += s(" and includes this ") + QLatin1String(u.name) + QLatin1Char('.');
  return out;
}

QString FinalDatePickerState::countHint() const { return QLatin1String(unitInfo(unit_).hint); }

QString FinalDatePickerState::fullHeading() const {
  if (fullPeriods().empty()) return {};
  return unit_ == QLatin1String("months") ? s("Full months") : s("Full years");
}

QString FinalDatePickerState::moreBoundNote() const {
  std::vector<FinalDateSelection> all = namedOptions();
  for (const FinalDateSelection& p : fullPeriods()) all.push_back(p);
  return boundNote(all).value_or(QString());
}

// Rebuilds all rows and cells from the current state and tells the views last. Code that changes
// the state has to call it, or the pages keep showing the old one.
void FinalDatePickerState::refresh() {
  std::vector<FinalChoiceRow> chips;
  const std::vector<FinalDateSelection> callers = in_.additionalQuickPeriods;
  for (size_t i = 0; i < callers.size() + quickChoices_.size(); ++i) {
    const bool caller = i < callers.size();
    const FinalDateSelection& p = caller ? callers[i] : quickChoices_[i - callers.size()].second;
    const QString key = caller ? p.key : quickChoices_[i - callers.size()].first;
    // Different prefixes keep a caller's period and a quick choice apart as rows even when their
    // keys are equal.
    chips.push_back({(caller ? s("final-date-option-") : s("final-date-quick-")) + key, p.label, {}, selectedPeriod(p), choosable(p)});
  }

  // The chosen unit and basis take no tap.
  std::vector<FinalChoiceRow> units;
  for (const UnitInfo& u : kUnits) {
    const QString unit = QLatin1String(u.unit);
    units.push_back({s("final-date-unit-") + unit, s(u.chip), {}, unit == unit_, unit != unit_, false, unit});
  }
  std::vector<FinalChoiceRow> bases;
  const std::pair<const char*, const char*> basisLabels[] = {{"financial", "Apr – Mar (FY)"}, {"calendar", "Jan – Dec"}};
  for (const auto& [basis, label] : basisLabels) {
    const bool chosen = yearBasis_ == QLatin1String(basis);
    bases.push_back({s("final-date-basis-") + s(basis), s(label), {}, chosen, !chosen, false, s(basis)});
  }

  std::vector<FinalChoiceRow> options;
  for (const FinalDateSelection& p : namedOptions()) {
    // While the number field is the chosen way, a row with the same dates is not highlighted as
    // well. Rows take no tap during a load, since the reply may replace them.
    options.push_back({s("final-date-option-") + p.key, p.label, s("from ") + withNonBreakingHyphens(OnbFmt::date(p.fromYmd)),
                       !keepCustom_ && selectedPeriod(p), !loadingPeriods_ && choosable(p)});
  }

  std::vector<FinalChoiceRow> full;
  for (const FinalDateSelection& p : fullPeriods()) {
    full.push_back({s("final-date-full-") + p.key, p.label, rangeText(p.fromYmd, p.toYmd), !keepCustom_ && selectedPeriod(p), choosable(p)});
  }

  std::vector<FinalCalendarCell> cells;
  if (month_.isValid()) {
    // On page "cexact" the calendar shows the comparison dates, the days inside the main period marked.
    const bool forCompare = compare_ && calendarForCompare_;
    const auto fromYmd = ymdOfTyped(forCompare ? compare_->fromText() : from_);
    const auto toYmd = ymdOfTyped(forCompare ? compare_->toText() : to_);
    // Qt counts Monday as 1 and Sunday as 7, so the remainder puts Sunday at 0. September 2026
    // starts on a Tuesday: 2 blanks and 30 days give (2 + 30 + 6) / 7 = 5 rows, or 35 cells.
    const int lead = month_.dayOfWeek() % 7;
    const int days = month_.daysInMonth();
    const int rows = (lead + days + 6) / 7;
    for (int i = 0; i < rows * 7; ++i) {
      // With 2 leading blanks, cell 0 gives -1 and cell 2 gives day 1. Numbers outside the month
      // become empty cells that keep the rows full.
      const int day = i - lead + 1;
      if (day < 1 || day > days) {
        cells.push_back({});
        continue;
      }
      const QDate d(month_.year(), month_.month(), day);
      const QString ymd = onbYmd(d);
      const bool isFrom = fromYmd && *fromYmd == ymd;
      const bool isTo = toYmd && *toYmd == ymd;
      // Both ends must be readable. If To lies before From no day is in the band, though both ends
      // are still marked.
      const bool inBand = fromYmd && toYmd && *fromYmd <= ymd && ymd <= *toYmd;
      // Today is the service's reference date, not the device's, and is not marked when it is an
      // end of the range. While comparing, days are open to tapping beyond this picker's limits.
      cells.push_back({day, ymd, OnbFmt::fullDate(d), isFrom || isTo, inBand, isFrom, isTo,
                       periods_ && periods_->referenceDate == ymd && !isFrom && !isTo, forCompare || allowed(ymd),
                       forCompare && inBand && !dateError_ && draft_.fromYmd <= ymd && ymd <= draft_.toYmd});
    }
  }

  // Each model tells its view only of the rows that changed.
  quickChips_->setRows(std::move(chips));
  unitChips_->setRows(std::move(units));
  basisChips_->setRows(std::move(bases));
  optionRows_->setRows(std::move(options));
  fullRows_->setRows(std::move(full));
  calendarCells_->setRows(std::move(cells));
  if (compare_) compare_->refreshViews();
  groups_.tell(this);
  Q_EMIT changed();
}

// ---------------------------------------------------------------------------------------------------
// Main page

void FinalDatePickerState::tapQuickChip(int index) {
  const std::vector<FinalDateSelection> chips = mainChipPeriods();
  if (index < 0 || index >= int(chips.size())) return;
  // Checked again here, because a tap can reach a greyed chip or one whose limits have changed
  // since the last refresh.
  if (!choosable(chips[size_t(index)])) return;
  if (compare_) compare_->forgetPair();
  pick(chips[size_t(index)]);
  refresh();
}

void FinalDatePickerState::retryQuick() { launchAndLog(loadQuick(), s("[PERIODS] ")); }

QCoro::Task<void> FinalDatePickerState::loadQuick() {
  QPointer<FinalDatePickerState> self(this);
  quickLoading_ = true;
  quickError_.reset();
  refresh();
  std::optional<FinalQuickChoices> got;
  try {
    QCoro::Task<FinalQuickChoices> job = finalQuickChoices(api());
    got = co_await std::move(job);
  } catch (...) {
  }
  // The picker may have been destroyed or ended during the wait, so nothing is written before this
  // check.
  if (!self || self->ended_) co_return;
  self->quickLoading_ = false;
  // The failure itself is swallowed above and shows up as an empty `got`. Choices from an earlier
  // load stay in place and only the message is added.
  if (got) {
    self->serverQuickPeriods_ = got->quickPeriods;
    self->quickChoices_.clear();
    for (const FinalDateSelection& p : got->choices) self->quickChoices_.emplace_back(p.key, p);
  } else {
    self->quickError_ = s("Quick choices could not load. Use Exact date range, or retry.");
  }
  self->refresh();
}

// ---------------------------------------------------------------------------------------------------
// More periods

void FinalDatePickerState::markCustom() {
  // Marks the number field as the chosen way. The draft is not changed; it follows when a number
  // has been loaded.
  if (keepCustom_) return;
  keepCustom_ = true;
  chosenKey_ = kCustom;
}

void FinalDatePickerState::tapOption(int index) {
  const std::vector<FinalDateSelection> options = namedOptions();
  // Ignored during a load, when the list may be about to change under the tap.
  if (loadingPeriods_ || index < 0 || index >= int(options.size())) return;
  if (!choosable(options[size_t(index)])) return;
  pick(options[size_t(index)]);
  refresh();
}

void FinalDatePickerState::tapFullPeriod(int index) {
  const std::vector<FinalDateSelection> full = fullPeriods();
  if (index < 0 || index >= int(full.size())) return;
  if (!choosable(full[size_t(index)])) return;
  pick(full[size_t(index)]);
  refresh();
}

void FinalDatePickerState::tapAnotherNumber() {
  markCustom();
  refresh();
  Q_EMIT focusCountRequested();
  // A number left from before is read at once; there is no typing to wait for.
  if (!count_.isEmpty()) launchAndLog(load(std::nullopt, true), s("[PERIODS] "));
}

void FinalDatePickerState::focusCount() {
  markCustom();
  refresh();
}

void FinalDatePickerState::typeCount(const QString& text) {
  if (text == count_) return;
  count_ = text;
  markCustom();
  numberChanged();
  refresh();
}

// Repeats what failed: a number whose period is still awaited is asked for again with its count,
// otherwise only the list is read.
void FinalDatePickerState::retryPeriods() { launchAndLog(load(std::nullopt, awaitingSelection_), s("[PERIODS] ")); }

// Outdates the running wait and load, and blocks Apply until the new number's period arrives.
// loadingPeriods_ is cleared here because the outdated load will return without doing so.
void FinalDatePickerState::numberChanged() {
  const quint64 generation = ++countTimer_;
  ++loadToken_;
  awaitingSelection_ = true;
  loadingPeriods_ = false;
  periodsError_.reset();
  countTimerRunning_ = true;
  launchAndLog(countWait(generation), s("[PERIODS] "));
}

QCoro::Task<void> FinalDatePickerState::countWait(quint64 generation) {
  QPointer<FinalDatePickerState> self(this);
  QCoro::Task<void> wait = Clock::instance().sleep(final_date_picker::kCountWait);
  co_await std::move(wait);
  // Only the last keystroke goes on. Typing 1 and then 8 starts two waits; the first wakes to find
  // the counter raised and returns, so just 18 is requested.
  if (!self || self->ended_ || self->countTimer_ != generation) co_return;
  self->countTimerRunning_ = false;
  QCoro::Task<void> job = self->load(std::nullopt, true);
  co_await std::move(job);
}

void FinalDatePickerState::changeUnit(const QString& unit) {
  bool known = false;
  for (const UnitInfo& u : kUnits) known = known || unit == QLatin1String(u.unit);
  if (!known || unit == unit_) return;
  // The lists, count and marks belong to the old unit and are dropped before the new load: 18
  // months must not turn into 18 quarters. The draft stays until another period is picked.
  cancelPending();
  unit_ = unit;
  mode_ = s("current");
  count_.clear();
  fullYears_.clear();
  // cancelPending() does not cover the full years, so their counter is raised separately.
  ++fullYearsToken_;
  periods_.reset();
  keepCustom_ = false;
  chosenKey_.reset();
  periodsError_.reset();
  refresh();
  launchAndLog(load(), s("[PERIODS] "));
}

void FinalDatePickerState::changeBasis(const QString& basis) {
  if ((basis != QLatin1String("financial") && basis != QLatin1String("calendar")) || basis == yearBasis_) return;
  cancelPending();
  yearBasis_ = basis;
  // The options depend on the basis and are dropped. fullYears_ may stay, since loadFullYears()
  // asks with a fixed basis.
  periods_.reset();
  chosenKey_.reset();
  keepCustom_ = false;
  refresh();
  launchAndLog(load(), s("[PERIODS] "));
}

// Without `select` it reads only the unit's list and leaves the draft alone; with it, it sends a
// count and makes the returned period the draft. Starting a load outdates the earlier one and a
// running typing wait.
QCoro::Task<void> FinalDatePickerState::load(std::optional<qint64> chosenCount, bool select) {
  QPointer<FinalDatePickerState> self(this);
  ++countTimer_;
  countTimerRunning_ = false;
  const quint64 token = ++loadToken_;
  std::optional<qint64> count = chosenCount;
  // The count comes from the argument, then the number field if that is in use, then the chosen
  // row's key: "6" gives 6, "thism" gives none.
  if (!count) count = keepCustom_ ? integerOf(count_) : (chosenKey_ ? integerOf(*chosenKey_) : std::nullopt);
  // Refused without a request: an empty field, 0 and 1001 fail, 1 and 1000 pass. Apply stays
  // blocked, so the old draft is not taken for the typed number.
  if (select && (!count || *count < 1 || *count > 1000)) {
    loadingPeriods_ = false;
    awaitingSelection_ = true;
    periodsError_ = kCountError;
    refresh();
    co_return;
  }
  loadingPeriods_ = true;
  awaitingSelection_ = select;
  periodsError_.reset();
  refresh();
  // Taken before the wait, so the reply is named by the unit it was asked for.
  const QString unit = unit_;
  FinalDateApi::LoadArgs args{unit, mode_, yearBasis_, select ? count : std::nullopt, std::nullopt};

  std::optional<FinalDatePeriods> reply;
  std::exception_ptr failure;
  try {
    QCoro::Task<FinalDatePeriods> job = api().load(std::move(args));
    reply = co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  // A newer load or cancelPending() has raised the counter. The flags then belong to that later
  // step, so they are not touched here.
  if (!self || self->ended_ || self->loadToken_ != token) co_return;
  auto* me = self.data();
  me->loadingPeriods_ = false;
  if (failure) {
    bool refused = false;
    // The held error is thrown again just to learn its type. Status 400 is shown as a number that
    // leaves the calendar, anything else as a failed load. awaitingSelection_ is left as it was,
    // which lets retryPeriods() repeat the same kind of request.
    try {
      std::rethrow_exception(failure);
    } catch (const ApiException& e) {
      refused = e.statusCode() == 400;
    } catch (...) {
    }
    me->periodsError_ = refused ? s("That number goes outside the calendar (1900–2100). Try a smaller number.")
                                : s("Periods could not load. Retry, or use Exact date range.");
    me->refresh();
    co_return;
  }
  me->periods_ = reply;
  me->awaitingSelection_ = false;
  // Filled from the first reply only, so later loads do not overwrite a year already there.
  if (me->year_.isEmpty()) me->year_ = reply->referenceDate.left(4);
  // keepCustom_ is passed on, so a period reached through the number field leaves that field
  // highlighted instead of a row.
  if (select && reply->selection) me->choose(final_date_picker::named(*reply->selection, unit, me->yearBasis_), me->keepCustom_);
  // Shown before the full years are read, so the options need not wait for two more requests.
  me->refresh();
  if (unit == QLatin1String("fy") || unit == QLatin1String("cy")) {
    QCoro::Task<void> years = me->loadFullYears(*reply);
    co_await std::move(years);
  }
}

// Builds the last three finished years: the newest from the reply's quick periods, the two before
// it from requests of their own. The counter drops the result if another run or a change of unit
// came in between.
QCoro::Task<void> FinalDatePickerState::loadFullYears(FinalDatePeriods reply) {
  QPointer<FinalDatePickerState> self(this);
  const quint64 token = ++fullYearsToken_;
  const QString unit = unit_;
  const QString lastKey = unit == QLatin1String("fy") ? s("lastfy") : s("lastcy");
  std::optional<FinalDateSelection> last;
  for (const FinalDateSelection& q : reply.quickPeriods) {
    if (q.key == lastKey) {
      last = q;
      break;
    }
  }
  // Without a last year there is nothing to count back from, so the list is emptied rather than
  // left showing an earlier one.
  if (!last) {
    fullYears_.clear();
    refresh();
    co_return;
  }
  // The start date names the year: 20250401 gives 2025, labelled "FY 2025-26" for financial years
  // and "Calendar year 2025" for a calendar one.
  const int y = last->fromYmd.left(4).toInt();
  last->label = final_date_picker::yearName(unit, y);
  // The newest year appears at once and remains alone if the further requests fail.
  fullYears_ = {*last};
  refresh();

  std::vector<FinalDateSelection> more;
  try {
    // Both requests start before the first is awaited. From 2025 they ask for 2024 and 2023.
    QCoro::Task<FinalDatePeriods> oneBack = api().load({unit, s("specific"), s("financial"), 1, y - 1});
    QCoro::Task<FinalDatePeriods> twoBack = api().load({unit, s("specific"), s("financial"), 1, y - 2});
    const FinalDatePeriods a = co_await std::move(oneBack);
    const FinalDatePeriods b = co_await std::move(twoBack);
    int endYear = y - 1;
    for (const FinalDatePeriods* p : {&a, &b}) {
      if (p->selection) {
        FinalDateSelection sel = *p->selection;
        sel.label = final_date_picker::yearName(unit, endYear);
        // Gives keys such as "fy-2024", which differ between years; the highlight and the row name
        // both rely on that.
        sel.key = unit + QLatin1Char('-') + QString::number(endYear);
        more.push_back(sel);
      }
      // Lowered even when a reply had no period, so the next one still gets its own year's label.
      --endYear;
    }
  } catch (...) {
    co_return;  // the full years stay as they are
  }
  if (!self || self->ended_ || self->fullYearsToken_ != token || self->unit_ != unit) co_return;
  auto* me = self.data();
  // Put together from local values, newest first, and not appended to fullYears_, so a repeated
  // run cannot list a year twice.
  std::vector<FinalDateSelection> years{*last};
  years.insert(years.end(), more.begin(), more.end());
  me->fullYears_ = std::move(years);
  me->refresh();
}
