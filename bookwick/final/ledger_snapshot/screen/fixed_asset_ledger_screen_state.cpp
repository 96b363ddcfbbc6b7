/*
 * Runs two pages over one ledger's fixed asset or capital figures: a snapshot with summary rows,
 * and the full list of entries. FixedAssetPageState holds what they share: the scope, the reader,
 * the last reply and the reading of it, with fullLedger_ telling the reader which reply is wanted.
 * A page is opened first; a reply is then stored by acceptOwnedReply, and each page's rebuild
 * turns it into list rows whose indexes lead back into that reply. Taps pass through those indexes
 * to a movement page or a voucher, and assetVoucherOptions builds the voucher options for both
 * paths.
 */
#include "final/ledger_snapshot/screen/fixed_asset_ledger_screen_state.h"

#include "core/reply_check.h"
#include "final/ledger_snapshot/screen/fixed_asset_movement_state.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "core/log.h"
#include "kits/report/onb_fmt.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>
#include <typeinfo>

namespace {

const QString kFixedAssetLog = QStringLiteral("[ASSET] ");
const Json& fixedAssetPart(const Json& map, const char* key) { return json::member(map, key); }
QString fixedAssetTextOr(const Json& v) { return v.is_string() ? json::text(v) : QString(); }

}  // namespace

FixedAssetPageState::FixedAssetPageState(bool fullLedger, QObject* parent)
    : LedgerSnapshotState(parent),
      fullLedger_(fullLedger),
      pageReload_(fullLedger ? kFullLedgerReloadRule : kSnapshotReloadRule) {
  setLogPrefix(kFixedAssetLog);
}

void FixedAssetPageState::open(const QVariantMap& p) {
  CustomerSnapshotScope scope{p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("ledgerGuid")).toString(),
                              ledger_figures::firstText(p, {"fromDate", "fromYmd"}), ledger_figures::firstText(p, {"toDate", "toYmd"})};
  auto api = p.value(QStringLiteral("ledgerApi")).value<std::shared_ptr<const FixedAssetLedgerApi>>();
  if (!api) {
    const bool capital = p.value(QStringLiteral("capital")).toBool() ||
                         p.value(QStringLiteral("apiClass")).toString() == QStringLiteral("CapitalLedgerApi");
    const CallRoutePtr route = ledger_figures::routeFrom(p);
    // The same call and class is the same reader: a rebuild over it keeps the page as it is.
    const bool same = api_ && api_->rpc() == route && (typeid(*api_) == typeid(CapitalLedgerApi)) == capital;
    // Reusing api_ matters because openWith compares readers by pointer, and a fresh object would
    // never match. The class must match too: if api_ is a plain asset reader over the same route
    // and capital is asked for, false == true fails and a CapitalLedgerApi is built.
    api = same ? api_ : capital ? std::make_shared<const CapitalLedgerApi>(route) : std::make_shared<const FixedAssetLedgerApi>(route);
  }
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"ledgerName", "label"}),
           std::move(api));
}

void FixedAssetPageState::openWith(CustomerSnapshotScope scope, QString companyName, QString ledgerName,
                                   std::shared_ptr<const FixedAssetLedgerApi> api) {
  // The comparison is with the scope as opened, not the one on screen. A page opened for April and
  // moved to May by applyPeriod still compares a repeated opening with April, so the change made
  // on the page does not make that opening look different.
  if (!pageReload_.takes(pageReload_.sameScope(givenScope_, scope), api == api_)) return;
  givenScope_ = scope;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  api_ = api ? std::move(api) : std::make_shared<const FixedAssetLedgerApi>();
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(load(), kFixedAssetLog);
}

void FixedAssetPageState::end() {
  // The snapshot page voids its read; the full ledger page keeps its token and drops a late reply as not shown.
  if (pageReload_.rule().endVoidsRead) cancel();
  setShown(false);
}

void FixedAssetPageState::retry() { launchAndLog(load(), kFixedAssetLog); }

void FixedAssetPageState::applyPeriod(const QVariantMap& period) {
  const FinalDateSelection s = finalSelectionFromMap(period);
  if (s.fromYmd == scope_.fromDate && s.toYmd == scope_.toDate) return;
  scope_ = CustomerSnapshotScope{scope_.companyGuid, scope_.ledgerGuid, s.fromYmd, s.toYmd};
  Q_EMIT inputsChanged();
  launchAndLog(load(), kFixedAssetLog);
}

