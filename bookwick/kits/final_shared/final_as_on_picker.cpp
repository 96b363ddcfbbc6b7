/*
 * Drives the as-on pages on top of a shared FinalDatePickerState, which holds the draft, typed
 * text, shown month and server reply. User actions change that state or the closing fields here
 * and then call the state's refresh(), whose changed signal brings control back to rebuild the
 * rows. Quick dates, typed text and tapped days change the state at once, while a period end is
 * asked of the server and reaches the draft only with the reply. The free functions at the end
 * check the starting date, open the dialog and reduce its answer to one yyyyMMdd string.
 */
#include "kits/final_shared/final_as_on_picker.h"

#include "core/async.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"
#include "period/date_utils.h"

#include <QPointer>
#include <QVariantMap>

namespace {

// Reads the literal as UTF-8, which the en dash in the quarter names needs.
QString aon(const char* t) { return QString::fromUtf8(t); }

const QString kAsOnMain = QStringLiteral("main");
const QString kAsOnClosing = QStringLiteral("closing");
const QString kAsOnExact = QStringLiteral("asexact");
const QString kAsOnLoadError = QStringLiteral("Dates could not load. Use Exact date, or retry.");
const QString kAsOnPlain = QStringLiteral("Balance as on this date");
const QString kAsOnTail = QStringLiteral(" · balance as on this date");

// Both ends count. A null QDate has year 0, so it fails here as well.
bool asOnYearInRange(const QDate& d) { return d.year() >= 1900 && d.year() <= 2100; }
bool monthlyKind(const QString& kind) { return kind == QLatin1String("month") || kind == QLatin1String("quarter"); }

// Cuts by position, so it needs eight digits: 20260331 is read as 2026, 3 and 31. Its caller,
// tapDay(), checks the string first.
QString asOnTyped(const QString& ymd) {
  return onbTypedDate(QDate(ymd.left(4).toInt(), ymd.mid(4, 2).toInt(), ymd.mid(6, 2).toInt()));
}

struct AsOnKind {
  const char* kind;
  const char* label;
};
constexpr AsOnKind kAsOnKinds[] = {{"month", "Month"}, {"quarter", "Quarter"}, {"fy", "FY"}, {"cy", "Calendar yr"}};

// A tile of the period-ends page: its key, name and the month it asks for (0 for year ends).
struct AsOnTile {
  QString objectName;
  QString name;
  int month = 0;
  // The period's last day as yyyyMMdd, the form in which it is compared with the draft and tested
  // against the bounds.
  QString end;
};

}  // namespace

namespace final_as_on {

// Text that is not a valid date comes back unchanged. Going through toInt() drops the leading
// zero, so 20260401 reads "1 Apr 2026".
QString dmy(const QString& ymd) {
  if (!isValidPeriodDate(ymd)) return ymd;
  return QString::number(ymd.mid(6, 2).toInt()) + QLatin1Char(' ') + OnbFmt::monthAbbrev(ymd.mid(4, 2).toInt()) +
         QLatin1Char(' ') + ymd.left(4);
}

// The year is the one in which the financial year ends. Two padded digits matter at a century:
// 2000 gives "FY 1999-00". The double remainder keeps the suffix from going negative.
QString fy(int year) {
  return aon("FY ") + QString::number(year - 1) + QLatin1Char('-') +
         QStringLiteral("%1").arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}

// The year kinds ignore the month, so callers may pass 0 for them. A quarter is named by its last
// month, so 2026 with 3 gives 20260331, the same day as the month kind.
QString closingEnd(const QString& kind, int year, int month) {
  QDate end;
  if (kind == QLatin1String("fy")) {
    end = QDate(year, 3, 31);
  } else if (kind == QLatin1String("cy")) {
    end = QDate(year, 12, 31);
  } else {
    // Counting on from the first day takes care of leap years: February 2028 has 29 days, so 28
    // are added and the result is 20280229.
    const QDate first(year, month, 1);
    end = first.addDays(first.daysInMonth() - 1);
  }
  return onbYmd(end);
}

QString closingName(const QString& kind, int year, int month) {
  if (kind == QLatin1String("month"))
    return DateUtils::monthName(month) + QLatin1Char(' ') + QString::number(year) + aon(" month end");
  // The month is the quarter's last, so 3 gives Jan–Mar and 12 gives Oct–Dec.
  if (kind == QLatin1String("quarter"))
    return OnbFmt::monthAbbrev(month - 2) + aon("–") + OnbFmt::monthAbbrev(month) + QLatin1Char(' ') +
           QString::number(year) + aon(" quarter end");
  if (kind == QLatin1String("fy")) return fy(year) + aon(" year end");
  return aon("Calendar year ") + QString::number(year) + aon(" end");
}

}  // namespace final_as_on

