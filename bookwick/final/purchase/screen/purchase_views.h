#pragma once
// What every purchase view shows, decided in C++ and handed to QML as plain maps: the figure, the read state,
// the evidence rows and lists, the list total, the period pair, the information sheet, the monthly trend, the
// ledger breakup, the hero and the summary. Each is a pure function of the answer maps it is given.
#include "core/json.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

enum class OnbUnit;

// The purchase pages' colours in the app theme.
struct PurchasePalette {
  Q_GADGET
  QML_VALUE_TYPE(purchasePalette)
  Q_PROPERTY(QColor page MEMBER page)
  Q_PROPERTY(QColor card MEMBER card)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(QColor ink MEMBER ink)
  Q_PROPERTY(QColor muted MEMBER muted)
  Q_PROPERTY(QColor accent MEMBER accent)
  Q_PROPERTY(QColor track MEMBER track)
  Q_PROPERTY(QColor danger MEMBER danger)
  Q_PROPERTY(QColor expense MEMBER expense)
  Q_PROPERTY(QColor support MEMBER support)
 public:
  QColor page, card, border, ink, muted, accent, track, danger, expense, support;
  bool operator==(const PurchasePalette&) const = default;
};

// The modes of a read's state card, as QML compares them (PurchaseRead.Loading).
class PurchaseRead : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("PurchaseRead holds the read card's modes")
 public:
  enum Mode { NoRead, Loading, Failed, Message };
  Q_ENUM(Mode)
};

// A read's state card: mode (PurchaseRead::Mode), title, message, basis; shown where the page says whether
// the card shows.
struct PurchaseReadState {
  Q_GADGET
  QML_VALUE_TYPE(purchaseReadState)
  Q_PROPERTY(int mode MEMBER mode)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString message MEMBER message)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(bool shown MEMBER shown)
 public:
  int mode = PurchaseRead::NoRead;
  QString title, message, basis;
  bool shown = false;
  bool operator==(const PurchaseReadState&) const = default;
};

namespace purchase_views {

// PurchaseFigure: missing, main, mainStyle ("hero", "metric", "exact"), exact (the line under it; "" for none),
// exactKey, unavailable, knownLabel, known.
QVariantMap figure(const Json& figure, bool hero = false, bool exactOnly = false, bool hideExact = false,
                   std::optional<OnbUnit> unit = std::nullopt);
// The hero's text size: 34 on a screen at least 360 wide, else 27.
double heroSize(double width);

PurchaseReadState readState(const Json* answer, bool loading, bool failed);

// PurchaseEvidenceRow: one row's facts and texts.
QVariantMap evidenceRow(const Json& row, const QString& defaultKind, bool canOpen, bool evidenceMode, bool landing,
                        int index, int count, const Json& selection, const Json& chart);
// PurchaseEvidenceList's frame (billList, countLine, title, empty, shownTotal) and its rows.
QVariantMap evidenceList(const Json& data, bool evidenceMode, bool landing, const QString& title);
QVariantList evidenceRows(const Json& data, bool canOpen, bool evidenceMode, bool landing, qsizetype from = 0);
// PurchaseListTotal: label, detail, shaded, figure (exact only when the value is missing), exact.
QVariantMap listTotal(const QString& label, const QString& detail, const Json& figure, bool shaded);
// The right part goes under the left once 16-point text scales past 24.
bool totalStacked(double textScale);

// PurchasePeriodPair: sides (title, dates, figure), in one compact unit.
QVariantMap periodPair(const Json& current, const Json& comparison, const Json& selection);
// Side by side only at 260 wide or more with a text scale at most 1.4.
bool pairStacked(double width, double textScale);

// The information sheet: field_info flattened, depth first; the components with whether each opens.
QStringList informationLines(const Json& fieldInfo);
QVariantList informationComponents(const Json& answer, bool includeCounts, bool canOpen);

// PurchaseTrend: the month rows cut into runs of valued months, the notes of months without a value, the
// selected month's detail. `selectedKey` is the selection's key or none.
QString monthLabel(const Json& row);
struct TrendRuns {
  std::vector<std::vector<int>> runs;  // row positions
  std::vector<int> unvalued;
};
Json trendRows(const Json& trend);
TrendRuns trendRuns(const Json& rows);
QVariantMap trend(const Json& trend, const std::optional<QString>& selectedKey);

// An amount line puts its label above the amount under 260 wide or past text scale 1.3.
bool amountLineStacked(double width, double textScale);
// One ledger of the breakup: its key, display-case label, compact amount with its sign ("—" when it does not
// read), exact amount with its sign ("" then) and whether it opens.
struct BreakupLine {
  QString key, label, amount, exact;
  bool tappable = false;
};
BreakupLine breakupLine(const Json& row);
// The ledger breakup: the visible rows, the toggle's text ("" for none), whether the footer shows.
QVariantMap breakup(const Json& answer, bool expanded, bool showAll, bool hasFooter);

// PurchaseHero in either mode and PurchaseSummary.
QVariantMap hero(const Json& answer, const QString& title, bool evidenceMode, bool showMetrics, bool landing);
QVariantMap summary(const Json& answer, bool showTrend, bool dashboard, const QString& title);
// The caveats both cards show: coverage_caveat, then unresolved.reason.
QStringList caveats(const Json& answer);

PurchasePalette colours();

}  // namespace purchase_views
