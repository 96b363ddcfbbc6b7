/*
 * Shows one month's sales as a tabbed breakdown with share bars, headline amounts and links to
 * further screens. openMonth() sets the request and starts a read; fetch() asks for the dashboard
 * with the current row limit, and acceptOwnedReply() keeps the reply only if it has month
 * sections. build() then derives the three models from reply_, selected_ and limit_. Changing tab
 * only rebuilds, while changing the limit fetches again. After close(), current_ is false, which
 * blocks further fetches by limit and the opening of other screens.
 */
#include "final/home/sales/sales_month_focus.h"

#include "core/reply_check.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/home/sales/sales_small_views.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <algorithm>
#include <cmath>

using json::member;
namespace sv = sales_views;

namespace {
QString monthFocusText(const Json& map, const char* key) {
  const Json& v = member(map, key);
  return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString();
}
// True only for a JSON boolean true. The type check comes first, so at() is reached only when the
// key exists.
bool monthFocusFlag(const Json& map, const char* key) { return member(map, key).is_boolean() && map.at(key).get<bool>(); }
std::optional<double> monthFocusNum(const Json& map, const char* key) { return sv::number(member(map, key)); }
// The fallback is static so that the returned reference stays valid. A missing or mistyped list
// then simply loops zero times.
const Json& list(const Json& map, const char* key) {
  static const Json none = Json::array();
  const Json& v = member(map, key);
  return v.is_array() ? v : none;
}
}  // namespace

