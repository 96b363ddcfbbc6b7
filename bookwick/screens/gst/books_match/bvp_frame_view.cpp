/*
 * Turns the state of the books-match screen into maps, lists and small structs that QML can bind
 * to, and passes the user's actions back to that screen. setScreen() attaches a screen; from then
 * on its changed() signal is passed on as changed() here, and the getters work out their answers
 * afresh when asked again. Enum values cross as plain ints in both directions: a tone sent out in
 * a map can be handed to ink() or ground(), and a button's action to act(). With no screen
 * attached, the getters that need one give empty or zero values and the commands do nothing.
 */
#include "screens/gst/books_match/bvp_frame_view.h"

#include "core/async.h"
#include "screens/gst/books_match/bvp_rows_view.h"
#include "screens/gst/gst_books_match_screen.h"
#include "screens/gst/widgets/gst_itc_window.h"
#include "kits/base/app_brightness.h"

namespace {

// Literals are decoded as UTF-8 because some hold non-ASCII text: read as Latin-1, the dash shown
// for an empty tile would come out as three stray characters.
QString bvpFrameS(const char* text) { return QString::fromUtf8(text); }
// Asked on each call and not stored, so a colour worked out after a brightness change uses the new
// setting.
bool bvpFrameDark() { return AppBrightness::instance().dark(); }
// A text without a tone of its own is sent as normal, so none does not leave through here; every
// other tone keeps its enum value. Places that use int(...) directly send none as it is.
int tone(GstBvpTone t) { return int(t == GstBvpTone::none ? GstBvpTone::normal : t); }

// An absent chip becomes an empty map, which a reader can tell from a chip whose label is blank,
// since that one still has its keys.
QVariantMap bvpFrameChip(const std::optional<GstBvpChipView>& c) {
  if (!c) return {};
  return {{bvpFrameS("label"), c->label}, {bvpFrameS("tone"), int(c->tone)}, {bvpFrameS("tooltip"), c->tooltip}};
}

QVariantMap line(const GstBvpLine& l) {
  return {{bvpFrameS("text"), l.text}, {bvpFrameS("tone"), tone(l.tone)}, {bvpFrameS("tip"), l.tip}, {bvpFrameS("bold"), l.bold}};
}

QVariantMap line(const std::optional<GstBvpLine>& l) { return l ? line(*l) : QVariantMap{}; }

QVariantList lines(const std::vector<GstBvpLine>& list) {
  QVariantList out;
  for (const auto& l : list) out << line(l);
  return out;
}

QVariantMap bvpFrameFact(const GstBvpFact& f) {
  return {{bvpFrameS("label"), f.label}, {bvpFrameS("value"), f.value}, {bvpFrameS("tone"), tone(f.tone)}};
}

QVariantList facts(const std::vector<GstBvpFact>& list) {
  QVariantList out;
  for (const auto& f : list) out << bvpFrameFact(f);
  return out;
}

GstBvpCardLook cardLook(const GstBvpBlockingView& v) {
  QVariantList actions;
  for (const auto& a : v.actions)
    actions << QVariantMap{{bvpFrameS("objectName"), a.objectName}, {bvpFrameS("label"), a.label}, {bvpFrameS("filled"), a.filled},
                           {bvpFrameS("action"), int(a.action)}};
  // The values are matched to the fields of GstBvpCardLook by position, not by name, so a field
  // added or moved there must be added or moved here too.
  return {true,   v.objectName,  int(v.tone),     v.icon,  v.chip,     v.headline, v.headlineTip,
          v.body, facts(v.facts), actions, v.footnote};
}

// A tile with no value shows a dash in the muted tone, whatever tone it carries, and hasValue
// tells the dash from real text. A tile whose value is "0" has a value, so it shows 0 in its own
// tone.
QVariantMap bvpFrameTileMap(const GstBvpTile& t) {
  return {{bvpFrameS("objectName"), t.objectName}, {bvpFrameS("label"), t.label},
          {bvpFrameS("hasValue"), t.value.has_value()}, {bvpFrameS("value"), t.value.value_or(bvpFrameS("—"))},
          {bvpFrameS("unit"), t.unit}, {bvpFrameS("foot"), t.foot}, {bvpFrameS("tip"), t.tip}, {bvpFrameS("chip"), bvpFrameChip(t.chip)},
          {bvpFrameS("tone"), t.value ? tone(t.tone) : int(GstBvpTone::muted)}, {bvpFrameS("tap"), int(t.tap)},
          {bvpFrameS("tappable"), t.tappable()}};
}

}  // namespace

