// End to end: the medium sample books synced in full from the Tally stand-in into the cloud stand-in, then
// the wizard by hand over the masters the cloud gives: its type picker, its defaults and a Payment's pickers,
// each compared with the books themselves.
#include "services/api/cloud_route.h"
#include "services/api/http_transport.h"
#include "services/api/ingest_api.h"
#include "services/api/voucher_masters_api.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"
#include "standins/cloud/cloud_standin.h"
#include "standins/cloud/ingest/cloud_routes.h"
#include "standins/cloud/ingest/ingest_store.h"
#include "standins/pg/pg_cluster.h"
#include "standins/sample_books/sample_books.h"
#include "standins/tally/tally_standin.h"
#include "tests/api/api_test_support.h"
#include "tests/voucher_wizard/wizard_fixture.h"
#include "utils/app_config.h"

#include <QTemporaryDir>
#include <algorithm>

namespace wizard_books_test {

using namespace api_test;
namespace sb = sample_books;

QString qs(const std::string& s) { return QString::fromStdString(s); }

const sb::Books& mediumBooks() {
  static const sb::Books b = sb::generate(11, sb::Size::Medium);
  return b;
}

// Whether a group is, or sits below, the one named (by name or reserved name).
bool under(const sb::Books& books, std::string group, const std::string& wanted) {
  for (int step = 0; step < 64 && !group.empty(); ++step) {
    if (group == wanted) return true;
    const auto it = std::find_if(books.groups.begin(), books.groups.end(), [&](const sb::Group& g) { return g.name == group; });
    if (it == books.groups.end()) return false;
    if (it->reservedName == wanted) return true;
    group = it->parent;
  }
  return false;
}

bool cashOrBank(const sb::Books& books, const sb::Ledger& l) {
  for (const char* g : {"Cash-in-Hand", "Bank Accounts", "Bank OCC A/c", "Bank OD A/c"})
    if (under(books, l.parent, g)) return true;
  return false;
}

class WizardBooks : public ApiFixture {
 protected:
  WizardBooks() : books(mediumBooks()), tallyStandin(books) {
    clock.setNow(QDateTime(QDate(2025, 3, 15), QTime(6, 0), Qt::UTC));
    session.device = QStringLiteral("pc-test-1");
    session.name = QStringLiteral("Office PC");
    PgCluster& pg = PgCluster::shared();
    pg.exec(QStringLiteral("DROP TABLE IF EXISTS ingest_rows, ingest_companies, ingest_schemas, ingest_leases"));
    store = std::make_unique<cloud_standin::IngestStore>(pg.connection());
    EXPECT_TRUE(standin.listen());
    standin.addToken("tok-1", QStringLiteral("owner@example.com"));
    routes.ingest->store = store.get();
    cloud_standin::wireRoutes(standin, routes, {"workspaces", "ingest", "voucher_prompt"});
    ApiClient::Options options;
    options.baseUrl = standin.baseUrl();
    options.cache = cache.get();
    client = std::make_unique<ApiClient>(std::make_shared<QtHttpTransport>(), tokens, options);
    ApiClient::setInstance(client.get());
    api = std::make_unique<IngestApi>(client.get());
    aws = std::make_unique<AwsSyncService>(api.get());
    EXPECT_TRUE(tallyStandin.start());
    prefs.setValue(AppConfig::kTallyUrlKey, tallyStandin.url());
    run(AppConfig::load());
    TallyServiceOptions to;
    to.stallLimit = std::chrono::milliseconds(5000);
    tally = std::make_unique<TallyService>(to);
    logger = std::make_unique<SyncLogger>(dir.filePath(QStringLiteral("synctime.md")));
    const auto detail = TallyXmlParser::parseCompanyDetail(run(tally->getCompanyDetail(qs(books.company.name))));
    EXPECT_TRUE(detail);
    if (detail)
      run(aws->syncCompanyModels({detail->company}, QStringLiteral("ws-1"), QStringLiteral("Workspace"),
                                 QStringLiteral("me@example.com")));
  }
  ~WizardBooks() override {
    ApiClient::setInstance(nullptr);
    run(AppConfig::load());
  }

