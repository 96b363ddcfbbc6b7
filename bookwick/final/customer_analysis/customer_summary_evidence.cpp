// The customer summary's evidence: its rows page by page, the receipts, a period's sales and receipts read for
// the drill, and the doors to a bill, a receipt and another period.
#include "final/customer_analysis/customer_summary_screen.h"
#include "final/customer_analysis/customer_summary_parts.h"
#include "final/customer_analysis/kit/customer_ledger_money.h"
#include "final/customer_analysis/customer_analysis_metrics.h"
#include "core/async.h"
#include "core/errors.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_analysis_screen.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/base/message_helper.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/drilldown_data/voucher_detail_service.h"
#include "utils/amount_formatter.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;
namespace cs = customer_summary;

namespace {

// Captions carry no rowKey, so rowsOf() keys them by their kind and numbers the repeats:
// "caption", then "caption#1".
QVariantMap caption(const QString& text, bool muted = false) {
  return {{u"kind"_qs, u"caption"_qs}, {u"text"_qs, text}, {u"muted"_qs, muted}};
}

}  // namespace

// Adds the first shown_ rows and, when some remain, a "more" row with the count left: 40 rows with
// shown_ at 25 give 25 rows and "Show 15 more · 15 not shown". It appends to out, so a caller can
// put captions before and after.
void CustomerSummaryState::pagedRows(QVariantList& out, const std::vector<Json>& rows,
                                     const std::function<QVariantMap(const Json&)>& row) {
  const int n = int(rows.size());
  for (int i = 0; i < std::min(n, shown_); ++i) out.push_back(row(rows[size_t(i)]));
  if (const QString more = cs::moreLabel(n, shown_); !more.isEmpty())
    out.push_back(QVariantMap{{u"kind"_qs, u"more"_qs}, {u"text"_qs, more}, {u"rowKey"_qs, u"customer-summary-more"_qs}});
}

QVariantList CustomerSummaryState::receiptRows(const Json& e) {
  QVariantList out;
  const std::vector<Json> rows = ca::maps(e, "receipt_rows");
  if (rows.empty()) {
    out.push_back(caption(u"No cash/bank receipts in this period."_qs));
    return out;
  }
  pagedRows(out, rows, [](const Json& r) {
    const std::optional<double> a = ca::number(ca::at(r, "amount"));
    QString subtitle = OnbFmt::date(ca::text(r, "date")) + u" · "_qs + ca::text(r, "voucher_type");
    // A receipt without an amount stays in the list: its subtitle says why, and known is false,
    // which sets it apart from a receipt of zero.
    if (!a) {
      const QString why = ca::text(r, "reason");
      subtitle += u" · "_qs + (why.isEmpty() ? u"amount not available"_qs : why);
    }
    return summary_parts::withMoney(QVariantMap{{u"kind"_qs, u"receipt"_qs},
                                 {u"rowKey"_qs, u"customer-summary-receipt-"_qs + ca::text(r, "voucher_guid")},
                                 {u"guid"_qs, ca::text(r, "voucher_guid")},
                                 {u"title"_qs, ca::text(r, "voucher_number")},
                                 {u"subtitle"_qs, subtitle},
                                 {u"known"_qs, a.has_value()}},
                     a);
  });
  return out;
}

