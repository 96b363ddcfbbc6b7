#include "screens/gst/books_match/bvp_frame_view.h"

#include "core/async.h"
#include "screens/gst/books_match/bvp_rows_view.h"
#include "screens/gst/gst_books_match_screen.h"
#include "screens/gst/widgets/gst_itc_window.h"
#include "kits/base/app_brightness.h"

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }
bool dark() { return AppBrightness::instance().dark(); }
int tone(GstBvpTone t) { return int(t == GstBvpTone::none ? GstBvpTone::normal : t); }

QVariantMap chip(const std::optional<GstBvpChipView>& c) {
  if (!c) return {};
  return {{s("label"), c->label}, {s("tone"), int(c->tone)}, {s("tooltip"), c->tooltip}};
}

QVariantMap line(const GstBvpLine& l) {
  return {{s("text"), l.text}, {s("tone"), tone(l.tone)}, {s("tip"), l.tip}, {s("bold"), l.bold}};
}

QVariantMap line(const std::optional<GstBvpLine>& l) { return l ? line(*l) : QVariantMap{}; }

QVariantList lines(const std::vector<GstBvpLine>& list) {
  QVariantList out;
  for (const auto& l : list) out << line(l);
  return out;
}

QVariantMap fact(const GstBvpFact& f) {
  return {{s("label"), f.label}, {s("value"), f.value}, {s("tone"), tone(f.tone)}};
}

QVariantList facts(const std::vector<GstBvpFact>& list) {
  QVariantList out;
  for (const auto& f : list) out << fact(f);
  return out;
}

QVariantMap cardMap(const GstBvpBlockingView& v) {
  QVariantList actions;
  for (const auto& a : v.actions)
    actions << QVariantMap{{s("objectName"), a.objectName}, {s("label"), a.label}, {s("filled"), a.filled},
                           {s("action"), int(a.action)}};
  return {{s("objectName"), v.objectName}, {s("tone"), int(v.tone)},      {s("icon"), v.icon},
          {s("chip"), v.chip},             {s("headline"), v.headline}, {s("headlineTip"), v.headlineTip},
          {s("body"), v.body},             {s("facts"), facts(v.facts)}, {s("actions"), actions},
          {s("footnote"), v.footnote}};
}

QVariantMap tileMap(const GstBvpTile& t) {
  return {{s("objectName"), t.objectName}, {s("label"), t.label},
          {s("hasValue"), t.value.has_value()}, {s("value"), t.value.value_or(s("—"))},
          {s("unit"), t.unit}, {s("foot"), t.foot}, {s("tip"), t.tip}, {s("chip"), chip(t.chip)},
          {s("tone"), t.value ? tone(t.tone) : int(GstBvpTone::muted)}, {s("tap"), int(t.tap)},
          {s("tappable"), t.tappable()}};
}

}  // namespace

GstBvpFrameView::GstBvpFrameView(QObject* parent) : QObject(parent) {
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, [this] {
    groups_.forget();
    Q_EMIT changed();
  });
  groups_.follow(this, &GstBvpFrameView::changed);
}

GstBvpFrameView::~GstBvpFrameView() = default;

