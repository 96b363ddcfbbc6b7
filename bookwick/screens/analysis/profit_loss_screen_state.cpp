/*
 * Loads the figures of the selected company for one period and turns them into the rows, totals
 * and texts the page binds to. A load runs through fetch(), which finds the company and asks for
 * the figures, then acceptOwnedReply(), which stores them, then statusSettled(), which draws them
 * or shows the notice. redraw() rebuilds both cards, the narrow form and the row models from
 * figures_ and expanded_, and ends in figuresChanged. During a wait in fetch() the screen may be
 * destroyed or a newer request may start, so gone() is asked before members are touched again.
 */
#include "screens/analysis/profit_loss_screen_state.h"

#include "app_state/app_date_range.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/base/app_brightness.h"
#include "kits/base/message_helper.h"
#include "kits/report/onb_period.h"
#include "period/date_utils.h"
#include "screens/analysis/analysis_screen_ids.h"
#include "services/api/typed_apis.h"
#include "services/api/user_messages.h"
#include "utils/amount_formatter.h"
#include "utils/period_label.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QPointer>
#include <chrono>
#include <cmath>

namespace {
// The parent owns the model and deletes it. kind is turned into an int so that the role carries a
// plain number, and the last function gives the key that identifies a row.
KeyedListModel<pnl::BodyRow>* rowModel(QObject* parent) {
  return new KeyedListModel<pnl::BodyRow>({{"rowKey", &pnl::BodyRow::key},
                                           {"kind", [](const pnl::BodyRow& r) { return int(r.kind); }},
                                           {"label", &pnl::BodyRow::label},
                                           {"amount", &pnl::BodyRow::amount},
                                           {"tone", &pnl::BodyRow::tone},
                                           {"rowAction", &pnl::BodyRow::rowAction},
                                           {"iconAction", &pnl::BodyRow::iconAction},
                                           {"expanded", &pnl::BodyRow::expanded}},
                                          [](const pnl::BodyRow& r) { return r.key; }, parent);
}

// Without noquote() QDebug would wrap the text in quotes and escape those inside it, as in the
// line that names the sample company.
void diagnose(const QString& line) { qDebug().noquote() << line; }
}  // namespace

ProfitLossScreenState::ProfitLossScreenState(QObject* parent)
    : ScreenState(parent),
      tradingDebit_(rowModel(this)),
      tradingCredit_(rowModel(this)),
      plDebit_(rowModel(this)),
      plCredit_(rowModel(this)) {
  setLogPrefix(QStringLiteral("[PnL] "));
  // Signal to signal: one figuresChanged also emits these three, so the code below emits only the
  // first. The connections come before redraw(), whose signal already passes through them.
  for (auto themed : {&ProfitLossScreenState::periodChanged, &ProfitLossScreenState::headerChanged, &ProfitLossScreenState::cardsChanged})
    connect(this, &ProfitLossScreenState::figuresChanged, this, themed);
  services_ = AnalysisServices::defaults();
  // The app-wide range is copied, not bound: start_ and end_ part from it when fetch() moves to
  // the books' last year.
  const DateRange range = AppDateRange::value();
  start_ = range.start;
  end_ = range.end;
  awaitRead();
  redraw();
}

// QObject's own destructor would drop the connection too, but only after this class's members are
// gone.
ProfitLossScreenState::~ProfitLossScreenState() { QObject::disconnect(rangeConnection_); }

void ProfitLossScreenState::open(const QVariantMap&) {
  setShown(true);
  // A page opened again keeps its one connection; a second would run the handler twice for one
  // change.
  if (!rangeConnection_)
    rangeConnection_ = connect(&AppDateRange::notifier(), &AppDateRangeNotifier::changed, this,
                               &ProfitLossScreenState::onAppDateRangeChanged);
  launchAndLog(loadData(), QStringLiteral("[PnL] "));
}

void ProfitLossScreenState::refresh() { launchAndLog(loadData(), QStringLiteral("[PnL] ")); }

