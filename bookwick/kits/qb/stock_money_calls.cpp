/*
 * Reads one ranking of stock value, by items, godowns or groups, and turns parts of such answers
 * into display texts. A read loops: it builds the call from the Ask, awaits it, checks the echoes,
 * counts the matching rows and settles the page size, asking again if that size changed. An Ask
 * without a page size means the export form throughout, in the call name, the request and the
 * check. Item replies are flat while the others nest their data under "answer" and "presentation";
 * the finished Reading evens this out.
 */
#include "kits/qb/stock_money_calls.h"

#include "core/errors.h"
#include "core/log.h"
#include "core/reply_check.h"
#include "core/service_code_error.h"
#include "final_records/qb_row_choices.h"
#include "kits/qb/qb_widgets.h"
#include "services/api/cloud_route.h"
#include "utils/fixed_decimal.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace stock_money {

namespace {

// A text, or null/absent, equal to an expected selection (empty: none was sent).
bool echoes(const Json& answer, std::string_view key, const QString& expected) {
  // When nothing was selected, the reply must hold null here; even an empty text counts as a
  // changed selection.
  const Json& v = json::member(answer, key);
  if (expected.isEmpty()) return v.is_null();
  return json::textIs(v, expected);
}

// Only the JSON boolean counts, so 1 or "true" is not true.
bool isTrue(const Json& v) { return v.is_boolean() && v.get<bool>(); }

[[noreturn]] void changed() { throw FormatError(kChangedSelection); }

}  // namespace

// The lists are static, so the returned reference stays valid while a read is suspended.
const std::vector<qint64>& offeredRowCounts(Ranking ranking) {
  static const std::vector<qint64> godowns{5, 10, 15, 25, 50, 100};
  static const std::vector<qint64> others{10, 15, 25, 50, 100};
  return ranking == Ranking::Godowns ? godowns : others;
}

qint64 firstPageSize(Ranking ranking) { return ranking == Ranking::Groups ? 20 : 10; }

QString callName(Ranking ranking, bool exportForm) {
  if (ranking == Ranking::Items)
    return exportForm ? QStringLiteral("getFinalStockMoneyItemsExport") : QStringLiteral("getFinalStockMoneyItems");
  // Godowns in export form give "exportFinalStockMoneyGodowns", and groups by page give
  // "getFinalStockMoneyGroups". Items put the export mark at the end of the name instead, hence
  // their own branch.
  return (exportForm ? QStringLiteral("export") : QStringLiteral("get")) + QStringLiteral("FinalStockMoney") +
         (ranking == Ranking::Godowns ? QStringLiteral("Godowns") : QStringLiteral("Groups"));
}

Json request(const Ask& ask) {
  Json r = Json::object();
  r["companyGuid"] = json::toStd(ask.companyGuid);
  r["asOnDate"] = json::toStd(ask.asOnYmd);
  // The selection key is itself the name of the argument, so "groupGuid" with "g1" sends
  // groupGuid: "g1". The items ranking sends no selection, even if the Ask has one.
  if (ask.ranking != Ranking::Items && !ask.selectionKey.isEmpty())
    r[json::toStd(ask.selectionKey)] = json::toStd(ask.selection);
  r["search"] = json::toStd(ask.search);
  // Reads start at the first row; more rows come from a larger page or the export form, not from a
  // later offset.
  r["offset"] = 0;
  if (ask.pageSize) r["pageSize"] = *ask.pageSize;
  return r;
}

