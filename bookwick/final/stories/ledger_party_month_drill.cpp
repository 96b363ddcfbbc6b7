/*
 * Walks a ledger movement through three pages that share one state class: level 0 and 1 rows show
 * figures, level 2 rows show vouchers. Each page reads its rows from the source in its inputs;
 * tapping a row above level 2 wraps that row's children in a new source and pushes a copy of the
 * inputs one level deeper. A voucher tap travels back up the chain of sources to the caller's own.
 * The shared inputs are held across each await, because the page may close meanwhile.
 */
#include "final/stories/ledger_party_month_drill.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/navigator.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/font_scale_notifier.h"

#include <QPointer>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace party_month {

namespace {
using json::member;
QString ledgerPartyText(const Json& v) { return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString(); }
// A side shows when its flag says so, or without a flag when its amount is not a number equal to zero.
bool sideShown(const Json& row, const char* flag, const char* amount) {
  const Json& f = member(row, flag);
  if (f.is_boolean()) return f.get<bool>();
  const std::optional<double> n = ledger_story::number(member(row, amount));
  return !(n && *n == 0);
}
}  // namespace

QString title(const Json& row, int level) {
  if (level < 2) return json::textOf(row, "label");
  const Json& names = member(row, "counter_ledger_names");
  // An empty list is passed over, so the party or ledger name below can still title the voucher.
  if (names.is_array() && !names.empty()) {
    QStringList parts;
    for (const Json& n : names) parts << (n.is_string() ? ledgerPartyText(n) : json::textForm(n));
    return parts.join(QStringLiteral(" · "));
  }
  if (names.is_string() && !ledgerPartyText(names).isEmpty()) return ledgerPartyText(names);
  for (const char* key : {"party_label", "ledger_name"})
    if (!ledgerPartyText(member(row, key)).isEmpty()) return ledgerPartyText(member(row, key));
  return QStringLiteral("Original voucher");
}

QString voucherAmount(const Json& row) {
  const Json& amount = member(row, "signed_amount");
  QString prefix;
  // A prefix given as text replaces the sign rule even when it is empty: 50 with an empty prefix
  // gets no plus, and 50 without the field gets "+ ".
  if (member(row, "amount_prefix").is_string()) {
    prefix = ledgerPartyText(member(row, "amount_prefix"));
  } else {
    const std::optional<double> n = ledger_story::number(amount);
    if (n && *n > 0) prefix = QStringLiteral("+ ");
  }
  return prefix + OnbFmt::moneyText(amount, true);
}

QStringList figures(const Json& row) {
  QStringList out;
  const bool credit = sideShown(row, "has_credit", "credit"), debit = sideShown(row, "has_debit", "debit");
  if (credit) out << QStringLiteral("+ ") + OnbFmt::moneyText(member(row, "credit"), true);
  if (debit) out << QStringLiteral("\u2212 ") + OnbFmt::moneyText(member(row, "debit"), true);
  // With both sides hidden, as for credit 0 and debit 0 without flags, the row still gets one
  // figure instead of a blank.
  if (!credit && !debit) out << OnbFmt::moneyText(member(row, "credit"), true);
  return out;
}

QString countLine(const Json& row) { return ledger_story::countLine(row); }

QString identity(const Json& row) {
  // The first key that is not null wins. Rows with none of the three all share the bare prefix as
  // their identity, so the data must carry one of them to keep rows distinct.
  for (const char* key : {"key", "entry_id", "voucher_guid"})
    if (!member(row, key).is_null()) return QStringLiteral("ledger-party-row-") + json::textForm(member(row, key));
  return QStringLiteral("ledger-party-row-");
}

Json maps(const Json& value) {
  if (!value.is_array()) throw FormatError(QStringLiteral("Movement details unavailable"));
  // One element that is not a map rejects the whole list, so a level is never opened with part of
  // its rows.
  for (const Json& e : value)
    if (!e.is_object()) throw FormatError(QStringLiteral("Movement details unavailable"));
  return value;
}

bool pairSideBySide(double textScale, double width) { return textScale <= 1.3 && width >= 260; }

}  // namespace party_month

using namespace party_month;

