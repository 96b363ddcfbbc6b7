/*
 * Runs a payments screen that drills from a list of parties to one party, its supporting detail, a
 * single day or a voucher. Server replies are checked against the request that produced them
 * before they reach the drill state in nav_, from which rebuild() derives the visible parts and
 * their tap actions. State changes go through changed(), which marks the page dirty and lets one
 * later rebuild cover several changes. Calls that outlive a navigation step are told apart by
 * detailRequest: a step raises the counter, and a reply holding an older number is dropped. in_
 * holds what the caller opened with, while period_, scope_ and ledger_ hold what is currently
 * selected and sent.
 */
#include "final/question_bank/cash_bank/payment_purpose_screen.h"
#include "final/question_bank/cash_bank/payment_purpose_parts.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <QTimer>

using json::member;
using json::textAt;
using json::textIs;
using namespace Qt::StringLiterals;

namespace payment_purpose {

namespace {
[[noreturn]] void paymentPurposeFail(const QString& sentence) { throw FormatError(sentence); }

// A key the request left out comes back absent or none; a key it sent comes back equal.
bool echoes(const Json& echo, const Json& request, const char* key) {
  const Json* sent = json::find(request, key);
  const Json& back = member(echo, key);
  if (!sent || sent->is_null()) return back.is_null();
  return json::equals(back, *sent);
}
// The selections shared by the list, the detail and the activity calls. ledger_guid is not among
// them, so the detail and head checks compare it themselves.
bool echoesAll(const Json& echo, const Json& request) {
  if (!echo.is_object()) return false;
  for (const char* key : {"company_guid", "from_date", "to_date", "money_scope", "money_ledger_guid"})
    if (!echoes(echo, request, key)) return false;
  return true;
}
// The type test must come first, because get_ref throws when the value is not a string.
bool paymentPurposeNonEmptyText(const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }
}  // namespace

// Throws unless the reply answers this very request: same question, same selections, the expected
// containers, and rows that belong to the requested company. Later code indexes reply["rows"]
// directly and relies on this having passed.
void validate(const Json& reply, const Json& request) {
  if (!reply.is_object() || !json::equals(member(reply, "question_id"), member(request, "report_id"))) paymentPurposeFail(kAnswerScope);
  if (!echoesAll(member(reply, "selections"), request)) paymentPurposeFail(kAnswerScope);
  if (!member(reply, "rows").is_array() || !member(reply, "purpose_rows").is_array() || !member(reply, "tags").is_object() ||
      !member(reply, "single_month").is_boolean())
    paymentPurposeFail(kAnswerScope);
  // An unavailable answer may come without a total; in other states it must be numeric. number()
  // yields an optional, so a total of 0 passes and a missing one does not.
  if (!textIs(reply, "state", u"unavailable"_s) && !number(member(reply, "total"))) paymentPurposeFail(kAnswerScope);
  const Json& company = member(request, "company_guid");
  for (const Json& row : reply["rows"]) {
    if (!row.is_object() || !json::equals(member(row, "company_guid"), company) || !paymentPurposeNonEmptyText(member(row, "ledger_guid")) ||
        !member(row, "purpose").is_object() || !member(row, "months").is_array() || !number(member(row, "amount")))
      paymentPurposeFail(kLedgerIdentity);
  }
}

// The request here is the detail call's parameters, including ledger_guid, and partyRow is the
// list row the user opened. Matching the amount against that row keeps the detail from explaining
// a different figure than the one on the list. Amounts are compared by their text forms, not as
// doubles.
void validateDetail(const Json& reply, const Json& request, const Json& partyRow) {
  const Json& row = member(reply, "cash_row");
  // The order of the tests matters: find() proves that amount exists before row["amount"] reads
  // it, since indexing a const object with a missing key is undefined in nlohmann::json.
  if (!reply.is_object() || !echoesAll(member(reply, "cash_selections"), request) || !row.is_object() ||
      !json::equals(member(row, "ledger_guid"), member(request, "ledger_guid")) ||
      !json::equals(member(row, "company_guid"), member(request, "company_guid")) || !json::find(row, "amount") ||
      json::textForm(row["amount"]) != json::textForm(member(partyRow, "amount")) ||
      !json::equals(member(reply, "question_id"), member(request, "report_id")) || !member(reply, "tags").is_object())
    paymentPurposeFail(kDetailScope);
}

// The same test for one activity inside a detail: the reply's selected activity must carry the
// ledger and the amount text of the head that was tapped.
void validateHead(const Json& reply, const Json& request, const Json& head) {
  const Json& a = member(reply, "selected_activity");
  if (!reply.is_object() || !json::equals(member(reply, "question_id"), member(request, "report_id")) || !a.is_object() ||
      !json::equals(member(a, "ledger_guid"), member(head, "ledger_guid")) || !json::find(a, "amount") ||
      json::textForm(a["amount"]) != json::textForm(member(head, "amount")) || !echoesAll(member(reply, "cash_selections"), request))
    paymentPurposeFail(kCardScope);
}

// Months are keyed by the first six characters of the date, so "20240401" looks for "202404". The
// first match is returned as a copy, which stays valid after the row is replaced; no match gives
// nullopt.
std::optional<Json> monthFor(const Json& row, const QString& fromYmd) {
  const QString month = fromYmd.left(6);
  for (const Json& m : member(row, "months"))
    if (m.is_object() && json::valueText(member(m, "month")) == month) return m;
  return std::nullopt;
}

// The noun depends on category and count: a supplier group of 1 reads "1 supplier", and another
// category with 3 reads "3 ledgers".
QString groupNote(const Json& group) {
  const bool supplier = textIs(group, "category", u"supplier"_s);
  const Json& count = member(group, "ledger_count");
  const bool one = count.is_number() && count.get<double>() == 1.0;
  const QString noun = supplier ? (one ? u"supplier"_s : u"suppliers"_s) : (one ? u"ledger"_s : u"ledgers"_s);
  return json::valueText(count) + u' ' + noun;
}

// Returns the text and a flag that is false for compact text and true for the long form. An absent
// amount reads "Not available" in the long form, so it is not mistaken for zero.
RowAmount rowAmount(const Json* amount, bool compact) {
  const bool absent = !amount || amount->is_null();
  const std::optional<double> n = absent ? std::nullopt : number(*amount);
  if (compact) {
    const QString text = QbMoney::compact(n);
    const QString zero = QbMoney::compact(0.0);
    // A nonzero amount so small that its compact text equals that of zero, with or without a minus
    // sign, falls through to the exact text. Without this a real payment would be shown as
    // nothing. A true zero keeps the compact form.
    if (!(n && *n != 0 && (text == zero || text == u'-' + zero))) return {text, false};
  }
  if (absent) return {u"Not available"_s, true};
  return {QbMoney::exactText(*amount), true};
}

// Stacks on a narrow row or with enlarged text. At width 320, a scale of 1.2 gives 18 and stays
// side by side, while 1.3 gives 19.5 and stacks.
bool rowStacked(double width, double textScale) { return width < 290 || 15 * textScale > 19; }

// The type is taken from the entry, then from its original_voucher, then falls back to the word
// "Voucher". An entry with neither type and the number "12" reads "Voucher 12".
QString voucherName(const Json& entry) {
  QString type = textAt(entry, "voucher_type");
  if (!member(entry, "voucher_type").is_string()) type = textAt(member(entry, "original_voucher"), "voucher_type");
  if (!member(entry, "voucher_type").is_string() && !member(member(entry, "original_voucher"), "voucher_type").is_string())
    type = u"Voucher"_s;
  return type + u' ' + json::valueText(member(entry, "voucher_number"));
}

// Turns a money option into the key that chooseAccount() matches. A specific account wins over the
// scope, and the "account:" prefix keeps a ledger guid from colliding with a scope name such as
// "all".
QString optionValue(const Json& option) {
  const Json& ledger = member(option, "money_ledger_guid");
  if (!ledger.is_null()) return u"account:"_s + json::valueText(ledger);
  return json::valueText(member(option, "money_scope"));
}

// Must build the same format as optionValue(), or the current selection would not match its own
// option.
QString choiceValue(const QString& scope, const std::optional<QString>& ledger) { return ledger ? u"account:"_s + *ledger : scope; }

}  // namespace payment_purpose

