/*
 * Keeps one company's receivables as on one date and derives the page's text, rows and screen
 * links from them. A load passes through fetch, which parks the typed answer in read_, then
 * acceptReply, which moves it into overview_ and all_. Once the status is no longer loading,
 * everythingChanged rebuilds both row models and signals QML. Row and match positions are indexes
 * into all_, with owing parties before credit ones, so a new all_ calls for a new ranking. Outside
 * calls are coroutines through the services object, and what follows an await first checks that
 * the page still exists if it touches the page.
 */
#include "screens/mobile/receivables_overview_screen.h"

#include "entity_search/entity_search_text_preparation.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "platform/share_sheet.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "screens/mobile/outstanding_detail_cards.h"
#include "services/api/cloud_route.h"
#include "sql_lab/fmt.h"

#include <QPointer>
#include <algorithm>

namespace ro = receivables_overview;

namespace {
const QString kPrefix = QStringLiteral("[RECEIVABLES] ");

// Keys are tried in the order given and the first valid, non-null value wins. A present but empty
// string counts as a value, so later keys are not tried after it. With no match the result is an
// empty string.
QString receivablesOverviewTextOf(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (const QVariant v = p.value(QString::fromLatin1(k)); v.isValid() && !v.isNull()) {
      // Dates become yyyyMMdd text, because applyDate compares the stored as-on date with the
      // picker's yyyyMMdd string. QVariant's own conversion would put dashes in it.
      if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyyMMdd"));
      if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date().toString(QStringLiteral("yyyyMMdd"));
      return v.toString();
    }
  return {};
}

}  // namespace

std::optional<std::pair<QString, QVariantMap>> finalCustomerPageDestination(const FinalCustomerPage& page) {
  // The trimmed copy serves only the blank check. Both destinations carry the GUID exactly as it
  // was given.
  const QString ledger = page.ledgerGuid.trimmed();
  if (ledger.isEmpty()) return std::nullopt;
  // Runs before the first ScreenIds value below is read.
  declareQuestionBankScreenIds();
  if (page.inCredit)
    return std::pair{ScreenIds::customerDetailedLedger,
                     QVariantMap{{QStringLiteral("companyGuid"), page.companyGuid},
                                 {QStringLiteral("ledgerGuid"), page.ledgerGuid},
                                 {QStringLiteral("fromDate"), page.fromDate},
                                 {QStringLiteral("toDate"), page.toDate},
                                 {QStringLiteral("companyName"), page.companyName},
                                 {QStringLiteral("customerName"), page.customerName}}};
  // The analysis screen takes these four values nested under "selections" with underscore keys,
  // while the ledger screen above takes them flat with camel-case keys. The two maps are not
  // interchangeable.
  const QVariantMap selections{{QStringLiteral("company_guid"), page.companyGuid},
                               {QStringLiteral("ledger_guid"), page.ledgerGuid},
                               {QStringLiteral("from_date"), page.fromDate},
                               {QStringLiteral("to_date"), page.toDate}};
  return std::pair{ScreenIds::customerAnalysis, QVariantMap{{QStringLiteral("companyName"), page.companyName},
                                                            {QStringLiteral("selections"), selections},
                                                            {QStringLiteral("openedFromHub"), true}}};
}

// Both parameters are taken by value, so the coroutine's frame owns them. The pusher therefore
// lives until the pushed page closes, even if the caller has dropped it.
QCoro::Task<void> openFinalCustomerPage(FinalCustomerPage page, ScreenPusherPtr pusher) {
  auto destination = finalCustomerPageDestination(page);
  if (!destination) co_return;
  if (!pusher) pusher = std::make_shared<ScreenPusher>();
  auto job = pusher->push(destination->first, destination->second);
  co_await std::move(job);
}

