#pragma once
// The batch split of the prompt's stock lines: one plan per line, as the server last read it, and the rows
// the user works on. Quantities and values stay the texts they were typed or sent as. A value the user has
// not typed shows the server's worked-out figure, but only for a row the server read exactly as it stands,
// and never under the user's cursor; a typed value is sent and kept.
#include "core/json.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace prompt_batches {

// A reply value as text: "" for null or missing, a number in its usual form (10 gives "10").
QString text(const Json& v);
// The maps of a list, copied; nothing for anything else.
std::vector<Json> maps(const Json& v);
inline QString text(const Json& m, const char* key) { return m.is_object() && m.contains(key) ? text(m[key]) : QString(); }

struct BatchRow {
  int key = 0;  // the row's own identity on screen; a removed row never hands its fields to another
  QString batchName, qty, amount, alternateQty;
  QString godownGuid;
  bool manualAmount = false;  // the value was typed (or came typed in the input row)
  QString focus;              // the field holding the focus, as the view reports it; empty for none

  QString value(const QString& field) const;
  void set(const QString& field, const QString& t);
  // What goes back to the server: the value only when typed, the alternate quantity only for an alternate plan.
  Json draft(bool alternate) const;
  // The server's row read exactly as this row stands (with the input row sent at its place, if any).
  bool matches(const Json& server, bool alternate, const Json* input) const;
};

struct BatchPlan {
  Json data;
  std::vector<BatchRow> rows;
  bool edited = false;
  bool inSync = true;

  QString id() const { return text(data, "answerId"); }
  QString stockGuid() const { return text(data, "stockGuid"); }
  bool alternate() const;
  // The plan's rows, or one row with the line's whole quantity, value and godown.
  static std::vector<Json> initialRows(const Json& plan);
  std::vector<Json> serverRows() const;
  // A new reading of the plan, merged with what is on screen.
  void receive(const Json& plan);
  // Gives every untyped, unfocused value of a matching row the server's figure; true when one changed.
  bool refreshAutomaticAmounts();
};

class BatchAllocations {
 public:
  // The plans of a new reading: matched by id, a changed item started afresh, an untouched plan that no
  // longer comes dropped, an edited one kept.
  void receive(const std::vector<Json>& plans);
  const std::vector<BatchPlan>& plans() const { return plans_; }
  const BatchPlan* plan(const QString& id) const;
  const BatchRow* row(const QString& planId, int key) const;
  // Every plan's id to the drafts of its rows, in the order on screen.
  Json report() const;

  void setLocked(bool on) { locked_ = on; }
  bool locked() const { return locked_; }
  void setOnChanged(std::function<void(const Json&)> f) { onChanged_ = std::move(f); }

  // The user's edits; each reports the whole split (nothing while locked).
  void setField(const QString& planId, int key, const QString& field, const QString& t);
  void addRow(const QString& planId);
  void removeRow(const QString& planId, int key);
  void chooseHistory(const QString& planId, int key, const QString& name);
  void chooseGodown(const QString& planId, int key, const QString& guid);
  void useRemaining(const QString& planId, int key);
  // The view's focus; leaving a value field gives it the server's figure back when it was never typed.
  void setFocus(const QString& planId, int key, const QString& field, bool on);

 private:
  BatchPlan* find(const QString& id);
  BatchRow* findRow(BatchPlan& p, int key);
  void changed(BatchPlan& p);

  std::vector<BatchPlan> plans_;
  bool locked_ = false;
  std::function<void(const Json&)> onChanged_;
};

BatchRow makeRow(const Json& row, const Json* input);

}  // namespace prompt_batches
