/*
 * Runs the state behind the snapshot pages of one sales or purchase ledger, or of a whole group of
 * ledgers. Opening stores the scope and services, then starts a load; the reply is kept as it
 * came, and rebuild() derives the bar, figure and member rows from it. The text getters read the
 * same reply and change their wording by side (purchase_) and by mode (group_ or ledger_ set). A
 * load counter, loads_, lets a member read or a period choice that finishes late notice that the
 * page has moved on. Taps on a member, the ledger or the information button push further pages or
 * sheets through services_.
 */
#include "final/ledger_snapshot/screen/revenue_snapshot_screen_state.h"

#include "core/log.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final/ledger_snapshot/screen/ledger_bars_item.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/ledger_snapshot/screen/revenue_bars_geometry.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"

#include <nlohmann/json.hpp>

namespace {

const QString kRevenueSnapshotLog = QStringLiteral("[REVENUE] ");
const Json& revenueSnapshotPart(const Json& map, const char* key) { return json::member(map, key); }
Json map(const Json& v) { return CashBankLedgerApi::ledgerMap(v); }

// Turns a task with a result into one without, so that launchAndLog can run it. The task goes in
// as a parameter, not as a capture: parameters live in the coroutine frame, while the lambda
// object itself is gone once this statement ends.
void detach(QCoro::Task<QVariant> pushing) {
  launchAndLog([](QCoro::Task<QVariant> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(pushing)), kRevenueSnapshotLog);
}

}  // namespace

// Each model gets the function that names a row's key: bars and figures use their own key, members
// use the ledger GUID. The bars' "spoken" role is worked out from label and value when asked for,
// so it needs no field in the row.
RevenueSnapshotScreenState::RevenueSnapshotScreenState(QObject* parent)
    : ScreenState(parent),
      bars_(new KeyedListModel<RevenueBarRow>({{"key", &RevenueBarRow::key},
                                               {"spoken", [](const RevenueBarRow& r) { return revenueBarName(r.label, r.value); }},
                                               {"slotX", &RevenueBarRow::x}, {"slotWidth", &RevenueBarRow::width}},
                                              [](const RevenueBarRow& r) { return r.key; }, this)),
      figures_(new KeyedListModel<RevenueFigureRow>({{"key", &RevenueFigureRow::key}, {"label", &RevenueFigureRow::label},
                                                     {"value", &RevenueFigureRow::value}, {"plain", &RevenueFigureRow::plain}},
                                                    [](const RevenueFigureRow& r) { return r.key; }, this)),
      members_(new KeyedListModel<RevenueMemberRow>(
          {{"guid", &RevenueMemberRow::guid}, {"name", &RevenueMemberRow::name}, {"exact", &RevenueMemberRow::exact}},
          [](const RevenueMemberRow& r) { return r.guid; }, this)) {
  setLogPrefix(kRevenueSnapshotLog);
}

// Sets the side before anything is opened; open() reads it to decide which service fits. Once a
// service is given, start() overwrites it with that service's own side.
void RevenueSnapshotScreenState::setPurchase(bool purchase) {
  if (purchase == purchase_) return;
  purchase_ = purchase;
  Q_EMIT inputsChanged();
}

