/*
 * Runs the state behind the purchase page and its month page: it reads one dashboard reply for a
 * company, period, supplier and ledger, and turns it into list models and small view structs for
 * the page. The path is open or a changed input, then read, load and fetch, after which
 * acceptOwnedReply holds the reply and compose rebuilds the drawn parts from it. Tab, toggle and
 * month choices call compose again on the held reply, while a new period, search text or row limit
 * needs a new read. Taps come back as positions in the reply, are checked against it once more,
 * and become properties for the next page. The number in searchWait_ ties these together: when it
 * moves on, a search still waiting gives up.
 */
#include "final/purchase/screen/purchase_dashboard_screen.h"

#include "kits/final_shared/final_date_control.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/purchase/purchase_evidence.h"
#include "final/purchase/purchase_json.h"
#include "final/purchase/purchase_readers.h"
#include "final/purchase/screen/purchase_dashboard_ids.h"
#include "final/purchase/screen/purchase_question_screen.h"
#include "final/purchase/screen/purchase_views.h"
#include "final/question_bank/built_question_destination.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final_records/final_question_listing.h"
#include "kits/qb/final_question_api.h"
#include "kits/base/navigator.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_chart_state.h"

#include <QPointer>
#include <QRegularExpression>
#include <set>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace purchase_json;

namespace {

const QString kDashboardLog = u"[PURCHASE DASHBOARD] "_s;

FinalDateSelection customPeriod(const QString& from, const QString& to) {
  FinalDateSelection s;  // a custom range
  s.fromYmd = from;
  s.toYmd = to;
  return s;
}

// A missing key and an empty text both give nullopt, so a page opened with a blank supplier
// compares equal to one opened with none, and a blank month label does not set one.
std::optional<QString> dashboardOptionalText(const QVariantMap& p, const QString& key) {
  const QString v = p.value(key).toString();
  return v.isEmpty() ? std::nullopt : std::optional(v);
}

// Months, ledgers, top rows and questions share this row shape, each filling just the fields it
// draws. rowIndex is the row's position in the list the reply gave, which the page hands back to
// the open methods, so it must not be renumbered after filtering or sorting.
KeyedListModel<PurchaseDashRow>* rowModel(QObject* parent) {
  return new KeyedListModel<PurchaseDashRow>({{"rowKey", &PurchaseDashRow::key},
                                              {"initials", &PurchaseDashRow::initials},
                                              {"label", &PurchaseDashRow::label},
                                              {"secondary", &PurchaseDashRow::secondary},
                                              {"note", &PurchaseDashRow::note},
                                              {"extra", &PurchaseDashRow::extra},
                                              {"main", &PurchaseDashRow::main},
                                              {"exact", &PurchaseDashRow::exact},
                                              {"first", &PurchaseDashRow::first},
                                              {"opens", &PurchaseDashRow::opens},
                                              {"rowIndex", &PurchaseDashRow::index}},
                                             [](const PurchaseDashRow& r) { return r.key; }, parent);
}

// The row amount: money that reads as a number compact over exact; anything else through the purchase figure.
void dashboardAmount(PurchaseDashRow& r, const Json& figure, const QString& defaultKind) {
  // The figure's own kind wins over the caller's. composeTop passes the kind of the tab's hero, so
  // a row without a kind is worded like the total above it.
  const QString kind = at(figure, "kind").is_string() ? str(at(figure, "kind")) : defaultKind;
  const std::optional<double> n = QbFields::number(at(figure, "value"));
  if (kind == u"money" && n) {
    r.main = QbMoney::compact(n);
    r.exact = QbMoney::exactText(at(figure, "value"));
    return;
  }
  // Money without a readable number, and other kinds, come here. The figure is const and may not
  // be an object at all, so a copy or a fresh object takes the settled kind before it is worded.
  Json copy = figure.is_object() ? figure : Json::object();
  copy["kind"] = json::toStd(kind);
  const QVariantMap f = purchase_views::figure(copy, false, true);
  r.main = f.value(u"main"_s).toString();
  r.exact = f.value(u"exact"_s).toString();
}

// The texts are worked out by line() when a view asks for a role, not when the rows are set, which
// matters for a month page that may hold hundreds of ledgers.
KeyedListModel<PurchaseMonthLedger>* monthLedgerModel(QObject* parent) {
  return new KeyedListModel<PurchaseMonthLedger>({{"rowKey", &PurchaseMonthLedger::key},
                                                  {"label", [](const PurchaseMonthLedger& r) { return r.line().label; }},
                                                  {"main", [](const PurchaseMonthLedger& r) { return r.line().amount; }},
                                                  {"exact", [](const PurchaseMonthLedger& r) { return r.line().exact; }},
                                                  {"opens", [](const PurchaseMonthLedger& r) { return r.line().tappable; }},
                                                  {"rowIndex", &PurchaseMonthLedger::index}},
                                                 [](const PurchaseMonthLedger& r) { return r.key; }, parent);
}

// Keys of a keyed model must differ.
template <typename Row>
std::vector<Row> unique(std::vector<Row> rows) {
  // The first row with a key keeps it and a repeat gets its position added: a, a, b becomes a,
  // a#1, b. A key thus stays the same between replies as long as it does not repeat.
  std::set<QString> seen;
  for (size_t i = 0; i < rows.size(); ++i)
    if (!seen.insert(rows[i].key).second) rows[i].key += u"#"_s + QString::number(i);
  return rows;
}


// The accounting evidence cards of an answer as the views draw them; `withoutBridge` leaves its item bridge out.
std::vector<PurchaseEvidenceCardRow> evidenceCardsOf(const Json& answer, bool withoutBridge) {
  std::vector<PurchaseEvidenceCardRow> out;
  if (!answer.is_object()) return out;
  // A copy only to leave the bridge out: an overview holds up to 500 ledgers.
  Json withoutIt;
  // The copy is made just when there is a bridge to erase. Otherwise withoutIt stays null, and
  // that null is what picks the answer itself below.
  if (withoutBridge && answer.contains("item_bridge")) {
    withoutIt = answer;
    withoutIt.erase("item_bridge");
  }
  const Json& shown = withoutIt.is_null() ? answer : withoutIt;
  int index = 0;
  for (const PurchaseEvidenceCard& card : PurchaseAccountingEvidence::cards(shown)) {
    // A line's index counts within its card and cardIndex counts the cards, in the order
    // PurchaseAccountingEvidence::cards gives them. openEvidence looks a tap up by this pair, so
    // no card or line may be skipped here without the same being done there.
    QVariantList lines;
    int li = 0;
    for (const PurchaseEvidenceLine& l : card.lines)
      lines << QVariantMap{{u"key"_s, l.viewKey}, {u"label"_s, plainText(at(l.figure, "label"))}, {u"opens"_s, l.opens},
                           {u"index"_s, li++}, {u"figure"_s, purchase_views::figure(l.figure, false, true)}};
    out.push_back({card.viewKey, card.title, card.period, card.reason, card.info, lines, index++});
  }
  return out;
}

KeyedListModel<PurchaseEvidenceCardRow>* evidenceModel(QObject* parent) {
  return new KeyedListModel<PurchaseEvidenceCardRow>(
      {{"cardKey", &PurchaseEvidenceCardRow::key}, {"title", &PurchaseEvidenceCardRow::title},
       {"period", &PurchaseEvidenceCardRow::period}, {"reason", &PurchaseEvidenceCardRow::reason},
       {"info", &PurchaseEvidenceCardRow::info}, {"lines", &PurchaseEvidenceCardRow::lines},
       {"cardIndex", &PurchaseEvidenceCardRow::cardIndex}},
      [](const PurchaseEvidenceCardRow& r) { return r.key; }, parent);
}

}  // namespace

