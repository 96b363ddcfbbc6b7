#pragma once
// The queued voucher as a phone builds it, the cloud queue carries it and the office PC stores and writes
// it. Masters are named by the GUIDs the sync uploaded, or by "new:<ref>" of a master the voucher asks to
// create. It is a wire and storage format: keys, when each is written and how leniently each is read are
// fixed, and every record reads back equal from what it writes (apart from the reader's normalisations).
// A value of the wrong kind fails the read with a FormatError naming the key.
#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace voucher_queue {

// A credit-days value: a number, or a text of one, that is a whole number of days not below 0.
std::optional<qint64> queueWholeDays(const Json& value);

struct QueueBillAllocation {
  QString name;
  QString billType;
  double amount = 0;
  std::optional<qint64> creditDays;

  Json toJson() const;
  static QueueBillAllocation fromJson(const Json& obj);
  bool operator==(const QueueBillAllocation&) const = default;
};

struct QueueBankAllocation {
  std::optional<QString> transactionType;
  std::optional<QString> instrumentNumber;
  std::optional<QString> instrumentDate;
  std::optional<QString> favouring;
  std::optional<QString> transferMode;
  double amount = 0;

  Json toJson() const;
  static QueueBankAllocation fromJson(const Json& obj);
  bool operator==(const QueueBankAllocation&) const = default;
};

struct QueueEntry {
  QString ledgerGuid;
  bool isDebit = false;
  double amount = 0;
  std::vector<QueueBillAllocation> billAllocations;
  std::vector<QueueBankAllocation> bankAllocations;

  Json toJson() const;
  static QueueEntry fromJson(const Json& obj);
  bool operator==(const QueueEntry&) const = default;
};

// Figures kept as the texts they came as, so the writer can sum them exactly.
struct QueueBatchAllocation {
  QString batchName;
  QString godownGuid;
  QString qty;
  QString amount;
  std::optional<QString> alternateQty;

  Json toJson() const;
  // Strict: an unknown key, a missing name or godown, or a figure of another kind fails with its sentence.
  static QueueBatchAllocation fromJson(const Json& obj);
  bool operator==(const QueueBatchAllocation&) const = default;
};

struct QueueItem {
  QString stockItemGuid;
  QString godownGuid;  // empty: the line has no godown
  double qty = 0;
  double rate = 0;
  std::optional<QString> alternateQty;
  std::vector<QueueBatchAllocation> batchAllocations;

  Json toJson() const;
  static QueueItem fromJson(const Json& obj);
  bool operator==(const QueueItem&) const = default;
};

struct QueueCharge {
  QString ledgerGuid;
  double amount = 0;
  bool includeInTaxable = true;

  Json toJson() const;
  static QueueCharge fromJson(const Json& obj);
  bool operator==(const QueueCharge&) const = default;
};

struct QueueTaxLedgers {
  std::optional<QString> cgstLedgerGuid;
  std::optional<QString> sgstLedgerGuid;
  std::optional<QString> igstLedgerGuid;
  std::optional<QString> roundOffLedgerGuid;

  Json toJson() const;
  static QueueTaxLedgers fromJson(const Json& obj);
  bool operator==(const QueueTaxLedgers&) const = default;
};

struct QueueDispatch {
  std::optional<QString> deliveryNoteNo;
  std::optional<QString> dispatchDocNo;
  std::optional<QString> dispatchedThrough;
  std::optional<QString> destination;
  std::optional<QString> carrierName;
  std::optional<QString> billOfLadingNo;
  std::optional<QString> billOfLadingDate;
  std::optional<QString> motorVehicleNo;
  std::optional<QString> lrNo;
  std::optional<QString> lrDate;

  Json toJson() const;
  static QueueDispatch fromJson(const Json& obj);
  bool operator==(const QueueDispatch&) const = default;
};

struct QueueEway {
  std::optional<QString> documentType;
  std::optional<QString> subType;
  std::optional<QString> companyGstin;
  std::optional<QString> consignorAddress;
  std::optional<QString> consignorPlace;
  std::optional<QString> consignorPincode;
  std::optional<QString> shippedFromState;
  std::optional<QString> consigneeAddress;
  std::optional<QString> consigneePlace;
  std::optional<QString> consigneePincode;
  std::optional<QString> shippedToState;
  std::optional<QString> transporterId;
  std::optional<QString> distance;
  std::optional<QString> billNumber;
  std::optional<QString> billDate;