// The api object lives in this coroutine's frame. Awaiting the job here, instead of handing the
// inner task back, keeps the api alive until the answer has come.
QCoro::Task<ReceivablesOverview> ReceivablesOverviewServices::load(QString company, QString from, QString asOn) {
  ReceivablesOverviewApi api(route_);
  auto job = api.load(std::move(company), std::move(from), std::move(asOn));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<QString>> ReceivablesOverviewServices::chooseAsOn(DialogHost* host, QString current) {
  FinalAsOnOptions options;
  // The bounds are yyyyMMdd text, the same form as the current day passed in and the day picked.
  options.earliestYmd = QStringLiteral("20000101");
  options.latestYmd = QStringLiteral("21000101");
  options.title = QStringLiteral("Choose balance date");
  auto job = showFinalAsOnDateSelector(host, std::move(current), options);
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<QString>> ReceivablesOverviewServices::share(QString text, QString subject) {
  auto job = ShareSheet::instance().share(std::move(text), std::move(subject));
  co_return co_await std::move(job);
}

// Both models have the same roles and key, so one row layout can serve the list and the search
// results. They are children of this object, which deletes them; the raw pointers need no cleanup.
ReceivablesOverviewScreenState::ReceivablesOverviewScreenState(QObject* parent)
    : ScreenState(parent),
      preparation_(std::make_unique<entity_search::EntitySearchTextPreparation>()),
      rows_(new KeyedListModel<DebtorRow>({{"rowKey", &DebtorRow::key},
                                           {"position", &DebtorRow::position},
                                           {"name", &DebtorRow::name},
                                           {"amount", &DebtorRow::amount},
                                           {"creditLine", &DebtorRow::creditLine},
                                           {"spoken", &DebtorRow::spoken}},
                                          [](const DebtorRow& r) { return r.key; }, this)),
      results_(new KeyedListModel<DebtorRow>({{"rowKey", &DebtorRow::key},
                                              {"position", &DebtorRow::position},
                                              {"name", &DebtorRow::name},
                                              {"amount", &DebtorRow::amount},
                                              {"creditLine", &DebtorRow::creditLine},
                                              {"spoken", &DebtorRow::spoken}},
                                             [](const DebtorRow& r) { return r.key; }, this)) {
  setLogPrefix(kPrefix);
  // body and changeEnabled depend on the base's loading flag and error text but notify through
  // framed, so the base's two signals are passed on to it.
  connect(this, &ScreenState::loadingChanged, this, &ReceivablesOverviewScreenState::framed);
  connect(this, &ScreenState::errorTextChanged, this, &ReceivablesOverviewScreenState::framed);
}

// Defined here, where the text preparation's header is included, because unique_ptr needs the
// complete type to delete it.
ReceivablesOverviewScreenState::~ReceivablesOverviewScreenState() = default;

void ReceivablesOverviewScreenState::open(const QVariantMap& p) {
  companyGuid_ = receivablesOverviewTextOf(p, {"companyGuid"});
  companyName_ = receivablesOverviewTextOf(p, {"companyName"});
  // The order of the keys is their priority: fromYmd is used ahead of fromDate, and below toYmd
  // ahead of the other three.
  fromDate_ = receivablesOverviewTextOf(p, {"fromYmd", "fromDate"});
  asOnDate_ = receivablesOverviewTextOf(p, {"toYmd", "asOnDate", "asOn", "toDate"});
  // A newly opened page counts as being on today's date whatever date it was given.
  // doorDestination passes this on to the ageing screen as needsToday, until applyDate sets
  // another choice.
  dateChoice_ = QStringLiteral("today");
  overview_.reset();
  all_.clear();
  setShown(true);
  everythingChanged();
  launchAndLog(load(), kPrefix);
}

// Clearing the shown flag also makes a date picked afterwards do nothing, since applyDate checks
// it.
void ReceivablesOverviewScreenState::close() {
  cancel();
  setShown(false);
}

QCoro::Task<void> ReceivablesOverviewScreenState::load() {
  co_await reload();
}

// The base expects Json, but the answer here is a typed overview. It is left in read_ for
// acceptReply, and the empty Json only marks the end of the read.
QCoro::Task<Json> ReceivablesOverviewScreenState::fetch() {
  QPointer<ReceivablesOverviewScreenState> self(this);
  const ReceivablesOverviewServicesPtr services = services_;  // kept for the await: new services may replace it
  auto job = services->load(companyGuid_, fromDate_, asOnDate_);
  ReceivablesOverview answer = co_await std::move(job);
  // This object may have been destroyed during the await, so no member is touched unless the
  // guarded pointer still holds.
  if (self) self->read_ = std::move(answer);
  co_return Json();
}

// The Json argument is ignored; the answer comes from read_, which is emptied so that one read
// cannot be accepted twice. A missing answer throws. The result is false when there are no debtor
// ledgers, yet overview_ is set by then, so body gives Page and emptyText supplies the sentence.
bool ReceivablesOverviewScreenState::acceptReply(const Json&) {
  if (!read_) throw std::runtime_error("Could not load receivables");
  ReceivablesOverview answer = std::move(*read_);
  read_.reset();
  // The view and the full ledger list are taken from the answer before it is moved into overview_;
  // after the move it must not be read.
  view_ = ro::viewAfterLoad(view_, answer);
  all_ = answer.allDebtorLedgers();
  overview_ = std::move(answer);
  // The query can outlive a reload, but its old matches are positions in the previous list, so
  // they are ranked again over the new one.
  matches_ = ro::rankDebtors(normalised_, all_, preparation_.get());
  if (!normalised_.isEmpty()) ++rankings_;
  return !all_.isEmpty();
}

QString ReceivablesOverviewScreenState::failureText(const std::exception& e) {
  return QString::fromUtf8(e.what()).isEmpty() ? QStringLiteral("Could not load receivables") : QString::fromUtf8(e.what());
}

void ReceivablesOverviewScreenState::retry() { launchAndLog(load(), kPrefix); }

// Raising the count changes slowerKey, and inputsChanged makes QML read the new key. The current
// overview stays in place while the load runs.
void ReceivablesOverviewScreenState::refresh() {
  if (searching()) return;
  ++refreshCount_;
  Q_EMIT inputsChanged();
  launchAndLog(load(), kPrefix);
}

void ReceivablesOverviewScreenState::chooseDate() { launchAndLog(changeDate(), kPrefix); }

QCoro::Task<void> ReceivablesOverviewScreenState::changeDate() {
  if (loading()) co_return;
  // stillShown takes a guarded ScreenState pointer. The typed pointer beside it is used only after
  // that check has passed, because the page may close or be destroyed while the picker is open.
  QPointer<ScreenState> self(this);
  auto* me = this;
  const ReceivablesOverviewServicesPtr services = services_;
  auto job = services->chooseAsOn(dialogs(), asOnDate_);
  const std::optional<QString> picked = co_await std::move(job);
  if (!ScreenState::stillShown(self)) co_return;
  me->applyDate(picked);
}

// A cancelled picker, the date already in use or a page no longer shown changes nothing. In
// particular, picking the same date again leaves the choice at "today".
void ReceivablesOverviewScreenState::applyDate(const std::optional<QString>& picked) {
  if (!picked || *picked == asOnDate_ || !isShown()) return;
  dateChoice_ = QStringLiteral("custom");
  asOnDate_ = *picked;
  overview_.reset();
  all_.clear();
  // Matches are positions in all_, which has just been emptied. rebuildResults, reached through
  // everythingChanged, would index past its end if they stayed.
  matches_.clear();
  everythingChanged();
  launchAndLog(load(), kPrefix);
}

// Each switch of tab starts again at five rows, however far the other tab had been extended.
void ReceivablesOverviewScreenState::selectView(bool advances) {
  view_ = advances ? ro::BalanceView::Advances : ro::BalanceView::Owing;
  shown_ = 5;
  rebuildRows();
  Q_EMIT listChanged();
}

void ReceivablesOverviewScreenState::loadMore() {
  const int size = int(selectedParties().size());
  if (shown_ >= size) return;
  // Adds ten rows but stops at the list's size: with 23 parties the count goes 5, 15, 23, and the
  // next call returns early.
  shown_ = std::clamp(shown_ + 10, 0, size);
  rebuildRows();
  Q_EMIT listChanged();
}

void ReceivablesOverviewScreenState::setQuery(const QString& text) {
  const bool textChanged = text != query_;
  query_ = text;
  const QString normalised = ro::normaliseQuery(text);
  // Ranking follows the normalised query, not the typed text. Typing that leaves the normal form
  // unchanged keeps the matches and the result rows as they are.
  if (normalised != normalised_) {
    normalised_ = normalised;
    matches_ = ro::rankDebtors(normalised_, all_, preparation_.get());
    if (!normalised_.isEmpty()) ++rankings_;
    rebuildResults();
    Q_EMIT searchChanged();
  } else if (textChanged) {
    Q_EMIT searchChanged();  // the no-match sentence quotes the text as typed
  }
}

void ReceivablesOverviewScreenState::submitSearch() {
  // Matches already hold positions in the full ledger list, so the only one can be passed on
  // directly.
  if (searching() && matches_.size() == 1) openDebtor(matches_.front());
}

void ReceivablesOverviewScreenState::openDebtor(int position) { launchAndLog(openDebtorFlow(position), kPrefix); }

QCoro::Task<void> ReceivablesOverviewScreenState::openDebtorFlow(int position) {
  if (position < 0 || position >= all_.size()) co_return;
  // This reference points into all_, which a reload may replace. Everything needed is copied into
  // the page before the await, and party is not used after it.
  const ReceivablesParty& party = all_[position];
  // The values follow the field order of FinalCustomerPage, where the names and GUIDs are all
  // strings, so a swap would still compile. A negative amount means credit; zero opens the
  // customer analysis.
  FinalCustomerPage page{companyGuid_, companyName_, party.name, fromDate_, party.ledgerGuid, asOnDate_, party.amount < 0};
  auto job = openFinalCustomerPage(std::move(page), services_);
  co_await std::move(job);
}

void ReceivablesOverviewScreenState::share() { launchAndLog(shareFlow(), kPrefix); }

QCoro::Task<void> ReceivablesOverviewScreenState::shareFlow() {
  // Nothing is shared before an overview has loaded, the same condition shareEnabled gives to QML.
  if (!overview_) co_return;
  const ReceivablesOverviewServicesPtr services = services_;
  auto job = services->share(ro::shareText(companyName_, *overview_), QStringLiteral("Receivables"));
  co_await std::move(job);
}

std::optional<std::pair<QString, QVariantMap>> ReceivablesOverviewScreenState::doorDestination(const QString& door) const {
  declareQuestionBankScreenIds();
  declareMobileScreenIds();
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("fromDate"), fromDate_}};
  if (door == u"chase") {
    // The as-on date goes under "asOn" for the chase list but under "toDate" for ageing and
    // collections.
    p.insert(QStringLiteral("asOn"), asOnDate_);
    return std::pair{ScreenIds::chaseList, p};
  }
  if (door == u"ageing") {
    p.insert(QStringLiteral("toDate"), asOnDate_);
    p.insert(QStringLiteral("method"), QStringLiteral("fifo_adjusted"));
    p.insert(QStringLiteral("clock"), QStringLiteral("due_date"));
    // On "today" the ageing screen moves its date to the server's as-on day before its first read.
    p.insert(QStringLiteral("needsToday"), dateChoice_ == u"today");
    p.insert(QStringLiteral("backLabel"), QStringLiteral("Back to customer analysis"));
    return std::pair{ScreenIds::receivablesAgeing, p};
  }
  if (door == u"collections") {
    p.insert(QStringLiteral("toDate"), asOnDate_);
    return std::pair{ScreenIds::customerCollections, p};
  }
  // An unknown door name gives no destination, and openDoor then does nothing.
  return std::nullopt;
}

