// The phone's Excel share: what stops it before anything is built, the header facts and rows it hands the
// builder, the file it writes and removes, and every failure as its sentence.
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_bvp_row_wire.h"
#include "platform/share_sheet.h"
#include "services/exporters/gst_books_match_exporter.h"
#include "services/gst/gst_phone_excel_share.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace gst_phone_excel_share_test {

using testing_support::run;

Json row(const char* bucket, const char* date = "20240415") {
  return Json{{"bucket", bucket}, {"published", bucket}, {"gstin", "27AAAAA1111A1Z1"}, {"invoiceNo", "INV-1"},
              {"date", date}, {"booksValue", 1180}, {"portalTax", 180}, {"portalValue", 1180}, {"matchKind", "exact"}};
}

// A usable reply: two rows (one in an unsynced month), a view and a passed self-check.
GstPhoneBvp usable() {
  gst_recon::GstBooksMatchView view;
  view.booksCount = 40;
  view.portalCount = 38;
  view.skippedNoKey = 2;
  // 202404 is the month of row()'s default date, so the missingInBooks row falls in it while the
  // matched row, dated 20240515, does not. The provisional-month test depends on this pairing.
  view.unsyncedMonths = {"202404"};
  // Goes through gstPhoneBvpFromReply instead of filling the struct, so the tests also cover how
  // these keys are read. The taxBasis "guids" is what the summary later words as "Tally's own
  // ledger metadata".
  Json reply{{"rows", Json::array({row("matched", "20240515"), row("missingInBooks")})},
             {"published", Json::object()},
             {"view", view.toJson()},
             {"taxBasis", "guids"},
             {"selfCheck", {{"passed", true}, {"reason", ""}}}};
  return gstPhoneBvpFromReply(reply);
}

// Keeps what shareFile was given and replies with answer. An unset answer means no failure; a set
// one is the sentence the share must return.
class FakeSheet : public ShareSheet {
 public:
  std::optional<QString> answer;
  QByteArray bytes;
  QString mime, subject;
  bool fileWhileOpen = false;
  QString watch;
  QCoro::Task<std::optional<QString>> share(QString, QString) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> shareFile(QByteArray b, QString m, QString s) override {
    bytes = b;
    mime = m;
    subject = s;
    // Looked up inside the call because the workbook is removed once the sheet closes. A check
    // after the share could not tell a removed file from one that was never written.
    fileWhileOpen = QFile::exists(watch);
    co_return answer;
  }
};

// Counts its calls and keeps the rows and summary it was handed. A count still at 0 is how a test
// shows that a refusal came before any building.
struct Builder {
  int calls = 0;
  QByteArray give = "PK-bytes";
  bool fail = false;
  std::vector<GstMatchExportRow> rows;
  GstMatchExportSummary summary;
  GstPhoneExcelShareDeps deps(FakeSheet& sheet, const QString& folder) {
    GstPhoneExcelShareDeps d;
    d.sheet = &sheet;
    d.folder = folder;
    // The lambda holds this and the deps hold a raw pointer to the sheet, so the Builder and the
    // FakeSheet must both outlive the share; the tests wait for it with run() while both are in
    // scope.
    d.build = [this](std::vector<GstMatchExportRow> r, GstMatchExportSummary s) -> QCoro::Task<QByteArray> {
      ++calls;
      rows = std::move(r);
      summary = std::move(s);
      // Thrown after the call is counted and its inputs kept. The message ends up in brackets
      // inside the sentence the share returns.
      if (fail) throw VelmoraError(QStringLiteral("the worker ran out of memory"));
      co_return give;
    };
    return d;
  }
};

