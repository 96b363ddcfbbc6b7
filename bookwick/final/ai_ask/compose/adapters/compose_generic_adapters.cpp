/*
 * Turns the question menu into compose adapters, and one generic answer into a compose read.
 * composeGenericAdapters filters the menu through composeGenericEligible and gives each kept
 * listing a read that asks the shared ComposeGenericAnswers, then hands the answer to
 * composeReadFromGenericAnswer. That reader lets the answer's own mode and presentation say where
 * the headline, state and rows are. An answer that is not in rupees or states no period throws,
 * while a reply without an answer becomes an unavailable read.
 */
#include "final/ai_ask/compose/adapters/compose_generic_adapters.h"

#include "final/ai_ask/compose/adapters/compose_readers.h"
#include "final_records/expense_head_lists.h"
#include "services/api/cloud_route.h"

#include <nlohmann/json.hpp>

namespace compose {

namespace {

// Matched by exact id in composeGenericEligible, after the listing's own properties have passed.
// The set is built at the first call and shared from then on.
const QSet<QString>& excludedIds() {
  static const QSet<QString> ids = {
      // answered by screens or rules of their own
      QStringLiteral("B4"), QStringLiteral("B7"), QStringLiteral("B8"), QStringLiteral("R12"),
      QStringLiteral("customer.sales_payment_warning"), QStringLiteral("expenses.head_by_month"),
      QStringLiteral("expenses.money_went"), QStringLiteral("expenses.monthly"), QStringLiteral("expenses.movement"),
      QStringLiteral("expenses.sales_growth"), QStringLiteral("sales.items.returns"),
      QStringLiteral("sales.movement_drivers"), QStringLiteral("sales.pending_orders"),
      // not one rupee figure over a window
      QStringLiteral("sales.dashboard.places"), QStringLiteral("S5"), QStringLiteral("sales.items.top_by_quantity"),
      QStringLiteral("sales.items.change_vs_previous_period"), QStringLiteral("sales.items.active_without_sales"),
      QStringLiteral("sales.items.recent_selling_rate_trend"), QStringLiteral("item.rate_range")};
  return ids;
}

QString textOrEmpty(const Json* v) {
  if (!v || v->is_null()) return {};
  return json::textForm(*v);
}

// A field name set by the answer's mode. None when there is no mode or it lacks the key, which
// lets the caller fall back to the presentation.
std::optional<QString> modeText(const FinalQuestionAnswer& answer, const char* key) {
  const Json* mode = answer.mode();
  if (!mode || !mode->is_object()) return std::nullopt;
  return json::string(*mode, key);
}

}  // namespace

QCoro::Task<FinalQuestionAnswer> ComposeGenericAnswers::answer(QString questionId, QString companyGuid, QString fromYmd,
                                                                QString toYmd) const {
  const CallRoutePtr route = orCloud(rpc_);
  Json params = Json::object();
  params["questionId"] = json::fromQString(questionId);
  params["companyGuid"] = json::fromQString(companyGuid);
  params["fromDate"] = json::fromQString(fromYmd);
  params["toDate"] = json::fromQString(toYmd);
  params["selections"] = Json::object();
  Json reply = co_await route->call(QStringLiteral("getFinalQuestionAnswer"), std::move(params));
  co_return FinalQuestionAnswer::fromReply(std::move(reply));
}

// A question that must have a selection is left out because ComposeGenericAnswers::answer sends an
// empty selections object and could not supply one.
bool composeGenericEligible(const FinalQuestionListing& listing) {
  if (!listing.callable()) return false;
  if (listing.destination()) return false;
  if (const Json* subject = listing.subject(); subject && subject->is_object())
    if (json::boolean(*subject, "selection_required") == true) return false;
  return !excludedIds().contains(listing.id()) && !expenseHeadListIds().contains(listing.id());
}

QString composeGenericLabel(const FinalQuestionListing& listing) {
  QString label = listing.wording().trimmed();
  if (label.endsWith(QLatin1Char('?'))) label = label.chopped(1).trimmed();
  return label.isEmpty() ? listing.id() : label;
}

ComposeRead composeReadFromGenericAnswer(const ComposeRequest& request, const FinalQuestionAnswer& answer,
                                         const QString& label) {
  const FinalQuestionPresentation& p = answer.presentation();
  ComposeReadFields f;
  f.id = request->id;
  f.label = label;
  f.basisLine = p.basisLine();
  const Json* data = answer.answer();
  // With no answer there are no selections to take the period from, so the request's dates stand
  // in and the read is unavailable.
  if (!data) {
    f.from = request->from;
    f.to = request->to;
    f.state = ComposeState::unavailable;
    f.unavailableReason = answer.unavailableReason().value_or(QStringLiteral("no answer for this period"));
    return ComposeRead(std::move(f));
  }
  // The unit is tested three ways before any figure is read: the presentation's quantity mark, the
  // hero's measure, and the unit listed for the value field. A field without a listed unit passes.
  if (p.quantity()) throw ComposeReadError(QStringLiteral("this answer is a quantity, not rupees"));
  if (const Json* measure = composeAtPath(*data, QStringLiteral("hero.measure")); measure && measure->is_string()) {
    const QString m = json::toQString(measure->get_ref<const std::string&>());
    if (m == QLatin1String("quantity") || m == QLatin1String("rate"))
      throw ComposeReadError(QStringLiteral("this answer is not a rupee figure"));
  }
  QString valueField;
  // The mode's field wins over the presentation's, since the same question can show a different
  // headline in another mode. The presentation needs a hero only when the mode names no field.
  if (const auto fromMode = modeText(answer, "hero_value_field")) {
    valueField = *fromMode;
  } else {
    const Json* hero = json::object(p.map(), "hero");
    if (!hero) throw FormatError(QStringLiteral("the presentation has no hero"));
    valueField = json::string(*hero, "value_field").value_or(QString());
  }
  if (const Json* info = json::object(p.information(), json::toStd(valueField)))
    if (const auto unit = json::string(*info, "unit"))
      if (*unit != QLatin1String("rupees") && *unit != QLatin1String("INR"))
        throw ComposeReadError(QStringLiteral("this answer is not a rupee figure"));

  const Json& selections = answer.selections();
  // Dates lose their hyphens, so "2024-04-01" becomes "20240401". A missing or null date gives an
  // empty text, which is refused below.
  auto dateOf = [&](const char* key) {
    const auto it = selections.find(key);
    return (it == selections.end() ? QString() : textOrEmpty(&*it)).remove(QLatin1Char('-')).trimmed();
  };
  // The period is the one the answer says it covers, not the one asked for, so a reply for other
  // dates shows its own window.
  f.from = dateOf("from_date");
  f.to = dateOf("to_date");
  if (f.from.isEmpty() || f.to.isEmpty())
    throw ComposeReadError(QStringLiteral("the answer did not say which period it covers"));

  f.figure = valueField.isEmpty() ? std::nullopt : composeLenientReader(composeAtPath(*data, valueField));
  // Any state text other than "partial" or "zero", an absent one included, counts as ready; the
  // check at the end can still turn the read unavailable.
  const QString state = textOrEmpty(composeAtPath(*data, p.answerStateField()));
  f.state = state == QLatin1String("partial") ? ComposeState::partial
            : state == QLatin1String("zero")  ? ComposeState::zero
                                               : ComposeState::ready;

  std::optional<QString> identity;
  if (const auto drill = p.drill()) identity = json::string(drill->map(), "parent_identity_field");
  std::optional<QString> rowValue = modeText(answer, "row_value_field");
  if (!rowValue) rowValue = p.rowValueField();
  // Rows need both a field that identifies them and a field that holds their amount. If either is
  // not named, the read carries its headline alone.
  if (identity && rowValue) {
    const QString labelField = p.rowLabelField();
    QSet<QString> seen;
    for (const auto& r : answer.rows()) {
      const QString key = textOrEmpty(composeAtPath(*r, *identity));
      if (key.isEmpty() || seen.contains(key)) {
        f.rows.clear();  // broken identities: the figure stands, the rows do not
        break;
      }
      seen.insert(key);
      QString rowLabel = textOrEmpty(composeAtPath(*r, labelField));
      if (rowLabel.isEmpty()) rowLabel = textOrEmpty(composeAtPath(*r, QStringLiteral("name")));
      if (rowLabel.isEmpty()) rowLabel = key;
      f.rows.append(ComposeRow({key, rowLabel, composeLenientReader(composeAtPath(*r, *rowValue))}));
    }
  }
  // This overrides a zero or partial state set above: without a headline and without rows there is
  // nothing to show.
  if (!f.figure && f.rows.isEmpty()) {
    f.state = ComposeState::unavailable;
    f.unavailableReason = QStringLiteral("the answer states no figure");
  }
  return ComposeRead(std::move(f));
}

QList<ComposeAdapter> composeGenericAdapters(const QList<FinalQuestionListing>& menu, ComposeGenericAnswersPtr genericAnswer,
                                             const QSet<QString>& takenIds) {
  if (!genericAnswer) genericAnswer = std::make_shared<const ComposeGenericAnswers>();
  QList<ComposeAdapter> out;
  QSet<QString> made;
  for (const FinalQuestionListing& listing : menu) {
    // Ids in takenIds already have an adapter elsewhere, and made stops a second adapter when the
    // menu lists an id twice; the first listing wins.
    if (takenIds.contains(listing.id()) || made.contains(listing.id()) || !composeGenericEligible(listing)) continue;
    made.insert(listing.id());
    ComposeAdapter a;
    a.id = listing.id();
    a.label = composeGenericLabel(listing);
    a.generic = true;
    a.acrossPeriods = true;
    a.listsRows = true;
    // Copied out for the read to capture, because the adapter itself is moved into the list below.
    const QString label = a.label;
    a.read = [genericAnswer, label](ComposeRequest request) -> QCoro::Task<ComposeRead> {
      const FinalQuestionAnswer answer =
          co_await genericAnswer->answer(request->id, request->companyGuid, request->from, request->to);
      co_return composeReadFromGenericAnswer(request, answer, label);
    };
    out.append(std::move(a));
  }
  return out;
}

}  // namespace compose
