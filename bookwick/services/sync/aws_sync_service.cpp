/*
 * Turns lists of parsed records into cloud rows and sends them table by table, one awaited request
 * after another. Table uploads share one gate: a call with neither rows nor parent keys is
 * dropped, and the company's schema is assured before the request. User-field values have a second
 * stage, in which description stubs are read off the value rows, queued without duplicates and
 * sent once the values are stored. The object carries state between calls: the companies whose
 * schema was assured, the stub queue with its keys, and the sync lease. A run resets the stub
 * state first, takes the lease before the requests that should carry it, and releases it at the
 * end.
 */
#include "services/sync/aws_sync_service.h"

#include "core/log.h"
#include "core/stage_clock.h"
#include "services/api/api_client.h"
#include "services/api/typed_apis.h"
#include "services/sync/sync_access.h"
#include "services/sync/sync_rows.h"
#include "utils/secure_storage.h"

#include "platform/process_liveness.h"
#include "services/api/cloud_session.h"

#include <QCoreApplication>
#include <QUuid>

namespace {

// Texts built outside coroutines: GCC 12 cannot keep a literal's array in a coroutine frame.
QString syncTxt(const char* s) { return QString::fromUtf8(s); }
// Appends in a plain function because a braced list written inside a coroutine would bring its
// backing array into the frame, the same limit syncTxt works around.
QStringList oneKey(const QString& key) {
  QStringList keys;
  keys << key;
  return keys;
}

const QString kLedgerEntries = syncTxt("voucher_ledger_entries");
const QString kInventory = syncTxt("voucher_inventory_entries");
const QString kBatches = syncTxt("voucher_batch_allocations");
const QString kBills = syncTxt("voucher_bill_allocations");

}  // namespace

// Built on the first call and kept until the program ends, so callers of the shared instance also
// share its assured schemas, stub queue and lease.
AwsSyncService& AwsSyncService::instance() {
  static AwsSyncService service;
  return service;
}

// Parent keys alone are enough to send: a ledger L1 without contacts goes out as no rows with the
// key L1, which is how its old contacts get replaced by none. A value that is not an array counts
// as no rows.
QCoro::Task<void> AwsSyncService::viaApi(QString table, Json rows, QString companyGuid, QStringList parentKeys) {
  if ((!rows.is_array() || rows.empty()) && parentKeys.isEmpty()) co_return;
  co_await apiEnsureSchema(companyGuid);
  co_await api().ingest(table, std::move(rows), companyGuid, parentKeys);
}

QCoro::Task<void> AwsSyncService::viaApi(QString table, JsonRows rows, QString companyGuid, QStringList parentKeys) {
  if (rows.empty() && parentKeys.isEmpty()) co_return;
  co_await apiEnsureSchema(companyGuid);
  co_await api().ingest(table, std::move(rows), companyGuid, parentKeys);
}

QCoro::Task<void> AwsSyncService::apiEnsureSchema(QString companyGuid) {
  if (ensuredSchemas_.contains(companyGuid)) co_return;
  co_await api().ensureSchema(companyGuid);
  // Inserted only after the request has returned: when it throws, this line is not reached and the
  // next upload for the company asks again.
  ensuredSchemas_.insert(companyGuid);
}

QCoro::Task<void> AwsSyncService::resolveForeignKeys(QString companyGuid) {
  co_await api().resolveForeignKeys(companyGuid);
}

// ---- vouchers ------------------------------------------------------------------

