// The item, godown and voucher questions: the one asked about picked, then what it opens.
#include "final/question_bank/question_destination_areas.h"
#include "final/home/home_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/sales_bill/sales_bill_screen_ids.h"
#include "screens/stock_shelf/sql_lab_screen_ids.h"
#include "widgets/universal_drilldown/drilldown_screen_ids.h"
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// What a picked item, godown or voucher opens.
QCoro::Task<void> entityTarget(BuiltQuestionOpen& o, const FinalHomeSearchRow& row) {
  const QString& k = o.key;
  BuiltQuestionArgs& a = o.args;
  const QString& focus = o.focus;
  QVariantMap p = o.company();
  p.insert(u"api"_s, o.apiValue());
  // A voucher needs its guid and the call on top of the company and api, so it leaves before the
  // item keys are added to the map.
  if (k == u"built_sales_bill") {
    p.insert(u"voucherGuid"_s, row.entityGuid);
    co_return co_await o.target(ScreenIds::universalVoucherDrilldown, o.withCall(p));
  }
  // From here the picked guid travels as `itemGuid` whatever was picked; the godown case below
  // moves it to its own key.
  p.insert(u"itemGuid"_s, row.entityGuid);
  p.insert(u"itemLabel"_s, row.label);
  // A closing has an end day but no start, so `fromYmd` is left out.
  if (k == u"built_item_closing") {
    p.insert(u"toYmd"_s, a.toYmd);
    p.insert(u"apiClass"_s, u"StockItemClosingApi"_s);
    p.insert(u"periodApi"_s, true);
    co_return co_await o.target(ScreenIds::stockItemClosing, p);
  }
  if (builtQuestionKeyIn(k, {u"built_item_snapshot", u"built_godown_snapshot"})) {
    // `take` removes `itemGuid` as it returns the value, so the godown page receives the guid
    // under `godownGuid` alone.
    if (k == u"built_godown_snapshot") p.insert(u"godownGuid"_s, p.take(u"itemGuid"_s));
    p.remove(u"itemLabel"_s);
    p.insert(u"asOnYmd"_s, a.toYmd);
    // The pages name it `focusKey`: a `focus` would land on the page item's own keyboard focus.
    if (!focus.isEmpty()) p.insert(u"focusKey"_s, focus);
    p.insert(u"apiClass"_s, k == u"built_item_snapshot" ? u"StockSnapshotApi"_s : u"GodownSnapshotApi"_s);
    co_return co_await o.target(k == u"built_item_snapshot" ? ScreenIds::stockSnapshot : ScreenIds::godownSnapshot, p);
  }
  if (builtQuestionKeyIn(k, {u"built_item_last_sale", u"built_item_last_purchase"})) {
    // `withListing` returns a map that replaces `p`, so it has to run before the inserts that
    // follow.
    p = o.withListing(p);
    p.insert(u"asOnYmd"_s, a.toYmd);
    // The screen's own "choose another" door: the entity picker for customers (suppliers), this call's period.
    p.insert(k == u"built_item_last_sale" ? u"chooseCustomer"_s : u"chooseSupplier"_s, true);
    co_return co_await o.target(k == u"built_item_last_sale" ? ScreenIds::itemLastSale : ScreenIds::itemLastPurchase, p);
  }
  // Four keys are left by now, the rate trend, the sales summary and the two rate ranges, and they
  // all take both ends of the period.
  p.insert(u"fromYmd"_s, a.fromYmd);
  p.insert(u"toYmd"_s, a.toYmd);
  if (k == u"built_purchase_rate_trend") co_return co_await o.target(ScreenIds::purchaseRateTrend, p);
  if (k == u"built_item_sales_summary") co_return co_await o.target(ScreenIds::itemSalesSummary, p);
  // The trend and the summary have returned, so these two flags reach the rate range page alone.
  // For example, `built_item_purchase_range` with `preserveLedgerDates` false sends both flags as
  // true, while `built_item_rate_range` with it true sends both as false.
  p.insert(u"lastTwelveMonths"_s, !a.preserveLedgerDates);
  p.insert(u"purchases"_s, k == u"built_item_purchase_range");
  co_return co_await o.target(ScreenIds::itemRateRange, p);
}


// An item, godown or voucher picked, then what it opens.
QCoro::Task<void> openBuiltItemSnapshot(BuiltQuestionOpen& o) {
  // Built once and shared by later calls. A key without a row here yields an empty kind from
  // `value`, so a destination added to the list below needs its kind added here too.
  static const QHash<QString, QString> entityKinds = {
      {u"built_item_snapshot"_s, u"item"_s},        {u"built_item_closing"_s, u"item"_s},
      {u"built_item_last_sale"_s, u"item"_s},       {u"built_item_rate_range"_s, u"item"_s},
      {u"built_item_purchase_range"_s, u"item"_s},  {u"built_item_last_purchase"_s, u"item"_s},
      {u"built_item_sales_summary"_s, u"item"_s},   {u"built_purchase_rate_trend"_s, u"item"_s},
      {u"built_godown_snapshot"_s, u"godown"_s},    {u"built_sales_bill"_s, u"voucher"_s},
  };
  const QString kind = entityKinds.value(o.key);
  const auto row = co_await o.entity(kind, {});
  // Nothing picked means nothing opened: the task simply ends.
  if (!row) co_return;
  // The row is checked against the kind that was asked for before its guid is put into a page's
  // parameters.
  o.checkRow(*row, kind, true, BuiltQuestionOpen::kindChanged);
  co_return co_await entityTarget(o, *row);
}

}  // namespace

// All ten keys run the same step, which tells them apart by `o.key`: first for the kind to pick,
// then for the page to open.
BuiltQuestionDestinationList itemQuestionDestinations() {
  return {
      {u"built_item_snapshot"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_item_closing"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_item_last_sale"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_item_rate_range"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_item_purchase_range"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_item_last_purchase"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_item_sales_summary"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_purchase_rate_trend"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_godown_snapshot"_s, builtQuestionStep<openBuiltItemSnapshot>()},
      {u"built_sales_bill"_s, builtQuestionStep<openBuiltItemSnapshot>()},
  };
}
