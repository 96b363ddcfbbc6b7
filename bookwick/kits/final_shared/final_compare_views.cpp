/*
 * Backs the comparison controls: setters take what the screen gives and signal when the value
 * differs, and picker coroutines turn a user's choice into a callback followed by a signal. A
 * choice is not written into the control's own selection or comparison; the screen has to pass it
 * back through the setters. A control can go away while its dialog is open, so the coroutines hold
 * a QPointer to it and test that after the await before touching members. The pair strip joins
 * loaded quick periods with fixed pairs, and rebuilds its chips on chipsChanged so that the picked
 * mark follows the selection and the comparison.
 */
#include "kits/final_shared/final_compare_views.h"

#include "core/async.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_compare_picker.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/final_shared/final_quick_period_strip.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>

namespace {

// Decodes as UTF-8, which the middle dot and the en dash in the texts below need.
QString compareS(const char* t) { return QString::fromUtf8(t); }

const QString kLog = QStringLiteral("[PERIOD] ");

// The controls keep a limit as plain text while the pickers take an optional, so empty text has to
// become "no limit" here.
std::optional<QString> nonEmpty(const QString& t) { return t.isEmpty() ? std::nullopt : std::optional<QString>(t); }

// The as-on picker from that date: its chosen day.
QCoro::Task<std::optional<QString>> openAsOn(DialogHost* host, QString date, FinalDateApi* api, QString title,
                                             std::optional<QString> earliest, std::optional<QString> latest) {
  FinalAsOnOptions options;
  options.api = api;
  options.earliestYmd = std::move(earliest);
  options.latestYmd = std::move(latest);
  options.title = std::move(title);
  auto open = showFinalAsOnDateSelector(host, std::move(date), std::move(options));
  co_return co_await std::move(open);
}

}  // namespace

// Without a comparison the "compare" key is left out, not set to null, so QML reads it as
// undefined.
QVariantMap finalCompareChoiceToMap(const FinalCompareChoice& choice) {
  QVariantMap m{{compareS("main"), finalSelectionToMap(choice.main)}, {compareS("relation"), finalRelationName(choice.relation)}};
  if (choice.comparison) m.insert(compareS("compare"), finalSelectionToMap(*choice.comparison));
  return m;
}

