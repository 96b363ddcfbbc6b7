/*
 * Turns a composed answer into a tree of QVariantMap blocks, each naming its type under "t", and
 * keeps that tree in a keyed list model. The state object holds the answer, the services, the
 * width, the text scale and the dark flag; a change to one of them runs a full rebuild. A builder
 * that lives for one build walks the answer and nests cards, tiles, rows and bars. Callbacks can't
 * be stored in the maps, so the builder appends them to an action list and writes their index into
 * the block, which trigger() later uses. Those indexes hold only until the next rebuild.
 */
#include "final/ai_ask/compose/view/composed_answer_view_state.h"

#include "ai_ask/compose/compose_figures.h"
#include "ai_ask/compose/compose_period.h"
#include "ai_ask/compose/compose_stats.h"
#include "final/ai_ask/compose/view/compose_view_kit.h"
#include "final/ai_ask/compose/view/composed_paint.h"
#include "kits/final_shared/final_compare_views.h"
#include "kits/report/onb_fmt.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/base/app_typography.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace compose {

namespace {

using Num = std::optional<double>;
using B = QVariantMap;
using Blocks = QVariantList;

// The card and tile insets are taken off both sides before figures are measured: a width of 400
// leaves 368 in the card and 344 in a tile. If the drawn insets differ from these, the
// side-by-side test in figureColumns goes wrong.
constexpr double kCardInset = 16;
constexpr double kTileInset = 12;
constexpr double kFigureGap = 8;

const QString kThisPeriod = QStringLiteral("A · This period");
const QString kEarlierPeriod = QStringLiteral("B · Earlier period");

// fromRgba keeps the alpha byte, which the 45% pill colours need; the plain QColor constructor
// from a QRgb ignores it.
QColor argb(quint32 c) { return QColor::fromRgba(c); }

B text(const QString& key, const QString& value, const QString& role, double top = 0) {
  B b{{"t", "text"}, {"key", key}, {"text", value}, {"role", role}};
  // The key is left out for no extra space, so a reader of the block must treat an absent "top" as
  // 0.
  if (top > 0) b.insert("top", top);
  return b;
}
// A text shown through the assistant's translated text.
B askText(const QString& key, const QString& value, const QString& role, double top = 0, bool fromModel = false) {
  B b = text(key, value, role, top);
  b.insert("ask", true);
  // Set for the plan's title only; the other texts leave the key out.
  if (fromModel) b.insert("fromModel", true);
  return b;
}
// A gap carries no key of its own.
B gap(double h) { return B{{"t", "gap"}, {"h", h}}; }
B container(const char* type, const QString& key, Blocks blocks, double top = 0) {
  B b{{"t", QString::fromLatin1(type)}, {"key", key}, {"blocks", blocks}};
  if (top > 0) b.insert("top", top);
  return b;
}
B chip(const QString& key, const QString& value, double top = 0) {
  B b{{"t", "chip"}, {"key", key}, {"text", value}};
  if (top > 0) b.insert("top", top);
  return b;
}
B divider() { return B{{"t", "divider"}}; }
// Has no "t", because a pill is always stored inside another block and never stands in a list by
// itself.
B pill(const QString& key, const QString& value, quint32 colour) {
  return B{{"key", key}, {"text", value}, {"color", argb(colour)}};
}
// The text comes from the percent and the colour from the difference, so a caller needs both.
B pctPill(const QString& key, double difference, double percent) {
  return pill(key, OnbFmt::pctSigned(percent), composePctPillColor(difference));
}
B bar(double fraction, quint32 colour, const QString& label, double height = 10, bool cardTrack = false) {
  return B{{"t", "bar"}, {"fraction", std::clamp(fraction, 0.0, 1.0)}, {"color", argb(colour)}, {"label", label},
           {"height", height}, {"cardTrack", cardTrack}};
}
// Hands over the raw difference and scale instead of a fraction, as the sign decides the side the
// bar grows to.
B diverging(const QString& id, double difference, double scale, const QString& label, bool cardTrack) {
  return B{{"t", "diverging"}, {"id", id},           {"difference", difference}, {"scale", scale},
           {"fill", argb(composeChangeFill(difference))}, {"label", label}, {"cardTrack", cardTrack}};
}

// Lives for a single build and refers to the caller's answer and services without copying them.
// Callbacks it adds to the action list are run after it is gone, so they must hold their own
// copies and never capture this.
class Builder {
 public:
  Builder(const ComposedAnswer& answer, const ComposedAnswerServices& services, double width, double scale, bool dark,
          std::vector<std::function<void()>>* actions)
      : a_(answer), services_(services), width_(width), scale_(scale), dark_(dark), actions_(actions) {
    // These two fonts serve only to measure texts in figureColumns. They are made at the current
    // text scale, so larger text makes the figures stack sooner.
    metricFont_ = AppTypography::textStyle(OnbText::reportMetric(dark), scale).font;
    OnbStyle exact = OnbText::reportExact(dark);
    exact.size = 12;
    exactFont_ = AppTypography::textStyle(exact, scale).font;
  }

  // Picks one of three forms: a refusal card, the parts of a several answer, or a single card
  // filled from top to bottom. Each form returns exactly one outer block. Nested is true for a
  // part of a several answer, which gets no period controls.
  Blocks build(bool nested) {
    // A refusal ends the build: no title, figures, notes or buttons follow. The full stop is added
    // here, so the refusal text should come without one.
    if (a_->refusal) {
      const QString lead = composeRefusalLead(a_->plan.shape(), a_->plan.bucket());
      const QString body = composeReadableIds(*a_->refusal, services_.labelFor);
      return {container("card", QStringLiteral("composed-card"),
                        {askText(QStringLiteral("composed-refusal"), lead + body + QLatin1Char('.'),
                                 QStringLiteral("reportBody"))})};
    }
    if (!a_->parts.empty()) return {several()};
    Blocks col;
    if (a_->plan.title()) {
      col << askText(QStringLiteral("composed-title"), *a_->plan.title(), QStringLiteral("reportName"), 0, true);
      col << gap(4);
    }
    if (!a_->planLine.isEmpty())
      col << askText(QStringLiteral("composed-plan-line"), a_->planLine, QStringLiteral("reportBody"));
    // Streaming one block list into another joins their elements, so a helper that returns an
    // empty list adds nothing.
    col << basisLines();
    // A ratio draws its own hero with its own filter line. The filter sentence also needs the
    // table, because its labels are made from the table's columns.
    if (!a_->ratio && (!a_->stats.isEmpty() || (a_->filterSummary && a_->table))) col << hero();
    // One callback is enough to show the block; a line without a callback gets the action -1.
    const bool periodBlockOn = !nested && (services_.onChangePeriod || services_.onChangeComparison);
    if (periodBlockOn) col << periodBlock();
    // The strip reads runs 0 and 1 directly, so the count of 2 is a precondition of
    // comparePairStrip.
    if (!nested && services_.onComparePair && a_->plan.shape() == ComposeShape::comparePeriods && a_->runs.size() == 2)
      col << comparePairStrip();
    col << gap(10);
    // Worked out once and passed down, so that the change, ratio, table and trend agree on the
    // view.
    const QString view = composeEffectiveView(a_);
    if (a_->change) {
      col << headline();
      // The headline is drawn in every view; only the A and B bars are left out for the two views
      // without bars.
      if (view != QLatin1String("headline") && view != QLatin1String("table")) {
        const Blocks bars = comparisonBars();
        col << bars;
      }
    }
    if (a_->bridge) col << bridge();
    if (a_->ratio) col << ratio(view);
    // When nothing matched, this sentence takes the place of the table, and the hero above still
    // tells how many rows were tested.
    if (a_->filterSummary && a_->filterSummary.value()->matched == 0)
      col << askText(QStringLiteral("composed-filter-none"), QStringLiteral("No rows meet that."),
                     QStringLiteral("reportBody"));
    if (a_->table && (!a_->filterSummary || a_->filterSummary.value()->matched != 0)) {
      col << gap(6);
      col << table(view);
    }
    if (a_->series) col << trend(view);
    if (a_->facts)
      for (const ComposedFact& f : *a_->facts) col << fact(f);
    // Shown only when there is no table, change, series, ratio or facts to stand in the card; a
    // partial failure beside one of them does not add this line.
    if (a_.anyFailed() && !a_->table && !a_->change && !a_->series && !a_->ratio && !a_->facts)
      col << askText(QStringLiteral("composed-some-failed"), QStringLiteral("Some of this could not be loaded."),
                     QStringLiteral("reportBody"));
    col << notes();
    const Blocks open = openButtons();
    if (!open.isEmpty()) col << container("wrap", QStringLiteral("composed-open"), open, 8);
    return {container("card", QStringLiteral("composed-card"), col)};
  }

