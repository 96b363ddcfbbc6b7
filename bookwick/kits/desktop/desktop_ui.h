#pragma once
// The desktop kit's rules: its tones in the light and the dark theme, how a card spaces its children,
// which taps a control takes and what it shows while busy, and how a table shares its width. The views of
// Velmora.DesktopWidgets draw what these decide; nothing here knows a view.
#include <QAbstractItemModel>
#include <QColor>
#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <variant>

namespace desktop_ui {

enum class Tone { Text, Muted, Line, Surface, Chip, Accent, On, Link };
QColor tone(Tone which, bool dark);

// The empty space between two neighbours of a card.
struct Gap {
  double height = 0;
  bool operator==(const Gap&) const = default;
};

// What a card shows for `views`: fewer than two unchanged, else each view with a gap between every two
// neighbours, none before the first or after the last.
template <typename View>
QList<std::variant<View, Gap>> spaced(const QList<View>& views, double gap) {
  QList<std::variant<View, Gap>> out;
  out.reserve(views.size() * 2);
  for (qsizetype i = 0; i < views.size(); ++i) {
    if (i > 0) out.push_back(Gap{gap});
    out.push_back(views[i]);
  }
  return out;
}

// What a button or row does with a tap and how it looks while it may not take one.
struct ControlState {
  bool takesTaps = false;    // a tap runs the action
  bool spinner = false;      // a progress ring stands in place of the icon; the label stays
  double fillOpacity = 1.0;  // the alpha of the filled button's ground
  bool operator==(const ControlState&) const = default;
};
ControlState primaryButton(bool hasAction, bool busy);
// The ghost button and the action row look the same with or without an action.
ControlState ghostButton(bool hasAction, bool busy);
ControlState actionRow(bool hasAction, bool busy);
bool chipTakesTaps(bool hasAction);
// What a tap on a switch reports: the negation of its value, or nothing without a listener.
std::optional<bool> toggleTap(bool value, bool hasListener);

enum class PillLead { None, Dot, Icon };
PillLead pillLead(bool dot, bool hasIcon);

struct RowFrame {
  double border = 0;
  double radius = 0;
  double padding = 0;
  bool operator==(const RowFrame&) const = default;
};
RowFrame actionRowFrame(bool bordered);

// The space before a header's trailing view: only when there is one.
double trailingGap(bool pageHeader, bool hasTrailing);

// Each column's width: a fixed one exactly, the others an equal share of what the fixed ones leave
// (never below zero).
QList<double> columnWidths(const QList<std::optional<double>>& fixed, double total);

struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};
// A padding as callers give it: a number for every side, {h, v} for the sides and the ends, or
// {left, top, right, bottom}; anything else gives `fallback` on every side.
Insets insets(const QVariant& padding, double fallback);

}  // namespace desktop_ui

// The kit's tones and rules for QML; the tones follow the app's brightness.
class DesktopUi : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(QColor text READ text NOTIFY changed)
  Q_PROPERTY(QColor muted READ muted NOTIFY changed)
  Q_PROPERTY(QColor line READ line NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor chip READ chip NOTIFY changed)
  Q_PROPERTY(QColor accent READ accent NOTIFY changed)
  Q_PROPERTY(QColor on READ on NOTIFY changed)
  Q_PROPERTY(QColor link READ link NOTIFY changed)
 public:
  explicit DesktopUi(QObject* parent = nullptr);

  bool dark() const;
  QColor text() const { return desktop_ui::tone(desktop_ui::Tone::Text, dark()); }
  QColor muted() const { return desktop_ui::tone(desktop_ui::Tone::Muted, dark()); }
  QColor line() const { return desktop_ui::tone(desktop_ui::Tone::Line, dark()); }
  QColor surface() const { return desktop_ui::tone(desktop_ui::Tone::Surface, dark()); }
  QColor chip() const { return desktop_ui::tone(desktop_ui::Tone::Chip, dark()); }
  QColor accent() const { return desktop_ui::tone(desktop_ui::Tone::Accent, dark()); }
  QColor on() const { return desktop_ui::tone(desktop_ui::Tone::On, dark()); }
  QColor link() const { return desktop_ui::tone(desktop_ui::Tone::Link, dark()); }

  // {takesTaps, spinner, fillOpacity}; `action` is the view's callback (a function, or null).
  Q_INVOKABLE QVariantMap primaryButton(const QVariant& action, bool busy) const;
  Q_INVOKABLE QVariantMap ghostButton(const QVariant& action, bool busy) const;
  // `active`: the view offers the action now (its signal is answered).
  Q_INVOKABLE QVariantMap actionRow(bool active, bool busy) const;
  Q_INVOKABLE bool chipTakesTaps(bool active) const;
  // The value a tap reports, or undefined when it reports nothing (`listening`: the view's change is answered).
  Q_INVOKABLE QVariant toggleTap(bool value, bool listening) const;
  Q_INVOKABLE bool toggleTakesTaps(bool listening) const { return toggleTap(false, listening).isValid(); }
  // "dot", "icon" or "".
  Q_INVOKABLE QString pillLead(bool dot, const QString& icon) const;
  // {border, radius, padding}.
  Q_INVOKABLE QVariantMap actionRowFrame(bool bordered) const;
  Q_INVOKABLE double trailingGap(bool pageHeader, const QVariant& trailing) const;
  // `widths`: one entry per column, a number for a fixed column, anything else for a flexible one.
  Q_INVOKABLE QVariantList columnWidths(const QVariantList& widths, double total) const;
  // What each column of `columns` without a width of its own (role fixedWidth below 0) takes out of `total`;
  // `count` is the model's, so a binding follows its rows.
  Q_INVOKABLE double sharedColumnWidth(QAbstractItemModel* columns, double total, int count) const;
  // {left, top, right, bottom}.
  Q_INVOKABLE QVariantMap insets(const QVariant& padding, double fallback) const;

  static bool isAction(const QVariant& v);

 Q_SIGNALS:
  void changed();
};
