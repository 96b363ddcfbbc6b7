// The voucher road as a user walks it, over the medium sample books synced in full: on the phone, signed in
// and the company selected, a payment entered by hand and a receipt typed as a sentence, both queued in the
// cloud stand-in; then on the desktop the inbox page writes them into the Tally stand-in; Tally holds each
// once, the queue says posted, a second run writes nothing, and the next sync brings them into the cloud.
#include "app_state/app_state.h"
#include "kits/base/app_info.h"
#include "kits/base/screen_registry.h"
#include "models/account_model.h"
#include "models/company_model.h"
#include "platform/secure_store.h"
#include "screens/desktop/desktop_screen_ids.h"
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"
#include "screens/home/voucher_inbox/voucher_inbox_screens.h"
#include "screens/mobile/mobile_add_voucher_wizard_screen.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/voucher_entry_method.h"
#include "screens/mobile/voucher_prompt/prompt_after.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "screens/mobile/wizard_pick_list.h"
#include "services/voucher_draft/voucher_prompt_opening.h"
#include "services/voucher_understanding/voucher_understanding.h"
#include "core/json.h"
#include "services/workspaces/account_service.h"
#include "tests/support/test_support.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/voucher_inbox_screens/synced_books_fixture.h"
#include "utils/secure_storage.h"
#include "widgets/add_voucher_chooser/add_voucher_chooser.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <map>

namespace phone_voucher_road_test {

using namespace Qt::StringLiterals;
using synced_books::plain;
using synced_books::text;
namespace sb = sample_books;

bool roadWait(const std::function<bool()>& done, int ms) {
  return testing_support::pumpUntil(done, std::chrono::milliseconds(ms));
}

QCoro::Task<QVariant> promptPageClosed() { co_return QVariant(); }

class PhoneVoucherRoad : public synced_books::SyncedMediumBooks {
 protected:
  PhoneVoucherRoad() {
    // The owner's membership of ws-1, as the workspace step lists it at sign-in.
    routes.workspaces->accounts.push_back({{"account_id", "ws-1"}, {"account_name", "Sharma Traders"},
                                           {"user_email", "owner@example.com"}, {"role", "owner"},
                                           {"status", "active"}, {"permissions", Json::object()}});
  }
  ~PhoneVoucherRoad() override {
    AppInfo::setPhone(false);
    AppState::setSelectedCompany(std::nullopt);
  }

  // The phone's session is kept in its secure store.
  MemorySecureStore secrets;
  ScopedSecureStore scopedSecrets{secrets};

