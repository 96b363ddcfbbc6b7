/*
 * Turns one reply about a company's fixed asset ledgers into a balance, movement lines and ledger
 * rows, and opens further pages from those rows. openWith starts the first read and changePeriod
 * repeats it for other dates; period_ tells fetch, acceptOwnedReply and failureText which of the
 * two is running. An accepted reply becomes packet_, which the text getters read on demand and
 * rebuild copies into the two lists. Row indexes point back into the packet's arrays, which is how
 * openLine and openLedger find what was tapped. A tap on a movement's entry returns here through
 * Entries and openEntry.
 */
#include "final/ledger_snapshot/screen/fixed_asset_group_screen_state.h"

#include "core/log.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/fixed_asset_ledger_api.h"
#include "final/ledger_snapshot/screen/fixed_asset_ledger_screen_state.h"
#include "final/ledger_snapshot/screen/fixed_asset_movement_state.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
#include "kits/base/dialog_host.h"
#include "kits/base/message_helper.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {

const QString kGroupLog = QStringLiteral("[ASSET GROUP] ");
const Json& field(const Json& map, const char* key) { return json::member(map, key); }
QString groupText(const Json& v) { return v.is_string() ? json::text(v) : QString(); }
// Whatever is not Dr or Cr, a null direction included, reads as Nil. That alone cannot tell a nil
// balance from a missing one, so closingLine and the ledger rows ask hasDisplay first; the
// opening, closing and summary lines use the word as it comes.
QString sideWord(const Json& direction) {
  if (json::textIs(direction, QStringLiteral("Dr"))) return QStringLiteral("Debit");
  if (json::textIs(direction, QStringLiteral("Cr"))) return QStringLiteral("Credit");
  return QStringLiteral("Nil");
}
bool hasDisplay(const Json& balance) {
  const Json& d = field(balance, "display_amount");
  return !d.is_null();
}

}  // namespace

// A movement's entries open through this page while it is there.
class FixedAssetGroupScreenState::Entries final : public FixedAssetEntryOpener {
 public:
  explicit Entries(FixedAssetGroupScreenState* page) : page_(page) {}
  QCoro::Task<void> open(Json row) const override {
    // The QPointer turns null when the page is destroyed, so an entry tapped on a movement page
    // that outlived it opens nothing.
    if (!page_) co_return;
    auto opening = page_->openEntry(std::move(row));
    co_await std::move(opening);
  }

 private:
  QPointer<FixedAssetGroupScreenState> page_;
};

FixedAssetGroupScreenState::FixedAssetGroupScreenState(QObject* parent)
    : LedgerSnapshotState(parent),
      lines_(new KeyedListModel<AssetGroupLine>(
          {{"rowKey", &AssetGroupLine::key},
           {"label", &AssetGroupLine::label},
           {"sideText", &AssetGroupLine::sideText},
           {"amountText", &AssetGroupLine::amountText},
           {"tappable", &AssetGroupLine::tappable},
           {"strong", &AssetGroupLine::strong},
           {"rowIndex", &AssetGroupLine::index}},
          [](const AssetGroupLine& r) { return r.key; }, this)),
      ledgers_(new KeyedListModel<AssetGroupLedgerRow>(
          {{"rowKey", &AssetGroupLedgerRow::key},
           {"name", &AssetGroupLedgerRow::name},
           {"groupName", &AssetGroupLedgerRow::groupName},
           {"amountText", &AssetGroupLedgerRow::amountText},
           {"sideText", &AssetGroupLedgerRow::sideText},
           {"rowIndex", &AssetGroupLedgerRow::index}},
          [](const AssetGroupLedgerRow& r) { return r.key; }, this)) {
  setLogPrefix(kGroupLog);
}

void FixedAssetGroupScreenState::open(const QVariantMap& p) {
  FixedAssetGroupScope scope{p.value(QStringLiteral("companyGuid")).toString(), ledger_figures::firstText(p, {"fromDate", "fromYmd"}),
                             ledger_figures::firstText(p, {"toDate", "toYmd"})};
  auto api = p.value(QStringLiteral("groupApi")).value<std::shared_ptr<const FixedAssetGroupApi>>();
  if (!api) api = std::make_shared<const FixedAssetGroupApi>(ledger_figures::routeFrom(p));
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), std::move(api));
}