namespace purchase_dashboard {

// Everything outside ASCII letters and digits separates words. "north supply co" gives NS, from
// its first two words; "metro" gives ME, two letters of its single word; a name with no such
// character gives the dot, so the badge is not left blank.
QString initials(const QString& name) {
  static const QRegularExpression kSplit(u"[^A-Za-z0-9]+"_s);
  const QStringList pieces = name.split(kSplit, Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return u"·"_s;
  if (pieces.size() == 1) return pieces[0].left(2).toUpper();
  return (pieces[0].left(1) + pieces[1].left(1)).toUpper();
}

QString bridgeLine(const Json& b) {
  // Both tests are needed: a value must read as a number and also be a JSON number, so a count
  // held as text is shown as missing.
  const auto count = [&](const char* key) {
    const std::optional<double> n = QbFields::number(at(b, key));
    return n && at(b, key).is_number() ? OnbFmt::count(n) : OnbFmt::kMissing;
  };
  // A null difference is worded as unavailable, while a difference of zero is still written as an
  // amount. The two must stay apart, because zero says the sides agree and null says nothing.
  const Json& d = at(b, "difference");
  return count("item_bill_count") + u" bills with items · "_s + count("no_item_bill_count") + u" without · difference "_s +
         (d.is_null() ? u"unavailable"_s : QbMoney::exactText(d));
}

// The next limit must be larger than the present one: with limit 3, a next_limit of 10 allows more
// and a next_limit of 3 does not, so loadMore cannot repeat the same read. The integer test also
// lets loadMore take next_limit as a number without checking it again.
bool canLoadMore(const Json& part, qint64 limit) {
  const Json& next = at(part, "next_limit");
  return at(part, "has_more").is_boolean() && at(part, "has_more").get<bool>() && next.is_number_integer() &&
         next.get<qint64>() > limit;
}

}  // namespace purchase_dashboard

QCoro::Task<QVariant> PurchaseDashboardServices::push(QString id, QVariantMap p) {
  return Navigator::instance().push(std::move(id), std::move(p));
}

// The arguments are taken by value because they must live in the coroutine until the question has
// opened, when the caller's own may be gone. The context is a QPointer, so it turns null if the
// page is destroyed meanwhile.
QCoro::Task<void> PurchaseDashboardServices::openBuilt(QPointer<QObject> context, CallRoutePtr call, QString company,
                                                       QString companyName, Json entry, QString from, QString to) {
  // The family is filled in on a copy before the listing is parsed from it; a family already given
  // by the entry is kept.
  Json listing = entry;
  if (!listing.contains("family")) listing["family"] = "Purchase";
  BuiltQuestionArgs args{context, std::make_shared<const FinalQuestionApi>(call), company, companyName, from,
                         to,      FinalQuestionListing::fromJson(listing)};
  co_await openBuiltQuestion(std::move(args));
}

// The models are made once and later refilled with setRows, so what the page has bound to stays
// the same object through each new reply.
FinalPurchaseScreenState::FinalPurchaseScreenState(QObject* parent)
    : ScreenState(parent),
      months_(rowModel(this)),
      ledgerRows_(rowModel(this)),
      monthLedgers_(monthLedgerModel(this)),
      topRows_(rowModel(this)),
      topTabs_(new KeyedListModel<PurchaseDashTab>(
          {{"key", &PurchaseDashTab::key}, {"label", &PurchaseDashTab::label}, {"count", &PurchaseDashTab::count}},
          [](const PurchaseDashTab& t) { return t.key; }, this)),
      questions_(rowModel(this)),
      bridgeEvidence_(evidenceModel(this)),
      overviewEvidence_(evidenceModel(this)),
      tabEvidence_(evidenceModel(this)) {}

FinalPurchaseScreenState::~FinalPurchaseScreenState() = default;

// Opening again with the same inputs keeps the reply, search, tab and period the user had. Any
// difference in route, company, period, supplier or ledger starts over with reset and a read.
void FinalPurchaseScreenState::open(const QVariantMap& p) {
  setShown(true);
  const QDate today = Clock::instance().indiaToday();
  // Two spellings of the period are accepted, and fromYmd and toYmd win over fromDate and toDate
  // when both are given.
  QString from = p.value(u"fromYmd"_s).toString(), to = p.value(u"toYmd"_s).toString();
  if (from.isEmpty()) from = p.value(u"fromDate"_s).toString();
  if (to.isEmpty()) to = p.value(u"toDate"_s).toString();
  // A page opened without its period (a walk through every screen) shows the financial year to today.
  if (to.isEmpty()) to = today.toString(u"yyyyMMdd"_s);
  // From April to December the year begins on 1 April of this year; from January to March it
  // begins on 1 April of the year before.
  if (from.isEmpty()) from = QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1).toString(u"yyyyMMdd"_s);
  const CallRoutePtr route = purchaseCallRoute(p.value(u"call"_s));
  const auto supplier = dashboardOptionalText(p, u"supplierGuid"_s), ledger = dashboardOptionalText(p, u"ledgerGuid"_s);
  // The comparison uses the period after its defaults are filled in, so a page opened twice
  // without dates on one day counts as the same. opened_ makes sure the first opening never does.
  const bool same = opened_ && route == route_ && companyGuid_ == p.value(u"companyGuid"_s).toString() && fromYmd_ == from &&
                    toYmd_ == to && supplierGuid_ == supplier && ledgerGuid_ == ledger;
  // The company name and month label are taken before the early return, since they change wording
  // and not what is read. A new label alone therefore shows without another read.
  companyName_ = p.value(u"companyName"_s).toString();
  monthLabel_ = dashboardOptionalText(p, u"monthLabel"_s);
  Q_EMIT inputsChanged();
  if (same) return;
  opened_ = true;
  route_ = route;
  call_ = p.value(u"call"_s);
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  fromYmd_ = from;
  toYmd_ = to;
  supplierGuid_ = supplier;
  ledgerGuid_ = ledger;
  if (const QString t = p.value(u"initialTab"_s).toString(); t == u"items" || t == u"ledgers") tab_ = t;
  // reset must come before read: the request takes its dates from period_, which reset builds from
  // the dates just stored.
  reset();
  read();
}

