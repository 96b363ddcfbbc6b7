#include "final/stories/bill_due_track_view.h"

#include "final/stories/bill_journey_screen.h"

#include <QJsonDocument>
#include <nlohmann/json.hpp>
#include <cmath>

namespace {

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

bool BillDueTrackModel::drawable(const QVariant& journey, const QString& asOn) const {
  return BillDueTrack::canDraw(journeyOf(journey), asOn);
}

void BillDueTrackModel::rebuild() {
  const Json j = journeyOf(journey_);
  canDraw_ = BillDueTrack::canDraw(j, asOn_);
  segments_.clear();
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
      if (!(t.fractions[i] > 0)) continue;
      segments_.push_back(QVariantMap{{QStringLiteral("index"), i},
                                      {QStringLiteral("flex"), std::max<qint64>(1, std::llround(t.fractions[i] * 1000))},
                                      {QStringLiteral("tone"), QString::fromLatin1(tones[i])},
                                      {QStringLiteral("opaque"), i != 2 || t.overdue}});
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
  Q_EMIT changed();
}
