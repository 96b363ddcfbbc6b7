#pragma once
// The full page that hosts a ledger's story: a header with the kicker, the title and the period above the
// story, or a message in its place when the caller's section cannot be shown. Pushed on the navigator;
// back goes up a level of the story before it leaves the page.
#include "final/stories/ledger_story.h"
#include "kits/base/screen_state.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct LedgerStorySheetInputs {
  QString kicker, title, fromDate, toDate;  // yyyyMMdd dates
  std::optional<LedgerStoryInputs> story;   // none: `message` stands in its place
  QString message;
};
Q_DECLARE_METATYPE(std::shared_ptr<const LedgerStorySheetInputs>)

class LedgerStorySheetState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(LedgerStoryState* storyState READ storyState CONSTANT)
  Q_PROPERTY(bool hasStory READ hasStory NOTIFY changed)
  Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString period READ period NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
 public:
  explicit LedgerStorySheetState(QObject* parent = nullptr);

  Q_INVOKABLE void open(const QVariantMap& properties);  // {inputs: the shared inputs}
  void openWith(std::shared_ptr<const LedgerStorySheetInputs> inputs);

  LedgerStoryState* storyState() const { return story_; }
  bool hasStory() const { return in_ && in_->story.has_value(); }
  QString kicker() const { return in_ ? in_->kicker : QString(); }
  QString title() const { return in_ ? in_->title : QString(); }
  // "5 Apr 2024 – 31 Mar 2025"
  QString period() const;
  // The message shown in place of a story; "This breakdown is unavailable." when the caller gave none.
  QString message() const;

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<const LedgerStorySheetInputs> in_;
  LedgerStoryState* story_;
};

// Pushes the sheet over the current page; completes once it has closed.
QCoro::Task<void> openLedgerStorySheet(LedgerStorySheetInputs inputs);
