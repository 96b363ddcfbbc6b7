// The keyed list model: a reload tells the view only what changed. Every case replays the model's own
// signals on a copy of the old list, as a view would, and checks the copy ends as the new list, that the
// rows which stayed were never removed and put back, and that Qt's model checker finds nothing wrong.
#include "kits/base/keyed_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <random>

namespace keyed_list_model_test {

struct Item {
  QString id;
  QString label;
  int amount = 0;
  bool operator==(const Item&) const = default;
};

KeyedListModel<Item>::Roles roles() {
  return {{"itemId", &Item::id}, {"label", &Item::label}, {"amount", &Item::amount},
          {"shout", [](const Item& i) { return i.label.toUpper(); }}};
}

std::unique_ptr<KeyedListModel<Item>> makeModel() {
  return std::make_unique<KeyedListModel<Item>>(roles(), [](const Item& i) { return i.id; });
}

// A list written as "a b c": keys with label = key, amount 0; "b=2" gives row b the amount 2.
std::vector<Item> list(const char* text) {
  std::vector<Item> out;
  for (const QString& word : QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts)) {
    const auto parts = word.split('=');
    out.push_back({parts[0], parts[0], parts.size() > 1 ? parts[1].toInt() : 0});
  }
  return out;
}

// A view's copy of the rows, kept up to date only from the model's signals. Each entry remembers which
// old row it came from (-1 for one inserted), so a row that stayed can be told from one made anew.
struct Replay {
  struct Seen {
    QVariantMap values;
    int origin;
  };
  std::vector<Seen> rows;
  int inserted = 0, removed = 0, moved = 0, changedRows = 0, resets = 0;
  QList<QMetaObject::Connection> links;

  explicit Replay(KeyedListModel<Item>& model) {
    for (int i = 0; i < model.rowCount(); ++i) rows.push_back({model.get(i), i});
    links << QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
      for (int i = first; i <= last; ++i) rows.insert(rows.begin() + i, Seen{model.get(i), -1});
      inserted += last - first + 1;
    });
    links << QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
      rows.erase(rows.begin() + first, rows.begin() + last + 1);
      removed += last - first + 1;
    });
    links << QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                              [&](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                                std::vector<Seen> block(rows.begin() + first, rows.begin() + last + 1);
                                rows.erase(rows.begin() + first, rows.begin() + last + 1);
                                const int at = to > first ? to - (last - first + 1) : to;
                                rows.insert(rows.begin() + at, block.begin(), block.end());
                                moved += last - first + 1;
                              });
    links << QObject::connect(&model, &QAbstractItemModel::dataChanged,
                              [&](const QModelIndex& a, const QModelIndex& b, const QList<int>&) {
                                for (int i = a.row(); i <= b.row(); ++i) rows[i].values = model.get(i);
                                changedRows += b.row() - a.row() + 1;
                              });
    links << QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  }
  ~Replay() {
    for (const auto& l : links) QObject::disconnect(l);
  }
};

QVariantMap valuesOf(const Item& i) {
  return {{"itemId", i.id}, {"label", i.label}, {"amount", i.amount}, {"shout", i.label.toUpper()}};
}

// Applies `next` to a model holding `before` and checks what a view saw.
struct Outcome {
  int inserted, removed, moved, changedRows;
};
Outcome reload(const std::vector<Item>& before, const std::vector<Item>& next) {
  auto model = makeModel();
  QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  model->setRows(before);
  Replay seen(*model);
  QSignalSpy counts(model.get(), &KeyedListModelBase::countChanged);
  model->setRows(next);
  EXPECT_EQ(seen.resets, 0);
  EXPECT_EQ(model->rows(), next);
  EXPECT_EQ(seen.rows.size(), next.size());
  // Rows matched by key and by order among equal keys.
  QHash<QString, int> oldSeen, newSeen;
  std::vector<std::pair<QString, int>> oldIds;
  for (const Item& i : before) oldIds.emplace_back(i.id, oldSeen[i.id]++);
  for (std::size_t i = 0; i < next.size() && i < seen.rows.size(); ++i) {
    EXPECT_EQ(seen.rows[i].values, valuesOf(next[i])) << "row " << i;
    const std::pair<QString, int> id(next[i].id, newSeen[next[i].id]++);
    const auto was = std::find(oldIds.begin(), oldIds.end(), id);
    const int origin = was == oldIds.end() ? -1 : int(was - oldIds.begin());
    EXPECT_EQ(seen.rows[i].origin, origin) << "row " << i << " (" << next[i].id.toStdString() << ") was not kept";
  }
  EXPECT_EQ(counts.size(), before.size() == next.size() ? 0 : 1);
  EXPECT_EQ(model->property("count").toInt(), int(next.size()));
  return {seen.inserted, seen.removed, seen.moved, seen.changedRows};
}

