/*
 * Runs the problem report sheet from restoring a draft to showing the receipt.
 * showReportProblemSheet() makes the state as a child of the dialog and calls begin(), which
 * restores a fresh draft and then looks up the company. The draft is one object for the whole
 * process: sendFlow() keeps the request id in it, closing() stores unsent text in it, and a
 * receipt wipes it. The sheet can close or be destroyed during a wait, so both start() and
 * sendFlow() check a QPointer and gone_ before touching the state again.
 */
#include "widgets/support/report_problem_sheet.h"

#include "app_state/app_state.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/json.h"
#include "kits/base/dialog_host.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/api/user_messages.h"
#include "utils/secure_storage.h"

#include <QPointer>
#include <nlohmann/json.hpp>
#include <QVariantMap>
#include <openssl/rand.h>

using namespace Qt::StringLiterals;

namespace {

class OpenSslRandom final : public ReportRandomSource {
 public:
  std::array<quint16, 4> draw() override {
    std::array<quint16, 4> out{};
    // RAND_bytes() returns 1 only on success; any other answer throws, so the zero-filled array is
    // never handed out as random numbers.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(sizeof out)) != 1)
      throw VelmoraError(u"No secure random source."_s);
    return out;
  }
};

// Not owned: whoever sets a source must keep it alive until it is replaced. Setting null brings
// the OpenSSL source back.
ReportRandomSource* g_random = nullptr;

const QHash<QString, QString>& kindLabels() {
  static const QHash<QString, QString> labels = {
      {u"problem"_s, u"Problem"_s}, {u"feature"_s, u"Idea"_s}, {u"question"_s, u"Question"_s}};
  return labels;
}

}  // namespace

// ---- the draft and the request id ----

ReportDraft& ReportDraft::current() {
  // Lives as long as the process, so a draft outlasts the sheet but not a restart of the app.
  static ReportDraft draft;
  return draft;
}

// Assigns over the same object, so references taken from current() stay valid and see the empty
// draft.
void ReportDraft::reset() { current() = ReportDraft{}; }

ReportRandomSource& ReportRandomSource::instance() {
  static OpenSslRandom openSsl;
  return g_random ? *g_random : openSsl;
}

void ReportRandomSource::setInstance(ReportRandomSource* source) { g_random = source; }

QDateTime ReportProblemSheet::clock() { return Clock::instance().nowUtc(); }

bool ReportProblemSheet::draftFresh(const std::optional<QDateTime>& savedAt, const QDateTime& now) {
  // A draft with no save time is not fresh, and one aged exactly kDraftLifeSeconds is already
  // stale. A save time later than now gives a negative age, which counts as fresh.
  return savedAt && savedAt->secsTo(now) < kDraftLifeSeconds;
}

QString ReportProblemSheet::requestIdOf(qint64 microsSinceEpoch, const std::array<quint16, 4>& numbers) {
  QString id = QString::number(microsSinceEpoch) + u'-';
  // Hex without padding, so the length varies: 1000 with the numbers 1, 255, 16 and 0 gives
  // 1000-1ff100.
  for (quint16 n : numbers) id += QString::number(n, 16);
  return id;
}

QString ReportProblemSheet::newRequestId() {
  // The clock is read in milliseconds, so the last three digits are always zero and ids made
  // within the same millisecond differ only by their random part.
  const qint64 micros = clock().toMSecsSinceEpoch() * 1000;
  return requestIdOf(micros, ReportRandomSource::instance().draw());
}

QString ReportProblemSheet::fingerprint(const QString& kind, const QString& trimmedText, const QString& companyGuid) {
  // Compared only for equality with the draft's stored print. Without a company the last part is
  // empty, as in "problem|Total is wrong|".
  return kind + u'|' + trimmedText + u'|' + companyGuid;
}

QString ReportProblemSheet::thanks(const ReportReceipt& receipt) {
  // A replyTo without an @ is not shown as an address; the general wording is used instead.
  const QString reply = receipt.replyTo.contains(u'@') ? u"We will reply to "_s + receipt.replyTo
                                                        : u"The team will reply by email"_s;
  return u"Thank you. Your report is "_s + receipt.number + u". "_s + reply + u"; quote "_s + receipt.number +
         u" if you write to us about it."_s;
}

