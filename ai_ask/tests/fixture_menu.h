#pragma once
// The fixture menu of the assistant's tests (tests/data/menu.json), and the phrasing tables beside it.
#include "ai_ask/ai_ask_words.h"
#include "final_records/final_ask_menu.h"

#include <QString>
#include <QStringList>

struct SqlLabCtx;

namespace ai_ask_fixture {

// The context most tests ask in: Shree Traders (guid-1), on 15 February 2025.
const SqlLabCtx& ctx();

QString dataPath(const QString& file);
// A data file read with the app's JSON reader.
Json readJson(const QString& file);

const FinalAskMenu& askMenu();
// Every listing of the shelves (depth first, in reply order) and of the drill doors.
const ai_ask::AiAskMenu& allListings();
// The askable listings in the askable order.
const ai_ask::AiAskMenu& menu();
// The listings of these ids, in this order.
ai_ask::AiAskMenu menuOf(const QStringList& ids);
const FinalQuestionListing& listing(const QString& id);

QStringList texts(const Json& list);
ai_ask::AiAskNames names(const Json& pairs);

}  // namespace ai_ask_fixture
