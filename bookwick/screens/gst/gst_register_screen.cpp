/*
 * Runs the register list: it reads documents from the engine page by page, merges 2A/2B
 * duplicates, and derives the chips, totals, tags, footer and empty view from the result. A filter
 * change stores its value, emits changed() and starts a new first page, which replaces the list;
 * scrolling near the end appends further pages. Replies travel through read_ and morePage_: the
 * fetch functions fill them and the accept functions empty them. fetched_ counts rows as the
 * engine sent them, while rows_ holds what is left after merging, so paging must use the former
 * and display the latter. open() has to come first, since nothing is read while the screen is
 * closed.
 */
#include "gst_register_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "gst_recon/gst_money.h"
#include "gst_recon/gst_portal_collapse.h"
#include "gst_register_card.h"
#include "gst_roles.h"
#include "kits/base/app_brightness.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "kits/base/message_helper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <nlohmann/json.hpp>

using gst_recon::GstDocPtr;
using gst_recon::gstCompact;
using namespace std::chrono_literals;

namespace {

// Means "no restriction" for year, source, type and ITC alike. It is sent to the engine as it
// stands and is also what filtersActive() compares against.
const QString kRegisterAll = QStringLiteral("ALL");

// The value is what is stored, compared and sent as the filter; the label is only shown.
struct Choice {
  const char* value;
  const char* label;
};
constexpr Choice kSources[] = {{"ALL", "Both"}, {"2B", "GSTR-2B"}, {"2A", "GSTR-2A"}};
constexpr Choice kTypes[] = {{"ALL", "All"}, {"INV", "Invoices"}, {"CN", "Credit notes"}, {"DN", "Debit notes"}, {"BOE", "Imports"}};
constexpr Choice kItc[] = {{"ALL", "All"}, {"Yes", "Available"}, {"No", "Not available"}};

// Adds a plain "s" for every count but 1, so 0 gives "0 documents" and 1 gives "1 document". Only
// words with a regular plural can be passed.
QString plural(qint64 n, const char* word) {
  return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word) + (n == 1 ? QString() : QStringLiteral("s"));
}

// The source is part of the key, so the 2A and 2B records of one bill, which can share a collapse
// key, still count as separate rows. Open cards are remembered by this key.
QString rowKey(const gst_recon::GstDoc& doc) { return doc.source() + QLatin1Char('|') + gst_recon::portalCollapseKey(doc); }

bool darkNow() { return AppBrightness::instance().dark(); }

}  // namespace

GstRegisterServices GstRegisterServices::defaults() {
  GstRegisterServices s;
  s.client = &gst_engine::GstScraperService::instance();
  s.clock = &Clock::instance();
  s.copyText = [](const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  };
  return s;
}

GstRegisterScreenState::GstRegisterScreenState(QObject* parent) : GstRegisterScreenState(GstRegisterServices{}, parent) {}

