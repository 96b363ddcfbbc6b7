#pragma once
// The phone's bottom bar decided in one place: which tab stands in which slot, how far the round Ask
// button rises above the bar, the tab icons and the bar's colours. The QML views only lay these out.
#include "kits/base/app_colors.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class RaisedTabBar : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(TabBarLook)
  QML_SINGLETON
  Q_PROPERTY(int rise READ riseWithButton CONSTANT)
  Q_PROPERTY(int discDiameter READ discDiameter CONSTANT)
  Q_PROPERTY(QString askLabel READ askLabel CONSTANT)
  Q_PROPERTY(QString sparkleIcon READ sparkleIcon CONSTANT)

 public:
  static constexpr int kRise = 15;
  static constexpr int kDisc = 52;
  // Marks the Ask label's slot in slotsFor().
  static constexpr int kAskSlot = -1;

  explicit RaisedTabBar(QObject* parent = nullptr) : QObject(parent) {}
  static RaisedTabBar* create(QQmlEngine*, QJSEngine*) { return new RaisedTabBar; }

  // 15 with the Ask button, 0 without: the shell lowers its page body and floating buttons by as much.
  static int riseFor(bool hasAskButton) { return hasAskButton ? kRise : 0; }
  // The slots left to right, each a tab's position or kAskSlot: the Ask slot goes after the first
  // tabCount / 2 tabs (rounded down).
  static QList<int> slotsFor(int tabCount, bool hasAskButton);
  // The outline drawing (SVG path on a 24 x 24 box) for a phone tab's label; empty for another.
  static QString tabIcon(const QString& label);
  // The app's blue; in the dark theme its lighter ink, so that small labels read on the dark bar.
  static QColor activeColor(bool dark);
  static QColor inactiveColor(bool dark) { return QColor::fromRgba(dark ? 0xFF8A8A9A : 0xFF6B7280); }
  static QColor barColor(bool dark) { return QColor::fromRgba(dark ? 0xFF1E1E2A : 0xFFFFFFFF); }

  int riseWithButton() const { return kRise; }
  int discDiameter() const { return kDisc; }
  QString askLabel() const { return QStringLiteral("Ask Velmora"); }
  QString sparkleIcon() const;
  Q_INVOKABLE QVariantList slotList(int tabCount, bool hasAskButton) const;
  Q_INVOKABLE int riseOf(bool hasAskButton) const { return riseFor(hasAskButton); }
  Q_INVOKABLE QString iconFor(const QString& label) const { return tabIcon(label); }
  Q_INVOKABLE QColor active(bool dark) const { return activeColor(dark); }
  // The disc itself stays the app's blue in both themes (white on it reads in both).
  Q_INVOKABLE QColor accent() const { return AppColors::brand(); }
  Q_INVOKABLE QColor inactive(bool dark) const { return inactiveColor(dark); }
  Q_INVOKABLE QColor bar(bool dark) const { return barColor(dark); }
};
