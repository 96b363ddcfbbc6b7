/*
 * Turns the state of the books match screen into values, models and colours that QML can bind to,
 * and passes input from the views back to the state. When the state reports a change, refresh()
 * updates the three list models, moves the revision and emits changed(), which the grouped notify
 * signals follow. Getters read the state afresh at the time of the call, and with no screen set
 * they return empty or default values. The view keeps no copy of the selection, search or drawer:
 * an input method calls the state, and the result comes back through refresh().
 */
#include "screens/gst/books_match/bvp_rows_view.h"

#include "core/log.h"
#include "gst_recon/gst_bucket.h"
#include "screens/gst/gst_books_match_screen.h"
#include "kits/base/app_brightness.h"
#include "kits/base/app_colors.h"

using gst_recon::GstBucket;

namespace {

// Fills the alpha byte so that six-digit colours can be written: 0x1E1E2A becomes the opaque
// 0xFF1E1E2A.
QColor hex(quint32 rgb) { return QColor::fromRgb(QRgb(0xFF000000u | rgb)); }

// Read at each call and not stored, so a colour asked for again after a brightness change comes
// out in the new one.
bool dark() { return AppBrightness::instance().dark(); }

// An absent chip becomes an empty map, so a delegate finds no label in it and can test for that.
// The tone goes out as a number, the form that ink() and ground() take back.
QVariantMap chip(const std::optional<GstBvpChipView>& c) {
  if (!c) return {};
  return {{QStringLiteral("label"), c->label}, {QStringLiteral("tone"), int(c->tone)}, {QStringLiteral("tooltip"), c->tooltip}};
}

QVariantList choices(const std::vector<GstBvpMenuChoice>& list) {
  QVariantList out;
  for (const auto& c : list) out << QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("value"), c.value}};
  return out;
}

// The braces fill GstBvpPanelLook by position, so the order here must stay that of its members:
// why, flagged, money, inTally, openEvidence.
GstBvpPanelLook panelLook(const GstBvpPanelView& p) {
  QVariantList money;
  for (const auto& m : p.money) money << QVariantMap{{QStringLiteral("label"), m.label}, {QStringLiteral("value"), m.value}};
  return {p.why, p.flagged, money, p.inTally, p.openEvidence};
}

// The same five values as panelLook(), as a map for the invokable panel(). The keys repeat the
// property names of GstBvpPanelLook, so a field added to one form has to be added to the other for
// row and drawer panels to agree.
QVariantMap panelMap(const GstBvpPanelView& p) {
  QVariantList money;
  for (const auto& m : p.money) money << QVariantMap{{QStringLiteral("label"), m.label}, {QStringLiteral("value"), m.value}};
  return {{QStringLiteral("why"), p.why},
          {QStringLiteral("flagged"), p.flagged},
          {QStringLiteral("money"), money},
          {QStringLiteral("inTally"), p.inTally},
          {QStringLiteral("openEvidence"), p.openEvidence}};
}

}  // namespace

// Also the ground that gstBvpToneInk() measures against when its caller gives none.
QColor gstBvpPanel(bool dark) { return dark ? hex(0x1E1E2A) : hex(0xFFFFFF); }
QColor gstBvpBorder(bool dark) { return dark ? hex(0x2C2C3A) : hex(0xE5E7EB); }

// Tones without a case of their own (muted, faint, none, normal) share the neutral grey ground.
QColor gstBvpToneGround(GstBvpTone tone, bool dark) {
  switch (tone) {
    case GstBvpTone::danger: return dark ? hex(0x7F1D1D) : hex(0xFEE2E2);
    case GstBvpTone::warning: return dark ? hex(0x78350F) : hex(0xFEF3C7);
    case GstBvpTone::success: return dark ? hex(0x14532D) : hex(0xDCFCE7);
    case GstBvpTone::unsynced: return dark ? hex(0x2D2150) : hex(0xF5F3FF);
    case GstBvpTone::accent: return dark ? hex(0x1C2B45) : hex(0xE8F1FC);
    default: return dark ? hex(0x2C2C3A) : hex(0xF3F4F6);
  }
}

