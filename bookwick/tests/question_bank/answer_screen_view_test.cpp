// The generic answer page drawn offscreen over the stand-in's answers: the list makes only the rows in sight
// with "All" chosen, the chips, search and footer are where the state says, rows without a drill have no
// arrow, the entity picker opens for real after the first frame and its search filters, the failed card
// with "Try again", and screenshots of each body at phone and desktop size, light and dark, 1.0 and 1.3.
#include "final/question_bank/question_bank_screens.h"
#include "kits/report/views/onb_motion.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/question_bank/answer_screen_fixture.h"
#include "tests/question_bank/question_bank_view_support.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace qb_answer_screen_test {

const QUrl kView(QStringLiteral("qrc:/Velmora/Final/QuestionBank/FinalQuestionAnswerScreen.qml"));

class AnswerScreenView : public AnswerScreenCloud {
 public:
  AnswerScreenView() {
    h.stepAnimations();
    syncMediumBooks();
  }

  // Loads the page and waits for its first answer. The callback hands over the page's state
  // object, which gets its services there, and the result is null if that object is of another
  // type. Without scripted, the page's own dialogs open.
  FinalQuestionAnswerScreenState* load(const FinalQuestionAnswerInputs& in, QSize size = QSize(390, 844),
                                       bool scripted = false) {
    // Cleared first, so that a failed load returns null and not the pointer left from an earlier
    // page.
    state = nullptr;
    QObject* root = h.load(kView, finalQuestionAnswerProperties(in), size, [&](QObject* s) {
      state = qobject_cast<FinalQuestionAnswerScreenState*>(s);
      if (!state) return;
      state->setServices(services());
      if (scripted) state->setDialogs(&dialogs);
    });
    EXPECT_TRUE(root) << h.warnings().join('\n').toStdString();
    if (state) {
      // Loading ends before the page has been laid out, so the harness settles afterwards to let
      // the rows and chips appear.
      pumpUntil([&] { return !state->loading(); });
      h.settle(80);
    }
    return state;
  }
  QQuickItem* item(const QString& name) {
    const auto all = qb_view_support::itemsNamed(h, name);
    return all.isEmpty() ? nullptr : all.front();
  }
  bool shown(const QString& name) {
    QQuickItem* i = item(name);
    return i && i->isVisible();
  }
  int visibleNamed(const QString& name) {
    int n = 0;
    for (QQuickItem* i : qb_view_support::itemsNamed(h, name))
      if (i->isVisible() && (!i->parentItem() || i->parentItem()->isVisible())) ++n;
    return n;
  }
  QString textOf(const QString& name, const char* property = "text") {
    QQuickItem* i = item(name);
    return i ? i->property(property).toString() : QStringLiteral("<none>");
  }

  // The warnings of the page, less the offscreen fonts' lack of shaping for the books' one Devanagari name.
  QStringList warnings() const {
    QStringList out;
    for (const QString& w : h.warnings())
      if (!w.contains(QStringLiteral("OpenType support missing for"))) out << w;
    return out;
  }
  // The harness's warnings are cleared when the font messages are the only ones. If any other is
  // present, the whole list is left as it is.
  void TearDown() override {
    if (warnings().isEmpty()) h.clearWarnings();
  }

  QmlHarness h;
  // Not owned here. It points at the state of the page loaded last, so a pointer kept from before
  // another load must not be used.
  FinalQuestionAnswerScreenState* state = nullptr;
};

