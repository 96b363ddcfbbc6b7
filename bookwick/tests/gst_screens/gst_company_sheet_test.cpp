// The GST company sheet and the delete question: the save's four checks in order and what the request
// carries (as a table), the sheet's texts, the sheet against the engine stand-in (nothing sent on a
// refusal, no password in OTP mode, an edit that keeps the stored sign-in, an engine failure that keeps
// the sheet, names that could change a route), and both as drawn.
#include "gst_sheet_fixture.h"
#include "screens/gst/widgets/gst_company_sheet.h"
#include "screens/gst/widgets/gst_delete_company_dialog.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/account_screens/screen_items.h"
#include "tests/support/test_support.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace gst_company_sheet_test {

using namespace Qt::StringLiterals;
using gst_engine::GstCompany;
using gst_engine_standin::Fault;
using gst_sheet_fixture::EngineOnStandin;
using gst_sheet_fixture::waitUntil;
using testing_support::run;

// A save goes from the sheet's fields through gstCompanySave, which either refuses with one of the
// sentences below or yields the values for a POST to /companies. The finished signal follows only
// when that request succeeds; refusals and engine failures show in the error text, and the sheet
// keeps its values. The delete question only answers and sends nothing itself, so the tests call
// the client's delete separately. In the drawn tests a coroutine awaits the dialog and stores its
// result in a nested optional, which keeps "not answered yet" apart from "closed without a
// choice".
const QString kName = u"Give this company a short name."_s;
const QString kUser = u"Enter the GST portal username."_s;
const QString kGstin = u"Enter the GSTIN — the code is sent to the mobile registered against it."_s;
const QString kPass = u"Enter the GST portal username and password."_s;

// Builds an engine entry by hand. The two flags say only that a username or password is stored,
// never what it is, which is all the sheet has to go on when a field is left blank.
GstCompany company(const QString& id, const QString& mode, bool user, bool pass, bool configured = true) {
  GstCompany c;
  c.id = id;
  c.gstin = u"27AAAAA0000A1Z5"_s;
  c.authMode = mode;
  c.hasUsername = user;
  c.hasPassword = pass;
  c.configured = configured;
  return c;
}

TEST(GstCompanySave, TheFourChecksInOrderAndWhatIsSent) {
  // One call and its expected result. An empty refusal means the save goes through; a row with a
  // refusal leaves the sent columns empty because they are not compared.
  struct Case {
    std::optional<GstCompany> existing;
    QString mode, name, gstin, user, pass;
    std::optional<QString> refusal;
    QString sentGstin, sentUser, sentPass;
    bool keepSaved;
  };
  // The two differ in nothing but the stored mode, so the different results of their rows below
  // can come only from that.
  const auto portalCo = company(u"ACME"_s, u"portal"_s, true, true);
  const auto otpCo = company(u"ACME"_s, u"otp"_s, true, true);
  // The first five rows add a company and walk through the checks: name, username, GSTIN for OTP,
  // password for portal. The first row is blank throughout and still gets only the name sentence,
  // so the earliest failing check is the one that speaks.
  const Case cases[] = {
      {{}, u"portal"_s, u""_s, u""_s, u""_s, u""_s, kName, {}, {}, {}, false},
      {{}, u"otp"_s, u"  "_s, u""_s, u""_s, u""_s, kName, {}, {}, {}, false},
      {{}, u"portal"_s, u"ACME"_s, u""_s, u"  "_s, u""_s, kUser, {}, {}, {}, false},
      {{}, u"otp"_s, u"ACME"_s, u"  "_s, u"user"_s, u""_s, kGstin, {}, {}, {}, false},
      {{}, u"portal"_s, u"ACME"_s, u""_s, u"user"_s, u""_s, kPass, {}, {}, {}, false},
      // A password of spaces is a password; spaces around one are kept.
      {{}, u"portal"_s, u" ACME "_s, u" 27aaaaa0000a1z5 "_s, u" user "_s, u"   "_s, {}, u"27AAAAA0000A1Z5"_s,
       u"user"_s, u"   "_s, false},
      {{}, u"portal"_s, u"ACME"_s, u""_s, u"user"_s, u" pw "_s, {}, u""_s, u"user"_s, u" pw "_s, false},
      // OTP sends no password, even one typed before switching.
      {{}, u"otp"_s, u"ACME"_s, u"27aaaaa0000a1z5"_s, u"user"_s, u"typed-before"_s, {}, u"27AAAAA0000A1Z5"_s,
       u"user"_s, u""_s, false},
      // An edit of a portal company may leave both blank: the engine keeps what it stored.
      {portalCo, u"portal"_s, u"ACME"_s, u""_s, u""_s, u""_s, {}, u""_s, u""_s, u""_s, true},
      // From OTP to portal there is no password to keep, whatever hasPassword says.
      {otpCo, u"portal"_s, u"ACME"_s, u""_s, u""_s, u""_s, kPass, {}, {}, {}, true},
      {company(u"ACME"_s, u"portal"_s, false, true), u"portal"_s, u"ACME"_s, u""_s, u""_s, u""_s, kUser, {}, {}, {},
       true},
  };
  for (const Case& c : cases) {
    const GstCompanySave s = gstCompanySave(c.existing, c.mode, c.name, c.gstin, c.user, c.pass);
    SCOPED_TRACE(c.name.toStdString() + "/" + c.mode.toStdString());
    EXPECT_EQ(s.refusal, c.refusal);
    // A refused row ends here, so its last column is not compared either, such as the true in the
    // row that goes from OTP to portal.
    if (c.refusal) continue;
    // The name is trimmed but keeps its case, while the GSTIN is trimmed and upper-cased: "
    // 27aaaaa0000a1z5 " goes out as "27AAAAA0000A1Z5".
    EXPECT_EQ(s.companyId, c.name.trimmed());
    EXPECT_EQ(s.authMode, c.mode);
    EXPECT_EQ(s.gstin, c.sentGstin);
    EXPECT_EQ(s.username, c.sentUser);
    EXPECT_EQ(s.password, c.sentPass);
    EXPECT_EQ(s.keepSaved, c.keepSaved);
  }
}