namespace sales_month {

// Places a share on a 0 to 1 track whose scale covers at least 0 to 100, so the divisor is never
// below 100. With shares 120 and -20 the scale spans 140 and zero sits at 20/140 = 0.143; the bar
// for 120 starts there with width 0.857, and the bar for -20 starts at 0 with width 0.143. The
// value should be among the shares, or its bar may leave the track.
SalesShareBar shareBar(double value, const std::vector<double>& shares) {
  double lo = 0, hi = 100;
  for (double s : shares) lo = std::min(lo, s), hi = std::max(hi, s);
  const double x0 = (0 - lo) / (hi - lo), xv = (value - lo) / (hi - lo);
  return {x0, std::min(x0, xv), std::fabs(xv - x0)};
}

QString tabLabel(const QString& id) {
  if (id == u"customer") return QStringLiteral("Customers");
  if (id == u"item") return QStringLiteral("Items");
  if (id == u"sales_ledger") return QStringLiteral("Sales ledgers");
  if (id == u"place") return QStringLiteral("Places");
  if (id == u"other") return QStringLiteral("Other sales");
  // An unknown id serves as its own label, so a new kind of section still gets a readable tab.
  return id;
}

// Looks only in the additional sections, not in the rows of the main ones, and returns the first
// match. The pointer refers into the reply and is valid only as long as that stays unchanged.
const Json* adjustment(const Json& reply) {
  for (const Json& s : list(member(reply, "month_focus"), "sections"))
    for (const Json& more : list(s, "additional_sections"))
      for (const Json& r : list(more, "rows"))
        if (monthFocusText(r, "kind") == u"other" && monthFocusText(r, "key") == u"adjustment") return &r;
  return nullptr;
}

// Flattens the chosen section and its additional sections into one list of rows. An id that
// matches no section gives no rows at all.
std::vector<SalesMonthRow> lines(const Json& reply, const QString& selected, int limit, bool loading) {
  std::vector<SalesMonthRow> out;
  const Json* chosen = nullptr;
  for (const Json& s : list(member(reply, "month_focus"), "sections"))
    if (monthFocusText(s, "id") == selected) chosen = &s;
  if (!chosen) return out;
  // The order here sets the section numbers: 0 is the chosen section, 1 the first additional one.
  // viewAll() counts the same way, so the two must change together.
  std::vector<const Json*> sections{chosen};
  for (const Json& more : list(*chosen, "additional_sections")) sections.push_back(&more);
  int index = 0;
  for (const Json* s : sections) {
    const QString id = monthFocusText(*s, "id");
    // "Other sales" wins over the limit; the remaining sections read "Top 3" at a limit of 3 and
    // their tab name at any other.
    const QString heading = id == u"other" ? QStringLiteral("Other sales") : limit == 3 ? QStringLiteral("Top 3") : tabLabel(id);
    // Collected before any row is made, so that the bars of a section share one scale and their
    // zero points line up.
    std::vector<double> shares;
    for (const Json& r : list(*s, "rows"))
      if (const auto v = monthFocusNum(r, "share_pct")) shares.push_back(*v);
    const std::size_t first = out.size();
    int n = 0;
    for (const Json& r : list(*s, "rows")) {
      SalesMonthRow row;
      // openRow() cuts this prefix and the kind off again to recover the row's own key, so the
      // pattern must match there.
      row.key = QStringLiteral("sales-month-row-") + monthFocusText(r, "kind") + u'-' + monthFocusText(r, "key");
      row.kind = monthFocusText(r, "kind");
      row.label = monthFocusText(r, "label");
      row.amount = sv::compact(monthFocusNum(r, "amount"));
      row.exact = sv::exact(monthFocusNum(r, "amount"));
      const std::optional<double> share = monthFocusNum(r, "share_pct");
      row.hasShare = share.has_value();
      row.share = share ? QString::number(*share, 'f', 2) + QStringLiteral("% of sales") : QStringLiteral("Share unavailable");
      if (share) {
        const SalesShareBar b = shareBar(*share, shares);
        row.zero = b.zero, row.from = b.from, row.width = b.width, row.negative = *share < 0;
      }
      row.canOpen = monthFocusFlag(r, "can_open");
      row.ledgerGuid = monthFocusText(r, "ledger_guid");
      // Links are off while a read is running, and return when the rows are rebuilt after it.
      row.customerLink = !loading && row.kind == u"customer" && !row.ledgerGuid.isEmpty();
      row.section = index;
      row.row = n++;
      out.push_back(std::move(row));
    }
    // A section without rows still gets one line that carries its note. This also guarantees that
    // out[first] exists for the heading below.
    if (out.size() == first) {
      SalesMonthRow empty;
      empty.key = QStringLiteral("sales-month-empty-") + QString::number(index);
      empty.section = index;
      empty.row = -1;
      const QString reason = monthFocusText(*s, "reason");
      empty.note = monthFocusText(*s, "state") == u"unavailable"
                       ? (reason.isEmpty() ? QStringLiteral("This breakdown is unavailable.") : reason)
                       : QStringLiteral("No entries in this period.");
      out.push_back(std::move(empty));
    }
    out[first].heading = heading;
    // The link sits on the section's last row. A matched_count of 12 in the customer section reads
    // "View all 12 customers".
    if (monthFocusFlag(*s, "has_more"))
      out.back().more = QStringLiteral("View all ") + json::toQString(member(*s, "matched_count").dump()) + u' ' + tabLabel(id).toLower();
    ++index;
  }
  return out;
}

}  // namespace sales_month

// Row width goes out under the role name "span"; the other roles keep their field names. The row
// number and ledger guid have no role, and openCustomer() reads the guid from the row itself.
SalesMonthFocusState::SalesMonthFocusState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<SalesMonthRow>({{"key", &SalesMonthRow::key},
                                               {"kind", &SalesMonthRow::kind},
                                               {"label", &SalesMonthRow::label},
                                               {"amount", &SalesMonthRow::amount},
                                               {"exact", &SalesMonthRow::exact},
                                               {"share", &SalesMonthRow::share},
                                               {"hasShare", &SalesMonthRow::hasShare},
                                               {"negative", &SalesMonthRow::negative},
                                               {"canOpen", &SalesMonthRow::canOpen},
                                               {"customerLink", &SalesMonthRow::customerLink},
                                               {"zero", &SalesMonthRow::zero},
                                               {"from", &SalesMonthRow::from},
                                               {"span", &SalesMonthRow::width},
                                               {"section", &SalesMonthRow::section},
                                               {"heading", &SalesMonthRow::heading},
                                               {"more", &SalesMonthRow::more},
                                               {"note", &SalesMonthRow::note}},
                                              [](const SalesMonthRow& r) { return r.key; }, this)),
      amounts_(amountModel(this)),
      sections_(new KeyedListModel<SalesTab>({{"id", &SalesTab::id},
                                              {"label", &SalesTab::label},
                                              {"count", &SalesTab::count},
                                              {"selected", &SalesTab::selected}},
                                             [](const SalesTab& r) { return r.id; }, this)) {}

