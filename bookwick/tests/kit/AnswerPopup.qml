import QtQuick
import QtQuick.Controls

// A dialog that answers with any value when told to; a tap outside closes it without answering.
Popup {
    objectName: "answerPopup"
    property string title
    property string prepared
    signal answered(var answer)
    function reply(value) { answered(value) }
    modal: true
    width: 200
    height: 100
}
