// The phone's road as its user walks it, against the stand-in programs as `make run` starts them: sign-up on
// the phone, the books synced by the office PC, the shell on them; then, by the phone's own screens and taps,
// vouchers entered and the assistant asked, each result checked against Tally, the cloud's rows or the books.
#include "journey_fixture.h"

#include "app_state/app_state.h"
#include "kits/base/navigator.h"
#include "screens/onboarding/company_steps/onb_company_step_services.h"
#include "screens/onboarding/mobile/account_steps/auth_steps.h"
#include "screens/onboarding/mobile/account_steps/workspace_step.h"
#include "screens/onboarding/mobile/mobile_onboarding_flow.h"
#include "screens/onboarding/onboarding_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "services/sync/background_sync_service.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "standins/sample_books/sample_books.h"
#include "tests/compose_adapters/sales_books_figures.h"
#include "tests/account_screens/kit_taps.h"

#include "kits/base/modal_await.h"
#include "kits/base/screen_registry.h"
#include "kits/base/screen_state.h"
#include "models/data_model.h"
#include "screens/desktop/desktop_screen_ids.h"
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"
#include "services/tally/tally_service.h"

#include <QPointer>
#include <QRegularExpression>
#include <cmath>
#include <libpq-fe.h>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

namespace phone_road_journey_test {

using testing_support::run;
using namespace Qt::StringLiterals;

namespace sb = sample_books;
inline QString qs(const std::string& s) { return QString::fromStdString(s); }

// The books the Tally stand-in serves (its default seed, the medium size), made again here to work out
// each figure the screens show.
// The cloud stand-in's PostgreSQL, read over its own socket: the rows a sync put there.
class CloudRows {
 public:
  explicit CloudRows(const QString& folder)
      : conn_(PQconnectdb(("host=" + folder + "/sock port=5432 user=postgres dbname=postgres").toUtf8().constData())) {}
  ~CloudRows() { PQfinish(conn_); }
  bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
  QString error() const { return QString::fromUtf8(PQerrorMessage(conn_)); }
  // Each row's columns as text.
  std::vector<QStringList> query(const QString& sql, const QStringList& params = {}) {
    std::vector<QByteArray> held;
    std::vector<const char*> values;
    for (const QString& p : params) held.push_back(p.toUtf8());
    for (const QByteArray& h : held) values.push_back(h.constData());
    PGresult* r = PQexecParams(conn_, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    std::vector<QStringList> out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
      for (int i = 0; i < PQntuples(r); ++i) {
        QStringList row;
        for (int c = 0; c < PQnfields(r); ++c) row << QString::fromUtf8(PQgetvalue(r, i, c));
        out.push_back(row);
      }
    else
      ADD_FAILURE() << sql.toStdString() << ": " << PQresultErrorMessage(r);
    PQclear(r);
    return out;
  }
  QString one(const QString& sql, const QStringList& params = {}) {
    const auto rows = query(sql, params);
    return rows.empty() || rows[0].isEmpty() ? QString() : rows[0][0];
  }
  // A voucher's ledger lines as the cloud holds them, in paise by ledger name.
  std::map<QString, qint64> linesOf(const QString& voucherGuid) {
    std::map<QString, qint64> out;
    for (const QStringList& r :
         query(u"SELECT row->>'ledger_name', (sum((row->>'amount')::numeric) * 100)::bigint FROM ingest_rows"
               u" WHERE tbl = 'voucher_ledger_entries' AND row->>'voucher_guid' = $1 GROUP BY 1"_s,
               {voucherGuid}))
      out[r[0]] = r[1].toLongLong();
    return out;
  }

 private:
  pg_conn* conn_;
};

const sb::Books& roadBooks() {
  static const sb::Books b = sb::generate(1, sb::Size::Medium);
  return b;
}


const QString kRoadPassword = u"Tally@2025x"_s;

class PhoneRoad : public JourneyFixture {
 protected:
  // Taps the item named `name` on the page (or in the window), brought into sight first.
  bool tapNamed(const QString& name) {
    harness->settleLayout();
    QQuickItem* item = nullptr;
    if (!waitFor([&] { return (item = findOnPage(name)) || (item = findInWindow(name)); }, 10000)) return false;
    bringIntoSight(item);
    tapItem(item);
    harness->settleLayout();
    return true;
  }
  bool typeNamed(const QString& name, const QString& text) {
    harness->settleLayout();
    QQuickItem* item = nullptr;
    if (!waitFor([&] { return (item = findOnPage(name)) || (item = findInWindow(name)); }, 10000)) return false;
    bringIntoSight(item);
    item->forceActiveFocus();
    typeText(harness->window(), text);
    harness->settleLayout();
    return true;
  }
  // Scrolls the nearest flickable above `item` until the item is inside it.
  void bringIntoSight(QQuickItem* item) {
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
      if (!up->inherits("QQuickFlickable")) continue;
      const QRectF box = item->mapRectToItem(up, QRectF(0, 0, item->width(), item->height()));
      const double y = up->property("contentY").toDouble();
      const double most = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
      if (box.top() < 0 || box.bottom() > up->height())
        up->setProperty("contentY", std::clamp(y + box.top() - up->height() / 3, 0.0, most));
      harness->settleLayout();
      return;
    }
  }
  // The prompt's bar takes no tap for a moment after its view changes (a second tap meant for the view
  // before): the user taps again until the page moves on.
  bool tapUntil(const QString& name, const std::function<bool()>& movedOn, int tries = 6) {
    for (int i = 0; i < tries; ++i) {
      if (!tapNamed(name)) return false;
      if (waitFor(movedOn, 1500)) return true;
    }
    return false;
  }
  // The visible texts under `item`, in reading order, markup taken out.
  static QStringList textsUnder(QQuickItem* item) {
    QStringList out;
    std::vector<QQuickItem*> pending{item};
    static const QRegularExpression markup(u"<[^>]*>"_s);
    while (item && !pending.empty()) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (!i->isVisible()) continue;
      if (i->inherits("QQuickText") || i->inherits("QQuickTextEdit") || i->inherits("QQuickTextInput")) {
        QString t = i->property("text").toString();
        t.remove(markup);
        t.remove(QChar(0x200B));
        if (!t.trimmed().isEmpty()) out << t.trimmed();
      }
      const QList<QQuickItem*> kids = i->childItems();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) pending.push_back(*it);
    }
    return out;
  }
  // Types `text` into the text field `field` (or the text input inside it), as the user does, until it reads so.
  bool typeInto(QQuickItem* field, const QString& text) {
    QQuickItem* input = nullptr;
    for (std::vector<QQuickItem*> pending{field}; !input && !pending.empty();) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit")) input = i;
      for (QQuickItem* c : i->childItems()) pending.push_back(c);
    }
    if (!input) return false;
    bringIntoSight(input);
    tapItem(input);
    input->forceActiveFocus();
    // At a person's pace: each key once the field shows the one before (the list filters as it is typed).
    for (const QChar c : text) {
      const QString before = input->property("text").toString();
      if (!input->hasActiveFocus()) {
        QQuickItem* now = harness->window()->activeFocusItem();
        ADD_FAILURE() << "the field lost the keyboard after \"" << before.toStdString() << "\" to "
                      << (now ? now->objectName().toStdString() : std::string("nothing"));
        tapItem(input);
        input->forceActiveFocus();
      }
      QTest::keyClick(harness->window(), c.toLatin1());
      if (!waitFor([&] { return input->property("text").toString().size() > before.size(); }, 3000)) return false;
      harness->settleLayout();
    }
    return input->property("text").toString() == text;
  }
  // Types into the text input of the field labelled `label` on the page.
  bool typeInField(const QString& label, const QString& text) {
    QQuickItem* caption = windowItem([&](QQuickItem* i) { return i->property("text").toString() == label && i->inherits("QQuickText"); });
    for (QQuickItem* up = caption ? caption->parentItem() : nullptr; up; up = up->parentItem()) {
      QQuickItem* input = nullptr;
      std::vector<QQuickItem*> pending{up};
      while (!input && !pending.empty()) {
        QQuickItem* i = pending.back();
        pending.pop_back();
        if (i->inherits("QQuickTextInput") && i->isVisible()) input = i;
        for (QQuickItem* c : i->childItems()) pending.push_back(c);
      }
      if (!input) continue;
      bringIntoSight(input);
      tapItem(input);
      input->forceActiveFocus();
      typeText(harness->window(), text);
      return waitFor([&] { return input->property("text").toString() == text; }, 5000);
    }
    return false;
  }
  // The text of the topmost visible item named `name` on the page (a list's first row).
  QString topmostText(const QString& name) const {
    QQuickItem* top = nullptr;
    windowItem([&](QQuickItem* i) {
      if (i->objectName() == name && (!top || sceneRect(i).top() < sceneRect(top).top())) top = i;
      return false;
    });
    return top ? top->property("text").toString() : QString();
  }
  // A pick sheet of the wizard: the name searched, its row tapped, the sheet closed.
  bool pickInSheet(const QString& name) {
    if (!waitFor([&] { return findInWindow(u"wizardPickSearch"_s) != nullptr; })) return false;
    // The sheet slides up: it is tapped once it stands still.
    harness->settleStill();
    if (QQuickItem* search = findInWindow(u"wizardPickSearch"_s)) {
      tapItem(search);
      typeText(harness->window(), name);
      if (!waitFor([&] { return search->property("text").toString() == name; }, 5000)) {
        std::printf("road: the pick sheet's search reads \"%s\"\n", qPrintable(search->property("text").toString()));
        return false;
      }
      harness->settleStill();
    }
    // The list's own row (a row it holds for reuse may still carry the name elsewhere).
    QQuickItem* row = nullptr;
    if (!waitFor([&] {
          harness->settleLayout();
          QQuickItem* list = findInWindow(u"wizardPickRows"_s);
          return list && (row = listRow(list, [&](QQuickItem* r) { return r->property("main").toString() == name; }));
        })) {
      dumpNamed("pick sheet");
      return false;
    }
    bringIntoSight(row);
    tapItem(row);
    if (waitFor([&] { return findInWindow(u"wizardPickSearch"_s) == nullptr; })) return true;

    std::printf("road: the pick sheet stays open after its row \"%s\" was tapped\n", qPrintable(name));
    return false;
  }
  // The first row of the list view `list` that `pick` takes, as the view holds it at its index.
  static QQuickItem* listRow(QQuickItem* list, const std::function<bool(QQuickItem*)>& pick) {
    const int count = list->property("count").toInt();
    for (int i = 0; i < count; ++i) {
      QQuickItem* r = nullptr;
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, r), Q_ARG(int, i));
      if (r && pick(r)) return r;
    }
    return nullptr;
  }
  // Every visible named item with its text, for a failure's message.
  void dumpNamed(const char* what) {
    harness->settleLayout();
    std::printf("==== %s on %s\n", what, qPrintable(currentId()));
    std::vector<QQuickItem*> pending{harness->window()->contentItem()};
    while (!pending.empty()) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (!i->isVisible()) continue;
      if (!i->objectName().isEmpty() || i->inherits("QQuickText"))
        std::printf("N %s = %s\n", qPrintable(i->objectName()), qPrintable(i->property("text").toString()));
      const QList<QQuickItem*> kids = i->childItems();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) pending.push_back(*it);
    }
  }

  QString companyGuid;
  QString companyName;

  // Sign-up on the phone; the PC fetches Tally's companies and syncs the first into the workspace; the phone
  // signs into that workspace and the shell opens on its books, the first-start decks left by their back.
  void signUpOnThePhone() {
    startProgram(true, QSize(390, 844));
    ASSERT_TRUE(waitFor([&] { return currentId() != ScreenIds::splash && !currentId().isEmpty(); }, 20000)) << shown("road_start");
    ASSERT_EQ(currentId(), ScreenIds::onboardingFlow) << shown("road_first");
    Navigator::instance().replaceAll(ScreenIds::mobileOnboardingFlow, {{u"step"_s, u"signIn"_s}});
    ASSERT_TRUE(onPhoneStep(MobStep::SignIn)) << shown("road_sign_in");
    QQuickItem* createOne = windowItem([](QQuickItem* i) { return i->property("text").toString() == u"Create one"; });
    ASSERT_NE(createOne, nullptr) << shown("road_sign_in_link");
    tapItem(createOne);
    ASSERT_TRUE(onPhoneStep(MobStep::CreateAccount)) << shown("road_create");
    const QString email = u"ravi@kumar.example"_s;
    const std::pair<const char*, QString> fields[] = {
        {"createFullName", u"Ravi Kumar"_s}, {"createCompany", u"Kumar Stores"_s}, {"createEmail", email},
        {"createMobile", u"98765 43210"_s},  {"createPassword", kRoadPassword},    {"createConfirm", kRoadPassword}};
    for (const auto& [field, text] : fields) ASSERT_TRUE(typeInPhoneField(QLatin1String(field), text)) << field;
    ASSERT_TRUE(click(u"createButton"_s));
    ASSERT_TRUE(onPhoneStep(MobStep::VerifyEmail)) << shown("road_verify");
    const QString code = codeFor(email);
    ASSERT_FALSE(code.isEmpty()) << cloud.output().toStdString();
    ASSERT_TRUE(type(u"verifyCode"_s, code));

    ASSERT_TRUE(onPhoneStep(MobStep::Workspace)) << shown("road_workspace");
    QPointer<MobWorkspaceStepState> workspace = phoneStep<MobWorkspaceStepState>();
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitFor([&] { return !workspace->loadingList(); }));
    workspace->setName(u"Kumar Stores"_s);
    workspace->proceed();
    ASSERT_TRUE(onPhoneStep(MobStep::InstallConnector)) << shown("road_install");

    // The PC that runs Tally: its companies fetched, the first fully synced into this workspace.
    OnbCompanyStepServices pc;
    run(pc.syncCompanies());
    const QList<QVariantMap> rows = run(pc.companyRows());
    ASSERT_FALSE(rows.isEmpty());
    companyGuid = rows.first().value(u"company_guid"_s).toString();
    companyName = rows.first().value(u"company_name"_s).toString();
    run(pc.saveCompanyGuid(companyGuid));
    run(BackgroundSyncService::instance().startFullSync(companyGuid, companyName));
    ASSERT_TRUE(waitFor([] { return !BackgroundSyncService::instance().isRunning(); }, 180000));
    // The PC's choice is the PC's: the phone keeps its own.
    prefs.remove(u"selected_company_guid"_s);
    AppState::setSelectedCompany(std::nullopt);

    phoneFlow()->back();
    ASSERT_TRUE(onPhoneStep(MobStep::Workspace)) << shown("road_workspace_again");
    workspace = phoneStep<MobWorkspaceStepState>();
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitFor([&] { return !workspace->loadingList(); }));
    ASSERT_TRUE(shellOpensAfter([&] { workspace->proceed(); })) << shown("road_shell");
    for (int deck = 0; deck < 4; ++deck) {
      if (!waitFor([&] { return currentId() == ScreenIds::onbDeckLaunch; }, deck ? 3000 : 10000)) break;
      harness->settleLayout();
      QQuickItem* back = nullptr;
      ASSERT_TRUE(waitFor([&] { return (back = findOnPage(u"onb-deck-back"_s)) != nullptr; })) << shown("road_deck");
      tapItem(back);
      ASSERT_TRUE(waitFor([&] { return currentId() != ScreenIds::onbDeckLaunch; })) << shown("road_deck_left");
    }
    ASSERT_EQ(currentId(), ScreenIds::appShell) << shown("road_home");
  }
};

