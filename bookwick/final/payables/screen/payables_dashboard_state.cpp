/*
 * Shows what is payable on a day, for all creditors or one supplier, and sends each tap onward.
 * The page starts from the opener's answer when that is an object, otherwise from a fresh read.
 * The tab only rebuilds from the held reply, while a retry or another date reads again. Pages
 * opened from here start from basics(), so they share the company, and the call route, with this
 * one.
 */
#include "final/payables/screen/payables_dashboard_state.h"

#include "core/async.h"
#include "core/reply_check.h"
#include "final/payables/payables_words.h"
#include "final/payables/screen/payables_info_sheet.h"
#include "final/payables/screen/payables_screen_ids.h"
#include "kits/report/onb_outstanding.h"
#include "period/ask_period.h"

#include <QPointer>
#include <nlohmann/json.hpp>

namespace pv = payables_view;
namespace pp = payables_pages;
namespace pw = payables_words;
namespace pdb = payables_dashboard;

namespace {


}  // namespace

PayablesDashboardState::PayablesDashboardState(QObject* parent) : PayablesReportState(parent) {}

void PayablesDashboardState::open(const QVariantMap& p) {
  in_.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in_.companyName = p.value(QStringLiteral("companyName")).toString();
  in_.date = asOnOf(p, {"asOnYmd", "toYmd"});
  in_.fromYmd = p.value(QStringLiteral("fromYmd")).toString();
  in_.toYmd = p.value(QStringLiteral("toYmd")).toString();
  in_.ledger = optionalText(p, "ledgerGuid");
  // A supplier name is kept only along with a ledger, so the page can't name one supplier while
  // asking for all.
  in_.supplier = in_.ledger ? optionalText(p, "supplier") : std::nullopt;
  companyGuid_ = in_.companyGuid;
  companyName_ = in_.companyName;
  call_ = routeOf(p);
  setShown(true);
  // The opener's answer is shown as it is: no call until the date changes or the user asks again.
  if (const Json first = initialAnswerOf(p); first.is_object()) showReply(first);
  else load();
}

// Follows the date on show, so choosing a date in another financial year moves it too.
QString PayablesDashboardState::fyStart() const { return askFyStartOfYmd(in_.date); }

payables_api::PayablesRequest PayablesDashboardState::request() const {
  payables_api::PayablesRequest r;
  r.asOn = in_.date;
  r.companyGuid = in_.companyGuid;
  r.ledgerGuid = in_.ledger;
  return r;
}

pv::Built PayablesDashboardState::build() {
  // A named static keeps both arms of the choice below lvalues, so picking between them doesn't
  // copy the whole reply.
  static const Json kNone;
  pv::Layout layout = layout_;
  layout.width = std::max(0.0, layout_.width - 32);
  return pdb::dashboardPage(in_, answer_, reply_ ? *reply_ : kNone, inFavour_, layout);
}

QVariantMap PayablesDashboardState::basics() const {
  return {{QStringLiteral("companyGuid"), in_.companyGuid}, {QStringLiteral("companyName"), in_.companyName},
          {QStringLiteral("asOn"), in_.date}, {QStringLiteral("rpc"), QVariant::fromValue(call_)}};
}

