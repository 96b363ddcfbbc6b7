/*
 * Keeps the last snapshot with the side, order and count shown, and rebuilds the party card from
 * them. show, chooseSort, revealMore and collapse each go through refresh, which works out the
 * card's text and rows again and emits changed. The advances depend on the snapshot and side
 * alone, so only show fills them.
 */
#include "onb_os_parties.h"

#include "kits/report/onb_fmt.h"

namespace {

KeyedListModel<OnbOsPartyRow>* partyModel(QObject* parent) {
  return new KeyedListModel<OnbOsPartyRow>({{"rowKey", &OnbOsPartyRow::key},
                                            {"rank", &OnbOsPartyRow::index},
                                            {"name", &OnbOsPartyRow::name},
                                            {"amount", &OnbOsPartyRow::amount},
                                            {"amountText", &OnbOsPartyRow::amountText},
                                            {"openable", &OnbOsPartyRow::openable}},
                                           [](const OnbOsPartyRow& r) { return r.key; }, parent);
}

OnbOsPartyRow rowOf(const OnbOsParty& p, int index, bool openable) {
  // A party without a GUID is keyed by its place, so its key changes when the order does: the
  // third row gets onb-os-party-at-2. Such a row cannot be opened, whatever canOpen says.
  return {p.ledgerGuid.isEmpty() ? QStringLiteral("onb-os-party-at-%1").arg(index) : QStringLiteral("onb-os-party-") + p.ledgerGuid,
          index, p.name, p.ledgerGuid, p.amount, OnbFmt::compact(p.amount), openable && !p.ledgerGuid.isEmpty()};
}

}  // namespace

// Both models are made once and afterwards only refilled, which the CONSTANT properties rely on.
OnbOsParties::OnbOsParties(QObject* parent) : QObject(parent), rows_(partyModel(this)), advances_(partyModel(this)) {}

void OnbOsParties::show(const OnbOutstandingSnapshot& snapshot, OnbOsSide side, bool canOpen, bool keepShown) {
  snapshot_ = snapshot;
  side_ = side;
  canOpen_ = canOpen;
  if (!keepShown) shown_ = 5;
  refresh();
  // Advances are the receivable side's only: customers' money held against no invoice.
  std::vector<OnbOsPartyRow> advances;
  const std::vector<OnbOsParty> listed = side == OnbOsSide::receivable ? onbShownAdvances(snapshot.creditParties) : std::vector<OnbOsParty>{};
  // At most three advances become rows, and none can be opened. onbAdvancesOthers below is given
  // the full count: with 8 listed it gets 8, not 3.
  for (size_t i = 0; i < listed.size() && i < 3; ++i) advances.push_back(rowOf(listed[i], int(i), false));
  advances_->setRows(advances);
  advancesAmount_ = OnbFmt::compact(snapshot.creditTotal);
  advancesOthers_ = onbAdvancesOthers(qint64(listed.size()));
  Q_EMIT advancesChanged();
}

void OnbOsParties::chooseSort(int sort) {
  sort_ = sort == 1 ? OnbPartySort::oldest : OnbPartySort::biggest;
  refresh();
}

void OnbOsParties::revealMore() {
  shown_ = onbPartiesRevealed(shown_, qint64(snapshot_.parties.size()));
  refresh();
}

void OnbOsParties::collapse() {
  shown_ = 5;
  refresh();
}

void OnbOsParties::openParty(int index) {
  const auto& rows = rows_->rows();
  // An index outside the rows now shown, or a row that cannot be opened, is ignored without a
  // signal.
  if (index < 0 || index >= int(rows.size()) || !rows[size_t(index)].openable) return;
  Q_EMIT partyOpened(rows[size_t(index)].ledgerGuid, rows[size_t(index)].name);
}

void OnbOsParties::refresh() {
  text_ = onbPartiesCard(snapshot_, side_, sort_, shown_);
  std::vector<OnbOsPartyRow> rows;
  for (size_t i = 0; i < text_.rows.size(); ++i) rows.push_back(rowOf(text_.rows[i], int(i), canOpen_));
  rows_->setRows(rows);
  Q_EMIT changed();
}
