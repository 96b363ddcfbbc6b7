/*
 * Runs a customer's ledger page: it asks for vouchers by scope and controls, checks that the reply
 * answers that very request, and feeds the rows to a list model. loadPage() fixes the request and
 * awaits reload(), for which fetch() makes the call and acceptOwnedReply() replaces or extends the
 * held rows. Voucher opening, balance movement and the statement are coroutines of their own, each
 * with a busy flag and the request token taken at its start. The screen may close or start another
 * read while they wait, so they ask stillShown() before touching its state again.
 */
#include "final/customer_analysis/ledger/customer_ledger_screen.h"

#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/kit/customer_route.h"
#include "kits/voucher_door/customer_voucher_opening.h"
#include "final/customer_analysis/ledger/customer_ledger_pdf.h"
#include "kits/story_door/story_door.h"
#include "kits/base/message_helper.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/qb/qb_sheets.h"
#include "kits/report/onb_fmt.h"
#include "platform/share_sheet.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

const QString kReadFailed = QStringLiteral("Could not read the ledger. Refresh and try again.");
const QString kOpenFailed = QStringLiteral("Could not open this voucher. Refresh and try again.");
const QString kNoFingerprint = QStringLiteral("Refresh the ledger before opening this voucher.");
const QString kMovementFailed = QStringLiteral("Could not read how the balance moved. Refresh and try again.");
const QString kExportFailed = QStringLiteral("Could not prepare the full statement. Try again.");

const std::vector<CustomerLedgerChoice>& kinds() {
  // The values go out in requests as "kind", and chooseKind() takes an index into this list, so
  // the order here is also the order of the indexes.
  static const std::vector<CustomerLedgerChoice> k = {
      {u"all"_qs, u"All vouchers"_qs},      {u"sales"_qs, u"Sales"_qs},        {u"receipt"_qs, u"Receipts"_qs},
      {u"creditNote"_qs, u"Credit notes"_qs}, {u"debitNote"_qs, u"Debit notes"_qs}, {u"payment"_qs, u"Payments"_qs},
      {u"journal"_qs, u"Journals"_qs},      {u"others"_qs, u"Others"_qs}};
  return k;
}
const std::vector<CustomerLedgerChoice>& sorts() {
  static const std::vector<CustomerLedgerChoice> s = {{u"newest"_qs, u"Newest first"_qs},
                                                      {u"oldest"_qs, u"Oldest first"_qs},
                                                      {u"biggest"_qs, u"Biggest first"_qs},
                                                      {u"smallest"_qs, u"Smallest first"_qs}};
  return s;
}

int indexIn(const KeyedListModel<CustomerLedgerChoice>* model, const QString& value) {
  const auto& rows = model->rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].value == value) return int(i);
  return 0;  // a current value not among the choices shows the first
}

// An invalid QVariant stands for no amount, which keeps a missing figure apart from a real 0.
QVariant amountValue(std::optional<double> v) { return v ? QVariant(*v) : QVariant(); }

// For display only: a figure that is absent or unreadable is none here, without a refusal. The
// debit and credit of held rows were already checked when their page was accepted.
std::optional<double> lenientNumber(const CustomerSnapshotSection& s, const QString& path) {
  const Json* v = s.at(path);
  return v ? customerNumber(*v) : std::nullopt;
}

// The text is meant for the log. The handlers that catch it show the user a fixed sentence, which
// is why an empty text is enough in some places.
[[noreturn]] void refuse(const char* text) { throw FormatError(QString::fromUtf8(text)); }

}  // namespace

QCoro::Task<void> CustomerLedgerServices::openMovement(CustomerLedgerMovement m) {
  LedgerStoryDoorRequest in;
  in.kicker = m.companyName;
  in.title = m.customerName;
  in.fromDate = m.scope.fromDate;
  in.toDate = m.scope.toDate;
  // An available movement becomes a story; otherwise the door gets a message, the section's own
  // reason when it has one.
  if (m.movement.available()) {
    LedgerStoryDoorStory story;
    // Customer and period together make the id, so the same ledger over other dates is a different
    // story.
    story.storyId = QStringList{m.scope.companyGuid, m.scope.ledgerGuid, m.scope.fromDate, m.scope.toDate}.join(u'/');
    const Json* views = m.movement.at(QStringLiteral("story_views"));
    // story_views is preferred and snapshot_views is the fallback. The pointer is tested again
    // below because the second lookup can fail as well; an empty map is then handed over.
    if (!views || !views->is_object()) views = m.movement.at(QStringLiteral("snapshot_views"));
    story.views = views && views->is_object() ? *views : Json::object();
    if (const Json* o = m.movement.at(QStringLiteral("opening_raw"))) story.opening = *o;
    if (const Json* c = m.movement.at(QStringLiteral("closing_raw"))) story.closing = *c;
    story.aboveZeroLabel = QStringLiteral("Cr · We owe the customer");
    story.belowZeroLabel = QStringLiteral("Dr · Customer owes us");
    story.signNote = QStringLiteral("+ adds to receivable · − reduces receivable");
    story.initialView = QStringLiteral("voucher");
    const auto onVoucher = m.onVoucher;
    // Holds its own copy of the callback, because m belongs to this coroutine and the story is
    // moved out of it.
    story.onVoucher = [onVoucher](const Json& row) {
      if (!onVoucher) return;
      const auto g = row.is_object() ? row.find("voucher_guid") : row.end();
      // A guid that is not a text is passed in its text form, and a row without one passes an
      // empty text, which voucherFlow() ignores.
      onVoucher(g != row.end() ? (g->is_string() ? json::toQString(g->get<std::string>()) : json::textForm(*g))
                               : QString());
    };
    in.story = std::move(story);
  } else {
    const QString reason = m.movement.text(QStringLiteral("reason"));
    in.message = reason.isEmpty() ? QStringLiteral("This breakdown is unavailable.") : reason;
  }
  auto job = openLedgerStoryThroughDoor(std::move(in));
  co_await std::move(job);
}

