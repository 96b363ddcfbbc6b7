#pragma once
// The item stock and item sales answers on their screen ids.
void registerStockQuestionScreens();