using namespace payment_purpose;

QCoro::Task<void> PaymentPurposeServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request, VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

PaymentPurposeScreenState::PaymentPurposeScreenState(QObject* parent)
    : ScreenState(parent),
      nav_(QString(), nullptr),
      parts_(makeCashBankRecordModel(this)) {
  setLogPrefix(u"[PAYMENT PURPOSE] "_s);
}

PaymentPurposeScreenState::~PaymentPurposeScreenState() = default;


// Turns loose parameters into Inputs. Some values are accepted under two names, the first winning
// unless it is empty, and an empty money scope becomes "all".
void PaymentPurposeScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  // Comes before the rest because the detail flows discard replies while the screen is not shown.
  setShown(true);
  const auto either = [&](const char* a, const char* b) {
    const QString v = text(p, a);
    return v.isEmpty() ? text(p, b) : v;
  };
  Inputs in;
  in.listingId = either("listingId", "questionId");
  in.wording = text(p, "wording");
  // Opened bare (a walk through every screen): the question of what the money was paid for.
  if (in.listingId.isEmpty()) {
    in.listingId = u"cash_bank.payment_purpose.v1"_s;
    if (in.wording.isEmpty()) in.wording = u"What did we pay for?"_s;
  }
  in.companyGuid = text(p, "companyGuid");
  in.companyName = text(p, "companyName");
  in.fromYmd = yearStartOr(either("fromYmd", "fromDate"));
  in.toYmd = dayOr(either("toYmd", "toDate"));
  const QString scope = text(p, "moneyScope");
  in.moneyScope = scope.isEmpty() ? u"all"_s : scope;
  if (const QString l = text(p, "moneyLedgerGuid"); !l.isEmpty()) in.moneyLedger = l;
  in.route = routeOf(p.value(QString::fromLatin1(kCall)));
  if (!in.route) in.route = routeOf(p.value(u"rpc"_s));
  open(std::move(in));
}

