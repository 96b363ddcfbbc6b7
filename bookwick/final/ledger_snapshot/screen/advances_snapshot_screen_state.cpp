/*
 * Runs two pages over the advances api: the snapshot page, with its balances, movement and member
 * ledgers, and the entries page behind it. On the snapshot page `openWith` stores the inputs and
 * starts a reload, where `fetch` clears the old reply and asks for a new one, `acceptReply` keeps
 * it and `rebuild` turns it into list models. The entries page shows rows handed to it, or loads
 * the full ledger along the same path. Both pass on the fingerprint of the data they show when a
 * voucher is opened. The class of the api decides titles, subtitles and screen ids.
 */
#include "final/ledger_snapshot/screen/advances_snapshot_screen_state.h"

#include "core/log.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/dialog_host.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/base/message_helper.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/report/onb_fmt.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <chrono>
#include <nlohmann/json.hpp>
#include <typeinfo>

namespace {

const QString kAdvancesSnapshotLog = QStringLiteral("[ADVANCES] ");
const Json& advancesSnapshotAt(const Json& map, const char* key) { return json::member(map, key); }
// Anything but a string becomes an empty text, so an absent or null field shows as blank instead
// of failing.
QString advancesSnapshotTextOr(const Json& v) { return v.is_string() ? json::text(v) : QString(); }
const QString kGroupSubtitle = QStringLiteral("Full group \u00B7 includes subgroups");

enum class Family { Advances, Investment, Deposits };
// Compares the exact dynamic class, not the inheritance: an api of some further subclass, even one
// of InvestmentSnapshotApi, would fall through to Deposits.
Family familyOf(const AdvancesSnapshotApi& api) {
  if (typeid(api) == typeid(AdvancesSnapshotApi)) return Family::Advances;
  if (typeid(api) == typeid(InvestmentSnapshotApi)) return Family::Investment;
  return Family::Deposits;
}

// An empty or unknown name gives the plain AdvancesSnapshotApi.
std::shared_ptr<const AdvancesSnapshotApi> apiOfClass(const QString& name, CallRoutePtr route) {
  if (name == QLatin1String("InvestmentSnapshotApi")) return std::make_shared<const InvestmentSnapshotApi>(std::move(route));
  if (name == QLatin1String("DepositsSnapshotApi")) return std::make_shared<const DepositsSnapshotApi>(std::move(route));
  return std::make_shared<const AdvancesSnapshotApi>(std::move(route));
}

QString advancesSnapshotPeriodOf(const AdvancesSnapshotScope& s) {
  return OnbFmt::date(std::optional(s.fromDate)) + QStringLiteral(" \u2013 ") + OnbFmt::date(std::optional(s.toDate));
}

namespace {
// Owns its scope, row and fingerprint and shares the api, so the check can run later without the
// page that made it.
class AdvancesLedgerPresentation final : public LedgerPresentationSource {
 public:
  AdvancesLedgerPresentation(std::shared_ptr<const AdvancesSnapshotApi> api, AdvancesSnapshotScope scope, Json row,
                             QString fingerprint)
      : api_(std::move(api)), scope_(std::move(scope)), row_(std::move(row)), fingerprint_(std::move(fingerprint)) {}
  QCoro::Task<std::optional<QVariantMap>> load() const override {
    auto checking = api_->voucherPresentation(scope_, row_, fingerprint_);
    const Json presentation = co_await std::move(checking);
    // Goes through text to get from one JSON library to the other. A presentation that isn't an
    // object comes out as an empty map, not as nullopt.
    co_return QJsonDocument::fromJson(json::dump(presentation)).object().toVariantMap();
  }

 private:
  std::shared_ptr<const AdvancesSnapshotApi> api_;
  AdvancesSnapshotScope scope_;
  Json row_;
  QString fingerprint_;
};
}  // namespace

VoucherDrilldownOptions presentationOptions(std::shared_ptr<const AdvancesSnapshotApi> api, AdvancesSnapshotScope scope, Json row,
                                            QString fingerprint, QPointer<ScreenState> page) {
  VoucherDrilldownOptions o;
  // Holds the page weakly, so the answer turns false once the page is hidden or destroyed.
  o.canPresent = [page] { return page && page->isShown(); };
  o.snapshotRpc = api->rpc();
  o.loadLedgerPresentation = std::make_shared<const AdvancesLedgerPresentation>(api, scope, row, fingerprint);
  return o;
}

}  // namespace

namespace advances_page {

// Group mode wins over the family. The switch has no default, so a compiler that warns about
// unhandled enum values points here when a family is added.
QString entriesSubtitle(const AdvancesSnapshotApi& api, bool groupMode) {
  if (groupMode) return kGroupSubtitle;
  switch (familyOf(api)) {
    case Family::Investment: return QStringLiteral("Investments");
    case Family::Deposits: return QStringLiteral("Deposits (Asset)");
    case Family::Advances: break;
  }
  return QStringLiteral("Loans & Advances (Asset)");
}

// Counter ledgers "Cash" and "Rent" give "Cash · Rent"; names that aren't strings are skipped, and
// with none left the entry's own ledger name is used.
QString entryTitle(const Json& entry) {
  QStringList names;
  for (const Json& n : advancesSnapshotAt(entry, "counter_ledger_names"))
    if (n.is_string()) names << json::text(n);
  return names.isEmpty() ? advancesSnapshotTextOr(advancesSnapshotAt(entry, "ledger_name")) : names.join(QStringLiteral(" \u00B7 "));
}

// Both limits are inclusive: scale 1.3 at width 280 gives true, scale 1.4 or width 279 gives
// false.
bool periodSideBySide(double textScale, double width) { return textScale <= 1.3 && width >= 280; }

}  // namespace advances_page

