#pragma once
// The small view bill-wise customer screens list bills and their settlement events through: a bill row
// (title, date, due and age, balance; it opens the bill's journey), one settlement event row (the event,
// its voucher words, counter ledgers and the whole voucher's entries; it opens the voucher), or the bill's
// journey placed in the caller's page. It formats what it is given and hands taps back.
#include "core/call_route.h"
#include "core/json.h"
#include "final/customer_analysis/kit/bill_journey_screen.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QVariant>
#include <optional>
#include <qqmlintegration.h>

namespace customer_bill_journey {
// The names of a counter-ledger list: each map's ledger_name, label or name, each plain item as it is, cleaned,
// joined by ", "; empty for anything but a list.
QString sourceNames(const Json* value);
// Figures stand under their labels on a screen at most 360 wide at a text scale of at least 1.3.
bool stackExactMoney(double screenWidth, double textScale);
// The as-on date the journey opens with: the given one, else the voucher request's to_date, else the
// voucher scope's, else empty.
QString journeyAsOn(const Json& row, const QString& asOn);
QString billTitle(const Json& row);
QString billKey(const Json& row);
}  // namespace customer_bill_journey

struct CustomerBillLine {
  QString key, name;
  QVariant amount;  // a number, or none when the line has no figure
  bool hasAmount = false;
  bool operator==(const CustomerBillLine&) const = default;
};

class CustomerBillJourneyState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Form form READ form NOTIFY changed)
  Q_PROPERTY(QString key READ key NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  // A number, or undefined when unreadable (the money view shows "—").
  Q_PROPERTY(QVariant amount READ amount NOTIFY changed)
  Q_PROPERTY(bool hasCashBank READ hasCashBank NOTIFY changed)
  Q_PROPERTY(QVariant cashBank READ cashBank NOTIFY changed)
  Q_PROPERTY(bool tappable READ tappable NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* lines READ lines CONSTANT)
  Q_PROPERTY(bool hasLines READ hasLines NOTIFY changed)
  // The record as JSON text, handed to the journey page.
  Q_PROPERTY(QString rowText READ rowText NOTIFY changed)
  Q_PROPERTY(QString journeyAsOn READ journeyAsOn NOTIFY changed)

 public:
  enum class Form { Bill, Event, Journey };
  Q_ENUM(Form)

  explicit CustomerBillJourneyState(QObject* parent = nullptr);
  // row (JSON text or map), companyName, asOn, rpc, onVoucher, journeyOnly, eventOnly.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void setRow(Json row, QString companyName, QString asOn, CallRoutePtr rpc, BillVoucherOpener onVoucher,
              bool journeyOnly, bool eventOnly);
  // A bill row: its journey page. An event row with a voucher request: its voucher.
  Q_INVOKABLE void tap();
  Q_INVOKABLE bool stacked(double screenWidth, double textScale) const {
    return customer_bill_journey::stackExactMoney(screenWidth, textScale);
  }
  // The journey page's properties (what a bill row pushes, and the journey form places).
  Q_INVOKABLE QVariantMap journeyProperties() const;

  Form form() const { return form_; }
  QString key() const;
  QString title() const;
  QString subtitle() const;
  QVariant amount() const;
  bool hasCashBank() const;
  QVariant cashBank() const;
  bool tappable() const;
  KeyedListModelBase* lines() const { return lines_; }
  const std::vector<CustomerBillLine>& lineList() const { return lines_->rows(); }
  bool hasLines() const { return !lines_->rows().empty(); }
  QString rowText() const { return json::toQString(row_.dump()); }
  QString journeyAsOn() const { return customer_bill_journey::journeyAsOn(row_, asOn_); }

  // What a tap opens; the program's push the journey page, tests record them.
  std::function<void(QVariantMap)> openJourney;

 Q_SIGNALS:
  void changed();

 private:
  Json row_ = Json::object();
  QString companyName_, asOn_;
  CallRoutePtr rpc_;
  BillVoucherOpener onVoucher_;
  Form form_ = Form::Bill;
  KeyedListModel<CustomerBillLine>* lines_;
};
