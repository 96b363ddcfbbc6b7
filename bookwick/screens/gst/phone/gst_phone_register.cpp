/*
 * Turns a year's portal register into cards, a summary and a footer, and one document into label
 * and value rows. When a register arrives, registerTaken builds the filter base and the cards on a
 * worker thread, keeps them in prepared_ and calls recompute, which derives view_ and fills both
 * models. A filter change goes through set, which stores query_ and recomputes from the same
 * prepared_. Opening a card awaits the document page, and a GSTIN it returns becomes the supplier
 * filter. The free functions touch no screen state, so the worker can make cards with them.
 */
#include "screens/gst/phone/gst_phone_register.h"

#include "core/async.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_portal_flags.h"
#include "gst_recon/gst_register.h"
#include "screens/gst/phone/bvp_phone_kit.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <nlohmann/json.hpp>

using gst_recon::GstDoc;
using gst_recon::GstDocPtr;

namespace {
const QString kRegisterLog = QStringLiteral("[GST] ");
constexpr int kRegisterNeutral = int(BvpTone::neutral);
constexpr int kRegisterDanger = int(BvpTone::danger);
constexpr int kRegisterWarning = int(BvpTone::warning);

QString compact(double v) { return gst_recon::gstCompact(v); }

// An import bill of entry names no supplier: it reads as the import it is, at its port.
QString supplierLabelOf(const GstDoc& d) {
  // The first non-empty of name and GSTIN wins; only then do type and port stand in. With neither
  // name nor GSTIN, no type label and port "X", the result is "Document · port X".
  const QString name = d.supplierName().trimmed();
  if (!name.isEmpty()) return name;
  const QString gstin = d.supplierGstin().trimmed();
  if (!gstin.isEmpty()) return gstin;
  const QString port = d.portCode().trimmed();
  const QString type = d.docTypeLabel().isEmpty() ? QStringLiteral("Document") : d.docTypeLabel();
  return port.isEmpty() ? type : type + QStringLiteral(" · port ") + port;
}

// The card's second line without the gaps an absent GSTIN or date would leave.
QString registerCardLine(const GstDoc& d) {
  QStringList parts;
  for (const QString& p : {d.supplierGstin().trimmed(), d.docNo(), d.docDate()})
    if (!p.isEmpty()) parts << p;
  return parts.join(QStringLiteral(" · "));
}

// Each pair is the code held in the query and the words shown for it. "ALL" must stay the code for
// no filter, because typeFiltered and itcFiltered compare with it.
const BvpPhoneChoices& typeChoices() {
  static const BvpPhoneChoices c = {{"ALL", "All types"}, {"INV", "Invoices"}, {"CN", "Credit notes"},
                                    {"DN", "Debit notes"}, {"BOE", "Bills of entry"}};
  return c;
}
const BvpPhoneChoices& itcChoices() {
  static const BvpPhoneChoices c = {{"ALL", "Any ITC"}, {"Yes", "ITC available"}, {"No", "ITC not available"}};
  return c;
}
// A code that is not among the choices comes back unchanged, so the label is never blank for a
// non-empty code.
QString labelIn(const BvpPhoneChoices& choices, const QString& code) {
  for (const auto& [k, l] : choices)
    if (k == code) return l;
  return code;
}

// A rate as it was sent: 18 stays "18", 2.5 stays "2.5".
QString rateText(const Json& v) {
  if (v.is_number_integer() || v.is_number_unsigned()) return QString::fromStdString(v.dump());
  // The 'g' format drops trailing zeros, so a rate sent as 18.0 reads "18", and 15 digits keep
  // binary rounding noise out of sight.
  if (v.is_number_float()) return QString::number(v.get<double>(), 'g', 15);
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return QString::fromStdString(v.dump());
}
}  // namespace

