#pragma once
// The GST hub's state against the engine stand-in on a free port, through the real engine client, on a
// fake clock; its dialogs answered by a host that does what a person would (types the picture code the
// stand-in drew, enters the one-time code it sent, waits for the download to end).
#include "core/clock.h"
#include "gst_download_screen.h"
#include "platform/secure_store.h"
#include "kits/base/dialog_host.h"
#include "tests/support/gst_standin_gate.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_engine_errors.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace gst_hub_test {

using namespace std::chrono_literals;
using testing_support::run;

// The stand-in as the running engine; `startError` makes every start fail with that sentence.
class StandinGate : public gst_engine::GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override {
    ++starts;
    if (startError) throw gst_engine::GstEngineStartException(*startError);
    co_return;
  }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return key; }
  QString lastError() const override { return startError.value_or(QString()); }
  QString logTail() const override { return QStringLiteral("engine log: password=hunter2"); }
  QUrl url;
  QByteArray key;
  std::optional<QString> startError;
  int starts = 0;
};

inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 8000ms) {
  return testing_support::pumpUntil(done, limit);
}

// Answers the hub's dialogs by script; every view it was asked to open is kept, by file name.
class HubDialogs : public DialogHost {
 public:
  using Answer = std::function<QCoro::Task<std::optional<QVariant>>(ModalRequest)>;
  QCoro::Task<bool> ask(DialogQuestion) override { co_return false; }
  QCoro::Task<std::optional<QVariant>> open(ModalRequest request) override {
    const QString view = request.view.fileName();
    opened << view;
    if (!answers.contains(view)) co_return std::nullopt;
    auto job = answers[view](std::move(request));
    co_return co_await std::move(job);
  }
  QStringList opened;
  QHash<QString, Answer> answers;
};

class HubOnStandin : public ::testing::Test {
 protected:
  HubOnStandin() {
    Clock::setInstance(&clock);
    const gst_engine_standin::Config c = gst_standin_gate::standinConfig(dir, "hub-secret-63");
    standin = std::make_unique<gst_engine_standin::GstEngineStandin>(c);
    EXPECT_TRUE(standin->listen());
    standin->setClock([this] { return clock.nowUtc().toMSecsSinceEpoch(); });
    gate.url = QUrl(standin->baseUrl());
    gate.key = c.secret;
    services.client = &client;
    services.dialogCalls = std::make_shared<GstDialogCalls>(client);
    services.openPage = [this](const QString& id, const QVariantMap& props) {
      opened << id + QLatin1Char(' ') + props.value(QStringLiteral("companyId")).toString();
      openedAfterRequests << int(standin->requests().size());
    };
    services.notice = [this](const QString& text) { notices << text; };
    hub.setServices(services);
    hub.setDialogs(&dialogs);
    hub.setShown(true);
  }
  ~HubOnStandin() override {
    hub.setShown(false);
    Clock::setInstance(nullptr);
  }

  void addPortalCompany(const QString& id) { run(client.saveCompany(gst_standin_gate::portalCompany(id))); }
  void addOtpCompany(const QString& id) {
    run(client.saveApiKey(QStringLiteral("provider-key"), QStringLiteral("provider-secret")));
    gst_engine::GstSaveCompany c;
    c.authMode = QStringLiteral("otp");
    c.companyId = id;
    c.gstin = QStringLiteral("27AAPFU0939F1ZV");
    run(client.saveCompany(c));
  }
  // Downloads one return for the company (for one month, or the whole year without one) and waits.
  void downloadOne(const QString& id, const QString& fy, const QString& period, const QString& form) {
    gst_engine::GstDownloadScope scope;
    scope.apiKey = QStringLiteral("solver");
    scope.companyId = id;
    scope.financialYears = {fy};
    scope.forms = {form};
    if (!period.isEmpty()) scope.periods = {period};
    run(client.startDownload(scope));
    ASSERT_TRUE(waitUntil([&] { return !run(client.progress(id)).running; }));
  }
  int requestsTo(const char* route) const {
    int n = 0;
    for (const auto& r : standin->requests())
      if (r.route() == route) ++n;
    return n;
  }
  // The routes asked for, in order (a path without its query).
  QStringList routes() const {
    QStringList out;
    for (const auto& r : standin->requests()) out << QString::fromUtf8(r.route());
    return out;
  }
  // The answer of the picture-code dialog: the code the stand-in drew, through the client.
  HubDialogs::Answer typesThePictureCode() {
    return [this](ModalRequest) -> QCoro::Task<std::optional<QVariant>> {
      const QString id = hub.selectedId().value_or(QString());
      auto submitting = client.submitCaptcha(id, standin->captchaCode(id));
      const bool in = co_await std::move(submitting);
      co_return QVariant(in);
    };
  }
  HubDialogs::Answer entersTheOneTimeCode() {
    return [this](ModalRequest) -> QCoro::Task<std::optional<QVariant>> {
      const QString id = hub.selectedId().value_or(QString());
      auto asking = client.requestOtp(id);
      co_await std::move(asking);
      auto verifying = client.verifyOtp(id, standin->otpCode(id));
      co_await std::move(verifying);
      co_return QVariant(true);
    };
  }
  // The progress dialog: waits until the engine reports the download stopped, then "View data" or Close.
  HubDialogs::Answer waitsForTheDownload(bool viewData) {
    return [this, viewData](ModalRequest) -> QCoro::Task<std::optional<QVariant>> {
      const QString id = hub.selectedId().value_or(QString());
      for (int i = 0; i < 400; ++i) {
        auto polling = client.progress(id);
        const gst_engine::GstProgress p = co_await std::move(polling);
        if (!p.running) break;
        auto pause = SystemClock().sleep(20ms);
        co_await std::move(pause);
      }
      progressClosedAfterRequests = int(standin->requests().size());
      co_return QVariant(viewData);
    };
  }

  FakeClock clock{QDateTime(QDate(2025, 6, 10), QTime(10, 0), Qt::UTC)};
  MemorySecureStore store;
  ScopedSecureStore scopedStore{store};
  QTemporaryDir dir;
  std::unique_ptr<gst_engine_standin::GstEngineStandin> standin;
  StandinGate gate;
  gst_engine::GstScraperService client{std::make_shared<QtHttpTransport>(), gate};
  GstHubServices services;
  HubDialogs dialogs;
  GstDownloadScreenState hub;
  QStringList opened;
  QList<int> openedAfterRequests;
  int progressClosedAfterRequests = -1;
  QStringList notices;
};

}  // namespace gst_hub_test
