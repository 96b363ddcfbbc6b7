#pragma once
// The deck chart's state: which kind it draws, what the axis and the tip show, and what hover, taps and
// opening a bucket do. The painted area and the QML view draw what this gives.
#include "kits/report/onb_chart.h"
#include "kits/base/app_typography.h"
#include "kits/base/followed_rows.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// One bar's hit cell: the point it stands for, where it lies and what it reads out.
struct OnbChartCell {
  int point = 0;
  double x = 0;
  double width = 0;
  QString label;
  QString value;
  bool operator==(const OnbChartCell&) const = default;
};

// One label under the plot; `align` -1 left, 0 centre, 1 right; `overflow` lets it spill past its cell.
struct OnbAxisLabel {
  QString text;
  double x = 0;
  double width = 0;
  int align = 0;
  OnbViewStyle style;
  bool overflow = false;
  bool operator==(const OnbAxisLabel&) const = default;
};

// The chart's tip while a bar is hovered or pinned (`visible`): where it points and which corner sits there
// (-1 bottom left, 1 bottom right, 0 centred), the bucket, its figures, the comparison and the open action.
struct OnbChartTip {
  Q_GADGET
  QML_VALUE_TYPE(onbChartTip)
  Q_PROPERTY(bool visible MEMBER visible)
  Q_PROPERTY(int index MEMBER index)
  Q_PROPERTY(double anchorX MEMBER anchorX)
  Q_PROPERTY(double anchorY MEMBER anchorY)
  Q_PROPERTY(double cornerX MEMBER cornerX)
  Q_PROPERTY(double cornerY MEMBER cornerY)
  Q_PROPERTY(int corner MEMBER corner)
  Q_PROPERTY(QString bucket MEMBER bucket)
  Q_PROPERTY(QString amount MEMBER amount)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString compareLine MEMBER compareLine)
  Q_PROPERTY(QString openText MEMBER openText)
 public:
  bool visible = false;
  int index = -1;
  double anchorX = 0;
  double anchorY = 0;
  double cornerX = 0;
  double cornerY = 0;
  int corner = 0;
  QString bucket;
  QString amount;
  QString exact;
  QString compareLine;
  QString openText;
  bool operator==(const OnbChartTip&) const = default;
};

