/*
 * Turns the inputs a page holds into keyed rows and sends taps on them to a voucher, a pushed page
 * or a signal. Properties are parsed by open and stored by openWith, which builds at once, while
 * width and scale changes only queue a build. Each build replaces built_ and the row model
 * together, and tap looks its key up in built_, so the rows on screen and their taps must come
 * from the same build. Voucher taps go through openPayablesVoucher, which checks the company
 * before the call and the identity after it.
 */
#include "final/payables/screen/payables_page_state.h"

#include "final/payables/screen/payables_rows.h"

#include "core/errors.h"
#include "core/log.h"
#include "kits/base/navigator.h"
#include "kits/base/page_action.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_compare_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/base/app_typography.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QGuiApplication>
#include <QMetaEnum>
#include <nlohmann/json.hpp>

namespace pv = payables_view;

namespace {

// Absent values, empty text and text that does not parse all become an empty object, so a page
// opened with a bad map text still builds, only without data.
Json jsonOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return Json::object();
  if (v.typeId() == QMetaType::QString) {
    const QString t = v.toString();
    if (t.isEmpty()) return Json::object();
    try {
      return json::parse(t.toUtf8());
    } catch (const std::exception&) {
      return Json::object();
    }
  }
  return json::parse(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
}

// A missing key or a value that is not a string counts as a mismatch, so a reply cannot pass by
// leaving its identity out.
bool echoes(const Json& voucher, const char* key, const QString& wanted) {
  const auto it = voucher.find(key);
  return it != voucher.end() && it->is_string() && json::toQString(it->get_ref<const std::string&>()) == wanted;
}

// The amount's width in the report figure style at the text scale.
double figureWidth(const QString& amount, double scale) {
  // Font metrics need a running GUI application. Without one the width is estimated at 9 per
  // character: "1,250.00" has 8 characters, so 72 at scale 1 and 144 at scale 2.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return amount.size() * 9.0 * scale;
  const OnbViewStyle s = AppTypography::textStyle(OnbText::reportMetric(false), scale);
  return QFontMetricsF(s.font).horizontalAdvance(amount);
}

}  // namespace

void PayablesServices::push(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

QCoro::Task<void> PayablesServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                VoucherDrilldownOptions options) {
  return openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
}

QCoro::Task<QVariant> PayablesServices::pushAwait(QString id, QVariantMap p) {
  return Navigator::instance().push(std::move(id), std::move(p));
}