// Reads the page's properties and picks ledger or group mode. A date may come under either of two
// names, such as "fromYmd" or "fromDate", because the pushing pages do not all use the same one.
void RevenueSnapshotScreenState::open(const QVariantMap& p) {
  auto api = p.value(QStringLiteral("revenueApi")).value<std::shared_ptr<const RevenueLedgerApi>>();
  // A service handed in is used only if it is for this page's side. Otherwise a new one is made
  // for the right side, over the given service's route if there was one, else over the route found
  // in the properties.
  if (!api || api->side().purchase != purchase_) {
    const CallRoutePtr route = api ? api->rpc() : ledger_figures::routeFrom(p);
    api = purchase_ ? std::shared_ptr<const RevenueLedgerApi>(std::make_shared<const PurchaseLedgerApi>(route))
                    : std::make_shared<const SalesLedgerApi>(route);
  }
  auto dateApi = p.value(QStringLiteral("dateApi")).value<std::shared_ptr<FinalDateApi>>();
  // Comes after the service is settled, since the fallback date service shares its route.
  if (!dateApi) dateApi = std::make_shared<FinalDateApi>(api->rpc());
  const QString company = p.value(QStringLiteral("companyGuid")).toString();
  const QString from = ledger_figures::firstText(p, {"fromYmd", "fromDate"});
  const QString to = ledger_figures::firstText(p, {"toYmd", "toDate"});
  const QString companyName = p.value(QStringLiteral("companyName")).toString();
  const QString name = ledger_figures::firstText(p, {"ledgerName", "label"});
  const QString group = p.value(QStringLiteral("groupGuid")).toString();
  // The test is for null, not for empty: a missing groupGuid gives a null string and opens a
  // ledger, while a present but empty text still opens a group.
  if (!group.isNull() && p.contains(QStringLiteral("groupGuid")))
    openGroup({company, group, from, to}, companyName, name, std::move(api), std::move(dateApi));
  else
    openLedger({company, p.value(QStringLiteral("ledgerGuid")).toString(), from, to}, companyName, name, std::move(api),
               std::move(dateApi));
}

// Of ledger_ and group_ only one is set at a time, so each open call clears the other. The rest of
// the class tests group_ first and, in fetch() and the flows, takes ledger_ as set when group_ is
// not.
void RevenueSnapshotScreenState::openLedger(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                                            std::shared_ptr<const RevenueLedgerApi> api, std::shared_ptr<FinalDateApi> dateApi) {
  ledger_ = std::move(scope);
  group_.reset();
  start(std::move(companyName), std::move(ledgerName), std::move(api), std::move(dateApi));
}

void RevenueSnapshotScreenState::openGroup(RevenueGroupScope scope, QString companyName, QString ledgerName,
                                           std::shared_ptr<const RevenueLedgerApi> api, std::shared_ptr<FinalDateApi> dateApi) {
  group_ = std::move(scope);
  ledger_.reset();
  start(std::move(companyName), std::move(ledgerName), std::move(api), std::move(dateApi));
}

void RevenueSnapshotScreenState::start(QString companyName, QString ledgerName, std::shared_ptr<const RevenueLedgerApi> api,
                                       std::shared_ptr<FinalDateApi> dateApi) {
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  api_ = std::move(api);
  // The side must be right before inputsChanged, because the titles and headings read it.
  if (api_) purchase_ = api_->side().purchase;
  dateApi_ = std::move(dateApi);
  setShown(true);
  Q_EMIT inputsChanged();
  reloadNow();
}

// The count moves here and again in fetch(), so one reload can raise it by two. That is fine
// because waiting work compares it only for equality with the value it noted.
void RevenueSnapshotScreenState::reloadNow() {
  ++loads_;
  launchAndLog(reload(), kRevenueSnapshotLog);
}

QCoro::Task<Json> RevenueSnapshotScreenState::fetch() {
  // Every load starts bare: no reply, no bar picked, the lists closed and the members forgotten.
  ++loads_;
  reply_.reset();
  selected_.reset();
  breakupOpen_ = false;
  membersOpen_ = membersLoading_ = membersFailed_ = false;
  salesMembers_.reset();
  rebuild();
  Q_EMIT selectionChanged();
  Q_EMIT membersChanged();
  // A local copy of the pointer keeps the service alive while the call is waiting, even if the
  // page closes or start() puts another service in api_.
  const auto api = api_;
  if (group_) {
    auto reading = api->loadGroup(*group_);
    co_return co_await std::move(reading);
  }
  auto reading = api->load(*ledger_);
  co_return co_await std::move(reading);
}

