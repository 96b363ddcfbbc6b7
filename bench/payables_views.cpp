// The payables views at scale, offscreen at 390x844, over maps made from the large sample books' open credit
// bills on the last day of the books (no cloud: the pages make no call but the voucher):
//   (a) the supplier with the most open bills in the payment timing page (SupplierDueDetail) and in a
//       payments-due supplier page (DueEvidence), each to its first frame against a 5-bill supplier's; goal: at
//       most twice (only the cards in sight are made);
//   (b) PayablesRankedBalances over every creditor to its 5 rows; goal: under 1 ms;
//   (c) an entry list of 2,000 entries to its first frame against 10 entries'; goal: at most twice.
// A frame here is the window polished and drawn by grabbing it.
// Last run (shared machine, load average about 30 from other helpers' builds), large books up to 31-Mar-2025,
// 8,971 open credit bills, Krishna Distributors, Mumbai 9 with the most (48):
//   (a) SupplierDueDetail 13.7 ms against 14.3 ms (0.96 times), DueEvidence 17.7 ms against 11.8 ms (1.50 times),
//       met (list rows made only in sight);
//   (b) 0.29 ms over 300 creditors, met (amounts read once; earlier 5.0 ms parsing them in every comparison);
//   (c) 15.6 ms against 8.2 ms, median 1.86 times of 5 runs (1.77 to 1.99), met: the entry list reads its
//       sections in place (earlier two copies of the 2,000 entries), pages hand their rows over without a copy,
//       taps are hashed, a first build fills the list in one run and money texts count in 64-bit integers
//       (earlier 20.1 ms against 8.5 ms, 2.38 times; 117 ms, 8.4 times, before that).
//   Since the list's first build holds 60 entries and asks for the rest after its first frame: (c) 1.15 to
//   1.36 times in five runs on a quiet machine, met (once 2.28 times with CI building beside it).
//   bench_payables_views   (VELMORA_BENCH_RUNS: runs per figure, 7 by default; VELMORA_BENCH_BOOKS)
#include <nlohmann/json.hpp>

#include "bench_app.h"
#include "bench_kit.h"
#include "bench_page_view.h"
#include "frame_clock.h"
#include "final/payables/payables_view_rows.h"
#include "final/payables/screen/payables_screens.h"
#include "kits/report/views/onb_motion.h"
#include "tests/payables_views/payables_books.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using namespace bench_kit;
using namespace payables_books;
namespace pv = payables_view;

double firstFrame(QQmlEngine& engine, const QString& qml, const Json& map) {
  // The host hands the page its map as text; writing it is the host's, reading it the page's.
  const QString text = QString::fromUtf8(json::dump(map));
  return bench_kit::makeToFirstFrame(engine, QUrl(u"qrc:/Velmora/Final/Payables/"_s + qml),
      {{u"companyGuid"_s, u"co-1"_s}, {u"companyName"_s, u"Sahyadri"_s}, {u"asOn"_s, u"20240331"_s}, {u"map"_s, text}});
}

double medianFrame(QQmlEngine& engine, const QString& qml, const Json& map, int runs) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) v.push_back(firstFrame(engine, qml, map));
  return median(v);
}

}  // namespace

