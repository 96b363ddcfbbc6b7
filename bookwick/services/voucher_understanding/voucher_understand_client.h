#pragma once
// The program's side of the server's voucher-prompt reading: the words and the answers so far go out, a
// checked VoucherUnderstanding comes back; and the party's balance before and after the voucher. The
// client holds only its route (by default the cloud client's post, looked up at each call) and keeps
// nothing between calls.
#include "core/call_route.h"
#include "services/voucher_understanding/voucher_party_balance.h"
#include "services/voucher_understanding/voucher_understanding.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class VoucherUnderstandClient {
 public:
  static constexpr qsizetype kMaxTextLength = 6000;  // UTF-16 code units, counted untrimmed
  inline static const QString kNoWords = QStringLiteral("Type or speak what you want to enter.");

  explicit VoucherUnderstandClient(CallRoutePtr post = {});

  // Fails with a FormatError (kNoWords) before anything is sent when the company is empty or the text is
  // blank or too long; every failure of the post reaches the caller unchanged.
  QCoro::Task<VoucherUnderstanding> understand(QString companyGuid, QString text, Json answers = Json::object(),
                                               std::optional<QString> remoteId = std::nullopt,
                                               bool allowAi = true) const;
  // None on any failure at all: the preview then shows no balance.
  QCoro::Task<std::optional<VoucherPartyBalance>> partyBalance(QString companyGuid, std::optional<QString> kind,
                                                                QString partyGuid, std::optional<Json> payload,
                                                                std::optional<QString> remoteId) const;

  // The device's local calendar day by the injectable clock, as yyyy-MM-dd.
  static QString today();

 private:
  CallRoutePtr post_;
};