QVariantList gstPhonePillList(const std::vector<GstPhonePillData>& pills) {
  QVariantList out;
  out.reserve(qsizetype(pills.size()));
  for (const auto& p : pills)
    out.push_back(QVariantMap{{QStringLiteral("label"), p.label}, {QStringLiteral("tone"), p.tone},
                              {QStringLiteral("purple"), p.purple}});
  return out;
}

// The index stays 0 here, because a card is cached and reused under many filters; recompute sets
// the position on its own copy. Of all the values `source` can take, only "ALL" changes the
// result.
GstPhoneRegisterCard gstPhoneRegisterCard(const GstDoc& d, const QString& source) {
  GstPhoneRegisterCard c;
  // The statement is part of the key, so the same supplier and number listed in both 2A and 2B
  // give two different keys.
  c.key = QStringLiteral("gst-phone-reg-doc-") + d.supplierGstin() + QLatin1Char('|') + d.docNo() + QLatin1Char('|') +
          d.source();
  c.title = supplierLabelOf(d);
  c.taxable = gstPhoneMoney(d.taxableValue());
  c.line = registerCardLine(d);
  c.tax = QStringLiteral("tax ") + gstPhoneMoney(d.totalTax());
  c.barred = gst_recon::gstCreditBarred(d.itcAvailable());
  std::vector<GstPhonePillData> pills;
  pills.push_back({d.docTypeLabel()});
  // A document seen in both and held from 2B reads "2A + 2B" under "ALL" but "2B" under a single
  // statement. Any source other than "2B" reads as 2A.
  const QString statement = source == QLatin1String("ALL") && d.seenInBoth() ? QStringLiteral("2A + 2B")
                            : d.source() == QLatin1String("2B")              ? QStringLiteral("2B")
                                                                             : QStringLiteral("2A");
  pills.push_back({statement});
  if (d.isAmendment()) pills.push_back({QStringLiteral("Amended")});
  if (d.reverseCharge()) pills.push_back({QStringLiteral("RCM")});
  if (c.barred) pills.push_back({QStringLiteral("ITC not available"), kRegisterDanger});
  if (gst_recon::gstSupplierNotFiled3B(d.supplierFiledGstr3B())) pills.push_back({QStringLiteral("3B not filed"), kRegisterWarning});
  c.pills = gstPhonePillList(pills);
  return c;
}

// The three main taxes are listed even at zero; the remaining pills appear only when their figure
// is above zero.
std::vector<GstPhonePillData> gstPhoneRegisterSummaryPills(const gst_recon::GstRegisterSummary& s) {
  std::vector<GstPhonePillData> p;
  p.push_back({QStringLiteral("IGST ₹") + compact(s.netIgst())});
  p.push_back({QStringLiteral("CGST ₹") + compact(s.netCgst())});
  p.push_back({QStringLiteral("SGST ₹") + compact(s.netSgst())});
  if (s.netCess() > 0) p.push_back({QStringLiteral("Cess ₹") + compact(s.netCess())});
  // One duplicate reads "1 2A/2B duplicate removed", three read "3 2A/2B duplicates removed", each
  // followed by the tax it would have added.
  if (const qint64 n = s.collapsedDuplicates(); n > 0)
    p.push_back({QStringLiteral("Counted once, not twice: ") + QString::number(n) + QStringLiteral(" 2A/2B duplicate") +
                 (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" removed (₹") +
                 compact(s.collapsedDuplicatesTax()) + QStringLiteral(" of tax)")});
  if (s.itcBlocked() > 0) p.push_back({QStringLiteral("ITC not available: ") + QString::number(s.itcBlocked()), kRegisterDanger});
  if (s.supplier3BNotFiled() > 0)
    p.push_back({QStringLiteral("Supplier 3B not filed: ") + QString::number(s.supplier3BNotFiled()), kRegisterWarning});
  if (s.amendments() > 0) p.push_back({QStringLiteral("Amendments: ") + QString::number(s.amendments())});
  if (s.superseded() > 0)
    p.push_back({QStringLiteral("Superseded by amendments: ") + QString::number(s.superseded()) + QStringLiteral(" (₹") +
                     compact(s.supersededTax()) + QStringLiteral(" excluded)"),
                 kRegisterWarning});
  if (s.reverseCharge() > 0) p.push_back({QStringLiteral("Reverse charge: ") + QString::number(s.reverseCharge())});
  return p;
}

