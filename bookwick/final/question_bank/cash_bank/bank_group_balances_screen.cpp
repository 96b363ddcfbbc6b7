/*
 * Turns one balances reply into the flat list of rows, summary, hero and history the screen draws,
 * and refuses a reply that does not match the question asked. open() stores the inputs and calls
 * retry(); fetch() then supplies a reply, either the one handed over by the opener or a new read,
 * and acceptReply() validates it, keeps it in reply_ and calls rebuild(). Everything drawn derives
 * from reply_ plus the two sets of open groups and tiles, so a toggle changes a set and rebuilds
 * without reading. The day in force is asOn_, which the date picker can move away from the day in
 * the inputs. Pointers found by groupRow() and account() point into reply_ and must not be kept
 * across a new read.
 */
#include "final/question_bank/cash_bank/bank_group_balances_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/qb/cash_bank_history.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/sales_bill_openers.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace bank_balances {

using json::member;
using json::textIs;

namespace {

const QString kBank = QStringLiteral("Bank Accounts"), kCash = QStringLiteral("Cash-in-Hand"), kOd = QStringLiteral("Bank OD A/c");

// Each broken rule ends here as a FormatError, the type open() catches to drop a handed-over reply
// and read afresh.
[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// A number, or a text that reads as one; finite either way.
std::optional<double> number(const Json& v) {
  std::optional<double> n;
  if (v.is_number()) n = v.get<double>();
  else if (v.is_string()) n = QbFields::number(v);
  // Infinity and NaN are turned away here because NaN would slip through the range tests that
  // follow: both NaN < 0 and NaN > 1 are false.
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}
// For figures the reply must carry: null, a bool, an object or unreadable text all throw, so
// callers can compare the result straight away.
double need(const Json& v) {
  const std::optional<double> n = number(v);
  if (!n) fail("Missing balance.");
  return *n;
}

// A list of maps: not a list fails with `notList`, an element that is not a map with "Missing balance details.".
const Json& mapsList(const Json& v, const char* notList) {
  // An empty list passes; callers that need at least one entry test for that themselves, as
  // figures() does for the history.
  if (!v.is_array()) fail(notList);
  for (const Json& e : v)
    if (!e.is_object()) fail("Missing balance details.");
  return v;
}

// Eight ASCII digits, with no calendar check: "20240230" passes and "2024-02-30" does not. The
// fixed length is what lets figures() order dates by comparing their text.
bool isYmd(const Json& v) {
  if (!v.is_string()) return false;
  const QString s = json::text(v);
  if (s.size() != 8) return false;
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Applied to the whole reply and again to each group. The history bounds are read from the reply
// both times, so a group's history must cover the same span as the total's.
void figures(const Json& f, const Json& reply, const QString& asOn) {
  if (need(member(f, "balance_amount")) < 0) fail("Invalid balance details.");
  if (need(member(f, "credit_amount")) < 0) fail("Invalid balance details.");
  // rebuild() takes both counts with get<qint64>(), which throws on a text or null, so their type
  // is settled here.
  if (!member(f, "account_count").is_number_integer() || !member(f, "zero_count").is_number_integer())
    fail("Invalid balance details.");
  const Json& history = mapsList(member(f, "history"), "Missing balance rows.");
  // Ties both ends of the history down: the first row is on history_from, the last on history_to,
  // and history_to is the day asked for. The empty test comes first because front() and back()
  // need an element.
  if (history.empty() || !textIs(history.front(), "date", json::textAt(reply, "history_from")) ||
      !member(reply, "history_from").is_string() || !textIs(history.back(), "date", json::textAt(reply, "history_to")) ||
      !textIs(reply, "history_to", asOn))
    fail("History scope changed.");
  QString previous;
  for (const Json& row : history) {
    const Json& date = member(row, "date");
    // Dates must rise strictly, so a repeated day fails as well as a step back: 20240105 after
    // 20240104 passes, a second 20240105 throws. Gaps between days are allowed.
    if (!isYmd(date) || (!previous.isEmpty() && json::text(date) <= previous)) fail("History changed.");
    previous = json::text(date);
    for (const char* key : {"balance_amount", "credit_amount"})
      if (need(member(row, key)) < 0) fail("History changed.");
    for (const char* key : {"balance_fraction", "credit_fraction"}) {
      // Bar lengths as shares of the full chart, with both 0 and 1 allowed.
      const double x = need(member(row, key));
      if (x < 0 || x > 1) fail("Invalid chart.");
    }
  }
}

// The scope an account's ledger snapshot opens with.
void snapshotScope(const Json& request) {
  const CustomerSnapshotScope scope{json::valueText(member(request, "company_guid")), json::valueText(member(request, "ledger_guid")),
                                    json::valueText(member(request, "from_date")), json::valueText(member(request, "to_date"))};
  // The snapshot's own check, its refusal read as this reply's.
  try {
    scope.validate();
  } catch (const VelmoraError& e) {
    // Keeps the sentence but changes the type, so open() can treat a bad drill scope like the
    // other broken rules and fall back to a fresh read.
    throw FormatError(e.userMessage());
  }
}

// Checks one account and the drill request it carries. `zeroLevel` is true only for the reply's
// own list of zero accounts; a group's accounts and its zero accounts both come with false and the
// group's root.
void accountRow(const Json& a, const Report& report, const QString& root, bool zeroLevel, const QString& companyGuid,
                const QString& asOn) {
  const Json& request = member(a, "drill_request");
  if (!request.is_object()) fail("Missing balance details.");
  const char* broken = zeroLevel ? "Nil account scope changed." : "Account scope changed.";
  const Json* direction = json::find(a, "direction");
  // The reply's own zero list mixes groups, so there any root of the report will do; inside a
  // group the account must name that very group.
  const bool rootFits = zeroLevel ? member(a, "root_group").is_string() && report.groups.contains(json::textAt(a, "root_group"))
                                  : textIs(a, "root_group", root);
  // An account in the reply's own zero list must have no direction. Inside a group it may be left
  // out, but if present must be "Dr" or "Cr".
  const bool directionFits = zeroLevel ? !direction : !direction || json::oneOf(*direction, {"Dr", "Cr"});
  if (!rootFits || !member(a, "ledger_guid").is_string() || !member(a, "ledger_name").is_string() || !directionFits)
    fail(broken);
  // The amount is a size without a sign; which side it stands on comes from the direction, which
  // rebuild() turns into the row's credit flag.
  if (need(member(a, "display_amount")) < 0) fail(broken);
  // The drill request must point at the same company and ledger as the row and end on the day
  // shown, since openLedger() passes its values on unchanged. Its from_date is left to
  // snapshotScope().
  if (!textIs(request, "company_guid", companyGuid) || !textIs(request, "ledger_guid", json::textAt(a, "ledger_guid")) ||
      !textIs(request, "to_date", asOn) || !textIs(a, "drill_endpoint", QStringLiteral("getFinalCashBankLedger")))
    fail(broken);
  snapshotScope(request);
}

}  // namespace

const Report* reportOf(const QString& reportId) {
  // Built on the first call and constant from then on, so the pointers handed out stay valid. The
  // order of a report's groups has no effect, as they are only looked up and checked for presence;
  // the last field picks the combined view and its extra chart checks.
  static const std::vector<Report> reports = {
      {QStringLiteral("cash.balances.v1"), {kCash}, QStringLiteral("cash"), false},
      {QStringLiteral("cash_bank.all_balances.v1"), {kBank, kCash, kOd}, QStringLiteral("all"), true},
      {QStringLiteral("bank.accounts_balance.v1"), {kBank}, QStringLiteral("bank_accounts"), false},
      // "By group" names the overdraft accounts too: an overdraft is where the bank money is owed.
      {QStringLiteral("cash_bank.balances.v1"), {kBank, kCash, kOd}, QStringLiteral("cash_bank"), false},
      {QStringLiteral("bank.od_balances.v1"), {kOd}, QStringLiteral("bank_od"), false},
      {QStringLiteral("bank.accounts_od_balances.v1"), {kBank, kOd}, QStringLiteral("bank_accounts_od"), true},
  };
  for (const Report& r : reports)
    if (r.id == reportId) return &r;
  return nullptr;
}

// Works from the outside in: the question's scope, the state, the totals, each group with its
// accounts, the shared zero accounts, and last that no group is absent. The first failure throws,
// so later steps can lean on earlier ones.
void validate(const Json& reply, const QString& reportId, const QString& companyGuid, const QString& asOn, const QString& group) {
  const Json& s = member(reply, "selections");
  if (!s.is_object()) fail("Missing balance details.");
  const Report* report = reportOf(reportId);
  // The day is compared in two places, in the echoed selections and at the top of the reply, and
  // both must agree with the question. An unknown report id fails here too, before `report` is
  // used.
  if (!report || !textIs(reply, "question_id", reportId) || !textIs(s, "company_guid", companyGuid) || !textIs(s, "as_on", asOn) ||
      !textIs(reply, "as_on", asOn) || !member(reply, "tags").is_object())
    fail("Balance scope changed.");
  // A reply in another state needs no figures: it must carry the report's scope_id and is then
  // accepted, and the screen shows its reason instead of balances.
  if (!textIs(reply, "state", QStringLiteral("available"))) {
    if (!textIs(reply, "scope_id", report->scopeId)) fail("Unavailable balance scope changed.");
    return;
  }
  figures(reply, reply, asOn);
  QStringList seen;
  for (const Json& g : mapsList(member(reply, "groups"), "Missing balance rows.")) {
    const Json& root = member(g, "root_group");
    // Refuses a group outside the report and one that appears twice. With the check after the
    // loops that every group was seen, the reply's groups are exactly the report's, in whatever
    // order they come.
    if (!root.is_string() || !report->groups.contains(json::text(root)) || seen.contains(json::text(root)))
      fail("Unexpected balance group.");
    const QString r = json::text(root);
    seen << r;
    figures(g, reply, asOn);
    // The chart fields are required only of combined reports, the ones whose view draws the two
    // bars per group; a per-group reply may omit them. The scale amount need only be a finite
    // number.
    if (report->combined) {
      need(member(reply, "group_chart_scale_amount"));
      for (const char* key : {"balance_fraction", "credit_fraction"}) {
        const double x = need(member(g, key));
        if (x < 0 || x > 1) fail("Group chart changed.");
      }
    }
    const Json& accounts = mapsList(member(g, "accounts"), "Missing balance rows.");
    const Json& zero = mapsList(member(g, "zero_accounts"), "Missing balance rows.");
    // Going through pointers avoids copying both lists, which a braced list of Json values would
    // do.
    for (const Json* list : {&accounts, &zero})
      for (const Json& a : *list) accountRow(a, *report, r, false, companyGuid, asOn);
  }
  // Required of every available reply, even though only the combined view draws this list.
  for (const Json& a : mapsList(member(reply, "zero_accounts"), "Missing balance rows."))
    accountRow(a, *report, {}, true, companyGuid, asOn);
  for (const QString& g : report->groups)
    if (!seen.contains(g)) fail("Group no longer available.");
  // Reached when the asked group is not one the report covers: "Bank Accounts" asked of
  // cash.balances.v1, whose single group is "Cash-in-Hand", fails here.
  if (!group.isEmpty() && !seen.contains(group)) fail("Group no longer available.");
}

QString accountsLine(qint64 count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" account") : QStringLiteral(" accounts"));
}

