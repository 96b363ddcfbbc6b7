/*
 * Turns a snapshot of the money that left cash and bank into the texts, colours and list rows
 * shown by the Burn Report deck. The free functions word and weigh the data handed to them, and
 * the state class adds what the user has chosen, opened or selected. A read passes through two
 * steps: fetch leaves its result in read_, then acceptReply moves it to shown_, from which the
 * getters and lists are made. The changed signal rebuilds the bar, the section rows and both
 * charts, so a handler that alters state has to emit it. The period handlers all end in applied,
 * which starts a new read when the choice asks for one.
 */
#include "screens/onb_decks/onb_swipe_burn.h"

#include "core/async.h"
#include "core/clock.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_preload.h"
#include "kits/report/onb_remote_db.h"
#include "kits/report/onb_sales_repository.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace {

const char* const kBurnLog = "[DECKS] burn";

// Cuts the enum prefix off by its length, without checking that it is there. The bare name left
// over is both the row's id and its key in expandedSections_.
QString sectionName(OnbBurnSectionId id) { return toString(id).mid(QStringLiteral("OnbBurnSectionId.").size()); }

// HexArgb puts the alpha first, so 0xFFEF4444 becomes "#ffef4444".
QString colourText(QRgb c) { return QColor::fromRgba(c).name(QColor::HexArgb); }

}  // namespace

// U+2011 looks like a hyphen but gives no line break, so a wrapped sentence keeps each date in one
// piece.
QString onbNbDate(const QString& ymd) { return OnbFmt::date(ymd).replace(u'-', QChar(0x2011)); }

QString onbCapital(const QString& text) { return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1); }

QString onbBurnSentence(const OnbBurnSnapshot& s) {
  QString out = QStringLiteral("Everything that left Cash & Bank, ") + onbNbDate(s.period.from) + QStringLiteral(" \u2013 ") +
                onbNbDate(s.period.to);
  // The dates are year-first digit strings such as 20250331, so comparing them as text gives
  // calendar order. Books that reach the period's end add nothing here.
  if (!s.booksEndYmd.isEmpty() && s.booksEndYmd < s.period.to)
    out += QStringLiteral(" \u00b7 books synced till ") + onbNbDate(s.booksEndYmd);
  out += u'.';
  // Amounts up to half a hundredth would show as zero at two decimals, so they get no sentence.
  if (s.transfers > 0.005)
    out += QStringLiteral(" Moves between own accounts (") + OnbFmt::compact(s.transfers) + QStringLiteral(") are not counted.");
  if (s.fromServer) out += QStringLiteral(" Own-account transfers are excluded.");
  return out;
}

// Parked is kept out of the ranking so that it does not use up a red and shift the other sections
// to lighter ones.
std::map<OnbBurnSectionId, QRgb> onbBurnTones(const OnbBurnSnapshot& s) {
  std::vector<const OnbBurnSection*> ranked;
  for (const OnbBurnSection& x : s.sections)
    if (x.id != OnbBurnSectionId::parked) ranked.push_back(&x);
  // The tie-break on id keeps the colours of equal totals the same whatever order the snapshot
  // lists its sections in.
  std::stable_sort(ranked.begin(), ranked.end(), [](const OnbBurnSection* a, const OnbBurnSection* b) {
    return a->total != b->total ? a->total > b->total : int(a->id) < int(b->id);
  });
  static const QRgb reds[] = {0xFFEF4444, 0xFFF36464, 0xFFF88585, 0xFFFCA5A5};
  std::map<OnbBurnSectionId, QRgb> tones;
  // There are four reds, so the fourth section and those after it share the lightest: rank index 5
  // is cut to 3.
  for (size_t i = 0; i < ranked.size(); ++i) tones[ranked[i]->id] = reds[std::min<size_t>(i, 3)];
  for (const OnbBurnSection& x : s.sections)
    if (x.id == OnbBurnSectionId::parked) tones[x.id] = 0xFF4B5563;
  return tones;
}

