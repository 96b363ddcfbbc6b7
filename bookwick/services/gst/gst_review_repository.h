#pragma once
// What a person decided about review rows, as the store keeps it: statuses with their wire names, one
// stored record per row key, the snapshot of a company's year and the test that a row changed since.
#include "services/gst/gst_review_key.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

enum class GstReviewStatus { pending, accepted, rejected, chasing };

// The wire name ("accepted").
QString gstReviewStatusName(GstReviewStatus status);
// "GstReviewStatus.accepted"
QString gstReviewStatusText(GstReviewStatus status);
// The status of exactly that name (case matters, no trimming), else none.
std::optional<GstReviewStatus> gstReviewStatusFromText(const QString& text);

QString gstReviewCanonicalDocNo(const QString& text);
QString gstReviewCanonicalGstin(const QString& text);
// yyyyMMdd, or "~" and the upper-cased text when no calendar day reads; empty stays empty.
QString gstReviewCanonicalDate(const QString& text);

struct GstReviewStaleness {
  bool listChanged = false;
  bool dateChanged = false;
  bool booksChanged = false;
  bool portalChanged = false;
  // "Decided before <items> changed.", or empty when nothing changed.
  QString note() const;
};

struct GstReviewRecord {
  QString rowKey;
  QString statusText;
  QString reason;
  QString decidedBy;
  QString decidedAt;
  QString bucketAtDecision;
  QString docDateAtDecision;
  double booksValueAtDecision = 0;
  double portalValueAtDecision = 0;
  int revision = 1;

  // Any text that names no status reads as pending.
  GstReviewStatus status() const;
  bool authorKnown() const;
  GstReviewStaleness stalenessAgainst(const QString& bucketNow, const QString& docDateNow, double booksValueNow,
                                      double portalValueNow) const;
};

struct GstReviewTally {
  int pending = 0;
};

class GstReviewSnapshot {
 public:
  GstReviewSnapshot() = default;
  // Later records with a key already seen replace the earlier one in its place.
  explicit GstReviewSnapshot(const std::vector<GstReviewRecord>& records);

  const std::vector<GstReviewRecord>& records() const { return records_; }
  const GstReviewRecord* find(const QString& rowKey) const;

  std::optional<GstReviewRecord> recordOf(const GstReviewKeyOutcome& key) const;
  GstReviewStatus statusOf(const GstReviewKeyOutcome& key) const;
  GstReviewTally tally(const QList<GstReviewKeyOutcome>& keys) const;

 private:
  std::vector<GstReviewRecord> records_;  // in the order the server listed them
};
