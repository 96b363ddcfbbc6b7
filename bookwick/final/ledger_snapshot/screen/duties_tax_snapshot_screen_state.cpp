/*
 * Loads one ledger's reply for a period, turns it into movement rows, closing texts and a chart,
 * and opens drill pages on the groups carried by that same reply. A load has two steps: fetch()
 * clears the shown reply and parks the new one in pending_, then acceptReply() moves it to reply_,
 * and both call rebuild(). The closing figures, rows and chart are shown only while available()
 * holds. Each drill page keeps a shared, constant set of inputs; a tap copies them with the next
 * level's rows until depth 2, where it opens a voucher instead.
 */
#include "final/ledger_snapshot/screen/duties_tax_snapshot_screen_state.h"

#include "core/log.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "final/ledger_snapshot/screen/ledger_snapshot_screen_ids.h"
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

namespace {

const QString kDutiesTaxSnapshotLog = QStringLiteral("[DUTIES LEDGER] ");
const Json& dutiesTaxAt(const Json& map, const char* key) { return json::member(map, key); }
// A value that is not a JSON string gives an empty text, not its printed form, so a null or a
// number never reaches the page through here.
QString dutiesTaxTextOr(const Json& v) { return v.is_string() ? json::text(v) : QString(); }
// True only for an explicit JSON false. A flag that is not a boolean does not count as false, so
// its credit or debit line still shows.
bool isFalse(const Json& v) { return v.is_boolean() && !v.get<bool>(); }
const QString kMinus = QStringLiteral("\u2212");
const QChar kNbsp(0x00A0);

}  // namespace

namespace duties_tax_drill {

QString title(int depth, const QString& kind) {
  // Depth is tested before kind, so kind names the first level only: depth 1 with "credits" still
  // gives "Month by month".
  if (depth >= 2) return QStringLiteral("Vouchers");
  if (depth == 1) return QStringLiteral("Month by month");
  if (kind == QLatin1String("credits")) return QStringLiteral("Credit entries");
  if (kind == QLatin1String("debits")) return QStringLiteral("Debit entries");
  return QStringLiteral("Parties & ledgers");
}

QString rowKey(const Json& row) {
  // The first of the three that is a string or a number wins; a null key beside an entry_id of 7
  // falls through to the entry_id.
  for (const char* key : {"key", "drill_key", "entry_id"})
    if (const Json& v = dutiesTaxAt(row, key); v.is_string() || v.is_number()) return QStringLiteral("duties-row-") + json::textForm(v);
  return QStringLiteral("duties-row-");
}

DutiesDrillRow row(const Json& r, int depth, const QString& kind, int index) {
  DutiesDrillRow out;
  out.key = rowKey(r);
  out.index = index;
  out.note = dutiesTaxTextOr(dutiesTaxAt(r, "attribution_note"));
  // Voucher rows return early with label, creditLine and debitLine left empty; the two upper
  // levels leave voucherLine, dateText and amountText empty instead.
  if (depth >= 2) {
    out.voucherLine = dutiesTaxTextOr(dutiesTaxAt(r, "voucher_type")) + QStringLiteral(" \u00B7 ") + dutiesTaxTextOr(dutiesTaxAt(r, "voucher_number"));
    out.dateText = OnbFmt::date(std::optional(dutiesTaxTextOr(dutiesTaxAt(r, "voucher_date"))));
    QString amount = dutiesTaxTextOr(dutiesTaxAt(r, "amount_prefix")) + OnbFmt::moneyText(dutiesTaxAt(r, "signed_amount"), true);
    // Plain spaces are replaced throughout, those of the prefix included, so the amount cannot
    // wrap between its sign and its digits.
    out.amountText = amount.replace(QLatin1Char(' '), kNbsp);
    return out;
  }
  out.label = json::valueText(dutiesTaxAt(r, "label"));
  // Kind filters the lines: "credits" can give only a credit line, "debits" only a debit line, and
  // another kind such as "all" can give both, less a side whose flag is an explicit false.
  if (kind != QLatin1String("debits") && !isFalse(dutiesTaxAt(r, "has_credit")))
    out.creditLine = QStringLiteral("+") + kNbsp + OnbFmt::moneyText(dutiesTaxAt(r, "credit"), true);
  if (kind != QLatin1String("credits") && !isFalse(dutiesTaxAt(r, "has_debit")))
    out.debitLine = kMinus + kNbsp + OnbFmt::moneyText(dutiesTaxAt(r, "debit"));
  return out;
}

bool sideBySide(double textScale, double width) { return textScale <= 1.3 && width >= 260; }

}  // namespace duties_tax_drill

