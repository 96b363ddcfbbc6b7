// Every request's reply is bounded in size and in time: a program on Tally's port that streams without
// end (no Content-Length, so only the connection's close would end the reply) is cut off at the cap of
// the request's kind, or at the time limit, with a sentence naming the request.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/log.h"
#include "services/tally/tally_service.h"
#include "tally_test_support.h"

namespace reply_bounds_test {

using namespace std::chrono_literals;

// Answers every request with 200, no Content-Length and "<ENVELOPE>", then text: as fast as the socket
// takes it (a flood) or a line every `tick` (a trickle). Each connection closes after `most`
// bytes or `longest` real time, so that a client without bounds reads a whole (useless) reply rather
// than filling memory or running for ever.
class EndlessServer {
 public:
  enum class Pace { Flood, Trickle };
  EndlessServer(Pace pace, qint64 most, std::chrono::milliseconds longest,
                std::chrono::milliseconds tick = std::chrono::milliseconds(10))
      : pace_(pace), most_(most), longest_(longest), tick_(tick) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) serve(s);
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  int connections() const { return connections_; }
  // Each connection that has gone: how long it was open (real time) and whether this end closed it.
  struct Ended {
    qint64 ms;
    bool closedHere;
  };
  const std::vector<Ended>& ended() const { return ended_; }
  // Runs the event loop until every connection's end has been seen here, or `most` real time is up.
  bool waitForEveryEnd(std::chrono::milliseconds most) {
    QElapsedTimer t;
    t.start();
    while (int(ended_.size()) < connections_) {
      if (t.elapsed() > most.count()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }

 private:
  void serve(QTcpSocket* s) {
    ++connections_;
    auto* open = new QElapsedTimer;
    open->start();
    QObject::connect(s, &QTcpSocket::disconnected, s, [s, open, this] {
      ended_.push_back({open->elapsed(), s->property("closedHere").toBool()});
      s->deleteLater();
    });
    auto* sent = new qint64(0);
    QObject::connect(s, &QObject::destroyed, [sent, open] {
      delete sent;
      delete open;
    });
    const auto finish = [s] {
      if (s->state() != QAbstractSocket::ConnectedState) return;
      s->setProperty("closedHere", true);
      s->disconnectFromHost();
    };
    const auto send = [s, sent, finish, this](const QByteArray& bytes) {
      if (s->state() != QAbstractSocket::ConnectedState) return;
      if (*sent >= most_) return finish();
      s->write(bytes);
      *sent += bytes.size();
    };
    QTimer::singleShot(longest_, s, finish);
    QObject::connect(s, &QTcpSocket::readyRead, s, [s, send, this] {
      s->readAll();
      if (s->property("answered").toBool()) return;
      s->setProperty("answered", true);
      s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n<ENVELOPE>\r\n");
      if (pace_ == Pace::Flood) {
        static const QByteArray chunk = QByteArray("<LEDGER NAME=\"Cash\"><GUID>g</GUID></LEDGER>\r\n").repeated(1500);
        QObject::connect(s, &QTcpSocket::bytesWritten, s, [s, send] {
          if (s->bytesToWrite() < 4 * chunk.size()) send(chunk);
        });
        send(chunk);
      } else {
        auto* tick = new QTimer(s);
        QObject::connect(tick, &QTimer::timeout, s, [send] { send("<L>x</L>\r\n"); });
        tick->start(tick_);
      }
    });
  }

  // Before the server: a socket still open when the server goes reports its end here as it goes.
  std::vector<Ended> ended_;
  QTcpServer server_;
  Pace pace_;
  qint64 most_;
  std::chrono::milliseconds longest_;
  std::chrono::milliseconds tick_;
  int connections_ = 0;
};

const QString kCompany = QStringLiteral("Acme Traders");
const QString kFrom = QStringLiteral("20260401");
const QString kTo = QStringLiteral("20260430");
const QString kGuid = QStringLiteral("1a2b3c4d-0000-4a5b-8c6d-0123456789ab-00000001");

// Caps unlike each other, so that each request shows which it was held to.
TallyReplyBounds testBounds(std::chrono::milliseconds total) {
  TallyReplyBounds b;
  b.companies = 64 * 1024;
  b.masters = 96 * 1024;
  b.voucherLists = 128 * 1024;
  b.voucherCount = 160 * 1024;
  b.voucherBatch = 192 * 1024;
  b.month = 224 * 1024;
  b.report = 256 * 1024;
  b.any = 288 * 1024;
  b.total = total;
  return b;
}

// A request made through the client; gives how many months failed (a month stream) or 0.
struct Call {
  const char* name;
  TallyRequestKind kind;
  std::function<QCoro::Task<int>(TallyService&)> run;
};

template <class T>
std::function<QCoro::Task<int>(TallyService&)> calling(std::function<QCoro::Task<T>(TallyService&)> f) {
  return [f](TallyService& s) -> QCoro::Task<int> {
    co_await f(s);
    co_return 0;
  };
}

QCoro::Task<void> takeNothing(QList<LedgerClosingData>, int, int, QString, QList<MonthEntry>) { co_return; }

QCoro::Task<int> ledgerClosings(TallyService& s) {
  const LedgerClosingTotals t = co_await s.streamLedgerClosingBalances(kCompany, kFrom, takeNothing);
  co_return int(t.failedMonths.size());
}

QCoro::Task<int> stockClosings(TallyService& s) {
  co_return int((co_await s.getStockClosingBalances(kCompany, kFrom)).failedMonths.size());
}

QCoro::Task<int> stockClosingsByGuid(TallyService& s) {
  const QStringList guids(kGuid);
  const StockClosings c = co_await s.getStockClosingBalancesByGuids(kCompany, guids, kFrom);
  co_return int(c.failedMonths.size());
}

std::vector<Call> everyRequest() {
  using K = TallyRequestKind;
  using S = TallyService;
  const auto batchOf = [](TallyService& s) { return s.fetchVoucherBatch(kCompany, kFrom, kTo, {kGuid}); };
  return {
      {"company list", K::Companies, calling<QString>([](S& s) { return s.getCompanyList(); })},
      {"company detail", K::Companies, calling<QString>([](S& s) { return s.getCompanyDetail(kCompany); })},
      {"groups", K::Masters, calling<QString>([](S& s) { return s.getAllGroups(kCompany, 0); })},
      {"ledgers", K::Masters, calling<QString>([](S& s) { return s.getAllLedgers(kCompany, 0, kFrom, kTo); })},
      {"stock groups", K::Masters, calling<QString>([](S& s) { return s.getAllStockGroups(kCompany, 0); })},
      {"stock items", K::Masters, calling<QString>([](S& s) { return s.getAllStockItems(kCompany, 0); })},
      {"units", K::Masters, calling<QString>([](S& s) { return s.getAllUnits(kCompany, 0); })},
      {"godowns", K::Masters, calling<QString>([](S& s) { return s.getAllGodowns(kCompany, 0); })},
      {"voucher types", K::Masters, calling<QString>([](S& s) { return s.getVoucherTypes(kCompany, 0); })},
      {"a master read once", K::Masters,
       calling<TallyReply>([](S& s) { return s.masterReply(TallyMaster::Ledgers, kCompany, 0); })},
      {"voucher types read once", K::Masters, calling<TallyReply>([](S& s) { return s.voucherTypesReply(kCompany); })},
      {"voucher GUIDs", K::VoucherLists,
       calling<QStringList>([](S& s) { return s.fetchVoucherGUIDs(kCompany, kFrom, kTo); })},
      {"changed voucher GUIDs", K::VoucherLists,
       calling<QStringList>([](S& s) { return s.fetchChangedVoucherGUIDs(kCompany, 5, kFrom, kTo); })},
      {"alteration ids", K::VoucherLists,
       calling<QMap<QString, qint64>>([](S& s) { return s.fetchVoucherGuidAlterIds(kCompany, kFrom, kTo); })},
      {"all vouchers' GUIDs", K::VoucherLists,
       calling<QString>([](S& s) { return s.getAllVouchersGuid(kCompany, kFrom, kTo); })},
      {"all vouchers' GUIDs read once", K::VoucherLists,
       calling<TallyReply>([](S& s) { return s.allVouchersGuidReply(kCompany, kFrom, kTo); })},
      {"voucher count", K::VoucherCount, calling<qint64>([](S& s) { return s.getVoucherCount(kCompany, kFrom, kTo); })},
      {"voucher batch", K::VoucherBatch, calling<QString>(batchOf)},
      {"voucher batch read once", K::VoucherBatch,
       calling<TallyReply>([](S& s) { return s.fetchVoucherBatchReply(kCompany, kFrom, kTo, {kGuid}); })},
      {"vouchers by GUID", K::VoucherBatch,
       calling<QList<Voucher>>([](S& s) { return s.fetchVouchersByGuids(kCompany, {kGuid}, kFrom, kTo); })},
      // A month that cannot be read does not stop its stream: it is named in the result.
      {"ledger closings", K::Month, ledgerClosings},
      {"stock closings", K::Month, stockClosings},
      {"stock closings by GUID", K::Month, stockClosingsByGuid},
      {"trial balance", K::Report, calling<QString>([](S& s) { return s.getTrialBalance(kCompany, kFrom, kTo); })},
      {"profit and loss", K::Report, calling<QString>([](S& s) { return s.getProfitAndLoss(kCompany, kFrom, kTo); })},
      {"balance sheet", K::Report, calling<QString>([](S& s) { return s.getBalanceSheet(kCompany, kFrom, kTo); })},
      {"a report read once", K::Report,
       calling<TallyReply>([](S& s) { return s.reportReply(QStringLiteral("Trial Balance"), kCompany, kFrom, kTo); })},
      {"a request of the caller's own", K::Any,
       calling<QString>([](S& s) { return s.getTallyData(TallyRequestText::companyList()); })},
  };
}

// What the call failed with: the sentence it threw, or (a month stream, which does not throw) what it
// wrote to the diagnostics.
QString failureOf(const Call& call, TallyService& service) {
  vlog::Capture log;
  int failedMonths = 0;
  try {
    failedMonths = runTask(call.run(service));
  } catch (const TallyReplyTooLargeError& e) {
    return QStringLiteral("too large: ") + e.userMessage();
  } catch (const TallyTimeLimitError& e) {
    return QStringLiteral("too slow: ") + e.userMessage();
  } catch (const VelmoraError& e) {
    return QStringLiteral("other: ") + e.userMessage();
  }
  if (failedMonths != 1) return QStringLiteral("months failed: %1").arg(failedMonths);
  return QStringLiteral("log: ") + log.lines().join(QLatin1Char('\n'));
}

QString kib(qint64 bytes) { return QStringLiteral("%1 KB").arg(bytes / 1024); }

TEST(TallyRepliesAreBounded, AReplyPastItsKindsCapIsCutOffThere) {
  FakeClock clock;  // the retries' pauses pass at once
  ScopedClock scopedClock(clock);
  // Far past every cap, and never before the caps are reached however slowly this machine runs.
  EndlessServer server(EndlessServer::Pace::Flood, 16 * 1024 * 1024, 60s);
  TallySettings settings(server.url());
  const TallyReplyBounds bounds = testBounds(60s);
  TallyService service(TallyServiceOptions{nullptr, 60s, bounds});
  for (const Call& call : everyRequest()) {
    SCOPED_TRACE(call.name);
    const QString failure = failureOf(call, service);
    const qint64 cap = bounds.maxReplyBytes(call.kind);
    if (failure.startsWith(QLatin1String("log: "))) {
      EXPECT_TRUE(failure.contains(QStringLiteral("grew past %1").arg(kib(cap)))) << failure.toStdString();
    } else {
      EXPECT_TRUE(failure.startsWith(QStringLiteral("too large: Tally's reply to "))) << failure.toStdString();
      EXPECT_TRUE(failure.contains(QStringLiteral(" grew past %1, ").arg(kib(cap)))) << failure.toStdString();
    }
  }
  EXPECT_GE(server.connections(), int(everyRequest().size()));
}

TEST(TallyRepliesAreBounded, AReplyThatKeepsComingIsGivenUpAtTheTimeLimit) {
  FakeClock clock;
  ScopedClock scopedClock(clock);
  // A line every 2 ms: never a stall, and far below any cap. The server gives up after 2 s (fifty times
  // the limit), so a client without a time limit ends with a reply that does not read.
  EndlessServer server(EndlessServer::Pace::Trickle, 16 * 1024 * 1024, 2s, 2ms);
  TallySettings settings(server.url());
  TallyService service(TallyServiceOptions{nullptr, 60s, testBounds(40ms)});
  for (const Call& call : everyRequest()) {
    SCOPED_TRACE(call.name);
    // Timed here, not by the server: on a loaded machine the server may accept the connection late, and
    // then sees less of the wait than the client gave it.
    QElapsedTimer waited;
    waited.start();
    const QString failure = failureOf(call, service);
    EXPECT_GE(waited.elapsed(), 30) << "given up before the 40 ms limit";
    if (failure.startsWith(QLatin1String("log: "))) {
      EXPECT_TRUE(failure.contains(QLatin1String("did not finish within 40 ms"))) << failure.toStdString();
    } else {
      EXPECT_TRUE(failure.startsWith(QStringLiteral("too slow: Tally's reply to "))) << failure.toStdString();
      EXPECT_TRUE(failure.contains(QLatin1String(" did not finish within 40 ms, so it was given up.")))
          << failure.toStdString();
    }
  }
  // The client let go of every reply (no sooner than its limit, above, less a coarse timer's early firing),
  // long before this end would have closed it.
  ASSERT_TRUE(server.waitForEveryEnd(5s));
  ASSERT_GE(server.ended().size(), everyRequest().size());
  for (const EndlessServer::Ended& e : server.ended()) EXPECT_FALSE(e.closedHere) << e.ms << " ms";
}

}  // namespace reply_bounds_test

namespace reply_bounds_test {

// A Tally that trickles: each post takes its whole time limit on the test's clock and ends there, save the
// first, whose connection drops after ten minutes of it.
class TricklingTransport final : public TallyTransport {
 public:
  explicit TricklingTransport(FakeClock& clock) : clock_(clock) {}
  QCoro::Task<TallyHttpReply> post(QUrl, QByteArray, TallyPostLimits limits) override {
    totals.push_back(limits.total.value_or(std::chrono::milliseconds::zero()));
    if (totals.size() == 1) {
      clock_.advance(std::chrono::minutes(10));
      throw TransportError(TransportError::Kind::ConnectionReset, QStringLiteral("Connection reset by peer"));
    }
    clock_.advance(*limits.total);
    throw TallyTimeLimitError(*limits.total);
    co_return TallyHttpReply{};
  }
  std::vector<std::chrono::milliseconds> totals;

