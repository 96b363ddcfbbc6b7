#include "final/question_bank/profit/profit_margin_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_comparison_api.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_money.h"
#include "final/question_bank/profit/profit_comparison_screen.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/final_shared/final_date_control.h"

#include <memory>
#include <nlohmann/json.hpp>

using json::member;

namespace profit_margin {

void validate(const Json& reply, const Json& request, const std::optional<FinalDateSelection>& held) {
  if (held && (!json::textIs(reply, "previous_from_date", held->fromYmd) || !json::textIs(reply, "previous_to_date", held->toYmd)))
    profit_family::fail("Comparison scope differs");
  if (member(reply, "state") != "available") return;
  const auto sameScope = [&](const Json& a, const Json& from, const Json& to) {
    return a.is_object() && profit_family::echoes(a, request, "company_guid") && member(a, "from_date").is_string() &&
           member(a, "from_date") == from && member(a, "to_date") == to;
  };
  if (!sameScope(member(reply, "current_answer"), member(request, "from_date"), member(request, "to_date")) ||
      !sameScope(member(reply, "previous_answer"), member(reply, "previous_from_date"), member(reply, "previous_to_date")))
    profit_family::fail("Profit scope differs");
  const Json& levels = member(reply, "profit_levels");
  if (!levels.is_array() || levels.size() != 6) profit_family::fail("Profit levels missing");
  for (const Json& l : levels)
    if (!l.is_object() || member(l, "current").is_null() || member(l, "previous").is_null()) profit_family::fail("Profit levels missing");
}

}  // namespace profit_margin

ProfitMarginScreenState::ProfitMarginScreenState(QObject* parent)
    : ScreenState(parent),
      levels_(new KeyedListModel<ProfitMarginRow>({{"key", &ProfitMarginRow::key},
                                                   {"label", &ProfitMarginRow::label},
                                                   {"previous", &ProfitMarginRow::previous},
                                                   {"current", &ProfitMarginRow::current},
                                                   {"amounts", &ProfitMarginRow::amounts}},
                                                  [](const ProfitMarginRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PROFIT MARGINS] "));
}

void ProfitMarginScreenState::open(const QVariantMap& p) {
  setShown(true);
  open(profit_inputs::read(p));
}

void ProfitMarginScreenState::open(profit_inputs::Inputs in) {
  const bool same = opened_ && in.companyGuid == in_.companyGuid && in.fromYmd == in_.fromYmd && in.toYmd == in_.toYmd &&
                    in.route == in_.route;
  in_.companyName = in.companyName;
  in_.wording = in.wording;
  if (same) return;
  opened_ = true;
  in_ = std::move(in);
  main_ = FinalDateSelection{};
  main_.fromYmd = in_.fromYmd;
  main_.toYmd = in_.toYmd;
  comparison_.reset();
  booksEnd_.clear();
  emit frameChanged();
  retry();
}

void ProfitMarginScreenState::chooseMain(const QVariantMap& p) {
  main_ = finalSelectionFromMap(p);
  emit frameChanged();
  retry();
}

void ProfitMarginScreenState::chooseComparison(const QVariantMap& p) {
  comparison_ = finalSelectionFromMap(p);
  emit frameChanged();
  retry();
}

QVariantMap ProfitMarginScreenState::period() const { return finalSelectionToMap(main_); }
QVariantMap ProfitMarginScreenState::comparison() const { return comparison_ ? finalSelectionToMap(*comparison_) : QVariantMap(); }
QString ProfitMarginScreenState::nowLabel() const { return profit_comparison::periodLabel(main_.fromYmd, main_.toYmd); }
QString ProfitMarginScreenState::beforeLabel() const {
  return comparison_ ? profit_comparison::periodLabel(comparison_->fromYmd, comparison_->toYmd) : QString();
}

bool ProfitMarginScreenState::available() const {
  return status() == Status::Loaded && reply_ && member(*reply_, "state") == "available";
}

QString ProfitMarginScreenState::unavailableText() const {
  if (reply_ && member(*reply_, "reason").is_string()) return json::textAt(*reply_, "reason");
  return QStringLiteral("These two periods cannot be compared.");
}

QCoro::Task<Json> ProfitMarginScreenState::fetch() {
  const ProfitComparisonApi api(in_.route);
  const FinalDateSelection main = main_;
  const std::optional<FinalDateSelection> held = comparison_;
  const auto ask = [&api, this, held](QString from, QString to) {
    return api.compare(in_.companyGuid, std::move(from), std::move(to), held ? std::optional<QString>(held->fromYmd) : std::nullopt,
                       held ? std::optional<QString>(held->toYmd) : std::nullopt);
  };
  auto first = ask(main.fromYmd, main.toYmd);
  Json reply = co_await std::move(first);
  Json out = Json::object();
  QString to = main.toYmd;
  if (const std::optional<QString> cut = finalBooksEndCut(reply, main)) {
    auto second = ask(main.fromYmd, *cut);
    reply = co_await std::move(second);
    out["books_end"] = json::toStd(*cut);
    to = *cut;
  }
  profit_margin::validate(reply, Json{{"company_guid", json::toStd(in_.companyGuid)}, {"from_date", json::toStd(main.fromYmd)},
                                      {"to_date", json::toStd(to)}},
                          held);
  out["reply"] = std::move(reply);
  co_return out;
}

bool ProfitMarginScreenState::acceptReply(const Json& read) {
  const Json& reply = read["reply"];
  if (read.contains("books_end")) {
    booksEnd_ = json::textAt(read, "books_end");
    main_ = FinalDateSelection{};
    main_.fromYmd = json::textAt(reply, "from_date");
    main_.toYmd = booksEnd_;
  }
  reply_ = reply;
  comparison_ = FinalDateSelection{};
  comparison_->fromYmd = json::textAt(reply, "previous_from_date");
  comparison_->toYmd = json::textAt(reply, "previous_to_date");
  std::vector<ProfitMarginRow> rows;
  if (member(reply, "state") == "available")
    for (const Json& l : member(reply, "profit_levels")) {
      const auto pct = [&](const char* k) {
        const Json& v = member(l, k);
        return v.is_string() ? json::text(v) + QLatin1Char('%') : QStringLiteral("—");
      };
      rows.push_back({QStringLiteral("profit-margin-") + json::textAt(l, "head"), json::textAt(l, "label"),
                      pct("previous_percent_of_trade_income"), pct("current_percent_of_trade_income"),
                      profit_money::compact(member(l, "previous")) + QStringLiteral(" → ") + profit_money::compact(member(l, "current"))});
    }
  levels_->setRows(std::move(rows));
  emit frameChanged();
  return true;
}

QString ProfitMarginScreenState::failureText(const std::exception&) {
  reply_.reset();
  levels_->setRows({});
  return QStringLiteral("Profit margins could not be shown.");
}

void ProfitMarginScreenState::openStatement(bool current) {
  if (!available() || !services_.open) return;
  const Json& answer = member(*reply_, current ? "current_answer" : "previous_answer");
  profit_inputs::Inputs in = in_;
  in.fromYmd = json::textAt(answer, "from_date");
  in.toYmd = json::textAt(answer, "to_date");
  in.previousFromYmd.clear();
  in.previousToYmd.clear();
  QVariantMap p = profit_inputs::properties(in);
  p.insert(QStringLiteral("answer"), QVariant::fromValue(std::make_shared<const Json>(answer)));
  services_.open(ScreenIds::profitQuestion, p);
}
