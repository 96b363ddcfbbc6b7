/*
 * Turns an opener's properties into a voucher query and its reply into cards, header texts and
 * notes. open() fills the selection, kind, key and route, then read() starts the base class's
 * reload; fetch() builds the call from those fields, acceptOwnedReply() keeps the answer and
 * build() makes the cards from it. Search and paging change search_ or limit_ before the next
 * read. Cards and reply rows share one index, which the two open methods rely on.
 */
#include "final/home/sales/final_sales_drill.h"

#include "core/reply_check.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/home/sales/sales_small_views.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QPointer>

using json::member;
namespace sv = sales_views;

namespace {
// Anything but a JSON string reads as empty text, so a number 12 gives "" and not "12".
QString drillText(const Json& map, const char* key) {
  const Json& v = member(map, key);
  return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString();
}
}  // namespace

namespace sales_drill {

// Makes one card per row in reply order and skips none, because openCard() and openCustomer() use
// the card's index on the reply's rows. A reply whose rows are not an array gives no cards.
std::vector<SalesVoucherCard> cards(const Json& reply, bool reading) {
  std::vector<SalesVoucherCard> out;
  const Json& rows = member(reply, "rows");
  if (!rows.is_array()) return out;
  for (const Json& r : rows) {
    const QString customer = drillText(r, "customer");
    // The row's own basis wins; the reply's basis fills in where the row has none.
    const QString basis = drillText(r, "basis").isEmpty() ? drillText(reply, "basis") : drillText(r, "basis");
    const bool link = drillText(r, "customer_kind") == u"customer" && !drillText(r, "ledger_guid").isEmpty();
    // The type is checked first because get<bool>() throws on a value that is not a boolean.
    const bool canOpen = member(r, "can_open").is_boolean() && r.at("can_open").get<bool>();
    // A row with no customer takes its label as title. While reading, both actions are off
    // whatever the row allows.
    out.push_back({QStringLiteral("sales-voucher-") + drillText(r, "voucher_guid"), customer.isEmpty() ? drillText(r, "label") : customer,
                   drillText(r, "voucher_type") + QStringLiteral(" · ") + drillText(r, "voucher_number"), OnbFmt::date(drillText(r, "date")),
                   basis, r.contains("amount") ? sv::signedMoney(sv::number(r.at("amount"))) : OnbFmt::kMissing,
                   canOpen && !reading, link && !reading});
  }
  return out;
}

// The reply's reason is used only in the unavailable state; in other states an empty list simply
// means nothing matched.
QString emptyNote(const Json& reply) {
  if (drillText(reply, "state") == u"unavailable") {
    const QString reason = drillText(reply, "reason");
    return reason.isEmpty() ? QStringLiteral("These vouchers are unavailable.") : reason;
  }
  return QStringLiteral("No matching vouchers in this period.");
}

}  // namespace sales_drill

FinalSalesDrillState::FinalSalesDrillState(QObject* parent)
    : ScreenState(parent),
      cards_(new KeyedListModel<SalesVoucherCard>({{"key", &SalesVoucherCard::key},
                                                   {"title", &SalesVoucherCard::title},
                                                   {"summary", &SalesVoucherCard::summary},
                                                   {"date", &SalesVoucherCard::date},
                                                   {"amountLabel", &SalesVoucherCard::amountLabel},
                                                   {"amount", &SalesVoucherCard::amount},
                                                   {"canOpen", &SalesVoucherCard::canOpen},
                                                   {"customerLink", &SalesVoucherCard::customerLink}},
                                                  [](const SalesVoucherCard& r) { return r.key; }, this)) {
  // Each start() begins the wait again, so keystrokes at 0, 200 and 400 ms cause one read at about
  // 700 ms.
  debounce_.setSingleShot(true);
  debounce_.setInterval(300);
  connect(&debounce_, &QTimer::timeout, this, [this] { read(); });
}

void FinalSalesDrillState::open(const QVariantMap& p) {
  setShown(true);
  const QString sel = p.value(QStringLiteral("selection")).toString();
  // With exceptions turned off, malformed text parses to a discarded value, which is not an object
  // and so becomes an empty selection on the next line.
  selection_ = sel.isEmpty() ? Json::object() : Json::parse(sel.toStdString(), nullptr, false);
  if (!selection_.is_object()) selection_ = Json::object();
  kind_ = p.value(QStringLiteral("kind")).toString();
  key_ = p.value(QStringLiteral("drillKey")).toString();
  // The comma puts both assignments under the condition: without a kind, a passed drillKey is
  // replaced too.
  if (kind_.isEmpty()) kind_ = QStringLiteral("all"), key_ = QStringLiteral("net_sales");
  companyName_ = p.value(QStringLiteral("companyName")).toString();
  const QVariant call = p.value(QStringLiteral("call"));
  if (call.canConvert<CallRoutePtr>()) route_ = call.value<CallRoutePtr>();
  const QVariant messages = p.value(QStringLiteral("loadingMessages"));
  loadingMessages_ = messages.canConvert<PreparedLoadingHandle>() ? messages.value<PreparedLoadingHandle>() : nullptr;
  // Announced before the read so that the loading panel already has the new company and days when
  // loading begins.
  Q_EMIT scopeChanged();
  read();
}

