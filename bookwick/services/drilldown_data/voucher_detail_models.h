#pragma once
// One Tally voucher as the voucher views show it, every figure and date already a display text. Built only
// by VoucherDetailService from a getVoucherDetail reply; plain records, no JSON and no UI here.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// Which voucher to open: what every screen hands the drilldown.
struct UniversalVoucherRequest {
  QString companyGuid{};
  QString companyName{};  // may be empty
  QString voucherGuid{};
  bool operator==(const UniversalVoucherRequest&) const = default;
};

// Index order matters: the party roles and the PDF builders go by it.
enum class VoucherKind {
  salesInvoice,
  purchaseInvoice,
  debitNote,
  creditNote,
  stockJournal,
  receipt,
  payment,
  contra,
  salesOrder,
  purchaseOrder,
  deliveryNote,
  receiptNote,
  journal,
};
inline constexpr int kVoucherKindCount = 13;

// "Sales Invoice", ... "Journal"; "Voucher" for a value outside the enumeration.
QString voucherKindLabel(VoucherKind kind);
// "VoucherKind.salesInvoice": how a value prints.
QString voucherKindName(VoucherKind kind);
// The quantity with its unit, the unit left out when the quantity already ends with it.
QString voucherQtyWithUnit(const std::optional<QString>& qty, const std::optional<QString>& unit);
// Receipt, payment and contra.
bool isMoneyMovementKind(VoucherKind kind);
// Sales invoice, purchase invoice, debit note and credit note.
bool isGstDocumentKind(VoucherKind kind);

enum class VoucherTone { neutral, positive, progress, danger };
QString voucherToneName(VoucherTone tone);  // "VoucherTone.neutral"

enum class VoucherActionKind { share, save, print };
QString voucherActionKindName(VoucherActionKind kind);  // "VoucherActionKind.share"

struct VoucherChip {
  QString label{};
  VoucherTone tone = VoucherTone::neutral;
  bool operator==(const VoucherChip&) const = default;
};

// Why a voucher is not in the books: title "Deleted", "Cancelled" or "Optional".
struct VoucherReasonCallout {
  QString title{};
  QString body{};
  QString eyebrow = QStringLiteral("Not in the books");
  bool operator==(const VoucherReasonCallout&) const = default;
};

struct VoucherIdField {
  QString label{};
  QString value{};
  bool operator==(const VoucherIdField&) const = default;
};

struct VoucherInfoRow {
  QString label{};
  QString value{};
  bool mono = false;     // the value in the monospace face
  bool monoKey = false;  // the label in the monospace face (bill references)
  VoucherTone tone = VoucherTone::neutral;
  bool operator==(const VoucherInfoRow&) const = default;
};

// Rows or a narration (only "Bill status" has one), never both.
struct VoucherInfoBlock {
  QString title{};
  QList<VoucherInfoRow> rows{};
  std::optional<QString> narration{};
  bool operator==(const VoucherInfoBlock&) const = default;
};

struct VoucherSummaryCell {
  QString label{};
  QString value{};
  bool highlight = false;  // only the final "Amount (₹)" or "Total (₹)" cell
  bool operator==(const VoucherSummaryCell&) const = default;
};

struct VoucherTaxLine {
  QString label{};
  std::optional<QString> rate{};  // ends with "%" when present
  QString amount{};               // money text; a negative value in parentheses
  bool subtotal = false;        // the "Taxable Value" line
  bool total = false;           // the closing "TOTAL" or "BILLED TO PARTY" line
  bool operator==(const VoucherTaxLine&) const = default;
};

struct VoucherLedgerLine {
  QString side{};  // "Dr", "Cr" or ""
  QString ledgerName{};
  std::optional<QString> amount{};  // money text of the absolute amount; none when unreadable
  std::optional<QString> group{};   // the ledger's parent group
  bool operator==(const VoucherLedgerLine&) const = default;
};

