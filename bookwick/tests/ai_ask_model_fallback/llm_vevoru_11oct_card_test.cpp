// The fallback answer card: which body an answer gets (headline, bars, lines, a table), the cell formats,
// the notes and texts, and the paging of more rows; then the view offscreen in every look.
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer_card_state.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_cells.h"
#include "kits/base/app_brightness.h"
#include "kits/base/font_scale_notifier.h"
#include "tests/support/qml_harness.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QPointer>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace llm_vevoru_card_test {

using testing_support::run;

// The directory macro is joined to the file name by literal concatenation, so the build must
// define it as a quoted string.
const QUrl kHost = QUrl::fromLocalFile(QStringLiteral(VELMORA_LLM_VEVORU_TEST_DIR "/CardHost.qml"));

// Column order matters: a position in this list is the index that headlineIndex and the cells of
// each row refer to.
Json cols(std::initializer_list<std::pair<const char*, const char*>> list) {
  Json out = Json::array();
  for (const auto& [label, role] : list) out.push_back(Json{{"label", label}, {"role", role}});
  return out;
}

// Row i is labelled from one but counted from zero, so negativeAt 19 puts -5 in the row "M20". The
// default of -1 matches no row. A longer list starts with the same rows as a shorter one, so
// monthRows(40) can serve as the page that follows monthRows(20).
Json monthRows(int n, int negativeAt = -1) {
  Json rows = Json::array();
  for (int i = 0; i < n; ++i) rows.push_back(Json::array({"M" + std::to_string(i + 1), i == negativeAt ? -5 : 100 + i}));
  return rows;
}

// Fills in the status when a case names none. The fields come in by value, so the caller's JSON is
// left as it was.
LlmVevoru11OctAnswer answer(Json fields) {
  if (!fields.contains("status")) fields["status"] = "answer";
  return LlmVevoru11OctAnswer::fromJson(fields);
}

// Builds the blocks straight from an answer, with no card state or window, and offerMore takes the
// place of what the state would decide.
std::vector<LlmVevoru11OctBlockRow> blocksOf(const LlmVevoru11OctAnswer& a, bool offerMore = false) {
  return llm_vevoru_card::blocks(a, offerMore, false, std::nullopt);
}

// Returns a pointer into the given vector, or null when the key is absent, which is how the tests
// check that a block is not there. On a temporary vector the pointer is good until the end of that
// full expression; a pointer that is kept needs a named vector.
const LlmVevoru11OctBlockRow* find(const std::vector<LlmVevoru11OctBlockRow>& blocks, const QString& key) {
  for (const auto& b : blocks)
    if (b.key == key) return &b;
  return nullptr;
}

// Spacing blocks are dropped, so the order can be checked without tying the tests to the gaps
// between blocks.
QStringList keys(const std::vector<LlmVevoru11OctBlockRow>& blocks) {
  QStringList out;
  for (const auto& b : blocks)
    if (!b.key.startsWith("gap-")) out.append(b.key);
  return out;
}

// Numbers sent as text are parsed like real ones, so "1234.567" is rounded to ₹1,234.57. A boolean
// is not a number and gives a dash under money, but text that cannot be parsed stays as it is
// under qty. Quantities keep up to three decimals, so 2.12345 becomes 2.123, and digits are
// grouped the Indian way, as in 12,34,567.5.
TEST(FallbackAnswerCases, CellsAreWrittenByTheirColumnsRole) {
  struct Case {
    Json value;
    const char* role;
    QString text;
  };
  for (const Case& c : std::vector<Case>{
           {"1234.567", "money", QStringLiteral("₹1,234.57")},
           {-1234.567, "money", QStringLiteral("-₹1,234.57")},
           {true, "money", QStringLiteral("—")},
           {1234567.5, "qty", QStringLiteral("12,34,567.5")},
           {"2.12345", "qty", QStringLiteral("2.123")},
           {"lots", "qty", QStringLiteral("lots")},
           {12345, "count", QStringLiteral("12,345")},
           {12.34, "percent", QStringLiteral("12.3%")},
           {"20250315", "date", QStringLiteral("15-Mar-2025")},
           {5, "text", QStringLiteral("5")},
           {nullptr, "text", QStringLiteral("—")}}) {
    EXPECT_EQ(llm_vevoru_cells::cell(&c.value, QString::fromLatin1(c.role)), c.text) << json::dump(c.value).toStdString();
  }
  // A null pointer, meaning the row has no such cell, reads the same as a JSON null.
  EXPECT_EQ(llm_vevoru_cells::cell(nullptr, "money"), QStringLiteral("—"));
  // Checks that a negative amount is the positive text with a minus in front, without fixing how
  // the short form itself is written.
  EXPECT_EQ(llm_vevoru_cells::compactMoney(-250000), QStringLiteral("-") + llm_vevoru_cells::compactMoney(250000));
}