// Weights are thousandths of the total burn, held between 1 and 1000. With a total of 1,000, a
// section of 250 weighs 250, and one of 0.2 rounds to 0 but is raised to 1 so that it still shows.
// Each section is rounded by itself, so the weights need not add up to 1000.
std::vector<OnbBurnSegment> onbBurnBar(const OnbBurnSnapshot& s, const std::map<OnbBurnSectionId, QRgb>& tones) {
  std::vector<OnbBurnSegment> out;
  // The absolute value keeps the weights positive when refunds make the total negative; a total of
  // zero gives each part weight 1.
  const double size = std::fabs(s.totalBurn);
  for (const OnbBurnSection& x : s.sections) {
    // Sections that are zero or net negative have no length to draw.
    if (x.total <= 0) continue;
    const auto t = tones.find(x.id);
    const int weight = size > 0 ? int(std::clamp<double>(std::round(x.total / size * 1000), 1, 1000)) : 1;
    out.push_back({t == tones.end() ? 0xFF4B5563 : t->second, weight});
  }
  // The zero weight marks a bar without sections; makeBar turns it into the "track" colour.
  if (out.empty()) out.push_back({0, 0});
  return out;
}

// Three outcomes: the NA text for a server answer without usable figures, an empty string when
// there is no share worth stating, and otherwise the sentence. makeSections leaves the note out
// when the string is empty.
QString onbBurnConcentration(const OnbBurnSection& section, bool fromServer) {
  // The answer's purpose rows give the share as the fold's heads do; only an answer without them has none.
  if (fromServer && (section.units.empty() || !std::isfinite(section.total))) return QStringLiteral("Share of the top 3 lines: NA");
  if (section.total <= 0 || section.units.size() < 3) return QString();
  double top = 0;
  // Takes the first three units as they come, so the caller must hand them over largest first.
  // Amounts of 300, 200 and 115 in a total of 1,000 give 61.5%.
  for (size_t i = 0; i < 3; ++i) top += section.units[i].amount;
  return QStringLiteral("The top 3 lines take ") + OnbFmt::pct(top / section.total * 100) + QStringLiteral(" of operating burn.");
}

// With both a percentage and a comparison total there is a chip; without them only text is filled,
// and chip stays false with direction 0.
OnbBurnDelta onbBurnDelta(const OnbBurnSnapshot& s) {
  OnbBurnDelta d;
  const QString label = s.period.compareLabel;
  const std::optional<double> pct = s.deltaPct();
  if (pct && s.comparisonTotal) {
    d.chip = true;
    // The sign goes into direction and the chip text drops it: a change of -12.5 gives -1 and
    // "12.5%", so the view has to show the direction itself.
    d.direction = *pct > 0 ? 1 : *pct < 0 ? -1 : 0;
    d.chipText = OnbFmt::pct(std::fabs(*pct));
    d.spoken = (d.direction > 0 ? QStringLiteral("Up") : d.direction < 0 ? QStringLiteral("Down") : QStringLiteral("No change,")) +
               u' ' + (d.direction == 0 ? OnbFmt::pct(0.0) : d.chipText) + QStringLiteral(" on ") + label;
    d.text = onbCapital(label) + QStringLiteral(" was ") + OnbFmt::compact(*s.comparisonTotal);
    return d;
  }
  // NA means that the server did not compare at all; the other sentence means that there was no
  // figure to compare against.
  d.text = s.fromServer && !s.compared ? QStringLiteral("Comparison with ") + label + QStringLiteral(": NA")
                                        : QStringLiteral("Nothing in ") + label + QStringLiteral(" to compare against.");
  return d;
}

QString onbBurnEmptyText(const OnbBurnSnapshot& s) {
  const QString head = QStringLiteral("No money left the bank between ") + OnbFmt::window(s.period.from, s.period.to) + u'.';
  // The books' end explains an empty period only when the period runs past it.
  if (s.booksEndYmd.isEmpty() || s.period.to.isEmpty() || s.period.to <= s.booksEndYmd)
    return head + QStringLiteral(" Try a wider period.");
  return head + QStringLiteral("\n\nThese books end on ") + OnbFmt::date(s.booksEndYmd) +
         QStringLiteral(" \u2014 the last sync did not reach this period yet.");
}