QCoro::Task<void> AwsSyncService::syncVoucherModels(QList<Voucher> vouchers, QString companyGuid) {
  if (vouchers.isEmpty()) co_return;
  SyncRows::VoucherText rows;
  QStringList parents;
  parents.reserve(vouchers.size());
  {
    // The scope closes before the first await, so the stage clock measures the building of rows
    // and not the network time.
    const stage_clock::Scope timed(stage_clock::UploadRows);
    for (const Voucher& v : vouchers) {
      SyncRows::appendVoucherText(v, companyGuid, rows);
      parents << v.voucherGuid;
    }
    // The rows now hold what is needed, so this list's hold on the parsed vouchers is given up
    // before the long uploads rather than at the end of the coroutine.
    vouchers.clear();
  }
  // The counts must be read before the moves below, which leave the row containers in a moved-from
  // state.
  vlog::print(syncTxt("[cloud vouchers] counts: headers=%1 ledger=%2 inv=%3 batch=%4 bill=%5 udf=%6 %7")
                  .arg(rows.vouchers.size())
                  .arg(rows.ledgerEntries.size())
                  .arg(rows.inventoryEntries.size())
                  .arg(rows.batchAllocations.size())
                  .arg(rows.billAllocations.size())
                  .arg(rows.udfValues.size())
                  .arg(localTimestampNow()));
  // The order matters when a run stops halfway: a failure in any child table throws before the
  // voucher rows are sent, so this method sends a batch's headers only after its child rows were
  // accepted. Each upload moves a different member out of rows, while parents is passed by copy
  // because five calls need it.
  co_await viaApi(kLedgerEntries, std::move(rows.ledgerEntries), companyGuid, parents);
  co_await viaApi(kInventory, std::move(rows.inventoryEntries), companyGuid, parents);
  co_await viaApi(kBatches, std::move(rows.batchAllocations), companyGuid, parents);
  co_await viaApi(kBills, std::move(rows.billAllocations), companyGuid, parents);
  co_await syncUdfs(std::move(rows.udfValues), companyGuid, parents);
  co_await viaApi(syncTxt("vouchers"), std::move(rows.vouchers), companyGuid);
}

QCoro::Task<QStringList> AwsSyncService::getVoucherGuidsBelowCaptureVersion(QString companyGuid, QString fromYmd,
                                                                            int limit, QString toYmd) {
  co_return co_await api().voucherGuidsBelowCaptureVersion(companyGuid, fromYmd, limit, toYmd);
}

QCoro::Task<QStringList> AwsSyncService::getVoucherGuidsMissingEntries(QString companyGuid) {
  co_return co_await api().voucherGuidsMissingEntries(companyGuid);
}

QCoro::Task<QHash<QString, qint64>> AwsSyncService::getVoucherAlterIdsInRange(QString companyGuid, QString fromYmd,
                                                                              QString toYmd) {
  co_return co_await api().voucherAlterIdsInRange(companyGuid, fromYmd, toYmd);
}

QCoro::Task<QHash<QString, QString>> AwsSyncService::getAllVoucherGuidDates(QString companyGuid) {
  co_return co_await api().allVoucherGuidDates(companyGuid);
}

QCoro::Task<QHash<QString, CloudVoucherKey>> AwsSyncService::getAllVoucherKeys(QString companyGuid) {
  co_return co_await api().allVoucherKeys(companyGuid);
}

QCoro::Task<std::optional<QSet<QString>>> AwsSyncService::deleteVouchersByGuids(QStringList guids,
                                                                                QString companyGuid) {
  co_return co_await api().deleteVouchers(guids, companyGuid);
}

// ---- masters ---------------------------------------------------------------------

QCoro::Task<void> AwsSyncService::syncLedgerModels(QList<Ledger> ledgers, QString companyGuid) {
  if (ledgers.isEmpty()) co_return;
  SyncRows::LedgerRows rows;
  QStringList parents;
  for (const Ledger& l : ledgers) {
    SyncRows::appendLedger(l, companyGuid, rows);
    parents << l.guid;
  }
  // Unlike vouchers, the master rows go first and their child tables follow. Foreign keys are
  // resolved last, when all five tables of the batch are up; a failure on the way skips that step
  // too.
  co_await viaApi(syncTxt("ledgers"), std::move(rows.ledgers), companyGuid);
  co_await viaApi(syncTxt("ledger_contacts"), std::move(rows.contacts), companyGuid, parents);
  co_await viaApi(syncTxt("ledger_bill_allocations"), std::move(rows.billAllocations), companyGuid, parents);
  co_await viaApi(syncTxt("ledger_mailing_details"), std::move(rows.mailingDetails), companyGuid, parents);
  co_await viaApi(syncTxt("ledger_gst_registrations"), std::move(rows.gstRegistrations), companyGuid, parents);
  co_await resolveForeignKeys(companyGuid);
}

