/*
 * Turns one JSON answer into a headline and a list of keyed lines, and builds the pages that a
 * tapped line pushes. Opening the screen or choosing a period starts a read: fetch drops the held
 * answer, acceptReply stores the new one, and both call build to lay out the lines. A line's key
 * is a fixed prefix plus an id, guid or position, and a tap cuts the prefix off to find the JSON
 * item again. Pushed pages carry copies of the JSON they need and a guarded pointer back to this
 * state. The ledger and voucher steps read again before they show anything.
 */
#include "final/question_bank/profit/profit_cash_screen.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "kits/base/dialog_host.h"
#include "final/question_bank/question_api/profit_cash_api.h"
#include "final/question_bank/question_api/profit_drill_api.h"
#include "final/question_bank/question_api/profit_money.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_kit.h"
#include "kits/voucher_door/voucher_door.h"

#include <nlohmann/json.hpp>

using json::member;

namespace {
const QString kChanged = QStringLiteral("These entries changed or could not be opened. Refresh the profit answer.");

// One role table serves both the main list and the pushed pages, so a field added to ProfitCashRow
// reaches neither until it is listed here. Rows are told apart by key, so keys must be unique
// within one list.
KeyedListModel<ProfitCashRow>* rowModel(QObject* parent) {
  return new KeyedListModel<ProfitCashRow>({{"key", &ProfitCashRow::key},
                                            {"kind", &ProfitCashRow::kind},
                                            {"label", &ProfitCashRow::label},
                                            {"sub", &ProfitCashRow::sub},
                                            {"value", &ProfitCashRow::value},
                                            {"tone", &ProfitCashRow::tone},
                                            {"opens", &ProfitCashRow::opens}},
                                           [](const ProfitCashRow& r) { return r.key; }, parent);
}
// The parameters are ordered by how often callers need them, not as in the struct: sub comes last
// here but fourth in ProfitCashRow, whose aggregate order the return must follow.
ProfitCashRow row(QString key, QString label, QString value, int tone = -1, bool opens = false, QString sub = {}) {
  return {std::move(key), ProfitCashLine::Row, std::move(label), std::move(sub), std::move(value), tone, opens};
}
ProfitCashRow divider(const QString& key) { return {key, ProfitCashLine::Divider, {}, {}, {}, -1, false}; }
QString prefixed(const Json& item) { return json::textAt(item, "prefix") + profit_cash::compact(member(item, "amount")); }
// Returns the first match or null. The pointer leads into the given list and is valid only while
// that list lives, which is why the tap closures capture their JSON by value and search their own
// copy.
const Json* byKey(const Json& list, const char* field, const QString& value) {
  for (const Json& item : list)
    if (json::textIs(item, field, value)) return &item;
  return nullptr;
}
}  // namespace

namespace profit_cash {

// Only an amount held as JSON text is parsed; a JSON number or a null leaves the text empty, the
// parse fails and the missing mark is shown. The sign is put in front by hand and the magnitude
// goes through fabs, so "-1250.5" becomes the minus sign followed by the compact form of 1250.5,
// without a second sign.
QString compact(const Json& amount) {
  const QString t = amount.is_string() ? json::text(amount) : QString();
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok) return OnbFmt::kMissing;
  return (d < 0 ? profit_money::kMinus : QString()) + OnbFmt::compact(std::fabs(d));
}

QString exact(const Json& amount) { return OnbFmt::moneyText(amount, true); }

// The colour follows the reply's direction, not the sign of the amount. A direction other than
// these two, or none, gives -1, the plain ink colour.
int tone(const Json& item) {
  if (json::textIs(item, "direction", QStringLiteral("decrease"))) return OnbKit::Expense;
  if (json::textIs(item, "direction", QStringLiteral("increase"))) return OnbKit::Income;
  return -1;
}