TEST(FallbackAnswerCases, TheBodyIsAHeadlineBarsLinesOrATable) {
  struct Case {
    const char* name;
    Json fields;
    QStringList expectKeys;  // blocks of the body, in order, after the note and the title gap
    // True where the rows are listed as lines or a table, false for a headline, for bars and when
    // there are no rows.
    bool showsRows;
  };
  const Json three = cols({{"Net", "money"}, {"Bills", "count"}, {"Share", "percent"}});
  const Json oneRow = Json::array({Json::array({"1500", 3, 12.5})});
  // The cases sit on the edges of each choice. With three columns, headlineIndex 1 picks the
  // middle one and leaves 0 and 2 as lines, while 3 is one past the end and is ignored, so all
  // three are listed. A text column turns the leftovers into one key line. The bar cases fall back
  // to lines when a value is -5 or "n/a", and five columns with a text column make a table.
  const std::vector<Case> cases = {
      {"no rows", Json{{"columns", three}}, {"llm-vevoru-empty"}, false},
      {"headline at 1, the others as lines", Json{{"columns", three}, {"rows", oneRow}, {"headlineIndex", 1}},
       {"llm-vevoru-headline", "llm-vevoru-line-0", "llm-vevoru-line-2"}, false},
      {"headline at 1 with a text column: a key line",
       Json{{"columns", cols({{"Customer", "text"}, {"Net", "money"}, {"Bills", "count"}})},
            {"rows", Json::array({Json::array({"Ace", "10", 2})})}, {"headlineIndex", 1}},
       {"llm-vevoru-headline", "llm-vevoru-row-0"}, false},
      {"headline at 3 of three columns: listed", Json{{"columns", three}, {"rows", oneRow}, {"headlineIndex", 3}},
       {"llm-vevoru-line-0", "llm-vevoru-line-1", "llm-vevoru-line-2"}, true},
      {"bars", Json{{"columns", cols({{"Month", "text"}, {"Net", "money"}})}, {"rows", monthRows(3)}, {"layout", "bar"}},
       {"llm-vevoru-bar-0", "llm-vevoru-bar-1", "llm-vevoru-bar-2"}, false},
      {"a negative value in the first 20: lines instead",
       Json{{"columns", cols({{"Month", "text"}, {"Net", "money"}})}, {"rows", monthRows(2, 1)}, {"layout", "bar"}},
       {"llm-vevoru-row-0", "llm-vevoru-row-1"}, true},
      {"a value that is no number: lines instead",
       Json{{"columns", cols({{"Month", "text"}, {"Net", "money"}})},
            {"rows", Json::array({Json::array({"M1", "n/a"})})}, {"layout", "bar"}},
       {"llm-vevoru-row-0"}, true},
      {"five columns with a text column: a table",
       Json{{"columns", cols({{"Customer", "text"}, {"Net", "money"}, {"Bills", "count"}, {"Qty", "qty"}, {"On", "date"}})},
            {"rows", Json::array({Json::array({"Ace", 1, 2, 3, "20250101"})})}},
       {"llm-vevoru-table"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = answer(c.fields);
    QStringList body = keys(blocksOf(a));
    // Each answered body opens with this note, so it is taken off before the rest is compared in
    // order.
    ASSERT_EQ(body.takeFirst(), "llm-vevoru-note-ai");
    EXPECT_EQ(body, c.expectKeys);
    EXPECT_EQ(llm_vevoru_card::showsRows(a), c.showsRows);
  }
}

TEST(FallbackAnswerCases, BarsAreStoppedOnlyByTheFirstTwentyRows) {
  const Json twoCols = cols({{"Month", "text"}, {"Net", "money"}});
  // Index 19 is the twentieth row, the last one that would be drawn, so its -5 stops the bars. In
  // the next answer the -5 sits at index 20, beyond the drawn rows, and does no harm.
  const auto stoppedAt20 = answer(Json{{"columns", twoCols}, {"rows", monthRows(25, 19)}, {"layout", "bar"}});
  EXPECT_FALSE(llm_vevoru_card::tryBuildBars(stoppedAt20));
  const auto fineAt21 = answer(Json{{"columns", twoCols}, {"rows", monthRows(25, 20)}, {"layout", "bar"}});
  const auto bars = llm_vevoru_card::tryBuildBars(fineAt21);
  ASSERT_TRUE(bars);
  EXPECT_EQ(bars->labels.size(), 20);
  EXPECT_EQ(bars->labels[0], "M1");
  const auto blocks = blocksOf(fineAt21);
  ASSERT_TRUE(find(blocks, "llm-vevoru-bar-19"));
  EXPECT_FALSE(find(blocks, "llm-vevoru-bar-20"));
  // The largest value fills the width.
  EXPECT_DOUBLE_EQ(find(blocks, "llm-vevoru-bar-19")->block["fraction"].toDouble(), 1.0);
  EXPECT_EQ(find(blocks, "llm-vevoru-bar-0")->block["value"].toString(), QStringLiteral("₹100.00"));
}

TEST(FallbackAnswerCases, LinesAndTablesShowTheirCells) {
  const auto keyLines = answer(Json{{"columns", cols({{"Customer", "text"}, {"Net", "money"}})},
                                    {"rows", Json::array({Json::array({"Ace", "-1234.567"})})}});
  const auto keyBlocks = blocksOf(keyLines);  // the row points into it
  const auto* row = find(keyBlocks, "llm-vevoru-row-0");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->block["name"].toString(), "Ace");
  // With a single value column the figure stands alone; the answer below has two, and each figure
  // then carries its column's label.
  EXPECT_EQ(row->block["values"].toStringList(), QStringList({QStringLiteral("-₹1,234.57")}));

  const auto twoValues = answer(Json{{"columns", cols({{"Customer", "text"}, {"Net", "money"}, {"Bills", "count"}})},
                                     {"rows", Json::array({Json::array({"Ace", 10, 3})})}});
  EXPECT_EQ(find(blocksOf(twoValues), "llm-vevoru-row-0")->block["values"].toStringList(),
            QStringList({QStringLiteral("Net: ₹10.00"), QStringLiteral("Bills: 3")}));

  // Both rows are shorter than the five columns: the first stops after four cells and the second
  // after one. The missing cells must still take their place, or the columns would no longer line
  // up.
  const auto table = answer(Json{{"columns", cols({{"Customer", "text"}, {"Net", "money"}, {"Bills", "count"},
                                                   {"Qty", "qty"}, {"On", "date"}})},
                                 {"rows", Json::array({Json::array({"Ace", true, 2, 3}), Json::array({"Bee"})})}});
  const QVariantList columns = find(blocksOf(table), "llm-vevoru-table")->block["columns"].toList();
  ASSERT_EQ(columns.size(), 5);
  QList<bool> numeric;
  for (const QVariant& c : columns) numeric.append(c.toMap()["numeric"].toBool());
  // Money, count and qty columns are numeric; text and date are not.
  EXPECT_EQ(numeric, QList<bool>({false, true, true, true, false}));
  // The two dashes have different causes: the first row holds true, which is no amount, and the
  // second has no cell there at all.
  EXPECT_EQ(columns[1].toMap()["cells"].toStringList(), QStringList({QStringLiteral("—"), QStringLiteral("—")}));
  EXPECT_EQ(columns[4].toMap()["cells"].toStringList(), QStringList({QStringLiteral("—"), QStringLiteral("—")}));
}

TEST(FallbackAnswerCases, NotesMessagesAndTheCutNotice) {
  const auto caution = answer(Json{{"verdict", "caution"}, {"warning", "Two months missing."}, {"forecast", true}});
  auto b = blocksOf(caution);
  EXPECT_EQ(find(b, "llm-vevoru-note-caution")->block["text"].toString(),
            "Check before relying on this: Two months missing.");
  EXPECT_TRUE(find(b, "llm-vevoru-note-forecast")->block["alert"].toBool());
  // An empty warning gives no caution note, even though the verdict is still "caution".
  EXPECT_FALSE(find(blocksOf(answer(Json{{"verdict", "caution"}, {"warning", ""}})), "llm-vevoru-note-caution"));

  struct Message {
    Json fields;
    QString text;
    bool alert;
  };
  // A clarify message gets a lead-in, and a failure sent without a message gets a fixed text.
  // Refused and failed are shown as alerts, while reaching a limit is not.
  for (const Message& m : std::vector<Message>{
           {Json{{"status", "clarify"}, {"message", "Which year?"}}, "One detail needed: Which year?", false},
           {Json{{"status", "refused"}, {"message", "Not about your books."}}, "Not about your books.", true},
           {Json{{"status", "failed"}}, "Something went wrong while answering. Please try again.", true},
           {Json{{"status", "limit"}, {"message", "Daily limit reached."}}, "Daily limit reached.", false}}) {
    const auto blocks = blocksOf(answer(m.fields));
    // The message stands alone here, without the note that opens an answered body.
    ASSERT_EQ(keys(blocks), QStringList({"llm-vevoru-message"}));
    EXPECT_EQ(blocks[0].block["text"].toString(), m.text);
    EXPECT_EQ(blocks[0].block["alert"].toBool(), m.alert);
  }
  // Statuses other than "answer" never show rows.
  const auto clarify = answer(Json{{"status", "clarify"}, {"message", "Which year?"}, {"rows", monthRows(3)},
                                   {"suggestions", Json::array({"Sales in 2024?", "Sales in 2025?"})}});
  EXPECT_EQ(keys(blocksOf(clarify)), QStringList({"llm-vevoru-message", "llm-vevoru-suggestions"}));

  // The answer holds a handle in all three checks below, so it is the offerMore flag that decides.
  // When more can be loaded the notice just counts the rows; otherwise it also advises a narrower
  // question, and there is no button.
  const Json listed = Json{{"columns", cols({{"Month", "text"}, {"Net", "money"}})}, {"rows", monthRows(20)},
                           {"cut", true}, {"more", "h1"}};
  EXPECT_EQ(find(blocksOf(answer(listed), true), "llm-vevoru-cut")->block["text"].toString(),
            "Showing the first 20 rows.");
  EXPECT_EQ(find(blocksOf(answer(listed), false), "llm-vevoru-cut")->block["text"].toString(),
            "Showing the first 20 rows. Ask a narrower question to see the rest.");
  EXPECT_FALSE(find(blocksOf(answer(listed), false), "llm-vevoru-load-more"));
}

// A card state whose creator keeps the answer, as the turn card does.
struct Card {
  LlmVevoru11OctAnswerCardState state;
  QStringList asked;
  // Counts the merged answers handed back, so a test can tell a hand-back that never came from one
  // that changed nothing.
  int merges = 0;
  // Must be set before more() runs, since calling an empty std::function throws.
  std::function<LlmVevoru11OctAnswer(const LlmVevoru11OctAnswer&)> page;

  // The asks kept, the merged answers handed back to the card (when it takes them), each page from `page`.
  class Creator : public LlmVevoru11OctCardServices {
   public:
    // Holds a plain reference to the Card, whose own state is given this object, so a Card must
    // stay at one address for as long as it is used.
    Creator(Card& card, bool takes) : card_(card), takes_(takes) {}
    void ask(const QString& q) override { card_.asked.append(q); }
    bool takesMore() const override { return takes_; }
    // Hands the merged answer back through setAnswer, the same way in as the first answer.
    void takeMore(const LlmVevoru11OctAnswer& merged) override {
      ++card_.merges;
      card_.state.setAnswer(merged);
    }
    bool readsMore() const override { return true; }
    // The held answer is passed by value, so the coroutine keeps its own copy while it is
    // suspended. An exception thrown by page reaches whoever awaits the task.
    QCoro::Task<LlmVevoru11OctAnswer> loadMore(LlmVevoru11OctAnswer held) override { co_return card_.page(held); }

   private:
    Card& card_;
    bool takes_;
  };

  explicit Card(const LlmVevoru11OctAnswer& a, bool withOnMore = true) {
    // The services go in before the answer, as they do for the drawn card below.
    state.setServices(std::make_shared<Creator>(*this, withOnMore));
    state.setAnswer(a);
  }
};

// A full first page: 20 rows, the cut flag and a handle. The status is written out because this
// JSON goes straight to fromJson, without the helper that fills it in. The month column has no
// role and is still listed as the row's name.
const Json kListed = Json{{"status", "answer"}, {"columns", Json::array({Json{{"label", "Month"}}, Json{{"label", "Net"}, {"role", "money"}}})},
                          {"rows", monthRows(20)}, {"cut", true}, {"more", "h1"}};

// The steps share one card and build on each other: a good page, a refused one, a broken
// connection and the last page.
TEST(FallbackAnswerCases, LoadMoreRowsMergesThePageOrShowsWhyNot) {
  Card card(LlmVevoru11OctAnswer::fromJson(kListed));
  ASSERT_TRUE(card.state.offersMore());
  card.page = [](const LlmVevoru11OctAnswer& held) {
    // A page carries the rows so far as well as the new ones, so 40 rows merged into the held 20
    // make 40 and not 60.
    return held.withMore(Json{{"status", "answer"}, {"rows", monthRows(40)}, {"cut", true}, {"more", "h2"}});
  };
  run(card.state.more());
  EXPECT_EQ(card.merges, 1);
  EXPECT_EQ(card.state.answer()->rowCount(), 40);
  EXPECT_TRUE(find(card.state.blocks(), "llm-vevoru-row-39"));
  EXPECT_EQ(find(card.state.blocks(), "llm-vevoru-cut")->block["text"].toString(), "Showing the first 40 rows.");
  EXPECT_FALSE(card.state.loading());

  card.page = [](const LlmVevoru11OctAnswer& held) {
    // A page whose status is not "answer" leaves the rows alone, and its message becomes the
    // problem text.
    return held.withMore(Json{{"status", "cannot"}, {"message", "That list has changed."}});
  };
  run(card.state.more());
  EXPECT_EQ(card.state.problemText(), "That list has changed.");
  EXPECT_EQ(card.state.answer()->rowCount(), 40);  // the held answer stays
  // The button stays beside the problem, so the reader can try again.
  EXPECT_TRUE(find(card.state.blocks(), "llm-vevoru-load-more"));
  EXPECT_EQ(find(card.state.blocks(), "llm-vevoru-load-more-problem")->block["text"].toString(),
            "That list has changed.");

  // The return type is spelled out because a lambda that does nothing but throw would be deduced
  // as returning void, which does not fit page.
  card.page = [](const LlmVevoru11OctAnswer&) -> LlmVevoru11OctAnswer {
    throw TransportError(TransportError::Kind::ConnectionReset, "reset");
  };
  run(card.state.more());
  // A transport failure shows the fixed text, not the exception's own word "reset".
  EXPECT_EQ(card.state.problemText(), kLlmVevoru11OctMoreFailed);

  // The last page ends the paging.
  card.page = [](const LlmVevoru11OctAnswer& held) {
    // With neither a cut flag nor a handle, this page is the end of the list, so the button and
    // the notice both go.
    return held.withMore(Json{{"status", "answer"}, {"rows", monthRows(45)}});
  };
  run(card.state.more());
  EXPECT_FALSE(card.state.offersMore());
  EXPECT_FALSE(find(card.state.blocks(), "llm-vevoru-load-more"));
  EXPECT_FALSE(find(card.state.blocks(), "llm-vevoru-cut"));
}

TEST(FallbackAnswerCases, NoMoreRowsWithoutOnMoreOrForAnAnswerWithoutRows) {
  // The answer itself could be paged, but this creator does not take merged answers, so nothing is
  // offered.
  EXPECT_FALSE(Card(LlmVevoru11OctAnswer::fromJson(kListed), false).state.offersMore());
  Json empty = kListed;
  // The cut flag and the handle are still set; having no rows is enough to withdraw the offer.
  empty["rows"] = Json::array();
  EXPECT_FALSE(Card(LlmVevoru11OctAnswer::fromJson(empty)).state.offersMore());
}

TEST(FallbackAnswerCases, ACardThatLeftWhileLoadingChangesNothing) {
  Card card(LlmVevoru11OctAnswer::fromJson(kListed));
  card.page = [&card](const LlmVevoru11OctAnswer& held) {
    // Leaving from inside the page function puts it between the request and the merge, the moment
    // when a late page could still change a card that is gone.
    card.state.leave();
    return held.withMore(Json{{"status", "answer"}, {"rows", monthRows(40)}});
  };
  run(card.state.more());
  // The page did arrive with 40 rows, but it was neither handed back nor put in the state.
  EXPECT_EQ(card.merges, 0);
  EXPECT_EQ(card.state.answer()->rowCount(), 20);
}

// The view offscreen, with the answer handed to the card's state.
struct Drawn {
  // The asks kept, the merged answers handed back to the card, the next page 40 rows.
  class Creator : public LlmVevoru11OctCardServices {
   public:
    explicit Creator(Drawn& drawn) : drawn_(drawn) {}
    void ask(const QString& q) override { drawn_.asked.append(q); }
    bool takesMore() const override { return true; }
    // Reads the state through the Drawn, which has set it by the time the creator is installed.
    void takeMore(const LlmVevoru11OctAnswer& merged) override { drawn_.state->setAnswer(merged); }
    bool readsMore() const override { return true; }
    QCoro::Task<LlmVevoru11OctAnswer> loadMore(LlmVevoru11OctAnswer held) override {
      // Carries no cut flag or handle, so one tap both adds the rows and ends the paging.
      co_return held.withMore(Json{{"status", "answer"}, {"rows", monthRows(40)}});
    }

   private:
    Drawn& drawn_;
  };

  QmlHarness h;
  // Points to an object found inside the loaded scene and is not owned here. It stays null when
  // the scene fails to load, so each test checks it before going on.
  LlmVevoru11OctAnswerCardState* state = nullptr;
  QStringList asked;
  Drawn(const LlmVevoru11OctAnswer& a, QSize size = QSize(390, 844)) {
    QObject* root = h.load(kHost, {}, size);
    if (!root) return;
    state = root->property("card").value<QObject*>()->property("cardState").value<LlmVevoru11OctAnswerCardState*>();
    state->setServices(std::make_shared<Creator>(*this));
    state->setAnswer(a);
    // The items for the new answer must be laid out before a test looks them up by name.
    h.settleLayout();
  }
  // Delegates are found through the items they sit in, not through object children.
  QQuickItem* find(const QString& name) const {
    // Walks the tree of visual items from the window down and returns the first with that object
    // name, or null. Hidden items are found too.
    QList<QQuickItem*> todo{h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->objectName() == name) return i;
      todo << i->childItems();
    }
    return nullptr;
  }
  // A missing item gives a marked text instead of an empty one, so it cannot be mistaken for an
  // item that is there but blank. A test can also compare with the marker to show that an item has
  // gone.
  QString text(const QString& name) const {
    QObject* o = find(name);
    return o ? o->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
  }
};