// A plain debtor, creditor, bank and cash ledger of the books: parties kept without bills first.
struct RoadParties {
  const sb::Ledger *debtor = nullptr, *creditor = nullptr, *bank = nullptr, *cash = nullptr;
};
RoadParties roadParties() {
  RoadParties p;
  for (const bool billWise : {false, true})
    for (const auto& l : roadBooks().ledgers) {
      const bool plain = std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 31 && c < 127; });
      if (!plain || l.name.find('(') != std::string::npos || l.isBillwiseOn != billWise) continue;
      if (!p.debtor && l.parent == "Sundry Debtors") p.debtor = &l;
      if (!p.creditor && l.parent == "Sundry Creditors") p.creditor = &l;
      if (!p.bank && l.parent == "Bank Accounts") p.bank = &l;
      if (!p.cash && l.parent == "Cash-in-Hand") p.cash = &l;
    }
  return p;
}

using Lines = std::map<QString, qint64>;  // paise by ledger name, Tally's sign (a debit negative)

// On the phone, signed in as a new user walks in: a payment entered by hand in the wizard and a receipt typed
// as a sentence, both by taps; on the office PC the "Mobile vouchers" page writes them into Tally; Tally
// holds each once, as entered, a second write adds nothing, and the next sync brings both into the cloud.
TEST_F(PhoneRoad, PhoneVouchersReachTallyOnceByTaps) {
  signUpOnThePhone();
  if (HasFatalFailure()) return;
  ASSERT_EQ(companyName.toStdString(), roadBooks().company.name);
  // The phone keeps the company it opened on, for every reader: nothing wrote it for the phone.
  EXPECT_EQ(prefs.text(u"selected_company_guid"_s).value_or(QString()), companyGuid);
  const RoadParties parties = roadParties();
  ASSERT_TRUE(parties.debtor && parties.creditor && parties.bank && parties.cash);

  // "+ Add Voucher", "Manual entry": a payment of 3,456.78 to the creditor from cash.
  ASSERT_TRUE(clickInWindow(u"floatingButtonTap"_s)) << shown(u"road_fab"_s);
  ASSERT_TRUE(waitFor([&] { return findInWindow(u"add-voucher-by-hand"_s) != nullptr; })) << shown(u"road_chooser"_s);
  harness->settleStill();
  ASSERT_TRUE(clickInWindow(u"add-voucher-by-hand"_s));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::mobileAddVoucherWizard; })) << shown(u"road_wizard"_s);
  QPointer<MobileAddVoucherWizardScreenState> wizard;
  ASSERT_TRUE(waitFor([&] { return (wizard = stateOf<MobileAddVoucherWizardScreenState>()) && wizard->ready(); }, 30000))
      << shown(u"road_wizard_ready"_s);
  ASSERT_TRUE(tapNamed(u"type-box"_s));
  ASSERT_TRUE(pickInSheet(u"Payment"_s)) << shown(u"road_type"_s);
  ASSERT_TRUE(waitFor([&] { return textOf(u"type-value"_s) == u"Payment"_s; })) << shown(u"road_type_set"_s);
  ASSERT_TRUE(tapNamed(u"wizardMain"_s));
  ASSERT_TRUE(waitFor([&] { return findOnPage(u"entry:1:ledger-box"_s) != nullptr; })) << shown(u"road_lines"_s);
  for (int i = 0; i < 2; ++i) {
    const QString line = u"entry:%1:"_s.arg(i);
    const bool debit = wizard->entryRows()[size_t(i)].debit;
    ASSERT_TRUE(tapNamed(line + u"ledger-box"_s));
    ASSERT_TRUE(pickInSheet(qs(debit ? parties.creditor->name : parties.cash->name))) << shown(u"road_ledger"_s);
    ASSERT_TRUE(typeNamed(line + u"amount-input"_s, u"3456.78"_s)) << shown(u"road_amount"_s);
    if (findOnPage(line + u"billType-box"_s)) {
      ASSERT_TRUE(tapNamed(line + u"billType-box"_s));
      ASSERT_TRUE(pickInSheet(u"On Account"_s)) << shown(u"road_bill"_s);
    }
  }
  ASSERT_TRUE(tapNamed(u"wizardMain"_s));
  ASSERT_TRUE(waitFor([&] { return textOf(u"wizardStepTitle"_s) == u"Review & queue"_s; })) << shown(u"road_review"_s);
  EXPECT_EQ(textOf(u"reviewTotal"_s), u"3,456.78"_s);
  const QString manualId = wizard->remoteId();
  ASSERT_FALSE(manualId.isEmpty());
  QString snack;
  ASSERT_TRUE(tapNamed(u"wizardMain"_s));
  ASSERT_TRUE(waitFor([&] {
    if (QQuickItem* t = findInWindow(u"snackBarText"_s)) snack = t->property("text").toString();
    return currentId() == ScreenIds::pendingVouchers;
  }, 30000)) << shown(u"road_queued"_s);
  EXPECT_EQ(snack, u"Queued. Your Windows app will post it to Tally."_s);
  ASSERT_TRUE(waitFor([&] { return textOf(u"pendingBadgeText"_s) == u"QUEUED"_s; })) << shown(u"road_pending"_s);
  ASSERT_TRUE(tapNamed(u"backButton"_s));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::appShell; })) << shown(u"road_back_home"_s);

  // "AI entry": the sentence alone makes the receipt; the bills it sets off are the user's to accept.
  harness->settleStill();
  ASSERT_TRUE(clickInWindow(u"floatingButtonTap"_s));
  ASSERT_TRUE(waitFor([&] { return findInWindow(u"add-voucher-ai"_s) != nullptr; })) << shown(u"road_chooser_ai"_s);
  harness->settleStill();
  ASSERT_TRUE(clickInWindow(u"add-voucher-ai"_s));
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::mobileVoucherPrompt; }, 30000)) << shown(u"road_prompt"_s);
  QPointer<VoucherPromptScreenState> prompt;
  ASSERT_TRUE(waitFor([&] { return (prompt = stateOf<VoucherPromptScreenState>()) && findOnPage(u"voucher.prompt"_s); }))
      << shown(u"road_prompt_open"_s);
  const QString sentence = u"received 12000 from %1 into %2"_s.arg(qs(parties.debtor->name), qs(parties.bank->name));
  ASSERT_TRUE(typeNamed(u"voucher.prompt"_s, sentence));
  ASSERT_TRUE(tapUntil(u"voucher.prepare"_s, [&] { return prompt->stage() != VoucherPromptScreenState::Stage::Compose; }))
      << shown(u"road_prepare"_s);
  QStringList asked;
  for (int step = 0; step < 4; ++step) {
    ASSERT_TRUE(waitFor([&] { return prompt && !prompt->busy(); }, 30000)) << shown(u"road_understand"_s);
    harness->settleLayout();
    if (findOnPage(u"voucher.send"_s)) break;
    // What the sentence says is never asked again: only the bills to set off come between.
    if (prompt->understanding() && prompt->understanding()->question()) asked << prompt->understanding()->question()->id;
    ASSERT_TRUE(findOnPage(u"voucher.continue"_s)) << shown(u"road_asked"_s);
    const QString before = textOf(u"voucher.title"_s) + textOf(u"settlement.heading"_s);
    ASSERT_TRUE(tapUntil(u"voucher.continue"_s, [&] { return prompt->busy() || !findOnPage(u"settlement.heading"_s); }))
        << before.toStdString() << shown(u"road_continue"_s);
  }
  EXPECT_TRUE(asked.isEmpty() || asked == QStringList{u"bill"_s}) << asked.join(u", "_s).toStdString();
  ASSERT_TRUE(findOnPage(u"voucher.send"_s)) << shown(u"road_ready"_s);
  ASSERT_TRUE(waitFor([&] { return !prompt->balanceLoading(); }, 20000));
  ASSERT_TRUE(tapUntil(u"voucher.send"_s, [&] { return findInWindow(u"postCheck.post"_s) != nullptr; })) << shown(u"road_send"_s);
  harness->settleStill();
  EXPECT_EQ(textOf(u"postCheck.who"_s).toStdString(), parties.debtor->name);
  QQuickItem* checkedAmount = findInWindow(u"postCheck.amount"_s);
  ASSERT_TRUE(checkedAmount) << shown(u"road_post_check"_s);
  EXPECT_EQ(checkedAmount->property("text").toString().toStdString(), "₹12,000.00");
  ASSERT_TRUE(tapUntil(u"postCheck.post"_s, [&] { return prompt->stage() == VoucherPromptScreenState::Stage::After; }, 8))
      << shown(u"road_post"_s);
  ASSERT_TRUE(waitFor([&] { return textOf(u"after.head"_s) == u"Queued, not in Tally yet."_s; }, 20000)) << shown(u"road_after"_s);
  ASSERT_TRUE(prompt->posted());
  const QString aiId = QString::fromStdString(prompt->posted()->data().value("remoteIdUsed", std::string()));
  ASSERT_FALSE(aiId.isEmpty());
  EXPECT_NE(aiId, manualId);

  // Tally's vouchers of the day before the office PC writes.
  const QString day = clock->nowUtc().addSecs(5 * 3600 + 1800).date().toString(u"yyyyMMdd"_s);
  TallyService office;
  const QStringList before = run(office.fetchVoucherGUIDs(companyName, day, day));

  // The office PC's "Mobile vouchers" page: both fetched from the cloud and written into Tally by its button.
  QmlHarness desk;
  MobileVoucherInboxScreenState* inbox = nullptr;
  const auto view = ScreenRegistry::viewFor(ScreenIds::mobileVoucherInbox);
  ASSERT_TRUE(view);
  ASSERT_TRUE(desk.load(*view, {}, QSize(1280, 800), [&](QObject* o) { inbox = qobject_cast<MobileVoucherInboxScreenState*>(o); }));
  ASSERT_TRUE(inbox);
  const auto deskTap = [&](const QString& name) {
    desk.settleLayout();
    auto* item = qobject_cast<QQuickItem*>(desk.find(name));
    if (!item || !item->isVisible() || !item->isEnabled()) return false;
    tapItem(item);
    return true;
  };
  ASSERT_TRUE(desk.settleUntil([&] { return !inbox->busyLoading() && !inbox->fetching() && inbox->toWrite() == 2; }, 30000))
      << inbox->toWrite() << " to write; " << inbox->notice().toStdString();
  ASSERT_TRUE(deskTap(u"inboxWrite"_s)) << inbox->writeLabel().toStdString();
  ASSERT_TRUE(desk.settleUntil([&] { return !inbox->writing() && inbox->toWrite() == 0; }, 60000))
      << inbox->toWrite() << " to write; " << inbox->notice().toStdString() << " " << inbox->progressText().toStdString();

  // Tally holds each once, as entered.
  const QStringList after = run(office.fetchVoucherGUIDs(companyName, day, day));
  QStringList added;
  for (const QString& g : after)
    if (!before.contains(g)) added << g;
  ASSERT_EQ(added.size(), 2) << after.size() << " vouchers on the day, " << before.size() << " before";
  for (const QString& g : added) EXPECT_EQ(after.count(g), 1) << g.toStdString();
  const QList<Voucher> written = run(office.fetchVouchersByGuids(companyName, added, day, day));
  ASSERT_EQ(written.size(), 2);
  std::map<QString, Lines> byType;
  std::map<QString, QString> guidOfType;
  for (const Voucher& v : written) {
    for (const LedgerEntry& e : v.ledgerEntries) byType[v.voucherType][e.ledgerName] += std::llround(e.amount * 100);
    guidOfType[v.voucherType] = v.voucherGuid;
  }
  EXPECT_EQ(byType[u"Payment"_s], (Lines{{qs(parties.creditor->name), -345678}, {qs(parties.cash->name), 345678}}));
  EXPECT_EQ(byType[u"Receipt"_s], (Lines{{qs(parties.debtor->name), 1200000}, {qs(parties.bank->name), -1200000}}));

  // Fetched and written again: nothing more reaches Tally.
  ASSERT_TRUE(deskTap(u"inboxFetch"_s));
  ASSERT_TRUE(desk.settleUntil([&] { return !inbox->busyLoading() && !inbox->fetching(); }, 30000));
  EXPECT_EQ(inbox->toWrite(), 0);
  if (deskTap(u"inboxWrite"_s)) desk.settleUntil([&] { return !inbox->writing(); }, 60000);
  EXPECT_EQ(run(office.fetchVoucherGUIDs(companyName, day, day)).size(), after.size());

  // The next sync brings both into the cloud with Tally's lines.
  run(BackgroundSyncService::instance().startFullSync(companyGuid, companyName));
  ASSERT_TRUE(waitFor([] { return !BackgroundSyncService::instance().isRunning(); }, 180000));
  CloudRows rows(home->path() + u"/cloud-pg"_s);
  ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
  for (const auto& [type, guid] : guidOfType) {
    SCOPED_TRACE(type.toStdString());
    EXPECT_EQ(rows.one(u"SELECT count(*) FROM ingest_rows WHERE tbl = 'vouchers' AND row->>'voucher_guid' = $1"_s, {guid}), u"1"_s);
    EXPECT_EQ(rows.linesOf(guid), byType[type]);
  }
  EXPECT_TRUE(desk.warnings().isEmpty()) << desk.warnings().join('\n').toStdString();
}

