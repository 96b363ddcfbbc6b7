/*
 * Turns one group reply into the rows and texts the view binds to. Opening the page or picking
 * another period changes the scope and starts a reload; fetch() empties the page and reads, and
 * acceptReply() stores the reply. From then on everything shown is derived from that stored reply
 * and the set of open folds, with rebuild() remaking both row lists whenever either changes.
 * Folding a category therefore reads nothing. The getters return empty text until a reply whose
 * state is "available" is held.
 */
#include "final/ledger_snapshot/screen/duties_tax_group_screen_state.h"

#include "core/log.h"
#include "core/reply_check.h"
#include "final/home/home_screen_ids.h"
#include "final/ledger_snapshot/screen/ledger_figures.h"
#include "kits/base/font_scale_notifier.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

namespace {

const QString kDutiesTaxLog = QStringLiteral("[DUTIES GROUP] ");
const Json& at(const Json& map, const char* key) { return json::member(map, key); }

// Text that does not parse as a number counts as zero, so an unreadable total is dropped like a
// nil one: "0.00" and "" give true, "-12.50" gives false.
bool zeroNumber(const Json& v) {
  bool ok = false;
  const double d = json::text(v).toDouble(&ok);
  return !ok || d == 0;
}

// The map keys are the names the view reads for each line. Only ledger lines pass a guid; the
// totals and the nil fold leave it empty.
QVariantMap line(const QString& key, DutiesTaxGroupScreenState::LineKind kind, const QString& label, const QString& amount, const QString& side,
                 bool open = false, const QString& guid = {}) {
  return {{QStringLiteral("key"), key},       {QStringLiteral("kind"), int(kind)},
          {QStringLiteral("label"), label},   {QStringLiteral("amountText"), amount},
          {QStringLiteral("sideText"), side}, {QStringLiteral("open"), open},
          {QStringLiteral("guid"), guid}};
}

}  // namespace

namespace duties_tax_group {

// A direction that is neither Dr nor Cr falls through to "Nil", so the caller needs no separate
// check for a settled balance.
QString sideWord(const Json& direction) {
  if (json::textIs(direction, QStringLiteral("Dr"))) return QStringLiteral("Debit");
  if (json::textIs(direction, QStringLiteral("Cr"))) return QStringLiteral("Credit");
  return QStringLiteral("Nil");
}

QString header(const QString& name, std::size_t ledgers) {
  return name + QStringLiteral(" \u00B7 ") + QString::number(ledgers) + (ledgers == 1 ? QStringLiteral(" ledger") : QStringLiteral(" ledgers"));
}

bool grossSideBySide(double textScale, double width) { return textScale <= 1.3 && width >= 320; }

}  // namespace duties_tax_group

DutiesTaxGroupScreenState::DutiesTaxGroupScreenState(QObject* parent)
    : LedgerSnapshotState(parent),
      movement_(new KeyedListModel<TaxPairRow>(
          {{"rowKey", &TaxPairRow::key},
           {"label", &TaxPairRow::label},
           {"amountText", &TaxPairRow::amountText},
           {"sideText", &TaxPairRow::sideText}},
          [](const TaxPairRow& r) { return r.key; }, this)),
      categories_(new KeyedListModel<TaxCategoryRow>(
          {{"rowKey", &TaxCategoryRow::key},
           {"name", &TaxCategoryRow::name},
           {"header", &TaxCategoryRow::header},
           {"open", &TaxCategoryRow::open},
           {"lines", &TaxCategoryRow::lines}},
          [](const TaxCategoryRow& r) { return r.key; }, this)) {
  setLogPrefix(kDutiesTaxLog);
}

void DutiesTaxGroupScreenState::open(const QVariantMap& p) {
  DutiesTaxGroupScope scope;
  scope.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  scope.fromDate = ledger_figures::firstText(p, {"fromDate", "fromYmd"});
  scope.toDate = ledger_figures::firstText(p, {"toDate", "toYmd"});
  // A ready reader under groupApi wins; the call route is looked at only when there is none.
  auto api = p.value(QStringLiteral("groupApi")).value<std::shared_ptr<const DutiesTaxGroupApi>>();
  if (!api) {
    const CallRoutePtr route = ledger_figures::routeFrom(p);
    // The same route is the same reader: a page opened again with it keeps its folds.
    api = api_ && api_->rpc() == route ? api_ : std::make_shared<const DutiesTaxGroupApi>(route);
  }
  openWith(std::move(scope), p.value(QStringLiteral("companyName")).toString(), std::move(api));
}

