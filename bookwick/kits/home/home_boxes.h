#pragma once
// The four home boxes (sales, purchase, stock, receivables): the rules that turn each answer into a box's
// figure, the dates a box reads for, and the screen a box opens with its arguments. Pure functions; the
// phone dashboard reads the answers itself.
#include "core/errors.h"
#include "core/json.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

enum class HomeBox { Sales, Purchase, Stock, Receivables };

// A value of the wrong JSON kind where an answer's figure belongs (a broken rule is a FormatError).
class HomeBoxTypeError : public VelmoraError {
 public:
  using VelmoraError::VelmoraError;
};

struct HomeBoxFigure {
  std::optional<double> value;  // present only when both flags are false
  bool failed = false;          // the read failed or gave nothing
  bool unavailable = false;     // the books give no usable figure for it

  static HomeBoxFigure failedFigure() { return {std::nullopt, true, false}; }
  static HomeBoxFigure unavailableFigure() { return {std::nullopt, false, true}; }
  static HomeBoxFigure of(double v) { return {v, false, false}; }
  bool operator==(const HomeBoxFigure&) const = default;
};

struct HomeBoxCompany {
  QString guid;
  QString name;
  QDateTime lastSyncedAt;
};

struct HomeBoxDestination {
  QString screenId;
  QVariantMap arguments;
  bool operator==(const HomeBoxDestination&) const = default;
};

namespace home_boxes {

// (earlier, later): swapped when the second lies before the first.
std::pair<QDate, QDate> homeBoxWindow(const QDate& a, const QDate& b);
// Today (the injectable clock's) when the window ends after it, else the window's end.
QDate homeStockAsOn(const QDate& windowEnd);

HomeBoxFigure homeReceivablesFigure(std::optional<double> amount, bool failed);
// Raise HomeBoxTypeError or FormatError as the rules say; those reach the dashboard's own handling.
HomeBoxFigure homeStockFigure(const Json* answer, bool failed);
bool homePurchaseUsable(const Json* answer);
HomeBoxFigure homePurchaseFigure(const Json* answer, bool failed);
HomeBoxFigure homeSalesFigure(const Json* answer, bool failed);

// The dashboards a box opens (ids of their areas, arguments as recorded here).
HomeBoxDestination salesScreenFor(const HomeBoxCompany& company, const QDate& from, const QDate& to);
HomeBoxDestination purchaseScreenFor(const HomeBoxCompany& company, const QDate& from, const QDate& to);
HomeBoxDestination stockScreenFor(const HomeBoxCompany& company, const QDate& from, const QDate& asOn);
HomeBoxDestination receivablesScreenFor(const HomeBoxCompany& company, const QDate& asOn, const QDate& from);
HomeBoxDestination homeBoxDetailScreen(HomeBox box, const HomeBoxCompany& company, std::optional<QDate> asOn,
                                       const QDate& from, const QDate& to);

}  // namespace home_boxes
