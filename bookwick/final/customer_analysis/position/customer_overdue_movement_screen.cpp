/*
 * Compares a customer's overdue position on two dates and leads from there to the bills and
 * vouchers behind it. The movement screen reads one answer, checks that it matches the request and
 * derives its views from it on demand. It hands bill lists, or the whole answer, to further pages
 * as JSON text, so those pages open without a read of their own. The exposure page sends its small
 * balances to the same bills list, which flattens each bill with its journeys, reason and evidence
 * into rows and opens their vouchers. Calls that leave a screen go through its services object.
 */
#include "final/customer_analysis/position/customer_overdue_movement_screen.h"

#include "core/errors.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/customer_analysis/position/customer_position_readers.h"
#include "final/customer_analysis/position/customer_position_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <set>

namespace cr = customer_readers;
namespace cp = customer_position;

namespace {

const QString kRefusedDate = QStringLiteral("The comparison date must be earlier than the main date.");

std::optional<double> numberAt(const Json& map, const char* key) { return cr::number(cp::at(map, key)); }

// Returns a copy, so callers keep it in a local variable before taking references into it.
Json mapAt(const Json& map, const char* key) { return cr::map(cp::at(map, key)); }

// A single date is expressed as a period that starts and ends on the same day.
FinalDateSelection oneDay(const QString& ymd) {
  FinalDateSelection s;
  s.fromYmd = ymd;
  s.toYmd = ymd;
  return s;
}

// With jsonFrom this carries JSON through page properties, which travel as QVariant values. The
// two must stay a matching pair.
QString jsonText(const Json& v) { return QString::fromUtf8(json::dump(v)); }

// Empty or malformed text gives a JSON null instead of an exception, so a page opened with bad
// text still opens; the exposure page turns that null into an empty object.
Json jsonFrom(const QVariant& v) {
  const QString text = v.toString();
  if (text.isEmpty()) return Json();
  try {
    return json::parse(text.toUtf8());
  } catch (...) {
    return Json();
  }
}

}  // namespace