 private:
  double contentWidth() const { return std::max(0.0, width_ - 2 * kCardInset); }
  double tileWidth() const { return std::max(0.0, contentWidth() - 2 * kTileInset); }
  QString money(Num x) const { return composeViewMoney(x); }
  QString compact(Num x) const { return composeViewCompact(x); }
  QString friendly(const QString& t) const { return composeViewFriendly(t, a_->runs); }
  // When this holds, run 0 is period A and run 1 is period B. The period block, the column heads
  // and the A and B prefixes rely on that order.
  bool twoPeriods() const {
    const ComposeShape s = a_->plan.shape();
    return a_->runs.size() == 2 &&
           (s == ComposeShape::comparePeriods || s == ComposeShape::explain || s == ComposeShape::trend);
  }
  // Returns the position of the callback in the shared list, or -1 when the caller gave no list.
  // Entries are only appended during a build, so earlier indexes stay right.
  int act(std::function<void()> fn) {
    if (!actions_) return -1;
    actions_->push_back(std::move(fn));
    return int(actions_->size() - 1);
  }

  Blocks notes() const {
    Blocks out;
    for (qsizetype i = 0; i < a_->notes.size(); ++i) {
      B n = askText(QStringLiteral("composed-note-%1").arg(i), a_->notes[i], QStringLiteral("caption"), 6);
      n.insert("tint", QColor::fromRgba(OnbText::reportSupport(dark_)));
      out << n;
    }
    return out;
  }

  // Builds each part with a Builder of its own and puts the result in a column keyed by its
  // position, since the cards inside all carry the same key. The notes of the whole answer follow
  // the last part.
  B several() {
    Blocks col;
    if (a_->plan.title())
      col << askText(QStringLiteral("composed-title"), *a_->plan.title(), QStringLiteral("reportName"), 0, true);
    if (!a_->planLine.isEmpty())
      col << askText(QStringLiteral("composed-plan-line"), a_->planLine, QStringLiteral("reportBody"));
    for (size_t i = 0; i < a_->parts.size(); ++i) {
      // Only label lookup and source opening are passed on, so a part can't offer a period change.
      // This object must be declared before the part, which keeps a reference to it.
      ComposedAnswerServices nestedServices;
      nestedServices.labelFor = services_.labelFor;
      nestedServices.onOpenSource = services_.onOpenSource;
      // Sharing the action list keeps the indexes unique over all parts: if part 0 adds two
      // actions, the first one of part 1 gets index 2.
      Builder part(a_->parts[i], nestedServices, width_, scale_, dark_, actions_);
      col << container("column", QStringLiteral("composed-part-%1").arg(i), part.build(true), 10);
    }
    col << notes();
    return container("column", QStringLiteral("composed-several"), col);
  }

  // Collects one basis per run label, in run order, and folds them into a single line when they
  // are equal. Failed runs and blank bases are passed over.
  Blocks basisLines() const {
    QStringList labels;
    QHash<QString, QString> basisOf;
    for (const ComposeStepRun& run : a_->runs) {
      if (!run.ok()) continue;
      const QString basis = run->read.value()->basisLine.trimmed();
      // The first run with a label decides. The second period of the same measure has the same
      // label and would only repeat the line.
      if (basis.isEmpty() || basisOf.contains(run->label)) continue;
      labels << run->label;
      basisOf.insert(run->label, basis);
    }
    QStringList lines;
    // Must come before labels.first(), which may not be called on an empty list.
    if (labels.isEmpty()) return {};
    const QString first = basisOf.value(labels.first());
    // With Sales and Purchases both "before tax" the result is "Basis: before tax"; when they
    // differ, each label gets a line of its own.
    const bool same = std::all_of(labels.begin(), labels.end(), [&](const QString& l) { return basisOf.value(l) == first; });
    if (same)
      lines << QStringLiteral("Basis: ") + first;
    else
      for (const QString& l : labels) lines << l + QStringLiteral(": ") + basisOf.value(l);
    Blocks out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      B b = text(QStringLiteral("composed-basis-%1").arg(i), lines[i], QStringLiteral("caption"), 2);
      b.insert("tint", QColor::fromRgba(OnbText::reportSupport(dark_)));
      b.insert("size", 14);
      out << b;
    }
    return out;
  }

  // Gives the names used in the filter sentence, one per table column. Call it only with a table
  // present. For pairMeasures the column names are used as they are; otherwise a single column
  // takes the label of the first run, and several give texts such as "Sales (April)".
  QStringList filterLabels() const {
    const QStringList& columns = a_->table.value()->columns;
    if (a_->plan.shape() == ComposeShape::pairMeasures || a_->runs.isEmpty()) return columns;
    if (columns.size() == 1) return {a_->runs.first()->label};
    QStringList out;
    // Both values go into one arg call, which fills the places in a single pass, so a "%2" inside
    // a label is not replaced.
    for (const QString& c : columns) out << QStringLiteral("%1 (%2)").arg(a_->runs.first()->label, c);
    return out;
  }

  // Holds up to two things: the percentages of the stats, wrapped side by side, and the filter
  // sentence below them. Build calls it only when at least one of the two is there.
  B hero() const {
    Blocks col;
    if (!a_->stats.isEmpty()) {
      Blocks stats;
      for (qsizetype i = 0; i < a_->stats.size(); ++i) {
        const ComposedStat& s = a_->stats[i];
        B v = text(QStringLiteral("composed-stat-%1").arg(i), OnbFmt::pct(s->value), QStringLiteral("reportHero"));
        v.insert("size", 28);
        B l = text(QStringLiteral("composed-stat-label-%1").arg(i), friendly(s->label), QStringLiteral("caption"));
        l.insert("tint", QColor::fromRgba(OnbText::reportSupport(dark_)));
        l.insert("size", 14);
        l.insert("maxWidth", 300);
        stats << container("column", QStringLiteral("composed-stat-block-%1").arg(i), {v, l});
      }
      B wrap = container("wrap", QStringLiteral("composed-stats"), stats);
      wrap.insert("spacing", 16);
      wrap.insert("runSpacing", 8);
      col << wrap;
    }
    if (a_->filterSummary && a_->table) {
      const ComposedFilterSummary& f = *a_->filterSummary;
      const QString where = composeWhereLine(f->tests, filterLabels(), [](double x) { return composeViewMoney(x); });
      // The conditions are filled in last, so a percent sign with a digit in a label can't catch
      // one of the counts.
      const QString sentence = QStringLiteral("%1 of %2 match: %3.").arg(f->matched).arg(f->tested).arg(where);
      col << chip(QStringLiteral("composed-filter-line"), friendly(sentence), a_->stats.isEmpty() ? 0 : 8);
    }
    return container("tile", QStringLiteral("composed-hero"), col, 8);
  }

