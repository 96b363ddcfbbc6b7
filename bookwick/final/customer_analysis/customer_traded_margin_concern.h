#pragma once
// The traded-margin finding on the deck: the gross profit the customer's traded items left in the period, asked
// only while its page is the one in view; an answer for an earlier period or another customer is dropped.
#include "final/customer_analysis/customer_analysis_calls.h"
#include "core/json.h"
#include "final/customer_analysis/customer_analysis_charts.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

inline const QString kWrongMarginScope = QStringLiteral("Wrong margin scope");

// The traded margin card's face; bars are the contribution bands.
struct TradedMarginFace {
  Q_GADGET
  QML_VALUE_TYPE(customerTradedMarginFace)
  Q_PROPERTY(QString margin MEMBER margin)
  Q_PROPERTY(QString pctLine MEMBER pctLine)
  Q_PROPERTY(QString itemsLine MEMBER itemsLine)
  Q_PROPERTY(QString estimatedLine MEMBER estimatedLine)
  Q_PROPERTY(bool velmora MEMBER velmora)
  Q_PROPERTY(QVariantList bars MEMBER bars)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QString uncosted MEMBER uncosted)
 public:
  QString margin, pctLine, itemsLine, estimatedLine;
  bool velmora = false;
  QVariantList bars;
  QString note, uncosted;
  bool operator==(const TradedMarginFace&) const = default;
};

namespace traded_margin_card {

// The question sent for the concern's selections.
Json question(const Json& selections);
// Throws FormatError kWrongMarginScope unless the reply answers this question.
void checkEcho(const Json& reply, const Json& selections);
// "₹12.35 L" style, "Unavailable" for a value that is not a number.
QString marginText(const Json* value);
// The answered card: margin, pctLine, itemsLine, estimatedLine, heading shown (velmora), bars, note, uncosted.
TradedMarginFace summaryFace(const Json& reply);
// One contribution band: {key, label, unavailable, start, end, zero, value}; `itemGuid` keeps one item.
QVariantList contributionBars(const Json& chart, const QString& itemGuid = {});

}  // namespace traded_margin_card

class CustomerTradedMarginConcernState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the findings hub")
  Q_PROPERTY(View view READ view NOTIFY cardChanged)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY cardChanged)
  Q_PROPERTY(QString historyText READ historyText NOTIFY cardChanged)
  Q_PROPERTY(TradedMarginFace face READ face NOTIFY cardChanged)

 public:
  enum class View { Loading, Failed, History, NotAsked, Summary };
  Q_ENUM(View)
  using Ask = CustomerAnalysisReadPtr;
  explicit CustomerTradedMarginConcernState(QObject* parent = nullptr);

  // New values from the page: a change of selections (by their text) drops what was held and in flight.
  void setValues(const Json& selections, bool active, Ask ask);
  View view() const;
  QString periodLine() const;
  QString historyText() const;
  TradedMarginFace face() const;
  int generation() const { return generation_; }
  Q_INVOKABLE void tryAgain();

 Q_SIGNALS:
  void cardChanged();

 private:
  QCoro::Task<void> load();

  Json selections_ = Json::object();
  std::string selectionsText_;
  bool active_ = false;
  Ask ask_;
  std::optional<Json> reply_;
  bool loading_ = false, failed_ = false;
  int generation_ = 0;
};
