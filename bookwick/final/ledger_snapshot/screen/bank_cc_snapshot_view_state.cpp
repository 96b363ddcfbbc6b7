/*
 * Turns one held snapshot reply into the texts, figures and activity rows of the CC/OD view.
 * setReply clears the paging state and calls rebuild, which lays the reply's own activity and the
 * pages read since into one list model, while the figure getters read the held JSON afresh at each
 * call. pagingTapped leads either to the refresh signal or to loadMore, which reveals five more
 * held rows or reads a page through the loader. counter_ ties a page being read to the reply it
 * was asked under, so a page that lands after a new reply is dropped.
 */
#include "final/ledger_snapshot/screen/bank_cc_snapshot_view_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/cash_bank_ledger_api.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "kits/report/onb_fmt.h"

#include <QSet>
#include <nlohmann/json.hpp>

using ledger_figures::compact;
using ledger_figures::exact;

namespace {
const Json& bankCcPart(const Json& map, const char* key) { return json::member(map, key); }
}  // namespace

BankCcSnapshotViewState::BankCcSnapshotViewState(QObject* parent)
    : QObject(parent),
      rows_(new KeyedListModel<CcActivityRow>(
          {{"voucherGuid", &CcActivityRow::voucherGuid},
           {"label", &CcActivityRow::label},
           {"amountText", &CcActivityRow::amountText},
           {"receiptText", &CcActivityRow::receiptText},
           {"paymentText", &CcActivityRow::paymentText},
           {"dateText", &CcActivityRow::dateText},
           {"voucherLine", &CcActivityRow::voucherLine}},
          [](const CcActivityRow& r) { return r.voucherGuid; }, this)) {}

void BankCcSnapshotViewState::setReply(std::shared_ptr<const Json> reply) {
  // Pointers are compared, not contents: the same object handed over again keeps the loaded pages
  // and the shown count, an equal reply in a new object resets both.
  if (reply == reply_) return;
  reply_ = std::move(reply);
  // Makes a page still being read stale: loadMore compares its own number with this one after the
  // wait. That is why loadingMore_ can be lowered below while a read is still out.
  ++counter_;
  shown_ = 5;
  loaded_ = Json::array();
  next_ = Json();
  loadingMore_ = loadFailed_ = changed_ = moreLoaded_ = false;
  rebuild();
}

const Json& BankCcSnapshotViewState::cc() const {
  // Static because a reference to it is returned and has to outlive the call.
  static const Json none = Json::object();
  return reply_ ? bankCcPart(*reply_, "bank_cc") : none;
}

QString BankCcSnapshotViewState::ledgerName() const { return reply_ ? json::textAt(bankCcPart(*reply_, "identity"), "ledger_name") : QString(); }
QString BankCcSnapshotViewState::rootGroup() const { return reply_ ? json::textAt(bankCcPart(*reply_, "identity"), "root_group") : QString(); }
QString BankCcSnapshotViewState::heroLabel() const { return json::textAt(cc(), "hero_label"); }
QString BankCcSnapshotViewState::heroCompact() const { return compact(bankCcPart(cc(), "hero_amount")); }
QString BankCcSnapshotViewState::heroExact() const { return exact(bankCcPart(cc(), "hero_amount")); }
QString BankCcSnapshotViewState::asOnText() const {
  return reply_ ? QStringLiteral("As on ") + OnbFmt::fullDate(json::textAt(bankCcPart(*reply_, "selections"), "to_date")) : QString();
}

namespace {
// The exact amount when there is one, then the label.
QString sentence(const Json& m) {
  const Json* amount = json::present(m, "amount");
  const QString label = json::textAt(m, "label");
  return amount ? exact(*amount) + QLatin1Char(' ') + label : label;
}
}  // namespace

QString BankCcSnapshotViewState::periodChangeText() const { return sentence(bankCcPart(cc(), "period_change")); }
QString BankCcSnapshotViewState::reliefText() const {
  const Json& relief = bankCcPart(cc(), "relief");
  return relief.is_object() ? sentence(relief) : QString();
}

