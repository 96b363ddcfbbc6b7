/*
 * Keeps the editable batch rows of each plan and merges them with the plans that arrive as JSON.
 * BatchAllocations::receive() creates, updates or drops plans, and BatchPlan::receive() decides
 * whether the local rows or the arriving ones stand. The editing methods change one plan and end
 * in changed(), which marks it edited and out of step and hands the full report to the callback. A
 * later plan that matches the local rows puts it back in step, and only then are automatic amounts
 * refreshed. The lock stops edits, but not arriving plans or focus changes.
 */
#include "screens/mobile/voucher_prompt/prompt_batch_allocations.h"

#include <algorithm>
#include <atomic>

namespace prompt_batches {

namespace {

// Shared by all plans, so a row key is not reused while the program runs, short of the counter
// overflowing.
std::atomic<int> lastKey{0};

// These names serve both as field names for value(), set() and focus, and as keys of the row JSON.
const QString kBatch = QStringLiteral("batch_name"), kQty = QStringLiteral("qty"), kAmount = QStringLiteral("amount"),
              kAlternate = QStringLiteral("alternate_qty");

// Gives null past the end, because there may be fewer input rows than rows.
const Json* at(const std::vector<Json>& v, size_t i) { return i < v.size() ? &v[i] : nullptr; }

// A key that holds null still counts as present.
bool has(const Json* m, const char* key) { return m && m->is_object() && m->contains(key); }

}  // namespace

QString text(const Json& v) {
  if (v.is_null()) return {};
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number_integer()) return QString::number(v.get<std::int64_t>());
  if (v.is_number_unsigned()) return QString::number(v.get<std::uint64_t>());
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as "0.3".
  if (v.is_number_float()) return QString::number(v.get<double>(), 'g', 15);
  if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
  return QString::fromStdString(v.dump());
}

// Elements that are not objects are skipped, so positions in the result count objects only.
std::vector<Json> maps(const Json& v) {
  std::vector<Json> out;
  if (!v.is_array()) return out;
  for (const Json& e : v)
    if (e.is_object()) out.push_back(e);
  return out;
}

// An amount present in the input row marks the amount as manual and is used instead of the row's
// own: row "100" with input "90" gives a manual "90". Every call takes a new key, so keys held for
// replaced rows no longer find anything.
BatchRow makeRow(const Json& row, const Json* input) {
  BatchRow r;
  r.key = ++lastKey;
  r.batchName = text(row, "batch_name");
  r.qty = text(row, "qty");
  r.alternateQty = text(row, "alternate_qty");
  r.godownGuid = text(row, "godown_guid");
  r.manualAmount = has(input, "amount");
  r.amount = r.manualAmount ? text(*input, "amount") : text(row, "amount");
  return r;
}

QString BatchRow::value(const QString& field) const {
  if (field == kBatch) return batchName;
  if (field == kQty) return qty;
  if (field == kAmount) return amount;
  if (field == kAlternate) return alternateQty;
  return {};
}

void BatchRow::set(const QString& field, const QString& t) {
  if (field == kBatch) batchName = t;
  else if (field == kQty) qty = t;
  else if (field == kAmount) amount = t;
  else if (field == kAlternate) alternateQty = t;
}

// The amount is sent only when manual. Its presence is what marks an amount as typed in makeRow(),
// so sending an automatic one would blur the two.
Json BatchRow::draft(bool alternate) const {
  Json d = {{"batch_name", batchName.toStdString()}, {"godown_guid", godownGuid.toStdString()}, {"qty", qty.toStdString()}};
  if (manualAmount) d["amount"] = amount.toStdString();
  if (alternate) d["alternate_qty"] = alternateQty.toStdString();
  return d;
}

// Compares text, so "5" and "5.0" differ. An automatic amount is not compared, which lets a row
// still match when only its calculated figure has changed.
bool BatchRow::matches(const Json& server, bool alternate, const Json* input) const {
  if (batchName != text(server, "batch_name") || qty != text(server, "qty") || godownGuid != text(server, "godown_guid"))
    return false;
  if (manualAmount && amount != (has(input, "amount") ? text(*input, "amount") : text(server, "amount"))) return false;
  if (alternate && alternateQty != text(server, "alternate_qty")) return false;
  return true;
}

