/*
 * Turns the home's debtor rows into two ranked customer lists, and one customer's row into an
 * age-of-bills card, as models and text for QML. New inputs, a picked filter and a toggled "See
 * more" all end in relist, which works out the parties, pills and both lists again and then emits
 * listed. The customer's card follows the same pattern: open hooks it to a feed, and recard
 * rebuilds the held card at once and again after each publish that changed something. Both take
 * their wording of amounts and dates from the party_ageing_views helpers.
 */
#include "final/receivables/screens/party_ageing_cards.h"

#include "final/receivables/bill_age_views.h"
#include "kits/qb/qb_widgets.h"

#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace bas = bill_age_split;
namespace pa = party_ageing;

// An equal record stops before the signal, so connected cards rebuild only for a real change. The
// feed is stored before the emit because a slot such as recard reads feed() while the signal is
// being delivered.
bool PartyAgeingFeedSource::publish(PartyAgeingFeed feed) {
  if (feed_ && *feed_ == feed) return false;
  feed_ = std::move(feed);
  Q_EMIT changed();
  return true;
}

namespace party_ageing_views {

// A share is the segment's weight over the sum of weights: weights 1 and 3 give 0.25 and 0.75. A
// sum of 0 gives shares of 0 and avoids the division.
QVariantList segmentsOf(const bas::BillAges& ages) {
  const std::vector<bas::BarSegment> segments = bas::billAgeSegments(ages);
  double total = 0;
  for (const auto& s : segments) total += double(s.weight);
  QVariantList out;
  for (const auto& s : segments)
    out.push_back(QVariantMap{{QStringLiteral("band"), s.band}, {QStringLiteral("share"), total > 0 ? double(s.weight) / total : 0.0}});
  return out;
}

QString dateLine(const pa::Party& p, const QString& prefix) {
  if (p.oldestBillDate.isEmpty()) return QStringLiteral("No open bill date");
  return prefix + bill_age_views::writtenDate(p.oldestBillDate);
}

QString shortText(double amount) { return pa::shortMoney(amount); }

// The written texts are compared, not the amounts, so a short form that loses nothing gets no
// second line.
QString exactUnder(double amount) {
  const QString s = pa::shortMoney(amount);
  return s == QbMoney::exact(amount) ? QString() : QbMoney::exactText(Json(amount));
}

// Zero is a known value and gives "0 days"; only a missing number gives an empty tag.
QString daysTag(const std::optional<int>& days) {
  if (!days) return {};
  return *days == 1 ? QStringLiteral("1 day") : QString::number(*days) + QStringLiteral(" days");
}

}  // namespace party_ageing_views

namespace pav = party_ageing_views;

// The three models are children of this state and are freed with it. Both lists share one set of
// roles, and the by-balance lines leave the date, days and bar roles at their defaults.
PartyAgeingCardsState::PartyAgeingCardsState(QObject* parent) : QObject(parent) {
  const KeyedListModel<PartyLine>::Roles roles{{"rowKey", &PartyLine::key},          {"ledgerGuid", &PartyLine::ledgerGuid},
                                               {"name", &PartyLine::name},           {"dateLine", &PartyLine::dateLine},
                                               {"daysTag", &PartyLine::daysTag},     {"shortText", &PartyLine::shortText},
                                               {"exactText", &PartyLine::exactText}, {"rank", &PartyLine::rank},
                                               {"fraction", &PartyLine::fraction},   {"firstFill", &PartyLine::firstFill},
                                               {"hasBar", &PartyLine::hasBar},       {"showDate", &PartyLine::showDate},
                                               {"segments", &PartyLine::segments},   {"spoken", &PartyLine::spoken}};
  const auto key = [](const PartyLine& l) { return l.key; };
  day_ = new KeyedListModel<PartyLine>(roles, key, this);
  value_ = new KeyedListModel<PartyLine>(roles, key, this);
  pills_ = new KeyedListModel<PartyPill>({{"key", &PartyPill::key}, {"label", &PartyPill::label},
                                          {"selected", &PartyPill::selected}, {"custom", &PartyPill::custom}},
                                         [](const PartyPill& p) { return p.key; }, this);
}

