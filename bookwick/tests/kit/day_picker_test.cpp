// The kit's day picker over its own cells: the week's first day, the six weeks, and the days and months
// outside its first and last day.
#include "tests/support/qml_harness.h"

#include <QDate>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct DayPickerOnScreen : ::testing::Test {
  QmlHarness h;
  QObject* picker = nullptr;

  void SetUp() override {
    picker = h.load(QUrl(QStringLiteral("qrc:/Velmora/DayPicker.qml")),
                    {{"firstDay", QDate(2025, 3, 10)},
                     {"lastDay", QDate(2025, 5, 20)},
                     {"day", QDate(2025, 3, 15)},
                     {"firstWeekday", 1},
                     {"width", 350}},
                    QSize(350, 400));
    ASSERT_NE(picker, nullptr);
    h.settle();
  }
  // Repeater cells are found by walking the items, not the object tree.
  static QQuickItem* named(QQuickItem* in, const QString& name) {
    if (in->objectName() == name) return in;
    for (QQuickItem* child : in->childItems())
      if (QQuickItem* hit = named(child, name)) return hit;
    return nullptr;
  }
  QQuickItem* day(const QString& ymd) const {
    return named(qobject_cast<QQuickItem*>(picker), QStringLiteral("dayPicker-") + ymd);
  }
  void tap(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(h.window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    h.settle();
  }
  QString shown() const {
    return QStringLiteral("%1-%2").arg(picker->property("shownYear").toInt()).arg(picker->property("shownMonth").toInt() + 1);
  }
};

TEST_F(DayPickerOnScreen, WeeksStartOnTheGivenDayAndKeepSixRows) {
  // 1 March 2025 is a Saturday: the sixth column when weeks start on Monday.
  QQuickItem* first = day("2025-03-01");
  ASSERT_NE(first, nullptr);
  const double cell = picker->property("cellWidth").toDouble();
  EXPECT_NEAR(first->mapToItem(qobject_cast<QQuickItem*>(picker), QPointF()).x(), 5 * cell, 0.5);
  const QStringList letters = picker->property("weekdayLetters").toStringList();
  ASSERT_EQ(letters.size(), 7);
  EXPECT_EQ(letters.front(), QLocale().dayName(1, QLocale::ShortFormat));
  EXPECT_EQ(letters.back(), QLocale().dayName(7, QLocale::ShortFormat));
  // March 2025 needs six weeks, April five: the picker is as tall for both.
  QQuickItem* grid = named(qobject_cast<QQuickItem*>(picker), QStringLiteral("dayPickerGrid"));
  ASSERT_NE(grid, nullptr);
  const double tall = grid->height();
  EXPECT_DOUBLE_EQ(tall, 6 * picker->property("cellHeight").toDouble());
  QMetaObject::invokeMethod(picker, "move", Q_ARG(QVariant, 1));
  h.settle();
  ASSERT_EQ(shown(), QStringLiteral("2025-4"));
  EXPECT_DOUBLE_EQ(grid->height(), tall);
}

TEST_F(DayPickerOnScreen, DaysAndMonthsOutsideTheBoundsAreRefused) {
  QSignalSpy picked(picker, SIGNAL(picked(QString)));
  tap(day("2025-03-09"));
  EXPECT_EQ(picked.count(), 0) << "the day before the first";
  tap(day("2025-03-10"));
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toString(), QStringLiteral("2025-03-10"));

  // February ends before the first day; May holds the last, June is after it.
  QMetaObject::invokeMethod(picker, "move", Q_ARG(QVariant, -1));
  EXPECT_EQ(shown(), QStringLiteral("2025-3"));
  QMetaObject::invokeMethod(picker, "move", Q_ARG(QVariant, 2));
  EXPECT_EQ(shown(), QStringLiteral("2025-5"));
  QMetaObject::invokeMethod(picker, "move", Q_ARG(QVariant, 1));
  EXPECT_EQ(shown(), QStringLiteral("2025-5"));
  h.settle();
  tap(day("2025-05-21"));
  EXPECT_EQ(picked.count(), 1) << "the day after the last";
  tap(day("2025-05-20"));
  ASSERT_EQ(picked.count(), 2);
  EXPECT_EQ(picked.at(1).at(0).toString(), QStringLiteral("2025-05-20"));
}

}  // namespace
