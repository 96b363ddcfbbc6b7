#pragma once
// The paid bills behind a payment-habit estimate: the habit in days, how it was measured, and each bill of
// the sample with its payments, read once through the journey's "history_request", unchanged.
#include "core/call_route.h"
#include "final/stories/bill_journey_screen.h"
#include "final/stories/ledger_story.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

struct UniversalVoucherRequest;
struct VoucherDrilldownOptions;

namespace habit_history {

// 12 -> "12", 12.5 -> "12.50", not a number -> "—".
QString days(const Json& value);
// The bill's reference, or "Sales bill"/"Purchase bill" and its voucher number when the reference is blank or
// a bare entry mark.
QString billLabel(const Json& invoice, const QString& partyRole);

}  // namespace habit_history

// One bill of the sample; `payments` holds {title, date, amount, match, canOpen} per payment.
struct HabitBillRow {
  QString key, title;
  bool hasJourney = false;
  QStringList always;
  QString amount, remaining, countedDays, weightedDays;
  bool canOpen = false;
  QVariantList payments;
};

class BillHabitHistoryScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // `status`: Loaded for a history to show, Empty for a reply that says why there is none (`note`), Failed.
  Q_PROPERTY(StoriesHeader header READ header NOTIFY changed)
  Q_PROPERTY(QString note READ note NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString line READ line NOTIFY changed)
  Q_PROPERTY(QStringList facts READ facts NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* bills READ bills CONSTANT)
  Q_PROPERTY(bool canShowMore READ canShowMore NOTIFY changed)
 public:
  explicit BillHabitHistoryScreenState(QObject* parent = nullptr);

  // From the navigator's properties: request (a JSON text or map), companyName, party, call.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(StoryValue request, QString companyName, QString partyName, CallRoutePtr rpc);

  StoriesHeader header() const;
  QString note() const { return note_; }
  QString heading() const;
  QString line() const;
  QStringList facts() const;
  KeyedListModelBase* bills() const { return bills_; }
  const std::vector<HabitBillRow>& billRows() const { return bills_->rows(); }
  bool canShowMore() const { return shownCount_ < int(invoices_.size()); }
  int shownCount() const { return std::min<int>(shownCount_, int(invoices_.size())); }

  // Reads again after a failure only.
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void showMore();
  // The bill's voucher (payment -1) or one of its payments' vouchers.
  Q_INVOKABLE void openVoucher(int bill, int payment = -1);
  Q_INVOKABLE void openJourney(int bill);

  struct Services {
    // Given the voucher asked for and the drilldown's options (the strict voucher reader and the page's call).
    std::function<void(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options)> openVoucher;
    std::function<void(QVariantMap journeyProperties)> openJourney;
    static Services defaults();
  };
  void setServices(Services services) { services_ = std::move(services); }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  bool available() const { return status() == Status::Loaded; }
  const Json& history() const;
  void rebuildBills();

  StoryValue request_;
  QString companyName_, partyName_;
  CallRoutePtr rpc_;
  QString note_;
  StoryValue reply_;
  std::vector<const Json*> invoices_;
  int shownCount_ = 10;
  KeyedListModel<HabitBillRow>* bills_;
  Services services_ = Services::defaults();
};