DutiesTaxSnapshotScreenState::DutiesTaxSnapshotScreenState(QObject* parent)
    : LedgerSnapshotState(parent),
      movement_(new KeyedListModel<DutiesPairRow>(
          {{"rowKey", &DutiesPairRow::key},
           {"label", &DutiesPairRow::label},
           {"prefix", &DutiesPairRow::prefix},
           {"secondLine", &DutiesPairRow::secondLine},
           {"amount", &DutiesPairRow::amount},
           {"drillKind", &DutiesPairRow::drillKind}},
          [](const DutiesPairRow& r) { return r.key; }, this)),
      chart_(new LedgerBalanceChartState(this)) {
  setLogPrefix(kDutiesTaxSnapshotLog);
}

void DutiesTaxSnapshotScreenState::open(const QVariantMap& p) {
  DutiesTaxSnapshotScope scope{p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("ledgerGuid")).toString(),
                               ledger_figures::firstText(p, {"fromDate", "fromYmd"}), ledger_figures::firstText(p, {"toDate", "toYmd"})};
  auto api = p.value(QStringLiteral("dutiesApi")).value<std::shared_ptr<const DutiesTaxSnapshotApi>>();
  // openWith() tells readers apart by pointer, so a new reader on an unchanged route would look
  // like a different one. Keeping api_ while its route is the same avoids that needless reload.
  if (!api) {
    const CallRoutePtr route = ledger_figures::routeFrom(p);
    api = api_ && api_->rpc() == route ? api_ : std::make_shared<const DutiesTaxSnapshotApi>(route);
  }
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), ledger_figures::firstText(p, {"ledgerName", "label"}),
           std::move(api));
}

void DutiesTaxSnapshotScreenState::openWith(DutiesTaxSnapshotScope scope, QString companyName, QString ledgerName,
                                            std::shared_ptr<const DutiesTaxSnapshotApi> api) {
  // Filled in before it is stored, because later code calls through api_ without testing it for
  // null.
  if (!api) api = std::make_shared<const DutiesTaxSnapshotApi>();
  // The comparison is with givenScope_, the scope last passed in, not with scope_, which
  // pickPeriod() may have moved on. Opened for April, switched to May by the user and opened again
  // for April with the same reader, the page stays on May.
  if (!pageReload_.takes(pageReload_.sameScope(givenScope_, scope), api == api_)) return;
  givenScope_ = scope;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  ledgerName_ = std::move(ledgerName);
  api_ = std::move(api);
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(reload(), kDutiesTaxSnapshotLog);
}

QCoro::Task<Json> DutiesTaxSnapshotScreenState::fetch() {
  // Counts loads started; pickPeriod() compares it across its wait to notice a load that began
  // meanwhile.
  ++loads_;
  // Dropping the reply and rebuilding before the read empties the rows, so the old period's
  // figures do not stand under the new dates.
  reply_.reset();
  rebuild();
  // Local copies keep the reader alive and the scope fixed across the wait, while openWith() or
  // pickPeriod() may replace the members.
  const auto api = api_;
  const DutiesTaxSnapshotScope scope = scope_;
  // Kept on the state only while it lives: a page left during the read takes its state with it.
  const QPointer<ScreenState> self(this);
  auto reading = api->load(scope);
  // Held here, not handed through the frame's reply: a year's ledger is large and would be copied.
  auto got = std::make_shared<const Json>(co_await std::move(reading));
  if (self) pending_ = std::move(got);
  co_return Json();
}