QCoro::Task<void> CustomerLedgerServices::information(DialogHost* host, QString title, QString body) {
  auto job = showQbInformation(host, body, Json::object(), Json::object(), QString(), title);
  co_await std::move(job);
}

QCoro::Task<bool> CustomerLedgerServices::save(ExportSaver::Context context, QByteArray bytes, QString name) {
  auto job = ExportSaver::saveWithToast(std::move(context), std::move(bytes), std::move(name));
  co_return co_await std::move(job);
}

QCoro::Task<std::optional<QString>> CustomerLedgerServices::share(QByteArray bytes, QString mime, QString subject) {
  auto job = ShareSheet::instance().shareFile(std::move(bytes), std::move(mime), std::move(subject));
  co_return co_await std::move(job);
}

void CustomerLedgerServices::notice(QObject* context, QString text) { MessageHelper::showError(context, text); }

namespace {
// The detailed ledger's road: the one voucher opening over the same route.
class RoutedCustomerLedgerVoucherOpening final : public CustomerLedgerVoucherOpening {
 public:
  RoutedCustomerLedgerVoucherOpening(QString companyName, CallRoutePtr route)
      : companyName_(std::move(companyName)), route_(std::move(route)) {}
  QCoro::Task<void> open(QPointer<QObject> context, CustomerSnapshotScope s, QString guid, Json request,
                         std::function<bool()> canPresent) const override {
    return openCustomerVoucher(std::move(context), std::move(s), companyName_, std::move(guid), std::move(request),
                               route_, std::move(canPresent));
  }

 private:
  // Fixed when the opener is made, since open() is given a scope and a voucher but neither the
  // company's name nor a route.
  QString companyName_;
  CallRoutePtr route_;
};
}  // namespace

// The models are keyed, choices by their value and rows by voucher guid. acceptOwnedReply()
// refuses a guid that comes twice and refreshMonths() merges equal months, which keeps those keys
// distinct.
CustomerLedgerScreenState::CustomerLedgerScreenState(QObject* parent)
    : ScreenState(parent),
      kindChoices_(new KeyedListModel<CustomerLedgerChoice>(
          {{"value", &CustomerLedgerChoice::value}, {"label", &CustomerLedgerChoice::label}},
          [](const CustomerLedgerChoice& c) { return c.value; }, this)),
      sortChoices_(new KeyedListModel<CustomerLedgerChoice>(
          {{"value", &CustomerLedgerChoice::value}, {"label", &CustomerLedgerChoice::label}},
          [](const CustomerLedgerChoice& c) { return c.value; }, this)),
      monthChoices_(new KeyedListModel<CustomerLedgerChoice>(
          {{"value", &CustomerLedgerChoice::value}, {"label", &CustomerLedgerChoice::label}},
          [](const CustomerLedgerChoice& c) { return c.value; }, this)),
      rows_(new KeyedListModel<CustomerLedgerRow>({{"voucherGuid", &CustomerLedgerRow::voucherGuid},
                                                   {"dateText", &CustomerLedgerRow::dateText},
                                                   {"number", &CustomerLedgerRow::number},
                                                   {"voucherType", &CustomerLedgerRow::type},
                                                   {"debit", &CustomerLedgerRow::debit},
                                                   {"credit", &CustomerLedgerRow::credit},
                                                   {"zero", &CustomerLedgerRow::zero},
                                                   {"running", &CustomerLedgerRow::running},
                                                   {"runningSide", &CustomerLedgerRow::runningSide}},
                                                  [](const CustomerLedgerRow& r) { return r.voucherGuid; }, this)),
      barActions_(QbBarAction::model(this)) {
  barActions_->setRows({{QStringLiteral("ledger-info"), QStringLiteral("About ledger amounts"), QStringLiteral("info")}});
  setLogPrefix(QStringLiteral("[CUSTOMER LEDGER] "));
  kindChoices_->setRows(kinds());
  sortChoices_->setRows(sorts());
  // Each edit restarts this single shot, so typing five letters quickly leads to one read, 300 ms
  // after the last letter, and not to five.
  searchTimer_.setSingleShot(true);
  searchTimer_.setInterval(300);
  connect(&searchTimer_, &QTimer::timeout, this, [this] { launchAndLog(loadPage(false), QStringLiteral("[CUSTOMER LEDGER] ")); });
  refreshMonths();
}

CustomerLedgerScreenState::~CustomerLedgerScreenState() = default;

// Below zero is debit and above is credit: -500 gives "Dr", 500 gives "Cr". Zero and none have no
// side.
QString CustomerLedgerScreenState::side(std::optional<double> raw) {
  if (!raw || *raw == 0) return {};
  return *raw < 0 ? QStringLiteral("Dr") : QStringLiteral("Cr");
}