QCoro::Task<void> AwsSyncService::syncStockItemModels(QList<StockItem> items, QString companyGuid) {
  if (items.isEmpty()) co_return;
  SyncRows::StockItemRows rows;
  QStringList parents;
  for (const StockItem& it : items) {
    SyncRows::appendStockItem(it, companyGuid, rows);
    // An item without a GUID still has its rows built but adds no parent key. If no item has one,
    // parents stays empty and viaApi skips each child table that has no rows.
    if (!it.guid.isEmpty()) parents << it.guid;
  }
  // The counter is filled while the rows are built, and the entries it counts are not in them. The
  // text joins a stem and an ending: 1 gives "1 stock item history entry", 3 gives "3 stock item
  // history entries".
  if (rows.badDates > 0)
    vlog::print(syncTxt("[SYNC rows] %1 stock item history entr%2 with a month outside 1 to 12 left out")
                    .arg(rows.badDates)
                    .arg(rows.badDates == 1 ? syncTxt("y") : syncTxt("ies")));
  co_await viaApi(syncTxt("stock_items"), std::move(rows.items), companyGuid);
  co_await viaApi(syncTxt("stock_item_hsn_history"), std::move(rows.hsnHistory), companyGuid, parents);
  co_await viaApi(syncTxt("stock_item_batch_allocation"), std::move(rows.batchAllocations), companyGuid, parents);
  co_await viaApi(syncTxt("stock_item_gst_history"), std::move(rows.gstHistory), companyGuid, parents);
  co_await resolveForeignKeys(companyGuid);
}

// The simplest form of a master upload: one table, no child rows and so no parent keys, then the
// foreign keys. Stock groups, groups and godowns follow the same steps.
QCoro::Task<void> AwsSyncService::syncVoucherTypeModels(QList<VoucherType> types, QString companyGuid) {
  if (types.isEmpty()) co_return;
  Json rows = Json::array();
  for (const VoucherType& t : types) rows.push_back(SyncRows::voucherTypeRow(t, companyGuid));
  co_await viaApi(syncTxt("voucher_types"), std::move(rows), companyGuid);
  co_await resolveForeignKeys(companyGuid);
}

QCoro::Task<void> AwsSyncService::syncStockGroupModels(QList<StockGroup> groups, QString companyGuid) {
  if (groups.isEmpty()) co_return;
  Json rows = Json::array();
  for (const StockGroup& g : groups) rows.push_back(SyncRows::stockGroupRow(g));
  co_await viaApi(syncTxt("stock_groups"), std::move(rows), companyGuid);
  co_await resolveForeignKeys(companyGuid);
}

QCoro::Task<void> AwsSyncService::syncGroupModels(QList<Group> groups, QString companyGuid) {
  if (groups.isEmpty()) co_return;
  Json rows = Json::array();
  for (const Group& g : groups) rows.push_back(SyncRows::groupRow(g));
  co_await viaApi(syncTxt("groups"), std::move(rows), companyGuid);
  co_await resolveForeignKeys(companyGuid);
}

