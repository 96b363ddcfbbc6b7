/*
 * Keeps the state behind a row of period chips: the loaded choices, the current selection and the
 * rows the view draws from both. A change of choices or of the selected dates emits chipsChanged,
 * which rebuilds the rows, and then revealPicked. A tapped chip or a period from the full picker
 * is only reported, through the callback and then periodChosen; the mark moves when setSelection
 * brings the new period in.
 */
#include "kits/final_shared/final_quick_period_strip.h"

#include "core/async.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/base/app_typography.h"

#include <QFontMetricsF>
#include <QPointer>
#include <algorithm>
#include <cmath>

double finalStripCentreOffset(double chipX, double chipWidth, double viewWidth, double minOffset, double maxOffset) {
  // A chip at 300, 100 wide, in a 400 view gives 300 + 50 - 200 = 150; with a range of 0 to 120 it
  // stops at 120.
  const double centred = chipX + chipWidth / 2 - viewWidth / 2;
  // std::clamp needs its upper bound no lower than its lower one, hence the max.
  return std::clamp(centred, minOffset, std::max(minOffset, maxOffset));
}

FinalQuickPeriodStripState::FinalQuickPeriodStripState(QObject* parent)
    : ScreenState(parent),
      opener_(FinalDatePickerOpener::defaults()),
      chips_(new KeyedListModel<FinalStripChip>(
          {{"chipName", &FinalStripChip::chipName}, {"label", &FinalStripChip::label}, {"picked", &FinalStripChip::picked}},
          [](const FinalStripChip& c) { return c.chipName; }, this)) {
  // First of the signal's receivers: whoever hears of new chips reads them made.
  connect(this, &FinalQuickPeriodStripState::chipsChanged, this, &FinalQuickPeriodStripState::syncChips);
}

QColor FinalQuickPeriodStripState::pickedInkFor(bool dark) {
  return dark ? QColor::fromRgba(OnbTheme::dark().page) : QColor(Qt::white);
}

int FinalQuickPeriodStripState::heightFor(double textScale) {
  // The chips' text as the kit draws it: 13 px at the text scale, weight 600, the app's family.
  QFont font(AppTypography::family());
  // Pixel sizes must be above zero, so a tiny scale still gives 1; at scale 1.5, 19.5 rounds to
  // 20.
  font.setPixelSize(qMax(1, qRound(13 * textScale)));
  font.setWeight(QFont::DemiBold);
  return int(std::ceil(QFontMetricsF(font).height() + 24));
}

void FinalQuickPeriodStripState::setSelection(const FinalDateSelection& selection) {
  if (selection == selection_) return;
  // A selection that differs only in other fields, such as its label, is stored and announced but
  // leaves the chips and the scroll position alone.
  const bool newDates = selection.fromYmd != selection_.fromYmd || selection.toYmd != selection_.toYmd;
  selection_ = selection;
  Q_EMIT selectionChanged();
  if (!newDates) return;
  Q_EMIT chipsChanged();
  Q_EMIT revealPicked();
}

void FinalQuickPeriodStripState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  Q_EMIT textScaleChanged();
}

// Both dates must match for a chip to be picked; key and label play no part.
void FinalQuickPeriodStripState::syncChips() {
  std::vector<FinalStripChip> out;
  for (const FinalDateSelection& c : choices_)
    out.push_back({QStringLiteral("final-quick-strip-") + c.key, c.label, c.fromYmd == selection_.fromYmd && c.toYmd == selection_.toYmd});
  chips_->setRows(std::move(out));
}

// The first choice with the selection's dates, or -1 when none has them, as before the load.
int FinalQuickPeriodStripState::pickedIndex() const {
  for (size_t i = 0; i < choices_.size(); ++i)
    if (choices_[i].fromYmd == selection_.fromYmd && choices_[i].toYmd == selection_.toYmd) return int(i);
  return -1;
}

void FinalQuickPeriodStripState::start() {
  setShown(true);
  if (started_) return;
  // Set before the load begins, so a repeated start neither overlaps it nor retries a failed one.
  started_ = true;
  launchAndLog(load(), QStringLiteral("[PERIOD] "));
}

QCoro::Task<void> FinalQuickPeriodStripState::load() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  try {
    auto loading = finalQuickChoices(FinalDateApi::orShared(me->api_));
    FinalQuickChoices loaded = co_await std::move(loading);
    // The strip may have gone during the wait, so its members are touched only after this check.
    if (!ScreenState::stillShown(self)) co_return;
    me->choices_ = std::move(loaded.choices);
    Q_EMIT me->chipsChanged();
    Q_EMIT me->revealPicked();
  } catch (const std::exception&) {
    // The strip keeps only "More periods"; it never shows a message.
  }
}

void FinalQuickPeriodStripState::tapChip(int index) {
  if (index < 0 || size_t(index) >= choices_.size()) return;
  // A copy, so the callback and the signal report the same period even if choices_ changes between
  // them.
  const FinalDateSelection choice = choices_[size_t(index)];
  if (onChanged_) onChanged_(choice);
  Q_EMIT periodChosen(finalSelectionToMap(choice));
}

void FinalQuickPeriodStripState::morePeriods() { launchAndLog(moreFlow(), QStringLiteral("[PERIOD] ")); }

QCoro::Task<void> FinalQuickPeriodStripState::moreFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!opener_) co_return;
  FinalDatePickerInputs inputs;
  inputs.initial = selection_;
  inputs.api = &FinalDateApi::orShared(api_);
  inputs.openMorePeriods = true;
  auto opening = opener_->open(dialogs(), std::move(inputs));
  const std::optional<FinalDateSelection> picked = co_await std::move(opening);
  if (!picked || !ScreenState::stillShown(self)) co_return;
  if (me->onChanged_) me->onChanged_(*picked);
  Q_EMIT me->periodChosen(finalSelectionToMap(*picked));
}
