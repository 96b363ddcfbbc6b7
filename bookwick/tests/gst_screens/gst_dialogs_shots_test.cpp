// The sign-in dialogs drawn over a page at desktop size, light and dark, text scale 1.0 and 1.3, against
// the engine stand-in; and what they answer through the dialog host.
#include "gst_captcha_dialog.h"
#include "gst_dialogs_fixture.h"
#include "gst_otp_dialog.h"
#include "gst_progress_dialog.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

namespace gst_dialogs_test {

using gst_engine_standin::Fault;
using testing_support::run;

// Opens dialogs over one page, as a page's own host does.
class PageHost : public DialogHost {
 public:
  explicit PageHost(QQuickItem* page) : page_(page) {}
  QCoro::Task<bool> ask(DialogQuestion) override { co_return false; }
  QCoro::Task<std::optional<QVariant>> open(ModalRequest request) override {
    auto job = awaitModal(page_, std::move(request));
    co_return co_await std::move(job);
  }

 private:
  QQuickItem* page_;
};

struct Look {
  bool dark;
  double scale;
  QString suffix() const {
    return QStringLiteral("%1%2").arg(dark ? "dark" : "light", scale > 1 ? "_x1.3" : "");
  }
};
const Look kLooks[] = {{false, 1.0}, {false, 1.3}, {true, 1.0}, {true, 1.3}};

class DialogShots : public DialogsOnStandin {
 protected:
  DialogShots() {
    QFile f(dir.filePath(QStringLiteral("Page.qml")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("import QtQuick\nimport Velmora\nRectangle { color: AppColors.background }\n");
    pageUrl = QUrl::fromLocalFile(f.fileName());
  }
  ~DialogShots() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }
  void use(const Look& look) {
    AppBrightness::instance().set(look.dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(look.scale));
  }
  // The dialog's whole box lies inside the window.
  static void expectInside(QmlHarness& h, const QString& name) {
    auto* item = qobject_cast<QQuickItem*>(h.find(name));
    if (!item) {
      for (QQuickItem* i : h.window()->contentItem()->findChildren<QQuickItem*>())
        if (i->objectName() == name) item = i;
    }
    ASSERT_NE(item, nullptr) << name.toStdString();
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    EXPECT_TRUE(QRectF(0, 0, 1280, 800).contains(r)) << name.toStdString();
  }
  static QQuickItem* named(QmlHarness& h, const QString& name) {
    auto* item = qobject_cast<QQuickItem*>(h.find(name));
    return item && item->isVisible() ? item : nullptr;
  }
  QUrl pageUrl;
};

TEST_F(DialogShots, Captcha) {
  addPortalCompany(QStringLiteral("Acme"));
  gst_engine::GstDownloadScope scope;
  scope.companyId = QStringLiteral("Acme");
  const auto started = run(client.startDownload(scope));
  for (const Look& look : kLooks) {
    use(look);
    for (const char* scene : {"picture", "waiting", "refused"}) {
      const QString sceneName = QString::fromLatin1(scene);
      QmlHarness h;
      h.stepAnimations();
      auto* page = qobject_cast<QQuickItem*>(h.load(pageUrl, {}, QSize(1280, 800)));
      ASSERT_NE(page, nullptr);
      PageHost host(page);
      std::optional<std::optional<bool>> answer;
      const bool waiting = sceneName == u"waiting";
      auto flow = [&]() -> QCoro::Task<void> {
        auto showing = showGstCaptchaDialog(host, QStringLiteral("Acme"),
                                            waiting ? std::nullopt : started.captchaBytes(),
                                            waiting ? QStringLiteral("captcha") : QString(), calls);
        answer = co_await std::move(showing);
      };
      launchAndLog(flow(), QStringLiteral("[TEST] "));
      ASSERT_TRUE(waitUntil([&] { return page->findChild<GstCaptchaDialogState*>() != nullptr; }));
      auto* state = page->findChild<GstCaptchaDialogState*>();
      if (sceneName == u"refused") {
        standin->setCaptchaRefusedAsAnswer(true);
        state->setCode(QStringLiteral("0000000"));
        state->submit();
        ASSERT_TRUE(waitUntil([&] { return !state->busy() && !state->code().isEmpty() == false; }));
        EXPECT_EQ(state->message(), QStringLiteral("That code was not accepted. Here is a new one."));
        standin->setCaptchaRefusedAsAnswer(false);
      }
      h.settleLayout();
      h.settle(300);
      EXPECT_EQ(named(h, QStringLiteral("gstCaptchaWaiting")) != nullptr, waiting);
      expectInside(h, QStringLiteral("gstCaptchaContinue"));
      h.savePng(QStringLiteral("gst_captcha_%1_%2").arg(sceneName, look.suffix()));
      // Cancel answers false through the host.
      state->cancel();
      ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
      EXPECT_EQ(*answer, std::optional<bool>(false));
    }
  }
}

TEST_F(DialogShots, Otp) {
  FakeClock clock;
  clock.setAutoAdvance(false);
  ScopedClock installed(clock);
  run(client.saveApiKey(QStringLiteral("key-1234"), QStringLiteral("secret-5678")));
  addOtpCompany(QStringLiteral("Otp Co"), QStringLiteral("29ABCDE1234F1Z5"));
  for (const Look& look : kLooks) {
    use(look);
    for (const char* scene : {"sending", "countdown", "error"}) {
      const QString sceneName = QString::fromLatin1(scene);
      QmlHarness h;
      h.stepAnimations();
      auto* page = qobject_cast<QQuickItem*>(h.load(pageUrl, {}, QSize(1280, 800)));
      ASSERT_NE(page, nullptr);
      PageHost host(page);
      std::optional<std::optional<bool>> answer;
      if (sceneName == u"sending") standin->queueFault(QStringLiteral("/gsp/otp"), Fault{Fault::Slow, 200, {}, 1500});
      auto flow = [&]() -> QCoro::Task<void> {
        auto showing = showGstOtpDialog(host, QStringLiteral("Otp Co"),
                                        QStringLiteral("This sign-in has expired. Ask for a new code."), calls);
        answer = co_await std::move(showing);
      };
      launchAndLog(flow(), QStringLiteral("[TEST] "));
      ASSERT_TRUE(waitUntil([&] { return page->findChild<GstOtpDialogState*>() != nullptr; }));
      auto* state = page->findChild<GstOtpDialogState*>();
      if (sceneName != u"sending") {
        ASSERT_TRUE(waitUntil([&] { return !state->sending(); }));
        for (int i = 0; i < 3; ++i) tick(clock, 1s);
        EXPECT_EQ(state->sendAgainLabel(), QStringLiteral("Send again in 42s"));
      }
      if (sceneName == u"error") {
        state->setCode(standin->otpCode(QStringLiteral("Otp Co")) == QStringLiteral("111111") ? QStringLiteral("222222")
                                                                                            : QStringLiteral("111111"));
        state->signIn();
        ASSERT_TRUE(waitUntil([&] { return !state->verifying(); }));
        EXPECT_FALSE(state->errorText().isEmpty());
      }
      h.settleLayout();
      h.settle(300);
      EXPECT_EQ(named(h, QStringLiteral("gstOtpSending")) != nullptr, sceneName == u"sending");
      expectInside(h, QStringLiteral("gstOtpSignIn"));
      h.savePng(QStringLiteral("gst_otp_%1_%2").arg(sceneName, look.suffix()));
      if (sceneName == u"sending") ASSERT_TRUE(waitUntil([&] { return !state->sending(); }));
      state->cancel();
      ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
      EXPECT_EQ(*answer, std::optional<bool>(false));
    }
  }
}

TEST_F(DialogShots, Progress) {
  FakeClock clock;
  clock.setAutoAdvance(false);
  ScopedClock installed(clock);
  const QString fy = standin->portal().financialYears.first();
  const QString may = QStringLiteral("05") + fy.left(4);
  int n = 0;
  for (const Look& look : kLooks) {
    use(look);
    for (const char* scene : {"starting", "running", "done", "failures", "failed", "signedout"}) {
      const QString sceneName = QString::fromLatin1(scene);
      const QString id = QStringLiteral("P%1").arg(++n);
      addPortalCompany(id);
      gst_engine_standin::DownloadPlan plan;
      if (sceneName == u"running") {
        plan.stallAfter = 9;
        plan.failures.insert(may + QStringLiteral("/GSTR2B"), QStringLiteral("HTTP 503 Service Unavailable"));
        plan.building.insert(QStringLiteral("06") + fy.left(4));
      }
      if (sceneName == u"failures")
        plan.failures.insert(may + QStringLiteral("/GSTR2B"), QStringLiteral("HTTP 503 Service Unavailable"));
      if (sceneName == u"failed") plan.engineErrorAfter = 3;
      if (sceneName == u"signedout") plan.sessionLostAfter = 4;
      standin->planDownload(id, plan);
      gst_engine::GstDownloadScope scope;
      scope.companyId = id;
      scope.apiKey = QStringLiteral("solver");
      scope.financialYears = {fy};
      scope.forms = {QStringLiteral("GSTR1"), QStringLiteral("GSTR2B"), QStringLiteral("GSTR3B")};
      ASSERT_TRUE(run(client.startDownload(scope)).started);
      if (sceneName == u"starting") standin->queueFault(QStringLiteral("/returns/progress"), Fault{Fault::Slow, 200, {}, 1500});

      QmlHarness h;
      h.stepAnimations();
      auto* page = qobject_cast<QQuickItem*>(h.load(pageUrl, {}, QSize(1280, 800)));
      ASSERT_NE(page, nullptr);
      PageHost host(page);
      std::optional<std::optional<bool>> answer;
      auto flow = [&]() -> QCoro::Task<void> {
        auto showing = showGstProgressDialog(host, id, calls);
        answer = co_await std::move(showing);
      };
      launchAndLog(flow(), QStringLiteral("[TEST] "));
      ASSERT_TRUE(waitUntil([&] { return page->findChild<GstProgressDialogState*>() != nullptr; }));
      auto* state = page->findChild<GstProgressDialogState*>();
      if (sceneName == u"running") {
        ASSERT_TRUE(waitUntil([&] {
          tick(clock, 2s);
          return state->view() == GstProgressDialogState::View::Running && state->statsModel()->count() == 3;
        }));
        state->toggleDetails();
      } else if (sceneName != u"starting") {
        ASSERT_TRUE(waitUntil([&] {
          tick(clock, 2s);
          return !state->polling();
        }));
      }
      using View = GstProgressDialogState::View;
      const View expected = sceneName == u"starting"   ? View::Starting
                            : sceneName == u"running"  ? View::Running
                            : sceneName == u"done"     ? View::DoneClean
                            : sceneName == u"failures" ? View::DoneWithFailures
                            : sceneName == u"failed"   ? View::Halted
                                                       : View::SignedOut;
      EXPECT_EQ(state->view(), expected);
      h.settleLayout();
      h.settle(300);
      expectInside(h, QStringLiteral("gstProgressBox"));
      h.savePng(QStringLiteral("gst_progress_%1_%2").arg(sceneName, look.suffix()));
      if (sceneName == u"starting" || sceneName == u"running") {
        if (sceneName == u"running") run(state->stopFlow());
        ASSERT_TRUE(waitUntil([&] {
          tick(clock, 2s);
          return !state->polling();
        }));
      }
      state->answer(false);
      ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
      EXPECT_EQ(*answer, std::optional<bool>(false));
    }
  }
}

}  // namespace gst_dialogs_test
