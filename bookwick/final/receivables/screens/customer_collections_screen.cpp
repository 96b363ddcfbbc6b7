#include "final/receivables/screens/customer_collections_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/receivables/screens/about_dialog.h"
#include "final/receivables/screens/screen_inputs.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/receivables/receivables_loaders.h"
#include "kits/base/dialog_host.h"
#include "kits/base/message_helper.h"
#include "kits/base/modal_await.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <QSet>
#include <chrono>
#include <nlohmann/json.hpp>

namespace cr = collections_reply;

namespace {

using receivables_inputs::at;
using receivables_inputs::text;
using receivables_inputs::firstText;
using receivables_inputs::routeOf;

bool available(const Json& m) { return at(m, "state") == "available"; }

QString compactOf(const Json& m) { return QbMoney::compact(available(m) ? cr::number(at(m, "amount")) : std::nullopt); }

const QString kNotOpened = QStringLiteral("Receipt could not be opened. Please try again.");

}  // namespace

QCoro::Task<void> CollectionsServices::openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope, QString companyName,
                                               QString voucherGuid, Json request, CallRoutePtr rpc, std::function<bool()> canPresent) {
  return openCustomerVoucher(std::move(context), std::move(scope), std::move(companyName), std::move(voucherGuid),
                             std::move(request), std::move(rpc), std::move(canPresent));
}

void CollectionsServices::notice(QObject* context, QString message) {
  MessageHelper::show(context, MessageHelper::Kind::Error, message, std::chrono::seconds(4));
}

QCoro::Task<void> CollectionsServices::showInformation(DialogHost* host, QString title, QString body) {
  return receivables_screens::showAbout(host, std::move(title), std::move(body));
}