// Looks for a tapped() signal among the item's direct children first, then on the item itself. A
// failed assertion here ends this function but not the test that called it.
void tap(const Drawn& d, const QString& name) {
  QQuickItem* item = d.find(name);
  ASSERT_TRUE(item) << name.toStdString();
  QObject* area = nullptr;
  for (QQuickItem* child : item->childItems())
    if (child->metaObject()->indexOfSignal("tapped()") >= 0) area = child;
  if (!area && item->metaObject()->indexOfSignal("tapped()") >= 0) area = item;
  ASSERT_TRUE(area) << name.toStdString();
  // Invoking the signal by name emits it directly. No mouse event is sent, so this shows what a
  // tap does and not whether the pointer would land on the item.
  QMetaObject::invokeMethod(area, "tapped");
}

TEST(FallbackAnswerCases, TheViewDrawsAClarifyAndAsksATappedSuggestion) {
  Drawn d(answer(Json{{"status", "clarify"}, {"message", "Which year?"},
                      {"suggestions", Json::array({"Sales in 2024?", "Sales in 2025?"})}}));
  ASSERT_TRUE(d.state);
  EXPECT_EQ(d.text("llm-vevoru-message-text"), "One detail needed: Which year?");
  // Suggestions are numbered from zero, so this is the second one, "Sales in 2025?".
  tap(d, "llm-vevoru-suggestion-1");
  EXPECT_EQ(d.asked, QStringList({"Sales in 2025?"}));
  EXPECT_TRUE(d.h.warnings().isEmpty()) << d.h.warnings().join("\n").toStdString();
}