// ---- the books' own figures, worked out from the vouchers ----

bool roadCounts(const sb::Voucher& v) { return !v.isCancelled && !v.isDeleted && !v.isOptional; }

// Every ledger's closing at the end of a day, Tally's sign (a debit negative): its opening and every line.
std::map<std::string, sb::Paise> roadClosingsOn(const std::string& asOn) {
  std::map<std::string, sb::Paise> out;
  for (const sb::Ledger& l : roadBooks().ledgers) out[l.name] = l.openingBalance;
  for (const sb::Voucher& v : roadBooks().vouchers)
    if (roadCounts(v) && v.date <= asOn)
      for (const sb::LedgerLine& line : v.ledgerLines) out[line.ledgerName] += line.amount;
  return out;
}

// The profit and loss root each ledger sits under, through any depth of groups.
std::map<std::string, std::string> roadRoots() {
  static const char* const kRoots[] = {"Sales Accounts",  "Purchase Accounts", "Direct Incomes",
                                       "Direct Expenses", "Indirect Incomes",  "Indirect Expenses"};
  const sb::Books& b = roadBooks();
  std::map<std::string, const sb::Group*> groups;
  for (const sb::Group& g : b.groups) groups[g.name] = &g;
  const auto isRoot = [&](const std::string& n) { return std::find(std::begin(kRoots), std::end(kRoots), n) != std::end(kRoots); };
  std::map<std::string, std::string> out;
  for (const sb::Ledger& l : b.ledgers) {
    std::string g = l.parent;
    for (int step = 0; step < 64 && !g.empty(); ++step) {
      const auto it = groups.find(g);
      const std::string reserved = it == groups.end() ? std::string() : it->second->reservedName;
      if (isRoot(g) || isRoot(reserved)) {
        out[l.name] = isRoot(g) ? g : reserved;
        break;
      }
      g = it == groups.end() ? std::string() : it->second->parent;
    }
  }
  return out;
}