void FinalPurchaseScreenState::reset() {
  // Moving the number on stops a search still waiting from the inputs before, which would
  // otherwise start a read of its own after this one.
  ++searchWait_;
  period_ = customPeriod(fromYmd_, toYmd_);
  search_.clear();
  searchOpen_ = false;
  tab_ = u"suppliers"_s;
  limit_ = 3;
  Q_EMIT inputsChanged();
}

void FinalPurchaseScreenState::close() {
  ++searchWait_;
  setShown(false);
}

// The dates come from period_, the one picked on the page, and not from fromYmd_ and toYmd_, which
// keep what the page was opened with and serve the comparison in open.
PurchaseQuestionScope FinalPurchaseScreenState::scope() const {
  PurchaseQuestionScope s;
  s.questionId = u"purchase.overview"_s;
  s.companyGuid = companyGuid_;
  s.fromDate = period_.fromYmd;
  s.toDate = period_.toYmd;
  s.supplierGuid = supplierGuid_;
  s.ledgerGuid = ledgerGuid_;
  s.search = search_;
  return s;
}

void FinalPurchaseScreenState::read() { launchAndLog(load(), kDashboardLog); }

QCoro::Task<void> FinalPurchaseScreenState::load() {
  // This read already carries the current search text, so a waiting search is dropped. Clearing
  // the reply first means nothing from the earlier inputs can be drawn or tapped while the new one
  // is on its way.
  ++searchWait_;
  reply_.reset();
  co_await reload();
}

QCoro::Task<Json> FinalPurchaseScreenState::fetch() {
  const FinalPurchaseDashboardApi api{PurchaseQuestionApi(route_)};
  // A month page has no way to load further rows in steps, so it asks for up to 500 at once; the
  // ordinary page asks for limit_, which begins at 3 and grows through loadMore.
  auto job = api.load(scope(), monthPage() ? 500 : limit_);
  co_return co_await std::move(job);
}

// The reply is moved into a new const object and never changed afterwards. A later reply replaces
// the pointer instead, so rows that still refer to the earlier one do not see it change under
// them.
bool FinalPurchaseScreenState::acceptOwnedReply(Json& reply) {
  reply_ = std::make_shared<const Json>(std::move(reply));
  return true;
}