// Receipts, adjustments and Credit Notes are answered from the period entry itself; Sales and the
// pair need the bills, which salesDrill() reads on first use. A call may therefore start a read
// and return only a progress row, and readDrill() calls rebuild() to come here again.
QVariantList CustomerSummaryState::evidenceOf(const Json& e) {
  QVariantList out;
  // The pair sets billed totals beside receipts, so its bills show invoice_value; Sales and Credit
  // Notes show net_sales, the amount before GST.
  const auto bill = [this](const Json& r) {
    const std::optional<double> a = ca::number(ca::at(r, series_ == u"pair" ? "invoice_value" : "net_sales"));
    return summary_parts::withMoney(QVariantMap{{u"kind"_qs, u"bill"_qs},
                                 {u"rowKey"_qs, u"customer-summary-voucher-"_qs + ca::text(r, "voucher_guid")},
                                 {u"guid"_qs, ca::text(r, "voucher_guid")},
                                 {u"title"_qs, ca::text(r, "voucher_number")},
                                 {u"subtitle"_qs, OnbFmt::date(ca::text(r, "ymd")) + u" · "_qs + ca::text(r, "voucher_type")},
                                 {u"known"_qs, true}},
                     a);
  };
  if (series_ == u"receipts") return receiptRows(e);
  if (series_ == u"adjustments") {
    for (const cs::MadeUpRow& r : cs::madeUpRows(e))
      out.push_back(QVariantMap{{u"kind"_qs, u"madeUp"_qs}, {u"label"_qs, r.label}, {u"strong"_qs, r.strong},
                                {u"amount"_qs, summary_parts::amountValue(r.amount)}});
    out.push_back(caption(u"The split of these amounts by bill is not available yet. Choose Sales only to see each bill."_qs));
    return out;
  }
  if (series_ == u"notes") {
    out.push_back(caption(u"Each Credit Note shows as a minus because it reduces your sales. Amounts are before GST."_qs));
    const std::vector<Json> notes = ca::maps(e, "credit_note_rows");
    pagedRows(out, notes, bill);
    if (notes.empty()) out.push_back(caption(u"No Credit Notes in this period."_qs));
    return out;
  }
  Drill& d = salesDrill(e);
  // running is tested first, as reply has nothing to show until the read ends.
  if (d.running) {
    out.push_back(QVariantMap{{u"kind"_qs, u"progress"_qs}});
    return out;
  }
  if (d.failed || ca::text(d.reply, "state") != u"available") {
    out.push_back(caption(u"Supporting bills could not be read."_qs));
    return out;
  }
  out.push_back(caption(series_ == u"pair" ? u"Bill totals including GST, as in Tally."_qs
                                           : u"Bill amounts before GST, after Credit Notes. The bill total in Tally includes GST."_qs));
  const std::vector<Json> rows = ca::maps(d.reply, "rows");
  pagedRows(out, rows, bill);
  if (rows.empty()) out.push_back(caption(u"No Sales bills in this period."_qs));
  // Both lists page by the same shown_. With 40 bills and 30 receipts the first view has 25 of
  // each and two "more" rows; one step to 50 completes both. The two "more" rows have equal keys,
  // which rowsOf() keeps apart with "#1".
  if (series_ == u"pair") {
    out.push_back(QVariantMap{{u"kind"_qs, u"heading"_qs}, {u"text"_qs, u"Cash/bank receipts"_qs}});
    out.append(receiptRows(e));
  }
  return out;
}

// Returns the period's cached read and starts one only when no entry exists. The key has the basis
// in front, as "comparison:current", since periods of both bases share this cache. A failed read
// is an entry too, so rebuilds do not repeat it; acceptReply() empties the cache.
CustomerSummaryState::Drill& CustomerSummaryState::salesDrill(const Json& e) {
  const QString cacheKey = basis_ + u':' + ca::text(e, "key");
  auto it = drills_.find(cacheKey);
  if (it != drills_.end()) return it->second;
  // The entry must exist before the read starts: a rebuild during the wait then finds it instead
  // of asking again, and readDrill() drops a reply whose entry is gone.
  Drill& d = drills_[cacheKey];
  const Json& drill = ca::map(e, "drill");
  ++drillReads_;
  launchAndLog(readDrill(cacheKey, drill.is_object() ? drill : Json::object(), generation_), u"[CUSTOMER SUMMARY] "_qs);
  return d;
}

// The arguments are taken by value because the caller's references may be gone when the reply
// comes.
QCoro::Task<void> CustomerSummaryState::readDrill(QString cacheKey, Json drill, quint64 generation) {
  QPointer<CustomerSummaryState> self(this);
  const CallRoutePtr route = rpc_;
  Json reply;
  bool failed = false;
  try {
    auto job = route->call(u"getFinalCustomerAnalysisDrill"_qs, drill);
    reply = co_await std::move(job);
    // The bills must be those of the period asked before their selections reach a bill's request.
    if (!cs::drillEchoes(drill, reply)) failed = true;
  } catch (const std::exception&) {
    failed = true;
  }
  // After the wait the page may be destroyed or may hold a newer summary, and then the reply has
  // no place. self is tested before a member is touched.
  if (!self || self->generation_ != generation) co_return;
  auto it = self->drills_.find(cacheKey);
  if (it == self->drills_.end()) co_return;
  it->second.running = false;
  it->second.failed = failed;
  it->second.reply = failed ? Json::object() : std::move(reply);
  self->rebuild();
}

void CustomerSummaryState::openBill(const QString& guid) { launchAndLog(openBillFlow(guid), u"[CUSTOMER SUMMARY] "_qs); }