void FixedAssetGroupScreenState::openWith(FixedAssetGroupScope scope, QString companyName,
                                          std::shared_ptr<const FixedAssetGroupApi> api) {
  if (!pageReload_.takes(true)) return;
  scope_ = std::move(scope);
  // Read from scope_, since the parameter was moved from just above. These two then follow the
  // chosen period, while scope_ keeps the dates the page was opened with.
  fromDate_ = scope_.fromDate;
  toDate_ = scope_.toDate;
  companyName_ = std::move(companyName);
  // A null reader is replaced by a default one, so fetch and the pages opened from here can use
  // api_ without a test.
  api_ = api ? std::move(api) : std::make_shared<const FixedAssetGroupApi>();
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(firstRead(), kGroupLog);
}

void FixedAssetGroupScreenState::retry() {
  // packet_ decides, not period_: once one reply was accepted, the retry goes through changePeriod
  // and its checks. The dates are the last ones asked for, as changePeriod stores them before it
  // reads, so a failed change to May is tried again for May.
  if (packet_) launchAndLog(changePeriod(fromDate_, toDate_), kGroupLog);
  else launchAndLog(firstRead(), kGroupLog);
}

QCoro::Task<void> FixedAssetGroupScreenState::firstRead() {
  period_ = false;
  co_await reload();
}

void FixedAssetGroupScreenState::applyPeriod(const QVariantMap& period) {
  const FinalDateSelection s = finalSelectionFromMap(period);
  launchAndLog(changePeriod(s.fromYmd, s.toYmd), kGroupLog);
}

QCoro::Task<void> FixedAssetGroupScreenState::changePeriod(QString fromDate, QString toDate) {
  // Without a first reply there is no firstCompany_ to compare the answer with, so a period chosen
  // that early is dropped.
  if (!packet_) co_return;
  // The dates are stored even if the read then fails: periodSelection reports what was asked for
  // and retry repeats it. Choosing the dates already shown reads again as well.
  fromDate_ = fromDate;
  toDate_ = toDate;
  period_ = true;
  Q_EMIT inputsChanged();
  co_await reload();
}

QCoro::Task<Json> FixedAssetGroupScreenState::fetch() {
  const auto api = api_;
  // The first read asks with the scope as given; later ones keep its company and put in the chosen
  // dates. Scope and reader are local copies, so a later openWith cannot change a request already
  // waiting.
  const FixedAssetGroupScope scope = period_ ? FixedAssetGroupScope{scope_.companyGuid, fromDate_, toDate_} : scope_;
  co_return co_await api->load(scope);
}

bool FixedAssetGroupScreenState::acceptOwnedReply(Json& reply) {
  // A period reply must name the dates now selected and the company of the first reply. If the
  // dates went from April to May, a reply that says April throws here, before packet_ is touched,
  // so the earlier figures stay in place.
  if (period_) {
    const Json& sel = field(reply, "selections");
    if (!json::textIs(sel, "from_date", fromDate_) || !json::textIs(sel, "to_date", toDate_) ||
        !json::textIs(sel, "company_guid", firstCompany_))
      throw FormatError(QStringLiteral("Period evidence changed."));
  }
  // Must come before the move below: the packet is const afterwards, and openLine reads the
  // company name back from it.
  reply["company_name"] = json::toStd(companyName_);
  if (!period_) firstCompany_ = json::textAt(field(reply, "selections"), "company_guid");
  packet_ = std::make_shared<const Json>(std::move(reply));
  // Accepted whatever its state says; an unavailable packet is kept so that unavailableText can
  // give its reason.
  return true;
}

QString FixedAssetGroupScreenState::failureText(const std::exception& e) {
  vlog::print(kGroupLog + (period_ ? QStringLiteral("period failed: ") : QStringLiteral("read failed: ")) +
              QString::fromUtf8(e.what()));
  return period_ ? QStringLiteral("Fixed Assets could not be read for these dates. Please try again.")
                 : QStringLiteral("Fixed Assets could not be read.");
}

FinalDateSelection FixedAssetGroupScreenState::periodSelection() const {
  return FinalDateSelection{.fromYmd = fromDate_, .toYmd = toDate_};
}

bool FixedAssetGroupScreenState::available() const {
  // packet_ survives a period change, so the loading and error tests keep the old period's figures
  // from showing under the new dates.
  return packet_ && !periodLoading() && periodError().isEmpty() && json::textIs(*packet_, "state", QStringLiteral("available"));
}

QString FixedAssetGroupScreenState::unavailableText() const {
  if (!packet_ || periodLoading() || !periodError().isEmpty() || available()) return {};
  const QString reason = groupText(field(*packet_, "reason"));
  return reason.isEmpty() ? QStringLiteral("Fixed Assets figures unavailable.") : reason;
}

namespace {
const Json& balanceOf(const Json& packet, const char* key) { return field(field(packet, "balances"), key); }
}  // namespace

