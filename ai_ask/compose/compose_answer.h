#pragma once
// The records a compose run passes around: windows, requests and reads of one step, the run of a step,
// and the composed answer with every figure it can carry. Each is an immutable value: made once from its
// fields (read through ->), never changed after; a changed answer is a new record.
#include "ai_ask/compose/compose_plan.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace compose {

// An immutable record over a plain field struct: built once, read through ->, replaced whole.
template <typename F>
class ComposeRecord {
 public:
  using Fields = F;
  explicit ComposeRecord(F fields) : f_(std::move(fields)) {}
  const F* operator->() const { return &f_; }
  const F& fields() const { return f_; }

 private:
  F f_;
};

// Where a window came from: the screen, an earlier plan question, the question itself, or worked out
// as the earlier side of a comparison.
enum class ComposePeriodSource { window, chat, sentence, comparison };
QString toString(ComposePeriodSource source);  // "window", ...

struct ComposeWindowFields {
  QString from;
  QString to;
  ComposePeriodSource source = ComposePeriodSource::window;
  std::optional<QString> label{};
};
class ComposeWindow : public ComposeRecord<ComposeWindowFields> {
 public:
  using ComposeRecord::ComposeRecord;
  ComposeWindow(QString from, QString to, ComposePeriodSource source, std::optional<QString> label = std::nullopt)
      : ComposeRecord({std::move(from), std::move(to), source, std::move(label)}) {}
  // By dates alone: the source and label name the window, they do not make it another.
  bool operator==(const ComposeWindow& other) const {
    return fields().from == other->from && fields().to == other->to;
  }
  QString toString() const;  // 20240401..20240430 (window)
};

struct ComposeEntityFields {
  QString key;  // the name kind the step names it under
  QString guid;
  QString name;
  bool operator==(const ComposeEntityFields&) const = default;
};
class ComposeEntity : public ComposeRecord<ComposeEntityFields> {
 public:
  using ComposeRecord::ComposeRecord;
  bool operator==(const ComposeEntity& o) const { return fields() == o.fields(); }
};

// A step's resolved names by name kind.
using ComposeEntities = QMap<QString, ComposeEntity>;

struct ComposeRequestFields {
  ComposeEntities names;
  QString id;
  QString companyGuid;
  QString from;
  QString to;
};
using ComposeRequest = ComposeRecord<ComposeRequestFields>;

enum class ComposeState { ready, partial, zero, unavailable };

// One row of a read. Several rows of a read may share a key; their values then add up.
struct ComposeRowFields {
  QString key;
  QString label;
  std::optional<double> value{};
  bool operator==(const ComposeRowFields&) const = default;
};
class ComposeRow : public ComposeRecord<ComposeRowFields> {
 public:
  using ComposeRecord::ComposeRecord;
  bool operator==(const ComposeRow& o) const { return fields() == o.fields(); }
};

struct ComposeReadFields {
  QString id;
  QString label;
  QString from;
  QString to;
  ComposeState state = ComposeState::ready;
  std::optional<double> figure{};
  QList<ComposeRow> rows{};
  QString basisLine{};
  QStringList notes{};
  std::optional<QString> unavailableReason{};
  bool asOn = false;
  std::optional<QString> booksEndYmd{};
};
class ComposeRead : public ComposeRecord<ComposeReadFields> {
 public:
  using ComposeRecord::ComposeRecord;
  bool hasFigure() const { return fields().state != ComposeState::unavailable && fields().figure.has_value(); }
};

struct ComposeStepRunFields {
  ComposeStep step;
  ComposeWindow window;
  QString label;
  std::optional<ComposeRead> read{};
  ComposeEntities names{};
  std::optional<QString> error{};
};
class ComposeStepRun : public ComposeRecord<ComposeStepRunFields> {
 public:
  using ComposeRecord::ComposeRecord;
  static ComposeStepRun succeeded(ComposeStep step, ComposeWindow window, QString label, ComposeRead read,
                                  ComposeEntities names);
  static ComposeStepRun failed(ComposeStep step, ComposeWindow window, QString label, QString error,
                               ComposeEntities names);
  bool ok() const { return fields().read.has_value() && !fields().error.has_value(); }
  // The resolved names in the step's order, or else the names as the plan wrote them, joined by " / ".
  QString who() const;
};

struct ComposedFactFields {
  QString label;
  QString who;
  std::optional<double> figure{};
  bool asOn = false;
  QString from{};
  QString to{};
};
using ComposedFact = ComposeRecord<ComposedFactFields>;

struct ComposedChangeFields {
  std::optional<double> current{};
  std::optional<double> earlier{};
  std::optional<double> difference{};
  std::optional<double> percent{};
};
using ComposedChange = ComposeRecord<ComposedChangeFields>;