// First picks the tone's preferred colour, then lets AppColors::inkOn() adjust it to the ground.
// Unsynced and accent start from one colour in both brightnesses, so they lean on that last step
// to suit a dark and a light panel alike.
QColor gstBvpToneInk(GstBvpTone tone, bool dark, std::optional<QColor> ground, double needed) {
  QColor c;
  switch (tone) {
    case GstBvpTone::danger: c = dark ? hex(0xFCA5A5) : hex(0x991B1B); break;
    case GstBvpTone::warning: c = dark ? hex(0xFCD34D) : hex(0x92400E); break;
    case GstBvpTone::success: c = dark ? hex(0x86EFAC) : hex(0x166534); break;
    case GstBvpTone::muted: c = dark ? hex(0xB4B4C2) : hex(0x4B5563); break;
    case GstBvpTone::faint: c = dark ? hex(0x8A8A9A) : hex(0x6B7280); break;
    case GstBvpTone::unsynced: c = hex(0x8B5CF6); break;
    case GstBvpTone::accent: c = hex(0x1A6FD8); break;
    case GstBvpTone::none:
    case GstBvpTone::normal: c = dark ? hex(0xE8E8ED) : hex(0x1A1A2E); break;
  }
  // Where a tone falls short on its ground, the nearest shade that reads is used; grounds keep their colour.
  return AppColors::inkOn(c, ground.value_or(gstBvpPanel(dark)), needed);
}

// The list's entries read from the state as the view asks for them: a tab of thousands of rows costs its first
// frame no more than the screenful drawn. An update is told in place (the entries kept changed, the rest added
// or taken at the end), so the view keeps its place and its delegates.
class GstBvpRowsView::Entries final : public KeyedListModelBase {
 public:
  // The names row, run, n and folded are roles inside this class and hide nothing in
  // GstBvpListEntry, whose fields are reached through e. roleNames() must list a role for QML to
  // see it.
  enum Role { entryKey = Qt::UserRole, row, run, n, folded, dividerText };

  // Brings the model from count_ to the state's present entry count by changing its tail. From 10
  // to 7 entries, rows 7 to 9 are removed and 0 to 6 told as changed; from 7 to 10, rows 0 to 6
  // are told as changed and 7 to 9 inserted. An entry that came or went in the middle therefore
  // shows up as changed contents of the rows after it. A null screen counts as 0 entries and
  // empties the list.
  void follow(GstBooksMatchScreenState* screen) {
    const int next = screen ? screen->listEntryCount() : 0;
    changingCount([&] {
      screen_ = screen;
      // The entry behind an unchanged index may be a different one now. This has to come before
      // the signals below, since views answer them by calling data().
      cached_ = -1;
      // Removal comes before dataChanged so that the range told as changed covers just the rows
      // that stay. count_ moves between the begin and end calls, as Qt's model contract asks.
      if (next < count_) {
        beginRemoveRows({}, next, count_ - 1);
        count_ = next;
        endRemoveRows();
      }
      // No roles are named, which tells views that every role may have changed. With no rows kept
      // there is no valid index to send, hence the test.
      if (count_ > 0) Q_EMIT dataChanged(index(0), index(count_ - 1));
      if (next > count_) {
        beginInsertRows({}, count_, next - 1);
        count_ = next;
        endInsertRows();
      }
    });
  }

  // A flat list: an entry has no children, so a valid parent gives 0.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }

  QVariant data(const QModelIndex& at, int role) const override {
    const int i = at.row();
    // screen_ turns null by itself when the state is destroyed, while count_ keeps its value until
    // the next follow(). Until then the remaining rows answer with empty values.
    if (!at.isValid() || !screen_ || i < 0 || i >= count_) return {};
    // One entry is kept, so reading the six roles of row 5 in turn calls listEntry(5) once; a
    // request for row 6 then replaces it.
    if (cached_ != i) {  // a delegate asks for every role of its entry in turn
      entry_ = screen_->listEntry(i);
      cached_ = i;
    }
    const GstBvpListEntry& e = entry_;
    switch (role) {
      // The prefix keeps the two kinds of entry apart: row 3 gets the key "r3" and the divider of
      // run 3 gets "d3". A negative row marks an entry that is not a row.
      case entryKey: return e.row >= 0 ? u'r' + QString::number(e.row) : u'd' + QString::number(e.run);
      case row: return e.row;
      case run: return e.run;
      case n: return e.n;
      case folded: return e.folded;
      case dividerText: return e.text;
      default: return {};
    }
  }

