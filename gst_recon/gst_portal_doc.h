#pragma once
// One document a supplier filed against the company on the GST portal, kept exactly as received and read
// through typed getters with fixed defaults ("" / 0 / false), so a missing or odd field never stops a
// reconciliation. The only check made when reading: "taxRates" must be null or a list.
#include "core/json.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <nlohmann/json.hpp>
#include <vector>

namespace gst_recon {

// The supplier-status keys a kept copy of a bill takes from a dropped copy when it has no value of its own,
// in the order they are tried.
inline constexpr std::array<const char*, 19> kGstCarriedKeys{
    "supplierFiledGstr1", "supplierFiledGstr1On", "supplierFiledGstr1OnIso", "supplierFiledGstr3B",
    "supplierFilingPeriod", "supplierCancelledOn", "invoicedAfterCancellation", "linkedInvoiceNo",
    "linkedInvoiceDate", "itcAvailable", "itcNotAvailableReason", "checksum", "amendmentType",
    "amendedForPeriod", "irn", "irnGeneratedOn", "sourceType", "imsStatus", "differentialPercent"};

class GstDoc;
using GstDocPtr = std::shared_ptr<const GstDoc>;

class GstDoc {
 public:
  // Throws FormatError when the value is not a JSON object or its "taxRates" is neither null nor a list:
  // the caller reports a malformed document where it reads the register, never while a screen draws.
  explicit GstDoc(Json map);
  virtual ~GstDoc() = default;
  GstDoc(const GstDoc&) = default;
  GstDoc& operator=(const GstDoc&) = delete;

  static GstDocPtr make(Json map) { return std::make_shared<const GstDoc>(std::move(map)); }
  // `count` documents side by side in one block that lives while any of them does, document i made from
  // mapAt(i), called in order just before it. A register's documents are read in order again and again; made
  // one by one, each lies beside its own map and a large register's are far apart. Throws as mapAt or the
  // constructor does, handing out nothing.
  static std::vector<GstDocPtr> makeAll(size_t count, const std::function<Json(size_t)>& mapAt);

  // Base readers; a carried copy overrides them and every getter reads through them.
  virtual QString s(std::string_view key) const;
  virtual bool b(std::string_view key) const;
  virtual double d(std::string_view key) const;
  virtual QList<double> taxRates() const;

  const Json& map() const { return map_; }

  QString docNo() const { return plain() ? hot_.docNo : s("docNo"); }
  // The number as this document keeps it, for a reader done with it before the document is dropped (no copy
  // made, none of its count written); null for a carried copy, which makes its texts as they are read.
  const QString* keptDocNo() const { return plain() ? &hot_.docNo : nullptr; }
  QString docDate() const { return plain() ? hot_.docDate : s("docDate"); }
  QString docType() const { return plain() ? hot_.docType : has(kDocType) ? s("docType") : QString(); }
  QString docTypeLabel() const;
  QString supplierGstin() const { return plain() ? hot_.supplierGstin : s("supplierGstin"); }
  // The GSTIN as this document keeps it, as keptDocNo keeps the number.
  const QString* keptSupplierGstin() const { return plain() ? &hot_.supplierGstin : nullptr; }
  QString supplierName() const { return plain() ? hot_.supplierName : s("supplierName"); }
  QString supplierNameSource() const { return has(kSupplierNameSource) ? s("supplierNameSource") : QString(); }
  QString supplierState() const { return has(kSupplierState) ? s("supplierState") : QString(); }
  QString supplyType() const { return has(kSupplyType) ? s("supplyType") : QString(); }
  QString placeOfSupply() const { return has(kPlaceOfSupply) ? s("placeOfSupply") : QString(); }
  QString portCode() const { return has(kPortCode) ? s("portCode") : QString(); }
  QString section() const { return has(kSection) ? s("section") : QString(); }
  QString source() const { return plain() ? hot_.source : s("source"); }
  QString returnPeriod() const { return plain() ? hot_.returnPeriod : s("returnPeriod"); }
  QString returnPeriodLabel() const { return has(kReturnPeriodLabel) ? s("returnPeriodLabel") : QString(); }
  QString financialYear() const { return has(kFinancialYear) ? s("financialYear") : QString(); }
  QString originalDocNo() const { return has(kOriginalDocNo) ? s("originalDocNo") : QString(); }
  QString originalDocDate() const { return has(kOriginalDocDate) ? s("originalDocDate") : QString(); }
  QString supplierCancelledOn() const { return has(kSupplierCancelledOn) ? s("supplierCancelledOn") : QString(); }
  QString itcAvailable() const { return has(kItcAvailable) ? s("itcAvailable") : QString(); }
  QString itcNotAvailableReason() const { return has(kItcNotAvailableReason) ? s("itcNotAvailableReason") : QString(); }
  QString supplierFiledGstr3B() const { return has(kSupplierFiledGstr3B) ? s("supplierFiledGstr3B") : QString(); }
  QString supplierFilingPeriod() const { return has(kSupplierFilingPeriod) ? s("supplierFilingPeriod") : QString(); }
  QString supplierFiledGstr1On() const { return has(kSupplierFiledGstr1On) ? s("supplierFiledGstr1On") : QString(); }
  bool isAmendment() const { return plain() ? hot_.isAmendment : b("isAmendment"); }
  bool isSuperseded() const { return plain() ? hot_.isSuperseded : b("isSuperseded"); }
  bool reverseCharge() const { return plain() ? hot_.reverseCharge : b("reverseCharge"); }
  bool invoicedAfterCancellation() const { return has(kInvoicedAfterCancellation) && b("invoicedAfterCancellation"); }
  bool seenIn2A() const { return has(kSeenIn2A) && b("seenIn2A"); }
  bool seenIn2B() const { return has(kSeenIn2B) && b("seenIn2B"); }
  bool seenInBoth() const { return has(kSeenInBoth) && b("seenInBoth"); }
  double taxableValue() const { return plain() ? hot_.taxableValue : d("taxableValue"); }
  double igst() const { return plain() ? hot_.igst : d("igst"); }
  double cgst() const { return plain() ? hot_.cgst : has(kCgst) ? d("cgst") : 0.0; }
  double sgst() const { return plain() ? hot_.sgst : has(kSgst) ? d("sgst") : 0.0; }
  double cess() const { return plain() ? hot_.cess : d("cess"); }
  double totalTax() const { return plain() ? hot_.totalTax : d("totalTax"); }
  double invoiceValue() const { return plain() ? hot_.invoiceValue : d("invoiceValue"); }

