#pragma once
// The batch page as QML draws it: the state's batch editor laid out as one list of plan heads, rows and
// plan feet, each keyed by its own plan or row, so typing never rebuilds a field and a removed row never
// hands its fields to the next one. Every edit goes to the editor; the figures are the server's.
#include "kits/base/keyed_list_model.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class VoucherPromptScreenState;

struct PromptBatchItem {
  QString key;   // "plan.<id>", "row.<key>" or "foot.<id>"
  QString kind;  // "plan", "row", "foot"
  QString planId;
  int rowKey = 0;
  int index = 0;  // the row's place in its plan, from 0
  QString title;  // the item name; "Batch <n>" on a row
  QString sub;    // "<qty> <unit> · <alternate>" on a head
  QString value;  // "<money> before GST" on a head
  QString batchName, qty, amount, amountMoney, alternateQty, godown;
  QString qtyLabel, altLabel;
  bool alternate = false;
  bool history = false;
  bool remaining = false;  // "Use remaining quantity" shows
  QString status;          // the foot: "Checking batch split…", "Your batch details are kept." or empty
  QString remainingLine, leftLine;
  QStringList issues;
  bool valid = false;
  bool operator==(const PromptBatchItem&) const = default;
};

class PromptBatchPage : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString editorKey READ editorKey NOTIFY changed)
  Q_PROPERTY(bool locked READ locked NOTIFY changed)
  Q_PROPERTY(bool checking READ checking NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* items READ items CONSTANT)

 public:
  explicit PromptBatchPage(VoucherPromptScreenState* state);

  bool shown() const { return shown_; }
  QString editorKey() const;
  bool locked() const;
  bool checking() const;
  QString error() const;
  KeyedListModelBase* items() const { return model_; }
  const std::vector<PromptBatchItem>& rows() const { return rows_; }

  Q_INVOKABLE void setField(const QString& planId, int rowKey, const QString& field, const QString& text);
  Q_INVOKABLE void setFocus(const QString& planId, int rowKey, const QString& field, bool on);
  Q_INVOKABLE void addRow(const QString& planId);
  Q_INVOKABLE void removeRow(const QString& planId, int rowKey);
  Q_INVOKABLE void useRemaining(const QString& planId, int rowKey);
  // The options of a plan's sheet ("Used before" when `history`, else the godowns) matching the query: maps
  // of "value", "title" and "subtitle".
  Q_INVOKABLE QVariantList choices(const QString& planId, bool history, const QString& query) const;
  Q_INVOKABLE void choose(const QString& planId, int rowKey, bool history, const QString& value);

  // Follows the state's editor and reading.
  void update();

 Q_SIGNALS:
  void changed();

 private:
  VoucherPromptScreenState* state_;
  bool shown_ = false;
  std::vector<PromptBatchItem> rows_;
  KeyedListModel<PromptBatchItem>* model_;
};