// Decides how much of the earlier state survives a reopening. The comparisons are against in_, the
// inputs of the last opening, not against what the user has since picked, and they must run before
// in_ is overwritten.
void PaymentPurposeScreenState::open(Inputs in) {
  const bool companyChanged = !opened_ || in.companyGuid != in_.companyGuid;
  const bool moneyChanged = !opened_ || in.moneyScope != in_.moneyScope || in.moneyLedger != in_.moneyLedger;
  const bool same = opened_ && !companyChanged && !moneyChanged && in.fromYmd == in_.fromYmd && in.toYmd == in_.toYmd &&
                    in.listingId == in_.listingId;
  in_.companyName = in.companyName;
  in_.wording = in.wording;
  // The rpc is the object held: a new one is used from the next call on.
  in_.route = in.route;
  // Identical inputs need no new call, so the page is just redrawn. A period or account picked on
  // the screen stays in force.
  if (same) {
    changed();
    return;
  }
  const bool first = !opened_;
  opened_ = true;
  in_ = std::move(in);
  // The control holds this object: it is replaced in place.
  if (dates_) *dates_ = FinalDateApi(in_.route);
  else dates_ = std::make_unique<FinalDateApi>(in_.route);
  // Replacing nav_ discards the whole drill, so the fields that should survive are saved first and
  // the callbacks are set again on the new object.
  PaymentPurposeDrill kept = nav_.drill();
  nav_ = PaymentPurposeNavigation(in_.listingId, in_.route);
  nav_.top = [this] { goTop(); };
  nav_.leave = [this] { emit leaveRequested(); };
  if (!first) {
    nav_.drill().ledgerGuid = kept.ledgerGuid;
    nav_.drill().ledgerName = kept.ledgerName;
    // The counter must carry on rather than restart. If a pending detail call holds 5 and counting
    // began again at 0, a later step could reach 5 and let the old reply through.
    nav_.drill().detailRequest = kept.detailRequest;
    nav_.drill().reconciliationOpen = kept.reconciliationOpen;
  }
  // Ledger guids belong to a company's books, so the open party and the expanded groups are
  // dropped when the company changes.
  if (companyChanged) {
    nav_.drill().ledgerGuid.clear();
    nav_.drill().ledgerName.clear();
    expanded_.clear();
  }
  // The account picked on the screen outlives a reopening that changes just the dates; it is reset
  // when the company or the incoming money selection differs. The period below is taken from the
  // inputs in either case.
  if (companyChanged || moneyChanged) {
    scope_ = in_.moneyScope;
    ledger_ = in_.moneyLedger;
  }
  period_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  retry();
}

// The control receives a raw pointer while dates_ keeps ownership, which is why open() assigns
// into the existing object instead of allocating another.
void PaymentPurposeScreenState::attachDates(QObject* controlState) {
  if (auto* control = qobject_cast<FinalDateControlState*>(controlState)) control->setApi(dates_.get());
}