TEST_F(AnswerScreenView, AllRowsMakeOnlyTheRowsInSight) {
  auto* s = load(inputs("sales.customers.net_sales"), QSize(390, 844));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::Answer);
  // More than 60 customers are needed for the limits below to mean anything: with 30, making every
  // row would pass as well.
  ASSERT_GT(s->filteredCount(), 60);
  EXPECT_TRUE(shown("qb-rows-10"));
  EXPECT_TRUE(shown("qb-rows-20"));
  EXPECT_TRUE(shown("qb-rows-all"));
  EXPECT_TRUE(shown("qb-search"));
  EXPECT_TRUE(shown("qb-common-date-control"));
  EXPECT_FALSE(shown("qb-comparison-date-control"));
  EXPECT_EQ(textOf("qbAnswerTitle"), "Answer");
  ASSERT_TRUE(item("qbHero"));
  EXPECT_TRUE(shown("qbHero"));
  // An item can be visible and still have collapsed to almost no height, so the height is checked
  // too.
  EXPECT_GT(item("qbHero")->height(), 100) << item("qbHero")->width() << " " << item("qbHero")->y();
  EXPECT_EQ(textOf("qbHeroFigure"), s->hero().figure);
  {
    // A new answer is shown from its top, the hero first.
    auto* l = qobject_cast<QQuickItem*>(h.find("qbAnswerList"));
    // The position is mapped into the list's own coordinates, so it tells how far below the list's
    // top edge the hero starts, wherever the list sits in the window.
    const QPointF at = item("qbHero")->mapToItem(l, QPointF(0, 0));
    EXPECT_GE(at.y(), 0);
    EXPECT_LT(at.y(), 40);
  }
  s->tapRowChoice(-1);
  h.settle(80);
  EXPECT_EQ(s->rows()->count(), s->filteredCount());
  const int made = int(qb_view_support::itemsNamed(h, "qbRankedRow").size());
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 40) << "rows made for " << s->filteredCount() << " customers";
  {
    // No row is made past the list's edge: a keystroke would lay out and sync rows nobody sees.
    auto* l = qobject_cast<QQuickItem*>(h.find("qbAnswerList"));
    ASSERT_TRUE(l);
    for (QQuickItem* row : qb_view_support::itemsNamed(h, "qbRankedRow")) {
      // Invisible rows are skipped, since a list view may keep rows it is not showing.
      if (!row->isVisible()) continue;
      const QRectF r = row->mapRectToItem(l, QRectF(0, 0, row->width(), row->height()));
      EXPECT_LT(r.top(), l->height()) << "row at " << r.top() << " below a list " << l->height() << " high";
      EXPECT_GT(r.bottom(), 0) << "row at " << r.top() << " above the list";
    }
  }
  // Scrolling to the end makes the last rows and no footer is left.
  auto* list = qobject_cast<QQuickItem*>(h.find("qbAnswerList"));
  ASSERT_TRUE(list);
  // pinTop is turned off before the test moves the list, and the screenshots below do the same.
  list->setProperty("pinTop", false);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  h.settle(80);
  EXPECT_FALSE(shown("qbLoadMore"));
  // The bound is checked again at the end of the list: scrolling must release rows as well as make
  // them, or the count would grow towards the full number of customers.
  EXPECT_LT(int(qb_view_support::itemsNamed(h, "qbRankedRow").size()), 60);
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(AnswerScreenView, ARowWithoutADrillHasNoArrow) {
  auto* s = load(inputs("sales.customers.own_branch"));
  ASSERT_TRUE(s);
  const auto chevrons = qb_view_support::itemsNamed(h, "qbRankedRowChevron");
  ASSERT_GE(chevrons.size(), 2);
  // Rows are made in order: the own branch first, then customers with their drills.
  const auto rows = qb_view_support::itemsNamed(h, "qbRankedRow");
  // The rows are counted by whether they can be tapped. Exactly one, the own branch, may have no
  // arrow, while the number that have one depends on how many fit on the screen.
  int withArrow = 0, without = 0;
  for (QQuickItem* row : rows) {
    if (!row->isVisible()) continue;
    const bool arrow = row->property("tappable").toBool();
    (arrow ? withArrow : without)++;
  }
  // Only the rows in sight are made (two under the head on a phone); the rows past them say the same.
  EXPECT_EQ(without, 1);
  EXPECT_GE(withArrow, 1);
  ASSERT_GT(s->rows()->count(), 6);
  EXPECT_FALSE(s->rowRole(0, "drillable").toBool());
  // These rows are asked of the state and not of the page, because a phone-sized list need not
  // have made them yet.
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(s->rowRole(i, "drillable").toBool()) << "row " << i;
  EXPECT_EQ(s->rowRole(0, "note").toString(), "Own branch · included in Sales total");
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(AnswerScreenView, ThePickerOpensAfterTheFirstFrameAndClosingItLeavesTheButton) {
  FinalQuestionAnswerInputs in = inputs("sales.customer.items");
  in.subject = std::make_shared<const Json>(Json{{"kind", "customer"}, {"identity_bind", "customer_guid"},
                                                 {"identity_field", "ledger_guid"}, {"label_field", "name"},
                                                 {"selection_required", true}});
  auto* s = load(in);
  ASSERT_TRUE(s);
  // The sheet opens by itself once the page has drawn, with no call from the test, so it is waited
  // for by name for up to five seconds.
  pumpUntil([&] { return h.find("qbSubjectSheet") != nullptr; }, 5000);
  QObject* sheet = h.find("qbSubjectSheet");
  ASSERT_TRUE(sheet);
  h.settle(120);
  EXPECT_TRUE(calls("getFinalQuestionAnswer").empty());
  // The number of choices in sight before typing. It serves below as the most that can be visible
  // after filtering.
  const int all = visibleNamed("qbSubjectChoice");
  EXPECT_GT(all, 3);
  // Typing filters by contained text.
  auto* field = h.find("qbSubjectSearch");
  ASSERT_TRUE(field);
  const std::vector<Json> rows = run(api->subjects(company, "sales.customer.items"));
  // Taking four letters from the second one on proves that the match is inside the name and not
  // just at its start: "Anchor Bolt" gives "ncho".
  const QString part = qs(rows[3]["name"].get<std::string>()).mid(1, 4);
  field->setProperty("text", part);
  // Setting the text from code does not emit textEdited, which Qt Quick keeps for edits by the
  // user, so the signal is raised by hand to start the filter.
  QMetaObject::invokeMethod(field, "textEdited");
  h.settle(80);
  int want = 0;
  for (const Json& r : rows) want += qs(r["name"].get<std::string>()).toLower().contains(part.toLower());
  // The sheet shows no more choices than fit, so the expected number is capped. If 12 names match
  // and 8 fit, 8 are visible.
  EXPECT_EQ(visibleNamed("qbSubjectChoice"), std::min(want, all));
  QMetaObject::invokeMethod(sheet, "close");
  pumpUntil([&] { return !s->picking(); });
  h.settle(120);
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::ChooseSubject);
  EXPECT_TRUE(shown("qb-choose-subject-first"));
  EXPECT_EQ(textOf("qb-choose-subject-first", "text"), "Choose customer");
  EXPECT_TRUE(calls("getFinalQuestionAnswer").empty());
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(AnswerScreenView, AReplyMissingItsListShowsTheFailedCard) {
  auto* s = load(inputs("sales.customers.no_list"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::BodyFailed);
  EXPECT_TRUE(shown("qbFailedText"));
  EXPECT_EQ(textOf("qbFailedText"), "This answer could not be loaded.");
  EXPECT_TRUE(shown("qb-try-again"));
  // The failed card takes the place of the whole list, so no empty list may remain behind it.
  EXPECT_FALSE(shown("qbAnswerList"));
  EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

// Builds a name that is unique for each body, brightness, size and scale, so no shot overwrites
// another. "list", light, 390 by 844 at 1.0 gives qb_answer_list_light_390x844, and at 1.3 the
// same name ending in _x1.3.
QString answerShotName(const QString& what, bool dark, QSize size, double scale) {
  return QStringLiteral("qb_answer_%1_%2_%3x%4%5")
      .arg(what, dark ? QStringLiteral("dark") : QStringLiteral("light"))
      .arg(size.width())
      .arg(size.height())
      .arg(scale > 1 ? QStringLiteral("_x1.3") : QString());
}

// Light and dark apart, so the two run side by side.
class AnswerScreenShots : public AnswerScreenView, public ::testing::WithParamInterface<bool> {};

// Each run goes through two sizes and two font scales and saves eight shots in each, so one
// brightness makes 32 pictures.
TEST_P(AnswerScreenShots, Screenshots) {
  OnbMotion::setAnimationsOff(true);
  addOrders();
  const bool dark = GetParam();
  for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
    for (const double scale : {1.0, 1.3}) {
      // Brightness and scale are set before the pages are loaded, so each page is built with them
      // from the start.
      AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
      testing_support::run(FontScaleNotifier::instance().setScale(scale));
      // Both waits come first, so that the contrast is measured on the same still frame that is
      // then saved.
      const auto save = [&](const QString& what) {
        h.settleLayout();
        h.settleStill();
        const auto contrast = text_contrast::measure(h.window());
        EXPECT_TRUE(contrast.faults.empty()) << what.toStdString() << "\n" << contrast.describe().join('\n').toStdString();
        const QString path = h.savePng(answerShotName(what, dark, size, scale));
        EXPECT_FALSE(path.isEmpty());
        EXPECT_TRUE(warnings().isEmpty()) << what.toStdString() << "\n" << warnings().join('\n').toStdString();
      };
      auto* s = load(inputs("sales.customers.top30"), size);
      ASSERT_TRUE(s);
      save("list");
      s->setSearch("a");
      auto* list = qobject_cast<QQuickItem*>(h.find("qbAnswerList"));
      ASSERT_TRUE(list);
      h.settle(50);
      list->setProperty("pinTop", false);
      // A list view's content need not begin at 0, so the offset of 260 is counted from originY.
      list->setProperty("contentY", list->property("originY").toDouble() + 260);
      save("list_search");
      list->setProperty("pinTop", false);
      QMetaObject::invokeMethod(list, "positionViewAtEnd");
      h.settle(100);
      // The second call is needed because a list view estimates the height of rows it has not
      // made. The first jump makes the last rows, and once their real heights are known this one
      // reaches the true end.
      QMetaObject::invokeMethod(list, "positionViewAtEnd");
      save("list_end");
      s = load(inputs("sales.items.by_quantity"), size);
      ASSERT_TRUE(s);
      s->tapUnit(1);
      save("quantity_units");
      s = load(inputs("sales.customers.unavailable"), size);
      save("unavailable");
      s = load(inputs("sales.customers.vs_previous"), size);
      save("waiting_comparison");
      s = load(inputs("sales.order_service_time"), size);
      ASSERT_TRUE(s);
      ASSERT_EQ(s->body(), FinalQuestionAnswerScreenState::Body::ServiceTime);
      // The excluded orders are opened, if the section is there, so that their text is part of the
      // contrast check and the picture too.
      if (QQuickItem* d = item("qbServiceExcluded")) d->setProperty("open", true);
      save("order_fulfilment");
      s = load(inputs("sales.customers.no_list"), size);
      save("failed");
    }
  // These settings belong to the whole process and not to the fixture, so they are put back for
  // the tests that run after this one.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  testing_support::run(FontScaleNotifier::instance().setScale(1.0));
  OnbMotion::setAnimationsOff(false);
}
// The two values become tests named Light and Dark instead of 0 and 1, so each can be picked out
// by name and run on its own.
INSTANTIATE_TEST_SUITE_P(Brightness, AnswerScreenShots, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace qb_answer_screen_test