QString FixedAssetGroupScreenState::closingCompact() const {
  return available() ? ledger_figures::compact(field(balanceOf(*packet_, "closing"), "display_amount")) : QString();
}
QString FixedAssetGroupScreenState::closingExact() const {
  return available() ? ledger_figures::exact(field(balanceOf(*packet_, "closing"), "display_amount")) : QString();
}
QString FixedAssetGroupScreenState::closingLine() const {
  if (!available()) return {};
  const Json& closing = balanceOf(*packet_, "closing");
  QString side = QStringLiteral("Balance unavailable");
  if (hasDisplay(closing)) {
    const Json& d = field(closing, "direction");
    side = json::textIs(d, QStringLiteral("Dr"))   ? QStringLiteral("Debit balance")
           : json::textIs(d, QStringLiteral("Cr")) ? QStringLiteral("Credit balance")
                                                   : QStringLiteral("Nil balance");
  }
  return side + QStringLiteral(" \u00B7 ") + OnbFmt::date(std::optional(json::textAt(field(*packet_, "selections"), "to_date")));
}
// The type is tested first because get throws when asked for a bool from a value that is not a
// boolean; a null flag hides the sides.
bool FixedAssetGroupScreenState::showSides() const { return available() && field(*packet_, "show_balance_sides").is_boolean() && field(*packet_, "show_balance_sides").get<bool>(); }
QString FixedAssetGroupScreenState::grossDebitText() const { return available() ? ledger_figures::exact(field(*packet_, "gross_debit_balances")) : QString(); }
QString FixedAssetGroupScreenState::grossCreditText() const { return available() ? ledger_figures::exact(field(*packet_, "gross_credit_balances")) : QString(); }
QString FixedAssetGroupScreenState::movementNote() const { return available() ? groupText(field(*packet_, "movement_note")) : QString(); }
bool FixedAssetGroupScreenState::showTransfers() const {
  return available() && field(*packet_, "show_internal_transfers").is_boolean() && field(*packet_, "show_internal_transfers").get<bool>();
}
QString FixedAssetGroupScreenState::transfersText() const {
  return available() ? ledger_figures::exact(field(field(*packet_, "internal_transfers"), "amount")) : QString();
}
QString FixedAssetGroupScreenState::ledgerCountText() const {
  return available() ? json::textForm(field(*packet_, "ledger_count")) + QStringLiteral(" ledgers") : QString();
}

void FixedAssetGroupScreenState::rebuild() {
  std::vector<AssetGroupLine> lines;
  std::vector<AssetGroupLedgerRow> ledgers;
  // Works from the packet's own state. When that is not available both lists are still set, to
  // nothing, which clears rows left from an earlier reply.
  if (packet_ && json::textIs(*packet_, "state", QStringLiteral("available"))) {
    const Json& opening = balanceOf(*packet_, "opening");
    const Json& closing = balanceOf(*packet_, "closing");
    lines.push_back({QStringLiteral("asset-group-opening"), QStringLiteral("Opening balance"), sideWord(field(opening, "direction")),
                     ledger_figures::exact(field(opening, "display_amount")), false, false, -1});
    // Numbers the summary lines by their place in summary_rows. Three of them make five lines with
    // the indexes -1, 0, 1, 2 and -1, the outer two being opening and closing.
    int at = 0;
    for (const Json& line : field(*packet_, "summary_rows")) {
      const Json& label = field(line, "label");
      // A line can be tapped when its rows hold something; empty() is also true for null, so a
      // line without rows stays plain text.
      lines.push_back({QStringLiteral("asset-group-") + json::textAt(line, "key"), label.is_string() ? json::text(label) : json::textForm(label),
                       sideWord(field(line, "direction")), ledger_figures::exact(field(line, "amount")), !field(line, "rows").empty(), false,
                       at++});
    }
    lines.push_back({QStringLiteral("asset-group-closing"), QStringLiteral("Closing balance"), sideWord(field(closing, "direction")),
                     ledger_figures::exact(field(closing, "display_amount")), false, true, -1});
    int i = 0;
    for (const Json& l : field(*packet_, "ledgers")) {
      const Json& c = field(l, "closing");
      ledgers.push_back({QStringLiteral("asset-ledger-") + json::textAt(l, "ledger_guid"), json::textAt(l, "ledger_name"),
                         groupText(field(l, "group_name")), OnbFmt::moneyText(field(c, "display_amount"), true),
                         hasDisplay(c) ? sideWord(field(c, "direction")) : QStringLiteral("Unavailable"), i++});
    }
  }
  lines_->setRows(std::move(lines));
  ledgers_->setRows(std::move(ledgers));
}

