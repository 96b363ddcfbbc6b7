/*
 * Reads what one customer owes on a given day and turns the reply's three sections into the rows,
 * headings and notices of three tabs; a second state lists the customers to pick from. A new
 * customer, day or window starts a read through load, and acceptReply keeps the reply if its
 * echoed selections match the request. Changing the tab or showing more bills works on the kept
 * reply without a read. show() rebuilds the chips and bills from reply_, tab_, windowDays_ and
 * shown_. Flows that wait on a picker or a call test stillShown before they change the state.
 */
#include "final/customer_analysis/bills/customer_dues_screen.h"

#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/bills/customer_bills_screen_ids.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/audit_dates.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using customer_readers::clean;
using customer_readers::number;

const QString kDuesLog = QStringLiteral("[CUSTOMER DUES] ");

// The pointer reaches into m and lasts no longer than m does. A temporary will do within a single
// expression, as in notice(), but section() has to be held in a local when its rows are walked.
const Json* duesAt(const Json& m, const char* key) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(key);
  return it == m.end() ? nullptr : &*it;
}
Json duesMapAt(const Json& m, const char* key) { return customer_readers::map(duesAt(m, key)); }
QString duesCleanAt(const Json& m, const char* key) { return clean(duesAt(m, key)).value_or(QString()); }

const char* sectionKey(CustomerDuesState::Tab t) {
  switch (t) {
    case CustomerDuesState::Tab::RecentlyOverdue: return "recently_overdue";
    case CustomerDuesState::Tab::DueNow: return "due_now";
    case CustomerDuesState::Tab::Upcoming: return "upcoming";
  }
  // Reached when t holds no named tab; it falls back to due now, as tabOf does for unknown text.
  return "due_now";
}

CustomerDuesState::Tab tabOf(const QString& t) {
  if (t == u"recentlyOverdue") return CustomerDuesState::Tab::RecentlyOverdue;
  if (t == u"upcoming") return CustomerDuesState::Tab::Upcoming;
  // Missing or unknown text opens the due now tab.
  return CustomerDuesState::Tab::DueNow;
}

// The bill's own reference comes first, then its voucher number, and a plain word if neither has
// text, so a row is not left without a title.
QString billLabel(const Json& bill) {
  if (auto r = clean(duesAt(bill, "reference"))) return *r;
  if (auto n = clean(duesAt(bill, "voucher_number"))) return *n;
  return QStringLiteral("Bill");
}

QString dueDateOf(const Json& bill) {
  if (auto d = clean(duesAt(bill, "due_date"))) return *d;
  return duesCleanAt(bill, "effective_due_date");
}

}  // namespace

QString duesBasisText(const Json& bill) {
  // Wording sent with the bill wins over the wording built from a code below.
  if (auto l = clean(duesAt(bill, "basis_label"))) return *l;
  if (auto t = clean(duesAt(bill, "terms_text"))) return *t;
  // due_basis is preferred and basis is its stand-by. A bill with no label or terms and a
  // due_basis of ownHabit reads "Customer payment timing"; an unknown code gets the neutral last
  // line.
  QString basis = duesCleanAt(bill, "due_basis");
  if (basis.isEmpty()) basis = duesCleanAt(bill, "basis");
  if (basis == u"billTerms") return QStringLiteral("Bill terms recorded in Tally");
  if (basis == u"customerTerms") return QStringLiteral("Customer terms recorded in Tally");
  if (basis == u"ownHabit") return QStringLiteral("Customer payment timing");
  if (basis == u"bookHabit") return QStringLiteral("Company payment timing");
  return QStringLiteral("Recorded date basis");
}

QCoro::Task<std::optional<QVariantMap>> CustomerDuesServices::pickCustomer(QString companyGuid, QString companyName,
                                                                           CallRoutePtr rpc) {
  return pickCustomerOver(ScreenIds::customerDuesPicker, std::move(companyGuid), std::move(companyName), std::move(rpc));
}

QCoro::Task<std::optional<QString>> CustomerDuesServices::chooseAsOn(DialogHost* host, QString asOn) {
  auto job = chooseAuditAsOnDate(host, asOn);
  co_return co_await std::move(job);
}