GstRegisterScreenState::GstRegisterScreenState(GstRegisterServices services, QObject* parent)
    : ScreenState(parent), services_(std::move(services)) {
  // Each derived model is filled once by hand, because changed() has not fired yet, and refilled
  // on every changed() after that. The last argument before the parent gives the key that
  // identifies a row, so keys must be distinct within a model.
  chipGroupsModel_ = new KeyedListModel<GstChipGroup>(
      {{"label", &GstChipGroup::label},
       {"filter", &GstChipGroup::filter},
       {"options", [](const GstChipGroup& g) {
          QVariantList out;
          for (const GstChipOption& o : g.options)
            out << QVariantMap{{"value", o.value}, {"label", o.label}, {"selected", o.selected}};
          return out;
        }}},
      [](const GstChipGroup& r) { return r.filter; }, this);
  chipGroupsModel_->setRows(chipGroups());
  connect(this, &GstRegisterScreenState::changed, this, [this] { chipGroupsModel_->setRows(chipGroups()); });

  yearOptionsModel_ = new KeyedListModel<GstYearOption>(
      {{"value", &GstYearOption::value},
       {"label", &GstYearOption::label}},
      [](const GstYearOption& r) { return r.value; }, this);
  yearOptionsModel_->setRows(yearOptions());
  connect(this, &GstRegisterScreenState::changed, this, [this] { yearOptionsModel_->setRows(yearOptions()); });

  tagsModel_ = new KeyedListModel<GstRegisterTag>(
      {{"text", &GstRegisterTag::text},
       {"color", &GstRegisterTag::color},
       {"ground", &GstRegisterTag::ground}},
      [](const GstRegisterTag& r) { return r.text; }, this);
  tagsModel_->setRows(tags());
  connect(this, &GstRegisterScreenState::changed, this, [this] { tagsModel_->setRows(tags()); });

  figuresModel_ = new KeyedListModel<GstRegisterFigure>(
      {{"label", &GstRegisterFigure::label},
       {"value", &GstRegisterFigure::value},
       {"accent", &GstRegisterFigure::accent}},
      [](const GstRegisterFigure& r) { return r.label; }, this);
  figuresModel_->setRows(figures());
  connect(this, &GstRegisterScreenState::changed, this, [this] { figuresModel_->setRows(figures()); });

  // Unlike the models above, this one is not refilled on changed(); installRows() sets it when a
  // page has been accepted, so typing or opening the chips does not touch the list.
  model_ = new KeyedListModel<GstRegisterRow>(
      {{"rowKey", &GstRegisterRow::key},
       // Built when a delegate asks: only the cards scrolled into view are ever made.
       {"card", [](const GstRegisterRow& r) {
          return gst_screens::gstRegisterCardVariant(gst_screens::gstRegisterCard(*r.doc, r.sourceFilter), darkNow());
        }},
       {"open", [this](const GstRegisterRow& r) { return open_.contains(r.key); }}},
      [](const GstRegisterRow& r) { return r.key; }, this);
  // The empty view depends on loading() and errorText(), so a change in either has to be announced
  // as changed() too.
  connect(this, &ScreenState::loadingChanged, this, &GstRegisterScreenState::changed);
  connect(this, &ScreenState::errorTextChanged, this, &GstRegisterScreenState::changed);
  groups_.follow(this, &GstRegisterScreenState::changed);
}

GstRegisterScreenState::~GstRegisterScreenState() = default;

QString GstRegisterScreenState::name(const gst_recon::GstDoc& doc) { return gst_screens::gstRegisterName(doc); }
QColor GstRegisterScreenState::docColor(const QString& docType, bool dark) {
  return gst_screens::gstToneColor(gst_screens::gstRegisterDocTone(docType), dark);
}
QString GstRegisterScreenState::dash(double amount) { return gst_screens::gstRegisterDash(amount); }

QAbstractItemModel* GstRegisterScreenState::rowModel() const { return model_; }
const std::vector<GstRegisterRow>& GstRegisterScreenState::rowList() const { return model_->rows(); }

// Only stores the id and starts no read. The next page read uses it, whereas the starting year and
// supplier set below are taken over only by open().
void GstRegisterScreenState::setCompanyId(const QString& id) {
  if (companyId_ == id) return;
  companyId_ = id;
  Q_EMIT changed();
}
void GstRegisterScreenState::setFinancialYear(const QString& fy) {
  if (startFy_ == fy) return;
  startFy_ = fy;
  Q_EMIT changed();
}
void GstRegisterScreenState::setSupplierGstin(const QString& gstin) {
  if (startSupplier_ == gstin) return;
  startSupplier_ = gstin;
  Q_EMIT changed();
}

void GstRegisterScreenState::open() {
  // The client decides whether services were supplied: without one the whole set is replaced,
  // including a clock or copy function that was given.
  if (!services_.client) services_ = GstRegisterServices::defaults();
  // The year and supplier start afresh from the starting values at each opening, so a supplier
  // removed by the user returns when the screen is opened again. The other filters keep what they
  // had.
  fy_ = startFy_.isEmpty() ? kRegisterAll : startFy_;
  supplier_ = startSupplier_;
  opened_ = true;
  setShown(true);
  startLoad();
}

void GstRegisterScreenState::close() {
  // Raising the generation makes a search still waiting out its pause give up when it wakes.
  ++searchGeneration_;
  opened_ = false;
  setShown(false);
}

void GstRegisterScreenState::startLoad() { launchAndLog(load(), QStringLiteral("[GstRegister] ")); }

void GstRegisterScreenState::reload() {
  if (opened_) startLoad();
}

// The filters are gathered at the moment of the call, so a page belongs to the values that stood
// then. The applied search_ is sent, not the text still being typed.
QCoro::Task<gst_recon::GstRegister> GstRegisterScreenState::readPage(qint64 offset) {
  gst_engine::GstRegisterFilter f;
  f.fy = fy_;
  f.source = source_;
  f.docType = docType_;
  f.itc = itc_;
  f.search = search_;
  f.supplier = supplier_;
  f.offset = offset;
  return services_.client->registerPage(companyId_, kPageSize, f);
}

