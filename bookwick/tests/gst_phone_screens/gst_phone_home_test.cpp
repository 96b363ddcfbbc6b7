// The phone GST home screen and registration form drawn offscreen over a scripted service: the list and
// its failures, the removal question, the form's check line and offer, and the pictures of each.
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "screens/gst/phone/gst_phone_screens.h"
#include "services/api/api_client.h"
#include "tests/account_screens/screen_items.h"
#include "tests/gst_phone_screens/recording_opener.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/queued_route.h"
#include "tests/support/scoped_look.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include "core/async.h"
#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_phone_home_test {

using gst_phone_pages::RecordingOpener;
using testing_support::run;

const QUrl kHome(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneHomeScreen.qml"));
const QUrl kForm(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRegistrationForm.qml"));
const QSize kPhone(390, 844);

using Look = scoped_look::ScopedLook;

// The cloud as the service sees it: what was posted, and a queue of answers (a reply, or a refusal).
struct Cloud : queued_route::QueuedRoute {
  // Each call makes fresh deps, but they all route into this one Cloud, so posts from several
  // screens add up in the same record. The Cloud has to outlive each screen that uses it; the
  // tests see to that by keeping it in the fixture, or by declaring it before the harness.
  GstPhoneDepsPtr deps() {
    auto d = std::make_shared<GstPhoneDeps>();
    d->service = std::make_shared<const GstPhoneService>(route());
    return d;
  }
};

// The list starts as an explicit JSON array because a default Json is null: with no registrations
// the reply must still read {"registrations": []} for the screen to take it as an empty list.
Json listOf(std::vector<Json> regs) {
  Json list = Json::array();
  for (auto& r : regs) list.push_back(std::move(r));
  return Json{{"registrations", std::move(list)}};
}
// One registration as the server words it. The label key is always sent, empty when none is given,
// so the screens have to treat an empty label as no label.
Json reg(const char* gstin, const char* user, const char* label = "") {
  return {{"recipientGstin", gstin}, {"gstUsername", user}, {"label", label}};
}

// Opens the real home screen with its three outside links replaced: calls go to cloud, questions
// and menus to dialogs, and screens it would open to the opened list. The fixture members outlive
// the harness, which is a local of the test body, so the screen never outlives what it points at.
class PhoneGstHome : public ::testing::Test {
 protected:
  PhoneGstHome() { registerGstPhoneScreens(); }
  // The callback wires the screen state before the test looks at it and keeps it in home. Another
  // openHome replaces home, so a test that opens several screens must use only the pointer from
  // its latest call. The default props describe a company with a GSTIN; a test passes its own to
  // try the screen without one.
  QObject* openHome(QmlHarness& h, QVariantMap props = {{"companyGuid", "c-1"}, {"companyName", "Sahyadri Trading & Co."}, {"gstin", "27AAACP1234A1Z5"}}) {
    QObject* root = h.load(kHome, props, kPhone, [this](QObject* st) {
      home = qobject_cast<GstPhoneHomeScreenState*>(st);
      home->setDeps(cloud.deps());
      home->setDialogs(&dialogs);
      // The opener gets pointers, not values, so a test can change formAnswer after the screen is
      // up and the next form opened will close with the new answer.
      home->setOpener(std::make_shared<RecordingOpener>(&opened, &formAnswer));
    });
    h.settleLayout();
    return root;
  }
  Cloud cloud;
  ScriptedDialogs dialogs;
  GstPhoneHomeScreenState* home = nullptr;
  // Each screen asked for, as its id and the properties it was given, in the order of asking.
  // Nothing is really opened, so the tests read the hand-over from here.
  std::vector<std::pair<QString, QVariantMap>> opened;
  // Left unset, this stands for a form closed without saving; true stands for a saved one.
  QVariant formAnswer;
};

// The blocks share one cloud, so calls recorded in one are still there in the next. Each block
// queues its answer before it opens the screen, because opening with a company starts the first
// read at once.
TEST_F(PhoneGstHome, NoCompanyFailedReadEmptyAndFull) {
  {  // No company: no call, the grey band, no add button.
    QmlHarness h;
    h.stepAnimations();
    QObject* root = openHome(h, {{"companyGuid", ""}, {"companyName", ""}, {"gstin", ""}});
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    // This holds only while the block without a company stays first, since the later blocks all
    // send reads to the same cloud.
    EXPECT_TRUE(cloud.sent.empty());
    EXPECT_EQ(home->title(), "GST");
    EXPECT_TRUE(visibleNamed(root, "gst-home-no-company"));
    EXPECT_FALSE(visibleNamed(root, "gst-home-add"));
    h.savePng("gst_phone_home_no_company");
  }
  {  // A failed first read: the band, no spinner, no empty view, the add button.
    cloud.refuse("nope");
    QmlHarness h;
    h.stepAnimations();
    QObject* root = openHome(h);
    ASSERT_TRUE(h.settleUntil([&] { return !home->band().isEmpty(); }));
    // A failed read shows the screen's own sentence and not the server's "nope". A refused removal
    // does the opposite and shows what the server said, as the next test checks.
    EXPECT_EQ(textNamed(root, "gst-home-band"), "The GST registrations could not be read. Check the connection and try again.");
    EXPECT_FALSE(home->spinner());
    EXPECT_FALSE(visibleNamed(root, "gst-home-empty"));
    EXPECT_TRUE(visibleNamed(root, "gst-home-add"));
  }
  // Two themes by two font scales give four rounds, and the tag keeps their pictures apart: dark
  // at 1.3 becomes "dark_130".
  for (bool dark : {false, true})
    for (double scale : {1.0, 1.3}) {
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", scale > 1 ? "130" : "100");
      // The look is set before the harness is built and lasts until after it is gone, so the whole
      // scene is loaded, drawn and saved under the same theme and scale.
      Look look(dark, scale);
      {  // Empty.
        cloud.reply(listOf(std::vector<Json>{}));
        QmlHarness h;
        h.stepAnimations();
        QObject* root = openHome(h);
        ASSERT_TRUE(h.settleUntil([&] { return home->showEmpty(); }));
        EXPECT_TRUE(visibleNamed(root, "gst-home-empty"));
        h.settleLayout();
        h.savePng("gst_phone_home_empty_" + tag);
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
      {  // Full: named by label, by state, or plainly.
        // One row for each way of naming. The first label is only spaces, so it counts as missing
        // and the leading 27 gives "Maharashtra registration". The second has a real label, which
        // wins over its state. The third has no label and XX is no state code, so the plain "GST
        // registration" is left.
        cloud.reply(listOf({reg("27AAACP1234A1Z5", "sahyadri.gst", "  "), reg("24AAACP1234A1ZB", "guj.gst", "Head office"),
                            reg("XXAAACP1234A1Z5", "other")}));
        QmlHarness h;
        h.stepAnimations();
        QObject* root = openHome(h);
        ASSERT_TRUE(h.settleUntil([&] { return home->registrations().size() == 3; }));
        h.settleLayout();
        // Rows are found by an object name that ends in the GSTIN, so the checks don't depend on
        // the order of the list. The first match is returned, or null when there is none.
        const auto rowNamed = [&](const char* key) -> QObject* {
          const auto items = itemsNamed(root, QString::fromLatin1(key));
          return items.isEmpty() ? nullptr : items.front();
        };
        QObject* row = rowNamed("gst-home-reg-27AAACP1234A1Z5");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->property("title").toString(), "Maharashtra registration");
        EXPECT_EQ(row->property("subtitle").toString(), "27AAACP1234A1Z5\nPortal user: sahyadri.gst");
        EXPECT_EQ(rowNamed("gst-home-reg-24AAACP1234A1ZB")->property("title").toString(), "Head office");
        EXPECT_EQ(rowNamed("gst-home-reg-XXAAACP1234A1Z5")->property("title").toString(), "GST registration");
        EXPECT_TRUE(visibleNamed(root, "gst-home-menu-27AAACP1234A1Z5"));
        h.savePng("gst_phone_home_full_" + tag);
        EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
      }
    }
}

// One screen is carried through all the steps, so the counts of questions, posts and opened
// screens build up from step to step. The order of the steps matters: each expectation counts on
// what the earlier ones left behind.
TEST_F(PhoneGstHome, MenuRemovalAndTheForm) {
  cloud.reply(listOf({reg("27AAACP1234A1Z5", "sahyadri.gst")}));
  QmlHarness h;
  h.stepAnimations();
  openHome(h);
  ASSERT_TRUE(h.settleUntil([&] { return home->registrations().size() == 1; }));

  // Declined or dismissed: nothing is sent.
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(QStringLiteral("remove")); };
  // The menu answers "remove", but the question that follows is declined. The question must
  // therefore be recorded while no delete is posted.
  dialogs.answerQuestion = [](const DialogQuestion&) { return false; };
  home->moreRow(0);
  h.settle();
  ASSERT_EQ(dialogs.asked.size(), 1);
  EXPECT_EQ(dialogs.asked[0].title, "Remove 27AAACP1234A1Z5?");
  EXPECT_EQ(dialogs.asked[0].confirmLabel, "Remove 27AAACP1234A1Z5");
  EXPECT_EQ(dialogs.asked[0].cancelLabel, "Keep it");
  EXPECT_EQ(cloud.posts("/v1/gst/deleteGstRegistration"), 0);
  // An empty optional is a menu closed without a choice. The count of questions stays at 1, the
  // one asked in the declined round above.
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(); };
  home->moreRow(0);
  h.settle();
  EXPECT_EQ(dialogs.asked.size(), 1) << "a dismissed menu asks nothing";

  // Refused: the row stays and the server's sentence shows.
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(QStringLiteral("remove")); };
  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  // The list was already read, so this refusal waits in the queue for the next call, which is the
  // delete sent after the confirmed question.
  cloud.refuse("Downloads are running for this GSTIN.");
  home->moreRow(0);
  ASSERT_TRUE(h.settleUntil([&] { return !home->band().isEmpty(); }));
  EXPECT_EQ(home->band(), "Downloads are running for this GSTIN.");
  // The row may go only once the server has agreed; taking it away before the answer would leave
  // the list wrong after a refusal.
  EXPECT_EQ(home->registrations().size(), 1);

  // Change opens the form with the registration and this visit's deps; a form closed without saving reads nothing.
  const auto reads = cloud.posts("/v1/rpc/listGstRegistrations");
  dialogs.answerDialog = [](const ModalRequest&) { return std::optional<QVariant>(QStringLiteral("change")); };
  home->moreRow(0);
  h.settle();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, ScreenIds::gstPhoneRegistrationForm);
  EXPECT_EQ(opened[0].second.value("registration").toMap().value("recipientGstin").toString(), "27AAACP1234A1Z5");
  EXPECT_EQ(opened[0].second.value("existing").toStringList(), QStringList({"27AAACP1234A1Z5"}));
  // Compares the shared pointers themselves: the form must work through the very deps of this
  // screen, not a copy or a set of its own.
  EXPECT_EQ(opened[0].second.value("deps").value<GstPhoneDepsPtr>(), home->deps());
  // formAnswer is still unset here, so the form counts as closed without saving and the number of
  // list reads must not have moved.
  EXPECT_EQ(cloud.posts("/v1/rpc/listGstRegistrations"), reads);
  // Saved: the list is read again. A tap on the row opens the registration screen.
  formAnswer = true;
  // Queued before add(), because the form answers true straight away and the new read follows by
  // itself. The empty reply makes that read visible: the one row gives way to the empty view.
  cloud.reply(listOf(std::vector<Json>{}));
  home->add();
  ASSERT_TRUE(h.settleUntil([&] { return home->showEmpty(); }));
  // An empty registration is how the form is told to add one; the change step above passed a
  // filled map through the same property.
  EXPECT_TRUE(opened[1].second.value("registration").toMap().isEmpty());
  // The list is empty after the last step, so a row has to be read back in before openRow(0) has
  // anything to open.
  cloud.reply(listOf({reg("27AAACP1234A1Z5", "u")}));
  run(home->load());
  home->openRow(0);
  h.settle();
  EXPECT_EQ(opened.back().first, ScreenIds::gstPhoneRegistration);
}