QString FinalPurchaseScreenState::failureText(const std::exception& e) {
  // The dashboard's own errors carry a text meant for the user; any other exception gives its raw
  // what(). The same text goes to the log and to the page.
  const auto* f = dynamic_cast<const VelmoraError*>(&e);
  const QString text = f ? f->userMessage() : QString::fromUtf8(e.what());
  vlog::print(kDashboardLog + u"read failed: "_s + text);
  return text;
}

// Typing does not read at once. The old reply goes immediately, because it answers another search,
// and the limit returns to the first three rows; the read follows when typing has paused.
void FinalPurchaseScreenState::searchChanged(const QString& text) {
  search_ = text;
  // Each keystroke takes a new number. With keys at 0 and 200 ms, the first wait wakes at 280 ms,
  // finds a newer number and ends; the second wakes at 480 ms, finds its own and reads.
  const quint64 wait = ++searchWait_;
  reply_.reset();
  limit_ = 3;
  awaitRead();
  launchAndLog(searchWait(wait), kDashboardLog);
}

QCoro::Task<void> FinalPurchaseScreenState::searchWait(quint64 wait) {
  // The state may be destroyed during the sleep, so after it members are reached through self
  // alone, and the null test has to come first.
  QPointer<FinalPurchaseScreenState> self(this);
  co_await Clock::instance().sleep(280ms);
  if (!self || !self->isShown() || self->searchWait_ != wait) co_return;
  self->read();
}

void FinalPurchaseScreenState::toggleSearch() {
  searchOpen_ = !searchVisible();
  announceFlow();
}

// Picking the dates already in force is ignored, so it costs no read and keeps the reply. A real
// change keeps the search, tab and row limit.
void FinalPurchaseScreenState::dateChanged(const QVariantMap& selection) {
  if (selection.value(u"fromYmd"_s).toString() == period_.fromYmd && selection.value(u"toYmd"_s).toString() == period_.toYmd)
    return;
  period_ = finalSelectionFromMap(selection);
  Q_EMIT inputsChanged();
  read();
}

void FinalPurchaseScreenState::setTab(const QString& tab) {
  // tab_ is used directly as the key of a part of the reply, so a name outside these three is
  // refused. No read is needed to switch, since one reply holds the three parts.
  if (tab != u"suppliers" && tab != u"items" && tab != u"ledgers") return;
  tab_ = tab;
  compose();
  announceFlow();
}

void FinalPurchaseScreenState::loadMore() {
  if (!shownReply() || !purchase_dashboard::canLoadMore(part(tab_.toUtf8().constData()), limit_)) return;
  // next_limit is a new total, not a step: going from 3 to 10 reads the first ten rows again, not
  // the next seven. The limit belongs to the whole request, so it stays in force when the tab
  // changes.
  limit_ = at(part(tab_.toUtf8().constData()), "next_limit").get<qint64>();
  read();
}

void FinalPurchaseScreenState::toggleLedgers() {
  ledgersExpanded_ = !ledgersExpanded_;
  compose();
  announceFlow();
}

void FinalPurchaseScreenState::toggleBridge() {
  bridgeOpen_ = !bridgeOpen_;
  compose();
  announceFlow();
}

// Callers always get an object, empty when there is no reply or the part is missing, so they can
// look up keys without a null test. The reference points into the held reply or the static empty
// object; do not keep it past a point where reply_ may be replaced.
const Json& FinalPurchaseScreenState::part(const char* key) const {
  static const Json empty = Json::object();
  const Json& p = reply_ ? at(*reply_, key) : empty;
  return p.is_object() ? p : empty;
}

QString FinalPurchaseScreenState::title() const { return monthLabel_ ? *monthLabel_ + u" purchases"_s : u"Purchase"_s; }

QString FinalPurchaseScreenState::periodText() const {
  return OnbFmt::window(period_.fromYmd, period_.toYmd);
}

PurchasePalette FinalPurchaseScreenState::colours() const { return purchase_views::colours(); }

QStringList FinalPurchaseScreenState::information() const {
  // Without a reply the list is empty; with a reply that explains nothing there is one line saying
  // so. The page can thus tell not yet known from not given.
  if (!reply_) return {};
  const Json& overview = part("overview");
  QStringList out;
  if (const QString basis = plainText(at(overview, "basis")); !basis.isEmpty()) out << basis;
  out << purchase_views::informationLines(at(overview, "field_info"));
  if (out.isEmpty()) out << u"The explanation is unavailable."_s;
  return out;
}

// Offered on the company's whole purchases alone: a month label, a supplier or a ledger each turns
// it off, as does a blank company.
bool FinalPurchaseScreenState::askVelmora() const {
  return !companyGuid_.trimmed().isEmpty() && !monthLabel_ && !supplierGuid_ && !ledgerGuid_;
}

bool FinalPurchaseScreenState::overviewAvailable() const { return reply_ && purchaseAvailable(&part("overview")); }

PurchaseReadState FinalPurchaseScreenState::readCard() const {
  // Failure is tested first because a failed read also leaves no reply, and the next test would
  // then show it as still loading. The overview's own state counts only once a reply is there.
  if (failed()) return purchase_views::readState(nullptr, false, true);
  if (reading() || !reply_) return purchase_views::readState(nullptr, true, false);
  return purchase_views::readState(&part("overview"), false, false);
}

// This also runs without a reply: the parts are then empty objects and the steps below clear their
// models, so rows of an earlier reply do not linger.
void FinalPurchaseScreenState::compose() {
  const Json& overview = part("overview");
  composeHeadline(overview);
  composeEvidence(overview);
  composeBreakup(overview);
  composeTop();
  composeBridge();
  composeQuestions();
}

