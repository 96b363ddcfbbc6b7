/*
 * Reads a company's sales for a period and turns the replies into the models and texts the sales
 * page shows. Opening settles the inputs, then read() fixes what is asked and loads two sections:
 * the matching sales and the summary. Once the matching sales have settled, a further request
 * fetches the whole dashboard, which replaces both when it arrives. The held replies, summary_ and
 * dashboard_, are the source for buildSummary() and buildContribution(), so a change to either, to
 * the tab or to the comparison has to be followed by a rebuild. Replies that outlive the screen or
 * their own request are dropped, and drills, customer pages and notices leave through
 * SalesServices.
 */
#include "final/home/sales/final_sales_screen.h"
#include "final/home/sales/final_sales_parts.h"

#include "kits/final_shared/final_date_control.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final_records/customer_snapshot_scope.h"
#include "final/home/home_screen_ids.h"
#include "final/home/sales/sales_screen_ids.h"
#include "final/home/sales/sales_month_focus.h"
#include "final/home/sales/sales_small_views.h"
#include "app_state/app_state.h"
#include "kits/base/message_helper.h"
#include "kits/base/navigator.h"
#include "kits/home/final_sales_dashboard_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"

#include <nlohmann/json.hpp>

#include <QColor>
#include <QDate>
#include <QPointer>
#include <algorithm>
#include <cmath>

using json::member;
namespace sv = sales_views;

SalesServices SalesServices::defaults() {
  SalesServices s;
  s.open = [](const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); };
  s.overlay = [](const QString& id, const QVariantMap& properties) { Navigator::instance().openOverlay(id, properties, 160, 140); };
  s.snack = [](const QString& text) {
    MessageHelper::show(nullptr, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
  };
  // Gives an empty text both for an unknown company and for one with no sync time, so callers
  // treat the two alike.
  s.lastSynced = [](const QString& guid) {
    for (const AppCompany& c : AppState::companies())
      if (c.companyGuid == guid) return c.lastSyncedAt.value_or(QString());
    return QString();
  };
  return s;
}

// The scope is checked before anything opens: a FormatError ends in a notice with its own message,
// and no page opens with a half-filled scope. Both callbacks may be unset, in which case that step
// is passed over.
void SalesServices::openCustomer(const QString& companyName, const QString& customerName, const QString& companyGuid,
                                 const QString& ledgerGuid, const QString& from, const QString& to) const {
  const CustomerSnapshotScope scope{companyGuid, ledgerGuid, from, to};
  try {
    scope.validate();
  } catch (const FormatError& e) {
    if (snack) snack(e.userMessage());
    return;
  }
  if (open)
    open(QStringLiteral("customerSnapshot"),
         {{QStringLiteral("companyName"), companyName}, {QStringLiteral("customerName"), customerName},
          {QStringLiteral("companyGuid"), scope.companyGuid}, {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
          {QStringLiteral("fromDate"), scope.fromDate}, {QStringLiteral("toDate"), scope.toDate}});
}

namespace {

// Year first and fixed width, so comparing two such texts as strings also compares the dates.
// overlaps() and the from/to checks below rely on this.
const QString kYmd = QStringLiteral("yyyyMMdd");

// Takes a date, a date with time, or a text already in yyyyMMdd. A text that names no real day,
// such as 20240230, comes back empty, and SalesInputs::read then treats it as not given.
QString ymdOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(kYmd);
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(kYmd);
  const QString t = v.toString();
  return QDate::fromString(t, kYmd).isValid() ? t : QString();
}

// A day the target year lacks moves to the month's last day: 20240229 shifted by -1 gives
// 20230228.
QString shift(const QString& ymd, int years) { return QDate::fromString(ymd, kYmd).addYears(years).toString(kYmd); }

// Both ends count as part of a period, so two periods that share a single day overlap.
bool overlaps(const QString& a1, const QString& a2, const QString& b1, const QString& b2) { return a1 <= b2 && b1 <= a2; }

// The previous period: as many days, ending the day before.
std::pair<QString, QString> previousPeriod(const QString& from, const QString& to) {
  // For 20240401 to 20240630, daysTo gives 90 and the end is 20240331. Going back 90 days from
  // there gives 20240101, so both periods hold 91 days.
  const QDate f = QDate::fromString(from, kYmd), t = QDate::fromString(to, kYmd);
  const QDate end = f.addDays(-1);
  return {end.addDays(-f.daysTo(t)).toString(kYmd), end.toString(kYmd)};
}

}  // namespace

