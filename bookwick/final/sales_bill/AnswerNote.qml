import QtQuick
import Velmora
import Velmora.Report

// A card with a message in the name style and, when a caption is given, a text button under it; `retry`
// puts the kit's retry there instead, in the same link look.
OnbCard {
    id: root
    property string text
    property string messageName: ""
    property string buttonLabel: ""
    property string buttonName: ""
    property bool retry: false
    signal tapped()
    width: parent ? parent.width : 0
    Column {
        width: parent.width
        spacing: 8
        AnswerLine { objectName: root.messageName; text: root.text; style: AppTypography.reportName(AppTypography.context) }
        OnbTextAction {
            objectName: root.retry ? "" : root.buttonName
            visible: !root.retry && root.buttonLabel !== ""
            label: root.buttonLabel
            onTapped: root.tapped()
        }
        RetryAction {
            objectName: root.retry ? root.buttonName : ""
            visible: root.retry
            // The text button's look: the strong label, underlined, the whole padded line pressable.
            font: AppTypography.style("labelStrong", AppTypography.context).font
            color: AppTypography.style("labelStrong", AppTypography.context).color
            padding: 0
            minHeight: 0
            Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
            onRetried: root.tapped()
        }
    }
}
