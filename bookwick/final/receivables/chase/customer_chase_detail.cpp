/*
 * Turns one customer row of the priority answer into what the chase detail shows: the split bar,
 * the bucket rows, the extra money lines and the chosen bucket's bills. The constructor,
 * selectBucket and loadMore settle bucket_ and shown_ and then run relist, which refills the four
 * list models from the row. relist also rebuilds bucketBills_, the ordered list that positions
 * given to openJourney and openDueJourney index into. Ledger, journey and voucher openings go
 * through services_ and carry the caller's route when one was given.
 */
#include "final/receivables/chase/customer_chase_detail.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/bills/customer_bills_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/chase/chase_counting_sheet.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/base/page_action.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/sales_bill_snapshot_api.h"
#include "kits/voucher_door/voucher_door.h"
#include "services/api/cloud_route.h"
#include "services/drilldown_data/voucher_detail_service.h"

#include <QColor>
#include <QPointer>
#include <QQmlEngine>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace chase;

namespace {

// Gives empty for a value that is not a string, so comparisons with words such as "none" or
// "opening" match real strings alone.
QString customerDetailStr(const Json& m, const char* key) {
  const Json& v = at(m, key);
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}

// With full set, the exact figure goes in the short slot and the line under it stays empty.
// Otherwise the compact figure leads, and the exact one stands under it when the two differ; 950
// is already exact when short, so nothing is repeated.
QVariantMap money3(std::optional<double> amount, bool full) {
  return {{QStringLiteral("short"), full ? QbMoney::exact(amount) : shortMoney(amount)},
          {QStringLiteral("exact"), full ? QString() : exactUnder(amount)}};
}

}  // namespace

KeyedListModel<ChaseLine>* makeChaseLines(QObject* parent) {
  return new KeyedListModel<ChaseLine>({{"rowKey", &ChaseLine::key}, {"line", &ChaseLine::data}},
                                       [](const ChaseLine& l) { return l.key; }, parent);
}

// The id and properties are taken by value, so the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<void> ChaseDetailServices::push(QString id, QVariantMap p) {
  auto pushed = Navigator::instance().push(std::move(id), std::move(p));
  co_await std::move(pushed);
}

namespace {
// A bill's voucher over the caller's route, refused when the reply is of another voucher.
class ChaseVoucherDetails final : public VoucherDetailSource {
 public:
  explicit ChaseVoucherDetails(CallRoutePtr call) : call_(std::move(call)) {}
  // The request is taken by value because it is read again after the await, to check the reply and
  // to build the result.
  QCoro::Task<std::optional<VoucherDetail>> load(UniversalVoucherRequest r) const override {
    auto read = call_->call(QStringLiteral("getVoucherDetail"),
                           Json{{"companyGuid", json::toStd(r.companyGuid)}, {"voucherGuid", json::toStd(r.voucherGuid)}});
    const Json reply = co_await std::move(read);
    // A reply without a voucher map becomes an empty map here, so its guids read as empty and fail
    // the comparison with the guids asked for.
    const Json voucher = asMap(at(reply, "voucher"));
    if (text(at(voucher, "company_guid")) != r.companyGuid || text(at(voucher, "voucher_guid")) != r.voucherGuid)
      throw FormatError(QStringLiteral("Voucher identity differs"));
    co_return VoucherDetailService::fromPayload(reply, r);
  }

 private:
  CallRoutePtr call_;
};
}  // namespace

// The snapshot route and the voucher loader get the same route, the one orCloud settles on, so
// both read from one source. The context goes on as a QPointer, which turns null if the object is
// destroyed while the door is open.
QCoro::Task<void> ChaseDetailServices::drilldown(QObject* context, UniversalVoucherRequest request, CallRoutePtr rpc) {
  const CallRoutePtr call = orCloud(rpc);
  VoucherDrilldownOptions options;
  options.snapshotRpc = call;
  options.load = std::make_shared<const ChaseVoucherDetails>(call);
  auto shown = openVoucherThroughDoor(QPointer<QObject>(context), std::move(request), std::move(options));
  co_await std::move(shown);
}

