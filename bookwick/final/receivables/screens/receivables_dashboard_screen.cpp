/*
 * Drives the receivables home page from one read object, which holds the answer, the dates, the
 * chosen tab and the balances list's flags. Each change the read reports comes into changed(),
 * which rebuilds the cards, the bill-age summary and the lists at once and publishes the ageing
 * feed in a later turn of the event loop. User actions mostly alter the read and let that same
 * path redraw the page. The rest of the code gathers the dates, company and route for the screens
 * opened from here. Everything depends on open() having created the read, so methods check for it
 * first.
 */
#include "final/receivables/screens/receivables_dashboard_screen.h"

#include "core/async.h"
#include "final/customer_analysis/ledger/customer_ledger_screen_ids.h"
#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/bill_age_views.h"
#include "final/receivables/receivables_home_texts.h"
#include "final/receivables/receivables_loaders.h"
#include "final/receivables/screens/about_dialog.h"
#include "final/receivables/screens/receivables_screen_ids.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/mobile_screen_ids.h"

#include <QPointer>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace bas = bill_age_split;
namespace bav = bill_age_views;
namespace rh = receivables_home;

namespace {

const QString kPrefix = QStringLiteral("[RECEIVABLES-HOME] ");

// Lets a push, which returns the opened page's result, be launched where only a task without a
// value is wanted. The task is taken by value so that it lives in this coroutine's frame until it
// finishes.
QCoro::Task<> dropResult(QCoro::Task<QVariant> opened) { co_await std::move(opened); }

// The order of the keys is their priority: the first one with a non-empty value wins, and an empty
// value is passed over like a missing one.
QString firstOf(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const QString v = p.value(QString::fromLatin1(k)).toString();
    if (!v.isEmpty()) return v;
  }
  return {};
}

// Null becomes empty text, so a missing name or id never shows up as the word "null".
QString receivablesDashboardText(const Json& v) { return v.is_null() ? QString() : json::textForm(v); }

// A member of a map held elsewhere, in place; null for a missing key or a value that is no map.
const Json& field(const Json& map, const char* key) {
  static const Json none;
  if (!map.is_object()) return none;
  const auto it = map.find(key);
  return it == map.end() ? none : *it;
}

// By value: the maps it reads are often the read's temporaries.
Json member(const Json& map, const char* key) {
  if (!map.is_object()) return Json();
  const auto it = map.find(key);
  return it == map.end() ? Json() : *it;
}

// Compares as text, which agrees with day order as long as both dates are written year, month, day
// at fixed width. Equal dates return the first.
QString earlier(const QString& a, const QString& b) { return QString::compare(b, a) < 0 ? b : a; }

}  // namespace

namespace {
// The home read over the cloud, its ageing day the date service's reference date.
class ReceivablesDashboardHomeServices final : public ReceivablesHomeServices {
 public:
  QCoro::Task<std::optional<QString>> loadAsOn() override;
};
}  // namespace

// An empty reference date is turned into no value, so that the home read can tell "no day known"
// from a real day.
QCoro::Task<std::optional<QString>> ReceivablesDashboardHomeServices::loadAsOn() {
  const FinalDatePeriods periods = co_await FinalDateApi::instance().loadAsOn();
  if (periods.referenceDate.isEmpty()) co_return std::nullopt;
  co_return periods.referenceDate;
}

// The home services are handed to the read when open() creates it, so replacing them later does
// not affect a read that already exists.
ReceivablesDashboardServices::ReceivablesDashboardServices() : home(std::make_shared<ReceivablesDashboardHomeServices>()) {}