// The threshold, the custom number and both expanded flags survive new inputs. Null rows give
// empty lists, and a null split gives day lines without a bar.
void PartyAgeingCardsState::setInputs(std::shared_ptr<const Json> rows, QString asOn, std::shared_ptr<const bas::BillAgeSplit> split) {
  rows_ = std::move(rows);
  asOn_ = std::move(asOn);
  split_ = std::move(split);
  relist();
}

// Here n counts the full list, not the lines shown: 12 gives "See more (7 more)" and 5 gives
// nothing. The 5 must stay equal to the cut made in relist.
QString PartyAgeingCardsState::moreText(std::size_t n, bool expanded) {
  if (n <= 5) return {};
  return expanded ? QStringLiteral("See less") : QStringLiteral("See more (%1 more)").arg(n - 5);
}

QString PartyAgeingCardsState::dayEmpty() const {
  if (!threshold_) return QStringLiteral("No customers found");
  return QStringLiteral("No customers for %1+ days").arg(*threshold_);
}

QVariantList PartyAgeingCardsState::pills() const {
  // A custom number takes precedence over a fixed pill of the same value: after 60 is typed, the
  // custom pill is selected and reads "60+", while the fixed 60 pill is not selected.
  const bool customInForce = custom_ && threshold_ == custom_;
  QVariantList out;
  const auto pill = [&](QString key, QString label, bool selected, bool custom) {
    out.push_back(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label},
                              {QStringLiteral("selected"), selected}, {QStringLiteral("custom"), custom}});
  };
  pill(QStringLiteral("all"), QStringLiteral("All"), !customInForce && !threshold_, false);
  for (int d : {30, 60, 90})
    pill(QString::number(d), QString::number(d) + u'+', !customInForce && threshold_ == d, false);
  pill(QStringLiteral("custom"), customInForce ? QString::number(*custom_) + u'+' : QStringLiteral("Custom"), customInForce, true);
  return out;
}

void PartyAgeingCardsState::pickPill(const QString& key) {
  // The filter in force stays untouched until applyCustomDays accepts a number.
  if (key == QLatin1String("custom")) return;
  threshold_ = key == QLatin1String("all") ? std::nullopt : std::optional<int>(key.toInt());
  // Without this reset, picking the fixed 60 after typing 60 would leave the custom pill selected.
  custom_.reset();
  // Only the day list folds back to five lines; the threshold does not affect the balance list.
  dayExpanded_ = false;
  relist();
}

// Every check comes before the first assignment, so a refused text leaves the filter and lists as
// they were.
bool PartyAgeingCardsState::applyCustomDays(const QString& text) {
  // Digits alone pass, so "+30" and "3 0" fail here. After that toInt refuses a number too large
  // for an int, and the test on n refuses 0.
  static const QRegularExpression whole(QStringLiteral("^\\d+$"));
  const QString t = text.trimmed();
  if (!whole.match(t).hasMatch()) return false;
  bool ok = false;
  const int n = t.toInt(&ok);
  if (!ok || n <= 0) return false;
  custom_ = n;
  threshold_ = n;
  dayExpanded_ = false;
  relist();
  return true;
}

void PartyAgeingCardsState::toggleDayMore() {
  dayExpanded_ = !dayExpanded_;
  relist();
}

void PartyAgeingCardsState::toggleValueMore() {
  valueExpanded_ = !valueExpanded_;
  relist();
}

// The lines shown are the first ones of dayAll_ in the same order, so a line's index also finds
// its party here. An index out of range, or an unset onOpen, does nothing.
void PartyAgeingCardsState::openDay(int index) {
  if (index >= 0 && index < int(dayAll_.size()) && onOpen) onOpen(dayAll_[std::size_t(index)].row);
}

void PartyAgeingCardsState::openValue(int index) {
  if (index >= 0 && index < int(valueAll_.size()) && onOpen) onOpen(valueAll_[std::size_t(index)].row);
}

