/*
 * Gives the advances snapshot state the texts, closing balance and member lists of an investments
 * or deposits page, choosing between the two by the reader's kind. A group's reply has its member
 * lists checked before the base accepts it, and rebuild then draws from the held reply: deposits
 * fill debit, credit and nil dropdowns, other kinds fill an active list and a nil list that opens
 * on request. Tapping a member opens the same screen again for that one ledger, over the same
 * period and with the same reader.
 */
#include "final/ledger_snapshot/screen/investment_snapshot_screen_state.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "kits/report/onb_fmt.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

const Json& investmentSnapshotAt(const Json& map, const char* key) { return json::member(map, key); }
// Text that is missing or of another type becomes empty, so a member without a name still gets its
// row.
QString investmentSnapshotTextOr(const Json& v) { return v.is_string() ? json::text(v) : QString(); }

// Amounts must arrive as strings that parse whole to a finite number: "1250.50" passes, while the
// JSON number 1250.50, "1,250.50" and "inf" do not. The double serves only this test; what is
// drawn comes from the text.
bool isFigure(const Json& v) {
  if (!v.is_string()) return false;
  bool ok = false;
  const double d = json::text(v).toDouble(&ok);
  return ok && std::isfinite(d);
}

// A group's member lists must be lists of maps: checked on arrival, so drawing never meets a bad row.
void checkMembers(const Json& reply) {
  for (const char* key : {"active_members", "nil_members"}) {
    const Json& list = investmentSnapshotAt(reply, key);
    // An empty array passes, so a group with no nil members is still accepted; anything but an
    // array fails the read.
    if (!list.is_array()) throw FormatError(QStringLiteral("Group members unavailable."));
    for (const Json& row : list)
      if (!row.is_object()) throw FormatError(QStringLiteral("Group members unavailable."));
  }
}

// The index kept in each row is its place in the reply's list, which openActive and openNil use to
// find the member again. Skipping or sorting rows here without keeping that index would open the
// wrong ledger.
std::vector<InvestmentMemberRow> memberRows(const Json& list, const QString& prefix) {
  std::vector<InvestmentMemberRow> out;
  int i = 0;
  for (const Json& m : list)
    // The row draws the amount itself; one that does not read shows a dash.
    out.push_back({prefix + investmentSnapshotTextOr(investmentSnapshotAt(m, "ledger_guid")), investmentSnapshotTextOr(investmentSnapshotAt(m, "ledger_name")),
                   isFigure(investmentSnapshotAt(investmentSnapshotAt(m, "closing"), "display_amount")) ? json::text(investmentSnapshotAt(investmentSnapshotAt(m, "closing"), "display_amount")) : QStringLiteral("—"),
                   i++});
  return out;
}

// The openers' texts by the reader's kind (the home search passes none, the Question Bank and a member page these):
// title, the scope line of one ledger, and the balance heading of the group and of one ledger.
struct PageTexts {
  const char *kind, *title, *scopeLabel, *groupBalance, *ledgerBalance;
};
constexpr PageTexts kPageTexts[] = {
    {"investment", "Investments", "Investments", "Book value", "Book value"},
    {"deposits", "Deposits", "Deposits (Asset)", "Net balance in books", "Balance in books"},
};
// No reader, or one of a kind not in the table, gets the first entry, so the investment texts must
// stay first.
const PageTexts& textsOf(const AdvancesSnapshotApi* api) {
  for (const PageTexts& t : kPageTexts)
    if (api && api->kind() == QLatin1String(t.kind)) return t;
  return kPageTexts[0];
}

// A row is identified by its prefixed ledger guid, not by its position; the prefix keeps an active
// row and a nil row apart.
KeyedListModel<InvestmentMemberRow>* memberModel(QObject* parent) {
  return new KeyedListModel<InvestmentMemberRow>({{"rowKey", &InvestmentMemberRow::key}, {"name", &InvestmentMemberRow::name},
                                                  {"amount", &InvestmentMemberRow::amount}, {"rowIndex", &InvestmentMemberRow::index}},
                                                 [](const InvestmentMemberRow& r) { return r.key; }, parent);
}

}  // namespace

namespace investment_page {

// Anything but an exact "Dr" or "Cr" reads as Nil, whatever the amount beside it.
QString sideWord(const Json& direction) {
  if (json::textIs(direction, QStringLiteral("Dr"))) return QStringLiteral("Debit");
  if (json::textIs(direction, QStringLiteral("Cr"))) return QStringLiteral("Credit");
  return QStringLiteral("Nil");
}

QString compactOrDash(const Json& amount) { return isFigure(amount) ? ledger_figures::compact(amount) : QStringLiteral("\u2014"); }
QString exactOrDash(const Json& amount) { return isFigure(amount) ? ledger_figures::exact(amount) : QStringLiteral("\u2014"); }

}  // namespace investment_page