using final_as_on::closingEnd;
using final_as_on::dmy;

// ---------------------------------------------------------------------------------------------------
// Life

FinalAsOnPicker::FinalAsOnPicker(FinalDatePickerState* picker)
    : QObject(picker),
      picker_(picker),
      quickRows_(new KeyedListModel<AsOnQuickRow>({{"rowName", &AsOnQuickRow::rowName},
                                                   {"label", &AsOnQuickRow::label},
                                                   {"dateText", &AsOnQuickRow::dateText},
                                                   {"picked", &AsOnQuickRow::picked},
                                                   {"choosable", &AsOnQuickRow::choosable},
                                                   {"dimmed", &AsOnQuickRow::dimmed}},
                                                  [](const AsOnQuickRow& r) { return r.rowName; }, this)),
      kindSegments_(new KeyedListModel<AsOnKindSegment>({{"rowName", &AsOnKindSegment::rowName},
                                                         {"label", &AsOnKindSegment::label},
                                                         {"kind", &AsOnKindSegment::kind},
                                                         {"selected", &AsOnKindSegment::selected}},
                                                        [](const AsOnKindSegment& r) { return r.kind; }, this)),
      tiles_(new KeyedListModel<AsOnTileRow>({{"rowName", &AsOnTileRow::rowName},
                                              {"name", &AsOnTileRow::name},
                                              {"second", &AsOnTileRow::second},
                                              {"chosen", &AsOnTileRow::chosen},
                                              {"future", &AsOnTileRow::future},
                                              {"choosable", &AsOnTileRow::choosable},
                                              {"dimmed", &AsOnTileRow::dimmed}},
                                             [](const AsOnTileRow& r) { return r.rowName; }, this)),
      dayCells_(new KeyedListModel<AsOnDayCell>({{"day", &AsOnDayCell::day},
                                                 {"ymd", &AsOnDayCell::ymd},
                                                 {"fullDate", &AsOnDayCell::fullDate},
                                                 {"chosen", &AsOnDayCell::chosen},
                                                 {"future", &AsOnDayCell::future},
                                                 {"choosable", &AsOnDayCell::choosable},
                                                 {"dimmed", &AsOnDayCell::dimmed}},
                                                [](const AsOnDayCell& c) { return c.ymd; }, this)) {
  // Every change of the shared state redraws the as-on pages too.
  connect(picker_, &FinalDatePickerState::changed, this, &FinalAsOnPicker::refresh);
  // The closing year and month must be set before refresh(), which builds the period-end tiles
  // from them. Today stands in when the state has no valid month yet.
  const QDate shown = picker_->month_.isValid() ? picker_->month_ : DateUtils::today();
  closingYear_ = shown.year();
  closingMonth_ = shown.month();
  refresh();
}

// Takes the closing year and month from the shown month once more, after validate(), and keeps the
// constructor's values if that month is not valid. The load is launched without waiting, so the
// pages show before the reply arrives.
void FinalAsOnPicker::start() {
  picker_->validate();
  const QDate shown = picker_->month_;
  if (shown.isValid()) {
    closingYear_ = shown.year();
    closingMonth_ = shown.month();
  }
  launchAndLog(load(), aon("[PERIODS] "));
}

// ---------------------------------------------------------------------------------------------------
// Loading

QCoro::Task<void> FinalAsOnPicker::load(bool select) {
  // The kind, year and month are copied before the wait, so browsing to another year meanwhile
  // cannot change what the reply is labelled as. A load without a selection leaves lastAsk_ alone.
  const Ask ask{closingKind_, closingYear_, closingMonth_};
  if (select) lastAsk_ = ask;
  QCoro::Task<void> job = loadAsked(select, ask);
  co_await std::move(job);
}

