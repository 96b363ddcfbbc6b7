/*
 * Runs the cash and bank home card: it reads an answer with the account balances and one with the
 * month by month money flow, checks both, and turns them into rows for a group list and a trend
 * chart. The card's state owns two sections, one per half, which do the reading and hand fetch,
 * accept and settle back to the card, so one half can fail while the other still shows. An answer
 * passes its check before it is stored, and the row builders, the notes and the openers then read
 * the stored answer without checking again. The painter draws from the month rows and repaints
 * when the state signals a change. The period summary comes through a loader that keeps its first
 * good answer, so it can be shared and read again without a second call.
 */
#include "final/home/cash_bank/cash_bank_home_report.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/cash_bank_balance_check.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/sales_bill_openers.h"
#include "kits/report/chart_time_axis.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/navigator.h"
#include "final/home/cash_bank/cash_bank_screen_ids.h"
#include "services/api/cloud_route.h"
#include "utils/amount_formatter.h"
#include "final/question_bank/cash_bank/cash_bank_question_screen_ids.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using json::member;
using json::textIs;

const QString kAllBalances = QStringLiteral("cash_bank.all_balances.v1");
const QString kPeriodSummary = QStringLiteral("cash_bank.period_summary.v1");
// The balance check accepts these group names and no others, and also compares its count with this
// list's size, so adding a name here makes that group compulsory in an available answer.
const QStringList kRootGroups = {QStringLiteral("Cash-in-Hand"), QStringLiteral("Bank Accounts"),
                                 QStringLiteral("Bank OD A/c")};

// Being noreturn, it lets the readers below use a value straight after the test that would have
// failed. The throw ends the whole check, so a reply with one bad field is refused entirely, not
// shown in part.
[[noreturn]] void fail(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

bool isText(const Json& v) { return v.is_string(); }

// The card's readers: a number that is finite, a map, a list of maps.
double numberOf(const Json& v) {
  // Infinity and NaN are refused along with non-numbers, because comparisons such as "less than 0"
  // are false for NaN and would let it through the range checks.
  const std::optional<double> n = QbFields::number(v);
  if (!n || !std::isfinite(*n)) fail("Missing amount");
  return *n;
}
const Json& mapOf(const Json& v) {
  if (!v.is_object()) fail("Missing answer");
  return v;
}
// Gives back the same array once its rows are known to be objects, so callers can loop and read
// members without testing each row. An empty array passes.
const Json& rowsOf(const Json& v) {
  if (!v.is_array()) fail("Missing rows");
  for (const Json& row : v) mapOf(row);
  return v;
}

bool nullOrAbsent(const Json& obj, const char* key) { return json::field(obj, key) != json::Field::Present; }

const Json kEmptyList = Json::array();

// A group's accounts the home card shows: a bank or overdraft account hidden from home is left out.
std::vector<const Json*> homeAccounts(const Json& group) {
  // The pointers lead into the group passed in, so they hold only while that answer is alive and
  // unchanged. Accounts come first, then zero accounts, and that is the order on the card.
  std::vector<const Json*> out;
  const bool cash = textIs(group, "root_group", QStringLiteral("Cash-in-Hand"));
  for (const char* list : {"accounts", "zero_accounts"}) {
    const Json& rows = member(group, list);
    if (!rows.is_array()) continue;
    for (const Json& a : rows) {
      const Json& visible = member(a, "home_visible");
      // Only an explicit false hides an account; a null flag shows it. Cash accounts ignore the
      // flag, so a cash ledger marked false is still listed.
      if (cash || !(visible.is_boolean() && !visible.get<bool>())) out.push_back(&a);
    }
  }
  return out;
}

// Takes company, ledger and dates from the account's own drill request, not from the card's
// inputs. The balance check and the ledger opener both build the scope here, so what was validated
// is what gets opened.
CustomerSnapshotScope ledgerScope(const Json& account) {
  const Json& r = member(account, "drill_request");
  return {json::textOf(r, "company_guid"), json::textOf(r, "ledger_guid"), json::textOf(r, "from_date"),
          json::textOf(r, "to_date"), std::nullopt, std::nullopt};
}

QString ymdText(const QString& ymd) { return OnbFmt::date(ymd); }

}  // namespace

// ---- loaders and openers ---------------------------------------------------------------------------------