void PayablesDashboardState::act(const QString& name, const QString& arg) {
  if (name == u"retry") {
    load();
  } else if (name == u"date") {
    launchAndLog(chooseDate(), QStringLiteral("[PAYABLES] "));
  } else if (name == u"tab") {
    // Only the exact text "true" picks the in-favour side. Both sides' rows come in the one reply,
    // so switching needs a rebuild and no read.
    const bool debit = arg == u"true";
    if (debit == inFavour_) return;
    inFavour_ = debit;
    rebuild();
  } else if (name == u"info") {
    if (reply_) launchAndLog(showPayablesInfo(dialogs(), *reply_), QStringLiteral("[PAYABLES] "));
  } else if (name == u"open") {
    openClosing(arg);
  } else if (name == u"viewAll") {
    if (!reply_) return;
    QVariantMap p = basics();
    p.insert(QStringLiteral("inFavour"), inFavour_);
    p.insert(QStringLiteral("reply"), QString::fromUtf8(json::dump(*reply_)));
    services_->push(pdb::page_ids::parties, p);
  } else if (name == u"paymentsDue") {
    QVariantMap p = basics();
    p.insert(QStringLiteral("asOnYmd"), in_.date);
    p.insert(QStringLiteral("ledgerGuid"), in_.ledger.value_or(QString()));
    services_->push(pdb::page_ids::paymentsDue, p);
  } else if (name == u"band") {
    openBand(arg);
  } else if (name == u"explore") {
    QVariantMap p = basics();
    p.insert(QStringLiteral("ledgerGuid"), in_.ledger.value_or(QString()));
    p.insert(QStringLiteral("supplier"), in_.supplier.value_or(QString()));
    // Ageing opens even before a reply has come. When there is one it goes along as the initial
    // answer.
    if (reply_) p.insert(QStringLiteral("initialAnswer"), QString::fromUtf8(json::dump(*reply_)));
    services_->push(ScreenIds::payablesAgeing, p);
  } else if (name == u"billing") {
    QVariantMap p = basics();
    // Billing covers a period, so the single day is taken out. The period is the one the opener
    // gave: chooseDate() changes in_.date and leaves fromYmd and toYmd alone.
    p.remove(QStringLiteral("asOn"));
    p.insert(QStringLiteral("fromYmd"), in_.fromYmd);
    p.insert(QStringLiteral("toYmd"), in_.toYmd);
    p.insert(QStringLiteral("ledgerGuid"), in_.ledger.value_or(QString()));
    p.insert(QStringLiteral("supplier"), in_.supplier.value_or(QString()));
    services_->push(pdb::page_ids::supplierBilling, p);
  }
}

// Looks through the owed rows before the debit rows and stops at the first match, so a ledger in
// both lists opens one page. A ledger in neither opens nothing.
void PayablesDashboardState::openClosing(const QString& ledgerGuid) {
  if (!reply_) return;
  for (const char* list : {"owed_rows", "debit_rows"})
    for (const Json& row : pw::payablesRows(&pw::at(*reply_, list)))
      if (json::valueText(pw::at(row, "ledger_guid")) == ledgerGuid) {
        QVariantMap p = basics();
        p.insert(QStringLiteral("ledgerGuid"), ledgerGuid);
        p.insert(QStringLiteral("supplier"), json::valueText(pw::at(row, "supplier")));
        services_->push(pv::page_ids::supplierClosing, p);
        return;
      }
}

void PayablesDashboardState::openBand(const QString& band) {
  if (!reply_) return;
  const Json totals = pw::payablesMap(pw::at(pw::payablesMap(pw::at(*reply_, "ageing")), "totals"));
  QHash<QString, QString> labels;
  // Must stay a named variable: items() refers to the object it is called on, so calling it on a
  // temporary would leave the loop reading a destroyed object.
  const Json bandLabels = pw::payablesMap(pw::at(totals, "band_labels"));
  for (const auto& [k, v] : bandLabels.items()) labels.insert(QString::fromStdString(k), json::valueText(v));
  QVariantMap p = basics();
  p.insert(QStringLiteral("band"), band);
  p.insert(QStringLiteral("words"), payablesBandWords(band, labels, false));
  // With no ledger a band leads to its suppliers; with one, that step is skipped and the
  // supplier's entries open directly. The "[]" parses to an empty list there, so that page has no
  // other band to move to.
  if (!in_.ledger) {
    p.insert(QStringLiteral("bands"), QStringLiteral("[]"));
    services_->push(ScreenIds::payablesBandSuppliers, p);
    return;
  }
  p.insert(QStringLiteral("ledgerGuid"), *in_.ledger);
  p.insert(QStringLiteral("supplier"), in_.supplier.value_or(QString()));
  p.insert(QStringLiteral("showSupplierAgeing"), false);
  p.insert(QStringLiteral("settled"), false);
  services_->push(ScreenIds::payablesEntries, p);
}

// The user may close the page while the chooser is open, so after the wait everything goes through
// self, tested first because a destroyed page leaves it null. A hidden page, a cancelled choice or
// the same date ends here without a read.
QCoro::Task<void> PayablesDashboardState::chooseDate() {
  QPointer<PayablesDashboardState> self(this);
  auto job = services_->chooseAsOn(dialogs(), in_.date, {}, call_);
  const std::optional<QString> picked = co_await std::move(job);
  if (!self || !self->isShown() || !picked || *picked == self->in_.date) co_return;
  // The date must be set before load(), because request() takes asOn from it.
  self->in_.date = *picked;
  self->load();
}