OnbBurnSwipeState::OnbBurnSwipeState(QObject* parent)
    : OneSignalScreenState(parent),
      bar_(new KeyedListModel<OnbBurnBarPart>({{"colour", &OnbBurnBarPart::colour}, {"weight", &OnbBurnBarPart::weight}},
                                              [](const OnbBurnBarPart& p) { return p.key; }, this)),
      sections_(new KeyedListModel<OnbBurnSectionRow>({{"id", &OnbBurnSectionRow::id},
                                                       {"title", &OnbBurnSectionRow::title},
                                                       {"total", &OnbBurnSectionRow::total},
                                                       {"tone", &OnbBurnSectionRow::tone},
                                                       {"first", &OnbBurnSectionRow::first},
                                                       {"open", &OnbBurnSectionRow::open},
                                                       {"lines", &OnbBurnSectionRow::lines}},
                                                      [](const OnbBurnSectionRow& r) { return r.id; }, this)),
      daysSlots_(new KeyedListModel<OnbBurnHeatSlot>({{"cell", &OnbBurnHeatSlot::index},
                                                      {"fill", &OnbBurnHeatSlot::fill},
                                                      {"label", &OnbBurnHeatSlot::label},
                                                      {"labelOnShade", &OnbBurnHeatSlot::labelOnShade},
                                                      {"selected", &OnbBurnHeatSlot::selected},
                                                      {"spoken", &OnbBurnHeatSlot::spoken}},
                                                     [](const OnbBurnHeatSlot& r) { return r.key; }, this)) {
  // The lists first, so the bindings told next read them new.
  connect(this, &OnbBurnSwipeState::changed, this, [this] {
    // barTotal adds up the rows held by bar_, so a binding that reads it on changed would get the
    // old sum if the rows were replaced later.
    bar_->setRows(makeBar());
    sections_->setRows(makeSections());
    // The charts have their own signals, paceChanged and daysChanged, which are sent from inside
    // this call.
    refreshCharts();
  });
  groups_.follow<OnbBurnSwipeState>(this, &OnbBurnSwipeState::changed);
}

OnbBurnSwipeState::~OnbBurnSwipeState() = default;

// An object of another type, or null, leaves repository_ as it was. No read starts here; that is
// left to start.
void OnbBurnSwipeState::setRepositoryObject(QObject* r) {
  repositoryObject_ = r;
  // The deck list's entry: a new burn repository, with a new empty ledger cache, over the sales database.
  if (auto* sales = qobject_cast<OnbSalesRepository*>(r)) repository_ = std::make_shared<OnbBurnRepository>(sales->db());
  Q_EMIT inputsChanged();
}

void OnbBurnSwipeState::setCompanyGuid(const QString& g) {
  companyGuid_ = g;
  Q_EMIT inputsChanged();
}

void OnbBurnSwipeState::start() {
  // The cloud repository is only a fallback for when none was given, so the inputs have to be set
  // before start is called. With neither input the read fails in fetch.
  if (!repository_ && !companyGuid_.isEmpty()) repository_ = std::make_shared<OnbBurnRepository>(OnbRemoteDb::overCloud(companyGuid_));
  // Must be set before the reload, because fetch takes the flag and clears it.
  openingRead_ = true;
  // A deck read before it is in sight (the deck list's prebuild) keeps its answer for when it is.
  setShown(true);
  launchAndLog(reload(), kBurnLog);
}

// Emits changed even when no read is needed, so that the period texts and the notice follow the
// choice at once.
void OnbBurnSwipeState::applied(bool reread) {
  if (reread) launchAndLog(reload(), kBurnLog);
  Q_EMIT changed();
}

void OnbBurnSwipeState::toggleCompare() {
  if (!shownPeriod()) return;
  applied(choice_.toggleCompare());
}