namespace {

// The period summary of one company and window, read once and kept.
class CashBankHomePeriodLoad final : public CashPeriodLoad {
 public:
  CashBankHomePeriodLoad(CallRoutePtr rpc, QString companyGuid, QString fromYmd, QString toYmd)
      : rpc_(std::move(rpc)), companyGuid_(std::move(companyGuid)), fromYmd_(std::move(fromYmd)), toYmd_(std::move(toYmd)) {}

  // Asks for the summary, makes sure the reply echoes the question, company, dates and scope that
  // were sent, and keeps it for later calls. A failed call or a mismatched reply throws before
  // anything is kept, so the next load asks again.
  QCoro::Task<Json> load() const override {
    // The caller holds the loader while it reads.
    if (kept_) co_return Json(*kept_);
    Json args{{"report_id", json::toStd(kPeriodSummary)},
              {"company_guid", json::toStd(companyGuid_)},
              {"from_date", json::toStd(fromYmd_)},
              {"to_date", json::toStd(toYmd_)},
              {"money_scope", "all"}};
    // Held in a local so that the route lives in the coroutine's frame until the reply has come.
    const CallRoutePtr route = orCloud(rpc_);
    Json reply = co_await route->call(QStringLiteral("getFinalBusinessQuestion"), std::move(args));
    const Json& s = member(reply, "selections");
    if (!textIs(reply, "question_id", kPeriodSummary) || !s.is_object() || !textIs(s, "company_guid", companyGuid_) ||
        !textIs(s, "from_date", fromYmd_) || !textIs(s, "to_date", toYmd_) || !textIs(s, "money_scope", QStringLiteral("all")))
      throw FormatError(QStringLiteral("Cash and bank summary changed scope."));
    // Must stay after the scope test: a reply kept before it would be handed out by later loads,
    // which return the kept answer unchecked.
    kept_ = std::make_shared<const Json>(reply);
    co_return reply;
  }

 private:
  CallRoutePtr rpc_;
  QString companyGuid_, fromYmd_, toYmd_;
  mutable std::shared_ptr<const Json> kept_;  // the first answer: the loader reads once
};

}  // namespace

// Each call makes a new loader with nothing kept. The card compares loaders by pointer, so a
// caller should hold on to one loader per company and period; a new one for the same dates makes
// the card read again.
CashPeriodLoader cashBankHomePeriodLoader(CallRoutePtr rpc, QString companyGuid, QString fromYmd, QString toYmd) {
  return std::make_shared<const CashBankHomePeriodLoad>(std::move(rpc), std::move(companyGuid), std::move(fromYmd), std::move(toYmd));
}

CashBankOpen cashBankNavigatorOpen() {
  return [](const QString& id, const QVariantMap& properties) { Navigator::instance().open(id, properties); };
}

// ---- trend geometry --------------------------------------------------------------------------------------

namespace cash_bank_trend {

// Fills the available width when the months are few and grows by a fixed step per month when they
// are many. A negative count is taken as zero.
double chartWidth(int months, double available) { return std::max(kMonthWidth * std::max(0, months), available); }

// Centres a point in its month's equal slot, half a slot in from the edge. With 4 months over 400
// wide, the slots are 100 wide and the points fall at 50, 150, 250 and 350. A count of zero gives
// 0 and avoids the division.
double xOf(int index, int count, double width) { return count <= 0 ? 0 : (index + 0.5) * width / count; }

// Turns the axis over, since y grows downwards, and leaves 4 units above and below so that the
// markers, which reach 3 from their centre, are not cut off. At height 108, fraction 1 gives 4,
// 0.5 gives 54 and 0 gives 104.
double yOf(double fraction, double height) { return (1 - fraction) * (height - 8) + 4; }

// Cuts a line into strokes of 5 with gaps of 3, measured along the line so that steep and flat
// parts look alike. A level line of length 20 gives 0 to 5, 8 to 13 and 16 to 20, the last one cut
// at the end point.
std::vector<Dash> dashes(double x0, double y0, double x1, double y1) {
  std::vector<Dash> out;
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Two equal points have no direction; going on would divide by zero in the unit vector.
  if (length <= 0) return out;
  const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;
  for (double start = 0; start < length; start += 8) {
    const double end = std::min(start + 5, length);
    out.push_back({x0 + ux * start, y0 + uy * start, x0 + ux * end, y0 + uy * end});
  }
  return out;
}

// Lists the indexes whose month and the next are both available, so that the chart leaves a gap
// instead of drawing through a missing month. For yes, yes, no, yes the result is just 0.
std::vector<int> segmentStarts(const std::vector<bool>& available) {
  std::vector<int> out;
  // Written as i + 1 < size because size is unsigned: size - 1 would wrap round for an empty list.
  for (size_t i = 0; i + 1 < available.size(); ++i)
    if (available[i] && available[i + 1]) out.push_back(int(i));
  return out;
}

}  // namespace cash_bank_trend

