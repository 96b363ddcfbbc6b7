/*
 * Takes the opener's properties into one set of inputs, reads the bill over the chosen route and
 * keeps its row once verify has passed it. Control runs from open to setInputs to load, and then
 * through the base class's reload, which works with fetch, acceptReply and failureText. request()
 * is both what fetch sends and what verify compares the echoed selections with, so a reply for
 * other inputs is refused. The journey page sends voucher openings back through opener_, and
 * opening_ holds them to one at a time.
 */
#include "final/customer_analysis/bills/customer_bill_journey_screen.h"

#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/bills/customer_payment_status_screen.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "kits/base/message_helper.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace {

const QString kBillJourneyLog = QStringLiteral("[CUSTOMER BILL JOURNEY] ");

// The pointer reaches into m, so m must stay alive while it is used. A key that is present with a
// null value gives a pointer to that null, not nullptr.
const Json* billJourneyAt(const Json& m, const char* key) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(key);
  return it == m.end() ? nullptr : &*it;
}
[[noreturn]] void billJourneyRefuse(const char* text) { throw FormatError(QString::fromUtf8(text)); }

}  // namespace

QCoro::Task<void> CustomerBillJourneyServices::openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope,
                                                           QString companyName, QString guid, Json request,
                                                           CallRoutePtr rpc, std::function<bool()> canPresent) {
  auto job = openCustomerVoucher(std::move(context), std::move(scope), std::move(companyName), std::move(guid),
                                 std::move(request), std::move(rpc), std::move(canPresent));
  co_await std::move(job);
}