// Reads a page's properties into setInputs(). A scope that is refused ends as a failure on the
// page and not as an exception in the opener.
void CustomerLedgerScreenState::open(const QVariantMap& p) {
  CustomerSnapshotScope scope{openerText(p, "companyGuid"),
                              openerText(p, "ledgerGuid"),
                              openerText(p, "fromYmd", "fromDate"),
                              openerText(p, "toYmd", "toDate"),
                              std::nullopt,
                              std::nullopt};
  // Comparison dates stay none unless the opener gives a text, so a blank one is not taken for a
  // date.
  if (!openerText(p, "compareFromYmd").isEmpty()) scope.compareFromDate = openerText(p, "compareFromYmd");
  if (!openerText(p, "compareToYmd").isEmpty()) scope.compareToDate = openerText(p, "compareToYmd");
  CustomerLedgerVoucherOpener opener;
  const QVariant given = p.value(QStringLiteral("openVoucher"));
  // Without an opener of this type the pointer stays null, and setInputs() makes one over the
  // page's route.
  if (given.canConvert<CustomerLedgerVoucherOpener>()) opener = given.value<CustomerLedgerVoucherOpener>();
  try {
    setInputs(scope, openerText(p, "companyName"), openerText(p, "customerName", "customer"), customerChainRoute(p),
              opener);
  } catch (const FormatError& e) {
    // An opener that gave no customer or period: the page says it cannot read, and reads nothing.
    vlog::print(QStringLiteral("[CUSTOMER LEDGER] not read: ") + e.userMessage());
    setShown(true);
    failWithoutRead(e.userMessage());
  }
}

void CustomerLedgerScreenState::setInputs(CustomerSnapshotScope scope, QString companyName, QString customerName,
                                          CallRoutePtr rpc, CustomerLedgerVoucherOpener openVoucher) {
  // Comes first because it throws on a bad scope; at this point none of the earlier inputs has
  // been replaced.
  scope.validate();
  const CallRoutePtr route = rpc ? rpc : cloudRoute();
  // True for the same customer, period and route on a page that is already open. The names and the
  // voucher opener are still refreshed, but rows, search and choices stay and nothing is read. It
  // has to be worked out before scope_ and rpc_ are overwritten.
  const bool again = opened_ && scope.sameAs(scope_) && route == rpc_;
  companyName_ = std::move(companyName);
  customerName_ = std::move(customerName);
  // Must follow the assignment of companyName_, which the new opener copies.
  if (!openVoucher) openVoucher = std::make_shared<const RoutedCustomerLedgerVoucherOpening>(companyName_, route);
  openVoucher_ = std::move(openVoucher);
  if (again) return;
  scope_ = std::move(scope);
  rpc_ = route;
  opened_ = true;
  // Another customer, period or route starts with plain choices, so a search or month left from
  // before does not narrow the new list.
  selection_.reset();
  search_.clear();
  kind_ = month_ = QStringLiteral("all");
  sort_ = QStringLiteral("newest");
  setShown(true);
  startFirstPage();
}

void CustomerLedgerScreenState::startFirstPage() { launchAndLog(loadPage(false), QStringLiteral("[CUSTOMER LEDGER] ")); }

void CustomerLedgerScreenState::close() {
  // Keeps a search that is still waiting from starting a read after the page has closed.
  searchTimer_.stop();
  setShown(false);
}

CustomerSnapshotSection CustomerLedgerScreenState::ledger() const {
  // Made anew from the held reply at each call. Before the first reply, and after dropHeld(), the
  // section is a default one, so the getters built on it must cope with values that are not there.
  return reply_ ? CustomerSnapshotSection(reply_).section(QStringLiteral("sections.ledger")) : CustomerSnapshotSection();
}
CustomerSnapshotSection CustomerLedgerScreenState::entries() const {
  return reply_ ? CustomerSnapshotSection(reply_).section(QStringLiteral("sections.entries")) : CustomerSnapshotSection();
}

Json CustomerLedgerScreenState::request(int limit, bool more) const {
  Json r = scope_.selections();
  // Sent trimmed and compared trimmed: validate() holds the reply's echo against this request, not
  // against the text in the search box.
  r["query"] = json::toStd(search_.trimmed());
  r["kind"] = json::toStd(kind_);
  r["sort"] = json::toStd(sort_);
  r["month"] = json::toStd(month_);
  r["activity_limit"] = limit;
  // The continuation comes from the reply on screen, so a further page can only be asked for while
  // that reply is still held.
  if (more)
    if (const Json* c = entries().at(QStringLiteral("continuation"))) r["activity_continuation"] = *c;
  return r;
}

// Leaves the screen's search, type, month and order aside: the statement covers the whole period,
// oldest first, as its running balance needs. exportFlow() refuses a reply that still has a
// continuation, so a statement that was cut short is not written.
Json CustomerLedgerScreenState::statementRequest(const CustomerSnapshotScope& scope) {
  Json r = scope.selections();
  r["query"] = "";
  r["kind"] = "all";
  r["sort"] = "oldest";
  r["month"] = "all";
  r["export_all"] = true;
  r["activity_limit"] = 10;
  return r;
}

