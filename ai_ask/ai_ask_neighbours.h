#pragma once
// Neighbour offers: when the asked questions read nothing in the window, the cloud may name a question that
// reads the same money elsewhere. The call, the offer record and how an offer changes a plan or an open.
#include "ai_ask/ai_ask_decision.h"
#include "ai_ask/ai_ask_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ai_ask {

struct AiAskNeighbourOffer {
  QString questionId;
  QString offerId;
  bool opensInstead = false;
  QString askedGroups;
  QString neighbourGroups;
  QString side;

  static std::optional<AiAskNeighbourOffer> fromJson(const Json& value);
  bool operator==(const AiAskNeighbourOffer&) const = default;
};

// Never fails: a failed call or a reply without a list of offers gives none.
QCoro::Task<QList<AiAskNeighbourOffer>> aiAskNeighbourOffers(AiAskNamedCall rpc, QString companyGuid,
                                                              QString fromYmd, QStringList questionIds,
                                                              QString toYmd);

QStringList aiAskPlanWindowStepIds(const compose::ComposePlan& plan);
compose::ComposePlan aiAskPlanWithSwaps(const compose::ComposePlan& plan, const QHash<QString, QString>& swaps);
AiAskOpen aiAskOpenAs(const AiAskOpen& open, const FinalQuestionListing& listing);

QString aiAskNeighbourNothingBooked(const AiAskNeighbourOffer& offer);
QString aiAskNeighbourOfferNote(const AiAskNeighbourOffer& offer);
QString aiAskNeighbourOpenedNote(const AiAskNeighbourOffer& offer, const QString& shownWording);
QString aiAskQuestionWithFacts(const QString& question, const QString& facts);

}  // namespace ai_ask