void CustomerBillJourneyServices::notice(QObject* context, QString text) {
  MessageHelper::show(context, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

// The page's own voucher opening, for the bill pages it opens; nothing once the page is gone.
class CustomerBillJourneyScreenStateVoucherOpening final : public BillVoucherOpening {
 public:
  explicit CustomerBillJourneyScreenStateVoucherOpening(CustomerBillJourneyScreenState* state) : state_(state) {}
  QCoro::Task<void> open(Json record) const override {
    const QPointer<CustomerBillJourneyScreenState> state = state_;
    if (!state) co_return;
    auto job = state->openVoucher(std::move(record));
    co_await std::move(job);
  }

 private:
  QPointer<CustomerBillJourneyScreenState> state_;
};

CustomerBillJourneyScreenState::CustomerBillJourneyScreenState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(kBillJourneyLog);
  // The opener points back through a QPointer, so copies of it held by the journey page do not
  // keep this state alive.
  opener_.opening = std::make_shared<const CustomerBillJourneyScreenStateVoucherOpening>(this);
}

void CustomerBillJourneyScreenState::open(const QVariantMap& p) {
  Inputs in;
  in.companyGuid = openerText(p, "companyGuid");
  in.companyName = openerText(p, "companyName");
  in.ledgerGuid = openerText(p, "ledgerGuid");
  in.customerName = openerText(p, "customerName", "customer");
  in.fromDate = openerText(p, "fromDate", "fromYmd");
  in.toDate = openerText(p, "toDate", "toYmd");
  if (p.contains(u"invoiceKey"_qs)) in.invoiceKey = openerText(p, "invoiceKey");
  // An empty voucherGuid stays unset: verify compares the row's voucher with whatever is set here,
  // and an empty text would refuse a bill that names its voucher.
  if (p.contains(u"voucherGuid"_qs) && !openerText(p, "voucherGuid").isEmpty())
    in.voucherGuid = openerText(p, "voucherGuid");
  in.rpc = customerChainRoute(p);
  // A missing property yields a default PageAction, so hasOriginalVoucher() is then false and
  // openOriginalVoucher() does nothing.
  in.onOriginalVoucher = p.value(u"onOriginalVoucher"_qs).value<PageAction>().run;
  setInputs(std::move(in));
}

void CustomerBillJourneyScreenState::setInputs(Inputs inputs) {
  in_ = std::move(inputs);
  // The route must be settled before load(), because fetch takes it from route_ and journey()
  // passes the same one on to the page.
  route_ = in_.rpc ? in_.rpc : cloudRoute();
  setShown(true);
  launchAndLog(load(), kBillJourneyLog);
}

void CustomerBillJourneyScreenState::retry() {
  // canRetry() is false while a read is running, so repeated taps do not start a second one.
  if (canRetry()) launchAndLog(load(), kBillJourneyLog);
}

Json CustomerBillJourneyScreenState::request() const {
  // as_on repeats the period's end, so the two dates cannot differ. One row is asked for because
  // the invoice key already narrows the report to one bill.
  return Json{{"company_guid", json::toStd(in_.companyGuid)},
              {"ledger_guid", json::toStd(in_.ledgerGuid)},
              {"from_date", json::toStd(in_.fromDate)},
              {"to_date", json::toStd(in_.toDate)},
              {"as_on", json::toStd(in_.toDate)},
              {"report_id", "B4"},
              {"invoice_key", json::toStd(in_.invoiceKey.value_or(QString()))},
              {"status", "all"},
              {"search", ""},
              {"offset", 0},
              {"limit", 1}};
}

void CustomerBillJourneyScreenState::verify(const Json& reply) const {
  const Json q = request();
  const QString state = json::textOf(reply, "state");
  const std::vector<Json> rows = customer_readers::maps(billJourneyAt(reply, "rows"));
  // A partial report is accepted too; what matters is that exactly one row came back. That count
  // is part of scope because rows.front() below needs a row to exist.
  bool scope = (state == u"available" || state == u"partial") && json::textOf(reply, "report_id") == u"B4" &&
               json::textOf(reply, "mode") == u"bills" && rows.size() == 1;
  const Json sel = customer_readers::map(billJourneyAt(reply, "selections"));
  // The reply must echo the customer, the dates and the invoice key just as request() sends them;
  // a missing echo fails like a wrong one.
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "invoice_key"})
    scope = scope && billJourneyAt(sel, key) && json::equals(*billJourneyAt(sel, key), q[key]);
  if (!scope) billJourneyRefuse("Bill journey scope differs");
  const Json& row = rows.front();
  // invoiceKey is dereferenced here, so it must be set before verify is called; load() ends
  // without a read when it is not. The voucher is compared just when the opener named one.
  if (json::textOf(row, "principal_equation_state") != u"reconciled" || json::textOf(row, "invoice_key") != *in_.invoiceKey ||
      json::textOf(row, "company_guid") != in_.companyGuid || json::textOf(row, "ledger_guid") != in_.ledgerGuid ||
      (in_.voucherGuid && json::textOf(row, "voucher_guid") != *in_.voucherGuid))
    billJourneyRefuse("Bill identity differs");
  const Json* fingerprint = billJourneyAt(reply, "data_fingerprint");
  // The bill row and its events can both carry a voucher request, so they go through the same
  // checks. The pointers reach into row and events, which must not change while the loop runs.
  std::vector<const Json*> holders{&row};
  const std::vector<Json> events = customer_readers::maps(billJourneyAt(row, "events"));
  for (const Json& e : events) holders.push_back(&e);
  for (const Json* holder : holders) {
    const Json vr = customer_readers::map(billJourneyAt(*holder, "voucher_request"));
    // A row or event without a voucher request has nothing to open and passes.
    if (vr.empty()) continue;
    CustomerSnapshotScope s{json::textOf(vr, "company_guid"), json::textOf(vr, "ledger_guid"), json::textOf(vr, "from_date"),
                            json::textOf(vr, "to_date"), std::nullopt, std::nullopt};
    s.validate();
    const Json* fp = billJourneyAt(vr, "payment_status_fingerprint");
    // The request's end date must be the page's, but its own from_date is not compared with the
    // page's start; report_from_date carries that instead. The fingerprint must be a non-empty
    // string equal to the reply's, which ties the voucher to the same state of the books as the
    // bill.
    if (s.companyGuid != in_.companyGuid || s.ledgerGuid != in_.ledgerGuid || s.toDate != in_.toDate ||
        json::textOf(vr, "report_from_date") != in_.fromDate || json::textOf(vr, "report_to_date") != in_.toDate || !fp ||
        !fp->is_string() || fp->get<std::string>().empty() || !fingerprint || !json::equals(*fp, *fingerprint) ||
        json::textOf(vr, "report_id") != u"B4" || json::textOf(vr, "voucher_guid") != json::textOf(*holder, "voucher_guid"))
      billJourneyRefuse("Voucher identity differs");
  }
}

