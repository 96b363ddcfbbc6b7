/*
 * Reads the traded margin of a period and turns the reply into the rows and lines that the card
 * shows. Inputs, a pick or a reload start loadTask, which stores a reply and a phase; build then
 * derives the models and lines from those two alone. Free functions hold the parts that need no
 * object: the choices, the matching, the question to ask and the arguments of the bills page. Each
 * load takes a new number from a shared counter, and after each wait the task checks that number
 * and an alive flag before it touches the object.
 */
#include "final/question_bank/profit/profit_traded_margin_section.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/question_bank/question_api/profit_dashboard_text.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/traded_margin/traded_margin_api.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using json::member;
namespace pd = profit_dashboard;

namespace traded_margin_card {

// Works on the reply to the question for all items and customers. A list that is missing or is not
// an array adds nothing, so a partial reply still gives the choices it does hold.
std::vector<ProfitMarginChoice> choicesOf(const Json& total) {
  std::vector<ProfitMarginChoice> out;
  const auto add = [&out, &total](const char* list, const char* guidKey, const char* nameKey, const QString& kind) {
    const Json& rows = member(total, list);
    if (!rows.is_array()) return;
    for (const Json& r : rows) {
      const QString guid = json::textAt(r, guidKey);
      if (guid.isEmpty()) continue;
      // The kind is part of the key, so an item and a customer with the same GUID stay two rows:
      // "Item:g1" and "Customer:g1".
      out.push_back({kind + QLatin1Char(':') + guid, kind, guid, json::valueText(member(r, nameKey))});
    }
  };
  // Items go in before customers, and matchesOf keeps this order up to its limit. A text that fits
  // eight items therefore shows no customer until more is typed.
  add("items", "item_guid", "item_name", QStringLiteral("Item"));
  add("customers", "ledger_guid", "customer_name", QStringLiteral("Customer"));
  return out;
}

std::vector<ProfitMarginChoice> matchesOf(const std::vector<ProfitMarginChoice>& choices, const QString& text) {
  const QString needle = text.trimmed().toLower();
  std::vector<ProfitMarginChoice> out;
  // Every name contains the empty string, so without this return blank text would list the first
  // eight choices.
  if (needle.isEmpty()) return out;
  for (const ProfitMarginChoice& c : choices) {
    if (out.size() >= 8) break;
    if (c.name.toLower().contains(needle)) out.push_back(c);
  }
  return out;
}

// No selection asks for the total, an item asks by item GUID, and anything else is taken as a
// customer. At most one of the two GUIDs is set, and the one not used stays nullopt rather than an
// empty string.
Ask askFor(const std::optional<ProfitMarginChoice>& s) {
  if (!s) return {QStringLiteral("stock.traded_margin_total"), std::nullopt, std::nullopt};
  if (s->kind == QLatin1String("Item")) return {QStringLiteral("stock.traded_item_customer_margin"), std::nullopt, s->guid};
  return {QStringLiteral("stock.customer_traded_margin"), s->guid, std::nullopt};
}

// The bill's own item comes first, and a picked item fills in only when the bill names none. With
// customer c1 picked and a bill for item i7 the result is c1, i7 and that bill's voucher; with
// nothing picked and no bill all three are empty strings.
QVariantMap billsArguments(const std::optional<ProfitMarginChoice>& s, const Json* bill) {
  const bool customer = s && s->kind == QLatin1String("Customer");
  QString item = bill ? json::textAt(*bill, "item_guid") : QString();
  if (item.isEmpty() && s && s->kind == QLatin1String("Item")) item = s->guid;
  return {{QStringLiteral("ledgerGuid"), customer ? s->guid : QString()},
          {QStringLiteral("itemGuid"), item},
          {QStringLiteral("voucherGuid"), bill ? json::textAt(*bill, "voucher_guid") : QString()}};
}

// Reads 3 and 3.0 as 3, and 3.5, -2, null or the text "3" as 0. Callers test the result with > 0,
// so an unreadable count hides the note that depends on it.
int lineCount(const Json& v) {
  if (v.is_number_integer()) return int(std::max<qint64>(0, v.get<qint64>()));
  if (v.is_number_float() && v.get<double>() == double(qint64(v.get<double>()))) return int(std::max(0.0, v.get<double>()));
  return 0;
}

}  // namespace traded_margin_card

