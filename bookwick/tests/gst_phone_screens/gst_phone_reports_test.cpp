// The purchase register and the 2A-versus-2B cross-check pages over scripted registers: the bodies (loading,
// not downloaded, refused, shown), the filters and counts, the supplier filter a document page hands back,
// late replies of another year, and the document pages; with screenshots of each.
#include "core/async.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_portal_doc.h"
#include "gst_recon/gst_register.h"
#include "kits/base/app_brightness.h"
#include "kits/base/dialog_host.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/modal_await.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "screens/gst/phone/gst_phone_cross_check.h"
#include "screens/gst/phone/gst_phone_register.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "services/api/api_client.h"
#include "services/gst/gst_review_repository.h"
#include "tests/account_screens/screen_items.h"
#include "tests/gst_phone_screens/recording_opener.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/qt_print.h"
#include "tests/support/scoped_look.h"
#include "tests/support/test_support.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QJSValue>
#include <QQmlEngine>
#include <deque>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_phone_reports_test {

using gst_phone_pages::RecordingOpener;
using gst_recon::GstDoc;
using gst_recon::GstDocPtr;
using testing_support::run;
using Body = GstPhoneReportPageState::Body;

// Builds one portal document as the service would send it. The whole tax is put in igst and
// repeated as totalTax, and the invoice value is worked out: taxable 10000 with igst 1800 gives
// 11800. The date and financial year are the same for each document, so the tests tell documents
// apart by source, section, supplier, number and amounts.
Json doc(const char* source, const char* section, const char* gstin, const char* no, double taxable, double igst,
         Json extra = Json::object()) {
  Json d{{"source", source},         {"section", section},          {"supplierGstin", gstin},
         {"docNo", no},              {"docType", "INV"},            {"taxableValue", taxable},
         {"igst", igst},             {"totalTax", igst},            {"invoiceValue", taxable + igst},
         {"financialYear", "2024-25"}, {"docDateIso", "2024-05-01"}, {"docDate", "01-05-2024"}};
  // The extra fields go in after the defaults, so they can replace them as well as add to them:
  // {"docType", "CN"} turns the default "INV" into a credit note.
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

// One bill in both statements that agrees, one that differs, a 2A-only bill whose credit is barred and whose
// supplier has not filed 3B, a 2B-only credit note of a supplier without a name, and a bill of entry.
Json registerReply() {
  // The flags shared by the two copies of INV-1. Only the 2B copy gets itcAvailable, so the pair
  // agrees in its amounts without being identical in its fields.
  Json both{{"seenInBoth", true}, {"seenIn2A", true}, {"seenIn2B", true}, {"supplierName", "Zeta Traders"}};
  Json a = both, b = both;
  b["itcAvailable"] = "Yes";
  // The order of this array is relied on: tests take documents by position, 2 for the 2A copy of
  // INV-2 with its rates, 4 for bill 77 and 6 for BOE-9, and the all-matched test keeps 0 and 1.
  // Seven entries stand for five documents, as INV-1 and INV-2 each appear twice. Add new
  // documents at the end, and then correct the counts and sums the tests expect.
  return Json{
      {"loaded", true},
      {"registerBuiltAt", "2025-04-02 10:00"},
      {"documents",
       Json::array({doc("2A", "b2b", "27AAAAA1111A1Z1", "INV-1", 10000, 1800, a),
                    doc("2B", "b2b", "27AAAAA1111A1Z1", "INV-1", 10000, 1800, b),
                    doc("2A", "b2b", "27AAAAA1111A1Z1", "INV-2", 20000, 3600,
                        {{"supplierName", "Zeta Traders"}, {"seenIn2A", true}, {"seenIn2B", true}, {"seenInBoth", true},
                         {"taxRates", Json::array({18, 2.5})}}),
                    doc("2B", "b2b", "27AAAAA1111A1Z1", "INV-2", 20500, 3690,
                        {{"supplierName", "Zeta Traders"}, {"seenIn2A", true}, {"seenIn2B", true}, {"seenInBoth", true},
                         {"itcAvailable", "Yes"}}),
                    doc("2A", "b2b", "29BBBBB2222B1Z2", "77", 5000, 900,
                        {{"supplierName", "Alpha Mills"}, {"itcAvailable", "No"}, {"itcNotAvailableReason", "POS rule"},
                         {"supplierFiledGstr3B", "Not filed"}, {"seenIn2A", true}, {"originalDocNo", "76"}}),
                    doc("2B", "cdnr", "33CCCCC3333C1Z3", "CN-4", 1000, 180,
                        {{"docType", "CN"}, {"seenIn2B", true}, {"itcAvailable", "Yes"}}),
                    doc("2A", "impg", "", "BOE-9", 40000, 7200, {{"docType", "BOE"}, {"portCode", "INNSA1"}})})}};
}

// Stands in for the register service. A test scripts replies by financial year, and can hold a
// year back or make reads fail while the page is already open, because the route looks at these
// members at the time of the call.
struct Cloud {
  std::map<QString, Json> byYear;
  std::vector<QString> asked;
  bool fail = false;
  // Years whose reply waits until released.
  std::set<QString> held;
  // The route keeps a pointer to this object, so the object must outlive the reads still waiting.
  // As a fixture member it does: the harness is a local of the test body and goes first.
  CallRoutePtr route() {
    return makeCallRoute([this](QString, Json body) -> QCoro::Task<Json> {
      const QString fy = json::textOf(body, "financialYear");
      asked.push_back(fy);
      while (held.count(fy)) co_await nextTurn();
      // Checked after the hold, so a held read fails or succeeds by the value of this flag at the
      // moment it is released, not when it was asked.
      if (fail) throw ApiException(503, "", "  ");
      const auto it = byYear.find(fy);
      // A year without a scripted reply answers loaded false with no documents, which the screens
      // show as not downloaded. Tests reach that body simply by choosing such a year.
      co_return it == byYear.end() ? Json{{"loaded", false}, {"documents", Json::array()}} : it->second;
    });
  }
};

// Answers each choice sheet with the next scripted key (none: dismissed) and notes what it offered.
class ScriptedDialogs : public DialogHost {
 public:
  // Used up from the front, one for each sheet opened. An empty optional means dismissed, and so
  // does an empty queue, so a test that scripts too few answers sees dismissals rather than a
  // hang.
  std::deque<std::optional<QString>> answers;
  std::vector<QVariantMap> opened;
  QCoro::Task<bool> ask(DialogQuestion) override { co_return false; }
  QCoro::Task<std::optional<QVariant>> open(ModalRequest request) override {
    // Noted before the answer is looked at, so a dismissed sheet counts too, and a test can also
    // prove that no sheet was opened.
    opened.push_back(request.properties);
    if (answers.empty()) co_return std::nullopt;
    auto next = answers.front();
    answers.pop_front();
    if (!next) co_return std::nullopt;
    co_return QVariant(*next);
  }
};

using Look = scoped_look::ScopedLook;

// One appearance to picture a page in. The name becomes part of the screenshot's file name, so it
// must stay unique within the list or one picture would replace another.
struct LookCase {
  const char* name;
  bool dark;
  double scale;
  QSize size;
};
// Four of the eight combinations, chosen so that both window sizes are seen in light and dark, and
// both at normal and at enlarged text.
const std::vector<LookCase> kLooks = {{"phone_light_100", false, 1.0, {390, 844}},
                                      {"phone_dark_130", true, 1.3, {390, 844}},
                                      {"desktop_light_130", false, 1.3, {1280, 800}},
                                      {"desktop_dark_100", true, 1.0, {1280, 800}}};

class ReportPages : public ::testing::Test {
 protected:
  // The screens are registered before a test loads a view. Only 2024-25 has a register here; other
  // years answer as not downloaded unless the test adds them.
  ReportPages() {
    registerGstPhoneScreens();
    cloud.byYear["2024-25"] = registerReply();
  }
  // Loads a report view with its outside connections replaced by the fixture's own, and hands its
  // state object back through the reference. The state is set inside the harness callback, so the
  // caller's pointer stays as it was if that callback does not run; the tests start it at null and
  // check the returned root.
  template <typename State>
  QObject* load(QmlHarness& h, const char* view, State*& state, QStringList years = {"2025-26", "2024-25"},
                QSize size = {390, 844}) {
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/") + QLatin1String(view)),
                           {{"companyGuid", "c-1"}, {"recipientGstin", "27AAACP1234A1Z5"}, {"fy", "2024-25"},
                            {"years", years}},
                           size, [this, &state](QObject* st) {
                             state = qobject_cast<State*>(st);
                             state->setRoute(cloud.route());
                             state->setDialogs(&dialogs);
                             // Nothing is downloaded: the request is noted as the year and whether
                             // a page came with it.
                             state->setDownload([this](const QString& fy, QObject* page) {
                               downloads.emplace_back(fy, page != nullptr);
                             });
                             // The opener gets the addresses of the two fixture members, not their
                             // values, so a test can set pageResult after loading and the next
                             // page opened closes with it.
                             state->setOpener(std::make_shared<RecordingOpener>(&opened, &pageResult));
                           });
    return root;
  }
  Cloud cloud;
  ScriptedDialogs dialogs;
  std::vector<std::pair<QString, bool>> downloads;
  std::vector<std::pair<QString, QVariantMap>> opened;
  // What the next opened page hands back when it closes. Set it before opening the page.
  QVariant pageResult;
};