// Every input gets a usable value or stays at its default here, so the screen needs no further
// checks on what the opener passed.
SalesInputs SalesInputs::read(const QVariantMap& p) {
  SalesInputs in;
  in.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in.companyName = p.value(QStringLiteral("companyName")).toString();
  // Taken over only when the opener names it, because toBool() on a missing value would put false
  // over the member's default.
  if (p.contains(QStringLiteral("pencil"))) in.pencil = p.value(QStringLiteral("pencil")).toBool();
  in.from = ymdOf(p.value(QStringLiteral("fromDate")));
  in.to = ymdOf(p.value(QStringLiteral("toDate")));
  const QDate today = QDate::currentDate();
  if (in.to.isEmpty()) in.to = today.toString(kYmd);
  // The default start is the latest 1 April: on 10 February 2025 it is 20240401, and on 10 May
  // 2025 it is 20250401.
  if (in.from.isEmpty()) in.from = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(kYmd);
  in.compare = p.value(QStringLiteral("compare")).toBool();
  in.compareFrom = ymdOf(p.value(QStringLiteral("compareFromDate")));
  in.compareTo = ymdOf(p.value(QStringLiteral("compareToDate")));
  // An opener without the sync revision (the phone explorer) gives the company's last sync, so an answer
  // kept before a newer sync elsewhere is not shown.
  in.syncRevision = p.value(QStringLiteral("syncRevision")).toString();
  if (in.syncRevision.isEmpty()) {
    const QVariant synced = p.value(QStringLiteral("lastSyncedAt"));
    // Milliseconds are kept so that two syncs within the same second still give different
    // revisions.
    in.syncRevision = synced.typeId() == QMetaType::QDateTime ? synced.toDateTime().toString(Qt::ISODateWithMs) : synced.toString();
  }
  in.initialTab = p.value(QStringLiteral("initialTab")).toString();
  if (in.initialTab.isEmpty()) in.initialTab = p.value(QStringLiteral("contributionTab")).toString();
  // Any other tab name, an empty one included, becomes customers. The sales_ledgers value does
  // more than choose a tab: contributionForDisplay() then cuts the reply down to that one tab.
  if (in.initialTab != u"items_ledgers" && in.initialTab != u"sales_ledgers") in.initialTab = QStringLiteral("customers");
  const QVariant call = p.value(QStringLiteral("call"));
  if (call.canConvert<CallRoutePtr>()) in.route = call.value<CallRoutePtr>();
  return in;
}

// ---- the summary card ----

// ---- the contribution ----

// ---- the screen ----

KeyedListModel<SalesAmount>* amountModel(QObject* parent) {
  return new KeyedListModel<SalesAmount>({{"key", &SalesAmount::key},
                                          {"label", &SalesAmount::label},
                                          {"amount", &SalesAmount::amount},
                                          {"exact", &SalesAmount::exact}},
                                         [](const SalesAmount& r) { return r.key; }, parent);
}

// The models are made once and live as long as the screen; later changes go through setRows(), so
// a view can stay bound to the same object. The quoted names are the roles a view reads, and the
// last function gives the key by which a row is known.
FinalSalesScreenState::FinalSalesScreenState(QObject* parent)
    : ScreenState(parent),
      plainBreakup_(new KeyedListModel<SalesAmountLineRow>({{"key", &SalesAmountLineRow::key},
                                                            {"label", &SalesAmountLineRow::label},
                                                            {"amount", &SalesAmountLineRow::amount},
                                                            {"tooltip", &SalesAmountLineRow::tooltip},
                                                            {"canOpen", &SalesAmountLineRow::canOpen}},
                                                           [](const SalesAmountLineRow& r) { return r.key; }, this)),
      breakup_(new KeyedListModel<SalesFigureLine>({{"key", &SalesFigureLine::key},
                                                    {"sign", &SalesFigureLine::sign},
                                                    {"label", &SalesFigureLine::label},
                                                    {"amount", &SalesFigureLine::amount},
                                                    {"exact", &SalesFigureLine::exact},
                                                    {"tone", &SalesFigureLine::tone},
                                                    {"canOpen", &SalesFigureLine::canOpen}},
                                                   [](const SalesFigureLine& r) { return r.key; }, this)),
      tiles_(new KeyedListModel<SalesTile>({{"key", &SalesTile::key},
                                            {"caption", &SalesTile::caption},
                                            {"value", &SalesTile::value},
                                            {"foot", &SalesTile::foot},
                                            {"canOpen", &SalesTile::canOpen}},
                                           [](const SalesTile& r) { return r.key; }, this)),
      months_(new KeyedListModel<SalesMonthBar>({{"key", &SalesMonthBar::key},
                                                 {"label", &SalesMonthBar::label},
                                                 {"value", &SalesMonthBar::value},
                                                 {"fraction", &SalesMonthBar::fraction},
                                                 {"partial", &SalesMonthBar::partial},
                                                 {"canOpen", &SalesMonthBar::canOpen},
                                                 {"index", &SalesMonthBar::index}},
                                                [](const SalesMonthBar& r) { return r.key; }, this)),
      tabs_(new KeyedListModel<SalesTab>({{"id", &SalesTab::id},
                                          {"label", &SalesTab::label},
                                          {"count", &SalesTab::count},
                                          {"selected", &SalesTab::selected}},
                                         [](const SalesTab& r) { return r.id; }, this)),
      rows_(new KeyedListModel<SalesRankedRow>({{"key", &SalesRankedRow::key},
                                                {"kind", &SalesRankedRow::kind},
                                                {"label", &SalesRankedRow::label},
                                                {"initials", &SalesRankedRow::initials},
                                                {"amount", &SalesRankedRow::amount},
                                                {"exact", &SalesRankedRow::exact},
                                                {"share", &SalesRankedRow::share},
                                                {"bills", &SalesRankedRow::bills},
                                                {"fraction", &SalesRankedRow::fraction},
                                                {"previous", &SalesRankedRow::previous},
                                                {"canOpen", &SalesRankedRow::canOpen},
                                                {"customerLink", &SalesRankedRow::customerLink},
                                                {"first", &SalesRankedRow::first},
                                                {"negative", &SalesRankedRow::negative},
                                                {"section", &SalesRankedRow::section},
                                                {"row", &SalesRankedRow::row},
                                                {"heading", &SalesRankedRow::heading},
                                                {"note", &SalesRankedRow::note},
                                                {"more", &SalesRankedRow::more},
                                                {"moreKey", &SalesRankedRow::moreKey},
                                                {"showTop", &SalesRankedRow::showTop},
                                                {"infoTitle", &SalesRankedRow::infoTitle},
                                                {"info", &SalesRankedRow::info},
                                                {"caveats", &SalesRankedRow::caveats},
                                                {"rank", &SalesRankedRow::rank},
                                                {"detail", &SalesRankedRow::detail},
                                                {"barColor", &SalesRankedRow::barColor}},
                                               [](const SalesRankedRow& r) { return r.key; }, this)),
      bridge_(amountModel(this)),
      month_(new SalesMonthFocusState(this)) {
  setLogPrefix(QStringLiteral("[SALES DASHBOARD] "));
  // The two section pointers are how fetchSection(), acceptSectionReply() and sectionSettled()
  // tell which request they are handling.
  contributionPart_ = addSection(SectionKind::Page);
  summaryPart_ = addSection(SectionKind::Aside);
  // setSearch() restarts this timer at each change, so a read starts 300 ms after the last one:
  // changes at 0, 100 and 250 ms lead to a single read at 550 ms.
  debounce_.setSingleShot(true);
  debounce_.setInterval(300);
  connect(&debounce_, &QTimer::timeout, this, [this] { read(); });
}