int main(int argc, char** argv) {
  bench_kit::PageApp app(argc, argv);
  OnbMotion::setAnimationsOff(true);
  registerPayablesScreens();
  const auto [runs, size] = bench_kit::asked(7);
  const sb::Books books = sb::generate(1, size);
  std::string last = books.vouchers.front().date;
  for (const sb::Voucher& v : books.vouchers) last = std::max(last, v.date);
  std::set<std::string> creditors;
  for (const sb::Ledger& l : books.ledgers)
    if (underCreditors(books, l.parent)) creditors.insert(l.name);
  const std::vector<OpenBill> open = openCreditBills(books, creditors, last);
  std::map<std::string, std::vector<const OpenBill*>> bySupplier;
  for (const OpenBill& b : open) bySupplier[b.ledger].push_back(&b);
  std::string busiest;
  for (const auto& [name, bills] : bySupplier)
    if (busiest.empty() || bills.size() > bySupplier[busiest].size()) busiest = name;
  const std::vector<const OpenBill*>& his = bySupplier[busiest];
  std::printf("%s books up to %s: %zu open credit bills; most with %s: %zu\n", sb::sizeName(size), last.c_str(), open.size(),
              busiest.c_str(), his.size());

  const auto detailMap = [&](size_t n) {
    Json bills = Json::array(), entries = Json::array();
    for (size_t i = 0; i < n && i < his.size(); ++i) {
      const OpenBill& b = *his[i];
      bills.push_back({{"entry_label", "Purchase " + b.name}, {"reference", b.name}, {"display_date", b.date}, {"remaining_amount", sb::rupees(b.open())},
                       {"band", "overdue"}, {"pending_basis", "billTerms"}, {"pending_due_date", b.date}, {"voucher_guid", b.voucherGuid}});
      entries.push_back({{"label", "Purchase " + b.name}, {"payment_date", b.date}, {"estimated", false}, {"amount", sb::rupees(b.open())},
                         {"basis", "Recorded terms"}, {"voucher_guid", b.voucherGuid}, {"reference", b.name}, {"supplier", busiest}});
    }
    return std::pair{Json{{"row", {{"ledger_guid", "s"}, {"company_guid", "co-1"}, {"supplier", busiest}, {"amount", 1}, {"supporting_bills", bills}}}},
                     Json{{"title", "Supplier bills"}, {"section", "overdue"}, {"supplierLevel", true},
                          {"data", {{"supplier", busiest}, {"amount", 1}, {"count", n}, {"entries", entries}}}}};
  };
  QQmlEngine engine;
  engine.addImportPath(u"qrc:/"_s);
  const auto [detailAll, dueAll] = detailMap(his.size());
  const auto [detailFive, dueFive] = detailMap(5);
  firstFrame(engine, u"SupplierDueDetail.qml"_s, detailFive);  // the engine's first compile is not a page's cost
  const double detailBig = medianFrame(engine, u"SupplierDueDetail.qml"_s, detailAll, runs);
  const double detailSmall = medianFrame(engine, u"SupplierDueDetail.qml"_s, detailFive, runs);
  const double dueBig = medianFrame(engine, u"DueEvidence.qml"_s, dueAll, runs);
  const double dueSmall = medianFrame(engine, u"DueEvidence.qml"_s, dueFive, runs);
  std::printf("(a) SupplierDueDetail %zu bills %.1f ms against 5 bills %.1f ms: %.2f times, %s\n", his.size(), detailBig, detailSmall,
              detailBig / detailSmall, verdict(detailBig <= 2 * detailSmall));
  std::printf("(a) DueEvidence supplier %zu bills %.1f ms against 5 bills %.1f ms: %.2f times, %s\n", his.size(), dueBig, dueSmall,
              dueBig / dueSmall, verdict(dueBig <= 2 * dueSmall));

  // (b) Every creditor's closing as a position row.
  const std::vector<sb::Paise> closings = sb::ledgerClosings(books, last);
  std::vector<Json> rows;
  for (size_t i = 0; i < books.ledgers.size(); ++i)
    if (creditors.count(books.ledgers[i].name) && closings[i] > 0)
      rows.push_back({{"supplier", books.ledgers[i].name}, {"ledger_guid", books.ledgers[i].guid}, {"amount", sb::rupees(closings[i])}});
  std::vector<double> ranked;
  pv::Layout layout;
  for (int i = 0; i < std::max(runs, 50); ++i) {
    QElapsedTimer t;
    t.start();
    const pv::Built b = pv::rankedBalances(rows, false, 5, false, layout);
    ranked.push_back(msSince(t));
    if (b.allOf(u"graph"_s).size() != std::min<size_t>(5, rows.size())) std::exit(2);
  }
  std::printf("(b) PayablesRankedBalances over %zu creditors to 5 rows: median %.3f ms, %s\n", rows.size(), median(ranked),
              verdict(median(ranked) < 1));

  // (c) Entry lists.
  const auto entryMap = [](int n) {
    Json entries = Json::array();
    for (int i = 0; i < n; ++i)
      entries.push_back({{"voucher_guid", "v" + std::to_string(i)}, {"voucher_type", "Purchase"}, {"voucher_number", std::to_string(i)},
                         {"voucher_date", "20240105"}, {"amount", 1000 + i}});
    return Json{{"title", "Quiet suppliers"}, {"sections", Json::array({{{"heading", "Purchases"}, {"entries", entries}}})}};
  };
  {
    pv::PageInputs in;
    in.map = entryMap(2000);
    QElapsedTimer t;
    t.start();
    const pv::Built b = pv::entryListPage(in, layout);
    std::printf("    (rows of 2,000 entries built in %.1f ms)\n", msSince(t));
    const QByteArray text = json::dump(in.map);
    t.restart();
    (void)json::parse(text);
    std::printf("    (their map read in %.1f ms)\n", msSince(t));
    PayablesPageState state;
    t.restart();
    state.openWith(PayablesPageState::View::EntryList, in, nullptr);
    std::printf("    (the state opened in %.1f ms)\n", msSince(t));
  }
  const double listBig = medianFrame(engine, u"EntryList.qml"_s, entryMap(2000), runs);
  const double listSmall = medianFrame(engine, u"EntryList.qml"_s, entryMap(10), runs);
  std::printf("(c) EntryList 2,000 entries %.1f ms against 10 entries %.1f ms: %.2f times, %s\n", listBig, listSmall, listBig / listSmall,
              verdict(listBig <= 2 * listSmall));
  return 0;
}
