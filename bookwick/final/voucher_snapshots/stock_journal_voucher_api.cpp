/*
 * Fetches one voucher's snapshot and hands it on only when its parts agree with one another. load
 * awaits the call, then runs validate, which throws on the first mismatch, so a caller gets either
 * a checked reply or an exception. validate works inward: scope and state, each list alone, the
 * counts, then the lists against each other. That order matters, because the lookups by id near
 * the end rely on ids already proven present and unique.
 */
#include "final/voucher_snapshots/stock_journal_voucher_api.h"

#include "final/voucher_snapshots/voucher_snapshot_frame.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace voucher_snapshot;

QCoro::Task<Json> StockJournalVoucherApi::load(StockJournalVoucherScope scope) const {
  auto job = callSnapshot(call_, kCallName, scope.companyGuid, scope.voucherGuid);
  Json reply = co_await std::move(job);
  validate(reply, scope);
  co_return reply;
}

// Needs the qualified name: inside the class, plain money finds this one-argument method and hides
// the shared one.
void StockJournalVoucherApi::money(const Json& value) { voucher_snapshot::money(value, u"Exact value unavailable."_s); }

namespace {

bool isDirection(const Json& v) { return v == "Inward" || v == "Outward" || v == "Unclassified"; }

// Each line's JSON text, made once, by its id.
QHash<QString, std::string> textsById(const Json& list) {
  // A repeated id would keep just the last text; validate has refused repeats in both lists before
  // it calls this.
  QHash<QString, std::string> out;
  out.reserve(qsizetype(list.size()));
  for (const Json& l : list) out.insert(idOf(l), l.dump());
  return out;
}

}  // namespace

void StockJournalVoucherApi::validate(const Json& reply, const StockJournalVoucherScope& scope) {
  const QString changed = u"Stock Journal voucher evidence changed."_s;
  // An unavailable reply ends here as valid, so the fields below may be absent from it.
  if (checkCommon(reply, scope.companyGuid, scope.voucherGuid, {kPageId, u"Stock Journal"_s, changed, changed})) return;
  for (const char* key : {"title", "pattern", "note", "about_amount", "entry_info", "batch_info"})
    if (!isText(reply, key)) refuse(changed);
  const std::string company = json::toStd(scope.companyGuid), voucher = json::toStd(scope.voucherGuid);
  for (const char* key : {"inventory", "batches", "inward", "outward", "other_entries", "unlinked_batches", "ledger",
                          "bills"}) {
    const Json& list = member(reply, key);
    if (!list.is_array()) refuse(changed);
    const bool stock = std::string_view(key) != "ledger" && std::string_view(key) != "bills";
    QSet<QString> ids;
    ids.reserve(qsizetype(list.size()));
    for (const Json& element : list) {
      static const Json empty = Json::object();
      const Json& line = element.is_object() ? element : empty;
      if (!takesLineId(line, company, voucher, ids)) refuse(changed);
      // A missing amount passes, but a key that holds null is refused, unlike in money(), where
      // null is accepted.
      if (line.contains("absolute_amount") && !isExactDecimal(member(line, "absolute_amount")))
        refuse(u"Exact value unavailable."_s);
      if (stock && (!isDirection(member(line, "side")) || !member(line, "quantity").is_string())) refuse(changed);
    }
  }
  const std::pair<const char*, const char*> counts[] = {
      {"inventory_count", "inventory"}, {"batch_count", "batches"}, {"inward_count", "inward"},
      {"outward_count", "outward"},     {"other_count", "other_entries"}, {"ledger_count", "ledger"},
      {"bill_count", "bills"}};
  for (const auto& [count, list] : counts)
    if (!countIs(reply, count, member(reply, list).size())) refuse(changed);

  const Json& inventory = member(reply, "inventory");
  const QHash<QString, std::string> inventoryTexts = textsById(inventory);
  QSet<QString> directed;
  std::size_t lines = 0;
  for (const auto& [key, side] : {std::pair{"inward", "Inward"}, std::pair{"outward", "Outward"},
                                  std::pair{"other_entries", "Unclassified"}}) {
    for (const Json& line : member(reply, key)) {
      const QString id = idOf(line);
      if (member(line, "side") != side || directed.contains(id)) refuse(changed);
      directed.insert(id);
      const auto it = inventoryTexts.find(id);
      // Compared as JSON text, so a difference in one field of the copy is enough to refuse.
      if (it == inventoryTexts.end() || *it != line.dump()) refuse(changed);
      ++lines;
    }
  }
  // With no id repeated and each line found in the inventory, equal totals mean the three lists
  // split it exactly: 2 inward and 1 outward against 4 inventory lines gives 3, and is refused.
  if (lines != inventory.size()) refuse(changed);

  const QHash<QString, std::string> batchTexts = textsById(member(reply, "batches"));
  for (const Json& item : inventory) {
    const Json& batches = member(item, "batches");
    if (!batches.is_array() || !countIs(item, "batch_count", batches.size()) || !member(item, "places").is_array() ||
        !member(item, "batch_scope_note").is_string())
      refuse(changed);
    QSet<QString> ids;
    for (const Json& batch : batches) {
      const QString id = idOf(batch);
      // ids starts afresh for each item, so repeats are caught within one item; item guid and side
      // tie the batch to its parent.
      if (id.isEmpty() || ids.contains(id) || member(batch, "stock_item_guid") != member(item, "stock_item_guid") ||
          member(batch, "side") != member(item, "side"))
        refuse(changed);
      ids.insert(id);
      const auto it = batchTexts.find(id);
      if (it == batchTexts.end() || *it != batch.dump()) refuse(changed);
    }
  }
  // These too must match the full batch list, text for text.
  for (const Json& batch : member(reply, "unlinked_batches")) {
    const auto it = batchTexts.find(idOf(batch));
    if (it == batchTexts.end() || *it != batch.dump()) refuse(changed);
  }
  money(member(reply, "inward_value"));
  money(member(reply, "outward_value"));
}