void PartyAgeingCardsState::relist() {
  std::vector<pa::Party> parties = rows_ ? pa::partiesOf(*rows_, asOn_) : std::vector<pa::Party>();
  // The day list has to be made first, since the next call moves the parties away.
  dayAll_ = pa::dayWise(parties, threshold_);
  valueAll_ = pa::balanceWise(std::move(parties));
  // The front of the unfiltered balance list sets the scale for both cards, so the day filter
  // never rescales a line. With 200 in front, an amount of 50 gets the fraction 0.25.
  const double top = valueAll_.empty() ? 0 : valueAll_.front().amount;
  const auto lines = [&](const std::vector<pa::Party>& list, bool expanded, bool dayWise) {
    std::vector<PartyLine> out;
    const std::size_t n = expanded ? list.size() : std::min<std::size_t>(list.size(), 5);
    for (std::size_t i = 0; i < n; ++i) {
      const pa::Party& p = list[i];
      PartyLine l;
      l.ledgerGuid = pa::ledgerText(p.row);
      // The position keeps keys distinct when two rows share a ledger text or have none. A party
      // that changes place therefore gets a new key.
      l.key = l.ledgerGuid + u'#' + QString::number(i);
      l.name = p.name;
      l.shortText = pav::shortText(p.amount);
      l.exactText = pav::exactUnder(p.amount);
      l.rank = int(i) + 1;
      // Negative amounts clamp to 0 and amounts above the top to 1; a top of 0 or less gives 0 for
      // all lines.
      l.fraction = top > 0 ? std::clamp(p.amount / top, 0.0, 1.0) : 0.0;
      l.firstFill = i == 0;
      if (dayWise) {
        const std::optional<bas::BillAges> ages = split_ ? split_->forRow(p.row) : std::nullopt;
        l.hasBar = ages.has_value();
        // The date line is hidden only when the party has bill ages but no oldest date. Without
        // ages it is shown, and then reads "No open bill date".
        l.showDate = !p.oldestBillDate.isEmpty() || !ages;
        l.dateLine = pav::dateLine(p, QStringLiteral("Oldest bill "));
        l.daysTag = pav::daysTag(p.days);
        if (ages) {
          l.segments = pav::segmentsOf(*ages);
          l.spoken = bas::billAgeSpokenLabel(*ages);
        }
      }
      out.push_back(std::move(l));
    }
    return out;
  };
  std::vector<PartyPill> pillRows;
  for (const QVariant& v : pills()) {
    const QVariantMap m = v.toMap();
    pillRows.push_back({m.value(QStringLiteral("key")).toString(), m.value(QStringLiteral("label")).toString(),
                        m.value(QStringLiteral("selected")).toBool(), m.value(QStringLiteral("custom")).toBool()});
  }
  pills_->setRows(std::move(pillRows));
  day_->setRows(lines(dayAll_, dayExpanded_, true));
  value_->setRows(lines(valueAll_, valueExpanded_, false));
  // Emitted last, so a listener finds the models, full lists and flags already in step.
  Q_EMIT listed();
}

PartyAgeingDetailState::PartyAgeingDetailState(QObject* parent)
    : QObject(parent),
      bandModel_(new KeyedListModel<PartyDetailBand>({{"band", &PartyDetailBand::band}, {"label", &PartyDetailBand::label},
                                                      {"exact", &PartyDetailBand::exact}},
                                                     [](const PartyDetailBand& b) { return b.band; }, this)) {}

PartyAgeingBar PartyAgeingDetailState::bar() const {
  return {segments(), spoken()};
}

// The cast gives null when the feed is absent or of another type, and the card is then built
// without a feed.
void PartyAgeingDetailState::open(const QVariantMap& p) {
  open(p.value(QStringLiteral("ledgerGuid")).toString(), p.value(QStringLiteral("asOn")).toString(),
       qobject_cast<PartyAgeingFeedSource*>(p.value(QStringLiteral("feed")).value<QObject*>()));
}

