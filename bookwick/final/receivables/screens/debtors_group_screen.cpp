/*
 * Shows the debtors group for a scope as a panel and one flat list of foldable sections. Opening
 * or picking another day replaces read_, whose callback clears the worded lines and emits
 * changed(); the constructor's connection then rebuilds lines_ from sections(). Folding and paging
 * skip that signal and reset only the list. The worded_ cache belongs to the current reply, so
 * whatever changes the reply must clear it before sections() runs again.
 */
#include "final/receivables/screens/debtors_group_screen.h"

#include "core/async.h"
#include "core/log.h"
#include "final/receivables/screens/about_dialog.h"
#include "final/receivables/screens/receivables_screen_ids.h"
#include "final/receivables/screens/screen_inputs.h"
#include "kits/base/dialog_host.h"
#include "kits/base/modal_await.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

namespace {

using receivables_inputs::at;
using receivables_inputs::text;
using receivables_inputs::firstText;
using receivables_inputs::routeOf;

// `name` does several jobs: with "_rows" added it is the reply's key ("debit" reads "debit_rows"),
// and it also keys open_, shown and worded_ and travels as the line's action.
struct Section {
  const char* name;
  const char* title;
  const char* amountKey;
};
// The array's order is the order on the page. Credit rows take their amount from a different field
// than the other two.
constexpr Section kSections[] = {{"debit", "Debit balances", "amount"},
                                 {"credit", "Credit balances", "credit_amount"},
                                 {"nil", "Nil closing balance", "amount"}};

// A section's rows read in place, as `debtorRows` reads them (an element that is not a map is an empty
// one): a "Load more" over a thousand debtors then words its shown rows without copying every row.
struct SectionRows {
  // Borrowed from the reply, so it must not outlive it; null stands for a section that is missing
  // or not an array.
  const Json* list = nullptr;
  size_t size() const { return list ? list->size() : 0; }
  bool empty() const { return size() == 0; }
  const Json& operator[](size_t i) const {
    // Static because the operator returns a reference, which must outlast the call. The index is
    // not checked here; callers keep it below size().
    static const Json kEmpty = Json::object();
    const Json& row = (*list)[i];
    return row.is_object() ? row : kEmpty;
  }
};

SectionRows rowsOf(const Json& reply, const char* section) {
  const Json& rows = at(reply, (std::string(section) + "_rows").c_str());
  return {rows.is_array() ? &rows : nullptr};
}

}  // namespace

QCoro::Task<std::optional<QString>> DebtorsGroupServices::chooseAsOn(DialogHost* host, QString day) {
  return showFinalAsOnDateSelector(host, std::move(day));
}

void DebtorsGroupServices::push(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

QCoro::Task<void> DebtorsGroupServices::showInformation(DialogHost* host, QString title, QString body) {
  return receivables_screens::showAbout(host, std::move(title), std::move(body));
}

DebtorsGroupState::DebtorsGroupState(QObject* parent)
    : ScreenState(parent), lines_(receivables_screens::makeReportLines(this)) {
  setLogPrefix(QStringLiteral("[DEBTORS-GROUP] "));
  // Connected in the constructor, ahead of outside listeners, so with direct connections lines_ is
  // already rebuilt when they hear changed().
  connect(this, &DebtorsGroupState::changed, this, [this] { lines_->setRows(sections()); });
}

DebtorsGroupState::~DebtorsGroupState() = default;

void DebtorsGroupState::open(const QVariantMap& p) {
  // The end day may come under any of three keys, the start day under two.
  const auto [from, to] =
      receivables_loaders::periodOr(firstText(p, {"fromDate", "fromYmd"}), firstText(p, {"toDate", "toYmd", "asOnYmd"}));
  const CustomerSnapshotScope scope{firstText(p, {"companyGuid"}), QStringLiteral("directory"), from, to};
  open(scope, firstText(p, {"companyName", "company"}), routeOf(p));
}

void DebtorsGroupState::open(const CustomerSnapshotScope& scope, const QString& companyName, CallRoutePtr rpc) {
  // Set ahead of the comparison, so a new name for the same scope and route still reaches the
  // screen through changed().
  companyName_ = companyName;
  setShown(true);
  // started_ keeps the first open from being matched against the default scope_.
  if (started_ && scope.sameAs(scope_) && rpc == rpc_) {
    Q_EMIT changed();
    return;
  }
  started_ = true;
  scope_ = scope;
  rpc_ = std::move(rpc);
  restart();
}

void DebtorsGroupState::restart() {
  newRead();
  launchAndLog(load(), QStringLiteral("[DEBTORS-GROUP] "));
}

// A read of the scope; its every change (a load started, its reply or its failure) drops the lines worded
// from the reply before.
void DebtorsGroupState::newRead() {
  // The callback may fire after this object is gone, hence the guarded pointer.
  QPointer<DebtorsGroupState> self(this);
  worded_.clear();
  // The page counts live in the read, so a new one starts each section at five rows again, while
  // open_ keeps the folds as they were.
  read_ = std::make_unique<receivables_loaders::DebtorsGroupRead>(scope_, rpc_, [self] {
    if (!self) return;
    // Cleared before the signal, because changed() runs sections() at once and that reuses
    // whatever lines are cached by position.
    self->worded_.clear();
    Q_EMIT self->changed();
  });
}

void DebtorsGroupState::close() {
  read_.reset();
  worded_.clear();
  setShown(false);
}

// Loads the existing read_ again rather than making a new one; without a read, load() returns at
// once.
void DebtorsGroupState::retry() { launchAndLog(load(), QStringLiteral("[DEBTORS-GROUP] ")); }

QCoro::Task<void> DebtorsGroupState::load() {
  if (!read_) co_return;
  auto loading = read_->load();
  co_await std::move(loading);
}

DebtorsGroupState::Phase DebtorsGroupState::phase() const {
  // Having no read counts as Loading.
  if (!read_ || read_->loading()) return Phase::Loading;
  return read_->failed() ? Phase::Failed : Phase::Loaded;
}

QString DebtorsGroupState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(scope_.toDate); }