QString FinalSalesDrillState::companyGuid() const { return json::textAt(selection_, "companyGuid"); }
QString FinalSalesDrillState::fromYmd() const { return json::textAt(selection_, "fromDate"); }
QString FinalSalesDrillState::toYmd() const { return json::textAt(selection_, "toDate"); }

// QCoro tasks start running at once, so callers may drop the returned task.
QCoro::Task<void> FinalSalesDrillState::read() { co_await reload(); }

QCoro::Task<Json> FinalSalesDrillState::fetch() {
  // The api object lives in this coroutine's frame, and awaiting the job here keeps it alive until
  // the reply arrives.
  const FinalSalesDashboardApi api(route_);
  // A place's vouchers go through the place drill.
  auto job = selection_.contains("geoPath") ? api.geographyDrill(selection_, kind_, key_, search_, limit_)
                                            : api.drill(selection_, kind_, key_, search_, limit_);
  co_return co_await std::move(job);
}

bool FinalSalesDrillState::acceptOwnedReply(Json& reply) {
  reply_ = std::move(reply);
  return true;
}

void FinalSalesDrillState::setSearch(const QString& drillText) {
  // Unchanged text returns before the timer is touched, so a pending read keeps its time.
  if (drillText == search_) return;
  search_ = drillText;
  debounce_.stop();
  // A limit grown by loadMore(), say to 30, does not carry over to the new search.
  limit_ = 10;
  awaitRead();  // the running read's reply is dropped
  debounce_.start();
}

void FinalSalesDrillState::loadMore() {
  // next_limit is the new total, not an increment: with 20, the next read asks for a limit of 20
  // and its reply replaces the held one.
  if (reading() || !reply_ || !member(*reply_, "next_limit").is_number_integer()) return;
  limit_ = int(reply_->at("next_limit").get<std::int64_t>());
  read();
}

void FinalSalesDrillState::openCard(int index) {
  const auto& list = cards_->rows();
  if (!reply_ || index < 0 || index >= int(list.size()) || !list[size_t(index)].canOpen || !services_.open) return;
  QVariantMap p{{QStringLiteral("selection"), json::toQString(selection_.dump())},
                {QStringLiteral("voucherGuid"), drillText(reply_->at("rows")[size_t(index)], "voucher_guid")},
                {QStringLiteral("companyName"), companyName_}};
  // Hands this screen's route on to the voucher screen; the entry is left out when none is set.
  if (route_) p.insert(QStringLiteral("call"), QVariant::fromValue(route_));
  services_.open(ScreenIds::salesRecordedVoucher, p);
}

void FinalSalesDrillState::openCustomer(int index) {
  const auto& list = cards_->rows();
  if (!reply_ || reading() || index < 0 || index >= int(list.size()) || !list[size_t(index)].customerLink) return;
  const Json& row = reply_->at("rows")[size_t(index)];
  services_.openCustomer(companyName_, drillText(row, "customer"), drillText(selection_, "companyGuid"), drillText(row, "ledger_guid"),
                         drillText(selection_, "fromDate"), drillText(selection_, "toDate"));
}

void FinalSalesDrillState::build() {
  // A failed read empties the list even though reply_ may still hold an earlier answer.
  cards_->setRows(reply_ && !failed() ? sales_drill::cards(*reply_, reading()) : std::vector<SalesVoucherCard>());
  emit changed();
}

QString FinalSalesDrillState::title() const {
  const QString t = reply_ ? drillText(*reply_, "title") : QString();
  return t.isEmpty() ? QStringLiteral("Sales vouchers") : t;
}
QString FinalSalesDrillState::periodText() const { return OnbFmt::window(drillText(selection_, "fromDate"), drillText(selection_, "toDate")); }
QString FinalSalesDrillState::amountCompact() const { return reply_ ? sv::compact(sv::number(member(*reply_, "amount"))) : QString(); }
QString FinalSalesDrillState::amountExact() const { return reply_ ? sv::exact(sv::number(member(*reply_, "amount"))) : QString(); }
QString FinalSalesDrillState::basis() const { return reply_ ? drillText(*reply_, "basis") : QString(); }
QStringList FinalSalesDrillState::notes() const {
  QStringList out;
  if (!reply_) return out;
  // The reason comes before the caveats, and a reply without one adds no blank line.
  if (member(*reply_, "reason").is_string()) out << drillText(*reply_, "reason");
  return out + sv::caveats(*reply_);
}
// Empty text means no note: before the first reply, after a failure, or when there are cards.
QString FinalSalesDrillState::emptyNote() const {
  return reply_ && !failed() && cards_->size() == 0 ? sales_drill::emptyNote(*reply_) : QString();
}
// A missing or non-boolean has_more counts as false.
bool FinalSalesDrillState::hasMore() const {
  return reply_ && !failed() && member(*reply_, "has_more").is_boolean() && reply_->at("has_more").get<bool>();
}
