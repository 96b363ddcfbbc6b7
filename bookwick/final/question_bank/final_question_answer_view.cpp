// What the answer page shows beside its rows: the bar's title and actions, the chips, the list's title and
// search, the service figures and the periods it asks over.
#include "final/question_bank/final_question_answer_screen.h"
#include "final/question_bank/final_question_answer_parts.h"
#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/answer_view.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "final_records/qb_row_choices.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include <nlohmann/json.hpp>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;
using namespace final_question_answer;

namespace final_question_answer {

namespace {

// usesComparison() returns true for this id before any reply has arrived; every other question is
// decided by its presentation.
const QString kChangeVsPrevious = u"sales.items.change_vs_previous_period"_s;

}  // namespace

}  // namespace final_question_answer

// An unknown role name, or an index outside the drawn rows, gives an invalid QVariant instead of
// reaching the model's data().
QVariant FinalQuestionAnswerScreenState::rowRole(int index, const QByteArray& role) const {
  const int r = rowModel_->roleOf(role);
  if (r < 0 || index < 0 || index >= rowModel_->rowCount()) return {};
  return rowModel_->data(rowModel_->index(index), r);
}

QString FinalQuestionAnswerScreenState::barTitle() const {
  return inputs_.questionId == kServiceTime ? u"Order fulfilment"_s : inputs_.title;
}

// The export needs four things at once: a reply, the wanted unit present, a presentation that
// permits export, and an actual answer in the reply. The reply is tested first because the later
// tests read through it.
bool FinalQuestionAnswerScreenState::showExportAction() const {
  return answer_ && !unitUnavailable_ && answer_->presentation().canExport() && answer_->answer();
}

// The kind comes from the descriptor the screen was opened with, so the label can be worded before
// any reply. subjectButtonText() reads the reply's own subject instead.
QString FinalQuestionAnswerScreenState::chooseSubjectLabel() const {
  const QString kind = inputs_.subject ? textAt(*inputs_.subject, "kind") : QString();
  return u"Choose "_s + QbFields::label(kind);
}

bool FinalQuestionAnswerScreenState::showHeroDrill() const {
  return answer_ && answer_->answer() && answer_->presentation().hasHeroDrill();
}

bool FinalQuestionAnswerScreenState::hasSubject() const { return answer_ && answer_->presentation().subject(); }

// A label already found for the chosen subject wins; the "Choose ..." wording stands in only while
// there is none.
QString FinalQuestionAnswerScreenState::subjectButtonText() const {
  if (subjectLabel_) return *subjectLabel_;
  const Json* s = answer_ ? answer_->presentation().subject() : nullptr;
  return u"Choose "_s + QbFields::label(s ? textAt(*s, "kind") : QString());
}

// Offered when the selections name a unit and the reply has no quantity block, which is the same
// case in which unitChipList() highlights by the view's unit and not by index.
bool FinalQuestionAnswerScreenState::showAllRecordedUnits() const {
  return answer_ && present(*selections_, u"unit"_s) && !answer_->presentation().quantity();
}

// Each list is worked out afresh from answer_, selections_, view_ and the unit fields, so call
// this after those are up to date. Without an answer all three become empty.
void FinalQuestionAnswerScreenState::syncChips() {
  modeChips_->setRows(modeChipList());
  unitChips_->setRows(unitChipList());
  excludedOrders_->setRows(excludedOrderList());
}

std::vector<QbModeChipRow> FinalQuestionAnswerScreenState::modeChipList() const {
  std::vector<QbModeChipRow> out;
  if (!answer_) return out;
  const Json& modes = answer_->presentation().modes();
  const Json* measure = present(*selections_, u"measure"_s);
  for (size_t i = 0; i < modes.size(); ++i) {
    const Json& m = modes[i];
    const Json& key = m["key"];
    // With no measure in the selections the first mode counts as the chosen one. With a measure,
    // the keys are compared as JSON values, so a measure that equals no mode's key leaves every
    // chip unselected.
    const bool selected = measure ? json::equals(key, *measure) : i == 0;
    out.push_back({textAt(m, "label"), textAt(m, "key"), selected});
  }
  return out;
}

// A single unit leaves nothing to pick, so the answer body needs at least two. When the unit asked
// for is missing the picker shows regardless of the count, since choosing another unit is the way
// on.
bool FinalQuestionAnswerScreenState::showUnitPicker() const {
  const Body kind = body();
  if (kind == Body::UnitUnavailable) return true;
  return kind == Body::Answer && view_ && view_->unitOptions().size() >= 2;
}