QString gstPhoneRegisterFooter(qint64 shown, qint64 total, const QString& builtAt) {
  QString out = QString::number(shown) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" documents");
  if (!builtAt.isEmpty()) out += QStringLiteral(" · register built ") + builtAt;
  return out + QStringLiteral(". The same day's documents may be listed in a different order from the PC.");
}

QString gstPhoneRegisterTypeLabel(const QString& code) { return labelIn(typeChoices(), code); }
QString gstPhoneRegisterItcLabel(const QString& code) { return labelIn(itcChoices(), code); }

std::vector<GstPhoneKvBlock> gstPhoneRegisterDocBlocks(const GstDoc& d) {
  const QString dash = QStringLiteral("—");
  auto money = [](double v) { return gstPhoneMoney(v); };
  // A tax head at zero shows a dash, while the taxable value, total tax and invoice value go
  // through money and print their zero.
  auto orDash = [&](double v) { return v == 0 ? dash : gstPhoneMoney(v); };
  std::vector<GstPhoneKvBlock> blocks;

  GstPhoneKvBlock tax{QStringLiteral("TAX BREAKDOWN"), {}};
  tax.rows.push_back({QStringLiteral("Taxable"), money(d.taxableValue())});
  tax.rows.push_back({QStringLiteral("IGST"), orDash(d.igst())});
  tax.rows.push_back({QStringLiteral("CGST"), orDash(d.cgst())});
  tax.rows.push_back({QStringLiteral("SGST"), orDash(d.sgst())});
  if (d.cess() != 0) tax.rows.push_back({QStringLiteral("Cess"), money(d.cess())});
  tax.rows.push_back({QStringLiteral("Total tax"), money(d.totalTax())});
  tax.rows.push_back({QStringLiteral("Invoice value"), money(d.invoiceValue())});
  // The rates are read from the document's raw map, where the entry may be absent, of another kind
  // or empty; then there is no Rate row. Rates 18 and 2.5 give "18%, 2.5%".
  if (const auto it = d.map().find("taxRates"); it != d.map().end() && it->is_array() && !it->empty()) {
    QStringList rates;
    for (const Json& r : *it) rates.push_back(rateText(r) + QLatin1Char('%'));
    tax.rows.push_back({QStringLiteral("Rate"), rates.join(QStringLiteral(", "))});
  }
  blocks.push_back(std::move(tax));

  GstPhoneKvBlock supplier{QStringLiteral("SUPPLIER"), {}};
  const QString name = d.supplierName().trimmed();
  supplier.rows.push_back({QStringLiteral("Name"), name.isEmpty() ? dash : d.supplierName()});
  supplier.rows.push_back({QStringLiteral("GSTIN"), d.supplierGstin()});
  // Rows added through this helper vanish when the value is empty, unlike those pushed directly,
  // which keep their label whatever the value.
  auto optional = [](GstPhoneKvBlock& b, const QString& label, const QString& value) {
    if (!value.isEmpty()) b.rows.push_back({label, value});
  };
  optional(supplier, QStringLiteral("State"), d.supplierState());
  optional(supplier, QStringLiteral("Filed GSTR-1"), d.supplierFiledGstr1On());
  optional(supplier, QStringLiteral("Filing period"), d.supplierFilingPeriod());
  optional(supplier, QStringLiteral("GSTR-3B"), d.supplierFiledGstr3B());
  blocks.push_back(std::move(supplier));

  auto yesNo = [](bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); };
  GstPhoneKvBlock document{QStringLiteral("DOCUMENT"), {}};
  document.rows.push_back({QStringLiteral("Number"), d.docNo()});
  document.rows.push_back({QStringLiteral("Date"), d.docDate()});
  document.rows.push_back({QStringLiteral("Type"), d.docTypeLabel()});
  optional(document, QStringLiteral("Supply"), d.supplyType());
  optional(document, QStringLiteral("Place of supply"), d.placeOfSupply());
  document.rows.push_back({QStringLiteral("Reverse charge"), yesNo(d.reverseCharge())});
  optional(document, QStringLiteral("Port"), d.portCode());
  blocks.push_back(std::move(document));

  GstPhoneKvBlock src{QStringLiteral("SOURCE"), {}};
  src.rows.push_back({QStringLiteral("Return"), d.source() == QLatin1String("2B") ? QStringLiteral("GSTR-2B")
                                                                                  : QStringLiteral("GSTR-2A")});
  src.rows.push_back({QStringLiteral("Period"), d.returnPeriodLabel()});
  src.rows.push_back({QStringLiteral("Financial year"), d.financialYear()});
  src.rows.push_back({QStringLiteral("In GSTR-2A"), yesNo(d.seenIn2A())});
  src.rows.push_back({QStringLiteral("In GSTR-2B"), yesNo(d.seenIn2B())});
  optional(src, QStringLiteral("ITC available"), d.itcAvailable());
  if (!d.supplierNameSource().isEmpty()) src.rows.push_back({QStringLiteral("Name from"), QStringLiteral("GSTR-2B")});
  blocks.push_back(std::move(src));

  // The original number alone decides whether this block exists, so an original date without a
  // number is not shown.
  if (!d.originalDocNo().isEmpty()) {
    GstPhoneKvBlock amends{QStringLiteral("AMENDS"), {}};
    amends.rows.push_back({QStringLiteral("Original number"), d.originalDocNo()});
    optional(amends, QStringLiteral("Original date"), d.originalDocDate());
    blocks.push_back(std::move(amends));
  }
  return blocks;
}

