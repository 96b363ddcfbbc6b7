/*
 * Turns the register's documents into one shared, immutable cross-check and lays it out for the
 * list page and the page of a single document. When the register is taken, a worker computes the
 * check and two cards per row; the page then keeps both and fills its models. A change of filter,
 * search or grouping only picks row indices again and reuses those cards. Row indices into the
 * check tie together the visible list, the cards and the row that is opened. The check must be
 * stored before the models are filled, since their values are read from it.
 */
#include "screens/gst/phone/gst_phone_cross_check.h"

#include "core/async.h"
#include "gst_recon/gst_money.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "screens/gst/phone/gst_phone_register.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <algorithm>

namespace {
const QString kCrossCheckLog = QStringLiteral("[GST] ");
const QString kSep = QStringLiteral("  ·  ");

// The first word is the key that passes() and the counts compare, the second the chip's label, and
// the order is the chips' order. The keys between PROBLEMS and ALL are compared with a row's
// status as they stand, so they have to be spelled exactly like the statuses.
const std::array<std::pair<const char*, const char*>, 6> kFilters{{{"PROBLEMS", "Needs attention"},
                                                                    {"ONLY_2A", "Only in 2A"},
                                                                    {"ONLY_2B", "Only in 2B"},
                                                                    {"MISMATCH", "Value mismatch"},
                                                                    {"MATCHED", "Matched"},
                                                                    {"ALL", "All"}}};

// Dereferences the base document without a check, so a row passed here must have one.
QString gstinOf(const GstCrossCheckRow& r) { return r.base().doc->supplierGstin(); }

// PROBLEMS is whatever is not matched, so a status with no chip of its own still shows there and
// under ALL. gstPhoneCrossCheckCount has to follow the same rules, or a chip's number would differ
// from the rows it lists.
bool passes(const GstCrossCheckRow& r, const QString& filter) {
  if (filter == QLatin1String("PROBLEMS")) return r.status != kCrossMatched;
  if (filter == QLatin1String("ALL")) return true;
  return r.status == filter;
}

// Under a supplier's header the card is titled by its document number; in the flat list by the
// supplier, and the number moves to the line below. A row without a supplier name takes its number
// as title in both cases.
GstPhoneCrossCheckItem cardOf(const GstCrossCheckRow& r, int index, bool showSupplier) {
  GstPhoneCrossCheckItem it;
  it.key = QStringLiteral("gst-phone-xc-doc-") + r.key;
  it.row = index;
  it.title = showSupplier && !r.supplier.isEmpty() ? r.supplier : r.docNo();
  it.amount = gstPhoneMoney(r.tax());
  QStringList facts;
  if (showSupplier) facts.push_back(r.docNo());
  facts.push_back(r.docDate());
  if (!r.pos().isEmpty()) facts.push_back(r.pos());
  it.line = facts.join(kSep);
  std::vector<GstPhonePillData> pills{{gstCrossCheckStatusLabel(r.status), gstPhoneCrossCheckTone(r.status)}};
  // CN reads as a credit note and any other type that is neither empty nor INV as a debit note.
  const QString type = r.docType();
  // A document without a type counts as an invoice, as the pairing key reads it.
  if (!type.isEmpty() && type != QLatin1String("INV"))
    pills.push_back({type == QLatin1String("CN") ? QStringLiteral("Credit note") : QStringLiteral("Debit note"),
                     int(BvpTone::neutral), true});
  it.pills = gstPhonePillList(pills);
  return it;
}
}  // namespace

// The list's pills, the totals per status and the document page all take their colour from here,
// so a status looks the same everywhere.
int gstPhoneCrossCheckTone(const QString& status) {
  if (status == kCrossMatched) return int(BvpTone::success);
  if (status == kCrossMismatch) return int(BvpTone::danger);
  if (status == kCrossOnly2A) return int(BvpTone::warning);
  if (status == kCrossOnly2B) return int(BvpTone::info);
  return int(BvpTone::neutral);
}