// The models and dropdowns are made once as children of this state; rebuild refills them and never
// replaces them.
InvestmentSnapshotScreenState::InvestmentSnapshotScreenState(QObject* parent)
    : AdvancesSnapshotScreenState(parent),
      active_(memberModel(this)),
      nil_(memberModel(this)),
      debitLedgers_(new DepositsLedgerDropdownState(QStringLiteral("Debit balance ledgers"), QStringLiteral("deposits-dr-"), this)),
      creditLedgers_(new DepositsLedgerDropdownState(QStringLiteral("Credit balance ledgers"), QStringLiteral("deposits-cr-"), this)),
      nilLedgers_(new DepositsLedgerDropdownState(QStringLiteral("Nil closing balance"), QStringLiteral("deposits-nil-"), this)) {}

// Both kind tests are false without a reader and for any third kind, which rebuild then treats
// like investments.
bool InvestmentSnapshotScreenState::investmentKind() const { return api() && api()->kind() == QLatin1String("investment"); }
bool InvestmentSnapshotScreenState::depositsKind() const { return api() && api()->kind() == QLatin1String("deposits"); }

QString InvestmentSnapshotScreenState::title() const {
  if (!api()) return {};
  // A single investment ledger keeps this fixed title even when the opener passed another.
  if (investmentKind() && !groupMode()) return QStringLiteral("Investment snapshot");
  // The table's title stands in only when the opener's map has no such key; a text passed empty
  // stays empty.
  return texts().value(QStringLiteral("title"), QString::fromUtf8(textsOf(api().get()).title)).toString();
}

QString InvestmentSnapshotScreenState::subtitle() const {
  if (!api()) return {};
  if (groupMode()) return QStringLiteral("Full group \u00B7 includes subgroups");
  return texts().value(QStringLiteral("caption"), QString::fromUtf8(textsOf(api().get()).scopeLabel)).toString();
}

// Needs no reader check, since textsOf accepts null; the heading can therefore be read before a
// reader is set.
QString InvestmentSnapshotScreenState::balanceHeading() const {
  const PageTexts& t = textsOf(api().get());
  return texts().value(QStringLiteral("balanceLabel"), QString::fromUtf8(groupMode() ? t.groupBalance : t.ledgerBalance)).toString();
}

// Empty means there is no reply to show yet, whereas "Nil" is an answer taken from one.
QString InvestmentSnapshotScreenState::sideWord() const {
  return available() ? investment_page::sideWord(investmentSnapshotAt(investmentSnapshotAt(investmentSnapshotAt(*reply(), "display_balances"), "closing"), "direction")) : QString();
}

// Blank until a reply is available, then a dash if its closing amount is not a readable figure.
QString InvestmentSnapshotScreenState::closingCompact() const {
  return available() ? investment_page::compactOrDash(investmentSnapshotAt(investmentSnapshotAt(investmentSnapshotAt(*reply(), "display_balances"), "closing"), "display_amount")) : QString();
}
QString InvestmentSnapshotScreenState::closingExact() const {
  return available() ? investment_page::exactOrDash(investmentSnapshotAt(investmentSnapshotAt(investmentSnapshotAt(*reply(), "display_balances"), "closing"), "display_amount")) : QString();
}
QString InvestmentSnapshotScreenState::closingLine() const {
  if (!available()) return {};
  return QStringLiteral("As on ") + OnbFmt::fullDate(std::optional(scope().toDate)) + QStringLiteral(" \u00B7 Value in books");
}

// Does not look at nilOpen_, so it stays true while the list itself is closed.
bool InvestmentSnapshotScreenState::hasNilMembers() const { return available() && groupMode() && !investmentSnapshotAt(*reply(), "nil_members").empty(); }

// Redraws from the reply already held, with no new read. Only the plain nil list follows this
// flag; the deposits dropdown does not.
void InvestmentSnapshotScreenState::toggleNil() {
  nilOpen_ = !nilOpen_;
  rebuild();
}

void InvestmentSnapshotScreenState::openSide(const QString& side) {
  if (!groupMode()) openSideDrill(side, true);
}

void InvestmentSnapshotScreenState::openActive(int index) {
  if (!available() || !groupMode()) return;
  const Json& list = investmentSnapshotAt(*reply(), "active_members");
  // The index is tested against the reply held now, so a tap left over from a longer list does
  // nothing. The sign is tested before the cast, which would turn -1 into a huge position.
  if (index >= 0 && std::size_t(index) < list.size()) openMemberRow(list[std::size_t(index)]);
}

