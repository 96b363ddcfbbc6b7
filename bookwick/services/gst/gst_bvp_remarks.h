#pragma once
// A ready-made remark for a comparison row: a short title and a sentence on why the row sits on its list.
// Both reviews offer it, so it stays free of any screen.
#include <QString>
#include <optional>

namespace gst_recon {
class GstBvpRow;
}

enum class GstRemarkKind { explained, toFix, withSupplier };
// "GstRemarkKind.explained"
QString gstRemarkKindText(GstRemarkKind kind);

struct GstRemark {
  QString title;
  GstRemarkKind kind = GstRemarkKind::explained;
  QString text;
  // Title and kind make a remark; its sentence may be worded afresh.
  bool operator==(const GstRemark& o) const { return title == o.title && kind == o.kind; }
  // "GstRemark(<title>, GstRemarkKind.<kind>)"
  QString textForm() const;
};

std::optional<GstRemark> gstSuggestedRemark(const gst_recon::GstBvpRow& row);