std::vector<int> gstPhoneCrossCheckVisible(const GstCrossCheck& check, const QString& filter, const QString& search) {
  // Trimmed and lowered once, as the fields are below; a search of spaces only therefore filters
  // nothing.
  const QString q = search.trimmed().toLower();
  std::vector<int> out;
  for (int i = 0; i < int(check.rows.size()); ++i) {
    const auto& r = check.rows[size_t(i)];
    if (!passes(r, filter)) continue;
    // A row stays when the text occurs anywhere in its supplier, GSTIN or document number, so a
    // part of a GSTIN is enough.
    if (!q.isEmpty() && !r.supplier.toLower().contains(q) && !gstinOf(r).toLower().contains(q) &&
        !r.docNo().toLower().contains(q))
      continue;
    out.push_back(i);
  }
  return out;
}

// Counts over the whole cross-check, whatever the search. PROBLEMS is counted row by row, while a
// single status uses the total the cross-check already holds.
qint64 gstPhoneCrossCheckCount(const GstCrossCheck& check, const QString& filter) {
  if (filter == QLatin1String("PROBLEMS"))
    return qint64(std::count_if(check.rows.begin(), check.rows.end(),
                                [](const GstCrossCheckRow& r) { return r.status != kCrossMatched; }));
  if (filter == QLatin1String("ALL")) return qint64(check.rows.size());
  return check.of(filter).count;
}

// The index is not checked, so the caller must pass one within the check's rows. It also goes into
// the card, which is how a tap finds its row again.
GstPhoneCrossCheckItem gstPhoneCrossCheckCard(const GstCrossCheck& check, int index, bool showSupplier) {
  return cardOf(check.rows[size_t(index)], index, showSupplier);
}

std::vector<GstPhoneCrossCheckItem> gstPhoneCrossCheckItems(const GstCrossCheck& check, const std::vector<int>& visible,
                                                            bool grouped) {
  // Sized for all rows, though only the visible ones are filled, because the overload below looks
  // cards up by row index and not by position in the visible list.
  std::vector<std::array<GstPhoneCrossCheckItem, 2>> cards(check.rows.size());
  for (int i : visible) cards[size_t(i)] = {cardOf(check.rows[size_t(i)], i, false), cardOf(check.rows[size_t(i)], i, true)};
  return gstPhoneCrossCheckItems(check, visible, grouped, cards);
}

// The cards must have an entry for each index in `visible`. They are copied and not made again,
// which keeps a keystroke in the search cheap over a year of documents.
std::vector<GstPhoneCrossCheckItem> gstPhoneCrossCheckItems(const GstCrossCheck& check, const std::vector<int>& visible,
                                                            bool grouped,
                                                            const std::vector<std::array<GstPhoneCrossCheckItem, 2>>& cards) {
  std::vector<GstPhoneCrossCheckItem> out;
  // Grouped, the worst case is a header for each card: three rows of three suppliers give six
  // entries.
  out.reserve(visible.size() * (grouped ? 2 : 1));
  if (!grouped) {
    for (int i : visible) out.push_back(cards[size_t(i)][1]);
    return out;
  }
  struct Group {
    QString supplier, gstin;
    double tax = 0;
    std::vector<int> rows;
  };
  std::vector<Group> groups;
  // Maps a supplier and GSTIN to a position in `groups`. A position stays valid when the vector
  // grows, where a pointer to a group would not; after the sort below the positions no longer hold
  // and are not used.
  QHash<QString, int> at;
  for (int i : visible) {
    const auto& r = check.rows[size_t(i)];
    // Name and GSTIN together make the group, so two GSTINs under one name stay apart.
    const QString key = r.supplier + QLatin1Char('|') + gstinOf(r);
    auto found = at.find(key);
    if (found == at.end()) {
      found = at.insert(key, int(groups.size()));
      groups.push_back({r.supplier, gstinOf(r), 0, {}});
    }
    // The reference is taken after any push_back above, which could have moved the groups.
    Group& g = groups[size_t(*found)];
    g.tax += r.tax();
    g.rows.push_back(i);
  }
  // Equal taxes keep the order of their first rows.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.tax > b.tax; });
  // For example, rows A 100, B 250, A 200 give A with 300 and then B with 250: header A, its two
  // cards in row order, header B, one card. A header keeps row -1, since it stands for no single
  // document.
  for (const Group& g : groups) {
    GstPhoneCrossCheckItem h;
    h.header = true;
    h.key = QStringLiteral("gst-phone-xc-group-") + g.gstin;
    h.title = g.supplier.isEmpty() ? g.gstin : g.supplier;
    h.line = g.gstin + kSep + QString::number(g.rows.size()) + QStringLiteral(" document(s)");
    h.amount = gstPhoneMoney(g.tax);
    out.push_back(std::move(h));
    for (int i : g.rows) out.push_back(cards[size_t(i)][0]);
  }
  return out;
}