// Keeps the reply even when its state is not "available", since unavailableText() may take its
// reason from it. The result tells whether there is a snapshot to show.
bool RevenueSnapshotScreenState::acceptReply(const Json& reply) {
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return json::textIs(reply, "state", QStringLiteral("available"));
}

// Stricter than the check in rebuild() and points(): the load must also have reached Loaded. Those
// two look at the reply alone, because acceptReply() rebuilds before it has returned its verdict.
bool RevenueSnapshotScreenState::available() const {
  return status() == Status::Loaded && reply_ && json::textIs(*reply_, "state", QStringLiteral("available"));
}

// Returns a reference into reply_, or to a static empty object when there is no summary, so
// callers need no null check. Don't hold it across a load, which resets reply_.
const Json& RevenueSnapshotScreenState::summary() const {
  static const Json none = Json::object();
  if (!reply_) return none;
  const Json& s = revenueSnapshotPart(*reply_, "summary");
  return s.is_object() ? s : none;
}

const Json& RevenueSnapshotScreenState::points() const {
  static const Json none = Json::array();
  if (!reply_ || !json::textIs(*reply_, "state", QStringLiteral("available"))) return none;
  // A sales group carries its chart inside the summary; a sales ledger and both purchase pages
  // carry it at the top of the reply.
  const Json& c = purchase_ || !group_ ? revenueSnapshotPart(*reply_, "chart") : revenueSnapshotPart(summary(), "chart");
  return c.is_array() ? c : none;
}

QString RevenueSnapshotScreenState::fromDate() const { return group_ ? group_->fromDate : ledger_ ? ledger_->fromDate : QString(); }
QString RevenueSnapshotScreenState::toDate() const { return group_ ? group_->toDate : ledger_ ? ledger_->toDate : QString(); }

