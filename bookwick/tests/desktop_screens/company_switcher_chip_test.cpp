// The company switcher chip: its face with and without a company, when a press opens the picker, and what
// a pick does. In the real desktop shell over a real app database: picking another company in the picker
// changes the selected company in the settings store, the app database and AppState, and the chip's
// text; picking the same one changes nothing; with no company the chip is muted and opens nothing.
#include "app_state/app_state.h"
#include "database/database_helper.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "kits/company/company_views.h"
#include "kits/base/navigator.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/shell/shell_screens.h"
#include "kits/base/app_brightness.h"
#include "kits/base/theme_mode_notifier.h"
#include "services/app/shell_services.h"
#include "services/sync/company_selection.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"
#include "tests/support/text_contrast.h"
#include "utils/secure_storage.h"
#include "widgets/company_switcher_chip/company_switcher_chip.h"

#include <QElapsedTimer>
#include <nlohmann/json.hpp>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace company_switcher_chip_test {

using namespace Qt::StringLiterals;
using testing_support::run;

// The record AppState lists and keeps as selected. The tests need its GUID and name; the other
// fields stay at their defaults.
AppCompany appCompany(const QString& guid, const QString& name) {
  AppCompany c;
  c.companyGuid = guid;
  c.companyName = name;
  return c;
}

// The picker answers with Company, a different type from the AppCompany that AppState holds. The
// name stays unset because a pick is compared and selected by its GUID.
Company pickerCompany(const QString& guid) {
  Company c;
  c.companyGuid = guid;
  return c;
}

TEST(CompanySwitcherRulesTest, TheFaceByTheSelectedCompany) {
  // The third value is muted: without a company the chip asks for one in a muted face, with one it
  // shows that company's name unmuted.
  EXPECT_EQ(company_switcher::face(std::nullopt), (company_switcher::ChipFace{u"add-company"_s, u"Select company"_s, true}));
  EXPECT_EQ(company_switcher::face(appCompany(u"g1"_s, u"Konkan Mills"_s)),
            (company_switcher::ChipFace{u"building"_s, u"Konkan Mills"_s, false}));
}

TEST(CompanySwitcherRulesTest, APressOpensOnlyWithACompanyAndAList) {
  // Both conditions are needed: three companies with none selected open nothing, and neither does
  // a selected company with an empty list. One entry is enough.
  EXPECT_FALSE(company_switcher::pressOpens(std::nullopt, 3));
  EXPECT_FALSE(company_switcher::pressOpens(appCompany(u"g1"_s, u"A"_s), 0));
  EXPECT_TRUE(company_switcher::pressOpens(appCompany(u"g1"_s, u"A"_s), 1));
}

TEST(CompanySwitcherRulesTest, OnlyAnotherCompanyIsSelected) {
  const auto atPress = std::optional<AppCompany>(appCompany(u"g1"_s, u"A"_s));
  // Three answers against g1 at the press: a dismissed picker and g1 itself leave nothing to
  // select, g2 gives g2. The picked g1 has no name while the selected one is called A, so
  // comparing more than the GUID would fail the middle line.
  EXPECT_EQ(company_switcher::guidToSelect(std::nullopt, atPress), std::nullopt);
  EXPECT_EQ(company_switcher::guidToSelect(pickerCompany(u"g1"_s), atPress), std::nullopt);
  EXPECT_EQ(company_switcher::guidToSelect(pickerCompany(u"g2"_s), atPress), std::optional<QString>(u"g2"_s));
}

// The state with a scripted dialog host and a recording selection.
// Selecting is noted; the picker fails its first opening when `failFirstPick`, and picks `picked`.
class NotingSwitcherServices final : public CompanySwitcherServices {
 public:
  explicit NotingSwitcherServices(QStringList& selected) : selected(selected) {}
  QCoro::Task<std::optional<Company>> pick(DialogHost* host, QList<Company> companies,
                                           std::optional<Company> current) override {
    // Without a scripted pick the base class opens its own picker through the dialog host, where
    // ScriptedDialogs records and answers it. This function passes on a task made elsewhere; a
    // coroutine cannot use a plain return, so the scripted part has to be a function of its own.
    if (!picked) return CompanySwitcherServices::pick(host, std::move(companies), std::move(current));
    return scriptedPick();
  }
  QCoro::Task<void> select(QString guid) override {
    // Notes the GUID and leaves AppState alone, so several presses in a row start from the same
    // selected company.
    selected << guid;
    co_return;
  }
  QStringList& selected;
  std::optional<Company> picked;
  bool failFirstPick = false;
  // Counts the scripted openings, the failed one included; the base class's picker does not add to
  // it.
  int opened = 0;

