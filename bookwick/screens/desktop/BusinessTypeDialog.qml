import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit

// The business-type choice for one company: one row per type; a tap answers that type's id. Escape or a
// tap outside closes it with no answer.
// Properties: title (the company's name), choices (a list model of {value, title, subtitle}), selected (an id,
// may be "").
Popup {
    id: popup
    objectName: "businessTypeDialog"
    property string title
    property var choices: null
    property string selected: ""
    property string chosen: ""
    signal answered(string typeId)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    padding: 0
    background: null
    onClosed: answered(chosen)

    contentItem: WsDialog {
        icon: "building"
        title: popup.title
        maxWidth: 460
        titleName: "businessTypeTitle"
        WsChoiceList {
            objectName: "businessTypeChoices"
            choices: popup.choices
            selected: popup.selected
            onPicked: function(value) { popup.chosen = value; popup.close() }
        }
    }
}
