import QtQuick
import Velmora.QbKit

// An exact amount as wide as its own text (at most `maxWidth`), for a row that places it beside other text.
QbExactAmount {
    id: amount
    property real maxWidth: 100000
    TextMetrics { id: metrics; font: amount.effectiveStyle.font; text: amount.text }
    width: Math.min(maxWidth, Math.ceil(metrics.advanceWidth) + 2)
}