// The keys "title", "rows", "label" and "value" are read back by name in
// GstPhoneRegisterDocState::setDoc, so they must change in both places together.
QVariantList gstPhoneKvBlockList(const std::vector<GstPhoneKvBlock>& blocks) {
  QVariantList out;
  for (const auto& b : blocks) {
    QVariantList rows;
    for (const auto& r : b.rows)
      rows.push_back(QVariantMap{{QStringLiteral("label"), r.label}, {QStringLiteral("value"), r.value}});
    out.push_back(QVariantMap{{QStringLiteral("title"), b.title}, {QStringLiteral("rows"), rows}});
  }
  return out;
}

// Each pair binds a role name to a card field, and the last argument tells the model which field
// identifies a row.
GstPhoneRegisterScreenState::GstPhoneRegisterScreenState(QObject* parent)
    : GstPhoneReportPageState(parent),
      model_({{"cardKey", &GstPhoneRegisterCard::key},
              {"title", &GstPhoneRegisterCard::title},
              {"taxable", &GstPhoneRegisterCard::taxable},
              {"line", &GstPhoneRegisterCard::line},
              {"tax", &GstPhoneRegisterCard::tax},
              {"barred", &GstPhoneRegisterCard::barred},
              {"pills", &GstPhoneRegisterCard::pills},
              {"docIndex", &GstPhoneRegisterCard::index}},
             [](const GstPhoneRegisterCard& c) { return c.key; }) {}

QString GstPhoneRegisterScreenState::infoTitle() const { return gstReportWordsRegister().title; }
QString GstPhoneRegisterScreenState::infoDescription() const { return gstReportWordsRegister().description; }

