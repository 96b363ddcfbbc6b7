#pragma once
// One assistant question's telemetry event, as the assistant engine builds it.
#include "core/json.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

struct AskEvent {
  // An empty id gets a fresh random one; the moment of making is stamped from the clock.
  explicit AskEvent(QString eventUuid = {});

  const QString& eventUuid() const { return eventUuid_; }
  qint64 askedAtMs() const { return askedAtMs_; }

  QString outcome;
  QString questionId;
  QString questionText;
  QString companyGuid;
  QString companyName;
  QString fyStartYmd;
  QString referenceYmd;
  QString llmProvider;
  QString llmModel;
  qint64 promptTokens = 0;
  qint64 completionTokens = 0;
  qint64 cachedTokens = 0;
  double costUsdEst = 0;
  std::optional<Json> knobsJson;  // left out of the JSON when none
  std::optional<QString> rawLlmText;
  QString answerTitle;
  QString answerMetaLine;
  QString errorCode;
  QString errorStage;
  QString errorMessage;
  qint64 totalMs = 0;
  qint64 llmMs = 0;

  Json toJson() const;

  // 8-4-4-4-12 lower-case hex from the system's secure random source, version 4 layout.
  static QString newUuid();

 private:
  QString eventUuid_;
  qint64 askedAtMs_ = 0;
};
