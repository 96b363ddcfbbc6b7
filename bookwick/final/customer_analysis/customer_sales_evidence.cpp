/*
 * Reads the supporting bills of one sales selection and shows them as a month view or as a plain
 * list of bills. A read clears the old state, loads in a coroutine and keeps the reply only if it
 * fits the request; the models are then rebuilt from the reply and a few flags. Code that changes
 * a flag must call rebuild, since nothing else refills the models or signals the view. The
 * constructor only stores the request, and setting an equal one does nothing, so the first load
 * needs a call to read. Opening a bill and drilling into an item both start from the stored
 * request.
 */
#include "final/customer_analysis/customer_sales_evidence.h"

#include "core/async.h"
#include "core/log.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace sales_evidence {

// Every reply must echo the request's scope. S5 must also name the same report and drill key, as
// the scope test is given only the selections.
bool accepts(const Json& request, const Json& reply) {
  if (ca::text(reply, "state") == u"error") return false;
  if (ca::text(request, "report_id") == u"S5" &&
      (ca::text(reply, "report_id") != ca::text(request, "report_id") ||
       ca::text(reply, "drill_key") != ca::text(request, "drill_key")))
    return false;
  return supporting_rows::scopeEchoed(request, ca::map(reply, "selections"));
}

QStringList quantityLines(const Json* units) {
  QStringList out;
  for (const Json& e : ca::maps(units)) {
    const Json* q = ca::at(e, "quantity");
    const QString unit = ca::text(e, "unit");
    // A missing or null quantity is told apart from zero, which is formatted like any other
    // number. A quantity of 12 with unit "kg" becomes the formatted 12, a space and "kg"; without
    // a unit the number stands alone.
    out << (!q || q->is_null() ? QStringLiteral("Qty not recorded")
                               : QbQty::format(ca::number(q)) + (unit.isEmpty() ? QString() : u' ' + unit));
  }
  return out;
}

}  // namespace sales_evidence

namespace {
const QString kSalesEvidencePrefix = QStringLiteral("[CUSTOMER ANALYSIS] ");
}

SalesInlineEvidenceState::SalesInlineEvidenceState(Json request, SupportingRowsServices services, QObject* parent)
    : QObject(parent),
      request_(std::move(request)),
      services_(std::move(services)),
      month_(this),
      metricsModel_(analysisRowModel(this)),
      billsModel_(analysisRowModel(this)) {
  // The callbacks hold a guarded pointer, so one that fires after this object is gone does
  // nothing.
  QPointer<SalesInlineEvidenceState> self(this);
  MonthRhythmCallbacks cb;
  cb.onVoucher = [self](const Json& bill) {
    if (self) launchAndLog(self->open(bill), kSalesEvidencePrefix);
  };
  cb.onItem = [self](const Json& item) {
    if (self) self->item(item);
  };
  cb.onAllBills = [self] {
    if (!self) return;
    self->showBills_ = true;
    self->rebuild();
  };
  cb.quantityLines = &sales_evidence::quantityLines;
  month_.setCallbacks(std::move(cb));
}

SalesInlineEvidenceState::~SalesInlineEvidenceState() { readToken_.reset(); }

void SalesInlineEvidenceState::setRequest(const Json& request) {
  // Setting the same request again keeps the loaded bills and the rows already unfolded, and saves
  // a read.
  if (json::equals(request, request_)) return;
  request_ = request;
  read();
}

