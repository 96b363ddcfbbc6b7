// The download progress dialog: its sentences and views as tables, whole downloads on the engine stand-in
// with the poll on a fake clock, and replies out of order through a scripted client.
#include "core/clock.h"
#include "gst_dialogs_fixture.h"
#include "gst_progress_dialog.h"
#include "services/gst_engine/gst_engine_sentences.h"

#include <QSignalSpy>
#include <deque>

namespace gst_dialogs_test {

using gst_engine::GstProgress;
using gst_engine_standin::DownloadPlan;
using gst_engine_standin::Fault;
using testing_support::run;

GstProgress progressOf(Json j) { return GstProgress::fromJson(j); }

TEST(ProgressTexts, ActivitySentence) {
  struct Case {
    Json reply;
    const char* sentence;
  };
  const Case cases[] = {
      {{{"building", 1}, {"done", 3}, {"total", 9}},
       "The portal is preparing 1 GSTR-1 file. Collecting the rest meanwhile — this is the slow part."},
      {{{"building", 2}, {"done", 0}, {"total", 9}},
       "The portal is preparing 2 GSTR-1 files. Collecting the rest meanwhile — this is the slow part."},
      {{{"done", 0}, {"total", 0}}, "Reading your returns dashboard…"},
      {{{"done", 0}, {"total", 12}}, "Reading your returns dashboard…"},
      {{{"done", 12}, {"total", 12}}, "Finishing up…"},
      {{{"done", 13}, {"total", 12}}, "Finishing up…"},
      {{{"done", 4}, {"total", 12}}, "Fetching returns — 4 of 12 done."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gstProgressActivity(progressOf(c.reply)), QString::fromUtf8(c.sentence)) << c.reply.dump();
}

TEST(ProgressTexts, MonthCells) {
  struct Case {
    const char* status;
    const char* mark;
    bool filled;
    bool failed;
  };
  const Case cases[] = {{"downloaded", "✓", true, false},        {"generation_requested", "…", true, false},
                        {"no_download_offered", "–", true, false}, {"failed", "", false, true},
                        {"", "·", false, false},                   {"Downloaded", "·", false, false},
                        {"building", "·", false, false}};
  for (const Case& c : cases) {
    const GstMonthCell cell = gstMonthCell(QString::fromUtf8(c.status), QStringLiteral("why"), false);
    EXPECT_EQ(cell.mark, QString::fromUtf8(c.mark)) << c.status;
    EXPECT_EQ(cell.fill.alpha() > 0, c.filled) << c.status;
    EXPECT_EQ(cell.failed, c.failed) << c.status;
    EXPECT_EQ(cell.reason, c.failed ? QStringLiteral("why") : QString()) << c.status;
  }
  EXPECT_EQ(gstMonthCell(QStringLiteral("downloaded"), {}, false).fill.rgb(), QColor(0x16A34A).rgb());
  EXPECT_EQ(gstMonthCell(QStringLiteral("generation_requested"), {}, false).fill.rgb(), QColor(0xF59E0B).rgb());
}

// Replies the test hands out one by one, in any order.
struct ScriptedProgress {
  struct Held {
    async_detail::Signal released;
    std::optional<GstProgress> reply;
    bool failed = false;
    bool done = false;
  };
  std::vector<std::shared_ptr<Held>> calls;
  int stops = 0;

  // Each poll held until the case answers or fails it; the stops counted.
  class HeldPolls final : public GstDialogCalls {
   public:
    explicit HeldPolls(ScriptedProgress* script) : script_(script) {}
    QCoro::Task<GstProgress> progress(QString) override {
      auto held = std::make_shared<Held>();
      script_->calls.push_back(held);
      if (!held->done) co_await qCoro(&held->released, &async_detail::Signal::fired);
      if (held->failed) throw gst_engine::GstEngineException(QStringLiteral("Request failed"));
      co_return GstProgress(*held->reply);
    }
    QCoro::Task<void> stop() override {
      ++script_->stops;
      co_return;
    }

   private:
    ScriptedProgress* script_;
  };
  GstDialogCallsPtr calls_() { return std::make_shared<HeldPolls>(this); }
  void answer(size_t i, Json reply) {
    calls.at(i)->reply = GstProgress::fromJson(reply);
    calls.at(i)->done = true;
    Q_EMIT calls.at(i)->released.fired();
    QCoreApplication::processEvents();
  }
  void fail(size_t i) {
    calls.at(i)->failed = true;
    calls.at(i)->done = true;
    Q_EMIT calls.at(i)->released.fired();
    QCoreApplication::processEvents();
  }
};

// A dialog begun for Acme whose first poll is answered `reply`.
void beginAnswered(GstProgressDialogState& one, ScriptedProgress& s, const Json& reply) {
  one.setCalls(s.calls_());
  one.begin(QStringLiteral("Acme"));
  s.answer(0, reply);
}

class ProgressScripted : public ::testing::Test {
 protected:
  ProgressScripted() {
    clock.setAutoAdvance(false);
    state.setCalls(script.calls_());
    state.begin(QStringLiteral("Acme"));
  }
  ~ProgressScripted() override {
    // The polls a test left unanswered fail now, so none is still waiting when it ends.
    for (const auto& held : script.calls) {
      if (held->done) continue;
      held->failed = held->done = true;
      Q_EMIT held->released.fired();
    }
    QCoreApplication::processEvents();
  }
  FakeClock clock;
  ScopedClock installed{clock};
  ScriptedProgress script;
  GstProgressDialogState state;
};

using View = GstProgressDialogState::View;

TEST_F(ProgressScripted, ViewsFollowTheLastReply) {
  struct Case {
    Json reply;
    GstProgressDialogState::View view;
    bool escapes;
  };
  const Case cases[] = {
      {{{"running", true}, {"state", "running"}}, View::Running, false},
      {{{"running", true}, {"state", "done"}}, View::Running, false},
      {{{"running", true}, {"state", "session_lost"}}, View::SignedOut, false},
      {{{"running", false}, {"state", "session_lost"}}, View::SignedOut, true},
      {{{"running", false}, {"state", "done"}}, View::DoneClean, true},
      {{{"running", false}, {"state", "done"}, {"failed", 2}}, View::DoneWithFailures, true},
      {{{"running", false}, {"state", "error"}}, View::Halted, true},
      {{{"running", false}, {"state", "stopped"}}, View::Halted, true},
  };
  EXPECT_EQ(state.view(), View::Starting);
  EXPECT_FALSE(state.canEscape());
  for (const Case& c : cases) {
    GstProgressDialogState one;
    ScriptedProgress s;
    beginAnswered(one, s, c.reply);
    EXPECT_EQ(one.view(), c.view) << c.reply.dump();
    EXPECT_EQ(one.canEscape(), c.escapes) << c.reply.dump();
    one.close();
  }
}

TEST_F(ProgressScripted, RunningFiguresAndTheirLimits) {
  script.answer(0, {{"running", true}, {"state", "running"}, {"percent", 130}, {"done", 5}, {"total", 4},
                    {"building", 2}, {"files", 7}, {"scope", {{"financialYears", {"2024-25"}}}}});
  EXPECT_EQ(state.percentText(), QStringLiteral("130%"));
  EXPECT_DOUBLE_EQ(state.barFraction(), 1.0);
  EXPECT_EQ(state.scopeLabel(), QStringLiteral("2024-25 · all returns"));
  const auto& stats = state.statsModel()->rows();
  ASSERT_EQ(stats.size(), 3u);
  EXPECT_EQ(stats[0].value, QStringLiteral("5 / 4"));
  EXPECT_EQ(stats[1].label, QStringLiteral("preparing"));
  EXPECT_EQ(stats[2].value, QStringLiteral("7"));
  // No months: no Details, and asking for them changes nothing.
  EXPECT_FALSE(state.hasMonths());
  state.toggleDetails();
  EXPECT_FALSE(state.detailsShown());
  EXPECT_TRUE(state.monthRowsModel()->isEmpty());
}

TEST_F(ProgressScripted, MonthGridHeadsEachYearOnce) {
  const Json m = {{"running", true},
                  {"months",
                   {{{"fy", "2023-24"}, {"month", "Mar 2024"}, {"forms", {{"GSTR1", "downloaded"}, {"GSTR2B", "failed"}}},
                     {"reasons", {{"GSTR2B", "HTTP 503"}}}},
                    {{"fy", "2024-25"}, {"month", "Apr 2024"}, {"forms", {{"GSTR3B", "odd"}}}},
                    {{"fy", "2024-25"}, {"month", "May 2024"}, {"forms", Json::object()}}}}};
  script.answer(0, m);
  ASSERT_TRUE(state.hasMonths());
  EXPECT_EQ(state.detailsLabel(), QStringLiteral("Details"));
  state.toggleDetails();
  EXPECT_EQ(state.detailsLabel(), QStringLiteral("Hide details"));
  const auto& rows = state.monthRowsModel()->rows();
  ASSERT_EQ(rows.size(), 3u);
  QStringList headings, marks;
  for (const GstProgressMonthRow& r : rows) {
    headings << r.heading;
    for (const GstMonthCell& c : r.cells) marks << c.mark;
  }
  EXPECT_EQ(headings, (QStringList{QStringLiteral("FY 2023-24"), QStringLiteral("FY 2024-25"), QString()}));
  EXPECT_EQ(marks, (QStringList{"✓", "·", "", "·", "·", "·", "·", "·", "·", "·", "·", "·"}));
  EXPECT_EQ(rows[0].cells[2].reason, QStringLiteral("HTTP 503"));
}

TEST_F(ProgressScripted, HaltedTextsAndButtons) {
  struct Case {
    Json reply;
    const char* title;
    const char* text;
    bool message;
    bool viewData;
  };
  const Case cases[] = {
      {{{"state", "stopped"}, {"files", 0}}, "Download stopped",
       "0 files were saved before this stopped. Running Download again picks up from here — finished months are skipped.",
       false, false},
      {{{"state", "stopped"}, {"files", 1}}, "Download stopped",
       "1 files were saved before this stopped. Running Download again picks up from here — finished months are skipped.",
       false, true},
      {{{"state", "error"}, {"files", 2}, {"error", "Browser closed unexpectedly: Target closed"}}, "Download failed",
       "2 files were saved before this stopped. Running Download again picks up from here — finished months are skipped.",
       true, true},
      {{{"state", "error"}}, "Download failed",
       "0 files were saved before this stopped. Running Download again picks up from here — finished months are skipped.",
       false, false},
  };
  for (const Case& c : cases) {
    GstProgressDialogState one;
    ScriptedProgress s;
    beginAnswered(one, s, c.reply);
    ASSERT_EQ(one.view(), View::Halted);
    EXPECT_EQ(one.haltedTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(one.haltedText(), QString::fromUtf8(c.text));
    EXPECT_EQ(!one.haltedMessage().isEmpty(), c.message) << c.reply.dump();
    if (c.message)
      EXPECT_EQ(one.haltedMessage(), gst_engine::gstEngineSentence(QString::fromStdString(c.reply["error"]),
                                                                    QStringLiteral("finish the download")));
    EXPECT_EQ(one.offersViewData(), c.viewData) << c.reply.dump();
    QSignalSpy answers(&one, &GstProgressDialogState::answered);
    one.answer(true);
    EXPECT_EQ(answers.count(), c.viewData ? 1 : 0);
    one.close();
  }
}

TEST_F(ProgressScripted, FinishedLines) {
  struct Case {
    Json reply;
    const char* line;
  };
  const Case cases[] = {{{{"state", "done"}, {"files", 0}}, "0 files ready"},
                        {{{"state", "done"}, {"files", 12}, {"nothing", 3}}, "12 files ready · 3 periods had nothing filed"}};
  for (const Case& c : cases) {
    GstProgressDialogState one;
    ScriptedProgress s;
    beginAnswered(one, s, c.reply);
    ASSERT_EQ(one.view(), View::DoneClean);
    EXPECT_EQ(one.doneLine(), QString::fromUtf8(c.line));
    EXPECT_TRUE(one.offersViewData());
    one.close();
  }
}

// A poll goes out only when none is out, and a reply older than the one shown is never installed: a slow
// running reply landing after the final one must not bring back a running view nothing polls.
TEST_F(ProgressScripted, PollsOneAtATimeAndNeverInstallAnOlderReply) {
  script.answer(0, {{"running", true}, {"state", "running"}, {"done", 1}, {"total", 4}});
  tick(clock, 2s);
  ASSERT_EQ(script.calls.size(), 2u);  // the tick's poll, which hangs
  for (int i = 0; i < 5; ++i) tick(clock, 2s);
  EXPECT_EQ(script.calls.size(), 2u) << "ticks while a poll is out are skipped";

  state.stop();
  EXPECT_TRUE(state.stopping());
  EXPECT_EQ(state.stopLabel(), QStringLiteral("Stopping…"));
  QCoreApplication::processEvents();
  ASSERT_EQ(script.calls.size(), 3u);  // the stop's closing poll
  EXPECT_EQ(script.stops, 1);
  script.answer(2, {{"running", false}, {"state", "stopped"}, {"files", 1}});
  EXPECT_EQ(state.view(), View::Halted);
  EXPECT_FALSE(state.stopping());
  script.answer(1, {{"running", true}, {"state", "running"}, {"done", 2}, {"total", 4}});
  EXPECT_EQ(state.view(), View::Halted);
  EXPECT_FALSE(state.polling());
  for (int i = 0; i < 3; ++i) tick(clock, 2s);
  EXPECT_EQ(script.calls.size(), 3u);
}

TEST_F(ProgressScripted, ThreeFailedPollsInARowAlsoOfferClose) {
  script.answer(0, {{"running", true}, {"state", "running"}, {"done", 1}, {"total", 4}});
  QSignalSpy left(&state, &GstProgressDialogState::left);
  state.leave();
  EXPECT_EQ(left.count(), 0);
  for (size_t i = 1; i <= 3; ++i) {
    EXPECT_FALSE(state.offersClose());
    tick(clock, 2s);
    ASSERT_EQ(script.calls.size(), i + 1);
    script.fail(i);
    EXPECT_EQ(state.view(), View::Running);
    EXPECT_FALSE(state.pollError().isEmpty());
  }
  EXPECT_TRUE(state.offersClose());
  // A later good poll keeps the poll error and takes the way out back.
  tick(clock, 2s);
  script.answer(4, {{"running", true}, {"state", "running"}, {"done", 2}, {"total", 4}});
  EXPECT_FALSE(state.offersClose());
  EXPECT_FALSE(state.pollError().isEmpty());
  for (size_t i = 5; i <= 7; ++i) {
    tick(clock, 2s);
    script.fail(i);
  }
  QSignalSpy answers(&state, &GstProgressDialogState::answered);
  state.leave();
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(answers.count(), 0);
  tick(clock, 2s);
  EXPECT_EQ(script.calls.size(), 8u);
}

class ProgressOnStandin : public DialogsOnStandin {
 protected:
  ProgressOnStandin() {
    clock.setAutoAdvance(false);
    addPortalCompany(QStringLiteral("Acme"));
    fy = standin->portal().financialYears.first();
  }
  void start(QStringList forms, QStringList years = {}) {
    gst_engine::GstDownloadScope scope;
    scope.companyId = QStringLiteral("Acme");
    scope.apiKey = QStringLiteral("solver");  // the picture code is read for us
    scope.financialYears = years.isEmpty() ? QStringList{fy} : years;
    scope.forms = std::move(forms);
    ASSERT_TRUE(run(client.startDownload(scope)).started);
  }
  // The engine stand-in set to run `plan`, then the download of `forms` started on it.
  void startPlanned(const DownloadPlan& plan, QStringList forms, QStringList years = {}) {
    standin->planDownload(QStringLiteral("Acme"), plan);
    start(std::move(forms), std::move(years));
  }
  // The dialog begun for Acme over the stand-in's calls.
  void beginOn(GstProgressDialogState& s) {
    s.setCalls(calls);
    s.begin(QStringLiteral("Acme"));
  }
  // Ticks the poll until the dialog stops polling.
  bool followToTheEnd(GstProgressDialogState& s) {
    return waitUntil([&] {
      tick(clock, 2s);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      return !s.polling();
    });
  }

  FakeClock clock;
  ScopedClock installed{clock};
  QString fy;
  GstProgressDialogState state;
};

TEST_F(ProgressOnStandin, ACleanDownloadEndsWithViewData) {
  start({QStringLiteral("GSTR1"), QStringLiteral("GSTR3B")});
  beginOn(state);
  EXPECT_EQ(state.view(), View::Starting);
  ASSERT_TRUE(followToTheEnd(state));
  EXPECT_EQ(state.view(), View::DoneClean);
  EXPECT_EQ(state.scopeLabel(), fy + QStringLiteral(" · GSTR-1, GSTR-3B"));
  EXPECT_TRUE(state.doneLine().endsWith(QStringLiteral("files ready")) ||
              state.doneLine().endsWith(QStringLiteral("periods had nothing filed")));
  QSignalSpy answers(&state, &GstProgressDialogState::answered);
  state.answer(true);
  ASSERT_EQ(answers.count(), 1);
  EXPECT_TRUE(answers[0][0].toBool());
}

TEST_F(ProgressOnStandin, FailedReturnsEndInTheFailureSummary) {
  DownloadPlan plan;
  const QString period = QStringLiteral("04") + fy.left(4);
  plan.failures.insert(period + QStringLiteral("/GSTR2B"), QStringLiteral("HTTP 503 Service Unavailable"));
  startPlanned(plan, {QStringLiteral("GSTR2B")});
  beginOn(state);
  ASSERT_TRUE(followToTheEnd(state));
  EXPECT_EQ(state.view(), View::DoneWithFailures);
  const GstFailureSummaryView summary = state.failureSummary();
  EXPECT_EQ(summary.headline, QStringLiteral("1 return could not be downloaded"));
  EXPECT_EQ(summary.rows.size(), 1);
  EXPECT_TRUE(state.offersViewData());
}

TEST_F(ProgressOnStandin, ALostSessionSignsOutAndAnEngineErrorHalts) {
  DownloadPlan lost;
  lost.sessionLostAfter = 2;
  startPlanned(lost, {QStringLiteral("GSTR3B")});
  beginOn(state);
  ASSERT_TRUE(followToTheEnd(state));
  EXPECT_EQ(state.view(), View::SignedOut);
  QSignalSpy answers(&state, &GstProgressDialogState::answered);
  state.answer(false);
  EXPECT_EQ(answers.count(), 1);

  DownloadPlan broken;
  broken.engineErrorAfter = 0;
  startPlanned(broken, {QStringLiteral("GSTR1")}, {standin->portal().financialYears.last()});
  GstProgressDialogState again;
  beginOn(again);
  ASSERT_TRUE(followToTheEnd(again));
  EXPECT_EQ(again.view(), View::Halted);
  EXPECT_EQ(again.haltedTitle(), QStringLiteral("Download failed"));
  EXPECT_EQ(again.haltedMessage(),
            gst_engine::gstEngineSentence(broken.engineError, QStringLiteral("finish the download")));
  EXPECT_FALSE(again.offersViewData());
}

TEST_F(ProgressOnStandin, CancelStopsAStalledDownload) {
  DownloadPlan stall;
  stall.stallAfter = 1;
  startPlanned(stall, {QStringLiteral("GSTR3B")});
  beginOn(state);
  ASSERT_TRUE(waitUntil([&] { return state.view() == View::Running; }));
  run(state.stopFlow());
  EXPECT_EQ(state.view(), View::Halted);
  EXPECT_EQ(state.haltedTitle(), QStringLiteral("Download stopped"));
  EXPECT_EQ(state.haltedText().left(2), QStringLiteral("1 "));
  EXPECT_EQ(requestsTo("/returns/stop"), 1);
}

TEST_F(ProgressOnStandin, ASilentEngineAddsThePollErrorAndPollingGoesOn) {
  DownloadPlan stall;
  stall.stallAfter = 1;
  startPlanned(stall, {QStringLiteral("GSTR3B")});
  state.setCalls(std::make_shared<GstDialogCalls>(impatient));
  state.begin(QStringLiteral("Acme"));
  ASSERT_TRUE(waitUntil([&] { return state.view() == View::Running; }));
  const QString activity = state.activity();
  standin->clearRequests();
  standin->queueFault(QStringLiteral("/returns/progress"), Fault{Fault::Stall});
  tick(clock, 2s);
  ASSERT_TRUE(waitUntil([&] { return !state.pollError().isEmpty(); }));
  EXPECT_EQ(state.view(), View::Running);
  EXPECT_EQ(state.activity(), activity);
  tick(clock, 2s);
  ASSERT_TRUE(waitUntil([&] { return requestsTo("/returns/progress") == 2; }));
  EXPECT_TRUE(state.polling());
}

}  // namespace gst_dialogs_test