// With no usable register, prepared stays null and recompute empties the screen. The register
// reference is used only before the await, since it may no longer hold afterwards.
QCoro::Task<void> GstPhoneRegisterScreenState::registerTaken() {
  QPointer<GstPhoneRegisterScreenState> self(this);
  const auto& reg = phoneRegister();
  std::shared_ptr<Prepared> prepared;
  if (reg && reg->usable()) {
    // A year's register is collapsed and its cards made away from the UI thread; keystrokes then only filter.
    const GstRegisterQuery first = query_.copyWith({.fy = fy()});
    // The lambda captures its own copy of the document list and of the query, and no pointer to
    // the screen, so the worker shares none of the screen's members and can outlive it.
    QFuture<std::shared_ptr<Prepared>> work = QtConcurrent::run([docs = reg->documents, first] {
      auto p = std::make_shared<Prepared>(docs);
      p->firstQuery = first;
      p->firstView = gstRegisterView(p->base, first);
      // Cards are keyed by the document's address, so these caches belong to the base beside them
      // and are replaced together with it.
      for (const auto& e : p->base.entries(true)) p->both.insert(e.doc.get(), gstPhoneRegisterCard(*e.doc, QStringLiteral("ALL")));
      // Passing "2A" does not label the cards 2A: any value but "ALL" makes the card show the
      // document's own source, so one cache serves both single statements.
      for (const auto& e : p->base.entries(false)) p->one.insert(e.doc.get(), gstPhoneRegisterCard(*e.doc, QStringLiteral("2A")));
      return p;
    });
    prepared = co_await work;
  }
  // The screen may have been destroyed during the await, so this check must come before any member
  // is touched.
  if (!self) co_return;
  self->prepared_ = std::move(prepared);
  self->recompute();
}

// Needs prepared_ to be set. A document missing from the cache gets its card now. The reference
// points into the hash and may not survive the next insert, so callers copy the card at once.
const GstPhoneRegisterCard& GstPhoneRegisterScreenState::cardOf(const GstDocPtr& doc) {
  auto& cache = query_.source == QLatin1String("ALL") ? prepared_->both : prepared_->one;
  auto it = cache.find(doc.get());
  if (it == cache.end()) it = cache.insert(doc.get(), gstPhoneRegisterCard(*doc, query_.source));
  return *it;
}

void GstPhoneRegisterScreenState::recompute() {
  if (!prepared_) {
    view_.reset();
    model_.setRows({});
    pillsModel_.setRows({});
    Q_EMIT viewChanged();
    return;
  }
  const GstRegisterQuery query = query_.copyWith({.fy = fy()});
  // The filter may have changed while the worker ran, for instance by typing in the search, so the
  // ready-made view is taken only if its query still equals the current one.
  if (prepared_->firstView && prepared_->firstQuery == query) {
    view_ = std::move(*prepared_->firstView);
  } else {
    view_ = gstRegisterView(prepared_->base, query);
  }
  // Dropped whether used or not: after the move its content is spent, and a later return to the
  // same query must work the view out again.
  prepared_->firstView.reset();
  // Numbers this fill, so that a queued second half can tell whether a newer one has replaced it.
  const quint64 fill = ++fills_;
  auto cardsFrom = [this](size_t from, size_t to) {
    std::vector<GstPhoneRegisterCard> cards;
    cards.reserve(to - from);
    for (size_t i = from; i < to; ++i) {
      cards.push_back(cardOf(view_->documents[i]));
      // The index is the place in the current view, which openDocument looks up; the same document
      // may be at 7 in the full list and at 0 after a search.
      cards.back().index = int(i);
    }
    return cards;
  };
  const size_t n = view_->documents.size();
  // With 200 documents, cards 0 to 59 are set now and 60 to 199 are appended on the next turn;
  // with 60 or fewer all go in at once. A list that already has rows is replaced in one step.
  if (model_.rowCount() == 0 && n > size_t(kFirstCards)) {
    // An empty list filled with a year: the cards in sight first, so the first frame does not wait for all.
    model_.setRows(cardsFrom(0, size_t(kFirstCards)));
    QPointer<GstPhoneRegisterScreenState> self(this);
    QMetaObject::invokeMethod(this, [self, fill, cardsFrom, n] {
      // Without these checks, rows of an old filter could be appended to a newer list. The view_
      // check also covers the branch above that empties the screen without raising fills_. self is
      // tested first because cardsFrom uses the raw this.
      if (self && self->fills_ == fill && self->view_ && self->view_->documents.size() == n)
        self->model_.appendRows(cardsFrom(size_t(kFirstCards), n));
    }, Qt::QueuedConnection);
  } else {
    model_.setRows(cardsFrom(0, n));
  }
  // The pills are computed from view_, so this must follow its assignment; viewChanged comes last,
  // when view and pills agree.
  pillsModel_.setMaps(summaryPills());
  Q_EMIT viewChanged();
}

