// What a failed download says: the failure sentences as a table (the first matching rule wins, the date
// of "being generated" read only in lower case), the failed cell's tooltip, the summary's texts, and both
// views as drawn.
#include "screens/gst/widgets/gst_failure_views.h"
#include "tests/account_screens/kit_taps.h"
#include "tests/support/qml_harness.h"
#include "tests/support/tooltip_probe.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gst_failure_views_test {

using namespace Qt::StringLiterals;
using gst_engine::GstFailure;

const QString kNotAvailable = u"The GST portal says this file is not available. Try later, or ask GST Helpdesk."_s;
const QString kNotApplicable = u"The GST portal says this return does not apply to this taxpayer for this period."_s;
const QString kPrepared = u"The GST portal says this return is still being prepared, or has no records"_s;
const QString kPartial = u"The portal's file was incomplete — sales in its own summary were missing."_s;
const QString kOtherTaxpayer = u"The portal sent another taxpayer's return. It was not saved."_s;
const QString kParts = u"The portal's file came in several parts. It was not saved."_s;
const QString kPortalError = u"The GST portal reported an error on its side. Try again later."_s;
const QString kGone = u"The saved file had gone from this computer."_s;
const QString kDropped = u"The portal did not answer — the connection dropped."_s;
const QString kServer = u"The GST portal returned a server error. Try again later."_s;
const QString kCould = u"Could not be downloaded."_s;

TEST(GstFailureReason, EachRuleAndItsOrder) {
  const std::pair<QString, QString> cases[] = {
      {u"The file you are looking for is not available"_s, kNotAvailable},
      {u"Return NOT APPLICABLE TO YOU for this period"_s, kNotApplicable},
      {u"Return is being generated, will be available by 15/05/2025"_s, kPrepared + u" (it said: ready by 15/05/2025)."_s},
      // In capitals the rule still matches, but the date is read only where "available by" is lower case.
      {u"RETURN IS BEING GENERATED, WILL BE AVAILABLE BY 15/05/2025"_s, kPrepared + u"."_s},
      {u"Return is being generated"_s, kPrepared + u"."_s},
      {u"Return is being generated, available by 1/5/2025"_s, kPrepared + u"."_s},
      {u"Partial GSTR-1 file: B2B missing"_s, kPartial},
      {u"File belongs to 27AAAAA0000A1Z5, another GSTIN — refused"_s, kOtherTaxpayer},
      {u"belongs to another GSTIN"_s, kCould},
      {u"Portal returned 3 JSON files"_s, kParts},
      {u"Something seems to have gone wrong"_s, kPortalError},
      {u"System Failure occurred"_s, kPortalError},
      {u"File missing on disk: 2024-25/04/GSTR2B.json"_s, kGone},
      {u"HTTP 0"_s, kDropped},
      {u"fetch failed"_s, kDropped},
      {u"page.evaluate failed"_s, kDropped},
      {u"Navigation aborted"_s, kDropped},
      {u"HTTP 503 Service Unavailable"_s, kServer},
      {u"http 500"_s, kServer},
      {u"HTTP 5xx"_s, kCould},
      {u"HTTP 404"_s, kCould},
      {u""_s, kCould},
      // The earlier rule wins when two match.
      {u"Navigation aborted: the file you are looking for is not available"_s, kNotAvailable},
      {u"HTTP 503 while the return is being generated"_s, kPrepared + u"."_s},
  };
  for (const auto& [text, sentence] : cases) EXPECT_EQ(gstFailureReason(text), sentence) << text.toStdString();
}