  std::optional<QString> fullSync() {
    SyncServiceDeps d;
    d.tally = tally.get();
    d.aws = aws.get();
    d.logger = logger.get();
    const sb::Company& c = books.company;
    d.selectedCompany = [c]() -> QCoro::Task<std::optional<Json>> {
      co_return Json{{"company_guid", c.guid}, {"company_name", c.name}, {"starting_from", c.startingFrom}, {"ending_at", c.endingAt}};
    };
    d.accessGate = []() -> QCoro::Task<void> { co_return; };
    d.preflight = [](QString, QString) -> QCoro::Task<void> { co_return; };
    d.owner = []() -> QCoro::Task<SyncLogOwner> { co_return SyncLogOwner{QStringLiteral("ws-1"), QStringLiteral("me@example.com")}; };
    d.afterFullRun = [](QString) -> QCoro::Task<QString> { co_return QStringLiteral("skipped (test)"); };
    SyncService s(std::move(d));
    try {
      run(s.syncAllData([](double, QString) {}, false));
      return std::nullopt;
    } catch (const std::exception& e) {
      return errorText(e);
    }
  }

  const sb::Books& books;
  QTemporaryDir dir;
  tally_standin::TallyStandin tallyStandin;
  cloud_standin::CloudRoutes routes;
  cloud_standin::CloudStandin standin;
  std::unique_ptr<cloud_standin::IngestStore> store;
  std::unique_ptr<ApiClient> client;
  std::unique_ptr<IngestApi> api;
  std::unique_ptr<AwsSyncService> aws;
  std::unique_ptr<TallyService> tally;
  std::unique_ptr<SyncLogger> logger;
};

TEST_F(WizardBooks, WizardMastersMatchBooks) {
  const auto failure = fullSync();
  ASSERT_FALSE(failure) << failure->toStdString();
  const QString company = qs(books.company.guid);

  MobileVoucherWizardServices services = MobileVoucherWizardServices::defaults();
  services.selectedCompanyGuid = [company]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(company); };
  services.storedUser = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  ScriptedDialogs dialogs;
  QStringList mains, seconds;
  QString answerWith;
  dialogs.answerDialog = [&](const ModalRequest& request) -> std::optional<QVariant> {
    QObject sheet;
    request.prepare(&sheet);
    auto* list = sheet.property("pickList").value<WizardPickList*>();
    mains.clear();
    seconds.clear();
    std::optional<int> answer;
    for (const auto& r : list->visibleRows()) {
      mains << r.main;
      seconds << r.second;
      if (r.main == answerWith && !answer) answer = r.index;
    }
    if (!answer) return std::nullopt;
    return QVariant(*answer);
  };
  MobileAddVoucherWizardScreenState wizard;
  wizard.setServices(services);
  wizard.setDialogs(&dialogs);
  wizard.start();
  ASSERT_TRUE(wizard_fixture::waitFor([&] { return !wizard.loading(); }, 30000));
  ASSERT_TRUE(wizard.ready()) << wizard.errorText().toStdString();
  EXPECT_TRUE(wizard.hasResolver());

  // The type picker lists exactly the books' voucher types, each with its primary type.
  run(wizard.pickVoucherTypeFlow());
  QMap<QString, QString> expectedTypes;
  for (const sb::VoucherType& t : books.voucherTypes)
    expectedTypes.insert(qs(t.name), qs(t.parent.empty() ? (t.reservedName.empty() ? t.name : t.reservedName) : t.parent));
  ASSERT_EQ(mains.size(), expectedTypes.size());
  for (int i = 0; i < mains.size(); ++i) {
    ASSERT_TRUE(expectedTypes.contains(mains[i])) << mains[i].toStdString();
    EXPECT_TRUE(seconds[i].startsWith(expectedTypes.value(mains[i]) + QStringLiteral(" · ")))
        << mains[i].toStdString() << ": " << seconds[i].toStdString();
  }

