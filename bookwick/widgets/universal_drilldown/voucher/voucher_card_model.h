#pragma once
// What the desktop card's masthead, strip and text sections show at one width and text scale, as typed
// records for the view: worked out once per width and scale, never per row.
#include "services/drilldown_data/voucher_detail_models.h"
#include "services/drilldown_data/voucher_party_info.h"

#include <QColor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The masthead: the eyebrow (kind upper-cased, use-case chip, chips, company), the title and whether it is
// the number, the headline's label, value and spoken name, the reserve right of it, whether it stacks, and
// the particulars' grid (rows as maps {first, wide, hasSecond, second} of cells {caption, value, empty,
// mono, prose, spoken}).
struct VoucherMastheadView {
  Q_GADGET
  QML_VALUE_TYPE(voucherMastheadView)
  Q_PROPERTY(QString kind MEMBER kind)
  Q_PROPERTY(QString useCase MEMBER useCase)
  Q_PROPERTY(QColor useCaseInk MEMBER useCaseInk)
  Q_PROPERTY(QColor useCaseBorder MEMBER useCaseBorder)
  Q_PROPERTY(QStringList chips MEMBER chips)
  Q_PROPERTY(QString company MEMBER company)
  Q_PROPERTY(bool titleIsNumber MEMBER titleIsNumber)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(bool hasHeadline MEMBER hasHeadline)
  Q_PROPERTY(QString headlineLabel MEMBER headlineLabel)
  Q_PROPERTY(QString headlineValue MEMBER headlineValue)
  Q_PROPERTY(QString headlineSpoken MEMBER headlineSpoken)
  Q_PROPERTY(double reserve MEMBER reserve)
  Q_PROPERTY(bool stacks MEMBER stacks)
  Q_PROPERTY(double inset MEMBER inset)
  Q_PROPERTY(double contentWidth MEMBER contentWidth)
  Q_PROPERTY(double amountMaxWidth MEMBER amountMaxWidth)
  Q_PROPERTY(QVariantList gridRows MEMBER gridRows)
  Q_PROPERTY(double gridWidth MEMBER gridWidth)
  Q_PROPERTY(double proseCap MEMBER proseCap)
  Q_PROPERTY(bool gridGap MEMBER gridGap)
 public:
  QString kind;
  QString useCase;
  QColor useCaseInk;
  QColor useCaseBorder;
  QStringList chips;
  QString company;
  bool titleIsNumber = false;
  QString title;
  bool hasHeadline = false;
  QString headlineLabel;
  QString headlineValue;
  QString headlineSpoken;
  double reserve = 0;
  bool stacks = false;
  double inset = 0;
  double contentWidth = 0;
  double amountMaxWidth = 0;
  QVariantList gridRows;
  double gridWidth = 0;
  double proseCap = 0;
  bool gridGap = false;
  bool operator==(const VoucherMastheadView&) const = default;
};

// The summary strip: its cells {label upper-cased, value} and whether they stand in one column.
struct VoucherStripView {
  Q_GADGET
  QML_VALUE_TYPE(voucherStripView)
  Q_PROPERTY(QVariantList cells MEMBER cells)
  Q_PROPERTY(bool stacks MEMBER stacks)
  Q_PROPERTY(double inset MEMBER inset)
  Q_PROPERTY(double contentWidth MEMBER contentWidth)
 public:
  QVariantList cells;
  bool stacks = false;
  double inset = 0;
  double contentWidth = 0;
  bool operator==(const VoucherStripView&) const = default;
};

// The text sections in the card's order: the reason callout, the party cards {role, name, address, ids,
// spoken}, the information blocks {title, rows, keyWidth}, the prose blocks {label, text} and the narration.
struct VoucherTextSectionsView {
  Q_GADGET
  QML_VALUE_TYPE(voucherTextSectionsView)
  Q_PROPERTY(double inset MEMBER inset)
  Q_PROPERTY(double contentWidth MEMBER contentWidth)
  Q_PROPERTY(bool hasReason MEMBER hasReason)
  Q_PROPERTY(QString reasonEyebrow MEMBER reasonEyebrow)
  Q_PROPERTY(QString reasonTitle MEMBER reasonTitle)
  Q_PROPERTY(QString reasonBody MEMBER reasonBody)
  Q_PROPERTY(bool reasonStacks MEMBER reasonStacks)
  Q_PROPERTY(double reasonBodyWidth MEMBER reasonBodyWidth)
  Q_PROPERTY(QColor reasonTint MEMBER reasonTint)
  Q_PROPERTY(QColor reasonInk MEMBER reasonInk)
  Q_PROPERTY(bool partiesShown MEMBER partiesShown)
  Q_PROPERTY(QVariantList parties MEMBER parties)
  Q_PROPERTY(double partyRowWidth MEMBER partyRowWidth)
  Q_PROPERTY(QVariantList infoBlocks MEMBER infoBlocks)
  Q_PROPERTY(int infoColumns MEMBER infoColumns)
  Q_PROPERTY(double infoBlockWidth MEMBER infoBlockWidth)
  Q_PROPERTY(QVariantList proseBlocks MEMBER proseBlocks)
  Q_PROPERTY(QString narration MEMBER narration)
  Q_PROPERTY(bool hasNarration MEMBER hasNarration)
  Q_PROPERTY(double proseWidth MEMBER proseWidth)
  Q_PROPERTY(bool hasItems MEMBER hasItems)
  Q_PROPERTY(bool hasTax MEMBER hasTax)
  Q_PROPERTY(bool hasLedgerLines MEMBER hasLedgerLines)
 public:
  double inset = 0;
  double contentWidth = 0;
  bool hasReason = false;
  QString reasonEyebrow;
  QString reasonTitle;
  QString reasonBody;
  bool reasonStacks = false;
  double reasonBodyWidth = 0;
  QColor reasonTint;
  QColor reasonInk;
  bool partiesShown = false;
  QVariantList parties;
  double partyRowWidth = 0;
  QVariantList infoBlocks;
  int infoColumns = 1;
  double infoBlockWidth = 0;
  QVariantList proseBlocks;
  QString narration;
  bool hasNarration = false;
  double proseWidth = 0;
  bool hasItems = false;
  bool hasTax = false;
  bool hasLedgerLines = false;
  bool operator==(const VoucherTextSectionsView&) const = default;
};

namespace voucher_view {

struct CardGeometry {
  double width = 0;           // the card's width
  double textScale = 1;
  double documentMoneySize = 13;  // the one figure size of the card's sections at this width
};

// eyebrow (kind upper-cased, use-case chip, chips, company), title, whether the title is the number,
// the headline's label, value and spoken name, the reserve right of it, whether it stacks, and the grid.
VoucherMastheadView mastheadData(const VoucherDetail& detail, const CardGeometry& g);
// cells (label upper-cased, value) and whether they stand in one column.
VoucherStripView stripData(const VoucherDetail& detail, const CardGeometry& g);
// The reason callout, the party cards, the information blocks with their key widths, the prose blocks
// and the narration, in the card's order.
VoucherTextSectionsView textSectionsData(const VoucherDetail& detail, const CardGeometry& g, const KeyMeasure& measure);

}  // namespace voucher_view
