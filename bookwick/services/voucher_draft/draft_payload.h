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

// What the payload takes from the wizard beyond the voucher record: the head, the party block's boxes, the
// dispatch boxes and the e-way head.
struct QueueTexts {
  QDate date;
  QString remoteId;
  QString narration, reference;
  QString buyerName, buyerAddress, consigneeName, consigneeAddress, consigneeGstin;
  QString gstRegistrationType = QStringLiteral("Regular");
  bool shipSameAsBill = true;
  bool billNameEdited = false;  // the user typed the bill reference: a new party leaves it alone
  QString deliveryNote, dispatchDoc, dispatchedThrough, destination, carrierName, billOfLading, vehicleNo;
  QString companyGstin, ewayDocType, ewaySubType;
};

struct QueuePayloadOutcome {
  std::optional<voucher_queue::VoucherQueuePayload> payload;
  QString refusal;  // the sentence when there is no payload
};

// An address Tally or the sync may hold as a JSON list of lines, as one cleaned line; nothing when blank.
std::optional<QString> cleanAddressString(const std::optional<QString>& text);
// The trimmed voucher number, else the remote id's first eight hex digits in capitals.
QString defaultBillRefName(const QString& voucherNumber, const QString& remoteId);
// Makes the ledger the invoice's party and fills the party block from it: the buyer's name and address (the
// consignee's too while shipping to the billing address), the place of supply (none for an overseas party,
// else its state or the one already chosen), its GST registration, and for a bill-wise party whose
// reference nobody typed, the voucher number or the date as ddMMyy.
void applyPartyLedger(VoucherDraft& d, QueueTexts& t, const LedgerRow& ledger);
// To the paisa, halves away from zero.
double roundPaise(double amount);

QueuePayloadOutcome buildInvoicePayload(const VoucherDraft& d, const DraftFigures& f, const QueueTexts& t);
QueuePayloadOutcome buildGenericPayload(const VoucherDraft& d, const QueueTexts& t);

}  // namespace voucher_draft
