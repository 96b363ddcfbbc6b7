// The GST API key sheet against the engine stand-in: the status line as a table, a blank key refused with
// no request, a save that empties both fields and answers true, a refused save that keeps them, a late
// status dropped, and the sheet as drawn (the eye, Cancel, a dismissal, the three statuses).
#include "gst_sheet_fixture.h"
#include "screens/gst/widgets/gst_api_key_sheet.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/test_support.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace gst_api_key_sheet_test {

using namespace Qt::StringLiterals;
using gst_engine::GstApiKeyStatus;
using gst_engine_standin::Fault;
using gst_sheet_fixture::EngineOnStandin;
using gst_sheet_fixture::waitUntil;
using Kind = GstApiKeySheetState::StatusKind;
using testing_support::run;

const QString kNone = u"No key is stored on this computer yet."_s;
const QString kEnv = u"A key is set for this session by an environment variable."_s;

TEST(GstApiKeyStatusLine, LoadingNoneEnvAndHint) {
  struct Case {
    bool loading;
    std::optional<GstApiKeyStatus> status;
    GstApiKeyStatusLine line;
  };
  const Case cases[] = {
      {true, GstApiKeyStatus{true, u"…abcd"_s, u"file"_s}, {Kind::Loading, u""_s}},
      {false, std::nullopt, {Kind::NoKey, kNone}},
      // Not configured: whatever its other keys say.
      {false, GstApiKeyStatus{false, u"…abcd"_s, u"env"_s}, {Kind::NoKey, kNone}},
      {false, GstApiKeyStatus{true, u"…abcd"_s, u"env"_s}, {Kind::KeySet, kEnv}},
      {false, GstApiKeyStatus{true, u"…abcd"_s, u"file"_s},
       {Kind::KeySet, u"A key ending …abcd is stored on this computer, encrypted."_s}},
      {false, GstApiKeyStatus{true, u"…wxyz"_s, u""_s},
       {Kind::KeySet, u"A key ending …wxyz is stored on this computer, encrypted."_s}},
  };
  for (const Case& c : cases) EXPECT_EQ(gstApiKeyStatusLine(c.loading, c.status), c.line) << c.line.text.toStdString();
}

class KeySheetOnStandin : public ::testing::Test {
 protected:
  KeySheetOnStandin() {
    state.setClient(engine.client.get());
    state.setShown(true);
  }
  EngineOnStandin engine;
  GstApiKeySheetState state;
};

TEST_F(KeySheetOnStandin, AKeyOfSpacesIsRefusedAndNothingIsSent) {
  ASSERT_TRUE(engine.listening);
  run(state.loadStatus());
  EXPECT_EQ(state.statusText(), kNone);
  state.setApiKey(u"   "_s);
  state.setApiSecret(u"secret-1"_s);
  run(state.saveFlow());
  EXPECT_EQ(state.error(), u"Enter both the key and the secret."_s);
  EXPECT_FALSE(state.saving());
  EXPECT_TRUE(engine.requestsTo("POST", u"/gsp/credentials"_s).isEmpty());
}

TEST_F(KeySheetOnStandin, ASaveSendsTheTrimmedPairOnceEmptiesBothFieldsAndAnswersTrue) {
  QSignalSpy finished(&state, &GstApiKeySheetState::finished);
  state.setApiKey(u"  key-0001-wxyz "_s);
  state.setApiSecret(u" s3cret "_s);
  state.toggleShowing();
  run(state.saveFlow());
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0][0].toBool(), true);
  EXPECT_EQ(state.apiKey(), u""_s);
  EXPECT_EQ(state.apiSecret(), u""_s);
  EXPECT_FALSE(state.showing());
  const auto sent = engine.requestsTo("POST", u"/gsp/credentials"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(QString::fromStdString(sent[0].json()["apiKey"].get<std::string>()), u"key-0001-wxyz"_s);
  EXPECT_EQ(QString::fromStdString(sent[0].json()["apiSecret"].get<std::string>()), u"s3cret"_s);
  // The engine now holds it: a sheet opened next shows its hint.
  GstApiKeySheetState next;
  next.setClient(engine.client.get());
  next.setShown(true);
  run(next.loadStatus());
  EXPECT_EQ(next.statusText(), u"A key ending …wxyz is stored on this computer, encrypted."_s);
}

