#pragma once
// "Recorded voucher": one sales voucher as Tally recorded it: the header, the bill summary, every ledger and
// item entry and the further recorded blocks, each drawn under the reply's field labels and formats (a field
// without a label is not shown).
#include "final/home/sales/final_sales_screen.h"

// One line of a block: a label and value, a small heading, or a divider.
struct SalesRecordedLine {
  enum Kind { Line, Heading, Divider, Caption };
  int kind = Line;
  QString label, value;
};

struct SalesRecordedBlock {
  QString key, title;
  QVariantList lines;   // the fixed lines: {label, value}
  QVariantList fields;  // "All recorded fields": {kind, label, value}
  QString note;         // "No recorded entries." for an empty list
  bool operator==(const SalesRecordedBlock&) const = default;
};

namespace sales_voucher {
// A value's text by the field's format: money, date, count, percentage; "—" when absent or unreadable.
QString format(const QString& name, const Json* value, const Json& formats);
// The fixed lines of a block's data, then its labelled fields.
std::vector<SalesRecordedLine> fixedLines(const Json& data, const Json& labels, const Json& formats);
std::vector<SalesRecordedLine> fields(const Json& data, const Json& labels, const Json& formats);
std::vector<SalesRecordedBlock> blocks(const Json& reply);
}  // namespace sales_voucher

class FinalSalesVoucherState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString customer READ customer NOTIFY changed)
  Q_PROPERTY(bool customerLink READ customerLink NOTIFY changed)
  Q_PROPERTY(QStringList information READ information NOTIFY changed)
  Q_PROPERTY(QString date READ date NOTIFY changed)
  Q_PROPERTY(QString basis READ basis NOTIFY changed)
  Q_PROPERTY(QStringList notes READ notes NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* blocks READ blocksModel CONSTANT)

 public:
  explicit FinalSalesVoucherState(QObject* parent = nullptr);
  void setServices(SalesServices services) { services_ = std::move(services); }
  Q_INVOKABLE void open(const QVariantMap& properties);
  void retry() override { read(); }
  // The customer's name: that customer's snapshot for the drill's period.
  Q_INVOKABLE void openCustomer();

  bool hasReply() const { return reply_.has_value(); }
  bool failed() const { return status() == Status::Failed; }
  QString title() const;
  QString customer() const;
  bool customerLink() const;
  // The notes of the voucher's information sheet.
  QStringList information() const;
  QString date() const;
  QString basis() const;
  QStringList notes() const;
  KeyedListModelBase* blocksModel() const { return blocks_; }
  const std::vector<SalesRecordedBlock>& blockList() const { return blocks_->rows(); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptOwnedReply(Json& reply) override;
  void statusSettled() override { emit changed(); }

 private:
  QCoro::Task<void> read();

  SalesServices services_ = SalesServices::defaults();
  Json selection_ = Json::object();
  QString voucherGuid_, companyName_;
  CallRoutePtr route_;
  std::optional<Json> reply_;
  KeyedListModel<SalesRecordedBlock>* blocks_;
};