void FinalSalesScreenState::open(const QVariantMap& p) {
  // Comes before the read is launched, because the later reply handlers drop their answer when
  // isShown() is false.
  setShown(true);
  SalesInputs in = SalesInputs::read(p);
  // Opened without the sync revision (the phone explorer): the company's last sync as the app holds it, so an
  // answer kept before a newer sync elsewhere is never shown.
  if (in.syncRevision.isEmpty() && services_.lastSynced) in.syncRevision = services_.lastSynced(in.companyGuid);
  open(std::move(in));
}

void FinalSalesScreenState::open(SalesInputs in) {
  // in_ follows the period chosen on the screen, since choosePeriod() writes to it. Reopening with
  // the first dates after the user picked others is therefore a fresh opening, while reopening
  // with unchanged inputs keeps the data, the search and the chosen comparison.
  if (opened_ && in.companyGuid == in_.companyGuid && in.from == in_.from && in.to == in_.to && in.compare == in_.compare &&
      in.compareFrom == in_.compareFrom && in.compareTo == in_.compareTo && in.syncRevision == in_.syncRevision &&
      in.route == in_.route) {
    // Only the name (or the tab) changed: the data stays.
    in_.companyName = in.companyName;
    emit frameChanged();
    return;
  }
  opened_ = true;
  in_ = std::move(in);
  // A search still waiting on the timer belongs to the former inputs and would start a second
  // read.
  debounce_.stop();
  month_->close();
  // The key holds the company and the period but not the sync revision. Without clearing it, an
  // opening that differs only in revision would keep the older sales by place.
  geographyKey_.clear();
  mainSelection_.clear();
  comparing_ = in_.compare;
  relation_ = comparing_ ? QStringLiteral("lastYear") : QStringLiteral("off");
  // The comparison dates are filled even when the comparison is off, because selection() sends
  // them with the request. They start as the same dates a year back: 20240401 to 20250331 gives
  // 20230401 to 20240331.
  compareFrom_ = shift(in_.from, -1);
  compareTo_ = shift(in_.to, -1);
  // A given comparison counts only when it runs forward and does not overlap the period.
  if (!in_.compareFrom.isEmpty() && !in_.compareTo.isEmpty() && in_.compareFrom <= in_.compareTo &&
      !overlaps(in_.compareFrom, in_.compareTo, in_.from, in_.to)) {
    // Dates given by the opener that equal last year's keep the lastYear relation; any others make
    // it custom, provided the comparison is on.
    compareFrom_ = in_.compareFrom, compareTo_ = in_.compareTo;
    if (comparing_ && (compareFrom_ != shift(in_.from, -1) || compareTo_ != shift(in_.to, -1))) relation_ = QStringLiteral("custom");
  }
  tab_ = in_.initialTab;
  // Both replies are dropped before the read, so figures of the former company or period can't
  // pass for the new ones.
  summary_.reset();
  dashboard_.reset();
  search_.clear();
  limit_ = 3;
  // -1 stands for no chosen month.
  selected_ = -1;
  emit frameChanged();
  emit geographyChanged();
  read();
}

// What the summary, matching sales and dashboard requests have in common. The comparison dates go
// along whether or not the comparison is shown, which is why turning it off, or on again with the
// same dates, needs no new read.
Json FinalSalesScreenState::selection() const {
  Json s{{"companyGuid", json::toStd(in_.companyGuid)},
         {"fromDate", json::toStd(in_.from)},
         {"toDate", json::toStd(in_.to)},
         {"compareFromDate", json::toStd(compareFrom_)},
         {"compareToDate", json::toStd(compareTo_)}};
  if (!in_.syncRevision.isEmpty()) s["syncRevision"] = json::toStd(in_.syncRevision);
  return s;
}

