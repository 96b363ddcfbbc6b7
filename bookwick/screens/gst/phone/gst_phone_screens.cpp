/*
 * Registers the phone GST pages and drives two of them: the home list of a company's registrations
 * and the form that adds, changes or removes one. The home state reads the list from the service,
 * opens the form with the company, the known GSTINs and its own services, and reads the list again
 * when the form answers true. Service writes return a QString that is empty on success and
 * otherwise the text to show in the band. Work after an await goes on only if the state object
 * still exists and is shown, so both states must be marked shown before their replies count.
 */
#include "screens/gst/phone/gst_phone_screens.h"

#include "core/async.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/base/screen_registry.h"
#include "screens/gst/phone/gst_phone_screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "services/ocr/gstin.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kReadFailed =
    QStringLiteral("The GST registrations could not be read. Check the connection and try again.");
// Passed to launchAndLog with the coroutines that the plain methods below start.
const QString kLog = QStringLiteral("[GST] ");
// The sheet that more() opens; its answer is read there as the string "change" or "remove".
const QUrl kMenuSheet(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneMenuSheet.qml"));

// Passes the GSTIN twice, first as data and last as the key by which the home model tells rows
// apart, so a registration keeps its row when its label or portal user changes. The subtitle holds
// two lines, the GSTIN and the portal user.
GstPhoneRegistrationRow rowOf(const GstPhoneRegistration& r) {
  return {r.recipientGstin, gstPhoneRegistrationName(r),
          r.recipientGstin + QLatin1Char('\n') + QStringLiteral("Portal user: ") + r.gstUsername, r.recipientGstin};
}

}  // namespace