QCoro::Task<void> AwsSyncService::syncUnitModels(QList<Unit> units, QString companyGuid) {
  if (units.isEmpty()) co_return;
  Json rows = Json::array(), uqc = Json::array();
  QStringList parents;
  for (const Unit& u : units) {
    rows.push_back(SyncRows::unitRow(u));
    SyncRows::appendUnitUqcRows(u, companyGuid, uqc);
    // Every unit is listed, also one for which no UQC row was appended, so that its earlier
    // history rows are replaced as well.
    parents << u.unitGuid;
  }
  co_await viaApi(syncTxt("units"), std::move(rows), companyGuid);
  co_await viaApi(syncTxt("unit_uqc_history"), std::move(uqc), companyGuid, parents);
  co_await resolveForeignKeys(companyGuid);
}

QCoro::Task<void> AwsSyncService::syncGodownModels(QList<Godown> godowns, QString companyGuid) {
  if (godowns.isEmpty()) co_return;
  Json rows = Json::array();
  for (const Godown& g : godowns) rows.push_back(SyncRows::godownRow(g));
  co_await viaApi(syncTxt("godowns"), std::move(rows), companyGuid);
  co_await resolveForeignKeys(companyGuid);
}

QCoro::Task<qint64> AwsSyncService::getMaxAlterId(QString companyGuid, QString table) {
  co_return co_await api().maxAlterId(companyGuid, table);
}

// ---- company, closings, user fields, sync state ------------------------------------

QCoro::Task<std::map<QString, SyncFailure>> AwsSyncService::syncCompanyModels(QList<Company> companies,
                                                                              QString accountId, QString accountName,
                                                                              std::optional<QString> email) {
  (void)accountName;  // not sent
  std::optional<QString> userId;
  // An address that normalizes to nothing is treated like a missing one: userId stays unset
  // instead of becoming an empty text.
  if (email) {
    const QString n = SecureStorage::normalizeUserIdentifier(*email);
    if (!n.isEmpty()) userId = n;
  }
  std::map<QString, SyncFailure> refused;
  for (const Company& c : companies) {
    try {
      co_await syncCompany(SyncRows::companyRow(c, userId, accountId));
    } catch (const SyncFailure& f) {
      // Only a claimed company is skipped; another failure leaves the loop and the companies after
      // it are not sent. With A, B and C where B is claimed, A and C are uploaded and the result
      // holds B alone. An empty result means that none was refused.
      if (f.code() != syncTxt("company_claimed")) throw;
      vlog::print(syncTxt("Company %1 was not connected (%2); skipped: %3").arg(c.companyGuid, f.code(), f.detail()));
      refused.emplace(c.companyGuid, f);
    }
  }
  co_return refused;
}

// Translates the cloud's refusal into a SyncFailure when it is a company claim, which
// syncCompanyModels relies on to tell it from other errors. An ApiException that is not a claim
// goes on to the caller unchanged.
QCoro::Task<void> AwsSyncService::syncCompany(Json row) {
  std::optional<SyncFailure> claimed;
  try {
    co_await api().company(std::move(row));
  } catch (const ApiException& e) {
    claimed = companyClaimFailureFrom(e);
    if (!claimed) throw;
  }
  if (claimed) throw *claimed;
}

QCoro::Task<void> AwsSyncService::syncCompanyRegistrations(Json rows, QString companyGuid) {
  // The company is the parent of these rows, so its own GUID is the parent key. An empty list is
  // therefore still sent and replaces the registrations stored before; addresses work the same
  // way.
  co_await viaApi(syncTxt("company_registrations"), std::move(rows), companyGuid, oneKey(companyGuid));
}

QCoro::Task<void> AwsSyncService::syncCompanyAddresses(Json rows, QString companyGuid) {
  co_await viaApi(syncTxt("company_addresses"), std::move(rows), companyGuid, oneKey(companyGuid));
}

QCoro::Task<void> AwsSyncService::syncLedgerClosingBalances(Json rows, QString companyGuid,
                                                            std::optional<QStringList> deleteDates) {
  // There is no check for empty rows here or in saveGodownStockClosing, so a call that brings only
  // deleteDates still reaches the cloud.
  co_await apiEnsureSchema(companyGuid);
  co_await api().ledgerClosingBalances(companyGuid, std::move(rows), deleteDates);
}