// Chips keep the order of unitOptions(), which is also what unitIndex_ counts in: with units "kg"
// and "pcs" and unitIndex_ 1, a reply with a quantity block highlights "pcs". While
// unitUnavailable_ is set no chip is highlighted.
std::vector<QbUnitChipRow> FinalQuestionAnswerScreenState::unitChipList() const {
  std::vector<QbUnitChipRow> out;
  if (!view_ || !answer_) return out;
  const bool quantity = answer_->presentation().quantity().has_value();
  const QStringList& units = view_->unitOptions();
  for (qsizetype i = 0; i < units.size(); ++i) {
    // Without a quantity block the server answered in one unit: that unit is the one highlighted.
    const bool highlighted = !unitUnavailable_ && (quantity ? i == unitIndex_ : units[i] == view_->unit());
    out.push_back({units[i], u"qb-unit-"_s + units[i], highlighted});
  }
  return out;
}

QString FinalQuestionAnswerScreenState::listTitle() const {
  if (!answer_) return QString();
  return inputs_.questionId == kServiceTime ? u"Fulfilled orders"_s : answer_->presentation().listTitle();
}

// The order-fulfilment question can be searched whenever it has an answer, whatever its
// presentation says; for the others the presentation decides.
bool FinalQuestionAnswerScreenState::showSearch() const {
  if (!answer_ || !answer_->answer()) return false;
  return inputs_.questionId == kServiceTime || answer_->presentation().searchesReturnedRows();
}

QString FinalQuestionAnswerScreenState::searchHint() const {
  if (!answer_) return QString();
  const FinalQuestionPresentation& p = answer_->presentation();
  // The title is lowered to sit inside the sentence: "Customers" gives "Search these customers".
  return p.searchesAllMasterItems() ? u"Search every item"_s : u"Search these "_s + p.listTitle().toLower();
}

std::vector<QbExcludedOrderRow> FinalQuestionAnswerScreenState::excludedOrderList() const {
  std::vector<QbExcludedOrderRow> out;
  if (!answer_ || !answer_->answer()) return out;
  if (const Json* list = json::array(*answer_->answer(), "excluded_orders"))
    for (const Json& e : *list) {
      const Json* number = present(e, u"voucher_number"_s);
      const Json* reason = present(e, u"reason"_s);
      // An entry without a voucher number is still listed, as "Sales Order", and one without a
      // reason gets an empty text, so no excluded order drops out of the list.
      out.push_back({number ? QbFields::text(number) : u"Sales Order"_s, reason ? QbFields::text(reason) : QString()});
    }
  return out;
}

// Caveats need an answer in the reply, while basisLine() needs only the reply.
QStringList FinalQuestionAnswerScreenState::caveats() const {
  return answer_ && answer_->answer() ? answer_->presentation().caveats() : QStringList();
}

QString FinalQuestionAnswerScreenState::basisLine() const { return answer_ ? answer_->presentation().basisLine() : QString(); }

namespace {

// No reply, a reply without an answer and an absent field all come back as nullopt, so the service
// figures have one missing case to handle.
std::optional<double> answerNumber(const std::optional<FinalQuestionAnswer>& a, const char* key) {
  if (!a || !a->answer()) return std::nullopt;
  const Json* v = present(*a->answer(), QLatin1String(key));
  return v ? QbFields::number(*v) : std::nullopt;
}

}  // namespace

// The server's display text is used as it stands, with no rounding here. When it is absent the
// dash stays and the figure reads "— days".
QString FinalQuestionAnswerScreenState::serviceAverage() const {
  QString shown = u"—"_s;
  if (answer_ && answer_->answer())
    if (const Json* v = present(*answer_->answer(), u"average_days_display"_s)) shown = QbFields::text(v);
  return shown + u" days"_s;
}

QString FinalQuestionAnswerScreenState::serviceOrderCount() const { return QbQty::format(answerNumber(answer_, "order_count")); }

QString FinalQuestionAnswerScreenState::serviceMedian() const {
  const auto median = answerNumber(answer_, "median_days");
  // Only a median of exactly 1 takes "day"; 0, 1.5 and a missing median all take "days".
  return QbQty::format(median) + (median && *median == 1 ? u" day"_s : u" days"_s);
}