// --- a folding list of member ledgers -----------------------------------------------------------------------

DepositsLedgerDropdownState::DepositsLedgerDropdownState(QString title, QString keyPrefix, QObject* parent)
    : QObject(parent),
      title_(std::move(title)),
      prefix_(std::move(keyPrefix)),
      model_(new KeyedListModel<AdvancesMemberRow>(
          {{"rowKey", &AdvancesMemberRow::key}, {"name", &AdvancesMemberRow::name}, {"balanceLabel", &AdvancesMemberRow::balanceLabel},
           {"amount", &AdvancesMemberRow::amount}, {"rowIndex", &AdvancesMemberRow::index}},
          [](const AdvancesMemberRow& r) { return r.key; }, this)) {}

// `key` says which list the rows belong to. A new key folds the list and goes back to five rows;
// the same key, as on a refresh, leaves it open at the length already reached.
void DepositsLedgerDropdownState::setRows(Json rows, const QString& key, std::function<void(const Json&)> openRow) {
  if (key != key_) {
    open_ = false;
    shown_ = 5;
    key_ = key;
  }
  // Kept an array whatever comes in, so size and index in `openRow` and `rebuild` speak of rows.
  rows_ = rows.is_array() ? std::move(rows) : Json::array();
  openRow_ = std::move(openRow);
  rebuild();
}

// Leaves `key_` as it is, so a later `setRows` with the same key fills the list but keeps it
// folded.
void DepositsLedgerDropdownState::restart() {
  open_ = false;
  shown_ = 5;
  rows_ = Json::array();
  rebuild();
}

void DepositsLedgerDropdownState::toggle() {
  open_ = !open_;
  rebuild();
}

// May pass the number of rows; `rebuild` stops at the end. With 7 rows, 5 are made at first and 7
// after one call, though `shown_` is then 10.
void DepositsLedgerDropdownState::loadMore() {
  shown_ += 5;
  rebuild();
}

// The index counts in `rows_`. It fits the shown rows because `rebuild` takes them from the front,
// and one left over from a longer list is ignored.
void DepositsLedgerDropdownState::openRow(int index) {
  if (index >= 0 && std::size_t(index) < rows_.size() && openRow_) openRow_(rows_[std::size_t(index)]);
}

void DepositsLedgerDropdownState::rebuild() {
  std::vector<AdvancesMemberRow> out;
  // Only the rows shown are made.
  if (open_)
    for (std::size_t i = 0; i < rows_.size() && i < std::size_t(shown_); ++i) {
      const Json& r = rows_[i];
      const Json& c = advancesSnapshotAt(r, "closing");
      // The key comes from the ledger's guid, so a row keeps it when its place changes; `i` is the
      // place that `openRow` takes back.
      out.push_back({prefix_ + advancesSnapshotTextOr(advancesSnapshotAt(r, "ledger_guid")), advancesSnapshotTextOr(advancesSnapshotAt(r, "ledger_name")), advancesSnapshotTextOr(advancesSnapshotAt(c, "balance_label")),
                     advancesSnapshotTextOr(advancesSnapshotAt(c, "display_amount")), int(i)});
    }
  model_->setRows(std::move(out));
  Q_EMIT changed();
}

// --- the snapshot page ----------------------------------------------------------------------------------

AdvancesSnapshotScreenState::AdvancesSnapshotScreenState(QObject* parent)
    : LedgerSnapshotState(parent),
      movement_(new KeyedListModel<AdvancesPairRow>(
          {{"rowKey", &AdvancesPairRow::key},
           {"label", &AdvancesPairRow::label},
           {"prefix", &AdvancesPairRow::prefix},
           {"secondLine", &AdvancesPairRow::secondLine},
           {"amount", &AdvancesPairRow::amount},
           {"side", &AdvancesPairRow::side}},
          [](const AdvancesPairRow& r) { return r.key; }, this)),
      members_(new KeyedListModel<AdvancesMemberRow>(
          {{"rowKey", &AdvancesMemberRow::key},
           {"name", &AdvancesMemberRow::name},
           {"balanceLabel", &AdvancesMemberRow::balanceLabel},
           {"amount", &AdvancesMemberRow::amount},
           {"rowIndex", &AdvancesMemberRow::index}},
          [](const AdvancesMemberRow& r) { return r.key; }, this)),
      chart_(new LedgerBalanceChartState(this)) {
  setLogPrefix(kAdvancesSnapshotLog);
}

