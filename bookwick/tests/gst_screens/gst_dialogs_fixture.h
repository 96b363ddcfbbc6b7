#pragma once
// The sign-in and progress dialogs' states against the engine stand-in on a free port, through the real
// engine client.
#include "core/clock.h"
#include "gst_dialog_calls.h"
#include "tests/support/gst_standin_gate.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace gst_dialogs_test {

using namespace std::chrono_literals;

using StandinGate = gst_standin_gate::StandinGate;

// Turns the event loop until `done` holds or `limit` passes; gives whether it held.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  return testing_support::pumpUntil(done, limit);
}

// Moves a fake clock and lets the sleepers it woke run, as a timer's tick would.
inline void tick(FakeClock& clock, std::chrono::milliseconds d) {
  clock.advance(d);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

class DialogsOnStandin : public ::testing::Test {
 protected:
  DialogsOnStandin() {
    const gst_engine_standin::Config c = gst_standin_gate::standinConfig(dir, "dialogs-secret");
    standin = std::make_unique<gst_engine_standin::GstEngineStandin>(c);
    EXPECT_TRUE(standin->listen());
    gate.url = QUrl(standin->baseUrl());
    gate.key = c.secret;
  }

  void addPortalCompany(const QString& id) { testing_support::run(client.saveCompany(gst_standin_gate::portalCompany(id))); }
  void addOtpCompany(const QString& id, const QString& gstin) {
    gst_engine::GstSaveCompany c;
    c.authMode = QStringLiteral("otp");
    c.companyId = id;
    c.gstin = gstin;
    testing_support::run(client.saveCompany(c));
  }
  int requestsTo(const char* route) const {
    int n = 0;
    for (const auto& r : standin->requests())
      if (r.route() == route) ++n;
    return n;
  }
  QList<standin_http::RecordedRequest> requestsOf(const char* route) const {
    QList<standin_http::RecordedRequest> out;
    for (const auto& r : standin->requests())
      if (r.route() == route) out << r;
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<gst_engine_standin::GstEngineStandin> standin;
  StandinGate gate;
  gst_engine::GstScraperService client{std::make_shared<QtHttpTransport>(), gate};
  // For the faults only a time-out ends.
  gst_engine::GstScraperService impatient{std::make_shared<QtHttpTransport>(), gate, {400ms}};
  GstDialogCallsPtr calls = std::make_shared<GstDialogCalls>(client);
};

}  // namespace gst_dialogs_test
