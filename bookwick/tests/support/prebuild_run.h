#pragma once
// A deck prebuild run against the stand-ins as the tests watch it: a fake clock that keeps up with real time
// (so the prebuild's quiet wait lets the stand-ins' replies in), and the run's summary line in its log.
#include "core/clock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

// While it lives (and until stopped), `clock` moves on by the real time passed, every 20 ms.
class ClockFollowingRealTime {
 public:
  explicit ClockFollowingRealTime(FakeClock& clock) {
    clock.setAutoAdvance(false);
    real_.start();
    QObject::connect(&ticks_, &QTimer::timeout, [this, &clock] { clock.advance(std::chrono::milliseconds(real_.restart())); });
    ticks_.start(20);
  }
  ClockFollowingRealTime(const ClockFollowingRealTime&) = delete;
  ClockFollowingRealTime& operator=(const ClockFollowingRealTime&) = delete;
  // The clock stands still from here on.
  void stop() { ticks_.stop(); }

 private:
  QElapsedTimer real_;
  QTimer ticks_;
};

// The run's log at `path` ends in its summary: reads made, none failed, none timed out.
inline void expectCleanPrebuildLog(const QString& path) {
  QFile log(path);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << path.toStdString();
  static const QRegularExpression summary(QStringLiteral("phone_summary=calls=(\\d+) failed=(\\d+) timedOut=false"));
  const QRegularExpressionMatch m = summary.match(QString::fromUtf8(log.readAll()));
  ASSERT_TRUE(m.hasMatch());
  EXPECT_GT(m.captured(1).toInt(), 0);
  EXPECT_EQ(m.captured(2).toInt(), 0);
}