// The models have this object as parent, so Qt deletes them with it. Figures and bars share a row
// type but expose different roles: tone only for figures, fraction and shade only for bars. A new
// field reaches QML only when it is added to the role list here.
ProfitTradedMarginState::ProfitTradedMarginState(QObject* parent)
    : QObject(parent),
      matches_(new KeyedListModel<ProfitMarginChoice>({{"key", &ProfitMarginChoice::key},
                                                       {"kind", &ProfitMarginChoice::kind},
                                                       {"name", &ProfitMarginChoice::name}},
                                                      [](const ProfitMarginChoice& c) { return c.key; }, this)),
      figures_(new KeyedListModel<ProfitMarginFigure>({{"key", &ProfitMarginFigure::key},
                                                       {"label", &ProfitMarginFigure::label},
                                                       {"amount", &ProfitMarginFigure::amount},
                                                       {"exact", &ProfitMarginFigure::exact},
                                                       {"tone", &ProfitMarginFigure::tone}},
                                                      [](const ProfitMarginFigure& f) { return f.key; }, this)),
      bars_(new KeyedListModel<ProfitMarginFigure>({{"key", &ProfitMarginFigure::key},
                                                    {"label", &ProfitMarginFigure::label},
                                                    {"amount", &ProfitMarginFigure::amount},
                                                    {"exact", &ProfitMarginFigure::exact},
                                                    {"fraction", &ProfitMarginFigure::fraction},
                                                    {"shade", &ProfitMarginFigure::shade}},
                                                   [](const ProfitMarginFigure& f) { return f.key; }, this)),
      exceptions_(new KeyedListModel<ProfitMarginException>({{"key", &ProfitMarginException::key},
                                                             {"index", &ProfitMarginException::index},
                                                             {"title", &ProfitMarginException::title},
                                                             {"bill", &ProfitMarginException::bill},
                                                             {"party", &ProfitMarginException::party},
                                                             {"lines", &ProfitMarginException::lines},
                                                             {"purchases", &ProfitMarginException::purchases}},
                                                            [](const ProfitMarginException& e) { return e.key; }, this)) {}

// A load that is still waiting holds its own copy of this shared flag and reads it on resuming,
// when the object's members are already gone.
ProfitTradedMarginState::~ProfitTradedMarginState() { *alive_ = false; }

void ProfitTradedMarginState::setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                        const QString& toYmd, const QVariant& call, int reloadToken) {
  setInputs(profit_inputs::Inputs{companyGuid, companyName, fromYmd, toYmd, {}, {}, {}, profit_inputs::routeOf(call)}, reloadToken);
}

// Compares the new inputs with the stored ones to decide whether to read again. A new period or
// token keeps the pick, while a new company drops it, because its GUID belongs to the old company.
void ProfitTradedMarginState::setInputs(profit_inputs::Inputs in, int reloadToken) {
  // token_ is empty until the first call, so that call is never taken for a change of company and
  // always goes on to read.
  if (token_ && in.companyGuid != in_.companyGuid) {
    selection_.reset();
    search_.clear();
    emit searchChanged();
  }
  const bool same = token_ && in.companyGuid == in_.companyGuid && in.fromYmd == in_.fromYmd && in.toYmd == in_.toYmd &&
                    *token_ == reloadToken;
  // The name is left out of the comparison and taken over at once, so a renamed company updates
  // the stored name without a new read.
  in_.companyName = in.companyName;
  if (same) return;
  in_ = std::move(in);
  token_ = reloadToken;
  // The choices come from the total for one company and period, so they are read again along with
  // the answer.
  load(true);
}