  // Any of the texts set (an empty text counts).
  bool hasAny() const;
  Json toJson() const;
  static QueueEway fromJson(const Json& obj);
  bool operator==(const QueueEway&) const = default;
};

struct QueueEInvoice {
  QString irn;
  std::optional<QString> ackNo;
  std::optional<QString> ackDate;
  std::optional<QString> ackDateTime;
  std::optional<QString> qrCode;

  // An IRN that is not blank.
  bool hasAny() const;
  Json toJson() const;
  static QueueEInvoice fromJson(const Json& obj);
  bool operator==(const QueueEInvoice&) const = default;
};

struct QueueParty {
  std::optional<QString> buyerName;
  std::optional<QString> buyerAddress;  // lines separated by line breaks
  std::optional<QString> buyerGstin;
  std::optional<QString> consigneeName;
  std::optional<QString> consigneeAddress;
  std::optional<QString> consigneeGstin;
  std::optional<QString> placeOfSupply;
  std::optional<QString> gstRegistrationType;
  std::optional<QString> partyCountry;
  std::optional<QString> partyState;
  bool shipSameAsBill = true;

  Json toJson() const;
  static QueueParty fromJson(const Json& obj);
  bool operator==(const QueueParty&) const = default;
};

struct QueuePartyBill {
  QString billType;
  QString billName;
  std::optional<qint64> creditDays;

  Json toJson() const;
  static QueuePartyBill fromJson(const Json& obj);
  bool operator==(const QueuePartyBill&) const = default;
};

struct QueueNewMaster {
  QString ref;
  QString kind;  // "ledger" or "stockItem"
  QString name;
  std::optional<QString> parent;  // none: the top level
  std::optional<QString> gstin;
  std::optional<QString> pan;
  std::optional<QString> state;
  std::optional<QString> unit;
  bool isService = false;  // written for stock items only
  std::optional<QString> hsn;
  std::optional<double> gstRate;
  std::optional<QString> applicableFrom;
  std::optional<bool> billWise;

  bool isLedger() const { return kind == QLatin1String("ledger"); }
  bool isStockItem() const { return kind == QLatin1String("stockItem"); }
  // The ref of a "new:<ref>" GUID text; none for any other text.
  static std::optional<QString> refOf(const QString& guid);

  Json toJson() const;
  static QueueNewMaster fromJson(const Json& obj);
  bool operator==(const QueueNewMaster&) const = default;
};

struct VoucherQueuePayload {
  QString voucherTypeGuid;
  QString date;  // yyyyMMdd
  std::optional<QString> effectiveDate;
  std::optional<QString> voucherNumber;
  std::optional<QString> narration;
  std::optional<QString> reference;
  std::optional<QString> referenceDate;
  std::optional<QString> partyLedgerGuid;
  std::optional<QString> placeOfSupply;
  std::vector<QueueEntry> entries;
  std::optional<QString> salesLedgerGuid;
  std::vector<QueueItem> items;
  std::vector<QueueCharge> charges;
  std::optional<QueueTaxLedgers> taxLedgers;
  std::optional<QueueDispatch> dispatch;
  std::optional<QueueEway> eway;
  std::optional<QueueEInvoice> eInvoice;
  std::optional<QueueParty> party;
  std::optional<QueuePartyBill> partyBill;
  bool applyRoundOff = true;
  std::vector<QueueNewMaster> newMasters;

  Json toJson() const;
  static VoucherQueuePayload fromJson(const Json& obj);
  // The compact JSON text the queue and the inbox table carry.
  QByteArray toJsonText() const;
  static VoucherQueuePayload fromJsonText(QByteArrayView text);
  bool operator==(const VoucherQueuePayload&) const = default;
};

// What the phone hands to the enqueue call.
struct PendingVoucher {
  QString remoteId;
  QString userIdentifier;
  QString companyGuid;
  VoucherQueuePayload payload;
};

}  // namespace voucher_queue