bool onlyCredit(double balance, double credit) { return balance == 0 && credit > 0; }

// At scale 1.4 the text is 21 points and fits; at 1.5 it is 22.5 and the pair stacks, whatever the
// width.
bool pairInline(double width, double textScale) { return width >= 320 && 15 * textScale <= 22; }
// Passing 320 makes the width half of pairInline() always true, so only its text limit is
// borrowed. At width 310 and scale 1 the hero is side by side while an ordinary pair is stacked.
bool heroSideBySide(double width, double textScale) { return width >= 300 && pairInline(320, textScale); }
bool combinedSideBySide(double width, double textScale) { return width >= 280 && pairInline(320, textScale); }

}  // namespace bank_balances

// ---- the screen -------------------------------------------------------------------------------------------

namespace {

using json::member;
using json::textIs;

// A plain number for comparisons and bar lengths, where unreadable input counts as 0. compactOf()
// instead passes an empty optional on, so the formatter can tell a missing figure from a zero.
double groupBalancesAmountOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  return QbFields::number(v).value_or(0);
}
QString compactOf(const Json& v) { return QbMoney::compact(v.is_number() ? std::optional<double>(v.get<double>()) : QbFields::number(v)); }
QString exactOf(const Json& v) { return QbMoney::exactText(v); }

}  // namespace

