/*
 * Runs the sheet on which the user gets companies opened in Tally before their vouchers are
 * posted. Free functions turn row states into texts, colours and the final outcome; the state
 * object owns the rows, and refresh() rebuilds the cards from them. A row becomes loaded through
 * repoll(), which asks Tally at every beat, or through autoLoad(), which drives the bot for one
 * row. While a load runs, busy_ keeps further loads and new polls from starting. Once stop()
 * clears shown_, answers that arrive late are dropped.
 */
#include "company_preflight_sheet.h"

#include <QTimer>
#include <QUrl>

#include "core/async.h"
#include "kits/base/dialog_host.h"
#include "kits/base/app_brightness.h"
#include "utils/app_config.h"

using namespace Qt::StringLiterals;

namespace company_preflight {

namespace {
const QString kEllipsis(QChar(0x2026));

// A failed row still counts as waiting: the user has to load it or skip it before the sheet can go
// on.
bool waiting(PreflightRowState s) { return s != PreflightRowState::loaded && s != PreflightRowState::skipped; }
}  // namespace

// Needs every row settled and at least one company to post to. Loaded and skipped together pass;
// two skipped rows pass only when another company was already loaded before the sheet opened; one
// failed row blocks in every case.
bool canProceed(const QList<PreflightRowState>& states, bool anyAlreadyLoaded) {
  for (PreflightRowState s : states)
    if (waiting(s)) return false;
  if (anyAlreadyLoaded) return true;
  for (PreflightRowState s : states)
    if (s == PreflightRowState::loaded) return true;
  return false;
}

// Counts with the same waiting() test as canProceed(). For failed, loading and loaded it counts 2
// and says "Waiting on 2 companies" with an ellipsis; with one of them left it uses the singular.
QString footerStatus(const QList<PreflightRowState>& states) {
  qsizetype n = 0;
  for (PreflightRowState s : states)
    if (waiting(s)) ++n;
  if (n == 0) return u"Ready."_s;
  return u"Waiting on "_s + QString::number(n) + (n == 1 ? u" company"_s : u" companies"_s) + kEllipsis;
}

// Empty when there is nothing to list. Two companies A and B give "2 companies already loaded: A,
// B".
QString alreadyLoadedSummary(const QList<TargetCompany>& alreadyLoaded) {
  if (alreadyLoaded.isEmpty()) return {};
  QStringList names;
  for (const TargetCompany& c : alreadyLoaded) names << c.name;
  const qsizetype n = alreadyLoaded.size();
  return QString::number(n) + (n == 1 ? u" company"_s : u" companies"_s) + u" already loaded: "_s +
         names.join(u", "_s);
}

QString caption(qsizetype targets) {
  return targets == 1 ? u"Open this company in Tally to post its vouchers:"_s
                      : u"Open these companies in Tally to post their vouchers:"_s;
}

QString badgeText(PreflightRowState state) {
  switch (state) {
    case PreflightRowState::notLoaded: return u"NOT LOADED"_s;
    case PreflightRowState::loading: return u"LOADING"_s + kEllipsis;
    case PreflightRowState::loaded: return u"LOADED"_s;
    case PreflightRowState::failed: return u"FAILED"_s;
    case PreflightRowState::skipped: return u"SKIPPED"_s;
  }
  // Reached only by a value that no case names; the badge then has no text.
  return {};
}

QString badgeIcon(PreflightRowState state) {
  switch (state) {
    case PreflightRowState::notLoaded: return u"remove-circle"_s;
    case PreflightRowState::loading: return u"sync"_s;
    case PreflightRowState::loaded: return u"check-circle"_s;
    case PreflightRowState::failed: return u"error"_s;
    case PreflightRowState::skipped: return u"block"_s;
  }
  return {};
}

QStringList manualStepTexts(const QString& companyName) {
  const QString q(QLatin1Char('"'));
  return {u"Press Alt + F3 in Tally. The Select Company dialog opens with the search field already focused."_s,
          u"Type "_s + q + companyName + q +
              u" straight into the search field — Tally filters the list as you type. Avoid Backspace on an "
              u"empty field (it jumps out of the dialog) and avoid pressing S (it triggers "_s +
              q + u"Select from Drive"_s + q + u")."_s,
          u"If needed, use the arrow keys to highlight the right row."_s,
          u"Press Enter on the highlighted row to load it."_s};
}

// Companies loaded beforehand come first, then the rows loaded on the sheet, in row order. A GUID
// enters `ready` once even when it stands in both lists or on two rows, and `skipped` is kept free
// of repeats in the same way.
PreflightOutcome confirmed(const QList<TargetCompany>& alreadyLoaded, const QList<PreflightRow>& rows) {
  PreflightOutcome out;
  auto add = [&out](const QString& guid) {
    if (!out.ready.contains(guid)) out.ready << guid;
  };
  for (const TargetCompany& c : alreadyLoaded) add(c.guid);
  for (const PreflightRow& r : rows)
    if (r.state == PreflightRowState::loaded) add(r.target.guid);
  for (const PreflightRow& r : rows)
    if (r.state == PreflightRowState::skipped && !out.skipped.contains(r.target.guid)) out.skipped << r.target.guid;
  return out;
}

// Both lists stay empty, so a caller has to read `cancelled` to tell this from an outcome without
// companies.
PreflightOutcome cancelled() {
  PreflightOutcome out;
  out.cancelled = true;
  return out;
}

// The keys must match those fromVariant() reads, since the outcome crosses QML as this map. All
// three are written even for empty lists, so the map itself is never empty, which
// showCompanyPreflightSheet() relies on.
QVariantMap toVariant(const PreflightOutcome& o) {
  return {{u"ready"_s, o.ready}, {u"skipped"_s, o.skipped}, {u"cancelled"_s, o.cancelled}};
}

// A missing key reads as an empty list or as false, without an error.
PreflightOutcome fromVariant(const QVariantMap& map) {
  PreflightOutcome o;
  o.ready = map.value(u"ready"_s).toStringList();
  o.skipped = map.value(u"skipped"_s).toStringList();
  o.cancelled = map.value(u"cancelled"_s).toBool();
  return o;
}

RowTint tint(PreflightRowState state, bool dark) {
  auto c = [](const char* hex) { return QColor(QLatin1String(hex)); };
  switch (state) {
    case PreflightRowState::notLoaded:
      return dark ? RowTint{c("#2b2313"), c("#6b5322"), c("#3d301a"), c("#f5c76a")}
                  : RowTint{c("#fff8e6"), c("#f2d18b"), c("#fdebc2"), c("#8a5300")};
    case PreflightRowState::loading:
      return dark ? RowTint{c("#16213a"), c("#2f4c80"), c("#1e2e50"), c("#9dbcf8")}
                  : RowTint{c("#eef4ff"), c("#b9d0fb"), c("#dce8fe"), c("#1d4ed8")};
    case PreflightRowState::loaded:
      return dark ? RowTint{c("#132a1e"), c("#2d6b48"), c("#1b3a29"), c("#7edba2")}
                  : RowTint{c("#ecfaf1"), c("#a8e0bc"), c("#d3f3df"), c("#166534")};
    case PreflightRowState::failed:
      return dark ? RowTint{c("#2e1717"), c("#7a3131"), c("#421f1f"), c("#f7a8a8")}
                  : RowTint{c("#fef0f0"), c("#f5b5b5"), c("#fddcdc"), c("#b42318")};
    case PreflightRowState::skipped:
      return dark ? RowTint{c("#23262b"), c("#454b54"), c("#30343a"), c("#bcc2cc")}
                  : RowTint{c("#f4f5f7"), c("#d5d9df"), c("#e6e8ec"), c("#4b5563")};
  }
  return {};
}

}  // namespace company_preflight