void AdvancesSnapshotScreenState::open(const QVariantMap& p) {
  const QString ledger = p.value(QStringLiteral("ledgerGuid")).toString();
  // An absent or empty ledger guid gives a scope with no ledger, not one with an empty guid.
  AdvancesSnapshotScope scope{p.value(QStringLiteral("companyGuid")).toString(), ledger_figures::firstText(p, {"fromDate", "fromYmd"}),
                              ledger_figures::firstText(p, {"toDate", "toYmd"}),
                              ledger.isEmpty() ? std::nullopt : std::optional<QString>(ledger)};
  // An api object handed over wins over the route and class name, which are read only without one.
  auto api = p.value(QStringLiteral("advancesApi")).value<std::shared_ptr<const AdvancesSnapshotApi>>();
  if (!api) {
    const CallRoutePtr route = ledger_figures::routeFrom(p);
    const QString cls = p.value(QStringLiteral("apiClass")).toString();
    // Keeps the api already held when route and class are the same, because `openWith` compares
    // pointers and a new object would count as a change. The api built with a null route serves
    // only to compare classes.
    api = api_ && api_->rpc() == route && typeid(*api_) == typeid(*apiOfClass(cls, nullptr)) ? api_ : apiOfClass(cls, route);
  }
  // Empty texts are left out, since the defaults in `title`, `subtitle` and `balanceHeading` apply
  // only when the key is absent from the map.
  QVariantMap texts;
  for (const char* key : {"title", "caption", "balanceLabel"})
    if (const QString t = p.value(QString::fromLatin1(key)).toString(); !t.isEmpty()) texts.insert(QString::fromLatin1(key), t);
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"ledgerName", "label"}),
           std::move(api), std::move(texts));
}

void AdvancesSnapshotScreenState::openWith(AdvancesSnapshotScope scope, QString companyName, QString ledgerName,
                                           std::shared_ptr<const AdvancesSnapshotApi> api, QVariantMap texts) {
  if (!api) api = std::make_shared<const AdvancesSnapshotApi>();
  // When `pageReload_` turns the opening down, nothing below runs and the figures stay. The
  // comparison is with the scope last given, not with `scope_`, which `pickPeriod` moves, so a
  // picked period isn't mistaken for a different opening.
  if (!pageReload_.takes(pageReload_.sameScope(givenScope_, scope), api == api_)) return;
  // Copied before the next line moves `scope` away.
  givenScope_ = scope;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  api_ = std::move(api);
  texts_ = std::move(texts);
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(reload(), kAdvancesSnapshotLog);
}

QCoro::Task<Json> AdvancesSnapshotScreenState::fetch() {
  // The mark `pickPeriod` compares to learn whether another load began while its picker was open.
  ++loads_;
  // Dropped before the call, and the lists emptied with it, so the old period's figures don't
  // stand under the new dates while the reply is on its way.
  reply_.reset();
  rebuild();
  // Copies for the length of the wait: `openWith` can replace `api_` and `scope_` while this call
  // is still running.
  const auto api = api_;
  const AdvancesSnapshotScope scope = scope_;
  auto reading = api->load(scope);
  co_return co_await std::move(reading);
}

// Takes an unavailable reply too; `available` and `unavailableText` then tell it from one with
// figures.
bool AdvancesSnapshotScreenState::acceptReply(const Json& reply) {
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return true;
}

// Needs `api_` to be set, which `openWith` sees to by putting a plain api in place of a null one.
// `title` and `subtitle` can be read before that and give an empty text.
QString AdvancesSnapshotScreenState::screenId() const {
  switch (familyOf(*api_)) {
    case Family::Investment: return ScreenIds::investmentSnapshot;
    case Family::Deposits: return ScreenIds::depositsSnapshot;
    case Family::Advances: break;
  }
  return ScreenIds::advancesSnapshot;
}

// Only the investment family lets the opener choose the title; the other two have fixed ones.
QString AdvancesSnapshotScreenState::title() const {
  if (!api_) return {};
  switch (familyOf(*api_)) {
    case Family::Investment: return texts_.value(QStringLiteral("title"), QStringLiteral("Investments")).toString();
    case Family::Deposits: return QStringLiteral("Deposits");
    case Family::Advances: break;
  }
  return QStringLiteral("Loans & advances");
}

// Group mode comes first, so a caption from the opener shows only for a single investment ledger.
QString AdvancesSnapshotScreenState::subtitle() const {
  if (!api_) return {};
  if (groupMode()) return kGroupSubtitle;
  if (familyOf(*api_) == Family::Investment) return texts_.value(QStringLiteral("caption"), QStringLiteral("Investments")).toString();
  return advances_page::entriesSubtitle(*api_, false);
}

QString AdvancesSnapshotScreenState::balanceHeading() const {
  if (api_ && familyOf(*api_) == Family::Investment) return texts_.value(QStringLiteral("balanceLabel"), QStringLiteral("Book value")).toString();
  return groupMode() ? QStringLiteral("Net balance in books") : QStringLiteral("Balance in books");
}