// One inventory line.
struct VoucherItem {
  QString name{};
  std::optional<QString> hsnDescription{};
  std::optional<QString> hsnCode{};
  std::optional<QString> detail{};  // godown, batch, quantity, date and reference facts joined by " · "
  std::optional<QString> qty{};     // billed, else actual quantity, as Tally writes it
  std::optional<QString> actualQtyNote{};  // "of <actual> actual" when billed and actual differ
  std::optional<QString> unit{};
  std::optional<QString> rate{};
  std::optional<QString> discount{};  // "10%" or "12.50%"
  QString amount{};                   // money text
  QList<VoucherInfoRow> taxes{};      // "CGST", "SGST", "IGST", "Cess", each when above 0.005
  bool operator==(const VoucherItem&) const = default;
};

struct VoucherParty {
  QString role{};  // "Bill To · Buyer", ...
  QString name{};  // the mailing name when known, else the ledger name
  std::optional<QString> address{};  // address lines and pincode joined by " · "
  QList<VoucherIdField> ids{};
  std::optional<QString> gstin{};
  std::optional<QString> addressLines{};  // address lines joined by ", "
  std::optional<QString> state{};
  std::optional<QString> stateCode{};  // first two characters of a valid GSTIN
  std::optional<QString> pincode{};
  std::optional<QString> placeOfSupply{};
  std::optional<QString> country{};
  std::optional<QString> contactName{};
  std::optional<QString> email{};
  std::optional<QString> mobile{};
  bool operator==(const VoucherParty&) const = default;
};

// icon: a kit icon name ("share", "download", "print").
struct VoucherAction {
  QString label{};
  QString icon{};
  VoucherActionKind kind = VoucherActionKind::share;
  bool operator==(const VoucherAction&) const = default;
};

// Colours as ARGB.
struct VoucherAccent {
  quint32 ink = 0;
  quint32 tint = 0;
  quint32 border = 0;
  bool operator==(const VoucherAccent&) const = default;
};

// The same slate accent for every kind (and for any other value).
VoucherAccent accentFor(VoucherKind kind);

// Share, Save PDF and Print, in that order.
QList<VoucherAction> voucherActions();

struct VoucherDetail {
  VoucherKind kind = VoucherKind::journal;
  QString reservedTypeName{};          // the reserved type reached through the type chain, else the own type name
  std::optional<QString> dateYmd{};    // yyyyMMdd; none when the reply's date is not a valid date
  QString voucherNumber{};
  std::optional<QString> customTypeName{};  // the own type name when it says more than the kind label
  QList<VoucherChip> chips{};
  std::optional<QString> companyName{};
  QString typeAndCompany{};
  QList<VoucherIdField> idFields{};  // "Date", "Effective", "Ref"
  QList<VoucherSummaryCell> summary{};
  std::optional<VoucherReasonCallout> reason{};  // deleted, cancelled or optional only
  QList<VoucherParty> parties{};                 // the party, then the consignee when another firm
  std::optional<VoucherParty> consignee{};
  std::optional<QString> itemCountText{};  // "1 line", "<n> lines"; none without items
  QList<VoucherItem> items{};
  QList<VoucherTaxLine> taxLines{};
  std::optional<QString> amountInWords{};
  QList<VoucherLedgerLine> ledgerLines{};
  std::optional<bool> isInvoice{};
  std::optional<QString> itemsTotal{};
  bool itemsSigned = false;
  std::optional<QString> debitTotal{};
  std::optional<QString> creditTotal{};
  std::optional<bool> balanced{};
  std::optional<QString> difference{};
  QList<VoucherInfoBlock> infoBlocks{};
  std::optional<QString> narration{};
  QString sourceNote{};
  QString auditTrail{};
  QList<VoucherAction> actions = voucherActions();
  QString voucherGuid{};

  QString typeLabel() const { return voucherKindLabel(kind); }
  VoucherAccent accent() const { return accentFor(kind); }
  bool operator==(const VoucherDetail&) const = default;
};