 private:
  QCoro::Task<std::optional<Company>> scriptedPick() {
    // The count goes up before the check, so the first call can throw with opened at 1 and the
    // second returns picked with opened at 2. Thrown inside a coroutine, the exception stays in
    // the task and comes out where the task is awaited, not from the call to pick().
    if (++opened == 1 && failFirstPick) throw std::runtime_error("no window");
    co_return picked;
  }
};

class CompanySwitcherStateTest : public ::testing::Test {
 protected:
  // AppState is shared by the whole process, so what another test left there is cleared before the
  // state starts. Services and dialog host are in place before start(); the tests then change
  // AppState under a running state.
  CompanySwitcherStateTest() {
    AppState::setCompanies({});
    AppState::setSelectedCompany(std::nullopt);
    state.setServices(std::make_shared<NotingSwitcherServices>(selected));
    state.setDialogs(&dialogs);
    state.start();
  }
  ~CompanySwitcherStateTest() override {
    AppState::setCompanies({});
    AppState::setSelectedCompany(std::nullopt);
  }
  ScriptedDialogs dialogs;
  CompanySwitcherChipState state;
  QStringList selected;
};

TEST_F(CompanySwitcherStateTest, WithoutACompanyOrWithoutAListAPressOpensNothing) {
  // First companies to choose from but none selected, then the reverse: a selected company with an
  // empty list, where the chip shows the name unmuted and still opens nothing.
  AppState::setCompanies({appCompany(u"g1"_s, u"Konkan Mills"_s)});
  EXPECT_EQ(state.label(), u"Select company"_s);
  EXPECT_TRUE(state.muted());
  run(state.pressFlow());
  EXPECT_TRUE(dialogs.opened.isEmpty());

  AppState::setCompanies({});
  AppState::setSelectedCompany(appCompany(u"g1"_s, u"Konkan Mills"_s));
  EXPECT_EQ(state.label(), u"Konkan Mills"_s);
  EXPECT_FALSE(state.muted());
  EXPECT_EQ(state.icon(), u"building"_s);
  run(state.pressFlow());
  EXPECT_TRUE(dialogs.opened.isEmpty());
  EXPECT_TRUE(selected.isEmpty());
}

TEST_F(CompanySwitcherStateTest, OnlyAnotherCompanyPickedIsSelected) {
  AppState::setCompanies({appCompany(u"g1"_s, u"Konkan Mills"_s), appCompany(u"g2"_s, u"Sahyadri Traders"_s)});
  AppState::setSelectedCompany(appCompany(u"g1"_s, u"Konkan Mills"_s));
  struct Case {
    std::optional<QVariant> answer;  // what the picker answers: a GUID, or none (dismissed)
    QStringList selectedAfter;
  } const cases[] = {{std::nullopt, {}}, {QVariant(u"g1"_s), {}}, {QVariant(u"g2"_s), {u"g2"_s}}};
  for (const auto& c : cases) {
    selected.clear();
    // Refers to this round's case, so it is set anew in each round. g1 stays selected throughout,
    // because the noting services do not carry a selection out.
    dialogs.answerDialog = [&](const ModalRequest&) { return c.answer; };
    run(state.pressFlow());
    EXPECT_EQ(selected, c.selectedAfter);
  }
  // The picker is the company picker, given the app's list and the company selected at the press.
  ASSERT_EQ(dialogs.opened.size(), 3);
  EXPECT_EQ(dialogs.opened[0].view, QUrl(u"qrc:/Velmora/Company/CompanySearchDialog.qml"_s));
}

