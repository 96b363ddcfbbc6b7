#pragma once
// What a failed download of one return for one month says, in the user's terms: the portal's or the
// engine's failure text as a sentence, and the return's name as the portal writes it. The desktop hub and
// the phone's download sheet both show them.
#include <QString>

// The user sentence for a failure text (empty included). Pure; never fails.
QString gstFailureReason(const QString& text);
// "GSTR1" is shown as "GSTR-1" (also 2A, 2B, 3B); any other form name unchanged.
QString gstFailureFormLabel(const QString& form);
