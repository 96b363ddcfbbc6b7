/*
 * Keeps a comparison period beside the picker's main draft and turns the two into the picker's
 * answer. Presets, typed dates, calendar taps and pairs change the shared state (rel_,
 * pickedPair_, draft_, the two typed texts and error_) and then ask the picker to refresh. While
 * rel_ is set, syncCompare derives the comparison again from the main draft; once the user edits a
 * date, rel_ is empty and the dates stand still. On Apply, answer packs the choice into a map that
 * finalCompareChoiceFromAnswer reads back.
 */
#include "kits/final_shared/final_compare_picker.h"

#include "core/async.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"

#include <QPointer>
#include <QVariantMap>

namespace {

QString comparePickerS(const char* t) { return QString::fromUtf8(t); }

const QString kPairFailed = QStringLiteral("Periods could not load. Try again.");

QString comparePickerTypedOf(const QString& ymd) { return onbTypedDate(QDate::fromString(ymd, QStringLiteral("yyyyMMdd"))); }

// Limits only where the calendar is moved; recompute does not apply it to the typed dates.
bool comparePickerYearInRange(const QDate& d) { return d.year() >= 1900 && d.year() <= 2100; }

}  // namespace

using final_date_picker::rangeText;

std::optional<FinalCompareChoice> finalCompareChoiceFromAnswer(const QVariant& answer) {
  if (!answer.isValid()) return std::nullopt;
  const QVariantMap m = answer.toMap();
  const auto main = FinalDatePickerState::selectionFromAnswer(m.value(comparePickerS("main")));
  const auto compare = FinalDatePickerState::selectionFromAnswer(m.value(comparePickerS("compare")));
  const auto relation = finalRelationFromName(m.value(comparePickerS("relation")).toString());
  // All three parts are required, so a partial map gives no choice instead of one filled with
  // defaults.
  if (!main || !compare || !relation) return std::nullopt;
  return FinalCompareChoice{*main, *relation, *compare};
}

QCoro::Task<std::optional<FinalCompareChoice>> showFinalCompareDateSelector(DialogHost* host, FinalDateApi* api,
                                                                            std::optional<FinalDateSelection> compare,
                                                                            FinalDateSelection main,
                                                                            FinalCompareRelation relation) {
  FinalDatePickerInputs in;
  in.initial = std::move(main);
  in.api = api;
  in.title = comparePickerS("Compare periods");
  in.compare = true;
  in.initialCompare = std::move(compare);
  in.relation = relation;
  auto open = openFinalDatePicker(host, std::move(in));
  const std::optional<QVariant> answer = co_await std::move(open);
  // A dismissed picker and an answer that cannot be read both come back as none, so the caller
  // cannot tell them apart.
  if (!answer) co_return std::nullopt;
  co_return finalCompareChoiceFromAnswer(*answer);
}

FinalComparePicker::FinalComparePicker(FinalDatePickerState* picker)
    : QObject(picker), picker_(picker), presetRows_(finalChoiceRowModel(this)), pairRows_(finalChoiceRowModel(this)) {
  groups_.follow(this, &FinalComparePicker::changed);
  const FinalDatePickerInputs& in = picker->inputs();
  // For off and custom rel_ stays empty, which means the user's own dates.
  if (in.relation == FinalCompareRelation::lastYear || in.relation == FinalCompareRelation::before) rel_ = in.relation;
  // A comparison passed in is kept as it is, even if it differs from what rel_ would give, until
  // the next sync or edit.
  draft_ = in.initialCompare ? in.initialCompare : finalCompareWindow(FinalCompareRelation::before, in.initial);
  if (draft_) {
    from_ = comparePickerTypedOf(draft_->fromYmd);
    to_ = comparePickerTypedOf(draft_->toYmd);
  }
}

// ---------------------------------------------------------------------------------------------------
// Rules

std::optional<FinalDateSelection> FinalComparePicker::window(FinalCompareRelation r) const {
  // While the main dates are in error no window is derived, so yearAlike is false and the relation
  // rows show no range.
  if (p().dateError_) return std::nullopt;
  return finalCompareWindow(r, p().draft_);
}

