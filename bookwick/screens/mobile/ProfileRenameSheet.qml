import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// "Rename Workspace": a sheet that rises with the keyboard, holding the name field and the Rename button.
// It answers the text as typed when Rename or the keyboard's done key is pressed with a name that is not
// blank; a drag, Escape or a tap outside answer nothing.
//   currentName: the name the field starts with.
BottomSheet {
    id: sheet
    objectName: "profileRenameSheet"
    property string currentName: ""
    property var answer: undefined
    readonly property real s: AppTypography.scale
    readonly property bool canSubmit: field.text.trim() !== ""
    signal answered(var answer)

    dragHandle: true
    sheetColor: AppColors.raisedSurface
    edgeColor: AppColors.raisedBorder
    // The sheet itself stands on the keyboard; this keeps the button clear of its edge.
    bottomPadding: 20 + safeBottom
    onOpened: field.forceActiveFocus()
    onClosed: answered(answer)

    function submit() {
        if (!canSubmit) return
        answer = field.text.trim()
        close()
    }

    contentItem: Flickable {
        id: scroller
        implicitHeight: body.implicitHeight + 24
        contentHeight: body.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        onMovementStarted: Keyboard.hide()
        Column {
            id: body
            x: 20
            y: 8
            width: scroller.width - 40
            spacing: 12
            VText {
                width: parent.width
                text: "Rename Workspace"
                color: AppColors.textPrimary
                font.pixelSize: 18 * sheet.s
                font.weight: Font.Bold
            }
            VText {
                width: parent.width
                text: "Only the workspace name changes. Team access and company data stay the same."
                color: AppColors.textSecondary
                font.pixelSize: 13 * sheet.s
                wrapMode: Text.Wrap
            }
            WsDialogField {
                id: field
                width: parent.width
                label: "Workspace name"
                hint: "ABC & Co."
                text: sheet.currentName
                fieldName: "profileRenameField"
                onSubmitted: sheet.submit()
            }
            VButton {
                objectName: "profileRenameButton"
                width: parent.width
                look: WsLooks.primary
                text: "Rename"
                iconName: "edit"
                active: sheet.canSubmit
                onTapped: sheet.submit()
            }
        }
    }
}