  B periodLine(const QString& key, const QString& label, const ComposeStepRun& run, const std::function<void()>& action) {
    // Needs a successful read, so a failed run shows its full range even if its figure would be as
    // on a day.
    const bool asOn = run.ok() && run->read.value()->asOn;
    const QString& from = run->window->from;
    const QString& to = run->window->to;
    // An as-on figure belongs to the last day alone, hence the same date as both ends of the
    // range.
    const QString period =
        asOn ? QStringLiteral("as on ") + composeFriendlyRange(to, to) : composeFriendlyRange(from, to);
    B b{{"t", "periodLine"}, {"key", key}, {"label", label}, {"period", period}, {"top", 6}};
    b.insert("act", action ? act(action) : -1);
    return b;
  }

  // The strip starts from the two windows as run, each a custom range.
  B comparePairStrip() const {
    // Only the two dates are set on the selection; its other fields keep their defaults.
    auto window = [&](qsizetype i) {
      FinalDateSelection s;
      s.fromYmd = a_->runs[i]->window->from;
      s.toYmd = a_->runs[i]->window->to;
      return finalSelectionToMap(s);
    };
    return B{{"t", "comparePair"}, {"key", QStringLiteral("composed-compare-pair")}, {"main", window(0)},
             {"compare", window(1)}, {"top", 8}};
  }

  B periodBlock() {
    Blocks col;
    if (!a_->runs.isEmpty()) {
      // Two lines for A and B, each with its own callback. All other shapes share one period line.
      if (twoPeriods()) {
        col << periodLine(QStringLiteral("composed-change-period"), kThisPeriod, a_->runs[0], services_.onChangePeriod);
        col << periodLine(QStringLiteral("composed-change-comparison"), kEarlierPeriod, a_->runs[1],
                          services_.onChangeComparison);
      } else {
        // Starts from the first run and moves to the first one that succeeded, because only a
        // successful read tells whether the figure is as on a day.
        const ComposeStepRun* chosen = &a_->runs.first();
        for (const ComposeStepRun& r : a_->runs)
          if (r.ok()) {
            chosen = &r;
            break;
          }
        col << periodLine(QStringLiteral("composed-change-period"), QStringLiteral("Period"), *chosen,
                          services_.onChangePeriod);
      }
    }
    return container("column", QStringLiteral("composed-period-block"), col);
  }

  // The series number picks the colour out of two, so A and B keep the same shades here as in the
  // comparison bars.
  B figure(const QString& key, const QString& label, Num value, const ComposeStepRun& run, int series) const {
    return B{{"t", "figure"},
             {"key", key},
             {"label", label},
             {"period", composeFriendlyRange(run->window->from, run->window->to)},
             {"compact", compact(value)},
             {"money", money(value)},
             {"color", argb(composeSeriesColor(series, 2))}};
  }

  // A tile with the signed change, its pill when there is a percent, and the given bar.
  B changeTile(const QString& tileKey, const QString& figureKey, double size, Num difference, const QString& pillKey,
               Num percent, std::optional<B> barBlock, const QString& kicker = {}, Blocks lead = {}) const {
    // Gives one of two block forms. Without lead blocks it is a compact "changeTile"; with them,
    // as for the bridge, it is a general tile holding kicker, lead, change row and bar in that
    // order.
    Blocks col;
    if (!kicker.isEmpty()) col << text(tileKey + QStringLiteral("-kicker"), kicker, QStringLiteral("reportKicker"));
    col << lead;
    B row{{"t", "changeRow"}, {"key", figureKey}, {"text", composeViewSigned(difference)}, {"size", size}};
    // Both are needed: a percent is absent when it can't be worked out, and the pill takes its
    // colour from the difference.
    if (difference && percent) row.insert("pill", pctPill(pillKey, *difference, *percent));
    // The usual tile is drawn as one block: a grid draws one per row.
    if (lead.isEmpty()) {
      B tile{{"t", "changeTile"}, {"key", tileKey}, {"row", row}};
      if (!kicker.isEmpty()) tile.insert("kicker", text(tileKey + QStringLiteral("-kicker"), kicker, QStringLiteral("reportKicker")));
      if (barBlock) tile.insert("bar", *barBlock);
      return tile;
    }
    col << row;
    if (barBlock) col << *barBlock;
    return container("tile", tileKey, col);
  }

  // Shows the A and B figures with their periods when two runs exist, then the change tile, which
  // is drawn in any case.
  B headline() const {
    const ComposedChange& c = *a_->change;
    Blocks col;
    if (a_->runs.size() >= 2) {
      col << figure(QStringLiteral("composed-figure-a"), kThisPeriod, c->current, a_->runs[0], 0);
      col << gap(10);
      col << figure(QStringLiteral("composed-figure-b"), kEarlierPeriod, c->earlier, a_->runs[1], 1);
    }
    col << gap(12);
    std::optional<B> headlineBar;
    // The bar is measured against the larger of the two amounts by size. With 120 now, 200 earlier
    // and a difference of -80, the scale is 200 and the bar takes 0.4 of its half. Two zeros leave
    // no scale and no bar.
    if (c->difference && c->current && c->earlier) {
      const double largest = std::max(std::abs(*c->current), std::abs(*c->earlier));
      if (largest > 0)
        headlineBar = diverging(QStringLiteral("headline"), *c->difference, largest,
                                QStringLiteral("Change ") + composeViewSigned(c->difference), true);
    }
    col << changeTile(QStringLiteral("composed-change-tile"), QStringLiteral("composed-change"), 20, c->difference,
                      QStringLiteral("composed-change-pct"), c->percent, headlineBar,
                      QStringLiteral("Change, A against B"));
    return container("column", QStringLiteral("composed-headline"), col);
  }

  Blocks comparisonBars() const {
    const ComposedChange& c = *a_->change;
    // These bars show length from zero, so a missing or negative amount gives none at all instead
    // of a misleading pair. The same goes for two zeros just below.
    if (!c->current || !c->earlier || *c->current < 0 || *c->earlier < 0) return {};
    const double larger = std::max(*c->current, *c->earlier);
    if (!(larger > 0)) return {};
    auto row = [&](const char* letter, double v, int series, const QString& label) {
      return B{{"t", "abBar"},
               {"key", QStringLiteral("composed-comparison-%1").arg(QLatin1String(letter))},
               {"letter", QLatin1String(letter)},
               {"fraction", composeBarFraction(v, larger)},
               {"color", argb(composeSeriesColor(series, 2))},
               {"label", label + QStringLiteral(", ") + money(v)},
               {"money", money(v)}};
    };
    B a = row("A", *c->current, 0, kThisPeriod);
    B b = row("B", *c->earlier, 1, kEarlierPeriod);
    b.insert("top", 6);
    return {container("column", QStringLiteral("composed-comparison-bars"), {a, b}, 10)};
  }