// Derives all rows and the chart anew from the reply, the width, the text scale and the picked
// bar, without any call to the service. With no reply, or one that is not available, the lists
// come out empty and the chart stays at its default, which is how fetch() clears the page.
void RevenueSnapshotScreenState::rebuild() {
  std::vector<RevenueBarRow> bars;
  std::vector<RevenueFigureRow> figures;
  std::vector<RevenueMemberRow> members;
  LedgerBarsFrame chart;
  LedgerBarsPlot plot;
  const Json& pts = points();
  if (!pts.empty()) {
    // Only the purchase chart is laid out with the picked bar; for sales the layout does not
    // depend on the selection, and selectBar() skips the rebuild there.
    const RevenueBarsGeometry g =
        layoutRevenueBars(side(), pts, chartWidth_, textScale_, purchase_ ? selected_ : std::nullopt, false);
    // Bars and points are matched by index: bar i takes its label and value from point i, so the
    // layout must keep the order of the points.
    for (std::size_t i = 0; i < g.bars.size(); ++i) {
      const Json& p = pts[i];
      bars.push_back({g.bars[i].key, json::textAt(p, "label"), json::member(p, "value"), g.bars[i].x, g.bars[i].width});
    }
    plot = LedgerBarsPlot::of(g.bars, g.gridY);
    QStringList labels;
    QVariantList grid, times;
    for (int i = 0; i < 3; ++i) {
      labels.push_back(g.axisLabels[i]);
      grid.push_back(g.gridY[i]);
    }
    // A time label holds the index of its bar and takes that bar's x, so the text stays under the
    // bar when the width changes.
    for (const ChartTimeLabel& t : g.timeLabels)
      times.push_back(QVariantMap{{QStringLiteral("text"), t.text},
                                  {QStringLiteral("x"), g.bars[std::size_t(t.index)].x},
                                  {QStringLiteral("right"), t.alignRight}});
    chart = {true, g.plotHeight, g.axisWidth, labels, grid, {}, times};
  }
  if (reply_ && json::textIs(*reply_, "state", QStringLiteral("available"))) {
    const Json& s = summary();
    const auto amount = [&](const char* key, const QString& label) {
      figures.push_back({QString::fromLatin1(key), label, QbMoney::exactText(revenueSnapshotPart(s, key)), false});
    };
    // The signs follow the side: credits add to a sales ledger and debits reduce it, while for a
    // purchase ledger it is the other way round. The adding line comes first in both.
    if (!group_) {
      if (!purchase_) {
        amount("period_credit", QStringLiteral("+ Credit entries"));
        amount("period_debit", QStringLiteral("\u2212 Debit entries"));
      } else {
        amount("period_debit", QStringLiteral("+ Debit entries"));
        amount("period_credit", QStringLiteral("\u2212 Credit entries"));
      }
    } else if (!purchase_) {
      // The wording of the sales group's figures comes from the reply's own labels; the key list
      // here fixes only which figures appear and in what order.
      const Json labels = map(revenueSnapshotPart(s, "labels"));
      for (const char* key : {"gross_sales", "returns", "net_sales", "gst", "other_invoice_adjustments", "invoice_value", "bills"}) {
        const QString label = json::valueText(revenueSnapshotPart(labels, key));
        // Bills are a count, not money, so they are formatted as a number and marked plain.
        if (QLatin1String(key) == QLatin1String("bills")) {
          const Json& bills = revenueSnapshotPart(s, key);
          figures.push_back({QString::fromLatin1(key), label, OnbFmt::count(json::asNumber(bills)), true});
        } else {
          amount(key, label);
        }
      }
    } else {
      // Components are keyed by position (component-0, component-1 and so on), so two with the
      // same label still get different keys.
      int i = 0;
      for (const Json& raw : revenueSnapshotPart(s, "components")) {
        const Json c = map(raw);
        figures.push_back({QStringLiteral("component-") + QString::number(i++), json::textAt(c, "label"),
                           QbMoney::exactText(revenueSnapshotPart(c, "display_amount")), false});
      }
      // A purchase group's reply already brings its ledgers with their amounts, so no second read
      // is needed as it is for sales.
      for (const Json& raw : revenueSnapshotPart(*reply_, "ledgers")) {
        const Json l = map(raw);
        members.push_back({json::textAt(l, "ledger_guid"), json::textAt(l, "ledger_name"), QbMoney::exactText(revenueSnapshotPart(l, "value"))});
      }
    }
  }
  // Puts the separately read sales members back. The list starts empty on each rebuild, so without
  // this a mere change of width would wipe them.
  if (!purchase_ && salesMembers_) members = *salesMembers_;
  // The models and chart fields are all filled before the signals go out, so a listener that reads
  // one on a signal finds the others up to date.
  bars_->setRows(std::move(bars));
  figures_->setRows(std::move(figures));
  members_->setRows(std::move(members));
  chart_ = std::move(chart);
  plot_ = QVariant::fromValue(std::move(plot));
  Q_EMIT chartChanged();
  Q_EMIT figuresChanged();
}

// A width of zero or less is ignored, so the last usable layout stays; an unchanged width costs no
// rebuild.
void RevenueSnapshotScreenState::setChartWidth(double w) {
  if (w == chartWidth_ || w <= 0) return;
  chartWidth_ = w;
  rebuild();
}

void RevenueSnapshotScreenState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  rebuild();
}

QString RevenueSnapshotScreenState::appTitle() const {
  if (purchase_) return groupMode() ? QStringLiteral("Purchase snapshot") : QStringLiteral("Purchase ledger");
  return groupMode() ? QStringLiteral("Sales group") : QStringLiteral("Sales ledger");
}

QString RevenueSnapshotScreenState::subtitle() const {
  if (!groupMode()) return QString::fromLatin1(side().rootGroup);
  return purchase_ ? QStringLiteral("All ledgers in this group") : QStringLiteral("All ledgers under this group");
}

