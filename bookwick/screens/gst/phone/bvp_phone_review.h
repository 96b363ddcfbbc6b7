#pragma once
// The wording of the phone's review of one books-vs-portal year, as plain functions the screen, the row
// page and their tests share: group names and colours, the ready-made remarks of each list, how a remark
// becomes a decision, who decided and when, the order of a row's decision history, the lines of the row's
// books-against-portal table and what each label chip means.
#include "core/json.h"
#include "gst_recon/gst_bucket.h"
#include "services/gst/gst_bvp_remarks.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

enum class GstReviewStatus;
enum class BvpTone;
namespace gst_recon {
class GstBvpRow;
}

// "In books not in 2A", "Amount mismatch", "In 2A not in books", "Matched".
QString bvpPhoneGroupName(gst_recon::GstBucket bucket);
// "Supplier didn't file", ...
QString bvpPhoneGroupExplanation(gst_recon::GstBucket bucket);
QColor bvpPhoneGroupColor(gst_recon::GstBucket bucket, bool dark);
QColor bvpPhoneGroupColor(gst_recon::GstBucket bucket);
// The bucket's enumeration name ("missingInPortal").
QString bvpPhoneBucketKey(gst_recon::GstBucket bucket);
std::optional<gst_recon::GstBucket> bvpPhoneBucketFromKey(const QString& key);
// The list a row is on: its published bucket, else its engine bucket.
gst_recon::GstBucket bvpPhoneRowList(const gst_recon::GstBvpRow& row);

GstReviewStatus bvpPhoneStatusOfKind(GstRemarkKind kind);
GstRemarkKind bvpPhoneKindOfStatus(GstReviewStatus status);
// "Nothing to do", "Fix in Tally", "The supplier".
QString bvpPhoneWhoActs(GstRemarkKind kind);

struct BvpPhoneRemarkList {
  QString question;
  std::vector<GstRemark> reasons;
};
const BvpPhoneRemarkList& bvpPhoneRemarks(gst_recon::GstBucket bucket);
// The trimmed reason, or the state words when it is empty or "undone".
QString bvpRemarkText(GstReviewStatus status, const QString& reason);

// The part of an address before "@" when "@" stands second or later; else the trimmed text.
QString bvpPhoneWho(const QString& text);
// In Indian time: "HH:mm" today, "d Mon, HH:mm" this year, else "d Mon yyyy, HH:mm"; "" when unreadable.
QString bvpPhoneWhen(const QString& timestamp, const QDateTime& now);

// One line of a row's decision history as the timeline shows it.
struct BvpPhoneTimelineLine {
  QString main;
  QString sub;
  QString when;
  int tone = 4;  // BvpTone of the dot
};
struct BvpPhoneTimeline {
  std::vector<BvpPhoneTimelineLine> lines;  // those shown
  QString button;                           // "Show all n changes" / "Show fewer" / ""
  QString allBy;                            // "All by <author>" / ""
};
BvpPhoneTimeline bvpPhoneTimeline(const std::vector<Json>& history, bool expanded, const QDateTime& now);

// One line of the row page's table of the two sides.
struct BvpPhoneSideLine {
  QString label, books, portal;
  bool differs = false;
};
std::vector<BvpPhoneSideLine> bvpPhoneSideLines(const gst_recon::GstBvpRow& row);
// The long sentence behind a label chip of the given rank on this row; "" when it has none.
QString bvpChipMeaning(int rank, const gst_recon::GstBvpRow& row);
