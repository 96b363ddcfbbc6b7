#pragma once
// What the support views share: the text-to-link encoding, opening a link outside the app with an answer
// that never throws, the clipboard, and the short notice that replaces the one on screen.
#include <QString>
#include <QUrl>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace support_links {

// A URI component: letters, digits and - _ . ! ~ * ' ( ) stay, every other character is percent-escaped
// byte by byte in UTF-8.
QString uriComponent(const QString& text);

// Opens the link in an external application through the platform's launcher. A refusal answers false; a
// throw is logged as `logPrefix` + " could not open " + link + ": " + error and answers false too.
QCoro::Task<bool> openOutside(QUrl link, QString logPrefix);

void copyToClipboard(const QString& text);

// Hides the notice on screen and shows `text` (the standard time unless `shownFor` says otherwise).
void replaceNotice(const QString& text, std::chrono::milliseconds shownFor = std::chrono::milliseconds(0));

}  // namespace support_links
