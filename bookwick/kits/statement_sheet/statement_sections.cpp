/*
 * Turns statement sections into list models for QML once, at construction, and remembers the
 * column width for each text scale. All of it sits in one shared Data, so copies share the models
 * and the measured widths, and the last copy to go releases them. Row texts come from the figures
 * of the model, totals from the section sums.
 */
#include "kits/statement_sheet/statement_sections.h"

#include <utility>

struct StatementSections::Data {
  ~Data() {
    // A view may still hold the models while this copy goes: they go once the event loop runs.
    if (list) list->deleteLater();
  }
  std::vector<StatementSection> sections;
  MeasureFor measureFor;
  KeyedListModel<StatementSectionView>* list = nullptr;
  // (text scale, width) pairs already measured; a sheet sees one or two scales in its life.
  std::vector<std::pair<double, double>> widths;
};

namespace {

StatementRowView rowView(const StatementRow& row) {
  // A side without a figure gets a dash and a false shown flag: left 0.004 and right 250 give "—"
  // and "250.00", and the row is not blank.
  const std::optional<double> left = row.leftFigure(), right = row.rightFigure();
  return {row.name(),
          row.tag().value_or(QString()),
          row.isBlank(),
          left ? statementAmount(*left) : QStringLiteral("—"),
          right ? statementAmount(*right) : QStringLiteral("—"),
          left.has_value(),
          right.has_value()};
}

KeyedListModel<StatementRowView>* rowModel(QObject* parent) {
  using R = StatementRowView;
  // The role names here are what the QML delegates read, and they differ from some members: `left`
  // is served as leftText, `right` as rightText. The row's name is its key.
  return new KeyedListModel<R>({{"name", &R::name},
                                {"tag", &R::tag},
                                {"blank", &R::blank},
                                {"leftText", &R::left},
                                {"rightText", &R::right},
                                {"leftShown", &R::leftShown},
                                {"rightShown", &R::rightShown}},
                               [](const R& r) { return r.name; }, parent);
}

KeyedListModel<StatementSectionView>* sectionModel() {
  using S = StatementSectionView;
  // The rows role is cast to the base class, the same type the `list` property exposes, which is
  // why it needs a function rather than a member pointer.
  return new KeyedListModel<S>({{"heading", &S::heading},
                                {"rows", [](const S& s) { return static_cast<KeyedListModelBase*>(s.rows); }},
                                {"totalLabel", &S::totalLabel},
                                {"leftTotal", &S::leftTotal},
                                {"rightTotal", &S::rightTotal}},
                               [](const S& s) { return s.heading; });
}

}  // namespace

StatementSections::StatementSections() : StatementSections(std::vector<StatementSection>{}) {}

StatementSections::StatementSections(std::vector<StatementSection> sections, MeasureFor measureFor)
    : d_(std::make_shared<Data>()) {
  d_->sections = std::move(sections);
  d_->measureFor = measureFor ? std::move(measureFor) : MeasureFor(&statementMeasure);
  // Made without a parent, so the Data destructor is what releases it.
  d_->list = sectionModel();
  std::vector<StatementSectionView> views;
  views.reserve(d_->sections.size());
  for (const StatementSection& s : d_->sections) {
    std::vector<StatementRowView> rows;
    rows.reserve(s.rows().size());
    for (const StatementRow& row : s.rows()) rows.push_back(rowView(row));
    // Parented to the section list, so the row models live as long as it does and go with it; the
    // views below hold them only as plain pointers.
    auto* model = rowModel(d_->list);
    model->setRows(std::move(rows));
    views.push_back({s.title().value_or(QString()), model, s.totalLabel(), statementAmount(s.leftTotal()),
                     statementAmount(s.rightTotal())});
  }
  d_->list->setRows(std::move(views));
}

const std::vector<StatementSection>& StatementSections::sections() const { return d_->sections; }
const KeyedListModel<StatementSectionView>& StatementSections::list() const { return *d_->list; }
KeyedListModelBase* StatementSections::listModel() const { return d_->list; }
int StatementSections::count() const { return int(d_->sections.size()); }

double StatementSections::columnWidth(double textScale) const {
  // Scales are compared exactly, so a scale that differs in the last bit is measured again. The
  // method is const but adds to the shared Data, so one copy's measurement serves them all;
  // nothing locks the vector, so calls belong on one thread.
  for (const auto& [scale, width] : d_->widths)
    if (scale == textScale) return width;
  const double width = statementColumnWidth(d_->sections, d_->measureFor(textScale));
  d_->widths.emplace_back(textScale, width);
  return width;
}