// The argument is the empty Json that fetch() returns, so it is ignored. The real reply comes from
// pending_, which the move leaves null.
bool DutiesTaxSnapshotScreenState::acceptReply(const Json&) {
  reply_ = std::move(pending_);
  rebuild();
  return true;
}

QString DutiesTaxSnapshotScreenState::periodText() const {
  return OnbFmt::date(std::optional(scope_.fromDate)) + QStringLiteral(" \u2013 ") + OnbFmt::date(std::optional(scope_.toDate));
}

bool DutiesTaxSnapshotScreenState::available() const { return reply_ && json::textIs(*reply_, "state", QStringLiteral("available")); }

QString DutiesTaxSnapshotScreenState::unavailableText() const {
  // Empty without a reply as well as when the ledger is available, so a page still loading does
  // not claim that the ledger is unavailable.
  if (!reply_ || available()) return {};
  const QString reason = dutiesTaxTextOr(dutiesTaxAt(*reply_, "reason"));
  return reason.isEmpty() ? QStringLiteral("Ledger unavailable.") : reason;
}

namespace {
const Json& shownClosing(const Json& reply) { return dutiesTaxAt(dutiesTaxAt(reply, "display_balances"), "closing"); }
}  // namespace

QString DutiesTaxSnapshotScreenState::balanceLabel() const { return available() ? dutiesTaxTextOr(dutiesTaxAt(shownClosing(*reply_), "balance_label")) : QString(); }
QString DutiesTaxSnapshotScreenState::closingCompact() const {
  return available() ? ledger_figures::compact(dutiesTaxAt(shownClosing(*reply_), "display_amount")) : QString();
}
QString DutiesTaxSnapshotScreenState::closingExact() const {
  return available() ? ledger_figures::exact(dutiesTaxAt(shownClosing(*reply_), "display_amount")) : QString();
}
QString DutiesTaxSnapshotScreenState::asOnText() const {
  return available() ? QStringLiteral("As on ") + OnbFmt::date(std::optional(scope_.toDate)) : QString();
}
bool DutiesTaxSnapshotScreenState::showChart() const {
  if (!available() || json::textIs(*reply_, "tax_kind", QStringLiteral("tds"))) return false;
  // Only a JSON true counts; a missing flag, a 1 or the text "true" leaves the chart out.
  const Json& show = dutiesTaxAt(*reply_, "show_chart");
  return show.is_boolean() && show.get<bool>();
}