// Repeats the kind of load that failed. After a failed period end awaitingSelection_ is still
// true, so lastAsk_ is used even if the user has since moved to another kind or year; otherwise
// the plain list of dates is loaded again.
void FinalAsOnPicker::retry() {
  const bool select = picker_->awaitingSelection_;
  launchAndLog(loadAsked(select, select ? lastAsk_ : Ask{closingKind_, closingYear_, closingMonth_}),
               aon("[PERIODS] "));
}

QCoro::Task<void> FinalAsOnPicker::loadAsked(bool select, Ask ask) {
  // The dialog can close during the wait and take this object with it, so `self` must be tested
  // before any member is touched after the await.
  QPointer<FinalAsOnPicker> self(this);
  FinalDatePickerState* p = picker_;
  // Each load takes a new number, and a reply counts only while its number is still the latest. If
  // load 5 is overtaken by load 6, the reply to 5 is dropped and cannot clear the loading flag
  // that now belongs to 6.
  const quint64 token = ++p->loadToken_;
  p->loadingPeriods_ = true;
  p->awaitingSelection_ = select;
  p->periodsError_.reset();
  p->refresh();

  FinalDateApi::AsOnArgs args;
  if (select) {
    args.closing = ask.kind;
    args.year = ask.year;
    // Year ends carry no month; only month and quarter ends send one.
    if (monthlyKind(ask.kind)) args.month = ask.month;
  }
  std::optional<FinalDatePeriods> reply;
  // Any exception leaves `reply` empty, which is the one sign of failure tested below. The error
  // text is therefore the same whatever went wrong.
  try {
    QCoro::Task<FinalDatePeriods> job = p->api().loadAsOn(std::move(args));
    reply = co_await std::move(job);
  } catch (...) {
  }
  // The picker owns this object: when it is gone, so is `self`.
  if (!self || p->ended_ || p->loadToken_ != token) co_return;
  p->loadingPeriods_ = false;
  if (!reply) {
    // Awaiting keeps its value, so Retry asks for the same period end.
    p->periodsError_ = kAsOnLoadError;
    p->refresh();
    co_return;
  }
  // Replaced only on success, so after a failed reload the quick dates of the earlier reply stay
  // on show.
  p->periods_ = reply;
  p->awaitingSelection_ = false;
  // The server's selection becomes the draft, while its label is built from the copied request,
  // not from the closing fields, which may have moved on. A reply without a selection leaves the
  // draft and its label as they were.
  if (select && reply->selection) {
    p->choose(*reply->selection);
    closingLabel_ = final_as_on::closingName(ask.kind, ask.year, ask.month);
    exactPicked_ = false;
  }
  p->refresh();
}

// Gives a copy, so a caller such as tapQuick() can keep a reference into its own vector while the
// shared state changes. The list is empty until a reply is held.
std::vector<FinalDateSelection> FinalAsOnPicker::options() const {
  if (!picker_->periods_) return {};
  return picker_->periods_->options;
}

// ---------------------------------------------------------------------------------------------------
// Pages

QString FinalAsOnPicker::page() const {
  // The page name is shared with the period picker's other mode, so a name that is not one of the
  // two as-on subpages counts as the main page.
  const QString& p = picker_->page_;
  return p == kAsOnClosing || p == kAsOnExact ? p : kAsOnMain;
}

FinalAsOnPicker::Page FinalAsOnPicker::pageKind() const {
  const QString p = page();
  return p == kAsOnClosing ? Page::ClosingPage : p == kAsOnExact ? Page::AsOnExactPage : Page::AsOnMainPage;
}

QString FinalAsOnPicker::title() const {
  const QString p = page();
  if (p == kAsOnClosing) return aon("Another period end");
  if (p == kAsOnExact) return aon("Exact date");
  return picker_->in_.title;
}

// The tiles open on the draft's year, but while the typed date is in error the year last browsed
// stays.
void FinalAsOnPicker::openClosing() {
  if (!picker_->dateError_) closingYear_ = picker_->draft_.toDate().year();
  picker_->go(kAsOnClosing);
  // Asks for the dates only when there is no reply and none is on its way, for instance after the
  // first load failed.
  const bool load = !picker_->periods_ && !picker_->loadingPeriods_;
  picker_->refresh();
  if (load) launchAndLog(this->load(), aon("[PERIODS] "));
}