void ReceivablesOverviewScreenState::openDoor(const QString& door) {
  auto destination = doorDestination(door);
  if (!destination) return;
  // The lambda captures nothing and takes its values as parameters. Parameters are copied into the
  // coroutine's frame, while captures would belong to the temporary lambda object and be gone
  // after the first suspension.
  launchAndLog([](ReceivablesOverviewServicesPtr services, QString id, QVariantMap p) -> QCoro::Task<void> {
    auto job = services->push(std::move(id), std::move(p));
    co_await std::move(job);
  }(services_, destination->first, destination->second), kPrefix);
}

QColor ReceivablesOverviewScreenState::tabInk() { return outstanding_detail::readableInk(QColor(0x1A, 0x6F, 0xD8), tabGround()); }

// Any change of company, dates or refresh count gives a different key. After the first refresh of
// a new page, for example, its ending changes from "-0" to "-1".
QString ReceivablesOverviewScreenState::slowerKey() const {
  return QStringList{QStringLiteral("slower"), companyGuid_, fromDate_, asOnDate_, QString::number(refreshCount_)}.join(u'-');
}

ReceivablesOverviewScreenState::Body ReceivablesOverviewScreenState::body() const {
  // The overview is tested first, so a reload that is running or has failed still shows the page.
  // The failure body needs a finished load, an error text and no overview.
  if (overview_) return Body::Page;
  if (!loading() && !errorText().isEmpty()) return Body::Failed;
  return Body::Skeleton;
}