QCoro::Task<void> ProfitLossScreenState::loadData() { co_await reload(); }

QCoro::Task<Json> ProfitLossScreenState::fetch() {
  // The QPointer turns null when the screen is destroyed, and the request number tells this read
  // from a newer one. The plain pointer `me` may be used only after gone() has returned false.
  QPointer<ProfitLossScreenState> self(this);
  const quint64 mine = currentRequest();
  const auto gone = [&] { return !self || !self->isCurrent(mine); };
  auto* me = this;
  try {
    std::optional<Json> row;
    {
      auto finding = services_->selectedCompany();
      row = co_await std::move(finding);
    }
    if (gone()) co_return Json();
    if (!row) {
      // When a sample company is named here, the lookup is repeated once; without a name there is
      // nothing to retry.
      auto writing = me->services_->writeSampleRow();
      const std::optional<QString> sample = co_await std::move(writing);
      if (gone()) co_return Json();
      if (sample) {
        diagnose(QStringLiteral("[PnL] no local row for sample company \"%1\" — writing the handle and retrying.").arg(*sample));
        auto again = me->services_->selectedCompany();
        row = co_await std::move(again);
        if (gone()) co_return Json();
      }
      if (!row)
        diagnose(QStringLiteral("[PnL] ✗ no local companies row for the selected company — nothing to query. demoActive=") +
                 (sample ? QStringLiteral("true") : QStringLiteral("false")));
    }
    // An empty object holds neither "reply" nor "failure", so it settles without a notice and
    // leaves the last figures in place.
    if (!row) co_return Json::object();
    me->companyGuid_ = json::textOf(*row, "company_guid");
    me->companyName_ = json::textOf(*row, "company_name");
    // The flag is set before the date is read, so an ending_at that does not parse also uses up
    // the one try. Without the flag, a refresh would replace a period the user had picked for
    // books that have ended.
    if (!me->booksYearLooked_) {
      me->booksYearLooked_ = true;
      const std::optional<QDate> booksEnd = pnl::parseYmdDate(json::textOf(*row, "ending_at"));
      // Books that end before today open on their last financial year; the app-wide range stays.
      if (booksEnd && *booksEnd < Clock::instance().indiaToday()) {
        me->start_ = DateUtils::getFyStartDate(*booksEnd);
        me->end_ = DateUtils::getFyEndDate(*booksEnd);
        me->label_ = pnl::fyLabelForDate(me->end_);
      }
    }
    // The range copied from the app has no label, so one is made from its end date; a label
    // already set is kept.
    if (me->label_.isEmpty()) me->label_ = pnl::fyLabelForDate(me->end_);
    // Shows the company and period at once; the amounts stay those of the last reply until
    // statusSettled() draws the new ones.
    me->redraw();
    const QString from = DateUtils::dateToString(me->start_), to = DateUtils::dateToString(me->end_);
    diagnose(QStringLiteral("[PnL] → request company=%1 from=%2 to=%3").arg(me->companyGuid_, from, to));
    PnlApi api(me->services_->route);
    auto call = api.getProfitLossDetailed(me->companyGuid_, from, to);
    Json reply = co_await std::move(call);
    if (gone()) co_return Json();
    // Stops a list or a null before figuresOf() reads it and before the last good reply is
    // replaced.
    if (!reply.is_object()) throw FormatError(QStringLiteral("The profit and loss reply is not a map."));
    // nlohmann reads a list of pairs that begin with a string as an object, so this is {"reply":
    // ...} and not an array.
    co_return Json{{"reply", std::move(reply)}};
  } catch (const std::exception& e) {
    // The failure becomes a value, so the read still ends loaded. No member is used here, because
    // the exception may come out of a wait during which the screen was destroyed.
    diagnose(QStringLiteral("[PnL] ✗ load failed: ") + QString::fromUtf8(e.what()));
    diagnose(QStringLiteral("[PnL]   stack: (not kept)"));
    co_return Json{{"failure", json::toStd(UserMessages::friendly(&e, QStringLiteral("load Profit & Loss")))}};
  }
}

