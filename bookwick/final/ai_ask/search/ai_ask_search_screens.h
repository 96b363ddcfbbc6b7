#pragma once
// Registers the assistant's search fallback page on ScreenIds::aiAskSearch. The chat screen opens it with
// `companyGuid`, `companyName`, `fromYmd`, `toYmd` (its window), `question` and `call` (the question client's
// call route, a CallRoutePtr, that the search goes through; the cloud's when none is given).
void registerAiAskSearchScreens();
