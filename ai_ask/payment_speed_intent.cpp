/*
 * Reads whether a question compares how fast customers pay, and uses that reading to choose among
 * listings. readPaymentSpeedIntent settles scope and directions; the other checks compare the
 * reading with a listing's tags, with resolved names or with accepted phrasings. A question with
 * no such intent passes the compatibility and name checks untouched, but fails the local phrase
 * check.
 */
#include "ai_ask/payment_speed_intent.h"

#include "ai_ask/ai_ask_pattern.h"

#include <nlohmann/json.hpp>

namespace ai_ask {
namespace {

using P = AiAskPatternId;

bool has(P id, const QString& text) { return aiAskPattern(id).test(text); }

}  // namespace

std::optional<PaymentSpeedIntent> readPaymentSpeedIntent(const QString& question) {
  const QString s = aiAskFold(question, false);  // the patterns do not depend on the ends
  if (!has(P::PaymentWord, s)) return std::nullopt;
  const bool faster = has(P::PaymentFaster, s) || has(P::PaymentFasterPhrase, s);
  const bool slower = has(P::PaymentSlower, s) || has(P::PaymentSlowerPhrase, s);
  const bool speed = has(P::PaymentSpeed, s);
  // A general speed word is enough for an intent, which then carries no direction.
  if (!faster && !slower && !speed) return std::nullopt;
  const bool customers = has(P::PaymentCustomers, s) || has(P::PaymentCustomersEach, s);
  // Wording about customers in general takes precedence, so a name is looked for only without it.
  const bool single = !customers && (has(P::PaymentOneCustomer, s) || has(P::PaymentOneCustomerVerb, s) ||
                                     paymentSpeedTypedName(question).has_value());
  PaymentSpeedIntent intent;
  intent.scope = single ? QStringLiteral("single_customer")
                        : customers ? QStringLiteral("customers") : QStringLiteral("unknown");
  if (faster) intent.directions.append(QStringLiteral("faster"));
  if (slower) intent.directions.append(QStringLiteral("slower"));
  // One customer may be asked about with one direction, both or none. A question about customers
  // in general needs exactly one, which is what faster != slower tests; an unknown scope is
  // unsupported.
  intent.unsupported = has(P::PaymentNegation, s) || has(P::PaymentExtreme, s) ||
                       !(single || (customers && faster != slower));
  return intent;
}

std::optional<QString> paymentSpeedTypedName(const QString& question) {
  QString text = ecmaTrim(question);
  // Question marks go first, so that they do not end up in the captured name.
  if (const auto m = aiAskPattern(P::PaymentTrailingQuestionMarks).exec(text)) text.chop((*m)[0]->size());
  text = ecmaTrim(text);
  auto m = aiAskPattern(P::PaymentTypedNameVerb).exec(text);
  if (!m) m = aiAskPattern(P::PaymentTypedNameSpeedOf).exec(text);
  if (!m || !(*m)[1]) return std::nullopt;
  const QString name = ecmaTrim(*(*m)[1]);
  if (has(P::PaymentNotAName, name)) return std::nullopt;
  return name;
}

bool paymentSpeedCompatible(const FinalQuestionListing& listing, const QString& question) {
  const auto intent = readPaymentSpeedIntent(question);
  if (!intent) return true;
  if (intent->unsupported) return false;
  const Json* tag = listing.tags() ? json::object(*listing.tags(), "payment_speed_intent") : nullptr;
  if (!tag) return false;
  if (json::string(*tag, "scope") != intent->scope) return false;
  const Json* directions = json::array(*tag, "directions");
  if (!directions) return false;
  // The listing may declare more directions than the question uses, but it must cover each one
  // asked for.
  const QStringList declared = jsonTexts(directions);
  for (const QString& d : intent->directions)
    if (!declared.contains(d)) return false;
  return true;
}

std::optional<QStringList> paymentSpeedIntentIds(const AiAskMenu& menu, const QString& question) {
  // No value means this is not a payment speed question; an empty list means it is one and no
  // listing fits.
  if (!readPaymentSpeedIntent(question)) return std::nullopt;
  QStringList ids;
  for (const FinalQuestionListing& l : menu)
    if (paymentSpeedCompatible(l, question) && !ids.contains(l.id())) ids.append(l.id());
  return ids;
}

bool paymentSpeedNamesFit(const QString& question, const AiAskNames& names) {
  const auto intent = readPaymentSpeedIntent(question);
  if (!intent) return true;
  // With nothing resolved, a name typed in the question counts as a mismatch instead of being
  // ignored.
  if (names.isEmpty()) return !paymentSpeedTypedName(question).has_value();
  if (intent->scope != u"single_customer") return false;
  for (const auto& [kind, name] : names)
    if (kind != u"customer" || !aiAskStandsIn(name, question)) return false;
  return true;
}

bool paymentSpeedNeedsCustomerChoice(const QString& question) {
  return has(P::PaymentNeedsCustomerChoice, aiAskFold(question));
}

QStringList paymentSpeedNamePhrasePatterns(const QString& name) {
  // Escaping makes a dot or bracket in the name match literally. Both patterns are anchored, so
  // extra words around the phrase prevent a match.
  const QString n = ecmaEscape(name);
  return {QStringLiteral("^(?:(?:is|does|has) )?") + n +
              QStringLiteral(" (?:paying|pays|pay|paid) (?:faster or slower|slower or faster|faster|slower|more "
                             "quickly|more slowly|sooner|earlier|quicker|taking fewer days to pay|taking more days to "
                             "pay)(?: than before| now)?$"),
          QStringLiteral("^payment (?:speed|pace) (?:of|for) ") + n + u'$'};
}

bool paymentSpeedLocalPhraseFits(const QString& question) {
  const QString s = aiAskFold(question);
  const auto intent = readPaymentSpeedIntent(s);
  if (!intent || intent->unsupported) return false;
  if (intent->directions.size() == 2 && intent->scope != u"single_customer") return false;
  if (intent->scope == u"customers") return has(P::PaymentCustomersPhrase, s);
  // Wording that calls for a customer to be chosen fits without a typed name.
  if (paymentSpeedNeedsCustomerChoice(s)) return true;
  const auto name = paymentSpeedTypedName(s);
  if (intent->scope != u"single_customer" || !name) return false;
  // The extracted name is put back into the full phrasings, so the whole question must match and
  // not just the part that yielded the name.
  for (const QString& source : paymentSpeedNamePhrasePatterns(*name))
    if (EcmaRegex(source).test(s)) return true;
  return false;
}

QString paymentIntentMessage() {
  return QStringLiteral(
      "I could not match that payment comparison. Please specify whether you mean all customers or one named "
      "customer.");
}

}  // namespace ai_ask