QString arrow(const Json& item) {
  if (json::textIs(item, "direction", QStringLiteral("increase"))) return QStringLiteral("▲ ");
  if (json::textIs(item, "direction", QStringLiteral("decrease"))) return QStringLiteral("▼ ");
  return {};
}

}  // namespace profit_cash

ProfitCashScreenState::ProfitCashScreenState(QObject* parent)
    : ScreenState(parent), rows_(rowModel(this)), barActions_(QbBarAction::model(this)) {
  setLogPrefix(QStringLiteral("[PROFIT CASH] "));
}

void ProfitCashScreenState::open(const QVariantMap& p) {
  setShown(true);
  open(profit_inputs::read(p));
}

void ProfitCashScreenState::open(profit_inputs::Inputs in) {
  // The opened_ test makes the first open read even if its inputs equal the default ones. On a
  // repeated open with the same inputs the period picked through choosePeriod stays, because in_
  // keeps the dates it was opened with and only dates_ moves.
  const bool same = opened_ && profit_inputs::sameRead(in, in_);
  // Taken over even when nothing is read again, so pages opened later carry the new name.
  in_.companyName = in.companyName;
  if (same) return;
  // Must be set before retry, because canFetch returns it.
  opened_ = true;
  in_ = std::move(in);
  dates_ = FinalDateSelection{.fromYmd = in_.fromYmd, .toYmd = in_.toYmd};
  emit frameChanged();
  retry();
}

void ProfitCashScreenState::choosePeriod(const QVariantMap& p) {
  dates_ = finalSelectionFromMap(p);
  // Announced before the read, so the chosen period shows while the figures are still loading.
  emit frameChanged();
  retry();
}

QString ProfitCashScreenState::companyName() const { return OnbLedgerName::displayCase(in_.companyName); }
FinalDateSelection ProfitCashScreenState::period() const { return dates_; }
// False from the moment fetch drops the answer until a new one has loaded. tap and openCalculation
// rely on this test before they dereference reply_.
bool ProfitCashScreenState::available() const {
  return status() == Status::Loaded && reply_ && member(*reply_, "state") == "available";
}
QString ProfitCashScreenState::reasonText() const { return reply_ ? json::textAt(*reply_, "reason") : QString(); }

QStringList ProfitCashScreenState::infoParagraphs() const {
  QStringList paragraphs;
  if (reply_)
    for (const Json& n : member(*reply_, "notes")) paragraphs << json::valueText(n);
  return paragraphs;
}

void ProfitCashScreenState::about() {
  if (!dialogs()) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Profit/ProfitInfoSheet.qml"));
  request.properties = {{QStringLiteral("title"), QStringLiteral("About this answer")},
                        {QStringLiteral("paragraphs"), infoParagraphs()}};
  // The lambda captures nothing and takes the host and request as parameters, because a coroutine
  // keeps its parameters in its own frame, while captures would die with the temporary lambda at
  // the first suspension. The QPointer notices a host that is gone before the dialog opens.
  launchAndLog([](QPointer<DialogHost> host, ModalRequest r) -> QCoro::Task<void> {
    if (!host) co_return;
    auto job = host->open(std::move(r));
    co_await std::move(job);
  }(dialogs(), std::move(request)), QStringLiteral("[PROFIT CASH] "));
}

void ProfitCashScreenState::statusSettled() {
  std::vector<QbBarAction> actions;
  // The button needs an answer to tell about, so it goes away during a read. An answer that says
  // it is unavailable still gets it.
  if (reply_ && status() != Status::Loading)
    actions.push_back({QStringLiteral("profitCashInfo"), QStringLiteral("About this answer"), QStringLiteral("info")});
  barActions_->setRows(std::move(actions));
  emit frameChanged();
}