  // These names are what delegates write to read a role, so renaming one here breaks the bindings
  // that use it.
  QHash<int, QByteArray> roleNames() const override {
    return {{entryKey, "entryKey"}, {row, "row"}, {run, "run"}, {n, "n"}, {folded, "folded"}, {dividerText, "dividerText"}};
  }

 private:
  QPointer<GstBooksMatchScreenState> screen_;
  int count_ = 0;
  // Index that entry_ was read for, or -1 when it holds nothing usable. Both are mutable because
  // data() is const yet fills them.
  mutable int cached_ = -1;
  mutable GstBvpListEntry entry_;
};

// Each model gets a table from role name to field or function, and last a function giving a row's
// key: the object name for tabs, the candidate id for cases. Tones are turned into numbers, and
// the nested controls of a case are laid out as roles of their own.
GstBvpRowsView::GstBvpRowsView(QObject* parent)
    : QObject(parent),
      entries_(std::make_unique<Entries>()),
      tabs_(std::make_unique<KeyedListModel<GstBvpTabView>>(
          KeyedListModel<GstBvpTabView>::Roles{
              {"tabName", &GstBvpTabView::objectName},
              {"label", &GstBvpTabView::label},
              {"selected", &GstBvpTabView::selected},
              {"tabEnabled", &GstBvpTabView::enabled},
              {"labelTone", [](const GstBvpTabView& t) { return int(t.labelTone); }},
              {"bold", &GstBvpTabView::bold},
              {"dot", [](const GstBvpTabView& t) { return int(t.dot); }},
              {"count", &GstBvpTabView::count},
              {"countTone", [](const GstBvpTabView& t) { return int(t.countTone); }},
              {"plus", &GstBvpTabView::plus},
              {"underlined", &GstBvpTabView::underlined}},
          [](const GstBvpTabView& t) { return t.objectName; })),
      cases_(std::make_unique<KeyedListModel<GstBvpCaseView>>(
          KeyedListModel<GstBvpCaseView>::Roles{
              {"title", &GstBvpCaseView::title},
              {"candidateId", &GstBvpCaseView::candidateId},
              {"portalLine", &GstBvpCaseView::portalLine},
              {"restated", &GstBvpCaseView::restated},
              {"evidence", &GstBvpCaseView::evidence},
              {"vouchers", &GstBvpCaseView::vouchers},
              {"refusal", &GstBvpCaseView::refusal},
              {"yesLabel", [](const GstBvpCaseView& c) { return c.controls.yesLabel; }},
              {"noLabel", [](const GstBvpCaseView& c) { return c.controls.noLabel; }},
              {"yesSelected", [](const GstBvpCaseView& c) { return c.controls.yesSelected; }},
              {"noSelected", [](const GstBvpCaseView& c) { return c.controls.noSelected; }},
              {"showClear", [](const GstBvpCaseView& c) { return c.controls.showClear; }},
              {"answeredBy", [](const GstBvpCaseView& c) { return c.controls.answeredBy; }},
              {"staleNote", [](const GstBvpCaseView& c) { return c.controls.staleNote; }}},
          [](const GstBvpCaseView& c) { return c.candidateId; })) {
  // A new brightness moves every colour the views ask for: every group is told.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] {
    ++revision_;
    // Property values carry tone numbers and not colours, so a brightness change leaves them equal
    // to what they were. The groups have to forget them before changed() goes out for their
    // signals to fire regardless.
    groups_.forget();
    Q_EMIT changed();
  });
  // From here on, emitting changed() is enough: no method of this class emits the group signals
  // itself.
  groups_.follow(this, &GstBvpRowsView::changed);
}

// Defined here, where Entries is a complete type; the header has just its declaration, and
// unique_ptr needs the full type to delete it.
GstBvpRowsView::~GstBvpRowsView() = default;

// Drops the connections from the old state before taking the new one, so late changes there no
// longer refresh this view. The models are refilled before screenChanged(), so bindings woken by
// it already find the new state's rows. Setting null empties the models.
void GstBvpRowsView::setScreen(GstBooksMatchScreenState* screen) {
  if (screen_ == screen) return;
  if (screen_) disconnect(screen_, nullptr, this, nullptr);
  screen_ = screen;
  if (screen_) connect(screen_, &GstBooksMatchScreenState::changed, this, &GstBvpRowsView::refresh);
  refresh();
  Q_EMIT screenChanged();
}