BankGroupBalancesServices BankGroupBalancesServices::defaults() {
  BankGroupBalancesServices s;
  s.open = [](const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); };
  s.pickAsOn = std::make_shared<CashBankAsOnPicker>();
  return s;
}

// The history, rows and bar actions are created once and take this screen as their parent. They
// are exposed as constant properties, so later replies refill them and never replace them. Each
// role name is bound to a row field, and the closing function takes a row's identity from its key.
BankGroupBalancesScreenState::BankGroupBalancesScreenState(QObject* parent)
    : ScreenState(parent),
      history_(new CashBankBalanceHistoryState(this)),
      rows_(new KeyedListModel<BankBalanceRow>({{"key", &BankBalanceRow::key},
                                                {"kind", &BankBalanceRow::kind},
                                                {"root", &BankBalanceRow::root},
                                                {"label", &BankBalanceRow::label},
                                                {"line", &BankBalanceRow::line},
                                                {"mainCompact", &BankBalanceRow::mainCompact},
                                                {"mainExact", &BankBalanceRow::mainExact},
                                                {"onlyCredit", &BankBalanceRow::onlyCredit},
                                                {"creditPair", &BankBalanceRow::creditPair},
                                                {"creditCompact", &BankBalanceRow::creditCompact},
                                                {"creditExact", &BankBalanceRow::creditExact},
                                                {"expanded", &BankBalanceRow::expanded},
                                                {"amount", &BankBalanceRow::amount},
                                                {"credit", &BankBalanceRow::credit},
                                                {"ledgerGuid", &BankBalanceRow::ledgerGuid},
                                                {"balanceShown", &BankBalanceRow::balanceShown},
                                                {"heldCaption", &BankBalanceRow::heldCaption},
                                                {"creditShown", &BankBalanceRow::creditShown},
                                                {"balanceExact", &BankBalanceRow::balanceExact},
                                                {"balanceFraction", &BankBalanceRow::balanceFraction},
                                                {"creditFraction", &BankBalanceRow::creditFraction}},
                                               [](const BankBalanceRow& r) { return r.key; }, this)),
      barActions_(QbBarAction::model(this)) {
  setLogPrefix(QStringLiteral("[BANK BALANCES] "));
}