namespace {
// A deeper level: the rows its row above carried, its vouchers opened through the level above.
class PartyMonthNextLevel final : public LedgerPartyMonthSource {
 public:
  PartyMonthNextLevel(Json rows, std::shared_ptr<const LedgerPartyMonthSource> above) : rows_(std::move(rows)), above_(std::move(above)) {}
  QCoro::Task<Json> rows() const override { co_return Json(rows_); }  // a copy: co_return moves
  // Passes the row up one level at a time: from a level 2 page it goes through the level 1 source
  // to the source the caller gave.
  QCoro::Task<void> openVoucher(Json row) const override {
    if (above_) co_await above_->openVoucher(std::move(row));
  }

 private:
  Json rows_;
  std::shared_ptr<const LedgerPartyMonthSource> above_;
};
}  // namespace

LedgerPartyMonthDrillState::LedgerPartyMonthDrillState(QObject* parent)
    : ScreenState(parent),
      rowModel_(new KeyedListModel<PartyMonthRow>({{"identity", &PartyMonthRow::identity},
                                                   {"title", &PartyMonthRow::title},
                                                   {"date", &PartyMonthRow::date},
                                                   {"amount", &PartyMonthRow::amount},
                                                   {"kind", &PartyMonthRow::kind},
                                                   {"figures", &PartyMonthRow::figures},
                                                   {"countLine", &PartyMonthRow::countLine}},
                                                  [](const PartyMonthRow& r) { return r.identity; }, this)) {}

void LedgerPartyMonthDrillState::open(const QVariantMap& p) {
  // A missing property or one of another type yields a null pointer, which openWith stores without
  // starting a read.
  openWith(p.value(QStringLiteral("inputs")).value<std::shared_ptr<const LedgerPartyMonthInputs>>());
}

void LedgerPartyMonthDrillState::openWith(std::shared_ptr<const LedgerPartyMonthInputs> inputs) {
  in_ = std::move(inputs);
  if (in_) launchAndLog(load(), QStringLiteral("[LEDGER DRILL] "));
}

void LedgerPartyMonthDrillState::retry() {
  if (in_) launchAndLog(load(), QStringLiteral("[LEDGER DRILL] "));
}

QCoro::Task<void> LedgerPartyMonthDrillState::load() {
  // Dropped before the read starts, so a tap during a reload finds no rows and returns.
  rows_.reset();
  co_await reload();
}

QCoro::Task<Json> LedgerPartyMonthDrillState::fetch() {
  // The inputs hold the loader the read runs in: kept here, they outlive a page left during the read.
  const std::shared_ptr<const LedgerPartyMonthInputs> in = in_;
  try {
    // The inputs themselves need no null test here, since openWith and retry start a load only
    // when they are set.
    if (!in->source) throw FormatError(QStringLiteral("Entries could not be read."));
    Json got = co_await in->source->rows();
    // A reply that is not a list becomes an empty list, which counts as no entries and not as a
    // failed read.
    co_return Json{{"rows", got.is_array() ? std::move(got) : Json::array()}};
  } catch (const std::exception&) {
  }
  // Reached only after an exception; the null value carries the failure to acceptOwnedReply.
  co_return Json();
}

bool LedgerPartyMonthDrillState::acceptOwnedReply(Json& reply) {
  if (reply.is_null()) {
    rows_.reset();
    return false;
  }
  rows_ = std::make_shared<const Json>(std::move(reply["rows"]));
  // An empty list also returns false but leaves rows_ set, and failed() tells it from a failed
  // read by that pointer.
  return !rows_->empty();
}

QString LedgerPartyMonthDrillState::title() const {
  const int l = level();
  return l == 0 ? (in_ ? in_->movementLabel : QString()) : l == 1 ? QStringLiteral("Month by month") : QStringLiteral("Vouchers");
}

QStringList LedgerPartyMonthDrillState::headerLines() const {
  if (!in_) return {};
  QStringList out{in_->companyName, in_->ledgerName, OnbFmt::date(in_->fromDate) + QStringLiteral(" – ") + OnbFmt::date(in_->toDate)};
  if (!in_->groupLabel.isEmpty()) out << in_->groupLabel;
  if (!in_->monthLabel.isEmpty()) out << in_->monthLabel;
  return out;
}

