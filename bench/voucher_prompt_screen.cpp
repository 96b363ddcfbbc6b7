// The voucher prompt's state under load, over a scripted reading on a standing clock: a keystroke in the
// question box over a party question with many options, 200 typed characters with the live read's pause,
// and a rebuild of a 50-line entry. Goals: a keystroke under 16 ms; one live read per 650 ms pause; a
// 50-line rebuild under 16 ms. (The stand-in's reading of a two-item line is measured by the books test.)
#include <benchmark/benchmark.h>

#include "core/call_route.h"
#include "core/clock.h"
#include "platform/preferences_store.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_question.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_understanding/voucher_understand_client.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {

const QString kCompany = QStringLiteral("BENCH-CO");
int liveReads = 0;

Json reply(Json extra) {
  Json r = {{"companyGuid", json::toStd(kCompany)}, {"requiresConfirmation", true}, {"modelCalls", 0}};
  for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
  return r;
}

Json fiftyLines() {
  Json items = Json::array(), lines = Json::array();
  for (int i = 0; i < 50; ++i) {
    items.push_back({{"item", {{"guid", "s-" + std::to_string(i)}, {"name", "Item " + std::to_string(i)}}},
                     {"quantity", "2"}, {"unit", "Nos"}, {"rate", "150"}});
    lines.push_back({{"taxable", "300"}});
  }
  return reply({{"status", "ready"}, {"kind", "Sales"}, {"party", {{"guid", "p"}, {"name", "Mehta Stores"}}}, {"items", items},
                {"quote", {{"lines", lines}, {"totals", {{"taxable", "15000"}, {"cgst", "1350"}, {"sgst", "1350"}, {"gross", "17700"}}}}}});
}

Json partyQuestion() {
  Json options = Json::array();
  for (int i = 0; i < 40; ++i)
    options.push_back({{"value", "p" + std::to_string(i)}, {"label", "Party " + std::to_string(i)}, {"detail", "Sundry Debtors"}});
  return reply({{"status", "ask"}, {"kind", "Sales"},
                {"questions", Json::array({{{"id", "item.0.rate"}, {"question", "At what rate?"}, {"options", options}}})}});
}

struct Rig {
  FakeClock clock;
  ScopedClock scoped{clock};
  MemoryPreferencesStore prefs;
  ScopedPreferences scopedPrefs{prefs};
  Json next;
  VoucherPromptScreenState state;
  Rig() {
    clock.setAutoAdvance(false);
    auto o = std::make_shared<VoucherPromptOpening>();
    o->companyGuid = kCompany;
    o->companyName = QStringLiteral("Bench Co");
    o->client = std::make_shared<const VoucherUnderstandClient>(makeCallRoute([this](QString, Json params) -> QCoro::Task<Json> {
      if (!params.contains("remoteId")) ++liveReads;
      co_return Json(next);
    }));
    o->resolver = std::make_shared<const VoucherPromptMasterResolver>(VoucherPromptMasterResolver::fromMasters(kCompany, VoucherMasters{}));
    o->makeRemoteId = [] { return QStringLiteral("rid"); };
    state.setLabelWidth([](const QString& l, double size) { return l.size() * size * 0.55; });
    state.setOpening(o);
    state.start();
  }
  void read(Json r, const QString& line) {
    next = std::move(r);
    state.setWords(line);
    auto job = state.understand(true, std::nullopt, true, false);
    while (!job.isReady()) QCoreApplication::processEvents();
  }
};

void QuestionBoxKeystroke(benchmark::State& s) {
  Rig rig;
  rig.read(partyQuestion(), QStringLiteral("sold 20 tin oil"));
  int n = 0;
  for (auto _ : s) {
    rig.state.questionView()->setFreeText(QString::number(++n % 1000));
    benchmark::DoNotOptimize(rig.state.questionView()->optionRows());
  }
}
BENCHMARK(QuestionBoxKeystroke)->Unit(benchmark::kMillisecond);

void EntryRebuildOfFiftyLines(benchmark::State& s) {
  Rig rig;
  rig.read(fiftyLines(), QStringLiteral("sold fifty things to mehta"));
  for (auto _ : s) {
    rig.state.refresh();
    benchmark::DoNotOptimize(rig.state.entryView()->entryRows());
  }
}
BENCHMARK(EntryRebuildOfFiftyLines)->Unit(benchmark::kMillisecond);

void TwoHundredTypedCharacters(benchmark::State& s) {
  for (auto _ : s) {
    Rig rig;
    rig.next = fiftyLines();
    liveReads = 0;
    QString line = QStringLiteral("sold ");
    for (int i = 0; i < 200; ++i) {
      line += QChar(u'a' + i % 26);
      rig.state.setWords(line);
      rig.clock.advance(std::chrono::milliseconds(i % 50 == 49 ? 700 : 120));  // a pause every fifty letters
      QCoreApplication::processEvents();
    }
    s.counters["live reads"] = liveReads;
  }
}
BENCHMARK(TwoHundredTypedCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