BankGroupBalancesScreenState::~BankGroupBalancesScreenState() = default;

CashBankBalanceHistoryState* BankGroupBalancesScreenState::history() const { return history_; }

void BankGroupBalancesScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  // Opened with no report (a walk through every screen): every cash, bank and OD account.
  const QString reportId = text(p, "reportId").isEmpty() ? QStringLiteral("cash_bank.all_balances.v1") : text(p, "reportId");
  // Absent properties become empty texts, false or null; a null initialReply means there is
  // nothing to reuse and the screen reads for itself.
  Inputs in{reportId, text(p, "companyGuid"), text(p, "companyName"), dayOr(text(p, "asOn")), text(p, "group"),
            routeOf(p.value(QString::fromLatin1(kCall))), p.value(QStringLiteral("periodApi")).toBool(),
            p.value(QStringLiteral("initialReply")).value<StoryValue>()};
  open(std::move(in));
}

void BankGroupBalancesScreenState::open(Inputs in) {
  if (opened_) {
    // Compared with the day the opener asked for, not with asOn_, so opening again with the same
    // inputs keeps a day the user has picked since. The group is not part of the test; only the
    // company name is taken over when nothing else differs.
    const bool again = in.companyGuid == in_.companyGuid && in.reportId == in_.reportId && in.asOn == in_.asOn && in.route == in_.route;
    in_.companyName = in.companyName;
    if (again) return;
    in_ = std::move(in);
    asOn_ = in_.asOn;
    expanded_.clear();
    emit frameChanged();
    retry();
    return;
  }
  // Must precede retry(), because canFetch() answers with this flag.
  opened_ = true;
  in_ = std::move(in);
  asOn_ = in_.asOn;
  emit frameChanged();
  if (in_.initialReply) {
    try {
      // Tried before it is stored, so a reply for another day, company or group costs nothing but
      // a normal read.
      bank_balances::validate(*in_.initialReply, in_.reportId, in_.companyGuid, asOn_, in_.group);
      given_ = in_.initialReply;
      retry();
      return;
    } catch (const FormatError&) {
      // Not an answer to this screen's question: read it afresh.
    }
  }
  retry();
}

QCoro::Task<Json> BankGroupBalancesScreenState::fetch() {
  // Taking the reply out of given_ makes it good for one use; the next retry goes to the service.
  // This path leaves reads_ and reply_ as they are, since no call is made.
  if (const StoryValue given = std::exchange(given_, nullptr)) co_return Json(*given);
  ++reads_;
  // Dropping the old reply and rebuilding at once empties the rows and figures, so the previous
  // day's balances never stand under the new date while the call runs.
  reply_.reset();
  rebuild();
  Json params{{"report_id", json::toStd(in_.reportId)},
              {"company_guid", json::toStd(in_.companyGuid)},
              {"as_on", json::toStd(asOn_)}};
  auto job = cash_bank_inputs::businessQuestion(in_.route, std::move(params));
  co_return co_await std::move(job);
}