void FinalPurchaseScreenState::composeHeadline(const Json& overview) {
  // The headline.
  const Json& heroFigure = at(overview, "hero");
  // A value that reads as a number is shown compact with the exact amount beside it. Anything else
  // is worded by the purchase figure and leaves the exact text empty.
  const std::optional<double> heroValue = QbFields::number(at(heroFigure, "value"));
  hero_ = {.company = OnbLedgerName::displayCase(companyName_),
           .label = at(heroFigure, "label").is_string() ? str(at(heroFigure, "label")) : u"Purchases"_s,
           .main = heroValue ? QbMoney::compact(heroValue) : purchase_views::figure(heroFigure, true).value(u"main"_s).toString(),
           .exact = heroValue ? QbMoney::exactText(at(heroFigure, "value")) : QString(),
           .opens = at(heroFigure, "drill").is_object(),
           .basis = plainText(at(overview, "basis")),
           .trendNote = at(overview, "trend").is_object() && !at(overview, "trend").empty() ? QString()
                                                                                            : u"Monthly purchases are unavailable."_s};
  // The months of the overview's trend.
  std::vector<PurchaseDashRow> months;
  // openMonth and selectMonth build this same list again from the trend and find the month by its
  // position in it, so the order here must stay as trendRows gives it.
  const Json monthRows = purchase_views::trendRows(at(overview, "trend"));
  for (size_t i = 0; i < monthRows.size(); ++i) {
    const Json& m = monthRows[i];
    PurchaseDashRow r;
    r.key = u"purchase-month-"_s + plainText(at(m, "key"));
    r.label = purchase_views::monthLabel(m);
    // A month can be opened only when both its ends are given as text; openMonth makes the same
    // test before it moves on.
    r.opens = at(m, "from_date").is_string() && at(m, "to_date").is_string();
    r.index = int(i);
    dashboardAmount(r, m, u"money"_s);
    months.push_back(std::move(r));
  }
  months_->setRows(unique(std::move(months)));
  // The same months as the report chart draws them, each run of valued months its own chart.
  trendView_ = shownReply() && at(overview, "trend").is_object() && !at(overview, "trend").empty()
                   ? purchase_views::trend(at(overview, "trend"), selectedMonth_)
                   : QVariantMap();
  const QVariantList charts = trendView_.value(u"charts"_s).toList();
  while (trendPoints_.size() < size_t(charts.size())) trendPoints_.push_back(OnbChartState::pointModel(this));
  // The set of point models grows and never shrinks. If three runs become one, the second and
  // third models are emptied but kept, so a chart still holding one from trendPoints has a live
  // object.
  for (size_t i = 0; i < trendPoints_.size(); ++i) {
    std::vector<OnbPoint> points;
    if (i < size_t(charts.size()))
      for (const QVariant& pt : charts[qsizetype(i)].toMap().value(u"points"_s).toList()) {
        const QVariantMap m = pt.toMap();
        points.push_back({m.value(u"key"_s).toString(), m.value(u"label"_s).toString(), m.value(u"value"_s).toDouble(),
                          m.value(u"partial"_s).toBool(), std::nullopt, std::nullopt, std::nullopt});
      }
    trendPoints_[i]->setRows(std::move(points));
  }
}

void FinalPurchaseScreenState::composeEvidence(const Json& overview) {
  // The accounting evidence: the bridge under its door, the overview's and the tab's without it; a month page
  // shows the whole overview's.
  const bool shown = shownReply();
  // The bridge is wrapped alone under its own key, so the cards come from it and nothing else in
  // the items part. openEvidence wraps it in the same way, which keeps the card positions equal.
  bridgeEvidence_->setRows(shown && !monthPage() && at(part("items"), "item_bridge").is_object() && !at(part("items"), "item_bridge").empty()
                              ? evidenceCardsOf(Json{{"item_bridge", at(part("items"), "item_bridge")}}, false)
                              : std::vector<PurchaseEvidenceCardRow>());
  // Without a reply the lists are emptied. On a month page there is no door for the bridge, so the
  // overview keeps its bridge card there and the other two lists stay empty.
  overviewEvidence_->setRows(shown ? evidenceCardsOf(overview, !monthPage()) : std::vector<PurchaseEvidenceCardRow>());
  tabEvidence_->setRows(shown && !monthPage() ? evidenceCardsOf(part(tab_.toUtf8().constData()), true) : std::vector<PurchaseEvidenceCardRow>());
}

