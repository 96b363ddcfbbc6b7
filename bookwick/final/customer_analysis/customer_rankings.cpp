/*
 * Turns a rankings report into the values of the hub card and the state behind the rankings
 * screen. Opening a report stores it, goes back to the first tab and five rows, and ends in
 * refresh. Tab picks, loading more and text scale changes also end there, so the tab and row
 * models are built in one place from the stored report, the chosen key, the visible count and the
 * scale. The tabs, the rows and the texts around them take their measure from the same lookup, so
 * they agree on which one is open.
 */
#include "final/customer_analysis/customer_rankings.h"

#include "final/customer_analysis/customer_analysis_reading.h"
#include "kits/qb/qb_widgets.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace {
// Qt's JSON types and nlohmann's don't convert into each other directly, so the map crosses over
// as compact text that is parsed again.
Json rankingsJsonOf(const QVariantMap& map) {
  return json::parse(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}
}  // namespace

namespace customer_rankings {

// The 1e-9 keeps a product that should be exactly 24 from tipping over through rounding: a scale
// of 1.5 gives 24 and can still be dense, 1.6 gives 25.6 and stacks. Both tests use the same
// limit, so a card is never dense and stacked at once; change them together.
bool dense(int measures, double textScale) { return measures >= 3 && 16 * textScale <= 24 + 1e-9; }
bool stacked(double textScale) { return 16 * textScale > 24 + 1e-9; }

HubCardFace cardFace(const Json& report, double textScale) {
  // Read in place: each measure ranks every customer of the books.
  const Json* all = ca::at(report, "measures");
  static const Json none = Json::array();
  // Both sides are const objects, so the reference binds to the report's own array and nothing is
  // copied.
  const Json& measures = all && all->is_array() ? *all : none;
  QVariantList out;
  int count = 0;
  static const Json empty = Json::object();
  for (const Json& e : measures) {
    const Json& m = e.is_object() ? e : empty;
    // An entry that isn't a map is counted and still gets an element below, so the density test
    // sees the same number of measures as the card shows.
    ++count;
    const Json& sel = ca::map(m, "selected");
    const std::optional<double> amount = ca::number(ca::at(sel, "amount"));
    const Json* partial = ca::at(sel, "partial");
    // Only a JSON true sets partial; a missing value, null or text leaves it false. The measure
    // keyed "overdue" is the one that isn't a hero.
    out.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("ranking-") + ca::text(m, "key")},
                              {QStringLiteral("label"), ca::text(m, "label")},
                              {QStringLiteral("place"), ca::text(sel, "ordinal")},
                              {QStringLiteral("hero"), ca::text(m, "key") != u"overdue"},
                              {QStringLiteral("figure"), QbMoney::compact(amount)},
                              {QStringLiteral("exact"), amount ? QbMoney::exact(amount) : QString()},
                              {QStringLiteral("basis"), ca::text(m, "basis_label")},
                              {QStringLiteral("partial"), partial && partial->is_boolean() && partial->get<bool>()}});
  }
  HubCardFace face;
  face.headline = ca::text(report, "headline");
  face.dense = dense(count, textScale);
  face.stacked = stacked(textScale);
  face.measures = out;
  return face;
}

QString loadMoreText(int rows, int visible) {
  // The visible count can run past the end, because loadMore adds 10 without a cap. With 23 rows,
  // 5 visible gives "Load 10 more", 15 gives "Load 8 more", and 25 gives the empty text.
  if (visible >= rows) return {};
  return QStringLiteral("Load ") + QString::number(std::min(10, rows - visible)) + QStringLiteral(" more");
}

}  // namespace customer_rankings

// Both models are made once and only refilled later, which the CONSTANT tabs and rows properties
// depend on.
CustomerRankingsState::CustomerRankingsState(QObject* parent)
    : QObject(parent), tabs_(analysisRowModel(this)), rows_(analysisRowModel(this)) {}

void CustomerRankingsState::open(const QVariantMap& p) {
  // The report comes as a map, or as the JSON text another rankings state gives.
  const QVariant report = p.value(QStringLiteral("report"));
  Json j = Json::object();
  if (report.typeId() == QMetaType::QString) {
    try {
      // Text that doesn't parse ends as an empty report, so the screen opens without measures and
      // no exception leaves this call.
      j = json::parse(report.toString().toUtf8());
    } catch (const std::exception&) {
      j = Json::object();
    }
  } else {
    // A variant that holds no map converts to an empty one, so a missing report also ends as an
    // empty object.
    j = rankingsJsonOf(report.toMap());
  }
  open(p.value(QStringLiteral("companyName")).toString(), p.value(QStringLiteral("customerName")).toString(), std::move(j));
}

