#pragma once
// The page of one bill of a Books vs Portal list: paging through the list's rows, the row's state, why it
// sits where it is, its lead explanation, the remark block in its four faces, the two sides side by side,
// the further chips, the narration and the decisions on file. Remarks are filed through the review screen,
// whose decisions the page follows by its revision.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "screens/gst/phone/bvp_phone_review.h"
#include "services/gst/gst_bvp_remarks.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class GstPhoneBooksMatchScreenState;
namespace gst_recon {
class GstBvpRow;
}

// One reason of the pick face, and the dot of the state it files.
struct GstPhoneReasonRow {
  QString title;
  int tone = 4;
  bool operator==(const GstPhoneReasonRow&) const = default;
};

// One further chip of the row: its pill and the sentence behind it.
struct GstPhoneChipRow {
  QString label, meaning;
  int tone = 4;
  bool operator==(const GstPhoneChipRow&) const = default;
};

// The lead chip of the row and what it means; `shown` is false when no chip of the row explains itself.
struct GstPhoneLeadChip {
  Q_GADGET
  QML_VALUE_TYPE(gstPhoneLeadChip)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(QString meaning MEMBER meaning)

 public:
  bool shown = false;
  QString label;
  int tone = 0;
  QString meaning;
  bool operator==(const GstPhoneLeadChip&) const = default;
};

class GstPhoneRowPageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY rowChanged)
  Q_PROPERTY(int at READ at NOTIFY rowChanged)
  Q_PROPERTY(bool isLast READ isLast NOTIFY rowChanged)
  Q_PROPERTY(QString supplier READ supplier NOTIFY rowChanged)
  Q_PROPERTY(QString gstin READ gstin NOTIFY rowChanged)
  Q_PROPERTY(QString stateWords READ stateWords NOTIFY remarkChanged)
  Q_PROPERTY(int stateTone READ stateTone NOTIFY remarkChanged)
  Q_PROPERTY(QString why READ why NOTIFY rowChanged)
  Q_PROPERTY(GstPhoneLeadChip lead READ lead NOTIFY rowChanged)
  Q_PROPERTY(QString keyReason READ keyReason NOTIFY rowChanged)
  Q_PROPERTY(QString refusal READ refusal NOTIFY remarkChanged)
  Q_PROPERTY(Face face READ face NOTIFY remarkChanged)
  Q_PROPERTY(QString remarkText READ remarkText NOTIFY remarkChanged)
  Q_PROPERTY(QString remarkSub READ remarkSub NOTIFY remarkChanged)
  Q_PROPERTY(int remarkTone READ remarkTone NOTIFY remarkChanged)
  Q_PROPERTY(QString suggestedTitle READ suggestedTitle NOTIFY remarkChanged)
  Q_PROPERTY(QString suggestedWhy READ suggestedWhy NOTIFY remarkChanged)
  Q_PROPERTY(QString question READ question NOTIFY remarkChanged)
  Q_PROPERTY(KeyedListModelBase* reasons READ reasonsModel CONSTANT)
  Q_PROPERTY(QString provisionalTitle READ provisionalTitle NOTIFY rowChanged)
  Q_PROPERTY(QString provisionalBody READ provisionalBody NOTIFY rowChanged)
  Q_PROPERTY(QString settled READ settled NOTIFY rowChanged)
  Q_PROPERTY(KeyedListModelBase* sideLines READ sideLinesModel CONSTANT)
  Q_PROPERTY(KeyedListModelBase* moreChips READ moreChipsModel CONSTANT)
  Q_PROPERTY(QString narration READ narration NOTIFY rowChanged)
  Q_PROPERTY(History historyState READ historyState NOTIFY historyChanged)
  Q_PROPERTY(KeyedListModelBase* timeline READ timelineModel CONSTANT)
  Q_PROPERTY(QString timelineButton READ timelineButton NOTIFY historyChanged)
  Q_PROPERTY(QString allBy READ allBy NOTIFY historyChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

 public:
  enum class Face { None, Decided, Suggested, Pick, Flag };
  Q_ENUM(Face)
  enum class History { Reading, Failed, Empty, Shown };
  Q_ENUM(History)

  explicit GstPhoneRowPageState(QObject* parent = nullptr);

  // The review screen that opened the page, the list's rows (indices into its reply) and the start.
  Q_INVOKABLE void open(QObject* review, const QVariantList& rows, int initial);
  void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }
  Q_INVOKABLE void start();

  QString title() const;
  int at() const { return at_; }
  int total() const { return int(rows_.size()); }
  bool isLast() const { return at_ + 1 >= total(); }
  QString supplier() const;
  QString gstin() const;
  QString stateWords() const;
  int stateTone() const;
  QString why() const;
  GstPhoneLeadChip lead() const;
  QString keyReason() const;
  QString refusal() const { return refusal_; }
  Face face() const;
  QString remarkText() const;
  QString remarkSub() const;
  int remarkTone() const;
  QString suggestedTitle() const;
  QString suggestedWhy() const;
  QString question() const;
  std::vector<GstPhoneReasonRow> reasons() const;
  KeyedListModelBase* reasonsModel() { return &reasons_; }
  QString provisionalTitle() const;
  QString provisionalBody() const;
  QString settled() const;
  std::vector<BvpPhoneSideLine> sideLines() const;
  KeyedListModelBase* sideLinesModel() { return &sideLines_; }
  std::vector<GstPhoneChipRow> moreChips() const;
  KeyedListModelBase* moreChipsModel() { return &moreChips_; }
  QString narration() const;
  History historyState() const { return history_; }
  std::vector<BvpPhoneTimelineLine> timeline() const;
  KeyedListModelBase* timelineModel() { return &timeline_; }
  QString timelineButton() const;
  QString allBy() const;
  bool busy() const { return busy_; }

  Q_INVOKABLE void goTo(int index);
  Q_INVOKABLE void next() { goTo(at_ + 1); }
  Q_INVOKABLE void previous() { goTo(at_ - 1); }
  Q_INVOKABLE void toggleTimeline();
  // The remark block: "OK" on the suggestion, a reason of the pick face, the own remark, the change flow.
  Q_INVOKABLE void acceptSuggestion();
  Q_INVOKABLE void pickReason(int index);
  Q_INVOKABLE void writeOwn();
  Q_INVOKABLE void change();
  // Files a remark (none clears it) for the row on show through the review screen.
  QCoro::Task<void> fileRemark(std::optional<GstRemark> remark);
  QCoro::Task<void> readHistory();

 Q_SIGNALS:
  void rowChanged();
  void remarkChanged();
  void busyChanged();
  void historyChanged();

 private:
  const gst_recon::GstBvpRow* row() const;
  // Another row, or the same row under new decisions: its lists into their models, then every group.
  void rowMoved();
  void historyMoved();

  QPointer<GstPhoneBooksMatchScreenState> review_;
  std::vector<int> rows_;
  int at_ = 0;
  bool busy_ = false;
  QString refusal_;
  History history_ = History::Reading;
  std::vector<Json> entries_;
  bool expanded_ = false;
  quint64 historyToken_ = 0;
  std::function<QDateTime()> now_;
  KeyedListModel<GstPhoneReasonRow> reasons_;
  KeyedListModel<BvpPhoneSideLine> sideLines_;
  KeyedListModel<GstPhoneChipRow> moreChips_;
  KeyedListModel<BvpPhoneTimelineLine> timeline_;
};
