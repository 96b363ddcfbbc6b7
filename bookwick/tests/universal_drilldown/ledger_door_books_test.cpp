// End to end over the medium books synced into the cloud stand-in: the ledger door opened through its
// registry id, as the question router opens it, shows a customer's statement for the second year with the
// books' closing and lines; a row opens its voucher card with the books' totals; "Switch ledger" to the bank
// and the first year show the bank's figures; at 390 wide the phone sheet holds the same closing.
#include "kits/base/app_info.h"
#include "kits/report/views/onb_motion.h"
#include "every_screen_id.h"
#include "kits/base/navigator.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include "screens/shell/shell_screen_ids.h"
#include "kits/base/screen_registry.h"
#include "standins/cloud/ingest/drilldown_routes.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "tests/support/shown_item.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/universal_drilldown/drilldown_books.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_save_dialog.h"
#include "tests/support/pop_to_root.h"
#include "widgets/universal_drilldown/drilldown_screens.h"
#include "widgets/universal_drilldown/ledger_statement_texts.h"
#include "widgets/universal_drilldown/universal_drilldown.h"
#include "widgets/universal_drilldown/voucher/universal_voucher_modal.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <map>

namespace ledger_door_books_test {

using namespace drilldown_books;
using namespace sales_bill_cloud;
using testing_support::run;

const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_DRILLDOWN_TEST_DIR "/DrilldownHost.qml"));
const std::string kBank = "HDFC Bank A/c 50100012345";

// Paise as the statement prints a figure: Indian grouping ("1,23,456.78"), no sign.
QString groupedPaise(sb::Paise paise) {
  const sb::Paise a = paise < 0 ? -paise : paise;
  QString whole = QString::number(a / 100);
  QString grouped;
  if (whole.size() > 3) {
    grouped = whole.right(3);
    whole.chop(3);
    while (whole.size() > 2) {
      grouped = whole.right(2) + QLatin1Char(',') + grouped;
      whole.chop(2);
    }
    grouped = whole + QLatin1Char(',') + grouped;
  } else {
    grouped = whole;
  }
  return grouped + QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

sb::Paise closingOf(const std::string& ledger, const QString& day) {
  const sb::Books& books = mediumBooks();
  const std::vector<sb::Paise> all = sb::ledgerClosings(books, json::toStd(day));
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (books.ledgers[i].name == ledger) return all[i];
  ADD_FAILURE() << "no ledger " << ledger;
  return 0;
}

std::string busiestCustomer() { return busiestUnder(mediumBooks(), "Sundry Debtors"); }

// The books' lines on a ledger in a period: voucher GUID and signed amount, in the books' order.
std::vector<std::pair<std::string, sb::Paise>> linesOf(const std::string& ledger, const UniversalDrilldownPeriod& p) {
  std::vector<std::pair<std::string, sb::Paise>> out;
  for (const sb::Voucher& v : mediumBooks().vouchers)
    if (counts(v) && qs(v.date) >= p.fromYmd && qs(v.date) <= p.toYmd)
      for (const sb::LedgerLine& l : v.ledgerLines)
        if (l.ledgerName == ledger) out.push_back({v.guid, l.amount});
  return out;
}

class LedgerDoorBooks : public SalesBillCloud {
 public:
  LedgerDoorBooks() {
    clock.setAutoAdvance(false);
    cloud_standin::wireRoutes(standin, routes, {"final_masters", "drilldown"});
    declareEveryScreenId();
    registerDrilldownScreens();
    OnbMotion::setAnimationsOff(true);
    const sb::Books& books = mediumBooks();
    company = qs(books.company.guid);
    uploadMasters(books);
    uploadVouchers(books);
  }
  ~LedgerDoorBooks() override {
    clock.advance(std::chrono::seconds(120));
    h.settle(20);
    if (UniversalLedgerDrilldownState* st = dialog()) st->close();
    h.settle(20);
    popToRoot(h);
    OnbMotion::setAnimationsOff(false);
  }
  UniversalDrilldownPeriod year(int years) const {
    const QDate first = QDate::fromString(qs(mediumBooks().company.startingFrom), QStringLiteral("yyyyMMdd")).addYears(years);
    return {first.toString(QStringLiteral("yyyyMMdd")), first.addYears(1).addDays(-1).toString(QStringLiteral("yyyyMMdd"))};
  }
  QQuickItem* visual(const QString& name) {
    return firstShownNamed(h.window()->contentItem(), name);
  }
  bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    for (int i = 0; i < ms / 20 && !done(); ++i) h.settle(20);
    return done();
  }
  UniversalLedgerDrilldownState* dialog() {
    QQuickItem* d = visual(QStringLiteral("ledger-drilldown"));
    return d ? d->property("viewState").value<UniversalLedgerDrilldownState*>() : nullptr;
  }
  bool loaded() {
    return waitFor([this] { return dialog() && dialog()->status() == ScreenState::Status::Loaded; }) && h.settleLayout();
  }
  // The statement shown agrees with the books: closing, lines and their order.
  void expectBooks(const std::string& ledger, const UniversalDrilldownPeriod& p) {
    SCOPED_TRACE(ledger + " " + json::toStd(p.fromYmd));
    const auto s = dialog()->statement();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ledgerName, qs(ledger));
    const sb::Paise closing = closingOf(ledger, p.toYmd);
    EXPECT_EQ(paiseOf(s->closing), closing);
    QQuickItem* shown = visual(QStringLiteral("ldg:closing:balanceText"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->property("text").toString(), ledger_text::balance(double(closing) / 100.0));
    std::vector<std::pair<std::string, sb::Paise>> got;
    for (const UniversalLedgerRow& r : s->rows)
      if (r.kind == UniversalBalanceRowKind::none)
        got.push_back({json::toStd(r.voucherGuid.value_or(QString())), paiseOf(r.credit) - paiseOf(r.debit)});
    const auto want = linesOf(ledger, p);
    EXPECT_GT(want.size(), 3u);
    EXPECT_EQ(got, want);
  }

  // The host on the app's shell, then the customer's ledger statement for `period` opened as the question
  // router opens it: the ledger's GUID, and its name as "label"; returns once it has loaded.
  void openCustomerStatement(const std::string& customer, const UniversalDrilldownPeriod& period) {
    ASSERT_NE(h.load(kHost, {}, QSize(1280, 800)), nullptr) << h.warnings().join('\n').toStdString();
    Navigator::instance().replaceAll(ScreenIds::appShell);
    h.settle(30);
    const auto l = std::find_if(mediumBooks().ledgers.begin(), mediumBooks().ledgers.end(),
                                [&](const sb::Ledger& x) { return x.name == customer; });
    ASSERT_NE(l, mediumBooks().ledgers.end());
    Navigator::instance().open(ScreenIds::universalLedgerDrilldown,
                               {{QStringLiteral("companyGuid"), company},
                                {QStringLiteral("companyName"), QStringLiteral("Sahyadri Trading & Co.")},
                                {QStringLiteral("ledgerGuid"), qs(l->guid)},
                                {QStringLiteral("label"), qs(customer)},
                                {QStringLiteral("fromYmd"), period.fromYmd},
                                {QStringLiteral("toYmd"), period.toYmd}});
    ASSERT_TRUE(loaded()) << h.warnings().join('\n').toStdString();
  }

  QmlHarness h;
};

