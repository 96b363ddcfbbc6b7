/*
 * Reads a payment-speed comparison into a headline, two bill groups with their bars, axis labels
 * and a date line. The state object keeps the answer and builds the group rows from it, once on
 * construction and again in setAnswer, which then emits answerChanged. setAnswerValue converts its
 * value to a record and goes through setAnswer.
 */
#include "final/customer_analysis/kit/customer_payment_speed_concern.h"

#include "core/reply_check.h"
#include "final/customer_analysis/kit/bill_journey_screen.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace payment_speed_concern {

QString headline(const Json& answer) {
  const Json v = customer_readers::map(json::find(answer, "velmora"));
  // The nested map's headline wins over the answer's own; v is a local because h may point into
  // it.
  for (const Json* h : {json::find(v, "headline"), json::find(answer, "headline")})
    if (const std::optional<QString> t = customer_readers::clean(h)) return *t;
  return QStringLiteral("Comparison unavailable");
}

std::optional<double> fraction(const Json* value) {
  const std::optional<double> n = customer_readers::number(value);
  // std::clamp would let NaN through, so non-finite numbers are dropped first. After that 1.4
  // becomes 1 and -0.2 becomes 0.
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return std::clamp(*n, 0.0, 1.0);
}

std::vector<GroupLine> groups(const Json& answer) {
  const Json v = customer_readers::map(json::find(answer, "velmora"));
  const QString size = json::valueText(json::member(answer, "sample_size"));
  std::vector<GroupLine> out;
  // Both lines are made even for an empty answer, earlier first. The name also forms the field
  // read for the bar, such as earlier_fraction.
  for (const char* g : {"earlier", "recent"}) {
    const Json group = customer_readers::map(json::find(answer, g));
    GroupLine line;
    line.key = QString::fromLatin1(g);
    line.label = (line.key == u"earlier" ? QStringLiteral("Earlier ") : QStringLiteral("Recent ")) + size + QStringLiteral(" bills");
    line.figure = QbQty::format(customer_readers::number(json::find(group, "median_days"))) + QStringLiteral(" days");
    line.fraction = fraction(json::find(v, (std::string(g) + "_fraction").c_str()));
    out.push_back(std::move(line));
  }
  return out;
}

QStringList axisLabels(const Json& answer) {
  const Json v = customer_readers::map(json::find(answer, "velmora"));
  QStringList out;
  if (const Json* labels = json::find(v, "axis_labels"); labels && labels->is_array())
    for (const Json& l : *labels) out << json::valueText(l);
  return out;
}

QString asOnLine(const Json& answer) {
  return QStringLiteral("As on ") + OnbFmt::date(json::valueText(json::member(answer, "as_on")));
}

// The limit is 14.5 at a scale of 1.3, which is 18.85; the small margin keeps rounding from
// tipping exactly 1.3 over it. A scale of 1.31 gives 18.995 and returns true.
bool figuresUnder(double textScale) { return 14.5 * textScale > 18.85 + 1e-9; }

}  // namespace payment_speed_concern

namespace psc = payment_speed_concern;

// The fraction role gives 0 when there is none, so barShown is what tells a missing bar from a
// real zero.
CustomerPaymentSpeedConcernState::CustomerPaymentSpeedConcernState(QObject* parent)
    : QObject(parent),
      groups_(new KeyedListModel<psc::GroupLine>(
          {{"key", &psc::GroupLine::key},
           {"label", &psc::GroupLine::label},
           {"figure", &psc::GroupLine::figure},
           {"barShown", [](const psc::GroupLine& g) { return g.fraction.has_value(); }},
           {"fraction", [](const psc::GroupLine& g) { return g.fraction.value_or(0); }},
           {"barOpacity", [](const psc::GroupLine& g) { return g.key == u"earlier" ? 0.48 : 1.0; }}},
          [](const psc::GroupLine& g) { return g.key; }, this)) {
  groups_->setRows(psc::groups(answer_));
}

void CustomerPaymentSpeedConcernState::setAnswer(Json answer) {
  answer_ = answer.is_object() ? std::move(answer) : Json::object();
  groups_->setRows(psc::groups(answer_));
  Q_EMIT answerChanged();
}

void CustomerPaymentSpeedConcernState::setAnswerValue(const QVariant& answer) {
  setAnswer(bill_journey::billRecordOf(answer).value_or(Json::object()));
}

Json CustomerPaymentSpeedConcernState::informationFields() const {
  Json out = Json::object();
  // operator[] on a const object needs the key to exist, so contains is asked first.
  const Json info = customer_readers::map(answer_.is_object() && answer_.contains("field_info") ? &answer_["field_info"] : nullptr);
  // Wraps the values one by one: a field "due" with text T becomes "due" with a map whose info is
  // T.
  for (auto it = info.begin(); it != info.end(); ++it) out[it.key()] = Json{{"info", it.value()}};
  return out;
}
