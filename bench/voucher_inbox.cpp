// The phone-voucher inbox over a local inbox of 5,000 rows (two years of history, one in ten with items):
//   first frame    the page with all rows against the page with 10 (goal: at most twice; only the rows in
//                  view are built)
//   filter, select a filter tap and a selection to their next frame (goal: under 16 ms each)
//   mirror         a cloud list of 499 rows mirrored into the 5,000-row table (goal: under 200 ms)
// Each figure is the median of the runs, printed beside its goal.
//   cmake --build build --target bench_voucher_inbox && build/bench_voucher_inbox
#include "core/async.h"
#include "database/database_helper.h"
#include "screens/home/voucher_inbox/voucher_inbox_screen_state.h"
#include "services/voucher_inbox/local_voucher_inbox_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace voucher_inbox;
using voucher_queue::QueueEntry;
using voucher_queue::QueueItem;

namespace {

const QString kCo = QStringLiteral("co-bench");

voucher_queue::VoucherQueuePayload payloadOf(int i) {
  voucher_queue::VoucherQueuePayload p;
  const QDate day = QDate(2023, 4, 1).addDays(i % 730);
  p.voucherTypeGuid = i % 10 == 0 ? QStringLiteral("vt-sales") : QStringLiteral("vt-rcpt");
  p.date = day.toString(QStringLiteral("yyyyMMdd"));
  p.partyLedgerGuid = QStringLiteral("l-party-%1").arg(i % 200);
  const double amount = 100 + i % 997;
  if (i % 10 == 0) {
    p.salesLedgerGuid = QStringLiteral("l-sales");
    p.items = {QueueItem{QStringLiteral("s-%1").arg(i % 50), {}, 2, amount / 2, {}, {}}};
    p.entries = {QueueEntry{*p.partyLedgerGuid, true, amount, {}, {}}};
  } else {
    p.entries = {QueueEntry{QStringLiteral("l-cash"), true, amount, {}, {}},
                 QueueEntry{*p.partyLedgerGuid, false, amount, {}, {}}};
  }
  return p;
}

std::vector<LocalInboxVoucher> localRows(int n) {
  std::vector<LocalInboxVoucher> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    LocalInboxVoucher r;
    r.remoteId = QStringLiteral("rid-%1").arg(i, 5, 10, QLatin1Char('0'));
    r.companyGuid = kCo;
    r.payload = payloadOf(i);
    r.voucherDate = r.payload.date;
    r.localStatus = i % 7 == 0 ? QStringLiteral("success") : i % 13 == 0 ? QStringLiteral("failed") : QStringLiteral("pending");
    r.cloudStatus = i % 7 == 0 ? QStringLiteral("posted") : QStringLiteral("queued");
    r.fetchedAt = QDateTime(QDate(2023, 4, 1).addDays(i % 730), QTime(9, 0)).toString(Qt::ISODateWithMs);
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<voucher_queue::PendingVoucherRow> cloudRows(int from, int n) {
  std::vector<voucher_queue::PendingVoucherRow> out;
  for (int i = from; i < from + n; ++i) {
    voucher_queue::PendingVoucherRow r;
    r.remoteId = QStringLiteral("rid-%1").arg(i, 5, 10, QLatin1Char('0'));
    r.userId = QStringLiteral("clerk@example.com");
    r.companyGuid = kCo;
    r.payload = payloadOf(i);
    r.status = QStringLiteral("queued");
    r.createdAt = QDateTime(QDate(2023, 4, 1).addDays(i % 730), QTime(9, 0), Qt::UTC);
    out.push_back(std::move(r));
  }
  return out;
}

VoucherInboxServices servicesOver(std::shared_ptr<std::vector<LocalInboxVoucher>> rows) {
  VoucherInboxServices s;
  s.open = [] {
    InboxOps o;
    o.thisPcId = []() -> QCoro::Task<QString> { co_return QStringLiteral("pc-bench"); };
    o.listNewMasters = [](QString, std::optional<QString>) -> QCoro::Task<std::vector<InboxNewMaster>> { co_return {}; };
    return o;
  };
  s.selectedCompanyGuid = []() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(kCo); };
  s.companyName = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(QStringLiteral("Bench Co")); };
  s.userEmail = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };  // no fetch
  s.listRows = [rows](QString) -> QCoro::Task<std::vector<LocalInboxVoucher>> { co_return std::vector<LocalInboxVoucher>(*rows); };
  s.loadNames = [](QStringList) -> QCoro::Task<voucher_queue::InboxNameBook> { co_return voucher_queue::InboxNameBook{}; };
  s.snack = [](const QString&, bool) {};
  return s;
}