QCoro::Task<void> CustomerBillJourneyScreenState::load() {
  // The earlier bill is dropped first, so it cannot stand as verified while another is being read.
  verified_.reset();
  // A key of spaces counts as no key: the page settles without calling the route.
  if (!in_.invoiceKey || in_.invoiceKey->trimmed().isEmpty()) {
    settleWithoutRead(false);
    co_return;
  }
  co_await reload();
}

QCoro::Task<Json> CustomerBillJourneyScreenState::fetch() {
  // The local copy keeps this call on the route it began with, even if setInputs replaces route_
  // during the wait.
  const CallRoutePtr route = route_;
  auto job = route->call(QStringLiteral("getFinalReceivablesReport"), request());
  co_return co_await std::move(job);
}

bool CustomerBillJourneyScreenState::acceptReply(const Json& reply) {
  // verify throws on a mismatch, so verified_ is set after it and front() has its one row.
  verify(reply);
  verified_ = customer_readers::maps(billJourneyAt(reply, "rows")).front();
  return true;
}

// The exact reason goes to the log, while the page gets the base class's general text.
QString CustomerBillJourneyScreenState::failureText(const std::exception& error) {
  vlog::print(kBillJourneyLog + QStringLiteral("not verified: ") + QString::fromUtf8(error.what()));
  return ScreenState::failureText(error);
}

QCoro::Task<void> CustomerBillJourneyScreenState::openVoucher(Json record) {
  const Json request = customer_readers::map(billJourneyAt(record, "voucher_request"));
  const QString guid = json::textOf(request, "voucher_guid");
  if (opening_ || guid.isEmpty()) co_return;
  // The state can be destroyed during the wait below, so after it me is used just where
  // stillShown(self) has said yes.
  QPointer<ScreenState> self(this);
  auto* me = this;
  const CustomerSnapshotScope scope{in_.companyGuid, in_.ledgerGuid, json::textOf(request, "from_date"), json::textOf(request, "to_date"),
                                    std::nullopt, std::nullopt};
  // Set before the first wait, so a second tap returns at the guard above while this opening runs.
  opening_ = true;
  try {
    auto job = services_->openVoucher(QPointer<QObject>(this), scope, in_.companyName, guid, request,
                                      receivablesDrillRoute(route_), [self] { return ScreenState::stillShown(self); });
    co_await std::move(job);
  } catch (const std::exception& e) {
    // This line uses no member, so the failure is logged even when the page has gone.
    vlog::print(kBillJourneyLog + QStringLiteral("voucher not opened: ") + QString::fromUtf8(e.what()));
    if (ScreenState::stillShown(self)) {
      me->lastNotice_ = QStringLiteral("Could not open this voucher. Refresh and try again.");
      me->services_->notice(me, me->lastNotice_);
    }
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->opening_ = false;
  Q_EMIT me->changed();
}

void CustomerBillJourneyScreenState::openOriginalVoucher() {
  if (in_.onOriginalVoucher) in_.onOriginalVoucher();
}

QString CustomerBillJourneyScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::fullDate(in_.toDate); }

BillJourneyPageInputs CustomerBillJourneyScreenState::journey() const {
  // Until a bill is verified the page gets empty inputs. After that the row travels as JSON text
  // in bill.
  if (!verified_) return {};
  return {json::toQString(verified_->dump()), in_.companyName, in_.toDate, QVariant::fromValue(opener_),
          QVariant::fromValue(route_)};
}