// Hands on the dialog's own task without awaiting it; the caller's co_await waits for the dialog.
QCoro::Task<std::optional<FinalDateSelection>> FinalComparePickers::period(DialogHost* host, FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

QCoro::Task<std::optional<FinalCompareChoice>> FinalComparePickers::compare(DialogHost* host, FinalDateApi* api,
                                                                            std::optional<FinalDateSelection> compare,
                                                                            FinalDateSelection main,
                                                                            FinalCompareRelation relation) {
  return showFinalCompareDateSelector(host, api, std::move(compare), std::move(main), relation);
}

QCoro::Task<std::optional<QString>> FinalComparePickers::asOn(DialogHost* host, QString date, FinalDateApi* api,
                                                              QString title, std::optional<QString> earliest,
                                                              std::optional<QString> latest) {
  return openAsOn(host, std::move(date), api, std::move(title), std::move(earliest), std::move(latest));
}

// Makes a new object per call, so the controls built with it do not share one.
FinalComparePickersPtr FinalComparePickers::defaults() { return std::make_shared<FinalComparePickers>(); }

// A date never breaks across lines at its hyphens.
QString finalCompareDateText(const QString& ymd) { return OnbFmt::date(ymd).replace(QLatin1Char('-'), QChar(0x2011)); }

// A one-day selection still shows both ends, with the same date on each side of the dash.
QString finalCompareRangeText(const FinalDateSelection& sel) {
  return finalCompareDateText(sel.fromYmd) + compareS(" – ") + finalCompareDateText(sel.toYmd);
}

// Both limits are exclusive. A width of exactly 300 is not narrow; a scale of 1.35 gives 18.9 and
// is not narrow either, while 1.4 gives 19.6 and is, however wide the line.
bool finalComparisonLineNarrow(double lineWidth, double textScale) { return lineWidth < 300 || 14 * textScale > 19; }

// ---------------------------------------------------------------------------------------------------
// FinalCompareControlState

FinalCompareControlState::FinalCompareControlState(QObject* parent)
    : ScreenState(parent), pickers_(FinalComparePickers::defaults()) {}

// An equal value emits nothing, so a binding that writes back what it has just read does not loop.
// The other setters that signal keep the same rule.
void FinalCompareControlState::setSelection(const FinalDateSelection& sel) {
  if (sel == selection_) return;
  selection_ = sel;
  Q_EMIT changed();
}

void FinalCompareControlState::setRelation(FinalCompareRelation r) {
  if (r == relation_) return;
  relation_ = r;
  Q_EMIT changed();
}

// A name that matches no relation turns the comparison off; it does not keep the earlier relation.
void FinalCompareControlState::setRelationName(const QString& name) {
  setRelation(finalRelationFromName(name).value_or(FinalCompareRelation::off));
}

void FinalCompareControlState::setComparison(std::optional<FinalDateSelection> sel) {
  if (sel == comparison_) return;
  comparison_ = std::move(sel);
  Q_EMIT changed();
}


void FinalCompareControlState::setNote(const QString& n) {
  if (n == note_) return;
  note_ = n;
  Q_EMIT changed();
}

// Only the two fixed relations are named in the title; off and custom share the bare text after
// the switch.
QString FinalCompareControlState::compareTitle() const {
  switch (relation_) {
    case FinalCompareRelation::lastYear:
      return compareS("Compare with · Same period last year");
    case FinalCompareRelation::before:
      return compareS("Compare with · Previous period");
    case FinalCompareRelation::off:
    case FinalCompareRelation::custom:
      break;
  }
  return compareS("Compare with");
}

// Reports the wish and changes nothing itself: comparing() stays false until the screen sets a
// relation. The C++ callback runs before the QML signal, as it does in the other hand-back
// methods.
void FinalCompareControlState::turnOn() {
  if (onCompareOn_) onCompareOn_();
  Q_EMIT compareOn();
}

void FinalCompareControlState::remove() {
  if (onRemove_) onRemove_();
  Q_EMIT compareRemoved();
}

// Launches the coroutine and returns without waiting for the picker.
void FinalCompareControlState::change() { launchAndLog(changeFlow(), kLog); }

QCoro::Task<void> FinalCompareControlState::changeFlow() {
  // Taken before the await, while the control surely exists. After the await, members are reached
  // through `me` once `self` has been tested.
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!pickers_) co_return;
  // The picker gets the values of this moment; what the screen sets while the dialog is open does
  // not reach it.
  auto opening = pickers_->compare(dialogs(), &api(), comparison_, selection_, relation_);
  const std::optional<FinalCompareChoice> chosen = co_await std::move(opening);
  // No choice, a control that is gone and a control no longer shown all end here, with neither
  // callback nor signal.
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  if (me->onChoice_) me->onChoice_(*chosen);
  Q_EMIT me->choiceChosen(finalCompareChoiceToMap(*chosen));
}

// ---------------------------------------------------------------------------------------------------
// FinalComparisonDateControlState

FinalComparisonDateControlState::FinalComparisonDateControlState(QObject* parent)
    : ScreenState(parent), pickers_(FinalComparePickers::defaults()) {
  // The setters below emit just changed(), while the properties notify through the group signals.
  // This link carries the one to the others; without it QML bindings would not hear of a change.
  groups_.follow(this, &FinalComparisonDateControlState::changed);
}

void FinalComparisonDateControlState::setSelection(const FinalDateSelection& sel) {
  if (sel == selection_) return;
  selection_ = sel;
  Q_EMIT changed();
}