sb::Paise roadStockValue(const std::string& on) {
  sb::Paise sum = 0;
  for (const sb::ItemClosing& c : sb::stockClosings(roadBooks(), on)) sum += c.value;
  return sum;
}

// Each debtor's money past its due date on the day, from his bills: his opening bills and the New Refs of
// his sales, less every Agst Ref made on them by then; a small leftover of a bill is not chased.
std::map<std::string, sb::Paise> roadOverdueOn(const std::string& asOn) {
  const sb::Books& b = roadBooks();
  struct Bill {
    std::string date, period;
    sb::Paise original = 0, open = 0;
  };
  std::map<std::string, std::map<std::string, Bill>> billsOf;
  std::map<std::string, std::string> periodOf;
  for (const sb::Ledger& l : b.ledgers) {
    if (!sales_books_figures::underGroup(b, l.name, "Sundry Debtors")) continue;
    periodOf[l.name] = l.billCreditPeriod;
    for (const sb::OpeningBill& ob : l.openingBills)
      if (ob.openingBalance < 0) billsOf[l.name][ob.name] = {ob.billDate, ob.creditPeriod, -ob.openingBalance, -ob.openingBalance};
  }
  for (const sb::Voucher& v : b.vouchers) {
    if (!roadCounts(v) || v.date > asOn) continue;
    for (const sb::LedgerLine& line : v.ledgerLines) {
      if (!periodOf.count(line.ledgerName)) continue;
      auto& his = billsOf[line.ledgerName];
      for (const sb::BillRef& ref : line.bills) {
        if (ref.billType == "New Ref" && v.kind == sb::VoucherKind::Sales && ref.amount < 0)
          his[ref.name] = {ref.billDate.empty() ? v.date : ref.billDate, ref.creditPeriod, -ref.amount, -ref.amount};
        else if (ref.billType == "Agst Ref" && his.count(ref.name))
          his[ref.name].open += -ref.amount;
      }
    }
  }
  const QDate day = QDate::fromString(qs(asOn), u"yyyyMMdd"_s);
  std::map<std::string, sb::Paise> out;
  for (const auto& [name, bills] : billsOf)
    for (const auto& [ref, bill] : bills) {
      const bool leftover = bill.open <= 100 || (bill.open <= 500 && bill.open * 20 < bill.original);
      const QString period = qs(bill.period.empty() ? periodOf.at(name) : bill.period);
      const QRegularExpressionMatch days = QRegularExpression(u"^\\s*(\\d{1,5})\\s*days?\\s*$"_s, QRegularExpression::CaseInsensitiveOption).match(period);
      if (bill.open <= 0 || leftover || !days.hasMatch()) continue;
      if (QDate::fromString(qs(bill.date), u"yyyyMMdd"_s).addDays(days.captured(1).toInt()) < day) out[name] += bill.open;
    }
  return out;
}

// A money text as the pages write it ("₹5,96,229.71", "−₹7.31 L", "₹6.55 K") in paise, and the paise one unit
// of its last digit stands for (1 for an exact figure, ₹500 for "7.31 L").
struct ShownMoney {
  bool read = false;
  double paise = 0;
  double step = 1;
};
ShownMoney shownMoney(QString text) {
  text.remove(QChar(0x200B));
  ShownMoney m;
  const QRegularExpression shape(u"^\\s*([−-])?\\s*₹\\s*([0-9,]+(?:\\.([0-9]+))?)\\s*(Cr|L|K)?\\s*$"_s);
  const QRegularExpressionMatch x = shape.match(text);
  if (!x.hasMatch()) return m;
  QString digits = x.captured(2);
  digits.remove(QLatin1Char(','));
  const int decimals = int(x.captured(3).size());
  const QString unit = x.captured(4);
  const double scale = unit == u"Cr" ? 1e7 : unit == u"L" ? 1e5 : unit == u"K" ? 1e3 : 1.0;
  m.read = true;
  m.paise = digits.toDouble() * scale * 100.0 * (x.captured(1).isEmpty() ? 1 : -1);
  m.step = std::pow(10.0, -decimals) * scale * 100.0;
  return m;
}

// The figure shown equals the books' to the last digit it shows (half a step either way for a rounded one).
::testing::AssertionResult showsPaise(const QString& shown, sb::Paise books) {
  const ShownMoney m = shownMoney(shown);
  if (!m.read) return ::testing::AssertionFailure() << "\"" << shown.toStdString() << "\" is not a money figure";
  if (std::abs(m.paise - double(books)) <= m.step / 2 + 0.01) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shown \"" << shown.toStdString() << "\", the books say " << books / 100 << "."
                                       << std::abs(books % 100) / 10 << std::abs(books % 10);
}

