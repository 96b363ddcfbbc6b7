#pragma once
// The receivables screens' "About" dialog: a title and a body of plain text over the page.
#include <QString>
#include <qcoro/qcorotask.h>

class DialogHost;

namespace receivables_screens {

// Opens the dialog on `host` and ends when it closes; nothing without a host.
QCoro::Task<void> showAbout(DialogHost* host, QString title, QString body);

}  // namespace receivables_screens
