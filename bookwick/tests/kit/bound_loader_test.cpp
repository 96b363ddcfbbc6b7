#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <gtest/gtest.h>

#include "kits/base/screen_registry.h"
#include "tests/support/qml_harness.h"

namespace {

QUrl boundLoaderFixture() { return QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/BoundLoaderHost.qml")); }

struct Sizes {
  QSizeF loader, implicit, item;
  bool hasItem = false;
};

Sizes sizesOf(QObject* loader) {
  auto* l = qobject_cast<QQuickItem*>(loader);
  auto* item = qobject_cast<QQuickItem*>(loader->property("item").value<QObject*>());
  Sizes s{l->size(), QSizeF(l->implicitWidth(), l->implicitHeight()), {}, item != nullptr};
  if (item) s.item = item->size();
  return s;
}

// Every loader of the host, BoundLoader and Loader side by side, must agree on each size.
void expectSameAsLoader(QObject* host, const char* when) {
  const QVariantList bound = host->property("bound").toList();
  const QVariantList plain = host->property("plain").toList();
  ASSERT_EQ(bound.size(), 3);
  ASSERT_EQ(plain.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const Sizes b = sizesOf(bound[i].value<QObject*>());
    const Sizes p = sizesOf(plain[i].value<QObject*>());
    SCOPED_TRACE(std::string(when) + ", loader " + std::to_string(i));
    EXPECT_EQ(b.hasItem, p.hasItem);
    EXPECT_EQ(b.loader, p.loader);
    EXPECT_EQ(b.implicit, p.implicit);
    EXPECT_EQ(b.item, p.item);
  }
}

}  // namespace

// A component of a bound file is made (a Loader refuses it), sized as a Loader sizes its item, follows the
// item's size, goes with `active` and comes back.
TEST(BoundLoader, MakesBoundComponentsSizedAsALoader) {
  QmlHarness h;
  QObject* host = h.load(boundLoaderFixture(), {}, QSize(300, 200));
  ASSERT_TRUE(host);
  h.settle();
  QObject* sized = host->property("bound").toList()[0].value<QObject*>();
  auto* item = qobject_cast<QQuickItem*>(sized->property("item").value<QObject*>());
  ASSERT_TRUE(item);
  EXPECT_EQ(item->objectName(), QStringLiteral("box"));
  EXPECT_EQ(item->parentItem(), sized);
  EXPECT_EQ(host->property("loadedCount").toInt(), 1);
  expectSameAsLoader(host, "first load");
  // The free loader takes the item's size: 40 by 20.
  EXPECT_EQ(sizesOf(host->property("bound").toList()[1].value<QObject*>()).loader, QSizeF(40, 20));

  host->setProperty("side", 60);
  h.settle();
  expectSameAsLoader(host, "item grown");
  EXPECT_EQ(sizesOf(host->property("bound").toList()[1].value<QObject*>()).loader, QSizeF(60, 30));

  qobject_cast<QQuickItem*>(sized)->setWidth(150);
  qobject_cast<QQuickItem*>(host->property("plain").toList()[0].value<QObject*>())->setWidth(150);
  h.settle();
  EXPECT_EQ(item->width(), 150);
  expectSameAsLoader(host, "loader widened");

  host->setProperty("shown", false);
  h.settle();
  EXPECT_EQ(sized->property("item").value<QObject*>(), nullptr);
  expectSameAsLoader(host, "inactive");

  host->setProperty("shown", true);
  h.settle();
  EXPECT_NE(sized->property("item").value<QObject*>(), nullptr);
  EXPECT_EQ(host->property("loadedCount").toInt(), 2);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Another component in its place makes one item, the old one gone; each item has the loader's width before its
// bindings first run, so nothing laid out on it is laid out twice.
TEST(BoundLoader, SwitchingComponentsMakesOneItemWithTheLoadersWidthFromTheStart) {
  QmlHarness h;
  QObject* host = h.load(boundLoaderFixture(), {}, QSize(300, 200));
  ASSERT_TRUE(host);
  h.settle();
  QObject* switching = h.find(QStringLiteral("switching"));
  ASSERT_TRUE(switching);
  const auto shown = [&] { return qobject_cast<QQuickItem*>(switching->property("item").value<QObject*>()); };
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->objectName(), QStringLiteral("line"));
  EXPECT_EQ(shown()->property("widthAtStart").toDouble(), 140);
  EXPECT_EQ(qobject_cast<QQuickItem*>(switching)->height(), 10);
  const QPointer<QQuickItem> first = shown();

  host->setProperty("tall", true);
  h.settle();
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->objectName(), QStringLiteral("block"));
  EXPECT_EQ(shown()->property("widthAtStart").toDouble(), 140);
  EXPECT_EQ(qobject_cast<QQuickItem*>(switching)->height(), 50) << "the loader takes the new item's height";
  EXPECT_EQ(host->property("switchLoads").toInt(), 2) << "one item made a component";
  ASSERT_TRUE(first) << "the first item goes later, as a Loader's does";
  EXPECT_EQ(first->parentItem(), nullptr) << "the first item is out of the scene at once";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A list's header and footer bound to their file, made through the kit's view parts: as wide as the list, as
// tall as their content, the rows between them.
TEST(BoundLoader, AViewPartMakesABoundHeaderAndFooterAsWideAsTheList) {
  QmlHarness h;
  QObject* host = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/ViewPartHost.qml")), {}, QSize(300, 400));
  ASSERT_TRUE(host);
  h.settle();
  auto* head = qobject_cast<QQuickItem*>(h.find(QStringLiteral("listHead")));
  auto* foot = qobject_cast<QQuickItem*>(h.find(QStringLiteral("listFoot")));
  // The rows are the list's items, not the page's children.
  auto* list = qobject_cast<QQuickItem*>(h.find(QStringLiteral("partList")));
  ASSERT_TRUE(list);
  const auto row = [list](const char* name) -> QQuickItem* {
    for (QQuickItem* i : list->property("contentItem").value<QQuickItem*>()->childItems())
      if (i->objectName() == QLatin1String(name)) return i;
    return nullptr;
  };
  QQuickItem* first = row("row0");
  QQuickItem* last = row("row2");
  ASSERT_TRUE(head && foot && first && last);
  ASSERT_FALSE(head->childItems().isEmpty());
  EXPECT_EQ(head->childItems().first()->property("text").toString(), QStringLiteral("Receipts")) << "it reads its file";
  EXPECT_EQ(head->width(), 300) << "as wide as the list";
  EXPECT_EQ(foot->width(), 300);
  EXPECT_DOUBLE_EQ(first->mapToItem(head, QPointF(0, 0)).y(), head->height()) << "the first row under the header";
  EXPECT_DOUBLE_EQ(foot->mapToItem(last, QPointF(0, 0)).y(), last->height()) << "the footer under the last row";

  const double oneLine = head->height();
  host->setProperty("lines", 3);
  h.settle();
  EXPECT_DOUBLE_EQ(head->height(), 3 * oneLine);
  EXPECT_DOUBLE_EQ(first->mapToItem(head, QPointF(0, 0)).y(), head->height()) << "the rows move down with the header";

  host->setProperty("width", 240);
  h.settle();
  EXPECT_EQ(head->width(), 240) << "a narrower list narrows its header";
  EXPECT_EQ(foot->width(), 240);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A part given another component makes it in place of the first: the view's footer takes the new item at the
// list's width and its own height, under the last row, and the first item leaves the scene.
TEST(BoundLoader, AViewPartGivenAnotherComponentMakesItInItsPlace) {
  QmlHarness h;
  QObject* host = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/ViewPartHost.qml")), {}, QSize(300, 400));
  ASSERT_TRUE(host);
  h.settle();
  QPointer<QQuickItem> first = qobject_cast<QQuickItem*>(h.find(QStringLiteral("listFoot")));
  ASSERT_TRUE(first);
  host->setProperty("tallFoot", true);
  h.settle();
  auto* foot = qobject_cast<QQuickItem*>(h.find(QStringLiteral("tallFoot")));
  ASSERT_TRUE(foot);
  EXPECT_EQ(foot->width(), 300);
  EXPECT_EQ(foot->height(), 80);
  EXPECT_TRUE(first.isNull() || first->parentItem() == nullptr) << "the first footer is out of the scene";
  auto* list = qobject_cast<QQuickItem*>(h.find(QStringLiteral("partList")));
  ASSERT_TRUE(list);
  QQuickItem* last = nullptr;
  for (QQuickItem* i : list->property("contentItem").value<QQuickItem*>()->childItems())
    if (i->objectName() == QLatin1String("row2")) last = i;
  ASSERT_TRUE(last);
  EXPECT_DOUBLE_EQ(foot->mapToItem(last, QPointF(0, 0)).y(), last->height()) << "the new footer under the last row";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A page loaded in the background still gets its list's bound header and footer: the part's component is ready
// when the view asks for it.
TEST(BoundLoader, AViewPartInAPageLoadedAsynchronouslyMakesItsHeaderAndFooter) {
  QmlHarness h;
  QObject* host =
      h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/ViewPartAsyncHost.qml")), {}, QSize(300, 400));
  ASSERT_TRUE(host);
  QObject* page = h.find(QStringLiteral("asyncPage"));
  ASSERT_TRUE(page);
  ASSERT_TRUE(h.settleUntil([&] { return h.find(QStringLiteral("listFoot")) != nullptr; }))
      << h.warnings().join('\n').toStdString();
  h.settle();
  auto* head = qobject_cast<QQuickItem*>(h.find(QStringLiteral("listHead")));
  ASSERT_TRUE(head);
  ASSERT_FALSE(head->childItems().isEmpty());
  EXPECT_EQ(head->childItems().first()->property("text").toString(), QStringLiteral("Receipts"));
  EXPECT_EQ(head->width(), 300);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A file that binds its components hands them to the kit's frame and retry action: the page's bar and the
// action's icon are made in that file's context, read its ids, and take the room a Loader would give them.
TEST(BoundLoader, AReportPageBarAndARetryIconMayBeBoundToTheirFile) {
  QmlHarness h;
  QObject* host = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/BoundPartsHost.qml")), {}, QSize(400, 300));
  ASSERT_TRUE(host) << h.warnings().join('\n').toStdString();
  h.settle();
  auto* page = qobject_cast<QQuickItem*>(h.find(QStringLiteral("boundPage")));
  auto* bar = qobject_cast<QQuickItem*>(h.find(QStringLiteral("boundBar")));
  auto* icon = qobject_cast<QQuickItem*>(h.find(QStringLiteral("boundIcon")));
  ASSERT_TRUE(page && bar && icon) << h.warnings().join('\n').toStdString();
  EXPECT_EQ(bar->property("title").toString(), QStringLiteral("Cash book")) << "the bar reads its file";
  EXPECT_EQ(bar->width(), 400) << "as wide as the page";
  EXPECT_GT(bar->height(), 0);
  EXPECT_EQ(page->property("bodyTop").toDouble(), bar->height()) << "the body starts under the bar";
  EXPECT_EQ(icon->property("color").value<QColor>(), QColor("teal")) << "the icon reads its file";
  EXPECT_EQ(icon->width(), 14);
  EXPECT_EQ(icon->height(), 14);
  host->setProperty("title", QStringLiteral("Bank book"));
  h.settle();
  EXPECT_EQ(bar->property("title").toString(), QStringLiteral("Bank book"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The data a shown item reads goes with the item: the item's reads stop at once, as a Loader's do, so nothing
// is read of data no longer there while the item waits to be deleted.
TEST(BoundLoader, AnItemGoingWithItsDataReadsNoMoreOfIt) {
  QmlHarness h;
  QObject* host = h.load(boundLoaderFixture(), {}, QSize(300, 200));
  ASSERT_TRUE(host);
  h.settle();
  QObject* loader = h.find(QStringLiteral("detailLoader"));
  ASSERT_TRUE(loader);
  ASSERT_TRUE(loader->property("item").value<QObject*>());
  EXPECT_EQ(loader->property("item").value<QObject*>()->property("text").toString(), QStringLiteral("Mehta Stores"));
  host->setProperty("detail", QVariant::fromValue(nullptr));
  h.settle();
  EXPECT_EQ(loader->property("item").value<QObject*>(), nullptr);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The focus-scope loader: its item, made while the loader is out of focus, leaves the keys with the field; the
// loader given the focus hands them to its item, and they go back when it loses it.
TEST(BoundLoader, AFocusLoadersItemTakesTheKeysOnlyWithTheLoader) {
  QmlHarness h;
  QObject* host = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/BoundFocusLoaderHost.qml")), {},
                         QSize(300, 200));
  ASSERT_TRUE(host) << h.warnings().join('\n').toStdString();
  h.settle();
  const auto focused = [&](const char* name) {
    auto* item = qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name)));
    return item && item->hasActiveFocus();
  };
  ASSERT_TRUE(focused("field"));

  host->setProperty("staged", true);
  h.settle();
  ASSERT_TRUE(h.find(QStringLiteral("stageItem")));
  EXPECT_TRUE(focused("field")) << "an item made out of focus takes no keys";
  EXPECT_FALSE(focused("stageItem"));

  host->setProperty("stageFocused", true);
  h.settle();
  EXPECT_TRUE(focused("stageItem"));
  EXPECT_FALSE(focused("field"));

  host->setProperty("stageFocused", false);
  h.settle();
  EXPECT_TRUE(focused("field"));
  EXPECT_FALSE(focused("stageItem"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A page in a slot of a bound list's delegate: when the list lets the delegate go, the slot lets go of the page
// and its reads stop at once, so nothing reads the page or its parent while they are taken apart.
TEST(BoundScreenSlot, APageInABoundListsSlotStopsReadingWhenTheListLetsItGo) {
  ScreenRegistry::registerScreen(QStringLiteral("kitSlotPage"),
                                 QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/SlotPage.qml")));
  QmlHarness h;
  QObject* host = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/SlotListHost.qml")), {},
                         QSize(300, 200));
  ASSERT_TRUE(host) << h.warnings().join('\n').toStdString();
  h.settle();
  // The rows are the list's items, not the page's children.
  const auto inScene = [host](const QString& name) -> QQuickItem* {
    QList<QQuickItem*> todo{qobject_cast<QQuickItem*>(host)};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeFirst();
      if (i->objectName() == name) return i;
      todo << i->childItems();
    }
    return nullptr;
  };
  QQuickItem* slot = inScene(QStringLiteral("slot-first"));
  ASSERT_TRUE(slot);
  const QPointer<QObject> page = slot->property("item").value<QObject*>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->objectName(), QStringLiteral("slotPage"));
  EXPECT_TRUE(page->property("wide").toBool());

  host->setProperty("rows", QStringList{QStringLiteral("second")});
  h.settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  h.settle();
  EXPECT_TRUE(page.isNull()) << "the page goes with its row";
  ASSERT_TRUE(inScene(QStringLiteral("slot-second")));
  EXPECT_TRUE(inScene(QStringLiteral("slot-second"))->property("item").value<QObject*>()) << "the other row keeps its page";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}