void check(const Json& reply, const Ask& ask) {
  const bool exportForm = !ask.pageSize.has_value();
  if (ask.ranking == Ranking::Items) {
    if (!reply.is_object()) changed();
    if (!json::textIs(reply, "company_guid", ask.companyGuid)) changed();
    if (!json::textIs(reply, "as_on_date", ask.asOnYmd)) changed();
    if (!json::textIs(reply, "search", ask.search)) changed();
    if (!json::member(reply, "rows").is_array()) changed();
    // The offset echo is tested only for a page; an export must instead declare export_mode and
    // must not say that more rows follow. A missing has_more is accepted.
    if (!exportForm && !json::equals(json::member(reply, "offset"), Json(0))) changed();
    if (exportForm && !isTrue(json::member(reply, "export_mode"))) changed();
    if (exportForm && isTrue(json::member(reply, "has_more"))) changed();
    return;
  }
  if (!reply.is_object() || !json::member(reply, "answer").is_object() || !json::member(reply, "presentation").is_object())
    changed();
  const Json& a = reply.at("answer");
  if (!json::textIs(a, "company_guid", ask.companyGuid)) changed();
  if (!json::textIs(a, "as_on_date", ask.asOnYmd)) changed();
  const bool inside = !ask.selectionKey.isEmpty();
  const QString sent = inside ? ask.selection : QString();
  // The echo is looked for under the key that matches the one sent. A group opened by "groupGuid"
  // must return group_guid and the view "group"; with no selection, group_key must be null and the
  // view "groups".
  const std::string_view echoKey = ask.ranking == Ranking::Godowns          ? "godown_guid"
                                   : ask.selectionKey == u"groupGuid" ? "group_guid"
                                                                            : "group_key";
  if (!echoes(a, echoKey, sent)) changed();
  const QString view = ask.ranking == Ranking::Godowns ? (inside ? QStringLiteral("godown") : QStringLiteral("godowns"))
                                                       : (inside ? QStringLiteral("group") : QStringLiteral("groups"));
  if (!json::textIs(a, "view", view)) changed();
  if (!json::textIs(a, "search", ask.search)) changed();
  if (!json::equals(json::member(a, "offset"), Json(0))) changed();
  if (!json::member(a, "rows").is_array()) changed();
  if (!json::member(a, "reconciliation_rows").is_array()) changed();
  if (exportForm && !isTrue(json::member(a, "full_export"))) changed();
  if (exportForm && isTrue(json::member(a, "has_more"))) changed();
}

qint64 matchingRows(const Json& reply, Ranking ranking) {
  const Json& body = ranking == Ranking::Items ? reply : json::member(reply, "answer");
  const Json& count = json::member(body, ranking == Ranking::Items ? "matched_item_count" : "matching_rows");
  // The stated count is preferred. A fractional number is floored, 12.7 giving 12, and without a
  // usable number the rows received are counted, which may be fewer than the rows that match.
  if (const std::optional<qint64> n = json::asInteger(count)) return *n;
  if (count.is_number_float() && std::isfinite(count.get<double>())) return qint64(std::floor(count.get<double>()));
  const Json& rows = json::member(body, "rows");
  return rows.is_array() ? qint64(rows.size()) : 0;
}

std::optional<qint64> settle(std::optional<qint64> current, const std::vector<qint64>& offered, qint64 matching) {
  // An export has no page size to settle, so it stays empty and compares equal in the read loop,
  // which ends there.
  if (!current) return std::nullopt;
  return QbRowChoices::of(offered, matching).settle(*current);
}

std::optional<QString> exactAmount(const Json& object, std::string_view key, bool checkAvailable) {
  if (checkAvailable) {
    const Json& available = json::member(object, std::string(key) + "_available");
    // Only an explicit false withholds the amount; a missing flag does not. For the key "value",
    // the flag is "value_available".
    if (available.is_boolean() && !available.get<bool>()) return std::nullopt;
  }
  const Json* exact = json::object(object, "exact_decimal");
  if (!exact) return std::nullopt;
  const Json& v = json::member(*exact, key);
  if (v.is_string()) return json::text(v);
  if (v.is_number()) return json::textForm(v);
  return std::nullopt;
}

QString moneyText(const Json& object, std::string_view key) {
  const std::optional<QString> exact = exactAmount(object, key);
  if (!exact) return QStringLiteral("Unavailable");
  const std::optional<double> n = QbFields::number(json::fromQString(*exact));
  // The compact form needs a finite number; an exact text that does not yield one is shown through
  // exactText instead of being dropped.
  if (n && std::isfinite(*n)) return QbMoney::compact(*n);
  return QbMoney::exactText(*exact);
}

QString percentText(double share) {
  // A positive share too small for two decimals, such as 0.004, shows as "<0.01%" rather than as
  // zero. Below 10 in size, two decimals are kept, and from 10 upward one.
  if (share > 0 && share < 0.01) return QStringLiteral("<0.01%");
  if (std::fabs(share) < 10) return fixed_decimal::text(share, 2) + QLatin1Char('%');
  return fixed_decimal::text(share, 1) + QLatin1Char('%');
}

QString failureMessage(const std::exception& error) {
  // Only the two date codes bring their own message to the user; other errors, a failed check
  // among them, get the general sentence.
  if (const auto* coded = dynamic_cast<const ServiceCodeError*>(&error)) {
    if (coded->code() == u"STOCK_DATE_OUTSIDE_BOOKS" || coded->code() == u"STOCK_DATE_COVERAGE_UNAVAILABLE")
      return coded->userMessage();
  }
  return kGeneralFailure;
}

