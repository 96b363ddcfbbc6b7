// The workbook export of a landed run: its refusals, the save dialog's request, a cancel, saving over an
// older and longer file, a failed write that leaves the old file whole; and the data-quality dialog's view.
#include "tests/gst_screens/gst_books_match_rows_fixture.h"
#include "tests/support/scripted_save_dialog.h"
#include "tests/support/test_support.h"
#include "tests/support/xlsx_read.h"
#include "kits/base/message_helper.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bvp_export_test {

using namespace gst_rows_fixture;
using gst_recon::GstBucket;

// Drives the export through the screen's own state object and judges it by what a user would meet:
// the notice, the requests the save dialog received and the files in a temporary folder. The
// constructor lands a run that is fit to export, so a test changes just the part it is about. A
// test scripts the dialog's answer first, then calls exportNow(), then reads the notice and the
// folder. The message helper is one instance shared by the tests, hence the clearing both before
// and after each.
class BvpExport : public ::testing::Test {
 protected:
  BvpExport() {
    MessageHelper::instance().clear();
    state.setShown(true);
    land(state, rowsOf({booksRow(GstBucket::matched, "v-1"), booksRow(GstBucket::missingInPortal, "v-2"), portalRow("P-1")}));
    state.update([](GstBooksMatchFields& f) {
      f.company = Json{{"company_guid", "C-1"}, {"company_name", "Acme Traders"}, {"gsttin", "27AAAAA0000A1Z5"}};
      f.recipientGstins = {s("27AAAAA0000A1Z5")};
      f.booksCount = 2;
      f.portalCount = 2;
      f.selfCheckPassed = true;
    });
  }
  ~BvpExport() override { MessageHelper::instance().clear(); }

  // Waits for the exporting flag to drop after the coroutine has run, so the caller reads the
  // finished notice and folder. The ASSERT returns from this helper only: if the flag stays up,
  // the calling test still goes on to its own checks.
  void exportNow() {
    testing_support::run(state.exportExcel());
    ASSERT_TRUE(waitUntil([&] { return !state.fields().exporting; }));
  }
  QString notice() const { return MessageHelper::instance().message(); }

  GstBooksMatchScreenState state;
  ScriptedSaveDialog dialog;
  QTemporaryDir dir;
};

// Each case spoils one field of the exportable run. The second has a portal GSTIN that differs
// from the company's, the third has no books vouchers, and both give the same words.
TEST_F(BvpExport, RefusalsWriteNothing) {
  const std::pair<const char*, std::function<void(GstBooksMatchFields&)>> cases[] = {
      {"Export refused — the last run's self-check did not pass, so these numbers are not proven. Recheck, then export.",
       [](GstBooksMatchFields& f) { f.selfCheckPassed = false; }},
      {"Export refused — nothing was compared for FY 2024-25, so there is nothing to export.",
       [](GstBooksMatchFields& f) { f.recipientGstins = {s("29BBBBB1111B1Z2")}; }},
      {"Export refused — nothing was compared for FY 2024-25, so there is nothing to export.",
       [](GstBooksMatchFields& f) { f.booksCount = 0; }},
      {"Nothing to export for FY 2024-25.", [](GstBooksMatchFields& f) { f.rows.clear(); }},
  };
  for (const auto& [want, change] : cases) {
    // A copy, not a reference: it has to keep the good run while `change` alters the live fields,
    // so that the next case starts with one fault and not two.
    GstBooksMatchFields before = state.fields();
    state.update(change);
    exportNow();
    EXPECT_EQ(notice(), s(want));
    // The request list is not emptied between cases, so a dialog opened by one refusal also fails
    // the cases after it.
    EXPECT_TRUE(dialog.requests.isEmpty()) << want;
    state.update([&](GstBooksMatchFields& f) { f = before; });
    // Two neighbouring cases expect the same text, so a notice left standing would let the second
    // pass without having been worded.
    MessageHelper::instance().clear();
  }
}