QCoro::Task<QString> CustomerDuesServices::referenceDay(CallRoutePtr rpc) {
  // The api object lives in this coroutine's frame, so it outlasts the read it starts.
  FinalDateApi api(rpc);
  auto job = api.loadAsOn();
  const FinalDatePeriods periods = co_await std::move(job);
  co_return periods.referenceDate;
}

QCoro::Task<void> CustomerDuesServices::openVoucher(QPointer<QObject> context, QString companyGuid, QString companyName,
                                                    QString voucherGuid, CallRoutePtr rpc,
                                                    std::function<bool()> canPresent) {
  VoucherDrilldownOptions options;
  options.snapshotRpc = std::move(rpc);
  options.canPresent = std::move(canPresent);
  auto job = openVoucherThroughDoor(std::move(context), UniversalVoucherRequest{companyGuid, companyName, voucherGuid},
                                    std::move(options));
  co_await std::move(job);
}

// The object passed in is not used; this takes the application's one navigator back a page.
void CustomerDuesServices::close(QObject*) { Navigator::instance().back(); }

CustomerDuesState::CustomerDuesState(QObject* parent)
    : ScreenState(parent),
      chips_(new KeyedListModel<CustomerDuesChip>({{"days", &CustomerDuesChip::days}, {"selected", &CustomerDuesChip::selected}},
                                                  [](const CustomerDuesChip& c) { return QString::number(c.days); }, this)),
      bills_(new KeyedListModel<CustomerDuesBill>({{"key", &CustomerDuesBill::key},
                                                   {"title", &CustomerDuesBill::title},
                                                   {"dueLine", &CustomerDuesBill::dueLine},
                                                   {"amountText", &CustomerDuesBill::amountText},
                                                   {"billDate", &CustomerDuesBill::billDate},
                                                   {"dueDate", &CustomerDuesBill::dueDate},
                                                   {"basis", &CustomerDuesBill::basis},
                                                   {"voucherGuid", &CustomerDuesBill::voucherGuid},
                                                   {"journey", &CustomerDuesBill::journey},
                                                   {"amount", &CustomerDuesBill::amount}},
                                                  [](const CustomerDuesBill& b) { return b.key; }, this)) {
  setLogPrefix(kDuesLog);
  // With no reply yet this leaves the bills empty but fills the 7, 14 and 30 day chips, so they
  // are there before a read.
  show();
}

void CustomerDuesState::open(const QVariantMap& p) {
  // Gives the first of the names that has text. With asOnYmd empty and asOn set, asOn is used;
  // with none set the result is empty.
  const auto text = [&p](std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (const QString v = p.value(QString::fromLatin1(k)).toString(); !v.isEmpty()) return v;
    return QString();
  };
  setInputs(text({"companyGuid"}), text({"companyName"}), text({"customerName", "customer"}), text({"ledgerGuid"}),
            text({"asOnYmd", "asOn", "toYmd"}), tabOf(text({"tab"})), customerChainRoute(p));
}

void CustomerDuesState::setInputs(QString companyGuid, QString companyName, QString customerName, QString ledgerGuid,
                                  QString asOn, Tab tab, CallRoutePtr rpc) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  // Name and ledger are trimmed, so a ledger guid of spaces counts as no customer below.
  customerName_ = customerName.trimmed();
  ledgerGuid_ = ledgerGuid.trimmed();
  asOn_ = std::move(asOn);
  tab_ = tab;
  rpc_ = rpc ? rpc : cloudRoute();
  setShown(true);
  // Without a customer there is nothing to ask for, so no read starts; startPicking() covers that
  // case.
  if (!ledgerGuid_.isEmpty()) launchAndLog(load(), kDuesLog);
  show();
}

void CustomerDuesState::close() { setShown(false); }

Json CustomerDuesState::request() const {
  QString day = asOn_;
  // The day goes out without dashes, 2025-03-31 as 20250331. acceptReply compares the echo with
  // this form, so the two have to change together.
  day.remove(QLatin1Char('-'));
  return Json{{"company_guid", json::toStd(companyGuid_)},
              {"ledger_guid", json::toStd(ledgerGuid_)},
              {"as_on", json::toStd(day)},
              {"window_days", windowDays_}};
}