QCoro::Task<void> FixedAssetPageState::load() { co_await reload(); }

QCoro::Task<Json> FixedAssetPageState::fetch() {
  ++reads_;
  // The local pointer keeps this reader alive for the whole request, even if openWith puts another
  // in api_ meanwhile.
  const auto api = api_;
  co_return co_await api->load(scope_, fullLedger_);
}

// The state is read before the move, which leaves reply without its content. The reply is stored
// either way, since unavailableText needs the reason out of one without figures; the result tells
// the caller whether it holds them.
bool FixedAssetPageState::acceptOwnedReply(Json& reply) {
  const bool available = json::textIs(reply, "state", QStringLiteral("available"));
  reply_ = std::make_shared<const Json>(std::move(reply));
  return available;
}

QString FixedAssetPageState::ledgerName() const {
  // Because one branch is a temporary, the conditional yields a copy, and the reference keeps that
  // copy alive to the end of the method.
  const Json& name = reply_ ? fixedAssetPart(fixedAssetPart(*reply_, "identity"), "ledger_name") : Json();
  return name.is_string() ? json::text(name) : ledgerName_;
}

QString FixedAssetPageState::periodText() const {
  return OnbFmt::date(std::optional(scope_.fromDate)) + QStringLiteral(" \u2013 ") + OnbFmt::date(std::optional(scope_.toDate));
}

FinalDateSelection FixedAssetPageState::periodSelection() const {
  FinalDateSelection s;
  s.fromYmd = scope_.fromDate;
  s.toYmd = scope_.toDate;
  return s;
}

bool FixedAssetPageState::available() const {
  // reply_ outlives the read that brought it. Without the first two tests the old period's amounts
  // would appear under the new dates while a read runs or after it failed.
  return !reading() && !failed() && reply_ && json::textIs(*reply_, "state", QStringLiteral("available"));
}

QString FixedAssetPageState::unavailableText() const {
  if (reading() || failed() || !reply_ || available()) return {};
  const QString reason = fixedAssetTextOr(fixedAssetPart(*reply_, "reason"));
  return reason.isEmpty() ? QStringLiteral("Ledger figures unavailable.") : reason;
}

// The snapshot page.

FixedAssetLedgerScreenState::FixedAssetLedgerScreenState(QObject* parent)
    : FixedAssetPageState(false, parent),
      rows_(new KeyedListModel<AssetSummaryRow>(
          {{"rowKey", &AssetSummaryRow::key}, {"label", &AssetSummaryRow::label}, {"amountText", &AssetSummaryRow::amountText},
           {"tappable", &AssetSummaryRow::tappable}, {"rowIndex", &AssetSummaryRow::index}},
          [](const AssetSummaryRow& r) { return r.key; }, this)) {}

QString FixedAssetLedgerScreenState::title() const {
  return api() && api()->capital() ? QStringLiteral("Capital snapshot") : QStringLiteral("Fixed asset snapshot");
}

namespace {
// The balance as the page shows it: the kind's display amount when the reply has one, else the book amount.
QString shownBalance(const Json* reply, const char* key, bool compact) {
  if (!reply) return {};
  // The choice is made for the reply as a whole: where display_balances exists, a balance absent
  // from it is not looked up under balances instead.
  const Json* display = json::find(*reply, "display_balances");
  const Json& value = display ? fixedAssetPart(fixedAssetPart(*display, key), "display_amount") : fixedAssetPart(fixedAssetPart(fixedAssetPart(*reply, "balances"), key), "amount");
  return compact ? ledger_figures::compact(value) : ledger_figures::exact(value);
}
}  // namespace

QString FixedAssetLedgerScreenState::openingText() const { return available() ? shownBalance(reply(), "opening", false) : QString(); }
QString FixedAssetLedgerScreenState::closingText() const { return available() ? shownBalance(reply(), "closing", false) : QString(); }
QString FixedAssetLedgerScreenState::closingCompact() const { return available() ? shownBalance(reply(), "closing", true) : QString(); }

