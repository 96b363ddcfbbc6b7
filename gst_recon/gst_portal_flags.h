#pragma once
// The portal's supplier-status flags on a document, read into at most one warning per row.
#include <QString>
#include <optional>

namespace gst_recon {

enum class GstPortalWarningKind { creditBarred, invoicedAfterCancellation, supplierNotFiled3B };
QString textForm(GstPortalWarningKind kind);

struct GstPortalWarning {
  GstPortalWarningKind kind;
  QString label;
  QString sentence;
};

bool gstCreditBarred(const QString& itcAvailable);
bool gstSupplierNotFiled3B(const QString& status);
// The first rule that applies: credit barred, then issued after cancellation, then 3B not filed.
std::optional<GstPortalWarning> gstPortalWarning(bool invoicedAfterCancellation, const QString& itcAvailable,
                                                 const QString& itcNotAvailableReason,
                                                 const QString& supplierCancelledOn, const QString& supplierFiled3B);

}  // namespace gst_recon
