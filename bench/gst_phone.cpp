// The phone register and cross-check over the large books' busiest year of portal documents, as the
// register screen recomputes its view on every keystroke and the cross-check screen on every register.
// Goals: the view under 16 ms a keystroke; the cross-check under 50 ms.
#include "gst_recon/gst_portal_doc.h"
#include "services/gst/gst_cross_check.h"
#include "services/gst/gst_register_view.h"
#include "standins/gst_engine/gst_portal_books.h"

#include <benchmark/benchmark.h>
#include <QHash>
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

}  // namespace

BENCHMARK_MAIN();
