/*
 * Opens the drill screen on one row of a parent question, starting from nothing but the row's
 * identity. It reads the parent answer, checks that its drill block uses the expected identity
 * field, searches the rows and copies the match, with its context, into the drill inputs. Failures
 * to load or to match come back as an outcome instead of an exception.
 */
#include "final/question_bank/final_row_drill_door.h"

#include "core/errors.h"
#include "core/log.h"
#include "kits/qb/final_question_api.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "kits/base/navigator.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/screen_state.h"

#include <nlohmann/json.hpp>

// The failed case breaks out to the final return, so a value outside the enumerators also gives
// the failed text.
QString finalRowDrillOutcomeText(FinalRowDrillOutcome outcome) {
  switch (outcome) {
    case FinalRowDrillOutcome::opened:
      return QStringLiteral("FinalRowDrillOutcome.opened");
    case FinalRowDrillOutcome::noRow:
      return QStringLiteral("FinalRowDrillOutcome.noRow");
    case FinalRowDrillOutcome::failed:
      break;
  }
  return QStringLiteral("FinalRowDrillOutcome.failed");
}

namespace {

// A row's identity as text: absent or null is the empty text, a text itself, anything else its text form.
QString identityOf(const Json& row, const std::string& field) {
  // The result feeds a text comparison with the requested identity, which lets an identity stored
  // as a JSON number be compared at all.
  const auto it = row.find(field);
  if (it == row.end() || it->is_null()) return QString();
  if (it->is_string()) return json::toQString(it->get_ref<const std::string&>());
  return json::textForm(*it);
}

}  // namespace

QCoro::Task<FinalRowDrillOutcome> openFinalRowDrill(QPointer<ScreenState> caller, FinalRowDrillRequest r) {
  const std::shared_ptr<const FinalQuestionApi> api = FinalQuestionApi::shared();
  std::optional<FinalQuestionAnswer> reply;
  try {
    auto job = api->answer({r.companyGuid, r.fromYmd, r.parent, r.toYmd, nullptr, false});
    reply.emplace(co_await std::move(job));
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[AI-ASK] row drill: parent answer failed: ") + errorText(e));
    co_return FinalRowDrillOutcome::failed;
  }
  // A reply can arrive without an answer in it; presentation and rows are not read in that case.
  if (!reply->answer()) co_return FinalRowDrillOutcome::failed;
  const FinalQuestionPresentation& p = reply->presentation();
  const std::optional<FinalQuestionDrillPresentation> drill = p.drill();
  // A parent without a drill block, or without the identity key in it, has nothing this door can open.
  try {
    if (!drill || drill->parentIdentityField() != r.identityField) co_return FinalRowDrillOutcome::failed;
  } catch (const FormatError&) {
    co_return FinalRowDrillOutcome::failed;
  }
  const std::string field = json::toStd(r.identityField);
  // Points into a row owned by the reply, so the reply has to stay in place until the row is
  // copied into the inputs below. The first row that matches is taken.
  const Json* found = nullptr;
  for (const auto& row : reply->rows()) {
    if (identityOf(*row, field) == r.identity) {
      found = row.get();
      break;
    }
  }
  if (!found) co_return FinalRowDrillOutcome::noRow;
  // The load may have taken a while, so the caller is checked after it and just before anything is
  // pushed.
  if (!ScreenState::stillShown(caller)) co_return FinalRowDrillOutcome::failed;

  FinalQuestionDrillInputs in;
  in.rowNoun = QStringLiteral("bill");
  in.questionId = r.parent;
  in.companyGuid = r.companyGuid;
  in.companyName = r.companyName;
  in.fromYmd = r.fromYmd;
  in.toYmd = r.toYmd;
  in.identity = r.identity;
  in.parentRow = *found;
  const auto label = found->find(json::toStd(p.rowLabelField()));
  const auto name = found->find("name");
  // The drill screen's name is the parent's label field if that is filled, else the row's own
  // name, else null. A row with label field "party" set to "Cash" is therefore named "Cash" even
  // if its name differs.
  in.parentRow["name"] = label != found->end() && !label->is_null() ? *label
                         : name != found->end()                     ? *name
                                                                    : Json(nullptr);
  in.basisLine = p.basisLine();
  in.selections = reply->selections();
  in.drillKind = QStringLiteral("row");
  if (const auto q = p.quantity()) in.quantity = q->map();
  if (const Json* mode = reply->mode()) in.mode = *mode;
  auto shown = Navigator::instance().push(ScreenIds::finalQuestionDrill, finalQuestionDrillProperties(in));
  co_await std::move(shown);
  co_return FinalRowDrillOutcome::opened;
}