  // Draws start, end and total change in one tile, then one row per step with a bar on a common
  // scale. The steps keep the order they have in the answer.
  B bridge() const {
    const ComposedBridge& br = *a_->bridge;
    // These words stand in when there are not two runs to take the dates from.
    QString earlier = QStringLiteral("Earlier"), later = QStringLiteral("Now");
    if (a_->runs.size() == 2) {
      earlier = composeFriendlyRange(a_->runs[1]->window->from, a_->runs[1]->window->to);
      later = composeFriendlyRange(a_->runs[0]->window->from, a_->runs[0]->window->to);
    }
    QList<QPair<QString, double>> items;
    for (const ComposedBridgeStep& s : br->steps) items.append({s->label, s->amount});
    // The remainder joins the list as a last step, so it gets a row and counts towards the scale.
    if (br->other) items.append({QStringLiteral("All other (%1)").arg(br->otherCount), *br->other});
    double scale = 0;
    // The largest step by size fills its half: with steps of 500 and -200 and a remainder of -50,
    // the scale is 500 and the fall of 200 takes 0.4. If all are 0 the scale stays 0 and the bars
    // are left out.
    for (const auto& it : items) scale = std::max(scale, std::abs(it.second));
    // The later amount goes first; swapping the two would turn a rise into a fall.
    const ComposedChange change = composeChange(br->end, br->start);
    Blocks lead{text(QStringLiteral("composed-bridge-start"), money(br->start), QStringLiteral("reportExact")),
                text(QStringLiteral("composed-bridge-arrow"), QStringLiteral("→"), QStringLiteral("reportExact")),
                text(QStringLiteral("composed-bridge-end"), money(br->end), QStringLiteral("reportExact"))};
    B leadWrap = container("wrap", QStringLiteral("composed-bridge-lead"), lead);
    leadWrap.insert("spacing", 6);
    leadWrap.insert("bottom", 2);
    Blocks col;
    col << changeTile(QStringLiteral("composed-bridge-tile"), QStringLiteral("composed-bridge-change"), 20,
                      change->difference, QStringLiteral("composed-bridge-change-pct"), change->percent, std::nullopt,
                      earlier + QStringLiteral(" → ") + later, {leadWrap});
    if (!items.isEmpty()) {
      B heading = text(QStringLiteral("composed-bridge-heading"), QStringLiteral("What moved it"),
                       QStringLiteral("reportKicker"), 12);
      heading.insert("bottom", 2);
      col << heading;
    }
    for (qsizetype k = 0; k < items.size(); ++k) {
      const QString amount = OnbFmt::moneyText(QString::number(items[k].second, 'f', 2), true);
      Blocks step{B{{"t", "nameAmount"},
                    {"name", items[k].first},
                    {"amount", amount},
                    {"amountKey", QStringLiteral("composed-bridge-step-amount-%1").arg(k)}}};
      // A zero scale gives the bars nothing to be measured against, so the step keeps only its
      // name and amount.
      if (scale > 0)
        step << diverging(QStringLiteral("bridge-%1").arg(k), items[k].second, scale,
                          items[k].first + QStringLiteral(", ") + amount, false);
      B s = container("column", QStringLiteral("composed-bridge-step-%1").arg(k), step, 6);
      s.insert("bottom", 6);
      col << s;
    }
    return container("column", QStringLiteral("composed-bridge"), col, 10);
  }

  // One line of a ranked or ratio list. The pill and the sub line are stored only when given.
  B listRow(const QString& key, const QString& name, const QString& figureText, const QString& figureKey,
            std::optional<double> fraction, const QString& barLabel, bool badges, int rank,
            std::optional<B> pillBlock = std::nullopt, const QString& sub = {}) const {
    // A fraction of -1 marks a row without a bar. It can't be confused with a real one, since
    // composeBarFraction stays between 0 and 1 and 0 is a bar of no length.
    B b{{"t", "listRow"}, {"key", key}, {"name", name}, {"figure", figureText}, {"figureKey", figureKey},
        {"badges", badges}, {"rank", rank}, {"barLabel", barLabel}, {"fraction", fraction.value_or(-1)},
        {"barColor", argb(composeSeriesColor(0, 2))}};
    if (pillBlock) b.insert("pill", *pillBlock);
    if (!sub.isEmpty()) b.insert("sub", sub);
    return b;
  }

  // Puts the overall ratio in a hero tile and lists the rows below it. The overall percent is read
  // from the total row and is not an average of the row percents.
  B ratio(const QString& view) const {
    const ComposedRatio& r = *a_->ratio;
    double largest = 0;
    bool anyBelow = false;
    for (const ComposedRatioRow& row : r->rows) {
      if (row->percent) largest = std::max(largest, *row->percent);
      if (row->percent && *row->percent < 0) anyBelow = true;
    }
    // One negative percent turns the bars off for all rows, as does a largest percent of 0.
    const bool barsOn = view != QLatin1String("table") && view != QLatin1String("headline") && largest > 0 && !anyBelow;
    Blocks hero;
    hero << text(QStringLiteral("composed-ratio-kicker"), r->label + QStringLiteral(" · overall"),
                 QStringLiteral("reportKicker"));
    B total = text(QStringLiteral("composed-ratio-total"), OnbFmt::pct(r->total->percent), QStringLiteral("reportHero"));
    total.insert("size", 28);
    hero << total;
    hero << text(QStringLiteral("composed-ratio-sum"),
                 QStringLiteral("%1 %2 ÷ %3 %4").arg(r->topLabel, money(r->total->top), r->bottomLabel, money(r->total->bottom)),
                 QStringLiteral("reportExact"));
    if (r->filterLine) hero << chip(QStringLiteral("composed-ratio-filter"), friendly(*r->filterLine), 8);
    // The sentence counts the rows listed against those that match. With a filter it might read
    // "Showing 10 of 42 matching customers (40 with a ratio)."
    if (r->withRatio > 0) {
      const QString showing =
          r->filterLine ? QStringLiteral("Showing %1 of %2 matching customers (%3 with a ratio).")
                              .arg(r->rows.size())
                              .arg(r->matching)
                              .arg(r->withRatio)
                        : QStringLiteral("Showing %1 of %2 customers.").arg(r->rows.size()).arg(r->matching);
      hero << chip(QStringLiteral("composed-ratio-showing"), showing, 6);
    }
    Blocks col{gap(10), container("tile", QStringLiteral("composed-ratio-hero"), hero)};
    // The headline view stops at the hero tile.
    if (view != QLatin1String("headline")) {
      col << gap(4);
      for (qsizetype i = 0; i < r->rows.size(); ++i) {
        const ComposedRatioRow& row = r->rows[i];
        if (i > 0) col << divider();
        std::optional<double> fraction;
        // A row without a percent stays in the list with its two amounts but gets no bar.
        if (barsOn && row->percent) fraction = composeBarFraction(*row->percent, largest);
        col << listRow(QStringLiteral("composed-ratio-row-") + row->key, row->label, OnbFmt::pct(row->percent),
                       QStringLiteral("composed-ratio-pct-") + row->key, fraction,
                       row->label + QStringLiteral(", ") + OnbFmt::pct(row->percent), false, 0, std::nullopt,
                       money(row->top) + QStringLiteral(" ÷ ") + money(row->bottom));
      }
    }
    return container("column", QStringLiteral("composed-ratio"), col);
  }

  // ---- the table ----

  struct TableValues {
    // Largest cell above 0. It stays 0 when all cells are absent, zero or negative, and the bars
    // are then off.
    double largest = 0;
    bool anyNegative = false;
    bool barsOn = false;
    // Whether the rows have a change to show, which decides on a change column for the whole
    // table.
    bool hasChange = false;
    // Largest change of a row by size, the common scale of the change bars.
    double changeScale = 0;
  };