namespace {

// The beat used when the services supply none: a repeating timer whose timeout is passed on as
// beat(). The timer is a member, so it goes with the beat, and the beat goes with its owner.
class TimerBeat final : public PreflightBeat {
 public:
  explicit TimerBeat(QObject* owner) : PreflightBeat(owner) {
    connect(&timer_, &QTimer::timeout, this, &PreflightBeat::beat);
  }
  void start(std::chrono::milliseconds every) override {
    timer_.setInterval(every);
    timer_.start();
  }
  void stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace

CompanyPreflightSheetState::CompanyPreflightSheetState(QObject* parent)
    : QObject(parent),
      cards_(new KeyedListModel<PreflightCardRow>(
          {{"rowKey", &PreflightCardRow::rowKey},
           {"name", &PreflightCardRow::name},
           {"badge", &PreflightCardRow::badge},
           {"badgeIcon", &PreflightCardRow::badgeIcon},
           {"fill", &PreflightCardRow::fill},
           {"edge", &PreflightCardRow::border},
           {"badgeFill", &PreflightCardRow::badgeFill},
           {"ink", &PreflightCardRow::ink},
           {"message", &PreflightCardRow::message},
           {"messageItalic", &PreflightCardRow::messageItalic},
           {"offersActions", &PreflightCardRow::offersActions},
           {"loading", &PreflightCardRow::loading},
           {"loadEnabled", &PreflightCardRow::loadEnabled},
           {"stepsEnabled", &PreflightCardRow::stepsEnabled},
           {"skipEnabled", &PreflightCardRow::skipEnabled},
           {"loadLabel", &PreflightCardRow::loadLabel},
           {"stepsLabel", &PreflightCardRow::stepsLabel},
           {"stepsIcon", &PreflightCardRow::stepsIcon},
           {"showSteps", &PreflightCardRow::showSteps},
           {"steps", &PreflightCardRow::steps}},
          [](const PreflightCardRow& r) { return r.rowKey; }, this)) {
  // The card colours are computed here and stored in the rows, so a theme change has to rebuild
  // them. Before start() there are no rows, and this only sets an empty list.
  connect(&AppBrightness::instance(), &AppBrightness::changed, this, &CompanyPreflightSheetState::refresh);
}

// The beat made in start() is given this object as its parent, and children are deleted after this
// body, so the beat can still be stopped here.
CompanyPreflightSheetState::~CompanyPreflightSheetState() { stop(); }

// Works once per object: started_ is not cleared by stop(), so a second call changes nothing. That
// also fixes the number and order of the rows, which lets the row keys and the indexes held across
// waits stay valid.
void CompanyPreflightSheetState::start(QList<TargetCompany> alreadyLoaded, QList<TargetCompany> targets) {
  if (started_) return;
  started_ = true;
  shown_ = true;
  alreadyLoaded_ = std::move(alreadyLoaded);
  rows_.clear();
  for (const TargetCompany& t : targets) rows_.append(PreflightRow{t, PreflightRowState::notLoaded, std::nullopt, false});
  const QString url = AppConfig::tallyUrl();
  // Each service falls back to the program's own when its factory is empty. The checker and the
  // bot are held as shared pointers, so that a running call can keep its own hold on them.
  checker_ = services_.checkerFactory
                 ? std::shared_ptr<TallyCompanyPreflightService>(services_.checkerFactory(url))
                 : std::make_shared<TallyCompanyPreflightService>(url, TallyCompanyPreflightService::kDefaultTimeout);
  bot_ = std::make_shared<TallyCompanyLoadBot>(services_.botProbeFactory);
  beat_ = services_.makeBeat ? services_.makeBeat(this) : new TimerBeat(this);
  connect(beat_, &PreflightBeat::beat, this, [this] { launchAndLog(repoll(), u"[PREFLIGHT] "_s); });
  // The first look at Tally is one beat after the sheet opens: the caller has just asked it.
  beat_->start(company_preflight::kPollEvery);
  refresh();
}

// Clearing shown_ matters as much as stopping the beat: a check or load already under way is not
// aborted, but it tests shown_ when it returns and leaves the rows alone.
void CompanyPreflightSheetState::stop() {
  shown_ = false;
  if (beat_) beat_->stop();
}

// Turns a row key back into its position. Text that is not a number, or a number out of range,
// gives -1: with two rows "1" gives 1, while "2" and "x" give -1.
int CompanyPreflightSheetState::indexOf(const QString& rowKey) const {
  bool ok = false;
  const int i = rowKey.toInt(&ok);
  return ok && i >= 0 && i < rows_.size() ? i : -1;
}

QString CompanyPreflightSheetState::summary() const { return company_preflight::alreadyLoadedSummary(alreadyLoaded_); }
QString CompanyPreflightSheetState::caption() const { return company_preflight::caption(rows_.size()); }

QString CompanyPreflightSheetState::footerStatus() const {
  QList<PreflightRowState> states;
  for (const PreflightRow& r : rows_) states << r.state;
  return company_preflight::footerStatus(states);
}

// Any company loaded before the sheet opened is enough for the "at least one loaded" part, so the
// user may then skip all the rows.
bool CompanyPreflightSheetState::canProceed() const {
  QList<PreflightRowState> states;
  for (const PreflightRow& r : rows_) states << r.state;
  return company_preflight::canProceed(states, !alreadyLoaded_.isEmpty());
}

QColor CompanyPreflightSheetState::summaryInk() const {
  return company_preflight::tint(PreflightRowState::loaded, AppBrightness::instance().dark()).ink;
}

QColor CompanyPreflightSheetState::confirmFill() const {
  return QColor(AppBrightness::instance().dark() ? "#0f9488" : "#0f766e");
}

// Amber is the notLoaded tint, taken from tint() so that it follows the badges in both themes.
QColor CompanyPreflightSheetState::amberFill() const {
  return company_preflight::tint(PreflightRowState::notLoaded, AppBrightness::instance().dark()).badgeFill;
}

QColor CompanyPreflightSheetState::amberInk() const {
  return company_preflight::tint(PreflightRowState::notLoaded, AppBrightness::instance().dark()).ink;
}

// Every change to rows_ or busy_ that the view should see has to be followed by this call, as the
// cards are copies. It also emits changed(), even when no card differs, since the footer and the
// buttons depend on the same rows.
void CompanyPreflightSheetState::refresh() {
  const bool dark = AppBrightness::instance().dark();
  std::vector<PreflightCardRow> cards;
  cards.reserve(rows_.size());
  for (int i = 0; i < rows_.size(); ++i) {
    const PreflightRow& r = rows_[i];
    const company_preflight::RowTint t = company_preflight::tint(r.state, dark);
    const bool loading = r.state == PreflightRowState::loading;
    PreflightCardRow c;
    // The position serves as the key, so two targets with the same GUID or name remain separate
    // cards.
    c.rowKey = QString::number(i);
    c.name = r.target.name;
    c.badge = company_preflight::badgeText(r.state);
    c.badgeIcon = company_preflight::badgeIcon(r.state);
    c.fill = t.fill;
    c.border = t.border;
    c.badgeFill = t.badgeFill;
    c.ink = t.ink;
    c.message = r.message.value_or(QString());
    c.messageItalic = loading;
    // True for notLoaded, loading and failed, the same states that waiting() counts.
    c.offersActions = r.state != PreflightRowState::loaded && r.state != PreflightRowState::skipped;
    c.loading = loading;
    // During a load this is off for the other rows and on for the loading one, where a press does
    // nothing because autoLoad() returns at once.
    c.loadEnabled = loading || !busy_;
    c.stepsEnabled = !loading;
    c.skipEnabled = !loading;
    c.loadLabel = loading ? u"Loading"_s + QChar(0x2026) : u"Load it for me"_s;
    c.stepsLabel = r.showSteps ? u"Hide steps"_s : u"Show me the steps"_s;
    c.stepsIcon = r.showSteps ? u"chevron-up"_s : u"book"_s;
    c.showSteps = r.showSteps;
    if (r.showSteps) c.steps = company_preflight::manualStepTexts(r.target.name);
    cards.push_back(std::move(c));
  }
  cards_->setRows(std::move(cards));
  Q_EMIT changed();
}

void CompanyPreflightSheetState::runAutoLoad(const QString& rowKey) {
  const int i = indexOf(rowKey);
  if (i >= 0) launchAndLog(autoLoad(i), u"[PREFLIGHT] "_s);
}

// Takes one row from notLoaded or failed to loading, waits for the bot, then settles it as loaded
// or failed. A failed row can be tried again, and the beat goes on looking for it too, so it may
// still become loaded if the user opens the company by hand.
QCoro::Task<void> CompanyPreflightSheetState::autoLoad(int index) {
  if (!shown_ || index < 0 || index >= rows_.size()) co_return;
  PreflightRow& row = rows_[index];
  // One load at a time; a row already loading or done is left alone.
  if (row.state == PreflightRowState::loading || row.state == PreflightRowState::loaded ||
      row.state == PreflightRowState::skipped || busy_)
    co_return;
  row.state = PreflightRowState::loading;
  row.message = u"Starting"_s + QChar(0x2026);
  // Set before the first wait, so a second press or a beat during the load finds it and returns.
  busy_ = true;
  refresh();

  // The sheet may be destroyed while the bot works. The guarded pointer then reads null, and the
  // local shared pointer keeps the bot alive until this coroutine ends.
  QPointer<CompanyPreflightSheetState> self(this);
  std::shared_ptr<TallyCompanyLoadBot> bot = bot_;
  auto job = bot->loadCompanyByName(row.target.name, [self, index](LoadBotEvent e) {
    if (!self || !self->shown_) return;
    self->rows_[index].message = e.message;
    self->refresh();
  });
  const bool loaded = co_await std::move(job);
  // No member may be touched before this test, as `this` may be gone by now. The row is then
  // looked up again by index.
  if (!self || !self->shown_) co_return;
  auto* me = self.data();
  me->busy_ = false;
  PreflightRow& done = me->rows_[index];
  // A re-poll already under way may have found it loaded meanwhile; loaded stays loaded.
  if (done.state == PreflightRowState::loading) done.state = loaded ? PreflightRowState::loaded : PreflightRowState::failed;
  me->refresh();
}

// Refused during a load, in line with stepsEnabled. Otherwise each call flips the steps of that
// row alone, so several rows can show theirs at once.
void CompanyPreflightSheetState::toggleManual(const QString& rowKey) {
  const int i = indexOf(rowKey);
  if (i < 0 || rows_[i].state == PreflightRowState::loading) return;
  rows_[i].showSteps = !rows_[i].showSteps;
  refresh();
}

// Only a notLoaded or failed row can be skipped. A loading row is left to the bot, and nothing
// here takes a skipped row back. Other rows may be skipped while one is loading.
void CompanyPreflightSheetState::skip(const QString& rowKey) {
  const int i = indexOf(rowKey);
  if (i < 0) return;
  PreflightRow& r = rows_[i];
  if (r.state != PreflightRowState::notLoaded && r.state != PreflightRowState::failed) return;
  r.state = PreflightRowState::skipped;
  r.message = u"Vouchers for this company will be left pending."_s;
  refresh();
}

std::optional<PreflightOutcome> CompanyPreflightSheetState::confirm() const {
  if (!canConfirm()) return std::nullopt;
  return company_preflight::confirmed(alreadyLoaded_, rows_);
}

// Gives nothing while a load runs, so the sheet can't be cancelled halfway through one;
// cancelAnswer() then hands QML an invalid value in place of a map.
std::optional<PreflightOutcome> CompanyPreflightSheetState::cancel() const {
  if (busy_) return std::nullopt;
  return company_preflight::cancelled();
}

QVariant CompanyPreflightSheetState::confirmAnswer() const {
  const std::optional<PreflightOutcome> o = confirm();
  return o ? QVariant(company_preflight::toVariant(*o)) : QVariant();
}

QVariant CompanyPreflightSheetState::cancelAnswer() const {
  const std::optional<PreflightOutcome> o = cancel();
  return o ? QVariant(company_preflight::toVariant(*o)) : QVariant();
}

// Asks Tally about the rows still notLoaded or failed and marks those it finds. `indexes` runs
// parallel to `targets`: with row 1 of three skipped, they hold 0 and 2, so the second target
// found updates row 2.
QCoro::Task<void> CompanyPreflightSheetState::repoll() {
  if (!shown_ || busy_) co_return;
  QList<int> indexes;
  QList<TargetCompany> targets;
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].state == PreflightRowState::notLoaded || rows_[i].state == PreflightRowState::failed) {
      indexes << i;
      targets << rows_[i].target;
    }
  if (targets.isEmpty()) co_return;

