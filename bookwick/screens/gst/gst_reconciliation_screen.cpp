/*
 * Turns one company's comparison of 2A and 2B documents into list models and ready-made texts, and
 * keeps them in step with the year, status, search, grouping and fold state. A read passes through
 * fetch, which leaves the reply in read_, and acceptReply, which installs it. install derives
 * search text, keys and group numbers once per reply, then fills the document model and runs
 * refilter, the step that a search or chip change repeats alone. Several vectors are indexed by a
 * row's position in the reply, so they must be rebuilt together whenever the reply changes.
 */
#include "gst_reconciliation_screen.h"

#include "core/async.h"
#include "gst_recon/gst_money.h"
#include "gst_roles.h"
#include "kits/base/app_brightness.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "kits/base/message_helper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <algorithm>

using gst_engine::GstRecon;
using gst_engine::GstReconRow;
using namespace std::chrono_literals;

namespace {

// Serves two filters: as fy_ it means no single year, as status_ it lets rows of whatever status
// through.
const QString kAll = QStringLiteral("ALL");
// Not a status found on a row: refilter answers it through isProblem(), and its chip count comes
// from problems_ rather than byStatus.
const QString kProblems = QStringLiteral("PROBLEMS");
const QString kDot = QStringLiteral("  ·  ");

// The key is compared with a row's status and also looks up the reply's byStatus totals, so it
// must match the engine's spelling exactly.
struct MatchStatus {
  const char* key;
  const char* label;
  QRgb color;
};
// The four statuses the engine names, in the headline's order.
constexpr MatchStatus kStatuses[] = {{"MATCHED", "Matched", 0xFF16A34Au},
                                {"ONLY_2A", "Only in 2A", 0xFFF59E0Bu},
                                {"MISMATCH", "Mismatch", 0xFFEF4444u},
                                {"ONLY_2B", "Only in 2B", 0xFF2D8BE0u}};

// The keys double as the list of filters selectStatus accepts; a key missing here cannot be
// selected.
struct Chip {
  const char* key;
  const char* label;
};
constexpr Chip kChips[] = {{"PROBLEMS", "Needs attention"}, {"ONLY_2A", "Only in 2A"}, {"ONLY_2B", "Only in 2B"},
                           {"MISMATCH", "Value mismatch"},  {"MATCHED", "Matched"},    {"ALL", "All"}};

// The key indexes the a2, b2 and diff maps of a row as well as the amounts map in detailOf, so one
// spelling has to serve them all.
struct Field {
  const char* key;
  const char* label;
};
constexpr Field kFields[] = {{"taxable", "Taxable"}, {"igst", "IGST"}, {"cgst", "CGST"},
                             {"sgst", "SGST"},       {"cess", "Cess"}, {"invValue", "Invoice value"}};

QString text(const char* s) { return QString::fromUtf8(s); }

// The status is part of the key, so the same document listed under two statuses folds open
// separately. Rows equal in all five parts share a key and therefore their open state.
QString docKeyOf(const GstReconRow& r) {
  return r.ctin + QLatin1Char('|') + r.docType + QLatin1Char('|') + r.docNo + QLatin1Char('|') + r.docDate +
         QLatin1Char('|') + r.status;
}

// Name and GSTIN together make the group: one GSTIN under two spellings of the supplier's name
// gives two groups.
QString groupKeyOf(const GstReconRow& r) { return r.supplier + QLatin1Char('|') + r.ctin; }

QVariantMap fact(const QString& label, const QString& value, bool copyable = false) {
  return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}, {QStringLiteral("copyable"), copyable}};
}

// Data for a tile inside a supplier group. It carries only the "Alone" texts, because the group's
// own title already names the supplier.
QVariantMap tileMap(const GstReconDocRow& r) {
  return {{QStringLiteral("docKey"), r.docKey},
          {QStringLiteral("titleAlone"), r.titleAlone},
          {QStringLiteral("lineAlone"), r.lineAlone},
          {QStringLiteral("taxText"), r.taxText},
          {QStringLiteral("statusLabel"), r.statusLabel},
          {QStringLiteral("statusColor"), r.statusColor},
          {QStringLiteral("statusFill"), r.statusFill},
          {QStringLiteral("noteLabel"), r.noteLabel},
          {QStringLiteral("noteColor"), r.noteColor},
          {QStringLiteral("noteFill"), r.noteFill},
          {QStringLiteral("open"), r.open},
          {QStringLiteral("detail"), r.detail}};
}

}  // namespace