  // The defaults: the only sales ledger (none with two), the first CGST, SGST and round-off ledgers.
  std::vector<const sb::Ledger*> salesLedgers;
  for (const sb::Ledger& l : books.ledgers)
    if (under(books, l.parent, "Sales Accounts")) salesLedgers.push_back(&l);
  if (salesLedgers.size() == 1) {
    ASSERT_TRUE(wizard.draft().salesLedger);
    EXPECT_EQ(wizard.draft().salesLedger->ledgerGuid, qs(salesLedgers[0]->guid));
  } else {
    EXPECT_FALSE(wizard.draft().salesLedger) << salesLedgers.size() << " sales ledgers";
  }
  const auto firstNamed = [&](std::initializer_list<const char*> hints) -> std::optional<QString> {
    for (const char* hint : hints)
      for (const auto& l : wizard.draft().ledgers)
        if (l.name.contains(QLatin1String(hint), Qt::CaseInsensitive)) return l.ledgerGuid;
    return std::nullopt;
  };
  const auto guidOf = [](const std::optional<voucher_draft::LedgerRow>& l) { return l ? std::optional(l->ledgerGuid) : std::nullopt; };
  EXPECT_EQ(guidOf(wizard.draft().cgstLedger), firstNamed({"CGST"}));
  EXPECT_EQ(guidOf(wizard.draft().sgstLedger), firstNamed({"SGST"}));
  EXPECT_EQ(guidOf(wizard.draft().roundOffLedger), firstNamed({"Round Off", "Round-off"}));
  EXPECT_TRUE(wizard.draft().cgstLedger) << "the books hold a CGST ledger";
  // The wizard's ledgers are the books' ledgers.
  QSet<QString> bookGuids, wizardGuids;
  for (const sb::Ledger& l : books.ledgers) bookGuids.insert(qs(l.guid));
  for (const auto& l : wizard.draft().ledgers) wizardGuids.insert(l.ledgerGuid);
  EXPECT_EQ(wizardGuids, bookGuids);

  // A Payment: the debit picker offers every ledger outside cash and bank, the credit picker the others.
  const auto payment = std::find_if(wizard.draft().voucherTypes.begin(), wizard.draft().voucherTypes.end(),
                                    [](const auto& t) { return t.primaryType == QStringLiteral("Payment"); });
  ASSERT_NE(payment, wizard.draft().voucherTypes.end());
  wizard.applyVoucherType(*payment);
  wizard.goNext();
  ASSERT_EQ(wizard.step(), 1) << "a Payment is numbered automatically in the books";
  QStringList debitSide, creditSide;
  const sb::Ledger* supplier = nullptr;
  const sb::Ledger* bank = nullptr;
  for (const sb::Ledger& l : books.ledgers) {
    (cashOrBank(books, l) ? creditSide : debitSide) << qs(l.name);
    if (!supplier && under(books, l.parent, "Sundry Creditors")) supplier = &l;
    if (!bank && under(books, l.parent, "Bank Accounts")) bank = &l;
  }
  ASSERT_TRUE(supplier && bank);
  answerWith = qs(supplier->name);
  run(wizard.pickEntryLedgerFlow(0));
  QStringList offered = mains;
  std::sort(offered.begin(), offered.end());
  std::sort(debitSide.begin(), debitSide.end());
  EXPECT_EQ(offered, debitSide);
  answerWith = qs(bank->name);
  run(wizard.pickEntryLedgerFlow(1));
  offered = mains;
  std::sort(offered.begin(), offered.end());
  std::sort(creditSide.begin(), creditSide.end());
  EXPECT_EQ(offered, creditSide);

  // A supplier debited 1,000 against a bank credited 999.99 stays on the step with the difference.
  wizard.setEntryAmount(0, QStringLiteral("1000"));
  wizard.setEntryAmount(1, QStringLiteral("999.99"));
  // A bill-wise supplier goes on account, so only the difference stands in the way.
  for (int i = 0; i < 2; ++i) {
    if (!wizard.entryRows()[size_t(i)].showBill) continue;
    answerWith = QStringLiteral("On Account");
    run(wizard.pickEntryBillTypeFlow(i));
    EXPECT_EQ(wizard.entryRows()[size_t(i)].billType, QStringLiteral("On Account"));
  }
  wizard.goNext();
  EXPECT_EQ(wizard.step(), 1);
  const std::optional<voucher_draft::StepIssue> issue = voucher_draft::issueFor(wizard.draft(), 1);
  ASSERT_TRUE(issue);
  EXPECT_EQ(issue->message, QStringLiteral("Debit and Credit must match — difference 0.01."));
  EXPECT_EQ(wizard.stripValues().at(2), QStringLiteral("0.01"));
}

}  // namespace wizard_books_test