// --- The register ---

TEST_F(ReportPages, RegisterFiltersSummaryAndSupplierFromTheDocumentPage) {
  QmlHarness h;
  h.stepAnimations();
  GstPhoneRegisterScreenState* st = nullptr;
  QObject* root = load(h, "GstPhoneRegisterScreen.qml", st);
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  // The reply comes through a coroutine, so the body is waited for rather than read right after
  // loading.
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::Shown; }));
  h.settleLayout();
  EXPECT_EQ(st->rangeLabel(), "1 Apr 2024 – 31 Mar 2025");
  EXPECT_TRUE(st->yearOpenable());
  // Both statements: the two bills seen in both are counted once each.
  EXPECT_EQ(st->documentsCount(), "5");
  // Seven entries less the two second copies: INV-1, INV-2, 77, CN-4 and BOE-9.
  EXPECT_EQ(st->view()->totalCount, 5);
  QStringList pills;
  for (const QVariant& p : st->summaryPills()) pills << p.toMap().value("label").toString();
  // The tax left out is that of the 2A copies, 1,800 + 3,600 = 5,400. Had the 2B copies been
  // dropped instead, it would be 1,800 + 3,690 = 5,490 and read ₹5.5 K, so this line also fixes
  // which copy is kept.
  EXPECT_TRUE(pills.contains("Counted once, not twice: 2 2A/2B duplicates removed (₹5.4 K of tax)")) << pills.join(" | ").toStdString();
  EXPECT_TRUE(pills.contains("ITC not available: 1"));
  EXPECT_TRUE(pills.contains("Supplier 3B not filed: 1"));
  EXPECT_EQ(st->footer(), "5 of 5 documents · register built 2025-04-02 10:00. The same day's documents may be "
                          "listed in a different order from the PC.");
  EXPECT_TRUE(visibleNamed(root, "gst-phone-reg-summary"));
  // Under GSTR-2A alone the pill reads "2A" and no duplicate is removed.
  st->setSource("2A");
  h.settleLayout();
  // The 2A entries are INV-1, INV-2, 77 and BOE-9; CN-4 is in 2B only.
  EXPECT_EQ(st->documentsCount(), "4");
  for (const QVariant& p : st->summaryPills())
    EXPECT_FALSE(p.toMap().value("label").toString().startsWith("Counted once"));
  const GstPhoneRegisterCard zeta = gstPhoneRegisterCard(*st->view()->documents.front(), st->source());
  EXPECT_EQ(zeta.pills[1].toMap().value("label").toString(), "2A");
  // Back to both statements, so that the totals below are again measured against five documents.
  st->setSource("ALL");
  // A search that matches nothing: the summary at zero, the no-match block and 0 of the total.
  st->setSearch("nothing like this");
  h.settleLayout();
  EXPECT_TRUE(st->noMatch());
  EXPECT_EQ(st->documentsCount(), "0");
  // The search lowers the first figure only. The second remains the count before searching, so the
  // user can tell a narrow search from an empty register.
  EXPECT_TRUE(st->footer().startsWith("0 of 5 documents"));
  EXPECT_TRUE(visibleNamed(root, "gst-phone-reg-none"));
  st->setSearch("");
  // The type sheet: dismissed changes nothing; "Credit notes" filters and shows the filter mark.
  dialogs.answers = {std::nullopt, QStringLiteral("CN")};
  st->pickType();
  h.settle();
  EXPECT_FALSE(st->typeFiltered());
  st->pickType();
  h.settle();
  ASSERT_EQ(dialogs.opened.size(), 2u);
  EXPECT_EQ(dialogs.opened.back().value("title").toString(), "Document type");
  // The second sheet opens on "ALL", which shows that dismissing the first one left the choice
  // alone.
  EXPECT_EQ(dialogs.opened.back().value("current").toString(), "ALL");
  EXPECT_EQ(st->typeLabel(), "Credit notes");
  EXPECT_EQ(st->view()->documents.size(), 1u);
  // The type filter is taken off first, because the filters work together and the supplier filter
  // below must be seen on its own.
  dialogs.answers = {QStringLiteral("ALL")};
  st->pickType();
  h.settle();
  // A document page closing with a GSTIN filters to that supplier; clearing the chip shows all again.
  pageResult = QStringLiteral("29BBBBB2222B1Z2");
  st->openDocument(0);
  h.settleLayout();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().first, ScreenIds::gstPhoneRegisterDoc);
  EXPECT_EQ(st->supplier(), "29BBBBB2222B1Z2");
  EXPECT_EQ(st->view()->documents.size(), 1u);
  EXPECT_TRUE(visibleNamed(root, "gst-phone-reg-supplier"));
  st->clearSupplier();
  EXPECT_EQ(st->view()->documents.size(), 5u);
  // The filters survive a change of year; a register of the new year not held shows the download panel.
  st->setSearch("zeta");
  // 2025-26 is offered by the year chip but has no scripted reply, so choosing it leads to the
  // not-downloaded body.
  dialogs.answers = {QStringLiteral("2025-26")};
  st->pickYear();
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::NotDownloaded; }));
  EXPECT_EQ(st->search(), "zeta");
  h.settleLayout();
  EXPECT_TRUE(visibleNamed(root, "bvp-phone-not-downloaded"));
  h.savePng("gst_phone_register_not_downloaded_light_100");
  st->download(root);
  ASSERT_EQ(downloads.size(), 1u);
  // The download is asked for the year now in view, not the one the page was opened with.
  EXPECT_EQ(downloads[0].first, "2025-26");
  // Warnings gathered during the whole test are checked last, so a broken binding in an earlier
  // step fails the test even where the values read were right.
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The program's window closed with the document-type sheet just opened over a page, before it has settled:
// the sheet goes with the window, nothing of it left to reach for the window afterwards.
TEST(ChoiceSheetClosing, ClosingTheWindowWithTheSheetOpen) {
  // Two passes, closing the window while the sheet is still rising and again once it stands. The
  // harness is local to the pass, so leaving the pass takes the window away while the wait is
  // still pending. The temporary folder is declared earlier and so outlives the window loaded from
  // it.
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "the sheet standing" : "the sheet rising");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Main.qml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The sheet needs an owner item inside a real window, so a small one is written out; the
    // object name is how the owner is found again below.
    f.write("import QtQuick\nWindow { width: 390; height: 844; visible: true\n Item { objectName: \"page\"; anchors.fill: parent } }\n");
    f.close();
    QmlHarness h;
    h.stepAnimations();
    QObject* root = h.load(QUrl::fromLocalFile(f.fileName()));
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    h.settle();
    QQuickItem* page = nullptr;
    for (QQuickItem* i : itemsNamed(qobject_cast<QQuickWindow*>(root)->contentItem(), QStringLiteral("page"))) page = i;
    ASSERT_NE(page, nullptr);
    ModalRequest request;
    request.view = QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneChoiceSheet.qml"));
    request.properties = {{QStringLiteral("title"), QStringLiteral("Document type")},
                          {QStringLiteral("current"), QStringLiteral("ALL")},
                          {QStringLiteral("choices"), QVariantList{QVariantMap{{"key", "CN"}, {"label", "Credit notes"}}}}};
    // The lambda captures nothing and takes the owner and the request as parameters. A coroutine
    // keeps its parameters in its own frame, while captures would live in the lambda object, which
    // is gone after this statement although the coroutine is still waiting.
    launchAndLog([](QQuickItem* owner, ModalRequest r) -> QCoro::Task<void> { co_await awaitModal(owner, std::move(r)); }(page, std::move(request)),
                 QStringLiteral("[TEST] "));
    // The sheet counts as open as soon as it is launched, before any settling. In the second pass
    // the figure 1 also shows that the wait of the first pass has ended by then.
    EXPECT_EQ(openModalCount(), 1);
    if (settled) h.settle(400);
  }
  // The waits end, unanswered, once the sheets went.
  for (int turn = 0; turn < 5 && openModalCount() > 0; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(openModalCount(), 0);
}