GstBvpFrameView::GstBvpFrameView(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] {
    // Forgetting comes before the signal, because readers may ask again while changed() is still
    // being delivered.
    groups_.forget();
    Q_EMIT changed();
  });
  groups_.follow(this, &GstBvpFrameView::changed);
}

GstBvpFrameView::~GstBvpFrameView() = default;

// Takes a null screen too, which leaves the view detached. Setting the same screen again does
// nothing, so its signal is not connected twice and no needless refresh goes out.
void GstBvpFrameView::setScreen(GstBooksMatchScreenState* screen) {
  if (screen_ == screen) return;
  // Drops every connection from the old screen to this view; otherwise its later changes would
  // still refresh a view that now shows another screen.
  if (screen_) disconnect(screen_, nullptr, this, nullptr);
  screen_ = screen;
  if (screen_) connect(screen_, &GstBooksMatchScreenState::changed, this, &GstBvpFrameView::refresh);
  refresh();
  Q_EMIT screenChanged();
}

void GstBvpFrameView::refresh() { Q_EMIT changed(); }

int GstBvpFrameView::body() const { return screen_ ? int(screen_->screenBody()) : 0; }
bool GstBvpFrameView::refused() const { return screen_ && screen_->bvpRefused(); }
QString GstBvpFrameView::progress() const { return screen_ ? screen_->fields().progress : QString(); }
QStringList GstBvpFrameView::years() const { return screen_ ? screen_->fields().years : QStringList(); }
QString GstBvpFrameView::fy() const { return screen_ ? screen_->fields().fy : QString(); }

GstBvpAppBarLook GstBvpFrameView::appBar() const {
  if (!screen_) return {};
  const GstBvpAppBarView v = screen_->appBar();
  // Filled by position like the card, so the order must stay that of GstBvpAppBarLook; several
  // neighbours are plain flags, and swapping two of them would still compile.
  return {v.dataIssues,   v.ledgerLabel,   v.ledgerIcon,    v.ledgerWarns, int(v.ledgerAction), v.ledgerMessage,
          v.decisions,    v.yearsShown,    v.yearsEnabled,  v.exportEnabled, v.exporting,        v.recheckEnabled};
}

GstBvpCardLook GstBvpFrameView::card() const {
  if (!screen_) return {};
  // A screen that isn't blocked has no blocking view, and then a default look is returned instead
  // of a filled card.
  const auto v = screen_->blockingView();
  return v ? cardLook(*v) : GstBvpCardLook{};
}

GstBvpStatusBarView GstBvpFrameView::statusBar() const {
  if (!screen_) return {};
  return screen_->statusBar();
}

GstBvpHeaderLook GstBvpFrameView::header() const {
  if (!screen_) return {};
  QVariantList groups;
  for (const auto& g : screen_->identityStrip())
    groups << QVariantMap{{bvpFrameS("label"), g.label}, {bvpFrameS("value"), g.value}, {bvpFrameS("extra"), g.extra}, {bvpFrameS("pan"), g.pan},
                          {bvpFrameS("panTone"), tone(g.panTone)}};
  // Read once and used for both the tiles and the caveat, so the two agree. On a refused run the
  // unsynced caveat is left blank, while the qualification lines are still sent.
  const bool refused = screen_->bvpRefused();
  QVariantList tiles;
  for (const auto& t : screen_->tiles(refused)) tiles << bvpFrameTileMap(t);
  return {groups, lines(screen_->qualificationLines()), refused ? QString() : screen_->unsyncedCaveat(), tiles};
}