void FinalComparisonDateControlState::setComparison(std::optional<FinalDateSelection> sel) {
  if (sel == comparison_) return;
  comparison_ = std::move(sel);
  Q_EMIT changed();
}


void FinalComparisonDateControlState::setAsOn(bool v) {
  if (v == asOn_) return;
  asOn_ = v;
  Q_EMIT changed();
}

void FinalComparisonDateControlState::setCompare(bool v) {
  if (v == compare_) return;
  compare_ = v;
  Q_EMIT changed();
}

void FinalComparisonDateControlState::setPlainWhenSingle(bool v) {
  if (v == plainWhenSingle_) return;
  plainWhenSingle_ = v;
  Q_EMIT changed();
}

void FinalComparisonDateControlState::setEarliestYmd(const QString& v) {
  if (v == earliestYmd_) return;
  earliestYmd_ = v;
  Q_EMIT changed();
}

void FinalComparisonDateControlState::setLatestYmd(const QString& v) {
  if (v == latestYmd_) return;
  latestYmd_ = v;
  Q_EMIT changed();
}

void FinalComparisonDateControlState::setLineWidth(double w) {
  if (w == lineWidth_) return;
  lineWidth_ = w;
  Q_EMIT changed();
}

void FinalComparisonDateControlState::setTextScale(double sc) {
  if (sc == textScale_) return;
  textScale_ = sc;
  Q_EMIT changed();
}

// The word "Main" appears only beside a comparison: as-on alone reads "Date", as-on with compare
// reads "Main date".
QString FinalComparisonDateControlState::mainTitle() const {
  if (compare_) return asOn_ ? compareS("Main date") : compareS("Main period");
  return asOn_ ? compareS("Date") : compareS("Period");
}

// The order of the tests matters. As-on comes before narrow because it shows one date, the end of
// the range, and has nothing to wrap; a narrow range puts its dates on two lines and drops the
// dash.
QString FinalComparisonDateControlState::valueOf(const std::optional<FinalDateSelection>& sel) const {
  if (!sel) return compareS("Choose dates");
  if (asOn_) return finalCompareDateText(sel->toYmd);
  if (narrow()) return finalCompareDateText(sel->fromYmd) + QLatin1Char('\n') + finalCompareDateText(sel->toYmd);
  return finalCompareRangeText(*sel);
}

// One busy_ flag guards both lines, so a second tap on either one cannot open another dialog over
// the first.
void FinalComparisonDateControlState::changeMain() {
  if (!busy_) launchAndLog(changeFlow(false), kLog);
}

void FinalComparisonDateControlState::changeComparison() {
  if (!busy_) launchAndLog(changeFlow(true), kLog);
}