QString ReceivablesOverviewScreenState::companyTitle() const {
  const QString name = ro::splitTallyCompanyName(companyName_).second;
  return name.isEmpty() ? QStringLiteral("Company") : name;
}

QString ReceivablesOverviewScreenState::booksLine() const {
  const auto [books, name] = ro::splitTallyCompanyName(companyName_);
  const QString asOn = QStringLiteral("as on ") + ro::spacedDate(asOnDate_);
  return books ? QStringLiteral("Books from ") + *books + QStringLiteral(" · ") + asOn : asOn;
}

// This line shows the date in the loaded answer, while booksLine and resultsAsOn show the
// requested date. It is therefore empty until an overview is there.
QString ReceivablesOverviewScreenState::asOnLine() const {
  return overview_ ? QStringLiteral("As on ") + SqlFmt::date(overview_->asOn) + QStringLiteral(" · including GST") : QString();
}

QString ReceivablesOverviewScreenState::searchHint() const {
  return QStringLiteral("Search all %1 debtor ledgers").arg(overview_ ? overview_->debtorLedgerCount() : 0);
}

QString ReceivablesOverviewScreenState::heroTitle() const {
  return heroCredit() ? QStringLiteral("Net credit balance") : QStringLiteral("Net receivables");
}
QString ReceivablesOverviewScreenState::heroFigure() const {
  return overview_ ? SqlFmt::stockMoneyAbbr(overview_->netReceivable) : QString();
}
QString ReceivablesOverviewScreenState::heroExact() const {
  return overview_ ? SqlFmt::stockMoney(overview_->netReceivable) : QString();
}
bool ReceivablesOverviewScreenState::heroCredit() const { return overview_ && ro::netInCredit(overview_->netReceivable); }
// Without an overview the captions count zero ledgers, while the money values beside them are
// empty strings rather than a zero amount.
QString ReceivablesOverviewScreenState::owingCaption() const { return ro::ledgersWord(overview_ ? overview_->owingCount : 0); }
QString ReceivablesOverviewScreenState::owingValue() const { return overview_ ? SqlFmt::money(overview_->totalOwed) : QString(); }
QString ReceivablesOverviewScreenState::creditCaption() const {
  return ro::ledgersWord(overview_ ? overview_->inCreditCount : 0);
}
QString ReceivablesOverviewScreenState::creditValue() const {
  return overview_ ? SqlFmt::money(overview_->customerCreditTotal) : QString();
}
QString ReceivablesOverviewScreenState::netValue() const {
  return overview_ ? SqlFmt::stockMoney(overview_->netReceivable) : QString();
}