// A first page replaces whatever a further page was doing.
QCoro::Task<void> GstRegisterScreenState::load() { co_await ScreenState::reload(); }

QCoro::Task<Json> GstRegisterScreenState::fetch() {
  // The screen may be destroyed while the read is under way, so after the co_await members are
  // reached only through this pointer.
  QPointer<GstRegisterScreenState> self(this);
  // Whether to merge duplicates is fixed together with the request, so the reply is treated by the
  // filter it was asked under.
  collapse_ = collapsing();
  readFailure_.clear();
  try {
    gst_recon::GstRegister reply = co_await readPage(0);
    if (self) self->read_ = std::move(reply);
  } catch (...) {
    // The message is made here because it needs the exception still in flight; failureText() later
    // hands out the stored text. Throwing on lets the base class see the failure.
    if (self) self->readFailure_ = gst_engine::gstUserMessage(std::current_exception(), QStringLiteral("load the register"));
    throw;
  }
  // The reply itself waits in read_; the empty Json only signals that the read finished.
  co_return Json();
}

bool GstRegisterScreenState::acceptReply(const Json&) {
  if (!read_) throw std::runtime_error("no register read");
  gst_recon::GstRegister reply = std::move(*read_);
  // Moving out of an optional leaves it engaged, so without the reset the next acceptReply() would
  // take an emptied register for a new one.
  read_.reset();
  // A copy, because the rows as sent are still needed below for the supplier name and for
  // fetched_.
  std::vector<GstDocPtr> docs = reply.rows;
  qint64 removed = 0;
  double removedTax = 0;
  if (collapse_) {
    gst_recon::GstCollapseResult c = gst_recon::collapsePortalDuplicates(docs);
    docs = std::move(c.kept);
    removed = c.removed;
    removedTax = c.removedTax;
  }
  // The name comes from the first row, as the filter itself holds only a GSTIN. When the other
  // filters leave no rows, the earlier name stays on the chip.
  if (!supplier_.isEmpty() && !reply.rows.empty()) supplierName_ = reply.rows.front()->supplierName();
  // Counted before merging, since this is the offset of the next page. With 100 rows sent and 3
  // merged away, 97 are listed but the next page starts at 100.
  fetched_ = qint64(reply.rows.size());
  removed_ = removed;
  removedTax_ = removedTax;
  register_ = std::move(reply);
  // A new first page closes all cards; further pages leave the open ones as they are.
  open_.clear();
  installRows(std::move(docs));
  settledPage_ = true;
  return !rows_.empty();
}

QString GstRegisterScreenState::failureText(const std::exception&) { return readFailure_; }

void GstRegisterScreenState::statusSettled() {
  Q_EMIT changed();
  // The flag is set only when a first page was accepted, and the exchange clears it, so the list
  // jumps to the top once per new list and not after a failure or a further page.
  if (std::exchange(settledPage_, false)) Q_EMIT jumpToTop();
}

void GstRegisterScreenState::installRows(std::vector<GstDocPtr> docs) {
  rows_ = std::move(docs);
  std::vector<GstRegisterRow> rows;
  rows.reserve(rows_.size());
  // Each row keeps the source filter it was loaded under, so cards built later while scrolling do
  // not change their source mark when another chip is chosen before the new reply is in.
  for (const GstDocPtr& d : rows_) rows.push_back({rowKey(*d), d, source_});
  model_->setRows(std::move(rows));
}

void GstRegisterScreenState::loadMore() {
  // Scrolling can ask many times in a row; these checks let one read run at a time and stop at the
  // end of the matches. They also ensure register_ is set, which acceptSectionReply() relies on.
  if (!opened_ || loading() || more_->loading() || !register_ || fetched_ >= register_->matched) return;
  launchAndLog(more(), QStringLiteral("[GstRegister] "));
}

void GstRegisterScreenState::listScrolled(double contentY, double viewHeight, double contentHeight) {
  // Asks for the next page while less than 500 units remain below the view. With a content height
  // of 3000 and a view of 800, that begins once contentY passes 1700.
  if (contentY + viewHeight > contentHeight - 500) loadMore();
}

QCoro::Task<void> GstRegisterScreenState::more() { co_await readSection(more_); }