// Opens one bill at a time: opening_ is shared with openReceiptFlow(), so a second press, on a
// bill or a receipt, does nothing until the first flow ends.
QCoro::Task<void> CustomerSummaryState::openBillFlow(QString guid) {
  if (opening_ || !data_) co_return;
  const Json* p = selectedPeriod();
  if (!p) co_return;
  const Json entry = *p;
  std::optional<Json> drillReply;
  bool fromDrill = false;
  for (const Json& r : ca::maps(entry, "credit_note_rows"))
    if (series_ == u"notes" && ca::text(r, "voucher_guid") == guid) fromDrill = false;
  // Sales and pair bills are requested with the selections of the drill reply they were listed
  // from, so without a finished read there is nothing to open. Credit Notes use the period's own
  // drill values.
  if (series_ == u"sales" || series_ == u"pair") {
    const auto it = drills_.find(basis_ + u':' + ca::text(entry, "key"));
    if (it == drills_.end() || it->second.running || it->second.failed) co_return;
    drillReply = it->second.reply;
    fromDrill = true;
  }
  opening_ = true;
  QPointer<CustomerSummaryState> self(this);
  const Json request = cs::billRequest(ca::map(entry, "drill"), fromDrill ? &*drillReply : nullptr, guid);
  try {
    auto job = services_->openBill(
        this, rpc_, [guard = QPointer<ScreenState>(this)] { return ScreenState::stillShown(guard); }, companyName_,
        request);
    co_await std::move(job);
  } catch (const std::exception&) {
    // The message needs a living page. opening_ is released below after success and failure alike;
    // left set, it would block later bills and receipts.
    if (self) MessageHelper::show(self, MessageHelper::Kind::Error, u"This bill could not be opened. Try again."_qs,
                                  std::chrono::milliseconds(4000));
  }
  if (self) self->opening_ = false;
}

void CustomerSummaryState::openEvidenceRow(const QString& kind, const QString& guid) {
  if (kind == u"bill")
    openBill(guid);
  else
    openReceipt(guid);
}

void CustomerSummaryState::openReceipt(const QString& guid) {
  launchAndLog(openReceiptFlow(guid), u"[CUSTOMER SUMMARY] "_qs);
}

namespace {
// A receipt's detail over the page's route, refused when the reply is of another voucher.
class SummaryReceiptDetails final : public VoucherDetailSource {
 public:
  explicit SummaryReceiptDetails(CallRoutePtr route) : route_(std::move(route)) {}
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest r) const override {
    auto job = route_->call(u"getVoucherDetail"_qs, Json{{"companyGuid", r.companyGuid.toStdString()},
                                                        {"voucherGuid", r.voucherGuid.toStdString()}});
    const Json reply = co_await std::move(job);
    const Json& voucher = ca::map(reply, "voucher");
    // Both ids must match before the payload is turned into a detail; otherwise another company's
    // or another voucher's amounts could appear under this receipt.
    if (ca::text(voucher, "company_guid") != r.companyGuid || ca::text(voucher, "voucher_guid") != r.voucherGuid)
      throw FormatError(customer_summary::kVoucherMismatch);
    co_return VoucherDetailService::fromPayload(reply, r);
  }

 private:
  CallRoutePtr route_;
};
}  // namespace

QCoro::Task<void> CustomerSummaryState::openReceiptFlow(QString guid) {
  if (opening_) co_return;
  opening_ = true;
  QPointer<CustomerSummaryState> self(this);
  UniversalVoucherRequest request{ca::text(selections_, "company_guid"), companyName_, guid};
  VoucherDrilldownOptions options;
  const CallRoutePtr route = rpc_;
  // The snapshot calls and the receipt's loader get the same route, so both read by the path this
  // page was opened with.
  options.snapshotRpc = route;
  options.canPresent = [guard = QPointer<ScreenState>(this)] { return ScreenState::stillShown(guard); };
  options.load = std::make_shared<const SummaryReceiptDetails>(route);
  try {
    auto job = services_->openReceipt->open(this, request, std::move(options));
    co_await std::move(job);
  } catch (const std::exception&) {
    if (self) MessageHelper::show(self, MessageHelper::Kind::Error, u"This receipt could not be opened. Try again."_qs,
                                  std::chrono::milliseconds(4000));
  }
  if (self) self->opening_ = false;
}

void CustomerSummaryState::choosePeriod() { launchAndLog(choosePeriodFlow(), u"[CUSTOMER SUMMARY] "_qs); }

QCoro::Task<void> CustomerSummaryState::choosePeriodFlow() {
  if (!data_) co_return;
  QPointer<CustomerSummaryState> self(this);
  const Json sel = ca::map(*data_, "selections");
  // The dates put here are both the picker's start and the yardstick afterwards, as data_ may be
  // replaced while the picker is open.
  FinalDatePickerInputs in;
  in.initial.fromYmd = ca::text(sel, "from_date");
  in.initial.toYmd = ca::text(sel, "to_date");
  auto job = services_->periods->open(dialogs(), in);
  const std::optional<FinalDateSelection> chosen = co_await std::move(job);
  if (!chosen || !self) co_return;
  // Choosing the dates already shown changes nothing, since it would only read the same summary
  // again.
  if (chosen->fromYmd == in.initial.fromYmd && chosen->toYmd == in.initial.toYmd) co_return;
  // The new dates go to load() as a period request and selections_ stays unchanged; acceptReply()
  // then expects the reply to carry these two dates.
  self->load(Json{{"grain", "custom"}, {"comparison_mode", "custom"}, {"from_date", chosen->fromYmd.toStdString()},
                  {"to_date", chosen->toYmd.toStdString()}});
}