// Sums just the rows shown, so the figures follow the filter and the search and are zero for an
// empty list.
QString gstPhoneCrossCheckFooter(const GstCrossCheck& check, const std::vector<int>& visible) {
  double taxable = 0, tax = 0;
  for (int i : visible) {
    taxable += check.rows[size_t(i)].taxable();
    tax += check.rows[size_t(i)].tax();
  }
  return QString::number(visible.size()) + QStringLiteral(" document(s) shown") + kSep + QStringLiteral("Taxable ") +
         gstPhoneMoney(taxable) + kSep + QStringLiteral("Tax ") + gstPhoneMoney(tax);
}

// The first names of the pairs are the roles the view reads, and the last argument gives the key
// by which the model identifies an item.
GstPhoneCrossCheckScreenState::GstPhoneCrossCheckScreenState(QObject* parent)
    : GstPhoneReportPageState(parent),
      model_({{"itemKey", &GstPhoneCrossCheckItem::key},
              {"header", &GstPhoneCrossCheckItem::header},
              {"title", &GstPhoneCrossCheckItem::title},
              {"amount", &GstPhoneCrossCheckItem::amount},
              {"line", &GstPhoneCrossCheckItem::line},
              {"pills", &GstPhoneCrossCheckItem::pills},
              {"rowIndex", &GstPhoneCrossCheckItem::row}},
             [](const GstPhoneCrossCheckItem& i) { return i.key; }) {}

QString GstPhoneCrossCheckScreenState::infoTitle() const { return gstReportWordsCrossCheck().title; }
QString GstPhoneCrossCheckScreenState::infoDescription() const { return gstReportWordsCrossCheck().description; }

// Control returns to the event loop while the worker runs, and the page may be closed meanwhile.
// Hence all access after the wait goes through the guarded pointer.
QCoro::Task<void> GstPhoneCrossCheckScreenState::registerTaken() {
  QPointer<GstPhoneCrossCheckScreenState> self(this);
  const auto& reg = phoneRegister();
  using Cards = std::vector<std::array<GstPhoneCrossCheckItem, 2>>;
  // Stays a pair of null pointers when the register is absent or not usable; storing that below
  // empties the page instead of leaving older figures on it.
  std::pair<std::shared_ptr<const GstCrossCheck>, std::shared_ptr<const Cards>> made;
  if (reg && reg->usable()) {
    // A year's cross-check and its cards are worked out away from the UI thread.
    QFuture<decltype(made)> work = QtConcurrent::run([docs = reg->documents] {
      // The worker uses only its own capture of the documents and touches no member of the page.
      auto check = std::make_shared<const GstCrossCheck>(gstCrossCheck(docs));
      // Filled while still mutable, then handed out as const, so the page can share the cards but
      // not change them.
      auto cards = std::make_shared<Cards>(check->rows.size());
      for (int i = 0; i < int(check->rows.size()); ++i)
        (*cards)[size_t(i)] = {gstPhoneCrossCheckCard(*check, i, false), gstPhoneCrossCheckCard(*check, i, true)};
      return std::make_pair(check, std::shared_ptr<const Cards>(std::move(cards)));
    });
    made = co_await work;
  }
  // Nothing of the object may be touched before this test.
  if (!self) co_return;
  // Check and cards are replaced together, with no wait between, because the cards are indexed by
  // this check's rows. stats() and headlinePills() below read the new check.
  self->check_ = std::move(made.first);
  self->cards_ = std::move(made.second);
  self->statsModel_.setMaps(self->stats());
  self->pillsModel_.setMaps(self->headlinePills());
  Q_EMIT self->checkChanged();
  self->rebuild();
}

