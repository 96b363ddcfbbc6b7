#pragma once
// What the row views of the books-vs-portal screen bind to: the state's tabs, list entries, filter bar, bulk
// bar, cards, panels and drawer as QML values, the tones as colours of the current brightness, and the
// input the views hand back to the state's operations.
#include "screens/gst/books_match/bvp_views.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/notify_groups.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class GstBooksMatchScreenState;

// The colour of a tone as text or an icon on `ground` (the panel when none): the tone's own colour where it
// reads at 4.5:1 (3:1 for icons), else the nearest shade of it that does.
QColor gstBvpToneInk(GstBvpTone tone, bool dark, std::optional<QColor> ground = std::nullopt, double needed = 4.5);
// A tone's ground (chips, strips), and the panel and its border.
QColor gstBvpToneGround(GstBvpTone tone, bool dark);
QColor gstBvpPanel(bool dark);
QColor gstBvpBorder(bool dark);

// The filter bar; menus are [{label, value}], `showing` is empty without a filter.
struct GstBvpFilterBarLook {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpFilterBarLook)
  Q_PROPERTY(bool allSelected MEMBER allSelected)
  Q_PROPERTY(bool selectAllEnabled MEMBER selectAllEnabled)
  Q_PROPERTY(QString selectAllTooltip MEMBER selectAllTooltip)
  Q_PROPERTY(QString reviewViewLabel MEMBER reviewViewLabel)
  Q_PROPERTY(bool reviewViewSet MEMBER reviewViewSet)
  Q_PROPERTY(QVariantList reviewViewMenu MEMBER reviewViewMenu)
  Q_PROPERTY(bool showClearSearch MEMBER showClearSearch)
  Q_PROPERTY(bool showMonths MEMBER showMonths)
  Q_PROPERTY(QString monthLabel MEMBER monthLabel)
  Q_PROPERTY(QVariantList monthMenu MEMBER monthMenu)
  Q_PROPERTY(QString showing MEMBER showing)

 public:
  bool allSelected = false, selectAllEnabled = false;
  QString selectAllTooltip, reviewViewLabel;
  bool reviewViewSet = false;
  QVariantList reviewViewMenu;
  bool showClearSearch = false, showMonths = false;
  QString monthLabel;
  QVariantList monthMenu;
  QString showing;
  bool operator==(const GstBvpFilterBarLook&) const = default;
};

// A row's panel: why it is flagged, the money pairs [{label, value}] and what Tally holds.
struct GstBvpPanelLook {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpPanelLook)
  Q_PROPERTY(QString why MEMBER why)
  Q_PROPERTY(QStringList flagged MEMBER flagged)
  Q_PROPERTY(QVariantList money MEMBER money)
  Q_PROPERTY(QString inTally MEMBER inTally)
  Q_PROPERTY(bool openEvidence MEMBER openEvidence)

 public:
  QString why;
  QStringList flagged;
  QVariantList money;
  QString inTally;
  bool openEvidence = false;
  bool operator==(const GstBvpPanelLook&) const = default;
};

// The open row's drawer; `shown` is false with no drawer open. history is [{head, reason, moved}].
struct GstBvpDrawerLook {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpDrawerLook)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString headLine MEMBER headLine)
  Q_PROPERTY(bool previousEnabled MEMBER previousEnabled)
  Q_PROPERTY(bool nextEnabled MEMBER nextEnabled)
  Q_PROPERTY(QString supplier MEMBER supplier)
  Q_PROPERTY(QStringList identity MEMBER identity)
  Q_PROPERTY(GstBvpPanelLook panel MEMBER panel)
  Q_PROPERTY(QString narration MEMBER narration)
  Q_PROPERTY(bool narrationMissing MEMBER narrationMissing)
  Q_PROPERTY(QString anchorLine MEMBER anchorLine)
  Q_PROPERTY(QString historyError MEMBER historyError)
  Q_PROPERTY(QString historyState MEMBER historyState)
  Q_PROPERTY(QVariantList history MEMBER history)
  Q_PROPERTY(QString refusal MEMBER refusal)
  Q_PROPERTY(bool canDecide MEMBER canDecide)
  Q_PROPERTY(int row MEMBER row)

 public:
  bool shown = false;
  QString headLine;
  bool previousEnabled = false, nextEnabled = false;
  QString supplier;
  QStringList identity;
  GstBvpPanelLook panel;
  QString narration;
  bool narrationMissing = false;
  QString anchorLine, historyError, historyState;
  QVariantList history;
  QString refusal;
  bool canDecide = false;
  int row = -1;
  bool operator==(const GstBvpDrawerLook&) const = default;
};

