pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The loading placeholder: the table's header strip and five pulsing lines of bars.
Rectangle {
    id: root
    objectName: "ldg:loading"
    color: AppColors.drilldownModal
    readonly property var widths: [[62, 88, 150, 64, 104], [62, 96, 96, 58, 104], [62, 80, 184, 70, 104],
                                   [62, 92, 120, 52, 104], [62, 86, 142, 66, 104]]
    Rectangle {
        id: strip
        width: parent.width
        height: 40
        color: AppColors.drilldownSoft
        LedgerText {
            x: 32
            width: parent.width - 64
            height: parent.height
            text: "DATE            VOUCHER             NARRATION"
            size: 11; weight: Font.ExtraBold; spacing: 0.5; color: AppColors.drilldownTextTertiary
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.drilldownBorder }
    }
    Column {
        id: lines
        objectName: "ldg:loadingLines"
        anchors.top: strip.bottom
        width: parent.width
        opacity: 0.45
        Repeater {
            model: 5
            Item {
                id: line
                required property int index
                width: lines.width
                height: 40
                Row {
                    x: 32
                    width: parent.width - 64
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 20
                    clip: true
                    Repeater {
                        model: root.widths[line.index]
                        Rectangle {
                            required property int index
                            required property var modelData
                            width: modelData
                            height: 9
                            radius: 3
                            color: index === 2 ? AppColors.drilldownSoft : AppColors.drilldownPill
                        }
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.drilldownBorder }
            }
        }
        // The lines' pulse, from the resting 0.45 and back.
        SequentialAnimation {
            objectName: "ldg:pulse"
            running: root.visible
            loops: Animation.Infinite
            NumberAnimation { target: lines; property: "opacity"; from: 0.45; to: 0.9; duration: 1400 }
            NumberAnimation { target: lines; property: "opacity"; from: 0.9; to: 0.45; duration: 1400 }
        }
    }
}