// Each opening starts afresh on the customer tab with three rows. The old reply is dropped before
// read(), so the figures of another month do not show under the new label.
void SalesMonthFocusState::openMonth(Json selection, QString label, QString companyName, CallRoutePtr route) {
  setShown(true);
  selection_ = std::move(selection);
  label_ = std::move(label);
  companyName_ = std::move(companyName);
  route_ = std::move(route);
  reply_.reset();
  limit_ = 3;
  selected_ = QStringLiteral("customer");
  current_ = true;
  read();
}

// reply_ is kept, so the getters still answer afterwards; the actions check current_ instead.
void SalesMonthFocusState::close() {
  // A reply still on its way is dropped.
  current_ = false;
  cancel();
  emit frameChanged();
  emit changed();
}

QCoro::Task<void> SalesMonthFocusState::read() { co_await reload(); }

QCoro::Task<Json> SalesMonthFocusState::fetch() {
  // The flag goes into a copy, which keeps it out of the selection that is later handed to the
  // drill. The selection must be an object or null, as indexing any other JSON type by key throws.
  Json request = selection_;
  request["currentOnly"] = true;
  const FinalSalesDashboardApi api(route_);
  auto job = api.dashboard(std::move(request), limit_);
  co_return co_await std::move(job);
}

bool SalesMonthFocusState::acceptOwnedReply(Json& reply) {
  // Both checks come before the move, so a reply that is turned down leaves the earlier reply_
  // untouched.
  if (!reply.contains("month_focus") || reply["month_focus"].is_null()) throw FormatError(QStringLiteral("Missing month focus"));
  // list() answers with an empty array for a wrong type too, so sections that are not a list end
  // in this same error.
  if (list(reply["month_focus"], "sections").empty()) throw FormatError(QStringLiteral("Missing month sections"));
  reply_ = std::move(reply);
  return true;
}

void SalesMonthFocusState::build() {
  // A failed read empties the rows, while the amounts and tabs below still come from the last
  // reply held. Passing reading() switches off customer links during a fetch.
  rows_->setRows(reply_ && !failed() ? sales_month::lines(*reply_, selected_, limit_, reading()) : std::vector<SalesMonthRow>());
  std::vector<SalesAmount> amounts;
  std::vector<SalesTab> sections;
  if (reply_) {
    const Json& s = member(*reply_, "summary");
    // The wording tells the reader when gross sales contain a book adjustment, which is known from
    // the adjustment row being present.
    const QString sales = sales_month::adjustment(*reply_) ? QStringLiteral("Sales including book adjustments") : QStringLiteral("Sales");
    amounts.push_back({QStringLiteral("gross_sales"), sales, sv::compact(monthFocusNum(s, "gross_sales")), sv::exact(monthFocusNum(s, "gross_sales"))});
    amounts.push_back({QStringLiteral("returns"), QStringLiteral("Less: Credit notes"), sv::compact(monthFocusNum(s, "returns")),
                       sv::exact(monthFocusNum(s, "returns"))});
    for (const Json& sec : list(member(*reply_, "month_focus"), "sections"))
      sections.push_back({monthFocusText(sec, "id"), sales_month::tabLabel(monthFocusText(sec, "id")), {}, monthFocusText(sec, "id") == selected_});
  }
  amounts_->setRows(amounts);
  sections_->setRows(sections);
  emit frameChanged();
  emit changed();
}

// The reply already holds every tab's section, so a rebuild is enough. The limit carries over from
// the tab before.
void SalesMonthFocusState::choose(const QString& id) {
  if (id == selected_) return;
  selected_ = id;
  build();
}