// The six plain questions typed into the assistant on the phone, each opening its answer, whose figure is the
// books' own: last month's net sales, the debtor who owes most, the cash held, this year's items, this year's
// profit, and what is owed to one supplier named as typed.
TEST_F(PhoneRoad, AssistantAnswersTheSixQuestionsFromTheBooks) {
  signUpOnThePhone();
  if (HasFatalFailure()) return;
  const sb::Books& b = roadBooks();
  ASSERT_EQ(companyName.toStdString(), b.company.name);
  // The day of the phone: "this year" runs from 1 April, "last month" is the one before today's.
  const QDate today = clock->nowUtc().addSecs(5 * 3600 + 1800).date();
  const QDate fyStartDay(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
  const QDate lastMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
  const auto ymd = [](const QDate& d) { return d.toString(u"yyyyMMdd"_s).toStdString(); };
  const std::string asOn = ymd(today), fyStart = ymd(fyStartDay);
  const std::map<std::string, sb::Paise> closing = roadClosingsOn(asOn);

  // What the books say, worked out before asking.
  const sb::Paise lastMonthSales = sales_books_figures::salesBetween(b, ymd(lastMonth), ymd(lastMonth.addMonths(1).addDays(-1))).netPaise;
  std::string mostOwing;
  sb::Paise mostOwed = 0;
  sb::Paise cashHeld = 0;
  const sb::Ledger* supplier = nullptr;
  for (const sb::Ledger& l : b.ledgers) {
    if (sales_books_figures::underGroup(b, l.name, "Sundry Debtors") && -closing.at(l.name) > mostOwed)
      mostOwing = l.name, mostOwed = -closing.at(l.name);
    if (sales_books_figures::underGroup(b, l.name, "Cash-in-Hand")) cashHeld -= closing.at(l.name);
    // A real supplier of the books, named with an ampersand as "Ganesh & Sons" would be: the one owed most.
    const bool plain = std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 31 && c < 127; });
    if (plain && l.name.find('&') != std::string::npos && sales_books_figures::underGroup(b, l.name, "Sundry Creditors") &&
        closing.at(l.name) > 0 && (!supplier || closing.at(l.name) > closing.at(supplier->name)))
      supplier = &l;
  }
  ASSERT_GT(mostOwed, 0);
  ASSERT_NE(cashHeld, 0);
  ASSERT_TRUE(supplier) << "the books hold a supplier with an ampersand in his name";
  std::map<std::string, sb::Paise> byItem;
  sb::Paise itemSales = 0;
  for (const sb::Voucher& v : b.vouchers) {
    if (!roadCounts(v) || v.date < fyStart || v.date > asOn) continue;
    const std::string root = sales_books_figures::rootOf(b, v.voucherType);
    if (root != "Sales" && root != "Credit Note") continue;
    for (const sb::StockLine& line : v.stockLines) {
      const sb::Paise p = root == "Credit Note" ? -std::llabs(line.amount) : std::llabs(line.amount);
      byItem[line.itemName] += p;
      itemSales += p;
    }
  }
  const auto bestItem = std::max_element(byItem.begin(), byItem.end(), [](const auto& x, const auto& y) { return x.second < y.second; });
  ASSERT_NE(bestItem, byItem.end());
  std::map<std::string, sb::Paise> root;
  const std::map<std::string, std::string> roots = roadRoots();
  for (const sb::Voucher& v : b.vouchers)
    if (roadCounts(v) && v.date >= fyStart && v.date <= asOn)
      for (const sb::LedgerLine& line : v.ledgerLines)
        if (const auto it = roots.find(line.ledgerName); it != roots.end()) root[it->second] += line.amount;
  const sb::Paise netProfit = root["Sales Accounts"] + root["Direct Incomes"] + root["Purchase Accounts"] + root["Direct Expenses"] +
                              roadStockValue(asOn) - roadStockValue(ymd(fyStartDay.addDays(-1))) + root["Indirect Incomes"] +
                              root["Indirect Expenses"];

  // The raised Ask tab opens the assistant over the home.
  harness->settleStill();
  ASSERT_TRUE(clickInWindow(u"askVelmoraTap"_s)) << shown(u"ask_tab"_s);
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::assistant; })) << shown(u"ask_open"_s);
  // Asks `question` by typing it and tapping Ask; gives the id of the answer page it opened, settled.
  const auto ask = [&](const QString& question) -> QString {
    QQuickItem* input = nullptr;
    if (!waitFor([&] { return (input = findOnPage(u"ai-ask-input"_s)) && input->isEnabled(); }, 20000)) return {};
    tapItem(input);
    typeText(harness->window(), question);
    if (!waitFor([&] { return input->property("text").toString() == question; }, 5000) || !tapNamed(u"ai-ask-send"_s)) return {};
    if (!waitFor([&] { return currentId() != ScreenIds::assistant; }, 30000)) return {};
    waitFor([&] {
      QObject* page = currentPage();
      auto* state = page ? qobject_cast<ScreenState*>(page->property("screenState").value<QObject*>()) : nullptr;
      return state && !state->loading();
    }, 30000);
    harness->settleLayout();
    return currentId();
  };
  // Back to the assistant by the answer's own back control.
  const auto backToTheAssistant = [&] {
    ASSERT_TRUE(tapNamed(u"backButton"_s)) << shown(u"ask_back"_s);
    ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::assistant; })) << shown(u"ask_back_again"_s);
  };
  const auto shownText = [&](const QString& name) {
    QString t;
    waitFor([&] { return !(t = textOf(name)).isEmpty(); }, 15000);
    return t;
  };

  {
    SCOPED_TRACE("sales last month");
    ASSERT_EQ(ask(u"sales last month"_s), u"finalQuestionAnswer"_s) << shown(u"ask_sales"_s);
    EXPECT_EQ(textOf(u"qbHeroPeriod"_s).toStdString(),
              (lastMonth.toString(u"dd-MMM-yyyy"_s) + u" to "_s + lastMonth.addMonths(1).addDays(-1).toString(u"dd-MMM-yyyy"_s)).toStdString());
    EXPECT_TRUE(showsPaise(shownText(u"qbHeroExact"_s), lastMonthSales));
    backToTheAssistant();
  }
  {
    SCOPED_TRACE("who owes me the most");
    ASSERT_EQ(ask(u"who owes me the most"_s), u"partyBalanceQuestion"_s) << shown(u"ask_owes"_s);
    EXPECT_EQ(shownText(u"partyBalanceLeader"_s).toStdString(), mostOwing);
    EXPECT_TRUE(showsPaise(shownText(u"partyBalanceHeadlineExact"_s), mostOwed));
    backToTheAssistant();
  }
  {
    SCOPED_TRACE("cash in hand");
    ASSERT_EQ(ask(u"cash in hand"_s), u"finalQuestionAnswer"_s) << shown(u"ask_cash"_s);
    EXPECT_TRUE(showsPaise(shownText(u"qbHeroExact"_s), cashHeld));
    backToTheAssistant();
  }
  {
    SCOPED_TRACE("top items this year");
    ASSERT_EQ(ask(u"top items this year"_s), u"finalQuestionAnswer"_s) << shown(u"ask_items"_s);
    EXPECT_TRUE(showsPaise(shownText(u"qbHeroExact"_s), itemSales));
    // The list's first row, the one on top.
    EXPECT_EQ(topmostText(u"qbRankedRowName"_s).toStdString(), bestItem->first);
    EXPECT_TRUE(showsPaise(topmostText(u"qbRankedRowValue"_s), bestItem->second));
    backToTheAssistant();
  }
  {
    SCOPED_TRACE("profit this year");
    ASSERT_EQ(ask(u"profit this year"_s), u"profitQuestion"_s) << shown(u"ask_profit"_s);
    EXPECT_TRUE(showsPaise(shownText(u"profit-hero-amount"_s), netProfit));
    backToTheAssistant();
  }
  {
    SCOPED_TRACE("what is owed to a supplier");
    const QString question = u"how much do I owe "_s + qs(supplier->name);
    ASSERT_EQ(ask(question), u"ledgerClosingQuestion"_s) << shown(u"ask_supplier"_s);
    EXPECT_EQ(shownText(u"ledgerClosingLedger"_s).toStdString(), supplier->name);
    EXPECT_TRUE(showsPaise(shownText(u"ledgerClosingExact"_s), closing.at(supplier->name)));
    EXPECT_EQ(textOf(u"ledgerClosingSide"_s).toStdString(), "Credit");
    backToTheAssistant();
  }
}