void waitFrame(QQuickWindow& w) {
  bool framed = false;
  auto c = QObject::connect(&w, &QQuickWindow::frameSwapped, &w, [&] { framed = true; });
  w.requestUpdate();
  while (!framed) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QObject::disconnect(c);
}

struct Page {
  QQuickWindow window;
  QObject* made = nullptr;
  MobileVoucherInboxScreenState* state = nullptr;
  ~Page() { delete made; }
};

// From making the page to its first frame with the list loaded, in milliseconds.
double firstFrameMs(QQmlEngine& engine, std::shared_ptr<std::vector<LocalInboxVoucher>> rows, Page& page) {
  page.window.resize(1280, 800);
  page.window.show();
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Velmora/VoucherInbox/MobileVoucherInboxScreen.qml")));
  QElapsedTimer t;
  t.start();
  page.made = component.beginCreate(engine.rootContext());
  if (!page.made) {
    std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return -1;
  }
  qobject_cast<QQuickItem*>(page.made)->setParentItem(page.window.contentItem());
  qobject_cast<QQuickItem*>(page.made)->setSize(QSizeF(1280, 800));
  page.state = page.made->property("screenState").value<MobileVoucherInboxScreenState*>();
  page.state->setServices(servicesOver(rows));
  component.completeCreate();
  while (page.state->busyLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  waitFrame(page.window);
  return t.nsecsElapsed() / 1e6;
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

const char* verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QSG_RENDER_LOOP", "basic");
  QTemporaryDir home;
  qputenv("VELMORA_HOME", home.path().toUtf8());
  QGuiApplication app(argc, argv);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  const int runs = std::max(1, qEnvironmentVariableIsSet("VELMORA_BENCH_RUNS") ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") : 7);

  auto all = std::make_shared<std::vector<LocalInboxVoucher>>(localRows(5000));
  auto ten = std::make_shared<std::vector<LocalInboxVoucher>>(localRows(10));
  for (int i = 0; i < 2; ++i) {  // the engine's first loads of the views and fonts
    Page warm;
    firstFrameMs(engine, ten, warm);
  }
  std::vector<double> tenMs, allMs, filterMs, selectMs;
  for (int i = 0; i < runs; ++i) {
    {
      Page p;
      tenMs.push_back(firstFrameMs(engine, ten, p));
    }
    Page p;
    allMs.push_back(firstFrameMs(engine, all, p));
    for (int f : {1, 2, 3, 0}) {
      QElapsedTimer t;
      t.start();
      p.state->setFilter(f);
      waitFrame(p.window);
      filterMs.push_back(t.nsecsElapsed() / 1e6);
    }
    for (const char* id : {"rid-00003", "rid-00020", "rid-00041"}) {
      QElapsedTimer t;
      t.start();
      p.state->select(QString::fromLatin1(id));
      waitFrame(p.window);
      selectMs.push_back(t.nsecsElapsed() / 1e6);
    }
  }
  const double a = medianOf(allMs), b = medianOf(tenMs);
  std::printf("first frame: 5,000 rows %.1f ms, 10 rows %.1f ms: %.2f times (goal at most 2): %s\n", a, b, a / b,
              verdict(a <= 2 * b));
  const double f = medianOf(filterMs), s = medianOf(selectMs);
  std::printf("filter tap to its frame: %.1f ms (goal under 16): %s\n", f, verdict(f < 16));
  std::printf("selection to its frame: %.1f ms (goal under 16): %s\n", s, verdict(s < 16));

  // The mirror: 5,000 stored rows, then a complete list of 499 of them.
  DatabaseHelper helper(DatabaseHelper::Options{home.path(), QString()});
  LocalVoucherInboxService store(&helper);
  for (int from = 0; from < 5000; from += 500) waitForTask(store.mirrorFromCloud(cloudRows(from, 500), kCo, false, std::nullopt));
  std::vector<double> mirrorMs;
  for (int i = 0; i < runs; ++i) {
    auto list = cloudRows(4501 - i, 499);
    QElapsedTimer t;
    t.start();
    waitForTask(store.mirrorFromCloud(std::move(list), kCo, true, std::nullopt));
    mirrorMs.push_back(t.nsecsElapsed() / 1e6);
  }
  const double m = medianOf(mirrorMs);
  std::printf("mirror of 499 rows into 5,000: %.1f ms (goal under 200): %s\n", m, verdict(m < 200));
  std::printf("a run of 50 queued vouchers on the stand-ins: not measured here (WriteRunCases times one run of three)\n");
  waitForTask(helper.close());
  return 0;
}