BankCcExtreme BankCcSnapshotViewState::extreme(const char* key) const {
  const Json& m = bankCcPart(cc(), key);
  const Json* amount = json::present(m, "amount");
  const QString date = json::textAt(m, "date");
  return {json::textAt(m, "label"), amount ? compact(*amount) : QStringLiteral("—"), amount ? exact(*amount) : QStringLiteral("—"),
          date.isEmpty() ? QString() : OnbFmt::fullDate(date)};
}

BankCcFlow BankCcSnapshotViewState::flow(bool receipts) const {
  // Gives the references below something to bind to before the first reply, so it must be declared
  // ahead of them and live until the result is built.
  const Json empty = Json::object();
  const Json& balances = reply_ ? bankCcPart(*reply_, "balances") : empty;
  const Json& amount = bankCcPart(balances, receipts ? "period_debit" : "period_credit");
  // A missing fraction, or one that is not a number, ends as a bar of 0.0 in the result.
  const Json& fraction = bankCcPart(bankCcPart(reply_ ? bankCcPart(*reply_, "presentation") : empty, "bar_fractions"), receipts ? "receipts" : "payments");
  const Json& breakdown = bankCcPart(cc(), receipts ? "receipt_breakdown" : "payment_breakdown");
  QStringList lines;
  if (bankCcPart(breakdown, "reason").is_string()) lines << json::textAt(breakdown, "reason");
  for (const Json& row : bankCcPart(breakdown, "rows")) lines << json::textAt(row, "label") + QStringLiteral("  ") + exact(bankCcPart(row, "amount"));
  return {receipts ? QStringLiteral("Receipts") : QStringLiteral("Payments"),
          compact(amount),
          exact(amount),
          fraction.is_number() ? fraction.get<double>() : 0.0,
          receipts ? QStringLiteral("Receipt breakdown") : QStringLiteral("Payment breakdown"),
          lines};
}

// Decided by the reply alone, not by what was loaded since, so the way of paging stays the same
// until another reply is set.
bool BankCcSnapshotViewState::paged() const { return json::find(cc(), "activity_continuation") != nullptr; }

Json BankCcSnapshotViewState::currentContinuation() const {
  // Once a page was taken next_ rules, even when it holds no object. That is how the last page
  // ends the paging: canMore then answers false.
  return moreLoaded_ ? next_ : bankCcPart(cc(), "activity_continuation");
}

bool BankCcSnapshotViewState::canMore() const {
  if (paged()) return currentContinuation().is_object();
  // With 12 held rows and shown_ at 5 or 10 there is more to show; the next step makes it 15, and
  // the button goes.
  return shown_ < int(bankCcPart(cc(), "latest_activity").size());
}

QString BankCcSnapshotViewState::pagingLine() const {
  QStringList lines;
  if (changed_) lines << QStringLiteral("The ledger has changed. Refresh the snapshot to see current entries.");
  if (loadFailed_) lines << QStringLiteral("More entries could not be loaded. Please retry.");
  return lines.join(u'\n');
}

QString BankCcSnapshotViewState::pagingButton() const {
  if (!canMore()) return {};
  // The order decides: a changed ledger wins over loading and failure, because pagingTapped then
  // asks for a refresh instead of a page.
  if (changed_) return QStringLiteral("Refresh snapshot");
  if (loadingMore_) return QStringLiteral("Loading…");
  if (loadFailed_) return QStringLiteral("Retry");
  return QStringLiteral("Load more");
}

QStringList BankCcSnapshotViewState::aboutLines() const {
  QStringList out;
  const Json& info = bankCcPart(cc(), "field_info");
  if (info.is_object())
    for (const auto& [key, value] : info.items())
      if (value.is_string()) out << json::text(value);
  return out;
}

