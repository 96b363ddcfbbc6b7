/*
 * Reads stored decisions back into statuses, looks them up by row key and tells whether a row has
 * moved since it was decided. A snapshot holds one record per key, and its lookups treat a row
 * without a key or a record as pending. The canonical forms bring texts to one spelling before
 * they are compared or sent.
 */
#include "services/gst/gst_review_repository.h"

#include "gst_recon/gst_matcher.h"

#include <QStringList>
#include <cmath>

namespace {
// In the order of the GstReviewStatus values, because the enum is cast to an index here and the
// index back to the enum. A new status needs its name in the same place and a higher bound in
// gstReviewStatusFromText.
const char* const kStatusNames[] = {"pending", "accepted", "rejected", "chasing"};

// A blank side is no value to compare; NaN differences count as no change.
bool moved(double then, double now) {
  // The margin absorbs rounding: 100.00 against 100.005 has not moved, 100.00 against 100.02 has.
  const double d = std::fabs(then - now);
  return d > 0.01;
}
}  // namespace

QString gstReviewStatusName(GstReviewStatus status) { return QString::fromLatin1(kStatusNames[int(status)]); }

QString gstReviewStatusText(GstReviewStatus status) {
  return QStringLiteral("GstReviewStatus.") + gstReviewStatusName(status);
}

std::optional<GstReviewStatus> gstReviewStatusFromText(const QString& text) {
  for (int i = 0; i < 4; ++i)
    if (text == QLatin1String(kStatusNames[i])) return GstReviewStatus(i);
  return std::nullopt;
}

QString gstReviewCanonicalDocNo(const QString& text) { return text.simplified().toUpper(); }

QString gstReviewCanonicalGstin(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (!c.isSpace()) out += c;
  return out.toUpper();
}

QString gstReviewCanonicalDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const QString ymd = gst_recon::gstYmd(t);
  if (!ymd.isEmpty()) return ymd;
  // The "~" keeps an unreadable date apart from the eight-digit days, yet the same text still
  // compares equal to itself.
  return QStringLiteral("~") + t.toUpper();
}

QString GstReviewStaleness::note() const {
  QStringList items;
  if (listChanged) items << QStringLiteral("which list it is on");
  if (booksChanged) items << QStringLiteral("the books figure");
  if (portalChanged) items << QStringLiteral("the portal figure");
  if (dateChanged) items << QStringLiteral("the document date");
  if (items.isEmpty()) return {};
  return QStringLiteral("Decided before ") + items.join(QStringLiteral(", ")) + QStringLiteral(" changed.");
}

GstReviewStatus GstReviewRecord::status() const {
  return gstReviewStatusFromText(statusText).value_or(GstReviewStatus::pending);
}

bool GstReviewRecord::authorKnown() const { return !decidedBy.trimmed().isEmpty(); }

GstReviewStaleness GstReviewRecord::stalenessAgainst(const QString& bucketNow, const QString& docDateNow,
                                                     double booksValueNow, double portalValueNow) const {
  GstReviewStaleness s;
  // A side that is empty proves no change, so a record without a list or a date is not reported as
  // stale for it.
  s.listChanged = !bucketAtDecision.isEmpty() && !bucketNow.isEmpty() && bucketAtDecision != bucketNow;
  const QString dateNow = gstReviewCanonicalDate(docDateNow);
  // Only today's date is made canonical; the stored one is compared as it stands, which relies on
  // saveMany sending dates in canonical form.
  s.dateChanged = !docDateAtDecision.isEmpty() && !dateNow.isEmpty() && docDateAtDecision != dateNow;
  s.booksChanged = moved(booksValueAtDecision, booksValueNow);
  s.portalChanged = moved(portalValueAtDecision, portalValueNow);
  return s;
}

GstReviewSnapshot::GstReviewSnapshot(const std::vector<GstReviewRecord>& records) {
  records_.reserve(records.size());
  for (const auto& r : records) {
    bool replaced = false;
    // A repeated key overwrites in place: keys A, B, A leave the later A first and B second.
    for (auto& kept : records_)
      if (kept.rowKey == r.rowKey) {
        kept = r;
        replaced = true;
        break;
      }
    if (!replaced) records_.push_back(r);
  }
}

// The pointer leads into this snapshot's own list and must not outlive it; recordOf gives a copy
// instead.
const GstReviewRecord* GstReviewSnapshot::find(const QString& rowKey) const {
  for (const auto& r : records_)
    if (r.rowKey == rowKey) return &r;
  return nullptr;
}

std::optional<GstReviewRecord> GstReviewSnapshot::recordOf(const GstReviewKeyOutcome& key) const {
  if (!key.key) return std::nullopt;
  if (const auto* r = find(key.key->rowKey)) return *r;
  return std::nullopt;
}

GstReviewStatus GstReviewSnapshot::statusOf(const GstReviewKeyOutcome& key) const {
  if (!key.key) return GstReviewStatus::pending;
  const auto* r = find(key.key->rowKey);
  return r ? r->status() : GstReviewStatus::pending;
}

GstReviewTally GstReviewSnapshot::tally(const QList<GstReviewKeyOutcome>& keys) const {
  GstReviewTally t;
  // Rows that cannot be keyed count as pending too, since statusOf answers pending for them.
  for (const auto& k : keys)
    if (statusOf(k) == GstReviewStatus::pending) ++t.pending;
  return t;
}