QString ReportProblemSheet::aboutLine(const ReportCompany& company) {
  const QString name = company.name.trimmed();
  return u"About: "_s + (name.isEmpty() ? u"the company open in the app"_s : name);
}

QCoro::Task<ReportReceipt> ReportProblemSheet::defaultSender(ReportRequest request) {
  Json args = Json::object();
  args["kind"] = json::toStd(request.kind);
  args["description"] = json::toStd(request.description);
  // With no company the key is left out altogether, not sent empty.
  if (!request.companyGuid.isEmpty()) args["companyGuid"] = json::toStd(request.companyGuid);
  args["requestId"] = json::toStd(request.requestId);
  auto call = cloudRoute()->call(u"createSupportTicket"_s, std::move(args));
  const Json data = co_await std::move(call);
  co_return ReportReceipt{json::textOf(data, "number"), json::textOf(data, "replyTo")};
}

QCoro::Task<std::optional<ReportCompany>> ReportProblemSheet::defaultCompany() {
  auto reading = SecureStorage::getSelectedCompanyGuid();
  const QString guid = (co_await std::move(reading)).value_or(QString());
  if (guid.isEmpty()) co_return std::nullopt;
  const auto& selected = AppState::selectedCompany();
  // The stored guid and the company selected in the app can differ, so the name is taken only when
  // the guids match. Otherwise it stays empty and aboutLine() falls back to its general wording.
  const QString name = selected && selected->companyGuid == guid ? selected->companyName : QString();
  co_return ReportCompany{guid, name};
}

QCoro::Task<ReportReceipt> ReportProblemServices::sender(ReportRequest request) {
  return ReportProblemSheet::defaultSender(std::move(request));
}

QCoro::Task<std::optional<ReportCompany>> ReportProblemServices::company() { return ReportProblemSheet::defaultCompany(); }

ReportProblemServicesPtr ReportProblemServices::defaults() { return std::make_shared<ReportProblemServices>(); }

// ---- opening the sheet ----

QCoro::Task<void> showReportProblemSheet(DialogHost* host, ReportProblemServicesPtr services) {
  QPointer<DialogHost> guard(host);
  // A null host ends here, with no sheet opened.
  if (!guard) co_return;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Support/ReportProblemSheet.qml"_s);
  request.prepare = [services = std::move(services)](QObject* dialog) {
    // The state lives with the sheet and goes with it.
    auto* state = new ReportProblemSheetState(services, dialog);
    dialog->setProperty("sheetState", QVariant::fromValue(state));
    state->begin();
  };
  auto open = guard->open(std::move(request));
  co_await std::move(open);
}

// ---- the sheet's state ----

