#pragma once
// The sheet that asks how a new voucher is to be entered: from a supplier's bill, by hand, or by telling
// the assistant. It only answers; the caller opens the matching screen (nothing when it answers none).
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class DialogHost;

enum class AddVoucherWay { readBill, byHand, ai };

// One row of the sheet.
struct AddVoucherWayRow {
  QString key;  // the row's objectName
  QString title;
  QString subtitle;
  QString iconPath;  // SVG path data on a 24 grid, stroked by the view
  AddVoucherWay way;
  int answer;  // what the sheet answers: the row's index
};

// The rows in their order.
const std::vector<AddVoucherWayRow>& addVoucherWays();
// The sheet's answer as a way: an index of addVoucherWays(); anything else (a close) is none.
std::optional<AddVoucherWay> addVoucherWayFromAnswer(const std::optional<QVariant>& answer);

// Opens the sheet through `host`; none when it is closed, dragged down or tapped outside.
QCoro::Task<std::optional<AddVoucherWay>> showAddVoucherChooser(DialogHost& host);

// The rows for the view (roles key, title, subtitle, iconPath and answer), in order.
class AddVoucherChooserRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
 public:
  explicit AddVoucherChooserRows(QObject* parent = nullptr);
  KeyedListModelBase* rows() { return &rows_; }
  QString title() const { return QStringLiteral("Add a voucher"); }

 private:
  KeyedListModel<AddVoucherWayRow> rows_;
};