TEST_F(LedgerDoorBooks, LedgerDoorMatchesBooks) {
  const std::string customer = busiestCustomer();
  const UniversalDrilldownPeriod second = year(1);
  openCustomerStatement(customer, second);
  if (HasFatalFailure()) return;
  expectBooks(customer, second);
  EXPECT_EQ(visual(QStringLiteral("ldg:fy"))->property("text").toString(), ledger_text::financialYear(second));

  // A row opens its voucher card, above the dialog, with the books' totals.
  const auto s = dialog()->statement();
  const QString guid = s->rows[1].voucherGuid.value_or(QString());
  tapItem(visual(QStringLiteral("ldg:row0:narration")));
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitFor([&] { return (card = visual(QStringLiteral("voucher-view"))) != nullptr; }));
  h.settleLayout();
  auto* cardState = card->property("viewState").value<UniversalVoucherModalState*>();
  ASSERT_NE(cardState, nullptr);
  EXPECT_EQ(cardState->detail().voucherGuid, guid);
  const auto v = std::find_if(mediumBooks().vouchers.begin(), mediumBooks().vouchers.end(),
                              [&](const sb::Voucher& x) { return qs(x.guid) == guid; });
  ASSERT_NE(v, mediumBooks().vouchers.end());
  sb::Paise debit = 0, credit = 0;
  for (const sb::LedgerLine& line : v->ledgerLines) (line.amount < 0 ? debit : credit) += line.amount;
  EXPECT_EQ(paiseOfText(cardState->detail().debitTotal.value_or(QString())), -debit);
  EXPECT_EQ(paiseOfText(cardState->detail().creditTotal.value_or(QString())), credit);
  QTest::keyClick(h.window(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return visual(QStringLiteral("voucher-view")) == nullptr; }));
  EXPECT_EQ(dialog()->status(), ScreenState::Status::Loaded) << "back on the same statement, not reloaded";
  ASSERT_TRUE(waitFor([&] { return visual(QStringLiteral("ledger-drilldown"))->hasActiveFocus(); }))
      << "the dialog takes the keys back";

  // "Switch ledger": the picker over the company's ledgers, searched for the bank.
  tapItem(visual(QStringLiteral("ldg:switchLedger")));
  ASSERT_TRUE(waitFor([&] { return visual(QStringLiteral("ldg:picker:search")) != nullptr; }));
  h.settleLayout();
  typeText(h.window(), QStringLiteral("HDFC Bank A/c"));  // the bank alone, not the term loan named after it
  clock.advance(std::chrono::milliseconds(220));
  ASSERT_TRUE(waitFor([&] {
    QQuickItem* o = visual(QStringLiteral("ldg:picker:option:0"));
    return o && visual(QStringLiteral("ldg:picker:option:1")) == nullptr &&
           !visual(QStringLiteral("ldg:picker"))->property("pickerState").value<LedgerEntityPickerState*>()->loading();
  }));
  h.settleLayout();
  tapItem(visual(QStringLiteral("ldg:picker:option:0")));
  ASSERT_TRUE(waitFor([&] { return dialog()->current().ledgerName == qs(kBank); }));
  ASSERT_TRUE(loaded());
  expectBooks(kBank, second);
  EXPECT_EQ(dialog()->entries().size(), 1u) << "the picker replaces the entry";

  // The first year.
  dialog()->setPeriod(year(0));
  ASSERT_TRUE(loaded());
  expectBooks(kBank, year(0));

  // At 390 wide the phone sheet shows the same statement and closing, without a reload.
  const auto before = dialog()->statement();
  h.window()->resize(390, 844);
  h.settleLayout();
  ASSERT_NE(visual(QStringLiteral("ledger-white-surface")), nullptr);
  EXPECT_EQ(dialog()->statement(), before);
  EXPECT_EQ(paiseOf(dialog()->sheet()->statement().closing), closingOf(kBank, year(0).toYmd));
  EXPECT_EQ(dialog()->sheet()->exactSide().isEmpty(), false);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// On the desktop the statement's "PDF" saves the statement where the save dialog points (a new file there),
