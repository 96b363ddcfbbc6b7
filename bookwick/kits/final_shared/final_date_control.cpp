/*
 * Runs the period button: a pick from the dialog and a one-tap shortcut both end in apply(), which
 * hands new dates to the screen or, for unchanged dates, just moves the highlight. The screen
 * answers through setSelection(); a pick does not write selection_ itself. A shortcut passes
 * through the base's read: shortcutFlow() stores the key, fetch() the quick periods, acceptReply()
 * finds the period and checks the limits, and statusSettled() applies it. Dates are compared as
 * yyyyMMdd text, whose order is date order.
 */
#include "kits/final_shared/final_date_control.h"

#include <QJSValue>

#include "core/async.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/keyed_list_model.h"

#include <QPointer>

namespace {
const QString kThisFy = QStringLiteral("fy");
const QString kLastFy = QStringLiteral("lastfy");
const QString kLoadFailed = QStringLiteral("Periods could not load. Use Change to enter dates.");
}  // namespace

QVariantMap finalSelectionToMap(const FinalDateSelection& s) {
  return {{QStringLiteral("fromYmd"), s.fromYmd},   {QStringLiteral("toYmd"), s.toYmd},
          {QStringLiteral("label"), s.label},       {QStringLiteral("key"), s.key},
          {QStringLiteral("description"), s.description}, {QStringLiteral("includesFuture"), s.includesFuture}};
}

// A map without a label or key keeps the struct's defaults, "Custom range" and "custom"; one that
// carries an empty text clears them. The dates are taken as they come, unchecked.
FinalDateSelection finalSelectionFromMap(const QVariantMap& map) {
  FinalDateSelection s;
  s.fromYmd = map.value(QStringLiteral("fromYmd")).toString();
  s.toYmd = map.value(QStringLiteral("toYmd")).toString();
  if (map.contains(QStringLiteral("label"))) s.label = map.value(QStringLiteral("label")).toString();
  if (map.contains(QStringLiteral("key"))) s.key = map.value(QStringLiteral("key")).toString();
  s.description = map.value(QStringLiteral("description")).toString();
  s.includesFuture = map.value(QStringLiteral("includesFuture")).toBool();
  return s;
}

std::optional<FinalDateSelection> finalSelectionFromValue(const QVariant& value) {
  QVariant v = value;
  // A script value is unwrapped first, so the type test below sees the period or the map inside
  // it.
  if (v.metaType() == QMetaType::fromType<QJSValue>()) v = v.value<QJSValue>().toVariant();
  if (v.metaType() == QMetaType::fromType<FinalDateSelection>()) {
    const auto s = v.value<FinalDateSelection>();
    return s.chosen() ? std::optional(s) : std::nullopt;
  }
  const QVariantMap map = v.toMap();
  if (map.value(QStringLiteral("fromYmd")).toString().isEmpty()) return std::nullopt;
  return finalSelectionFromMap(map);
}

// Unlike finalSelectionFromValue(), an empty input still gives a period here: empty dates under
// the default label and key.
FinalDateSelection finalSelectionFromInput(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<FinalDateSelection>()) return value.value<FinalDateSelection>();
  return finalSelectionFromMap(value.toMap());
}

