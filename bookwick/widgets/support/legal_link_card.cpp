/*
 * Holds the card's link, set directly or built from a website path, and opens it in a coroutine
 * that falls back to the clipboard when the launcher answers false.
 */
#include "widgets/support/legal_link_card.h"

#include "core/async.h"
#include "utils/app_config.h"
#include "widgets/support/support_links.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QString LegalLinkCard::pageLink(const QString& path) { return AppConfig::websiteUrl() + path; }

QCoro::Task<bool> LegalLinkCard::defaultLauncher(QUrl link) {
  return support_links::openOutside(std::move(link), u"[legal]"_s);
}

void LegalLinkCardState::setLink(const QString& link) {
  if (link == link_) return;
  link_ = link;
  Q_EMIT linkChanged();
}

void LegalLinkCardState::setPage(const QString& path) {
  // Stored before setLink(), whose linkChanged signal also announces page.
  page_ = path;
  setLink(LegalLinkCard::pageLink(path));
}

void LegalLinkCardState::open() { launchAndLog(openFlow(), u"[legal] "_s); }

QCoro::Task<void> LegalLinkCardState::openFlow() {
  // Copied before the wait, so the clipboard gets the link that was tried even if the card's link
  // changes meanwhile.
  const QString link = link_;
  QPointer<LegalLinkCardState> self(this);
  auto opening = LegalLinkCard::defaultLauncher(QUrl(link, QUrl::TolerantMode));
  const bool opened = co_await std::move(opening);
  if (opened || !self) co_return;
  support_links::copyToClipboard(link);
  support_links::replaceNotice(LegalLinkCard::kNotOpened, std::chrono::seconds(4));
}