// Checks the card and the page blocks as plain values first, without a view, and then loads the
// document page for a barred bill and for an import.
TEST_F(ReportPages, RegisterCardsAndDocumentPage) {
  const GstPhoneRegister reg = gstPhoneRegisterOf(registerReply(), "2024-25");
  const auto& docs = reg.documents;
  // The barred, 3B-not-filed bill: red border, both pills, the page's two cards and its blocks.
  const GstDoc& alpha = *docs[4];
  const GstPhoneRegisterCard card = gstPhoneRegisterCard(alpha, "ALL");
  EXPECT_TRUE(card.barred);
  // The key joins GSTIN, number and source. The source has to be part of it, since the 2A and 2B
  // copies of INV-1 share the other two parts.
  EXPECT_EQ(card.key, "gst-phone-reg-doc-29BBBBB2222B1Z2|77|2A");
  EXPECT_EQ(card.line, "29BBBBB2222B1Z2 · 77 · 01-05-2024");
  EXPECT_EQ(card.tax, "tax ₹ 900.00");
  QStringList labels;
  for (const QVariant& p : card.pills) labels << p.toMap().value("label").toString();
  EXPECT_EQ(labels, QStringList({"Invoice", "2A", "ITC not available", "3B not filed"}));
  const auto blocks = gstPhoneRegisterDocBlocks(alpha);
  // Four blocks that an ordinary bill has, as checked for INV-2 below, and one more because this
  // bill names an original number, 76.
  ASSERT_EQ(blocks.size(), 5u) << "an amendment adds its block";
  EXPECT_EQ(blocks[0].rows[2].label, "CGST");
  // The document carries no CGST field, and the row shows a dash instead of an amount of zero.
  EXPECT_EQ(blocks[0].rows[2].value, "—");
  EXPECT_EQ(blocks.back().rows[0].value, "76");
  // Rates as sent: 18 without a point, 2.5 with one; no rates, no row.
  const auto rated = gstPhoneRegisterDocBlocks(*docs[2]);
  EXPECT_EQ(rated[0].rows.back().label, "Rate");
  EXPECT_EQ(rated[0].rows.back().value, "18%, 2.5%");
  // This bill has no rates, so the last row is the invoice value; a rate row would have come after
  // it.
  EXPECT_EQ(blocks[0].rows.back().label, "Invoice value");
  EXPECT_EQ(rated.size(), 4u) << "no Amends block without an original number";
  // Credit is barred by the trimmed capitals, "NO" as well.
  EXPECT_TRUE(gstPhoneRegisterCard(*GstDoc::make(doc("2A", "b2b", "G", "1", 1, 1, {{"itcAvailable", " no "}})), "ALL").barred);
  EXPECT_FALSE(gstPhoneRegisterCard(*GstDoc::make(doc("2A", "b2b", "G", "1", 1, 1, {{"itcAvailable", "Yes"}})), "ALL").barred);
  EXPECT_EQ(gstPhoneRegisterFooter(3, 9, ""), "3 of 9 documents. The same day's documents may be listed in a different order from the PC.");

  int k = 0;
  // First bill 77 in light, then the import BOE-9 in dark, both with enlarged text. The
  // expectations and the picture names below depend on this order.
  for (const GstDocPtr& d : {docs[4], docs[6]}) {
    QmlHarness h;
    h.stepAnimations();
    Look look(k == 1, 1.3);
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRegisterDocPage.qml")),
                           {{"doc", QVariant::fromValue(d)}}, QSize(390, 844));
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    h.settleLayout();
    // No setup callback is passed to the harness here, so the state is taken from the property the
    // page exposes.
    auto* st = root->property("screenState").value<GstPhoneRegisterDocState*>();
    ASSERT_NE(st, nullptr);
    if (k == 0) {
      EXPECT_EQ(st->barredLine(), "ITC not available — POS rule");
      EXPECT_TRUE(visibleNamed(root, "gst-phone-reg-barred"));
      EXPECT_TRUE(visibleNamed(root, "gst-phone-reg-not-filed"));
      EXPECT_EQ(st->supplierGstin(), "29BBBBB2222B1Z2");
    } else {
      // An import has no supplier to filter by, so the GSTIN handed on is empty.
      EXPECT_EQ(st->supplierGstin(), "") << "a bill of entry has no supplier GSTIN: the button is disabled";
      EXPECT_FALSE(visibleNamed(root, "gst-phone-reg-barred"));
    }
    h.savePng(QStringLiteral("gst_phone_register_doc_%1").arg(k == 0 ? "barred_light_130" : "boe_dark_130"));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    ++k;
  }
}

