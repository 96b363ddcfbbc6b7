// The report skeleton's one state machine: its moves and the flags that mirror them, replies that come
// late or after the screen left are dropped, a retry reads again, cancel drops the running read, and the
// report page frame shows one slot per status with "Try again" calling retry().
#include "core/async.h"
#include "core/errors.h"
#include "kits/base/screen_state.h"
#include "tests/support/qml_harness.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTextOption>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

namespace screen_state_test {

using Status = ScreenState::Status;

// A report whose every read waits for the test to answer it; its check wants an array and counts its rows.
class ScriptedReport : public ScreenState {
 public:
  struct Pending {
    async_detail::Signal answered;
    Json reply;
    QString failure;  // non-empty: the read throws it
  };
  std::deque<std::shared_ptr<Pending>> pending;
  int fetches = 0;
  int rows = -1;
  bool ready = true;
  QList<Status> seen;
  using ScreenState::awaitRead;
  using ScreenState::failWithoutRead;

  ScriptedReport() {
    QObject::connect(this, &ScreenState::statusChanged, this, [this] { seen << status(); });
  }
  // Answers the oldest read still waiting.
  void answer(Json reply) {
    auto p = take();
    p->reply = std::move(reply);
    Q_EMIT p->answered.fired();
  }
  void fail(const QString& sentence) {
    auto p = take();
    p->failure = sentence;
    Q_EMIT p->answered.fired();
  }
  // Answers the newest read, leaving the older ones waiting.
  void answerNewest(Json reply) {
    auto p = pending.back();
    pending.pop_back();
    p->reply = std::move(reply);
    Q_EMIT p->answered.fired();
  }

 protected:
  QCoro::Task<Json> fetch() override {
    ++fetches;
    auto p = std::make_shared<Pending>();
    pending.push_back(p);
    co_await qCoro(&p->answered, &async_detail::Signal::fired);
    if (!p->failure.isEmpty()) throw TransportError(TransportError::Kind::ConnectionRefused, p->failure);
    co_return p->reply;
  }
  bool acceptReply(const Json& reply) override {
    if (!reply.is_array()) throw FormatError(QStringLiteral("Unreadable answer"));
    rows = int(reply.size());
    return !reply.empty();
  }
  bool canFetch() const override { return ready; }

 private:
  std::shared_ptr<Pending> take() {
    auto p = pending.front();
    pending.pop_front();
    return p;
  }
};

void expectFlagsMatch(const ScreenState& s) {
  EXPECT_EQ(s.loading(), s.status() == Status::Loading);
  EXPECT_EQ(s.empty(), s.status() == Status::Empty);
  EXPECT_EQ(!s.errorText().isEmpty(), s.status() == Status::Failed);
}

TEST(ReportSkeletonTest, EachReplyEndsInItsStatusWithTheFlagsAgreeing) {
  const struct {
    const char* name;
    std::optional<Json> reply;  // nullopt: the read fails
    Status end;
    QString errorText;
    int rows;
  } cases[] = {
      {"rows", Json::array({1, 2}), Status::Loaded, {}, 2},
      {"no rows", Json::array(), Status::Empty, {}, 0},
      {"bad reply", Json::object(), Status::Failed, QStringLiteral("Unreadable answer"), -1},
      {"failed read", std::nullopt, Status::Failed, QStringLiteral("Could not reach the server."), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedReport s;
    s.setShown(true);
    EXPECT_EQ(s.status(), Status::Idle);
    auto task = s.reload();
    EXPECT_EQ(s.status(), Status::Loading);
    EXPECT_FALSE(s.settledOnce());
    expectFlagsMatch(s);
    if (c.reply)
      s.answer(*c.reply);
    else
      s.fail(QStringLiteral("Could not reach the server."));
    waitForTask(std::move(task));
    EXPECT_EQ(s.status(), c.end);
    EXPECT_EQ(s.errorText(), c.errorText);
    EXPECT_EQ(s.rows, c.rows);
    EXPECT_TRUE(s.settledOnce()) << "a failure ends the first read too";
    expectFlagsMatch(s);
    EXPECT_EQ(s.seen, (QList<Status>{Status::Loading, c.end}));
  }
}

TEST(ReportSkeletonTest, LateRepliesAreDropped) {
  // An older request answered after a newer one started changes nothing; the newer one settles.
  {
    ScriptedReport s;
    s.setShown(true);
    auto first = s.reload();
    auto second = s.reload();
    ASSERT_EQ(s.pending.size(), 2u);
    s.answer(Json::array({1, 2, 3}));
    waitForTask(std::move(first));
    EXPECT_EQ(s.status(), Status::Loading);
    EXPECT_EQ(s.rows, -1) << "the late reply was checked and kept";
    s.answer(Json::array({1}));
    waitForTask(std::move(second));
    EXPECT_EQ(s.status(), Status::Loaded);
    EXPECT_EQ(s.rows, 1);
  }
  // The newer answered first: the older one's late failure does not turn the page to Failed.
  {
    ScriptedReport s;
    s.setShown(true);
    auto first = s.reload();
    auto second = s.reload();
    s.answerNewest(Json::array({1}));
    waitForTask(std::move(second));
    s.fail(QStringLiteral("Could not reach the server."));
    waitForTask(std::move(first));
    EXPECT_EQ(s.status(), Status::Loaded);
    EXPECT_TRUE(s.errorText().isEmpty());
  }
  // The screen left while the read ran.
  {
    ScriptedReport s;
    s.setShown(true);
    auto task = s.reload();
    s.setShown(false);
    s.answer(Json::array({1}));
    waitForTask(std::move(task));
    EXPECT_EQ(s.rows, -1);
    EXPECT_EQ(s.status(), Status::Loading);
  }
  // Inputs gone: the running read is dropped and no new one starts.
  {
    ScriptedReport s;
    s.setShown(true);
    auto task = s.reload();
    s.ready = false;
    waitForTask(s.reload());
    EXPECT_EQ(s.fetches, 1);
    s.answer(Json::array({1}));
    waitForTask(std::move(task));
    EXPECT_EQ(s.rows, -1);
  }
}

TEST(ReportSkeletonTest, RetryReadsAgainAfterAFailure) {
  ScriptedReport s;
  s.setShown(true);
  auto task = s.reload();
  s.fail(QStringLiteral("Could not reach the server."));
  waitForTask(std::move(task));
  ASSERT_EQ(s.status(), Status::Failed);
  s.retry();
  EXPECT_EQ(s.fetches, 2);
  EXPECT_EQ(s.status(), Status::Loading);
  EXPECT_TRUE(s.errorText().isEmpty());
  s.answer(Json::array({1, 2}));
  QTRY_COMPARE(s.status(), Status::Loaded);
  EXPECT_EQ(s.rows, 2);
}

TEST(ReportSkeletonTest, AwaitingAReadOrFailingWithoutOneDropsTheRunningRead) {
  // A read still to come (a search being typed): Loading at once, the running read's reply is not used,
  // and work begun under the older request sees it is no longer current.
  {
    ScriptedReport s;
    s.setShown(true);
    auto first = s.reload();
    s.answer(Json::array({1}));
    waitForTask(std::move(first));
    ASSERT_EQ(s.status(), Status::Loaded);
    auto running = s.reload();
    const quint64 underIt = s.currentRequest();
    s.awaitRead();
    EXPECT_EQ(s.status(), Status::Loading);
    expectFlagsMatch(s);
    EXPECT_FALSE(s.isCurrent(underIt));
    s.answer(Json::array({1, 2, 3}));
    waitForTask(std::move(running));
    EXPECT_EQ(s.rows, 1) << "the dropped read's reply was kept";
    EXPECT_EQ(s.status(), Status::Loading);
    auto next = s.reload();
    s.answer(Json::array());
    waitForTask(std::move(next));
    EXPECT_EQ(s.status(), Status::Empty);
  }
  // Inputs nothing can be read for: Failed with the sentence, and a read then running changes nothing.
  {
    ScriptedReport s;
    s.setShown(true);
    auto running = s.reload();
    s.failWithoutRead(QStringLiteral("No customer was given."));
    EXPECT_EQ(s.status(), Status::Failed);
    EXPECT_EQ(s.errorText(), "No customer was given.");
    expectFlagsMatch(s);
    s.answer(Json::array({1}));
    waitForTask(std::move(running));
    EXPECT_EQ(s.status(), Status::Failed);
    EXPECT_EQ(s.rows, -1);
  }
}

TEST(ReportSkeletonTest, CancelDropsTheRunningReadAndAFirstOneNeverSettled) {
  // A first read cancelled never settled: back to Idle, and its reply changes nothing.
  {
    ScriptedReport s;
    s.setShown(true);
    auto task = s.reload();
    const quint64 underIt = s.currentRequest();
    s.cancel();
    EXPECT_FALSE(s.settledOnce());
    EXPECT_EQ(s.status(), Status::Idle);
    EXPECT_FALSE(s.loading());
    EXPECT_FALSE(s.isCurrent(underIt));
    s.answer(Json::array({1}));
    waitForTask(std::move(task));
    EXPECT_EQ(s.rows, -1);
    EXPECT_EQ(s.status(), Status::Idle);
  }
  // A later read cancelled leaves the last outcome, and its failure never shows.
  {
    ScriptedReport s;
    s.setShown(true);
    auto first = s.reload();
    s.answer(Json::array({1, 2}));
    waitForTask(std::move(first));
    ASSERT_EQ(s.status(), Status::Loaded);
    auto second = s.reload();
    EXPECT_TRUE(s.settledOnce()) << "a later read is not the first";
    s.cancel();
    s.fail(QStringLiteral("after cancel"));
    waitForTask(std::move(second));
    EXPECT_EQ(s.status(), Status::Loaded);
    EXPECT_EQ(s.rows, 2);
    EXPECT_TRUE(s.errorText().isEmpty()) << "a dropped read's failure never shows";
    expectFlagsMatch(s);
  }
}

QUrl fixture(const char* name) {
  return QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/") + QString::fromLatin1(name));
}

// The kit fixture `name` loaded at `size` and settled: its root, or null when it did not load.
QObject* settledHost(QmlHarness& h, const char* name, QSize size) {
  QObject* host = h.load(fixture(name), {}, size);
  if (host) h.settle();
  return host;
}
QQuickItem* hostItem(QmlHarness& h, const char* name) { return qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name))); }
// The first item named `name` at or under `root`, shown or not, nearest the top first.
QQuickItem* partNamed(QQuickItem* root, const char* name) {
  QList<QQuickItem*> todo{root};
  while (!todo.isEmpty()) {
    QQuickItem* t = todo.takeFirst();
    if (t->objectName() == QLatin1String(name)) return t;
    todo.append(t->childItems());
  }
  return nullptr;
}

