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

// The share drill: title, the two charts' bars, the workings ({key, label, line, share}) and notes.
struct ShareDrillView {
  Q_GADGET
  QML_VALUE_TYPE(customerShareDrillView)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString basisLabel MEMBER basisLabel)
  Q_PROPERTY(bool charted MEMBER charted)
  Q_PROPERTY(QString summary MEMBER summary)
  Q_PROPERTY(QVariantList customerBars MEMBER customerBars)
  Q_PROPERTY(QVariantList companyBars MEMBER companyBars)
  Q_PROPERTY(QString priorNote MEMBER priorNote)
  Q_PROPERTY(QString currentNote MEMBER currentNote)
  Q_PROPERTY(QVariantList workings MEMBER workings)
  Q_PROPERTY(QString calculationInfo MEMBER calculationInfo)
  Q_PROPERTY(QString workingsSummary MEMBER workingsSummary)
  Q_PROPERTY(QString sourceLabel MEMBER sourceLabel)
 public:
  QString title, basisLabel;
  bool charted = false;
  QString summary;
  QVariantList customerBars, companyBars;
  QString priorNote, currentNote;
  QVariantList workings;
  QString calculationInfo, workingsSummary, sourceLabel;
  bool operator==(const ShareDrillView&) const = default;
};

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
ShareDrillView view(const Json& report);

}  // namespace share_drill

class VelmoraSalesShareDrillState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(CustomerAnalysisPageState* page READ page WRITE setPage NOTIFY pageSet)
  Q_PROPERTY(bool busy READ busy NOTIFY reportChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY reportChanged)
  Q_PROPERTY(ShareDrillView drill READ drill NOTIFY reportChanged)
  Q_PROPERTY(bool workingsOpen READ workingsOpen WRITE setWorkingsOpen NOTIFY workingsChanged)

 public:
  explicit VelmoraSalesShareDrillState(QObject* parent = nullptr);
  CustomerAnalysisPageState* page() const { return page_; }
  void setPage(CustomerAnalysisPageState* page);

  const Json& report() const { return report_; }
  bool busy() const;
  QString errorText() const;
  ShareDrillView drill() const { return view_; }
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
  ShareDrillView view_;
  bool wasLoading_ = false;
  bool workingsOpen_ = false;
};
