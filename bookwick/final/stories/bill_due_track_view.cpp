/*
 * Rebuilds the drawable due track when one of its inputs is set. The setters store the raw value
 * and call rebuild(), which parses the journey, leaves the geometry to BillDueTrack and copies its
 * results into the row model, the dot position and the texts before changed() is emitted. When the
 * journey cannot be drawn, the rows are empty and the texts blank.
 */
#include "final/stories/bill_due_track_view.h"

#include "final/stories/bill_journey_screen.h"

#include <QJsonDocument>
#include <nlohmann/json.hpp>
#include <cmath>

namespace {

// Null, invalid or unparsable input becomes an empty object; the parser is told not to throw, so a
// bad text shows up as a discarded value.
Json journeyOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return Json::object();
  if (v.typeId() == QMetaType::QString) {
    const Json parsed = Json::parse(v.toString().toStdString(), nullptr, false);
    return parsed.is_discarded() ? Json::object() : parsed;
  }
  const Json parsed = Json::parse(QJsonDocument::fromVariant(v).toJson().toStdString(), nullptr, false);
  return parsed.is_discarded() ? Json::object() : parsed;
}

}  // namespace

void BillDueTrackModel::setJourney(const QVariant& v) {
  journey_ = v;
  rebuild();
}

void BillDueTrackModel::setAsOn(const QString& v) {
  if (v == asOn_) return;
  asOn_ = v;
  rebuild();
}

void BillDueTrackModel::setLastPaymentDate(const QVariant& v) {
  lastPayment_ = v;
  rebuild();
}

BillDueTrackModel::BillDueTrackModel(QObject* parent)
    : QObject(parent),
      segments_(new KeyedListModel<BillDueTrackSegment>({{"slot", &BillDueTrackSegment::slot},
                                                         {"flex", &BillDueTrackSegment::flex},
                                                         {"tone", &BillDueTrackSegment::tone},
                                                         {"opaque", &BillDueTrackSegment::opaque}},
                                                        [](const BillDueTrackSegment& s) { return s.tone; }, this)) {}

double BillDueTrackModel::flexSum() const {
  double sum = 0;
  for (const BillDueTrackSegment& s : segmentRows()) sum += double(s.flex);
  return sum;
}

bool BillDueTrackModel::drawable(const QVariant& journey, const QString& asOn) const {
  return BillDueTrack::canDraw(journeyOf(journey), asOn);
}

void BillDueTrackModel::rebuild() {
  const Json j = journeyOf(journey_);
  canDraw_ = BillDueTrack::canDraw(j, asOn_);
  std::vector<BillDueTrackSegment> segments;
  // Reset before the test, so that nothing of the former journey stays when canDraw_ is false.
  position_ = 0;
  overdue_ = false;
  for (QString& t : texts_) t.clear();
  if (canDraw_) {
    const std::optional<QString> paid =
        lastPayment_.isValid() && !lastPayment_.isNull() && !lastPayment_.toString().isEmpty() ? std::optional(lastPayment_.toString())
                                                                                            : std::nullopt;
    const BillDueTrack t(j, asOn_, paid);
    static const char* const tones[3] = {"before", "window", "late"};
    for (int i = 0; i < 3; ++i) {
      // Negated so that a NaN fraction is skipped along with zero and negative ones.
      if (!(t.fractions[i] > 0)) continue;
      // Flex is in thousandths with a floor of 1: 0.25 gives 250, while 0.0002 rounds to 0 and is
      // raised to 1, so a thin stretch keeps a width. The late stretch is opaque only when the
      // bill is overdue.
      segments.push_back({i, std::max<qint64>(1, std::llround(t.fractions[i] * 1000)), QString::fromLatin1(tones[i]), i != 2 || t.overdue});
    }
    position_ = t.reportPosition;
    overdue_ = t.overdue;
    texts_[0] = t.todayText;
    texts_[1] = t.billDateText;
    texts_[2] = t.dueNowText;
    texts_[3] = t.lateFromText;
    texts_[4] = t.expectedLine;
    texts_[5] = t.accessibleText;
  }
  segments_->setRows(std::move(segments));
  Q_EMIT changed();
}
