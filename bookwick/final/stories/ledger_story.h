#pragma once
// A ledger's story over a period: the opening balance, the movements as the server grouped them (ledger-wise
// and voucher-wise, each opened group by group), and the closing balance. It makes no call: the caller
// hands in the story views of its own reply, the balances, the words for the two sides and what opens a
// voucher. Each view keeps its own path; each level (branch) keeps how many of its rows are shown.
#include "core/json.h"
#include "kits/report/story_value.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>
#include <qqmlintegration.h>
#include <vector>


struct LedgerStoryInputs {
  QString storyId;
  LedgerStoryGroupings groupings;
  StoryValue openingBalance;  // number or decimal text; none when absent
  StoryValue closingBalance;
  QString aboveZeroLabel, belowZeroLabel, signNote;
  QString initialView = QStringLiteral("ledger");  // "ledger" or "voucher"
  std::function<void(const Json& row)> onVoucher;   // opens a voucher line's voucher
};

// An end of a story: its name, the side ("" at zero) and the exact figure.
struct LedgerStoryEndpoint {
  Q_GADGET
  QML_VALUE_TYPE(ledgerStoryEndpoint)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString side MEMBER side)
  Q_PROPERTY(QString figure MEMBER figure)
 public:
  QString name, side, figure;
  bool operator==(const LedgerStoryEndpoint&) const = default;
};

namespace ledger_story {

// A row's figures: one signed amount, a dash, or a column of "+ credit" and "− debit" lines.
struct Figures {
  QString single;       // the figure alone (prominent); empty with `lines`
  QStringList lines;    // the column's lines
};
Figures figuresOf(const Json& row);
// "+ 1,500.00" above zero, "− 1,500.00" below, the exact text at zero.
QString signedMoney(const Json& amount);
using Endpoint = LedgerStoryEndpoint;
Endpoint endpoint(const QString& name, const Json& balance, const QString& above, const QString& below);
QString labelOf(const Json& row);
QString dateText(const QString& ymd);  // 5 Apr 2024
QString countLine(const Json& row);    // "1 voucher", "2 vouchers"; empty without a count
bool usable(const Json& view);

}  // namespace ledger_story

struct LedgerStoryRow {
  QString identity;
  QString label;
  QString date;        // a voucher line's date
  QString figure;      // the figure alone
  QStringList lines;   // or a column of lines
  QString countLine, totalsReason, reason;
  bool tappable = false;
  bool voucherLine = false;
};

// The information sheet of a story: the sign note, the basis, the total movement and how to move about.
struct LedgerStoryInfoView {
  Q_GADGET
  QML_VALUE_TYPE(ledgerStoryInformation)
  Q_PROPERTY(QString signNote MEMBER signNote)
  Q_PROPERTY(QString basis MEMBER basis)
  Q_PROPERTY(QString totalMovement MEMBER totalMovement)
  Q_PROPERTY(QString navigationInfo MEMBER navigationInfo)
 public:
  QString signNote, basis, totalMovement, navigationInfo;
  bool operator==(const LedgerStoryInfoView&) const = default;
};

class LedgerStoryState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the screen that hosts the story")
  Q_PROPERTY(QString view READ view WRITE setView NOTIFY placeChanged)
  Q_PROPERTY(bool atTop READ atTop NOTIFY placeChanged)
  Q_PROPERTY(QString heading READ heading NOTIFY placeChanged)
  Q_PROPERTY(QString breadcrumb READ breadcrumb NOTIFY placeChanged)
  Q_PROPERTY(QString groupReason READ groupReason NOTIFY notesChanged)
  Q_PROPERTY(QString viewReason READ viewReason NOTIFY notesChanged)
  Q_PROPERTY(QString message READ message NOTIFY notesChanged)
  Q_PROPERTY(QString loadMoreText READ loadMoreText NOTIFY notesChanged)
  Q_PROPERTY(QString branch READ branch NOTIFY placeChanged)
  Q_PROPERTY(bool hasTotal READ hasTotal NOTIFY figuresChanged)
  Q_PROPERTY(QString totalFigure READ totalFigure NOTIFY figuresChanged)
  Q_PROPERTY(QStringList totalLines READ totalLines NOTIFY figuresChanged)
  Q_PROPERTY(LedgerStoryEndpoint opening READ opening NOTIFY figuresChanged)
  Q_PROPERTY(LedgerStoryEndpoint closing READ closing NOTIFY figuresChanged)
  Q_PROPERTY(LedgerStoryInfoView information READ information NOTIFY figuresChanged)
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
 public:
  explicit LedgerStoryState(QObject* parent = nullptr);
  ~LedgerStoryState() override;

  // New inputs: another story id, or story views not the same entry by entry, empty every path and count.
  void setInputs(LedgerStoryInputs inputs);
  const LedgerStoryInputs& inputs() const { return inputs_; }

  QString view() const { return view_; }
  void setView(const QString& view);
  bool atTop() const { return path().empty(); }
  QString heading() const;
  QString breadcrumb() const;
  QString groupReason() const;
  QString viewReason() const;
  QString message() const { return message_; }
  QString loadMoreText() const;
  QString branch() const;
  bool hasTotal() const;
  QString totalFigure() const;
  QStringList totalLines() const;
  LedgerStoryEndpoint opening() const;
  LedgerStoryEndpoint closing() const;
  LedgerStoryInfoView information() const;
  KeyedListModelBase* rowsModel() const;
  const std::vector<LedgerStoryRow>& rows() const;
  int levelSize() const { return int(level_.size()); }
  int depth() const { return int(path().size()); }

  // A group opens one level down; a voucher line goes to the caller's onVoucher.
  Q_INVOKABLE void tap(int index);
  Q_INVOKABLE void loadMore();
  // Up one level; false at the top, where the enclosing page should close.
  Q_INVOKABLE bool back();

 Q_SIGNALS:
  void changed();
  // Where the story stands: its view, level and the path to it.
  void placeChanged();
  // The sentences beside the rows.
  void notesChanged();
  // The total and the opening, closing and information figures.
  void figuresChanged();

 private:
  const std::vector<const Json*>& path() const;
  std::vector<const Json*>& path();
  const Json& viewMap() const;
  void rebuild();

  LedgerStoryInputs inputs_;
  bool given_ = false;
  QString view_ = QStringLiteral("ledger");
  std::vector<const Json*> ledgerPath_, voucherPath_;
  QHash<QString, int> counts_;
  std::vector<const Json*> level_;  // the current level's rows
  int shown_ = 0;
  QString message_;
  struct Model;
  std::unique_ptr<Model> model_;
  NotifyGroups groups_{&LedgerStoryState::placeChanged, &LedgerStoryState::notesChanged,
                       &LedgerStoryState::figuresChanged};
};