TEST(GstCompanySheetTexts, TitlesHintsAndLabels) {
  GstCompanySheetState add;
  EXPECT_EQ(add.title(), u"Add GST company"_s);
  EXPECT_EQ(add.nameHint(), u""_s);
  EXPECT_EQ(add.gstinLabel(), u"GSTIN (optional)"_s);
  EXPECT_EQ(add.userHelp(), u""_s);
  // Switching mode on the same sheet changes the texts at once. The GSTIN label loses "(optional)"
  // because an OTP save is refused without one.
  add.chooseMode(GstCompanySheetState::AuthMode::Otp);
  EXPECT_EQ(add.gstinLabel(), u"GSTIN"_s);
  EXPECT_EQ(add.userHelp(), u"The same one you sign in to the portal with"_s);

  GstCompanySheetState edit;
  edit.setExisting(company(u"ACME"_s, u"otp"_s, true, false));
  EXPECT_EQ(edit.title(), u"Edit GST company"_s);
  EXPECT_EQ(edit.nameHint(), u"Cannot be changed"_s);
  EXPECT_EQ(edit.name(), u"ACME"_s);
  EXPECT_EQ(edit.gstin(), u"27AAAAA0000A1Z5"_s);
  EXPECT_TRUE(edit.otp());
  // Two hints joined into one: the first sentence comes with OTP mode, the second with a stored
  // username.
  EXPECT_EQ(edit.userHelp(), u"The same one you sign in to the portal with. Leave blank to keep the saved one"_s);
  EXPECT_EQ(edit.passwordHint(), u""_s);
  // The name is the company's id, so on an existing company setName has no effect.
  edit.setName(u"OTHER"_s);
  EXPECT_EQ(edit.name(), u"ACME"_s);

  GstCompanySheetState signIn;
  // The same kind of entry but not configured: the title then asks for a sign-in although the
  // company already exists.
  signIn.setExisting(company(u"ACME"_s, u"portal"_s, true, true, false));
  EXPECT_EQ(signIn.title(), u"Add GST sign-in"_s);
  EXPECT_EQ(signIn.userHelp(), u"Leave blank to keep the saved one"_s);
  EXPECT_EQ(signIn.passwordHint(), u"Leave blank to keep the saved password"_s);
  // Stored values are not filled in. The fields start blank, and blank is what later means "keep
  // the saved one".
  EXPECT_EQ(signIn.username(), u""_s);
  EXPECT_EQ(signIn.password(), u""_s);

  // An engine entry without authMode reads as portal; without configured, as configured.
  const GstCompany bare = GstCompany::fromJson(Json{{"id", "BARE"}});
  GstCompanySheetState fromEngine;
  fromEngine.setExisting(bare);
  EXPECT_FALSE(fromEngine.otp());
  EXPECT_EQ(fromEngine.title(), u"Edit GST company"_s);
}

