#include "services/sync/sync_service.h"

#include "core/errors.h"
#include "core/log.h"
#include "services/sync/aws_sync_service.h"
#include "services/sync/sync_service_run.h"
#include "services/tally/tally_service.h"
#include "services/tally/tally_xml_parser.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// ---- masters ----

namespace {

// A master step's user fields read with its masters from one reply: the rows, or why they could not be
// read. A failure of the masters' own reading is thrown, as where the masters are read after the fields.
template <class T>
QList<T> takeMastersRead(TallyXmlParser::MastersRead<T>& read, JsonRows& rows, std::optional<QString>& unread) {
  rows = std::move(read.udfs);
  if (read.udfsFailed) {
    try {
      std::rethrow_exception(read.udfsFailed);
    } catch (const std::exception& e) {
      unread = errorText(e);
    }
  }
  if (read.recordsFailed) std::rethrow_exception(read.recordsFailed);
  return std::move(read.records);
}

}  // namespace

QCoro::Task<int> SyncService::syncMasters(Run& run, QMap<QString, qint64> floors, bool incremental) {
  // One kind of master: read from Tally above the cloud's highest alter id, stored, then its user fields.
  struct MasterStep {
    const char* table;  // the cloud table, the user fields' parent table and the words of the progress lines
    const char* tag;    // the reply's element of one master, where its user fields are
    double fullAt;
    double incrementalAt;
    double fullDoneAt;  // the "… synced" line of a full run; negative: none
    QCoro::Task<TallyReply> (*fetch)(TallyService& t, const Run& run, qint64 floor);
    // Reads and stores the masters; gives how many count as changed. The reply is let go once read
    // (std::exchange), before the uploads.
    QCoro::Task<int> (*store)(AwsSyncService& up, Run& run, TallyReply reply, qint64 floor, bool incremental);
    // In place of fetch and store: the masters and their user fields (`rows`, as upload text, or why they
    // could not be read: `unread`) read from one reply in one go, then the masters stored.
    QCoro::Task<int> (*readAndStore)(TallyService& t, AwsSyncService& up, Run& run, qint64 floor, QString table,
                                     JsonRows& rows, std::optional<QString>& unread) = nullptr;
  };
  static const MasterStep steps[] = {
      {"godowns", "GODOWN", 0.02, 0.04, 0.05,
       [](TallyService& t, const Run& run, qint64 floor) { return t.masterReply(TallyMaster::Godowns, run.name, floor); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64, bool) -> QCoro::Task<int> {
         const QList<Godown> list = TallyXmlParser::parseGodowns(std::exchange(reply, {}), run.guid);
         auto save = up.syncGodownModels(list, run.guid);
         co_await std::move(save);
         co_return int(list.size());
       }},
      {"units", "UNIT", 0.05, 0.05, -1,
       [](TallyService& t, const Run& run, qint64 floor) { return t.masterReply(TallyMaster::Units, run.name, floor); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64, bool) -> QCoro::Task<int> {
         const QList<Unit> list = TallyXmlParser::parseUnits(std::exchange(reply, {}), run.guid);
         auto save = up.syncUnitModels(list, run.guid);
         co_await std::move(save);
         co_return int(list.size());
       }},
      {"groups", "GROUP", 0.06, 0.06, 0.1,
       [](TallyService& t, const Run& run, qint64 floor) { return t.masterReply(TallyMaster::Groups, run.name, floor); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64, bool) -> QCoro::Task<int> {
         const QList<Group> list = TallyXmlParser::parseGroups(std::exchange(reply, {}), run.guid);
         auto save = up.syncGroupModels(list, run.guid);
         co_await std::move(save);
         run.groups = int(list.size());
         co_return run.groups;
       }},
      {"ledgers", "LEDGER", 0.12, 0.08, 0.2, nullptr, nullptr,
       [](TallyService& t, AwsSyncService& up, Run& run, qint64 floor, QString table, JsonRows& rows,
          std::optional<QString>& unread) -> QCoro::Task<int> {
         auto job = t.ledgersAndUdfs(run.name, floor, run.startDate, run.endDate, table, run.guid);
         TallyXmlParser::MastersRead<Ledger> read = co_await std::move(job);
         const QList<Ledger> list = takeMastersRead(read, rows, unread);
         auto save = up.syncLedgerModels(list, run.guid);
         co_await std::move(save);
         run.ledgers = int(list.size());
         co_return run.ledgers;
       }},
      {"stock_items", "STOCKITEM", 0.22, 0.1, 0.25, nullptr, nullptr,
       [](TallyService& t, AwsSyncService& up, Run& run, qint64 floor, QString table, JsonRows& rows,
          std::optional<QString>& unread) -> QCoro::Task<int> {
         auto job = t.stockItemsAndUdfs(run.name, floor, table, run.guid);
         TallyXmlParser::MastersRead<StockItem> read = co_await std::move(job);
         const QList<StockItem> list = takeMastersRead(read, rows, unread);
         auto save = up.syncStockItemModels(list, run.guid);
         co_await std::move(save);
         run.stockItemGuids.clear();
         for (const StockItem& s : list)
           if (!s.guid.isEmpty() && !run.stockItemGuids.contains(s.guid)) run.stockItemGuids << s.guid;
         co_return int(run.stockItemGuids.size());
       }},
      {"stock_groups", "STOCKGROUP", 0.27, 0.12, -1,
       [](TallyService& t, const Run& run, qint64 floor) { return t.masterReply(TallyMaster::StockGroups, run.name, floor); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64, bool) -> QCoro::Task<int> {
         const QList<StockGroup> list = TallyXmlParser::parseStockGroups(std::exchange(reply, {}), run.guid);
         auto save = up.syncStockGroupModels(list, run.guid);
         co_await std::move(save);
         co_return int(list.size());
       }},
      {"voucher_types", "VOUCHERTYPE", 0.32, 0.14, 0.4,
       [](TallyService& t, const Run& run, qint64) { return t.voucherTypesReply(run.name); },
       [](AwsSyncService& up, Run& run, TallyReply reply, qint64 floor, bool incremental) -> QCoro::Task<int> {
         QList<VoucherType> list = TallyXmlParser::parseVoucherTypes(std::exchange(reply, {}));
         // The voucher types are always read whole; only those above the cloud's highest id count as changed.
         if (incremental) {
           QList<VoucherType> above;
           for (const VoucherType& v : list)
             if (v.alterId > floor) above << v;
           list = above;
         }
         auto save = up.syncVoucherTypeModels(list, run.guid);
         co_await std::move(save);
         run.voucherTypes = int(list.size());
         co_return run.voucherTypes;
       }},
  };

  AwsSyncService& up = aws();
  TallyService& t = tally();
  const QString co = run.guid;
  int changed = 0;
  for (const MasterStep& m : steps) {
    const QString table = QLatin1String(m.table);
    QString words = table;
    words.replace(u'_', u' ');
    run.report(incremental ? m.incrementalAt : m.fullAt, u"Syncing "_s + words + u"…"_s);
    const qint64 floor = floors.value(table);
    QList<Json> rows;
    JsonRows textRows;
    std::optional<QString> unread;
    int count = 0;
    if (m.readAndStore) {
      auto read = m.readAndStore(t, up, run, floor, table, textRows, unread);
      count = co_await std::move(read);
    } else {
      auto job = m.fetch(t, run, floor);
      TallyReply reply = co_await std::move(job);
      // The user fields are read from the reply before the masters take it and let it go.
      try {
        rows = TallyXmlParser::parseEntityUdfs(reply, QLatin1String(m.tag), table, co);
      } catch (const std::exception& e) {
        unread = errorText(e);
      }
      auto store = m.store(up, run, std::move(reply), floor, incremental);
      count = co_await std::move(store);
    }
    // A failed upload of the user-field values fails the run at its end (the masters themselves are stored).
    try {
      if (unread) throw VelmoraError(*unread);
      if (!textRows.empty()) {
        auto udfs = up.syncUdfs(std::move(textRows), co);
        co_await std::move(udfs);
      } else if (!rows.isEmpty()) {
        Json all = Json::array();
        for (const Json& r : rows) all.push_back(r);
        auto udfs = up.syncUdfs(std::move(all), co);
        co_await std::move(udfs);
      }
    } catch (const std::exception& e) {
      vlog::print(u"[SYNC] user fields of %1 not stored: %2"_s.arg(table, errorText(e)));
      run.unsaved << u"user fields of %1: %2"_s.arg(table, errorText(e));
    }
    changed += count;
    if (!incremental && m.fullDoneAt >= 0) run.report(m.fullDoneAt, words.left(1).toUpper() + words.mid(1) + u" synced"_s);
  }
  co_return changed;
}
