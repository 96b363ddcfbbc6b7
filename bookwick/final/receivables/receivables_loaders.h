#pragma once
// Pieces the receivables screens share: the dashboard's lent answer source (its held answers first, for the
// read epoch they were filled in, else the road), the by-place read, the rows a "Load more" step shows, the
// customer details month bars' geometry, and the bill-age number reader.
#include "core/call_route.h"
#include "core/json.h"

#include <nlohmann/json.hpp>  // replies are held by value
#include "final/receivables/debtors_group_api.h"
#include "kits/qb/final_question_api.h"

#include <QColor>

#include <QRectF>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>
#include <vector>

class ReceivablesMemoryAnswers;

// The held answer for exactly this call and these arguments (whatever their key order), a fresh copy,
// while the epoch is the one they were filled for; otherwise the source route's reply, unchanged and not kept.
class ReceivablesLentRoute final : public CallRoute {
 public:
  // `answers` must outlive the route; without a source the cloud client carries the call.
  ReceivablesLentRoute(ReceivablesMemoryAnswers& answers, std::function<QString()> epoch, CallRoutePtr source = nullptr);
  QCoro::Task<Json> call(QString name, Json params) const override;

 private:
  ReceivablesMemoryAnswers& answers_;
  std::function<QString()> epoch_;
  CallRoutePtr source_;
};

// The question API the dashboard hands the customer screens it opens: every customer call takes the
// dashboard's lent route, so they show the figures the dashboard holds.
class DashboardCustomerApi final : public FinalQuestionApi {
 public:
  explicit DashboardCustomerApi(CallRoutePtr dashboardRpc);
  QCoro::Task<Json> customerRpc(QString name, Json params) const override;
  const CallRoutePtr& dashboardRpc() const { return dashboard_; }

 private:
  CallRoutePtr dashboard_;
};

namespace receivables_loaders {

// The dashboard's secondary text: the palette's muted colour when dark, a fixed deep grey when light.
inline QColor soft(bool dark, const QColor& muted) { return dark ? muted : QColor::fromRgba(0xFF4A4A5A); }

// A screen opened without its period (by its id alone) reads the financial year to today: the days given
// win, a missing last day is today and a missing first day the 1 April before the last day.
std::pair<QString, QString> periodOr(const QString& from, const QString& to);

// A number as it is; anything else as trimmed text (null as empty) parsed; none when it does not parse.
std::optional<double> number(const Json& v);

// How many rows a list shows after a "Load more" tap, and the button's count: the smaller of 10 and the
// rows not shown (0: no button).
inline int moreShown(int shown) { return shown + 10; }
inline int moreOffered(int shown, int rows) { return rows > shown ? std::min(10, rows - shown) : 0; }
QString loadMoreText(int shown, int rows);

// A month's bar: its rectangle in a slot of the given size and whether it is the sales colour.
struct MonthBar {
  QRectF rect;
  bool sales = false;
};
// Point i sits in the i-th third of the slot, floating between its two ratios (0 at the bottom).
std::vector<MonthBar> monthBars(const Json& points, double width, double height);

// "Who owes us, by place" as on a day.
class ByPlaceRead {
 public:
  static inline const QString kCallName = QStringLiteral("getFinalReceivablesByPlace");

  ByPlaceRead(QString companyGuid, QString asOn, CallRoutePtr rpc = nullptr, std::function<void()> changed = {});
  ~ByPlaceRead();
  ByPlaceRead(const ByPlaceRead&) = delete;
  ByPlaceRead& operator=(const ByPlaceRead&) = delete;

  QCoro::Task<> load();
  QCoro::Task<> setAsOn(QString asOn);

  const std::optional<Json>& reply() const { return reply_; }
  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  QString asOn() const { return asOn_; }
  // FormatError "Receivable scope differs" unless an available answer names the company and day; an
  // "unavailable" one shows only its reason and passes unchecked.
  static void validate(const Json& reply, const QString& companyGuid, const QString& asOn);

 private:
  void notify() const;

  QString companyGuid_, asOn_;
  CallRoutePtr rpc_;
  std::function<void()> changed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<Json> reply_;
  bool loading_ = false, failed_ = false;
  quint64 counter_ = 0;
};

// The Sundry Debtors group screen's read: the loading state is no reply and not failed.
class DebtorsGroupRead {
 public:
  DebtorsGroupRead(CustomerSnapshotScope scope, CallRoutePtr rpc = nullptr, std::function<void()> changed = {});
  ~DebtorsGroupRead();
  DebtorsGroupRead(const DebtorsGroupRead&) = delete;
  DebtorsGroupRead& operator=(const DebtorsGroupRead&) = delete;

  QCoro::Task<> load();

  const std::optional<Json>& reply() const { return reply_; }
  bool loading() const { return !reply_ && !failed_; }
  bool failed() const { return failed_; }
  QString error() const { return error_; }
  // Rows shown per open section; emptied by every load.
  std::map<QString, int> shown;

 private:
  CustomerSnapshotScope scope_;
  DebtorsGroupApi api_;
  std::function<void()> changed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<int> token_;
  std::optional<Json> reply_;
  bool failed_ = false;
  QString error_;
};

}  // namespace receivables_loaders
