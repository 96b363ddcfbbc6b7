/*
 * Answers which customers owe money, or are in credit, on a chosen day. Opening the screen or
 * picking another date starts a read: fetch sends the question and checks the reply, and
 * acceptReply keeps it. From that one held answer relist derives the matching rows, the page of
 * them on show and the workings, so searching and loading more make no further call. The date
 * dialog, export, explanation and customer page are reached through BalanceQuestionServices.
 */
#include "final/receivables/screens/receivables_balance_question_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/receivables/balance_question_reply.h"
#include "final/receivables/receivables_loaders.h"
#include "final/receivables/screens/about_dialog.h"
#include "final/receivables/screens/screen_inputs.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/audit_dates.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"

#include <QPointer>
#include <nlohmann/json.hpp>

namespace bq = balance_question_reply;

namespace {

using receivables_inputs::at;
using receivables_inputs::routeOf;

// The order of the keys is the order of preference: the first one present and not null wins, even
// if its text is empty.
QString receivablesBalanceText(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const QVariant v = p.value(QString::fromLatin1(k));
    if (v.isValid() && !v.isNull()) return v.toString();
  }
  return {};
}

}  // namespace

QCoro::Task<void> openReceivablesCustomerSnapshot(QString company, QString customer, CustomerSnapshotScope scope, CallRoutePtr rpc) {
  // The scope is checked before any screen is pushed.
  scope.validate();
  QVariantMap p{{QStringLiteral("companyName"), company},        {QStringLiteral("customerName"), customer},
                {QStringLiteral("companyGuid"), scope.companyGuid}, {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
                {QStringLiteral("fromDate"), scope.fromDate},       {QStringLiteral("toDate"), scope.toDate}};
  if (rpc) p.insert(QStringLiteral("rpc"), QVariant::fromValue(rpc));
  declareSalesBillScreenIds();
  // Held in a local before the await for the reason given in fetch.
  auto pushed = Navigator::instance().push(ScreenIds::customerSnapshot, std::move(p));
  co_await std::move(pushed);
}

QCoro::Task<std::optional<QString>> BalanceQuestionServices::chooseAsOn(DialogHost* host, QString asOn) {
  return chooseAuditAsOnDate(host, std::move(asOn));
}

QCoro::Task<void> BalanceQuestionServices::openSnapshot(QString company, QString customer, CustomerSnapshotScope scope, CallRoutePtr rpc) {
  return openReceivablesCustomerSnapshot(std::move(company), std::move(customer), std::move(scope), std::move(rpc));
}

QCoro::Task<void> BalanceQuestionServices::showExport(DialogHost* host, QString csv, QString title) { return showQbExport(host, csv, title); }

QCoro::Task<void> BalanceQuestionServices::showInformation(DialogHost* host, QString title, QString body) {
  return receivables_screens::showAbout(host, std::move(title), std::move(body));
}

BalanceQuestionState::BalanceQuestionState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<BalanceCustomerRow>({{"rowKey", &BalanceCustomerRow::key},
                                                    {"ledgerGuid", &BalanceCustomerRow::ledgerGuid},
                                                    {"name", &BalanceCustomerRow::name},
                                                    {"amount", &BalanceCustomerRow::amount},
                                                    {"side", &BalanceCustomerRow::side}},
                                                   [](const BalanceCustomerRow& r) { return r.key; }, this)),
      workings_(receivables_screens::makeReportLines(this)) {
  setLogPrefix(QStringLiteral("[RECEIVABLES-QUESTION] "));
}

BalanceQuestionState::~BalanceQuestionState() = default;

void BalanceQuestionState::open(const QVariantMap& p) { open(p, routeOf(p)); }

void BalanceQuestionState::open(const QVariantMap& p, CallRoutePtr rpc) {
  const QString company = receivablesBalanceText(p, {"companyGuid"});
  const auto [from, asOn] = receivables_loaders::periodOr(receivablesBalanceText(p, {"fromDate", "fromYmd"}), receivablesBalanceText(p, {"asOn", "asOnYmd", "toYmd", "toDate"}));
  const bool credit = p.value(QStringLiteral("credit")).toBool();
  companyName_ = receivablesBalanceText(p, {"companyName", "company"});
  // Two routes are kept: givenRpc_ is the one handed in, possibly null, and goes on to the
  // customer's page, while rpc_ has passed through orCloud and serves the reads here. Both are
  // renewed even when the question is unchanged.
  givenRpc_ = rpc;
  rpc_ = orCloud(std::move(rpc));
  // Asking the same question again starts no read, but framed is still emitted because the company
  // name may differ. The comparison uses the dates the screen was opened with, not asOn_, so a day
  // picked since then is kept.
  if (started_ && company == companyGuid_ && asOn == inputAsOn_ && from == inputFrom_ && credit == credit_) {
    Q_EMIT framed();
    return;
  }
  // A search typed for another company or the other side would hide rows of the new list; a change
  // of dates alone keeps it.
  const bool clearSearch = started_ && (company != companyGuid_ || credit != credit_);
  companyGuid_ = company;
  inputAsOn_ = asOnDateOr(asOn);
  inputFrom_ = from;
  asOn_ = inputAsOn_;
  fromDate_ = from;
  credit_ = credit;
  started_ = true;
  if (clearSearch) search_.clear();
  setShown(true);
  Q_EMIT framed();
  launchAndLog(reload(), QStringLiteral("[RECEIVABLES-QUESTION] "));
}