QCoro::Task<Json> ProfitCashScreenState::fetch() {
  // A new read clears the answer first, so a page of an older answer cannot be opened while reading.
  reply_.reset();
  // With no answer held, build empties the headline and the list, so old figures do not stay on
  // screen during the read.
  build();
  const ProfitCashApi api(in_.route);
  auto job = api.load(in_.companyGuid, dates_.fromYmd, dates_.toYmd);
  co_return co_await std::move(job);
}

// An answer whose state is not "available" is kept as well: build then leaves the lines empty, and
// reasonText takes its text from it.
bool ProfitCashScreenState::acceptReply(const Json& reply) {
  reply_ = reply;
  build();
  return true;
}

void ProfitCashScreenState::build() {
  using namespace profit_cash;
  headline_ = {};
  std::vector<ProfitCashRow> rows;
  // Tests the reply's own state instead of available(), which also depends on the load status.
  if (reply_ && member(*reply_, "state") == "available") {
    const Json& r = *reply_;
    const Json& net = member(member(member(r, "profit"), "figures"), "net_profit");
    headline_ = {.profitTitle = QStringLiteral("Profit in books"),
                 .profit = compact(net),
                 .profitExact = exact(net),
                 .moneyTitle = json::textAt(r, "money_label"),
                 .money = compact(member(r, "money_change")),
                 .moneyExact = exact(member(r, "money_change"))};
    int card = 0;
    for (const Json& s : member(r, "sections")) {
      // A section with the id "working" becomes a card with its own rows; the loop further down
      // skips exactly these and lists each other section as a single line. Each section therefore
      // appears once, whatever order the reply has.
      if (!json::textIs(s, "id", QStringLiteral("working"))) continue;
      // Cards are numbered so that their lines stay unique: the first gives profit-cash-card-0
      // with -divider, -net and -gap after it, the second starts at profit-cash-card-1.
      const QString k = QStringLiteral("profit-cash-card-%1").arg(card++);
      rows.push_back({k,
                      ProfitCashLine::Title,
                      json::textAt(s, "label"),
                      QStringLiteral("Effect on the reconciliation"),
                      {},
                      -1,
                      false});
      for (const Json& c : member(s, "rows"))
        rows.push_back(row(QStringLiteral("profit-cash-row-") + json::textAt(c, "id"), json::textAt(c, "label"), arrow(c) + prefixed(c),
                           tone(c), true));
      rows.push_back(divider(k + QStringLiteral("-divider")));
      rows.push_back(row(k + QStringLiteral("-net"), QStringLiteral("Net effect"), prefixed(s), tone(s)));
      rows.push_back({k + QStringLiteral("-gap"), ProfitCashLine::Gap, {}, {}, {}, -1, false});
    }
    rows.push_back({QStringLiteral("profit-cash-sections"),
                    ProfitCashLine::Title,
                    QStringLiteral("Other movements"),
                    {},
                    {},
                    -1,
                    false});
    for (const Json& s : member(r, "sections")) {
      if (json::textIs(s, "id", QStringLiteral("working"))) continue;
      rows.push_back(row(QStringLiteral("profit-cash-row-section-") + json::textAt(s, "id"), json::textAt(s, "label"), prefixed(s), -1, true));
    }
    rows.push_back(divider(QStringLiteral("profit-cash-sections-divider")));
    rows.push_back(row(QStringLiteral("profit-cash-money"), json::textAt(r, "money_label"), compact(member(r, "money_change"))));
  }
  // Runs for an unavailable or missing answer too, where rows is empty and the list is cleared.
  rows_->setRows(std::move(rows));
  emit frameChanged();
}

// Stamps a page with the company and the period in force at the time of the call. Heading, note,
// rows and tap are left for the caller to fill.
ProfitCashPageModel ProfitCashScreenState::page(QString title) const {
  ProfitCashPageModel p;
  p.title = std::move(title);
  p.companyName = companyName();
  p.periodLine = OnbFmt::date(dates_.fromYmd) + QStringLiteral(" – ") + OnbFmt::date(dates_.toYmd);
  return p;
}