// Before a reply, a default panel comes back: empty texts and no credits.
DebtorsPanel DebtorsGroupState::panel() const {
  if (!read_ || !read_->reply()) return {};
  const Json& totals = at(*read_->reply(), "totals");
  // Whether credits are shown depends on the credit section having rows, not on the credit total.
  const bool credits = !rowsOf(*read_->reply(), "credit").empty();
  return {.compact = QbMoney::compact(QbFields::number(at(totals, "total_owed"))),
          .exact = QbMoney::exactText(at(totals, "total_owed")),
          .count = text(at(totals, "customers_owing")) + QStringLiteral(" customers · Including GST"),
          .credits = credits,
          .creditTotal = QbMoney::exactText(at(totals, "customer_credit_total")),
          .net = QbMoney::exactText(at(totals, "net_receivable")),
          .information = text(at(*read_->reply(), "information"))};
}

// Const for its callers, yet it extends the mutable worded_ cache as it goes. For 23 debtors it
// first gives 5 rows and "Load 10 more"; after one page 15 rows and "Load 8 more"; after another
// all 23 and no button, since 23 - 25 is negative.
std::vector<receivables_screens::ReportLine> DebtorsGroupState::sections() const {
  std::vector<receivables_screens::ReportLine> out;
  if (!read_ || !read_->reply()) return out;
  for (const Section& s : kSections) {
    const QString name = QString::fromLatin1(s.name);
    const SectionRows rows = rowsOf(*read_->reply(), s.name);
    const auto it = read_->shown.find(name);
    // A section never paged has no entry and shows five rows.
    const int shown = it == read_->shown.end() ? 5 : it->second;
    const bool open = open_.count(name) > 0;
    receivables_screens::ReportLine header;
    header.key = QStringLiteral("debtors-") + name;
    header.kind = QStringLiteral("header");
    // The header counts all the section's rows, even while it is folded.
    header.label = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(s.title)).arg(rows.size());
    header.action = name;
    header.open = open;
    out.push_back(header);
    if (!open) continue;
    if (rows.empty()) out.push_back({QStringLiteral("debtors-empty-") + name, QStringLiteral("empty"), QStringLiteral("No balances"), {}, {}, {}, {}, name});
    // Only rows not worded before are worded: a "Load more" words its ten, not every row shown. A debtor's
    // amount is kept whole (what is read out) and split as the row draws it: `value` its rupees, breakable
    // after each comma, `suffix` its paise.
    std::vector<receivables_screens::ReportLine>& worded = worded_[name];
    const int upTo = std::min(shown, int(rows.size()));
    // Starts where the cache ends: going from 5 to 15 shown, only rows 5 to 14 are worded. This
    // relies on rows keeping their positions within one reply.
    for (int i = int(worded.size()); i < upTo; ++i) {
      const Json& r = rows[size_t(i)];
      const QString amount = OnbFmt::moneyText(at(r, s.amountKey), true);
      qb_layout::ExactParts drawn = qb_layout::exactParts(amount, true);
      // The trailing `i` is the row's index in the reply's section, the same numbering
      // openCustomer() takes.
      worded.push_back({QStringLiteral("debtor-") + text(at(r, "ledger_guid")), QStringLiteral("debtor"), text(at(r, "customer")),
                        std::move(drawn.main), amount, std::move(drawn.tail), {}, name, i});
    }
    // Copied rather than moved, so the cache still holds the lines for the next rebuild.
    out.insert(out.end(), worded.begin(), worded.begin() + upTo);
    const int left = int(rows.size()) - shown;
    if (left > 0)
      out.push_back({QStringLiteral("debtors-more-") + name, QStringLiteral("more"), QStringLiteral("Load %1 more").arg(std::min(10, left)),
                     {}, {}, {}, {}, name});
  }
  return out;
}

