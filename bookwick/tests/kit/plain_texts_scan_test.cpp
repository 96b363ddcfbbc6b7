// The layout scan that keeps outside text plain: over the tree it finds nothing, and over a small tree it
// flags each Text and Label that would guess rich text from a value, and none of the safe ones.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace plain_texts_scan_test {

struct Scan {
  int code = -1;
  QStringList problems;
};

Scan scanOf(const QString& sourceDir) {
  QProcess p;
  p.start(QStringLiteral("python3"),
          {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/check_layout.py"), QStringLiteral("--plain-texts"), sourceDir});
  if (!p.waitForFinished(120000)) return {};
  Scan s;
  s.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  s.problems = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  return s;
}

TEST(PlainTextScan, EveryOutsideTextIsPlainInTheTree) {
  const Scan s = scanOf(QStringLiteral(VELMORA_SOURCE_DIR));
  EXPECT_EQ(s.code, 0);
  EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join(u'\n').toStdString();
}

TEST(PlainTextScan, EveryOutsideTextIsPlainOrTheScanSaysWhere) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bookwick/screens/batch")));
  // A batch page as it was: names from the books and the server's error in plain Text elements.
  const QByteArray page =
      "import QtQuick\n"
      "import QtQuick.Controls\n"
      "Column {\n"
      "    Text { text: \"Batches\" }\n"                                   // 4: a literal
      "    Text {\n"                                                       // 5: an item's name
      "        wrapMode: Text.Wrap\n"
      "        text: item.title\n"
      "    }\n"
      "    Text { textFormat: Text.PlainText; text: item.godown }\n"     // 9: plain
      "    Label { text: view.bp.error || \"\" }\n"                        // 10: the server's error
      "    VText { text: item.batchName }\n"                               // 11: the house text
      "    delegate: Text { text: modelData.subtitle; elide: Text.ElideRight }\n"  // 12
      "    Text { textFormat: Text.RichText; text: Kit.amountMarkup(item.amount) }\n"  // 13: markup from C++
      "    Text { textFormat: Text.StyledText; text: \"<b>\" + item.title + \"</b>\" }\n"  // 14: markup in QML
      "    // Text { text: item.title }\n"
      "}\n";
  QFile f(dir.filePath(QStringLiteral("bookwick/screens/batch/BatchPage.qml")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(page);
  f.close();
  const Scan s = scanOf(dir.path());
  EXPECT_EQ(s.code, 1);
  QStringList where;
  for (const QString& p : s.problems) where << p.section(u':', 0, 1);
  const QString file = QStringLiteral("bookwick/screens/batch/BatchPage.qml:");
  EXPECT_EQ(where, (QStringList{file + QStringLiteral("5"), file + QStringLiteral("10"), file + QStringLiteral("12"), file + QStringLiteral("14")}))
      << s.problems.join(u'\n').toStdString();
}

}  // namespace plain_texts_scan_test