CashBankHomeTrendPainter::CashBankHomeTrendPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void CashBankHomeTrendPainter::setReport(CashBankHomeReportState* report) {
  if (report == report_) return;
  // Drops the link to the former report first, or its changes would go on repainting a chart that
  // no longer shows it.
  if (report_) disconnect(report_, nullptr, this, nullptr);
  report_ = report;
  if (report_) connect(report_, &CashBankHomeReportState::changed, this, [this] { update(); });
  emit changed();
  update();
}
void CashBankHomeTrendPainter::setIncomeColor(const QColor& c) {
  if (c == income_) return;
  income_ = c;
  emit changed();
  update();
}
void CashBankHomeTrendPainter::setExpenseColor(const QColor& c) {
  if (c == expense_) return;
  expense_ = c;
  emit changed();
  update();
}
void CashBankHomeTrendPainter::setGridColor(const QColor& c) {
  if (c == grid_) return;
  grid_ = c;
  emit changed();
  update();
}

// Draws the grid first, then income as a solid line with round markers, then expense as a dashed
// line with square markers, so that the two differ by shape as well as colour and expense lies on
// top where they meet. Without a report or months, the grid alone is drawn.
void CashBankHomeTrendPainter::paint(QPainter* p) {
  using namespace cash_bank_trend;
  const double w = width(), h = height();
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(QPen(grid_, 0));
  for (double f : {0.0, 0.5, 1.0}) p->drawLine(QPointF(0, yOf(f, h)), QPointF(w, yOf(f, h)));
  if (!report_) return;
  const std::vector<CashMonthRow>& months = report_->monthRows();
  const int n = int(months.size());
  if (n == 0) return;
  std::vector<bool> available;
  std::vector<QPointF> in, out;
  for (int j = 0; j < n; ++j) {
    const CashMonthRow& m = months[size_t(j)];
    // The points of unavailable months are still added, with their zero fractions, to keep the
    // indexes of all three lists in step. The availability flags then keep those points from being
    // drawn.
    available.push_back(!m.unavailable);
    const double x = xOf(j, n, w);
    in.emplace_back(x, yOf(m.inFraction, h));
    out.emplace_back(x, yOf(m.outFraction, h));
  }
  const std::vector<int> starts = segmentStarts(available);
  p->setPen(QPen(income_, 2, Qt::SolidLine, Qt::RoundCap));
  for (int i : starts) p->drawLine(in[i], in[i + 1]);
  p->setPen(Qt::NoPen);
  p->setBrush(income_);
  // Markers go by month and not by segment, so an available month between two unavailable ones
  // still shows as a dot though no line reaches it.
  for (int j = 0; j < n; ++j)
    if (available[j]) p->drawEllipse(in[j], 3, 3);
  // A flat cap keeps each stroke at its computed length. Round caps on a pen 2 wide would add 1 at
  // both ends and shrink the gaps of 3 to 1.
  p->setPen(QPen(expense_, 2, Qt::SolidLine, Qt::FlatCap));
  p->setBrush(Qt::NoBrush);
  for (int i : starts)
    for (const Dash& d : dashes(out[i].x(), out[i].y(), out[i + 1].x(), out[i + 1].y()))
      p->drawLine(QPointF(d.x0, d.y0), QPointF(d.x1, d.y1));
  p->setPen(Qt::NoPen);
  p->setBrush(expense_);
  for (int j = 0; j < n; ++j)
    if (available[j]) p->drawRect(QRectF(out[j].x() - 3, out[j].y() - 3, 6, 6));
}

// ---- the card's state ------------------------------------------------------------------------------------

QVariantList CashGroupRow::accountMaps() const {
  QVariantList out;
  for (const CashAccountRow& a : accounts)
    out << QVariantMap{{QStringLiteral("key"), a.key},   {QStringLiteral("guid"), a.guid}, {QStringLiteral("name"), a.name},
                       {QStringLiteral("amount"), a.amount}, {QStringLiteral("red"), a.red},  {QStringLiteral("subline"), a.subline}};
  return out;
}