// compact_ enters card() alone, so the models stay as they are; moving the revision makes bindings
// over card() run again.
void GstBvpRowsView::setCompact(bool compact) {
  if (compact_ == compact) return;
  compact_ = compact;
  ++revision_;
  Q_EMIT changed();
}

// Models first, then the revision, then changed(): whatever reacts to the signal reads values that
// belong together. Without a screen, tabs and cases are set to empty lists and the entries drop to
// 0.
void GstBvpRowsView::refresh() {
  entries_->follow(screen_);
  std::vector<GstBvpTabView> tabs;
  // The flag passed is true when the state refuses or holds an error; selectTab() likewise ignores
  // taps while there is an error.
  if (screen_) tabs = screen_->bvpTabs(screen_->bvpRefused() || !screen_->fields().error.isEmpty());
  tabs_->setRows(std::move(tabs));
  std::vector<GstBvpCaseView> cases;
  if (screen_)
    for (int i = 0; i < int(screen_->fields().cases.size()); ++i) cases.push_back(screen_->caseView(i));
  cases_->setRows(std::move(cases));
  ++revision_;
  Q_EMIT changed();
}

KeyedListModelBase* GstBvpRowsView::tabs() const { return tabs_.get(); }

QString GstBvpRowsView::explain() const { return screen_ ? screen_->explainText(screen_->fields().bucket) : QString(); }

// Filled by position, in the member order of GstBvpFilterBarLook. Neighbouring members of one
// type, such as showClearSearch and showMonths, would swap without a compile error if the order
// changed.
GstBvpFilterBarLook GstBvpRowsView::filterBar() const {
  if (!screen_) return {};
  const auto b = screen_->filterBar();
  return {b.allSelected,     b.selectAllEnabled, b.selectAllTooltip,   b.reviewViewLabel,
          b.reviewViewSet,   choices(b.reviewViewMenu), b.showClearSearch, b.showMonths,
          b.monthLabel,      choices(b.monthMenu), b.showing};
}

// The objectName sent out with a button is the string that bulk() compares against.
GstBvpBulkBarLook GstBvpRowsView::bulkBar() const {
  if (!screen_) return {};
  const auto b = screen_->bulkBar();
  QVariantList buttons;
  for (const auto& x : b.buttons)
    buttons << QVariantMap{{QStringLiteral("objectName"), x.objectName}, {QStringLiteral("label"), x.label},
                           {QStringLiteral("icon"), x.icon},             {QStringLiteral("tone"), int(x.tone)},
                           {QStringLiteral("enabled"), x.enabled}};
  return {b.count, b.busy, buttons};
}

bool GstBvpRowsView::hasSelection() const { return screen_ && !screen_->fields().selected.isEmpty(); }
// The prefix is added just when there is a notice, so an empty string still means nothing to show.
QString GstBvpRowsView::notice() const {
  return screen_ && !screen_->fields().rowNotice.isEmpty() ? QStringLiteral("Not saved. ") + screen_->fields().rowNotice
                                                           : QString();
}
// Without a screen this gives 0, the same number as an empty tab, while emptyView() then returns a
// default value.
int GstBvpRowsView::body() const { return screen_ ? int(screen_->body()) : 0; }
GstBvpEmptyView GstBvpRowsView::emptyView() const {
  // Only an empty tab shows it, and its sentence counts the other tabs over every row.
  if (!screen_ || screen_->body() != GstBvpBody::empty) return {};
  return screen_->emptyBucketView();
}
QString GstBvpRowsView::noMatchCount() const { return screen_ ? screen_->noRowsMatchCount() : QString(); }
// The bucket's number as text: it changes when another bucket is chosen and stays the same through
// updates within one.
QString GstBvpRowsView::listKey() const { return screen_ ? QString::number(int(screen_->fields().bucket)) : QString(); }
KeyedListModelBase* GstBvpRowsView::entries() const { return entries_.get(); }
bool GstBvpRowsView::drawerOpen() const { return screen_ && screen_->fields().drawerRow.has_value(); }
QString GstBvpRowsView::searchText() const { return screen_ ? screen_->fields().searchText : QString(); }