void FixedAssetLedgerScreenState::rebuild() {
  std::vector<AssetSummaryRow> rows;
  if (available()) {
    const Json* summary = json::find(*reply(), "summary_rows");
    if (summary && summary->is_array()) {
      int at = 0;
      for (const Json& row : *summary) {
        AssetSummaryRow r;
        r.key = QStringLiteral("asset-summary-") + json::textAt(row, "key");
        r.label = json::textAt(row, "label");
        r.amountText = fixedAssetTextOr(fixedAssetPart(row, "prefix")) + ledger_figures::exact(fixedAssetPart(row, "amount"));
        bool entries = false;
        // One entry in any section is enough: sections of 0 and 2 rows make the line tappable, 0
        // and 0 do not. empty() is true for null, so a section without rows counts as 0.
        for (const Json& s : fixedAssetPart(row, "sections")) entries = entries || !fixedAssetPart(s, "rows").empty();
        r.tappable = entries;
        // Each summary row is pushed, in order, so the index is its place in both rows_ and
        // summary_rows; openRow depends on that.
        r.index = at++;
        rows.push_back(std::move(r));
      }
    }
  }
  rows_->setRows(std::move(rows));
}

namespace {
// A movement's entries: each voucher opened over the ledger's reader and services while the ledger page is there.
class FixedAssetLedgerEntries final : public FixedAssetEntryOpener {
 public:
  // Reader, services and scope are kept as copies from the moment the movement was opened, so a
  // later period change on the ledger page does not alter the period its vouchers are asked for.
  FixedAssetLedgerEntries(std::shared_ptr<const FixedAssetLedgerApi> api, CashBankLedgerServicesPtr services, CustomerSnapshotScope scope,
                          QString companyName, FixedAssetLedgerScreenState* page)
      : api_(std::move(api)), services_(std::move(services)), scope_(std::move(scope)), companyName_(std::move(companyName)), page_(page) {}
  QCoro::Task<void> open(Json row) const override {
    const QPointer<FixedAssetLedgerScreenState> page = page_;
    if (!page) co_return;
    VoucherDrilldownOptions o =
        assetVoucherOptions(api_, scope_, row, json::textAt(row, "parent_data_fingerprint"), QPointer<ScreenState>(page.data()));
    auto opening = services_->openVoucher(page.data(), {scope_.companyGuid, companyName_, json::textAt(row, "voucher_guid")}, std::move(o));
    co_await std::move(opening);
  }

 private:
  std::shared_ptr<const FixedAssetLedgerApi> api_;
  CashBankLedgerServicesPtr services_;
  CustomerSnapshotScope scope_;
  QString companyName_;
  QPointer<FixedAssetLedgerScreenState> page_;
};
}  // namespace

void FixedAssetLedgerScreenState::openRow(int index) {
  if (!available() || index < 0 || std::size_t(index) >= rows_->rows().size() || !rows_->rows()[std::size_t(index)].tappable) return;
  // A tappable row exists only because rebuild found summary_rows to be an array with an element
  // at this index, which is why the result of find is used without a test.
  const Json& row = (*json::find(*reply(), "summary_rows"))[std::size_t(index)];
  // The movement page's map: the row's label and amount, and its entries section by section, each entry with
  // the ledger's name and the snapshot's fingerprint.
  Json movement{{"label", fixedAssetPart(row, "label")}, {"amount", fixedAssetPart(row, "amount")}, {"rows", Json::array()}};
  const Json ledgerName = fixedAssetPart(fixedAssetPart(*reply(), "identity"), "ledger_name");
  // Sections are flattened: 2 entries in the first and 3 in the second become 5 rows in that
  // order, with the section bounds gone.
  for (const Json& s : fixedAssetPart(row, "sections"))
    for (const Json& e : fixedAssetPart(s, "rows")) {
      Json entry = e;
      entry["ledger_name"] = ledgerName;
      // The fingerprint is that of the whole snapshot and the same for each entry;
      // FixedAssetLedgerEntries reads it back when the voucher is opened.
      entry["parent_data_fingerprint"] = fixedAssetPart(*reply(), "data_fingerprint");
      movement["rows"].push_back(std::move(entry));
    }
  auto in = std::make_shared<FixedAssetMovementInputs>();
  in->companyName = companyName();
  in->fromDate = currentScope().fromDate;
  in->toDate = currentScope().toDate;
  in->movement = std::move(movement);
  in->onEntry = std::make_shared<const FixedAssetLedgerEntries>(this->api(), services_, currentScope(), this->companyName(), this);
  services_->open(ScreenIds::fixedAssetGroupMovement,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::shared_ptr<const FixedAssetMovementInputs>(std::move(in)))}});
}