QString RevenueSnapshotScreenState::periodText() const { return OnbFmt::window(fromDate(), toDate()); }
QString RevenueSnapshotScreenState::fromText() const { return OnbFmt::date(fromDate()); }
QString RevenueSnapshotScreenState::toText() const { return OnbFmt::date(toDate()); }

// The name in the reply wins over the one given at opening, which serves until the reply arrives
// or when it holds no text name.
QString RevenueSnapshotScreenState::shownName() const {
  const Json identity = reply_ ? map(revenueSnapshotPart(*reply_, "identity")) : Json::object();
  const Json& name = revenueSnapshotPart(identity, groupMode() ? "group_name" : "ledger_name");
  return name.is_string() ? json::text(name) : ledgerName_;
}

// Only a purchase reply may give its own reason, and a blank one is passed over. Sales pages,
// failed loads and replies without a reason get the side's fixed sentence.
QString RevenueSnapshotScreenState::unavailableText() const {
  if (purchase_ && reply_ && status() != Status::Failed) {
    const Json& reason = revenueSnapshotPart(*reply_, "reason");
    if (reason.is_string() && !json::text(reason).trimmed().isEmpty()) return json::text(reason);
  }
  return side().sentence("snapshot unavailable.");
}

QString RevenueSnapshotScreenState::heading() const {
  if (purchase_) return groupMode() ? QStringLiteral("Net purchases") : QStringLiteral("Net ledger movement");
  return groupMode() ? QStringLiteral("Sales Summary") : QStringLiteral("Net sales ledger movement");
}

// Blank unless the snapshot is available and the side's net value is a real figure, so a missing
// net is not shown as an amount.
QString RevenueSnapshotScreenState::netCompact() const {
  if (!available()) return {};
  const Json& net = revenueSnapshotPart(summary(), side().netKey);
  return RevenueLedgerApi::isFigure(net) ? QbMoney::compact(RevenueLedgerApi::number(side(), net)) : QString();
}

QString RevenueSnapshotScreenState::netExact() const {
  return available() ? QbMoney::exactText(revenueSnapshotPart(summary(), side().netKey)) : QString();
}

QString RevenueSnapshotScreenState::basisLine() const {
  if (!purchase_ && !groupMode()) return QStringLiteral("As booked in this ledger · credits less debits");
  const Json& basis = revenueSnapshotPart(summary(), "basis");
  return basis.is_string() ? json::text(basis) : QString();
}

// Only the sales group's reply names its bucket; one that is neither day nor week reads as months.
QString RevenueSnapshotScreenState::chartHeading() const {
  if (purchase_ || !groupMode()) return QStringLiteral("Month by month");
  const Json& bucket = revenueSnapshotPart(summary(), "chart_bucket");
  if (json::textIs(bucket, QStringLiteral("day"))) return QStringLiteral("Day by day");
  if (json::textIs(bucket, QStringLiteral("week"))) return QStringLiteral("Week by week");
  return QStringLiteral("Month by month");
}

QString RevenueSnapshotScreenState::note() const {
  return !purchase_ && !groupMode() ? QStringLiteral("Includes journal and debit-note postings.") : QString();
}

// The count is shown as the reply writes it, and the number is parsed only to choose the ending: 1
// gives "1 ledger", 5 gives "5 ledgers". A count that is no number takes the plural.
QString RevenueSnapshotScreenState::ledgerCountText() const {
  if (!purchase_ || !groupMode()) return {};
  const Json& count = revenueSnapshotPart(summary(), "ledger_count");
  const auto n = json::asNumber(count);
  return json::valueText(count) + (n && *n == 1 ? QStringLiteral(" ledger") : QStringLiteral(" ledgers"));
}

QString RevenueSnapshotScreenState::hint() const {
  // The pick is checked against the present points, not just for being set, because the index is
  // used directly on them below.
  if (!selected_ || *selected_ >= int(points().size()))
    return purchase_ ? QStringLiteral("Tap a month for its exact amount") : QStringLiteral("Tap a bar to see its amount");
  const Json p = map(points()[std::size_t(*selected_)]);
  return json::textAt(p, "label") + QStringLiteral(" · ") + QbMoney::exactText(revenueSnapshotPart(p, "value"));
}