void InvestmentSnapshotScreenState::openNil(int index) {
  if (!available() || !groupMode() || !nilOpen_) return;
  const Json& list = investmentSnapshotAt(*reply(), "nil_members");
  if (index >= 0 && std::size_t(index) < list.size()) openMemberRow(list[std::size_t(index)]);
}

void InvestmentSnapshotScreenState::openMemberRow(const Json& row) {
  // A member page opens on the period in force, with the same reader and texts; a deposit's heads its balance
  // "Balance in books".
  const AdvancesSnapshotScope& now = scope();
  // Passing a ledgerGuid and no group is what makes the new page a single ledger's. The group's
  // own balance label, such as "Net balance in books", is not handed on for a deposit.
  services_->open(screenId(), {{QStringLiteral("companyGuid"), now.companyGuid},
                              {QStringLiteral("ledgerGuid"), investmentSnapshotTextOr(investmentSnapshotAt(row, "ledger_guid"))},
                              {QStringLiteral("fromDate"), now.fromDate},
                              {QStringLiteral("toDate"), now.toDate},
                              {QStringLiteral("companyName"), companyName()},
                              {QStringLiteral("ledgerName"), investmentSnapshotTextOr(investmentSnapshotAt(row, "ledger_name"))},
                              {QStringLiteral("advancesApi"), QVariant::fromValue(api())},
                              {QStringLiteral("title"), texts().value(QStringLiteral("title"))},
                              {QStringLiteral("caption"), texts().value(QStringLiteral("caption"))},
                              {QStringLiteral("balanceLabel"), depositsKind() ? QStringLiteral("Balance in books")
                                                                               : texts().value(QStringLiteral("balanceLabel")).toString()}});
}

QCoro::Task<Json> InvestmentSnapshotScreenState::fetch() {
  // Every read puts the progress bar in place of the lists: they come back closed with five rows.
  for (DepositsLedgerDropdownState* d : {debitLedgers_, creditLedgers_, nilLedgers_}) d->restart();
  auto reading = AdvancesSnapshotScreenState::fetch();
  co_return co_await std::move(reading);
}

bool InvestmentSnapshotScreenState::acceptReply(const Json& reply) {
  // The check throws before the base sees the reply, so the loops in rebuild can rely on both
  // lists being arrays of maps. A single ledger's reply is not asked for member lists.
  if (groupMode() && json::textIs(reply, "state", QStringLiteral("available"))) checkMembers(reply);
  return AdvancesSnapshotScreenState::acceptReply(reply);
}

void InvestmentSnapshotScreenState::rebuild() {
  AdvancesSnapshotScreenState::rebuild();
  // Both start empty, and any branch that does not fill them clears the plain lists below.
  std::vector<InvestmentMemberRow> active, nil;
  Json debit = Json::array(), credit = Json::array();
  const bool members = available() && groupMode();
  if (members && depositsKind()) {
    // An active member of neither side is in neither list.
    for (const Json& m : investmentSnapshotAt(*reply(), "active_members")) {
      // With five active members, two "Dr", two "Cr" and one with no direction, debit and credit
      // get two rows each and the fifth is not shown.
      const Json& d = investmentSnapshotAt(investmentSnapshotAt(m, "closing"), "direction");
      if (json::textIs(d, QStringLiteral("Dr"))) debit.push_back(m);
      else if (json::textIs(d, QStringLiteral("Cr"))) credit.push_back(m);
    }
    // Changes with the company or either date, and stays the same when rebuild runs again over the
    // same period.
    const QString key = scope().companyGuid + QLatin1Char('/') + scope().fromDate + QLatin1Char('/') + scope().toDate;
    // The dropdowns keep this callback, so it holds a guarded pointer that turns null once the
    // state is destroyed.
    QPointer<InvestmentSnapshotScreenState> self(this);
    const auto open = [self](const Json& row) {
      if (self) self->openMemberRow(row);
    };
    debitLedgers_->setRows(std::move(debit), key, open);
    creditLedgers_->setRows(std::move(credit), key, open);
    nilLedgers_->setRows(investmentSnapshotAt(*reply(), "nil_members"), key, open);
  } else if (members) {
    active = memberRows(investmentSnapshotAt(*reply(), "active_members"), QStringLiteral("investment-member-"));
    if (nilOpen_) nil = memberRows(investmentSnapshotAt(*reply(), "nil_members"), QStringLiteral("investment-nil-"));
  }
  active_->setRows(std::move(active));
  nil_->setRows(std::move(nil));
  // Emitted after every list is filled, so a listener that reads them at once sees the new rows.
  Q_EMIT sideAndMembersChanged();
}
