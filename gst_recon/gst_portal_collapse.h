#pragma once
// One copy per portal document. The register lists a bill once per return it was read from (GSTR-2A and
// then GSTR-2B, or a later period restating it); the collapse keeps the copy that should stand, carries
// onto it the supplier-status fields only the dropped copies hold, and reports what it dropped.
#include "gst_recon/gst_portal_doc.h"

#include <QString>
#include <string_view>
#include <vector>

namespace gst_recon {

// A kept copy seen through the fields carried from its dropped duplicates. Amounts and tax rates always
// come from the kept copy. Carried copies nest when a collapsed list is collapsed again.
class CarriedGstDoc final : public GstDoc {
 public:
  struct Carried {
    std::string_view key;  // one of kGstCarriedKeys
    bool isTrue = false;   // the dropped copy held the boolean true
    QString text;          // otherwise its text
  };

  CarriedGstDoc(GstDocPtr inner, std::vector<Carried> overlay);

  QString s(std::string_view key) const override;
  bool b(std::string_view key) const override;
  double d(std::string_view key) const override { return inner_->d(key); }
  QList<double> taxRates() const override { return inner_->taxRates(); }

  const GstDocPtr& inner() const { return inner_; }
  const std::vector<Carried>& overlay() const { return overlay_; }

 private:
  const Carried* find(std::string_view key) const;

  GstDocPtr inner_;
  std::vector<Carried> overlay_;
};

struct GstCollapseResult {
  qint64 removed = 0;         // copies dropped as duplicates in this call
  double removedTax = 0;      // their totalTax, summed unrounded
  double removedTaxable = 0;  // their taxableValue, summed unrounded
  std::vector<GstDocPtr> kept;  // one per key, where the key first occurs
};

// Trimmed, upper-cased, only A-Z and 0-9, leading zeros dropped while a digit follows them.
QString normalisePortalDocNo(const QString& docNo);
// Year | identity (matchKey, else party | number) | type | date.
QString portalCollapseKey(const GstDoc& doc);
// The return period mmyyyy as yyyymm; 0 when it is not six characters or not a number.
qint64 portalPeriodOrder(const GstDoc& doc);
// Whether a should stand for the pair instead of b: not superseded first, then GSTR-2B, then the later
// period (a tie goes to a).
bool portalStandsAgainst(const GstDoc& a, const GstDoc& b);
// The input is not changed.
GstCollapseResult collapsePortalDuplicates(const std::vector<GstDocPtr>& docs);

}  // namespace gst_recon
