#pragma once
// The small report views' texts and decisions for QML: the views draw what these give (OnbWidgets,
// OnbFmt and OnbLedgerName hold the rules).
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

enum class OnbFamily;

class OnbKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  // The colour families of figures, in OnbFamily's order.
  enum Family { Income, Expense, Stock, Neutral };
  Q_ENUM(Family)
  // How the chart draws the compared series: bars or a line.
  enum ChartKind { Bar, Line };
  Q_ENUM(ChartKind)

  explicit OnbKit(QObject* parent = nullptr);
  static OnbFamily family(int f);

  // Undefined, null and numbers that are not finite show as the dash.
  Q_INVOKABLE QString compact(const QVariant& x) const;
  Q_INVOKABLE QString money(const QVariant& x) const;
  Q_INVOKABLE QString pctSigned(const QVariant& x) const;
  Q_INVOKABLE QString displayCase(const QString& name) const;

  // The hero figure's size for a screen width; a width that is not a positive number is unknown.
  Q_INVOKABLE double heroSize(double screenWidth) const;
  // {up, color, figure, basis}, or an empty map when there is no change to show.
  // `dark`: the theme's brightness (AppTypography.isDark), so the chip follows a change of theme.
  Q_INVOKABLE QVariantMap deltaChip(const QVariant& change, int family, const QString& basis, bool dark) const;
  Q_INVOKABLE double rankBarFraction(double share) const;
  // A name and its figure share one line up to text scale 1.3 and from a width of 260; else they stack.
  static bool movementPairSideBySide(double textScale, double width) { return textScale <= 1.3 && width >= 260; }
  Q_INVOKABLE bool movementPairInline(double textScale, double width) const {
    return movementPairSideBySide(textScale, width);
  }
  // Side by side the lead fills the left half of the width left after the 12 gap and the figure stands at the
  // right end of the right half, shrinking to fit it; stacked, both take the width from the left.
  struct MovementPairPlace {
    bool sideBySide = false;
    double leadWidth = 0, figureX = 0, figureWidth = 0;
  };
  static MovementPairPlace movementPairPlace(double textScale, double width, double figureWidth);
  // {sideBySide, leadWidth, figureX, figureWidth} for QML.
  Q_INVOKABLE QVariantMap movementPairGeometry(double textScale, double width, double figureWidth) const;
  Q_INVOKABLE bool rowCountWorthShowing(int total) const;
  Q_INVOKABLE QString rowCountButton(int total, int shown) const;
  // [{label, value, current}] in the menu's order; value -1 is "All".
  Q_INVOKABLE QVariantList rowCountEntries(int total, int shown) const;
  // A month label under a chart column fitted to `maxWidth` in `font` (one line, two lines or the first
  // letter over the year); undefined and null keys are no key.
  Q_INVOKABLE QString monthAxisText(const QVariant& key, double maxWidth, const QFont& font) const;
};