QCoro::Task<void> AwsSyncService::saveGodownStockClosing(Json rows, QString companyGuid,
                                                         std::optional<QStringList> deleteDates) {
  co_await apiEnsureSchema(companyGuid);
  co_await api().godownStockClosing(companyGuid, std::move(rows), deleteDates);
}

QCoro::Task<void> AwsSyncService::syncStockItemClosingModels(QStringList guids, QList<StockItemClosingData> closings,
                                                             QString companyGuid,
                                                             std::optional<QStringList> deleteDates) {
  if (guids.isEmpty()) co_return;
  // Holds pointers into closings, which must stay unchanged until the rows are built; no await
  // comes in between.
  QHash<QString, QList<const StockItemClosingData*>> byGuid;
  for (const StockItemClosingData& c : closings) byGuid[c.stockItemGuid].append(&c);
  Json rows = Json::array();
  QSet<QString> seen;
  // The rows follow the order of guids, and a repeated or empty GUID is passed over. For guids A,
  // B, A and closings A1, B1, A2, C1 the rows are A1, A2, B1: C1 is left out because C was not
  // asked for.
  for (const QString& g : guids) {
    if (g.isEmpty() || seen.contains(g)) continue;
    seen.insert(g);
    for (const StockItemClosingData* c : byGuid.value(g)) rows.push_back(SyncRows::stockItemClosingRow(*c, companyGuid));
  }
  // With no closing for the GUIDs asked for, nothing is sent, deleteDates included.
  if (rows.empty()) co_return;
  co_await syncStockItemClosingBalance(std::move(rows), companyGuid, deleteDates);
}

QCoro::Task<void> AwsSyncService::syncStockItemClosingBalance(Json rows, QString companyGuid,
                                                              std::optional<QStringList> deleteDates) {
  if (!rows.is_array() || rows.empty()) co_return;
  co_await apiEnsureSchema(companyGuid);
  co_await api().stockItemClosingBalance(companyGuid, std::move(rows), deleteDates);
}

QCoro::Task<void> AwsSyncService::syncUdfs(Json rows, QString companyGuid, QStringList parentKeys) {
  if ((!rows.is_array() || rows.empty()) && parentKeys.isEmpty()) co_return;
  // Copied because the upload below takes rows by move, while the stubs are read from them only
  // after it has succeeded.
  const Json kept = rows;
  co_await apiEnsureSchema(companyGuid);
  co_await api().ingest(syncTxt("udf_values"), std::move(rows), companyGuid, parentKeys);
  queueUdfDescriptionStubs(kept);
  // The stubs go up with their values: a run cut short never leaves stored values without descriptions,
  // which a resumed run (sending only what the cloud lacks) would not send again.
  co_await flushUdfDescriptions(companyGuid);
}

namespace {

// The members of a user-field row a description stub is made of, read off the row's text without building
// it (json::textOf's texts: "" where absent or null). parse() is false where the row is not an object whose
// members are texts or nulls at its top, or names one twice: such a row is read whole.
class UdfStubFields {
 public:
  using string_t = Json::string_t;
  std::string table, guid, name, value;

  // Clears everything first, so one object can serve many rows. The parse stops at the first
  // handler that returns false, and the four texts may then be partly filled: use them only after
  // true.
  bool parse(std::string_view row) {
    depth_ = 0;
    target_ = nullptr;
    seen_ = 0;
    table.clear(), guid.clear(), name.clear(), value.clear();
    return Json::sax_parse(row.begin(), row.end(), this);
  }