QString FinalQuestionAnswerScreenState::serviceExcludedTitle() const {
  const auto count = answerNumber(answer_, "excluded_order_count");
  // Written as a negated comparison so that a NaN is turned away along with zero and negative
  // counts; the empty title then means there is nothing to announce.
  if (!count || !(*count > 0)) return QString();
  return QbQty::format(count) + u" orders excluded · review"_s;
}

// A picked selection is returned whole from period_. Until one is picked, a plain selection is
// built from the dates the screen holds.
FinalDateSelection FinalQuestionAnswerScreenState::mainPeriod() const {
  if (period_) return *period_;
  FinalDateSelection s;
  s.fromYmd = fromYmd_;
  s.toYmd = toYmd_;
  return s;
}

// The comparison dates are kept in selections_ under the two keys applyComparison() writes, not in
// fields of their own. Both must be strings; half a pair counts as no comparison period.
std::optional<FinalDateSelection> FinalQuestionAnswerScreenState::comparisonPeriod() const {
  const Json* from = present(*selections_, u"previous_from_date"_s);
  const Json* to = present(*selections_, u"previous_to_date"_s);
  if (!from || !to || !from->is_string() || !to->is_string()) return std::nullopt;
  FinalDateSelection s;
  s.fromYmd = json::toQString(from->get_ref<const std::string&>());
  s.toYmd = json::toQString(to->get_ref<const std::string&>());
  return s;
}

bool FinalQuestionAnswerScreenState::usesComparison() const {
  if (inputs_.questionId == kChangeVsPrevious) return true;
  // While there is no answer, lastRequiresComparison_ stands in for the presentation.
  return answer_ ? answer_->presentation().requiresComparisonDates() : lastRequiresComparison_;
}

FinalDateSelection FinalQuestionAnswerScreenState::mainSelection() const { return mainPeriod(); }

FinalDateSelection FinalQuestionAnswerScreenState::comparisonSelection() const {
  return comparisonPeriod().value_or(FinalDateSelection::none());
}

void FinalQuestionAnswerScreenState::applyPeriodMap(const QVariantMap& period) { applyPeriod(finalSelectionFromMap(period)); }

void FinalQuestionAnswerScreenState::applyComparisonMap(const QVariantMap& period) { applyComparison(finalSelectionFromMap(period)); }

// Takes a new main period in a fixed order: the same dates only refresh the stored selection, an
// overlap with the comparison period is refused, and new dates are stored and read for.
void FinalQuestionAnswerScreenState::applyPeriod(const FinalDateSelection& period) {
  // Equal dates need no new read, but the selection is still stored because mainPeriod() returns
  // it whole.
  if (period.fromYmd == fromYmd_ && period.toYmd == toYmd_) {
    period_ = period;
    Q_EMIT changed();
    return;
  }
  // The unit in force is kept across the reload.
  if (answer_ && answer_->answer() && answer_->presentation().quantity() && !unitUnavailable_ && view_)
    wantedUnit_ = view_->unit();
  // On an overlap the method returns silently: fromYmd_, toYmd_ and period_ keep their old values
  // and no read starts.
  if (const auto previous = comparisonPeriod())
    if (finalDatesOverlap(period.fromYmd, period.toYmd, previous->fromYmd, previous->toYmd)) return;
  fromYmd_ = period.fromYmd;
  toYmd_ = period.toYmd;
  period_ = period;
  Q_EMIT changed();
  // While the question still lacks its subject only the dates are stored; no read starts from
  // here.
  if (!needsInitialSubject()) launchAndLog(load(), u"[QB ANSWER] "_s);
}

// The mirror of applyPeriod(): here the new comparison dates are tested against the main period.
// An overlap, or dates equal to the present comparison, ends the call with no change and no read.
void FinalQuestionAnswerScreenState::applyComparison(const FinalDateSelection& period) {
  if (finalDatesOverlap(period.fromYmd, period.toYmd, fromYmd_, toYmd_)) return;
  if (const auto previous = comparisonPeriod(); previous && previous->fromYmd == period.fromYmd && previous->toYmd == period.toYmd)
    return;
  // selections_ points to const JSON, so the two dates are written into a copy that then replaces
  // the whole map; the other selections are carried over.
  Json next = *selections_;
  next["previous_from_date"] = json::toStd(period.fromYmd);
  next["previous_to_date"] = json::toStd(period.toYmd);
  replaceSelections(std::move(next));
  launchAndLog(load(), u"[QB ANSWER] "_s);
}