void BankCcSnapshotViewState::rebuild() {
  std::vector<CcActivityRow> rows;
  // Pointers spare a copy of each JSON row. They hold because neither reply_ nor loaded_ is
  // altered while the rows are built.
  std::vector<const Json*> all;
  for (const Json& r : bankCcPart(cc(), "latest_activity")) all.push_back(&r);
  for (const Json& r : loaded_) all.push_back(&r);
  // A paged reply shows everything held, an unpaged one the first shown_ rows. The max keeps a
  // negative count from turning into a huge size_t.
  const size_t limit = paged() ? all.size() : std::min(all.size(), size_t(std::max(0, shown_)));
  for (size_t i = 0; i < limit; ++i) {
    const Json& r = *all[i];
    CcActivityRow row;
    row.voucherGuid = json::textAt(r, "voucher_guid");
    row.label = json::textAt(r, "label");
    if (const Json* amount = json::present(r, "amount")) {
      row.amountText = exact(*amount);
    } else {
      row.receiptText = exact(bankCcPart(r, "receipt_amount"));
      row.paymentText = exact(bankCcPart(r, "payment_amount"));
    }
    row.dateText = OnbFmt::fullDate(json::textAt(r, "date"));
    if (bankCcPart(r, "voucher_number").is_string()) row.voucherLine = json::textAt(r, "voucher_type") + u' ' + json::textAt(r, "voucher_number");
    rows.push_back(std::move(row));
  }
  // The rows go in before the signals, since noActivity reads the model and a listener must find
  // the new rows there.
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
  Q_EMIT pagingChanged();
}

void BankCcSnapshotViewState::pagingTapped() {
  if (changed_) {
    Q_EMIT refreshAsked();
    return;
  }
  launchAndLog(loadMore(), QStringLiteral("[LEDGER] "));
}

QCoro::Task<void> BankCcSnapshotViewState::loadMore() {
  if (loadingMore_) co_return;
  if (!paged()) {
    shown_ += 5;
    rebuild();
    co_return;
  }
  const Json continuation = currentContinuation();
  if (!continuation.is_object() || !loader_) co_return;
  const quint64 mine = ++counter_;
  loadingMore_ = true;
  loadFailed_ = false;
  Q_EMIT pagingChanged();
  // The view may be deleted or given a new reply during the wait, so after it both self and
  // counter_ are checked before any member is used.
  QPointer<BankCcSnapshotViewState> self(this);
  try {
    auto reading = loader_->page(continuation);
    const Json page = co_await std::move(reading);
    if (!self || self->counter_ != mine) co_return;
    const Json rows = bankCcPart(page, "latest_activity").is_array() ? bankCcPart(page, "latest_activity") : Json::array();
    // A page fits when its voucher_count equals the held one and none of its guids is held already
    // or repeated in the page: a page of C and C fails at the second C.
    QSet<QString> seen;
    for (const Json& r : bankCcPart(self->cc(), "latest_activity")) seen.insert(json::textAt(r, "voucher_guid"));
    for (const Json& r : self->loaded_) seen.insert(json::textAt(r, "voucher_guid"));
    bool fits = json::equals(bankCcPart(page, "voucher_count"), bankCcPart(self->cc(), "voucher_count"));
    for (const Json& r : rows) {
      const QString guid = json::textAt(r, "voucher_guid");
      fits = fits && !seen.contains(guid);
      seen.insert(guid);
    }
    if (!fits) throw FormatError(QStringLiteral("Activity changed."));
    // Rows are stored only after the whole page was checked, so a refused page adds nothing and
    // next_ still allows the same read again.
    for (const Json& r : rows) self->loaded_.push_back(CashBankLedgerApi::ledgerMap(r));
    self->next_ = bankCcPart(page, "continuation");
    self->moreLoaded_ = true;
    self->loadingMore_ = false;
  } catch (const BankCcActivityChanged&) {
    if (!self || self->counter_ != mine) co_return;
    self->loadingMore_ = false;
    self->changed_ = true;
  } catch (const std::exception&) {
    if (!self || self->counter_ != mine) co_return;
    self->loadingMore_ = false;
    self->loadFailed_ = true;
  }
  // Reached after a failure too, because rebuild also sends the signal that updates the paging
  // line and button.
  self->rebuild();
}