// Takes out the hyphens, so "2024-03-31" becomes "20240331"; text without hyphens comes back
// unchanged.
QString BalanceQuestionState::asOnDateOr(const QString& asOn) { return QString(asOn).remove(QLatin1Char('-')); }

void BalanceQuestionState::close() {
  cancel();
  setShown(false);
}

QCoro::Task<Json> BalanceQuestionState::fetch() {
  // The question is copied into locals because the members can change while the call is awaited,
  // and the reply has to be checked against what was actually asked.
  const QString company = companyGuid_, asOn = asOn_, title = this->title();
  sentAsOn_ = asOn;
  // The old answer goes before the call, so figures of the previous day or company are not shown
  // while the new ones load.
  answer_.reset();
  shown_ = 5;
  relist();
  Q_EMIT answered();
  // The local copy keeps this read on its own route, even if open replaces rpc_ meanwhile.
  const CallRoutePtr route = rpc_;
  try {
    // The task is made before it is awaited: GCC 12 may destroy a co_await operand's temporaries twice.
    auto read = route->call(bq::kCallName, bq::request(company, asOn));
    const Json reply = co_await std::move(read);
    // Validation sits inside the try, so a reply it rejects by throwing is logged like a failed
    // call.
    co_return bq::validate(reply, company, asOn);
  } catch (const std::exception& e) {
    // Written for every failed read, a late one too; the platform gives no stack frames here.
    vlog::print(QStringLiteral("[RECEIVABLES-QUESTION] %1 as on %2 failed: %3").arg(title, asOn, ::errorText(e)));
    // Thrown on after logging, as the caller still has to learn that the read failed.
    throw;
  }
}

bool BalanceQuestionState::acceptReply(const Json& answer) {
  answer_ = answer;
  // Set again although fetch did so, because loadMore may have raised it while the read was
  // running.
  shown_ = 5;
  relist();
  Q_EMIT answered();
  return true;
}

QString BalanceQuestionState::failureText(const std::exception&) { return QStringLiteral("Could not load these balances."); }

// The matching rows [from, to) as the list shows them; a row's key is its place among the matches.
std::vector<BalanceCustomerRow> BalanceQuestionState::shownRows(size_t from, size_t to) const {
  std::vector<BalanceCustomerRow> out;
  // Clamping lets callers ask past the end: with 12 matches, a request for 5 to 15 gives rows 5 to
  // 11.
  to = std::min(to, matching_.size());
  for (size_t i = from; i < to; ++i) {
    const Json& r = matching_[i];
    const QString ledger = QbFields::text(at(r, "ledger_guid"));
    // The place before the # is what openCustomer reads back, and it keeps keys distinct when
    // ledgers repeat.
    out.push_back({QString::number(i) + u'#' + ledger, ledger, QbFields::text(at(r, "customer")),
                   QbMoney::exactText(at(r, credit_ ? "credit_amount" : "amount")),
                   credit_ ? QStringLiteral("(Cr)") : QStringLiteral("(Dr)")});
  }
  return out;
}

void BalanceQuestionState::relist() {
  // The matches come first, since shownRows reads them. Without an answer, both models are
  // emptied.
  matching_ = answer_ ? bq::matching(bq::rows(*answer_, credit_), search_) : std::vector<Json>{};
  rows_->setRows(shownRows(0, size_t(std::max(0, shown_))));
  std::vector<receivables_screens::ReportLine> lines;
  if (answer_)
    for (const bq::Working& w : bq::workings(*answer_)) lines.push_back({w.label, {}, w.label, {}, w.amount, {}, {}, {}, int(lines.size())});
  workings_->setRows(std::move(lines));
  Q_EMIT listed();
}

void BalanceQuestionState::chooseDate() {
  // A date can be picked only when no read is running and the screen has left its idle state.
  if (loading() || status() == Status::Loading || status() == Status::Idle) return;
  // The pointer is a parameter, not a capture: parameters live in the coroutine's frame, while the
  // temporary lambda and its captures are gone once the coroutine suspends.
  [](QPointer<BalanceQuestionState> self) -> QCoro::Task<void> {
    std::optional<QString> picked;
    try {
      auto choice = self->services_->chooseAsOn(self->dialogs(), self->asOn_);
      picked = co_await std::move(choice);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[RECEIVABLES-QUESTION] as on choice failed: ") + QString::fromUtf8(e.what()));
      co_return;
    }
    // The state may have been destroyed while the dialog was open, in which case the pointer is
    // null.
    if (!self) co_return;
    auto applied = self->applyDate(picked);
    co_await std::move(applied);
  }(this);
}

