/*
 * Holds one process-wide switch for animations and answers how long each may run. The switch sits
 * in a function-local singleton, and each OnbMotion object relays that singleton's signal as its
 * own, so a change made through the static setter reaches them all.
 */
#include "kits/report/views/onb_motion.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

bool offFromEnvironment() {
  const QByteArray v = qgetenv("VELMORA_REDUCE_MOTION").trimmed().toLower();
  return v == "1" || v == "true" || v == "yes" || v == "on";
}

// Every QML instance listens here, so a change reaches views in every engine.
class OnbMotionState : public QObject {
  Q_OBJECT
 public:
  static OnbMotionState& instance() {
    static OnbMotionState s;
    return s;
  }
  bool off = offFromEnvironment();
 Q_SIGNALS:
  void changed();
};

}  // namespace

OnbMotion::OnbMotion(QObject* parent) : QObject(parent) {
  connect(&OnbMotionState::instance(), &OnbMotionState::changed, this, &OnbMotion::changed);
}

bool OnbMotion::animationsOff() { return OnbMotionState::instance().off; }

void OnbMotion::setAnimationsOff(bool off) {
  auto& s = OnbMotionState::instance();
  // Setting the value it already has emits nothing. Otherwise the value is stored before the
  // signal, so a slot that reads animationsOff sees the new one.
  if (s.off == off) return;
  s.off = off;
  Q_EMIT s.changed();
}

void OnbMotion::reloadFromEnvironment() { setAnimationsOff(offFromEnvironment()); }

std::chrono::milliseconds OnbMotion::durationFor(std::chrono::milliseconds d) {
  return animationsOff() ? std::chrono::milliseconds(0) : d;
}

int OnbMotion::durationFor(int ms) const { return int(durationFor(std::chrono::milliseconds(ms)).count()); }

#include "onb_motion.moc"
