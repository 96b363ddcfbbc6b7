#pragma once
// The face of one findings-deck card, as its QML reads it: each kind of card fills its own fields (a field
// another kind fills stays empty). Lists are of row maps the card's repeaters read by name.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A metric tile of a card: shown when the finding has one.
struct HubCardTile {
  Q_GADGET
  QML_VALUE_TYPE(customerHubCardTile)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString figure MEMBER figure)
  Q_PROPERTY(bool labelShown MEMBER labelShown)
 public:
  bool shown = false;
  QString label, figure;
  bool labelShown = false;
  bool operator==(const HubCardTile&) const = default;
};

// How the sales card draws its two periods.
class HubCardFigure : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Only the kinds of the sales card's figure")
 public:
  enum Kind { Tiles, Bars, Chart };
  Q_ENUM(Kind)
};

struct HubCardFace {
  Q_GADGET
  QML_VALUE_TYPE(customerHubCardFace)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString about MEMBER about)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(bool headlineShown MEMBER headlineShown)
  Q_PROPERTY(QString caption MEMBER caption)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString notice MEMBER notice)
  Q_PROPERTY(QString unavailable MEMBER unavailable)
  Q_PROPERTY(bool isUnavailable MEMBER isUnavailable)
  Q_PROPERTY(HubCardTile metric MEMBER metric)
  Q_PROPERTY(HubCardTile tile MEMBER tile)
  Q_PROPERTY(QVariantList itemRows MEMBER itemRows)
  Q_PROPERTY(bool chartShown MEMBER chartShown)
  // A card's figure in words (the orders' pending value, the movement's change).
  Q_PROPERTY(QString figure MEMBER figure)
  // A HubCardFigure::Kind: how the sales card draws its two periods.
  Q_PROPERTY(int figureKind MEMBER figureKind)
  Q_PROPERTY(QVariantList bars MEMBER bars)
  Q_PROPERTY(QVariantList tiles MEMBER tiles)
  Q_PROPERTY(QString period MEMBER period)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(bool large MEMBER large)
  Q_PROPERTY(QString sentence MEMBER sentence)
  Q_PROPERTY(QVariantList rows MEMBER rows)
  Q_PROPERTY(double rowScale MEMBER rowScale)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString evidence MEMBER evidence)
  Q_PROPERTY(bool income MEMBER income)
  Q_PROPERTY(QString verdict MEMBER verdict)
  Q_PROPERTY(bool verdictUnavailable MEMBER verdictUnavailable)
  Q_PROPERTY(QString reason MEMBER reason)
  Q_PROPERTY(bool earlierMissing MEMBER earlierMissing)
  Q_PROPERTY(QString partialReason MEMBER partialReason)
  Q_PROPERTY(bool exposureShown MEMBER exposureShown)
  Q_PROPERTY(QString exposureHeading MEMBER exposureHeading)
  Q_PROPERTY(QString exposureEarlier MEMBER exposureEarlier)
  Q_PROPERTY(QString exposureLatest MEMBER exposureLatest)
  Q_PROPERTY(QVariantList shares MEMBER shares)
  Q_PROPERTY(QString scale MEMBER scale)
  Q_PROPERTY(QString priorNote MEMBER priorNote)
  Q_PROPERTY(QString currentNote MEMBER currentNote)
  Q_PROPERTY(QString closing MEMBER closing)
  Q_PROPERTY(bool dense MEMBER dense)
  Q_PROPERTY(bool stacked MEMBER stacked)
  Q_PROPERTY(QVariantList measures MEMBER measures)
  Q_PROPERTY(QString movement MEMBER movement)
  Q_PROPERTY(QString comparison MEMBER comparison)
  Q_PROPERTY(QVariantList causes MEMBER causes)
  Q_PROPERTY(QString counts MEMBER counts)
  Q_PROPERTY(QString window MEMBER window)
  Q_PROPERTY(bool checking MEMBER checking)
  Q_PROPERTY(QVariantList items MEMBER items)
  Q_PROPERTY(QString more MEMBER more)
  Q_PROPERTY(QString method MEMBER method)
  Q_PROPERTY(QVariantList bands MEMBER bands)
 public:
  QString title, about, headline;
  bool headlineShown = false;
  QString caption, basis, notice, unavailable;
  bool isUnavailable = false;
  HubCardTile metric, tile;
  QVariantList itemRows;
  bool chartShown = false;
  QString figure;
  int figureKind = HubCardFigure::Tiles;
  QVariantList bars, tiles;
  QString period, id;
  bool large = false;
  QString sentence;
  QVariantList rows;
  double rowScale = 0;  // the item card's common scale of its rows
  QString name, evidence;
  bool income = false;
  QString verdict;
  bool verdictUnavailable = false;
  QString reason;
  bool earlierMissing = false;
  QString partialReason;
  bool exposureShown = false;
  QString exposureHeading, exposureEarlier, exposureLatest;
  QVariantList shares;
  QString scale, priorNote, currentNote, closing;
  bool dense = false, stacked = false;
  QVariantList measures;
  QString movement, comparison;
  QVariantList causes;
  QString counts, window;
  bool checking = false;
  QVariantList items;
  QString more, method;
  QVariantList bands;
  bool operator==(const HubCardFace&) const = default;
};
