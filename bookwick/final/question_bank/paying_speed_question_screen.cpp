/*
 * Keeps the state behind the paying speed question and builds the small texts and properties it
 * needs. The router's map is turned into typed inputs, and both ways of opening meet in the second
 * `open`. From then on `in_` keeps what the screen was opened with, while `period_` holds the
 * dates in use, which start as the same dates and change when the user picks others. The section
 * and its key are computed from `period_` on request, so `changed` is all that is needed to make
 * the page read them again.
 */
#include "final/question_bank/paying_speed_question_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "kits/qb/final_question_api.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <cmath>

namespace paying_speed {

QString title(bool faster) { return faster ? QStringLiteral("Customers paying faster") : QStringLiteral("Customers paying slower"); }

QString periodLine(const QString& fromYmd, const QString& toYmd) { return OnbFmt::window(fromYmd, toYmd) + u" · Change"_qs; }

QString sectionKey(bool faster, const QString& fromYmd, const QString& toYmd) {
  return QStringLiteral("paying-") + (faster ? u"faster"_qs : u"slower"_qs) + u'-' + fromYmd + u'-' + toYmd;
}

// The keys and the type of `api` must match what `open` reads: a `QVariant` gives back the shared
// pointer under its exact type, and another type would come out as null.
QVariantMap properties(const PayingSpeedQuestionInputs& inputs) {
  return {{QStringLiteral("wording"), inputs.wording},
          {QStringLiteral("companyGuid"), inputs.companyGuid},
          {QStringLiteral("companyName"), inputs.companyName},
          {QStringLiteral("fromYmd"), inputs.fromYmd},
          {QStringLiteral("toYmd"), inputs.toYmd},
          {QStringLiteral("faster"), inputs.faster},
          {QStringLiteral("api"), QVariant::fromValue(inputs.api)}};
}

}  // namespace paying_speed

// ---- the screen ------------------------------------------------------------------------------------------

PayingSlowerQuestionScreenState::PayingSlowerQuestionScreenState(QObject* parent) : ScreenState(parent) {}
PayingSlowerQuestionScreenState::~PayingSlowerQuestionScreenState() = default;

// A missing key gives an empty string, false or a null api, and the null api is replaced by the
// shared one in the other `open`.
void PayingSlowerQuestionScreenState::open(const QVariantMap& p) {
  PayingSpeedQuestionInputs in;
  in.wording = p.value(QStringLiteral("wording")).toString();
  in.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in.companyName = p.value(QStringLiteral("companyName")).toString();
  in.fromYmd = p.value(QStringLiteral("fromYmd")).toString();
  in.toYmd = p.value(QStringLiteral("toYmd")).toString();
  in.faster = p.value(QStringLiteral("faster")).toBool();
  in.api = p.value(QStringLiteral("api")).value<std::shared_ptr<const FinalQuestionApi>>();
  open(std::move(in));
}

void PayingSlowerQuestionScreenState::open(PayingSpeedQuestionInputs inputs) {
  in_ = std::move(inputs);
  if (!in_.api) in_.api = FinalQuestionApi::shared();
  period_ = FinalDateSelection{in_.fromYmd, in_.toYmd, QStringLiteral("Custom range"), QStringLiteral("custom"), QString(), false};
  // Set before `changed` goes out, because the page reads `sectionKey` again on that signal and
  // would still get an empty key.
  opened_ = true;
  setShown(true);
  Q_EMIT changed();
}

QString PayingSlowerQuestionScreenState::sectionKey() const {
  return opened_ ? paying_speed::sectionKey(in_.faster, period_.fromYmd, period_.toYmd) : QString();
}

// The dates come from `period_`, not `in_`, so that the section agrees with `sectionKey` after a
// new period is chosen.
PayingSpeedSection PayingSlowerQuestionScreenState::section() const {
  return {.companyGuid = in_.companyGuid,
          .companyName = in_.companyName,
          .fromYmd = period_.fromYmd,
          .toYmd = period_.toYmd,
          .faster = in_.faster};
}

QVariant PayingSlowerQuestionScreenState::sectionApi() const { return QVariant::fromValue(in_.api); }

// Made on first use and kept, since the picker is handed a plain pointer to it and this state
// stays the owner.
FinalDateApi& PayingSlowerQuestionScreenState::dateApi() {
  if (!dateApi_) {
    // The question API is a route itself: its calls take its customerRpc.
    dateApi_ = std::make_unique<FinalDateApi>(in_.api);
  }
  return *dateApi_;
}

void PayingSlowerQuestionScreenState::choosePeriod() { launchAndLog(choosePeriodFlow(), QStringLiteral("[PAYING] ")); }

QCoro::Task<void> PayingSlowerQuestionScreenState::choosePeriodFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  FinalDatePickerInputs inputs;
  inputs.initial = period_;
  inputs.api = &dateApi();
  auto job = opener_->open(dialogs(), inputs);
  const std::optional<FinalDateSelection> chosen = co_await std::move(job);
  // The state may be destroyed while the picker is open, so the guarded pointer is tested before
  // `me` is used. A dismissed picker leaves the period as it was and emits nothing.
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  me->period_ = *chosen;
  Q_EMIT me->changed();
}
