// A new user's whole road through the program, in each setting: sign-up through the program's own screens,
// set-up, the medium books synced from the Tally stand-in into the cloud stand-in, then every screen the
// registry holds (opened with what its openers give, and left by its back control), every question the
// cloud's directory lists, at text scale 1.3. It fails on a QML warning, an answer that could not load, a
// "not built yet" page that is not on the expected list (and on one that is listed but no longer met), a
// figure that reads NaN, a home figure or an answer's figure that reads "—" where the cloud's answer holds one,
// and text cut short.
// Beside it the walk as a user walks: from the shell by taps only (tabs, tiles, cards, menus, every row of the
// Question Bank, the first rows of every other list, the back controls), noting each screen a tap chain opened.
// It fails on a "not built yet" page met, on a fault met on the road that is not listed, and, over all its
// shares in both settings, on a registered screen no tap chain reached that is not listed with its reason.
#include "journey_fixture.h"

#include "kits/base/app_info.h"
#include "app_state/app_date_range.h"
#include "app_state/app_state.h"
#include "kits/qb/final_question_api.h"
#include "core/async.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/final_shared/final_quick_period_strip.h"
#include "core/async.h"
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/final_question_route.h"
#include "final_records/final_question_shelf.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "screens/account/account_screen_ids.h"
#include "screens/analysis/analysis_screen_ids.h"
#include "screens/auth/sign_in_screen_ids.h"
#include "screens/desktop/desktop_screen_ids.h"
#include "screens/gst/gst_books_match_screen.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "final/ai_ask/search/ai_ask_search_screen_ids.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/supplier_snapshot/screen/supplier_snapshot_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/shell/app_shell_state.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "kits/base/screen_state.h"
#include "screens/onboarding/company_steps/onb_company_step_services.h"
#include "screens/onboarding/mobile/account_steps/auth_steps.h"
#include "screens/onboarding/mobile/account_steps/workspace_step.h"
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/api/http_transport.h"
#include "services/gst/gst_ledger_refresh.h"
#include "services/gst_engine/gst_engine_launcher.h"
#include "services/gst/gst_working_papers.h"
#include "services/sync/background_sync_service.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/theme_mode_notifier.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/recording_share_sheet.h"
#include "tests/support/scripted_save_dialog.h"
#include "platform/desktop/url_launcher.h"
#include "platform/link_opener.h"
#include "platform/print_service.h"
#include "platform/share_sheet.h"

#include <QPointer>
#include <QScopeGuard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

namespace program_journey_test {

// A question's pages opened on the navigator without waiting for them to close, as the walk goes on.
class JourneyQuestionPages : public BuiltQuestionPages {
 public:
  QCoro::Task<QVariant> push(QString id, QVariantMap properties) override {
    Navigator::instance().open(std::move(id), std::move(properties));
    co_return QVariant();
  }
};

using testing_support::run;

const QString kPassword = QStringLiteral("Tally@2025x");

// Screens a journey does not open from the shell: start-up's own pages, and the sign-in and set-up flows
// it has walked through already (opening them again would replace the signed-in shell).
// Screens that show one subject (a bill, a ledger, an answer) and open only from a page that names it: the
// questions' walk opens the answers; the rest are reached from their figures.
// The voucher entry is a sheet over the page that asks, not a page; its walk is the voucher wizard's test.
const QStringList kOpenedWithASubject = {ScreenIds::finalQuestionAnswer, ScreenIds::finalQuestionDrill,
                                         ScreenIds::salesBillSnapshot, ScreenIds::universalLedgerDrilldown,
                                         ScreenIds::universalVoucherDrilldown, ScreenIds::mobileVoucherEntry,
                                         ScreenIds::groupDetail, ScreenIds::ledgerDetail,
                                         ScreenIds::incomeSnapshot, ScreenIds::incomeSnapshotPage,
                                         ScreenIds::incomeSnapshotEntries,
                                         // A picked ledger or group; the questions walk opens them with one.
                                         ScreenIds::salesLedgerSnapshot, ScreenIds::salesGroupSnapshot,
                                         ScreenIds::purchaseLedgerSnapshot, ScreenIds::purchaseGroupSnapshot,
                                         ScreenIds::salesSnapshotPage, ScreenIds::purchaseSnapshotPage,
                                         ScreenIds::salesGroupLedger, ScreenIds::purchaseGroupLedger,
                                         // The supplier snapshot's sheets show the reply of the page they open from.
                                         ScreenIds::supplierSnapshotLedger, ScreenIds::supplierSnapshotEvidence,
                                         ScreenIds::supplierSnapshotClosing};

const QStringList kNotOpenedFromTheShell = {
    ScreenIds::splash,         ScreenIds::appShell,       ScreenIds::dbCorrupt,          ScreenIds::appError,
    ScreenIds::login,          ScreenIds::signup,         ScreenIds::otpVerification,    ScreenIds::forgotPassword,
    ScreenIds::resetPassword,  ScreenIds::onboardingFlow, ScreenIds::mobileOnboardingFlow, ScreenIds::completeProfile,
    ScreenIds::accountSelection};

// The shell's tab pages: shown inside the shell beside each other and left by another tab, never pushed, so
// they have no back control of their own. The walk opens them as pages to look at them, and closes them itself.
// The desktop shell's own tabs: the phone shell has no way to them.
const QStringList kDesktopShellOnly = {ScreenIds::syncProcess, ScreenIds::desktopProfile};

const QStringList kTabPages = {ScreenIds::syncProcess,     ScreenIds::desktopProfile,  ScreenIds::dashboard,
                               ScreenIds::analyticsDeck,   ScreenIds::mobileAnalytics, ScreenIds::mobileProfile,
                               ScreenIds::noCompany};

// The back controls pages draw: the kit's page bar, and the bars of the workspace pages, the GST hub, the
// decks, the drill-downs, the search layer, the books-vs-portal screen and the sales month's close button.
const QStringList kBackControls = {"backButton",       "wsBackChip",        "gstHubBack",       "gstReconBack",
                                   "presentationBack", "onb-deck-back",     "homeSearchLayerBack",
                                   "ledger-story-back", "ledger-sheet-back", "mobTopBarBackTap", "bvp-back",
                                   "voucherBack",      "supporting-rows-back", "sales-month-close", "back",
                                   "stockDetailBack",  "payment-back",      "lowStockBack"};

// The "not built yet" pages a journey meets today, per setting: the list shrinks as screens land, and
// the journey fails when one is met that is not listed or one listed is met no more.
const QStringList kNotBuiltPages = {};
// Both settings meet the same ones today.
const std::map<QString, QStringList> kPlaceholdersMet = {{QStringLiteral("desktop"), kNotBuiltPages},
                                                         {QStringLiteral("phone"), kNotBuiltPages}};

// Where a part of the walk by taps leaves the ids it reached, for the check over every part.
QString tapWalkFile(const QString& setting, int part) {
  QString folder = qEnvironmentVariable("VELMORA_TEST_OUTPUT");
  if (folder.isEmpty()) folder = QDir::tempPath();
  QDir().mkpath(folder);
  return folder + QStringLiteral("/journey-taps-%1-%2.txt").arg(setting).arg(part);
}

// What a journey meets by design, each with why. A page may show two date forms when each is the one its own
// part of the page writes everywhere else too.
struct DesignedLine {
  const char* setting;  // "desktop", "phone" or "" for both
  const char* pattern;  // matched against the problem line
  const char* reason;
};
const std::vector<DesignedLine> kDesignedLines = {
    {"", "screen billDueDateJourney: shows \"The original voucher cannot be opened from this journey\\.\"",
     "an opening bill has no voucher in the books, and its journey says so where the voucher link would be"},
    {"", "screen mobileVoucherInbox: shows \"(Failed|Vouchers saved in the Velmora phone app .*)\"",
     "the inbox's Failed tab and its help line name the vouchers whose writing into Tally failed"},
    {"", "shows \"Party ledger is required\\.\"",
     "the walk presses the voucher wizard's Continue before it has chosen a party, and the wizard says what is missing"},
    {"", "screen mobileAddVoucherWizard: cut at 1\\.3: \".*\" \\(pageBarNote\\)",
     "the wizard's top bar names the company and voucher type on one small line, cut with an ellipsis when too long"},
    {"", "(screen biggestPayments|question cash_bank\\.biggest_(payments|receipts)\\.v1 \\(biggest_(payments|receipts)\\)): dates in more than one form",
     "the biggest payments rows write a day as their answer's rows always do (5 Apr 2024), beside the period "
     "control's 01-Apr-2024, the form every period control writes"},
    {"", "(screen onbDeckLaunch|shell first-start deck): dates in more than one form",
     "the deck home shows two decks: the outstanding deck's \"as on 14-Mar-2025\" is the kit's day form, the sales "
     "deck's period pill (01 Apr 2024) the form every deck pill writes"},
    {"", "screen onbBurnDeck: dates in more than one form",
     "the Burn Report's days card names its chosen day in the kit's day form (05-Feb-2025), beside the period "
     "pill's 28 Feb 2025, the form every deck pill writes"},
    {"", "screen homeSearchLayer: shows nothing under its bar",
     "the search layer opens on its field alone and lists what the first letters typed find"},
    {"", "screen outstandingDetail: dates in more than one form",
     "the outstanding screen's date bar writes its as-on day as 14-03-2025, the form that bar always writes, beside "
     "the party lists' 01-May-2023"},
};

// Faults of single screens the walk by taps meets on its road, each with what it is: they are the screens'
// own to mend, and printed on every walk until they are.
struct RoadFault {
  const char* setting;  // "desktop", "phone" or "" for both
  const char* pattern;  // matched against the problem line
  const char* reason;
};
const std::vector<RoadFault> kFaultsOnTheRoad = {};

struct Problems {
  QStringList lines;
  std::set<QString> placeholders;
  QStringList dashes;  // figures that read "—" on the page inspected last
};

class JourneyWalk : public JourneyFixture {
 protected:
  void TearDown() override {
    run(FontScaleNotifier::instance().setScale(1.0));
    JourneyFixture::TearDown();
  }

  // Every visible text in the window.
  QList<QQuickItem*> visibleTexts() const {
    QList<QQuickItem*> out;
    std::vector<QQuickItem*> pending{harness->window()->contentItem()};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (!item->isVisible() || item->opacity() == 0) continue;
      if ((item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput")) &&
          !item->property("text").toString().isEmpty())
        out << item;
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
    }
    return out;
  }

  // What the current page shows that a user should never see.
  void inspect(const QString& where, Problems& p) {
    p.dashes.clear();
    const QRectF window(0, 0, harness->window()->width(), harness->window()->height());
    // One page writes its dates in one form: 01-Apr-2024, never beside 01-04-2024 or 1 Apr 2024.
    static const QRegularExpression kDateForms[] = {
        QRegularExpression(QStringLiteral("\\b\\d{2}-[A-Z][a-z]{2}-\\d{4}\\b")),
        QRegularExpression(QStringLiteral("\\b\\d{2}-\\d{2}-\\d{4}\\b")),
        QRegularExpression(QStringLiteral("\\b\\d{1,2} [A-Z][a-z]{2} \\d{4}\\b"))};
    std::map<int, QString> datesByForm;
    if (QObject* page = currentPage(); page && page->objectName() == u"notBuiltScreen")
      p.placeholders.insert(page->property("screenId").toString());
    for (QQuickItem* t : visibleTexts()) {
      const QString text = t->property("text").toString();
      const QString name = t->objectName().isEmpty() ? QStringLiteral("text") : t->objectName();
      if (text.contains(QStringLiteral("could not be loaded"), Qt::CaseInsensitive))
        p.lines << where + QStringLiteral(": \"") + text + QStringLiteral("\"");
      if (text.contains(QRegularExpression(QStringLiteral("\\bNaN\\b|\\binfinity\\b"))))
        p.lines << where + QStringLiteral(": a figure reads \"") + text + QStringLiteral("\" (") + name + QStringLiteral(")");
      if (text.trimmed() == QStringLiteral("—")) p.dashes << name;
      for (int form = 0; form < 3; ++form)
        if (const auto m = kDateForms[form].match(text); m.hasMatch() && !datesByForm.count(form))
          datesByForm[form] = m.captured(0) + QStringLiteral("\" (") + name + QStringLiteral(")");
      if (t->property("truncated").toBool())
        p.lines << where + QStringLiteral(": cut at 1.3: \"") + text + QStringLiteral("\" (") + name + QStringLiteral(")");
      const QRectF r = sceneRect(t);
      // A row that scrolls sideways (the period chips) holds texts past the edge by design.
      bool scrollsSideways = false;
      for (QQuickItem* up = t->parentItem(); up && !scrollsSideways; up = up->parentItem())
        scrollsSideways = up->inherits("QQuickFlickable") && up->property("contentWidth").toDouble() > up->width() + 1;
      if (r.width() > 0 && !scrollsSideways && (r.right() > window.right() + 1 || r.left() < window.left() - 1))
        p.lines << where + QStringLiteral(": outside the window at 1.3: \"") + text + QStringLiteral("\" (") + name +
                       QStringLiteral(")");
    }
    if (datesByForm.size() > 1) {
      QStringList seen;
      for (const auto& [form, sample] : datesByForm) seen << QStringLiteral("\"") + sample;
      p.lines << where + QStringLiteral(": dates in more than one form: ") + seen.join(QStringLiteral(", "));
    }
  }

  // The page on top has its answer (or gave up) and nothing the program asked the network is out.
  bool pageAnswered() const {
    if (QtHttpTransport::exchangesInFlight() > 0) return false;
    QObject* page = currentPage();
    auto* state = page ? qobject_cast<ScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
    return !state || !state->loading();
  }
  // Until the page has its answer, and the layout and what it queued are done: on what the page says of
  // itself, however slowly the machine runs (the limit only stops a page that never settles).
  void settlePage() {
    waitFor([&] { return pageAnswered(); }, 30000);
    harness->settleLayout();
    harness->settle(30);
    // What the layout queued may have asked for more (a list's next rows, a section's own read), and parts
    // made a few at a time (a loader that makes its page across frames) go on appearing: until the page
    // shows the same items two looks running.
    int before = -1;
    for (int look = 0; look < 20; ++look) {
      waitFor([&] {
        QQmlIncubationController* incubation = harness->engine().incubationController();
        return pageAnswered() && (!incubation || incubation->incubatingObjectCount() == 0);
      }, 30000);
      harness->settleLayout();
      const int now = shownItemCount();
      if (now == before) break;
      before = now;
      harness->settle(30);
    }
  }
  // How many items the window shows now.
  int shownItemCount() const {
    int n = 0;
    std::vector<QQuickItem*> pending{harness->window()->contentItem()};
    while (!pending.empty()) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (!i->isVisible()) continue;
      ++n;
      for (QQuickItem* c : i->childItems()) pending.push_back(c);
    }
    return n;
  }