 private:
  FakeClock& clock_;
};

TEST(TallyRepliesAreBounded, ABatchsTimeLimitCoversItsRetries) {
  for (const Call& call : everyRequest()) {
    if (call.kind != TallyRequestKind::VoucherBatch) continue;
    SCOPED_TRACE(call.name);
    FakeClock clock;
    ScopedClock scopedClock(clock);
    TallySettings settings(QStringLiteral("http://127.0.0.1:9"));
    auto transport = std::make_shared<TricklingTransport>(clock);
    TallyService service(TallyServiceOptions{transport, 180s, TallyReplyBounds{}});
    const auto start = clock.monotonic();
    const QString failure = failureOf(call, service);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("too slow: Tally's reply to "))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QLatin1String(" did not finish within 30 minute(s), so it was given up.")))
        << failure.toStdString();
    // The second try has what the first and its pause left; no third starts once the limit is spent.
    const std::vector<std::chrono::milliseconds> totals{30min, 30min - 10min - 3s};
    EXPECT_EQ(transport->totals, totals);
    EXPECT_LE(clock.monotonic() - start, 30min);
  }
}

// Tally sends, but less than the floor in each window: given up within a window or two with the sentence,
// long before the time limit; a reply that keeps above the floor is not.
TEST(TallyRepliesAreBounded, AReplyBelowTheFloorIsGivenUpWithinItsWindow) {
  FakeClock clock;  // the retries' pauses pass at once
  ScopedClock scopedClock(clock);
  TallyReplyBounds bounds = testBounds(60s);
  bounds.floor = TallyTrickleFloor{256, 250ms};
  const struct {
    const char* what;
    std::chrono::milliseconds tick;
    bool givenUp;
  } rows[] = {
      {"10 bytes every 20 ms: at most 130 bytes a window", 20ms, true},
      {"10 bytes every 1 ms: about 2,500 bytes a window, ten times the floor", 1ms, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EndlessServer server(EndlessServer::Pace::Trickle, 16 * 1024 * 1024, 5s, row.tick);
    TallySettings settings(server.url());
    TallyReplyBounds b = bounds;
    if (!row.givenUp) b.total = 800ms;  // then only the time limit ends it
    TallyService service(TallyServiceOptions{nullptr, 60s, b});
    for (const Call& call : everyRequest()) {
      if (call.name != std::string("company list") && call.name != std::string("voucher batch")) continue;
      SCOPED_TRACE(call.name);
      QElapsedTimer waited;
      waited.start();
      const QString failure = failureOf(call, service);
      if (row.givenUp) {
        EXPECT_TRUE(failure.contains(QLatin1String(" came in at under 256 bytes in 250 ms, so it was given up.")))
            << failure.toStdString();
        // Three tries of a batch, each ended within two windows of its first byte.
        EXPECT_LT(waited.elapsed(), 3000);
      } else {
        EXPECT_TRUE(failure.contains(QLatin1String(" did not finish within 800 ms"))) << failure.toStdString();
      }
    }
  }
}

}  // namespace reply_bounds_test
