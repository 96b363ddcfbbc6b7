#pragma once
// The phone kit's rules: the card decoration of the phone steps, the regular and compact sizes, and the
// step scaffold's footer (when it lifts off the body, its bottom padding). Views read them through the
// `MobUi` singleton.
#include "kits/onboarding/onboarding_ui.h"

#include <QObject>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;

class QQmlEngine;

// The sizes that a MobCompact above a view shrinks.
class MobSizes {
  Q_GADGET
  QML_VALUE_TYPE(mobSizes)
  Q_PROPERTY(double buttonHeight MEMBER buttonHeight)
  Q_PROPERTY(double buttonLabel MEMBER buttonLabel)
  Q_PROPERTY(double socialHeight MEMBER socialHeight)
  Q_PROPERTY(double socialLabel MEMBER socialLabel)
  Q_PROPERTY(double fieldGap MEMBER fieldGap)
  Q_PROPERTY(double fieldPaddingY MEMBER fieldPaddingY)
 public:
  double buttonHeight = 56;
  double buttonLabel = 16;
  double socialHeight = 54;
  double socialLabel = 15;
  double fieldGap = 6;
  double fieldPaddingY = 15;
  bool operator==(const MobSizes&) const = default;
};

class MobUi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(double topInset READ topInset NOTIFY insetsChanged)
  Q_PROPERTY(double bottomInset READ bottomInset NOTIFY insetsChanged)

 public:
  explicit MobUi(QObject* parent = nullptr);
  static MobUi& instance();
  static MobUi* create(QQmlEngine*, QJSEngine*);

  // The card of the phone steps: `named` may hold fill (white) and radius (18); a 1 px border grey edge.
  Q_INVOKABLE static OnbDecoration mobCard(const QVariantMap& named = {});
  Q_INVOKABLE static MobSizes sizes(bool compact);
  // True when a MobCompact stands above `item`. Views pass their parent too, so the binding is
  // evaluated again when they move.
  Q_INVOKABLE static bool compactAbove(QObject* item, QObject* parentHint = nullptr);
  // The nearest MobWebFrame above `item` (its web layout class), or null: the phone layout.
  Q_INVOKABLE static QQuickItem* webFrameOf(QObject* item, QObject* parentHint = nullptr);

  // The footer of a step lifts (divider and shadow) while more than 1 px of the body lies below the view.
  Q_INVOKABLE static bool footerRaised(double contentHeight, double contentY, double viewHeight);
  // The footer's bottom padding: the screen's bottom inset when larger than 14, else 14.
  Q_INVOKABLE static double footerBottomPadding(double bottomInset);

  // The screen's safe-area insets (none on a desktop window); the platform sets them.
  double topInset() const { return topInset_; }
  double bottomInset() const { return bottomInset_; }
  void setInsets(double top, double bottom);

 Q_SIGNALS:
  void insetsChanged();

 private:
  double topInset_ = 0;
  double bottomInset_ = 0;
};