  QPointer<CompanyPreflightSheetState> self(this);
  // Shared, so a check still out when the sheet goes has its probe to finish with.
  std::shared_ptr<TallyCompanyPreflightService> checker = checker_;
  auto job = checker->check(targets);
  const PreflightResult result = co_await std::move(job);
  // When Tally can't be reached the rows keep their states and the next beat asks again.
  if (!self || !self->shown_ || !result.tallyReachable) co_return;
  auto* me = self.data();
  bool any = false;
  for (qsizetype k = 0; k < targets.size(); ++k) {
    const TargetCompany& t = targets[k];
    const bool found = std::any_of(result.loaded.begin(), result.loaded.end(), [&t](const TargetCompany& l) {
      // Both must match: a company with the right GUID but another name does not count as loaded.
      return l.guid == t.guid && l.name == t.name;
    });
    if (!found) continue;
    PreflightRow& row = me->rows_[indexes[k]];
    // The user may have skipped the row while the check was out, and that choice stands. A row
    // that began loading meanwhile is marked loaded, and autoLoad() then keeps it so.
    if (row.state == PreflightRowState::loaded || row.state == PreflightRowState::skipped) continue;
    row.state = PreflightRowState::loaded;
    row.message = u"Loaded."_s;
    any = true;
  }
  if (any) me->refresh();
}