TEST(FallbackAnswerCases, TheViewLoadsMoreRowsOnATap) {
  Drawn d(LlmVevoru11OctAnswer::fromJson(kListed));
  ASSERT_TRUE(d.state);
  EXPECT_EQ(d.text("llm-vevoru-cut"), "Showing the first 20 rows.");
  ASSERT_TRUE(d.find("llm-vevoru-row-19"));
  tap(d, "llm-vevoru-load-more");
  // The page comes through a coroutine and the new rows still have to be drawn, so the test waits
  // for the last of the 40 rows.
  ASSERT_TRUE(d.h.settleUntil([&] { return d.find("llm-vevoru-row-39") != nullptr; }));
  EXPECT_FALSE(d.find("llm-vevoru-load-more"));
  EXPECT_EQ(d.text("llm-vevoru-cut"), QStringLiteral("<missing llm-vevoru-cut>"));
  EXPECT_TRUE(d.h.warnings().isEmpty()) << d.h.warnings().join("\n").toStdString();
}

// A long table makes only the rows in view of the page scrolling it, and makes the others as the page
// scrolls to them, each column as wide as its widest cell.
TEST(FallbackAnswerCases, ALongTableMakesOnlyTheRowsInView) {
  Json rows = Json::array();
  // Five columns with a text column among them make the card choose a table. The "Row " prefix
  // lets the lookup below tell these cells from other texts.
  for (int i = 1; i <= 1000; ++i) rows.push_back(Json::array({"Row " + std::to_string(i), 100 + i, i, i % 7, "20250101"}));
  Drawn d(answer(Json{{"columns", cols({{"Party", "text"}, {"Net", "money"}, {"Bills", "count"}, {"Qty", "qty"},
                                        {"On", "date"}})},
                      {"rows", rows}}));
  ASSERT_TRUE(d.state);
  const auto rowTexts = [&] {
    std::vector<QQuickItem*> out;
    QList<QQuickItem*> todo{d.h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      // Skipping a hidden item also skips everything inside it, so rows kept but not shown are not
      // counted.
      if (!i->isVisible()) continue;
      if (i->property("text").toString().startsWith(u"Row ")) out.push_back(i);
      todo << i->childItems();
    }
    return out;
  };
  const auto shown = [&](const QString& text) -> QQuickItem* {
    for (QQuickItem* i : rowTexts())
      if (i->property("text").toString() == text) return i;
    return nullptr;
  };
  // The limit is loose on purpose: a few dozen rows may exist around the view, but nothing near
  // the 1000 in the answer.
  EXPECT_LT(rowTexts().size(), 60u);
  EXPECT_TRUE(shown("Row 1"));
  EXPECT_FALSE(shown("Row 1000"));
  // Children declared in a Flickable sit in its content item, so the page is two parents up from
  // the card. The contentY check that follows confirms the right item was reached.
  QQuickItem* page = d.find("llmVevoruAnswerCard")->parentItem()->parentItem();  // the host's Flickable
  ASSERT_TRUE(page && page->property("contentY").isValid());
  // The content height less the view's own height is the furthest scroll position, which brings
  // the last row into view.
  page->setProperty("contentY", page->property("contentHeight").toDouble() - page->height());
  d.h.settleLayout();
  EXPECT_LT(rowTexts().size(), 60u);
  QQuickItem* last = shown("Row 1000");
  ASSERT_TRUE(last);
  EXPECT_FALSE(shown("Row 1"));
  // The implicit width is what the text needs and the width is what it was given; half a pixel
  // allows for rounding.
  EXPECT_LE(last->property("implicitWidth").toDouble(), last->width() + 0.5);  // the widest cell is not cut
  EXPECT_TRUE(d.h.warnings().isEmpty()) << d.h.warnings().join("\n").toStdString();
}

