#pragma once
// The workspace kit's own colours for views, by the brightness the screen recorded; the rules live in
// WsUi, this only hands them to QML and follows brightness changes.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class WsPaint : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent CONSTANT)
  Q_PROPERTY(QColor accentInk READ accentInk NOTIFY changed)
  Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
  Q_PROPERTY(QColor chosenShadow READ chosenShadow CONSTANT)
  Q_PROPERTY(QColor menuRed READ menuRed NOTIFY changed)
  Q_PROPERTY(QColor softFill READ softFill NOTIFY changed)
  Q_PROPERTY(QColor softBorder READ softBorder NOTIFY changed)
  Q_PROPERTY(QColor flagFill READ flagFill NOTIFY changed)
  Q_PROPERTY(QColor flagText READ flagText NOTIFY changed)
  Q_PROPERTY(QColor infoInk READ infoInk NOTIFY changed)
  Q_PROPERTY(double wideFrom READ wideFrom CONSTANT)

 public:
  explicit WsPaint(QObject* parent = nullptr);

  bool dark() const;
  QColor accent() const;
  QColor accentInk() const;
  QColor onAccent() const;
  QColor chosenShadow() const;
  QColor menuRed() const;
  QColor softFill() const;
  QColor softBorder() const;
  QColor flagFill() const;
  QColor flagText() const;
  // Ink of an informational strip: deep blue on the soft fill, the palette's info ink when dark.
  QColor infoInk() const { return infoInkFor(dark()); }
  static QColor infoInkFor(bool dark);
  double wideFrom() const;

  Q_INVOKABLE bool isNarrow(double width) const;
  Q_INVOKABLE QString initials(const QString& name) const;
  // {fill, ink} of a member chip by tone; views pass WsPaint.dark, so the binding follows the brightness.
  Q_INVOKABLE QVariantMap chipTint(const QString& tone, bool dark) const;
  // A segment's count as a whole decimal number; anything that is not a finite number shows "0".
  Q_INVOKABLE QString countText(const QVariant& count) const;

 Q_SIGNALS:
  void changed();
};