CashBankHomeReportState::CashBankHomeReportState(QObject* parent)
    : ScreenState(parent),
      open_(cashBankNavigatorOpen()),
      groups_(new KeyedListModel<CashGroupRow>({{"heading", &CashGroupRow::heading},
                                                {"root", &CashGroupRow::root},
                                                {"rows", [](const CashGroupRow& g) { return g.accountMaps(); }}},
                                               [](const CashGroupRow& g) { return g.root; }, this)),
      months_(new KeyedListModel<CashMonthRow>({{"key", &CashMonthRow::key},
                                                {"month", &CashMonthRow::month},
                                                {"label", &CashMonthRow::label},
                                                {"unavailable", &CashMonthRow::unavailable},
                                                {"tooltip", &CashMonthRow::tooltip},
                                                {"inFraction", &CashMonthRow::inFraction},
                                                {"outFraction", &CashMonthRow::outFraction}},
                                               [](const CashMonthRow& m) { return m.key; }, this)),
      balances_(new CashBankSectionState(this, CashBankSectionState::Half::Balances)),
      flowSection_(new CashBankSectionState(this, CashBankSectionState::Half::Flow)) {
  // The halves read while the card is shown and drop what comes after it left.
  connect(this, &ScreenState::shownChanged, this, [this] {
    // The sections are screen states of their own, so the card's shown flag has to be passed on to
    // them by hand.
    balances_->setShown(isShown());
    flowSection_->setShown(isShown());
  });
}

CashBankSectionState::CashBankSectionState(CashBankHomeReportState* card, Half half)
    : ScreenState(card), card_(card), half_(half) {
  setLogPrefix(QStringLiteral("[CASH BANK] "));
}

// The section holds no request logic; it picks the card's fetch for its half. The base then hands
// the reply to acceptReply, which picks the matching check in the same way.
QCoro::Task<Json> CashBankSectionState::fetch() {
  auto job = half_ == Half::Balances ? card_->fetchBalances() : card_->fetchFlow();
  co_return co_await std::move(job);
}

bool CashBankSectionState::acceptReply(const Json& reply) {
  return half_ == Half::Balances ? card_->acceptBalances(reply) : card_->acceptFlow(reply);
}

void CashBankSectionState::statusSettled() {
  if (half_ == Half::Balances) card_->balancesSettled();
  else card_->flowSettled();
}

// A reply is checked against the inputs it was asked for: a later change of inputs starts a read of its own,
// and the base drops this one before it gets here.
bool CashBankHomeReportState::acceptBalances(const Json& reply) {
  // Throws on a bad reply, before the stored answer and the rows are touched.
  checkBalances(reply, companyGuid_, toYmd_);
  balance_ = std::make_shared<const Json>(reply);
  rebuildBalances();
  // Tells the base whether there is something to list. An answer with no rows is still kept,
  // because the note shown in place of the accounts is chosen from it.
  return !groupRows().empty();
}

bool CashBankHomeReportState::acceptFlow(const Json& reply) {
  checkFlow(reply, companyGuid_, fromYmd_, toYmd_);
  flow_ = std::make_shared<const Json>(reply);
  rebuildFlow();
  return !monthRows().empty();
}

void CashBankHomeReportState::balancesSettled() {
  // Empty counts as a good end here: the answer must stay, since it holds the reason or the
  // account count behind the note. In the other states it is cleared, so that figures of an
  // earlier read don't stay up under new inputs.
  if (balances_->status() != Status::Loaded && balances_->status() != Status::Empty) {
    balance_.reset();
    rebuildBalances();
  }
  emit changed();
}

void CashBankHomeReportState::flowSettled() {
  // Same rule as for the balances: an empty flow keeps its answer for the note and the coverage
  // line, while a failed one clears the months.
  if (flowSection_->status() != Status::Loaded && flowSection_->status() != Status::Empty) {
    flow_.reset();
    rebuildFlow();
  }
  emit changed();
}

void CashBankHomeReportState::setTextScale(double s) {
  if (s == textScale_) return;
  textScale_ = s;
  emit changed();
}

// Starts a read when the company, a date or the loader differs from the last inputs, or on the
// first call. The inputs are stored before the read begins because both halves take them from the
// fields when they build requests and check replies.
void CashBankHomeReportState::setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                        const QString& toYmd, CashPeriodLoader loader) {
  const bool same = hasInputs_ && companyGuid == companyGuid_ && fromYmd == fromYmd_ && toYmd == toYmd_ && loader == loader_;
  // Updated ahead of the early return: the name takes no part in either request, but the screens
  // opened from the card are given the latest one.
  companyName_ = companyName;
  if (same) return;
  hasInputs_ = true;
  companyGuid_ = companyGuid;
  fromYmd_ = fromYmd;
  toYmd_ = toYmd;
  loader_ = std::move(loader);
  launchAndLog(read(), QStringLiteral("[CASH BANK] "));
}