// More rows merged into a table keep the rows already made and add the new ones under them.
TEST(FallbackAnswerCases, MoreRowsKeepTheTableRowsMade) {
  // The rows carry two cells for five columns. The column count is what makes this a table, and
  // the missing cells are drawn as dashes.
  Drawn d(answer(Json{{"columns", cols({{"Month", "text"}, {"Net", "money"}, {"Bills", "count"}, {"Qty", "qty"},
                                        {"On", "date"}})},
                      {"rows", monthRows(20)}, {"cut", true}, {"more", "h1"}}));
  ASSERT_TRUE(d.state);
  const auto cell = [&](const QString& text) -> QQuickItem* {
    QList<QQuickItem*> todo{d.h.window()->contentItem()};
    while (!todo.isEmpty()) {
      QQuickItem* i = todo.takeLast();
      if (i->isVisible() && i->property("text").toString() == text) return i;
      todo << i->childItems();
    }
    return nullptr;
  };
  // A QPointer turns null when its item is destroyed, so if the merge rebuilt the table, the
  // comparison below would fail instead of reading a dead item.
  QPointer<QQuickItem> first = cell("M1");
  ASSERT_TRUE(first);
  tap(d, "llm-vevoru-load-more");
  // "M21" is the first row that was not in the held answer, so seeing it means the merged page has
  // been drawn.
  ASSERT_TRUE(d.h.settleUntil([&] { return cell("M21") != nullptr; }));
  EXPECT_EQ(first.data(), cell("M1"));
  EXPECT_TRUE(d.h.warnings().isEmpty()) << d.h.warnings().join("\n").toStdString();
}