// Draft, typed texts and error change together, so the date fields show the period actually
// compared.
void FinalComparePicker::setDraft(const FinalDateSelection& d) {
  draft_ = d;
  from_ = comparePickerTypedOf(d.fromYmd);
  to_ = comparePickerTypedOf(d.toYmd);
  error_.reset();
}

// Does nothing for the user's own dates. If the main dates are in error or give no window, the
// last comparison stays in place.
void FinalComparePicker::syncCompare() {
  if (!rel_ || p().dateError_) return;
  if (const auto w = window(*rel_)) setDraft(*w);
}

bool FinalComparePicker::overlaps() const {
  return draft_ && finalDatesOverlap(p().draft_.fromYmd, p().draft_.toYmd, draft_->fromYmd, draft_->toYmd);
}

// True when both relations give the same dates: for 1 Apr 2025 to 31 Mar 2026 both yield 1 Apr
// 2024 to 31 Mar 2025. A year to date matches as well.
bool FinalComparePicker::yearAlike() const {
  const auto lastYear = window(FinalCompareRelation::lastYear);
  const auto before = window(FinalCompareRelation::before);
  return lastYear && before && lastYear->fromYmd == before->fromYmd && lastYear->toYmd == before->toYmd;
}

// Only the displayed and answered relation changes here. rel_ remains before, so if the main
// period later becomes a quarter, the comparison is the quarter before it again.
std::optional<FinalCompareRelation> FinalComparePicker::shownRelation() const {
  if (rel_ == FinalCompareRelation::before && yearAlike()) return FinalCompareRelation::lastYear;
  return rel_;
}

QString FinalComparePicker::name() const {
  const auto shown = shownRelation();
  if (shown == FinalCompareRelation::lastYear) return comparePickerS("Same period last year");
  if (shown == FinalCompareRelation::before) return comparePickerS("Previous period");
  return comparePickerS("Your dates");
}

// error_ can be set while draft_ still holds a period, after a pair failed to load, so both are
// tested.
bool FinalComparePicker::allowsApply() const { return draft_ && !error_ && !overlaps() && !pairLoading_; }

FinalCompareChoice FinalComparePicker::choice() const {
  // An empty relation is handed over as custom, never as off.
  return {p().draft_, shownRelation().value_or(FinalCompareRelation::custom), draft_};
}

QVariant FinalComparePicker::answer() const {
  const FinalCompareChoice c = choice();
  // Without a comparison the answer is an invalid QVariant, which finalCompareChoiceFromAnswer
  // reads as none.
  if (!c.comparison) return {};
  return QVariantMap{{comparePickerS("main"), finalSelectionToMap(c.main)},
                     {comparePickerS("relation"), finalRelationName(c.relation)},
                     {comparePickerS("compare"), finalSelectionToMap(*c.comparison)}};
}

// ---------------------------------------------------------------------------------------------------
// What the pages show

QString FinalComparePicker::mainRange() const {
  if (p().dateError_) return comparePickerS("Check the main dates");
  return rangeText(p().draft_.fromYmd, p().draft_.toYmd);
}

QString FinalComparePicker::mainDetail() const { return p().dateError_.value_or(p().draftName()); }

bool FinalComparePicker::mainIsError() const { return p().dateError_.has_value(); }

QString FinalComparePicker::compareRange() const {
  if (!draft_) return comparePickerS("Check the compare dates");
  return rangeText(draft_->fromYmd, draft_->toYmd);
}

QString FinalComparePicker::compareDetail() const { return error_.value_or(name()); }

QString FinalComparePicker::overlapText() const {
  if (!overlaps()) return {};
  return comparePickerS("These dates overlap the main period. Pick dates that end before ") + OnbFmt::date(p().draft_.fromYmd) +
         comparePickerS(" or start after ") + OnbFmt::date(p().draft_.toYmd) + comparePickerS(".");
}

QString FinalComparePicker::hint() const {
  // Tied to the same test that drops the "Previous period" row in refreshViews, so the text and
  // the rows agree.
  return yearAlike() ? comparePickerS("For a full year, the previous period is last year. It moves with the main period.")
                     : comparePickerS("Same period last year and Previous period move with the main period.");
}

