/*
 * Runs the life of a payables page: take the opener's values, read or accept a reply, build rows,
 * and carry out taps. load() clears the old reply, draws the pending page and starts the base's
 * reload; fetch() makes the call, acceptOwnedReply() stores the result and statusSettled() turns
 * the status into answer_. Each of these changes ends in rebuild(), which asks the page for
 * build() and puts the rows into the model. tap() looks its key up in the last built_ and runs a
 * voucher, journey or page itself, or passes the action to act().
 */
#include "final/payables/screen/payables_report_state.h"

#include "final/payables/screen/payables_rows.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/on_worker.h"
#include "kits/base/page_action.h"
#include "kits/qb/final_question_api.h"
#include "kits/report_theme/onb_theme.h"
#include "kits/base/app_typography.h"
#include "services/api/cloud_route.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QGuiApplication>
#include <nlohmann/json.hpp>

namespace pv = payables_view;

namespace {

double reportFigureWidth(const QString& amount, double scale) {
  // Font metrics need a QGuiApplication, so without one the width is estimated at 9 per character:
  // 8 characters at scale 1.5 give 108.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return amount.size() * 9.0 * scale;
  const OnbViewStyle s = AppTypography::textStyle(OnbText::reportMetric(false), scale);
  return QFontMetricsF(s.font).horizontalAdvance(amount);
}

}  // namespace

PayablesReportState::PayablesReportState(QObject* parent)
    : ScreenState(parent),
      rows_(PayablesRows::listModel(this)) {
  setLogPrefix(QStringLiteral("[PAYABLES] "));
  // A starting width, so that a build made before the view reports its own width has room to lay
  // out.
  layout_.width = 390;
}

std::optional<QString> PayablesReportState::optionalText(const QVariantMap& p, const char* key) {
  const QVariant v = p.value(QLatin1String(key));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QString t = v.toString();
  // Empty text counts as not given, so callers need to test only for nullopt.
  if (t.isEmpty()) return std::nullopt;
  return t;
}