  bool null() { return scalar(false); }
  bool boolean(bool) { return scalar(true); }
  bool number_integer(Json::number_integer_t) { return scalar(true); }
  bool number_unsigned(Json::number_unsigned_t) { return scalar(true); }
  bool number_float(Json::number_float_t, const string_t&) { return scalar(true); }
  bool binary(Json::binary_t&) { return false; }
  // A text at the root is not a row and is refused. One directly in the row goes to the member its
  // key chose, if any; clearing the target afterwards keeps a later value from landing there.
  bool string(string_t& s) {
    if (depth_ == 0) return false;
    if (depth_ == 1 && target_) *target_ = std::move(s);
    target_ = nullptr;
    return true;
  }
  bool start_object(std::size_t) { return open(); }
  bool start_array(std::size_t) { return depth_ != 0 && open(); }
  bool end_object() { return --depth_, true; }
  bool end_array() { return --depth_, true; }
  // Only keys directly in the row count, so a "udf_name" inside a nested object is ignored. Each
  // of the four names has its own bit in seen_: the first "udf_name" sets 4, a second finds it set
  // and returns false, leaving the choice between the two values to the whole parse.
  bool key(string_t& k) {
    if (depth_ != 1) return true;
    int bit = 0;
    target_ = nullptr;
    if (k == "parent_table") target_ = &table, bit = 1;
    else if (k == "parent_guid") target_ = &guid, bit = 2;
    else if (k == "udf_name") target_ = &name, bit = 4;
    else if (k == "udf_value") target_ = &value, bit = 8;
    if (!bit) return true;
    if (seen_ & bit) return false;
    seen_ |= bit;
    return true;
  }
  // Ends the parse with false instead of throwing, so a malformed row takes the same path to the
  // whole parse as the other refused rows.
  template <class E>
  bool parse_error(std::size_t, const std::string&, const E&) {
    return false;
  }

 private:
  // A value at the row's top other than a text or null, for one of the four: read whole.
  bool scalar(bool other) {
    if (depth_ == 0 || (depth_ == 1 && target_ && other)) return false;
    target_ = nullptr;
    return true;
  }
  // An object or array as the value of one of the four names is refused. Under another name it
  // only raises the depth, which makes key() pass over what is inside.
  bool open() {
    if (depth_ == 1 && target_) return false;
    ++depth_;
    return true;
  }
  int depth_ = 0;
  std::string* target_ = nullptr;
  int seen_ = 0;
};

}  // namespace

QCoro::Task<void> AwsSyncService::syncUdfs(JsonRows rows, QString companyGuid, QStringList parentKeys) {
  if (rows.empty() && parentKeys.isEmpty()) co_return;
  // The stubs are read off the rows as sent (their four texts), before the rows go to the upload.
  std::vector<std::array<QString, 4>> stubs;
  stubs.reserve(rows.size());
  UdfStubFields f;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A view into rows, valid only until rows is moved into the upload; the stubs therefore keep
    // their own copies of the texts.
    const std::string_view row = rows.row(i);
    if (f.parse(row)) {
      // A row without a field name gives no stub. The parse itself succeeded, so such a row is not
      // read a second time.
      if (!f.name.empty())
        stubs.push_back({json::toQString(f.table), json::toQString(f.guid), json::toQString(f.name),
                         json::toQString(f.value)});
      continue;
    }
    const Json whole = json::parse(QByteArrayView(row.data(), qsizetype(row.size())));
    const QString name = json::textOf(whole, "udf_name");
    if (!name.isEmpty())
      stubs.push_back({json::textOf(whole, "parent_table"), json::textOf(whole, "parent_guid"), name,
                       json::textOf(whole, "udf_value")});
  }
  co_await apiEnsureSchema(companyGuid);
  co_await api().ingest(syncTxt("udf_values"), std::move(rows), companyGuid, parentKeys);
  // Queued only after the values are stored. Had the upload thrown, no key would be marked, and a
  // repeated call would build the same stubs again.
  for (const auto& s : stubs) queueUdfStub(s[0], s[1], s[2], s[3]);
  co_await flushUdfDescriptions(companyGuid);
}

