/*
 * Small helpers the support views call to encode text, open links, copy text and show notices;
 * they keep no state of their own, and a link that cannot be opened comes back as false, so
 * callers need only one fallback path.
 */
#include "widgets/support/support_links.h"

#include "core/errors.h"
#include "core/log.h"
#include "platform/desktop/url_launcher.h"
#include "kits/base/message_helper.h"

#include <QClipboard>
#include <QGuiApplication>
#include <exception>

namespace support_links {

QString uriComponent(const QString& text) {
  // toPercentEncoding keeps letters, digits and - . _ ~ already; these are the rest a URI component keeps.
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QCoro::Task<bool> openOutside(QUrl link, QString logPrefix) {
  const QString shown = link.toString(QUrl::FullyEncoded);
  // The await sits inside the try, so an error thrown after the launcher suspends is caught as
  // well as one from open() itself.
  try {
    auto opening = UrlLauncher::instance().open(link);
    const bool opened = co_await std::move(opening);
    co_return opened;
  } catch (...) {
    vlog::print(logPrefix + QStringLiteral(" could not open ") + shown + QStringLiteral(": ") +
                errorText(std::current_exception()));
  }
  co_return false;
}

void copyToClipboard(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

void replaceNotice(const QString& text, std::chrono::milliseconds shownFor) {
  MessageHelper& notices = MessageHelper::instance();
  notices.hideCurrent();
  // A zero or negative time falls back to kShownFor.
  MessageHelper::show(nullptr, MessageHelper::Kind::Info, text,
                      shownFor.count() > 0 ? shownFor : MessageHelper::kShownFor);
}

}  // namespace support_links
