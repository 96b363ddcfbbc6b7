pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.OnboardingKit
import Velmora.GstPhone

// "Your remark": the words and who has to act; "Save" only with words and a choice. Closes with
// {title, kind} (kind 0 explained, 1 to fix, 2 with the supplier), or nothing when cancelled.
//   initial.
BottomSheet {
    id: sheet
    objectName: "bvpPhoneOwnRemark"
    property string initial
    property var answer: undefined
    property int kind: -1
    readonly property real s: AppTypography.scale
    readonly property bool canSave: field.text.trim() !== "" && kind >= 0
    signal answered(var answer)
    dragHandle: true
    sheetColor: AppColors.raisedSurface
    edgeColor: AppColors.raisedBorder
    onClosed: answered(answer)
    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        id: body
        padding: 20
        bottomPadding: 28
        spacing: 10
        VText {
            text: "Your remark"
            font.pixelSize: 16 * sheet.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        TextArea {
            id: field
            objectName: "bvp-phone-own-text"
            width: body.width - 40
            text: sheet.initial
            placeholderText: "What this difference is"
            wrapMode: TextEdit.Wrap
            color: AppColors.textPrimary
            placeholderTextColor: AppColors.textSecondary
            font.pixelSize: 15 * sheet.s
            background: Rectangle { radius: 10; color: AppColors.surface; border.color: AppColors.divider }
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhMultiLine
            Component.onCompleted: forceActiveFocus()
        }
        VText {
            text: "Who has to act?"
            font.pixelSize: 13 * sheet.s
            color: AppColors.textSecondary
        }
        Flow {
            width: body.width - 40
            spacing: 8
            Repeater {
                model: ["Nothing to do", "Fix in Tally", "The supplier"]
                delegate: GstPhoneChoiceChip {
                    required property var modelData
                    required property int index
                    objectName: "bvp-phone-own-kind-" + index
                    label: modelData
                    selected: sheet.kind === index
                    onTapped: sheet.kind = index
                }
            }
        }
        Column {
            width: body.width - 40
            spacing: 8
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "bvp-phone-own-save"
                width: parent.width
                text: "Save"
                enabled: sheet.canSave
                onTapped: {
                    if (!sheet.canSave) return
                    sheet.answer = { title: field.text.trim(), kind: sheet.kind }
                    sheet.close()
                }
            }
            VText {
                objectName: "bvp-phone-own-cancel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Cancel"
                font.pixelSize: 14 * sheet.s
                font.weight: Font.Bold
                color: AppColors.infoFg
                VTapArea { anchors.margins: -8; onTapped: sheet.close() }
            }
        }
    }
}