void PaymentPurposeScreenState::close() {
  dropRequest();
  // Raising the counter makes detail and activity calls still in flight stale, so their replies
  // find no matching number.
  ++nav_.drill().detailRequest;
  infoOpen_ = false;
  nav_.top = nullptr;
  setShown(false);
}

// Built from the current selections, not from in_. money_ledger_guid is left out when no account
// is chosen, and echoes() then expects the reply to hold none.
Json PaymentPurposeScreenState::request() const {
  Json r{{"report_id", json::toStd(in_.listingId)},
         {"company_guid", json::toStd(in_.companyGuid)},
         {"from_date", json::toStd(period_.fromYmd)},
         {"to_date", json::toStd(period_.toYmd)},
         {"money_scope", json::toStd(scope_)}};
  if (ledger_) r["money_ledger_guid"] = json::toStd(*ledger_);
  return r;
}

// Starts a reload. The detail, its pages and the open day are cleared because they describe the
// old selection, but ledgerGuid and reconciliationOpen stay, so the user returns to the same party
// with new figures.
QCoro::Task<Json> PaymentPurposeScreenState::fetch() {
  PaymentPurposeDrill& d = nav_.drill();
  ++d.detailRequest;
  // Kept so that acceptReply() checks the reply against what was sent, even if the selections have
  // moved on since.
  sent_ = request();
  d.detail.reset();
  d.detailLoading = d.detailFailed = false;
  d.detailPages.clear();
  d.openDay.reset();
  d.dayParty.reset();
  changed();
  auto job = cash_bank_inputs::businessQuestion(in_.route, sent_);
  co_return co_await std::move(job);
}

bool PaymentPurposeScreenState::acceptReply(const Json& reply) {
  // Throws before the drill is touched, so a mismatched reply does not replace the last accepted
  // one.
  validate(reply, sent_);
  PaymentPurposeDrill& d = nav_.drill();
  d.mainReply = reply;
  d.ledgerRow.reset();
  d.month.reset();
  // Finds the open party again in the new rows. If it has no row in this period, ledgerRow stays
  // empty while ledgerGuid remains set, so rebuild() still shows the party page and not the list.
  if (!d.ledgerGuid.isEmpty()) {
    for (const Json& row : reply["rows"])
      if (json::textIs(row, "ledger_guid", d.ledgerGuid)) {
        d.ledgerRow = row;
        d.ledgerName = json::valueText(member(row, "ledger_name"));
        if (nav_.singleMonth()) d.month = monthFor(row, period_.fromYmd);
        break;
      }
  }
  // Rows of this kind need a second call for their detail, so it is started here just as
  // openParty() does after a tap.
  if (cashSpent() && d.ledgerRow && textIs(member(*d.ledgerRow, "purpose"), "detail_kind", u"allocated_card_repayment"_s))
    readDetail();
  return true;
}

void PaymentPurposeScreenState::readDetail() {
  if (!nav_.drill().ledgerRow) return;
  launchAndLog(readDetailFlow(), u"[PAYMENT PURPOSE] "_s);
}

// Reads the detail of the open party. The token, guid and row are copied before the wait, because
// the drill may be pointing at another party when the reply arrives.
QCoro::Task<void> PaymentPurposeScreenState::readDetailFlow() {
  PaymentPurposeDrill& d = nav_.drill();
  if (!d.ledgerRow) co_return;
  const int token = nav_.beginDetail();
  const QString guid = d.ledgerGuid;
  const Json row = *d.ledgerRow;
  d.detail.reset();
  d.detailPages.clear();
  changed();
  goTop();
  Json params = request();
  params["ledger_guid"] = json::toStd(guid);
  QPointer<PaymentPurposeScreenState> self(this);
  // self is tested first: the screen may have been destroyed during the wait, and then nothing
  // else can be read. The token catches a newer step, and the guid a change of party.
  const auto current = [&] { return self && self->isShown() && self->nav_.drill().detailRequest == token && self->nav_.drill().ledgerGuid == guid; };
  try {
    auto job = orCloud(in_.route)->call(u"getFinalPaymentPurposeDetail"_s, params);
    Json reply = co_await std::move(job);
    if (!current()) co_return;
    // Checked against the copied row, the one the request was made for. A throw here ends in the
    // catch below, which leaves the page offering a retry.
    validateDetail(reply, params, row);
    self->showAll_ = false;
    self->nav_.acceptDetail(token, std::move(reply));
    self->changed();
  } catch (const std::exception&) {
    // The same staleness test applies to failures, so an abandoned call cannot put an error on the
    // page that replaced it.
    if (!self || !self->isShown() || self->nav_.drill().detailRequest != token) co_return;
    self->nav_.failDetail(token);
    self->changed();
  }
}