// Also serves to clear the page: without an available reply the rows stay empty and that empty
// list is what the model gets.
void DutiesTaxSnapshotScreenState::rebuild() {
  std::vector<DutiesPairRow> rows;
  if (available()) {
    const Json& shown = dutiesTaxAt(*reply_, "display_balances");
    // The rows carry the reply's decimal texts (none for a figure missing): the row's view writes them as money.
    const auto decimal = [](const Json& v) { return v.is_null() ? QString() : json::textForm(v); };
    // Prefers the signed amount and falls back to display_amount only when the signed one is null.
    const auto figure = [&](const Json& b) {
      const Json& s = dutiesTaxAt(b, "signed_display_amount");
      return decimal(s.is_null() ? dutiesTaxAt(b, "display_amount") : s);
    };
    // A missing count gives no second line, while a count of zero still reads "0 entries".
    const auto entries = [](const Json& side) {
      const Json& n = dutiesTaxAt(side, "entry_count");
      return n.is_null() ? QString() : json::textForm(n) + QStringLiteral(" entries");
    };
    const Json& moved = dutiesTaxAt(*reply_, "movement");
    // The keys are the same for every period, so a row keeps its identity in the model when the
    // figures change. The last field is the kind to drill into, empty for the opening and closing
    // rows.
    rows = {{QStringLiteral("duties-opening"), QStringLiteral("Opening balance"), {}, dutiesTaxTextOr(dutiesTaxAt(dutiesTaxAt(shown, "opening"), "balance_label")),
             figure(dutiesTaxAt(shown, "opening")), {}},
            {QStringLiteral("duties-credits"), QStringLiteral("Credits"), QStringLiteral("+ "), entries(dutiesTaxAt(moved, "additions")),
             decimal(dutiesTaxAt(dutiesTaxAt(moved, "additions"), "amount")), QStringLiteral("credits")},
            {QStringLiteral("duties-debits"), QStringLiteral("Debits"), kMinus + QStringLiteral(" "), entries(dutiesTaxAt(moved, "reductions")),
             decimal(dutiesTaxAt(dutiesTaxAt(moved, "reductions"), "amount")), QStringLiteral("debits")},
            {QStringLiteral("duties-closing-row"), QStringLiteral("Closing balance"), {}, dutiesTaxTextOr(dutiesTaxAt(dutiesTaxAt(shown, "closing"), "balance_label")),
             figure(dutiesTaxAt(shown, "closing")), {}}};
  }
  movement_->setRows(std::move(rows));
  // With no chart to show, chart_ keeps what it last held; showChart() is what tells whether it
  // applies.
  if (showChart())
    chart_->setChart(LedgerStoryGroupings::fromJson(CashBankLedgerApi::ledgerMap(dutiesTaxAt(*reply_, "chart"))), false,
                     [](const Json& v) { return ledger_figures::compact(v); });
  // Emitted last, so that whatever reads the figures again on this signal finds the rows and the
  // chart already updated.
  Q_EMIT figuresChanged();
}

void DutiesTaxSnapshotScreenState::changePeriod() { launchAndLog(pickPeriod(), kDutiesTaxSnapshotLog); }

QCoro::Task<void> DutiesTaxSnapshotScreenState::pickPeriod() {
  const FinalDateSelection current{.fromYmd = scope_.fromDate, .toYmd = scope_.toDate};
  // If loads_ is 3 when the picker opens and the page is opened for another ledger meanwhile, it
  // becomes 4 and the pick is dropped.
  const quint64 noted = loads_;
  // The page may be destroyed while the picker is open, so everything after the wait goes through
  // self and not through this.
  QPointer<DutiesTaxSnapshotScreenState> self(this);
  auto picking = picker_->pick(dialogs(), current);
  const std::optional<FinalDateSelection> picked = co_await std::move(picking);
  // A load started while the picker was open wins over the pick.
  if (!self || !self->isShown() || !picked || self->loads_ != noted) co_return;
  // Picking the period already shown keeps the figures and costs no read.
  if (picked->fromYmd == self->scope_.fromDate && picked->toYmd == self->scope_.toDate) co_return;
  self->scope_.fromDate = picked->fromYmd;
  self->scope_.toDate = picked->toYmd;
  Q_EMIT self->inputsChanged();
  co_await self->reload();
}

// Reads nothing new: the rows come from the loaded reply. The kind is both the member name looked
// up under "groups" and what later chooses the titles and the lines of a row.
void DutiesTaxSnapshotScreenState::openDrill(const QString& kind) {
  if (!available()) return;
  auto in = std::make_shared<DutiesTaxDrillInputs>();
  in->scope = scope_;
  in->companyName = companyName_;
  in->ledgerName = ledgerName_;
  // Carried unchanged through the levels, then handed to voucherPresentation() with the tapped
  // row.
  in->fingerprint = dutiesTaxTextOr(dutiesTaxAt(*reply_, "data_fingerprint"));
  in->kind = kind;
  in->api = api_;
  in->rows = DutiesTaxSnapshotApi::rows(dutiesTaxAt(dutiesTaxAt(*reply_, "groups"), json::toStd(kind).c_str()));
  in->depth = 0;
  services_->open(ScreenIds::dutiesTaxSnapshotDrill,
                 {{QStringLiteral("inputs"), QVariant::fromValue(std::shared_ptr<const DutiesTaxDrillInputs>(std::move(in)))}});
}