QCoro::Task<std::optional<FinalDateSelection>> ReceivablesDashboardServices::chooseDates(DialogHost* host,
                                                                                      FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

QCoro::Task<QVariant> ReceivablesDashboardServices::push(QString id, QVariantMap p) {
  return Navigator::instance().push(std::move(id), std::move(p));
}

QCoro::Task<void> ReceivablesDashboardServices::showInformation(DialogHost* host, QString title, QString body) {
  return receivables_screens::showAbout(host, std::move(title), std::move(body));
}

// Builds the four models once and keeps them for the page's life; later updates replace rows, not
// models. Row identity comes from each line's key. The doors never change, so they are filled
// here.
ReceivablesDashboardState::ReceivablesDashboardState(QObject* parent)
    : ScreenState(parent),
      customers_(new KeyedListModel<DashboardCustomerLine>(
          {{"rowKey", &DashboardCustomerLine::key},
           {"ledgerGuid", &DashboardCustomerLine::ledgerGuid},
           {"initials", &DashboardCustomerLine::initials},
           {"name", &DashboardCustomerLine::name},
           {"amount", &DashboardCustomerLine::amount},
           {"credit", &DashboardCustomerLine::credit}},
          [](const DashboardCustomerLine& l) { return l.key; }, this)),
      balances_(new KeyedListModel<DashboardBalanceLine>(
          {{"rowKey", &DashboardBalanceLine::key},
           {"ledgerGuid", &DashboardBalanceLine::ledgerGuid},
           {"name", &DashboardBalanceLine::name},
           {"amount", [](const DashboardBalanceLine& l) { return QbMoney::exactText(l.amount); }},
           {"side", &DashboardBalanceLine::side},
           {"fraction", &DashboardBalanceLine::fraction},
           {"credit", &DashboardBalanceLine::credit}},
          [](const DashboardBalanceLine& l) { return l.key; }, this)),
      doors_(new KeyedListModel<DashboardDoor>({{"key", &DashboardDoor::key}, {"title", &DashboardDoor::title},
                                                {"subtitle", &DashboardDoor::subtitle}, {"icon", &DashboardDoor::icon}},
                                               [](const DashboardDoor& d) { return d.key; }, this)),
      feed_(new PartyAgeingFeedSource(this)) {
  setLogPrefix(kPrefix);
  std::vector<DashboardDoor> doorRows;
  for (const QVariant& v : doors()) {
    const QVariantMap m = v.toMap();
    // The key is the door's position, 0 to 3, taken before the row is added. openDoor() works by
    // the same positions.
    doorRows.push_back({QString::number(doorRows.size()), m.value(QStringLiteral("title")).toString(),
                        m.value(QStringLiteral("subtitle")).toString(), m.value(QStringLiteral("icon")).toString()});
  }
  doors_->setRows(std::move(doorRows));
  // The feed calls back from a customer's page, so the guarded pointer covers the case where this
  // page has gone by then.
  feed_->openBand = [self = QPointer(this)](const Json& row, std::optional<std::vector<int>> edges, const QString& band) {
    if (self) launchAndLog(dropResult(self->openCustomerBillAgeBand(row, std::move(edges), band)), kPrefix);
  };
}

// Closes here, while the other members still exist, because the read's callback uses them through
// a plain pointer to this page.
ReceivablesDashboardState::~ReceivablesDashboardState() { close(); }

// The first call creates the read and loads it. While that read exists, further calls only pass it
// the new company and dates, which keeps the tab, the search and whatever the read remembers under
// its own control.
void ReceivablesDashboardState::open(const QVariantMap& p) {
  const QString company = firstOf(p, {"companyGuid", "company_guid"});
  const QString from = firstOf(p, {"fromDate", "fromYmd", "from"});
  const QString asOn = firstOf(p, {"asOn", "asOnYmd", "toYmd", "asOnDate", "toDate"});
  companyName_ = firstOf(p, {"companyName", "company"});
  if (read_) {
    launchAndLog(read_->setArguments(company, from, asOn), kPrefix);
    return;
  }
  // The callback may hold a bare this because the read is owned here and is dropped in close(),
  // which the destructor also calls.
  read_ = std::make_unique<ReceivablesHomeRead>(company, from, asOn, services_->home, [this] { changed(); });
  setShown(true);
  launchAndLog(read_->load(), kPrefix);
}

void ReceivablesDashboardState::close() {
  if (!read_) return;
  setShown(false);
  // The read's destructor drops every read under way and empties the memory.
  read_.reset();
}

// The rebuild comes before the publish, so the page's own lists are already current when the
// feed's listeners hear of the change.
void ReceivablesDashboardState::changed() {
  ++rebuilds_;
  rebuild();
  publishLater();
}

// Gathers changes: three changes within one turn of the event loop queue a single publish, which
// sends the feed as it stands when the timer fires.
void ReceivablesDashboardState::publishLater() {
  if (publishQueued_) return;
  publishQueued_ = true;
  // After the frame, and only while the page is there.
  QTimer::singleShot(0, this, [this] {
    // Cleared before publishing, so that a change set off by the publish itself can queue another
    // one.
    publishQueued_ = false;
    if (read_) feed_->publish(read_->ageingFeed());
  });
}

// Brings the page in line with the read. A new generation replaces the party cards object, the
// bill-age summary is worked out again, and relist() then handles the rows. It may run often, so
// the costly parts compare with what was shown before.
void ReceivablesDashboardState::rebuild() {
  if (!read_) return;
  if (cardsGeneration_ != read_->generation() || !cards_) {
    cardsGeneration_ = read_->generation();
    auto* old = cards_;
    cards_ = new PartyAgeingCardsState(this);
    cards_->onOpen = [self = QPointer(this)](const Json& row) {
      if (self) launchAndLog(dropResult(self->openCustomer(row)), kPrefix);
    };
    // Forgetting the listed split and answer defeats the shortcut in relist(). Without this, an
    // unchanged answer could leave the new cards object without its inputs.
    listedSplit_.reset();
    Q_EMIT partyCardsChanged();
    // The old cards go only after the signal has moved bindings to the new ones, and deleteLater()
    // lets any call still running inside them finish.
    if (old) old->deleteLater();
    listedAnswer_.reset();
  }
  const auto& split = read_->billAges();
  const bav::Summary s = bav::summarize(read_->billAgesLoading(), read_->billAgesFailed(), split.get(),
                                        member(read_->totals(), "net_receivable"));
  QVariantList legend;
  for (const auto& c : s.legend)
    legend.push_back(QVariantMap{{QStringLiteral("band"), c.band}, {QStringLiteral("label"), c.label},
                                 {QStringLiteral("compact"), c.compact}, {QStringLiteral("exact"), QbMoney::exactText(Json(c.amount))}});
  // The last two members stay empty here; the bar's segments and its spoken text are filled in
  // only when there is a split to draw.
  ReceivablesBillAges ages{int(s.mode), s.line, legend, s.bridge, {}, {}};
  if (s.mode == bav::SummaryMode::Split && split) {
    ages.segments = party_ageing_views::segmentsOf(split->company());
    ages.spoken = bas::billAgeSpokenLabel(split->company());
  }
  // Signals only on a real difference, so the summary is not redrawn on every change the read
  // reports.
  if (ages != billAges_) {
    billAges_ = std::move(ages);
    Q_EMIT billAgesChanged();
  }
  relist();
  Q_EMIT framed();
}

// Redoes the customers card and the balances list, but only the parts whose inputs changed. It
// remembers the answer, the split, the search text and a packed key of the list flags from the
// last run and compares them with the read's present values.
void ReceivablesDashboardState::relist() {
  const auto& answer = read_->answer();
  // Packs the list state into one number: bit 0 the tab, bit 1 search all, bit 2 ledger
  // reconciliation, bit 3 the open list, and the row count from bit 4 up. The credit tab open with
  // 5 rows is 1 + 8 + 80 = 89.
  const quint64 key = (quint64(read_->credits()) << 0) | (quint64(read_->searchAll()) << 1) |
                      (quint64(read_->ledgerReconciliation()) << 2) | (quint64(read_->balancesOpen()) << 3) |
                      (quint64(read_->rowsShown()) << 4);
  // Compares pointers, not contents, so a freshly loaded split counts as new even when its figures
  // are the same.
  const bool sameSplit = listedSplit_ == read_->billAges();
  // The final test on the answer means that with no answer the method always runs on, which
  // empties the lists.
  if (answer == listedAnswer_ && key == listedKey_ && read_->searchText == listedSearch_ && sameSplit && answer) return;
  ++relists_;
  // The customers card, the hero and the party cards follow the answer and the tab, not the list's opening,
  // length or search: "Load more" and every row asked for must not redo them.
  constexpr quint64 kCardBits = 0b111;
  const bool answerChanged = answer != listedAnswer_ || !sameSplit || (key & kCardBits) != (listedKey_ & kCardBits);
  listedAnswer_ = answer;
  listedKey_ = key;
  listedSearch_ = read_->searchText;
  listedSplit_ = read_->billAges();

  // The lists as the answer holds them, read in place: the whole group's with search all or ledger
  // reconciliation, else the outside customers'.
  static const Json kNone = Json::array();
  const bool whole = read_->searchAll() || read_->ledgerReconciliation();
  // Follows the keys down the answer without copying anything. A missing step, or an end that is
  // not an array, gives null, which the callers turn into an empty list.
  const auto listAt = [&](std::initializer_list<const char*> path) -> const Json* {
    const Json* at = answer.get();
    for (const char* key : path) {
      if (!at || !at->is_object()) return nullptr;
      const auto it = at->find(key);
      at = it == at->end() ? nullptr : &*it;
    }
    return at && at->is_array() ? at : nullptr;
  };
  // Debits and credits must come from the same scope, so both choices hang on the same flag.
  const Json* debitsAt = whole ? listAt({"export_rows"}) : listAt({"outside_customer_balances", "export_rows"});
  const Json* creditsAt = whole ? listAt({"company_totals", "customer_credit_rows"})
                                : listAt({"outside_customer_balances", "totals", "customer_credit_rows"});
  const Json& debits = debitsAt ? *debitsAt : kNone;
  const Json& creditRows = creditsAt ? *creditsAt : kNone;

  // The customers card: the first five of the tab's rows.
  if (answerChanged) {
    const Json& tab = read_->credits() ? creditRows : debits;
    std::vector<DashboardCustomerLine> lines;
    customerRows_.clear();
    for (std::size_t i = 0; i < std::min<std::size_t>(tab.size(), 5); ++i) {
      // A row that is not a map becomes an empty one, so the card's lines and customerRows_ keep
      // the same positions.
      const Json row = tab[i].is_object() ? tab[i] : Json::object();
      // Having the "credit_amount" key is what makes a row a credit, whatever its value.
      // openCustomer() uses the same test to choose its screen.
      const bool credit = row.contains("credit_amount");
      DashboardCustomerLine l;
      l.ledgerGuid = receivablesDashboardText(member(row, "ledger_guid"));
      // The position is added because the id alone may be empty or appear twice, and the model
      // needs distinct keys.
      l.key = QStringLiteral("dashboard-customer-") + l.ledgerGuid + u'#' + QString::number(i);
      l.name = receivablesDashboardText(member(row, "customer"));
      l.initials = rh::initials(l.name);
      l.amount = OnbFmt::moneyText(member(row, credit ? "credit_amount" : "amount"), true) + (credit ? QStringLiteral(" Cr") : QString());
      l.credit = credit;
      lines.push_back(std::move(l));
      // Kept as a copy, in step with the lines, so that openCustomerLine() can find the row by its
      // index.
      customerRows_.push_back(row);
    }
    customers_->setRows(std::move(lines));
    // The cards read the rows in place, kept alive with the answer.
    if (cards_) cards_->setInputs(debitsAt ? std::shared_ptr<const Json>(answer, debitsAt) : nullptr, read_->asOn(), read_->billAges());
    Q_EMIT answered();
  }

  // The balances list: every row counts towards the largest amount, before the search.
  std::vector<const Json*> all;
  // Counts exactly the rows gathered below: both lists with search all, otherwise only the tab's
  // own.
  all.reserve((read_->searchAll() ? debits.size() + creditRows.size() : (read_->credits() ? creditRows : debits).size()));
  if (read_->searchAll()) {
    for (const Json& r : debits) all.push_back(&r);
    for (const Json& r : creditRows) all.push_back(&r);
  } else {
    for (const Json& r : read_->credits() ? creditRows : debits) all.push_back(&r);
  }
  // Taken over all the rows and not just the matching ones, so a customer's bar keeps its length
  // while the user types a search.
  double largest = 0;
  for (const Json* r : all) largest = std::max(largest, rh::rowAmount(*r).value_or(0));
  const QString needle = read_->searchText.trimmed().toLower();
  std::vector<DashboardBalanceLine> lines;
  balanceRows_.clear();
  std::size_t matches = 0;
  // A negative count would wrap round to a huge unsigned number, hence the floor at 0.
  const std::size_t shown = std::size_t(std::max(0, read_->rowsShown()));
  // With the list closed nothing is gathered, and the model is set empty below.
  if (read_->balancesOpen()) {
    for (const Json* at : all) {
      // A row that is not a map is replaced by an empty array, for which field() returns null, so
      // the line gets blank text instead of an exception.
      const Json& row = at->is_object() ? *at : kNone;
      const Json& customer = field(row, "customer");
      QString name = customer.is_string() ? json::toQString(customer.get_ref<const std::string&>()) : receivablesDashboardText(customer);
      if (!needle.isEmpty() && !name.toLower().contains(needle)) continue;
      ++matches;
      // The loop keeps counting after the page is full, because moreShown_ needs the total. With
      // 23 matches and 5 rows shown, 5 lines are built and matches ends at 23.
      if (lines.size() >= shown) continue;
      const bool credit = row.is_object() && row.contains("credit_amount");
      DashboardBalanceLine l;
      l.ledgerGuid = receivablesDashboardText(field(row, "ledger_guid"));
      l.key = QStringLiteral("dashboard-customer-") + l.ledgerGuid + u'#' + QString::number(lines.size());
      l.name = std::move(name);
      l.amount = field(row, credit ? "credit_amount" : "amount");
      l.side = credit ? QStringLiteral("(Cr)") : QStringLiteral("(Dr)");
      l.fraction = rh::barFraction(rh::rowAmount(row), largest);
      l.credit = credit;
      lines.push_back(std::move(l));
      // Points into the answer instead of copying the row, and null stands for a row that was not
      // a map. One entry goes in for each line, so a tapped index fits both lists.
      balanceRows_.push_back(row.is_object() ? &row : nullptr);
    }
  }
  balances_->setRows(std::move(lines));
  listEmpty_ = read_->balancesOpen() && matches == 0 ? QStringLiteral("No matching ledger.") : QString();
  // With 23 matches this is true at 5 and 15 rows and false at 25, when the last ones are on the
  // page.
  moreShown_ = matches > shown;
  Q_EMIT listed();
}

QString ReceivablesDashboardState::asOnText() const { return read_ ? bav::writtenDate(read_->asOn()) : QString(); }

QString ReceivablesDashboardState::footerLine() const {
  return QStringLiteral("Customer balances as on ") + asOnText();
}

// The label and the colour both come from the tone of the same net figure, so they cannot
// disagree.
QString ReceivablesDashboardState::heroLabel() const {
  return rh::heroTone(read_ ? member(read_->totals(), "net_receivable") : Json()).label;
}
QColor ReceivablesDashboardState::heroColour() const {
  return rh::heroTone(read_ ? member(read_->totals(), "net_receivable") : Json()).colour;
}
QString ReceivablesDashboardState::heroFigure() const {
  return QbMoney::compact(QbFields::number(read_ ? member(read_->totals(), "net_receivable") : Json()).value_or(0));
}
QString ReceivablesDashboardState::heroExact() const { return netText(); }
QString ReceivablesDashboardState::owedText() const {
  return read_ ? QbMoney::exactText(member(read_->totals(), "total_owed")) : QString();
}
QString ReceivablesDashboardState::creditText() const {
  return read_ ? QbMoney::exactText(member(read_->totals(), "customer_credit_total")) : QString();
}
QString ReceivablesDashboardState::netText() const {
  return read_ ? QbMoney::exactText(member(read_->totals(), "net_receivable")) : QString();
}

// A "zero" state is readable as well, since it is a real answer with nobody owing. Any other
// state, or none, is not.
bool ReceivablesDashboardState::customersReadable() const {
  if (!read_) return false;
  const Json state = member(read_->outsideBalances(), "state");
  return state == "available" || state == "partial" || state == "zero";
}

// Accepts a count sent as a number or as text. Everything else, including a page with no read,
// shows a dash, so an unknown count is not mistaken for 0.
QString ReceivablesDashboardState::countText(const char* key) const {
  if (!read_) return QStringLiteral("—");
  const Json v = member(read_->customerTotals(), key);
  return v.is_number() || v.is_string() ? json::textForm(v) : QStringLiteral("—");
}

QString ReceivablesDashboardState::debitTab() const { return QStringLiteral("To receive · ") + countText("customers_owing"); }
QString ReceivablesDashboardState::creditTab() const { return QStringLiteral("In credit · ") + countText("customers_in_credit"); }
QString ReceivablesDashboardState::customersFooter() const {
  return credits() ? QStringLiteral("Outside customer credits · exact rupees") : QStringLiteral("Outside customers · exact rupees");
}
QString ReceivablesDashboardState::viewAll() const {
  return QStringLiteral("View all ") + countText(credits() ? "customers_in_credit" : "customers_owing");
}

QString ReceivablesDashboardState::listTitle() const {
  if (!read_) return {};
  if (read_->searchAll()) return QStringLiteral("Find a debtor");
  return read_->credits() ? QStringLiteral("Credit balances") : QStringLiteral("To receive");
}

// Empty with search all, because that list mixes debits and credits and neither of the two totals
// would describe it.
QString ReceivablesDashboardState::listTotal() const {
  if (!read_ || read_->searchAll()) return {};
  return QbMoney::exactText(member(read_->customerTotals(), read_->credits() ? "customer_credit_total" : "total_owed"));
}

QString ReceivablesDashboardState::listAsOn() const {
  return QStringLiteral("As on ") + asOnText() + QStringLiteral(" · including GST");
}

// The order is a contract with openDoor(), which acts on the position alone; moving or inserting a
// door here means changing the indexes there.
QVariantList ReceivablesDashboardState::doors() const {
  const auto door = [](const char* title, const char* subtitle, const char* icon) {
    return QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)},
                       {QStringLiteral("subtitle"), QString::fromUtf8(subtitle)},
                       {QStringLiteral("icon"), QString::fromUtf8(icon)}};
  };
  return {door("Money coming in", "Due now, due in the next days, already overdue", "calendar"),
          door("Collections by customer", "Cash and bank received, month by month", "bank"),
          door("Customers paying slower", "Recent bills compared with earlier bills", "clock"),
          door("Who owes me?", "Open customer balances", "people")};
}

