// The phone register and cross-check over the large books' busiest year of portal documents, as the
// register screen recomputes its view on every keystroke and the cross-check screen on every register.
// Goals: the view under 16 ms a keystroke; the cross-check under 50 ms; the register screen's work before its
// first frame at most twice a 100-document year's; the reconciliation reply read on a worker, the UI thread
// never held over 16 ms by the fetch (BM_ReconciliationFetchUiBlock: `ui_max_block_ms`).
#include "gst_recon/gst_bvp_row_wire.h"
#include "gst_recon/gst_portal_doc.h"
#include "screens/gst/phone/gst_phone_cross_check.h"
#include "screens/gst/phone/gst_phone_register.h"
#include "services/api/api_cache.h"
#include "services/api/auth_tokens.h"
#include "services/api/fast_json.h"
#include "core/on_worker.h"
#include "services/gst/gst_phone_bvp.h"
#include "services/gst/gst_cross_check.h"
#include "services/gst/gst_register_view.h"
#include "standins/gst_engine/gst_portal_books.h"

#include "tests/api/api_test_support.h"
#include "tests/support/cloud_client_stores.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace {

using gst_recon::GstDoc;
using gst_recon::GstDocPtr;

// The year's documents as the register sends them: sections in lower case, a GSTR-2A note in "cdn".
const std::vector<GstDocPtr>& year() {
  static const std::vector<GstDocPtr> docs = [] {
    const auto books = sample_books::generate(61, sample_books::Size::Large);
    const auto portal = gst_engine_standin::makePortalBooks(books, 61);
    QHash<QString, int> perYear;
    for (const Json& d : portal.docs) ++perYear[json::textOf(d, "financialYear")];
    QString busiest;
    for (auto it = perYear.begin(); it != perYear.end(); ++it)
      if (busiest.isEmpty() || it.value() > perYear.value(busiest)) busiest = it.key();
    std::vector<GstDocPtr> out;
    for (Json d : portal.docs) {
      if (json::textOf(d, "financialYear") != busiest) continue;
      std::string section = d.value("section", "");
      for (char& c : section) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (d.value("source", "") == "2A" && section == "cdnr") section = "cdn";
      d["section"] = section;
      out.push_back(GstDoc::make(std::move(d)));
    }
    return out;
  }();
  return docs;
}

// A supplier's name typed one letter at a time, then cleared: each keystroke is one view.
void BM_RegisterViewKeystroke(benchmark::State& state) {
  const auto& docs = year();
  const QString typed = docs.front()->supplierName().left(6).toLower();
  const GstRegisterBase base(docs);  // once per register read
  GstRegisterQuery query;
  qint64 shown = 0;
  int k = 0;
  for (auto _ : state) {
    query = query.copyWith({.search = typed.left(k % (typed.size() + 1))});
    const GstRegisterView view = gstRegisterView(base, query);
    shown = qint64(view.documents.size());
    benchmark::DoNotOptimize(view.summary.get());
    ++k;
  }
  state.counters["documents"] = double(docs.size());
  state.counters["last_shown"] = double(shown);
}
BENCHMARK(BM_RegisterViewKeystroke)->Unit(benchmark::kMillisecond);

// The register as it arrives: collapsed and read once before the first view.
void BM_RegisterBase(benchmark::State& state) {
  const auto& docs = year();
  for (auto _ : state) {
    const GstRegisterBase base(docs);
    benchmark::DoNotOptimize(base.entries(true).data());
  }
  state.counters["documents"] = double(docs.size());
}
BENCHMARK(BM_RegisterBase)->Unit(benchmark::kMillisecond);

void BM_CrossCheckYear(benchmark::State& state) {
  const auto& docs = year();
  qint64 rows = 0;
  for (auto _ : state) {
    const GstCrossCheck x = gstCrossCheck(docs);
    rows = qint64(x.rows.size());
    benchmark::DoNotOptimize(x.atRiskTax);
  }
  state.counters["documents"] = double(docs.size());
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CrossCheckYear)->Unit(benchmark::kMillisecond);

// The register screen's first frame: on a worker the base and every document's card are made once; on the UI
// thread the view, the cards looked up and the list model filled (the list then draws only the cards in sight).
// The UI thread's part over the year against its first 100 documents, and the worker's apart.
struct PreparedRegister {
  explicit PreparedRegister(std::vector<GstDocPtr> docs) : base(std::move(docs)) {
    for (const auto& e : base.entries(true)) cards.insert(e.doc.get(), gstPhoneRegisterCard(*e.doc, QStringLiteral("ALL")));
  }
  GstRegisterBase base;
  QHash<const GstDoc*, GstPhoneRegisterCard> cards;
};

std::vector<GstDocPtr> firstOf(size_t limit) {
  const auto& all = year();
  return std::vector<GstDocPtr>(all.begin(), all.begin() + qsizetype(std::min(limit, all.size())));
}

