#pragma once
// What the item and latest-bill answer pages reach outside themselves, and the base they share: the call
// route every read takes (the question API's customer call), the as-on picker, the pages they push, the
// voucher door and the name chooser. Tests give their own services.
#include "core/call_route.h"
#include "core/json.h"
#include "final_records/final_home_search_row.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;
class FinalQuestionApi;
struct QuestionEntityPickerInputs;

// Each member's own body is the program's own; a test derives and overrides what it substitutes.
class ItemAnswerServices {
 public:
  ItemAnswerServices() = default;
  virtual ~ItemAnswerServices() = default;
  ItemAnswerServices(const ItemAnswerServices&) = delete;
  ItemAnswerServices& operator=(const ItemAnswerServices&) = delete;

  // One day on the as-on picker (its periods through `route`); none when dismissed. Throws
  // InvalidArgumentError for a day the picker cannot open on.
  virtual QCoro::Task<std::optional<QString>> pickAsOn(DialogHost* host, QString date, QString title,
                                                       CallRoutePtr route);
  // A page pushed by its screen id, completing with what it closes with.
  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
  virtual QCoro::Task<void> voucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                    VoucherDrilldownOptions options);
  // The name chooser (customers or suppliers of a company); none when left.
  virtual QCoro::Task<std::optional<FinalHomeSearchRow>> pickEntity(QuestionEntityPickerInputs inputs);
};

using ItemAnswerServicesPtr = std::shared_ptr<ItemAnswerServices>;

namespace item_answer {
// "—" for none, else the exact rupee text ("-" in front when negative).
QString money(std::optional<double> v);
// The rate with " /unit" when the unit, trimmed, is not empty.
QString rateText(std::optional<double> rate, const QString& unit);
// "1 bill" / "3 bills".
QString bills(qint64 n);
// The list rows' signed money: "-" then the grouped amount, a missing value as 0.
QString signedMoney(const Json& v);
}  // namespace item_answer

// The answer pages' shared state: the route, the company, the failure sentence, and the ways out (a sales
// bill's page for its day, a voucher through the drill-down).
class ItemAnswerState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the base of the item answer pages")
  Q_PROPERTY(QString companyName READ companyName NOTIFY inputsChanged)

 public:
  explicit ItemAnswerState(QObject* parent = nullptr);
  ~ItemAnswerState() override;
  void setServices(ItemAnswerServicesPtr services) { services_ = std::move(services); }
  QString companyName() const { return companyName_; }
  const CallRoutePtr& route() const { return route_; }

  // The sales-bill page for one bill on its own day; a day that names no real date opens nothing.
  QCoro::Task<void> openSalesBill(QString companyGuid, QString voucherGuid, QString ymd);
  // Any voucher through the drill-down, its detail through this page's route.
  QCoro::Task<void> openVoucher(QString companyGuid, QString voucherGuid);
  // The as-on picker on `date`: the day picked when it differs and the page is still shown.
  QCoro::Task<std::optional<QString>> pickDay(QString date, QString title);
  // The route and the question API of an opener's properties ("call", "api" or "rpc").
  void takeRoute(const QVariantMap& properties);
  // Customers (or suppliers) of the company, on the chooser over the financial year up to `asOn`: the row's
  // id and label, only for a ledger of this company with the role set; none otherwise.
  QCoro::Task<std::optional<std::pair<QString, QString>>> chooseParty(QString companyGuid, QString asOn, bool suppliers);
  // The first quick period with `key` in the month periods, mode "current" and then "complete"; none when
  // neither has one or a load fails.
  QCoro::Task<std::optional<FinalDateSelection>> quickPeriod(QString key);
  // The page's period control picks through this page's period service.
  Q_INVOKABLE void attachPeriodControl(QObject* control);
  FinalDateApi* dates() const { return dates_.get(); }
  // The note dialog with a title, a text and "Close".
  QCoro::Task<void> note(QString title, QString text);

 Q_SIGNALS:
  void inputsChanged();
  void answerChanged();

 protected:
  QString failureText(const std::exception&) override {
    return QStringLiteral("This answer could not be read. Please try again.");
  }
  void statusSettled() override { emit answerChanged(); }
  // True at the page's first opening only, which opens it: a page keeps the inputs it was first given.
  bool firstOpening();
  // Reads through `route` from now on; a new route gets its own period reader.
  void useRoute(CallRoutePtr route);

  ItemAnswerServicesPtr services_ = std::make_shared<ItemAnswerServices>();
  CallRoutePtr route_;
  std::shared_ptr<const FinalQuestionApi> question_;
  std::shared_ptr<FinalDateApi> dates_;  // shared: a read in flight keeps the reader it runs in
  QString companyName_;
  bool opened_ = false;
};