void FinalPurchaseScreenState::composeBreakup(const Json& overview) {
  // The ledger breakup.
  const Json& rows = at(overview, "rows");
  // rowCount is what the reply holds, while row_count is the reply's own total. With a limit of 3
  // and 12 ledgers in all, the heading says 12 and the list has 3.
  const int rowCount = rows.is_array() ? int(rows.size()) : 0;
  const std::optional<double> count = QbFields::number(at(overview, "row_count"));
  QString heading = u"Purchase ledger breakup"_s;
  if (count) heading += u"  "_s + OnbFmt::count(count) + (*count == 1 ? u" ledger"_s : u" ledgers"_s);
  std::vector<PurchaseDashRow> ledgers;
  // On a month page this list stays empty, as monthLedgers_ takes its place. Elsewhere the first
  // three held rows show until the breakup is expanded, then all held ones.
  for (int i = 0; !monthPage() && i < rowCount && (ledgersExpanded_ || i < 3); ++i) {
    const Json& row = rows[size_t(i)];
    PurchaseDashRow r;
    r.index = i;
    r.key = u"purchase-row-"_s + plainText(at(row, "key"));
    r.label = OnbLedgerName::displayCase(plainText(at(row, "label")));
    r.opens = at(row, "drill").is_object();
    dashboardAmount(r, row, u"money"_s);
    ledgers.push_back(std::move(r));
  }
  ledgerRows_->setRows(unique(std::move(ledgers)));
  // A month page lists every ledger the reply holds, each worded as the breakup line when it is shown.
  std::vector<PurchaseMonthLedger> monthLedgers;
  if (monthPage()) {
    monthLedgers.reserve(size_t(rowCount));
    for (int i = 0; i < rowCount; ++i)
      monthLedgers.push_back({u"purchase-row-"_s + plainText(at(rows[size_t(i)], "key")), i, reply_, &rows[size_t(i)]});
  }
  monthLedgers_->setRows(unique(std::move(monthLedgers)));
  const bool hasMore = at(overview, "has_more").is_boolean() && at(overview, "has_more").get<bool>();
  summary_.clear();
  if (monthPage() && shownReply() && overviewAvailable()) {
    // monthLabel_ is read here without a test of its own, so monthPage() has to be true only when
    // a label is set.
    summary_ = purchase_views::summary(overview, false, true, *monthLabel_);
    summary_[u"footer"_s] = hasMore;
    summary_[u"empty"_s] = rowCount ? QString()
                           : at(overview, "empty_message").is_string() ? str(at(overview, "empty_message"))
                                                                       : u"No matching Purchase ledgers."_s;
  }
  // The toggle works on rows already held and viewAll leads to the rest. With 10 rows held and
  // more to come, the closed list has just the toggle, and the opened one has "Show fewer ledgers"
  // and viewAll. With 3 rows held there is no toggle, and viewAll shows at once if there is more.
  breakup_ = {.heading = heading,
              .empty = rowCount ? QString()
                       : at(overview, "empty_message").is_string() ? str(at(overview, "empty_message"))
                                                                   : u"No matching Purchase ledgers."_s,
              .toggle = rowCount <= 3 ? QString()
                        : ledgersExpanded_ ? u"Show fewer ledgers"_s
                                           : u"View all "_s + plainText(at(overview, "row_count")) + u" Purchase ledgers"_s,
              .viewAll = (ledgersExpanded_ || rowCount <= 3) && hasMore,
              .caveats = purchase_views::caveats(overview)};
}

void FinalPurchaseScreenState::composeTop() {
  // The top card.
  const Json& tabPart = part(tab_.toUtf8().constData());
  std::vector<PurchaseDashTab> tabs;
  for (const auto& [key, label] : {std::pair{"suppliers", "Suppliers"}, std::pair{"items", "Items"}, std::pair{"ledgers", "Ledgers"}}) {
    // The counts come from each tab's own part, so the tabs not chosen show theirs too. A missing
    // count leaves the text blank, which differs from a count of zero.
    const std::optional<double> n = QbFields::number(at(part(key), "row_count"));
    tabs.push_back({QString::fromLatin1(key), QString::fromLatin1(label), n ? OnbFmt::count(n) : QString()});
  }
  topTabs_->setRows(std::move(tabs));
  std::vector<PurchaseDashRow> top;
  // The hero's kind becomes the default for the rows, the shown total and the full total, so a tab
  // that counts something other than money is not worded as money throughout.
  const QString kind = at(at(tabPart, "hero"), "kind").is_string() ? str(at(at(tabPart, "hero"), "kind")) : u"money"_s;
  const Json& tabRows = at(tabPart, "rows");
  if (tabRows.is_array())
    for (size_t i = 0; i < tabRows.size(); ++i) {
      const Json& row = tabRows[i];
      PurchaseDashRow r;
      r.key = u"purchase-row-"_s + plainText(at(row, "key"));
      const QString label = OnbLedgerName::displayCase(plainText(at(row, "label")));
      r.initials = purchase_dashboard::initials(label);
      r.label = label;
      r.secondary = plainText(at(row, "secondary"));
      if (const QString g = str(at(row, "supplier_gstin")); !g.isEmpty()) r.extra << u"Recorded supplier GSTIN: "_s + g;
      if (at(row, "supplier_carries_company_gstin").is_boolean() && at(row, "supplier_carries_company_gstin").get<bool>())
        r.extra << u"Carries your GSTIN, check the master"_s;
      r.note = plainText(at(row, "note"));
      r.first = i == 0;
      r.opens = at(row, "drill").is_object();
      r.index = int(i);
      dashboardAmount(r, row, kind);
      top.push_back(std::move(r));
    }
  topRows_->setRows(unique(std::move(top)));
  const bool tabAvailable = shownReply() && purchaseAvailable(&tabPart);
  // The shown total covers the listed rows and stays blank when the reply has none; the full total
  // is the tab's hero.
  PurchaseDashShownTotal shownTotal;
  if (at(tabPart, "shown_total").is_object()) {
    PurchaseDashRow s;
    dashboardAmount(s, at(tabPart, "shown_total"), kind);
    shownTotal = {.caption = plainText(at(tabPart, "shown_count")) + u" shown"_s, .main = s.main, .exact = s.exact};
  }
  PurchaseDashRow full;
  dashboardAmount(full, at(tabPart, "hero"), kind);
  const QString noun = tab_ == u"suppliers" ? u"suppliers"_s : tab_ == u"items" ? u"items"_s : u"purchase ledgers"_s;
  QString empty;
  // The empty text is for a tab that was answered and has no rows. The reply's own wording is
  // preferred, in the order empty_message, state_message, reason, before the general sentence.
  if (tabAvailable && topRows_->rows().empty())
    empty = at(tabPart, "empty_message").is_string()   ? str(at(tabPart, "empty_message"))
            : at(tabPart, "state_message").is_string() ? str(at(tabPart, "state_message"))
            : at(tabPart, "reason").is_string()        ? str(at(tabPart, "reason"))
                                                       : u"No matching purchase entries."_s;
  // Without a shown reply available and unavailable are both false, so the card claims neither;
  // with one, exactly one of them is true.
  top_ = {.available = tabAvailable,
          .unavailable = shownReply() && !tabAvailable,
          .readCard = purchase_views::readState(&tabPart, false, false),
          .empty = empty,
          .shownTotal = shownTotal,
          .fullMain = full.main,
          .fullExact = full.exact,
          .more = tabAvailable && purchase_dashboard::canLoadMore(tabPart, limit_),
          .viewAll = u"View all "_s + noun};
}