// Rows beyond the end of the mask are hidden rather than read out of bounds, so an empty or
// shorter mask simply shows fewer documents.
bool GstReconVisibleModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  return mask_ && sourceRow >= 0 && sourceRow < static_cast<int>(mask_->size()) && (*mask_)[sourceRow];
}

// Passes on the client's own task without awaiting it. The program-wide instance is looked up only
// when no client was given.
QCoro::Task<gst_engine::GstRecon> GstReconServices::reconcile(QString companyId, QString fy) {
  gst_engine::GstScraperService& client = client_ ? *client_ : gst_engine::GstScraperService::instance();
  return client.reconcile2A2B(std::move(companyId), std::move(fy));
}

void GstReconServices::copyText(const QString& value) {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(value);
}

GstReconciliationScreenState::GstReconciliationScreenState(QObject* parent)
    : GstReconciliationScreenState(std::make_shared<GstReconServices>(), parent) {}

GstReconciliationScreenState::GstReconciliationScreenState(GstReconServicesPtr services, QObject* parent)
    : OneSignalScreenState(parent), services_(std::move(services)), dark_(AppBrightness::instance().dark()) {
  chipsModel_ = new KeyedListModel<GstReconChip>(
      {{"key", &GstReconChip::key},
       {"text", &GstReconChip::text},
       {"selected", &GstReconChip::selected}},
      [](const GstReconChip& r) { return r.key; }, this);
  chipsModel_->setRows(chips());
  // Both the counts and the selected chip change on paths that end in refilter, which emits this
  // signal once its results are complete.
  connect(this, &GstReconciliationScreenState::filtered, this, [this] { chipsModel_->setRows(chips()); });

  yearOptionsModel_ = new KeyedListModel<GstReconYearOption>(
      {{"value", &GstReconYearOption::value},
       {"label", &GstReconYearOption::label}},
      [](const GstReconYearOption& r) { return r.value; }, this);
  // Before the first reply this is the single entry "All years".
  yearOptionsModel_->setRows(yearOptions());
  connect(this, &GstReconciliationScreenState::changed, this, [this] { yearOptionsModel_->setRows(yearOptions()); });

  docModel_ = new KeyedListModel<GstReconDocRow>(
      {{"docKey", &GstReconDocRow::docKey},
       {"docIndex", &GstReconDocRow::index},
       {"titleWithSupplier", &GstReconDocRow::titleWithSupplier},
       {"titleAlone", &GstReconDocRow::titleAlone},
       {"lineWithSupplier", &GstReconDocRow::lineWithSupplier},
       {"lineAlone", &GstReconDocRow::lineAlone},
       {"taxText", &GstReconDocRow::taxText},
       {"statusLabel", &GstReconDocRow::statusLabel},
       {"statusColor", &GstReconDocRow::statusColor},
       {"statusFill", &GstReconDocRow::statusFill},
       {"noteLabel", &GstReconDocRow::noteLabel},
       {"noteColor", &GstReconDocRow::noteColor},
       {"noteFill", &GstReconDocRow::noteFill},
       {"open", &GstReconDocRow::open},
       {"detail", &GstReconDocRow::detail}},
      [](const GstReconDocRow& r) { return r.docKey; }, this);
  visibleModel_ = new GstReconVisibleModel(this);
  // The proxy keeps a pointer to the member itself, so later reassignments of mask_ need no new
  // call. It is set before the source model because without a mask the filter rejects each row.
  visibleModel_->setMask(&mask_);
  visibleModel_->setSourceModel(docModel_);
  groupModel_ = new KeyedListModel<GstReconGroupRow>(
      {{"groupKey", &GstReconGroupRow::groupKey},
       {"title", &GstReconGroupRow::title},
       {"subtitle", &GstReconGroupRow::subtitle},
       {"taxText", &GstReconGroupRow::taxText},
       {"open", &GstReconGroupRow::open},
       {"docs", &GstReconGroupRow::docs}},
      [](const GstReconGroupRow& r) { return r.groupKey; }, this);
  connect(&AppBrightness::instance(), &AppBrightness::changed, this,
          [this] { setDark(AppBrightness::instance().dark()); });
  // install emits filtered but not changed. The year list, band and headline hang on changed, so
  // they learn of a new reply through these two forwarded signals, as canReload does of the
  // loading state.
  connect(this, &ScreenState::loadingChanged, this, &GstReconciliationScreenState::changed);
  connect(this, &ScreenState::errorTextChanged, this, &GstReconciliationScreenState::changed);
}