QCoro::Task<std::optional<FinalDateSelection>> FinalDatePickerOpener::open(DialogHost* host, FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

FinalDatePickerOpenerPtr FinalDatePickerOpener::defaults() { return std::make_shared<FinalDatePickerOpener>(); }

// With 14 px text a scale of 1.3 gives 18.2 and stays wide, while 1.4 gives 19.6 and turns narrow.
// The control's width starts at 0, so it reads as narrow until the view sets one.
bool finalDateControlNarrow(double insideWidth, double textScale) { return insideWidth < 280 || 14 * textScale > 19; }

KeyedListModel<FinalChoiceRow>* finalChoiceRowModel(QObject* parent) {
  return new KeyedListModel<FinalChoiceRow>({{"rowName", &FinalChoiceRow::rowName},
                                             {"label", &FinalChoiceRow::label},
                                             {"detail", &FinalChoiceRow::detail},
                                             {"selected", &FinalChoiceRow::selected},
                                             {"choosable", &FinalChoiceRow::choosable},
                                             {"chevron", &FinalChoiceRow::chevron},
                                             {"value", &FinalChoiceRow::value}},
                                            [](const FinalChoiceRow& r) { return r.rowName; }, parent);
}

FinalDateControlState::FinalDateControlState(QObject* parent)
    : ScreenState(parent), opener_(FinalDatePickerOpener::defaults()) {}

void FinalDateControlState::setSelection(const FinalDateSelection& selection) {
  if (selection == selection_) return;
  // Compared before selection_ is overwritten. Label and description are left out, so a reworded
  // period with the same dates and key keeps the remembered pick.
  const bool sameIdentity = selection.fromYmd == selection_.fromYmd && selection.toYmd == selection_.toYmd &&
                            selection.key == selection_.key;
  selection_ = selection;
  // The highlight follows the screen's period again; busy and the message stay as they are.
  if (!sameIdentity) pickedKey_.reset();
  // "fy" and "lastfy" light up by key alone; another key needs the list so its dates can be
  // matched. The flag is set before the launch, so further selections during the read do not start
  // a second one, and it stays set when the read fails.
  if (!presetsAsked_ && selection_.key != kThisFy && selection_.key != kLastFy) {
    presetsAsked_ = true;
    launchAndLog(loadPresets(), QStringLiteral("[PERIOD] "));
  }
  Q_EMIT selectionChanged();
  Q_EMIT changed();
}

QCoro::Task<void> FinalDateControlState::loadPresets() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  try {
    auto loading = api().load();
    FinalDatePeriods periods = co_await std::move(loading);
    // The control may be gone after the wait, so members are touched only once `self` has been
    // checked. One that is alive but no longer shown gives the flag back, so a later selection can
    // ask again.
    if (!ScreenState::stillShown(self)) {
      if (self) me->presetsAsked_ = false;
      co_return;
    }
    me->presets_ = std::move(periods.quickPeriods);
    Q_EMIT me->changed();
  } catch (const std::exception&) {
    // Without the list only the keys mark a shortcut.
  }
}

// Three steps: the current key matches outright; a remembered pick rules out matching by dates;
// otherwise the dates decide. A "custom" period from 20250401 to 20260331 lights "fy" when the
// list's "fy" has those same two dates.
bool FinalDateControlState::showsPreset(const QString& key) const {
  const QString current = currentKey();
  if (current == key) return true;
  if (pickedKey_) return false;
  const FinalDateSelection* preset = nullptr;
  // The match is judged only after the whole list is read, since the current key may stand behind
  // the wanted one and must still win.
  for (const FinalDateSelection& p : presets_) {
    // A key of another quick period keeps its own highlight.
    if (p.key == current) return false;
    if (p.key == key) preset = &p;
  }
  return preset && preset->fromYmd == selection_.fromYmd && preset->toYmd == selection_.toYmd;
}

void FinalDateControlState::setEarliestYmd(const QString& ymd) {
  if (ymd == earliestYmd_) return;
  earliestYmd_ = ymd;
  Q_EMIT changed();
}

void FinalDateControlState::setLatestYmd(const QString& ymd) {
  if (ymd == latestYmd_) return;
  latestYmd_ = ymd;
  Q_EMIT changed();
}

void FinalDateControlState::setInsideWidth(double w) {
  if (w == insideWidth_) return;
  insideWidth_ = w;
  Q_EMIT changed();
}

void FinalDateControlState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  Q_EMIT changed();
}

QString FinalDateControlState::fromText() const { return OnbFmt::date(selection_.fromYmd); }
QString FinalDateControlState::toText() const { return OnbFmt::date(selection_.toYmd); }
QString FinalDateControlState::rangeText() const { return fromText() + QStringLiteral(" – ") + toText(); }

// A key such as "d30" lights "More periods". "custom" lights none of the three, unless its dates
// equal a shortcut's, which then takes the highlight.
bool FinalDateControlState::moreSelected() const {
  const QString key = currentKey();
  if (thisFySelected() || lastFySelected()) return false;
  return key != QLatin1String("custom");
}

void FinalDateControlState::change() { launchAndLog(pickFlow(false), QStringLiteral("[PERIOD] ")); }
void FinalDateControlState::morePeriods() { launchAndLog(pickFlow(true), QStringLiteral("[PERIOD] ")); }
void FinalDateControlState::shortcut(const QString& key) { launchAndLog(shortcutFlow(key), QStringLiteral("[PERIOD] ")); }