// "Whom should I chase first?" from the phone's Question Bank: the late money, the customers who owe it, the
// calls for today and the list's first rows are the books' own overdue money, debtor by debtor; a debtor who
// bought nothing this year but owes from earlier years is followed up too.
TEST_F(PhoneRoad, ChaseListHoldsEveryDebtorOnThePhone) {
  signUpOnThePhone();
  if (HasFatalFailure()) return;
  const sb::Books& b = roadBooks();
  ASSERT_EQ(companyName.toStdString(), b.company.name);
  const QDate today = clock->nowUtc().addSecs(5 * 3600 + 1800).date();
  const std::string asOn = today.toString(u"yyyyMMdd"_s).toStdString();
  const std::string fyStart = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(u"yyyyMMdd"_s).toStdString();
  std::vector<std::pair<std::string, sb::Paise>> late;  // most late money first
  sb::Paise lateTotal = 0;
  for (const auto& [name, paise] : roadOverdueOn(asOn))
    if (paise > 0) late.emplace_back(name, paise), lateTotal += paise;
  std::stable_sort(late.begin(), late.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  ASSERT_GE(late.size(), 5u);
  std::set<std::string> boughtThisYear;
  for (const sb::Voucher& v : b.vouchers)
    if (roadCounts(v) && v.kind == sb::VoucherKind::Sales && v.date >= fyStart && v.date <= asOn) boughtThisYear.insert(v.partyLedgerName);
  const auto quiet = std::find_if(late.begin(), late.end(), [&](const auto& x) { return !boughtThisYear.count(x.first); });
  ASSERT_NE(quiet, late.end()) << "the books have a debtor who owes late money and bought nothing this year";

  // The raised Ask tab, its Question Bank, the question's row.
  harness->settleStill();
  ASSERT_TRUE(clickInWindow(u"askVelmoraTap"_s)) << shown(u"chase_ask"_s);
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::assistant; })) << shown(u"chase_assistant"_s);
  ASSERT_TRUE(tapNamed(u"ai-ask-segment-1"_s));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitFor([&] {
    return (row = windowItem([](QQuickItem* i) {
              return i->objectName() == u"qb-question-wording"_s && i->property("text").toString() == u"Whom should I chase first?"_s;
            })) != nullptr;
  }, 20000)) << shown(u"chase_bank"_s);
  bringIntoSight(row);
  tapItem(row);
  ASSERT_TRUE(waitFor([&] { return currentId() == u"chaseList"_s; }, 20000)) << shown(u"chase_open"_s);
  ASSERT_TRUE(waitFor([&] { return !textOf(u"chase-answer-sentence"_s).isEmpty() && findOnPage(u"chase-rows"_s); }, 30000))
      << shown(u"chase_loaded"_s);
  harness->settleLayout();

  // The head: the late money and how many owe it.
  const QStringList head = textsUnder(findOnPage(u"chase-answer"_s));
  const qsizetype lateAt = head.indexOf(u"Late, from sales"_s);
  ASSERT_GE(lateAt, 0) << head.join(u" | "_s).toStdString();
  ASSERT_LT(lateAt + 2, head.size());
  EXPECT_TRUE(showsPaise(head[lateAt + 2], lateTotal)) << head.join(u" | "_s).toStdString();
  EXPECT_TRUE(head.contains(u"%1 customers · including GST"_s.arg(late.size()))) << head.join(u" | "_s).toStdString();

  // Today's calls: each the books' late money of that customer, most first.
  std::vector<std::pair<std::string, sb::Paise>> calls;
  const std::map<std::string, sb::Paise> lateOf(late.begin(), late.end());
  QList<QQuickItem*> callRows;
  windowItem([&](QQuickItem* i) {
    static const QRegularExpression callRow(u"^chase-call-[0-9a-f]{8}-"_s);
    if (callRow.match(i->objectName()).hasMatch()) callRows << i;
    return false;
  });
  std::sort(callRows.begin(), callRows.end(), [](QQuickItem* x, QQuickItem* y) { return sceneRect(x).top() < sceneRect(y).top(); });
  for (QQuickItem* i : callRows) {
    const QStringList texts = textsUnder(i);
    const auto exact = std::find_if(texts.begin(), texts.end(), [](const QString& t) { return shownMoney(t).read && shownMoney(t).step == 1; });
    calls.emplace_back(texts.value(0).toStdString(), exact == texts.end() ? -1 : sb::Paise(std::llround(shownMoney(*exact).paise)));
  }
  ASSERT_FALSE(calls.empty()) << shown(u"chase_calls"_s);
  for (size_t i = 0; i < calls.size(); ++i) {
    ASSERT_TRUE(lateOf.count(calls[i].first)) << calls[i].first << " is called but owes no late money in the books";
    EXPECT_EQ(calls[i].second, lateOf.at(calls[i].first)) << calls[i].first;
    if (i) {
      EXPECT_GE(calls[i - 1].second, calls[i].second) << calls[i].first;
    }
  }

  // Everyone to follow up: the first rows are the books' five with most late money.
  const auto listed = [&] {
    std::vector<std::pair<std::string, sb::Paise>> out;
    QQuickItem* rows = findOnPage(u"chase-rows"_s);
    if (!rows || rows->childItems().isEmpty()) return out;
    for (QQuickItem* r : rows->childItems().front()->childItems()) {
      if (r->objectName().isEmpty() || !r->isVisible()) continue;
      const QStringList texts = textsUnder(r);
      const auto exact = std::find_if(texts.begin(), texts.end(), [](const QString& t) { return shownMoney(t).read && shownMoney(t).step == 1; });
      out.emplace_back(texts.value(0).toStdString(), exact == texts.end() ? -1 : sb::Paise(std::llround(shownMoney(*exact).paise)));
    }
    return out;
  };
  const auto first = listed();
  ASSERT_GE(first.size(), 5u) << shown(u"chase_rows"_s);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(first[i], late[i]) << "row " << i + 1;

  // A debtor without a sale this year, found by his name, with his late money.
  QQuickItem* search = findOnPage(u"chase-search"_s);
  ASSERT_TRUE(search);
  bringIntoSight(search);
  tapItem(search);
  typeText(harness->window(), qs(quiet->first));
  ASSERT_TRUE(waitFor([&] {
    const auto now = listed();
    return !now.empty() && now.front().first == quiet->first;
  }, 15000)) << quiet->first << " " << shown(u"chase_quiet"_s);
  EXPECT_EQ(listed().front().second, quiet->second) << quiet->first;
}

// The first invoice of kind `type` this year, up to `asOn`, of a plain-named debtor who owes on the day,
// whose round-off sits on the party's side (the bill rounded to the rupee the party owes).
const sb::Voucher* roadRoundedBill(const std::string& type, const std::string& fyStart, const std::string& asOn,
                                   const std::map<std::string, sb::Paise>& closing) {
  for (const sb::Voucher& v : roadBooks().vouchers) {
    if (!roadCounts(v) || v.voucherType != type || v.date < fyStart || v.date > asOn) continue;
    sb::Paise party = 0, round = 0;
    for (const sb::LedgerLine& l : v.ledgerLines) {
      if (l.isPartyLedger) party = l.amount;
      if (l.ledgerName == "Round Off") round = l.amount;
    }
    const bool plain = std::all_of(v.partyLedgerName.begin(), v.partyLedgerName.end(), [](char c) { return c > 31 && c < 127; });
    if (round != 0 && (round < 0) == (party < 0) && plain && closing.count(v.partyLedgerName) &&
        closing.at(v.partyLedgerName) < 0 && sales_books_figures::underGroup(roadBooks(), v.partyLedgerName, "Sundry Debtors"))
      return &v;
  }
  return nullptr;
}

sb::Paise roadLineOf(const sb::Voucher& v, const std::function<bool(const sb::LedgerLine&)>& pick) {
  sb::Paise sum = 0;
  for (const sb::LedgerLine& l : v.ledgerLines)
    if (pick(l)) sum += l.amount;
  return sum;
}

// A voucher rounded to the rupee, drilled from its party's balance evidence on the phone: a sales bill's total
// is what the party owes for it (the party's line) and its breakup closes on that figure with the round-off
// the books hold; a credit note's card credits the party with his line, each ledger line as booked.
class VoucherCardRoad : public PhoneRoad, public ::testing::WithParamInterface<const char*> {};