bool BankGroupBalancesScreenState::acceptReply(const Json& reply) {
  if (!reply.is_object()) throw FormatError(QStringLiteral("Missing balance details."));
  // Validation comes before reply_ is set, so a refused reply throws without becoming visible to
  // rebuild() or the openers.
  bank_balances::validate(reply, in_.reportId, in_.companyGuid, asOn_, in_.group);
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return true;
}

// The same sentence for every error; the rule sentences thrown during validation are not shown
// through this text.
QString BankGroupBalancesScreenState::failureText(const std::exception&) {
  return QStringLiteral("Balances could not be loaded. Retry");
}

void BankGroupBalancesScreenState::statusSettled() { emit frameChanged(); }

// A focused group names the screen itself. Otherwise the reply's own title is used, and the fixed
// one stands in while no reply is held or it brings no title.
QString BankGroupBalancesScreenState::title() const {
  if (!in_.group.isEmpty()) return in_.group;
  if (reply_) {
    const Json& p = member(*reply_, "presentation");
    if (p.is_object() && member(p, "screen_title").is_string()) return json::textAt(p, "screen_title");
  }
  return QStringLiteral("Bank balances");
}

bool BankGroupBalancesScreenState::showInfo() const { return reply_ && member(*reply_, "field_info").is_object(); }

QString BankGroupBalancesScreenState::companyName() const { return OnbLedgerName::displayCase(in_.companyName); }

QString BankGroupBalancesScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(asOn_); }

// No reply yet counts as Unavailable as well; unavailableText() tells the two apart by being empty
// until a reply is there. A focused group wins over the report's combined flag, so a group opened
// from a combined report gets the focused view.
BankGroupBalancesScreenState::View BankGroupBalancesScreenState::view() const {
  if (!reply_ || !textIs(*reply_, "state", QStringLiteral("available"))) return View::Unavailable;
  if (!in_.group.isEmpty()) return View::Focused;
  const bank_balances::Report* r = bank_balances::reportOf(in_.reportId);
  return r && r->combined ? View::Combined : View::PerGroup;
}

QString BankGroupBalancesScreenState::unavailableText() const {
  if (!reply_) return {};
  const Json& reason = member(*reply_, "reason");
  return reason.is_string() && !json::text(reason).isEmpty() ? json::text(reason) : QStringLiteral("Balances are unavailable for this date.");
}

const Json* BankGroupBalancesScreenState::groupRow(const QString& root) const {
  if (!reply_) return nullptr;
  const Json& groups = member(*reply_, "groups");
  if (!groups.is_array()) return nullptr;
  for (const Json& g : groups)
    if (textIs(g, "root_group", root)) return &g;
  return nullptr;
}

// Searches the groups first, open or not, then the reply's own zero list, and returns the first
// match. The combined view draws its zero accounts from that last list.
const Json* BankGroupBalancesScreenState::account(const QString& ledgerGuid) const {
  if (!reply_) return nullptr;
  const auto in = [&](const Json& list) -> const Json* {
    if (!list.is_array()) return nullptr;
    for (const Json& a : list)
      if (textIs(a, "ledger_guid", ledgerGuid)) return &a;
    return nullptr;
  };
  for (const Json& g : member(*reply_, "groups"))
    for (const char* key : {"accounts", "zero_accounts"})
      if (const Json* a = in(member(g, key))) return a;
  return in(member(*reply_, "zero_accounts"));
}

