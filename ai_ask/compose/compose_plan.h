#pragma once
// A compose plan: the model's request for several reads combined into one answer, checked strictly
// against the menu and the engine's limits. Refusals are returned sentences, never thrown; a plan that
// passes is an immutable value the runner, the figures and the writer share.
#include "core/json.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>  // periods are held as JSON values
#include <optional>
#include <vector>

namespace compose {

// Declaration order matters: callers branch on comparePeriods being first and ratio last.
enum class ComposeShape { comparePeriods, compareEntities, pairMeasures, trend, rank, explain, several, grid, ratio };

QString shapeJsonName(ComposeShape shape);  // "compare_periods"
QString shapeValueName(ComposeShape shape);  // "comparePeriods", as trace lines show it
std::optional<ComposeShape> shapeFromJsonName(const QString& name);

// A step's names: name kind to name text, in the order the plan gave them.
using ComposeNames = QList<QPair<QString, QString>>;

class ComposeStep {
 public:
  // period: the period object as the plan carries it, or none.
  ComposeStep(QString id, std::optional<Json> period, ComposeNames names);

  const QString& id() const { return id_; }
  const std::optional<Json>& period() const { return period_; }
  const ComposeNames& names() const { return names_; }

  bool operator==(const ComposeStep& other) const;
  size_t hash() const;
  QString toString() const;  // ComposeStep(<id>, <period>, <names>)

 private:
  QString id_;
  std::optional<Json> period_;
  ComposeNames names_;
};

struct ComposeCondition {
  QString on;
  QString op;
  std::optional<double> value;
  std::optional<double> value2;
  int series = 0;
  std::optional<QString> text;
  bool operator==(const ComposeCondition&) const = default;
};

struct ComposeFilter {
  QString op;  // "above" or "below"
  double value = 0;  // a percentage
  // Strictly above or below the value; NaN never passes.
  bool keeps(double percent) const {
    if (op == QLatin1String("above")) return percent > value;
    if (op == QLatin1String("below")) return percent < value;
    return false;
  }
  bool operator==(const ComposeFilter&) const = default;
};

class ComposePlan {
 public:
  struct Fields {
    ComposeShape shape = ComposeShape::comparePeriods;
    QList<ComposeStep> steps{};
    std::optional<QString> compare{};
    std::optional<QString> order{};
    std::optional<qint64> rows{};
    std::optional<QString> reason{};
    QString bucket = QStringLiteral("month");
    std::vector<ComposePlan> parts{};
    QList<std::optional<Json>> periods{};
    std::optional<QString> ratioId{};
    std::optional<ComposeFilter> filter{};
    QString view = QStringLiteral("auto");
    std::optional<QString> title{};
    QList<ComposeCondition> where{};
  };

  explicit ComposePlan(Fields fields);

  ComposeShape shape() const { return f_.shape; }
  const QList<ComposeStep>& steps() const { return f_.steps; }
  const std::optional<QString>& compare() const { return f_.compare; }
  const std::optional<QString>& order() const { return f_.order; }
  const std::optional<qint64>& rows() const { return f_.rows; }
  const std::optional<QString>& reason() const { return f_.reason; }
  const QString& bucket() const { return f_.bucket; }
  const std::vector<ComposePlan>& parts() const { return f_.parts; }
  const QList<std::optional<Json>>& periods() const { return f_.periods; }
  const std::optional<QString>& ratioId() const { return f_.ratioId; }
  const std::optional<ComposeFilter>& filter() const { return f_.filter; }
  const QString& view() const { return f_.view; }
  const std::optional<QString>& title() const { return f_.title; }
  const QList<ComposeCondition>& where() const { return f_.where; }

  // Every field, for building a changed copy.
  const Fields& fields() const { return f_; }

  // Field by field; periods compare as JSON values (5 equals 5.0).
  bool operator==(const ComposePlan& other) const;

 private:
  Fields f_;
};

struct ComposePlanParse {
  std::optional<ComposePlan> plan;
  std::optional<QString> error;
  bool ok() const { return plan.has_value(); }
};

ComposePlanParse parseComposePlan(const Json& plan, const QSet<QString>& composableIds,
                                  const QSet<QString>& menuIds, const QSet<QString>& composeRatioIds,
                                  bool nested = false);

// One of the fourteen assistant period kinds (by the value's text form) or "fy_quarter".
bool composeKnownPeriodKind(const Json& kind);
std::optional<QString> composeCleanTitle(const Json& value);

// Both absent, or both present with the same keys whose values have the same text form.
bool composeMapEq(const std::optional<Json>& a, const std::optional<Json>& b);
bool composeNamesEq(const ComposeNames& a, const ComposeNames& b);

// The plan JSON again, in the fixed key order; the parser reads it back to an equal plan.
Json composePlanToJson(const ComposePlan& plan);
// {"kind": "custom", "from": from, "to": to}
Json composeCustomPeriod(const QString& fromYmd, const QString& toYmd);

struct ComposeDates {
  QString fromYmd;
  QString toYmd;
};
// The plan with the dates the user picked on the screen: current for the answer's (later) period,
// compared for the earlier side of a period comparison or an explanation.
ComposePlan composePlanWithPeriods(const ComposePlan& plan, const std::optional<ComposeDates>& current,
                                   const std::optional<ComposeDates>& compared);

}  // namespace compose

template <>
struct std::hash<compose::ComposeStep> {
  size_t operator()(const compose::ComposeStep& s) const noexcept { return s.hash(); }
};