TEST_P(VoucherCardRoad, VoucherCardTiesToThePartyOnThePhone) {
  const std::string kind = GetParam() == std::string("CreditNote") ? "Credit Note" : GetParam();
  signUpOnThePhone();
  if (HasFatalFailure()) return;
  ASSERT_EQ(companyName.toStdString(), roadBooks().company.name);
  const QDate today = clock->nowUtc().addSecs(5 * 3600 + 1800).date();
  const std::string asOn = today.toString(u"yyyyMMdd"_s).toStdString();
  const std::string fyStart = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(u"yyyyMMdd"_s).toStdString();
  const std::map<std::string, sb::Paise> closing = roadClosingsOn(asOn);
  const sb::Voucher* bill = roadRoundedBill(kind, fyStart, asOn, closing);
  ASSERT_TRUE(bill) << "the books hold a " << kind << " of a debtor rounded to the rupee this year";
  const sb::Paise partyLine = roadLineOf(*bill, [](const sb::LedgerLine& l) { return l.isPartyLedger; });
  const sb::Paise owed = -partyLine;
  const sb::Paise roundOff = roadLineOf(*bill, [](const sb::LedgerLine& l) { return l.ledgerName == "Round Off"; });
  ASSERT_NE(roundOff, 0) << bill->voucherNumber;

  // "Who owes me the most?", the party found by name, his balance evidence, the bill's month, the bill.
  harness->settleStill();
  ASSERT_TRUE(clickInWindow(u"askVelmoraTap"_s)) << shown(u"card_ask"_s);
  ASSERT_TRUE(waitFor([&] { return currentId() == ScreenIds::assistant; })) << shown(u"card_assistant"_s);
  QQuickItem* input = nullptr;
  ASSERT_TRUE(waitFor([&] { return (input = findOnPage(u"ai-ask-input"_s)) && input->isEnabled(); }, 20000));
  tapItem(input);
  typeText(harness->window(), u"who owes me the most"_s);
  ASSERT_TRUE(tapNamed(u"ai-ask-send"_s));
  ASSERT_TRUE(waitFor([&] { return currentId() == u"partyBalanceQuestion"_s; }, 30000)) << shown(u"card_owes"_s);
  QQuickItem* find = nullptr;
  ASSERT_TRUE(waitFor([&] {
    return !textOf(u"partyBalanceLeader"_s).isEmpty() &&
           (find = windowItem([](QQuickItem* i) { return i->property("placeholderText").toString() == u"Find a party"_s; }));
  }, 30000)) << shown(u"card_find"_s);
  harness->settleStill();
  bringIntoSight(find);
  tapItem(find);
  const QString party = qs(bill->partyLedgerName);
  typeText(harness->window(), party);
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitFor([&] {
    harness->settleLayout();
    return (row = windowItem([&](QQuickItem* i) {
              return i->property("text").toString() == party && i->objectName().isEmpty() && !i->inherits("QQuickTextInput");
            })) != nullptr;
  })) << shown(u"card_party_row"_s);
  bringIntoSight(row);
  tapItem(row);
  ASSERT_TRUE(waitFor([&] { return currentId() == u"partyBalanceEvidence"_s && textOf(u"balanceEvidenceLedger"_s) == party; }, 30000))
      << shown(u"card_evidence"_s);
  const QString month = QDate::fromString(qs(bill->date), u"yyyyMMdd"_s).toString(u"MMM yyyy"_s);
  QQuickItem* monthRow = nullptr;
  ASSERT_TRUE(waitFor([&] { return (monthRow = windowItem([&](QQuickItem* i) { return i->property("text").toString() == month; })) != nullptr; }, 20000))
      << month.toStdString() << " " << shown(u"card_months"_s);
  bringIntoSight(monthRow);
  tapItem(monthRow);
  const QString title = qs(bill->voucherType + " " + bill->voucherNumber);
  QQuickItem* billRow = nullptr;
  ASSERT_TRUE(waitFor([&] { return (billRow = windowItem([&](QQuickItem* i) { return i->property("text").toString() == title; })) != nullptr; }, 20000))
      << title.toStdString() << " " << shown(u"card_month"_s);
  bringIntoSight(billRow);
  tapItem(billRow);
  if (kind == "Credit Note") {
    ASSERT_TRUE(waitFor([&] { return currentId() == u"noteVoucherSnapshot"_s && !textOf(u"note-number-text"_s).isEmpty(); }, 30000))
        << shown(u"card_note"_s);
    harness->settleLayout();
    EXPECT_TRUE(textOf(u"note-number-text"_s).startsWith(qs(bill->voucherNumber + " · ")));
    const QStringList shownTexts = textsUnder(qobject_cast<QQuickItem*>(currentPage()));
    const qsizetype credited = shownTexts.indexOf(u"Credited to the party"_s);
    ASSERT_GE(credited, 0) << shownTexts.join(u" | "_s).toStdString();
    EXPECT_TRUE(showsPaise(shownTexts.value(credited + 1), partyLine)) << bill->voucherNumber;
    // The ledger lines as recorded: each amount with its side, the round-off among them.
    const qsizetype entries = shownTexts.indexOf(u"Original ledger entries"_s);
    ASSERT_GE(entries, 0) << shownTexts.join(u" | "_s).toStdString();
    for (const sb::LedgerLine& l : bill->ledgerLines) {
      const qsizetype at = shownTexts.indexOf(qs(l.ledgerName), entries);
      ASSERT_GE(at, 0) << l.ledgerName;
      const qsizetype amountAt = at + 2;  // name, group, amount, side
      EXPECT_TRUE(showsPaise(shownTexts.value(amountAt), std::llabs(l.amount))) << l.ledgerName;
      EXPECT_EQ(shownTexts.value(amountAt + 1).toStdString(), l.amount > 0 ? "Credit" : "Debit") << l.ledgerName;
    }
    return;
  }
  ASSERT_TRUE(waitFor([&] { return currentId() == u"salesBillSnapshot"_s && !textOf(u"salesBillTotal"_s).isEmpty(); }, 30000))
      << shown(u"card_bill"_s);
  harness->settleLayout();

  EXPECT_EQ(textOf(u"salesBillNumber"_s).toStdString(), bill->voucherNumber);
  EXPECT_TRUE(showsPaise(textOf(u"salesBillTotal"_s), owed)) << bill->voucherNumber;
  // The breakup: each line as the books hold it, closing on the party's figure.
  std::map<QString, QString> breakup;
  QString lastLabel;
  for (const QString& t : textsUnder(qobject_cast<QQuickItem*>(currentPage()))) {
    if (shownMoney(t).read && !lastLabel.isEmpty()) breakup.emplace(lastLabel, t);
    lastLabel = shownMoney(t).read ? QString() : t;
  }
  ASSERT_TRUE(breakup.count(u"Round Off"_s)) << shown(u"card_breakup"_s);
  EXPECT_TRUE(showsPaise(breakup[u"Round Off"_s], roundOff));
  ASSERT_TRUE(breakup.count(u"Final bill total"_s));
  EXPECT_TRUE(showsPaise(breakup[u"Final bill total"_s], owed));
  sb::Paise lines = 0;
  for (const sb::LedgerLine& l : bill->ledgerLines)
    if (!l.isPartyLedger) {
      ASSERT_TRUE(breakup.count(qs(l.ledgerName))) << l.ledgerName;
      EXPECT_TRUE(showsPaise(breakup[qs(l.ledgerName)], l.amount)) << l.ledgerName;
      lines += l.amount;
    }
  EXPECT_EQ(lines, owed) << "the books' own lines close on the party's";
}
INSTANTIATE_TEST_SUITE_P(PhoneRoad, VoucherCardRoad, ::testing::Values("Sales", "CreditNote"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });


// The phone's GST road needs the portal's code: the cloud stand-in is started with one, as `make run` can be.
class PhoneGstRoad : public PhoneRoad {
 protected:
  void SetUp() override {
    qputenv("VELMORA_CLOUD_GST_SMS_CODE", kGstCode);
    // The portal's documents are made from the books the Tally stand-in serves.
    qputenv("VELMORA_CLOUD_GST_BOOKS", "1:medium");
    PhoneRoad::SetUp();
  }
  void TearDown() override {
    PhoneRoad::TearDown();
    qunsetenv("VELMORA_CLOUD_GST_SMS_CODE");
    qunsetenv("VELMORA_CLOUD_GST_BOOKS");
  }
  static constexpr char kGstCode[] = "246810";
};

// A document card of the phone's purchase register as it reads: supplier, value, "GSTIN · number · date",
// type, statements, tax.
struct RegisterCard {
  QString supplier, value, gstin, number, date, type, tax;
};

