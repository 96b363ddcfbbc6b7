import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account

// The member access card as a modal over the screen: a tap outside or the back action closes it
// without a result, as does the card's own cancel.
Popup {
    id: popup
    objectName: "memberAccessPopup"
    property alias dialogState: card.dialogState
    signal finished()
    readonly property bool narrow: parent ? parent.width < 720 : false
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    width: parent ? Math.min(820, parent.width - (narrow ? 32 : 40)) : 820
    height: parent ? Math.min(card.implicitHeight, parent.height - (narrow ? 40 : 48)) : card.implicitHeight
    padding: 0
    background: Item {}
    contentItem: Flickable {
        clip: true
        contentWidth: width
        contentHeight: card.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        MemberAccessDialog {
            id: card
            width: parent.width
        }
    }
    Connections {
        target: card.dialogState
        function onClosed() { popup.close() }
    }
    onClosed: finished()
}
