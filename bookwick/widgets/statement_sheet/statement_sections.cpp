/*
 * Turns statement sections into the maps QML draws from, with the amounts formatted once in the
 * constructor. Copies share one Data block, so a width measured through one copy is found by the
 * others. columnWidth() is const yet writes to that shared cache without a lock, so copies must
 * not call it from several threads at once.
 */
#include "widgets/statement_sheet/statement_sections.h"

#include <QVariantMap>
#include <utility>

struct StatementSections::Data {
  std::vector<StatementSection> sections;
  MeasureFor measureFor;
  QVariantList list;
  // (text scale, width) pairs already measured; a sheet sees one or two scales in its life.
  std::vector<std::pair<double, double>> widths;
};

namespace {

// A missing figure becomes a dash with its shown flag false, while a real zero reads 0.00 with the
// flag true. The flag tests presence only: a NaN figure also reads as a dash but keeps it true.
QVariantMap rowMap(const StatementRow& row) {
  const std::optional<double> left = row.leftFigure(), right = row.rightFigure();
  return {{QStringLiteral("name"), row.name()},
          {QStringLiteral("tag"), row.tag().value_or(QString())},
          {QStringLiteral("blank"), row.isBlank()},
          {QStringLiteral("left"), left ? statementAmount(*left) : QStringLiteral("—")},
          {QStringLiteral("right"), right ? statementAmount(*right) : QStringLiteral("—")},
          {QStringLiteral("leftShown"), left.has_value()},
          {QStringLiteral("rightShown"), right.has_value()}};
}

QVariantMap sectionMap(const StatementSection& section) {
  QVariantList rows;
  rows.reserve(qsizetype(section.rows().size()));
  for (const StatementRow& row : section.rows()) rows << rowMap(row);
  return {{QStringLiteral("heading"), section.title().value_or(QString())},
          {QStringLiteral("rows"), rows},
          {QStringLiteral("totalLabel"), section.totalLabel()},
          {QStringLiteral("leftTotal"), statementAmount(section.leftTotal())},
          {QStringLiteral("rightTotal"), statementAmount(section.rightTotal())}};
}

}  // namespace

StatementSections::StatementSections() : StatementSections(std::vector<StatementSection>{}) {}

StatementSections::StatementSections(std::vector<StatementSection> sections, MeasureFor measureFor)
    : d_(std::make_shared<Data>()) {
  d_->sections = std::move(sections);
  // Calling an empty std::function throws, so statementMeasure takes its place before
  // columnWidth() can need it.
  d_->measureFor = measureFor ? std::move(measureFor) : MeasureFor(&statementMeasure);
  d_->list.reserve(qsizetype(d_->sections.size()));
  for (const StatementSection& s : d_->sections) d_->list << sectionMap(s);
}

const std::vector<StatementSection>& StatementSections::sections() const { return d_->sections; }
QVariantList StatementSections::list() const { return d_->list; }
int StatementSections::count() const { return int(d_->sections.size()); }

double StatementSections::columnWidth(double textScale) const {
  // Scales are compared exactly, so 1.0 and 1.01 each get their own entry.
  for (const auto& [scale, width] : d_->widths)
    if (scale == textScale) return width;
  const double width = statementColumnWidth(d_->sections, d_->measureFor(textScale));
  d_->widths.emplace_back(textScale, width);
  return width;
}