void SalesInlineEvidenceState::read() {
  // The token marks this read by its address; the 0 inside is never looked at. A running read
  // holds its own share, so the address can't be reused while an older read may still compare it.
  const auto token = std::make_shared<int>(0);
  readToken_ = token;
  // Cleared before loading starts, so bills of the former request are never shown under the new
  // one and the view goes to Reading at once.
  reply_.reset();
  failed_ = false;
  showBills_ = false;
  shown_ = 5;
  rebuild();
  // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
  // while captures would die with the local lambda when read returns, before the load has
  // finished.
  auto task = [](QPointer<SalesInlineEvidenceState> self, std::shared_ptr<int> token, Json request,
                 CustomerAnalysisReadPtr load) -> QCoro::Task<void> {
    std::optional<Json> reply;
    try {
      // Thrown inside the try, so a missing loader ends in the Failed body just like a load that
      // went wrong.
      if (!load) throw std::runtime_error("no loader");
      auto job = load->read(request);
      reply = co_await std::move(job);
      if (!sales_evidence::accepts(request, *reply)) {
        vlog::print(kSalesEvidencePrefix + QStringLiteral("Supporting bills belong to another selection"));
        // A reply to another selection is dropped here and so counts as a failed read below.
        reply.reset();
      }
    } catch (const std::exception& e) {
      vlog::print(kSalesEvidencePrefix + QStringLiteral("supporting bills read failed: ") + QString::fromUtf8(e.what()));
    }
    // During the wait the view may have gone or started a newer read. Such a late result is
    // dropped whole, error included, so it can't overwrite the newer state.
    if (!self || self->readToken_ != token) co_return;
    if (reply)
      self->reply_ = std::move(reply);
    else
      self->failed_ = true;
    self->rebuild();
  };
  launchAndLog(task(this, token, request_, services_.loadRows), kSalesEvidencePrefix);
}

// The month view needs a month_items map in the reply and gives way once all bills are asked for;
// without that map the list of bills is the only body.
SalesInlineEvidenceState::Body SalesInlineEvidenceState::body() const {
  if (failed_) return Body::Failed;
  if (!reply_) return Body::Reading;
  const Json* month = ca::at(*reply_, "month_items");
  return month && month->is_object() && !showBills_ ? Body::Month : Body::Bills;
}

QStringList SalesInlineEvidenceState::summary() const { return reply_ ? ca::summaryWords(*reply_) : QStringList(); }

QString SalesInlineEvidenceState::emptyText() const {
  // Stays empty while reading and after a failure, so "no bills" is only said of a reply that
  // arrived without rows. The reply's own message goes before the two fixed texts.
  if (!reply_ || !ca::maps(*reply_, "rows").empty()) return {};
  const Json* own = ca::at(*reply_, "empty_message");
  if (own && !own->is_null()) return ca::text(own);
  return ca::text(*reply_, "state") == u"unavailable" ? QStringLiteral("Supporting bills are unavailable for this period.")
                                                      : QStringLiteral("No supporting bills in this period.");
}

bool SalesInlineEvidenceState::moreShown() const {
  // With 12 rows, the first 5 leave more to show; after one showMore the limit is 15 and nothing
  // is left.
  return reply_ && ca::maps(*reply_, "rows").size() > size_t(shown_);
}

void SalesInlineEvidenceState::rebuild() {
  QVariantList metrics, bills;
  if (reply_) {
    const Json* display = ca::at(*reply_, "display_metrics");
    // An empty display_metrics list still wins and shows no metrics; only a missing or null one
    // falls back to metrics.
    for (const Json& m : ca::maps(display && !display->is_null() ? display : ca::at(*reply_, "metrics")))
      metrics.push_back(QVariantMap{
          {QStringLiteral("key"), ca::text(m, "key")},
          {QStringLiteral("label"), ca::text(m, "label")},
          {QStringLiteral("valueText"), ca::text(m, "unit") == u"INR" ? QbMoney::exact(ca::number(ca::at(m, "value"))) : ca::value(m)}});
    const std::vector<Json> rows = ca::maps(*reply_, "rows");
    for (size_t i = 0; i < std::min(rows.size(), size_t(shown_)); ++i) {
      const Json& b = rows[i];
      const QString guid = ca::text(b, "voucher_guid");
      const std::optional<double> net = ca::number(ca::at(b, "net_sales"));
      // The index is the position in the reply's full list, which openBill looks up again. A bill
      // without a guid can't be opened, and while one bill is opening all rows are disabled. An
      // unknown amount stays an invalid variant, so it isn't taken for zero.
      bills.push_back(QVariantMap{
          {QStringLiteral("key"), QStringLiteral("sales-inline-voucher-") + guid},
          {QStringLiteral("index"), int(i)},
          {QStringLiteral("date"), OnbFmt::date(ca::text(b, "ymd"))},
          {QStringLiteral("title"), ca::text(b, "voucher_type") + u' ' + ca::text(b, "voucher_number")},
          {QStringLiteral("reference"), ca::text(b, "reference").isEmpty() ? QString() : QStringLiteral("Ref ") + ca::text(b, "reference")},
          {QStringLiteral("narration"), ca::text(b, "narration")},
          {QStringLiteral("amountValue"), net ? QVariant(*net) : QVariant()},
          {QStringLiteral("enabled"), !opening_ && !guid.isEmpty()}});
    }
    // The month view is fed only while it is the body, so coming back to it has to pass through
    // here.
    if (body() == Body::Month) {
      month_.setOpeningVoucher(opening_ ? std::optional(QStringLiteral("opening")) : std::nullopt);
      month_.setReply(*reply_);
    }
  }
  // Outside the reply test, so both models are emptied while a read runs or after it fails.
  setModelRows(metricsModel_, metrics);
  setModelRows(billsModel_, bills);
  Q_EMIT shownChanged();
}

