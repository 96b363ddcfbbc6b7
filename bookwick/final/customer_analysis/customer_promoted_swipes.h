#pragma once
// The concern cards of the findings deck: which card a finding gets, and each card's texts, figures and bar
// fills worked out from the finding map alone (the views only place them). Nothing here fails on the reply's
// shape: a missing key is an empty text, no row or a "—".
#include "core/json.h"
#include "final/customer_analysis/customer_hub_card_face.h"

#include <QString>
#include <QVariantMap>
#include <optional>

namespace hub_cards {

enum class Kind {
  Generic,
  Sales,          // S1 with its performance map
  Trend,          // S9
  Rhythm,         // S3 on a buying timeline
  ItemGraph,      // I1, I2, I5 when available
  Share,          // S5
  Rankings,       // customer.rankings
  Movement,       // I6
  Orders,         // customer.recent_sales_orders
  Overdue,        // customer.overdue_movement
  Concentration,  // customer.concentration_position
  Ageing,         // customer.ageing
  PaymentSpeed,   // customer.payment_speed
  TradedMargin,   // stock.customer_traded_margin
  CreditNotes,    // S6: the credit-note comparison, drawn by the hub as the deck's own card
};

// The card of a deck finding; `hubDraws` is the hub's own choice (S1 with a performance map, the ageing).
Kind kindOf(const Json& finding);

// "-" and the compact rupees of the magnitude; "—" for nothing.
QString signedCompact(std::optional<double> value);
// 14-point text scaled by `textScale` stays at or below `points`.
bool fitsAt(double textScale, double base, double points);

// Generic card: title, headline, metric {label, figure, labelShown}, itemRows [{name, figure, caption}],
// caption, basis, notice, unavailable, chartShown, headlineShown.
HubCardFace genericFace(const Json& finding);
// S1: title, tile {label, figure} or none, basis, caption, notice, figure ("bars", "chart", "tiles"),
// bars [{key, figure, label, ratio, drill}], tiles [{label, figure}], unavailable.
HubCardFace salesFace(const Json& finding, double textScale);
// The comparison chart with each point labelled as the S1 card's columns are.
Json salesComparisonChart(const Json& finding);
// S9: period, basis.
HubCardFace trendFace(const Json& finding);
// I1 / I2 / I5: title, sentence, name, rows [{name, figure, left, right}] (I1), bars [{label, figure, fill}]
// (I2, I5), colour, caption, basis, evidence, large.
HubCardFace itemGraphFace(const Json& finding, double textScale);
// Overdue: verdict, unavailable, reason, bars [{key, label, figure, fill, barShown, colour}], earlierMissing,
// partialReason, exposureShown, exposureHeading, exposureEarlier, exposureLatest.
HubCardFace overdueFace(const Json& finding, quint32 incomeColour, quint32 dangerColour, quint32 mutedColour,
                        quint32 cardColour);
// Concentration: shares [{key, title, share, barShown, fill, reason, period, basis, colour, accessible}].
HubCardFace concentrationFace(const Json& finding, quint32 incomeColour, quint32 neutralColour);

// 0.55 of the way from `colour` to `towards`.
quint32 blend(quint32 colour, quint32 towards, double amount);

}  // namespace hub_cards

#include "final/customer_analysis/customer_analysis_charts.h"
#include "final/customer_analysis/customer_buying_rhythm.h"
#include "final/customer_analysis/customer_traded_margin_concern.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// One page of the findings deck: the card its finding gets, that card's face, and the chart, buying rhythm or
// traded-margin question behind it. Taps leave as `drill` (a drill key of the finding) or `band` (an ageing band).
class HubCardState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the findings hub")
  Q_PROPERTY(Kind kind READ kind NOTIFY cardChanged)
  Q_PROPERTY(QString reportId READ reportId NOTIFY cardChanged)
  Q_PROPERTY(HubCardFace face READ face NOTIFY cardChanged)
  // The finding itself as its JSON text, for the payment speed card that reads its own answer; and its title.
  Q_PROPERTY(QString finding READ finding NOTIFY cardChanged)
  Q_PROPERTY(QString findingTitle READ findingTitle NOTIFY cardChanged)
  Q_PROPERTY(AnalysisChartState* chart READ chart CONSTANT)
  Q_PROPERTY(BuyingRhythmState* rhythm READ rhythm CONSTANT)
  Q_PROPERTY(CustomerTradedMarginConcernState* margin READ margin CONSTANT)

 public:
  enum class Kind { Generic, Sales, Trend, Rhythm, ItemGraph, Share, Rankings, Movement, Orders, Overdue,
                    Concentration, Ageing, PaymentSpeed, TradedMargin, CreditNotes };
  Q_ENUM(Kind)
  explicit HubCardState(QObject* parent = nullptr);

  // The finding as the hub holds it; `current` tells whether its page is in view; `ask` is the page's question
  // call (the traded margin asks through it).
  void setFinding(const Json& finding, bool hubDrawn, bool current, CustomerTradedMarginConcernState::Ask ask,
                  double textScale, bool dark);
  Kind kind() const { return kind_; }
  QString reportId() const;
  HubCardFace face() const { return face_; }
  QString finding() const;
  QString findingTitle() const;
  AnalysisChartState* chart() { return &chart_; }
  BuyingRhythmState* rhythm() { return &rhythm_; }
  CustomerTradedMarginConcernState* margin() { return &margin_; }

  Q_INVOKABLE void open(const QString& drillKey);
  Q_INVOKABLE void tapBand(const QString& band);
  // The "About" sheet of the finding under `title`: [{text, role}].
  Q_INVOKABLE QVariantList about(const QString& title) const;

 Q_SIGNALS:
  void cardChanged();
  void drill(const QString& key);
  void band(const QString& key);

 private:
  struct Look {
    bool hubDrawn, current;
    double textScale;
    bool dark;
    bool operator==(const Look&) const = default;
  };
  std::optional<Look> look_;
  Json finding_ = Json::object();
  Kind kind_ = Kind::Generic;
  HubCardFace face_;
  AnalysisChartState chart_;
  BuyingRhythmState rhythm_;
  CustomerTradedMarginConcernState margin_;
};
