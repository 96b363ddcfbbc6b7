/*
 * Reads a customer's latest sales bill and turns the checked reply into worded fields and money
 * lines for the page. open() stores the inputs and calls retry(); fetch() supplies the reply and
 * acceptReply() fills the fields, after which answer() tells the page what to show from the status
 * and available_. Changing the date replaces only the day in scope_ and reads again.
 */
#include "final/sales_bill/latest_sales_bill_screen.h"

#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

using item_answer::valueAt;

namespace {
QString prop(const QVariantMap& p, const char* key) { return p.value(QString::fromLatin1(key)).toString(); }
}  // namespace

LatestSalesBillScreenState::LatestSalesBillScreenState(QObject* parent)
    : ItemAnswerState(parent),
      lines_(new KeyedListModel<AnswerMoneyLine>(
          {{"key", &AnswerMoneyLine::key}, {"label", &AnswerMoneyLine::label}, {"amount", &AnswerMoneyLine::amount}},
          [](const AnswerMoneyLine& l) { return l.key; }, this)) {}

void LatestSalesBillScreenState::open(const QVariantMap& p) {
  setShown(true);
  open(prop(p, "wording"), prop(p, "companyName"), prop(p, "customer"),
       {prop(p, "companyGuid"), prop(p, "ledgerGuid"), prop(p, "asOnYmd")}, questionRouteOf(p));
}

void LatestSalesBillScreenState::open(QString question, QString companyName, QString customerName,
                                      LatestSalesBillScope scope, CallRoutePtr route) {
  // Only the first opening takes effect; a repeated call changes no input and starts no read. A
  // later change of day goes through changeDateFlow() instead.
  if (!firstOpening()) return;
  question_ = std::move(question);
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  scope_ = std::move(scope);
  route_ = std::move(route);
  emit inputsChanged();
  retry();
}

QString LatestSalesBillScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(scope_.asOnDate); }

LatestSalesBillScreenState::Answer LatestSalesBillScreenState::answer() const {
  switch (status()) {
    // Idle counts as reading, so the page does not show Unavailable before a first reply has set
    // available_.
    case Status::Idle:
    case Status::Loading: return Answer::Reading;
    case Status::Failed: return Answer::Failed;
    default: return available_ ? Answer::Available : Answer::Unavailable;
  }
}

QString LatestSalesBillScreenState::noteText() const {
  if (answer() == Answer::Failed) return errorText();
  return answer() == Answer::Unavailable ? reason_ : QString();
}

QString LatestSalesBillScreenState::closingLine() const {
  return QStringLiteral("Latest posted Sales bill on or before ") + OnbFmt::date(scope_.asOnDate) + QLatin1Char('.');
}

QCoro::Task<Json> LatestSalesBillScreenState::fetch() {
  // The api object lives in this coroutine's frame, so it outlasts the load() it started.
  const LatestSalesBillApi api(route_);
  auto job = api.load(scope_);
  co_return co_await std::move(job);
}

bool LatestSalesBillScreenState::acceptReply(const Json& reply) {
  available_ = valueAt(reply, "state") == u"available";
  std::vector<AnswerMoneyLine> lines;
  if (available_) {
    // load() has already checked the bill and its figures, so they are read here without further
    // tests.
    const Json& b = reply["bill"];
    invoiceRupees_ = b["invoice_value"].get<double>();
    invoice_ = QbMoney::exact(invoiceRupees_);
    number_ = valueAt(b, "voucher_number");
    billCustomer_ = valueAt(b, "customer");
    ymd_ = valueAt(b, "ymd");
    voucherGuid_ = valueAt(b, "voucher_guid");
    dateLine_ = OnbFmt::date(ymd_) + QStringLiteral(" · Sales");
    lines.push_back({QStringLiteral("net"), QStringLiteral("Net Sales"), QbMoney::exact(b["net_sales"].get<double>())});
    lines.push_back({QStringLiteral("gst"), QStringLiteral("GST"), QbMoney::exact(b["gst"].get<double>())});
    const double other = b["other_invoice_adjustments"].get<double>();
    // An adjustment under 0.005 either way gets no line: 0.004 is left out, -0.50 is shown.
    if (std::abs(other) >= 0.005)
      lines.push_back({QStringLiteral("other"), QStringLiteral("Other invoice adjustments"), QbMoney::exact(other)});
  } else {
    reason_ = valueAt(reply, "reason");
  }
  lines_->setRows(std::move(lines));
  return true;
}

void LatestSalesBillScreenState::changeDate() { launchAndLog(changeDateFlow(), QStringLiteral("[LATEST BILL] ")); }

QCoro::Task<void> LatestSalesBillScreenState::changeDateFlow() {
  // The state may be destroyed while the day picker is open, so members are touched after the wait
  // only once self is known to be alive. Without a picked day the scope and the answer stay as
  // they are.
  QPointer<LatestSalesBillScreenState> self(this);
  auto job = pickDay(scope_.asOnDate, QStringLiteral("Choose bill date"));
  const std::optional<QString> picked = co_await std::move(job);
  if (!self || !picked) co_return;
  self->scope_ = self->scope_.withAsOn(*picked);
  emit self->inputsChanged();
  self->retry();
}

void LatestSalesBillScreenState::openSnapshot() {
  // An unavailable reply does not touch voucherGuid_ and ymd_, so they may belong to an earlier
  // day's bill; this test keeps that bill from being opened.
  if (answer() != Answer::Available) return;
  launchAndLog(openSalesBill(scope_.companyGuid, voucherGuid_, ymd_), QStringLiteral("[LATEST BILL] "));
}

void LatestSalesBillScreenState::about() {
  launchAndLog(note(QStringLiteral("About this answer"),
                    QStringLiteral("The latest posted Sales bill for this customer by bill date, on or before the selected date.")),
               QStringLiteral("[LATEST BILL] "));
}