// For sales, empty means a read has finished and found nobody. While the members are unread,
// loading or failed this is false, so "no ledgers" is not claimed too early.
bool RevenueSnapshotScreenState::membersEmpty() const {
  return purchase_ ? members_->rowCount() == 0 : (salesMembers_ && salesMembers_->empty());
}

// Builds the explanations for the information sheet, each as key to {"info": text}. Entries that
// are not text are left out, and an empty result keeps the sheet from opening.
Json RevenueSnapshotScreenState::information() const {
  Json out = Json::object();
  if (!reply_) return out;
  const auto take = [&](const Json& source, const std::string& key) {
    const Json& v = revenueSnapshotPart(source, key.c_str());
    if (v.is_string()) out[key] = {{"info", v}};
  };
  // Purchase takes whatever text entries the reply has. Sales takes a fixed list: from field_info
  // for a ledger, where "summary.net_sales" is one flat key and not a path, and from the summary's
  // info for a group.
  if (purchase_) {
    const Json& info = revenueSnapshotPart(*reply_, "field_info");
    if (info.is_object())
      for (auto it = info.begin(); it != info.end(); ++it)
        if (it.value().is_string()) out[it.key()] = {{"info", it.value()}};
  } else if (!groupMode()) {
    const Json info = map(revenueSnapshotPart(*reply_, "field_info"));
    for (const char* k : {"summary.net_sales", "summary.period_credit", "summary.period_debit", "chart"}) take(info, k);
  } else {
    const Json info = map(revenueSnapshotPart(summary(), "info"));
    for (const char* k : {"net_sales", "gross_sales", "returns", "gst", "other_invoice_adjustments", "invoice_value", "bills",
                          "chart", "chart.value"})
      take(info, k);
  }
  return out;
}

// An index outside the rows, such as the -1 that barAt() gives for a miss, is ignored, and so is a
// tap on the bar already picked; a pick is cleared only by a new load.
void RevenueSnapshotScreenState::selectBar(int index) {
  if (index < 0 || index >= bars_->rowCount() || selected_ == index) return;
  selected_ = index;
  if (purchase_) rebuild();
  Q_EMIT selectionChanged();
}

// Finds the bar under x by binary search, so the rows must be in rising x. With bars at 10 and 40,
// each 20 wide, x = 45 finds the second (45 < 60) and gives 1; x = 35 lands after the first, which
// ends at 30, and gives -1; x = 5 lies before all bars and gives -1.
int RevenueSnapshotScreenState::barAt(double x) const {
  const auto& rows = barRows();
  const auto it = std::upper_bound(rows.begin(), rows.end(), x, [](double v, const RevenueBarRow& r) { return v < r.x; });
  if (it == rows.begin()) return -1;
  const RevenueBarRow& r = *(it - 1);
  return x < r.x + r.width ? int(it - rows.begin()) - 1 : -1;
}

void RevenueSnapshotScreenState::toggleBreakup() {
  breakupOpen_ = !breakupOpen_;
  Q_EMIT selectionChanged();
}

// Purchase members came with the reply, so there the tap just opens the breakup. Sales members are
// read on the first opening and kept until the next load; after a failed read, closing and opening
// again also retries, since none are stored.
void RevenueSnapshotScreenState::toggleMembers() {
  if (purchase_) return toggleBreakup();
  membersOpen_ = !membersOpen_;
  Q_EMIT membersChanged();
  if (membersOpen_ && !salesMembers_ && !membersLoading_) launchAndLog(readMembers(), kRevenueSnapshotLog);
}

void RevenueSnapshotScreenState::retryMembers() {
  if (!membersLoading_) launchAndLog(readMembers(), kRevenueSnapshotLog);
}