// A negative index stands for the transfers block, as in openTransfers; the opening and closing
// lines also carry -1 but are not marked tappable.
void FixedAssetGroupScreenState::openLine(int index) {
  if (!available()) return;
  Json block;
  if (index < 0) {
    block = field(*packet_, "internal_transfers");
  } else {
    const Json& rows = field(*packet_, "summary_rows");
    if (std::size_t(index) >= rows.size() || field(rows[std::size_t(index)], "rows").empty()) return;
    // Copied, since the movement page goes on using it after packet_ may have been replaced.
    block = rows[std::size_t(index)];
  }
  auto in = std::make_shared<FixedAssetMovementInputs>();
  in->companyName = groupText(field(*packet_, "company_name"));
  in->fromDate = fromDate_;
  in->toDate = toDate_;
  in->movement = block.is_object() ? block : Json::object();
  in->onEntry = std::make_shared<const Entries>(this);
  services_->open(ScreenIds::fixedAssetGroupMovement,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::shared_ptr<const FixedAssetMovementInputs>(std::move(in)))}});
}

QCoro::Task<void> FixedAssetGroupScreenState::openEntry(Json entry) {
  if (!packet_) co_return;
  const Json& sel = field(*packet_, "selections");
  // The ledger comes from the entry, because one movement can hold entries of several member
  // ledgers; company and dates come from the packet on screen.
  const CustomerSnapshotScope scope{json::textOf(sel, "company_guid"), json::textOf(entry, "ledger_guid"),
                                    json::textOf(sel, "from_date"), json::textOf(sel, "to_date")};
  const auto ledgerApi = std::make_shared<const FixedAssetLedgerApi>(api_->rpc());
  // Taken before the await: the page may be destroyed during it, and the handler below must then
  // not touch this.
  QPointer<FixedAssetGroupScreenState> self(this);
  try {
    VoucherDrilldownOptions o = assetVoucherOptions(ledgerApi, scope, entry, json::textOf(entry, "parent_data_fingerprint"),
                                                    QPointer<ScreenState>(this));
    auto opening = services_->openVoucher(this, {scope.companyGuid, companyName_, json::textOf(entry, "voucher_guid")}, std::move(o));
    co_await std::move(opening);
  } catch (const std::exception& e) {
    vlog::print(kGroupLog + QStringLiteral("entry did not open: ") + QString::fromUtf8(e.what()));
    if (self && self->isShown())
      MessageHelper::show(self.data(), MessageHelper::Kind::Error,
                          QStringLiteral("The book entries changed. Refresh the snapshot and try again."), std::chrono::seconds(4));
  }
}

void FixedAssetGroupScreenState::openLedger(int index) {
  if (!available()) return;
  const Json& ledgers = field(*packet_, "ledgers");
  if (index < 0 || std::size_t(index) >= ledgers.size()) return;
  const Json& row = ledgers[std::size_t(index)];
  const Json& sel = field(*packet_, "selections");
  // Opens with the company and dates the reply names, so the ledger page covers the same period as
  // the closing that was tapped.
  services_->open(ScreenIds::fixedAssetLedger,
                 {{QStringLiteral("companyGuid"), json::textOf(sel, "company_guid")},
                  {QStringLiteral("ledgerGuid"), json::textOf(row, "ledger_guid")},
                  {QStringLiteral("fromDate"), json::textOf(sel, "from_date")},
                  {QStringLiteral("toDate"), json::textOf(sel, "to_date")},
                  {QStringLiteral("companyName"), companyName_},
                  {QStringLiteral("ledgerName"), json::textOf(row, "ledger_name")},
                  {QStringLiteral("ledgerApi"), QVariant::fromValue(std::shared_ptr<const FixedAssetLedgerApi>(
                                                    std::make_shared<const FixedAssetLedgerApi>(api_->rpc())))}});
}

void FixedAssetGroupScreenState::showInfo() {
  DialogHost* host = dialogs();
  if (!host) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/LedgerSnapshot/FigureInfoDialog.qml"));
  request.properties = {
      {QStringLiteral("title"), QStringLiteral("About this balance")},
      {QStringLiteral("explanation"),
       QStringLiteral("All ledgers under Tally\u2019s Fixed Assets group, including subgroups. Debit and Credit balances are shown "
                      "separately before the net book balance.\n\nMovements retain the recorded ledger entries. This is book value, "
                      "not market value or a count of physical assets.")}};
  // The lambda captures nothing and takes what it needs as parameters: these are kept in the
  // coroutine's frame, while captures would die with the lambda object at the end of this
  // statement, possibly before the dialog has closed.
  launchAndLog([](DialogHost* h, ModalRequest r) -> QCoro::Task<void> {
    auto opening = h->open(std::move(r));
    co_await std::move(opening);
  }(host, std::move(request)), kGroupLog);
}
