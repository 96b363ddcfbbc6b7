pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.CustomerAnalysis

// How regularly the customer buys: the sentences, the recorded gaps as bars with the average dashed, how the
// average is worked out, and the buying dates.
//   rhythm: a BuyingRhythmState.
Rectangle {
    id: panel
    property var rhythm: null
    readonly property var lines: rhythm ? rhythm.lines : ({})
    readonly property bool largeText: 12 * AppTypography.scale > 18
    property bool workedOutOpen: false
    width: parent ? parent.width : 0
    height: column.implicitHeight + 32
    radius: 16
    color: AppColors.card
    Column {
        id: column
        x: 16; y: 16
        width: parent.width - 32
        spacing: 0
        StyledText { objectName: "s3-headline"; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: panel.lines.headline || "" }
        Gap { shown: (panel.lines.last || "") !== ""; size: 12 }
        Line { objectName: "s3-last"; text: panel.lines.last || "" }
        Gap { shown: (panel.lines.asOf || "") !== ""; size: 12 }
        Line { text: panel.lines.asOf || "" }
        Gap { shown: (panel.lines.sample || "") !== ""; size: 18 }
        Line { role: "reportSection"; text: panel.lines.sample || "" }
        Line { text: (panel.lines.sample || "") !== "" ? (panel.lines.window || "") : "" }
        Gap { shown: (panel.lines.historyNote || "") !== ""; size: 12 }
        Line { text: panel.lines.historyNote || "" }
        Gap { shown: (panel.lines.emptyText || "") !== ""; size: 18 }
        Line { objectName: "s3-empty"; text: panel.lines.emptyText || "" }
        Column {
            visible: panel.lines.showChart === true
            width: parent.width
            Gap { size: 18 }
            Flow {
                width: parent.width
                spacing: 12
                StyledText { role: "reportSection"; text: "Recorded purchase gaps" }
                Row {
                    visible: (panel.lines.legend || "") !== ""
                    spacing: 4
                    Canvas {
                        width: 26; height: 10
                        anchors.verticalCenter: parent.verticalCenter
                        onPaint: {
                            const c = getContext("2d")
                            c.clearRect(0, 0, width, height)
                            c.strokeStyle = AppColors.muted
                            c.lineWidth = 2
                            for (let x = 0; x < width; x += 8) { c.beginPath(); c.moveTo(x, height / 2); c.lineTo(Math.min(x + 5, width), height / 2); c.stroke() }
                        }
                    }
                    StyledText { role: "reportBody"; text: panel.lines.legend || "" }
                }
            }
            Gap { size: 4 }
            Line { text: "Days between purchases · in date order" }
            Gap { size: 12 }
            StyledText {
                visible: !(panel.lines.hasBars === true)
                width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
                text: "Buying-gap chart unavailable for this answer."
            }
            Flickable {
                id: gapScroll
                objectName: "s3-gap-scroll"
                visible: panel.lines.hasBars === true
                width: parent.width
                readonly property real chartWidth: panel.rhythm ? panel.rhythm.chartWidth(width, panel.largeText) : width
                height: visible ? (panel.rhythm ? panel.rhythm.chartHeight(panel.largeText) : 0) : 0
                contentWidth: chartWidth
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                onChartWidthChanged: contentX = Math.max(0, chartWidth - width)
                onWidthChanged: contentX = Math.max(0, chartWidth - width)
                Item {
                    objectName: "s3-buying-gap-bars"
                    width: gapScroll.chartWidth
                    height: gapScroll.height
                    Accessible.role: Accessible.Graphic
                    Accessible.name: panel.rhythm ? panel.rhythm.chartAccessible : ""
                    BuyingGapBarsItem {
                        anchors.fill: parent
                        rhythm: panel.rhythm
                        dark: AppTypography.isDark
                        largeText: panel.largeText
                        textScale: AppTypography.scale
                    }
                    MouseArea { anchors.fill: parent; onClicked: (mouse) => panel.rhythm.tap(mouse.x, gapScroll.chartWidth, panel.largeText) }
                }
            }
            StyledText {
                objectName: "s3-swipe-hint"
                visible: gapScroll.visible && gapScroll.chartWidth > gapScroll.width + 1
                topPadding: 4
                role: "reportChart"
                text: "Swipe chart to see earlier gaps →"
            }
            Gap { shown: (panel.lines.recentLine || "") !== ""; size: 12 }
            Line { objectName: "s3-recent"; text: panel.lines.recentLine || "" }
            AnalysisLink {
                objectName: "s3-average-info"
                text: "How is this worked out?"
                onClicked: panel.workedOutOpen = !panel.workedOutOpen
            }
            Column {
                visible: panel.workedOutOpen
                width: parent.width
                spacing: 12
                Line { objectName: "s3-worked-out"; text: panel.lines.workedOut || "" }
                Line { text: "Several Sales bills on one date count as one buying day. Credit Notes do not reset this clock. This is recorded history, not a next-order prediction." }
                Line { text: panel.lines.info || "" }
            }
        }
        Gap { shown: panel.lines.hasDates === true; size: 12 }
        AnalysisLink {
            objectName: "s3-view-buying-dates"
            visible: panel.lines.hasDates === true
            text: "View buying dates  →"
            onClicked: panel.rhythm.viewBuyingDates()
        }
    }
    component Gap: Item { property bool shown: true; property real size: 12; width: 1; height: shown ? size : 0 }
    component Line: StyledText { visible: text !== ""; width: column.width; role: "reportBody"; wrapMode: Text.Wrap }
}