// The worker also works out the first view; the UI thread fills the model with the first 60 cards before the
// first frame and appends the rest on the next turn (measured apart).
constexpr size_t kFirstCards = 60;
void registerFirstFrameUi(benchmark::State& state, size_t limit) {
  const PreparedRegister prepared(firstOf(limit));
  const GstRegisterView firstView = gstRegisterView(prepared.base, GstRegisterQuery{});
  for (auto _ : state) {
    KeyedListModel<GstPhoneRegisterCard> model({{"cardKey", &GstPhoneRegisterCard::key}, {"title", &GstPhoneRegisterCard::title}},
                                               [](const GstPhoneRegisterCard& c) { return c.key; });
    const GstRegisterView& view = firstView;  // the screen moves it out of the worker's result
    std::vector<GstPhoneRegisterCard> cards;
    const size_t n = std::min(view.documents.size(), kFirstCards);
    cards.reserve(n);
    for (size_t i = 0; i < n; ++i) cards.push_back(prepared.cards.value(view.documents[i].get()));
    model.setRows(std::move(cards));
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["documents"] = double(prepared.base.entries(false).size());
}
void BM_RegisterFirstFrameUiYear(benchmark::State& state) { registerFirstFrameUi(state, size_t(-1)); }
void BM_RegisterFirstFrameUi100(benchmark::State& state) { registerFirstFrameUi(state, 100); }
BENCHMARK(BM_RegisterFirstFrameUiYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterFirstFrameUi100)->Unit(benchmark::kMillisecond);

// The turn after the first frame: the rest of the year's cards appended.
void BM_RegisterSecondStepYear(benchmark::State& state) {
  const PreparedRegister prepared(firstOf(size_t(-1)));
  const GstRegisterView view = gstRegisterView(prepared.base, GstRegisterQuery{});
  for (auto _ : state) {
    state.PauseTiming();
    KeyedListModel<GstPhoneRegisterCard> model({{"cardKey", &GstPhoneRegisterCard::key}}, [](const GstPhoneRegisterCard& c) { return c.key; });
    std::vector<GstPhoneRegisterCard> first;
    for (size_t i = 0; i < kFirstCards; ++i) first.push_back(prepared.cards.value(view.documents[i].get()));
    model.setRows(std::move(first));
    state.ResumeTiming();
    std::vector<GstPhoneRegisterCard> rest;
    for (size_t i = kFirstCards; i < view.documents.size(); ++i) rest.push_back(prepared.cards.value(view.documents[i].get()));
    model.appendRows(std::move(rest));
    benchmark::DoNotOptimize(model.rowCount());
  }
}
BENCHMARK(BM_RegisterSecondStepYear)->Unit(benchmark::kMillisecond);

void BM_RegisterPrepareWorkerYear(benchmark::State& state) {
  const auto docs = firstOf(size_t(-1));
  for (auto _ : state) {
    const PreparedRegister p(docs);
    benchmark::DoNotOptimize(p.cards.size());
  }
}
BENCHMARK(BM_RegisterPrepareWorkerYear)->Unit(benchmark::kMillisecond);

// A keystroke on the register screen: the view and the model updated from the cards made beforehand.
void BM_RegisterScreenKeystroke(benchmark::State& state) {
  const PreparedRegister prepared(firstOf(size_t(-1)));
  KeyedListModel<GstPhoneRegisterCard> model({{"cardKey", &GstPhoneRegisterCard::key}, {"title", &GstPhoneRegisterCard::title}},
                                             [](const GstPhoneRegisterCard& c) { return c.key; });
  const QString typed = year().front()->supplierName().left(6).toLower();
  GstRegisterQuery query;
  int k = 0;
  for (auto _ : state) {
    query = query.copyWith({.search = typed.left(k % (typed.size() + 1))});
    const GstRegisterView view = gstRegisterView(prepared.base, query);
    std::vector<GstPhoneRegisterCard> cards;
    cards.reserve(view.documents.size());
    for (const auto& d : view.documents) cards.push_back(prepared.cards.value(d.get()));
    model.setRows(std::move(cards));
    ++k;
  }
}
BENCHMARK(BM_RegisterScreenKeystroke)->Unit(benchmark::kMillisecond);

// A keystroke in the cross-check's search: the rows through filter and search, laid out in groups, the model updated.
void BM_CrossCheckKeystroke(benchmark::State& state) {
  const GstCrossCheck x = gstCrossCheck(year());
  std::vector<std::array<GstPhoneCrossCheckItem, 2>> cards(x.rows.size());
  for (int i = 0; i < int(x.rows.size()); ++i)
    cards[size_t(i)] = {gstPhoneCrossCheckCard(x, i, false), gstPhoneCrossCheckCard(x, i, true)};
  KeyedListModel<GstPhoneCrossCheckItem> model({{"itemKey", &GstPhoneCrossCheckItem::key}},
                                               [](const GstPhoneCrossCheckItem& c) { return c.key; });
  const QString typed = year().front()->supplierName().left(5).toLower();
  int k = 0;
  for (auto _ : state) {
    const auto visible = gstPhoneCrossCheckVisible(x, QStringLiteral("ALL"), typed.left(k % (typed.size() + 1)));
    model.setRows(gstPhoneCrossCheckItems(x, visible, true, cards));
    ++k;
  }
  state.counters["rows"] = double(x.rows.size());
}
BENCHMARK(BM_CrossCheckKeystroke)->Unit(benchmark::kMillisecond);

// The largest reconciliation reply: one wire row per portal document of the large books' busiest year (more
// rows than the year's vouchers and documents can pair into). It is read on a worker; the UI thread only takes
// the finished record. The envelope's parse, which the cloud client does as the reply lands, apart.
const Json& largestReply() {
  static const Json reply = [] {
    Json rows = Json::array();
    for (const auto& d : year()) {
      gst_recon::GstBvpRow::Init init;
      init.gstin = d->supplierGstin();
      init.supplier = d->supplierName();
      init.invoiceNo = d->docNo();
      init.portalInvoiceNo = d->docNo();
      init.date = QStringLiteral("20240515");
      init.portalTax = d->totalTax();
      init.portalValue = d->invoiceValue();
      init.booksValue = d->invoiceValue();
      init.booksGst = d->totalTax();
      init.bucket = gst_recon::GstBucket::matched;
      rows.push_back(gst_recon::gstBvpRowToJson(gst_recon::GstBvpRow::fromWire(init, init.bucket, {})));
    }
    const size_t n = rows.size();
    return Json{{"rows", std::move(rows)}, {"published", {{"matched", n}}}};
  }();
  return reply;
}

void BM_ReconciliationReplyRead(benchmark::State& state) {
  const Json& reply = largestReply();
  qint64 read = 0;
  for (auto _ : state) {
    const GstPhoneBvp bvp = gstPhoneBvpFromReply(reply);
    read = qint64(bvp.rows.size());
    benchmark::DoNotOptimize(bvp.rows.data());
  }
  state.counters["rows"] = double(read);
}
BENCHMARK(BM_ReconciliationReplyRead)->Unit(benchmark::kMillisecond);

void BM_ReconciliationEnvelopeParse(benchmark::State& state) {
  const std::string text = Json{{"ok", true}, {"data", largestReply()}}.dump();
  for (auto _ : state) {
    const Json doc = fast_json::parse(text);
    benchmark::DoNotOptimize(doc.size());
  }
  state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ReconciliationEnvelopeParse)->Unit(benchmark::kMillisecond);

// The whole fetch as the books-vs-portal screen runs it, through the cloud client over a transport that hands
// back the largest reply's bytes at once: from the call to the record in hand. A 1 ms timer on the UI thread
// measures the longest stretch the thread was held (the goal: never over 16 ms).
void BM_ReconciliationFetchUiBlock(benchmark::State& state) {
  CloudClientStores stores;
  stores.session.email = QStringLiteral("owner@example.com");
  stores.session.accountId = QStringLiteral("ws-1");
  stores.session.device = QStringLiteral("gen-00112233445566778899aabbccddeeff");
  ApiCache cache(stores.home.path() + QStringLiteral("/api_cache.db"));
  auto transport = std::make_shared<api_test::ScriptedTransport>();
  transport->fallback = api_test::ok(largestReply());
  ApiClient::Options options;
  options.baseUrl = QStringLiteral("https://cloud.test");
  options.cache = &cache;
  ApiClient client(transport, std::make_shared<StaticAuthTokens>(TokenResult::ok("tok-1")), options);
  ApiClient::setInstance(&client);
  double worst = 0, bytes = double(transport->fallback.reply->body.size());
  qint64 rows = 0;
  for (auto _ : state) {
    QElapsedTimer sinceTick;
    double held = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      held = std::max(held, sinceTick.nsecsElapsed() / 1e6);
      sinceTick.restart();
    });
    sinceTick.start();
    tick.start();
    GstPhoneBvp bvp = testing_support::run(gstFetchPhoneBvp({QStringLiteral("C1"), QStringLiteral("27AAAAA1111A1Z1"),
                                                             QStringLiteral("2024-25"), QStringLiteral("20240401"),
                                                             QStringLiteral("20250331")}));
    held = std::max(held, sinceTick.nsecsElapsed() / 1e6);
    tick.stop();
    rows = qint64(bvp.rows.size());
    worst = std::max(worst, held);
    // A screen keeps the record; freeing it is no part of the fetch.
    freeOnWorker(std::move(bvp));
  }
  ApiClient::setInstance(nullptr);
  state.counters["ui_max_block_ms"] = worst;
  state.counters["rows"] = double(rows);
  state.counters["bytes"] = bytes;
}
BENCHMARK(BM_ReconciliationFetchUiBlock)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
