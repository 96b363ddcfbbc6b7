#pragma once
// One state for every payables view and pushed page: it holds the map it was given (shared, const), builds
// its rows once into a keyed model (again only when the width or text scale changes a layout choice) and
// runs its rows' taps: a voucher through the one opener, a pushed page or the due-date journey by id with
// their inputs unchanged, or an action the hosting page answers. It makes no call but the voucher.
#include "core/call_route.h"
#include "core/json.h"
#include "final/payables/payables_view_rows.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/final_shared/final_compare_control.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/voucher_door/voucher_door.h"

#include <QVariantMap>
#include <optional>
#include <memory>

// What the payables pages reach outside themselves; each member's own body is the program's own, and a test
// derives and overrides what it substitutes.
class PayablesServices {
 public:
  PayablesServices() = default;
  virtual ~PayablesServices() = default;
  PayablesServices(const PayablesServices&) = delete;
  PayablesServices& operator=(const PayablesServices&) = delete;

  virtual void push(QString id, QVariantMap properties);
  virtual QCoro::Task<void> openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                        VoucherDrilldownOptions options);
  // A pushed page awaited until it closes with its result (the supplier chooser).
  virtual QCoro::Task<QVariant> pushAwait(QString id, QVariantMap properties);
  // The as-on chooser over the page's call: a yyyyMMdd day, or none.
  virtual QCoro::Task<std::optional<QString>> chooseAsOn(DialogHost* host, QString date, QString title,
                                                         CallRoutePtr rpc);
  // The current financial year (fy, current, 1) from the period service over the page's call.
  virtual QCoro::Task<std::optional<FinalDateSelection>> currentYear(CallRoutePtr rpc);
  // The compare-periods picker a comparison control opens.
  virtual QCoro::Task<std::optional<FinalCompareChoice>> chooseCompare(DialogHost* host, FinalDateApi* api,
                                                                       std::optional<FinalDateSelection> compare,
                                                                       FinalDateSelection main,
                                                                       FinalCompareRelation relation);
};

using PayablesServicesPtr = std::shared_ptr<PayablesServices>;

// Opens one voucher of a page: an empty GUID finishes at once; a row naming another company than the page's
// opens nothing (and says so in the log); else the drilldown over getVoucherDetail through `rpc`, held to the
// voucher asked for ("Voucher identity changed."). A failure is the drilldown's own notice.
QCoro::Task<void> openPayablesVoucher(QPointer<ScreenState> context, CallRoutePtr rpc, QString companyGuid,
                                      QString companyName, QString voucherGuid, QString rowCompany,
                                      PayablesServicesPtr services);

class PayablesPageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY rowsBuilt)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(double layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY rowsBuilt)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY rowsBuilt)
  // A page sets it: a long entry list's first build holds its first few dozen entries, the rest come when the
  // page calls showAll after its first frame.
  Q_PROPERTY(bool firstScreenFirst MEMBER firstScreenFirst_)
  Q_PROPERTY(bool partial READ partial NOTIFY rowsBuilt)
 public:
  // Which view or page the state builds.
  enum class View { BalancePanel, AgeChart, AgeingRows, ClosingEntry, DueEvidence, SupplierDueDetail, ItcBill, OldBills, EntryList, HabitBills };
  Q_ENUM(View)

  explicit PayablesPageState(QObject* parent = nullptr);
  void setServices(PayablesServicesPtr services) { services_ = std::move(services); }
  // view (a View name), companyGuid, companyName, asOn, map (the page's inputs: a map or JSON text), call,
  // debitSide (the panel's tab).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void openWith(View view, payables_view::PageInputs inputs, CallRoutePtr call);
  Q_INVOKABLE void setDebitSide(bool debit);
  Q_INVOKABLE void tap(const QString& key);
  Q_INVOKABLE void showAll();
  bool partial() const { return built_.partial; }

  QString title() const { return built_.title; }
  KeyedListModelBase* rows() const { return rows_; }
  const payables_view::Built& built() const { return built_; }
  double layoutWidth() const { return layout_.width; }
  void setLayoutWidth(double w);
  double textScale() const { return layout_.textScale; }
  void setTextScale(double s);
  View view() const { return view_; }
  const CallRoutePtr& call() const { return call_; }
  // The properties a Page or Journey tap opens its page with.
  QVariantMap pageProperties(const payables_view::Tap& tap) const;

 Q_SIGNALS:
  void rowsBuilt();
  // A tap the hosting page answers: "tab", "open", "viewAll", "info", "band", "explore".
  void action(const QString& name, const QString& arg);

 private:
  void rebuild();
  // A new width or text scale rebuilds once the event loop runs, however many came before it.
  void scheduleRebuild();

  bool opened_ = false, rebuildQueued_ = false, firstScreenFirst_ = false;
  View view_ = View::ClosingEntry;
  std::shared_ptr<const payables_view::PageInputs> in_;
  bool debitSide_ = false;
  CallRoutePtr call_;
  payables_view::Layout layout_;
  payables_view::Built built_;
  PayablesServicesPtr services_ = std::make_shared<PayablesServices>();
  KeyedListModel<payables_view::Row>* rows_;
};