// Change drops a running shortcut read and its message: the button is the picker's from then on.
QCoro::Task<void> FinalDateControlState::pickFlow(bool openMorePeriods) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  // The found period is dropped before the read is settled, so statusSettled() has nothing to
  // apply over the picker that is about to open.
  shortcutKey_.clear();
  shortcutFound_.reset();
  settleWithoutRead(true);
  FinalDatePickerInputs inputs;
  inputs.initial = selection_;
  // The picker keeps this as a plain pointer, so the service has to outlive it. Sharing it also
  // lets the picker reuse the lists already remembered.
  inputs.api = &api();
  // An empty text means no limit and must not be passed on: as a latest date it would sort before
  // every real date and refuse them all.
  if (!earliestYmd_.isEmpty()) inputs.earliestYmd = earliestYmd_;
  if (!latestYmd_.isEmpty()) inputs.latestYmd = latestYmd_;
  inputs.openMorePeriods = openMorePeriods;
  if (!opener_) co_return;
  auto opening = opener_->open(dialogs(), std::move(inputs));
  const std::optional<FinalDateSelection> picked = co_await std::move(opening);
  if (!picked || !ScreenState::stillShown(self)) co_return;
  me->apply(*picked);
}

namespace {
// A shortcut refused for the control's limits: its sentence is the message, where a failed read says kLoadFailed.
struct FinalShortcutRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace

// The key lives in a member because the base's read calls fetch() and acceptReply() without it. A
// second tap replaces it.
QCoro::Task<void> FinalDateControlState::shortcutFlow(QString key) {
  shortcutKey_ = std::move(key);
  shortcutFound_.reset();
  co_await reload();
}

QCoro::Task<Json> FinalDateControlState::fetch() {
  QPointer<FinalDateControlState> self(this);
  auto loading = api().load();
  FinalDatePeriods periods = co_await std::move(loading);
  // The list travels beside the reply, in shortcutPeriods_; the empty Json returned only satisfies
  // the base, and acceptReply() does not look at it.
  if (self) self->shortcutPeriods_ = std::move(periods.quickPeriods);
  co_return Json();
}

bool FinalDateControlState::acceptReply(const Json&) {
  const FinalDateSelection* found = nullptr;
  for (const FinalDateSelection& p : shortcutPeriods_)
    if (p.key == shortcutKey_) {
      found = &p;
      break;
    }
  // Refusals are thrown so that failureText() can show their sentence. A key absent from the list
  // reads the same as a failed load.
  if (!found) throw FinalShortcutRefused(kLoadFailed.toStdString());
  // Both limits are inclusive: with a latest date of 20260331 a year ending that day passes, and
  // one ending 20260401 is refused.
  if (!earliestYmd_.isEmpty() && found->fromYmd < earliestYmd_)
    throw FinalShortcutRefused(QStringLiteral("That period starts before %1. Use Change to choose dates.")
                                   .arg(OnbFmt::date(earliestYmd_))
                                   .toStdString());
  if (!latestYmd_.isEmpty() && found->toYmd > latestYmd_)
    throw FinalShortcutRefused(
        QStringLiteral("That period runs past %1. Use Change to choose dates.").arg(OnbFmt::date(latestYmd_)).toStdString());
  shortcutFound_ = *found;
  return true;
}

// Only the control's own refusals are shown word for word; the text of other errors is replaced by
// the general sentence.
QString FinalDateControlState::failureText(const std::exception& error) {
  if (dynamic_cast<const FinalShortcutRefused*>(&error)) return QString::fromStdString(error.what());
  return kLoadFailed;
}

// Busy and the message follow the read; a found period is applied once the button is no longer busy.
void FinalDateControlState::statusSettled() {
  // Sent first, so the view sees the button idle before the screen's period moves.
  Q_EMIT changed();
  if (status() != Status::Loaded || !shortcutFound_) return;
  // Copied and cleared before apply(), because the screen's callback may come straight back into
  // this control; the period is then handed over once.
  const FinalDateSelection period = *shortcutFound_;
  shortcutFound_.reset();
  apply(period);
}

// With the same dates the screen is not told: just the key is remembered. Tapping "fy" over a
// custom range of equal dates moves the highlight and causes no new report.
void FinalDateControlState::apply(const FinalDateSelection& period) {
  if (period.fromYmd == selection_.fromYmd && period.toYmd == selection_.toYmd) {
    if (pickedKey_ != period.key) {
      pickedKey_ = period.key;
      Q_EMIT changed();
    }
    return;
  }
  // The callback runs before the signal. pickedKey_ is left alone here; setSelection() clears it
  // when the screen sets the new period.
  if (onChanged_) onChanged_(period);
  Q_EMIT periodChosen(finalSelectionToMap(period));
}