QCoro::Task<std::optional<Reading>> read(CallRoutePtr route, Ask ask, std::function<bool()> current) {
  const CallRoutePtr via = orCloud(std::move(route));
  const std::vector<qint64>& offered = offeredRowCounts(ask.ranking);
  for (int reads = 1;; ++reads) {
    Json reply = co_await via->call(callName(ask), request(ask));
    // This is asked after each await and before the check, so an overtaken read ends with an empty
    // result instead of an error about a reply nobody needs. A failure of the call itself is
    // thrown before this point.
    if (current && !current()) co_return std::nullopt;
    check(reply, ask);
    const qint64 matching = matchingRows(reply, ask.ranking);
    const std::optional<qint64> settled = settle(ask.pageSize, offered, matching);
    // Two re-reads at most: the third reply is shown at the size it was asked for.
    if (settled == ask.pageSize || reads == 3) {
      Reading r;
      r.matching = matching;
      r.pageSize = ask.pageSize;
      r.reads = reads;
      if (ask.ranking == Ranking::Items) {
        r.answer = std::move(reply);
        r.presentation = Json::object();
      } else {
        // Both members can be moved out because the check has proved them to be objects.
        r.answer = std::move(reply["answer"]);
        r.presentation = std::move(reply["presentation"]);
      }
      co_return r;
    }
    // A page size is present here, since an export read has already returned above. If the settled
    // size covers all matches, the next round uses the export form: settled 25 with 22 matching
    // drops the page size, while 25 with 40 matching asks for 25.
    ask.pageSize = *settled >= matching ? std::nullopt : settled;
  }
}

std::vector<CostPendingItem> costPendingItems(const Json& answer, const QString& companyGuid) {
  std::vector<CostPendingItem> items;
  const Json* rows = json::array(answer, "cost_pending_rows");
  if (!rows) return items;
  for (const Json& row : *rows) {
    const QString item = json::textAt(row, "item_guid");
    // A row of another company or without an item is logged and skipped; the remaining rows still
    // count.
    if (!json::textIs(row, "company_guid", companyGuid) || item.isEmpty()) {
      vlog::print(QStringLiteral("[StockMoney] cost-pending row skipped: company %1, item %2")
                         .arg(json::valueText(json::member(row, "company_guid")), item));
      continue;
    }
    // Rows are grouped by item in order of first appearance, and the name comes from the item's
    // first row.
    auto it = std::find_if(items.begin(), items.end(), [&](const CostPendingItem& i) { return i.itemGuid == item; });
    if (it == items.end()) {
      items.push_back({item, json::textAt(row, "name"), {}});
      // The iterator is taken anew because push_back may have moved the elements.
      it = items.end() - 1;
    }
    CostPendingPlace place;
    // The first key that holds a text wins, so legacy_godown is read only when
    // current_godown_label is not a text.
    for (const char* key : {"current_godown_label", "legacy_godown"}) {
      if (json::member(row, key).is_string()) {
        place.location = json::textAt(row, key);
        break;
      }
    }
    if (place.location.isEmpty()) place.location = QStringLiteral("Location not identified");
    const Json& availableQty = json::member(row, "quantity_available");
    const bool available = !(availableQty.is_boolean() && !availableQty.get<bool>());
    const Json* exact = json::object(row, "exact_decimal");
    const Json& exactQty = exact ? json::member(*exact, "quantity") : json::member(Json(), "quantity");
    const std::optional<QString> unitText = json::member(row, "unit").is_string()
                                                ? std::optional<QString>(json::textAt(row, "unit"))
                                                : std::nullopt;
    QString qty;
    // The exact quantity goes first unless it is flagged unavailable; otherwise a plain numeric
    // quantity is used. With "12.5" and the unit "Kg" the place reads "12.5 Kg", and with neither
    // quantity it is left unset.
    if (available && (exactQty.is_string() || exactQty.is_number())) qty = json::valueText(exactQty);
    else if (json::member(row, "quantity").is_number()) qty = json::valueText(row.at("quantity"));
    if (!qty.isEmpty()) place.quantity = unitText ? qty + QLatin1Char(' ') + *unitText : qty;
    place.reason = json::member(row, "value_note").is_string() ? json::textAt(row, "value_note")
                                                                 : QStringLiteral("The recorded answer does not establish a reason.");
    it->places.push_back(std::move(place));
  }
  return items;
}

}  // namespace stock_money