GstReconciliationScreenState::~GstReconciliationScreenState() = default;

// A status outside the table is shown by its raw key instead of being left blank.
QString GstReconciliationScreenState::statusLabel(const QString& status) {
  for (const MatchStatus& s : kStatuses)
    if (status == QLatin1String(s.key)) return text(s.label);
  return status;
}

QColor GstReconciliationScreenState::statusColor(const QString& status, bool dark) {
  for (const MatchStatus& s : kStatuses)
    if (status == QLatin1String(s.key)) return QColor::fromRgba(s.color);
  return gstRoleColor(GstRole::MutedText, dark);
}

// Only INV and CN are tested by name; whatever else arrives is labelled a debit note. docRow takes
// the empty result as "no note pill".
QString GstReconciliationScreenState::noteLabel(const QString& docType) {
  if (docType == u"INV") return {};
  return docType == u"CN" ? QStringLiteral("Credit note") : QStringLiteral("Debit note");
}

QColor GstReconciliationScreenState::pillFill(const QColor& color) {
  QColor c = color;
  c.setAlphaF(0.12f);
  return c;
}

QString GstReconciliationScreenState::rupees(double amount) { return QStringLiteral("₹ ") + gst_recon::gstIndianMoney(amount); }

// The lines come in two shapes, told apart by "compare": true gives label, a2, b2, diff and
// diffRed; false gives label, value and copyable. A view must check the flag before reading a
// line.
QVariantMap GstReconciliationScreenState::detailOf(const GstReconRow& r) {
  QVariantMap out;
  out[QStringLiteral("remark")] = r.remark;
  // A document present on both sides but without differences gets the plain list, since its two
  // columns would have nothing to contrast.
  const bool compare = r.a2 && r.b2 && !r.diff.isEmpty();
  out[QStringLiteral("compare")] = compare;
  const QMap<QString, double> amounts = {{QStringLiteral("taxable"), r.taxable}, {QStringLiteral("igst"), r.igst},
                                         {QStringLiteral("cgst"), r.cgst},       {QStringLiteral("sgst"), r.sgst},
                                         {QStringLiteral("cess"), r.cess},       {QStringLiteral("invValue"), r.invValue}};
  QVariantList lines;
  for (const Field& f : kFields) {
    const QString key = text(f.key);
    if (compare) {
      const double a = r.a2->value(key, 0.0);
      const double b = r.b2->value(key, 0.0);
      // A field that is zero on both sides is dropped: with IGST 1800 and no CGST on either side,
      // the IGST line stays and the CGST line goes.
      if (a == 0 && b == 0) continue;
      QString diff = QStringLiteral("—");
      bool red = false;
      // Only fields named in diff count as differing; the others keep the dash. A difference of
      // 250 gets a "+" in front, while the sign of a negative one is left to gstIndianMoney.
      if (const auto it = r.diff.constFind(key); it != r.diff.cend()) {
        diff = (*it > 0 ? QStringLiteral("+") : QString()) + gst_recon::gstIndianMoney(*it);
        red = true;
      }
      lines.append(QVariantMap{{QStringLiteral("label"), text(f.label)},
                               {QStringLiteral("a2"), gst_recon::gstIndianMoney(a)},
                               {QStringLiteral("b2"), gst_recon::gstIndianMoney(b)},
                               {QStringLiteral("diff"), diff},
                               {QStringLiteral("diffRed"), red}});
    } else {
      const double v = amounts.value(key);
      // These two lines stay even at zero, so the plain list has at least two entries; the tax
      // fields appear only when they hold an amount.
      const bool always = key == u"taxable" || key == u"invValue";
      if (!always && v == 0) continue;
      lines.append(fact(text(f.label), rupees(v)));
    }
  }
  out[QStringLiteral("lines")] = lines;
  const auto yesNo = [](bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); };
  QVariantList facts{fact(QStringLiteral("GSTIN"), r.ctin, true), fact(QStringLiteral("Document"), r.docNo, true),
                     fact(QStringLiteral("Date"), r.docDate), fact(QStringLiteral("In 2A"), yesNo(r.in2A)),
                     fact(QStringLiteral("In 2B"), yesNo(r.in2B))};
  if (!r.r1Date.isEmpty()) facts.append(fact(QStringLiteral("Supplier filed GSTR-1"), r.r1Date));
  if (!r.filed3B.isEmpty()) facts.append(fact(QStringLiteral("Supplier GSTR-3B"), r.filed3B));
  if (!r.itcAvailable.isEmpty()) facts.append(fact(QStringLiteral("ITC available"), r.itcAvailable));
  out[QStringLiteral("facts")] = facts;
  return out;
}

