#pragma once
// The voucher a wizard is making, as one plain record, with the masters' rows it is made from. The figures
// and the step checks are functions over this record, so the phone and desktop wizards agree on them.
#include "core/json.h"
#include "services/voucher_draft/draft_text.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct VoucherMasters;

namespace voucher_draft {

struct VoucherTypeRow {
  QString name;
  QString voucherTypeGuid;
  std::optional<QString> reservedName;
  std::optional<QString> parentGuid;
  std::optional<QString> parentReservedName;
  std::optional<QString> parentName;
  QString primaryType;
  QString numberingMethod = QStringLiteral("Automatic");

  VoucherTypeRow withPrimaryType(const QString& primary) const {
    VoucherTypeRow copy = *this;
    copy.primaryType = primary;
    return copy;
  }
};

struct LedgerRow {
  QString ledgerGuid;
  QString name;
  QString parent;
  QString rootGroup;
  QString groupPath;
  bool isBillWise = false;
  std::optional<QString> gstin;
  std::optional<QString> mailingName;
  std::optional<QString> mailingAddress;
  std::optional<QString> mailingState;
  std::optional<QString> mailingCountry;
  std::optional<QString> gstRegistrationType;
  double gstRateFromName = 0;
};

struct StockRow {
  QString stockItemGuid;
  QString name;
  QString baseUnits;
  std::optional<QString> hsn;
  double cgstRate = 0, sgstRate = 0, igstRate = 0, mrpRate = 0, closingValue = 0;
};

struct GodownRow {
  QString godownGuid;
  QString name;
};

struct EntryModel {
  bool isDebit = true;
  std::optional<QString> ledgerGuid;
  QString billType = QStringLiteral("New Ref");
  QString billName;
  QString amountText;

  static EntryModel onSide(bool debit) {
    EntryModel e;
    e.isDebit = debit;
    return e;
  }
};

struct ItemLine {
  bool fromPrompt = false;
  bool gstKnown = false;
  std::optional<QString> stockItemGuid;
  std::optional<QString> name;
  std::optional<QString> godownGuid;
  std::optional<QString> unit;
  std::optional<QString> hsn;
  double cgstRate = 0, sgstRate = 0, igstRate = 0, quantity = 0, rate = 0;
};

struct ChargeLine {
  std::optional<LedgerRow> ledger;
  double amount = 0;
  bool inGstBase = true;
  bool isDebit = false;
  QString amountText = {};  // as typed; `amount` is its reading
};

// The ten e-way texts that make the notice before queuing; the document type and sub type do not count.
struct EwayTexts {
  QString consignorAddress, consignorPlace, consignorPincode, shippedFromState;
  QString consigneeAddress, consigneePlace, consigneePincode, shippedToState;
  QString transporterId, distance;
};

struct VoucherDraft {
  // Masters, replaced as a whole at load.
  QList<VoucherTypeRow> voucherTypes;
  QList<LedgerRow> ledgers;
  QList<StockRow> stockItems;
  QList<GodownRow> godowns;
  std::optional<QString> companyState;
  std::optional<QDate> booksBegin;  // the first day of the company's books, when the masters say it

  int step = 0;
  QStringList flaggedFields;

  std::optional<VoucherTypeRow> voucherType;
  QString voucherPrimary = QStringLiteral("Sales");
  QString voucherNumber;

  QList<EntryModel> entries = {EntryModel::onSide(true), EntryModel::onSide(false)};

  std::optional<LedgerRow> partyLedger;
  std::optional<QString> placeOfSupply;
  QString billType = QStringLiteral("New Ref");
  QString billName;
  // The reference name was typed (or handed over): choosing another party no longer refills it.
  bool billNameEdited = false;
  QString buyerName, buyerAddress;
  bool shipSameAsBill = true;
  QString consigneeName, consigneeAddress, consigneeGstin;
  QString gstRegistrationType = QStringLiteral("Regular");

  QList<ItemLine> items;
  bool amountOnly = false;
  double directAmount = 0;
  double directGstRate = 0;
  bool directRateChosen = true;
  QString directAmountText;
  QString sac;

  std::optional<LedgerRow> salesLedger, cgstLedger, sgstLedger, igstLedger, roundOffLedger;
  bool applyRoundOff = true;
  QList<ChargeLine> charges;