// Makes sure a reply answers the request it is matched with. The page id, each selection of the
// current scope and the four controls must come back equal; a difference throws, and the caller
// then keeps what it had.
void CustomerLedgerScreenState::validate(const Json& reply, const Json& controls) const {
  if (!reply.is_object() || json::string(reply, "page_id") != QStringLiteral("customer.vouchers.ledger"))
    refuse("Ledger scope changed");
  const Json* echo = json::object(reply, "selections");
  const Json asked = scope_.selections();
  // Goes over what was asked, so a selection missing from the echo is refused while an extra one
  // in the reply is ignored.
  for (auto it = asked.begin(); it != asked.end(); ++it)
    if (!echo || !echo->contains(it.key()) || !json::equals((*echo)[it.key()], it.value())) refuse("Ledger scope changed");
  // Compared with the controls the caller sent, because the statement asks with other ones than
  // the screen shows.
  const Json* got = json::object(reply, "controls");
  for (const char* key : {"query", "kind", "sort", "month"})
    if (!got || !got->contains(key) || !json::equals((*got)[key], controls[key])) refuse("Ledger filters changed");
}

// A flow that finds its token outdated returns without clearing its busy flag. Starting a read
// therefore clears all three, or a button could stay busy for good.
void CustomerLedgerScreenState::clearForRead() { openingVoucher_ = readingMovement_ = exporting_ = false; }

// Captures a guarded pointer and not this, since the voucher opener may ask after the screen is
// gone. The token ties the answer to the read that was current when the voucher was chosen.
std::function<bool()> CustomerLedgerScreenState::canPresent(quint64 token) {
  QPointer<ScreenState> self(this);
  return [self, token] { return ScreenState::stillShown(self, token); };
}

// Sets up a page read: first the request and the fingerprint, then the flags and rows, then the
// read itself. acceptOwnedReply() later relies on asked_, fingerprint_ and more_ as they are set
// here.
QCoro::Task<void> CustomerLedgerScreenState::loadPage(bool more) {
  // A read started by a choice already takes the edited search along, so the waiting one would
  // only repeat it.
  searchTimer_.stop();
  if (more && !entries().at(QStringLiteral("continuation"))) co_return;
  // A first page asks for 5 vouchers and a further page for 10, so after two further pages up to
  // 25 are held. The request and the fingerprint are taken before dropHeld(), which lets go of the
  // reply they are read from.
  asked_ = request(more ? 10 : 5, more);
  fingerprint_ = entries().text(QStringLiteral("data_fingerprint"));
  more_ = more;
  clearForRead();
  // A further page keeps the rows on screen and adds to them; any other read starts from an empty
  // list.
  if (!more) dropHeld();
  co_await reload();
}

QCoro::Task<Json> CustomerLedgerScreenState::fetch() {
  // The copy keeps the route alive during the call, even if setInputs() puts another one into rpc_
  // meanwhile.
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalCustomerVouchersLedger"), asked_);
  // The rows that dropHeld() set aside are freed only after the call has been made, so clearing a
  // long list does not hold up the request.
  dropped_.reset();
  co_return co_await std::move(job);
}

// Runs every check before it changes a member. A throw from any of them leaves reply_, held_ and
// heldGuids_ as they were, so a page is taken whole or not at all.
bool CustomerLedgerScreenState::acceptOwnedReply(Json& reply) {
  validate(reply, asked_);
  // The reply is spent after this move, so validate() has to come before it. The sections and
  // reply_ then share the one document without copying it.
  auto held = std::make_shared<const Json>(std::move(reply));
  const CustomerSnapshotSection whole(held);
  const CustomerSnapshotSection ent = whole.section(QStringLiteral("sections.entries"));
  if (!ent.available() || !whole.section(QStringLiteral("sections.ledger")).available() ||
      !whole.section(QStringLiteral("sections.identity")).available())
    refuse("");
  // Pages can only be joined when they come from the same state of the books. With another
  // fingerprint, vouchers may have been added or moved between the two reads, and the list could
  // repeat or miss some.
  if (more_ && ent.text(QStringLiteral("data_fingerprint")) != fingerprint_) refuse("Books changed");
  const std::vector<CustomerSnapshotSection> page = ent.rows(QStringLiteral("rows"));
  // A working copy, so the guids of a refused page leave no trace. It starts with those already
  // held, which catches a voucher repeated from an earlier page as well as one repeated within
  // this page.
  std::set<QString> seen = heldGuids_;
  for (const CustomerSnapshotSection& r : page) {
    const QString guid = r.text(QStringLiteral("voucher_guid"));
    const QString date = r.text(QStringLiteral("date"));
    // The dates are compared as text, which gives the right order for a fixed-width year, month,
    // day form. Both ends belong to the period: a voucher dated on from_date or to_date is
    // accepted.
    if (r.text(QStringLiteral("company_guid")) != scope_.companyGuid ||
        r.text(QStringLiteral("ledger_guid")) != scope_.ledgerGuid || guid.isEmpty() || seen.count(guid) ||
        date < scope_.fromDate || date > scope_.toDate || !r.at(QStringLiteral("debit")) ||
        !r.at(QStringLiteral("credit")))
      refuse("Voucher scope changed");
    seen.insert(guid);
    // Checked on arrival because rowsOf() reads leniently and would show an unreadable amount as a
    // missing one.
    if (!customerNumber(*r.at(QStringLiteral("debit"))) || !customerNumber(*r.at(QStringLiteral("credit"))))
      refuse("A recorded figure could not be read.");
  }
  reply_ = std::move(held);
  held_.insert(held_.end(), page.begin(), page.end());
  heldGuids_ = std::move(seen);
  refreshMonths();
  // A further page only adds its own rows below the ones shown.
  if (more_)
    rows_->appendRows(rowsOf(page));
  else
    showRows();
  // Tells whether there is anything to show. A further page without rows still counts as content,
  // because the earlier rows remain.
  return !held_.empty();
}