void FinalPurchaseScreenState::composeBridge() {
  // The reconciliation door.
  const Json& bridge = at(part("items"), "item_bridge");
  bridge_ = {.shown = shownReply() && bridge.is_object() && !bridge.empty(),
             .line = purchase_dashboard::bridgeLine(bridge),
             .open = bridgeOpen_};
}

void FinalPurchaseScreenState::composeQuestions() {
  // The questions.
  std::vector<PurchaseDashRow> questions;
  // The questions lie at the top of the reply, beside the parts and not inside one. None is
  // skipped, so a row's index is its place in the list openQuestion reads.
  const Json& dir = reply_ ? at(*reply_, "questions") : nullJson();
  if (dir.is_array())
    for (size_t i = 0; i < dir.size(); ++i) {
      PurchaseDashRow r;
      r.key = u"purchase-question-"_s + plainText(at(dir[i], "id"));
      r.label = plainText(at(dir[i], "wording"));
      r.opens = true;
      r.index = int(i);
      questions.push_back(std::move(r));
    }
  questions_->setRows(unique(std::move(questions)));
}

// The question is the one passed in or, failing that, the part's own. The period is the one picked
// on the page, so the next page opens on what the user was looking at.
QVariantMap FinalPurchaseScreenState::questionProperties(const Json& p, const Json* question, const Json* row) const {
  const Json& q = question ? *question : at(p, "question");
  QVariantMap m{{u"listingId"_s, plainText(at(q, "id"))},
                {u"wording"_s, plainText(at(q, "wording"))},
                {u"companyGuid"_s, companyGuid_},
                {u"companyName"_s, companyName_},
                {u"fromYmd"_s, period_.fromYmd},
                {u"toYmd"_s, period_.toYmd},
                {u"topN"_s, 3},
                {u"call"_s, call_}};
  if (supplierGuid_) m.insert(u"supplierGuid"_s, *supplierGuid_);
  if (ledgerGuid_) m.insert(u"ledgerGuid"_s, *ledgerGuid_);
  // A row opens with its drill and a blank search, while a question without a row carries the
  // page's search along. With "steel" typed, openOverview passes "steel" and openTopRow passes
  // nothing.
  if (row) {
    const Json& drill = at(*row, "drill");
    m.insert(u"drillJson"_s, QString::fromUtf8(json::dump(drill.is_object() ? drill : Json::object())));
    m.insert(u"drillLabel"_s, plainText(at(*row, "label")));
    m.insert(u"search"_s, QString());
  } else {
    m.insert(u"search"_s, search_);
  }
  return m;
}

void FinalPurchaseScreenState::push(QString id, QVariantMap properties) {
  // The lambda captures nothing and gets its values as parameters, because a coroutine copies its
  // parameters into its own frame while the lambda object is gone after this statement. Captures
  // would dangle once the push waits.
  launchAndLog(
      [](PurchaseDashboardServicesPtr services, QString i, QVariantMap p) -> QCoro::Task<void> {
        co_await services->push(i, p);
      }(services_, std::move(id), std::move(properties)),
      kDashboardLog);
}

void FinalPurchaseScreenState::openHero() {
  const Json& h = at(part("overview"), "hero");
  if (shownReply() && at(h, "drill").is_object()) push(ScreenIds::purchaseQuestion, questionProperties(part("overview"), nullptr, &h));
}

void FinalPurchaseScreenState::openLedger(int index) {
  const Json& rows = at(part("overview"), "rows");
  // The index comes from the page and may belong to an earlier reply, so it is checked against the
  // rows held now. A row without a drill has nothing to open, and the tap does nothing.
  if (!shownReply() || !rows.is_array() || index < 0 || size_t(index) >= rows.size() || !at(rows[size_t(index)], "drill").is_object()) return;
  push(ScreenIds::purchaseQuestion, questionProperties(part("overview"), nullptr, &rows[size_t(index)]));
}

void FinalPurchaseScreenState::openTopRow(int index) {
  const Json& p = part(tab_.toUtf8().constData());
  const Json& rows = at(p, "rows");
  if (!shownReply() || !rows.is_array() || index < 0 || size_t(index) >= rows.size() || !at(rows[size_t(index)], "drill").is_object()) return;
  push(ScreenIds::purchaseQuestion, questionProperties(p, nullptr, &rows[size_t(index)]));
}