TEST(PhoneExcelShare, RefusalsStartNoWorker) {
  struct C {
    const char* name;
    std::function<GstPhoneBvp()> reply;
    QString sentence;
  };
  const std::vector<C> cases = {
      {"refused", [] { return gstPhoneBvpFromRefusal(503, "", "Busy."); }, "Busy."},
      {"no view",
       [] { return gstPhoneBvpFromReply(Json{{"rows", Json::array({row("matched")})}, {"published", Json::object()}}); },
       "The Excel needs the summary this server does not send yet - it arrives with the server's next update. The rows "
       "on screen are complete."},
      {"both whys",
       [] {
         // Both reasons are set to pin their order: the books' sentence is returned alone, without
         // the portal's.
         gst_recon::GstBooksMatchView v;
         v.booksNoPurchaseWhy = "No purchases.";
         v.portalNoDocumentsWhy = "No documents.";
         return gstPhoneBvpFromReply(Json{{"rows", Json::array({row("matched")})}, {"published", Json::object()}, {"view", v.toJson()}});
       },
       "No purchases."},
      {"no rows",
       [] {
         return gstPhoneBvpFromReply(Json{{"rows", Json::array()}, {"published", Json::object()},
                                          {"view", gst_recon::GstBooksMatchView{}.toJson()}});
       },
       "Nothing to export for this year."},
      {"self-check absent",
       [] {
         GstPhoneBvp b = usable();
         // Starts from a reply that would pass, so the missing self-check is the one thing that
         // can cause this refusal.
         b.selfCheck.reset();
         return b;
       },
       GstBooksMatchExporter::refusalText("the server did not report its self-check")},
      {"self-check failed",
       [] {
         GstPhoneBvp b = usable();
         b.selfCheck = GstPhoneSelfCheck{false, "books total moved during the run"};
         return b;
       },
       GstBooksMatchExporter::refusalText("books total moved during the run")},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    FakeSheet sheet;
    Builder builder;
    const QString said = run(gstSharePhoneBooksMatchExcel(c.reply(), "27AAACP1234A1Z5", "Sahyadri", "2024-25",
                                                          "27AAACP1234A1Z5", builder.deps(sheet, dir.path())));
    EXPECT_EQ(said, c.sentence) << c.name;
    EXPECT_EQ(builder.calls, 0) << c.name;
    EXPECT_TRUE(sheet.bytes.isEmpty()) << c.name;
  }
  // The six cases share one folder, so a single look at the end shows that none of them left a
  // file behind.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(PhoneExcelShare, FactsRowsFileAndFailures) {
  QTemporaryDir dir;
  FakeSheet sheet;
  Builder builder;
  // A Windows file name can hold none of these characters, so the company part falls back to
  // "Company". The subject check below confirms that the share uses this same name.
  const QString name = GstBooksMatchExporter::defaultFilename("<>:*?", "2024-25");
  EXPECT_TRUE(name.startsWith("Company - Books vs Portal - FY")) << name.toStdString();
  sheet.watch = QDir(dir.path()).filePath(name);
  // The registration GSTIN has spaces around it here; the one-entry list expected below shows that
  // it arrives trimmed.
  EXPECT_EQ(run(gstSharePhoneBooksMatchExcel(usable(), "27AAACP1234A1Z5", "<>:*?", "2024-25", "  27AAACP1234A1Z5 ",
                                             builder.deps(sheet, dir.path()))),
            "");
  EXPECT_EQ(builder.calls, 1);
  EXPECT_EQ(builder.summary.portalFolder, "the server's GST register");
  EXPECT_EQ(builder.summary.portalGstins, QStringList({"27AAACP1234A1Z5"}));
  EXPECT_EQ(builder.summary.inputTaxBasis, "Tally's own ledger metadata");
  EXPECT_EQ(builder.summary.booksVouchers, 40);
  EXPECT_EQ(builder.summary.portalDocuments, 38);
  EXPECT_EQ(builder.summary.vouchersSkipped, 2);
  EXPECT_TRUE(builder.summary.selfCheckPassed) << "as the server's own check said";
  // usable() carries no time of generation, and the field must stay unset rather than be filled
  // in.
  EXPECT_FALSE(builder.summary.generatedAt.has_value());
  ASSERT_EQ(builder.rows.size(), 2u);
  EXPECT_EQ(sheet.bytes, QByteArray("PK-bytes"));
  EXPECT_EQ(sheet.mime, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  EXPECT_EQ(sheet.subject, name);
  EXPECT_TRUE(sheet.fileWhileOpen) << "the workbook sits in the temporary folder while the sheet is open";
  EXPECT_FALSE(QFile::exists(sheet.watch)) << "and is removed once it closes";
  // A blank registration GSTIN gives no GSTIN; names, not GUIDs, for another basis.
  GstPhoneBvp names = usable();
  names.taxBasis = "names";
  const GstMatchExportSummary s = gstPhoneExportSummary(names, "", "Co", "2024-25", "   ");
  EXPECT_TRUE(s.portalGstins.isEmpty());
  EXPECT_EQ(s.inputTaxBasis, "ledger names");

  // No bytes; a builder that fails; a sheet that cannot share.
  builder.give.clear();
  EXPECT_EQ(run(gstSharePhoneBooksMatchExcel(usable(), "", "Co", "2024-25", "", builder.deps(sheet, dir.path()))),
            "The Excel was not made.");
  builder.give = "PK";
  builder.fail = true;
  EXPECT_EQ(run(gstSharePhoneBooksMatchExcel(usable(), "", "Co", "2024-25", "", builder.deps(sheet, dir.path()))),
            "The Excel could not be made (the worker ran out of memory). Nothing was shared.");
  // Turned off again so that the build succeeds and the sheet's own answer is the only failure
  // left.
  builder.fail = false;
  sheet.answer = QStringLiteral("Sharing is not available on this system.");
  EXPECT_EQ(run(gstSharePhoneBooksMatchExcel(usable(), "", "Co", "2024-25", "", builder.deps(sheet, dir.path()))),
            "Sharing is not available on this system.");
  // The sheet fails after the file was written, so an empty folder shows that the removal runs on
  // that path too.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(PhoneExcelShare, ProvisionalMonthsAndTheRealBuilder) {
  const GstPhoneBvp bvp = usable();
  const auto rows = gstPhoneExportRows(bvp);
  ASSERT_EQ(rows.size(), 2u);
  // Matched first, then missing in the books; only the April row lies in an unsynced month.
  EXPECT_EQ(rows[0].toWire().contains(QStringLiteral("Apr 2024")), false);
  EXPECT_TRUE(rows[1].toWire().contains(QStringLiteral("Apr 2024")));
  // Through the background builder: a workbook's bytes reach the sheet.
  QTemporaryDir dir;
  FakeSheet sheet;
  // build is left unset, so the share falls back to its own background builder.
  GstPhoneExcelShareDeps deps;
  deps.sheet = &sheet;
  deps.folder = dir.path();
  EXPECT_EQ(run(gstSharePhoneBooksMatchExcel(bvp, "27AAACP1234A1Z5", "Sahyadri Trading", "2024-25", "27AAACP1234A1Z5", deps)), "");
  EXPECT_TRUE(sheet.bytes.startsWith("PK")) << "an xlsx is a zip";
}

}  // namespace gst_phone_excel_share_test