// Must run after each change of check, filter, search or grouping; it keeps visible_, the list and
// the chips in step.
void GstPhoneCrossCheckScreenState::rebuild() {
  if (!check_) {
    visible_.clear();
    model_.setRows({});
  } else {
    visible_ = gstPhoneCrossCheckVisible(*check_, filter_, search_);
    model_.setRows(gstPhoneCrossCheckItems(*check_, visible_, grouped_, *cards_));
  }
  // The chips' counts follow the cross-check only; their labels are set again so the selected one redraws.
  chipsModel_.setMaps(chips());
  // Sent last, so that whoever reads the footer or noMatch on this signal finds the new visible
  // rows.
  Q_EMIT listChanged();
}

void GstPhoneCrossCheckScreenState::setSearch(const QString& text) {
  // Text that has not changed causes no rebuild and no signal, which also stops a bound field from
  // echoing its own value back. The text is kept untrimmed, as typed.
  if (text == search_) return;
  search_ = text;
  rebuild();
}

void GstPhoneCrossCheckScreenState::setFilter(const QString& key) {
  filter_ = key;
  rebuild();
}

void GstPhoneCrossCheckScreenState::toggleGrouped() {
  grouped_ = !grouped_;
  rebuild();
}

// Without a cross-check the chips are still listed, each with a count of 0.
QVariantList GstPhoneCrossCheckScreenState::chips() const {
  QVariantList out;
  for (const auto& [key, word] : kFilters) {
    const QString k = QString::fromLatin1(key);
    const qint64 n = check_ ? gstPhoneCrossCheckCount(*check_, k) : 0;
    out.push_back(QVariantMap{{QStringLiteral("key"), k},
                              {QStringLiteral("label"), QString::fromUtf8(word) + QStringLiteral("  ") + QString::number(n)}});
  }
  return out;
}

QString GstPhoneCrossCheckScreenState::atRisk() const { return check_ ? gstPhoneMoney(check_->atRiskTax) : QString(); }

QString GstPhoneCrossCheckScreenState::ofTotal() const {
  return check_ ? QStringLiteral("of ") + gstPhoneMoney(check_->totals.tax) + QStringLiteral(" total tax") : QString();
}

QVariantList GstPhoneCrossCheckScreenState::stats() const {
  QVariantList out;
  if (!check_) return out;
  for (const QString& s : {kCrossMatched, kCrossOnly2A, kCrossMismatch, kCrossOnly2B}) {
    const auto& t = check_->of(s);
    out.push_back(QVariantMap{{QStringLiteral("status"), s},
                              {QStringLiteral("label"), gstCrossCheckStatusLabel(s)},
                              {QStringLiteral("count"), QString::number(t.count)},
                              {QStringLiteral("tax"), gstPhoneMoney(t.tax)},
                              {QStringLiteral("tone"), gstPhoneCrossCheckTone(s)}});
  }
  return out;
}

// The supplier count is always there once a check exists; the two warnings appear only when their
// count is above zero.
QVariantList GstPhoneCrossCheckScreenState::headlinePills() const {
  if (!check_) return {};
  std::vector<GstPhonePillData> pills{{QStringLiteral("Suppliers: ") + QString::number(check_->suppliers)}};
  if (check_->notFiled3B > 0)
    pills.push_back({QStringLiteral("Supplier 3B not filed: ") + QString::number(check_->notFiled3B), int(BvpTone::warning)});
  if (check_->itcBlocked > 0)
    pills.push_back({QStringLiteral("ITC blocked: ") + QString::number(check_->itcBlocked), int(BvpTone::danger)});
  return gstPhonePillList(pills);
}

