/*
 * Translates between QML's maps and plain numbers and the typed bands, sides and clocks that the
 * outstanding rules take. Each call builds its input from its arguments and keeps nothing, so the
 * caller holds the selected index and passes it in every time.
 */
#include "onb_os_kit.h"

#include "kits/report/onb_outstanding.h"

namespace {

// Order and length are kept, so an index into QML's list names the same band here. A missing key
// does not fail: the label comes out empty, the amount and count as 0.
std::vector<OnbAgeBucket> bandsOf(const QVariantList& list) {
  std::vector<OnbAgeBucket> out;
  out.reserve(size_t(list.size()));
  for (const QVariant& v : list) {
    const QVariantMap m = v.toMap();
    out.push_back({m.value(QStringLiteral("label")).toString(), m.value(QStringLiteral("amount")).toDouble(),
                   m.value(QStringLiteral("count")).toLongLong()});
  }
  return out;
}
// Any negative index means no selection. There is no upper limit here: an index past the last band
// goes on to the rules as it is.
std::optional<int> selectionOf(int selected) { return selected >= 0 ? std::optional<int>(selected) : std::nullopt; }
// Any number other than Payable reads as receivable.
OnbOsSide sideOf(int side) { return side == OnbOsKit::Payable ? OnbOsSide::payable : OnbOsSide::receivable; }

}  // namespace

QColor OnbOsKit::bandColour(const QString& label, int side) const {
  return QColor::fromRgba(onbOsBandColour(label, sideOf(side)));
}

QVariantList OnbOsKit::ageBars(const QVariantList& bands, int selected, int side) const {
  QVariantList out;
  for (const OnbAgeBarRow& r : onbAgeBarRows(bandsOf(bands), selectionOf(selected), sideOf(side)))
    out.push_back(QVariantMap{{QStringLiteral("label"), r.label},
                              {QStringLiteral("amountText"), r.amountText},
                              {QStringLiteral("fill"), r.fill},
                              {QStringLiteral("colour"), QColor::fromRgba(r.colour)},
                              {QStringLiteral("empty"), r.empty},
                              {QStringLiteral("selected"), r.selected},
                              {QStringLiteral("tail"), r.tail},
                              {QStringLiteral("spoken"), r.spoken}});
  return out;
}

int OnbOsKit::tapped(int index, int selected) const { return onbAgeTapped(index, selectionOf(selected)).value_or(-1); }

QVariantMap OnbOsKit::readout(const QVariantList& bands, int selected, int clock) const {
  // Any clock other than SinceBill counts as past due.
  const OnbAgeReadoutText t = onbAgeReadout(bandsOf(bands), selectionOf(selected),
                                            clock == SinceBill ? OnbAgeClock::sinceBill : OnbAgeClock::pastDue);
  return {{QStringLiteral("hint"), t.hint}, {QStringLiteral("label"), t.label}, {QStringLiteral("amount"), t.amount},
          {QStringLiteral("count"), t.count}};
}
