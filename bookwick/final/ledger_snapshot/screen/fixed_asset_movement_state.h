#pragma once
// One movement of a fixed-asset snapshot on a page of its own: its total, an optional note and every entry
// behind it, each leading to its voucher. It reads nothing: it shows the movement map it is given.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

// What an entry of the movement opens (its voucher); the page that shows the movement derives.
class FixedAssetEntryOpener {
 public:
  FixedAssetEntryOpener() = default;
  virtual ~FixedAssetEntryOpener() = default;
  FixedAssetEntryOpener(const FixedAssetEntryOpener&) = delete;
  FixedAssetEntryOpener& operator=(const FixedAssetEntryOpener&) = delete;
  virtual QCoro::Task<void> open(Json row) const = 0;
};

struct FixedAssetMovementInputs {
  QString companyName, fromDate, toDate;  // yyyyMMdd dates
  Json movement = Json::object();         // label, amount, note, rows
  std::shared_ptr<const FixedAssetEntryOpener> onEntry;  // none: the entries open nothing
};
Q_DECLARE_METATYPE(std::shared_ptr<const FixedAssetMovementInputs>)

namespace asset_movement {
// The movement's label, or "Movement" without one.
QString title(const Json& movement);
// "Total " and the label in lower case: "Total additions"; "Total movement" without a label.
QString heading(const Json& movement);
// The rows as maps: a list's non-map elements become empty maps; anything but a list, no rows.
Json rows(const Json& value);
}  // namespace asset_movement

struct AssetEntryRow {
  QString key, ledgerName, counterText, dateText, amountText, voucherText;
  bool operator==(const AssetEntryRow&) const = default;
};

class FixedAssetMovementState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
  Q_PROPERTY(bool opening READ opening NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* entries READ entries CONSTANT)
 public:
  explicit FixedAssetMovementState(QObject* parent = nullptr);

  Q_INVOKABLE void open(const QVariantMap& properties);  // {inputs: the shared inputs}
  void openWith(std::shared_ptr<const FixedAssetMovementInputs> inputs);

  QString title() const;
  QString companyName() const;
  QString periodText() const;
  QString heading() const;
  QString amountText() const;
  QString note() const;
  bool opening() const { return opening_; }
  KeyedListModelBase* entries() const { return entries_; }
  const std::vector<AssetEntryRow>& entryList() const { return entries_->rows(); }

  // The entry's voucher, one at a time.
  Q_INVOKABLE void tap(int index);
  QCoro::Task<void> openEntry(int index);

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<const FixedAssetMovementInputs> in_;
  Json rows_ = Json::array();
  bool opening_ = false;
  KeyedListModel<AssetEntryRow>* entries_;
};