// Goes through the loading, not-downloaded and refused bodies on one screen, with a year change in
// the middle of the first read.
TEST_F(ReportPages, RegisterBodiesAndLateYears) {
  QmlHarness h;
  h.stepAnimations();
  GstPhoneRegisterScreenState* st = nullptr;
  // Held before the view is loaded, so the first read cannot finish and the loading body stays up
  // long enough to be checked and pictured.
  cloud.held = {"2024-25"};
  QObject* root = load(h, "GstPhoneRegisterScreen.qml", st, {});
  ASSERT_NE(root, nullptr);
  h.settleLayout();
  EXPECT_EQ(st->body(), Body::Loading);
  EXPECT_TRUE(visibleNamed(root, "bvp-phone-loading"));
  h.savePng("gst_phone_register_loading_light_100");
  EXPECT_FALSE(st->yearOpenable()) << "no years offered: the chip offers only the year in view";
  st->pickYear();
  h.settle();
  // With no years to choose from, the pick returns without opening a sheet. The scripted dialogs
  // would have noted one, even if dismissed.
  EXPECT_TRUE(dialogs.opened.empty());
  // A year changed while the first read waits: the first reply is dropped, the second year shows.
  st->chooseYear("2023-24");
  // Releases the reply for 2024-25 after the screen has moved on to 2023-24. That late reply holds
  // a full register, so if it were taken up the body would become Shown instead of NotDownloaded.
  cloud.held.clear();
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::NotDownloaded; }));
  // A further settle gives the late reply time to arrive, after which the year and the body are
  // checked again. Without it the test could pass before the old reply had come in.
  h.settle();
  EXPECT_EQ(st->fy(), "2023-24");
  EXPECT_EQ(st->body(), Body::NotDownloaded);
  // A failed read: the refusal with its sentence and "Try again", no year chip.
  cloud.fail = true;
  // Runs the read to its end, so the refusal is there without waiting for the body to change.
  run(st->load());
  h.settleLayout();
  EXPECT_EQ(st->body(), Body::Refused);
  EXPECT_EQ(st->refusal(), "The register could not be read. Nothing is shown rather than a guess. Please try again.");
  EXPECT_TRUE(visibleNamed(root, "bvp-phone-refusal"));
  EXPECT_FALSE(visibleNamed(root, "bvp-phone-year"));
  EXPECT_FALSE(visibleNamed(root, "bvp-phone-answer-ledgers"));
  h.savePng("gst_phone_register_refused_light_100");
  cloud.fail = false;
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A credit note takes back what its invoice gave: the summary's figures and head pills net it off, also
// when it is the only document shown; an import bill of entry reads as an import at its port.
TEST_F(ReportPages, PurchaseRegisterNetsCreditNotes) {
  QmlHarness h;
  h.stepAnimations();
  GstPhoneRegisterScreenState* st = nullptr;
  QObject* root = load(h, "GstPhoneRegisterScreen.qml", st);
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::Shown; }));
  // Each amount is given twice, as the exact figure and as the shortened text on the page, because
  // rounding hides differences: 5,310 and 5,340 would both read ₹ 5.3 K.
  struct Case {
    const char* source;
    const char* docType;
    double taxable, tax;
    const char* taxableText;
    const char* taxText;
  };
  // 2B: INV-1 10,000 + INV-2 20,500 - CN-4 1,000; tax 1,800 + 3,690 - 180.
  const Case cases[] = {{"2B", "ALL", 29500, 5310, "₹ 29.5 K", "₹ 5.3 K"},
                        {"2B", "CN", -1000, -180, "₹ -1.0 K", "₹ -180"},
                        {"2B", "INV", 30500, 5490, "₹ 30.5 K", "₹ 5.5 K"}};
  // All cases use 2B, where the bills come to 30,500 and the credit note to 1,000. Together they
  // net to 29,500, and the note by itself gives -1,000 rather than a positive amount or zero.
  for (const Case& c : cases) {
    // Only the source and the document type are replaced; the other parts of the query are carried
    // over. Both are set in one step, so the view is not worked out for a half-changed query.
    st->set(st->query().copyWith({.source = QString::fromLatin1(c.source), .docType = QString::fromLatin1(c.docType)}));
    const gst_recon::GstRegisterSummary summary(*st->view()->summary);
    EXPECT_DOUBLE_EQ(summary.netTaxableValue(), c.taxable) << c.docType;
    EXPECT_DOUBLE_EQ(summary.netTotalTax(), c.tax) << c.docType;
    EXPECT_EQ(st->taxableTotal(), QString::fromUtf8(c.taxableText)) << c.docType;
    EXPECT_EQ(st->taxTotal(), QString::fromUtf8(c.taxText)) << c.docType;
    // The first pill is the IGST, and it can be compared with the whole tax because the scripted
    // documents carry no other tax.
    EXPECT_EQ(st->summaryPills().value(0).toMap().value("label").toString(),
              QStringLiteral("IGST ₹") + gst_recon::gstCompact(c.tax))
        << c.docType;
  }
  const GstPhoneRegister reg = gstPhoneRegisterOf(registerReply(), "2024-25");
  // BOE-9 has no supplier GSTIN. The title therefore names the port, and the line starts with the
  // document number.
  const GstPhoneRegisterCard boe = gstPhoneRegisterCard(*reg.documents[6], "ALL");
  EXPECT_EQ(boe.title, "Import (BoE) · port INNSA1");
  EXPECT_EQ(boe.line, "BOE-9 · 01-05-2024");
  // The page's state is used here without its view, to check that the page words the supplier
  // exactly as the card does.
  GstPhoneRegisterDocState page;
  page.setDoc(reg.documents[6]);
  EXPECT_EQ(page.supplierLabel(), "Import (BoE) · port INNSA1");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Typing into the register's search narrows the cards at each key; the search box keeps the keyboard the
