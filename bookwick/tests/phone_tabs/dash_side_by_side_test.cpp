// The side margin of dashboard cards: 0 below a DashSideBySide at any depth, 20 elsewhere, following a card
// or an ancestor that moves in or out.
#include "screens/mobile/dashboard_screen.h"
#include "tests/support/qml_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

namespace dash_side_by_side_test {

TEST(DashSideBySide, MarginOfByWhereTheContextLies) {
  QQuickItem page;
  DashSideBySide pair(&page);
  QQuickItem row(&pair), card(&row), inner(&card), outside(&page);
  const struct {
    const char* what;
    const QQuickItem* context;
    double margin;
  } cases[] = {{"no context", nullptr, 20},   {"the page", &page, 20},     {"beside the pair", &outside, 20},
               {"the pair itself", &pair, 20}, {"its direct child", &row, 0}, {"a card in its row", &card, 0},
               {"deep inside a card", &inner, 0}};
  for (const auto& c : cases) EXPECT_EQ(DashSideBySide::marginOf(c.context), c.margin) << c.what;
  // Nested pairs are still inside one.
  DashSideBySide nested(&card);
  QQuickItem nestedCard(&nested);
  EXPECT_EQ(DashSideBySide::marginOf(&nestedCard), 0);
  EXPECT_EQ(DashSideBySide::marginOf(&nested), 0);
}

QQuickItem* named(QmlHarness& h, const char* name) {
  QList<QQuickItem*> todo{h.window()->contentItem()};
  while (!todo.isEmpty()) {
    QQuickItem* i = todo.takeFirst();
    if (i->objectName() == QString::fromUtf8(name)) return i;
    todo += i->childItems();
  }
  ADD_FAILURE() << "no item " << name;
  return nullptr;
}
double marginIn(QmlHarness& h, const char* name) {
  QQuickItem* i = named(h, name);
  return i ? i->property("m").toDouble() : -1;
}
void moveInto(QQuickItem* item, QQuickItem* parent) {
  ASSERT_TRUE(item && parent);
  item->setParentItem(parent);
}

TEST(DashSideBySide, TheAttachedMarginFollowsMoves) {
  QmlHarness h;
  h.stepAnimations();
  ASSERT_NE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_PHONE_TABS_TEST_DIR "/SideBySideHost.qml"))), nullptr);
  h.settle();
  EXPECT_EQ(marginIn(h, "lone"), 20);
  EXPECT_EQ(marginIn(h, "pair"), 20);
  EXPECT_EQ(marginIn(h, "left"), 0);
  EXPECT_EQ(marginIn(h, "deep"), 0);
  // A card moved into the pair loses its margin; one whose holder moves out gets it back.
  moveInto(named(h, "lone"), named(h, "left"));
  moveInto(named(h, "holder"), h.window()->contentItem());
  h.settle();
  EXPECT_EQ(marginIn(h, "lone"), 0);
  EXPECT_EQ(marginIn(h, "deep"), 20);
  // And back again through the same ancestor.
  moveInto(named(h, "holder"), named(h, "pair"));
  h.settle();
  EXPECT_EQ(marginIn(h, "deep"), 0);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join(u'\n').toStdString();
}

}  // namespace dash_side_by_side_test