struct ComposedRowFields {
  QString key;
  QString label;
  QList<std::optional<double>> values{};
  QList<bool> blank{};
};
using ComposedRow = ComposeRecord<ComposedRowFields>;

struct ComposedTableFields {
  QList<qint64> withFigure{};
  QList<bool> complete{};
  QStringList columns{};
  QList<ComposedRow> rows{};
  std::optional<ComposedRow> other{};
  qint64 otherCount = 0;
  QList<std::optional<double>> totals{};
  QList<std::optional<bool>> ties{};
  qint64 rowCount = 0;
};
class ComposedTable : public ComposeRecord<ComposedTableFields> {
 public:
  using ComposeRecord::ComposeRecord;
  // No column disagrees with its headline; columns without a headline do not count.
  bool tiesToHeadline() const;
};

struct ComposedPointFields {
  QString key;
  QString label;
  std::optional<double> value{};
  std::optional<double> comparedValue{};
};
using ComposedPoint = ComposeRecord<ComposedPointFields>;

struct ComposedSeriesFields {
  QList<ComposedPoint> points{};
  std::optional<double> total{};
  std::optional<double> comparedTotal{};
  bool compared = false;
};
using ComposedSeries = ComposeRecord<ComposedSeriesFields>;

struct ComposedRatioRowFields {
  QString key;
  QString label;
  std::optional<double> top{};
  std::optional<double> bottom{};
  std::optional<double> percent{};
};
using ComposedRatioRow = ComposeRecord<ComposedRatioRowFields>;

struct ComposedRatioFields {
  QString label;
  QString topLabel;
  QString bottomLabel;
  ComposedRatioRow total;
  QList<ComposedRatioRow> rows{};
  qint64 withRatio = 0;
  qint64 matching = 0;
  qint64 noBottom = 0;
  std::optional<QString> filterLine{};
};
using ComposedRatio = ComposeRecord<ComposedRatioFields>;

struct ComposedPairRatioFields {
  QString label;
  qint64 top = 0;
  qint64 bottom = 0;
};
using ComposedPairRatio = ComposeRecord<ComposedPairRatioFields>;

struct ComposedBridgeStepFields {
  QString label;
  double amount = 0;
};
using ComposedBridgeStep = ComposeRecord<ComposedBridgeStepFields>;

struct ComposedBridgeFields {
  double start = 0;
  double end = 0;
  QList<ComposedBridgeStep> steps{};
  std::optional<double> other{};
  qint64 otherCount = 0;
};
using ComposedBridge = ComposeRecord<ComposedBridgeFields>;

struct ComposedStatFields {
  QString label;
  double value = 0;  // a percentage, always finite
};
using ComposedStat = ComposeRecord<ComposedStatFields>;

// A row condition as the row code sees it: the six fields of a plan condition.
using ComposeRowTest = ComposeCondition;

struct ComposedFilterSummaryFields {
  QList<ComposeRowTest> tests{};
  qint64 matched = 0;
  qint64 tested = 0;
  QList<std::optional<double>> matchedSums{};
  QList<std::optional<double>> totals{};
};
using ComposedFilterSummary = ComposeRecord<ComposedFilterSummaryFields>;

class ComposedAnswer;

struct ComposedAnswerFields {
  ComposePlan plan;
  QList<ComposeStepRun> runs{};
  QString planLine{};
  std::optional<ComposedChange> change{};
  std::optional<ComposedTable> table{};
  std::optional<ComposedSeries> series{};
  std::optional<QList<ComposedFact>> facts{};
  std::optional<ComposedRatio> ratio{};
  std::optional<ComposedBridge> bridge{};
  std::vector<ComposedAnswer> parts{};
  QList<ComposedStat> stats{};
  std::optional<ComposedPairRatio> pairRatio{};
  std::optional<ComposedFilterSummary> filterSummary{};
  QStringList notes{};
  std::optional<QString> refusal{};
};

class ComposedAnswer : public ComposeRecord<ComposedAnswerFields> {
 public:
  using ComposeRecord::ComposeRecord;
  // The plan with its refusal and nothing else: no runs, no plan line, no figures.
  static ComposedAnswer refused(ComposePlan plan, QString refusal);
  // Any run failed here or in a part.
  bool anyFailed() const;
  // A copy with the key statistics and the pair ratio; a refusal comes back as it is.
  ComposedAnswer withStats(QList<ComposedStat> stats, std::optional<ComposedPairRatio> pairRatio) const;
};

// The change from earlier to current: a difference under 0.01 is none, a percentage only over an earlier
// figure above 0.01.
ComposedChange composeChange(std::optional<double> current, std::optional<double> earlier);

}  // namespace compose