// Does not read anew: the reply on show stays until the next reload, which passes the new id. Set
// the company before start().
void GstReconciliationScreenState::setCompanyId(const QString& id) {
  if (id == companyId_) return;
  companyId_ = id;
  Q_EMIT changed();
}

void GstReconciliationScreenState::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  // Only an unknown status takes its colour from the brightness.
  if (reply_) {
    // Documents come first, because open groups copy their tiles out of the document model.
    // Without a reply neither rebuild may run from here, as docRow dereferences it.
    rebuildDocs();
    if (grouped_) rebuildGroups();
  }
  Q_EMIT changed();
}

void GstReconciliationScreenState::start() {
  // Must be set before reload(), which returns at once while the page is not started.
  started_ = true;
  setShown(true);
  reload();
}

void GstReconciliationScreenState::close() {
  // From here on reload() does nothing and pickYear() only records the year. The reply, filters
  // and open keys are not cleared here.
  started_ = false;
  setShown(false);
}

void GstReconciliationScreenState::reload() {
  if (!started_) return;
  launchAndLog(load(), QStringLiteral("[GstRecon] "));
}

void GstReconciliationScreenState::pickYear(const QString& financialYear) {
  // An empty choice means all years. The same year picked again is not filtered out, so it reads
  // once more.
  fy_ = financialYear.isEmpty() ? kAll : financialYear;
  Q_EMIT changed();
  reload();
}

// The base class must be named: an unqualified reload() would find this class's own method, which
// itself launches load().
QCoro::Task<void> GstReconciliationScreenState::load() { co_await ScreenState::reload(); }

// The typed reply does not travel in the returned Json, which stays empty; it waits in read_ until
// acceptReply takes it.
QCoro::Task<Json> GstReconciliationScreenState::fetch() {
  // The page may be destroyed while the read is suspended, so after the co_await members are
  // reached only through this guarded pointer.
  QPointer<GstReconciliationScreenState> self(this);
  readFailure_.clear();
  try {
    if (!services_) throw std::runtime_error("no engine client");
    // The company and year are passed by value, so changing either during the read does not alter
    // the request under way.
    auto job = services_->reconcile(companyId_, fy_);
    GstRecon reply = co_await std::move(job);
    if (self) self->read_ = std::move(reply);
  } catch (...) {
    // The previous reply stays; the error view hides it.
    if (self) self->readFailure_ = gst_engine::gstUserMessage(std::current_exception(), QStringLiteral("load the 2A vs 2B comparison"));
    // Rethrown so that the caller still sees a failure; failureText later returns the sentence
    // stored here.
    throw;
  }
  co_return Json();
}

bool GstReconciliationScreenState::acceptReply(const Json&) {
  if (!read_) throw std::runtime_error("no comparison read");
  // Installed even when it has no rows, for which the result is then false. The reset afterwards
  // drops the moved-from value, so one read cannot be accepted twice.
  install(std::move(*read_));
  read_.reset();
  return !reply_->rows.empty();
}

// The exception is ignored because fetch has already worded the failure while it was being
// handled.
QString GstReconciliationScreenState::failureText(const std::exception&) { return readFailure_; }

