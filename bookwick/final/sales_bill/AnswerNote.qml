import QtQuick
import Velmora
import Velmora.Report

// A card with a message in the name style and, when a caption is given, a text button under it.
OnbCard {
    id: root
    property string text
    property string messageName: ""
    property string buttonLabel: ""
    property string buttonName: ""
    signal tapped()
    width: parent ? parent.width : 0
    Column {
        width: parent.width
        spacing: 8
        AnswerLine { objectName: root.messageName; text: root.text; style: OnbPalette.reportName(OnbPalette.context) }
        OnbTextAction {
            objectName: root.buttonName
            visible: root.buttonLabel !== ""
            label: root.buttonLabel
            onTapped: root.tapped()
        }
    }
}