QString GstPhoneCrossCheckScreenState::footer() const {
  return check_ ? gstPhoneCrossCheckFooter(*check_, visible_) : QString();
}

void GstPhoneCrossCheckScreenState::openRow(int row) {
  // Turns away the -1 of a header, and an index left over from an earlier, longer check.
  if (!check_ || row < 0 || row >= int(check_->rows.size())) return;
  // The row lives as long as the page holds it, sharing the cross-check it belongs to.
  GstCrossCheckRowPtr ptr(check_, &check_->rows[size_t(row)]);
  QPointer<GstPhoneCrossCheckScreenState> self(this);
  // The values are passed as parameters and not captured: a coroutine keeps its parameters in its
  // own frame, whereas captures would go with the temporary lambda at the first suspension.
  launchAndLog([](QPointer<GstPhoneCrossCheckScreenState> self, GstCrossCheckRowPtr ptr) -> QCoro::Task<void> {
    if (!self) co_return;
    QVariantMap props;
    props.insert(QStringLiteral("row"), QVariant::fromValue(ptr));
    co_await self->openPage(ScreenIds::gstPhoneCrossCheckDoc, std::move(props));
  }(self, std::move(ptr)),
               kCrossCheckLog);
}

std::vector<GstPhoneCompareLine> gstPhoneCrossCheckCompare(const GstCrossCheckRow& row) {
  std::vector<GstPhoneCompareLine> out;
  // Without both documents there is nothing to set side by side, and without deltas the columns
  // would only repeat each other.
  if (!row.a2 || !row.b2 || row.deltas.empty()) return out;
  // The first word is used both to ask money() for the amount and to find its delta, so it must
  // match the names used there.
  static const std::array<std::pair<const char*, const char*>, 6> amounts{{{"taxable", "Taxable"},
                                                                            {"igst", "IGST"},
                                                                            {"cgst", "CGST"},
                                                                            {"sgst", "SGST"},
                                                                            {"cess", "Cess"},
                                                                            {"invValue", "Invoice value"}}};
  for (const auto& [name, label] : amounts) {
    const QString n = QString::fromLatin1(name);
    const double a = row.a2->money(n), b = row.b2->money(n);
    if (a == 0 && b == 0) continue;
    GstPhoneCompareLine line{QString::fromLatin1(label), gst_recon::gstIndianMoney(a), gst_recon::gstIndianMoney(b),
                             QStringLiteral("—"), false};
    // An amount with no delta keeps the dash and is not marked. With a delta of 20 the text is a
    // plus sign and the formatted 20; for a negative delta no sign is added here.
    for (const auto& [dn, d] : row.deltas)
      if (dn == n) {
        line.differs = true;
        line.difference = (d > 0 ? QStringLiteral("+") : QString()) + gst_recon::gstIndianMoney(d);
      }
    out.push_back(std::move(line));
  }
  return out;
}

GstPhoneCrossCheckDocState::GstPhoneCrossCheckDocState(QObject* parent) : ScreenState(parent) {}

// The entry for a row passed as a page property. A value of another type becomes a null row, and
// the page then shows its empty state instead of failing.
void GstPhoneCrossCheckDocState::setRowValue(const QVariant& row) {
  setRow(row.canConvert<GstCrossCheckRowPtr>() ? row.value<GstCrossCheckRowPtr>() : nullptr);
}