TEST(KeyedListModelTest, AReloadTellsOnlyWhatChanged) {
  const struct {
    const char* name;
    const char* before;
    const char* after;
    Outcome expected;
  } cases[] = {
      {"same rows", "a b c", "a b c", {0, 0, 0, 0}},
      {"insert at front", "a b c", "x a b c", {1, 0, 0, 0}},
      {"insert in the middle", "a b c", "a x y b c", {2, 0, 0, 0}},
      {"insert at the end", "a b c", "a b c x", {1, 0, 0, 0}},
      {"remove one", "a b c d", "a c d", {0, 1, 0, 0}},
      {"remove a run and another", "a b c d e f", "a d f", {0, 3, 0, 0}},
      {"move first to last", "a b c d", "b c d a", {0, 0, 1, 0}},
      {"move last to first", "a b c d", "d a b c", {0, 0, 1, 0}},
      {"swap two", "a b c d", "a c b d", {0, 0, 1, 0}},
      {"reverse", "a b c d", "d c b a", {0, 0, 3, 0}},
      {"change one field", "a b c", "a b=5 c", {0, 0, 0, 1}},
      {"everything at once", "a b c d e", "e x b=1 a", {1, 2, 2, 1}},
      {"empty to rows", "", "a b", {2, 0, 0, 0}},
      {"rows to empty", "a b", "", {0, 2, 0, 0}},
      {"duplicate keys keep their order", "a b a c", "a b a=3 c", {0, 0, 0, 1}},
      {"one of two duplicates goes", "a b a c", "a b c", {0, 1, 0, 0}},
      {"a duplicate is added", "a b", "a b a", {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = reload(list(c.before), list(c.after));
    EXPECT_EQ(got.inserted, c.expected.inserted);
    EXPECT_EQ(got.removed, c.expected.removed);
    EXPECT_EQ(got.moved, c.expected.moved);
    EXPECT_EQ(got.changedRows, c.expected.changedRows);
  }
}

TEST(KeyedListModelTest, AChangeNamesOnlyTheRolesThatChanged) {
  auto model = makeModel();
  model->setRows(list("a b c"));
  QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
  auto next = list("a b c");
  next[1].amount = 7;
  model->setRows(next);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{model->roleOf("amount")});
  next[1].label = "beta";
  model->setRows(next);
  ASSERT_EQ(changed.size(), 2);
  EXPECT_EQ(changed[1][2].value<QList<int>>(), (QList<int>{model->roleOf("label"), model->roleOf("shout")}));
  EXPECT_EQ(model->get(1).value("shout").toString(), "BETA");
  EXPECT_TRUE(model->get(3).isEmpty());
}

// Random reloads of a few keys (with duplicates, changes, reorders) against the replayed copy.
TEST(KeyedListModelTest, RandomReloadsEndAsTheNewList) {
  std::mt19937 random(20261217);
  auto model = makeModel();
  QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  std::vector<Item> current;
  Replay seen(*model);
  for (int round = 0; round < 2000; ++round) {
    std::vector<Item> next;
    const int n = int(random() % 12);
    for (int i = 0; i < n; ++i) {
      const QString key = QString(QChar('a' + int(random() % 9)));
      next.push_back({key, key, int(random() % 3)});
    }
    // Half the time the new list is the old one shuffled and edited a little, as real reloads are.
    if (round % 2 == 0 && !current.empty()) {
      next = current;
      std::shuffle(next.begin(), next.end(), random);
      if (!next.empty() && random() % 2) next.erase(next.begin() + random() % next.size());
      if (!next.empty()) next[random() % next.size()].amount += 1;
    }
    model->setRows(next);
    current = next;
    ASSERT_EQ(seen.resets, 0);
    ASSERT_EQ(seen.rows.size(), next.size()) << "round " << round;
    for (std::size_t i = 0; i < next.size(); ++i) ASSERT_EQ(seen.rows[i].values, valuesOf(next[i])) << "round " << round;
  }
}

// Long lists filtered and widened as a search does: hundreds of runs of rows dropped or brought back in one
// update, each row's values read by the replay and the model checker while the update is part done.
TEST(KeyedListModelTest, ManyRunsAtOnceKeepEveryRowInPlace) {
  std::mt19937 random(20270101);
  std::vector<Item> all;
  for (int i = 0; i < 600; ++i) all.push_back({QString::number(i), QStringLiteral("row %1").arg(i), i % 7});
  auto model = makeModel();
  QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  Replay seen(*model);
  for (int round = 0; round < 40; ++round) {
    std::vector<Item> next;
    const unsigned keep = 1 + random() % 4;  // about one row in `keep`, scattered
    for (const Item& item : all)
      if (random() % keep == 0) next.push_back(item);
    if (round % 3 == 0 && next.size() > 2) std::swap(next.front(), next.back());
    model->setRows(next);
    ASSERT_EQ(model->rows(), next) << "round " << round;
    ASSERT_EQ(seen.rows.size(), next.size()) << "round " << round;
    for (std::size_t i = 0; i < next.size(); ++i) ASSERT_EQ(seen.rows[i].values, valuesOf(next[i])) << "round " << round;
    for (int i = 0; i < model->rowCount(); ++i) ASSERT_EQ(model->at(i), next[std::size_t(i)]);
  }
  EXPECT_GT(seen.removed, 600);
  EXPECT_GT(seen.inserted, 600);
}

}  // namespace keyed_list_model_test
