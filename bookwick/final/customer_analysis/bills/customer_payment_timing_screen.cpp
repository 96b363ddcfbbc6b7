/*
 * Answers how late one customer's unpaid bills or ledger entries are on one day, either as a
 * summary of groups or as a drill into one group with search and paging. setInputs starts a
 * reload: fetch settles the day, sends what request() builds, and acceptOwnedReply checks the
 * reply before takePage stores it. Further pages run beside that through the more_ section and add
 * to the same rows. show() turns reply_ and pageRows_ into three list models, while the text
 * getters read reply_ directly. Each reply is held against asked_, so asked_ must be set before
 * the call goes out.
 */
#include "final/customer_analysis/bills/customer_payment_timing_screen.h"

#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/bills/customer_payment_status_screen.h"
#include "final/customer_analysis/kit/customer_kit_screen_ids.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_ids.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QDate>
#include <QRegularExpression>
#include <QLocale>
#include <chrono>
#include <cmath>

namespace {

using customer_readers::clean;

const QString kPaymentTimingLog = QStringLiteral("[PAYMENT TIMING] ");
const QString kPaymentTimingOpenFailed = QStringLiteral("Could not open this voucher. Refresh and try again.");

// A value that is not an object and a key that is not there both give null. A key holding JSON
// null gives a pointer to that null. The pointer leads into m, so m must outlive it.
const Json* paymentTimingAt(const Json& m, const char* key) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(key);
  return it == m.end() ? nullptr : &*it;
}
// Returns its own copy. A pointer taken from the result with paymentTimingAt lasts as long as that
// copy: within one expression, as in load, or while a named local holds it, as in hero.
Json paymentTimingMapAt(const Json& m, const char* key) { return customer_readers::map(paymentTimingAt(m, key)); }
// An item that is not an object becomes an empty object and is not dropped, so count and positions
// hold: [a, 5, b] gives three items, the middle one empty. Anything but an array gives an empty
// list.
std::vector<Json> paymentTimingMapsAt(const Json& m, const char* key) {
  std::vector<Json> out;
  if (const Json* v = paymentTimingAt(m, key); v && v->is_array())
    for (const Json& item : *v) out.push_back(item.is_object() ? item : Json::object());
  return out;
}
// Folds "nothing readable" into an empty string, so callers test isEmpty and need no optional.
QString paymentTimingCleanAt(const Json& m, const char* key) {
  return clean(paymentTimingAt(m, key)).value_or(QString());
}
// Both sides must be present. Two absent fields do not count as equal, so a reply that leaves out
// an echoed field is refused by validate.
bool sameAt(const Json& a, const char* ka, const Json& b, const char* kb) {
  const Json* x = paymentTimingAt(a, ka);
  const Json* y = paymentTimingAt(b, kb);
  return x && y && json::equals(*x, *y);
}
// A whole number (an integer, or a real with no fraction); none otherwise.
std::optional<qint64> whole(const Json* v) {
  const std::optional<double> n = customer_readers::number(v);
  // Compares the number with its floor: 12.0 gives 12, while 12.5 gives none and is not rounded.
  if (!n || std::floor(*n) != *n) return std::nullopt;
  return qint64(*n);
}

// 20240331 reads as 31 Mar 2024, with the month named by the default locale. Text that is no real
// date, such as 20240231, comes back unchanged, so the reader still sees what the books sent.
QString dateLabel(const QString& ymd) {
  const QDate d = QDate::fromString(ymd, u"yyyyMMdd"_qs);
  return d.isValid() ? QLocale().toString(d, u"d MMM yyyy"_qs) : ymd;
}

}  // namespace

namespace payment_timing {

// True for an amount that is not zero but whose short form reads the same as that of zero. A real
// zero or an unreadable value gives false.
bool compactFallsBack(const Json* value) {
  const std::optional<double> n = customer_readers::number(value);
  return n && *n != 0 && QbMoney::compact(*n) == QbMoney::compact(0.0);
}

QString compact(const Json* value) {
  // Switches to the exact text for such small amounts, so that a balance still owed does not show
  // as nothing.
  if (compactFallsBack(value)) return QbMoney::exactText(*value);
  return QbMoney::compact(customer_readers::number(value));
}

// The prefix brings its own trailing space: 3 with "open " gives "3 open bills", and 1 with no
// prefix gives "1 bill". Zero takes the plural.
QString count(qint64 n, bool entries, const QString& prefix) {
  const QString noun = entries ? (n == 1 ? u"entry"_qs : u"entries"_qs) : (n == 1 ? u"bill"_qs : u"bills"_qs);
  return QString::number(n) + u' ' + prefix + noun;
}

}  // namespace payment_timing

namespace pt = payment_timing;

QCoro::Task<QString> CustomerPaymentTimingServices::referenceDay(CallRoutePtr rpc) {
  // The api is a local of the coroutine, so it lives in the frame until the awaited job that uses
  // it has finished.
  FinalDateApi api(rpc);
  auto job = api.loadAsOn();
  const FinalDatePeriods periods = co_await std::move(job);
  co_return periods.referenceDate;
}

QCoro::Task<std::optional<QString>> CustomerPaymentTimingServices::chooseDate(DialogHost* host, QString date,
                                                                              CallRoutePtr rpc) {
  FinalDateApi api(rpc);
  FinalAsOnOptions options;
  // Options hold a pointer to the local api. Awaiting the dialog here, instead of returning its
  // task, keeps that object alive for as long as the dialog runs.
  options.api = &api;
  auto job = showFinalAsOnDateSelector(host, date, options);
  co_return co_await std::move(job);
}

QCoro::Task<void> CustomerPaymentTimingServices::openDrill(QVariantMap p) {
  // Pushed and awaited, where the other pages are merely opened: openGroupFlow looks at the date
  // chosen in the drill after this task ends.
  auto job = Navigator::instance().push(ScreenIds::customerPaymentTiming, p);
  co_await std::move(job);
}