// An empty map tells that there is nothing to show yet. The page opened in place uses the due-date
// clock, while the bill-age bands opened from this dashboard use the bill date.
QVariantMap ReceivablesAgeingInputs::inputs() const {
  if (!shown) return {};
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid},
                {QStringLiteral("companyName"), companyName},
                {QStringLiteral("fromDate"), fromDate},
                {QStringLiteral("toDate"), toDate},
                {QStringLiteral("method"), QStringLiteral("fifo_adjusted")},
                {QStringLiteral("clock"), QStringLiteral("due_date")},
                {QStringLiteral("embedded"), true},
                {QStringLiteral("fromDashboard"), true},
                {QStringLiteral("needsToday"), needsToday},
                {QStringLiteral("deferLoad"), deferLoad},
                {QStringLiteral("reloadToken"), reloadToken},
                {QStringLiteral("popAtInitialBand"), false},
                {QStringLiteral("backLabel"), QStringLiteral("Back to customer analysis")},
                {QStringLiteral("rpc"), rpc}};
  // The key is left out entirely when no net figure applies, so that its absence can be told from
  // a value.
  if (netReceivable.isValid()) p.insert(QStringLiteral("netReceivable"), netReceivable);
  return p;
}

QVariantMap ReceivablesChaseInputs::inputs() const {
  if (!shown) return {};
  return {{QStringLiteral("companyGuid"), companyGuid}, {QStringLiteral("companyName"), companyName},
          {QStringLiteral("fromDate"), fromDate},       {QStringLiteral("asOn"), asOn},
          {QStringLiteral("rpc"), rpc},
          {QStringLiteral("preview"), true},             {QStringLiteral("pencil"), true}};
}

