#pragma once
// The item snapshot's cards decided in full from the last reply: which blocks a section shows, the head, the
// stock card, the rates card with its bill sheets and period, the godowns and batches card and the production
// card. Money and quantities are written from the exact decimals the readers keep (Indian grouping, paise half
// up); a double serves only the hero size. Every function is pure, so the view only lays the texts out.
#include "core/json.h"

#include "velmora_exact_decimal/exact_decimal.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>

struct StockCardTexts {
  QString booksThrough;  // "Books through 31 Mar 2025", empty without a books end
  QString quantity, unit, value, valueExact, averageCost;
  QStringList notes;  // the value note, then each warning
};

namespace stock_cards {

// The blocks between the head card and the footer: "stock", "rates", "productionRateNote", "godowns",
// "movement", "production".
QStringList blocks(const std::optional<QString>& section, const QString& kind);
// The footer line.
QString footer(const Json& snapshot);
// {companyName, itemName, kind, roleNote, date, dateLabel}
QVariantMap headCard(const Json& snapshot, const QString& asOnShown);
StockCardTexts stockCard(const Json& snapshot);
// The hero size: 20 when the wider text fits `inner`, else the largest size (16 halvings between 1 and 20)
// at which both fit within `inner` less 1. `widerAt` gives the wider text's width at a size.
double heroSize(const std::function<double(double)>& widerAt, double inner);

// Exact texts: a quantity with Indian grouping and its fraction without trailing zeros, a negative with "-";
// money to the paisa, half up. "—" for none.
QString quantityText(const std::optional<LedgerMovementDecimal>& q);
QString quantityWithUnit(const std::optional<LedgerMovementDecimal>& q, const QString& unit);
QString moneyText(const std::optional<LedgerMovementDecimal>& m);
// "₹1,234.50 /kg"; a blank unit reads "unit not recorded"; "—" without a value.
QString rate(const std::optional<LedgerMovementDecimal>& value, const QString& unit);
// The text standing for a missing rate; empty when the rate has no missing reason.
QString unavailable(const Json& rateMap, bool purchase);
// Whether buying rates show: `presentation.show_buy_rates` when given, else not for a finished good.
bool buying(const Json& snapshot);

// The rates card: {title, buying, averages, lines: [{key, label, value, basis, tappable}], period: {button,
// notes, enabled}, finished: {title, range, lines, note} or empty, info}.
QVariantMap ratesCard(const Json& snapshot, bool averages);
// The bill sheet of one rate line ("last_purchase", "last_sale", "average_purchase", "average_sale",
// "recent_sale_average"): {title, notes, rows: [{key, title, subtitle, units, amount, voucherGuid}]}.
QVariantMap billSheet(const Json& snapshot, const QString& block, bool last);
// The rate period picker's bounds: {from, to, latest}; empty when the period lacks a date.
QVariantMap periodChoice(const Json& snapshot);

// The godowns and batches card for the opened godown (empty: none) while the screen reads or not.
// {title, right, rows: [{key, guid, name, detail, available, open, tappable}], notes, loadMore: {shown, size},
//  panel: {shown, loading, rows: [{key, name, quantity, note}], empty, next: {shown, offset}, note}}
QVariantMap godownsCard(const Json& snapshot, const QString& openGodown, bool busy);

// The production card of one side; `shown` holds the rows shown per list key (10 when absent).
// {title, note, rows: [{type, key, label, value, basis, voucherGuid, listKey, more}], switchLabel, rename}
QVariantMap productionCard(const Json& snapshot, bool usageSide, const std::map<QString, int>& shown);
// The capped list's button text: "Show m more · n of N shown"; empty when nothing remains.
QString moreText(int shown, int total);

}  // namespace stock_cards