// Reads the sales group's member ledgers. After the wait the page may be closed or destroyed, so
// everything past that point goes through self and not through this.
QCoro::Task<void> RevenueSnapshotScreenState::readMembers() {
  if (purchase_ || !group_ || !api_) co_return;
  QPointer<RevenueSnapshotScreenState> self(this);
  // Notes which load this read belongs to. If a new load has begun by the time it answers, the
  // read leaves without touching anything: fetch() has already reset the flags, and they may now
  // belong to a newer read.
  const quint64 token = loads_;
  membersLoading_ = true;
  membersFailed_ = false;
  ++memberReads_;
  Q_EMIT membersChanged();
  try {
    auto reading = SalesLedgerApi(api_->rpc()).loadMembers(SalesGroupScope{*group_});
    const Json rows = co_await std::move(reading);
    if (!self || !self->isShown() || self->loads_ != token) co_return;
    std::vector<RevenueMemberRow> members;
    // These rows carry only GUID and name, so the amount stays blank.
    for (const Json& r : rows) members.push_back({json::textAt(r, "guid"), json::textAt(r, "name"), QString()});
    self->salesMembers_ = std::move(members);
    self->membersLoading_ = false;
    // Must follow the storing of salesMembers_, because rebuild() is what copies them into the
    // model.
    self->rebuild();
    Q_EMIT self->membersChanged();
  } catch (const std::exception& e) {
    // The same test as after success, so a late failure cannot mark a newer load's members as
    // failed.
    if (!self || !self->isShown() || self->loads_ != token) co_return;
    vlog::print(kRevenueSnapshotLog + QStringLiteral("members failed: ") + QString::fromUtf8(e.what()));
    self->membersFailed_ = true;
    self->membersLoading_ = false;
    Q_EMIT self->membersChanged();
  }
}

// Opens one ledger of the group for the group's period. The GUID has to be in the list now shown;
// an unknown one does nothing.
void RevenueSnapshotScreenState::openMember(const QString& guid) {
  if (!group_) return;
  const auto row = std::find_if(memberRows().begin(), memberRows().end(), [&](const RevenueMemberRow& r) { return r.guid == guid; });
  if (row == memberRows().end()) return;
  declareLedgerSnapshotScreenIds();
  // Uses the property names that open() reads, and leaves out groupGuid so that it is taken as a
  // ledger. Passing the two services lets the member page work over the same ones.
  const QVariantMap p{{QStringLiteral("companyGuid"), group_->companyGuid},
                      {QStringLiteral("ledgerGuid"), row->guid},
                      {QStringLiteral("fromDate"), group_->fromDate},
                      {QStringLiteral("toDate"), group_->toDate},
                      {QStringLiteral("companyName"), companyName_},
                      {QStringLiteral("ledgerName"), row->name},
                      {QStringLiteral("revenueApi"), QVariant::fromValue(api_)},
                      {QStringLiteral("dateApi"), QVariant::fromValue(dateApi_)}};
  detach(services_->push(purchase_ ? ScreenIds::purchaseSnapshotPage : ScreenIds::salesSnapshotPage, p));
}

void RevenueSnapshotScreenState::openLedgerTapped() { launchAndLog(openLedgerFlow(), kRevenueSnapshotLog); }