ChaseDetailState::ChaseDetailState(Inputs in, QObject* parent)
    : QObject(parent), in_(std::move(in)), bills_(makeChaseLines(this)),
      splitBar_(makeChaseLines(this)), bucketRows_(makeChaseLines(this)), extraLines_(makeChaseLines(this)) {
  const std::vector<Bucket> available = availableBuckets(in_.row);
  // A remembered bucket may come from another row or an earlier answer, so it is kept only when
  // this row offers it. bucket_ must be settled before relist, which filters the bills by it.
  bucket_ = in_.remembered && std::find(available.begin(), available.end(), *in_.remembered) != available.end() ? *in_.remembered
                                                                                                               : openingBucket(in_.row);
  if (in_.onBucket) in_.onBucket(bucket_);
  relist();
}

QString ChaseDetailState::ledgerGuid() const { return text(at(in_.row, "ledger_guid")); }
QString ChaseDetailState::companyLine() const { return in_.companyName + QStringLiteral(" · Including GST"); }
QString ChaseDetailState::name() const { return text(at(in_.row, "customer")); }
QString ChaseDetailState::basisHtml() const {
  const std::optional<BasisLine> b = basisLine(in_.row);
  return b ? b->html : QString();
}
QString ChaseDetailState::fullBalance() const { return shortMoney(money(at(in_.row, "amount"))); }
// Empty when the short figure already says everything. Otherwise the text is made from the row's
// own JSON value, not from the double used for the test.
QString ChaseDetailState::fullExact() const {
  const std::optional<double> a = money(at(in_.row, "amount"));
  return exactUnder(a).isEmpty() ? QString() : QbMoney::exactText(at(in_.row, "amount"));
}

// Buckets with no amount, or no more than 0.005, get no part, and a bar of fewer than two parts is
// left empty because there is no split to show.
QVariantList ChaseDetailState::splitBar() const {
  std::vector<std::pair<Bucket, double>> parts;
  double total = 0;
  for (Bucket b : availableBuckets(in_.row)) {
    const double a = bucketAmount(in_.row, b).value_or(0);
    if (a > 0.005) {
      parts.push_back({b, a});
      total += a;
    }
  }
  QVariantList out;
  if (total <= 0.005 || parts.size() < 2) return out;
  std::vector<int> weights;
  int sum = 0;
  // Weights are thousandths of the total, held to at least 1 so that a tiny bucket keeps a part.
  // Rounding and that floor can move the sum off 1000, so fractions divide by the real sum: 9,999
  // and 1 give weights 1000 and 1, and fractions 1000/1001 and 1/1001.
  for (const auto& part : parts) sum += weights.emplace_back(int(std::clamp<long long>(std::llround(part.second / total * 1000), 1, 1000)));
  for (size_t i = 0; i < parts.size(); ++i)
    out << QVariantMap{{QStringLiteral("tone"), bucketTone(in_.row, parts[i].first)},
                       {QStringLiteral("bucket"), bucketName(parts[i].first)},
                       {QStringLiteral("weight"), weights[i]},
                       {QStringLiteral("fraction"), double(weights[i]) / sum}};
  return out;
}

// Every available bucket keeps its row here, even with a zero amount, unlike in the split bar. The
// count covers all the bucket's bills, not just those loaded so far.
QVariantList ChaseDetailState::bucketRows() const {
  QVariantList out;
  const std::vector<Json> bills = asMaps(at(in_.row, "supporting_bills"));
  for (Bucket b : availableBuckets(in_.row)) {
    const qsizetype n = std::count_if(bills.begin(), bills.end(), [b](const Json& bill) { return billInBucket(bill, b); });
    QVariantMap m = money3(bucketAmount(in_.row, b), false);
    m.insert(QStringLiteral("bucket"), bucketName(b));
    m.insert(QStringLiteral("tone"), bucketTone(in_.row, b));
    m.insert(QStringLiteral("label"), bucketLabel(b));
    m.insert(QStringLiteral("bills"), n == 1 ? QStringLiteral("1 bill") : QStringLiteral("%1 bills").arg(n));
    m.insert(QStringLiteral("chosen"), b == bucket_);
    out << m;
  }
  return out;
}

