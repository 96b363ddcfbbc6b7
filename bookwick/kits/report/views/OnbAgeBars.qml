pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// The age bars of one side: a row per band, each filled to its share of the largest band (a small band
// still shows a sliver). A tap picks a band, a second tap on it clears the pick.
Column {
    id: root
    property int side: OnbOsKit.Receivable
    property var bands: []
    property int selected: -1
    signal selectionChanged(int index)
    readonly property var rows: OnbOsKit.ageBars(bands, selected, side)
    width: parent ? parent.width : implicitWidth
    spacing: 4
    Repeater {
        model: root.rows
        Rectangle {
            id: row
            required property var modelData
            required property int index
            readonly property int fillMs: { OnbMotion.animationsOff; return OnbMotion.durationFor(160) }
            objectName: "onb-os-age-row-" + index
            width: root.width
            height: Math.max(36, label.implicitHeight + 12)
            radius: 10
            color: modelData.selected ? AppColors.selectedFill : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: modelData.spoken
            Accessible.description: modelData.empty ? "" : "Opens the customers behind this ageing bucket"
            Accessible.checkable: true
            Accessible.checked: modelData.selected
            enabled: !modelData.empty
            StyledText {
                id: label
                x: 8
                width: 76
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: row.modelData.label
                readonly property color tone: row.modelData.empty ? AppColors.muted
                                              : row.modelData.selected ? AppColors.selectedInk : AppColors.body
                font: AppTypography.deck(AppTypography.context, 12, 600, tone).font
                color: tone
            }
            Rectangle {
                id: track
                objectName: "onb-os-age-track"
                x: 8 + 76 + 8
                width: Math.max(0, row.width - x - amount.width - 16)
                height: 8
                radius: 4
                anchors.verticalCenter: parent.verticalCenter
                color: AppColors.track
                Rectangle {
                    objectName: "onb-os-age-fill"
                    width: track.width * row.modelData.fill
                    height: parent.height
                    radius: 4
                    color: row.modelData.colour
                    Behavior on width { NumberAnimation { duration: row.fillMs; easing.type: Easing.OutCubic } }
                }
            }
            StyledText {
                id: amount
                objectName: "onb-os-age-amount"
                width: 72
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                text: row.modelData.amountText
                readonly property color tone: row.modelData.empty ? AppColors.muted : row.modelData.tail ? AppColors.overdueRed : AppColors.ink
                font: AppTypography.deck(AppTypography.context, 12, 700, tone).font
                color: tone
            }
            MouseArea {
                anchors.fill: parent
                enabled: !row.modelData.empty
                onClicked: root.selectionChanged(OnbOsKit.tapped(row.index, root.selected))
            }
        }
    }
}