  // The kept document, or a new one whose missing supplier-status keys are filled from the other copy.
  static GstDocPtr carryOneSided(const GstDocPtr& kept, const GstDoc& other);
  // Asks for the record and its per-row texts ahead of reading them; changes nothing. A loop that reads
  // documents in an order far from memory order calls it a few documents ahead.
  void prefetch() const {
    for (size_t at = 0; at < sizeof(GstDoc); at += 64) __builtin_prefetch(reinterpret_cast<const char*>(this) + at);
  }
  // The texts are mostly copied, and a copy writes the count kept beside the characters: that is asked for.
  void prefetchTexts() const {
    for (const QString* t : {&hot_.docNo, &hot_.docDate, &hot_.supplierGstin, &hot_.supplierName})
      __builtin_prefetch(const_cast<QString&>(*t).data_ptr().d_ptr(), 1);
  }

 private:
  // The fields the engine reads per row, read once when the document is made. A copy that overrides the
  // readers (plain() false) is read through them instead.
  struct Hot {
    // The type is one of a few texts shared across the register, so its copy costs no text of its own.
    QString docNo, docDate, supplierGstin, supplierName, source, returnPeriod, docType;
    double taxableValue = 0, igst = 0, cgst = 0, sgst = 0, cess = 0, totalTax = 0, invoiceValue = 0;
    bool isAmendment = false, isSuperseded = false, reverseCharge = false;
  };
  bool plain() const { return typeid(*this) == typeid(GstDoc); }
  enum ColdField { kDocType, kSupplierNameSource, kSupplierState, kSupplyType, kPlaceOfSupply, kPortCode, kSection, kReturnPeriodLabel, kFinancialYear, kOriginalDocNo, kOriginalDocDate, kSupplierCancelledOn, kItcAvailable, kItcNotAvailableReason, kSupplierFiledGstr3B, kSupplierFilingPeriod, kSupplierFiledGstr1On, kInvoicedAfterCancellation, kSeenIn2A, kSeenIn2B, kSeenInBoth, kCgst, kSgst };
  // The other named fields are mostly absent: a bit per field says whether the record holds it at all.
  bool has(int field) const { return !plain() || (present_ >> field & 1u) != 0; }

  Json map_;
  Hot hot_;
  std::uint32_t present_ = 0;
};

// The value the engine compares: invoiceValue when above 0, else taxableValue + totalTax.
double gstPortalDocValue(const GstDoc& doc);

// The small record the data-quality findings take.
struct GstPortalDoc {
  QString supplierGstin;
  QString docNo;
  QString docDate;
  double value = 0;
  QString supplierName;
  bool isAmendment = false;
  double totalTax = 0;
  QString supplierCancelledOn;
  QString itcAvailable;

  static GstPortalDoc from(const GstDoc& doc);
};

// The register reply's "rows": one document per element over its own copy. A non-object element, or a
// "rows" that is neither absent, null nor a list, is a FormatError.
std::vector<GstDocPtr> gstRegisterDocs(const Json& reply);

}  // namespace gst_recon