void registerGstPhoneScreens() {
  // Both sets of ids are declared before the registrations that use them. The home screen's id is
  // not in this area's own list, hence the first call.
  declareMobileScreenIds();
  declareGstPhoneScreenIds();
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneHome,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneHomeScreen.qml")),
                                 QStringLiteral("GST Returns"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneRegistrationForm,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRegistrationForm.qml")),
                                 QStringLiteral("Add a GST registration"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneRegistration,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRegistrationScreen.qml")),
                                 QStringLiteral("GST registration"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneRegister,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRegisterScreen.qml")),
                                 QStringLiteral("Purchase register"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneRegisterDoc,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRegisterDocPage.qml")),
                                 QStringLiteral("Register document"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneCrossCheck,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneCrossCheckScreen.qml")),
                                 QStringLiteral("Portal cross-check"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneCrossCheckDoc,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneCrossCheckDocPage.qml")),
                                 QStringLiteral("Cross-check document"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneBooksMatch,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneBooksMatchScreen.qml")),
                                 QStringLiteral("Books vs Portal"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneBooksMatchRow,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneRowPage.qml")),
                                 QStringLiteral("Books vs Portal bill"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneBooksMatchQuestions,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneQuestionsPage.qml")),
                                 QStringLiteral("Books vs Portal questions"));
  ScreenRegistry::registerScreen(ScreenIds::gstPhoneLedgerQuestions,
                                 QUrl(QStringLiteral("qrc:/Velmora/GstPhone/GstPhoneLedgerQuestions.qml")),
                                 QStringLiteral("GST ledgers"));
}

// Picks a display name in three steps: the trimmed label, then the state found from the first two
// characters of the GSTIN, then a fixed text. With a blank label, a GSTIN starting with 27 gives
// the name stateOf has for "27" followed by " registration". A label of spaces counts as none.
QString gstPhoneRegistrationName(const GstPhoneRegistration& registration) {
  const QString label = registration.label.trimmed();
  if (!label.isEmpty()) return label;
  if (const auto state = Gstin::stateOf(registration.recipientGstin.trimmed().toUpper().left(2)))
    return *state + QStringLiteral(" registration");
  return QStringLiteral("GST registration");
}

// Judges a GSTIN as it is typed, ignoring outer spaces and case. Empty text gives no verdict at
// all. The first flag means wrong and the second valid; with both false the entry is merely
// unfinished, so "27abc" gives "5 of 15 characters" and checkTone() shows it as Pending.
std::optional<GstPhoneGstinCheck> gstPhoneGstinCheck(const QString& text) {
  const QString t = text.trimmed().toUpper();
  const qsizetype n = t.size();
  if (n == 0) return std::nullopt;
  if (n < 15) return GstPhoneGstinCheck{false, false, QStringLiteral("%1 of 15 characters").arg(n)};
  if (n > 15) return GstPhoneGstinCheck{true, false, QStringLiteral("%1 characters — a GSTIN has 15").arg(n)};
  // Reached with exactly 15 characters, so a failure here lies in the content and not in the
  // length.
  if (!Gstin::isValid(t))
    return GstPhoneGstinCheck{true, false, QStringLiteral("This GSTIN does not check out — look for a mistyped character")};
  // The state name is an extra: a GSTIN that passed but whose first two characters stateOf does
  // not know is still reported valid, without a name.
  const auto state = Gstin::stateOf(t.left(2));
  return GstPhoneGstinCheck{false, true, state ? QStringLiteral("Valid GSTIN · ") + *state : QStringLiteral("Valid GSTIN")};
}

// Returns the company's own GSTIN, trimmed and in capitals, when it is worth offering, or an empty
// string. Nothing is offered during a change, when the company has no GSTIN, or when that GSTIN is
// already registered.
QString gstPhoneFormOffer(bool changing, const QString& companyGstin, const QStringList& existing, const QString& typed) {
  if (changing || companyGstin.trimmed().isEmpty()) return {};
  const QString t = companyGstin.trimmed().toUpper();
  for (const QString& e : existing)
    if (e.trimmed().toUpper() == t) return {};
  // Makes the offer vanish once taken: useOffer() puts the offered text in the field, and the next
  // call finds the two equal.
  if (typed.trimmed().toUpper() == t) return {};
  return t;
}

// Asks before a removal, for both the home list and the form. The GSTIN is taken by value so that
// the coroutine holds its own copy while the dialog is open.
QCoro::Task<bool> gstPhoneConfirmRemove(DialogHost* dialogs, QString gstin) {
  // With no dialog host the question cannot be asked, which counts as a no, so nothing is deleted
  // unconfirmed.
  if (!dialogs) co_return false;
  DialogQuestion q;
  q.title = QStringLiteral("Remove ") + gstin + QLatin1Char('?');
  q.message = QStringLiteral("Its downloaded returns stay on the server. You can add the registration again later.");
  q.confirmLabel = QStringLiteral("Remove ") + gstin;
  q.cancelLabel = QStringLiteral("Keep it");
  q.icon = QStringLiteral("delete");
  co_return co_await dialogs->ask(std::move(q));
}

// Packs a registration for the trip through page properties. The three keys must match those in
// gstPhoneRegistrationFromMap, which would read a missing key as an empty string.
QVariantMap gstPhoneRegistrationMap(const GstPhoneRegistration& r) {
  return {{QStringLiteral("recipientGstin"), r.recipientGstin},
          {QStringLiteral("gstUsername"), r.gstUsername},
          {QStringLiteral("label"), r.label}};
}

GstPhoneRegistration gstPhoneRegistrationFromMap(const QVariantMap& m) {
  return {m.value(QStringLiteral("recipientGstin")).toString(), m.value(QStringLiteral("gstUsername")).toString(),
          m.value(QStringLiteral("label")).toString()};
}

// --- home ---------------------------------------------------------------------------------------------

GstPhoneHomeScreenState::GstPhoneHomeScreenState(QObject* parent)
    : ScreenState(parent),
      model_({{"gstin", &GstPhoneRegistrationRow::gstin},
              {"name", &GstPhoneRegistrationRow::name},
              {"subtitle", &GstPhoneRegistrationRow::subtitle},
              {"rowKey", &GstPhoneRegistrationRow::key}},
             [](const GstPhoneRegistrationRow& r) { return r.key; }) {}

// Signals the list as well as the page but starts no read; start() or load() does that. As in the
// other setters, an unchanged value returns early and signals nothing.
void GstPhoneHomeScreenState::setCompanyGuid(const QString& v) {
  if (v == companyGuid_) return;
  companyGuid_ = v;
  Q_EMIT pageChanged();
  Q_EMIT listChanged();
}
void GstPhoneHomeScreenState::setCompanyName(const QString& v) {
  if (v == companyName_) return;
  companyName_ = v;
  Q_EMIT pageChanged();
}
void GstPhoneHomeScreenState::setCompanyGstin(const QString& v) {
  if (v == companyGstin_) return;
  companyGstin_ = v;
  Q_EMIT pageChanged();
}

QString GstPhoneHomeScreenState::title() const {
  return hasCompany() ? QStringLiteral("GST Returns") : QStringLiteral("GST");
}

// Makes the services on first use and keeps them, so later calls share one set.
const GstPhoneDepsPtr& GstPhoneHomeScreenState::deps() {
  if (!deps_) deps_ = GstPhoneDeps::make();
  return deps_;
}

// Builds the model rows before the list is moved into the state, since the move leaves the
// argument without usable content. Rows and list keep the same order, which lets a row index from
// the view address a registration.
void GstPhoneHomeScreenState::setList(QList<GstPhoneRegistration> list) {
  std::vector<GstPhoneRegistrationRow> rows;
  for (const auto& r : list) rows.push_back(rowOf(r));
  list_ = std::move(list);
  model_.setRows(std::move(rows));
}

void GstPhoneHomeScreenState::start() {
  // Must come before load(), which discards its reply while the screen is not shown.
  setShown(true);
  if (hasCompany()) launchAndLog(load(), kLog);
}

QCoro::Task<void> GstPhoneHomeScreenState::load() {
  if (!hasCompany()) co_return;
  QPointer<GstPhoneHomeScreenState> self(this);
  const auto service = deps()->service;
  // Numbers this read so that replies arriving out of order cannot put old data back. If reads 1
  // and 2 are under way and 2 answers first, readsShown_ becomes 2 and the later reply of 1 is
  // dropped, because 1 < 2. If 1 answers first, it is shown and then replaced by 2.
  const quint64 mine = ++readsStarted_;
  QList<GstPhoneRegistration> list;
  bool failed = false;
  try {
    list = co_await service->registrations(companyGuid_);
  } catch (...) {
    // The failure is only noted here, so that a failed read passes the same shown and age checks
    // as a good one. An old failure thus cannot cover a newer list.
    failed = true;
  }
  if (!(self && self->isShown())) co_return;
  // A reply older than one already shown is dropped.
  if (mine < readsShown_) co_return;
  readsShown_ = mine;
  if (failed) {
    // Only the band changes on failure; the registrations read earlier stay on show.
    band_ = kReadFailed;
  } else {
    band_.clear();
    setList(std::move(list));
  }
  Q_EMIT listChanged();
}

// Copies deps_ as it stands, because a const method cannot create it. Callers run deps() first;
// otherwise the opened page would get a null pointer and not share these services.
QVariantMap GstPhoneHomeScreenState::pageProperties() const {
  return {{QStringLiteral("companyGuid"), companyGuid_},
          {QStringLiteral("companyName"), companyName_},
          {QStringLiteral("companyGstin"), companyGstin_},
          {QStringLiteral("deps"), QVariant::fromValue(deps_)}};
}

// Uses the given opener if there is one and the app's navigator otherwise. Either way the
// coroutine ends with the opened page's result, which edit() reads.
QCoro::Task<QVariant> GstPhoneHomeScreenState::openPage(QString id, QVariantMap properties) {
  if (const GstPhoneOpenerPtr opener = opener_) co_return co_await opener->open(std::move(id), std::move(properties));
  co_return co_await Navigator::instance().push(std::move(id), std::move(properties));
}

void GstPhoneHomeScreenState::openRow(int row) {
  if (row < 0 || row >= registrations().size()) return;
  deps();
  QVariantMap props = pageProperties();
  props.insert(QStringLiteral("registration"), gstPhoneRegistrationMap(registrations()[row]));
  launchAndLog(openRegistration(std::move(props)), kLog);
}

void GstPhoneHomeScreenState::moreRow(int row) {
  if (row < 0 || row >= registrations().size()) return;
  // The registration is passed by value, so a reload that replaces the list while the sheet is
  // open does not disturb it.
  launchAndLog(more(registrations()[row]), kLog);
}

void GstPhoneHomeScreenState::add() { launchAndLog(edit(std::nullopt), kLog); }

QCoro::Task<void> GstPhoneHomeScreenState::openRegistration(QVariantMap properties) {
  co_await openPage(ScreenIds::gstPhoneRegistration, std::move(properties));
}

QCoro::Task<void> GstPhoneHomeScreenState::more(GstPhoneRegistration registration) {
  DialogHost* host = dialogs();
  if (!host) co_return;
  QPointer<GstPhoneHomeScreenState> self(this);
  ModalRequest request;
  request.view = kMenuSheet;
  request.properties = {{QStringLiteral("title"), gstPhoneRegistrationName(registration)},
                        {QStringLiteral("subtitle"), registration.recipientGstin}};
  const std::optional<QVariant> answer = co_await host->open(std::move(request));
  // Ends quietly when the sheet gave no answer or the screen has gone meanwhile; the calls below
  // use this object's members.
  if (!(self && self->isShown()) || !answer) co_return;
  const QString choice = answer->toString();
  if (choice == QLatin1String("change")) co_await edit(registration);
  else if (choice == QLatin1String("remove")) co_await remove(registration);
}

// Opens the form for both cases. No registration becomes an empty map, which the form's open()
// takes as adding; a filled map means changing.
QCoro::Task<void> GstPhoneHomeScreenState::edit(std::optional<GstPhoneRegistration> registration) {
  QPointer<GstPhoneHomeScreenState> self(this);
  deps();
  QVariantMap props = pageProperties();
  props.insert(QStringLiteral("registration"),
               registration ? gstPhoneRegistrationMap(*registration) : QVariantMap());
  QStringList existing;
  for (const auto& r : registrations()) existing.push_back(r.recipientGstin);
  props.insert(QStringLiteral("existing"), existing);
  const QVariant result = co_await openPage(ScreenIds::gstPhoneRegistrationForm, std::move(props));
  // A form left without a true result changed nothing that needs reading again.
  if (!(self && self->isShown()) || !result.toBool()) co_return;
  co_await self->load();
}

QCoro::Task<void> GstPhoneHomeScreenState::remove(GstPhoneRegistration registration) {
  QPointer<GstPhoneHomeScreenState> self(this);
  const bool yes = co_await gstPhoneConfirmRemove(dialogs(), registration.recipientGstin);
  if (!yes || !(self && self->isShown())) co_return;
  const QString why = co_await deps()->service->deleteRegistration(companyGuid_, registration.recipientGstin);
  if (!(self && self->isShown())) co_return;
  if (why.isEmpty()) {
    co_await self->load();
    co_return;
  }
  // A refusal shows the service's own words above the unchanged list. The next successful load
  // clears them.
  band_ = why;
  Q_EMIT listChanged();
}

// --- form ---------------------------------------------------------------------------------------------

GstPhoneRegistrationFormState::GstPhoneRegistrationFormState(QObject* parent) : ScreenState(parent) {}

void GstPhoneRegistrationFormState::setCompanyGuid(const QString& v) {
  if (v == companyGuid_) return;
  companyGuid_ = v;
  Q_EMIT formChanged();
}
void GstPhoneRegistrationFormState::setCompanyName(const QString& v) {
  if (v == companyName_) return;
  companyName_ = v;
  Q_EMIT formChanged();
}
void GstPhoneRegistrationFormState::setCompanyGstin(const QString& v) {
  if (v == companyGstin_) return;
  companyGstin_ = v;
  Q_EMIT formChanged();
  // offer() depends on the company's GSTIN, and on the existing list below, so the text group is
  // signalled along with the form group.
  Q_EMIT textChanged();
}
void GstPhoneRegistrationFormState::setExisting(const QStringList& v) {
  if (v == existing_) return;
  existing_ = v;
  Q_EMIT formChanged();
  Q_EMIT textChanged();
}

QString GstPhoneRegistrationFormState::title() const {
  return changing() ? QStringLiteral("Change registration") : QStringLiteral("Add a GST registration");
}

QString GstPhoneRegistrationFormState::forLine() const {
  return companyName_.isEmpty() ? QString() : QStringLiteral("For ") + companyName_;
}

void GstPhoneRegistrationFormState::setGstin(const QString& v) {
  // A change keeps the registration's GSTIN.
  if (changing() || v == gstin_) return;
  gstin_ = v;
  Q_EMIT textChanged();
}
void GstPhoneRegistrationFormState::setUser(const QString& v) {
  if (v == user_) return;
  user_ = v;
  Q_EMIT textChanged();
}
void GstPhoneRegistrationFormState::setLabel(const QString& v) {
  if (v == label_) return;
  label_ = v;
  Q_EMIT textChanged();
}

QString GstPhoneRegistrationFormState::checkLine() const {
  if (changing()) return {};
  const auto check = gstPhoneGstinCheck(gstin_);
  return check ? check->line : QString();
}

GstPhoneRegistrationFormState::CheckTone GstPhoneRegistrationFormState::checkTone() const {
  if (changing()) return CheckTone::None;
  const auto check = gstPhoneGstinCheck(gstin_);
  if (!check) return CheckTone::None;
  // Valid is tested first, then wrong; what remains is an entry still too short, shown as Pending.
  return check->valid ? CheckTone::Valid : check->wrong ? CheckTone::Wrong : CheckTone::Pending;
}

QString GstPhoneRegistrationFormState::offer() const {
  return gstPhoneFormOffer(changing(), companyGstin_, existing_, gstin_);
}

// Sets up the form from the properties edit() passed. A null or unconvertible deps value is
// ignored, and deps() then makes its own set on first use. Marking the form shown matters because
// saveNow() and removeNow() drop their replies otherwise.
void GstPhoneRegistrationFormState::open(const QVariant& registration, const QVariant& deps) {
  const QVariantMap map = registration.toMap();
  setRegistration(map.isEmpty() ? std::nullopt : std::optional(gstPhoneRegistrationFromMap(map)));
  if (deps.canConvert<GstPhoneDepsPtr>())
    if (auto given = deps.value<GstPhoneDepsPtr>()) deps_ = std::move(given);
  setShown(true);
}

void GstPhoneRegistrationFormState::setRegistration(std::optional<GstPhoneRegistration> registration) {
  registration_ = std::move(registration);
  if (registration_) {
    // Written to the field directly, since setGstin() ignores input while a registration is being
    // changed. Without a registration the three fields keep what they hold.
    gstin_ = registration_->recipientGstin;
    user_ = registration_->gstUsername;
    label_ = registration_->label;
  }
  Q_EMIT formChanged();
  Q_EMIT textChanged();
}

const GstPhoneDepsPtr& GstPhoneRegistrationFormState::deps() {
  if (!deps_) deps_ = GstPhoneDeps::make();
  return deps_;
}

// Sets the busy flag and the band together, so that one signal announces both.
void GstPhoneRegistrationFormState::setBusy(bool busy, QString band) {
  busy_ = busy;
  band_ = std::move(band);
  Q_EMIT busyChanged();
}

void GstPhoneRegistrationFormState::useOffer() {
  const QString o = offer();
  if (!o.isEmpty()) setGstin(o);
}

void GstPhoneRegistrationFormState::save() {
  // The busy check sits here and not in saveNow(), so saves are to be started through this method.
  if (!busy_) launchAndLog(saveNow(), kLog);
}

void GstPhoneRegistrationFormState::removeRegistration() {
  if (!busy_ && changing()) launchAndLog(removeNow(), kLog);
}

QCoro::Task<void> GstPhoneRegistrationFormState::saveNow() {
  QPointer<GstPhoneRegistrationFormState> self(this);
  // Clears the last error and blocks further saves while the service works.
  setBusy(true, QString());
  // Named, not a braced temporary of the co_await expression: GCC 12 destroys such temporaries twice.
  GstPhoneRegistration typed{gstin_, user_, label_};
  const auto service = deps()->service;
  const QString why = co_await service->saveRegistration(companyGuid_, std::move(typed));
  if (!(self && self->isShown())) co_return;
  if (why.isEmpty()) {
    // Busy stays set on success, so no second save can start while the form closes. On failure it
    // is cleared below, and the typed values remain for another try.
    Q_EMIT closeRequested(true);
    co_return;
  }
  setBusy(false, why);
}

QCoro::Task<void> GstPhoneRegistrationFormState::removeNow() {
  QPointer<GstPhoneRegistrationFormState> self(this);
  // Copied before the first await, so the GSTIN deleted is the one named in the question. Reading
  // registration_ is valid because removeRegistration() checks changing() first.
  const QString gstin = registration_->recipientGstin;
  const bool yes = co_await gstPhoneConfirmRemove(dialogs(), gstin);
  if (!yes || !(self && self->isShown())) co_return;
  // Keeps the present band while the removal runs, unlike saveNow(), which empties it. Busy begins
  // only after the user has agreed, so a declined question leaves the form as it was.
  setBusy(true, band_);
  const QString why = co_await deps()->service->deleteRegistration(companyGuid_, gstin);
  if (!(self && self->isShown())) co_return;
  if (why.isEmpty()) {
    Q_EMIT closeRequested(true);
    co_return;
  }
  setBusy(false, why);
}
