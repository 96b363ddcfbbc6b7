#pragma once
// The cases of a set-up flow's finish: it hands over only after marking completion and only while its page
// is shown, and a failed mark keeps the flow. Each flow's test gives services that count through a
// FlowFinishProbe.
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>
#include <stdexcept>

namespace flow_finish {

struct Case {
  const char* name;
  bool leaveWhileMarking, failMarking;
  int opened;
};
inline constexpr Case kCases[] = {{"plain", false, false, 1}, {"left", true, false, 0}, {"failed", false, true, 0}};

// What one case's services do when asked to mark completion, and what they counted.
template <typename Flow>
struct Probe {
  const Case& c;
  Flow& flow;
  int marked = 0;
  int opened = 0;

  QCoro::Task<void> mark() {
    ++marked;
    if (c.leaveWhileMarking) flow.setShown(false);
    if (c.failMarking) throw std::runtime_error("preferences unavailable");
    co_return;
  }
};

// Every case over a new `Flow` opened on `step`, with services `Services(probe)`.
template <typename Flow, typename Services>
void expectEveryCase(const QString& step) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Flow flow;
    Probe<Flow> probe{c, flow};
    flow.setServices(std::make_shared<Services>(probe));
    flow.open(step);
    if (c.failMarking) {
      EXPECT_THROW(testing_support::run(flow.finishFlow()), std::runtime_error);
    } else {
      testing_support::run(flow.finishFlow());
    }
    EXPECT_EQ(probe.marked, 1);
    EXPECT_EQ(probe.opened, c.opened);
  }
}

}  // namespace flow_finish
