/*
 * Matches questions to the two listings recognised by id, using phrases the listings themselves
 * carry. Rejection and side detection look for a phrase inside the question, while alias matching
 * needs the whole question to agree after folding.
 */
#include "ai_ask/party_balance_intent.h"

#include <nlohmann/json.hpp>

namespace ai_ask {

bool isPartyBalanceQuestion(const FinalQuestionListing& listing) {
  return listing.id() == u"creditor.debit_balances" || listing.id() == u"party.biggest_balance";
}

bool partyBalanceRejects(const FinalQuestionListing& listing, const QString& question) {
  if (!isPartyBalanceQuestion(listing)) return false;
  for (const QString& phrase : listing.unsupportedPhrases())
    if (aiAskStandsIn(phrase, question)) return true;
  return false;
}

QStringList partyBalanceSides(const FinalQuestionListing& listing, const QString& question) {
  QStringList sides;
  // An empty result means that the listing is another one, has no aliases, or that the question
  // names no side.
  if (listing.id() != u"party.biggest_balance" || !listing.defaults()) return sides;
  const Json* aliases = json::object(*listing.defaults(), "balance_side_aliases");
  if (!aliases) return sides;
  for (const char* side : {"payable", "receivable"}) {
    for (const QString& phrase : jsonTexts(json::array(*aliases, side))) {
      if (aiAskStandsIn(phrase, question)) {
        sides.append(QLatin1String(side));
        // One matching phrase is enough, so a side is added at most once.
        break;
      }
    }
  }
  return sides;
}

bool partyBalanceAliasMatches(const FinalQuestionListing& listing, const QString& question) {
  // A declared unsupported phrase wins even over an exact alias.
  if (!isPartyBalanceQuestion(listing) || partyBalanceRejects(listing, question)) return false;
  const QString q = aiAskFold(question);
  if (q == aiAskFold(listing.wording())) return true;
  for (const QString& alias : listing.aliases())
    if (q == aiAskFold(alias)) return true;
  return false;
}

}  // namespace ai_ask