TEST_F(CompanySwitcherStateTest, APickerThatFailedLeavesTheNextPressWorking) {
  AppState::setCompanies({appCompany(u"g1"_s, u"Konkan Mills"_s), appCompany(u"g2"_s, u"Sahyadri Traders"_s)});
  AppState::setSelectedCompany(appCompany(u"g1"_s, u"Konkan Mills"_s));
  // These services replace the fixture's but note into the same list. With picked set they answer
  // without the dialog host.
  auto services = std::make_shared<NotingSwitcherServices>(selected);
  services->picked = pickerCompany(u"g2"_s);
  services->failFirstPick = true;
  const int& opened = services->opened;
  state.setServices(services);
  // pressFlow() passes the failure on to its caller. The next press must open the picker again:
  // opened reaches 2, and g2 is the one GUID noted.
  EXPECT_THROW(run(state.pressFlow()), std::runtime_error);
  run(state.pressFlow());
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(selected, QStringList{u"g2"_s});
}

// The chip in the desktop shell's top bar, over a real app database and settings store.
class CompanySwitcherShellTest : public ::testing::Test {
 protected:
  // Sets up the temporary home, the memory stores, the database in that home, the scripted
  // services and an empty AppState, in that order. The window waits for openShell(), so a test can
  // add companies and select one first.
  void SetUp() override {
    home = std::make_unique<testing_support::TempHome>();
    scopedPrefs = std::make_unique<ScopedPreferences>(prefs);
    scopedSecrets = std::make_unique<ScopedSecureStore>(secrets);
    db = std::make_unique<DatabaseHelper>(DatabaseHelper::Options{home->path(), QString()});
    // Handed over as a plain pointer while the fixture keeps the ownership, so TearDown unsets the
    // instance before it destroys the helper.
    DatabaseHelper::setInstance(db.get());
    auto script = std::make_shared<ShellServices>();
    script->sessionTokenStored = gives(false);
    script->authSessionValid = gives(false);
    script->completeProfile = gives(true);
    script->logout = []() -> QCoro::Task<void> { co_return; };
    script->loadAccounts = gives(true);
    // An initialisation that does nothing leaves the companies and the selection as the test put
    // them into AppState.
    script->initializeAppState = []() -> QCoro::Task<void> { co_return; };
    script->onboardingEntry = gives(std::optional<QString>());
    script->mobileOnboardingEntry = gives(std::optional<QString>());
    script->onboardingComplete = gives(true);
    script->openIfNoBooks = gives(false);
    script->canViewBooks = [] { return true; };
    script->splashDelay = std::chrono::milliseconds(0);
    // The instance set below is a plain pointer, so the fixture holds a shared owner that lasts
    // beyond the point where TearDown unsets it.
    services = script;
    ShellServices::setInstance(script.get());
    registerShellScreens(script);
    AppState::setCompanies({});
    AppState::setSelectedCompany(std::nullopt);
  }
  void TearDown() override {
    // There is no harness left after a test that closes its own. Otherwise the warnings are read
    // first and the window goes next, while the services, the stores and the database it works
    // with still exist.
    if (harness) {
      EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join(u'\n').toStdString();
      harness.reset();
    }
    AppState::setCompanies({});
    AppState::setSelectedCompany(std::nullopt);
    ShellServices::setInstance(nullptr);
    // Closing is a coroutine, run to its end here before the instance is unset and the helper
    // destroyed. The scoped stores and the home follow in the reverse of the order in which SetUp
    // made them.
    run(db->close());
    DatabaseHelper::setInstance(nullptr);
    db.reset();
    scopedSecrets.reset();
    scopedPrefs.reset();
    home.reset();
  }
  template <typename T>
  static ShellServices::Call<T> gives(T value) {
    // The value is kept in the closure and copied out on each call, so the answer is the same
    // however often it is asked for.
    return [value]() -> QCoro::Task<T> { co_return value; };
  }
  void addCompany(const QString& guid, const QString& name) {
    // The row carries a year from 1 April 2024 to 31 March 2025 and no mark of being selected; the
    // tests leave that to selectCompanyEverywhere().
    Json r{{"company_guid", json::toStd(guid)}, {"master_id", 0}, {"company_name", json::toStd(name)},
           {"starting_from", "20240401"}, {"ending_at", "20250331"}};
    r["account_id"] = nullptr;
    run(db->upsertCompanyRow(r));
  }
  QString selectedInDb() {
    QStringList out;
    // Joins the GUIDs of all flagged rows, so two selected companies come out with a comma between
    // them and fail a comparison with one GUID. With none flagged the text is empty.
    for (const Json& r : run(db->getAllCompanies()))
      if (json::integer(r, "is_selected").value_or(0) == 1) out << json::string(r, "company_guid").value_or(QString());
    return out.join(u","_s);
  }
  QQuickItem* openShell(QSize size) {
    harness = std::make_unique<QmlHarness>();
    harness->stepAnimations();
    if (!harness->load(QUrl(u"qrc:/Velmora/Main.qml"_s))) return nullptr;
    harness->window()->resize(size);
    harness->window()->show();
    // The change of screen is awaited because chip() searches the current page. A null result
    // means that the load failed or that no visible chip was found.
    Navigator::instance().replaceAll(ScreenIds::appShell, {{u"isMobile"_s, false}});
    waitFor([&] { return Navigator::instance().currentId() == ScreenIds::appShell; });
    harness->settle(100);
    return chip();
  }
  QQuickItem* chip() const {
    // Looked up anew on each call, so the caller gets the chip that is on the page now. A hidden
    // one does not count.
    auto* page = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
    for (auto* item : named(page, u"companySwitcherChip"_s))
      if (item->isVisible()) return item;
    return nullptr;
  }
  static QList<QQuickItem*> named(QQuickItem* under, const QString& name) {
    QList<QQuickItem*> out;
    if (!under) return out;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
      if (i->objectName() == name) out << i;
      for (auto* c : i->childItems()) walk(c);
    };
    walk(under);
    return out;
  }
  // Searches the whole window, not just the current page as chip() does, since the picker need not
  // be part of that page.
  QQuickItem* visibleInWindow(const QString& name) const {
    for (auto* item : named(harness->window()->contentItem(), name))
      if (item->isVisible()) return item;
    return nullptr;
  }
  // Needs the chip on the page: value(0) of an empty list is a null pointer, and the property is
  // read through it.
  QString chipText() const { return named(chip(), u"chipButtonLabel"_s).value(0)->property("text").toString(); }
  bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
  }
  // Taps the picker's row of `name`.
  bool tapPickerRow(const QString& name) {
    // A picker that does not show within three seconds gives false, as does a name without a row.
    // The settle after it lets the opening end, so that the tap meets a row at rest.
    if (!waitFor([&] { return visibleInWindow(u"companySearchTitle"_s) != nullptr; })) return false;
    harness->settle(250);
    for (auto* row : named(harness->window()->contentItem(), u"companySearchRow"_s)) {
      if (!row->isVisible()) continue;
      bool match = false;
      const std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        // Any item in the row may carry the name, and its text must equal it in full.
        if (i->property("text").toString() == name) match = true;
        for (auto* c : i->childItems()) walk(c);
      };
      walk(row);
      if (match) {
        tapItem(row);
        return true;
      }
    }
    return false;
  }

  std::unique_ptr<testing_support::TempHome> home;
  MemoryPreferencesStore prefs;
  MemorySecureStore secrets;
  std::unique_ptr<ScopedPreferences> scopedPrefs;
  std::unique_ptr<ScopedSecureStore> scopedSecrets;
  std::unique_ptr<DatabaseHelper> db;
  std::shared_ptr<ShellServices> services;
  std::unique_ptr<QmlHarness> harness;
};