void FixedAssetLedgerScreenState::openFullLedger() {
  if (!api()) return;
  const CustomerSnapshotScope& s = currentScope();
  // Hands over the reader object itself, so the full page keeps its kind, asset or capital, and
  // has nothing to build; the scope includes a period chosen here.
  services_->open(ScreenIds::fixedAssetFullLedger,
                 {{QStringLiteral("companyGuid"), s.companyGuid}, {QStringLiteral("ledgerGuid"), s.ledgerGuid},
                  {QStringLiteral("fromDate"), s.fromDate}, {QStringLiteral("toDate"), s.toDate},
                  {QStringLiteral("companyName"), companyName()}, {QStringLiteral("ledgerName"), ledgerName()},
                  {QStringLiteral("ledgerApi"), QVariant::fromValue(api())}});
}

namespace {
// Fetches one entry's voucher presentation when asked, with everything it needs held as its own
// copies, so neither the page nor the entry has to exist by then.
class FixedAssetLedgerPresentation final : public LedgerPresentationSource {
 public:
  FixedAssetLedgerPresentation(std::shared_ptr<const FixedAssetLedgerApi> api, CustomerSnapshotScope scope, QString voucher,
                               QString entryId, QString parentDataFingerprint)
      : api_(std::move(api)),
        scope_(std::move(scope)),
        voucher_(std::move(voucher)),
        entryId_(std::move(entryId)),
        fingerprint_(std::move(parentDataFingerprint)) {}
  QCoro::Task<std::optional<QVariantMap>> load() const override {
    auto checking = api_->voucherPresentation(scope_, voucher_, entryId_, fingerprint_);
    const Json presentation = co_await std::move(checking);
    // Goes through JSON text to get from one library's value to Qt's map. A result that is not an
    // object becomes an empty map, as QJsonDocument::object gives an empty object then; the
    // optional is filled whenever this returns.
    co_return QJsonDocument::fromJson(json::dump(presentation)).object().toVariantMap();
  }

 private:
  std::shared_ptr<const FixedAssetLedgerApi> api_;
  CustomerSnapshotScope scope_;
  QString voucher_, entryId_, fingerprint_;
};
}  // namespace

VoucherDrilldownOptions assetVoucherOptions(std::shared_ptr<const FixedAssetLedgerApi> api, CustomerSnapshotScope scope,
                                            const Json& entry, QString parentDataFingerprint, QPointer<ScreenState> page) {
  VoucherDrilldownOptions o;
  // Captures the weak pointer by value and asks at the time of the call: false once the page is
  // destroyed or no longer shown.
  o.canPresent = [page] { return page && page->isShown(); };
  const QString voucher = json::textAt(entry, "voucher_guid"), entryId = json::textAt(entry, "entry_id");
  o.loadLedgerPresentation =
      std::make_shared<const FixedAssetLedgerPresentation>(api, scope, voucher, entryId, parentDataFingerprint);
  o.load = voucherDetailsOf(api);
  o.snapshotRpc = api->rpc();
  return o;
}

// The full ledger page.

FixedAssetFullLedgerState::FixedAssetFullLedgerState(QObject* parent)
    : FixedAssetPageState(true, parent),
      entries_(new KeyedListModel<AssetLedgerRow>(
          {{"rowKey", &AssetLedgerRow::key}, {"dateText", &AssetLedgerRow::dateText}, {"voucherText", &AssetLedgerRow::voucherText},
           {"counterText", &AssetLedgerRow::counterText}, {"amountText", &AssetLedgerRow::amountText},
           {"sideText", &AssetLedgerRow::sideText}, {"rowIndex", &AssetLedgerRow::index}},
          [](const AssetLedgerRow& r) { return r.key; }, this)) {}

QString FixedAssetFullLedgerState::title() const {
  return api() && api()->capital() ? QStringLiteral("Capital ledger") : QStringLiteral("Fixed asset ledger");
}

