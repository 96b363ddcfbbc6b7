import QtQuick

// An Item dialog (no open()) that answers yes or no, as the question views do.
Rectangle {
    objectName: "yesNoCard"
    property string title
    property string message
    property string confirmLabel
    property string cancelLabel
    property string icon
    property string consequence
    property string consequenceIcon: "report"
    visible: false
    signal answered(bool yes)
    function reply(yes) { answered(yes) }
    width: 200
    height: 100
}