namespace {
// This text is a mark as well as a message: acceptSectionReply() compares the held reason with it
// to learn that the dashboard request failed. Both places must go on using this constant.
const std::string kSalesComparisonUnread = "Comparison could not be read. Current Sales remain available.";

void markComparisonUnread(Json& summary) {
  // No later answer to the same read will bring the comparison, so it stops being pending at the
  // moment the reason is set.
  summary["comparison_pending"] = false;
  summary["comparison_reason"] = kSalesComparisonUnread;
}
}  // namespace

// The matching sales, and the summary alone while none is held; once the matching sales are in, the whole
// dashboard (the comparison, the summary) under the same read.
void FinalSalesScreenState::read() {
  // The stamp just before the requests: the replies' prepared messages belong to this session.
  asked_ = {selection(), search_, limit_, PreparedLoadingMessages::currentSession()};
  emit summaryChanged();
  // Launched after asked_ is filled, as the handlers take selection, query and limit from there.
  // The live search_ and limit_ may change while replies are on their way.
  launchAndLog(reload(), QStringLiteral("[SALES DASHBOARD] "));
}

QCoro::Task<Json> FinalSalesScreenState::fetchSection(ScreenSection* section) {
  const FinalSalesDashboardApi api(in_.route);
  if (section == summaryPart_) {
    auto job = api.summary(asked_.selection);
    co_return co_await std::move(job);
  }
  // The request is held in a variable and awaited at the end. Awaiting it right here would put off
  // the sales by place until this reply had come.
  auto job = api.contribution(asked_.selection, asked_.limit, asked_.query);
  prepareGeography();  // asked after the matching sales, before the summary
  co_return co_await std::move(job);
}

bool FinalSalesScreenState::acceptSectionReply(ScreenSection* section, Json& reply) {
  if (section == summaryPart_) {
    // The whole dashboard may have come first: its summary stays.
    if (summary_) return true;
    // at() throws when the reply has no summary, so a malformed reply leaves summary_ empty.
    summary_ = reply.at("summary");
    // The whole dashboard failed first: its comparison is not read, in the summary too.
    if (dashboard_ && member(member(*dashboard_, "contribution"), "comparison_unavailable_reason") == kSalesComparisonUnread)
      markComparisonUnread(*summary_);
    // The chosen month is an index into the former chart and may mean another month in the new
    // one.
    selected_ = -1;
    buildSummary();
    return true;
  }
  // At this stage the dashboard holds the contribution alone; completeDashboard() later puts the
  // full reply in its place. contributionForDisplay() may throw, and since it runs before the
  // assignment, the held dashboard then stays as it was.
  dashboard_ = Json{{"contribution", contributionForDisplay(reply)}};
  preparedLoading_ = PreparedLoadingMessages::fromJson(member(reply, "prepared_loading"), asked_.session);
  // Records which query the held rows answer, which can differ from what is typed by now.
  shownQuery_ = asked_.query.trimmed();
  return true;
}

void FinalSalesScreenState::sectionSettled(ScreenSection* section) {
  if (section == summaryPart_) {
    // A summary that did settle was already built and announced by acceptSectionReply(), so the
    // signal is needed just for the other case.
    if (!section->settled()) emit summaryChanged();
    return;
  }
  if (!section->settled()) {
    emit contributionChanged();
    return;
  }
  buildContribution();
  // The request's token and its question are passed by value. A newer read overwrites asked_, yet
  // this call still asks its own question, carries its own session stamp and can tell that it has
  // been overtaken.
  launchAndLog(completeDashboard(section->currentRequest(), asked_.selection, asked_.query, asked_.limit, asked_.session),
               QStringLiteral("[SALES DASHBOARD] "));
}

// Sales by place reads its top level once per company and period (searches keep it), without the
// comparison; the place view takes it from here.
void FinalSalesScreenState::prepareGeography() {
  const QString key = in_.companyGuid + u'|' + in_.from + u'|' + in_.to;
  // Searches, view-all reads and a newly turned on comparison leave the key alone and end here.
  // open(), choosePeriod() and retry() clear it to force a new read.
  if (key == geographyKey_) return;
  geographyKey_ = key;
  geography_.reset();
  Json sel{{"companyGuid", json::toStd(in_.companyGuid)}, {"fromDate", json::toStd(in_.from)}, {"toDate", json::toStd(in_.to)},
           {"geoPath", Json::array()}};
  if (!in_.syncRevision.isEmpty()) sel["syncRevision"] = json::toStd(in_.syncRevision);
  const FinalSalesDashboardApi api(in_.route);
  // One request with a shared outcome: readGeography() awaits it here, and geographyRead() hands
  // the same one to the place view, which then need not ask again.
  geographyRead_ = SharedOutcome<Json>::start(api.geography(std::move(sel), 3));
  // Sent while the read is still running, so the place view can take hold of it at once instead of
  // waiting for the reply.
  emit geographyChanged();
  readGeography(key, geographyRead_);
}

// Returns an empty variant until a first read has been started, so the receiver can tell that
// there is nothing to wait for.
QVariant FinalSalesScreenState::geographyRead() const {
  return geographyRead_.valid() ? QVariant::fromValue(geographyRead_) : QVariant();
}

// Key and outcome are taken by value because they must outlive the caller, which goes on at the
// first await.
QCoro::Task<void> FinalSalesScreenState::readGeography(QString key, SharedOutcome<Json> read) {
  QPointer<FinalSalesScreenState> self(this);
  try {
    Json reply = co_await read.get();
    // self is tested first, since the screen may be gone after the await. The key then drops a
    // late reply: if the period changed from A to B meanwhile, the answer for A no longer matches.
    if (self && self->isShown() && key == geographyKey_) geography_ = std::move(reply);
  } catch (const std::exception&) {
    // The place view shows its own failure.
  }
}