// The three GUIDs differ in their last digit alone, so telling them apart takes a comparison of
// the whole text.
const QString kKonkan = u"a1b2c3d4-0000-4000-8000-000000000001"_s;
const QString kSahyadri = u"a1b2c3d4-0000-4000-8000-000000000002"_s;
const QString kPatil = u"a1b2c3d4-0000-4000-8000-000000000003"_s;

TEST_F(CompanySwitcherShellTest, PickingAnotherCompanySelectsItEverywhereAndTheSameOneChangesNothing) {
  addCompany(kKonkan, u"Konkan Mills"_s);
  // The ampersand has to reach the picker's row and the chip unchanged: tapPickerRow() and the
  // checks of chipText() compare the full text, so an escaped one would not match.
  addCompany(kSahyadri, u"Sahyadri Traders & Co."_s);
  addCompany(kPatil, u"Patil Agro Exports"_s);
  run(company_selection::selectCompanyEverywhere(kKonkan));
  ASSERT_NE(openShell(QSize(1280, 800)), nullptr);
  EXPECT_EQ(chipText(), u"Konkan Mills"_s);

  tapItem(chip());
  ASSERT_TRUE(tapPickerRow(u"Sahyadri Traders & Co."_s));
  // The selection runs on after the tap, so it is waited for. Once AppState names the company, the
  // settings store and the database are read without a further wait and must already hold it.
  ASSERT_TRUE(waitFor([&] { return AppState::selectedCompany() && AppState::selectedCompany()->companyGuid == kSahyadri; }));
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), kSahyadri);
  EXPECT_EQ(selectedInDb(), kSahyadri);
  EXPECT_EQ(AppState::companies().size(), 3);
  ASSERT_TRUE(waitFor([&] { return chipText() == u"Sahyadri Traders & Co."_s; }));
  EXPECT_FALSE(visibleInWindow(u"companySearchTitle"_s));

  // The same company again: nothing is selected anew (a selection always republishes the list).
  int published = 0;
  // With the root as context the connection ends when that object is destroyed. TearDown closes
  // the harness before it empties the company list, by which time this counter is out of scope.
  QObject::connect(&AppState::companiesNotifier(), &AppStateNotifier::changed, harness->root(), [&] { ++published; });
  tapItem(chip());
  ASSERT_TRUE(tapPickerRow(u"Sahyadri Traders & Co."_s));
  ASSERT_TRUE(waitFor([&] { return !visibleInWindow(u"companySearchTitle"_s); }));
  // 200 ms of the wall clock for a publication that must not come: a stepped settle ends once nothing moves.
  harness->settleUntil([&] { return published != 0; }, 200);
  EXPECT_EQ(published, 0);
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()), kSahyadri);
  EXPECT_EQ(selectedInDb(), kSahyadri);
  EXPECT_EQ(chipText(), u"Sahyadri Traders & Co."_s);

  // By keyboard: Tab reaches the chip and Enter opens the picker; Escape leaves everything as it was.
  harness->window()->requestActivate();
  // The focus may sit on an item inside the chip, so being its ancestor counts too. With nothing
  // focused the answer is false.
  const auto chipFocused = [&] {
    QQuickItem* focused = harness->window()->activeFocusItem();
    return focused && (focused == chip() || chip()->isAncestorOf(focused));
  };
  // Eight tabs at most; if the chip is not reached by then, the check after the loop fails.
  for (int i = 0; i < 8 && !chipFocused(); ++i) pressKey(harness->window(), Qt::Key_Tab);
  ASSERT_TRUE(chipFocused());
  pressKey(harness->window(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return visibleInWindow(u"companySearchTitle"_s) != nullptr; }));
  harness->settle(250);
  pressKey(harness->window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return !visibleInWindow(u"companySearchTitle"_s); }));
  EXPECT_EQ(published, 0);
}