namespace {
// Uses the book amount under balances and does not look at display_balances as the snapshot page
// does. A direction such as Dr is added after a space; without a string there the amount stands
// alone.
QString balanceLine(const Json* reply, const char* key) {
  if (!reply) return {};
  const Json& b = fixedAssetPart(fixedAssetPart(*reply, "balances"), key);
  const Json& side = fixedAssetPart(b, "direction");
  return ledger_figures::exact(fixedAssetPart(b, "amount")) + (side.is_string() ? QStringLiteral(" ") + json::text(side) : QString());
}
}  // namespace

QString FixedAssetFullLedgerState::openingText() const { return available() ? balanceLine(reply(), "opening") : QString(); }
QString FixedAssetFullLedgerState::closingText() const { return available() ? balanceLine(reply(), "closing") : QString(); }

QString FixedAssetFullLedgerState::countText() const {
  if (!available()) return {};
  const std::size_t n = entries_->rows().size();
  if (n == 0) return QStringLiteral("No entries in this period");
  return n == 1 ? QStringLiteral("1 entry") : QString::number(n) + QStringLiteral(" entries");
}

void FixedAssetFullLedgerState::rebuild() {
  std::vector<AssetLedgerRow> rows;
  if (available())
    for (const Json& e : fixedAssetPart(*reply(), "ledger_entries")) {
      AssetLedgerRow r;
      r.index = int(rows.size());
      // The posting is the key: a voucher may post twice to one ledger.
      r.key = QStringLiteral("asset-entry-") + json::textAt(e, "voucher_guid") + QLatin1Char(':') + json::textAt(e, "entry_id");
      r.dateText = OnbFmt::date(std::optional(json::textAt(e, "voucher_date")));
      QStringList voucher;
      // Empty parts are left out so that no separator hangs loose: Journal and 12 give Journal ·
      // 12, while Journal with no number gives Journal alone.
      for (const char* key : {"voucher_type", "voucher_number"})
        if (const QString t = json::textAt(e, key); !t.isEmpty()) voucher << t;
      r.voucherText = voucher.join(QStringLiteral(" \u00B7 "));
      QStringList counters;
      for (const Json& c : fixedAssetPart(e, "counter_ledger_names"))
        if (c.is_string()) counters << json::text(c);
      r.counterText = counters.join(QStringLiteral(", "));
      r.amountText = ledger_figures::exact(fixedAssetPart(e, "amount"));
      const Json& side = fixedAssetPart(e, "side");
      // The side comes as the word debit or credit, not as the Dr and Cr used elsewhere for
      // balances; another value leaves the column empty.
      r.sideText = json::textIs(side, "debit") ? QStringLiteral("Dr") : json::textIs(side, "credit") ? QStringLiteral("Cr") : QString();
      rows.push_back(std::move(r));
    }
  entries_->setRows(std::move(rows));
}

void FixedAssetFullLedgerState::tap(int index) { launchAndLog(openEntry(index), kFixedAssetLog); }

QCoro::Task<void> FixedAssetFullLedgerState::openEntry(int index) {
  // A second tap is ignored while a voucher is opening. The index check also covers the reply, as
  // rebuild makes one row for each entry, and the const operator[] used below has no range check
  // of its own.
  if (opening_ || !available() || index < 0 || std::size_t(index) >= entries_->rows().size()) co_return;
  const Json entry = fixedAssetPart(*reply(), "ledger_entries")[std::size_t(index)];
  opening_ = true;
  Q_EMIT openingChanged();
  QPointer<FixedAssetFullLedgerState> self(this);
  // The entries have a fingerprint of their own, apart from the data_fingerprint that openRow
  // passes on.
  VoucherDrilldownOptions o = assetVoucherOptions(api(), currentScope(), entry,
                                                  json::textAt(*reply(), "ledger_entries_data_fingerprint"),
                                                  QPointer<ScreenState>(this));
  try {
    auto opening = services_->openVoucher(this, {currentScope().companyGuid, companyName(), json::textAt(entry, "voucher_guid")},
                                         std::move(o));
    co_await std::move(opening);
  } catch (const std::exception& e) {
    // Caught and logged here so that control reaches the lines below, which release the page for
    // the next tap.
    vlog::print(kFixedAssetLog + QStringLiteral("entry did not open: ") + QString::fromUtf8(e.what()));
  }
  // The page may have been destroyed during the await; from here on it is reached through self
  // only.
  if (!self) co_return;
  self->opening_ = false;
  Q_EMIT self->openingChanged();
}