void CashBankHomeReportState::open(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                   const QString& toYmd, const QVariant& loader) {
  // Comes before the inputs because they start the read, and the halves read while the card is
  // shown.
  setShown(true);
  // A value of another type becomes a null loader. The flow half then fails with its own error,
  // while the balances, which don't use the loader, are still read.
  setInputs(companyGuid, companyName, fromYmd, toYmd,
            loader.canConvert<CashPeriodLoader>() ? loader.value<CashPeriodLoader>() : nullptr);
}

// Reads both halves again, also when just one had failed. With a loader that has kept its answer,
// the flow half gets that answer back without a new call, while the balances are asked for afresh.
void CashBankHomeReportState::retry() { launchAndLog(read(), QStringLiteral("[CASH BANK] ")); }

QCoro::Task<Json> CashBankHomeReportState::rpc(QString name, Json args) const {
  const CallRoutePtr route = orCloud(rpc_);
  co_return co_await route->call(std::move(name), std::move(args));
}

QCoro::Task<void> CashBankHomeReportState::read() {
  // Counts reads of the card, not calls made: one read covers both halves.
  ++requests_;
  // Both halves start together; each settles (and clears what it showed) on its own.
  auto balances = balances_->reload();
  auto flow = flowSection_->reload();
  co_await std::move(balances);
  co_await std::move(flow);
}

// Throws unless the reply fits the company and day that were asked for and has the shape the rows
// rely on. The general balance check comes first; what follows is what the home card itself needs,
// mainly that groups are complete, ledgers unique and drill requests true to the card's scope.
void CashBankHomeReportState::checkBalances(const Json& reply, const QString& companyGuid, const QString& toYmd) {
  validateCashBankHomeBalance(reply, companyGuid, toYmd, kAllBalances, QStringLiteral("all"));
  // An unavailable answer is valid as it stands: it carries no groups to check and is shown as a
  // note.
  if (!textIs(reply, "state", QStringLiteral("available"))) return;
  const Json& groups = rowsOf(member(reply, "groups"));
  // Both sets span the whole reply, so a ledger that turns up in two groups, or in both lists of
  // one group, is refused. The opener finds an account by its guid alone and would otherwise take
  // the first match.
  std::set<QString> roots, guids;
  for (const Json& g : groups) {
    const QString root = json::text(member(g, "root_group"));
    if (!isText(member(g, "root_group")) || !kRootGroups.contains(root) || roots.count(root) ||
        !member(g, "account_count").is_number_integer() || !isText(member(g, "label")))
      fail("Group changed");
    roots.insert(root);
    const Json& accounts = rowsOf(member(g, "accounts"));
    const Json& zero = rowsOf(member(g, "zero_accounts"));
    for (const Json* list : {&accounts, &zero}) {
      for (const Json& a : *list) {
        const Json& drill = mapOf(member(a, "drill_request"));
        const Json& guid = member(a, "ledger_guid");
        const Json& visible = member(a, "home_visible");
        const Json& direction = member(a, "direction");
        // The direction may be absent, but if present it must be Dr or Cr; an explicit null is
        // refused. The account must also name the same root group as the group that holds it.
        if (!guid.is_string() || json::text(guid).isEmpty() || guids.count(json::text(guid)) || !isText(member(a, "ledger_name")) ||
            !(visible.is_null() || visible.is_boolean()) || !textIs(a, "root_group", root) ||
            !(json::field(a, "direction") == json::Field::Absent || (direction.is_string() && (json::text(direction) == "Dr" || json::text(direction) == "Cr"))))
          fail("Ledger scope changed");
        // The amount is a size without a sign, since the side is told by the direction. So 500
        // with Cr passes and -500 is refused.
        if (numberOf(member(a, "display_amount")) < 0) fail("Ledger scope changed");
        if (!textIs(a, "drill_endpoint", QStringLiteral("getFinalCashBankLedger")) ||
            !textIs(drill, "company_guid", companyGuid) || !textIs(drill, "ledger_guid", json::text(guid)) ||
            !textIs(drill, "to_date", toYmd))
          fail("Ledger scope changed");
        guids.insert(json::text(guid));
        ledgerScope(a).validate();
      }
    }
  }
  // Unknown and repeated groups were refused above, so an equal count means that each expected
  // group came exactly once. A group without accounts must still be sent, with empty lists.
  if (roots.size() != size_t(kRootGroups.size())) fail("Missing account group");
}

