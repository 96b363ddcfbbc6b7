#include <QMetaObject>
#include <gtest/gtest.h>

#include "tests/support/qml_harness.h"

namespace {

struct LaterCase {
  const char* name;
  const char* script;
  QStringList runs;  // what runs at the next turn, in order
};

// Runs `script` on a fresh host; returns the log right after the asks and after a turn of the loop.
std::pair<QStringList, QStringList> runsOf(bool useLater, const char* script) {
  QmlHarness h;
  QObject* host = h.load(QUrl::fromLocalFile(QStringLiteral(VELMORA_KIT_TEST_DIR "/LaterHost.qml")),
                         {{QStringLiteral("useLater"), useLater}}, QSize(100, 100));
  if (!host) return {};
  QMetaObject::invokeMethod(host, script);
  delete host->property("guest").value<QObject*>();  // at once: destroy() would wait for the turn
  const QStringList before = host->property("log").toStringList();
  h.settle();
  return {before, host->property("log").toStringList()};
}

class LaterCall : public ::testing::TestWithParam<LaterCase> {};

}  // namespace

// Later.call gives the runs Qt.callLater gives for the same asks, and neither runs anything before the turn.
TEST_P(LaterCall, RunsAsQtCallLaterRuns) {
  const LaterCase& c = GetParam();
  const auto [laterBefore, laterAfter] = runsOf(true, c.script);
  const auto [qtBefore, qtAfter] = runsOf(false, c.script);
  EXPECT_TRUE(laterBefore.isEmpty()) << laterBefore.join(',').toStdString();
  EXPECT_TRUE(qtBefore.isEmpty());
  EXPECT_EQ(laterAfter, qtAfter) << laterAfter.join(',').toStdString() << " vs " << qtAfter.join(',').toStdString();
  EXPECT_EQ(laterAfter, c.runs) << laterAfter.join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Later, LaterCall,
    ::testing::Values(
        LaterCase{"AskedAgainRunsOnceWithTheLastArguments", "coalesce", {"first:3", "second:none"}},
        LaterCase{"AskedWhileRunningRunsInTheSameTurn", "nested", {"again", "second:5", "first:inner"}},
        LaterCase{"GoneObjectDoesNotRun", "gone", {"second:kept"}}),
    [](const ::testing::TestParamInfo<LaterCase>& info) { return std::string(info.param.name); });