// whole time (a current card would take the focus each time the list changes under it).
TEST_F(ReportPages, RegisterSearchKeepsItsFocusWhileTyping) {
  Json docs = Json::array();
  // Forty bills, the odd ones from the supplier whose GSTIN starts with 27 and the even ones from
  // the one starting with 24, twenty each. The temporary string behind c_str() lives until the end
  // of the whole statement, by which time the JSON has its own copy of the text.
  for (int i = 0; i < 40; ++i)
    docs.push_back(doc("2B", "b2b", i % 2 ? "27AAAAA1111A1Z1" : "24BBBBB2222B1Z2", ("INV-" + std::to_string(i)).c_str(), 100 + i, 18,
                       {{"supplierName", i % 2 ? "Odd Traders" : "Even Mills"}}));
  cloud.byYear["2024-25"] = Json{{"loaded", true}, {"documents", docs}};
  QmlHarness h;
  h.stepAnimations();
  GstPhoneRegisterScreenState* st = nullptr;
  QObject* root = load(h, "GstPhoneRegisterScreen.qml", st);
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  // Waits for all forty rows and not just for the body, since the list is filled in steps and a
  // late step would change it in the middle of the typing.
  ASSERT_TRUE(h.settleUntil([&] { return st->documentsModel()->rowCount() == 40; }));
  QQuickItem* input = nullptr;
  // Search fields share one object name and are told apart by fieldName. The focus sits on the
  // text input somewhere inside the field, so its children are walked, deepest first, until one is
  // found.
  for (QQuickItem* field : itemsNamed(root, QStringLiteral("mobField")))
    if (field->property("fieldName").toString() == u"gst-phone-reg-search")
      for (QList<QQuickItem*> stack{field}; !input && !stack.isEmpty();) {
        QQuickItem* i = stack.takeLast();
        if (i->inherits("QQuickTextInput")) input = i;
        stack << i->childItems();
      }
  ASSERT_NE(input, nullptr);
  input->forceActiveFocus();
  ASSERT_TRUE(input->hasActiveFocus());
  const QString typed = QStringLiteral("27AAAAA");
  for (const QChar c : typed) {
    // The key goes to the window and so reaches whichever item has the focus, as real typing does.
    // If a change of the list took the focus away, the following characters would be lost too.
    QTest::keyClick(h.window(), c.toLatin1());
    h.settleLayout();
    h.settle();
    // Checked after each key, because the list changes at different moments: "2" still fits both
    // GSTINs, while "27" drops the twenty even bills.
    EXPECT_TRUE(input->hasActiveFocus()) << "after " << input->property("text").toString().toStdString() << " the focus is on "
                                         << (h.window()->activeFocusItem() ? h.window()->activeFocusItem()->objectName().toStdString() : "nothing");
  }
  EXPECT_EQ(input->property("text").toString(), typed);
  // The twenty odd bills, whose GSTIN starts with the typed text.
  EXPECT_EQ(st->documentsModel()->rowCount(), 20);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A year of many documents: the first cards at once, the rest on the next turn, then a keystroke over all.
TEST_F(ReportPages, RegisterFillsALongYearInTwoSteps) {
  Json docs = Json::array();
  // Enough documents to need the second filling step. The supplier names alternate, so a search
  // for "odd" leaves exactly half, 75.
  for (int i = 0; i < 150; ++i)
    docs.push_back(doc("2A", "b2b", "27AAAAA1111A1Z1", ("INV-" + std::to_string(i)).c_str(), 100 + i, 18,
                       {{"supplierName", i % 2 ? "Odd Traders" : "Even Mills"}}));
  cloud.byYear["2024-25"] = Json{{"loaded", true}, {"documents", docs}};
  QmlHarness h;
  h.stepAnimations();
  GstPhoneRegisterScreenState* st = nullptr;
  QObject* root = load(h, "GstPhoneRegisterScreen.qml", st);
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::Shown; }));
  // The body is already Shown with the first cards only, so the full count is waited for
  // separately.
  ASSERT_TRUE(h.settleUntil([&] { return st->documentsModel()->rowCount() == 150; }));
  // The last row carries index 149, so the second step goes on with the numbering of the first and
  // the card opens the right document.
  EXPECT_EQ(st->documentsModel()->get(149).value("docIndex").toInt(), 149);
  st->setSearch("odd");
  // Read without settling first: the search narrows the list within the call, not on a later turn.
  EXPECT_EQ(st->documentsModel()->rowCount(), 75);
  h.settle();
  EXPECT_EQ(st->documentsModel()->rowCount(), 75) << "a late second step never brings back a filtered-out card";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ReportPages, RegisterPictured) {
  for (const auto& look : kLooks) {
    // The look is set before the harness exists, so the view is built with it, and it is put back
    // only after the harness has gone. The screenshots that follow are then not affected by it.
    Look l(look.dark, look.scale);
    QmlHarness h;
    h.stepAnimations();
    GstPhoneRegisterScreenState* st = nullptr;
    QObject* root = load(h, "GstPhoneRegisterScreen.qml", st, {"2025-26", "2024-25"}, look.size);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::Shown; }));
    h.settleLayout();
    h.savePng(QStringLiteral("gst_phone_register_%1").arg(look.name));
    EXPECT_TRUE(h.warnings().isEmpty()) << look.name << h.warnings().join('\n').toStdString();
  }
}