// The grid opens on the month of the typed date. If that text does not read or lies outside 1900
// to 2100, the draft's month is used instead.
void FinalAsOnPicker::openExact() {
  const auto d = onbParseTypedDate(picker_->to_);
  picker_->setMonth(d && asOnYearInRange(*d) ? *d : picker_->draft_.toDate());
  picker_->go(kAsOnExact);
  picker_->refresh();
}

void FinalAsOnPicker::back() { picker_->back(); }

bool FinalAsOnPicker::systemBack() {
  if (page() == kAsOnMain) return true;
  back();
  return false;
}

// ---------------------------------------------------------------------------------------------------
// The chosen date and what it means

bool FinalAsOnPicker::hasError() const { return picker_->dateError_.has_value(); }

QString FinalAsOnPicker::selectedText() const {
  return hasError() ? aon("Check the date") : dmy(picker_->draft_.toYmd);
}

// The order settles dates that have several names. An option with the draft's own key wins, then
// the label of a chosen period end, then the plain text for a typed or tapped date. Matching by
// date alone comes last and serves the opening draft: its key is "custom", yet at 20260331 it
// takes the label of an option ending that day.
QString FinalAsOnPicker::meaning() const {
  const FinalDateSelection& draft = picker_->draft_;
  const std::vector<FinalDateSelection> opts = options();
  for (const FinalDateSelection& o : opts)
    if (o.key == draft.key) return o.label + kAsOnTail;
  if (closingLabel_) return *closingLabel_;
  if (exactPicked_) return kAsOnPlain;
  for (const FinalDateSelection& o : opts)
    if (o.toYmd == draft.toYmd) return o.label + kAsOnTail;
  return kAsOnPlain;
}

QString FinalAsOnPicker::selectedDetail() const { return picker_->dateError_.value_or(meaning()); }

QString FinalAsOnPicker::footerMeaning() const { return hasError() ? aon("Fix the date to apply") : meaning(); }

// Comparing as text works because yyyyMMdd sorts in date order: "20260401" is after "20260331".
// The reference day itself is not future.
bool FinalAsOnPicker::future(const QString& ymd) const {
  return picker_->periods_ && ymd > picker_->periods_->referenceDate;
}

QString FinalAsOnPicker::futureNote() const {
  if (hasError()) return {};
  const FinalDateSelection& draft = picker_->draft_;
  // The draft's own flag is enough by itself, so the note can show even while no reply is held to
  // compare with.
  return draft.includesFuture || future(draft.toYmd) ? aon("Future date selected.") : QString();
}

bool FinalAsOnPicker::loading() const { return picker_->loadingPeriods_; }

QString FinalAsOnPicker::loadError() const { return picker_->periodsError_.value_or(QString()); }

// The key is tried before the date, so of two options ending on 20260331 only the one chosen gets
// the mark. If the option with the draft's key now ends on another day, nothing is marked, and no
// other option is tried.
int FinalAsOnPicker::pickedIndex() const {
  if (hasError()) return -1;
  const FinalDateSelection& draft = picker_->draft_;
  const std::vector<FinalDateSelection> opts = options();
  for (size_t i = 0; i < opts.size(); ++i)
    if (opts[i].key == draft.key) return opts[i].toYmd == draft.toYmd ? int(i) : -1;
  for (size_t i = 0; i < opts.size(); ++i)
    if (opts[i].toYmd == draft.toYmd) return int(i);
  return -1;
}

// One option out of bounds is enough for the note. Loading is not considered here, so the note
// does not appear just because the rows are blocked during a load.
QString FinalAsOnPicker::boundNote() const {
  for (const FinalDateSelection& o : options())
    if (!picker_->choosable(o))
      return aon("Greyed dates are outside the dates this screen can show. Use Exact date for another date.");
  return {};
}