// Second stage of a read: fetches the full dashboard after the matching sales are shown. Success
// replaces both held replies; failure keeps the current sales and marks just the comparison as
// unread.
QCoro::Task<void> FinalSalesScreenState::completeDashboard(quint64 token, Json sel, QString query, int limit,
                                                           LoadingSessionStamp session) {
  QPointer<FinalSalesScreenState> self(this);
  const FinalSalesDashboardApi api(in_.route);
  try {
    const Json reply = co_await api.dashboard(std::move(sel), limit, query);
    // Nothing of the screen may be touched before this test, as it may be destroyed, hidden or
    // busy with a newer request by now.
    if (!self || !self->isShown() || !self->contributionPart_->isCurrent(token)) co_return;
    // The new dashboard is put together on the side, so if contributionForDisplay() throws,
    // dashboard_ still holds the matching sales that the failure branch needs.
    Json whole = reply;
    whole["contribution"] = contributionForDisplay(reply);
    dashboard_ = std::move(whole);
    preparedLoading_ = PreparedLoadingMessages::fromJson(member(reply, "prepared_loading"), session);
    // This summary wins over the one requested alone: if that arrives later, acceptSectionReply()
    // leaves this in place.
    summary_ = reply.at("summary");
    selected_ = -1;  // a new summary clears the chosen month
    buildSummary();
    buildContribution();
  } catch (const std::exception&) {
    // The same tests are needed again, because a failed request also ends after an await. Without
    // a held contribution there is nothing to mark.
    if (!self || !self->isShown() || !self->contributionPart_->isCurrent(token) || !dashboard_) co_return;
    Json contribution = member(*dashboard_, "contribution");
    contribution["comparison_pending"] = false;
    contribution["comparison_unavailable_reason"] = kSalesComparisonUnread;
    dashboard_ = Json{{"contribution", std::move(contribution)}};
    // If the summary has not arrived yet, acceptSectionReply() finds the reason in the
    // contribution and marks the summary then.
    if (summary_) {
      markComparisonUnread(*summary_);
      buildSummary();
    }
    buildContribution();
  }
}

// Normally passes the contribution through. When the screen was opened for sales_ledgers, the
// separate ledger_tab takes the place of all the tabs, so the user can't move to another one. The
// test is on the opening tab, not on tab_, which changes with taps.
Json FinalSalesScreenState::contributionForDisplay(const Json& reply) const {
  Json c = salesMap(member(reply, "contribution"));
  if (in_.initialTab != u"sales_ledgers") return c;
  const Json& ledger = salesMap(member(c, "ledger_tab"));
  bool found = false;
  if (member(ledger, "id") == "sales_ledgers")
    for (const Json* s : salesMaps(member(ledger, "sections"))) found = found || member(*s, "id") == "sales_ledger";
  // A reply passes when ledger_tab has the id sales_ledgers and one of its sections has the id
  // sales_ledger. Otherwise the reply is refused as a whole, so the page doesn't show an empty tab
  // as if there were no sales.
  if (!found) throw FormatError(QStringLiteral("Sales without items ledger answer is missing"));
  // Json::array keeps this a list with one element, which is the form shownTab() and
  // buildContribution() walk through.
  c["tabs"] = Json::array({ledger});
  return c;
}

// The order matters: the running read is given up first, then the rows are rebuilt, which empties
// them while they don't match the typed text, and last the timer starts the new read.
void FinalSalesScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  debounce_.stop();
  limit_ = 3;
  awaitRead();  // the running read's replies are dropped
  buildContribution();
  debounce_.start();
}

// Needs no read, because the held contribution carries all of its tabs.
void FinalSalesScreenState::setTab(const QString& id) {
  if (id == tab_) return;
  tab_ = id;
  buildContribution();
}

// section is an index into the sections of the tab now shown. A tap during a read, on a missing
// section or on one without has_more does nothing.
void FinalSalesScreenState::viewAll(int section) {
  const Json& sections = member(shownTab(), "sections");
  if (reading() || !sections.is_array() || section < 0 || section >= int(sections.size())) return;
  const Json& s = sections[size_t(section)];
  if (!sales_parts::flag(s, "has_more")) return;
  // The limit holds for the whole request, not for this section alone, and stays in force for
  // later reads until a new search, new dates or showTop() brings it back to 3.
  limit_ = sales_contribution::matchCount(s);
  read();
}

void FinalSalesScreenState::showTop() {
  if (reading() || limit_ == 3) return;
  limit_ = 3;
  read();
}

void FinalSalesScreenState::compareOn() {
  // Turning on is the previous period; when that is already the comparison nothing is read again.
  const auto [from, to] = previousPeriod(in_.from, in_.to);
  comparing_ = true;
  relation_ = QStringLiteral("before");
  selected_ = -1;
  // The held figures were already read with these dates, so showing them is enough.
  if (from == compareFrom_ && to == compareTo_) {
    emit frameChanged();
    buildSummary();
    return;
  }
  compareFrom_ = from;
  compareTo_ = to;
  month_->close();
  // summary_ has to be emptied: acceptSectionReply() keeps a summary it already holds, so the old
  // comparison would otherwise stay until the full dashboard came.
  summary_.reset();
  dashboard_.reset();
  limit_ = 3;
  emit frameChanged();
  read();
}