TEST_F(KeySheetOnStandin, ARefusedSaveKeepsWhatWasTypedAndSaysWhy) {
  QSignalSpy finished(&state, &GstApiKeySheetState::finished);
  struct Case {
    Fault fault;
    QString error;
  };
  const Case cases[] = {
      {Fault{Fault::OkFalse, 400, u"Both the key and the secret are required."_s}, u"Enter both the key and the secret."_s},
      {Fault{Fault::OkFalse, 500, u"Disk quota exceeded"_s}, u""_s},
  };
  for (const Case& c : cases) {
    engine.standin->queueFault(u"/gsp/credentials"_s, c.fault);
    state.setApiKey(u"key-2"_s);
    state.setApiSecret(u"secret-2"_s);
    run(state.saveFlow());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(state.saving());
    EXPECT_EQ(state.apiKey(), u"key-2"_s);
    EXPECT_EQ(state.apiSecret(), u"secret-2"_s);
    if (!c.error.isEmpty()) EXPECT_EQ(state.error(), c.error);
    else EXPECT_TRUE(state.error().startsWith(u"Couldn’t save the key."_s)) << state.error().toStdString();
  }
}

TEST_F(KeySheetOnStandin, TheEnvironmentsKeyAndAStatusThatFailsOrComesLate) {
  qputenv("GSP_API_KEY", "env-key-9876");
  qputenv("GSP_API_SECRET", "env-secret");
  run(state.loadStatus());
  EXPECT_EQ(state.statusText(), kEnv);
  qunsetenv("GSP_API_KEY");
  qunsetenv("GSP_API_SECRET");

  // A failed read is silent: no key stored.
  GstApiKeySheetState failing;
  failing.setClient(engine.client.get());
  failing.setShown(true);
  engine.standin->queueFault(u"/gsp/credentials"_s, Fault{Fault::Html502});
  run(failing.loadStatus());
  EXPECT_EQ(failing.statusKind(), Kind::NoKey);
  EXPECT_EQ(failing.error(), u""_s);

  // A reply that lands after the sheet closed changes nothing.
  GstApiKeySheetState closing;
  closing.setClient(engine.client.get());
  closing.setShown(true);
  engine.standin->queueFault(u"/gsp/credentials"_s, Fault{Fault::Slow, 200, {}, 150});
  auto load = closing.loadStatus();
  closing.dismissed();
  run(std::move(load));
  EXPECT_EQ(closing.statusKind(), Kind::Loading);
}

// The sheet as the hub opens it.
class KeySheetView : public ::testing::Test {
 protected:
  struct Opened {
    std::optional<std::optional<bool>> answer;
  };
  QCoro::Task<void> open(Opened& o) { o.answer = co_await showGstApiKeySheet(&host, engine.client.get()); }
  QObject* sheet(QmlHarness& h) {
    return h.root() ? h.root()->findChild<QObject*>(u"gstApiKeySheet"_s) : nullptr;
  }
  GstApiKeySheetState* stateOf(QmlHarness& h) {
    QObject* s = sheet(h);
    return s ? qobject_cast<GstApiKeySheetState*>(s->property("sheetState").value<QObject*>()) : nullptr;
  }
  // Whether the sheet in `h` came up saying no key is stored.
  bool showsNoKey(QmlHarness& h) {
    return waitUntil(h, [&] { return stateOf(h) && stateOf(h)->statusKind() == Kind::NoKey; });
  }
  EngineOnStandin engine;
  PageDialogHost host;
  QTemporaryDir dir;
};