void GstReconciliationScreenState::install(GstRecon reply) {
  reply_ = std::move(reply);
  // Bound to the stored reply after the move; the parameter no longer holds the rows. Search,
  // status and open keys are left alone, so they carry over to the new reply.
  const auto& rows = reply_->rows;
  haystacks_.clear();
  haystacks_.reserve(rows.size());
  docKeys_.clear();
  docKeys_.reserve(rows.size());
  groupOf_.clear();
  groupOf_.reserve(rows.size());
  groupKeys_.clear();
  QHash<QString, int> groupAt;
  problems_ = 0;
  for (const GstReconRow& r : rows) {
    haystacks_.push_back({r.supplier.toLower(), r.ctin.toLower(), r.docNo.toLower()});
    docKeys_.push_back(docKeyOf(r));
    // Groups are numbered in order of first appearance: rows of suppliers A, B, A give groupKeys_
    // {A, B} and groupOf_ {0, 1, 0}.
    const QString key = groupKeyOf(r);
    auto at = groupAt.constFind(key);
    if (at == groupAt.cend()) {
      at = groupAt.insert(key, int(groupKeys_.size()));
      groupKeys_.push_back(key);
    }
    groupOf_.push_back(*at);
    // Counted over the whole reply, whatever the current filter, for the "Needs attention" chip.
    if (r.isProblem()) ++problems_;
  }
  // The filter reads the mask: it must stand for the new rows before the model shows them.
  mask_.assign(rows.size(), 0);
  // Must run before refilter, whose group rebuild reads document rows by reply position and would
  // otherwise meet those of the previous reply.
  rebuildDocs();
  refilter();
}

GstReconDocRow GstReconciliationScreenState::docRow(int index) const {
  const GstReconRow& r = reply_->rows[size_t(index)];
  GstReconDocRow d;
  d.docKey = docKeys_[size_t(index)];
  d.index = index;
  // A row without a supplier name is titled by its document number.
  d.titleWithSupplier = r.supplier.isEmpty() ? r.docNo : r.supplier;
  d.titleAlone = r.docNo;
  d.lineWithSupplier = r.docNo + kDot + r.docDate + kDot + r.pos;
  d.lineAlone = r.docDate + kDot + r.pos;
  d.taxText = rupees(r.tax);
  d.statusLabel = statusLabel(r.status);
  d.statusColor = statusColor(r.status, dark_);
  d.statusFill = pillFill(d.statusColor);
  d.noteLabel = noteLabel(r.docType);
  if (!d.noteLabel.isEmpty()) {
    d.noteColor = noteColor();
    d.noteFill = pillFill(d.noteColor);
  }
  d.open = openDocs_.contains(d.docKey);
  // Built only for open rows, so closed ones cost no detail; toggleDoc makes the row again when it
  // opens.
  if (d.open) d.detail = detailOf(r);
  return d;
}

void GstReconciliationScreenState::rebuildDocs() {
  std::vector<GstReconDocRow> rows;
  rows.reserve(reply_->rows.size());
  // Rows are added in reply order, which makes a model row number equal to a reply position. The
  // mask and rebuildGroups both rely on that.
  for (int i = 0; i < static_cast<int>(reply_->rows.size()); ++i) rows.push_back(docRow(i));
  docModel_->setRows(std::move(rows));
}

void GstReconciliationScreenState::refilter() {
  visible_.clear();
  visibleTaxable_ = visibleTax_ = 0;
  if (reply_) {
    // Trimmed and lower-cased to match the haystacks, so a search of blanks alone filters nothing
    // out.
    const QString needle = search_.trimmed().toLower();
    const auto& rows = reply_->rows;
    mask_.assign(rows.size(), 0);
    const bool all = status_ == kAll, problems = status_ == kProblems;
    for (size_t i = 0; i < rows.size(); ++i) {
      const GstReconRow& r = rows[i];
      // Three cases: ALL passes each row, PROBLEMS asks isProblem(), and another key must equal
      // the row's status.
      if (!all && (problems ? !r.isProblem() : r.status != status_)) continue;
      if (!needle.isEmpty()) {
        const auto& h = haystacks_[i];
        // One of supplier, GSTIN or document number must contain the whole needle; text that would
        // span two of them does not match.
        if (!h[0].contains(needle) && !h[1].contains(needle) && !h[2].contains(needle)) continue;
      }
      mask_[i] = 1;
      visible_.push_back(int(i));
      visibleTaxable_ += r.taxable;
      visibleTax_ += r.tax;
    }
  } else {
    mask_.clear();
  }
  // The proxy reads the mask during this call, so the mask has to be finished first.
  visibleModel_->refilter();
  // While grouping is off the groups are left as they were; toggleGrouping brings them up to date
  // when it is turned on.
  if (grouped_) rebuildGroups();
  Q_EMIT filtered();
}