// The reply's name wins. The name the page was opened with fills in while a load is running, and
// when the identity carries no name.
QString AdvancesSnapshotScreenState::shownName() const {
  if (reply_) {
    const Json& name = advancesSnapshotAt(advancesSnapshotAt(*reply_, "identity"), groupMode() ? "group_name" : "ledger_name");
    if (name.is_string()) return json::text(name);
  }
  return ledgerName_;
}

QString AdvancesSnapshotScreenState::periodText() const { return advancesSnapshotPeriodOf(scope_); }

// False without a reply, so the getters below test it before they dereference `reply_`.
bool AdvancesSnapshotScreenState::available() const { return reply_ && json::textIs(*reply_, "state", QStringLiteral("available")); }

// Empty while loading as well as when there are figures, so a text here means a reply came and had
// none.
QString AdvancesSnapshotScreenState::unavailableText() const {
  if (!reply_ || available()) return {};
  const QString reason = advancesSnapshotTextOr(advancesSnapshotAt(*reply_, "reason"));
  return reason.isEmpty() ? QStringLiteral("Ledger figures unavailable.") : reason;
}

namespace {
// Refers into the reply, so the result is for use at once and not to be kept past the next
// `fetch`.
const Json& shown(const Json& reply, const char* key) { return advancesSnapshotAt(advancesSnapshotAt(reply, "display_balances"), key); }
}  // namespace

QString AdvancesSnapshotScreenState::positionTag() const { return available() ? advancesSnapshotTextOr(advancesSnapshotAt(*reply_, "balance_position")) : QString(); }
QString AdvancesSnapshotScreenState::closingCompact() const {
  return available() ? ledger_figures::compact(advancesSnapshotAt(shown(*reply_, "closing"), "display_amount")) : QString();
}
QString AdvancesSnapshotScreenState::closingExact() const {
  return available() ? ledger_figures::exact(advancesSnapshotAt(shown(*reply_, "closing"), "display_amount")) : QString();
}
QString AdvancesSnapshotScreenState::closingLine() const {
  if (!available()) return {};
  // The date is the end of the period asked for, not a field of the reply.
  return advancesSnapshotTextOr(advancesSnapshotAt(shown(*reply_, "closing"), "balance_label")) + QStringLiteral(" \u00B7 ") + OnbFmt::date(std::optional(scope_.toDate));
}
// Needs group mode and a JSON true; an absent flag or the text "true" counts as no. `debitClosing`
// and `creditClosing` ask here first, so they are empty whenever the split is off.
bool AdvancesSnapshotScreenState::showSplit() const {
  if (!available() || !groupMode()) return false;
  const Json& s = advancesSnapshotAt(*reply_, "show_balance_split");
  return s.is_boolean() && s.get<bool>();
}
QString AdvancesSnapshotScreenState::debitClosing() const {
  return showSplit() ? advancesSnapshotTextOr(advancesSnapshotAt(advancesSnapshotAt(*reply_, "balances"), "debit_closing")) : QString();
}
QString AdvancesSnapshotScreenState::creditClosing() const {
  return showSplit() ? advancesSnapshotTextOr(advancesSnapshotAt(advancesSnapshotAt(*reply_, "balances"), "credit_closing")) : QString();
}
QString AdvancesSnapshotScreenState::memberCountText() const {
  return available() && groupMode() ? json::textForm(advancesSnapshotAt(*reply_, "member_count")) + QStringLiteral(" ledgers") : QString();
}

bool AdvancesSnapshotScreenState::periodSideBySide(double width) const {
  return advances_page::periodSideBySide(FontScaleNotifier::instance().scale(), width);
}

// Runs on a new reply, on a cleared one and when the members fold. The lists are set outside the
// branch, so without figures both models are emptied.
void AdvancesSnapshotScreenState::rebuild() {
  std::vector<AdvancesPairRow> rows;
  std::vector<AdvancesMemberRow> members;
  if (available()) {
    const Json& moved = advancesSnapshotAt(*reply_, "movement");
    const Json& opening = shown(*reply_, "opening");
    const Json& closing = shown(*reply_, "closing");
    // The rows read as a sum: opening, plus additions, less reductions, gives closing. The
    // prefixes carry the signs, and the last field is the word `openSide` accepts, left empty on
    // the two balance rows because they open nothing there.
    rows = {{QStringLiteral("advances-opening"), QStringLiteral("Opening balance"), {}, advancesSnapshotTextOr(advancesSnapshotAt(opening, "balance_label")),
             advancesSnapshotTextOr(advancesSnapshotAt(opening, "display_amount")), {}},
            {QStringLiteral("advances-additions"), QStringLiteral("Additions"), QStringLiteral("+ "), {},
             advancesSnapshotTextOr(advancesSnapshotAt(advancesSnapshotAt(moved, "additions"), "amount")), QStringLiteral("additions")},
            {QStringLiteral("advances-reductions"), QStringLiteral("Reductions"), QStringLiteral("\u2212 "), {},
             advancesSnapshotTextOr(advancesSnapshotAt(advancesSnapshotAt(moved, "reductions"), "amount")), QStringLiteral("reductions")},
            {QStringLiteral("advances-closing-row"), QStringLiteral("Closing balance"), {}, advancesSnapshotTextOr(advancesSnapshotAt(closing, "balance_label")),
             advancesSnapshotTextOr(advancesSnapshotAt(closing, "display_amount")), {}}};
    // Member rows are made only while unfolded, which is why `toggleMembers` has to rebuild.
    if (groupMode() && membersOpen_) {
      // Counts places in the reply's `members`, the same array `openMember` indexes.
      int i = 0;
      for (const Json& m : advancesSnapshotAt(*reply_, "members")) {
        const Json& c = advancesSnapshotAt(m, "closing");
        members.push_back({QStringLiteral("advances-member-") + advancesSnapshotTextOr(advancesSnapshotAt(m, "ledger_guid")), advancesSnapshotTextOr(advancesSnapshotAt(m, "ledger_name")),
                           advancesSnapshotTextOr(advancesSnapshotAt(c, "balance_label")), advancesSnapshotTextOr(advancesSnapshotAt(c, "display_amount")), i++});
      }
    }
    chart_->setChart(LedgerStoryGroupings::fromJson(CashBankLedgerApi::ledgerMap(advancesSnapshotAt(*reply_, "chart"))), false,
                     [](const Json& v) { return ledger_figures::compact(v); });
  }
  movement_->setRows(std::move(rows));
  members_->setRows(std::move(members));
  Q_EMIT figuresChanged();
}