QCoro::Task<void> BalanceQuestionState::applyDate(std::optional<QString> picked) {
  // The dialog can outlast the screen, so a choice made after closing is dropped. A cancelled
  // choice or the same day starts no read.
  if (!isShown() || !picked || *picked == asOn_) co_return;
  asOn_ = *picked;
  // The start of the period is worked out again for the new day, and framed goes out before the
  // read begins.
  fromDate_ = bq::fromDateFor(fromDate_, asOn_);
  Q_EMIT framed();
  co_await reload();
}

void BalanceQuestionState::setSearch(const QString& receivablesBalanceText) {
  search_ = receivablesBalanceText;
  // A new search starts again at the first five matches.
  shown_ = 5;
  relist();
}

// Only the next rows are made: the matches and the rows shown stay as they are.
void BalanceQuestionState::loadMore() {
  const size_t before = size_t(std::max(0, shown_));
  shown_ += 10;
  // Appending is right only while the model holds exactly the first matches up to the old count;
  // otherwise the list is rebuilt. With 12 matches and 5 shown, the count becomes 15 and rows 5 to
  // 11 are appended.
  if (rows_->rowCount() == int(std::min(before, matching_.size())))
    rows_->appendRows(shownRows(before, size_t(shown_)));
  else
    rows_->setRows(shownRows(0, size_t(shown_)));
  Q_EMIT listed();
}

void BalanceQuestionState::toggleWorkings() {
  workingsOpen_ = !workingsOpen_;
  Q_EMIT workingsOpenChanged();
}

// A key such as "3#abc" stands for matching_[3]. A key without a leading number, or with a place
// outside the matches, is ignored.
void BalanceQuestionState::openCustomer(const QString& key) {
  const qsizetype hash = key.indexOf(u'#');
  bool ok = false;
  const int i = key.left(hash).toInt(&ok);
  if (!ok || i < 0 || i >= int(matching_.size())) return;
  // The row is passed by value, so a search or reload that replaces matching_ cannot change it
  // while the customer's page is opening.
  [](QPointer<BalanceQuestionState> self, Json row) -> QCoro::Task<void> {
    try {
      auto opened = self->openRow(std::move(row));
      co_await std::move(opened);
    } catch (const std::exception& e) {
      vlog::print(QStringLiteral("[RECEIVABLES-QUESTION] customer snapshot not opened: ") + QString::fromUtf8(e.what()));
    }
  }(this, matching_[size_t(i)]);
}

QCoro::Task<void> BalanceQuestionState::openRow(Json row) {
  // The customer's page gets the dates now in force, including a picked day, not those the screen
  // was opened with.
  CustomerSnapshotScope scope{companyGuid_, QbFields::text(at(row, "ledger_guid")), fromDate_, asOn_};
  auto opened = services_->openSnapshot(companyName_, QbFields::text(at(row, "customer")), std::move(scope), givenRpc_);
  co_await std::move(opened);
}

// Built from the whole answer: neither the search nor the number of rows shown narrows the export.
QString BalanceQuestionState::csv() const { return answer_ ? bq::csv(*answer_, credit_, companyName_, asOn_) : QString(); }
QString BalanceQuestionState::information() const {
  return answer_ ? bq::information(*answer_) : QStringLiteral("Explanation unavailable.");
}

void BalanceQuestionState::exportList() {
  if (!answer_) return;
  services_->showExport(dialogs(), csv(), title());
}

void BalanceQuestionState::info() {
  // Opens even without an answer and then says "Explanation unavailable.", whereas exportList does
  // nothing in that case.
  services_->showInformation(dialogs(), QStringLiteral("About these balances"), information());
}

QString BalanceQuestionState::title() const { return bq::title(credit_); }
QString BalanceQuestionState::heroHeading() const { return bq::heroHeading(credit_); }
QString BalanceQuestionState::listTitle() const {
  return credit_ ? QStringLiteral("Customers in credit") : QStringLiteral("Customers owing");
}
QString BalanceQuestionState::heroValue() const { return answer_ ? bq::heroValue(*answer_, credit_) : QString(); }
QString BalanceQuestionState::heroExact() const {
  return answer_ ? QbMoney::exactText(at(bq::totals(*answer_), credit_ ? "customer_credit_total" : "total_owed")) : QString();
}
QString BalanceQuestionState::countLine() const { return answer_ ? bq::countLine(*answer_, credit_) : QString(); }
// The matches are also empty before an answer arrives, so this text alone does not mean that the
// reply held no customers.
QString BalanceQuestionState::emptyLine() const { return matching_.empty() ? bq::emptyLine(search_, credit_) : QString(); }
QString BalanceQuestionState::moreText() const {
  // With 18 matches and 5 shown, 13 are left and the text offers 10; at 15 shown it offers 3; at
  // 25 the difference is negative and the text is empty. The 10 must equal the step in loadMore.
  const int left = int(matching_.size()) - shown_;
  return left > 0 ? QStringLiteral("Load %1 more").arg(std::min(10, left)) : QString();
}
