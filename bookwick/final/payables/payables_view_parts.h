#pragma once
// The payables view's row makers its files share: the money and name texts, the taps to a voucher, a page or
// the due-date journey, and the ranked order of rows.
#include "final/payables/payables_view_rows.h"
#include "final/payables/payables_words.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>

namespace payables_view {

namespace pw = payables_words;
using pw::at;
using pw::text;

inline const QString kChevron = QStringLiteral("chevron");

inline QString exact(const Json& v) { return v.is_null() ? QStringLiteral("—") : QbMoney::exactText(v); }

inline std::optional<double> num(const Json& v) { return QbFields::number(v); }

inline QString name(const Json& m, const char* key) { return OnbLedgerName::displayCase(text(m, key)); }

inline bool large(double scale, double past) { return 14.0 * scale > past + 1e-9; }

inline double finiteShare(double s) { return std::isfinite(s) ? s : -1; }

// The view's own pages build their rows as every payables page does.
using Rows = RowList;

inline Tap voucher(const Json& row, const char* guidKey = "voucher_guid") {
  Tap t;
  t.what = Tap::What::Voucher;
  t.voucherGuid = text(row, guidKey);
  t.rowCompany = text(row, "company_guid");
  return t;
}

inline Tap page(const QString& id, Json inputs) {
  Tap t;
  t.what = Tap::What::Page;
  t.pageId = id;
  t.inputs = std::move(inputs);
  return t;
}

// The due-date journey page, with the bill's voucher when it has one (opened through the page's opener).
inline Tap journey(const Json& map, const PageInputs& in, const QString& party, const QString& title, const Json& amount,
            const Json& voucherRow) {
  Tap t;
  t.what = Tap::What::Journey;
  t.pageId = page_ids::journey;
  t.inputs = Json{{"journey", map},
                  {"companyName", json::toStd(in.companyName)},
                  {"party", json::toStd(party)},
                  {"reference", json::toStd(title)},
                  {"asOn", json::toStd(in.asOn)},
                  {"amount", amount.is_null() ? std::string() : json::toStd(json::textForm(amount))}};
  if (!text(voucherRow, "voucher_guid").isEmpty())
    t.inputs["voucher"] = Json{{"voucher_guid", json::toStd(text(voucherRow, "voucher_guid"))},
                               {"company_guid", json::toStd(text(voucherRow, "company_guid"))}};
  return t;
}

inline Row journeyLink(const QString& key) { return make(key, QStringLiteral("button"), QStringLiteral("See due-date journey"), QStringLiteral("reportAction")); }

inline Json str(const QString& s) { return json::toStd(s); }

// The rows' amounts read once, and the order of the rows kept: largest first, equal amounts as given.
inline std::vector<size_t> rankedOrder(const std::vector<std::optional<double>>& amounts, int limit) {
  std::vector<size_t> order(amounts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return amounts[a].value_or(0) > amounts[b].value_or(0); });
  if (limit >= 0 && order.size() > size_t(limit)) order.resize(size_t(limit));
  return order;
}

inline std::vector<std::optional<double>> amountsOf(const std::vector<Json>& rows, const char* key) {
  std::vector<std::optional<double>> out;
  out.reserve(rows.size());
  for (const Json& r : rows) out.push_back(num(at(r, key)));
  return out;
}

}  // namespace payables_view
