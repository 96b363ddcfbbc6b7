#pragma once
// The card kit's choices and colours for its QML views: every text and choice is a plain function of
// dash_card_kit.h or metric_card.h; this only hands them to QML. Colour calls take the theme as an argument
// so a binding reads again when the brightness changes.
#include "kits/dashboard_cards/dashboard_money_cards.h"
#include "models/metric_meta.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A metric tile's figure as shown: its kind (DashKit::FigureKind), its text and unit.
struct DashMetricFigure {
  Q_GADGET
  QML_VALUE_TYPE(dashMetricFigure)
  Q_PROPERTY(int kind MEMBER kind)
  Q_PROPERTY(QString text MEMBER text)
  Q_PROPERTY(QString unit MEMBER unit)
 public:
  int kind = 0;
  QString text;
  QString unit;
  bool operator==(const DashMetricFigure&) const = default;
};

class DashKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
 public:
  enum FigureKind { FigureValue, FigureFailed, FigureNotAvailable };
  Q_ENUM(FigureKind)
  // What a row under a money card is (the `kind` role of its rows).
  enum RowKind {
    RowPlain = int(MoneyRowKind::plain),
    RowCash = int(MoneyRowKind::cash),
    RowCredit = int(MoneyRowKind::credit),
    RowBank = int(MoneyRowKind::bank),
    RowOd = int(MoneyRowKind::od)
  };
  Q_ENUM(RowKind)
  explicit DashKit(QObject* parent = nullptr);

  static bool dark();

  // A cash card row's look by its kind (RowKind): money owed (cash in credit, an OD) in red, cash in amber, a bank
  // in blue; its icon ("banknote" for cash, "bank" else), the icon's colour and the tile behind it.
  Q_INVOKABLE static bool cashRowOwed(int kind);
  Q_INVOKABLE static QString cashRowIcon(int kind);
  Q_INVOKABLE static QColor cashRowInk(int kind);
  Q_INVOKABLE static QColor cashRowGround(int kind, bool dark);
  // tone: 0 neutral, 1 good, 2 warn, 3 bad (anything else reads as neutral).
  Q_INVOKABLE static QColor toneFg(int tone, bool dark);
  Q_INVOKABLE static QColor toneBg(int tone, bool dark);
  Q_INVOKABLE static QVariantMap splitCompact(const QString& text);
  // {badge, footer, bottomPadding}
  Q_INVOKABLE static QVariantMap cardParts(const QString& badgeText, const QString& footerLabel, bool hasFooterAction);
  Q_INVOKABLE static double sideMargin(bool insideSideBySide);
  // {notAvailable, figure, unit}
  Q_INVOKABLE static QVariantMap heroLine(const QString& compactMoney, bool notAvailable);
  Q_INVOKABLE static bool sideBySide(double width, double textScale);

  // A stroked icon by name in a colour: info, chevronRight, pie, addCircle, removeCircle, receipt, percent,
  // calendarCheck, dateRange. An unknown name draws nothing.
  Q_INVOKABLE static QString icon(const QString& name, const QColor& colour);

  // The metric tile: its height and the heights of its label, value and basis areas at a text scale.
  Q_INVOKABLE static double metricCardHeight(double textScale);
  Q_INVOKABLE static double metricLabelLine(double textScale);
  Q_INVOKABLE static double metricValueRow(double textScale);
  Q_INVOKABLE static double metricBasisLine(double textScale);
  Q_INVOKABLE static DashMetricFigure metricFigure(bool failed, bool notAvailable, const QString& value, const QString& unit);
  Q_INVOKABLE static QString metricBasis(const QVariant& meta, const QString& start, const QString& end, bool failed,
                                         const QString& basisText);
  // The definition of a metric id as a map for QML ({} when unknown).
  Q_INVOKABLE static QVariantMap metricMeta(const QString& id);
  // The information sheet's texts: {label, info, gstIncluded, gstColour, gstFact, asOn, timeFact,
  // lists: [{mark, title, entries, colour}], closing}.
  Q_INVOKABLE static QVariantMap infoBody(const QVariant& meta, const QString& start, const QString& end);
  // "What does Sales mean"
  Q_INVOKABLE static QString infoButtonName(const QVariant& meta);

  // The cash position skyline (its choices over the days: CashSkylineState); a day is a map {date, inBank,
  // odUsed, bankShare, odShare}.
  Q_INVOKABLE static double cashBarHeight(double amount, double share);
  Q_INVOKABLE static QVariantList cashSlotXs(double width, int n);
  Q_INVOKABLE static double cashSlotWidth(double width, int n);
  Q_INVOKABLE static QString cashSpokenLabel(const QVariant& day, bool showOd);
  // The money-flow chart: the y labels from the top, the x labels shown as [{index, text}], its height.
  Q_INVOKABLE static QStringList moneyFlowYLabels(const QVariant& moneyIn, const QVariant& moneyOut);
  Q_INVOKABLE static double moneyFlowYMax(const QVariant& moneyIn, const QVariant& moneyOut);
  Q_INVOKABLE static QVariantList moneyFlowXLabels(const QStringList& labels);
  Q_INVOKABLE static double moneyFlowHeight(double textScale);
  Q_INVOKABLE static QColor chartGrid(bool dark);

  // A definition from QML: a map of its fields, or {id} alone to take the app's own. None for null/empty.
  static std::optional<MetricMeta> metaFrom(const QVariant& value);

 Q_SIGNALS:
  void changed();
};