void AdvancesSnapshotScreenState::toggleMembers() {
  membersOpen_ = !membersOpen_;
  rebuild();
}

void AdvancesSnapshotScreenState::changePeriod() { launchAndLog(pickPeriod(), kAdvancesSnapshotLog); }

QCoro::Task<void> AdvancesSnapshotScreenState::pickPeriod() {
  const FinalDateSelection current{.fromYmd = scope_.fromDate, .toYmd = scope_.toDate};
  // If `loads_` goes from 3 to 4 while the picker is open, the pick is dropped, as it was made
  // from a period that may no longer be the one shown.
  const quint64 noted = loads_;
  // The page can be destroyed during the wait, so everything after co_await goes through this
  // pointer and not through `this`.
  QPointer<AdvancesSnapshotScreenState> self(this);
  auto picking = picker_->pick(dialogs(), current);
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  // `self` is tested first because the other tests read through it. No pick leaves the period as
  // it was.
  if (!self || !self->isShown() || !picked || self->loads_ != noted) co_return;
  self->scope_.fromDate = picked->fromYmd;
  self->scope_.toDate = picked->toYmd;
  Q_EMIT self->inputsChanged();
  co_await self->reload();
}

// A group opens the entries page with the rows already in its reply; a single ledger goes on to
// the party and month drill. Words other than the two sides are ignored, since `side` is also the
// key looked up under `movement`.
void AdvancesSnapshotScreenState::openSide(const QString& side) {
  if (!available() || (side != QLatin1String("additions") && side != QLatin1String("reductions"))) return;
  if (groupMode()) {
    const Json& block = advancesSnapshotAt(advancesSnapshotAt(*reply_, "movement"), json::toStd(side).c_str());
    const QString title = side == QLatin1String("additions") ? QStringLiteral("Additions") : QStringLiteral("Reductions");
    auto in = std::make_shared<AdvancesEntriesInputs>();
    in->scope = scope_;
    in->companyName = companyName_;
    in->name = shownName();
    in->title = title;
    // Travels with the rows, so a voucher opened from that list carries the fingerprint of the
    // reply the rows came from.
    in->fingerprint = advancesSnapshotTextOr(advancesSnapshotAt(*reply_, "data_fingerprint"));
    in->api = api_;
    in->rows = AdvancesSnapshotApi::rows(advancesSnapshotAt(block, "rows"));
    services_->open(ScreenIds::advancesSnapshotEntries,
                   {{QStringLiteral("inputs"), QVariant::fromValue(std::shared_ptr<const AdvancesEntriesInputs>(std::move(in)))}});
    return;
  }
  openSideDrill(side);
}

// Feeds the drill from groups already loaded, with no further call for rows. Scope and fingerprint
// are its own copies, so a period change on the page doesn't alter an open drill. The page is held
// weakly, and once it is gone opening a voucher does nothing.
class AdvancesSnapshotScreenState::PartyMonths final : public LedgerPartyMonthSource {
 public:
  PartyMonths(Json groups, AdvancesSnapshotScreenState* page, AdvancesSnapshotScope scope, QString fingerprint)
      : groups_(std::move(groups)), page_(page), scope_(std::move(scope)), fingerprint_(std::move(fingerprint)) {}
  QCoro::Task<Json> rows() const override { co_return AdvancesSnapshotApi::rows(groups_); }
  QCoro::Task<void> openVoucher(Json row) const override {
    const QPointer<AdvancesSnapshotScreenState> self = page_;
    if (!self) co_return;
    auto opening = self->openVoucher(std::move(row), scope_, fingerprint_);
    co_await std::move(opening);
  }

 private:
  Json groups_;
  QPointer<AdvancesSnapshotScreenState> page_;
  AdvancesSnapshotScope scope_;
  QString fingerprint_;
};