TEST(FallbackAnswerCases, ScreenshotsOfEveryShapeInEveryLook) {
  const Json money = cols({{"Month", "text"}, {"Net sales", "money"}});
  const std::vector<std::pair<QString, LlmVevoru11OctAnswer>> shapes = {
      {"lines", LlmVevoru11OctAnswer::fromJson(kListed)},
      {"bars", answer(Json{{"title", "Net sales by month"}, {"columns", money}, {"rows", monthRows(12)},
                           {"layout", "bar"}, {"forecast", true},
                           {"explanation", "Summed the sales vouchers of each month, less credit notes."},
                           {"assumptions", Json::array({"Cancelled vouchers are left out."})}})},
      {"headline", answer(Json{{"title", "Net sales this year"}, {"columns", cols({{"Net sales", "money"}, {"Bills", "count"}})},
                               {"rows", Json::array({Json::array({"12345678.9", 321})})}, {"headlineIndex", 0},
                               {"verdict", "caution"}, {"warning", "March is not synced yet."},
                               {"bridge", Json::array({Json{{"label", "Sales"}, {"amount", 1500}},
                                                       Json{{"label", "Credit notes"}, {"amount", -200}},
                                                       Json{{"label", "= Net sales"}, {"amount", 1300}}})},
                               {"not_included", Json::array({Json{{"label", "Freight"}, {"ask", "Net sales with freight?"},
                                                                  {"amount", 400}, {"column", "Net sales"}}})}})},
      {"table", answer(Json{{"title", "Top customers"},
                            {"columns", cols({{"Customer", "text"}, {"Net", "money"}, {"Bills", "count"}, {"Qty", "qty"}, {"Last bill", "date"}})},
                            {"rows", Json::array({Json::array({"Ace Traders Private Limited", "1234567.5", 12, 340.5, "20250115"}),
                                                  Json::array({"Bee & Co", 98765, 3, 12, "20250302"})})}})},
      {"clarify", answer(Json{{"status", "clarify"}, {"message", "Which year?"},
                              {"suggestions", Json::array({"Sales in 2024?", "Sales in 2025?"})}})},
  };
  // Two brightnesses, two font scales, two window sizes and five shapes make 40 pictures.
  // Brightness and scale are set before each card is built.
  for (const bool dark : {false, true}) {
    AppBrightness::instance().set(dark ? AppBrightness::Brightness::Dark : AppBrightness::Brightness::Light);
    for (const double scale : {1.0, 1.3}) {
      run(FontScaleNotifier::instance().setScale(scale));
      for (const QSize size : {QSize(390, 844), QSize(1280, 800)})
        for (const auto& [name, a] : shapes) {
          Drawn d(a, size);
          ASSERT_TRUE(d.state);
          // The picture is taken once the scene has come to rest, so that no half-finished
          // movement is caught in it.
          d.h.settleStill();
          // An empty result counts as a picture that was not saved. The name holds the shape,
          // look, size and scale, so no picture overwrites another from the same run.
          EXPECT_FALSE(d.h.savePng(QStringLiteral("llm_vevoru_%1_%2_%3x%4_%5")
                                       .arg(name, dark ? "dark" : "light")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(scale == 1.0 ? "1.0" : "1.3"))
                           .isEmpty());
          EXPECT_TRUE(d.h.warnings().isEmpty()) << d.h.warnings().join("\n").toStdString();
        }
    }
  }
  // Both settings belong to app-wide instances, so they are put back for the tests that run later
  // in the same process.
  AppBrightness::instance().set(AppBrightness::Brightness::Light);
  run(FontScaleNotifier::instance().setScale(1.0));
}

}  // namespace llm_vevoru_card_test
