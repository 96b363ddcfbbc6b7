pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// The kit's chart of amounts per bucket: a 96 px bar row or line, the axis under it and, with a comparison,
// the legend. Hover and taps show a tip above the chart; with `openable` a second tap on a bar (or the tip's
// action) opens the bucket, reported by `opened` with the bar's screen rectangle and colour.
Item {
    id: chart
    // Lists of points (OnbChartState.pointModel).
    property var points: null
    property var compare: null
    property int family: OnbKit.Income
    property int selected: -1
    property bool openable: false
    property bool line: false
    property bool deck: false
    property string openLabel: "View month"
    property string periodLabel: ""
    property string comparisonLabel: ""
    // A page that draws light whatever the app's theme passes its own context and colours.
    property var context: AppTypography.context
    property color cardColor: AppColors.card
    property color borderColor: AppColors.border
    property color mutedColor: AppColors.muted
    property color accentColor: AppColors.accent
    readonly property alias chartState: st

    // A tap selected (index) or unselected (-1) a bucket.
    signal selectRequested(int index)
    // {index, rect, color} of the opened bar.
    signal opened(var tap)

    OnbChartState {
        id: st
        points: chart.points
        compare: chart.compare
        family: chart.family
        selected: chart.selected
        openable: chart.openable
        line: chart.line
        deck: chart.deck
        openLabel: chart.openLabel
        periodLabel: chart.periodLabel
        comparisonLabel: chart.comparisonLabel
        areaWidth: area.width
        context: chart.context
        onSelectRequested: index => chart.selectRequested(index)
        onOpenRequested: index => chart.openBucket(index)
    }

    function openBucket(index) {
        if (!st.canOpen(index)) return
        const tap = paint.barTap(index)
        if (!tap || tap.index === undefined) return
        st.clearPinned()
        chart.opened(tap)
    }

    visible: st.drawn
    implicitWidth: 200
    implicitHeight: st.drawn ? column.implicitHeight : 0

    Column {
        id: column
        width: chart.width
        spacing: 6
        visible: st.drawn

        Item {
            id: area
            objectName: "onb-chart-area"
            width: column.width
            height: 96

            OnbChartPaint {
                id: paint
                objectName: "onb-chart-paint"
                anchors.fill: parent
                chart: st
            }

            Repeater {
                model: st.cells
                delegate: Item {
                    id: cell
                    required property var model
                    readonly property int point: model.point
                    objectName: "onb-chart-cell"
                    x: model.x
                    width: model.width
                    height: 96
                    activeFocusOnTab: st.openable
                    Accessible.role: st.openable ? Accessible.Button : Accessible.NoRole
                    Accessible.name: st.openable ? cell.model.label : ""
                    Accessible.description: st.openable ? cell.model.value : ""
                    Accessible.onPressAction: st.open(point)
                    Keys.onReturnPressed: st.open(point)
                    Keys.onEnterPressed: st.open(point)
                    Keys.onSpacePressed: st.open(point)
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: st.openable ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onEntered: st.hoverOn(cell.point)
                        onExited: st.hoverOn(-1)
                        onClicked: st.tap(cell.point)
                    }
                }
            }

            MouseArea {
                objectName: "onb-chart-line-area"
                anchors.fill: parent
                visible: st.kind === OnbKit.Line
                hoverEnabled: true
                onPositionChanged: mouse => st.hoverOn(st.nearest(mouse.x))
                onExited: st.hoverOn(-1)
                onPressed: mouse => st.tap(st.nearest(mouse.x))
            }

            // The tip floats above the page, attached to the chart area; a press outside the area and the
            // tip puts a pinned tip away.
            Popup {
                id: tipPopup
                readonly property var tip: st.tip
                parent: area
                padding: 0
                margins: -1
                modal: false
                dim: false
                closePolicy: Popup.CloseOnPressOutsideParent
                enter: null
                exit: null
                background: null
                width: card.width
                height: card.height
                x: tip.visible ? (tip.corner < 0 ? tip.cornerX : tip.corner > 0 ? tip.cornerX - width : tip.cornerX - width / 2) : 0
                y: tip.visible ? tip.cornerY - height : 0
                onTipChanged: sync()
                onClosed: if (st.tip.visible) st.tapOutside()
                function sync() {
                    if (tip.visible && !opened) open()
                    else if (!tip.visible && opened) close()
                }
                contentItem: Item {
                    implicitWidth: card.width
                    implicitHeight: card.height
                    // Elevation: a soft shadow under the card.
                    Rectangle {
                        x: 0
                        y: 2
                        width: card.width
                        height: card.height + 1
                        radius: 11
                        color: Qt.rgba(0, 0, 0, 0.10)
                    }
                    Rectangle {
                        x: -0.5
                        y: 1
                        width: card.width + 1
                        height: card.height + 2
                        radius: 11
                        color: Qt.rgba(0, 0, 0, 0.06)
                    }
                Rectangle {
                    id: card
                    objectName: "onb-chart-tip"
                    width: Math.min(240, tipColumn.implicitWidth + 20)
                    height: tipColumn.implicitHeight + 16
                    radius: 10
                    color: chart.cardColor
                    border.width: 1
                    border.color: chart.borderColor
                    clip: true
                    Column {
                        id: tipColumn
                        x: 10
                        y: 8
                        width: Math.min(implicitWidth, 220)
                        spacing: 2
                        VText {
                            objectName: "onb-chart-tip-bucket"
                            text: tipPopup.tip.bucket || ""
                            font: AppTypography.caption(chart.context).font
                            color: chart.mutedColor
                            width: Math.min(implicitWidth, 220)
                            elide: Text.ElideRight
                        }
                        VText {
                            objectName: "onb-chart-tip-amount"
                            text: tipPopup.tip.amount || ""
                            font: AppTypography.labelStrong(chart.context).font
                            color: AppTypography.labelStrong(chart.context).color
                        }
                        VText {
                            objectName: "onb-chart-tip-exact"
                            text: tipPopup.tip.exact || ""
                            font: AppTypography.caption(chart.context).font
                            color: chart.mutedColor
                        }
                        VText {
                            objectName: "onb-chart-tip-compare"
                            visible: text !== ""
                            text: tipPopup.tip.compareLine || ""
                            font: AppTypography.caption(chart.context).font
                            color: chart.mutedColor
                            width: Math.min(implicitWidth, 220)
                            elide: Text.ElideRight
                        }
                        VText {
                            objectName: "onb-chart-tip-action"
                            visible: text !== ""
                            text: tipPopup.tip.openText || ""
                            font: AppTypography.caption(chart.context).font
                            color: chart.accentColor
                        }
                    }
                    MouseArea {
                        objectName: "onb-chart-tip-open"
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: st.tipTapped()
                    }
                }
                }
            }
        }

        Item {
            id: axis
            objectName: "onb-chart-axis"
            width: column.width
            height: axisProbe.implicitHeight
            VText {
                id: axisProbe
                visible: false
                text: "Apr"
                font: AppTypography.chartMeta(chart.context, false).font
                lineHeight: 1.2
            }
            Repeater {
                model: st.axisLabels
                delegate: VText {
                    id: tick
                    required property var model
                    // A value of the label, or `empty` once its entry is gone (the labels are being replaced).
                    function field(name, empty) { return tick.model ? tick.model[name] : empty }
                    readonly property bool overflow: field("overflow", false)
                    readonly property real at: field("x", 0)
                    readonly property real room: field("width", 0)
                    readonly property var style: field("style", null)
                    objectName: "onb-chart-axis-label"
                    x: overflow ? at + (room - implicitWidth) / 2 : at
                    width: overflow ? implicitWidth : room
                    text: field("text", "")
                    font: style ? style.font : axisProbe.font
                    color: style ? style.color : "transparent"
                    lineHeight: style ? style.lineHeight : axisProbe.lineHeight
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                    clip: !overflow && st.kind !== OnbKit.Line
                    elide: st.kind === OnbKit.Line ? Text.ElideRight : Text.ElideNone
                    horizontalAlignment: field("align", 0) < 0 ? Text.AlignLeft
                                         : field("align", 0) > 0 ? Text.AlignRight : Text.AlignHCenter
                }
            }
        }

        OnbChartLegend {
            objectName: "onb-chart-legend"
            visible: st.hasCompare
            width: Math.min(implicitWidth, column.width)
            family: chart.family
            kind: st.kind === OnbKit.Line ? OnbKit.Line : OnbKit.Bar
            label: st.legendLabel
            compareLabel: st.legendCompareLabel
        }
    }
}