TEST(GstCompanySheetTexts, TheSetUpNoteValuesAreOursWithNeutralDefaults) {
  // An empty store comes first to show the defaults; the same store with values then shows them
  // replacing the defaults, trimmed, so " GSP ONE " reads as "GSP ONE".
  MemoryPreferencesStore prefs;
  const auto neutral = GstSetupNoteValues::read(prefs);
  EXPECT_EQ(neutral.gsp, u"The GSP your provider names"_s);
  EXPECT_EQ(neutral.asp, u"The ASP your provider names"_s);
  prefs.setValue(u"gst.setup_gsp"_s, u" GSP ONE "_s);
  prefs.setValue(u"gst.setup_asp"_s, u"ASP TWO"_s);
  const auto set = GstSetupNoteValues::read(prefs);
  EXPECT_EQ(set.gsp, u"GSP ONE"_s);
  EXPECT_EQ(set.asp, u"ASP TWO"_s);
}

class CompanySheetOnStandin : public ::testing::Test {
 protected:
  // Makes a sheet as it is when open: client first, then the company to edit or none for an add,
  // then shown. The state is a QObject, which can be neither copied nor moved, hence the pointer.
  std::unique_ptr<GstCompanySheetState> sheet(std::optional<GstCompany> existing = std::nullopt) {
    auto s = std::make_unique<GstCompanySheetState>();
    s->setClient(engine.client.get());
    s->setExisting(std::move(existing));
    s->setShown(true);
    return s;
  }
  QList<Json> saves() const {
    QList<Json> out;
    for (const auto& r : engine.requestsTo("POST", u"/companies"_s)) out << r.json();
    return out;
  }
  // The key must be present and hold a string: operator[] on a const Json cannot add a missing
  // key, and get throws on another type.
  static QString str(const Json& j, const char* key) { return QString::fromStdString(j[key].get<std::string>()); }
  EngineOnStandin engine;
};

TEST_F(CompanySheetOnStandin, RefusalsSendNothingAndOtpNeverSendsAPassword) {
  ASSERT_TRUE(engine.listening);
  auto s = sheet();
  QSignalSpy finished(s.get(), &GstCompanySheetState::finished);
  run(s->saveFlow());
  EXPECT_EQ(s->error(), kName);
  // Each step fills just the field the last refusal asked for, so the next check in line is the
  // one to answer.
  s->setName(u"ACME"_s);
  run(s->saveFlow());
  EXPECT_EQ(s->error(), kUser);
  s->setUsername(u"acme-user"_s);
  // Typed while the sheet is still in portal mode and left there by the switch to OTP. The request
  // sent below must carry an empty password all the same.
  s->setPassword(u"typed-before"_s);
  s->chooseMode(GstCompanySheetState::AuthMode::Otp);
  run(s->saveFlow());
  EXPECT_EQ(s->error(), kGstin);
  EXPECT_TRUE(saves().isEmpty());
  EXPECT_TRUE(finished.isEmpty());

  s->setGstin(u" 27aaaaa0000a1z5 "_s);
  run(s->saveFlow());
  // saveFlow has now run four times; a single signal means the three refusals did not report a
  // finish.
  ASSERT_EQ(finished.size(), 1);
  EXPECT_EQ(finished[0][0].toString(), u"ACME"_s);
  ASSERT_EQ(saves().size(), 1);
  const Json sent = saves()[0];
  EXPECT_EQ(str(sent, "authMode"), u"otp"_s);
  EXPECT_EQ(str(sent, "password"), u""_s);
  EXPECT_EQ(str(sent, "gstin"), u"27AAAAA0000A1Z5"_s);
  // Either a missing keepSaved or a false one is right for an add, so both pass.
  EXPECT_FALSE(sent.contains("keepSaved") && sent["keepSaved"].get<bool>());
  // The engine's own list is asked as well, since the request shows what was sent but not what was
  // stored.
  const auto listed = run(engine.client->companies());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(listed[0].usesOtp());
  EXPECT_FALSE(listed[0].hasPassword);
}