  // Compares the first value of a row with its last, and only for two periods or a grid of at
  // least two columns. In a grid of four columns the two in the middle play no part.
  std::optional<ComposedChange> rowChangeOf(const ComposedTable& t, const ComposedRow& row) const {
    const ComposeShape s = a_->plan.shape();
    const qsizetype n = row->values.size();
    if (!((s == ComposeShape::comparePeriods && n == 2) || (s == ComposeShape::grid && n >= 2))) return std::nullopt;
    // An absent value counts as 0 when its column is complete and the cell is not marked blank: a
    // customer with 500 in A and nothing in a complete B has a change from 0. Otherwise the value
    // is unknown and stays absent.
    auto side = [&](qsizetype i) -> Num {
      const Num v = row->values[i];
      if (v) return v;
      // A flag that is not there reads as incomplete, so an unknown never turns into 0.
      const bool complete = t->complete.value(i, false);
      const bool blank = row->blank.value(i, false);
      if (complete && !blank) return 0.0;
      return std::nullopt;
    };
    return composeChange(side(0), side(n - 1));
  }

  // One pass over the shown rows and the "other" row, so that the latter is drawn to the same
  // scales. The list holds pointers into the table, which must stay in place meanwhile.
  TableValues tableValues(const ComposedTable& t, const QString& view) const {
    TableValues v;
    QList<const ComposedRow*> all;
    for (const ComposedRow& r : t->rows) all << &r;
    if (t->other) all << &*t->other;
    for (const ComposedRow* r : all)
      for (const Num& x : r->fields().values) {
        if (!x) continue;
        v.largest = std::max(v.largest, *x);
        if (*x < 0) v.anyNegative = true;
      }
    // The table and cards views have no value bars, whatever the amounts are.
    v.barsOn = !v.anyNegative && v.largest > 0 && view != QLatin1String("table") && view != QLatin1String("cards");
    if (!t->rows.isEmpty()) {
      // The first row can speak for all, because rowChangeOf returns a change by shape and number
      // of values alone, even if its difference is absent.
      const auto first = rowChangeOf(t, t->rows.first());
      v.hasChange = first.has_value();
    }
    for (const ComposedRow* r : all) {
      const auto c = rowChangeOf(t, *r);
      if (c && c.value()->difference) v.changeScale = std::max(v.changeScale, std::abs(*c.value()->difference));
    }
    return v;
  }

  // Gives a share for rankings only. After a filter the totals of the matching rows are the base,
  // else those of the table: 250 out of 1,000 gives 25.
  std::optional<double> sharePct(const ComposedTable& t, const ComposedRow& row) const {
    if (a_->plan.shape() != ComposeShape::rank) return std::nullopt;
    Num total;
    if (a_->filterSummary && !a_->filterSummary.value()->totals.isEmpty())
      total = a_->filterSummary.value()->totals.first();
    else if (!t->totals.isEmpty())
      total = t->totals.first();
    const Num v = row->values.value(0);
    // Also keeps out a zero or negative total, for which a share would divide by zero or have the
    // wrong sign.
    if (!v || !total || *total < 0.01) return std::nullopt;
    return *v / *total * 100;
  }

  // Empty when the answer asks for no pair percent or this row has none, so callers can append the
  // result without a test.
  Blocks pairLine(const ComposedTable& t, const ComposedRow& row) const {
    if (!a_->pairRatio) return {};
    const Num p = composeRowPercent(row->values, a_->pairRatio, t->totals);
    if (!p) return {};
    return {text(QStringLiteral("composed-row-pct-") + row->key,
                 a_->pairRatio.value()->label + QStringLiteral(": ") + OnbFmt::pct(p), QStringLiteral("reportBody"))};
  }

  Blocks shareLine(const ComposedTable& t, const ComposedRow& row) const {
    const Num s = sharePct(t, row);
    if (!s) return {};
    return {text(QStringLiteral("composed-share-") + row->key, OnbFmt::pct(s) + QStringLiteral(" of the total"),
                 QStringLiteral("reportBody"))};
  }

  // With two periods the head is the dates of the run, not the column name. An index past the
  // columns gives an empty text.
  QString columnHead(qsizetype i, const QStringList& columns) const {
    if (twoPeriods() && i < a_->runs.size()) return composeFriendlyRange(a_->runs[i]->window->from, a_->runs[i]->window->to);
    return columns.value(i);
  }

  // Figures side by side when each fits its share of the width, else stacked lines with heads.
  B figureColumns(const QStringList& figures, const QStringList& figureKeys, const QList<std::optional<QString>>& exacts,
                  const QStringList& exactKeys, const QStringList& heads, std::optional<B> pillBlock,
                  const QString& lastKey, double available) const {
    // Each figure gets an equal share after the gaps: three in a width of 344 leave (344 - 16) /
    // 3, about 109. One text wider than that stacks all the columns of the row.
    const qsizetype n = figures.size();
    const double column = n > 0 ? (available - double(n - 1) * kFigureGap) / double(n) : available;
    const QFontMetricsF metric(metricFont_), exact(exactFont_);
    bool fits = true;
    for (qsizetype i = 0; i < n && fits; ++i) {
      if (metric.horizontalAdvance(figures[i]) > column) fits = false;
      // The exact amount below a figure is measured too, in its own smaller font, since it is
      // often the longer text.
      if (exacts.value(i) && exact.horizontalAdvance(*exacts[i]) > column) fits = false;
    }
    QVariantList cols;
    for (qsizetype i = 0; i < n; ++i) {
      B c{{"head", heads.value(i)}, {"figure", figures[i]}, {"figureKey", figureKeys.value(i)}};
      if (exacts.value(i)) {
        c.insert("exact", *exacts[i]);
        c.insert("exactKey", exactKeys.value(i));
      }
      // The pill belongs to the last column, so a caller that passes one must put its change
      // column last.
      if (i == n - 1 && pillBlock) c.insert("pill", *pillBlock);
      cols << c;
    }
    return B{{"t", "figureColumns"}, {"stacked", !fits}, {"cols", cols}, {"lastKey", lastKey}};
  }

  // Draws a row of a two-column table as a tile: name, two thin bars, then the figures with an
  // optional change column, and the percent lines. The "other" row comes through here as well,
  // with its own label and key.
  B bentoRow(const ComposedTable& t, const ComposedRow& row, const QStringList& columns, std::optional<double> barScale,
             bool tableHasChange, const QString& label, const QString& rowKey) const {
    const auto change = tableHasChange ? rowChangeOf(t, row) : std::nullopt;
    const bool showsChange = change && change.value()->difference;
    Blocks col{text(rowKey + QStringLiteral("-name"), label, QStringLiteral("reportName"))};
    // Both bars are always drawn when the table has bars; an absent value gives an empty one, so A
    // and B stay in the same place in each tile.
    if (barScale)
      for (int i = 0; i < 2; ++i) {
        const Num v = row->values.value(i);
        col << bar(composeBarFraction(v.value_or(0), *barScale), composeSeriesColor(i, 2),
                   columns.value(i) + QStringLiteral(", ") + money(v), 6, true);
      }
    QStringList heads{columnHead(0, columns), columnHead(1, columns)};
    QStringList figures{compact(row->values.value(0)), compact(row->values.value(1))};
    QStringList figureKeys{rowKey + QStringLiteral("-v0"), rowKey + QStringLiteral("-v1")};
    QList<std::optional<QString>> exacts;
    for (int i = 0; i < 2; ++i)
      exacts << (row->values.value(i) ? std::optional<QString>(money(row->values.value(i))) : std::nullopt);
    QStringList exactKeys{QString(), QString()};
    std::optional<B> pillBlock;
    QString lastKey;
    // The change column is added even when this row has no difference. Its texts are then empty,
    // which keeps the columns in line with the other rows.
    if (tableHasChange) {
      heads << QStringLiteral("Change");
      figures << (showsChange ? composeViewSignedCompact(*change.value()->difference) : QString());
      figureKeys << QString();
      exacts << (showsChange ? std::optional<QString>(composeViewSigned(change.value()->difference)) : std::nullopt);
      exactKeys << QStringLiteral("composed-row-change-") + row->key;
      if (showsChange) {
        lastKey = QStringLiteral("composed-row-change-tile-") + row->key;
        if (change.value()->percent)
          pillBlock = pctPill(QStringLiteral("composed-row-change-pct-") + row->key, *change.value()->difference,
                              *change.value()->percent);
      }
    }
    col << figureColumns(figures, figureKeys, exacts, exactKeys, heads, pillBlock, lastKey, tileWidth());
    col << pairLine(t, row);
    col << shareLine(t, row);
    B tile = container("tile", rowKey, col);
    tile.insert("top", 8);
    return tile;
  }

