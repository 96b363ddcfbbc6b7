#pragma once
// The strip over every screen while a sample company is open, and the wrappers that hide it for as long as
// they are on screen.
#include "kits/base/app_colors.h"
#include "widgets/demo/demo_views_services.h"

#include <QColor>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace demo_banner {
// The strip's line: the short form below 620 wide, the full banner text from 620 on.
QString stripText(double width, const QString& companyName, const QString& bannerText);
// "Sample data — <name> · <period>. Not a real client."
QString bannerTextFor(const QString& companyName);
inline constexpr double kWideFrom = 620;
}  // namespace demo_banner

class HideDemoStripState;

// The scope's view of the process-wide set of hiders and the open sample.
class DemoModeScopeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool stripVisible READ stripVisible NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
  Q_PROPERTY(QString stripText READ stripText NOTIFY changed)
  Q_PROPERTY(QColor amber READ amber CONSTANT)
  Q_PROPERTY(QColor amberInk READ amberInk CONSTANT)
  Q_PROPERTY(QColor amberGround READ amberGround CONSTANT)

 public:
  explicit DemoModeScopeState(QObject* parent = nullptr);

  bool stripVisible() const;
  QString companyName() const;
  double width() const { return width_; }
  void setWidth(double width);
  QString stripText() const;
  static QColor amber() { return AppColors::demoAmber(); }
  static QColor amberInk() { return AppColors::warningFgFor(false); }
  static QColor amberGround() { return AppColors::warningBgFor(false); }

  // The hiders on screen now, and how often that set changed (raised after the frame that changed it).
  static int hiderCount();
  static int hidersChanged();
  static void hide(const HideDemoStripState* hider);
  static void show(const HideDemoStripState* hider);

 Q_SIGNALS:
  void changed();

 private:
  double width_ = 0;
};

// HideDemoStrip's part: while it exists the strip stays hidden.
class HideDemoStripState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
 public:
  using QObject::QObject;
  ~HideDemoStripState() override;
  void classBegin() override {}
  void componentComplete() override;
  // Its view is going: the strip may show again (the object itself may be deleted later).
  Q_INVOKABLE void release() { DemoModeScopeState::show(this); }
};
