// The CSV and PDF export pages: the CSV's bytes, file names that stay inside their folder, the CSV page's
// save and share (and its failure), and the metric report PDF read back as a reader sees it.
#include "core/clock.h"
#include "core/errors.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/message_helper.h"
#include "kits/base/theme_mode_notifier.h"
#include "screens/mobile/export_screens.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QBuffer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::pumpUntil;
using testing_support::run;

TEST(ExportCsv, CellsAreQuotedOrGuardedAsASpreadsheetNeeds) {
  const QByteArray bytes = ExcelExportScreen::csvBytes(
      {"Party", "Amount (₹)"},
      {{"A, B", "1"}, {"Say \"hi\"", "2"}, {"line\nbreak", "3"}, {"cr\ronly", "4"}, {"=SUM(A1)", "-5"}, {"@x", "+7"},
       {"-12.5", ""}, {"- rent", "0"}},
      "Top Receipt Parties - Shree, Ganesh");
  // A comma, quote, line feed or carriage return puts the cell in quotes, with inner quotes
  // doubled. A cell starting with =, @ or - gets a leading apostrophe so that a spreadsheet does
  // not run it as a formula, unless the cell is a number: -5, +7 and -12.5 stay as they are. The
  // title goes through the same quoting and a blank line follows it.
  EXPECT_EQ(bytes, QByteArray("\"Top Receipt Parties - Shree, Ganesh\"\n"
                              "\n"
                              "Party,Amount (\xE2\x82\xB9)\n"
                              "\"A, B\",1\n"
                              "\"Say \"\"hi\"\"\",2\n"
                              "\"line\nbreak\",3\n"
                              "\"cr\ronly\",4\n"
                              "'=SUM(A1),-5\n"
                              "'@x,+7\n"
                              "-12.5,\n"
                              "'- rent,0\n"));
  // With no rows the title, blank line and headers still come out, each ended by a line feed.
  EXPECT_EQ(ExcelExportScreen::csvBytes({"Item", "Lines"}, {}, "Purchased items - Co"),
            QByteArray("Purchased items - Co\n\nItem,Lines\n"));
}

TEST(ExportCsv, FileNamesStayInsideTheirFolder) {
  // The company part is cleaned, then joined to the stem. "../../etc" comes out as etc, with
  // neither a slash nor a leading dot left; "a..b  c" has each run shrunk to one character, giving
  // a.b_c. A name with nothing usable left falls back to Company.
  const struct {
    const char* company;
    const char* stem;
    const char* name;
  } cases[] = {{"Shree Ganesh Traders", "stock_items", "Shree_Ganesh_Traders_stock_items.csv"},
               {"A/B Traders", "payables", "A_B_Traders_payables.csv"},
               {"../../etc", "receipt_parties", "etc_receipt_parties.csv"},
               {"a..b  c", "x", "a.b_c_x.csv"},
               {"", "stock_items", "Company_stock_items.csv"},
               {" :*? ", "stock_items", "Company_stock_items.csv"}};
  for (const auto& c : cases)
    EXPECT_EQ(csvFileName(QString::fromUtf8(c.company), QString::fromUtf8(c.stem)), QString::fromUtf8(c.name)) << c.company;
  // PDF names keep the space inside the metric's wording, unlike the CSV ones.
  EXPECT_EQ(pdfFileName(ReportMetric::profit), u"gross profit_report.pdf");
  EXPECT_EQ(pdfFileName(ReportMetric::purchase), u"net purchase_report.pdf");
  // The third date is today. An end after it is pulled back, so 31 March 2025 reads as 15
  // February.
  EXPECT_EQ(ExcelExportScreen::dateRangeText(QDate(2024, 4, 1), QDate(2025, 3, 31), QDate(2025, 2, 15)),
            u"01-Apr-2024 - 15-Feb-2025");
  QTemporaryDir dir;
  // A name that would climb out of the folder is refused with an exception, not quietly cleaned.
  EXPECT_THROW(writeExportFile(dir.path(), QStringLiteral("../x.csv"), "x"), VelmoraError);
  EXPECT_EQ(writeExportFile(dir.path(), QStringLiteral("x.csv"), "x"), QDir(dir.path()).filePath("x.csv"));
}