ReportProblemSheetState::ReportProblemSheetState(ReportProblemServicesPtr services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      kinds_(new KeyedListModel<ReportKindChip>({{"kind", &ReportKindChip::kind}, {"label", &ReportKindChip::label}},
                                                [](const ReportKindChip& c) { return c.kind; }, this)) {
  const QList<ReportKindChip> all = kinds();
  kinds_->setRows({all.begin(), all.end()});
}

void ReportProblemSheetState::begin() { launchAndLog(start(), u"[report] "_s); }

QCoro::Task<void> ReportProblemSheetState::start() {
  ReportDraft& draft = ReportDraft::current();
  // A stale draft is wiped whole, its request id included, before anything is read from it.
  if (!ReportProblemSheet::draftFresh(draft.savedAt, ReportProblemSheet::clock())) ReportDraft::reset();
  text_ = ReportDraft::current().text;
  kind_ = ReportDraft::current().kind;
  // Announced before the company lookup, so the restored text and kind do not wait for it.
  Q_EMIT changed();
  QPointer<ReportProblemSheetState> self(this);
  std::optional<ReportCompany> company;
  try {
    auto asking = services_->company();
    company = co_await std::move(asking);
  } catch (...) {
    // A failing source leaves the report without a company.
    co_return;
  }
  if (!self || self->gone_ || !company) co_return;
  self->company_ = std::move(company);
  Q_EMIT self->changed();
}

void ReportProblemSheetState::setText(const QString& text) {
  // Edits are refused during a send, so the text on the sheet stays the text being sent.
  if (sending_ || text == text_) return;
  // The limit counts UTF-16 units. When the cut gives back the text already held, changed() still
  // fires, so a listener can put the kept text in place of the longer input.
  QString kept = text.left(ReportProblemSheet::kMaxLength);
  // Never half of a character outside the basic plane.
  if (kept.size() < text.size() && !kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
  text_ = kept;
  Q_EMIT changed();
}

QList<ReportKindChip> ReportProblemSheetState::kinds() const {
  QList<ReportKindChip> out;
  // The order comes from kKinds, since a QHash keeps none. A kind added there needs an entry in
  // kindLabels() too, or its label is empty.
  for (const QString& k : ReportProblemSheet::kKinds) out.append({k, kindLabels().value(k)});
  return out;
}

void ReportProblemSheetState::setKind(const QString& kind) {
  if (sending_ || kind == kind_ || !ReportProblemSheet::kKinds.contains(kind)) return;
  kind_ = kind;
  Q_EMIT changed();
}

QString ReportProblemSheetState::aboutText() const {
  if (!company_) return {};
  return removed_ ? kRemovedLine : ReportProblemSheet::aboutLine(*company_);
}

void ReportProblemSheetState::removeCompany() {
  // Only the flag changes: company_ stays, so aboutText() can show the removed line while
  // sendFlow() leaves the guid out.
  if (sending_ || !company_ || removed_) return;
  removed_ = true;
  Q_EMIT changed();
}

void ReportProblemSheetState::send() { launchAndLog(sendFlow(), u"[report] "_s); }

QCoro::Task<void> ReportProblemSheetState::sendFlow() {
  // One send at a time, and none after a receipt. The flag is set before the first wait, so a
  // second press finds it already up.
  if (sending_ || tooShort() || receipt_) co_return;
  sending_ = true;
  error_.clear();
  Q_EMIT changed();

  const QString trimmed = text_.trimmed();
  const QString guid = removed_ || !company_ ? QString() : company_->guid;
  const QString print = ReportProblemSheet::fingerprint(kind_, trimmed, guid);
  ReportDraft& draft = ReportDraft::current();
  // A retry with the same kind, trimmed text and company finds the same print and keeps its
  // request id. Changing the kind from problem to question makes a new id; adding a space at the
  // end does not.
  if (!draft.requestId || draft.fingerprint != print) {
    draft.requestId = ReportProblemSheet::newRequestId();
    draft.fingerprint = print;
  }
  ReportRequest request{kind_, trimmed, guid, *draft.requestId};

  QPointer<ReportProblemSheetState> self(this);
  std::optional<ReportReceipt> receipt;
  std::exception_ptr failure;
  try {
    auto sending = services_->sender(std::move(request));
    receipt = co_await std::move(sending);
  } catch (...) {
    // Only stored here, so the sentence is worked out after the check that the sheet still exists.
    failure = std::current_exception();
  }
  if (receipt) {
    // The report reached the server: it never comes back as a draft, even when the sheet went meanwhile.
    ReportDraft::reset();
    if (!self || self->gone_) co_return;
    self->sending_ = false;
    self->receipt_ = std::move(receipt);
    Q_EMIT self->changed();
    co_return;
  }
  if (!self || self->gone_) co_return;
  QString sentence;
  try {
    // Without a receipt the sender must have thrown, so failure is not null, which
    // rethrow_exception() requires.
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    // These two codes show the exception's own message, passed through shownOutsideText(); other
    // failures get a general sentence about sending the report.
    if (e.code() == u"invalid_ticket"_s || e.code() == u"too_many_tickets"_s)
      sentence = shownOutsideText(e.message());
    else
      sentence = UserMessages::friendly(failure, u"send your report"_s);
  } catch (...) {
    sentence = UserMessages::friendly(failure, u"send your report"_s);
  }
  // The draft still holds the request id, so pressing send again on an unchanged report repeats
  // it.
  self->sending_ = false;
  self->error_ = sentence;
  Q_EMIT self->changed();
}

// Acts once; later calls return at gone_. After a receipt nothing is stored, as the report is
// done. Closing during a send does store the text: a receipt that arrives later wipes it, while a
// failure leaves it, with its request id, for the next sheet.
void ReportProblemSheetState::closing() {
  if (gone_) return;
  gone_ = true;
  if (receipt_) return;
  ReportDraft& draft = ReportDraft::current();
  draft.text = text_;
  draft.kind = kind_;
  draft.savedAt = ReportProblemSheet::clock();
}