QCoro::Task<Json> GstRegisterScreenState::fetchSection(ScreenSection*) {
  QPointer<GstRegisterScreenState> self(this);
  // The offset is the count of rows as sent, not the shorter merged list; using the latter would
  // read some rows a second time.
  auto reading = readPage(fetched_);
  gst_recon::GstRegister reply = co_await std::move(reading);
  if (self) self->morePage_ = std::move(reply);
  co_return Json();
}

// A first page asked for since (new filters) dropped this page: it belongs to another list.
bool GstRegisterScreenState::acceptSectionReply(ScreenSection*, Json&) {
  if (!morePage_) throw std::runtime_error("no register page read");
  gst_recon::GstRegister reply = std::move(*morePage_);
  morePage_.reset();
  if (reply.rows.empty()) {
    // An empty page before the expected end would otherwise be requested again at each scroll.
    // Setting the count to the total ends paging and withdraws the offer to load more.
    fetched_ = register_->matched;
    return true;
  }
  // The new rows are merged together with those already listed, because the 2A and the 2B record
  // of one bill can arrive on different pages.
  std::vector<GstDocPtr> joined = rows_;
  joined.insert(joined.end(), reply.rows.begin(), reply.rows.end());
  if (collapsing()) {
    gst_recon::GstCollapseResult c = gst_recon::collapsePortalDuplicates(joined);
    joined = std::move(c.kept);
    // The listed rows were merged before, so this result is added to the running totals instead of
    // replacing them.
    removed_ += c.removed;
    removedTax_ += c.removedTax;
  }
  fetched_ += qint64(reply.rows.size());
  installRows(std::move(joined));
  return true;
}

// The names are those chipGroups() hands out, plus "fy" for the year. An unknown name returns
// before changed() and starts no read.
void GstRegisterScreenState::setFilter(const QString& filter, const QString& value) {
  if (filter == QLatin1String("fy"))
    fy_ = value;
  else if (filter == QLatin1String("source"))
    source_ = value;
  else if (filter == QLatin1String("docType"))
    docType_ = value;
  else if (filter == QLatin1String("itc"))
    itc_ = value;
  else
    return;
  Q_EMIT changed();
  reload();
}

void GstRegisterScreenState::typeSearch(const QString& text) {
  if (text == searchText_) return;
  // The typed text is kept apart from search_, which changes only after the pause; until then the
  // list and filtersActive() go by the old search.
  searchText_ = text;
  Q_EMIT changed();
  launchAndLog(searchAfterPause(++searchGeneration_, text), QStringLiteral("[GstRegister] "));
}

// The text is taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> GstRegisterScreenState::searchAfterPause(quint64 generation, QString text) {
  QPointer<ScreenState> self(this);
  co_await services_.clock->sleep(kSearchPause);
  // Typing "ab" and then "abc" starts two waits, say generations 1 and 2. The first wakes to find
  // 2 and stops, so only "abc" is searched. The shown check comes first, since searchGeneration_
  // cannot be read once the screen is gone.
  if (!stillShown(self) || generation != searchGeneration_) co_return;
  search_ = text;
  Q_EMIT changed();
  reload();
}

void GstRegisterScreenState::clearSearch() {
  // A search still waiting must not bring the cleared text back.
  ++searchGeneration_;
  searchText_.clear();
  search_.clear();
  Q_EMIT changed();
  reload();
}

void GstRegisterScreenState::removeSupplier() {
  supplier_.clear();
  supplierName_.clear();
  Q_EMIT changed();
  reload();
}

void GstRegisterScreenState::clearFilters() {
  // Cancels a waiting search as clearSearch() does, then resets everything before the single
  // reload, so no read goes out with half of the filters cleared.
  ++searchGeneration_;
  searchText_.clear();
  fy_ = source_ = docType_ = itc_ = kRegisterAll;
  search_.clear();
  supplier_.clear();
  supplierName_.clear();
  Q_EMIT changed();
  reload();
}

void GstRegisterScreenState::exportRegister() {
  if (opened_) launchAndLog(runExport(), QStringLiteral("[GstRegister] "));
}