void FinalAsOnPicker::tapQuick(int index) {
  const std::vector<FinalDateSelection> opts = options();
  if (index < 0 || index >= int(opts.size())) return;
  const FinalDateSelection& o = opts[size_t(index)];
  // Repeats the test that greys the row in refresh(), since QML can call this with any index at
  // any time.
  if (picker_->loadingPeriods_ || !picker_->choosable(o)) return;
  picker_->cancelPending();
  picker_->periodsError_.reset();
  picker_->choose(o);
  // Both are cleared so that meaning() cannot fall back to an earlier period end or exact date if
  // a later reply no longer has this option's key.
  closingLabel_.reset();
  exactPicked_ = false;
  picker_->refresh();
}

// ---------------------------------------------------------------------------------------------------
// Period ends


void FinalAsOnPicker::chooseKind(const QString& kind) {
  // An unknown kind or the current one changes nothing. A new kind only swaps the tiles; the draft
  // stays until a tile is tapped and answered.
  bool known = false;
  for (const AsOnKind& k : kAsOnKinds) known = known || kind == QLatin1String(k.kind);
  if (!known || kind == closingKind_) return;
  closingKind_ = kind;
  picker_->refresh();
}

QString FinalAsOnPicker::yearText() const {
  return closingKind_ == QLatin1String("fy") ? final_as_on::fy(closingYear_) : QString::number(closingYear_);
}

// Tests the earliest period end of the next year: 31 March for quarters, 31 January for months;
// year kinds ignore the month. With months, 2025 shown and a reference day of 20260115, 20260131
// is later, so the button is grey. It still works, as nextYear() stops only at 2100.
bool FinalAsOnPicker::nextYearGrey() const {
  const int month = closingKind_ == QLatin1String("quarter") ? 3 : 1;
  return future(closingEnd(closingKind_, closingYear_ + 1, month));
}

void FinalAsOnPicker::previousYear() {
  if (!previousYearEnabled()) return;
  --closingYear_;
  picker_->refresh();
}

void FinalAsOnPicker::nextYear() {
  if (!nextYearEnabled()) return;
  ++closingYear_;
  picker_->refresh();
}

int FinalAsOnPicker::tileColumns() const {
  if (closingKind_ == QLatin1String("month")) return picker_->largeText() ? 2 : 3;
  if (closingKind_ == QLatin1String("quarter")) return 2;
  return 1;
}

QString FinalAsOnPicker::closingNote() const {
  const QString what = closingKind_ == QLatin1String("month")     ? aon("A month")
                       : closingKind_ == QLatin1String("quarter") ? aon("A quarter")
                                                                  : aon("A year");
  return what + aon(" that has not ended yet is shown as future; it can still be chosen.");
}

namespace {

// Both refresh() and tapTile() build their list here, so a row's index finds the same tile in
// either as long as kind and year are unchanged.
std::vector<AsOnTile> tilesOf(const QString& kind, int year) {
  std::vector<AsOnTile> out;
  if (kind == QLatin1String("month")) {
    for (int m = 1; m <= 12; ++m)
      out.push_back({aon("final-as-on-month-") + QString::number(m), OnbFmt::monthAbbrev(m), m, closingEnd(kind, year, m)});
  } else if (kind == QLatin1String("quarter")) {
    // Steps through the last months of the quarters, 3, 6, 9 and 12; the month kept with the tile
    // is the one later sent to the server.
    for (int m = 3; m <= 12; m += 3)
      out.push_back({aon("final-as-on-quarter-") + QString::number(m),
                     OnbFmt::monthAbbrev(m - 2) + aon("–") + OnbFmt::monthAbbrev(m), m, closingEnd(kind, year, m)});
  } else {
    // Year kinds give a single tile, named by its date, and month 0 tells tapTile() to leave
    // closingMonth_ alone.
    const QString end = closingEnd(kind, year, 0);
    out.push_back({aon("final-as-on-") + kind, dmy(end), 0, end});
  }
  return out;
}

}  // namespace