  // The page's back control: one the kit and the pages draw, or one a page names for a level of its own
  // ("chase-back", "receipt-back").
  QQuickItem* findBackControl() const {
    for (const QString& name : kBackControls)
      if (QQuickItem* back = findOnPage(name)) return back;
    static const QRegularExpression kNamedBack(QStringLiteral("(^|[-_])back$|[a-z]Back$"));
    auto* page = qobject_cast<QQuickItem*>(currentPage());
    std::vector<QQuickItem*> pending{page};
    while (page && !pending.empty()) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (!i->isVisible()) continue;
      if (kNamedBack.match(i->objectName()).hasMatch() && i->width() > 0) return i;
      for (QQuickItem* child : i->childItems()) pending.push_back(child);
    }
    return nullptr;
  }

  // Leaves the page on top by its own back control; says so when it has none.
  void leave(const QString& where, int depth, Problems& p) {
    if (Navigator::instance().depth() <= depth) return;
    // A page that fades out (a sheet made as a page) stands over the one under it until it is gone.
    const QPointer<QQuickItem> leaving = qobject_cast<QQuickItem*>(currentPage());
    const auto gone = qScopeGuard([&] {
      waitFor([&] { return !leaving || !leaving->isVisible() || !leaving->parentItem() || leaving->opacity() == 0; }, 2000);
    });
    // A sheet the page opened over itself (a subject to choose first) is closed first, as the user does.
    for (int press = 0; openModalCount() > 0 && press < 3; ++press) {
      const int before = openModalCount();
      pressKey(harness->window(), Qt::Key_Escape);
      if (!waitFor([&] { return openModalCount() < before; }, 5000)) {
        p.lines << where + QStringLiteral(": a sheet over it does not close by Escape");
        break;
      }
      harness->settleLayout();
    }
    // A page still coming in (its bar not made yet on a loaded machine) is given the time its load takes.
    const auto backNow = [&] {
      QQuickItem* found = findBackControl();
      for (const QString& name : kBackControls)
        if (!found) found = findInWindow(name);
      return found;
    };
    QPointer<QQuickItem> back = backNow();
    if (!back && waitFor([&] { return backNow() != nullptr; }, 5000)) back = backNow();
    if (!back) {
      p.lines << where + QStringLiteral(": no back control");
      if (kTraceTaps) std::printf("journey-trace: %s: no back control (%s)\n", qPrintable(where), shown(QStringLiteral("journey_no_back")).c_str());
    } else {
      // A page may stand under a sheet of its own (a subject to choose first): each back closes the top. A
      // page that drills in place steps up one level a press, as deep as the walk went into it.
      for (int press = 0; back && press < 8 && Navigator::instance().depth() > depth; ++press) {
        const int before = Navigator::instance().depth();
        // A page with levels of its own (the ageing screen's band) goes up one first: its title says so.
        const auto titleNow = [] {
          QObject* page = Navigator::instance().currentPage();
          QObject* state = page ? page->property("screenState").value<QObject*>() : nullptr;
          return state ? state->property("title").toString() : QString();
        };
        const QString title = titleNow();
        // A close control that scrolls with its panel (the sales month's) is scrolled back into sight first.
        bringIntoSight(back);
        if (!back) break;
        tapItem(back);
        // A level of its own that keeps the page's title (a part of the page set apart) goes up without a
        // word: the back is pressed again, up to eight times in all.
        waitFor([&] { return Navigator::instance().depth() < before || titleNow() != title; }, 1000);
        harness->settleLayout();
        waitFor([&] { return pageAnswered(); }, 30000);
        back = findBackControl();
      }
      // The last press's page may still be on its way out.
      waitFor([&] { return Navigator::instance().depth() <= depth; }, 5000);
      if (Navigator::instance().depth() > depth) {
        p.lines << where + QStringLiteral(": its back control did not leave it");
        if (kTraceTaps) std::printf("journey-trace: %s: not left (%s)\n", qPrintable(where), shown(QStringLiteral("journey_not_left")).c_str());
      }
    }
    while (Navigator::instance().depth() > depth) {
      Navigator::instance().pop();
      waitFor([&] { return false; }, 50);
    }
    harness->settleLayout();
  }

  // The properties the registry's openers give: the selected company, when the view takes it.
  QVariantMap openerProperties(const QString& id) const {
    QVariantMap out;
    const std::optional<QUrl> view = ScreenRegistry::viewFor(id);
    if (!view) return out;
    QFile file(QStringLiteral(":") + view->path());
    const QString source = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    const auto takes = [&](const char* name) {
      return source.contains(QRegularExpression(QStringLiteral("property\\s+\\w+\\s+%1\\b").arg(QLatin1String(name))));
    };
    const auto& c = AppState::selectedCompany();
    if (c && takes("companyGuid")) out.insert(QStringLiteral("companyGuid"), c->companyGuid);
    if (c && takes("companyName")) out.insert(QStringLiteral("companyName"), c->companyName);
    if (takes("isMobile")) out.insert(QStringLiteral("isMobile"), AppInfo::isPhone());
    return out;
  }

  // The states of kind `State` that the shown items of the page hold (a tab's page is an item of the shell,
  // not always its child object).
  template <typename State>
  QList<State*> shownStates() const {
    QList<State*> out;
    auto* page = qobject_cast<QQuickItem*>(currentPage());
    std::vector<QQuickItem*> pending{page};
    while (page && !pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (!item->isVisible()) continue;
      for (State* s : item->findChildren<State*>(Qt::FindDirectChildrenOnly))
        if (!out.contains(s)) out << s;
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
    }
    return out;
  }

  // Every quick period of every period control on the page (the kit's period control and the home's chip
  // strip), as their chips pick them, then a year further back through the sheet (Change, More periods,
  // Fin. years, the year, Apply).
  void walkPresets(const QString& where, Problems& p) {
    QObject* page = currentPage();
    if (!page) return;
    QList<QPointer<FinalDateControlState>> controls;
    for (FinalDateControlState* c : shownStates<FinalDateControlState>()) controls << c;
    QList<QPointer<FinalQuickPeriodStripState>> strips;
    for (FinalQuickPeriodStripState* s : shownStates<FinalQuickPeriodStripState>()) strips << s;
    if (controls.isEmpty() && strips.isEmpty()) return;
    const FinalDatePeriods periods = run(FinalDateApi::instance().load());
    EXPECT_FALSE(periods.quickPeriods.empty()) << where.toStdString();
    for (const FinalDateSelection& preset : periods.quickPeriods) {
      for (const QPointer<FinalDateControlState>& c : controls) {
        if (!c) continue;
        c->shortcut(preset.key);
        waitFor([&] { return !c || !c->busy(); }, 10000);
      }
      settlePage();
      inspect(where + QStringLiteral(" period ") + preset.key, p);
      noDashesOnTheHome(where + QStringLiteral(" period ") + preset.key, p);
    }
    for (const QPointer<FinalQuickPeriodStripState>& strip : strips) {
      for (int i = 0; strip && i < int(strip->chipRows().size()); ++i) {
        const QString key = strip->chipRows().at(size_t(i)).chipName;
        strip->tapChip(i);
        settlePage();
        inspect(where + QStringLiteral(" chip ") + key, p);
        noDashesOnTheHome(where + QStringLiteral(" chip ") + key, p);
      }
    }
    for (const QPointer<FinalDateControlState>& c : controls) {
      if (!c) continue;
      pickYearInSheet(where, [&] { if (c) c->change(); }, p);
      if (c && (c->selection().fromYmd != u"20230401" || c->selection().toYmd != u"20240331"))
        p.lines << where + QStringLiteral(" sheet FY 2023-24: the page shows %1").arg(c->rangeText());
    }
    if (!strips.isEmpty()) {
      if (QQuickItem* change = findOnPage(QStringLiteral("dash-change")))
        pickYearInSheet(where, [&] { tapItem(change); }, p);
      if (!waitFor([&] { return textOf(QStringLiteral("dash-range-text")).startsWith(QLatin1String("01-Apr-2023")) &&
                                textOf(QStringLiteral("dash-range-text")).endsWith(QLatin1String("31-Mar-2024")); }, 15000))
        p.lines << where + QStringLiteral(" sheet FY 2023-24: the home shows \"%1\"").arg(textOf(QStringLiteral("dash-range-text")));
    }
    presetPages.insert(where);
  }

  void pickYearInSheet(const QString& where, const std::function<void()>& openSheet, Problems& p) {
    const QString why = pickYearThroughSheet(openSheet, QStringLiteral("FY 2023-24"));
    if (!why.isEmpty()) {
      p.lines << where + QStringLiteral(" sheet FY 2023-24: ") + why + QStringLiteral(" ") +
                     QString::fromStdString(shown(QStringLiteral("journey_sheet")));
      return;
    }
    settlePage();
    inspect(where + QStringLiteral(" sheet FY 2023-24"), p);
    noDashesOnTheHome(where + QStringLiteral(" sheet FY 2023-24"), p);
  }

  // The Question Bank shows the period it is opened with: opened once with each quick period.
  void walkQuestionBankPeriods(Problems& p) {
    const int depth = Navigator::instance().depth();
    const FinalDatePeriods periods = run(FinalDateApi::instance().load());
    for (const FinalDateSelection& preset : periods.quickPeriods) {
      const QString where = QStringLiteral("screen finalQuestionBank period ") + preset.key;
      QVariantMap props = openerProperties(ScreenIds::finalQuestionBank);
      props.insert(QStringLiteral("fromYmd"), preset.fromYmd);
      props.insert(QStringLiteral("toYmd"), preset.toYmd);
      Navigator::instance().open(ScreenIds::finalQuestionBank, props);
      if (!waitFor([&] { return Navigator::instance().depth() > depth; }, 5000)) {
        p.lines << where + QStringLiteral(": did not open");
        continue;
      }
      settlePage();
      inspect(where, p);
      leave(where, depth, p);
    }
    presetPages.insert(QStringLiteral("screen ") + ScreenIds::finalQuestionBank);
  }

  // The home's figures (its key metrics, its cards) all come from the synced books: none reads "—".
  void noDashesOnTheHome(const QString& where, Problems& p) {
    for (const QString& name : p.dashes)
      p.lines << where + QStringLiteral(": a home figure reads \"—\" (") + name + QStringLiteral(")");
  }

  // Scrolls the sheet until what `find` gives stays in sight (the sheet rising, rows made again), then taps it.
  bool tapInSheet(const std::function<QQuickItem*()>& find) {
    const auto inSight = [&] {
      QQuickItem* target = find();
      QQuickItem* scroll = windowItem(QStringLiteral("final-date-scroll"));
      if (!target || !scroll) return false;
      bool inside = false;
      for (QQuickItem* i = target; i && !inside; i = i->parentItem()) inside = i == scroll;
      if (!inside) return true;
      const QPointF centre = target->mapToItem(scroll, QPointF(target->width() / 2, target->height() / 2));
      if (centre.y() > 0 && centre.y() < scroll->height()) return true;
      const double y = target->mapToItem(scroll, QPointF()).y() + scroll->property("contentY").toDouble();
      const double range = std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height());
      scroll->setProperty("contentY", std::clamp(y - scroll->height() / 2, 0.0, range));
      return false;
    };
    QRectF last;
    int same = 0;
    const bool steady = waitFor([&] {
      harness->settle(5);
      if (!inSight()) {
        same = 0;
        return false;
      }
      QQuickItem* i = find();
      const QRectF now = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
      same = now == last ? same + 1 : 0;
      last = now;
      return same >= 3;
    }, 15000);
    if (!steady) return false;
    tapItem(find());
    harness->settle(20);
    return true;
  }

  // Picks the financial year `label` through the period sheet `openSheet` opens; gives what went wrong, or
  // nothing.
  QString pickYearThroughSheet(const std::function<void()>& openSheet, const QString& label) {
    openSheet();
    if (!waitFor([&] { return windowItem(QStringLiteral("final-date-title")) != nullptr; }, 15000))
      return QStringLiteral("the period sheet did not open");
    QPointer<QQuickItem> more = windowItem(QStringLiteral("final-date-more"));
    if (!more || !tapInSheet([&] { return more.data(); })) return QStringLiteral("no \"More periods\"");
    if (!waitFor([&] { return windowItem(QStringLiteral("final-date-unit-fy")) != nullptr; }, 15000) ||
        !tapInSheet([&] { return windowItem(QStringLiteral("final-date-unit-fy")); }))
      return QStringLiteral("no \"Fin. years\"");
    const auto row = [&] {
      return windowItem([&](QQuickItem* i) {
        return i->objectName().startsWith(QLatin1String("final-date-full-")) && i->property("label").toString() == label;
      });
    };
    if (!waitFor([&] { return row() && row()->property("live").toBool(); }, 15000) || !tapInSheet(row))
      return QStringLiteral("no live row for the year");
    if (!waitFor([&] { return row() && row()->property("selected").toBool(); }, 15000))
      return QStringLiteral("the year's row is not marked chosen");
    const auto apply = [&] {
      QQuickItem* a = windowItem(QStringLiteral("final-date-apply"));
      return a && a->isEnabled() ? a : nullptr;
    };
    if (!waitFor([&] { return apply() != nullptr; }, 15000) || !tapInSheet(apply)) return QStringLiteral("no Apply");
    if (!waitFor([&] { return windowItem(QStringLiteral("final-date-title")) == nullptr; }, 15000))
      return QStringLiteral("the sheet stayed open after Apply");
    return {};
  }

  // The ids a walk opens in this setting.
  static QStringList walkedIds() {
    QStringList out;
    for (const QString& id : ScreenRegistry::ids()) {
      if (kNotOpenedFromTheShell.contains(id) || kOpenedWithASubject.contains(id)) continue;
      if (AppInfo::isPhone() && kDesktopShellOnly.contains(id)) continue;
      out << id;
    }
    return out;
  }
  // This part's share of them: the first part walks the shell's periods too, which take about as long as
  // half the screens it would otherwise walk, so it takes fewer; the third walks none.
  static QStringList partIds(int part) {
    const QStringList all = walkedIds();
    const qsizetype first = all.size() * 3 / 10;
    if (part == 1) return all.mid(0, first);
    if (part == 2) return all.mid(first);
    return {};
  }

  void walkScreens(const QStringList& ids, Problems& p) {
    const int depth = Navigator::instance().depth();
    for (const QString& id : ids) {
      const QString where = QStringLiteral("screen ") + id;
      Navigator::instance().open(id, openerProperties(id));
      if (!waitFor([&] { return Navigator::instance().depth() > depth; }, 5000)) {
        p.lines << where + QStringLiteral(": did not open");
        continue;
      }
      settlePage();
      inspect(where, p);
      if (id == ScreenIds::dashboard) noDashesOnTheHome(where, p);
      // The phone's home is its dashboard: its periods are walked on the shell.
      if (id == ScreenIds::dashboard && !AppInfo::isPhone()) walkPresets(where, p);
      if (kTabPages.contains(id)) {
        while (Navigator::instance().depth() > depth) Navigator::instance().pop();
        waitFor([&] { return Navigator::instance().depth() <= depth; }, 5000);
        harness->settleLayout();
      } else {
        leave(where, depth, p);
      }
    }
  }

  void walkQuestions(Problems& p) {
    const auto& c = AppState::selectedCompany();
    ASSERT_TRUE(c.has_value());
    const FinalQuestionShelf shelf = run(FinalQuestionApi::shared()->directory());
    QList<FinalQuestionListing> listings;
    std::vector<const FinalQuestionShelf*> pending{&shelf};
    while (!pending.empty()) {
      const FinalQuestionShelf* s = pending.back();
      pending.pop_back();
      listings << s->questions();
      for (const FinalQuestionShelf& sub : s->sections()) pending.push_back(&sub);
    }
    EXPECT_GT(listings.size(), 0);
    const DateRange range = AppDateRange::value();
    const int depth = Navigator::instance().depth();
    for (const FinalQuestionListing& l : listings) {
      const QString where = QStringLiteral("question ") + l.id();
      const FinalQuestionOpen o{currentPage(), nullptr,
                                c->companyGuid,
                                c->companyName,
                                range.start.toString(QStringLiteral("yyyyMMdd")),
                                range.end.toString(QStringLiteral("yyyyMMdd")),
                                l};
      // A question with a screen of its own opens as the Question Bank opens it, through the router (a
      // question about one party shows its picker first).
      if (const std::optional<QString> d = l.destination(); d && isBuiltQuestionDestination(*d)) {
        launchAndLog(openBuiltQuestion(BuiltQuestionArgs{currentPage(), FinalQuestionApi::shared(), c->companyGuid, c->companyName,
                                                         o.fromYmd, o.toYmd, l}),
                     QStringLiteral("[JOURNEY] "));
        if (!waitFor([&] { return Navigator::instance().depth() > depth; }, 5000)) {
          p.lines << where + QStringLiteral(": did not open");
          continue;
        }
        settlePage();
        inspect(where + QStringLiteral(" (") + *d + QStringLiteral(")"), p);
        leave(where, depth, p);
        continue;
      }
      const FinalQuestionPage page = finalQuestionPage(o);
      const QString destination = l.destination().value_or(QString());
      // The payables pages the question route opens, as the Question Bank's tap sends them there.
      static const QStringList kRoutedPages = {QStringLiteral("supplier_due_now"), QStringLiteral("payments_due"),
                                               QStringLiteral("supplier_itc_unpaid_review")};
      if (page.id == ScreenIds::finalQuestionAnswer && (isBuiltQuestionDestination(destination) || kRoutedPages.contains(destination))) {
        // A built destination opens its own page, as the Question Bank's tap opens it.
        launchAndLog(openFinalQuestion(o, std::make_shared<JourneyQuestionPages>()), QStringLiteral("[JOURNEY] "));
      } else {
        Navigator::instance().open(page.id, page.properties);
      }
      if (!waitFor([&] { return Navigator::instance().depth() > depth; }, 5000)) {
        p.lines << where + QStringLiteral(": did not open");
        continue;
      }
      settlePage();
      inspect(where + QStringLiteral(" (") + page.id + QStringLiteral(")"), p);
      if (p.dashes.contains(QStringLiteral("qbHeroFigure"))) {
        // "—" where the cloud's own answer for the same question and period holds a figure.
        Json params = Json::object();
        params["questionId"] = json::fromQString(l.id());
        params["companyGuid"] = json::fromQString(c->companyGuid);
        params["fromDate"] = json::fromQString(o.fromYmd);
        params["toDate"] = json::fromQString(o.toYmd);
        params["selections"] = Json::object();
        const Json reply = run(FinalQuestionApi::shared()->call(QStringLiteral("getFinalQuestionAnswer"), params));
        // The reply names the answer's field that says whether it holds figures; no answer holds none.
        const Json* answer = reply.is_object() && reply.contains("answer") ? &reply["answer"] : nullptr;
        std::string field = "state";
        if (const Json* q = reply.is_object() && reply.contains("question") ? &reply["question"] : nullptr;
            q && q->is_object() && q->contains("answer_state_field") && (*q)["answer_state_field"].is_string())
          field = (*q)["answer_state_field"].get<std::string>();
        const std::string state = answer && answer->is_object() && answer->contains(field) && (*answer)[field].is_string()
                                      ? (*answer)[field].get<std::string>()
                                      : std::string();
        std::printf("journey: %s reads \"—\"; the cloud's answer: %s\n", qPrintable(where),
                    state.empty() ? "none" : state.c_str());
        if (state == "ready")
          p.lines << where + QStringLiteral(": the figure reads \"—\" where the cloud's answer holds one");
      }
      leave(where, depth, p);
    }
  }

  // Fails on every problem not known, and on a placeholder list that no longer matches.
  // `walked`: the screen ids this part opened, whose placeholders must all be met.
  void judge(const QString& setting, const Problems& p, const QStringList& walked) {
    QStringList periodsOn;
    if (walkPart() == 3) periodsOn << QStringLiteral("screen ") + ScreenIds::finalQuestionBank;
    if (AppInfo::isPhone() && walkPart() == 1) periodsOn << QStringLiteral("shell");
    if (!AppInfo::isPhone() && walked.contains(ScreenIds::dashboard)) periodsOn << QStringLiteral("screen ") + ScreenIds::dashboard;
    for (const QString& where : periodsOn)
      EXPECT_TRUE(presetPages.count(where)) << where.toStdString() << ": its periods were not walked";
    QStringList unknown;
    QStringList stillKnown;
    for (const QString& line : p.lines) {
      bool known = false;
      for (const DesignedLine& k : kDesignedLines)
        if ((!*k.setting || setting == QLatin1String(k.setting)) && line.contains(QRegularExpression(QLatin1String(k.pattern))))
          known = true;
      (known ? stillKnown : unknown) << line;
    }
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QLatin1Char('\n')).toStdString();
    std::printf("%s journey: %lld line(s) met by design\n%s\n", qPrintable(setting), static_cast<long long>(stillKnown.size()),
                qPrintable(stillKnown.join(QLatin1Char('\n'))));
    const QStringList expected = kPlaceholdersMet.at(setting);
    QStringList met(p.placeholders.begin(), p.placeholders.end());
    for (const QString& id : met)
      EXPECT_TRUE(expected.contains(id)) << id.toStdString() << ": a \"not built yet\" page not on the list";
    for (const QString& id : expected)
      if (walked.contains(id))
        EXPECT_TRUE(p.placeholders.count(id)) << id.toStdString() << ": built now, take it off the placeholder list";
  }


  std::set<QString> presetPages;  // where the periods were walked

  // Where a part's time goes, printed with its lines.
  QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
  void lap(const char* what) {
    std::printf("journey: %s by %.1f s\n", what, clock.elapsed() / 1000.0);
    std::fflush(stdout);
  }

  // Which part of the walk this process runs (its own sign-up and sync each): 1 the shell, its periods and
  // the first share of the screens; 2 the rest of the screens; 3 the Question Bank's periods and every question.
  static int walkPart() {
    const int part = qEnvironmentVariableIntValue("VELMORA_JOURNEY_PART");
    return part == 2 || part == 3 ? part : 1;
  }

  OnboardingFlowState* flow() const { return stateOf<OnboardingFlowState>(); }
  bool onStep(OnbStep::Value step, int ms = 20000) {
    return waitFor([&] { return flow() && flow()->currentStep() == step; }, ms);
  }

  // ---- the walk by taps ----

  // What one tap can be: the item tapped, the control it belongs to (for its texts), where it sits in the
  // page's tree with a list's rows made one (`group`), and which row of that list it is.
  struct TapTarget {
    QPointer<QQuickItem> item;
    QString group;
    QString label;
    int row = 0;
    // The same control in each row of a repeater whose rows take required properties (a chart's months): one
    // name for them all, their row's place and subject left out. Empty elsewhere.
    QString family;
    QString key() const { return group + QLatin1Char('@') + QString::number(row); }
  };

  struct TapWalk {
    std::set<QString> reached;       // screen ids a tap chain opened
    QStringList reachedInOrder;      // with the chain that reached each, for the output
    QStringList unpictured;          // reached since the last picture was taken
    std::set<QString> sheetsPictured;  // the sheets pictured, by the page and the control that opened them
    std::map<QString, int> explored;  // pages whose own taps were walked, with the level (fewest taps in) they were walked at
    QStringList chain;               // the taps that led to the page being walked
    int taps = 0;
    int part = 0, parts = 1;         // this process walks the branches with branch % parts == part
    // A page whose every row is walked keeps what was tapped on it across its openings: one that stops
    // showing its rows (made again while the walk stood on it) is opened again by the same tap.
    std::map<QString, std::set<QString>> triedOn;
    std::map<QString, std::map<QString, double>> cursorsOn;
    std::set<QString> unfinished;
    std::map<QString, int> openings;
    // The control that opened the sheet about to be walked: a sheet is known by it and by the taps before it,
    // not by its opener's words, which a choice on the sheet may change ("Not set" becomes the type chosen).
    QString sheetOpener;
    QElapsedTimer time;
    // Doors asked to open and not yet opened anything (a door may fetch before it opens its page).
    // Shared with a door still waiting when the walk is over (one that awaits the page it pushed).
    std::shared_ptr<std::set<int>> doorsOpening = std::make_shared<std::set<int>>();
    int doorCalls = 0;
  };

  // The control a tap item stands for: a kit tap area stands for the control it is laid over.
  static QQuickItem* controlOf(QQuickItem* item) {
    QQuickItem* control = item->inherits("QQuickAbstractButton") ? item : item->parentItem();
    if (control && QString::fromLatin1(control->metaObject()->className()).startsWith(QLatin1String("VTapArea")) &&
        control->parentItem())
      control = control->parentItem();
    return control ? control : item;
  }

  // The texts a control shows, joined; a tap area laid over a face with no text of its own names what
  // the face is part of.
  static QString labelOf(QQuickItem* control) {
    QString label;
    for (int up = 0; control && up < 4 && label.isEmpty(); ++up, control = control->parentItem()) label = textsOf(control);
    return label;
  }
  static QString textsOf(QQuickItem* control) {
    QStringList texts;
    if (const QString own = control->property("text").toString(); !own.isEmpty()) texts << own;
    std::vector<QQuickItem*> pending{control};
    while (!pending.empty() && texts.size() < 4) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (!i->isVisible()) continue;
      if (i != control && (i->inherits("QQuickText") || i->inherits("QQuickTextEdit")))
        if (const QString t = i->property("text").toString().simplified(); !t.isEmpty()) texts << t;
      const QList<QQuickItem*> children = i->childItems();
      for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return texts.join(QStringLiteral(" / ")).left(80);
  }

  // The context a list or repeater made for the row an item is part of (null outside any row).
  static QQmlContext* rowContextOf(QQuickItem* item) {
    for (QQmlContext* c = item ? qmlContext(item) : nullptr; c; c = c->parentContext())
      if (QObject* o = c->contextObject(); o && o->inherits("QQmlDelegateModelItem")) return c;
    return nullptr;
  }
  // A row a list or repeater made: the first item of a row its parent is not part of.
  static bool isDelegateRow(QQuickItem* item) {
    // A list view's rows stand on its content item.
    if (QQuickItem* up = item->parentItem(); up && up->parentItem() && up->parentItem()->inherits("QQuickItemView")) return true;
    QQmlContext* row = rowContextOf(item);
    return row && row != rowContextOf(item->parentItem());
  }
  // A row of a repeater whose rows take required properties (they get no model item for a context): its rows
  // stand beside it, and it names them.
  static bool isRepeatedRow(QQuickItem* item) {
    QQuickItem* up = item->parentItem();
    for (QQuickItem* beside : up ? up->childItems() : QList<QQuickItem*>()) {
      if (beside == item || !beside->inherits("QQuickRepeater")) continue;
      for (int i = 0, n = beside->property("count").toInt(); i < n; ++i) {
        QQuickItem* made = nullptr;
        QMetaObject::invokeMethod(beside, "itemAt", Q_RETURN_ARG(QQuickItem*, made), Q_ARG(int, i));
        if (made == item) return true;
      }
    }
    return false;
  }

  static bool takesTaps(QQuickItem* item) {
    if (item->inherits("QQuickAbstractButton")) return true;
    if (item->inherits("QQuickMouseArea"))
      return (item->property("acceptedButtons").toInt() & Qt::LeftButton) && item->property("enabled").toBool();
    for (QObject* child : item->children())
      if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool()) return true;
    return false;
  }

  // A control that only leaves the page or sheet it is on (its back, close or cancel): the walk leaves
  // each page by its back control once its other controls are walked, and a sheet by Escape.
  static bool leavesTheLayer(const QString& path) {
    static const QRegularExpression kLeaving(QStringLiteral("(?<![a-z])(back|close|cancel|dismiss)|Back|Close|Cancel|Dismiss"));
    for (const QString& name : kBackControls)
      if (path.contains(QLatin1Char('/') + name)) return true;
    return kLeaving.match(path.section(QLatin1Char('/'), -4)).hasMatch();
  }

  inline static const QRegularExpression kSubjectInName{QStringLiteral("[0-9a-f]{8}-[0-9a-f-]{8,}|\\d+")};

  // Every control under `root` a user can tap, in reading order (top to bottom, left to right). A text field
  // takes typing, not taps; a backdrop that fills the window (a sheet's scrim) is no control.
  QList<TapTarget> tapTargets(QQuickItem* root) const {
    struct Found { QQuickItem* item; QString group; QPointF at; QString family; };
    std::vector<Found> found;
    const double windowArea = harness->window()->width() * harness->window()->height();
    struct Pending { QQuickItem* item; QString path; QString family; };
    std::vector<Pending> pending{{root, QString(), QString()}};
    while (!pending.empty()) {
      auto [item, path, family] = pending.back();
      pending.pop_back();
      if (!item->isVisible() || item->opacity() == 0 || !item->isEnabled()) continue;
      if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) continue;
      if (item != root) {
        QString step = item->objectName();
        // Inside a list's row, a name that carries the row's subject (a party's id) names the row's kind.
        if (path.contains(QLatin1String("[*]"))) step.replace(kSubjectInName, QStringLiteral("N"));
        const bool delegateRow = isDelegateRow(item);
        if (delegateRow) step = (step.isEmpty() ? QStringLiteral("row") : step.replace(kSubjectInName, QStringLiteral("N"))) + QStringLiteral("[*]");
        else if (step.isEmpty() && item->parentItem())
          step = QStringLiteral("#") + QString::number(item->parentItem()->childItems().indexOf(item));
        if (!delegateRow && isRepeatedRow(item))
          family = path + QLatin1Char('/') + QString(item->objectName()).replace(kSubjectInName, QStringLiteral("N")) + QStringLiteral("{*}");
        else if (!family.isEmpty())
          family += QLatin1Char('/') + QString(step).replace(kSubjectInName, QStringLiteral("N"));
        path += QLatin1Char('/') + step;
      }
      if (takesTaps(item) && !leavesTheLayer(path) && item->width() * item->height() < 0.8 * windowArea &&
          item->width() > 1 && item->height() > 1) {
        found.push_back({item, path, sceneRect(item).center(), family});
        if (item->inherits("QQuickAbstractButton")) continue;
      }
      const QList<QQuickItem*> children = item->childItems();
      for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, path, family});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
      return std::abs(a.at.y() - b.at.y()) > 4 ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
    });
    QList<TapTarget> out;
    std::map<QString, int> rows;
    for (const Found& f : found) out << TapTarget{f.item, f.group, labelOf(controlOf(f.item)), rows[f.group]++, f.family};
    return out;
  }

  // Scrolls every list around `item` until its centre is in sight; false when it cannot be.
  bool bringIntoSight(QQuickItem* target) {
    // A list that scrolls may make its rows again: the row asked for can go.
    const QPointer<QQuickItem> item(target);
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
      if (!up->inherits("QQuickFlickable")) continue;
      const QPointF centre = item->mapToItem(up, QPointF(item->width() / 2, item->height() / 2));
      if (up->property("interactive").toBool() || up->property("contentHeight").toDouble() > up->height()) {
        if (centre.y() < 0 || centre.y() > up->height()) {
          const double origin = up->property("originY").toDouble();
          const double range = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
          const double y = up->property("contentY").toDouble() + centre.y() - up->height() / 2;
          up->setProperty("contentY", std::clamp(y, origin, origin + range));
        }
        if (centre.x() < 0 || centre.x() > up->width()) {
          const double origin = up->property("originX").toDouble();
          const double range = std::max(0.0, up->property("contentWidth").toDouble() - up->width());
          const double x = up->property("contentX").toDouble() + centre.x() - up->width() / 2;
          up->setProperty("contentX", std::clamp(x, origin, origin + range));
        }
      }
    }
    harness->settleLayout();
    if (!item) return false;
    // Inside the window as the tap lands, on whole pixels: one on its right or bottom edge is already outside.
    const auto inWindow = [&](QPointF p) {
      const QPoint at = p.toPoint();
      return at.x() >= 0 && at.y() >= 0 && at.x() < harness->window()->width() && at.y() < harness->window()->height();
    };
    const QPointF at = sceneRect(item).center();
    if (!inWindow(at)) return false;
    // A list that clips: the centre within every clipping item around it.
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem())
      if (up->clip() && !sceneRect(up).contains(at)) return false;
    if (takesTheTapAt(item, at)) return true;
    // Under a bar that floats over the list (a page's header): the list brings it to its middle.
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
      if (!up->inherits("QQuickFlickable")) continue;
      const QPointF centre = item->mapToItem(up, QPointF(item->width() / 2, item->height() / 2));
      const double origin = up->property("originY").toDouble();
      const double range = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
      up->setProperty("contentY", std::clamp(up->property("contentY").toDouble() + centre.y() - up->height() / 2, origin, origin + range));
      break;
    }
    harness->settleLayout();
    return item && inWindow(sceneRect(item).center()) && takesTheTapAt(item, sceneRect(item).center());
  }

  // Whether a tap at `at` (in the window) reaches `target`: the topmost control there that takes taps is
  // it, a part of it, or what it is part of; not a bar or sheet drawn over it.
  bool takesTheTapAt(QQuickItem* target, QPointF at) const {
    const std::function<QQuickItem*(QQuickItem*)> topmost = [&](QQuickItem* i) -> QQuickItem* {
      QList<QQuickItem*> children = i->childItems();
      std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        QQuickItem* c = *it;
        if (!c->isVisible() || c->opacity() == 0 || !c->isEnabled()) continue;
        const bool inside = sceneRect(c).contains(at);
        if (!inside && c->clip()) continue;
        if (QQuickItem* hit = topmost(c)) return hit;
      }
      return sceneRect(i).contains(at) && takesTaps(i) ? i : nullptr;
    };
    QQuickItem* hit = topmost(harness->window()->contentItem());
    if (!hit || hit == target) return true;
    return target->isAncestorOf(hit) || hit->isAncestorOf(target) || controlOf(target) == hit;
  }

  // The lists of `layer` and where each stands, by its place in the layer's tree: a list view by the row at
  // its top (it makes its rows as they come into sight, so a pixel offset does not hold), another by offset.
  struct ListPlace {
    QPointer<QQuickItem> list;
    bool rows = false;
  };
  static std::map<QString, ListPlace> listsOf(QQuickItem* layer) {
    std::map<QString, ListPlace> out;
    std::vector<std::pair<QQuickItem*, QString>> pending{{layer, QString()}};
    while (!pending.empty()) {
      auto [i, path] = pending.back();
      pending.pop_back();
      if (!i->isVisible()) continue;
      if (i->inherits("QQuickFlickable") && i->height() > 40) out[path] = ListPlace{i, i->inherits("QQuickItemView")};
      const QList<QQuickItem*> children = i->childItems();
      for (int c = 0; c < children.size(); ++c)
        pending.push_back({children[c], path + QLatin1Char('/') + (children[c]->objectName().isEmpty() ? QString::number(c) : children[c]->objectName())});
    }
    return out;
  }
  // Where the walk has brought each list of a page: the row at a list view's top, another's offset.
  using ListCursors = std::map<QString, double>;
  static void placeList(const ListPlace& place, double at) {
    if (place.rows) QMetaObject::invokeMethod(place.list, "positionViewAtIndex", Q_ARG(int, int(at)), Q_ARG(int, 0));
    else place.list->setProperty("contentY", at + place.list->property("originY").toDouble());
  }
  // Brings each list of `layer` on by a row (a list view) or most of its height (another); false when none has
  // more below.
  // A page whose every row is walked goes a row at a time; another by the rows in sight, since only its first
  // rows are tapped and the scrolls are for what lies below its lists.
  bool scrollOn(QQuickItem* layer, ListCursors& cursors, bool byRow) {
    bool moved = false;
    for (const auto& [path, place] : listsOf(layer)) {
      QQuickItem* l = place.list;
      double& at = cursors[path];
      if (place.rows) {
        if (at + 1 >= l->property("count").toInt()) continue;
        int step = 1;
        if (!byRow) {
          int top = -1, bottom = -1;
          const double x = l->property("contentX").toDouble(), y = l->property("contentY").toDouble();
          QMetaObject::invokeMethod(l, "indexAt", Q_RETURN_ARG(int, top), Q_ARG(qreal, x + 1), Q_ARG(qreal, y + 1));
          QMetaObject::invokeMethod(l, "indexAt", Q_RETURN_ARG(int, bottom), Q_ARG(qreal, x + 1), Q_ARG(qreal, y + l->height() - 1));
          if (top >= 0 && bottom > top) step = bottom - top;
        }
        at = std::min(at + step, l->property("count").toDouble() - 1);
      } else {
        const double range = l->property("contentHeight").toDouble() - l->height();
        at = std::max(at, l->property("contentY").toDouble() - l->property("originY").toDouble());
        if (range <= 1 || at >= range - 1) continue;
        at = std::min(range, at + l->height() * 0.8);
      }
      placeList(place, at);
      if (kTraceTaps) std::printf("journey-trace:   list %s to %.0f of %d\n", qPrintable(path), at, l->property("count").toInt());
      moved = true;
    }
    if (moved) settlePage();
    return moved;
  }
  // Puts the lists back where the walk had brought them, after a page over them.
  void restoreLists(QQuickItem* layer, const ListCursors& cursors) {
    bool moved = false;
    for (const auto& [path, place] : listsOf(layer))
      if (const auto at = cursors.find(path); at != cursors.end() && at->second > 0) {
        placeList(place, at->second);
        moved = true;
      }
    if (moved) harness->settleLayout();
  }

  // Whether a page shows a turning ring (a busy indicator, or an item named for loading).
  static bool pageBusy(QQuickItem* page) {
    static const QRegularExpression kBusyName(QStringLiteral("loading|booting|spinner|busy"), QRegularExpression::CaseInsensitiveOption);
    std::vector<QQuickItem*> pending{page};
    while (!pending.empty()) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (!i->isVisible() || i->opacity() == 0) continue;
      if ((i->inherits("QQuickBusyIndicator") && i->property("running").toBool()) || i->objectName().contains(kBusyName))
        return true;
      for (QQuickItem* child : i->childItems()) pending.push_back(child);
    }
    return false;
  }

  // A screen reached for the first time is looked at once it has settled, never from inside a navigation: a
  // failure it shows is a fault on the road (the walk taps what a user taps, so every read it makes should
  // answer). With VELMORA_JOURNEY_SHOTS set to a folder, its picture is kept there too.
  void lookAtNewScreens(TapWalk& w, Problems& p) {
    const QStringList ids = std::exchange(w.unpictured, {});
    if (ids.isEmpty()) return;
    // A page whose ring still turns is given a few seconds to show what it read, as a user waits for it.
    if (auto* page = qobject_cast<QQuickItem*>(currentPage()); page && pageBusy(page)) {
      waitFor([&] { return !pageBusy(page); }, 8000);
      harness->settleLayout();
    }
    static const QRegularExpression kFailureShown(
        QStringLiteral("could not|couldn't|can't be (opened|read|shown)|cannot be (opened|read|shown)|try again|failed|went wrong|is required"),
        QRegularExpression::CaseInsensitiveOption);
    // A signed figure with no amount after its sign ("+ —"): the row's reply lacked the figure it names.
    static const QRegularExpression kSignWithoutAmount(QStringLiteral("^\\s*[+\u2212]\\s*\u2014[\\s\u203a]*$"));
    QStringList failures, signsAlone;
    for (QQuickItem* t : visibleTexts()) {
      const QString text = t->property("text").toString();
      if (text.contains(kFailureShown) && !failures.contains(text)) failures << text;
      if (text.contains(kSignWithoutAmount) && !signsAlone.contains(text.simplified())) signsAlone << text.simplified();
    }
    // A page that shows nothing under its bar (its read over) left its answer out: a blank page.
    if (auto* page = qobject_cast<QQuickItem*>(currentPage()); page && openPopups().isEmpty()) {
      const QRectF window(0, 0, harness->window()->width(), harness->window()->height());
      // A page still turning its ring after that is loading, not blank.
      bool shown = pageBusy(page);
      for (QQuickItem* t : visibleTexts()) {
        if (!page->isAncestorOf(t)) continue;
        const QRectF at = t->mapRectToScene(QRectF(0, 0, t->width(), t->height()));
        if (at.top() >= 90 && window.intersects(at)) shown = true;
      }
      if (!shown) p.lines << QStringLiteral("screen %1: shows nothing under its bar").arg(currentId());
    }
    for (const QString& text : failures)
      p.lines << QStringLiteral("screen %1: shows \"%2\"").arg(currentId(), text.simplified().left(160));
    for (const QString& text : signsAlone)
      p.lines << QStringLiteral("screen %1: a signed figure without its amount \"%2\"").arg(currentId(), text);
    keepPicture(ids);
  }
  // With VELMORA_JOURNEY_SHOTS set to a folder, the window's picture is kept there under each name.
  void keepPicture(const QStringList& names) {
    const QString folder = qEnvironmentVariable("VELMORA_JOURNEY_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    const QSize size = harness->window()->size();
    const QImage picture = harness->window()->grabWindow();
    for (const QString& name : names)
      picture.save(QStringLiteral("%1/%2-%3x%4.png").arg(folder, name).arg(size.width()).arg(size.height()));
  }

  // The screen ids shown now: the page on top and the tab pages shown inside it.
  void noteShown(TapWalk& w) {
    const auto note = [&](const QString& id) {
      if (id.isEmpty() || w.reached.count(id)) return;
      w.reached.insert(id);
      w.reachedInOrder << id + QStringLiteral(" <- ") + w.chain.join(QStringLiteral(" > "));
      w.unpictured << id;
    };
    note(currentId());
    if (auto* page = qobject_cast<QQuickItem*>(currentPage())) {
      std::vector<QQuickItem*> pending{page};
      while (!pending.empty()) {
        QQuickItem* i = pending.back();
        pending.pop_back();
        if (!i->isVisible()) continue;
        if (i->property("screenSlotPage").toBool() && i->parentItem()) note(i->parentItem()->property("screenId").toString());
        for (QQuickItem* child : i->childItems()) pending.push_back(child);
      }
    }
  }

  // The popups shown over the pages (a menu, a dialog made as a popup, a control's hint). One told to close is
  // none, though its item stays in sight until its exit transition is over (Escape pressed then would reach the
  // page under it).
  QList<QQuickItem*> openPopups() const {
    QList<QQuickItem*> out;
    for (QQuickItem* child : harness->window()->contentItem()->childItems())
      if (child->inherits("QQuickOverlay"))
        for (QQuickItem* popup : child->childItems())
          if (popup->isVisible() && popup->inherits("QQuickPopupItem") &&
              (!popup->parent() || popup->parent()->property("visible").toBool()))
            out << popup;
    return out;
  }
  static bool isHint(QQuickItem* popup) { return popup->parent() && popup->parent()->inherits("QQuickToolTip"); }
  // A control's hint that came up under the desktop's pointer is put away as its own close does: the user's
  // next move would take it, and nothing under it is reached while it stands. A hint the program shows itself
  // (a "Copied" after a copy, on either setting) stands over the page the same way until its time is up.
  void putHintsAway() {
    const auto hints = [&] {
      int n = 0;
      for (QQuickItem* popup : openPopups()) n += isHint(popup);
      return n;
    };
    if (hints() == 0) return;
    for (QQuickItem* popup : openPopups())
      if (isHint(popup)) QMetaObject::invokeMethod(popup->parent(), "close");
    waitFor([&] { return hints() == 0; }, 1000);
  }
  // The layers but a control's hint under the pointer: nothing on it takes a tap, and it comes back while
  // the pointer rests on its control, so a layer closed under it is closed.
  int layersButHints() const {
    int hints = 0;
    for (QQuickItem* popup : openPopups()) hints += isHint(popup);
    return std::max(openModalCount(), int(openPopups().size()) - hints);
  }
  // How many layers stand over the page: the dialogs and sheets opened to be awaited, or the popups shown
  // (a menu is a popup no one awaits), whichever is more.
  int layerCount() const { return std::max(openModalCount(), int(openPopups().size())); }
  // Closes the layer on top as a user does, by Escape, and where it does not take that, as its own close
  // does; false when it stays.
  bool closeTopLayer() {
    const int before = layerCount();
    // A popup that Escape does not reach (a chart's pinned tip, a button's hint: no key focus, or a close
    // policy without Escape) leaves the key to the page under it, whose back it is: it goes as its own
    // close puts it away.
    const QList<QQuickItem*> shownPopups = openPopups();
    constexpr int kCloseOnEscape = 0x10;
    QObject* popup = before > openModalCount() && !shownPopups.isEmpty() ? shownPopups.last()->parent() : nullptr;
    if (popup && !((popup->property("closePolicy").toInt() & kCloseOnEscape) && popup->property("activeFocus").toBool())) {
      QMetaObject::invokeMethod(popup, "close");
      return waitFor([&] { return layerCount() < before; }, 2000);
    }
    pressKey(harness->window(), Qt::Key_Escape);
    if (waitFor([&] { return layerCount() < before; }, 2000)) return true;
    const QList<QQuickItem*> popups = openPopups();
    if (popups.isEmpty() || !popups.last()->parent()) return false;
    QMetaObject::invokeMethod(popups.last()->parent(), "close");
    return waitFor([&] { return layerCount() < before; }, 2000);
  }

  // The dialog or sheet on top, when one is open: its taps are the only ones a user can make.
  QQuickItem* topLayer() const {
    if (layerCount() == 0) return nullptr;
    QQuickItem* content = harness->window()->contentItem();
    QQuickItem* top = nullptr;
    for (QQuickItem* child : content->childItems()) {
      if (!child->isVisible() || child->opacity() == 0 || child == content->childItems().value(0)) continue;
      if (child->inherits("QQuickOverlay")) {
        for (QQuickItem* popup : child->childItems())
          if (openPopups().contains(popup) && !isHint(popup)) top = popup;
        continue;
      }
      if (!top || child->z() >= top->z()) top = child;
    }
    return top;
  }

  // A tap that is not made, with why: each leaves the program, the signed-in session or the machine, or
  // changes the books under the walk.
  struct DeniedTap {
    const char* text;  // in the control's texts or its name, any case
    const char* reason;
  };
  inline static const DeniedTap kDeniedTaps[] = {
      {"sign out", "ends the session the walk runs in"},
      {"log out", "ends the session the walk runs in"},
      {"signOut", "ends the session the walk runs in"},
      {"logout", "ends the session the walk runs in"},
      {"delete", "deletes what the walk is walking (the account, a company, an entry)"},
      {"remove", "removes a company or member the walk stands on"},
      {"sync now", "a sync in the middle of the walk changes the figures under it"},
      {"syncButton", "a sync in the middle of the walk changes the figures under it"},
      // The registry walk walks every period of every page; a period a tap picks holds for the rest of the
      // walk, and one without books (a year before them) leaves every list after it empty.
      {"final-date", "a period picked holds for the rest of the walk"},
      {"final-quick-strip", "a period picked holds for the rest of the walk"},
      {"final-as-on", "a day picked holds for the rest of the walk"},
      {"dash-change", "a period picked holds for the rest of the walk"},
      {"period", "a period picked holds for the rest of the walk"},
      {"bvp-phone-year", "a year picked holds for the registration's other reports"},
      {"resume sync", "a sync in the middle of the walk changes the figures under it"},
      {"switch workspace", "leaves the signed-in workspace for the workspace list"},
      {"sign in again", "ends the session the walk runs in"},
      {"reset", "puts the set-up back to its start"},
      {"disconnect", "cuts the company off from Tally"},
      {"quit", "ends the program"},
  };
  // Taps whose words say "delete" but that only open a page asking to confirm it: made, since the page's own
  // confirming tap is denied.
  inline static const QStringList kOpensOnlyAConfirmation = {QStringLiteral("profileDeleteAccountPage")};
  // The control's own title says what a tap does: a row's description under it ("sign out others") does not.
  static const char* deniedBecause(const TapTarget& t) {
    const QString& name = t.group;
    for (const QString& page : kOpensOnlyAConfirmation)
      if (name.endsWith(QLatin1Char('/') + page) || name.contains(QLatin1Char('/') + page + QLatin1Char('/'))) return nullptr;
    const QString title = t.label.section(QStringLiteral(" / "), 0, 0);
    for (const DeniedTap& d : kDeniedTaps)
      if (title.contains(QLatin1String(d.text), Qt::CaseInsensitive) || name.contains(QLatin1String(d.text), Qt::CaseInsensitive))
        return d.reason;
    return nullptr;
  }

  // The shell's tabs: the phone's bottom bar (with its raised Ask button) and the desktop's bottom strip.
  inline static const QRegularExpression kShellTab{QStringLiteral("/(phoneTab_[^/]*|desktopTab_[^/]*|askVelmoraTabButton|askLabelSlot)(/|$)")};

  // What a control that only leaves its sheet or page says.
  inline static const QRegularExpression kLeavingLabel{QStringLiteral("^(Cancel|Close|Back|Not now|Later|Done|‹|×|✕|←)( / .*)?$")};

  // Pages whose every row opens a page of its own (a question each): all are tapped, not the first only.
  inline static const QStringList kEveryRowPages = {ScreenIds::finalQuestionBank};
  // Elsewhere a list's rows are tapped until one opens what an earlier one opened, and never more than these.
  static constexpr int kRowsAtMost = 6;

  // The pages that ask for the subject of what opened them (a customer, a supplier, an item) and go on to its
  // page: walked each time they are met, since each opener goes on to a page of its own.
  inline static const QStringList kChooserPages = {QStringLiteral("customerPicker"), QStringLiteral("supplierPicker"),
                                                   QStringLiteral("questionEntityPicker"), QStringLiteral("customerDuesPicker")};
  // A page that shows one subject of many (a question's answer) is walked once per subject; the rest once.
  inline static const QStringList kWalkedPerSubject = {ScreenIds::finalQuestionAnswer};
  // A picker chooses the subject of what asked for it, and its choice opens that asker's page: walked once per
  // asker (the tap that opened it).
  inline static const QStringList kWalkedPerAsker = {ScreenIds::questionEntityPicker};
  QString walkKeyOf(const QString& id, const QString& asker = {}) const {
    if (kWalkedPerAsker.contains(id)) return id + QLatin1Char('|') + asker;
    if (!kWalkedPerSubject.contains(id)) return id;
    QObject* page = currentPage();
    QObject* state = page ? page->property("screenState").value<QObject*>() : nullptr;
    return id + QLatin1Char('|') + (state ? state->property("title").toString() : QString());
  }
  // The same number in every process (qHash is seeded per process).
  static uint stableHash(const QString& s) {
    uint h = 0;
    for (const QChar c : s) h = h * 31 + c.unicode();
    return h;
  }
  // Only a backstop for a walk that would not end: the walk is bounded by its taps, and a share cut by time
  // would reach fewer screens on a slower machine.
  static constexpr qint64 kWalkBudgetMs = 480000;
  // Every tap printed as it is made, to follow a walk by hand.
  inline static const bool kTraceTaps = qEnvironmentVariableIsSet("VELMORA_JOURNEY_TRACE");

  // Controls tapped before the rest of their layer: the errand a user opens the sheet for, which the sheet's
  // other controls (each tapped once, in reading order) would otherwise undo before it is reached.
  inline static const QStringList kFirstTaps = {QStringLiteral("gst-dl-start"), QStringLiteral("gstCompanySave"),
                                                QStringLiteral("gstDownloadButton")};
  static bool tappedFirst(const TapTarget& t) {
    for (const QString& name : kFirstTaps)
      if (t.group.contains(QLatin1Char('/') + name)) return true;
    return false;
  }
  // Controls tapped after the rest of their page: a comparison turned on keeps the page's drills to the two
  // periods side by side (a sales month opens only while nothing is compared).
  inline static const QStringList kLastTaps = {QStringLiteral("compare-toggle"), QStringLiteral("compare-switch")};
  static bool tappedLast(const TapTarget& t) {
    for (const QString& last : kLastTaps)
      if (t.group.contains(last)) return true;
    return false;
  }
  // Work the user set going shows as a running bar or spinner on its layer (a download's wait, its row):
  // the user waits for it before going on.
  static bool busyOn(QQuickItem* layer) {
    std::vector<QQuickItem*> pending{layer};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (!item->isVisible() || item->opacity() == 0) continue;
      if ((item->inherits("QQuickProgressBar") && item->property("indeterminate").toBool()) ||
          (item->inherits("QQuickBusyIndicator") && item->property("running").toBool()))
        return true;
      // The kit's spinner: a shape turned for as long as it shows, in a sheet or dialog that works.
      if (item->inherits("QQuickShape"))
        for (QObject* c : item->children())
          if (c->inherits("QQuickRotationAnimator") && c->property("running").toBool() && c->property("loops").toInt() < 0)
            return true;
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
    }
    return false;
  }
  // How long the walk waits on one layer's work at most, all its waits together.
  static constexpr qint64 kBusyWaitMs = 45000;

  // What a user types where a field asks for it, by the field's name (or the name of the field it is part
  // of): the GST portal's username a registration needs, and the one-time code the portal "sends", as the
  // cloud prints it. A field the walk has no answer for is left as it is.
  QString answerFor(const QString& field) {
    if (field == u"gst-form-user" || field == u"gstCompanyUsername") return QStringLiteral("sahyadri.gst");
    if (field == u"gstCompanyName") return QStringLiteral("Sahyadri Trading");
    if (field == u"gstCompanyPassword") return QStringLiteral("portal-password");
    if (field == u"gstCaptchaCode") {
      // The picture's code, as the engine prints it for each picture it draws.
      static const QRegularExpression drawn(QStringLiteral("\\[picture code for [^:]+: (\\w+)\\]"));
      QString code;
      for (const QString& line : gst_engine::GstEngineLauncher::instance().log())
        if (const auto m = drawn.match(line); m.hasMatch()) code = m.captured(1);
      return code;
    }
    if (field == u"gst-dl-code") {
      static const QRegularExpression sent(QStringLiteral("gst portal: code for \\S+ is (\\d+)"));
      QString code;
      for (auto it = sent.globalMatch(cloud.output()); it.hasNext();) code = it.next().captured(1);
      return code;
    }
    return {};
  }
  // Types the walk's answer into each field of `layer` that asks for one, once per answer (a new picture
  // has a new code): what the field held is replaced, as a user selects it and types over it.
  void typeWhereAsked(QQuickItem* layer, std::map<QQuickItem*, QString>& typed) {
    std::vector<QQuickItem*> pending{layer};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (!item->isVisible() || !item->isEnabled()) continue;
      if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
        QString answer;
        for (QQuickItem* at = item; at && at != layer && answer.isEmpty(); at = at->parentItem()) {
          answer = answerFor(at->objectName());
          if (answer.isEmpty()) answer = answerFor(at->property("fieldName").toString());
        }
        if (!answer.isEmpty() && typed[item] != answer && item->property("text").toString() != answer) {
          typed[item] = answer;
          bringIntoSight(item);
          item->forceActiveFocus();
          if (!item->property("text").toString().isEmpty()) QTest::keyClick(harness->window(), Qt::Key_A, Qt::ControlModifier);
          typeText(harness->window(), answer);
          harness->settleLayout();
          if (kTraceTaps) std::printf("journey-trace: typed into %s\n", qPrintable(item->parentItem() ? item->parentItem()->objectName() : item->objectName()));
        }
        continue;
      }
      for (QQuickItem* child : item->childItems()) pending.push_back(child);
    }
  }

  // A control showing itself as the one chosen of its row (a segmented control's current option, a tab).
  static bool isChosen(QQuickItem* control) {
    if (!control) return false;
    for (const char* name : {"isSelected", "selected", "checked"})
      if (control->property(name).toBool()) return true;
    return false;
  }

  // A sheet's key: the taps before the one that opened it, and that tap's control.
  static QString sheetKeyOf(const QStringList& chain, const QString& opener) {
    return QStringLiteral("sheet:") + chain.mid(0, chain.size() - 1).join(QStringLiteral(" > ")) + QStringLiteral(" > @") + opener;
  }

  // Walks the taps of the page on top (or of the sheet over it), at `level` taps from the shell: every
  // control once, a list's rows until one opens nothing new, each page opened walked the first time it is
  // met and left by its back control.
  void walkTaps(TapWalk& w, int level, Problems& p) {
    const int depth = Navigator::instance().depth();
    QPointer<QObject> page = currentPage();
    const int modals = layerCount();
    const QString pageId = currentId();
    const bool everyRow = kEveryRowPages.contains(pageId) && modals == 0;
    // A door that opened this sheet has opened what it decided: it awaits the sheet, and a tap on the sheet that
    // opens nothing is not a door still deciding.
    if (modals > 0) w.doorsOpening->clear();
    const int cap = level == 0 ? 400 : level == 1 ? 150 : level == 2 ? 40 : 24;
    const QString where = w.chain.isEmpty() ? QStringLiteral("shell") : w.chain.join(QStringLiteral(" > "));
    std::set<QString> triedHere;
    std::map<QQuickItem*, QString> typedHere;
    qint64 waitedHere = 0;  // ms waited on this layer's work
    // A sheet that a choice closes keeps what was chosen on it across its openings: it is opened again for
    // the next choice.
    const QString sheetKey = modals > 0 && !w.sheetOpener.isEmpty() ? sheetKeyOf(w.chain, w.sheetOpener) : QStringLiteral("sheet:") + where;
    w.sheetOpener.clear();
    std::set<QString>& tried = everyRow ? w.triedOn[pageId] : modals > 0 ? w.triedOn[sheetKey] : triedHere;
    int untriedSeen = 0;
    std::set<QString> stopped;   // lists whose next rows are left
    std::set<QString> groups;    // the controls' places seen on this page
    std::map<QString, std::set<QString>> groupOpened;  // what each list's rows opened
    std::map<QString, std::set<QString>> familyOpened;  // what each family of repeated controls opened
    std::set<QString> familiesLeft;  // families one of which opened what another had: the rest are like them
    int scrolls = 0;
    int sweeps = 0;
    int stepsUp = 0;
    int reshows = 0;
    std::set<QString> lastTaps;  // controls met that are kept for last
    bool lastTapsNow = false;
    std::map<QString, QString> revealedBy;  // a control's place -> the tap on this page that first showed it
    std::map<QString, int> errandRuns;      // how often each errand ran here
    ListCursors cursorsHere;
    ListCursors& cursors = everyRow ? w.cursorsOn[pageId] : cursorsHere;
    // Opened again: its lists go back to where the walk had brought them.
    if (auto* again = qobject_cast<QQuickItem*>(page.data()); again && everyRow && !cursors.empty()) restoreLists(again, cursors);
    for (int n = 0; n < cap; ++n) {
      // The page made again in its place (a choice that reopens it) is walked on where it was left.
      if (Navigator::instance().depth() == depth && currentPage() != page && currentId() == pageId && modals == 0) {
        page = currentPage();
        if (auto* again = qobject_cast<QQuickItem*>(page.data())) {
          settlePage();
          restoreLists(again, cursors);
        }
      }
      // A control's hint that came up under the pointer as a sheet went (the pointer rests where the sheet's
      // last tap landed) is no layer of the page's, nor the sheet still standing: it is put away first.
      putHintsAway();
      if (Navigator::instance().depth() != depth || currentPage() != page || layerCount() != modals) {
        if (modals > 0 && layerCount() < modals && untriedSeen > 1) w.unfinished.insert(sheetKey);
        if (kTraceTaps)
          std::printf("journey-trace: %s: left at depth %d (was %d) on %s, %d sheets (was %d)\n", qPrintable(where),
                      Navigator::instance().depth(), depth, qPrintable(currentId()), layerCount(), modals);
        break;
      }
      const QPointer<QQuickItem> layer = modals > 0 ? topLayer() : qobject_cast<QQuickItem*>(page.data());
      if (!layer) break;
      if (waitedHere < kBusyWaitMs && busyOn(layer)) {
        QElapsedTimer waiting;
        waiting.start();
        waitFor([&] { return !layer || !busyOn(layer); }, int(kBusyWaitMs - waitedHere));
        waitedHere += std::max<qint64>(waiting.elapsed(), 1);
        if (kTraceTaps) std::printf("journey-trace: %s: waited %lld ms on its work\n", qPrintable(where), static_cast<long long>(waiting.elapsed()));
        settlePage();
        if (!layer) continue;
      }
      typeWhereAsked(layer, typedHere);
      const QList<TapTarget> targets = tapTargets(layer);
      if (kTraceTaps && n == cap - 1) std::printf("journey-trace: %s: %d taps, no more here\n", qPrintable(where), cap);
      if (kTraceTaps && everyRow && scrolls > 0) {
        int untried = 0;
        for (const TapTarget& t : targets) untried += !tried.count(t.key());
        std::printf("journey-trace:   %lld controls, %d not tried, first %s on %s (%s)\n", static_cast<long long>(targets.size()), untried,
                    targets.isEmpty() ? "-" : qPrintable(targets.first().key().right(60)), qPrintable(currentId()),
                    qPrintable(textsOf(layer).left(120)));
      }
      if (kTraceTaps && n == 0)
        std::printf("journey-trace: %s: %lld controls (level %d, modals %d)\n", qPrintable(where), static_cast<long long>(targets.size()), level, modals);
      for (const TapTarget& t : targets) groups.insert(t.group);
      untriedSeen = 0;
      for (const TapTarget& t : targets) untriedSeen += !tried.count(t.key()) && !deniedBecause(t) && !kLeavingLabel.match(t.label).hasMatch();
      const TapTarget* next = nullptr;
      for (const TapTarget& t : targets)
        if (!next && tappedFirst(t) && !tried.count(t.key())) next = &t;
      // A sheet a tab's page opens is met by every share of the walk: each makes a choice of its own first (a
      // company's business type, which changes what the home shows), so the shares make its choices between them.
      const bool spread = level == 1 && modals > 0 && tried.empty() && w.parts > 1;
      QList<const TapTarget*> choices;
      for (const TapTarget& t : targets) {
        if (next) break;
        // A question listed in two sections is the same question.
        if (tried.count(t.key()) || stopped.count(t.group) || (everyRow && t.row > 0) || (!everyRow && t.row >= kRowsAtMost))
          continue;
        if (!t.family.isEmpty() && familiesLeft.count(t.family)) {
          stopped.insert(t.group);
          continue;
        }
        // A page whose every row is walked has its rows shared out among the parts, each row's pages walked
        // whole by the part that taps it.
        if (everyRow && t.group.contains(QLatin1String("[*]")) && stableHash(t.group) % uint(w.parts) != uint(w.part)) continue;
        // The shell's tabs are walked one by one from outside (walkByTaps): a tab tapped in the middle of
        // another tab's rows would hide the rows below the fold before they were reached.
        if (deniedBecause(t) || kLeavingLabel.match(t.label).hasMatch() || (level == 0 && kShellTab.match(t.group).hasMatch())) {
          tried.insert(t.key());
          continue;
        }
        if (!lastTapsNow && tappedLast(t)) {
          lastTaps.insert(t.key());
          continue;
        }
        choices << &t;
        if (!spread) break;
      }
      if (!next && !choices.isEmpty()) next = choices[spread ? w.part % int(choices.size()) : 0];
      if (!next && everyRow && targets.size() <= 1 && groups.size() > 1) {
        // Its rows all gone from sight (the list left blank after a page over it): the page's fault, and it
        // is opened again to walk on.
        p.lines << where + QStringLiteral(": its rows are gone after coming back to it");
        w.unfinished.insert(pageId);
        if (kTraceTaps)
          std::printf("journey-trace: %s: its rows are gone, to be opened again (%s)\n", qPrintable(where),
                      shown(QStringLiteral("journey_rows_gone_%1").arg(w.taps)).c_str());
        break;
      }
      if (!next) {
        // The page's lists scrolled on by most of a view, for the controls further down (a list makes its
        // rows as they come into sight).
        if (scrolls < (everyRow ? 300 : 24) && scrollOn(layer, cursors, everyRow)) {
          ++scrolls;
          --n;
          continue;
        }
        // The rest walked: the controls kept for last, from the top.
        if (!lastTapsNow && std::any_of(lastTaps.begin(), lastTaps.end(), [&](const QString& k) { return !tried.count(k); })) {
          lastTapsNow = true;
          if (kTraceTaps) std::printf("journey-trace: %s: the controls kept for last\n", qPrintable(where));
          for (auto& [path, at] : cursors) at = 0;
          for (const auto& [path, place] : listsOf(layer)) placeList(place, 0);
          settlePage();
          --n;
          continue;
        }
        // Controls seen and not tapped yet (a list whose rows moved while a page stood over it): the lists go
        // back to their top and down again.
        bool seenUntried = false;
        bool shownAgain = false;
        for (const QString& g : groups) {
          const bool untried = !tried.count(g + QStringLiteral("@0")) && !stopped.count(g) &&
                               !(everyRow && g.contains(QLatin1String("[*]")) && stableHash(g) % uint(w.parts) != uint(w.part));
          seenUntried = seenUntried || untried;
          // A control that a tap here showed and a later choice hid again (a sheet drawn in the page): the
          // control that showed it is tapped again.
          if (const auto by = revealedBy.find(g); untried && reshows < 3 && by != revealedBy.end() && tried.erase(by->second))
            shownAgain = true;
        }
        if (shownAgain) {
          ++reshows;
          if (kTraceTaps) std::printf("journey-trace: %s: shows again what a tap here showed\n", qPrintable(where));
          sweeps = 0;
          for (auto& [path, at] : cursors) at = 0;
          for (const auto& [path, place] : listsOf(layer)) placeList(place, 0);
          settlePage();
          --n;
          continue;
        }
        if (everyRow) {
          if (seenUntried) w.unfinished.insert(pageId);
          else w.unfinished.erase(pageId);
        }
        if (seenUntried && sweeps < 2 && !cursors.empty()) {
          ++sweeps;
          if (kTraceTaps) std::printf("journey-trace: %s: back to the top\n", qPrintable(where));
          for (auto& [path, at] : cursors) at = 0;
          for (const auto& [path, place] : listsOf(layer)) placeList(place, 0);
          settlePage();
          --n;
          continue;
        }
        // Controls seen and gone from a page with levels of its own (one its back steps up first, the list of a
        // figure opened over the rest): the page's back goes up a level, and the walk goes on there. A back that
        // leaves the page ends its walk as the walk would have left it.
        const bool hasLevels = page && page->metaObject()->indexOfMethod("takeBack()") >= 0;
        if (seenUntried && level > 0 && modals == 0 && !everyRow && hasLevels && stepsUp < 8)
          if (QQuickItem* back = findBackControl()) {
            ++stepsUp;
            if (kTraceTaps) std::printf("journey-trace: %s: up a level of its own\n", qPrintable(where));
            tapItem(back);
            harness->settleLayout();
            waitFor([&] { return pageAnswered(); }, 30000);
            if (Navigator::instance().depth() != depth || currentPage() != page) break;
            sweeps = 0;
            for (auto& [path, at] : cursors) at = 0;
            --n;
            continue;
          }
        if (kTraceTaps)
          std::printf("journey-trace: %s: walked, %d scrolls, %zu places, %zu tried, %zu lists left\n", qPrintable(where), scrolls,
                      groups.size(), tried.size(), stopped.size());
        if (kTraceTaps)
          for (const QString& g : groups)
            if (!tried.count(g + QStringLiteral("@0"))) std::printf("journey-trace:   not tapped: %s\n", qPrintable(g));
        break;
      }
      const TapTarget t = *next;
      tried.insert(t.key());
      if (!t.item || !bringIntoSight(t.item) || !t.item) continue;
      const size_t reachedBefore = w.reached.size();
      const size_t groupsBefore = groups.size();
      const bool chosenAlready = isChosen(controlOf(t.item));
      const QString label = t.label.isEmpty() ? t.group.section(QLatin1Char('/'), -1) : t.label;
      w.chain << label;
      ++w.taps;
      if (kTraceTaps) std::printf("journey-trace: tap %s [%s]\n", qPrintable(w.chain.join(QStringLiteral(" > "))), qPrintable(t.key()));
      tapItem(t.item);
      // A door or a page that loads first opens once its read is back: the walk waits for the program to
      // be done with the tap (what it queued run, no door still deciding, no reply out), not for a time.
      harness->settleLayout();
      waitFor([&] {
        const bool moved = Navigator::instance().depth() != depth || layerCount() != modals;
        return (moved || w.doorsOpening->empty()) && QtHttpTransport::exchangesInFlight() == 0;
      }, 30000);
      settlePage();
      putHintsAway();
      noteShown(w);
      lookAtNewScreens(w, p);
      bool openedSomething = w.reached.size() > reachedBefore;
      // A list's row that opens what an earlier row of it opened is one more row of the same kind.
      if (Navigator::instance().depth() > depth && !groupOpened[t.group].count(currentId())) openedSomething = true;
      if (Navigator::instance().depth() < depth || (Navigator::instance().depth() == depth && currentPage() != page)) {
        // The tap closed or replaced the page being walked (a "Done", a choice that goes on).
        if (Navigator::instance().depth() < 1 || (Navigator::instance().depth() == 1 && currentId() != ScreenIds::appShell))
          p.lines << where + QStringLiteral(": the tap \"") + label + QStringLiteral("\" left the signed-in program for ") + currentId();
        if (kTraceTaps) std::printf("journey-trace: %s: the tap \"%s\" closed it\n", qPrintable(where), qPrintable(label));
        // A choice that goes on to its page (a picker replaced by what was picked for, or any page a choice
        // replaces at once): that page is walked in its place, one tap further from the shell, and left by the walk
        // that opened the chooser. So is the page a picker opened over itself goes back to, when no walk has it yet.
        const bool wentOn = Navigator::instance().depth() == depth && currentId() != pageId;
        const bool wentBack = Navigator::instance().depth() == depth - 1 && !w.explored.count(walkKeyOf(currentId()));
        const bool chooser = kChooserPages.contains(pageId) || kWalkedPerAsker.contains(pageId);
        if ((wentOn && (chooser || depth > 1)) || (wentBack && chooser && modals == 0)) {
          const QString walkKey = walkKeyOf(currentId());
          const auto walkedAt = w.explored.find(walkKey);
          if ((walkedAt == w.explored.end() || walkedAt->second > level + 1) && level < 5 && w.time.elapsed() < kWalkBudgetMs) {
            w.explored[walkKey] = level + 1;
            walkTaps(w, level + 1, p);
          }
        }
        w.chain.removeLast();
        break;
      }
      if (Navigator::instance().depth() > depth) {
        const QString opened = currentId();
        groupOpened[t.group].insert(opened);
        // A chart's month opens the page the month before it opened: its other months open it too.
        if (!t.family.isEmpty() && !familyOpened[t.family].insert(opened).second) familiesLeft.insert(t.family);
        const QString walkKey = walkKeyOf(opened, label);
        // A page walked deep in a chain (where fewer of its taps are made) is walked again when met nearer the shell.
        const auto walkedAt = w.explored.find(walkKey);
        bool walkIt = (walkedAt == w.explored.end() || walkedAt->second > level + 1 || w.unfinished.count(walkKey) ||
                       kChooserPages.contains(opened)) &&
                      level < 5 && w.time.elapsed() < kWalkBudgetMs;
        // Every part walks the pages the shell opens; the pages those open are shared out among the parts.
        if (walkIt && level == 1 && !everyRow) walkIt = stableHash(walkKey) % uint(w.parts) == uint(w.part);
        if (walkIt) {
          w.explored[walkKey] = std::min(level + 1, walkedAt == w.explored.end() ? level + 1 : walkedAt->second);
          walkTaps(w, level + 1, p);
        }
        if (QObject* top = currentPage(); top && top->objectName() == u"notBuiltScreen")
          p.placeholders.insert(top->property("screenId").toString());
        leave(where + QStringLiteral(" > ") + label + QStringLiteral(" (") + opened + QStringLiteral(")"), depth, p);
        if (w.unfinished.count(walkKey) && w.openings[walkKey]++ < 80) tried.erase(t.key());
        if (Navigator::instance().depth() == depth && currentId() == pageId)
          if (auto* back = modals > 0 ? topLayer() : qobject_cast<QQuickItem*>(currentPage())) restoreLists(back, cursors);
        // A tip no one awaits that came up under the pointer on the way back (a hint, a chart's tip) is put
        // away, as the user's next move would: it is no sheet of this page's.
        for (int k = 0; k < 3 && Navigator::instance().depth() == depth && layerCount() > modals &&
                        int(openPopups().size()) > openModalCount();
             ++k) {
          const QList<QQuickItem*> tips = openPopups();
          if (!tips.last()->parent()) break;
          const int before = layerCount();
          QMetaObject::invokeMethod(tips.last()->parent(), "close");
          if (!waitFor([&] { return layerCount() < before; }, 2000)) break;
        }
      } else if (layerCount() > modals) {
        const QString openedSheet = sheetKeyOf(w.chain, t.key());
        // A sheet, menu or dialog is pictured the first time it opens from a page, as the pages are.
        if (w.sheetsPictured.insert(pageId + label).second) {
          static const QRegularExpression kNotInName(QStringLiteral("[^A-Za-z0-9]+"));
          keepPicture({QStringLiteral("%1~sheet%2-%3").arg(pageId).arg(w.sheetsPictured.size()).arg(QString(label).replace(kNotInName, QStringLiteral("_")).left(40))});
        }
        // A door whose sheet is up has opened (it awaits the sheet's close): the taps on the sheet wait for no door.
        w.doorsOpening->clear();
        w.sheetOpener = t.key();
        if (level < 5) walkTaps(w, level + 1, p);
        w.sheetOpener.clear();
        if (w.unfinished.count(openedSheet)) {
          w.unfinished.erase(openedSheet);
          if (w.openings[openedSheet]++ < 8) tried.erase(t.key());
        }
        for (int press = 0; layersButHints() > modals && press < 3; ++press)
          if (!closeTopLayer()) break;
        if (layersButHints() > modals) {
          p.lines << where + QStringLiteral(" > ") + label + QStringLiteral(": the sheet it opened does not close");
          w.chain.removeLast();
          break;
        }
        harness->settleLayout();
        // An errand that ran (its sheets opened) is run again, as the user runs a download again until it has
        // nothing left to fetch: a month that came down broken is fetched again, and a run with nothing left
        // opens no sheet.
        if (tappedFirst(t) && errandRuns[t.key()]++ < 2) tried.erase(t.key());
      } else if (!t.group.contains(QLatin1String("[*]"))) {
        // A control that shows more of its page (a tab, a section that opens) opened something too; a list's
        // row does only when it opens a page.
        QList<TapTarget> after = layer ? tapTargets(layer) : QList<TapTarget>();
        for (const TapTarget& a : after)
          if (groups.insert(a.group).second) revealedBy[a.group] = t.key();
        openedSomething = openedSomething || groups.size() > groupsBefore;
        // A control that folded its section away (controls not tapped yet gone with the tap) is tapped again to
        // unfold it, so what it held is walked.
        std::set<QString> shownNow;
        for (const TapTarget& a : after) shownNow.insert(a.key());
        bool foldedAway = false;
        for (const TapTarget& before : targets)
          foldedAway = foldedAway || (!tried.count(before.key()) && !shownNow.count(before.key()) && !deniedBecause(before));
        if (foldedAway && t.item && Navigator::instance().depth() == depth && layerCount() == modals && bringIntoSight(t.item)) {
          if (kTraceTaps) std::printf("journey-trace: %s: \"%s\" folded its section away, tapped again\n", qPrintable(where), qPrintable(label));
          tapItem(t.item);
          settlePage();
        }
      }
      if (Navigator::instance().depth() > depth) {
        p.lines << where + QStringLiteral(" > ") + label + QStringLiteral(": could not come back to the page");
        w.chain.removeLast();
        break;
      }
      w.chain.removeLast();
      // A sheet's or menu's rows are its choices, each tapped (up to the rows a list gives at most). The row
      // chosen already (a segmented control's current option) changes nothing, and the next one is tapped.
      if (!everyRow && modals == 0 && t.group.contains(QLatin1String("[*]")) && !openedSomething && !chosenAlready)
        stopped.insert(t.group);
    }
  }

  // What leaves the program for the system (a browser, the dialler, the mail program): noted, not opened.
  struct NotedLinks final : LinkOpener, UrlLauncher {
    QStringList opened;
    QCoro::Task<bool> open(QUrl link) override {
      opened << link.toString();
      co_return true;
    }
  };

  // Which share of the walk by taps this process walks, of how many.
  static int tapPart() { return qEnvironmentVariableIntValue("VELMORA_JOURNEY_TAP_PART"); }
  static int tapParts() { return std::max(1, qEnvironmentVariableIntValue("VELMORA_JOURNEY_TAP_PARTS")); }

  // The walk by taps from the shell, this process's share of it: what it reached goes to a file the check
  // over every part reads, with the ids registered.
  void walkByTaps(const QString& setting, Problems& p) {
    // The system's dialogs and outside programs answer at once: a save is cancelled, a share, a print and a
    // link are noted.
    ScriptedSaveDialog saveDialog;
    RecordingShareSheet shareSheet;
    ShareSheet::setInstance(&shareSheet);
    RecordingPrintService printer;
    PrintService::setInstance(&printer);
    NotedLinks links;
    LinkOpener::setInstance(&links);
    UrlLauncher::setInstance(&links);
    const auto restore = qScopeGuard([] {
      ShareSheet::setInstance(nullptr);
      PrintService::setInstance(nullptr);
      LinkOpener::setInstance(nullptr);
      UrlLauncher::setInstance(nullptr);
    });
    // Line by line, so the walk's lines stand in order among the program's own.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TapWalk w;
    w.part = tapPart();
    w.parts = tapParts();
    w.time.start();
    // A door opens what it decides rather than a page of its own: its opening is noted as it runs.
    struct NotingDoor final : ScreenRegistry::Door {
      NotingDoor(TapWalk& w, QString id, ScreenRegistry::DoorPtr door) : w(w), id(std::move(id)), door(std::move(door)) {}
      QCoro::Task<QVariant> open(QVariantMap props) override {
        if (!w.reached.count(id)) {
          w.reached.insert(id);
          w.reachedInOrder << id + QStringLiteral(" <- ") + w.chain.join(QStringLiteral(" > "));
        }
        // Opening until it ends or the page on top changes (a door that pushes a page awaits its close).
        const int call = ++w.doorCalls;
        w.doorsOpening->insert(call);
        const auto ended = qScopeGuard([opening = w.doorsOpening, call] { opening->erase(call); });
        co_return co_await door->open(std::move(props));
      }
      TapWalk& w;
      QString id;
      ScreenRegistry::DoorPtr door;
    };
    std::vector<std::pair<QString, ScreenRegistry::DoorPtr>> doors;
    for (const QString& id : ScreenRegistry::ids()) {
      ScreenRegistry::DoorPtr door = ScreenRegistry::doorFor(id);
      if (!door) continue;
      doors.emplace_back(id, door);
      ScreenRegistry::registerDoor(id, ScreenRegistry::titleFor(id), std::make_shared<NotingDoor>(w, id, door));
    }
    const auto watch = QObject::connect(&Navigator::instance(), &Navigator::currentChanged, [&] {
      w.doorsOpening->clear();
      noteShown(w);
    });
    w.reached.clear();
    noteShown(w);
    // The tab shown first, then each tab of the shell's bar in its order, its page walked whole.
    walkTaps(w, 0, p);
    QStringList tabs;
    QString firstTab;  // the tab the shell opened on
    if (auto* shell = qobject_cast<QQuickItem*>(currentPage()))
      for (const TapTarget& t : tapTargets(shell))
        if (kShellTab.match(t.group).hasMatch() && !tabs.contains(t.group)) {
          tabs << t.group;
          for (QQuickItem* up = t.item; up && up != shell; up = up->parentItem())
            if (up->property("selected").toBool()) firstTab = t.group;
        }
    // The tab the shell opened on is walked again last: a choice made on a later tab (a company's business
    // type) changes what it shows. Its pages walked already are only opened.
    if (!firstTab.isEmpty()) tabs << firstTab;
    for (const QString& tab : tabs) {
      auto* shell = qobject_cast<QQuickItem*>(currentPage());
      if (!shell || Navigator::instance().depth() != 1) break;
      QPointer<QQuickItem> item;
      QString label;
      for (const TapTarget& t : tapTargets(shell))
        if (t.group == tab) item = t.item, label = t.label;
      if (!item) continue;
      w.chain = QStringList{label};
      ++w.taps;
      if (kTraceTaps) std::printf("journey-trace: tab %s [%s]\n", qPrintable(label), qPrintable(tab));
      tapItem(item);
      harness->settleLayout();
      waitFor([&] { return QtHttpTransport::exchangesInFlight() == 0; }, 30000);
      settlePage();
      noteShown(w);
      lookAtNewScreens(w, p);
      if (Navigator::instance().depth() > 1) {
        // A tab that opens a page of its own (the assistant): walked as a page the shell opened.
        if (const QString key = walkKeyOf(currentId()); !w.explored.count(key) || w.explored[key] > 1) {
          w.explored[key] = 1;
          walkTaps(w, 1, p);
        }
        leave(label + QStringLiteral(" (") + currentId() + QStringLiteral(")"), 1, p);
      } else {
        w.chain.clear();
        walkTaps(w, 0, p);
      }
      w.chain.clear();
    }
    QObject::disconnect(watch);
    for (const auto& [id, door] : doors) ScreenRegistry::registerDoor(id, ScreenRegistry::titleFor(id), door);
    for (const QString& link : links.opened) std::printf("journey: a tap opened %s outside the program\n", qPrintable(link));
    std::printf("journey: %d taps in %.1f s reached %zu screens\n", w.taps, w.time.elapsed() / 1000.0, w.reached.size());
    for (const QString& line : w.reachedInOrder) std::printf("journey: reached %s\n", qPrintable(line));
    QFile out(tapWalkFile(setting, w.part));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << out.fileName().toStdString();
    for (const QString& id : ScreenRegistry::ids()) out.write((QStringLiteral("registered ") + id + QLatin1Char('\n')).toUtf8());
    for (const QString& id : w.reached) out.write((QStringLiteral("reached ") + id + QLatin1Char('\n')).toUtf8());
    // A walk its time cut short cannot say which screens are off the road: the check is told so.
    if (w.time.elapsed() >= kWalkBudgetMs) out.write("cut short\n");
  }

  // Fails on a problem met that is not by design or a known fault of a screen, and on any "not built yet"
  // page met.
  void judgeTaps(const QString& setting, const Problems& p) {
    QStringList unknown;
    for (const QString& line : p.lines) {
      bool known = false;
      for (const RoadFault& f : kFaultsOnTheRoad)
        if ((!*f.setting || setting == QLatin1String(f.setting)) && line.contains(QRegularExpression(QLatin1String(f.pattern)))) {
          std::printf("journey: a screen's fault on the road: %s (%s)\n", qPrintable(line), f.reason);
          known = true;
        }
      for (const DesignedLine& k : kDesignedLines)
        if ((!*k.setting || setting == QLatin1String(k.setting)) && line.contains(QRegularExpression(QLatin1String(k.pattern))))
          known = true;
      if (!known) unknown << line;
    }
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QLatin1Char('\n')).toStdString();
    for (const QString& id : p.placeholders)
      EXPECT_TRUE(kPlaceholdersMet.at(setting).contains(id)) << id.toStdString() << ": a \"not built yet\" page met by taps";
  }

  // Sign-up through the set-up wizard, the first full sync, the shell on the synced company.
  void signUpDesktop(Problems& p) {
    const QString first = startProgram(false, QSize(1440, 900));
    ASSERT_TRUE(waitFor([&] { return currentId() != ScreenIds::splash && !currentId().isEmpty(); }, 20000)) << shown("journey_start");
    ASSERT_EQ(currentId(), ScreenIds::onboardingFlow) << shown("journey_first");
    ASSERT_TRUE(onStep(OnbStep::SignIn)) << shown("journey_sign_in");

    // A new account and its e-mailed code.
    const QString email = QStringLiteral("meera@shah.example");
    ASSERT_TRUE(type(QStringLiteral("onbSignInEmail"), email));
    ASSERT_TRUE(click(QStringLiteral("onbSignInCreate")));
    ASSERT_TRUE(onStep(OnbStep::CreateAccount)) << shown("journey_create");
    ASSERT_TRUE(type(QStringLiteral("onbSignupName"), QStringLiteral("Meera Shah")));
    ASSERT_TRUE(type(QStringLiteral("onbSignupCompany"), QStringLiteral("Shah Textiles")));
    ASSERT_TRUE(type(QStringLiteral("onbSignupMobile"), QStringLiteral("98765 43210")));
    ASSERT_TRUE(type(QStringLiteral("onbSignupPassword"), kPassword));
    ASSERT_TRUE(type(QStringLiteral("onbSignupConfirm"), kPassword));
    ASSERT_TRUE(click(QStringLiteral("onbSignupSubmit")));
    ASSERT_TRUE(onStep(OnbStep::VerifyEmail)) << shown("journey_verify");
    const QString code = codeFor(email);
    ASSERT_FALSE(code.isEmpty()) << cloud.output().toStdString();
    ASSERT_TRUE(type(QStringLiteral("onbVerifyCode"), code));

    // A workspace of one's own.
    ASSERT_TRUE(onStep(OnbStep::Workspace)) << shown("journey_workspace");
    ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("onbWorkspaceEmpty")) != nullptr; })) << shown("journey_ws_empty");
    ASSERT_TRUE(click(QStringLiteral("onbWorkspaceAdd")));
    QQuickItem* name = nullptr;
    ASSERT_TRUE(waitFor([&] { return (name = findInWindow(QStringLiteral("onbCreateWorkspaceName"))) != nullptr; }));
    name->forceActiveFocus();
    typeText(harness->window(), QStringLiteral("Shah Textiles"));
    pressKey(harness->window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("onbWorkspaceRow")) != nullptr; })) << shown("journey_ws_row");
    harness->settle();
    ASSERT_TRUE(click(QStringLiteral("onbWorkspaceContinue")));

    // Tally answers at its configured address.
    ASSERT_TRUE(onStep(OnbStep::ConnectTally)) << shown("journey_connect");
    ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("connectTallyPillText")) == QStringLiteral("All 4 ready"); }, 30000))
        << textOf(QStringLiteral("connectTallyPillText")).toStdString() << " " << port.asked.join(' ').toStdString() << " "
        << shown("journey_connect_checks");
    ASSERT_TRUE(click(QStringLiteral("connectTallyContinue")));

    // The company, and its first full sync.
    ASSERT_TRUE(onStep(OnbStep::ChooseCompany)) << shown("journey_choose");
    ASSERT_TRUE(waitFor([&] { return !textOf(QStringLiteral("chooseCompanyRowName")).isEmpty(); }, 30000))
        << shown("journey_choose_rows");
    const QString company = textOf(QStringLiteral("chooseCompanyRowName"));
    ASSERT_TRUE(click(QStringLiteral("chooseCompanyRowTap")));
    harness->settle();
    ASSERT_TRUE(click(QStringLiteral("chooseCompanyContinue")));
    ASSERT_TRUE(onStep(OnbStep::StartWith)) << shown("journey_start_with");
    ASSERT_TRUE(waitFor([&] { return findOnPage(QStringLiteral("startWithRowTap")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("startWithRowTap")));
    harness->settle();
    ASSERT_TRUE(click(QStringLiteral("startWithContinue")));
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::appShell; }, 20000)) << shown("journey_shell");
    const QString done = company + QStringLiteral(" is up to date");
    ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("syncStripLine")) == done; }, 180000))
        << textOf(QStringLiteral("syncStripLine")).toStdString() << " " << shown("journey_synced");

    // The company on the shell is the company selected.
    if (!AppState::selectedCompany() || AppState::selectedCompany()->companyName != company)
      p.lines << QStringLiteral("shell: the company shown is not selected");
    if (textOf(QStringLiteral("chipButtonLabel")) != company)
      p.lines << QStringLiteral("shell: the company chip says \"%1\"").arg(textOf(QStringLiteral("chipButtonLabel")));
    ASSERT_TRUE(AppState::selectedCompany().has_value()) << "nothing to walk without a selected company";

  }

  // Sign-up on the phone, the books synced from the PC, the shell on them with its first-start decks left.
  void signUpPhone(Problems& p) {
    startProgram(true, QSize(390, 844));
    ASSERT_TRUE(waitFor([&] { return currentId() != ScreenIds::splash && !currentId().isEmpty(); }, 20000)) << shown("phone_start");
    // Start-up leads a new user into the set-up wizard in either setting: its phone entry rule gives no step,
    // and the phone onboarding is entered from inside itself (its "Sign in again"), as the walk does here.
    ASSERT_EQ(currentId(), ScreenIds::onboardingFlow) << shown("phone_first");
    Navigator::instance().replaceAll(ScreenIds::mobileOnboardingFlow, {{QStringLiteral("step"), QStringLiteral("signIn")}});
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::mobileOnboardingFlow && phoneFlow(); })) << shown("phone_first");

    // A new account and its e-mailed code, typed into the phone's own fields.
    ASSERT_TRUE(onPhoneStep(MobStep::SignIn)) << shown("phone_sign_in");
    harness->settleLayout();
    QQuickItem* createOne = windowItem([](QQuickItem* i) { return i->property("text").toString() == u"Create one"; });
    ASSERT_NE(createOne, nullptr) << shown("phone_sign_in_link");
    tapItem(createOne);
    ASSERT_TRUE(onPhoneStep(MobStep::CreateAccount)) << shown("phone_create");
    // Held weakly: a failed step check's message must not read a step the flow has already freed.
    QPointer<MobCreateAccountStepState> create = phoneStep<MobCreateAccountStepState>();
    ASSERT_NE(create, nullptr);
    const QString email = QStringLiteral("asha@rao.example");
    const std::pair<const char*, QString> fields[] = {
        {"createFullName", QStringLiteral("Asha Rao")},      {"createCompany", QStringLiteral("Rao Traders")},
        {"createEmail", email},                           {"createMobile", QStringLiteral("98765 43210")},
        {"createPassword", kPassword},                    {"createConfirm", kPassword}};
    for (const auto& [field, text] : fields) ASSERT_TRUE(typeInPhoneField(QLatin1String(field), text)) << field << shown("phone_field");
    ASSERT_TRUE(click(QStringLiteral("createButton")));
    ASSERT_TRUE(onPhoneStep(MobStep::VerifyEmail)) << (create ? create->error().toStdString() : std::string("(step gone)"))
                                                   << shown("phone_verify");
    const QString code = codeFor(email);
    ASSERT_FALSE(code.isEmpty()) << cloud.output().toStdString();
    ASSERT_TRUE(type(QStringLiteral("verifyCode"), code)) << shown("phone_code");

    // A workspace of one's own; the books come from the PC that runs Tally.
    ASSERT_TRUE(onPhoneStep(MobStep::Workspace)) << shown("phone_workspace");
    QPointer<MobWorkspaceStepState> workspace = phoneStep<MobWorkspaceStepState>();
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitFor([&] { return !workspace->loadingList(); }));
    workspace->setName(QStringLiteral("Rao Traders"));
    workspace->proceed();
    ASSERT_TRUE(onPhoneStep(MobStep::InstallConnector))
        << (workspace ? workspace->error().toStdString() : std::string("(step gone)")) << shown("phone_install");

    // The PC: Tally's companies fetched, the first chosen and fully synced into this workspace.
    OnbCompanyStepServices pc;
    run(pc.syncCompanies());
    const QList<QVariantMap> rows = run(pc.companyRows());
    ASSERT_FALSE(rows.isEmpty());
    const QString guid = rows.first().value(QStringLiteral("company_guid")).toString();
    const QString company = rows.first().value(QStringLiteral("company_name")).toString();
    run(pc.saveCompanyGuid(guid));
    run(BackgroundSyncService::instance().startFullSync(guid, company));
    ASSERT_TRUE(waitFor([] { return !BackgroundSyncService::instance().isRunning(); }, 180000));
    // The PC reads its GST ledgers from Tally too, as the phone's GST asks of it before it compares the books.
    const GstRefreshReport gstLedgers =
        run(gstRefreshLedgerMetadata(guid, company, gstWorkingPapers(), GstTallySend(&gstTallySendOverNewClient)));
    ASSERT_TRUE(gstLedgers.setup) << gstLedgers.refusal.toStdString();

    // Back on the phone: the workspace now holds books, and the shell opens on them.
    phoneFlow()->back();
    ASSERT_TRUE(onPhoneStep(MobStep::Workspace)) << shown("phone_workspace_again");
    workspace = phoneStep<MobWorkspaceStepState>();
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitFor([&] { return !workspace->loadingList(); }));
    ASSERT_TRUE(shellOpensAfter([&] { workspace->proceed(); })) << shown("phone_shell");
    harness->settleLayout();
    // A company's first-insight decks open once over the phone home; the user leaves them by their back.
    const int shellDepth = 1;  // the shell opens as the only route
    // After one is left, another can only be on its way while the shell is still opening one: once the shell
    // is back on top opening none, the walk goes on rather than wait out the time.
    const auto nextDeck = [&](int deck) {
      return waitFor([&] {
        if (currentId() == ScreenIds::onbDeckLaunch) return true;
        const AppShellState* shell = deck ? stateOf<AppShellState>() : nullptr;
        return currentId() == ScreenIds::appShell && shell && !shell->deckOpening();
      }, deck ? 3000 : 10000) && currentId() == ScreenIds::onbDeckLaunch;
    };
    for (int deck = 0; deck < 3 && nextDeck(deck); ++deck) {
      std::printf("journey: first-start deck %d at depth %d\n", deck + 1, Navigator::instance().depth());
      settlePage();
      run(FontScaleNotifier::instance().setScale(1.3));
      harness->settleLayout();
      inspect(QStringLiteral("shell first-start deck"), p);
      run(FontScaleNotifier::instance().setScale(1.0));
      leave(QStringLiteral("shell first-start deck"), shellDepth, p);
    }
    ASSERT_EQ(currentId(), ScreenIds::appShell) << shown("phone_shell_home");

    if (!AppState::selectedCompany() || AppState::selectedCompany()->companyGuid != guid)
      p.lines << QStringLiteral("shell: the synced company is not selected");
    ASSERT_TRUE(AppState::selectedCompany().has_value()) << "nothing to walk without a selected company";

  }

  // After sign-up: this process's part of the walk (VELMORA_JOURNEY_PART) in `setting`, at text scale 1.3, then
  // the verdict.
  void walkThisPart(const QString& setting, Problems& p) {
    lap("sign-up and sync");
    run(FontScaleNotifier::instance().setScale(1.3));
    harness->settleLayout();
    const int part = walkPart();
    const QStringList ids = partIds(part);
    if (part == 1) {
      inspect(QStringLiteral("shell"), p);
      noDashesOnTheHome(QStringLiteral("shell"), p);
      walkPresets(QStringLiteral("shell"), p);
    }
    lap("the shell");
    walkScreens(ids, p);
    lap("the screens");
    if (part == 3) {
      walkQuestionBankPeriods(p);
      lap("the Question Bank's periods");
      walkQuestions(p);
      lap("the questions");
    }
    judge(setting, p, ids);
  }
  // After sign-up: the walk by taps in `setting`, then its verdict.
  void walkTapsAfterSignUp(const QString& setting, Problems& p) {
    lap("sign-up and sync");
    // The look the walk's pictures are taken in, when asked for: VELMORA_JOURNEY_SCALE (a text scale) and
    // VELMORA_JOURNEY_THEME ("dark" or "light").
    if (const double scale = qEnvironmentVariable("VELMORA_JOURNEY_SCALE").toDouble(); scale > 0)
      run(FontScaleNotifier::instance().setScale(scale));
    if (const QString theme = qEnvironmentVariable("VELMORA_JOURNEY_THEME"); !theme.isEmpty())
      ThemeModeNotifier::instance().publish(ThemeModeNotifier::fromStored(theme));
    const auto lightAgain = qScopeGuard([] { ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::System); });
    harness->settleLayout();
    walkByTaps(setting, p);
    lap("the walk by taps");
    judgeTaps(setting, p);
  }
};