TEST_F(CompanySwitcherShellTest, WithoutACompanyTheChipIsMutedAndOpensNothing) {
  addCompany(kKonkan, u"Konkan Mills"_s);
  // The list is filled, so a picker that stays shut is due to the missing selection and not to an
  // empty list.
  AppState::setCompanies({appCompany(kKonkan, u"Konkan Mills"_s)});
  ASSERT_NE(openShell(QSize(1280, 800)), nullptr);
  EXPECT_EQ(chipText(), u"Select company"_s);
  EXPECT_TRUE(chip()->property("screenState").value<QObject*>()->property("muted").toBool());
  // Compared with the fill the look itself gives, not with a fixed colour, so a changed palette
  // does not break the test.
  EXPECT_EQ(chip()->property("fill").value<QColor>(),
            ChipButtonLook::look(true, false, false).value(u"fill"_s).value<QColor>());
  EXPECT_EQ(chip()->property("iconName").toString(), u"add-company"_s);
  tapItem(chip());
  // Waits up to 300 ms for what must not come, a picker or a selection, and stops early if one
  // does.
  harness->settleUntil([&] { return visibleInWindow(u"companySearchTitle"_s) || AppState::selectedCompany(); }, 300);
  EXPECT_EQ(visibleInWindow(u"companySearchTitle"_s), nullptr);
  EXPECT_FALSE(AppState::selectedCompany());
  EXPECT_EQ(run(SecureStorage::getSelectedCompanyGuid()).value_or(QString()), QString());
}