// The draft does not change here; it waits for the reply. Only a period end already awaited blocks
// the tap. A plain load still running does not, because the new load's token overtakes it.
void FinalAsOnPicker::tapTile(int index) {
  const std::vector<AsOnTile> all = tilesOf(closingKind_, closingYear_);
  if (index < 0 || index >= int(all.size())) return;
  const AsOnTile& t = all[size_t(index)];
  if (picker_->awaitingSelection_ || !picker_->allowed(t.end)) return;
  // Must come before load(), which copies closingMonth_ into its request.
  if (t.month) closingMonth_ = t.month;
  exactPicked_ = false;
  launchAndLog(load(true), aon("[PERIODS] "));
}

// ---------------------------------------------------------------------------------------------------
// Exact date

QString FinalAsOnPicker::dateText() const { return picker_->to_; }

QString FinalAsOnPicker::dateError() const { return picker_->dateError(); }

// Text equal to what is held is ignored, so the field reporting its own value back does not wipe
// the label of a chosen period end or mark the date as typed.
void FinalAsOnPicker::typeDate(const QString& text) {
  if (text == picker_->to_) return;
  picker_->to_ = text;
  closingLabel_.reset();
  exactPicked_ = true;
  picker_->typed();
  picker_->refresh();
}

// Text that does not read, or a year outside 1900 to 2100, leaves the grid on the month it shows.
void FinalAsOnPicker::openCalendar() {
  const auto d = onbParseTypedDate(picker_->to_);
  if (!d || !asOnYearInRange(*d)) return;
  picker_->setMonth(*d);
  picker_->refresh();
}

QString FinalAsOnPicker::monthTitle() const {
  const QDate& m = picker_->month_;
  return DateUtils::monthName(m.month()) + QLatin1Char(' ') + QString::number(m.year());
}

bool FinalAsOnPicker::previousMonthEnabled() const { return picker_->previousMonthEnabled(); }
bool FinalAsOnPicker::nextMonthEnabled() const { return picker_->nextMonthEnabled(); }

// Looks at the first day of the next month: with March 2026 shown and a reference day of 20260331,
// 20260401 is later, so the arrow is grey.
bool FinalAsOnPicker::nextMonthGrey() const { return future(onbYmd(picker_->month_.addMonths(1))); }

void FinalAsOnPicker::previousMonth() { picker_->previousMonth(); }
void FinalAsOnPicker::nextMonth() { picker_->nextMonth(); }

QStringList FinalAsOnPicker::weekdayLetters() const {
  return {aon("M"), aon("T"), aon("W"), aon("T"), aon("F"), aon("S"), aon("S")};
}

// A tapped day is written into the typed field, so the field and the grid agree. The chosen key
// and the closing label are dropped before validate(true), so it does not run with leftovers of an
// earlier choice.
void FinalAsOnPicker::tapDay(const QString& ymd) {
  if (!isValidPeriodDate(ymd) || !picker_->allowed(ymd)) return;
  picker_->to_ = asOnTyped(ymd);
  picker_->cancelPending();
  picker_->chosenKey_.reset();
  picker_->keepCustom_ = false;
  picker_->periodsError_.reset();
  closingLabel_.reset();
  exactPicked_ = true;
  picker_->validate(true);
  picker_->refresh();
}

// ---------------------------------------------------------------------------------------------------
// Views

