#pragma once
// Before any pairing: is either side absent or hollow? A comparison with one side missing would report
// every document of the other side as missing, which must never be published. Also the test of whether a
// voucher type is a purchase, and the resolution of voucher types through Tally's reserved names.
#include "gst_recon/gst_bucket.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace gst_recon {

struct GstBooksFinding {
  GstBooksSignal signal;
  GstBooksSeverity severity;
  QString headline;
  QString detail;
  QStringList types;
  bool operator==(const GstBooksFinding&) const = default;
};

struct GstVoucherTypeCensusRow {
  QString name;
  QString parent;
  QString reservedName;
  qint64 vouchers = 0;
  qint64 withInputGst = 0;
  qint64 withSupplierGstin = 0;
};

struct GstResolvedVoucherType {
  QString canonicalRoot;
  GstVoucherKind kind = GstVoucherKind::unknown;
  QString name;
  QString root;
  bool viaReservedName = false;
  qint64 vouchers = 0;
  qint64 withInputGst = 0;
  qint64 withSupplierGstin = 0;
};

struct GstBooksUniverseCheck {
  std::vector<GstBooksFinding> findings;
  bool refused() const;
};

GstBooksUniverseCheck gstCheckBooksUniverse(qint64 booksVouchers, const std::vector<GstVoucherTypeCensusRow>& census,
                                            qint64 portalDocuments, qint64 purchaseBills);
std::vector<GstResolvedVoucherType> gstResolveVoucherTypes(const std::vector<GstVoucherTypeCensusRow>& census);
qint64 gstPortalDocumentCount(const std::vector<std::pair<QString, QString>>& gstinAndNumber);
bool gstIsPrimaryVoucherType(const QString& voucherType, const QString& rootReserved);

}  // namespace gst_recon