QCoro::Task<void> CustomerDuesState::load() { co_await reload(); }

QCoro::Task<Json> CustomerDuesState::fetch() {
  // The local copy keeps the call on its route if setInputs replaces rpc_ during the wait.
  const CallRoutePtr route = rpc_;
  co_return co_await route->call(QStringLiteral("getFinalCustomerDues"), request());
}

bool CustomerDuesState::acceptReply(const Json& reply) {
  // The request is built again from the present members, so a reply for a customer, day or window
  // that has since been changed does not match.
  const Json q = request();
  const Json sel = duesMapAt(reply, "selections");
  bool ok = duesCleanAt(reply, "page_id") == u"customer.dues";
  // Each key of the request must come back in selections with an equal value, so a key added to
  // request() is checked here as well. The loop stops at the first mismatch.
  for (auto it = q.begin(); ok && it != q.end(); ++it) ok = duesAt(sel, it.key().c_str()) && json::equals(*duesAt(sel, it.key().c_str()), it.value());
  if (!ok) throw FormatError(QStringLiteral("Reply belongs to another customer"));
  // Stored after the check, so a refused reply does not replace the one already held.
  reply_ = reply;
  shown_ = 5;
  return true;
}

QString CustomerDuesState::failureText(const std::exception& e) {
  // The cause is kept for the log; the page shows one fixed sentence.
  vlog::print(kDuesLog + QStringLiteral("not read: ") + QString::fromUtf8(e.what()));
  return QStringLiteral("Customer dues could not be read.");
}

void CustomerDuesState::selectTab(int t) {
  // The number is cast straight to Tab below, so it must be in range first. Another tab would need
  // this limit raised and its own key in sectionKey.
  if (t < 0 || t > 2) return;
  tab_ = Tab(t);
  shown_ = 5;
  show();
}

void CustomerDuesState::chooseWindow(int days) {
  // The window does not apply to the due now tab, and picking the current one starts no read. The
  // permitted lengths are those show() makes chips for.
  if (tab_ == Tab::DueNow || (days != 7 && days != 14 && days != 30) || days == windowDays_) return;
  // Set before load(), because request() takes the window from here.
  windowDays_ = days;
  launchAndLog(load(), kDuesLog);
}

void CustomerDuesState::showMore() {
  // Adds ten, capped at the section's size: with 23 bills the list goes from 5 to 15 to 23.
  shown_ = std::min<int>(shown_ + 10, int(sectionBills().size()));
  show();
}

void CustomerDuesState::toggleInformation() {
  informationOpen_ = !informationOpen_;
  // Opening the information changes no row, so the models are not rebuilt.
  groups_.tell(this);
}

void CustomerDuesState::startPicking() {
  if (ledgerGuid_.isEmpty()) chooseCustomer();
}

void CustomerDuesState::chooseCustomer() { launchAndLog(chooseCustomerFlow(), kDuesLog); }

QCoro::Task<void> CustomerDuesState::chooseCustomerFlow() {
  // The picker can stay open for long and the state may be gone when it returns, so self is tested
  // before me is used.
  QPointer<ScreenState> self(this);
  auto* me = this;
  auto job = services_->pickCustomer(companyGuid_, companyName_, rpc_);
  const std::optional<QVariantMap> row = co_await std::move(job);
  if (!ScreenState::stillShown(self)) co_return;
  // Leaving the picker gives no row, and a row may lack its ledger guid; both end up as an empty
  // guid here.
  const QString guid = row ? row->value(QStringLiteral("ledger_guid")).toString().trimmed() : QString();
  // An empty guid leaves the present customer and bills as they are.
  if (guid.isEmpty()) {
    // Leaving the picker with no customer set leaves nothing to show.
    if (!row && me->ledgerGuid_.isEmpty()) me->services_->close(me);
    co_return;
  }
  me->ledgerGuid_ = guid;
  me->customerName_ = row->value(QStringLiteral("customer")).toString().trimmed();
  // The new customer starts with five bills, whatever had been opened for the last one.
  me->shown_ = 5;
  auto read = me->load();
  co_await std::move(read);
}

void CustomerDuesState::chooseAsOn() { launchAndLog(chooseAsOnFlow(), kDuesLog); }

