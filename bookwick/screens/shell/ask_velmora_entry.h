#pragma once
// Opening the assistant from the phone's Ask buttons, until the assistant's own area provides it: the
// assistant's screen for the selected company (or the open sample company) over the app's date range,
// or a notice when there is neither.
#include <QString>
#include <QVariantMap>
#include <chrono>

namespace ask_velmora_entry {

inline constexpr std::chrono::milliseconds kNoCompanyNoticeFor{4000};
QString noCompanyNotice();  // "Select a company first"

// What the assistant's screen is opened with; empty when there is no company to ask about.
QVariantMap propertiesNow();

// Opens the assistant, or shows the notice for 4 s. `context` is the screen asking.
void openAiAskFromHome(QObject* context);

}  // namespace ask_velmora_entry