void AwsSyncService::queueUdfStub(const QString& table, const QString& guid, const QString& name,
                                  const QString& value) {
  // The zero character between the parts keeps different stubs apart: "ab","c" and "a","bc" would
  // otherwise give the same key.
  const auto queue = [this](const QString& table, const QString& guid, const QString& name, const QString& value) {
    // In UTF-8: a run keeps every key to its end (tens of thousands in large books), at half the size.
    const QByteArray key = QStringList{table, guid, name, value}.join(QChar(0)).toUtf8();
    if (pendingUdfKeys_.contains(key)) return;
    pendingUdfKeys_.insert(key);
    pendingUdf_.push_back({table, guid, name, value});
  };
  // A field "Route" with the value "North" queues two stubs, one with an empty value and one with
  // "North". A later row of the same parent with "South" adds only one, since the field's own stub
  // is already known.
  queue(table, guid, name, QString());
  if (!value.isEmpty()) queue(table, guid, name, value);
}

void AwsSyncService::queueUdfDescriptionStubs(const Json& rows) {
  if (!rows.is_array()) return;
  for (const Json& row : rows) {
    const QString name = json::textOf(row, "udf_name");
    if (name.isEmpty()) continue;
    queueUdfStub(json::textOf(row, "parent_table"), json::textOf(row, "parent_guid"), name,
                 json::textOf(row, "udf_value"));
  }
}

// Queued stubs and their keys carry no company; the one given here is written into every row.
// Flush them for the company they were queued for, and reset before another company's run.
QCoro::Task<void> AwsSyncService::flushUdfDescriptions(QString companyGuid) {
  if (pendingUdf_.empty()) co_return;
  Json rows = Json::array();
  for (const auto& s : pendingUdf_)
    rows.push_back(Json{{"company_guid", json::fromQString(companyGuid)},
                        {"parent_table", json::fromQString(s[0])},
                        {"parent_guid", json::fromQString(s[1])},
                        {"udf_name", json::fromQString(s[2])},
                        {"udf_value", json::fromQString(s[3])}});
  co_await apiEnsureSchema(companyGuid);
  // The queue is cleared only after this returns, so a failed upload leaves the stubs for the next
  // flush. Nothing may be queued while it is awaited, because the clear empties the whole list.
  co_await api().ingest(syncTxt("udf_descriptions"), std::move(rows), companyGuid);
  // The keys stay: a stub sent once in this run is not sent again.
  pendingUdf_.clear();
}

// Both go together: with the keys left in place, a stub of the new run that matches an old one
// would be taken for already sent.
void AwsSyncService::resetPendingUdfDescriptions() {
  pendingUdf_.clear();
  pendingUdfKeys_.clear();
}

QCoro::Task<CompanySyncStatus> AwsSyncService::getCompanySyncStatus(QString companyGuid) {
  co_return co_await api().syncStatus(companyGuid);
}

QCoro::Task<QString> AwsSyncService::getCompanySyncProcess(QString companyGuid) {
  co_return co_await api().syncProcess(companyGuid);
}

QCoro::Task<void> AwsSyncService::setCompanySyncProcess(QString companyGuid, QString state) {
  vlog::print(syncTxt("[RESUME] setCompanySyncProcess(%1) → \"%2\"").arg(companyGuid, state));
  // Goes through CompaniesApi and not api(), so an IngestApi handed to the constructor does not
  // see this call.
  co_await CompaniesApi::instance().setSyncProcess(companyGuid, state);
}

QCoro::Task<void> AwsSyncService::deleteCompanyCloudData(QString companyGuid) {
  // Forgotten before the request, so that even if it fails partway the next upload asks for the
  // schema again, at the cost of one extra request.
  ensuredSchemas_.remove(companyGuid);
  co_await api().deleteCompanyData(companyGuid);
}

QCoro::Task<void> AwsSyncService::resetCompanyDataForFreshFullSync(QString companyGuid) {
  ensuredSchemas_.remove(companyGuid);
  co_await api().resetCompanyData(companyGuid);
}

