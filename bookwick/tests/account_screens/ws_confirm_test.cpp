// The are-you-sure dialog answers true only for its confirm button.
#include "screens/account/ws_confirm.h"
#include "tests/support/qml_harness.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

QQuickItem* visibleItem(QQuickItem* root, const QString& name) {
  QList<QQuickItem*> stack{root};
  while (!stack.isEmpty()) {
    QQuickItem* item = stack.takeLast();
    if (item->objectName() == name && item->isVisible()) return item;
    stack << item->childItems();
  }
  return nullptr;
}

WsConfirm deleteAsk() {
  return {QStringLiteral("Delete workspace?"), QStringLiteral("Gupta Traders and its cloud data go for everyone."),
          QStringLiteral("Delete"), QStringLiteral("Cancel"), QStringLiteral("×"),
          QStringLiteral("Synced books of 3 companies are removed."), std::nullopt};
}

// Opens the dialog at `width`, runs `act` on the open window, and gives the answer (none if it never came).
std::optional<bool> ask(int width, const std::function<void(QmlHarness&)>& act, const QString& shot = {}) {
  QmlHarness h;
  QObject* root = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_ACCOUNT_SCREENS_TEST_DIR "/WsConfirmHost.qml")),
                         {}, QSize(width, 640));
  EXPECT_NE(root, nullptr);
  if (!root) return std::nullopt;
  std::optional<bool> answer;
  auto run = [&]() -> QCoro::Task<void> { answer = co_await showWsConfirm(qobject_cast<QQuickItem*>(root), deleteAsk()); };
  auto task = run();
  h.settle(100);
  EXPECT_NE(visibleItem(h.window()->contentItem(), QStringLiteral("wsConfirmTitle")), nullptr);
  if (!shot.isEmpty()) h.savePng(shot);
  act(h);
  for (int i = 0; i < 50 && !answer; ++i) h.settle(10);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
  return answer;
}

void press(QmlHarness& h, const QString& button) {
  QQuickItem* item = visibleItem(h.window()->contentItem(), button);
  ASSERT_NE(item, nullptr) << button.toStdString();
  QMetaObject::invokeMethod(item, "clicked");
}

TEST(WsConfirmTest, OnlyTheConfirmButtonAnswersTrue) {
  EXPECT_EQ(ask(1200, [](QmlHarness& h) { press(h, QStringLiteral("wsConfirmButton")); }, QStringLiteral("ws_confirm_1200")),
            std::optional<bool>(true));
  EXPECT_EQ(ask(700, [](QmlHarness& h) { press(h, QStringLiteral("wsCancelButton")); }, QStringLiteral("ws_confirm_700")),
            std::optional<bool>(false));
}

TEST(WsConfirmTest, ATapOutsideOrTheBackKeyAnswersFalse) {
  EXPECT_EQ(ask(1200,
                [](QmlHarness& h) {
                  const QPointF corner(3, 3);
                  QMouseEvent down(QEvent::MouseButtonPress, corner, corner, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                  QMouseEvent up(QEvent::MouseButtonRelease, corner, corner, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                  QGuiApplication::sendEvent(h.window(), &down);
                  QGuiApplication::sendEvent(h.window(), &up);
                }),
            std::optional<bool>(false));
  EXPECT_EQ(ask(1200,
                [](QmlHarness& h) {
                  QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
                  QGuiApplication::sendEvent(h.window(), &down);
                  QGuiApplication::sendEvent(h.window(), &up);
                }),
            std::optional<bool>(false));
}

}  // namespace
