#pragma once
// Labels under chart columns.
#include <QString>

// A compact period label for a period key; other text whole up to 16 characters, else cut to 14 + "..".
QString formatChartLabel(const QString& text);