// Builds the whole summary body in one map, one key per section, and does so only while the screen
// shows that body; in any other state the sections aren't asked for and the map is empty. The keys
// are looked up by name at run time, so renaming one here breaks its readers without a compile
// error.
QVariantMap GstBvpFrameView::summary() const {
  if (!screen_ || screen_->screenBody() != GstBvpScreenBody::summary) return {};
  QVariantMap out;
  {
    const auto v = screen_->openFirstSection();
    QVariantList cards;
    for (const auto& c : v.cards)
      cards << QVariantMap{{bvpFrameS("objectName"), c.objectName}, {bvpFrameS("chip"), bvpFrameChip(c.chip)}, {bvpFrameS("detail"), c.detail},
                           {bvpFrameS("title"), c.title}, {bvpFrameS("body"), c.body}, {bvpFrameS("button"), c.button},
                           {bvpFrameS("action"), int(c.action)}};
    out[bvpFrameS("openFirst")] = QVariantMap{{bvpFrameS("subtitle"), v.subtitle}, {bvpFrameS("cards"), cards}};
  }
  {
    const auto v = screen_->monthSection();
    QVariantList rows;
    for (const auto& r : v.rows)
      rows << QVariantMap{{bvpFrameS("label"), r.label}, {bvpFrameS("books"), r.booksFraction}, {bvpFrameS("portal"), r.portalFraction},
                          {bvpFrameS("tone"), int(r.tone)}, {bvpFrameS("tip"), r.tip}, {bvpFrameS("right"), r.right},
                          {bvpFrameS("rightTone"), tone(r.rightTone)}};
    out[bvpFrameS("months")] = QVariantMap{{bvpFrameS("subtitle"), v.subtitle}, {bvpFrameS("legend"), v.legend}, {bvpFrameS("rows"), rows}};
  }
  {
    const auto v = screen_->moneySection();
    QVariantList rows;
    for (const auto& l : v.lines)
      rows << QVariantMap{{bvpFrameS("label"), l.label}, {bvpFrameS("gloss"), l.gloss}, {bvpFrameS("subline"), l.subline},
                          {bvpFrameS("chip"), bvpFrameChip(l.chip)}, {bvpFrameS("amount"), l.amount}, {bvpFrameS("count"), l.count}};
    out[bvpFrameS("money")] = QVariantMap{{bvpFrameS("lines"), rows}, {bvpFrameS("closingLead"), v.closingLead},
                                  {bvpFrameS("closingBold"), v.closingBold}, {bvpFrameS("closingTone"), int(v.closingTone)}};
  }
  {
    const auto v = screen_->itcSection();
    QVariantMap itc{{bvpFrameS("fact"), v.fact ? bvpFrameFact(*v.fact) : QVariantMap{}}};
    // A fact takes the place of the window: the years are looked up only when there is no fact and
    // the year list exists. Otherwise the window key is missing altogether, not empty.
    if (!v.fact && screen_->fields().itcYears) {
      std::vector<gst_engine::GstItcYear> years;
      // v.years holds positions in itcYears, not year numbers: {0, 2} picks the first and third
      // entries. The indexing isn't range-checked, so both must come from the same state of the
      // screen, as they do within this one call.
      for (int i : v.years) years.push_back((*screen_->fields().itcYears)[size_t(i)]);
      // The current brightness is built into this look, so it goes stale when the theme changes;
      // the changed() sent by the constructor's brightness handler is what gets it rebuilt.
      itc[bvpFrameS("window")] = QVariant::fromValue(GstItcWindow::look(GstItcWindow::view(years, false), bvpFrameDark()));
    }
    out[bvpFrameS("itc")] = itc;
  }
  {
    const auto v = screen_->statementSection();
    QVariantList rows;
    for (const auto& r : v.rows) {
      QVariantList cells;
      for (const auto& c : r.cells)
        cells << QVariantMap{{bvpFrameS("text"), c.text}, {bvpFrameS("tone"), tone(c.tone)}, {bvpFrameS("italic"), c.italic}, {bvpFrameS("bold"), c.bold}};
      rows << QVariantMap{{bvpFrameS("label"), r.label}, {bvpFrameS("bold"), r.bold}, {bvpFrameS("dividerBefore"), r.dividerBefore},
                          {bvpFrameS("cells"), cells}};
    }
    out[bvpFrameS("statement")] = QVariantMap{{bvpFrameS("chip"), bvpFrameChip(v.chip)}, {bvpFrameS("rows"), rows}, {bvpFrameS("reading"), v.reading},
                                      {bvpFrameS("notices"), lines(v.notices)}};
  }
  {
    const auto v = screen_->comparedSection();
    QVariantList kinds;
    for (const auto& k : v.kinds)
      kinds << QVariantMap{{bvpFrameS("label"), k.label}, {bvpFrameS("counts"), k.counts}, {bvpFrameS("direction"), k.direction},
                           {bvpFrameS("tone"), int(k.directionTone)}};
    out[bvpFrameS("compared")] = QVariantMap{{bvpFrameS("facts"), facts(v.facts)}, {bvpFrameS("kinds"), kinds}, {bvpFrameS("allInvoices"), v.allInvoices}};
  }
  {
    const auto v = screen_->notesSection();
    QVariantList rows;
    for (const auto& r : v.rows)
      rows << QVariantMap{{bvpFrameS("supplier"), r.supplier}, {bvpFrameS("books"), r.books}, {bvpFrameS("portal"), r.portal},
                          {bvpFrameS("portalSplit"), r.portalSplit}, {bvpFrameS("reading"), r.reading},
                          {bvpFrameS("tone"), int(r.readingTone)}, {bvpFrameS("tip"), r.tip}};
    out[bvpFrameS("notes")] = QVariantMap{{bvpFrameS("none"), v.none}, {bvpFrameS("rows"), rows}, {bvpFrameS("more"), line(v.more)},
                                  {bvpFrameS("verdict"), line(v.verdict)}, {bvpFrameS("identity"), line(v.identity)}};
  }
  return out;
}