// The flags count only when they are JSON true; the string "true" or the number 1 does not. The
// data must be a JSON object, since value() throws on other kinds.
bool BatchPlan::alternate() const {
  return !text(data, "additionalUnit").isEmpty() || data.value("requiresAlternateQty", Json()) == true ||
         data.value("needsAlternateQty", Json()) == true;
}

// A plan without rows starts with one row carrying the totals, so a total quantity of 10 opens as
// a single row of 10.
std::vector<Json> BatchPlan::initialRows(const Json& plan) {
  std::vector<Json> rows = maps(plan.is_object() ? plan.value("rows", Json()) : Json());
  if (!rows.empty()) return rows;
  const QString alt = plan.is_object() && plan.contains("totalAlternateQty") && !plan["totalAlternateQty"].is_null()
                          ? text(plan, "totalAlternateQty")
                          : text(plan, "alternateQty");
  return {Json{{"batch_name", ""},
               {"godown_guid", text(plan, "godownGuid").toStdString()},
               {"qty", text(plan, "totalQty").toStdString()},
               {"amount", text(plan, "totalAmount").toStdString()},
               {"alternate_qty", alt.toStdString()}}};
}

// Once edited, the starting row is no longer filled in. Otherwise a plan whose rows were all
// removed could never match an empty list from the server.
std::vector<Json> BatchPlan::serverRows() const { return edited ? maps(data.value("rows", Json())) : initialRows(data); }

// Local rows are replaced only when the plan is unedited and no field has focus. In other cases
// they stay, and the plan waits out of step for a matching answer.
void BatchPlan::receive(const Json& plan) {
  data = plan;
  const std::vector<Json> server = serverRows();
  const std::vector<Json> inputs = maps(data.value("inputRows", Json()));
  bool same = rows.size() == server.size();
  for (size_t i = 0; same && i < rows.size(); ++i) same = rows[i].matches(server[i], alternate(), at(inputs, i));
  if (same) {
    // Must be set before the refresh, which does nothing while the plan is out of step.
    inSync = true;
    refreshAutomaticAmounts();
    return;
  }
  bool focused = false;
  for (const BatchRow& r : rows) focused = focused || !r.focus.isEmpty();
  if (!edited && !focused) {
    // The new rows get new keys and no focus, which is why a focused row blocks this branch.
    rows.clear();
    for (size_t i = 0; i < server.size(); ++i) rows.push_back(makeRow(server[i], at(inputs, i)));
    inSync = true;
  } else {
    inSync = false;
  }
}

bool BatchPlan::refreshAutomaticAmounts() {
  if (!inSync) return false;
  const std::vector<Json> server = serverRows();
  const std::vector<Json> inputs = maps(data.value("inputRows", Json()));
  if (server.size() != rows.size()) return false;
  bool any = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    BatchRow& r = rows[i];
    // Leaves alone typed amounts, the amount being edited, and rows that no longer match the
    // server.
    if (r.manualAmount || r.focus == kAmount || !r.matches(server[i], alternate(), at(inputs, i))) continue;
    const QString figure = text(server[i], "amount");
    if (r.amount != figure) {
      r.amount = figure;
      any = true;
    }
  }
  return any;
}

void BatchAllocations::receive(const std::vector<Json>& incoming) {
  const auto fresh = [](const Json& m) {
    BatchPlan p;
    p.data = m;
    const std::vector<Json> inputs = maps(m.value("inputRows", Json()));
    const std::vector<Json> initial = BatchPlan::initialRows(m);
    for (size_t i = 0; i < initial.size(); ++i) p.rows.push_back(makeRow(initial[i], at(inputs, i)));
    return p;
  };
  // Held plans keep their place on screen; new ones come after them.
  std::vector<QString> ids;
  // Each pass looks the plan up again, because push_back may move the stored plans and invalidate
  // earlier pointers.
  for (const Json& m : incoming) {
    const QString id = text(m, "answerId");
    ids.push_back(id);
    BatchPlan* held = find(id);
    if (!held)
      plans_.push_back(fresh(m));
    else if (held->stockGuid() != text(m, "stockGuid"))
      *held = fresh(m);  // the same line now holds another item
    else
      held->receive(m);
  }
  // A plan missing from the arriving list is dropped unless it was edited, so the user's work is
  // kept.
  std::erase_if(plans_, [&ids](const BatchPlan& p) { return !p.edited && std::find(ids.begin(), ids.end(), p.id()) == ids.end(); });
}

const BatchPlan* BatchAllocations::plan(const QString& id) const {
  for (const BatchPlan& p : plans_)
    if (p.id() == id) return &p;
  return nullptr;
}