// Reads into read_ and leaves shown_ alone, so the earlier snapshot stays in place if this read
// fails.
QCoro::Task<Json> OnbBurnSwipeState::fetch() {
  // The state may be destroyed while a read is suspended, so what is needed later is copied to
  // locals first and members are touched again only behind this pointer.
  QPointer<OnbBurnSwipeState> self(this);
  // Open paths and the selected cell index belong to the old snapshot and could point at something
  // else in the next, so each read starts folded and unselected.
  expandedSections_.clear();
  expandedUnits_.clear();
  selectedCell_.reset();
  // The flag is used up even if this read fails, so a retry goes straight to the repository.
  const bool first = std::exchange(openingRead_, false);
  if (!repository_) throw std::runtime_error("no books to read the burn from");
  const auto repo = repository_;
  const QString company = companyGuid_;
  const bool compare = choice_.compare();
  const std::optional<OnbPeriod> chosen = choice_.period();
  std::optional<OnbBurnSnapshot> got;
  try {
    // The window: the chosen one, else the default by the books' latest date, asked afresh each read.
    std::optional<QString> latest;
    if (!chosen) {
      auto asking = repo->latestVoucherYmd(company);
      latest = co_await std::move(asking);
    }
    // Today is India's calendar day at a fixed noon, so the hour at which the read runs does not
    // change the window.
    const OnbPeriod window = chosen ? *chosen : onbBurnWindowFor(QDateTime(Clock::instance().indiaToday(), QTime(12, 0)), latest);
    if (first) {
      // An opening's first read is kept under the books' last day, so new books are never shown as old.
      auto loader = [repo, company, window]() -> QCoro::Task<std::optional<OnbBurnSnapshot>> {
        auto load = repo->load(company, false, window);
        co_return std::optional<OnbBurnSnapshot>(co_await std::move(load));
      };
      auto read = OnbPreload::once<OnbBurnSnapshot>(QStringLiteral("burn:") + company + u':' + latest.value_or(QString()), loader);
      got = co_await std::move(read);
    } else {
      auto load = repo->load(company, compare, window);
      got = co_await std::move(load);
    }
  } catch (const std::exception& e) {
    // Logged here and thrown on, so that the caller still sees the failure.
    qInfo().noquote() << kBurnLog << "read failed:" << e.what();
    throw;
  }
  // The snapshot travels through read_, which is why the reply returned below is an empty Json.
  if (self) self->read_ = std::move(got);
  co_return Json();
}

// Ignores the Json and takes the snapshot from read_, emptying it so that one result cannot be
// accepted twice. If there is none, it throws before shown_ is touched.
bool OnbBurnSwipeState::acceptReply(const Json&) {
  if (!read_) throw std::runtime_error("the burn could not be read");
  shown_ = std::exchange(read_, std::nullopt);
  // Starts from -1, so the first snapshot has serial 0. It is part of daysSelectedKey.
  ++shownSerial_;
  // An empty snapshot is still kept in shown_, since body and emptyText need it to explain the
  // empty period.
  return !shown_->isEmpty();
}

// The order of the tests matters: loading and failure win over a snapshot kept from before, and
// the last line is reached only when shown_ has a value.
OnbBurnSwipeState::Body OnbBurnSwipeState::body() const {
  if (status() == Status::Loading || (status() != Status::Failed && !shown_)) return Body::Loading;
  if (status() == Status::Failed) return Body::Failed;
  return shown_->isEmpty() ? Body::Empty : Body::Loaded;
}

// Tells a repeat read over an existing snapshot from the first load; body says Loading for both.
bool OnbBurnSwipeState::busy() const { return status() == Status::Loading && shown_; }

// The chosen period comes before the shown one, so the labels name the new period while its read
// is still running.
std::optional<OnbPeriod> OnbBurnSwipeState::shownPeriod() const {
  if (choice_.period()) return choice_.period();
  if (shown_) return shown_->period;
  return std::nullopt;
}

QString OnbBurnSwipeState::periodLabel() const {
  const auto p = shownPeriod();
  return p ? p->label : QString();
}
QString OnbBurnSwipeState::periodRange() const {
  const auto p = shownPeriod();
  return p ? OnbFmt::pillRange(p->from, p->to) : QString();
}
QString OnbBurnSwipeState::periodSpoken() const {
  return QStringLiteral("Period ") + periodLabel() + QStringLiteral(", ") + periodRange() + QStringLiteral(". Change period");
}
QString OnbBurnSwipeState::comparedRange() const {
  const auto p = shownPeriod();
  return p ? OnbFmt::pillRange(p->compareFrom, p->compareTo) : QString();
}

QString OnbBurnSwipeState::totalText() const { return shown_ ? OnbFmt::compact(shown_->totalBurn) : QString(); }
QString OnbBurnSwipeState::exactText() const { return shown_ ? OnbFmt::money(shown_->totalBurn) : QString(); }
QString OnbBurnSwipeState::sentence() const { return shown_ ? onbBurnSentence(*shown_) : QString(); }
// With the comparison on, the row shows even without a percentage, so that the sentence about the
// missing figure can be read.
bool OnbBurnSwipeState::deltaShown() const { return shown_ && (shown_->deltaPct() || choice_.compare()); }
OnbBurnDelta OnbBurnSwipeState::delta() const { return shown_ ? onbBurnDelta(*shown_) : OnbBurnDelta{}; }