// Rebuilds all that is drawn from reply_ and the open sets. The body is one flat list, so an open
// group's accounts are pushed straight after its card and their order here is their order on
// screen.
void BankGroupBalancesScreenState::rebuild() {
  summary_ = {};
  hero_ = {};
  std::vector<BankBalanceRow> rows;
  const View v = view();
  const auto accountRow = [&](const Json& a) {
    BankBalanceRow r;
    r.key = QStringLiteral("ledger-") + json::textAt(a, "ledger_guid");
    r.kind = BankBalanceRowKind::Account;
    r.root = json::textAt(a, "root_group");
    r.label = OnbLedgerName::displayCase(json::textAt(a, "ledger_name"));
    r.amount = exactOf(member(a, "display_amount"));
    r.credit = textIs(a, "direction", QStringLiteral("Cr"));
    r.ledgerGuid = json::textAt(a, "ledger_guid");
    rows.push_back(std::move(r));
  };
  const auto zeroTile = [&](const QString& key, const QString& root, const QString& label, const QString& line, const Json& list) {
    BankBalanceRow t;
    t.key = key;
    t.kind = BankBalanceRowKind::ZeroTile;
    t.root = root;
    t.label = label;
    t.line = line;
    // The tile is pushed before its accounts so they appear beneath it. Its open state is found by
    // key, which is why a key must stay the same from one rebuild to the next.
    t.expanded = openTiles_.contains(key);
    rows.push_back(t);
    if (t.expanded && list.is_array())
      for (const Json& a : list) accountRow(a);
  };
  const auto snapshot = [&](const QString& root) {
    BankBalanceRow s;
    s.key = QStringLiteral("snapshot-") + root;
    s.kind = BankBalanceRowKind::Snapshot;
    s.root = root;
    s.label = QStringLiteral("Open group snapshot");
    rows.push_back(std::move(s));
  };
  const auto accounts = [&](const Json& g) {
    for (const Json& a : member(g, "accounts")) accountRow(a);
    // Whether the tile appears depends on the reply's count, not on the length of the list.
    const qint64 zeros = member(g, "zero_count").get<qint64>();
    if (zeros != 0) {
      const QString root = json::textAt(g, "root_group");
      zeroTile(QStringLiteral("zeros-") + root, root, QStringLiteral("Zero balances · ") + QString::number(zeros), {},
               member(g, "zero_accounts"));
    }
  };
  const auto summaryOf = [&](const Json& f) {
    // With nothing held and 500 in credit, the card reads "Credit balances" with 500 as its main
    // figure and no second pair, which would repeat it. With 1000 held and 200 in credit it reads
    // "Money held" 1000 with 200 beneath; with both at 0 it reads "Money held" 0.
    const bool credit = bank_balances::onlyCredit(groupBalancesAmountOf(member(f, "balance_amount")), groupBalancesAmountOf(member(f, "credit_amount")));
    summary_ = {};
    summary_.onlyCredit = credit;
    summary_.caption = credit ? QStringLiteral("Credit balances") : QStringLiteral("Money held");
    summary_.compact = compactOf(member(f, credit ? "credit_amount" : "balance_amount"));
    summary_.exact = exactOf(member(f, credit ? "credit_amount" : "balance_amount"));
    summary_.creditShown = !credit && groupBalancesAmountOf(member(f, "credit_amount")) != 0;
    summary_.creditCompact = compactOf(member(f, "credit_amount"));
    summary_.creditExact = exactOf(member(f, "credit_amount"));
    // The history is copied into its own Json, so it does not depend on reply_ staying in place.
    history_->setRows(std::make_shared<const Json>(member(f, "history")), false);
  };

  if (v == View::PerGroup) {
    summaryOf(*reply_);
    for (const Json& g : member(*reply_, "groups")) {
      const QString root = json::textAt(g, "root_group");
      const double balance = groupBalancesAmountOf(member(g, "balance_amount")), credit = groupBalancesAmountOf(member(g, "credit_amount"));
      BankBalanceRow r;
      r.key = QStringLiteral("group-") + root;
      r.kind = BankBalanceRowKind::GroupCard;
      r.root = root;
      r.label = OnbLedgerName::displayCase(json::textAt(g, "label"));
      r.line = bank_balances::accountsLine(member(g, "account_count").get<qint64>());
      r.onlyCredit = bank_balances::onlyCredit(balance, credit);
      r.mainCompact = compactOf(member(g, r.onlyCredit ? "credit_amount" : "balance_amount"));
      r.mainExact = exactOf(member(g, r.onlyCredit ? "credit_amount" : "balance_amount"));
      r.creditPair = !r.onlyCredit && credit != 0;
      r.creditCompact = compactOf(member(g, "credit_amount"));
      r.creditExact = exactOf(member(g, "credit_amount"));
      r.expanded = expanded_.contains(root);
      rows.push_back(r);
      if (r.expanded) {
        accounts(g);
        snapshot(root);
      }
    }
  } else if (v == View::Focused) {
    // A focused group has no card to open: its figures fill the summary and its accounts are
    // listed at once.
    if (const Json* g = groupRow(in_.group)) {
      summaryOf(*g);
      accounts(*g);
    }
  } else if (v == View::Combined) {
    hero_ = {};
    hero_.heldCompact = compactOf(member(*reply_, "balance_amount"));
    hero_.heldExact = exactOf(member(*reply_, "balance_amount"));
    hero_.creditCompact = compactOf(member(*reply_, "credit_amount"));
    hero_.creditExact = exactOf(member(*reply_, "credit_amount"));
    history_->setRows(std::make_shared<const Json>(member(*reply_, "history")), false);
    for (const Json& g : member(*reply_, "groups")) {
      const QString root = json::textAt(g, "root_group");
      const double balance = groupBalancesAmountOf(member(g, "balance_amount")), credit = groupBalancesAmountOf(member(g, "credit_amount"));
      BankBalanceRow r;
      r.key = QStringLiteral("group-") + root;
      r.kind = BankBalanceRowKind::CombinedGroup;
      r.root = root;
      r.label = OnbLedgerName::displayCase(json::textAt(g, "label"));
      const Json& nonzero = member(g, "nonzero_count");
      // validate() does not look at nonzero_count, so its type is tested here and the line is left
      // blank when it is not an integer.
      r.line = nonzero.is_number_integer() ? bank_balances::accountsLine(nonzero.get<qint64>()) : QString();
      // Held 0 with credit 200 shows only the credit; held 0 with credit 0 still shows the zero,
      // so the column is never empty. The caption is needed only when both figures stand together.
      r.balanceShown = balance > 0 || credit == 0;
      r.balanceExact = exactOf(member(g, "balance_amount"));
      r.heldCaption = balance > 0 && credit > 0;
      r.creditShown = credit > 0;
      r.creditExact = exactOf(member(g, "credit_amount"));
      r.balanceFraction = groupBalancesAmountOf(member(g, "balance_fraction"));
      r.creditFraction = groupBalancesAmountOf(member(g, "credit_fraction"));
      r.expanded = expanded_.contains(root);
      rows.push_back(r);
      if (r.expanded) {
        // Only the accounts with a balance go here; the zero ones of all groups share a single
        // tile at the end of the list.
        for (const Json& a : member(g, "accounts")) accountRow(a);
        snapshot(root);
      }
    }
    BankBalanceRow h;
    h.key = QStringLiteral("combined-history");
    h.kind = BankBalanceRowKind::HistoryTile;
    h.label = QStringLiteral("Balance history");
    h.line = OnbFmt::date(json::textAt(*reply_, "history_from")) + QStringLiteral(" – ") + OnbFmt::date(json::textAt(*reply_, "history_to"));
    h.expanded = openTiles_.contains(h.key);
    rows.push_back(std::move(h));
    const qint64 zeros = member(*reply_, "zero_count").get<qint64>();
    if (zeros != 0) zeroTile(QStringLiteral("combined-zeros"), {}, QStringLiteral("Zero balances"), bank_balances::accountsLine(zeros), member(*reply_, "zero_accounts"));
  }
  // The other views hand the history its rows above. Without this the chart would keep the last
  // reply's days after a new read began.
  if (v == View::Unavailable) history_->setRows(nullptr, false);
  rows_->setRows(std::move(rows));
  std::vector<QbBarAction> actions;
  if (showInfo()) actions.push_back({QStringLiteral("bankBalancesInfo"), QStringLiteral("About these balances"), QStringLiteral("info")});
  barActions_->setRows(std::move(actions));
  // The summary and hero announce themselves through the first signal, the title, view and texts
  // through the second, and a rebuild can change both.
  emit answerChanged();
  emit frameChanged();
}

