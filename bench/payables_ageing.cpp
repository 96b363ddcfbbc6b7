// The payables ageing's records at scale, over replies made from the large sample books' open credit bills on
// the last day of the books (no cloud, nothing drawn):
//   (a) the position check of the largest entries reply (every open bill under its supplier in one band);
//       goal: under 2 µs a row;
//   (b) the ageing columns over every creditor: a search keystroke ("a"), "Show 50 more" and a band step, each
//       as the records a rebuild needs (the build, and the layout measured through font metrics); goal: under
//       16 ms each.
// Last run (shared machine, load average about 17 from other helpers' builds), large books up to 31-Mar-2025,
// 300 creditors, 8,971 open credit bills:
//   (a) 900 rows in 0.21 ms, 0.24 µs a row, met;
//   (b) search "a" 7.7 ms, "Show 50 more" 1.7 ms, band step 1.4 ms, met (each text measured once and kept;
//       earlier 17.1 ms for the search, NOT met, measuring every text again).
//   bench_payables_ageing   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_kit.h"
#include "final/payables/payables_api.h"
#include "final/payables/payables_columns.h"
#include "tests/payables_views/payables_books.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cstdio>
#include <map>

namespace {

using namespace Qt::StringLiterals;
using namespace bench_kit;
using namespace payables_books;
namespace pc = payables_columns;

// Text measured by font metrics at the kit's sizes.
class MetricsMeasure : public pc::TextMeasure {
 public:
  QSizeF measure(const QString& text, pc::Style style, double lineHeight, std::optional<double> maxWidth) const override {
    QFont f;
    f.setPixelSize(style == pc::Style::chart ? 12 : style == pc::Style::figure ? 16 : 14);
    const QFontMetricsF m(f);
    const QRectF r = m.boundingRect(QRectF(0, 0, maxWidth.value_or(1e6), 1e6), Qt::TextWordWrap, text);
    return {r.width(), r.height() * lineHeight};
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 7);
  const sb::Size size = sb::sizeFromName(qEnvironmentVariable("VELMORA_BENCH_BOOKS", u"large"_s).toStdString()).value_or(sb::Size::Large);
  const sb::Books books = sb::generate(1, size);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  std::set<std::string> creditors;
  std::map<std::string, std::string> guidOf;
  for (const sb::Ledger& l : books.ledgers)
    if (underCreditors(books, l.parent)) {
      creditors.insert(l.name);
      guidOf[l.name] = l.guid;
    }
  const std::vector<OpenBill> open = openCreditBills(books, creditors, last);
  std::printf("%s books up to %s: %zu creditors, %zu open credit bills\n", sb::sizeName(size), last.c_str(), creditors.size(), open.size());

  // (a) Every open bill in one band's supplier rows.
  std::map<std::string, Json> bySupplier;
  for (const OpenBill& b : open) {
    Json& s = bySupplier[b.ledger];
    if (s.is_null())
      s = Json{{"company_guid", "co-1"}, {"ledger_guid", guidOf[b.ledger]}, {"supplier", b.ledger}, {"bills", Json::array()},
               {"drill", {{"selected_ageing_band", "91+"}, {"ledger_guid", guidOf[b.ledger]}}}};
    s["bills"].push_back({{"company_guid", "co-1"}, {"ledger_guid", guidOf[b.ledger]}, {"amount", sb::rupees(b.open())}, {"bill_date", b.date}});
  }
  Json bandRows = Json::array(), exportRows = Json::array();
  for (auto& [name, s] : bySupplier) {
    bandRows.push_back(s);
    exportRows.push_back({{"company_guid", "co-1"}, {"ledger_guid", s["ledger_guid"]}, {"supplier", name}});
  }
  payables_api::PayablesRequest r;
  r.asOn = QString::fromStdString(last);
  r.companyGuid = u"co-1"_s;
  r.view = u"entries"_s;
  r.band = u"91+"_s;
  const Json reply{{"question_id", "payables.position"},
                   {"scope", {{"company_guid", "co-1"}, {"as_on", last}, {"view", "entries"}, {"band", "91+"}}},
                   {"state", "available"},
                   {"owed_rows", exportRows},
                   {"debit_rows", Json::array()},
                   {"position", {{"totals", {{"total_owed", 1}, {"supplier_overpaid_total", 0}}}}},
                   {"ageing", {{"export_rows", exportRows}}},
                   {"entries", {{"band_suppliers", bandRows}}}};
  const double rows = double(2 * exportRows.size() + bandRows.size());
  std::vector<double> checks;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    payables_api::check(reply, r);
    checks.push_back(msSince(t));
  }
  const double perRow = median(checks) * 1000.0 / rows;
  std::printf("(a) check of %.0f rows: %.3f ms, %.3f µs a row (goal under 2): %s\n", rows, median(checks), perRow, verdict(perRow < 2));

  // (b) The columns over every creditor with his open bills by band.
  pc::Inputs in;
  in.bandKeys = {u"0-30"_s, u"31-60"_s, u"61-90"_s, u"91+"_s};
  for (const QString& b : in.bandKeys) in.bandWords.insert(b, b + u" days"_s);
  std::map<std::string, Json> rowOf;
  for (const OpenBill& b : open) {
    Json& row = rowOf[b.ledger];
    if (row.is_null())
      row = Json{{"company_guid", "co-1"}, {"ledger_guid", guidOf[b.ledger]}, {"supplier", b.ledger}, {"amount", 0.0},
                 {"band_amounts", Json::object()}, {"band_counts", Json::object()}};
    const std::int64_t age = days(b.date, last);
    const std::string band = age <= 30 ? "0-30" : age <= 60 ? "31-60" : age <= 90 ? "61-90" : "91+";
    row["amount"] = row["amount"].get<double>() + double(b.open()) / 100.0;
    row["band_amounts"][band] = row["band_amounts"].value(band, 0.0) + double(b.open()) / 100.0;
    row["band_counts"][band] = row["band_counts"].value(band, 0) + 1;
  }
  for (auto& [name, row] : rowOf) in.agedRows.push_back(row);
  MetricsMeasure metrics;
  const pc::CachedMeasure measure(metrics);
  // The first frame measures every text; what is timed below is the rebuild after it.
  (void)pc::layout(390 - 32, in, pc::build(in, pc::State{}), false, measure);
  const auto step = [&](const std::function<void(pc::State&)>& change, const pc::State& from) {
    std::vector<double> v;
    for (int i = 0; i < runs; ++i) {
      pc::State s = from;
      QElapsedTimer t;
      t.start();
      change(s);
      const pc::Shown shown = pc::build(in, s);
      const pc::Geometry g = pc::layout(390 - 32, in, shown, s.fullRupees, measure);
      (void)g;
      v.push_back(msSince(t));
    }
    return median(v);
  };
  const double search = step([](pc::State& s) { s.search = u"a"_s; }, pc::State{});
  const double more = step([](pc::State& s) { pc::showMore(s); }, pc::State{});
  pc::State single;
  single.singleBand = true;
  const double band = step([&](pc::State& s) { pc::shift(s, 4, pc::Scroll{}, 1); }, single);
  std::printf("(b) %zu creditors: search \"a\" %.2f ms, \"Show 50 more\" %.2f ms, band step %.2f ms (goal under 16 each): %s\n",
              in.agedRows.size(), search, more, band, verdict(search < 16 && more < 16 && band < 16));
  return 0;
}
