pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.SqlLab

// The shelf's godown sheet: "All godowns", then the godowns, a check mark on the chosen one; a tap
// answers with that GUID ("" for all godowns).
//   choices: [{guid, name, checked}].
BottomSheet {
    id: sheet
    objectName: "sqlLabGodownSheet"
    property var choices: []
    readonly property real s: AppTypography.scale
    signal answered(string guid)
    sheetColor: AppColors.lightCard
    edgeColor: AppColors.lightBorder
    dragHandle: true

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: ListView {
        id: list
        implicitHeight: contentHeight
        clip: true
        model: sheet.choices
        boundsBehavior: Flickable.StopAtBounds
        ViewPart {
            id: listHead
            sourceComponent: Component {
                VText {
                    width: list.width
                    padding: 16
                    text: "Godown"
                    color: AppColors.lightReportInk
                    font.pixelSize: 17 * sheet.s
                    font.weight: Font.ExtraBold
                }
            }
        }
        header: listHead.component
        delegate: Rectangle {
            id: entry
            required property var modelData
            required property int index
            objectName: "sqlLabGodownChoice" + index
            width: list.width
            height: Math.max(48, label.implicitHeight + 20)
            color: modelData.checked ? AppColors.sqlLabChosenFill : AppColors.lightCard
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: modelData.name
            Accessible.checked: modelData.checked
            Keys.onSpacePressed: sheet.answered(modelData.guid)
            Keys.onReturnPressed: sheet.answered(modelData.guid)
            VText {
                id: label
                x: 16
                width: parent.width - 64
                anchors.verticalCenter: parent.verticalCenter
                text: entry.modelData.name
                wrapMode: Text.Wrap
                color: AppColors.lightReportInk
                font.pixelSize: 14.5 * sheet.s
                font.weight: entry.modelData.checked ? Font.Bold : Font.Normal
            }
            VText {
                visible: entry.modelData.checked
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "✓"
                color: AppColors.brand
                font.pixelSize: 16 * sheet.s
                Accessible.ignored: true
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.lightBorder }
            VFocusRing { }
            MouseArea { anchors.fill: parent; onClicked: sheet.answered(entry.modelData.guid) }
        }
    }
}