// Two reads overlap and finish in the wrong order. The first to reach the route is held, the
// second answers "new" and is shown, then the first is let go and answers "old". The state must
// keep "new", since the later request knows more.
TEST(PhoneGstHomeOrder, AReplyOlderThanTheOneShownIsDropped) {
  bool releaseFirst = false;
  int calls = 0;
  auto deps = std::make_shared<GstPhoneDeps>();
  deps->service = std::make_shared<const GstPhoneService>(makeCallRoute([&](QString, Json) -> QCoro::Task<Json> {
    const int call = ++calls;
    // The held call gives way to the event loop on each turn instead of blocking, which is what
    // lets the second read run to its end meanwhile.
    if (call == 1) {
      while (!releaseFirst) co_await nextTurn();
      co_return listOf({reg("27AAACP1234A1Z5", "old")});
    }
    co_return listOf({reg("24AAACP1234A1ZB", "new")});
  }));
  GstPhoneHomeScreenState home;
  home.setCompanyGuid("c-1");
  home.setDeps(deps);
  home.setShown(true);
  // launchAndLog starts the read without waiting for it, while run waits for its own. Waiting on
  // both would hang, because the first is released only further down.
  launchAndLog(home.load(), QStringLiteral("[test] "));
  run(home.load());
  ASSERT_EQ(home.registrations().size(), 1);
  EXPECT_EQ(home.registrations()[0].gstUsername, "new");
  releaseFirst = true;
  // A dropped reply leaves no sign to wait for, so the test turns the event loop for a fixed half
  // second to give the old reply every chance to land.
  QDeadlineTimer until(500);
  while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(home.registrations()[0].gstUsername, "new") << "the first read finished last and was dropped";
}