// queryChanged is emitted before the recompute, so a handler connected to it still sees the
// previous view; anything that needs the new figures should wait for viewChanged.
void GstPhoneRegisterScreenState::set(const GstRegisterQuery& query) {
  query_ = query;
  Q_EMIT queryChanged();
  recompute();
}

void GstPhoneRegisterScreenState::setSearch(const QString& text) {
  // Writing back the text already held ends here, sparing a new view and a needless signal.
  if (text == query_.search) return;
  set(query_.copyWith({.search = text}));
}

void GstPhoneRegisterScreenState::setSource(const QString& code) { set(query_.copyWith({.source = code})); }
void GstPhoneRegisterScreenState::clearSupplier() { set(query_.copyWith({.supplier = QString()})); }

void GstPhoneRegisterScreenState::pickType() {
  QPointer<GstPhoneRegisterScreenState> self(this);
  // The lambda captures nothing and takes its values as parameters, because parameters are copied
  // into the coroutine's frame, while captures would die with the temporary lambda at the first
  // suspension.
  launchAndLog([](QPointer<GstPhoneRegisterScreenState> self, DialogHost* host, QString current) -> QCoro::Task<void> {
    const auto picked = co_await showBvpPhoneChoice(host, current, typeChoices(), QStringLiteral("Document type"));
    // The query is read after the await, so filters changed while the choice was open are kept and
    // only the type is replaced.
    if (picked && self && self->isShown()) self->set(self->query_.copyWith({.docType = *picked}));
  }(self, dialogs(), query_.docType),
               kRegisterLog);
}

void GstPhoneRegisterScreenState::pickItc() {
  QPointer<GstPhoneRegisterScreenState> self(this);
  // Parameters instead of captures, for the same lifetime reason as in pickType.
  launchAndLog([](QPointer<GstPhoneRegisterScreenState> self, DialogHost* host, QString current) -> QCoro::Task<void> {
    const auto picked = co_await showBvpPhoneChoice(host, current, itcChoices(), QStringLiteral("Input tax credit"));
    if (picked && self && self->isShown()) self->set(self->query_.copyWith({.itc = *picked}));
  }(self, dialogs(), query_.itc),
               kRegisterLog);
}

// These figures come from the view's summary, not from the card rows, so they are complete even
// while the later cards are still to be appended. With no view they are empty strings, not zeros.
QString GstPhoneRegisterScreenState::documentsCount() const {
  return view_ ? QString::number(gst_recon::GstRegisterSummary(*view_->summary).count()) : QString();
}
QString GstPhoneRegisterScreenState::suppliersCount() const {
  return view_ ? QString::number(gst_recon::GstRegisterSummary(*view_->summary).suppliers()) : QString();
}
QString GstPhoneRegisterScreenState::taxableTotal() const {
  return view_ ? QStringLiteral("₹ ") + compact(gst_recon::GstRegisterSummary(*view_->summary).netTaxableValue()) : QString();
}
QString GstPhoneRegisterScreenState::taxTotal() const {
  return view_ ? QStringLiteral("₹ ") + compact(gst_recon::GstRegisterSummary(*view_->summary).netTotalTax()) : QString();
}
QVariantList GstPhoneRegisterScreenState::summaryPills() const {
  return view_ ? gstPhonePillList(gstPhoneRegisterSummaryPills(gst_recon::GstRegisterSummary(*view_->summary)))
               : QVariantList();
}
QString GstPhoneRegisterScreenState::footer() const {
  if (!view_) return {};
  return gstPhoneRegisterFooter(qint64(view_->documents.size()), view_->totalCount,
                                phoneRegister() ? phoneRegister()->registerBuiltAt : QString());
}

