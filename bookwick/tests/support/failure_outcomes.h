#pragma once
// The check every repeated-failure test makes of a wave of calls against a failing server.
#include "tests/support/failing_server.h"

#include <QtGlobal>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace failing_server {

// Every call of `outcomes` ended as `expected` and within `limitMs` (the first three that did not are told);
// gives the slowest call's time.
inline qint64 expectEachEndedAs(const std::vector<Outcome>& outcomes, Seen expected, qint64 limitMs) {
  qint64 slowest = 0;
  int wrong = 0;
  for (const Outcome& o : outcomes) {
    slowest = std::max(slowest, o.ms);
    if (o.seen != expected && ++wrong <= 3) ADD_FAILURE() << "ended as " << nameOf(o.seen) << " after " << o.ms << " ms";
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(slowest, limitMs);
  return slowest;
}

}  // namespace failing_server