  std::optional<QString> promptIssue;
  EwayTexts eway;
};

// ---- mode ----
QString primaryTypeOf(const VoucherDraft& d);
bool isSalesType(const VoucherDraft& d);
bool isInventoryMode(const VoucherDraft& d);
int stepCount(const VoucherDraft& d);
bool invoicePostsStock(const VoucherDraft& d);

// ---- masters and voucher types ----
std::optional<QString> canonicalVoucherPrimary(const std::optional<QString>& text);
QString resolveVoucherPrimaryType(const VoucherTypeRow& row, const QHash<QString, VoucherTypeRow>& byGuid);
QStringList categories(const QList<VoucherTypeRow>& types);
std::optional<VoucherTypeRow> bestVoucherTypeFor(const QList<VoucherTypeRow>& types, const QString& primary);
QList<VoucherTypeRow> sortedVoucherTypes(const QList<VoucherTypeRow>& types);
// Makes the row the voucher's type; sets a default sales or purchase ledger and keeps the step in range.
void applyVoucherType(VoucherDraft& d, const VoucherTypeRow& row);
std::optional<LedgerRow> ledgerByNameHint(const QList<LedgerRow>& ledgers, const QStringList& hints);
std::optional<LedgerRow> onlyLedgerUnder(const QList<LedgerRow>& ledgers, const QString& group);

// The masters reply mapped to the wizard's rows (done off the UI thread; no state touched).
struct MappedMasters {
  bool companyFound = false;
  std::optional<QString> companyName;
  std::optional<QString> companyState;
  std::optional<QString> companyGstin;
  std::optional<QDate> booksBegin;
  QList<VoucherTypeRow> voucherTypes;
  QList<LedgerRow> ledgers;
  QList<StockRow> stockItems;
  QList<GodownRow> godowns;
};
MappedMasters mapMasters(const VoucherMasters& masters);
// Takes in the mapped masters; defaults fill only what is still nothing, so a retry keeps earlier choices.
void applyMasters(VoucherDraft& d, const MappedMasters& m);

// ---- the party ----
// Addresses Tally or the sync may hold as a list of lines, read as one line; nothing when blank.
std::optional<QString> cleanAddressString(const std::optional<QString>& text);
// Makes the ledger the invoice's party and fills the buyer, ship-to, supply and registration fields from it;
// a bill-wise party gets a default reference name unless one was typed. `voucherDay` names it when the
// voucher has no number.
void applyPartyLedger(VoucherDraft& d, const LedgerRow& ledger, const QDate& voucherDay);
// The party's reference name when none is typed: the voucher number, else the remote id's first eight
// hex digits in capitals.
QString defaultBillRefName(const VoucherDraft& d, const QString& remoteId);
// What a ticked "ship to same as bill" box puts in the consignee fields, on the phone and the desktop alike:
// the buyer's name and address as they stand (the user's edits included) and the party's own GSTIN, empty
// when the party has none.
struct ShipToLines {
  QString name, address, gstin;
  bool operator==(const ShipToLines&) const = default;
};
ShipToLines shipToSameAsBill(const QString& buyerName, const QString& buyerAddress, const LedgerRow& party);
// The ship-to box ticked or not; ticking it with a party copies the buyer's fields over the consignee's.
void setShipSameAsBill(VoucherDraft& d, bool on);
// The places of supply offered (the states, then the union territories) and the registration types.
const QStringList& placesOfSupply();
const QStringList& gstRegistrationTypes();
const QStringList& billTypes();

// ---- figures ----
struct TaxBucket {
  double rate = 0;
  double taxable = 0;
};

struct DraftFigures {
  bool intraState = true;
  double subtotalItems = 0;
  double taxableCharges = 0, nonTaxableCharges = 0, reverseCharges = 0;
  double effectiveDirectGstRate = 0;
  QList<TaxBucket> buckets;  // in the order each rate is first met
  double taxableTotal = 0;
  double cgstTotal = 0, sgstTotal = 0, igstTotal = 0, gstTotal = 0;
  double grossTotal = 0, roundedTotal = 0, roundOffDelta = 0;
  double drTotal = 0, crTotal = 0;
  bool balanced = true;
};

bool isIntraState(const VoucherDraft& d);
// Every figure from the lines as they stand; worked out once per change of the record.
DraftFigures computeFigures(const VoucherDraft& d);
// Half away from zero, to whole rupees.
double roundRupees(double amount);

// ---- ledger kinds and step checks ----
bool inGroups(const LedgerRow& ledger, const QStringList& groups);
bool isCashOrBank(const LedgerRow& ledger);
bool isInvoiceParty(const LedgerRow& ledger);
bool isInvoiceAccount(const VoucherDraft& d, const LedgerRow& ledger);
bool isGenericLedgerAllowed(const VoucherDraft& d, const LedgerRow& ledger, bool isDebit);
std::optional<LedgerRow> ledgerByGuid(const VoucherDraft& d, const std::optional<QString>& guid);
std::optional<GodownRow> godownByGuid(const VoucherDraft& d, const std::optional<QString>& guid);

struct StepIssue {
  QString message;
  QStringList fieldKeys;
};
std::optional<StepIssue> issueFor(const VoucherDraft& d, int step);
// The sentence for a voucher day before the company's books begin; none for a day in the books, or when the
// books' first day is not known. Tally refuses such a voucher, so the wizard says why before it is sent.
std::optional<QString> voucherDayProblem(const VoucherDraft& d, const QDate& day);
// The first day of the books from a company map ("starting_from" or "books_from", yyyyMMdd or ISO).
std::optional<QDate> booksBeginOf(const Json& company);
bool hasEwayInput(const VoucherDraft& d);

}  // namespace voucher_draft