// Folding a section or paging it changes only the lines: the panel and the rest are not worded again.
void DebtorsGroupState::toggle(const QString& section) {
  // erase() returns 0 when the section was not open, and only then is it inserted.
  if (!open_.erase(section)) open_.insert(section);
  lines_->setRows(sections());
}

void DebtorsGroupState::loadMore(const QString& section) {
  if (!read_) return;
  const auto it = read_->shown.find(section);
  // The count may pass the section's size; sections() caps it when it picks the rows.
  read_->shown[section] = (it == read_->shown.end() ? 5 : it->second) + 10;
  lines_->setRows(sections());
}

// `row` indexes the whole section in the reply. An unknown section reads as empty, so the range
// check turns it away too.
void DebtorsGroupState::openCustomer(const QString& section, int row) {
  if (!read_ || !read_->reply()) return;
  const SectionRows rows = rowsOf(*read_->reply(), json::toStd(section).c_str());
  if (row < 0 || row >= int(rows.size())) return;
  const Json& r = rows[size_t(row)];
  QVariantMap p{{QStringLiteral("companyGuid"), scope_.companyGuid}, {QStringLiteral("ledgerGuid"), text(at(r, "ledger_guid"))},
                {QStringLiteral("fromDate"), scope_.fromDate},       {QStringLiteral("toDate"), scope_.toDate},
                {QStringLiteral("companyName"), companyName_},       {QStringLiteral("customer"), text(at(r, "customer"))}};
  // The route is passed on only when there is one.
  if (rpc_) p.insert(QStringLiteral("rpc"), QVariant::fromValue(rpc_));
  declareReceivablesScreenIds();
  services_->push(ScreenIds::customerDetails, p);
}

void DebtorsGroupState::change() {
  // The state comes in as a parameter, not a capture: parameters are copied into the coroutine
  // frame, while captures would die with the temporary lambda at the first suspension.
  [](QPointer<DebtorsGroupState> self) -> QCoro::Task<void> {
    std::optional<QString> picked;
    try {
      auto choice = self->services_->chooseAsOn(self->dialogs(), self->scope_.toDate);
      picked = co_await std::move(choice);
    } catch (const std::exception& e) {
      // A picker that fails is logged and leaves the day as it was.
      vlog::print(QStringLiteral("[DEBTORS-GROUP] as on choice failed: ") + QString::fromUtf8(e.what()));
      co_return;
    }
    // The state may have been destroyed while the picker was open.
    if (!self) co_return;
    auto applied = self->applyDate(picked);
    co_await std::move(applied);
  }(this);
}

QCoro::Task<void> DebtorsGroupState::applyDate(std::optional<QString> picked) {
  // Nothing happens if the page was hidden meanwhile, no day was picked or the day is unchanged.
  if (!isShown() || !picked || *picked == scope_.toDate) co_return;
  // Keeps the period from running backwards: from 20240401 with 20240315 picked, the start moves
  // to 20240315 too. The days are compared as text, which needs both written year first at equal
  // width.
  const QString from = scope_.fromDate > *picked ? *picked : scope_.fromDate;
  scope_ = CustomerSnapshotScope{scope_.companyGuid, QStringLiteral("directory"), from, *picked};
  // Comes after scope_ is replaced, since the new read is built from it.
  newRead();
  co_await load();
}

void DebtorsGroupState::info() {
  services_->showInformation(dialogs(), QStringLiteral("About these balances"), panel().information);
}