void FinalPurchaseScreenState::openOverview() {
  if (shownReply()) push(ScreenIds::purchaseQuestion, questionProperties(part("overview"), nullptr, nullptr));
}

void FinalPurchaseScreenState::openTab() {
  if (shownReply()) push(ScreenIds::purchaseQuestion, questionProperties(part(tab_.toUtf8().constData()), nullptr, nullptr));
}

// The month's own dates replace the page's period. Supplier, ledger and route go along, but the
// search text does not, so the month page starts unsearched.
void FinalPurchaseScreenState::openMonth(int index) {
  const Json rows = purchase_views::trendRows(at(part("overview"), "trend"));
  if (!shownReply() || index < 0 || size_t(index) >= rows.size()) return;
  const Json& m = rows[size_t(index)];
  if (!at(m, "from_date").is_string() || !at(m, "to_date").is_string()) return;
  QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"fromYmd"_s, str(at(m, "from_date"))},
                {u"toYmd"_s, str(at(m, "to_date"))}, {u"monthLabel"_s, plainText(at(m, "label"))}, {u"call"_s, call_}};
  if (supplierGuid_) p.insert(u"supplierGuid"_s, *supplierGuid_);
  if (ledgerGuid_) p.insert(u"ledgerGuid"_s, *ledgerGuid_);
  push(ScreenIds::purchaseMonth, p);
}

void FinalPurchaseScreenState::openQuestion(int index) {
  const Json& dir = reply_ ? at(*reply_, "questions") : nullJson();
  if (!shownReply() || !dir.is_array() || index < 0 || size_t(index) >= dir.size()) return;
  const Json& entry = dir[size_t(index)];
  // This destination has its own page and is opened through openBuilt. The other entries go to the
  // purchase question page, with an empty part because the entry itself is the question.
  if (isText(at(entry, "destination"), "built_purchase_rate_trend")) {
    launchAndLog(services_->openBuilt(QPointer<QObject>(this), route_, companyGuid_, companyName_, entry,
                                      period_.fromYmd, period_.toYmd),
                 kDashboardLog);
    return;
  }
  push(ScreenIds::purchaseQuestion, questionProperties(Json::object(), &entry, nullptr));
}

// The comparison is found by its id in the reply's question list, not by a fixed position. If the
// reply does not list it, nothing opens.
void FinalPurchaseScreenState::openComparison() {
  const Json& dir = reply_ ? at(*reply_, "questions") : nullJson();
  if (!shownReply() || !dir.is_array()) return;
  for (const Json& e : dir)
    if (isText(at(e, "id"), "purchase.comparison")) {
      push(ScreenIds::purchaseQuestion, questionProperties(Json::object(), &e, nullptr));
      return;
    }
}

void FinalPurchaseScreenState::openEvidence(const QString& source, int card, int line) {
  if (!shownReply()) return;
  const Json& p = source == u"bridge" ? part("items") : source == u"tab" ? part(tab_.toUtf8().constData()) : part("overview");
  // The answer must be cut exactly as composeEvidence cut it, bridge alone or bridge left out, or
  // card and line would point at another figure. It is a copy, so the erase leaves the held reply
  // whole.
  Json answer = source == u"bridge" ? Json{{"item_bridge", at(p, "item_bridge")}} : p;
  if (source != u"bridge" && !monthPage()) answer.erase("item_bridge");
  const std::vector<PurchaseEvidenceCard> cards = PurchaseAccountingEvidence::cards(answer);
  if (card < 0 || size_t(card) >= cards.size() || line < 0 || size_t(line) >= cards[size_t(card)].lines.size()) return;
  const PurchaseEvidenceLine& l = cards[size_t(card)].lines[size_t(line)];
  // The figure stands in for a row: its drill and label go to the next page, with the question of
  // the part it came from.
  if (l.opens) push(ScreenIds::purchaseQuestion, questionProperties(p, nullptr, &l.figure));
}

QObject* FinalPurchaseScreenState::trendPoints(int run) const {
  return run >= 0 && size_t(run) < trendPoints_.size() ? trendPoints_[size_t(run)] : nullptr;
}

void FinalPurchaseScreenState::selectMonth(int row) {
  if (!shownReply()) return;
  const Json rows = purchase_views::trendRows(at(part("overview"), "trend"));
  // A position outside the list, such as -1, clears the choice. Otherwise the month's key is kept
  // and not its position, so the choice still names the same month if a later reply has a
  // different list.
  if (row < 0 || size_t(row) >= rows.size()) selectedMonth_.reset();
  else selectedMonth_ = plainText(at(rows[size_t(row)], "key"));
  compose();
  announceFlow();
}

bool FinalPurchaseScreenState::amountLineStacked(double width, double textScale) const {
  return purchase_views::amountLineStacked(width, textScale);
}

// This uses the page's own inputs and no part of the reply, so it works while a read is running or
// after one has failed.
void FinalPurchaseScreenState::openPlaces() {
  QVariantMap p{{u"companyGuid"_s, companyGuid_},
                {u"companyName"_s, companyName_},
                {u"fromYmd"_s, period_.fromYmd},
                {u"toYmd"_s, period_.toYmd},
                {u"path"_s, QStringList()},
                {u"title"_s, u"Purchases by place"_s},
                {u"call"_s, call_}};
  if (supplierGuid_) p.insert(u"supplierGuid"_s, *supplierGuid_);
  if (ledgerGuid_) p.insert(u"ledgerGuid"_s, *ledgerGuid_);
  push(ScreenIds::purchasePlaces, p);
}