// The phone's GST road: a registration added with the GSTIN Tally holds, the year's returns downloaded with
// the portal's code, and the purchase register: a supplier's credit note is the debit note the books hold, and
// it is taken off that supplier's figures, never added like an invoice.
TEST_F(PhoneGstRoad, PurchaseRegisterNetsCreditNotesOnThePhone) {
  signUpOnThePhone();
  if (HasFatalFailure()) return;
  ASSERT_EQ(companyName.toStdString(), roadBooks().company.name);

  // Reports, "GST Returns", a registration with the GSTIN Tally has.
  harness->settleStill();
  QQuickItem* reports = windowItem([](QQuickItem* i) { return i->objectName() == u"phoneTab_Reports"_s; });
  ASSERT_TRUE(reports) << shown(u"gst_tabs"_s);
  tapItem(reports);
  QQuickItem* gst = nullptr;
  ASSERT_TRUE(waitFor([&] {
    harness->settleLayout();
    return (gst = windowItem([](QQuickItem* i) { return i->property("text").toString() == u"GST Returns"_s; })) != nullptr;
  }, 20000)) << shown(u"gst_reports"_s);
  bringIntoSight(gst);
  tapItem(gst);
  ASSERT_TRUE(waitFor([&] { return currentId() == u"gstPhoneHome"_s && findOnPage(u"gst-home-add"_s); }, 20000)) << shown(u"gst_home"_s);
  ASSERT_TRUE(tapNamed(u"gst-home-add"_s));
  ASSERT_TRUE(waitFor([&] { return currentId() == u"gstPhoneRegistrationForm"_s && findOnPage(u"gst-form-use-tally"_s); }, 20000))
      << shown(u"gst_form"_s);
  ASSERT_TRUE(tapNamed(u"gst-form-use-tally"_s));
  ASSERT_TRUE(typeInField(u"GST portal username"_s, u"sahyadri.gst"_s)) << shown(u"gst_user"_s);
  ASSERT_TRUE(tapNamed(u"gst-form-save"_s));
  QQuickItem* registration = nullptr;
  ASSERT_TRUE(waitFor([&] {
    return currentId() == u"gstPhoneHome"_s &&
           (registration = windowItem([](QQuickItem* i) { return i->objectName().startsWith(u"gst-home-reg-"_s); }));
  }, 20000)) << shown(u"gst_saved"_s);
  const QString gstin = registration->objectName().mid(13);
  harness->settleStill();
  tapItem(registration);

  // The year's months downloaded, the code typed when the portal asks.
  ASSERT_TRUE(waitFor([&] { return currentId() == u"gstPhoneRegistration"_s && findOnPage(u"gst-reg-download"_s); }, 20000))
      << shown(u"gst_registration"_s);
  harness->settleStill();
  // The page takes the tap once it has read the registration's downloads.
  ASSERT_TRUE(tapUntil(u"gst-reg-download"_s, [&] { return findInWindow(u"gst-dl-start"_s) != nullptr; }, 8)) << shown(u"gst_sheet"_s);
  harness->settleStill();
  // The year before too: its credit notes are the register's to net.
  const QString summaryBefore = textOf(u"gst-dl-summary-will"_s);
  ASSERT_TRUE(tapNamed(u"gst-dl-year-tick-2023-24"_s)) << shown(u"gst_year"_s);
  ASSERT_TRUE(waitFor([&] { QQuickItem* w = findInWindow(u"gst-dl-summary-will"_s); return w && w->property("text").toString() != summaryBefore; }, 5000))
      << shown(u"gst_year_ticked"_s);
  harness->settleStill();
  ASSERT_TRUE(tapNamed(u"gst-dl-start"_s));
  QQuickItem* code = nullptr;
  ASSERT_TRUE(waitFor([&] { return (code = findInWindow(u"gst-dl-code"_s)) != nullptr; }, 30000)) << shown(u"gst_code"_s);
  harness->settleStill();
  QQuickItem* codeInput = nullptr;
  for (std::vector<QQuickItem*> pending{code}; !codeInput && !pending.empty();) {
    QQuickItem* i = pending.back();
    pending.pop_back();
    if (i->inherits("QQuickTextInput")) codeInput = i;
    for (QQuickItem* c : i->childItems()) pending.push_back(c);
  }
  ASSERT_TRUE(codeInput);
  tapItem(codeInput);
  codeInput->forceActiveFocus();
  typeText(harness->window(), QString::fromLatin1(kGstCode));
  ASSERT_TRUE(tapNamed(u"gst-dl-code-continue"_s));
  // The download's row tells its progress and ends on its plain line.
  const auto downloadLine = [&] {
    QQuickItem* title = windowItem([](QQuickItem* i) {
      return i->objectName() == u"gstMenuRowTitle"_s && i->property("text").toString() == u"Download returns"_s;
    });
    return title && title->parentItem() ? textsUnder(title->parentItem()).value(1) : QString();
  };
  bool sawProgress = false;
  ASSERT_TRUE(waitFor([&] {
    const QString line = downloadLine();
    sawProgress |= line.endsWith(QChar(0x2026));
    return sawProgress && !line.isEmpty() && !line.endsWith(QChar(0x2026)) && !findInWindow(u"gst-dl-code"_s);
  }, 120000)) << downloadLine().toStdString() << " " << shown(u"gst_downloading"_s);

  // The purchase register, the year's credit notes.
  harness->settleStill();
  ASSERT_TRUE(tapUntil(u"gst-reg-register"_s, [&] { return currentId() == u"gstPhoneRegister"_s; }, 3)) << shown(u"gst_register"_s);
  const auto footer = [&] { return textOf(u"gst-phone-reg-footer"_s); };
  ASSERT_TRUE(waitFor([&] { return footer().contains(u" documents"_s) && !footer().startsWith(u"0 of"_s); }, 30000))
      << footer().toStdString() << " " << shown(u"gst_register_page"_s);
  const auto cards = [&] {
    std::vector<RegisterCard> out;
    QList<QQuickItem*> found;
    windowItem([&](QQuickItem* i) {
      const QStringList t = i->objectName().isEmpty() ? QStringList() : textsUnder(i);
      if (t.size() >= 6 && t[2].count(u" · "_s) == 2 && shownMoney(t[1].simplified().remove(u' ')).read) found << i;
      return false;
    });
    std::sort(found.begin(), found.end(), [](QQuickItem* x, QQuickItem* y) { return sceneRect(x).top() < sceneRect(y).top(); });
    for (QQuickItem* i : found) {
      const QStringList t = textsUnder(i);
      const QStringList line = t[2].split(u" · "_s);
      out.push_back({t[0], t[1], line[0], line[1], line[2], t[3], t.last().startsWith(u"tax "_s) ? t.last().mid(4) : QString()});
    }
    return out;
  };
  // Last year's register: the year chip, then that year in its sheet.
  QQuickItem* yearChip = windowItem([](QQuickItem* i) { return i->property("text").toString() == u"FY 2024-25"_s; });
  ASSERT_TRUE(yearChip) << shown(u"gst_year_chip"_s);
  tapItem(yearChip);
  QQuickItem* lastYear = nullptr;
  ASSERT_TRUE(waitFor([&] { return (lastYear = windowItem([](QQuickItem* i) { return i->property("text").toString() == u"FY 2023-24"_s; })) != nullptr; }, 10000))
      << shown(u"gst_year_sheet"_s);
  harness->settleStill();
  tapItem(lastYear);
  ASSERT_TRUE(waitFor([&] {
    return windowItem([](QQuickItem* i) { return i->property("text").toString() == u"1 Apr 2023 – 31 Mar 2024"_s; }) &&
           footer().contains(u" documents"_s) && !footer().startsWith(u"0 of"_s);
  }, 30000)) << footer().toStdString() << " " << shown(u"gst_last_year"_s);
  harness->settleStill();
  ASSERT_TRUE(tapNamed(u"gst-phone-reg-type"_s));
  QQuickItem* notes = nullptr;
  ASSERT_TRUE(waitFor([&] { return (notes = windowItem([](QQuickItem* i) { return i->property("text").toString() == u"Credit notes"_s; })); }, 10000))
      << shown(u"gst_type_sheet"_s);
  harness->settleStill();
  tapItem(notes);
  std::vector<RegisterCard> noteCards;
  ASSERT_TRUE(waitFor([&] { harness->settleLayout(); noteCards = cards(); return !noteCards.empty() && noteCards.front().type != u"Invoice"_s; }, 15000))
      << footer().toStdString() << " " << shown(u"gst_notes"_s);
  const RegisterCard note = noteCards.front();
  for (const RegisterCard& c : noteCards) std::printf("journey: credit note %s %s %s %s %s tax %s\n", qPrintable(c.supplier), qPrintable(c.gstin), qPrintable(c.number), qPrintable(c.type), qPrintable(c.value), qPrintable(c.tax));

  // The books' debit note the supplier's credit note answers: taxable value and tax as booked.
  const sb::Voucher* debitNote = nullptr;
  for (const sb::Voucher& v : roadBooks().vouchers)
    if (!debitNote && roadCounts(v) && v.kind == sb::VoucherKind::DebitNote && qs(v.partyGstin) == note.gstin &&
        qs(v.reference.empty() ? v.voucherNumber : v.reference) == note.number)
      debitNote = &v;
  ASSERT_TRUE(debitNote) << note.gstin.toStdString() << " " << note.number.toStdString();
  sb::Paise taxable = 0, tax = 0;
  for (const sb::LedgerLine& l : debitNote->ledgerLines) {
    if (sales_books_figures::underGroup(roadBooks(), l.ledgerName, "Purchase Accounts")) taxable += std::llabs(l.amount);
    if (l.ledgerName.find("GST") != std::string::npos && l.ledgerName.find("Input") != std::string::npos) tax += std::llabs(l.amount);
  }
  ASSERT_GT(taxable, 0);
  const auto magnitude = [](QString t) { return t.remove(u' ').remove(u'-').remove(QChar(0x2212)); };
  EXPECT_TRUE(showsPaise(magnitude(note.value), taxable)) << note.value.toStdString();
  EXPECT_TRUE(showsPaise(magnitude(note.tax), tax)) << note.tax.toStdString();

  // That supplier's documents: the summary takes the note off his invoices.
  ASSERT_TRUE(tapNamed(u"gst-phone-reg-type"_s));
  QQuickItem* all = nullptr;
  ASSERT_TRUE(waitFor([&] { return (all = windowItem([](QQuickItem* i) { return i->property("text").toString() == u"All types"_s && i->objectName().isEmpty() && sceneRect(i).top() > 400; })); }, 10000))
      << shown(u"gst_type_all"_s);
  harness->settleStill();
  tapItem(all);
  QQuickItem* search = findOnPage(u"gst-phone-reg-search"_s);
  ASSERT_TRUE(search);
  ASSERT_TRUE(typeInto(search, note.gstin)) << search->property("text").toString().toStdString();
  ASSERT_TRUE(waitFor([&] {
    harness->settleLayout();
    const std::vector<RegisterCard> now = cards();
    return !now.empty() && std::all_of(now.begin(), now.end(), [&](const RegisterCard& c) { return c.gstin == note.gstin; });
  }, 15000)) << footer().toStdString() << " " << shown(u"gst_his"_s);
  // Every card of his, the list scrolled down to its end.
  std::vector<RegisterCard> his;
  QQuickItem* list = findOnPage(u"gst-phone-reg-list"_s);
  ASSERT_TRUE(list);
  for (int page = 0; page < 40; ++page) {
    for (const RegisterCard& c : cards())
      if (std::none_of(his.begin(), his.end(), [&](const RegisterCard& h) { return h.number == c.number && h.type == c.type; }))
        his.push_back(c);
    if (list->property("atYEnd").toBool()) break;
    list->setProperty("contentY", list->property("contentY").toDouble() + list->height() / 2);
    harness->settleLayout();
  }
  ASSERT_TRUE(footer().startsWith(QString::number(his.size()) + u" of"_s)) << his.size() << " cards; " << footer().toStdString();
  list->setProperty("contentY", list->property("originY"));
  harness->settleLayout();
  double netTaxable = 0, netTax = 0;
  for (const RegisterCard& c : his) {
    const double sign = c.type == note.type ? -1 : 1;
    netTaxable += sign * std::abs(shownMoney(QString(c.value).remove(u' ')).paise);
    netTax += sign * std::abs(shownMoney(QString(c.tax).remove(u' ')).paise);
  }
  const QStringList summary = textsUnder(findOnPage(u"gst-phone-reg-summary"_s));
  const qsizetype taxableAt = summary.indexOf(u"TAXABLE VALUE"_s), taxAt = summary.indexOf(u"TOTAL TAX"_s);
  ASSERT_TRUE(taxableAt >= 0 && taxAt >= 0) << summary.join(u" | "_s).toStdString();
  EXPECT_TRUE(showsPaise(summary.value(taxableAt + 1).remove(u' '), sb::Paise(std::llround(netTaxable)))) << summary.join(u" | "_s).toStdString();
  EXPECT_TRUE(showsPaise(summary.value(taxAt + 1).remove(u' '), sb::Paise(std::llround(netTax)))) << summary.join(u" | "_s).toStdString();
  std::printf("journey: %s register %s\n", qPrintable(gstin), qPrintable(summary.join(u" | "_s)));
}

}  // namespace phone_road_journey_test