// drawerOpen() covers both a missing screen and a missing row, which is what allows drawerRow to
// be dereferenced at the end. The sixteen values go in by position and must keep the member order
// of GstBvpDrawerLook, starting with true for shown.
GstBvpDrawerLook GstBvpRowsView::drawer() const {
  if (!drawerOpen()) return {};
  const auto d = screen_->drawerView();
  QVariantList history;
  for (const auto& h : d.history)
    history << QVariantMap{{QStringLiteral("head"), h.head}, {QStringLiteral("reason"), h.reason}, {QStringLiteral("moved"), h.moved}};
  return {true,         d.headLine,       d.previousEnabled, d.nextEnabled,  d.supplier,     d.identity,
          panelLook(d.panel), d.narration, d.narrationMissing, d.anchorLine, d.historyError, d.historyState,
          history,      d.refusal,        d.canDecide,       *screen_->fields().drawerRow};
}

// A call from QML has no notify signal of its own, so a binding over this must also read revision
// to be run again. An absent chip arrives as an empty map, and compact_ is handed on for the state
// to lay out the amounts.
QVariantMap GstBvpRowsView::card(int row) const {
  if (!screen_) return {};
  const auto c = screen_->rowCard(row, compact_);
  QVariantList amounts;
  for (const auto& a : c.amounts)
    amounts << QVariantMap{{QStringLiteral("label"), a.label}, {QStringLiteral("value"), a.value},
                           {QStringLiteral("tone"), int(a.tone)}, {QStringLiteral("tooltip"), a.tooltip},
                           {QStringLiteral("width"), a.width}};
  return {{QStringLiteral("row"), c.row},
          {QStringLiteral("selected"), c.selected},
          {QStringLiteral("expanded"), c.expanded},
          {QStringLiteral("title"), c.title},
          {QStringLiteral("gstin"), c.gstin},
          {QStringLiteral("identityLine"), c.identityLine},
          {QStringLiteral("provisional"), chip(c.provisional)},
          {QStringLiteral("topChip"), chip(c.topChip)},
          {QStringLiteral("plusChip"), chip(c.plusChip)},
          {QStringLiteral("settledLine"), c.settledLine},
          {QStringLiteral("narration"), c.narration},
          {QStringLiteral("amounts"), amounts},
          {QStringLiteral("badge"), chip(c.badge)},
          {QStringLiteral("menuKeyless"), c.menu.keyless},
          {QStringLiteral("menuTooltip"), c.menu.tooltip}};
}

QVariantMap GstBvpRowsView::panel(int row) const { return screen_ ? panelMap(screen_->rowPanel(row)) : QVariantMap(); }

QColor GstBvpRowsView::ink(int tone) const { return gstBvpToneInk(GstBvpTone(tone), dark()); }
// Measures the ink against the tone's own ground and not the panel: light danger is 0x991B1B
// checked on 0xFEE2E2, where ink() would check it on white.
QColor GstBvpRowsView::inkOnGround(int tone) const {
  return gstBvpToneInk(GstBvpTone(tone), dark(), gstBvpToneGround(GstBvpTone(tone), dark()));
}
QColor GstBvpRowsView::ground(int tone) const { return gstBvpToneGround(GstBvpTone(tone), dark()); }
QColor GstBvpRowsView::panelColor() const { return gstBvpPanel(dark()); }
QColor GstBvpRowsView::borderColor() const { return gstBvpBorder(dark()); }

// Index 0 is the summary and the buckets follow, so index 1 selects kAllGstBuckets[0] and index 4
// selects kAllGstBuckets[3]. Other numbers do nothing, which also keeps the array index in range.
void GstBvpRowsView::selectTab(int index) {
  if (!screen_ || !screen_->fields().error.isEmpty()) return;
  if (index == 0)
    screen_->selectSummary();
  else if (index >= 1 && index <= 4)
    screen_->select(gst_recon::kAllGstBuckets[size_t(index - 1)]);
}