void CustomerPaymentTimingServices::openJourney(BillJourneyScreenState::Inputs in) {
  // The bill travels as JSON text, while the opener and the route travel as typed values, so the
  // receiving page must read them back under the same types.
  QVariantMap p{{u"bill"_qs, json::toQString(in.bill.dump())},
                {u"companyName"_qs, in.companyName},
                {u"asOn"_qs, in.asOn},
                {u"dueJourneyOnly"_qs, false},
                {u"voucherOpener"_qs, QVariant::fromValue(in.onVoucher)},
                {u"rpc"_qs, QVariant::fromValue(in.rpc)}};
  // The key is left out when no single piece was picked, so the journey page can tell the two
  // cases apart by its presence.
  if (in.selectedReference) p.insert(u"selectedReference"_qs, json::toQString(in.selectedReference->dump()));
  Navigator::instance().open(ScreenIds::billJourney, p);
}

void CustomerPaymentTimingServices::openLedger(CustomerSnapshotScope scope, QString companyName, QString customerName,
                                               CallRoutePtr rpc) {
  openCustomerDetailedLedger(scope, companyName, customerName, rpc);
}

void CustomerPaymentTimingServices::openLastPayment(QVariantMap p) {
  Navigator::instance().open(u"latestLedgerDay"_qs, p);
}

QCoro::Task<void> CustomerPaymentTimingServices::openVoucher(QPointer<QObject> context, CustomerSnapshotScope scope,
                                                             QString companyName, QString guid, Json request,
                                                             CallRoutePtr rpc, std::function<bool()> canPresent) {
  auto job = openCustomerVoucher(std::move(context), std::move(scope), std::move(companyName), std::move(guid),
                                 std::move(request), std::move(rpc), std::move(canPresent));
  co_await std::move(job);
}