QCoro::Task<void> CustomerDuesState::chooseAsOnFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  QString current = asOn_;
  // Without a report date the picker starts from the books' reference day.
  if (current.isEmpty()) {
    // A failed read of the reference day is logged and leaves current empty, so the flow ends
    // below without opening the date dialog.
    try {
      auto day = services_->referenceDay(rpc_);
      current = co_await std::move(day);
    } catch (const std::exception& e) {
      vlog::print(kDuesLog + QStringLiteral("no reference day: ") + QString::fromUtf8(e.what()));
    }
    // This also guards services_ and dialogs() further down, which belong to the state and are
    // used after this wait.
    if (!ScreenState::stillShown(self) || current.isEmpty()) co_return;
  }
  std::optional<QString> chosen;
  try {
    auto job = services_->chooseAsOn(dialogs(), current);
    chosen = co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(kDuesLog + QStringLiteral("as on not chosen: ") + QString::fromUtf8(e.what()));
  }
  // The order matters: chosen is tested before it is dereferenced, and the state before me->asOn_
  // is read. Choosing the same day again starts no read.
  if (!chosen || !ScreenState::stillShown(self) || *chosen == me->asOn_) co_return;
  me->asOn_ = *chosen;
  auto read = me->load();
  co_await std::move(read);
}

void CustomerDuesState::openVoucher(const QString& voucherGuid) {
  if (voucherGuid.isEmpty()) return;
  QPointer<ScreenState> self(this);
  // The token marks the read that is current at the tap. stillShown is asked with it when the
  // voucher is ready, so a voucher from an earlier read is not presented over a later one.
  const quint64 token = currentRequest();
  launchAndLog(services_->openVoucher(QPointer<QObject>(this), companyGuid_, companyName_, voucherGuid, rpc_,
                                      [self, token] { return ScreenState::stillShown(self, token); }),
               kDuesLog);
}

QVariant CustomerDuesState::voucherAction(const QString& voucherGuid) {
  // Without a voucher the result is an invalid QVariant rather than an action that does nothing.
  if (voucherGuid.isEmpty()) return {};
  // The action can outlive this state in the page that holds it, hence the guarded pointer.
  QPointer<CustomerDuesState> self(this);
  return QVariant::fromValue(PageAction{[self, voucherGuid] {
    if (self) self->openVoucher(voucherGuid);
  }});
}

// Before the first accepted reply this is an empty object, so the readers built on it find no rows
// and no totals.
Json CustomerDuesState::section() const { return reply_ ? duesMapAt(*reply_, sectionKey(tab_)) : Json::object(); }

std::vector<Json> CustomerDuesState::sectionBills() const {
  std::vector<Json> out;
  // Held in a local because rows points into it.
  const Json s = section();
  // An entry that is not an object becomes an empty one instead of being dropped, so the count and
  // the positions still match the reply.
  if (const Json* rows = duesAt(s, "rows"); rows && rows->is_array())
    for (const Json& r : *rows) out.push_back(r.is_object() ? r : Json::object());
  return out;
}

QString CustomerDuesState::asOnLabel() const { return auditAsOnLabel(asOn_); }

CustomerDuesHero CustomerDuesState::hero() const {
  const Json s = section();
  const Json totals = duesMapAt(s, "totals");
  // Due now keeps its sum on the section itself as due_now_amount; the other tabs keep theirs in
  // totals as amount.
  const std::optional<double> amount = number(duesAt(tab_ == Tab::DueNow ? s : totals, tab_ == Tab::DueNow ? "due_now_amount" : "amount"));
  const size_t n = sectionBills().size();
  QString heading = tab_ == Tab::RecentlyOverdue ? QStringLiteral("Recently overdue")
                    : tab_ == Tab::DueNow        ? QStringLiteral("Due now")
                                                 : QStringLiteral("Due in the next %1 days").arg(windowDays_);
  const QString state = duesCleanAt(s, "state");
  QString reason;
  // A reason is given just for these two states, with a general sentence when the reply has none
  // of its own.
  if (state == u"unavailable" || state == u"partial") {
    reason = duesCleanAt(s, "reason");
    if (reason.isEmpty()) reason = QStringLiteral("Some bill dates are unavailable.");
  }
  CustomerDuesHero hero;
  hero.heading = heading;
  hero.compact = QbMoney::compact(amount);
  hero.exact = QbMoney::exact(amount);
  hero.period = tab_ == Tab::DueNow ? u"Same basis as your Chase list"_qs
                                             : OnbFmt::date(duesCleanAt(totals, "from")) + QStringLiteral(" → ") +
                                                   OnbFmt::date(duesCleanAt(totals, "to"));
  // Counts the whole section, not the rows on show: with 23 bills and 5 visible it reads "23
  // unpaid bills", and one bill reads "1 unpaid bill".
  hero.badge = QString::number(n) + QStringLiteral(" unpaid ") + (n == 1 ? u"bill"_qs : u"bills"_qs);
  hero.danger = tab_ == Tab::RecentlyOverdue;
  hero.reason = reason;
  return hero;
}