class OnbChartState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Lists of points (pointModel: key, label, value, partial and projected; elapsedDays, totalDays travel
  // along); the chart follows their changes.
  Q_PROPERTY(KeyedListModelBase* points READ pointsModel WRITE setPointsModel NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* compare READ compareModel WRITE setCompareModel NOTIFY changed)
  Q_PROPERTY(int family READ family WRITE setFamily NOTIFY changed)
  Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY changed)
  Q_PROPERTY(bool openable READ openable WRITE setOpenable NOTIFY changed)
  Q_PROPERTY(bool line READ line WRITE setLine NOTIFY changed)
  Q_PROPERTY(bool deck READ deck WRITE setDeck NOTIFY changed)
  Q_PROPERTY(QString openLabel READ openLabel WRITE setOpenLabel NOTIFY changed)
  Q_PROPERTY(QString periodLabel READ periodLabel WRITE setPeriodLabel NOTIFY changed)
  Q_PROPERTY(QString comparisonLabel READ comparisonLabel WRITE setComparisonLabel NOTIFY changed)
  Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY changed)
  Q_PROPERTY(OnbContext context READ context WRITE setContext NOTIFY changed)

  Q_PROPERTY(int kind READ kindValue NOTIFY shapeChanged)  // OnbKit.Bar / OnbKit.Line
  Q_PROPERTY(bool drawn READ drawn NOTIFY shapeChanged)
  Q_PROPERTY(bool hasCompare READ hasCompare NOTIFY shapeChanged)
  Q_PROPERTY(int hover READ hover NOTIFY tipChanged)
  Q_PROPERTY(int pinned READ pinned NOTIFY tipChanged)
  // The bar cells (empty for a line).
  Q_PROPERTY(KeyedListModelBase* cells READ cellModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* axisLabels READ axisLabelModel CONSTANT)
  Q_PROPERTY(OnbChartTip tip READ tip NOTIFY tipChanged)
  Q_PROPERTY(QString legendLabel READ legendLabel NOTIFY shapeChanged)
  Q_PROPERTY(QString legendCompareLabel READ legendCompareLabel NOTIFY shapeChanged)

 public:
  explicit OnbChartState(QObject* parent = nullptr);

  // Points from maps of the roles above.
  static std::vector<OnbPoint> pointsOf(const QVariantList& list);
  // A list of points as the chart takes it from QML; a point is known by its key.
  static KeyedListModel<OnbPoint>* pointModel(QObject* parent);

  KeyedListModelBase* pointsModel() const { return pointsIn_.model(); }
  KeyedListModelBase* compareModel() const { return compareIn_.model(); }
  void setPointsModel(KeyedListModelBase* model);
  void setCompareModel(KeyedListModelBase* model);
  void setPoints(std::vector<OnbPoint> points);
  void setCompare(std::vector<OnbPoint> points);
  int family() const { return family_; }
  void setFamily(int f);
  int selected() const { return selected_; }
  void setSelected(int s);
  bool openable() const { return openable_; }
  void setOpenable(bool o);
  bool line() const { return line_; }
  void setLine(bool l);
  bool deck() const { return deck_; }
  void setDeck(bool d);
  QString openLabel() const { return openLabel_; }
  void setOpenLabel(const QString& t);
  QString periodLabel() const { return periodLabel_; }
  void setPeriodLabel(const QString& t);
  QString comparisonLabel() const { return comparisonLabel_; }
  void setComparisonLabel(const QString& t);
  double areaWidth() const { return width_; }
  void setAreaWidth(double w);
  OnbContext context() const { return ctx_; }
  void setContext(const OnbContext& c);

  OnbChartKind kind() const;
  int kindValue() const { return kind() == OnbChartKind::bars ? 0 : 1; }
  bool drawn() const;
  bool hasCompare() const { return !compare_.empty(); }
  int hover() const { return hover_.value_or(-1); }
  int pinned() const { return pinned_.value_or(-1); }
  QList<OnbChartCell> cells() const;
  QList<OnbAxisLabel> axisLabels() const;
  KeyedListModelBase* cellModel() const { return cells_; }
  KeyedListModelBase* axisLabelModel() const { return axisLabels_; }
  OnbChartTip tip() const;
  QString legendLabel() const;
  QString legendCompareLabel() const;

  // The selection, when within the points.
  std::optional<int> validSelected() const;
  const std::vector<OnbPoint>& points() const { return points_; }
  const std::vector<OnbPoint>& comparePoints() const { return compare_; }
  OnbChartScale scale() const { return OnbChartScale::of(points_, compare_); }
  std::vector<OnbBarCell> barCells(double width) const;
  std::optional<int> tipBucket() const;
  bool tipOffersOpen() const;

  Q_INVOKABLE int nearest(double x) const;
  Q_INVOKABLE void hoverOn(int index);  // -1: the pointer left
  Q_INVOKABLE void tap(int index);
  Q_INVOKABLE void tipTapped();
  Q_INVOKABLE void tapOutside();
  // Keyboard, accessibility or the tip's action: asks the view to open the bucket.
  Q_INVOKABLE void open(int index);
  Q_INVOKABLE bool canOpen(int index) const;
  // The bar was found and opens: the tip closes.
  Q_INVOKABLE void clearPinned();

 Q_SIGNALS:
  // An input moved (the properties the view gives); what follows from them is told in parts (tell()).
  void changed();
  // The kind drawn and the legend.
  void shapeChanged();
  // The bucket under the pointer or pinned, and its tip.
  void tipChanged();
  // A tap selected (index) or unselected (-1) a bucket.
  void selectRequested(int index);
  // The view finds the bar of this bucket and opens it.
  void openRequested(int index);

 private:
  void rebuilt(bool sameShape);
  void tell();
  bool sameShapeAs(const std::vector<OnbPoint>& points, const std::vector<OnbPoint>& compare, bool line) const;

  FollowedRows pointsIn_, compareIn_;
  std::vector<OnbPoint> points_, compare_;
  int family_ = 0;
  int selected_ = -1;
  bool openable_ = false;
  bool line_ = false;
  bool deck_ = false;
  QString openLabel_ = QStringLiteral("View month");
  QString periodLabel_, comparisonLabel_;
  double width_ = 0;
  OnbContext ctx_;
  std::optional<int> hover_, pinned_;
  KeyedListModel<OnbChartCell>* cells_;
  KeyedListModel<OnbAxisLabel>* axisLabels_;
  QVariantList toldShape_, toldTip_;
};