void ProfitTradedMarginState::setSearchText(const QString& text) {
  if (text == search_) return;
  search_ = text;
  // Matches are renewed before the signal, because noMatch is read in response to it and looks at
  // the size of the model.
  refreshMatches();
  emit searchChanged();
}

// Once the text equals the picked name there is nothing left to suggest, so the list empties. With
// no pick the name counts as "", which also covers an empty search box.
void ProfitTradedMarginState::refreshMatches() {
  const QString chosen = selection_ ? selection_->name : QString();
  matches_->setRows(search_ == chosen ? std::vector<ProfitMarginChoice>{} : traded_margin_card::matchesOf(choices_, search_));
}

// The list is also empty right after a pick, so the last test keeps a picked name from being
// reported as not found.
bool ProfitTradedMarginState::noMatch() const {
  return !search_.isEmpty() && matches_->size() == 0 && search_ != (selection_ ? selection_->name : QString());
}

QString ProfitTradedMarginState::scopeLine() const {
  return selection_ ? selection_->kind + QStringLiteral(" · ") + selection_->name : QStringLiteral("All traded items · all customers");
}

// The index counts rows of the matches now shown, not of choices_. An index outside them is
// ignored.
void ProfitTradedMarginState::select(int index) {
  if (index < 0 || size_t(index) >= matches_->rows().size()) return;
  // The row is copied before refreshMatches replaces the model's rows. Setting the search text to
  // its name is what then closes the list.
  selection_ = matches_->rows()[size_t(index)];
  search_ = selection_->name;
  refreshMatches();
  emit searchChanged();
  // Company and period are unchanged, so the choices still hold and only the answer is read.
  load(false);
}

void ProfitTradedMarginState::selectAll() {
  selection_.reset();
  search_.clear();
  refreshMatches();
  emit searchChanged();
  load(false);
}

void ProfitTradedMarginState::load(bool refreshChoices) { launchAndLog(loadTask(refreshChoices), QStringLiteral("[PROFIT MARGIN] ")); }

// With refreshChoices the total is read first for its choices, and it also serves as the answer
// when nothing is picked. A reload thus takes one read without a pick and two with one; select and
// selectAll take one.
QCoro::Task<void> ProfitTradedMarginState::loadTask(bool refreshChoices) {
  // Marks this load as the newest. If load 4 is waiting when a pick starts load 5, load 4 resumes,
  // sees 4 against 5 and stops without changing anything.
  const int mine = ++counter_;
  reply_.reset();
  phase_ = Phase::Loading;
  // Shows the loading state at once: with the reply cleared, build empties the models and lines,
  // so old figures do not stand under a new selection.
  build();
  // The copy lives in the coroutine itself and outlasts the object. The checks below read it
  // first, since counter_ is a member and may only be touched while the object exists.
  const std::shared_ptr<bool> alive = alive_;
  const CustomerTradedMarginApi api(in_.route);
  const auto ask = [this](const std::optional<ProfitMarginChoice>& s) {
    const traded_margin_card::Ask a = traded_margin_card::askFor(s);
    CustomerTradedMarginAsk out;
    out.companyGuid = in_.companyGuid;
    out.fromDate = in_.fromYmd;
    out.toDate = in_.toYmd;
    out.questionId = a.questionId;
    out.customerGuid = a.customerGuid;
    out.itemGuid = a.itemGuid;
    return out;
  };
  try {
    std::optional<Json> total;
    if (refreshChoices) {
      auto job = api.read(ask(std::nullopt));
      total = co_await std::move(job);
      if (!*alive || mine != counter_) co_return;
      choices_ = traded_margin_card::choicesOf(*total);
      refreshMatches();
    }
    Json answer;
    if (selection_ || !total) {
      auto job = api.read(ask(selection_));
      answer = co_await std::move(job);
    } else {
      answer = std::move(*total);
    }
    if (!*alive || mine != counter_) co_return;
    reply_ = std::move(answer);
    phase_ = Phase::Ready;
  } catch (const std::exception&) {
    // A failed read that is no longer the newest must not put Failed over the state of a later
    // load.
    if (!*alive || mine != counter_) co_return;
    phase_ = Phase::Failed;
  }
  build();
}