const BatchRow* BatchAllocations::row(const QString& planId, int key) const {
  if (const BatchPlan* p = plan(planId))
    for (const BatchRow& r : p->rows)
      if (r.key == key) return &r;
  return nullptr;
}

// The cast is valid because this method is not const, so the plan found is a modifiable member.
BatchPlan* BatchAllocations::find(const QString& id) { return const_cast<BatchPlan*>(plan(id)); }

BatchRow* BatchAllocations::findRow(BatchPlan& p, int key) {
  for (BatchRow& r : p.rows)
    if (r.key == key) return &r;
  return nullptr;
}

// Covers every held plan, edited or not; one without rows reports an empty array.
Json BatchAllocations::report() const {
  Json out = Json::object();
  for (const BatchPlan& p : plans_) {
    Json rows = Json::array();
    for (const BatchRow& r : p.rows) rows.push_back(r.draft(p.alternate()));
    out[p.id().toStdString()] = rows;
  }
  return out;
}

// The flags are set before the callback, so code that it runs sees the new state. Callers make
// this their last step, because a receive() started from the callback could move or replace the
// plan.
void BatchAllocations::changed(BatchPlan& p) {
  p.edited = true;
  p.inSync = false;
  if (onChanged_) onChanged_(report());
}

void BatchAllocations::setField(const QString& planId, int key, const QString& field, const QString& t) {
  if (locked_) return;
  BatchPlan* p = find(planId);
  BatchRow* r = p ? findRow(*p, key) : nullptr;
  // Setting the text already there changes nothing, so an automatic amount stays automatic.
  if (!r || r->value(field) == t) return;
  if (field == kAmount) r->manualAmount = true;
  r->set(field, t);
  changed(*p);
}

void BatchAllocations::addRow(const QString& planId) {
  if (locked_) return;
  BatchPlan* p = find(planId);
  if (!p) return;
  // The new row starts with the plan's godown, and its amount is automatic because there is no
  // input row.
  p->rows.push_back(makeRow(Json{{"godown_guid", text(p->data, "godownGuid").toStdString()}}, nullptr));
  changed(*p);
}

void BatchAllocations::removeRow(const QString& planId, int key) {
  if (locked_) return;
  BatchPlan* p = find(planId);
  if (!p) return;
  const auto it = std::find_if(p->rows.begin(), p->rows.end(), [key](const BatchRow& r) { return r.key == key; });
  if (it == p->rows.end()) return;
  p->rows.erase(it);
  changed(*p);
}

void BatchAllocations::chooseHistory(const QString& planId, int key, const QString& name) {
  if (locked_) return;
  BatchPlan* p = find(planId);
  BatchRow* r = p ? findRow(*p, key) : nullptr;
  if (!r) return;
  r->batchName = name;
  changed(*p);
}

void BatchAllocations::chooseGodown(const QString& planId, int key, const QString& guid) {
  if (locked_) return;
  BatchPlan* p = find(planId);
  BatchRow* r = p ? findRow(*p, key) : nullptr;
  if (!r) return;
  r->godownGuid = guid;
  changed(*p);
}

// The remaining quantity belongs to the rows the server last saw, so it is used only while the
// plan is in step and the row's quantity is empty. changed() then ends that state, so a second
// call cannot hand out the same remainder again.
void BatchAllocations::useRemaining(const QString& planId, int key) {
  if (locked_) return;
  BatchPlan* p = find(planId);
  BatchRow* r = p ? findRow(*p, key) : nullptr;
  const QString remaining = p ? text(p->data, "remainingQty") : QString();
  if (!r || !p->inSync || !r->qty.isEmpty() || remaining.isEmpty()) return;
  r->qty = remaining;
  changed(*p);
}

void BatchAllocations::setFocus(const QString& planId, int key, const QString& field, bool on) {
  BatchPlan* p = find(planId);
  BatchRow* r = p ? findRow(*p, key) : nullptr;
  if (!r) return;
  if (on) {
    r->focus = field;
    return;
  }
  // Another field of the row may have gained focus before this one reports its loss, so only a
  // matching name is cleared.
  if (r->focus == field) r->focus.clear();
  // Amounts held back while the field had focus can now be updated.
  if (field == kAmount)
    for (BatchPlan& each : plans_) each.refreshAutomaticAmounts();
}

}  // namespace prompt_batches