void GstPhoneRegisterScreenState::openDocument(int index) {
  // The index comes from a card and may belong to a longer list than the one now held, so it is
  // checked against the current view.
  if (!view_ || index < 0 || index >= int(view_->documents.size())) return;
  launchAndLog(openDoc(view_->documents[size_t(index)]), kRegisterLog);
}

// The document is taken by value, so the coroutine keeps its own pointer while the page is open,
// even if view_ is replaced meanwhile.
QCoro::Task<void> GstPhoneRegisterScreenState::openDoc(GstDocPtr doc) {
  QPointer<GstPhoneRegisterScreenState> self(this);
  QVariantMap props;
  props.insert(QStringLiteral("doc"), QVariant::fromValue(doc));
  const QVariant result = co_await openPage(ScreenIds::gstPhoneRegisterDoc, std::move(props));
  if (!(self && self->isShown())) co_return;
  const QString gstin = result.toString();
  // An empty result leaves the list as it was; a GSTIN narrows it to that supplier and keeps the
  // other filters.
  if (!gstin.isEmpty()) self->set(self->query_.copyWith({.supplier = gstin}));
}

GstPhoneRegisterDocState::GstPhoneRegisterDocState(QObject* parent) : ScreenState(parent) {}

void GstPhoneRegisterDocState::setDocument(const QVariant& doc) {
  // A variant that holds no document pointer becomes null, and the page then shows the title
  // "Document" and no lines.
  setDoc(doc.canConvert<GstDocPtr>() ? doc.value<GstDocPtr>() : nullptr);
}

void GstPhoneRegisterDocState::setDoc(GstDocPtr doc) {
  // Must be stored before the loop, because blocks() reads doc_.
  doc_ = std::move(doc);
  QVariantList lines;
  for (const QVariant& b : blocks()) {
    const QVariantMap block = b.toMap();
    // Each block is flattened to a heading line followed by its rows. A tax breakdown without cess
    // or rates has six rows and so gives seven lines.
    lines.push_back(QVariantMap{{QStringLiteral("label"), block.value(QStringLiteral("title"))}, {QStringLiteral("heading"), true}});
    for (const QVariant& r : block.value(QStringLiteral("rows")).toList()) lines.push_back(r);
  }
  lines_.setMaps(lines);
  Q_EMIT docChanged();
}

QString GstPhoneRegisterDocState::title() const { return doc_ ? doc_->docNo() : QStringLiteral("Document"); }
QString GstPhoneRegisterDocState::supplierLabel() const { return doc_ ? supplierLabelOf(*doc_) : QString(); }

QString GstPhoneRegisterDocState::barredLine() const {
  // Uses the same test as the card's "ITC not available" pill, so list and page agree; an empty
  // string means there is nothing to warn about.
  if (!doc_ || !gst_recon::gstCreditBarred(doc_->itcAvailable())) return {};
  const QString why = doc_->itcNotAvailableReason();
  return why.isEmpty() ? QStringLiteral("Input credit is not available on this document.")
                       : QStringLiteral("ITC not available — ") + why;
}

QString GstPhoneRegisterDocState::notFiledLine() const {
  if (!doc_ || !gst_recon::gstSupplierNotFiled3B(doc_->supplierFiledGstr3B())) return {};
  return QStringLiteral("Supplier has not filed GSTR-3B for this period. Your credit may be questioned.");
}

QVariantList GstPhoneRegisterDocState::blocks() const {
  return doc_ ? gstPhoneKvBlockList(gstPhoneRegisterDocBlocks(*doc_)) : QVariantList();
}
