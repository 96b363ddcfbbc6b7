#pragma once
// The share drill of S5: the customer's Sales and the company's total Sales in an earlier and a latest
// period as two money charts, the notes on each share and the workings behind it. Every figure, ratio and
// sentence is the server's (`share_view` and its `velmora` reading); this works out only the charts' common
// unit and where each bar stands, and asks the page to read S5 again for a new period or a retry.
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_page.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace share_drill {

// A share in percent with exactly two decimals and "%" when the value is a JSON number, else "—".
QString shareLabel(const Json* value);

// Where one bar of a money chart stands in a bar area `height` high (y down from the area's top): its
// bottom at the smaller of the two ratios of the height from the bottom, its height their difference; the
// zero line at `zero` of the height from the bottom. Ratios are used as sent, unclamped.
struct BarBox {
  double zeroY = 0;
  double top = 0;
  double height = 0;
  bool operator==(const BarBox&) const = default;
};
BarBox barBox(double startRatio, double endRatio, double zeroRatio, double height);

// The bars of a money chart (not a map: none): each {key, label, value (number or null), unit, current,
// zeroY, top, height}, all in the common unit of the points' values.
QVariantList moneyBars(const Json* chart, double height = 96);

// The whole drill: {title, basisLabel, charted, summary, customerBars, companyBars, priorNote, currentNote,
// workings ([{key, label, line, share}]), calculationInfo, workingsSummary, sourceLabel}.
QVariantMap view(const Json& report);

}  // namespace share_drill

class VelmoraSalesShareDrillState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(CustomerAnalysisPageState* page READ page WRITE setPage NOTIFY pageSet)
  Q_PROPERTY(bool busy READ busy NOTIFY reportChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY reportChanged)
  Q_PROPERTY(QVariantMap drill READ drill NOTIFY reportChanged)
  Q_PROPERTY(bool workingsOpen READ workingsOpen WRITE setWorkingsOpen NOTIFY workingsChanged)

 public:
  explicit VelmoraSalesShareDrillState(QObject* parent = nullptr);
  CustomerAnalysisPageState* page() const { return page_; }
  void setPage(CustomerAnalysisPageState* page);

  const Json& report() const { return report_; }
  bool busy() const;
  QString errorText() const;
  QVariantMap drill() const { return view_; }
  bool workingsOpen() const { return workingsOpen_; }
  void setWorkingsOpen(bool open);

  // Sends the page's last period request for S5 again, when one is stored.
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void pageSet();
  void reportChanged();
  void workingsChanged();

 private:
  void refresh();

  QPointer<CustomerAnalysisPageState> page_;
  QMetaObject::Connection pageLink_;
  Json report_ = Json::object();
  QVariantMap view_;
  bool wasLoading_ = false;
  bool workingsOpen_ = false;
};