QCoro::Task<void> GstRegisterScreenState::runExport() {
  QPointer<ScreenState> self(this);
  try {
    // Only the company is passed, so the export does not follow the filters on the screen.
    const Json reply = co_await services_.client->exportRegister(companyId_);
    // If the screen was closed in the meantime, neither the result nor an error is announced.
    if (!stillShown(self)) co_return;
    const auto total = reply.find("total");
    const QString count = total == reply.end() ? QStringLiteral("null") : json::textForm(*total);
    const auto folderAt = reply.find("folder");
    const QString folder = folderAt == reply.end() ? QString() : json::textForm(*folderAt);
    // The button may be pressed after the screen is gone, so its action holds copies of the
    // function and the folder and does not refer to this.
    auto copyText = services_.copyText;
    MessageHelper::showWithAction(this, MessageHelper::Kind::Success,
                                  QStringLiteral("Saved ") + count + QStringLiteral(" records to ") + folder, 6s,
                                  QStringLiteral("Copy path"), [copyText, folder] {
                                    if (copyText) copyText(folder);
                                  });
  } catch (...) {
    if (!stillShown(self)) co_return;
    MessageHelper::showError(this, gst_engine::gstUserMessage(std::current_exception(), QStringLiteral("export the register")));
  }
}

void GstRegisterScreenState::toggle(const QString& key) {
  // remove() returns false when the key was not there, which means the card was closed and is to
  // be opened.
  if (!open_.remove(key)) open_.insert(key);
  const auto& rows = model_->rows();
  const int role = model_->roleOf("open");
  // The open keys live outside the model's rows, so the model cannot notice the change and is told
  // by hand. Naming only the "open" role keeps the card from being announced as changed.
  for (int i = 0; i < int(rows.size()); ++i)
    if (rows[size_t(i)].key == key) Q_EMIT model_->dataChanged(model_->index(i), model_->index(i), {role});
}

void GstRegisterScreenState::copy(const QString& value) {
  if (services_.copyText) services_.copyText(value);
  MessageHelper::show(this, MessageHelper::Kind::Info, QStringLiteral("Copied ") + value, 2s);
}

QVariantMap GstRegisterScreenState::detail(int row) const {
  const auto& rows = model_->rows();
  // A view can ask with a row from before the list was replaced; an index outside the list gives
  // an empty map.
  if (row < 0 || row >= int(rows.size())) return {};
  return gst_screens::gstRegisterDetailVariant(gst_screens::gstRegisterDetail(*rows[size_t(row)].doc), darkNow());
}

QString GstRegisterScreenState::supplierChip() const {
  if (supplier_.isEmpty()) return {};
  if (supplierName_.isEmpty()) return supplier_;
  return supplierName_ + QStringLiteral("  ·  ") + supplier_;
}

std::vector<GstYearOption> GstRegisterScreenState::yearOptions() const {
  std::vector<GstYearOption> out{{kRegisterAll, QStringLiteral("All years")}};
  if (register_)
    for (const QString& y : register_->financialYears) out.push_back({y, y});
  return out;
}

int GstRegisterScreenState::yearIndex() const {
  if (!register_) return 0;
  // Position 0 belongs to "All years", so the years are shifted by one: the second year in the
  // list, at 1, gives 2. A year that is not in the list gives 0, the same as "ALL".
  const qsizetype at = register_->financialYears.indexOf(fy_);
  return at < 0 ? 0 : int(at) + 1;
}

std::vector<GstChipGroup> GstRegisterScreenState::chipGroups() const {
  // The choices are taken by reference to the array, which keeps its length, so tables of
  // different sizes can be looped over without a count.
  auto group = [](const char* label, const char* filter, const auto& choices, const QString& current) {
    GstChipGroup out{QString::fromUtf8(label) + QLatin1Char(':'), QString::fromUtf8(filter), {}};
    for (const Choice& c : choices)
      out.options.push_back({QString::fromUtf8(c.value), QString::fromUtf8(c.label), current == QLatin1String(c.value)});
    return out;
  };
  return {group("Source", "source", kSources, source_), group("Type", "docType", kTypes, docType_),
          group("ITC", "itc", kItc, itc_)};
}

bool GstRegisterScreenState::filtersActive() const {
  // Looks at the applied search_, so text still waiting out its pause does not count as a filter
  // yet.
  return fy_ != kRegisterAll || source_ != kRegisterAll || docType_ != kRegisterAll || itc_ != kRegisterAll || !search_.isEmpty() || !supplier_.isEmpty();
}