// No answer is scripted, which counts as closing the dialog. The request itself must still be
// complete, and a cancel is not reported as a notice.
TEST_F(BvpExport, CancelLeavesNoFileAndTheButtonEnabled) {
  exportNow();
  ASSERT_EQ(dialog.requests.size(), 1);
  EXPECT_EQ(dialog.requests[0].title, s("Save Books vs Portal as Excel"));
  EXPECT_EQ(dialog.requests[0].proposedName, s("Acme Traders - Books vs Portal - FY2024-25.xlsx"));
  EXPECT_EQ(dialog.requests[0].extension, s("xlsx"));
  EXPECT_TRUE(notice().isEmpty());
  EXPECT_TRUE(state.appBar().exportEnabled);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(BvpExport, SavesOverALongerOldFile) {
  const QString path = dir.filePath(s("books.xlsx"));
  {
    // The inner block closes the old file, and so flushes it, before the export replaces it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 4 << 20 is 4,194,304 bytes, far more than this three-row workbook needs. Writing over the
    // start without cutting the rest would leave the size unchanged and fail the size check below.
    old.write(QByteArray(4 << 20, 'x'));
  }
  bool spinner = false;
  dialog.answer = [&](const SaveFileRequest&) {
    // Sampled inside the dialog's answer because that is a moment when the export is surely under
    // way; once exportNow() returns the flag is down again.
    spinner = state.appBar().exporting && !state.appBar().exportEnabled;
    return std::optional<QString>(path);
  };
  exportNow();
  EXPECT_TRUE(spinner) << "the button spins until the file is written";
  EXPECT_EQ(notice(), s("Saved to ") + path);
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_LT(bytes.size(), 4 << 20);
  const auto book = xlsx_read::read(bytes);
  ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
  ASSERT_FALSE(book.sheets.isEmpty());
  EXPECT_EQ(book.sheets[0].name, s("Summary"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{s("books.xlsx")}) << "no temporary file left behind";
}

// The rename over the chosen path fails (a folder holds that name): the old content stays, no temporary
// file is left, the failure is worded and the button comes back.
TEST_F(BvpExport, AFailedWriteKeepsTheOldContent) {
  const QString path = dir.filePath(s("books.xlsx"));
  ASSERT_TRUE(QDir().mkpath(path));
  {
    // A file inside the folder makes a replaced or emptied folder show up, which the folder's name
    // alone would not.
    QFile old(path + s("/kept.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  dialog.answer = [&](const SaveFileRequest&) { return std::optional<QString>(path); };
  exportNow();
  // The failure's exact wording is left open here: it must say something, and must not claim a
  // save.
  EXPECT_FALSE(notice().isEmpty());
  EXPECT_FALSE(notice().startsWith(s("Saved to "))) << notice().toStdString();
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_TRUE(QFile::exists(path + s("/kept.txt")));
  // The chosen path is a folder here, so a listing of files alone would miss it; a leftover
  // temporary file would appear as a second entry.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{s("books.xlsx")});
  EXPECT_TRUE(state.appBar().exportEnabled);
}

TEST_F(BvpExport, SummaryAndRowsHandedToTheWorkbook) {
  state.update([](GstBooksMatchFields& f) {
    f.unsyncedMonths = {s("202405")};
    f.staleNotInBooks = 1;
    f.skippedNoKey = 4;
  });
  const auto summary = state.exportSummary();
  EXPECT_EQ(summary.companyName, s("Acme Traders"));
  // The fixture sets no company id on the state, and the portal folder is expected to be empty,
  // not filled from the books' company name.
  EXPECT_EQ(summary.portalFolder, QString());
  EXPECT_EQ(summary.financialYear, s("2024-25"));
  EXPECT_EQ(summary.vouchersSkipped, 4);
  EXPECT_FALSE(summary.syncCaveat.isEmpty());
  EXPECT_TRUE(summary.selfCheckPassed);
  const auto rows = state.exportRows();
  // Rows go out in the order they were landed, so the matched voucher comes first. The workbook
  // has its own bucket type, GstMatchBucket, apart from the GstBucket the rows were built with.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].bucket, GstMatchBucket::matched);
}

// Severity picks the chip's words and tone: high gives danger, medium gives warning. Affected
// entries gain a leading dot, and a finding without any keeps an empty list.
TEST(BvpDataQuality, FindingsAsTheDialogShowsThem) {
  GstBooksMatchScreenState state;
  land(state, {});
  state.update([](GstBooksMatchFields& f) {
    f.dataQuality = {{s("D9"), s("high"), s("One GSTIN on two ledgers"), s("Bills may pair with the wrong party."), {s("A · 27AAAAA0000A1Z5")}},
                     {s("D10"), s("medium"), s("Twice in the books"), s("The same voucher twice."), {}}};
  });
  const auto v = state.dataQualityView();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].chip.label, s("can mismatch bills"));
  EXPECT_EQ(v[0].chip.tone, GstBvpTone::danger);
  EXPECT_EQ(v[0].affected, QStringList{s("·  A · 27AAAAA0000A1Z5")});
  EXPECT_EQ(v[1].chip.label, s("worth checking"));
  EXPECT_EQ(v[1].chip.tone, GstBvpTone::warning);
  EXPECT_TRUE(v[1].affected.isEmpty());
  EXPECT_EQ(v[1].explanation, s("The same voucher twice."));
}

}  // namespace bvp_export_test