// Throws unless the summary answers this company, these dates and all money, with no single ledger
// chosen. The loader checks the scope of its reply too, but a loader may be given from outside, so
// the card repeats the test.
void CashBankHomeReportState::checkFlow(const Json& reply, const QString& companyGuid, const QString& fromYmd,
                                        const QString& toYmd) {
  const Json& s = mapOf(member(reply, "selections"));
  if (!textIs(reply, "question_id", kPeriodSummary) || !textIs(s, "company_guid", companyGuid) ||
      !textIs(s, "from_date", fromYmd) || !textIs(s, "to_date", toYmd) || !textIs(s, "money_scope", QStringLiteral("all")) ||
      !nullOrAbsent(s, "money_ledger_guid") || !member(reply, "tags").is_object() || !member(reply, "field_info").is_object())
    fail("Flow scope changed");
  if (textIs(reply, "state", QStringLiteral("unavailable"))) return;
  if (numberOf(member(reply, "chart_max")) < 0) fail("Invalid scale");
  for (const Json& m : rowsOf(member(reply, "months"))) {
    const Json &from = member(m, "from_date"), &to = member(m, "to_date");
    // Dates are compared as text, which gives the right order only while they are fixed in width
    // with the year first. For 2024-04-01 to 2024-06-30, a month starting 2024-03-01 sorts before
    // the period and is refused.
    if (!from.is_string() || !to.is_string() || !member(m, "month").is_string() || json::text(from) < fromYmd ||
        json::text(to) > toYmd || json::text(from) > json::text(to))
      fail("Month scope changed");
    // Skips the amounts of an unavailable month, so they may be missing. The row builder has to
    // test the same state before it reads them.
    if (textIs(m, "state", QStringLiteral("unavailable"))) continue;
    for (const char* key : {"money_in", "money_out"}) {
      if (numberOf(member(m, key)) < 0) fail("Invalid flow");
      const double f = numberOf(member(m, (std::string(key) + "_fraction").c_str()));
      // This range keeps the chart's points inside its area: the painter maps fractions straight
      // to heights and does not clamp them.
      if (f < 0 || f > 1) fail("Invalid chart");
    }
  }
}

QCoro::Task<Json> CashBankHomeReportState::fetchBalances() const {
  Json args{{"report_id", json::toStd(kAllBalances)}, {"company_guid", json::toStd(companyGuid_)}, {"as_on", json::toStd(toYmd_)}};
  co_return co_await rpc(QStringLiteral("getFinalBusinessQuestion"), std::move(args));
}

QCoro::Task<Json> CashBankHomeReportState::fetchFlow() const {
  // The local copy keeps the loader alive while its load is waiting, even if new inputs replace
  // the field meanwhile.
  const CashPeriodLoader loader = loader_;
  if (!loader) throw FormatError(QStringLiteral("Missing answer"));
  co_return co_await loader->load();
}

// Rebuilds the group rows from the stored answer, or empties the list when there is none. Amounts
// are unwrapped without a test, which relies on the balance check having run on this answer.
void CashBankHomeReportState::rebuildBalances() {
  std::vector<CashGroupRow> groups;
  if (balance_ && textIs(*balance_, "state", QStringLiteral("available"))) {
    for (const Json& g : member(*balance_, "groups")) {
      const std::vector<const Json*> accounts = homeAccounts(g);
      // A group whose accounts are hidden or missing gets no heading. If this leaves no groups at
      // all, the card says that there are no active accounts.
      if (accounts.empty()) continue;
      const bool od = textIs(g, "root_group", QStringLiteral("Bank OD A/c"));
      // A lone cash ledger is shown as a plain "Cash" row without a heading. Both the stated count
      // and the listed accounts must be 1, so a count of 2 with one account listed keeps the
      // heading and the ledger's name.
      const bool singleCash = textIs(g, "root_group", QStringLiteral("Cash-in-Hand")) &&
                              member(g, "account_count") == Json(1) && accounts.size() == 1;
      CashGroupRow group{singleCash ? QString() : json::text(member(g, "label")), json::text(member(g, "root_group")), {}};
      for (const Json* a : accounts) {
        const QString guid = json::text(member(*a, "ledger_guid"));
        const bool cr = textIs(*a, "direction", QStringLiteral("Cr"));
        const bool dr = textIs(*a, "direction", QStringLiteral("Dr"));
        // A credit balance is marked red and named in any group. A debit balance is named only for
        // an overdraft account; in cash and bank groups it gets no subline.
        group.accounts.push_back({QStringLiteral("home-cash-ledger-") + guid, guid,
                                  singleCash ? QStringLiteral("Cash") : OnbLedgerName::displayCase(json::text(member(*a, "ledger_name"))),
                                  AmountFormatter::currencyShort(*QbFields::number(member(*a, "display_amount"))), cr,
                                  cr ? QStringLiteral("Credit balance") : (od && dr ? QStringLiteral("Debit balance") : QString())});
      }
      groups.push_back(std::move(group));
    }
  }
  groups_->setRows(std::move(groups));
}