// --- The cross-check ---

TEST_F(ReportPages, CrossCheckHeadlineFiltersGroupsAndSearch) {
  QmlHarness h;
  h.stepAnimations();
  GstPhoneCrossCheckScreenState* st = nullptr;
  QObject* root = load(h, "GstPhoneCrossCheckScreen.qml", st);
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::Shown; }));
  h.settleLayout();
  ASSERT_NE(st->check(), nullptr);
  EXPECT_TRUE(visibleNamed(root, "gst-phone-xc-headline"));
  EXPECT_TRUE(st->atRiskRed());
  QStringList chips;
  for (const QVariant& c : st->chips()) chips << c.toMap().value("label").toString();
  // Five documents give four rows, since the import BOE-9 is not compared: INV-1 matched, INV-2
  // mismatched, 77 only in 2A and CN-4 only in 2B. The last three together are the ones needing
  // attention.
  EXPECT_EQ(chips, QStringList({"Needs attention  3", "Only in 2A  1", "Only in 2B  1", "Value mismatch  1",
                                "Matched  1", "All  4"}));
  // Needs attention, grouped: the 2A-only bill's supplier, the mismatching supplier and the nameless one.
  EXPECT_EQ(st->visible().size(), 3u);
  // Counts stay while typing; a part of a GSTIN in lower case finds that supplier.
  st->setSearch("29bbb");
  EXPECT_EQ(st->visible().size(), 1u);
  chips.clear();
  for (const QVariant& c : st->chips()) chips << c.toMap().value("label").toString();
  // The chips are read afresh after the search. One row is visible, yet the count is still 3, as
  // it is taken before the search is applied.
  EXPECT_EQ(chips.first(), "Needs attention  3");
  // The number is searched as well as the supplier, again regardless of capitals.
  st->setSearch("cn-4");
  ASSERT_EQ(st->visible().size(), 1u);
  st->setSearch("");
  // Matched only, then a search matching nothing: the no-match line.
  st->setFilter("MATCHED");
  EXPECT_EQ(st->visible().size(), 1u);
  st->setSearch("no such supplier");
  h.settleLayout();
  EXPECT_TRUE(st->noMatch());
  EXPECT_TRUE(visibleNamed(root, "gst-phone-xc-none"));
  EXPECT_EQ(st->footer(), "0 document(s) shown  ·  Taxable ₹ 0.00  ·  Tax ₹ 0.00");
  // Search and filter apply together, so both are opened up again before the grouped list is
  // examined.
  st->setSearch("");
  st->setFilter("ALL");
  // A 2B credit note without a supplier name: titled by its number, its group by the GSTIN, a purple pill.
  const auto items = gstPhoneCrossCheckItems(*st->check(), st->visible(), true);
  // Headers and rows come in one flat list, told apart by the header flag. The supplier of CN-4
  // has no name, so its header is looked up by the GSTIN in its key.
  const auto header = std::find_if(items.begin(), items.end(), [](const auto& i) {
    return i.header && i.key == QLatin1String("gst-phone-xc-group-33CCCCC3333C1Z3");
  });
  ASSERT_NE(header, items.end());
  EXPECT_EQ(header->title, "33CCCCC3333C1Z3");
  EXPECT_EQ(header->line, "33CCCCC3333C1Z3  ·  1 document(s)");
  // Groups by tax, largest first: Zeta (two bills) above Alpha above the note.
  EXPECT_EQ(items.front().title, "Zeta Traders");
  st->toggleGrouped();
  const auto flat = gstPhoneCrossCheckItems(*st->check(), st->visible(), false);
  const auto note = std::find_if(flat.begin(), flat.end(), [](const auto& i) { return i.title == QLatin1String("CN-4"); });
  ASSERT_NE(note, flat.end());
  ASSERT_EQ(note->pills.size(), 2);
  EXPECT_EQ(note->pills[1].toMap().value("label").toString(), "Credit note");
  EXPECT_TRUE(note->pills[1].toMap().value("purple").toBool());
  // The row number stored in the item is passed on, not the item's place in the list. The two
  // differ as soon as headers stand between the rows.
  st->openRow(note->row);
  h.settle();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().first, ScreenIds::gstPhoneCrossCheckDoc);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Two edge years: one where each compared document agrees, and one that has documents but none
