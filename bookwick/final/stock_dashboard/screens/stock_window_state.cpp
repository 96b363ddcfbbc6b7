/*
 * Runs the shared cycle of a stock page: an opening is compared with the one held, a read clears
 * the page before it fetches, and the settled status builds it again from whatever reply was kept.
 * The rows, the fetch and the effect of a picked window belong to the derived page. The picker and
 * navigation go through services_.
 */
#include "final/stock_dashboard/screens/stock_window_state.h"

#include "final/stock_dashboard/screens/stock_dashboard_screen_ids.h"
#include "final/stock_dashboard/screens/stock_screen_inputs.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/final_shared/final_date_selector_open.h"
#include "kits/report/views/stock_detail_kit.h"

#include <QPointer>

void StockPageServices::open(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

QCoro::Task<std::optional<FinalDateSelection>> StockPageServices::choosePeriod(DialogHost* host, FinalDatePickerInputs inputs) {
  return showFinalDateSelector(host, std::move(inputs));
}

StockWindowState::StockWindowState(QString log, QObject* parent) : ScreenState(parent), log_(std::move(log)) {
  setLogPrefix(log_);
}

bool StockWindowState::largeText(double textScale) { return stock_screens::largeText(textScale); }

bool StockWindowState::takeOpening(const QVariantMap& p, bool sameOtherwise) {
  const auto [company, name, from, to, route] = stock_screens::openingOf(p);
  companyName_ = name;
  // Compared with the opener's dates in inFrom_ and inTo_, not with period_, so opening again on
  // the same dates leaves the current window as it is.
  if (opened_ && sameOtherwise && company == companyGuid_ && from == inFrom_ && to == inTo_ && route == rpc_) {
    notify();
    return false;
  }
  companyGuid_ = company;
  inFrom_ = from;
  inTo_ = to;
  rpc_ = route;
  period_ = stock_screens::customRange(from, to);
  return true;
}

void StockWindowState::read() {
  // The rebuild runs with no reply held, so the old rows are gone before the reload starts.
  reply_.reset();
  firstRows();
  rebuild();
  launchAndLog(reload(), log_);
}

bool StockWindowState::acceptReply(const Json& reply) {
  reply_ = reply;
  return true;
}

void StockWindowState::statusSettled() {
  // A reload that failed leaves no earlier reply for rebuild() to use.
  if (status() != Status::Loaded) reply_.reset();
  rebuild();
}

void StockWindowState::choosePeriod() { launchAndLog(choosePeriodFlow(), log_); }

QCoro::Task<void> StockWindowState::choosePeriodFlow() {
  QPointer<StockWindowState> self(this);
  FinalDatePickerInputs inputs;
  inputs.initial = period_;
  const std::optional<FinalDateSelection> picked = co_await services_->choosePeriod(dialogs(), std::move(inputs));
  // The page can go while the picker is open, so self is tested before isShown() touches the
  // object.
  if (!self || !isShown() || !picked) co_return;
  changePeriod(*picked);
}

void StockWindowState::openRow(const QString& guid) {
  if (guid.isEmpty()) return;
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("itemGuid"), guid}, {QStringLiteral("fromYmd"), period_.fromYmd},
                {QStringLiteral("toYmd"), period_.toYmd}};
  if (rpc_) p.insert(QStringLiteral("call"), QVariant::fromValue(rpc_));
  services_->open(ScreenIds::lowStockMovement, p);
}

void StockWindowState::openInformation() { showStockInformation(dialogs(), informationParagraphs()); }