bool ProfitLossScreenState::acceptOwnedReply(Json& got) {
  // Both marks are cleared first, so a read without a company does not repeat an older outcome.
  settledReply_ = false;
  settledFailure_.reset();
  if (got.contains("failure")) {
    settledFailure_ = json::textAt(got, "failure");
    return true;
  }
  if (!got.contains("reply")) return true;
  Json reply = std::move(got["reply"]);
  // The figures are worked out before any of the reply's members change: if figuresOf() throws,
  // reply_ and figures_ still belong together.
  const pnl::Figures f = pnl::figuresOf(reply);
  diagnose(QStringLiteral("[PnL] ✓ data received: sales=%1 purchase=%2 GP=%3 NP=%4 de=%5 ie=%6")
               .arg(f.sales)
               .arg(f.purchase)
               .arg(f.gross)
               .arg(f.net)
               .arg(f.directExpenseLedgers.size())
               .arg(f.indirectExpenseLedgers.size()));
  reply_ = std::move(reply);
  figures_ = f;
  ++fadeRun_;
  settledReply_ = true;
  return true;
}

void ProfitLossScreenState::statusSettled() {
  if (status() == Status::Loading) return;
  // The exchange uses the mark up: a true settledReply_ redraws once and is left false, so
  // settling again without a new reply does not rebuild the rows.
  if (std::exchange(settledReply_, false)) {
    redraw();
    return;
  }
  if (settledFailure_) notify(*std::exchange(settledFailure_, std::nullopt));
  Q_EMIT figuresChanged();
}

QCoro::Task<void> ProfitLossScreenState::applyPeriod(QDate start, QDate end, QString label, bool shareWithApp) {
  if (start == start_ && end == end_) {
    label_ = std::move(label);
    Q_EMIT figuresChanged();
    co_return;
  }
  // The new dates are stored before AppDateRange::set(), so when its change comes back to
  // onAppDateRangeChanged() the dates already match and no second load starts.
  start_ = start;
  end_ = end;
  label_ = std::move(label);
  redraw();
  if (shareWithApp) AppDateRange::set(start, end);
  co_await loadData();
}

void ProfitLossScreenState::pickPeriod() {
  QPointer<ProfitLossScreenState> self(this);
  // The screen is passed as a parameter, not captured: a coroutine's frame keeps its parameters,
  // while captures would end with the lambda when pickPeriod() returns.
  auto flow = [](QPointer<ProfitLossScreenState> self) -> QCoro::Task<void> {
    auto picking = self->services_->pickPeriod(self->dialogs(), FinalDateSelection::fromDateTimes(self->start_, self->end_));
    const std::optional<FinalDateSelection> picked = co_await std::move(picking);
    if (!self || !self->isShown() || !picked) co_return;
    const std::optional<QDate> from = onbParseTypedDate(picked->fromYmd), to = onbParseTypedDate(picked->toYmd);
    // A period that does not read leaves the screen as it was.
    if (!from || !to) co_return;
    co_await self->applyPeriod(*from, *to, picked->label, true);
  };
  launchAndLog(flow(self), QStringLiteral("[PnL] "));
}

void ProfitLossScreenState::onAppDateRangeChanged() {
  if (!isShown()) return;
  const DateRange range = AppDateRange::value();
  if (range.start == start_ && range.end == end_) return;
  // The range came from the app, so it is not shared back.
  launchAndLog(applyPeriod(range.start, range.end, FinalDateSelection::fromDateTimes(range.start, range.end).label, false),
               QStringLiteral("[PnL] "));
}

