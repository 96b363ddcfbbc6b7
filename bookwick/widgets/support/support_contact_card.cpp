/*
 * Builds the support links and runs the contact card's taps. start() copies the settings into
 * members, and opening and copying a row look their value up there through valueOf(). Opening and
 * reporting run as coroutines through launchAndLog(), while copying finishes at once. A link that
 * fails to open falls back to the clipboard and a notice.
 */
#include "widgets/support/support_contact_card.h"

#include "app_state/demo_viewer.h"
#include "core/async.h"
#include "utils/app_config.h"
#include "widgets/support/report_problem_sheet.h"
#include "widgets/support/support_links.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// Asks the settings directly, so it needs no card; configured() answers from the copies start()
// made.
bool SupportContactCard::isConfigured() {
  return !AppConfig::supportEmail().isEmpty() || !AppConfig::supportWhatsAppNumber().isEmpty();
}

QUrl SupportContactCard::emailUri(const QString& address) {
  return QUrl(u"mailto:"_s + address.trimmed() + u"?subject="_s + support_links::uriComponent(u"Velmora support"_s),
              QUrl::TolerantMode);
}

QUrl SupportContactCard::whatsAppUri(const QString& number) {
  // Keeps ASCII digits only: "+12 (3) 45" becomes "12345".
  QString digits;
  for (QChar c : number)
    if (c >= u'0' && c <= u'9') digits += c;
  return QUrl(u"https://"_s + AppConfig::whatsAppChatHost() + u"/"_s + digits, QUrl::StrictMode);
}

QCoro::Task<bool> SupportContactCard::defaultLauncher(QUrl link) {
  return support_links::openOutside(std::move(link), u"[contact]"_s);
}

SupportContactCardState::SupportContactCardState(QObject* parent) : ScreenState(parent) {}

void SupportContactCardState::start() {
  setShown(true);
  email_ = AppConfig::supportEmail();
  number_ = AppConfig::supportWhatsAppNumber();
  demoViewer_ = DemoViewer::signedIn();
  Q_EMIT changed();
}

// An unknown row gives an empty value, which openRowFlow() and copyRow() both treat as nothing to
// do.
QString SupportContactCardState::valueOf(const QString& row) const {
  if (row == u"email"_s) return email_;
  if (row == u"whatsapp"_s) return number_;
  return {};
}

void SupportContactCardState::openRow(const QString& row) { launchAndLog(openRowFlow(row), u"[contact] "_s); }

QCoro::Task<void> SupportContactCardState::openRowFlow(QString row) {
  const QString value = valueOf(row);
  if (value.isEmpty()) co_return;
  const bool email = row == u"email"_s;
  const QUrl link = email ? SupportContactCard::emailUri(value) : SupportContactCard::whatsAppUri(value);
  QPointer<ScreenState> self(this);
  auto opening = SupportContactCard::defaultLauncher(link);
  const bool opened = co_await std::move(opening);
  // The card may have gone while the launcher ran, so from here on only locals and static texts
  // are used.
  if (opened || !ScreenState::stillShown(self)) co_return;
  support_links::copyToClipboard(value);
  support_links::replaceNotice(email ? kEmailFailed : kWhatsAppFailed);
}

void SupportContactCardState::copyRow(const QString& row) {
  const QString value = valueOf(row);
  if (value.isEmpty()) return;
  support_links::copyToClipboard(value);
  support_links::replaceNotice(u"Copied "_s + value);
}

void SupportContactCardState::openReport() { launchAndLog(reportFlow(), u"[contact] "_s); }

QCoro::Task<void> SupportContactCardState::reportFlow() {
  // Also false before start(), when both members are still empty.
  if (!showReport()) co_return;
  auto showing = showReportProblemSheet(dialogs());
  co_await std::move(showing);
}