// Opens a party from a list row without waiting for a call, since the row already holds what the
// page needs. Raising detailRequest first drops a detail still loading for the previous party.
void PaymentPurposeScreenState::openParty(const Json& row) {
  PaymentPurposeDrill& d = nav_.drill();
  ++d.detailRequest;
  d.ledgerGuid = json::valueText(member(row, "ledger_guid"));
  d.ledgerName = json::valueText(member(row, "ledger_name"));
  d.ledgerRow = row;
  d.month = nav_.singleMonth() ? monthFor(row, period_.fromYmd) : std::nullopt;
  d.detail.reset();
  d.detailLoading = d.detailFailed = false;
  d.detailPages.clear();
  changed();
  goTop();
  if (cashSpent() && textIs(member(row, "purpose"), "detail_kind", u"allocated_card_repayment"_s)) readDetail();
}

// Pages added by pushEvidence() have no activity_head and are not counted.
int PaymentPurposeScreenState::activityPages() const {
  int n = 0;
  for (const Json& p : nav_.drill().detailPages) n += member(p, "activity_head").is_object() ? 1 : 0;
  return n;
}

// Pushes a page at once with the tapped head and a loading mark, then fills it when the reply
// comes. The counter must rise before the flow starts, because the flow takes its token from it.
void PaymentPurposeScreenState::openActivityHead(const Json& head, const QString& kind) {
  PaymentPurposeDrill& d = nav_.drill();
  ++d.detailRequest;
  // The page is found again by this tag rather than by index or pointer, since pages can be added
  // or removed during the wait and a vector may move its elements.
  const int tag = ++nextPageTag_;
  d.detailPages.push_back(Json{{"activity_head", head}, {"kind", json::toStd(kind)}, {"loading", true}, {"_tag", tag}});
  changed();
  goTop();
  launchAndLog(activityHeadFlow(std::make_shared<int>(tag), head, kind), u"[PAYMENT PURPOSE] "_s);
}

QCoro::Task<void> PaymentPurposeScreenState::activityHeadFlow(std::shared_ptr<int> tag, Json head, QString kind) {
  const int token = nav_.drill().detailRequest;
  Json params = request();
  params["ledger_guid"] = json::toStd(nav_.drill().ledgerGuid);
  params["evidence_ledger_guid"] = member(head, "ledger_guid");
  params["evidence_kind"] = json::toStd(kind);
  QPointer<PaymentPurposeScreenState> self(this);
  // Returns null when the screen is gone or hidden, a newer step has begun, or the page was
  // removed. It is called anew after the wait so that no pointer is held across it.
  const auto page = [&]() -> Json* {
    if (!self || !self->isShown() || self->nav_.drill().detailRequest != token) return nullptr;
    for (Json& p : self->nav_.drill().detailPages)
      if (member(p, "_tag") == Json(*tag)) return &p;
    return nullptr;
  };
  try {
    auto job = orCloud(in_.route)->call(u"getFinalPaymentPurposeDetail"_s, params);
    const Json reply = co_await std::move(job);
    Json* p = page();
    if (!p) co_return;
    validateHead(reply, params, head);
    (*p)["activity_head"] = reply["selected_activity"];
    (*p)["merchant_bookings"] = member(reply, "merchant_bookings");
    (*p)["loading"] = false;
    self->changed();
  } catch (const std::exception&) {
    Json* p = page();
    if (!p) co_return;
    (*p)["loading"] = false;
    (*p)["failed"] = true;
    self->changed();
  }
}

void PaymentPurposeScreenState::choosePeriod(const QVariantMap& map) { change(finalSelectionFromMap(map)); }

void PaymentPurposeScreenState::change(const FinalDateSelection& chosen) {
  // Picking the period already in force causes no reload.
  if (chosen.fromYmd == period_.fromYmd && chosen.toYmd == period_.toYmd) return;
  period_ = chosen;
  retry();
}