void AdvancesSnapshotScreenState::openSideDrill(const QString& side, bool compactRows) {
  if (!available() || (side != QLatin1String("additions") && side != QLatin1String("reductions"))) return;
  const Json& block = advancesSnapshotAt(advancesSnapshotAt(*reply_, "movement"), json::toStd(side).c_str());
  const QString fingerprint = advancesSnapshotTextOr(advancesSnapshotAt(*reply_, "data_fingerprint"));
  const QString title = side == QLatin1String("additions") ? QStringLiteral("Additions") : QStringLiteral("Reductions");
  const AdvancesSnapshotScope scope = scope_;
  LedgerPartyMonthInputs in;
  in.companyName = companyName_;
  in.ledgerName = shownName();
  in.fromDate = scope.fromDate;
  in.toDate = scope.toDate;
  in.movementLabel = title;
  in.compactRows = compactRows;
  // A copy, because the next `fetch` lets go of the reply while the drill may still be open.
  const Json groups = advancesSnapshotAt(block, "groups");
  in.source = std::make_shared<const PartyMonths>(groups, this, scope, fingerprint);
  // Captures the services pointer and not `this`, so going a level deeper doesn't depend on this
  // page still being there.
  in.push = [services = services_](std::shared_ptr<const LedgerPartyMonthInputs> next) {
    services->open(ScreenIds::ledgerPartyMonthDrill, {{QStringLiteral("inputs"), QVariant::fromValue(std::move(next))}});
  };
  services_->open(ScreenIds::ledgerPartyMonthDrill,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::make_shared<const LedgerPartyMonthInputs>(std::move(in)))}});
}

// Scope and fingerprint are arguments, not read from the page, since the caller may be a drill
// made before the page moved to another period.
QCoro::Task<void> AdvancesSnapshotScreenState::openVoucher(Json row, AdvancesSnapshotScope scope, QString fingerprint) {
  VoucherDrilldownOptions o = presentationOptions(api_, scope, row, fingerprint, QPointer<ScreenState>(this));
  auto opening = services_->openVoucher(this, {scope.companyGuid, companyName_, json::textAt(row, "voucher_guid")}, std::move(o));
  co_await std::move(opening);
}

// An index past the end, as after a reload with fewer members, is ignored.
void AdvancesSnapshotScreenState::openMember(int index) {
  if (!available()) return;
  const Json& members = advancesSnapshotAt(*reply_, "members");
  if (index >= 0 && std::size_t(index) < members.size()) openMemberRow(members[std::size_t(index)]);
}

// Opens the same kind of page again for one ledger, over the period now picked and with this
// page's api. A text that was never set goes along as an invalid value, which `open` reads as
// empty and leaves out.
void AdvancesSnapshotScreenState::openMemberRow(const Json& row) {
  services_->open(screenId(), {{QStringLiteral("companyGuid"), scope_.companyGuid},
                              {QStringLiteral("ledgerGuid"), advancesSnapshotTextOr(advancesSnapshotAt(row, "ledger_guid"))},
                              {QStringLiteral("fromDate"), scope_.fromDate},
                              {QStringLiteral("toDate"), scope_.toDate},
                              {QStringLiteral("companyName"), companyName_},
                              {QStringLiteral("ledgerName"), advancesSnapshotTextOr(advancesSnapshotAt(row, "ledger_name"))},
                              {QStringLiteral("advancesApi"), QVariant::fromValue(api_)},
                              {QStringLiteral("title"), texts_.value(QStringLiteral("title"))},
                              {QStringLiteral("caption"), texts_.value(QStringLiteral("caption"))},
                              {QStringLiteral("balanceLabel"), texts_.value(QStringLiteral("balanceLabel"))}});
}

// Sends neither rows nor a fingerprint: `fullLedger` makes the entries page load its own reply and
// take both from it.
void AdvancesSnapshotScreenState::openLedger() {
  auto in = std::make_shared<AdvancesEntriesInputs>();
  in->scope = scope_;
  in->companyName = companyName_;
  in->name = shownName();
  in->title = QStringLiteral("Ledger entries");
  in->api = api_;
  in->fullLedger = true;
  services_->open(ScreenIds::advancesSnapshotEntries,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::shared_ptr<const AdvancesEntriesInputs>(std::move(in)))}});
}

// The explanation, or a sentence saying it is missing, comes first. The field notes follow in the
// order of `keys`, and a key without a text is passed over, so the list can be short but not
// empty.
QStringList AdvancesSnapshotScreenState::infoLines() const {
  QStringList out;
  const QString explanation = reply_ ? advancesSnapshotTextOr(advancesSnapshotAt(*reply_, "explanation")) : QString();
  out << (explanation.isEmpty() ? QStringLiteral("The explanation is unavailable.") : explanation);
  QStringList keys{QStringLiteral("balance_position"), QStringLiteral("display_balances"), QStringLiteral("movement.additions"),
                   QStringLiteral("movement.reductions")};
  if (groupMode()) {
    keys << QStringLiteral("members") << QStringLiteral("member_count");
    if (showSplit()) keys << QStringLiteral("balances.debit_closing") << QStringLiteral("balances.credit_closing");
  }
  keys << QStringLiteral("chart") << QStringLiteral("ledger_entries");
  // One branch is a temporary, so the conditional yields a copy, and binding it to a const
  // reference keeps that copy alive to the end of the function.
  const Json& info = reply_ ? advancesSnapshotAt(*reply_, "field_info") : Json();
  for (const QString& k : keys)
    if (const Json& t = advancesSnapshotAt(info, json::toStd(k).c_str()); t.is_string()) out << json::text(t);
  return out;
}