QVariantList ChaseDetailState::extraLines() const {
  QVariantList out;
  const auto line = [&out](const QString& label, std::optional<double> amount) {
    QVariantMap m = money3(amount, true);
    m.insert(QStringLiteral("label"), label);
    out << m;
  };
  // A missing or odd amount reads as none, and its line is left out.
  const std::optional<double> unlinked = money(at(in_.row, "unlinked_amount")), pending = money(at(in_.row, "allocation_pending_amount")),
                              dust = money(at(in_.row, "dust_amount"));
  // The unlinked amount can have either sign and is shown as it comes. Pending reductions have
  // their sign turned to suit "Less": 500 is shown as -500. Tails are listed only when positive.
  if (unlinked && std::fabs(*unlinked) > 0.005) line(QStringLiteral("Not on any bill"), unlinked);
  if (pending && std::fabs(*pending) > 0.005) line(QStringLiteral("Less: reductions awaiting allocation"), -*pending);
  if (dust && *dust > 0.005) line(QStringLiteral("Of the above, small tails still owed"), dust);
  return out;
}


QString ChaseDetailState::caption() const { return bucketCaption(bucket_, bucketBills()); }

// With 23 bills and 5 shown, 18 are left and the text offers 10; after that load 15 are shown and
// it offers 8. The next load takes shown_ to 25, past the end, and the negative remainder gives an
// empty text.
QString ChaseDetailState::moreText() const {
  const int left = int(bucketBills().size()) - shown_;
  return left > 0 ? QStringLiteral("Load %1 more bills").arg(std::min(10, left)) : QString();
}

QString ChaseDetailState::periodLine() const {
  return fullDate(in_.fromDate) + QStringLiteral(" to ") + fullDate(in_.asOn) + QStringLiteral(" · older entries are in the opening balance");
}

// Rebuilds all four lists from the row, bucket_ and shown_, so it must run after either of those
// changes. The bucket rows are refilled too because their "chosen" flag follows bucket_.
void ChaseDetailState::relist() {
  const auto keyed = [](const QVariantList& list, const char* key) {
    std::vector<ChaseLine> out;
    for (const QVariant& v : list) out.push_back({v.toMap().value(QString::fromLatin1(key)).toString(), v.toMap()});
    return out;
  };
  // Bills whose leftover_kind is "none" come first and the rest follow, a missing kind counting
  // among the rest. Each group keeps the order of the reply.
  std::vector<Json> live, tails;
  const Json& all = at(in_.row, "supporting_bills");
  if (all.is_array())
    for (const Json& bill : all)
      if (bill.is_object() && billInBucket(bill, bucket_)) (customerDetailStr(bill, "leftover_kind") == u"none" ? live : tails).push_back(bill);
  live.insert(live.end(), std::make_move_iterator(tails.begin()), std::make_move_iterator(tails.end()));
  bucketBills_ = std::move(live);
  splitBar_->setRows(keyed(splitBar(), "bucket"));
  bucketRows_->setRows(keyed(bucketRows(), "bucket"));
  extraLines_->setRows(keyed(extraLines(), "label"));
  const std::vector<Json>& bills = bucketBills_;
  std::vector<ChaseLine> lines;
  // Only the first shown_ bills become lines, while bucketBills_ keeps them all for the caption
  // and the load-more text.
  for (int i = 0; i < int(bills.size()) && i < shown_; ++i) {
    const Json& bill = bills[size_t(i)];
    const BillFace face = billFace(bill, in_.companyGuid);
    const std::optional<BillReason> reason = billReason(bill, in_.asOn, face.openingNoDates);
    const QString entry = entryKey(bill);
    // The position is the bill's index in bucketBills_ and is what the open calls take back, so it
    // holds good only until the next relist.
    QVariantMap m{{QStringLiteral("position"), i},
                  {QStringLiteral("entryKey"), entry},
                  {QStringLiteral("title"), face.title},
                  {QStringLiteral("subtitle"), face.subtitle},
                  {QStringLiteral("facts"), face.facts},
                  {QStringLiteral("amount"), QbMoney::exactText(at(bill, "remaining_amount"))},
                  {QStringLiteral("reasonShown"), bool(reason)},
                  {QStringLiteral("reasonLead"), reason ? reason->lead : QString()},
                  {QStringLiteral("reasonTiming"), reason ? reason->timing : QString()},
                  {QStringLiteral("reasonLate"), reason && reason->late},
                  {QStringLiteral("tax"), money(at(bill, "tax_withheld_rate")).value_or(0) > 0},
                  {QStringLiteral("doubtful"), isTrue(bill, "is_doubtful")}};
    // The index in the key keeps two bills with the same voucher and reference apart, and the
    // bucket name keeps one bucket's lines from matching another's. The guid and reference are
    // filled in by a single arg call, so a percent sign in the guid is not read as a placeholder.
    lines.push_back({QStringLiteral("chase-bill-%1-%2-%3-%4").arg(bucketName(bucket_)).arg(i).arg(text(at(bill, "voucher_guid")), text(at(bill, "reference"))),
                     std::move(m)});
  }
  bills_->setRows(std::move(lines));
}