QString CustomerLedgerScreenState::failureText(const std::exception& e) {
  vlog::print(QStringLiteral("[CUSTOMER LEDGER] page refused: ") + QString::fromUtf8(e.what()));
  return kReadFailed;
}

void CustomerLedgerScreenState::retry() {
  // Before valid inputs have been set there is no scope or route to read with.
  if (opened_) startFirstPage();
}

void CustomerLedgerScreenState::loadMore() {
  // Also stops a second press while a page is on its way, which would send the same continuation
  // again.
  if (loadingMore() || failed() || !loadMoreShown()) return;
  launchAndLog(loadPage(true), QStringLiteral("[CUSTOMER LEDGER] "));
}

// Empties the list at once and reads later: the old rows do not answer the new text, while the
// read waits for typing to pause.
void CustomerLedgerScreenState::searchEdited(const QString& text) {
  search_ = text;
  searchTimer_.stop();
  // With the rows dropped, the coming read is a first page even if the last one was a further
  // page.
  more_ = false;
  clearForRead();
  dropHeld();
  searchTimer_.start();
  awaitRead();
}

void CustomerLedgerScreenState::chooseKind(int index) {
  // An index outside the list is ignored. Choosing the current kind again is not, and reads a new
  // first page.
  if (index < 0 || index >= int(kinds().size())) return;
  kind_ = kinds()[size_t(index)].value;
  startFirstPage();
}

void CustomerLedgerScreenState::chooseSort(int index) {
  if (index < 0 || index >= int(sorts().size())) return;
  sort_ = sorts()[size_t(index)].value;
  startFirstPage();
}

void CustomerLedgerScreenState::chooseMonth(int index) {
  // Taken from the model and not from a fixed list, because the months on offer depend on the last
  // reply.
  const auto& choices = monthChoices_->rows();
  if (index < 0 || index >= int(choices.size())) return;
  month_ = choices[size_t(index)].value;
  startFirstPage();
}

// Needs no read: the running balances are already in the rows, and only whether they are shown
// changes.
void CustomerLedgerScreenState::toggleRunning() {
  showRunning_ = !showRunning_;
  groups_.tell(this);
}

// Starts with "All months", then the chosen month, then the months of the reply. The chosen month
// is added even without a reply, so the selection still has a row to point at while a read is
// under way and the old reply is gone.
void CustomerLedgerScreenState::refreshMonths() {
  std::vector<CustomerLedgerChoice> m{{QStringLiteral("all"), QStringLiteral("All months")}};
  if (month_ != u"all") m.push_back({month_, OnbFmt::month(month_)});
  const Json* list = ledger().at(QStringLiteral("months"));
  if (list && list->is_array())
    for (const Json& e : *list) {
      const QString value = e.is_object() ? json::string(e, "value").value_or(QString()) : QString();
      const QString label = e.is_object() ? json::string(e, "label").value_or(QString()) : QString();
      // A month already listed takes the reply's label and keeps its place; it is not added a
      // second time.
      auto it = std::find_if(m.begin(), m.end(), [&](const CustomerLedgerChoice& c) { return c.value == value; });
      if (it != m.end())
        it->label = label;
      else
        m.push_back({value, label});
    }
  monthChoices_->setRows(std::move(m));
}

std::vector<CustomerLedgerRow> CustomerLedgerScreenState::rowsOf(const std::vector<CustomerSnapshotSection>& rows) {
  std::vector<CustomerLedgerRow> out;
  out.reserve(rows.size());
  for (const CustomerSnapshotSection& r : rows) {
    CustomerLedgerRow row;
    row.voucherGuid = r.text(QStringLiteral("voucher_guid"));
    row.dateText = OnbFmt::fullDate(r.text(QStringLiteral("date")));
    row.number = r.text(QStringLiteral("voucher_details.voucher_number"));
    row.type = r.text(QStringLiteral("voucher_details.voucher_type"));
    const std::optional<double> debit = lenientNumber(r, QStringLiteral("debit"));
    const std::optional<double> credit = lenientNumber(r, QStringLiteral("credit"));
    // A zero debit or credit stays unset, so a row with debit 0 and credit 750 shows the credit
    // alone. Only when both are unset is the row marked as zero.
    if (debit && *debit != 0) row.debit = *debit;
    if (credit && *credit != 0) row.credit = *credit;
    row.zero = !row.debit.isValid() && !row.credit.isValid();
    // Unlike debit and credit, a running balance of 0 is kept as a figure, since it says that the
    // account was settled at that point; it merely has no side.
    const std::optional<double> running = lenientNumber(r, QStringLiteral("running_balance_raw"));
    row.running = amountValue(running);
    row.runningSide = side(running);
    out.push_back(std::move(row));
  }
  return out;
}

void CustomerLedgerScreenState::showRows() { rows_->setRows(rowsOf(held_)); }

void CustomerLedgerScreenState::dropHeld() {
  // Thousands of held rows and the page replies behind them: the list loses them in one removal, and
  // they are freed once the next read is on its way rather than inside a keystroke's frame.
  if (held_.empty() && rows_->rows().empty() && !reply_) return;
  // Everything moves into one holder by move and swap, which costs the same however many rows
  // there are. The actual freeing is left to whoever resets dropped_.
  auto dropped = std::make_shared<DroppedRows>();
  dropped->reply = std::move(reply_);
  dropped->held.swap(held_);
  dropped->guids.swap(heldGuids_);
  reply_.reset();
  dropped->rows = rows_->takeRows();
  dropped_ = std::move(dropped);  // a batch no read has followed yet is small: freed here
}