TEST_F(KeySheetView, OneEyePressRevealsBothFieldsCancelAnswersFalseAndEscapeNothing) {
  QmlHarness h;
  host.setPage(gst_sheet_fixture::loadBarePage(h, dir, QSize(1280, 800)));
  Opened o;
  auto task = open(o);
  ASSERT_TRUE(showsNoKey(h));
  auto* content = h.window()->contentItem();
  auto* keyInput = itemsNamed(content, u"gstApiKeyField"_s).value(0);
  auto* secretInput = itemsNamed(content, u"gstApiSecretField"_s).value(0);
  ASSERT_TRUE(keyInput && secretInput);
  EXPECT_EQ(keyInput->property("echoMode").toInt(), 2);  // TextInput.Password
  EXPECT_EQ(secretInput->property("echoMode").toInt(), 2);
  tapItem(itemsNamed(content, u"gstApiKeyField-eye"_s).value(0));
  h.settle(50);
  EXPECT_EQ(keyInput->property("echoMode").toInt(), 0);
  EXPECT_EQ(secretInput->property("echoMode").toInt(), 0);
  tapItem(itemsNamed(content, u"gstApiKeyField-eye"_s).value(0));
  h.settle(50);
  EXPECT_EQ(secretInput->property("echoMode").toInt(), 2);
  tapItem(itemsNamed(content, u"gstApiKeyCancel"_s).value(0));
  ASSERT_TRUE(waitUntil(h, [&] { return o.answer.has_value(); }));
  EXPECT_EQ(*o.answer, std::optional<bool>(false));

  Opened again;
  auto second = open(again);
  ASSERT_TRUE(showsNoKey(h));
  pressKey(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil(h, [&] { return again.answer.has_value(); }));
  EXPECT_EQ(*again.answer, std::nullopt);
}

TEST_F(KeySheetView, TypedAndSavedThroughTheFieldsTheSheetAnswersTrue) {
  QmlHarness h;
  host.setPage(gst_sheet_fixture::loadBarePage(h, dir, QSize(1280, 800)));
  Opened o;
  auto task = open(o);
  ASSERT_TRUE(showsNoKey(h));
  auto* content = h.window()->contentItem();
  tapItem(itemsNamed(content, u"gstApiKeyField"_s).value(0));
  typeText(h.window(), u"typed-key-5555"_s);
  tapItem(itemsNamed(content, u"gstApiSecretField"_s).value(0));
  typeText(h.window(), u"typed-secret"_s);
  pressKey(h.window(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil(h, [&] { return o.answer.has_value(); }));
  EXPECT_EQ(*o.answer, std::optional<bool>(true));
  const auto sent = engine.requestsTo("POST", u"/gsp/credentials"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(QString::fromStdString(sent[0].json()["apiKey"].get<std::string>()), u"typed-key-5555"_s);
}

TEST_F(KeySheetView, TheThreeStatusesLightAndDarkAtBothTextScales) {
  for (const QString status : {u"none"_s, u"hint"_s, u"env"_s}) {
    if (status == u"hint"_s) run(engine.client->saveApiKey(u"stored-key-4821"_s, u"stored-secret"_s));
    if (status == u"env"_s) {
      qputenv("GSP_API_KEY", "env-key-9876");
      qputenv("GSP_API_SECRET", "env-secret");
    }
    for (bool dark : {false, true}) {
      for (double scale : {1.0, 1.3}) {
        LookScope look(dark, scale);
        QmlHarness h;
        host.setPage(gst_sheet_fixture::loadBarePage(h, dir, QSize(1280, 800)));
        Opened o;
        auto task = open(o);
        ASSERT_TRUE(waitUntil(h, [&] { return stateOf(h) && stateOf(h)->statusKind() != Kind::Loading; }));
        h.settle(250);
        const QString expected = status == u"none"_s ? kNone
                                 : status == u"env"_s ? kEnv
                                                      : u"A key ending …4821 is stored on this computer, encrypted."_s;
        EXPECT_EQ(stateOf(h)->statusText(), expected);
        EXPECT_TRUE(visibleNamed(h.window()->contentItem(), status == u"none"_s ? u"gstApiKeyNone"_s : u"gstApiKeySet"_s));
        h.savePng(u"gst_api_key_%1_%2_1280%3"_s.arg(status, dark ? u"dark"_s : u"light"_s,
                                                    scale > 1 ? u"_x1.3"_s : u""_s));
        pressKey(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil(h, [&] { return o.answer.has_value(); }));
      }
    }
  }
  qunsetenv("GSP_API_KEY");
  qunsetenv("GSP_API_SECRET");
}

}  // namespace gst_api_key_sheet_test
