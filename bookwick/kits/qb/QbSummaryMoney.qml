import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// A money figure, compact or in a given unit, with the exact amount under it when asked.
//   value (a number or null); hero (the hero-sized figure); unit (OnbUnit's order: 0 crore, 1 lakh,
//   2 rupee; null for compact); showExact.
Column {
    id: root
    property var value: null
    property bool hero: false
    property var unit: null
    property bool showExact: false
    width: parent ? parent.width : implicitWidth
    spacing: 4

    VText {
        objectName: "qbSummaryFigure"
        readonly property var style: root.hero ? AppTypography.reportHero(AppTypography.context, QbKit.heroSize(root.Window.width))
                                               : AppTypography.reportMetric(AppTypography.context)
        width: root.width
        text: QbKit.summaryFigure(root.value, root.unit)
        font: style.font
        color: style.color
        lineHeight: style.lineHeight
        wrapMode: Text.Wrap
    }
    QbExactAmount {
        objectName: "qbSummaryExact"
        visible: root.showExact
        text: QbKit.exactMoney(root.value)
    }
}
