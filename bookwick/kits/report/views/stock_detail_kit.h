#pragma once
// The stock detail kit's decisions, shared by every stock page and the sales, purchase and receivables pages
// that draw with it: the days-left pill's colours, the period card's range text, the two app bars' layouts
// and the "About this answer" sheet. The QML views (StockDaysLeft, StockPeriodCard, ...) and the pages' page
// bars only lay these out; QML reaches them through the StockKit singleton.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class DialogHost;
namespace QCoro {
template <typename T>
class Task;
}

struct StockPillColors {
  quint32 fill = 0, text = 0;
  bool operator==(const StockPillColors&) const = default;
};

struct StockAppBarLayout {
  double height = 48;
  bool centred = true;
  bool back = false;          // a back button leads
  double leadingWidth = 0;    // the leading slot, with its inset
  double backInset = 0;       // space left of the back button
  double titleSpacing = 0;
  bool info = false;          // the info button is shown
  bool infoEnabled = false;   // and does something
  double infoInset = 0;       // space right of it
  bool spacer = false;        // an empty 52 px slot keeps the title centred
  bool operator==(const StockAppBarLayout&) const = default;
};

struct LowStockAppBarLayout {
  double leadingWidth = 56, titleSpacing = 16, height = 56;
  int maxLines = 3;
  bool operator==(const LowStockAppBarLayout&) const = default;
};

namespace stock_kit_rules {

// "label" alone without days, else "label left".
QString daysLeftText(const QString& label, std::optional<double> days);
// The pill's fill and text: the table of days (under 7 red; graded: under 30 amber, else green; not graded
// violet), the fill tinted 16 % from its accent on the dark palette where the text takes the accent; without
// days the palette's track and muted colours in both.
StockPillColors daysLeftColors(std::optional<double> days, bool graded, bool dark);
// "01 Apr – 30 Jun 2025" in one year, "01 Apr 2024 – 31 Mar 2025" across two.
QString periodRange(const QString& fromYmd, const QString& toYmd);
// The detail bar: the phone layout without `wideSide`, else the wide one with the inset wideSide − 12 (≥ 0).
StockAppBarLayout detailAppBar(bool canPop, bool hasOnBack, bool showInformation, bool hasInformation, std::optional<double> wideSide);
// The movement pages' bar, from what the text scaler makes of 18.
LowStockAppBarLayout lowStockAppBar(double scaledEighteen);

}  // namespace stock_kit_rules

// Opens the "About this answer" sheet with the paragraphs in order and returns at once.
void showStockInformation(DialogHost* host, const QStringList& paragraphs,
                          const QString& title = QStringLiteral("About this answer"));

class StockKit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit StockKit(QObject* parent = nullptr) : QObject(parent) {}
  Q_INVOKABLE static QString daysLeftText(const QString& label, const QVariant& days);
  // {fill, text} as colours.
  Q_INVOKABLE static QVariantMap daysLeftColors(const QVariant& days, bool graded, bool dark);
  Q_INVOKABLE static QString periodRange(const QString& fromYmd, const QString& toYmd);
  Q_INVOKABLE static QVariantMap detailAppBar(bool canPop, bool hasOnBack, bool showInformation, bool hasInformation,
                                              const QVariant& wideSide);
  Q_INVOKABLE static QVariantMap lowStockAppBar(double scaledEighteen);
  // The detail bar's {page, ink} on the palette it is given, which need not be the app's.
  Q_INVOKABLE static QVariantMap barColors(bool dark);
  // The divider under a period card's extras: the border, or 0xFFEEF0F3 when soft on the light palette.
  Q_INVOKABLE static QColor periodDivider(bool soft, bool dark);
  Q_INVOKABLE static void showInformation(QObject* host, const QStringList& paragraphs);
  // Large text: the scale makes 14-point text larger than 20 points, so side-by-side figures stack.
  Q_INVOKABLE static bool largeText(double textScale) { return 14 * textScale > 20; }
};