void AdvancesSnapshotScreenState::showInfo() {
  DialogHost* host = dialogs();
  if (!host) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/LedgerSnapshot/FigureInfoDialog.qml"));
  request.properties = {{QStringLiteral("title"), QStringLiteral("About this balance")},
                        {QStringLiteral("explanation"), infoLines().join(QStringLiteral("\n\n"))}};
  // The lambda captures nothing and takes host and request as parameters: those are stored in the
  // coroutine's frame, while captures would end with the lambda object when this statement does.
  launchAndLog([](DialogHost* h, ModalRequest r) -> QCoro::Task<void> {
    auto opening = h->open(std::move(r));
    co_await std::move(opening);
  }(host, std::move(request)), kAdvancesSnapshotLog);
}

// --- the entries page -------------------------------------------------------------------------------------

AdvancesSnapshotEntriesState::AdvancesSnapshotEntriesState(QObject* parent)
    : ScreenState(parent),
      entries_(new KeyedListModel<AdvancesEntryRow>(
          {{"rowKey", &AdvancesEntryRow::key}, {"title", &AdvancesEntryRow::title}, {"caption", &AdvancesEntryRow::caption},
           {"dateText", &AdvancesEntryRow::dateText}, {"amountText", &AdvancesEntryRow::amountText},
           {"voucherLine", &AdvancesEntryRow::voucherLine}, {"reference", &AdvancesEntryRow::reference},
           {"rowIndex", &AdvancesEntryRow::index}},
          [](const AdvancesEntryRow& r) { return r.key; }, this)) {
  setLogPrefix(kAdvancesSnapshotLog);
}

void AdvancesSnapshotEntriesState::setServices(CashBankLedgerServicesPtr services) { services_ = std::move(services); }

void AdvancesSnapshotEntriesState::open(const QVariantMap& p) {
  openWith(p.value(QStringLiteral("inputs")).value<std::shared_ptr<const AdvancesEntriesInputs>>());
}

// Takes inputs once. A later call is ignored, even with other inputs, because `in_` stays set
// after `end` too.
void AdvancesSnapshotEntriesState::openWith(std::shared_ptr<const AdvancesEntriesInputs> inputs) {
  if (in_ || !inputs) return;
  in_ = std::move(inputs);
  setShown(true);
  // Shows rows that were handed over at once; for the full ledger the list is empty until the
  // reload below brings a reply.
  rebuild();
  Q_EMIT inputsChanged();
  if (in_->fullLedger) launchAndLog(reload(), kAdvancesSnapshotLog);
}

// Being hidden also keeps a voucher opening that is still running from showing its error message
// here.
void AdvancesSnapshotEntriesState::end() {
  cancel();
  setShown(false);
}

QCoro::Task<Json> AdvancesSnapshotEntriesState::fetch() {
  reply_.reset();
  rebuild();
  // Shares ownership of the inputs, so the api and scope last through the wait.
  const auto in = in_;
  auto reading = in->api->load(in->scope, true);
  co_return co_await std::move(reading);
}

bool AdvancesSnapshotEntriesState::acceptReply(const Json& reply) {
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return true;
}

QString AdvancesSnapshotEntriesState::subtitle() const { return in_ ? advances_page::entriesSubtitle(*in_->api, in_->scope.groupMode()) : QString(); }
QString AdvancesSnapshotEntriesState::periodText() const { return in_ ? advancesSnapshotPeriodOf(in_->scope) : QString(); }

// Rows handed over need no reply. The full ledger needs an available one, and `rowsShown` relies
// on that before it dereferences `reply_`.
bool AdvancesSnapshotEntriesState::shownRows() const {
  if (!in_) return false;
  if (!in_->fullLedger) return true;
  return reply_ && json::textIs(*reply_, "state", QStringLiteral("available"));
}

// Empty for handed-over rows and while loading; a reply without a reason gets the general
// sentence.
QString AdvancesSnapshotEntriesState::unavailableText() const {
  if (!fullLedger() || !reply_ || shownRows()) return {};
  const QString reason = advancesSnapshotTextOr(advancesSnapshotAt(*reply_, "reason"));
  return reason.isEmpty() ? QStringLiteral("Ledger entries unavailable.") : reason;
}

namespace {
// Takes a pointer because there may be no reply yet. The null value is static so that a reference
// to it can be returned.
const Json& entriesBalance(const Json* reply, const char* key) {
  static const Json none;
  return reply ? advancesSnapshotAt(advancesSnapshotAt(*reply, "display_balances"), key) : none;
}
}  // namespace