namespace overdue_movement {

// "not_comparable", an empty text and any unknown word are neutral, so only the two named results
// carry a judgement.
Tone toneOf(const QString& c) {
  if (c == u"improved") return Tone::Improved;
  if (c == u"worsened") return Tone::Worsened;
  return Tone::Neutral;
}

// The classification is tested first, so a change sent with "not_comparable" is never shown. The
// sign becomes a word: −12000 is formatted as 12000 followed by "lower". A missing change gives an
// empty text, which is kept apart from zero, "Unchanged".
QString changeText(const QString& classification, std::optional<double> change) {
  if (classification == u"not_comparable") return QStringLiteral("Not flagged");
  if (!change) return {};
  if (*change == 0) return QStringLiteral("Unchanged");
  return QbMoney::compact(std::fabs(*change)) + (*change < 0 ? QStringLiteral(" lower") : QStringLiteral(" higher"));
}

// Shortens the first "Overdue position" to "Overdue", so "Overdue position improved" becomes
// "Overdue improved". The 16 is the length of the phrase searched for and must change with it.
QString headline(const QString& text) {
  QString out = text;
  const qsizetype at = out.indexOf(QStringLiteral("Overdue position"));
  if (at >= 0) out.replace(at, 16, QStringLiteral("Overdue"));
  return out;
}

// A reference beginning "ENTRY:" is not shown to the reader: "ENTRY:77" with voucher number 45
// reads "Voucher 45". Without a number either, the label says that no reference was recorded.
QString billLabel(const Json& bill) {
  const QString reference = cp::textIn(bill, "reference");
  if (!reference.isEmpty() && !reference.startsWith(QStringLiteral("ENTRY:"))) return reference;
  const QString number = cp::textIn(bill, "voucher_number");
  if (!number.isEmpty()) return QStringLiteral("Voucher ") + number;
  return QStringLiteral("Bill reference not recorded");
}

// One reader serves the latest, earlier, movement and small-balance lists, so the order of the
// keys decides which figure a row shows. Movement figures win over open amounts: a bill with
// movement_amount −500 and amount 2000 shows 500. The two movement keys lose their sign; the
// others are shown as sent.
std::optional<double> billAmount(const Json& bill) {
  if (auto v = numberAt(bill, "cleared_amount")) return v;
  if (auto v = numberAt(bill, "movement_amount")) return std::fabs(*v);
  if (auto v = numberAt(bill, "net_movement_amount")) return std::fabs(*v);
  for (const char* key : {"amount", "current_amount", "earlier_amount"})
    if (auto v = numberAt(bill, key)) return v;
  return std::nullopt;
}

// Absent parts are left out, so the dot appears only between parts that exist. A bill without a
// voucher guid is described as an opening balance, which also tells the reader why it opens no
// voucher.
QString billSubtitle(const Json& bill) {
  QStringList parts;
  const QString origin = cp::textIn(bill, "origin_date");
  if (!origin.isEmpty()) parts << OnbFmt::date(origin);
  const QString basis = cp::textIn(bill, "basis_label");
  if (!basis.isEmpty()) parts << basis;
  if (cp::textIn(bill, "voucher_guid").isEmpty()) parts << QStringLiteral("Opening balance · no voucher");
  return parts.join(QStringLiteral(" · "));
}

// The kind falls back to the voucher type and then to "Voucher", so the prefix is never left
// without a noun: "Reduced by Receipt 12", then the date if there is one.
QString evidenceText(const QString& prefix, const Json& e) {
  QString kind = cp::textIn(e, "kind");
  if (kind.isEmpty()) kind = cp::textIn(e, "voucher_type");
  if (kind.isEmpty()) kind = QStringLiteral("Voucher");
  QString out = prefix + u' ' + kind;
  const QString number = cp::textIn(e, "voucher_number");
  if (!number.isEmpty()) out += u' ' + number;
  const QString date = cp::textIn(e, "date");
  if (!date.isEmpty()) out += QStringLiteral(" · ") + OnbFmt::date(date);
  return out;
}

// Only a JSON integer counts; 3.0, "3" or a missing count gives 0.
int movementBillCount(const Json& reply) {
  const Json m = mapAt(reply, "movement_bills");
  const Json* n = cp::at(m, "bill_count");
  return n && n->is_number_integer() ? int(n->get<std::int64_t>()) : 0;
}

QString movementBillsText(int count) {
  if (count == 1) return QStringLiteral("1 bill behind this movement");
  return QString::number(count) + QStringLiteral(" bills behind this movement");
}

// The second test turns true when the text scale passes 1.6, because 12.5 × 1.6 = 20. A width of
// exactly 360 still keeps the columns.
bool singleColumn(double width, double textScale) { return width < 360 || 12.5 * textScale > 20; }

// Splits the compact amount at its first space so that the figure can be set larger than what
// follows: a text such as "12.5 Lakh" would give "12.5" and "Lakh". Text without a space leaves
// the small part empty.
HeroParts heroParts(std::optional<double> amount) {
  const QStringList pieces = QbMoney::compact(amount).split(u' ', Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return {};
  return {pieces.first(), pieces.mid(1).join(u' ')};
}

}  // namespace overdue_movement

namespace om = overdue_movement;

// Both points share the larger amount as their scale, and y grows downwards, so a rise is
// subtracted from the baseline. With 200 earlier and 50 latest, the first point stands a full
// kRise above the baseline and the second a quarter of it. Two zeros would divide by zero, so they
// are put on the baseline. The amounts must not be negative, which trendDrawable ensures.
OverdueTrendGeometry OverdueTrendGeometry::of(bool drawable, double earlierAmount, double latestAmount, double width) {
  OverdueTrendGeometry g;
  g.drawable = drawable;
  if (!drawable) return g;
  const double top = std::max(earlierAmount, latestAmount);
  const auto y = [top](double v) { return top > 0 ? kBaseline - v / top * kRise : kBaseline; };
  g.earlier = QPointF(kInset, y(earlierAmount));
  g.latest = QPointF(width - kInset, y(latestAmount));
  return g;
}

QCoro::Task<std::optional<QVariantMap>> OverdueMovementServices::pickCustomer(QString companyGuid, QString companyName,
                                                                              CallRoutePtr rpc) {
  return cp::pickCustomerOnNavigator(std::move(companyGuid), std::move(companyName), std::move(rpc));
}

void OverdueMovementServices::openPage(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

void OverdueMovementServices::notice(QObject* context, QString text) {
  MessageHelper::show(context, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

QCoro::Task<void> OverdueMovementServices::rule(DialogHost* host, QString text) {
  auto job = showQbInformation(host, text, Json::object(), Json::object(), QString(), QStringLiteral("Overdue rule"));
  co_await std::move(job);
}

// ---- the movement screen ------------------------------------------------------------------------------------

CustomerOverdueMovementScreenState::CustomerOverdueMovementScreenState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[OVERDUE MOVEMENT] "));
}

void CustomerOverdueMovementScreenState::open(const QVariantMap& p) {
  open(openerText(p, "companyGuid"), openerText(p, "companyName"), openerText(p, "fromYmd", "fromDate"),
       openerText(p, "toYmd", "toDate"), openerText(p, "ledgerGuid"), openerText(p, "customerName", "customer"),
       customerChainRoute(p));
}

// The opened period's start and end become the two dates compared. The guid is trimmed before it
// is tested, so one made of blanks counts as no customer; in that case nothing is read here and
// start() offers the picker.
void CustomerOverdueMovementScreenState::open(QString companyGuid, QString companyName, QString fromYmd, QString toYmd,
                                              QString ledgerGuid, QString customerName, CallRoutePtr rpc) {
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  earlierYmd_ = std::move(fromYmd);
  latestYmd_ = std::move(toYmd);
  ledgerGuid_ = ledgerGuid.trimmed();
  customerName_ = customerName.trimmed();
  rpc_ = std::move(rpc);
  setShown(true);
  changed();
  if (!ledgerGuid_.isEmpty()) load();
}

// Must follow open(), because it judges by the ledger set there. The flag is set before the picker
// opens, so a repeated start does not bring the picker back after the user has cancelled it.
void CustomerOverdueMovementScreenState::start() {
  if (started_) return;
  started_ = true;
  if (ledgerGuid_.isEmpty()) chooseCustomer();
}

void CustomerOverdueMovementScreenState::changed() {
  groups_.tell(this);
}

// The old answer is dropped first, so figures of the previous customer or dates cannot stand under
// the new ones while the read runs.
void CustomerOverdueMovementScreenState::load() {
  if (ledgerGuid_.isEmpty()) return;
  reply_.reset();
  launchAndLog(reload(), QStringLiteral("[OVERDUE MOVEMENT] "));
  changed();
}

// acceptReply looks these same four keys up in the answer's selections, so a key renamed here must
// be renamed there too.
Json CustomerOverdueMovementScreenState::request() const {
  return Json{{"company_guid", json::toStd(companyGuid_)},
              {"ledger_guid", json::toStd(ledgerGuid_)},
              {"from_date", json::toStd(earlierYmd_)},
              {"to_date", json::toStd(latestYmd_)}};
}

QCoro::Task<Json> CustomerOverdueMovementScreenState::fetch() {
  ++reads_;
  // Repeats the clearing done in load() for a reload that did not come through it.
  reply_.reset();
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalCustomerOverdueMovement"), request());
  co_return co_await std::move(job);
}

// The request is rebuilt when the answer arrives, so an answer to dates or a customer that have
// since changed fails the comparison and is not held. All checks throw before reply_ is set.
bool CustomerOverdueMovementScreenState::acceptReply(const Json& reply) {
  const Json asked = request();
  if (!reply.is_object() || cp::textIn(reply, "question_id") != u"customer.overdue_movement")
    throw FormatError(QStringLiteral("Overdue comparison scope differs"));
  const Json sel = mapAt(reply, "selections");
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date"})
    if (cp::textIn(sel, key) != json::toQString(asked[key].get<std::string>()))
      throw FormatError(QStringLiteral("Overdue comparison scope differs"));
  // An unavailable answer carries only its reason and is accepted without figures. Any other
  // state, "partial" included, must bring all three maps, because the views and bill lists read
  // from them.
  if (cp::textIn(reply, "state") != u"unavailable")
    for (const char* key : {"earlier_position", "current_position", "movement_bills"})
      if (!json::object(reply, key)) throw FormatError(QStringLiteral("Overdue support is missing"));
  reply_ = reply;
  // The name in the answer replaces the one given by the opener and is what later pages receive;
  // an empty name leaves the opener's in place.
  const QString name = cp::textIn(reply, "customer");
  if (!name.isEmpty()) customerName_ = name;
  return true;
}

QString CustomerOverdueMovementScreenState::failureText(const std::exception&) {
  return QStringLiteral("Overdue position could not be read.");
}

void CustomerOverdueMovementScreenState::statusSettled() { changed(); }

// Without an answer the getters read a shared empty object, so they yield empty texts and absent
// numbers and need no test of their own.
const Json& CustomerOverdueMovementScreenState::reply() const {
  static const Json none = Json::object();
  return reply_ ? *reply_ : none;
}

// The order decides which state wins. No customer comes before everything, as nothing can be read
// then; a failure comes before loading; and the answer is looked at only once neither applies.
CustomerOverdueMovementScreenState::Body CustomerOverdueMovementScreenState::body() const {
  if (ledgerGuid_.isEmpty()) return Body::NoCustomer;
  if (status() == Status::Failed) return Body::Failed;
  if (status() == Status::Loading || loading()) return Body::Loading;
  if (!reply_) return Body::Nothing;
  if (cp::textIn(*reply_, "state") == u"unavailable") return Body::Unavailable;
  return Body::Report;
}

// The main date is the latest one, and the comparison date is the earlier one.
FinalDateSelection CustomerOverdueMovementScreenState::mainSelection() const { return oneDay(latestYmd_); }
FinalDateSelection CustomerOverdueMovementScreenState::comparisonSelection() const { return oneDay(earlierYmd_); }

QString CustomerOverdueMovementScreenState::unavailableText() const {
  const QString reason = cp::textIn(reply(), "reason");
  return reason.isEmpty() ? QStringLiteral("This comparison is unavailable.") : reason;
}

QString CustomerOverdueMovementScreenState::classification() const { return cp::textIn(reply(), "classification"); }

QString CustomerOverdueMovementScreenState::headline() const { return om::headline(cp::textIn(reply(), "headline")); }

QString CustomerOverdueMovementScreenState::exposureHeadline() const {
  return classification() == u"not_comparable" ? QString() : cp::textIn(reply(), "open_exposure_headline");
}

// An earlier date that cannot be compared takes precedence over the reason for a partial answer,
// so only one caption is ever shown.
QString CustomerOverdueMovementScreenState::headlineCaption() const {
  if (classification() == u"not_comparable") return QStringLiteral("The earlier date is not comparable.");
  if (cp::textIn(reply(), "state") == u"partial") return cp::textIn(reply(), "reason");
  return {};
}

QString CustomerOverdueMovementScreenState::changeText() const {
  return om::changeText(classification(), numberAt(reply(), "change"));
}

int CustomerOverdueMovementScreenState::tone() const { return int(om::toneOf(classification())); }

// Both bars are measured against the larger of the two amounts so that their lengths can be
// compared: 50 latest against 200 earlier gives 0.25 and 1. The scale starts at 0, so a negative
// amount never sets it. A bar needs history and an amount of zero or more; a zero amount shows an
// empty bar, while a missing one shows no bar.
OverduePositionView CustomerOverdueMovementScreenState::position(bool latestDate) const {
  const Json latestPos = mapAt(reply(), "current_position"), earlierPos = mapAt(reply(), "earlier_position");
  const Json& pos = latestDate ? latestPos : earlierPos;
  const std::optional<double> amount = numberAt(pos, "amount");
  double scale = 0;
  for (const Json* p : {&latestPos, &earlierPos})
    if (const auto a = numberAt(*p, "amount")) scale = std::max(scale, *a);
  const bool history = cp::textIn(pos, "state") != u"no_history";
  const om::HeroParts hero = om::heroParts(amount);
  const bool bar = history && amount && *amount >= 0;
  OverduePositionView view;
  view.label = latestDate ? QStringLiteral("Latest") : QStringLiteral("Earlier");
  view.dateText = OnbFmt::date(latestDate ? latestYmd_ : earlierYmd_);
  view.history = history;
  view.heroBig = hero.big;
  view.heroSmall = hero.small;
  view.exact = cp::withoutZeroPaise(QbMoney::exact(amount));
  view.barShown = bar;
  view.barFraction = bar && scale > 0 ? std::clamp(*amount / scale, 0.0, 1.0) : 0.0;
  return view;
}

// The line is drawn only for a fully available, comparable answer with both amounts at zero or
// above; a partial answer is not enough even if both numbers are there. An earlier amount sent
// with "no_history" is ignored.
bool CustomerOverdueMovementScreenState::trendDrawable() const {
  const Json e = mapAt(reply(), "earlier_position"), l = mapAt(reply(), "current_position");
  const std::optional<double> early = cp::textIn(e, "state") == u"no_history" ? std::nullopt : numberAt(e, "amount");
  const std::optional<double> late = numberAt(l, "amount");
  return cp::textIn(reply(), "state") == u"available" && classification() != u"not_comparable" && early && late &&
         *early >= 0 && *late >= 0;
}

// The 0 stands for a missing amount as well as a real zero, so this and trendLatest mean something
// only while trendDrawable() holds.
double CustomerOverdueMovementScreenState::trendEarlier() const {
  return numberAt(mapAt(reply(), "earlier_position"), "amount").value_or(0);
}
double CustomerOverdueMovementScreenState::trendLatest() const {
  return numberAt(mapAt(reply(), "current_position"), "amount").value_or(0);
}

// When the line is drawn, any classification other than improved or worsened reads as unchanged.
// When it is not, the label tells a missing earlier history apart from an otherwise incomplete
// comparison.
QString CustomerOverdueMovementScreenState::trendLabel() const {
  const QString c = classification();
  if (trendDrawable()) {
    if (c == u"improved") return QStringLiteral("Overdue reduced");
    if (c == u"worsened") return QStringLiteral("Overdue increased");
    return QStringLiteral("Overdue unchanged");
  }
  return c == u"not_comparable" ? QStringLiteral("Earlier history unavailable")
                                : QStringLiteral("Overdue comparison incomplete");
}

bool CustomerOverdueMovementScreenState::trendPartial() const {
  return !trendDrawable() && cp::textIn(reply(), "state") == u"partial";
}

// The latest side always counts as having history; the earlier side loses it when the answer is
// not comparable.
OverdueExposureView CustomerOverdueMovementScreenState::exposure(bool latestDate) const {
  const std::optional<double> v = numberAt(reply(), latestDate ? "current_open_exposure" : "earlier_open_exposure");
  OverdueExposureView view;
  view.label = latestDate ? QStringLiteral("Latest") : QStringLiteral("Earlier");
  view.compact = QbMoney::compact(v);
  view.exact = cp::withoutZeroPaise(QbMoney::exact(v));
  view.history = latestDate || classification() != u"not_comparable";
  return view;
}

QString CustomerOverdueMovementScreenState::movementText() const {
  return om::movementBillsText(om::movementBillCount(reply()));
}

void CustomerOverdueMovementScreenState::setLayoutWidth(double w) {
  if (layout_.setWidth(w)) Q_EMIT layoutChanged();
}

void CustomerOverdueMovementScreenState::setTextScale(double s) {
  if (layout_.setTextScale(s)) Q_EMIT layoutChanged();
}

void CustomerOverdueMovementScreenState::chooseCustomer() {
  // Runs with the customer picked. Ledger and name are both set before load(), because the request
  // is built from the ledger.
  auto chosen = [this](QString ledgerGuid, QString customerName) {
    ledgerGuid_ = std::move(ledgerGuid);
    customerName_ = std::move(customerName);
    load();
  };
  launchAndLog(cp::chooseCustomer(this, services_->pickCustomer(companyGuid_, companyName_, rpc_), std::move(chosen)),
               QStringLiteral("[OVERDUE MOVEMENT] "));
}

// Sets the comparison date when earlierDate is true, else the main date. With 20250101 and
// 20250331 held, a comparison date of 20250401 is refused: the notice is shown, both dates stay
// and nothing is read. The dates are yyyyMMdd texts, so comparing them as text gives calendar
// order. Choosing the date already held does nothing.
void CustomerOverdueMovementScreenState::applyDate(const QString& ymd, bool earlierDate) {
  if (ymd == (earlierDate ? earlierYmd_ : latestYmd_)) return;
  if ((earlierDate && ymd > latestYmd_) || (!earlierDate && ymd < earlierYmd_)) {
    lastNotice_ = kRefusedDate;
    services_->notice(this, kRefusedDate);
    changed();
    return;
  }
  (earlierDate ? earlierYmd_ : latestYmd_) = ymd;
  changed();
  load();
}

// Shared by the latest, earlier and movement lists. A value that is not an array is sent as an
// empty list, so the page opens without rows. The route travels along because the bills page needs
// it to open vouchers.
void CustomerOverdueMovementScreenState::openBills(const QString& title, const QString& asOn, const Json& bills) {
  services_->openPage(ScreenIds::customerOverdueBills,
                      {{QStringLiteral("title"), title},
                       {QStringLiteral("asOnYmd"), asOn},
                       {QStringLiteral("companyGuid"), companyGuid_},
                       {QStringLiteral("companyName"), companyName_},
                       {QStringLiteral("customerName"), customerName_},
                       {QStringLiteral("bills"), jsonText(bills.is_array() ? bills : Json::array())},
                       {QStringLiteral("rpc"), customerRouteValue(rpc_)}});
}

void CustomerOverdueMovementScreenState::openLatest() {
  const Json pos = mapAt(reply(), "current_position");
  // Opens nothing without an answer or without history. A position that has history but no bills
  // still opens, with an empty list.
  if (!reply_ || cp::textIn(pos, "state") == u"no_history") return;
  openBills(QStringLiteral("Latest overdue"), latestYmd_, pos.value("bills", Json::array()));
}

void CustomerOverdueMovementScreenState::openEarlier() {
  const Json pos = mapAt(reply(), "earlier_position");
  if (!reply_ || cp::textIn(pos, "state") == u"no_history") return;
  openBills(QStringLiteral("Earlier overdue"), earlierYmd_, pos.value("bills", Json::array()));
}

void CustomerOverdueMovementScreenState::openMovementBills() {
  if (!movementEnabled()) return;
  // The movement list spans both dates but is headed with the latest one.
  openBills(QStringLiteral("Bills behind this movement"), latestYmd_,
            mapAt(reply(), "movement_bills").value("bills", Json::array()));
}

// Passes the whole answer on, so the exposure page shows the same figures as this screen without
// asking the server again.
void CustomerOverdueMovementScreenState::openExposure() {
  if (!reply_) return;
  services_->openPage(ScreenIds::customerOpenExposure, {{QStringLiteral("reply"), jsonText(*reply_)},
                                                        {QStringLiteral("customerName"), customerName_},
                                                        {QStringLiteral("companyGuid"), companyGuid_},
                                                        {QStringLiteral("companyName"), companyName_},
                                                        {QStringLiteral("rpc"), customerRouteValue(rpc_)}});
}

// Needs no answer, only the customer and the two dates, so it can be used even when the comparison
// failed. The method and clock are fixed here and are not taken from the answer.
void CustomerOverdueMovementScreenState::openAgeing() {
  services_->openPage(ScreenIds::receivablesAgeing,
                      {{QStringLiteral("companyGuid"), companyGuid_},
                       {QStringLiteral("companyName"), companyName_},
                       {QStringLiteral("fromYmd"), earlierYmd_},
                       {QStringLiteral("toYmd"), latestYmd_},
                       {QStringLiteral("ledgerGuid"), ledgerGuid_},
                       {QStringLiteral("customer"), customerName_},
                       {QStringLiteral("method"), QStringLiteral("fifo_adjusted")},
                       {QStringLiteral("clock"), QStringLiteral("due_date")},
                       {QStringLiteral("backLabel"), QStringLiteral("Back to customer analysis")},
                       {QStringLiteral("rpc"), customerRouteValue(rpc_)}});
}

void CustomerOverdueMovementScreenState::showRule() {
  QString text = cp::textIn(mapAt(reply(), "field_info"), "small_balances");
  if (text.isEmpty()) text = QStringLiteral("Small-balance details are available in Open exposure.");
  launchAndLog(services_->rule(dialogs(), text), QStringLiteral("[OVERDUE MOVEMENT] "));
}

// ---- the bills list -----------------------------------------------------------------------------------------

QCoro::Task<void> OverdueBillsServices::openVoucher(QPointer<QObject> context, UniversalVoucherRequest request,
                                                    VoucherDrilldownOptions options) {
  auto job = openVoucherThroughDoor(std::move(context), std::move(request), std::move(options));
  co_await std::move(job);
}

// Rows are identified by key, which open() keeps distinct. viewKey may repeat when the same
// voucher stands behind several rows, so it must not take the place of key in the model.
OverdueBillsScreenState::OverdueBillsScreenState(QObject* parent)
    : ScreenState(parent),
      items_(new KeyedListModel<OverdueBillItem>({{"itemKey", &OverdueBillItem::key},
                                                  {"viewKey", &OverdueBillItem::viewKey},
                                                  {"kind", &OverdueBillItem::kind},
                                                  {"title", &OverdueBillItem::title},
                                                  {"subtitle", &OverdueBillItem::subtitle},
                                                  {"amount", &OverdueBillItem::amount},
                                                  {"voucherGuid", &OverdueBillItem::voucherGuid},
                                                  {"gapAfter", &OverdueBillItem::gapAfter},
                                                  {"lastOfBill", &OverdueBillItem::lastOfBill},
                                                  {"journey", &OverdueBillItem::journey},
                                                  {"asOn", &OverdueBillItem::asOn},
                                                  {"journeyAmount", &OverdueBillItem::journeyAmount},
                                                  {"linkText", &OverdueBillItem::linkText},
                                                  {"party", &OverdueBillItem::party},
                                                  {"reference", &OverdueBillItem::reference}},
                                                 [](const OverdueBillItem& i) { return i.key; }, this)) {
  setLogPrefix(QStringLiteral("[OVERDUE BILLS] "));
}

void OverdueBillsScreenState::open(const QVariantMap& p) {
  const auto text = [&p](const char* k) { return p.value(QString::fromLatin1(k)).toString(); };
  open(text("title"), text("asOnYmd"), text("companyGuid"), text("companyName"), text("customerName"),
       jsonFrom(p.value(QStringLiteral("bills"))), customerChainRoute(p));
}

// Flattens the bills into one list without any read. Each bill gives its own row, then the earlier
// and latest journey links, the movement reason, the settlement evidence and the additions, each
// only where present. Views rely on this order, because the end-of-bill marks are set on whichever
// row was pushed last.
void OverdueBillsScreenState::open(QString title, QString asOnYmd, QString companyGuid, QString companyName,
                                   QString customerName, const Json& bills, CallRoutePtr rpc) {
  title_ = std::move(title);
  asOn_ = std::move(asOnYmd);
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  rpc_ = std::move(rpc);
  bills_ = cp::mapsKept(&bills);
  setShown(true);
  std::vector<OverdueBillItem> items;
  std::set<QString> keys;
  for (size_t i = 0; i < bills_.size(); ++i) {
    const Json& b = bills_[i];
    const QString guid = cp::textIn(b, "voucher_guid");
    const QString label = om::billLabel(b);
    QString key = QStringLiteral("overdue-bill-") + (guid.isEmpty() ? cp::textIn(b, "reference") : guid);
    const QString view = key;
    // A second bill with the same guid or reference gets its index added: at index 3 the key ends
    // in "#3". The view key keeps the plain form, and the rows below the bill build on the
    // distinct key.
    if (!keys.insert(key).second) key += QStringLiteral("#%1").arg(i);
    OverdueBillItem bill;
    bill.key = key;
    bill.viewKey = view;
    bill.kind = OverdueBillItem::Bill;
    bill.title = label;
    bill.subtitle = om::billSubtitle(b);
    bill.amount = QbMoney::exact(om::billAmount(b));
    bill.voucherGuid = guid;
    items.push_back(std::move(bill));
    QString party = cp::textIn(b, "customer_name");
    if (party.isEmpty()) party = cp::textIn(b, "customer");
    if (party.isEmpty()) party = customerName_;
    // Adds a link row if the bill has that journey. Only the latest journey names a fallback
    // amount; the earlier one is left blank when its own is missing, so a figure from another date
    // is not shown as the earlier one.
    const auto journey = [&](const char* journeyKey, const char* amountKey, const char* fallback, const char* tail) {
      const Json j = mapAt(b, journeyKey);
      if (j.empty()) return;
      const Json* amount = cp::at(b, amountKey);
      if (!amount && fallback) amount = cp::at(b, fallback);
      OverdueBillItem link;
      link.key = key + QLatin1String(tail);
      link.viewKey = view + QLatin1String(tail);
      link.kind = OverdueBillItem::Journey;
      link.journey = jsonText(j);
      link.asOn = cp::textIn(j, "as_on");
      link.journeyAmount = amount ? json::textForm(*amount) : QString();
      link.linkText = QStringLiteral("Due-date journey · ") + OnbFmt::fullDate(link.asOn);
      link.party = party;
      link.reference = label;
      link.voucherGuid = guid;
      items.push_back(std::move(link));
    };
    journey("earlier_due_date_journey", "earlier_amount", nullptr, "-earlier-journey");
    journey("due_date_journey", "current_amount", "amount", "-latest-journey");
    const QString reason = cp::textIn(b, "movement_reason");
    if (!reason.isEmpty()) {
      OverdueBillItem r;
      r.key = key + QStringLiteral("-reason");
      r.viewKey = r.key;
      r.kind = OverdueBillItem::Reason;
      r.title = reason;
      items.push_back(std::move(r));
    }
    bool anyEvidence = false;
    for (const auto& [listKey, prefix] : {std::pair{"settlement_evidence", "Reduced by"}, std::pair{"principal_addition_evidence", "Added by"}}) {
      const std::vector<Json> list = cp::mapsKept(cp::at(b, listKey));
      for (size_t k = 0; k < list.size(); ++k) {
        const Json& e = list[k];
        const QString eg = cp::textIn(e, "voucher_guid");
        OverdueBillItem row;
        // Without a guid the view key is made from the prefix, number and date, such as "Reduced
        // by-12-20250105".
        row.viewKey = QStringLiteral("overdue-evidence-") +
                      (eg.isEmpty() ? QLatin1String(prefix) + u'-' + cp::textIn(e, "voucher_number") + u'-' + cp::textIn(e, "date") : eg);
        // One receipt can settle several bills, so the guid alone would repeat; the bill's key,
        // the list's name and the position in it keep each evidence row distinct.
        row.key = key + u'/' + QLatin1String(listKey) + QString::number(k);
        row.kind = OverdueBillItem::Evidence;
        row.title = om::evidenceText(QLatin1String(prefix), e);
        row.amount = QbMoney::exact(numberAt(e, "amount"));
        row.voucherGuid = eg;
        items.push_back(std::move(row));
        anyEvidence = true;
      }
    }
    // Evidence is added last, so the final row here is an evidence row whenever any exists. The
    // bill's own row is always present, so there is a row to mark even for a bill with nothing
    // below it.
    if (anyEvidence) items.back().gapAfter = true;
    items.back().lastOfBill = true;
  }
  items_->setRows(std::move(items));
  Q_EMIT changed();
}

QString OverdueBillsScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(asOn_); }

QVariant OverdueBillsScreenState::route() const { return customerRouteValue(rpc_); }

void OverdueBillsScreenState::openVoucher(const QString& voucherGuid) {
  if (busy_ || voucherGuid.isEmpty()) return;
  launchAndLog(voucherFlow(voucherGuid), QStringLiteral("[OVERDUE BILLS] "));
}

// The guard is repeated from openVoucher because this flow can also be awaited directly. busy_ is
// raised before the first wait, so a second tap during the opening is ignored.
QCoro::Task<void> OverdueBillsScreenState::voucherFlow(QString voucherGuid) {
  if (busy_ || voucherGuid.isEmpty()) co_return;
  busy_ = true;
  Q_EMIT changed();
  QPointer<OverdueBillsScreenState> self(this);
  VoucherDrilldownOptions options;
  options.snapshotRpc = rpc_;
  options.load = customerVoucherDetailLoader(rpc_);
  // Still this list's opening: the page is shown and the busy flag it set still stands.
  options.canPresent = [self] { return self && self->isShown() && self->busy_; };
  // The failure is kept instead of leaving at once, so that the busy flag is lowered on the
  // failing path too; it is thrown again at the end for the caller's log. Members are reached
  // through self only after stillShown, since the list may have gone during the wait.
  std::exception_ptr failure;
  try {
    auto job =
        services_->openVoucher(QPointer<QObject>(this), {companyGuid_, companyName_, voucherGuid}, std::move(options));
    co_await std::move(job);
  } catch (...) {
    failure = std::current_exception();
  }
  if (ScreenState::stillShown(QPointer<ScreenState>(self.data()))) {
    self->busy_ = false;
    Q_EMIT self->changed();
  }
  if (failure) std::rethrow_exception(failure);
}

// ---- the open exposure --------------------------------------------------------------------------------------

ExposureComparisonState::ExposureComparisonState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[OPEN EXPOSURE] "));
}

void ExposureComparisonState::open(const QVariantMap& p) {
  const auto text = [&p](const char* k) { return p.value(QString::fromLatin1(k)).toString(); };
  open(jsonFrom(p.value(QStringLiteral("reply"))), text("customerName"),
       text("companyGuid"), text("companyName"), customerChainRoute(p));
}

void ExposureComparisonState::open(const Json& reply, QString customerName, QString companyGuid, QString companyName,
                                   CallRoutePtr rpc) {
  // Anything but an object, including the null that jsonFrom gives for unreadable text, becomes an
  // empty object, so the lookups below find nothing instead of failing.
  reply_ = reply.is_object() ? reply : Json::object();
  customerName_ = std::move(customerName);
  companyGuid_ = std::move(companyGuid);
  companyName_ = std::move(companyName);
  rpc_ = std::move(rpc);
  setShown(true);
  Q_EMIT changed();
}

// An answer without a classification also counts as comparable.
bool ExposureComparisonState::comparable() const { return cp::textIn(reply_, "classification") != u"not_comparable"; }

// One body serves both cards by prefixing the keys: "overdue" is read as "current_overdue" or
// "earlier_overdue". Small balances sit in a nested map under names of their own, so they are read
// separately. Overdue and not-yet-due are always filled in, while due-now and unassessed are
// flagged for showing only when present and not zero.
ExposureCardView ExposureComparisonState::card(bool latest) const {
  const auto key = [latest](const char* tail) { return std::string(latest ? "current_" : "earlier_") + tail; };
  const auto value = [&](const char* tail) { return numberAt(reply_, key(tail).c_str()); };
  const Json small = mapAt(reply_, "small_balances");
  const double smallAmount = numberAt(small, latest ? "current_amount" : "earlier_amount").value_or(0);
  const QString label = latest ? QStringLiteral("Latest") : QStringLiteral("Earlier");
  ExposureCardView view;
  view.title = label + QStringLiteral(" · ") + OnbFmt::date(cp::textIn(reply_, key("as_on").c_str()));
  view.compact = QbMoney::compact(value("open_exposure"));
  view.exact = QbMoney::exact(value("open_exposure"));
  view.overdue = QbMoney::exact(value("overdue"));
  view.smallShown = smallAmount > 0;
  view.small = QbMoney::exact(smallAmount);
  view.notDue = QbMoney::exact(value("not_yet_due"));
  view.dueNowShown = value("due_now").value_or(0) != 0;
  view.dueNow = QbMoney::exact(value("due_now"));
  view.unassessedShown = value("unassessed").value_or(0) != 0;
  view.unassessed = QbMoney::exact(value("unassessed"));
  return view;
}

// Uses the same threshold as the card's smallShown, so a list opens only where the card shows the
// line. The as-on date is read from the answer, because this page keeps no dates of its own.
void ExposureComparisonState::openSmallBalances(bool latest) {
  const Json small = mapAt(reply_, "small_balances");
  if (numberAt(small, latest ? "current_amount" : "earlier_amount").value_or(0) <= 0) return;
  const Json bills = small.value(latest ? "current_bills" : "earlier_bills", Json::array());
  services_->openPage(ScreenIds::customerOverdueBills,
                      {{QStringLiteral("title"),
                        latest ? QStringLiteral("Latest small balances") : QStringLiteral("Earlier small balances")},
                       {QStringLiteral("asOnYmd"), cp::textIn(reply_, latest ? "current_as_on" : "earlier_as_on")},
                       {QStringLiteral("companyGuid"), companyGuid_},
                       {QStringLiteral("companyName"), companyName_},
                       {QStringLiteral("customerName"), customerName_},
                       {QStringLiteral("bills"), jsonText(bills.is_array() ? bills : Json::array())},
                       {QStringLiteral("rpc"), customerRouteValue(rpc_)}});
}
