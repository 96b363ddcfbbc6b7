// The first rows of a long list as a card shows them: the rows follow the source's first `limit` whatever the
// source inserts, removes or moves, and a change past the limit is not told.
#include "kits/base/keyed_list_model.h"
#include "widgets/charts/first_rows_model.h"

#include <gtest/gtest.h>

namespace {

struct Party {
  QString name;
  int amount = 0;
  bool operator==(const Party&) const = default;
};

// Each party gets the amount 1, so lists built here differ only in names and order; a test that
// needs a changed row sets the amount itself.
std::vector<Party> parties(std::initializer_list<const char*> names) {
  std::vector<Party> out;
  for (const char* n : names) out.push_back({QString::fromLatin1(n), 1});
  return out;
}

QStringList shown(const FirstRowsModel& m) {
  // The role is looked up by name, so the checks do not depend on the numbers a model gives its
  // roles.
  const int role = m.roleNames().key("name");
  QStringList out;
  for (int i = 0; i < m.rowCount(); ++i) out << m.data(m.index(i), role).toString();
  return out;
}

// The names as a view holds them: kept only from what the model tells (resets, inserts, removals, changes).
struct ViewOf {
  QStringList names;
  // The lambdas hold `this` and the model by reference, so a ViewOf must stay at the address it
  // was built at. It starts with no names and never reads the model unasked: a missing or wrong
  // signal leaves `names` unlike the model.
  explicit ViewOf(const FirstRowsModel& m) {
    const auto name = [&m](int i) { return m.data(m.index(i), m.roleNames().key("name")).toString(); };
    QObject::connect(&m, &QAbstractItemModel::modelReset, [this, &m] { names = shown(m); });
    // Going up from `from`, each insert lands at its final row. The names are read while the
    // signal is handled, so the model must already hold the new rows when it tells of them.
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [this, name](const QModelIndex&, int from, int to) {
      for (int i = from; i <= to; ++i) names.insert(i, name(i));
    });
    QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int from, int to) {
      names.remove(from, to - from + 1);
    });
    QObject::connect(&m, &QAbstractItemModel::dataChanged, [this, name](const QModelIndex& from, const QModelIndex& to) {
      for (int i = from.row(); i <= to.row(); ++i) {
        if (i < names.size()) names[i] = name(i);
        else ADD_FAILURE() << "a change told of row " << i << " past the " << names.size() << " shown";
      }
    });
  }
};

struct Lists {
  KeyedListModel<Party> source{{{"name", &Party::name}, {"amount", &Party::amount}}, [](const Party& p) { return p.name; }};
  FirstRowsModel first;
  // Declared after `first`, since members are built in declaration order and the view connects to
  // it.
  ViewOf view{first};
  int countsTold = 0;
  Lists() {
    QObject::connect(&first, &FirstRowsModel::countChanged, [this] { ++countsTold; });
    first.setSource(&source);
  }
};

}  // namespace

TEST(FirstRowsModel, GrowsWithItsLimitAndFollowsTheSourcesFirstRows) {
  Lists l;
  l.first.setLimit(2);
  EXPECT_TRUE(shown(l.first).isEmpty());
  l.source.setRows(parties({"a", "b", "c", "d", "e"}));
  EXPECT_EQ(shown(l.first), QStringList({"a", "b"}));
  l.first.setLimit(4);
  EXPECT_EQ(shown(l.first), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(l.view.names, QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(l.first.property("count").toInt(), 4);

  struct Case {
    const char* what;
    std::vector<Party> rows;
    QStringList expected;
  };
  // The cases run on one model, each starting from the rows the one before left. With limit 4,
  // putting z above a to e pushes d out of sight; dropping z and a then brings d and e in; e next
  // moves from fourth to first.
  const Case cases[] = {
      {"one in at the top", parties({"z", "a", "b", "c", "d", "e"}), {"z", "a", "b", "c"}},
      {"two gone from the top", parties({"b", "c", "d", "e"}), {"b", "c", "d", "e"}},
      {"the last shown moved up", parties({"e", "b", "c", "d"}), {"e", "b", "c", "d"}},
      {"fewer than the limit", parties({"c", "q"}), {"c", "q"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    l.source.setRows(c.rows);
    EXPECT_EQ(shown(l.first), c.expected) << c.what;
    EXPECT_EQ(l.view.names, c.expected) << c.what;
    EXPECT_EQ(l.first.property("count").toInt(), c.expected.size()) << c.what;
  }
  EXPECT_GT(l.countsTold, 0);
  l.first.setLimit(0);
  l.source.setRows(parties({"a"}));
  EXPECT_TRUE(shown(l.first).isEmpty());
}

TEST(FirstRowsModel, TellsOnlyTheChangesOfRowsItShows) {
  Lists l;
  l.first.setLimit(2);
  l.source.setRows(parties({"a", "b", "c"}));
  QList<int> changed;
  // A signal adds two numbers, its first and last row, so {1, 1} below means one signal covering
  // row 1 alone.
  QObject::connect(&l.first, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) { changed << from.row() << to.row(); });
  std::vector<Party> rows = parties({"a", "b", "c"});
  rows[2].amount = 7;  // past the limit
  l.source.setRows(rows);
  EXPECT_TRUE(changed.isEmpty());
  // The third row keeps its 7 from the step before, so this time only the second row differs.
  rows[1].amount = 9;
  l.source.setRows(rows);
  EXPECT_EQ(changed, QList<int>({1, 1}));
  EXPECT_EQ(l.first.data(l.first.index(1), l.first.roleNames().key("amount")).toInt(), 9);
  // Rows past the limit answer nothing.
  EXPECT_FALSE(l.first.data(l.first.index(2), l.first.roleNames().key("name")).isValid());
}