// Raises the limit to the section's full count and reads again. The limit belongs to the whole
// request, not to this section alone.
void SalesMonthFocusState::viewAll(int section) {
  if (!reply_ || reading() || !current_) return;
  const Json* chosen = nullptr;
  for (const Json& s : list(member(*reply_, "month_focus"), "sections"))
    if (monthFocusText(s, "id") == selected_) chosen = &s;
  if (!chosen) return;
  const Json* s = section == 0 ? chosen : nullptr;
  // Additional sections are numbered from 1, so section 2 is additional_sections[1]. A number
  // outside the range leaves s null and nothing happens.
  if (section > 0 && section <= int(list(*chosen, "additional_sections").size())) s = &list(*chosen, "additional_sections")[size_t(section - 1)];
  if (!s) return;
  const std::optional<double> n = monthFocusNum(*s, "matched_count");
  if (!n) return;
  // The count arrives as a double and is rounded rather than cut off.
  limit_ = int(std::llround(*n));
  read();
}

void SalesMonthFocusState::showTopThree() {
  if (reading() || !current_ || limit_ == 3) return;
  limit_ = 3;
  read();
}

// Does not check reading(), so a drill can be opened from the reply still held while a new limit
// loads. The selection travels as JSON text, and the call route only when there is one.
void SalesMonthFocusState::openDrill(const QString& kind, const QString& key) {
  if (!reply_ || failed() || !current_ || !services_.open) return;
  QVariantMap p{{QStringLiteral("selection"), json::toQString(selection_.dump())},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("drillKey"), key},
                {QStringLiteral("companyName"), companyName_}};
  if (route_) p.insert(QStringLiteral("call"), QVariant::fromValue(route_));
  services_.open(ScreenIds::salesDrill, p);
}

void SalesMonthFocusState::openFigure(const QString& key) { openDrill(QStringLiteral("all"), key); }

void SalesMonthFocusState::openRow(int index) {
  const auto& l = rows_->rows();
  if (index < 0 || index >= int(l.size()) || !l[size_t(index)].canOpen) return;
  // Cutting by length keeps dashes inside the key intact: "sales-month-row-customer-a-1" with kind
  // "customer" gives "a-1".
  const QString prefix = QStringLiteral("sales-month-row-") + l[size_t(index)].kind + u'-';
  openDrill(l[size_t(index)].kind, l[size_t(index)].key.mid(prefix.size()));
}

void SalesMonthFocusState::openCustomer(int index) {
  const auto& l = rows_->rows();
  // The state is tested again because the row's customerLink dates from the last build and may be
  // older than a read that has since begun or failed.
  if (!reply_ || reading() || failed() || !current_ || index < 0 || index >= int(l.size()) || !l[size_t(index)].customerLink ||
      !services_.open)
    return;
  services_.openCustomer(companyName_, l[size_t(index)].label, monthFocusText(selection_, "companyGuid"),
                         l[size_t(index)].ledgerGuid, monthFocusText(selection_, "fromDate"), monthFocusText(selection_, "toDate"));
}

QString SalesMonthFocusState::periodText() const { return OnbFmt::window(monthFocusText(selection_, "fromDate"), monthFocusText(selection_, "toDate")); }
QString SalesMonthFocusState::netCompact() const { return reply_ ? sv::compact(monthFocusNum(member(*reply_, "summary"), "net_sales")) : QString(); }
QString SalesMonthFocusState::netExact() const { return reply_ ? sv::exact(monthFocusNum(member(*reply_, "summary"), "net_sales")) : QString(); }

QString SalesMonthFocusState::billsLine() const {
  return reply_ ? OnbFmt::count(monthFocusNum(member(*reply_, "summary"), "bills")) + QStringLiteral(" vouchers · after credit notes") : QString();
}
// Empty when the reply has no adjustment row, which is distinct from a row whose amount is zero.
QString SalesMonthFocusState::adjustmentAmount() const {
  const Json* a = reply_ ? sales_month::adjustment(*reply_) : nullptr;
  return a ? sv::compact(monthFocusNum(*a, "amount")) : QString();
}
QString SalesMonthFocusState::adjustmentExact() const {
  const Json* a = reply_ ? sales_month::adjustment(*reply_) : nullptr;
  return a ? sv::exact(monthFocusNum(*a, "amount")) : QString();
}
// Taken from the summary, not from the top of the reply as the voucher screen does.
QStringList SalesMonthFocusState::caveats() const { return reply_ ? sv::caveats(member(*reply_, "summary")) : QStringList(); }