QString CustomerLedgerScreenState::customerTitle() const {
  // The name in the reply wins over the opener's. During a first-page read there is no reply, so
  // the opener's name is shown again until the new one arrives.
  if (reply_) {
    const Json* c = CustomerSnapshotSection(reply_).at(QStringLiteral("sections.identity.customer"));
    if (c && c->is_string()) return QString::fromStdString(c->get<std::string>());
  }
  return customerName_;
}

QVariant CustomerLedgerScreenState::heroAmount() const { return closingAmount(); }

QString CustomerLedgerScreenState::statusLine() const {
  const QVariant c = closingAmount();
  QString head;
  if (!c.isValid())
    head = QStringLiteral("Balance unavailable");
  else if (c.toDouble() < 0)
    head = QStringLiteral("To receive");
  else if (c.toDouble() > 0)
    head = QStringLiteral("To pay");
  else
    head = QStringLiteral("Balance settled");
  return head + QStringLiteral(" · as on ") + OnbFmt::fullDate(scope_.toDate);
}

QString CustomerLedgerScreenState::periodLine() const {
  return OnbFmt::fullDate(scope_.fromDate) + QStringLiteral(" – ") + OnbFmt::fullDate(scope_.toDate);
}

QString CustomerLedgerScreenState::syncedLine() const {
  const QString at = ledger().text(QStringLiteral("synced_at"));
  return at.isEmpty() ? QString() : QStringLiteral("Books synced ") + OnbFmt::fullDate(at);
}

QString CustomerLedgerScreenState::movementLabel() const {
  return readingMovement_ ? QStringLiteral("Reading movement…") : QStringLiteral("How it moved");
}

bool CustomerLedgerScreenState::loadMoreShown() const {
  const Json* c = entries().at(QStringLiteral("continuation"));
  // A null continuation means the end of the list, just like one that is absent.
  return c && !c->is_null();
}

// A next_page_count of 7 gives "Load 7 more". Without a count the label says 10, the number
// loadPage() asks for on a further page.
QString CustomerLedgerScreenState::loadMoreLabel() const {
  const std::optional<double> n = lenientNumber(entries(), QStringLiteral("next_page_count"));
  return QStringLiteral("Load ") + QString::number(n ? qint64(std::floor(*n)) : 10) + QStringLiteral(" more");
}

QString CustomerLedgerScreenState::countLine() const {
  if (!reply_) return {};
  const std::optional<double> loaded = lenientNumber(entries(), QStringLiteral("loaded_count"));
  const std::optional<double> total = lenientNumber(entries(), QStringLiteral("total_vouchers"));
  // Reads like "15 of 240 vouchers". When the reply has no loaded_count, the number of held rows
  // takes its place.
  return QString::number(loaded ? qint64(std::floor(*loaded)) : qint64(held_.size())) + QStringLiteral(" of ") +
         QString::number(total ? qint64(std::floor(*total)) : 0) + QStringLiteral(" vouchers");
}

QString CustomerLedgerScreenState::reason() const { return ledger().text(QStringLiteral("reason")); }
QString CustomerLedgerScreenState::openingDate() const { return OnbFmt::fullDate(scope_.fromDate); }
QVariant CustomerLedgerScreenState::openingAmount() const {
  return amountValue(lenientNumber(ledger(), QStringLiteral("opening_raw")));
}
QString CustomerLedgerScreenState::openingSide() const {
  return side(lenientNumber(ledger(), QStringLiteral("opening_raw")));
}
QString CustomerLedgerScreenState::closingDate() const {
  // The closing figure belongs to the whole period, whatever search, type or month narrows the
  // rows above it.
  return OnbFmt::fullDate(scope_.toDate) + QStringLiteral(" · all vouchers");
}
QVariant CustomerLedgerScreenState::closingAmount() const {
  return amountValue(lenientNumber(ledger(), QStringLiteral("closing_raw")));
}
QString CustomerLedgerScreenState::closingSide() const {
  return side(lenientNumber(ledger(), QStringLiteral("closing_raw")));
}
QString CustomerLedgerScreenState::runningLabel() const {
  return showRunning_ ? QStringLiteral("Hide running balances") : QStringLiteral("Show running balances");
}
int CustomerLedgerScreenState::kindIndex() const { return indexIn(kindChoices_, kind_); }
int CustomerLedgerScreenState::sortIndex() const { return indexIn(sortChoices_, sort_); }
int CustomerLedgerScreenState::monthIndex() const { return indexIn(monthChoices_, month_); }

// Passes this to the notice and notifies the screen, so after a wait the flows call it only once
// stillShown() has agreed.
void CustomerLedgerScreenState::notify(const QString& text) {
  lastNotice_ = text;
  services_->notice(this, text);
  groups_.tell(this);
}

// ---- the period ----------------------------------------------------------------------------------------------

void CustomerLedgerScreenState::choosePeriod() { launchAndLog(choosePeriodFlow(), QStringLiteral("[CUSTOMER LEDGER] ")); }

