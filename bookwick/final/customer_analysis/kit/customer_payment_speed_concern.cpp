#include "final/customer_analysis/kit/customer_payment_speed_concern.h"

#include "final/customer_analysis/kit/bill_journey_screen.h"
#include "final/customer_analysis/kit/customer_readers.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace payment_speed_concern {
namespace {
const Json* at(const Json& m, const char* key) {
  if (!m.is_object()) return nullptr;
  const auto it = m.find(key);
  return it == m.end() ? nullptr : &*it;
}
QString textOf(const Json* v) {
  if (!v || v->is_null()) return {};
  return v->is_string() ? json::toQString(v->get<std::string>()) : json::textForm(*v);
}
}  // namespace

QString headline(const Json& answer) {
  const Json v = customer_readers::map(at(answer, "velmora"));
  for (const Json* h : {at(v, "headline"), at(answer, "headline")})
    if (const std::optional<QString> t = customer_readers::clean(h)) return *t;
  return QStringLiteral("Comparison unavailable");
}

std::optional<double> fraction(const Json* value) {
  const std::optional<double> n = customer_readers::number(value);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return std::clamp(*n, 0.0, 1.0);
}

std::vector<GroupLine> groups(const Json& answer) {
  const Json v = customer_readers::map(at(answer, "velmora"));
  const QString size = textOf(at(answer, "sample_size"));
  std::vector<GroupLine> out;
  for (const char* g : {"earlier", "recent"}) {
    const Json group = customer_readers::map(at(answer, g));
    GroupLine line;
    line.key = QString::fromLatin1(g);
    line.label = (line.key == u"earlier" ? QStringLiteral("Earlier ") : QStringLiteral("Recent ")) + size + QStringLiteral(" bills");
    line.figure = QbQty::format(customer_readers::number(at(group, "median_days"))) + QStringLiteral(" days");
    line.fraction = fraction(at(v, (std::string(g) + "_fraction").c_str()));
    out.push_back(std::move(line));
  }
  return out;
}

QStringList axisLabels(const Json& answer) {
  const Json v = customer_readers::map(at(answer, "velmora"));
  QStringList out;
  if (const Json* labels = at(v, "axis_labels"); labels && labels->is_array())
    for (const Json& l : *labels) out << textOf(&l);
  return out;
}

QString asOnLine(const Json& answer) {
  return QStringLiteral("As on ") + OnbFmt::date(textOf(at(answer, "as_on")));
}

bool figuresUnder(double textScale) { return 14.5 * textScale > 18.85 + 1e-9; }

}  // namespace payment_speed_concern

namespace psc = payment_speed_concern;

void CustomerPaymentSpeedConcernState::setAnswer(Json answer) {
  answer_ = answer.is_object() ? std::move(answer) : Json::object();
  Q_EMIT answerChanged();
}

void CustomerPaymentSpeedConcernState::setAnswerValue(const QVariant& answer) {
  setAnswer(bill_journey::billRecordOf(answer).value_or(Json::object()));
}

QVariantList CustomerPaymentSpeedConcernState::groups() const {
  QVariantList out;
  for (const psc::GroupLine& g : psc::groups(answer_))
    out << QVariantMap{{u"key"_qs, g.key},
                       {u"label"_qs, g.label},
                       {u"figure"_qs, g.figure},
                       {u"barShown"_qs, g.fraction.has_value()},
                       {u"fraction"_qs, g.fraction.value_or(0)},
                       {u"barOpacity"_qs, g.key == u"earlier" ? 0.48 : 1.0}};
  return out;
}

Json CustomerPaymentSpeedConcernState::informationFields() const {
  Json out = Json::object();
  const Json info = customer_readers::map(answer_.is_object() && answer_.contains("field_info") ? &answer_["field_info"] : nullptr);
  for (auto it = info.begin(); it != info.end(); ++it) out[it.key()] = Json{{"info", it.value()}};
  return out;
}