GstBvpDataQualityLook GstBvpFrameView::dataQuality() const {
  if (!screen_) return {};
  QVariantList findings;
  for (const auto& f : screen_->dataQualityView())
    findings << QVariantMap{{bvpFrameS("chip"), bvpFrameChip(f.chip)}, {bvpFrameS("headline"), f.headline}, {bvpFrameS("explanation"), f.explanation},
                            {bvpFrameS("affected"), f.affected}};
  return {findings};
}

QVariantMap GstBvpFrameView::kpiGeometry(double width) const {
  const GstBvpKpiGeometry g = gstBvpKpiGeometry(width);
  return {{bvpFrameS("columns"), g.columns}, {bvpFrameS("tileWidth"), g.tileWidth}, {bvpFrameS("height"), g.height}};
}

QColor GstBvpFrameView::ink(int t) const { return gstBvpToneInk(GstBvpTone(t), bvpFrameDark()); }
// Passes the tone's own ground as well, so the ink is chosen for text lying on that fill; ink()
// leaves the ground out.
QColor GstBvpFrameView::inkOnGround(int t) const {
  return gstBvpToneInk(GstBvpTone(t), bvpFrameDark(), gstBvpToneGround(GstBvpTone(t), bvpFrameDark()));
}
QColor GstBvpFrameView::ground(int t) const { return gstBvpToneGround(GstBvpTone(t), bvpFrameDark()); }
QColor GstBvpFrameView::panelColor() const { return gstBvpPanel(bvpFrameDark()); }
QColor GstBvpFrameView::borderColor() const { return gstBvpBorder(bvpFrameDark()); }

void GstBvpFrameView::start() {
  if (screen_) launchAndLog(screen_->boot(), bvpFrameS("[gst-recon] "));
}

// The int must be a GstBvpAction value, such as the action sent with a card's button. The
// suggested year is taken from the blocking card as it stands at the moment of the call, so the
// caller needn't send it; with no card it is empty.
void GstBvpFrameView::act(int action) {
  if (!screen_) return;
  const auto card = screen_->blockingView();
  screen_->act(GstBvpAction(action), card ? card->suggestedYear : QString());
}

void GstBvpFrameView::chooseYear(const QString& fy) {
  // An empty choice or the year already on screen is ignored, so picking the current year again
  // doesn't start a switch.
  if (screen_ && !fy.isEmpty() && fy != screen_->fields().fy) screen_->switchYear(fy);
}

void GstBvpFrameView::exportExcel() {
  // No check for a running export is needed here: the screen's exportExcel() returns at once while
  // it is loading, already exporting or showing an error.
  if (screen_) launchAndLog(screen_->exportExcel(), bvpFrameS("[gst-recon] "));
}

// Goes through act(), as recheck() does, so the app bar and a card's button reach the screen by
// the same route.
void GstBvpFrameView::showDataQuality() { act(int(GstBvpAction::dataQuality)); }

void GstBvpFrameView::recheck() { act(int(GstBvpAction::match)); }