// Works out what the embedded ageing page needs from the read's present state. The ageing day can
// differ from the balances' day, and until one is known the balances' as-on date stands in for it.
ReceivablesAgeingInputs ReceivablesDashboardState::ageingProperties() const {
  if (!read_) return {};
  const auto& ageingAsOn = read_->ageingAsOn();
  ReceivablesAgeingInputs p;
  p.shown = true;
  p.companyGuid = read_->companyGuid();
  p.companyName = companyName_;
  // Pulls the from date back when it falls after the ageing day, so that the period never runs
  // backwards.
  p.fromDate = ageingAsOn ? earlier(read_->from(), *ageingAsOn) : read_->from();
  p.toDate = ageingAsOn ? *ageingAsOn : read_->asOn();
  // Today is wanted only when no ageing day is known and the user has not picked dates; picked
  // dates must not be overridden by it.
  p.needsToday = !ageingAsOn && !read_->datesChosen();
  // Holds the ageing load back until the home read has settled, unless its ageing is already
  // prepared and waiting would gain nothing.
  p.deferLoad = !read_->settled() && !read_->preparedAgeing();
  p.reloadToken = int(read_->generation());
  p.rpc = QVariant::fromValue(read_->rpc());
  // The net figure belongs to the balances' as-on day, so it is passed along only when the ageing
  // is for that very day. On different days the two totals need not agree.
  if (ageingAsOn && *ageingAsOn == read_->asOn()) {
    const Json net = member(read_->totals(), "net_receivable");
    if (!net.is_null()) p.netReceivable = net.is_number() ? QVariant(net.get<double>()) : QVariant(receivablesDashboardText(net));
  }
  return p;
}