// Both helpers are plain functions, tried here without a screen. The check judges what has been
// typed so far, and the offer decides whether the company's own GSTIN is worth suggesting.
TEST(PhoneGstForm, GstinCheckAndOffer) {
  struct C {
    const char* typed;
    const char* line;
    bool wrong, valid;
  };
  // Too short is not yet wrong, since the user may still be typing; too long is. The third and
  // fourth differ in their last character: after 24 and the same middle, B passes and 5 does not,
  // though 5 is right after 27. The fourth also shows that spaces and lower case are cleaned
  // before the check.
  const std::vector<C> cases = {
      {"27AAACP1234A1Z", "14 of 15 characters", false, false},
      {"27AAACP1234A1Z55", "16 characters — a GSTIN has 15", true, false},
      {"24AAACP1234A1Z5", "This GSTIN does not check out — look for a mistyped character", true, false},
      {"  24aaacp1234a1zb ", "Valid GSTIN · Gujarat", false, true},
  };
  for (const auto& c : cases) {
    const auto check = gstPhoneGstinCheck(c.typed);
    ASSERT_TRUE(check) << c.typed;
    EXPECT_EQ(check->line, QString::fromUtf8(c.line)) << c.typed;
    EXPECT_EQ(check->wrong, c.wrong) << c.typed;
    EXPECT_EQ(check->valid, c.valid) << c.typed;
  }
  // Blank input gives no result at all, so an untouched field shows no line, not "0 of 15
  // characters".
  EXPECT_FALSE(gstPhoneGstinCheck("   "));
  // The offer comes back trimmed and in capitals. It is withheld when that GSTIN is already
  // registered or already typed, both compared without regard to case or outer spaces. One
  // character short, as in the fourth call, is not yet typed, so it is still offered. A first
  // argument of true turns the offer off whatever the rest says.
  EXPECT_EQ(gstPhoneFormOffer(false, " 27aaacp1234a1z5 ", {}, ""), "27AAACP1234A1Z5");
  EXPECT_EQ(gstPhoneFormOffer(false, "27AAACP1234A1Z5", {" 27aaacp1234a1z5"}, ""), "");
  EXPECT_EQ(gstPhoneFormOffer(false, "27AAACP1234A1Z5", {}, "27aaacp1234a1z5"), "");
  EXPECT_EQ(gstPhoneFormOffer(false, "27AAACP1234A1Z5", {}, "27aaacp1234a1z"), "27AAACP1234A1Z5");
  EXPECT_EQ(gstPhoneFormOffer(true, "27AAACP1234A1Z5", {}, ""), "");
}