void GstBvpFrameView::setScreen(GstBooksMatchScreenState* screen) {
  if (screen_ == screen) return;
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

QVariantMap GstBvpFrameView::appBar() const {
  if (!screen_) return {};
  const GstBvpAppBarView v = screen_->appBar();
  return {{s("dataIssues"), v.dataIssues},       {s("ledgerLabel"), v.ledgerLabel},
          {s("ledgerIcon"), v.ledgerIcon},       {s("ledgerWarns"), v.ledgerWarns},
          {s("ledgerAction"), int(v.ledgerAction)}, {s("ledgerMessage"), v.ledgerMessage},
          {s("decisions"), v.decisions},         {s("yearsShown"), v.yearsShown},
          {s("yearsEnabled"), v.yearsEnabled},   {s("exportEnabled"), v.exportEnabled},
          {s("exporting"), v.exporting},         {s("recheckEnabled"), v.recheckEnabled}};
}

QVariantMap GstBvpFrameView::card() const {
  if (!screen_) return {};
  const auto v = screen_->blockingView();
  return v ? cardMap(*v) : QVariantMap{};
}

QVariantMap GstBvpFrameView::statusBar() const {
  if (!screen_) return {};
  const GstBvpStatusBarView v = screen_->statusBar();
  return {{s("left"), v.left}, {s("right"), v.right}};
}

QVariantMap GstBvpFrameView::header() const {
  if (!screen_) return {};
  QVariantList groups;
  for (const auto& g : screen_->identityStrip())
    groups << QVariantMap{{s("label"), g.label}, {s("value"), g.value}, {s("extra"), g.extra}, {s("pan"), g.pan},
                          {s("panTone"), tone(g.panTone)}};
  const bool refused = screen_->bvpRefused();
  QVariantList tiles;
  for (const auto& t : screen_->tiles(refused)) tiles << tileMap(t);
  return {{s("identity"), groups},
          {s("qualifications"), lines(screen_->qualificationLines())},
          {s("syncNotice"), refused ? QString() : screen_->unsyncedCaveat()},
          {s("tiles"), tiles}};
}

QVariantMap GstBvpFrameView::summary() const {
  if (!screen_ || screen_->screenBody() != GstBvpScreenBody::summary) return {};
  QVariantMap out;
  {
    const auto v = screen_->openFirstSection();
    QVariantList cards;
    for (const auto& c : v.cards)
      cards << QVariantMap{{s("objectName"), c.objectName}, {s("chip"), chip(c.chip)}, {s("detail"), c.detail},
                           {s("title"), c.title}, {s("body"), c.body}, {s("button"), c.button},
                           {s("action"), int(c.action)}};
    out[s("openFirst")] = QVariantMap{{s("subtitle"), v.subtitle}, {s("cards"), cards}};
  }
  {
    const auto v = screen_->monthSection();
    QVariantList rows;
    for (const auto& r : v.rows)
      rows << QVariantMap{{s("label"), r.label}, {s("books"), r.booksFraction}, {s("portal"), r.portalFraction},
                          {s("tone"), int(r.tone)}, {s("tip"), r.tip}, {s("right"), r.right},
                          {s("rightTone"), tone(r.rightTone)}};
    out[s("months")] = QVariantMap{{s("subtitle"), v.subtitle}, {s("legend"), v.legend}, {s("rows"), rows}};
  }
  {
    const auto v = screen_->moneySection();
    QVariantList rows;
    for (const auto& l : v.lines)
      rows << QVariantMap{{s("label"), l.label}, {s("gloss"), l.gloss}, {s("subline"), l.subline},
                          {s("chip"), chip(l.chip)}, {s("amount"), l.amount}, {s("count"), l.count}};
    out[s("money")] = QVariantMap{{s("lines"), rows}, {s("closingLead"), v.closingLead},
                                  {s("closingBold"), v.closingBold}, {s("closingTone"), int(v.closingTone)}};
  }
  {
    const auto v = screen_->itcSection();
    QVariantMap itc{{s("fact"), v.fact ? fact(*v.fact) : QVariantMap{}}};
    if (!v.fact && screen_->fields().itcYears) {
      std::vector<gst_engine::GstItcYear> years;
      for (int i : v.years) years.push_back((*screen_->fields().itcYears)[size_t(i)]);
      itc[s("window")] = GstItcWindow::toVariant(GstItcWindow::view(years, false), dark());
    }
    out[s("itc")] = itc;
  }
  {
    const auto v = screen_->statementSection();
    QVariantList rows;
    for (const auto& r : v.rows) {
      QVariantList cells;
      for (const auto& c : r.cells)
        cells << QVariantMap{{s("text"), c.text}, {s("tone"), tone(c.tone)}, {s("italic"), c.italic}, {s("bold"), c.bold}};
      rows << QVariantMap{{s("label"), r.label}, {s("bold"), r.bold}, {s("dividerBefore"), r.dividerBefore},
                          {s("cells"), cells}};
    }
    out[s("statement")] = QVariantMap{{s("chip"), chip(v.chip)}, {s("rows"), rows}, {s("reading"), v.reading},
                                      {s("notices"), lines(v.notices)}};
  }
  {
    const auto v = screen_->comparedSection();
    QVariantList kinds;
    for (const auto& k : v.kinds)
      kinds << QVariantMap{{s("label"), k.label}, {s("counts"), k.counts}, {s("direction"), k.direction},
                           {s("tone"), int(k.directionTone)}};
    out[s("compared")] = QVariantMap{{s("facts"), facts(v.facts)}, {s("kinds"), kinds}, {s("allInvoices"), v.allInvoices}};
  }
  {
    const auto v = screen_->notesSection();
    QVariantList rows;
    for (const auto& r : v.rows)
      rows << QVariantMap{{s("supplier"), r.supplier}, {s("books"), r.books}, {s("portal"), r.portal},
                          {s("portalSplit"), r.portalSplit}, {s("reading"), r.reading},
                          {s("tone"), int(r.readingTone)}, {s("tip"), r.tip}};
    out[s("notes")] = QVariantMap{{s("none"), v.none}, {s("rows"), rows}, {s("more"), line(v.more)},
                                  {s("verdict"), line(v.verdict)}, {s("identity"), line(v.identity)}};
  }
  return out;
}

QVariantMap GstBvpFrameView::dataQuality() const {
  if (!screen_) return {};
  QVariantList findings;
  for (const auto& f : screen_->dataQualityView())
    findings << QVariantMap{{s("chip"), chip(f.chip)}, {s("headline"), f.headline}, {s("explanation"), f.explanation},
                            {s("affected"), f.affected}};
  return {{s("findings"), findings}};
}

QVariantMap GstBvpFrameView::kpiGeometry(double width) const {
  const GstBvpKpiGeometry g = gstBvpKpiGeometry(width);
  return {{s("columns"), g.columns}, {s("tileWidth"), g.tileWidth}, {s("height"), g.height}};
}

QColor GstBvpFrameView::ink(int t) const { return gstBvpToneInk(GstBvpTone(t), dark()); }
QColor GstBvpFrameView::inkOnGround(int t) const {
  return gstBvpToneInk(GstBvpTone(t), dark(), gstBvpToneGround(GstBvpTone(t), dark()));
}
QColor GstBvpFrameView::ground(int t) const { return gstBvpToneGround(GstBvpTone(t), dark()); }
QColor GstBvpFrameView::panelColor() const { return gstBvpPanel(dark()); }
QColor GstBvpFrameView::borderColor() const { return gstBvpBorder(dark()); }

void GstBvpFrameView::start() {
  if (screen_) launchAndLog(screen_->boot(), s("[gst-recon] "));
}

void GstBvpFrameView::act(int action) {
  if (!screen_) return;
  const auto card = screen_->blockingView();
  screen_->act(GstBvpAction(action), card ? card->suggestedYear : QString());
}

void GstBvpFrameView::chooseYear(const QString& fy) {
  if (screen_ && !fy.isEmpty() && fy != screen_->fields().fy) screen_->switchYear(fy);
}

void GstBvpFrameView::exportExcel() {
  if (screen_) launchAndLog(screen_->exportExcel(), s("[gst-recon] "));
}

void GstBvpFrameView::showDataQuality() { act(int(GstBvpAction::dataQuality)); }

void GstBvpFrameView::recheck() { act(int(GstBvpAction::match)); }