QString AdvancesSnapshotEntriesState::openingAmount() const { return advancesSnapshotTextOr(advancesSnapshotAt(entriesBalance(reply_.get(), "opening"), "display_amount")); }
QString AdvancesSnapshotEntriesState::openingLabel() const { return advancesSnapshotTextOr(advancesSnapshotAt(entriesBalance(reply_.get(), "opening"), "balance_label")); }
QString AdvancesSnapshotEntriesState::closingAmount() const { return advancesSnapshotTextOr(advancesSnapshotAt(entriesBalance(reply_.get(), "closing"), "display_amount")); }
QString AdvancesSnapshotEntriesState::closingLabel() const { return advancesSnapshotTextOr(advancesSnapshotAt(entriesBalance(reply_.get(), "closing"), "balance_label")); }

namespace {
// An entry's amount after its prefix: the prefix ("+ ", "− ") carries the sign, so the figure is the
// magnitude (the signed amount after a minus prefix read "− -₹40,000.00").
QString entryAmount(const Json& e) {
  const QString prefix = advancesSnapshotTextOr(advancesSnapshotAt(e, "amount_prefix"));
  QString amount = json::textForm(advancesSnapshotAt(e, "signed_amount"));
  // Only a prefixed amount loses its minus: "-250" with no prefix keeps it, as nothing else would
  // show the sign.
  if (!prefix.isEmpty() && amount.startsWith(QLatin1Char('-'))) amount.remove(0, 1);
  return prefix + OnbFmt::moneyText(amount, true);
}
}  // namespace

// Refers to the inputs, the reply or a static empty array, so the result holds only until `reply_`
// changes. `rebuild` and `openEntry` both read through it, which keeps a row's index pointing at
// the same entry.
const Json& AdvancesSnapshotEntriesState::rowsShown() const {
  static const Json none = Json::array();
  if (!in_) return none;
  if (!in_->fullLedger) return in_->rows;
  return shownRows() ? advancesSnapshotAt(*reply_, "ledger_entries") : none;
}

void AdvancesSnapshotEntriesState::rebuild() {
  std::vector<AdvancesEntryRow> out;
  int i = 0;
  // Only a group's entries name their ledger; on a single ledger the caption would repeat one name
  // down the list.
  const bool group = in_ && in_->scope.groupMode();
  for (const Json& e : rowsShown()) {
    out.push_back({QStringLiteral("advances-entry-") + advancesSnapshotTextOr(advancesSnapshotAt(e, "entry_id")), advances_page::entryTitle(e),
                   group ? advancesSnapshotTextOr(advancesSnapshotAt(e, "ledger_name")) : QString(), OnbFmt::date(std::optional(advancesSnapshotTextOr(advancesSnapshotAt(e, "voucher_date")))),
                   entryAmount(e),
                   advancesSnapshotTextOr(advancesSnapshotAt(e, "voucher_type")) + QStringLiteral(" \u00B7 ") + advancesSnapshotTextOr(advancesSnapshotAt(e, "voucher_number")),
                   advancesSnapshotTextOr(advancesSnapshotAt(e, "voucher_reference")), i++});
  }
  entries_->setRows(std::move(out));
  Q_EMIT rowsChanged();
}

void AdvancesSnapshotEntriesState::openEntry(int index) {
  const Json& rows = rowsShown();
  if (index < 0 || std::size_t(index) >= rows.size()) return;
  // The row is copied into the coroutine's parameter, so a reload during the opening can drop the
  // reply it came from.
  launchAndLog(openVoucher(rows[std::size_t(index)]), kAdvancesSnapshotLog);
}

QCoro::Task<void> AdvancesSnapshotEntriesState::openVoucher(Json row) {
  // One voucher at a time: a second tap while the first is still opening does nothing.
  if (opening_ || !in_) co_return;
  opening_ = true;
  Q_EMIT openingChanged();
  QPointer<AdvancesSnapshotEntriesState> self(this);
  const auto in = in_;
  // A full ledger uses the fingerprint of its own reply, handed-over rows the one that came with
  // them. It is read before the wait, while the reply and the row still belong together.
  const QString fingerprint = in->fullLedger && reply_ ? advancesSnapshotTextOr(advancesSnapshotAt(*reply_, "data_fingerprint")) : in->fingerprint;
  try {
    VoucherDrilldownOptions o = presentationOptions(in->api, in->scope, row, fingerprint, QPointer<ScreenState>(this));
    auto opening = services_->openVoucher(this, {in->scope.companyGuid, in->companyName, json::textAt(row, "voucher_guid")}, std::move(o));
    co_await std::move(opening);
  } catch (const std::exception& e) {
    vlog::print(kAdvancesSnapshotLog + QStringLiteral("voucher did not open: ") + QString::fromUtf8(e.what()));
    if (self && self->isShown())
      MessageHelper::show(self.data(), MessageHelper::Kind::Error, QStringLiteral("Refresh the snapshot before opening this voucher."),
                          std::chrono::seconds(4));
  }
  // Reached after success and after a caught error alike, so a failed opening doesn't block the
  // next one on a page still shown.
  if (self && self->isShown()) {
    self->opening_ = false;
    Q_EMIT self->openingChanged();
  }
}