// Each look gets its own cloud, dialogs and form, so the counts of posts start from zero in each
// round. Within a round the same form goes from adding, through a failed save, to changing and
// removing.
TEST(PhoneGstForm, SaveRemoveAndPictures) {
  for (bool dark : {false, true})
    for (double scale : {1.0, 1.3}) {
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light", scale > 1 ? "130" : "100");
      Look look(dark, scale);
      Cloud cloud;
      ScriptedDialogs dialogs;
      GstPhoneRegistrationFormState* form = nullptr;
      QmlHarness h;
      h.stepAnimations();
      // Unlike the home screen, the form takes its deps as a property, in the same way the home
      // screen hands them over. The list of existing registrations is empty, so the company's own
      // GSTIN may be offered.
      QObject* root = h.load(kForm,
                             {{"companyGuid", "c-1"}, {"companyName", "Sahyadri Trading & Co."},
                              {"companyGstin", "27AAACP1234A1Z5"}, {"existing", QStringList()},
                              {"registration", QVariantMap()}, {"deps", QVariant::fromValue(cloud.deps())}},
                             kPhone, [&](QObject* st) {
                               form = qobject_cast<GstPhoneRegistrationFormState*>(st);
                               form->setDialogs(&dialogs);
                             });
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      h.settleLayout();
      EXPECT_EQ(textNamed(root, "gst-form-company"), "For Sahyadri Trading & Co.");
      EXPECT_TRUE(visibleNamed(root, "gst-form-offer"));
      form->setGstin("24AAACP1234A1Z");
      h.settleLayout();
      EXPECT_EQ(textNamed(root, "gst-form-gstin-check-text"), "14 of 15 characters");
      h.savePng("gst_phone_form_add_" + tag);
      // Save with every field empty still asks the server, whose fallback shows in the band.
      form->setGstin("");
      // A connection error carries no sentence from the server, so the form has to fall back on
      // its own wording.
      cloud.replies.push_back([]() -> Json {
        throw TransportError(TransportError::Kind::ConnectionRefused, QStringLiteral("offline"));
      });
      run(form->saveNow());
      EXPECT_EQ(cloud.posts("/v1/gst/saveGstRegistration"), 1);
      EXPECT_EQ(form->band(), "The registration could not be saved. Nothing was changed.");
      // Busy must be cleared on the failing path too, or the form would stay locked after one lost
      // connection.
      EXPECT_FALSE(form->busy());
      h.settleLayout();
      EXPECT_TRUE(visibleNamed(root, "gst-form-band"));
      h.savePng("gst_phone_form_failed_" + tag);

      // Changing: the GSTIN is fixed, no check line and no offer; the remove button is there.
      form->setRegistration(GstPhoneRegistration{"27AAACP1234A1Z5", "sahyadri.gst", "HQ"});
      h.settleLayout();
      EXPECT_EQ(form->title(), "Change registration");
      EXPECT_FALSE(visibleNamed(root, "gst-form-gstin-check"));
      EXPECT_FALSE(visibleNamed(root, "gst-form-offer"));
      EXPECT_TRUE(visibleNamed(root, "gst-form-remove"));
      // The field is hidden from editing when changing, and the setter holds to the same rule: the
      // call is ignored and the registration's own GSTIN stays.
      form->setGstin("29XXXXX");
      EXPECT_EQ(form->gstin(), "27AAACP1234A1Z5");
      h.savePng("gst_phone_form_change_" + tag);
      // Declined: nothing sent and never busy. Confirmed: removed, the page closes with yes.
      run(form->removeNow());
      // No answer has been scripted for the question in this round, and the scripted host then
      // counts it as declined.
      EXPECT_EQ(cloud.posts("/v1/gst/deleteGstRegistration"), 0);
      dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
      bool closed = false;
      // Connected before the removal runs, because the signal comes while removeNow is still at
      // work. Its argument tells the opener whether anything changed, which is what makes the home
      // screen read its list again.
      QObject::connect(form, &GstPhoneRegistrationFormState::closeRequested, [&](bool done) { closed = done; });
      form->setShown(true);
      run(form->removeNow());
      EXPECT_EQ(cloud.posts("/v1/gst/deleteGstRegistration"), 1);
      EXPECT_TRUE(closed);
      EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    }
}

}  // namespace gst_phone_home_test