QCoro::Task<QHash<QString, QString>> AwsSyncService::getStockItemGuidByNameMap(QString companyGuid) {
  co_return co_await api().stockItemGuidByName(companyGuid);
}

// ---- the running sync's hold on its company ------------------------------------------

std::optional<QString> AwsSyncService::staleHoldOfThisDevice(const std::exception& refusal) {
  const auto* e = dynamic_cast<const ApiException*>(&refusal);
  if (!e || e->code() != syncTxt("sync_running")) return std::nullopt;
  // A missing or unusable detail gives no lease to take over: sameDevice defaults to false, the
  // lease id to empty and the process id to 0. With this process as 4120, a hold by 3988 is given
  // back as stale only if 3988 is not running, while one by 4120 is stale without that check.
  const Json& d = e->details();
  if (!d.is_object() || !json::boolean(d, "sameDevice").value_or(false)) return std::nullopt;
  const QString lease = json::string(d, "leaseId").value_or(QString());
  const qint64 pid = json::integer(d, "processId").value_or(0);
  if (lease.isEmpty() || pid <= 0) return std::nullopt;
  // This process runs one sync at a time: a hold under its own id is one a run of it left behind.
  if (pid != QCoreApplication::applicationPid() && process_liveness::isRunning(pid)) return std::nullopt;
  return lease;
}

QCoro::Task<void> AwsSyncService::takeSyncLease(QString companyGuid) {
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  SyncLeaseHolder holder{CloudSession::instance().deviceName(), QCoreApplication::applicationPid(), {}};
  // Kept outside the try block because a coroutine may not await inside a catch handler; the
  // second request has to wait until the handler has ended.
  std::optional<QString> stale;
  int seconds = 0;
  try {
    seconds = co_await api().syncLease(companyGuid, id, syncTxt("acquire"), holder);
  } catch (const std::exception& e) {
    stale = staleHoldOfThisDevice(e);
    if (!stale) throw;
  }
  if (stale) {
    // The process that took it on this device is gone: its hold is taken over now, not when it runs out.
    vlog::print(syncTxt("[SYNC] taking over the hold a run of this device left on %1").arg(companyGuid));
    // Names the lease to be replaced. This second attempt is the last: its failure goes to the
    // caller, with the members below still untouched.
    holder.replaces = *stale;
    seconds = co_await api().syncLease(companyGuid, id, syncTxt("acquire"), holder);
  }
  // Recorded only once the cloud has granted the hold, so holdsSyncLease() does not report a
  // refused one.
  leaseId_ = id;
  leaseCompany_ = companyGuid;
  leaseSeconds_ = seconds;
  api().setSyncLease(id);
  vlog::print(syncTxt("[SYNC] holding %1 for %2s at a time").arg(companyGuid).arg(seconds));
}

QCoro::Task<void> AwsSyncService::renewSyncLease() {
  if (leaseId_.isEmpty()) co_return;
  // Copied before the await, so a release that clears the members meanwhile does not change what
  // this request names. The answer is not stored: leaseSeconds_ keeps the value from the acquire.
  const QString id = leaseId_, company = leaseCompany_;
  co_await api().syncLease(company, id, syncTxt("renew"));
}

QCoro::Task<void> AwsSyncService::releaseSyncLease() {
  if (leaseId_.isEmpty()) co_return;
  const QString id = leaseId_, company = leaseCompany_;
  // The local state is dropped before the request, so the hold counts as given up here even when
  // the cloud cannot be reached, and a second release returns at once. leaseSeconds_ keeps its
  // last value.
  leaseId_.clear();
  leaseCompany_.clear();
  api().setSyncLease(std::nullopt);
  try {
    co_await api().syncLease(company, id, syncTxt("release"));
  } catch (const std::exception& e) {
    // It runs out on its own.
    vlog::print(syncTxt("[SYNC] hold on %1 not given back: %2").arg(company, errorText(e)));
  }
}
