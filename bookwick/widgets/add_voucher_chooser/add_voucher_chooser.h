#pragma once
// The sheet that asks how a new voucher is to be entered: from a supplier's bill, by hand, or by telling
// the assistant. It only answers; the caller opens the matching screen (nothing when it answers none).
#include <QObject>
#include <QString>
#include <QVariantList>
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
  QString iconSvg;
  AddVoucherWay way;
};

// The rows in their order.
const std::vector<AddVoucherWayRow>& addVoucherWays();
// The sheet's answer as a way: an index of addVoucherWays(); anything else (a close) is none.
std::optional<AddVoucherWay> addVoucherWayFromAnswer(const std::optional<QVariant>& answer);

// Opens the sheet through `host`; none when it is closed, dragged down or tapped outside.
QCoro::Task<std::optional<AddVoucherWay>> showAddVoucherChooser(DialogHost& host);

// The rows for the view: key, title, subtitle, iconSvg and answer (the row's index), in order.
class AddVoucherChooserRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList rows READ rows CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
 public:
  using QObject::QObject;
  QVariantList rows() const;
  QString title() const { return QStringLiteral("Add a voucher"); }
};