void LedgerPartyMonthDrillState::rebuildRows() {
  std::vector<PartyMonthRow> out;
  const int l = level();
  if (rows_)
    for (const Json& r : *rows_) {
      // A record that is no map still yields a row, so positions in the model match those in
      // rows_, which openRow indexes by. The conditional makes a temporary copy that the reference
      // keeps alive for this pass.
      const Json& row = r.is_object() ? r : Json::object();
      PartyMonthRow v{identity(row), party_month::title(row, l)};
      if (l >= 2) {
        v.date = OnbFmt::date(json::string(row, "voucher_date"));
        v.amount = voucherAmount(row);
        v.kind = json::textOf(row, "voucher_type") + QStringLiteral(" · ") + json::textOf(row, "voucher_number");
      } else {
        v.figures = figures(row);
        v.countLine = compactRows() ? QString() : party_month::countLine(row);
      }
      out.push_back(std::move(v));
    }
  rowModel_->setRows(std::move(out));
}

bool LedgerPartyMonthDrillState::pairSideBySide(double width) const {
  return party_month::pairSideBySide(FontScaleNotifier::instance().scale(), width);
}

void LedgerPartyMonthDrillState::tap(int index) { launchAndLog(openRow(index), QStringLiteral("[LEDGER DRILL] ")); }

QCoro::Task<void> LedgerPartyMonthDrillState::openRow(int index) {
  // The opening_ test drops further taps while a voucher is still being opened.
  if (opening_ || !rows_ || index < 0 || size_t(index) >= rows_->size()) co_return;
  const StoryValue held = rows_;  // the rows stay while the tap runs
  const Json& row = (*held)[size_t(index)];
  QPointer<ScreenState> self(this);
  if (level() >= 2) {
    opening_ = true;
    Q_EMIT changed();
    bool failedOpen = false;
    // The opener runs inside the inputs: kept here, they outlive a page left while it runs.
    const std::shared_ptr<const LedgerPartyMonthInputs> in = in_;
    try {
      if (in->source) co_await in->source->openVoucher(row);
    } catch (const std::exception&) {
      failedOpen = true;
    }
    // The page may have gone during the await, so no member is touched before this test.
    if (!ScreenState::stillShown(self)) co_return;
    if (failedOpen) {
      notice_ = QStringLiteral("Refresh the snapshot before opening this voucher.");
      // The number ties each timer to its own notice. If opens fail at 0 and 3 seconds, the first
      // timer fires at 4, sees a newer number and leaves the text; the second clears it at 7.
      const int number = ++noticeNumber_;
      QTimer::singleShot(4000, this, [this, number] {
        if (number != noticeNumber_) return;
        notice_.clear();
        Q_EMIT changed();
      });
    }
    opening_ = false;
    Q_EMIT changed();
    co_return;
  }
  // Level 0 rows carry their children under "months", level 1 rows under "rows". A row without
  // them passes null to maps, which throws before anything is pushed.
  const Json next = maps(row.is_object() && row.contains(level() == 0 ? "months" : "rows") ? row[level() == 0 ? "months" : "rows"] : Json());
  // Works on a copy, so the page underneath keeps its own source, level and labels, while names,
  // dates and the push callback carry over.
  auto inputs = std::make_shared<LedgerPartyMonthInputs>(*in_);
  inputs->source = std::make_shared<const PartyMonthNextLevel>(next, in_->source);
  inputs->drillLevel = level() + 1;
  if (level() == 0) inputs->groupLabel = json::textOf(row, "label");
  if (level() == 1) inputs->monthLabel = json::textOf(row, "label");
  if (in_->push) in_->push(inputs);
}

namespace {
QVariantMap drillProperties(std::shared_ptr<const LedgerPartyMonthInputs> inputs) {
  return {{QStringLiteral("inputs"), QVariant::fromValue(std::move(inputs))}};
}
}  // namespace

QCoro::Task<void> openLedgerPartyMonthDrill(LedgerPartyMonthInputs inputs) {
  // Level and labels are reset so that inputs copied from a deeper page still start at the
  // parties.
  inputs.drillLevel = 0;
  inputs.groupLabel.clear();
  inputs.monthLabel.clear();
  // Must be set before the inputs move into their shared const form below, since each deeper page
  // copies the callback from there.
  if (!inputs.push)
    inputs.push = [](std::shared_ptr<const LedgerPartyMonthInputs> next) {
      Navigator::instance().open(ScreenIds::ledgerPartyMonthDrill, drillProperties(std::move(next)));
    };
  // The first page goes straight to the navigator even when the caller supplies a push; that
  // callback serves only the deeper levels.
  co_await Navigator::instance().push(ScreenIds::ledgerPartyMonthDrill,
                                      drillProperties(std::make_shared<const LedgerPartyMonthInputs>(std::move(inputs))));
}