ReceivablesChaseInputs ReceivablesDashboardState::chaseProperties() const {
  if (!read_) return {};
  return {true, read_->companyGuid(), companyName_, read_->from(), read_->asOn(), QVariant::fromValue(read_->rpc())};
}

void ReceivablesDashboardState::tryAgain() {
  if (read_) launchAndLog(read_->load(), kPrefix);
}

void ReceivablesDashboardState::refresh() { launchAndLog(refreshed(), kPrefix); }

QCoro::Task<> ReceivablesDashboardState::refreshed() {
  if (read_) co_await read_->refresh();
}

// The picker starts from the dates now shown, labelled as a custom range. Both picked dates go to
// the read together, as one change.
void ReceivablesDashboardState::chooseDates() {
  if (!read_) return;
  FinalDatePickerInputs inputs;
  inputs.initial.fromYmd = read_->from();
  inputs.initial.toYmd = read_->asOn();
  inputs.initial.label = QStringLiteral("Custom range");
  inputs.initial.key = QStringLiteral("custom");
  inputs.initial.description = QString();
  inputs.initial.includesFuture = false;
  auto task = [](QPointer<ReceivablesDashboardState> self, QCoro::Task<std::optional<FinalDateSelection>> picking) -> QCoro::Task<> {
    const std::optional<FinalDateSelection> picked = co_await std::move(picking);
    // The page may have been destroyed or closed while the picker was open, so both are checked
    // again; no selection means it was cancelled.
    if (!self || !self->read_ || !picked) co_return;
    co_await self->read_->datesPicked(std::pair{picked->fromYmd, picked->toYmd});
  };
  launchAndLog(task(QPointer(this), services_->chooseDates(dialogs(), std::move(inputs))), kPrefix);
}