namespace {

struct SharedFile {
  QString path, name, type;
  QByteArray bytes;
};

// Pages run in the QML harness with services that record instead of opening a share sheet. Members
// are destroyed in reverse order, so harness goes first while the flags and lists its services use
// still exist.
class ExportPageTest : public ::testing::Test {
 protected:
  // Theme, brightness, font scale and messages are process-wide singletons; a picture loop that
  // ends on dark at 1.3 would otherwise carry over into the next case.
  ~ExportPageTest() override {
    ThemeModeNotifier::instance().publish(ThemeModeNotifier::Mode::Light);
    AppBrightness::instance().syncBrightness();
    run(FontScaleNotifier::instance().setScale(1.0));
    MessageHelper::instance().clear();
  }
  // The pages' files kept by the test: shared (the sheet up while `sheetUp`), saved, or a share that fails.
  class KeptFilesServices final : public ExportScreenServices {
   public:
    // The base is given the temporary folder, so exported files land in a place that goes with the
    // fixture.
    explicit KeptFilesServices(ExportPageTest& test) : ExportScreenServices(test.temp.path()), test_(test) {}
    QCoro::Task<std::optional<QString>> shareFile(QString path, QString name, QString type) override {
      ExportPageTest& t = test_;  // held in the frame: the services may go while the sheet is up
      // Thrown before anything is recorded, so shared stays empty after a failed share.
      if (t.shareFails) throw VelmoraError(QStringLiteral("The sheet is gone."));
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      // Recorded before the loop, so a non-empty shared tells a waiting case that the sheet is up
      // now.
      t.shared.push_back({path, name, type, f.readAll()});
      // The sheet stays up until the person closes it.
      while (t.sheetUp) {
        auto nap = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(nap);
      }
      co_return std::nullopt;
    }
    QCoro::Task<bool> save(QByteArray bytes, QString name, std::function<bool()>) override {
      test_.saved.push_back({QString(), name, QString(), bytes});
      co_return true;
    }