QString CustomerDuesState::emptyText() const {
  if (!sectionBills().empty()) return {};
  const Json s = section();
  // An unavailable section is told apart from an empty one, so missing dates are not reported as
  // nothing owed.
  if (duesCleanAt(s, "state") == u"unavailable") {
    const QString r = duesCleanAt(s, "reason");
    return r.isEmpty() ? QStringLiteral("Due dates could not be assessed for this window.") : r;
  }
  const std::optional<double> unassessed = number(duesAt(duesMapAt(s, "totals"), "unassessed_amount"));
  // A non-zero unassessed amount means some bills have no terms to place them in a window, so the
  // text says so rather than that there are none.
  if (tab_ != Tab::DueNow && unassessed && *unassessed != 0)
    return QStringLiteral("No bills with recorded due dates fall in this window. Bills without recorded terms remain unassessed.");
  return QStringLiteral("No unpaid bills in this window.");
}

QString CustomerDuesState::moreLabel() const {
  const int total = int(sectionBills().size());
  if (shown_ >= total) return {};
  // Uses the same step of ten as showMore(), so the label matches what a tap adds: with 23 bills
  // it offers 10 at 5 shown, then 8 at 15.
  const int k = std::min(shown_ + 10, total) - shown_;
  return QStringLiteral("Show %1 more bills").arg(k);
}

QString CustomerDuesState::notice() const {
  if (!reply_) return {};
  // Due now has no window, so it shows the reply's own overlap notice in place of the line about
  // terms.
  if (tab_ == Tab::DueNow) return duesCleanAt(*reply_, "overlap_notice");
  const std::optional<double> unassessed = number(duesAt(duesMapAt(section(), "totals"), "unassessed_amount"));
  if (unassessed && std::fabs(*unassessed) > 0)
    return QbMoney::exact(*unassessed) + QStringLiteral(" has no recorded due terms and is outside these windows.");
  return QStringLiteral("Based on recorded terms in Tally.");
}

void CustomerDuesState::show() {
  std::vector<CustomerDuesChip> chips;
  for (int d : {7, 14, 30}) chips.push_back({d, d == windowDays_});
  chips_->setRows(std::move(chips));
  std::vector<CustomerDuesBill> rows;
  const std::vector<Json> all = sectionBills();
  // Stops at shown_ or at the end of the section, so a section with fewer than five bills needs no
  // special case.
  for (size_t i = 0; i < all.size() && int(i) < shown_; ++i) {
    const Json& b = all[i];
    CustomerDuesBill r;
    // The key is the position in the section, so two bills of one voucher remain separate rows. It
    // does not identify a bill across tabs or reads.
    r.key = QString::number(i);
    r.title = billLabel(b);
    r.dueDate = OnbFmt::date(dueDateOf(b));
    r.dueLine = QStringLiteral("Due ") + r.dueDate;
    r.amountText = QbMoney::exact(number(duesAt(b, "amount")));
    r.billDate = OnbFmt::date(duesCleanAt(b, "bill_date"));
    r.basis = duesBasisText(b);
    r.voucherGuid = duesCleanAt(b, "voucher_guid");
    r.journey = json::toQString(duesMapAt(b, "due_date_journey").dump());
    // The amount is also passed on as plain text beside the formatted one; a missing or null
    // amount gives an empty string.
    const Json* amount = duesAt(b, "amount");
    r.amount = amount && !amount->is_null() ? json::textForm(*amount) : QString();
    rows.push_back(std::move(r));
  }
  bills_->setRows(std::move(rows));
  groups_.tell(this);
}