  // The queue row of `remoteId`: its status, or empty when there is none.
  QString queueStatus(const QString& remoteId) {
    return value(u"SELECT status FROM voucher_queue WHERE remote_id = '%1'"_s.arg(remoteId));
  }
  // The queue's table is made at its first use.
  static int queueRows(const QString& remoteId) {
    const auto r = PgCluster::shared().query(u"SELECT count(*)::text FROM voucher_queue WHERE remote_id = '%1'"_s.arg(remoteId));
    return r.failed || r.rows.empty() ? 0 : r.rows[0][0].value_or(QString()).toInt();
  }
  // A voucher's ledger lines in paise by ledger name, as Tally holds them.
  static std::map<std::string, sb::Paise> linesOf(const sb::Voucher& v) {
    std::map<std::string, sb::Paise> out;
    for (const auto& l : v.ledgerLines) out[l.ledgerName] += l.amount;
    return out;
  }
  // The same, as the cloud's synced rows hold them.
  std::map<std::string, sb::Paise> cloudLinesOf(const std::string& voucherGuid) {
    const auto r = PgCluster::shared().query(
        u"SELECT row->>'ledger_name', (sum((row->>'amount')::numeric) * 100)::bigint::text FROM ingest_rows"
        u" WHERE tbl = 'voucher_ledger_entries' AND row->>'voucher_guid' = '%1' GROUP BY 1"_s.arg(text(voucherGuid)));
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    std::map<std::string, sb::Paise> out;
    for (const auto& row : r.rows) out[row[0].value_or(QString()).toStdString()] = row[1].value_or(QString()).toLongLong();
    return out;
  }
};

TEST_F(PhoneVoucherRoad, PhoneVoucherReachesTallyOnce) {
  ASSERT_FALSE(sync(true));
  const sb::Books& b = books();
  const sb::Ledger *debtor = nullptr, *creditor = nullptr, *bank = nullptr, *cash = nullptr;
  // Parties kept without bills where the books have them: the road, not the bill-wise settling, is tried here.
  for (const bool billWise : {false, true})
    for (const auto& l : b.ledgers) {
      if (!plain(l.name) || l.name.find('(') != std::string::npos || l.isBillwiseOn != billWise) continue;
      if (!debtor && l.parent == "Sundry Debtors") debtor = &l;
      if (!creditor && l.parent == "Sundry Creditors") creditor = &l;
      if (!bank && l.parent == "Bank Accounts") bank = &l;
      if (!cash && l.parent == "Cash-in-Hand") cash = &l;
    }
  ASSERT_TRUE(debtor && creditor && bank && cash) << "the books hold a plain debtor, creditor, bank and cash ledger";

  // The phone, signed in as the owner: the session kept, the workspace chosen, the company selected.
  AppInfo::setPhone(true);
  run(SecureStorage::saveToken(u"tok-1"_s));
  run(SecureStorage::saveUser(
      uR"({"user_id":42,"email":"owner@example.com","full_name":"Owner","is_verified":true,"created_at":"2025-01-01T00:00:00Z"})"_s));
  const auto memberships = run(AccountService::instance().loadAccounts());
  const auto ws = std::find_if(memberships.begin(), memberships.end(), [](const auto& m) { return m.accountId == u"ws-1"; });
  ASSERT_NE(ws, memberships.end());
  run(AccountService::instance().selectAccount(*ws));
  AppState::setSelectedCompany(AppCompany::fromMap(Json{{"company_guid", b.company.guid}, {"company_name", b.company.name}}));

  // The add-voucher sheet answered by the row titled `way`; a pick sheet by the row named `pickName`.
  ScriptedDialogs dialogs;
  QString way, pickName;
  dialogs.answerDialog = [&](const ModalRequest& request) -> std::optional<QVariant> {
    if (request.view.toString().endsWith(u"AddVoucherChooser.qml")) {
      for (const AddVoucherWayRow& r : addVoucherWays())
        if (r.title == way) return QVariant(r.answer);
      return std::nullopt;
    }
    QObject sheet;
    if (request.prepare) request.prepare(&sheet);
    auto* list = sheet.property("pickList").value<WizardPickList*>();
    if (!list) return std::nullopt;
    for (const auto& r : list->visibleRows())
      if (r.main == pickName) return QVariant(r.index);
    return std::nullopt;
  };
  // What the sheet's choice opens, with its properties set as the page sets them.
  const auto openEntry = [&](const QString& title, MobileAddVoucherWizardScreenState& wizard) {
    way = title;
    const std::optional<VoucherEntryMethod> method = run(showVoucherEntryMethod(dialogs));
    ASSERT_TRUE(method) << title.toStdString();
    const VoucherEntryTarget target = voucherEntryTarget(*method);
    ASSERT_EQ(target.screenId, ScreenIds::mobileAddVoucherWizard);
    for (auto it = target.properties.begin(); it != target.properties.end(); ++it)
      wizard.setProperty(it.key().toUtf8().constData(), it.value());
    wizard.setDialogs(&dialogs);
    wizard.start();
    ASSERT_TRUE(roadWait([&] { return !wizard.loading(); }, 30000));
    ASSERT_TRUE(wizard.ready()) << wizard.errorText().toStdString();
  };

  // "Manual entry": a payment of 3,456.78 to the creditor from cash, step by step.
  MobileAddVoucherWizardScreenState manual;
  openEntry(u"Manual entry"_s, manual);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(manual.startWithPrompt());
  pickName = u"Payment"_s;
  run(manual.pickVoucherTypeFlow());
  ASSERT_EQ(manual.voucherTypeText(), u"Payment"_s);
  manual.goNext();
  ASSERT_EQ(manual.step(), 1);
  ASSERT_EQ(manual.entryRows().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    pickName = text(manual.entryRows()[size_t(i)].debit ? creditor->name : cash->name);
    run(manual.pickEntryLedgerFlow(i));
    manual.setEntryAmount(i, u"3456.78"_s);
    if (manual.entryRows()[size_t(i)].showBill) {
      pickName = u"On Account"_s;
      run(manual.pickEntryBillTypeFlow(i));
    }
  }
  manual.goNext();
  ASSERT_EQ(manual.step(), 2) << manual.flaggedFields().join(u", "_s).toStdString();
  ASSERT_EQ(manual.mainButtonText(), u"Queue for Tally"_s);
  const QString manualId = manual.remoteId();
  manual.goNext();
  ASSERT_TRUE(roadWait([&] { return queueRows(manualId) == 1; }, 30000)) << "the payment was not queued";
  EXPECT_EQ(queueStatus(manualId), u"queued"_s);

  // "AI entry": the wizard opens the typed prompt over itself; the sentence alone makes the receipt.
  VoucherPromptOpeningPtr opening;
  struct PromptDoor final : ScreenRegistry::Door {
    explicit PromptDoor(VoucherPromptOpeningPtr& opening) : opening(opening) {}
    QCoro::Task<QVariant> open(QVariantMap p) override {
      opening = p.value(u"opening"_s).value<VoucherPromptOpeningPtr>();
      return promptPageClosed();
    }
    VoucherPromptOpeningPtr& opening;
  };
  ScreenRegistry::registerDoor(ScreenIds::mobileVoucherPrompt, u"AI entry"_s, std::make_shared<PromptDoor>(opening));
  MobileAddVoucherWizardScreenState ai;
  openEntry(u"AI entry"_s, ai);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(ai.startWithPrompt());
  ASSERT_TRUE(roadWait([&] { return opening != nullptr; }, 5000)) << "the prompt did not open";
  ASSERT_EQ(opening->companyGuid, company());
  VoucherPromptScreenState prompt;
  prompt.setOpening(opening);
  prompt.setShown(true);
  prompt.start();
  const QString sentence = u"received 12000 from %1 into %2"_s.arg(text(debtor->name), text(bank->name));
  prompt.setWords(sentence);
  ASSERT_TRUE(run(prompt.understand(true, std::nullopt, true, false)));
  ASSERT_TRUE(roadWait([&] { return !prompt.busy(); }, 20000));
  ASSERT_TRUE(prompt.understanding());
  // What the sentence says is never asked again; a bill-wise debtor's bill is the user's to say, on account.
  QStringList asked;
  for (int round = 0; round < 4 && prompt.understanding()->question(); ++round) {
    const VoucherQuestion q = *prompt.understanding()->question();
    asked << q.id;
    ASSERT_EQ(q.id.toStdString(), "bill") << q.question.toStdString() << " asked of \"" << sentence.toStdString() << "\"";
    const auto onAccount = std::find_if(q.options.begin(), q.options.end(), [](const VoucherQuestionOption& o) {
      return o.label.contains(u"On Account"_s, Qt::CaseInsensitive) || o.label.contains(u"on account"_s, Qt::CaseInsensitive);
    });
    ASSERT_NE(onAccount, q.options.end()) << q.question.toStdString();
    prompt.answer(q.id, onAccount->value);
    ASSERT_TRUE(roadWait([&] { return !prompt.busy(); }, 20000));
  }
  EXPECT_LE(asked.size(), 1) << asked.join(u", "_s).toStdString();
  ASSERT_EQ(prompt.understanding()->status(), u"ready"_s);
  ASSERT_TRUE(prompt.understanding()->postable());
  prompt.post();
  ASSERT_TRUE(roadWait([&] { return prompt.sheets()->postOpen(); }, 5000)) << prompt.toastText().toStdString();
  clock.advance(std::chrono::milliseconds(200));
  QCoreApplication::processEvents();
  prompt.sheets()->postAction(u"post"_s);
  ASSERT_TRUE(roadWait([&] { return prompt.stage() == VoucherPromptScreenState::Stage::After; }, 20000))
      << prompt.toastText().toStdString();
  EXPECT_EQ(prompt.after()->headline(), u"Queued, not in Tally yet."_s);
  ASSERT_TRUE(prompt.posted());
  const QString aiId = json::textOf(prompt.posted()->data(), "remoteIdUsed");
  ASSERT_FALSE(aiId.isEmpty());
  EXPECT_NE(aiId, manualId);
  EXPECT_EQ(queueStatus(aiId), u"queued"_s);
  ASSERT_TRUE(roadWait([&] { return !prompt.busy() && !prompt.balanceLoading(); }, 20000));

  // The desktop connector: the inbox page fetches both and writes them into Tally.
  AppInfo::setPhone(false);
  registerVoucherInboxScreens();
  // The page's messages kept.
  class KeptMessagesInboxServices final : public VoucherInboxServices {
   public:
    explicit KeptMessagesInboxServices(QStringList& messages) : messages_(messages) {}
    void snack(const QString& t, bool error) override { messages_ << (error ? u"error: "_s : u"ok: "_s) + t; }

   private:
    QStringList& messages_;
  };
  QStringList messages;
  const auto services = std::make_shared<KeptMessagesInboxServices>(messages);
  QmlHarness harness;
  MobileVoucherInboxScreenState* inbox = nullptr;
  const auto view = ScreenRegistry::viewFor(ScreenIds::mobileVoucherInbox);
  ASSERT_TRUE(view);
  ASSERT_TRUE(harness.load(*view, {}, QSize(1280, 800), [&](QObject* o) {
    inbox = qobject_cast<MobileVoucherInboxScreenState*>(o);
    if (inbox) inbox->setServices(services);
  }));
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(harness.settleUntil([&] { return !inbox->busyLoading() && !inbox->fetching() && inbox->toWrite() == 2; }, 20000))
      << inbox->toWrite() << " to write; " << inbox->notice().toStdString();
  inbox->writeAll();
  ASSERT_TRUE(harness.settleUntil([&] { return !messages.isEmpty() && !inbox->writing(); }, 60000));
  EXPECT_EQ(messages, QStringList{u"ok: Posted 2 voucher(s) to Tally"_s}) << inbox->notice().toStdString();

  // Tally holds each once, as entered; asked over its own port, each GUID is in the day's list once.
  const sb::Voucher* paid = keptOnce(manualId);
  const sb::Voucher* received = keptOnce(aiId);
  ASSERT_TRUE(paid && received);
  EXPECT_EQ(paid->voucherType, "Payment");
  EXPECT_EQ(received->voucherType, "Receipt");
  EXPECT_EQ(linesOf(*paid), (std::map<std::string, sb::Paise>{{creditor->name, -345678}, {cash->name, 345678}}));
  EXPECT_EQ(linesOf(*received), (std::map<std::string, sb::Paise>{{debtor->name, 1200000}, {bank->name, -1200000}}));
  const QString day = clock.nowUtc().toString(u"yyyyMMdd"_s);
  EXPECT_EQ(paid->date, day.toStdString());
  EXPECT_EQ(received->date, day.toStdString());
  const QStringList dayGuids = run(tally->fetchVoucherGUIDs(text(b.company.name), day, day));
  for (const sb::Voucher* v : {paid, received}) EXPECT_EQ(dayGuids.count(text(v->guid)), 1) << v->guid;
  for (const QString& id : {manualId, aiId}) EXPECT_EQ(queueStatus(id), u"posted"_s) << id.toStdString();

  // The inbox run again, after fetching again: nothing is written twice.
  const int imports = importsSent();
  messages.clear();
  run(inbox->onFetch());
  run(inbox->onWriteAll());
  EXPECT_EQ(importsSent(), imports);
  EXPECT_EQ(inbox->toWrite(), 0);
  keptOnce(manualId);
  keptOnce(aiId);

  // The next sync brings both into the cloud with Tally's lines.
  ASSERT_FALSE(sync(false));
  for (const sb::Voucher* v : {paid, received}) {
    SCOPED_TRACE(v->guid);
    EXPECT_EQ(value(u"SELECT count(*)::text FROM ingest_rows WHERE tbl = 'vouchers' AND row->>'voucher_guid' = '%1'"_s
                        .arg(text(v->guid))),
              u"1"_s);
    EXPECT_EQ(cloudLinesOf(v->guid), linesOf(*v));
  }
  EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join('\n').toStdString();
}

}  // namespace phone_voucher_road_test
