// The ledger picker drawn offscreen over the stand-in's synced books: the whole list, a name's local matches
// and, for one letter, the server's rows, each pictured in every look with its texts measured.
#include "kits/qb/final_question_api.h"
#include "final/question_bank/question_entity_picker.h"
#include "final/question_bank/question_bank_screens.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "kits/qb/question_entity_pick.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "standins/cloud/ingest/final_master_routes.h"
#include "tests/question_bank/question_bank_view_support.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"
#include "tests/support/text_contrast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace entity_picker_view_test {

using namespace sales_bill_cloud;
using namespace qb_view_support;
using testing_support::run;

// The server search fired by the test, not by a timer.
class HeldSearch : public PickerDebounce {
 public:
  // The slot is shared with the fixture, which keeps its own pointer to it, so a test can still
  // reach the waiting search after the picker's state has taken ownership of this object.
  explicit HeldSearch(std::shared_ptr<std::function<void()>> slot) : slot_(std::move(slot)) {}
  // The delay is ignored and nothing runs here: the callback waits in the slot until a test calls
  // it, and a later start replaces an earlier one.
  void start(int, std::function<void()> fire) override { *slot_ = std::move(fire); }
  // An emptied function tests false, so `*held` tells a test whether a search is waiting.
  void cancel() override { *slot_ = nullptr; }

 private:
  std::shared_ptr<std::function<void()>> slot_;
};

class PickerPictures : public SalesBillCloud {
 public:
  // The screens are registered before any test body runs, since `load` dereferences what the
  // registry returns for the picker's id.
  PickerPictures() {
    h.stepAnimations();
    cloud_standin::registerFinalMasterRoutes(standin, cloud);
    registerQuestionBankScreens();
    const sb::Books& books = smallBooks();
    uploadSameBooks(books, false);
    scope = {company, qs(books.company.name), QDate::fromString(qs(books.company.startingFrom), u"yyyyMMdd"_s),
             QDate::fromString(qs(books.company.endingAt), u"yyyyMMdd"_s)};
    // A name in plain letters: the offscreen fonts have no shaping for other scripts.
    for (const sb::Ledger& l : books.ledgers) {
      // Bytes of a multi-byte UTF-8 letter are negative where char is signed and above 127 where
      // it is not, so the two bounds turn them away on either platform.
      const bool plain = std::all_of(l.name.begin(), l.name.end(), [](char c) { return c > 0 && c < 127; });
      // The first fitting ledger wins, because `name` is no longer empty for the later ones. More
      // than 8 characters keeps `name.left(5)` a real prefix rather than the whole name. If no
      // ledger fits, `name` stays empty, and the tests that need it assert on that first.
      if (l.parent == "Sundry Debtors" && l.name.size() > 8 && plain && name.isEmpty()) name = qs(l.name);
    }
  }
  // Brightness and font scale live in process-wide instances, so without this reset the last look
  // of one test would carry over into the next fixture.
  ~PickerPictures() override {
    AppBrightness::instance().set(AppBrightness::Brightness::Light);
    run(FontScaleNotifier::instance().setScale(1.0));
  }

  // `rows`: until the list shows rows (a kind the small books lack shows none).
  QuestionEntityPickerState* load(QSize size, QuestionEntityPickerFlags flags = {}, QString kind = u"ledger"_s, bool rows = true) {
    QuestionEntityPickerInputs in;
    in.kind = kind;
    in.flags = flags;
    in.api = std::make_shared<FinalQuestionApi>();
    in.scope = scope;
    QuestionEntityPickerState* state = nullptr;
    // The callback runs inside `h.load`, and swapping the debounce there means no text typed by a
    // test can reach a real timer. A screen of another type leaves `state` null, which the callers
    // assert on.
    h.load(*ScreenRegistry::viewFor(ScreenIds::questionEntityPicker), question_entity_picker::properties(in), size,
           [&](QObject* s) {
             state = qobject_cast<QuestionEntityPickerState*>(s);
             if (state) state->setDebounce(std::make_unique<HeldSearch>(held));
           });
    // With `rows` false the end of progress is enough; waiting for rows would never be satisfied
    // for a kind that has none.
    if (state) pumpUntil([&] { return !state->progress() && (!rows || !state->shown().empty()); });
    h.settle(60);
    return state;
  }

