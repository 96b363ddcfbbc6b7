// The receipt sources page as the cash and bank benches time it: the source with the most ledgers opened, to
// its first frame, and back; and the pieces those benches share: their cloud, and a page loaded in the test
// harness.
#pragma once

#include <nlohmann/json.hpp>

#include "bench_kit.h"
#include "core/call_route.h"
#include "final/question_bank/cash_bank/receipt_sources_screen.h"
#include "standins/cloud/ingest/cash_bank_routes.h"
#include "tests/sales_bill/sales_bill_cloud.h"
#include "tests/support/qml_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSize>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench_cash_bank {

// The sales-bill fixture's cloud with the cash and bank routes, asked straight.
struct CashBankCloud final : sales_bill_cloud::SalesBillCloud {
  CashBankCloud() {
    cloud_standin::registerCashBankRoutes(standin, cloud, std::make_shared<cloud_standin::CashBankSwitches>());
  }
  void TestBody() override {}
  Json ask(const QString& name, const Json& args) { return testing_support::run(client->rpc(name, args)); }
};

// The least and the median of some timings; -1 where none were taken.
struct Figure {
  double min = -1, median = -1;
};
inline Figure figure(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? Figure{} : Figure{v.front(), v[v.size() / 2]};
}

// Runs the window until a frame is drawn after `ready` holds.
inline bool frameAfter(QmlHarness& h, const std::function<bool()>& ready) {
  bool swapped = false;
  const auto c = QObject::connect(h.window(), &QQuickWindow::frameSwapped, h.window(), [&] { swapped = swapped || ready(); });
  QElapsedTimer limit;
  limit.start();
  while (!swapped && limit.elapsed() < 60000) {
    if (ready()) h.window()->update();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  QObject::disconnect(c);
  return swapped;
}

// The drill over `sources` (the year's receipt sources reply, answered by `call`), `runs` times, and its line:
// 0, or 1 once it has said which frame never came.
inline int receiptSourcesDrill(const Json& sources, const CallRoutePtr& call, const std::string& company, const std::string& from,
                               const std::string& to, int runs) {
  using bench_kit::msSince;
  using bench_kit::verdict;
  std::vector<double> downMs, upMs;
  QString widest;
  std::size_t widestLedgers = 0;
  for (const Json& c : sources["categories"])
    if (c["ledgers"].size() >= widestLedgers) widestLedgers = c["ledgers"].size(), widest = QString::fromStdString(c["id"].get<std::string>());
  const QUrl sourcesView(QStringLiteral("qrc:/Velmora/Final/CashBankQuestions/ReceiptSourcesScreen.qml"));
  const QVariantMap sourcesProps{{QStringLiteral("listingId"), QStringLiteral("cash_bank.receipt_sources.v1")},
                                 {QStringLiteral("companyGuid"), QString::fromStdString(company)},
                                 {QStringLiteral("companyName"), QStringLiteral("Sample Books")},
                                 {QStringLiteral("fromYmd"), QString::fromStdString(from)},
                                 {QStringLiteral("toYmd"), QString::fromStdString(to)},
                                 {QStringLiteral("call"), QVariant::fromValue(call)}};
  for (int r = 0; r < runs && !widest.isEmpty(); ++r) {
    QmlHarness h;
    ReceiptSourcesScreenState* state = nullptr;
    h.load(sourcesView, sourcesProps, QSize(390, 844), [&](QObject* st) { state = qobject_cast<ReceiptSourcesScreenState*>(st); });
    if (!state || !h.window()) return std::fprintf(stderr, "the receipt sources page did not load\n"), 1;
    h.window()->show();
    if (!frameAfter(h, [&] { return state->body() == ReceiptSourcesScreenState::Body::Main; })) return std::fprintf(stderr, "no main frame\n"), 1;
    h.settleLayout();
    QElapsedTimer t;
    t.start();
    state->openSource(widest, 0);
    if (!frameAfter(h, [&] { return state->depth() == 1; })) return std::fprintf(stderr, "no drill frame\n"), 1;
    downMs.push_back(msSince(t));
    h.settleLayout();
    t.restart();
    state->takeBack();
    if (!frameAfter(h, [&] { return state->depth() == 0; })) return std::fprintf(stderr, "no frame back\n"), 1;
    upMs.push_back(msSince(t));
  }
  const Figure df = figure(downMs), uf = figure(upMs);
  std::printf("(e) receipt drill to a source of %zu ledgers: min %.1f / median %.1f ms (goal under 16) %s; back min %.1f / median "
              "%.1f ms (goal under 16) %s\n",
              widestLedgers, df.min, df.median, verdict(df.median >= 0 && df.median < 16), uf.min, uf.median,
              verdict(uf.median >= 0 && uf.median < 16));
  return 0;
}

}  // namespace bench_cash_bank