// that can be compared.
TEST_F(ReportPages, CrossCheckAllMatchedAndNothingToReconcile) {
  Json matched = registerReply();
  Json& docs = matched["documents"];
  // Keeps only the two copies of INV-1. The new array is complete before it is assigned over the
  // old one, so reading from docs on the right-hand side is sound.
  docs = Json::array({docs[0], docs[1]});
  cloud.byYear["2024-25"] = matched;
  // A single import, a section the cross-check leaves out. The register is loaded, so the body is
  // Shown, but there are no rows.
  cloud.byYear["2023-24"] = Json{{"loaded", true}, {"documents", Json::array({doc("2A", "impg", "", "B", 1, 1)})}};
  QmlHarness h;
  h.stepAnimations();
  GstPhoneCrossCheckScreenState* st = nullptr;
  QObject* root = load(h, "GstPhoneCrossCheckScreen.qml", st, {"2024-25", "2023-24"});
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::Shown; }));
  h.settleLayout();
  EXPECT_EQ(st->atRisk(), "₹ 0.00");
  EXPECT_FALSE(st->atRiskRed());
  EXPECT_TRUE(st->noMatch()) << "Needs attention holds nothing when all are matched";
  EXPECT_TRUE(visibleNamed(root, "gst-phone-xc-none"));
  st->setFilter("ALL");
  EXPECT_EQ(st->visible().size(), 1u);
  // A year of only uncompared documents: the empty view under the header and the chip.
  st->chooseYear("2023-24");
  // The year is part of the condition because the body was already Shown for 2024-25; the body
  // alone could be satisfied by the old year.
  ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::Shown && st->fy() == "2023-24"; }));
  h.settleLayout();
  EXPECT_FALSE(st->hasRows());
  EXPECT_TRUE(visibleNamed(root, "gst-phone-xc-empty"));
  EXPECT_TRUE(visibleNamed(root, "bvp-phone-year"));
  EXPECT_FALSE(visibleNamed(root, "gst-phone-xc-headline"));
  h.savePng("gst_phone_cross_check_empty_light_100");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST_F(ReportPages, CrossCheckDocumentPages) {
  const GstPhoneRegister reg = gstPhoneRegisterOf(registerReply(), "2024-25");
  // Held by shared pointer, because the rows handed to the pages point into it.
  auto check = std::make_shared<const GstCrossCheck>(gstCrossCheck(reg.documents));
  // Finds the first row with the given status. The returned pointer addresses that row but shares
  // ownership of the whole check, so the row stays valid for as long as a page holds it. Null if
  // no row has the status.
  auto rowOf = [&](const QString& status) -> GstCrossCheckRowPtr {
    for (const auto& r : check->rows)
      if (r.status == status) return GstCrossCheckRowPtr(check, &r);
    return nullptr;
  };
  const auto mismatch = rowOf(kCrossMismatch);
  ASSERT_NE(mismatch, nullptr);
  const auto lines = gstPhoneCrossCheckCompare(*mismatch);
  QStringList labels;
  for (const auto& l : lines) labels << l.label;
  EXPECT_EQ(labels, QStringList({"Taxable", "IGST", "Invoice value"})) << "amounts zero in both are left out";
  // The difference is 2B less 2A: 20,500 - 20,000 = +500.00. Turning the subtraction round would
  // change the sign shown to the user.
  EXPECT_EQ(lines[0].difference, "+500.00");
  EXPECT_TRUE(lines[0].differs);
  const auto only2a = rowOf(kCrossOnly2A);
  ASSERT_NE(only2a, nullptr);
  // A document in one statement only has nothing to be compared with, so there are no lines at all
  // rather than lines against zero.
  EXPECT_TRUE(gstPhoneCrossCheckCompare(*only2a).empty());
  int k = 0;
  // The mismatch comes first and the 2A-only bill second, each in the four looks. The checks and
  // the picture names below go by this order.
  for (const auto& row : {mismatch, only2a}) {
    for (const auto& look : kLooks) {
      Look l(look.dark, look.scale);
      QmlHarness h;
      h.stepAnimations();
      QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneCrossCheckDocPage.qml")),
                             {{"row", QVariant::fromValue(row)}}, look.size);
      ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
      h.settleLayout();
      auto* st = root->property("screenState").value<GstPhoneCrossCheckDocState*>();
      ASSERT_NE(st, nullptr);
      // The comparison block must be visible for the mismatch and hidden for the 2A-only bill, so
      // one line checks both directions.
      EXPECT_EQ(visibleNamed(root, "gst-phone-xc-compare"), k == 0) << look.name;
      if (k == 1) {
        QStringList facts;
        for (const QVariant& f : st->facts()) facts << f.toMap().value("label").toString() + "=" + f.toMap().value("value").toString();
        EXPECT_TRUE(facts.contains("In 2A=Yes"));
        EXPECT_TRUE(facts.contains("In 2B=No"));
        // The bill does carry an ITC answer, "No", yet the facts must not contain an "ITC
        // available" line for it.
        EXPECT_FALSE(facts.join(" ").contains("ITC available")) << facts.join(" | ").toStdString();
      }
      h.savePng(QStringLiteral("gst_phone_cross_check_doc_%1_%2").arg(k == 0 ? "mismatch" : "only_2a", look.name));
      EXPECT_TRUE(h.warnings().isEmpty()) << look.name << h.warnings().join('\n').toStdString();
    }
    ++k;
  }
}

TEST_F(ReportPages, CrossCheckPictured) {
  for (const auto& look : kLooks) {
    Look l(look.dark, look.scale);
    QmlHarness h;
    h.stepAnimations();
    GstPhoneCrossCheckScreenState* st = nullptr;
    QObject* root = load(h, "GstPhoneCrossCheckScreen.qml", st, {"2025-26", "2024-25"}, look.size);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(h.settleUntil([&] { return st->body() == Body::Shown; }));
    // The page starts on the rows needing attention, so without this the matched bill would be
    // missing from the pictures.
    st->setFilter("ALL");
    h.settleLayout();
    h.savePng(QStringLiteral("gst_phone_cross_check_%1").arg(look.name));
    EXPECT_TRUE(h.warnings().isEmpty()) << look.name << h.warnings().join('\n').toStdString();
  }
}

// --- The kit ---

TEST(PhoneReviewKit, YearRangesMoneyAndTiles) {
  EXPECT_EQ(gstFyRange("2017-18"), std::make_pair(QString("2017-04-01"), QString("2018-03-31")));
  // Text that is not a year is read as year 0 and still gives a range, from year 0 to year 1,
  // instead of an exception.
  EXPECT_EQ(gstFyRange("abc"), std::make_pair(QString("0-04-01"), QString("1-03-31")));
  EXPECT_EQ(gstFyRangeLabel("2024-25"), "1 Apr 2024 – 31 Mar 2025");
  // Indian grouping: the last three digits, then pairs, so 1234567.5 becomes 12,34,567.50. A minus
  // sign stands after the rupee sign.
  EXPECT_EQ(gstPhoneMoney(1234567.5), "₹ 12,34,567.50");
  EXPECT_EQ(gstPhoneMoney(-52000), "₹ -52,000.00");
  // With no years to offer, the year in view is still offered, so the list is not empty.
  EXPECT_EQ(bvpPhoneYearsOffered("2024-25", {}), QStringList({"2024-25"}));
  EXPECT_EQ(bvpPhoneStateWords(GstReviewStatus::chasing), "With the supplier");
  EXPECT_EQ(bvpPhoneStatusTone(GstReviewStatus::rejected), BvpTone::danger);
  EXPECT_EQ(bvpPhoneChipTone(6), BvpTone::info);
  EXPECT_EQ(bvpPhoneChipTone(15), BvpTone::neutral);
  EXPECT_EQ(bvpToneColors(BvpTone::warning, true).second, QColor(0xFFFCD34D));
  // Tiles over an empty list: zeros, plurals of 0, no tone.
  const auto tiles = bvpPhoneTiles(std::vector<gst_recon::GstBvpRow>{}, nullptr);
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(*tiles[0].figure, "₹ 0");
  EXPECT_EQ(tiles[0].line, "on 0 invoices worth ₹ 0");
  EXPECT_EQ(tiles[1].note, "a supplier reported it, you have no voucher");
  EXPECT_FALSE(tiles[1].provisional);
  EXPECT_EQ(tiles[2].line, "books higher · 0 bills");
  EXPECT_EQ(tiles[3].line, "0 bills");
  for (const auto& t : tiles) EXPECT_FALSE(t.tone.has_value()) << t.label.toStdString();
}