TEST_F(CompanySheetOnStandin, AnEditKeepsTheStoredSignInAndOtpToPortalNeedsAPassword) {
  auto add = sheet();
  // Spaces around the name are dropped but those around the password are kept, as they may be part
  // of it.
  add->setName(u"  Sahyadri  "_s);
  add->setUsername(u"sahyadri-user"_s);
  add->setPassword(u"  pass word  "_s);
  QSignalSpy added(add.get(), &GstCompanySheetState::finished);
  run(add->saveFlow());
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added[0][0].toString(), u"Sahyadri"_s);
  EXPECT_EQ(str(saves().last(), "password"), u"  pass word  "_s);

  // The edit starts from the engine's record and not a hand-made one, so its flags reflect what
  // the add really stored.
  const auto stored = run(engine.client->companies());
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(stored[0].hasUsername && stored[0].hasPassword);
  auto edit = sheet(stored[0]);
  QSignalSpy edited(edit.get(), &GstCompanySheetState::finished);
  // Saved without touching a field: username and password go out blank, and keepSaved tells the
  // engine not to read that as clearing them.
  run(edit->saveFlow());
  ASSERT_EQ(edited.size(), 1);
  const Json sent = saves().last();
  EXPECT_EQ(sent["keepSaved"], true);
  EXPECT_EQ(str(sent, "username"), u""_s);
  EXPECT_EQ(str(sent, "password"), u""_s);
  EXPECT_TRUE(run(engine.client->companies())[0].hasPassword);

  auto otp = sheet(company(u"CODE CO"_s, u"otp"_s, true, true));
  otp->chooseMode(GstCompanySheetState::AuthMode::Portal);
  // The add and the edit have already posted, so the check is that the count does not grow.
  const int before = saves().size();
  run(otp->saveFlow());
  EXPECT_EQ(otp->error(), kPass);
  EXPECT_EQ(saves().size(), before);
}

TEST_F(CompanySheetOnStandin, AnEngineFailureKeepsTheSheetWithItsValues) {
  // The fault is queued before the sheet saves, so it meets the first request to /companies.
  engine.standin->queueFault(u"/companies"_s, Fault{Fault::OkFalse, 500, u"Disk full"_s});
  auto s = sheet();
  QSignalSpy finished(s.get(), &GstCompanySheetState::finished);
  s->setName(u"ACME"_s);
  s->setUsername(u"user"_s);
  s->setPassword(u"pw"_s);
  run(s->saveFlow());
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_FALSE(s->saving());
  EXPECT_TRUE(s->error().startsWith(u"Couldn’t save this company."_s)) << s->error().toStdString();
  // The values stay so that the user can try again without typing them anew.
  EXPECT_EQ(s->name(), u"ACME"_s);
  EXPECT_EQ(s->username(), u"user"_s);
  EXPECT_EQ(s->password(), u"pw"_s);

  // A reply after the sheet closed changes nothing.
  engine.standin->queueFault(u"/companies"_s, Fault{Fault::Slow, 200, {}, 150});
  // Started but not awaited: a QCoro task runs at once up to its first suspension, so saving is
  // already true on the next line and the sheet can be dismissed before the slow reply comes.
  auto late = s->saveFlow();
  EXPECT_TRUE(s->saving());
  s->dismissed();
  // Waits for the flow to end, so the checks below see the state after the late reply has been
  // handled.
  run(std::move(late));
  EXPECT_TRUE(finished.isEmpty());
  // Dismissing clears the typed password, and the late reply must not bring it back.
  EXPECT_EQ(s->password(), u""_s);
}