// Shared end of applyDates() and applyCompare(). The dates must have been checked by the caller,
// which also sets the chosen label, the relation and whether the comparison is on.
void FinalSalesScreenState::choosePeriod(const QString& from, const QString& to, const QString& compareFrom,
                                         const QString& compareTo) {
  month_->close();
  debounce_.stop();
  in_.from = from;
  in_.to = to;
  compareFrom_ = compareFrom;
  compareTo_ = compareTo;
  summary_.reset();
  dashboard_.reset();
  limit_ = 3;
  selected_ = -1;
  geographyKey_.clear();
  geography_.reset();
  emit frameChanged();
  // Both builds run with nothing held, which clears the old figures and rows before the reply for
  // the new period comes.
  buildSummary();
  buildContribution();
  read();
}

void FinalSalesScreenState::applyDates(const QVariantMap& period) {
  const QString from = period.value(QStringLiteral("fromYmd")).toString(), to = period.value(QStringLiteral("toYmd")).toString();
  // The order test compares texts, which is sound because both were just found to be valid
  // yyyyMMdd dates.
  if (!QDate::fromString(from, kYmd).isValid() || !QDate::fromString(to, kYmd).isValid() || from > to) return;
  // Kept before the early return, since the same dates may have been chosen under another label,
  // and the control should show the new one.
  mainSelection_ = period;
  if (from == in_.from && to == in_.to) {
    emit frameChanged();
    return;
  }
  // New dates compare with the period before them.
  const auto [cf, ct] = previousPeriod(from, to);
  choosePeriod(from, to, cf, ct);
}

void FinalSalesScreenState::applyCompare(const QVariantMap& choice) {
  const QVariantMap main = choice.value(QStringLiteral("main")).toMap(), compare = choice.value(QStringLiteral("compare")).toMap();
  const QString from = main.value(QStringLiteral("fromYmd")).toString(), to = main.value(QStringLiteral("toYmd")).toString();
  const QString cf = compare.value(QStringLiteral("fromYmd")).toString(), ct = compare.value(QStringLiteral("toYmd")).toString();
  // Refuses an incomplete or overlapping choice before any state changes, so the present
  // comparison stays as it is.
  if (from.isEmpty() || to.isEmpty() || cf.isEmpty() || ct.isEmpty() || overlaps(from, to, cf, ct)) return;
  relation_ = choice.value(QStringLiteral("relation")).toString();
  // Applying a comparison turns it on, so an empty or off relation would contradict comparing_ and
  // becomes custom.
  if (relation_.isEmpty() || relation_ == u"off") relation_ = QStringLiteral("custom");
  comparing_ = true;
  if (from == in_.from && to == in_.to && cf == compareFrom_ && ct == compareTo_) {
    emit frameChanged();
    buildSummary();
    return;
  }
  mainSelection_ = main;
  choosePeriod(from, to, cf, ct);
}

void FinalSalesScreenState::removeComparison() {
  comparing_ = false;
  // The months come from chart without a comparison and from compare_chart with one, so an index
  // chosen in one list must not carry over to the other.
  selected_ = -1;
  emit frameChanged();
  buildSummary();
}

void FinalSalesScreenState::retry() {
  // The key stays set even when the sales by place failed. Without clearing it, prepareGeography()
  // would return early and a retry would not ask for them again.
  geographyKey_.clear();
  read();
}

// The drill gets the full selection as JSON text, comparison dates included, so it can ask for the
// same period by itself. The route and the loading messages go along just when there are some.
void FinalSalesScreenState::openDrill(const QString& kind, const QString& key) {
  if (!services_.open) return;
  QVariantMap p{{QStringLiteral("selection"), json::toQString(selection().dump())},
                {QStringLiteral("kind"), kind},
                {QStringLiteral("drillKey"), key},
                {QStringLiteral("companyName"), in_.companyName}};
  if (in_.route) p.insert(QStringLiteral("call"), QVariant::fromValue(in_.route));
  if (preparedLoading_) p.insert(QStringLiteral("loadingMessages"), QVariant::fromValue(preparedLoading_));
  services_.open(ScreenIds::salesDrill, p);
}

void FinalSalesScreenState::openFigure(const QString& key) {
  // key is the name of a summary field, and a figure opens only if that field holds a number.
  if (!summary_ || !sales_parts::present(*summary_, json::toStd(key).c_str())) return;
  openDrill(QStringLiteral("all"), key);
}

void FinalSalesScreenState::openRow(int index) {
  const auto& list = rows_->rows();
  // The list is flat, and an entry with a negative row has no reply row behind it, so it can't be
  // opened.
  if (index < 0 || index >= int(list.size()) || !list[size_t(index)].canOpen || list[size_t(index)].row < 0) return;
  const SalesRankedRow& r = list[size_t(index)];
  // section and row lead from the flat list back to the reply. They fit because
  // buildContribution() fills rows_ from this same tab; changing dashboard_ or tab_ without
  // rebuilding would make them point elsewhere.
  const Json& row = member(member(shownTab(), "sections")[size_t(r.section)], "rows")[size_t(r.row)];
  openDrill(sales_parts::text(row, "kind"), sales_parts::text(row, "key"));
}