  // Works like bentoRow, but takes the change from the totals directly, without reading an absent
  // total as 0. Without a difference the column is left out.
  B bentoTotal(const ComposedTable& t, const QStringList& columns, bool tableHasChange) const {
    const Num a = t->totals.value(0), b = t->totals.value(1);
    const bool filtered = a_->filterSummary.has_value();
    std::optional<ComposedChange> change;
    if (tableHasChange) {
      const ComposedChange c = composeChange(a, b);
      if (c->difference) change = c;
    }
    Blocks col;
    B label = text(QStringLiteral("composed-total-label"),
                   filtered ? QStringLiteral("Total of the %1 matching rows").arg(t->rowCount)
                            : QStringLiteral("Total of all %1 rows").arg(t->rowCount),
                   QStringLiteral("reportName"));
    label.insert("weight", 700);
    col << label;
    QStringList heads{columnHead(0, columns), columnHead(1, columns)};
    QStringList figures{compact(a), compact(b)};
    QStringList figureKeys{QStringLiteral("composed-total-v0"), QStringLiteral("composed-total-v1")};
    QList<std::optional<QString>> exacts{a ? std::optional<QString>(money(a)) : std::nullopt,
                                         b ? std::optional<QString>(money(b)) : std::nullopt};
    std::optional<B> pillBlock;
    if (change) {
      heads << QStringLiteral("Change");
      figures << composeViewSignedCompact(*change.value()->difference);
      figureKeys << QString();
      exacts << composeViewSigned(change.value()->difference);
      if (change.value()->percent)
        pillBlock = pctPill(QStringLiteral("composed-total-change-pct"), *change.value()->difference, *change.value()->percent);
    }
    col << figureColumns(figures, figureKeys, exacts, {}, heads, pillBlock, QString(), tileWidth());
    for (int i = 0; i < 2; ++i) {
      // A missing count defaults to the number of rows, which means no note. With figures in 7 of
      // 10 rows, the note names the column and both numbers.
      const qint64 count = t->withFigure.value(i, t->rowCount);
      if (count < t->rowCount) {
        B note = text(QStringLiteral("composed-total-count-%1").arg(i),
                      QStringLiteral("%1: %2 of %3 rows have a figure").arg(columnHead(i, columns)).arg(count).arg(t->rowCount),
                      QStringLiteral("caption"));
        note.insert("size", 14);
        note.insert("tint", QColor::fromRgba(OnbText::reportSupport(dark_)));
        col << note;
      }
    }
    B tile = container("tile", QStringLiteral("composed-total"), col);
    tile.insert("top", 8);
    return tile;
  }

  // The plain text form of the totals. For one column the label itself carries the counts; for
  // several, the counts differ by column and go at the end of each line.
  B totalRow(const ComposedTable& t) const {
    const bool filtered = a_->filterSummary.has_value();
    const qsizetype n = t->columns.size();
    Blocks col;
    const QString label = n == 1 ? composeTotalLabel(t, filtered)
                          : filtered ? QStringLiteral("Total of the %1 matching rows").arg(t->rowCount)
                                     : QStringLiteral("Total of all %1 rows").arg(t->rowCount);
    col << text(QStringLiteral("composed-total-label"), label, QStringLiteral("reportName"));
    for (qsizetype i = 0; i < t->totals.size(); ++i) {
      QString line = n == 1 ? money(t->totals[i]) : t->columns.value(i) + QStringLiteral(": ") + money(t->totals[i]);
      // The index is checked first, because the list of counts may be shorter than the list of
      // totals.
      if (n != 1 && i < t->withFigure.size() && t->withFigure[i] < t->rowCount)
        line += QStringLiteral(" (%1 of %2 rows have a figure)").arg(t->withFigure[i]).arg(t->rowCount);
      B l = text(QStringLiteral("composed-total-line-%1").arg(i), line, QStringLiteral("reportBody"));
      l.insert("weight", 500);
      col << l;
    }
    return container("column", QStringLiteral("composed-total"), col, 6);
  }

  // The total of a one-column list, with a second tile beside it when there is a count worth
  // telling: the matches after a filter, else the rows shown when the list was cut short. With
  // neither, the total stands alone.
  B totalsTiles(const ComposedTable& t) const {
    const bool filtered = a_->filterSummary.has_value();
    Blocks total{text(QStringLiteral("composed-total-label"), composeTotalLabel(t, filtered), QStringLiteral("reportKicker"))};
    B figureText = text(QStringLiteral("composed-total-figure"), compact(t->totals.value(0)), QStringLiteral("reportHero"));
    figureText.insert("size", 20);
    total << figureText << text(QStringLiteral("composed-total-money"), money(t->totals.value(0)), QStringLiteral("reportExact"));
    const B totalTile = container("tile", QStringLiteral("composed-total"), total);
    std::optional<std::pair<QString, QString>> count;
    if (filtered)
      count = {QStringLiteral("Rows matching"),
               QStringLiteral("%1 of %2").arg(a_->filterSummary.value()->matched).arg(a_->filterSummary.value()->tested)};
    else if (t->rows.size() < t->rowCount)
      count = {QStringLiteral("Rows shown"), QStringLiteral("%1 of %2").arg(t->rows.size()).arg(t->rowCount)};
    if (!count) return totalTile;
    B value = text(QStringLiteral("composed-rows-count-value"), count->second, QStringLiteral("reportHero"));
    value.insert("size", 20);
    const B countTile = container("tile", QStringLiteral("composed-rows-count"),
                                  {text(QStringLiteral("composed-rows-count-label"), count->first, QStringLiteral("reportKicker")), value});
    return B{{"t", "tilePair"}, {"a", totalTile}, {"b", countTile}};
  }

