// The Burn Report and the Outflow deck opened as pages of their own: each leaves by its back control and by
// the Escape key, back to the page it was opened from.
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/onb_decks/onb_deck_screen_ids.h"
#include "screens/onb_decks/onb_deck_screens.h"

#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_runway_host.h"
#include "kits/report/views/onb_motion.h"
#include "tests/support/qml_snippet_host.h"
#include "tests/support/test_support.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace money_decks_back_test {

using namespace Qt::StringLiterals;

class MoneyDeckPages : public ::testing::Test {
 protected:
  MoneyDeckPages() {
    OnbMotion::setAnimationsOff(true);
    OnbPreload::reset();
    registerOnbDeckScreens();
    ScreenRegistry::registerPlaceholder(u"moneyDecksBase"_s, u"Home"_s);
    // Neither deck needs its figures here: the burn read has no database, the outflow read no reply.
    OnbRunwayHost::outflow().clear();
    OnbRunwayHost::burn().clear();
  }
  ~MoneyDeckPages() override {
    OnbMotion::setAnimationsOff(false);
    OnbPreload::reset();
  }
  QmlSnippetHost host{{}, u"\"white\""_s, QSize(390, 844)};
};

TEST_F(MoneyDeckPages, EachLeavesByItsBackControlAndEscape) {
  for (const QString& id : {ScreenIds::onbBurnDeck, ScreenIds::onbRunwayDeck})
    for (const bool byKey : {false, true}) {
      SCOPED_TRACE(id.toStdString() + (byKey ? " by Escape" : " by its back control"));
      ASSERT_NE(host.load(u"NavigatorHost { anchors.fill: parent }"_s), nullptr);
      Navigator::instance().replaceAll(u"moneyDecksBase"_s);
      host.harness.settle(30);
      Navigator::instance().open(id, {{u"companyGuid"_s, u"C1"_s}});
      host.harness.settle(60);
      ASSERT_EQ(Navigator::instance().currentId(), id);
      QQuickItem* back = host.firstVisible(u"onb-deck-back"_s);
      ASSERT_NE(back, nullptr) << "a page of its own shows its back control";
      if (byKey) {
        QQuickItem* page = qobject_cast<QQuickItem*>(Navigator::instance().currentPage());
        ASSERT_NE(page, nullptr);
        page->forceActiveFocus();
        QTest::keyClick(host.harness.window(), Qt::Key_Escape);
      } else {
        const QPointF at = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
        QTest::mouseClick(host.harness.window(), Qt::LeftButton, {}, at.toPoint());
      }
      host.harness.settle(60);
      EXPECT_EQ(Navigator::instance().currentId(), u"moneyDecksBase"_s);
    }
}

}  // namespace money_decks_back_test