// Gives none without a host or targets, or when the sheet closes without an answer. Pressing
// cancel is different: it gives an outcome with `cancelled` set.
QCoro::Task<std::optional<PreflightOutcome>> showCompanyPreflightSheet(DialogHost* host,
                                                                       QList<TargetCompany> alreadyLoaded,
                                                                       QList<TargetCompany> targets,
                                                                       CompanyPreflightServices services) {
  if (!host || targets.isEmpty()) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/CompanyPreflight/CompanyPreflightSheet.qml"_s);
  // The lists are captured by value because this runs when the host prepares the view. The
  // services must be set before start(), which reads the factories.
  request.prepare = [alreadyLoaded, targets, services](QObject* sheet) {
    if (auto* s = qobject_cast<CompanyPreflightSheetState*>(qvariant_cast<QObject*>(sheet->property("sheetState")))) {
      s->setServices(services);
      s->start(alreadyLoaded, targets);
    }
  };
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  if (!answer) co_return std::nullopt;
  const QVariantMap map = answer->toMap();
  // An answer that is not a map converts to an empty one, and so counts as no answer.
  if (map.isEmpty()) co_return std::nullopt;
  co_return company_preflight::fromVariant(map);
}

namespace {
class CompanyPreflightSheetDoor final : public PreflightSheetDoor {
 public:
  QCoro::Task<std::optional<PreflightOutcome>> open(DialogHost* host, QList<TargetCompany> alreadyLoaded,
                                                    QList<TargetCompany> targets) override {
    return showCompanyPreflightSheet(host, std::move(alreadyLoaded), std::move(targets));
  }
};
}  // namespace

// Callers that go through the door need not include the sheet. It passes no services, so the
// parameter's declared default applies.
void registerCompanyPreflightScreens() { setPreflightSheetDoor(std::make_shared<CompanyPreflightSheetDoor>()); }