void DutiesTaxGroupScreenState::openWith(DutiesTaxGroupScope scope, QString companyName,
                                         std::shared_ptr<const DutiesTaxGroupApi> api) {
  // A reader made here is a new object, so it never equals the one held and counts as a changed
  // reader below.
  if (!api) api = std::make_shared<const DutiesTaxGroupApi>();
  // Asked before takes(), so that it tells whether the page had started before this call.
  const bool first = !pageReload_.started();
  // The comparison is with the scope last given from outside, not with scope_, which
  // changePeriod() alters. If the page was given April to June and the user picked May, being
  // opened again with April to June still compares as the same scope. When the call is not taken,
  // nothing changes, the company name included.
  if (!pageReload_.takes(pageReload_.sameScope(givenScope_, scope), api == api_)) return;
  if (!first) folds_.clear();
  // Copied before scope is moved from on the next line; the order matters.
  givenScope_ = scope;
  scope_ = std::move(scope);
  companyName_ = std::move(companyName);
  api_ = std::move(api);
  setShown(true);
  Q_EMIT inputsChanged();
  launchAndLog(reload(), kDutiesTaxLog);
}

// The old reply is dropped before reading, so figures of the former period do not stand under the
// new one. The local copies live in the coroutine until the reply comes: a scope or reader
// replaced meanwhile neither alters this request nor frees its reader.
QCoro::Task<Json> DutiesTaxGroupScreenState::fetch() {
  reply_.reset();
  rebuild();
  const auto api = api_;
  const DutiesTaxGroupScope scope = scope_;
  auto reading = api->load(scope);
  co_return co_await std::move(reading);
}

// A reply in another state is accepted too: it is kept, the lists stay empty, and unavailable()
// becomes true.
bool DutiesTaxGroupScreenState::acceptReply(const Json& reply) {
  reply_ = std::make_shared<const Json>(reply);
  rebuild();
  return true;
}

void DutiesTaxGroupScreenState::applyPeriod(const QVariantMap& period) {
  const FinalDateSelection s = finalSelectionFromMap(period);
  changePeriod(s.fromYmd, s.toYmd);
}

// An unchanged period reads nothing. The folds are kept, unlike in openWith(), so a category of
// the same name stays open in the new period.
void DutiesTaxGroupScreenState::changePeriod(const QString& fromDate, const QString& toDate) {
  if (fromDate == scope_.fromDate && toDate == scope_.toDate) return;
  scope_.fromDate = fromDate;
  scope_.toDate = toDate;
  Q_EMIT inputsChanged();
  launchAndLog(reload(), kDutiesTaxLog);
}

FinalDateSelection DutiesTaxGroupScreenState::periodSelection() const {
  return FinalDateSelection{.fromYmd = scope_.fromDate, .toYmd = scope_.toDate};
}

bool DutiesTaxGroupScreenState::available() const { return reply_ && json::textIs(*reply_, "state", QStringLiteral("available")); }

namespace {
// The result refers into the given reply, so it is valid only while that reply is held. Callers
// check available() first.
const Json& closingOf(const Json& reply) { return at(at(reply, "balances"), "closing"); }
}  // namespace

QString DutiesTaxGroupScreenState::netSideText() const {
  return available() ? duties_tax_group::sideWord(at(closingOf(*reply_), "direction")) + QStringLiteral(" balance") : QString();
}
QString DutiesTaxGroupScreenState::closingCompact() const {
  return available() ? ledger_figures::compact(at(closingOf(*reply_), "display_amount")) : QString();
}
QString DutiesTaxGroupScreenState::closingExact() const {
  return available() ? ledger_figures::exact(at(closingOf(*reply_), "display_amount")) : QString();
}
QString DutiesTaxGroupScreenState::asOnText() const {
  // The date is the end of the scope's period; the reply only decides whether it is shown.
  return available() ? QStringLiteral("As on ") + OnbFmt::date(std::optional(scope_.toDate)) : QString();
}
QString DutiesTaxGroupScreenState::grossDebitCompact() const {
  return available() ? ledger_figures::compact(at(*reply_, "gross_debit_balances")) : QString();
}
QString DutiesTaxGroupScreenState::grossDebitExact() const {
  return available() ? ledger_figures::exact(at(*reply_, "gross_debit_balances")) : QString();
}
QString DutiesTaxGroupScreenState::grossCreditCompact() const {
  return available() ? ledger_figures::compact(at(*reply_, "gross_credit_balances")) : QString();
}
QString DutiesTaxGroupScreenState::grossCreditExact() const {
  return available() ? ledger_figures::exact(at(*reply_, "gross_credit_balances")) : QString();
}

bool DutiesTaxGroupScreenState::grossSideBySide(double width) const {
  return duties_tax_group::grossSideBySide(FontScaleNotifier::instance().scale(), width);
}

void DutiesTaxGroupScreenState::toggleFold(const QString& fold) {
  // remove() returns true when the fold was open and is now closed; otherwise it is inserted.
  if (!folds_.remove(fold)) folds_.insert(fold);
  rebuild();
}