// Opens the picker for one line, the comparison when the flag is true and the main one otherwise,
// and reports the result through that line's own callback and signal.
QCoro::Task<void> FinalComparisonDateControlState::changeFlow(bool comparisonLine) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // A copy from before the await, so the "nothing changed" test near the end compares with what
  // the picker opened on, even if the screen has set other dates since.
  const std::optional<FinalDateSelection> current =
      comparisonLine ? comparison_ : std::optional<FinalDateSelection>(selection_);
  // The other line's period, which a new range must not overlap. For the main line it counts only
  // while compare_ is on, so a comparison left over from earlier does not restrict the choice.
  const std::optional<FinalDateSelection> avoid =
      comparisonLine ? std::optional<FinalDateSelection>(selection_) : (compare_ ? comparison_ : std::nullopt);
  // With no comparison chosen yet, the comparison picker opens on the main selection. `current`
  // stays empty in that case, so accepting those very dates still counts as a new choice.
  const FinalDateSelection start = current.value_or(selection_);
  const QString title = comparisonLine ? (asOn_ ? compareS("Choose comparison date") : compareS("Choose comparison period"))
                                       : (asOn_ ? compareS("Choose main date") : compareS("Choose main period"));
  // Set before the first await, so the guards in changeMain and changeComparison hold as soon as
  // the dialog is on its way.
  busy_ = true;
  Q_EMIT changed();
  std::optional<FinalDateSelection> result;
  try {
    if (asOn_) {
      if (pickers_) {
        auto opening =
            pickers_->asOn(dialogs(), start.toYmd, &api(), title, nonEmpty(earliestYmd_), nonEmpty(latestYmd_));
        const std::optional<QString> day = co_await std::move(opening);
        // A single day is kept as a range with equal ends: 20250331 becomes from 20250331 to
        // 20250331. The code after the branches then treats both forms alike.
        if (day) {
          FinalDateSelection d;
          d.fromYmd = *day;
          d.toYmd = *day;
          d.label = compareS("As on date");
          d.key = compareS("custom");
          result = d;
        }
      }
    } else if (pickers_) {
      FinalDatePickerInputs in;
      in.initial = start;
      in.api = &api();
      in.title = title;
      in.mustNotOverlap = avoid;
      in.earliestYmd = nonEmpty(earliestYmd_);
      in.latestYmd = nonEmpty(latestYmd_);
      auto opening = pickers_->period(dialogs(), std::move(in));
      result = co_await std::move(opening);
    }
  } catch (...) {
    // A failure must release busy_ too, or neither Change would open a picker again. The error
    // then goes on to whoever awaits the flow.
    if (self) {
      me->busy_ = false;
      Q_EMIT me->changed();
    }
    throw;
  }
  // Tests just that the control exists. One that is hidden but alive must also drop busy_, or its
  // lines would stay blocked when it is shown again; the stricter stillShown test comes after.
  if (!self) co_return;
  me->busy_ = false;
  Q_EMIT me->changed();
  if (!result || !ScreenState::stillShown(self)) co_return;
  // Days alone decide. Picking a range with another label or key but the same two dates is no
  // change and is not reported.
  if (current && result->fromYmd == current->fromYmd && result->toYmd == current->toYmd) co_return;
  if (comparisonLine) {
    if (me->onComparison_) me->onComparison_(*result);
    Q_EMIT me->comparisonChosen(finalSelectionToMap(*result));
  } else {
    if (me->onMain_) me->onMain_(*result);
    Q_EMIT me->mainChosen(finalSelectionToMap(*result));
  }
}

// ---------------------------------------------------------------------------------------------------
// FinalComparePairStripState

FinalComparePairStripState::FinalComparePairStripState(QObject* parent)
    : ScreenState(parent),
      pickers_(FinalComparePickers::defaults()),
      chips_(new KeyedListModel<FinalStripChip>(
          {{"chipName", &FinalStripChip::chipName}, {"label", &FinalStripChip::label}, {"picked", &FinalStripChip::picked}},
          [](const FinalStripChip& c) { return c.chipName; }, this)) {
  // First of the signal's receivers: whoever hears of new chips reads them made.
  connect(this, &FinalComparePairStripState::chipsChanged, this, &FinalComparePairStripState::syncChips);
}

// The picked marks depend on the selection, so chipsChanged goes out as well and rebuilds the
// rows.
void FinalComparePairStripState::setSelection(const FinalDateSelection& sel) {
  if (sel == selection_) return;
  selection_ = sel;
  Q_EMIT selectionChanged();
  Q_EMIT chipsChanged();
}

void FinalComparePairStripState::setComparison(std::optional<FinalDateSelection> sel) {
  if (sel == comparison_) return;
  comparison_ = std::move(sel);
  Q_EMIT selectionChanged();
  Q_EMIT chipsChanged();
}