  QmlHarness h;
  HomeSearchScope scope;
  QString name;
  // Each load hands this same slot to its new `HeldSearch`, so a later picker's search overwrites
  // whatever an earlier picker left in it.
  std::shared_ptr<std::function<void()>> held = std::make_shared<std::function<void()>>();
};

// Two brightnesses, two sizes and two font scales make 8 looks, and each one loads a new picker
// and takes three pictures, 24 in all.
TEST_F(PickerPictures, ListLocalMatchesAndServerRowsInEveryLook) {
  ASSERT_FALSE(name.isEmpty());
  for (const bool dark : {false, true})
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
      for (const double scale : {1.0, 1.3}) {
        AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
        run(FontScaleNotifier::instance().setScale(scale));
        auto* p = load(size);
        ASSERT_TRUE(p);
        // These are EXPECTs, so a contrast fault in one picture is reported and the remaining
        // pictures are still taken. `what` names the step in both the message and the file name.
        const auto measured = [&](const char* what) {
          const auto contrast = text_contrast::measure(h.window());
          EXPECT_TRUE(contrast.faults.empty()) << what << "\n" << contrast.describe().join('\n').toStdString();
          EXPECT_FALSE(h.savePng(shotName(u"qb_entity_picker_"_s + QLatin1String(what), dark, size, scale)).isEmpty());
        };
        EXPECT_GT(p->shown().size(), 5u);
        measured("list");

        p->setText(name.left(5));
        h.settle(60);
        ASSERT_TRUE(p->hasLocalMatches());
        EXPECT_EQ(p->shown().front().label, name);
        measured("local");

        // One letter takes the server path. The filled slot proves that the search was scheduled
        // and has not yet run.
        p->setText(name.left(1));
        ASSERT_TRUE(*held);
        // The callback is copied out and the slot emptied before the call. If the running search
        // started or cancelled the debounce, it would assign to the slot, and calling through the
        // slot would then destroy the function while it runs.
        const auto fire = *held;
        *held = nullptr;
        fire();
        pumpUntil([&] { return !p->searching(); });
        h.settle(60);
        // No local matches but a list with rows: what is shown now came from the server's answer.
        EXPECT_FALSE(p->hasLocalMatches());
        EXPECT_FALSE(p->shown().empty());
        measured("server");
        EXPECT_TRUE(pageWarnings(h).isEmpty()) << pageWarnings(h).join('\n').toStdString();
        // Warnings gather in the harness, so clearing them here lets each look answer only for its
        // own.
        h.clearWarnings();
      }
}

// Each kind's title ("Choose an investment ledger") stays whole on a phone at large text: it wraps.
TEST_F(PickerPictures, EveryKindsTitleStaysWholeOnAPhoneAtLargeText) {
  run(FontScaleNotifier::instance().setScale(1.3));
  // Each pair joins a pointer to one flag with the kind to load; `f.*flag = true` on a fresh `f`
  // then sets just that flag, for example `incomeOnly` with "group".
  const std::vector<std::pair<bool QuestionEntityPickerFlags::*, const char*>> kinds = {
      {&QuestionEntityPickerFlags::purchaseOnly, "ledger"},    {&QuestionEntityPickerFlags::incomeOnly, "group"},
      {&QuestionEntityPickerFlags::expensesOnly, "ledger"},    {&QuestionEntityPickerFlags::fixedAssetsOnly, "ledger"},
      {&QuestionEntityPickerFlags::advancesOnly, "ledger"},    {&QuestionEntityPickerFlags::investmentsOnly, "ledger"}};
  for (const auto& [flag, kind] : kinds) {
    QuestionEntityPickerFlags f;
    f.*flag = true;
    auto* p = load(QSize(390, 844), f, QString::fromLatin1(kind), false);
    ASSERT_TRUE(p);
    h.settleLayout();
    QQuickItem* title = nullptr;
    // A depth-first walk over the visual tree with its own stack. A hidden item cannot be the
    // match, but its children are still visited.
    std::vector<QQuickItem*> pending{h.window()->contentItem()};
    while (!pending.empty() && !title) {
      QQuickItem* i = pending.back();
      pending.pop_back();
      if (i->isVisible() && i->objectName() == u"entityPickerTitle") title = i;
      for (QQuickItem* c : i->childItems()) pending.push_back(c);
    }
    ASSERT_TRUE(title) << kind;
    EXPECT_EQ(title->property("text").toString(), p->title());
    // `text` holds the full string even when the drawn title is cut, so the comparison above
    // cannot show a cut; `truncated` does.
    EXPECT_FALSE(title->property("truncated").toBool()) << p->title().toStdString();
  }
}

