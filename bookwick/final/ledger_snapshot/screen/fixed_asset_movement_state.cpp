/*
 * Turns one movement map into display texts and a list of entries, and hands a tapped entry to the
 * opener that came with the inputs. openWith() keeps the shared inputs, normalises the rows, fills
 * the list model in the same order and signals changed(); the text getters read straight from the
 * inputs. Because rows_ and the model share one order, a tapped index finds its raw row by
 * position. The opening_ flag lets one entry open at a time and drops again whether the opener
 * finishes or throws.
 */
#include "final/ledger_snapshot/screen/fixed_asset_movement_state.h"

#include "core/log.h"
#include "core/reply_check.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace {
const QString kFixedAssetMovementLog = QStringLiteral("[ASSET] ");
const Json& fixedAssetMovementPart(const Json& map, const char* key) { return json::member(map, key); }
// A value's text: a text as it is, anything else in its text form.
QString textForm(const Json& v) { return v.is_string() ? json::text(v) : v.is_null() ? QString() : QString::fromStdString(v.dump()); }
}  // namespace

namespace asset_movement {

QString title(const Json& movement) {
  const Json& label = fixedAssetMovementPart(movement, "label");
  return label.is_string() ? json::text(label) : QStringLiteral("Movement");
}

QString heading(const Json& movement) { return QStringLiteral("Total ") + title(movement).toLower(); }

// A non-map element is replaced, not skipped, so that positions hold: in [map, 5, map] the third
// element keeps index 2, which openEntry() relies on.
Json rows(const Json& value) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  for (const Json& r : value) out.push_back(r.is_object() ? r : Json::object());
  return out;
}

}  // namespace asset_movement

FixedAssetMovementState::FixedAssetMovementState(QObject* parent)
    : ScreenState(parent),
      entries_(new KeyedListModel<AssetEntryRow>(
          {{"rowKey", &AssetEntryRow::key}, {"ledgerName", &AssetEntryRow::ledgerName}, {"counterText", &AssetEntryRow::counterText},
           {"dateText", &AssetEntryRow::dateText}, {"amountText", &AssetEntryRow::amountText},
           {"voucherText", &AssetEntryRow::voucherText}},
          [](const AssetEntryRow& r) { return r.key; }, this)) {
  setLogPrefix(kFixedAssetMovementLog);
}

void FixedAssetMovementState::open(const QVariantMap& p) {
  openWith(p.value(QStringLiteral("inputs")).value<std::shared_ptr<const FixedAssetMovementInputs>>());
}

void FixedAssetMovementState::openWith(std::shared_ptr<const FixedAssetMovementInputs> inputs) {
  // Null inputs become a default set, so in_ is non-null from here on and the page shows
  // "Movement" with no entries. Before this call the getters return empty texts.
  in_ = inputs ? std::move(inputs) : std::make_shared<const FixedAssetMovementInputs>();
  setShown(true);
  rows_ = asset_movement::rows(fixedAssetMovementPart(in_->movement, "rows"));
  std::vector<AssetEntryRow> entries;
  int at = 0;
  for (const Json& r : rows_) {
    AssetEntryRow e;
    // Rows keep the reply's order; a key of the entry and its place, so two alike stay apart.
    e.key = json::textAt(r, "voucher_guid") + QLatin1Char(':') + json::textAt(r, "entry_id") + QLatin1Char('#') + QString::number(at++);
    e.ledgerName = textForm(fixedAssetMovementPart(r, "ledger_name"));
    QStringList counters;
    for (const Json& c : fixedAssetMovementPart(r, "counter_ledger_names"))
      if (c.is_string()) counters << json::text(c);
    e.counterText = counters.join(QStringLiteral(", "));
    e.dateText = fixedAssetMovementPart(r, "voucher_date").is_string() ? OnbFmt::date(std::optional(json::text(fixedAssetMovementPart(r, "voucher_date")))) : QString();
    e.amountText = ledger_figures::exact(fixedAssetMovementPart(r, "amount"));
    QStringList voucher;
    // Missing, non-text and empty parts are left out before joining, so a type "Journal" without a
    // number reads "Journal", with no stray separator.
    for (const char* key : {"voucher_type", "voucher_number"})
      if (const Json& v = fixedAssetMovementPart(r, key); v.is_string() && !v.get_ref<const std::string&>().empty()) voucher << json::text(v);
    e.voucherText = voucher.join(QStringLiteral(" \u00B7 "));
    entries.push_back(std::move(e));
  }
  entries_->setRows(std::move(entries));
  Q_EMIT changed();
}

QString FixedAssetMovementState::title() const { return in_ ? asset_movement::title(in_->movement) : QString(); }
QString FixedAssetMovementState::companyName() const { return in_ ? in_->companyName : QString(); }
QString FixedAssetMovementState::periodText() const {
  if (!in_) return {};
  return OnbFmt::date(std::optional(in_->fromDate)) + QStringLiteral(" \u2013 ") + OnbFmt::date(std::optional(in_->toDate));
}
QString FixedAssetMovementState::heading() const { return in_ ? asset_movement::heading(in_->movement) : QString(); }
QString FixedAssetMovementState::amountText() const { return in_ ? ledger_figures::exact(fixedAssetMovementPart(in_->movement, "amount")) : QString(); }
QString FixedAssetMovementState::note() const {
  // Both branches of the conditional give a temporary, whose life the reference extends to the end
  // of the function.
  const Json& n = in_ ? fixedAssetMovementPart(in_->movement, "note") : Json();
  return n.is_string() ? json::text(n) : QString();
}

void FixedAssetMovementState::tap(int index) { launchAndLog(openEntry(index), kFixedAssetMovementLog); }

QCoro::Task<void> FixedAssetMovementState::openEntry(int index) {
  // Without an opener, or with an index outside rows_, a tap does nothing. The sign is tested
  // first because a negative index would turn into a huge size_t.
  if (opening_ || !in_ || !in_->onEntry || index < 0 || std::size_t(index) >= rows_.size()) co_return;
  opening_ = true;
  Q_EMIT changed();
  QPointer<FixedAssetMovementState> self(this);
  // A share of its own keeps the opener alive through the await, even if openWith() replaces in_
  // or the page is destroyed meanwhile.
  const auto onEntry = in_->onEntry;
  try {
    auto opening = onEntry->open(rows_[std::size_t(index)]);
    co_await std::move(opening);
  } catch (const std::exception& e) {
    vlog::print(kFixedAssetMovementLog + QStringLiteral("entry did not open: ") + QString::fromUtf8(e.what()));
  }
  // The page may be gone after the await, so members are reached through self from here on.
  if (!self) co_return;
  self->opening_ = false;
  Q_EMIT self->changed();
}