void ReceivablesDashboardState::showBalances(bool credits, bool searchAll, bool ledgerReconciliation) {
  if (!read_) return;
  read_->showBalances(credits, searchAll, ledgerReconciliation);
  Q_EMIT scrollToTop();
}

// Returns true when it has used the back action to close the balances list, and false when there
// was nothing to close and the caller should leave the page.
bool ReceivablesDashboardState::takeBack() {
  if (!read_ || !read_->balancesOpen()) return false;
  read_->back();
  Q_EMIT scrollToTop();
  return true;
}

void ReceivablesDashboardState::setCredits(bool credits) {
  if (!read_ || read_->credits() == credits) return;
  // The tab alone: the list flags stay.
  const bool open = read_->balancesOpen(), all = read_->searchAll(), rec = read_->ledgerReconciliation();
  // The search, the row count and the closed list are saved and put back around showBalances(), so
  // that switching tabs changes nothing but the tab.
  const QString search = read_->searchText;
  const int rows = read_->rowsShown();
  read_->showBalances(credits, all, rec);
  if (!open) read_->back();
  read_->searchText = search;
  read_->setRowsShown(rows);
}

void ReceivablesDashboardState::setSearch(const QString& t) {
  if (!read_ || read_->searchText == t) return;
  // The text is written before the row count, so whatever setRowsShown() sets off already sees the
  // new search. Going back to 5 rows starts each search at its first page.
  read_->searchText = t;
  read_->setRowsShown(5);
}

void ReceivablesDashboardState::loadMore() {
  // The list grows 5, 15, 25 and so on, until relist() finds no more matches to show.
  if (read_) read_->setRowsShown(read_->rowsShown() + 10);
}

void ReceivablesDashboardState::openCustomerLine(int index) {
  if (index >= 0 && index < int(customerRows_.size())) launchAndLog(dropResult(openCustomer(customerRows_[std::size_t(index)])), kPrefix);
}

void ReceivablesDashboardState::openBalanceLine(int index) {
  if (index < 0 || index >= int(balanceRows_.size())) return;
  const Json* row = balanceRows_[std::size_t(index)];
  // A null entry marks a row that was not a map and is opened as an empty one. Otherwise the row
  // is copied into the call, so a later relist cannot pull it away from the running task.
  launchAndLog(dropResult(openCustomer(row ? *row : Json::object())), kPrefix);
}