void PartyAgeingDetailState::open(QString ledgerGuid, QString asOn, PartyAgeingFeedSource* feed) {
  ledgerGuid_ = std::move(ledgerGuid);
  asOn_ = std::move(asOn);
  // The state can be opened again for another customer or feed; the old connection must go first,
  // or the earlier feed would keep calling recard.
  if (connection_) disconnect(connection_);
  feed_ = feed;
  if (feed) connection_ = connect(feed, &PartyAgeingFeedSource::changed, this, &PartyAgeingDetailState::recard);
  // The feed may already hold a record and not change again, so the card is not left waiting for
  // the signal.
  recard();
}

void PartyAgeingDetailState::recard() {
  // The pointer clears itself when the feed object is destroyed, and that case is treated like a
  // feed that has published nothing.
  const bill_age_views::DetailCard c =
      bill_age_views::detailCard(feed_ ? feed_->feed() : std::nullopt, asOn_, ledgerGuid_);
  card_.shown = c.shown;
  card_.asOnLine = c.asOnLine;
  card_.note = c.note;
  card_.bridge = c.bridge;
  card_.row = c.row;
  card_.ages = c.ages;
  card_.bands.clear();
  std::vector<PartyDetailBand> rows;
  for (const auto& b : c.bands) {
    card_.bands.push_back(QVariantMap{{QStringLiteral("band"), b.band}, {QStringLiteral("label"), b.label},
                                      {QStringLiteral("exact"), QbMoney::exactText(Json(b.amount))}});
    // A note leaves the band model empty, while card_.bands still holds the bands.
    if (c.note.isEmpty()) rows.push_back({b.band, b.label, QbMoney::exactText(Json(b.amount))});
  }
  bandModel_->setRows(std::move(rows));
  Q_EMIT carded();
}

namespace {
// A row whose amount cannot be read counts as no party, so the texts built from it stay empty
// instead of showing a figure.
std::optional<pa::Party> partyOfRow(const std::optional<Json>& row, const QString& asOn) {
  if (!row || !bas::readAmount(row->value("amount", Json()))) return std::nullopt;
  return pa::partyOf(*row, asOn);
}
}  // namespace

QString PartyAgeingDetailState::shortText() const {
  const auto p = partyOfRow(card_.row, asOn_);
  return p ? pav::shortText(p->amount) : QString();
}

QString PartyAgeingDetailState::exactText() const {
  const auto p = partyOfRow(card_.row, asOn_);
  return p ? pav::exactUnder(p->amount) : QString();
}

QString PartyAgeingDetailState::dateLine() const {
  const auto p = partyOfRow(card_.row, asOn_);
  // This is the rule relist applies through showDate: with ages known but no oldest date, nothing
  // is said about dates.
  if (!p || (p->oldestBillDate.isEmpty() && card_.ages)) return {};
  return pav::dateLine(*p, QStringLiteral("Oldest bill: "));
}

QString PartyAgeingDetailState::daysTag() const {
  const auto p = partyOfRow(card_.row, asOn_);
  if (!p || !p->days || (p->oldestBillDate.isEmpty() && card_.ages)) return {};
  return *p->days == 1 ? QStringLiteral("Oldest 1 day") : QStringLiteral("Oldest %1 days").arg(*p->days);
}

QVariantList PartyAgeingDetailState::segments() const { return card_.ages ? pav::segmentsOf(*card_.ages) : QVariantList(); }

QString PartyAgeingDetailState::spoken() const { return card_.ages ? bas::billAgeSpokenLabel(*card_.ages) : QString(); }

QVariantList PartyAgeingDetailState::bands() const { return card_.bands; }

void PartyAgeingDetailState::openBand(const QString& band) {
  if (!feed_ || !card_.row || !feed_->openBand) return;
  // The edges come from the feed's present record, not from the held card, and are nullopt when
  // there is no split.
  const auto& split = feed_->feed() ? feed_->feed()->split() : nullptr;
  feed_->openBand(*card_.row, split ? split->edges() : std::nullopt, band);
}