class GstBvpRowsView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("screens/gst/gst_books_match_screen.h")
  Q_PROPERTY(GstBooksMatchScreenState* screen READ screen WRITE setScreen NOTIFY screenChanged)
  Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY rowsChanged)
  Q_PROPERTY(KeyedListModelBase* tabs READ tabs CONSTANT)
  Q_PROPERTY(QString explain READ explain NOTIFY bodyChanged)
  Q_PROPERTY(GstBvpFilterBarLook filterBar READ filterBar NOTIFY barsChanged)
  Q_PROPERTY(GstBvpBulkBarLook bulkBar READ bulkBar NOTIFY barsChanged)
  Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY barsChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY barsChanged)
  Q_PROPERTY(QString searchText READ searchText NOTIFY barsChanged)
  Q_PROPERTY(int body READ body NOTIFY bodyChanged)  // 0 empty, 1 no match, 2 list
  Q_PROPERTY(GstBvpEmptyView emptyView READ emptyView NOTIFY bodyChanged)
  Q_PROPERTY(QString noMatchCount READ noMatchCount NOTIFY bodyChanged)
  Q_PROPERTY(QString listKey READ listKey NOTIFY bodyChanged)
  Q_PROPERTY(KeyedListModelBase* entries READ entries CONSTANT)
  Q_PROPERTY(bool drawerOpen READ drawerOpen NOTIFY drawerChanged)
  Q_PROPERTY(GstBvpDrawerLook drawer READ drawer NOTIFY drawerChanged)
  Q_PROPERTY(KeyedListModelBase* cases READ cases CONSTANT)
  // Moves on every update, so a binding over card() or panel() follows the state.
  Q_PROPERTY(int revision READ revision NOTIFY rowsChanged)
  Q_PROPERTY(QString papersError READ papersError NOTIFY decisionsChanged)
  Q_PROPERTY(QString answerError READ answerError NOTIFY decisionsChanged)

 public:
  explicit GstBvpRowsView(QObject* parent = nullptr);
  ~GstBvpRowsView() override;

  GstBooksMatchScreenState* screen() const { return screen_; }
  void setScreen(GstBooksMatchScreenState* screen);
  bool compact() const { return compact_; }
  void setCompact(bool compact);

  KeyedListModelBase* tabs() const;
  QString explain() const;
  GstBvpFilterBarLook filterBar() const;
  GstBvpBulkBarLook bulkBar() const;
  bool hasSelection() const;
  QString notice() const;
  int body() const;
  GstBvpEmptyView emptyView() const;
  QString noMatchCount() const;
  QString listKey() const;
  KeyedListModelBase* entries() const;
  bool drawerOpen() const;
  GstBvpDrawerLook drawer() const;
  QString searchText() const;

  KeyedListModelBase* cases() const;
  int revision() const { return revision_; }
  QString papersError() const;
  QString answerError() const;
  Q_INVOKABLE void answer(int index, const QString& status);

  Q_INVOKABLE QVariantMap card(int row) const;
  Q_INVOKABLE QVariantMap panel(int row) const;
  // The colour of a tone (its number) as text on the panel, or on its own ground.
  Q_INVOKABLE QColor ink(int tone) const;
  Q_INVOKABLE QColor inkOnGround(int tone) const;
  Q_INVOKABLE QColor ground(int tone) const;
  Q_INVOKABLE QColor panelColor() const;
  Q_INVOKABLE QColor borderColor() const;

  Q_INVOKABLE void selectTab(int index);  // 0: Summary, 1..4: the buckets
  Q_INVOKABLE void tapRow(int row, int modifiers);
  Q_INVOKABLE void toggleSelect(int row);
  Q_INVOKABLE void toggleRun(int run);
  Q_INVOKABLE void selectAllBox();
  Q_INVOKABLE void setSearch(const QString& text);
  Q_INVOKABLE void clearSearch();
  Q_INVOKABLE void setMonth(const QString& month);
  Q_INVOKABLE void setReviewView(const QString& status);
  Q_INVOKABLE void clearFilters();
  Q_INVOKABLE void bulk(const QString& objectName);
  Q_INVOKABLE void openDrawer(int row);
  Q_INVOKABLE void closeDrawer();
  Q_INVOKABLE void drawerStep(int step);
  Q_INVOKABLE bool drawerKey(int key, bool autoRepeat);
  Q_INVOKABLE void drawerDecide(const QString& status);
  Q_INVOKABLE void drawerNote();
  Q_INVOKABLE void menuAt(int row, double x, double y);

 Q_SIGNALS:
  void screenChanged();
  // After every update; the groups below follow it.
  void changed();
  void rowsChanged();
  void barsChanged();
  void bodyChanged();
  void drawerChanged();
  void decisionsChanged();

 private:
  void refresh();
  class Entries;
  QPointer<GstBooksMatchScreenState> screen_;
  bool compact_ = false;
  int revision_ = 0;
  std::unique_ptr<Entries> entries_;
  std::unique_ptr<KeyedListModel<GstBvpTabView>> tabs_;
  std::unique_ptr<KeyedListModel<GstBvpCaseView>> cases_;
  NotifyGroups groups_{&GstBvpRowsView::rowsChanged, &GstBvpRowsView::barsChanged, &GstBvpRowsView::bodyChanged,
                       &GstBvpRowsView::drawerChanged, &GstBvpRowsView::decisionsChanged};
};