void CashBankHomeReportState::rebuildFlow() {
  std::vector<CashMonthRow> months;
  if (flow_ && !textIs(*flow_, "state", QStringLiteral("unavailable"))) {
    // Adds one row per month in the answer's order, unavailable months included. Opening a month
    // depends on this, as it uses the row's index on the answer itself.
    for (const Json& m : member(*flow_, "months")) {
      const QString month = json::text(member(m, "month"));
      const bool unavailable = textIs(m, "state", QStringLiteral("unavailable"));
      const QString label = chartMonthLabel(month);
      QString tooltip;
      if (unavailable) {
        tooltip = member(m, "reason").is_string() ? json::text(member(m, "reason")) : QStringLiteral("Unavailable");
      } else {
        tooltip = label + QStringLiteral("\nReceived ") + OnbFmt::moneyText(member(m, "money_in"), true) +
                  QStringLiteral("\nPaid ") + OnbFmt::moneyText(member(m, "money_out"), true);
      }
      // The zeros of an unavailable month are fillers, not amounts; the flag beside them tells the
      // painter to leave the month out.
      months.push_back({QStringLiteral("home-cash-month-") + month, month, label, unavailable, tooltip,
                        unavailable ? 0.0 : *QbFields::number(member(m, "money_in_fraction")),
                        unavailable ? 0.0 : *QbFields::number(member(m, "money_out_fraction"))});
    }
  }
  months_->setRows(std::move(months));
}

// The order of the tests matters: a failure clears the answer and would otherwise look like
// loading, and the account count means something only for an available answer. A count of 0 gives
// "no accounts", while accounts that are there but hidden give "no active".
CashBankHomeReportState::BalanceView CashBankHomeReportState::balanceView() const {
  if (balanceFailed()) return BalanceView::BalancesFailed;
  if (!balance_) return BalanceView::BalancesLoading;
  if (!textIs(*balance_, "state", QStringLiteral("available"))) return BalanceView::BalanceNote;
  if (member(*balance_, "account_count") == Json(0)) return BalanceView::NoAccounts;
  return groupRows().empty() ? BalanceView::NoActive : BalanceView::Accounts;
}

QString CashBankHomeReportState::balanceNote() const {
  const BalanceView v = balanceView();
  if (v == BalanceView::NoAccounts) return QStringLiteral("No cash or bank accounts in these books.");
  if (v == BalanceView::NoActive) return QStringLiteral("No active bank accounts to show.");
  if (v == BalanceView::BalanceNote) {
    const Json& reason = member(*balance_, "reason");
    return reason.is_string() ? json::text(reason) : QStringLiteral("Balances unavailable for this date.");
  }
  return {};
}

// Failure is tested before the missing answer for the same reason as in the balance view.
CashBankHomeReportState::FlowView CashBankHomeReportState::flowView() const {
  if (flowFailed()) return FlowView::FlowFailed;
  if (!flow_) return FlowView::FlowLoading;
  if (textIs(*flow_, "state", QStringLiteral("unavailable"))) return FlowView::FlowUnavailable;
  return monthRows().empty() ? FlowView::NoMonths : FlowView::Trend;
}

QString CashBankHomeReportState::flowNote() const {
  const FlowView v = flowView();
  if (v == FlowView::FlowUnavailable) {
    const Json& reason = member(*flow_, "reason");
    return reason.is_string() ? json::text(reason) : QStringLiteral("Money movement unavailable for these dates.");
  }
  if (v == FlowView::NoMonths) return QStringLiteral("No monthly movement available.");
  return {};
}

QString CashBankHomeReportState::coverageNote() const {
  if (!flow_ || flowFailed()) return {};
  const Json& note = member(*flow_, "coverage_note");
  return note.is_string() ? json::text(note) : QString();
}

