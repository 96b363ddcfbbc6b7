#pragma once
// The home receivables read ("getFinalHomeReceivables"): the net of what the Sundry Debtors owe on a day.
// The home box and the assistant's starter facts read it; every reply is checked against its request.
#include "core/call_route.h"
#include "core/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class CachedApiClient;

class FinalHomeReceivablesApi {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalHomeReceivables");

  // With no call the read goes through the answer cache (the given one, else the process's); with a call
  // the request goes through it and nothing is cached here.
  explicit FinalHomeReceivablesApi(CallRoutePtr call = nullptr, CachedApiClient* cached = nullptr)
      : call_(std::move(call)), cached_(cached) {}

  // The net receivable on `asOnYmd` (yyyyMMdd). FormatError for a reply that is not for this request.
  QCoro::Task<double> netClosing(QString asOnYmd, QString companyGuid,
                                 std::optional<QString> syncRevision = std::nullopt) const;

  static Json request(const QString& asOnYmd, const QString& companyGuid, const std::optional<QString>& syncRevision);
  // The amount of a reply to `request`; FormatError "Receivables reply does not match its selection".
  static double validate(const Json& reply, const Json& request);

 private:
  CallRoutePtr call_;
  CachedApiClient* cached_;
};