// Accepts a value that the current answer offers; an unknown one changes nothing. Scope and ledger
// are set together from the option, and the open party and expanded groups are cleared because
// they came from the former account's figures.
void PaymentPurposeScreenState::chooseAccount(const QString& value) {
  const Json* a = answer();
  if (!a) return;
  for (const Json* option : rowsOf(member(*a, "money_options"))) {
    if (optionValue(*option) != value) continue;
    scope_ = json::valueText(member(*option, "money_scope"));
    const Json& l = member(*option, "money_ledger_guid");
    ledger_ = l.is_string() ? std::optional<QString>(json::text(l)) : std::nullopt;
    PaymentPurposeDrill& d = nav_.drill();
    d.ledgerGuid.clear();
    d.ledgerName.clear();
    expanded_.clear();
    d.reconciliationOpen = false;
    retry();
    // Leaves the loop at once: option points into the answer, which the reload may replace.
    return;
  }
}

// The map from the view serves as a key. The full day is looked up in the answer by its date, and
// a date not found there opens nothing.
void PaymentPurposeScreenState::openDay(const QVariantMap& day) {
  const Json* a = answer();
  if (!a) return;
  const QString date = day.value(u"date"_s).toString();
  for (const Json* d : rowsOf(member(member(*a, "daily_series"), "days")))
    if (json::valueText(member(*d, "date")) == date) return openDay(*d);
}

void PaymentPurposeScreenState::openDay(const Json& day) {
  nav_.drill().openDay = day;
  nav_.drill().dayParty.reset();
  changed();
  goTop();
}

void PaymentPurposeScreenState::tap(const QString& key) {
  // Brings actions_ up to date first, so the key is looked up among the actions of the current
  // state. A key that no longer exists is ignored.
  ensureBuilt();
  const auto it = actions_.constFind(key);
  if (it == actions_.constEnd()) return;
  // A copy, because the action can lead to a rebuild that replaces actions_ and would destroy the
  // function while it runs.
  const std::function<void()> action = it.value();
  action();
}

void PaymentPurposeScreenState::back() {
  nav_.back();
  changed();
}

// False tells the caller that the step was not consumed here; true means one drill level was
// closed.
bool PaymentPurposeScreenState::takeBack() {
  if (leavesDirectly()) return false;
  back();
  return true;
}

void PaymentPurposeScreenState::info() {
  if (infoOpen_) return;
  infoOpen_ = true;
  emit infoChanged();
}

void PaymentPurposeScreenState::closeInfo() {
  if (!infoOpen_) return;
  infoOpen_ = false;
  emit infoChanged();
}

void PaymentPurposeScreenState::goTop() {
  ++tops_;
  emit topRequested();
}

// The tests go from day to reconciliation to detail, the same precedence as in rebuild(), so title
// and page agree when several drill fields are set. Change both together.
QString PaymentPurposeScreenState::title() const {
  const PaymentPurposeDrill& d = nav_.drill();
  if (d.openDay) return u"Payments on this day"_s;
  if (d.reconciliationOpen) return u"Opening to closing"_s;
  if (d.detail || d.detailLoading || d.detailFailed) return u"Payment purpose"_s;
  if (d.month) return u"Payment vouchers"_s;
  if (d.ledgerGuid.isEmpty()) {
    const Json* a = answer();
    if (a && member(*a, "report_title").is_string() && status() != Status::Loading) return textAt(*a, "report_title");
    return u"Payments"_s;
  }
  return u"Payment details"_s;
}

QString PaymentPurposeScreenState::information() const {
  const Json* a = answer();
  if (a && json::present(*a, "information")) return json::valueText((*a)["information"]);
  return u"Payments retain the actual party amount. Recorded Tally ledger details describe their purpose. Internal transfers are excluded."_s;
}

QString PaymentPurposeScreenState::openName(const QString& fallback) const {
  return nav_.drill().ledgerName.isEmpty() ? fallback : nav_.drill().ledgerName;
}

// Does nothing for a row without a voucher guid or one that names another company. A row that
// names no company is accepted as belonging to the open one.
void PaymentPurposeScreenState::openVoucher(const Json& row) {
  const Json& guid = member(row, "voucher_guid");
  if (!guid.is_string() || guid.get_ref<const std::string&>().empty()) return;
  if (const Json* c = json::find(row, "company_guid"); c && !c->is_null() && !json::textIs(*c, in_.companyGuid)) return;
  launchAndLog(openVoucherFlow(json::text(guid)), u"[PAYMENT PURPOSE] "_s);
}