TEST_F(CompanySheetOnStandin, NamesThatCouldChangeARouteAreSavedAsThemselvesAndNothingElseIsTouched) {
  // A slash could split a path in two and two dots could climb out of it; "keep" is the ordinary
  // neighbour that must survive both deletes.
  for (const QString& name : {u"a/b"_s, u".."_s, u"keep"_s}) {
    auto s = sheet();
    s->setName(name);
    s->setUsername(u"user"_s);
    s->setPassword(u"pw"_s);
    QSignalSpy finished(s.get(), &GstCompanySheetState::finished);
    run(s->saveFlow());
    ASSERT_EQ(finished.size(), 1) << name.toStdString() << " " << s->error().toStdString();
  }
  // Fetches the list anew on each call, so every comparison shows the engine's state at that
  // moment.
  auto ids = [&] {
    QStringList out;
    for (const auto& c : run(engine.client->companies())) out << c.id;
    return out;
  };
  EXPECT_EQ(ids(), (QStringList{u"a/b"_s, u".."_s, u"keep"_s}));
  // The hub deletes only after the question answered true.
  for (const QString& name : {u"a/b"_s, u".."_s}) {
    GstDeleteCompanyDialogState question;
    question.setCompany(company(name, u"portal"_s, true, true));
    QSignalSpy answered(&question, &GstDeleteCompanyDialogState::finished);
    // The spaces show that the question trims what was typed. Answering true deletes nothing by
    // itself; the delete is the separate client call below.
    question.setTyped(u" "_s + name + u" "_s);
    question.confirm();
    ASSERT_EQ(answered.size(), 1);
    ASSERT_TRUE(answered[0][0].toBool());
  }
  run(engine.client->deleteCompany(u"a/b"_s));
  // The slash has to travel as %2F to stay inside one segment. Sent as it is, the path would read
  // /companies/a/b.
  EXPECT_EQ(engine.requestsTo("DELETE", u"/companies/a%2Fb"_s).size(), 1);
  EXPECT_EQ(ids(), (QStringList{u".."_s, u"keep"_s}));
  // A name of dots alone cannot travel as a path segment (the HTTP stack folds it into the parent path),
  // so the client refuses it before sending, and nothing else is touched.
  EXPECT_THROW(run(engine.client->deleteCompany(u".."_s)), std::exception);
  // Folding /companies/.. leads to /, so a request that had slipped out would appear under that
  // path.
  EXPECT_TRUE(engine.requestsTo("DELETE", u"/"_s).isEmpty());
  EXPECT_EQ(ids(), (QStringList{u".."_s, u"keep"_s}));
}

TEST(GstDeleteCompanyDialog, ConfirmsByTheNameInAnyCaseAndItsPoints) {
  // Case and outer spaces are forgiven, inner ones are not: "ACME  TRADERS" with two spaces fails.
  // An empty text does not confirm even an empty id, though the two are equal.
  const std::tuple<QString, QString, bool> cases[] = {
      {u"acme traders"_s, u"ACME TRADERS"_s, true}, {u"  ACME TRADERS "_s, u"ACME TRADERS"_s, true},
      {u"Acme"_s, u"ACME TRADERS"_s, false},        {u""_s, u"ACME TRADERS"_s, false},
      {u"ACME  TRADERS"_s, u"ACME TRADERS"_s, false}, {u"a/b"_s, u"A/B"_s, true},
      {u""_s, u""_s, false},
  };
  for (const auto& [typed, id, ok] : cases) EXPECT_EQ(GstDeleteCompanyDialogState::confirms(typed, id), ok) << typed.toStdString();
  EXPECT_EQ(GstDeleteCompanyDialogState::pointsFor(company(u"A"_s, u"portal"_s, true, true)),
            (QStringList{u"•  its saved GST portal sign-in"_s,
                         u"•  every return downloaded for it, and the registers built from them"_s}));
  // With neither a username nor a password stored, there is no sign-in to lose and that point is
  // left out.
  EXPECT_EQ(GstDeleteCompanyDialogState::pointsFor(company(u"A"_s, u"portal"_s, false, false, false)),
            QStringList{u"•  every return downloaded for it, and the registers built from them"_s});
  GstDeleteCompanyDialogState s;
  s.setCompany(company(u"ACME"_s, u"portal"_s, true, true));
  EXPECT_EQ(s.title(), u"Delete ACME?"_s);
  EXPECT_EQ(s.typePrompt(), u"Type ACME to confirm"_s);
  QSignalSpy answered(&s, &GstDeleteCompanyDialogState::finished);
  s.setTyped(u"ACM"_s);
  // confirm makes the check itself and does not rely on a disabled button: "ACM" for "ACME" gives
  // no answer at all.
  s.confirm();
  EXPECT_TRUE(answered.isEmpty());
}

// Both as the hub opens them.
class SheetViews : public ::testing::Test {
 protected:
  template <typename T>
  T* stateNamed(QmlHarness& h, const QString& view, const char* property) {
    QObject* o = h.root() ? h.root()->findChild<QObject*>(view) : nullptr;
    return o ? qobject_cast<T*>(o->property(property).value<QObject*>()) : nullptr;
  }
  EngineOnStandin engine;
  PageDialogHost host;
  QTemporaryDir dir;
};