TEST_F(CompanySwitcherShellTest, TheChipInTheTopBarAtEachSizeThemeAndTextScale) {
  addCompany(kKonkan, u"Sahyadri Trading and Distribution Company of Western Maharashtra Private Limited"_s);
  addCompany(kSahyadri, u"Konkan Mills"_s);
  // The round with a company comes first because its selection also publishes the list. The second
  // round clears the selection in AppState alone, so the chip has companies behind it but none
  // chosen.
  for (const bool withCompany : {true, false}) {
    if (withCompany) {
      run(company_selection::selectCompanyEverywhere(kKonkan));
    } else {
      AppState::setSelectedCompany(std::nullopt);
    }
    // Two themes, two widths and two text scales: 16 shells over both rounds, each with a harness
    // of its own.
    for (const bool dark : {false, true})
      for (const int width : {1000, 1440})
        for (const double scale : {1.0, 1.3}) {
          SCOPED_TRACE(testing::Message() << withCompany << dark << width << scale);
          // The chip brings the brightness up to the theme mode as it is built.
          LookScope look(false, scale);
          ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
          QQuickItem* c = openShell(QSize(width, 800));
          ASSERT_NE(c, nullptr);
          EXPECT_EQ(AppBrightness::instance().dark(), dark);
          // Moves the pointer to the middle of the page, away from the top bar, so that no hover
          // gets into the colours measured or the picture.
          QTest::mouseMove(harness->window(), QPoint(width / 2, 500));
          harness->settle(150);
          // One line, inside its 260, apart from the brand and the bell, inside the window.
          auto* label = named(c, u"chipButtonLabel"_s).value(0);
          EXPECT_EQ(label->property("lineCount").toInt(), 1);
          EXPECT_LE(c->width(), 260);
          // The long name, 80 characters, is cut at both scales; the request to select a company
          // must fit whole.
          EXPECT_EQ(label->property("truncated").toBool(), withCompany);
          const QRectF chipRect = sceneRect(c);
          EXPECT_FALSE(chipRect.intersects(sceneRect(visibleInWindow(u"brandTitle"_s))));
          EXPECT_FALSE(chipRect.intersects(sceneRect(visibleInWindow(u"notificationBell"_s))));
          EXPECT_LE(chipRect.right(), width);
          const auto report = text_contrast::measure(harness->window());
          EXPECT_TRUE(report.faults.empty()) << report.describe().join('\n').toStdString();
          // With a company, dark, 1000 wide and at scale 1.3 this gives
          // company_switcher_chip_company_dark_1000_x1.3; at scale 1.0 the last part is empty.
          const QString name = u"company_switcher_chip_%1_%2_%3%4"_s.arg(withCompany ? u"company"_s : u"none"_s)
                                   .arg(dark ? u"dark"_s : u"light"_s)
                                   .arg(width)
                                   .arg(scale > 1 ? u"_x1.3"_s : QString());
          harness->savePng(name);
          if (withCompany && width == 1000) {
            tapItem(c);
            ASSERT_TRUE(waitFor([&] { return visibleInWindow(u"companySearchTitle"_s) != nullptr; }));
            harness->settle(250);
            harness->savePng(name + u"_picker"_s);
            pressKey(harness->window(), Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return !visibleInWindow(u"companySearchTitle"_s); }));
          }
          EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join(u'\n').toStdString();
          // Closed within the round, while its look is still in force, so the next round starts
          // with a new window.
          harness.reset();
        }
  }
  // The notifier is shared by the process, so the last mode published would otherwise carry over
  // to later tests.
  ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System);
}

}  // namespace company_switcher_chip_test