void DutiesTaxSnapshotScreenState::showInfo() {
  DialogHost* host = dialogs();
  if (!host) return;
  // Works before a reply has arrived too; the general explanation below then stands in.
  const QString explanation = reply_ ? dutiesTaxTextOr(dutiesTaxAt(*reply_, "explanation")) : QString();
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/LedgerSnapshot/FigureInfoDialog.qml"));
  request.properties = {{QStringLiteral("title"), QStringLiteral("About this balance")},
                        {QStringLiteral("explanation"),
                         explanation.isEmpty() ? QStringLiteral("Opening plus credits less debits gives the closing book balance. No "
                                                                "portal liability or refund is inferred.")
                                               : explanation}};
  // The lambda captures nothing and takes its values as parameters, which the coroutine frame
  // keeps. Captures would live in the temporary lambda, which is gone once this statement ends,
  // while the dialog may still be opening.
  launchAndLog([](DialogHost* h, ModalRequest r) -> QCoro::Task<void> {
    auto opening = h->open(std::move(r));
    co_await std::move(opening);
  }(host, std::move(request)), kDutiesTaxSnapshotLog);
}

// --- one drill level ---------------------------------------------------------------------------------------

DutiesTaxSnapshotDrillState::DutiesTaxSnapshotDrillState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<DutiesDrillRow>(
          {{"rowKey", &DutiesDrillRow::key}, {"label", &DutiesDrillRow::label}, {"creditLine", &DutiesDrillRow::creditLine},
           {"debitLine", &DutiesDrillRow::debitLine}, {"voucherLine", &DutiesDrillRow::voucherLine},
           {"dateText", &DutiesDrillRow::dateText}, {"amountText", &DutiesDrillRow::amountText}, {"note", &DutiesDrillRow::note},
           {"rowIndex", &DutiesDrillRow::index}},
          [](const DutiesDrillRow& r) { return r.key; }, this)) {
  setLogPrefix(kDutiesTaxSnapshotLog);
}

void DutiesTaxSnapshotDrillState::setServices(CashBankLedgerServicesPtr services) { services_ = std::move(services); }

void DutiesTaxSnapshotDrillState::open(const QVariantMap& p) {
  openWith(p.value(QStringLiteral("inputs")).value<std::shared_ptr<const DutiesTaxDrillInputs>>());
}

void DutiesTaxSnapshotDrillState::openWith(std::shared_ptr<const DutiesTaxDrillInputs> inputs) {
  // Only the first inputs count; a later call leaves the page and its rows as they are.
  if (in_ || !inputs) return;
  in_ = std::move(inputs);
  setShown(true);
  std::vector<DutiesDrillRow> out;
  int i = 0;
  // Makes one shown row per input row in the same order, because tap() uses the index to look up
  // in_->rows. Skipping or sorting rows here would open the wrong one.
  for (const Json& r : in_->rows) {
    out.push_back(duties_tax_drill::row(r, in_->depth, in_->kind, i++));
  }
  rows_->setRows(std::move(out));
  Q_EMIT inputsChanged();
}

void DutiesTaxSnapshotDrillState::end() { setShown(false); }

QString DutiesTaxSnapshotDrillState::title() const { return in_ ? duties_tax_drill::title(in_->depth, in_->kind) : QString(); }

QStringList DutiesTaxSnapshotDrillState::headerLines() const {
  if (!in_) return {};
  return {in_->companyName, in_->ledgerName,
          OnbFmt::date(std::optional(in_->scope.fromDate)) + QStringLiteral(" \u2013 ") + OnbFmt::date(std::optional(in_->scope.toDate))};
}

bool DutiesTaxSnapshotDrillState::sideBySide(double width) const {
  return duties_tax_drill::sideBySide(FontScaleNotifier::instance().scale(), width);
}