QCoro::Task<std::optional<QString>> PayablesServices::chooseAsOn(DialogHost* host, QString date, QString title,
                                                                 CallRoutePtr rpc) {
  // The options point at this local api, so the selector must be awaited here. Returning its task
  // directly would end this frame and leave the pointer dangling.
  FinalDateApi api(orCloud(std::move(rpc)));
  FinalAsOnOptions o;
  o.api = &api;
  if (!title.isEmpty()) o.title = title;
  auto job = showFinalAsOnDateSelector(host, date, o);
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<FinalDateSelection>> PayablesServices::currentYear(CallRoutePtr rpc) {
  // As above, api has to outlive the load, which the await inside this coroutine ensures.
  FinalDateApi api(orCloud(std::move(rpc)));
  FinalDateApi::LoadArgs args;
  args.unit = QStringLiteral("fy");
  args.mode = QStringLiteral("current");
  args.count = 1;
  const FinalDatePeriods periods = co_await api.load(args);
  co_return periods.selection;
}

QCoro::Task<std::optional<FinalCompareChoice>> PayablesServices::chooseCompare(
    DialogHost* host, FinalDateApi* api, std::optional<FinalDateSelection> compare, FinalDateSelection main,
    FinalCompareRelation relation) {
  // The task can be returned without an await because api belongs to the caller, who must keep it
  // alive until the picker is done.
  return showFinalCompareDateSelector(host, api, std::move(compare), std::move(main), relation);
}

namespace {
// A voucher's detail over the page's route, refused when the reply is of another voucher.
class PayablesVoucherDetails final : public VoucherDetailSource {
 public:
  explicit PayablesVoucherDetails(CallRoutePtr route) : route_(std::move(route)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest r) const override {
    auto job = route_->call(QStringLiteral("getVoucherDetail"), VoucherDetailService::params(r));
    const Json reply = co_await std::move(job);
    // A reply with no voucher object leaves v null and ends in the same error as a voucher of
    // another identity.
    const Json* v = reply.is_object() && reply.contains("voucher") ? &reply["voucher"] : nullptr;
    // Both GUIDs must match the request: the right voucher GUID under another company is refused
    // too.
    if (!v || !v->is_object() || !echoes(*v, "company_guid", r.companyGuid) || !echoes(*v, "voucher_guid", r.voucherGuid))
      throw FormatError(QStringLiteral("Voucher identity changed."));
    std::optional<VoucherDetail> detail = VoucherDetailService::fromPayload(reply, r);
    if (!detail) throw FormatError(QStringLiteral("Voucher identity changed."));
    co_return detail;
  }

 private:
  CallRoutePtr route_;
};
}  // namespace

QCoro::Task<void> openPayablesVoucher(QPointer<ScreenState> context, CallRoutePtr rpc, QString companyGuid,
                                      QString companyName, QString voucherGuid, QString rowCompany,
                                      PayablesServicesPtr services) {
  if (voucherGuid.isEmpty()) co_return;
  // An empty rowCompany is taken as the page's own company, so rows that name none can still open
  // their voucher.
  if (!rowCompany.isEmpty() && rowCompany != companyGuid) {
    vlog::print(QStringLiteral("[PAYABLES] voucher of another company"));
    co_return;
  }
  const UniversalVoucherRequest request{companyGuid, companyName, voucherGuid};
  const CallRoutePtr route = orCloud(std::move(rpc));
  VoucherDrilldownOptions options;
  options.snapshotRpc = route;
  // This is asked later, when the page may be gone, so it holds the guarded pointer and not a bare
  // one.
  options.canPresent = [context] { return ScreenState::stillShown(context); };
  options.load = std::make_shared<const PayablesVoucherDetails>(route);
  // The services pointer is held by value in this coroutine, which keeps the object alive until
  // the drilldown ends.
  auto job = services->openVoucher(QPointer<QObject>(context.data()), request, std::move(options));
  co_await std::move(job);
}

// The inputs start as an empty object, not a null pointer, because rebuild and pageProperties
// dereference in_ without a check.
PayablesPageState::PayablesPageState(QObject* parent)
    : ScreenState(parent),
      in_(std::make_shared<const pv::PageInputs>()),
      rows_(PayablesRows::listModel(this)) {
  setLogPrefix(QStringLiteral("[PAYABLES] "));
  layout_.width = 390;  // a phone's width until the view tells its own
}

void PayablesPageState::open(const QVariantMap& p) {
  const QMetaEnum e = QMetaEnum::fromType<View>();
  bool ok = false;
  // An unknown or missing view name leaves ok false, and the page then keeps its current view,
  // ClosingEntry on a new state.
  const int v = e.keyToValue(p.value(QStringLiteral("view")).toString().toLatin1().constData(), &ok);
  pv::PageInputs in;
  in.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in.companyName = p.value(QStringLiteral("companyName")).toString();
  in.asOn = p.value(QStringLiteral("asOn")).toString();
  in.map = jsonOf(p.value(QStringLiteral("map")));
  // Valid JSON of another kind, such as "[1]", is replaced as well, so the view builders get an
  // object whenever a page is opened this way.
  if (!in.map.is_object()) in.map = Json::object();
  // This has to be set before openWith, which builds at once and would otherwise draw the panel
  // with the previous side.
  debitSide_ = p.value(QStringLiteral("debitSide")).toBool();
  openWith(ok ? View(v) : view_, std::move(in), p.value(QStringLiteral("call")).value<CallRoutePtr>());
}

void PayablesPageState::openWith(View view, pv::PageInputs inputs, CallRoutePtr call) {
  view_ = view;
  in_ = std::make_shared<const pv::PageInputs>(std::move(inputs));
  call_ = std::move(call);
  // Until this is set, width and scale changes are stored but queue nothing, so the first build
  // already uses the latest ones.
  opened_ = true;
  setShown(true);
  rebuild();
}

void PayablesPageState::setDebitSide(bool debit) {
  if (debit == debitSide_) return;
  debitSide_ = debit;
  rebuild();
}

void PayablesPageState::setLayoutWidth(double w) {
  // A zero or negative width is ignored and the last usable one stays; an unchanged width causes
  // no build.
  if (w <= 0 || w == layout_.width) return;
  layout_.width = w;
  scheduleRebuild();
}

void PayablesPageState::setTextScale(double s) {
  if (s <= 0 || s == layout_.textScale) return;
  layout_.textScale = s;
  scheduleRebuild();
}

void PayablesPageState::showAll() {
  // The rows are no longer empty when this build runs, so the limit of 60 entries gives way to
  // SIZE_MAX and the full list is built.
  if (built_.partial) scheduleRebuild();
}

void PayablesPageState::scheduleRebuild() {
  // The flag merges requests: widths 400, 410 and 420 set before the event loop runs give one
  // build, at 420.
  if (!opened_ || rebuildQueued_) return;
  rebuildQueued_ = true;
  // With this object as the context, Qt drops the queued call if the state is destroyed first. The
  // flag is tested again inside because a direct rebuild in the meantime clears it, and the work
  // is then already done.
  QMetaObject::invokeMethod(this, [this] {
    if (rebuildQueued_) rebuild();
  }, Qt::QueuedConnection);
}

void PayablesPageState::rebuild() {
  rebuildQueued_ = false;
  pv::Layout layout = layout_;
  // Rows keep 16 of space on each side.
  layout.width = std::max(0.0, layout_.width - 32);
  const double scale = layout_.textScale;
  // The scale is captured by value, so the measuring function stays valid wherever the layout is
  // copied and does not depend on this state.
  layout.figureWidth = [scale](const QString& t) { return figureWidth(t, scale); };
  const pv::PageInputs& in = *in_;
  switch (view_) {
    case View::BalancePanel: built_ = pv::balancePanel(in.map, debitSide_, layout); break;
    case View::AgeChart: built_ = pv::ageChart(in.map, layout); break;
    case View::AgeingRows: built_ = pv::ageingRowsView(in.map, json::textOf(in.map, "method") == u"tally_references", layout); break;
    case View::ClosingEntry: built_ = pv::closingEntryPage(in, layout); break;
    case View::DueEvidence: built_ = pv::dueEvidencePage(in, layout); break;
    case View::SupplierDueDetail: built_ = pv::supplierDueDetailPage(in, layout); break;
    case View::ItcBill: built_ = pv::itcBillPage(in, layout); break;
    case View::OldBills: built_ = pv::oldBillsPage(in, layout); break;
    // A first frame of thousands of entries shows the first few dozen; the rest come on the next turn.
    case View::EntryList: built_ = pv::entryListPage(in, layout, firstScreenFirst_ && rows_->isEmpty() ? 60 : SIZE_MAX); break;
    case View::HabitBills: built_ = pv::habitBillsPage(in, layout); break;
  }
  // A first build fills the empty list in one run; later ones change it by key.
  if (rows_->isEmpty()) rows_->appendRows(built_.rows);
  else rows_->setRows(built_.rows);
  // Sent last, so that listeners reading title, partial or the rows find them all from the same
  // build.
  Q_EMIT rowsBuilt();
}

// Makes one of three shapes of properties: a journey's named fields, a supplier closing's inputs
// spread out one by one, or the page's own company and date with the tap's inputs packed into map.
QVariantMap PayablesPageState::pageProperties(const pv::Tap& t) const {
  QVariantMap p;
  if (t.what == pv::Tap::What::Journey) {
    for (const char* k : {"companyName", "party", "reference", "asOn", "amount"})
      p.insert(QLatin1String(k), json::textOf(t.inputs, k));
    // The journey travels as JSON text, and a tap without one sends "{}".
    p.insert(QStringLiteral("journey"), QString::fromUtf8(json::dump(t.inputs.value("journey", Json::object()))));
    p.insert(QStringLiteral("companyGuid"), in_->companyGuid);
    p.insert(QStringLiteral("call"), QVariant::fromValue(call_));
    // Only a tap that carries a voucher object gets a voucherAction; otherwise the property is
    // absent.
    if (const Json* v = json::object(t.inputs, "voucher")) {
      // The action is handed to another page and may run after this state is gone, so it holds a
      // QPointer and does nothing once that is null. The const_cast is needed because this method
      // is const while opening a voucher takes a mutable state.
      QPointer<PayablesPageState> self(const_cast<PayablesPageState*>(this));
      const QString guid = json::textOf(*v, "voucher_guid"), company = json::textOf(*v, "company_guid");
      // The row's GUIDs are fixed now, but the route and page company are read when the action
      // runs. If this state has been reopened for another company, openPayablesVoucher compares
      // the row with the new one and opens nothing on a mismatch.
      p.insert(QStringLiteral("voucherAction"), QVariant::fromValue(PageAction{[self, guid, company] {
                 if (self)
                   launchAndLog(openPayablesVoucher(self.data(), self->call_, self->in_->companyGuid, self->in_->companyName, guid,
                                                    company, self->services_),
                                QStringLiteral("[PAYABLES] "));
               }}));
    }
    return p;
  }
  // This page takes each input as a property of its own. The page's company and date are not added
  // here, so they arrive only if the tap's inputs hold them.
  if (t.pageId == pv::page_ids::supplierClosing) {
    for (const auto& [k, v] : t.inputs.items()) p.insert(QString::fromStdString(k), json::textForm(v));
    p.insert(QStringLiteral("call"), QVariant::fromValue(call_));
    return p;
  }
  p.insert(QStringLiteral("companyGuid"), in_->companyGuid);
  p.insert(QStringLiteral("companyName"), in_->companyName);
  p.insert(QStringLiteral("asOn"), in_->asOn);
  // The inputs are packed as JSON text under the key that open reads back through jsonOf.
  p.insert(QStringLiteral("map"), QString::fromUtf8(json::dump(t.inputs)));
  p.insert(QStringLiteral("call"), QVariant::fromValue(call_));
  return p;
}

void PayablesPageState::tap(const QString& key) {
  const pv::Tap* t = built_.tapOf(key);
  // A key with no tap in the current build, for instance from a row since replaced, is ignored.
  if (!t) return;
  switch (t->what) {
    case pv::Tap::What::Action: Q_EMIT action(t->action, t->arg); break;
    case pv::Tap::What::Voucher:
      launchAndLog(openPayablesVoucher(this, call_, in_->companyGuid, in_->companyName, t->voucherGuid, t->rowCompany, services_),
                   QStringLiteral("[PAYABLES] "));
      break;
    // Both kinds push by pageId; pageProperties tells them apart and chooses what to send.
    case pv::Tap::What::Page:
    case pv::Tap::What::Journey:
      services_->push(t->pageId, pageProperties(*t));
      break;
  }
}