QCoro::Task<void> RevenueSnapshotScreenState::openLedgerFlow() {
  if (group_) {
    // The group's entries over the period now shown; a period changed there stays there.
    declareLedgerSnapshotScreenIds();
    QVariantMap p{{QStringLiteral("companyGuid"), group_->companyGuid}, {QStringLiteral("groupGuid"), group_->groupGuid},
                  {QStringLiteral("fromDate"), group_->fromDate},       {QStringLiteral("toDate"), group_->toDate},
                  {QStringLiteral("companyName"), companyName_},        {QStringLiteral("groupName"), ledgerName_},
                  {QStringLiteral("dateApi"), QVariant::fromValue(dateApi_)}};
    // The route is added only if there is one. The group's entries page gets it as "rpc", the
    // ledger drilldown below as "call".
    if (api_->rpc()) p.insert(QStringLiteral("rpc"), QVariant::fromValue(api_->rpc()));
    auto pushing = services_->push(purchase_ ? ScreenIds::purchaseGroupLedger : ScreenIds::salesGroupLedger, p);
    co_await std::move(pushing);
    co_return;
  }
  declareDrilldownScreenIds();
  // The drilldown takes its dates as fromYmd and toYmd, unlike the group page above, and gets the
  // name now shown, which may come from the reply.
  QVariantMap p{{QStringLiteral("companyGuid"), ledger_->companyGuid},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("ledgerGuid"), ledger_->ledgerGuid},
                {QStringLiteral("ledgerName"), shownName()},
                {QStringLiteral("fromYmd"), ledger_->fromDate},
                {QStringLiteral("toYmd"), ledger_->toDate},
                {QStringLiteral("sourceLabel"), purchase_ ? QStringLiteral("Purchase ledger") : QStringLiteral("Sales ledger")},
                {QStringLiteral("movementLedger"), true},
                {QStringLiteral("dateApi"), QVariant::fromValue(dateApi_)}};
  if (api_->rpc()) p.insert(QStringLiteral("call"), QVariant::fromValue(api_->rpc()));
  auto pushing = services_->push(ScreenIds::universalLedgerDrilldown, p);
  co_await std::move(pushing);
}

void RevenueSnapshotScreenState::showInformation() { launchAndLog(showInformationFlow(), kRevenueSnapshotLog); }

QCoro::Task<void> RevenueSnapshotScreenState::showInformationFlow() {
  const Json info = information();
  if (info.empty()) co_return;
  QString title;
  if (purchase_) title = groupMode() ? QStringLiteral("Net purchases") : QStringLiteral("Net ledger movement");
  else title = groupMode() ? QStringLiteral("Sales Summary") : QStringLiteral("Sales ledger movement");
  auto sheet = services_->inform(this, shownName() + QStringLiteral(" · ") + companyName_, info, periodText(), title);
  co_await std::move(sheet);
}

void RevenueSnapshotScreenState::changePeriod() { launchAndLog(changePeriodFlow(), kRevenueSnapshotLog); }

// Asks for a new period and reloads with it. The picker can stay open for long, so the page is
// looked at again through self once it answers.
QCoro::Task<void> RevenueSnapshotScreenState::changePeriodFlow() {
  QPointer<RevenueSnapshotScreenState> self(this);
  const quint64 loads = loads_;
  FinalDateSelection current;
  current.fromYmd = fromDate();
  current.toYmd = toDate();
  auto picking = services_->pickPeriod(this, current, dateApi_.get());
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  // Drops the choice when none was made, when the page is gone or not shown, or when another load
  // has begun since the picker opened, as the period it started from may no longer be the page's.
  if (!picked || !self || !self->isShown() || self->loads_ != loads) co_return;
  // Picking the same period again keeps the present figures, selection and open lists, which a
  // reload would clear.
  if (picked->fromYmd == self->fromDate() && picked->toYmd == self->toDate()) co_return;
  if (self->group_) {
    // Only the dates change; company and group stay, and the ledger branch below does the same
    // with a copy of its scope.
    self->group_ = RevenueGroupScope{self->group_->companyGuid, self->group_->groupGuid, picked->fromYmd, picked->toYmd};
  } else {
    CustomerSnapshotScope next = *self->ledger_;
    next.fromDate = picked->fromYmd;
    next.toDate = picked->toYmd;
    self->ledger_ = std::move(next);
  }
  // Sent before the reload so that the period text changes at once, without waiting for the reply.
  Q_EMIT self->inputsChanged();
  self->reloadNow();
}
