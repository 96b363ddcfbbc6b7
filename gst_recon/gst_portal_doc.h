#pragma once
// One document a supplier filed against the company on the GST portal, kept exactly as received and read
// through typed getters with fixed defaults ("" / 0 / false), so a missing or odd field never stops a
// reconciliation. The only check made when reading: "taxRates" must be null or a list.
#include "core/json.h"

#include <QList>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace gst_recon {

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

  // Base readers; a carried copy overrides them and every getter reads through them.
  virtual QString s(std::string_view key) const;
  virtual bool b(std::string_view key) const;
  virtual double d(std::string_view key) const;
  virtual QList<double> taxRates() const;

  const Json& map() const { return *map_; }

  QString docNo() const { return s("docNo"); }
  QString docDate() const { return s("docDate"); }
  QString docType() const { return s("docType"); }
  QString docTypeLabel() const;
  QString supplierGstin() const { return s("supplierGstin"); }
  QString supplierName() const { return s("supplierName"); }
  QString supplierNameSource() const { return s("supplierNameSource"); }
  QString supplierState() const { return s("supplierState"); }
  QString supplyType() const { return s("supplyType"); }
  QString placeOfSupply() const { return s("placeOfSupply"); }
  QString portCode() const { return s("portCode"); }
  QString section() const { return s("section"); }
  QString source() const { return s("source"); }
  QString returnPeriod() const { return s("returnPeriod"); }
  QString returnPeriodLabel() const { return s("returnPeriodLabel"); }
  QString financialYear() const { return s("financialYear"); }
  QString originalDocNo() const { return s("originalDocNo"); }
  QString originalDocDate() const { return s("originalDocDate"); }
  QString supplierCancelledOn() const { return s("supplierCancelledOn"); }
  QString itcAvailable() const { return s("itcAvailable"); }
  QString itcNotAvailableReason() const { return s("itcNotAvailableReason"); }
  QString supplierFiledGstr3B() const { return s("supplierFiledGstr3B"); }
  QString supplierFilingPeriod() const { return s("supplierFilingPeriod"); }
  QString supplierFiledGstr1On() const { return s("supplierFiledGstr1On"); }
  bool isAmendment() const { return b("isAmendment"); }
  bool isSuperseded() const { return b("isSuperseded"); }
  bool reverseCharge() const { return b("reverseCharge"); }
  bool invoicedAfterCancellation() const { return b("invoicedAfterCancellation"); }
  bool seenIn2A() const { return b("seenIn2A"); }
  bool seenIn2B() const { return b("seenIn2B"); }
  bool seenInBoth() const { return b("seenInBoth"); }
  double taxableValue() const { return d("taxableValue"); }
  double igst() const { return d("igst"); }
  double cgst() const { return d("cgst"); }
  double sgst() const { return d("sgst"); }
  double cess() const { return d("cess"); }
  double totalTax() const { return d("totalTax"); }
  double invoiceValue() const { return d("invoiceValue"); }

  // The kept document, or a new one whose missing supplier-status keys are filled from the other copy.
  static GstDocPtr carryOneSided(const GstDocPtr& kept, const GstDoc& other);

 private:
  std::shared_ptr<const Json> map_;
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