QString CashBankHomeReportState::scaleLine() const {
  if (!flow_) return {};
  return QStringLiteral("Same scale · ₹0 to ") + QbMoney::compact(QbFields::number(member(*flow_, "chart_max")));
}

QString CashBankHomeReportState::asOnLine() const { return QStringLiteral("As on ") + ymdText(toYmd_); }

QString CashBankHomeReportState::periodLine() const {
  return ymdText(fromYmd_) + QStringLiteral(" to ") + ymdText(toYmd_);
}

// Searches the stored answer and not the rows, so accounts hidden from home are found too. The
// pointer leads into that answer and must not be kept past the next read.
const Json* CashBankHomeReportState::accountByGuid(const QString& guid) const {
  if (!balance_) return nullptr;
  for (const Json& g : member(*balance_, "groups"))
    for (const char* list : {"accounts", "zero_accounts"})
      for (const Json& a : member(g, list))
        if (textIs(a, "ledger_guid", guid)) return &a;
  return nullptr;
}

// Does nothing for an unknown guid or without an opener. The dates come from the account's drill
// request: its end day was checked against the card's, but its start may differ from the card's
// period.
void CashBankHomeReportState::openLedger(const QString& ledgerGuid) {
  const Json* a = accountByGuid(ledgerGuid);
  if (!a || !open_) return;
  const CustomerSnapshotScope scope = ledgerScope(*a);
  open_(ScreenIds::cashBankLedgerSnapshot,
        {{QStringLiteral("companyGuid"), scope.companyGuid},
         {QStringLiteral("ledgerGuid"), scope.ledgerGuid},
         {QStringLiteral("fromDate"), scope.fromDate},
         {QStringLiteral("toDate"), scope.toDate},
         {QStringLiteral("companyName"), companyName_},
         {QStringLiteral("ledgerName"), json::textOf(*a, "ledger_name")},
         {QStringLiteral("fullLedger"), true},
         {QStringLiteral("rpc"), QVariant::fromValue(rpc_)}});
}

void CashBankHomeReportState::openMonth(int index) {
  if (!flow_ || index < 0 || !open_) return;
  const Json& months = member(*flow_, "months");
  // Guards against an index left over from a longer list after a new answer has replaced the rows.
  // With 3 months, 0 to 2 open and 3 is ignored.
  if (!months.is_array() || size_t(index) >= months.size()) return;
  const Json& m = months[size_t(index)];
  open_(ScreenIds::cashBankPeriodSummary, {{QStringLiteral("companyGuid"), companyGuid_},
                                           {QStringLiteral("companyName"), companyName_},
                                           {QStringLiteral("fromYmd"), json::textOf(m, "from_date")},
                                           {QStringLiteral("toYmd"), json::textOf(m, "to_date")},
                                           {QStringLiteral("call"), QVariant::fromValue(rpc_)}});
}

void CashBankHomeReportState::openDashboard() {
  if (!open_) return;
  open_(ScreenIds::cashBankDashboard, {{QStringLiteral("companyGuid"), companyGuid_},
                                       {QStringLiteral("companyName"), companyName_},
                                       {QStringLiteral("fromYmd"), fromYmd_},
                                       {QStringLiteral("toYmd"), toYmd_},
                                       {QStringLiteral("moneyScope"), QStringLiteral("all")},
                                       {QStringLiteral("rpc"), QVariant::fromValue(rpc_)}});
}

// Merges the field notes of the answers at hand; a half that has no answer adds nothing.
Json CashBankHomeReportState::informationNotes() const {
  Json notes = Json::object();
  for (const Json* answer : {balance_.get(), flow_.get()}) {
    if (!answer) continue;
    const Json& info = member(*answer, "field_info");
    if (!info.is_object()) continue;
    const std::string question = json::toStd(json::textOf(*answer, "question_id"));
    // The question id goes in front of the field name, so a field explained in both answers keeps
    // two entries. A field money_in of the summary becomes "cash_bank.period_summary.v1.money_in".
    for (auto it = info.begin(); it != info.end(); ++it) notes[question + "." + it.key()] = Json{{"info", it.value()}};
  }
  return notes;
}

void CashBankHomeReportState::openInfo() {
  launchAndLog(showQbInformation(dialogs(), QStringLiteral("Ledger closing balances and external money movement"),
                                 Json::object(), informationNotes(), periodLine(), QStringLiteral("Cash & bank")),
               QStringLiteral("[CASH BANK] "));
}
