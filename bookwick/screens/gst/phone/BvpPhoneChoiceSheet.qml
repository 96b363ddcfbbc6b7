pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A choice from a list: the title, one row per choice with a tick on the current one. A tap closes the
// sheet with that key; a drag, Escape or a tap outside with nothing.
//   title; current; choices ([{key, label}]).
BottomSheet {
    id: sheet
    objectName: "bvpPhoneChoiceSheet"
    property string title
    property string current
    property var choices: []
    property var answer: undefined
    readonly property real s: AppTypography.scale
    signal answered(var answer)
    dragHandle: true
    sheetColor: AppColors.raisedSurface
    edgeColor: AppColors.raisedBorder
    onClosed: answered(answer)
    function choose(key) { answer = key; close() }
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        id: body
        padding: 20
        spacing: 2
        VText {
            width: body.width - 40
            text: sheet.title
            font.pixelSize: 16 * sheet.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
            bottomPadding: 8
        }
        Repeater {
            model: sheet.choices
            delegate: Item {
                id: entry
                required property var modelData
                objectName: "bvp-phone-choice-" + modelData.key
                width: body.width - 40
                height: label.implicitHeight + 24
                VText {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32
                    text: entry.modelData.label
                    wrapMode: Text.Wrap
                    font.pixelSize: 15 * sheet.s
                    color: AppColors.textPrimary
                }
                WsIcon {
                    visible: entry.modelData.key === sheet.current
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "check"
                    size: 20
                    color: AppColors.brand
                }
                VTapArea { radius: 10; onTapped: sheet.choose(entry.modelData.key) }
            }
        }
    }
}