TEST_F(SheetViews, TheCompanySheetAddingEditingAndInOtpModeWithItsSetUpNote) {
  // Saved through the client so that the edit rounds open on an entry with a sign-in the engine
  // really holds.
  run(engine.client->saveCompany({u"portal"_s, u"SAHYADRI"_s, u"27AAAAA0000A1Z5"_s, false, u"pw"_s, u"user"_s}));
  const auto stored = run(engine.client->companies());
  ASSERT_EQ(stored.size(), 1u);
  for (bool dark : {false, true}) {
    for (double scale : {1.0, 1.3}) {
      for (const QString kind : {u"portal"_s, u"otp"_s, u"edit"_s}) {
        // Two themes, two scales and three kinds make twelve rounds. The look is set before the
        // harness is created and, being declared first, outlasts it.
        LookScope look(dark, scale);
        QmlHarness h;
        host.setPage(gst_sheet_fixture::loadBarePage(h, dir, QSize(1280, 800)));
        // The outer optional fills when the sheet has closed; the inner one is the saved name, or
        // empty when nothing was saved.
        std::optional<std::optional<QString>> answer;
        // The coroutine reads its captures through this lambda object, so the lambda has to live
        // as long as the task. Declared before it in the same scope, it does.
        auto open = [&]() -> QCoro::Task<void> {
          std::optional<GstCompany> existing;
          if (kind == u"edit"_s) existing = stored[0];
          auto job = showGstCompanySheet(&host, std::move(existing), engine.client.get());
          answer = co_await std::move(job);
        };
        auto task = open();
        // The sheet does not have to be there as soon as the call is made, and state is
        // dereferenced below, so a sheet that never appears must stop the test here.
        ASSERT_TRUE(waitUntil(h, [&] { return stateNamed<GstCompanySheetState>(h, u"gstCompanySheet"_s, "sheetState"); }));
        auto* state = stateNamed<GstCompanySheetState>(h, u"gstCompanySheet"_s, "sheetState");
        // The mode is changed by a tap and not through the state, which also checks that the drawn
        // control is wired to it.
        if (kind == u"otp"_s) tapItem(itemsNamed(h.window()->contentItem(), u"gstModeOtp"_s).value(0));
        h.settle(300);
        EXPECT_EQ(state->otp(), kind == u"otp"_s);
        EXPECT_EQ(visibleNamed(h.window()->contentItem(), u"gstSetupNote"_s), kind == u"otp"_s);
        EXPECT_EQ(textNamed(h.window()->contentItem(), u"gstCompanyTitle"_s),
                  kind == u"edit"_s ? u"Edit GST company"_s : u"Add GST company"_s);
        h.savePng(u"gst_company_%1_%2_1280%3"_s.arg(kind, dark ? u"dark"_s : u"light"_s, scale > 1 ? u"_x1.3"_s : u""_s));
        // Taller than the window, the sheet scrolls: down to its buttons.
        QObject* scroll = h.root()->findChild<QObject*>(u"gstCompanySheetScroll"_s);
        ASSERT_TRUE(scroll);
        // The furthest scroll position: content of 950 in a view of 800 gives 150. When the
        // content fits, the result is zero or negative; the position is then held at 0 and no
        // second image is saved.
        const double end = scroll->property("contentHeight").toDouble() - scroll->property("height").toDouble();
        scroll->setProperty("contentY", std::max(0.0, end));
        h.settle(100);
        if (end > 0) h.savePng(u"gst_company_%1_%2_1280%3_end"_s.arg(kind, dark ? u"dark"_s : u"light"_s, scale > 1 ? u"_x1.3"_s : u""_s));
        // One round in twelve saves instead of cancelling. It skips the Cancel tap below because
        // the sheet has already closed by then.
        if (kind == u"edit"_s && !dark && scale == 1.0) {
          // Enter in the password field saves; the sheet answers the name.
          tapItem(itemsNamed(h.window()->contentItem(), u"gstCompanyPassword"_s).value(0));
          pressKey(h.window(), Qt::Key_Return);
          ASSERT_TRUE(waitUntil(h, [&] { return answer.has_value(); }));
          EXPECT_EQ(*answer, std::optional<QString>(u"SAHYADRI"_s));
          continue;
        }
        tapItem(itemsNamed(h.window()->contentItem(), u"gstCompanyCancel"_s).value(0));
        ASSERT_TRUE(waitUntil(h, [&] { return answer.has_value(); }));
        // The sheet has answered, but with no name, which is how the caller tells a cancel from a
        // save.
        EXPECT_EQ(*answer, std::nullopt);
      }
    }
  }
}

