/*
 * Lists the biggest reasons for a profit change between a main and an earlier period, with a
 * headline, totals and notes, and opens the page behind a reason. The periods and the held answer
 * come from ProfitPeriodsState. fetch clears the screen and reads, acceptReply checks the reply's
 * shape before taking it, and build derives everything shown from reply_. Each row carries its
 * position in the reply's top_reasons, which openReason uses to find the reason again.
 */
#include "final/question_bank/profit/profit_change_reasons_screen.h"

#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_family.h"
#include "final/question_bank/question_api/profit_growth_api.h"
#include "final/question_bank/question_api/profit_money.h"
#include "final/question_bank/profit/profit_screen_ids.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/views/onb_kit.h"

#include <QVariant>
#include <memory>
#include <nlohmann/json.hpp>

using json::member;

namespace change_reasons {

// Accepts a plain string or an object with "text" or, failing that, "message". Anything else is
// shown as raw JSON, so a note of an unexpected shape such as {"code":3} still appears instead of
// vanishing.
QString noteText(const Json& note) {
  if (note.is_string()) return json::text(note);
  if (note.is_object()) {
    if (member(note, "text").is_string()) return json::textAt(note, "text");
    if (member(note, "message").is_string()) return json::textAt(note, "message");
  }
  return QString::fromStdString(note.dump());
}

}  // namespace change_reasons

ProfitChangeReasonsScreenState::ProfitChangeReasonsScreenState(QObject* parent)
    : ProfitPeriodsState(parent),
      reasons_(new KeyedListModel<ProfitReasonRow>({{"key", &ProfitReasonRow::key},
                                                    {"index", &ProfitReasonRow::index},
                                                    {"name", &ProfitReasonRow::name},
                                                    {"basis", &ProfitReasonRow::basis},
                                                    {"effect", &ProfitReasonRow::effect},
                                                    {"fraction", &ProfitReasonRow::fraction},
                                                    {"raised", &ProfitReasonRow::raised},
                                                    {"tone", &ProfitReasonRow::tone}},
                                                   [](const ProfitReasonRow& r) { return r.key; }, this)),
      barActions_(QbBarAction::model(this)) {
  setLogPrefix(QStringLiteral("[PROFIT REASONS] "));
}

void ProfitChangeReasonsScreenState::statusSettled() {
  std::vector<QbBarAction> actions;
  if (infoEnabled()) actions.push_back({QStringLiteral("profitReasonsInfo"), QStringLiteral("About this answer"), QStringLiteral("info")});
  barActions_->setRows(std::move(actions));
  emit frameChanged();
}

void ProfitChangeReasonsScreenState::open(profit_inputs::Inputs in) {
  // Compared before takeInputs, which moves the inputs away and needs the result.
  const bool same = asksShown(in, true);
  takeInputs(std::move(in), same);
}

QString ProfitChangeReasonsScreenState::infoText() const {
  if (!reply_) return {};
  // The dedicated information text wins; the general reason stands in only when reason_info is not
  // a string.
  if (member(*reply_, "reason_info").is_string()) return json::textAt(*reply_, "reason_info");
  return json::textAt(*reply_, "reason");
}

bool ProfitChangeReasonsScreenState::available() const { return replyAvailable(); }

QString ProfitChangeReasonsScreenState::unavailableText() const {
  return reasonOr(QStringLiteral("Profit is unavailable for these periods."));
}

QCoro::Task<Json> ProfitChangeReasonsScreenState::fetch() {
  // A read clears the shown answer at once.
  reply_.reset();
  // With reply_ empty this clears the headline, totals, notes and rows. The bar button is removed
  // separately, and statusSettled puts it back if there is something to tell.
  build();
  barActions_->setRows({});
  const ProfitGrowthApi api(ProfitGrowthApi::kChangeReasons, in_.route);
  // The lambda holds api by reference, which works because api lives in this coroutine's frame
  // until the awaited read has ended.
  auto read = readToBooksEnd(main_, comparison_, [&api, this](QString from, QString to, auto earlierFrom, auto earlierTo) {
    return api.load(in_.companyGuid, std::move(from), std::move(to), std::move(earlierFrom), std::move(earlierTo));
  });
  co_return co_await std::move(read);
}

bool ProfitChangeReasonsScreenState::acceptReply(const Json& read) {
  // The read wraps the service's reply, and the key must be present: indexing a const JSON object
  // neither adds nor checks a missing key.
  const Json& reply = read["reply"];
  // Tested before takeAnswer, so a malformed reply is caught ahead of being stored. Only an
  // available answer must have the reasons and the remaining effect; an unavailable one passes
  // without them.
  if (member(reply, "state") == "available" &&
      (!member(reply, "top_reasons").is_array() || !member(reply, "other_effect").is_string()))
    profit_family::fail("Missing reasons");
  takeAnswer(read, json::textAt(reply, "from_date"));
  build();
  emit frameChanged();
  return true;
}