QCoro::Task<void> CustomerLedgerScreenState::choosePeriodFlow() {
  // self can tell that the object is gone, but it is typed as the base class; me reaches this
  // class's members and may be used after a wait only once self has been checked. The other flows
  // follow the same pattern.
  QPointer<ScreenState> self(this);
  auto* me = this;
  FinalDatePickerInputs in;
  FinalDateSelection custom;
  custom.fromYmd = scope_.fromDate;
  custom.toYmd = scope_.toDate;
  // The picker opens on the last selection when there is one, else on the dates now on screen.
  in.initial = selection_ ? *selection_ : custom;
  auto job = services_->periods->open(dialogs(), in);
  const std::optional<FinalDateSelection> chosen = co_await std::move(job);
  // Checked without a token, so a read that began while the picker was open does not throw the
  // choice away.
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  me->selection_ = *chosen;
  // The selection is remembered even when its dates equal the current ones, so the picker reopens
  // on it; only changed dates lead to a read.
  if (chosen->fromYmd == me->scope_.fromDate && chosen->toYmd == me->scope_.toDate) co_return;
  me->scope_ = me->scope_.withDates(chosen->fromYmd, chosen->toYmd);
  // The date lines are built from scope_, so the change is announced now and not only when the
  // reply arrives.
  me->groups_.tell(me);
  auto read = me->loadPage(false);
  co_await std::move(read);
}

// ---- a voucher -------------------------------------------------------------------------------------------------

void CustomerLedgerScreenState::openRow(const QString& voucherGuid) {
  launchAndLog(voucherFlow(voucherGuid, false), QStringLiteral("[CUSTOMER LEDGER] "));
}

// Opens a voucher from the list or from the movement story; movement decides which section's
// voucher_request the request is built on. It does nothing while a page loads or has failed, while
// another voucher is opening, or without a reply or a guid.
QCoro::Task<void> CustomerLedgerScreenState::voucherFlow(QString voucherGuid, bool movement) {
  if (loadingFirst() || loadingMore() || failed() || openingVoucher_ || voucherGuid.isEmpty() || !reply_) co_return;
  const CustomerSnapshotSection from = movement ? ledger() : entries();
  const Json* given = from.at(QStringLiteral("voucher_request"));
  Json request = given && given->is_object() ? *given : Json::object();
  request["voucher_guid"] = json::toStd(voucherGuid);
  const auto fp = request.find("parent_data_fingerprint");
  // The fingerprint ties the voucher to the state of the books this ledger was read from. Absent,
  // null and empty count alike, and the user is asked to refresh before anything is called.
  if (fp == request.end() || fp->is_null() || (fp->is_string() && fp->get<std::string>().empty())) {
    notify(kNoFingerprint);
    co_return;
  }
  QPointer<ScreenState> self(this);
  auto* me = this;
  // Taken before the wait, so that a read which starts during it can be told apart from the one
  // this voucher was chosen in.
  const quint64 token = currentRequest();
  openingVoucher_ = true;
  groups_.tell(this);
  try {
    // The copy keeps the opener alive until its call ends, even if setInputs() replaces
    // openVoucher_ meanwhile.
    const CustomerLedgerVoucherOpener opener = openVoucher_;
    auto job = opener->open(QPointer<QObject>(this), scope_, voucherGuid, std::move(request), canPresent(token));
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[CUSTOMER LEDGER] voucher not opened: ") + QString::fromUtf8(e.what()));
    // No return here: after a failure the flow goes on, because the busy flag below still has to
    // be cleared.
    if (ScreenState::stillShown(self, token)) me->notify(kOpenFailed);
  }
  // With an outdated token the flag is left alone: clearForRead() has reset it already, and a
  // newer opening may have set it again.
  if (!ScreenState::stillShown(self, token)) co_return;
  me->openingVoucher_ = false;
  me->groups_.tell(me);
}

// ---- the balance movement ------------------------------------------------------------------------------------

QCoro::Task<std::optional<CustomerSnapshotSection>> CustomerLedgerScreenState::readLedger(Json params, quint64 token) {
  // A read beside the page: the reply goes to the caller, while the rows and the reply on screen
  // stay as they are.
  QPointer<ScreenState> self(this);
  const CallRoutePtr route = rpc_;
  auto job = route->call(QStringLiteral("getFinalCustomerVouchersLedger"), params);
  Json reply = co_await std::move(job);
  // Must come before validate(), which reads scope_ of an object that may be gone. None tells the
  // caller to stop without a notice, as opposed to a throw, which is reported.
  if (!ScreenState::stillShown(self, token)) co_return std::nullopt;
  validate(reply, params);
  co_return CustomerSnapshotSection(std::move(reply));
}

void CustomerLedgerScreenState::readMovement() { launchAndLog(movementFlow(), QStringLiteral("[CUSTOMER LEDGER] ")); }

