// The example area as a test tree uses an area: registered with the test's services, its page loaded with
// the registration's setup, and its state's question answered by a scripted dialog host.
#include "kits/base/screen_registry.h"
#include "tests/account_screens/screen_items.h"
#include "tests/example_area/note_screens.h"
#include "tests/support/qml_harness.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_support.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace example_area_test {

using testing_support::run;

// Notes the test changes between loads, and the ids the screen removed.
struct NoteBook {
  std::vector<Note> notes{{"a", "Rent for April", 4}, {"b", "Call the auditor", 1}, {"c", "GST return", 2}};
  QStringList removed;
};

NotesServices servicesOver(const std::shared_ptr<NoteBook>& book) {
  NotesServices s;
  // A copy: co_return of a value that is not a local would move from it.
  s.list = [book]() -> QCoro::Task<std::vector<Note>> { co_return std::vector<Note>(book->notes); };
  s.remove = [book](QString id) -> QCoro::Task<void> {
    book->removed << id;
    std::erase_if(book->notes, [&](const Note& n) { return n.id == id; });
    co_return;
  };
  return s;
}

QMap<QString, QQuickItem*> rowsByTitle(QObject* root) {
  QMap<QString, QQuickItem*> out;
  // Rows that left the list wait hidden in its pool.
  for (QQuickItem* row : itemsNamed(root, QStringLiteral("noteRow")))
    if (row->isVisible()) out.insert(row->property("title").toString(), row);
  return out;
}

TEST(ExampleAreaTest, TheRegisteredPageShowsItsRowsAndAReloadKeepsTheRowsThatStay) {
  auto book = std::make_shared<NoteBook>();
  registerNoteScreens(servicesOver(book));
  const std::optional<QUrl> view = ScreenRegistry::viewFor(kNotesScreenId);
  ASSERT_TRUE(view.has_value());

  QmlHarness h;
  QObject* root = h.load(*view, {}, QSize(700, 800), ScreenRegistry::setupFor(kNotesScreenId));
  ASSERT_NE(root, nullptr) << h.warnings().join('\n').toStdString();
  auto* state = qobject_cast<NotesScreenState*>(root->property("screenState").value<QObject*>());
  ASSERT_NE(state, nullptr);
  for (int i = 0; i < 100 && state->noteRows().count() < 3; ++i) h.settle(10);
  h.settle();
  QMap<QString, QQuickItem*> rows = rowsByTitle(root);
  EXPECT_EQ(rows.keys(), (QStringList{"Call the auditor", "GST return", "Rent for April"}));
  EXPECT_EQ(rows.value("Call the auditor")->property("subtitle").toString(), "1 word");
  EXPECT_EQ(state->heading(), "3 notes");

  // One note changes, one goes, one comes: the row of the note left as it was is the same item.
  const QPointer<QQuickItem> kept = rows.value("Call the auditor");
  book->notes = {{"b", "Call the auditor", 1}, {"c", "GST return", 5}, {"d", "Stock count", 3}};
  run(state->load());
  h.settle();
  rows = rowsByTitle(root);
  EXPECT_EQ(rows.keys(), (QStringList{"Call the auditor", "GST return", "Stock count"}));
  EXPECT_TRUE(kept && rows.value("Call the auditor") == kept.data());
  EXPECT_EQ(rows.value("GST return")->property("subtitle").toString(), "5 words");
  EXPECT_TRUE(h.warnings().isEmpty()) << h.warnings().join('\n').toStdString();
}

TEST(ExampleAreaTest, ANoteGoesOnlyAfterAYesToTheQuestion) {
  auto book = std::make_shared<NoteBook>();
  ScriptedDialogs dialogs;
  NotesScreenState state;
  state.setServices(servicesOver(book));
  state.setDialogs(&dialogs);
  state.setShown(true);
  run(state.load());

  run(state.removeFlow(QStringLiteral("b")));
  ASSERT_EQ(dialogs.asked.size(), 1);
  EXPECT_EQ(dialogs.asked[0].title, "Remove this note?");
  EXPECT_TRUE(book->removed.isEmpty()) << "a no keeps the note";
  EXPECT_EQ(state.noteRows().count(), 3);

  dialogs.answerQuestion = [](const DialogQuestion&) { return true; };
  run(state.removeFlow(QStringLiteral("b")));
  EXPECT_EQ(book->removed, QStringList{"b"});

  EXPECT_EQ(state.noteRows().count(), 2) << "the list is loaded again";
  EXPECT_EQ(state.heading(), "2 notes");
}

}  // namespace example_area_test