void GstPhoneCrossCheckDocState::setRow(GstCrossCheckRowPtr row) {
  row_ = std::move(row);
  QVariantList cmp = compare();
  // The heading goes in only above real lines. hasCompare() tests whether the model has rows, so a
  // heading alone would make an empty comparison appear.
  if (!cmp.isEmpty())
    cmp.prepend(QVariantMap{{QStringLiteral("label"), QString()}, {QStringLiteral("a2"), QStringLiteral("GSTR-2A")},
                            {QStringLiteral("b2"), QStringLiteral("GSTR-2B")},
                            {QStringLiteral("difference"), QStringLiteral("Difference")},
                            {QStringLiteral("heading"), true}});
  compareModel_.setMaps(cmp);
  factsModel_.setMaps(facts());
  // Sent after both models are filled, since hasCompare is read again on this signal.
  Q_EMIT rowChanged();
}

QString GstPhoneCrossCheckDocState::title() const { return row_ ? row_->docNo() : QStringLiteral("Document"); }
QString GstPhoneCrossCheckDocState::supplier() const {
  if (!row_) return {};
  return row_->supplier.isEmpty() ? gstinOf(*row_) : row_->supplier;
}
QString GstPhoneCrossCheckDocState::statusWord() const { return row_ ? gstCrossCheckStatusLabel(row_->status) : QString(); }
int GstPhoneCrossCheckDocState::statusTone() const {
  return row_ ? gstPhoneCrossCheckTone(row_->status) : int(BvpTone::neutral);
}
QString GstPhoneCrossCheckDocState::remark() const { return row_ ? row_->remark() : QString(); }
// Anything but a matched row, no row included, gets the warning tone.
int GstPhoneCrossCheckDocState::remarkTone() const {
  return row_ && row_->status == kCrossMatched ? int(BvpTone::success) : int(BvpTone::warning);
}

QVariantList GstPhoneCrossCheckDocState::compare() const {
  QVariantList out;
  if (!row_) return out;
  for (const auto& l : gstPhoneCrossCheckCompare(*row_))
    out.push_back(QVariantMap{{QStringLiteral("label"), l.label},
                              {QStringLiteral("a2"), l.a2},
                              {QStringLiteral("b2"), l.b2},
                              {QStringLiteral("difference"), l.difference},
                              {QStringLiteral("differs"), l.differs}});
  return out;
}

// Taxable and invoice value are listed even when zero, while a tax head of zero is left out: a
// document with IGST only shows no CGST or SGST line.
QVariantList GstPhoneCrossCheckDocState::facts() const {
  QVariantList out;
  if (!row_) return out;
  const auto& r = *row_;
  auto add = [&](const QString& label, const QString& value) {
    out.push_back(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
  };
  add(QStringLiteral("Taxable"), gstPhoneMoney(r.taxable()));
  if (r.igst() != 0) add(QStringLiteral("IGST"), gstPhoneMoney(r.igst()));
  if (r.cgst() != 0) add(QStringLiteral("CGST"), gstPhoneMoney(r.cgst()));
  if (r.sgst() != 0) add(QStringLiteral("SGST"), gstPhoneMoney(r.sgst()));
  if (r.cess() != 0) add(QStringLiteral("Cess"), gstPhoneMoney(r.cess()));
  add(QStringLiteral("Invoice value"), gstPhoneMoney(r.invValue()));
  // The empty pair is the divider between the amounts and the document's particulars.
  add(QString(), QString());
  add(QStringLiteral("GSTIN"), gstinOf(r));
  add(QStringLiteral("Document"), r.docNo());
  add(QStringLiteral("Date"), r.docDate());
  add(QStringLiteral("In 2A"), r.a2 ? QStringLiteral("Yes") : QStringLiteral("No"));
  add(QStringLiteral("In 2B"), r.b2 ? QStringLiteral("Yes") : QStringLiteral("No"));
  // The filing and ITC facts appear only when the row has a text for them, so a missing line means
  // not stated, not a "No".
  if (!r.r1Date().isEmpty()) add(QStringLiteral("Supplier filed GSTR-1"), r.r1Date());
  if (!r.filed3B().isEmpty()) add(QStringLiteral("Supplier GSTR-3B"), r.filed3B());
  if (!r.itcAvailable().isEmpty()) add(QStringLiteral("ITC available"), r.itcAvailable());
  return out;
}