QString FinalComparePicker::summaryLine() const {
  if (!draft_) return comparePickerS("vs — check the compare dates");
  return comparePickerS("vs ") + rangeText(draft_->fromYmd, draft_->toYmd);
}

bool FinalComparePicker::pairsBusy() const { return p().quickLoading_ || pairLoading_; }

QString FinalComparePicker::pairsError() const {
  // recompute clears rel_ when it sets an error, so a mistake in the user's own dates is not
  // repeated on the pairs page.
  if (pickedPair_ || !rel_) return {};
  return error_.value_or(QString());
}

// Rebuilds both lists from the current state and announces the change last, so listeners read the
// new rows. A picked pair takes the selection away from the relation rows even though rel_ is set
// underneath.
void FinalComparePicker::refreshViews() {
  std::vector<FinalChoiceRow> presets;
  const auto shown = shownRelation();
  const auto relationRow = [&](FinalCompareRelation r, const char* label) {
    const auto w = window(r);
    presets.push_back({comparePickerS("final-compare-preset-") + finalRelationName(r), comparePickerS(label), w ? rangeText(w->fromYmd, w->toYmd) : QString(),
                       !pickedPair_ && shown == r, !pairLoading_, false});
  };
  relationRow(FinalCompareRelation::lastYear, "Same period last year");
  // When both relations give the same dates one row is enough; shownRelation moves the selection
  // to it.
  if (!yearAlike()) relationRow(FinalCompareRelation::before, "Previous period");
  const bool exactSelected = !rel_ && !pickedPair_;
  presets.push_back({comparePickerS("final-compare-exact"), comparePickerS("Exact dates"),
                     exactSelected && draft_ ? rangeText(draft_->fromYmd, draft_->toYmd) : comparePickerS("Type or pick the compare dates"),
                     exactSelected, true, true});

  std::vector<FinalChoiceRow> pairs;
  const std::vector<FinalComparePair>& table = finalComparePairs();
  for (size_t i = 0; i < table.size(); ++i) {
    const FinalComparePair& pair = table[i];
    // Stays empty when the server's quick periods do not include the pair's key; the row is still
    // listed.
    QString detail;
    for (const FinalDateSelection& q : p().serverQuickPeriods_) {
      if (q.key != pair.quickKey) continue;
      // For "lastq" of 1 Jan to 31 Mar 2026 with before, the second line covers 1 Oct to 31 Dec
      // 2025.
      if (const auto w = finalCompareWindow(pair.relation, q))
        detail = rangeText(q.fromYmd, q.toYmd) + comparePickerS("\nvs ") + rangeText(w->fromYmd, w->toYmd);
      break;
    }
    pairs.push_back({comparePickerS("final-compare-pair-") + QString::number(i), pair.label, detail, pickedPair_ == int(i), !pairLoading_, false});
  }

  // Each model tells its view only of the rows that changed.
  presetRows_->setRows(std::move(presets));
  pairRows_->setRows(std::move(pairs));
  Q_EMIT changed();
}

// ---------------------------------------------------------------------------------------------------
// Compare page

void FinalComparePicker::openPick() {
  p().go(comparePickerS("pick"));
  p().refresh();
}

void FinalComparePicker::openPairs() {
  p().go(comparePickerS("pairs"));
  p().refresh();
}

void FinalComparePicker::openCompareDates() {
  FinalDatePickerState& picker = p();
  picker.calendarForCompare_ = true;
  picker.editingFrom_ = true;
  const auto d = onbParseTypedDate(from_);
  // Opens on the comparison's From month, or on the main period's month when the typed text is
  // unreadable or outside the year limits.
  picker.setMonth(d && comparePickerYearInRange(*d) ? *d : picker.draft_.fromDate());
  picker.go(comparePickerS("cexact"));
  picker.refresh();
}

void FinalComparePicker::preset(const QString& relation) {
  const auto r = finalRelationFromName(relation);
  // The name arrives as text from QML, so off, custom and unknown names are turned away here.
  if (pairLoading_ || (r != FinalCompareRelation::lastYear && r != FinalCompareRelation::before)) return;
  // Must be set before syncCompare, which derives the dates from it.
  rel_ = r;
  pickedPair_.reset();
  syncCompare();
  p().refresh();
}