// Text is parsed as it is, while a map goes through QJsonDocument to JSON text first, so both
// forms end as the same Json type.
Json PayablesReportState::initialAnswerOf(const QVariantMap& p) {
  const QVariant v = p.value(QStringLiteral("initialAnswer"));
  if (!v.isValid() || v.isNull()) return nullptr;
  if (v.typeId() == QMetaType::QString) {
    try {
      return json::parse(v.toString().toUtf8());
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  return json::parse(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
}

QString PayablesReportState::asOnOf(const QVariantMap& p, std::initializer_list<const char*> fallbacks) {
  QString given = p.value(QStringLiteral("asOn")).toString();
  // Only the length is checked. Once a value has 8 characters the later keys are skipped, so the
  // earliest fitting key wins and asOn comes before all fallbacks.
  for (const char* key : fallbacks)
    if (given.size() != 8) given = p.value(QLatin1String(key)).toString();
  // Opened without a date (from a list of every page): today in India.
  return given.size() == 8 ? given : Clock::instance().indiaToday().toString(QStringLiteral("yyyyMMdd"));
}

CallRoutePtr PayablesReportState::routeOf(const QVariantMap& p) {
  for (const char* key : {"rpc", "call"}) {
    const QVariant v = p.value(QLatin1String(key));
    // A null route does not end the search: "rpc" holding null falls through to "call", and then
    // to the question client's route.
    if (v.isValid() && v.canConvert<CallRoutePtr>())
      if (CallRoutePtr r = v.value<CallRoutePtr>()) return r;
  }
  // Opened by the Question Bank: the question client's call, so the page reads what the question read.
  const QVariant api = p.value(QStringLiteral("api"));
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>())
    if (const auto a = api.value<std::shared_ptr<const FinalQuestionApi>>()) return a->customerRoute();
  return nullptr;
}

void PayablesReportState::edit(const QString&, const QString&) {}

void PayablesReportState::setLayoutWidth(double w) {
  if (w <= 0 || w == layout_.width) return;
  layout_.width = w;
  scheduleRebuild();
}

void PayablesReportState::setTextScale(double s) {
  if (s <= 0 || s == layout_.textScale) return;
  layout_.textScale = s;
  scheduleRebuild();
}

void PayablesReportState::scheduleRebuild() {
  // Before the first rebuild a new width or scale is only stored, since build() would run without
  // the opener's values. Afterwards, several changes before the event loop turns share one queued
  // rebuild.
  if (!opened_ || rebuildQueued_) return;
  rebuildQueued_ = true;
  QMetaObject::invokeMethod(this, [this] {
    // A direct rebuild() in the meantime clears the flag and has already used the new layout, so
    // the queued one then does nothing.
    if (rebuildQueued_) rebuild();
  }, Qt::QueuedConnection);
}

void PayablesReportState::rebuild() {
  rebuildQueued_ = false;
  opened_ = true;
  const double scale = layout_.textScale;
  // The scale is captured by value, so the function does not depend on this object when a layout
  // copy carries it elsewhere.
  layout_.figureWidth = [scale](const QString& t) { return reportFigureWidth(t, scale); };
  built_ = build();
  rows_->setRows(built_.rows);
  // A new selection starts at the top: the place kept belongs to the one before.
  if (const QString key = listKey(); key != keptFor_) {
    // A page that keeps the default empty listKey() matches the empty keptFor_ and so keeps its
    // place across all rebuilds.
    keptFor_ = key;
    if (keptScroll_ != 0) {
      keptScroll_ = 0;
      Q_EMIT keptScrollChanged();
    }
  }
  // This is also the change signal for title, listKey, layoutWidth and textScale, so bindings on
  // them update after the rows are in place and not when a setter runs.
  Q_EMIT rowsBuilt();
}

void PayablesReportState::keepScroll(double y) {
  // A list pulled above its top can report a negative offset; -12 is kept as 0.
  y = std::max(0.0, y);
  if (y == keptScroll_) return;
  keptScroll_ = y;
  Q_EMIT keptScrollChanged();
}

QCoro::Task<Json> PayablesReportState::fetch() {
  // Counted before the call is made, so a read that fails is counted too.
  ++reads_;
  const PayablesApi api(orCloud(call_));
  auto job = api.load(request());
  co_return co_await std::move(job);
}

bool PayablesReportState::acceptReply(const Json& reply) {
  // The caller's reply is const and the other overload moves from its argument, so a copy is
  // needed here.
  Json copy = reply;
  return acceptOwnedReply(copy);
}

bool PayablesReportState::acceptOwnedReply(Json& reply) {
  // The old reply is moved out to freeOnWorker first, so the assignment below does not have to
  // tear down a large JSON tree here.
  if (reply_) freeOnWorker(std::move(*reply_));
  reply_ = std::move(reply);
  ++replyEpoch_;
  return true;
}

void PayablesReportState::statusSettled() {
  switch (status()) {
    case Status::Loaded:
    // A settled status without a stored reply counts as Failed, so Ready implies that reply_ holds
    // a value. An Empty status with a reply is Ready, and the page itself draws what an empty
    // answer looks like.
    case Status::Empty: answer_ = reply_ ? payables_pages::Answer::Ready : payables_pages::Answer::Failed; break;
    case Status::Failed: answer_ = payables_pages::Answer::Failed; break;
    default: answer_ = payables_pages::Answer::Pending; break;
  }
  rebuild();
}

void PayablesReportState::showReply(Json reply) {
  // A read still running is cancelled before the reply in hand takes its place.
  cancel();
  if (reply_) freeOnWorker(std::move(*reply_));
  reply_ = std::move(reply);
  ++replyEpoch_;
  answer_ = payables_pages::Answer::Ready;
  rebuild();
}

void PayablesReportState::load() {
  // A replaced answer is never shown: the base drops the reply of an older request.
  if (reply_) freeOnWorker(std::move(*reply_));
  // Moving the value out leaves the optional engaged. Without the reset, build() would take the
  // emptied Json for a reply and statusSettled() could report Ready on it.
  reply_.reset();
  answer_ = payables_pages::Answer::Pending;
  // Draws the pending page before the request starts.
  rebuild();
  launchAndLog(reload(), QStringLiteral("[PAYABLES] "));
}

void PayablesReportState::openVoucher(const QString& voucherGuid, const QString& rowCompany) {
  launchAndLog(openPayablesVoucher(this, call_, companyGuid_, companyName_, voucherGuid, rowCompany, services_),
               QStringLiteral("[PAYABLES] "));
}

QCoro::Task<QVariantMap> PayablesReportState::pickSupplier() {
  QPointer<PayablesReportState> self(this);
  auto job =
      services_->pushAwait(QStringLiteral("supplierPicker"), {{QStringLiteral("companyGuid"), companyGuid_},
                                                              {QStringLiteral("companyName"), companyName_},
                                                              {QStringLiteral("rpc"), QVariant::fromValue(call_)}});
  const QVariant picked = co_await std::move(job);
  // The page may have been destroyed or hidden while the picker was open, so `self` is tested
  // before any member is used after the wait.
  if (!self || !self->isShown()) co_return QVariantMap();
  co_return picked.toMap();
}

QVariantMap PayablesReportState::journeyProperties(const pv::Tap& t) {
  QVariantMap p;
  for (const char* k : {"companyName", "party", "reference", "asOn", "amount"}) p.insert(QLatin1String(k), json::textOf(t.inputs, k));
  // The journey travels as JSON text, with an empty object when the tap carries none.
  p.insert(QStringLiteral("journey"), QString::fromUtf8(json::dump(t.inputs.value("journey", Json::object()))));
  p.insert(QStringLiteral("companyGuid"), companyGuid_);
  p.insert(QStringLiteral("call"), QVariant::fromValue(call_));
  if (const Json* v = json::object(t.inputs, "voucher")) {
    QPointer<PayablesReportState> self(this);
    const QString guid = json::textOf(*v, "voucher_guid"), company = json::textOf(*v, "company_guid");
    // The action is handed to another page and can outlive this one, so it holds a QPointer and
    // copies of the two ids, and does nothing once this page is gone.
    p.insert(QStringLiteral("voucherAction"), QVariant::fromValue(PageAction{[self, guid, company] {
               if (self) self->openVoucher(guid, company);
             }}));
  }
  return p;
}

void PayablesReportState::tap(const QString& key) {
  const pv::Tap* t = built_.tapOf(key);
  // A key without a tap in the latest build, such as one from a row since replaced, is ignored.
  if (!t) return;
  const pv::Tap copy = *t;  // the action may rebuild the rows
  switch (copy.what) {
    case pv::Tap::What::Action: act(copy.action, copy.arg); break;
    case pv::Tap::What::Voucher: openVoucher(copy.voucherGuid, copy.rowCompany); break;
    case pv::Tap::What::Journey:
      services_->push(copy.pageId, journeyProperties(copy));
      break;
    case pv::Tap::What::Page:
      services_->push(copy.pageId, {});
      break;
  }
}