void CustomerRankingsState::open(QString companyName, QString customerName, Json report) {
  company_ = std::move(companyName);
  customer_ = std::move(customerName);
  report_ = report.is_object() ? std::move(report) : Json::object();
  measures_ = ca::maps(report_, "measures");
  // The chosen key belongs to the report before this one. Dropping it makes the new report start
  // on its first measure.
  selected_.reset();
  visible_ = 5;
  refresh();
  // A signal of its own, so that tab picks, more rows or a new scale don't make bindings on the
  // report text serialize it again.
  Q_EMIT reportSet();
}

// With no pick, or a key that no measure carries, the first measure counts as chosen. The
// reference points into measures_ or at a static empty object, so don't hold it across open, which
// replaces the list.
const Json& CustomerRankingsState::chosen() const {
  static const Json empty = Json::object();
  if (measures_.empty()) return empty;
  if (selected_)
    for (const Json& m : measures_)
      if (ca::text(m, "key") == *selected_) return m;
  return measures_.front();
}

QString CustomerRankingsState::reportText() const { return QString::fromUtf8(json::dump(report_)); }

QString CustomerRankingsState::selectedKey() const { return ca::text(chosen(), "key"); }
QString CustomerRankingsState::reason() const { return hasMeasures() ? QString() : ca::text(report_, "reason"); }
bool CustomerRankingsState::hasMeasures() const { return !measures_.empty(); }
QString CustomerRankingsState::basis() const { return ca::text(chosen(), "basis_label"); }
QString CustomerRankingsState::info() const { return ca::text(chosen(), "info"); }

QString CustomerRankingsState::loadMoreText() const {
  const Json* rows = ca::at(chosen(), "rows");
  return customer_rankings::loadMoreText(rows && rows->is_array() ? int(rows->size()) : 0, visible_);
}

void CustomerRankingsState::setTextScale(double scale) {
  if (qFuzzyCompare(scale, scale_)) return;
  scale_ = scale;
  refresh();
}

QVariantList CustomerRankingsState::tabRows() const {
  // Taken from the measure in use and not from selected_, so the first tab is marked even before a
  // pick.
  const QString current = selectedKey();
  QVariantList out;
  for (const Json& m : measures_) {
    const QString key = ca::text(m, "key");
    out.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("rankings-tab-") + key},
                              {QStringLiteral("measureKey"), key},
                              {QStringLiteral("label"), ca::text(m, "label")},
                              {QStringLiteral("selected"), key == current}});
  }
  return out;
}

QVariantList CustomerRankingsState::shownRows() const {
  // Only the rows in sight are read; a row that is not a map reads as an empty one.
  static const Json emptyRow = Json::object();
  const Json* all = ca::at(chosen(), "rows");
  const int n = all && all->is_array() ? int(all->size()) : 0;
  QVariantList out;
  // The smaller of the two counts bounds the loop, since visible_ may be larger than the list.
  for (int i = 0; i < std::min(visible_, n); ++i) {
    const Json& r = (*all)[size_t(i)].is_object() ? (*all)[size_t(i)] : emptyRow;
    const std::optional<double> amount = ca::number(ca::at(r, "amount"));
    const Json *sel = ca::at(r, "selected"), *partial = ca::at(r, "partial");
    const std::optional<double> unassessed = ca::number(ca::at(r, "unassessed_amount"));
    // The row carries the stacked flag itself, which is why a new text scale has to rebuild the
    // rows.
    out.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("ranked-") + ca::text(r, "ledger_guid")},
                              {QStringLiteral("rank"), ca::text(r, "rank")},
                              {QStringLiteral("rankLine"), QStringLiteral("Rank ") + ca::text(r, "rank")},
                              {QStringLiteral("customer"), ca::text(r, "customer")},
                              {QStringLiteral("figure"), QbMoney::compact(amount)},
                              {QStringLiteral("exact"), amount ? QbMoney::exact(amount) : QString()},
                              {QStringLiteral("selected"), sel && sel->is_boolean() && sel->get<bool>()},
                              {QStringLiteral("partial"), partial && partial->is_boolean() && partial->get<bool>()},
                              {QStringLiteral("unassessed"), QbMoney::exact(unassessed)},
                              {QStringLiteral("stacked"), customer_rankings::stacked(scale_)}});
  }
  return out;
}

// The key is stored unchecked; an unknown one falls back to the first measure when read. Picking
// the open tab again also folds its list back to five rows.
void CustomerRankingsState::selectTab(const QString& measureKey) {
  selected_ = measureKey;
  visible_ = 5;
  refresh();
}

void CustomerRankingsState::loadMore() {
  visible_ += 10;
  refresh();
}

void CustomerRankingsState::refresh() {
  // The models are filled before the signal, so whoever reacts to it finds rows that match the new
  // texts.
  setModelRows(tabs_, tabRows());
  setModelRows(rows_, shownRows());
  Q_EMIT rankingsChanged();
}
