#pragma once
// The vector map of "Sales by place": the state over the carried geometry (loaded once per state), the
// node, places and crumbs it is handed, the transformation and the overlay of dots and label chips; and the
// two painted items that draw the outlines and the dots. QML lays them out and forwards pointer input.
#include "core/json.h"
#include "kits/sales_map/sales_map_geometry.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

// A dot's tap area and a label chip as QML lays them out (view coordinates).
struct SalesMapMark {
  QString key, label;
  double px = 0, py = 0, w = 0, h = 0;
  bool selected = false, tappable = false;
  bool operator==(const SalesMapMark&) const = default;
};

class FinalSalesGeographyMapState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The map's state comes with its place view")
  Q_PROPERTY(bool unavailable READ unavailable NOTIFY geometryChanged)
  Q_PROPERTY(QString caption READ caption NOTIFY geometryChanged)
  Q_PROPERTY(bool showWorld READ showWorld NOTIFY sceneChanged)
  Q_PROPERTY(double mapHeight READ mapHeight NOTIFY sceneChanged)
  Q_PROPERTY(QString info READ info NOTIFY sceneChanged)
  Q_PROPERTY(bool touchable READ touchable NOTIFY touchableChanged)
  Q_PROPERTY(double scale READ scale NOTIFY transformChanged)
  Q_PROPERTY(double tx READ tx NOTIFY transformChanged)
  Q_PROPERTY(double ty READ ty NOTIFY transformChanged)
  Q_PROPERTY(KeyedListModelBase* dots READ dotsModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* chips READ chipsModel CONSTANT)

 public:
  explicit FinalSalesGeographyMapState(QObject* parent = nullptr);
  // The carried asset, or another text (a test's); a text that does not parse leaves the map unavailable.
  void loadAsset();
  void loadText(const QByteArray& text);
  void setScene(Json node, Json places, Json crumbs, bool showWorld);
  void setTouchable(bool on);
  void setInfo(const QString& info);
  // The handlers: a place or crumb opened, the world asked for.
  std::function<void(const Json&)> onOpen;
  std::function<void()> onWorld;
  // Label sizes (tests give fixed ones).
  void setMeasure(sales_map::Measure m) { measure_ = std::move(m); }

  Q_INVOKABLE void layout(double width, double height);
  Q_INVOKABLE void fit();
  Q_INVOKABLE void zoomIn();
  Q_INVOKABLE void zoomOut();
  Q_INVOKABLE void wheel(double dx, double dy, bool shift);
  Q_INVOKABLE void gestureStart(double x, double y);
  Q_INVOKABLE void gestureUpdate(double scale, double x, double y);
  Q_INVOKABLE void gestureEnd();
  Q_INVOKABLE void openDot(int index);
  Q_INVOKABLE void openChip(int index);
  Q_INVOKABLE void world();

  bool unavailable() const { return unavailable_; }
  QString caption() const;
  bool showWorld() const { return scene_.showWorld(); }
  double mapHeight() const;
  QString info() const;
  bool touchable() const { return touchable_; }
  double scale() const { return view_.scale; }
  double tx() const { return view_.tx; }
  double ty() const { return view_.ty; }
  KeyedListModelBase* dotsModel() const { return dots_; }
  KeyedListModelBase* chipsModel() const { return chips_; }
  const std::vector<SalesMapMark>& dots() const { return dots_->rows(); }
  const std::vector<SalesMapMark>& chips() const { return chips_->rows(); }

  const sales_map::Geometry& geometry() const { return *geometry_; }
  const sales_map::Scene& scene() const { return scene_; }
  const sales_map::View& view() const { return view_; }
  const sales_map::Overlay& overlayData() const { return overlay_; }
  std::vector<const sales_map::Region*> drawn() const { return drawn_; }
  void setView(const sales_map::View& v);

 Q_SIGNALS:
  void geometryChanged();
  void sceneChanged();
  void touchableChanged();
  void transformChanged();
  void overlayChanged();

 private:
  bool widen();
  void refitIfDue();
  void rebuildOverlay();
  std::shared_ptr<const sales_map::Geometry> geometry_;
  sales_map::Scene scene_;
  sales_map::View view_;
  sales_map::Overlay overlay_;
  std::vector<const sales_map::Region*> drawn_;
  sales_map::Gesture gesture_;
  sales_map::Measure measure_;
  KeyedListModel<SalesMapMark>* dots_;
  KeyedListModel<SalesMapMark>* chips_;
  QString signature_, info_;
  bool unavailable_ = false, touchable_ = true, fitPending_ = false;
};

// The outlines under the current transformation, on the page colour.
class SalesRegionsPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(FinalSalesGeographyMapState* map READ map WRITE setMap NOTIFY mapChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY mapChanged)

 public:
  explicit SalesRegionsPainter(QQuickItem* parent = nullptr);
  FinalSalesGeographyMapState* map() const { return map_; }
  void setMap(FinalSalesGeographyMapState* m);
  bool dark() const { return dark_; }
  void setDark(bool d);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void mapChanged();

 private:
  FinalSalesGeographyMapState* map_ = nullptr;
  bool dark_ = false;
};

// The leader lines and the dots, in the income colour at 55%.
class SalesMapAnchorsPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(FinalSalesGeographyMapState* map READ map WRITE setMap NOTIFY mapChanged)

 public:
  explicit SalesMapAnchorsPainter(QQuickItem* parent = nullptr);
  FinalSalesGeographyMapState* map() const { return map_; }
  void setMap(FinalSalesGeographyMapState* m);
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void mapChanged();

 private:
  FinalSalesGeographyMapState* map_ = nullptr;
};
