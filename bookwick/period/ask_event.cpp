/*
 * Builds the record of one question and writes it out as a flat JSON object. The constructor fixes
 * the id and the time; the public fields start empty or zero and are filled in by the owner before
 * toJson reads them. Calling toJson changes nothing, so it can be repeated as the fields fill up.
 */
#include "period/ask_event.h"

#include "core/clock.h"

#include <QRandomGenerator>

AskEvent::AskEvent(QString eventUuid)
    : eventUuid_(eventUuid.isEmpty() ? newUuid() : std::move(eventUuid)),
      askedAtMs_(Clock::instance().nowUtc().toMSecsSinceEpoch()) {}

QString AskEvent::newUuid() {
  quint8 b[16];
  // Four 32-bit words fill the 16 bytes exactly; a larger count would write past the array.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b), 4);
  // The high half of byte 6 becomes 4, the version digit. The top two bits of byte 8 become 10, so
  // its first hex digit is 8, 9, a or b.
  b[6] = quint8((b[6] & 0x0F) | 0x40);
  b[8] = quint8((b[8] & 0x3F) | 0x80);
  static const char* hex = "0123456789abcdef";
  QString out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Hyphens go before bytes 4, 6, 8 and 10: 32 hex digits plus 4 hyphens make the 36 characters
    // reserved.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += QLatin1Char('-');
    out += QLatin1Char(hex[b[i] >> 4]);
    out += QLatin1Char(hex[b[i] & 0xF]);
  }
  return out;
}

Json AskEvent::toJson() const {
  using json::fromQString;
  Json j = Json::object();
  j["eventUuid"] = fromQString(eventUuid_);
  j["askedAtMs"] = askedAtMs_;
  j["outcome"] = fromQString(outcome);
  j["surface"] = "ai_ask_final";
  j["capabilityId"] = "";
  j["questionId"] = fromQString(questionId);
  j["questionText"] = fromQString(questionText);
  j["threadId"] = "";
  j["turnIndex"] = 0;
  j["companyGuid"] = fromQString(companyGuid);
  j["companyName"] = fromQString(companyName);
  j["fyStartYmd"] = fromQString(fyStartYmd);
  j["referenceYmd"] = fromQString(referenceYmd);
  j["dataEndYmd"] = "";
  j["runSource"] = "aws";
  j["trustTier"] = "";
  j["llmProvider"] = fromQString(llmProvider);
  j["llmModel"] = fromQString(llmModel);
  j["promptTokens"] = promptTokens;
  j["completionTokens"] = completionTokens;
  j["cachedTokens"] = cachedTokens;
  j["costUsdEst"] = costUsdEst;
  // These two keys are absent when unset, while an unset text field is still written as an empty
  // string. A raw text that is set but empty keeps its key.
  if (knobsJson) j["knobsJson"] = *knobsJson;
  if (rawLlmText) j["rawLlmText"] = fromQString(*rawLlmText);
  j["answerTitle"] = fromQString(answerTitle);
  j["answerAssumptions"] = "";
  j["answerMetaLine"] = fromQString(answerMetaLine);
  j["answerShape"] = "";
  j["rowCount"] = 0;
  j["errorCode"] = fromQString(errorCode);
  j["errorStage"] = fromQString(errorStage);
  j["errorMessage"] = fromQString(errorMessage);
  j["totalMs"] = totalMs;
  j["llmMs"] = llmMs;
  j["sqlMs"] = 0;
  return j;
}
