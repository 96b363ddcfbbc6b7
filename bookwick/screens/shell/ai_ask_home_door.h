#pragma once
// The home door to the assistant: the shell's Ask button and the phone's raised Ask tab open the chat screen
// by id for the selected company (or the open sample company) over the home window, or say why they cannot.
#include "ai_ask/ai_ask_doors.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <optional>

inline constexpr std::chrono::milliseconds kAiAskNoCompanyNoticeFor{4000};
QString aiAskNoCompanyNotice();  // "Select a company first"

// What the chat screen would open with now, from the app state, demo mode and the app-wide range.
std::optional<AiAskScreenOpening> aiAskHomeOpeningNow();

// Opens the chat screen as a new page without waiting for it, or shows the notice for 4 s. `context` is the
// screen asking.
void openAiAskFromHome(QObject* context);