void FinalAsOnPicker::refresh() {
  // Rebuilds all four lists from the current state on every call and only reads the shared state
  // while doing so.
  const FinalDatePickerState& p = *picker_;
  const bool error = p.dateError_.has_value();

  std::vector<AsOnQuickRow> rows;
  const std::vector<FinalDateSelection> opts = options();
  const int pickedAt = pickedIndex();
  for (size_t i = 0; i < opts.size(); ++i) {
    const FinalDateSelection& o = opts[i];
    const bool picked = int(i) == pickedAt;
    // Quick rows are blocked during any load, since the reply may replace them. The picked row is
    // never dimmed, so the current choice stays readable while it cannot be tapped.
    const bool choosable = !p.loadingPeriods_ && p.choosable(o);
    rows.push_back({aon("final-date-option-") + o.key, o.label, dmy(o.toYmd), picked, choosable, !choosable && !picked});
  }

  std::vector<AsOnKindSegment> segments;
  for (const AsOnKind& k : kAsOnKinds)
    segments.push_back({aon("final-as-on-closing-") + aon(k.kind), aon(k.label), aon(k.kind), closingKind_ == QLatin1String(k.kind)});

  std::vector<AsOnTileRow> tiles;
  for (const AsOnTile& t : tilesOf(closingKind_, closingYear_)) {
    const bool chosen = !error && p.draft_.toYmd == t.end;
    const bool fut = future(t.end);
    // Tiles come from the closing fields and not from the reply, so they stay open during a plain
    // load and are blocked only while a period end is awaited.
    const bool choosable = !p.awaitingSelection_ && p.allowed(t.end);
    QString second;
    if (fut)
      second = aon("future");
    else if (closingKind_ == QLatin1String("month"))
      second = aon("ends ") + QString::number(t.end.right(2).toInt());
    else if (closingKind_ == QLatin1String("quarter"))
      second = aon("ends ") + QString::number(t.end.right(2).toInt()) + QLatin1Char(' ') + OnbFmt::monthAbbrev(t.month);
    else
      second = aon("year end");
    tiles.push_back({t.objectName, t.name, second, chosen, fut, choosable, !choosable && !chosen});
  }

  std::vector<AsOnDayCell> cells;
  if (p.month_.isValid()) {
    const QDate first = p.month_;
    const int lead = first.dayOfWeek() - 1;  // Monday counts one
    const int days = first.daysInMonth();
    // Adding 6 rounds up to whole weeks. March 2026 starts on a Sunday, so lead is 6 and (6 + 31 +
    // 6) / 7 gives 6 rows, 42 cells.
    const int rowsNeeded = (lead + days + 6) / 7;
    for (int i = 0; i < rowsNeeded * 7; ++i) {
      // With lead 6 the cells 0 to 5 give days below 1 and stay empty, and cell 6 is day 1.
      const int day = i - lead + 1;
      if (day < 1 || day > days) {
        cells.push_back({});
        continue;
      }
      const QDate d(first.year(), first.month(), day);
      const QString ymd = onbYmd(d);
      const bool chosen = !error && p.draft_.toYmd == ymd;
      const bool allowed = p.allowed(ymd);
      cells.push_back({day, ymd, OnbFmt::fullDate(d), chosen, future(ymd), allowed, !allowed && !chosen});
    }
  }

  // Each model tells its view only of the rows that changed.
  quickRows_->setRows(std::move(rows));
  kindSegments_->setRows(std::move(segments));
  tiles_->setRows(std::move(tiles));
  dayCells_->setRows(std::move(cells));
  // Comes after the models are set, so whoever hears of the change already reads the new rows.
  groups_.tell(this);
  Q_EMIT changed();
}

// ---------------------------------------------------------------------------------------------------
// Opening

FinalDatePickerInputs finalAsOnInputs(const QString& date, const FinalAsOnOptions& options) {
  const auto d = onbParseTypedDate(date);
  if (!d || !asOnYearInRange(*d)) throw InvalidArgumentError(aon("Choose a valid as on date."));
  // A single day is a range with equal ends. No option was chosen yet, hence the key "custom", and
  // meaning() looks for a name by date.
  FinalDateSelection day;
  day.fromYmd = onbYmd(*d);
  day.toYmd = day.fromYmd;
  day.label = aon("As on date");
  day.key = aon("custom");
  day.description = kAsOnPlain;
  day.includesFuture = false;
  FinalDatePickerInputs in;
  in.initial = day;
  in.api = options.api;
  in.title = options.title;
  in.asOn = true;
  // The bounds are passed on for the picker to apply; the starting date is checked above only
  // against 1900 to 2100.
  in.earliestYmd = options.earliestYmd;
  in.latestYmd = options.latestYmd;
  return in;
}

QCoro::Task<std::optional<QString>> showFinalAsOnDateSelector(DialogHost* host, QString date,
                                                              FinalAsOnOptions options) {
  // Runs before the dialog is opened. As this is a coroutine, a bad date reaches the caller as an
  // exception when the task is awaited.
  FinalDatePickerInputs in = finalAsOnInputs(date, options);
  QCoro::Task<std::optional<FinalDateSelection>> open = showFinalDateSelector(host, std::move(in));
  const std::optional<FinalDateSelection> chosen = co_await std::move(open);
  if (!chosen) co_return std::nullopt;
  co_return chosen->toYmd;
}