   private:
    ExportPageTest& test_;
  };
  ExportScreenServicesPtr services() { return std::make_shared<KeptFilesServices>(*this); }
  // Each call replaces the harness and destroys the page before it, so pointers from an earlier
  // load are no longer usable. Services are set through the callback, ahead of the settling and of
  // the first tap.
  QObject* load(const char* view, const QVariantMap& args, QSize size = QSize(390, 844)) {
    harness = std::make_unique<QmlHarness>();
    harness->stepAnimations();
    QObject* page = harness->load(QUrl(QStringLiteral("qrc:/Velmora/Mobile/") + QLatin1String(view)), args, size,
                                  [this](QObject* state) {
                                    if (auto* e = qobject_cast<ExcelExportScreenState*>(state)) e->setServices(services());
                                    if (auto* p = qobject_cast<PdfExportScreenState*>(state)) p->setServices(services());
                                  });
    harness->settleLayout();
    return page;
  }
  // Invokes tapped on the item directly, with no mouse event, so position and size play no part. A
  // failed ASSERT leaves this helper but not the calling case.
  void click(const QString& name) {
    QObject* o = harness->find(name);
    ASSERT_NE(o, nullptr) << name.toStdString();
    QMetaObject::invokeMethod(o, "tapped");
  }
  QVariantMap excelArgs(bool withRows) {
    QVariantList rows;
    std::vector<QStringList> cells;
    if (withRows)
      for (int i = 0; i < 8; ++i) {
        // The same cells feed both the CSV bytes and the table on the page, so the two cannot
        // disagree.
        cells.push_back({QStringLiteral("Party %1 with a long name").arg(i), QStringLiteral("%1.50").arg(1000 * i)});
        rows << QVariant(cells.back());
      }
    const QStringList headers{"Party", "Amount (₹)"};
    // The end lies far in the future, so the period on the page has to be cut back to today.
    return {{"companyName", "Shree Ganesh Traders"},
            {"fileName", "Shree_Ganesh_Traders_receipt_parties.csv"},
            {"bytes", ExcelExportScreen::csvBytes(headers, cells, "Top Receipt Parties - Shree Ganesh Traders")},
            {"fromYmd", "20240401"},
            {"toYmd", "20991231"},
            {"tableTitle", "Top Receipt Parties"},
            {"headers", headers},
            {"rows", rows}};
  }
  QTemporaryDir temp;
  bool shareFails = false;
  bool sheetUp = false;
  std::vector<SharedFile> shared, saved;
  std::unique_ptr<QmlHarness> harness;
};

QByteArray pngOf(QSize size, QColor colour) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

TEST_F(ExportPageTest, TheCsvPageSharesItsFileFromTheTemporaryFolderAndSavesIt) {
  const QVariantMap args = excelArgs(true);
  ASSERT_TRUE(load("ExcelExportScreen.qml", args));
  EXPECT_FALSE(qobject_cast<QQuickItem*>(harness->find("excel-no-rows"))->isVisible());
  // The end in 2099 reads as today.
  EXPECT_EQ(harness->find("excel-period")->property("text").toString(),
            ExcelExportScreen::dateRangeText(QDate(2024, 4, 1), Clock::instance().indiaToday(), QDate(2100, 1, 1)));
  click("excel-share");
  ASSERT_TRUE(pumpUntil([&] { return !shared.empty(); }));
  EXPECT_EQ(shared[0].path, QDir(temp.path()).filePath("Shree_Ganesh_Traders_receipt_parties.csv"));
  EXPECT_EQ(shared[0].name, u"Shree_Ganesh_Traders_receipt_parties.csv");
  EXPECT_EQ(shared[0].type, u"text/csv");
  EXPECT_EQ(shared[0].bytes, args["bytes"].toByteArray());
  click("excel-save");
  ASSERT_TRUE(pumpUntil([&] { return !saved.empty(); }));
  EXPECT_EQ(saved[0].bytes, args["bytes"].toByteArray());
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        // Set before load(), so the page is built with this theme and scale.
        ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
        AppBrightness::instance().syncBrightness();
        run(FontScaleNotifier::instance().setScale(scale));
        ASSERT_TRUE(load("ExcelExportScreen.qml", args, size));
        harness->savePng(QStringLiteral("excel_export_%1x%2_%3_%4").arg(size.width()).arg(size.height())
                             .arg(scale == 1.0 ? "100" : "130", dark ? "dark" : "light"));
      }
  EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
}

TEST_F(ExportPageTest, WithNoRowsTheCsvPageSaysSoAndStillSharesTheFile) {
  // The first share fails and the second works on the same page, which shows that a failure does
  // not leave the button stuck.
  shareFails = true;
  ASSERT_TRUE(load("ExcelExportScreen.qml", excelArgs(false)));
  EXPECT_TRUE(qobject_cast<QQuickItem*>(harness->find("excel-no-rows"))->isVisible());
  harness->savePng(QStringLiteral("excel_export_no_rows_390x844"));
  click("excel-share");
  ASSERT_TRUE(pumpUntil([] { return MessageHelper::instance().showing(); }));
  EXPECT_TRUE(MessageHelper::instance().message().startsWith(u"Couldn’t share this")) << MessageHelper::instance().message().toStdString();
  shareFails = false;
  click("excel-share");
  ASSERT_TRUE(pumpUntil([&] { return !shared.empty(); }));
  EXPECT_EQ(shared[0].bytes, QByteArray("Top Receipt Parties - Shree Ganesh Traders\n\nParty,Amount (\xE2\x82\xB9)\n"));
}

