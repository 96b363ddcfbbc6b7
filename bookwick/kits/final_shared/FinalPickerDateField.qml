import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A From or To date field of the exact page: its label above, DD-MM-YYYY typed in, a calendar button at its
// end. The field the next calendar tap fills has a 2-px accent outline.
//   label, text, editing, typed(text), focused(), calendar(); field (read-only).
Column {
    id: box
    property string label
    property string text
    property bool editing: false
    signal typed(string text)
    signal focused()
    signal calendar()
    property alias field: input
    readonly property var labelStyle: AppTypography.plain(AppTypography.context, 12.5, 600, AppColors.muted)
    readonly property var inputStyle: AppTypography.plain(AppTypography.context, 14, 500, AppColors.ink)
    spacing: 4

    VText {
        width: parent.width
        elide: Text.ElideRight
        text: box.label
        font: box.labelStyle.font
        color: box.labelStyle.color
    }
    TextField {
        id: input
        objectName: box.objectName + "-input"
        width: parent.width
        height: Math.max(48, contentHeight + 20)
        leftPadding: 10
        rightPadding: calendarButton.width
        text: box.text
        placeholderText: "DD-MM-YYYY"
        placeholderTextColor: AppColors.muted
        color: box.inputStyle.color
        font: box.inputStyle.font
        selectByMouse: true
        inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        Accessible.name: box.label
        background: Rectangle {
            radius: 12
            color: AppColors.card
            border.width: box.editing ? 2 : 1
            border.color: box.editing ? AppColors.accent : AppColors.border
        }
        onTextEdited: box.typed(text)
        onActiveFocusChanged: if (activeFocus) box.focused()

        VButton {
            id: calendarButton
            objectName: box.objectName + "-calendar"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            text: ""
            tip: "Open " + box.label + " calendar"
            onTapped: box.calendar()
            FinalPickerIcon { anchors.centerIn: parent; name: "calendar"; size: 20; color: AppColors.accent }
            accessibleName: tip
        }
    }
}