TEST(GstFailureReason, CellTooltipAndFormLabels) {
  EXPECT_EQ(gstFailedCellTooltip(u""_s), u"Failed. Could not be downloaded."_s);
  EXPECT_EQ(gstFailedCellTooltip(u"HTTP 0"_s), u"Failed. "_s + kDropped + u"\n\nHTTP 0"_s);
  const std::pair<QString, QString> forms[] = {{u"GSTR1"_s, u"GSTR-1"_s},   {u"GSTR2A"_s, u"GSTR-2A"_s},
                                               {u"GSTR2B"_s, u"GSTR-2B"_s}, {u"GSTR3B"_s, u"GSTR-3B"_s},
                                               {u"GSTR9"_s, u"GSTR9"_s},    {u"gstr1"_s, u"gstr1"_s}};
  for (const auto& [form, label] : forms) EXPECT_EQ(gstFailureFormLabel(form), label);
}

TEST(GstFailureSummaryTexts, CountsWordsAndTheShowingLine) {
  auto one = gstFailureSummary(1, {GstFailure{u"2024-25"_s, u"Apr"_s, u"GSTR2B"_s, u""_s}}, 0, 0);
  EXPECT_EQ(one.headline, u"1 return could not be downloaded"_s);
  EXPECT_EQ(one.nextStep, u"0 files were saved. Download again to retry these — finished months are skipped."_s);
  ASSERT_EQ(one.rows.size(), 1u);
  EXPECT_EQ(one.rows[0], (GstFailureSummaryRow{u"Apr 2024-25 · GSTR-2B"_s, kCould, u""_s}));
  EXPECT_EQ(one.showing, u""_s);

  auto some = gstFailureSummary(3, {GstFailure{u"2023-24"_s, u"Mar"_s, u"GSTR9"_s, u"HTTP 503"_s}}, 3, 1);
  EXPECT_EQ(some.headline, u"3 returns could not be downloaded"_s);
  EXPECT_EQ(some.nextStep, u"3 files were saved · 1 period had nothing filed. Download again to retry these — "
                           u"finished months are skipped."_s);
  EXPECT_EQ(some.rows[0], (GstFailureSummaryRow{u"Mar 2023-24 · GSTR9"_s, kServer, u"HTTP 503"_s}));
  EXPECT_EQ(some.showing, u"Showing 1 of 3."_s);

  EXPECT_EQ(gstFailureSummary(0, {}, 1, 2).nextStep,
            u"1 file was saved · 2 periods had nothing filed. Download again to retry these — finished months are "
            u"skipped."_s);
  // More listed than counted: nothing to say about the rest.
  EXPECT_EQ(gstFailureSummary(1, {GstFailure{}, GstFailure{}}, 0, 0).showing, u""_s);
}

class ViewHost {
 public:
  ViewHost() { harness.stepAnimations(); }
  QObject* load(const QString& body, QSize size) {
    QFile f(dir_.filePath(u"Host%1.qml"_s.arg(++count_)));
    if (!f.open(QIODevice::WriteOnly)) return nullptr;
    f.write(("import QtQuick\nimport Velmora\nimport Velmora.Gst\n"
             "Rectangle { color: AppColors.surface\n  property var summary\n" + body + "\n}\n").toUtf8());
    f.close();
    QObject* root = harness.load(QUrl::fromLocalFile(f.fileName()), {}, size);
    harness.settle(80);
    return root;
  }
  QString text(const QString& name) const {
    QObject* o = harness.find(name);
    return o ? o->property("text").toString() : u"<missing %1>"_s.arg(name);
  }
  QmlHarness harness;

 private:
  QTemporaryDir dir_;
  int count_ = 0;
};