void DutiesTaxSnapshotDrillState::tap(int index) {
  if (!in_ || index < 0 || std::size_t(index) >= in_->rows.size()) return;
  const Json& row = in_->rows[std::size_t(index)];
  if (in_->depth >= 2) {
    launchAndLog(openVoucher(row), kDutiesTaxSnapshotLog);
    return;
  }
  try {
    // The inputs are shared and constant, so the next level gets a changed copy and this page
    // keeps its own rows for when the user comes back.
    auto next = std::make_shared<DutiesTaxDrillInputs>(*in_);
    // A first-level row nests its children under "months", a month under "rows".
    next->rows = DutiesTaxSnapshotApi::rows(dutiesTaxAt(row, in_->depth == 0 ? "months" : "rows"));
    next->depth = in_->depth + 1;
    // The first tapped label becomes the title and stays; the month becomes the subtitle. Tapping
    // "Output tax" and then "April" gives the voucher level the title "Output tax" and the
    // subtitle "April".
    next->title = in_->depth == 0 ? json::valueText(dutiesTaxAt(row, "label")) : in_->title;
    next->subtitle = in_->depth == 1 ? json::valueText(dutiesTaxAt(row, "label")) : QString();
    services_->open(ScreenIds::dutiesTaxSnapshotDrill,
                   {{QStringLiteral("inputs"), QVariant::fromValue(std::shared_ptr<const DutiesTaxDrillInputs>(std::move(next)))}});
  } catch (const std::exception& e) {
    vlog::print(kDutiesTaxSnapshotLog + QStringLiteral("level did not open: ") + QString::fromUtf8(e.what()));
  }
}

namespace {
// Holds the inputs by shared pointer and its own copy of the row, so it can load without reaching
// back into the drill page.
class DutiesTaxLedgerPresentation final : public LedgerPresentationSource {
 public:
  DutiesTaxLedgerPresentation(std::shared_ptr<const DutiesTaxDrillInputs> in, Json row)
      : in_(std::move(in)), row_(std::move(row)) {}
  QCoro::Task<std::optional<QVariantMap>> load() const override {
    auto checking = in_->api->voucherPresentation(in_->scope, row_, in_->fingerprint);
    const Json presentation = co_await std::move(checking);
    // Goes through JSON text to get from one JSON library to Qt's types. A reply that is not an
    // object becomes an empty map, not an empty optional.
    co_return QJsonDocument::fromJson(json::dump(presentation)).object().toVariantMap();
  }

 private:
  std::shared_ptr<const DutiesTaxDrillInputs> in_;
  Json row_;
};
}  // namespace

// The row is taken by value because the coroutine can outlive the reference that tap() holds.
QCoro::Task<void> DutiesTaxSnapshotDrillState::openVoucher(Json row) {
  // A second tap while a voucher is opening ends here.
  if (opening_ || !in_) co_return;
  opening_ = true;
  Q_EMIT openingChanged();
  QPointer<DutiesTaxSnapshotDrillState> self(this);
  const auto in = in_;
  VoucherDrilldownOptions o;
  // Asked later, when the page may be closed or destroyed, hence the guarded pointer in place of
  // this.
  o.canPresent = [self] { return self && self->isShown(); };
  o.snapshotRpc = in->api->rpc();
  o.loadLedgerPresentation = std::make_shared<const DutiesTaxLedgerPresentation>(in, row);
  try {
    auto opening = services_->openVoucher(this, {in->scope.companyGuid, in->companyName, json::textAt(row, "voucher_guid")}, std::move(o));
    co_await std::move(opening);
  } catch (const std::exception& e) {
    // Logged before self is tested, since the log needs nothing from the page; the message needs
    // the page alive and shown.
    vlog::print(kDutiesTaxSnapshotLog + QStringLiteral("voucher did not open: ") + QString::fromUtf8(e.what()));
    if (self && self->isShown())
      MessageHelper::show(self.data(), MessageHelper::Kind::Error, QStringLiteral("Refresh the ledger before opening this voucher."),
                          std::chrono::seconds(4));
  }
  if (self && self->isShown()) {
    self->opening_ = false;
    Q_EMIT self->openingChanged();
  }
}
