/*
 * Reads one question entry into a value object and derives from it whether it can be asked, where
 * it leads and what to say about it. fromJson lets the first wrong member throw, so no half-filled
 * listing exists. The stored state drives callable(), which in turn decides whether destination()
 * replaces the stored one.
 */
#include "final_records/final_question_listing.h"

#include "core/errors.h"
#include "final_records/records_json.h"

#include <nlohmann/json.hpp>

FinalQuestionListing::FinalQuestionListing(QString id, QString wording, QString family, QString basisLine,
                                           Details details)
    : id_(std::move(id)),
      wording_(std::move(wording)),
      family_(std::move(family)),
      basisLine_(std::move(basisLine)),
      d_(std::move(details)) {}

FinalQuestionListing FinalQuestionListing::fromJson(const Json& map) {
  using namespace records_json;
  requireObject(map, "question");
  Details d;
  d.destination = optionalText(map, "destination");
  d.subject = optionalMap(map, "subject");
  d.focus = optionalText(map, "focus");
  // Only the boolean true counts; "true" as text does not.
  const auto simple = map.find("simple_answer");
  // Unlike the other members, a wrong kind reads as false here and does not fail the read.
  d.simpleAnswer = simple != map.end() && simple->is_boolean() && simple->get<bool>();
  d.wiredAt = optionalTexts(map, "wired_at");
  d.state = optionalText(map, "state");
  d.tags = optionalMap(map, "tags");
  // Absent and empty lists become the same for aliases and phrases, while wiredAt keeps them apart
  // because locationLabel() words them differently.
  d.aliases = optionalTexts(map, "aliases").value_or(QStringList{});
  d.unsupportedPhrases = optionalTexts(map, "unsupported_phrases").value_or(QStringList{});
  d.defaults = optionalMap(map, "defaults");
  // C++ does not fix the order in which these arguments are evaluated, so with two bad texts
  // either may be the one named in the error.
  return FinalQuestionListing(requiredText(map, "id"), requiredText(map, "wording"), requiredText(map, "family"),
                              requiredText(map, "basis_line"), std::move(d));
}

std::optional<QString> FinalQuestionListing::destination() const {
  if (id_ == u"R2" && callable()) return QStringLiteral("built_receivables_ageing");
  return d_.destination;
}

bool FinalQuestionListing::callable() const {
  // An absent or unfamiliar state counts as callable; only these two block a question.
  return !d_.state || (*d_.state != u"pending_owner_rule" && *d_.state != u"built_not_verified");
}

// Meaningful only when callable() is false: any state but "built_not_verified", even none, gets
// the second sentence.
QString FinalQuestionListing::unavailableReason() const {
  if (d_.state && *d_.state == u"built_not_verified") return QStringLiteral("This answer is being checked against the books.");
  return QStringLiteral("Not connected: awaiting an owner rule.");
}

QString FinalQuestionListing::locationLabel() const {
  if (!d_.wiredAt) return QStringLiteral("Other locations not supplied");
  if (d_.wiredAt->isEmpty()) return QStringLiteral("Only in Question Bank");
  return QStringLiteral("Also in: ") + d_.wiredAt->join(QStringLiteral(" · "));
}