TEST_F(ExportPageTest, TheReportPdfShowsTitlePeriodAndFigureAndSharesOncePerTap) {
  const QVariantMap args{{"companyName", "Shree Ganesh Traders"},
                         {"metric", "stock"},
                         {"value", QVariantMap{{"value", "-1.25"}, {"unitLabel", "L"}, {"subtitle", "Closing Stock"},
                                               {"change", ""}, {"isPositive", false}}},
                         {"fromYmd", "20240401"},
                         {"toYmd", "20250215"},
                         {"images", QVariantList{pngOf({600, 200}, QColor("#8B5CF6")), pngOf({600, 300}, QColor("#2D8BE0"))}}};
  QObject* page = load("PdfExportScreen.qml", args);
  ASSERT_TRUE(page);
  auto* st = qobject_cast<PdfExportScreenState*>(page->property("screenState").value<QObject*>());
  // Waits for either outcome, so a failed build ends the wait early and the next line reports it.
  ASSERT_TRUE(pumpUntil([&] { return st->ready() || st->buildFailed(); }, std::chrono::seconds(20)));
  ASSERT_TRUE(st->ready());
  const QString text = pdf_probe::Probe(st->pdf()).text();
  EXPECT_TRUE(text.contains(u"Stock Report")) << text.toStdString();
  EXPECT_TRUE(text.contains(u"Shree Ganesh Traders"));
  // Here dates are day/month/year without leading zeros, not the 01-Apr-2024 form of the CSV page.
  EXPECT_TRUE(text.contains(u"1/4/2024 - 15/2/2025"));
  EXPECT_TRUE(text.contains(u"-1.25")) << text.toStdString();
  harness->settleLayout();
  harness->savePng(QStringLiteral("pdf_export_390x844_light"));
  EXPECT_EQ(harness->find("pdf-title")->property("text").toString(), u"Stock Report");
  // Raised before the tap, because the share looks at the flag as soon as it has recorded the
  // file.
  sheetUp = true;
  click("pdf-share");
  ASSERT_TRUE(pumpUntil([&] { return !shared.empty(); }, std::chrono::seconds(20)));
  click("pdf-share");
  // The condition never holds, so this simply runs the event loop for 200 ms, time in which a
  // wrong second share would show up.
  pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_EQ(shared.size(), 1u) << "a second tap while the sheet is up makes no second document";
  sheetUp = false;
  EXPECT_EQ(shared[0].name, u"stock_report.pdf");
  EXPECT_EQ(shared[0].type, u"application/pdf");
  EXPECT_TRUE(shared[0].path.startsWith(temp.path()));
  EXPECT_TRUE(shared[0].bytes.startsWith("%PDF"));
  click("pdf-download");
  ASSERT_TRUE(pumpUntil([&] { return !saved.empty(); }, std::chrono::seconds(20)));
  EXPECT_EQ(saved[0].name, u"stock_report.pdf");
  for (const bool dark : {false, true})
    for (const double scale : {1.0, 1.3})
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        ThemeModeNotifier::instance().publish(dark ? ThemeModeNotifier::Mode::Dark : ThemeModeNotifier::Mode::Light);
        AppBrightness::instance().syncBrightness();
        run(FontScaleNotifier::instance().setScale(scale));
        // st and page belonged to the first load and are gone; page and state are fetched anew for
        // each picture.
        QObject* p = load("PdfExportScreen.qml", args, size);
        auto* s = qobject_cast<PdfExportScreenState*>(p->property("screenState").value<QObject*>());
        // The PDF is built asynchronously, so the picture waits for it; taken at once it could
        // show an unfinished page.
        pumpUntil([&] { return s->ready(); }, std::chrono::seconds(20));
        harness->settleLayout();
        harness->savePng(QStringLiteral("pdf_export_%1x%2_%3_%4").arg(size.width()).arg(size.height())
                             .arg(scale == 1.0 ? "100" : "130", dark ? "dark" : "light"));
      }
  EXPECT_TRUE(harness->warnings().isEmpty()) << harness->warnings().join('\n').toStdString();
}