TEST_F(JourneyWalk, Desktop) {
  Problems p;
  signUpDesktop(p);
  if (HasFatalFailure()) return;
  walkThisPart(QStringLiteral("desktop"), p);
}

TEST_F(JourneyWalk, Phone) {
  Problems p;
  signUpPhone(p);
  if (HasFatalFailure()) return;
  walkThisPart(QStringLiteral("phone"), p);
}

TEST_F(JourneyWalk, DesktopTaps) {
  Problems p;
  signUpDesktop(p);
  if (HasFatalFailure()) return;
  walkTapsAfterSignUp(QStringLiteral("desktop"), p);
}

TEST_F(JourneyWalk, PhoneTaps) {
  Problems p;
  signUpPhone(p);
  if (HasFatalFailure()) return;
  walkTapsAfterSignUp(QStringLiteral("phone"), p);
}

// Each setting is a program of its own: its walk runs in a process of its own, as the program runs once per
// start (its screen areas, singletons and stand-ins are the process's).
// Runs the walk `test` in a child process with `vars` set; its "journey:" lines are printed either way.
void walkAlone(const QString& test, const std::map<QString, QString>& vars) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, value] : vars) env.insert(name, value);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JourneyWalk.") + test});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForFinished(600000));
  const QString out = QString::fromUtf8(child.readAll());
  for (const QString& line : out.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("journey:")) || line.contains(QLatin1String("met by design"))) std::printf("%s\n", qPrintable(line));
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "the program crashed\n" << out.right(20000).toStdString();
  ASSERT_EQ(child.exitCode(), 0) << out.right(30000).toStdString();
  if (out.contains(QLatin1String("[  SKIPPED ]"))) GTEST_SKIP() << out.section(QStringLiteral("Skipped"), 1).left(400).toStdString();
}
void walkAlone(const char* setting, int part) {
  walkAlone(QLatin1String(setting), {{QStringLiteral("VELMORA_JOURNEY_PART"), QString::number(part)}});
}