// ---------------------------------------------------------------------------------------------------
// Page "cexact"

void FinalComparePicker::recompute() {
  // Any edit turns the comparison into the user's own dates, even if they equal a preset's, so
  // later moves of the main period leave them alone.
  rel_.reset();
  pickedPair_.reset();
  const auto from = onbParseTypedDate(from_);
  const auto to = onbParseTypedDate(to_);
  if (!from || !to) {
    // Dropping the draft blocks Apply until both dates can be read and are in order.
    draft_.reset();
    error_ = comparePickerS("Enter a valid date, such as 26-09-2026.");
  } else if (*to < *from) {
    draft_.reset();
    error_ = comparePickerS("To date must be on or after From date.");
  } else {
    FinalDateSelection d;
    d.fromYmd = onbYmd(*from);
    d.toYmd = onbYmd(*to);
    draft_ = d;
    error_.reset();
  }
}

void FinalComparePicker::focusField(bool from) {
  p().editingFrom_ = from;
  const auto d = onbParseTypedDate(from ? from_ : to_);
  if (d && comparePickerYearInRange(*d)) p().setMonth(*d);
  p().refresh();
}

void FinalComparePicker::typeFrom(const QString& text) {
  // Text equal to the stored value is ignored. If a field echoed what setDraft wrote, recompute
  // would drop the relation.
  if (text == from_) return;
  from_ = text;
  recompute();
  p().refresh();
}

void FinalComparePicker::typeTo(const QString& text) {
  if (text == to_) return;
  to_ = text;
  recompute();
  p().refresh();
}

// Taps fill From and To in turn. With 1 to 31 Aug in place, tapping 5 Sep first gives an order
// error, since To is still 31 Aug; tapping 14 Sep next clears it and leaves 5 to 14 Sep.
void FinalComparePicker::tapDay(const QString& ymd) {
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  if (ymd.size() != 8 || !d.isValid()) return;
  if (p().editingFrom_)
    from_ = onbTypedDate(d);
  else
    to_ = onbTypedDate(d);
  recompute();
  p().editingFrom_ = !p().editingFrom_;
  p().refresh();
}

// ---------------------------------------------------------------------------------------------------
// Page "pairs"

void FinalComparePicker::tapPair(int row) {
  // The row comes from QML and indexes the table in pairFlow, so it is checked here. A second tap
  // during a load is dropped.
  if (pairLoading_ || row < 0 || row >= int(finalComparePairs().size())) return;
  launchAndLog(pairFlow(row), comparePickerS("[PERIODS] "));
}

QCoro::Task<void> FinalComparePicker::pairFlow(int row) {
  // The picker can be destroyed while the load is awaited, so after that point members are reached
  // only through self.
  QPointer<FinalComparePicker> self(this);
  const FinalComparePair pair = finalComparePairs()[size_t(row)];
  pairLoading_ = true;
  p().refresh();
  std::optional<FinalDateSelection> quick;
  // A failed load and a reply without the pair's key end alike: quick stays empty and the failure
  // text is shown.
  try {
    QCoro::Task<FinalDatePeriods> job = p().api().load();
    const FinalDatePeriods reply = co_await std::move(job);
    for (const FinalDateSelection& q : reply.quickPeriods) {
      if (q.key == pair.quickKey) {
        quick = q;
        break;
      }
    }
  } catch (...) {
  }
  // A reply after the picker closed changes nothing.
  if (!self || self->p().ended()) co_return;
  FinalDatePickerState& picker = self->p();
  if (quick) {
    picker.cancelPending();
    // Set before choose, because moving the main period makes the picker call syncCompare, which
    // follows rel_.
    self->rel_ = pair.relation;
    picker.choose(*quick);
    picker.chosenKey_.reset();
    // Set after choose, since a main choice makes the picker forget the picked pair.
    self->pickedPair_ = row;
  } else {
    // Relation, dates and any earlier pair stay as they were; only the error is added.
    self->error_ = kPairFailed;
  }
  // Cleared on success and failure alike, and before the refresh, whose rows read it. Left set, it
  // would block Apply, presets and further pairs.
  self->pairLoading_ = false;
  picker.refresh();
}