void SalesInlineEvidenceState::showMore() {
  shown_ += 10;
  rebuild();
}

void SalesInlineEvidenceState::backToMonth() {
  showBills_ = false;
  rebuild();
}

void SalesInlineEvidenceState::openBill(int index) {
  if (!reply_) return;
  const std::vector<Json> rows = ca::maps(*reply_, "rows");
  // The index comes from the view and is checked against the reply held now, which may have fewer
  // rows than the one it was drawn from.
  if (index < 0 || index >= int(rows.size()) || ca::text(rows[size_t(index)], "voucher_guid").isEmpty()) return;
  launchAndLog(open(rows[size_t(index)]), kSalesEvidencePrefix);
}

// Takes the bill by value because the coroutine outlives its callers' data: openBill's rows are
// gone as soon as it returns.
QCoro::Task<void> SalesInlineEvidenceState::open(Json bill) {
  // One bill at a time: a second tap during an open is ignored.
  if (opening_ || !services_.openVoucher) co_return;
  QPointer<SalesInlineEvidenceState> self(this);
  opening_ = true;
  rebuild();
  // A copy in the coroutine's frame, so it stays alive and unchanged through the wait even if the
  // view gets a new request or goes away.
  Json request = request_;
  request["voucher_guid"] = json::toStd(ca::text(bill, "voucher_guid"));
  bool failed = false;
  try {
    auto job = services_.openVoucher->open(request);
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(kSalesEvidencePrefix + QStringLiteral("bill open failed: ") + QString::fromUtf8(e.what()));
    failed = true;
  }
  // No member may be touched after the wait before this test, which is why the catch only sets a
  // local flag.
  if (!self) co_return;
  if (failed) Q_EMIT snack(kBillUnopened);
  opening_ = false;
  rebuild();
}

void SalesInlineEvidenceState::item(const Json& monthItem) {
  const QString key = ca::text(monthItem, "drill_item_key");
  if (key.isEmpty()) return;
  SupportingRowsState::Inputs in;
  // The drill repeats this view's request with the item key put in, so the item's rows keep the
  // same customer and period.
  in.drillRequest = request_;
  in.drillRequest["item_key"] = json::toStd(key);
  in.fallbackTitle = ca::text(monthItem, "name");
  in.services = services_;
  // The pushed page stays current while this view lives and holds the read it was opened from.
  QPointer<SalesInlineEvidenceState> self(this);
  // Held weakly so the page doesn't prolong the read's life. A newer read replaces the token and
  // ends the page's currency, while unfolding rows or going back to the month leaves it valid.
  const std::weak_ptr<int> held = readToken_;
  const std::function<bool()> outer = services_.isCurrent;
  // The view is tested first, as the token can only be reached through it. The check handed in
  // from outside still has its say, and an empty one counts as a yes.
  in.services.isCurrent = [self, held, outer] {
    return self && !held.expired() && self->readToken_ == held.lock() && (!outer || outer());
  };
  // Kept by the report that made this view (a section of the page, or the share report), not by this view:
  // a new reply replaces the view while its pushed page may still be shown. The pushed page only shows it.
  auto* rows = new SupportingRowsState(std::move(in), parent());
  // Started before it is handed over, so the receiver gets a page whose read has already been
  // asked for.
  rows->start();
  Q_EMIT pushRequested(rows);
}