// Areas that ask for a name without linking the bank open the picker through its door: the bank's page is
// pushed with what they asked, a tapped row comes back, and leaving the page gives nothing.
TEST_F(PickerPictures, TheDoorOpensThePickerAndGivesTheTappedRow) {
  ASSERT_FALSE(name.isEmpty());
  ScreenRegistry::registerPlaceholder(u"pickerDoorBase"_s, u"Home"_s);
  ASSERT_TRUE(h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_QUESTION_BANK_TEST_DIR "/DrillHost.qml")), {},
                     QSize(390, 844)));
  // One round taps a row and the other goes back; `replaceAll` starts both from the same base
  // page.
  for (const bool tapRow : {true, false}) {
    Navigator::instance().replaceAll(u"pickerDoorBase"_s);
    ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == u"pickerDoorBase"; }));
    QuestionEntityPickerInputs in;
    in.kind = u"ledger"_s;
    in.api = std::make_shared<FinalQuestionApi>();
    in.scope = scope;
    in.initialQuery = name.left(5);
    in.flags.customersOnly = true;
    // The outer optional is filled once the door has answered, and the inner one stays empty when
    // the page was left without a choice. That keeps "not finished yet" apart from "nothing
    // chosen".
    std::optional<std::optional<FinalHomeSearchRow>> picked;
    // The lambda captures nothing and takes its data as parameters, because the lambda object is
    // gone after this statement while the coroutine is still suspended; parameters live on in the
    // coroutine's frame.
    auto job = [](QuestionEntityPickerInputs in, std::optional<std::optional<FinalHomeSearchRow>>* out) -> QCoro::Task<void> {
      *out = co_await openQuestionEntityPickerThroughDoor(std::move(in));
    }(in, &picked);
    ASSERT_TRUE(h.settleUntil([] { return Navigator::instance().currentId() == ScreenIds::questionEntityPicker; }));
    QObject* page = Navigator::instance().currentPage();
    auto* state = page ? qobject_cast<QuestionEntityPickerState*>(page->property("screenState").value<QObject*>()) : nullptr;
    ASSERT_TRUE(state);
    ASSERT_TRUE(h.settleUntil([&] { return !state->progress() && !state->shown().empty(); }, 20000));
    EXPECT_EQ(state->shown().front().label, name) << "the typed name narrows the list";
    for (const auto& row : state->shown()) EXPECT_TRUE(row.isCustomer) << row.label.toStdString();
    if (tapRow) state->choose(0);
    else Navigator::instance().back();
    ASSERT_TRUE(h.settleUntil([&] { return picked.has_value(); }));
    if (tapRow) {
      ASSERT_TRUE(*picked);
      EXPECT_EQ((*picked)->label, name);
      EXPECT_EQ((*picked)->companyGuid, company);
    } else {
      EXPECT_FALSE(*picked);
    }
    // The job writes through a pointer to `picked`, so it is run to its end before `picked` goes
    // out of scope with this round.
    QCoro::waitFor(std::move(job));
  }
}

}  // namespace entity_picker_view_test