// Works from visible_, so a group's total and count cover only documents passing the filter, and a
// supplier with none of them has no group.
void GstReconciliationScreenState::rebuildGroups() {
  struct Gathered {
    int group = 0;
    std::vector<int> members;
    double tax = 0;
  };
  std::vector<Gathered> gathered;
  if (reply_) {
    std::vector<int> at(groupKeys_.size(), -1);  // a group's place in `gathered`, in order of first document
    for (int i : visible_) {
      const int group = groupOf_[size_t(i)];
      // With visible documents of groups 4, 1, 4, the first two take places 0 and 1 and the third
      // finds place 0 again. A place is kept as an index because growing the vector would
      // invalidate pointers into it.
      int& place = at[size_t(group)];
      if (place < 0) {
        place = int(gathered.size());
        gathered.push_back({group, {}, 0});
      }
      Gathered& g = gathered[size_t(place)];
      g.members.push_back(i);
      g.tax += reply_->rows[size_t(i)].tax;
    }
  }
  // Equal totals keep the order their first documents came in.
  std::stable_sort(gathered.begin(), gathered.end(), [](const Gathered& a, const Gathered& b) { return a.tax > b.tax; });
  std::vector<GstReconGroupRow> rows;
  rows.reserve(gathered.size());
  for (const Gathered& g : gathered) {
    // There is always a first member: an entry is created only when a document is about to join
    // it.
    const GstReconRow& first = reply_->rows[size_t(g.members.front())];
    GstReconGroupRow row;
    row.groupKey = groupKeys_[size_t(g.group)];
    // An import's bill of entry names neither a supplier nor a GSTIN: it goes by its number, as its tile does.
    row.title = !first.supplier.isEmpty() ? first.supplier : !first.ctin.isEmpty() ? first.ctin : first.docNo;
    row.subtitle = (first.ctin.isEmpty() ? QString() : first.ctin + kDot) + QString::number(g.members.size()) +
                   QStringLiteral(" document(s)");
    row.taxText = rupees(g.tax);
    row.open = openGroups_.contains(row.groupKey);
    // The tiles are copies, so a change to the document model reaches an open group only through
    // another rebuild.
    if (row.open)
      for (int i : g.members) row.docs.append(tileMap(docModel_->at(i)));
    rows.push_back(std::move(row));
  }
  groupModel_->setRows(std::move(rows));
}

void GstReconciliationScreenState::typeSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  refilter();
}

void GstReconciliationScreenState::selectStatus(const QString& key) {
  bool known = false;
  for (const Chip& c : kChips) known = known || key == QLatin1String(c.key);
  // Selecting the chip already selected keeps it: there is always one status filter.
  if (!known || key == status_) return;
  status_ = key;
  refilter();
}

void GstReconciliationScreenState::toggleGrouping() {
  grouped_ = !grouped_;
  // Needed when switching on, since searches made in the flat view skipped the groups. The signal
  // follows because the grouped property notifies through it.
  rebuildGroups();
  Q_EMIT filtered();
}

void GstReconciliationScreenState::toggleGroup(const QString& groupKey) {
  // QSet::remove returns true if the key was there, so one test closes an open group or opens a
  // closed one. The key outlives filtering: a group that disappears and returns is still open.
  if (!openGroups_.remove(groupKey)) openGroups_.insert(groupKey);
  rebuildGroups();
}

void GstReconciliationScreenState::toggleDoc(const QString& docKey) {
  if (!reply_) return;
  if (!openDocs_.remove(docKey)) openDocs_.insert(docKey);
  // Only the rows of that key change; the model passes on only those.
  std::vector<GstReconDocRow> rows = docModel_->rows();
  for (GstReconDocRow& r : rows)
    if (r.docKey == docKey) r = docRow(r.index);
  docModel_->setRows(std::move(rows));
  // Open groups hold copies of the tiles, so they must be made again after the model has the new
  // row.
  if (grouped_) rebuildGroups();
}

void GstReconciliationScreenState::copy(const QString& value) {
  if (services_) services_->copyText(value);
  MessageHelper::show(this, MessageHelper::Kind::Info, QStringLiteral("Copied ") + value, 2s);
}

std::vector<GstReconYearOption> GstReconciliationScreenState::yearOptions() const {
  std::vector<GstReconYearOption> out{{kAll, QStringLiteral("All years")}};
  if (reply_)
    for (const QString& y : reply_->financialYears) out.push_back({y, y});
  return out;
}