// A credit row opens the detailed ledger, and any other row opens the customer analysis. The
// company, dates and route are read at the start, so both kinds of page open for exactly what the
// dashboard showed at the tap.
QCoro::Task<QVariant> ReceivablesDashboardState::openCustomer(Json row) {
  if (!read_) co_return QVariant();
  const QString company = read_->companyGuid(), from = read_->from(), asOn = read_->asOn();
  const QVariant rpc = QVariant::fromValue(read_->rpc());
  if (row.contains("credit_amount")) {
    declareQuestionBankScreenIds();
    // The dates go in under two names each, with the same values; keep the pairs equal.
    QVariantMap ledger{{QStringLiteral("companyGuid"), company},
                                       {QStringLiteral("ledgerGuid"), receivablesDashboardText(member(row, "ledger_guid"))},
                                       {QStringLiteral("fromDate"), from},
                                       {QStringLiteral("toDate"), asOn},
                                       {QStringLiteral("fromYmd"), from},
                                       {QStringLiteral("toYmd"), asOn},
                                       {QStringLiteral("companyName"), companyName_},
                                       {QStringLiteral("customerName"), receivablesDashboardText(member(row, "customer"))},
                                       {QStringLiteral("rpc"), rpc}};
    co_return co_await services_->push(ScreenIds::customerDetailedLedger, std::move(ledger));
  }
  declareQuestionBankScreenIds();
  declareReceivablesScreenIds();
  const auto api = std::make_shared<DashboardCustomerApi>(read_->rpc());
  const Json guid = member(row, "ledger_guid");
  QVariantMap selections{{QStringLiteral("company_guid"), company},
                         {QStringLiteral("ledger_guid"), guid.is_number_integer() ? QVariant(qlonglong(guid.get<std::int64_t>())) : guid.is_number() ? QVariant(guid.get<double>()) : QVariant(receivablesDashboardText(guid))},
                         {QStringLiteral("from_date"), from},
                         {QStringLiteral("to_date"), asOn}};
  QVariantMap p{{QStringLiteral("api"), QVariant::fromValue(CallRoutePtr(api->customerRoute()))},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("selections"), selections},
                {QStringLiteral("openedFromHub"), true}};
  // The ageing section is added only for rows that qualify for it. It shares this page's feed
  // object, so it receives what publishLater() sends.
  if (bav::partyAgeingShows(row))
    p.insert(QStringLiteral("partyAgeingDetail"),
             QVariantMap{{QStringLiteral("screenId"), ScreenIds::receivablesPartyAgeingDetail},
                         {QStringLiteral("properties"),
                          QVariantMap{{QStringLiteral("ledgerGuid"), receivablesDashboardText(guid)},
                                      {QStringLiteral("asOn"), asOn},
                                      {QStringLiteral("feed"), QVariant::fromValue<QObject*>(feed_)},
                                      {QStringLiteral("embedded"), true}}}});
  co_return co_await services_->push(ScreenIds::customerAnalysis, std::move(p));
}

// Opens the ageing of one customer at a chosen band. popAtInitialBand is true because the reader
// comes from that customer's page and should return to it; openBillAgeBand() below passes false.
QCoro::Task<QVariant> ReceivablesDashboardState::openCustomerBillAgeBand(Json row, std::optional<std::vector<int>> edges,
                                                                         QString band) {
  if (!read_) co_return QVariant();
  QVariantList e;
  if (edges)
    for (int v : *edges) e.push_back(v);
  declareQuestionBankScreenIds();
  QVariantMap p{{QStringLiteral("companyGuid"), read_->companyGuid()},
       {QStringLiteral("companyName"), companyName_},
       {QStringLiteral("fromDate"), earlier(read_->from(), read_->asOn())},
       {QStringLiteral("toDate"), read_->asOn()},
       {QStringLiteral("method"), QStringLiteral("fifo_adjusted")},
       {QStringLiteral("clock"), QStringLiteral("bill_date")},
       {QStringLiteral("ledgerGuid"), receivablesDashboardText(member(row, "ledger_guid"))},
       {QStringLiteral("customer"), receivablesDashboardText(member(row, "customer"))},
       {QStringLiteral("initialBand"), band},
       {QStringLiteral("ageingEdges"), edges ? QVariant(e) : QVariant()},
       {QStringLiteral("rpc"), QVariant::fromValue(read_->rpc())},
       {QStringLiteral("popAtInitialBand"), true},
       {QStringLiteral("backLabel"), QStringLiteral("Back to customer analysis")}};
  co_return co_await services_->push(ScreenIds::receivablesAgeing, std::move(p));
}

