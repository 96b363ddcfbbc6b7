#pragma once
// Where the customer stands among all customers: the deck's card (its place on every measure) and the
// rankings screen (one tab per measure, the ranked customers five at a time, this customer's row marked).
// The server ranks; nothing here sorts or counts.
#include "core/json.h"
#include "final/customer_analysis/customer_hub_card_face.h"
#include "final/customer_analysis/customer_analysis_charts.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace customer_rankings {

// Three or more measures, while 16-point text stays at or below 24 points.
bool dense(int measures, double textScale);
// The place goes under the label (and the rank heads the row's text) once 16-point text passes 24 points.
bool stacked(double textScale);
// headline, dense, stacked, measures [{key, label, place, hero, figure, exact, basis, partial}].
HubCardFace cardFace(const Json& report, double textScale);
// "Load n more", n the hidden rows up to 10; "" when every row shows.
QString loadMoreText(int rows, int visible);

}  // namespace customer_rankings

class CustomerRankingsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString customerName READ customerName NOTIFY rankingsChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY rankingsChanged)
  Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY rankingsChanged)
  Q_PROPERTY(QString reason READ reason NOTIFY rankingsChanged)
  Q_PROPERTY(bool hasMeasures READ hasMeasures NOTIFY rankingsChanged)
  Q_PROPERTY(QString basis READ basis NOTIFY rankingsChanged)
  Q_PROPERTY(QString info READ info NOTIFY rankingsChanged)
  Q_PROPERTY(QString loadMoreText READ loadMoreText NOTIFY rankingsChanged)
  Q_PROPERTY(int visibleRows READ visibleRows NOTIFY rankingsChanged)
  Q_PROPERTY(double textScale READ textScale WRITE setTextScale NOTIFY rankingsChanged)
  // The report as its JSON text, for the rankings page opened over it.
  Q_PROPERTY(QString report READ reportText NOTIFY reportSet)
  // Each {key, measureKey, label, selected}.
  Q_PROPERTY(KeyedListModelBase* tabs READ tabsModel CONSTANT)
  // Each {key, rank, customer, figure, exact, selected, partial, unassessed}.
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)

 public:
  explicit CustomerRankingsState(QObject* parent = nullptr);
  // companyName, customerName, report (a map).
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(QString companyName, QString customerName, Json report);

  QString customerName() const { return customer_; }
  QString reportText() const;
  QString companyName() const { return company_; }
  QString selectedKey() const;
  QString reason() const;
  bool hasMeasures() const;
  QString basis() const;
  QString info() const;
  QString loadMoreText() const;
  int visibleRows() const { return visible_; }
  double textScale() const { return scale_; }
  void setTextScale(double scale);
  QVariantList tabRows() const;
  QVariantList shownRows() const;
  KeyedListModelBase* tabsModel() const { return tabs_; }
  KeyedListModelBase* rowsModel() const { return rows_; }

  Q_INVOKABLE void selectTab(const QString& measureKey);
  Q_INVOKABLE void loadMore();

 Q_SIGNALS:
  void rankingsChanged();
  void reportSet();

 private:
  const Json& chosen() const;
  void refresh();

  QString company_, customer_;
  Json report_ = Json::object();
  std::vector<Json> measures_;
  std::optional<QString> selected_;
  int visible_ = 5;
  double scale_ = 1;
  AnalysisRowModel* tabs_;
  AnalysisRowModel* rows_;
};