// and the file read back holds the ledger and the books' closing; a failed write is told as itself.
TEST_F(LedgerDoorBooks, LedgerPdfSavesOnTheDesktop) {
  AppInfo::setPhone(false);
  const std::string customer = busiestCustomer();
  const UniversalDrilldownPeriod second = year(1);
  openCustomerStatement(customer, second);
  if (HasFatalFailure()) return;
  QStringList notices;
  QObject::connect(dialog(), &UniversalLedgerDrilldownState::notice, dialog(),
                   [&](const QString& text, int) { notices << text; });

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("statement.pdf"));
  ScriptedSaveDialog saveDialog;
  saveDialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  tapItem(visual(QStringLiteral("universal_drilldown_pdf")));
  ASSERT_TRUE(waitFor([&] { return notices.size() >= 2; })) << notices.join(u'|').toStdString();
  ASSERT_EQ(saveDialog.requests.size(), 1);
  EXPECT_TRUE(saveDialog.requests[0].proposedName.endsWith(QStringLiteral(".pdf")));
  EXPECT_EQ(saveDialog.requests[0].extension.value_or(QString()), QStringLiteral("pdf"));
  EXPECT_EQ(notices.last().toStdString(), ("Saved · " + path).toStdString());
  ASSERT_TRUE(QFileInfo::exists(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const pdf_probe::Probe probe(file.readAll());
  const QString text = probe.text();
  EXPECT_TRUE(text.contains(qs(customer))) << text.left(2000).toStdString();
  const sb::Paise closing = closingOf(customer, second.toYmd);
  EXPECT_NE(closing, 0);
  EXPECT_TRUE(text.contains(groupedPaise(closing))) << groupedPaise(closing).toStdString() << "\n" << text.left(3000).toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("synced books")));

  // A folder that cannot be written: the notice says the save failed, not that the books could not make it.
  notices.clear();
  saveDialog.answer = [&](const SaveFileRequest&) {
    return std::optional<QString>(folder.filePath(QStringLiteral("no-such-folder/statement.pdf")));
  };
  tapItem(visual(QStringLiteral("universal_drilldown_pdf")));
  ASSERT_TRUE(waitFor([&] { return notices.size() >= 2; })) << notices.join(u'|').toStdString();
  EXPECT_TRUE(notices.last().startsWith(QStringLiteral("Couldn"))) << notices.last().toStdString();
  EXPECT_NE(notices.last(), ledger_pdf::kFailed);

  // Cancelled: no file, no notice after "Preparing".
  notices.clear();
  saveDialog.answer = [](const SaveFileRequest&) { return std::optional<QString>(); };
  tapItem(visual(QStringLiteral("universal_drilldown_pdf")));
  ASSERT_TRUE(waitFor([&] { return saveDialog.requests.size() == 3; }));
  h.settle(50);
  EXPECT_EQ(notices, QStringList{ledger_pdf::kPreparing});
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace ledger_door_books_test