QString GstRegisterScreenState::sourceCaption() const {
  if (source_ == QLatin1String("2B"))
    return QStringLiteral(
        "GSTR-2B only — the static monthly statement input credit is claimed from. Shown exactly as the portal filed "
        "it. Documents that are only in GSTR-2A are not in this view.");
  if (source_ == QLatin1String("2A"))
    return QStringLiteral(
        "GSTR-2A only — the live statement of what suppliers have filed. It is not what may be claimed. Shown exactly "
        "as the portal filed it, including a document a supplier restated in a later period.");
  return QStringLiteral(
      "Both statements, one row per document — a bill reported in GSTR-2A and again in GSTR-2B is counted once, not "
      "twice. Where the two disagree, GSTR-2B stands.");
}

QString GstRegisterScreenState::uncollapsedWarning() const {
  // A negative count means the engine's totals have not been merged; 0 or more means they have,
  // and no warning is needed. Under a single source there is nothing to merge.
  if (!register_ || !collapsing() || register_->summary.collapsedDuplicates() >= 0) return {};
  QString out = QStringLiteral(
      "These totals add GSTR-2A and GSTR-2B together, so a bill reported in both is counted twice. ");
  // The list is merged here even when the totals are not, so the two can differ. This sentence
  // explains the gap and is left out while no duplicate has turned up in the pages read.
  if (removed_ > 0)
    out += plural(removed_, "duplicate row") + QStringLiteral(" (₹") + gstCompact(removedTax_) +
           QStringLiteral(" of tax) have been removed from the list below, but not from the figures above. ");
  return out + QStringLiteral("Update the GST engine so the register is collapsed before it is totalled.");
}

std::vector<GstRegisterFigure> GstRegisterScreenState::figures() const {
  if (!register_) return {};
  // The totals are the engine's, delivered with the first page, and are not summed from rows_.
  // Loading further pages therefore leaves them unchanged.
  const auto& s = register_->summary;
  auto fig = [](const char* label, const QString& value, bool accent) {
    return GstRegisterFigure{QString::fromUtf8(label).toUpper(), value, accent};
  };
  return {fig("Documents", QString::number(s.count()), false),
          fig("Taxable value", QStringLiteral("₹ ") + gstCompact(s.taxableValue()), false),
          fig("Total tax", QStringLiteral("₹ ") + gstCompact(s.totalTax()), true),
          fig("Suppliers", QString::number(s.suppliers()), false)};
}

namespace {
// Without a role the tag is drawn in the muted colour on the neutral fill.
struct Tag {
  QString text;
  std::optional<GstRole> role;
};
// The three main taxes are always listed, while the other tags appear only above zero. The text
// doubles as the row key in tagsModel_, so no two tags may read the same.
std::vector<Tag> summaryTags(const gst_recon::GstRegisterSummary& s, bool collapsing) {
  std::vector<Tag> out;
  out.push_back({QStringLiteral("IGST ₹") + gstCompact(s.igst()), {}});
  out.push_back({QStringLiteral("CGST ₹") + gstCompact(s.cgst()), {}});
  out.push_back({QStringLiteral("SGST ₹") + gstCompact(s.sgst()), {}});
  if (s.cess() > 0) out.push_back({QStringLiteral("Cess ₹") + gstCompact(s.cess()), {}});
  if (collapsing && s.collapsedDuplicates() > 0)
    out.push_back({QStringLiteral("Counted once, not twice: ") + plural(s.collapsedDuplicates(), "2A/2B duplicate") +
                       QStringLiteral(" removed (₹") + gstCompact(s.collapsedDuplicatesTax()) + QStringLiteral(" of tax)"),
                   {}});
  if (s.itcBlocked() > 0) out.push_back({QStringLiteral("ITC not available: ") + QString::number(s.itcBlocked()), GstRole::Danger});
  if (s.supplier3BNotFiled() > 0)
    out.push_back({QStringLiteral("Supplier 3B not filed: ") + QString::number(s.supplier3BNotFiled()), GstRole::Warning});
  if (s.amendments() > 0) out.push_back({QStringLiteral("Amendments: ") + QString::number(s.amendments()), {}});
  if (s.superseded() > 0)
    out.push_back({QStringLiteral("Superseded by amendments: ") + QString::number(s.superseded()) + QStringLiteral(" (₹") +
                       gstCompact(s.supersededTax()) + QStringLiteral(" excluded)"),
                   GstRole::Warning});
  if (s.reverseCharge() > 0) out.push_back({QStringLiteral("Reverse charge: ") + QString::number(s.reverseCharge()), {}});
  return out;
}
}  // namespace