void ProfitChangeReasonsScreenState::build() {
  using profit_money::money;
  hero_ = {};
  totals_ = {};
  notes_.clear();
  std::vector<ProfitReasonRow> rows;
  if (reply_ && member(*reply_, "state") == "available") {
    const Json& r = *reply_;
    const Json& hero = member(r, "hero");
    const QString direction = json::textAt(r, "change_direction");
    const Json& pct = member(hero, "change_percent");
    const bool increased = direction == u"increased", decreased = direction == u"decreased";
    hero_ = {.heading = QStringLiteral("Profit ") + direction,
             .hero = money(member(r, "net_profit_change")),
             .amounts = money(member(hero, "previous")) + QStringLiteral(" → ") + money(member(hero, "current")),
             .percent = pct.is_null() || !json::present(hero, "change_percent")
                            ? QString()
                            : (increased   ? QStringLiteral("▲ ")
                               : decreased ? QStringLiteral("▼ ")
                                           : QString()) +
                                  json::valueText(pct) + QLatin1Char('%'),
             .percentTone = int(increased   ? OnbKit::Income
                                : decreased ? OnbKit::Expense
                                            : OnbKit::Neutral)};
    const Json& top = member(r, "top_reasons");
    int i = 0;
    for (const Json& reason : top) {
      const QString headKey = json::textAt(reason, "head");
      QString basis;
      // Gross margin is explained by two percentages, other heads by two amounts when the reply
      // gives a basis object. With neither, the basis stays empty.
      if (headKey == u"gross_margin") {
        const auto pc = [&](const char* k) {
          const Json& v = member(reason, k);
          return v.is_null() ? QStringLiteral("—") : json::valueText(v);
        };
        basis = pc("earlier_gross_margin_percent") + QStringLiteral("% → ") + pc("current_gross_margin_percent") + QLatin1Char('%');
      } else if (member(reason, "basis").is_object()) {
        basis = money(member(member(reason, "basis"), "previous")) + QStringLiteral(" → ") + money(member(member(reason, "basis"), "current"));
      }
      // Anything other than "raised_profit" counts as lowering profit and gets the down arrow and
      // the red colour.
      const bool raised = json::textIs(reason, "direction", QStringLiteral("raised_profit"));
      bool ok = false;
      // The bar's length must lie between 0 and 1: 1.4 is drawn as 1, -0.2 as 0, and text that is
      // not a finite number as 0. The finite test comes first because clamp does not catch a NaN.
      const double f = json::valueText(member(reason, "bar_fraction")).toDouble(&ok);
      rows.push_back({QStringLiteral("profit-reason-row-%1").arg(i), i,
                      member(reason, "summary_label").is_string() ? json::textAt(reason, "summary_label") : json::textAt(reason, "label"),
                      basis,
                      (raised ? QStringLiteral("▲") : QStringLiteral("▼")) + QLatin1Char(' ') + money(member(reason, "effect_on_net_profit"), true) +
                          QStringLiteral("  ›"),
                      ok && std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0, raised,
                      raised ? QColor(0x16, 0xA3, 0x4A) : QColor(0xEF, 0x44, 0x44)});
      ++i;
    }
    // An empty reason list is a valid answer, so only the heading changes and the totals are still
    // filled.
    totals_ = {.heading = top.empty() ? QStringLiteral("No net effect in any head") : QStringLiteral("Biggest reasons"),
               .other = money(member(r, "other_effect"), true),
               .net = money(member(r, "net_profit_change"), true)};
    for (const Json& n : member(r, "notes")) notes_ << change_reasons::noteText(n);
    // The notes of both periods join one list, so each gets a prefix telling which period it
    // belongs to.
    for (const Json& n : member(r, "current_notes")) notes_ << QStringLiteral("Main: ") + change_reasons::noteText(n);
    for (const Json& n : member(r, "previous_notes")) notes_ << QStringLiteral("Earlier: ") + change_reasons::noteText(n);
  }
  reasons_->setRows(std::move(rows));
  emit answerChanged();
}

void ProfitChangeReasonsScreenState::openReason(int index) {
  if (!reply_) return;
  const Json& top = member(*reply_, "top_reasons");
  // The index comes from the view and may be stale, since a newer answer can have fewer reasons.
  // The negative test precedes the cast to an unsigned type.
  if (index < 0 || size_t(index) >= top.size()) return;
  const Json& reason = top[size_t(index)];
  const QString headKey = json::textAt(reason, "head");
  QVariantMap p = profit_inputs::properties(in_);
  p.insert(QStringLiteral("head"), headKey);
  // The next screen is told to use the growth call, not the change-reasons call this screen reads
  // with.
  p.insert(QStringLiteral("callName"), ProfitGrowthApi::kGrowth);
  // The reason and the whole reply are copied into shared pointers, so the opened screen keeps its
  // data when a new read here resets reply_.
  p.insert(QStringLiteral("reason"), QVariant::fromValue(std::make_shared<const Json>(reason)));
  p.insert(QStringLiteral("reply"), QVariant::fromValue(std::make_shared<const Json>(*reply_)));
  // Sales volume and gross margin share the bridge page; every other head opens the growth detail.
  services_->open(headKey == u"sales_volume" || headKey == u"gross_margin" ? ScreenIds::profitBridgeReason : ScreenIds::profitGrowthDetail, p);
}

void ProfitChangeReasonsScreenState::openFullAnalysis() {
  // Starts from a copy, so in_ stays as it was opened while the copy gets the periods now held in
  // main_ and comparison_.
  profit_inputs::Inputs in = in_;
  in.fromYmd = main_.fromYmd;
  in.toYmd = main_.toYmd;
  // The earlier period goes along, so it counts as chosen by hand there.
  in.previousFromYmd = comparison_ ? comparison_->fromYmd : QString();
  in.previousToYmd = comparison_ ? comparison_->toYmd : QString();
  in.wording = QStringLiteral("How did my profit change?");
  QVariantMap p = profit_inputs::properties(in);
  p.insert(QStringLiteral("listingId"), QStringLiteral("profit.compare"));
  services_->open(ScreenIds::profitComparison, p);
}