TEST_F(SheetViews, TheDeleteQuestionEnablesOnTheNameAndAnswersTrueFalseOrNothing) {
  for (bool dark : {false, true}) {
    for (double scale : {1.0, 1.3}) {
      LookScope look(dark, scale);
      QmlHarness h;
      host.setPage(gst_sheet_fixture::loadBarePage(h, dir, QSize(1280, 800)));
      // Once the outer optional is filled, the inner one has three results: true to delete, false
      // for Cancel, and empty for Escape.
      std::optional<std::optional<bool>> answer;
      auto open = [&]() -> QCoro::Task<void> {
        auto job = showGstDeleteCompanyDialog(&host, company(u"Acme Traders"_s, u"portal"_s, true, true));
        answer = co_await std::move(job);
      };
      auto task = open();
      ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(h.window()->contentItem(), u"gstDeleteTitle"_s); }));
      h.settle(250);
      auto* content = h.window()->contentItem();
      EXPECT_EQ(itemsNamed(content, u"gstDeletePoint"_s).size(), 2);
      const QString suffix = u"%1_1280%2"_s.arg(dark ? u"dark"_s : u"light"_s, scale > 1 ? u"_x1.3"_s : u""_s);
      // The field has the focus: typing goes there.
      typeText(h.window(), u"acme"_s);
      // "acme" is only the start of the name, so Enter must neither confirm nor close the
      // question.
      pressKey(h.window(), Qt::Key_Return);
      h.settle(100);
      EXPECT_FALSE(answer.has_value());
      EXPECT_FALSE(itemsNamed(content, u"gstDeleteConfirm"_s).value(0)->property("live").toBool());
      h.savePng(u"gst_delete_disabled_"_s + suffix);
      // Added to what is already in the field, this makes "acme TRADERS  ", which matches "Acme
      // Traders" once trimmed and compared without case.
      typeText(h.window(), u" TRADERS  "_s);
      h.settle(100);
      EXPECT_TRUE(itemsNamed(content, u"gstDeleteConfirm"_s).value(0)->property("live").toBool());
      h.savePng(u"gst_delete_enabled_"_s + suffix);
      // The rounds share out the ways to close: both dark ones use Escape, the light one at 1.3
      // taps Cancel and the light one at 1.0 confirms.
      if (dark) {
        pressKey(h.window(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil(h, [&] { return answer.has_value(); }));
        // Escape leaves the question without an answer, which is not the same as the false that
        // Cancel gives.
        EXPECT_EQ(*answer, std::nullopt);
      } else if (scale > 1) {
        tapItem(itemsNamed(content, u"gstDeleteCancel"_s).value(0));
        ASSERT_TRUE(waitUntil(h, [&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, std::optional<bool>(false));
      } else {
        tapItem(itemsNamed(content, u"gstDeleteConfirm"_s).value(0));
        ASSERT_TRUE(waitUntil(h, [&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, std::optional<bool>(true));
      }
    }
  }
  // A company with no saved sign-in: one point.
  QmlHarness h;
  host.setPage(gst_sheet_fixture::loadBarePage(h, dir, QSize(1280, 800)));
  std::optional<std::optional<bool>> answer;
  auto open = [&]() -> QCoro::Task<void> {
    auto job = showGstDeleteCompanyDialog(&host, company(u"NEW"_s, u"otp"_s, false, false, false));
    answer = co_await std::move(job);
  };
  auto task = open();
  ASSERT_TRUE(waitUntil(h, [&] { return visibleNamed(h.window()->contentItem(), u"gstDeleteTitle"_s); }));
  EXPECT_EQ(itemsNamed(h.window()->contentItem(), u"gstDeletePoint"_s).size(), 1);
  h.savePng(u"gst_delete_one_point_light_1280"_s);
  // Closes the question so that the coroutine finishes while the locals it writes to still exist.
  pressKey(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil(h, [&] { return answer.has_value(); }));
}

}  // namespace gst_company_sheet_test