std::vector<OnbBurnBarPart> OnbBurnSwipeState::makeBar() const {
  std::vector<OnbBurnBarPart> out;
  // A total that would show as zero gets no bar at all, not even the track.
  if (!shown_ || std::fabs(shown_->totalBurn) < 0.005) return out;
  // The position serves as the key. A zero weight becomes "track" and is raised to 1, so a bar
  // without sections is one full-width part.
  for (const OnbBurnSegment& seg : onbBurnBar(*shown_, onbBurnTones(*shown_)))
    out.push_back({QString::number(out.size()), seg.weight ? colourText(seg.colour) : QStringLiteral("track"), std::max(1, seg.weight)});
  return out;
}
// Measure the parts against this sum and not against 1000: three equal sections weigh 333 each and
// make 999.
int OnbBurnSwipeState::barTotal() const {
  int t = 0;
  for (const OnbBurnBarPart& p : bar_->rows()) t += p.weight;
  return t;
}

// Flattens the tree depth first into one list, with depth as the indent. The path joins the raw
// names, as in "<section>/Rent/Office", so equal names under different parents open separately,
// while siblings with the same name share one state.
void OnbBurnSwipeState::unitLines(QVariantList& out, const OnbBurnUnit& u, const QString& parent, int depth) const {
  const QString path = parent + u'/' + u.name;
  const bool nested = !u.children.empty();
  // A unit without children cannot be open, even if its path is in the set.
  const bool open = nested && expandedUnits_.contains(path);
  out << QVariantMap{{QStringLiteral("kind"), int(UnitLine)},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("name"), OnbLedgerName::displayCase(u.name)},
                     {QStringLiteral("amount"), OnbFmt::money(u.amount)},
                     {QStringLiteral("depth"), depth},
                     {QStringLiteral("nested"), nested},
                     {QStringLiteral("open"), open},
                     {QStringLiteral("unnamed"), u.unnamed}};
  // A closed unit adds its own line only; its children and its note are left out.
  if (!open) return;
  for (const OnbBurnUnit& c : u.children) unitLines(out, c, path, depth + 1);
  if (u.note)
    out << QVariantMap{{QStringLiteral("kind"), int(NoteLine)}, {QStringLiteral("text"), *u.note},
                       {QStringLiteral("depth"), depth + 1}};
}

// Lines are built only for open sections, so a closed one carries an empty list.
std::vector<OnbBurnSectionRow> OnbBurnSwipeState::makeSections() const {
  std::vector<OnbBurnSectionRow> out;
  if (!shown_) return out;
  const auto tones = onbBurnTones(*shown_);
  bool first = true;
  for (const OnbBurnSection& x : shown_->sections) {
    const QString id = sectionName(x.id);
    const bool open = expandedSections_.contains(id);
    QVariantList lines;
    if (open) {
      // The paths start with the full toString text and not the short id, so toggleUnit has to be
      // given the path from the line itself.
      for (const OnbBurnUnit& u : x.units) unitLines(lines, u, toString(x.id), 0);
      // The sentence speaks of operating burn, so no other section gets it.
      if (x.id == OnbBurnSectionId::operating) {
        const QString note = onbBurnConcentration(x, shown_->fromServer);
        if (!note.isEmpty())
          lines << QVariantMap{{QStringLiteral("kind"), int(NoteLine)}, {QStringLiteral("text"), note},
                               {QStringLiteral("depth"), 0}};
      }
    }
    const auto tone = tones.find(x.id);
    out.push_back({id, x.title, OnbFmt::compact(x.total), colourText(tone == tones.end() ? 0xFF4B5563 : tone->second), first, open,
                   lines});
    first = false;
  }
  return out;
}

QString OnbBurnSwipeState::emptyText() const { return shown_ ? onbBurnEmptyText(*shown_) : QString(); }

// QSet::remove returns true when the id was there, so one test both closes an open section and
// opens a closed one. The changed signal then rebuilds the rows.
void OnbBurnSwipeState::toggleSection(const QString& id) {
  if (!expandedSections_.remove(id)) expandedSections_.insert(id);
  Q_EMIT changed();
}