QCoro::Task<void> PaymentPurposeScreenState::openVoucherFlow(QString guid) {
  VoucherDrilldownOptions options;
  // One call serves the whole drill: the voucher reads through the screen's own.
  options.snapshotRpc = orCloud(in_.route);
  QPointer<PaymentPurposeScreenState> self(this);
  // Asked later, when the voucher is ready, so it must not assume the screen still exists; a
  // closed or destroyed screen answers no.
  options.canPresent = [self] { return self && self->isShown(); };
  auto job = services_->openVoucher(QPointer<QObject>(this), {in_.companyGuid, in_.companyName, guid}, std::move(options));
  co_await std::move(job);
}

// Adds a page from rows already at hand, with no call. Rows that are not an array become an empty
// one, so the page builder can rely on a list.
void PaymentPurposeScreenState::pushEvidence(const QString& title, const Json& rows, const QString& amountKey, const QString& note,
                                             const Json& total) {
  nav_.drill().detailPages.push_back(Json{{"title", json::toStd(title)},
                                          {"rows", rows.is_array() ? rows : Json::array()},
                                          {"amount_key", json::toStd(amountKey)},
                                          {"total", total},
                                          {"note", json::toStd(note)}});
  changed();
  goTop();
}

// ---- the pages ---------------------------------------------------------------------------------------------

QVariantList PaymentPurposeScreenState::parts() const {
  // Builds on demand, so a reader gets current parts even before the timer set by changed() has
  // fired.
  const_cast<PaymentPurposeScreenState*>(this)->ensureBuilt();
  return shownParts_;
}

// Several calls in one turn of the event loop share one timer and one rebuild. If parts() or tap()
// builds earlier, the timer finds dirty_ false and does nothing. Passing this as context cancels
// the timer when the screen is destroyed.
void PaymentPurposeScreenState::changed() {
  dirty_ = true;
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    scheduled_ = false;
    ensureBuilt();
  });
}

void PaymentPurposeScreenState::ensureBuilt() {
  if (!dirty_) return;
  // Cleared before rebuild(), so a change raised during the build marks the page dirty again
  // instead of being lost, and a listener that calls parts() does not recurse.
  dirty_ = false;
  rebuild();
}

// Chooses one page by precedence: load state first, then day, reconciliation, detail, list, party.
// The name and date control come ahead of them all, so the period can still be changed while
// loading or after a failure.
void PaymentPurposeScreenState::rebuild() {
  Parts p;
  p.cashSpent = cashSpent();
  const PaymentPurposeDrill& d = nav_.drill();
  p.name(in_.companyName);
  p.add(PaymentPurposePart::DateControl, {{u"key"_s, u"date-control"_s}});
  if (status() == Status::Loading || status() == Status::Idle) {
    p.add(PaymentPurposePart::Spinner);
  } else if (status() == Status::Failed || !d.mainReply) {
    p.add(PaymentPurposePart::Retry, {{u"key"_s, u"payment-retry"_s}, {u"text"_s, u"Payments could not load. Retry"_s}});
    p.actions.insert(u"payment-retry"_s, [this] { retry(); });
  } else if (d.openDay) {
    buildDay(p);
  } else if (d.reconciliationOpen) {
    buildReconciliation(p);
  } else if (d.detailLoading) {
    p.add(PaymentPurposePart::Spinner, {{u"key"_s, u"detail-loading"_s}});
  } else if (d.detailFailed) {
    p.add(PaymentPurposePart::Retry, {{u"key"_s, u"payment-detail-retry"_s}, {u"text"_s, u"Supporting details could not load. Retry"_s}});
    p.actions.insert(u"payment-detail-retry"_s, [this] { readDetail(); });
  } else if (d.detail) {
    buildEvidence(p);
  } else if (d.ledgerGuid.isEmpty()) {
    buildMain(p);
  } else {
    buildLedger(p);
  }
  // Actions and parts are replaced together, before the signal, so a listener that reads the parts
  // or taps a key sees one consistent page.
  actions_ = std::move(p.actions);
  shownParts_ = p.list;
  setCashBankRecords(parts_, shownParts_);
  emit frameChanged();
}

