#pragma once
// A voucher resolved for Tally: every master is a name Tally knows, dates are yyyyMMdd texts, amounts are
// magnitudes whose side is a flag. The inbox and the desktop wizard build these; the voucher writer reads
// them and gives back a TallyWriteResult. Distinct from the records of vouchers read from Tally.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tally_writer {

struct BillAllocation {
  QString name;
  QString billType;  // "New Ref", "Agst Ref", "On Account", ...
  double amount = 0;
  std::optional<qint64> creditDays;  // written only when above zero
};

struct BankAllocation {
  std::optional<QString> transactionType;
  std::optional<QString> instrumentNumber;
  std::optional<QString> instrumentDate;  // yyyyMMdd
  std::optional<QString> favouring;
  std::optional<QString> transferMode;
  double amount = 0;
};

struct LedgerEntry {
  QString ledgerName;
  bool isDebit = false;
  double amount = 0;
  std::vector<BillAllocation> billAllocations;
  bool isParty = false;
  bool isGstTax = false;
  std::vector<BankAllocation> bankAllocations;
};

// Figures as exact decimal texts.
struct InventoryBatchAllocation {
  QString batchName;
  QString godownName;
  QString quantity;
  QString amount;
  std::optional<QString> alternateQty;
};

struct InventoryItem {
  QString stockItemName;
  QString ledgerName;
  QString godownName;  // the line's godown when it has no batch rows
  double quantity = 0;
  double rate = 0;
  double amount = 0;
  QString unit;
  std::optional<QString> hsn;
  std::optional<QString> alternateQty;
  std::optional<QString> alternateUnit;
  bool isBatchWise = false;
  std::vector<InventoryBatchAllocation> batchAllocations;

  // Throws a FormatError with a sentence for the user unless the batch rows add up to the line exactly.
  void validateBatchAllocations() const;
};

struct PartyDetails {
  std::optional<QString> buyerName;
  QStringList buyerAddress;
  std::optional<QString> buyerGstin;
  std::optional<QString> consigneeName;
  QStringList consigneeAddress;
  std::optional<QString> consigneeGstin;
  std::optional<QString> consigneeState;
  QString consigneeCountry = QStringLiteral("India");
  std::optional<QString> placeOfSupply;
  QString countryOfResidence = QStringLiteral("India");
  QString gstRegistrationType = QStringLiteral("Regular");
};

struct DispatchDetails {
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
};

struct EwayBillDetails {
  QStringList consignorAddress;
  QStringList consigneeAddress;
  std::optional<QString> billDate;
  std::optional<QString> documentType;
  std::optional<QString> consigneePincode;
  std::optional<QString> billNumber;
  std::optional<QString> subType;
  std::optional<QString> consignorPlace;
  std::optional<QString> consignorPincode;
  std::optional<QString> consigneePlace;
  std::optional<QString> shippedFromState;
  std::optional<QString> shippedToState;
  std::optional<QString> transportDocDate;
  std::optional<QString> transporterId;
  std::optional<QString> transportMode;  // "1 - Road"
  std::optional<QString> vehicleNumber;
  std::optional<QString> vehicleType;  // "R - Regular"
  std::optional<QString> distance;

  // Blank (absent, empty or white space only) counts as not given.
  bool hasAny() const;
  bool hasTransportDetails() const;

 private:
  static bool hasText(const std::optional<QString>& text);
};

struct EInvoiceDetails {
  QString irn;
  std::optional<QString> ackNo;
  std::optional<QString> ackDate;  // yyyyMMdd
  std::optional<QString> ackDateTime;
  std::optional<QString> qrCode;

  bool hasAny() const { return !irn.trimmed().isEmpty(); }
  // "IRN <irn>[, Ack <no>][ dated dd-MM-yyyy]."; none when the IRN is blank.
  std::optional<QString> narrationLine() const;
};

struct SalesVoucherPayload {
  QString companyName;
  std::optional<QString> companyState;
  std::optional<QString> companyGstin;
  QString voucherTypeName;
  bool isOutward = true;  // a party line is a debit: the stock goes out
  QString date;           // yyyyMMdd
  std::optional<QString> voucherNumber;
  std::optional<QString> narration;
  std::optional<QString> reference;
  std::optional<QString> referenceDate;
  QString partyLedgerName;  // empty: no party
  std::optional<QString> partyGstin;
  QString remoteId;
  std::vector<LedgerEntry> ledgerEntries;
  std::vector<InventoryItem> items;
  std::optional<PartyDetails> party;
  std::optional<DispatchDetails> dispatch;
  std::optional<EwayBillDetails> eway;
  std::optional<EInvoiceDetails> eInvoice;

  // The trimmed narration with the e-invoice line after it; none when both are empty.
  std::optional<QString> narrationForTally() const;
};

struct VoucherPayload {
  QString companyName;
  QString voucherTypeName;
  QString date;
  std::optional<QString> voucherNumber;
  std::optional<QString> narration;
  std::optional<QString> reference;
  std::optional<QString> partyLedgerName;
  QString remoteId;
  std::vector<LedgerEntry> ledgerEntries;
};

struct TallyWriteResult {
  bool success = false;
  std::optional<QString> tallyVoucherId;
  std::optional<QString> userMessage;
  std::optional<QString> technicalDetail;
};

}  // namespace tally_writer
