#pragma once
// The phone wizard's voucher as the queued-voucher payload the office PC writes into Tally. Built only after
// every step passed its check; an invoice whose lines, rounded to paise, cannot meet the Review's total is
// refused rather than sent off balance.
#include "services/voucher_draft/voucher_draft.h"
#include "services/voucher_queue/voucher_queue_payload.h"

#include <QDate>
#include <QString>
#include <optional>

namespace voucher_draft {

// What the payload takes from the wizard beyond the voucher record (whose party block the Party step fills):
// the head, the dispatch boxes and the e-way head.
struct QueueTexts {
  QDate date;
  QString remoteId;
  QString narration, reference;
  QString deliveryNote, dispatchDoc, dispatchedThrough, destination, carrierName, billOfLading, vehicleNo;
  QString companyGstin, ewayDocType, ewaySubType;
};

struct QueuePayloadOutcome {
  std::optional<voucher_queue::VoucherQueuePayload> payload;
  QString refusal;  // the sentence when there is no payload
};

// To the paisa, halves away from zero.
double roundPaise(double amount);

QueuePayloadOutcome buildInvoicePayload(const VoucherDraft& d, const DraftFigures& f, const QueueTexts& t);
QueuePayloadOutcome buildGenericPayload(const VoucherDraft& d, const QueueTexts& t);

}  // namespace voucher_draft