QStringList GstRegisterScreenState::tagTexts() const {
  QStringList out;
  if (register_)
    for (const Tag& t : summaryTags(register_->summary, collapsing())) out << t.text;
  return out;
}

std::vector<GstRegisterTag> GstRegisterScreenState::tags() const {
  std::vector<GstRegisterTag> out;
  if (!register_) return out;
  const bool dark = darkNow();
  for (const Tag& t : summaryTags(register_->summary, collapsing())) {
    const QColor ink = t.role ? gstRoleColor(*t.role, dark) : gstRoleColor(GstRole::MutedText, dark);
    // Only Danger has its own branch; any other role set on a tag gets the warning ground. A tag
    // with a further role needs a further case here.
    const QColor ground = t.role ? gstRoleColor(*t.role == GstRole::Danger ? GstRole::DangerTint : GstRole::WarningTint, dark)
                                 : gstRoleColor(GstRole::NeutralFill, dark);
    out.push_back({t.text, ink, ground});
  }
  return out;
}

QString GstRegisterScreenState::footerCount() const {
  if (!register_) return {};
  const qint64 shown = qint64(rows_.size());
  // The test uses the rows read, not the rows shown. With 250 matches, 100 read and 97 left after
  // merging, it says "Showing 97 of 250"; once all 250 are read it gives just the number listed,
  // even if that is below 250.
  if (fetched_ < register_->matched)
    return QStringLiteral("Showing ") + QString::number(shown) + QStringLiteral(" of ") + QString::number(register_->matched);
  return plural(shown, "document");
}

QString GstRegisterScreenState::footerDuplicates() const {
  if (removed_ <= 0) return {};
  return QStringLiteral("· ") + plural(removed_, "2A/2B duplicate") + QStringLiteral(" removed");
}

QString GstRegisterScreenState::footerFiltered() const {
  // Shown only when the filters leave fewer than the whole register: 40 matches out of 250 records
  // give "(filtered from 250)".
  if (!register_ || register_->matched >= register_->totalRecords) return {};
  return QStringLiteral("(filtered from ") + QString::number(register_->totalRecords) + QLatin1Char(')');
}

bool GstRegisterScreenState::offersLoadMore() const { return register_ && fetched_ < register_->matched; }

GstRegisterEmptyView GstRegisterScreenState::emptyView() const {
  // While a read runs, after a failure, or with rows in the list, there is no empty view, so it
  // cannot appear beside a spinner or an error.
  if (loading() || !errorText().isEmpty() || !rows_.empty()) return {};
  // The order matters: missing downloads are checked before the filters, because widening the
  // filters cannot help when there is no data to find.
  if (register_ && register_->diagnostics.nothingDownloaded()) {
    const QStringList others = register_->diagnostics.companiesWithData();
    return {true, QStringLiteral("cloud-download"), QStringLiteral("Nothing downloaded yet"),
            QStringLiteral("Go back and press Download for this company. The register is built from GSTR-2A and GSTR-2B."),
            others.isEmpty() ? QString() : QStringLiteral("Data already exists for: ") + others.join(QStringLiteral(", ")),
            false};
  }
  if (register_ && register_->diagnostics.missing2A2B()) {
    // The forms in the order the engine lists them.
    QStringList forms;
    if (const Json* byForm = json::object(register_->diagnostics.map(), "filesByForm"))
      for (auto it = byForm->begin(); it != byForm->end(); ++it)
        if (const auto n = json::asInteger(it.value()); n && *n > 0)
          forms << QString::fromStdString(it.key()) + QStringLiteral(" (") + QString::number(*n) + QLatin1Char(')');
    return {true, QStringLiteral("folder"), QStringLiteral("GSTR-2A / 2B not downloaded"),
            QStringLiteral("This company has ") + forms.join(QStringLiteral(", ")) +
                QStringLiteral(", but the register needs GSTR-2A and GSTR-2B. Go back, tick those two and download again."),
            QString(), false};
  }
  // This is the only case with the last field true, since here the filters themselves may be the
  // reason for the empty list.
  if (filtersActive())
    return {true, QStringLiteral("filter-off"), QStringLiteral("No documents match these filters"),
            QStringLiteral("Try a wider year, source or type."), QString(), true};
  return {true, QStringLiteral("inbox"), QStringLiteral("No documents"),
          QStringLiteral("Nothing was reported by your suppliers for this selection."), QString(), false};
}
