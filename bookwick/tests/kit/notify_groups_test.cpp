/*
 * Checks that one tell() compares an object's properties with their values at the last tell and
 * emits each notify signal whose properties differ, once however many moved. Sheet and WideSheet
 * supply the signals, and Spies counts them. The tests write the public fields directly, which
 * emits nothing, so a signal seen afterwards comes from NotifyGroups or from the test's own emit.
 * Groups can be told by hand, narrowed to named signals, or tied to a signal with follow().
 */
#include "kits/base/notify_groups.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace notify_groups_test {

// Two groups of a view and one property left on the state's "something changed".
class Sheet : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY headChanged)
  Q_PROPERTY(int count READ count NOTIFY headChanged)
  Q_PROPERTY(QVariantList lines READ lines NOTIFY bodyChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString fixed READ fixed CONSTANT)

 public:
  QString title() const { return title_; }
  int count() const { return count_; }
  QVariantList lines() const { return lines_; }
  bool busy() const { return busy_; }
  // CONSTANT, with no notify signal, so it belongs to no group.
  QString fixed() const { return {}; }

  QString title_;
  int count_ = 0;
  QVariantList lines_;
  bool busy_ = false;

 Q_SIGNALS:
  void headChanged();
  void bodyChanged();
  void changed();
};

// A subclass's groups are told by its base's helper too.
class WideSheet : public Sheet {
  Q_OBJECT
  Q_PROPERTY(double width READ width NOTIFY widthChanged)
 public:
  double width() const { return width_; }
  double width_ = 0;
 Q_SIGNALS:
  void widthChanged();
};

// Counts start at zero when this is built and come in the order head, body, changed, which the
// expected lists rely on.
struct Spies {
  explicit Spies(Sheet* s)
      : head(s, &Sheet::headChanged), body(s, &Sheet::bodyChanged), changed(s, &Sheet::changed) {}
  QList<qsizetype> counts() const { return {head.count(), body.count(), changed.count()}; }
  QSignalSpy head, body, changed;
};

TEST(NotifyGroups, PropertiesAreToldByGroupWhenTheirValuesMove) {
  Sheet sheet;
  NotifyGroups groups;
  Spies spies(&sheet);
  groups.tell(&sheet);
  EXPECT_EQ(spies.counts(), (QList<qsizetype>{1, 1, 1})) << "the first tell tells every group";

  struct Step {
    const char* what;
    std::function<void()> change;
    QList<qsizetype> told;  // head, body, changed: since the step before
  };
  // Steps build on each other: count is 3 after the third, so 4 and back to 3 tells nothing, while
  // 5 later does.
  const Step steps[] = {
      {"nothing moved", [] {}, {0, 0, 0}},
      {"a head value", [&] { sheet.title_ = QStringLiteral("Sales"); }, {1, 0, 0}},
      {"two head values, one signal", [&] { sheet.title_ = QStringLiteral("Buys"), sheet.count_ = 3; }, {1, 0, 0}},
      {"a list in the body", [&] { sheet.lines_ = {1, 2}; }, {0, 1, 0}},
      {"a value that moved and came back", [&] { sheet.count_ = 4, sheet.count_ = 3; }, {0, 0, 0}},
      {"both groups", [&] { sheet.count_ = 5, sheet.lines_ = {1}; }, {1, 1, 0}},
      {"the state's own signal", [&] { sheet.busy_ = true; }, {0, 0, 1}},
  };
  for (const Step& step : steps) {
    // Fresh spies for each step, so signals of earlier steps are not counted again.
    Spies since(&sheet);
    step.change();
    groups.tell(&sheet);
    EXPECT_EQ(since.counts(), step.told) << step.what;
  }
  groups.forget();
  Spies again(&sheet);
  groups.tell(&sheet);
  EXPECT_EQ(again.counts(), (QList<qsizetype>{1, 1, 1})) << "after forget every group, though none moved";
}

TEST(NotifyGroups, NamedGroupsOnlyAndFollowingTheStatesSignal) {
  Sheet sheet;
  // The first tell emits headChanged although no head value moved, but not bodyChanged, although
  // lines did.
  NotifyGroups onlyHead{&Sheet::headChanged};
  Spies spies(&sheet);
  sheet.lines_ = {1};
  onlyHead.tell(&sheet);
  EXPECT_EQ(spies.counts(), (QList<qsizetype>{1, 0, 0})) << "the body is the state's to tell";

  // Following: each "something changed" tells the groups, never itself again.
  WideSheet wide;
  NotifyGroups groups;
  // Passed as a Sheet, yet widthChanged, declared only in WideSheet, must be told too.
  groups.follow(static_cast<Sheet*>(&wide), &Sheet::changed);
  Spies all(&wide);
  QSignalSpy width(&wide, &WideSheet::widthChanged);
  Q_EMIT wide.changed();
  EXPECT_EQ(all.counts(), (QList<qsizetype>{1, 1, 1}));
  EXPECT_EQ(width.count(), 1) << "the subclass's group";
  wide.width_ = 320;
  wide.busy_ = true;
  Q_EMIT wide.changed();
  // Head and body stay at 1 as their values did not move. The 2 for changed is just the two emits
  // made here, though busy moved as well.
  EXPECT_EQ(all.counts(), (QList<qsizetype>{1, 1, 2}));
  EXPECT_EQ(width.count(), 2);
}

}  // namespace notify_groups_test

#include "notify_groups_test.moc"