int GstReconciliationScreenState::yearIndex() const {
  if (fy_ == kAll || !reply_) return 0;
  const int at = int(reply_->financialYears.indexOf(fy_));
  // The +1 allows for "All years" in front: with years {2024-25, 2023-24}, picking 2023-24 is
  // found at 1 and gives 2. A year the reply does not list gives 0.
  return at < 0 ? 0 : at + 1;
}

QString GstReconciliationScreenState::yearLabel() const {
  const auto options = yearOptions();
  const int at = yearIndex();
  return at >= 0 && at < int(options.size()) ? options[at].label : QString();
}

// Counts describe the whole reply, so typing a search leaves them unchanged. Without a reply there
// are no chips.
std::vector<GstReconChip> GstReconciliationScreenState::chips() const {
  std::vector<GstReconChip> out;
  if (!reply_) return out;
  for (const Chip& c : kChips) {
    const QString key = text(c.key);
    qint64 count = 0;
    if (key == kProblems) count = problems_;
    else if (key == kAll) count = qint64(reply_->rows.size());
    else count = reply_->byStatus.value(key).count;
    out.push_back({key, text(c.label) + QStringLiteral("  ") + QString::number(count), key == status_});
  }
  return out;
}

GstReconBand GstReconciliationScreenState::band() const {
  if (!reply_ || reply_->unreadableFiles == 0) return {};
  const qint64 n = reply_->unreadableFiles;
  QStringList shown = reply_->unreadableFileList.mid(0, 6);
  // Signed on purpose of the test below: 8 names give 2 and "and 2 more", while 4 names give -2
  // and no text.
  const qsizetype beyond = reply_->unreadableFileList.size() - 6;
  return {true,
          n == 1 ? QStringLiteral("1 return file") : QString::number(n) + QStringLiteral(" return files"),
          QStringLiteral(" could not be read — these exceptions are overstated"),
          QStringLiteral("Every document in an unreadable GSTR-2A file is counted here as “only in 2B”, and every "
                         "document in an unreadable GSTR-2B file as “only in 2A”. Download those months again "
                         "before acting on this list."),
          shown,
          beyond > 0 ? QStringLiteral("and ") + QString::number(beyond) + QStringLiteral(" more") : QString()};
}

// The four status tiles carry a dot and a tax amount; the plain ones after them have only a label
// and a count, so a view must allow for the missing keys.
GstReconHeadline GstReconciliationScreenState::headline() const {
  if (!reply_) return {};
  QVariantList tiles;
  for (const MatchStatus& s : kStatuses) {
    const gst_engine::GstReconBucket b = reply_->byStatus.value(text(s.key));
    tiles.append(QVariantMap{{QStringLiteral("label"), text(s.label)},
                             {QStringLiteral("dot"), QColor::fromRgba(s.color)},
                             {QStringLiteral("count"), QString::number(b.count)},
                             {QStringLiteral("tax"), rupees(b.tax)}});
  }
  const auto plain = [](const QString& label, qint64 n) {
    return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("count"), QString::number(n)}};
  };
  tiles.append(plain(QStringLiteral("Suppliers"), reply_->suppliers));
  // These two tiles appear only above zero, whereas the supplier count is shown even at zero.
  if (reply_->notFiled3B > 0) tiles.append(plain(QStringLiteral("Supplier 3B not filed"), reply_->notFiled3B));
  if (reply_->itcBlocked > 0) tiles.append(plain(QStringLiteral("ITC blocked"), reply_->itcBlocked));
  return {QStringLiteral("INPUT CREDIT AT RISK"), rupees(reply_->atRiskTax),
          QStringLiteral("of ₹ ") + gst_recon::gstIndianMoney(reply_->total.tax) + QStringLiteral(" total tax"),
          QStringLiteral("Tax shown in GSTR-2A that your GSTR-2B does not let you claim yet, plus "
                         "documents whose values do not agree."),
          tiles};
}

// The footer follows the chip and the search through refilter's results, unlike the headline,
// which covers the whole reply.
QString GstReconciliationScreenState::footerCount() const {
  return QString::number(visible_.size()) + QStringLiteral(" document(s) shown");
}
QString GstReconciliationScreenState::footerTaxable() const { return QStringLiteral("Taxable ") + rupees(visibleTaxable_); }
QString GstReconciliationScreenState::footerTax() const { return QStringLiteral("Tax ") + rupees(visibleTax_); }