// The variant must hold exactly this shared pointer to a const model, since
// ProfitCashPageState::open asks for that type and gets a null pointer from any other.
void ProfitCashScreenState::push(ProfitCashPageModel page) {
  services_->open(ScreenIds::profitCashPage,
                 {{QStringLiteral("page"), QVariant::fromValue(std::make_shared<const ProfitCashPageModel>(std::move(page)))}});
}

void ProfitCashScreenState::tap(const QString& key) {
  if (!available()) return;
  const Json& r = *reply_;
  const QString sectionPrefix = QStringLiteral("profit-cash-row-section-"), rowPrefix = QStringLiteral("profit-cash-row-");
  // Section keys also begin with the row prefix, so they have to be tested first.
  // "profit-cash-row-section-loans" yields the id "loans" here; by the shorter prefix it would be
  // looked up as "section-loans".
  if (key.startsWith(sectionPrefix)) {
    if (const Json* s = byKey(member(r, "sections"), "id", key.mid(sectionPrefix.size()))) openSection(*s);
    return;
  }
  // The key does not name its section, so the sections are searched in order and the first
  // component with the id opens. Title, net and total lines match neither prefix and do nothing.
  if (key.startsWith(rowPrefix))
    for (const Json& s : member(r, "sections"))
      if (const Json* c = byKey(member(s, "rows"), "id", key.mid(rowPrefix.size()))) return openComponent(*c);
}

void ProfitCashScreenState::openCalculation() {
  if (!available()) return;
  // A copy, because the pushed page can outlive the answer: a new read resets reply_ while the
  // page's tap still needs the bridge.
  const Json r = *reply_;
  ProfitCashPageModel p = page(QStringLiteral("Full calculation"));
  for (const Json& step : member(r, "bridge")) {
    // The starting profit opens nothing.
    const bool opens = !json::textIs(step, "id", QStringLiteral("profit"));
    p.rows.push_back(row(QStringLiteral("profit-cash-step-") + json::textAt(step, "id"), json::textAt(step, "label"),
                         profit_cash::exact(member(step, "amount")), -1, opens));
  }
  p.rows.push_back(divider(QStringLiteral("profit-cash-step-divider")));
  p.rows.push_back(row(QStringLiteral("profit-cash-step-total"), json::textAt(r, "money_label"), profit_cash::exact(member(r, "reconciled_total"))));
  QPointer<ProfitCashScreenState> self(this);
  p.tap = [self, r](const QString& key) {
    if (!self) return;
    const Json* step = byKey(member(r, "bridge"), "id", key.mid(QStringLiteral("profit-cash-step-").size()));
    // Refuses the starting profit again, so the rule holds even if a tap arrives for a line that
    // was not marked as opening something.
    if (step && !json::textIs(*step, "id", QStringLiteral("profit"))) self->openComponent(*step);
  };
  push(std::move(p));
}

void ProfitCashScreenState::openSection(const Json& section) {
  ProfitCashPageModel p = page(json::textAt(section, "label"));
  for (const Json& c : member(section, "rows"))
    p.rows.push_back(row(QStringLiteral("profit-cash-row-") + json::textAt(c, "id"), json::textAt(c, "label"), prefixed(c),
                         profit_cash::tone(c), true));
  p.rows.push_back(row(QStringLiteral("profit-cash-section-net"), QStringLiteral("Net book effect"), profit_cash::exact(member(section, "amount"))));
  p.note = QStringLiteral("Book movements include noncash entries. They are not all receipts or payments.");
  QPointer<ProfitCashScreenState> self(this);
  const Json rows = member(section, "rows");
  p.tap = [self, rows](const QString& key) {
    // The search may run before self is tested, because it touches only the captured copy of the
    // rows.
    if (const Json* c = byKey(rows, "id", key.mid(QStringLiteral("profit-cash-row-").size())); self && c) self->openComponent(*c);
  };
  push(std::move(p));
}