// Starts from empty lists and lines and fills them only when a reply is ready, so Loading and
// Failed both leave the card blank. It relies on phase_ and reply_ being set beforehand.
void ProfitTradedMarginState::build() {
  std::vector<ProfitMarginFigure> figures, bars;
  std::vector<ProfitMarginException> exceptions;
  lines_ = {};
  if (phase_ == Phase::Ready && reply_) {
    const Json& s = member(*reply_, "summary");
    const int estimated = traded_margin_card::lineCount(member(s, "estimated_cost_lines"));
    const int uncosted = traded_margin_card::lineCount(member(s, "uncosted_lines"));
    const auto figure = [](const char* key, const QString& label, const Json& v, bool hero) {
      const pd::AmountText t = pd::amountRow(v);
      const std::optional<QString> d = pd::decimalOf(v);
      // Only the margin row is coloured. The test for a nonzero value keeps "-0.00" from showing
      // as a loss: it starts with a minus but gets tone 1, while "-5.00" gets 2.
      const int tone = hero && d ? (d->startsWith(QLatin1Char('-')) && d->toDouble() != 0 ? 2 : 1) : 0;
      return ProfitMarginFigure{QString::fromLatin1(key), label, t.amount, t.exact, tone, -1, 0};
    };
    const QString costLabel = estimated > 0 ? QStringLiteral("Goods cost · includes estimates") : QStringLiteral("Goods cost");
    figures.push_back(figure("margin", QStringLiteral("Traded margin before company expenses"), member(s, "margin"), true));
    figures.push_back(figure("net_sales", QStringLiteral("Net traded sales"), member(s, "net_sales"), false));
    figures.push_back(figure("goods_cost", costLabel, member(s, "goods_cost"), false));
    const Json& pct = member(s, "margin_pct");
    lines_.marginLine = QStringLiteral("Margin ") +
                        (pct.is_null() ? QStringLiteral("Unavailable") : json::valueText(pct) + QLatin1Char('%')) +
                        QStringLiteral(" · Before GST");
    // With uncosted lines the state text is held back and the uncosted note below takes its place.
    if (json::present(s, "state_explanation") && uncosted == 0)
      lines_.stateLine = json::valueText(member(s, "state_explanation"));
    const QString caveat = json::valueText(member(s, "estimate_caveat"));
    if (estimated > 0) {
      lines_.estimateLine =
          QString::number(estimated) + QStringLiteral(" sale lines include estimated cost. ") + caveat;
      lines_.exceptionsSubtitle =
          QString::number(estimated) + QStringLiteral(" sale lines use estimated purchase cost");
      lines_.caveat = caveat;
    }
    if (uncosted > 0)
      lines_.uncostedLine =
          QString::number(uncosted) + QStringLiteral(
                                          " sale or return lines still need purchase cost. Complete traded margin is "
                                          "unavailable; their sales are not profit.");
    const Json& chart = member(s, "sales_cost_chart");
    // Bars need an available chart, both amounts and no uncosted line, since a cost that is only
    // partly known would give a false split of sales.
    if (json::textAt(chart, "state") == QLatin1String("available") && json::present(s, "margin") && json::present(s, "goods_cost") &&
        uncosted == 0) {
      const std::optional<QString> costShare = pd::decimalOf(member(chart, "goods_cost_fraction"));
      const std::optional<QString> marginShare = pd::decimalOf(member(chart, "margin_fraction"));
      // Fractions that do not read draw no bars.
      if (costShare && marginShare) {
        // The length is held between 0 and 1, so a loss with a fraction of -0.2 draws a bar of
        // length 0 while its amount text still shows the real figure.
        const auto bar = [](const char* key, const QString& label, const Json& v, double f, int shade) {
          const pd::AmountText t = pd::amountRow(v);
          return ProfitMarginFigure{QString::fromLatin1(key), label, t.amount, t.exact, 0, std::clamp(f, 0.0, 1.0), shade};
        };
        // Sales is the full length that the other two are measured against: shares of 0.75 and
        // 0.25 give bars of 1, 0.75 and 0.25.
        bars.push_back(bar("sales", QStringLiteral("Traded sales"), member(s, "net_sales"), 1.0, 2));
        bars.push_back(bar("cost", costLabel, member(s, "goods_cost"), costShare->toDouble(), 1));
        bars.push_back(bar("margin", QStringLiteral("Traded margin"), member(s, "margin"), marginShare->toDouble(), 0));
      }
    }
    if (estimated > 0) {
      const Json& bills = member(*reply_, "bills");
      if (bills.is_array())
        for (size_t i = 0; i < bills.size(); ++i) {
          const Json& b = bills[i];
          // Only the JSON value true counts; a missing flag, 1 or "true" leaves the bill out.
          // Skipped bills still use up an index, so estimated bills at 0 and 3 get the keys bill-0
          // and bill-3.
          if (!b.is_object() || member(b, "is_estimated") != true) continue;
          const auto money = [](const Json& v) { return v.is_null() ? QStringLiteral("Unavailable") : OnbFmt::moneyText(v, true); };
          QString itemName = json::present(*reply_, "item_name") ? json::valueText(member(*reply_, "item_name")) : QStringLiteral("Item");
          // The name from the choices wins, then the reply's own item_name, then the word "Item".
          for (const ProfitMarginChoice& c : choices_)
            if (c.kind == QLatin1String("Item") && c.guid == json::textAt(b, "item_guid")) {
              itemName = c.name;
              break;
            }
          QStringList purchases;
          const Json& provenance = member(b, "estimate_provenance");
          if (provenance.is_array())
            for (const Json& p : provenance)
              purchases << QStringLiteral("Purchase ") + json::valueText(member(p, "purchase_voucher_number")) + QStringLiteral(" · ") +
                               OnbFmt::date(json::textAt(p, "purchase_date")) + QStringLiteral(" · Rate ") + money(member(p, "purchase_rate"));
          // Values are matched to the struct's fields by position. The last is the bill's place in
          // the reply, which openBills uses to find the same bill again.
          exceptions.push_back({QStringLiteral("bill-%1").arg(i), itemName + QStringLiteral(" · Estimated cost"),
                                QStringLiteral("Bill ") + json::valueText(member(b, "voucher_number")) + QStringLiteral(" · ") +
                                    OnbFmt::date(json::textAt(b, "date")),
                                json::valueText(member(b, "party")),
                                QStringLiteral("Sales ") + money(member(b, "sales_value")) + QStringLiteral("\nEstimated goods cost ") +
                                    money(member(b, "cost_value")) + QStringLiteral("\nEstimated traded margin ") + money(member(b, "margin")),
                                purchases.join(QLatin1Char('\n')), int(i)});
        }
    }
  }
  figures_->setRows(std::move(figures));
  bars_->setRows(std::move(bars));
  exceptions_->setRows(std::move(exceptions));
  // Sent last, so a reader of phase or lines finds the models already up to date.
  emit answerChanged();
}

// The default of -1, an index past the end or a missing reply leaves bill null, and the page then
// opens for the whole selection instead of one voucher.
void ProfitTradedMarginState::openBills(int billIndex) {
  const Json* bill = nullptr;
  if (billIndex >= 0 && reply_) {
    const Json& bills = member(*reply_, "bills");
    if (bills.is_array() && size_t(billIndex) < bills.size()) bill = &bills[size_t(billIndex)];
  }
  QVariantMap p = profit_inputs::properties(in_);
  p.insert(QStringLiteral("questionId"), QStringLiteral("stock.customer_traded_margin_bills"));
  // Inserted last, so these values replace any of the same name among the page's general
  // properties.
  const QVariantMap args = traded_margin_card::billsArguments(selection_, bill);
  for (auto it = args.begin(); it != args.end(); ++it) p.insert(it.key(), it.value());
  services_->open(ScreenIds::customerTradedMargin, p);
}