void OnbBurnSwipeState::toggleUnit(const QString& path) {
  if (!expandedUnits_.remove(path)) expandedUnits_.insert(path);
  Q_EMIT changed();
}

namespace {

FinalDateSelection burnSelection(const QString& from, const QString& to, const QString& label) {
  FinalDateSelection s;
  s.fromYmd = from;
  s.toYmd = to;
  s.label = label;
  s.key = QStringLiteral("custom");
  return s;
}

}  // namespace

// Before a snapshot is shown, or when its books' end is unknown, the ceiling is worked out from
// today alone.
QString OnbBurnSwipeState::ceilingYmd() const {
  std::optional<QString> end;
  if (shown_ && !shown_->booksEndYmd.isEmpty()) end = shown_->booksEndYmd;
  return finalBookDateCeiling(Clock::instance().indiaToday(), end);
}

FinalDateSelection OnbBurnSwipeState::quickSelection() const {
  const auto p = shownPeriod();
  // No period yet: what the strip made of an empty map.
  return p ? burnSelection(p->from, p->to, p->label) : finalSelectionFromMap(QVariantMap());
}

void OnbBurnSwipeState::quickPicked(const QVariantMap& period) {
  const auto p = shownPeriod();
  if (!p) return;
  applied(choice_.quickPick(finalSelectionFromMap(period), *p, ceilingYmd()));
}

void OnbBurnSwipeState::changeMainPeriod() {
  if (const auto p = shownPeriod()) launchAndLog(pickMain(*p), kBurnLog);
}

// The period comes by value because the coroutine outlives the caller's copy while the dialog is
// open.
QCoro::Task<void> OnbBurnSwipeState::pickMain(OnbPeriod p) {
  FinalDatePickerInputs in;
  in.initial = burnSelection(p.from, p.to, p.label);
  in.earliestYmd = QStringLiteral("20000101");
  in.latestYmd = ceilingYmd();
  // With the comparison on, the picker is also given the compared range, which the new main period
  // must not overlap.
  if (choice_.compare()) {
    in.title = QStringLiteral("Choose main period");
    in.mustNotOverlap = burnSelection(p.compareFrom, p.compareTo, QStringLiteral("Custom range"));
  } else {
    in.title = QStringLiteral("Choose period");
  }
  const QPointer<OnbBurnSwipeState> self(this);
  // The copied shared pointer keeps the pickers alive until the dialog ends, even if the deck goes
  // first.
  const OnbSalesSwipeServicesPtr pickers = pickers_;
  auto job = pickers->choosePeriod(dialogs(), std::move(in));
  const std::optional<FinalDateSelection> pick = co_await std::move(job);
  // A cancelled dialog, or a deck no longer shown, ends here before any member is used.
  if (!pick || !ScreenState::stillShown(QPointer<ScreenState>(self.data()))) co_return;
  applied(choice_.pick(*pick, p));
}

void OnbBurnSwipeState::openCompare() {
  if (const auto p = shownPeriod()) launchAndLog(pickCompare(*p), kBurnLog);
}

QCoro::Task<void> OnbBurnSwipeState::pickCompare(OnbPeriod p) {
  const QPointer<OnbBurnSwipeState> self(this);
  const OnbSalesSwipeServicesPtr pickers = pickers_;
  auto job = pickers->chooseCompare(dialogs(), burnSelection(p.compareFrom, p.compareTo, QStringLiteral("Custom range")),
                                    burnSelection(p.from, p.to, p.label), OnbBurnPeriodChoice::relationOf(p));
  const std::optional<FinalCompareChoice> choice = co_await std::move(job);
  // A result without a comparison range is treated like a cancel: neither the main period nor the
  // comparison changes.
  if (!choice || !choice->comparison || !ScreenState::stillShown(QPointer<ScreenState>(self.data()))) co_return;
  applied(choice_.applyCompareChoice(choice->main, *choice->comparison, p));
}

void OnbBurnSwipeState::selectCell(int index) {
  // Blank slots carry index -1, so a tap on one is dropped here.
  if (!shown_ || index < 0 || index >= int(shown_->cells.size())) return;
  selectedCell_ = index;
  // Only the days card is refreshed; the sections, the bar and the pace card do not depend on the
  // selected cell.
  refreshDays();
}

