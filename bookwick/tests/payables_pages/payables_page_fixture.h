#pragma once
// The payables page tests' fixture: the shared host (tests/support/payables_host_fixture.h) over this folder's
// page host, with the page's state and the test's scripted call.
#include "tests/support/payables_host_fixture.h"
#include "tests/support/reply_refusals.h"

#include <vector>

// `State` is the page's screen state; `Script` the test's scripted call, whose `route` the page reads.
template <class State, class Script>
class PayablesPageFixture : public PayablesHostFixture {
 protected:
  PayablesPageFixture()
      : PayablesHostFixture(QUrl::fromLocalFile(QStringLiteral(VELMORA_PAYABLES_PAGES_TEST_DIR "/PageHost.qml")), false) {}
  State* state() { return stateOf<State>(); }
  void settle() {
    h->settleUntil([this] { return !state() || !state()->loading(); });
    h->settleLayout();
  }

  // The round of looks, `shoot` given each look's name: `prefix` then look, width and scale.
  void inEveryLook(const QString& prefix, const std::function<void(const QString& name)>& shoot) {
    PayablesHostFixture::inEveryLook([&](const PayablesLook& look) {
      shoot(QStringLiteral("%1_%2_%3_x%4").arg(prefix, look.tone()).arg(look.size.width()).arg(look.scale));
    });
  }

  std::unique_ptr<Script> script = std::make_unique<Script>();
};
