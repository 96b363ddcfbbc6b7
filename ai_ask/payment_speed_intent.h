#pragma once
// Questions about how fast customers pay, read locally: who is asked about and in which direction. Only
// menu questions whose owner declared the same scope and directions may answer them.
#include "ai_ask/ai_ask_words.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ai_ask {

struct PaymentSpeedIntent {
  QString scope;           // "single_customer", "customers" or "unknown"
  QStringList directions;  // "faster" then "slower"; empty when only speed is asked about
  bool unsupported = false;
};

std::optional<PaymentSpeedIntent> readPaymentSpeedIntent(const QString& question);
std::optional<QString> paymentSpeedTypedName(const QString& question);
bool paymentSpeedCompatible(const FinalQuestionListing& listing, const QString& question);
// None when the question is no payment-speed comparison; else the fitting ids in menu order (maybe none).
std::optional<QStringList> paymentSpeedIntentIds(const AiAskMenu& menu, const QString& question);
bool paymentSpeedNamesFit(const QString& question, const AiAskNames& names);
bool paymentSpeedNeedsCustomerChoice(const QString& question);
bool paymentSpeedLocalPhraseFits(const QString& question);
QString paymentIntentMessage();

// The two patterns of a plain phrasing about one typed customer (the name escaped as a literal).
QStringList paymentSpeedNamePhrasePatterns(const QString& name);

}  // namespace ai_ask