// Serves both a section's row and a step of the full calculation, so both kinds of item are read
// for the same fields: id, label, amount and ledgers.
void ProfitCashScreenState::openComponent(const Json& component) {
  ProfitCashPageModel p = page(json::textAt(component, "label"));
  p.heading = profit_cash::exact(member(component, "amount"));
  if (json::textIs(component, "id", QStringLiteral("stock"))) {
    p.rows.push_back(row(QStringLiteral("profit-cash-opening"), QStringLiteral("Opening stock"), profit_cash::exact(member(component, "opening"))));
    p.rows.push_back(row(QStringLiteral("profit-cash-closing"), QStringLiteral("Closing stock"), profit_cash::exact(member(component, "closing"))));
    p.note = QStringLiteral("Stock value change already included in profit. This is not a cash receipt.");
  }
  for (const Json& l : member(component, "ledgers"))
    p.rows.push_back(row(QStringLiteral("profit-cash-ledger-") + json::textAt(l, "ledger_guid"), json::textAt(l, "ledger_name"),
                         profit_cash::exact(member(l, "amount")), -1, true, QStringLiteral("Monthly entries")));
  QPointer<ProfitCashScreenState> self(this);
  const Json c = component;
  p.tap = [self, c](const QString& key) {
    const Json* l = byKey(member(c, "ledgers"), "ledger_guid", key.mid(QStringLiteral("profit-cash-ledger-").size()));
    if (self && l) launchAndLog(self->openLedger(c, *l), QStringLiteral("[PROFIT CASH] "));
  };
  push(std::move(p));
}