void BankGroupBalancesScreenState::toggleGroup(const QString& root) {
  // An unknown root is ignored, so the set holds only groups that were in a reply. The set
  // survives a change of date but is cleared when the screen is opened for another question.
  if (!groupRow(root)) return;
  if (!expanded_.remove(root)) expanded_.insert(root);
  rebuild();
}

void BankGroupBalancesScreenState::toggleTile(const QString& key) {
  if (!openTiles_.remove(key)) openTiles_.insert(key);
  rebuild();
}

void BankGroupBalancesScreenState::openLedger(const QString& ledgerGuid) {
  const Json* a = account(ledgerGuid);
  if (!a || !services_.open) return;
  const Json& r = member(*a, "drill_request");
  // The scope comes from the account's drill request, which validation has matched to this
  // company, ledger and day; the route and periodApi are passed on so the ledger is read the same
  // way.
  services_.open(ScreenIds::cashBankLedgerSnapshot,
                 {{QStringLiteral("companyGuid"), json::valueText(member(r, "company_guid"))},
                  {QStringLiteral("ledgerGuid"), json::valueText(member(r, "ledger_guid"))},
                  {QStringLiteral("fromDate"), json::valueText(member(r, "from_date"))},
                  {QStringLiteral("toDate"), json::valueText(member(r, "to_date"))},
                  {QStringLiteral("companyName"), in_.companyName},
                  {QStringLiteral("ledgerName"), json::textAt(*a, "ledger_name")},
                  {QStringLiteral("fullLedger"), false},
                  {QStringLiteral("periodApi"), in_.periodApi},
                  {QString::fromLatin1(cash_bank_inputs::kCall), QVariant::fromValue(in_.route)}});
}