QString ReceivablesOverviewScreenState::owingTab() const {
  return QStringLiteral("To receive\n(Dr) · %1").arg(overview_ ? overview_->owingCount : 0);
}
QString ReceivablesOverviewScreenState::creditTab() const {
  return QStringLiteral("Credits / advances\n(Cr) · %1").arg(overview_ ? overview_->inCreditCount : 0);
}

const QList<ReceivablesParty>& ReceivablesOverviewScreenState::selectedParties() const {
  // The static empty list gives the returned reference something to point to when there is no
  // overview. Otherwise it points into overview_ and must not be held across a reset or a new
  // load.
  static const QList<ReceivablesParty> none;
  if (!overview_) return none;
  return advances() ? overview_->inCredit : overview_->owing;
}

QString ReceivablesOverviewScreenState::emptyText() const {
  if (!overview_) return {};
  // The test over all ledgers comes before the one for the selected tab, so a company with no
  // balances at all gets the general sentence rather than the tab's.
  if (all_.isEmpty())
    return QStringLiteral("No customer balances are outstanding as on ") + SqlFmt::date(overview_->asOn) + u'.';
  if (!selectedParties().isEmpty()) return {};
  return advances() ? QStringLiteral("No credit or advance balances on this date.") : QStringLiteral("Nothing to receive on this date.");
}

