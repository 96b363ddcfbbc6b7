#pragma once
// "Stock vouchers": the vouchers of a movement that moved the item, all or those of one kind, with a
// voucher-type choice and ten rows at a time; read from the movement that opened it, nothing from the
// cloud. "Stock JV snapshot": one of those vouchers as the item's stock lines out and in, by godown and batch.
#include "final/question_bank/stock/stock_question_texts.h"
#include "final/question_bank/stock/stock_page_doors.h"
#include "core/call_route.h"
#include "final/question_bank/stock/stock_report_lines.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace stock_vouchers {
// The period's voucher rows of the kind (all without one), of the voucher type (all without one): pointers
// into the period, an entry that is not a map read as an empty one.
std::vector<const Json*> rowsOf(const Json& period, const QString& kind, const QString& voucherType);
// The distinct voucher types of the rows, sorted.
QStringList typesOf(const std::vector<const Json*>& rows);
std::vector<StockReportLine> listLines(const std::vector<const Json*>& rows, int shown, const QString& itemName, const QString& unit);
std::vector<StockReportLine> snapshotLines(const Json& reply);
}  // namespace stock_vouchers

class StockMovementVouchersScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString itemName READ itemName NOTIFY changed)
  Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
  Q_PROPERTY(QStringList typeChoices READ typeChoices NOTIFY changed)
  Q_PROPERTY(int typeIndex READ typeIndex NOTIFY changed)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit StockMovementVouchersScreenState(QObject* parent = nullptr);

  // companyGuid, companyName, itemGuid, itemName, fromYmd, toYmd, unit, period (the block as JSON text), kind
  // and the call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setDoors(StockPageDoorsPtr doors) { doors_ = std::move(doors); }
  // 0: all voucher types; n: the n-th type offered.
  Q_INVOKABLE void chooseType(int index);
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void openVoucher(const QString& voucherGuid);
  QCoro::Task<void> openVoucherFlow(QString voucherGuid);

  QString companyName() const { return companyName_; }
  QString itemName() const { return itemName_; }
  QString periodText() const;
  QStringList typeChoices() const;
  int typeIndex() const;
  QString countText() const;
  QString moreText() const;
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }
  int shown() const { return shown_; }

 Q_SIGNALS:
  void changed();

 private:
  void redraw();

  QString companyGuid_, companyName_, itemGuid_, itemName_, from_, to_, unit_, kind_;
  Json period_ = Json::object();
  // Read once per opening (the kind's rows and their types) and once per type chosen.
  std::vector<const Json*> kindRows_, rows_;
  QStringList types_;
  QString type_;
  int shown_ = 10;
  CallRoutePtr route_;
  StockPageDoorsPtr doors_ = std::make_shared<StockPageDoors>();
  KeyedListModel<StockReportLine>* lines_;
};

class StockVoucherSnapshotScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyName READ companyName CONSTANT)
  Q_PROPERTY(StockPageColours colours READ colours CONSTANT)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)

 public:
  explicit StockVoucherSnapshotScreenState(QObject* parent = nullptr);
  // companyGuid, companyName, itemGuid, voucherGuid, fromYmd, toYmd and the call.
  Q_INVOKABLE void open(const QVariantMap& properties);

  QString companyName() const { return companyName_; }
  StockPageColours colours() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<StockReportLine>& lineList() const { return lines_->rows(); }

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  // Only for a voucher: the page is never opened without one but by the registry alone.
  bool canFetch() const override { return opened_ && !voucherGuid_.isEmpty(); }
  QString failureText(const std::exception&) override { return QStringLiteral("The stock JV snapshot could not be loaded."); }

 private:
  QString companyGuid_, companyName_, itemGuid_, voucherGuid_, from_, to_;
  CallRoutePtr route_;
  bool opened_ = false;
  KeyedListModel<StockReportLine>* lines_;
};