void FinalSalesScreenState::openCustomer(int index) {
  const auto& list = rows_->rows();
  // Unlike openRow(), this also waits for a running read to end.
  if (reading() || index < 0 || index >= int(list.size()) || !list[size_t(index)].customerLink || !services_.open) return;
  const SalesRankedRow& r = list[size_t(index)];
  const Json& row = member(member(shownTab(), "sections")[size_t(r.section)], "rows")[size_t(r.row)];
  services_.openCustomer(in_.companyName, sales_parts::text(row, "label"), in_.companyGuid, sales_parts::text(row, "ledger_guid"), in_.from, in_.to);
}

void FinalSalesScreenState::toggleBreakup() {
  breakupOpen_ = !breakupOpen_;
  emit summaryChanged();
}

void FinalSalesScreenState::selectMonth(int index) {
  // A second tap on the chosen month clears it: with 4 chosen, 4 gives -1 and 5 gives 5.
  selected_ = index == selected_ ? -1 : index;
  emit summaryChanged();
}

void FinalSalesScreenState::openMonth(int index, QRectF barRect, QColor barColor) {
  // Works without a comparison only, as the index counts into chart, not compare_chart.
  if (!summary_ || comparing_) return;
  const Json& chart = member(*summary_, "chart");
  if (!chart.is_array() || index < 0 || index >= int(chart.size())) return;
  const Json& point = chart[size_t(index)];
  if (!member(point, "period_from_date").is_string() || !member(point, "period_to_date").is_string()) {
    if (services_.snack) services_.snack(QStringLiteral("Month details are unavailable. Refresh Sales and try again."));
    return;
  }
  // One sheet at a time: a second month's tap does nothing while one is open.
  if (month_->isOpen()) return;
  // The dates come from the chart point itself, not from in_, so the sheet reads the span that the
  // tapped bar stands for. No comparison dates are sent.
  Json sel{{"companyGuid", json::toStd(in_.companyGuid)}, {"fromDate", point.at("period_from_date")},
           {"toDate", point.at("period_to_date")}};
  if (!in_.syncRevision.isEmpty()) sel["syncRevision"] = json::toStd(in_.syncRevision);
  month_->setServices(services_);
  month_->openMonth(std::move(sel), sales_parts::text(point, "label"), in_.companyName, in_.route);
  if (services_.overlay)
    services_.overlay(ScreenIds::salesMonth, {{QStringLiteral("sheet"), QVariant::fromValue<QObject*>(month_)},
                                              {QStringLiteral("barRect"), barRect},
                                              {QStringLiteral("barColor"), barColor.isValid() ? barColor : QColor(0xFF15803D)}});
}

// Returns a reference into dashboard_, which is valid until that is replaced, so don't keep it
// across a read. When nothing matches, it refers to a static empty object, and callers must check
// for the sections they want.
const Json& FinalSalesScreenState::shownTab() const {
  static const Json none = Json::object();
  if (!dashboard_) return none;
  const Json& tabs = member(member(*dashboard_, "contribution"), "tabs");
  if (!tabs.is_array()) return none;
  for (const Json& t : tabs)
    if (sales_parts::text(t, "id") == tab_) return t;
  return none;
}

void FinalSalesScreenState::buildSummary() {
  if (summary_) {
    breakup_->setRows(sales_summary::breakup(*summary_));
    plainBreakup_->setRows(sales_summary::plainBreakup(*summary_));
    tiles_->setRows(sales_summary::tiles(*summary_));
    months_->setRows(sales_summary::months(*summary_, comparing_));
  } else {
    breakup_->setRows({});
    plainBreakup_->setRows({});
    tiles_->setRows({});
    months_->setRows({});
  }
  // A choice past the end is dropped: index 11 with 6 bars left becomes -1.
  if (selected_ >= int(months_->rows().size())) selected_ = -1;
  emit summaryChanged();
  emit frameChanged();
}

// Same order as tabLabels(), so an index into one list fits the other.
QStringList FinalSalesScreenState::tabIds() const {
  QStringList out;
  for (const SalesTab& t : tabs_->rows()) out << t.id;
  return out;
}

QStringList FinalSalesScreenState::tabLabels() const {
  QStringList out;
  for (const SalesTab& t : tabs_->rows()) out << t.label;
  return out;
}

void FinalSalesScreenState::buildContribution() {
  std::vector<SalesTab> tabs;
  if (dashboard_) {
    const Json& list = member(member(*dashboard_, "contribution"), "tabs");
    if (list.is_array()) {
      bool known = false;
      for (const Json& t : list) known = known || sales_parts::text(t, "id") == tab_;
      // If the reply lacks the chosen tab, the first one is taken and tab_ itself changes; with no
      // tabs at all it becomes empty. This has to come before the pills and rows, which both
      // depend on tab_.
      if (!known) tab_ = list.empty() ? QString() : sales_parts::text(list[0], "id");
      for (const Json& t : list) {
        // A pill counts its matches only when its tab has one section.
        const Json& sections = member(t, "sections");
        const bool one = sections.is_array() && sections.size() == 1;
        const QString count = one && sales_parts::present(sections[0], "matched_count") ? OnbFmt::count(sales_parts::num(sections[0], "matched_count")) : QString();
        tabs.push_back({sales_parts::text(t, "id"), sales_parts::text(t, "label"), count, sales_parts::text(t, "id") == tab_});
      }
    }
  }
  tabs_->setRows(tabs);
  // While the held rows answer another search than the typed one, the list is empty rather than
  // showing matches for the wrong text.
  rows_->setRows(matchesSearch() ? sales_contribution::rows(shownTab(), reading(), comparing_) : std::vector<SalesRankedRow>());
  bridge_->setRows(dashboard_ && matchesSearch() ? sales_contribution::bridge(member(*dashboard_, "contribution"), tab_)
                                                 : std::vector<SalesAmount>());
  emit contributionChanged();
}