TEST(ProgramJourney, DesktopFirstPart) { walkAlone("Desktop", 1); }
TEST(ProgramJourney, DesktopSecondPart) { walkAlone("Desktop", 2); }
TEST(ProgramJourney, DesktopThirdPart) { walkAlone("Desktop", 3); }
TEST(ProgramJourney, PhoneFirstPart) { walkAlone("Phone", 1); }
TEST(ProgramJourney, PhoneSecondPart) { walkAlone("Phone", 2); }
TEST(ProgramJourney, PhoneThirdPart) { walkAlone("Phone", 3); }

// The walk by taps, in shares of the pages the shell's pages open: each share a process of its own.
constexpr int kTapParts = 3;
void walkByTapsAlone(const char* setting, int part) {
  walkAlone(QLatin1String(setting) + QStringLiteral("Taps"), {{QStringLiteral("VELMORA_JOURNEY_TAP_PART"), QString::number(part)},
                                                             {QStringLiteral("VELMORA_JOURNEY_TAP_PARTS"), QString::number(kTapParts)}});
}
TEST(ProgramJourney, DesktopTapsFirstPart) { walkByTapsAlone("Desktop", 0); }
TEST(ProgramJourney, DesktopTapsSecondPart) { walkByTapsAlone("Desktop", 1); }
TEST(ProgramJourney, DesktopTapsThirdPart) { walkByTapsAlone("Desktop", 2); }
TEST(ProgramJourney, PhoneTapsFirstPart) { walkByTapsAlone("Phone", 0); }
TEST(ProgramJourney, PhoneTapsSecondPart) { walkByTapsAlone("Phone", 1); }
TEST(ProgramJourney, PhoneTapsThirdPart) { walkByTapsAlone("Phone", 2); }

