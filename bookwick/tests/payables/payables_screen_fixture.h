#pragma once
// The payables screen tests' fixture: the shared host (tests/support/payables_host_fixture.h) over this
// folder's page host, hosting on stepped animation time.
#include "tests/support/payables_host_fixture.h"

class PayablesScreenFixture : public PayablesHostFixture {
 protected:
  PayablesScreenFixture()
      : PayablesHostFixture(QUrl::fromLocalFile(QStringLiteral(VELMORA_PAYABLES_AGEING_TEST_DIR "/PageHost.qml")), true) {}
};