  // Serves the cards view and tables of three or more columns. Cards become a column of separate
  // blocks; otherwise the parts are gathered into one "valueRow" block. Both keep the same keys
  // and texts.
  B valueRow(const ComposedTable& t, const ComposedRow& row, const QStringList& columns, std::optional<double> barScale,
             bool cards, double changeScale, const QString& label, const QString& rowKey) const {
    const B name = text(rowKey + QStringLiteral("-name"), label, QStringLiteral("reportName"));
    Blocks col{name};
    // Without cards a row is drawn as one block: its name, a bar and line per value, its lines and its change.
    QVariantList cells;
    const qsizetype n = row->values.size();
    for (qsizetype i = 0; i < n; ++i) {
      const Num v = row->values[i];
      // A value's bar and its line are one block: a grid draws one per cell.
      std::optional<B> valueBar;
      // An absent value gets no bar here, but its line is still written with the missing mark.
      if (barScale && v)
        valueBar = bar(composeBarFraction(*v, *barScale), composeSeriesColor(int(i), int(columns.size())),
                       columns.value(i) + QStringLiteral(", ") + money(v));
      if (valueBar && cards) col << *valueBar;
      if (cards && v) {
        B big = text(rowKey + QStringLiteral("-big-%1").arg(i), compact(v), QStringLiteral("hero"));
        big.insert("size", 18);
        big.insert("weight", 700);
        col << big;
      }
      QString line = money(v);
      // A single value needs no prefix. With two periods it is A or B by position, else the column
      // name.
      if (n > 1) line = (twoPeriods() ? (i == 0 ? QStringLiteral("A") : QStringLiteral("B")) : columns.value(i)) +
                        QStringLiteral(": ") + line;
      B l = text(rowKey + QStringLiteral("-v%1").arg(i), line, QStringLiteral("reportBody"));
      l.insert("weight", 500);
      if (!cards) {
        B cell{{"line", l}};
        if (valueBar) cell.insert("bar", *valueBar);
        cells << cell;
      } else {
        col << l;
      }
    }
    const Blocks lines = pairLine(t, row) + shareLine(t, row);
    col << lines;
    std::optional<B> changeBlock;
    const auto change = rowChangeOf(t, row);
    if (change && change.value()->difference) {
      std::optional<B> div;
      // A scale of 0 means that no row changed, so the tile shows the change without a bar.
      if (changeScale > 0)
        div = diverging(row->key, *change.value()->difference, changeScale,
                        QStringLiteral("Change ") + composeViewSigned(change.value()->difference), true);
      changeBlock = changeTile(QStringLiteral("composed-row-change-tile-") + row->key,
                               QStringLiteral("composed-row-change-") + row->key, 15, change.value()->difference,
                               QStringLiteral("composed-row-change-pct-") + row->key, change.value()->percent, div);
    }
    if (!cards) {
      B b{{"t", "valueRow"}, {"key", rowKey}, {"pad", 8}, {"name", name}, {"cells", cells}, {"lines", lines}};
      if (changeBlock) b.insert("change", *changeBlock);
      return b;
    }
    if (changeBlock) col << *changeBlock;
    return container("column", rowKey, col, 8);
  }

  // Colours are chosen by position and count just as for the value bars, so the list of names must
  // be as long as the list of columns or the shades won't match.
  B legend(const QStringList& names) const {
    QVariantList entries;
    for (qsizetype i = 0; i < names.size(); ++i)
      entries << B{{"name", names[i]}, {"color", argb(composeSeriesColor(int(i), int(names.size())))}};
    return B{{"t", "legend"}, {"key", QStringLiteral("composed-legend")}, {"entries", entries}};
  }

  // Chooses the layout. The headline view shows totals only; one column becomes a list unless
  // cards are asked for; two columns become tiles in any other view; the rest, including
  // one-column cards, go through valueRow.
  B table(const QString& view) const {
    const ComposedTable& t = *a_->table;
    if (view == QLatin1String("headline")) return container("column", QStringLiteral("composed-table"), {totalRow(t)});
    const TableValues v = tableValues(t, view);
    // One scale for the whole table, so bars can be compared across rows and columns.
    const std::optional<double> barScale = v.barsOn ? std::optional<double>(v.largest) : std::nullopt;
    const qsizetype n = t->columns.size();
    const QString otherLabel = QStringLiteral("All other (%1)").arg(t->otherCount);
    Blocks col;
    if (n == 1 && view != QLatin1String("cards")) {
      col << totalsTiles(t);
      // Only a ranking shows badges, as only there does the position of a row mean something.
      const bool badges = a_->plan.shape() == ComposeShape::rank;
      QList<const ComposedRow*> all;
      for (const ComposedRow& r : t->rows) all << &r;
      if (t->other) all << &*t->other;
      for (qsizetype i = 0; i < all.size(); ++i) {
        const ComposedRow& row = *all[i];
        // The remainder was appended last, so it is known by its position. It gets rank 0 and a
        // fixed key instead of a place in the ranking.
        const bool isOther = t->other && i == all.size() - 1;
        if (i > 0) col << divider();
        const Num value = row->values.value(0);
        std::optional<double> fraction;
        if (barScale && value) fraction = composeBarFraction(*value, *barScale);
        std::optional<B> sharePill;
        if (const Num s = sharePct(t, row)) sharePill = pill(QStringLiteral("composed-share-") + row->key, OnbFmt::pct(s), composeNeutralPill());
        const QString key = isOther ? QStringLiteral("composed-other") : QStringLiteral("composed-row-") + row->key;
        B lr = listRow(key, isOther ? otherLabel : row->label, money(value), key + QStringLiteral("-figure"), fraction,
                       row->label + QStringLiteral(", ") + money(value), badges, isOther ? 0 : int(i + 1), sharePill);
        if (i == 0) lr.insert("top", 8);
        col << lr;
      }
    } else if (n == 2) {
      QStringList heads{columnHead(0, t->columns), columnHead(1, t->columns)};
      QVariantList headList;
      for (int i = 0; i < 2; ++i)
        headList << B{{"text", heads[i]}, {"color", argb(composeSeriesColor(i, 2))},
                      {"key", QStringLiteral("composed-column-head-%1").arg(i)}};
      // Takes the place of the legend and uses its key; a table never draws both. The change flag
      // keeps the heads in step with the columns of the rows.
      col << B{{"t", "columnHeads"}, {"key", QStringLiteral("composed-legend")}, {"heads", headList}, {"change", v.hasChange}};
      for (const ComposedRow& r : t->rows)
        col << bentoRow(t, r, t->columns, barScale, v.hasChange, r->label, QStringLiteral("composed-row-") + r->key);
      if (t->other) col << bentoRow(t, *t->other, t->columns, barScale, v.hasChange, otherLabel, QStringLiteral("composed-other"));
      col << bentoTotal(t, t->columns, v.hasChange);
    } else {
      // One-column cards reach this branch too and need no legend.
      if (n >= 3) {
        QStringList names;
        for (qsizetype i = 0; i < n; ++i) names << (twoPeriods() ? (i == 0 ? kThisPeriod : kEarlierPeriod) : t->columns[i]);
        col << legend(names);
      }
      const bool cards = view == QLatin1String("cards");
      for (const ComposedRow& r : t->rows)
        col << valueRow(t, r, t->columns, barScale, cards, v.changeScale, r->label, QStringLiteral("composed-row-") + r->key);
      if (t->other)
        col << valueRow(t, *t->other, t->columns, barScale, cards, v.changeScale, otherLabel, QStringLiteral("composed-other"));
      col << divider() << totalRow(t);
    }
    return container("column", QStringLiteral("composed-table"), col);
  }

  // Draws the months as a chart where the figures allow it, and as lines of text in every case, so
  // the exact amounts can always be read. The total comes last.
  B trend(const QString& view) const {
    const ComposedSeries& s = *a_->series;
    const bool two = s->compared;
    Blocks col;
    if (s->points.isEmpty())
      col << text(QStringLiteral("composed-trend-empty"), QStringLiteral("No months with a figure in this period."),
                  QStringLiteral("reportBody"));
    if (two) col << legend({kThisPeriod, kEarlierPeriod});
    // When the chart is off, because of the view, too few points or a negative amount, the lines
    // below carry the answer alone.
    if (composeTrendChartOn(s, view)) {
      QList<ComposedTrendSpot> points;
      for (const ComposedPoint& p : s->points)
        points << ComposedTrendSpot{two ? QStringLiteral("%1, A %2, B %3").arg(p->label, money(p->value), money(p->comparedValue))
                                        : QStringLiteral("%1, %2").arg(p->label, money(p->value)),
                                    p->value, two ? p->comparedValue : std::nullopt};
      col << B{{"t", "trendChart"}, {"key", QStringLiteral("composed-trend-chart")}, {"points", QVariant::fromValue(points)}, {"two", two},
               {"colorA", argb(composeSeriesColor(0, 2))}, {"colorB", argb(composeSeriesColor(1, 2))}, {"top", 8}, {"bottom", 8}};
    }
    for (const ComposedPoint& p : s->points) {
      const QString line = two ? QStringLiteral("%1: A %2 · B %3").arg(p->label, money(p->value), money(p->comparedValue))
                               : QStringLiteral("%1: %2").arg(p->label, money(p->value));
      B l = text(QStringLiteral("composed-month-") + p->key, line, QStringLiteral("reportBody"));
      l.insert("weight", 500);
      col << l;
    }
    // An empty series has already said so above, and a total under it would add nothing.
    if (!s->points.isEmpty()) {
      col << divider();
      col << text(QStringLiteral("composed-trend-total"),
                  two ? QStringLiteral("Total: A %1 · B %2").arg(money(s->total), money(s->comparedTotal))
                      : QStringLiteral("Total: ") + money(s->total),
                  QStringLiteral("reportName"));
    }
    return container("column", QStringLiteral("composed-trend"), col);
  }