void OnbBurnSwipeState::refreshCharts() {
  const bool loaded = body() == Body::Loaded;
  // Both charts are cleared while the deck is loading or failed, even though shown_ may still hold
  // the earlier snapshot.
  pace_ = loaded ? onbBurnPace(*shown_) : std::nullopt;
  Q_EMIT paceChanged();
  refreshDays();
}

void OnbBurnSwipeState::refreshDays() {
  // selectedCell_ may be unset; the grid's own selected index is the one used from here on.
  heat_ = body() == Body::Loaded ? onbBurnHeatGrid(*shown_, selectedCell_) : std::nullopt;
  std::vector<OnbBurnHeatSlot> places;
  if (heat_) {
    const OnbBurnSnapshot& s = *shown_;
    // Places holds a cell index per slot, or a negative number for a blank: -1, -1, 0, 1 gives the
    // keys blank-0, blank-1, cell-0 and cell-1.
    for (size_t k = 0; k < heat_->places.size(); ++k) {
      const int i = heat_->places[k];
      if (i < 0) {
        places.push_back({QStringLiteral("blank-") + QString::number(k), -1, QString(), QString(), false, false, QString()});
        continue;
      }
      const double amount = s.cells[size_t(i)].amount;
      const QRgb fill = onbBurnHeatFill(amount, heat_->largest, 0);
      // The label changes colour above half of the largest amount: with a largest of 1,000, 501
      // does and 500 does not.
      places.push_back({QStringLiteral("cell-") + QString::number(i), i, fill == 0 ? QStringLiteral("track") : colourText(fill),
                       onbBurnCellLabel(s, *heat_, i), amount > heat_->largest / 2, i == heat_->selected,
                       onbBurnCellName(s, i) + QStringLiteral(": ") + OnbFmt::compact(amount)});
    }
  }
  // The rows go in before daysChanged is sent, so bindings on it find the new grid.
  daysSlots_->setRows(std::move(places));
  Q_EMIT daysChanged();
}

QList<qreal> OnbBurnSwipeState::paceCurrent() const {
  return pace_ ? QList<qreal>(pace_->current.begin(), pace_->current.end()) : QList<qreal>();
}
QList<qreal> OnbBurnSwipeState::pacePrevious() const {
  return pace_ && pace_->previous ? QList<qreal>(pace_->previous->begin(), pace_->previous->end()) : QList<qreal>();
}
// pace_ gets a value only from a loaded body, and shown_ is not emptied once set, so the period
// can be read behind this one test. The getters for heat_ rely on the same.
QString OnbBurnSwipeState::paceFrom() const { return pace_ ? OnbFmt::date(shown_->period.from) : QString(); }
QString OnbBurnSwipeState::paceTo() const { return pace_ ? OnbFmt::date(shown_->period.to) : QString(); }
QString OnbBurnSwipeState::paceLegend() const { return pace_ ? onbBurnSpanName(shown_->period.from, shown_->period.to) : QString(); }
QString OnbBurnSwipeState::paceLegendPrevious() const {
  return pace_ && pace_->previous ? onbBurnSpanName(shown_->period.compareFrom, shown_->period.compareTo) : QString();
}
QString OnbBurnSwipeState::paceSentence() const { return pace_ ? onbBurnPaceSentence(*shown_, *pace_, choice_.compare()) : QString(); }

QString OnbBurnSwipeState::daysSelected() const {
  if (!heat_) return QString();
  return onbBurnCellName(*shown_, heat_->selected) + QStringLiteral(" \u00b7 ") +
         OnbFmt::compact(shown_->cells[size_t(heat_->selected)].amount);
}
// Joins the snapshot's serial and the cell, as in "burn-day-2-5", so the same cell in a new
// snapshot still counts as a new selection.
QString OnbBurnSwipeState::daysSelectedKey() const {
  return heat_ ? QStringLiteral("burn-day-%1-%2").arg(shownSerial_).arg(heat_->selected) : QString();
}
QString OnbBurnSwipeState::daysHint() const {
  // One arg call replaces both %1 marks with the unit.
  return heat_ ? QStringLiteral("Tap any %1 to see how much left that %1.").arg(heat_->unit) : QString();
}