QString ReceivablesOverviewScreenState::loadMoreText() const {
  const int size = int(selectedParties().size());
  if (shown_ >= size) return {};
  const int side = overview_ ? (advances() ? overview_->inCreditCount : overview_->owingCount) : 0;
  // Tells how many rows the next step adds, at most ten. With 23 ledgers on this side and 5 shown,
  // 18 remain and the text says 10; with 15 shown it says 8.
  return QStringLiteral("Load %1 more").arg(std::clamp(side - std::min(shown_, size), 0, 10));
}

QString ReceivablesOverviewScreenState::footer() const {
  if (!overview_) return {};
  const int side = advances() ? overview_->inCreditCount : overview_->owingCount;
  // shown_ starts at five even for a shorter list, so it is capped here: three parties read "3 of
  // 3 ledgers", not "5 of 3".
  const int rowsShown = std::min(shown_, int(selectedParties().size()));
  return QStringLiteral("%1 of %2 ledgers · ").arg(rowsShown).arg(side) +
         (advances() ? QStringLiteral("credit balances") : QStringLiteral("debit balances"));
}

QString ReceivablesOverviewScreenState::resultsHeading() const { return ro::matchesHeading(int(matches_.size())); }

QString ReceivablesOverviewScreenState::noMatchText() const {
  if (!searching() || !matches_.empty()) return {};
  // Quotes the query as typed, without its outer spaces, rather than the normalised form used for
  // ranking.
  return QStringLiteral("No debtor found for “") + query_.trimmed() + QStringLiteral("”.");
}

namespace {
DebtorRow rowFor(const ReceivablesParty& p, int position) {
  DebtorRow r;
  // The name is part of the key, so parties that share a GUID or have none still get different
  // keys as long as their names differ.
  r.key = p.ledgerGuid + u'|' + p.name;
  r.position = position;
  r.name = p.name;
  r.amount = ro::drCrText(p.amount);
  if (p.amount < 0) r.creditLine = QStringLiteral("Credit / advance balance (Cr)");
  r.spoken = QStringLiteral("Open Debtors analysis for ") + p.name;
  return r;
}
}  // namespace

void ReceivablesOverviewScreenState::rebuildRows() {
  std::vector<DebtorRow> out;
  if (overview_) {
    // Row positions count through the owing parties first. With three owing parties the first
    // credit row gets position 3, which openDebtor looks up in the combined list.
    const int offset = advances() ? int(overview_->owing.size()) : 0;
    const QList<ReceivablesParty>& list = selectedParties();
    const int n = std::min(shown_, int(list.size()));
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) out.push_back(rowFor(list[i], offset + i));
  }
  rows_->setRows(std::move(out));
}

void ReceivablesOverviewScreenState::rebuildResults() {
  std::vector<DebtorRow> out;
  out.reserve(matches_.size());
  // The positions are used without a range check, so matches_ must have been ranked over the
  // current all_.
  for (int position : matches_) out.push_back(rowFor(all_[position], position));
  results_->setRows(std::move(out));
}

void ReceivablesOverviewScreenState::everythingChanged() {
  // The row count goes back to five only when the overview has been cleared. A refresh that keeps
  // the overview also keeps the rows already loaded by the user.
  if (!overview_) shown_ = 5;
  // Both models are rebuilt before the signals, so bindings that run on a signal find rows that
  // agree with the new texts and counts.
  rebuildRows();
  rebuildResults();
  Q_EMIT inputsChanged();
  Q_EMIT framed();
  Q_EMIT heroChanged();
  Q_EMIT listChanged();
  Q_EMIT searchChanged();
}