void CustomerPaymentTimingServices::notice(QObject* context, QString text) {
  MessageHelper::show(context, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

// The page's own voucher opening, for the bill pages it opens; nothing once the page is gone.
class CustomerPaymentTimingStateVoucherOpening final : public BillVoucherOpening {
 public:
  explicit CustomerPaymentTimingStateVoucherOpening(CustomerPaymentTimingState* state) : state_(state) {}
  QCoro::Task<void> open(Json record) const override {
    const QPointer<CustomerPaymentTimingState> state = state_;
    if (!state) co_return;
    // Goes through the page's own flow, so a voucher opened from a bill page meets the same scope
    // checks and the same one-at-a-time guard as one tapped here.
    auto job = state->openVoucherFlow(std::move(record));
    co_await std::move(job);
  }

 private:
  QPointer<CustomerPaymentTimingState> state_;
};

// The quoted names are the roles the QML delegates read, so renaming one here needs the same
// change in the view. A group is known by its id, a bill row by its position and a balance line by
// its name.
CustomerPaymentTimingState::CustomerPaymentTimingState(QObject* parent)
    : ScreenState(parent),
      groups_(new KeyedListModel<TimingGroupRow>({{"key", &TimingGroupRow::key},
                                                  {"label", &TimingGroupRow::label},
                                                  {"subtitle", &TimingGroupRow::subtitle},
                                                  {"amountText", &TimingGroupRow::amountText},
                                                  {"doubtful", &TimingGroupRow::doubtful},
                                                  {"tappable", &TimingGroupRow::tappable}},
                                                 [](const TimingGroupRow& g) { return g.key; }, this)),
      rows_(new KeyedListModel<TimingBillRow>({{"key", &TimingBillRow::key},
                                               {"dateLabel", &TimingBillRow::dateLabel},
                                               {"label", &TimingBillRow::label},
                                               {"amountText", &TimingBillRow::amountText},
                                               {"detail", &TimingBillRow::detail}},
                                              [](const TimingBillRow& r) { return r.key; }, this)),
      balance_(new KeyedListModel<TimingBalanceLine>({{"key", &TimingBalanceLine::key},
                                                      {"label", &TimingBalanceLine::label},
                                                      {"amountText", &TimingBalanceLine::amountText}},
                                                     [](const TimingBalanceLine& l) { return l.key; }, this)) {
  setLogPrefix(kPaymentTimingLog);
  // Single shot at 300 ms, restarted by each edit: typing "abc" with shorter gaps between the
  // letters leads to one read, for "abc".
  searchTimer_.setSingleShot(true);
  searchTimer_.setInterval(300);
  connect(&searchTimer_, &QTimer::timeout, this, [this] { launchAndLog(load(false), kPaymentTimingLog); });
  // Holds this page weakly, so handing the opener to other pages does not keep the page alive or
  // leave them a dangling pointer.
  opener_.opening = std::make_shared<const CustomerPaymentTimingStateVoucherOpening>(this);
}

void CustomerPaymentTimingState::open(const QVariantMap& p) {
  // Tries the names in order and takes the first one that is not empty: an empty customerName with
  // customer "X" gives "X".
  const auto text = [&p](std::initializer_list<const char*> keys) {
    for (const char* k : keys)
      if (const QString v = p.value(QString::fromLatin1(k)).toString(); !v.isEmpty()) return v;
    return QString();
  };
  // No group, or a null one, stays unset. A group that is given but cannot be read as a record
  // becomes an empty object, for which groupId answers "all".
  std::optional<Json> group;
  if (p.contains(u"group"_qs) && !p.value(u"group"_qs).isNull())
    group = bill_journey::billRecordOf(p.value(u"group"_qs)).value_or(Json::object());
  setInputs(text({"companyGuid"}), text({"ledgerGuid"}), text({"companyName"}), text({"customerName", "customer"}),
            text({"toDate", "asOnYmd", "toYmd"}), text({"date"}), std::move(group),
            p.value(u"onDateChanged"_qs).value<TimingDateSink>(), customerChainRoute(p));
}

void CustomerPaymentTimingState::setInputs(QString companyGuid, QString ledgerGuid, QString companyName,
                                           QString customerName, QString toDate, QString date,
                                           std::optional<Json> group, TimingDateSink onDateChanged, CallRoutePtr rpc) {
  companyGuid_ = std::move(companyGuid);
  ledgerGuid_ = std::move(ledgerGuid);
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  static const QRegularExpression kYmd(u"^\\d{8}$"_qs);
  // A given date wins as it stands. toDate is used only when it is eight digits, so 2024-03-31 is
  // passed over. With neither, date_ stays empty and fetch asks for the reference day.
  date_ = !date.isEmpty() ? date : kYmd.match(toDate).hasMatch() ? toDate : QString();
  group_ = std::move(group);
  onDateChanged_ = std::move(onDateChanged);
  rpc_ = rpc ? rpc : cloudRoute();
  setShown(true);
  launchAndLog(start(), kPaymentTimingLog);
}

void CustomerPaymentTimingState::close() {
  // The read is cancelled and the timer stopped together, because a search still waiting out its
  // delay would otherwise start a new read after closing.
  cancel();
  searchTimer_.stop();
  setShown(false);
}

// Goes through start and not load: load returns at once while date_ is empty, which is how things
// stand after the reference day could not be read.
void CustomerPaymentTimingState::retry() { launchAndLog(start(), kPaymentTimingLog); }

QCoro::Task<void> CustomerPaymentTimingState::start() {
  // A waiting search needs no read of its own, since the request built by this reload already
  // carries the current search_.
  searchTimer_.stop();
  co_await reload();
}

QCoro::Task<Json> CustomerPaymentTimingState::fetch() {
  QPointer<CustomerPaymentTimingState> self(this);
  // Taken before the first wait. Comparing it afterwards shows whether a newer read has begun in
  // the meantime.
  const quint64 read = currentRequest();
  // The old answer is dropped and the empty state shown before anything is asked, so rows of the
  // previous day or search do not stand under the new heading. Clearing opening_ lets vouchers of
  // the new answer be opened.
  opening_ = false;
  reply_.reset();
  pageRows_.clear();
  show();
  // Runs when no day was given. The day found is kept in date_, so later reads skip this step.
  if (date_.isEmpty()) {
    try {
      auto job = services_->referenceDay(rpc_);
      const QString day = co_await std::move(job);
      // self is tested first, since the page may have been destroyed during the wait. An overtaken
      // read leaves without storing its day, so it cannot overwrite one set since.
      if (!self || !self->isCurrent(read)) co_return Json();
      // An empty day is made a failure, because going on would send a request with three empty
      // dates.
      if (day.isEmpty()) throw FormatError(QString());
      self->date_ = day;
    } catch (const std::exception& e) {
      vlog::print(kPaymentTimingLog + QStringLiteral("no as-on date: ") + QString::fromUtf8(e.what()));
      // Logged and thrown on, so that the read itself fails and the page does not wait for an
      // answer that was not asked for.
      throw;
    }
  }
  const Json q = self->request(false);
  // Kept for acceptOwnedReply, which compares the reply with exactly what was sent and not with
  // fields that may have changed since.
  self->asked_ = q;
  // The frame holds its own route pointer, so the awaited call does not depend on a member of a
  // page that may be gone by then.
  const CallRoutePtr route = self->rpc_;
  auto job = route->call(QStringLiteral("getFinalReceivablesReport"), q);
  co_return co_await std::move(job);
}

bool CustomerPaymentTimingState::acceptOwnedReply(Json& reply) {
  // Throws on a mismatch, so takePage is reached only by a reply that fits the request.
  validate(reply, asked_, false);
  takePage(reply);
  return true;
}

void CustomerPaymentTimingState::takePage(Json& reply) {
  // Rows are taken before the reply is moved away on the next step; afterwards there would be
  // nothing left to read. They are added to those held: 5 from the first page and 10 from the next
  // make 15, while reply_ keeps just the latest page.
  for (Json& row : paymentTimingMapsAt(reply, "rows")) pageRows_.push_back(std::move(row));
  reply_ = std::move(reply);
}

QString CustomerPaymentTimingState::failureText(const std::exception& error) {
  vlog::print(kPaymentTimingLog + QStringLiteral("not read: ") + QString::fromUtf8(error.what()));
  return ScreenState::failureText(error);
}

// Unlike fetch, it leaves reply_ and pageRows_ alone: request(true) reads the next offset from
// reply_, and the rows already listed stay in place while more are read.
QCoro::Task<Json> CustomerPaymentTimingState::fetchSection(ScreenSection*) {
  const Json q = request(true);
  asked_ = q;
  opening_ = false;
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalReceivablesReport"), q);
  co_return co_await std::move(job);
}

bool CustomerPaymentTimingState::acceptSectionReply(ScreenSection*, Json& reply) {
  // Must come before takePage, because the check compares the new page with the reply_ and rows
  // that takePage is about to change.
  validate(reply, asked_, true);
  takePage(reply);
  return true;
}

void CustomerPaymentTimingState::sectionSettled(ScreenSection* section) {
  // A further page that fails is passed on as a failure of the whole screen, not just of the end
  // of the list: a reply refused because the books changed also puts the rows above it in doubt.
  if (section->failed()) {
    failWithoutRead(section->errorText());
    return;
  }
  show();
}

// "all" stands for no group, for a group without an id, and for the total row that summaryGroups
// adds, so all three lead to the same request.
QString CustomerPaymentTimingState::groupId() const {
  if (!group_) return QStringLiteral("all");
  const QString id = customer_readers::text(paymentTimingAt(*group_, "id"));
  return id.isEmpty() ? QStringLiteral("all") : id;
}

Json CustomerPaymentTimingState::request(bool more) const {
  Json offset = 0;
  if (more && reply_) {
    const Json paging = paymentTimingMapAt(*reply_, "paging");
    // The offset goes back just as the reply gave it, so that validate can compare the echoed
    // value with it. Without one it stays 0.
    if (const Json* next = paymentTimingAt(paging, "next_offset")) offset = *next;
  }
  const std::string d = json::toStd(date_);
  // One day fills from, to and as-on alike. Search text is trimmed, and is sent empty from the
  // summary page. A first page asks for 5 rows from offset 0; if the reply names 5 as next, the
  // second asks for 10 from there.
  return Json{{"report_id", "customer.payment_timing"},
              {"company_guid", json::toStd(companyGuid_)},
              {"ledger_guid", json::toStd(ledgerGuid_)},
              {"from_date", d},
              {"to_date", d},
              {"as_on", d},
              {"group", json::toStd(groupId())},
              {"search", json::toStd(drill() ? search_.trimmed() : QString())},
              {"offset", offset},
              {"limit", more ? 10 : 5}};
}

// Throws at the first thing that does not fit and changes nothing itself, so a refused reply
// leaves the rows and reply as they were.
void CustomerPaymentTimingState::validate(const Json& reply, const Json& q, bool more) const {
  const auto bad = [](const QString& text = {}) { throw FormatError(text); };
  if (!sameAt(reply, "report_id", q, "report_id")) bad();
  const Json sel = paymentTimingMapAt(reply, "selections");
  // Each selection must be echoed. A reply for search "ab" is refused when "abc" was asked,
  // instead of showing under the wrong search.
  for (const char* k : {"company_guid", "ledger_guid", "from_date", "to_date", "as_on", "group", "search"})
    if (!sameAt(sel, k, q, k)) bad();
  const Json scope = paymentTimingMapAt(reply, "ledger_scope");
  // The ledger scope may be absent. When given it must be readable and name this company, ledger
  // and day, because openLedger passes it on without comparing it again.
  if (!scope.empty()) {
    const std::optional<CustomerSnapshotScope> s = customer_readers::scope(scope);
    if (!s || s->companyGuid != companyGuid_ || s->ledgerGuid != ledgerGuid_ || s->toDate != date_)
      bad(QStringLiteral("Ledger scope changed."));
  }
  const Json last = paymentTimingMapAt(reply, "last_payment");
  // The receipt record is likewise optional, and if present has to belong to this company, ledger
  // and as-on day.
  if (!last.empty() && (!(json::string(last, "company_guid") == companyGuid_) || !(json::string(last, "ledger_guid") == ledgerGuid_) ||
                        !(json::string(last, "as_on") == date_)))
    bad(QStringLiteral("Receipt scope changed."));
  const Json paging = paymentTimingMapAt(reply, "paging");
  if (!sameAt(paging, "offset", q, "offset") || !sameAt(paging, "limit", q, "limit")) bad();
  const auto requestFits = [this](const Json& holder) {
    const Json r = paymentTimingMapAt(holder, "voucher_request");
    // A row without a voucher request passes, since not every row needs to open a voucher; one
    // that has it must match in all three fields.
    return r.empty() || ((json::string(r, "company_guid") == companyGuid_) && (json::string(r, "ledger_guid") == ledgerGuid_) &&
                         (json::string(r, "to_date") == date_));
  };
  for (const Json& row : paymentTimingMapsAt(reply, "rows")) {
    if (!requestFits(row)) bad();
    // Events nested in a row carry requests of their own, so they are held to the same test as the
    // row.
    for (const Json& e : paymentTimingMapsAt(row, "events"))
      if (!requestFits(e)) bad();
  }
  if (more) {
    // Pages can be joined only when they come from the same state of the books, so the
    // fingerprints must both be present and equal.
    if (!reply_ || !sameAt(reply, "data_fingerprint", *reply_, "data_fingerprint"))
      bad(QStringLiteral("Books changed. Refresh this answer."));
    // A continuation repeating a bill or entry already shown means the books moved under the pages.
    for (const Json& row : paymentTimingMapsAt(reply, "rows"))
      for (const Json& seen : pageRows_)
        if (row == seen) bad(QStringLiteral("The books changed; refresh the report"));
  }
}

QCoro::Task<void> CustomerPaymentTimingState::load(bool more) {
  // Without a day there is nothing to ask yet. A second call for more rows while one is still
  // running is dropped, so the same page is not fetched twice.
  if (date_.isEmpty() || (more && more_->loading())) co_return;
  searchTimer_.stop();
  if (!more) {
    co_await reload();
    co_return;
  }
  // Requires a whole next offset, because request(true) would otherwise fall back to 0 and ask for
  // the first rows again.
  if (!(reply_ && whole(paymentTimingAt(paymentTimingMapAt(*reply_, "paging"), "next_offset")))) co_return;
  co_await readSection(more_);
}

void CustomerPaymentTimingState::loadMore() { launchAndLog(load(true), kPaymentTimingLog); }

void CustomerPaymentTimingState::searchEdited(const QString& text) {
  // The summary page has no search, and text that has not changed would only cause a needless
  // read.
  if (!drill() || text == search_) return;
  search_ = text;
  searchTimer_.stop();
  awaitRead();
  searchTimer_.start();
}

void CustomerPaymentTimingState::changeDate() { launchAndLog(changeDateFlow(), kPaymentTimingLog); }

QCoro::Task<void> CustomerPaymentTimingState::changeDateFlow() {
  if (date_.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  // The plain pointer may be used after a wait only once stillShown(self) has confirmed the page;
  // self is typed as the base class and does not reach these members.
  auto* me = this;
  std::optional<QString> picked;
  try {
    auto job = services_->chooseDate(dialogs(), date_, rpc_);
    picked = co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(kPaymentTimingLog + QStringLiteral("date not chosen: ") + QString::fromUtf8(e.what()));
  }
  // The order matters: stillShown comes before me->date_ is read, since the page may be gone.
  // Picking the same day again causes no read.
  if (!picked || !ScreenState::stillShown(self) || *picked == me->date_) co_return;
  me->date_ = *picked;
  // The page that opened this one learns the day before the read starts, so it has the new date
  // even if that read fails. The callback may be unset.
  if (me->onDateChanged_.tell) me->onDateChanged_.tell(me->date_);
  auto read = me->load(false);
  co_await std::move(read);
}

void CustomerPaymentTimingState::openGroup(const QString& id) {
  for (const Json& g : summaryGroups())
    if (customer_readers::text(paymentTimingAt(g, "id")) == id) {
      // A group counted as zero does not open; one with no readable count does. show() marks rows
      // as tappable by the same rule.
      if (const std::optional<double> n = customer_readers::number(paymentTimingAt(g, "count")); n && *n == 0) return;
      launchAndLog(openGroupFlow(g), kPaymentTimingLog);
      return;
    }
}

// Takes the group by value: it comes from the temporary list made in openGroup, which is gone by
// the time this flow resumes.
QCoro::Task<void> CustomerPaymentTimingState::openGroupFlow(Json group) {
  if (date_.isEmpty()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Shared between this flow and the callback given to the drill, so whichever ends first leaves
  // the string valid. It keeps the last day chosen: 20240331 followed by 20240228 leaves 20240228.
  auto chosen = std::make_shared<QString>();
  const QString name = reply_ ? paymentTimingCleanAt(*reply_, "customer_name") : QString();
  QVariantMap p{{u"companyGuid"_qs, companyGuid_},
                {u"ledgerGuid"_qs, ledgerGuid_},
                {u"companyName"_qs, companyName_},
                {u"customerName"_qs, name.isEmpty() ? customerName_ : name},
                {u"rpc"_qs, customerRouteValue(rpc_)},
                {u"date"_qs, date_},
                {u"group"_qs, json::toQString(group.dump())},
                {u"onDateChanged"_qs, QVariant::fromValue(TimingDateSink{[chosen](QString d) { *chosen = d; }})}};
  auto job = services_->openDrill(std::move(p));
  co_await std::move(job);
  // Reads again only if the drill ended on another day, so going in and back without a change
  // keeps the summary as it was.
  if (!ScreenState::stillShown(self) || chosen->isEmpty() || *chosen == me->date_) co_return;
  me->date_ = *chosen;
  auto read = me->load(false);
  co_await std::move(read);
}

void CustomerPaymentTimingState::openRow(const QString& key) {
  bool ok = false;
  // The key is the row's position, as show() wrote it. The bounds are checked because a reload may
  // have emptied or shortened pageRows_ since the row was drawn.
  const int i = key.toInt(&ok);
  if (!ok || i < 0 || size_t(i) >= pageRows_.size()) return;
  const Json& row = pageRows_[size_t(i)];
  if (entries()) {
    launchAndLog(openVoucherFlow(row), kPaymentTimingLog);
    return;
  }
  BillJourneyScreenState::Inputs in;
  const Json journey = paymentTimingMapAt(row, "journey_row");
  // A row may be one piece of a bill, so the whole bill in journey_row is preferred and the row
  // itself stands in when there is none.
  in.bill = journey.empty() ? row : journey;
  // With two or more timing pieces the tapped row is passed along too, to mark which piece was
  // meant. A bill in one piece needs no such mark.
  if (paymentTimingMapsAt(journey, "timing_pieces").size() >= 2) in.selectedReference = row;
  in.companyName = companyName_;
  in.asOn = date_;
  in.onVoucher = opener_;
  in.rpc = rpc_;
  services_->openJourney(std::move(in));
}

QCoro::Task<void> CustomerPaymentTimingState::openVoucherFlow(Json record) {
  // Lets one opening run at a time, so a double tap does not bring up the voucher twice.
  if (opening_) co_return;
  const Json vr = paymentTimingMapAt(record, "voucher_request");
  const std::optional<QString> guid = json::string(vr, "voucher_guid");
  // Stricter than validate: here the voucher request must exist, carry a voucher guid and match
  // company, ledger and day. A record that does not fit is passed over without a notice.
  if (!guid || guid->isEmpty() || !(json::string(vr, "company_guid") == companyGuid_) || !(json::string(vr, "ledger_guid") == ledgerGuid_) ||
      !(json::string(vr, "to_date") == date_))
    co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Ties the opening to the answer it was tapped in. The callback below compares it again later,
  // so a voucher that arrives after a new read began is not presented.
  const quint64 token = currentRequest();
  opening_ = true;
  try {
    // Both dates come from the voucher's request. to_date has already been matched with date_, but
    // from_date may be earlier, as this page itself asks for a single day.
    CustomerSnapshotScope scope{companyGuid_,
                                ledgerGuid_,
                                customer_readers::text(paymentTimingAt(vr, "from_date")),
                                customer_readers::text(paymentTimingAt(vr, "to_date")),
                                std::nullopt,
                                std::nullopt};
    // Inside the try on purpose: a scope that throws here ends in the same log line and notice as
    // a failed opening.
    scope.validate();
    CallRoutePtr route = rpc_;
    // Requests marked B4 go out through the receivables route declared with the payment status
    // screen; others keep the page's own route.
    if ((json::string(vr, "report_id") == u"B4"_qs)) route = receivablesDrillRoute(route);
    QPointer<CustomerPaymentTimingState> state(this);
    auto job = services_->openVoucher(QPointer<QObject>(this), scope, companyName_, *guid, vr, route,
                                      [state, token] { return state && state->isCurrent(token); });
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(kPaymentTimingLog + QStringLiteral("voucher not opened: ") + QString::fromUtf8(e.what()));
    if (ScreenState::stillShown(self)) me->services_->notice(me, kPaymentTimingOpenFailed);
  }
  // Reached after success and after a caught failure alike. Without it one opening would block the
  // next until a new read cleared the flag.
  if (ScreenState::stillShown(self)) me->opening_ = false;
}

void CustomerPaymentTimingState::openLedger() {
  if (!reply_) return;
  const std::optional<CustomerSnapshotScope> s = customer_readers::scope(paymentTimingMapAt(*reply_, "ledger_scope"));
  // Nothing happens when the reply has no readable scope; the ledger opens on the reply's scope
  // and not on one built from the inputs.
  if (!s) return;
  services_->openLedger(*s, companyName_, customerLabel(), rpc_);
}

void CustomerPaymentTimingState::openLastPayment() {
  // Applies the rule lastPayment sets, so a call that does not come from the visible line cannot
  // open a history that was not verified.
  if (!lastPayment().tappable) return;
  services_->openLastPayment({{u"kind"_qs, u"receipt"_qs},
                              {u"question"_qs, u"When did this customer last pay us?"_qs},
                              {u"companyName"_qs, companyName_},
                              {u"customerName"_qs, customerLabel()},
                              {u"companyGuid"_qs, companyGuid_},
                              {u"ledgerGuid"_qs, ledgerGuid_},
                              {u"asOnYmd"_qs, date_},
                              {u"rpc"_qs, customerRouteValue(rpc_)}});
}

// ---- what the screen shows ---------------------------------------------------------------------------------

bool CustomerPaymentTimingState::entries() const { return reply_ && (json::string(*reply_, "mode") == u"entries"_qs); }

CustomerPaymentTimingState::Phase CustomerPaymentTimingState::phase() const {
  // Loading is tested first because fetch clears reply_ at the start, and without this order each
  // read would show as failed until its answer came.
  if (loading()) return Phase::Loading;
  if (failed() || !reply_) return Phase::Failed;
  const QString state = paymentTimingCleanAt(*reply_, "state");
  // An empty or partial answer still counts as answered. Other states, "error" among them, end as
  // Unavailable, where retryShown can offer another try.
  if (state == u"available" || state == u"partial" || state == u"empty") return Phase::Answered;
  return Phase::Unavailable;
}

QString CustomerPaymentTimingState::title() const {
  if (!drill()) return QStringLiteral("Customer payment timing");
  return paymentTimingCleanAt(*group_, "label");
}

// The name in the reply wins over the one passed in, which covers the time before an answer and
// answers that carry no name.
QString CustomerPaymentTimingState::customerLabel() const {
  const QString name = reply_ ? paymentTimingCleanAt(*reply_, "customer_name") : QString();
  return name.isEmpty() ? customerName_ : name;
}

QString CustomerPaymentTimingState::dateLine() const {
  return date_.isEmpty() ? QStringLiteral("Choosing today’s date…") : QStringLiteral("As on ") + dateLabel(date_);
}

QString CustomerPaymentTimingState::coverageLine() const {
  if (!reply_) return {};
  // A known last day of the books takes precedence; the coverage state is looked at when no such
  // day is given.
  if (const std::optional<QString> end = json::string(*reply_, "books_end_ymd")) return QStringLiteral("Books entered up to ") + dateLabel(*end);
  if ((json::string(*reply_, "books_coverage_state") == u"no_entries"_qs)) return QStringLiteral("No entries in these books yet");
  return {};
}

// A "stale" state without an end date gives no line, as the sentence would have no day to name.
// Other states besides "unknown" give none either.
QString CustomerPaymentTimingState::evidenceLine() const {
  if (!reply_) return {};
  const Json ev = paymentTimingMapAt(*reply_, "timing_evidence");
  const QString state = paymentTimingCleanAt(ev, "state");
  if (state == u"stale")
    if (const std::optional<QString> end = json::string(ev, "books_end_ymd"))
      return QStringLiteral("No entries in the synced books after %1, so later payments are not counted.").arg(dateLabel(*end));
  if (state == u"unknown") return QStringLiteral("The latest book entry could not be verified. Later payments may be missing.");
  return {};
}

QString CustomerPaymentTimingState::nounLine() const {
  return entries() ? QStringLiteral("Unpaid ledger entries · Including GST") : QStringLiteral("Open bill balances · Including GST");
}

QString CustomerPaymentTimingState::searchHint() const {
  return entries() ? QStringLiteral("Search entries") : QStringLiteral("Search bills");
}

QString CustomerPaymentTimingState::unavailableText() const {
  const QString r = reply_ ? paymentTimingCleanAt(*reply_, "reason") : QString();
  return r.isEmpty() ? QStringLiteral("Payment timing is unavailable for this customer.") : r;
}

bool CustomerPaymentTimingState::retryShown() const { return reply_ && (json::string(*reply_, "state") == u"error"_qs); }

Json CustomerPaymentTimingState::summaryGroups() const {
  Json out = Json::array();
  if (!reply_) return out;
  for (const Json& g : paymentTimingMapsAt(*reply_, "groups")) out.push_back(g);
  const Json s = paymentTimingMapAt(*reply_, "summary");
  // The total row is made here from the summary: a total_count of 12 gives "12 bills". With no
  // readable count it becomes 0, so the row does not open, while an absent amount stays null and
  // is not turned into 0.
  const qint64 total = whole(paymentTimingAt(s, "total_count")).value_or(0);
  out.push_back({{"id", "all"},
                 {"label", entries() ? "Total unpaid entries" : "Total open bills"},
                 {"subtitle", json::toStd(pt::count(total, entries()))},
                 {"amount", paymentTimingAt(s, "total_amount") ? *paymentTimingAt(s, "total_amount") : Json(nullptr)},
                 {"count", total}});
  return out;
}

PaymentTimingHero CustomerPaymentTimingState::hero() const {
  if (!reply_) return {};
  const bool e = entries();
  const Json s = paymentTimingMapAt(*reply_, "summary");
  // Fills the short, numeric and exact forms from one value, so that they cannot disagree. An
  // unreadable number leaves value unset, not 0.
  const auto heroOf = [](const Json* v) {
    const std::optional<double> n = customer_readers::number(v);
    PaymentTimingHero h;
    h.compact = pt::compact(v);
    h.value = n ? QVariant(*n) : QVariant();
    h.exact = v ? QbMoney::exactText(*v) : QbMoney::exact(std::nullopt);
    h.exactOnly = pt::compactFallsBack(v);
    return h;
  };
  if (drill()) {
    const QString g = groupId();
    Json group = Json::object();
    // Finds the drilled group again in the current reply, because the one passed in carries
    // amounts from the earlier answer. If it is not there, the amount takes the text for no value
    // and the line is empty.
    for (const Json& x : paymentTimingMapsAt(*reply_, "groups"))
      if (customer_readers::text(paymentTimingAt(x, "id")) == g) group = x;
    const Json* amount = g == u"all" ? paymentTimingAt(s, "total_amount") : paymentTimingAt(group, "amount");
    PaymentTimingHero h;
    h.drillAmount = amount ? QbMoney::exactText(*amount) : QbMoney::exact(std::nullopt);
    // The total is counted here, so 3 gives "3 open bills"; a named group uses the subtitle that
    // came with it.
    h.drillLine = g == u"all" ? pt::count(whole(paymentTimingAt(s, "total_count")).value_or(0), e, u"open "_qs)
                              : paymentTimingCleanAt(group, "subtitle");
    return h;
  }
  const std::optional<qint64> overdue = whole(paymentTimingAt(s, "overdue_count")), unassessed = whole(paymentTimingAt(s, "unassessed_count")),
                              total = whole(paymentTimingAt(s, "total_count"));
  PaymentTimingHero h;
  // Covers a customer with nothing that can be judged: overdue 0, unassessed 4 and total 4 give "4
  // bills · none assessed overdue". An unknown overdue count becomes -1 and does not qualify.
  if (overdue.value_or(-1) == 0 && unassessed && *unassessed >= 1 && unassessed == total) {
    h = heroOf(paymentTimingAt(s, "unassessed_amount"));
    h.heading = u"No payment timing"_qs;
    h.shown = true;
    h.countLine = pt::count(*unassessed, e) + QStringLiteral(" · none assessed overdue");
    return h;
  }
  const QString label = paymentTimingCleanAt(s, "overdue_label");
  // A known zero leaves the figure hidden. An unknown count still shows the overdue amount, but
  // without a count line.
  if (overdue.value_or(-1) != 0) {
    h = heroOf(paymentTimingAt(s, "overdue_amount"));
    h.shown = true;
    h.countLine = overdue ? pt::count(*overdue, e) : QString();
  }
  // Has to follow heroOf, whose result replaces the whole of h and would wipe a heading set
  // earlier.
  h.heading = label.isEmpty() ? u"Overdue"_qs : label;
  // With 2 overdue, 1 unassessed and 5 in total, the overdue figure stays and this line adds the
  // unassessed amount with "1 bill".
  if (unassessed && *unassessed > 0)
    h.unassessedLine = QStringLiteral("No payment timing for %1 · %2")
                           .arg(pt::compact(paymentTimingAt(s, "unassessed_amount")), pt::count(*unassessed, e));
  // A total of zero hides the groups; an unknown total becomes -1 and keeps them.
  h.groupsShown = whole(paymentTimingAt(s, "total_count")).value_or(-1) != 0;
  return h;
}

PaymentTimingLastPayment CustomerPaymentTimingState::lastPayment() const {
  if (!reply_) return {};
  const Json last = paymentTimingMapAt(*reply_, "last_payment");
  if (last.empty()) return {};
  const QString state = paymentTimingCleanAt(last, "state");
  // The values are placed by position, so they must follow the order of the struct's fields. "No
  // receipt found" can still be opened, whereas a state that is neither of these two cannot.
  if (state == u"available") return {true, dateLabel(paymentTimingCleanAt(last, "date")), u"Cash or bank receipt"_qs, true};
  if (state == u"no_money") return {true, u"No receipt found"_qs, u"In the available synced books"_qs, true};
  return {true, u"Receipt history unavailable"_qs, u"The latest payment could not be verified."_qs, false};
}

bool CustomerPaymentTimingState::ledgerShown() const { return reply_ && !paymentTimingMapAt(*reply_, "ledger_scope").empty(); }

QString CustomerPaymentTimingState::emptyLine() const {
  // Looks at the rows alone, and fetch empties them, so the text is also there during a read and
  // has meaning only in the Answered phase.
  if (!pageRows_.empty()) return {};
  return entries() ? QStringLiteral("No entries in this group.") : QStringLiteral("No bills in this group.");
}

bool CustomerPaymentTimingState::loadMoreShown() const {
  // Decides just whether the button shows; load makes its own check for a next offset.
  return reply_ && drill() && json::boolean(paymentTimingMapAt(*reply_, "paging"), "has_more").value_or(false);
}

QString CustomerPaymentTimingState::extraLines() const {
  if (!reply_) return {};
  QStringList lines;
  for (const char* k : {"context_message", "reason"})
    if (const std::optional<QString> t = json::string(*reply_, k); t && !t->trimmed().isEmpty()) lines << *t;
  return lines.join(u'\n');
}

QString CustomerPaymentTimingState::explanation() const { return reply_ ? json::string(*reply_, "explanation").value_or(QString()) : QString(); }

QString CustomerPaymentTimingState::infoText() const {
  // An explanation in the reply replaces the general text, which serves while there is no answer
  // or the answer brings none.
  const QString e = explanation();
  if (!e.isEmpty()) return e;
  return QStringLiteral(
      "Recorded credit terms take priority. Otherwise, the existing customer payment habit is used, followed by the "
      "company payment habit. Open bill balances include GST. Receipts and adjustments already allocated to each bill "
      "reduce its balance.");
}

// Rebuilds the three lists in full from reply_ and pageRows_, so it can run at any point,
// including right after fetch has cleared them.
void CustomerPaymentTimingState::show() {
  const bool e = entries();
  // Doubtful figures appear only when the timing evidence is current; on stale or unverified books
  // neither the groups nor the bills mention them.
  const bool doubtfulShown = reply_ && (json::string(paymentTimingMapAt(*reply_, "timing_evidence"), "state") == u"current"_qs);
  std::vector<TimingGroupRow> groups;
  // A drill leaves the list empty, and setRows below then clears any groups shown before.
  if (!drill())
    for (const Json& g : summaryGroups()) {
      TimingGroupRow r;
      r.key = customer_readers::text(paymentTimingAt(g, "id"));
      r.label = paymentTimingCleanAt(g, "label");
      r.subtitle = paymentTimingCleanAt(g, "subtitle");
      r.amountText = pt::compact(paymentTimingAt(g, "amount"));
      const std::optional<qint64> doubtful = whole(paymentTimingAt(g, "doubtful_count"));
      // A doubtful_count of 2 adds "of which doubtful", the amount and "2 bills"; zero or an
      // unreadable count adds nothing.
      if (doubtfulShown && doubtful && *doubtful > 0)
        r.doubtful = QStringLiteral("of which doubtful %1 · %2").arg(pt::compact(paymentTimingAt(g, "doubtful_amount")), pt::count(*doubtful, e));
      const std::optional<double> n = customer_readers::number(paymentTimingAt(g, "count"));
      r.tappable = !(n && *n == 0);
      groups.push_back(std::move(r));
    }
  groups_->setRows(std::move(groups));
  std::vector<TimingBillRow> rows;
  for (size_t i = 0; i < pageRows_.size(); ++i) {
    const Json& b = pageRows_[i];
    TimingBillRow r;
    // Further pages are added at the end, so keys already given stay the same: 0 to 4 for a first
    // page of five, then 5 onwards. openRow turns the key back into this position.
    r.key = QString::number(i);
    r.dateLabel = paymentTimingCleanAt(b, "date_label");
    r.label = paymentTimingCleanAt(b, "label");
    const Json* remaining = paymentTimingAt(b, "remaining_principal");
    r.amountText = remaining ? QbMoney::exactText(*remaining) : QbMoney::exact(std::nullopt);
    QStringList lines;
    if (auto t = clean(paymentTimingAt(b, "opening_label"))) lines << *t;
    const Json journey = paymentTimingMapAt(b, "journey_row");
    // Uses the same test of two or more pieces as openRow, so a row labelled as part of a bill is
    // also the one marked in its journey.
    if (paymentTimingMapsAt(journey, "timing_pieces").size() >= 2) lines << QStringLiteral("Part of bill ") + paymentTimingCleanAt(journey, "label");
    const QString basis = paymentTimingCleanAt(b, "timing_basis_label");
    if (!basis.isEmpty()) lines << basis;
    // With no date a line says that timing is unavailable, unless the basis line just added
    // already says so in the same words.
    if (const std::optional<QString> when = json::string(b, "timing_date"); when && !when->trimmed().isEmpty())
      lines << paymentTimingCleanAt(b, "timing_date_label") + QStringLiteral(": ") + dateLabel(*when);
    else if (basis != u"Payment timing unavailable")
      lines << QStringLiteral("Payment timing unavailable");
    for (const char* k : {"timing_note", "small_balance_label"})
      if (auto t = clean(paymentTimingAt(b, k))) lines << *t;
    // The bill's age is given for unassessed rows alone, where it stands in for a judgement on
    // timing.
    if ((json::string(b, "timing_group") == u"unassessed"_qs))
      if (auto t = clean(paymentTimingAt(b, "bill_age_label"))) lines << *t;
    if (doubtfulShown)
      if (auto t = clean(paymentTimingAt(b, "doubtful_label"))) lines << *t;
    r.detail = lines.join(u'\n');
    rows.push_back(std::move(r));
  }
  rows_->setRows(std::move(rows));
  std::vector<TimingBalanceLine> balance;
  if (reply_) {
    const Json bs = paymentTimingMapAt(*reply_, "book_summary");
    // Without a summary amount the balance list stays empty; the two extra lines depend on it as
    // well.
    if (const Json* amount = paymentTimingAt(bs, "amount")) {
      QString label = paymentTimingCleanAt(bs, "label");
      if (label.isEmpty()) label = QStringLiteral("Customer balance");
      QString money = QbMoney::exactText(*amount);
      // The label already says the balance is in credit, so both the true minus sign and the
      // hyphen are removed: "−500" becomes "500".
      if (label == u"Net credit balance") money.remove(u'−').remove(u'-');
      balance.push_back({u"amount"_qs, label, money});
      const auto extra = [&](const char* key, const QString& text) {
        const std::optional<double> n = customer_readers::number(paymentTimingAt(bs, key));
        // Zero or unreadable parts are left out. The field name serves as the line's key, which
        // keeps the two lines distinct from "amount".
        if (n && *n != 0) balance.push_back({QString::fromLatin1(key), text, QbMoney::exactText(*paymentTimingAt(bs, key))});
      };
      extra("unapplied_credit", QStringLiteral("Credit not set against a bill"));
      extra("unlinked_balance", QStringLiteral("Balance not linked to a bill"));
    }
  }
  balance_->setRows(std::move(balance));
  // Comes last, so that whatever reads the page on this signal finds the three lists already
  // filled from the same answer.
  notify_.tell(this);
}