void BankGroupBalancesScreenState::openGroup(const QString& root) {
  if (!groupRow(root) || !services_.open) return;
  // Opens this same screen focused on one group and shares the reply, so no second call is needed.
  // The day sent is asOn_, the one the reply was checked against; the opener's original day would
  // make the new screen refuse it after a date change.
  services_.open(ScreenIds::bankGroupBalances, {{QStringLiteral("reportId"), in_.reportId},
                                                {QStringLiteral("companyGuid"), in_.companyGuid},
                                                {QStringLiteral("companyName"), in_.companyName},
                                                {QStringLiteral("asOn"), asOn_},
                                                {QStringLiteral("group"), root},
                                                {QStringLiteral("periodApi"), in_.periodApi},
                                                {QStringLiteral("initialReply"), QVariant::fromValue(reply_)},
                                                {QString::fromLatin1(cash_bank_inputs::kCall), QVariant::fromValue(in_.route)}});
}

// Fills the sheet from the group's balances on asOn_, not from a history row.
void BankGroupBalancesScreenState::openDay(const QString& root) {
  const Json* g = groupRow(root);
  if (!g) return;
  daySheet_ = {};
  daySheet_.shown = true;
  daySheet_.date = OnbFmt::date(asOn_);
  daySheet_.held = exactOf(member(*g, "balance_amount"));
  daySheet_.credit = exactOf(member(*g, "credit_amount"));
  emit sheetChanged();
}

void BankGroupBalancesScreenState::closeDaySheet() {
  daySheet_ = {};
  emit sheetChanged();
}

void BankGroupBalancesScreenState::setLayoutWidth(double w) {
  // An unchanged value sends no signal, so a binding that writes the same width back cannot start
  // a loop.
  if (w == width_) return;
  width_ = w;
  emit layoutChanged();
}

void BankGroupBalancesScreenState::setTextScale(double s) {
  if (s == scale_) return;
  scale_ = s;
  emit layoutChanged();
}

void BankGroupBalancesScreenState::changeDate() { launchAndLog(changeDateFlow(), QStringLiteral("[BANK BALANCES] ")); }

QCoro::Task<void> BankGroupBalancesScreenState::changeDateFlow() {
  // The screen can be closed or destroyed while the picker waits, so a guarded pointer is taken
  // before the first suspension.
  QPointer<ScreenState> self(this);
  auto* me = this;
  if (!services_.pickAsOn) co_return;
  const quint64 before = me->reads_;
  auto job = services_.pickAsOn->pick(dialogs(), asOn_, in_.periodApi, in_.route);
  const std::optional<QString> picked = co_await std::move(job);
  // A read that started while the picker was open makes the pick void.
  if (!ScreenState::stillShown(self) || me->reads_ != before || !picked || *picked == me->asOn_) co_return;
  // Set before retry(), since both the request and the check of its reply use asOn_.
  me->asOn_ = *picked;
  emit me->frameChanged();
  me->retry();
}

void BankGroupBalancesScreenState::openInformation() { launchAndLog(informationFlow(), QStringLiteral("[BANK BALANCES] ")); }

QCoro::Task<void> BankGroupBalancesScreenState::informationFlow() {
  if (!reply_) co_return;
  // A shared copy held for the whole flow: `presentation` refers into it, and a read started while
  // the sheet is open resets reply_.
  const StoryValue reply = reply_;
  const Json& presentation = member(*reply, "presentation");
  const QString basis = presentation.is_object() ? json::textAt(presentation, "basis") : QString();
  Json info = Json::object();
  if (const Json& f = member(*reply, "field_info"); f.is_object())
    for (auto it = f.begin(); it != f.end(); ++it) info[it.key()] = Json{{"info", it.value()}};
  auto job = showQbInformation(dialogs(), basis, Json::object(), info, asOnLine(), QStringLiteral("About these balances"));
  co_await std::move(job);
}