void ReceivablesDashboardState::openBillAgeBand(const QString& band) {
  if (!read_) return;
  QVariantMap p{{QStringLiteral("companyGuid"), read_->companyGuid()},
                {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("fromDate"), earlier(read_->from(), read_->asOn())},
                {QStringLiteral("toDate"), read_->asOn()},
                {QStringLiteral("initialBand"), band},
                {QStringLiteral("method"), QStringLiteral("fifo_adjusted")},
                {QStringLiteral("clock"), QStringLiteral("bill_date")},
                {QStringLiteral("rpc"), QVariant::fromValue(read_->rpc())},
                {QStringLiteral("popAtInitialBand"), false}};
  const Json net = member(read_->totals(), "net_receivable");
  if (!net.is_null()) p.insert(QStringLiteral("netReceivable"), net.is_number() ? QVariant(net.get<double>()) : QVariant(receivablesDashboardText(net)));
  // Hands on the split's own band edges, so that the band tapped here means the same range of days
  // on the page it opens.
  if (const auto& split = read_->billAges(); split && split->edges()) {
    QVariantList e;
    for (int v : *split->edges()) e.push_back(v);
    p.insert(QStringLiteral("ageingEdges"), e);
  }
  declareQuestionBankScreenIds();
  // The coroutine receives the services and the map as parameters and not as captures, since a
  // capturing temporary lambda would be gone after the first suspension. Its own shared pointer
  // also keeps the services alive if the page closes meanwhile.
  launchAndLog([](ReceivablesDashboardServicesPtr s, QVariantMap p) -> QCoro::Task<> {
    co_await s->push(ScreenIds::receivablesAgeing, std::move(p));
  }(services_, std::move(p)), kPrefix);
}

void ReceivablesDashboardState::openDoor(int index) {
  if (!read_) return;
  // The last door pushes no screen; it opens the debit list on this same page.
  if (index == 3) {
    showBalances(false);
    return;
  }
  const QVariant rpc = QVariant::fromValue(read_->rpc());
  QString id;
  QVariantMap p{{QStringLiteral("companyGuid"), read_->companyGuid()}, {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("rpc"), rpc}};
  declareQuestionBankScreenIds();
  declareReceivablesScreenIds();
  // The first door gets no dates, while the next two are given the dashboard's period. An index
  // that matches no door leaves without pushing anything.
  if (index == 0) {
    id = ScreenIds::moneyComingIn;
  } else if (index == 1) {
    id = ScreenIds::customerCollections;
    p.insert(QStringLiteral("fromDate"), read_->from());
    p.insert(QStringLiteral("toDate"), read_->asOn());
  } else if (index == 2) {
    id = ScreenIds::receivablesPayingSlower;
    p.insert(QStringLiteral("fromDate"), read_->from());
    p.insert(QStringLiteral("toDate"), read_->asOn());
    p.insert(QStringLiteral("faster"), false);
  } else {
    return;
  }
  launchAndLog([](ReceivablesDashboardServicesPtr s, QString id, QVariantMap p) -> QCoro::Task<> {
    co_await s->push(std::move(id), std::move(p));
  }(services_, id, std::move(p)), kPrefix);
}

// Builds the explanation from the meanings the answer carries with its figures, in the order of
// the keys below. Entries without a text meaning are skipped, and with none at all a fixed
// sentence is shown.
QString ReceivablesDashboardState::infoText() const {
  QStringList paragraphs;
  const Json outputs = read_ && read_->answer()
                           ? ReceivablesHomeRead::map(ReceivablesHomeRead::map(read_->answer()->value("metadata", Json())).value("outputs", Json()))
                           : Json::object();
  // Each of these is one whole key in the outputs map, dots and brackets included, not a path to
  // walk.
  for (const char* key : {"totals.total_owed", "totals.customer_credit_total", "totals.net_receivable", "rows[].amount"}) {
    const Json entry = member(outputs, key);
    const Json meaning = member(entry, "meaning");
    if (meaning.is_string()) paragraphs << json::toQString(meaning.get<std::string>());
  }
  return paragraphs.isEmpty() ? QStringLiteral("Explanation unavailable.") : paragraphs.join(QStringLiteral("\n\n"));
}

void ReceivablesDashboardState::info() {
  launchAndLog(services_->showInformation(dialogs(), QStringLiteral("About receivables"), infoText()), kPrefix);
}

void ReceivablesDashboardState::billAgeInfo() {
  static const QString body = QString::fromUtf8(
      "The bar splits this customer's open amount by how old each bill is. The colour shows where the money sits; the "
      "length shows how much of it.\n\nNewest bills are green, then yellow, then orange. The oldest — more than 90 days — "
      "are red. A bill with no date recorded is grey.\n\nThe “… days” tag beside a customer is its single oldest bill. "
      "The bar shows where the rupees actually sit, so a tiny very-old bill is only a thin red sliver while most of a "
      "large balance can still be green.");
  launchAndLog(services_->showInformation(dialogs(), QStringLiteral("Age of bills"), body), kPrefix);
}

// Loads the bill ages alone, so a failure there can be retried without reading the balances again.
void ReceivablesDashboardState::retryBillAges() {
  if (read_) launchAndLog(read_->loadBillAges(), kPrefix);
}

// The text scale is first reduced to large or not large, so the size depends on that choice and
// the width, not on the exact scale.
double ReceivablesHomeKit::heroSize(double width, double textScale) { return rh::heroSize(rh::largeText(textScale), width); }
QColor ReceivablesHomeKit::bandColour(const QString& band, bool dark) { return bas::billAgeColour(band, dark); }
bool ReceivablesHomeKit::largeText(double textScale) { return rh::largeText(textScale); }