void ProfitLossScreenState::act(const QString& action) {
  // Toggles come before the company check because they only reshape figures already held.
  // "toggle:2" gives "2" after its seven characters and flips expanded_[2]; the range check keeps
  // the index inside the four flags.
  if (action.startsWith(QLatin1String("toggle:"))) {
    const int flag = action.mid(7).toInt();
    if (flag < 0 || flag > 3) return;
    expanded_[size_t(flag)] = !expanded_[size_t(flag)];
    redraw();
    return;
  }
  if (companyGuid_.isEmpty()) return;
  if (action == QLatin1String("stock")) {
    services_->openScreen(ScreenIds::analysisStockSummary, {});
  } else if (action.startsWith(QLatin1String("group:"))) {
    if (companyName_.isEmpty()) return;
    services_->openScreen(ScreenIds::groupDetail, {{QStringLiteral("companyGuid"), companyGuid_},
                                                  {QStringLiteral("companyName"), companyName_},
                                                  {QStringLiteral("groupName"), action.mid(6)},
                                                  {QStringLiteral("fromDate"), DateUtils::dateToString(start_)},
                                                  {QStringLiteral("toDate"), DateUtils::dateToString(end_)}});
  }
}

void ProfitLossScreenState::redraw() {
  trading_ = pnl::tradingCard(figures_, expanded_);
  pl_ = pnl::profitLossCard(figures_, expanded_);
  narrow_ = pnl::narrowForm(figures_);
  // The models are exposed as CONSTANT properties, so their rows are replaced and never the models
  // themselves.
  tradingDebit_->setRows(trading_.debit);
  tradingCredit_->setRows(trading_.credit);
  plDebit_->setRows(pl_.debit);
  plCredit_->setRows(pl_.credit);
  sections_ = StatementSections(narrow_.sections);
  // Emitted last, so bindings that read the cards, sections and issues find the new ones.
  Q_EMIT figuresChanged();
}

void ProfitLossScreenState::notify(const QString& text) {
  lastNotice_ = text;
  Q_EMIT noticeChanged();
  MessageHelper::show(this, MessageHelper::Kind::Error, text, std::chrono::milliseconds(6000));
}

QString ProfitLossScreenState::periodText() const {
  return PeriodLabel::formatDisplayDate(start_) + QStringLiteral(" — ") + PeriodLabel::formatDisplayDate(end_);
}

// The sign is dropped because netLabel() already says profit or loss.
QString ProfitLossScreenState::netAmount() const { return pnl::fmt(std::fabs(figures_.net)); }

bool ProfitLossScreenState::chipsShown() const { return std::fabs(figures_.sales) > 0 || std::fabs(figures_.purchase) > 0; }
QString ProfitLossScreenState::salesChip() const { return AmountFormatter::currencyShort(figures_.sales); }
QString ProfitLossScreenState::purchaseChip() const { return AmountFormatter::currencyShort(figures_.purchase); }

QColor ProfitLossScreenState::tone(const QString& name) const {
  const bool dark = AppBrightness::instance().dark();
  if (name == QLatin1String("debit") || name == QLatin1String("loss")) return dark ? QColor(0xF8, 0x71, 0x71) : QColor(0xB9, 0x1C, 0x1C);
  if (name == QLatin1String("credit") || name == QLatin1String("profit")) return dark ? QColor(0x4A, 0xDE, 0x80) : QColor(0x15, 0x80, 0x3D);
  if (name == QLatin1String("gross")) return dark ? QColor(0xFB, 0xBF, 0x24) : QColor(0x92, 0x40, 0x0E);
  if (name == QLatin1String("grossBand")) return dark ? QColor(0x3A, 0x2A, 0x05) : QColor(0xFE, 0xF3, 0xC7);
  if (name == QLatin1String("profitBand")) return dark ? QColor(0x05, 0x2E, 0x16) : QColor(0xE9, 0xF9, 0xEF);
  if (name == QLatin1String("lossBand")) return dark ? QColor(0x3B, 0x0A, 0x0A) : QColor(0xFD, 0xEC, 0xEC);
  if (name == QLatin1String("muted")) return dark ? QColor(0x8A, 0x8A, 0x9A) : QColor(0x6B, 0x72, 0x80);
  // A name not listed above gets the ordinary text colour.
  return dark ? QColor(0xE8, 0xE8, 0xED) : QColor(0x1A, 0x1A, 0x2E);
}