// The JSON is taken by value because this is a coroutine: a reference into the tapped page or the
// answer could dangle once the read suspends.
QCoro::Task<void> ProfitCashScreenState::openLedger(Json component, Json ledger) {
  QPointer<ScreenState> self(this);
  // Used after the await only once stillShown(self) has passed, since the screen may be hidden or
  // gone by then.
  auto* me = this;
  // The fingerprint comes from the held answer, so a tap on an older page while a new read has
  // cleared it ends here.
  if (!reply_) co_return;
  // What the page reads for is fixed when it opens.
  const QString company = in_.companyGuid, from = dates_.fromYmd, to = dates_.toYmd;
  const ProfitCashApi api(in_.route);
  // The last field stays empty for a ledger; openVoucher fills it with the voucher's guid.
  const ProfitCashDrill drill{json::textAt(component, "id"), json::textAt(*reply_, "source_fingerprint"), json::textAt(ledger, "ledger_guid"), {}};
  Json reply;
  try {
    auto job = api.load(company, from, to, drill);
    reply = co_await std::move(job);
  } catch (const std::exception&) {
    if (ScreenState::stillShown(self)) me->services_->snack(kChanged);
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  ProfitCashPageModel p = me->page(json::textAt(ledger, "ledger_name"));
  p.rows.push_back(row(QStringLiteral("profit-cash-ledger-total"), QStringLiteral("Net booked movement"), profit_cash::exact(member(reply, "amount"))));
  int i = 0;
  // Months are keyed by position, and the tap uses that number as an index into its copy of the
  // same list, so the order must not change between the two.
  for (const Json& m : member(reply, "months"))
    p.rows.push_back(row(QStringLiteral("profit-cash-month-%1").arg(i++), json::textAt(m, "label"), profit_cash::exact(member(m, "amount")), -1, true));
  // A second guarded pointer, of the concrete type, because the tap needs page, push and
  // openVoucher, which ScreenState does not name.
  QPointer<ProfitCashScreenState> owner(me);
  const Json months = member(reply, "months");
  p.tap = [owner, months, component, ledger](const QString& key) {
    bool ok = false;
    // "profit-cash-month-2" gives 2. The total line is cut at the same 18 characters, leaving
    // "-total", which is not a number, so tapping it does nothing.
    const int index = key.mid(QStringLiteral("profit-cash-month-").size()).toInt(&ok);
    if (!owner || !ok || index < 0 || size_t(index) >= months.size()) return;
    const Json month = months[size_t(index)];
    ProfitCashPageModel mp = owner->page(json::textAt(month, "label"));
    mp.heading = QStringLiteral("Amounts booked to ") + json::textAt(ledger, "ledger_name");
    mp.rows.push_back(row(QStringLiteral("profit-cash-month-total"), QStringLiteral("Total"), profit_cash::exact(member(month, "amount"))));
    for (const Json& v : member(month, "vouchers"))
      mp.rows.push_back(row(QStringLiteral("profit-cash-voucher-") + json::textAt(v, "voucher_guid"), QStringLiteral("Booked voucher"),
                            profit_cash::exact(member(v, "amount")), -1, true, OnbFmt::date(json::textAt(v, "date"))));
    mp.tap = [owner, month, component, ledger](const QString& vkey) {
      const Json* v = byKey(member(month, "vouchers"), "voucher_guid", vkey.mid(QStringLiteral("profit-cash-voucher-").size()));
      if (owner && v) launchAndLog(owner->openVoucher(component, ledger, *v), QStringLiteral("[PROFIT CASH] "));
    };
    owner->push(std::move(mp));
  };
  me->push(std::move(p));
}

QCoro::Task<void> ProfitCashScreenState::openVoucher(Json component, Json ledger, Json voucher) {
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!reply_) co_return;
  const QString company = in_.companyGuid, from = dates_.fromYmd, to = dates_.toYmd;
  // Kept in a local so that the confirmation and the voucher's details go through the same route,
  // even if in_ changes during the wait.
  const CallRoutePtr route = in_.route;
  const ProfitCashApi api(route);
  // The voucher is confirmed under the answer's fingerprint before it is shown.
  const ProfitCashDrill drill{json::textAt(component, "id"), json::textAt(*reply_, "source_fingerprint"), json::textAt(ledger, "ledger_guid"),
                              json::textAt(voucher, "voucher_guid")};
  try {
    auto job = api.load(company, from, to, drill);
    // Only the success of the load counts; the contents are not used, and a refusal arrives as an
    // exception.
    const Json confirmed = co_await std::move(job);
    (void)confirmed;
  } catch (const std::exception&) {
    if (ScreenState::stillShown(self)) me->services_->snack(kChanged);
    co_return;
  }
  if (!ScreenState::stillShown(self)) co_return;
  VoucherDrilldownOptions options;
  // Through this screen's own call, as the rest of its chain reads.
  const auto drillApi = std::make_shared<const ProfitDrillApi>(route);
  options.load = voucherDetailsOf(drillApi);
  options.snapshotRpc = route;
  // Lets the voucher flow ask again, at the time it wants to present, whether this screen is still
  // shown.
  options.canPresent = [self] { return ScreenState::stillShown(self); };
  auto shown = me->services_->voucher(me, UniversalVoucherRequest{company, me->in_.companyName, json::textAt(voucher, "voucher_guid")},
                                     std::move(options));
  co_await std::move(shown);
}

ProfitCashPageState::ProfitCashPageState(QObject* parent) : ScreenState(parent), rows_(rowModel(this)) {}

void ProfitCashPageState::open(const QVariant& page) {
  setShown(true);
  // A variant of another type leaves page_ null; the text getters then return empty strings, the
  // list is cleared and taps are ignored. The model is kept after its rows are copied, because the
  // texts and the tap closure live in it.
  page_ = page.value<std::shared_ptr<const ProfitCashPageModel>>();
  rows_->setRows(page_ ? page_->rows : std::vector<ProfitCashRow>{});
  emit changed();
}

void ProfitCashPageState::tap(const QString& key) {
  if (page_ && page_->tap) page_->tap(key);
}
