/*
 * Fetches replacement questions for plan steps that take the plan's own window, and applies them
 * to a plan, an open or a note. The ids from aiAskPlanWindowStepIds are the ones
 * aiAskPlanWithSwaps can replace, because both go by readsWindow and by steps without a period.
 * aiAskNeighbourOffers turns the reply into records through fromJson, item by item. The notes
 * share one sentence, so the wording for an offer's side is chosen in one place.
 */
#include "ai_ask/ai_ask_neighbours.h"

#include "core/log.h"

#include <nlohmann/json.hpp>

namespace ai_ask {
namespace {

bool readsWindow(const compose::ComposePlan& plan) {
  return plan.shape() != compose::ComposeShape::comparePeriods && plan.periods().isEmpty();
}

// Keeps the number and order of the steps. A step with its own period stays even when its id is in
// swaps, and a replaced step keeps its names. Swaps do not chain: with a to b and b to c, step a
// becomes b.
QList<compose::ComposeStep> swapped(const compose::ComposePlan& plan, const QHash<QString, QString>& swaps) {
  QList<compose::ComposeStep> steps;
  for (const compose::ComposeStep& step : plan.steps()) {
    const auto it = swaps.constFind(step.id());
    if (it != swaps.constEnd() && !step.period() && readsWindow(plan))
      steps.append(compose::ComposeStep(*it, std::nullopt, step.names()));
    else
      steps.append(step);
  }
  return steps;
}

}  // namespace

// Only question_id is required. A missing offer_id gives a record with an empty offerId, but one
// that is present and cannot be read as a string drops the whole record.
std::optional<AiAskNeighbourOffer> AiAskNeighbourOffer::fromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto question = json::string(value, "question_id");
  if (!question || question->isEmpty()) return std::nullopt;
  AiAskNeighbourOffer offer;
  offer.questionId = *question;
  const json::Field offerField = json::field(value, "offer_id");
  if (offerField != json::Field::Absent) {
    const auto offerId = json::string(value, "offer_id");
    if (!offerId) return std::nullopt;
    offer.offerId = *offerId;
  }
  // Without an offerId there is nothing to open, so the flag is then false whatever the reply
  // says; a missing flag is false too.
  offer.opensInstead = !offer.offerId.isEmpty() && json::boolean(value, "opens_instead") == true;
  offer.askedGroups = json::has(value, "asked_groups") ? json::textOf(value, "asked_groups") : QString();
  offer.neighbourGroups = json::has(value, "neighbour_groups") ? json::textOf(value, "neighbour_groups") : QString();
  offer.side = json::string(value, "side").value_or(QString());
  return offer;
}

QCoro::Task<QList<AiAskNeighbourOffer>> aiAskNeighbourOffers(AiAskNamedCall rpc, QString companyGuid,
                                                              QString fromYmd, QStringList questionIds,
                                                              QString toYmd) {
  QList<AiAskNeighbourOffer> out;
  if (questionIds.isEmpty()) co_return out;
  try {
    Json args = Json::object();
    args["companyGuid"] = companyGuid.toStdString();
    args["fromDate"] = fromYmd.toStdString();
    args["toDate"] = toYmd.toStdString();
    Json ids = Json::array();
    for (const QString& id : questionIds) ids.push_back(id.toStdString());
    args["questionIds"] = std::move(ids);
    const Json reply = co_await rpc(QStringLiteral("getAiAskNeighbours"), std::move(args));
    const Json* offers = json::array(reply, "offers");
    if (!offers) co_return out;
    for (const Json& item : *offers)
      if (auto offer = AiAskNeighbourOffer::fromJson(item)) out.append(*offer);
  } catch (const std::exception& e) {
    // The answer is shown without offers.
    vlog::print(QStringLiteral("[AI-ASK] neighbour offers unavailable: ") + QString::fromUtf8(e.what()));
    // A throw midway through the loop would leave part of the offers here; the caller gets the
    // full list or none.
    out.clear();
  }
  co_return out;
}

QStringList aiAskPlanWindowStepIds(const compose::ComposePlan& plan) {
  QStringList out;
  auto take = [&out](const compose::ComposePlan& p) {
    if (!readsWindow(p)) return;
    for (const compose::ComposeStep& step : p.steps())
      if (!step.period()) out.append(step.id());
  };
  take(plan);
  for (const compose::ComposePlan& part : plan.parts()) take(part);
  return out;
}

// Each part is judged by its own shape and periods, so a part can keep its steps while the outer
// plan's are swapped.
compose::ComposePlan aiAskPlanWithSwaps(const compose::ComposePlan& plan, const QHash<QString, QString>& swaps) {
  compose::ComposePlan::Fields fields = plan.fields();
  fields.steps = swapped(plan, swaps);
  for (compose::ComposePlan& part : fields.parts) {
    compose::ComposePlan::Fields pf = part.fields();
    pf.steps = swapped(part, swaps);
    part = compose::ComposePlan(std::move(pf));
  }
  return compose::ComposePlan(std::move(fields));
}

AiAskOpen aiAskOpenAs(const AiAskOpen& open, const FinalQuestionListing& listing) {
  AiAskOpen out = open;
  out.listing = listing;
  return out;
}

// Ends without a full stop, because the two notes below end it differently.
QString aiAskNeighbourNothingBooked(const AiAskNeighbourOffer& offer) {
  if (offer.side == QLatin1String("income_vs_sales"))
    return QStringLiteral("Nothing is booked as income outside Sales Accounts in this period");
  if (offer.side == QLatin1String("purchase_vs_expenses"))
    return QStringLiteral("Nothing is booked under Purchase Accounts in this period");
  return QStringLiteral("Nothing is booked under %1 in this period").arg(offer.askedGroups);
}

QString aiAskNeighbourOfferNote(const AiAskNeighbourOffer& offer) {
  return aiAskNeighbourNothingBooked(offer) + u'.';
}

QString aiAskNeighbourOpenedNote(const AiAskNeighbourOffer& offer, const QString& shownWording) {
  return aiAskNeighbourNothingBooked(offer) + QStringLiteral(", so this shows \"") + shownWording +
         QStringLiteral("\".");
}

// The wrapper takes 19 characters, so a question of 100 leaves room for 381 of facts. One more
// makes 501 and the facts are dropped whole, never cut; the question itself is not shortened.
QString aiAskQuestionWithFacts(const QString& question, const QString& facts) {
  const QString trimmed = question.trimmed();
  const QString withFacts = trimmed + QStringLiteral("\n(From the books: ") + facts + u')';
  return withFacts.size() > 500 ? trimmed : withFacts;
}

}  // namespace ai_ask