  B fact(const ComposedFact& f) const {
    Blocks col;
    col << text(QStringLiteral("composed-fact-label-") + f->label,
                f->who.isEmpty() ? f->label : f->label + QStringLiteral(" · ") + f->who, QStringLiteral("reportKicker"));
    // A figure as on a day names only the last day of its range.
    const QString when = f->asOn ? QStringLiteral("as on ") + composeRangeLabel(f->to, f->to) : composeRangeLabel(f->from, f->to);
    col << text(QStringLiteral("composed-fact-when-") + f->label, when, QStringLiteral("reportBody"));
    B big = text(QStringLiteral("composed-fact-compact-") + f->label, compact(f->figure), QStringLiteral("reportHero"));
    big.insert("size", 22);
    col << big;
    col << text(QStringLiteral("composed-fact-money-") + f->label, money(f->figure), QStringLiteral("reportExact"));
    B c = container("column", QStringLiteral("composed-fact-") + f->label, col);
    c.insert("bottom", 12);
    return c;
  }

  // Makes one button per step, in the order the steps first succeeded. When a step ran more than
  // once, the button opens its last successful run; failed runs give no button.
  Blocks openButtons() {
    QStringList order;
    QHash<QString, const ComposeStepRun*> last;
    for (const ComposeStepRun& run : a_->runs) {
      if (!run.ok()) continue;
      const QString& id = run->step.id();
      if (!last.contains(id)) order << id;
      last.insert(id, &run);
    }
    Blocks out;
    for (const QString& id : order) {
      // Copied out of the answer because the callback is run after the build, when the answer may
      // have been replaced. The open function is copied for the same reason.
      const ComposeStepRun run = *last.value(id);
      auto open = services_.onOpenSource;
      B b{{"t", "button"}, {"key", QStringLiteral("composed-open-") + id}, {"text", composeOpenLabel(run->label)},
          {"ask", true}};
      b.insert("act", open ? act([open, run] { open(run); }) : -1);
      out << b;
    }
    return out;
  }

  // The answer and the services are borrowed and must outlive the builder.
  const ComposedAnswer& a_;
  const ComposedAnswerServices& services_;
  double width_;
  double scale_;
  bool dark_;
  // Not owned, and null when the caller wants blocks without actions.
  std::vector<std::function<void()>>* actions_;
  QFont metricFont_;
  QFont exactFont_;
};

}  // namespace

// The answer and services need to live only for this call. The width affects nothing but the
// choice between side-by-side and stacked figures. New callbacks are appended to the list, so the
// caller must clear it first if the indexes are to start at 0.
QVariantList composeAnswerBlocks(const ComposedAnswer& answer, const ComposedAnswerServices& services, double width,
                                 double textScale, bool dark, std::vector<std::function<void()>>* actions) {
  Builder b(answer, services, width, textScale, dark, actions);
  return b.build(false);
}

// Rows of the model are told apart by the block key, so a rebuilt block with the same key counts
// as the same row.
ComposedAnswerViewState::ComposedAnswerViewState(QObject* parent)
    : QObject(parent),
      blocks_(new KeyedListModel<ComposedBlockRow>({{"blockKey", &ComposedBlockRow::key}, {"block", &ComposedBlockRow::block}},
                                                   [](const ComposedBlockRow& r) { return r.key; }, this)) {}

// Rebuilds without comparing the new answer with the old one; nullopt empties the list.
void ComposedAnswerViewState::setAnswer(std::optional<ComposedAnswer> answer) {
  answer_ = std::move(answer);
  rebuild();
}

void ComposedAnswerViewState::setServices(ComposedAnswerServices services) {
  services_ = std::move(services);
  rebuild();
}

void ComposedAnswerViewState::setWidth(double w) {
  // Repeated layout passes often report the same width, and without this test each would cost a
  // full rebuild.
  if (qFuzzyCompare(w, width_)) return;
  width_ = w;
  // Sent before the rebuild, so a listener sees the new width while the model still holds the old
  // blocks.
  Q_EMIT layoutChanged();
  rebuild();
}

void ComposedAnswerViewState::setTextScale(double s) {
  if (qFuzzyCompare(s, textScale_)) return;
  // The scale changes the measuring fonts, so figures that stood side by side may have to stack.
  textScale_ = s;
  Q_EMIT layoutChanged();
  rebuild();
}

void ComposedAnswerViewState::setDark(bool d) {
  // Colours are written into the blocks, so a change of theme needs a rebuild and not just a
  // repaint.
  if (d == dark_) return;
  dark_ = d;
  Q_EMIT layoutChanged();
  rebuild();
}

void ComposedAnswerViewState::trigger(int act) {
  // Turns away the -1 of a block without an action, and an index past the end of the present list.
  if (act < 0 || size_t(act) >= actions_.size()) return;
  const std::function<void()> fn = actions_[size_t(act)];  // a call may rebuild and replace the list
  fn();
}

// Turns the map sent by the strip into a typed choice and passes it on. Without a callback, or
// with a relation name that is not known, nothing happens.
void ComposedAnswerViewState::comparePair(const QVariantMap& choice) {
  if (!services_.onComparePair) return;
  const auto relation = finalRelationFromName(choice.value(QStringLiteral("relation")).toString());
  if (!relation) return;
  FinalCompareChoice c;
  c.main = finalSelectionFromMap(choice.value(QStringLiteral("main")).toMap());
  c.relation = *relation;
  const QVariantMap compare = choice.value(QStringLiteral("compare")).toMap();
  // An empty map leaves the comparison unset, so the callee has to go by the relation alone.
  if (!compare.isEmpty()) c.comparison = finalSelectionFromMap(compare);
  const auto fn = services_.onComparePair;  // the call may replace the services
  fn(c);
}

void ComposedAnswerViewState::rebuild() {
  // Must come before the build: the indexes written into the blocks start at 0 and have to match
  // this list.
  actions_.clear();
  std::vector<ComposedBlockRow> rows;
  if (answer_)
    for (const QVariant& v : composeAnswerBlocks(*answer_, services_, width_, textScale_, dark_, &actions_)) {
      QVariantMap block = v.toMap();
      const QString key = block.value(QStringLiteral("key")).toString();
      // A block without a key is listed under its type. Moving the block in the same braces is
      // fine, because the parts of a braced list are evaluated from left to right and the type is
      // read first.
      rows.push_back({key.isEmpty() ? block.value(QStringLiteral("t")).toString() : key, std::move(block)});
    }
  blocks_->setRows(std::move(rows));
  // Raised before the signal, so a listener already sees the new count together with the new rows.
  ++builds_;
  Q_EMIT blocksChanged();
}

}  // namespace compose
