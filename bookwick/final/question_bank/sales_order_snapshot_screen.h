#pragma once
// The read-only page of one sales order, shown from the map an order's drill reply carried: no call of its
// own. Whatever the map holds is worded here once; an element of "rows" or "ledger_rows" that is not a map
// is left out and a value of the wrong kind reads "—", so the view only places texts.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct SalesOrderItemLine {
  QString name;      // display case
  QString quantity;  // ordered quantity and unit
  QString value;     // recorded value, "-" before the rupees when negative
};

struct SalesOrderLedgerLine {
  QString name;
  QString amount;  // the report kit's money: " Dr" after a negative amount
};

struct SalesOrderSnapshotView {
  QString customer;
  QString numberLine;
  QString total;
  QString totalNote;  // empty when the total is known
  std::vector<SalesOrderItemLine> items;
  std::vector<SalesOrderLedgerLine> ledgerRows;
  QString voucherTypeLine;
};

SalesOrderSnapshotView salesOrderSnapshotView(const Json& snapshot);

// A map handed on through the navigator's properties: a JSON text (exact) or a QVariantMap; anything else
// is an empty map.
Json jsonMapFromVariant(const QVariant& value);

class SalesOrderSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString customer READ customer NOTIFY changed)
  Q_PROPERTY(QString numberLine READ numberLine NOTIFY changed)
  Q_PROPERTY(QString total READ total NOTIFY changed)
  Q_PROPERTY(QString totalNote READ totalNote NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* items READ items CONSTANT)
  Q_PROPERTY(KeyedListModelBase* ledgerRows READ ledgerRows CONSTANT)
  Q_PROPERTY(QString voucherTypeLine READ voucherTypeLine NOTIFY changed)

 public:
  explicit SalesOrderSnapshotScreenState(QObject* parent = nullptr);

  void setSnapshot(const Json& snapshot);
  // The view's `snapshot` property.
  Q_INVOKABLE void open(const QVariant& snapshot);

  QString title() const { return QStringLiteral("Sales Order snapshot"); }
  QString customer() const { return view_.customer; }
  QString numberLine() const { return view_.numberLine; }
  QString total() const { return view_.total; }
  QString totalNote() const { return view_.totalNote; }
  KeyedListModelBase* items() const { return items_; }
  KeyedListModelBase* ledgerRows() const { return ledgerRows_; }
  QString voucherTypeLine() const { return view_.voucherTypeLine; }
  const SalesOrderSnapshotView& view() const { return view_; }

 Q_SIGNALS:
  void changed();

 private:
  SalesOrderSnapshotView view_;
  KeyedListModel<SalesOrderItemLine>* items_;
  KeyedListModel<SalesOrderLedgerLine>* ledgerRows_;
};