// Rebuilds the rows in the order of entries_, which tapChip relies on when it uses a row's index
// to find its choice.
void FinalComparePairStripState::syncChips() {
  std::vector<FinalStripChip> out;
  for (const Entry& e : entries_) {
    // Four dates must agree and both sides must have a comparison. Labels and keys do not count,
    // so a custom range that falls on a pair's days marks that chip too.
    const bool picked = e.choice.main.fromYmd == selection_.fromYmd && e.choice.main.toYmd == selection_.toYmd &&
                        comparison_ && e.choice.comparison && e.choice.comparison->fromYmd == comparison_->fromYmd &&
                        e.choice.comparison->toYmd == comparison_->toYmd;
    // This name is the model's row key. It carries the relation as well as the quick key, so one
    // quick period paired with two relations gives two distinct rows.
    out.push_back({compareS("final-compare-pair-chip-") + e.pair.quickKey + QLatin1Char('-') + finalRelationName(e.pair.relation),
                   e.pair.label, picked});
  }
  chips_->setRows(std::move(out));
}

QColor FinalComparePairStripState::pickedInk(bool dark) const { return FinalQuickPeriodStripState::pickedInkFor(dark); }

int FinalComparePairStripState::stripHeight(double textScale) const {
  return FinalQuickPeriodStripState::heightFor(textScale);
}

// Marks the strip shown on every call, since load() drops its result for a strip that is not.
// started_ is set before the launch, so a second call while the first load runs does not start
// another.
void FinalComparePairStripState::start() {
  setShown(true);
  if (started_) return;
  started_ = true;
  launchAndLog(load(), kLog);
}

QCoro::Task<void> FinalComparePairStripState::load() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Filled aside and moved in when complete, so the chips never show half a list.
  std::vector<Entry> entries;
  try {
    auto loading = finalQuickChoices(FinalDateApi::orShared(me->api_));
    const FinalQuickChoices loaded = co_await std::move(loading);
    // The fixed pairs set the chip order. A pair whose quick period was not loaded, or for which
    // finalCompareWindow gives nothing, gets no chip; the first period with the right key ends the
    // search.
    for (const FinalComparePair& pair : finalComparePairs()) {
      for (const FinalDateSelection& q : loaded.quickPeriods) {
        if (q.key != pair.quickKey) continue;
        if (auto w = finalCompareWindow(pair.relation, q)) entries.push_back({pair, {q, pair.relation, *w}});
        break;
      }
    }
  } catch (...) {
    co_return;  // no error of its own: only "Other dates" stays
  }
  if (!ScreenState::stillShown(self)) co_return;
  // Must come before the signal, because syncChips reads entries_ as it runs.
  me->entries_ = std::move(entries);
  Q_EMIT me->chipsChanged();
}

// The common end of a tapped chip and of "Other dates", so the screen gets both in the same form.
void FinalComparePairStripState::hand(const FinalCompareChoice& choice) {
  if (onChanged_) onChanged_(choice);
  Q_EMIT choiceChosen(finalCompareChoiceToMap(choice));
}

// An index outside the list, such as -1 or one from before the rows changed, is ignored.
void FinalComparePairStripState::tapChip(int index) {
  if (index < 0 || index >= int(entries_.size())) return;
  hand(entries_[size_t(index)].choice);
}

void FinalComparePairStripState::otherDates() { launchAndLog(otherFlow(), kLog); }

// The strip keeps no relation of its own, so the picker always opens on `before`, whatever chip is
// marked.
QCoro::Task<void> FinalComparePairStripState::otherFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!pickers_) co_return;
  auto opening =
      pickers_->compare(dialogs(), &FinalDateApi::orShared(api_), comparison_, selection_, FinalCompareRelation::before);
  const std::optional<FinalCompareChoice> chosen = co_await std::move(opening);
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  me->hand(*chosen);
}

// ---------------------------------------------------------------------------------------------------

void FinalBooksEndNote::setYmd(const QString& ymd) {
  if (ymd == ymd_) return;
  ymd_ = ymd;
  Q_EMIT changed();
}

// Without a day the text is empty, not a sentence with a gap where the date belongs.
QString FinalBooksEndNote::text() const { return ymd_.isEmpty() ? QString() : finalBooksEndNote(ymd_); }