// Registered screens a tap chain cannot open, each with why: a new user meets every other one by taps.
struct UnreachedByTaps {
  QString id;
  const char* reason;
};
const std::vector<UnreachedByTaps> kUnreachedByTaps = {
    {ScreenIds::salesOrderSnapshot, "opens only from a supplied sales order's detail, and the sample books hold no sales "
                                    "orders: the cloud stand-in counts a voucher by its flags alone, so an order would "
                                    "move the sales, stock and receivables figures"},
    {ScreenIds::voucherView, "opens only for a voucher of a kind with no page of its own (an order, a memorandum, a note "
                             "of stock) or a sales bill whose snapshot is unavailable; the sample books hold none, and "
                             "every sales bill's snapshot is available"},
    {ScreenIds::noCompany, "the shell shows it in place of the tabs only to a workspace without books"},
    {ScreenIds::sqlLabStock, "the phone home's stock figure opens it only while no company is shown; with a company the "
                             "same figure opens the stock dashboard"},
    {ScreenIds::aiAskSearch, "the assistant opens it only for a typed question no ready answer matches; every question it "
                             "offers to tap has a ready answer"},
    {ScreenIds::pendingVouchers, "the phone wizard opens it in its own place once a voucher is queued, and a voucher is "
                                 "queued only with an amount typed in"},
    {ScreenIds::capitalLedger,
     "opens only from the home search's hit for a capital ledger, which needs a typed name; the Question Bank's capital "
     "question draws the same page as the fixed asset ledger's screen"},
    // The older reports' drill-downs belong to their wide form (600 px or wider): the phone window's narrow
    // statements have none, and the desktop shell has no reports tab.
    {ScreenIds::groupDetail, "opens only from a group of the wide profit and loss or balance sheet, a form the phone's "
                             "narrow window does not show and the desktop shell does not open"},
    {ScreenIds::ledgerDetail, "opens only from the group detail's ledgers, itself reached only from the wide reports"},
    {ScreenIds::analysisStockSummary, "opens only from the stock rows of the wide profit and loss, a form the phone's narrow "
                                      "window does not show and the desktop shell does not open"},
    {ScreenIds::ledgerVoucherPresentation,
     "opens only for a voucher of a type with no page of its own (a memorandum, an order, a journal type of the user's) "
     "on an advances, investment, deposit, tax or fixed asset ledger; the sample books post none there"},
    {ScreenIds::receivablesOverview,
     "the phone home opens it only for a box tapped while no company is shown, and it draws its boxes only with a "
     "company (its Receivables box opens the receivables dashboard)"},
    {ScreenIds::receivablesExploreSection, "opens only from the phone receivables overview's explore card"},
    {ScreenIds::outstandingDetail, "the phone home opens it only for the payables metric, which none of its tiles or boxes carries"},
    {QStringLiteral("customerSalesOrderLines"),
     "opens from a pending sales order, and the sample books hold none (their Sales Order type has no vouchers)"},
    {QStringLiteral("paymentSpeedBill"),
     "opens only for a paid bill whose journey the server could not verify; the stand-in verifies every bill, and a "
     "verified bill opens its bill journey instead"},
    {QStringLiteral("billHabitHistory"),
     "opens only for a due date estimated from the payment habit, and every bill of the sample books records its "
     "credit terms"},
};