TEST(GstFailureViews, TheSummaryShowsTenOfTwelveInABoxThatScrollsAndTheCellItsTooltip) {
  std::vector<GstFailure> failures;
  const QString months[] = {u"Apr"_s, u"May"_s, u"Jun"_s, u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s, u"Jan"_s};
  for (int i = 0; i < 10; ++i) {
    failures.push_back({u"2024-25"_s, months[i], i % 2 ? u"GSTR2A"_s : u"GSTR9"_s,
                        i == 0 ? u"Return is being generated, will be available by 15/05/2025"_s : u"HTTP 0"_s});
  }
  const QVariant summary = QVariant::fromValue(gstFailureSummary(12, failures, 3, 1).toView());
  for (bool dark : {false, true}) {
    for (double scale : {1.0, 1.3}) {
      LookScope look(dark, scale);
      ViewHost host;
      QObject* root = host.load(u"GstFailureSummary { x: 24; y: 24; width: 560; summary: parent.summary }\n"
                                u"GstFailedCell { objectName: \"emptyCell\"; x: 24; y: 420 }\n"
                                u"GstFailedCell { objectName: \"cell\"; x: 56; y: 420; reason: \"HTTP 0\" }"_s,
                                QSize(640, 470));
      ASSERT_TRUE(root);
      root->setProperty("summary", summary);
      host.harness.settle(80);
      EXPECT_EQ(host.text(u"gst-failure-headline"_s), u"12 returns could not be downloaded"_s);
      EXPECT_EQ(host.text(u"gst-failure-next-step"_s),
                u"3 files were saved · 1 period had nothing filed. Download again to retry these — finished months "
                u"are skipped."_s);
      EXPECT_EQ(host.text(u"gstFailureShowing"_s), u"Showing 10 of 12."_s);
      auto* box = qobject_cast<QQuickItem*>(host.harness.find(u"gstFailureBox"_s));
      ASSERT_TRUE(box);
      EXPECT_LE(box->height(), 220.0);
      auto* list = host.harness.find(u"gstFailureList"_s);
      EXPECT_EQ(list->property("count").toInt(), 10);
      EXPECT_GT(list->property("contentHeight").toDouble(), list->property("height").toDouble());
      EXPECT_EQ(host.harness.find(u"emptyCell"_s)->property("tooltipText").toString(),
                u"Failed. Could not be downloaded."_s);
      EXPECT_EQ(host.harness.find(u"cell"_s)->property("tooltipText").toString(),
                u"Failed. "_s + kDropped + u"\n\nHTTP 0"_s);
      host.harness.savePng(u"gst_failure_summary_%1_640%2"_s.arg(dark ? u"dark"_s : u"light"_s,
                                                                  scale > 1 ? u"_x1.3"_s : u""_s));
    }
  }
}

// The engine's or portal's own failure text is shown in a row's tooltip as written: its markup neither
// rendered nor its images fetched.
TEST(GstFailureViews, OutsideTextNeverRich) {
  ImageFetchProbe probe;
  ASSERT_TRUE(probe.listening());
  const QString raw = probe.markup(u"HTTP 0"_s);
  const QVariant summary =
      QVariant::fromValue(gstFailureSummary(1, {GstFailure{u"2024-25"_s, u"Apr"_s, u"GSTR2B"_s, raw}}, 0, 0).toView());
  ViewHost host;
  QObject* root = host.load(u"GstFailureSummary { x: 24; y: 24; width: 560; summary: parent.summary }"_s, QSize(640, 470));
  ASSERT_TRUE(root);
  root->setProperty("summary", summary);
  host.harness.settle(80);
  // The list's row, found among the items drawn (a delegate is no child object of the page).
  QQuickItem* row = nullptr;
  for (QList<QQuickItem*> todo{host.harness.window()->contentItem()}; !todo.isEmpty() && !row;) {
    QQuickItem* i = todo.takeFirst();
    if (i->objectName() == u"gstFailureRow"_s) row = i;
    todo << i->childItems();
  }
  ASSERT_TRUE(row);
  ASSERT_TRUE(hoverUntilShown(row, u"<img"_s));
  for (const PopupText& shown : popupTexts(host.harness.window(), u"<img"_s)) {
    EXPECT_EQ(shown.text, raw);
    EXPECT_EQ(shown.format, int(Qt::PlainText));
  }
  EXPECT_FALSE(probe.askedWithin(1500));
  EXPECT_TRUE(host.harness.warnings().isEmpty()) << host.harness.warnings().join('\n').toStdString();
}

}  // namespace gst_failure_views_test
