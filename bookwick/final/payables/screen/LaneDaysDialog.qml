pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// "Older than how many days?": one number field filled with the current count. "Apply" answers only with a
// whole number from 0 to 36500 (spaces around it allowed) and otherwise leaves the dialog open with the hint
// under the field; "Cancel" and dismissal answer nothing.
//   days.
Dialog {
    id: dialog
    objectName: "laneDaysDialog"
    property int days: 90
    signal answered(string days)
    readonly property bool valid: /^[0-9]{1,5}$/.test(field.text.trim()) && parseInt(field.text.trim(), 10) <= 36500
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 420)
    padding: 20
    background: Rectangle { radius: 14; color: AppColors.card; border.color: AppColors.border }
    header: VText {
        objectName: "laneDaysTitle"
        leftPadding: 20; rightPadding: 20; topPadding: 18
        width: dialog.width
        readonly property var style: AppTypography.reportTitle(AppTypography.context)
        text: "Older than how many days?"
        font: style.font; color: style.color; wrapMode: Text.Wrap
    }
    // Made with the dialog (not deferred), so its parts may have ids.
    contentItem: dialog.bodyItem
    readonly property Item bodyItem: Column {
        spacing: 8
        TextField {
            id: field
            objectName: "older-bills-days-field"
            width: parent.width
            text: String(dialog.days)
            inputMethodHints: Qt.ImhDigitsOnly
            font: AppTypography.reportBody(AppTypography.context).font
            color: AppColors.ink
            background: Rectangle { implicitHeight: 44; radius: 8; color: AppColors.page
                                    border.width: field.activeFocus ? 2 : 1; border.color: field.activeFocus ? AppColors.accent : AppColors.border }
            Accessible.name: "Days"
            onAccepted: dialog.apply()
        }
        VText {
            objectName: "older-bills-days-hint"
            visible: !dialog.valid
            width: parent.width
            wrapMode: Text.Wrap
            text: "Enter whole days from 0 to 36500."
            font: AppTypography.reportBody(AppTypography.context).font
            color: AppColors.dangerInk
        }
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 16
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 16
            spacing: 16
            OnbTextAction { objectName: "older-bills-days-cancel"; label: "Cancel"; onTapped: dialog.close() }
            OnbTextAction { objectName: "older-bills-days-apply"; label: "Apply"; onTapped: dialog.apply() }
        }
    }
    function apply() {
        if (!valid) return
        answered(field.text.trim())
        close()
    }
}
