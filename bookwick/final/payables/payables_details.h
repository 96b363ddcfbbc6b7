#pragma once
// The row-wise ageing of every creditor and the sheet of the money in our favour that no bill takes up, as
// plain records: which suppliers a build shows with their band lines, totals and reconciliation, and the
// in-favour sheet's rows. The views draw what these give and hand their taps back to the page.
#include "core/json.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace payables_details {

struct Line {
  QString key, label;
  QString amount;  // exact text
  QString band;    // a band line's band key
};

struct Block {
  const Json* row = nullptr;
  QString identity;
  QString settledLine;  // "Nothing to pay · ..." when settled
  std::vector<Line> bands;
  bool noBills = false;  // "No open bills to age."
  QString totalCompact, totalExact;
  std::vector<Line> reconciliation;
  bool untied = false;  // "Bill amounts do not fully match the ledger." then the difference line
};

struct State {
  QString search;
  int agedShown = 50, nilShown = 50;
  bool nilOpen = false;
};

struct Shown {
  QString matchingLine, emptyLine, moreButton;
  std::vector<Block> blocks;
  int nilCount = 0;
  QString nilLine;
  bool nilToggle = false, nilOpen = false;
  std::vector<Block> nilBlocks;
  QString nilMore;
};

Block block(const Json& row, const QStringList& bandKeys, const QHash<QString, QString>& bandWords);
Shown build(const std::vector<Json>& rows, const QStringList& bandKeys, const QHash<QString, QString>& bandWords,
            const QStringList& nilLedgerGuids, const State& s);
void showMore(State& s);
void showMoreNil(State& s);
void toggleNil(State& s);

// The in-favour sheet.
struct FavourRow {
  QString key, title;
  Json amount;
  QString subtitle;
  Json row;
};
struct FavourSheet {
  QString heading = QStringLiteral("In our favour, not set against a bill");
  Json amount;
  QString line;
  std::vector<FavourRow> rows;
  QString methodKey, clockKey;  // what a row opens his ageing page with
};
FavourSheet inFavour(const Json& ageing, const QString& asOnYmd);

}  // namespace payables_details