// ---- the picker ------------------------------------------------------------------------------------------

DuesCustomerPickerState::DuesCustomerPickerState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<DuesCustomerRow>({{"ledgerGuid", &DuesCustomerRow::ledgerGuid}, {"customer", &DuesCustomerRow::customer}},
                                                [](const DuesCustomerRow& r) { return r.ledgerGuid; }, this)) {
  setLogPrefix(kDuesLog);
}

void DuesCustomerPickerState::open(const QVariantMap& p) {
  setInputs(p.value(u"companyGuid"_qs).toString(), p.value(u"companyName"_qs).toString(), customerChainRoute(p));
}

void DuesCustomerPickerState::setInputs(QString companyGuid, QString companyName, CallRoutePtr rpc) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  rpc_ = rpc ? rpc : cloudRoute();
  setShown(true);
  launchAndLog(read(), kDuesLog);
}

void DuesCustomerPickerState::retry() { launchAndLog(read(), kDuesLog); }

QCoro::Task<void> DuesCustomerPickerState::read() { co_await reload(); }

QCoro::Task<Json> DuesCustomerPickerState::fetch() {
  const CallRoutePtr route = rpc_;
  // The customers come from the subject list of a sales question. No search text is sent, because
  // show() filters the list here.
  Json params{{"questionId", "sales.items.top_for_customer"}, {"companyGuid", json::toStd(companyGuid_)}};
  auto job = route->call(QStringLiteral("getFinalQuestionSubjects"), std::move(params));
  co_return co_await std::move(job);
}

bool DuesCustomerPickerState::acceptReply(const Json& reply) {
  std::vector<DuesCustomerRow> kept;
  // A reply without a rows array gives an empty list, not a failure.
  if (const Json* rows = duesAt(reply, "rows"); rows && rows->is_array())
    for (const Json& item : *rows) {
      const Json r = item.is_object() ? item : Json::object();
      const Json* guid = duesAt(r, "ledger_guid");
      const QString ledger = guid && guid->is_string() ? json::toQString(guid->get<std::string>()).trimmed() : QString();
      // Rows of another company, cash and bank ledgers, and rows without a usable ledger guid are
      // left out. The guid must be a JSON string, since it is what the dues are read by and the
      // key of the row model.
      if (duesCleanAt(r, "company_guid") != companyGuid_ || duesCleanAt(r, "customer_kind") == u"cash_bank" || ledger.isEmpty())
        continue;
      kept.push_back({ledger, duesCleanAt(r, "customer")});
    }
  kept_ = std::move(kept);
  return true;
}

QString DuesCustomerPickerState::failureText(const std::exception& e) {
  vlog::print(kDuesLog + QStringLiteral("customers not read: ") + QString::fromUtf8(e.what()));
  return QStringLiteral("The customers could not be read.");
}

void DuesCustomerPickerState::searchEdited(const QString& text) {
  // Trimmed and lowered once here to match the lowered names in show(): " ALP " becomes "alp" and
  // finds "Alpha Traders".
  query_ = text.trimmed().toLower();
  show();
}

QVariantMap DuesCustomerPickerState::rowAt(const QString& ledgerGuid) const {
  // Searches the rows on show, so a customer hidden by the search gives an empty map. The two key
  // names are those chooseCustomerFlow reads.
  for (const DuesCustomerRow& r : rows_->rows())
    if (r.ledgerGuid == ledgerGuid) return {{u"ledger_guid"_qs, r.ledgerGuid}, {u"customer"_qs, r.customer}};
  return {};
}

void DuesCustomerPickerState::show() {
  std::vector<DuesCustomerRow> shown;
  // kept_ stays unset until a reply is accepted, which leaves the list empty. An empty search is
  // contained in every name, so it shows the whole kept list.
  if (kept_)
    for (const DuesCustomerRow& r : *kept_)
      if (r.customer.toLower().contains(query_)) shown.push_back(r);
  rows_->setRows(std::move(shown));
  Q_EMIT changed();
}