// Both lists start empty and are filled only from an available reply, so the same call also clears
// the page. The one signal at the end covers every getter that depends on the reply.
void DutiesTaxGroupScreenState::rebuild() {
  using duties_tax_group::sideWord;
  std::vector<TaxPairRow> movement;
  std::vector<TaxCategoryRow> categories;
  if (available()) {
    const Json& balances = at(*reply_, "balances");
    const Json& opening = at(balances, "opening");
    const Json& closing = at(balances, "closing");
    const Json& moved = at(*reply_, "movement");
    // All four amounts come from the reply; nothing is added up here. The signs in the labels show
    // how credits and debits act on the balance, so those two rows have no side.
    movement = {{QStringLiteral("duties-opening"), QStringLiteral("Opening"), ledger_figures::exact(at(opening, "display_amount")),
                 sideWord(at(opening, "direction"))},
                {QStringLiteral("duties-credits"), QStringLiteral("+ Credits"), ledger_figures::exact(at(moved, "credits")), {}},
                {QStringLiteral("duties-debits"), QStringLiteral("\u2212 Debits"), ledger_figures::exact(at(moved, "debits")), {}},
                {QStringLiteral("duties-closing"), QStringLiteral("Closing"), ledger_figures::exact(at(closing, "display_amount")),
                 sideWord(at(closing, "direction"))}};
    for (const Json& c : at(*reply_, "categories")) {
      const QString name = json::text(at(c, "name"));
      const Json& ledgers = at(c, "ledgers");
      // The name serves as both row key and fold key, so category names must be distinct within a
      // reply.
      TaxCategoryRow row{QStringLiteral("tax-category-") + name, name, duties_tax_group::header(name, ledgers.size()),
                         folds_.contains(name), {}};
      const Json& dr = at(c, "gross_debit_balances");
      const Json& cr = at(c, "gross_credit_balances");
      // Totals show even while the category is folded, and a zero side is left out. Debit "0" with
      // credit "4500" gives just the Credit line; two zeros give the single nil line.
      if (!zeroNumber(dr)) row.lines << line(QStringLiteral("tax-debit-") + name, DutiesTaxGroupScreenState::Debit, QStringLiteral("Debit"), ledger_figures::exact(dr), {});
      if (!zeroNumber(cr)) row.lines << line(QStringLiteral("tax-credit-") + name, DutiesTaxGroupScreenState::Credit, QStringLiteral("Credit"), ledger_figures::exact(cr), {});
      if (zeroNumber(dr) && zeroNumber(cr)) row.lines << line(QStringLiteral("tax-nil-total-") + name, DutiesTaxGroupScreenState::Nil, QStringLiteral("Nil closing balance"), {}, {});
      if (row.open) {
        const auto ledgerLine = [&](const Json& l) {
          const Json& b = at(l, "closing");
          const QString guid = json::text(at(l, "ledger_guid"));
          return line(QStringLiteral("tax-ledger-") + guid, DutiesTaxGroupScreenState::Ledger, json::text(at(l, "ledger_name")),
                      ledger_figures::exact(at(b, "display_amount")), sideWord(at(b, "direction")), false, guid);
        };
        std::size_t nil = 0;
        // Ledgers with a balance are added at once and nil ones only counted, which puts the
        // latter behind their own fold. With 5 ledgers, 2 of them nil, the lines are three
        // ledgers, then "Nil closing balances · 2", then those two if that fold is open.
        for (const Json& l : ledgers) {
          if (at(l, "is_nil_closing").get<bool>()) ++nil;
          else row.lines << ledgerLine(l);
        }
        if (nil) {
          // This fold has its own entry in the set, so closing the category hides it without
          // forgetting it: reopened, the category shows its nil ledgers as before.
          const bool nilOpen = folds_.contains(name + QStringLiteral(":nil"));
          row.lines << line(QStringLiteral("tax-nil-") + name, DutiesTaxGroupScreenState::NilFold,
                            QStringLiteral("Nil closing balances \u00B7 ") + QString::number(nil), {}, {}, nilOpen);
          if (nilOpen)
            for (const Json& l : ledgers)
              if (at(l, "is_nil_closing").get<bool>()) row.lines << ledgerLine(l);
        }
      }
      categories.push_back(std::move(row));
    }
  }
  movement_->setRows(std::move(movement));
  categories_->setRows(std::move(categories));
  Q_EMIT figuresChanged();
}

// The ledger is looked up in the held reply, which supplies its name; a guid not found there opens
// nothing.
void DutiesTaxGroupScreenState::openLedger(const QString& ledgerGuid) {
  if (!available()) return;
  for (const Json& c : at(*reply_, "categories"))
    for (const Json& l : at(c, "ledgers"))
      if (json::textIs(l, "ledger_guid", ledgerGuid)) {
        // Passes the period now on screen, including one picked by the user, and the same call
        // route, so the ledger page reads through the same connection as this one.
        services_->open(ScreenIds::dutiesTaxSnapshot,
                       {{QStringLiteral("companyGuid"), scope_.companyGuid},
                        {QStringLiteral("ledgerGuid"), ledgerGuid},
                        {QStringLiteral("fromDate"), scope_.fromDate},
                        {QStringLiteral("toDate"), scope_.toDate},
                        {QStringLiteral("companyName"), companyName_},
                        {QStringLiteral("ledgerName"), json::text(at(l, "ledger_name"))},
                        {QStringLiteral("apiClass"), QStringLiteral("DutiesTaxSnapshotApi")},
                        {QStringLiteral("rpc"), QVariant::fromValue(api_->rpc())}});
        return;
      }
}
