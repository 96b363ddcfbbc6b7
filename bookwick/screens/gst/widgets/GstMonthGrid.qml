pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The month grid: input tax by month as a heat map, one row per financial year, April to March. The cells,
// readout and legend come from `grid` (a GstMonthGridState); the pointer and taps go back to it. The card
// is as wide as its grid.
GstPanelCard {
    id: card
    objectName: "gstMonthGrid"
    property GstMonthGridState grid
    readonly property real s: AppTypography.scale
    readonly property var monthInitials: ["A", "M", "J", "J", "A", "S", "O", "N", "D", "J", "F", "M"]
    visible: grid !== null && grid.hasMonths
    implicitWidth: 422 + 2 * padding
    width: implicitWidth

    Column {
        width: 422
        spacing: 12
        Row {
            spacing: 10
            VText {
                anchors.baseline: periodsText.baseline
                text: "INPUT TAX BY MONTH"
                font.pixelSize: 11 * card.s
                font.weight: Font.Bold
                font.letterSpacing: 0.8
                color: AppColors.gstMutedText
            }
            VText {
                id: periodsText
                objectName: "gstMonthGridPeriods"
                text: card.grid ? card.grid.periods : ""
                font.pixelSize: 12 * card.s
                color: AppColors.gstMutedText
            }
        }

        Flickable {
            objectName: "gstMonthGridStrip"
            width: parent.width
            height: gridColumn.implicitHeight
            contentWidth: gridColumn.implicitWidth
            contentHeight: gridColumn.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: gridColumn
                Row {
                    Item { width: 62; height: 18 }
                    Repeater {
                        model: card.monthInitials
                        VText {
                            required property var modelData
                            width: 30
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData
                            font.pixelSize: 10.5 * card.s
                            font.weight: Font.Bold
                            color: AppColors.gstMutedText
                        }
                    }
                }
                Repeater {
                    model: card.grid ? card.grid.rows : null
                    Row {
                        id: yearRow
                        required property string year
                        required property var cells
                        required property int index
                        objectName: "gstMonthGridRow" + index
                        bottomPadding: 2
                        VText {
                            width: 62
                            height: 26
                            verticalAlignment: Text.AlignVCenter
                            text: yearRow.year
                            font.pixelSize: 11 * card.s
                            color: AppColors.gstMutedText
                        }
                        Repeater {
                            model: yearRow.cells
                            Item {
                                id: place
                                required property var modelData
                                required property int index
                                objectName: "gstMonthCell_" + yearRow.year + "_" + index
                                readonly property int kind: modelData.kind
                                width: 30
                                height: 26
                                Rectangle {
                                    id: box
                                    objectName: "box"
                                    visible: place.kind !== GstMonthCellKind.Blank
                                    anchors.centerIn: parent
                                    width: 24
                                    height: 20
                                    radius: 4
                                    color: place.modelData.fill || "transparent"
                                    border.width: place.modelData.borderWidth || 0
                                    border.color: place.modelData.borderColor || "transparent"
                                }
                                // The warning corner: top-right rounded 4, bottom-left 5, the others square.
                                Shape {
                                    objectName: "marker"
                                    visible: place.modelData.marker === true
                                    x: box.x + box.width - 8
                                    y: box.y
                                    width: 8
                                    height: 8
                                    ShapePath {
                                        strokeColor: AppColors.surface
                                        strokeWidth: 1
                                        fillColor: AppColors.warningFg
                                        startX: 0; startY: 0
                                        PathLine { x: 4; y: 0 }
                                        PathArc { x: 8; y: 4; radiusX: 4; radiusY: 4 }
                                        PathLine { x: 8; y: 8 }
                                        PathLine { x: 5; y: 8 }
                                        PathArc { x: 0; y: 3; radiusX: 5; radiusY: 5 }
                                        PathLine { x: 0; y: 0 }
                                    }
                                }
                                MouseArea {
                                    anchors.fill: box
                                    enabled: place.kind === GstMonthCellKind.Month
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    onEntered: card.grid.enter(place.modelData.index)
                                    onExited: card.grid.leave(place.modelData.index)
                                    onClicked: card.grid.tap(place.modelData.index)
                                }
                            }
                        }
                    }
                }
            }
        }

        // The readout of the month pointed at, else of the selected month, else the legend: 422 by 22,
        // scaled down to fit.
        Item {
            id: readoutLine
            objectName: "gstMonthGridReadoutLine"
            width: 422
            height: 22
            clip: true
            readonly property var readout: card.grid ? card.grid.readout : ({ month: false })
            Row {
                id: readoutRow
                objectName: "gstMonthGridReadout"
                visible: readoutLine.readout.month === true
                anchors.verticalCenter: parent.verticalCenter
                transformOrigin: Item.Left
                scale: Math.min(1, 422 / Math.max(1, implicitWidth))
                spacing: 10
                VText {
                    objectName: "gstMonthGridReadoutLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: readoutLine.readout.label || ""
                    font.pixelSize: 13 * card.s
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                }
                Rectangle {
                    objectName: "gstMonthGridStillFilling"
                    visible: readoutLine.readout.stillFilling === true
                    anchors.verticalCenter: parent.verticalCenter
                    width: tagText.implicitWidth + 12
                    height: tagText.implicitHeight + 4
                    radius: height / 2
                    color: AppColors.pillBg
                    VText {
                        id: tagText
                        anchors.centerIn: parent
                        text: "still filling"
                        font.pixelSize: 10.5 * card.s
                        color: AppColors.gstMutedText
                    }
                }
                Repeater {
                    objectName: "gstMonthGridFacts"
                    model: readoutLine.readout.facts || []
                    Row {
                        id: rowDelegate
                        required property var modelData
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        VText {
                            anchors.baseline: factCaption.baseline
                            text: rowDelegate.modelData.value
                            font.pixelSize: 13 * card.s
                            font.weight: Font.Bold
                            color: rowDelegate.modelData.color
                        }
                        VText {
                            id: factCaption
                            text: rowDelegate.modelData.caption
                            font.pixelSize: 11 * card.s
                            color: rowDelegate.modelData.captionColor
                        }
                    }
                }
            }
            Row {
                id: legendRow
                objectName: "gstMonthGridLegend"
                visible: readoutLine.readout.month !== true
                anchors.verticalCenter: parent.verticalCenter
                transformOrigin: Item.Left
                scale: Math.min(1, 422 / Math.max(1, implicitWidth))
                spacing: 5
                VText { anchors.verticalCenter: parent.verticalCenter; text: "less"; font.pixelSize: 11 * card.s; color: AppColors.gstMutedText }
                Repeater {
                    model: card.grid ? card.grid.legend : null
                    Rectangle {
                        required property color swatch
                        anchors.verticalCenter: parent.verticalCenter
                        width: 13
                        height: 13
                        radius: 3
                        color: swatch
                    }
                }
                VText { anchors.verticalCenter: parent.verticalCenter; text: "more"; font.pixelSize: 11 * card.s; color: AppColors.gstMutedText }
                Item { width: 12; height: 1 }
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 7; height: 7; radius: 2; color: AppColors.warningFg }
                VText { anchors.verticalCenter: parent.verticalCenter; text: "10%+ at risk"; font.pixelSize: 11 * card.s; color: AppColors.gstMutedText }
            }
        }
    }
}