// Modifiers come from QML as a plain number and are turned back into Qt's flags here.
void GstBvpRowsView::tapRow(int row, int modifiers) {
  if (screen_) screen_->rowTapped(row, Qt::KeyboardModifiers(modifiers));
}
void GstBvpRowsView::toggleSelect(int row) {
  if (screen_) screen_->toggleSelect(row);
}
void GstBvpRowsView::toggleRun(int run) {
  if (screen_) screen_->toggleRun(run);
}
// Decides from the same allSelected flag that the filter bar shows, read anew at the click: a full
// box clears the selection, while a partly filled or empty one selects everything visible.
void GstBvpRowsView::selectAllBox() {
  if (!screen_) return;
  if (screen_->filterBar().allSelected)
    screen_->clearSelection();
  else
    screen_->selectAllVisible();
}
// Text equal to the state's is dropped, so a field that follows searchText and hands the same text
// back does not start another update.
void GstBvpRowsView::setSearch(const QString& text) {
  if (screen_ && text != screen_->fields().searchText) screen_->setSearchText(text);
}
void GstBvpRowsView::clearSearch() {
  if (screen_) screen_->clearSearch();
}
void GstBvpRowsView::setMonth(const QString& month) {
  if (screen_) screen_->setListFilter(month);
}
// Empty text passes no status on. Text that yields no status ends the same way, unlike in
// drawerDecide() and answer(), which then do nothing.
void GstBvpRowsView::setReviewView(const QString& status) {
  if (!screen_) return;
  screen_->setReviewView(status.isEmpty() ? std::nullopt : gstReviewStatusFromText(status));
}
void GstBvpRowsView::clearFilters() {
  if (screen_) screen_->clearFilters();
}

// While a bulk action is running, further ones are ignored, clearing the selection included. The
// names exclude one another, so at most one branch runs, and an unknown name does nothing.
void GstBvpRowsView::bulk(const QString& name) {
  if (!screen_ || screen_->fields().bulkBusy) return;
  const QString prefix = QStringLiteral("[gst-recon] ");
  if (name == QLatin1String("bvp-bulk-accept")) launchAndLog(screen_->bulkDecide(GstReviewStatus::accepted), prefix);
  if (name == QLatin1String("bvp-bulk-reject")) launchAndLog(screen_->bulkDecide(GstReviewStatus::rejected), prefix);
  if (name == QLatin1String("bvp-bulk-chasing")) launchAndLog(screen_->bulkDecide(GstReviewStatus::chasing), prefix);
  if (name == QLatin1String("bvp-bulk-note")) launchAndLog(screen_->addBulkNote(), prefix);
  if (name == QLatin1String("bvp-bulk-clear")) screen_->clearSelection();
}

void GstBvpRowsView::openDrawer(int row) {
  if (screen_) screen_->openDrawer(row);
}
void GstBvpRowsView::closeDrawer() {
  if (screen_) screen_->closeDrawer();
}
void GstBvpRowsView::drawerStep(int step) {
  if (screen_) screen_->drawerStep(step);
}
// Repeats from a held key are turned away before the state sees them, so holding a key acts once.
// False tells the caller that the key was not used.
bool GstBvpRowsView::drawerKey(int key, bool autoRepeat) { return screen_ && !autoRepeat && screen_->drawerKey(key); }
// Needs a known status and an open drawer. The row is taken from the state at the time of the
// call, so the decision goes to the row open then.
void GstBvpRowsView::drawerDecide(const QString& status) {
  const auto st = gstReviewStatusFromText(status);
  if (!screen_ || !st || !screen_->fields().drawerRow) return;
  launchAndLog(screen_->drawerDecide(*screen_->fields().drawerRow, *st), QStringLiteral("[gst-recon] "));
}
void GstBvpRowsView::drawerNote() {
  if (screen_) launchAndLog(screen_->drawerNote(), QStringLiteral("[gst-recon] "));
}
KeyedListModelBase* GstBvpRowsView::cases() const { return cases_.get(); }

QString GstBvpRowsView::papersError() const {
  return screen_ && !screen_->fields().papersError.isEmpty()
             ? QStringLiteral("Your earlier decisions could not be read: ") + screen_->fields().papersError
             : QString();
}
QString GstBvpRowsView::answerError() const { return screen_ ? screen_->fields().answerError : QString(); }

// Text that names no status is dropped without calling the state.
void GstBvpRowsView::answer(int index, const QString& status) {
  const auto st = gstReviewStatusFromText(status);
  if (screen_ && st) launchAndLog(screen_->answerCase(index, *st), QStringLiteral("[gst-recon] "));
}

void GstBvpRowsView::menuAt(int row, double x, double y) {
  if (screen_) launchAndLog(screen_->showRowMenuAt(row, QPointF(x, y)), QStringLiteral("[gst-recon] "));
}
