// Dialogs awaited over a page: the answer comes back once whatever the answering signal's type, the
// dialog goes after it or with its page, nothing is left behind after many, and a page's own host is
// used by its state only when no other host was given.
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/screen_state.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

namespace dialog_host_test {

// The directory macro must be a string literal, since it is pasted to "/" inside QStringLiteral.
// The name is read as Latin-1, so fixture names have to stay plain ASCII or Latin-1.
QUrl fixture(const char* name) {
  return QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/") + QString::fromLatin1(name));
}

// An await in flight: its answer once it came.
struct Pending {
  // Kept apart from `answer` because an await can end with none: finished with an empty answer
  // means no answer came, unfinished means it is still waiting.
  bool finished = false;
  std::optional<QVariant> answer;
  QPointer<QObject> dialog;  // captured when the dialog was prepared
  QCoro::Task<void> task;
};

// Pending lives on the heap because the coroutine and the prepare hook write through its raw
// address, which stays the same when the unique_ptr is returned. It must outlive the await.
std::unique_ptr<Pending> start(QQuickItem* owner, ModalRequest request) {
  auto p = std::make_unique<Pending>();
  Pending* raw = p.get();
  auto prepare = request.prepare;
  // Wraps the caller's own prepare instead of replacing it, and copes with an empty one. If the
  // dialog is never prepared, `dialog` stays null.
  request.prepare = [raw, prepare](QObject* d) {
    raw->dialog = d;
    if (prepare) prepare(d);
  };
  // Everything comes in as a parameter, not a capture: parameters are copied into the coroutine's
  // frame, while the lambda object itself is gone once this statement ends, before a waiting
  // coroutine resumes.
  p->task = [](QQuickItem* o, ModalRequest r, Pending* out) -> QCoro::Task<void> {
    auto job = awaitModal(o, std::move(r));
    out->answer = co_await std::move(job);
    out->finished = true;
  }(owner, std::move(request), raw);
  return p;
}

// Gives up silently after 100 rounds, so a caller still has to check `finished` or the answer
// itself.
void waitFor(QmlHarness& h, const Pending& p) {
  for (int i = 0; i < 100 && !p.finished; ++i) h.settle(5);
}

TEST(DialogHostTest, TheAnswerComesBackOnceWhateverTheSignalCarries) {
  const struct {
    const char* view;
    const char* signal;
    const char* replyCall;
    QVariant sent;
    // For DoneCard the expected value is an invalid QVariant inside a filled optional: the signal
    // carried nothing, yet it counts as an answer, unlike an empty optional.
    QVariant expected;
  } cases[] = {
      {"AnswerPopup.qml", "answered", "reply", QVariantMap{{"name", "Gupta Traders"}}, QVariantMap{{"name", "Gupta Traders"}}},
      {"YesNoCard.qml", "answered", "reply", true, true},
      {"YesNoCard.qml", "answered", "reply", false, false},
      {"DoneCard.qml", "finished", "end", QVariant(), QVariant()},
  };
  QmlHarness h;
  auto* page = qobject_cast<QQuickItem*>(h.load(fixture("Page.qml"), {}, QSize(600, 400)));
  ASSERT_NE(page, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    // Starts true so that the check below fails if prepare never ran.
    bool shownWhenPrepared = true;
    ModalRequest request{fixture(c.view), {{"title", "Rename"}}, [&](QObject* d) {
                           shownWhenPrepared = d->property("visible").toBool();
                           d->setProperty("objectName", "prepared");
                         },
                         c.signal};
    auto p = start(page, std::move(request));
    h.settle(20);
    ASSERT_TRUE(p->dialog);
    EXPECT_FALSE(shownWhenPrepared) << "prepared before it opens";
    EXPECT_TRUE(p->dialog->property("visible").toBool());
    EXPECT_EQ(p->dialog->objectName(), "prepared");
    EXPECT_EQ(p->dialog->property("title").toString(), "Rename");
    EXPECT_EQ(p->dialog->parent(), page) << "owned by the page";
    EXPECT_FALSE(p->finished);
    // An invalid `sent` marks a reply function that takes no argument, so it is called without
    // one.
    if (c.sent.isValid())
      QMetaObject::invokeMethod(p->dialog, c.replyCall, Q_ARG(QVariant, c.sent));
    else
      QMetaObject::invokeMethod(p->dialog, c.replyCall);
    EXPECT_FALSE(p->finished) << "the answer arrives one turn later";
    QObject* dialog = p->dialog;
    // Replies again before the loop turns, while the dialog still exists. For the popup, the first
    // reply's map must come back and not "late".
    if (c.sent.isValid()) QMetaObject::invokeMethod(dialog, c.replyCall, Q_ARG(QVariant, QVariant(QStringLiteral("late"))));
    waitFor(h, *p);
    ASSERT_TRUE(p->answer.has_value());
    EXPECT_EQ(*p->answer, c.expected) << "the first answer counts";
    // The dialog may outlast its answer by a little, so the loop runs on before the QPointer is
    // expected to be null.
    h.settle(20);
    EXPECT_FALSE(p->dialog) << "the dialog goes once it answered";
  }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A page inside the harness's root that a test can delete, as a screen is when it is left.
QPointer<QQuickItem> pageIn(QmlHarness& h) {
  auto* root = qobject_cast<QQuickItem*>(h.load(fixture("Page.qml"), {}, QSize(600, 400)));
  if (!root) return {};
  QPointer<QQuickItem> page = new QQuickItem(root);
  // Keeps the QML garbage collector from deleting the item, so that the test alone decides when
  // the page goes.
  qmlEngine(root)->setObjectOwnership(page, QQmlEngine::CppOwnership);
  // An item made in C++ has no QML context of its own; with the root's, qmlContext and qmlEngine
  // work on it as on a loaded page.
  QQmlEngine::setContextForObject(page, qmlContext(root));
  return page;
}

TEST(DialogHostTest, ADialogThatGoesWithItsPageGivesNoAnswer) {
  QmlHarness h;
  QPointer<QQuickItem> page = pageIn(h);
  ASSERT_NE(page, nullptr);
  auto p = start(page, {fixture("AnswerPopup.qml"), {}, {}, "answered"});
  h.settle(20);
  ASSERT_TRUE(p->dialog);
  // Takes the open dialog along, since the page owns it. The await must then end with an empty
  // answer and not hang.
  delete page.data();
  waitFor(h, *p);
  EXPECT_TRUE(p->finished);
  EXPECT_FALSE(p->answer.has_value());
  EXPECT_FALSE(p->dialog);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A dialog answers one turn before its answer arrives. A page left in that turn goes with its host, and the
// answer still arrives: a caller that opens another dialog after it must ask whether its host is still there.
TEST(DialogHostTest, AnAnswerGivenJustBeforeItsPageWentStillArrives) {
  QmlHarness h;
  QPointer<QQuickItem> page = pageIn(h);
  ASSERT_NE(page, nullptr);
  // Made as a child of the page, so deleting the page deletes the host as well while the coroutine
  // is still waiting on it.
  QPointer<PageDialogHost> host = new PageDialogHost(page);
  host->setPage(page);
  std::optional<QVariant> answer;
  // `hostThere` starts true, so only the check made after the await can turn it false.
  bool finished = false, hostThere = true;
  QPointer<QObject> dialog;
  ModalRequest request{fixture("AnswerPopup.qml"), {}, [&](QObject* d) { dialog = d; }, "answered"};
  // Gets the address of the QPointer, so the host is looked at after the await resumes and not
  // when the coroutine starts. After the await it must not touch `dialogs`, which dangles by then.
  auto task = [](DialogHost* dialogs, ModalRequest r, QPointer<PageDialogHost>* host, std::optional<QVariant>* out,
                 bool* there, bool* done) -> QCoro::Task<void> {
    *out = co_await dialogs->open(std::move(r));
    *there = bool(*host);
    *done = true;
  }(host, std::move(request), &host, &answer, &hostThere, &finished);
  h.settle(20);
  ASSERT_TRUE(dialog);
  QMetaObject::invokeMethod(dialog, "reply", Q_ARG(QVariant, QVariant(QStringLiteral("own"))));
  // No settle between the reply and this delete: the page has to go in the very turn between the
  // signal and the arrival of its answer.
  delete page.data();
  for (int i = 0; i < 100 && !finished; ++i) h.settle(5);
  ASSERT_TRUE(finished);
  EXPECT_EQ(answer, std::optional<QVariant>(QStringLiteral("own")));
  EXPECT_FALSE(hostThere) << "the host went with its page before the answer arrived";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(DialogHostTest, NoWindowOrNoAnsweringSignalGivesNoneAtOnce) {
  QQuickItem loose;  // in no window
  auto p = start(&loose, {fixture("AnswerPopup.qml"), {}, {}, "answered"});
  // Checked without running the loop: with no window the await ends inside start() itself.
  EXPECT_TRUE(p->finished);
  EXPECT_FALSE(p->answer.has_value());
  auto none = start(nullptr, {fixture("AnswerPopup.qml"), {}, {}, "answered"});
  EXPECT_TRUE(none->finished);

  QmlHarness h;
  auto* page = qobject_cast<QQuickItem*>(h.load(fixture("Page.qml"), {}, QSize(600, 400)));
  ASSERT_NE(page, nullptr);
  const int before = page->children().size();
  // DoneCard answers with `finished`, so asking it for `answered` names a signal it does not have.
  auto wrong = start(page, {fixture("DoneCard.qml"), {}, {}, "answered"});
  EXPECT_TRUE(wrong->finished);
  EXPECT_FALSE(wrong->answer.has_value());
  h.settle(10);
  EXPECT_EQ(page->children().size(), before) << "the dialog that cannot answer is not left open";
  // The refusal is told by exactly one warning, unlike the other tests here, which expect none.
  EXPECT_EQ(h.warnings().size(), 1) << h.warnings().join('\n').toStdString();
  h.clearWarnings();
}

// Opened and answered, or dismissed by its page's going, many times: no dialog or carrier stays.
TEST(DialogHostTest, ManyDialogsLeaveNothingBehind) {
  QmlHarness h;
  auto* page = qobject_cast<QQuickItem*>(h.load(fixture("Page.qml"), {}, QSize(600, 400)));
  ASSERT_NE(page, nullptr);
  int children = 0, overlay = 0;
  for (int i = 0; i < 40; ++i) {
    // By now rounds 0 and 1 have shown one YesNoCard and one AnswerPopup, so both baselines
    // already hold whatever the first use of each kind leaves for good.
    if (i == 2) {  // the window's popup layer stays once the first popup made it
      h.settle(20);
      children = page->children().size();
      overlay = page->window()->contentItem()->childItems().size();
    }
    auto p = start(page, {fixture(i % 2 ? "AnswerPopup.qml" : "YesNoCard.qml"), {}, {}, "answered"});
    h.settle(2);
    ASSERT_TRUE(p->dialog) << i;
    QMetaObject::invokeMethod(p->dialog, "reply", Q_ARG(QVariant, QVariant(i % 3 == 0)));
    waitFor(h, *p);
    ASSERT_TRUE(p->answer.has_value()) << i;
  }
  // Lets the last dialog go before counting, as it may still be there when its answer arrives.
  h.settle(20);
  EXPECT_EQ(page->children().size(), children);
  EXPECT_EQ(page->window()->contentItem()->childItems().size(), overlay);
  EXPECT_EQ(page->findChildren<ModalAnswer*>().size(), 0);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(DialogHostTest, APagesHostAsksWithTheQuestionsTextsAndServesOnlyAStateWithoutOne) {
  QmlHarness h;
  auto* page = qobject_cast<QQuickItem*>(h.load(fixture("Page.qml"), {}, QSize(600, 400)));
  ASSERT_NE(page, nullptr);
  ScreenState state;
  // Stands in as the host the state already has when `own` completes; it is never asked anything
  // here.
  ScriptedDialogs given;
  state.setDialogs(&given);
  PageDialogHost own;
  own.setPage(page);
  own.setQuestionView(fixture("YesNoCard.qml"));
  own.setScreenState(&state);
  // Called by hand because the QML engine does this only for objects it creates itself. The state
  // and the page are set before it.
  own.componentComplete();
  EXPECT_EQ(state.dialogs(), &given) << "a host given first stays";
  ScreenState bare;
  own.setScreenState(&bare);
  own.componentComplete();
  EXPECT_EQ(bare.dialogs(), &own);

  for (const bool yes : {true, false}) {
    std::optional<bool> answer;
    auto task = [](DialogHost* host, std::optional<bool>* out) -> QCoro::Task<void> {
      // The last field, left as nullopt, is the consequence's icon; the card must then keep its
      // own "report", as checked below.
      auto job = host->ask({"Delete Gupta Traders?", "It goes for everyone.", "Delete", "Keep it", "delete",
                            "Its cloud data is removed.", std::nullopt});
      *out = co_await std::move(job);
    }(bare.dialogs(), &answer);
    // Lets the card open, and on the second pass also gives the first pass's card time to go
    // before the search by name.
    h.settle(20);
    QQuickItem* card = nullptr;
    for (auto* item : page->findChildren<QQuickItem*>())
      if (item->objectName() == "yesNoCard") card = item;
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->property("title").toString(), "Delete Gupta Traders?");
    EXPECT_EQ(card->property("confirmLabel").toString(), "Delete");
    EXPECT_EQ(card->property("consequence").toString(), "Its cloud data is removed.");
    EXPECT_EQ(card->property("consequenceIcon").toString(), "report") << "the view's own icon when none is given";
    QMetaObject::invokeMethod(card, "reply", Q_ARG(QVariant, yes));
    for (int i = 0; i < 100 && !answer; ++i) h.settle(5);
    EXPECT_EQ(answer, std::optional<bool>(yes));
  }
  // Never given a page, so ask() has nowhere to show a card. It answers false at once, with no
  // settle before the check, where open() would give an empty optional.
  PageDialogHost pageless;
  std::optional<bool> answer;
  auto task = [](DialogHost* host, std::optional<bool>* out) -> QCoro::Task<void> {
    auto job = host->ask({"Sure?", "", "Yes", "No", "", std::nullopt, std::nullopt});
    *out = co_await std::move(job);
  }(&pageless, &answer);
  EXPECT_EQ(answer, std::optional<bool>(false)) << "no page: no";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace dialog_host_test