FinalDateSelection FinalSalesScreenState::mainSelection() const {
  // The chosen label holds while its dates are the period's; else a custom range.
  if (mainSelection_.value(QStringLiteral("fromYmd")).toString() == in_.from &&
      mainSelection_.value(QStringLiteral("toYmd")).toString() == in_.to)
    return finalSelectionFromMap(mainSelection_);
  FinalDateSelection s;
  s.fromYmd = in_.from;
  s.toYmd = in_.to;
  return s;
}

// Carries the dates without a preset label.
FinalDateSelection FinalSalesScreenState::comparisonSelection() const {
  FinalDateSelection s;
  s.fromYmd = compareFrom_;
  s.toYmd = compareTo_;
  return s;
}

QString FinalSalesScreenState::periodText() const { return OnbFmt::window(in_.from, in_.to); }
QString FinalSalesScreenState::comparisonText() const { return OnbFmt::window(compareFrom_, compareTo_); }

QString FinalSalesScreenState::comparisonNote() const {
  if (!comparing_ || !summary_ || !member(*summary_, "comparison_label").is_string()) return {};
  const QDate last = QDate::fromString(compareTo_, kYmd);
  // Builds the end date the way the label is expected to end. With compareTo_ 20240331 and a label
  // ending in "31 Mar 2024" there is no note; a label ending in "15 Mar 2024" gives one, because
  // the figures stop before the chosen end.
  const QString end = QString::number(last.day()) + u' ' + OnbFmt::monthAbbrev(last.month()) + u' ' + QString::number(last.year());
  const QString label = sales_parts::text(*summary_, "comparison_label");
  if (label.endsWith(end)) return {};
  return QStringLiteral("Figures use ") + label + QStringLiteral(" (books end earlier).");
}

QString FinalSalesScreenState::netCompact() const { return summary_ ? sv::compact(sales_parts::num(*summary_, "net_sales")) : QString(); }
QString FinalSalesScreenState::netExactLine() const {
  if (!summary_) return {};
  const QString basis = sales_parts::text(*summary_, "basis");
  // The separator is added together with the basis, so a missing basis leaves no loose dot.
  return sv::exact(sales_parts::num(*summary_, "net_sales")) + (basis.isEmpty() ? QString() : QStringLiteral(" · ") + basis);
}
// The same test that openFigure() makes for net_sales, so the figure looks tappable exactly when a
// tap would lead somewhere.
bool FinalSalesScreenState::netOpens() const { return summary_ && sales_parts::present(*summary_, "net_sales"); }
QStringList FinalSalesScreenState::comparisonLines() const {
  return summary_ ? sales_summary::comparison(*summary_, comparing_, comparing_) : QStringList();
}
QStringList FinalSalesScreenState::summaryCaveats() const { return summary_ ? sv::caveats(*summary_) : QStringList(); }
QStringList FinalSalesScreenState::summaryInformation() const { return summary_ ? sv::information(*summary_) : QStringList(); }
QStringList FinalSalesScreenState::contributionInformation() const {
  return dashboard_ ? sv::information(member(*dashboard_, "contribution")) : QStringList();
}
QStringList FinalSalesScreenState::monthLines() const {
  if (!summary_ || selected_ < 0) return {};
  // Must follow the same choice as the months built in buildSummary(), or the lines would describe
  // another month than the chosen bar.
  const Json& list = member(*summary_, comparing_ ? "compare_chart" : "chart");
  if (!list.is_array() || selected_ >= int(list.size())) return {};
  return sales_summary::monthLines(list[size_t(selected_)], comparing_);
}
QString FinalSalesScreenState::monthPill() const {
  // The index is checked again here because selectMonth() stores whatever it is given.
  if (selected_ < 0 || selected_ >= int(months_->rows().size())) return {};
  const SalesMonthBar& b = months_->rows()[size_t(selected_)];
  return b.label + QStringLiteral("  ") + b.value;
}

QString FinalSalesScreenState::title() const {
  return dashboard_ ? sales_parts::text(member(*dashboard_, "contribution"), "title") : QString();
}
QStringList FinalSalesScreenState::status() const {
  // Before the first reply there is no contribution to describe, so a running read gets a fixed
  // line and an idle screen gets none.
  return dashboard_ ? sales_contribution::status(member(*dashboard_, "contribution"), comparing_, reading())
                      : (reading() ? QStringList{QStringLiteral("Reading matching sales…")} : QStringList());
}
QStringList FinalSalesScreenState::contributionCaveats() const {
  return dashboard_ ? sv::caveats(member(*dashboard_, "contribution")) : QStringList();
}
QString FinalSalesScreenState::comparisonUnavailable() const {
  // Holds either the reason sent with the reply or the one completeDashboard() puts in after a
  // failure.
  return dashboard_ ? sales_parts::text(member(*dashboard_, "contribution"), "comparison_unavailable_reason") : QString();
}
// The same object serves each month sheet. It belongs to the screen, so whoever receives it must
// not delete it.
QObject* FinalSalesScreenState::monthObject() const { return month_; }