CollectionsState::CollectionsState(QObject* parent)
    : ScreenState(parent),
      customers_(new KeyedListModel<CollectionsCustomerRow>({{"rowKey", &CollectionsCustomerRow::key},
                                                            {"ledgerGuid", &CollectionsCustomerRow::ledgerGuid},
                                                            {"name", &CollectionsCustomerRow::name},
                                                            {"amount", &CollectionsCustomerRow::amount}},
                                                           [](const CollectionsCustomerRow& r) { return r.key; }, this)),
      receipts_(new KeyedListModel<CollectionsReceiptRow>({{"rowKey", &CollectionsReceiptRow::key},
                                                          {"voucherGuid", &CollectionsReceiptRow::voucherGuid},
                                                          {"title", &CollectionsReceiptRow::title},
                                                          {"date", &CollectionsReceiptRow::date},
                                                          {"amount", &CollectionsReceiptRow::amount}},
                                                         [](const CollectionsReceiptRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[COLLECTIONS] "));
}

CollectionsState::~CollectionsState() { ++generation_; }

void CollectionsState::open(const QVariantMap& p) { open(p, routeOf(p)); }

void CollectionsState::open(const QVariantMap& p, CallRoutePtr rpc) {
  const QString company = firstText(p, {"companyGuid"});
  const auto [from, to] = receivables_loaders::periodOr(firstText(p, {"fromDate", "fromYmd"}), firstText(p, {"toDate", "toYmd"}));
  companyName_ = firstText(p, {"companyName", "company"});
  rpc_ = std::move(rpc);
  setShown(true);
  if (read_ && company == companyGuid_ && from == inputFrom_ && to == inputTo_) {
    refresh();
    return;
  }
  const bool newCompany = !read_ || company != companyGuid_;
  companyGuid_ = company;
  inputFrom_ = fromDate_ = from;
  inputTo_ = toDate_ = to;
  if (newCompany) {
    search_.clear();
    QPointer<CollectionsState> self(this);
    read_ = std::make_unique<cr::CollectionsRead>(companyGuid_, fromDate_, toDate_, rpc_, [self] {
      if (self) self->refresh();
    });
  }
  launchAndLog(load(), QStringLiteral("[COLLECTIONS] "));
}

void CollectionsState::close() {
  ++generation_;
  if (read_) read_->dispose();
  setShown(false);
}

void CollectionsState::retry() { launchAndLog(load(), QStringLiteral("[COLLECTIONS] ")); }

QCoro::Task<void> CollectionsState::load() {
  if (!read_) co_return;
  ++generation_;
  // A new period keeps the chosen customer; setPeriod reads only for other days.
  if (read_->fromDate() != fromDate_ || read_->toDate() != toDate_) co_await read_->setPeriod(fromDate_, toDate_);
  else co_await read_->load();
}

void CollectionsState::refresh() {
  std::vector<CollectionsCustomerRow> rows;
  matched_ = 0;
  if (read_ && read_->reply()) {
    const std::vector<const Json*> m = matching();
    matched_ = int(m.size());
    const int n = std::min(int(m.size()), read_->customersShown);
    for (int i = 0; i < n; ++i) {
      const Json& r = *m[size_t(i)];
      const QString ledger = text(at(r, "ledger_guid"));
      rows.push_back({QStringLiteral("collections-customer-") + ledger, ledger, text(at(r, "customer_name")),
                      available(r) ? QbMoney::compact(cr::number(at(r, "amount"))) : QStringLiteral("Unavailable")});
    }
  }
  customers_->setRows(std::move(rows));
  std::vector<CollectionsReceiptRow> receipts;
  const std::vector<const Json*> shares = receiptShares();
  const int n = read_ ? std::min(int(shares.size()), read_->receiptsShown) : 0;
  for (int i = 0; i < n; ++i) {
    const Json& s = *shares[size_t(i)];
    const QString guid = text(at(s, "voucher_guid"));
    QString amount = QStringLiteral("Split unavailable");
    if (available(s)) {
      amount = QbMoney::exact(cr::number(at(s, "received_amount")));
    }
    receipts.push_back({QStringLiteral("collections-voucher-") + guid, guid,
                        text(at(s, "voucher_type")) + u' ' + text(at(s, "voucher_number")),
                        OnbFmt::date(text(at(s, "date"))), amount});
  }
  receipts_->setRows(std::move(receipts));
  Q_EMIT framed();
  Q_EMIT listed();
  Q_EMIT detailed();
}

// The rows are read in place, in the held reply: a keystroke or "Load more" over a thousand customers copies none.
std::vector<const Json*> CollectionsState::matching() const {
  std::vector<const Json*> out;
  if (!read_ || !read_->reply()) return out;
  const QString q = search_.trimmed().toLower();
  for (const Json* r : read_->reply()->rows())
    if (q.isEmpty() || text(at(*r, "customer_name")).toLower().contains(q)) out.push_back(r);
  return out;
}

std::vector<const Json*> CollectionsState::receiptShares() const {
  if (!read_ || !read_->reply() || !read_->customer() || read_->customerMissing()) return {};
  return read_->reply()->receipts(text(at(*read_->customer(), "ledger_guid")));
}

CollectionsState::Phase CollectionsState::phase() const {
  if (!read_ || read_->loading()) return Phase::Loading;
  if (read_->failed() || !read_->reply()) return Phase::Failed;
  return read_->customer() ? Phase::Receipts : Phase::Customers;
}

QString CollectionsState::title() const {
  return read_ && read_->customer() ? QStringLiteral("Receipts") : QStringLiteral("Collections");
}

FinalDateSelection CollectionsState::selection() const {
  if (chosen_) {
    const FinalDateSelection s = finalSelectionFromMap(*chosen_);
    if (s.fromYmd == fromDate_ && s.toYmd == toDate_) return s;
  }
  FinalDateSelection s;
  s.fromYmd = fromDate_;
  s.toYmd = toDate_;
  return s;
}

QString CollectionsState::heroValue() const { return hasReply() ? compactOf(read_->reply()->answer()) : QString(); }
QString CollectionsState::heroExact() const {
  if (!hasReply()) return {};
  const Json& a = read_->reply()->answer();
  return available(a) ? QbMoney::exact(cr::number(at(a, "amount"))) : QStringLiteral("Receipt split unavailable");
}

QString CollectionsState::listTitle() const {
  if (!hasReply()) return QStringLiteral("Customers");
  const Json& n = at(read_->reply()->answer(), "customer_count");
  return n.is_null() ? QStringLiteral("Customers") : QStringLiteral("Customers · ") + text(n);
}

QString CollectionsState::customersEmpty() const {
  if (!hasReply() || matched_ > 0) return {};
  if (!search_.trimmed().isEmpty()) return QStringLiteral("No matching customers");
  return available(read_->reply()->answer()) ? QStringLiteral("No collections in this period")
                                            : QStringLiteral("Collections are unavailable for this period");
}

QString CollectionsState::customersMore() const {
  if (!hasReply()) return {};
  const int k = batch(matched_, read_->customersShown);
  return k > 0 ? QStringLiteral("Load %1 more").arg(k) : QString();
}

QString CollectionsState::period(const Json& current) {
  return OnbFmt::date(text(at(current, "from"))) + QStringLiteral(" – ") + OnbFmt::date(text(at(current, "to")));
}

QString CollectionsState::detailKey() const {
  return read_ && read_->customer() ? QStringLiteral("collections-detail-") + text(at(*read_->customer(), "ledger_guid")) : QString();
}
QString CollectionsState::periodLine() const { return read_ && read_->customer() ? period(at(*read_->customer(), "current")) : QString(); }
QString CollectionsState::customerName() const {
  return read_ && read_->customer() ? text(at(*read_->customer(), "customer_name")) : QString();
}
QString CollectionsState::customerValue() const {
  return read_ && read_->customer() && !missing() ? compactOf(*read_->customer()) : QString();
}
QString CollectionsState::customerExact() const {
  if (!read_ || !read_->customer() || missing()) return {};
  const Json& c = *read_->customer();
  return available(c) ? QbMoney::exact(cr::number(at(c, "amount"))) : QStringLiteral("Receipt split unavailable");
}

QString CollectionsState::receiptsEmpty() const {
  if (!read_ || !read_->customer() || !receiptShares().empty()) return {};
  const bool known = missing() ? hasReply() && available(read_->reply()->answer()) : available(*read_->customer());
  return known ? QStringLiteral("No receipts in this period") : QStringLiteral("Receipt details unavailable");
}

QString CollectionsState::receiptsMore() const {
  if (!read_) return {};
  const int k = batch(int(receiptShares().size()), read_->receiptsShown);
  return k > 0 ? QStringLiteral("Load %1 more receipts").arg(k) : QString();
}

void CollectionsState::setSearch(const QString& t) {
  search_ = t;
  if (read_) read_->customersShown = 5;
  refresh();
}

void CollectionsState::loadMoreCustomers() {
  if (!read_) return;
  read_->customersShown += 10;
  refresh();
}

void CollectionsState::loadMoreReceipts() {
  if (!read_) return;
  read_->receiptsShown += 10;
  refresh();
}

void CollectionsState::chooseCustomer(const QString& ledgerGuid) {
  if (read_) read_->choose(ledgerGuid);
}

bool CollectionsState::takeBack() {
  if (!read_ || !read_->customer()) return false;
  ++generation_;  // a receipt on its way no longer opens
  read_->back();
  return true;
}

void CollectionsState::changePeriod(const QVariantMap& map) {
  const FinalDateSelection s = finalSelectionFromMap(map);
  launchAndLog(applyPeriod(s.fromYmd, s.toYmd, map), QStringLiteral("[COLLECTIONS] "));
}

QCoro::Task<void> CollectionsState::applyPeriod(QString fromYmd, QString toYmd, QVariantMap selection) {
  chosen_ = std::move(selection);
  if (fromYmd == fromDate_ && toYmd == toDate_) {
    refresh();
    co_return;
  }
  fromDate_ = std::move(fromYmd);
  toDate_ = std::move(toYmd);
  co_await load();
}

void CollectionsState::attachPeriodControl(QObject*) {}

QString CollectionsState::information() const {
  QStringList parts;
  if (hasReply()) {
    const Json& m = at(read_->reply()->answer(), "metadata");
    for (const char* k : {"cash_meaning", "zero_unavailable"})
      if (at(m, k).is_string()) parts << json::toQString(at(m, k).get<std::string>());
  }
  return parts.join(QStringLiteral("\n\n"));
}

void CollectionsState::info() {
  services_->showInformation(dialogs(), QStringLiteral("About collections"), information());
}

bool CollectionsState::stillWanted(quint64 generation, const QString& ledger) const {
  return isShown() && generation == generation_ && read_ && read_->customer() &&
         text(at(*read_->customer(), "ledger_guid")) == ledger;
}

void CollectionsState::openReceipt(const QString& voucherGuid) {
  if (opening_) return;
  launchAndLog(openReceiptFlow(voucherGuid), QStringLiteral("[COLLECTIONS] "));
}

QCoro::Task<void> CollectionsState::openReceiptFlow(QString voucherGuid) {
  if (opening_ || !read_ || !read_->customer()) co_return;
  const Json customer = *read_->customer();
  const QString ledger = text(at(customer, "ledger_guid"));
  const Json& current = at(customer, "current");
  const CustomerSnapshotScope scope{companyGuid_, ledger, text(at(current, "from")), text(at(current, "to"))};
  const quint64 generation = generation_;
  QPointer<CollectionsState> self(this);
  opening_ = true;
  refresh();
  const CallRoutePtr route = orCloud(rpc_);
  bool failed = false;
  try {
    Json ask = scope.selections();
    ask["query"] = "";
    ask["kind"] = "all";
    ask["sort"] = "newest";
    ask["activity_limit"] = 1;
    // Each task is made before it is awaited: GCC 12 may destroy a co_await operand's temporaries twice.
    auto confirm = route->call(QStringLiteral("getFinalCustomerVouchers"), ask);
    const Json reply = co_await std::move(confirm);
    const Json& entries = at(at(reply, "sections"), "entries");
    const Json& fingerprint = at(entries, "data_fingerprint");
    // Checked against the scope's copy: the page may be gone, its state with it, when the reply comes.
    if (at(reply, "page_id") != "customer.vouchers" || text(at(entries, "company_guid")) != scope.companyGuid ||
        text(at(entries, "ledger_guid")) != ledger || text(at(entries, "period_from")) != scope.fromDate ||
        text(at(entries, "period_to")) != scope.toDate || !fingerprint.is_string() || fingerprint.get<std::string>().empty())
      throw FormatError(QStringLiteral("Receipt selection could not be verified"));
    if (!self || !self->stillWanted(generation, ledger)) {
      if (self) {
        opening_ = false;
        refresh();
      }
      co_return;
    }
    Json request = scope.selections();
    request["query"] = "";
    request["kind"] = "all";
    request["sort"] = "newest";
    request["parent_data_fingerprint"] = fingerprint;
    request["voucher_guid"] = json::toStd(voucherGuid);
    auto shown = services_->openVoucher(this, scope, companyName_, voucherGuid, std::move(request), route,
                                        [self, generation, ledger] { return self && self->stillWanted(generation, ledger); });
    co_await std::move(shown);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[COLLECTIONS] receipt %1 not opened: %2").arg(voucherGuid, ::errorText(e)));
    failed = true;
  }
  if (!self) co_return;
  if (failed && stillWanted(generation, ledger)) services_->notice(this, kNotOpened);
  opening_ = false;
  refresh();
}