TEST(PhoneReviewKit, ChoiceSheetAndStatusPanels) {
  registerGstPhoneScreens();
  // The choice: a key offered comes back; a dismissal or a key not offered gives none.
  ScriptedDialogs dialogs;
  // One answer for each of the three calls below, in this order: an offered key, a dismissal and a
  // key that is not among the choices.
  dialogs.answers = {QStringLiteral("b"), std::nullopt, QStringLiteral("zz")};
  const BvpPhoneChoices choices{{"a", "A"}, {"b", "B"}};
  EXPECT_EQ(run(showBvpPhoneChoice(&dialogs, "a", choices, "T")), std::optional<QString>("b"));
  EXPECT_EQ(run(showBvpPhoneChoice(&dialogs, "a", choices, "T")), std::nullopt);
  // The dialog does return "zz" here, but the key is checked against the choices, so the caller
  // gets the same empty answer as for a dismissal and need not handle unknown keys.
  EXPECT_EQ(run(showBvpPhoneChoice(&dialogs, "a", choices, "T")), std::nullopt);
  // The refusal panel: the fallback body, and the ledger button only with both the flag and the action.
  struct C {
    const char* sentence;
    bool needs;
    bool action;
    const char* body;
    bool ledgerButton;
  };
  // The first case gives no sentence and expects the general one. The other three share a sentence
  // and vary the flag and the action, so that the button appears in the single case where both are
  // set.
  const std::vector<C> cases = {
      {"", false, false, "The reconciliation could not be worked out. Nothing is shown rather than a guess.", false},
      {"Answer first.", true, true, "Answer first.", true},
      {"Answer first.", true, false, "Answer first.", false},
      {"Answer first.", false, true, "Answer first.", false},
  };
  int k = 0;
  for (const auto& c : cases) {
    Look look(k % 2 == 1, 1.3);
    QmlHarness h;
    h.stepAnimations();
    QVariantMap props{{"sentence", c.sentence}, {"needsLedgerAnswers", c.needs}};
    QObject* root = h.load(QUrl(QStringLiteral("qrc:/Velmora/GstPhone/BvpPhoneRefusal.qml")), props, QSize(390, 844));
    ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
    // Set on the loaded root rather than passed among the first properties; the layout is settled
    // afterwards, before the button's visibility is read.
    root->setProperty("answerLedgersActive", c.action);
    h.settleLayout();
    QObject* body = root->findChild<QObject*>("bvp-phone-card-body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->property("text").toString(), QString::fromUtf8(c.body));
    EXPECT_EQ(visibleNamed(root, "bvp-phone-answer-ledgers"), c.ledgerButton) << k;
    h.savePng(QStringLiteral("bvp_phone_refusal_%1").arg(k));
    EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
    ++k;
  }
}

// The year choice and the information sheet as they open, ticked and titled.
TEST(PhoneReviewKit, SheetsPictured) {
  registerGstPhoneScreens();
  struct Shot {
    const char* name;
    const char* qml;
    bool dark;
    double scale;
  };
  // Each sheet is written as a piece of QML with the same object name, by which it is found once
  // loaded. The two choice sheets have a current key that is not the first choice, so the tick is
  // seen away from the top.
  const std::vector<Shot> shots = {
      {"year_choice_light_100",
       "BvpPhoneChoiceSheet { objectName: \"sheetUnderTest\"; title: \"Financial year\"; current: \"2024-25\"; "
       "choices: [{key: \"2025-26\", label: \"FY 2025-26\"}, {key: \"2024-25\", label: \"FY 2024-25\"}] }",
       false, 1.0},
      {"year_choice_dark_130",
       "BvpPhoneChoiceSheet { objectName: \"sheetUnderTest\"; title: \"Document type\"; current: \"CN\"; "
       "choices: [{key: \"ALL\", label: \"All types\"}, {key: \"CN\", label: \"Credit notes\"}] }",
       true, 1.3},
      {"info_cross_check_dark_130",
       "BvpPhoneInfoSheet { objectName: \"sheetUnderTest\"; title: \"Portal cross-check\"; description: \"Compares "
       "GSTR-2A with GSTR-2B. It shows credit your suppliers reported that your GSTR-2B does not yet let you claim, and "
       "bills whose values differ between the two.\" }",
       true, 1.3},
      {"info_register_light_100",
       "BvpPhoneInfoSheet { objectName: \"sheetUnderTest\"; title: \"Purchase register\"; description: \"Every bill "
       "your suppliers filed on the GST portal for the year.\" }",
       false, 1.0},
  };
  for (const auto& shot : shots) {
    Look look(shot.dark, shot.scale);
    // The import given here is what lets the pieces name the sheet types directly.
    QmlSnippetHost host({QStringLiteral("Velmora.GstPhone")}, QStringLiteral("AppColors.background"), QSize(390, 844));
    QObject* root = host.load(QString::fromUtf8(shot.qml));
    ASSERT_NE(root, nullptr) << host.harness.warnings().join('\n').toStdString();
    QObject* sheet = root->findChild<QObject*>(QStringLiteral("sheetUnderTest"));
    ASSERT_NE(sheet, nullptr);
    // Called by name, because the sheet is defined in QML and is known here only as a plain
    // object.
    QMetaObject::invokeMethod(sheet, "open");
    // Waits until the sheet reports itself opened, so that the picture does not catch it part of
    // the way.
    ASSERT_TRUE(host.harness.settleUntil([&] { return sheet->property("opened").toBool(); })) << shot.name;
    host.harness.settleLayout();
    host.harness.savePng(QStringLiteral("bvp_phone_sheet_%1").arg(shot.name));
    EXPECT_TRUE(host.harness.warnings().isEmpty()) << shot.name << host.harness.warnings().join('\n').toStdString();
  }
}

}  // namespace gst_phone_reports_test