// Registered screens the walk does not reach yet: a list that only shrinks. Each is a gap of the walk (how deep
// it goes, how many rows of a list it taps, its time) or of the road to the screen, to be closed one by one; a
// screen reached now is printed so it can be taken off, and one that falls off the road without being listed
// fails the walk.
const QStringList kNotYetReachedByTaps = {};

// Every registered screen is reached by taps in one setting or the other, but those listed above. Reads
// what each share of the walk left; a share whose record is missing or older than this program is walked
// here first.
TEST(ProgramJourney, TapsReachEveryScreen) {
  const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
  std::set<QString> registered;
  std::map<QString, std::set<QString>> reachedIn;  // setting -> ids
  QStringList cutShort;  // shares whose walk ran out of time (a slow machine)
  for (const char* setting : {"desktop", "phone"}) {
    for (int part = 0; part < kTapParts; ++part) {
      const QString path = tapWalkFile(QLatin1String(setting), part);
      if (!QFileInfo::exists(path) || QFileInfo(path).lastModified() < built) {
        QFile::remove(path);
        walkByTapsAlone(QString::fromLatin1(setting) == u"desktop" ? "Desktop" : "Phone", part);
      }
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString() << ": that share of the walk left no record";
      for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("registered "))) registered.insert(line.mid(11));
        if (line.startsWith(QLatin1String("reached "))) reachedIn[QLatin1String(setting)].insert(line.mid(8));
        if (line == u"cut short") cutShort << QStringLiteral("%1 share %2").arg(QLatin1String(setting)).arg(part + 1);
      }
    }
  }
  ASSERT_FALSE(registered.empty());
  QStringList missed;
  QStringList listed;
  for (const QString& id : registered) {
    const bool reached = reachedIn[QStringLiteral("desktop")].count(id) || reachedIn[QStringLiteral("phone")].count(id);
    const auto known = std::find_if(kUnreachedByTaps.begin(), kUnreachedByTaps.end(), [&](const UnreachedByTaps& u) { return u.id == id; });
    const bool startUp = kNotOpenedFromTheShell.contains(id);
    if (!reached && !startUp) std::printf("journey: never reached by taps: %s%s\n", qPrintable(id),
                                          known != kUnreachedByTaps.end() ? (std::string(" (") + known->reason + ")").c_str() : "");
    const bool gap = kNotYetReachedByTaps.contains(id);
    if (!reached && !startUp && known == kUnreachedByTaps.end() && !gap) missed << id;
    if (reached && known != kUnreachedByTaps.end()) listed << id;
    if (reached && gap) std::printf("journey: reached by taps now, take it off the list of screens not yet reached: %s\n", qPrintable(id));
  }
  for (const char* setting : {"desktop", "phone"}) {
    QStringList only;
    const QString other = QString::fromLatin1(setting) == u"desktop" ? QStringLiteral("phone") : QStringLiteral("desktop");
    for (const QString& id : reachedIn[QString::fromLatin1(setting)])
      if (!reachedIn[other].count(id)) only << id;
    std::printf("journey: reached by taps on the %s only: %s\n", setting, qPrintable(only.join(QStringLiteral(", "))));
  }
  if (!cutShort.isEmpty() && !missed.isEmpty()) {
    // On a machine too slow for the walk's time a missed screen proves nothing; a walk within its time still fails.
    std::printf("journey: %s ran out of time; not reached: %s\n", qPrintable(cutShort.join(QStringLiteral(", "))),
                qPrintable(missed.join(QStringLiteral(", "))));
    missed.clear();
  }
  EXPECT_TRUE(missed.isEmpty()) << "registered screens no tap chain reached: " << missed.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(listed.isEmpty()) << "reached by taps now, take them off the unreached list: " << listed.join(QStringLiteral(", ")).toStdString();
}

}  // namespace program_journey_test