// An unknown name changes nothing. A known one, even the bucket already chosen, takes the list
// back to its first 5 bills; the signal comes after relist so that listeners read the new lists.
void ChaseDetailState::selectBucket(const QString& name) {
  const std::optional<Bucket> b = bucketNamed(name);
  if (!b) return;
  bucket_ = *b;
  shown_ = 5;
  if (in_.onBucket) in_.onBucket(bucket_);
  relist();
  Q_EMIT bucketChanged();
}

// shown_ may pass the number of bills; relist stops at the end of the list.
void ChaseDetailState::loadMore() {
  shown_ += 10;
  relist();
  Q_EMIT bucketChanged();
}

// fromRgba keeps the alpha byte of the ARGB value, which the plain QColor constructor from a QRgb
// would ignore.
QColor ChaseDetailState::colour(const QString& tone, bool dark) const { return QColor::fromRgba(toneColour(tone, dark)); }

// The ledger opens over the same dates as the chase answer, from fromDate to asOn.
void ChaseDetailState::openLedger() {
  QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid}, {QStringLiteral("ledgerGuid"), ledgerGuid()},
                {QStringLiteral("fromYmd"), in_.fromDate},       {QStringLiteral("toYmd"), in_.asOn},
                {QStringLiteral("companyName"), in_.companyName}, {QStringLiteral("customerName"), name()}};
  if (in_.rpc) p.insert(QStringLiteral("rpc"), QVariant::fromValue(in_.rpc));
  declareQuestionBankScreenIds();
  launchAndLog(services_->push(ScreenIds::customerDetailedLedger, p), QStringLiteral("[CHASE] "));
}

// The action travels in another page's properties and can outlive this state, so it holds a
// QPointer and its own copy of the bill. If the state is gone, pressing it does nothing.
QVariantMap ChaseDetailState::voucherAction(const Json& bill) {
  QPointer<ChaseDetailState> self(this);
  return {{QStringLiteral("voucherAction"), QVariant::fromValue(PageAction{[self, bill] {
             if (self) launchAndLog(self->openVoucher(bill), QStringLiteral("[CHASE] "));
           }})}};
}

void ChaseDetailState::openJourney(int position) {
  const std::vector<Json>& bills = bucketBills_;
  if (position < 0 || position >= int(bills.size())) return;
  const Json& bill = bills[size_t(position)];
  // The journey is opened with this customer's company and ledger, so a bill that names any other
  // is ignored.
  if (text(at(bill, "company_guid")) != in_.companyGuid || text(at(bill, "ledger_guid")) != ledgerGuid()) return;
  QVariantMap p{{QStringLiteral("companyGuid"), in_.companyGuid}, {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("ledgerGuid"), ledgerGuid()},     {QStringLiteral("customerName"), name()},
                {QStringLiteral("fromDate"), in_.fromDate},       {QStringLiteral("toDate"), in_.asOn},
                {QStringLiteral("invoiceKey"), text(at(bill, "invoice_key"))},
                {QStringLiteral("voucherGuid"), text(at(bill, "voucher_guid"))}};
  if (in_.rpc) p.insert(QStringLiteral("call"), QVariant::fromValue(in_.rpc));
  // An opening bill, or one without a voucher guid, gets no voucher action, since openVoucher
  // would turn both away.
  if (customerDetailStr(bill, "source_kind") != u"opening" && !text(at(bill, "voucher_guid")).isEmpty()) p.insert(voucherAction(bill));
  declareCustomerBillsScreenIds();
  launchAndLog(services_->push(ScreenIds::customerBillJourney, p), QStringLiteral("[CHASE] "));
}