TEST(ReportPageTest, OneSlotPerStatusAndTryAgainCallsRetry) {
  ScriptedReport s;
  s.setShown(true);
  QmlHarness h;
  ASSERT_NE(h.load(fixture("ReportPageHost.qml"), {{"reportState", QVariant::fromValue<QObject*>(&s)}}, QSize(600, 500)),
            nullptr);
  const auto shown = [&](const char* slot) { return h.find(QString::fromLatin1(slot))->property("visible").toBool(); };
  const auto only = [&](const char* slot) {
    for (const char* name : {"reportPageLoading", "reportPageFailed", "reportPageEmpty", "reportPageLoaded"})
      EXPECT_EQ(shown(name), qstrcmp(name, slot) == 0) << name << " while " << slot << " should show";
  };
  h.settle();
  EXPECT_EQ(h.find("pageBarTitle")->property("text").toString(), "Sales by month");
  EXPECT_NE(h.find("backButton"), nullptr);
  only("reportPageLoading");

  auto task = s.reload();
  s.fail(QStringLiteral("Could not reach the server."));
  waitForTask(std::move(task));
  h.settle();
  only("reportPageFailed");
  EXPECT_EQ(h.find("retryPromptText")->property("text").toString(), "Could not reach the server.");

  auto* retry = qobject_cast<QQuickItem*>(h.find("retryPromptAction"));
  ASSERT_NE(retry, nullptr);
  QTest::mouseClick(h.window(), Qt::LeftButton, {},
                    retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
  EXPECT_EQ(s.fetches, 2) << "Try again did not read again";
  h.settle();
  only("reportPageLoading");

  s.answer(Json::array());
  QTRY_COMPARE(s.status(), Status::Empty);
  h.settle();
  only("reportPageEmpty");
  s.retry();
  s.answer(Json::array({1}));
  QTRY_COMPARE(s.status(), Status::Loaded);
  h.settle();
  only("reportPageLoaded");
}

// Placed over the bar, the states centre in the window; inline, the page's own body shows whatever the status.
TEST(ReportPageTest, StatesOverTheBarOrAmongThePagesLines) {
  ScriptedReport s;
  s.setShown(true);
  QmlHarness h;
  QObject* page = h.load(fixture("ReportPageHost.qml"),
                         {{"reportState", QVariant::fromValue<QObject*>(&s)}, {"statesOverBar", true}}, QSize(600, 500));
  ASSERT_NE(page, nullptr);
  h.settle();
  const auto item = [&](const char* name) { return hostItem(h, name); };
  const qreal barHeight = item("pageBar")->height();
  ASSERT_GT(barHeight, 0);
  for (const char* slot : {"reportPageLoading", "reportPageFailed", "reportPageEmpty"}) {
    EXPECT_EQ(item(slot)->y(), 0) << slot;
    EXPECT_EQ(item(slot)->height(), 500) << slot;
  }
  EXPECT_EQ(item("reportPageLoaded")->y(), barHeight);
  EXPECT_EQ(item("reportPageLoaded")->height(), 500 - barHeight);

  page->setProperty("statesOverBar", false);
  page->setProperty("inlineStates", true);
  h.settle();
  EXPECT_EQ(item("reportPageLoading")->y(), barHeight);
  auto task = s.reload();
  s.fail(QStringLiteral("Could not reach the server."));
  waitForTask(std::move(task));
  h.settle();
  EXPECT_TRUE(item("reportPageLoaded")->isVisible()) << "an inline page's body holds its own failed block";
  for (const char* slot : {"reportPageLoading", "reportPageFailed", "reportPageEmpty"})
    EXPECT_FALSE(item(slot)->isVisible()) << slot;
}

// A page bar in an area's own look shows the area's glyphs alone in place of its labelled controls: the back
// mark centred in its width at its inset and the bar's height, the title after it at the gap with the end's
// room kept, the information mark at its inset from the end, faded and deaf while inactive.
TEST(PageBarTest, AreaGlyphsTakeThePlacesOfTheBackAndInformationControls) {
  QmlHarness h;
  QObject* host = settledHost(h, "PageBarHost.qml", QSize(400, 200));
  ASSERT_NE(host, nullptr);
  const auto item = [&](const char* name) { return hostItem(h, name); };
  const auto rect = [](QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
  QQuickItem* bar = item("pageBar");
  QQuickItem* back = item("glyphBack");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(bar->height(), 64);
  EXPECT_EQ(rect(back), QRectF(4, 0, 56, 64));
  EXPECT_EQ(rect(item("backMark")).center(), rect(back).center());
  EXPECT_EQ(h.find(QStringLiteral("backButton")), nullptr) << "the labelled back control shows beside the glyph";
  QQuickItem* title = item("glyphBarTitle");
  EXPECT_EQ(title->x(), 4 + 56 + 16);
  EXPECT_EQ(title->width(), 400 - (4 + 56 + 16) - 48);
  QQuickItem* info = item("glyphInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(rect(info), QRectF(400 - 6 - 44, 0, 44, 64));
  EXPECT_EQ(rect(item("infoMark")).center(), rect(info).center());

  const auto click = [&](QQuickItem* at) {
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, rect(at).center().toPoint());
    h.settle();
  };
  click(back);
  click(info);
  EXPECT_EQ(host->property("backs").toInt(), 1);
  EXPECT_EQ(host->property("infos").toInt(), 1);
  host->setProperty("infoActive", false);
  h.settle();
  EXPECT_DOUBLE_EQ(info->opacity(), 0.4);
  click(info);
  EXPECT_EQ(host->property("infos").toInt(), 1) << "an inactive information control took a tap";

  // Centred, the title is one line as wide as its text, up to the end room kept at both ends.
  QQuickItem* centred = item("centredTitle");
  EXPECT_EQ(centred->width(), centred->implicitWidth());
  EXPECT_EQ(centred->x(), (400 - centred->width()) / 2);
  host->setProperty("centredTitle", QStringLiteral("A title far too long to stand in one line of a bar this narrow"));
  h.settle();
  EXPECT_EQ(centred->width(), 400 - 2 * 56);
  EXPECT_EQ(centred->x(), 56);
  EXPECT_EQ(centred->property("lineCount").toInt(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A page bar in an area's look: the look's values stand unless the call site gives its own; the look's back
// mark leads at its inset and the title follows at the gap (at titleStart without it), the trailing items and
// the actions stand at the end inset and the title keeps clear of them; everything centres below the top pad;
// the bar is as high as its tallest part and no higher than the look's most; a one-line title is cut, not
// wrapped; from the look's wide width its wide lead stands in place of the title.
TEST(PageBarTest, AreaLookPlacesItsBackMarkTitleTrailingItemsAndActions) {
  QmlHarness h;
  QObject* host = settledHost(h, "PageBarLookHost.qml", QSize(400, 300));
  ASSERT_NE(host, nullptr);
  // By the items drawn: a repeater's items have no object parent to find them by.
  const std::function<QQuickItem*(QQuickItem*, const QString&)> drawn = [&](QQuickItem* in, const QString& name) {
    if (in->objectName() == name) return in;
    for (QQuickItem* c : in->childItems())
      if (QQuickItem* found = drawn(c, name)) return found;
    return static_cast<QQuickItem*>(nullptr);
  };
  const auto item = [&](const char* name) { return drawn(h.window()->contentItem(), QString::fromLatin1(name)); };
  for (const char* name : {"areaBar", "areaBack", "areaTitle", "trailingItem", "infoAction", "shareAction", "mark-info",
                           "overridden", "ownTitle", "wideTitle", "wideLead", "pageBarLine"})
    ASSERT_NE(item(name), nullptr) << name;
  const auto rect = [](QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
  QQuickItem* bar = item("areaBar");
  EXPECT_EQ(bar->property("color").value<QColor>(), QColor("navy"));
  EXPECT_FALSE(item("pageBarLine")->isVisible());
  // 6 of top pad over the tallest part: the trailing item (48) over the back mark (40) and the actions (44).
  EXPECT_EQ(bar->height(), 6 + 48);
  QQuickItem* back = item("areaBack");
  EXPECT_EQ(rect(back), QRectF(12, 6 + (48 - 40) / 2.0, 30, 40));
  QQuickItem* title = item("areaTitle");
  const qreal endWidth = 50 + 2 * 44;
  EXPECT_EQ(title->x(), 12 + 30 + 10);
  EXPECT_EQ(title->width(), 400 - (12 + 30 + 10) - 14 - endWidth);
  EXPECT_EQ(rect(item("trailingItem")).topLeft(), QPointF(400 - 16 - endWidth, 6));
  EXPECT_EQ(rect(item("infoAction")), QRectF(400 - 16 - 44, 6, 44, 44));
  EXPECT_EQ(rect(item("mark-info")).center(), rect(item("infoAction")).center()) << "the action's mark, given its kind";
  EXPECT_NE(item("areaTrailing"), nullptr);

  const auto click = [&](QQuickItem* at) {
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, rect(at).center().toPoint());
    h.settle();
  };
  click(item("shareAction"));
  EXPECT_EQ(host->property("lastAction").toString(), "shareAction");
  click(back);
  EXPECT_EQ(host->property("taps").toInt(), 1) << "the back mark did not send backTapped()";

  host->setProperty("backShown", false);
  host->setProperty("title", QStringLiteral("A title far too long to stand in the room this bar leaves for it"));
  h.settle();
  EXPECT_FALSE(back->isVisible());
  EXPECT_EQ(title->x(), 20);
  EXPECT_EQ(title->property("lineCount").toInt(), 1);
  EXPECT_TRUE(title->property("truncated").toBool());
  EXPECT_EQ(title->property("wrapMode").toInt(), 0) << "a one-line title in this look is cut where it stops, not at a word";
  host->setProperty("title", QStringLiteral("A title far too long to stand in the room this bar leaves for it, on one line "
                                            "or two or three, so that wrapped it would make the bar taller than the look allows"));
  host->setProperty("titleLines", 6);
  h.settle();
  EXPECT_GT(title->property("lineCount").toInt(), 1);
  EXPECT_EQ(bar->height(), 80) << "the bar grew past the look's most";

  // The call site wins over the look: its fill, title name and back control; its back action replaces the signal.
  QQuickItem* own = item("overridden");
  EXPECT_EQ(own->property("color").value<QColor>(), QColor("white"));
  QQuickItem* ownBack = drawn(own, QStringLiteral("areaBack"));
  ASSERT_NE(ownBack, nullptr);
  EXPECT_TRUE(ownBack->isVisible());
  click(ownBack);
  EXPECT_EQ(host->property("taps").toInt(), 101);

  // Narrower than the look's wide width the title shows; from it the wide lead takes the title's place.
  QQuickItem* wideTitle = item("wideTitle");
  QQuickItem* lead = drawn(item("wideBar"), QStringLiteral("wideLead"));
  ASSERT_NE(lead, nullptr);
  EXPECT_TRUE(wideTitle->isVisible());
  EXPECT_FALSE(lead->isVisible());
  host->setProperty("wideWidth", 520);
  h.settle();
  EXPECT_FALSE(wideTitle->isVisible());
  EXPECT_TRUE(lead->isVisible());
  EXPECT_EQ(rect(lead).left(), 20);
  EXPECT_EQ(lead->width(), 520 - 20 - 14);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// The kit button: a text link sits at its padding, a centred label keeps its inset on a narrow button, and an
// inactive button is dimmed and takes no tap.
TEST(KitButtonTest, RolesLayOutTheirLabelAndOnlyActiveOnesTap) {
  QmlHarness h;
  QObject* host = settledHost(h, "VButtonHost.qml", QSize(400, 300));
  ASSERT_NE(host, nullptr);
  const auto item = [&](const char* name) { return hostItem(h, name); };
  QQuickItem* link = item("link");
  QQuickItem* linkLabel = item("linkLabel");
  EXPECT_EQ(linkLabel->x(), 8);
  EXPECT_EQ(link->width(), linkLabel->implicitWidth() + 16);
  EXPECT_EQ(link->height(), std::max<qreal>(44, linkLabel->implicitHeight() + 16));
  QQuickItem* narrowLabel = item("narrowLabel");
  EXPECT_EQ(narrowLabel->width(), 60 - 16);
  EXPECT_EQ(narrowLabel->x(), 8);
  EXPECT_GT(narrowLabel->implicitWidth(), narrowLabel->width());

  const auto click = [&](QQuickItem* at) {
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, at->mapToScene(QPointF(at->width() / 2, at->height() / 2)).toPoint());
    h.settle();
  };
  click(link);
  EXPECT_EQ(host->property("taps").toInt(), 1);
  QQuickItem* off = item("off");
  EXPECT_DOUBLE_EQ(off->opacity(), 0.4);
  click(off);
  EXPECT_EQ(host->property("taps").toInt(), 1) << "an inactive button took a tap";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A retry action given an area's button look takes the look's colours, box and sizes (a value its call site
// gives wins), so does a prompt's action through actionLook, and one without a look keeps the kit's own.
TEST(KitButtonTest, RetryActionTakesTheAreasButtonLook) {
  QmlHarness h;
  QObject* host = h.load(fixture("RetryLookHost.qml"), {}, QSize(400, 400));
  ASSERT_NE(host, nullptr);
  h.settle();
  const auto item = [&](const char* name) { return qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name))); };
  for (const char* name : {"lookRetry", "ownRadiusRetry", "promptRetry"}) {
    SCOPED_TRACE(name);
    QQuickItem* action = item(name);
    ASSERT_NE(action, nullptr);
    const bool own = std::string(name) == "ownRadiusRetry";
    EXPECT_EQ(action->property("color").value<QColor>(), own ? QColor("red") : QColor("#f0f0f0"));
    EXPECT_EQ(action->property("fill").value<QColor>(), QColor("#202428"));
    EXPECT_EQ(action->property("hoverFill").value<QColor>(), QColor("#2a2e33"));
    EXPECT_EQ(action->property("pressedFill").value<QColor>(), QColor("#34383d"));
    EXPECT_EQ(action->property("borderColor").value<QColor>(), QColor("#50555c"));
    EXPECT_EQ(action->property("borderWidth").toReal(), 1);
    EXPECT_EQ(action->property("radius").toReal(), own ? 3 : 8);
    EXPECT_EQ(action->property("verticalPadding").toReal(), 9);
    EXPECT_EQ(action->height(), 48);
  }
  QQuickItem* label = item("lookRetryText");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(item("lookRetry")->width(), label->implicitWidth() + 2 * 14);
  QQuickItem* plain = item("plainRetry");
  EXPECT_EQ(plain->property("fill").value<QColor>().alpha(), 0);
  EXPECT_EQ(plain->property("padding").toReal(), 12);
  EXPECT_EQ(plain->property("minHeight").toReal(), 44);
  QQuickItem* retry = item("lookRetry");
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
  h.settle();
  EXPECT_EQ(host->property("retries").toInt(), 1);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A button with a tooltip takes the tap that comes with the pointer (the pointer arrives and presses at once),
// shows its tooltip once the pointer rests on it, beside the button rather than over it, and still takes a
// tap while the tooltip shows.
TEST(KitButtonTest, ATippedButtonTakesATapAtOnceAndShowsItsTipOnceThePointerRests) {
  QmlHarness h;
  QObject* host = settledHost(h, "VButtonHost.qml", QSize(400, 300));
  ASSERT_NE(host, nullptr);
  auto* tipped = qobject_cast<QQuickItem*>(h.find(QStringLiteral("tipped")));
  ASSERT_NE(tipped, nullptr);
  const QPoint centre = tipped->mapToScene(QPointF(tipped->width() / 2, tipped->height() / 2)).toPoint();
  const auto tipShown = [&] {
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* t = todo.takeFirst();
      if (t->objectName() == "vToolTipText" && t->isVisible() && t->property("text").toString() == "Back") return true;
      todo.append(t->childItems());
    }
    return false;
  };
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre);
  h.settle();
  EXPECT_EQ(host->property("taps").toInt(), 10) << "the first tap on a tipped button was lost";
  EXPECT_FALSE(tipShown()) << "the tooltip came before the pointer rested";
  QTest::mouseMove(h.window(), centre + QPoint(1, 0));
  EXPECT_TRUE(h.settleUntil(tipShown, 3000)) << "no tooltip while the pointer rests";
  // At the window's top the tip has no room above, so it goes below the button, never over it.
  QList<QQuickItem*> todo{h.window()->contentItem()};
  while (!todo.isEmpty()) {
    QQuickItem* t = todo.takeFirst();
    if (t->objectName() == "vToolTipGround" && t->isVisible())
      EXPECT_FALSE(t->mapRectToScene(QRectF(0, 0, t->width(), t->height()))
                       .intersects(tipped->mapRectToScene(QRectF(0, 0, tipped->width(), tipped->height()))))
          << "the tooltip lies over its button";
    todo.append(t->childItems());
  }
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre);
  h.settle();
  EXPECT_EQ(host->property("taps").toInt(), 20) << "a tap while the tooltip shows was lost";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A look gives a button its values at once; what the call site sets wins over the look's.
// Beside the label, an icon goes before or after it at its gap (the gap kept without an icon when told)
// and takes the button's name for it and the label's colour; busy, the spinner shows, the icon after
// the label hides, the inactive fill shows and taps are ignored.
TEST(KitButtonTest, ALookGivesItsValuesAndAnIconSitsBesideTheLabel) {
  QmlHarness h;
  QObject* host = settledHost(h, "VButtonHost.qml", QSize(400, 300));
  ASSERT_NE(host, nullptr);
  const auto item = [&](const char* name) { return hostItem(h, name); };
  const auto inside = partNamed;
  const auto left = [](QQuickItem* i) { return i->mapToScene(QPointF(0, 0)).x(); };
  const auto colour = [](QQuickItem* i) { return i->property("color").value<QColor>(); };

  QQuickItem* looked = item("looked");
  QQuickItem* face = inside(looked, "lookFace");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(colour(face), QColor("#123456"));
  EXPECT_EQ(face->property("radius").toReal(), 5);
  EXPECT_EQ(looked->height(), 50);
  EXPECT_EQ(colour(item("lookedLabel")), QColor("#fefefe"));
  EXPECT_EQ(left(item("lookedLabel")) - left(looked), 20);
  QQuickItem* ownFace = inside(item("own"), "lookFace");
  EXPECT_EQ(colour(ownFace), QColor("#00ff00"));
  EXPECT_EQ(ownFace->property("radius").toReal(), 2);

  QQuickItem* before = item("before");
  QQuickItem* icon = inside(before, "lookIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(icon->property("name").toString(), "back");
  EXPECT_EQ(icon->property("size").toReal(), 16);
  EXPECT_EQ(colour(icon), colour(item("beforeLabel")));
  EXPECT_NEAR(left(icon) - left(before), 20, 0.6);
  EXPECT_NEAR(left(item("beforeLabel")) - left(before), 20 + 16 + 9, 0.6);
  EXPECT_NEAR(left(item("plainLabel")) - left(item("plain")), 20 + 9, 0.6);
  EXPECT_FALSE(inside(item("plain"), "lookIcon")->isVisible());

  QQuickItem* after = item("after");
  QQuickItem* afterLabel = item("afterLabel");
  QQuickItem* spinner = inside(after, "lookSpinner");
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_FALSE(inside(after, "lookIcon")->isVisible());
  EXPECT_NEAR(left(afterLabel) - left(spinner), 16 + 10, 0.6);
  EXPECT_EQ(colour(inside(after, "lookFace")), QColor("#654321"));
  EXPECT_EQ(colour(afterLabel), QColor("#777777"));
  const auto click = [&](QQuickItem* at) {
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, at->mapToScene(QPointF(at->width() / 2, at->height() / 2)).toPoint());
    h.settle();
  };
  click(after);
  EXPECT_EQ(host->property("taps").toInt(), 0) << "a busy button took a tap";
  host->setProperty("busy", false);
  h.settle();
  EXPECT_FALSE(spinner->isVisible());
  QQuickItem* afterIcon = inside(after, "lookIcon");
  EXPECT_TRUE(afterIcon->isVisible());
  EXPECT_EQ(afterIcon->property("name").toString(), "next");
  EXPECT_NEAR(left(afterIcon) - (left(afterLabel) + afterLabel->width()), 9, 0.6);
  EXPECT_NEAR(left(afterLabel) - left(after), 20, 0.6);
  EXPECT_EQ(colour(afterLabel), QColor("#fefefe"));
  click(after);
  click(before);
  EXPECT_EQ(host->property("taps").toInt(), 11000);

  // A pill's ends are round (to its radius when given); a button filling the width takes its parent's unless
  // given one.
  QQuickItem* roundPill = item("roundPill");
  EXPECT_EQ(roundPill->width(), 320);
  EXPECT_EQ(inside(roundPill, "pillFace")->property("radius").toReal(), 30);
  QQuickItem* cappedPill = item("cappedPill");
  EXPECT_EQ(cappedPill->width(), 150);
  EXPECT_EQ(inside(cappedPill, "pillFace")->property("radius").toReal(), 20);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A button told to show keyboard focus as its border draws it on its box, in place of the kit's ring, and only
// while focus came by keyboard; a button not told keeps the ring.
TEST(KitButtonTest, KeyboardFocusShowsAsTheBoxBorderWhenToldElseTheRing) {
  QmlHarness h;
  ASSERT_NE(h.load(fixture("VButtonFocusHost.qml"), {}, QSize(300, 200)), nullptr);
  h.settle();
  const auto item = [&](const char* name) { return hostItem(h, name); };
  const auto ringShown = [](QQuickItem* root) {
    QList<QQuickItem*> todo{root};
    while (!todo.isEmpty()) {
      QQuickItem* t = todo.takeFirst();
      if (t->objectName() == QLatin1String("focusRing") && t->isVisible()) return true;
      todo.append(t->childItems());
    }
    return false;
  };
  QQuickItem* face = item("borderedFace");
  ASSERT_NE(face, nullptr);
  const auto border = [&] { return std::pair(face->property("border").value<QObject*>()->property("color").value<QColor>(),
                                             face->property("border").value<QObject*>()->property("width").toReal()); };
  EXPECT_EQ(border(), std::pair(QColor("#00ff00"), 1.0));
  QTest::keyClick(h.window(), Qt::Key_Tab);
  h.settle();
  ASSERT_TRUE(item("bordered")->isAncestorOf(h.window()->activeFocusItem())) << "Tab did not reach the first button";
  EXPECT_EQ(border(), std::pair(QColor("#ff0000"), 3.0)) << "keyboard focus not on the box's border";
  EXPECT_FALSE(ringShown(item("bordered"))) << "the ring drawn beside the focus border";
  QTest::keyClick(h.window(), Qt::Key_Tab);
  h.settle();
  EXPECT_EQ(border(), std::pair(QColor("#00ff00"), 1.0)) << "the focus border stayed after focus moved on";
  EXPECT_TRUE(ringShown(item("ringed"))) << "a button not told lost the kit's ring";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A tap area's ring shows for keyboard focus only, over the whole control with the control's own corners, and
// leaves a control once the focus moves on or a click comes.
TEST(KitTapAreaTest, TheRingFollowsKeyboardFocusWithTheControlsCorners) {
  QmlHarness h;
  ASSERT_NE(settledHost(h, "VTapAreaRingHost.qml", QSize(300, 120)), nullptr);
  QQuickItem* first = hostItem(h, "firstTap");
  QQuickItem* second = hostItem(h, "secondTap");
  ASSERT_TRUE(first && second);
  const auto ringOn = [](QQuickItem* control) -> QQuickItem* {
    QQuickItem* ring = partNamed(control, "focusRing");
    return ring && ring->isVisible() ? ring : nullptr;
  };
  const auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
  EXPECT_FALSE(ringOn(first) || ringOn(second)) << "a ring before any focus";

  struct Step { QQuickItem* focused; QQuickItem* other; qreal corners; };
  for (const Step& step : {Step{first, second, 10}, Step{second, first, 6}}) {
    QTest::keyClick(h.window(), Qt::Key_Tab);
    h.settle();
    ASSERT_TRUE(step.focused->hasActiveFocus()) << qPrintable(step.focused->objectName());
    QQuickItem* ring = ringOn(step.focused);
    ASSERT_NE(ring, nullptr) << qPrintable(step.focused->objectName());
    EXPECT_EQ(sceneRect(ring), sceneRect(step.focused->parentItem()));
    EXPECT_EQ(ring->property("radius").toReal(), step.corners);
    QQuickItem* inner = partNamed(ring, "focusRingInner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->property("radius").toReal(), step.corners - 2);
    EXPECT_FALSE(ringOn(step.other)) << "the ring stayed on " << qPrintable(step.other->objectName());
  }
  QTest::mouseClick(h.window(), Qt::LeftButton, {}, sceneRect(first).center().toPoint());
  h.settle();
  EXPECT_FALSE(ringOn(first) || ringOn(second)) << "a click left a ring";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Asked to, a button takes keyboard focus as a Tab to it gives it (a dialog's default action on opening), and
// Return then taps it.
TEST(KitButtonTest, TakeFocusGivesTheButtonTheKeys) {
  QmlHarness h;
  ASSERT_NE(h.load(fixture("VButtonFocusHost.qml"), {}, QSize(300, 200)), nullptr);
  h.settle();
  auto* ringed = qobject_cast<QQuickItem*>(h.find(QStringLiteral("ringed")));
  ASSERT_NE(ringed, nullptr);
  QSignalSpy taps(ringed, SIGNAL(tapped()));
  ASSERT_TRUE(QMetaObject::invokeMethod(ringed, "takeFocus"));
  h.settle();
  ASSERT_NE(h.window()->activeFocusItem(), nullptr);
  EXPECT_TRUE(ringed->isAncestorOf(h.window()->activeFocusItem())) << "the focus went elsewhere";
  QTest::keyClick(h.window(), Qt::Key_Return);
  h.settle();
  EXPECT_EQ(taps.count(), 1) << "Return did not tap the focused button";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A look can have the label fill the box less its inset, its text centred in it (as a control's content
// does), in place of a label of its own width set in the middle; a left label may take an inset of its own;
// a busy button may keep its live looks; an icon beside the label may keep its own size; an icon standing
// alone is told what to draw.
TEST(KitButtonTest, ALabelFillingItsBoxAndAnIconAloneTakeWhatTheButtonSays) {
  QmlHarness h;
  ASSERT_NE(h.load(fixture("VButtonFocusHost.qml"), {}, QSize(300, 200)), nullptr);
  h.settle();
  auto* label = qobject_cast<QQuickItem*>(h.find(QStringLiteral("fillsLabel")));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x(), 4);
  EXPECT_EQ(label->width(), 200 - 8);
  EXPECT_EQ(label->y(), 0);
  EXPECT_EQ(label->height(), 60);
  EXPECT_EQ(label->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
  EXPECT_EQ(label->property("verticalAlignment").toInt(), int(Qt::AlignVCenter));

  // Told to, the filling label starts at the top padding, in the box less the padding above and below, wrapping.
  auto* topLabel = qobject_cast<QQuickItem*>(h.find(QStringLiteral("topLabel")));
  ASSERT_NE(topLabel, nullptr);
  EXPECT_EQ(topLabel->y(), 8);
  EXPECT_EQ(topLabel->height(), 80 - 16);
  EXPECT_EQ(topLabel->property("verticalAlignment").toInt(), int(Qt::AlignTop));
  EXPECT_EQ(topLabel->property("wrapMode").toInt(), int(QTextOption::WrapAtWordBoundaryOrAnywhere));

  // An icon beside the label may keep its own size; the label may take a taller line.
  auto* natural = qobject_cast<QQuickItem*>(h.find(QStringLiteral("natural")));
  auto* naturalIcon = qobject_cast<QQuickItem*>(h.find(QStringLiteral("naturalIcon")));
  auto* naturalLabel = qobject_cast<QQuickItem*>(h.find(QStringLiteral("naturalLabel")));
  ASSERT_TRUE(natural && naturalIcon && naturalLabel);
  EXPECT_EQ(naturalIcon->width(), 30);
  EXPECT_EQ(naturalIcon->height(), 10);
  EXPECT_NEAR(naturalLabel->mapToItem(natural, QPointF(0, 0)).x(), 10 + 30 + 6, 0.6);
  EXPECT_EQ(naturalLabel->property("lineHeight").toReal(), 1.5);

  // A left label may sit at its own inset, the button keeping its padding.
  auto* flushLabel = qobject_cast<QQuickItem*>(h.find(QStringLiteral("flushLabel")));
  ASSERT_NE(flushLabel, nullptr);
  EXPECT_EQ(flushLabel->x(), 0);
  EXPECT_EQ(qobject_cast<QQuickItem*>(h.find(QStringLiteral("flush")))->width(), flushLabel->implicitWidth() + 28);

  // Busy, a button whose look says so keeps its live fill and colours (the spinner the label's), taking no taps.
  QObject* busyFace = h.find(QStringLiteral("busyLiveFace"));
  ASSERT_NE(busyFace, nullptr);
  EXPECT_EQ(busyFace->property("color").value<QColor>(), QColor("#112233"));
  EXPECT_EQ(h.find(QStringLiteral("busyLiveSpinner"))->property("color").value<QColor>(), QColor("#ffffff"));
  EXPECT_FALSE(h.find(QStringLiteral("busyLive"))->property("live").toBool());

  // The Icon role's icon is given its name, size and colour as an icon beside a label is.
  QObject* icon = h.find(QStringLiteral("onlyIcon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->property("name").toString(), QStringLiteral("star"));
  EXPECT_EQ(icon->property("size").toReal(), 14);
  EXPECT_EQ(icon->property("color").value<QColor>(), QColor("#0000ff"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Under an accent scope a look that asks for it takes the scope's accent for its box and ink for its label
// (or the accent for its label); outside one, its own colours. The ink and the spinner follow the label's
// colour, a button taking no taps shows its fill faint and its label as off, the look names a button its
// call site leaves unnamed, the line is at least the icon's height, and without a label an icon or spinner
// stands alone without a gap.
TEST(KitButtonTest, AnAccentScopeAndTheLabelsColourReachTheBoxInkAndSpinner) {
  QmlHarness h;
  QObject* host = settledHost(h, "VButtonAccentHost.qml", QSize(600, 400));
  ASSERT_NE(host, nullptr);
  const auto item = [&](const char* name) { return hostItem(h, name); };
  const auto inside = partNamed;
  const auto colour = [](QObject* i) { return i->property("color").value<QColor>(); };

  struct Case {
    const char* button;
    const char* face;
    const char* label;
    const char* fill;
    const char* ink;
  } const cases[] = {
      {"fillScoped", "fillFace", "fillLabel", "#aa0000", "#00bb00"},
      {"fillPlain", "fillFace", "fillLabel", "#1a6fd8", "#ffffff"},
      {"inkScoped", nullptr, "inkLabel", nullptr, "#aa0000"},
      {"inkPlain", nullptr, "inkLabel", nullptr, "#333333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    QQuickItem* button = item(c.button);
    ASSERT_NE(button, nullptr);
    if (c.face) EXPECT_EQ(colour(inside(button, c.face)), QColor(c.fill));
    QQuickItem* label = inside(button, c.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(colour(label), QColor(c.ink));
    EXPECT_TRUE(label->isEnabled());
  }
  EXPECT_EQ(item("fillScoped")->property("ink").value<QColor>(), QColor("#00bb00"));

  // The label laid out at its own width: the button is that and its padding.
  QQuickItem* plain = item("fillPlain");
  EXPECT_DOUBLE_EQ(plain->width(), inside(plain, "fillLabel")->implicitWidth() + 2 * 10);
  EXPECT_EQ(plain->height(), 30 + 2 * 5);

  QQuickItem* off = item("lookButton");
  ASSERT_NE(off, nullptr) << "the look's name was not given to an unnamed button";
  const QColor offFill = colour(inside(off, "fillFace"));
  EXPECT_EQ(offFill.rgb() & 0xFFFFFF, 0x1A6FD8u);
  EXPECT_NEAR(offFill.alphaF(), 0.5, 0.01);
  EXPECT_FALSE(inside(off, "fillLabel")->isEnabled());
  EXPECT_FALSE(inside(item("inkOff"), "inkLabel")->isEnabled());

  QQuickItem* busyBare = item("busyBare");
  QQuickItem* spinner = inside(busyBare, "fillSpinner");
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_EQ(colour(spinner), QColor("#ffffff"));
  for (const char* name : {"busyBare", "iconOnly", "bare"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(item(name)->height(), 30 + 2 * 5);
  }
  EXPECT_EQ(busyBare->width(), 30 + 2 * 10);
  QQuickItem* iconOnly = item("iconOnly");
  EXPECT_EQ(iconOnly->width(), 30 + 2 * 10);
  QQuickItem* icon = inside(iconOnly, "fillIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_NEAR(icon->mapToScene(QPointF(0, 0)).x() - iconOnly->mapToScene(QPointF(0, 0)).x(), 10, 0.6);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// Without taps a look may fade the content alone and keep its box whole; it may show its own mark without an
// icon name and colour the spinner apart from the label. Looks without those keep the whole-button fade, the
// named icon and the label-coloured spinner.
TEST(KitButtonTest, ALookFadesTheContentAloneShowsAMarkWithoutANameAndColoursItsSpinner) {
  QmlHarness h;
  QObject* host = settledHost(h, "VButtonFadeHost.qml", QSize(600, 400));
  ASSERT_NE(host, nullptr);
  const auto item = [&](const char* name) { return hostItem(h, name); };
  const auto inside = partNamed;
  // The opacity an item is drawn at: its own and every parent's up to the host.
  const auto drawnOpacity = [](QQuickItem* at) {
    double o = 1;
    for (; at; at = at->parentItem()) o *= at->opacity();
    return o;
  };
  struct Case {
    const char* button;
    double face;
    double label;
    bool markShown;
    const char* spinner;
  } const cases[] = {
      {"fadedOff", 1.0, 0.4, true, nullptr},
      {"plainOff", 0.4, 0.4, false, nullptr},
      {"fadedBusy", 1.0, 1.0, false, "#00aa00"},
      {"plainBusy", 1.0, 1.0, false, "#111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    QQuickItem* button = item(c.button);
    ASSERT_NE(button, nullptr);
    QQuickItem* face = inside(button, "fadeFace");
    QQuickItem* label = inside(button, "fadeLabel");
    ASSERT_NE(face, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_DOUBLE_EQ(drawnOpacity(face), c.face);
    EXPECT_DOUBLE_EQ(drawnOpacity(label), c.label);
    QQuickItem* mark = inside(button, "fadeMark");
    EXPECT_EQ(mark != nullptr && mark->isVisible(), c.markShown);
    if (c.markShown) {
      EXPECT_EQ(mark->size(), QSizeF(18, 18));
      EXPECT_DOUBLE_EQ(drawnOpacity(mark), c.label);
      EXPECT_NEAR(label->mapToItem(button, QPointF(0, 0)).x() - mark->mapToItem(button, QPointF(0, 0)).x(), 18 + 11, 0.01);
    }
    QQuickItem* spinner = inside(button, "fadeSpinner");
    if (c.spinner) {
      ASSERT_NE(spinner, nullptr);
      EXPECT_TRUE(spinner->isVisible());
      EXPECT_EQ(spinner->property("color").value<QColor>(), QColor(c.spinner));
    }
  }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A look may work the label's colour out from the fill, whichever fill the call site gives, and draw a glow
// of its own under the box: handed the box, the corner and the button, below the box in the stacking order.
TEST(KitButtonTest, TheLabelFollowsTheFillAndAGlowSitsUnderTheBox) {
  QmlHarness h;
  QObject* host = settledHost(h, "VButtonGlowHost.qml", QSize(400, 300));
  ASSERT_NE(host, nullptr);
  const auto item = [&](const char* name) { return hostItem(h, name); };
  const auto inside = partNamed;
  const auto colour = [](QObject* i) { return i->property("color").value<QColor>(); };
  // Where a part is drawn among the button's children: by z, then by order.
  const auto stackOf = [](QQuickItem* button, QQuickItem* part) {
    while (part && part->parentItem() != button) part = part->parentItem();
    return std::pair(part ? part->z() : 0.0, button->childItems().indexOf(part));
  };

  struct Case {
    const char* button;
    const char* fill;
    const char* label;
    bool glows;
  } const cases[] = {
      {"darkFill", "#102030", "#ffffff", true},
      {"lightFill", "#f0f0a0", "#000000", true},
      {"offFill", "#dddddd", "#777777", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    QQuickItem* button = item(c.button);
    ASSERT_NE(button, nullptr);
    QQuickItem* face = inside(button, "glowFace");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(colour(face), QColor(c.fill));
    EXPECT_EQ(colour(inside(button, "glowLabel")), QColor(c.label));
    QQuickItem* glow = inside(button, "glowUnder");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->property("target").value<QQuickItem*>(), face);
    EXPECT_EQ(glow->property("button").value<QQuickItem*>(), button);
    EXPECT_EQ(glow->isVisible(), c.glows);
    EXPECT_LT(stackOf(button, glow), stackOf(button, face));
    EXPECT_EQ(glow->mapToScene(QPointF(0, 0)) + QPointF(4, 4), face->mapToScene(QPointF(0, 0)));
  }
  QQuickItem* light = item("lightFill");
  light->setProperty("fill", QColor("#203040"));
  EXPECT_EQ(colour(inside(light, "glowLabel")), QColor("#ffffff"));
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A mark after the label sits its gap after it, in the label's colour and its own size, and counts in the
// button's width; a button may be capped in width, its label giving way, or made wider with its label taking
// the room; an ink may have its own strength for hover and press.
TEST(KitButtonTest, AMarkFollowsTheLabelAndTheInkTakesItsOwnStrength) {
  QmlHarness h;
  h.stepAnimations();
  QObject* host = settledHost(h, "VButtonGlowHost.qml", QSize(400, 300));
  ASSERT_NE(host, nullptr);
  const auto item = [&](const char* name) { return hostItem(h, name); };
  const auto sceneX = [](QQuickItem* i) { return i->mapToScene(QPointF(0, 0)).x(); };
  QQuickItem* marked = item("marked");
  QQuickItem* label = marked->findChild<QQuickItem*>(QStringLiteral("markLabel"));
  QQuickItem* lead = marked->findChild<QQuickItem*>(QStringLiteral("markLead"));
  QQuickItem* end = marked->findChild<QQuickItem*>(QStringLiteral("markEnd"));
  ASSERT_TRUE(label && lead && end);
  EXPECT_DOUBLE_EQ(marked->width(), 12 + 16 + 8 + label->implicitWidth() + 6 + 14 + 12);
  EXPECT_NEAR(sceneX(lead) - sceneX(marked), 12, 0.01);
  EXPECT_NEAR(sceneX(end), sceneX(label) + label->width() + 6, 0.01);
  EXPECT_EQ(end->width(), 14);
  EXPECT_EQ(end->property("size").toReal(), 14);
  EXPECT_EQ(end->property("color").value<QColor>(), QColor("#224466"));
  EXPECT_TRUE(end->isVisible());
  // Capped, the label gives way and the mark keeps its place at the edge.
  QQuickItem* capped = item("capped");
  EXPECT_EQ(capped->implicitWidth(), 150);
  EXPECT_EQ(capped->width(), 150);
  QQuickItem* cappedLabel = capped->findChild<QQuickItem*>(QStringLiteral("markLabel"));
  QQuickItem* cappedEnd = capped->findChild<QQuickItem*>(QStringLiteral("markEnd"));
  EXPECT_TRUE(cappedLabel->property("truncated").toBool());
  EXPECT_NEAR(sceneX(cappedEnd) + 14, sceneX(capped) + 150 - 12, 0.01);
  // Made wider than it needs, a label that takes the room starts at the padding and pushes the mark to the edge.
  QQuickItem* stretched = item("stretched");
  QQuickItem* stretchedLead = stretched->findChild<QQuickItem*>(QStringLiteral("markLead"));
  QQuickItem* stretchedEnd = stretched->findChild<QQuickItem*>(QStringLiteral("markEnd"));
  EXPECT_NEAR(sceneX(stretchedLead), sceneX(stretched) + 12, 0.01);
  EXPECT_NEAR(sceneX(stretchedEnd) + 14, sceneX(stretched) + 190 - 12, 0.01);

  QQuickItem* inked = item("inked");
  QQuickItem* ink = nullptr;
  for (QQuickItem* c : inked->childItems())
    if (c->property("color").value<QColor>() == QColor("#00ff00")) ink = c;
  ASSERT_NE(ink, nullptr);
  const QPoint centre = inked->mapToScene(QPointF(inked->width() / 2, inked->height() / 2)).toPoint();
  QTest::mouseMove(h.window(), centre);
  h.settle(300);
  EXPECT_DOUBLE_EQ(ink->opacity(), 0);
  QTest::mousePress(h.window(), Qt::LeftButton, {}, centre);
  h.settle(300);
  EXPECT_NEAR(ink->opacity(), 0.06, 1e-6);
  QTest::mouseRelease(h.window(), Qt::LeftButton, {}, centre);
  h.settle(300);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

// A label beside a mark may wrap: capped, the box gives the label all its width but the mark's (the padding at
// the far edge only widens a box that fits), the mark before or after the first line's text and centred upright;
// a short label keeps one line and the padding.
// An icon button over a look whose icon names its own mark draws that mark unless it names another: a name
// of none given over the look's own left the box empty (a row menu's three dots gone).
TEST(KitButtonTest, AnIconButtonKeepsItsLooksOwnMarkUnlessItNamesAnother) {
  QmlHarness h;
  ASSERT_NE(settledHost(h, "VButtonIconHost.qml", QSize(200, 100)), nullptr);
  for (const auto& [button, mark] : {std::pair{"unnamed", "more"}, std::pair{"named", "star"}}) {
    QQuickItem* shown = partNamed(hostItem(h, button), "mark");
    ASSERT_NE(shown, nullptr) << button;
    EXPECT_EQ(shown->property("name").toString(), QLatin1String(mark)) << button;
  }
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(KitButtonTest, ALabelBesideAMarkWrapsInTheRoomTheMarkLeaves) {
  QmlHarness h;
  QObject* host = settledHost(h, "VButtonWrapHost.qml", QSize(400, 400));
  ASSERT_NE(host, nullptr);
  const auto at = [](QQuickItem* i, QQuickItem* in) { return i->mapToItem(in, QPointF(0, 0)); };
  for (const char* name : {"before", "after"}) {
    SCOPED_TRACE(name);
    QQuickItem* button = hostItem(h, name);
    ASSERT_NE(button, nullptr);
    QQuickItem* label = partNamed(button, "wrapLabel");
    QQuickItem* icon = partNamed(button, "wrapIcon");
    ASSERT_TRUE(label && icon);
    EXPECT_EQ(button->width(), 200);
    EXPECT_EQ(label->width(), 200 - 16 - 6) << "the label's room kept the far padding";
    EXPECT_GT(label->property("lineCount").toInt(), 1);
    EXPECT_DOUBLE_EQ(button->height(), label->implicitHeight() + 16);
    EXPECT_GT(button->height(), 48);
    const bool before = QLatin1String(name) == QLatin1String("before");
    EXPECT_EQ(at(label, button).x(), before ? 22 : 0);
    EXPECT_EQ(at(icon, button).x(), before ? 0 : label->width() + 6);
    EXPECT_NEAR(at(icon, button).y() + 8, button->height() / 2, 1);
    EXPECT_NEAR(at(label, button).y() + label->height() / 2, button->height() / 2, 1);
  }
  QQuickItem* shortButton = hostItem(h, "short");
  QQuickItem* shortLabel = partNamed(shortButton, "wrapLabel");
  ASSERT_NE(shortLabel, nullptr);
  EXPECT_EQ(shortLabel->property("lineCount").toInt(), 1);
  EXPECT_EQ(shortLabel->width(), shortLabel->implicitWidth());
  EXPECT_DOUBLE_EQ(shortButton->width(), 22 + shortLabel->implicitWidth() + 8);
  EXPECT_EQ(shortButton->height(), 48);
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}


// A look may start the line at the label's left and put the spinner after the label, in the place of the
// mark after it, the label keeping its width; a border may change colour while the button takes no taps.
// Without those settings the spinner stays before a centred label.
TEST(KitButtonTest, ASpinnerMayFollowALabelAtTheStartAndTheBorderMayFade) {
  QmlHarness h;
  QObject* host = h.load(fixture("VButtonTrailHost.qml"), {}, QSize(400, 300));
  ASSERT_NE(host, nullptr);
  h.settle();
  const auto item = [&](const char* name) { return qobject_cast<QQuickItem*>(h.find(QString::fromLatin1(name))); };
  const auto inside = [](QQuickItem* root, const char* name) -> QQuickItem* {
    QList<QQuickItem*> todo{root};
    while (!todo.isEmpty()) {
      QQuickItem* t = todo.takeFirst();
      if (t->objectName() == QLatin1String(name)) return t;
      todo.append(t->childItems());
    }
    return nullptr;
  };
  const auto leftIn = [](QQuickItem* i, QQuickItem* in) { return i->mapToItem(in, QPointF(0, 0)).x(); };
  QQuickItem* trail = item("trail");
  ASSERT_NE(trail, nullptr);
  QQuickItem* label = inside(trail, "trailLabel");
  QQuickItem* spinner = inside(trail, "trailSpinner");
  ASSERT_TRUE(label && spinner);
  EXPECT_EQ(leftIn(label, trail), 20) << "the line did not start at the label's left";
  EXPECT_EQ(label->width(), label->implicitWidth());
  EXPECT_TRUE(spinner->isVisible());
  EXPECT_EQ(spinner->size(), QSizeF(18, 18));
  EXPECT_NEAR(leftIn(spinner, trail), 20 + label->width() + 6, 0.01) << "the spinner is not after the label";
  QQuickItem* icon = inside(trail, "trailIcon");
  EXPECT_FALSE(icon && icon->isVisible()) << "the mark after the label shows beside the spinner";
  EXPECT_EQ(trail->implicitWidth(), 14 + label->implicitWidth() + 6 + 18 + 14);

  host->setProperty("busy", false);
  h.settle();
  EXPECT_FALSE(spinner->isVisible());
  icon = inside(trail, "trailIcon");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible());
  EXPECT_NEAR(leftIn(icon, trail), 20 + label->width() + 8, 0.01);
  EXPECT_EQ(leftIn(label, trail), 20);

  QQuickItem* face = inside(item("outlined"), "trailFace");
  ASSERT_NE(face, nullptr);
  const auto border = [&] { return face->property("border").value<QObject*>()->property("color").value<QColor>(); };
  EXPECT_EQ(border(), QColor("#ff0000")) << "an inactive button kept its live border";
  host->setProperty("on", true);
  h.settle();
  EXPECT_EQ(border(), QColor("#0000ff"));

  QQuickItem* centred = item("centred");
  QQuickItem* centredLabel = item("centredLabel");
  QQuickItem* centredSpinner = inside(centred, "centredSpinner");
  ASSERT_TRUE(centredLabel && centredSpinner);
  EXPECT_LT(leftIn(centredSpinner, centred), leftIn(centredLabel, centred)) << "by default the spinner goes first";
  EXPECT_NEAR(leftIn(centredSpinner, centred), (300 - centred->implicitWidth()) / 2 + 8, 0.6) << "the line is not centred";
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

}  // namespace screen_state_test