// Repeats the page's request with load_balance_movement added, and opens the story only when the
// answer comes from the same books as the rows on screen.
QCoro::Task<void> CustomerLedgerScreenState::movementFlow() {
  if (!reply_ || readingMovement_ || loadingFirst() || failed()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const quint64 token = currentRequest();
  readingMovement_ = true;
  groups_.tell(this);
  Json params = request(5, false);
  params["load_balance_movement"] = true;
  const QString fingerprint = entries().text(QStringLiteral("data_fingerprint"));
  std::optional<CustomerLedgerMovement> movement;
  try {
    auto read = me->readLedger(params, token);
    const std::optional<CustomerSnapshotSection> whole = co_await std::move(read);
    // The screen has closed or moved on to another read, so there is nobody to tell and the flag
    // is no longer this flow's to clear.
    if (!whole) co_return;
    // Another fingerprint means the books changed after the list was read, and the movement would
    // not agree with the balances shown beside it.
    if (whole->text(QStringLiteral("sections.entries.data_fingerprint")) != fingerprint) refuse("Books changed");
    const CustomerSnapshotSection section = whole->section(QStringLiteral("sections.balance_movement"));
    if (!section.available()) refuse("Movement unavailable");
    // The callback may be called long after this coroutine has ended or the screen has closed, so
    // it goes through a guarded pointer and does nothing once that is null.
    QPointer<CustomerLedgerScreenState> ledgerState(me);
    movement = CustomerLedgerMovement{section, me->companyName_, me->customerTitle(), me->scope_,
                                      [ledgerState](QString guid) {
                                        if (ledgerState)
                                          launchAndLog(ledgerState->voucherFlow(guid, true),
                                                       QStringLiteral("[CUSTOMER LEDGER] "));
                                      }};
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[CUSTOMER LEDGER] movement refused: ") + QString::fromUtf8(e.what()));
    if (ScreenState::stillShown(self, token)) me->notify(kMovementFailed);
  }
  if (!ScreenState::stillShown(self, token)) co_return;
  me->readingMovement_ = false;
  me->groups_.tell(me);
  // Opened only after the flag is cleared, so the button does not keep saying that it is reading
  // while the story is open.
  if (movement) {
    auto job = me->services_->openMovement(std::move(*movement));
    co_await std::move(job);
  }
}

// ---- the statement ---------------------------------------------------------------------------------------------

void CustomerLedgerScreenState::exportStatement(bool share) {
  launchAndLog(exportFlow(share), QStringLiteral("[CUSTOMER LEDGER] "));
}

// Reads the full statement apart from the page, builds the PDF from that reply and then shares or
// saves it. The rows on screen are not used, since they may be filtered or only partly loaded.
QCoro::Task<void> CustomerLedgerScreenState::exportFlow(bool share) {
  if (!reply_ || exporting_ || loadingFirst() || failed()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  const quint64 token = currentRequest();
  // A copy, so the request and the printed period are the same even if the user picks other dates
  // while the work runs.
  const CustomerSnapshotScope scope = scope_;
  exporting_ = true;
  groups_.tell(this);
  const Json params = statementRequest(scope);
  try {
    auto read = me->readLedger(params, token);
    const std::optional<CustomerSnapshotSection> whole = co_await std::move(read);
    if (!whole) co_return;
    const CustomerSnapshotSection led = whole->section(QStringLiteral("sections.ledger"));
    const CustomerSnapshotSection ent = whole->section(QStringLiteral("sections.entries"));
    if (!led.available() || !ent.available()) refuse("Statement unavailable");
    const Json* more = ent.at(QStringLiteral("continuation"));
    // A continuation means that vouchers are still to come, and the document would claim the full
    // period without them.
    if (more && !more->is_null()) refuse("The statement did not arrive whole");
    auto build = CustomerLedgerPdf::build(me->companyName_, me->customerTitle(), led, ent.rows(QStringLiteral("rows")), scope);
    QByteArray bytes = co_await std::move(build);
    // Building a long statement takes time. If another read began or the page closed meanwhile,
    // the file is dropped here, before anything is shared or saved.
    if (!ScreenState::stillShown(self, token)) co_return;
    const QString name = CustomerLedgerPdf::fileName(me->customerTitle());
    if (share) {
      auto sharing = me->services_->share(bytes, QStringLiteral("application/pdf"), name);
      const std::optional<QString> refusal = co_await std::move(sharing);
      // A returned text is shown as a notice; none means there is nothing to tell.
      if (refusal && ScreenState::stillShown(self, token)) me->notify(*refusal);
    } else {
      // No token is passed, so a read that begins while the file is being saved does not make this
      // check fail.
      ExportSaver::Context context{[self] { return ScreenState::stillShown(self); },
                                   [self, me](const ExportSaver::Notice& n) {
                                     // The saver may report after the screen has closed, so self
                                     // is tested before me is used.
                                     if (!self) return;
                                     me->lastNotice_ = n.text;
                                     me->services_->notice(me, n.text);
                                     me->groups_.tell(me);
                                   }};
      auto saving = me->services_->save(std::move(context), std::move(bytes), name);
      co_await std::move(saving);
    }
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[CUSTOMER LEDGER] statement not made: ") + QString::fromUtf8(e.what()));
    if (ScreenState::stillShown(self, token)) me->notify(kExportFailed);
  }
  if (!ScreenState::stillShown(self)) co_return;
  me->exporting_ = false;
  me->groups_.tell(me);
}

// ---- the information dialog -------------------------------------------------------------------------------------

QString CustomerLedgerScreenState::informationText() const {
  QStringList parts{QStringLiteral("+ Dr adds to the customer receivable. − Cr reduces it."),
                    QStringLiteral("Opening and closing include the full selected period. Search, type and month "
                                   "change the visible entries only. Running balances follow original date order."),
                    QStringLiteral("Full rupees and paise are shown. Dr and Cr mean debit and credit."),
                    entries().text(QStringLiteral("info.basis")), entries().text(QStringLiteral("info.exceptions")),
                    reason()};
  // Parts the reply or the ledger leave empty are taken out, or the join would put blank
  // paragraphs between the others.
  parts.removeAll(QString());
  return parts.join(QStringLiteral("\n\n"));
}

void CustomerLedgerScreenState::showInformation() { launchAndLog(informationFlow(), QStringLiteral("[CUSTOMER LEDGER] ")); }

QCoro::Task<void> CustomerLedgerScreenState::informationFlow() {
  auto job = services_->information(dialogs(), QStringLiteral("Customer ledger amounts"), informationText());
  co_await std::move(job);
}