// Passes the bill's own due_date_journey on as JSON text; a missing one goes as an empty map. The
// heading falls back from the reference to the voucher number and then to "Bill".
void ChaseDetailState::openDueJourney(int position) {
  const std::vector<Json>& bills = bucketBills_;
  if (position < 0 || position >= int(bills.size())) return;
  const Json& bill = bills[size_t(position)];
  const QString ref = text(at(bill, "reference")), number = text(at(bill, "voucher_number"));
  const Json journey = asMap(at(bill, "due_date_journey"));
  QVariantMap p{{QStringLiteral("journey"), QString::fromUtf8(json::dump(journey))},
                {QStringLiteral("companyName"), in_.companyName},
                {QStringLiteral("party"), name()},
                {QStringLiteral("reference"), !ref.isEmpty() ? ref : !number.isEmpty() ? number : QStringLiteral("Bill")},
                {QStringLiteral("asOn"), in_.asOn},
                {QStringLiteral("amount"), text(at(bill, "remaining_amount"))}};
  if (in_.rpc) p.insert(QStringLiteral("call"), QVariant::fromValue(in_.rpc));
  if (!text(at(bill, "voucher_guid")).isEmpty()) p.insert(voucherAction(bill));
  declareStoriesScreenIds();
  launchAndLog(services_->push(ScreenIds::billDueDateJourney, p), QStringLiteral("[CHASE] "));
}

void ChaseDetailState::openCounting() { launchAndLog(showCountingSheet(dialogs_, in_.row, false), QStringLiteral("[CHASE] ")); }

void ChaseDetailState::overdueHistory() {
  if (in_.onOverdueHistory) in_.onOverdueHistory();
}

// Takes the bill by value because relist may replace bucketBills_ while the coroutine is
// suspended.
QCoro::Task<void> ChaseDetailState::openVoucher(Json bill) {
  const QString guid = trimmed(bill, "voucher_guid");
  // opening_ stays set until the awaited screen call ends, so a second press meanwhile is dropped.
  // A bill of another company or ledger, an opening bill and one without a guid are dropped
  // quietly, with no message.
  if (opening_ || guid.isEmpty() || customerDetailStr(bill, "source_kind") == u"opening" || text(at(bill, "company_guid")) != in_.companyGuid ||
      text(at(bill, "ledger_guid")) != ledgerGuid())
    co_return;
  // This state can be destroyed during the awaits below, so no member is touched after them until
  // self has been checked.
  QPointer<ChaseDetailState> self(this);
  opening_ = true;
  Q_EMIT openingChanged();
  bool failed = false;
  try {
    // Sales vouchers open on the bill snapshot screen, which needs a valid voucher date; every
    // other kind goes through the drilldown and is not checked for one.
    if (customerDetailStr(bill, "voucher_root") == u"Sales") {
      const QString date = text(at(bill, "voucher_date"));
      if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](QChar c) { return c.isDigit(); }))
        throw FormatError(QStringLiteral("Original voucher date is unavailable"));
      const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
      // Writing the parsed date back must give the same text. Dates as yyyyMMdd sort in calendar
      // order, so a plain text comparison finds a voucher later than the answer: with asOn
      // 20250405, 20250406 is refused.
      if (!day.isValid() || day.toString(QStringLiteral("yyyyMMdd")) != date || date > in_.asOn)
        throw FormatError(QStringLiteral("Original voucher date differs"));
      SalesBillSnapshotScope scope;
      scope.companyGuid = in_.companyGuid;
      scope.voucherGuid = guid;
      scope.fromDate = day;
      scope.toDate = QDate::fromString(in_.asOn, QStringLiteral("yyyyMMdd"));
      // The api object lives in the coroutine frame until the awaited push has ended.
      SalesBillSnapshotApi api(in_.rpc);
      declareSalesBillScreenIds();
      QVariantMap p = salesBillSnapshotProperties(scope, in_.companyName, salesBillLoaderOver(api));
      auto pushed = services_->push(ScreenIds::salesBillSnapshot, std::move(p));
      co_await std::move(pushed);
    } else {
      auto shown = services_->drilldown(this, UniversalVoucherRequest{in_.companyGuid, in_.companyName, guid}, in_.rpc);
      co_await std::move(shown);
    }
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[CHASE] voucher not opened: ") + ::errorText(e));
    // The failure is only noted here; the message waits until self is known to be alive.
    failed = true;
  }
  if (!self) co_return;
  if (failed) Q_EMIT snack(QStringLiteral("Voucher could not be opened. Please try again."));
  // Reached after success and after a caught failure alike, so the next voucher can be opened.
  opening_ = false;
  Q_EMIT openingChanged();
}
